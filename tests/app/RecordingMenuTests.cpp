// "Recording devices", the tray menu's submenu: over the fake audio system (its recording
// endpoints "Microphone" and "Headset Microphone"), and over Wine's real device layer, whose
// recording endpoints are PulseAudio's null sources, the sinks' monitors and Wine's own.
#include "AppFixture.h"

#include "audio/ComCreator.h"
#include "audio/DeviceHolder.h"
#include "audio/EndpointEnumeration.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::wstring>;

// A separator appears as an empty text, so its place can be compared along with the others.
Strings Captions(const TPopupMenu& AMenu) {
    Strings captions;
    for (int i = 0; i < AMenu.Count(); ++i)
        captions.push_back(AMenu.Items(i).Caption);
    return captions;
}

// Gives the position of the first match, or -1; the separators count as positions too.
int IndexOf(const TPopupMenu& AMenu, const std::wstring& ACaption) {
    for (int i = 0; i < AMenu.Count(); ++i)
        if (AMenu.Items(i).Caption == ACaption)
            return i;
    return -1;
}

// What a screen reader reads of a menu entry: the system menu's text and state.
struct TSystemEntry {
    std::wstring Text;
    UINT State = 0;
    bool HasSubMenu = false;
};

// AIndex is a position, not a command id, as the TRUE below says. If the call fails, the result is
// an empty text with no state and no submenu, so a wrong index shows up as a failed text
// comparison.
TSystemEntry SystemEntry(HMENU AMenu, int AIndex) {
    wchar_t text[128] = {};
    MENUITEMINFOW info{sizeof info};
    info.fMask = MIIM_STRING | MIIM_STATE | MIIM_SUBMENU;
    info.dwTypeData = text;
    info.cch = 128;
    GetMenuItemInfoW(AMenu, static_cast<UINT>(AIndex), TRUE, &info);
    return {text, info.fState, info.hSubMenu != nullptr};
}

class RecordingMenuTest : public MainFormTest {
protected:
    // AIndex must be a valid position in the fake's list. The reference lasts only until that list
    // is changed.
    const std::wstring& CaptureId(int AIndex) const {
        return Audio.CaptureEndpoints[static_cast<size_t>(AIndex)].Id;
    }
    // The right button released on the icon: the menu opens, and the posted keys drive its loop.
    void RightClickIcon(TMainForm& AForm) {
        SendMessageW(AForm.RzTrayIcon.Handle(), TTrayIcon::KCallbackMessage, 1,
                     MAKELPARAM(WM_RBUTTONDOWN, 1));
        // This call comes back only when the menu has closed, so the keys have to be posted before
        // RightClickIcon() is called.
        SendMessageW(AForm.RzTrayIcon.Handle(), TTrayIcon::KCallbackMessage, 1, MAKELPARAM(WM_RBUTTONUP, 1));
    }
};

TEST_F(RecordingMenuTest, TheSubmenuStandsAfterThePlaybackDevicesWithTheRecordingDefaultChecked) {
    TMainForm& form = Create();
    // Changed after start-up on purpose: opening the menu must ask for the recording default
    // again.
    Audio.SetCaptureDefault(1);
    form.popAudioDevicesPopup();

    const Strings all = Captions(form.popAudioDevices);
    // Guards the range below, which would run past the end of a menu with fewer than five entries.
    ASSERT_GE(all.size(), 5u);
    EXPECT_EQ(Strings(all.begin(), all.begin() + 5),
              (Strings{L"Speakers", L"USB Headset", L"HDMI Output", L"Recording devices", L""}));
    EXPECT_EQ(Captions(form.popRecordingDevices), (Strings{L"Microphone", L"Headset Microphone"}));
    EXPECT_FALSE(form.popRecordingDevices.Items(0).Checked);
    EXPECT_TRUE(form.popRecordingDevices.Items(1).Checked);
    EXPECT_EQ(form.popRecordingDevices.Items(1).Picture, nullptr) << "no pictures, as the playback entries";

    // The system menu, as a screen reader reads it: the entry opens a submenu of checked texts.
    const TSystemEntry parent = SystemEntry(form.popAudioDevices.Handle(), 3);
    EXPECT_EQ(parent.Text, L"Recording devices");
    EXPECT_TRUE(parent.HasSubMenu);
    EXPECT_FALSE(parent.State & MFS_DISABLED);
    EXPECT_EQ(SystemEntry(form.popRecordingDevices.Handle(), 1).Text, L"Headset Microphone");
    EXPECT_TRUE(SystemEntry(form.popRecordingDevices.Handle(), 1).State & MFS_CHECKED);
    EXPECT_FALSE(SystemEntry(form.popRecordingDevices.Handle(), 0).State & MFS_CHECKED);

    // Built afresh at the next opening.
    Audio.CaptureEndpoints.push_back({L"Line In", L"{0.0.1.00000000}.{line-in}"});
    // Index 2 is the endpoint just added, so the check mark has to move and the old one has to go.
    Audio.SetCaptureDefault(2);
    form.popAudioDevicesPopup();
    EXPECT_EQ(Captions(form.popRecordingDevices),
              (Strings{L"Microphone", L"Headset Microphone", L"Line In"}));
    EXPECT_TRUE(form.popRecordingDevices.Items(2).Checked);
    EXPECT_FALSE(form.popRecordingDevices.Items(1).Checked);
    EXPECT_EQ(form.RzTrayIcon.Hint(), L"Current Audio: Speakers") << "the hint stays about playback";
}

