// What "Register for notifications" and "Disallow changes by others" cost, seen from outside the
// program, with both options on and Speakers kept:
//
//   keep_probe prepare            stores both options on and Speakers as the kept device, and
//                                 makes Speakers the default
//   keep_probe measure PROGRAM    starts the program, reads its processor time over 60 s idle,
//                                 then times 20 switch-backs: each time this process (another
//                                 program) makes HDMI Output the default, until the program has
//                                 made Speakers the default again
//   keep_probe set NAME 0|1       stores one option (REG_DWORD) of the program
//   keep_probe clear              removes the stored options
//
// Switch-backs are 10.5 s apart: more than three within 30 s would be a fight, which ends keeping.
#include "HostProcess.h"
#include "support/ProcessWindow.h"

#include "audio/MMDeviceApi.h"
#include "base/Handles.h"

#include <windows.h>
#include <wrl/client.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr wchar_t KOptionsKey[] = L"Software\\Quillmere\\Tonelatch";
constexpr wchar_t KDriverKey[] = L"Software\\Wine\\Drivers\\winepulse.drv";

void WriteText(const wchar_t* AKey, const wchar_t* AName, const std::wstring& AValue) {
    RegSetKeyValueW(HKEY_CURRENT_USER, AKey, AName, REG_SZ, AValue.c_str(),
                    static_cast<DWORD>((AValue.size() + 1) * sizeof(wchar_t)));
}

std::wstring ReadText(const wchar_t* AKey, const wchar_t* AName) {
    wchar_t buffer[512] = {};
    DWORD size = sizeof buffer;
    if (RegGetValueW(HKEY_CURRENT_USER, AKey, AName, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return L"";
    return buffer;
}

// The endpoint id of the active playback sink with that friendly name.
std::wstring EndpointId(const std::wstring& AName) {
    Microsoft::WRL::ComPtr<IMMDeviceEnumerator> enumerator;
    Microsoft::WRL::ComPtr<IMMDeviceCollection> devices;
    if (FAILED(CoCreateInstance(MMDeviceApi::CLSID_MMDeviceEnumerator, nullptr, CLSCTX_ALL,
                                MMDeviceApi::IID_IMMDeviceEnumerator,
                                reinterpret_cast<void**>(enumerator.GetAddressOf()))) ||
        FAILED(enumerator->EnumAudioEndpoints(eRender, DEVICE_STATE_ACTIVE, &devices)))
        return L"";
    UINT count = 0;
    devices->GetCount(&count);
    for (UINT i = 0; i < count; ++i) {
        Microsoft::WRL::ComPtr<IMMDevice> device;
        Microsoft::WRL::ComPtr<IPropertyStore> store;
        PROPVARIANT name;
        PropVariantInit(&name);
        LPWSTR id = nullptr;
        if (SUCCEEDED(devices->Item(i, &device)) && SUCCEEDED(device->OpenPropertyStore(STGM_READ, &store)) &&
            SUCCEEDED(store->GetValue(MMDeviceApi::PKEY_Device_FriendlyName, &name)) &&
            name.vt == VT_LPWSTR && AName == name.pwszVal && SUCCEEDED(device->GetId(&id))) {
            const std::wstring found = TCoTaskMemString(id).get();
            PropVariantClear(&name);
            return found;
        }
        PropVariantClear(&name);
    }
    return L"";
}

int Measure(const std::wstring& AProgram, int ARuns, int ASpacingMs, int AIdleSeconds) {
    const std::wstring speakers = EndpointId(L"Speakers"), hdmi = EndpointId(L"HDMI Output");
    if (speakers.empty() || hdmi.empty()) {
        std::fprintf(stderr, "keep_probe: the sinks are not there\n");
        return 1;
    }
    std::wstring commandLine = L"\"" + AProgram + L"\"";
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::fprintf(stderr, "keep_probe: cannot start the program\n");
        return 1;
    }
    const TUniqueHandle processHandle(process.hProcess), threadHandle(process.hThread);
    HWND window = nullptr;
    for (int i = 0; i < 2000 && !window; ++i, Sleep(10))
        window = WindowOfProcess(process.dwProcessId, L"TonelatchMainForm");
    DWORD_PTR answer = 0;
    if (!window || !SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &answer)) {
        std::fprintf(stderr, "keep_probe: the program never answered\n");
        TerminateProcess(process.hProcess, 1);
        return 1;
    }
    Sleep(2000); // start-up's own work done
    const std::string status = HostStatusFile("Tonelatch.exe");
    const double before = HostCpuSeconds(status);
    Sleep(static_cast<DWORD>(AIdleSeconds) * 1000);
    const double after = HostCpuSeconds(status);
    if (AIdleSeconds > 0)
        std::printf("idle processor time over %d s with the stored options on: %.2f s (%.2f%% of one core)\n",
                    AIdleSeconds, after - before, (after - before) / AIdleSeconds * 100);

    // The key is watched, so the switch-back is seen the moment it is written.
    HKEY driver = nullptr;
    RegOpenKeyExW(HKEY_CURRENT_USER, KDriverKey, 0, KEY_READ | KEY_NOTIFY, &driver);
    const TRegistryKey driverKey(driver);
    const TUniqueHandle changed(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    std::vector<double> latencies;
    int missed = 0;
    for (int run = 0; run < ARuns; ++run) {
        const auto next = Clock::now() + std::chrono::milliseconds(ASpacingMs);
        RegNotifyChangeKeyValue(driver, FALSE, REG_NOTIFY_CHANGE_LAST_SET, changed.get(), TRUE);
        const auto start = Clock::now();
        WriteText(KDriverKey, L"DefaultOutput", hdmi);
        while (ReadText(KDriverKey, L"DefaultOutput") != speakers &&
               Clock::now() - start < std::chrono::seconds(5)) {
            WaitForSingleObject(changed.get(), 50);
            RegNotifyChangeKeyValue(driver, FALSE, REG_NOTIFY_CHANGE_LAST_SET, changed.get(), TRUE);
        }
        if (ReadText(KDriverKey, L"DefaultOutput") != speakers) {
            // Wine's enumerator compares each value it reads with the last one it read; a write
            // that lands between its read and its next watch goes unseen, and then so does the
            // next change back. Speakers again brings both sides into step.
            ++missed;
            std::printf("change %d: no switch-back within 5 s\n", run + 1);
            WriteText(KDriverKey, L"DefaultOutput", speakers);
            std::this_thread::sleep_until(next);
            continue;
        }
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::this_thread::sleep_until(next);
    }
    PostThreadMessageW(process.dwThreadId, WM_QUIT, 0, 0);
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    if (latencies.empty())
        return ARuns == 0 ? 0 : 1; // idle time only, when no change was asked for
    std::sort(latencies.begin(), latencies.end());
    std::printf("another program's change to the switch-back: median %.1f ms, slowest %.1f ms (%zu of %d "
                "changes; %d never reported by Wine's enumerator)\n",
                latencies[latencies.size() / 2], latencies.back(), latencies.size(), ARuns, missed);
    return 0;
}

} // namespace

