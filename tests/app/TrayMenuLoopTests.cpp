// The tray menu as the user reaches it: the icon's callback message for a right button press,
// the real menu loop, and keys for the choice (posted to the thread, which the loop reads).
#include "AppFixture.h"

namespace {

void PostKeys(std::initializer_list<WPARAM> AKeys) {
    for (WPARAM key : AKeys) {
        PostThreadMessageW(GetCurrentThreadId(), WM_KEYDOWN, key, 0);
        PostThreadMessageW(GetCurrentThreadId(), WM_KEYUP, key, 0xC0000000);
    }
}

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

TEST_F(MainFormTest, ADeviceChosenInTheRealMenuBecomesTheDefault) {
    SwitchesTakeEffect();
    TMainForm& form = Create();

    PostKeys({VK_DOWN, VK_DOWN, VK_RETURN});
    RightClickIcon(form);

    EXPECT_EQ(Policy.Switches, 1);
    EXPECT_EQ(form.DefaultDeviceName(), L"USB Headset");
}

} // namespace
