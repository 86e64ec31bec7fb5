#pragma once

#include "ui/Control.h"

#include <functional>

// The donation button: our own design, an orange pill with "Donate" and a heart. Hand cursor.
class TDonateButton : public TControl {
public:
    TDonateButton(TControlParent& AParent, POINT APosition);

    std::function<void()> OnClick;
    void Click() {
        if (OnClick)
            OnClick();
    }

    // A push button named "Donate", as its picture says.
    bool AccessibleFacts(TAccessibleFacts& AFacts) const override;

protected:
    LRESULT HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;
};

// A white flourish under the About text, as a signature. It lies over the text's box and shows
// the text beneath it through its own background.
class TSignature : public TControl {
public:
    TSignature(TControlParent& AParent, POINT APosition);

    // The sibling drawn beneath the signature.
    void SetBackdrop(HWND ABackdrop) noexcept { FBackdrop = ABackdrop; }

protected:
    LRESULT HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;

private:
    HWND FBackdrop = nullptr;
};
