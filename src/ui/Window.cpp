#include "ui/Window.h"

#include "ui/Accessible.h"
#include "ui/ExceptionHook.h"
#include "ui/ScreenCursor.h"

namespace {

// Marks a window as ours and points at its object. A window property rather than the user-data
// slot, so a window of a system class that uses that slot itself is never mistaken for ours.
constexpr wchar_t KObjectProperty[] = L"Tonelatch.Window";

void RegisterOnce(const wchar_t* AClassName, UINT AStyle, HCURSOR ACursor, WNDPROC AProc) {
    WNDCLASSEXW existing{sizeof existing};
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    if (GetClassInfoExW(instance, AClassName, &existing))
        return;
    WNDCLASSEXW windowClass{sizeof windowClass};
    windowClass.style = AStyle;
    windowClass.lpfnWndProc = AProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ACursor ? ACursor : LoadCursorW(nullptr, IDC_ARROW);
    // No icon yet: most of our windows are never shown (the tray icon's, the hidden main window
    // at start), and the system makes a small copy of a class's icon at registration.
    windowClass.lpszClassName = AClassName;
    RegisterClassExW(&windowClass);
}

// The program's icon for the taskbar button and the window switcher, given to a top-level
// window's class when one of its windows is first shown; the small one at its own size, so the
// system has nothing to scale.
void GiveClassIcon(HWND AWindow) {
    if ((GetWindowLongPtrW(AWindow, GWL_STYLE) & WS_CHILD) || GetClassLongPtrW(AWindow, GCLP_HICON))
        return;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const auto icon = [&](int AWidthMetric, int AHeightMetric) {
        return reinterpret_cast<LONG_PTR>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                     GetSystemMetrics(AWidthMetric),
                                                     GetSystemMetrics(AHeightMetric), LR_SHARED));
    };
    SetClassLongPtrW(AWindow, GCLP_HICONSM, icon(SM_CXSMICON, SM_CYSMICON));
    SetClassLongPtrW(AWindow, GCLP_HICON, icon(SM_CXICON, SM_CYICON));
}

} // namespace

TWindow::~TWindow() {
    // A system-class window can vanish without FHandle being cleared, and Windows may reuse the
    // handle value. The property proves that the window is still this object's.
    if (FHandle && IsWindow(FHandle) && FromHandle(FHandle) == this) {
        // Removed before DestroyWindow, so that messages sent during destruction go to
        // DefWindowProcW: the derived part of the object is already gone and HandleMessage must
        // not be called.
        RemovePropW(FHandle, KObjectProperty);
        DestroyWindow(FHandle);
    }
}

TWindow* TWindow::FromHandle(HWND AWindow) noexcept {
    return AWindow ? static_cast<TWindow*>(GetPropW(AWindow, KObjectProperty)) : nullptr;
}

void TWindow::CreateHandle(const TCreateParams& AParams) {
    if (AParams.OwnClass)
        RegisterOnce(AParams.ClassName, AParams.ClassStyle, AParams.Cursor, &TWindow::WindowProc);
    const RECT& r = AParams.Bounds;
    // Only our classes get this as the creation parameter, which WindowProc casts back to TWindow.
    // On failure the handle stays null, which callers can test.
    const HWND handle = CreateWindowExW(AParams.ExStyle, AParams.ClassName, AParams.Text.c_str(),
                                        AParams.Style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                        AParams.Parent, reinterpret_cast<HMENU>(AParams.Id),
                                        GetModuleHandleW(nullptr), AParams.OwnClass ? this : nullptr);
    if (!handle)
        return;
    FHandle = handle;
    SetPropW(handle, KObjectProperty, this);
}

LRESULT TWindow::HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
    return DefaultHandling(AMessage, AWParam, ALParam);
}

LRESULT CALLBACK TWindow::WindowProc(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
    if (AMessage == WM_NCCREATE) {
        auto* window = static_cast<TWindow*>(reinterpret_cast<CREATESTRUCTW*>(ALParam)->lpCreateParams);
        window->FHandle = AWindow;
        SetPropW(AWindow, KObjectProperty, window);
    }
    TWindow* window = FromHandle(AWindow);
    if (!window)
        return DefWindowProcW(AWindow, AMessage, AWParam, ALParam);
    if (AMessage == WM_NCDESTROY) {
        RemovePropW(AWindow, KObjectProperty);
        window->FHandle = nullptr;
        return DefWindowProcW(AWindow, AMessage, AWParam, ALParam);
    }
    // The application-wide cursor wins over every window's own; children ask their parent first,
    // so this covers the system's controls inside our windows too.
    if (AMessage == WM_SETCURSOR && ScreenCursor()) {
        SetCursor(ScreenCursor());
        return TRUE;
    }
    if (AMessage == WM_SHOWWINDOW && AWParam)
        GiveClassIcon(AWindow);
    if (AMessage == WM_GETOBJECT) {
        LRESULT answer = 0;
        if (AnswerAccessibleObject(AWindow, AWParam, ALParam, answer))
            return answer;
    }
    try {
        const LRESULT result = window->HandleMessage(AMessage, AWParam, ALParam);
        if (AMessage == WM_SETTEXT || AMessage == WM_SETFOCUS || AMessage == WM_ENABLE) {
            TAccessibleFacts facts;
            if (IsWindow(AWindow) && window->AccessibleFacts(facts))
                NotifyAccessible(AWindow, AMessage == WM_SETTEXT    ? EVENT_OBJECT_NAMECHANGE
                                          : AMessage == WM_SETFOCUS ? EVENT_OBJECT_FOCUS
                                                                    : EVENT_OBJECT_STATECHANGE);
        }
        return result;
    } catch (...) {
        ReportHandlerException(std::current_exception());
        return 0;
    }
}
