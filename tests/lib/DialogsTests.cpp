/*
 * Drives the message boxes and the busy cursor of TLib through real windows, and its debug
 * messages through a recorder. A box call holds up the thread that makes it, so the real-box tests
 * first start a second thread that polls for the box, copies what it shows and posts the user's
 * answer. That thread fills a local variable of the test, which may be read only after the join.
 * The cursor test works on one thread by sending the message Windows sends when the mouse moves.
 */
#include "lib/Lib.h"
#include "support/MessageRecorder.h"
#include "ui/Form.h"
#include "ui/ScreenCursor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace {

using Strings = std::vector<std::wstring>;

// The two keys go to the control that has the focus, while CloseButton and ClickNo go to the box
// itself as the messages a real click ends in.
enum class TUserAction { Escape, Enter, CloseButton, ClickNo };

// Holds copies of the texts, since the window is gone by the time the test compares them. Found
// stays false when no box came up in time.
struct TDialogSeen {
    bool Found = false;
    std::wstring Caption;
    std::wstring Text;
    Strings Buttons;
    std::wstring Focused;
};

// The zeroed buffer makes a null or vanished window give empty text, and a longer text is cut at
// 511 characters. For a window of another thread in this process the text is fetched by a message,
// so that thread must be handling messages.
std::wstring WindowText(HWND AWindow) {
    wchar_t text[512]{};
    GetWindowTextW(AWindow, text, 512);
    return text;
}

// Our box once it is visible (nullptr after five seconds without one).
HWND WaitForVisibleDialog() {
    HWND dialog = nullptr;
    // 200 rounds of 25 ms make the five seconds. The window is looked up again in each round, as a
    // handle may be found before the box is visible.
    for (int i = 0; i < 200 && !(dialog && IsWindowVisible(dialog)); ++i) {
        Sleep(25);
        dialog = FindWindowW(KMessageDialogClass, nullptr);
    }
    // The loop also ends when its rounds run out, possibly with a box that exists but is still
    // hidden, hence the second check.
    return dialog && IsWindowVisible(dialog) ? dialog : nullptr;
}

// Plays the user on another thread: waits for our dialog, reads it, then acts.
TDialogSeen AnswerNextDialog(TUserAction AAction) {
    TDialogSeen seen;
    const HWND dialog = WaitForVisibleDialog();
    if (!dialog)
        return seen;
    seen.Found = true;
    seen.Caption = WindowText(dialog);
    // The walk follows the Z order of the direct children, and Buttons is later compared in
    // exactly this order.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[32]{};
        GetClassNameW(child, className, 32);
        // Window class names ignore case. Each child that is not a button overwrites Text, so the
        // last one wins.
        if (_wcsicmp(className, L"Button") == 0)
            seen.Buttons.push_back(WindowText(child));
        else
            seen.Text = WindowText(child);
    }
    // The structure's size must be filled in or the call fails. Focus belongs to a thread, so it
    // has to be asked of the box's thread; GetFocus here would not see it.
    GUITHREADINFO info{sizeof info};
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
    seen.Focused = WindowText(info.hwndFocus);
    // Acting comes last because it closes the box. The messages are posted, not sent, so this
    // thread does not wait for the box to handle them.
    switch (AAction) {
    case TUserAction::Escape:
        PostMessageW(info.hwndFocus ? info.hwndFocus : dialog, WM_KEYDOWN, VK_ESCAPE, 0);
        break;
    case TUserAction::Enter:
        PostMessageW(info.hwndFocus ? info.hwndFocus : dialog, WM_KEYDOWN, VK_RETURN, 0);
        break;
    case TUserAction::CloseButton: PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    case TUserAction::ClickNo:
        // Same form as a button's own notice to its parent: the identifier in the low word,
        // BN_CLICKED in the high word and the button's handle beside them.
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDNO)));
        break;
    }
    return seen;
}

// One row of the table below. Show returns int so that calls giving a bool, a number or nothing
// fit the same row.
struct TDialogCase {
    const char* Name;
    std::function<int()> Show;
    TUserAction Action;
    std::wstring Caption;
    Strings Buttons;
    std::wstring DefaultButton;
    int Result;
};

class RealDialogTest : public testing::TestWithParam<TDialogCase> {};

TEST_P(RealDialogTest, ShowsTheKindsCaptionAndButtonsAndAnswersAsTheUserChose) {
    const TDialogCase& c = GetParam();
    TDialogSeen seen;
    // Must start before Show, which does not return until somebody answers the box.
    std::thread user([&] { seen = AnswerNextDialog(c.Action); });
    const int result = c.Show();
    user.join();

    ASSERT_TRUE(seen.Found);
    EXPECT_EQ(seen.Caption, c.Caption);
    // Has to stay equal to KText, which the cases pass to the box.
    EXPECT_EQ(seen.Text, L"Proceed with the test?");
    EXPECT_EQ(seen.Buttons, c.Buttons);
    EXPECT_EQ(seen.Focused, c.DefaultButton);
    EXPECT_EQ(result, c.Result);
}

