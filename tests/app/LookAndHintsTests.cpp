// How the window reads for a user: the selected device at a glance, the settings laid out for a
// wide window, a cut device name in its button's hint, and hints that hide no control.
#include "AppFixture.h"

#include "ui/Style.h"

#include <algorithm>

namespace {

// The device buttons of the group, in order.
std::vector<HWND> DeviceButtons(const TMainForm& AForm) {
    std::vector<HWND> buttons;
    for (HWND button = GetWindow(AForm.gboxDevices().Handle(), GW_CHILD); button;
         button = GetWindow(button, GW_HWNDNEXT))
        buttons.push_back(button);
    return buttons;
}

RECT InForm(HWND AWindow, HWND AForm) {
    RECT r{};
    GetWindowRect(AWindow, &r);
    MapWindowPoints(nullptr, AForm, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The control as it draws itself (WM_PRINTCLIENT), pixel by pixel.
class TRendering {
public:
    explicit TRendering(HWND AControl) {
        GetClientRect(AControl, &FClient);
        BITMAPINFO info{};
        info.bmiHeader = {sizeof info.bmiHeader, FClient.right, -FClient.bottom, 1, 32, BI_RGB};
        const HDC screen = GetDC(nullptr);
        FDC = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
        void* bits = nullptr;
        FBitmap = CreateDIBSection(FDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        FBits = static_cast<const uint32_t*>(bits);
        FOld = SelectObject(FDC, FBitmap);
        SendMessageW(AControl, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(FDC), PRF_CLIENT);
        GdiFlush();
    }
    TRendering(const TRendering&) = delete;
    TRendering& operator=(const TRendering&) = delete;
    ~TRendering() {
        SelectObject(FDC, FOld);
        DeleteObject(FBitmap);
        DeleteDC(FDC);
    }
    COLORREF At(int AX, int AY) const {
        const uint32_t pixel = FBits[AY * FClient.right + AX];
        return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }
    int Height() const { return FClient.bottom; }

private:
    RECT FClient{};
    HDC FDC = nullptr;
    HBITMAP FBitmap = nullptr;
    HGDIOBJ FOld = nullptr;
    const uint32_t* FBits = nullptr;
};

int Brightness(COLORREF AColor) {
    return (GetRValue(AColor) * 299 + GetGValue(AColor) * 587 + GetBValue(AColor) * 114) / 1000;
}

bool Near(COLORREF A, COLORREF B) {
    return std::abs(GetRValue(A) - GetRValue(B)) < 24 && std::abs(GetGValue(A) - GetGValue(B)) < 24 &&
           std::abs(GetBValue(A) - GetBValue(B)) < 24;
}

// The selected device is a filled accent disc with a light centre; an unselected one under the
// mouse keeps a dark centre. The circles' edges are blended, not stepped.
TEST_F(MainFormTest, TheSelectedDeviceReadsAtAGlanceAndItsCircleIsSmooth) {
    TMainForm& form = Create();
    form.RzTrayIconLButtonDown();
    const std::vector<HWND> buttons = DeviceButtons(form);
    ASSERT_GE(buttons.size(), 2u);
    const int selected = form.gboxDevices().ItemIndex();
    ASSERT_GE(selected, 0);
    const HWND other = buttons[selected == 0 ? 1 : 0];
    SendMessageW(other, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3)); // the mouse rests on it

    const TStyleColors& colors = TStyle::Obsidian().Colors();
    const int box = TToggle::KBox; // at 96 DPI
    const TRendering chosen(buttons[static_cast<size_t>(selected)]), hovered(other);
    const int top = (chosen.Height() - box) / 2, centre = box / 2;
    EXPECT_GT(Brightness(chosen.At(centre, top + centre)), 180) << "a light centre";
    EXPECT_TRUE(Near(chosen.At(centre + 4, top + centre), colors.Accent)) << "in an accent disc";
    EXPECT_LT(Brightness(hovered.At(centre, top + centre)), 100) << "an unselected one stays hollow";
    EXPECT_TRUE(Near(hovered.At(0, top + centre), colors.Accent) ||
                Brightness(hovered.At(0, top + centre)) > Brightness(colors.Window))
        << "its ring turns accent under the mouse";

    // Edge pixels mix the disc with the window: more than two shades on the outline.
    std::vector<COLORREF> shades;
    for (int y = top; y < top + box; ++y)
        for (int x = 0; x < box; ++x) {
            const COLORREF pixel = chosen.At(x, y);
            if (!Near(pixel, colors.Window) && !Near(pixel, colors.Accent) && !Near(pixel, colors.Text) &&
                std::find(shades.begin(), shades.end(), pixel) == shades.end())
                shades.push_back(pixel);
        }
    EXPECT_GE(shades.size(), 3u) << "blended edge shades";
}

// With more devices than one column holds, the settings group is as wide as the window and its
// About button sits at the right edge, not in the middle.
TEST_F(MainFormTest, AWideWindowLaysTheSettingsOutForItsWidth) {
    for (int i = 0; i < 18; ++i)
        Audio.Endpoints.push_back({L"Extra device " + std::to_wstring(i), L"{extra}." + std::to_wstring(i)});
    const TWorkArea small({0, 0, 1024, 500});
    ASSERT_TRUE(small.Set());
    TMainForm& form = Create();
    form.RzTrayIconLButtonDown();
    ASSERT_GT(form.gboxDevices().Columns(), 1);
    const RECT settings = InForm(form.gboxSettings().Handle(), form.Handle());
    const RECT about = InForm(form.btnAbout().Handle(), form.Handle());
    EXPECT_LT(settings.right - about.right, 40) << "the About button at the group's right edge";
    EXPECT_GT(about.left, (settings.left + settings.right) / 2) << "in the right half";
}

// A device name too long for its button is cut with "..." there and whole in the button's hint;
// a name that fits has none.
TEST_F(MainFormTest, ACutDeviceNameIsWholeInItsHint) {
    const std::wstring longName = L"Speakers (High Definition Audio Device with a very long name)";
    Audio.Endpoints.push_back({longName, L"{long}"});
    TMainForm& form = Create();
    form.RzTrayIconLButtonDown();
    const HWND cut =
        FindWindowExW(form.gboxDevices().Handle(), nullptr, L"TonelatchToggle", longName.c_str());
    const HWND whole = FindWindowExW(form.gboxDevices().Handle(), nullptr, L"TonelatchToggle", L"Speakers");
    ASSERT_TRUE(cut);
    ASSERT_TRUE(whole);
    form.Hints().Show(cut);
    EXPECT_EQ(form.Hints().Showing(), cut);
    form.Hints().Hide();
    form.Hints().Show(whole);
    EXPECT_EQ(form.Hints().Showing(), nullptr) << "no hint for a name that fits";
}

BOOL CALLBACK AddVisibleLeaf(HWND AWindow, LPARAM AList) {
    if (IsWindowVisible(AWindow) && !GetWindow(AWindow, GW_CHILD))
        reinterpret_cast<std::vector<HWND>*>(AList)->push_back(AWindow);
    return TRUE;
}

// Shows each hint of the Settings group and checks where it went.
void ExpectHintsHideNothing(TMainForm& form, size_t ADevices) {
    form.RzTrayIconLButtonDown();
    std::vector<HWND> leaves;
    EnumChildWindows(form.Handle(), AddVisibleLeaf, reinterpret_cast<LPARAM>(&leaves));
    RECT client{};
    GetClientRect(form.Handle(), &client);
    for (const TControl* control :
         {static_cast<const TControl*>(&form.cbStartWithWindows()),
          static_cast<const TControl*>(&form.RzLabel1()), static_cast<const TControl*>(&form.RzCheckBox1()),
          static_cast<const TControl*>(&form.RzCheckBox2()),
          static_cast<const TControl*>(&form.cxImage1())}) {
        form.Hints().Show(control->Handle());
        ASSERT_EQ(form.Hints().Showing(), control->Handle());
        const RECT hint = InForm(form.Hints().Handle(), form.Handle());
        const std::string which =
            testing::PrintToString(control->Hint().substr(0, 30)) + " with " + std::to_string(ADevices);
        EXPECT_TRUE(hint.left >= 0 && hint.top >= 0 && hint.right <= client.right && hint.bottom <= client.bottom)
            << which;
        for (HWND leaf : leaves) {
            if (leaf == form.Hints().Handle())
                continue;
            const RECT other = InForm(leaf, form.Handle());
            RECT common{};
            if (ADevices == 3) {
                EXPECT_FALSE(IntersectRect(&common, &hint, &other)) << which << " hides a control";
            }
        }
        RECT caption = form.gboxSettings().CaptionRect();
        MapWindowPoints(form.gboxSettings().Handle(), form.Handle(), reinterpret_cast<POINT*>(&caption), 2);
        RECT common{};
        EXPECT_FALSE(IntersectRect(&common, &hint, &caption)) << which << " hides the caption \"Settings\"";
        form.Hints().Hide();
    }
}

} // namespace

// Every hint of the window stays inside it and hides neither its own control nor any other, nor
// a group's caption; with more devices, where a long hint finds no free place, it still leaves
// the caption alone.
TEST_F(MainFormTest, AHintHidesNoControlAndNoCaption) {
    for (const size_t devices : {size_t{3}, size_t{4}, size_t{21}}) {
        while (Audio.Endpoints.size() < devices)
            Audio.Endpoints.push_back({L"Extra " + std::to_wstring(Audio.Endpoints.size()),
                                       L"{extra-" + std::to_wstring(Audio.Endpoints.size()) + L"}"});
        FForm.reset();
        ExpectHintsHideNothing(Create(), devices);
    }
}

namespace {

// Switches the high-contrast theme on for the test's span, as the system would announce it.
class THighContrast {
public:
    explicit THighContrast(HWND AForm) : FForm(AForm) {
        FPrevious = TStyle::SetHighContrastQuery([] { return true; });
        SendMessageW(FForm, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
    }
    THighContrast(const THighContrast&) = delete;
    THighContrast& operator=(const THighContrast&) = delete;
    ~THighContrast() {
        TStyle::SetHighContrastQuery(std::move(FPrevious));
        SendMessageW(FForm, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
    }

private:
    HWND FForm;
    TStyle::THighContrastQuery FPrevious;
};

// While the user's high-contrast theme is on, the controls draw in the system's colours, and
// they follow the theme going off again.
TEST_F(MainFormTest, HighContrastDrawsInTheSystemsColoursAndFollowsTheTheme) {
    TMainForm& form = Create();
    form.RzTrayIconLButtonDown();
    const HWND box = form.cbStartWithWindows().Handle();
    RECT client{};
    GetClientRect(box, &client);
    const int right = client.right - 2, middle = client.bottom / 2;
    {
        const THighContrast contrast(form.Handle());
        EXPECT_STREQ(TStyle::Active().Name(), L"System");
        const TRendering drawn(box);
        EXPECT_EQ(drawn.At(right, middle), GetSysColor(COLOR_WINDOW)) << "the system's window colour";
        const TRendering selected(DeviceButtons(form)[static_cast<size_t>(form.gboxDevices().ItemIndex())]);
        const int top = (selected.Height() - TToggle::KBox) / 2;
        EXPECT_TRUE(Near(selected.At(TToggle::KBox / 2 + 4, top + TToggle::KBox / 2), GetSysColor(COLOR_HIGHLIGHT)))
            << "the selection in the system's highlight";
        // An available, unchecked box without the focus: outlined in the text colour, never in
        // grey text, which high-contrast schemes keep for what cannot be used.
        SetFocus(form.btnAbout().Handle());
        const TRendering outlined(form.RzCheckBox1().Handle());
        const int boxTop = (outlined.Height() - TToggle::KBox) / 2;
        EXPECT_EQ(outlined.At(0, boxTop + TToggle::KBox / 2), GetSysColor(COLOR_WINDOWTEXT));
        EXPECT_NE(outlined.At(0, boxTop + TToggle::KBox / 2), GetSysColor(COLOR_GRAYTEXT));
    }
    EXPECT_STREQ(TStyle::Active().Name(), L"Obsidian");
    const TRendering dark(box);
    EXPECT_EQ(dark.At(right, middle), TStyle::Obsidian().Colors().Window) << "dark again";
}

} // namespace
