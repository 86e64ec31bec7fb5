#include "lib/Lib.h"

#include "lib/FileSystem.h"

#include <shellapi.h>

#include <vector>

namespace {

constexpr FILEOP_FLAGS KRecycleSilently = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT; // 0x0054

// Links in the way of a shell deletion are removed first, themselves only: the shell's own walk
// might otherwise follow one out of the tree. A name that is a link goes the same way.
enum class TLinks { None, NameWasLink, Blocked };

TLinks ClearLinks(const std::wstring& APath) {
    if (HasWildcards(APath)) {
        const std::wstring folder = FolderPartOf(APath);
        bool cleared = true;
        ForEachEntry(APath, TEntryFilter::AllEntries, [&](const WIN32_FIND_DATAW& AEntry) {
            if (AEntry.cFileName[0] == L'.')
                return true;
            if (IsLink(AEntry.dwFileAttributes))
                cleared = RemoveLink(folder + AEntry.cFileName, AEntry.dwFileAttributes) && cleared;
            else if (IsDirectory(AEntry.dwFileAttributes))
                cleared = RemoveLinksWithin(folder + AEntry.cFileName) && cleared;
            return true;
        });
        return cleared ? TLinks::None : TLinks::Blocked;
    }
    const DWORD attributes = GetFileAttributesW(APath.c_str());
    if (IsLink(attributes))
        return RemoveLink(APath, attributes) ? TLinks::NameWasLink : TLinks::Blocked;
    if (attributes != INVALID_FILE_ATTRIBUTES && IsDirectory(attributes) && !RemoveLinksWithin(APath))
        return TLinks::Blocked;
    return TLinks::None;
}

// The shell's delete of one name (a folder with its content, every match of a mask) to the
// Recycle Bin, silently. The request holds the whole expanded name, however long. A link that
// cannot be taken out of the way stops it: the shell is not given a tree it could leave by it.
bool ShellDelete(const std::wstring& AName) {
    switch (ClearLinks(AName)) {
    case TLinks::NameWasLink: return true;
    case TLinks::Blocked: return false;
    case TLinks::None: break;
    }
    const std::wstring expanded = ExpandedPath(AName);
    std::vector<wchar_t> from(expanded.begin(), expanded.end());
    from.resize(from.size() + 2, L'\0');
    SHFILEOPSTRUCTW request{};
    request.wFunc = FO_DELETE;
    request.pFrom = from.data();
    request.fFlags = KRecycleSilently;
    return SHFileOperationW(&request) == 0 && !request.fAnyOperationsAborted;
}

} // namespace

bool TLib::DummyDeleteCallback(const std::wstring&, bool) {
    return true;
}

bool TLib::DeleteFile(const std::wstring& ASourceFileName) {
    try {
        if (!FileExists(ASourceFileName, false))
            return false;
        const uint16_t attributes = FileAttr(ASourceFileName);
        if (attributes != 0xFFFF && (attributes & FILE_ATTRIBUTE_READONLY))
            SetFileAttributes(ASourceFileName, static_cast<uint16_t>(attributes & ~FILE_ATTRIBUTE_READONLY));
        return ShellDelete(ASourceFileName) && !FileExists(ASourceFileName, false);
    } catch (...) {
        return false;
    }
}

bool TLib::DeleteFileRB(const std::wstring& AFileName) {
    return FileExists(AFileName, false) && ShellDelete(AFileName);
}

bool TLib::DeleteFileRB(const std::wstring& AFileName, std::wstring&) {
    return DeleteFileRB(AFileName);
}

bool TLib::DeleteFileList(const TStringList& ASourceFiles) {
    for (int i = 0; i < ASourceFiles.Count(); ++i) {
        if (!DeleteFile(ASourceFiles.Strings(i)))
            return false;
    }
    return true;
}

bool TLib::DeleteFiles(const std::wstring& AFolder, const std::wstring& AFileMask, bool ASubFolders) {
    TStringList files;
    Files(AFolder, AFileMask, files, true, ASubFolders);
    return DeleteFileList(files);
}

bool TLib::DeleteFolder(const std::wstring& ASourceFolder, bool ASubFolders) {
    return DeleteFolder(ASourceFolder, ASubFolders, DummyDeleteCallback);
}

bool TLib::DeleteFolder(const std::wstring& ASourceFolder, bool,
                        const TDeleteVerificationFunction& ACallBack) {
    if (!ACallBack(ASourceFolder, true))
        return true;
    // A linked folder goes as a link: what it leads to is not part of this tree.
    const DWORD attributes = GetFileAttributesW(ASourceFolder.c_str());
    if (IsLink(attributes))
        return RemoveLink(ASourceFolder, attributes);

    TStringList folders;
    Folders(ASourceFolder, folders);
    for (int i = 0; i < folders.Count(); ++i) {
        const std::wstring& folder = folders.Strings(i);
        if (!ACallBack(folder, true) || !DeleteFolder(folder, true))
            return false;
    }
    TStringList files;
    Files(ASourceFolder, L"*.*", files, true, false);
    return DeleteFileList(files) && RemoveDirectoryW(ASourceFolder.c_str());
}

bool TLib::DeleteFolderContent(const std::wstring& ASourceFolder, bool,
                               const TDeleteVerificationFunction& ACallBack) {
    bool deleted = DeleteFiles(ASourceFolder, L"*", false);
    TStringList folders;
    Folders(ASourceFolder, folders);
    for (int i = 0; i < folders.Count(); ++i)
        deleted = DeleteFolder(folders.Strings(i), true, ACallBack) && deleted;
    return deleted;
}

bool TLib::DeleteFolderContent(const std::wstring& ASourceFolder, bool ASubFolders) {
    return DeleteFolderContent(ASourceFolder, ASubFolders, DummyDeleteCallback);
}
