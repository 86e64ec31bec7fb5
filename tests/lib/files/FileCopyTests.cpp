// Copying and moving on Wine's real file system: what arrives, what is replaced, and that a copy
// that did not finish never counts and never costs the source.
#include "base/Exception.h"
#include "base/StringList.h"
#include "lib/Lib.h"
#include "lib/files/FileTree.h"
#include "lib/files/OutsideCopier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

// The library's file functions carry these names; the system's are called by their W names.
#undef CopyFile
#undef MoveFile

namespace {

bool Contains(const std::vector<std::wstring>& AList, const std::wstring& AItem) {
    return std::find(AList.begin(), AList.end(), AItem) != AList.end();
}

// The files left in a folder, by name (leftovers of an unfinished copy would show here).
std::vector<std::wstring> NamesIn(const std::wstring& AFolder) {
    TStringList files;
    TLib::Files(AFolder, L"*", files, false, false);
    TStringList folders;
    TLib::Folders(AFolder, folders);
    std::vector<std::wstring> names;
    for (int i = 0; i < files.Count(); ++i)
        names.push_back(files.Strings(i));
    for (int i = 0; i < folders.Count(); ++i)
        names.push_back(folders.Strings(i).substr(folders.Strings(i).find_last_of(L'\\') + 1) + L"\\");
    std::sort(names.begin(), names.end());
    return names;
}

// Puts the copier stand-in first on the search path for the test's span.
class TCopierOnPath {
public:
    explicit TCopierOnPath(const std::wstring& ALog, const std::wstring& ARelease = L"") {
        wchar_t path[32767];
        FPath.assign(path, GetEnvironmentVariableW(L"PATH", path, 32767));
        SetEnvironmentVariableW(L"PATH", (TLib::AppFolder() + L"copier;" + FPath).c_str());
        SetEnvironmentVariableW(L"TONELATCH_COPIER_LOG", ALog.c_str());
        SetEnvironmentVariableW(L"TONELATCH_COPIER_RELEASE", ARelease.empty() ? nullptr : ARelease.c_str());
    }
    ~TCopierOnPath() {
        SetEnvironmentVariableW(L"PATH", FPath.c_str());
        SetEnvironmentVariableW(L"TONELATCH_COPIER_LOG", nullptr);
        SetEnvironmentVariableW(L"TONELATCH_COPIER_RELEASE", nullptr);
    }

private:
    std::wstring FPath;
};

// An environment variable set for the test's span.
class TVariable {
public:
    TVariable(const wchar_t* AName, const std::wstring& AValue) : FName(AName) {
        SetEnvironmentVariableW(AName, AValue.c_str());
    }
    TVariable(const TVariable&) = delete;
    TVariable& operator=(const TVariable&) = delete;
    ~TVariable() { SetEnvironmentVariableW(FName, nullptr); }

private:
    const wchar_t* FName;
};

class FileCopyTest : public testing::Test {
protected:
    // Starts a copy of ACopied to ADestination in another process, and ends that process once the
    // partial copy of ASource holds some bytes; ATarget is where ASource's copy would land.
    void CutOffHalfWay(const std::wstring& ASource, const std::wstring& ACopied,
                       const std::wstring& ADestination, const std::wstring& ATarget);
    static std::wstring FolderPartOfTarget(const std::wstring& ATarget) {
        return ATarget.substr(0, ATarget.find_last_of(L'\\') + 1);
    }

