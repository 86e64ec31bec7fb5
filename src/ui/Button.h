#pragma once

#include "ui/Control.h"

#include <functional>

// A push button drawn in the style's colours.
class TButton : public TControl {
public:
    TButton(TControlParent& AParent, const RECT& ABounds96, const std::wstring& ACaption,
            TFontSpec AFont = {}, INT_PTR AId = 0);

    std::function<void()> OnClick;
    // The window's default button, which a screen reader announces as such.
    void SetDefault(bool ADefault) noexcept { FDefault = ADefault; }
    void Click() {
        if (OnClick)
            OnClick();
    }

    void Command(WORD ACode) override;
    bool AccessibleFacts(TAccessibleFacts& AFacts) const override;
    bool DrawItem(const DRAWITEMSTRUCT& AItem) override;

private:
    bool FDefault = false;
};

// Draws a flat button face with its caption centred; shared with the message dialog.
void DrawStyledButton(const DRAWITEMSTRUCT& AItem, HFONT AFont, bool ADefault);
