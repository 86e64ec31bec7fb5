/*
 * Drives the main form over a fake audio system, through its handlers and real window messages,
 * then reads back the window, the device list and the tray icon's hint and balloons. Create()
 * hands most tests a form whose start-up is done; the tests about start-up order construct the
 * form themselves, so that they can look at it before the queued messages run. Later changes are
 * made in the fake first and reach the form through RefreshDeviceList(). The last tests do without
 * the fixture and cover error texts, the box for an exception that escapes a handler, and the
 * single-instance check.
 */
#include "AppFixture.h"

#include "app/Application.h"
#include "app/SingleInstance.h"
#include "base/Exception.h"
#include "ui/MessageDialog.h"

namespace {

using Strings = std::vector<std::wstring>;

TEST_F(MainFormTest, StartsHiddenWithTheDevicesListedAndTheDefaultAnnounced) {
    TMainForm& form = Create();

    EXPECT_FALSE(IsWindowVisible(form.Handle()));
    EXPECT_FALSE(form.IsVisible);
    EXPECT_EQ(form.Caption(), L"Quillmere Tonelatch");
    ASSERT_EQ(form.DeviceList().Count(), 3);
    EXPECT_EQ(form.DefaultDeviceName(), L"Speakers");

    const TBalloon& balloon = form.RzTrayIcon.LastBalloon();
    // Start-up itself accounts for this one balloon, so tests that count later balloons take the
    // count after Create() as their base.
    EXPECT_EQ(form.RzTrayIcon.BalloonCount(), 1);
    EXPECT_EQ(balloon.Title, L"Quillmere Tonelatch");
    EXPECT_EQ(balloon.Text, L"Default audio playback: Speakers");
    EXPECT_EQ(balloon.Icon, TBalloonIcon::biInfo);
    EXPECT_EQ(balloon.TimeoutMs, 10000u);
    EXPECT_EQ(form.RzTrayIcon.Hint(), L"Current Audio: Speakers");
}

TEST_F(MainFormTest, TheIconComesFirstAndTheMessageLoopRunsTheRestOfStartup) {
    // Constructed here rather than by Create(), because nothing may run the message queue before
    // the first group of checks.
    TMainForm form(Settings, WithFakePolicy(Policy, Audio.Creator()));

    EXPECT_FALSE(form.StartupFinished());
    EXPECT_TRUE(form.RzTrayIcon.Handle());
    EXPECT_EQ(form.DeviceList().Count(), 0);
    EXPECT_EQ(form.RzTrayIcon.BalloonCount(), 0);
    // Zero enumerators before the loop and one after it show that the constructor leaves the audio
    // system alone and that start-up enumerates once.
    EXPECT_EQ(Audio.EnumeratorsCreated, 0);

    RunQueuedMessages();

    EXPECT_TRUE(form.StartupFinished());
    EXPECT_EQ(form.Caption(), L"Quillmere Tonelatch");
    EXPECT_EQ(form.DeviceList().Count(), 3);
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text, L"Default audio playback: Speakers");
    EXPECT_EQ(Audio.EnumeratorsCreated, 1);
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
}

TEST_F(MainFormTest, AClickOnTheIconBeforeTheLoopRanFinishesStartupFirst) {
    TMainForm form(Settings, WithFakePolicy(Policy, Audio.Creator()));
    int finished = 0;
    form.OnStartupFinished = [&] { ++finished; };

    // SendMessageW returns only when the click has been handled, and it leaves posted messages in
    // the queue. The checks that follow therefore see a start-up finished by the click alone.
    SendMessageW(form.RzTrayIcon.Handle(), TTrayIcon::KCallbackMessage, 1, MAKELPARAM(WM_LBUTTONDOWN, 1));

    EXPECT_TRUE(IsWindowVisible(form.Handle()));
    EXPECT_EQ(form.Caption(), L"Quillmere Tonelatch");
    ASSERT_EQ(form.gboxDevices().Items().Count(), 3);
    EXPECT_EQ(form.gboxDevices().Items().Strings(2), L"HDMI Output");
    EXPECT_EQ(form.gboxDevices().ItemIndex(), 0);
    RunQueuedMessages(); // the posted start-up finds it done
    // A second run of start-up would make this 2 and would add a second balloon.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(form.RzTrayIcon.BalloonCount(), 1);
}

