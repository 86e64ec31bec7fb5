// "Also set the communications device", "Next device hotkey" and the system's own events (waking
// from sleep, unlocking the session) over the fake audio system. The hotkey is pressed for real:
// another program of the prefix sends the chord through the system's input queue, and Wine's
// server turns it into WM_HOTKEY for the window that registered it.
#include "AppFixture.h"
#include "KeySender.h"

#include "app/NextDeviceHotkey.h"
#include "app/Options.h"
#include "app/SwitchRoles.h"
#include "audio/DeviceHolder.h"
#include "support/ChildProcess.h"
#include "support/HostPath.h"
#include "support/RandomInput.h"

#include <gtest/gtest.h>
#include <oleacc.h>
#include <wrl/client.h>
#include <wtsapi32.h>

#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A holder as the enumeration makes one: the id in memory of the system's allocator.
std::shared_ptr<TDeviceHolder> Holder(const std::wstring& AName, const std::wstring& AId) {
    auto* id = static_cast<wchar_t*>(CoTaskMemAlloc((AId.size() + 1) * sizeof(wchar_t)));
    wcscpy_s(id, AId.size() + 1, AId.c_str());
    return std::make_shared<TDeviceHolder>(AName, TCoTaskMemString(id));
}

constexpr TKeyChord KCtrlAltF11{MOD_CONTROL | MOD_ALT, VK_F11};
constexpr TKeyChord KCtrlAltF9{MOD_CONTROL | MOD_ALT, VK_F9};

// ---- the decisions, without a window ---------------------------------------------------------

TEST(KeyChordTest, ReadsAsTheSystemsHotkeyFieldWritesItAndIsStoredInOneNumber) {
    const struct {
        TKeyChord Chord;
        const wchar_t* Text;
        bool Usable;
    } rows[] = {
        {KCtrlAltF11, L"Ctrl + Alt + F11", true},
        {{MOD_CONTROL | MOD_SHIFT, 'M'}, L"Ctrl + Shift + M", true},
        {{MOD_WIN | MOD_ALT, 'K'}, L"Win + Alt + K", true},
        {{MOD_WIN | MOD_CONTROL, VK_NEXT}, L"Win + Ctrl + Page Down", true},
        {{MOD_CONTROL | MOD_ALT | MOD_SHIFT, VK_F9}, L"Ctrl + Shift + Alt + F9", true},
        {{MOD_WIN, VK_NEXT}, L"Win + Page Down", false}, // one modifier: the system's or an editor's
        {{MOD_ALT, VK_NUMPAD3}, L"Alt + Num 3", false},
        {{MOD_CONTROL, 'C'}, L"Ctrl + C", false},
        {{MOD_ALT, VK_F4}, L"Alt + F4", false},
        {{MOD_SHIFT, 'A'}, L"Shift + A", false},
        {{0, VK_F11}, L"F11", false},                                  // no modifier at all
        {{MOD_CONTROL | MOD_ALT, VK_F12}, L"Ctrl + Alt + F12", false}, // the debugger's
        {{MOD_CONTROL | MOD_SHIFT, VK_ESCAPE}, L"Ctrl + Shift + Esc", false},
        {{MOD_CONTROL | MOD_ALT, VK_DELETE}, L"Ctrl + Alt + Delete", false},
        {{MOD_CONTROL | MOD_ALT | MOD_SHIFT, VK_DELETE}, L"Ctrl + Shift + Alt + Delete", false},
        {{MOD_CONTROL | MOD_SHIFT, VK_TAB}, L"Ctrl + Shift + Tab", false}, // every browser's previous tab
        {{MOD_WIN | MOD_CONTROL, VK_TAB}, L"Win + Ctrl + Tab", false},
        {{MOD_CONTROL | MOD_SHIFT, VK_MENU}, L"Ctrl + Shift + Alt", false}, // a modifier is no key
        {{MOD_CONTROL | MOD_ALT, 0}, L"Ctrl + Alt + ", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.Chord.Text(), row.Text);
        EXPECT_EQ(row.Chord.Usable(), row.Usable) << testing::PrintToString(row.Text);
        EXPECT_EQ(TKeyChord::Unpacked(row.Chord.Packed()), row.Chord);
    }
    EXPECT_EQ(KCtrlAltF11.Packed(), 0x0003007Au) << "MOD_ flags high, the virtual key low";
}

TEST(NextDeviceTest, TheNextIsTheOneAfterTheDefaultAndTheFirstAfterTheLast) {
    TStringList devices;
    for (const wchar_t* name : {L"Speakers", L"USB Headset", L"HDMI Output"})
        devices.Add(name, Holder(name, std::wstring(L"{") + name + L"}"));
    const struct {
        const wchar_t* Default;
        int Next;
    } rows[] = {{L"{Speakers}", 1}, {L"{usb headset}", 2}, {L"{HDMI Output}", 0}, {L"{gone}", 0}, {L"", 0}};
    for (const auto& row : rows)
        EXPECT_EQ(TNextDeviceHotkey::NextIndex(devices, row.Default), row.Next)
            << testing::PrintToString(row.Default);

    TStringList one;
    one.Add(L"Speakers", Holder(L"Speakers", L"{Speakers}"));
    EXPECT_EQ(TNextDeviceHotkey::NextIndex(one, L"{Speakers}"), -1);
    EXPECT_EQ(TNextDeviceHotkey::NextIndex(TStringList{}, L""), -1);
}

TEST(HotkeyStartRetriesTest, TriesTwiceMoreThenGivesUp) {
    THotkeyStartRetries retries(30s, 60s);
    EXPECT_EQ(retries.Refused(), 30s);
    EXPECT_EQ(retries.Refused(), 60s);
    EXPECT_EQ(retries.Refused(), 0s);
    EXPECT_EQ(retries.Tries(), 2);
}

TEST(SwitchRolesTest, TheRolesASwitchSetsAreKeptTogether) {
    TSwitchRoles roles;
    EXPECT_EQ(roles.Roles(), (std::vector<ERole>{eConsole, eMultimedia}));
    roles.Communications = true;
    EXPECT_EQ(roles.Roles(), (std::vector<ERole>{eConsole, eMultimedia, eCommunications}));

    const std::wstring kept = L"{kept}", other = L"{other}", none;
    const struct {
        bool Communications;
        const std::wstring &Multimedia, &Console, &CommunicationsId, &Away;
        const char* Case;
    } rows[] = {
        {true, other, kept, kept, other, "multimedia taken"},
        {true, kept, other, kept, other, "console taken"},
        {true, kept, kept, other, other, "communications taken"},
        {false, kept, kept, other, kept, "communications is not the program's business"},
        {true, kept, none, none, kept, "roles not read count as kept"},
    };
    for (const auto& row : rows) {
        TSwitchRoles each{row.Communications};
        EXPECT_EQ(each.AwayFromKept(row.Multimedia, row.Console, row.CommunicationsId, kept), row.Away)
            << row.Case;
    }
}

