/*
 * Turns the machine-wide registry and the Program Files folders into one flat map of text, and
 * compares two such maps. TakeMachineSnapshot starts the recursive AddKey once for each registry
 * view and AddFolder for each folder, all writing into the same map; the prefixes "HKLM(64)" and
 * "HKLM(32)" keep the views apart. What lies in a key or folder that cannot be opened is left out
 * without an error, so a snapshot covers only what this process may read.
 */
#include "install/MachineSnapshot.h"

#include "install/InstallerWorld.h"

#include <windows.h>
#include <knownfolders.h>

#include <cstdio>

namespace Installer {

namespace {

// Two digits a byte, with leading zeros, so different data never gives the same text: the bytes 1
// and 255 become "01ff".
std::wstring Hex(const BYTE* AData, DWORD ASize) {
    std::wstring text;
    wchar_t pair[3];
    for (DWORD i = 0; i < ASize; ++i) {
        std::swprintf(pair, 3, L"%02x", AData[i]);
        text += pair;
    }
    return text;
}

// Depth is bounded: the registry's own limit is 512 levels, ours far below it.
void AddKey(TMachineSnapshot& ASnapshot, HKEY AParent, const std::wstring& APath, const std::wstring& AName,
            REGSAM AView, int ADepth) {
    HKEY key = nullptr;
    // An empty AName opens AParent itself, which is how the walk starts at the root. AView is
    // passed at every level so that the walk stays in one view.
    if (ADepth > 64 || RegOpenKeyExW(AParent, AName.c_str(), 0, KEY_READ | AView, &key) != ERROR_SUCCESS)
        return;
    // The key has an entry of its own, so one without values is noticed too.
    ASnapshot[APath] = L"key";
    std::vector<BYTE> data;
    for (DWORD index = 0;; ++index) {
        wchar_t name[16384];
        DWORD nameLength = 16384, type = 0, size = 0;
        if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            break;
        data.resize(size);
        // The first call put the name's length here, so the buffer's size is set again.
        nameLength = 16384;
        // The type comes before the data, so a new type with the same bytes counts as a change. A
        // REG_DWORD of 1 reads "4 01000000".
        if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data.data(), &size) == ERROR_SUCCESS)
            ASnapshot[APath + L" : " + name] = std::to_wstring(type) + L" " + Hex(data.data(), size);
    }
    std::vector<std::wstring> children;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD length = 256;
        if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        children.emplace_back(name);
    }
    // Each child is opened relative to this key, which therefore stays open until they are done.
    for (const std::wstring& child : children)
        AddKey(ASnapshot, key, APath + L"\\" + child, child, AView, ADepth + 1);
    RegCloseKey(key);
}

void AddFolder(TMachineSnapshot& ASnapshot, const std::wstring& AFolder, int ADepth) {
    if (ADepth > 64)
        return;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((AFolder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    std::vector<std::wstring> folders;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring path = AFolder + L"\\" + name;
        // Joins the two 32-bit halves: a high part of 1 and a low part of 0 is 4294967296 bytes.
        const ULONGLONG size = (static_cast<ULONGLONG>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        const ULONGLONG written =
            (static_cast<ULONGLONG>(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime;
        // The file itself is not read; its attributes, size and last write time stand for its
        // content.
        ASnapshot[path] = std::to_wstring(found.dwFileAttributes) + L" " + std::to_wstring(size) + L" " +
                          std::to_wstring(written);
        // A link to a folder is noted, not followed.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            folders.push_back(path);
    } while (FindNextFileW(search, &found));
    // Closed before going deeper, so only one search is open at a time, however deep the tree.
    FindClose(search);
    for (const std::wstring& folder : folders)
        AddFolder(ASnapshot, folder, ADepth + 1);
}

} // namespace

TMachineSnapshot TakeMachineSnapshot() {
    TMachineSnapshot snapshot;
    // A 32-bit process on 64-bit Windows sees both views only when it asks for each.
    AddKey(snapshot, HKEY_LOCAL_MACHINE, L"HKLM(64)", L"", KEY_WOW64_64KEY, 0);
    AddKey(snapshot, HKEY_LOCAL_MACHINE, L"HKLM(32)", L"", KEY_WOW64_32KEY, 0);
    for (const GUID* folder : {&FOLDERID_ProgramFiles, &FOLDERID_ProgramFilesX86, &FOLDERID_ProgramFilesX64}) {
        const std::wstring path = KnownFolder(*folder);
        // A folder that this system or process does not have gives an empty path, and the walk
        // would then begin at the current drive's root. Folders that coincide only write the same
        // entries again.
        if (!path.empty())
            AddFolder(snapshot, path, 0);
    }
    // The 64-bit Program Files folder as a 32-bit process finds it on 64-bit Windows.
    wchar_t native[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"ProgramW6432", native, MAX_PATH))
        AddFolder(snapshot, native, 0);
    return snapshot;
}

std::vector<std::wstring> Differences(const TMachineSnapshot& ABefore, const TMachineSnapshot& AAfter,
                                      size_t AMost) {
    std::vector<std::wstring> found;
    for (const auto& [entry, content] : AAfter) {
        const auto before = ABefore.find(entry);
        if (before == ABefore.end())
            found.push_back(L"added " + entry);
        else if (before->second != content)
            found.push_back(L"changed " + entry);
        // Once AMost is reached here, removed entries are not looked for at all.
        if (found.size() >= AMost)
            return found;
    }
    for (const auto& [entry, content] : ABefore)
        if (!AAfter.contains(entry) && found.size() < AMost)
            found.push_back(L"removed " + entry);
    return found;
}

} // namespace Installer
