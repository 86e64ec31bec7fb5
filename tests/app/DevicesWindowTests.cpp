// Hidden and renamed devices in the running program, over the fake audio system: stored
// choices seeded in the registry, and the Devices window driven through real messages (the
// menu's entry, clicks, typed characters, Tab and Escape through the dialog navigation of the
// message loop, a screen reader's questions).
#include "AppFixture.h"

#include "app/Application.h"
#include "app/DevicesForm.h"
#include "app/NextDeviceHotkey.h"
#include "KeySender.h"

#include <gtest/gtest.h>
#include <commctrl.h>
#include <oleacc.h>
#include <sddl.h>
#include <wrl/client.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::wstring>;

// Checks how hidden and renamed devices come through in the tray menu, the main window, the hint,
// the balloons, the hotkey and the Devices window. A test seeds the registry and then calls
// Create; SwitchesTakeEffect is added where a switch has to change the fake's default. Another
// program's change is played in two steps, first the fake's state and then the callback of the
// registered client, after which the message loop has to run before anything is checked. Results
// are read from the controls, the fake policy and the registry.
constexpr wchar_t KSpeakers[] = L"{0.0.0.00000000}.{speakers}";
constexpr wchar_t KHeadset[] = L"{0.0.0.00000000}.{headset}";
constexpr wchar_t KHdmi[] = L"{0.0.0.00000000}.{hdmi}";
// The {0.0.1. prefix marks a recording device. These ids have to match the fake's endpoints, whose
// playback order is Speakers 0, USB Headset 1, HDMI Output 2; SetDefault and the erased endpoints
// below go by those indexes.
constexpr wchar_t KMicrophone[] = L"{0.0.1.00000000}.{microphone}";