// ---- what is stored: outside input -----------------------------------------------------------

class StoredOptionsTest : public testing::Test {
protected:
    void Store(const wchar_t* AName, DWORD AType, const void* AData, DWORD ASize) {
        RegSetKeyValueW(HKEY_CURRENT_USER, Key.Path().c_str(), AName, AType, AData, ASize);
    }
    TOptionsTestKey Key;
};

// A key that no system would take, or a value of another type or size, reads as the default key;
// the boxes read as unchecked unless exactly 1 is stored.
TEST_F(StoredOptionsTest, AStoredKeyNoSystemWouldTakeReadsAsTheDefaultKey) {
    const DWORD ctrlAltF9 = KCtrlAltF9.Packed(), none = 0, all = 0xFFFFFFFF,
                modifierAlone = TKeyChord{MOD_CONTROL | MOD_ALT, VK_CONTROL}.Packed(),
                shiftAlone = TKeyChord{MOD_SHIFT, 'A'}.Packed(), ctrlC = TKeyChord{MOD_CONTROL, 'C'}.Packed(),
                ctrlAltF12 = TKeyChord{MOD_CONTROL | MOD_ALT, VK_F12}.Packed(),
                noRepeatFlag = TKeyChord{MOD_CONTROL | MOD_NOREPEAT, VK_F9}.Packed();
    const wchar_t text[] = L"Ctrl + Alt + F9";
    const BYTE odd[3] = {0x78, 0x00, 0x03};
    const struct {
        const char* Case;
        DWORD Type;
        const void* Data;
        DWORD Size;
        TKeyChord Expected;
    } rows[] = {
        {"a usable key", REG_DWORD, &ctrlAltF9, sizeof ctrlAltF9, KCtrlAltF9},
        {"nothing", REG_DWORD, &none, sizeof none, KCtrlAltF11},
        {"every bit", REG_DWORD, &all, sizeof all, KCtrlAltF11},
        {"a modifier as the key", REG_DWORD, &modifierAlone, sizeof modifierAlone, KCtrlAltF11},
        {"Shift alone", REG_DWORD, &shiftAlone, sizeof shiftAlone, KCtrlAltF11},
        {"one modifier, an earlier version's", REG_DWORD, &ctrlC, sizeof ctrlC, KCtrlAltF11},
        {"a key Windows keeps", REG_DWORD, &ctrlAltF12, sizeof ctrlAltF12, KCtrlAltF11},
        {"a flag that is no modifier", REG_DWORD, &noRepeatFlag, sizeof noRepeatFlag, KCtrlAltF11},
        {"text", REG_SZ, text, sizeof text, KCtrlAltF11},
        {"three bytes", REG_BINARY, odd, sizeof odd, KCtrlAltF11},
        {"an empty value", REG_BINARY, odd, 0, KCtrlAltF11},
    };
    for (const auto& row : rows) {
        Store(Options::KNextDeviceHotkeyKey, row.Type, row.Data, row.Size);
        EXPECT_EQ(Options::Load(Key.Absolute()).NextDeviceHotkeyKey, row.Expected) << row.Case;
    }
    const DWORD seven = 7;
    Store(Options::KNextDeviceHotkey, REG_DWORD, &seven, sizeof seven);
    Store(Options::KSetCommunicationsDevice, REG_SZ, L"1", sizeof L"1");
    const TOptions options = Options::Load(Key.Absolute());
    EXPECT_FALSE(options.NextDeviceHotkey);
    EXPECT_FALSE(options.SetCommunicationsDevice);
}

