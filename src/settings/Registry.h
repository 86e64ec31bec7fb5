#pragma once

#include "base/Handles.h"
#include "base/StringList.h"

#include <windows.h>

#include <string>
#include <vector>

// The registry object behind the store: a root key, at most one open current key with its path,
// and the access rights every key is opened with.
class TRegistry {
public:
    static constexpr REGSAM KFullAccess = 0xF003F;

    explicit TRegistry(HKEY ARootKey = HKEY_CURRENT_USER, REGSAM AAccess = KFullAccess)
        : FRootKey(ARootKey), FAccess(AAccess) {}

    HKEY RootKey() const noexcept { return FRootKey; }
    void SetRootKey(HKEY ARootKey);
    // The rights keys are opened with from now on; closes the current key.
    void SetAccess(REGSAM AAccess);
    REGSAM Access() const noexcept { return FAccess; }
    HKEY CurrentKey() const noexcept { return FCurrentKey.get(); }
    // Whether what the store acts on is the root key itself: no key open, or one opened with a
    // blank path.
    bool AtRoot() const;
    // Without a leading backslash; empty when no key is open.
    const std::wstring& CurrentPath() const noexcept { return FCurrentPath; }

    // A path beginning with "\" is resolved from the root, any other from the current key (or the
    // root when none is open). ACanCreate creates missing keys on the way. Paths and value names
    // holding a NUL are refused everywhere, as the system would read a shorter name.
    bool OpenKey(const std::wstring& AKeyPath, bool ACanCreate);
    void CloseKey() noexcept;
    bool KeyExists(const std::wstring& AKeyPath) const;
    // Creates the key without making it current; false when it cannot be created.
    bool CreateKey(const std::wstring& AKeyPath) const;
    // Deletes the key and everything below it, depth first; true when the key itself went.
    bool DeleteKey(const std::wstring& AKeyPath) const;

    // Every name, however long; raises ERegistryException when the listing fails part way.
    std::vector<std::wstring> KeyNames() const;
    std::vector<std::wstring> ValueNames() const;

    // Type and size of a value of the current key; false when it cannot be queried.
    bool ValueInfo(const std::wstring& AName, DWORD& AType, DWORD& ASize) const;
    bool ReadData(const std::wstring& AName, void* ABuffer, DWORD& ASize) const;
    bool WriteData(const std::wstring& AName, DWORD AType, const void* AData, DWORD ASize) const;
    bool DeleteValue(const std::wstring& AName) const;

private:
    // The key a path is resolved from and the rest of the path.
    HKEY Base(const std::wstring& AKeyPath, std::wstring& ARelative) const;

    HKEY FRootKey;
    REGSAM FAccess;
    TRegistryKey FCurrentKey;
    std::wstring FCurrentPath;
};