    TFileTree Tree{L"copy"};
};

TEST_F(FileCopyTest, CopiesTheContentWithFreshStampsAndSaysSo) {
    std::string content(3 << 20, '\0');
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7919 >> 3);
    const std::wstring source =
        Tree.File(L"name with spaces \u00e5\u00e4\u00f6.bin", content, FILE_ATTRIBUTE_READONLY);
    const std::wstring target = Tree.Path(L"copy.bin");
    const TDebugOutput debug;
    EXPECT_TRUE(TLib::CopyFile(source, target));
    EXPECT_EQ(TFileTree::Read(target), content);
    EXPECT_EQ(TLib::FileAttr(target) & FILE_ATTRIBUTE_READONLY, 0) << "default attributes";
    EXPECT_EQ(debug.Lines(), std::vector<std::wstring>{L"TLib.CopyFile: " + source + L" -> " + target});
    EXPECT_EQ(NamesIn(Tree.Path()),
              (std::vector<std::wstring>{L"copy.bin", L"name with spaces \u00e5\u00e4\u00f6.bin"}))
        << "nothing else left behind";
    SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(FileCopyTest, AMissingSourceIsFalseWithoutADebugLine) {
    const TDebugOutput debug;
    EXPECT_FALSE(TLib::CopyFile(Tree.Path(L"missing.txt"), Tree.Path(L"copy.txt")));
    EXPECT_TRUE(debug.Lines().empty());
    EXPECT_FALSE(TFileTree::Exists(Tree.Path(L"copy.txt")));
}

TEST_F(FileCopyTest, AnExistingDestinationGoesToTheRecycleBin) {
    const std::wstring source = Tree.File(L"new.txt", "new");
    const std::wstring name = L"replaced-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    const std::wstring target = Tree.File(name, "old", FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(TLib::CopyFile(source, target));
    EXPECT_EQ(TFileTree::Read(target), "new");
    EXPECT_TRUE(Contains(RecycleBinNames(), name)) << "the old file can be had back";
}

TEST_F(FileCopyTest, ADestinationThatIsAFolderOrAMaskIsRefusedAndNothingDeleted) {
    const std::wstring source = Tree.File(L"source.txt", "source");
    Tree.File(L"folder\\inside.txt", "inside");
    Tree.File(L"other.txt", "other");
    for (const std::wstring& target : {Tree.Path(L"folder"), Tree.Path(L"*.txt"), Tree.Path(L"o?her.txt")}) {
        try {
            TLib::CopyFile(source, target);
            ADD_FAILURE() << "no error for " << testing::PrintToString(target);
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), L"rCopyFile: Destination is a folder or a mask: " + target);
        }
    }
    EXPECT_EQ(TFileTree::Read(Tree.Path(L"folder\\inside.txt")), "inside");
    EXPECT_EQ(TFileTree::Read(Tree.Path(L"other.txt")), "other");
    EXPECT_EQ(TFileTree::Read(source), "source");
}

TEST_F(FileCopyTest, CopyingOrMovingAFileOntoItselfFailsAndKeepsIt) {
    const std::wstring source = Tree.File(L"self.txt", "self");
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    SetCurrentDirectoryW(Tree.Path().c_str());
    for (const std::wstring& same :
         {source, Tree.Path(L"SELF.TXT"), std::wstring(L"self.txt"), Tree.Path(L"sub\\..\\self.txt")}) {
        EXPECT_FALSE(TLib::CopyFile(source, same)) << testing::PrintToString(same);
        EXPECT_FALSE(TLib::MoveFile(source, same)) << testing::PrintToString(same);
        EXPECT_EQ(TFileTree::Read(source), "self");
    }
    SetCurrentDirectoryW(previous);
    EXPECT_EQ(NamesIn(Tree.Path()), std::vector<std::wstring>{L"self.txt"});
}

TEST_F(FileCopyTest, ASourceHeldByAnotherProcessFailsWithoutACopier) {
    const std::wstring source = Tree.File(L"held.txt", "held");
    const std::wstring old = Tree.File(L"old.txt", "old");
    const TLockedFile held(source);
    ASSERT_TRUE(held.Held());
    const TDebugOutput debug;
    EXPECT_FALSE(TLib::CopyFile(source, old));
    EXPECT_FALSE(TLib::MoveFile(source, old));
    EXPECT_EQ(TFileTree::Read(old), "old") << "the old destination stays when the copy fails";
    EXPECT_TRUE(TFileTree::Exists(source));
    ASSERT_FALSE(debug.Lines().empty());
    EXPECT_EQ(debug.Lines().front(), L"TLib.CopyFile: Failed! " + source + L" -> " + old);
    EXPECT_EQ(NamesIn(Tree.Path()), (std::vector<std::wstring>{L"held.txt", L"old.txt"}));
}