TEST_F(StoredOptionsTest, RandomStoredValuesNeverGiveAKeyNoSystemWouldTake) {
    TRandomInput random("stored hotkey options");
    const DWORD types[] = {REG_DWORD, REG_SZ, REG_BINARY, REG_QWORD, REG_MULTI_SZ, REG_EXPAND_SZ};
    while (random.KeepGoing()) {
        std::string bytes(random.Below(12), '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random.Below(256));
        const DWORD type = types[random.Below(std::size(types))];
        const wchar_t* names[] = {Options::KNextDeviceHotkeyKey, Options::KNextDeviceHotkey,
                                  Options::KNextRecordingHotkeyKey, Options::KNextRecordingHotkey};
        Store(names[random.Below(std::size(names))], type, bytes.data(), static_cast<DWORD>(bytes.size()));
        random.Call(TRandomInput::Show(bytes) + " of type " + std::to_string(type), [&] {
            const TOptions options = Options::Load(Key.Absolute());
            EXPECT_TRUE(options.NextDeviceHotkeyKey.Usable());
            EXPECT_TRUE(options.NextRecordingHotkeyKey.Usable());
        });
    }
}

// ---- another program of the prefix --------------------------------------------------------

// Another application that holds the chord as its own hotkey for AMilliseconds.
class THeldChord {
public:
    THeldChord(const TKeyChord& AChord, DWORD AMilliseconds)
        : FHeld(CreateEventW(nullptr, TRUE, FALSE, KEventName)),
          FHolder(L"\"" + HostPath(KEY_CHORD_PROGRAM) + L"\" hold " + ChordArguments(AChord) + L" " +
                  KEventName + L" " + std::to_wstring(AMilliseconds)) {
        EXPECT_EQ(WaitForSingleObject(FHeld.get(), 10000), WAIT_OBJECT_0)
            << "the other program holds no chord";
    }
    long Ended(DWORD AMilliseconds) const { return FHolder.Ended(AMilliseconds); }

private:
    static constexpr wchar_t KEventName[] = L"TonelatchTestsChordHeld";
    TUniqueHandle FHeld;
    TChildProcess FHolder;
};

// ---- the window -----------------------------------------------------------------------------

class HotkeyAndRolesTest : public MainFormTest {
protected:
    HotkeyAndRolesTest() {
        // A start-up retry comes within the test's patience.
        Settings.HotkeyFirstRetryMs = 300;
        Settings.HotkeySecondRetryMs = 300;
        // The system's hotkey calls, counted; a fault, when a test sets one, answers instead.
        SystemCalls.Hotkeys.Register = [this](HWND AWindow, int AId, UINT AModifiers, UINT AKey) {
            ++Registrations;
            const DWORD fault = HotkeyFault ? HotkeyFault(TKeyChord{AModifiers & ~MOD_NOREPEAT, AKey}) : 0;
            if (fault) {
                SetLastError(fault);
                return FALSE;
            }
            return RegisterHotKey(AWindow, AId, AModifiers, AKey);
        };
        SystemCalls.Hotkeys.Unregister = [this](HWND AWindow, int AId) {
            ++Unregistrations;
            return UnregisterHotKey(AWindow, AId);
        };
    }
    int Registrations = 0, Unregistrations = 0;
    // The error the system's call gives for a chord; 0 lets the system answer.
    std::function<DWORD(const TKeyChord&)> HotkeyFault;
    std::wstring DefaultName() const {
        return Audio.Endpoints[static_cast<size_t>(Audio.DefaultFor(eMultimedia))].Name;
    }
    enum class THotkey { Registered, NotRegistered };
    // A press, and the window's answer to the WM_HOTKEY it brings: that WM_HOTKEY waited for
    // when the chord is registered (and none may come when it is not), then the switches counted.
    // AId: the registration the press is for, the next device hotkey's unless given.
    void Press(const TKeyChord& AChord, int AExpectedSwitches, THotkey AHotkey = THotkey::Registered,
               int AId = TNextDeviceHotkey::KNextDeviceId) {
        const TMessageWatch watch;
        PressChord(AChord);
        const auto arrived = [&] { return watch.Saw(WM_HOTKEY, static_cast<WPARAM>(AId)); };
        if (AHotkey == THotkey::Registered) {
            EXPECT_TRUE(RunMessagesUntil(arrived, 3000)) << "the press brought no WM_HOTKEY";
        }
        EXPECT_TRUE(RunMessagesUntil([&] { return Policy.Switches >= AExpectedSwitches; }, 3000))
            << "switches " << Policy.Switches << " of " << AExpectedSwitches;
        RunMessagesFor(AHotkey == THotkey::Registered ? 100 : 400); // and no more than that
        EXPECT_EQ(Policy.Switches, AExpectedSwitches);
        if (AHotkey == THotkey::NotRegistered) {
            EXPECT_FALSE(arrived()) << "a WM_HOTKEY for a chord that is not registered";
        }
    }
    // A chord typed into the hotkey field by another program, as a keyboard types it.
    void EnterChord(const TKeyChord& AChord) { TypeIntoHotkeyField(Form(), AChord); }
    void Store(const wchar_t* AName, DWORD AValue) {
        RegSetKeyValueW(HKEY_CURRENT_USER, OptionsKey.Path().c_str(), AName, REG_DWORD, &AValue,
                        sizeof AValue);
    }
    // Another program makes AIndex the default of one role, and the system tells the clients.
    void RoleBecomes(ERole ARole, int AIndex) {
        Audio.SetDefault(ARole, AIndex);
        const std::wstring id = Audio.Endpoints[static_cast<size_t>(AIndex)].Id;
        for (const auto& client : std::vector(Audio.Clients))
            client->OnDefaultDeviceChanged(eRender, ARole, id.c_str());
        RunMessagesFor(400);
    }
    int Balloons() { return Form().RzTrayIcon.BalloonCount(); }
};

TEST_F(HotkeyAndRolesTest, TheNewRowsSitUnderTheOptionsAndEverythingBelowMovesDownAsMuch) {
    TMainForm& form = Create();
    const auto top = [](const TControl& AControl) { return AControl.Bounds96().top; };
    EXPECT_EQ(top(form.RzCheckBox2()) - top(form.RzCheckBox1()), 21);
    EXPECT_EQ(top(form.cbSetCommunicationsDevice()) - top(form.RzCheckBox2()), 21);
    EXPECT_EQ(top(form.cbNextDeviceHotkey()) - top(form.cbSetCommunicationsDevice()), 21);
    EXPECT_EQ(top(form.cbNextRecordingHotkey()) - top(form.cbNextDeviceHotkey()), 21);
    // As drawn: the box is as wide as its caption needs at the font of the moment.
    const std::pair<const TControl*, const TControl*> rows[] = {
        {&form.cbNextDeviceHotkey(), &form.hkNextDevice()},
        {&form.cbNextRecordingHotkey(), &form.hkNextRecording()}};
    for (const auto& [boxControl, fieldControl] : rows) {
        RECT box{}, field{};
        GetWindowRect(boxControl->Handle(), &box);
        GetWindowRect(fieldControl->Handle(), &field);
        EXPECT_GE(field.left, box.right) << "the field beside its box, covering none of its caption";
        EXPECT_LT(field.top, box.bottom);
        EXPECT_GT(field.bottom, box.top) << "on the same row";
    }
    EXPECT_EQ(form.hkNextDevice().Bounds96().left, form.hkNextRecording().Bounds96().left) << "one column";
    EXPECT_EQ(form.cbNextRecordingHotkey().Text(), L"Next recording device hotkey");
    EXPECT_EQ(form.hkNextRecording().Chord(), (TKeyChord{MOD_CONTROL | MOD_ALT, VK_F7}));
    EXPECT_FALSE(form.cbNextRecordingHotkey().Checked());
    EXPECT_EQ(form.cbNextRecordingHotkey().Hint(),
              L"When checked, pressing the hotkey anywhere in Windows makes "
              L"the next recording device the default.");
    EXPECT_EQ(form.cbSetCommunicationsDevice().Text(), L"Also set the communications device");
    EXPECT_EQ(form.cbNextDeviceHotkey().Text(), L"Next device hotkey");
    EXPECT_EQ(form.hkNextDevice().Chord(), KCtrlAltF11);
    EXPECT_FALSE(form.cbSetCommunicationsDevice().Checked());
    EXPECT_FALSE(form.cbNextDeviceHotkey().Checked());
    EXPECT_EQ(form.cbSetCommunicationsDevice().Hint(),
              L"When checked, a device chosen in Tonelatch also becomes the default communications device, "
              L"which call and chat programs use.");
    EXPECT_EQ(
        form.cbNextDeviceHotkey().Hint(),
        L"When checked, pressing the hotkey anywhere in Windows makes the next playback device the default.");
    // 63 design pixels more for the three rows: the picture, the button and the link moved by as much.
    EXPECT_EQ(form.btnAbout().Bounds96().top, 224);
    EXPECT_EQ(form.RzURLLabel1().Bounds96().top, 442);
    EXPECT_EQ(form.gboxSettings().Bounds96().bottom - form.gboxSettings().Bounds96().top, 273);
    EXPECT_EQ(form.ClientSize96().cy, 464);
    EXPECT_EQ(form.ClientSize96().cx, 301) << "the width stays";
    EXPECT_EQ(OptionsKey.Flag(L"NextDeviceHotkey"), -1) << "nothing written before a change";
}

TEST_F(HotkeyAndRolesTest, TheFieldAnswersAScreenReaderAsTheSystemsHotkeyField) {
    TMainForm& form = Create();
    form.RzTrayIconLButtonDown();
    Microsoft::WRL::ComPtr<IAccessible> field;
    ASSERT_EQ(AccessibleObjectFromWindow(form.hkNextDevice().Handle(), static_cast<DWORD>(OBJID_CLIENT),
                                         __uuidof(IAccessible),
                                         reinterpret_cast<void**>(field.GetAddressOf())),
              S_OK);
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role{};
    ASSERT_EQ(field->get_accRole(self, &role), S_OK);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_HOTKEYFIELD);
    BSTR name = nullptr, value = nullptr;
    ASSERT_EQ(field->get_accName(self, &name), S_OK);
    EXPECT_STREQ(name, L"Next device hotkey");
    ASSERT_EQ(field->get_accValue(self, &value), S_OK);
    EXPECT_STREQ(value, L"Ctrl + Alt + F11");
    SysFreeString(name);
    SysFreeString(value);

    EnterChord(KCtrlAltF9);
    ASSERT_EQ(field->get_accValue(self, &value), S_OK);
    EXPECT_STREQ(value, L"Ctrl + Alt + F9") << "the value follows the key typed";
    SysFreeString(value);
    SetFocus(form.hkNextDevice().Handle());
    VARIANT state{};
    ASSERT_EQ(field->get_accState(self, &state), S_OK);
    EXPECT_TRUE(state.lVal & STATE_SYSTEM_FOCUSED);
}

