/*
 * Drives real controls on a test form through window messages sent to their handles, then compares
 * click counts, check states or the hint window. SendMessageW returns once the control has handled
 * the message, so the mouse and keyboard tests need no message loop. The hint test runs one,
 * because the hint comes up some time after the mouse move.
 */
#include "ui/CheckBox.h"
#include "ui/Form.h"
#include "ui/Hints.h"
#include "ui/LinkLabel.h"
#include "ui/PictureButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

class TTestForm : public TForm {
public:
    TTestForm() : TForm(L"TonelatchClickTestForm", {300, 200}) {}
};

// A clickable control of either kind, and how many clicks it reported.
struct TClickable {
    TControl* Control;
    int* Clicks;
};

enum TMouse { mDownInside, mUpInside, mUpOutside, mCaptureLost };

// Positions are relative to the control: (5, 5) lies inside the controls used here, (-40, 500)
// outside. Capture is really released, so Windows itself tells the window that held it.
void Send(HWND AControl, TMouse AStep) {
    switch (AStep) {
    case mDownInside: SendMessageW(AControl, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)); break;
    case mUpInside: SendMessageW(AControl, WM_LBUTTONUP, 0, MAKELPARAM(5, 5)); break;
    case mUpOutside: SendMessageW(AControl, WM_LBUTTONUP, 0, MAKELPARAM(-40, 500)); break;
    case mCaptureLost: ReleaseCapture(); break;
    }
}

struct TClickCase {
    const char* Name;
    std::vector<TMouse> Steps;
    int Clicks;
};

class ClickTest : public testing::TestWithParam<TClickCase> {};

TEST_P(ClickTest, OnlyAPressAndAReleaseOnTheControlClickIt) {
    TTestForm form;
    int pictureClicks = 0, linkClicks = 0;
    TPictureButton picture(form, {10, 10}, {32, 32}, 1, true);
    picture.OnClick = [&] { ++pictureClicks; };
    TLinkLabel link(form, {10, 60, 200, 80}, L"https://example.com/", {});
    link.OnClick = [&] { ++linkClicks; };

    // The picture gets the whole sequence before the link does, and each has its own counter, so
    // one case checks both kinds of control.
    for (const TClickable& control : {TClickable{&picture, &pictureClicks}, TClickable{&link, &linkClicks}})
        for (TMouse step : GetParam().Steps)
            Send(control.Control->Handle(), step);

    EXPECT_EQ(pictureClicks, GetParam().Clicks);
    EXPECT_EQ(linkClicks, GetParam().Clicks);
}

// A release counts only if a press on the control came before it and is still in force. In
// TwoClicks the last release has no press of its own, so five steps give 2 clicks.
INSTANTIATE_TEST_SUITE_P(
    Mouse, ClickTest,
    testing::Values(TClickCase{"PressAndReleaseOnIt", {mDownInside, mUpInside}, 1},
                    TClickCase{"ReleaseAlone", {mUpInside}, 0},
                    TClickCase{"ReleasedElsewhere", {mDownInside, mUpOutside}, 0},
                    TClickCase{"CaptureTakenAway", {mDownInside, mCaptureLost, mUpInside}, 0},
                    TClickCase{"TwoClicks", {mDownInside, mUpInside, mDownInside, mUpInside, mUpInside}, 2}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(CheckBoxTest, MouseAndSpaceBarToggleItAndTheSystemsButtonMessagesSeeTheState) {
    TTestForm form;
    TCheckBox box(form, {10, 10, 200, 30}, L"Start with Windows");
    TCheckBox readOnly(form, {10, 40, 200, 60}, L"Register for notifications", true);
    int changes = 0;
    box.OnClick = [&] { ++changes; };

    Send(box.Handle(), mDownInside);
    Send(box.Handle(), mUpInside);
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(SendMessageW(box.Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessageW(box.Handle(), WM_KEYDOWN, VK_SPACE, 0);
    SendMessageW(box.Handle(), WM_KEYUP, VK_SPACE, 0);
    EXPECT_FALSE(box.Checked());
    SendMessageW(box.Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(box.Checked());
    // The mouse checks the box, the space bar clears it and BM_CLICK checks it again, which makes
    // three reports.
    EXPECT_EQ(changes, 3);

    Send(readOnly.Handle(), mDownInside);
    Send(readOnly.Handle(), mUpInside);
    EXPECT_FALSE(readOnly.Checked()) << "a read-only box keeps its state";
}

TEST(HintTest, AppearsWhenTheMouseRestsOnTheControlAndGoesWhenItLeaves) {
    TTestForm form;
    // IsWindowVisible is true only if the parents are visible too, so the hint could not pass its
    // check on a hidden form.
    form.Show();
    TCheckBox box(form, {10, 10, 200, 30}, L"Start with Windows");
    THints hints(form.Handle());
    hints.Add(box.Handle(), L"When checked, the program starts with Windows.");

    SendMessageW(box.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    // Waits up to 3 seconds but stops as soon as the hint shows. Timer messages arrive only when
    // the queue is read, so sleeping without the inner loop could wait in vain.
    for (DWORD end = GetTickCount() + 3000; !hints.Showing() && GetTickCount() < end;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        Sleep(10);
    }
    EXPECT_EQ(hints.Showing(), box.Handle());
    EXPECT_TRUE(IsWindowVisible(hints.Handle()));
    EXPECT_EQ(GetParent(hints.Handle()), form.Handle()) << "drawn inside the form, above its controls";

    // Sent by hand, as no real pointer is over the box; the hint must be gone when the call
    // returns.
    SendMessageW(box.Handle(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(hints.Showing(), nullptr);
    EXPECT_FALSE(IsWindowVisible(hints.Handle()));
}

} // namespace
