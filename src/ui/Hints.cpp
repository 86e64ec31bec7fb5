#include "ui/Hints.h"

#include "ui/Style.h"
#include "ui/Subclass.h"

#include <algorithm>

namespace {

constexpr wchar_t KHintClass[] = L"TonelatchHint";
constexpr UINT_PTR KShowTimer = 1, KHideTimer = 2;
constexpr UINT KShowDelayMs = 500, KShowForMs = 8000;
constexpr int KMaxWidth = 250, KPadding = 4;

} // namespace

THints::THints(HWND AOwner) {
    WNDCLASSEXW windowClass{sizeof windowClass};
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!GetClassInfoExW(instance, KHintClass, &windowClass)) {
        windowClass.lpfnWndProc = HintProc;
        windowClass.hInstance = instance;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = KHintClass;
        RegisterClassExW(&windowClass);
    }
    // A child of the form above its controls: a popup of its own, never activated, stayed black
    // under Wine's desktop (so did the system's tooltip).
    FHandle = CreateWindowExW(0, KHintClass, nullptr, WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, AOwner, nullptr,
                              instance, this);
    ApplyDpi(DpiOf(AOwner));
}

THints::~THints() {
    for (const auto& [control, text] : FTexts)
        if (IsWindow(control))
            RemoveSubclass(control);
    if (FHandle)
        DestroyWindow(FHandle);
}

void THints::Add(HWND AControl, const std::wstring& AText) {
    FTexts[AControl] = AText;
    Subclass(AControl, ControlProc, this);
}

void THints::ApplyDpi(UINT ADpi) {
    FDpi = ADpi;
    FFont = CreateFontFor({.Face = L"Tahoma", .Points = 8}, ADpi);
}

RECT THints::TextRect(const std::wstring& AText) const {
    const HDC dc = GetDC(FHandle);
    const HGDIOBJ old = SelectObject(dc, FFont.get());
    RECT r{0, 0, Scale(KMaxWidth, FDpi), 0};
    DrawTextW(dc, AText.c_str(), -1, &r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(FHandle, dc);
    return r;
}

void THints::Show(HWND AControl) {
    const auto text = FTexts.find(AControl);
    if (text == FTexts.end())
        return;
    FShowing = AControl;
    const RECT textRect = TextRect(text->second);
    const int padding = Scale(KPadding, FDpi);
    const int width = textRect.right + 2 * padding, height = textRect.bottom + 2 * padding;
    // Below the control (above it when there is no room), inside the form.
    const HWND form = GetParent(FHandle);
    RECT control{}, client{};
    GetWindowRect(AControl, &control);
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&control), 2);
    GetClientRect(form, &client);
    const int gap = Scale(2, FDpi);
    int left = std::max(0, std::min(static_cast<int>(control.left), static_cast<int>(client.right) - width));
    int top = control.bottom + gap;
    if (top + height > client.bottom)
        top = std::max(0, static_cast<int>(control.top) - gap - height);
    SetWindowPos(FHandle, HWND_TOP, left, top, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    SetTimer(FHandle, KHideTimer, KShowForMs, nullptr);
}

void THints::Hide() {
    FPending = nullptr;
    FShowing = nullptr;
    KillTimer(FHandle, KShowTimer);
    KillTimer(FHandle, KHideTimer);
    ShowWindow(FHandle, SW_HIDE);
}

LRESULT THints::ControlProc(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam, void* AData) {
    auto& hints = *reinterpret_cast<THints*>(AData);
    switch (AMessage) {
    case WM_MOUSEMOVE:
        if (hints.FPending != AWindow && hints.FShowing != AWindow) {
            hints.Hide();
            hints.FPending = AWindow;
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, AWindow, 0};
            TrackMouseEvent(&track);
            SetTimer(hints.FHandle, KShowTimer, KShowDelayMs, nullptr);
        }
        break;
    case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_KILLFOCUS:
        if (hints.FPending == AWindow || hints.FShowing == AWindow)
            hints.Hide();
        break;
    default: break;
    }
    return CallOriginal(AWindow, AMessage, AWParam, ALParam);
}

LRESULT CALLBACK THints::HintProc(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
    if (AMessage == WM_NCCREATE)
        SetWindowLongPtrW(
            AWindow, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(ALParam)->lpCreateParams));
    auto* hints = reinterpret_cast<THints*>(GetWindowLongPtrW(AWindow, GWLP_USERDATA));
    if (!hints)
        return DefWindowProcW(AWindow, AMessage, AWParam, ALParam);
    switch (AMessage) {
    case WM_TIMER:
        if (AWParam == KShowTimer) {
            KillTimer(AWindow, KShowTimer);
            const HWND pending = hints->FPending;
            hints->FPending = nullptr;
            if (pending && IsWindowVisible(pending))
                hints->Show(pending);
        } else if (AWParam == KHideTimer) {
            hints->Hide();
        }
        return 0;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: hints->Paint(); return 0;
    default: return DefWindowProcW(AWindow, AMessage, AWParam, ALParam);
    }
}

void THints::Paint() {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(FHandle, &paint);
    RECT client;
    GetClientRect(FHandle, &client);
    const TStyleColors& colors = TStyle::Obsidian().Colors();
    TBrushHandle back(CreateSolidBrush(colors.HintBack)), frame(CreateSolidBrush(colors.HintFrame));
    FillRect(dc, &client, back.get());
    FrameRect(dc, &client, frame.get());
    const auto text = FTexts.find(FShowing);
    if (text != FTexts.end()) {
        const int padding = Scale(KPadding, FDpi);
        RECT area{client.left + padding, client.top + padding, client.right - padding,
                  client.bottom - padding};
        const HGDIOBJ oldFont = SelectObject(dc, FFont.get());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, colors.HintText);
        DrawTextW(dc, text->second.c_str(), -1, &area, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(dc, oldFont);
    }
    EndPaint(FHandle, &paint);
}