TEST_F(HotkeyAndRolesTest, EveryRoleIsSetWithTheCommunicationsBoxAndTwoWithout) {
    TMainForm& form = Create();
    SwitchesTakeEffect();
    ChooseInMenu(form, L"USB Headset");
    EXPECT_EQ(Policy.Roles, (std::vector<int>{eConsole, eMultimedia}));
    EXPECT_EQ(Audio.DefaultFor(eCommunications), 0) << "communications stays where the user set it";

    ClickBox(form.gboxSettings(), form.cbSetCommunicationsDevice());
    EXPECT_EQ(OptionsKey.Flag(L"SetCommunicationsDevice"), 1);
    Policy.Roles.clear();
    ChooseInMenu(form, L"HDMI Output");
    EXPECT_EQ(Policy.Roles, (std::vector<int>{eConsole, eMultimedia, eCommunications}));
    EXPECT_EQ(Audio.DefaultFor(eCommunications), 2);
}

// Console and multimedia set, communications refused: the device is the default and the one kept,
// and one balloon says which role failed; the next burst leaves the user's switch alone.
TEST_F(HotkeyAndRolesTest, ASwitchWhoseCommunicationsRoleIsRefusedStillKeepsTheDevice) {
    TMainForm& form = Create();
    SwitchesTakeEffect();
    ClickBox(form.gboxSettings(), form.RzCheckBox2()); // keeps Speakers
    ClickBox(form.gboxSettings(), form.cbSetCommunicationsDevice());
    RunMessagesFor(400);
    Policy.Roles.clear();
    const int balloons = Balloons();
    Policy.CommunicationsResult = E_FAIL;
    ChooseInMenu(form, L"HDMI Output");
    EXPECT_EQ(Policy.Roles, (std::vector<int>{eConsole, eMultimedia, eCommunications}));
    EXPECT_EQ(Messages.Count(), 0) << "no failure box: the device is the default";
    EXPECT_EQ(Balloons(), balloons + 1);
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text,
              L"New default audio playback: HDMI Output, but the communications device could not be set.");
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Icon, TBalloonIcon::biWarning);
    EXPECT_EQ(form.Keeper().KeptName(), L"HDMI Output");
    EXPECT_EQ(OptionsKey.Text(L"KeptDeviceName"), L"HDMI Output");
    EXPECT_EQ(form.RzTrayIcon.Hint(), L"Current Audio: HDMI Output");

    // The burst of the switch's own notifications, then another one: nothing undoes the switch.
    RunMessagesFor(400);
    RoleBecomes(eMultimedia, 2);
    EXPECT_EQ(DefaultName(), L"HDMI Output");
    EXPECT_EQ(Audio.DefaultFor(eConsole), 2);
    EXPECT_EQ(form.Keeper().KeptName(), L"HDMI Output");
    EXPECT_EQ(Balloons(), balloons + 1) << form.RzTrayIcon.LastBalloon().Text;
    EXPECT_EQ(Messages.Count(), 0);

    // Another program takes the default: switched back, which the same refusal does not spoil.
    RoleBecomes(eMultimedia, 0);
    EXPECT_EQ(Audio.DefaultFor(eMultimedia), 2);
    EXPECT_EQ(Balloons(), balloons + 2);
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text,
              L"Switched back to HDMI Output: Speakers had been made the default.");
    RunMessagesFor(400);
    EXPECT_EQ(Balloons(), balloons + 2) << form.RzTrayIcon.LastBalloon().Text;

    // The recording switch is reported by the same function, in its own words.
    ChooseRecordingInMenu(form, L"Headset Microphone");
    EXPECT_EQ(
        form.RzTrayIcon.LastBalloon().Text,
        L"New default audio recording: Headset Microphone, but the communications device could not be set.");
    EXPECT_EQ(Messages.Count(), 0);
}

// Checked while a device is kept: the kept device takes the communications role at once, in one
// call and with no balloon of the keeper's, and the next unrelated event switches nothing back.
TEST_F(HotkeyAndRolesTest,
       CheckingTheCommunicationsBoxWhileKeepingMakesTheKeptDeviceTheCommunicationsDefault) {
    Audio.SetDefault(eCommunications, 1); // the user's headset for calls
    TMainForm& form = Create();
    SwitchesTakeEffect();
    ClickBox(form.gboxSettings(), form.RzCheckBox2()); // keeps Speakers
    const int balloons = Balloons();
    ClickBox(form.gboxSettings(), form.cbSetCommunicationsDevice());
    EXPECT_EQ(Policy.Roles, (std::vector<int>{eCommunications}));
    EXPECT_EQ(Audio.DefaultFor(eCommunications), 0);
    RunMessagesFor(400);
    RoleBecomes(eConsole, 0); // an unrelated event: nothing moved away
    EXPECT_EQ(Policy.Calls, 1);
    EXPECT_EQ(Balloons(), balloons) << "no balloon blames the user's own device";

    // Unchecked and checked again without keeping: nothing is switched.
    ClickBox(form.gboxSettings(), form.RzCheckBox2());
    ClickBox(form.gboxSettings(), form.cbSetCommunicationsDevice());
    ClickBox(form.gboxSettings(), form.cbSetCommunicationsDevice());
    EXPECT_EQ(Policy.Calls, 1);
}

