// The tray menu as the user reaches it: the icon's callback message for a right button press,
// the real menu loop, and keys for the choice (posted to the thread, which the loop reads).
#include "AppFixture.h"

#include "ui/MessageDialog.h"

namespace {

void RightClickIcon(TMainForm& AForm) {
    SendMessageW(AForm.RzTrayIcon.Handle(), TTrayIcon::KCallbackMessage, 1, MAKELPARAM(WM_RBUTTONDOWN, 1));
}

TEST_F(MainFormTest, SettingsChosenInTheRealMenuShowsTheWindow) {
    TMainForm& form = Create();
    ASSERT_FALSE(IsWindowVisible(form.Handle()));

    // Three devices, a separator, then Settings.
    PostKeys({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    RightClickIcon(form);

    EXPECT_FALSE(form.RzTrayIcon.MenuOpen());
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
    EXPECT_TRUE(form.IsVisible);
    EXPECT_EQ(RadioItems(), (std::vector<std::wstring>{L"Speakers", L"USB Headset", L"HDMI Output"}));
}

TEST_F(MainFormTest, ASecondRightClickWhileTheMenuIsOpenOpensNoSecondMenu) {
    TMainForm& form = Create();
    const int before = Audio.EnumeratorsCreated;

    // The second press reaches the icon inside the menu's loop; then Escape closes the menu.
    // (Two more Escapes would close a second, nested menu, so a fault cannot hang the test.)
    PostMessageW(form.RzTrayIcon.Handle(), TTrayIcon::KCallbackMessage, 1, MAKELPARAM(WM_RBUTTONDOWN, 1));
    PostKeys({VK_ESCAPE, VK_ESCAPE, VK_ESCAPE});
    RightClickIcon(form);

    EXPECT_EQ(Audio.EnumeratorsCreated - before, 1) << "the menu was built once";
    EXPECT_EQ(DeviceMenuCaptions().size(), 3u);
    EXPECT_EQ(Policy.Switches, 0);
    MSG left;
    while (PeekMessageW(&left, nullptr, 0, 0, PM_REMOVE))
        ;
}

TEST_F(MainFormTest, TheShellsContextMenuMessageOpensTheMenuToo) {
    TMainForm& form = Create();
    const int before = Audio.EnumeratorsCreated;

    // Where the shell relays only the release: its context-menu message. The one that follows a
    // press arrives while the menu is open and must not open a second one.
    PostMessageW(form.RzTrayIcon.Handle(), TTrayIcon::KCallbackMessage, 1, MAKELPARAM(WM_CONTEXTMENU, 1));
    PostKeys({VK_ESCAPE, VK_ESCAPE, VK_ESCAPE});
    SendMessageW(form.RzTrayIcon.Handle(), TTrayIcon::KCallbackMessage, 1, MAKELPARAM(WM_CONTEXTMENU, 1));

    EXPECT_EQ(Audio.EnumeratorsCreated - before, 1);
    MSG left;
    while (PeekMessageW(&left, nullptr, 0, 0, PM_REMOVE))
        ;
}

// What happened while the real Quit question was open, seen from inside its own message loop.
struct TWhileBoxOpen {
    TMainForm* Form = nullptr;
    HWND Box = nullptr;
    bool BoxInFront = false;
    bool WindowShown = false;
    int EnumeratorsCreated = 0;
    const TFakeAudioSystem* Audio = nullptr;
};
TWhileBoxOpen* GWhileBoxOpen = nullptr;

void CALLBACK ClickIconWhileBoxOpen(HWND, UINT, UINT_PTR ATimer, DWORD) {
    KillTimer(nullptr, ATimer);
    TWhileBoxOpen& state = *GWhileBoxOpen;
    state.Box = OpenMessageDialog();
    const int before = state.Audio->EnumeratorsCreated;
    // A menu opened by mistake would be closed by these, so that a fault cannot hang the test.
    PostKeys({VK_ESCAPE, VK_ESCAPE, VK_ESCAPE});
    SetForegroundWindow(state.Form->Handle());
    for (UINT event : {WM_RBUTTONDOWN, WM_CONTEXTMENU, WM_LBUTTONDOWN})
        SendMessageW(state.Form->RzTrayIcon.Handle(), TTrayIcon::KCallbackMessage, 1, MAKELPARAM(event, 1));
    state.BoxInFront = state.Box && GetForegroundWindow() == state.Box;
    state.WindowShown = IsWindowVisible(state.Form->Handle()) != FALSE;
    state.EnumeratorsCreated = state.Audio->EnumeratorsCreated - before;
    MSG key;
    while (PeekMessageW(&key, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
        ;
    if (state.Box)
        PostMessageW(state.Box, WM_CLOSE, 0, 0);
}

// While the Quit question is open, the icon opens neither the menu (and so no second question)
// nor the window: it brings the question forward.
TEST_F(MainFormTest, WhileABoxIsOpenTheIconOnlyBringsItForward) {
    TMainForm& form = Create();
    TWhileBoxOpen state{.Form = &form, .Audio = &Audio};
    GWhileBoxOpen = &state;
    const TLib::TMessagePresenter recorder = TLib::SetMessagePresenter(nullptr); // the real box
    SetTimer(nullptr, 0, 50, ClickIconWhileBoxOpen);
    form.actQuitExecute();
    TLib::SetMessagePresenter(recorder);
    GWhileBoxOpen = nullptr;

    ASSERT_TRUE(state.Box) << "the question was open";
    EXPECT_TRUE(state.BoxInFront);
    EXPECT_EQ(state.EnumeratorsCreated, 0) << "no menu was built";
    EXPECT_FALSE(state.WindowShown);
    EXPECT_FALSE(form.RzTrayIcon.MenuOpen());
    MSG quit;
    EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "closing the box is no Yes";
}

TEST_F(MainFormTest, ADeviceChosenInTheRealMenuBecomesTheDefault) {
    SwitchesTakeEffect();
    TMainForm& form = Create();

    PostKeys({VK_DOWN, VK_DOWN, VK_RETURN});
    RightClickIcon(form);

    EXPECT_EQ(Policy.Switches, 1);
    EXPECT_EQ(form.DefaultDeviceName(), L"USB Headset");
}

} // namespace
