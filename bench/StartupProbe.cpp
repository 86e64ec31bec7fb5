// Start-up and idle memory of a tray program, seen from outside it:
//
//   startup_probe [--pixels] WINDOW-CLASS IDLE-SECONDS PROGRAM [ARGUMENTS]
//
// starts the program and prints the milliseconds until its window of WINDOW-CLASS (the window
// its tray icon belongs to, which has added the icon by then) answers a message: the moment the
// shell has the icon and the program is ready for its clicks. With --pixels, run on a desktop
// with a taskbar, it also prints the milliseconds until the pixels where the taskbar shows first
// change: the moment the icon can be seen. With IDLE-SECONDS above 0 it then waits that long and prints the
// program's resident memory as the host sees it. Last it ends the program's message loop with a
// quit message, so that the program removes its icon itself.
#include "HostProcess.h"
#include "NotificationAreaPixels.h"
#include "ProbedProgram.h"
#include "support/ProcessWindow.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <optional>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

std::string NarrowFileName(const std::wstring& APath) {
    const std::wstring name = APath.substr(APath.find_last_of(L"\\/") + 1);
    return std::string(name.begin(), name.end());
}

double MillisecondsSince(Clock::time_point AStart) {
    return std::chrono::duration<double, std::milli>(Clock::now() - AStart).count();
}

// Looks at the taskbar from its own thread, so that waiting for the program's answer does not
// hold up the look: the time of its first change, or -1 when none came before the end.
class TPixelWatch {
public:
    TPixelWatch(TNotificationAreaPixels& APixels, Clock::time_point AStart)
        : FThread([this, &APixels, AStart] {
              while (!FStop.load() && MillisecondsSince(AStart) < 20000) {
                  if (APixels.Changed()) {
                      FChangedMs.store(MillisecondsSince(AStart));
                      return;
                  }
                  Sleep(1);
              }
          }) {}
    TPixelWatch(const TPixelWatch&) = delete;
    TPixelWatch& operator=(const TPixelWatch&) = delete;
    ~TPixelWatch() { Stop(); }

    // Waits for the first change, and stops looking.
    double ChangedMs() {
        if (FThread.joinable())
            FThread.join();
        return FChangedMs.load();
    }
    void Stop() {
        FStop.store(true);
        if (FThread.joinable())
            FThread.join();
    }

private:
    std::atomic<bool> FStop{false};
    std::atomic<double> FChangedMs{-1};
    std::thread FThread;
};

} // namespace

int wmain(int AArgc, wchar_t** AArgv) {
    const bool watchPixels = AArgc > 1 && std::wcscmp(AArgv[1], L"--pixels") == 0;
    if (watchPixels) {
        --AArgc;
        ++AArgv;
    }
    if (AArgc < 4) {
        std::fprintf(stderr, "usage: startup_probe [--pixels] WINDOW-CLASS IDLE-SECONDS PROGRAM [ARGUMENTS]\n");
        return 2;
    }
    const wchar_t* className = AArgv[1];
    const int idleSeconds = _wtoi(AArgv[2]);
    std::wstring commandLine = L"\"" + std::wstring(AArgv[3]) + L"\"";
    for (int i = 4; i < AArgc; ++i)
        commandLine += L" " + std::wstring(AArgv[i]);

    TNotificationAreaPixels pixels;
    if (watchPixels && !pixels.Found()) {
        std::fprintf(stderr, "startup_probe: there is no screen to watch\n");
        return 1;
    }
    // The taskbar as it is before the program: still once nothing has changed for 200 ms.
    if (watchPixels && !pixels.Settle(200, 10000)) {
        std::fprintf(stderr, "startup_probe: the taskbar never stayed the same for 200 ms\n");
        return 1;
    }

    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION process{};
    const auto start = Clock::now();
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::fprintf(stderr, "startup_probe: cannot start the program (%lu)\n", GetLastError());
        return 1;
    }
    std::optional<TPixelWatch> pixelWatch;
    if (watchPixels)
        pixelWatch.emplace(pixels, start);
    // Polled every millisecond, for at most 20 s.
    HWND window = nullptr;
    double readyMs = -1;
    while (Clock::now() - start < std::chrono::seconds(20) &&
           WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
        if (!window)
            window = WindowOfProcess(process.dwProcessId, className);
        DWORD_PTR answer = 0;
        if (window && SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &answer)) {
            readyMs = MillisecondsSince(start);
            break;
        }
        Sleep(1);
    }
    int result = 0;
    if (pixelWatch) {
        const double pixelsMs = pixelWatch->ChangedMs();
        if (pixelsMs < 0) {
            std::fprintf(stderr, "startup_probe: the taskbar never changed\n");
            result = 1;
        } else {
            std::printf("pixels %.1f ms\n", pixelsMs);
        }
    }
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
    EndProbedProgram(process);
    return result;
}
