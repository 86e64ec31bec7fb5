#include "lib/Lib.h"

#include "base/StringList.h"
#include "lib/files/FileSystem.h"
#include "lib/files/TreeWalk.h"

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

// The shell's delete of one plain name (a folder with its content, every match of a mask) to the
// Recycle Bin, silently. The request holds the whole expanded name.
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

void ClearReadOnly(const std::wstring& APath) {
    const DWORD attributes = GetFileAttributesW(APath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(APath.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
}

// Whether the shell can take a whole folder: no link in it, and every name in it one the shell
// can name.
class TShellNameableTree : public TTreeVisitor {
public:
    TAnswer Folder(const std::wstring& APath, const TFound& AEntry) override {
        return AEntry.IsLink() || !ShellCanName(PlainForm(APath)) ? TAnswer::Stop : TAnswer::Enter;
    }
    bool File(const std::wstring& APath, const TFound& AEntry) override {
        return !AEntry.IsLink() && ShellCanName(PlainForm(APath));
    }
    bool Leave(const std::wstring&) override { return true; }
};

bool RecycleEntry(const std::wstring& APath);

// A folder the shell cannot take whole, entry by entry: each file by itself, each folder once it
// is empty. A link met here (one made meanwhile) stops it, and so keeps everything above it.
class TEntryByEntry : public TTreeVisitor {
public:
    TAnswer Folder(const std::wstring&, const TFound& AEntry) override {
        return AEntry.IsLink() ? TAnswer::Stop : TAnswer::Enter;
    }
    bool File(const std::wstring& APath, const TFound& AEntry) override {
        return !AEntry.IsLink() && RecycleEntry(APath);
    }
    bool Leave(const std::wstring& APath) override { return RemoveDirectoryW(APath.c_str()) != FALSE; }
};

// One file, or a folder with no link in it, to the Recycle Bin where the shell can name it; an
// entry that only its long form reaches (a name ending in a dot or a blank, a device name, a path
// of MAX_PATH or more) cannot go there and is deleted for good.
bool RecycleEntry(const std::wstring& APath) {
    const std::wstring path = LongForm(APath);
    const std::wstring plain = PlainForm(path);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    if (!IsDirectory(attributes)) {
        if (ShellCanName(plain))
            return ShellRecycle(plain);
        ClearReadOnly(path);
        return DeleteFileW(path.c_str()) != FALSE;
    }
    const std::wstring root = WalkRoot(path);
    TShellNameableTree nameable;
    if (ShellCanName(plain) && WalkTree(root, TWalkOrder::FoldersFirst, nameable))
        return ShellRecycle(plain);
    TEntryByEntry byEntry;
    return WalkTree(root, TWalkOrder::FoldersFirst, byEntry);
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
        const std::wstring root = WalkRoot(AFolder);
        TLinkFinder finder(*this, root + L"\\");
        WalkTree(root, TWalkOrder::FoldersFirst, finder);
        if (FFoldersAboveLinks.size() == firstFolder) {
            // No link anywhere below: the shell takes it whole where it can name all of it.
            if (finder.ShellCanNameAll() && ShellCanName(PlainForm(root)))
                return ShellRecycle(PlainForm(root));
            TEntryByEntry byEntry;
            return WalkTree(root, TWalkOrder::FoldersFirst, byEntry);
        }
        FTopFolders.push_back(root);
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
            if (!RecycleEntry(folder))
                return false;
        }
        return true;
    }

private:
    // Notes every link below the named folder, with the folders above it, and whether the shell
    // can name every entry (so that one walk tells how the folder may go).
    class TLinkFinder : public TTreeVisitor {
    public:
        TLinkFinder(TLinkSafeDeletion& ADeletion, std::wstring ATop)
            : FDeletion(ADeletion), FTop(std::move(ATop)) {}
        bool ShellCanNameAll() const noexcept { return FNameable; }
        TAnswer Folder(const std::wstring& APath, const TFound& AEntry) override {
            Meet(APath, AEntry);
            return TAnswer::Enter;
        }
        bool File(const std::wstring& APath, const TFound& AEntry) override {
            Meet(APath, AEntry);
            return true;
        }
        bool Leave(const std::wstring&) override { return true; }

    private:
        void Meet(const std::wstring& APath, const TFound& AEntry) {
            if (AEntry.IsLink())
                FDeletion.NoteLink(FTop, APath);
            FNameable = FNameable && ShellCanName(PlainForm(APath));
        }

        TLinkSafeDeletion& FDeletion;
        std::wstring FTop;
        bool FNameable = true;
    };

    // Marks the link's folder and every folder above it up to the named one.
    void NoteLink(const std::wstring& ATop, const std::wstring& ALink) {
        FLinks.push_back(ALink);
        std::wstring folder = FolderPartOf(ALink);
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
            std::vector<TFound> files, folders;
            ListFolder(folder.substr(0, folder.size() - 1), files, folders);
            std::vector<std::wstring> plain;
            for (const TFound& file : files) {
                if (!file.IsLink())
                    plain.push_back(folder + file.Name);
            }
            for (const TFound& subfolder : folders) {
                if (!subfolder.IsLink() && !IsAboveLinks(folder + subfolder.Name + L"\\"))
                    plain.push_back(folder + subfolder.Name);
            }
            for (const std::wstring& entry : plain) {
                if (!RecycleEntry(entry))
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
        // The shell takes the mask itself only when every match is a plain file it can name.
        const bool plain = std::none_of(matches.begin(), matches.end(), [&](const WIN32_FIND_DATAW& AEntry) {
            return IsLink(AEntry) || IsDirectory(AEntry.dwFileAttributes) ||
                   !ShellCanName(PlainForm(ExpandedPath(folder + AEntry.cFileName)));
        });
        if (plain)
            return ShellRecycle(AName);
        for (const WIN32_FIND_DATAW& match : matches) {
            const std::wstring path = LongForm(folder + match.cFileName);
            if (IsLink(match))
                deletion.AddLink(path);
            else if (!(IsDirectory(match.dwFileAttributes) ? deletion.AddFolder(path) : RecycleEntry(path)))
                return false;
        }
        return deletion.Finish();
    }
    if (IsLinkPath(AName))
        return RemoveLink(AName);
    const DWORD attributes = GetFileAttributesW(AName.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && IsDirectory(attributes))
        return deletion.AddFolder(AName) && deletion.Finish();
    return RecycleEntry(AName);
}

// One file a walk met: a link as a link, anything else to the Recycle Bin where it can go.
bool DeleteWalkedFile(const std::wstring& APath, const TFound& AEntry) {
    if (AEntry.IsLink())
        return RemoveLink(APath);
    return RecycleEntry(APath) && GetFileAttributesW(APath.c_str()) == INVALID_FILE_ATTRIBUTES;
}

// DeleteFolder's walk: the callback is asked about every entry at every depth before it goes; a
// refusal ends the deletion there, keeping the entry, everything not yet deleted and the folders
// above it. Links go as links, files one by one, and each folder once its content went.
class TAskingDeletion : public TTreeVisitor {
public:
    TAskingDeletion(const TDeleteVerificationFunction& ACallBack, bool ALongFormNames)
        : FCallBack(ACallBack), FLongFormNames(ALongFormNames) {}

    TAnswer Folder(const std::wstring& APath, const TFound& AEntry) override {
        if (!FCallBack(Shown(APath), true))
            return TAnswer::Stop;
        if (AEntry.IsLink())
            return RemoveLink(APath) ? TAnswer::Pass : TAnswer::Stop;
        return TAnswer::Enter;
    }
    bool File(const std::wstring& APath, const TFound& AEntry) override {
        return FCallBack(Shown(APath), false) && DeleteWalkedFile(APath, AEntry);
    }
    bool Leave(const std::wstring& APath) override { return RemoveDirectoryW(APath.c_str()) != FALSE; }

    // The name the caller would use: in long form when the caller's was, else plain.
    std::wstring Shown(const std::wstring& APath) const { return FLongFormNames ? APath : PlainForm(APath); }

private:
    const TDeleteVerificationFunction& FCallBack;
    bool FLongFormNames;
};

} // namespace

