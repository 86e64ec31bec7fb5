// The Settings group's two options over the fake audio system: the boxes as the user clicks
// them, their store, the one notification client, and what the window does with each message the
// client posts (the client's entries called as the system's thread calls them).
#include "AppFixture.h"

#include "app/Application.h"
#include "app/DefaultKeeper.h"

#include <sddl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using TAction = TDefaultKeeper::TAction;
using namespace std::chrono_literals;

// ---- the keeper's decisions, without a window ----------------------------------------------

TEST(DefaultKeeperTest, SwitchesBackOnlyToAnActiveKeptDeviceThatIsNotTheDefault) {
    // A switch-back needs two things: keeping switched on and a device named by Keep(). With
    // either one absent, a change of default asks for nothing.
    TDefaultKeeper keeper;
    const auto now = TDefaultKeeper::TClock::now();
    EXPECT_EQ(keeper.DefaultChanged(L"{hdmi}", true, now), TAction::None) << "not keeping";
    keeper.SetKeeping(true);
    EXPECT_EQ(keeper.DefaultChanged(L"{hdmi}", true, now), TAction::None) << "nothing kept yet";
    keeper.Keep(L"{Speakers}", L"Speakers");
    // Ids are compared without regard to case, so "{speakers}" is the kept "{Speakers}". An
    // inactive kept device gives None even though the default differs, and an empty default counts
    // as a different one.
    const struct {
        const char* Case;
        const wchar_t* Default;
        bool KeptActive;
        TAction Expected;
    } rows[] = {
        {"another default", L"{hdmi}", true, TAction::SwitchBack},
        {"the kept one, in other case", L"{speakers}", true, TAction::None},
        {"kept device unplugged", L"{hdmi}", false, TAction::None},
        {"no default at all", L"", true, TAction::SwitchBack},
    };
    for (const auto& row : rows) {
        // A copy for each row, so that a switch-back counted in one row brings no later row nearer
        // to StopKeeping. DevicesChanged can go first on the same copy because it adds nothing to
        // that count.
        TDefaultKeeper each = keeper;
        EXPECT_EQ(each.DevicesChanged(row.Default, row.KeptActive), row.Expected) << row.Case;
        EXPECT_EQ(each.DefaultChanged(row.Default, row.KeptActive, now), row.Expected) << row.Case;
    }
}

TEST(DefaultKeeperTest, AFourthTakingWithinThirtySecondsStopsKeeping) {
    TDefaultKeeper keeper;
    keeper.SetKeeping(true);
    keeper.Keep(L"{speakers}", L"Speakers");
    // The keeper is handed the time with each change, so half a minute passes here without any
    // waiting.
    const auto start = TDefaultKeeper::TClock::now();
    // Six changes away within 30 s: three switch-backs, then keeping stops and stays stopped.
    std::vector<TAction> actions;
    // The changes come at 0, 5, 10, 15, 20 and 25 s. The first three are switched back, the one at
    // 15 s is the fourth within the window and stops keeping, and the last two find keeping off.
    for (int i = 0; i < 6; ++i)
        actions.push_back(keeper.DefaultChanged(L"{hdmi}", true, start + i * 5s));
    EXPECT_EQ(actions, (std::vector<TAction>{TAction::SwitchBack, TAction::SwitchBack, TAction::SwitchBack,
                                             TAction::StopKeeping, TAction::None, TAction::None}));
    EXPECT_FALSE(keeper.Keeping());

    // Changes further apart than the window are no fight; a choice starts the count afresh.
    keeper.SetKeeping(true);
    // These times begin at the same start again, so the takings of the first round must be
    // forgotten by now. At 33 s the change at 0 s has left the window and only those at 11, 22 and
    // 33 s count, so the fourth is never reached.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(keeper.DefaultChanged(L"{hdmi}", true, start + i * 11s), TAction::SwitchBack) << i;
    // The changes at 44 and 55 s are still within 30 s of the 70 s used next. Had Keep() not
    // cleared them, the second change at 70 s would be the fourth and stop keeping; instead three
    // pass.
    keeper.Keep(L"{usb}", L"USB Headset");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(keeper.DefaultChanged(L"{hdmi}", true, start + 70s), TAction::SwitchBack) << i;
    // DevicesChanged is given no time and still asks for a switch-back after three counted ones.
    // The next DefaultChanged is the fourth and ends it.
    EXPECT_EQ(keeper.DevicesChanged(L"{hdmi}", true), TAction::SwitchBack) << "counts nothing";
    EXPECT_EQ(keeper.DefaultChanged(L"{hdmi}", true, start + 70s), TAction::StopKeeping);
}

