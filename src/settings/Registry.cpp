#include "settings/Registry.h"

namespace {

bool DeleteTree(HKEY AParent, const std::wstring& AName) {
    HKEY raw = nullptr;
    if (RegOpenKeyExW(AParent, AName.c_str(), 0, TRegistry::KFullAccess, &raw) != ERROR_SUCCESS)
        return false;
    {
        const TRegistryKey key(raw);
        std::vector<std::wstring> children;
        wchar_t name[256];
        for (DWORD i = 0;; ++i) {
            DWORD length = 256;
            if (RegEnumKeyExW(raw, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            children.emplace_back(name, length);
        }
        // Depth first, from the last subkey to the first.
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            DeleteTree(raw, *child);
    }
    return RegDeleteKeyW(AParent, AName.c_str()) == ERROR_SUCCESS;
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
    std::vector<std::wstring> names;
    if (!FCurrentKey)
        return names;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        if (RegEnumKeyExW(FCurrentKey.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        names.emplace_back(name, length);
    }
    return names;
}

std::vector<std::wstring> TRegistry::ValueNames() const {
    std::vector<std::wstring> names;
    if (!FCurrentKey)
        return names;
    std::wstring name(16384, L'\0');
    for (DWORD i = 0;; ++i) {
        DWORD length = static_cast<DWORD>(name.size());
        if (RegEnumValueW(FCurrentKey.get(), i, name.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        names.emplace_back(name.data(), length);
    }
    return names;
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
