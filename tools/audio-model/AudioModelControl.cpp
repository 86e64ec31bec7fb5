// Drives the model of Windows' audio layer from tests and scripts (run under Wine, in the prefix):
//
//   audiomodel install            register the model (the DLL beside this program) under the
//                                 device enumerator's class id, and reset it
//   audiomodel remove             put Wine's own enumerator back and forget the model's state
//   audiomodel reset              the endpoints as Wine lists them now, every role's default
//                                 Wine's default of its flow
//   audiomodel default ROLES ID   another program sets the default: ROLES is "all" or a comma
//                                 list of console, multimedia, communications; one change a role
//   audiomodel state ID STATE     active, disabled, unplugged or notpresent, as the Sound panel or
//                                 a jack would make it; Windows moves a default away from it
//   audiomodel plug SINK "NAME" [--take-default]
//                                 a PulseAudio null sink loaded, then Wine's list taken in; with
//                                 --take-default Windows makes the device the default, as it does
//                                 with a headset just plugged in
//   audiomodel unplug SINK        the sink unloaded, then Wine's list taken in
//   audiomodel sync [--take-default]
//                                 Wine's list taken in: new endpoints rank first, endpoints Wine
//                                 no longer has are not present, returning ones are active
//   audiomodel repeat             every render role's default told again, unchanged
//   audiomodel properties N       N property changes of the default device told
//   audiomodel get ROLE [capture] the default's id;  audiomodel id NAME  the active endpoint's id
//   audiomodel list               the endpoints, one a line: state, flow, id, name
//   audiomodel A ; B ; C          several commands in one run, without a pause between them
//
// The sound server is reached through pactl, by the script pactl-run.sh at TONELATCH_PACTL (a
// Windows path), which Wine runs as the Unix program it is.
#include "ModelState.h"
#include "WineEnumerator.h"
#include "audio/MMDeviceApi.h"

#include <windows.h>
#include <propvarutil.h>

#include <wrl/client.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

using namespace AudioModel;
using Microsoft::WRL::ComPtr;

