#include "ui/CheckBox.h"

#include "ui/Dpi.h"

#include <uxtheme.h>

TCheckBox::TCheckBox(TControlParent& AParent, const RECT& ABounds96, const std::wstring& ACaption,
                     bool AReadOnly)
    : TControl(AParent, ABounds96), FReadOnly(AReadOnly) {
    // BS_CHECKBOX, not BS_AUTOCHECKBOX: the state changes only through SetChecked.
    CreateChild({.ClassName = L"BUTTON",
                 .OwnClass = false,
                 .Style = static_cast<DWORD>(BS_CHECKBOX | WS_TABSTOP),
                 .Text = ACaption});
    // Without the visual theme the box takes its text colour from the parent, so it fits the style.
    SetWindowTheme(Handle(), L"", L"");
}

void TCheckBox::SetChecked(bool AChecked) {
    if (AChecked == FChecked)
        return;
    FChecked = AChecked;
    SendMessageW(Handle(), BM_SETCHECK, AChecked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (OnClick)
        OnClick();
}

void TCheckBox::Command(WORD ACode) {
    if (ACode == BN_CLICKED && !FReadOnly)
        SetChecked(!FChecked);
}

int TCheckBox::ContentWidth(UINT ADpi) const {
    // The box, the gap after it and the caption.
    return SystemMetricForDpi(SM_CXMENUCHECK, ADpi) + Scale(6, ADpi) + TextWidth(Text());
}
