// The two options against Wine's real device layer: Wine's enumerator tells a registered client
// when the registry value DefaultOutput changes, which another process (reg.exe here) or the
// policy-configuration stand-in writes.
#include "AppFixture.h"

#include "app/MainForm.h"
#include "base/Handles.h"
#include "support/CommandOutput.h"
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

constexpr wchar_t KDriverKey[] = L"Software\\Wine\\Drivers\\winepulse.drv";
constexpr wchar_t KStandInRecord[] = L"Software\\Tonelatch\\PolicyConfigStandIn";

// Nullopt means that the value could not be read as a string, in which case TearDown deletes it
// instead of writing one.
std::optional<std::wstring> DefaultOutput() {
    wchar_t buffer[512];
    DWORD size = sizeof buffer;
    if (RegGetValueW(HKEY_CURRENT_USER, KDriverKey, L"DefaultOutput", RRF_RT_REG_SZ, nullptr, buffer,
                     &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(buffer);
}

// Returns 0 while the record does not exist, because switches keeps its initial value when the
// read fails. The count stays in the registry between tests, so they compare it with a number
// taken earlier and not with a fixed one.
DWORD StandInSwitches() {
    DWORD switches = 0, size = sizeof switches;
    RegGetValueW(HKEY_CURRENT_USER, KStandInRecord, L"Switches", RRF_RT_REG_DWORD, nullptr, &switches, &size);
    return switches;
}

// Another process makes the endpoint the default, as another program would.
void OtherProgramMakesDefault(const std::wstring& AId) {
    unsigned long code = 0;
    // The key and the identifier are quoted for the command line. The /f switch overwrites an
    // existing value without asking; otherwise reg.exe would wait for an answer.
    RunAndCapture(L"reg.exe add \"HKCU\\" + std::wstring(KDriverKey) +
                      L"\" /v DefaultOutput /t REG_SZ /d \"" + AId + L"\" /f",
                  code);
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but goes
    // on.
    ASSERT_EQ(code, 0u);
}

// Holds the form in a pointer so that a test can end one form and start another on the same
// options key. Each test gets its own saved copy of DefaultOutput, put back in TearDown.
class RealWatchTest : public testing::Test {
protected:
    // The constructor body runs once the members exist, so the settings point at the test's
    // options key before any form is created from them.
    RealWatchTest() { Settings.OptionsKey = OptionsKey.Absolute(); }
    void SetUp() override { FSaved = DefaultOutput(); }
    void TearDown() override {
        // The form goes first. A live form with an option switched on would take the restored
        // value for another program's change, and could announce it or switch it back.
        FForm.reset();
        if (FSaved)
            RegSetKeyValueW(HKEY_CURRENT_USER, KDriverKey, L"DefaultOutput", REG_SZ, FSaved->c_str(),
                            static_cast<DWORD>((FSaved->size() + 1) * sizeof(wchar_t)));
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, KDriverKey, L"DefaultOutput");
    }

    TMainForm& Create() {
        // The new form is built before the assignment destroys the old one. A test that wants only
        // one form alive at a time must reset FForm first.
        FForm = std::make_unique<TMainForm>(Settings);
        // Handles what construction left in the queue, so a test starts from a settled form.
        RunQueuedMessages();
        return *FForm;
    }
    // Looks in the current form's list, so Create must have run. An unlisted name gives an empty
    // string, which would then be written as the default.
    std::wstring IdOf(const wchar_t* AName) {
        const int index = FForm->DeviceList().IndexOf(AName);
        if (index < 0)
            return L"";
        return static_cast<const TDeviceHolder&>(*FForm->DeviceList().Objects(index)).DeviceId();
    }
    void Choose(const wchar_t* AName) { ChooseInMenu(*FForm, AName); }

    TComInitialization Com;
    TOptionsTestKey OptionsKey;
    TAppSettings Settings;
    TMessageRecorder Messages;
    std::unique_ptr<TMainForm> FForm;
    std::optional<std::wstring> FSaved;
};

TEST_F(RealWatchTest, WithTheBoxCheckedAnotherProgramsChangeIsAnnouncedAtOnce) {
    TMainForm& form = Create();
    // Sets a known starting point, whatever default the system had before.
    Choose(L"Speakers");
    ASSERT_EQ(form.DefaultDeviceName(), L"Speakers");

    // Box off: nothing happens until the next look.
    OtherProgramMakesDefault(IdOf(L"USB Headset"));
    // The condition is never true, so messages are handled for the full 500 ms. A notification
    // thus has time to arrive, and the unchanged name below means that it was ignored, not merely
    // late.
    RunMessagesUntil([] { return false; }, 500);
    EXPECT_EQ(form.DefaultDeviceName(), L"Speakers");
    EXPECT_EQ(form.RzTrayIcon.Hint(), L"Current Audio: Speakers");

    ClickBox(form.gboxSettings(), form.RzCheckBox1());
    // The system's default is already USB Headset here although the form still shows Speakers, so
    // a third device is needed to make a real change from both.
    OtherProgramMakesDefault(IdOf(L"HDMI Output"));
    EXPECT_TRUE(RunMessagesUntil([&] { return form.DefaultDeviceName() == L"HDMI Output"; }));
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text, L"New default audio playback: HDMI Output");
    EXPECT_EQ(form.RzTrayIcon.Hint(), L"Current Audio: HDMI Output");
    EXPECT_EQ(Messages.Count(), 0);
}

