// The program against the model of Windows' audio layer (tools/audio-model), which the test
// fixture put in Wine's enumerator's place: one default per role, notifications in bursts from a
// thread of the model's, devices that are unplugged and plugged in again (PulseAudio sinks
// unloaded and loaded), and devices that come back under a new id. The model is driven from
// outside by its control program, as another program or the user's hands would drive Windows.
#include "AppFixture.h"

#include "app/DeviceSettings.h"
#include "app/MainForm.h"
#include "base/Handles.h"
#include "support/CommandOutput.h"
#include "support/HostPath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Read under HKEY_CURRENT_USER. The Switches count in it is compared before and after an action,
// so a test never depends on what earlier tests left there.
constexpr wchar_t KStandInRecord[] = L"Software\\Tonelatch\\PolicyConfigStandIn";
// Within a second of the change, as the user sees it.
constexpr DWORD KAnswerMs = 1000;

// Widens byte by byte without decoding, so only ASCII text comes through unchanged. The trailing
// line end has to go because the result is compared with other ids and put inside quotes in the
// next command.
std::wstring Trimmed(const std::string& AText) {
    std::wstring text(AText.begin(), AText.end());
    // The empty test comes first: back() on an empty string is undefined, and output of nothing
    // but line ends empties the string here.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r'))
        text.pop_back();
    return text;
}

// One run of the model's control program; its output, its status checked.
std::wstring Model(const std::wstring& AArguments) {
    unsigned long code = 0;
    // The program's path is quoted in case it holds spaces, but AArguments goes in as it is:
    // callers quote names and ids themselves and may join several commands with " ; " to have them
    // done in one run.
    const std::string output =
        RunAndCapture(L"\"" + HostPath(AUDIOMODEL_PROGRAM) + L"\" " + AArguments, code);
    // An EXPECT, since ASSERT cannot be used in a function that returns a value. After a failed
    // run the test goes on with whatever text was printed.
    EXPECT_EQ(code, 0u) << "audiomodel " << testing::PrintToString(AArguments) << ": " << output;
    return Trimmed(output);
}

// The result of the read is not checked: before anything has been counted the value may be
// missing, and the zero set here is then the answer.
DWORD StandInSwitches() {
    DWORD switches = 0, size = sizeof switches;
    RegGetValueW(HKEY_CURRENT_USER, KStandInRecord, L"Switches", RRF_RT_REG_DWORD, nullptr, &switches, &size);
    return switches;
}

// Tests arrange the model first, then build the form with Create or KeepChosen, change the
// defaults from outside with Model, and run messages so that the form can answer. They judge by
// three things: the default of each role as the model reports it, the growth of StandInSwitches,
// and the number and text of the tray balloons.
class WindowsModelTest : public testing::Test {
protected:
    // Members are constructed before this body runs, so the test's key exists by now. Settings
    // must point to it before Create, or the form would not use the test's own options.
    WindowsModelTest() { Settings.OptionsKey = OptionsKey.Absolute(); }
    void SetUp() override { Model(L"reset"); }
    // The form goes first, so that no keeper is left to answer the unplugging and the reset with
    // switches of its own.
    void TearDown() override {
        FForm.reset();
        // Calls Model and not Unplug, which would erase from the very vector this loop walks
        // through.
        for (const std::wstring& sink : FPlugged)
            Model(L"unplug " + sink);
        Model(L"reset");
    }

    // Messages queued during construction have run when this returns, so a test can check what the
    // form does at start without waiting. The reference is good until TearDown destroys the form.
    TMainForm& Create() {
        FForm = std::make_unique<TMainForm>(Settings);
        RunQueuedMessages();
        return *FForm;
    }
    // Another program, or Windows itself.
    void Plug(const std::wstring& ASink, const std::wstring& AName, bool ATakeDefault = false) {
        // The name is quoted because it may hold spaces; the sink's name is not, so it must be a
        // single word. With ATakeDefault the arrival and the move of the default are one command.
        Model(L"plug " + ASink + L" \"" + AName + L"\"" + (ATakeDefault ? L" --take-default" : L""));
        FPlugged.push_back(ASink);
    }
    // Forgetting the sink keeps TearDown from unplugging it a second time. A sink that a test
    // leaves plugged in stays listed and is removed there.
    void Unplug(const std::wstring& ASink) {
        Model(L"unplug " + ASink);
        std::erase(FPlugged, ASink);
    }
    // Asks the model at each call. The same name can give another id once the device is back in
    // another port, so tests that compare the two take the old id before the unplugging.
    static std::wstring Id(const std::wstring& AName) { return Model(L"id \"" + AName + L"\""); }
    // Answers for playback; for a recording role the tests add the word capture to the command
    // themselves.
    static std::wstring Default(const wchar_t* ARole) { return Model(std::wstring(L"get ") + ARole); }

