// Start-up, refresh, menu and switch timings and memory of the program's main window, against
// the real device layer (under Wine: the PulseAudio sinks and the policy-configuration stand-in).
#include "app/AppSettings.h"
#include "app/Application.h"
#include "app/MainForm.h"
#include "base/StartupTrace.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MedianMicroseconds(int ARuns, const std::function<void()>& AWork) {
    std::vector<double> times;
    for (int i = 0; i < ARuns; ++i) {
        const auto start = Clock::now();
        AWork();
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + ARuns / 2, times.end());
    return times[static_cast<size_t>(ARuns / 2)];
}

// The host's status file of this very process. Wine opens files in its server, so "/proc/self"
// would be the server's own: the process is found by the name the host gives it (the program's
// file name, cut to 15 characters).
std::string HostStatusFile() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name = path;
    name = name.substr(name.find_last_of("\\/") + 1).substr(0, 15);
    WIN32_FIND_DATAA entry{};
    const HANDLE find = FindFirstFileA("\\\\?\\unix\\proc\\*", &entry);
    if (find == INVALID_HANDLE_VALUE)
        return "";
    std::string found;
    do {
        if (entry.cFileName[0] < '0' || entry.cFileName[0] > '9')
            continue;
        const std::string file = std::string("\\\\?\\unix\\proc\\") + entry.cFileName + "\\status";
        std::ifstream status(file);
        std::string line;
        if (std::getline(status, line) && line.rfind("Name:", 0) == 0 &&
            line.find(name, 5) != std::string::npos)
            found = file;
    } while (found.empty() && FindNextFileA(find, &entry));
    FindClose(find);
    return found;
}

// Private memory of the process in KiB. Windows reports it directly; Wine reports 0 there, so the
// figure is then read from the host's view of this process (anonymous resident memory).
long PrivateKiB(const char** ASource) {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                         sizeof counters);
    if (counters.PrivateUsage) {
        *ASource = "private bytes";
        return static_cast<long>(counters.PrivateUsage / 1024);
    }
    std::ifstream status(HostStatusFile());
    for (std::string line; std::getline(status, line);)
        if (line.rfind("RssAnon:", 0) == 0) {
            *ASource = "host RssAnon";
            return std::stol(line.substr(8));
        }
    *ASource = "unavailable";
    return 0;
}

void PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
}

} // namespace

int main() {
    const TAppSettings settings;
    TApplication application(settings.Title);
    TMainForm form(settings);
    const double startup = MillisecondsSinceProcessCreation();
    std::printf("start-up: process start to tray icon set up: %.1f ms (devices: %d, default: %ls)\n", startup,
                form.DeviceList().Count(), form.DefaultDeviceName().c_str());

    std::printf("RefreshDeviceList: median %.1f us over 200 runs\n",
                MedianMicroseconds(200, [&] { form.RefreshDeviceList(); }));
    std::printf("menu build (refresh + rebuild): median %.1f us over 200 runs\n",
                MedianMicroseconds(200, [&] { form.popAudioDevicesPopup(); }));

    // Switch back and forth between two devices through the policy object; each switch includes
    // the refresh (and radio group refill) that follows it.
    form.popAudioDevicesPopup();
    std::vector<std::shared_ptr<TDeviceHolder>> targets;
    for (int i = 0; i < form.DeviceList().Count() && targets.size() < 2; ++i)
        targets.push_back(std::static_pointer_cast<TDeviceHolder>(form.DeviceList().Objects(i)));
    if (targets.size() == 2) {
        int turn = 0;
        std::printf("switch (policy object + refresh): median %.1f us over 100 runs\n",
                    MedianMicroseconds(
                        100, [&] { form.SwitchDefaultDevice(*targets[static_cast<size_t>(turn++ % 2)]); }));
    }

    const char* source = "";
    form.RefreshDeviceList();
    PumpMessages();
    const long afterOne = PrivateKiB(&source);
    for (int i = 0; i < 10000; ++i) {
        form.RefreshDeviceList();
        if (i % 100 == 0)
            PumpMessages();
    }
    PumpMessages();
    const long afterMany = PrivateKiB(&source);
    std::printf("memory (%s): after 1 refresh %ld KiB, after 10000 refreshes %ld KiB, difference %+ld KiB\n",
                source, afterOne, afterMany, afterMany - afterOne);
    return 0;
}
