// The floor of start-up: a program that only creates a hidden window and adds the same tray icon.
// tools/bench.sh runs it next to the program and compares their start-up traces.
#include "app/ResourceIds.h"
#include "base/StartupTrace.h"

#include <windows.h>
#include <shellapi.h>

int WINAPI wWinMain(HINSTANCE AInstance, HINSTANCE, PWSTR, int) {
    StartupTrace("entry");
    WNDCLASSEXW windowClass{sizeof windowClass};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = AInstance;
    windowClass.lpszClassName = L"MinimalTray";
    RegisterClassExW(&windowClass);
    const HWND window = CreateWindowExW(0, L"MinimalTray", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                        AInstance, nullptr);
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = 1;
    data.uFlags = NIF_ICON | NIF_MESSAGE;
    data.uCallbackMessage = WM_APP;
    data.hIcon = static_cast<HICON>(LoadImageW(AInstance, MAKEINTRESOURCEW(IDI_SPEAKER), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    Shell_NotifyIconW(NIM_ADD, &data);
    StartupTrace("icon added");
    Shell_NotifyIconW(NIM_DELETE, &data);
    DestroyWindow(window);
    return 0;
}