    // Needs a form, so Create must have run before.
    void Choose(const std::wstring& AName) { ChooseInMenu(*FForm, AName); }
    // The user chooses AName and checks "Disallow changes by others".
    TMainForm& KeepChosen(const std::wstring& AName) {
        // The choice comes before the click on the box, because the device that is the default at
        // the click is the one the keeper takes on.
        TMainForm& form = Create();
        Choose(AName);
        ClickBox(form.gboxSettings(), form.RzCheckBox2());
        EXPECT_EQ(form.Keeper().KeptName(), AName);
        RunMessagesFor(400); // the notifications of the choice itself
        return form;
    }
    // Leaves the options as an earlier run with a kept device would have. It must come before
    // Create for the form to find them at its start. Sizes are in bytes and include the closing
    // null: "USB Headset" has 11 characters, so 12 * 2 = 24 bytes are written.
    void StoreKept(const std::wstring& AId, const std::wstring& AName) {
        RegSetKeyValueW(HKEY_CURRENT_USER, OptionsKey.Path().c_str(), L"KeptDeviceId", REG_SZ, AId.c_str(),
                        static_cast<DWORD>((AId.size() + 1) * sizeof(wchar_t)));
        RegSetKeyValueW(HKEY_CURRENT_USER, OptionsKey.Path().c_str(), L"KeptDeviceName", REG_SZ,
                        AName.c_str(), static_cast<DWORD>((AName.size() + 1) * sizeof(wchar_t)));
        const DWORD on = 1;
        RegSetKeyValueW(HKEY_CURRENT_USER, OptionsKey.Path().c_str(), L"DisallowChangesByOthers", REG_DWORD,
                        &on, sizeof on);
    }
    // Counts from the form's creation and includes what it announces at start, so most tests take
    // a baseline and look at the difference.
    int Balloons() const { return FForm->RzTrayIcon.BalloonCount(); }
    const std::wstring& LastBalloon() const { return FForm->RzTrayIcon.LastBalloon().Text; }

    // Declared first, so COM is initialised before the other members are built and released after
    // they are destroyed, the form among them.
    TComInitialization Com;
    TOptionsTestKey OptionsKey;
    TAppSettings Settings;
    TMessageRecorder Messages;
    std::unique_ptr<TMainForm> FForm;
    std::vector<std::wstring> FPlugged;
};

TEST_F(WindowsModelTest, TheModelKeepsOneDefaultPerRole) {
    // Only two roles are set; multimedia keeps what the reset gave it. The check below says only
    // what it is not, so this test does not depend on which device that is.
    Model(L"default console \"" + Id(L"USB Headset") + L"\" ; default communications \"" +
          Id(L"HDMI Output") + L"\"");
    const std::wstring multimedia = Default(L"multimedia");
    EXPECT_EQ(Default(L"console"), Id(L"USB Headset"));
    EXPECT_EQ(Default(L"communications"), Id(L"HDMI Output"));
    EXPECT_NE(multimedia, Id(L"USB Headset"));

    // The program reads the multimedia role's.
    TMainForm& form = Create();
    std::wstring name;
    // A form that read the console role would find USB Headset here.
    ASSERT_TRUE(ReadFriendlyName(form.Endpoints().DefaultDevice().Get(), name));
    EXPECT_NE(name, L"USB Headset");
}