// Adds to the main form's fixture the means to seed and read stored choices, to make the store
// refuse writes, and to work the Devices window as a user does.
class DevicesTest : public MainFormTest {
protected:
    std::wstring DevicePath(const std::wstring& AId) const {
        return OptionsKey.Path() + L"\\Devices\\" + AId;
    }
    // Stores the system's name along with the flag, because a device that is away is listed by it,
    // and one back under a new id is recognised by it.
    void StoreHidden(const std::wstring& AId, const std::wstring& ASystemName) {
        const DWORD one = 1;
        RegSetKeyValueW(HKEY_CURRENT_USER, DevicePath(AId).c_str(), L"Hidden", REG_DWORD, &one, sizeof one);
        StoreText(AId, L"SystemName", ASystemName);
    }
    void StoreName(const std::wstring& AId, const std::wstring& AName, const std::wstring& ASystemName) {
        StoreText(AId, L"Name", AName);
        StoreText(AId, L"SystemName", ASystemName);
    }
    // The size is in bytes and includes the terminator: "Mine" is stored as 10 bytes.
    void StoreText(const std::wstring& AId, const wchar_t* AValue, const std::wstring& AText) {
        RegSetKeyValueW(HKEY_CURRENT_USER, DevicePath(AId).c_str(), AValue, REG_SZ, AText.c_str(),
                        static_cast<DWORD>((AText.size() + 1) * sizeof(wchar_t)));
    }
    // -1 keeps "no such value" apart from a stored 0. The tests use both: a device that is only
    // renamed has Hidden 0, while a refused change leaves -1.
    int StoredHidden(const std::wstring& AId) const {
        DWORD value = 0, size = sizeof value;
        if (RegGetValueW(HKEY_CURRENT_USER, DevicePath(AId).c_str(), L"Hidden", RRF_RT_REG_DWORD, nullptr,
                         &value, &size) != ERROR_SUCCESS)
            return -1;
        return static_cast<int>(value);
    }
    std::wstring StoredText(const std::wstring& AId, const wchar_t* AValue) const {
        wchar_t buffer[512] = {};
        DWORD size = sizeof buffer;
        if (RegGetValueW(HKEY_CURRENT_USER, DevicePath(AId).c_str(), AValue, RRF_RT_REG_SZ, nullptr, buffer,
                         &size) != ERROR_SUCCESS)
            return L"<none>";
        return buffer;
    }
    // The Devices key made read-only (for everyone; given back full rights when the test ends);
    // false where the system does not enforce it.
    bool DevicesKeyRefusesWrites() {
        const std::wstring devicesPath = OptionsKey.Path() + L"\\Devices";
        // The descriptor is a protected access list that grants everyone reading and nothing else,
        // so no rights come in from the parent key.
        if (!SetDevicesKeyRights(L"D:P(A;;KR;;;WD)"))
            return false;
        // Set before the probe, so the rights are given back even when the probe finds that they
        // are not enforced and the test is skipped.
        FGiveRightsBack = true;
        HKEY probe = nullptr;
        // Tries the very right that storing a new device needs. Getting it in spite of the access
        // list means that writes would succeed here, so the caller skips its test.
        if (RegOpenKeyExW(HKEY_CURRENT_USER, devicesPath.c_str(), 0, KEY_CREATE_SUB_KEY, &probe) !=
            ERROR_SUCCESS)
            return true;
        RegCloseKey(probe);
        return false;
    }
    // Opens the Devices key and does not create it, so a test has to store something below it
    // first. WRITE_DAC is enough to replace the access list, and the key's owner keeps that right
    // even when the list grants only reading.
    bool SetDevicesKeyRights(const wchar_t* ADescriptor) {
        const std::wstring devicesPath = OptionsKey.Path() + L"\\Devices";
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, devicesPath.c_str(), 0, WRITE_DAC, &key) != ERROR_SUCCESS)
            return false;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        const bool set =
            ConvertStringSecurityDescriptorToSecurityDescriptorW(ADescriptor, SDDL_REVISION_1, &descriptor,
                                                                 nullptr) &&
            RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS;
        // The conversion allocates the descriptor with LocalAlloc, so it is freed here; after a
        // failed conversion the pointer is still null, which LocalFree accepts.
        LocalFree(descriptor);
        RegCloseKey(key);
        return set;
    }
    // Runs before the fixture's members are destroyed. OptionsKey removes the test's key in its
    // destructor, which needs the full rights back on Devices by then.
    void TearDown() override {
        if (FGiveRightsBack)
            SetDevicesKeyRights(L"D:P(A;;KA;;;WD)");
        MainFormTest::TearDown();
    }
    bool FGiveRightsBack = false;

    bool DeviceKeyExists(const std::wstring& AId) const {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, DevicePath(AId).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }

    // The menu as the user opens it; its device entries.
    Strings MenuDevices() {
        Form().popAudioDevicesPopup();
        return DeviceMenuCaptions();
    }
    // The same popup handler fills the recording submenu, so opening the tray menu is enough here
    // too.
    Strings RecordingEntries() {
        Form().popAudioDevicesPopup();
        Strings captions;
        for (int i = 0; i < Form().popRecordingDevices.Count(); ++i)
            captions.push_back(Form().popRecordingDevices.Items(i).Caption);
        return captions;
    }
    // "Devices..." chosen in the tray menu; the window it opened.
    TDevicesForm& OpenDevices() {
        ChooseInMenu(Form(), L"Devices...");
        // Found by class name and title, as another program would find it, which also proves that
        // the window really exists and is visible.
        const HWND window = FindWindowW(L"TonelatchDevicesForm", L"Devices");
        EXPECT_TRUE(window && IsWindowVisible(window));
        auto* form = dynamic_cast<TDevicesForm*>(TWindow::FromHandle(window));
        // The cast gives null when no window was found or it is of another class. A throw ends the
        // test there; the function returns a reference and has nothing to refer to.
        if (!form)
            throw std::runtime_error("no Devices window");
        return *form;
    }
    // Goes by the system's name, which stays the same when a test renames the device. A test that
    // changes the device list looks its row up again, since the rows may have been rebuilt and an
    // older reference with them.
    static const TDevicesForm::TRow& RowOf(const TDevicesForm::TGroup& AGroup,
                                           const std::wstring& ASystemName) {
        for (const auto& row : AGroup.Rows)
            if (row->Device.SystemName == ASystemName)
                return *row;
        throw std::runtime_error("no such row");
    }
    // Characters typed into the field that has the focus, as the keyboard sends them.
    static void Type(const std::wstring& AText) {
        // The characters are queued together and dispatched afterwards, so they go to the field
        // that had the focus at the start. The 1 is the repeat count a single key press carries.
        for (wchar_t c : AText)
            PostMessageW(GetFocus(), WM_CHAR, c, 1);
        RunQueuedMessages();
    }
    // The next device hotkey pressed by another program, as a keyboard presses it; then the
    // window's answer to the WM_HOTKEY it brings.
    void PressNextDeviceKey() {
        // Has to exist before the press, as it sees only messages taken from the queue during its
        // life.
        const TMessageWatch watch;
        // The chord is taken from the form, so the helper goes on working if another one is set.
        PressChord(Form().NextDeviceHotkey().Chord());
        EXPECT_TRUE(
            RunMessagesUntil([&] { return watch.Saw(WM_HOTKEY, TNextDeviceHotkey::KNextDeviceId); }, 3000))
            << "the press brought no WM_HOTKEY";
        // WM_HOTKEY was seen as it left the queue; this gives its handler, and whatever that
        // posts, time to finish before the test looks.
        RunMessagesFor(100);
    }
    void CheckHotkeyBox() { ClickBox(Form().gboxSettings(), Form().cbNextDeviceHotkey()); }
};

// ---- stored choices, everywhere a device shows ------------------------------------------------