TEST_F(HotkeyAndRolesTest, ACommunicationsChangeIsSwitchedBackOnlyWhenThatRoleIsSet) {
    TMainForm& form = Create();
    SwitchesTakeEffect();
    ClickBox(form.gboxSettings(), form.RzCheckBox2()); // keeps Speakers
    RoleBecomes(eCommunications, 1);
    EXPECT_EQ(Policy.Switches, 0) << "communications is the user's own while the box is unchecked";

    ClickBox(form.gboxSettings(), form.cbSetCommunicationsDevice());
    RunMessagesFor(400);
    Policy.Roles.clear();
    const int balloons = Balloons();
    RoleBecomes(eCommunications, 2);
    EXPECT_EQ(Policy.Switches, 1);
    EXPECT_EQ(Policy.Roles, (std::vector<int>{eConsole, eMultimedia, eCommunications}));
    EXPECT_EQ(Audio.DefaultFor(eCommunications), 0);
    EXPECT_EQ(Balloons(), balloons + 1);
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text,
              L"Switched back to Speakers: HDMI Output had been made the default.")
        << "named after the role that was taken";
    RunMessagesFor(400);
    EXPECT_EQ(Policy.Switches, 1) << "the switch-back's own notifications are no news";
}

TEST_F(HotkeyAndRolesTest, APressMovesToTheNextDeviceAndComesBackToTheFirst) {
    TMainForm& form = Create();
    SwitchesTakeEffect();
    Press(KCtrlAltF11, 0, THotkey::NotRegistered);
    EXPECT_FALSE(form.NextDeviceHotkey().Registered()) << "nothing registered while the box is unchecked";

    ClickBox(form.gboxSettings(), form.cbNextDeviceHotkey());
    EXPECT_TRUE(form.NextDeviceHotkey().Registered());
    EXPECT_EQ(OptionsKey.Flag(L"NextDeviceHotkey"), 1);
    std::vector<std::wstring> defaults;
    for (int press = 1; press <= 4; ++press) {
        Press(KCtrlAltF11, press);
        defaults.push_back(DefaultName());
    }
    EXPECT_EQ(defaults,
              (std::vector<std::wstring>{L"USB Headset", L"HDMI Output", L"Speakers", L"USB Headset"}));
    EXPECT_EQ(Policy.Roles.size(), 8u) << "console and multimedia each time";
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text, L"New default audio playback: USB Headset");
    EXPECT_EQ(form.RzTrayIcon.Hint(), L"Current Audio: USB Headset");
    EXPECT_EQ(Messages.Count(), 0);

    // Under "Disallow changes by others" the device a key chose is the one kept.
    ClickBox(form.gboxSettings(), form.RzCheckBox2());
    Press(KCtrlAltF11, 5);
    EXPECT_EQ(form.Keeper().KeptName(), L"HDMI Output");
    EXPECT_EQ(OptionsKey.Text(L"KeptDeviceName"), L"HDMI Output");

    ClickBox(form.gboxSettings(), form.cbNextDeviceHotkey());
    EXPECT_FALSE(form.NextDeviceHotkey().Registered());
    Press(KCtrlAltF11, 5, THotkey::NotRegistered);
}

TEST_F(HotkeyAndRolesTest, WithOneDeviceOrNoneAPressDoesNothing) {
    Audio.Endpoints.resize(1);
    TMainForm& form = Create();
    ClickBox(form.gboxSettings(), form.cbNextDeviceHotkey());
    Press(KCtrlAltF11, 0);
    Audio.Endpoints.clear();
    Audio.DefaultIndex = -1;
    Press(KCtrlAltF11, 0);
    EXPECT_EQ(Messages.Count(), 0) << "no box";
}

TEST_F(HotkeyAndRolesTest, APressWhileTheMenuIsOpenIsIgnored) {
    TMainForm& form = Create();
    SwitchesTakeEffect();
    ClickBox(form.gboxSettings(), form.cbNextDeviceHotkey());
    // The press reaches the window inside the menu's loop; then Escape closes the menu.
    PostMessageW(form.Handle(), WM_HOTKEY, form.NextDeviceHotkey().Id(),
                 MAKELPARAM(MOD_CONTROL | MOD_ALT, VK_F11));
    PostKeys({VK_ESCAPE, VK_ESCAPE});
    SendMessageW(form.RzTrayIcon.Handle(), TTrayIcon::KCallbackMessage, 1, MAKELPARAM(WM_RBUTTONDOWN, 1));
    SendMessageW(form.RzTrayIcon.Handle(), TTrayIcon::KCallbackMessage, 1, MAKELPARAM(WM_RBUTTONUP, 1));
    RunMessagesFor(200);
    EXPECT_EQ(Policy.Switches, 0);
    EXPECT_EQ(DefaultName(), L"Speakers");
    Press(KCtrlAltF11, 1); // and once the menu has closed, a press works again
}

TEST_F(HotkeyAndRolesTest, TheBoxAndTheKeyHoldOverARestart) {
    TMainForm& first = Create();
    ClickBox(first.gboxSettings(), first.cbNextDeviceHotkey());
    EnterChord(KCtrlAltF9);
    EXPECT_EQ(OptionsKey.Flag(L"NextDeviceHotkeyKey"), static_cast<int>(KCtrlAltF9.Packed()));
    FForm.reset(); // the program ends: its hotkey goes with its window

    TMainForm& second = Create();
    SwitchesTakeEffect();
    EXPECT_TRUE(second.cbNextDeviceHotkey().Checked());
    EXPECT_EQ(second.hkNextDevice().Chord(), KCtrlAltF9);
    EXPECT_TRUE(second.NextDeviceHotkey().Registered());
    Press(KCtrlAltF9, 1);
    EXPECT_EQ(DefaultName(), L"USB Headset");
}

TEST_F(HotkeyAndRolesTest, AKeyAnotherProgramHoldsGivesOneBalloonAndLeavesTheBoxUnchecked) {
    TMainForm& form = Create();
    const THeldChord held(KCtrlAltF11, 20000);
    const int balloons = Balloons();
    ClickBox(form.gboxSettings(), form.cbNextDeviceHotkey());
    EXPECT_FALSE(form.cbNextDeviceHotkey().Checked());
    EXPECT_FALSE(form.NextDeviceHotkey().Registered());
    EXPECT_EQ(OptionsKey.Flag(L"NextDeviceHotkey"), 0);
    EXPECT_EQ(Balloons(), balloons + 1);
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text,
              L"Ctrl + Alt + F11 is already used by another program. Choose another key.");
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Icon, TBalloonIcon::biError);
    EXPECT_EQ(Messages.Count(), 0);
}

