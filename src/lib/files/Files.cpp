#include "lib/Lib.h"

#include "base/StringList.h"
#include "base/TextRules.h"
#include "base/Variant.h"
#include "lib/files/FileSystem.h"

#include <vector>

// The library's file functions carry these names; the system's are called by their W names.
#undef SetFileAttributes

using namespace LibDetail;

namespace {

bool IsDotName(const WIN32_FIND_DATAW& AEntry) {
    return AEntry.cFileName[0] == L'.';
}

struct TSubfolder {
    std::wstring Path;
    bool Link;
};

// The subfolders that Folders lists, each marked when it is a link, so that walks can pass it by.
bool SubfoldersOf(const std::wstring& AFolder, std::vector<TSubfolder>& ASubfolders) {
    const std::wstring folder = WithBackslash(AFolder);
    bool any = false;
    const bool searched = ForEachEntry(
        folder + L"*.*", TEntryFilter::FoldersAndPlainFiles, [&](const WIN32_FIND_DATAW& AEntry) {
            any = true;
            if (IsDirectory(AEntry.dwFileAttributes) && !IsDotName(AEntry))
                ASubfolders.push_back({ExpandedPath(folder + AEntry.cFileName), IsLink(AEntry)});
            return true;
        });
    return searched && any;
}

// The folders a walk enters below AFolder: its subfolders but links, in order.
std::vector<std::wstring> WalkableSubfolders(const std::wstring& AFolder) {
    std::vector<TSubfolder> subfolders;
    SubfoldersOf(AFolder, subfolders);
    std::vector<std::wstring> paths;
    for (TSubfolder& subfolder : subfolders) {
        if (!subfolder.Link)
            paths.push_back(std::move(subfolder.Path));
    }
    return paths;
}

// Visits AFolder and then, depth first, every folder below it that a walk enters. AVisit lists
// one folder's entries and returns the subfolders to enter (only asked for when ASubFolders).
// The pending folders are kept on a list of our own, so a deep tree costs no stack.
template <typename TVisit> void WalkFolders(const std::wstring& AFolder, bool ASubFolders, TVisit AVisit) {
    struct TLevel {
        std::vector<std::wstring> Folders;
        size_t Next = 0;
    };
    std::vector<TLevel> levels;
    levels.push_back({AVisit(AFolder, ASubFolders)});
    while (ASubFolders && !levels.empty()) {
        TLevel& level = levels.back();
        if (level.Next == level.Folders.size()) {
            levels.pop_back();
            continue;
        }
        const std::wstring folder = std::move(level.Folders[level.Next++]);
        levels.push_back({AVisit(folder, true)});
    }
}

// A mask names entries of the folder it is used in; one with a folder part of its own ("..\\*",
// "sub\\*.txt") would find names in another folder, so it selects nothing.
bool IsPlainMask(const std::wstring& AMask) {
    return AMask.find_first_of(L"\\/") == std::wstring::npos;
}

// The files of one folder for the masks of the list, in mask order.
void AddFilesOf(const std::wstring& AFolder, const std::wstring& AFileMask, TStringList& AFiles,
                bool AIncludePaths) {
    const std::wstring folder = WithBackslash(AFolder);
    std::wstring masks = AFileMask;
    while (TLib::NotEmpty(Variant(masks))) {
        const std::wstring mask = TLib::CutTo(masks, L";");
        if (!IsPlainMask(mask))
            continue;
        ForEachEntry(folder + mask, TEntryFilter::AllEntries, [&](const WIN32_FIND_DATAW& AEntry) {
            if (!IsDirectory(AEntry.dwFileAttributes) && !IsDotName(AEntry))
                AFiles.Add(AIncludePaths ? folder + AEntry.cFileName : std::wstring(AEntry.cFileName));
            return true;
        });
    }
}

// A list of the one mask that matches every name: then a folder's files and its subfolders come
// from one search instead of two. A blank is part of a mask (" *.*" takes names that begin with
// one), so nothing is trimmed.
bool MatchesEverything(const std::wstring& AFileMask) {
    return AFileMask == L"*" || AFileMask == L"*.*";
}

// Files and subfolders of one folder from a single search, with the rules of the two searches.
std::vector<std::wstring> AddAllFilesOf(const std::wstring& AFolder, TStringList& AFiles,
                                        bool AIncludePaths) {
    const std::wstring folder = WithBackslash(AFolder);
    std::vector<std::wstring> subfolders;
    ForEachEntry(folder + L"*.*", TEntryFilter::AllEntries, [&](const WIN32_FIND_DATAW& AEntry) {
        const DWORD attributes = AEntry.dwFileAttributes;
        if (IsDotName(AEntry))
            return true;
        if (!IsDirectory(attributes))
            AFiles.Add(AIncludePaths ? folder + AEntry.cFileName : std::wstring(AEntry.cFileName));
        else if (!(attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) && !IsLink(AEntry))
            subfolders.push_back(ExpandedPath(folder + AEntry.cFileName));
        return true;
    });
    return subfolders;
}

std::wstring ExtensionOf(const std::wstring& AFileName) {
    const std::wstring name = NamePartOf(AFileName);
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? L"" : name.substr(dot);
}

} // namespace

