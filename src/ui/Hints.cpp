#include "ui/Hints.h"

#include "ui/Style.h"

#include <commctrl.h>
#include <uxtheme.h>

THints::THints(HWND AOwner)
    : FHandle(CreateWindowExW(
          WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, AOwner, nullptr, GetModuleHandleW(nullptr), nullptr)) {
    // Unthemed, so the colours below are used.
    SetWindowTheme(FHandle, L"", L"");
    const TStyleColors& colors = TStyle::Obsidian().Colors();
    SendMessageW(FHandle, TTM_SETTIPBKCOLOR, colors.HintBack, 0);
    SendMessageW(FHandle, TTM_SETTIPTEXTCOLOR, colors.HintText, 0);
    ApplyDpi(DpiOf(AOwner));
}

THints::~THints() {
    if (FHandle)
        DestroyWindow(FHandle);
}

void THints::Add(HWND AControl, const std::wstring& AText) {
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE; // understood by every version of the common controls
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(AControl);
    tool.uId = reinterpret_cast<UINT_PTR>(AControl);
    tool.lpszText = const_cast<wchar_t*>(AText.c_str());
    SendMessageW(FHandle, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void THints::ApplyDpi(UINT ADpi) {
    SendMessageW(FHandle, TTM_SETMAXTIPWIDTH, 0, Scale(250, ADpi));
    FFont = CreateFontFor({.Face = L"Tahoma", .Points = 8}, ADpi);
    SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(FFont.get()), TRUE);
}