TEST_F(DevicesTest, AHiddenDeviceIsLeftOutOfTheMenuTheWindowAndTheCycle) {
    StoreHidden(KHeadset, L"USB Headset");
    StoreHidden(KMicrophone, L"Microphone");
    TMainForm& form = Create();
    // Without this the default would stay Speakers, and the second key press would start from
    // there again instead of from HDMI Output.
    SwitchesTakeEffect();

    EXPECT_EQ(MenuDevices(), (Strings{L"Speakers", L"HDMI Output"}));
    EXPECT_EQ(RecordingEntries(), (Strings{L"Headset Microphone"}));
    form.RzTrayIconLButtonDown();
    EXPECT_EQ(RadioItems(), (Strings{L"Speakers", L"HDMI Output"}));

    CheckHotkeyBox();
    // Without a registered hotkey the presses below could bring no WM_HOTKEY, and the test would
    // fail later with a less clear message.
    ASSERT_TRUE(form.NextDeviceHotkey().Registered());
    PressNextDeviceKey();
    EXPECT_EQ(Policy.LastDeviceId, KHdmi) << "the hidden headset is passed over";
    // From HDMI Output, the last device, the cycle goes round to the first shown one.
    PressNextDeviceKey();
    EXPECT_EQ(Policy.LastDeviceId, KSpeakers);
}

TEST_F(DevicesTest, ARenamedDeviceGoesByItsNameInTheMenuTheWindowTheHintAndEveryBalloon) {
    StoreName(KSpeakers, L"Desk speakers", L"Speakers");
    StoreName(KHdmi, L"Monitor", L"HDMI Output");
    StoreName(KMicrophone, L"Desk mic", L"Microphone");
    // Created after the names are stored, as the first balloon and the hint already have to use
    // them.
    TMainForm& form = Create();
    SwitchesTakeEffect();

    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text, L"Default audio playback: Desk speakers");
    EXPECT_EQ(form.RzTrayIcon.Hint(), L"Current Audio: Desk speakers");
    EXPECT_EQ(MenuDevices(), (Strings{L"Desk speakers", L"USB Headset", L"Monitor"}));
    EXPECT_EQ(CheckedCaptions(), (Strings{L"Desk speakers"}));
    form.RzTrayIconLButtonDown();
    EXPECT_EQ(RadioItems(), (Strings{L"Desk speakers", L"USB Headset", L"Monitor"}));
    EXPECT_EQ(form.gboxDevices().ItemIndex(), 0);

    ChooseInMenu(form, L"Monitor");
    // The menu was asked for "Monitor", but the policy object must receive the id: the name given
    // by the user is for display and does not pick the device.
    EXPECT_EQ(Policy.LastDeviceId, KHdmi);
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text, L"New default audio playback: Monitor");
    EXPECT_EQ(form.RzTrayIcon.Hint(), L"Current Audio: Monitor");

    ChooseRecordingInMenu(form, L"Desk mic");
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text, L"New default audio recording: Desk mic");
    EXPECT_EQ(form.RzTrayIcon.Hint(), L"Current Audio: Monitor") << "the hint stays about playback";

    // Kept, then taken away by another program: the switch-back names both by their names.
    ClickBox(form.gboxSettings(), form.RzCheckBox2());
    // The fake's defaults change before the callbacks, as in the real system, so that a handler
    // which asks for the default finds Speakers there.
    for (ERole role : {eConsole, eMultimedia, eCommunications})
        Audio.SetDefault(role, 0);
    // A single registered client is expected, and Clients[0] is used next.
    ASSERT_EQ(Audio.Clients.size(), 1u);
    for (ERole role : {eConsole, eMultimedia})
        Audio.Clients[0]->OnDefaultDeviceChanged(eRender, role, KSpeakers);
    // The switch back is not made inside the callback; timers and posted messages have to run
    // first.
    RunMessagesFor(400);
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text,
              L"Switched back to Monitor: Desk speakers had been made the default.");
    EXPECT_EQ(form.RzTrayIcon.Hint(), L"Current Audio: Monitor");
}

TEST_F(DevicesTest, AHiddenDefaultStaysTheDefaultWithNothingCheckedAndAKeyPressGoesToTheNextShown) {
    StoreHidden(KSpeakers, L"Speakers");
    TMainForm& form = Create();
    SwitchesTakeEffect();

    EXPECT_EQ(form.RzTrayIcon.Hint(), L"Current Audio: Speakers") << "the hint still names it";
    EXPECT_EQ(MenuDevices(), (Strings{L"USB Headset", L"HDMI Output"}));
    EXPECT_TRUE(CheckedCaptions().empty());
    form.RzTrayIconLButtonDown();
    // -1 means no radio button is selected: the default is Speakers, which has no button while it
    // is hidden.
    EXPECT_EQ(form.gboxDevices().ItemIndex(), -1);
    EXPECT_EQ(Policy.Switches, 0) << "hiding it moved nothing";

    CheckHotkeyBox();
    PressNextDeviceKey();
    // The cycle starts after the hidden default's own place in the list, index 0, and so reaches
    // the headset at 1.
    EXPECT_EQ(Policy.LastDeviceId, KHeadset);
}

