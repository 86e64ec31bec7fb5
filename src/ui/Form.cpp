#include "ui/Form.h"

#include <algorithm>

#include "ui/Accessible.h"
#include "ui/Dpi.h"
#include "ui/Panel.h"
#include "ui/Style.h"
#include "ui/Subclass.h"

namespace {

constexpr DWORD KFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD KFormExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

TForm* GMainForm = nullptr;

} // namespace

TForm::TForm(const std::wstring& AClassName, SIZE AClientSize96, TFontSpec AFont)
    : FClientSize96(AClientSize96), FFont(std::move(AFont)) {
    // Made at its size for the DPI it most likely gets (the system's: it is made in the primary
    // monitor's corner), and sized again only when that was wrong. Sizing a window again costs
    // about half of making it, before the program's icon is in place.
    const UINT likelyDpi = SystemDpi();
    CreateHandle({.ClassName = AClassName.c_str(),
                  .ExStyle = KFormExStyle,
                  .Style = KFormStyle,
                  .Bounds = OuterBounds(likelyDpi)});
    const UINT dpi = DpiOf(Handle());
    if (dpi != likelyDpi || !HasClientSize(dpi))
        ApplyDpi(dpi, nullptr);
    if (!GMainForm)
        GMainForm = this;
}

TForm::~TForm() {
    // The owned components go first, while the form still counts as the main form.
    FComponents.clear();
    if (GMainForm == this)
        GMainForm = nullptr;
}

THints& TForm::Hints() {
    // Made with the first hint: a window that shows none (the main window at start) needs no
    // window for them.
    if (!FHints)
        FHints = std::make_unique<THints>(Handle());
    return *FHints;
}

TForm* TForm::MainForm() noexcept {
    return GMainForm;
}

std::wstring TForm::Caption() const {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(Handle())) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(Handle(), text.data(), static_cast<int>(text.size()))));
    return text;
}

void TForm::SetCaption(const std::wstring& ACaption) {
    SetWindowTextW(Handle(), ACaption.c_str());
}

void TForm::Show() {
    ShowWindow(Handle(), SW_SHOW);
}
void TForm::Hide() {
    ShowWindow(Handle(), SW_HIDE);
}

void TForm::BringToFront() {
    if (IsIconic(Handle()))
        ShowWindow(Handle(), SW_RESTORE);
    SetForegroundWindow(Handle());
    BringWindowToTop(Handle());
}

void TForm::SetClientSize96(SIZE ASize) {
    if (ASize.cx == FClientSize96.cx && ASize.cy == FClientSize96.cy)
        return;
    FClientSize96 = ASize;
    ApplyDpi(DpiOf(Handle()), nullptr);
}

void TForm::SetOwner(HWND AOwner) noexcept {
    SetWindowLongPtrW(Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(AOwner));
}

SIZE TForm::OuterSize() const {
    RECT r;
    GetWindowRect(Handle(), &r);
    return {r.right - r.left, r.bottom - r.top};
}

namespace {

RECT WindowRectOf(HWND AWindow) {
    RECT r{};
    GetWindowRect(AWindow, &r);
    return r;
}

} // namespace

int TForm::Left() const {
    return WindowRectOf(Handle()).left;
}
int TForm::Top() const {
    return WindowRectOf(Handle()).top;
}
int TForm::Width() const {
    return OuterSize().cx;
}
int TForm::Height() const {
    return OuterSize().cy;
}