TEST_F(HotkeyAndRolesTest, ANewKeyReplacesTheOldOneUnlessAnotherProgramHoldsIt) {
    HotkeyFault = [](const TKeyChord& AChord) {
        return AChord.Key == VK_F8 ? DWORD{ERROR_HOTKEY_ALREADY_REGISTERED} : DWORD{0};
    };
    TMainForm& form = Create();
    SwitchesTakeEffect();
    ClickBox(form.gboxSettings(), form.cbNextDeviceHotkey());
    EnterChord(KCtrlAltF9);
    EXPECT_EQ(form.hkNextDevice().Chord(), KCtrlAltF9);
    EXPECT_EQ(form.NextDeviceHotkey().Chord(), KCtrlAltF9);
    Press(KCtrlAltF11, 0, THotkey::NotRegistered);
    Press(KCtrlAltF9, 1);

    // A key taken elsewhere: the field shows the old one again, and the old one still works. (A
    // chord another program holds never reaches the field, there as on Windows: the system takes
    // it for that program. Its refusal comes from the system's call, as it would when the other
    // program takes the key while the user types it.)
    const TKeyChord ctrlAltF8{MOD_CONTROL | MOD_ALT, VK_F8};
    const int balloons = Balloons();
    EnterChord(ctrlAltF8);
    EXPECT_EQ(form.hkNextDevice().Chord(), KCtrlAltF9);
    EXPECT_EQ(Balloons(), balloons + 1);
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text,
              L"Ctrl + Alt + F8 is already used by another program. Choose another key.");
    EXPECT_TRUE(form.cbNextDeviceHotkey().Checked());
    EXPECT_EQ(OptionsKey.Flag(L"NextDeviceHotkeyKey"), static_cast<int>(KCtrlAltF9.Packed()));
    Press(KCtrlAltF9, 2);
}

TEST_F(HotkeyAndRolesTest, AStoredKeyHeldForAMomentAtStartIsTakenOnARetry) {
    Store(L"NextDeviceHotkey", 1);
    const THeldChord held(KCtrlAltF11, 400); // gone before the second retry
    TMainForm& form = Create();
    EXPECT_FALSE(form.NextDeviceHotkey().Registered());
    const int balloons = Balloons();
    EXPECT_TRUE(RunMessagesUntil([&] { return form.NextDeviceHotkey().Registered(); }, 3000));
    EXPECT_TRUE(form.cbNextDeviceHotkey().Checked());
    EXPECT_EQ(Balloons(), balloons) << "no balloon for a key that came free";
}

TEST_F(HotkeyAndRolesTest, AStoredKeyHeldThroughBothRetriesIsGivenUpWithOneBalloon) {
    Store(L"NextDeviceHotkey", 1);
    const THeldChord held(KCtrlAltF11, 20000);
    TMainForm& form = Create();
    const int balloons = Balloons();
    RunMessagesFor(450);
    EXPECT_TRUE(form.cbNextDeviceHotkey().Checked()) << "one retry still to come";
    EXPECT_TRUE(RunMessagesUntil([&] { return !form.cbNextDeviceHotkey().Checked(); }, 3000));
    EXPECT_EQ(Balloons(), balloons + 1);
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text,
              L"Ctrl + Alt + F11 is already used by another program. Choose another key.");
    EXPECT_EQ(OptionsKey.Flag(L"NextDeviceHotkey"), 0);
}

// ---- the system's own events ----------------------------------------------------------------

TEST_F(HotkeyAndRolesTest, WakingFromSleepLooksOnceAndAnnouncesADefaultMovedMeanwhile) {
    TMainForm& form = Create();
    const int balloons = Balloons(), enumerators = Audio.EnumeratorsCreated;
    Audio.DefaultIndex = 2; // moved while the machine slept; no client heard it
    // Sent, as the system sends them: the answer is TRUE, the request granted.
    EXPECT_EQ(SendMessageW(form.Handle(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0), TRUE);
    EXPECT_EQ(SendMessageW(form.Handle(), WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0), TRUE);
    RunMessagesFor(400);
    EXPECT_EQ(Audio.EnumeratorsCreated, enumerators + 1) << "one fresh look for both messages";
    EXPECT_EQ(Balloons(), balloons + 1);
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text, L"New default audio playback: HDMI Output");
    EXPECT_EQ(form.RzTrayIcon.Hint(), L"Current Audio: HDMI Output");

    SendMessageW(form.Handle(), WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    RunMessagesFor(300);
    EXPECT_EQ(Audio.EnumeratorsCreated, enumerators + 1) << "going to sleep is no news";
}

TEST_F(HotkeyAndRolesTest, UnlockingPutsTheKeptDeviceBackAndRegistersADroppedHotkeyAgain) {
    TMainForm& form = Create();
    SwitchesTakeEffect();
    ClickBox(form.gboxSettings(), form.RzCheckBox2()); // keeps Speakers
    ClickBox(form.gboxSettings(), form.cbNextDeviceHotkey());
    ASSERT_TRUE(form.NextDeviceHotkey().Registered());
    const int balloons = Balloons();
    Audio.SetDefault(eConsole, 1);
    Audio.SetDefault(eMultimedia, 1);
    // The system dropped the key while the session was locked.
    UnregisterHotKey(form.Handle(), form.NextDeviceHotkey().Id());

    EXPECT_EQ(SendMessageW(form.Handle(), WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 0), 0);
    RunMessagesFor(400);
    EXPECT_EQ(Policy.Switches, 1);
    EXPECT_EQ(DefaultName(), L"Speakers");
    EXPECT_EQ(Balloons(), balloons + 1);
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text,
              L"Switched back to Speakers: USB Headset had been made the default.");
    Press(KCtrlAltF11, 2);
    EXPECT_EQ(DefaultName(), L"USB Headset");
}

} // namespace

