// A development aid for the screenshot script: lists the visible top-level windows of Wine's
// desktop "Tonelatch" (class, title, rectangle) and acts on them from the Windows side.
//   window_probe list                    one line per visible window: CLASS|TITLE|l,t,r,b
//   window_probe press CLASS BUTTON      clicks the button captioned BUTTON in that window
//   window_probe close CLASS             asks that window to close
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct TFound {
    HWND Window;
    std::wstring Class, Title;
    RECT Bounds;
};

// The forms' hints are child windows; they are listed as windows of their own.
BOOL CALLBACK AddVisibleHint(HWND AChild, LPARAM AList) {
    wchar_t childClass[64]{};
    GetClassNameW(AChild, childClass, 64);
    if (std::wstring(childClass) == L"TonelatchHint" && (GetWindowLongW(AChild, GWL_STYLE) & WS_VISIBLE)) {
        RECT r{};
        GetWindowRect(AChild, &r);
        reinterpret_cast<std::vector<TFound>*>(AList)->push_back({AChild, childClass, L"", r});
    }
    return TRUE;
}

BOOL CALLBACK AddVisibleWindow(HWND AWindow, LPARAM AList) {
    // IsWindowVisible looks up to this process's own desktop window; read the style instead.
    if ((GetWindowLongW(AWindow, GWL_STYLE) & WS_VISIBLE) == 0)
        return TRUE;
    wchar_t className[128]{}, title[256]{};
    GetClassNameW(AWindow, className, 128);
    GetWindowTextW(AWindow, title, 256);
    RECT bounds{};
    GetWindowRect(AWindow, &bounds);
    auto& list = *reinterpret_cast<std::vector<TFound>*>(AList);
    list.push_back({AWindow, className, title, bounds});
    EnumChildWindows(AWindow, AddVisibleHint, AList);
    return TRUE;
}

// The program runs in Wine's desktop "Tonelatch" (explorer /desktop=Tonelatch); this helper is
// started outside it and looks there.
std::vector<TFound> VisibleWindows() {
    std::vector<TFound> found;
    HDESK desktop = OpenDesktopW(L"Tonelatch", 0, FALSE, GENERIC_ALL);
    EnumDesktopWindows(desktop, AddVisibleWindow, reinterpret_cast<LPARAM>(&found));
    if (desktop)
        CloseDesktop(desktop);
    return found;
}

HWND FindVisible(const std::wstring& AClass) {
    for (const TFound& window : VisibleWindows())
        if (window.Class == AClass)
            return window.Window;
    return nullptr;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring action = argc > 1 ? argv[1] : L"list";
    if (action == L"list") {
        for (const TFound& w : VisibleWindows())
            std::printf("%ls|%ls|%ld,%ld,%ld,%ld\n", w.Class.c_str(), w.Title.c_str(), w.Bounds.left,
                        w.Bounds.top, w.Bounds.right, w.Bounds.bottom);
        return 0;
    }
    if (argc < 3)
        return 2;
    const HWND window = FindVisible(argv[2]);
    if (!window) {
        std::printf("window_probe: no visible window of class %ls\n", argv[2]);
        return 1;
    }
    if (action == L"close") {
        PostMessageW(window, WM_CLOSE, 0, 0);
        return 0;
    }
    if (action == L"press" && argc > 3) {
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            wchar_t text[128]{};
            GetWindowTextW(child, text, 128);
            if (std::wstring(text) == argv[3]) {
                PostMessageW(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(child), BN_CLICKED),
                             reinterpret_cast<LPARAM>(child));
                return 0;
            }
        }
        std::printf("window_probe: no button %ls in %ls\n", argv[3], argv[2]);
        return 1;
    }
    return 2;
}