// A copy cut off half way (its process ended while it was writing) leaves nothing under the
// destination's name: a file copied alone, or within a folder's tree.
TEST_F(FileCopyTest, ACopyCutOffHalfWayLeavesNothingUnderTheFinalName) {
    for (const bool inFolder : {false, true}) {
        SCOPED_TRACE(inFolder ? "CopyFolder" : "CopyFile");
        const std::wstring folder = inFolder ? Tree.Folder(L"big") + L"\\" : Tree.Path();
        const std::wstring target = inFolder ? Tree.Path(L"copied\\big.bin") : Tree.Path(L"target.bin");
        CutOffHalfWay(folder + L"big.bin", inFolder ? Tree.Path(L"big") : folder + L"big.bin",
                      inFolder ? Tree.Path(L"copied") : target, target);
    }
}

void FileCopyTest::CutOffHalfWay(const std::wstring& ASource, const std::wstring& ACopied,
                                 const std::wstring& ADestination, const std::wstring& ATarget) {
    const std::wstring source = ASource, target = ATarget;
    {
        const HANDLE file = CreateFileW(source.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        LARGE_INTEGER end{};
        end.QuadPart = 768LL << 20;
        SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
        SetEndOfFile(file);
        CloseHandle(file);
    }
    std::wstring commandLine =
        L"\"" + TLib::AppFolder() + L"copy_child.exe\" \"" + ACopied + L"\" \"" + ADestination + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                               nullptr, nullptr, &startup, &process));
    CloseHandle(process.hThread);
    // Ended as soon as its copy holds some bytes but not all.
    bool cut = false;
    for (int i = 0; i < 200000 && !cut && WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT; ++i) {
        TStringList partial;
        TLib::Files(FolderPartOfTarget(target), L"*.partial", partial, true, false);
        if (partial.Count() > 0 && TLib::FileSize(partial.Strings(0)) > 0) {
            EXPECT_FALSE(TFileTree::Exists(target)) << "nothing under the final name while copying";
            cut = TerminateProcess(process.hProcess, 9);
        }
    }
    WaitForSingleObject(process.hProcess, 30000);
    CloseHandle(process.hProcess);
    ASSERT_TRUE(cut) << "the copy ended before it could be cut off";
    EXPECT_FALSE(TFileTree::Exists(target));
    EXPECT_EQ(TLib::FileSize(source), 768ULL << 20);
}

TEST_F(FileCopyTest, TheOutsideCopierTakesALockedSourceWithAwkwardCharacters) {
    const std::wstring awkward = L"a b & c ^ d %PATH% e ! (f)\\";
    const std::wstring source = Tree.File(awkward + L"locked & 100% ^ (1).txt", "locked content");
    const std::wstring target = Tree.Path(awkward + L"renamed.txt");
    const std::wstring log = Tree.Path(L"copier.log");
    TLockedFile held(source);
    ASSERT_TRUE(held.Held());
    const TCopierOnPath copier(log, held.ReleaseEventName());
    EXPECT_TRUE(TLib::CopyFile(source, target));
    EXPECT_EQ(TFileTree::Read(target), "locked content");
    EXPECT_EQ(TFileTree::Read(source), "locked content") << "the source is never touched";

    // Source folder, a fresh folder inside the destination folder, and the name, each intact.
    const std::string logged = TFileTree::Read(log);
    char folder[1024], name[256];
    WideCharToMultiByte(CP_UTF8, 0, Tree.Path(awkward).c_str(), -1, folder, sizeof folder, nullptr, nullptr);
    WideCharToMultiByte(CP_UTF8, 0, L"locked & 100% ^ (1).txt", -1, name, sizeof name, nullptr, nullptr);
    EXPECT_EQ(logged.substr(0, std::strlen(folder) + 1), std::string(folder) + "\n") << logged;
    EXPECT_NE(logged.find("\n" + std::string(folder)), std::string::npos) << logged;
    EXPECT_NE(logged.find(".copying\\\n" + std::string(name) + "\n"), std::string::npos) << logged;
    EXPECT_EQ(NamesIn(Tree.Path(awkward)),
              (std::vector<std::wstring>{L"locked & 100% ^ (1).txt", L"renamed.txt"}))
        << "the copier's own folder is gone";
}