namespace {

// Windows keeps a registration across sleep and a locked session: a key in place is never given
// up on the way back.
TEST_F(HotkeyAndRolesTest, AWorkingKeyIsNeverUnregisteredOnWakingOrUnlocking) {
    TMainForm& form = Create();
    SwitchesTakeEffect();
    ClickBox(form.gboxSettings(), form.cbNextDeviceHotkey());
    ASSERT_TRUE(form.NextDeviceHotkey().Registered());
    const int unregistrations = Unregistrations;
    EXPECT_EQ(SendMessageW(form.Handle(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0), TRUE);
    RunMessagesFor(400);
    EXPECT_EQ(SendMessageW(form.Handle(), WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 0), 0);
    RunMessagesFor(400);
    EXPECT_EQ(Unregistrations, unregistrations);
    Press(KCtrlAltF11, 1);
}

// A failure to register the key again is not the user's doing: the box stays checked and stored,
// the failure is told once in its own words, and the next return tries again.
TEST_F(HotkeyAndRolesTest, AKeyThatCannotBeRegisteredAgainAfterUnlockingKeepsTheBoxAndIsToldOnce) {
    TMainForm& form = Create();
    SwitchesTakeEffect();
    ClickBox(form.gboxSettings(), form.cbNextDeviceHotkey());
    EnterChord(KCtrlAltF9);
    ASSERT_EQ(form.NextDeviceHotkey().Chord(), KCtrlAltF9);
    UnregisterHotKey(form.Handle(), form.NextDeviceHotkey().Id()); // dropped by the system
    HotkeyFault = [](const TKeyChord&) { return DWORD{ERROR_ACCESS_DENIED}; };
    const int balloons = Balloons();
    const auto unlock = [&] {
        SendMessageW(form.Handle(), WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 0);
        RunMessagesFor(400);
    };
    unlock();
    EXPECT_EQ(Balloons(), balloons + 1);
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text, L"Tonelatch could not register Ctrl + Alt + F9 (error 5).");
    EXPECT_TRUE(form.cbNextDeviceHotkey().Checked());
    EXPECT_EQ(OptionsKey.Flag(L"NextDeviceHotkey"), 1);
    unlock();
    EXPECT_EQ(Balloons(), balloons + 1) << "told once";

    HotkeyFault = nullptr;
    unlock();
    EXPECT_EQ(Balloons(), balloons + 1);
    Press(KCtrlAltF9, 1);
}

// Told once until the key works again: once the user has it registered afresh (the box checked
// again), a later failure after a return is news, and told.
TEST_F(HotkeyAndRolesTest, AFailureAfterAReturnIsToldAgainOnceTheUserHasTheKeyWorking) {
    TMainForm& form = Create();
    SwitchesTakeEffect();
    ClickBox(form.gboxSettings(), form.cbNextDeviceHotkey());
    const auto droppedAndUnlocked = [&] {
        UnregisterHotKey(form.Handle(), form.NextDeviceHotkey().Id());
        HotkeyFault = [](const TKeyChord&) { return DWORD{ERROR_ACCESS_DENIED}; };
        SendMessageW(form.Handle(), WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 0);
        RunMessagesFor(400);
        HotkeyFault = nullptr;
    };
    const int balloons = Balloons();
    droppedAndUnlocked();
    EXPECT_EQ(Balloons(), balloons + 1);

    ClickBox(form.gboxSettings(), form.cbNextDeviceHotkey());
    ClickBox(form.gboxSettings(), form.cbNextDeviceHotkey());
    ASSERT_TRUE(form.NextDeviceHotkey().Registered());
    EXPECT_EQ(Balloons(), balloons + 1);
    droppedAndUnlocked();
    EXPECT_EQ(Balloons(), balloons + 2) << "the second failure, weeks later, is not told";
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text, L"Tonelatch could not register Ctrl + Alt + F11 (error 5).");
}

// Started by Windows at logon, before Remote Desktop Services: the registration is tried again.
TEST_F(HotkeyAndRolesTest, SessionNotificationsRefusedAtLogonAreRegisteredOnARetry) {
    Settings.SessionRetryMs = 30;
    int tries = 0;
    bool ready = true;
    SystemCalls.Sessions.Register = [&](HWND AWindow) {
        if (++tries <= 2) {
            SetLastError(static_cast<DWORD>(RPC_S_INVALID_BINDING));
            return FALSE;
        }
        return WTSRegisterSessionNotification(AWindow, NOTIFY_FOR_THIS_SESSION);
    };
    SystemCalls.Sessions.ServiceReady = [&] { return ready; };
    TMainForm& form = Create();
    EXPECT_FALSE(form.SessionNotifications().Registered());
    EXPECT_TRUE(RunMessagesUntil([&] { return form.SessionNotifications().Registered(); }, 3000));
    EXPECT_EQ(tries, 3);
    RunMessagesFor(200);
    EXPECT_EQ(tries, 3) << "no try once registered";

    // A service that never comes: a few tries on the timer alone, then no more.
    FForm.reset();
    tries = -100;
    ready = false;
    TMainForm& again = Create();
    RunMessagesFor(static_cast<DWORD>(TSessionNotifications::KMostTries) * 4 * 30 + 800);
    EXPECT_EQ(tries, -100 + TSessionNotifications::KMostTries);
    EXPECT_FALSE(again.SessionNotifications().Registered());
}

} // namespace

namespace {

// ---- the next recording device hotkey -------------------------------------------------------

constexpr TKeyChord KCtrlAltF7{MOD_CONTROL | MOD_ALT, VK_F7};

std::wstring RecordingDefaultName(const TFakeAudioSystem& AAudio) {
    const int index = AAudio.CaptureDefaults[eMultimedia];
    return index < 0 ? L"" : AAudio.CaptureEndpoints[static_cast<size_t>(index)].Name;
}

// The recording key cycles the shown recording devices in the submenu's order and sets the
// recording roles, with the recording balloon; playback's default stays.
TEST_F(HotkeyAndRolesTest, TheRecordingKeyCyclesTheShownRecordingDevicesAndSetsTheirRoles) {
    Audio.CaptureEndpoints.push_back({L"Line In", L"{0.0.1.00000000}.{line-in}"});
    const DWORD hidden = 1;
    RegSetKeyValueW(HKEY_CURRENT_USER, (OptionsKey.Path() + L"\\Devices\\{0.0.1.00000000}.{line-in}").c_str(),
                    L"Hidden", REG_DWORD, &hidden, sizeof hidden);
    TMainForm& form = Create();
    SwitchesTakeEffect();
    Press(KCtrlAltF7, 0, THotkey::NotRegistered, TDeviceHotkeys::KRecordingId);

    ClickBox(form.gboxSettings(), form.cbNextRecordingHotkey());
    EXPECT_TRUE(form.NextDeviceHotkey(TDeviceHotkeys::hkRecording).Registered());
    EXPECT_FALSE(form.NextDeviceHotkey().Registered()) << "the playback key stays as it was";
    EXPECT_EQ(OptionsKey.Flag(L"NextRecordingHotkey"), 1);
    std::vector<std::wstring> defaults;
    for (int press = 1; press <= 3; ++press) {
        Press(KCtrlAltF7, press, THotkey::Registered, TDeviceHotkeys::KRecordingId);
        defaults.push_back(RecordingDefaultName(Audio));
    }
    EXPECT_EQ(defaults,
              (std::vector<std::wstring>{L"Headset Microphone", L"Microphone", L"Headset Microphone"}))
        << "Line In is hidden";
    EXPECT_EQ(Policy.LastDeviceId, L"{0.0.1.00000000}.{headset-microphone}");
    EXPECT_EQ(Policy.Roles.size(), 6u) << "console and multimedia each time";
    EXPECT_EQ(Audio.CaptureDefaults[eCommunications], 0) << "communications only with its box";
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text, L"New default audio recording: Headset Microphone");
    EXPECT_EQ(Audio.DefaultFor(eMultimedia), 0) << "playback's default stays";
    EXPECT_EQ(form.RzTrayIcon.Hint(), L"Current Audio: Speakers");

