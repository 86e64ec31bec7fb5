#include "lib/Lib.h"

#include "base/StringList.h"
#include "lib/files/FileSystem.h"

#include <shellapi.h>

#include <algorithm>
#include <set>
#include <vector>

// The library's file functions carry these names; the system's are called by their W names.
#undef DeleteFile
#undef SetFileAttributes

using namespace LibDetail;

namespace {

constexpr FILEOP_FLAGS KRecycleSilently = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT; // 0x0054

bool IsDotOrDotDot(const wchar_t* AName) {
    return AName[0] == L'.' && (AName[1] == L'\0' || (AName[1] == L'.' && AName[2] == L'\0'));
}

// The shell's delete of one name (a folder with its content, every match of a mask) to the
// Recycle Bin, silently. The request holds the whole expanded name, however long.
bool ShellRecycle(const std::wstring& AName) {
    const std::wstring expanded = ExpandedPath(AName);
    std::vector<wchar_t> from(expanded.begin(), expanded.end());
    from.resize(from.size() + 2, L'\0');
    SHFILEOPSTRUCTW request{};
    request.wFunc = FO_DELETE;
    request.pFrom = from.data();
    request.fFlags = KRecycleSilently;
    return SHFileOperationW(&request) == 0 && !request.fAnyOperationsAborted;
}

// Deletes folders that may hold links without the shell ever walking through one. Links can only
// be removed for good, everything else goes to the Recycle Bin: so every plain entry goes first,
// and the links only once all of those went. A deletion that fails half way (a file in use)
// leaves every link in place, and what went can be had back from the Recycle Bin.
class TLinkSafeDeletion {
public:
    // A folder named for deletion (not a link itself).
    bool AddFolder(const std::wstring& AFolder) {
        const size_t firstFolder = FFoldersAboveLinks.size();
        const std::wstring top = WithBackslash(AFolder);
        std::vector<std::wstring> pending{top};
        while (!pending.empty()) {
            const std::wstring folder = std::move(pending.back());
            pending.pop_back();
            ForEachEntry(folder + L"*", TEntryFilter::AllEntries, [&](const WIN32_FIND_DATAW& AEntry) {
                if (IsDotOrDotDot(AEntry.cFileName))
                    return true;
                if (IsLink(AEntry))
                    NoteLink(top, folder, folder + AEntry.cFileName);
                else if (IsDirectory(AEntry.dwFileAttributes))
                    pending.push_back(folder + AEntry.cFileName + L"\\");
                return true;
            });
        }
        if (FFoldersAboveLinks.size() == firstFolder)
            return ShellRecycle(AFolder); // no link anywhere below: the shell takes it whole
        FTopFolders.push_back(top);
        return RecyclePlainEntries(firstFolder);
    }

    // A name that is a link itself, named for deletion: it goes with the other links.
    void AddLink(const std::wstring& ALink) { FLinks.push_back(ALink); }

    // Removes the links, then the folders they were in (empty of anything else by now).
    bool Finish() {
        for (const std::wstring& link : FLinks) {
            if (!RemoveLink(link))
                return false;
        }
        for (const std::wstring& folder : FTopFolders) {
            if (!ShellRecycle(folder))
                return false;
        }
        return true;
    }

private:
    // Marks the link's folder and every folder above it up to the named one.
    void NoteLink(const std::wstring& ATop, const std::wstring& AFolder, const std::wstring& ALink) {
        FLinks.push_back(ALink);
        std::wstring folder = AFolder;
        while (FMarked.insert(folder).second) {
            FFoldersAboveLinks.push_back(folder);
            if (folder.size() <= ATop.size())
                break;
            folder.resize(folder.find_last_of(L'\\', folder.size() - 2) + 1);
        }
    }

    bool IsAboveLinks(const std::wstring& AFolder) const { return FMarked.count(AFolder) > 0; }