TEST_F(MainFormTest, WithoutADefaultNothingIsAnnouncedAndTheHintStaysEmpty) {
    // Set before the form exists, so no default name is ever known. Losing a default that was
    // already announced is a different case, in which the name is kept.
    Audio.DefaultIndex = -1;
    TMainForm& form = Create();

    EXPECT_EQ(form.RzTrayIcon.BalloonCount(), 0);
    EXPECT_EQ(form.RzTrayIcon.Hint(), L"");
    EXPECT_EQ(form.DefaultDeviceName(), L"");
}

struct TPlacementCase {
    const char* Name;
    RECT WorkArea; // on the 1024 x 768 test screen
    // The right and bottom edges of the window in screen coordinates, not its top left corner.
    POINT Expected;
};

class PlacementTest : public MainFormTest, public testing::WithParamInterface<TPlacementCase> {};

TEST_P(PlacementTest, IsPlacedFromTheWorkAreasWidthAndHeight) {
    // The work area has to be in force before Create(), since nothing later in the test asks the
    // form to place itself again.
    const TWorkArea area(GetParam().WorkArea);
    ASSERT_TRUE(area.Set()) << "the system did not take the work area";
    TMainForm& form = Create();

    RECT window{};
    GetWindowRect(form.Handle(), &window);
    const LONG width = window.right - window.left, height = window.bottom - window.top;
    const RECT& w = GetParam().WorkArea;
    // Only the size of the work area counts, not its origin. With {60, 0, 1024, 768} the width is
    // 964, so the window ends at 964 - 5 = 959. With {0, 40, 1024, 768} the height is 728 and the
    // bottom edge is at 723.
    EXPECT_EQ(window.left, (w.right - w.left) - width - 5);
    EXPECT_EQ(window.top, (w.bottom - w.top) - height - 5);
    // With the taskbar at the left or top the window ends that many pixels short of the edge.
    EXPECT_EQ(window.right, GetParam().Expected.x);
    EXPECT_EQ(window.bottom, GetParam().Expected.y);
}

INSTANTIATE_TEST_SUITE_P(Taskbars, PlacementTest,
                         testing::Values(TPlacementCase{"AtTheBottom", {0, 0, 1024, 728}, {1019, 723}},
                                         TPlacementCase{"AtTheLeft", {60, 0, 1024, 768}, {959, 763}},
                                         TPlacementCase{"AtTheTop", {0, 40, 1024, 768}, {1019, 723}}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(MainFormTest, HasItsDesignClientSizeAtNinetySixDpi) {
    TMainForm& form = Create();

    RECT client{};
    GetClientRect(form.Handle(), &client);
    // The design size holds only at 96 dpi, so another dpi ends the test here instead of failing
    // on sizes that mean nothing.
    ASSERT_EQ(DpiOf(form.Handle()), 96u);
    EXPECT_EQ(client.right, 301);
    EXPECT_EQ(client.bottom, 464);
    const auto style = GetWindowLongPtrW(form.Handle(), GWL_STYLE);
    EXPECT_FALSE(style & WS_THICKFRAME) << "fixed border";
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
}

TEST_F(MainFormTest, ScalesWindowAndControlsWhenTheDpiChanges) {
    TMainForm& form = Create();
    // This rectangle is 500 by 700, while the expected client area is the design size times 1.5.
    // The form's client size is thus not simply taken from the suggestion.
    RECT suggested{100, 100, 600, 800};

    SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));

    RECT client{}, about{};
    GetClientRect(form.Handle(), &client);
    // Halves are rounded up: 301 * 1.5 = 451.5 gives 452, and for the button 97 * 1.5 = 145.5
    // gives 146.
    EXPECT_EQ(client.right, 452); // 301 at 150 %
    EXPECT_EQ(client.bottom, 696); // 464 at 150 %
    GetWindowRect(form.btnAbout().Handle(), &about);
    EXPECT_EQ(about.right - about.left, 146); // 97 at 150 %
    EXPECT_EQ(about.bottom - about.top, 62);
    LOGFONTW font{};
    GetObjectW(form.btnAbout().FontHandle(), sizeof font, &font);
    // A negative lfHeight asks for a character height without internal leading: 12 * 144 / 72 = 24
    // pixels.
    EXPECT_EQ(font.lfHeight, -24); // 12 pt at 144 dpi
}

