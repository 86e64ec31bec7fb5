/*
 * Checks what the user sees when a switch of the default playback device is asked for, from the
 * tray menu or from the window's radio group, and it succeeds, is refused or cannot start. The
 * form runs against the fixture's fakes: Audio supplies the endpoints and Policy receives the
 * switch, while Messages records the boxes. A test first sets how the fakes answer, then creates
 * the form and opens the menu or the window to fill its device list, and only then clicks. It
 * compares the recorded calls, boxes and balloons with counts taken before the click. The COM
 * result texts that those boxes show are tested on their own first.
 */
#include "AppFixture.h"

#include "app/ComResult.h"
#include "ui/MessageDialog.h"

namespace {

using Strings = std::vector<std::wstring>;

// Matches the whole caption and gives -1 if there is none. The menu must have been opened first,
// because that is what fills it.
int MenuIndexOf(TMainForm& AForm, const std::wstring& ACaption) {
    for (int i = 0; i < AForm.popAudioDevices.Count(); ++i)
        if (AForm.popAudioDevices.Items(i).Caption == ACaption)
            return i;
    return -1;
}

struct TResultCase {
    HRESULT Result;
    const wchar_t* Text;
};

class ComResultTest : public testing::TestWithParam<TResultCase> {};

TEST_P(ComResultTest, ShowsTheFixedTextAndFails) {
    // Must exist before the call, so that the box is recorded.
    TMessageRecorder messages;

    EXPECT_FALSE(CheckComResult(GetParam().Result));

    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.Shown[0].Caption, L"Error");
    EXPECT_EQ(messages.Shown[0].Icon, TDialogIcon::diError);
    EXPECT_EQ(messages.LastText(), GetParam().Text);
}

// The codes are E_NOINTERFACE, E_POINTER, CLASS_E_NOAGGREGATION and REGDB_E_CLASSNOTREG. The casts
// are needed because these values do not fit a signed 32-bit HRESULT, and braces reject a
// narrowing conversion.
INSTANTIATE_TEST_SUITE_P(
    KnownResults, ComResultTest,
    testing::Values(TResultCase{static_cast<HRESULT>(0x80004002),
                                L"The specified class does not implement the requested interface, or the "
                                L"controlling IUnknown does not expose the requested interface."},
                    TResultCase{static_cast<HRESULT>(0x80004003), L"The ppv parameter is NULL."},
                    TResultCase{static_cast<HRESULT>(0x80040110),
                                L"Class cannot be created as part of an aggregation"},
                    TResultCase{static_cast<HRESULT>(0x80040154), L"Class not registered"}));

TEST(ComResultTextTest, OtherValuesShowTheirBitPatternAndTheSystemsText) {
    TMessageRecorder messages;
    EXPECT_TRUE(CheckComResult(S_OK));
    EXPECT_EQ(messages.Count(), 0);

    // E_ACCESSDENIED has a system text; the text is used as the system gives it.
    const std::wstring denied = ComResultText(E_ACCESSDENIED);
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // that the text begins with this prefix.
    EXPECT_EQ(denied.rfind(L"Unknown COM error: [0x80070005] - ", 0), 0u) << testing::PrintToString(denied);
    // Only the length is checked, because the system's wording can differ with its language.
    EXPECT_GT(denied.size(), std::wstring(L"Unknown COM error: [0x80070005] - ").size());
    // A success code other than S_OK is a failure too; negative values never get a minus sign.
    EXPECT_EQ(ComResultText(1).rfind(L"Unknown COM error: [0x00000001] - ", 0), 0u);
    // Here the system has no text to add, so the result ends right after the dash.
    EXPECT_EQ(ComResultText(static_cast<HRESULT>(0xDEADBEEF)), L"Unknown COM error: [0xDEADBEEF] - ");
    EXPECT_FALSE(CheckComResult(1));
    EXPECT_EQ(messages.Count(), 1);
}