int wmain(int AArgc, wchar_t** AArgv) {
    if (AArgc < 2)
        return 2;
    const std::wstring mode = AArgv[1];
    CoInitialize(nullptr);
    if (mode == L"prepare") {
        const std::wstring speakers = EndpointId(L"Speakers");
        if (speakers.empty())
            return 1;
        const DWORD on = 1;
        RegSetKeyValueW(HKEY_CURRENT_USER, KOptionsKey, L"RegisterForNotifications", REG_DWORD, &on,
                        sizeof on);
        RegSetKeyValueW(HKEY_CURRENT_USER, KOptionsKey, L"DisallowChangesByOthers", REG_DWORD, &on,
                        sizeof on);
        WriteText(KOptionsKey, L"KeptDeviceId", speakers);
        WriteText(KOptionsKey, L"KeptDeviceName", L"Speakers");
        WriteText(KDriverKey, L"DefaultOutput", speakers);
        return 0;
    }
    if (mode == L"set" && AArgc >= 4) {
        const DWORD value = static_cast<DWORD>(_wtoi(AArgv[3]));
        return RegSetKeyValueW(HKEY_CURRENT_USER, KOptionsKey, AArgv[2], REG_DWORD, &value, sizeof value) ==
                       ERROR_SUCCESS
                   ? 0
                   : 1;
    }
    if (mode == L"clear")
        return RegDeleteTreeW(HKEY_CURRENT_USER, KOptionsKey) == ERROR_SUCCESS ? 0 : 1;
    if (mode == L"measure" && AArgc >= 3)
        return Measure(AArgv[2], AArgc > 3 ? _wtoi(AArgv[3]) : 20, AArgc > 4 ? _wtoi(AArgv[4]) : 10500,
                       AArgc > 5 ? _wtoi(AArgv[5]) : 60);
    return 2;
}