TEST_F(WindowsModelTest, TheSwitchSetsConsoleAndMultimediaAndLeavesCommunications) {
    // Communications is put on a device that is never chosen below, so a switch that touched all
    // three roles would show.
    Model(L"default communications \"" + Id(L"HDMI Output") + L"\"");
    TMainForm& form = Create();

    Choose(L"USB Headset");

    EXPECT_EQ(Default(L"console"), Id(L"USB Headset"));
    EXPECT_EQ(Default(L"multimedia"), Id(L"USB Headset"));
    EXPECT_EQ(Default(L"communications"), Id(L"HDMI Output"));
    EXPECT_EQ(LastBalloon(), L"New default audio playback: USB Headset");
    EXPECT_EQ(form.RzTrayIcon.Hint(), L"Current Audio: USB Headset");
    form.popAudioDevicesPopup();
    // Items with a Tag of 0 are passed over. Among the others the check mark must be on the chosen
    // device and on no differently named one.
    for (int i = 0; i < form.popAudioDevices.Count(); ++i)
        if (form.popAudioDevices.Items(i).Tag != 0) {
            EXPECT_EQ(form.popAudioDevices.Items(i).Checked,
                      form.popAudioDevices.Items(i).Caption == L"USB Headset");
        }

    // From the window too.
    form.RzTrayIconLButtonDown();
    // The item is looked up by its text, so the order of the devices in the list does not matter.
    form.gboxDevices().ClickItem(form.gboxDevices().Items().IndexOf(L"Speakers"));
    EXPECT_EQ(Default(L"console"), Id(L"Speakers"));
    EXPECT_EQ(Default(L"multimedia"), Id(L"Speakers"));
    EXPECT_EQ(Default(L"communications"), Id(L"HDMI Output"));
    EXPECT_EQ(Messages.Count(), 0);
}

TEST_F(WindowsModelTest, WithTheCommunicationsBoxEveryRoleIsSetFromTheMenuAndTheKey) {
    Model(L"default communications \"" + Id(L"HDMI Output") + L"\"");
    TMainForm& form = Create();
    // ClickBox toggles: this click checks the box, and the same call further down unchecks it.
    ClickBox(form.gboxSettings(), form.cbSetCommunicationsDevice());

    Choose(L"USB Headset");
    EXPECT_EQ(Default(L"console"), Id(L"USB Headset"));
    EXPECT_EQ(Default(L"multimedia"), Id(L"USB Headset"));
    EXPECT_EQ(Default(L"communications"), Id(L"USB Headset"));

    // Unchecked again: communications stays where the last switch put it.
    ClickBox(form.gboxSettings(), form.cbSetCommunicationsDevice());
    Choose(L"Speakers");
    EXPECT_EQ(Default(L"multimedia"), Id(L"Speakers"));
    EXPECT_EQ(Default(L"communications"), Id(L"USB Headset"));
    EXPECT_EQ(Messages.Count(), 0);
}

TEST_F(WindowsModelTest, ACommunicationsDefaultTakenByAnotherProgramIsSwitchedBackOnce) {
    TMainForm& form = KeepChosen(L"Speakers");
    // KeepChosen made its choice with this box unchecked, which leaves communications alone. The
    // device is therefore chosen again once the box is checked.
    ClickBox(form.gboxSettings(), form.cbSetCommunicationsDevice());
    Choose(L"Speakers"); // all three roles now
    RunMessagesFor(400);
    ASSERT_EQ(Default(L"communications"), Id(L"Speakers"));
    // Taken only after the messages of the second choice have run, so that the choice's own switch
    // and balloon are in the baseline.
    const DWORD switches = StandInSwitches();
    const int balloons = Balloons();

    Model(L"default communications \"" + Id(L"HDMI Output") + L"\" ; repeat ; properties 20");

    // The wait ends at the first switch and proves that the answer came in time. The further 600
    // ms are needed for the count below: without them a second, unwanted switch could come after
    // the check.
    EXPECT_TRUE(RunMessagesUntil([&] { return StandInSwitches() > switches; }, KAnswerMs));
    RunMessagesFor(600);
    EXPECT_EQ(StandInSwitches(), switches + 1);
    EXPECT_EQ(Default(L"communications"), Id(L"Speakers"));
    EXPECT_EQ(Balloons(), balloons + 1);
    EXPECT_EQ(LastBalloon(), L"Switched back to Speakers: HDMI Output had been made the default.");
}

