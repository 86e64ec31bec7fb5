#pragma once

// The state of the model of Windows' audio layer, shared by every process of the test prefix
// through the registry (HKCU\Software\Tonelatch\AudioModel): the endpoints with their states in
// the order Windows ranks them, one default per flow and role, and counters that ask the model
// for notifications that change nothing (a repeated default, a burst of property changes).
// Every write ends by counting the generation up, which the model's notification threads watch.
#include <windows.h>
#include <mmdeviceapi.h>

#include <string>
#include <vector>

namespace AudioModel {

constexpr wchar_t KRootKey[] = L"Software\\Tonelatch\\AudioModel";
constexpr int KFlows = 2; // eRender, eCapture
constexpr int KRoles = 3; // eConsole, eMultimedia, eCommunications

struct TEndpoint {
    std::wstring Id, Name;
    EDataFlow Flow = eRender;
    DWORD State = DEVICE_STATE_ACTIVE;
};

struct TState {
    std::vector<TEndpoint> Endpoints; // Windows' ranking: the first active one is its first choice
    std::wstring Defaults[KFlows][KRoles];
    DWORD Repeats = 0;        // counted up: each render role's default told again, unchanged
    DWORD PropertyBursts = 0; // counted up: PropertyBurstSize property changes told
    DWORD PropertyBurstSize = 0;
    DWORD Generation = 0;

    TEndpoint* Find(const std::wstring& AId);
    const TEndpoint* Find(const std::wstring& AId) const;
    bool Active(const std::wstring& AId) const;
    // Windows' own move: every default whose device is no longer active goes to the first active
    // endpoint of its flow (or to none).
    void MoveDefaultsFromInactive();
    // Windows ranks a device just plugged in first: it becomes the default for every role.
    void TakeDefaults(const TEndpoint& AEndpoint);
};

// Serialises the model's writers across processes (the control program, the policy object).
class TLock {
public:
    TLock();
    TLock(const TLock&) = delete;
    TLock& operator=(const TLock&) = delete;
    ~TLock();

private:
    HANDLE FMutex;
};

// Whether the model's state exists (the model is installed in this prefix).
bool Exists();
// A consistent reading: taken again when a writer counted the generation up meanwhile.
TState Load();
// Writes everything, then counts the generation up.
void Save(TState& AState);
// The policy object's entry 14: one role of the endpoint's flow, nothing else. False for an
// endpoint the model does not know.
bool SetDefault(const std::wstring& AId, ERole ARole);

const wchar_t* StateName(DWORD AState);

} // namespace AudioModel
