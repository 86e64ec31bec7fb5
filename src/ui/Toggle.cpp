/*
 * Draws a check box or radio button as a window of its own and turns mouse, Space and BM_CLICK
 * input into a BN_CLICKED notice to the parent. A click never changes the check mark here: the
 * parent decides, and the mark moves only through ShowChecked, which BM_SETCHECK also uses. State
 * changes only record the new value and invalidate the window. WM_PAINT and WM_PRINTCLIENT then
 * share one painting path, which reads the state, focus and active style afresh and draws the box
 * by kind, then the caption.
 */
#include "ui/Toggle.h"

#include "ui/Accessible.h"
#include "ui/Dpi.h"
#include "ui/SmoothDiscs.h"
#include "ui/Style.h"

#include <windowsx.h>

TToggle::TToggle(TControlParent& AParent, const RECT& ABounds96, const std::wstring& ACaption, TKind AKind,
                 TFontSpec AFont)
    : TControl(AParent, ABounds96, std::move(AFont)), FKind(AKind) {
    CreateChild({.ClassName = L"TonelatchToggle", .Style = WS_TABSTOP, .Text = ACaption});
}

void TToggle::ShowChecked(bool AChecked) {
    // TRadioGroup calls this for each of its buttons on every selection change. Moving the
    // selection from item 0 to item 2 therefore repaints and announces those two alone.
    if (AChecked == FChecked)
        return;
    // Set before the event goes out, so that a listener asking for the state in answer gets the
    // new one.
    FChecked = AChecked;
    InvalidateRect(Handle(), nullptr, TRUE);
    NotifyAccessible(Handle(), EVENT_OBJECT_STATECHANGE);
}

bool TToggle::AccessibleFacts(TAccessibleFacts& AFacts) const {
    AFacts.Role = FKind == TKind::tkRadioButton ? ROLE_SYSTEM_RADIOBUTTON : ROLE_SYSTEM_CHECKBUTTON;
    AFacts.Name = FAccessibleName.empty() ? Text() : FAccessibleName;
    AFacts.State = STATE_SYSTEM_FOCUSABLE | (FChecked ? STATE_SYSTEM_CHECKED : 0);
    return true;
}

// Dimming changes only the caption's colour; the control still takes the focus and clicks.
void TToggle::SetDimmed(bool ADimmed) {
    if (ADimmed == FDimmed)
        return;
    FDimmed = ADimmed;
    InvalidateRect(Handle(), nullptr, FALSE);
}

// Compares the caption's full width with the room PaintTo leaves beside the box, so both must use
// the same font, box and gap. With a box of 16 and a gap of 6 in a client area 200 wide, 178
// pixels fit and 179 are cut. The answer holds for the current size only: ask again after a change
// of bounds, font or text.
bool TToggle::CaptionCut() const {
    RECT client{};
    GetClientRect(Handle(), &client);
    const UINT dpi = CurrentDpi();
    const std::wstring caption = Text();
    const HDC dc = GetDC(Handle());
    const HGDIOBJ old = SelectObject(dc, FontHandle());
    SIZE size{};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
    return size.cx > client.right - Scale(KBox, dpi) - Scale(KGap, dpi);
}

// Sent, not posted: the parent's handler runs to its end before this returns. A handler that may
// destroy the control has to put that off, as TRadioGroup's buttons do by posting.
void TToggle::NotifyClicked() {
    SendMessageW(GetParent(Handle()), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Handle()), BN_CLICKED),
                 reinterpret_cast<LPARAM>(Handle()));
}