// ---- the window ----------------------------------------------------------------------------

class OptionsTest : public MainFormTest {
protected:
    // The client's entries, called as the system's thread calls them, then the window's queue.
    // Another program makes AIndex the default for every role.
    void DefaultBecomes(int AIndex) {
        // The fake's state changes before the client is told, because the window reads the devices
        // anew when the notification's message arrives.
        for (ERole role : {eConsole, eMultimedia, eCommunications})
            Audio.SetDefault(role, AIndex);
        if (Audio.Clients.empty())
            return; // nobody listens
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(Audio.Clients.size(), 1u);
        // With no default the client gets an empty id here, not a null pointer.
        const std::wstring id = AIndex >= 0 ? Audio.Endpoints[static_cast<size_t>(AIndex)].Id : L"";
        for (ERole role : {eConsole, eMultimedia, eCommunications})
            Audio.Clients[0]->OnDefaultDeviceChanged(eRender, role, id.c_str());
        // A change of recording device, which must cause neither a balloon nor a refresh.
        Audio.Clients[0]->OnDefaultDeviceChanged(eCapture, eMultimedia, L"{microphone}");
        RunMessagesFor(400); // a switch-back follows after a short pause
    }
    // The reference points into Audio.Endpoints, so it must be used before an endpoint is added or
    // removed.
    const std::wstring& IdOf(const wchar_t* AName) {
        for (const TFakeEndpoint& endpoint : Audio.Endpoints)
            if (endpoint.Name == AName)
                return endpoint.Id;
        // ASSERT works only in functions that return void, so a wrong name ends the test by an
        // exception.
        throw std::runtime_error("no such endpoint");
    }
    // The "::" is needed: inside the class the plain name finds this method, which takes no form.
    void ChooseInMenu(const wchar_t* AName) { ::ChooseInMenu(Form(), AName); }
};

TEST_F(OptionsTest, OneClientIsRegisteredWhileEitherBoxIsChecked) {
    TMainForm& form = Create();
    EXPECT_EQ(Audio.Registrations, 0) << "neither box: no client";
    EXPECT_EQ(form.EndpointWatch(), nullptr);

    // The first box to be checked registers the client and the last to be cleared removes it. The
    // steps between change only the stored flags, so Registrations stays at 1 throughout.
    ClickBox(form.gboxSettings(), form.RzCheckBox1());
    EXPECT_TRUE(form.RzCheckBox1().Checked());
    EXPECT_EQ(OptionsKey.Flag(L"RegisterForNotifications"), 1);
    EXPECT_EQ(Audio.Registrations, 1);
    ClickBox(form.gboxSettings(), form.RzCheckBox2());
    EXPECT_EQ(OptionsKey.Flag(L"DisallowChangesByOthers"), 1);
    EXPECT_EQ(Audio.Registrations, 1) << "one client for both";
    ClickBox(form.gboxSettings(), form.RzCheckBox1());
    EXPECT_EQ(OptionsKey.Flag(L"RegisterForNotifications"), 0);
    EXPECT_EQ(Audio.Clients.size(), 1u);
    ClickBox(form.gboxSettings(), form.RzCheckBox2());
    EXPECT_EQ(Audio.Unregistrations, 1);
    EXPECT_TRUE(Audio.Clients.empty());
    EXPECT_EQ(Messages.Count(), 0);
}

TEST_F(OptionsTest, AChangeOfDefaultIsAnnouncedOnceWhenItHappens) {
    TMainForm& form = Create();
    ClickBox(form.gboxSettings(), form.RzCheckBox1());
    // Taken after the click, so that whatever checking the box caused is not counted as an effect
    // of the change.
    const int balloons = form.RzTrayIcon.BalloonCount(), enumerators = Audio.EnumeratorsCreated;

    DefaultBecomes(2); // one notification per role, and one for a microphone

    EXPECT_EQ(form.RzTrayIcon.BalloonCount(), balloons + 1);
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text, L"New default audio playback: HDMI Output");
    EXPECT_EQ(form.RzTrayIcon.Hint(), L"Current Audio: HDMI Output");
    // Four notifications came in, but the window has to gather them into a single pass over the
    // devices.
    EXPECT_EQ(Audio.EnumeratorsCreated, enumerators + 1) << "one refresh";

    // A switch made in the program: its own announcement, and none for the notification after it.
    SwitchesTakeEffect();
    ChooseInMenu(L"USB Headset");
    EXPECT_EQ(form.RzTrayIcon.BalloonCount(), balloons + 2);
    DefaultBecomes(1);
    EXPECT_EQ(form.RzTrayIcon.BalloonCount(), balloons + 2);
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text, L"New default audio playback: USB Headset");
}