TEST_F(DevicesTest, AKeptDeviceThatIsHiddenStaysKept) {
    TMainForm& form = Create();
    SwitchesTakeEffect();
    ClickBox(form.gboxSettings(), form.RzCheckBox2()); // keeps Speakers, the default
    TDevicesForm& devices = OpenDevices();
    // Hidden through the window after being kept, so the kept device has to survive a change of
    // the choices while the program runs.
    ClickBox(*devices.Playback().Box, *RowOf(devices.Playback(), L"Speakers").Show);

    for (ERole role : {eConsole, eMultimedia, eCommunications})
        Audio.SetDefault(role, 2);
    for (ERole role : {eConsole, eMultimedia})
        Audio.Clients[0]->OnDefaultDeviceChanged(eRender, role, KHdmi);
    RunMessagesFor(400);
    // Hiding takes a device out of the lists and the cycle, but the keeping still switches back to
    // it.
    EXPECT_EQ(Policy.LastDeviceId, KSpeakers);
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text,
              L"Switched back to Speakers: HDMI Output had been made the default.");
}

TEST_F(DevicesTest, WithEveryDeviceHiddenTheMenuSaysSoAndTheKeyDoesNothing) {
    // Three playback and two recording devices are all the endpoints of the fake, so nothing is
    // left to show in either direction.
    StoreHidden(KSpeakers, L"Speakers");
    StoreHidden(KHeadset, L"USB Headset");
    StoreHidden(KHdmi, L"HDMI Output");
    StoreHidden(KMicrophone, L"Microphone");
    StoreHidden(L"{0.0.1.00000000}.{headset-microphone}", L"Headset Microphone");
    TMainForm& form = Create();
    SwitchesTakeEffect();

    EXPECT_EQ(MenuDevices(), (Strings{L"No device shown"}));
    EXPECT_FALSE(form.popAudioDevices.Items(0).Enabled);
    EXPECT_FALSE(form.popAudioDevices.Items(0).Checked);
    // Asks the menu itself as well as the item object, since the two could disagree about being
    // disabled.
    EXPECT_NE(GetMenuState(form.popAudioDevices.Handle(), 0, MF_BYPOSITION) & MF_GRAYED, 0u);
    // The submenu's entry is searched by caption, as its position depends on what stands above it.
    for (int i = 0; i < form.popAudioDevices.Count(); ++i) {
        if (form.popAudioDevices.Items(i).Caption == L"Recording devices") {
            EXPECT_FALSE(form.popAudioDevices.Items(i).Enabled) << "unavailable, as with none";
        }
    }
    // Opened again: still one such entry.
    EXPECT_EQ(MenuDevices(), (Strings{L"No device shown"}));

    CheckHotkeyBox();
    PressNextDeviceKey();
    // The hotkey is still registered and its message arrives; with no device to go to, the press
    // must not reach the policy object.
    EXPECT_EQ(Policy.Switches, 0);
}

// ---- the Devices window -----------------------------------------------------------------------

TEST_F(DevicesTest, TheWindowListsBothFlowsInTheSystemsOrderAndOpensOnce) {
    TMainForm& form = Create();
    (void)form;
    // Opened with nothing stored, so the rows show the untouched state: Show checked and an empty
    // name.
    TDevicesForm& devices = OpenDevices();
    EXPECT_EQ(devices.Caption(), L"Devices");
    EXPECT_EQ(devices.Playback().Box->Text(), L"Playback");
    EXPECT_EQ(devices.Recording().Box->Text(), L"Recording");
    Strings playback, recording;
    for (const auto& row : devices.Playback().Rows) {
        playback.push_back(row->Device.SystemName);
        EXPECT_EQ(row->Show->Text(), L"Show");
        EXPECT_TRUE(row->Show->Checked());
        EXPECT_EQ(row->Name->Text(), L"");
        EXPECT_EQ(row->Show->Hint(), row->Device.SystemName);
        wchar_t cue[128] = {};
        // The grey text in an empty field is the system's name. This message takes the buffer in
        // wParam and its size in characters in lParam.
        SendMessageW(row->Name->Handle(), EM_GETCUEBANNER, reinterpret_cast<WPARAM>(cue), std::size(cue));
        EXPECT_EQ(std::wstring(cue), row->Device.SystemName);
    }
    for (const auto& row : devices.Recording().Rows)
        recording.push_back(row->Device.SystemName);
    EXPECT_EQ(playback, (Strings{L"Speakers", L"USB Headset", L"HDMI Output"}));
    EXPECT_EQ(recording, (Strings{L"Microphone", L"Headset Microphone"}));
    EXPECT_FALSE(DeviceKeyExists(KSpeakers)) << "nothing is written for a device never touched";

    // Choosing the entry again must bring the existing window to the front; comparing the
    // addresses shows that no second one was made.
    TDevicesForm& again = OpenDevices();
    EXPECT_EQ(&again, &devices);
    EXPECT_EQ(GetForegroundWindow(), devices.Handle());
}

