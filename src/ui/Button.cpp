/*
 * Puts a push button on an owner-drawn system BUTTON: the system handles mouse, keyboard and
 * focus, and the face is painted here in the active style's colours. A BN_CLICKED notification
 * reaches Command and ends in OnClick, while a draw request goes through DrawItem to
 * DrawStyledButton. Screen readers get role, caption and default state from AccessibleFacts.
 */
#include "ui/Button.h"

#include "ui/Accessible.h"

#include "ui/Style.h"

TButton::TButton(TControlParent& AParent, const RECT& ABounds96, const std::wstring& ACaption,
                 TFontSpec AFont, INT_PTR AId)
    : TControl(AParent, ABounds96, std::move(AFont)) {
    CreateChild({.ClassName = L"BUTTON",
                 .OwnClass = false,
                 .Style = static_cast<DWORD>(BS_OWNERDRAW | WS_TABSTOP),
                 .Text = ACaption,
                 .Id = AId});
}

void TButton::Command(WORD ACode) {
    if (ACode == BN_CLICKED)
        Click();
}

bool TButton::DrawItem(const DRAWITEMSTRUCT& AItem) {
    DrawStyledButton(AItem, FontHandle(), false);
    return true;
}

void DrawStyledButton(const DRAWITEMSTRUCT& AItem, HFONT AFont, bool ADefault) {
    const TStyleColors& colors = TStyle::Active().Colors();
    const bool pressed = (AItem.itemState & ODS_SELECTED) != 0;
    const bool focused = (AItem.itemState & ODS_FOCUS) != 0;
    const bool disabled = (AItem.itemState & ODS_DISABLED) != 0;
    HDC dc = AItem.hDC;
    RECT r = AItem.rcItem;

    TBrushHandle face(CreateSolidBrush(pressed ? colors.PanelHot : colors.Panel));
    FillRect(dc, &r, face.get());
    TBrushHandle frame(CreateSolidBrush(focused || ADefault ? colors.Accent : colors.Border));
    FrameRect(dc, &r, frame.get());

    // Room for 127 characters and the closing NUL; GetWindowTextW cuts a longer caption to fit.
    wchar_t caption[128]{};
    GetWindowTextW(AItem.hwndItem, caption, 128);
    // The device context is borrowed from the draw request, so its former font is put back at the
    // end.
    const HGDIOBJ oldFont = SelectObject(dc, AFont);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, disabled ? colors.TextDim : colors.Text);
    // Shifted only after face and frame are drawn, so the caption alone moves: (0,0,80,24) becomes
    // (1,1,81,25).
    if (pressed)
        OffsetRect(&r, 1, 1);
    DrawTextW(dc, caption, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, oldFont);
}

bool TButton::AccessibleFacts(TAccessibleFacts& AFacts) const {
    AFacts.Role = ROLE_SYSTEM_PUSHBUTTON;
    AFacts.Name = Text();
    AFacts.State = STATE_SYSTEM_FOCUSABLE | (FDefault ? STATE_SYSTEM_DEFAULT : 0);
    return true;
}
