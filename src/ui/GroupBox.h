#pragma once

#include "ui/Panel.h"

// A group of controls under a caption with a line beneath it.
class TGroupBox : public TPanel {
public:
    TGroupBox(TControlParent& AParent, const RECT& ABounds96, const std::wstring& ACaption);

    bool AccessibleFacts(TAccessibleFacts& AFacts) const override;
    // The caption with its line, in the group's client coordinates; empty without a caption.
    RECT CaptionRect() const;

protected:
    void Paint(HDC ADC, const RECT& AClient) override;
};
