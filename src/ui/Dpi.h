#pragma once

#include "base/Handles.h"

#include <windows.h>

#include <string>

// Every size in the program is given at 96 dots per inch and scaled for the monitor it shows on.
inline constexpr UINT KDesignDpi = 96;

inline int Scale(int AValue, UINT ADpi) noexcept {
    return MulDiv(AValue, static_cast<int>(ADpi), 96);
}
RECT Scale(const RECT& ARect, UINT ADpi) noexcept;

// The DPI of the monitor the window is on (96 when the system cannot tell).
UINT DpiOf(HWND AWindow) noexcept;

struct TFontSpec {
    std::wstring Face = L"Tahoma";
    int Points = 8;
    bool Bold = false;
    bool Underline = false;
    BYTE Quality = CLEARTYPE_QUALITY;
};

TFontHandle CreateFontFor(const TFontSpec& ASpec, UINT ADpi);
