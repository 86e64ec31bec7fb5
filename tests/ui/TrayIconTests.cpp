/*
 * Checks what a tray icon asks of the shell, with a recording callback in the shell's place. The
 * fixture owns the window, the menu and the log; a test builds an icon on that callback, directly
 * or wrapped, acts on it or sends its window a message, and reads the log back. The callback
 * answers with a flag that a test can flip between steps. Building an icon already makes calls, so
 * tests that index the log from a later step clear it first.
 */
#include "app/ResourceIds.h"
#include "ui/Dpi.h"
#include "ui/TrayIcon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the icon asked of the shell, one entry per call.
struct TShellCall {
    DWORD Message;
    UINT Flags;
    // Copied out of the structure's fixed arrays, so an entry stays readable after the call that
    // brought it.
    std::wstring Tip, InfoTitle, Info;
    DWORD InfoFlags;
    UINT Timeout;
    UINT CallbackMessage;
    bool HasIcon;
    int IconWidth; // of the picture handed over, 0 without one
};

// GetIconInfo hands out bitmaps that the caller must delete, hence the clean-up before returning.
// A null icon or a failed query gives 0.
int IconWidth(HICON AIcon) {
    ICONINFO info{};
    if (!AIcon || !GetIconInfo(AIcon, &info))
        return 0;
    BITMAP bitmap{};
    // A monochrome icon has no colour bitmap; its mask is as wide as the icon, so the width can be
    // read from either.
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}

