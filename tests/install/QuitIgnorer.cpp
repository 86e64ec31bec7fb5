// A stand-in for a Tonelatch that will not quit: a hidden window of the program's class that
// answers every message, the installer's request to quit among them, and never leaves. It ends
// only when its own thread gets WM_QUIT (from the test that started it).
#include <windows.h>

namespace {

LRESULT CALLBACK IgnoreClose(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
    if (AMessage == WM_CLOSE)
        return 0; // stays, as a program that hangs would
    return DefWindowProcW(AWindow, AMessage, AWParam, ALParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE AInstance, HINSTANCE, PWSTR, int) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = IgnoreClose;
    windowClass.hInstance = AInstance;
    windowClass.lpszClassName = L"TonelatchMainForm";
    if (!RegisterClassW(&windowClass))
        return 1;
    const HWND window = CreateWindowExW(0, L"TonelatchMainForm", L"Quillmere Tonelatch", WS_OVERLAPPEDWINDOW,
                                        0, 0, 100, 100, nullptr, nullptr, AInstance, nullptr);
    if (!window)
        return 2;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    DestroyWindow(window);
    return 0;
}