LRESULT TToggle::HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
    switch (AMessage) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(Handle(), &paint);
        PaintTo(dc);
        EndPaint(Handle(), &paint);
        return 0;
    }
    case WM_PRINTCLIENT: PaintTo(reinterpret_cast<HDC>(AWParam)); return 0;
    case WM_ERASEBKGND: return 1; // painted whole in WM_PAINT
    // Windows does not give a clicked child window the focus by itself. The press then goes on to
    // the tracker like the other two messages.
    case WM_LBUTTONDOWN: SetFocus(Handle()); [[fallthrough]];
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (FPress.IsClick(Handle(), AMessage, ALParam))
            NotifyClicked();
        return 0;
    case WM_MOUSEMOVE:
        // A TME_LEAVE request ends once WM_MOUSELEAVE has come, so each entry asks anew. FHot
        // keeps further moves from repainting.
        if (!FHot) {
            FHot = true;
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, Handle(), 0};
            TrackMouseEvent(&track);
            InvalidateRect(Handle(), nullptr, FALSE);
        }
        return 0;
    case WM_MOUSELEAVE:
        FHot = false;
        InvalidateRect(Handle(), nullptr, FALSE);
        return 0;
    case WM_KEYDOWN:
        if (AWParam == VK_SPACE)
            FKeyDown = true;
        return 0;
    case WM_KEYUP:
        // Space clicks on release, so its auto-repeat while held gives one click, not many. The
        // flag is cleared first because the parent's handler runs inside NotifyClicked.
        if (AWParam == VK_SPACE && FKeyDown) {
            FKeyDown = false;
            NotifyClicked();
        }
        return 0;
    case WM_GETDLGCODE: return FKind == TKind::tkRadioButton ? DLGC_BUTTON | DLGC_RADIOBUTTON : DLGC_BUTTON;
    case BM_GETCHECK: return FChecked ? BST_CHECKED : BST_UNCHECKED;
    // Any value other than BST_CHECKED, BST_INDETERMINATE included, clears the mark.
    case BM_SETCHECK: ShowChecked(AWParam == BST_CHECKED); return 0;
    case BM_CLICK: NotifyClicked(); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE: InvalidateRect(Handle(), nullptr, FALSE); return 0;
    case WM_SETTEXT: {
        const LRESULT result = DefaultHandling(AMessage, AWParam, ALParam);
        InvalidateRect(Handle(), nullptr, FALSE);
        return result;
    }
    default: return DefaultHandling(AMessage, AWParam, ALParam);
    }
}

void TToggle::PaintRadio(HDC ADC, const RECT& ABox) const {
    // As the system draws it since Windows 11: a selected button is a filled accent disc with a
    // light dot, unmistakable beside an unselected ring, which turns accent under the mouse or
    // with the focus but stays hollow.
    const TStyleColors& colors = TStyle::Active().Colors();
    const bool enabled = Enabled(), focused = GetFocus() == Handle();
    const double outer = (ABox.right - ABox.left) / 2.0;
    // A box 16 pixels wide gives a radius of 8 and a ring of about 1.33; below a width of 12 the
    // ring stays at one pixel.
    const double ring = std::max(1.0, outer / 6.0);
    if (FChecked) {
        // The background must be the colour PaintTo filled the window with, or the box's square
        // would show around the disc.
        DrawSmoothDiscs(ADC, ABox, colors.Window,
                        {{outer, enabled ? colors.Accent : colors.TextDim},
                         {outer * (FHot && enabled ? 0.48 : 0.4), enabled ? colors.Text : colors.Window}});
        return;
    }
    const COLORREF frame = !enabled            ? colors.OutlineUnavailable
                           : (focused || FHot) ? colors.Accent
                                               : colors.Outline;
    DrawSmoothDiscs(ADC, ABox, colors.Window,
                    {{outer, frame}, {outer - ring, FHot && enabled ? colors.PanelHot : colors.Panel}});
}

