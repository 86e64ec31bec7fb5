/*
 * Computes the whole area as pixels in memory, then copies it to the device context in one call.
 * Discs are blended in list order, so a larger one must come before the smaller ones it surrounds
 * or it covers them.
 */
#include "ui/SmoothDiscs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A's colour moved towards B's by AAmount (0 to 1).
COLORREF Blend(COLORREF A, COLORREF B, double AAmount) {
    const auto mix = [AAmount](int AFrom, int ATo) {
        return static_cast<int>(std::lround(AFrom + (ATo - AFrom) * AAmount));
    };
    return RGB(mix(GetRValue(A), GetRValue(B)), mix(GetGValue(A), GetGValue(B)), mix(GetBValue(A), GetBValue(B)));
}

} // namespace

void DrawSmoothDiscs(HDC ADC, const RECT& AArea, COLORREF ABackground, std::initializer_list<TDisc> ADiscs) {
    const int width = AArea.right - AArea.left, height = AArea.bottom - AArea.top;
    if (width <= 0 || height <= 0)
        return;
    const double centreX = width / 2.0, centreY = height / 2.0;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // How much of the pixel each disc covers, from the distance of the pixel's centre.
            const double distance = std::hypot(x + 0.5 - centreX, y + 0.5 - centreY);
            COLORREF color = ABackground;
            // Coverage falls from 1 to 0 over the one pixel around the edge: for a radius of 5, a
            // distance of 4.5 gives 1, 5 gives 0.5 and 5.5 gives 0.
            for (const TDisc& disc : ADiscs)
                color = Blend(color, disc.Color, std::clamp(disc.Radius - distance + 0.5, 0.0, 1.0));
            // A COLORREF holds red in its lowest byte, while a 32-bit BI_RGB pixel holds blue
            // there, so the channels are repacked.
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                (static_cast<uint32_t>(GetRValue(color)) << 16) | (static_cast<uint32_t>(GetGValue(color)) << 8) |
                GetBValue(color);
        }
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(ADC, AArea.left, AArea.top, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                      static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
}
