// Hidden and renamed devices: what they cost.
//   devices_bench menu     the tray menu opened with twenty devices, none hidden and half hidden
//                          (over the fake audio system, two windows in this process, in turns)
//   devices_bench store    every active endpoint of Wine's (both flows) stored renamed and hidden
//                          under the program's options key, for an idle-memory figure of the program
//   devices_bench clear    removes them again
#include "app/AppSettings.h"
#include "app/Application.h"
#include "app/DeviceSettings.h"
#include "app/MainForm.h"
#include "audio/DeviceHolder.h"
#include "audio/EndpointEnumeration.h"
#include "base/Handles.h"
#include "support/FakeCoreAudio.h"
#include "support/FakePolicyConfig.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Takes the times by value because nth_element reorders them. An even count gives the upper of the
// two middle values: 400 times give index 200, the 201st smallest. The vector must not be empty.
double Median(std::vector<double> ATimes) {
    std::nth_element(ATimes.begin(), ATimes.begin() + static_cast<long>(ATimes.size() / 2), ATimes.end());
    return ATimes[ATimes.size() / 2];
}

// Calls the popup handler directly, so the time covers preparing the menu but not drawing it on
// the screen.
double OpeningMicroseconds(TMainForm& AForm) {
    const auto start = Clock::now();
    AForm.popAudioDevicesPopup();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

int Menu() {
    // Declared first so that it is destroyed last: COM stays initialized until both windows and
    // the fakes they use are gone.
    TComInitialization com;
    TFakeAudioSystem audio;
    for (int i = 0; i < 20; ++i)
        audio.Endpoints.push_back({L"Speakers (" + std::to_wstring(i + 2) + L"- High Definition Audio Device)",
                                   L"{0.0.0.00000000}.{bench-" + std::to_wstring(i) + L"}"});
    audio.DefaultIndex = 0;
    audio.CaptureEndpoints = {{L"Microphone", L"{0.0.1.00000000}.{bench-mic}"}};
    audio.SetCaptureDefault(0);
    TFakePolicySystem policy;

    const std::wstring plainKey = L"\\Software\\TonelatchBench\\devices-plain";
    const std::wstring hiddenKey = L"\\Software\\TonelatchBench\\devices-hidden";
    // Entries left by a run that was cut short would otherwise count in this one. The registry
    // call takes the path without the leading backslash that the options keys carry.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\TonelatchBench");
    // Odd indexes only, 1, 3 to 19: ten of the twenty devices are hidden, and device 0, the
    // default, stays visible. Nothing is saved under the plain key.
    for (int i = 1; i < 20; i += 2)
        DeviceSettings::Save(hiddenKey, {.Id = audio.Endpoints[static_cast<size_t>(i)].Id,
                                         .Hidden = true,
                                         .Name = L"Device " + std::to_wstring(i),
                                         .SystemName = audio.Endpoints[static_cast<size_t>(i)].Name});
    TAppSettings plain, hidden;
    plain.OptionsKey = plainKey;
    hidden.OptionsKey = hiddenKey;
    TApplication application(plain.Title);
    // Both windows share one fake audio system and one fake policy, so they differ only in their
    // options key.
    TMainForm plainForm(plain, WithFakePolicy(policy, audio.Creator()));
    TMainForm hiddenForm(hidden, WithFakePolicy(policy, audio.Creator()));
    plainForm.FinishStartup();
    hiddenForm.FinishStartup();

    std::vector<double> none, half;
    // Taking turns lets a change in the machine's speed fall on both series alike.
    for (int run = 0; run < 400; ++run) {
        none.push_back(OpeningMicroseconds(plainForm));
        half.push_back(OpeningMicroseconds(hiddenForm));
    }
    // The difference is between the two medians, not a median of paired differences. The aim is
    // only printed; missing it does not change the exit code.
    std::printf("menu opening with 20 devices (refresh + rebuild, median of 400 in turns): none hidden %.1f us, "
                "half hidden %.1f us: difference %+.1f us (aim: within 1 ms)\n",
                Median(none), Median(half), Median(half) - Median(none));
    std::printf("  entries: %d and %d\n", plainForm.popAudioDevices.Count(), hiddenForm.popAudioDevices.Count());
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\TonelatchBench");
    return 0;
}

int Store() {
    TComInitialization com;
    const TAppSettings settings;
    // Counts on across both flows, so the new names stay distinct: after two render devices the
    // first capture device becomes "Renamed 3".
    int stored = 0;
    for (EDataFlow flow : {eRender, eCapture}) {
        TEndpointEnumeration endpoints(SystemComCreator(), flow);
        TStringList devices;
        endpoints.Refresh(devices, [](const std::wstring&) {});
        for (int i = 0; i < devices.Count(); ++i) {
            // The cast is unchecked and relies on Refresh having attached a TDeviceHolder to each
            // entry.
            const auto& holder = static_cast<const TDeviceHolder&>(*devices.Objects(i));
            DeviceSettings::Save(settings.OptionsKey, {.Id = holder.DeviceId(),
                                                       .Hidden = true,
                                                       .Name = L"Renamed " + std::to_wstring(++stored),
                                                       .SystemName = holder.FriendlyName()});
        }
    }
    std::printf("devices stored renamed and hidden: %d\n", stored);
    return 0;
}

int Clear() {
    const TAppSettings settings;
    // Deletes the whole devices subtree, including settings that Store did not write. substr(1)
    // drops the leading backslash.
    RegDeleteTreeW(HKEY_CURRENT_USER, (settings.OptionsKey.substr(1) + L"\\" + DeviceSettings::KDevicesKey).c_str());
    return 0;
}

} // namespace

int wmain(int AArgc, wchar_t** AArgv) {
    const std::wstring mode = AArgc > 1 ? AArgv[1] : L"menu";
    if (mode == L"store")
        return Store();
    if (mode == L"clear")
        return Clear();
    // An unknown mode also ends up here, as does a call without arguments.
    return Menu();
}