TFileType TLib::FileType(const std::wstring& AFileName) {
    static const struct {
        TFileType Type;
        const wchar_t* Extension;
    } KExtensions[] = {{TFileType::ftUnknown, L""},
                       {TFileType::ftZip, L".zip"},
                       {TFileType::ftCAB, L".cab"},
                       {TFileType::ftEXE, L".exe"},
                       {TFileType::ftJpeg, L".jpg"}};
    const std::wstring extension = ExtensionOf(AFileName);
    for (const auto& known : KExtensions) {
        if (TextRules::SameTextAscii(extension, known.Extension))
            return known.Type;
    }
    return TFileType::ftUnknown;
}

bool TLib::FileExists(const std::wstring& AFileName, bool AIncludeSubFolders) {
    if (!AIncludeSubFolders) {
        bool found = false;
        ForEachEntry(AFileName, TEntryFilter::AllEntries, [&](const WIN32_FIND_DATAW&) {
            found = true;
            return false;
        });
        return found;
    }
    TStringList files;
    return Files(FolderPartOf(AFileName), NamePartOf(AFileName), files, true, true);
}

bool TLib::FileMaskExists(const std::wstring& AFolder, const std::wstring& AFileMasks,
                          TFindOptions AFindOptions) {
    const std::wstring folder = WithBackslash(AFolder);
    const bool namesAFolder = !HasWildcards(AFolder);
    std::wstring masks = AFileMasks;
    do {
        const std::wstring mask = CutTo(masks, L";");
        bool found = false;
        if (namesAFolder && IsPlainMask(mask)) {
            ForEachEntry(folder + mask, TEntryFilter::AllButHidden, [&](const WIN32_FIND_DATAW& AEntry) {
                found = !IsDotName(AEntry);
                return !found;
            });
        }
        if (AFindOptions == foAny && found)
            return true;
        if (AFindOptions == foAll && !found)
            return false;
        if (AFindOptions == foNone && found)
            return false;
    } while (NotEmpty(Variant(masks)));
    return AFindOptions != foAny;
}

bool TLib::Folders(const std::wstring& AFolder, TStringList& AFolders) {
    // A folder is named, not matched: "S:\\*" names no folder.
    if (HasWildcards(AFolder))
        return false;
    std::vector<TSubfolder> subfolders;
    const bool found = SubfoldersOf(AFolder, subfolders);
    for (TSubfolder& subfolder : subfolders)
        AFolders.Add(std::move(subfolder.Path));
    return found;
}

bool TLib::Files(const std::wstring& AFolder, const std::wstring& AFileMask, TStringList& AFiles,
                 bool AIncludePaths, bool ASubFolders) {
    if (HasWildcards(AFolder))
        return AFiles.Count() > 0;
    const bool everything = MatchesEverything(AFileMask);
    WalkFolders(AFolder, ASubFolders, [&](const std::wstring& AEach, bool AWantSubfolders) {
        if (everything)
            return AddAllFilesOf(AEach, AFiles, AIncludePaths);
        AddFilesOf(AEach, AFileMask, AFiles, AIncludePaths);
        return AWantSubfolders ? WalkableSubfolders(AEach) : std::vector<std::wstring>{};
    });
    return AFiles.Count() > 0;
}

