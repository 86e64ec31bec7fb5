#pragma once

#include "ui/Control.h"
#include "ui/PressTracker.h"

// A check box or radio button drawn in the dark style: a box (or circle) in the panel colour that
// fills with the accent when checked, lighter under the mouse, ringed in the accent while it has
// the focus, dimmed when disabled. It keeps its own state and answers BM_GETCHECK, BM_SETCHECK and
// BM_CLICK like the system's button; a click (mouse, space bar, BM_CLICK) tells the parent with
// BN_CLICKED and leaves the state to the owner.
class TToggle : public TControl {
public:
    enum class TKind { tkCheckBox, tkRadioButton };

    bool Checked() const noexcept { return FChecked; }
    // Shows the state; notifies nobody.
    void ShowChecked(bool AChecked);
    // Whether the caption is too long for the control and shows cut with "...".
    bool CaptionCut() const;
    // The name a screen reader is told, where the caption alone would not say what the box is
    // for (a row of boxes all captioned alike); empty gives the caption.
    void SetAccessibleName(std::wstring AName) { FAccessibleName = std::move(AName); }
    // Drawn dimmed while still usable: the setting of something that is away.
    void SetDimmed(bool ADimmed);

    bool AccessibleFacts(TAccessibleFacts& AFacts) const override;

    // The box's size and the gap before the caption, at 96 DPI.
    static constexpr int KBox = 13, KGap = 6;

protected:
    TToggle(TControlParent& AParent, const RECT& ABounds96, const std::wstring& ACaption, TKind AKind,
            TFontSpec AFont = {});

    LRESULT HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;

private:
    // Draws the whole control into ADC (its own painting, and WM_PRINTCLIENT).
    void PaintTo(HDC ADC);
    void PaintRadio(HDC ADC, const RECT& ABox) const;
    void PaintCheckBox(HDC ADC, const RECT& ABox) const;
    void NotifyClicked();

    TKind FKind;
    std::wstring FAccessibleName;
    bool FDimmed = false;
    bool FChecked = false;
    bool FHot = false;
    bool FKeyDown = false;
    TPressTracker FPress;
};
