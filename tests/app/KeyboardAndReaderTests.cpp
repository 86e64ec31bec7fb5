// The icon and its menu without a mouse: the shell's keyboard messages for the icon, the entries'
// texts and checks as the system (and a screen reader) reads them, and letters that choose.
#include "AppFixture.h"

namespace {

void IconEvent(TMainForm& AForm, UINT AEvent, WPARAM AAnchor = 0) {
    SendMessageW(AForm.RzTrayIcon.Handle(), TTrayIcon::KCallbackMessage, AAnchor, MAKELPARAM(AEvent, 1));
}

// A right click as a shell without the icon's version 4 relays it: the menu opens on the release.
void RightClick(TMainForm& AForm) {
    IconEvent(AForm, WM_RBUTTONDOWN);
    IconEvent(AForm, WM_RBUTTONUP);
}

void DrainQueue() {
    MSG left;
    while (PeekMessageW(&left, nullptr, 0, 0, PM_REMOVE))
        ;
}

// Space or Enter on the icon (reached with Win+B and the arrows) shows and hides the window as a
// left click does; Enter's pair of messages counts once. A click's own NIN_SELECT does not count
// twice.
TEST_F(MainFormTest, TheIconWorksByKeyboard) {
    TMainForm& form = Create();
    IconEvent(form, NIN_KEYSELECT);
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
    IconEvent(form, NIN_KEYSELECT); // Enter's second message
    EXPECT_TRUE(IsWindowVisible(form.Handle())) << "one press, one toggle";
    Sleep(GetDoubleClickTime() + 100);
    IconEvent(form, NIN_KEYSELECT);
    EXPECT_FALSE(IsWindowVisible(form.Handle()));

    IconEvent(form, WM_LBUTTONDOWN);
    IconEvent(form, WM_LBUTTONUP);
    IconEvent(form, NIN_SELECT);
    EXPECT_TRUE(IsWindowVisible(form.Handle())) << "the click's NIN_SELECT is the same click";
    IconEvent(form, NIN_SELECT); // a selection without a press (the shell's own)
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
}

// The menu key or Shift+F10 on the icon opens the real menu at the icon's anchor.
TEST_F(MainFormTest, TheMenuKeyOpensTheMenu) {
    TMainForm& form = Create();
    const int before = Audio.EnumeratorsCreated;
    PostKeys({VK_ESCAPE});
    IconEvent(form, WM_CONTEXTMENU, MAKEWPARAM(1000, 740));
    EXPECT_EQ(Audio.EnumeratorsCreated - before, 2) << "the menu was built (playback, recording) and shown";
    DrainQueue();
}

// Every entry carries its text and check for the system, not only in its drawing.
TEST_F(MainFormTest, TheMenuEntriesHaveTheirTextsAndChecksForTheSystem) {
    TMainForm& form = Create();
    PostKeys({VK_ESCAPE});
    RightClick(form);
    const HMENU menu = form.popAudioDevices.Handle();
    ASSERT_EQ(GetMenuItemCount(menu), form.popAudioDevices.Count());
    for (int i = 0; i < form.popAudioDevices.Count(); ++i) {
        const TMenuItem& item = form.popAudioDevices.Items(i);
        wchar_t text[128] = {};
        MENUITEMINFOW info{sizeof info};
        info.fMask = MIIM_STRING | MIIM_STATE | MIIM_FTYPE;
        info.dwTypeData = text;
        info.cch = 128;
        ASSERT_TRUE(GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info));
        EXPECT_EQ(std::wstring(text), item.Caption) << i;
        EXPECT_EQ((info.fState & MFS_CHECKED) != 0, item.Checked) << i;
    }
    EXPECT_EQ(CheckedCaptions(), std::vector<std::wstring>{L"Speakers"});
    DrainQueue();
}

// A letter chooses the only entry it begins. Between several ("Speakers", "Settings") it only
// moves the highlight (MNC_SELECT, which Wine's menu loop does not take, so only the "chooses
// nothing" half is seen here).
TEST_F(MainFormTest, AFirstLetterChoosesInTheRealMenu) {
    SwitchesTakeEffect();
    TMainForm& form = Create();

    PostKeys({'H'});
    RightClick(form);
    EXPECT_EQ(Policy.LastDeviceId, L"{0.0.0.00000000}.{hdmi}") << "HDMI Output, the only H";

    Messages.Answers = {mrNo};
    PostKeys({'Q'});
    RightClick(form);
    ASSERT_GE(Messages.Count(), 1);
    EXPECT_EQ(Messages.LastText(), L"Are you sure you want to quit?");

    const int switches = Policy.Switches;
    PostKeys({'S', VK_ESCAPE});
    RightClick(form);
    EXPECT_EQ(Policy.Switches, switches) << "no switch to Speakers";
    EXPECT_FALSE(IsWindowVisible(form.Handle())) << "and no Settings";
    DrainQueue();
}

