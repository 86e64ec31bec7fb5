/*
 * Shows a text beside a control after the mouse has been over it for a moment. Set subclasses the
 * control; its ControlProc records it in FPending and starts a timer on the hint window, whose
 * HintProc then calls Show. Show moves the control to FShowing, measures the text, lets PlaceFor
 * choose a spot and has Paint draw it. Hide resets both fields and both timers, and is the common
 * end for leaving, clicking, timing out and destroying a control.
 */
#include "ui/Hints.h"

#include "ui/Accessible.h"
#include "ui/GroupBox.h"
#include "ui/Style.h"
#include "ui/Subclass.h"

#include <algorithm>
#include <vector>

namespace {

constexpr wchar_t KHintClass[] = L"TonelatchHint";
constexpr UINT_PTR KShowTimer = 1, KHideTimer = 2;
constexpr UINT KShowDelayMs = 500, KShowForMs = 8000;
// Both are sizes at 96 DPI and are scaled on use: at 144 DPI they become 375 and 6.
constexpr int KMaxWidth = 250, KPadding = 4;

} // namespace

THints::THints(HWND AOwner) {
    WNDCLASSEXW windowClass{sizeof windowClass};
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // The class is registered once per process and shared by the hint windows of all forms, so a
    // second form finds it here.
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

// The subclasses hold a pointer to this object, so they must go before it does. A control may
// already be gone, hence the check.
THints::~THints() {
    for (const auto& [control, text] : FTexts)
        if (IsWindow(control))
            RemoveSubclass(control);
    if (FHandle)
        DestroyWindow(FHandle);
}

void THints::Set(HWND AControl, const std::wstring& AText) {
    if (AText.empty()) {
        // Only a subclass that came with a hint is removed; a control that had none keeps the one
        // it may carry for the screen reader.
        if (FTexts.erase(AControl) > 0)
            RemoveSubclass(AControl);
        if (FShowing == AControl || FPending == AControl)
            Hide();
        return;
    }
    // A control of a system class may carry the screen reader's subclass: the hint's takes its
    // place (and answers the screen reader as well).
    if (FTexts.find(AControl) == FTexts.end() && IsSubclassed(AControl))
        RemoveSubclass(AControl);
    FTexts[AControl] = AText;
    Subclass(AControl, ControlProc, this);
}

// A new DPI only drops the font; Font() makes the next one when it is needed.
void THints::ApplyDpi(UINT ADpi) {
    if (ADpi != FDpi)
        FFont.reset();
    FDpi = ADpi;
}

HFONT THints::Font() const {
    if (!FFont)
        FFont = CreateFontFor({.Face = L"Tahoma", .Points = 8}, FDpi);
    return FFont.get();
}

// DT_CALCRECT draws nothing: it grows the height for wrapped lines and narrows the width for a
// single one. The other flags must match those in Paint, or the lines would break differently from
// what was measured.
RECT THints::TextRect(const std::wstring& AText) const {
    const HDC dc = GetDC(FHandle);
    const HGDIOBJ old = SelectObject(dc, Font());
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
    // Set before the redraw below, because Paint finds its text through FShowing.
    FShowing = AControl;
    const RECT textRect = TextRect(text->second);
    // Padding goes on both sides: a text of 100 by 13 at 96 DPI needs a window of 108 by 21.
    const int padding = Scale(KPadding, FDpi);
    const RECT place =
        PlaceFor(AControl, {textRect.right + 2 * padding, textRect.bottom + 2 * padding});
    // The hint is a sibling of the form's controls, so it has to be raised above them each time.
    SetWindowPos(FHandle, HWND_TOP, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // Setting a timer that already runs starts it afresh, so each hint gets its full time.
    SetTimer(FHandle, KHideTimer, KShowForMs, nullptr);
}

namespace {

RECT InClient(HWND AWindow, HWND AForm) {
    RECT r{};
    GetWindowRect(AWindow, &r);
    MapWindowPoints(nullptr, AForm, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

struct TLeafSearch {
    HWND Form, Skip;
    std::vector<RECT> Rects;
    std::vector<RECT> Captions;
};

// What a hint must not hide: the visible controls that hold no controls of their own, and the
// captions of the groups that do.
BOOL CALLBACK VisitLeaf(HWND AWindow, LPARAM AParam) {
    auto& search = *reinterpret_cast<TLeafSearch*>(AParam);
    // EnumChildWindows also descends into nested controls, so the contents of a group are visited
    // one by one. TRUE keeps the enumeration going.
    if (AWindow == search.Skip || !IsWindowVisible(AWindow))
        return TRUE;
    if (!GetWindow(AWindow, GW_CHILD))
        search.Rects.push_back(InClient(AWindow, search.Form));
    else if (const auto* group = dynamic_cast<const TGroupBox*>(TWindow::FromHandle(AWindow))) {
        RECT caption = group->CaptionRect();
        MapWindowPoints(AWindow, search.Form, reinterpret_cast<POINT*>(&caption), 2);
        search.Captions.push_back(caption);
    }
    return TRUE;
}

// The shared area in square pixels; rectangles that only touch share none. {0,0,10,10} and
// {5,5,20,20} give 25.
long Overlap(const RECT& A, const RECT& B) {
    RECT common{};
    return IntersectRect(&common, &A, &B)
               ? static_cast<long>(common.right - common.left) * (common.bottom - common.top)
               : 0;
}

} // namespace

RECT THints::PlaceFor(HWND AControl, SIZE ASize) const {
    const HWND form = GetParent(FHandle);
    const RECT control = InClient(AControl, form);
    RECT client{};
    GetClientRect(form, &client);
    TLeafSearch search{form, FHandle, {}};
    EnumChildWindows(form, VisitLeaf, reinterpret_cast<LPARAM>(&search));
    const int gap = Scale(2, FDpi);
    // In a form 300 wide, a hint 108 wide asked for at 250 lands at 192. One wider than the form
    // starts at 0, so its beginning stays readable.
    const auto at = [&](long ALeft, long ATop) {
        // Moved inside the form where it would reach past an edge.
        const long left = std::max(0L, std::min(ALeft, client.right - ASize.cx));
        const long top = std::max(0L, std::min(ATop, client.bottom - ASize.cy));
        return RECT{left, top, left + ASize.cx, top + ASize.cy};
    };
    // Next to the control first (below, above, right, left, at either end), then anywhere in the
    // form on a grid: the place that hides the least of the other controls, and of equals the one
    // nearest the control. Never over the control itself.
    std::vector<RECT> candidates = {
        at(control.left, control.bottom + gap),         at(control.right - ASize.cx, control.bottom + gap),
        at(control.left, control.top - gap - ASize.cy), at(control.right - ASize.cx, control.top - gap - ASize.cy),
        at(control.right + gap, control.top),           at(control.right + gap, control.bottom - ASize.cy),
        at(control.left - gap - ASize.cx, control.top), at(control.left - gap - ASize.cx, control.bottom - ASize.cy),
    };
    // At least 1, or the loops below would not advance. They add nothing when the hint is larger
    // than the form.
    const long step = std::max(1, Scale(4, FDpi));
    for (long top = 0; top + ASize.cy <= client.bottom; top += step)
        for (long left = 0; left + ASize.cx <= client.right; left += step)
            candidates.push_back(at(left, top));
    // The horizontal gap plus the vertical one, each 0 where the two overlap in that direction: a
    // hint straight below with a gap of 2 is 2 away.
    const auto distance = [&](const RECT& ACandidate) {
        const long dx = std::max({0L, control.left - ACandidate.right, ACandidate.left - control.right});
        const long dy = std::max({0L, control.top - ACandidate.bottom, ACandidate.top - control.bottom});
        return dx + dy;
    };
    const RECT* best = nullptr;
    long bestHidden = 0, bestDistance = 0;
    // The comparison is strict, so on a full tie the earlier candidate stays, and the places next
    // to the control come first in the list. The list must not grow from here on, since best
    // points into it.
    for (const RECT& candidate : candidates) {
        // Moving a place inside the form can push it onto the control; such a place is dropped.
        if (Overlap(candidate, control) > 0)
            continue;
        // Hidden area decides, with captions weighted: 3 square pixels of a caption count 3000, as
        // much as a 60 by 50 piece of a control.
        long hidden = 0;
        for (const RECT& other : search.Rects)
            hidden += Overlap(candidate, other);
        // A caption names what is under it: hidden only where nothing else can be.
        for (const RECT& caption : search.Captions)
            hidden += 1000 * Overlap(candidate, caption);
        const long away = distance(candidate);
        if (!best || hidden < bestHidden || (hidden == bestHidden && away < bestDistance)) {
            best = &candidate;
            bestHidden = hidden;
            bestDistance = away;
        }
    }
    // When every candidate overlaps the control, the first one, below and left-aligned, is used
    // all the same.
    return best ? *best : candidates.front();
}

// Stopping the show timer matters as much as hiding: otherwise a hint could still appear after the
// mouse has left.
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
    case WM_GETOBJECT: {
        // A window has one subclass: the hint's takes over what a screen reader asks of a
        // control of a system class.
        LRESULT answer = 0;
        if (AnswerAccessibleObject(AWindow, AWParam, ALParam, answer))
            return answer;
        break;
    }
    case WM_MOUSEMOVE:
        // Further moves over the same control do not restart the delay, which therefore counts
        // from the first move. Once a hint has timed out, the next move begins a new one.
        if (hints.FPending != AWindow && hints.FShowing != AWindow) {
            hints.Hide();
            hints.FPending = AWindow;
            // A tracking request is used up by one WM_MOUSELEAVE, so it is made again for each new
            // control.
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, AWindow, 0};
            TrackMouseEvent(&track);
            SetTimer(hints.FHandle, KShowTimer, KShowDelayMs, nullptr);
        }
        break;
    case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_KILLFOCUS:
        // The mouse may already have started another control's hint when this control hears that
        // it left; that hint must stay.
        if (hints.FPending == AWindow || hints.FShowing == AWindow)
            hints.Hide();
        break;
    case WM_DESTROY:
        if (hints.FPending == AWindow || hints.FShowing == AWindow)
            hints.Hide();
        // Windows can reuse a handle, so a text left here could turn up on an unrelated window.
        hints.FTexts.erase(AWindow);
        break;
    default: break;
    }
    return CallOriginal(AWindow, AMessage, AWParam, ALParam);
}

LRESULT CALLBACK THints::HintProc(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
    // The object's pointer arrives with WM_NCCREATE; messages before that find none and get the
    // default handling.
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
            // A window timer repeats until it is killed, and the hint is to be shown once.
            KillTimer(AWindow, KShowTimer);
            const HWND pending = hints->FPending;
            hints->FPending = nullptr;
            // The control may have been hidden during the delay.
            if (pending && IsWindowVisible(pending))
                hints->Show(pending);
        } else if (AWParam == KHideTimer) {
            hints->Hide();
        }
        return 0;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // The mouse passes through to the control beneath, so a hint that covers one does not block
    // it.
    case WM_NCHITTEST: return HTTRANSPARENT;
    // Paint fills the whole window, so erasing first would only flicker.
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
    const TStyleColors& colors = TStyle::Active().Colors();
    TBrushHandle back(CreateSolidBrush(colors.HintBack)), frame(CreateSolidBrush(colors.HintFrame));
    FillRect(dc, &client, back.get());
    FrameRect(dc, &client, frame.get());
    const auto text = FTexts.find(FShowing);
    if (text != FTexts.end()) {
        // The same padding as in Show, so the area equals the measured text: a window of 108 by 21
        // leaves 100 by 13.
        const int padding = Scale(KPadding, FDpi);
        RECT area{client.left + padding, client.top + padding, client.right - padding,
                  client.bottom - padding};
        const HGDIOBJ oldFont = SelectObject(dc, Font());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, colors.HintText);
        DrawTextW(dc, text->second.c_str(), -1, &area, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(dc, oldFont);
    }
    EndPaint(FHandle, &paint);
}
