// Stand-in for the system's audio policy-configuration object, for Wine.
//
// Wine reads its default playback endpoint from HKCU\Software\Wine\Drivers\winepulse.drv,
// value DefaultOutput (the endpoint id), at every query, and its default recording endpoint from
// DefaultInput beside it. Entry 14 of the interface stores the id it is given in the value of its
// flow, so the program's switch runs for real; it also records the id and role it
// received under HKCU\Software\Tonelatch\PolicyConfigStandIn, so tests can check that the call
// reached this entry with the right arguments. Where the model of Windows' audio layer is
// installed (tools/audio-model), entry 14 also sets exactly the role it is given there, as
// Windows' object does. Every other entry answers E_NOTIMPL.
#include "ModelState.h"
#include "StaticClassFactory.h"
#include "audio/PolicyConfig.h"
#include "base/ComObject.h"

#include <windows.h>

#include <atomic>
#include <cwchar>
#include <iterator>
#include <new>
#include <string>

namespace {

std::atomic<long> GObjects{0};

constexpr wchar_t KDriverKey[] = L"Software\\Wine\\Drivers\\winepulse.drv";
constexpr wchar_t KRecordKey[] = L"Software\\Tonelatch\\PolicyConfigStandIn";

LSTATUS WriteText(const wchar_t* AKey, const wchar_t* AName, const wchar_t* AValue) {
    const DWORD bytes = static_cast<DWORD>((wcslen(AValue) + 1) * sizeof(wchar_t));
    return RegSetKeyValueW(HKEY_CURRENT_USER, AKey, AName, REG_SZ, AValue, bytes);
}

class TPolicyConfigStandIn final : public TComObject<IPolicyConfig> {
public:
    TPolicyConfigStandIn() { ++GObjects; }
    ~TPolicyConfigStandIn() override { --GObjects; }

    HRESULT STDMETHODCALLTYPE Unused04() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused05() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused06() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused07() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused08() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused09() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused10() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused11() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused12() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused13() override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE MakeDefaultEndpoint(LPCWSTR ADeviceId, ERole ARole) override {
        if (!ADeviceId)
            return E_POINTER;
        const DWORD role = static_cast<DWORD>(ARole);
        // When a call came and when it was done (QueryPerformanceCounter, the same clock in every
        // process), for the benchmarks.
        LARGE_INTEGER now{};
        QueryPerformanceCounter(&now);
        RegSetKeyValueW(HKEY_CURRENT_USER, KRecordKey, L"CallStartedAt", REG_QWORD, &now.QuadPart,
                        sizeof now.QuadPart);
        RegSetKeyValueW(HKEY_CURRENT_USER, KRecordKey, L"LastRole", REG_DWORD, &role, sizeof role);
        // How many switches were asked for, for tests that count them: a switch starts with the
        // console role.
        if (ARole == eConsole) {
            DWORD switches = 0, size = sizeof switches;
            RegGetValueW(HKEY_CURRENT_USER, KRecordKey, L"Switches", RRF_RT_REG_DWORD, nullptr, &switches,
                         &size);
            ++switches;
            RegSetKeyValueW(HKEY_CURRENT_USER, KRecordKey, L"Switches", REG_DWORD, &switches,
                            sizeof switches);
        }
        WriteText(KRecordKey, L"LastDeviceId", ADeviceId);
        // Every role asked for, in order, for tests of the roles a switch sets: the latest ones,
        // the oldest dropped once the record is full (a long-lived prefix makes many switches).
        wchar_t roles[256] = L"";
        DWORD rolesSize = sizeof roles;
        RegGetValueW(HKEY_CURRENT_USER, KRecordKey, L"Roles", RRF_RT_REG_SZ, nullptr, roles, &rolesSize);
        std::wstring kept = roles;
        if (kept.size() + 2 > std::size(roles))
            kept.erase(0, kept.size() + 2 - std::size(roles));
        kept += static_cast<wchar_t>(L'0' + role % 10);
        WriteText(KRecordKey, L"Roles", kept.c_str());
        if (AudioModel::Exists() && !AudioModel::SetDefault(ADeviceId, ARole))
            return E_INVALIDARG; // Windows refuses an endpoint it does not know
        // Wine keeps one default for every role of a flow: DefaultOutput for playback, DefaultInput
        // for recording. An endpoint id names its flow: "{0.0.0." playback, "{0.0.1." recording.
        const bool recording = wcsncmp(ADeviceId, L"{0.0.1.", 7) == 0;
        const HRESULT result = HRESULT_FROM_WIN32(
            WriteText(KDriverKey, recording ? L"DefaultInput" : L"DefaultOutput", ADeviceId));
        QueryPerformanceCounter(&now);
        RegSetKeyValueW(HKEY_CURRENT_USER, KRecordKey, L"CallDoneAt", REG_QWORD, &now.QuadPart,
                        sizeof now.QuadPart);
        return result;
    }
};

HRESULT CreateStandIn(REFIID AId, void** AObject) {
    auto* object = new (std::nothrow) TPolicyConfigStandIn();
    if (!object)
        return E_OUTOFMEMORY;
    const HRESULT result = object->QueryInterface(AId, AObject);
    object->Release();
    return result;
}

TStaticClassFactory GFactory(CreateStandIn, GObjects);

} // namespace

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID AClassId, REFIID AId, void** AObject) {
    if (!IsEqualCLSID(AClassId, PolicyConfig::CLSID_PolicyConfig))
        return CLASS_E_CLASSNOTAVAILABLE;
    return GFactory.QueryInterface(AId, AObject);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() {
    return GObjects == 0 ? S_OK : S_FALSE;
}
