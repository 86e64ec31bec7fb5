/*
 * Routes a window's messages through a replacement procedure, keeping that procedure, its data and
 * the original one as properties of the window itself. A replacement passes on what it does not
 * handle through CallOriginal, and the subclass takes itself off when the window is destroyed.
 */
#include "ui/Subclass.h"

namespace {

constexpr wchar_t KOriginal[] = L"Tonelatch.Subclass.Original";
constexpr wchar_t KProc[] = L"Tonelatch.Subclass.Proc";
constexpr wchar_t KData[] = L"Tonelatch.Subclass.Data";

LRESULT CALLBACK Dispatch(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
    const auto proc = reinterpret_cast<TSubclassProc>(GetPropW(AWindow, KProc));
    if (AMessage == WM_NCDESTROY || !proc) {
        // Read before RemoveSubclass, which deletes the property.
        const auto original = reinterpret_cast<WNDPROC>(GetPropW(AWindow, KOriginal));
        RemoveSubclass(AWindow);
        return original ? CallWindowProcW(original, AWindow, AMessage, AWParam, ALParam)
                        : DefWindowProcW(AWindow, AMessage, AWParam, ALParam);
    }
    return proc(AWindow, AMessage, AWParam, ALParam, GetPropW(AWindow, KData));
}

} // namespace

void Subclass(HWND AWindow, TSubclassProc AProc, void* AData) noexcept {
    if (!AWindow || IsSubclassed(AWindow))
        return;
    // Both are set before the procedure is swapped, so that Dispatch finds them from its first
    // message on.
    SetPropW(AWindow, KProc, reinterpret_cast<HANDLE>(AProc));
    SetPropW(AWindow, KData, AData);
    const LONG_PTR original = SetWindowLongPtrW(AWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Dispatch));
    SetPropW(AWindow, KOriginal, reinterpret_cast<HANDLE>(original));
}

void RemoveSubclass(HWND AWindow) noexcept {
    if (!IsSubclassed(AWindow))
        return;
    const auto original = reinterpret_cast<LONG_PTR>(GetPropW(AWindow, KOriginal));
    // Restored only while Dispatch is still the window's procedure; otherwise a subclass put on
    // later would be cut out.
    if (GetWindowLongPtrW(AWindow, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&Dispatch))
        SetWindowLongPtrW(AWindow, GWLP_WNDPROC, original);
    RemovePropW(AWindow, KProc);
    RemovePropW(AWindow, KData);
    RemovePropW(AWindow, KOriginal);
}

bool IsSubclassed(HWND AWindow) noexcept {
    return AWindow && GetPropW(AWindow, KOriginal) != nullptr;
}

LRESULT CallOriginal(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam) noexcept {
    const auto original = reinterpret_cast<WNDPROC>(GetPropW(AWindow, KOriginal));
    return original ? CallWindowProcW(original, AWindow, AMessage, AWParam, ALParam)
                    : DefWindowProcW(AWindow, AMessage, AWParam, ALParam);
}