const std::wstring KText = L"Proceed with the test?";
// The ampersands mark the access keys and are part of the window text, so they belong in the
// expected captions.
const Strings KYesNo{L"&Yes", L"&No"}, KYesNoCancel{L"&Yes", L"&No", L"Cancel"}, KOk{L"OK"};

int AsBool(bool AValue) {
    return AValue ? 1 : 0;
}
// These boxes give no answer, so the fixed 0 only fills the Result column.
int Shown(void (*AShow)(const std::wstring&)) {
    AShow(KText);
    return 0;
}

// The one-argument Confirmation turns both Escape and closing into false. With false as second
// argument the same two buttons tell them apart, mrNo for Escape and mrCancel for closing; with
// true there is a Cancel button and Escape gives mrCancel too. The last lambda supplies the test
// names, which must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RealDialogTest,
    testing::Values(TDialogCase{"YesNoEscapeIsNo", [] { return AsBool(TLib::Confirmation(KText)); },
                                TUserAction::Escape, L"Confirm", KYesNo, L"&Yes", 0},
                    TDialogCase{"YesNoEnterIsYes", [] { return AsBool(TLib::Confirmation(KText)); },
                                TUserAction::Enter, L"Confirm", KYesNo, L"&Yes", 1},
                    TDialogCase{"YesNoClosedIsNo", [] { return AsBool(TLib::Confirmation(KText)); },
                                TUserAction::CloseButton, L"Confirm", KYesNo, L"&Yes", 0},
                    TDialogCase{"YesNoEscapeGivesSeven", [] { return TLib::Confirmation(KText, false); },
                                TUserAction::Escape, L"Confirm", KYesNo, L"&Yes", mrNo},
                    TDialogCase{"YesNoClosedGivesTwo", [] { return TLib::Confirmation(KText, false); },
                                TUserAction::CloseButton, L"Confirm", KYesNo, L"&Yes", mrCancel},
                    TDialogCase{"NoButton", [] { return TLib::Confirmation(KText, true); },
                                TUserAction::ClickNo, L"Confirm", KYesNoCancel, L"&Yes", mrNo},
                    TDialogCase{"CancelEscapeGivesTwo", [] { return TLib::Confirmation(KText, true); },
                                TUserAction::Escape, L"Confirm", KYesNoCancel, L"&Yes", mrCancel},
                    TDialogCase{"CancelClosedGivesTwo", [] { return TLib::Confirmation(KText, true); },
                                TUserAction::CloseButton, L"Confirm", KYesNoCancel, L"&Yes", mrCancel},
                    TDialogCase{"Error", [] { return Shown(TLib::Error); }, TUserAction::Escape, L"Error",
                                KOk, L"OK", 0},
                    TDialogCase{"Information", [] { return Shown(TLib::Information); }, TUserAction::Enter,
                                L"Information", KOk, L"OK", 0},
                    TDialogCase{"Warning", [] { return Shown(TLib::Warning); }, TUserAction::CloseButton,
                                L"Warning", KOk, L"OK", 0}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(RealDialogTest, OtherWindowsOfTheThreadTakeNoInputWhileTheBoxIsOpen) {
    const HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100,
                                       100, nullptr, nullptr, nullptr, nullptr);
    bool disabledMeanwhile = false;
    std::thread user([&] {
        // Gives the box time to open. The window has to be looked at before the answer, because it
        // is enabled again once the box closes.
        Sleep(300);
        disabledMeanwhile = !IsWindowEnabled(other);
        AnswerNextDialog(TUserAction::Enter);
    });
    TLib::Information(KText);
    user.join();

    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(IsWindowEnabled(other));
    DestroyWindow(other);
}

class TCursorTestForm : public TForm {
public:
    TCursorTestForm() : TForm(L"TonelatchCursorTestForm", {100, 100}) {}
};

TEST(CursorTest, TheBusyCursorIsShownByEveryWindowUntilTheDefaultReturns) {
    TCursorTestForm form;
    // Imitates a mouse move over the client area: the low word says where the pointer is, the high
    // word which mouse message caused it. The result tells whether the window set the cursor
    // itself.
    const auto setCursor = [&] {
        return SendMessageW(form.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(form.Handle()),
                            MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    };

    TLib::WaitCursor();
    EXPECT_TRUE(setCursor());
    // System cursors are shared, so loading one again gives the same handle and the two can be
    // compared.
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));

    TLib::DefaultCursor();
    setCursor();
    EXPECT_EQ(ScreenCursor(), nullptr);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW)) << "the window's own cursor again";
}