TEST_F(RecordingMenuTest, WithoutARecordingEndpointTheEntryStaysDisabled) {
    Audio.CaptureEndpoints.clear();
    // With the list empty no index is valid, so the default is taken away together with the
    // endpoints.
    Audio.SetCaptureDefault(-1);
    TMainForm& form = Create();
    form.popAudioDevicesPopup();
    const int entry = IndexOf(form.popAudioDevices, L"Recording devices");
    // The position is used again after the menu is rebuilt, which works because the three playback
    // devices before it stay the same.
    ASSERT_EQ(entry, 3);
    EXPECT_FALSE(form.popAudioDevices.Items(entry).Enabled);
    EXPECT_TRUE(SystemEntry(form.popAudioDevices.Handle(), entry).State & MFS_DISABLED);
    EXPECT_EQ(form.popRecordingDevices.Count(), 0);

    Audio.CaptureEndpoints = {{L"Microphone", L"{0.0.1.00000000}.{microphone}"}};
    Audio.SetCaptureDefault(0);
    form.popAudioDevicesPopup();
    EXPECT_TRUE(form.popAudioDevices.Items(entry).Enabled) << "back with a microphone";
    EXPECT_FALSE(SystemEntry(form.popAudioDevices.Handle(), entry).State & MFS_DISABLED);
}

// The real menu loop: down to the entry, Right opens the submenu, down to the second, Enter.
TEST_F(RecordingMenuTest, TheKeyboardOpensTheSubmenuWithRightAndChoosesWithEnter) {
    TMainForm& form = Create();
    // The first Down selects Speakers (0) and the fourth reaches the submenu's entry (3). Right
    // opens it on Microphone, the next Down moves to Headset Microphone and Enter chooses it.
    PostKeys({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN});
    RightClickIcon(form);
    // Whatever the closing menu left in the queue has to run before the results are read.
    RunQueuedMessages();

    EXPECT_FALSE(form.RzTrayIcon.MenuOpen());
    EXPECT_EQ(Policy.LastDeviceId, CaptureId(1));
    // The order is part of the check: first the console role, then the multimedia role.
    EXPECT_EQ(Policy.Roles, (std::vector<int>{eConsole, eMultimedia}));
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text, L"New default audio recording: Headset Microphone");
    EXPECT_EQ(form.RzTrayIcon.Hint(), L"Current Audio: Speakers");
    EXPECT_EQ(Audio.DefaultFor(eMultimedia), 0) << "playback untouched";
    EXPECT_EQ(Messages.Count(), 0);
}

TEST_F(RecordingMenuTest, EachRoleOfRecordingIsSetAsPlaybacksAreAndCommunicationsOnlyWithTheBox) {
    TMainForm& form = Create();
    // Makes the fake's defaults follow a switch; the checks on CaptureDefaults below depend on it.
    SwitchesTakeEffect();
    // Starts the recording roles at 0, so a role found at 1 was set by the switch and one still at
    // 0 was left out.
    Audio.SetCaptureDefault(0);
    ChooseRecordingInMenu(form, L"Headset Microphone");
    EXPECT_EQ(Audio.CaptureDefaults[eConsole], 1);
    EXPECT_EQ(Audio.CaptureDefaults[eMultimedia], 1);
    EXPECT_EQ(Audio.CaptureDefaults[eCommunications], 0) << "left as the user set it";

    ClickBox(form.gboxSettings(), form.cbSetCommunicationsDevice());
    // The list grows with each switch; without this the two roles of the first one would stand
    // before the three expected here.
    Policy.Roles.clear();
    ChooseRecordingInMenu(form, L"Microphone");
    EXPECT_EQ(Policy.Roles, (std::vector<int>{eConsole, eMultimedia, eCommunications}));
    EXPECT_EQ(Policy.LastDeviceId, CaptureId(0));
    for (int role : {eConsole, eMultimedia, eCommunications})
        EXPECT_EQ(Audio.CaptureDefaults[role], 0) << role;
    for (ERole role : {eConsole, eMultimedia, eCommunications})
        EXPECT_EQ(Audio.DefaultFor(role), 0) << "playback untouched";
    // The menu shows the new recording default at the next opening.
    form.popAudioDevicesPopup();
    EXPECT_TRUE(form.popRecordingDevices.Items(0).Checked);
}

