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

// The DPI of the monitor the window is on. Before Windows 10 1607 the per-window DPI calls do not
// exist; these functions look them up at run time and fall back to the system DPI, so the
// program starts on every Windows that has the audio device API (7 and later).
UINT DpiOf(HWND AWindow) noexcept;
// The system's DPI (96 when it cannot tell).
UINT SystemDpi() noexcept;
// GetSystemMetrics at the given DPI.
int SystemMetricForDpi(int AIndex, UINT ADpi) noexcept;
// AdjustWindowRectEx at the given DPI.
bool AdjustWindowRectForDpi(RECT& ARect, DWORD AStyle, DWORD AExStyle, UINT ADpi) noexcept;
// The non-client metrics (fonts of menus, captions, messages) at the given DPI.
bool NonClientMetricsForDpi(NONCLIENTMETRICSW& AMetrics, UINT ADpi) noexcept;

struct TFontSpec {
    std::wstring Face = L"Tahoma";
    int Points = 8;
    bool Bold = false;
    bool Underline = false;
    BYTE Quality = CLEARTYPE_QUALITY;
};

TFontHandle CreateFontFor(const TFontSpec& ASpec, UINT ADpi);