TEST_F(MainFormTest, ChoosingADeviceInTheMenuSwitchesConsoleThenMultimediaAndLeavesCommunications) {
    SwitchesTakeEffect();
    // Communications starts on Speakers, index 0. If the switch touched that role as well, the
    // index would become 2, that of HDMI Output.
    Audio.CommunicationsIndex = 0;
    TMainForm& form = Create();
    form.popAudioDevicesPopup();

    form.popAudioDevices.Click(MenuIndexOf(form, L"HDMI Output"));

    // One choice counts as one switch but makes two calls, because each call sets a single role.
    EXPECT_EQ(Policy.Switches, 1);
    EXPECT_EQ(Policy.Calls, 2);
    EXPECT_EQ(Policy.LastDeviceId, L"{0.0.0.00000000}.{hdmi}");
    EXPECT_EQ(Policy.Roles, (std::vector<int>{eConsole, eMultimedia}));
    EXPECT_EQ(Audio.DefaultFor(eConsole), Audio.DefaultFor(eMultimedia));
    EXPECT_EQ(Audio.CommunicationsIndex, 0) << "communications stays as the user set it";
    EXPECT_EQ(Policy.LiveObjects, 0) << "the policy object lives for one switch";
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text, L"New default audio playback: HDMI Output");
    EXPECT_EQ(form.RzTrayIcon.Hint(), L"Current Audio: HDMI Output");
    // The restore steps ran, but nothing shows the window, and the flag says so.
    EXPECT_FALSE(form.IsVisible);
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
    // The radio group follows the switch even while the window is hidden: HDMI Output is the third
    // item.
    EXPECT_EQ(form.gboxDevices().ItemIndex(), 2);
    EXPECT_EQ(Messages.Count(), 0);

    // So the next left click shows it.
    form.RzTrayIconLButtonDown();
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
}

TEST_F(MainFormTest, SwitchingToTheCurrentDefaultShowsNoBalloon) {
    TMainForm& form = Create();
    form.popAudioDevicesPopup();
    const int balloons = form.RzTrayIcon.BalloonCount();

    form.popAudioDevices.Click(MenuIndexOf(form, L"Speakers"));

    // The switch is still carried out; only the announcement is left out, because the default did
    // not change.
    EXPECT_EQ(Policy.Switches, 1);
    EXPECT_EQ(form.RzTrayIcon.BalloonCount(), balloons);
}

TEST_F(MainFormTest, APolicyObjectThatCannotBeCreatedGivesOneBoxAndNoBalloon) {
    Policy.CreateResult = REGDB_E_CLASSNOTREG;
    TMainForm& form = Create();
    form.popAudioDevicesPopup();
    const int balloons = form.RzTrayIcon.BalloonCount();
    // Refreshing the devices creates a new enumerator, so an unchanged count later means that no
    // refresh took place.
    const int refreshes = Audio.EnumeratorsCreated;

    form.popAudioDevices.Click(MenuIndexOf(form, L"USB Headset"));

    EXPECT_EQ(Messages.Count(), 1);
    EXPECT_EQ(Messages.LastText(), L"Class not registered");
    EXPECT_EQ(form.RzTrayIcon.BalloonCount(), balloons);
    EXPECT_EQ(Audio.EnumeratorsCreated, refreshes);
    EXPECT_EQ(Policy.Switches, 0);
}

// TextStart is only the beginning of the expected message, since the system's own text may follow
// it. Name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct TRefusal {
    const char* Name;
    HRESULT Result;
    const wchar_t* TextStart;
};

// MainFormTest is already a test fixture, so only the parameter interface is added. TestWithParam
// would bring in a second testing::Test base.
class RefusedSwitchTest : public MainFormTest, public testing::WithParamInterface<TRefusal> {};