    // Held over a restart, as the playback key is.
    FForm.reset();
    Create();
    EXPECT_TRUE(Form().cbNextRecordingHotkey().Checked());
    EXPECT_TRUE(Form().NextDeviceHotkey(TDeviceHotkeys::hkRecording).Registered());
    EXPECT_EQ(Messages.Count(), 0);
}

TEST_F(HotkeyAndRolesTest, WithFewerThanTwoShownRecordingDevicesTheRecordingKeyDoesNothing) {
    const DWORD hidden = 1;
    RegSetKeyValueW(HKEY_CURRENT_USER,
                    (OptionsKey.Path() + L"\\Devices\\{0.0.1.00000000}.{microphone}").c_str(), L"Hidden",
                    REG_DWORD, &hidden, sizeof hidden);
    TMainForm& form = Create();
    SwitchesTakeEffect();
    ClickBox(form.gboxSettings(), form.cbNextRecordingHotkey());
    Press(KCtrlAltF7, 0, THotkey::Registered, TDeviceHotkeys::KRecordingId);
    EXPECT_EQ(RecordingDefaultName(Audio), L"Microphone") << "the hidden default stays";
}

TEST_F(HotkeyAndRolesTest, ARecordingKeyAnotherProgramHoldsGivesTheBalloonAndLeavesItsBoxUnchecked) {
    TMainForm& form = Create();
    const THeldChord held(KCtrlAltF7, 20000);
    const int balloons = Balloons();
    ClickBox(form.gboxSettings(), form.cbNextRecordingHotkey());
    EXPECT_FALSE(form.cbNextRecordingHotkey().Checked());
    EXPECT_FALSE(form.NextDeviceHotkey(TDeviceHotkeys::hkRecording).Registered());
    EXPECT_EQ(OptionsKey.Flag(L"NextRecordingHotkey"), 0);
    EXPECT_EQ(Balloons(), balloons + 1);
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text,
              L"Ctrl + Alt + F7 is already used by another program. Choose another key.");
    EXPECT_EQ(Messages.Count(), 0);
}

// One chord for both keys is refused by the field that would take it, with the balloon's words.
// (While the other key is registered its chord never reaches the field: the system takes it as
// that hotkey, there as on Windows.)
TEST_F(HotkeyAndRolesTest, TheSameChordInBothFieldsIsRefusedByTheSecond) {
    TMainForm& form = Create();
    SwitchesTakeEffect();
    const int balloons = Balloons();

    TypeIntoHotkeyField(form, KCtrlAltF7); // the recording key's, into playback's field
    EXPECT_EQ(form.hkNextDevice().Chord(), KCtrlAltF11);
    EXPECT_EQ(Balloons(), balloons + 1);
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text,
              L"Ctrl + Alt + F7 is already used by the next recording device hotkey. Choose another key.");
    EXPECT_EQ(OptionsKey.Flag(L"NextDeviceHotkeyKey"), -1) << "nothing stored";

    TypeIntoHotkeyField(form, KCtrlAltF11, &form.hkNextRecording());
    EXPECT_EQ(form.hkNextRecording().Chord(), KCtrlAltF7);
    EXPECT_EQ(Balloons(), balloons + 2);
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text,
              L"Ctrl + Alt + F11 is already used by the next device hotkey. Choose another key.");
    EXPECT_EQ(OptionsKey.Flag(L"NextRecordingHotkeyKey"), -1);

    // Another chord is taken, and each key does its own flow's work.
    TypeIntoHotkeyField(form, KCtrlAltF9, &form.hkNextRecording());
    EXPECT_EQ(OptionsKey.Flag(L"NextRecordingHotkeyKey"), static_cast<int>(KCtrlAltF9.Packed()));
    ClickBox(form.gboxSettings(), form.cbNextDeviceHotkey());
    ClickBox(form.gboxSettings(), form.cbNextRecordingHotkey());
    Press(KCtrlAltF9, 1, THotkey::Registered, TDeviceHotkeys::KRecordingId);
    EXPECT_EQ(RecordingDefaultName(Audio), L"Headset Microphone");
    EXPECT_EQ(Audio.DefaultFor(eMultimedia), 0);
    Press(KCtrlAltF11, 2);
    EXPECT_EQ(Audio.DefaultFor(eMultimedia), 1);
    EXPECT_EQ(RecordingDefaultName(Audio), L"Headset Microphone");
    Press(KCtrlAltF7, 2, THotkey::NotRegistered, TDeviceHotkeys::KRecordingId);
}

// Waking from sleep registers both keys again when the system dropped them.
TEST_F(HotkeyAndRolesTest, WakingRegistersADroppedRecordingKeyAgain) {
    TMainForm& form = Create();
    SwitchesTakeEffect();
    ClickBox(form.gboxSettings(), form.cbNextRecordingHotkey());
    UnregisterHotKey(form.Handle(), TDeviceHotkeys::KRecordingId); // as the system may drop it
    PostMessageW(form.Handle(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    RunMessagesFor(400);
    Press(KCtrlAltF7, 1, THotkey::Registered, TDeviceHotkeys::KRecordingId);
    EXPECT_EQ(RecordingDefaultName(Audio), L"Headset Microphone");
}

} // namespace

namespace {

// A playback key chosen as Ctrl + Alt + F7 before the recording key came, whose default it is:
// the two keys cannot share it, and the user is told which key has it, not of "another program".
TEST_F(HotkeyAndRolesTest, ARecordingKeyStoredWithThePlaybackKeysChordIsRefusedForWhatItIs) {
    Store(L"NextDeviceHotkey", 1);
    Store(L"NextDeviceHotkeyKey", KCtrlAltF7.Packed());
    Store(L"NextRecordingHotkey", 1);
    TMainForm& form = Create();
    SwitchesTakeEffect();
    const std::wstring refusal =
        L"Ctrl + Alt + F7 is already used by the next device hotkey. Choose another key.";

    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text, refusal) << "at start, at once: no retry can free it";
    EXPECT_FALSE(form.cbNextRecordingHotkey().Checked());
    EXPECT_EQ(OptionsKey.Flag(L"NextRecordingHotkey"), 0);
    EXPECT_TRUE(form.NextDeviceHotkey().Registered());
    const int balloons = Balloons();
    RunMessagesFor(1000); // past both retries
    EXPECT_EQ(Balloons(), balloons);

    // Checked again by the user: refused again, in the same words.
    ClickBox(form.gboxSettings(), form.cbNextRecordingHotkey());
    EXPECT_FALSE(form.cbNextRecordingHotkey().Checked());
    EXPECT_EQ(Balloons(), balloons + 1);
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text, refusal);
    Press(KCtrlAltF7, 1); // still the playback key's
    EXPECT_EQ(RecordingDefaultName(Audio), L"Microphone");
    EXPECT_EQ(Messages.Count(), 0);
}

} // namespace
