/*
 * Settles through a named mutex which process came first, and lets a later one post a message to
 * the first one's window.
 */
#include "app/SingleInstance.h"

// A mutex that could not be created also counts as not first.
TSingleInstance::TSingleInstance(const std::wstring& AName)
    : FMutex(CreateMutexW(nullptr, FALSE, AName.c_str())),
      FFirst(FMutex && GetLastError() != ERROR_ALREADY_EXISTS) {}

bool TSingleInstance::ShowRunningInstance(const wchar_t* AWindowClass, UINT AMessage) {
    // The continue below still runs the Sleep: 40 rounds of 50 ms make the two seconds.
    for (int attempt = 0; attempt < 40; ++attempt, Sleep(50)) {
        const HWND window = FindWindowW(AWindowClass, nullptr);
        if (!window)
            continue;
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        // This start came from the user, who may bring a window forward: that right passes on.
        AllowSetForegroundWindow(owner);
        // True means queued, not yet handled.
        return PostMessageW(window, AMessage, 0, 0) != FALSE;
    }
    return false;
}

UINT ShowWindowMessage() {
    static const UINT message = RegisterWindowMessageW(L"Quillmere.Tonelatch.ShowWindow");
    return message;
}

UINT QuitMessage() {
    static const UINT message = RegisterWindowMessageW(L"Quillmere.Tonelatch.Quit");
    return message;
}