TEST_F(WindowsModelTest, ADefaultMovedDuringSleepIsAnsweredOnceOnWaking) {
    TMainForm& form = Create(); // neither option: no client hears the change
    Choose(L"Speakers");
    const int balloons = Balloons();
    Model(L"default all \"" + Id(L"HDMI Output") + L"\"");
    RunMessagesFor(300);
    EXPECT_EQ(Balloons(), balloons) << "nobody listened";

    // Windows can send both messages for a single waking, the second when a user is present. Both
    // are posted back to back, and only one balloon may come of them.
    PostMessageW(form.Handle(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    PostMessageW(form.Handle(), WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0);
    RunMessagesFor(500);
    EXPECT_EQ(Balloons(), balloons + 1);
    EXPECT_EQ(LastBalloon(), L"New default audio playback: HDMI Output");
    EXPECT_EQ(form.RzTrayIcon.Hint(), L"Current Audio: HDMI Output");
}

TEST_F(WindowsModelTest, ARecordingSwitchChangesNoPlaybackRoleAndTheKeeperLetsItBe) {
    TMainForm& form = KeepChosen(L"Speakers");
    const std::wstring microphone = Id(L"Headset Microphone");
    const DWORD switches = StandInSwitches();
    const int balloons = Balloons();

    ChooseRecordingInMenu(form, L"Headset Microphone");
    RunMessagesFor(600); // the model's notifications of the capture roles

    EXPECT_EQ(Model(L"get console capture"), microphone);
    EXPECT_EQ(Model(L"get multimedia capture"), microphone);
    // Communications was not set by the choice, so its check also relies on Speakers being the
    // model's default after a reset.
    for (const wchar_t* role : {L"console", L"multimedia", L"communications"})
        EXPECT_EQ(Default(role), Id(L"Speakers")) << testing::PrintToString(std::wstring(role));
    EXPECT_EQ(StandInSwitches(), switches + 1) << "the recording switch, and no switch-back";
    EXPECT_EQ(Balloons(), balloons + 1);
    EXPECT_EQ(LastBalloon(), L"New default audio recording: Headset Microphone");
    EXPECT_EQ(form.Keeper().KeptName(), L"Speakers");
    EXPECT_EQ(Messages.Count(), 0);
}

TEST_F(WindowsModelTest, ABurstOfThreeRolesByTwoFlowsAndARepeatGivesOneSwitchBackAndOneBalloon) {
    KeepChosen(L"Speakers");
    const DWORD switches = StandInSwitches();
    const int balloons = Balloons();

    // The device decides the flow: HDMI Output moves the three playback roles and the monitor the
    // three recording ones. Six changes of role are thus followed by a repeat and property
    // notifications, and the keeper has to take them all as one event.
    Model(L"default all \"" + Id(L"HDMI Output") + L"\" ; default all \"" + Id(L"Monitor of USB Headset") +
          L"\" ; repeat ; properties 20");

    EXPECT_TRUE(RunMessagesUntil([&] { return StandInSwitches() > switches; }, KAnswerMs));
    RunMessagesFor(600); // the switch-back's own notifications, and anything more
    EXPECT_EQ(StandInSwitches(), switches + 1);
    EXPECT_EQ(Balloons(), balloons + 1);
    EXPECT_EQ(LastBalloon(), L"Switched back to Speakers: HDMI Output had been made the default.");
    EXPECT_EQ(Default(L"console"), Id(L"Speakers"));
    EXPECT_EQ(Default(L"multimedia"), Id(L"Speakers"));
    EXPECT_EQ(Default(L"communications"), Id(L"HDMI Output")) << "communications is the user's business";
}

TEST_F(WindowsModelTest, AChangeOfTheConsoleRoleAloneIsSwitchedBackToo) {
    KeepChosen(L"Speakers");
    const DWORD switches = StandInSwitches();

    // Multimedia stays on Speakers, so a keeper that compared only the role the form shows as the
    // default would see nothing to do.
    Model(L"default console \"" + Id(L"HDMI Output") + L"\"");

    EXPECT_TRUE(RunMessagesUntil([&] { return StandInSwitches() > switches; }, KAnswerMs));
    EXPECT_EQ(Default(L"console"), Id(L"Speakers"));
}

TEST_F(WindowsModelTest, AKeptDeviceUnpluggedLeavesTheNewDefaultAndIsSwitchedBackToWhenPluggedIn) {
    Plug(L"tl_monitor", L"Studio Monitor");
    KeepChosen(L"Studio Monitor");
    // Read while the device is plugged in. It returns through the same sink and under the same id,
    // so this value also serves for the last check.
    const std::wstring kept = Id(L"Studio Monitor");
    const DWORD switches = StandInSwitches();
    const int balloons = Balloons();

    Unplug(L"tl_monitor");
    RunMessagesFor(800);
    EXPECT_EQ(StandInSwitches(), switches);
    EXPECT_EQ(Balloons(), balloons) << "no balloon while the kept device is away";
    EXPECT_NE(Default(L"multimedia"), kept) << "Windows moved the default";

    Plug(L"tl_monitor", L"Studio Monitor");
    // The baseline dates from before the unplugging, so the one switch allowed covers both the
    // absence and the return.
    EXPECT_TRUE(RunMessagesUntil([&] { return StandInSwitches() > switches; }, KAnswerMs))
        << "switched back within a second of the device's return";
    RunMessagesFor(400);
    EXPECT_EQ(StandInSwitches(), switches + 1);
    EXPECT_EQ(Balloons(), balloons + 1);
    // rfind with position 0 tests for a prefix. The rest of the text names the device that had
    // become the default in the meantime, which the test leaves open.
    EXPECT_EQ(LastBalloon().rfind(L"Switched back to Studio Monitor: ", 0), 0u)
        << testing::PrintToString(LastBalloon());
    EXPECT_EQ(Default(L"multimedia"), kept);
}

TEST_F(WindowsModelTest, AKeptDeviceBackUnderANewIdIsFoundByItsNameWhileRunning) {
    Plug(L"tl_port1", L"Travel Headset");
    TMainForm& form = KeepChosen(L"Travel Headset");
    const std::wstring oldId = Id(L"Travel Headset");
    Unplug(L"tl_port1");
    RunMessagesFor(400);
    // Taken after the unplugging has settled, so only the answer to the return is counted.
    const DWORD switches = StandInSwitches();

    Plug(L"tl_port2", L"Travel Headset"); // the same headset in another port
    const std::wstring newId = Id(L"Travel Headset");
    // With an unchanged id the keeper would find the device without its name, and the rest would
    // prove nothing.
    ASSERT_NE(newId, oldId);

    EXPECT_TRUE(RunMessagesUntil([&] { return StandInSwitches() > switches; }, 3000));
    RunMessagesFor(400);
    EXPECT_EQ(Default(L"multimedia"), newId);
    EXPECT_EQ(Default(L"console"), newId);
    EXPECT_EQ(form.Keeper().KeptId(), newId);
    EXPECT_EQ(OptionsKey.Text(L"KeptDeviceId"), newId) << "stored for the next start";
    EXPECT_EQ(StandInSwitches(), switches + 1);
}

TEST_F(WindowsModelTest, AKeptDeviceBackUnderANewIdIsFoundByItsNameAtStart) {
    Plug(L"tl_port2", L"Travel Headset");
    const std::wstring newId = Id(L"Travel Headset");
    Model(L"default all \"" + Id(L"HDMI Output") + L"\"");
    // No device has this id, so the name is the only way to the headset. Device, default and
    // options are all in place before the form starts.
    StoreKept(L"{0.0.0.00000000}.{00000000-0000-0000-0000-00000000dead}", L"Travel Headset");

    TMainForm& form = Create();

    // Checked straight after Create, with no further wait: finding the device and switching back
    // belong to the start itself.
    EXPECT_EQ(Default(L"multimedia"), newId);
    EXPECT_EQ(form.Keeper().KeptId(), newId);
    EXPECT_EQ(OptionsKey.Text(L"KeptDeviceId"), newId);
    EXPECT_EQ(LastBalloon(), L"Switched back to Travel Headset: HDMI Output had been made the default.");
}

TEST_F(WindowsModelTest, TwoEndpointsOfTheKeptNameLeaveTheDefaultAndSayNothing) {
    // The model already has a USB Headset, so the stored name now fits two endpoints while the
    // stored id fits none. Choosing either would be a guess.
    Plug(L"tl_usb2", L"USB Headset"); // a second device of that name
    const std::wstring hdmi = Id(L"HDMI Output");
    Model(L"default all \"" + hdmi + L"\"");
    StoreKept(L"{0.0.0.00000000}.{00000000-0000-0000-0000-00000000dead}", L"USB Headset");
    const DWORD switches = StandInSwitches();

    TMainForm& form = Create();
    RunMessagesFor(400);

    EXPECT_EQ(StandInSwitches(), switches);
    EXPECT_EQ(Default(L"multimedia"), hdmi);
    EXPECT_EQ(form.RzTrayIcon.BalloonCount(), 1);
    EXPECT_EQ(LastBalloon(), L"Default audio playback: HDMI Output") << "the start's announcement, no more";
}

TEST_F(WindowsModelTest, WindowsMovesTheDefaultToANewlyPluggedDeviceAndTheKeptDeviceWinsBack) {
    KeepChosen(L"Speakers");
    const DWORD switches = StandInSwitches();
    const int balloons = Balloons();

    // Unlike in the unplugging tests, the kept device is present throughout, so the move must be
    // answered and not left alone.
    Plug(L"tl_bluetooth", L"Bluetooth Speaker", true);

    EXPECT_TRUE(RunMessagesUntil([&] { return StandInSwitches() > switches; }, 3000));
    RunMessagesFor(400);
    EXPECT_EQ(StandInSwitches(), switches + 1);
    EXPECT_EQ(Default(L"multimedia"), Id(L"Speakers"));
    EXPECT_EQ(Balloons(), balloons + 1);
    EXPECT_EQ(LastBalloon(), L"Switched back to Speakers: Bluetooth Speaker had been made the default.");
}

TEST_F(WindowsModelTest, AFightIsCountedInBurstsNotNotifications) {
    TMainForm& form = KeepChosen(L"Speakers");
    const DWORD switches = StandInSwitches();
    const std::wstring hdmi = Id(L"HDMI Output");
    int stopBalloons = 0;
    // Each taking is a burst of three roles and a repeat: nine notifications, one taking.
    for (int taking = 0; taking < 4; ++taking) {
        const int balloons = Balloons();
        Model(L"default all \"" + hdmi + L"\" ; repeat");
        // Waits for a balloon and not for a switch, because the last taking brings a balloon but
        // no switch.
        RunMessagesUntil([&] { return Balloons() > balloons; }, 2000);
        // Lets the burst and the answer's own notifications run out, so that the next taking is
        // counted as a new one.
        RunMessagesFor(300);
        if (LastBalloon().find(L"stopped keeping") != std::wstring::npos)
            ++stopBalloons;
        if (taking < 3) {
            EXPECT_EQ(StandInSwitches(), switches + taking + 1) << "taking " << taking;
        }
    }
    EXPECT_EQ(StandInSwitches(), switches + 3);
    EXPECT_EQ(stopBalloons, 1);
    EXPECT_FALSE(form.RzCheckBox2().Checked());
    EXPECT_EQ(Default(L"multimedia"), hdmi) << "the other program keeps its default";
}

TEST_F(WindowsModelTest, NotificationsAnnounceTheMultimediaDefaultOnlyWhenItChanges) {
    TMainForm& form = Create();
    ClickBox(form.gboxSettings(), form.RzCheckBox1());
    const std::wstring before = Default(L"multimedia");
    // Must differ from the present multimedia default, or setting it later would be no change. If
    // that is HDMI Output, Speakers is taken, otherwise HDMI Output.
    const std::wstring other = before == Id(L"HDMI Output") ? Id(L"Speakers") : Id(L"HDMI Output");
    const int balloons = Balloons();

    // After this, console and communications are already on the other device and the recording
    // roles have moved, while multimedia is untouched. The single command further down is then the
    // only change that may be announced.
    Model(L"repeat ; properties 20 ; default all \"" + Id(L"Monitor of Speakers") +
          L"\" ; default communications \"" + other + L"\" ; default console \"" + other + L"\"");
    RunMessagesFor(800);
    EXPECT_EQ(Balloons(), balloons) << "repeats, properties, capture, communications and console alone";

    Model(L"default multimedia \"" + other + L"\"");
    EXPECT_TRUE(RunMessagesUntil([&] { return Balloons() > balloons; }, KAnswerMs));
    RunMessagesFor(400);
    EXPECT_EQ(Balloons(), balloons + 1);
    EXPECT_EQ(LastBalloon().rfind(L"New default audio playback: ", 0), 0u);
    EXPECT_EQ(form.DefaultDeviceName(), other == Id(L"Speakers") ? L"Speakers" : L"HDMI Output");
}

TEST_F(WindowsModelTest, TheShownWindowFollowsDevicesThatComeAndGo) {
    TMainForm& form = Create();
    ClickBox(form.gboxSettings(), form.RzCheckBox1());
    form.RzTrayIconLButtonDown();
    // The focus is put on a control outside the list, to show that refilling the list as devices
    // come and go does not move it.
    SetFocus(form.cbStartWithWindows().Handle());

    Plug(L"tl_dock", L"Dock Speakers");
    EXPECT_TRUE(
        RunMessagesUntil([&] { return form.gboxDevices().Items().IndexOf(L"Dock Speakers") >= 0; }, 3000));
    Unplug(L"tl_dock");
    EXPECT_TRUE(
        RunMessagesUntil([&] { return form.gboxDevices().Items().IndexOf(L"Dock Speakers") < 0; }, 3000));
    EXPECT_EQ(GetFocus(), form.cbStartWithWindows().Handle());
}

} // namespace

namespace {

// A device the user renamed, unplugged and plugged into another port: Windows gives it a new id,
// and its name follows it, in the menu and in the store; with a second device of that name it
// follows neither.
TEST_F(WindowsModelTest, ARenamedDeviceBackUnderANewIdKeepsItsName) {
    Plug(L"tl_port1", L"Travel Headset");
    const std::wstring oldId = Id(L"Travel Headset");
    // Saved before the form starts. SystemName holds the name Windows gives, which is what can
    // still be matched once the id has changed; Name is the user's.
    DeviceSettings::Save(Settings.OptionsKey, {.Id = oldId, .Name = L"Mine", .SystemName = L"Travel Headset"});
    TMainForm& form = Create();
    form.popAudioDevicesPopup();
    // The menu's items and DeviceList share their indexes, so the item is found by its system name
    // although its caption is the user's.
    EXPECT_EQ(form.popAudioDevices.Items(form.DeviceList().IndexOf(L"Travel Headset")).Caption, L"Mine");

    Unplug(L"tl_port1");
    Plug(L"tl_port2", L"Travel Headset");
    const std::wstring newId = Id(L"Travel Headset");
    ASSERT_NE(newId, oldId);
    // The handler is called directly, with no message run by the test since the plugging, so
    // opening the menu must itself take up the new device and its stored name.
    form.popAudioDevicesPopup();

    const int index = form.DeviceList().IndexOf(L"Travel Headset");
    ASSERT_NE(index, -1);
    EXPECT_EQ(form.popAudioDevices.Items(index).Caption, L"Mine");
    const std::vector<TDeviceSetting> stored = DeviceSettings::Load(Settings.OptionsKey);
    // One record means that the old one was given the new id, and no second one was added beside
    // it.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Id, newId);
    EXPECT_EQ(stored[0].Name, L"Mine");
}

TEST_F(WindowsModelTest, AHiddenDeviceBackUnderANewIdBesideAnotherOfItsNameMatchesNeither) {
    const std::wstring gone = L"{0.0.0.00000000}.{00000000-0000-0000-0000-00000000dead}";
    // The record is hidden and its id fits no device, while its system name will fit both devices
    // plugged in next.
    DeviceSettings::Save(Settings.OptionsKey, {.Id = gone, .Hidden = true, .SystemName = L"Travel Headset"});
    Plug(L"tl_port2", L"Travel Headset");
    Plug(L"tl_port3", L"Travel Headset");

    TMainForm& form = Create();
    form.popAudioDevicesPopup();

    int shown = 0;
    for (int i = 0; i < form.popAudioDevices.Count(); ++i)
        shown += form.popAudioDevices.Items(i).Caption == L"Travel Headset" ? 1 : 0;
    EXPECT_EQ(shown, 2) << "both shown: which one was hidden cannot be told";
    const std::vector<TDeviceSetting> stored = DeviceSettings::Load(Settings.OptionsKey);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Id, gone) << "kept for when the device is back alone";
}

} // namespace
