#pragma once

#include "ui/Control.h"
#include "ui/PressTracker.h"
#include "ui/Images.h"

#include <functional>

// A picture from the program's icon resources, drawn at its design size scaled for the DPI;
// clickable (hand cursor) when it has a click handler.
class TPictureButton : public TControl {
public:
    // ASize96: the picture's width and height at 96 DPI; the control takes that size at APosition.
    TPictureButton(TControlParent& AParent, POINT APosition, SIZE ASize96, int AIconId, bool AClickable);

    std::function<void()> OnClick;
    void Click() {
        if (OnClick)
            OnClick();
    }
    int IconId() const noexcept { return FIconId; }

    // What a screen reader calls the picture: a push button when clickable, else a graphic.
    void SetAccessibleName(std::wstring AName) { FAccessibleName = std::move(AName); }
    bool AccessibleFacts(TAccessibleFacts& AFacts) const override;

    void ApplyDpi(UINT ADpi) override;

protected:
    LRESULT HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;

private:
    int FIconId;
    SIZE FSize96;
    TIconHandle FPicture;
    TPressTracker FPress;
    bool FClickable;
    std::wstring FAccessibleName;
};