TEST_F(MainFormTest, ClosingOnlyHidesTheWindow) {
    TMainForm& form = Create();
    form.RzTrayIconLButtonDown();
    ASSERT_TRUE(IsWindowVisible(form.Handle()));

    // The default handling of WM_CLOSE would destroy the window. The handle must survive, because
    // the tray icon's click shows the same window again.
    SendMessageW(form.Handle(), WM_CLOSE, 0, 0);

    EXPECT_TRUE(IsWindow(form.Handle()));
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
    EXPECT_FALSE(form.IsVisible);
}

TEST_F(MainFormTest, TheControlsHaveTheirCaptionsAndAFirstStartHasEveryBoxUnchecked) {
    TMainForm& form = Create();

    EXPECT_EQ(form.gboxSettings().Text(), L"Settings");
    EXPECT_EQ(form.cbStartWithWindows().Text(), L"Start with Windows");
    EXPECT_EQ(form.RzLabel1().Text(), L"Premium and coming functions");
    EXPECT_EQ(form.RzCheckBox1().Text(), L"Register for notifications");
    EXPECT_EQ(form.RzCheckBox2().Text(), L"Disallow changes by others");
    EXPECT_EQ(form.RzURLLabel1().Text(), Settings.MakerWebAddress);
    EXPECT_FALSE(form.RzCheckBox1().Checked());
    EXPECT_FALSE(form.RzCheckBox2().Checked());
    EXPECT_FALSE(form.cbStartWithWindows().Checked());
    EXPECT_EQ(OptionsKey.Flag(L"RegisterForNotifications"), -1) << "a first start writes no option";
}

struct TAnnouncementCase {
    const char* Name;
    std::vector<int> Defaults; // default endpoint at each refresh after start (-1: none)
    Strings Balloons;          // every balloon text after the first announcement
    std::wstring Hint;
};

class AnnouncementTest : public MainFormTest, public testing::WithParamInterface<TAnnouncementCase> {};

TEST_P(AnnouncementTest, AnnouncesEachChangeOnce) {
    // Becomes index 3, after the fake's three named devices; the last case makes this nameless
    // endpoint the default.
    Audio.Endpoints.push_back({L"", L"{nameless}"});
    TMainForm& form = Create();
    Strings balloons;
    int seen = form.RzTrayIcon.BalloonCount();

    for (int index : GetParam().Defaults) {
        Audio.DefaultIndex = index;
        form.RefreshDeviceList();
        // Counts are compared, not texts, so that an announcement repeated with the same words
        // would be noticed too.
        if (form.RzTrayIcon.BalloonCount() != seen) {
            EXPECT_EQ(form.RzTrayIcon.BalloonCount(), seen + 1) << "one balloon per refresh at most";
            seen = form.RzTrayIcon.BalloonCount();
            balloons.push_back(form.RzTrayIcon.LastBalloon().Text);
        }
    }

    EXPECT_EQ(balloons, GetParam().Balloons);
    EXPECT_EQ(form.RzTrayIcon.Hint(), GetParam().Hint);
}