TEST_F(OptionsTest, AnAddedOrRemovedDeviceRefillsTheShownWindowKeepingTheFocus) {
    TMainForm& form = Create();
    ClickBox(form.gboxSettings(), form.RzCheckBox1());
    form.RzTrayIconLButtonDown();
    ASSERT_TRUE(IsWindowVisible(form.Handle()));
    // The focus is put outside the device group, whose buttons are about to change, and must still
    // be there after both refills.
    SetFocus(form.cbStartWithWindows().Handle());

    Audio.Endpoints.push_back({L"Bluetooth Speaker", L"{0.0.0.00000000}.{bluetooth}"});
    Audio.Clients[0]->OnDeviceAdded(L"{0.0.0.00000000}.{bluetooth}");
    RunMessagesFor(300);

    EXPECT_EQ(RadioItems(),
              (std::vector<std::wstring>{L"Speakers", L"USB Headset", L"HDMI Output", L"Bluetooth Speaker"}));
    EXPECT_EQ(GetFocus(), form.cbStartWithWindows().Handle());

    // The second endpoint is "USB Headset", the one whose id is then reported as removed. The list
    // is changed first, as the window reads it when the message arrives.
    Audio.Endpoints.erase(Audio.Endpoints.begin() + 1);
    Audio.Clients[0]->OnDeviceRemoved(L"{0.0.0.00000000}.{headset}");
    RunMessagesFor(300);
    EXPECT_EQ(RadioItems(), (std::vector<std::wstring>{L"Speakers", L"HDMI Output", L"Bluetooth Speaker"}));
    EXPECT_EQ(GetFocus(), form.cbStartWithWindows().Handle());
}

TEST_F(OptionsTest, KeepingSwitchesBackWithOneBalloonThatNamesBoth) {
    TMainForm& form = Create();
    SwitchesTakeEffect();
    // Checking the box with nothing kept yet takes the current default as the kept device and
    // stores it at once.
    ClickBox(form.gboxSettings(), form.RzCheckBox2());
    EXPECT_EQ(form.Keeper().KeptName(), L"Speakers") << "checked before any choice: the current default";
    EXPECT_EQ(OptionsKey.Text(L"KeptDeviceId"), IdOf(L"Speakers"));
    const int balloons = form.RzTrayIcon.BalloonCount();

    DefaultBecomes(2);

    EXPECT_EQ(Policy.Switches, 1);
    EXPECT_EQ(Policy.LastDeviceId, IdOf(L"Speakers"));
    // The switch-back sets two roles. The communications role is not touched, although the other
    // program had changed it too.
    EXPECT_EQ(Policy.Roles, (std::vector<int>{eConsole, eMultimedia}));
    // The change and its reversal share one balloon: there is no separate "New default"
    // announcement before it.
    EXPECT_EQ(form.RzTrayIcon.BalloonCount(), balloons + 1);
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text,
              L"Switched back to Speakers: HDMI Output had been made the default.");
    EXPECT_EQ(form.RzTrayIcon.Hint(), L"Current Audio: Speakers");
    DefaultBecomes(0); // the switch-back's own notification
    EXPECT_EQ(form.RzTrayIcon.BalloonCount(), balloons + 1);
    EXPECT_EQ(Policy.Switches, 1);

    // A choice made in the program is never reverted: it is kept.
    ChooseInMenu(L"USB Headset");
    // The notification for the program's own choice arrives afterwards. It must find USB Headset
    // already kept, or the choice would be switched back; Switches therefore stays at 2, one for
    // each real switch.
    DefaultBecomes(1);
    EXPECT_EQ(Policy.Switches, 2);
    EXPECT_EQ(form.Keeper().KeptName(), L"USB Headset");
    EXPECT_EQ(OptionsKey.Text(L"KeptDeviceName"), L"USB Headset");
    EXPECT_EQ(Messages.Count(), 0);
}

