#include "ui/Style.h"

#include "base/Replaceable.h"

#include <memory>

TStyle::TStyle(const wchar_t* AName, const TStyleColors& AColors)
    : FName(AName), FColors(AColors), FWindowBrush(CreateSolidBrush(AColors.Window)),
      FPanelBrush(CreateSolidBrush(AColors.Panel)) {}

const TStyle& TStyle::Obsidian() {
    static const TStyle style(L"Obsidian", {
                                               .Window = RGB(0x1E, 0x1F, 0x22),
                                               .Panel = RGB(0x2B, 0x2D, 0x31),
                                               .PanelHot = RGB(0x3A, 0x3D, 0x43),
                                               .Border = RGB(0x45, 0x48, 0x4F),
                                               .Text = RGB(0xE6, 0xE6, 0xE6),
                                               .TextDim = RGB(0x8C, 0x8F, 0x96),
                                               .Outline = RGB(0x8C, 0x8F, 0x96),
                                               .OutlineUnavailable = RGB(0x45, 0x48, 0x4F),
                                               .Accent = RGB(0xF2, 0x8C, 0x28),
                                               .Link = RGB(0x5C, 0xA8, 0xFF),
                                               // Lighter than any panel and framed in the accent, so that a
                                               // hint never reads as part of the window beneath it.
                                               .HintBack = RGB(0x4A, 0x4E, 0x57),
                                               .HintText = RGB(0xF4, 0xF4, 0xF4),
                                               .HintFrame = RGB(0xF2, 0x8C, 0x28),
                                           });
    return style;
}

namespace {

bool SystemHighContrast() {
    HIGHCONTRASTW contrast{sizeof contrast};
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON);
}

TReplaceable<TStyle::THighContrastQuery>& HighContrastQuery() {
    static TReplaceable<TStyle::THighContrastQuery> query(SystemHighContrast);
    return query;
}

// The state the styles were made for; Refresh marks it stale.
struct TActiveState {
    bool Known = false;
    bool HighContrast = false;
    std::unique_ptr<TStyle> System;
};

TActiveState& ActiveState() {
    static TActiveState state;
    return state;
}

} // namespace

TStyleColors TStyle::SystemColors() {
    return {
        .Window = GetSysColor(COLOR_WINDOW),
        .Panel = GetSysColor(COLOR_WINDOW),
        .PanelHot = GetSysColor(COLOR_WINDOW),
        .Border = GetSysColor(COLOR_WINDOWTEXT),
        .Text = GetSysColor(COLOR_WINDOWTEXT),
        .TextDim = GetSysColor(COLOR_GRAYTEXT),
        // Grey text is the high-contrast schemes' colour of what cannot be used (green in High
        // Contrast Black): an available control is outlined in the text colour.
        .Outline = GetSysColor(COLOR_WINDOWTEXT),
        .OutlineUnavailable = GetSysColor(COLOR_GRAYTEXT),
        .Accent = GetSysColor(COLOR_HIGHLIGHT),
        .Link = GetSysColor(COLOR_HOTLIGHT),
        .HintBack = GetSysColor(COLOR_INFOBK),
        .HintText = GetSysColor(COLOR_INFOTEXT),
        .HintFrame = GetSysColor(COLOR_WINDOWTEXT),
    };
}

const TStyle& TStyle::Active() {
    TActiveState& state = ActiveState();
    if (!state.Known) {
        state.HighContrast = HighContrastQuery()();
        state.System = state.HighContrast ? std::unique_ptr<TStyle>(new TStyle(L"System", SystemColors())) : nullptr;
        state.Known = true;
    }
    return state.System ? *state.System : Obsidian();
}

bool TStyle::HighContrast() {
    Active();
    return ActiveState().HighContrast;
}

void TStyle::Refresh() {
    ActiveState().Known = false;
}

TStyle::THighContrastQuery TStyle::SetHighContrastQuery(THighContrastQuery AQuery) {
    THighContrastQuery previous = HighContrastQuery().Replace(std::move(AQuery));
    Refresh();
    return previous;
}

void ApplyDarkTitleBar(HWND AWindow) noexcept {
    // DWMWA_USE_IMMERSIVE_DARK_MODE (20) exists from Windows 10 20H1; older systems refuse it.
    // Looked up when needed: a static import would load dwmapi before the tray icon is shown.
    using TSetAttribute = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
    static const auto setAttribute = [] {
        const HMODULE dwm = LoadLibraryW(L"dwmapi.dll");
        return dwm ? reinterpret_cast<TSetAttribute>(
                         reinterpret_cast<void*>(GetProcAddress(dwm, "DwmSetWindowAttribute")))
                   : nullptr;
    }();
    const BOOL dark = TStyle::HighContrast() ? FALSE : TRUE;
    if (setAttribute)
        setAttribute(AWindow, 20, &dark, sizeof dark);
}