TEST_F(RealWatchTest, KeepingSwitchesBackThroughThePolicyObject) {
    TMainForm& form = Create();
    Choose(L"Speakers");
    ClickBox(form.gboxSettings(), form.RzCheckBox2());
    // Checking the box keeps the device that is the default at that moment, so Speakers had to be
    // chosen first.
    ASSERT_EQ(form.Keeper().KeptName(), L"Speakers");
    // Both counts are taken after Choose, which is itself a switch and would otherwise be
    // included.
    const DWORD switches = StandInSwitches();
    const int balloons = form.RzTrayIcon.BalloonCount();

    OtherProgramMakesDefault(IdOf(L"HDMI Output"));

    EXPECT_TRUE(RunMessagesUntil([&] { return StandInSwitches() > switches; }));
    RunMessagesUntil([] { return false; }, 300); // the switch-back's own notification
    // The switch-back changes DefaultOutput again and so causes a notification of its own. Exactly
    // one more switch shows that the form did not answer its own change.
    EXPECT_EQ(StandInSwitches(), switches + 1);
    EXPECT_EQ(DefaultOutput(), IdOf(L"Speakers"));
    EXPECT_EQ(form.RzTrayIcon.BalloonCount(), balloons + 1);
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text,
              L"Switched back to Speakers: HDMI Output had been made the default.");
    EXPECT_EQ(Messages.Count(), 0);
}

TEST_F(RealWatchTest, AFightOfSixChangesEndsKeepingAfterThreeSwitchBacks) {
    TMainForm& form = Create();
    Choose(L"Speakers");
    ClickBox(form.gboxSettings(), form.RzCheckBox2());
    // The difference is what counts: with 10 switches recorded here, the record may show at most
    // 13 after the six changes.
    const DWORD switches = StandInSwitches();
    int stopBalloons = 0;
    for (int change = 0; change < 6; ++change) {
        const int balloons = form.RzTrayIcon.BalloonCount();
        OtherProgramMakesDefault(IdOf(L"HDMI Output"));
        // Each round waits for the form's answer before the next change. A round without a balloon
        // ends after 2000 ms.
        RunMessagesUntil([&] { return form.RzTrayIcon.BalloonCount() > balloons; }, 2000);
        // The count is checked again because the wait may have timed out. LastBalloon would then
        // still be an earlier one, and a single "stopped keeping" balloon would be counted in
        // several rounds.
        if (form.RzTrayIcon.BalloonCount() > balloons &&
            form.RzTrayIcon.LastBalloon().Text.find(L"stopped keeping") != std::wstring::npos)
            ++stopBalloons;
    }
    EXPECT_LE(StandInSwitches() - switches, 3u);
    EXPECT_EQ(stopBalloons, 1);
    EXPECT_FALSE(form.RzCheckBox2().Checked());
    // The box is cleared in the stored options too, so a later start would not take up keeping
    // again.
    EXPECT_EQ(OptionsKey.Flag(L"DisallowChangesByOthers"), 0);
    EXPECT_EQ(DefaultOutput(), IdOf(L"HDMI Output")) << "the other program keeps its default";
}

TEST_F(RealWatchTest, AtStartAnotherDefaultIsSwitchedBackToTheKeptDevice) {
    // This first form serves only to look up the identifiers, which the stored options need.
    Create();
    const std::wstring speakers = IdOf(L"Speakers"), hdmi = IdOf(L"HDMI Output");
    // Ended before the options and the default are changed, so that no running form reacts and the
    // next one meets them at its start.
    FForm.reset();
    RegSetKeyValueW(HKEY_CURRENT_USER, OptionsKey.Path().c_str(), L"KeptDeviceId", REG_SZ, speakers.c_str(),
                    static_cast<DWORD>((speakers.size() + 1) * sizeof(wchar_t)));
    // For an array literal sizeof counts the terminator: nine characters, 18 bytes.
    RegSetKeyValueW(HKEY_CURRENT_USER, OptionsKey.Path().c_str(), L"KeptDeviceName", REG_SZ, L"Speakers",
                    sizeof L"Speakers");
    const DWORD on = 1;
    RegSetKeyValueW(HKEY_CURRENT_USER, OptionsKey.Path().c_str(), L"DisallowChangesByOthers", REG_DWORD, &on,
                    sizeof on);
    OtherProgramMakesDefault(hdmi);
    const DWORD switches = StandInSwitches();

    TMainForm& form = Create();

    EXPECT_TRUE(form.RzCheckBox2().Checked());
    // No further wait is needed: the switch-back is done by the time Create has built the form and
    // handled its queued messages.
    EXPECT_EQ(StandInSwitches(), switches + 1);
    EXPECT_EQ(DefaultOutput(), speakers);
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text,
              L"Switched back to Speakers: HDMI Output had been made the default.");
}

} // namespace
