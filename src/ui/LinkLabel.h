#pragma once

#include "ui/Control.h"
#include "ui/PressTracker.h"

#include <functional>

// A centred, underlined address that opens when clicked (the hand cursor says so).
class TLinkLabel : public TControl {
public:
    TLinkLabel(TControlParent& AParent, const RECT& ABounds96, const std::wstring& ACaption, TFontSpec AFont);

    std::function<void()> OnClick;
    void Click() {
        if (OnClick)
            OnClick();
    }

    bool AccessibleFacts(TAccessibleFacts& AFacts) const override;

protected:
    LRESULT HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;

private:
    void Paint();
    TPressTracker FPress;
};