// Copying to a new name in the source's own folder: the copier's copy of the same name must not
// replace or delete the source.
TEST_F(FileCopyTest, TheOutsideCopierNeverTakesTheSourceForItsOwnCopy) {
    const std::wstring source = Tree.File(L"report.txt", "report");
    TLockedFile held(source);
    ASSERT_TRUE(held.Held());
    const TCopierOnPath copier(Tree.Path(L"..\\copier-" + std::to_wstring(GetCurrentProcessId()) + L".log"),
                               held.ReleaseEventName());
    EXPECT_TRUE(TLib::CopyFile(source, Tree.Path(L"report-copy.txt")));
    EXPECT_EQ(TFileTree::Read(Tree.Path(L"report-copy.txt")), "report");
    EXPECT_EQ(TFileTree::Read(source), "report");
    EXPECT_EQ(NamesIn(Tree.Path()), (std::vector<std::wstring>{L"report-copy.txt", L"report.txt"}));
    DeleteFileW(Tree.Path(L"..\\copier-" + std::to_wstring(GetCurrentProcessId()) + L".log").c_str());
}

// A copier that fails after giving its copy the source's size, or one that never ends, has made
// no copy: the move keeps its source, the copier is ended with everything it started, and its
// folder goes.
TEST_F(FileCopyTest, ACopierThatFailsOrHangsCopiesNothingAndLeavesNothing) {
    const int32_t timeOut = LibDetail::OutsideCopierTimeOut();
    LibDetail::OutsideCopierTimeOut() = 3000;
    for (const std::wstring mode : {L"fail-sized", L"hang"}) {
        const std::wstring source = Tree.File(L"held.txt", "held content");
        const std::wstring target = Tree.Path(L"moved.txt");
        const std::wstring pidFile = Tree.Path(L"..\\copier-" + std::to_wstring(GetCurrentProcessId()) + L".pid");
        {
            const TLockedFile held(source);
            ASSERT_TRUE(held.Held());
            const TCopierOnPath copier(pidFile + L".log");
            const TVariable copierMode(L"TONELATCH_COPIER_MODE", mode);
            const TVariable copierPid(L"TONELATCH_COPIER_PID", pidFile);
            EXPECT_FALSE(TLib::MoveFile(source, target)) << testing::PrintToString(mode);
        }
        EXPECT_EQ(TFileTree::Read(source), "held content") << testing::PrintToString(mode);
        EXPECT_FALSE(TFileTree::Exists(target)) << testing::PrintToString(mode);
        EXPECT_EQ(NamesIn(Tree.Path()), std::vector<std::wstring>{L"held.txt"})
            << "no copier folder left: " << testing::PrintToString(mode);
        const std::string pid = TFileTree::Read(pidFile);
        ASSERT_FALSE(pid.empty()) << "the copier ran: " << testing::PrintToString(mode);
        if (const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, std::stoul(pid))) {
            EXPECT_EQ(WaitForSingleObject(process, 0), WAIT_OBJECT_0) << "the copier was ended";
            CloseHandle(process);
        }
        DeleteFileW(pidFile.c_str());
        DeleteFileW((pidFile + L".log").c_str());
    }
    LibDetail::OutsideCopierTimeOut() = timeOut;
}