// The wording depends on the last known name. In {3, 2} the name goes from Speakers to empty,
// which is announced as new, and then from empty to HDMI Output, which reads like a first
// announcement. In {-1, 0} the missing default leaves Speakers known, so its return is no change.
INSTANTIATE_TEST_SUITE_P(
    Defaults, AnnouncementTest,
    testing::Values(TAnnouncementCase{"Unchanged", {0, 0}, {}, L"Current Audio: Speakers"},
                    TAnnouncementCase{"ChangedElsewhere",
                                      {1},
                                      {L"New default audio playback: USB Headset"},
                                      L"Current Audio: USB Headset"},
                    TAnnouncementCase{"NoDefaultKeepsTheName", {-1, 0}, {}, L"Current Audio: Speakers"},
                    TAnnouncementCase{
                        "EmptyNameThenANameIsAFirstAnnouncementAgain",
                        {3, 2},
                        {L"New default audio playback: ", L"Default audio playback: HDMI Output"},
                        L"Current Audio: HDMI Output"}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(MainFormTest, NoEndpointsAnnouncesNothingAndKeepsTheKnownDefault) {
    TMainForm& form = Create();
    // Emptied only after start-up has learned the default; the list must follow, while the name,
    // the hint and the device held for it stay.
    Audio.Endpoints.clear();

    form.RefreshDeviceList();

    EXPECT_EQ(form.DeviceList().Count(), 0);
    EXPECT_EQ(form.DefaultDeviceName(), L"Speakers");
    EXPECT_EQ(form.RzTrayIcon.Hint(), L"Current Audio: Speakers");
    EXPECT_TRUE(form.Endpoints().DefaultDevice());
}

TEST(ApplicationTest, ErrorDisplayAddsAFullStopAfterCharactersAboveIt) {
    struct TCase {
        std::wstring Message, Shown;
    };
    // What counts is whether the last character's code is above that of the full stop (0x2E). The
    // slash (0x2F), the question mark (0x3F) and letters get one added; the closing bracket (0x29)
    // and the percent sign (0x25) do not. An empty text stays empty.
    for (const TCase& c : {TCase{L"Access denied", L"Access denied."}, TCase{L"Done.", L"Done."},
                           TCase{L"Is it?", L"Is it?."}, TCase{L"Open (2)", L"Open (2)"},
                           TCase{L"50%", L"50%"}, TCase{L"", L""}, TCase{L"Ends in /", L"Ends in /."}})
        EXPECT_EQ(ErrorDisplayText(c.Message), c.Shown) << testing::PrintToString(c.Message);
}

TEST(ApplicationTest, AnErrorEscapingAHandlerIsShownCaptionedWithTheTitle) {
    TMessageRecorder messages;
    TApplication application(L"Quillmere Tonelatch");
    TAppSettings settings;
    TFakeAudioSystem audio;
    TMainForm form(settings, audio.Creator());
    // Thrown while SendMessageW is still running, so it has to be caught on the way and turned
    // into a box, or it would end the test instead.
    form.btnAbout().OnClick = [] { throw EOSError(L"Something went wrong"); };

    // The notification a clicked button sends to its parent: BN_CLICKED in the high word, the
    // control's id in the low word and its handle in lParam. It goes to the settings group box,
    // not to the form.
    SendMessageW(form.gboxSettings().Handle(), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED),
                 reinterpret_cast<LPARAM>(form.btnAbout().Handle()));

    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.Shown[0].Caption, L"Quillmere Tonelatch");
    EXPECT_EQ(messages.Shown[0].Text, L"Something went wrong.");
    EXPECT_EQ(messages.Shown[0].Icon, TDialogIcon::diError);
    ASSERT_EQ(messages.Shown[0].Buttons.size(), 1u);
    EXPECT_EQ(messages.Shown[0].Buttons[0].Caption, L"OK");
    EXPECT_TRUE(IsWindow(form.Handle())) << "the program goes on";
}

TEST(SingleInstanceTest, ASecondInstanceFindsTheFirst) {
    // The process id keeps test programs that run at the same time from finding each other's
    // instance.
    const std::wstring name = L"Local\\Tonelatch.Test." + std::to_wstring(GetCurrentProcessId());
    // Both objects live to the end of the test, so the first still holds the name when the second
    // looks for it.
    TSingleInstance first(name);
    TSingleInstance second(name);

    EXPECT_TRUE(first.IsFirst());
    EXPECT_FALSE(second.IsFirst());
}

} // namespace