TEST_F(RecordingMenuTest, AFailedRecordingSwitchShowsOneBoxAndItsOwnBalloon) {
    TMainForm& form = Create();
    const int balloons = form.RzTrayIcon.BalloonCount();
    // The policy object is there but refuses the switch, which unlike a missing object brings a
    // balloon as well as the box.
    Policy.SwitchResult = E_FAIL;
    ChooseRecordingInMenu(form, L"Headset Microphone");
    // One box for the whole attempt, although a switch covers more than one role.
    EXPECT_EQ(Messages.Count(), 1);
    EXPECT_EQ(form.RzTrayIcon.BalloonCount(), balloons + 1);
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text,
              L"Oh, no, switching your default audio recording device failed.");
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Icon, TBalloonIcon::biError);
}

TEST_F(RecordingMenuTest, ARecordingSwitchIsNoChoiceOfAPlaybackDeviceToKeep) {
    TMainForm& form = Create();
    SwitchesTakeEffect();
    // Ticking the box takes the current playback default as the device to keep, so a change of
    // that name later would mean that the recording switch was mistaken for a choice.
    ClickBox(form.gboxSettings(), form.RzCheckBox2()); // keeps Speakers
    ChooseRecordingInMenu(form, L"Headset Microphone");
    // Leaves time for a delayed switch-back, which would raise Switches to 2.
    RunMessagesFor(400);
    EXPECT_EQ(form.Keeper().KeptName(), L"Speakers");
    EXPECT_EQ(OptionsKey.Text(L"KeptDeviceName"), L"Speakers");
    EXPECT_EQ(Policy.Switches, 1) << "the recording switch, and no switch-back after it";
}

// ---- Wine's real device layer -------------------------------------------------------------

constexpr wchar_t KDriverKey[] = L"Software\\Wine\\Drivers\\winepulse.drv";
constexpr wchar_t KStandInRecord[] = L"Software\\Tonelatch\\PolicyConfigStandIn";