TEST_F(DevicesTest, UncheckingShowIsStoredAtOnceAndTheNextMenuLacksTheDevice) {
    TMainForm& form = Create();
    // The main window is shown first so that the test can see whether it follows a change made in
    // the Devices window.
    form.RzTrayIconLButtonDown();
    TDevicesForm& devices = OpenDevices();
    const TDevicesForm::TRow& headset = RowOf(devices.Playback(), L"USB Headset");

    ClickBox(*devices.Playback().Box, *headset.Show);

    EXPECT_FALSE(headset.Show->Checked());
    EXPECT_EQ(StoredHidden(KHeadset), 1);
    EXPECT_EQ(StoredText(KHeadset, L"SystemName"), L"USB Headset");
    // An empty name is not written as a value, so the stored key tells "hidden" from "hidden and
    // renamed".
    EXPECT_EQ(StoredText(KHeadset, L"Name"), L"<none>");
    // Read before MenuDevices, so that opening the menu cannot be what refreshed the main window.
    EXPECT_EQ(RadioItems(), (Strings{L"Speakers", L"HDMI Output"})) << "the shown window refills now";
    EXPECT_EQ(MenuDevices(), (Strings{L"Speakers", L"HDMI Output"}));

    // The same row is clicked again. With no name stored either, showing the device removes its
    // whole key and does not just set Hidden to 0.
    ClickBox(*devices.Playback().Box, *headset.Show);
    EXPECT_FALSE(DeviceKeyExists(KHeadset)) << "shown again: nothing left to remember";
    EXPECT_EQ(MenuDevices(), (Strings{L"Speakers", L"USB Headset", L"HDMI Output"}));
    EXPECT_EQ(Messages.Count(), 0);
}

TEST_F(DevicesTest, ATypedNameIsStoredAndShownAndClearingItBringsTheSystemsNameBack) {
    TMainForm& form = Create();
    TDevicesForm& devices = OpenDevices();
    const TDevicesForm::TRow& speakers = RowOf(devices.Playback(), L"Speakers");
    SetFocus(speakers.Name->Handle());
    // Counted before typing, as the hint changes with the default's name, and that must not be
    // announced like a switch.
    const int balloons = form.RzTrayIcon.BalloonCount();

    // The blanks on both sides go into the field as typed; the stored name is the trimmed one.
    Type(L" Desk speakers ");

    EXPECT_EQ(StoredText(KSpeakers, L"Name"), L"Desk speakers") << "trimmed";
    EXPECT_EQ(StoredHidden(KSpeakers), 0);
    EXPECT_EQ(MenuDevices(), (Strings{L"Desk speakers", L"USB Headset", L"HDMI Output"}));
    EXPECT_EQ(form.RzTrayIcon.Hint(), L"Current Audio: Desk speakers");
    EXPECT_EQ(form.RzTrayIcon.BalloonCount(), balloons) << "a new name is no new default";

    // With the whole text selected, one backspace empties the field, so the name goes in a single
    // change and not letter by letter.
    SendMessageW(speakers.Name->Handle(), EM_SETSEL, 0, -1);
    PostMessageW(speakers.Name->Handle(), WM_CHAR, VK_BACK, 1);
    RunQueuedMessages();

    EXPECT_EQ(speakers.Name->Text(), L"");
    // The device was never hidden, so without its name there is nothing left to store and the key
    // goes.
    EXPECT_FALSE(DeviceKeyExists(KSpeakers));
    EXPECT_EQ(MenuDevices(), (Strings{L"Speakers", L"USB Headset", L"HDMI Output"}));
    EXPECT_EQ(form.RzTrayIcon.Hint(), L"Current Audio: Speakers");
}

TEST_F(DevicesTest, ANameOfMoreThanSixtyFourCharactersIsRefusedNeverCut) {
    Create();
    TDevicesForm& devices = OpenDevices();
    const TDevicesForm::TRow& speakers = RowOf(devices.Playback(), L"Speakers");
    SetFocus(speakers.Name->Handle());
    // Exactly the longest name allowed; the typed text below is one character longer.
    const std::wstring sixtyFour(64, L'n');

    Type(sixtyFour + L"x");
    EXPECT_EQ(speakers.Name->Text(), sixtyFour) << "the 65th character is not taken";
    EXPECT_EQ(StoredText(KSpeakers, L"Name"), sixtyFour);

    // Pasted whole: refused whole, the field as it was.
    SendMessageW(speakers.Name->Handle(), EM_SETSEL, 0, -1);
    // Other letters than before: a paste cut to 64 would leave a row of p, one refused whole
    // leaves the n. The temporary string is safe here because SendMessage returns only after the
    // field has handled it; a posted message would outlive it.
    SendMessageW(speakers.Name->Handle(), EM_REPLACESEL, TRUE,
                 reinterpret_cast<LPARAM>(std::wstring(65, L'p').c_str()));
    RunQueuedMessages();
    EXPECT_EQ(speakers.Name->Text(), sixtyFour);
    EXPECT_EQ(StoredText(KSpeakers, L"Name"), sixtyFour);
    EXPECT_EQ(Messages.Count(), 0);
}

