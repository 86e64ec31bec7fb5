// Start-up and idle memory of a tray program, seen from outside it:
//
//   startup_probe WINDOW-CLASS IDLE-SECONDS PROGRAM [ARGUMENTS]
//
// starts the program and prints the milliseconds until its window of WINDOW-CLASS (the window
// its tray icon belongs to, which has added the icon by then) answers a message: the moment the
// shell has the icon and the program is ready for its clicks. With IDLE-SECONDS above 0 it then
// waits that long and prints the program's resident memory as the host sees it. Last it ends the
// program's message loop with a quit message, so that the program removes its icon itself.
#include "HostProcess.h"
#include "support/ProcessWindow.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

std::string NarrowFileName(const std::wstring& APath) {
    const std::wstring name = APath.substr(APath.find_last_of(L"\\/") + 1);
    return std::string(name.begin(), name.end());
}

} // namespace

int wmain(int AArgc, wchar_t** AArgv) {
    if (AArgc < 4) {
        std::fprintf(stderr, "usage: startup_probe WINDOW-CLASS IDLE-SECONDS PROGRAM [ARGUMENTS]\n");
        return 2;
    }
    const wchar_t* className = AArgv[1];
    const int idleSeconds = _wtoi(AArgv[2]);
    std::wstring commandLine = L"\"" + std::wstring(AArgv[3]) + L"\"";
    for (int i = 4; i < AArgc; ++i)
        commandLine += L" " + std::wstring(AArgv[i]);

    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION process{};
    const auto start = Clock::now();
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::fprintf(stderr, "startup_probe: cannot start the program (%lu)\n", GetLastError());
        return 1;
    }
    // Polled every millisecond, for at most 20 s.
    HWND window = nullptr;
    double readyMs = -1;
    while (Clock::now() - start < std::chrono::seconds(20) &&
           WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
        if (!window)
            window = WindowOfProcess(process.dwProcessId, className);
        DWORD_PTR answer = 0;
        if (window && SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &answer)) {
            readyMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        Sleep(1);
    }
    int result = 0;
    if (readyMs < 0) {
        std::fprintf(stderr, "startup_probe: the program never answered\n");
        result = 1;
    } else {
        std::printf("ready %.1f ms\n", readyMs);
        if (idleSeconds > 0) {
            Sleep(static_cast<DWORD>(idleSeconds) * 1000);
            const std::string status = HostStatusFile(NarrowFileName(AArgv[3]));
            std::printf("idle RssAnon %ld KiB, VmRSS %ld KiB\n", HostStatusKiB(status, "RssAnon"),
                        HostStatusKiB(status, "VmRSS"));
        }
    }
    std::fflush(stdout);
    PostThreadMessageW(process.dwThreadId, WM_QUIT, 0, 0);
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}
