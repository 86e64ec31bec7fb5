// Start-up, refresh, menu and switch timings and memory of the program's main window, against
// the real device layer (under Wine: the PulseAudio sinks and the policy-configuration stand-in).
#include "app/AppSettings.h"
#include "app/Application.h"
#include "app/MainForm.h"
#include "base/StartupTrace.h"

#include "HostProcess.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

// This program's own file name, as the host's status file carries it.
std::string OwnExeName() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string name = path;
    return name.substr(name.find_last_of("\\/") + 1);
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
    const long anonymous = HostStatusKiB(HostStatusFile(OwnExeName()), "RssAnon");
    *ASource = anonymous < 0 ? "unavailable" : "host RssAnon";
    return anonymous < 0 ? 0 : anonymous;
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
    form.FinishStartup();
    const double startup = MillisecondsSinceProcessCreation();
    std::printf(
        "start-up: process start to the window's start-up finished: %.1f ms (devices: %d, default: %ls)\n",
        startup, form.DeviceList().Count(), form.DefaultDeviceName().c_str());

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
