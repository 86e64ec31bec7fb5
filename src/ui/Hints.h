#pragma once

#include "ui/Dpi.h"

#include <windows.h>

#include <string>

// The hint window of one form: plain rectangles (no balloon shape), captions wrapped at 250
// pixels, Tahoma 8 pt in the style's hint colours.
class THints {
public:
    explicit THints(HWND AOwner);
    THints(const THints&) = delete;
    THints& operator=(const THints&) = delete;
    ~THints();

    void Add(HWND AControl, const std::wstring& AText);
    void ApplyDpi(UINT ADpi);
    HWND Handle() const noexcept { return FHandle; }

private:
    HWND FHandle;
    TFontHandle FFont;
};
