#pragma once

#include "ui/Panel.h"

// A group of controls under a caption with a line beneath it.
class TGroupBox : public TPanel {
public:
    TGroupBox(TControlParent& AParent, const RECT& ABounds96, const std::wstring& ACaption);

    bool AccessibleFacts(TAccessibleFacts& AFacts) const override;

protected:
    void Paint(HDC ADC, const RECT& AClient) override;
};
