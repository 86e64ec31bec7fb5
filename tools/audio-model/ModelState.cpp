/*
 * Keeps the model's state as values under one registry key and turns them into a TState and back.
 * A change runs as load, edit, save: Load fills a TState, the TState methods alter it in memory
 * only, and Save writes all of it and raises the generation last. Load and Save take no lock
 * themselves, so whoever changes the state holds a TLock from before Load until after Save, as
 * SetDefault does.
 */
#include "ModelState.h"

#include <cwchar>

namespace AudioModel {

namespace {

constexpr wchar_t KEndpointsValue[] = L"Endpoints";
constexpr const wchar_t* KFlowNames[KFlows] = {L"Render", L"Capture"};
constexpr const wchar_t* KRoleNames[KRoles] = {L"Console", L"Multimedia", L"Communications"};

// Flow 0 and role 1 give "Render.Multimedia". Both arguments index the name tables unchecked, so
// they must stay below KFlows and KRoles.
std::wstring DefaultValueName(int AFlow, int ARole) {
    return std::wstring(KFlowNames[AFlow]) + L"." + KRoleNames[ARole];
}

// A missing value, or one of another type, reads as 0, so counters need no setup in a fresh key.
DWORD ReadNumber(HKEY AKey, const wchar_t* AName) {
    DWORD value = 0, size = sizeof value;
    if (RegGetValueW(AKey, nullptr, AName, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return 0;
    return value;
}

void WriteNumber(HKEY AKey, const wchar_t* AName, DWORD AValue) {
    RegSetValueExW(AKey, AName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&AValue), sizeof AValue);
}

// A REG_SZ or REG_MULTI_SZ value as written by this file: read whole, its size asked first.
std::wstring ReadRaw(HKEY AKey, const wchar_t* AName, DWORD AType) {
    DWORD size = 0;
    const DWORD flags = AType == REG_MULTI_SZ ? RRF_RT_REG_MULTI_SZ : RRF_RT_REG_SZ;
    if (RegGetValueW(AKey, nullptr, AName, flags, nullptr, nullptr, &size) != ERROR_SUCCESS || size == 0)
        return L"";
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegGetValueW(AKey, nullptr, AName, flags, nullptr, text.data(), &size) != ERROR_SUCCESS)
        return L"";
    // The size that comes back counts the terminating nulls, so they stay in the text; LoadOnce
    // has to strip or skip them.
    text.resize(size / sizeof(wchar_t));
    return text;
}

// The extra character is the null behind c_str(). It ends a plain string, and in a multi-string,
// whose lines each bring their own null, it closes the list.
void WriteRaw(HKEY AKey, const wchar_t* AName, DWORD AType, const std::wstring& AText) {
    RegSetValueExW(AKey, AName, 0, AType, reinterpret_cast<const BYTE*>(AText.c_str()),
                   static_cast<DWORD>((AText.size() + 1) * sizeof(wchar_t)));
}

// One endpoint a line of the multi-string: flow, state, id and name, split by '|'; the name is
// last, so it may hold the mark itself.
std::wstring Encode(const TEndpoint& AEndpoint) {
    return std::to_wstring(static_cast<int>(AEndpoint.Flow)) + L"|" + std::to_wstring(AEndpoint.State) +
           L"|" + AEndpoint.Id + L"|" + AEndpoint.Name;
}

// "1|1|id|A|B" finds its marks at 1, 3 and 6, giving capture, state 1, "id" and the name "A|B". An
// id must therefore hold no '|'. Fewer than three marks return false and leave AEndpoint
// untouched.
bool Decode(const std::wstring& ALine, TEndpoint& AEndpoint) {
    const size_t first = ALine.find(L'|');
    // A failed search is passed along, since npos + 1 wraps to 0 and would search from the start
    // of the line again.
    const size_t second = first == std::wstring::npos ? first : ALine.find(L'|', first + 1);
    const size_t third = second == std::wstring::npos ? second : ALine.find(L'|', second + 1);
    if (third == std::wstring::npos)
        return false;
    AEndpoint.Flow = ALine.compare(0, first, L"1") == 0 ? eCapture : eRender;
    AEndpoint.State = static_cast<DWORD>(wcstoul(ALine.c_str() + first + 1, nullptr, 10));
    AEndpoint.Id = ALine.substr(second + 1, third - second - 1);
    AEndpoint.Name = ALine.substr(third + 1);
    return true;
}

struct TKey {
    HKEY Handle = nullptr;
    ~TKey() {
        if (Handle)
            RegCloseKey(Handle);
    }
};

TState LoadOnce(HKEY AKey) {
    TState state;
    // Read before everything else, so that Load can compare it with the number found after the
    // last value.
    state.Generation = ReadNumber(AKey, L"Generation");
    const std::wstring lines = ReadRaw(AKey, KEndpointsValue, REG_MULTI_SZ);
    for (size_t at = 0; at < lines.size();) {
        const size_t end = lines.find(L'\0', at);
        const std::wstring line = lines.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
        TEndpoint endpoint;
        // The closing nulls of the list show up as empty lines; these and undecodable lines are
        // dropped.
        if (!line.empty() && Decode(line, endpoint))
            state.Endpoints.push_back(std::move(endpoint));
        if (end == std::wstring::npos)
            break;
        at = end + 1;
    }
    for (int flow = 0; flow < KFlows; ++flow)
        for (int role = 0; role < KRoles; ++role) {
            std::wstring id = ReadRaw(AKey, DefaultValueName(flow, role).c_str(), REG_SZ);
            if (const size_t end = id.find(L'\0'); end != std::wstring::npos)
                id.resize(end);
            state.Defaults[flow][role] = std::move(id);
        }
    state.Repeats = ReadNumber(AKey, L"Repeats");
    state.PropertyBursts = ReadNumber(AKey, L"PropertyBursts");
    state.PropertyBurstSize = ReadNumber(AKey, L"PropertyBurstSize");
    return state;
}

} // namespace

// Ids match without regard to case. The pointer goes into Endpoints and is void once that vector
// grows or is reordered.
TEndpoint* TState::Find(const std::wstring& AId) {
    for (TEndpoint& endpoint : Endpoints)
        if (_wcsicmp(endpoint.Id.c_str(), AId.c_str()) == 0)
            return &endpoint;
    return nullptr;
}

const TEndpoint* TState::Find(const std::wstring& AId) const {
    return const_cast<TState*>(this)->Find(AId);
}

bool TState::Active(const std::wstring& AId) const {
    const TEndpoint* endpoint = Find(AId);
    return endpoint && endpoint->State == DEVICE_STATE_ACTIVE;
}

// With A unplugged, then B and C active, a default on A moves to B while one on C stays, although
// B ranks higher. With no active endpoint in the flow, first is empty and clears the default.
void TState::MoveDefaultsFromInactive() {
    for (int flow = 0; flow < KFlows; ++flow) {
        std::wstring first;
        for (const TEndpoint& endpoint : Endpoints)
            if (endpoint.Flow == flow && endpoint.State == DEVICE_STATE_ACTIVE) {
                first = endpoint.Id;
                break;
            }
        for (std::wstring& id : Defaults[flow])
            if (!Active(id))
                id = first;
    }
}

// Flow is used as an index, so it must be eRender or eCapture, not eAll. The order of Endpoints
// stays as it is.
void TState::TakeDefaults(const TEndpoint& AEndpoint) {
    for (std::wstring& id : Defaults[AEndpoint.Flow])
        id = AEndpoint.Id;
}

// Created unowned and then waited for, so a new mutex and one another process already made are
// taken the same way.
TLock::TLock() : FMutex(CreateMutexW(nullptr, FALSE, L"Local\\TonelatchAudioModel")) {
    if (FMutex)
        WaitForSingleObject(FMutex, 10000);
}

TLock::~TLock() {
    if (FMutex) {
        ReleaseMutex(FMutex);
        CloseHandle(FMutex);
    }
}

bool Exists() {
    TKey key;
    return RegOpenKeyExW(HKEY_CURRENT_USER, KRootKey, 0, KEY_READ, &key.Handle) == ERROR_SUCCESS;
}

TState Load() {
    TKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, KRootKey, 0, KEY_READ, &key.Handle) != ERROR_SUCCESS)
        return {};
    TState state;
    // Each try rereads everything if the generation moved during it; after 20 tries the last
    // reading is returned as it is.
    for (int attempt = 0; attempt < 20; ++attempt) {
        state = LoadOnce(key.Handle);
        if (ReadNumber(key.Handle, L"Generation") == state.Generation)
            break;
    }
    return state;
}

