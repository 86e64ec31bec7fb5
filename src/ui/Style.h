#pragma once

#include "base/Handles.h"

#include <windows.h>

// "Obsidian": the program's dark look. Colours and the brushes that paint them; one set for the
// whole process, made on first use and never changed.
struct TStyleColors {
    COLORREF Window;   // form background
    COLORREF Panel;    // group and dialog-button faces
    COLORREF PanelHot; // a button under the mouse or pressed
    COLORREF Border;   // frames and separators
    COLORREF Text;     // ordinary text
    COLORREF TextDim;  // disabled and placeholder text
    COLORREF Accent;   // the orange of the icon: focus rings, underline of group captions
    COLORREF Link;     // link labels
    COLORREF HintBack; // hint windows
    COLORREF HintText;
    COLORREF HintFrame;
};

class TStyle {
public:
    static const TStyle& Obsidian();

    const wchar_t* Name() const noexcept { return L"Obsidian"; }
    const TStyleColors& Colors() const noexcept { return FColors; }
    HBRUSH WindowBrush() const noexcept { return FWindowBrush.get(); }
    HBRUSH PanelBrush() const noexcept { return FPanelBrush.get(); }

private:
    explicit TStyle(const TStyleColors& AColors);

    TStyleColors FColors;
    TBrushHandle FWindowBrush;
    TBrushHandle FPanelBrush;
};

// Uses the dark title bar where the system offers one (no effect elsewhere).
void ApplyDarkTitleBar(HWND AWindow) noexcept;
