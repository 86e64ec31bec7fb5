// The program's answer to another program's change as Windows tells it, with the model of
// Windows' audio layer installed (tools/audio-model): the main window in this process with both
// options on and Speakers kept. Twenty times, Speakers is chosen in the menu (which also starts
// the fight count afresh), then another program's burst arrives: HDMI Output for the three render
// roles, a microphone for the three capture roles, a repeat and twenty property changes. Printed:
// the time from the burst's last change to the switch-back having set both roles, and the
// switch-backs and balloons each burst gave.
#include "ModelState.h"
#include "app/AppSettings.h"
#include "app/MainForm.h"
#include "base/Handles.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr wchar_t KOptionsKey[] = L"Software\\Tonelatch\\BurstBench";

void RunMessagesFor(DWORD AMilliseconds) {
    const DWORD start = GetTickCount();
    do {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    } while (GetTickCount() - start < AMilliseconds);
}

DWORD StandInSwitches() {
    DWORD switches = 0, size = sizeof switches;
    RegGetValueW(HKEY_CURRENT_USER, L"Software\\Tonelatch\\PolicyConfigStandIn", L"Switches",
                 RRF_RT_REG_DWORD, nullptr, &switches, &size);
    return switches;
}

std::wstring IdOf(const AudioModel::TState& AState, const wchar_t* AName) {
    for (const AudioModel::TEndpoint& endpoint : AState.Endpoints)
        if (endpoint.Name == AName && endpoint.State == DEVICE_STATE_ACTIVE)
            return endpoint.Id;
    return L"";
}

bool KeptAgain(const std::wstring& AKept) {
    const AudioModel::TState state = AudioModel::Load();
    return state.Defaults[eRender][eConsole] == AKept && state.Defaults[eRender][eMultimedia] == AKept;
}

// Another program's burst, as fast as it can make it.
void Burst(const std::wstring& AHdmi, const std::wstring& AMicrophone) {
    for (ERole role : {eConsole, eMultimedia, eCommunications})
        AudioModel::SetDefault(AHdmi, role);
    for (ERole role : {eConsole, eMultimedia, eCommunications})
        AudioModel::SetDefault(AMicrophone, role);
    const AudioModel::TLock lock;
    AudioModel::TState state = AudioModel::Load();
    ++state.Repeats;
    ++state.PropertyBursts;
    state.PropertyBurstSize = 20;
    AudioModel::Save(state);
}

} // namespace

int wmain() {
    const TComInitialization com;
    if (!AudioModel::Exists()) {
        std::fprintf(stderr, "burst_bench: the audio model is not installed\n");
        return 1;
    }
    const AudioModel::TState state = AudioModel::Load();
    const std::wstring speakers = IdOf(state, L"Speakers"), hdmi = IdOf(state, L"HDMI Output"),
                       microphone = IdOf(state, L"Monitor of Speakers");
    if (speakers.empty() || hdmi.empty() || microphone.empty()) {
        std::fprintf(stderr, "burst_bench: the sinks are not there\n");
        return 1;
    }
    const DWORD on = 1;
    RegSetKeyValueW(HKEY_CURRENT_USER, KOptionsKey, L"RegisterForNotifications", REG_DWORD, &on, sizeof on);
    RegSetKeyValueW(HKEY_CURRENT_USER, KOptionsKey, L"DisallowChangesByOthers", REG_DWORD, &on, sizeof on);
    std::vector<double> latencies;
    std::vector<int> balloons, switchBacks;
    {
        TAppSettings settings;
        settings.OptionsKey = std::wstring(L"\\") + KOptionsKey;
        TMainForm form(settings);
        RunMessagesFor(300);
        for (int run = 0; run < 20; ++run) {
            form.popAudioDevicesPopup();
            for (int i = 0; i < form.popAudioDevices.Count(); ++i)
                if (form.popAudioDevices.Items(i).Caption == L"Speakers")
                    form.popAudioDevices.Click(i);
            RunMessagesFor(300); // the choice's own notifications
            const int balloonsBefore = form.RzTrayIcon.BalloonCount();
            const DWORD switchesBefore = StandInSwitches();
            Burst(hdmi, microphone);
            const auto last = Clock::now();
            while (!KeptAgain(speakers) && Clock::now() - last < std::chrono::seconds(3))
                RunMessagesFor(1);
            if (KeptAgain(speakers))
                latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - last).count());
            RunMessagesFor(500); // anything more the burst would bring
            balloons.push_back(form.RzTrayIcon.BalloonCount() - balloonsBefore);
            switchBacks.push_back(static_cast<int>(StandInSwitches() - switchesBefore));
        }
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, KOptionsKey);
    RegDeleteKeyW(HKEY_CURRENT_USER, KOptionsKey);
    if (latencies.empty()) {
        std::fprintf(stderr, "burst_bench: no switch-back came\n");
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("a burst's last change to the switch-back (both roles set): median %.1f ms, slowest %.1f ms "
                "(%zu of 20 bursts; aim: 200 ms or less)\n",
                latencies[latencies.size() / 2], latencies.back(), latencies.size());
    std::printf("balloons per burst: %d to %d (aim: 1); switch-backs per burst: %d to %d\n",
                *std::min_element(balloons.begin(), balloons.end()),
                *std::max_element(balloons.begin(), balloons.end()),
                *std::min_element(switchBacks.begin(), switchBacks.end()),
                *std::max_element(switchBacks.begin(), switchBacks.end()));
    return 0;
}