TEST_F(DevicesTest, TabMovesThroughTheRowsAndEscapeClosesTheWindow) {
    Create();
    TDevicesForm& devices = OpenDevices();
    const auto& rows = devices.Playback().Rows;
    ASSERT_EQ(GetFocus(), rows[0]->Show->Handle()) << "the first row's box has the focus";
    // Within a row the box comes before the name field, then the next row follows. Four steps are
    // enough to cross two row borders.
    const HWND expected[] = {rows[0]->Name->Handle(), rows[1]->Show->Handle(), rows[1]->Name->Handle(),
                             rows[2]->Show->Handle()};
    for (HWND next : expected) {
        PressKey(VK_TAB);
        EXPECT_EQ(GetFocus(), next);
    }
    // Escape goes through the dialog navigation like Tab; what it posts is dispatched by the next
    // call before the window is checked.
    PressKey(VK_ESCAPE);
    RunQueuedMessages();
    EXPECT_FALSE(IsWindowVisible(devices.Handle()));
}

TEST_F(DevicesTest, AScreenReaderHearsWhatEachBoxAndFieldIsForAndTheFieldsValue) {
    StoreName(KHeadset, L"Mine", L"USB Headset");
    Create();
    TDevicesForm& devices = OpenDevices();
    // A null Value means that the value is not asked for, as with the boxes. An empty string is a
    // real expectation: the field of a device that was not renamed has no text.
    const struct {
        HWND Window;
        long Role;
        const wchar_t* Name;
        const wchar_t* Value;
    } rows[] = {
        {RowOf(devices.Playback(), L"Speakers").Show->Handle(), ROLE_SYSTEM_CHECKBUTTON, L"Show Speakers",
         nullptr},
        {RowOf(devices.Playback(), L"Speakers").Name->Handle(), ROLE_SYSTEM_TEXT, L"Name of Speakers", L""},
        {RowOf(devices.Playback(), L"USB Headset").Name->Handle(), ROLE_SYSTEM_TEXT, L"Name of USB Headset",
         L"Mine"},
        {RowOf(devices.Recording(), L"Microphone").Show->Handle(), ROLE_SYSTEM_CHECKBUTTON,
         L"Show Microphone", nullptr},
    };
    for (const auto& row : rows) {
        Microsoft::WRL::ComPtr<IAccessible> object;
        // Asks for the control's client object, as a screen reader does. The visible text of a box
        // is just "Show", so its accessible name has to add the device.
        ASSERT_EQ(AccessibleObjectFromWindow(row.Window, static_cast<DWORD>(OBJID_CLIENT),
                                             __uuidof(IAccessible),
                                             reinterpret_cast<void**>(object.GetAddressOf())),
                  S_OK);
        VARIANT self{};
        // CHILDID_SELF in a VT_I4 variant means the object itself and not one of its children.
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        VARIANT role{};
        ASSERT_EQ(object->get_accRole(self, &role), S_OK);
        EXPECT_EQ(role.lVal, row.Role) << testing::PrintToString(row.Name);
        BSTR name = nullptr;
        ASSERT_EQ(object->get_accName(self, &name), S_OK);
        EXPECT_STREQ(name, row.Name);
        // The strings returned by these calls belong to the caller and have to be freed here.
        SysFreeString(name);
        if (row.Value) {
            BSTR value = nullptr;
            object->get_accValue(self, &value);
            // An empty value may come back as a null BSTR, which cannot be passed to std::wstring,
            // so it is taken as empty text.
            EXPECT_EQ(std::wstring(value ? value : L""), row.Value) << testing::PrintToString(row.Name);
            SysFreeString(value);
        }
    }
}