// A "cmd.exe" planted first on the search path (here one that ends at once, copying nothing) is
// never run: the copier goes through the system's own interpreter.
TEST_F(FileCopyTest, TheCopierRunsThroughTheSystemsInterpreterNeverOneOnThePath) {
    const std::wstring planted = Tree.Folder(L"planted");
    ASSERT_TRUE(CopyFileW((TLib::AppFolder() + L"test_child.exe").c_str(), (planted + L"cmd.exe").c_str(), FALSE));
    const std::wstring source = Tree.File(L"held.txt", "held content");
    TLockedFile held(source);
    ASSERT_TRUE(held.Held());
    const TCopierOnPath copier(Tree.Path(L"..\\copier-" + std::to_wstring(GetCurrentProcessId()) + L".log"),
                               held.ReleaseEventName());
    wchar_t path[32767];
    const std::wstring withCopier(path, GetEnvironmentVariableW(L"PATH", path, 32767));
    const TVariable plantedFirst(L"PATH", planted + L";" + withCopier);
    EXPECT_TRUE(TLib::CopyFile(source, Tree.Path(L"copy.txt")));
    EXPECT_EQ(TFileTree::Read(Tree.Path(L"copy.txt")), "held content");
    DeleteFileW(Tree.Path(L"..\\copier-" + std::to_wstring(GetCurrentProcessId()) + L".log").c_str());
}

// Entries compared as they are spelt could lead a list's copy out of its destination, and a folder
// copied into itself would copy its own copy again, level after level. Both are refused at once.
TEST_F(FileCopyTest, CopiesNeverLandOutsideTheirDestinationNorInsideTheirSource) {
    TStringList files;
    files.Add(Tree.File(L"src\\one.txt", "1"));
    Tree.File(L"other\\two.txt", "2");
    files.Add(Tree.Path(L"src\\..\\other\\two.txt"));
    Tree.File(L"out\\other\\two.txt", "not the destination's");
    EXPECT_FALSE(TLib::CopyFileList(files, Tree.Path(L"out\\dst\\")));
    EXPECT_FALSE(TLib::MoveFileList(files, Tree.Path(L"out\\dst\\")));
    EXPECT_EQ(TFileTree::Read(Tree.Path(L"out\\other\\two.txt")), "not the destination's");
    EXPECT_EQ(TFileTree::Read(Tree.Path(L"other\\two.txt")), "2");
    EXPECT_EQ(TFileTree::Read(Tree.Path(L"src\\one.txt")), "1");

    Tree.File(L"src\\sub\\deep.txt", "deep");
    for (const std::wstring& inside : {Tree.Path(L"src\\copy"), Tree.Path(L"SRC\\sub\\.\\copy"), Tree.Path(L"src")}) {
        EXPECT_FALSE(TLib::CopyFolder(Tree.Path(L"src"), inside, true)) << testing::PrintToString(inside);
        EXPECT_FALSE(TLib::MoveFolder(Tree.Path(L"src"), inside)) << testing::PrintToString(inside);
    }
    EXPECT_FALSE(TFileTree::Exists(Tree.Path(L"src\\copy")));
    EXPECT_FALSE(TFileTree::Exists(Tree.Path(L"src\\sub\\copy")));
    EXPECT_EQ(TFileTree::Read(Tree.Path(L"src\\sub\\deep.txt")), "deep");
}

// A destination name near the system's limit of 255 characters: the copy in progress has a short
// name of its own beside it.
TEST_F(FileCopyTest, ADestinationNameNearTheLimitIsTaken) {
    const std::wstring source = Tree.File(L"short.txt", "content");
    for (const size_t length : {211u, 240u, 255u}) {
        const std::wstring name = std::wstring(length - 4, L'n') + L".txt";
        EXPECT_TRUE(TLib::CopyFile(source, Tree.Path(name))) << length;
        EXPECT_EQ(TFileTree::Read(Tree.Path(name)), "content") << length;
        DeleteFileW(Tree.Path(name).c_str());
    }
    EXPECT_EQ(NamesIn(Tree.Path()), std::vector<std::wstring>{L"short.txt"});
}

