#pragma once

#include <functional>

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
    COLORREF Outline;  // the ring of a check box or radio button that can be used
    COLORREF OutlineUnavailable; // the same of one that cannot
    COLORREF Accent;   // the orange of the icon: focus rings, underline of group captions
    COLORREF Link;     // link labels
    COLORREF HintBack; // hint windows
    COLORREF HintText;
    COLORREF HintFrame;
};

class TStyle {
public:
    static const TStyle& Obsidian();
    // The style every window draws with now: Obsidian, or the system's own colours while the
    // user's high-contrast theme is on.
    static const TStyle& Active();
    static bool HighContrast();
    // Follows a change of theme or of the system's colours (WM_SETTINGCHANGE, WM_SYSCOLORCHANGE).
    static void Refresh();
    // Whether the high-contrast theme is on: the system's setting unless a test replaces the
    // question (Wine cannot switch the theme on). Null gives the system's back.
    using THighContrastQuery = std::function<bool()>;
    static THighContrastQuery SetHighContrastQuery(THighContrastQuery AQuery);

    const wchar_t* Name() const noexcept { return FName; }
    const TStyleColors& Colors() const noexcept { return FColors; }
    HBRUSH WindowBrush() const noexcept { return FWindowBrush.get(); }
    HBRUSH PanelBrush() const noexcept { return FPanelBrush.get(); }

private:
    TStyle(const wchar_t* AName, const TStyleColors& AColors);
    static TStyleColors SystemColors();

    const wchar_t* FName;
    TStyleColors FColors;
    TBrushHandle FWindowBrush;
    TBrushHandle FPanelBrush;
};

// Uses the dark title bar where the system offers one (no effect elsewhere), and the system's own
// while the high-contrast theme is on.
void ApplyDarkTitleBar(HWND AWindow) noexcept;