void TForm::SetLeft(int AValue) {
    SetWindowPos(Handle(), nullptr, AValue, Top(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
void TForm::SetTop(int AValue) {
    SetWindowPos(Handle(), nullptr, Left(), AValue, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
void TForm::SetWidth(int AValue) {
    SetWindowPos(Handle(), nullptr, 0, 0, AValue, Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
void TForm::SetHeight(int AValue) {
    SetWindowPos(Handle(), nullptr, 0, 0, Width(), AValue, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::PlaceAtWorkAreaCorner() {
    RECT workArea{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    const SIZE outer = OuterSize();
    // A window larger than the work area (a large DPI on a small screen) keeps its top left
    // corner, caption and all, on the screen.
    const int left = std::max<int>(workArea.left, (workArea.right - workArea.left) - outer.cx - 5);
    const int top = std::max<int>(workArea.top, (workArea.bottom - workArea.top) - outer.cy - 5);
    SetWindowPos(Handle(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::RegisterHints() {
    RegisterHintsOf(*this);
}

void TForm::RegisterHintsOf(const TControlParent& AParent) {
    for (TControl* control : AParent.Controls()) {
        Hints().Set(control->Handle(), control->Hint());
        // A control of a system class without a hint gets the subclass that answers a screen
        // reader (the hint's answers for the others).
        if (control->SystemClass() && !IsSubclassed(control->Handle()))
            Subclass(control->Handle(), AccessibleSubclassProc, nullptr);
        if (auto* panel = dynamic_cast<const TPanel*>(control))
            RegisterHintsOf(*panel);
    }
}

void TForm::CloseQuery(bool& ACanClose) {
    ACanClose = true;
}

RECT TForm::OuterBounds(UINT ADpi) const noexcept {
    RECT outer{0, 0, Scale(FClientSize96.cx, ADpi), Scale(FClientSize96.cy, ADpi)};
    AdjustWindowRectForDpi(outer, KFormStyle, KFormExStyle, ADpi);
    return {0, 0, outer.right - outer.left, outer.bottom - outer.top};
}

bool TForm::HasClientSize(UINT ADpi) const noexcept {
    RECT client;
    return GetClientRect(Handle(), &client) && client.right == Scale(FClientSize96.cx, ADpi) &&
           client.bottom == Scale(FClientSize96.cy, ADpi);
}

void TForm::ApplyDpi(UINT ADpi, const RECT* ASuggested) {
    const RECT outer = OuterBounds(ADpi);
    int left = 0, top = 0;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE;
    if (ASuggested) {
        left = ASuggested->left;
        top = ASuggested->top;
        flags &= ~static_cast<UINT>(SWP_NOMOVE);
    }
    SetWindowPos(Handle(), nullptr, left, top, outer.right - outer.left, outer.bottom - outer.top, flags);
    // The frame may be drawn at another DPI than the one asked for (the system's own DPI where
    // the window is not scaled per monitor): correct the outer size by what the client lacks.
    RECT client;
    GetClientRect(Handle(), &client);
    const int missingWidth = Scale(FClientSize96.cx, ADpi) - client.right;
    const int missingHeight = Scale(FClientSize96.cy, ADpi) - client.bottom;
    if (missingWidth != 0 || missingHeight != 0)
        SetWindowPos(Handle(), nullptr, 0, 0, outer.right - outer.left + missingWidth,
                     outer.bottom - outer.top + missingHeight, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    ApplyDpiToControls(ADpi);
    if (FHints)
        FHints->ApplyDpi(ADpi);
}

LRESULT TForm::HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
    LRESULT routed = 0;
    if (RouteControlMessage(AMessage, AWParam, ALParam, routed))
        return routed;
    switch (AMessage) {
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(Handle(), &client);
        FillRect(reinterpret_cast<HDC>(AWParam), &client, TStyle::Active().WindowBrush());
        return 1;
    }
    case WM_CLOSE: {
        bool canClose = true;
        CloseQuery(canClose);
        if (canClose) {
            // A window closed from its owner (the About window) hands the keyboard back to it.
            const HWND owner = GetWindow(Handle(), GW_OWNER);
            const bool wasActive = GetActiveWindow() == Handle();
            Hide();
            if (wasActive && owner && IsWindowVisible(owner))
                SetForegroundWindow(owner);
        }
        return 0;
    }
    case WM_COMMAND:
        // Escape, as the message loop's dialog navigation reports it: what the close button does.
        if (LOWORD(AWParam) == IDCANCEL && ALParam == 0) {
            PostMessageW(Handle(), WM_CLOSE, 0, 0);
            return 0;
        }
        return DefaultHandling(AMessage, AWParam, ALParam);
    case WM_ACTIVATE:
        // The focus comes back to the control that had it when the window was left.
        if (LOWORD(AWParam) == WA_INACTIVE) {
            const HWND focused = GetFocus();
            if (focused && IsChild(Handle(), focused))
                FLastFocus = focused;
        } else if (FLastFocus && IsChild(Handle(), FLastFocus) && IsWindowVisible(FLastFocus) &&
                   IsWindowEnabled(FLastFocus)) {
            SetFocus(FLastFocus);
            return 0;
        }
        return DefaultHandling(AMessage, AWParam, ALParam);
    case WM_SHOWWINDOW:
        // Before the frame is first drawn, not at creation: the title bar's library (dwmapi) is
        // then loaded only by a window that is shown, after the tray icon is in place.
        if (AWParam && !FTitleBarStyled) {
            FTitleBarStyled = true;
            ApplyDarkTitleBar(Handle());
        }
        return DefaultHandling(AMessage, AWParam, ALParam);
    case WM_DPICHANGED: ApplyDpi(HIWORD(AWParam), reinterpret_cast<const RECT*>(ALParam)); return 0;
    case WM_QUERYENDSESSION:
        // Never hold up the end of the user's session.
        return TRUE;
    case WM_SETTINGCHANGE:
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
        // The high-contrast theme went on or off, or its colours changed: everything is drawn
        // again in the style that applies now.
        TStyle::Refresh();
        if (FTitleBarStyled)
            ApplyDarkTitleBar(Handle());
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        return DefaultHandling(AMessage, AWParam, ALParam);
    default: return DefaultHandling(AMessage, AWParam, ALParam);
    }
}
