// What a screen reader hears, asked the way Narrator and NVDA ask: through the system's
// accessibility layer (AccessibleObjectFromWindow) on the real controls, before and after a
// change.
#include "AppFixture.h"

#include "app/AboutForm.h"
#include "base/ExecutablePath.h"

#include <oleacc.h>
#include <wrl/client.h>

#include <algorithm>

namespace {

using Microsoft::WRL::ComPtr;

// The values stay zero or empty when a query fails. Zero is no valid role, so a window that could
// not be read fails the role comparison.
struct TReading {
    long Role = 0;
    std::wstring Name;
    long State = 0;
};

// Role, state and name are asked for separately, so one failed query leaves the other two
// readable.
TReading Read(HWND AWindow) {
    TReading reading;
    ComPtr<IAccessible> object;
    if (FAILED(AccessibleObjectFromWindow(AWindow, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(object.GetAddressOf()))) ||
        !object)
        return reading;
    VARIANT self;
    VariantInit(&self);
    // CHILDID_SELF asks about the object itself rather than one of its child elements.
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT value;
    VariantInit(&value);
    // A role may also come back as a string; only the numeric form is taken.
    if (SUCCEEDED(object->get_accRole(self, &value)) && value.vt == VT_I4)
        reading.Role = value.lVal;
    VariantInit(&value);
    if (SUCCEEDED(object->get_accState(self, &value)) && value.vt == VT_I4)
        reading.State = value.lVal;
    BSTR name = nullptr;
    // The call can succeed without giving a name, hence the second test. The caller owns the
    // returned string and must free it once it is copied.
    if (SUCCEEDED(object->get_accName(self, &name)) && name) {
        reading.Name.assign(name, SysStringLen(name));
        SysFreeString(name);
    }
    return reading;
}

// One row of expectations. State bits named in neither mask are not checked, so a row lists only
// what matters to it, and 0 in both masks leaves the state open.
struct TExpected {
    const char* Control;
    HWND Window;
    long Role;
    std::wstring Name;
    long StateSet;   // these bits are on
    long StateClear; // these are off
};

// EXPECT rather than ASSERT: one wrong control does not hide the rows after it, and the label
// tells which row failed.
void ExpectReadings(const std::vector<TExpected>& ARows) {
    for (const TExpected& row : ARows) {
        const TReading reading = Read(row.Window);
        EXPECT_EQ(reading.Role, row.Role) << row.Control;
        EXPECT_EQ(reading.Name, row.Name) << row.Control;
        // Every bit of the mask must be on. A focusable, checked box reads 0x100010; masked with
        // STATE_SYSTEM_CHECKED (0x10) that gives 0x10 and passes. An empty mask passes for any
        // state.
        EXPECT_EQ(reading.State & row.StateSet, row.StateSet) << row.Control << " state " << reading.State;
        EXPECT_EQ(reading.State & row.StateClear, 0) << row.Control << " state " << reading.State;
    }
}

// Finds a direct child of the device group by class and exact caption. It searches anew on each
// call, because refilling the group can replace the buttons and leave an earlier handle stale.
HWND DeviceButton(const TMainForm& AForm, const wchar_t* AName) {
    return FindWindowExW(AForm.gboxDevices().Handle(), nullptr, L"TonelatchToggle", AName);
}

TEST_F(MainFormTest, EveryControlTellsAScreenReaderWhatItIsSaysAndWhetherItIsChecked) {
    TMainForm& form = Create();
    // Calls the handler for a left click on the tray icon directly, so the test needs no
    // notification area.
    form.RzTrayIconLButtonDown();
    const long checked = STATE_SYSTEM_CHECKED, unavailable = STATE_SYSTEM_UNAVAILABLE,
               readOnly = STATE_SYSTEM_READONLY;
    ExpectReadings({
        {"Start with Windows", form.cbStartWithWindows().Handle(), ROLE_SYSTEM_CHECKBUTTON,
         L"Start with Windows", 0, checked | unavailable},
        {"notifications", form.RzCheckBox1().Handle(), ROLE_SYSTEM_CHECKBUTTON, L"Register for notifications",
         0, checked | unavailable | readOnly},
        {"keeping", form.RzCheckBox2().Handle(), ROLE_SYSTEM_CHECKBUTTON, L"Disallow changes by others", 0,
         checked | unavailable | readOnly},
        {"selected device", DeviceButton(form, L"Speakers"), ROLE_SYSTEM_RADIOBUTTON, L"Speakers", checked,
         0},
        {"other device", DeviceButton(form, L"HDMI Output"), ROLE_SYSTEM_RADIOBUTTON, L"HDMI Output", 0,
         checked},
        {"devices", form.gboxDevices().Handle(), ROLE_SYSTEM_GROUPING, L"", 0, 0},
        {"settings", form.gboxSettings().Handle(), ROLE_SYSTEM_GROUPING, L"Settings", 0, 0},
        {"link", form.RzURLLabel1().Handle(), ROLE_SYSTEM_LINK, Settings.MakerWebAddress, STATE_SYSTEM_LINKED,
         0},
        {"donate", form.cxImage1().Handle(), ROLE_SYSTEM_PUSHBUTTON, L"Donate", 0, 0},
        // Windows of system classes, which Wine's layer knows only as "client".
        {"About button", form.btnAbout().Handle(), ROLE_SYSTEM_PUSHBUTTON, L"About", STATE_SYSTEM_FOCUSABLE,
         0},
        {"label with a hint", form.RzLabel1().Handle(), ROLE_SYSTEM_STATICTEXT,
         L"Premium and coming functions", 0, 0},
    });

    // After a change: the box checked, another device selected (the group refilled).
    SwitchesTakeEffect();
    form.cbStartWithWindows().SetChecked(true);
    ClickBox(form.gboxSettings(), form.RzCheckBox1());
    ClickBox(form.gboxSettings(), form.RzCheckBox2());
    form.gboxDevices().ClickItem(form.gboxDevices().Items().IndexOf(L"HDMI Output"));
    // The same controls with the expected bits swapped: what had to be clear must now be set. Both
    // device rows are checked, so a selection that moved without clearing the old button would
    // fail.
    ExpectReadings({
        {"Start with Windows", form.cbStartWithWindows().Handle(), ROLE_SYSTEM_CHECKBUTTON,
         L"Start with Windows", checked, 0},
        {"notifications", form.RzCheckBox1().Handle(), ROLE_SYSTEM_CHECKBUTTON, L"Register for notifications",
         checked, unavailable | readOnly},
        {"keeping", form.RzCheckBox2().Handle(), ROLE_SYSTEM_CHECKBUTTON, L"Disallow changes by others",
         checked, unavailable | readOnly},
        {"selected device", DeviceButton(form, L"HDMI Output"), ROLE_SYSTEM_RADIOBUTTON, L"HDMI Output",
         checked, 0},
        {"other device", DeviceButton(form, L"Speakers"), ROLE_SYSTEM_RADIOBUTTON, L"Speakers", 0, checked},
    });
    // Undoes the switch made above, so the test ends with it off, as it began.
    form.cbStartWithWindows().SetChecked(false);
}

TEST_F(MainFormTest, TheAboutPictureIsANamedGraphic) {
    TMainForm& form = Create();
    TAboutForm about(Settings, RunningExecutablePath());
    // The form is given the address of a local object, so the pointer has to be taken back before
    // this test returns and the object is destroyed.
    form.SetAboutForm(&about);
    const TReading picture = Read(about.cxImage1.Handle());
    EXPECT_EQ(picture.Role, ROLE_SYSTEM_GRAPHIC);
    EXPECT_EQ(picture.Name, Settings.Title);
    // Its way out: a default button a reader announces, which Escape presses too.
    const TReading close = Read(about.btnClose.Handle());
    EXPECT_EQ(close.Role, ROLE_SYSTEM_PUSHBUTTON);
    EXPECT_EQ(close.Name, L"Close");
    // Only the default bit is compared; the other state bits may be anything.
    EXPECT_EQ(close.State & STATE_SYSTEM_DEFAULT, STATE_SYSTEM_DEFAULT);
    form.SetAboutForm(nullptr);
}

// A state change is announced: the event a reader listens for arrives for the control.
struct TEvents {
    std::vector<std::pair<DWORD, HWND>> Seen;
};
// A WinEvent callback has no parameter for user data, so the running test leaves its collector
// here. While it is null, events are dropped.
TEvents* GEvents = nullptr;

// Only events about a window's client object count; those about other parts, such as the caret or
// the window frame, are ignored.
void CALLBACK RecordEvent(HWINEVENTHOOK, DWORD AEvent, HWND AWindow, LONG AObject, LONG, DWORD, DWORD) {
    if (GEvents && AObject == OBJID_CLIENT)
        GEvents->Seen.emplace_back(AEvent, AWindow);
}

TEST_F(MainFormTest, ChangesAreAnnouncedToScreenReaders) {
    TMainForm& form = Create();
    form.RzTrayIconLButtonDown();
    TEvents events;
    GEvents = &events;
    // The range from focus (0x8005) to name change (0x800C) includes state change (0x800A), so one
    // hook catches all three. It is limited to this process but covers all its threads.
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_NAMECHANGE, nullptr, RecordEvent,
                                               GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_TRUE(hook);
    form.cbStartWithWindows().SetChecked(true);
    SetFocus(form.cbStartWithWindows().Handle());
    // The caption is the one the group already has. That is enough, because the announcement
    // follows from the WM_SETTEXT message and not from a comparison of old and new text.
    form.gboxSettings().SetText(L"Settings");
    MSG message;
    // Out-of-context events reach the callback only while this thread retrieves messages, so the
    // queue is pumped for half a second. The time is checked each time the queue has been emptied.
    for (DWORD end = GetTickCount() + 500; GetTickCount() < end;)
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    // Unhooked before the collector is detached and before the switch is put back, so that last
    // change is not recorded.
    UnhookWinEvent(hook);
    GEvents = nullptr;
    form.cbStartWithWindows().SetChecked(false);
    // Looks for the pair anywhere in the list: order, repeats and events from other controls do
    // not matter.
    const auto seen = [&](DWORD AEvent, HWND AWindow) {
        return std::find(events.Seen.begin(), events.Seen.end(), std::make_pair(AEvent, AWindow)) !=
               events.Seen.end();
    };
    EXPECT_TRUE(seen(EVENT_OBJECT_STATECHANGE, form.cbStartWithWindows().Handle()));
    EXPECT_TRUE(seen(EVENT_OBJECT_FOCUS, form.cbStartWithWindows().Handle()));
    EXPECT_TRUE(seen(EVENT_OBJECT_NAMECHANGE, form.gboxSettings().Handle()));
}

} // namespace