TEST(DialogPresenterTest, DebugMessagesShowInformationBoxes) {
    TMessageRecorder messages;

    TLib::DebugMessage(L"plain");
    TLib::DebugMessage(-42);
    TLib::DebugMessage(TDateTime{45000.0});  // 15 March 2023, midnight
    TLib::DebugMessage(TDateTime{45000.75}); // the same day at 18:00

    ASSERT_EQ(messages.Count(), 4);
    for (const TMessageDialogSpec& shown : messages.Shown)
        EXPECT_EQ(shown.Caption, L"Information");
    EXPECT_EQ(messages.Shown[0].Text, L"plain");
    EXPECT_EQ(messages.Shown[1].Text, L"-42");
    // The test prefix uses the en-US locale.
    EXPECT_EQ(messages.Shown[2].Text, L"3/15/2023");
    // The time is written only when there is one: 0.75 of a day is 18 hours, while the midnight
    // value above shows its date alone.
    EXPECT_EQ(messages.Shown[3].Text, L"3/15/2023 6:00:00 PM");
}

TEST(DialogPresenterTest, ADebugDateIsCutToTheSecondAndAnUnshowableOneSaysSo) {
    TMessageRecorder messages;

    // 0.99999 of 86400 seconds is 86399.136, so 86399 whole seconds remain.
    TLib::DebugMessage(TDateTime{45000.99999}); // 23:59:59.136, not the next day
    TLib::DebugMessage(TDateTime{std::nan("")});
    TLib::DebugMessage(TDateTime{1e300});

    ASSERT_EQ(messages.Count(), 3);
    EXPECT_EQ(messages.Shown[0].Text, L"3/15/2023 11:59:59 PM");
    EXPECT_EQ(messages.Shown[1].Text, L"(not a date: NAN)");
    EXPECT_EQ(messages.Shown[2].Text, L"(not a date: 1E300)");
}

class TOwnerTestForm : public TForm {
public:
    TOwnerTestForm() : TForm(L"TonelatchBoxOwnerTestForm", {300, 200}) {}
};

// What the user's side saw of the box: its owner and whether it asked for a taskbar button.
struct TBoxSeen {
    HWND Owner = nullptr;
    // Starts as true, and Owner as null, so that a box that never appeared fails the checks.
    bool AppWindow = true;
};

// Reads the owner and style before posting Enter, which closes the box.
TBoxSeen PressEnterOnNextBox() {
    TBoxSeen seen;
    const HWND dialog = WaitForVisibleDialog();
    if (!dialog)
        return seen;
    seen.Owner = GetWindow(dialog, GW_OWNER);
    seen.AppWindow = (GetWindowLongPtrW(dialog, GWL_EXSTYLE) & WS_EX_APPWINDOW) != 0;
    PostMessageW(dialog, WM_KEYDOWN, VK_RETURN, 0);
    return seen;
}

TEST(RealDialogOwnerTest, TheBoxBelongsToTheActiveWindowAndGivesActivationBack) {
    TOwnerTestForm form;
    form.Show();
    SetForegroundWindow(form.Handle());
    SetActiveWindow(form.Handle());
    // The rest depends on this window being active. The active window is kept per thread, so it is
    // set and asked for on the thread that opens the box.
    ASSERT_EQ(GetActiveWindow(), form.Handle());

    TBoxSeen seen;
    std::thread user([&] { seen = PressEnterOnNextBox(); });
    TLib::Information(L"Owned?");
    user.join();

    EXPECT_EQ(seen.Owner, form.Handle());
    EXPECT_FALSE(seen.AppWindow);
    EXPECT_EQ(GetActiveWindow(), form.Handle()) << "activation went back to the window that had it";
    EXPECT_TRUE(IsWindowEnabled(form.Handle()));
}

TEST(RealDialogOwnerTest, WithTheProgramHiddenTheBoxBelongsToItsHiddenMainWindow) {
    TOwnerTestForm form; // created hidden, like the program's main window
    // Leaves this thread without an active window, so the owner has to be found another way.
    SetActiveWindow(nullptr);

    TBoxSeen seen;
    std::thread user([&] { seen = PressEnterOnNextBox(); });
    TLib::Warning(L"Owned while hidden?");
    user.join();

    EXPECT_EQ(seen.Owner, form.Handle());
    // The box itself was visible, or the other thread would not have found it, yet showing it must
    // not bring up its owner.
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
}

} // namespace
