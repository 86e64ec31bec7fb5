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
    // A name in long form is meant exactly, but the search matches its pattern the old way, where
    // "x." also finds "x": only the entry of that very name counts.
    const std::wstring exactName =
        IsLongForm(APattern) && !HasWildcards(APattern) ? NamePartOf(APattern) : L"";
    do {
        if (!exactName.empty() &&
            CompareStringOrdinal(entry.cFileName, -1, exactName.c_str(), -1, TRUE) != CSTR_EQUAL)
            continue;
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
    if (IsLongForm(APath))
        return APath;
    const std::wstring full = ReadSystemText([&](wchar_t* ABuffer, DWORD ASize) {
        return GetFullPathNameW(APath.c_str(), ASize, ABuffer, nullptr);
    });
    return full.empty() ? APath : full;
}

bool LibDetail::IsLongForm(const std::wstring& APath) {
    return APath.size() >= 4 && APath[0] == L'\\' && APath[1] == L'\\' &&
           (APath[2] == L'?' || APath[2] == L'.') && APath[3] == L'\\';
}

std::wstring LibDetail::LongForm(const std::wstring& APath) {
    if (IsLongForm(APath))
        return APath;
    const std::wstring name = NamePartOf(APath);
    // The folder part is made absolute by the system; the last name is kept as written.
    const std::wstring full =
        name.empty() || name == L"." || name == L".."
            ? ExpandedPath(APath)
            : WithBackslash(ExpandedPath(FolderPartOf(APath).empty() ? L"." : FolderPartOf(APath))) + name;
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::wstring LibDetail::PlainForm(const std::wstring& APath) {
    if (!IsLongForm(APath))
        return APath;
    if (APath.compare(4, 4, L"UNC\\") == 0)
        return L"\\\\" + APath.substr(8);
    return APath.substr(4);
}

bool LibDetail::IsAlteredName(const std::wstring& AName) {
    if (AName.empty() || AName == L"." || AName == L"..")
        return false;
    if (AName.back() == L'.' || AName.back() == L' ')
        return true;
    // A device name stays one with any extension and blanks before it.
    std::wstring stem = AName.substr(0, AName.find(L'.'));
    while (!stem.empty() && stem.back() == L' ')
        stem.pop_back();
    if (stem.size() != 3 && stem.size() != 4)
        return false;
    for (wchar_t& unit : stem)
        unit = static_cast<wchar_t>(unit >= L'a' && unit <= L'z' ? unit - 32 : unit);
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL"}) {
        if (stem == device)
            return true;
    }
    return stem.size() == 4 && (stem.compare(0, 3, L"COM") == 0 || stem.compare(0, 3, L"LPT") == 0) &&
           stem[3] >= L'1' && stem[3] <= L'9';
}

std::wstring LibDetail::LiteralPath(const std::wstring& APath) {
    if (IsLongForm(APath) || HasWildcards(APath) || !IsAlteredName(NamePartOf(APath)))
        return APath;
    return LongForm(APath);
}

std::wstring LibDetail::DestinationPath(const std::wstring& APath) {
    return IsLongForm(APath) ? APath : ExpandedPath(APath);
}

bool LibDetail::IsDevicePath(const std::wstring& APath) {
    return !IsLongForm(APath) && ExpandedPath(APath).rfind(L"\\\\.\\", 0) == 0;
}

bool LibDetail::ShellCanName(const std::wstring& APlainPath) {
    if (IsLongForm(APlainPath) || APlainPath.size() >= MAX_PATH)
        return false;
    // Every name below the drive or share: one altered on the way would lead elsewhere.
    size_t start = 0;
    if (APlainPath.rfind(L"\\\\", 0) == 0) {
        start = APlainPath.find(L'\\', 2);
        start = start == std::wstring::npos ? APlainPath.size() : APlainPath.find(L'\\', start + 1);
        if (start == std::wstring::npos)
            return true;
    }
    while (start < APlainPath.size()) {
        size_t end = APlainPath.find(L'\\', start);
        if (end == std::wstring::npos)
            end = APlainPath.size();
        const std::wstring name = APlainPath.substr(start, end - start);
        if (!(name.size() == 2 && name[1] == L':') && IsAlteredName(name))
            return false;
        start = end + 1;
    }
    return true;
}

bool LibDetail::IsDotOrDotDot(const wchar_t* AName) {
    return AName[0] == L'.' && (AName[1] == L'\0' || (AName[1] == L'.' && AName[2] == L'\0'));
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
    // "<", ">" and '"' are the directory search's wildcards too (its DOS_STAR, DOS_QM, DOS_DOT).
    return APath.find_first_of(L"*?<>\"", IsLongForm(APath) ? 4 : 0) != std::wstring::npos;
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
    // The missing folders, from the deepest up to the first that exists or the root (a drive, a
    // share, a long-form prefix), then made from the top down.
    std::vector<std::wstring> missing{folder};
    for (;;) {
        std::wstring parent = FolderPartOf(missing.back());
        while (parent.size() > 1 && parent.back() == L'\\')
            parent.pop_back();
        if (parent.empty() || parent.size() >= missing.back().size() || parent.back() == L':' ||
            parent == L"\\\\?" || parent == L"\\\\." || parent == L"\\\\?\\UNC" || parent == L"\\")
            break;
        const DWORD parentAttributes = GetFileAttributesW(parent.c_str());
        if (parentAttributes != INVALID_FILE_ATTRIBUTES) {
            if (!IsDirectory(parentAttributes))
                return false;
            break;
        }
        missing.push_back(std::move(parent));
    }
    for (auto each = missing.rbegin(); each != missing.rend(); ++each) {
        if (!CreateDirectoryW(each->c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    return true;
}

bool LibDetail::IsVolumeRoot(const std::wstring& APath) {
    std::wstring path = APath;
    while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    // Blank is the current drive's root; a bare drive is taken as the drive itself.
    if (TextRules::IsBlank(path) || (path.size() == 2 && path[1] == L':'))
        return true;
    // A long form is taken as the system's file calls take it and, should some system resolve
    // "." and ".." in it after all, as its plain form reads: either reading of a root refuses.
    if (IsLongForm(path) && IsVolumeRoot(PlainForm(path)))
        return true;
    std::wstring full = PlainForm(ExpandedPath(path));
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
    const std::wstring path = WithBackslash(PlainForm(ExpandedPath(APath)));
    const std::wstring folder = WithBackslash(PlainForm(ExpandedPath(AFolder)));
    const int length = static_cast<int>(folder.size());
    return path.size() >= folder.size() &&
           CompareStringOrdinal(path.c_str(), length, folder.c_str(), length, TRUE) == CSTR_EQUAL;
}

bool LibDetail::IdentityOf(const std::wstring& APath, BY_HANDLE_FILE_INFORMATION& AInformation) {
    const TUniqueHandle file(CreateFileW(APath.c_str(), 0,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file.get() != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file.get(), &AInformation);
}

bool LibDetail::SameIdentity(const BY_HANDLE_FILE_INFORMATION& A, const BY_HANDLE_FILE_INFORMATION& B) {
    return A.dwVolumeSerialNumber == B.dwVolumeSerialNumber && A.nFileIndexHigh == B.nFileIndexHigh &&
           A.nFileIndexLow == B.nFileIndexLow;
}

bool LibDetail::SameFile(const std::wstring& A, const std::wstring& B) {
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    if (IdentityOf(A, a) && IdentityOf(B, b))
        return SameIdentity(a, b);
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
