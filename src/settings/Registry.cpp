#include "settings/Registry.h"

#include "base/Exception.h"

namespace {

// The names of a key's subkeys or values, in the system's order. Buffers are sized from what the
// key says of its longest name, and grow when a name written meanwhile is longer still: no name is
// ever cut or passed over. A key deleted meanwhile (by another handle or program) has no names.
// Any other failure of the listing raises.
template <typename TEnumerate>
std::vector<std::wstring> ListNames(HKEY AKey, bool ASubkeys, TEnumerate AEnumerate) {
    DWORD longestKey = 0, longestValue = 0;
    const LSTATUS info = RegQueryInfoKeyW(AKey, nullptr, nullptr, nullptr, nullptr, &longestKey, nullptr,
                                          nullptr, &longestValue, nullptr, nullptr, nullptr);
    if (info == ERROR_KEY_DELETED)
        return {};
    if (info != ERROR_SUCCESS)
        throw ERegistryException(L"Failed to list the names of a key");
    std::wstring name((ASubkeys ? longestKey : longestValue) + 1, L'\0');
    std::vector<std::wstring> names;
    for (DWORD i = 0;;) {
        DWORD length = static_cast<DWORD>(name.size());
        const LSTATUS status = AEnumerate(i, name.data(), &length);
        if (status == ERROR_NO_MORE_ITEMS)
            return names;
        if (status == ERROR_KEY_DELETED)
            return {};
        if (status == ERROR_MORE_DATA && name.size() < 0x10000) {
            name.resize(name.size() * 2);
            continue;
        }
        if (status != ERROR_SUCCESS)
            throw ERegistryException(L"Failed to list the names of a key (error " + std::to_wstring(status) +
                                     L")");
        names.emplace_back(name.data(), length);
        ++i;
    }
}

std::vector<std::wstring> SubkeyNames(HKEY AKey) {
    return ListNames(AKey, true, [&](DWORD AIndex, wchar_t* AName, DWORD* ALength) {
        return RegEnumKeyExW(AKey, AIndex, AName, ALength, nullptr, nullptr, nullptr, nullptr);
    });
}

std::vector<std::wstring> ValueNamesOf(HKEY AKey) {
    return ListNames(AKey, false, [&](DWORD AIndex, wchar_t* AName, DWORD* ALength) {
        return RegEnumValueW(AKey, AIndex, AName, ALength, nullptr, nullptr, nullptr, nullptr);
    });
}

// Deletes the key and everything below it, depth first, the subkeys of each level from the last
// to the first. The levels are kept on a list of our own, each with its key open, so a chain of
// any depth costs no stack and every key is listed once. A subkey that cannot be opened or
// deleted stays (and so does every key above it); the rest goes.
bool DeleteTree(HKEY AParent, const std::wstring& AName) {
    struct TLevel {
        TRegistryKey Key;
        std::wstring Name;
        std::vector<std::wstring> Subkeys;
    };
    std::vector<TLevel> levels;
    const auto enter = [&](HKEY AFrom, const std::wstring& AKeyName) {
        HKEY raw = nullptr;
        if (RegOpenKeyExW(AFrom, AKeyName.c_str(), 0, TRegistry::KFullAccess, &raw) != ERROR_SUCCESS)
            return false;
        TLevel level{TRegistryKey(raw), AKeyName, {}};
        try {
            level.Subkeys = SubkeyNames(raw);
        } catch (const ERegistryException&) {
            // Listed as far as it goes: the key itself then stays.
        }
        levels.push_back(std::move(level));
        return true;
    };
    if (!enter(AParent, AName))
        return false;
    bool deleted = false;
    while (!levels.empty()) {
        TLevel& level = levels.back();
        if (!level.Subkeys.empty()) {
            const std::wstring subkey = std::move(level.Subkeys.back());
            level.Subkeys.pop_back();
            enter(level.Key.get(), subkey);
            continue;
        }
        const std::wstring name = std::move(level.Name);
        levels.pop_back();
        const HKEY parent = levels.empty() ? AParent : levels.back().Key.get();
        deleted = RegDeleteKeyW(parent, name.c_str()) == ERROR_SUCCESS;
    }
    return deleted;
}

// The system reads names only up to a NUL, so a name holding one would reach another key or value.
bool HoldsNul(const std::wstring& AName) {
    return AName.find(L'\0') != std::wstring::npos;
}

// A relative path appended to the current path, without a leading or doubled backslash.
std::wstring JoinPath(const std::wstring& ACurrent, const std::wstring& ARelative) {
    if (ACurrent.empty())
        return ARelative;
    if (ARelative.empty())
        return ACurrent;
    return ACurrent.back() == L'\\' ? ACurrent + ARelative : ACurrent + L"\\" + ARelative;
}

} // namespace

