/*
 * Wraps the system's file calls for searching folders, splitting and expanding paths, creating
 * folders, comparing files and removing links. ForEachEntry runs the search, and RemoveLinksWithin
 * uses it to walk a tree, passing each link to RemoveLink instead of entering it. Handles sit in
 * owning objects, and RemoveLink depends on that: its deletion takes effect when the handle
 * closes.
 */
#include "lib/FileSystem.h"

#include "base/Exception.h"
#include "base/Handles.h"

#include <vector>

bool ForEachEntry(const std::wstring& APattern, TEntryFilter AFilter,
                  const std::function<bool(const WIN32_FIND_DATAW&)>& AVisit) {
    // The basic information level leaves the short 8.3 name empty, so a visitor cannot use it.
    WIN32_FIND_DATAW entry{};
    const TFindHandle find(FindFirstFileExW(APattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                            nullptr, FIND_FIRST_EX_LARGE_FETCH));
    // Also the result when nothing matches the pattern. True, on the other hand, does not tell
    // whether an entry passed the filter or the visitor stopped early.
    if (find.get() == INVALID_HANDLE_VALUE)
        return false;
    do {
        // A "continue" in this loop jumps to its condition, so a skipped entry still moves the
        // search on.
        const DWORD attributes = entry.dwFileAttributes;
        if ((attributes & FILE_ATTRIBUTE_HIDDEN) && AFilter != TEntryFilter::AllEntries)
            continue;
        if ((attributes & FILE_ATTRIBUTE_SYSTEM) && AFilter == TEntryFilter::FoldersAndPlainFiles)
            continue;
        if (!AVisit(entry))
            break;
    } while (FindNextFileW(find.get(), &entry));
    return true;
}

std::wstring WithBackslash(const std::wstring& AFolder) {
    if (!AFolder.empty() && AFolder.back() == L'\\')
        return AFolder;
    return AFolder + L'\\';
}

std::wstring FolderPartOf(const std::wstring& APath) {
    // The colon counts as an end too: "C:a.txt" splits into "C:" and "a.txt". With NamePartOf
    // cutting at the same place, both parts joined give the path again.
    const size_t end = APath.find_last_of(L"\\:");
    return end == std::wstring::npos ? L"" : APath.substr(0, end + 1);
}

std::wstring NamePartOf(const std::wstring& APath) {
    const size_t end = APath.find_last_of(L"\\:");
    return end == std::wstring::npos ? APath : APath.substr(end + 1);
}

std::wstring ExpandedPath(const std::wstring& APath) {
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        // The result is the length without the null when the path fits, but the size needed with
        // the null when it does not. Hence the strict comparison below and another round with the
        // larger buffer. A failure gives the path back unchanged.
        const DWORD length =
            GetFullPathNameW(APath.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0)
            return APath;
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);
    }
}

bool IsDirectory(DWORD AAttributes) {
    return (AAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsLink(DWORD AAttributes) {
    // INVALID_FILE_ATTRIBUTES has every bit set and would otherwise pass as a link. IsDirectory
    // has no such check, so its callers rule that value out first.
    return AAttributes != INVALID_FILE_ATTRIBUTES && (AAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool HasWildcards(const std::wstring& APath) {
    return APath.find_first_of(L"*?") != std::wstring::npos;
}

uint64_t EntrySize(const WIN32_FIND_DATAW& AEntry) {
    // Widened before the shift, as a 32-bit value cannot be shifted by 32.
    return (static_cast<uint64_t>(AEntry.nFileSizeHigh) << 32) | AEntry.nFileSizeLow;
}

bool ForceFolders(const std::wstring& AFolder) {
    std::wstring folder = AFolder;
    // With a trailing backslash left on, FolderPartOf would return the folder itself instead of
    // its parent.
    while (!folder.empty() && folder.back() == L'\\')
        folder.pop_back();
    if (folder.empty())
        throw EInOutError(L"Unable to create directory");
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    // A name that exists already settles the matter: true for a folder, false for a file in its
    // place.
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return IsDirectory(attributes);
    const std::wstring parent = FolderPartOf(folder);
    // A drive ("C:") or a root has no parent to make.
    if (!parent.empty() && parent != folder && parent.back() != L':' && !ForceFolders(parent))
        return false;
    // Another process may have created the folder since the check above; that counts as success.
    return CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

namespace {

bool IdentityOf(const std::wstring& APath, BY_HANDLE_FILE_INFORMATION& AInformation) {
    // Access 0 is enough to ask for the identity. The backup flag is what lets a folder be opened,
    // and without the reparse flag a link is followed to its target.
    const TUniqueHandle file(CreateFileW(APath.c_str(), 0,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file.get() != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file.get(), &AInformation);
}

} // namespace

bool SameFile(const std::wstring& A, const std::wstring& B) {
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    // The volume's serial number and the file index together identify a file, whatever name led to
    // it.
    if (IdentityOf(A, a) && IdentityOf(B, b))
        return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
               a.nFileIndexLow == b.nFileIndexLow;
    // When either name cannot be opened, for instance because it does not exist yet, the absolute
    // paths are compared without regard to case.
    return CompareStringOrdinal(ExpandedPath(A).c_str(), -1, ExpandedPath(B).c_str(), -1, TRUE) == CSTR_EQUAL;
}

bool RemoveLink(const std::wstring& APath, DWORD AAttributes) {
    // The system refuses to delete a read-only entry, so the attribute goes first.
    if (AAttributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(APath.c_str(), AAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    // Opened as the link itself, never as what it leads to, and deleted when closed.
    const TUniqueHandle link(
        CreateFileW(APath.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (link.get() == INVALID_HANDLE_VALUE)
        return false;
    // Some systems (Wine) open what the link leads to even when asked for the link: deleting
    // through that handle would delete the target. Only a handle on the link itself goes on.
    FILE_ATTRIBUTE_TAG_INFO opened{};
    if (!GetFileInformationByHandleEx(link.get(), FileAttributeTagInfo, &opened, sizeof opened) ||
        !(opened.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || opened.ReparseTag == 0)
        return false;
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(link.get(), FileDispositionInfo, &disposition, sizeof disposition) !=
           FALSE;
}

bool RemoveLinksWithin(const std::wstring& AFolder) {
    bool removed = true;
    std::vector<std::wstring> pending{WithBackslash(AFolder)};
    while (!pending.empty()) {
        // Taken out of the list before the search, because the visitor adds to the list and may
        // move its storage.
        const std::wstring folder = std::move(pending.back());
        pending.pop_back();
        ForEachEntry(folder + L"*", TEntryFilter::AllEntries, [&](const WIN32_FIND_DATAW& AEntry) {
            const std::wstring name = AEntry.cFileName;
            if (name == L"." || name == L"..")
                return true;
            // Tested before the folder case, since a link to a folder has the directory attribute
            // as well. RemoveLink stands on the left of "&&" so that one failure does not keep the
            // remaining links from being tried.
            if (IsLink(AEntry.dwFileAttributes))
                removed = RemoveLink(folder + name, AEntry.dwFileAttributes) && removed;
            else if (IsDirectory(AEntry.dwFileAttributes))
                pending.push_back(folder + name + L"\\");
            return true;
        });
    }
    return removed;
}