TEST_F(OptionsTest, AFailedSwitchBackShowsOneBalloonAndNoBox) {
    TMainForm& form = Create();
    ClickBox(form.gboxSettings(), form.RzCheckBox2());
    // Set after the box is checked, so only the switch-back meets the failure. Nobody asked for
    // that switch at this moment, so it is reported by a balloon and not by a box that waits for
    // an answer.
    Policy.SwitchResult = E_FAIL;
    const int balloons = form.RzTrayIcon.BalloonCount();

    DefaultBecomes(2);

    EXPECT_EQ(Messages.Count(), 0);
    EXPECT_EQ(form.RzTrayIcon.BalloonCount(), balloons + 1);
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text,
              L"Oh, no, switching your default audio playback device failed.");
    // The switch did not happen, so the hint names the device that really is the default.
    EXPECT_EQ(form.RzTrayIcon.Hint(), L"Current Audio: HDMI Output");
    EXPECT_EQ(Policy.Switches, 1) << "not tried again until the next change";
}

TEST_F(OptionsTest, AnInactiveKeptDeviceIsLeftAloneUntilItIsBack) {
    TMainForm& form = Create();
    SwitchesTakeEffect();
    ClickBox(form.gboxSettings(), form.RzCheckBox2());
    // A copy, not a reference: the endpoint is erased next and put back later.
    const TFakeEndpoint speakers = Audio.Endpoints[0];

    // Unplugged: the system makes another device the default, and it stays.
    Audio.Endpoints.erase(Audio.Endpoints.begin());
    Audio.Clients[0]->OnDeviceStateChanged(speakers.Id.c_str(), DEVICE_STATE_UNPLUGGED);
    // With Speakers gone from the front, HDMI Output has moved from index 2 to 1. This call also
    // runs the message left by the state change above.
    DefaultBecomes(1); // HDMI Output, now second
    EXPECT_EQ(Policy.Switches, 0);
    EXPECT_EQ(form.DefaultDeviceName(), L"HDMI Output");

    // Plugged in again: switched back.
    Audio.Endpoints.insert(Audio.Endpoints.begin(), speakers);
    // The default is held as an index. Putting Speakers back at the front moves HDMI Output to 2
    // again, so the index has to follow for the default to stay the same device.
    Audio.DefaultIndex = 2;
    // Only the device's state is reported, not a change of default: the return of the kept device
    // must be enough to cause the switch-back.
    Audio.Clients[0]->OnDeviceStateChanged(speakers.Id.c_str(), DEVICE_STATE_ACTIVE);
    RunMessagesFor(400);
    EXPECT_EQ(Policy.Switches, 1);
    EXPECT_EQ(Policy.LastDeviceId, speakers.Id);
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text,
              L"Switched back to Speakers: HDMI Output had been made the default.");
}

TEST_F(OptionsTest, AFightStopsKeepingWithOneBalloonAndTheBoxStoredUnchecked) {
    TMainForm& form = Create();
    SwitchesTakeEffect();
    ClickBox(form.gboxSettings(), form.RzCheckBox2());
    int stopBalloons = 0;
    // The changes follow each other by about 400 ms, well within the keeper's 30 s. Three are
    // switched back and the fourth stops keeping. That removes the client, so for the last two
    // DefaultBecomes returns early and the stop balloon remains the last one.
    for (int change = 0; change < 6; ++change) {
        const int before = form.RzTrayIcon.BalloonCount();
        DefaultBecomes(2);
        if (form.RzTrayIcon.BalloonCount() > before &&
            form.RzTrayIcon.LastBalloon().Text.find(L"stopped keeping") != std::wstring::npos)
            ++stopBalloons;
    }
    EXPECT_EQ(Policy.Switches, 3);
    EXPECT_EQ(stopBalloons, 1);
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text,
              L"Another program keeps changing the default playback device, so Tonelatch has stopped "
              L"keeping Speakers.");
    EXPECT_FALSE(form.RzCheckBox2().Checked());
    EXPECT_EQ(OptionsKey.Flag(L"DisallowChangesByOthers"), 0);
    EXPECT_TRUE(Audio.Clients.empty()) << "neither box is checked now";
    EXPECT_EQ(Messages.Count(), 0);
}

