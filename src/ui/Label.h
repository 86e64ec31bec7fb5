#pragma once

#include "ui/Control.h"

#include <optional>

// Static text on the form's background. Word-wrapped when asked; a fixed text colour when given,
// otherwise the style's.
class TLabel : public TControl {
public:
    TLabel(TControlParent& AParent, const RECT& ABounds96, const std::wstring& ACaption, TFontSpec AFont = {},
           bool AWordWrap = false);

    void SetTextColor(COLORREF AColor) { FTextColor = AColor; }
    HBRUSH ControlColor(HDC ADC) override;
    bool AccessibleFacts(TAccessibleFacts& AFacts) const override;

protected:
    int ContentWidth(UINT ADpi) const override;

private:
    std::optional<COLORREF> FTextColor;
    bool FWordWrap;
};
