#include "ui/Style.h"

TStyle::TStyle(const TStyleColors& AColors)
    : FColors(AColors), FWindowBrush(CreateSolidBrush(AColors.Window)),
      FPanelBrush(CreateSolidBrush(AColors.Panel)) {}

const TStyle& TStyle::Obsidian() {
    static const TStyle style({
        .Window = RGB(0x1E, 0x1F, 0x22),
        .Panel = RGB(0x2B, 0x2D, 0x31),
        .PanelHot = RGB(0x3A, 0x3D, 0x43),
        .Border = RGB(0x45, 0x48, 0x4F),
        .Text = RGB(0xE6, 0xE6, 0xE6),
        .TextDim = RGB(0x8C, 0x8F, 0x96),
        .Accent = RGB(0xF2, 0x8C, 0x28),
        .Link = RGB(0x5C, 0xA8, 0xFF),
        // Lighter than any panel and framed in the accent, so that a hint never reads as part of
        // the window beneath it.
        .HintBack = RGB(0x4A, 0x4E, 0x57),
        .HintText = RGB(0xF4, 0xF4, 0xF4),
        .HintFrame = RGB(0xF2, 0x8C, 0x28),
    });
    return style;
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
    const BOOL dark = TRUE;
    if (setAttribute)
        setAttribute(AWindow, 20, &dark, sizeof dark);
}
