#pragma once

#include "ui/Control.h"

// A control that holds controls (the radio group, the group box): painted by the subclass,
// children placed relative to it.
class TPanel : public TControl, public TControlParent {
public:
    HWND ParentHandle() const noexcept override { return Handle(); }
    UINT ParentDpi() const noexcept override { return CurrentDpi(); }
    void ApplyDpi(UINT ADpi) override;

protected:
    TPanel(TControlParent& AParent, const RECT& ABounds96, TFontSpec AFont, const wchar_t* AClassName);

    LRESULT HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;
    virtual void Paint(HDC ADC, const RECT& AClient) = 0;
};
