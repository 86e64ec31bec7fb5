#include "ui/Dpi.h"

RECT Scale(const RECT& ARect, UINT ADpi) noexcept {
    // Origin and size scaled each on its own, so a size never varies with where the control sits.
    const int left = Scale(ARect.left, ADpi), top = Scale(ARect.top, ADpi);
    return {left, top, left + Scale(ARect.right - ARect.left, ADpi),
            top + Scale(ARect.bottom - ARect.top, ADpi)};
}

UINT DpiOf(HWND AWindow) noexcept {
    const UINT dpi = AWindow ? GetDpiForWindow(AWindow) : 0;
    return dpi ? dpi : KDesignDpi;
}

TFontHandle CreateFontFor(const TFontSpec& ASpec, UINT ADpi) {
    LOGFONTW font{};
    font.lfHeight = -MulDiv(ASpec.Points, static_cast<int>(ADpi), 72);
    font.lfWeight = ASpec.Bold ? FW_BOLD : FW_NORMAL;
    font.lfUnderline = ASpec.Underline ? TRUE : FALSE;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = ASpec.Quality;
    wcsncpy_s(font.lfFaceName, ASpec.Face.c_str(), _TRUNCATE);
    return TFontHandle(CreateFontIndirectW(&font));
}
