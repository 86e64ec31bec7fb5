/*
 * Draws one line of link-coloured text and turns a mouse click, Enter or Space into a call of
 * Click, which runs the handler if one is set. Mouse press messages go to the press tracker first;
 * the rest reach the switch. Focus changes only invalidate the control, and Paint then decides
 * from GetFocus whether to draw the focus rectangle.
 */
#include "ui/LinkLabel.h"

#include "ui/Accessible.h"
#include "ui/Style.h"

TLinkLabel::TLinkLabel(TControlParent& AParent, const RECT& ABounds96, const std::wstring& ACaption,
                       TFontSpec AFont)
    : TControl(AParent, ABounds96, [&] {
          // The base class takes the font before this constructor's body runs, so the underline is
          // set on the parameter inside the initialiser.
          AFont.Underline = true;
          return AFont;
      }()) {
    CreateChild({.ClassName = L"TonelatchLinkLabel",
                 .Cursor = LoadCursorW(nullptr, IDC_HAND),
                 .Style = WS_TABSTOP,
                 .Text = ACaption});
}

LRESULT TLinkLabel::HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
    if (TPressTracker::IsPressMessage(AMessage)) {
        if (FPress.IsClick(Handle(), AMessage, ALParam))
            Click();
        return 0;
    }
    switch (AMessage) {
    case WM_PAINT: Paint(); return 0;
    case WM_KEYDOWN:
        if (AWParam == VK_RETURN || AWParam == VK_SPACE)
            Click();
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(Handle(), nullptr, TRUE); return 0;
    case WM_GETDLGCODE: return DLGC_BUTTON;
    default: return DefaultHandling(AMessage, AWParam, ALParam);
    }
}

void TLinkLabel::Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(Handle(), &paint);
    RECT r;
    GetClientRect(Handle(), &r);
    const TStyle& style = TStyle::Active();
    // The fill must come before the text, which is drawn transparently over it.
    FillRect(dc, &r, style.WindowBrush());
    const std::wstring caption = Text();
    const HGDIOBJ oldFont = SelectObject(dc, FontHandle());
    SetBkMode(dc, TRANSPARENT);
    // One colour whether visited or not.
    ::SetTextColor(dc, style.Colors().Link);
    DrawTextW(dc, caption.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (GetFocus() == Handle())
        DrawFocusRect(dc, &r);
    SelectObject(dc, oldFont);
    EndPaint(Handle(), &paint);
}

bool TLinkLabel::AccessibleFacts(TAccessibleFacts& AFacts) const {
    AFacts.Role = ROLE_SYSTEM_LINK;
    AFacts.Name = Text();
    AFacts.State = STATE_SYSTEM_LINKED | STATE_SYSTEM_FOCUSABLE;
    return true;
}
