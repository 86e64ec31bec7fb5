// The default-device unit's decisions, without a window, over the fake audio system (one default
// per role) and the fake policy object.
#include "app/DefaultDevice.h"
#include "support/FakeCoreAudio.h"
#include "support/FakePolicyConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TVerdict = TDefaultDevice::TVerdict;

// Starts with keeping on and HDMI Output, index 2, as the default; the console role follows it
// unless a test sets ConsoleIndex. Device is built from Audio and Policy, so it is declared after
// them and destroyed first.
class DefaultDeviceTest : public testing::Test {
protected:
    DefaultDeviceTest() {
        Audio.Endpoints = {
            {L"Speakers", L"{speakers}"}, {L"USB Headset", L"{usb-2}"}, {L"HDMI Output", L"{hdmi}"}};
        Audio.DefaultIndex = 2;
        Device.Keeper().SetKeeping(true);
    }

    TFakeAudioSystem Audio;
    TFakePolicySystem Policy;
    TDefaultDevice Device{WithFakePolicy(Policy, Audio.Creator())};
};

// Each row keeps a device, places the console default and settles one burst. Both roles must be on
// the kept device for a plain Note: in the second row multimedia is right but console is on
// Speakers, so the verdict is SwitchBack. A kept id that is gone is replaced only when a single
// endpoint bears its name.
TEST_F(DefaultDeviceTest, ASettledBurstDecidesByTheKeptDeviceAndBothRoles) {
    const auto now = TDefaultKeeper::TClock::now();
    const struct {
        const char* Case;
        std::wstring KeptId, KeptName;
        int Console; // the console default, when not the multimedia one
        bool DefaultChanged;
        TVerdict Expected;
        std::wstring KeptAfter;
    } rows[] = {
        {"kept active, the default elsewhere", L"{speakers}", L"Speakers",
         TFakeAudioSystem::KSameAsMultimedia, true, TVerdict::SwitchBack, L"{speakers}"},
        {"multimedia kept, console taken", L"{hdmi}", L"HDMI Output", 0, true, TVerdict::SwitchBack,
         L"{hdmi}"},
        {"both roles kept", L"{hdmi}", L"HDMI Output", TFakeAudioSystem::KSameAsMultimedia, true,
         TVerdict::Note, L"{hdmi}"},
        {"kept id gone, one endpoint of its name", L"{usb-1}", L"USB Headset",
         TFakeAudioSystem::KSameAsMultimedia, false, TVerdict::SwitchBack, L"{usb-2}"},
        {"kept id gone, no endpoint of its name", L"{dock}", L"Dock", TFakeAudioSystem::KSameAsMultimedia,
         true, TVerdict::Note, L"{dock}"},
    };
    // The rows share one Device and one moment. Only two of them both change a default and switch
    // back, fewer than the four at which the fight test below sees keeping stop.
    for (const auto& row : rows) {
        Device.Keeper().Keep(row.KeptId, row.KeptName);
        Audio.ConsoleIndex = row.Console;
        const TDefaultDevice::TDecision decision = Device.Settle(row.DefaultChanged, now);
        EXPECT_EQ(decision.Verdict, row.Expected) << row.Case;
        // The move is expected exactly where the row's id changes, from {usb-1} to {usb-2}.
        EXPECT_EQ(decision.KeptDeviceMoved, row.KeptAfter != row.KeptId) << row.Case;
        EXPECT_EQ(Device.Keeper().KeptId(), row.KeptAfter) << row.Case;
        // The look names the multimedia default, which stays at index 2 even in the row that moves
        // console.
        EXPECT_EQ(decision.Look.Name, L"HDMI Output") << row.Case;
    }
}

TEST_F(DefaultDeviceTest, TwoEndpointsOfTheKeptNameAreNeitherOfThem) {
    // Now {usb-2} and {usb-3} share the name and neither has the kept id, so there is no telling
    // which one it became and the kept id must stay.
    Audio.Endpoints.push_back({L"USB Headset", L"{usb-3}"});
    Device.Keeper().Keep(L"{usb-1}", L"USB Headset");

    const TDefaultDevice::TDecision decision = Device.Settle(false, TDefaultKeeper::TClock::now());

    EXPECT_EQ(decision.Verdict, TVerdict::Note);
    EXPECT_FALSE(decision.KeptDeviceMoved);
    EXPECT_EQ(Device.Keeper().KeptId(), L"{usb-1}");
}

TEST_F(DefaultDeviceTest, OnlyBurstsThatChangedADefaultCountTowardsAFight) {
    Device.Keeper().Keep(L"{speakers}", L"Speakers");
    const auto now = TDefaultKeeper::TClock::now();
    // Six bursts without a changed default, more than the limit, and still each is switched back.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Device.Settle(false, now).Verdict, TVerdict::SwitchBack) << "devices only, " << i;
    std::vector<TVerdict> verdicts;
    // All at the same moment, so no time passes between them: three are switched back and the
    // fourth gives up. Had the six before counted, the first of these would already have stopped.
    for (int i = 0; i < 4; ++i)
        verdicts.push_back(Device.Settle(true, now).Verdict);
    EXPECT_EQ(verdicts, (std::vector<TVerdict>{TVerdict::SwitchBack, TVerdict::SwitchBack,
                                               TVerdict::SwitchBack, TVerdict::StopKeeping}));
}

TEST_F(DefaultDeviceTest, TheSwitchSetsConsoleThenMultimediaAndStopsAtTheFirstRefusal) {
    EXPECT_TRUE(Device.Switch(L"{speakers}").Succeeded());
    EXPECT_EQ(Policy.Roles, (std::vector<int>{eConsole, eMultimedia}));

    Policy.Roles.clear();
    // Only the second role is refused, so both are asked and the result is that of multimedia.
    Policy.MultimediaResult = E_ACCESSDENIED;
    const TDefaultDevice::TSwitchResult refused = Device.Switch(L"{speakers}");
    EXPECT_EQ(refused.Created, S_OK);
    EXPECT_EQ(refused.Switched, E_ACCESSDENIED);
    EXPECT_EQ(Policy.Roles, (std::vector<int>{eConsole, eMultimedia}));

    Policy.Roles.clear();
    // MultimediaResult is still E_ACCESSDENIED, so getting E_FAIL back shows that the console
    // refusal is the one returned.
    Policy.SwitchResult = E_FAIL;
    EXPECT_EQ(Device.Switch(L"{speakers}").Switched, E_FAIL);
    EXPECT_EQ(Policy.Roles, (std::vector<int>{eConsole})) << "multimedia is not asked once console failed";
    // The count covers the three switches above, so the policy object must be released after a
    // refusal as well as after a success.
    EXPECT_EQ(Policy.LiveObjects, 0);
}

} // namespace
