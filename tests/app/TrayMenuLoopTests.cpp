// The tray menu as the user reaches it: the icon's callback message for a right button press,
// the real menu loop, and keys for the choice (posted to the thread, which the loop reads).
#include "AppFixture.h"

#include "ui/MessageDialog.h"

namespace {

void IconEvent(TMainForm& AForm, UINT AEvent) {
    SendMessageW(AForm.RzTrayIcon.Handle(), TTrayIcon::KCallbackMessage, 1, MAKELPARAM(AEvent, 1));
}

// A right click as a shell without the icon's version 4 relays it (here there is no shell): the
// press, then the release, which opens the menu.
void RightClickIcon(TMainForm& AForm) {
    IconEvent(AForm, WM_RBUTTONDOWN);
    IconEvent(AForm, WM_RBUTTONUP);
}

// A left click as the shell relays it with version 4: press, release, then NIN_SELECT.
void LeftClickIcon(TMainForm& AForm) {
    for (UINT event :
         {static_cast<UINT>(WM_LBUTTONDOWN), static_cast<UINT>(WM_LBUTTONUP), static_cast<UINT>(NIN_SELECT)})
        IconEvent(AForm, event);
}

TEST_F(MainFormTest, SettingsChosenInTheRealMenuShowsTheWindow) {
    TMainForm& form = Create();
    ASSERT_FALSE(IsWindowVisible(form.Handle()));

    // Three devices, "Recording devices", a separator, then Settings.
    PostKeys({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    RightClickIcon(form);

    EXPECT_FALSE(form.RzTrayIcon.MenuOpen());
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
    EXPECT_TRUE(form.IsVisible);
    EXPECT_EQ(RadioItems(), (std::vector<std::wstring>{L"Speakers", L"USB Headset", L"HDMI Output"}));
}

TEST_F(MainFormTest, ASecondRightClickWhileTheMenuIsOpenOpensNoSecondMenu) {
    TMainForm& form = Create();
    const int before = Audio.EnumeratorsCreated;

    // The second click reaches the icon inside the menu's loop; then Escape closes the menu.
    // (Two more Escapes would close a second, nested menu, so a fault cannot hang the test.)
    PostMessageW(form.RzTrayIcon.Handle(), TTrayIcon::KCallbackMessage, 1, MAKELPARAM(WM_RBUTTONDOWN, 1));
    PostMessageW(form.RzTrayIcon.Handle(), TTrayIcon::KCallbackMessage, 1, MAKELPARAM(WM_RBUTTONUP, 1));
    PostKeys({VK_ESCAPE, VK_ESCAPE, VK_ESCAPE});
    RightClickIcon(form);

    EXPECT_EQ(Audio.EnumeratorsCreated - before, 2) << "the menu was built once (playback, recording)";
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

    EXPECT_EQ(Audio.EnumeratorsCreated - before, 2);
    MSG left;
    while (PeekMessageW(&left, nullptr, 0, 0, PM_REMOVE))
        ;
}

// The press alone opens nothing: a menu opened on the press stays open when the user clicks
// elsewhere. The release opens it, and Escape closes it.
TEST_F(MainFormTest, TheMenuOpensWhenTheRightButtonIsReleased) {
    TMainForm& form = Create();
    const int before = Audio.EnumeratorsCreated;

    PostKeys({VK_ESCAPE, VK_ESCAPE, VK_ESCAPE}); // would close a menu opened by mistake
    IconEvent(form, WM_RBUTTONDOWN);
    EXPECT_EQ(Audio.EnumeratorsCreated, before) << "no menu on the press";
    MSG key;
    while (PeekMessageW(&key, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
        ;

    PostKeys({VK_ESCAPE, VK_ESCAPE, VK_ESCAPE});
    IconEvent(form, WM_RBUTTONUP);
    EXPECT_EQ(Audio.EnumeratorsCreated - before, 2) << "one menu on the release (playback, recording)";
    EXPECT_FALSE(form.RzTrayIcon.MenuOpen()) << "Escape closed it";
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
    MSG left;
    while (PeekMessageW(&left, nullptr, 0, 0, PM_REMOVE))
        ;
}

// After a switch chosen in the menu with the window hidden, one left click shows the window.
TEST_F(MainFormTest, AfterASwitchInTheMenuOneLeftClickShowsTheWindow) {
    SwitchesTakeEffect();
    TMainForm& form = Create();
    ASSERT_FALSE(IsWindowVisible(form.Handle()));

    PostKeys({VK_DOWN, VK_DOWN, VK_RETURN}); // the second device
    RightClickIcon(form);
    ASSERT_EQ(Policy.Switches, 1);
    ASSERT_FALSE(IsWindowVisible(form.Handle()));

    LeftClickIcon(form);
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
    EXPECT_TRUE(form.IsVisible);
    LeftClickIcon(form);
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
    EXPECT_FALSE(form.IsVisible);
}

// A double click as the shell relays it leaves the window shown, whether it was hidden or shown.
TEST_F(MainFormTest, ADoubleClickLeavesTheWindowShown) {
    TMainForm& form = Create();
    for (bool shownBefore : {false, true}) {
        ASSERT_EQ(IsWindowVisible(form.Handle()) != FALSE, shownBefore);
        LeftClickIcon(form);
        for (UINT event : {static_cast<UINT>(WM_LBUTTONDBLCLK), static_cast<UINT>(WM_LBUTTONUP),
                           static_cast<UINT>(NIN_SELECT)})
            IconEvent(form, event);
        EXPECT_TRUE(IsWindowVisible(form.Handle())) << "shown before: " << shownBefore;
    }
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
    for (UINT event : {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU, WM_LBUTTONDOWN})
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

// The device entries are inserted afresh at every opening: over weeks of openings, with more
// playback than recording devices, every entry is still found by the identifier the system
// returns for it (the lookup Track makes), and the real menu still chooses each.
TEST_F(MainFormTest, EveryEntryIsStillFoundByItsIdentifierAfterTenThousandOpenings) {
    Audio.Endpoints = {{L"Speakers", L"{0.0.0.00000000}.{speakers}"},
                       {L"USB Headset", L"{0.0.0.00000000}.{headset}"},
                       {L"HDMI Output", L"{0.0.0.00000000}.{hdmi}"},
                       {L"Line Out", L"{0.0.0.00000000}.{line}"},
                       {L"Monitor", L"{0.0.0.00000000}.{monitor}"}};
    Audio.CaptureEndpoints.resize(1);
    SwitchesTakeEffect();
    TMainForm& form = Create();
    TPopupMenu& menu = form.popAudioDevices;
    int recording = -1;
    for (int opening = 1; opening <= 10000; ++opening) {
        form.popAudioDevicesPopup();
        bool found = true;
        for (int i = 0; i < menu.Count(); ++i) {
            if (menu.Items(i).SubMenu)
                recording = i;
            else if (!menu.Items(i).IsSeparator)
                found = found && menu.Items(i).Id <= 0xFFFF && menu.Chosen(menu.Items(i).Id) == i;
        }
        const TMenuItem& microphone = form.popRecordingDevices.Items(0);
        found = found && microphone.Id <= 0xFFFF && menu.Chosen(microphone.Id) == recording;
        ASSERT_TRUE(found) << "opening " << opening;
    }
    for (int device = 0; device < 5; ++device) {
        for (int down = 0; down <= device; ++down)
            PostKeys({VK_DOWN});
        PostKeys({VK_RETURN});
        RightClickIcon(form);
        EXPECT_EQ(Policy.LastDeviceId, Audio.Endpoints[static_cast<size_t>(device)].Id);
    }
    PostKeys({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN});
    RightClickIcon(form);
    EXPECT_EQ(Policy.LastDeviceId, Audio.CaptureEndpoints[0].Id) << "the microphone, not a playback device";
}

// The loop names an entry that opens a submenu by its position, not by an identifier: a letter
// after "Recording devices" was highlighted moves on from there.
TEST_F(MainFormTest, ALetterMovesOnFromTheHighlightedSubmenuEntry) {
    TMainForm& form = Create();
    form.popAudioDevicesPopup();
    const LPARAM menu = reinterpret_cast<LPARAM>(form.popAudioDevices.Handle());
    int recording = -1, settings = -1;
    for (int i = 0; i < form.popAudioDevices.Count(); ++i) {
        if (form.popAudioDevices.Items(i).SubMenu)
            recording = i;
        if (form.popAudioDevices.Items(i).Caption == L"Settings")
            settings = i;
    }
    ASSERT_GT(settings, recording);
    SendMessageW(form.Handle(), WM_MENUSELECT, MAKEWPARAM(recording, MF_POPUP | MF_HILITE | MF_OWNERDRAW),
                 menu);
    const LRESULT answer = SendMessageW(form.Handle(), WM_MENUCHAR, MAKEWPARAM(L's', MF_POPUP), menu);
    EXPECT_EQ(LOWORD(answer), settings)
        << "Speakers and Settings start with S: the one after Recording devices";
    EXPECT_EQ(HIWORD(answer), MNC_SELECT);
}

} // namespace