TEST_F(DevicesTest, ADeviceThatIsAwayIsListedDimmedAndItsSettingCanBeUndone) {
    // None of the fake's endpoints has this id, so the device is known only through what is
    // stored.
    const std::wstring dock = L"{0.0.0.00000000}.{dock}";
    StoreHidden(dock, L"Dock Speakers");
    StoreName(L"{0.0.1.00000000}.{webcam}", L"Camera mic", L"Webcam Microphone");
    Create();
    TDevicesForm& devices = OpenDevices();

    const TDevicesForm::TRow& away = RowOf(devices.Playback(), L"Dock Speakers");
    EXPECT_EQ(&away, devices.Playback().Rows.back().get()) << "after the connected ones";
    ASSERT_TRUE(away.Away);
    EXPECT_EQ(away.Away->Text(), L"(not connected)");
    EXPECT_FALSE(away.Show->Checked());
    EXPECT_TRUE(away.Show->Enabled()) << "dimmed, still usable";
    const TDevicesForm::TRow& webcam = RowOf(devices.Recording(), L"Webcam Microphone");
    EXPECT_EQ(webcam.Name->Text(), L"Camera mic");
    ASSERT_TRUE(webcam.Away);

    // Only the hidden flag was stored as a choice; checking Show undoes it, and the key goes with
    // it.
    ClickBox(*devices.Playback().Box, *away.Show);
    EXPECT_FALSE(DeviceKeyExists(dock)) << "undone: nothing left to remember";
}

// The store refuses: one box, the control as it was, nothing taken in.
TEST_F(DevicesTest, AChangeTheStoreRefusesGivesOneBoxAndPutsTheControlBack) {
    StoreName(KHdmi, L"Monitor", L"HDMI Output"); // the Devices key exists
    if (!DevicesKeyRefusesWrites())
        GTEST_SKIP() << "this system does not enforce registry key rights";
    TApplication application(Settings.Title);
    Create();
    TDevicesForm& devices = OpenDevices();
    const TDevicesForm::TRow& headset = RowOf(devices.Playback(), L"USB Headset");

    // The headset has no key yet, so saving the change would have to create one below Devices, and
    // that is what the rights forbid.
    ClickBox(*devices.Playback().Box, *headset.Show);
    ASSERT_EQ(Messages.Count(), 1);
    EXPECT_EQ(Messages.LastText(), L"Failed to create key Devices.");
    EXPECT_TRUE(headset.Show->Checked());
    EXPECT_EQ(MenuDevices(), (Strings{L"Speakers", L"USB Headset", L"Monitor"}));

    SetFocus(headset.Name->Handle());
    Type(L"M");
    // The count goes on from the first box. Putting the old text back changes the field as well,
    // and that must not be taken for another change to store.
    EXPECT_EQ(Messages.Count(), 2) << "one box for the one change";
    EXPECT_EQ(headset.Name->Text(), L"");
}

// The error box runs the message loop: a device unplugged meanwhile is listed once the box is
// closed, and the row whose change was refused is put back, not lost under its handler.
TEST_F(DevicesTest, DevicesThatGoWhileARefusalsBoxIsOpenAreListedAfterIt) {
    StoreName(KHeadset, L"Mine", L"USB Headset");
    if (!DevicesKeyRefusesWrites())
        GTEST_SKIP() << "this system does not enforce registry key rights";
    TApplication application(Settings.Title);
    TMainForm& form = Create();
    ClickBox(form.gboxSettings(), form.RzCheckBox1()); // the notifications tell of devices
    TDevicesForm& devices = OpenDevices();
    // Kept as a plain handle, so that IsWindow can be asked about it even if the row behind it
    // were destroyed.
    const HWND clicked = RowOf(devices.Playback(), L"HDMI Output").Show->Handle();
    int boxes = 0;
    bool clickedKept = false;
    // Takes the place of the error box so that things can happen while it is open. It refers to
    // local variables, so the former presenter has to be put back before they go.
    TLib::TMessagePresenter previous = TLib::SetMessagePresenter([&](const TMessageDialogSpec& ASpec) {
        ++boxes;
        // While the user reads the box, the headset is unplugged and the burst settles.
        Audio.Endpoints.erase(Audio.Endpoints.begin() + 1);
        Audio.Clients[0]->OnDeviceRemoved(KHeadset);
        // Runs the loop inside the box, with the click handler still waiting below it. Relisting
        // the devices now would destroy the very control the handler is about to put back.
        RunMessagesFor(400);
        clickedKept = IsWindow(clicked) != FALSE;
        return ASpec.EscapeResult;
    });

    ClickBox(*devices.Playback().Box, *RowOf(devices.Playback(), L"HDMI Output").Show);
    // The listing held back during the box is done from the message loop, so the loop has to run
    // once more.
    RunMessagesFor(100);
    TLib::SetMessagePresenter(std::move(previous));

    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(clickedKept) << "the box the handler puts back was destroyed under it";
    EXPECT_TRUE(RowOf(devices.Playback(), L"HDMI Output").Show->Checked()) << "put back";
    // Looked up after the relisting: the headset now comes from its stored name and no longer from
    // the enumeration.
    const TDevicesForm::TRow& headset = RowOf(devices.Playback(), L"USB Headset");
    EXPECT_TRUE(headset.Away) << "listed as it is now, once the box is closed";
    EXPECT_EQ(headset.Name->Text(), L"Mine");
    EXPECT_EQ(StoredHidden(KHdmi), -1);
}

