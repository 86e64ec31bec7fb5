/*
 * Converts design sizes and fonts to a given DPI and asks Windows for measures that depend on it.
 * The per-monitor calls are looked up in user32 once, when DpiCalls is first used. A query takes
 * such a call where its pointer is set and otherwise makes do with the system-wide one, converting
 * from SystemDpi where the result has to be scaled.
 */
#include "ui/Dpi.h"

RECT Scale(const RECT& ARect, UINT ADpi) noexcept {
    // Origin and size scaled each on its own, so a size never varies with where the control sits.
    const int left = Scale(ARect.left, ADpi), top = Scale(ARect.top, ADpi);
    // At 120 DPI a span from 3 to 13 starts at 4 and is 13 wide, so it ends at 17. Scaling the 13
    // by itself would end it at 16, one pixel narrower.
    return {left, top, left + Scale(ARect.right - ARect.left, ADpi),
            top + Scale(ARect.bottom - ARect.top, ADpi)};
}

namespace {

// The per-monitor DPI calls of user32, where this Windows has them.
struct TDpiCalls {
    UINT(WINAPI* GetDpiForWindow)(HWND) = nullptr;
    int(WINAPI* GetSystemMetricsForDpi)(int, UINT) = nullptr;
    BOOL(WINAPI* AdjustWindowRectExForDpi)(LPRECT, DWORD, BOOL, DWORD, UINT) = nullptr;
    BOOL(WINAPI* SystemParametersInfoForDpi)(UINT, UINT, PVOID, UINT, UINT) = nullptr;

    TDpiCalls() {
        // The module is already loaded, and GetModuleHandleW adds no reference, so there is
        // nothing to release.
        const HMODULE user32 = GetModuleHandleW(L"user32.dll");
        Find(user32, "GetDpiForWindow", GetDpiForWindow);
        Find(user32, "GetSystemMetricsForDpi", GetSystemMetricsForDpi);
        Find(user32, "AdjustWindowRectExForDpi", AdjustWindowRectExForDpi);
        Find(user32, "SystemParametersInfoForDpi", SystemParametersInfoForDpi);
    }

    // A missing export leaves the pointer null, which is what the callers test. The signature
    // comes from the member's declaration and is not checked against the real function.
    template <typename TFunction> static void Find(HMODULE AModule, const char* AName, TFunction& AFunction) {
        AFunction = AModule
                        ? reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetProcAddress(AModule, AName)))
                        : nullptr;
    }
};

const TDpiCalls& DpiCalls() {
    static const TDpiCalls calls;
    return calls;
}

} // namespace

UINT SystemDpi() noexcept {
    const HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : KDesignDpi;
}

UINT DpiOf(HWND AWindow) noexcept {
    const auto getDpi = DpiCalls().GetDpiForWindow;
    const UINT dpi = AWindow && getDpi ? getDpi(AWindow) : SystemDpi();
    // GetDpiForWindow returns 0 for an invalid window; 96 takes its place, so callers do not scale
    // sizes to nothing.
    return dpi ? dpi : KDesignDpi;
}

int SystemMetricForDpi(int AIndex, UINT ADpi) noexcept {
    if (const auto metric = DpiCalls().GetSystemMetricsForDpi)
        return metric(AIndex, ADpi);
    // The system's value is converted in proportion: 17 pixels at a system DPI of 96 become 26 at
    // 144.
    return MulDiv(GetSystemMetrics(AIndex), static_cast<int>(ADpi), static_cast<int>(SystemDpi()));
}

bool AdjustWindowRectForDpi(RECT& ARect, DWORD AStyle, DWORD AExStyle, UINT ADpi) noexcept {
    if (const auto adjust = DpiCalls().AdjustWindowRectExForDpi)
        return adjust(&ARect, AStyle, FALSE, AExStyle, ADpi) != FALSE;
    // Without per-monitor DPI the frame is the system's, at the system DPI.
    return AdjustWindowRectEx(&ARect, AStyle, FALSE, AExStyle) != FALSE;
}

bool NonClientMetricsForDpi(NONCLIENTMETRICSW& AMetrics, UINT ADpi) noexcept {
    // Windows reads the structure's size to tell its layout, so it has to be set before either
    // call.
    AMetrics.cbSize = sizeof AMetrics;
    if (const auto parameters = DpiCalls().SystemParametersInfoForDpi)
        return parameters(SPI_GETNONCLIENTMETRICS, sizeof AMetrics, &AMetrics, 0, ADpi) != FALSE;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof AMetrics, &AMetrics, 0))
        return false;
    const int systemDpi = static_cast<int>(SystemDpi());
    // The fallback describes the system DPI, so the five fonts are converted: a height of -12 at
    // 96 becomes -18 at 144.
    for (LOGFONTW* font : {&AMetrics.lfCaptionFont, &AMetrics.lfSmCaptionFont, &AMetrics.lfMenuFont,
                           &AMetrics.lfStatusFont, &AMetrics.lfMessageFont})
        font->lfHeight = MulDiv(font->lfHeight, static_cast<int>(ADpi), systemDpi);
    return true;
}

TFontHandle CreateFontFor(const TFontSpec& ASpec, UINT ADpi) {
    LOGFONTW font{};
    // A negative height asks for the character height without internal leading, as point sizes are
    // meant. With 72 points to the inch, 8 points give -11 at 96 DPI and -16 at 144.
    font.lfHeight = -MulDiv(ASpec.Points, static_cast<int>(ADpi), 72);
    font.lfWeight = ASpec.Bold ? FW_BOLD : FW_NORMAL;
    font.lfUnderline = ASpec.Underline ? TRUE : FALSE;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = ASpec.Quality;
    // A face name too long for the fixed array is cut to fit, terminator included.
    wcsncpy_s(font.lfFaceName, ASpec.Face.c_str(), _TRUNCATE);
    return TFontHandle(CreateFontIndirectW(&font));
}
