/*
 * Gives child windows their place, size and font, and hands the notifications Windows sends to a
 * parent back to the child's own object. Creation, new bounds, a new font and new text all end in
 * ApplyDpi, which starts again from the stored 96 DPI bounds and font description, so rounding
 * does not add up over repeated DPI changes. A control and its parent share the parent's list:
 * CreateChild enters the control and the destructor takes it out.
 */
#include "ui/Control.h"

#include "ui/Style.h"

#include <algorithm>

TControl::TControl(TControlParent& AParent, const RECT& ABounds96, TFontSpec AFont)
    : FParent(AParent), FBounds96(ABounds96), FFontSpec(std::move(AFont)) {}

TControl::~TControl() {
    // The parent holds a bare pointer, which must not outlive the object. For a control that was
    // not registered the erase finds nothing.
    FParent.Unregister(*this);
}

void TControl::CreateChild(TCreateParams AParams) {
    AParams.Parent = FParent.ParentHandle();
    AParams.Style |= WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    FSystemClass = !AParams.OwnClass;
    CreateHandle(AParams);
    FParent.Register(*this);
    // Comes last because it needs a window to size and to send the font to.
    ApplyDpi(FParent.ParentDpi());
}

void TControl::SetBounds96(const RECT& ABounds) {
    FBounds96 = ABounds;
    ApplyDpi(FDpi);
}

void TControl::SetFont(const TFontSpec& AFont) {
    FFontSpec = AFont;
    ApplyDpi(FDpi);
}

std::wstring TControl::Text() const {
    // One character more for the terminating null. The reported length can exceed the real one, so
    // the string is then cut to the count actually copied.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(Handle())) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(Handle(), text.data(), static_cast<int>(text.size()))));
    return text;
}

void TControl::SetText(const std::wstring& AText) {
    SetWindowTextW(Handle(), AText.c_str());
    ApplyDpi(FDpi); // a longer caption may need a wider control
}

void TControl::ApplyDpi(UINT ADpi) {
    FDpi = ADpi;
    // The font is replaced before ContentWidth runs, because the width is measured with it.
    FFont = CreateFontFor(FFontSpec, ADpi);
    // At 144 DPI a design width of 100 becomes 150 pixels; if ContentWidth asks for 170, the right
    // edge moves to left + 170.
    RECT r = Scale(FBounds96, ADpi);
    // A caption wider than the design width (another font's metrics) widens the control, as an
    // automatically sized label or check box does; it is never made narrower.
    r.right = std::max(r.right, r.left + ContentWidth(ADpi));
    SetWindowPos(Handle(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(FFont.get()), TRUE);
}

int TControl::TextWidth(const std::wstring& AText) const {
    HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, FFont.get());
    SIZE size{};
    GetTextExtentPoint32W(dc, AText.c_str(), static_cast<int>(AText.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size.cx;
}

HBRUSH TControl::ControlColor(HDC ADC) {
    const TStyle& style = TStyle::Active();
    SetTextColor(ADC, Enabled() ? style.Colors().Text : style.Colors().TextDim);
    SetBkColor(ADC, style.Colors().Window);
    return style.WindowBrush();
}

void TControlParent::ApplyDpiToControls(UINT ADpi) {
    for (TControl* control : FControls)
        control->ApplyDpi(ADpi);
}

// False leaves the message to the caller: TForm then looks at WM_COMMAND itself, for example for
// IDCANCEL.
bool TControlParent::RouteControlMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam, LRESULT& AResult) {
    switch (AMessage) {
    case WM_COMMAND:
        if (auto* control = dynamic_cast<TControl*>(TWindow::FromHandle(reinterpret_cast<HWND>(ALParam)))) {
            control->Command(HIWORD(AWParam));
            AResult = 0;
            return true;
        }
        return false;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
        if (auto* control = dynamic_cast<TControl*>(TWindow::FromHandle(reinterpret_cast<HWND>(ALParam)))) {
            AResult = reinterpret_cast<LRESULT>(control->ControlColor(reinterpret_cast<HDC>(AWParam)));
            return true;
        }
        return false;
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(ALParam);
        // For a menu hwndItem holds a menu handle, which must not be looked up as a window.
        if (item.CtlType == ODT_MENU)
            return false;
        if (auto* control = dynamic_cast<TControl*>(TWindow::FromHandle(item.hwndItem))) {
            AResult = control->DrawItem(item) ? TRUE : FALSE;
            return true;
        }
        return false;
    }
    default: return false;
    }
}