void Save(TState& AState) {
    TKey key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, KRootKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                        &key.Handle, nullptr) != ERROR_SUCCESS)
        return;
    std::wstring lines;
    for (const TEndpoint& endpoint : AState.Endpoints)
        lines += Encode(endpoint) + L'\0';
    WriteRaw(key.Handle, KEndpointsValue, REG_MULTI_SZ, lines);
    for (int flow = 0; flow < KFlows; ++flow)
        for (int role = 0; role < KRoles; ++role)
            WriteRaw(key.Handle, DefaultValueName(flow, role).c_str(), REG_SZ, AState.Defaults[flow][role]);
    WriteNumber(key.Handle, L"Repeats", AState.Repeats);
    WriteNumber(key.Handle, L"PropertyBursts", AState.PropertyBursts);
    WriteNumber(key.Handle, L"PropertyBurstSize", AState.PropertyBurstSize);
    // Counted from the stored number, not from AState's own: 7 in the registry becomes 8 in both.
    // Written last, so a watcher that sees 8 finds the other values in place.
    AState.Generation = ReadNumber(key.Handle, L"Generation") + 1;
    WriteNumber(key.Handle, L"Generation", AState.Generation);
}

bool SetDefault(const std::wstring& AId, ERole ARole) {
    // The role becomes an array index below.
    if (ARole < eConsole || ARole > eCommunications)
        return false;
    const TLock lock;
    TState state = Load();
    const TEndpoint* endpoint = state.Find(AId);
    if (!endpoint)
        return false;
    // Stores the endpoint's own spelling of the id, which may differ in case from the caller's.
    state.Defaults[endpoint->Flow][ARole] = endpoint->Id;
    Save(state);
    return true;
}

const wchar_t* StateName(DWORD AState) {
    switch (AState) {
    case DEVICE_STATE_ACTIVE: return L"active";
    case DEVICE_STATE_DISABLED: return L"disabled";
    case DEVICE_STATE_NOTPRESENT: return L"notpresent";
    case DEVICE_STATE_UNPLUGGED: return L"unplugged";
    default: return L"unknown";
    }
}

} // namespace AudioModel