void TToggle::PaintCheckBox(HDC ADC, const RECT& ABox) const {
    const HDC dc = ADC;
    const RECT& boxRect = ABox;
    const TStyleColors& colors = TStyle::Active().Colors();
    const UINT dpi = CurrentDpi();
    const bool enabled = Enabled(), focused = GetFocus() == Handle();
    const int box = boxRect.right - boxRect.left;
    const COLORREF frame = !enabled            ? colors.OutlineUnavailable
                           : (focused || FHot) ? colors.Accent
                                               : colors.Outline;
    // The accent face is for a checked box that can be used; an unavailable one keeps the panel
    // face and shows a dim tick.
    const COLORREF face =
        FChecked && enabled ? colors.Accent : (FHot && enabled ? colors.PanelHot : colors.Panel);
    TGdiObject<HPEN> pen(CreatePen(PS_SOLID, std::max(1, Scale(1, dpi)), frame));
    TBrushHandle fill(CreateSolidBrush(face));
    const HGDIOBJ oldPen = SelectObject(dc, pen.get());
    const HGDIOBJ oldBrush = SelectObject(dc, fill.get());
    RoundRect(dc, boxRect.left, boxRect.top, boxRect.right, boxRect.bottom, Scale(3, dpi), Scale(3, dpi));
    if (FChecked) {
        // A dark tick in the accent box.
        TGdiObject<HPEN> tick(
            CreatePen(PS_SOLID, std::max(2, Scale(2, dpi)), enabled ? colors.Window : colors.TextDim));
        SelectObject(dc, tick.get());
        // The tick's corners lie at tenths of the box, multiplied before dividing because 2 / 10
        // alone is 0 in integers. A box of 16 gives the offsets (3, 8), (6, 11) and (12, 4).
        MoveToEx(dc, boxRect.left + box * 2 / 10, boxRect.top + box * 5 / 10, nullptr);
        LineTo(dc, boxRect.left + box * 4 / 10, boxRect.top + box * 7 / 10);
        LineTo(dc, boxRect.left + box * 8 / 10, boxRect.top + box * 3 / 10);
        // The tick pen is deleted at the end of this block, and GDI does not delete a pen still
        // selected into a device context.
        SelectObject(dc, pen.get());
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

void TToggle::PaintTo(HDC ADC) {
    const HDC dc = ADC;
    RECT client;
    GetClientRect(Handle(), &client);
    const TStyle& style = TStyle::Active();
    const TStyleColors& colors = style.Colors();
    const UINT dpi = CurrentDpi();
    const bool enabled = Enabled(), focused = GetFocus() == Handle();
    FillRect(dc, &client, style.WindowBrush());

    const int box = Scale(KBox, dpi);
    const int top = (client.bottom - box) / 2;
    const RECT boxRect{0, top, box, top + box};
    if (FKind == TKind::tkRadioButton)
        PaintRadio(dc, boxRect);
    else
        PaintCheckBox(dc, boxRect);

    const std::wstring caption = Text();
    RECT textRect{box + Scale(KGap, dpi), 0, client.right, client.bottom};
    const HGDIOBJ oldFont = SelectObject(dc, FontHandle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, enabled && !FDimmed ? colors.Text : colors.TextDim);
    // DT_NOPREFIX shows an ampersand as itself, which also keeps the drawn width in line with what
    // CaptionCut measures.
    DrawTextW(dc, caption.c_str(), -1, &textRect,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (focused) {
        // The focus as an accent line under the caption.
        RECT measured = textRect;
        // DT_CALCRECT draws nothing and sets the rectangle to the uncut text, which may reach past
        // the window; hence the limit on the line's right end.
        DrawTextW(dc, caption.c_str(), -1, &measured, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        const int textHeight = measured.bottom - measured.top;
        // The bottom of the vertically centred text: a client height of 22 and a text height of 16
        // put the line at 19.
        const int underline = (client.bottom + textHeight) / 2;
        RECT line{textRect.left, underline, std::min(measured.right, client.right),
                  underline + std::max(1, Scale(1, dpi))};
        TBrushHandle accent(CreateSolidBrush(colors.Accent));
        FillRect(dc, &line, accent.get());
    }
    SelectObject(dc, oldFont);
}
