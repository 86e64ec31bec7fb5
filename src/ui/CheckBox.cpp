/*
 * Turns clicks into changes of the checked state, unless the box is read-only, and reports each
 * change through OnClick.
 */
#include "ui/CheckBox.h"

#include "ui/Accessible.h"
#include "ui/Dpi.h"

TCheckBox::TCheckBox(TControlParent& AParent, const RECT& ABounds96, const std::wstring& ACaption,
                     bool AReadOnly)
    : TToggle(AParent, ABounds96, ACaption, TKind::tkCheckBox), FReadOnly(AReadOnly) {}

void TCheckBox::SetChecked(bool AChecked) {
    // Setting the present state again raises no OnClick.
    if (AChecked == Checked())
        return;
    ShowChecked(AChecked);
    if (OnClick)
        OnClick();
}

// Read-only holds back the user's clicks alone; SetChecked still works from code.
void TCheckBox::Command(WORD ACode) {
    if (ACode == BN_CLICKED && !FReadOnly)
        SetChecked(!Checked());
}

int TCheckBox::ContentWidth(UINT ADpi) const {
    // The box, the gap after it and the caption.
    return Scale(KBox + KGap, ADpi) + TextWidth(Text());
}

bool TCheckBox::AccessibleFacts(TAccessibleFacts& AFacts) const {
    // Called first, because the read-only flags are added to the state it leaves.
    TToggle::AccessibleFacts(AFacts);
    if (FReadOnly)
        AFacts.State |= STATE_SYSTEM_READONLY | STATE_SYSTEM_UNAVAILABLE;
    return true;
}
