#include "lib/Lib.h"

#include "base/Exception.h"
#include "base/Handles.h"
#include "base/StringList.h"
#include "base/TextRules.h"
#include "lib/files/CommandInterpreter.h"
#include "lib/files/FileSystem.h"
#include "lib/files/OutsideCopier.h"
#include "lib/files/TreeWalk.h"

#include <cstring>
#include <memory>
#include <set>
#include <vector>

// The library's file functions carry these names; the system's are called by their W names.
#undef CopyFile
#undef MoveFile
#undef DeleteFile

using namespace LibDetail;

int32_t& LibDetail::OutsideCopierTimeOut() {
    static int32_t timeOut = 600000;
    return timeOut;
}

namespace {

bool Exists(const std::wstring& APath) {
    return GetFileAttributesW(APath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A short name beside APath that no one uses: the copy is made under it and renamed when
// complete. Short, so that a destination name near the system's 255-character limit still fits.
std::wstring PartialNameFor(const std::wstring& APath) {
    return FolderPartOf(APath) + L"~" + TLib::CreateGUIDAsString().substr(0, 13) + L".partial";
}

TUniqueHandle OpenSource(const std::wstring& ASource) {
    return TUniqueHandle(CreateFileW(ASource.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

// A new file that no one else may open meanwhile; with AMayRename it can be renamed or deleted
// through its handle.
TUniqueHandle CreateTarget(const std::wstring& ATarget, bool AMayRename = false) {
    return TUniqueHandle(CreateFileW(ATarget.c_str(), GENERIC_WRITE | (AMayRename ? DELETE : 0), 0, nullptr,
                                     CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

// True only when every byte up to the source's end arrived.
bool CopyContent(HANDLE ASource, HANDLE ATarget) {
    // Small enough to stay in the processor's cache between the read and the write; a small file
    // gets a buffer of its own size.
    constexpr DWORD KChunk = 256u << 10;
    LARGE_INTEGER size{};
    const DWORD chunk = GetFileSizeEx(ASource, &size) && size.QuadPart < KChunk
                            ? static_cast<DWORD>(size.QuadPart) + 1
                            : KChunk;
    const auto buffer = std::make_unique<char[]>(chunk);
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(ASource, buffer.get(), chunk, &read, nullptr))
            return false;
        if (read == 0)
            return true; // the end of the source
        DWORD written = 0;
        if (!WriteFile(ATarget, buffer.get(), read, &written, nullptr) || written != read)
            return false;
    }
}

// Copies the content to ATarget, a new file; true only when all of it arrived.
bool StreamContent(const std::wstring& ASource, const std::wstring& ATarget) {
    const TUniqueHandle source = OpenSource(ASource);
    if (source.get() == INVALID_HANDLE_VALUE)
        return false;
    const TUniqueHandle target = CreateTarget(ATarget);
    return target.get() != INVALID_HANDLE_VALUE && CopyContent(source.get(), target.get());
}

// Renames the open file to ALongName (a path in long form), never over another entry.
bool RenameOpenFile(HANDLE AFile, const std::wstring& ALongName) {
    // The system's own form of the name: "\\?\" becomes "\??\".
    const std::wstring name = L"\\??\\" + ALongName.substr(4);
    const size_t bytes = sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t);
    const auto buffer = std::make_unique<unsigned char[]>(bytes);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.get());
    *rename = {};
    rename->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::memcpy(rename->FileName, name.data(), rename->FileNameLength);
    return SetFileInformationByHandle(AFile, FileRenameInfo, rename, static_cast<DWORD>(bytes)) != FALSE;
}

// The copy of a file to a destination name that no entry has (AName in long form): the content
// goes to a partial name beside it, and the same handle is renamed into place once complete, so
// no other call looks the names up again. False, with nothing left behind, when any step fails.
bool StreamIntoPlace(const std::wstring& ASource, const std::wstring& ADestination) {
    const TUniqueHandle source = OpenSource(ASource);
    if (source.get() == INVALID_HANDLE_VALUE)
        return false;
    const TUniqueHandle target = CreateTarget(PartialNameFor(ADestination), true);
    if (target.get() == INVALID_HANDLE_VALUE)
        return false;
    if (CopyContent(source.get(), target.get()) && RenameOpenFile(target.get(), ADestination))
        return true;
    FILE_DISPOSITION_INFO gone{TRUE};
    SetFileInformationByHandle(target.get(), FileDispositionInfo, &gone, sizeof gone);
    return false;
}

// Moves the finished copy into place, replacing a plain file of that name through the Recycle
// Bin. Raises when the old file stays.
bool PutInPlace(const std::wstring& ACopy, const std::wstring& ADestination) {
    if (Exists(ADestination) && !TLib::DeleteFile(ADestination)) {
        DeleteFileW(ACopy.c_str());
        throw Exception(L"rCopyFile: Destination file exists: " + ADestination);
    }
    if (MoveFileExW(ACopy.c_str(), ADestination.c_str(), 0))
        return true;
    DeleteFileW(ACopy.c_str());
    return false;
}

// Removes the copier's own folder with whatever it left there.
void RemoveStaging(const std::wstring& AStaging) {
    ForEachEntry(AStaging + L"*", TEntryFilter::AllEntries, [&](const WIN32_FIND_DATAW& AEntry) {
        if (!IsDirectory(AEntry.dwFileAttributes)) {
            const std::wstring file = AStaging + AEntry.cFileName;
            SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(file.c_str());
        }
        return true;
    });
    RemoveDirectoryW(AStaging.c_str());
}

// The outside copier for a source that cannot be opened here. It copies into a fresh folder of
// its own inside the destination folder, so nothing else there is ever replaced or deleted (the
// source included, when it lives in the destination folder). The copy counts when the copier
// ended in time with exit code 0 and its file has the source's size: a copier that sets the size
// first and then fails must not pass, since a move deletes the source after a copy that counts.
bool CopyWithOutsideCopier(const std::wstring& ASource, const std::wstring& ADestination) {
    const std::wstring copier = TLib::FindFile(L"hobocopy.exe", L"");
    const std::wstring interpreter = SystemCommandInterpreter();
    if (copier.empty() || interpreter.empty())
        return false;
    const std::wstring sourceFolder = WithBackslash(FolderPartOf(ExpandedPath(ASource)));
    const std::wstring sourceName = NamePartOf(ASource);
    const std::wstring destinationFolder = WithBackslash(FolderPartOf(ExpandedPath(ADestination)));
    const std::wstring staging = destinationFolder + TLib::CreateGUIDAsString() + L".copying\\";
    if (!CreateDirectoryW(staging.c_str(), nullptr))
        return false;
    const std::wstring staged = staging + sourceName;

    const int32_t exitCode = RunThroughCommandInterpreter(
        interpreter, {copier, sourceFolder, staging, sourceName}, destinationFolder, OutsideCopierTimeOut());

    bool copied = false;
    const DWORD attributes = GetFileAttributesW(staged.c_str());
    if (exitCode == 0 && attributes != INVALID_FILE_ATTRIBUTES && !IsDirectory(attributes) &&
        TLib::FileSize(staged) == TLib::FileSize(ASource)) {
        SetFileAttributesW(staged.c_str(), FILE_ATTRIBUTE_NORMAL);
        try {
            if (Exists(ADestination) && !TLib::DeleteFile(ADestination))
                throw Exception(L"rCopyFile: Destination file exists: " + ADestination);
            if (!MoveFileExW(staged.c_str(), ADestination.c_str(), 0))
                throw Exception(L"Hobocopy: Failed to rename target file: " + staged);
        } catch (...) {
            RemoveStaging(staging);
            throw;
        }
        copied = true;
    }
    RemoveStaging(staging);
    return copied;
}

void ReportCopy(bool ACopied, const std::wstring& ASource, const std::wstring& ADestination) {
    const std::wstring line =
        (ACopied ? L"TLib.CopyFile: " : L"TLib.CopyFile: Failed! ") + ASource + L" -> " + ADestination;
    OutputDebugStringW(line.c_str());
}

bool CopyOneFile(const std::wstring& ASource, const std::wstring& ADestination) {
    const DWORD sourceAttributes = GetFileAttributesW(ASource.c_str());
    // A mask or a folder is no file to copy; and a copy onto the source itself would be no copy.
    if (HasWildcards(ASource) || sourceAttributes == INVALID_FILE_ATTRIBUTES ||
        IsDirectory(sourceAttributes) || (Exists(ADestination) && SameFile(ASource, ADestination)))
        return false;

    const std::wstring partial = PartialNameFor(ADestination);
    bool streamed = false;
    try {
        streamed = StreamContent(ASource, partial);
    } catch (...) {
        streamed = false;
    }
    if (streamed)
        return PutInPlace(partial, ADestination);
    DeleteFileW(partial.c_str());
    return CopyWithOutsideCopier(ASource, ADestination);
}

// A file the tree walk met, to a destination whose folder the walk knows (ANameFree: no entry
// there has the name): straight into place, or else by CopyFile's whole way (a name taken, a
// source that will not open, a link).
bool CopyWalkedFile(const std::wstring& ASource, const std::wstring& ADestination, bool ANameFree) {
    if (ANameFree && StreamIntoPlace(ASource, ADestination)) {
        ReportCopy(true, ASource, ADestination);
        return true;
    }
    return TLib::CopyFile(ASource, ADestination);
}

// The name as a folder that ignores case compares it.
std::wstring FoldedName(const std::wstring& AName) {
    std::wstring folded = AName;
    CharUpperBuffW(folded.data(), static_cast<DWORD>(folded.size()));
    return folded;
}

// CopyFolder's walk: every file and every subfolder (hidden, system and dot-named ones too) to
// the same name below the destination, each found and made through its long form, so that "x."
// stays "x." and "NUL" is a file. Links stay behind, which leaves the copy incomplete. Two names that the
// destination cannot tell apart ("A" and "a" in a folder that ignores case) fail the copy rather than keep
// one of them.
class TTreeCopy : public TTreeVisitor {
public:
    // ADestinationIsNew: the destination folder was made for this copy, and so holds nothing.
    TTreeCopy(std::wstring ASource, std::wstring ADestination, bool ASubFolders, bool ADestinationIsNew)
        : FSource(std::move(ASource)), FDestination(std::move(ADestination)), FSubFolders(ASubFolders) {
        EnterDestination(FDestination, ADestinationIsNew);
    }

    // Whether every entry of the source was copied.
    bool Complete() const noexcept { return FComplete; }

    TAnswer Folder(const std::wstring& APath, const TFound& AEntry) override {
        if (!FSubFolders || AEntry.IsLink()) {
            FComplete = false;
            return TAnswer::Pass;
        }
        const std::wstring destination = DestinationOf(APath);
        if (!Claim(destination, AEntry.Name))
            return TAnswer::Stop;
        const bool made = CreateDirectoryW(destination.c_str(), nullptr) != FALSE;
        if (!made) {
            const DWORD attributes = GetFileAttributesW(destination.c_str());
            if (attributes == INVALID_FILE_ATTRIBUTES || !IsDirectory(attributes))
                return TAnswer::Stop;
        }
        EnterDestination(destination, made);
        return TAnswer::Enter;
    }
    bool File(const std::wstring& APath, const TFound& AEntry) override {
        const std::wstring destination = DestinationOf(APath);
        if (!Claim(destination, AEntry.Name))
            return false;
        const std::wstring folded = FoldedName(AEntry.Name);
        const bool nameFree = !AEntry.IsLink() && !FFolders.back().Present.contains(folded);
        return CopyWalkedFile(APath, destination, nameFree);
    }
    bool Leave(const std::wstring&) override {
        FFolders.pop_back();
        return true;
    }

private:
    std::wstring DestinationOf(const std::wstring& APath) const {
        return FDestination + APath.substr(FSource.size());
    }
    // A destination folder entered: what it held before the copy came, read once (nothing when
    // the copy made it).
    void EnterDestination(const std::wstring& AFolder, bool AIsNew) {
        TDestinationFolder& folder = FFolders.emplace_back();
        if (AIsNew)
            return;
        std::vector<TFound> files, folders;
        ListFolder(AFolder, files, folders);
        for (const auto* list : {&files, &folders})
            for (const TFound& entry : *list)
                folder.Present.insert(FoldedName(entry.Name));
    }
    // Records the name in its destination folder; false when an earlier entry of this copy took
    // a name the folder does not tell apart from it (and so now answers for both).
    bool Claim(const std::wstring& ADestination, const std::wstring& AName) {
        const bool fresh = FFolders.back().Claimed.insert(FoldedName(AName)).second;
        return fresh || GetFileAttributesW(ADestination.c_str()) == INVALID_FILE_ATTRIBUTES;
    }

    // The names of a destination folder entered, folded as a folder that ignores case folds them.
    struct TDestinationFolder {
        std::set<std::wstring> Present; // there before the copy came
        std::set<std::wstring> Claimed; // taken by this copy
    };

    std::wstring FSource, FDestination;
    bool FSubFolders;
    bool FComplete = true;
    std::vector<TDestinationFolder> FFolders; // the destination folders entered, innermost last
};

// Copies the folder's tree; AComplete tells whether every entry of the source is in the copy.
bool CopyTree(const std::wstring& ASource, const std::wstring& ADestinationName, bool ASubFolders,
              bool& AComplete) {
    AComplete = false;
    if (IsDevicePath(ADestinationName))
        return false;
    const std::wstring destination = DestinationPath(ADestinationName);
    const DWORD source = GetFileAttributesW(WalkRoot(ASource).c_str());
    if (source == INVALID_FILE_ATTRIBUTES || !IsDirectory(source))
        return false;
    // A copy into the source's own tree would copy its own copy again, level after level.
    if (!TextRules::IsBlank(destination) && IsWithin(destination, ASource))
        return false;
    const bool destinationIsNew =
        GetFileAttributesW(WalkRoot(destination).c_str()) == INVALID_FILE_ATTRIBUTES;
    if (!ForceFolders(destination))
        return false;
    TTreeCopy copy(WalkRoot(ASource), WalkRoot(destination), ASubFolders, destinationIsNew);
    const bool copied = WalkTree(WalkRoot(ASource), TWalkOrder::FilesFirst, copy);
    AComplete = copied && copy.Complete();
    return copied;
}

} // namespace

bool TLib::CopyFile(const std::wstring& ASourceFileName, const std::wstring& ADestinationFileName) {
    // The entries named, never others that plain paths would reach ("x." is not "x").
    // The entry named as the source; the destination as the system's own calls take it, unless
    // given in long form.
    const std::wstring source = LiteralPath(ASourceFileName);
    const std::wstring destinationName = DestinationPath(ADestinationFileName);
    if (!FileExists(source, false) || IsDevicePath(ADestinationFileName))
        return false;
    const DWORD destination = GetFileAttributesW(destinationName.c_str());
    if (HasWildcards(destinationName) || (destination != INVALID_FILE_ATTRIBUTES && IsDirectory(destination)))
        throw Exception(L"rCopyFile: Destination is a folder or a mask: " + ADestinationFileName);
    const bool copied = CopyOneFile(source, destinationName);
    ReportCopy(copied, ASourceFileName, ADestinationFileName);
    return copied;
}

bool TLib::MoveFile(const std::wstring& ASourceFileName, const std::wstring& ADestinationFileName) {
    return CopyFile(ASourceFileName, ADestinationFileName) && DeleteFile(ASourceFileName);
}

bool TLib::CopyFolder(const std::wstring& ASourceFolder, const std::wstring& ADestinationFolder,
                      bool ASubFolders) {
    bool complete = false;
    return CopyTree(ASourceFolder, ADestinationFolder, ASubFolders, complete);
}

bool TLib::MoveFolder(const std::wstring& ASourceFolder, const std::wstring& ADestinationFolder) {
    // A volume's root is never deleted, so it is not copied either.
    if (IsVolumeRoot(ASourceFolder))
        return false;
    // The source goes only when its copy holds every entry: a link that stayed behind would
    // otherwise be lost with it.
    bool complete = false;
    return CopyTree(ASourceFolder, ADestinationFolder, true, complete) && complete &&
           DeleteFolder(ASourceFolder, true);
}

bool TLib::CopyFileList(const TStringList& ASourceFiles, const std::wstring& ADestinationFolder) {
    if (ASourceFiles.IsEmpty())
        return true;
    // Compared as full paths: "..", "." and relative names cannot lead out of the first entry's
    // folder unseen.
    const std::wstring base = FolderPartOf(ExpandedPath(ASourceFiles.Strings(0)));
    const std::wstring destination = WithBackslash(DestinationPath(ADestinationFolder));
    for (int i = 0; i < ASourceFiles.Count(); ++i) {
        const std::wstring& source = ASourceFiles.Strings(i);
        const std::wstring full = ExpandedPath(source);
        // Every entry keeps its place relative to the first one's folder; one outside it has no
        // place under the destination.
        if (!IsWithin(full, base))
            return false;
        // Below the destination each file keeps its own name, odd ones too.
        const std::wstring target = LiteralPath(destination + full.substr(WithBackslash(base).size()));
        if (!ForceFolders(FolderPartOf(target)) || !CopyFile(source, target))
            return false;
    }
    return true;
}

bool TLib::MoveFileList(const TStringList& ASourceFiles, const std::wstring& ADestinationFolder) {
    return CopyFileList(ASourceFiles, ADestinationFolder) && DeleteFileList(ASourceFiles);
}