    // Sends every entry of the marked folders that is neither a link nor itself marked to the
    // Recycle Bin, stopping at the first that will not go.
    bool RecyclePlainEntries(size_t AFirstFolder) {
        for (size_t i = AFirstFolder; i < FFoldersAboveLinks.size(); ++i) {
            const std::wstring folder = FFoldersAboveLinks[i];
            std::vector<std::wstring> plain;
            ForEachEntry(folder + L"*", TEntryFilter::AllEntries, [&](const WIN32_FIND_DATAW& AEntry) {
                if (IsDotOrDotDot(AEntry.cFileName) || IsLink(AEntry))
                    return true;
                const std::wstring path = folder + AEntry.cFileName;
                if (!IsDirectory(AEntry.dwFileAttributes) || !IsAboveLinks(path + L"\\"))
                    plain.push_back(path);
                return true;
            });
            for (const std::wstring& entry : plain) {
                if (!ShellRecycle(entry))
                    return false;
            }
        }
        return true;
    }

    std::vector<std::wstring> FLinks;
    std::vector<std::wstring> FFoldersAboveLinks; // with a trailing backslash, as met
    std::set<std::wstring> FMarked;               // the same, to look up
    std::vector<std::wstring> FTopFolders;
};

// A volume's root is never emptied: a blank folder, "\\" or a bare drive would otherwise take
// the current drive's every file.
bool RefusedForDeletion(const std::wstring& AFolder) {
    return IsVolumeRoot(AFolder);
}

// Deletes one name as the shell would (a folder with its content, every match of a mask), but
// never through a link: a name that is a link goes as a link.
bool ShellDelete(const std::wstring& AName) {
    TLinkSafeDeletion deletion;
    if (HasWildcards(AName)) {
        const std::wstring folder = FolderPartOf(AName);
        if (RefusedForDeletion(FolderPartOf(ExpandedPath(AName))))
            return false;
        std::vector<WIN32_FIND_DATAW> matches;
        ForEachEntry(AName, TEntryFilter::AllEntries, [&](const WIN32_FIND_DATAW& AEntry) {
            if (!IsDotOrDotDot(AEntry.cFileName))
                matches.push_back(AEntry);
            return true;
        });
        const bool plain = std::none_of(matches.begin(), matches.end(), [](const WIN32_FIND_DATAW& AEntry) {
            return IsLink(AEntry) || IsDirectory(AEntry.dwFileAttributes);
        });
        if (plain)
            return ShellRecycle(AName);
        for (const WIN32_FIND_DATAW& match : matches) {
            const std::wstring path = folder + match.cFileName;
            if (IsLink(match))
                deletion.AddLink(path);
            else if (!(IsDirectory(match.dwFileAttributes) ? deletion.AddFolder(path) : ShellRecycle(path)))
                return false;
        }
        return deletion.Finish();
    }
    if (IsLinkPath(AName))
        return RemoveLink(AName);
    const DWORD attributes = GetFileAttributesW(AName.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && IsDirectory(attributes))
        return deletion.AddFolder(AName) && deletion.Finish();
    return ShellRecycle(AName);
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
    if (RefusedForDeletion(AFolder))
        return false;
    TStringList files;
    Files(AFolder, AFileMask, files, true, ASubFolders);
    return DeleteFileList(files);
}

bool TLib::DeleteFolder(const std::wstring& ASourceFolder, bool ASubFolders) {
    return DeleteFolder(ASourceFolder, ASubFolders, DummyDeleteCallback);
}

bool TLib::DeleteFolder(const std::wstring& ASourceFolder, bool,
                        const TDeleteVerificationFunction& ACallBack) {
    if (RefusedForDeletion(ASourceFolder))
        return false;
    if (!ACallBack(ASourceFolder, true))
        return true;
    // A linked folder goes as a link: what it leads to is not part of this tree.
    if (IsLinkPath(ASourceFolder))
        return RemoveLink(ASourceFolder);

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
    if (RefusedForDeletion(ASourceFolder))
        return false;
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