void TRegistry::SetRootKey(HKEY ARootKey) {
    CloseKey();
    FRootKey = ARootKey;
}

void TRegistry::SetAccess(REGSAM AAccess) {
    CloseKey();
    FAccess = AAccess;
}

bool TRegistry::AtRoot() const {
    return FCurrentPath.find_first_not_of(L'\\') == std::wstring::npos;
}

HKEY TRegistry::Base(const std::wstring& AKeyPath, std::wstring& ARelative) const {
    if (!AKeyPath.empty() && AKeyPath[0] == L'\\') {
        ARelative = AKeyPath.substr(1);
        return FRootKey;
    }
    ARelative = AKeyPath;
    return FCurrentKey ? FCurrentKey.get() : FRootKey;
}

bool TRegistry::OpenKey(const std::wstring& AKeyPath, bool ACanCreate) {
    if (HoldsNul(AKeyPath))
        return false;
    std::wstring relative;
    const HKEY base = Base(AKeyPath, relative);
    HKEY raw = nullptr;
    const LSTATUS status = ACanCreate
                               ? RegCreateKeyExW(base, relative.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                 FAccess, nullptr, &raw, nullptr)
                               : RegOpenKeyExW(base, relative.c_str(), 0, FAccess, &raw);
    if (status != ERROR_SUCCESS)
        return false;
    const bool absolute = !AKeyPath.empty() && AKeyPath[0] == L'\\';
    if (absolute)
        FCurrentPath = relative;
    else if (FCurrentKey)
        FCurrentPath = JoinPath(FCurrentPath, AKeyPath);
    else
        FCurrentPath = AKeyPath;
    FCurrentKey.reset(raw);
    return true;
}

void TRegistry::CloseKey() noexcept {
    FCurrentKey.reset();
    FCurrentPath.clear();
}

bool TRegistry::KeyExists(const std::wstring& AKeyPath) const {
    if (HoldsNul(AKeyPath))
        return false;
    std::wstring relative;
    const HKEY base = Base(AKeyPath, relative);
    HKEY raw = nullptr;
    if (RegOpenKeyExW(base, relative.c_str(), 0,
                      STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS, &raw) != ERROR_SUCCESS)
        return false;
    RegCloseKey(raw);
    return true;
}

bool TRegistry::CreateKey(const std::wstring& AKeyPath) const {
    if (HoldsNul(AKeyPath))
        return false;
    std::wstring relative;
    const HKEY base = Base(AKeyPath, relative);
    HKEY raw = nullptr;
    if (RegCreateKeyExW(base, relative.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KFullAccess, nullptr,
                        &raw, nullptr) != ERROR_SUCCESS)
        return false;
    RegCloseKey(raw);
    return true;
}

bool TRegistry::DeleteKey(const std::wstring& AKeyPath) const {
    if (HoldsNul(AKeyPath))
        return false;
    std::wstring relative;
    const HKEY base = Base(AKeyPath, relative);
    return !relative.empty() && DeleteTree(base, relative);
}

std::vector<std::wstring> TRegistry::KeyNames() const {
    return FCurrentKey ? SubkeyNames(FCurrentKey.get()) : std::vector<std::wstring>{};
}

std::vector<std::wstring> TRegistry::ValueNames() const {
    return FCurrentKey ? ValueNamesOf(FCurrentKey.get()) : std::vector<std::wstring>{};
}

bool TRegistry::ValueInfo(const std::wstring& AName, DWORD& AType, DWORD& ASize) const {
    return FCurrentKey && !HoldsNul(AName) &&
           RegQueryValueExW(FCurrentKey.get(), AName.c_str(), nullptr, &AType, nullptr, &ASize) ==
               ERROR_SUCCESS;
}

bool TRegistry::ReadData(const std::wstring& AName, void* ABuffer, DWORD& ASize) const {
    return FCurrentKey && !HoldsNul(AName) &&
           RegQueryValueExW(FCurrentKey.get(), AName.c_str(), nullptr, nullptr, static_cast<BYTE*>(ABuffer),
                            &ASize) == ERROR_SUCCESS;
}

bool TRegistry::WriteData(const std::wstring& AName, DWORD AType, const void* AData, DWORD ASize) const {
    return FCurrentKey && !HoldsNul(AName) &&
           RegSetValueExW(FCurrentKey.get(), AName.c_str(), 0, AType, static_cast<const BYTE*>(AData),
                          ASize) == ERROR_SUCCESS;
}

bool TRegistry::DeleteValue(const std::wstring& AName) const {
    return FCurrentKey && !HoldsNul(AName) &&
           RegDeleteValueW(FCurrentKey.get(), AName.c_str()) == ERROR_SUCCESS;
}