// Tab reaches every control that acts, in reading order (devices, settings top to bottom, the
// Donate and About buttons, the link), and comes round again.
TEST_F(MainFormTest, TabReachesEveryControlInReadingOrder) {
    TMainForm& form = Create();
    form.RzTrayIconLButtonDown();
    std::vector<HWND> expected;
    for (HWND button = GetWindow(form.gboxDevices().Handle(), GW_CHILD); button;
         button = GetWindow(button, GW_HWNDNEXT))
        expected.push_back(button);
    for (HWND control : {form.cbStartWithWindows().Handle(), form.RzCheckBox1().Handle(),
                         form.RzCheckBox2().Handle(), form.cbSetCommunicationsDevice().Handle(),
                         form.cbNextDeviceHotkey().Handle(), form.hkNextDevice().Handle(),
                         form.cbNextRecordingHotkey().Handle(), form.hkNextRecording().Handle(),
                         form.cxImage1().Handle(), form.btnAbout().Handle(), form.RzURLLabel1().Handle()})
        expected.push_back(control);
    SetFocus(expected.front());
    std::vector<HWND> visited{GetFocus()};
    for (size_t i = 1; i <= expected.size(); ++i) {
        PressKey(VK_TAB);
        visited.push_back(GetFocus());
    }
    expected.push_back(expected.front());
    EXPECT_EQ(visited, expected);
}

// The Donate button, reached by Tab, is chosen with Space and shows its focus.
TEST_F(MainFormTest, TheDonateButtonWorksByKeyboard) {
    TMainForm& form = Create();
    form.RzTrayIconLButtonDown();
    int clicks = 0;
    form.cxImage1().OnClick = [&] { ++clicks; };
    SetFocus(form.cxImage1().Handle());
    ASSERT_EQ(GetFocus(), form.cxImage1().Handle());
    PressKey(VK_SPACE);
    EXPECT_EQ(clicks, 1);
}

} // namespace

namespace {

// A name of the user's own with "&" or a tab in it is text: the system's copy shows the "&" (a
// screen reader reads it so) and makes no mnemonic of it, and no shortcut column of the tab. Only
// the first letter chooses.
TEST_F(MainFormTest, AnAmpersandOrATabInADevicesNameIsNoMnemonicOrShortcut) {
    const std::wstring devices = OptionsKey.Path() + L"\\Devices\\";
    const std::pair<const wchar_t*, std::wstring> names[] = {
        {L"{0.0.0.00000000}.{headset}", L"Z&B"}, {L"{0.0.0.00000000}.{hdmi}", L"TV\tDen"}};
    for (const auto& [id, name] : names)
        RegSetKeyValueW(HKEY_CURRENT_USER, (devices + id).c_str(), L"Name", REG_SZ, name.c_str(),
                        static_cast<DWORD>((name.size() + 1) * sizeof(wchar_t)));
    SwitchesTakeEffect();
    TMainForm& form = Create();

    const int switches = Policy.Switches;
    PostKeys({'B', VK_ESCAPE});
    RightClick(form);
    EXPECT_EQ(Policy.Switches, switches) << "no entry begins with B";
    DrainQueue();

    form.popAudioDevicesPopup();
    const std::pair<int, std::wstring> expected[] = {{1, L"Z&&B"}, {2, L"TV Den"}};
    for (const auto& [index, text] : expected) {
        wchar_t buffer[64] = {};
        MENUITEMINFOW info{sizeof info};
        info.fMask = MIIM_STRING;
        info.dwTypeData = buffer;
        info.cch = 64;
        ASSERT_TRUE(GetMenuItemInfoW(form.popAudioDevices.Handle(), static_cast<UINT>(index), TRUE, &info));
        EXPECT_EQ(std::wstring(buffer), text);
    }

    PostKeys({'Z'});
    RightClick(form);
    EXPECT_EQ(Policy.LastDeviceId, L"{0.0.0.00000000}.{headset}") << "Z&B, the only Z";
    DrainQueue();
}

} // namespace