class TrayIconTest : public testing::Test {
protected:
    // Created without WS_VISIBLE, so the window starts hidden and a test can tell that restoring
    // showed it.
    TrayIconTest()
        : Main(CreateWindowExW(0, L"STATIC", L"main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                               nullptr, nullptr)) {}
    ~TrayIconTest() override { DestroyWindow(Main); }

    // The lambda holds the fixture by pointer and reads ShellAccepts at each call, so flipping the
    // flag also affects an icon already built. Calls are logged whether accepted or refused.
    TTrayIcon::TShellNotifier Shell() {
        return [this](DWORD AMessage, NOTIFYICONDATAW& AData) {
            Calls.push_back({AMessage, AData.uFlags, AData.szTip, AData.szInfoTitle, AData.szInfo,
                             AData.dwInfoFlags, AData.uTimeout, AData.uCallbackMessage,
                             AData.hIcon != nullptr, IconWidth(AData.hIcon)});
            return ShellAccepts;
        };
    }

    HWND Main;
    TPopupMenu Menu;
    std::vector<TShellCall> Calls;
    bool ShellAccepts = true;
};

TEST_F(TrayIconTest, AddsItselfWithItsPictureAndCallback) {
    TTrayIcon icon(IDI_SPEAKER, Main, Menu, Shell());

    ASSERT_EQ(Calls.size(), 2u);
    EXPECT_EQ(Calls[0].Message, static_cast<DWORD>(NIM_ADD));
    EXPECT_TRUE(Calls[0].HasIcon);
    EXPECT_EQ(Calls[0].CallbackMessage, TTrayIcon::KCallbackMessage);
    EXPECT_EQ(Calls[1].Message, static_cast<DWORD>(NIM_SETVERSION));
    EXPECT_TRUE(icon.InNotificationArea());
}

TEST_F(TrayIconTest, AModifyTheShellRefusesAddsTheIconAgainAndKeepsTheBalloon) {
    // The shell restarted without a word, or timed out: it refuses the next change once.
    int refusals = 1;
    TTrayIcon::TShellNotifier recorder = Shell();
    TTrayIcon refusing(IDI_SPEAKER, Main, Menu, [&](DWORD AMessage, NOTIFYICONDATAW& AData) {
        // Recorded before the answer is decided, so the refused NIM_MODIFY appears in the log too.
        const bool accepted = recorder(AMessage, AData);
        return AMessage == NIM_MODIFY && refusals > 0 ? (--refusals, false) : accepted;
    });
    // Uses up the first refusal: the constructor's NIM_ADD and NIM_SETVERSION do not match the
    // condition. The icon now has a hint to bring back when it is added again.
    refusing.SetHint(L"Current Audio: Speakers");
    ASSERT_EQ(refusals, 0);
    Calls.clear();
    refusals = 1;

    refusing.ShowBalloonHint(L"Quillmere Tonelatch", L"New default audio playback: HDMI Output",
                             TBalloonIcon::biInfo, 10);

    // NIM_MODIFY is refused and refusals drops from 1 to 0; NIM_ADD and NIM_SETVERSION are
    // accepted; the second NIM_MODIFY carries the balloon.
    ASSERT_EQ(Calls.size(), 4u);
    EXPECT_EQ(Calls[0].Message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(Calls[1].Message, static_cast<DWORD>(NIM_ADD));
    EXPECT_TRUE(Calls[1].HasIcon);
    EXPECT_EQ(Calls[1].Tip, L"Current Audio: Speakers") << "added again with its hint";
    EXPECT_EQ(Calls[2].Message, static_cast<DWORD>(NIM_SETVERSION));
    EXPECT_EQ(Calls[3].Message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(Calls[3].Info, L"New default audio playback: HDMI Output") << "the balloon is not lost";
    EXPECT_TRUE(refusing.InNotificationArea());

    // A shell that only answered late still holds the icon: the add fails, the change goes again.
    Calls.clear();
    refusals = 1;
    ShellAccepts = false;
    TTrayIcon::TShellNotifier slow = recorder;
    recorder = [&](DWORD AMessage, NOTIFYICONDATAW& AData) {
        return slow(AMessage, AData) || AMessage != NIM_ADD;
    };
    refusing.SetHint(L"Current Audio: HDMI Output");
    // NIM_MODIFY uses up the refusal, NIM_ADD fails because ShellAccepts is false, and the
    // repeated NIM_MODIFY is accepted. No NIM_SETVERSION follows an add that failed.
    ASSERT_EQ(Calls.size(), 3u);
    EXPECT_EQ(Calls[1].Message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(Calls[2].Message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_TRUE(refusing.InNotificationArea());
}

TEST_F(TrayIconTest, HintAndBalloonsReachTheShell) {
    TTrayIcon icon(IDI_SPEAKER, Main, Menu, Shell());
    Calls.clear();

    icon.SetHint(L"Current Audio: Speakers");
    icon.ShowBalloonHint(L"Quillmere Tonelatch", L"Oh, no", TBalloonIcon::biError, 10);

    ASSERT_EQ(Calls.size(), 2u);
    EXPECT_EQ(Calls[0].Message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(Calls[0].Tip, L"Current Audio: Speakers");
    // The shell reads the balloon's fields only when this flag is set, so the texts alone would
    // prove little.
    EXPECT_TRUE(Calls[1].Flags & NIF_INFO);
    EXPECT_EQ(Calls[1].InfoTitle, L"Quillmere Tonelatch");
    EXPECT_EQ(Calls[1].Info, L"Oh, no");
    EXPECT_EQ(Calls[1].InfoFlags, static_cast<DWORD>(NIIF_ERROR));
    // The 10 given above arrives as 10000: seconds turned into the milliseconds of uTimeout.
    EXPECT_EQ(Calls[1].Timeout, 10000u);
}

TEST_F(TrayIconTest, ALongHintIsCutToWhatTheShellHolds) {
    TTrayIcon icon(IDI_SPEAKER, Main, Menu, Shell());

    icon.SetHint(std::wstring(300, L'x'));

    // szTip has room for 128 characters including the terminating null, which leaves 127 of the
    // 300.
    EXPECT_EQ(Calls.back().Tip.size(), 127u);
    EXPECT_EQ(icon.Hint().size(), 300u) << "the icon keeps the whole text";
}

TEST_F(TrayIconTest, ComesBackWithItsHintWhenTheTaskbarIsCreatedAgain) {
    ShellAccepts = false; // no notification area yet (Explorer not running)
    TTrayIcon icon(IDI_SPEAKER, Main, Menu, Shell());
    icon.SetHint(L"Current Audio: HDMI Output");
    EXPECT_FALSE(icon.InNotificationArea());
    // Holds whether SetHint tries another add or makes no call; a NIM_MODIFY at the end would fail
    // it.
    EXPECT_EQ(Calls.back().Message, static_cast<DWORD>(NIM_ADD))
        << "nothing is modified while the shell has no icon";
    Calls.clear();
    ShellAccepts = true;

    // Registering the same name gives the same message number, so this matches what the icon
    // listens for. SendMessageW returns after the message is handled, so the log can be read at
    // once.
    SendMessageW(icon.Handle(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);

    ASSERT_FALSE(Calls.empty());
    EXPECT_EQ(Calls[0].Message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(Calls[0].Tip, L"Current Audio: HDMI Output");
    EXPECT_TRUE(Calls[0].HasIcon);
    EXPECT_TRUE(icon.InNotificationArea());
}

// Windows sends "TaskbarCreated" after a change of the display's DPI too: the icon comes back
// with a picture drawn for the new DPI, not the old one scaled.
TEST_F(TrayIconTest, TheTaskbarCreatedAtAnotherDpiGetsAPictureOfTheNewSize) {
    UINT dpi = 96;
    TTrayIcon icon(IDI_SPEAKER, Main, Menu, Shell());
    // Set after construction, so the first picture did not use this query; the round at 96 below
    // gives the size to compare with. The capture by reference lets the later change to 144 take
    // effect.
    icon.SetDpiQuery([&] { return dpi; });
    Calls.clear();
    SendMessageW(icon.Handle(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    ASSERT_FALSE(Calls.empty());
    EXPECT_EQ(Calls[0].Message, static_cast<DWORD>(NIM_ADD));
    const int small = Calls[0].IconWidth;
    EXPECT_EQ(small, SystemMetricForDpi(SM_CXSMICON, 96));

    Calls.clear();
    dpi = 144;
    SendMessageW(icon.Handle(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    ASSERT_FALSE(Calls.empty());
    EXPECT_EQ(Calls[0].Message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(Calls[0].IconWidth, SystemMetricForDpi(SM_CXSMICON, 144));
    // The equalities alone would also hold if both metrics were the same.
    EXPECT_GT(Calls[0].IconWidth, small);
}

TEST_F(TrayIconTest, RemovesItselfWhenDestroyed) {
    {
        // The inner scope ends the icon's life before the log is checked.
        TTrayIcon icon(IDI_SPEAKER, Main, Menu, Shell());
        Calls.clear();
    }
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Message, static_cast<DWORD>(NIM_DELETE));
}

TEST_F(TrayIconTest, MouseButtonsAndTheRestoreAndMinimiseOperations) {
    TTrayIcon icon(IDI_SPEAKER, Main, Menu, Shell());
    std::vector<std::string> events;
    icon.OnLButtonDown = [&] { events.push_back("left"); };
    icon.OnRestoreApp = [&] { events.push_back("restored"); };
    icon.OnMinimizeApp = [&] { events.push_back("minimised"); };

    // The low word of lParam carries the mouse message. Of the three sent, only the press adds an
    // event.
    SendMessageW(icon.Handle(), TTrayIcon::KCallbackMessage, 1, MAKELPARAM(WM_LBUTTONDOWN, 1));
    SendMessageW(icon.Handle(), TTrayIcon::KCallbackMessage, 1, MAKELPARAM(WM_LBUTTONUP, 1));
    SendMessageW(icon.Handle(), TTrayIcon::KCallbackMessage, 1, MAKELPARAM(WM_LBUTTONDBLCLK, 1));
    icon.RestoreApp();
    // Read between the two operations, because minimising hides the window again.
    const bool shown = IsWindowVisible(Main);
    icon.MinimizeApp();

    EXPECT_EQ(events, (std::vector<std::string>{"left", "restored", "minimised"}));
    EXPECT_TRUE(shown);
    EXPECT_FALSE(IsWindowVisible(Main));
}

// With a shell that took the icon's version 4, the release is followed by WM_CONTEXTMENU, which
// alone opens the menu: one menu per right click, none on the press.
TEST_F(TrayIconTest, WithVersionFourTheShellsContextMenuMessageOpensTheMenu) {
    TTrayIcon icon(IDI_SPEAKER, Main, Menu, Shell());
    int opened = 0;
    Menu.OnPopup = [&] { ++opened; };
    // An open menu waits for input in its own message loop; Escapes queued beforehand close it
    // without a user.
    const auto keys = [] {
        for (int i = 0; i < 3; ++i) {
            PostThreadMessageW(GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 0);
            PostThreadMessageW(GetCurrentThreadId(), WM_KEYUP, VK_ESCAPE, 0xC0000000);
        }
    };
    // Queued even though no menu should open, so a wrongly opened one fails the count instead of
    // hanging the test.
    keys();
    for (UINT event : {static_cast<UINT>(WM_RBUTTONDOWN), static_cast<UINT>(WM_RBUTTONUP)})
        SendMessageW(icon.Handle(), TTrayIcon::KCallbackMessage, 1, MAKELPARAM(event, 1));
    EXPECT_EQ(opened, 0);
    MSG key;
    // Takes out the unread Escapes, so the next step starts with just its own three pairs.
    while (PeekMessageW(&key, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
        ;
    keys();
    SendMessageW(icon.Handle(), TTrayIcon::KCallbackMessage, MAKEWPARAM(10, 10),
                 MAKELPARAM(WM_CONTEXTMENU, 1));
    EXPECT_EQ(opened, 1);
    // Leftover keys would otherwise stay in the thread's queue for later tests.
    while (PeekMessageW(&key, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
        ;
}

} // namespace
