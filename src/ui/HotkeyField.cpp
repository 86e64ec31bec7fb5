#include "ui/HotkeyField.h"

#include "ui/Accessible.h"
#include "ui/Dpi.h"
#include "ui/Style.h"

THotkeyField::THotkeyField(TControlParent& AParent, const RECT& ABounds96, std::wstring AAccessibleName)
    : TControl(AParent, ABounds96), FAccessibleName(std::move(AAccessibleName)) {
    CreateChild(
        {.ClassName = L"TonelatchHotkey", .Cursor = LoadCursorW(nullptr, IDC_IBEAM), .Style = WS_TABSTOP});
}

namespace {

// Keys that keep their meaning in the window: moving the focus, closing it, its system menu.
bool IsWindowsKey(UINT AKey, UINT AHeld) {
    return (AKey == VK_TAB && (AHeld & ~MOD_SHIFT) == 0) || (AKey == VK_ESCAPE && AHeld == 0) ||
           ((AKey == VK_F4 || AKey == VK_SPACE) && AHeld == MOD_ALT);
}

} // namespace

void THotkeyField::SetChord(const TKeyChord& AChord) {
    FHeld = 0;
    SetRefusal(L"");
    if (AChord == FChord)
        return;
    FChord = AChord;
    InvalidateRect(Handle(), nullptr, FALSE);
    NotifyAccessible(Handle(), EVENT_OBJECT_VALUECHANGE);
}

bool THotkeyField::AccessibleFacts(TAccessibleFacts& AFacts) const {
    AFacts.Role = ROLE_SYSTEM_HOTKEYFIELD;
    AFacts.Name = FAccessibleName;
    AFacts.Value = FChord.Text();
    AFacts.State = STATE_SYSTEM_FOCUSABLE;
    AFacts.Description = FRefusal;
    return true;
}

std::wstring THotkeyField::Shown() const {
    if (FHeld)
        return TKeyChord{FHeld, 0}.Text();
    if (!FRefusal.empty())
        return FRefusal;
    return FChord.Key ? FChord.Text() : L"None";
}

void THotkeyField::SetRefusal(std::wstring AText) {
    if (AText == FRefusal)
        return;
    FRefusal = std::move(AText);
    InvalidateRect(Handle(), nullptr, FALSE);
    NotifyAccessible(Handle(), EVENT_OBJECT_DESCRIPTIONCHANGE);
}

bool THotkeyField::KeyDown(UINT AKey) {
    const UINT held = ModifiersDown();
    if (IsModifierKey(AKey)) {
        FHeld = held;
        InvalidateRect(Handle(), nullptr, FALSE);
        return true;
    }
    if (IsWindowsKey(AKey, held))
        return false;
    FHeld = 0;
    const TKeyChord entered{held, AKey};
    TKeyRefusal refusal = entered.Refusal();
    if (refusal == TKeyRefusal::tkrNone && entered.TypesCharacter())
        refusal = TKeyRefusal::tkrTypesCharacter;
    SetRefusal(RefusalText(refusal));
    if (refusal == TKeyRefusal::tkrNone && entered != FChord) {
        FChord = entered;
        NotifyAccessible(Handle(), EVENT_OBJECT_VALUECHANGE);
        if (OnChange)
            OnChange(entered);
    }
    InvalidateRect(Handle(), nullptr, FALSE);
    return true;
}

LRESULT THotkeyField::HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
    switch (AMessage) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(Handle(), &paint);
        Paint(dc);
        EndPaint(Handle(), &paint);
        return 0;
    }
    case WM_PRINTCLIENT: Paint(reinterpret_cast<HDC>(AWParam)); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: SetFocus(Handle()); return 0;
    // Every key but the window's own is the field's while it has the focus, Alt's and F10's too
    // (which would otherwise go to the menu). Tab and Escape go to the dialog navigation.
    case WM_GETDLGCODE: {
        const auto* message = reinterpret_cast<const MSG*>(ALParam);
        if (message && message->message == WM_KEYDOWN &&
            (message->wParam == VK_TAB || message->wParam == VK_ESCAPE) &&
            IsWindowsKey(static_cast<UINT>(message->wParam), ModifiersDown()))
            return 0;
        return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (KeyDown(static_cast<UINT>(AWParam)))
            return 0;
        return DefaultHandling(AMessage, AWParam, ALParam); // Alt+F4 closes the window
    case WM_SYSCHAR:
        if (AWParam == VK_SPACE)
            return DefaultHandling(AMessage, AWParam, ALParam); // the window's system menu
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (FHeld) {
            FHeld = ModifiersDown();
            InvalidateRect(Handle(), nullptr, FALSE);
        }
        return 0;
    case WM_CHAR: return 0;
    case WM_SETFOCUS: {
        const UINT dpi = CurrentDpi();
        CreateCaret(Handle(), nullptr, std::max(1, Scale(1, dpi)), Scale(13, dpi));
        ShowCaret(Handle());
        InvalidateRect(Handle(), nullptr, FALSE);
        return 0;
    }
    case WM_KILLFOCUS:
        FHeld = 0;
        DestroyCaret();
        InvalidateRect(Handle(), nullptr, FALSE);
        return 0;
    case WM_ENABLE: InvalidateRect(Handle(), nullptr, FALSE); return 0;
    default: return DefaultHandling(AMessage, AWParam, ALParam);
    }
}

void THotkeyField::Paint(HDC ADC) {
    const TStyleColors& colors = TStyle::Active().Colors();
    const UINT dpi = CurrentDpi();
    const bool enabled = Enabled(), focused = GetFocus() == Handle();
    RECT client{};
    GetClientRect(Handle(), &client);
    TBrushHandle frame(CreateSolidBrush(!enabled  ? colors.OutlineUnavailable
                                        : focused ? colors.Accent
                                                  : colors.Border));
    TBrushHandle face(CreateSolidBrush(colors.Panel));
    FillRect(ADC, &client, frame.get());
    RECT inner = client;
    const int line = std::max(1, Scale(1, dpi));
    InflateRect(&inner, -line, -line);
    FillRect(ADC, &inner, face.get());

    const std::wstring text = Shown();
    const HGDIOBJ oldFont = SelectObject(ADC, FontHandle());
    SetBkMode(ADC, TRANSPARENT);
    SetTextColor(ADC, enabled ? colors.Text : colors.TextDim);
    RECT textRect = inner;
    textRect.left += Scale(4, dpi);
    DrawTextW(ADC, text.c_str(), static_cast<int>(text.size()), &textRect,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (focused) {
        RECT measured = textRect;
        DrawTextW(ADC, text.c_str(), static_cast<int>(text.size()), &measured,
                  DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        const int caretHeight = Scale(13, dpi);
        SetCaretPos(std::min(measured.right, inner.right - line), (client.bottom - caretHeight) / 2);
    }
    SelectObject(ADC, oldFont);
}