uint32_t TLib::FileCount(const std::wstring& AFolder, const std::wstring& AFileMask, bool ASubFolders) {
    TStringList files;
    return Files(AFolder, AFileMask, files, false, ASubFolders) ? static_cast<uint32_t>(files.Count()) : 0;
}

uint64_t TLib::FileSize(const std::wstring& AFileName) {
    uint64_t size = 0;
    ForEachEntry(AFileName, TEntryFilter::AllEntries, [&](const WIN32_FIND_DATAW& AEntry) {
        size = EntrySize(AEntry);
        return false;
    });
    return size;
}

uint32_t TLib::FolderSize(const std::wstring& AFolder) {
    uint32_t size = 0;
    ForEachEntry(WithBackslash(AFolder) + L"*.*", TEntryFilter::AllEntries,
                 [&](const WIN32_FIND_DATAW& AEntry) {
                     size += AEntry.nFileSizeLow; // wraps at 2^32 by design
                     return true;
                 });
    return size;
}

void TLib::FolderSize(const std::wstring& AFolder, int32_t& AFiles, int64_t& ASize, bool ASubFolders) {
    AFiles = 0;
    ASize = 0;
    std::vector<std::wstring> pending{AFolder};
    while (!pending.empty()) {
        const std::wstring folder = WithBackslash(pending.back());
        pending.pop_back();
        ForEachEntry(folder + L"*.*", TEntryFilter::AllEntries, [&](const WIN32_FIND_DATAW& AEntry) {
            if (!IsDirectory(AEntry.dwFileAttributes)) {
                ++AFiles;
                ASize += static_cast<int64_t>(EntrySize(AEntry));
            } else if (ASubFolders && !IsDotName(AEntry) && !IsLink(AEntry)) {
                pending.push_back(folder + AEntry.cFileName);
            }
            return true;
        });
    }
}

std::wstring TLib::FindFile(const std::wstring& AFileName, const std::wstring& ASearchPath) {
    // A file is looked for by its name: a pattern would find some other file, or only itself.
    if (HasWildcards(AFileName))
        return L"";
    wchar_t ignored = 0;
    std::wstring path(GetEnvironmentVariableW(L"PATH", &ignored, 0), L'\0');
    path.resize(GetEnvironmentVariableW(L"PATH", path.data(), static_cast<DWORD>(path.size())));
    std::wstring folders = path + L";" + AppFolder() + L";" + ASearchPath;
    for (wchar_t& unit : folders) {
        if (unit == L',')
            unit = L';';
    }
    for (;;) {
        const std::wstring folder = CutTo(folders, L";");
        if (!NotEmpty(Variant(folder)))
            return L"";
        // In a long-form folder "/" is a character of the name, which no file may hold (Wine
        // would take it for a separator and answer with the folder itself).
        if (IsLongForm(folder) && AFileName.find(L'/') != std::wstring::npos)
            continue;
        const std::wstring candidate = WithBackslash(folder) + AFileName;
        if (FileExists(candidate, false))
            return ExpandedPath(candidate);
    }
}

std::wstring TLib::FileAttr(uint16_t AAttr) {
    static const struct {
        uint16_t Bit;
        wchar_t Letter;
    } KLetters[] = {{FILE_ATTRIBUTE_HIDDEN, L'h'},    {FILE_ATTRIBUTE_SYSTEM, L's'},
                    {FILE_ATTRIBUTE_DIRECTORY, L'd'}, {FILE_ATTRIBUTE_ARCHIVE, L'a'},
                    {FILE_ATTRIBUTE_READONLY, L'r'},  {FILE_ATTRIBUTE_REPARSE_POINT, L'l'}};
    std::wstring text;
    for (const auto& letter : KLetters)
        text += (AAttr & letter.Bit) ? letter.Letter : L'-';
    return text;
}

uint16_t TLib::FileAttr(const std::wstring& AFileName) {
    return static_cast<uint16_t>(GetFileAttributesW(AFileName.c_str()) & 0xFFFF);
}

bool TLib::FileHasAttr(const std::wstring& AFileName, uint16_t AAttr) {
    return (FileAttr(AFileName) & AAttr) != 0;
}

bool TLib::SetFileAttributes(const std::wstring& AFilename, uint16_t AAttributes) {
    return SetFileAttributesW(AFilename.c_str(), AAttributes) != FALSE;
}