// As an absent value gives nullopt, it can be told apart from an empty text, which the restoring
// below needs.
std::optional<std::wstring> ReadText(const wchar_t* AKey, const wchar_t* AName) {
    wchar_t buffer[512];
    DWORD size = sizeof buffer;
    if (RegGetValueW(HKEY_CURRENT_USER, AKey, AName, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(buffer);
}

// Wine's defaults go back to what they were.
class TSavedDriverValue {
public:
    // Reads the value at once, so the object has to be created before anything changes it.
    explicit TSavedDriverValue(const wchar_t* AName) : FName(AName), FSaved(ReadText(KDriverKey, AName)) {}
    // A copy would restore the value a second time, at the end of its own life.
    TSavedDriverValue(const TSavedDriverValue&) = delete;
    TSavedDriverValue& operator=(const TSavedDriverValue&) = delete;
    // Writes the old text back, or deletes the value if there was none at the start.
    ~TSavedDriverValue() {
        if (FSaved)
            RegSetKeyValueW(HKEY_CURRENT_USER, KDriverKey, FName, REG_SZ, FSaved->c_str(),
                            static_cast<DWORD>((FSaved->size() + 1) * sizeof(wchar_t)));
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, KDriverKey, FName);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const wchar_t* FName;
    std::optional<std::wstring> FSaved;
};

class RealRecordingTest : public testing::Test {
protected:
    // The members exist by the time this body runs, and no form does yet, so each form built by a
    // test reads its options from the test key.
    RealRecordingTest() { Settings.OptionsKey = OptionsKey.Absolute(); }
    // What the system lists for recording, in this process, and its multimedia default.
    Strings SystemRecordingNames(std::wstring& ADefaultName) {
        TEndpointEnumeration recording(SystemComCreator(), eCapture);
        TStringList list;
        // The default's name arrives through the callback; if that is not called, ADefaultName
        // stays as the caller passed it.
        recording.Refresh(list, [&](const std::wstring& AName) { ADefaultName = AName; });
        Strings names;
        for (int i = 0; i < list.Count(); ++i)
            names.push_back(list.Strings(i));
        return names;
    }
    // Looks the name up in a fresh enumeration, apart from the form's own list, and gives an empty
    // text if it is not there.
    std::wstring IdOf(const std::wstring& AName) {
        TEndpointEnumeration recording(SystemComCreator(), eCapture);
        TStringList list;
        recording.Refresh(list, [](const std::wstring&) {});
        const int index = list.IndexOf(AName);
        return index < 0 ? L"" : static_cast<const TDeviceHolder&>(*list.Objects(index)).DeviceId();
    }
    // A record that does not exist yet reads as an empty text.
    std::wstring RecordedRoles() { return ReadText(KStandInRecord, L"Roles").value_or(L""); }

    TComInitialization Com;
    TOptionsTestKey OptionsKey;
    TAppSettings Settings;
    TMessageRecorder Messages;
    // Declared last, so they are destroyed first and put both defaults back while the other
    // members still exist.
    TSavedDriverValue FSavedOutput{L"DefaultOutput"}, FSavedInput{L"DefaultInput"};
};

TEST_F(RealRecordingTest, TheSubmenuListsTheSourcesWithWinesRecordingDefaultChecked) {
    TMainForm form(Settings);
    form.popAudioDevicesPopup();
    std::wstring defaultName;
    const Strings system = SystemRecordingNames(defaultName);
    // The whole lists are compared, since the sources include monitors and others whose number the
    // test does not know.
    EXPECT_EQ(Captions(form.popRecordingDevices), system) << "in the order the system lists them";
    for (const wchar_t* source : {L"Microphone", L"Headset Microphone"})
        EXPECT_NE(IndexOf(form.popRecordingDevices, source), -1)
            << testing::PrintToString(std::wstring(source));
    // With an empty name the loop below would also pass for a menu in which nothing is checked.
    ASSERT_FALSE(defaultName.empty());
    for (int i = 0; i < form.popRecordingDevices.Count(); ++i)
        EXPECT_EQ(form.popRecordingDevices.Items(i).Checked,
                  form.popRecordingDevices.Items(i).Caption == defaultName)
            << testing::PrintToString(form.popRecordingDevices.Items(i).Caption);
}

TEST_F(RealRecordingTest, ChoosingTwoSourcesInTurnSetsEachAndLeavesPlayback) {
    TMainForm form(Settings);
    // Kept as an optional, so that a value absent before and after the switches also compares
    // equal.
    const std::optional<std::wstring> playback = ReadText(KDriverKey, L"DefaultOutput");
    // Two sources in turn, so at least one choice really moves the default, whichever source held
    // it before.
    for (const wchar_t* source : {L"Microphone", L"Headset Microphone"}) {
        ChooseRecordingInMenu(form, source);
        EXPECT_EQ(Messages.Count(), 0)
            << (Messages.Count() ? testing::PrintToString(Messages.LastText()) : "");
        EXPECT_EQ(ReadText(KDriverKey, L"DefaultInput"), IdOf(source));
        const std::wstring roles = RecordedRoles();
        // The record can grow from one switch to the next, for example to 0101, so only its last
        // two digits are compared.
        EXPECT_EQ(roles.substr(roles.size() >= 2 ? roles.size() - 2 : 0), L"01")
            << "console, then multimedia";
        EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text,
                  std::wstring(L"New default audio recording: ") + source);
        // The system's own answer at the next look.
        form.popAudioDevicesPopup();
        const int entry = IndexOf(form.popRecordingDevices, source);
        ASSERT_NE(entry, -1);
        EXPECT_TRUE(form.popRecordingDevices.Items(entry).Checked);
    }
    EXPECT_EQ(ReadText(KDriverKey, L"DefaultOutput"), playback) << "playback untouched";
}

TEST_F(RealRecordingTest, WithTheCommunicationsBoxAllThreeRolesAreSet) {
    TMainForm form(Settings);
    // Start-up waits in the queue; running it here means that it cannot come after the click on
    // the box.
    RunQueuedMessages();
    ClickBox(form.gboxSettings(), form.cbSetCommunicationsDevice());
    ChooseRecordingInMenu(form, L"Headset Microphone");
    const std::wstring roles = RecordedRoles();
    // The digits are the role values in the order they were set: eConsole 0, eMultimedia 1,
    // eCommunications 2. A record shorter than three digits is compared whole.
    EXPECT_EQ(roles.substr(roles.size() >= 3 ? roles.size() - 3 : 0), L"012");
    EXPECT_EQ(ReadText(KDriverKey, L"DefaultInput"), IdOf(L"Headset Microphone"));
}

} // namespace