TEST_F(FileCopyTest, CopyFolderTakesEveryEntryHiddenAndDotNamedOnesToo) {
    Tree.File(L"src\\a.txt", "a");
    Tree.File(L"src\\.dotted", "dot");
    Tree.File(L"src\\sub\\b.txt", "b");
    Tree.File(L"src\\sub\\deeper\\c.txt", "c");
    Tree.File(L"src\\hidden\\h.txt", "h");
    Tree.Folder(L"src\\hidden", FILE_ATTRIBUTE_HIDDEN);
    Tree.File(L"src\\system\\s.txt", "s");
    Tree.Folder(L"src\\system", FILE_ATTRIBUTE_SYSTEM);
    Tree.File(L"src\\hidden-file.txt", "hf", FILE_ATTRIBUTE_HIDDEN);
    EXPECT_TRUE(TLib::CopyFolder(Tree.Path(L"src"), Tree.Path(L"dst\\new\\place"), true));
    for (const auto& [name, content] :
         std::vector<std::pair<std::wstring, std::string>>{{L"a.txt", "a"},
                                                           {L".dotted", "dot"},
                                                           {L"sub\\deeper\\c.txt", "c"},
                                                           {L"hidden\\h.txt", "h"},
                                                           {L"system\\s.txt", "s"},
                                                           {L"hidden-file.txt", "hf"}})
        EXPECT_EQ(TFileTree::Read(Tree.Path(L"dst\\new\\place\\" + name)), content)
            << testing::PrintToString(name);

    EXPECT_TRUE(TLib::CopyFolder(Tree.Path(L"src"), Tree.Path(L"flat"), false));
    EXPECT_FALSE(TFileTree::Exists(Tree.Path(L"flat\\sub")));
    EXPECT_EQ(TFileTree::Read(Tree.Path(L"flat\\.dotted")), "dot");
    SetFileAttributesW(Tree.Path(L"dst\\new\\place\\hidden-file.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesW(Tree.Path(L"flat\\hidden-file.txt").c_str(), FILE_ATTRIBUTE_NORMAL);

    EXPECT_TRUE(TLib::MoveFolder(Tree.Path(L"src"), Tree.Path(L"moved")));
    EXPECT_FALSE(TFileTree::Exists(Tree.Path(L"src")));
    EXPECT_EQ(TFileTree::Read(Tree.Path(L"moved\\hidden\\h.txt")), "h");
}

// Into a folder that already holds some of the names: those are replaced, the rest is kept, every
// file copied is reported once, and no partial copy is left anywhere.
TEST_F(FileCopyTest, CopyFolderIntoAFolderHoldingSomeNamesReplacesThemAndKeepsTheRest) {
    Tree.File(L"src\\a.txt", "new a");
    Tree.File(L"src\\c.txt", "c");
    Tree.File(L"src\\sub\\b.txt", "new b");
    Tree.File(L"dst\\A.TXT", "old a");
    Tree.File(L"dst\\keep.txt", "keep");
    Tree.File(L"dst\\sub\\b.txt", "old b");
    std::vector<std::wstring> lines;
    {
        const TDebugOutput debug;
        EXPECT_TRUE(TLib::CopyFolder(Tree.Path(L"src"), Tree.Path(L"dst"), true));
        lines = debug.Lines();
    }
    for (const auto& [name, content] : std::vector<std::pair<std::wstring, std::string>>{
             {L"a.txt", "new a"}, {L"c.txt", "c"}, {L"sub\\b.txt", "new b"}, {L"keep.txt", "keep"}})
        EXPECT_EQ(TFileTree::Read(Tree.Path(L"dst\\" + name)), content) << testing::PrintToString(name);
    EXPECT_EQ(lines.size(), 3u);
    for (const std::wstring& line : lines)
        EXPECT_EQ(line.rfind(L"TLib.CopyFile: \\\\?\\", 0), 0u) << testing::PrintToString(line);
    TStringList partial;
    TLib::Files(Tree.Path(), L"*.partial", partial, true, true);
    EXPECT_EQ(partial.Count(), 0);
}

TEST_F(FileCopyTest, CopyFolderOfAMissingSourceFailsAndCreatesNothing) {
    EXPECT_FALSE(TLib::CopyFolder(Tree.Path(L"missing"), Tree.Path(L"dst"), true));
    EXPECT_FALSE(TFileTree::Exists(Tree.Path(L"dst")));
    Tree.File(L"src\\a.txt");
    EXPECT_THROW(TLib::CopyFolder(Tree.Path(L"src"), L"", true), EInOutError);
}

TEST_F(FileCopyTest, AFailingFileDeepDownFailsTheFolderAndTheMoveDeletesNothing) {
    Tree.File(L"src\\a.txt", "a");
    const std::wstring held = Tree.File(L"src\\sub\\held.txt", "held");
    const TLockedFile lock(held);
    ASSERT_TRUE(lock.Held());
    EXPECT_FALSE(TLib::CopyFolder(Tree.Path(L"src"), Tree.Path(L"dst"), true));
    EXPECT_FALSE(TLib::MoveFolder(Tree.Path(L"src"), Tree.Path(L"dst2")));
    EXPECT_EQ(TFileTree::Read(Tree.Path(L"src\\a.txt")), "a");
    EXPECT_TRUE(TFileTree::Exists(held));
}

TEST_F(FileCopyTest, MoveFolderMovesTheTree) {
    Tree.File(L"src\\a.txt", "a");
    Tree.File(L"src\\sub\\b.txt", "b");
    EXPECT_TRUE(TLib::MoveFolder(Tree.Path(L"src"), Tree.Path(L"dst")));
    EXPECT_FALSE(TFileTree::Exists(Tree.Path(L"src")));
    EXPECT_EQ(TFileTree::Read(Tree.Path(L"dst\\sub\\b.txt")), "b");
}

TEST_F(FileCopyTest, FileListsKeepTheirPlacesBelowTheFirstEntrysFolder) {
    TStringList files;
    files.Add(Tree.File(L"src\\one.txt", "1"));
    files.Add(Tree.File(L"src\\two.txt", "2"));
    files.Add(Tree.File(L"src\\sub\\three.txt", "3"));
    EXPECT_TRUE(TLib::CopyFileList(files, Tree.Path(L"dst")));
    EXPECT_EQ(TFileTree::Read(Tree.Path(L"dst\\sub\\three.txt")), "3");
    EXPECT_EQ(TFileTree::Read(Tree.Path(L"dst\\one.txt")), "1");
    EXPECT_TRUE(TLib::CopyFileList(TStringList(), Tree.Path(L"never")));
    EXPECT_FALSE(TFileTree::Exists(Tree.Path(L"never")));

    EXPECT_TRUE(TLib::MoveFileList(files, Tree.Path(L"moved\\")));
    EXPECT_EQ(TFileTree::Read(Tree.Path(L"moved\\sub\\three.txt")), "3");
    EXPECT_FALSE(TFileTree::Exists(Tree.Path(L"src\\sub\\three.txt")));
}

TEST_F(FileCopyTest, AListEntryOutsideTheFirstOnesFolderStopsTheListAndTheMove) {
    TStringList files;
    files.Add(Tree.File(L"src\\one.txt", "1"));
    files.Add(Tree.File(L"elsewhere\\two.txt", "2"));
    EXPECT_FALSE(TLib::MoveFileList(files, Tree.Path(L"dst")));
    EXPECT_EQ(TFileTree::Read(Tree.Path(L"src\\one.txt")), "1");
    EXPECT_EQ(TFileTree::Read(Tree.Path(L"elsewhere\\two.txt")), "2");
}

TEST(LinkTreeTest, CopyFolderDoesNotFollowLinks) {
    const char* root = std::getenv("TONELATCH_LINK_TREES");
    if (!root)
        GTEST_SKIP() << "run by ctest, which makes the link trees";
    const std::wstring base = std::wstring(root, root + std::strlen(root)) + L"\\copy\\";
    const TFileTree target(L"link-copy");
    EXPECT_TRUE(TLib::CopyFolder(base + L"tree", target.Path(L"copied"), true));
    EXPECT_EQ(NamesIn(target.Path(L"copied")), (std::vector<std::wstring>{L"file.txt", L"sub\\"}));
    EXPECT_EQ(NamesIn(target.Path(L"copied\\sub")), std::vector<std::wstring>{L"inner.txt"});
}

} // namespace