TEST_P(RefusedSwitchTest, ShowsTheBoxThenTheFailureBalloonWithoutRefreshing) {
    Policy.SwitchResult = GetParam().Result;
    TMainForm& form = Create();
    form.popAudioDevicesPopup();
    const int refreshes = Audio.EnumeratorsCreated;

    form.popAudioDevices.Click(MenuIndexOf(form, L"USB Headset"));

    ASSERT_EQ(Messages.Count(), 1);
    EXPECT_EQ(Messages.LastText().rfind(GetParam().TextStart, 0), 0u)
        << testing::PrintToString(Messages.LastText());
    const TBalloon& balloon = form.RzTrayIcon.LastBalloon();
    EXPECT_EQ(balloon.Text, L"Oh, no, switching your default audio playback device failed.");
    EXPECT_EQ(balloon.Icon, TBalloonIcon::biError);
    EXPECT_EQ(balloon.Title, L"Quillmere Tonelatch");
    EXPECT_EQ(balloon.TimeoutMs, 10000u);
    EXPECT_EQ(Audio.EnumeratorsCreated, refreshes) << "no refresh after a failed switch";
    EXPECT_FALSE(form.IsVisible);
    EXPECT_EQ(Policy.LiveObjects, 0);
}

// The value 1 would pass the SUCCEEDED macro, yet the program treats it as a refusal: only S_OK
// counts as a switch made.
INSTANTIATE_TEST_SUITE_P(
    Results, RefusedSwitchTest,
    testing::Values(TRefusal{"Failure", E_FAIL, L"Unknown COM error: [0x80004005] - "},
                    TRefusal{"SuccessCodeOtherThanSOk", 1, L"Unknown COM error: [0x00000001] - "},
                    TRefusal{"NoInterface", E_NOINTERFACE, L"The specified class does not implement"}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(MainFormTest, ClickingARadioButtonSwitchesAndKeepsTheClickedButtonSelected) {
    SwitchesTakeEffect();
    TMainForm& form = Create();
    form.RzTrayIconLButtonDown();

    form.gboxDevices().ClickItem(1);

    EXPECT_EQ(Policy.Switches, 1) << "the refill inside the switch starts no second switch";
    EXPECT_EQ(Policy.LastDeviceId, L"{0.0.0.00000000}.{headset}");
    EXPECT_EQ(form.gboxDevices().ItemIndex(), 1);
    // The group has to end up enabled, because a disabled one starts no switch and later clicks
    // would have no effect.
    EXPECT_TRUE(form.gboxDevices().Enabled());
    EXPECT_EQ(form.DefaultDeviceName(), L"USB Headset");
}

TEST_F(MainFormTest, AFailedSwitchFromTheRadioGroupStillSelectsTheClickedButton) {
    Policy.SwitchResult = E_FAIL;
    TMainForm& form = Create();
    form.RzTrayIconLButtonDown();

    form.gboxDevices().ClickItem(2);

    // After a failure the selection and the real default differ: the third button is selected
    // while Speakers remains the default.
    EXPECT_EQ(form.gboxDevices().ItemIndex(), 2);
    EXPECT_EQ(form.DefaultDeviceName(), L"Speakers");
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text,
              L"Oh, no, switching your default audio playback device failed.");
}

TEST_F(MainFormTest, ADisabledRadioGroupStartsNoSwitch) {
    TMainForm& form = Create();
    form.RzTrayIconLButtonDown();
    form.gboxDevices().SetEnabled(false);

    form.gboxDevices().ClickItem(2);

    EXPECT_EQ(Policy.Switches, 0);
    // Disabling holds back only the switch. The selection itself still moves to the clicked item.
    EXPECT_EQ(form.gboxDevices().ItemIndex(), 2);
}

TEST_F(MainFormTest, ARealButtonClickReachesTheSwitch) {
    TMainForm& form = Create();
    form.RzTrayIconLButtonDown();
    const HWND button =
        FindWindowExW(form.gboxDevices().Handle(), nullptr, L"TonelatchToggle", L"HDMI Output");
    ASSERT_TRUE(button);

    // Unlike ClickItem, this goes through the button's own window procedure. A click takes both
    // messages, at a point inside the button.
    SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    MSG message;
    // Empties the queue, so that anything the click posted has been handled before the check.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);

    EXPECT_EQ(Policy.LastDeviceId, L"{0.0.0.00000000}.{hdmi}");
}

// A switch by the keyboard (Space on a device) refills the group: the focus stays on the selected
// device, so the arrows and Tab go on working.
TEST_F(MainFormTest, TheKeyboardKeepsTheFocusThroughASwitch) {
    SwitchesTakeEffect();
    TMainForm& form = Create();
    form.RzTrayIconLButtonDown();
    // Found before the switch and compared afterwards, so the test also requires that the refill
    // keeps this very button window instead of making a new one.
    const HWND hdmi = FindWindowExW(form.gboxDevices().Handle(), nullptr, L"TonelatchToggle", L"HDMI Output");
    ASSERT_TRUE(hdmi);
    SetFocus(hdmi);
    PressKey(VK_SPACE);
    // Shows that Space really made a switch; without one the focus check below would prove
    // nothing.
    EXPECT_EQ(form.DefaultDeviceName(), L"HDMI Output");
    EXPECT_EQ(GetFocus(), hdmi) << "the selected device's button keeps the focus";
    PressKey(VK_TAB);
    EXPECT_NE(GetFocus(), hdmi) << "Tab moves on";
    EXPECT_NE(GetFocus(), nullptr);

    // The focus elsewhere stays where it was.
    SetFocus(form.cbStartWithWindows().Handle());
    form.RzTrayIconRestoreApp();
    EXPECT_EQ(GetFocus(), form.cbStartWithWindows().Handle());
}

TEST_F(MainFormTest, ASwitchWhoseRefreshLostADeviceLeavesAValidSelection) {
    // Switching to the last device makes the first one vanish (unplugged meanwhile).
    Policy.OnSwitch = [this](const std::wstring&, ERole ARole) {
        // The callback runs once for each role. Without this test the multimedia call would erase
        // a second endpoint and leave one instead of two.
        if (ARole != eConsole)
            return;
        Audio.Endpoints.erase(Audio.Endpoints.begin());
        // Three endpoints less one leaves two, so the default becomes index 1, which is HDMI
        // Output after the shift.
        Audio.DefaultIndex = static_cast<int>(Audio.Endpoints.size()) - 1;
    };
    TMainForm& form = Create();
    form.RzTrayIconLButtonDown();

    // Index 2 is valid at the click but lies past the end once the refresh has left two items, so
    // the clicked index cannot simply be selected again.
    form.gboxDevices().ClickItem(2);

    ASSERT_EQ(form.gboxDevices().Items().Count(), 2);
    EXPECT_LT(form.gboxDevices().ItemIndex(), 2) << "no selection past the end of the items";
    EXPECT_EQ(form.gboxDevices().ItemIndex(), 1) << "the refill selected the new default";
}

// Step names the call that reports success but hands back no object. Listed and DefaultName are
// what the form should show in spite of it.
struct TNullCase {
    const char* Name;
    TFakeAudioSystem::TNullStep Step;
    std::vector<std::wstring> Listed;
    std::wstring DefaultName;
};

class NullObjectTest : public MainFormTest, public testing::WithParamInterface<TNullCase> {};

TEST_P(NullObjectTest, ASuccessWithoutAnObjectIsTakenAsAFailure) {
    // The default is deliberately not the first device, so a name found through the default
    // endpoint cannot be confused with the first entry of the list.
    Audio.DefaultIndex = 1;
    Audio.NullOnSuccess = GetParam().Step;
    TMainForm& form = Create();

    form.popAudioDevicesPopup();

    EXPECT_EQ(DeviceMenuCaptions(), GetParam().Listed);
    EXPECT_EQ(form.DefaultDeviceName(), GetParam().DefaultName);
}

// The captions are compared as a whole vector, so their order counts too.
const std::vector<std::wstring> KAllThree{L"Speakers", L"USB Headset", L"HDMI Output"};

// The list and the default's name are found separately. A missing device or identifier empties the
// list but leaves the default's name, while a missing default endpoint does the reverse. Both need
// the enumerator and the property store, so without either nothing is shown.
INSTANTIATE_TEST_SUITE_P(Steps, NullObjectTest,
                         testing::Values(TNullCase{"Enumerator", TFakeAudioSystem::nsCreate, {}, L""},
                                         TNullCase{"Collection", TFakeAudioSystem::nsEnum, {}, L""},
                                         TNullCase{"Device", TFakeAudioSystem::nsItem, {}, L"USB Headset"},
                                         TNullCase{"PropertyStore", TFakeAudioSystem::nsStore, {}, L""},
                                         TNullCase{"Identifier", TFakeAudioSystem::nsId, {}, L"USB Headset"},
                                         TNullCase{"DefaultDevice", TFakeAudioSystem::nsDefault, KAllThree,
                                                   L""}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(MainFormTest, APolicyObjectCreatedWithoutAnObjectIsReportedNotCalled) {
    // Creation reports success but yields a null pointer, so checking the result code alone would
    // lead to a call through null.
    Policy.CreateGivesNull = true;
    TMainForm& form = Create();
    form.popAudioDevicesPopup();

    form.popAudioDevices.Click(1);

    EXPECT_EQ(Policy.Switches, 0);
    ASSERT_EQ(Messages.Count(), 1);
    // The null pointer is reported as E_POINTER, with the same text that a real result of that
    // value would get.
    EXPECT_EQ(Messages.LastText(), ComResultText(E_POINTER));
}

// A switch made in the window changes nothing of the windows' order: the balloon it raises is not
// covered by anything the program does (another window above stays above).
TEST_F(MainFormTest, ASwitchInTheWindowLeavesTheWindowsOrderAlone) {
    SwitchesTakeEffect();
    TMainForm& form = Create();
    form.RzTrayIconLButtonDown();
    const HWND cover = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"cover", WS_POPUP | WS_VISIBLE, 0, 0, 50,
                                       50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(cover, nullptr);
    // Puts the cover on top without activating it, so the form's window lies below it but stays as
    // it was otherwise.
    SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Walks down the window order from the cover. Meeting the form's window on the way means that
    // the cover is above it.
    const auto coverAbove = [&] {
        for (HWND below = GetWindow(cover, GW_HWNDNEXT); below; below = GetWindow(below, GW_HWNDNEXT))
            if (below == form.Handle())
                return true;
        return false;
    };
    // The starting order has to be certain, or the same check after the switch would say nothing
    // about the switch.
    ASSERT_TRUE(coverAbove());

    form.gboxDevices().ClickItem(form.gboxDevices().Items().IndexOf(L"HDMI Output"));
    // Handles queued messages before the order is checked, so that a raise that was only posted
    // would show as well.
    RunQueuedMessages();

    EXPECT_EQ(Policy.Switches, 1);
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text, L"New default audio playback: HDMI Output");
    EXPECT_TRUE(coverAbove()) << "the switch raised the window";
    DestroyWindow(cover);
}

} // namespace

namespace {

TEST_F(MainFormTest, AMultimediaRoleThatIsRefusedShowsOneBoxAndOneFailureBalloon) {
    SwitchesTakeEffect();
    // The console role is accepted and only the second call is refused, so the switch fails
    // halfway.
    Policy.MultimediaResult = E_ACCESSDENIED;
    TMainForm& form = Create();
    const int balloons = form.RzTrayIcon.BalloonCount();
    form.popAudioDevicesPopup();

    form.popAudioDevices.Click(MenuIndexOf(form, L"HDMI Output"));

    // Both roles were tried and no third call followed, so the console role is not set back after
    // the refusal.
    EXPECT_EQ(Policy.Roles, (std::vector<int>{eConsole, eMultimedia}));
    EXPECT_EQ(Messages.Count(), 1);
    // A switch that is half done counts as failed: there is one balloon in all, and it is the
    // failure one.
    EXPECT_EQ(form.RzTrayIcon.BalloonCount(), balloons + 1);
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text,
              L"Oh, no, switching your default audio playback device failed.");
}

} // namespace
