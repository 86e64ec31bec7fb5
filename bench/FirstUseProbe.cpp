// What a user meets first, timed from outside the program:
//
//   first_use_probe PROGRAM
//
// starts the program, waits until its start-up is done, then opens its tray menu the way the
// shell does (the icon's callback message, as a right button released on it) and prints the
// milliseconds until the menu is on the screen; closes it, and shows the main window the same way
// (a left click) and prints the milliseconds until it is visible. Ends the program last.
#include "ProbedProgram.h"
#include "support/ProcessWindow.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr UINT KTrayCallback = WM_APP + 10; // ui/TrayIcon.h
constexpr UINT KIconId = 1;

struct TMenuSearch {
    DWORD ProcessId;
    HWND Found;
};

BOOL CALLBACK StopAtMenu(HWND AWindow, LPARAM ASearch) {
    auto& search = *reinterpret_cast<TMenuSearch*>(ASearch);
    DWORD owner = 0;
    GetWindowThreadProcessId(AWindow, &owner);
    wchar_t name[16]{};
    GetClassNameW(AWindow, name, 16);
    if (owner == search.ProcessId && std::wstring(name) == L"#32768" && IsWindowVisible(AWindow)) {
        search.Found = AWindow;
        return FALSE;
    }
    return TRUE;
}

// Milliseconds until ADone answers true, polled every half millisecond, or -1 after 10 s.
template <typename TDone>
double Until(Clock::time_point AStart, TDone ADone) {
    while (Clock::now() - AStart < std::chrono::seconds(10)) {
        if (ADone())
            return std::chrono::duration<double, std::milli>(Clock::now() - AStart).count();
        SwitchToThread();
    }
    return -1;
}

} // namespace

int wmain(int AArgc, wchar_t** AArgv) {
    if (AArgc < 2) {
        std::fprintf(stderr, "usage: first_use_probe PROGRAM\n");
        return 2;
    }
    std::wstring commandLine = L"\"" + std::wstring(AArgv[1]) + L"\"";
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::fprintf(stderr, "first_use_probe: cannot start the program (%lu)\n", GetLastError());
        return 1;
    }
    HWND tray = nullptr, form = nullptr;
    const auto started = Clock::now();
    Until(started, [&] {
        tray = WindowOfProcess(process.dwProcessId, L"TonelatchTrayIcon");
        form = WindowOfProcess(process.dwProcessId, L"TonelatchMainForm");
        return tray && form;
    });
    int result = 0;
    DWORD_PTR answer = 0;
    if (!tray || !form || !SendMessageTimeoutW(form, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &answer)) {
        std::fprintf(stderr, "first_use_probe: the program never answered\n");
        result = 1;
    } else {
        Sleep(3000); // its start-up done, its first balloon shown
        TMenuSearch search{process.dwProcessId, nullptr};
        const auto menuAsked = Clock::now();
        PostMessageW(tray, KTrayCallback, 0, MAKELPARAM(WM_CONTEXTMENU, KIconId));
        const double menuMs = Until(menuAsked, [&] {
            EnumWindows(StopAtMenu, reinterpret_cast<LPARAM>(&search));
            return search.Found != nullptr;
        });
        PostMessageW(tray, WM_CANCELMODE, 0, 0);
        Until(Clock::now(), [&] { return !IsWindowVisible(search.Found); });
        Sleep(500);
        const auto showAsked = Clock::now();
        PostMessageW(tray, KTrayCallback, 0, MAKELPARAM(WM_LBUTTONDOWN, KIconId));
        const double showMs = Until(showAsked, [&] { return IsWindowVisible(form) != FALSE; });
        std::printf("first menu %.1f ms, first window show %.1f ms\n", menuMs, showMs);
        if (menuMs < 0 || showMs < 0)
            result = 1;
    }
    std::fflush(stdout);
    EndProbedProgram(process);
    return result;
}