bool TLib::DummyDeleteCallback(const std::wstring&, bool) {
    return true;
}

bool TLib::DeleteFile(const std::wstring& ASourceFileName) {
    try {
        // The entry named, never another that a plain path would reach ("x." is not "x").
        const std::wstring name = LiteralPath(ASourceFileName);
        if (!FileExists(name, false))
            return false;
        ClearReadOnly(name);
        BY_HANDLE_FILE_INFORMATION before{}, after{};
        const bool known = IdentityOf(name, before);
        if (!ShellDelete(name))
            return false;
        // The name may now lead to another file ("Case.txt" beside "case.txt" in a folder that
        // tells case apart): the file named went when the name no longer leads to it.
        if (known)
            return !IdentityOf(name, after) || !SameIdentity(before, after);
        return !FileExists(name, false);
    } catch (...) {
        return false;
    }
}

bool TLib::DeleteFileRB(const std::wstring& AFileName) {
    const std::wstring name = LiteralPath(AFileName);
    return FileExists(name, false) && ShellDelete(name);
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
    const std::wstring root = WalkRoot(ASourceFolder);
    // A linked folder goes as a link: what it leads to is not part of this tree.
    if (IsLinkPath(root))
        return RemoveLink(root);
    TAskingDeletion deletion(ACallBack, IsLongForm(ASourceFolder));
    return WalkTree(root, TWalkOrder::FoldersFirst, deletion);
}

bool TLib::DeleteFolderContent(const std::wstring& ASourceFolder, bool,
                               const TDeleteVerificationFunction& ACallBack) {
    if (RefusedForDeletion(ASourceFolder))
        return false;
    const std::wstring root = WalkRoot(ASourceFolder);
    std::vector<TFound> files, folders;
    if (!ListFolder(root, files, folders))
        return false;
    TAskingDeletion deletion(ACallBack, IsLongForm(ASourceFolder));
    // The folder's own files, each asked about (a refused one is kept, and no failure), up to the
    // first that will not go; then every subfolder, also after a failure.
    bool deleted = true;
    for (const TFound& file : files) {
        const std::wstring path = root + L"\\" + file.Name;
        if (ACallBack(deletion.Shown(path), false) && !DeleteWalkedFile(path, file)) {
            deleted = false;
            break;
        }
    }
    for (const TFound& folder : folders)
        deleted = DeleteFolder(deletion.Shown(root + L"\\" + folder.Name), true, ACallBack) && deleted;
    return deleted;
}

bool TLib::DeleteFolderContent(const std::wstring& ASourceFolder, bool ASubFolders) {
    return DeleteFolderContent(ASourceFolder, ASubFolders, DummyDeleteCallback);
}