namespace {

constexpr wchar_t KEnumeratorClassKey[] = L"Software\\Classes\\CLSID\\{BCDE0395-E52F-467C-8E3D-C4579291692E}";
constexpr wchar_t KSavedServerValue[] = L"WineServer"; // under the model's own key of HKLM

int Fail(const wchar_t* AText, const std::wstring& ADetail = L"") {
    fwprintf(stderr, L"audiomodel: %ls%ls\n", AText, ADetail.c_str());
    return 1;
}

std::wstring ReadText(HKEY ARoot, const wchar_t* AKey, const wchar_t* AName) {
    wchar_t buffer[1024];
    DWORD size = sizeof buffer;
    if (RegGetValueW(ARoot, AKey, AName, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return L"";
    return buffer;
}

LSTATUS WriteText(HKEY ARoot, const wchar_t* AKey, const wchar_t* AName, const std::wstring& AValue) {
    return RegSetKeyValueW(ARoot, AKey, AName, REG_SZ, AValue.c_str(),
                           static_cast<DWORD>((AValue.size() + 1) * sizeof(wchar_t)));
}

// Every endpoint of both flows as Wine lists them in this process, in every state.
bool ReadWine(std::vector<TEndpoint>& AEndpoints, std::wstring (&ADefaults)[KFlows]) {
    ComPtr<IMMDeviceEnumerator> wine;
    if (FAILED(CreateWineEnumerator(wine)))
        return false;
    for (EDataFlow flow : {eRender, eCapture}) {
        ComPtr<IMMDeviceCollection> devices;
        UINT count = 0;
        if (FAILED(wine->EnumAudioEndpoints(flow, DEVICE_STATEMASK_ALL, &devices)) ||
            FAILED(devices->GetCount(&count)))
            continue;
        for (UINT i = 0; i < count; ++i) {
            ComPtr<IMMDevice> device;
            ComPtr<IPropertyStore> store;
            LPWSTR id = nullptr;
            if (FAILED(devices->Item(i, &device)) || FAILED(device->GetId(&id)))
                continue;
            TEndpoint endpoint{.Id = id, .Flow = flow};
            CoTaskMemFree(id);
            device->GetState(&endpoint.State);
            PROPVARIANT name;
            PropVariantInit(&name);
            if (SUCCEEDED(device->OpenPropertyStore(STGM_READ, &store)) &&
                SUCCEEDED(store->GetValue(MMDeviceApi::PKEY_Device_FriendlyName, &name)) &&
                name.vt == VT_LPWSTR)
                endpoint.Name = name.pwszVal;
            PropVariantClear(&name);
            AEndpoints.push_back(std::move(endpoint));
        }
        ComPtr<IMMDevice> device;
        LPWSTR id = nullptr;
        if (SUCCEEDED(wine->GetDefaultAudioEndpoint(flow, eConsole, &device)) &&
            SUCCEEDED(device->GetId(&id))) {
            ADefaults[flow] = id;
            CoTaskMemFree(id);
        }
    }
    return true;
}

int Reset() {
    std::vector<TEndpoint> endpoints;
    std::wstring defaults[KFlows];
    if (!ReadWine(endpoints, defaults))
        return Fail(L"Wine's enumerator cannot be made");
    const TLock lock;
    TState state = Load();
    state.Endpoints = std::move(endpoints);
    for (int flow = 0; flow < KFlows; ++flow)
        for (std::wstring& id : state.Defaults[flow])
            id = defaults[flow];
    state.MoveDefaultsFromInactive();
    Save(state);
    return 0;
}

int Sync(bool ATakeDefault) {
    std::vector<TEndpoint> wine;
    std::wstring unused[KFlows];
    if (!ReadWine(wine, unused))
        return Fail(L"Wine's enumerator cannot be made");
    const TLock lock;
    TState state = Load();
    std::vector<TEndpoint> arrived;
    for (const TEndpoint& each : wine) {
        TEndpoint* known = state.Find(each.Id);
        const bool active = each.State == DEVICE_STATE_ACTIVE;
        if (!known) {
            // Windows ranks a device it meets for the first time first.
            state.Endpoints.insert(state.Endpoints.begin(), each);
            if (active)
                arrived.push_back(each);
        } else if (active && known->State != DEVICE_STATE_ACTIVE && known->State != DEVICE_STATE_DISABLED) {
            known->State = DEVICE_STATE_ACTIVE;
            arrived.push_back(*known);
        } else if (!active && known->State == DEVICE_STATE_ACTIVE) {
            known->State = each.State;
        }
    }
    // An endpoint Wine no longer lists at all is not present.
    for (TEndpoint& endpoint : state.Endpoints) {
        bool listed = false;
        for (const TEndpoint& each : wine)
            listed = listed || _wcsicmp(each.Id.c_str(), endpoint.Id.c_str()) == 0;
        if (!listed)
            endpoint.State = DEVICE_STATE_NOTPRESENT;
    }
    if (ATakeDefault && !arrived.empty())
        state.TakeDefaults(arrived.front());
    state.MoveDefaultsFromInactive();
    Save(state);
    return 0;
}

bool ParseRoles(const std::wstring& AText, std::vector<ERole>& ARoles) {
    if (AText == L"all") {
        ARoles = {eConsole, eMultimedia, eCommunications};
        return true;
    }
    size_t at = 0;
    while (at <= AText.size()) {
        const size_t end = std::min(AText.find(L',', at), AText.size());
        const std::wstring role = AText.substr(at, end - at);
        if (role == L"console")
            ARoles.push_back(eConsole);
        else if (role == L"multimedia")
            ARoles.push_back(eMultimedia);
        else if (role == L"communications")
            ARoles.push_back(eCommunications);
        else
            return false;
        at = end + 1;
    }
    return !ARoles.empty();
}

int SetDefaults(const std::wstring& ARoles, const std::wstring& AId) {
    std::vector<ERole> roles;
    if (!ParseRoles(ARoles, roles))
        return Fail(L"no such roles: ", ARoles);
    // One change a role, as a program that calls the policy object a role at a time makes them.
    for (ERole role : roles)
        if (!SetDefault(AId, role))
            return Fail(L"no such endpoint: ", AId);
    return 0;
}

int SetState(const std::wstring& AId, const std::wstring& AStateName) {
    DWORD value = 0;
    for (DWORD each :
         {DEVICE_STATE_ACTIVE, DEVICE_STATE_DISABLED, DEVICE_STATE_NOTPRESENT, DEVICE_STATE_UNPLUGGED})
        if (AStateName == StateName(each))
            value = each;
    if (!value)
        return Fail(L"no such state: ", AStateName);
    const TLock lock;
    TState state = Load();
    TEndpoint* endpoint = state.Find(AId);
    if (!endpoint)
        return Fail(L"no such endpoint: ", AId);
    endpoint->State = value;
    state.MoveDefaultsFromInactive();
    Save(state);
    return 0;
}

int Count(DWORD TState::*ACounter, DWORD ASize = 0) {
    const TLock lock;
    TState state = Load();
    ++(state.*ACounter);
    if (ASize)
        state.PropertyBurstSize = ASize;
    Save(state);
    return 0;
}

// Runs pactl with AArguments and gives what it printed. Wine starts the Unix script that
// TONELATCH_PACTL names but learns nothing of its output or its end: the script leaves the output
// in a file beside itself once pactl is done, which is waited for (10 s at most).
std::string RunPactl(const std::wstring& AArguments) {
    wchar_t script[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"TONELATCH_PACTL", script, MAX_PATH);
    if (!length || length >= MAX_PATH) {
        Fail(L"TONELATCH_PACTL names no pactl script");
        return "";
    }
    const std::wstring folder = std::wstring(script).substr(0, std::wstring(script).find_last_of(L'\\') + 1);
    const std::wstring token = L"audiomodel-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring result = folder + token + L".out";
    DeleteFileW(result.c_str());
    std::wstring command = L"\"" + std::wstring(script) + L"\" " + token + L" " + AArguments;
    STARTUPINFOW startup{.cb = sizeof startup};
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(script, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        Fail(L"pactl cannot be started: ", std::to_wstring(GetLastError()));
        return "";
    }
    if (process.hThread)
        CloseHandle(process.hThread);
    if (process.hProcess)
        CloseHandle(process.hProcess);
    for (int waited = 0; waited < 1000 && GetFileAttributesW(result.c_str()) == INVALID_FILE_ATTRIBUTES;
         ++waited)
        Sleep(10);
    std::string output;
    const HANDLE file = CreateFileW(result.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "";
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0 && output.size() < (1u << 20))
        output.append(buffer, read);
    CloseHandle(file);
    DeleteFileW(result.c_str());
    return output;
}

std::wstring Widen(const std::string& AText) {
    return std::wstring(AText.begin(), AText.end());
}

int Plug(const std::wstring& ASink, const std::wstring& AName, bool ATakeDefault) {
    // The description quoted, its blanks escaped, as the sound server takes a property:
    // device.description="USB\ Headset" (the quotes escaped for the command line).
    std::wstring description;
    for (wchar_t each : AName)
        description += each == L' ' ? std::wstring(L"\\ ") : std::wstring(1, each);
    // pactl prints the new module's index, and nothing when the server refused.
    const std::string index =
        RunPactl(L"load-module module-null-sink sink_name=" + ASink +
                 L" \"sink_properties=device.description=\\\"" + description + L"\\\"\"");
    if (index.empty() || index[0] < '0' || index[0] > '9')
        return Fail(L"the sink cannot be loaded: ", ASink);
    return Sync(ATakeDefault);
}

int Unplug(const std::wstring& ASink) {
    const std::string modules = RunPactl(L"list short modules");
    if (modules.empty())
        return Fail(L"the sound server does not answer");
    // "INDEX<TAB>module-null-sink<TAB>sink_name=NAME ..."
    const std::wstring lines = Widen(modules), wanted = L"sink_name=" + ASink;
    std::wstring index;
    for (size_t at = 0; at < lines.size();) {
        const size_t end = std::min(lines.find(L'\n', at), lines.size());
        const std::wstring line = lines.substr(at, end - at);
        const size_t found = line.find(wanted);
        if (found != std::wstring::npos && line.find(L"module-null-sink") != std::wstring::npos &&
            (found + wanted.size() == line.size() || line[found + wanted.size()] == L' ' ||
             line[found + wanted.size()] == L'\t'))
            index = line.substr(0, line.find(L'\t'));
        at = end + 1;
    }
    if (index.empty())
        return Fail(L"no such sink: ", ASink);
    RunPactl(L"unload-module " + index);
    if (Widen(RunPactl(L"list short modules")).find(wanted) != std::wstring::npos)
        return Fail(L"the sink cannot be unloaded: ", ASink);
    return Sync(false);
}

int Install() {
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (!length || length == MAX_PATH)
        return Fail(L"this program's path is too long");
    std::wstring dll(self);
    dll = dll.substr(0, dll.find_last_of(L'\\') + 1) + L"AudioModel.dll";
    if (GetFileAttributesW(dll.c_str()) == INVALID_FILE_ATTRIBUTES)
        return Fail(L"no model beside this program: ", dll);
    const std::wstring server = std::wstring(KEnumeratorClassKey) + L"\\InprocServer32";
    // Wine's own server is kept once, never overwritten by the model's path.
    if (ReadText(HKEY_LOCAL_MACHINE, KRootKey, KSavedServerValue).empty()) {
        const std::wstring wine = ReadText(HKEY_LOCAL_MACHINE, server.c_str(), nullptr);
        if (wine.empty())
            return Fail(L"Wine's device enumerator is not registered");
        WriteText(HKEY_LOCAL_MACHINE, KRootKey, KSavedServerValue, wine);
    }
    if (WriteText(HKEY_LOCAL_MACHINE, server.c_str(), nullptr, dll) != ERROR_SUCCESS ||
        WriteText(HKEY_LOCAL_MACHINE, server.c_str(), L"ThreadingModel", L"Both") != ERROR_SUCCESS)
        return Fail(L"the model cannot be registered");
    return Reset();
}

int Remove() {
    const std::wstring wine = ReadText(HKEY_LOCAL_MACHINE, KRootKey, KSavedServerValue);
    if (!wine.empty()) {
        const std::wstring server = std::wstring(KEnumeratorClassKey) + L"\\InprocServer32";
        WriteText(HKEY_LOCAL_MACHINE, server.c_str(), nullptr, wine);
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, KRootKey);
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, KRootKey);
    return 0;
}

int List() {
    const TState state = Load();
    for (const TEndpoint& endpoint : state.Endpoints)
        wprintf(L"%ls\t%ls\t%ls\t%ls\n", StateName(endpoint.State),
                endpoint.Flow == eRender ? L"render" : L"capture", endpoint.Id.c_str(),
                endpoint.Name.c_str());
    return 0;
}

int Get(const std::wstring& ARole, bool ACapture) {
    std::vector<ERole> roles;
    if (!ParseRoles(ARole, roles) || roles.size() != 1)
        return Fail(L"name one role: ", ARole);
    wprintf(L"%ls\n", Load().Defaults[ACapture ? eCapture : eRender][roles[0]].c_str());
    return 0;
}

int IdOf(const std::wstring& AName) {
    for (const TEndpoint& endpoint : Load().Endpoints)
        if (endpoint.Name == AName && endpoint.State == DEVICE_STATE_ACTIVE) {
            wprintf(L"%ls\n", endpoint.Id.c_str());
            return 0;
        }
    return Fail(L"no active endpoint named ", AName);
}

int Run(const std::vector<std::wstring>& args) {
    const std::wstring verb = args.empty() ? L"" : args[0];
    auto has = [&](size_t AIndex) { return args.size() > AIndex; };
    auto flag = [&](const wchar_t* AFlag) {
        for (const std::wstring& each : args)
            if (each == AFlag)
                return true;
        return false;
    };
    if (verb == L"install")
        return Install();
    if (verb == L"remove")
        return Remove();
    if (!Exists() && verb != L"reset")
        return Fail(L"the model is not installed");
    if (verb == L"reset")
        return Reset();
    if (verb == L"sync")
        return Sync(flag(L"--take-default"));
    if (verb == L"default" && has(2))
        return SetDefaults(args[1], args[2]);
    if (verb == L"state" && has(2))
        return SetState(args[1], args[2]);
    if (verb == L"plug" && has(2))
        return Plug(args[1], args[2], flag(L"--take-default"));
    if (verb == L"unplug" && has(1))
        return Unplug(args[1]);
    if (verb == L"repeat")
        return Count(&TState::Repeats);
    if (verb == L"properties" && has(1))
        return Count(&TState::PropertyBursts, static_cast<DWORD>(wcstoul(args[1].c_str(), nullptr, 10)));
    if (verb == L"get" && has(1))
        return Get(args[1], has(2) && args[2] == L"capture");
    if (verb == L"id" && has(1))
        return IdOf(args[1]);
    if (verb == L"list")
        return List();
    return Fail(L"usage: see the top of AudioModelControl.cpp");
}

} // namespace

// Several commands in one run, split by ";", come as one burst: nothing waits between them.
int wmain(int ACount, wchar_t** AArguments) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    std::vector<std::wstring> command;
    for (int i = 1; i <= ACount; ++i) {
        if (i < ACount && std::wcscmp(AArguments[i], L";") != 0) {
            command.emplace_back(AArguments[i]);
            continue;
        }
        if (const int result = Run(command); result != 0)
            return result;
        command.clear();
    }
    return 0;
}
