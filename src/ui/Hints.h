#pragma once

#include "ui/Dpi.h"

#include <windows.h>

#include <map>
#include <string>

// The hint window of one form: a plain rectangle (no balloon shape) in the style's hint colours,
// its caption wrapped at 250 pixels in Tahoma 8 pt. It is placed inside the form where it covers
// neither the control nor, where there is room, any other control. It appears when the mouse
// rests on a control that has a hint and goes when the mouse leaves it, is pressed, or after a
// while. Our own window: the system's tooltip showed as an empty black box under Wine.
class THints {
public:
    explicit THints(HWND AOwner);
    THints(const THints&) = delete;
    THints& operator=(const THints&) = delete;
    ~THints();

    // Gives the control its hint; an empty text takes the hint away.
    void Set(HWND AControl, const std::wstring& AText);
    void Add(HWND AControl, const std::wstring& AText) { Set(AControl, AText); }
    void ApplyDpi(UINT ADpi);
    HWND Handle() const noexcept { return FHandle; }

    // The control whose hint shows now (nullptr when none), and its text.
    HWND Showing() const noexcept { return FShowing; }
    // What resting the mouse on AControl ends in: shows its hint at once.
    void Show(HWND AControl);
    void Hide();

private:
    static LRESULT ControlProc(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam, void* AData);
    static LRESULT CALLBACK HintProc(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam);
    void Paint();
    RECT TextRect(const std::wstring& AText) const;
    // Where a hint of ASize goes for AControl, in the form's client coordinates.
    RECT PlaceFor(HWND AControl, SIZE ASize) const;

    HWND FHandle;
    UINT FDpi = KDesignDpi;
    // Made when a hint is first measured or drawn, at the DPI of that moment.
    HFONT Font() const;
    mutable TFontHandle FFont;
    std::map<HWND, std::wstring> FTexts; // by control
    HWND FPending = nullptr;             // the mouse rests here; the hint follows after a pause
    HWND FShowing = nullptr;
};
