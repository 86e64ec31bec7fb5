/*
 * Calls the form's tray and menu handlers directly, with no menu loop, and checks that the window,
 * the radio group and the popup menu agree with the fixture's fake audio system. Tests change
 * Audio before Create to set the starting devices, or after it to show that the next popup or
 * restore reads them afresh. The menu tests compare whole caption lists, device entries first and
 * the fixed ones after. The parameterised test at the end measures the real child windows in
 * screen coordinates for several device counts.
 */
#include "AppFixture.h"

namespace {

using Strings = std::vector<std::wstring>;

// Nine entries, in menu order. Their positions shift by the number of devices: Settings is at 2
// here, and at 5 below three devices.
const Strings KFixedEntries{
    L"Recording devices", L"", L"Settings", L"Devices...", L"", L"Donate", L"About", L"", L"Quit"};

Strings AllCaptions(const TPopupMenu& AMenu) {
    Strings captions;
    for (int i = 0; i < AMenu.Count(); ++i)
        captions.push_back(AMenu.Items(i).Caption);
    return captions;
}

TEST_F(MainFormTest, LeftClickShowsThenHidesTheWindow) {
    TMainForm& form = Create();

    form.RzTrayIconLButtonDown();
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
    EXPECT_TRUE(form.IsVisible);

    // The same handler hides the window this time because it is now visible.
    form.RzTrayIconLButtonDown();
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
    EXPECT_FALSE(form.IsVisible);
}

TEST_F(MainFormTest, RestoringFillsTheRadioGroupAndSelectsTheDefault) {
    TMainForm& form = Create();
    // Changed after Create, so a selected index of 1 shows that the default is read when the
    // window is restored.
    Audio.DefaultIndex = 1;

    form.RzTrayIconLButtonDown();

    EXPECT_EQ(RadioItems(), (Strings{L"Speakers", L"USB Headset", L"HDMI Output"}));
    EXPECT_EQ(form.gboxDevices().ItemIndex(), 1);
    EXPECT_TRUE(form.gboxDevices().Enabled());
    EXPECT_EQ(form.gboxDevices().Items().Objects(2), form.DeviceList().Objects(2)) << "the same holders";
    EXPECT_EQ(Policy.Switches, 0) << "refilling the group switches nothing";
}

TEST_F(MainFormTest, TheMenuListsTheDevicesAboveTheFixedEntriesWithTheDefaultChecked) {
    TMainForm& form = Create();

    form.popAudioDevicesPopup();

    Strings expected{L"Speakers", L"USB Headset", L"HDMI Output"};
    expected.insert(expected.end(), KFixedEntries.begin(), KFixedEntries.end());
    EXPECT_EQ(AllCaptions(form.popAudioDevices), expected);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(form.popAudioDevices.Items(i).Tag, i + 1);
    EXPECT_EQ(CheckedCaptions(), (Strings{L"Speakers"}));
    // The system menu shows the same state.
    EXPECT_EQ(GetMenuItemCount(form.popAudioDevices.Handle()), 12);
    // GetMenuState returns all bits set for an absent item, which would pass this mask; the count
    // check before it rules that out.
    EXPECT_EQ(GetMenuState(form.popAudioDevices.Handle(), 0, MF_BYPOSITION) & MF_CHECKED,
              static_cast<UINT>(MF_CHECKED));
}

TEST_F(MainFormTest, OpeningTheMenuTwiceLeavesOneSetOfDeviceEntries) {
    TMainForm& form = Create();
    form.popAudioDevicesPopup();
    // One device fewer and another default between two openings: entries left over from the first
    // would give 14 items instead of 2 + 9 = 11.
    Audio.Endpoints.pop_back();
    Audio.DefaultIndex = 1;

    form.popAudioDevicesPopup();

    EXPECT_EQ(DeviceMenuCaptions(), (Strings{L"Speakers", L"USB Headset"}));
    EXPECT_EQ(CheckedCaptions(), (Strings{L"USB Headset"}));
    EXPECT_EQ(form.popAudioDevices.Count(), 2 + static_cast<int>(KFixedEntries.size()));
}

TEST_F(MainFormTest, WithoutDevicesTheMenuHasOnlyTheFixedEntries) {
    Audio.Endpoints.clear();
    TMainForm& form = Create();

    form.popAudioDevicesPopup();

    EXPECT_EQ(AllCaptions(form.popAudioDevices), KFixedEntries);
}

TEST_F(MainFormTest, MenuChecksExactMatchesWhileTheGroupSelectsTheFirstMatchIgnoringCase) {
    // The default is the second endpoint. The menu compares names exactly, so it checks items 1
    // and 2, the twin included although its identifier differs. The group ignores case and stops
    // at the first match, index 0.
    Audio.Endpoints = {{L"speakers", L"{lower}"}, {L"Speakers", L"{upper}"}, {L"Speakers", L"{twin}"}};
    Audio.DefaultIndex = 1;
    TMainForm& form = Create();

    form.popAudioDevicesPopup();
    form.RzTrayIconRestoreApp();

    EXPECT_EQ(CheckedCaptions(), (Strings{L"Speakers", L"Speakers"}));
    EXPECT_FALSE(form.popAudioDevices.Items(0).Checked);
    EXPECT_EQ(form.gboxDevices().ItemIndex(), 0);
}

TEST_F(MainFormTest, WithAnUnreadableDefaultNothingIsChecked) {
    TMainForm& form = Create();
    // The devices can still be listed here; just the default is missing, so all three entries must
    // remain, unchecked.
    Audio.DefaultIndex = -1;

    form.popAudioDevicesPopup();

    EXPECT_TRUE(CheckedCaptions().empty());
    EXPECT_EQ(DeviceMenuCaptions().size(), 3u);
}

TEST_F(MainFormTest, SettingsShowsTheWindowAndRefillsTheGroupAlsoWhenShown) {
    TMainForm& form = Create();
    form.popAudioDevicesPopup();
    const int settings = 3 + 2; // after the devices, "Recording devices" and a separator
    ASSERT_EQ(form.popAudioDevices.Items(settings).Caption, L"Settings");

    form.popAudioDevices.Click(settings);
    ASSERT_TRUE(IsWindowVisible(form.Handle()));
    // Added while the window is visible: a fourth radio item proves that Settings refills the
    // group then too, and does not toggle the window as a left click does.
    Audio.Endpoints.push_back({L"Line Out", L"{line}"});
    form.popAudioDevices.Click(settings);

    EXPECT_TRUE(IsWindowVisible(form.Handle()));
    EXPECT_EQ(RadioItems().size(), 4u);
}

TEST_F(MainFormTest, HoldersOfTheRadioGroupOutliveLaterRefreshes) {
    TMainForm& form = Create();
    form.RzTrayIconRestoreApp();
    // A weak pointer does not keep the holder alive, so its survival shows that the group itself
    // shares ownership while the device list is rebuilt.
    const std::weak_ptr<TObject> held = form.gboxDevices().Items().Objects(2);

    for (int i = 0; i < 3; ++i)
        form.popAudioDevicesPopup(); // refreshes the list without refilling the group

    // Must stop the test on failure, since the next line dereferences the result of lock().
    ASSERT_FALSE(held.expired());
    EXPECT_STREQ(static_cast<const TDeviceHolder&>(*held.lock()).DeviceId(), L"{0.0.0.00000000}.{hdmi}");
}

class DeviceCountTest : public MainFormTest, public testing::WithParamInterface<int> {};

RECT ScreenRectOf(HWND AWindow) {
    RECT r{};
    GetWindowRect(AWindow, &r);
    return r;
}

// Shared edges count as inside, so a control may touch its container's border.
bool Inside(const RECT& AInner, const RECT& AOuter) {
    return AInner.left >= AOuter.left && AInner.top >= AOuter.top && AInner.right <= AOuter.right &&
           AInner.bottom <= AOuter.bottom;
}

TEST_P(DeviceCountTest, EveryDeviceHasAVisibleRadioButtonWithinTheWorkArea) {
    Audio.Endpoints.clear();
    for (int i = 0; i < GetParam(); ++i)
        Audio.Endpoints.push_back(
            {L"Device " + std::to_wstring(i + 1), L"{device-" + std::to_wstring(i) + L"}"});
    TMainForm& form = Create();

    form.RzTrayIconLButtonDown();

    RECT client{};
    GetClientRect(form.Handle(), &client);
    // GetClientRect gives coordinates relative to the window, while the others are on screen. The
    // rectangle is mapped as two points, its top left and bottom right corners.
    MapWindowPoints(form.Handle(), nullptr, reinterpret_cast<POINT*>(&client), 2);
    const RECT group = ScreenRectOf(form.gboxDevices().Handle());
    int buttons = 0;
    // Walks the group's direct child windows; the count must equal the number of devices, so a
    // missing button or an extra child fails.
    for (HWND button = GetWindow(form.gboxDevices().Handle(), GW_CHILD); button;
         button = GetWindow(button, GW_HWNDNEXT), ++buttons) {
        const RECT r = ScreenRectOf(button);
        EXPECT_TRUE(IsWindowVisible(button));
        EXPECT_TRUE(Inside(r, group)) << "button " << buttons << " lies outside its group";
        EXPECT_TRUE(Inside(r, client)) << "button " << buttons << " lies outside the window";
    }
    EXPECT_EQ(buttons, GetParam());
    // The settings below the group are not covered by it.
    EXPECT_LE(group.bottom, ScreenRectOf(form.gboxSettings().Handle()).top);
    RECT workArea{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    EXPECT_TRUE(Inside(ScreenRectOf(form.Handle()), workArea)) << "the window leaves the work area";
    // Of the counts run, 1 and 6 must keep this exact size; 9, 20 and 40 are held to the layout
    // checks alone.
    if (GetParam() <= 6) {
        EXPECT_EQ(form.ClientSize96().cx, 301);
        EXPECT_EQ(form.ClientSize96().cy, 464) << "the designed size for up to six devices";
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, DeviceCountTest, testing::Values(1, 6, 9, 20, 40));

} // namespace
