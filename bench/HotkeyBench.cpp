// The next device hotkey with every option on, under the model of Windows' audio layer
// (tools/audio-model): the main window in this process, "Also set the communications device" and
// "Next device hotkey" checked. Twenty times another program of the prefix presses Ctrl + Alt +
// F11 (the test aid key_chord, which notes the moment of its SendInput); printed: the time from
// the press to the last role set (communications, on the next device), median and slowest.
//   hotkey_bench KEY_CHORD_EXE
#include "ModelState.h"
#include "app/AppSettings.h"
#include "app/MainForm.h"
#include "app/NextDeviceHotkey.h"
#include "audio/DeviceHolder.h"
#include "base/Handles.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr wchar_t KOptionsKey[] = L"Software\\Tonelatch\\HotkeyBench";
constexpr wchar_t KPressKey[] = L"Software\\TonelatchTests\\KeyChord";

LONGLONG Now() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

double Milliseconds(LONGLONG ATicks) {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(ATicks) / static_cast<double>(frequency.QuadPart);
}

// The dispatch loop, until a WM_HOTKEY has left the communications role on AWanted; AArrived is
// when that WM_HOTKEY was taken from the queue.
bool RunUntilCommunications(const std::wstring& AWanted, DWORD AMilliseconds, LONGLONG& AArrived) {
    const DWORD start = GetTickCount();
    do {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            const LONGLONG taken = Now();
            TranslateMessage(&message);
            DispatchMessageW(&message);
            if (message.message == WM_HOTKEY &&
                AudioModel::Load().Defaults[eRender][eCommunications] == AWanted) {
                AArrived = taken;
                return true;
            }
        }
    } while (GetTickCount() - start < AMilliseconds);
    return false;
}

void RunMessagesFor(DWORD AMilliseconds) {
    LONGLONG unused = 0;
    RunUntilCommunications(L"(none)", AMilliseconds, unused);
}

bool Press(const std::wstring& AKeyChord) {
    std::wstring commandLine = L"\"" + AKeyChord + L"\" press " + std::to_wstring(MOD_CONTROL | MOD_ALT) +
                               L" " + std::to_wstring(VK_F11);
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    // Not waited for: the window's loop runs here while the helper presses.
    const TUniqueHandle thread(process.hThread), handle(process.hProcess);
    return true;
}

LONGLONG Stamp(const wchar_t* AKey, const wchar_t* AName) {
    LONGLONG at = 0;
    DWORD size = sizeof at;
    RegGetValueW(HKEY_CURRENT_USER, AKey, AName, RRF_RT_REG_QWORD, nullptr, &at, &size);
    return at;
}

constexpr wchar_t KStandInRecord[] = L"Software\\Tonelatch\\PolicyConfigStandIn";

} // namespace

int wmain(int AArgc, wchar_t** AArgv) {
    const TComInitialization com;
    if (AArgc < 2 || !AudioModel::Exists()) {
        std::fprintf(stderr, "hotkey_bench: the audio model is not installed, or no key_chord given\n");
        return 1;
    }
    const DWORD on = 1;
    RegSetKeyValueW(HKEY_CURRENT_USER, KOptionsKey, L"SetCommunicationsDevice", REG_DWORD, &on, sizeof on);
    RegSetKeyValueW(HKEY_CURRENT_USER, KOptionsKey, L"NextDeviceHotkey", REG_DWORD, &on, sizeof on);
    std::vector<double> latencies, arrivals, looks, roleCalls;
    {
        TAppSettings settings;
        settings.OptionsKey = std::wstring(L"\\") + KOptionsKey;
        TMainForm form(settings);
        RunMessagesFor(300);
        if (!form.NextDeviceHotkey().Registered()) {
            std::fprintf(stderr, "hotkey_bench: Ctrl + Alt + F11 could not be registered\n");
            return 1;
        }
        for (int run = 0; run < 20; ++run) {
            const LONGLONG lookStart = Now();
            form.RefreshDeviceList();
            looks.push_back(Milliseconds(Now() - lookStart));
            const int next = TNextDeviceHotkey::NextIndex(form.DeviceList(),
                                                          AudioModel::Load().Defaults[eRender][eMultimedia]);
            if (next < 0)
                break;
            const auto* holder = static_cast<const TDeviceHolder*>(form.DeviceList().Objects(next).get());
            const std::wstring wanted = holder->DeviceId();
            if (!Press(AArgv[1]))
                break;
            LONGLONG arrived = 0;
            if (RunUntilCommunications(wanted, 5000, arrived)) {
                // The stand-in stamps each role's call; the last one done is the communications role.
                const LONGLONG pressed = Stamp(KPressKey, L"PressedAt");
                const LONGLONG done = Stamp(KStandInRecord, L"CallDoneAt");
                latencies.push_back(Milliseconds(done - pressed));
                arrivals.push_back(Milliseconds(arrived - pressed));
                roleCalls.push_back(Milliseconds(done - Stamp(KStandInRecord, L"CallStartedAt")));
            }
            RunMessagesFor(300); // the switch's own notifications
        }
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, KOptionsKey);
    RegDeleteKeyW(HKEY_CURRENT_USER, KOptionsKey);
    if (latencies.empty()) {
        std::fprintf(stderr, "hotkey_bench: no press reached the program\n");
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf(
        "a press of the next device hotkey to the last role set (console, multimedia, communications): "
        "median %.1f ms, slowest %.1f ms (%zu of 20 presses; aim: 30 ms or less)\n",
        latencies[latencies.size() / 2], latencies.back(), latencies.size());
    std::sort(arrivals.begin(), arrivals.end());
    std::printf(
        "  of which the press to its WM_HOTKEY in the window's queue (the system's part): median %.1f ms\n",
        arrivals[arrivals.size() / 2]);
    std::sort(looks.begin(), looks.end());
    std::printf("  one fresh look at the devices, which a press starts with: median %.1f ms\n",
                looks[looks.size() / 2]);
    std::sort(roleCalls.begin(), roleCalls.end());
    std::printf("  one role set by the policy stand-in in the model (a test aid; three roles a press): "
                "median %.1f ms\n",
                roleCalls[roleCalls.size() / 2]);
    return 0;
}