TEST_F(OptionsTest, TheOptionsAndTheKeptDeviceSurviveARestart) {
    TMainForm& form = Create();
    SwitchesTakeEffect();
    ClickBox(form.gboxSettings(), form.RzCheckBox1());
    ClickBox(form.gboxSettings(), form.RzCheckBox2());
    ChooseInMenu(L"HDMI Output");
    // The form reference is dangling from here on. The fakes and the options key belong to the
    // fixture and carry over to the next form, as the system and the registry would.
    FForm.reset();
    EXPECT_EQ(Audio.Unregistrations, Audio.Registrations) << "none left after the window went";

    // At the next start the system has moved the default: it is put back at once.
    Audio.DefaultIndex = 1;
    TMainForm& again = Create();
    EXPECT_TRUE(again.RzCheckBox1().Checked());
    EXPECT_TRUE(again.RzCheckBox2().Checked());
    EXPECT_EQ(again.Keeper().KeptName(), L"HDMI Output");
    EXPECT_EQ(again.Keeper().KeptId(), IdOf(L"HDMI Output"));
    EXPECT_EQ(Audio.Clients.size(), 1u);
    EXPECT_EQ(Policy.LastDeviceId, IdOf(L"HDMI Output"));
    // The test itself had set this index to 1, so 2 shows that a switch was really made during
    // start-up.
    EXPECT_EQ(Audio.DefaultIndex, 2);
    EXPECT_EQ(again.RzTrayIcon.LastBalloon().Text,
              L"Switched back to HDMI Output: USB Headset had been made the default.");
}

// The options key refuses writing: the box shows the error and goes back.
TEST_F(OptionsTest, AStateThatCannotBeSavedIsReportedAndTheBoxGoesBack) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, OptionsKey.Path().c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS | WRITE_DAC, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    PSECURITY_DESCRIPTOR readOnly = nullptr;
    // The list grants everyone read access and nothing else. "P" shuts out entries inherited from
    // the parent key, which could otherwise give the right to write back.
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;KR;;;WD)", SDDL_REVISION_1,
                                                                     &readOnly, nullptr));
    RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, readOnly);
    LocalFree(readOnly);
    RegCloseKey(key);
    HKEY probe = nullptr;
    // Rights are checked when a key is opened, so asking for KEY_SET_VALUE shows whether the new
    // list is enforced. Where it is not, the write would succeed and there would be no error to
    // see.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, OptionsKey.Path().c_str(), 0, KEY_SET_VALUE, &probe) ==
        ERROR_SUCCESS) {
        RegCloseKey(probe);
        GTEST_SKIP() << "this system does not enforce registry key rights";
    }
    TApplication application(Settings.Title); // its error display shows what escapes a handler
    TMainForm& form = Create();

    ClickBox(form.gboxSettings(), form.RzCheckBox1());

    ASSERT_EQ(Messages.Count(), 1);
    // No full stop is added, because the closing quote (0x27) lies below the full stop in
    // ErrorDisplayText's comparison.
    EXPECT_EQ(Messages.LastText(), L"Failed to set data for 'RegisterForNotifications'");
    EXPECT_FALSE(form.RzCheckBox1().Checked());
    // The failed write also keeps the client from being registered, so box, store and client
    // agree.
    EXPECT_EQ(Audio.Registrations, 0);

    // Full rights again, so that the key can go.
    HKEY owner = nullptr;
    PSECURITY_DESCRIPTOR full = nullptr;
    // The key's owner may still change its access list although the list grants only reading,
    // which is why WRITE_DAC can be opened here. If the opening fails, the conversion is not
    // reached and full stays null, which LocalFree accepts.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, OptionsKey.Path().c_str(), 0, WRITE_DAC, &owner) == ERROR_SUCCESS &&
        ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;KA;;;WD)", SDDL_REVISION_1, &full,
                                                             nullptr))
        RegSetKeySecurity(owner, DACL_SECURITY_INFORMATION, full);
    LocalFree(full);
    if (owner)
        RegCloseKey(owner);
}

TEST_F(OptionsTest, ACallbackAfterTheWindowWentDoesNothing) {
    TMainForm& form = Create();
    ClickBox(form.gboxSettings(), form.RzCheckBox1());
    ASSERT_EQ(Audio.Clients.size(), 1u);
    // This reference keeps the client alive after it is unregistered and the window is gone, as a
    // system thread in the middle of a call would.
    const Microsoft::WRL::ComPtr<IMMNotificationClient> late = Audio.Clients[0];

    FForm.reset();

    EXPECT_EQ(Audio.Unregistrations, 1);
    // Both entries must still return S_OK without needing the window. Running the queue afterwards
    // brings out any message they might have posted.
    EXPECT_EQ(late->OnDefaultDeviceChanged(eRender, eMultimedia, L"{late}"), S_OK);
    EXPECT_EQ(late->OnDeviceStateChanged(L"{late}", DEVICE_STATE_ACTIVE), S_OK);
    RunQueuedMessages();
}

} // namespace
