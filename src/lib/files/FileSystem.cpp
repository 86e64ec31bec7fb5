#include "lib/files/FileSystem.h"

#include "base/Exception.h"
#include "base/Handles.h"
#include "base/SystemText.h"
#include "base/TextRules.h"

#include <vector>

using namespace LibDetail;

bool LibDetail::ForEachEntry(const std::wstring& APattern, TEntryFilter AFilter,
                             const std::function<bool(const WIN32_FIND_DATAW&)>& AVisit) {
    WIN32_FIND_DATAW entry{};
    const TFindHandle find(FindFirstFileExW(APattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                            nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (find.get() == INVALID_HANDLE_VALUE)
        return false;
    do {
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

std::wstring LibDetail::ExpandedPath(const std::wstring& APath) {
    const std::wstring full = ReadSystemText([&](wchar_t* ABuffer, DWORD ASize) {
        return GetFullPathNameW(APath.c_str(), ASize, ABuffer, nullptr);
    });
    return full.empty() ? APath : full;
}

bool LibDetail::IsDirectory(DWORD AAttributes) {
    return (AAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool LibDetail::IsLink(DWORD AAttributes, DWORD AReparseTag) {
    return AAttributes != INVALID_FILE_ATTRIBUTES && (AAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           (AReparseTag == 0 || IsReparseTagNameSurrogate(AReparseTag));
}

bool LibDetail::IsLink(const WIN32_FIND_DATAW& AEntry) {
    // The search reports a reparse point's tag in the first reserved field.
    return IsLink(AEntry.dwFileAttributes, AEntry.dwReserved0);
}

bool LibDetail::IsLinkPath(const std::wstring& APath) {
    std::wstring path = APath;
    while (path.size() > 1 && path.back() == L'\\')
        path.pop_back();
    if (HasWildcards(path))
        return false;
    bool link = false;
    ForEachEntry(path, TEntryFilter::AllEntries, [&](const WIN32_FIND_DATAW& AEntry) {
        link = IsLink(AEntry);
        return false;
    });
    return link;
}

bool LibDetail::HasWildcards(const std::wstring& APath) {
    return APath.find_first_of(L"*?") != std::wstring::npos;
}

uint64_t LibDetail::EntrySize(const WIN32_FIND_DATAW& AEntry) {
    return (static_cast<uint64_t>(AEntry.nFileSizeHigh) << 32) | AEntry.nFileSizeLow;
}

bool LibDetail::ForceFolders(const std::wstring& AFolder) {
    std::wstring folder = AFolder;
    while (!folder.empty() && folder.back() == L'\\')
        folder.pop_back();
    if (folder.empty())
        throw EInOutError(L"Unable to create directory");
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return IsDirectory(attributes);
    const std::wstring parent = FolderPartOf(folder);
    // A drive ("C:") or a root has no parent to make.
    if (!parent.empty() && parent != folder && parent.back() != L':' && !ForceFolders(parent))
        return false;
    return CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool LibDetail::IsVolumeRoot(const std::wstring& APath) {
    std::wstring path = APath;
    while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    // Blank is the current drive's root; a bare drive is taken as the drive itself.
    if (TextRules::IsBlank(path) || (path.size() == 2 && path[1] == L':'))
        return true;
    std::wstring full = ExpandedPath(path);
    if (full.rfind(L"\\\\?\\", 0) == 0 || full.rfind(L"\\\\.\\", 0) == 0) {
        full.erase(0, 4);
        if (full.rfind(L"UNC\\", 0) == 0)
            full.replace(0, 4, L"\\\\");
    }
    while (!full.empty() && full.back() == L'\\')
        full.pop_back();
    if (full.empty() || (full.size() == 2 && full[1] == L':'))
        return true;
    if (full.rfind(L"\\\\", 0) == 0) {
        // "\\server" or "\\server\share" and nothing below it.
        const size_t share = full.find(L'\\', 2);
        if (share == std::wstring::npos || full.find(L'\\', share + 1) == std::wstring::npos)
            return true;
    }
    // A volume mounted in a folder is a root as well.
    std::wstring volume(full.size() + 2, L'\0');
    if (GetVolumePathNameW(full.c_str(), volume.data(), static_cast<DWORD>(volume.size()))) {
        volume.resize(wcslen(volume.c_str()));
        return CompareStringOrdinal(volume.c_str(), -1, WithBackslash(full).c_str(), -1, TRUE) == CSTR_EQUAL;
    }
    return false;
}

bool LibDetail::IsWithin(const std::wstring& APath, const std::wstring& AFolder) {
    const std::wstring path = WithBackslash(ExpandedPath(APath));
    const std::wstring folder = WithBackslash(ExpandedPath(AFolder));
    const int length = static_cast<int>(folder.size());
    return path.size() >= folder.size() &&
           CompareStringOrdinal(path.c_str(), length, folder.c_str(), length, TRUE) == CSTR_EQUAL;
}

namespace {

bool IdentityOf(const std::wstring& APath, BY_HANDLE_FILE_INFORMATION& AInformation) {
    const TUniqueHandle file(CreateFileW(APath.c_str(), 0,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file.get() != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file.get(), &AInformation);
}

} // namespace

bool LibDetail::SameFile(const std::wstring& A, const std::wstring& B) {
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    if (IdentityOf(A, a) && IdentityOf(B, b))
        return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
               a.nFileIndexLow == b.nFileIndexLow;
    return CompareStringOrdinal(ExpandedPath(A).c_str(), -1, ExpandedPath(B).c_str(), -1, TRUE) == CSTR_EQUAL;
}

bool LibDetail::RemoveLink(const std::wstring& APath) {
    const DWORD attributes = GetFileAttributesW(APath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(APath.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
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