// Hostile keys under Devices: the program starts, lists every device, and nothing stored is lost.
TEST_F(DevicesTest, HostileStoredValuesNeitherStopTheProgramNorAreLost) {
    // Far longer than the 64 characters a name may have, so it must count as no name at all.
    const std::wstring huge(70000, L'h');
    StoreText(KSpeakers, L"Name", huge);
    StoreText(KHeadset, L"Hidden", L"1");
    // Five bytes of binary data where text belongs: neither the type nor the size fits a name.
    const BYTE junk[5] = {0xFF, 0xFE, 0, 0, 7};
    RegSetKeyValueW(HKEY_CURRENT_USER, DevicePath(KHdmi).c_str(), L"Name", REG_BINARY, junk, sizeof junk);
    // A key whose name is no device id, holding text where a number is expected; it must produce
    // no row and still be there at the end.
    RegSetKeyValueW(HKEY_CURRENT_USER, DevicePath(L"{no such device}").c_str(), L"Hidden", REG_SZ, L"x",
                    sizeof L"x");
    TMainForm& form = Create();

    EXPECT_EQ(MenuDevices(), (Strings{L"Speakers", L"USB Headset", L"HDMI Output"}));
    EXPECT_EQ(form.RzTrayIcon.Hint(), L"Current Audio: Speakers");
    TDevicesForm& devices = OpenDevices();
    EXPECT_EQ(devices.Playback().Rows.size(), 3u);
    EXPECT_EQ(RowOf(devices.Playback(), L"Speakers").Name->Text(), L"");
    EXPECT_EQ(Messages.Count(), 0);
    // The name too long to be one is still there, whole.
    wchar_t probe[4];
    // The buffer holds 4 units. ERROR_MORE_DATA means that the value is still a string and longer
    // than that, so it was neither deleted nor cut to nothing.
    DWORD size = sizeof probe;
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, DevicePath(KSpeakers).c_str(), L"Name", RRF_RT_REG_SZ, nullptr,
                           probe, &size),
              ERROR_MORE_DATA);
    EXPECT_TRUE(DeviceKeyExists(L"{no such device}"));
}

// A device back under a new id, as Windows hands one out for another USB port: the settings move.
TEST_F(DevicesTest, ADeviceBackUnderANewIdKeepsItsSettingsAndTheyMoveInTheStore) {
    // This id is not among the fake's endpoints, while the one active device called USB Headset
    // has another id, which is what allows the move.
    const std::wstring oldPort = L"{0.0.0.00000000}.{headset-old-port}";
    StoreHidden(oldPort, L"USB Headset");
    StoreText(oldPort, L"Name", L"Mine");
    TMainForm& form = Create();
    (void)form;

    EXPECT_EQ(MenuDevices(), (Strings{L"Speakers", L"HDMI Output"}));
    // The move has to reach the registry too. If the old key stayed, two stored settings would
    // carry the same system name, and the next change of port could not be matched.
    EXPECT_FALSE(DeviceKeyExists(oldPort));
    EXPECT_EQ(StoredHidden(KHeadset), 1);
    EXPECT_EQ(StoredText(KHeadset, L"Name"), L"Mine");
}

} // namespace

namespace {

// Unplugged while the window is shown: its row turns "(not connected)" at once, keeping its name.
TEST_F(DevicesTest, ADeviceUnpluggedWhileTheWindowIsShownTurnsNotConnected) {
    StoreName(KHeadset, L"Mine", L"USB Headset");
    TMainForm& form = Create();
    // Switched on before the unplugging, since the Devices window learns of it through these
    // notifications.
    ClickBox(form.gboxSettings(), form.RzCheckBox1()); // the notifications tell of devices
    TDevicesForm& devices = OpenDevices();
    // The focus is put on another row than the one that changes, in order to see whether relisting
    // disturbs a user who is typing there.
    SetFocus(RowOf(devices.Playback(), L"HDMI Output").Name->Handle());
    ASSERT_FALSE(RowOf(devices.Playback(), L"USB Headset").Away);

    // The endpoint at index 1, the headset, leaves the fake before the callback, so an enumeration
    // made in answer no longer finds it.
    Audio.Endpoints.erase(Audio.Endpoints.begin() + 1);
    Audio.Clients[0]->OnDeviceRemoved(KHeadset);
    RunMessagesFor(400);

    const TDevicesForm::TRow& headset = RowOf(devices.Playback(), L"USB Headset");
    ASSERT_TRUE(headset.Away);
    EXPECT_EQ(headset.Name->Text(), L"Mine");
    // It was the second of three rows; as a device that is away it now stands after the connected
    // ones.
    EXPECT_EQ(&headset, devices.Playback().Rows.back().get());
    EXPECT_EQ(GetFocus(), RowOf(devices.Playback(), L"HDMI Output").Name->Handle()) << "the focus stays";
}

} // namespace
