// Deleting through the shell into Wine's Recycle Bin, the folder rules with their callbacks,
// temporary files and the waits for exclusive access, on Wine's real file system.
#include "base/Exception.h"
#include "base/StringList.h"
#include "lib/Lib.h"
#include "lib/files/FileSystem.h"
#include "lib/files/FileTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// The library's file functions carry these names; the system's are called by their W names.
#undef DeleteFile
#undef GetTempFileName

namespace {

// Compares whole strings with case counted, so the item has to be spelled just as the list holds
// it.
bool Contains(const std::vector<std::wstring>& AList, const std::wstring& AItem) {
    return std::find(AList.begin(), AList.end(), AItem) != AList.end();
}

// A name no earlier run has left in the Recycle Bin.
std::wstring UniqueName(const std::wstring& AStem) {
    // Part of a GUID is enough here: it keeps the name short and still makes a repeat unlikely.
    return AStem + L"-" + TLib::CreateGUIDAsString().substr(0, 8);
}

// Every folder and file below ABase + ARelative, as relative paths, from the system's own search.
void SystemListing(const std::wstring& ABase, const std::wstring& ARelative,
                   std::vector<std::wstring>& AFolders, std::vector<std::wstring>& AFiles) {
    WIN32_FIND_DATAW entry;
    // ARelative is joined to ABase without a separator, so ABase has to end in a backslash. With
    // ARelative root the search runs over ABase + root\*.
    const HANDLE find = FindFirstFileW((ABase + ARelative + L"\\*").c_str(), &entry);
    // A folder that cannot be searched adds nothing and reports nothing; the lists keep what was
    // found so far.
    if (find == INVALID_HANDLE_VALUE)
        return;
    // Subfolders are collected here and entered after FindClose, so one search handle is open at a
    // time however deep the tree goes.
    std::vector<std::wstring> subfolders;
    do {
        const std::wstring name = entry.cFileName;
        // Without this the recursion would enter the same folder again through "." and climb out
        // of the tree through "..".
        if (name == L"." || name == L"..")
            continue;
        const std::wstring path = ARelative + L"\\" + name;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            subfolders.push_back(path);
        else
            AFiles.push_back(path);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    for (const std::wstring& subfolder : subfolders) {
        AFolders.push_back(subfolder);
        SystemListing(ABase, subfolder, AFolders, AFiles);
    }
}

class FileDeleteTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture object for each TEST_F, so Tree is constructed before the
    // body and destroyed after it. A test has to make the entries it needs and cannot build on
    // those of another.
    TFileTree Tree{L"delete"};
};

TEST_F(FileDeleteTest, AReadOnlyFileGoesToTheRecycleBin) {
    const std::wstring name = UniqueName(L"read-only") + L".txt";
    // The system's own delete refuses a read-only file, so DeleteFile has to get past the
    // attribute for this to succeed.
    const std::wstring file = Tree.File(name, "x", FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(TLib::DeleteFile(file));
    EXPECT_FALSE(TFileTree::Exists(file));
    // A permanent deletion would also make the file disappear from its folder. The listing of the
    // bin is what tells the two apart, and it is why the name has to be unique.
    EXPECT_TRUE(Contains(RecycleBinNames(), name));
    EXPECT_FALSE(TLib::DeleteFile(file)) << "gone already";
}

TEST_F(FileDeleteTest, AFolderGoesWithItsContentAndAMaskTakesEveryMatch) {
    Tree.File(L"folder\\a.txt");
    Tree.File(L"folder\\sub\\b.txt");
    // The folder is named without a mask, and files at two levels below it go in the one call.
    EXPECT_TRUE(TLib::DeleteFile(Tree.Path(L"folder")));
    EXPECT_FALSE(TFileTree::Exists(Tree.Path(L"folder")));

    Tree.File(L"one.log");
    Tree.File(L"two.log");
    // This file does not match the mask; its survival shows that the mask selected and the folder
    // was not simply emptied.
    Tree.File(L"keep.txt");
    EXPECT_TRUE(TLib::DeleteFile(Tree.Path(L"*.log")));
    EXPECT_FALSE(TFileTree::Exists(Tree.Path(L"one.log")));
    EXPECT_FALSE(TFileTree::Exists(Tree.Path(L"two.log")));
    EXPECT_TRUE(TFileTree::Exists(Tree.Path(L"keep.txt")));
}

TEST_F(FileDeleteTest, DeleteFileRBDoesNotClearReadOnlyNorCheckAfterwards) {
    const std::wstring file = Tree.File(UniqueName(L"rb") + L".txt");
    // A marker value: after a successful call it is still there, so a caller cannot learn the name
    // in the bin from this argument.
    std::wstring binName = L"unchanged";
    EXPECT_TRUE(TLib::DeleteFileRB(file, binName));
    EXPECT_EQ(binName, L"unchanged");
    EXPECT_FALSE(TFileTree::Exists(file));
    // The second argument may be left out. The file went with the first call, so this one has
    // nothing to delete and fails.
    EXPECT_FALSE(TLib::DeleteFileRB(file));
}

TEST_F(FileDeleteTest, AVeryLongNameIsHandedWholeOrNotAtAll) {
    // Longer than the shell request's traditional 254 characters once expanded.
    std::wstring folder;
    // Five names of 50 letters, each with a backslash, make 255 characters. With the 8 of long.txt
    // that is 263, so the limit is passed even before the tree's own path is put in front.
    for (int i = 0; i < 5; ++i)
        folder += std::wstring(50, static_cast<wchar_t>(L'a' + i)) + L"\\";
    const std::wstring file = Tree.File(folder + L"long.txt");
    // The two assertions keep the test from passing on a path that is too short or on a file that
    // was not created.
    ASSERT_GT(file.size(), 254u);
    ASSERT_TRUE(TFileTree::Exists(file)) << "Wine takes long paths";
    // Success and failure are both accepted for such a path. What counts is that the result agrees
    // with what is on the disk afterwards.
    const bool deleted = TLib::DeleteFile(file);
    EXPECT_EQ(deleted, !TFileTree::Exists(file));
    // A path cut at 254 characters would end among the folder names, so a cut request could hit a
    // folder. The innermost folder still standing rules that out.
    EXPECT_TRUE(TFileTree::Exists(Tree.Path(folder))) << "never a shorter name than asked for";
}

TEST_F(FileDeleteTest, AListStopsAtItsFirstFailure) {
    TStringList files;
    files.Add(Tree.File(L"first.txt"));
    // This path has no file behind it. It stands between two real ones, so the test can see what
    // happens on either side of the failure.
    files.Add(Tree.Path(L"missing.txt"));
    files.Add(Tree.File(L"third.txt"));
    EXPECT_FALSE(TLib::DeleteFileList(files));
    // What was deleted before the failure stays deleted; the list is not an all-or-nothing
    // operation.
    EXPECT_FALSE(TFileTree::Exists(files.Strings(0)));
    EXPECT_TRUE(TFileTree::Exists(files.Strings(2))) << "not attempted";
    // An empty list has nothing that can fail, so it counts as success.
    EXPECT_TRUE(TLib::DeleteFileList(TStringList()));
}

TEST_F(FileDeleteTest, DeleteFilesByMaskAcrossSubfolders) {
    Tree.File(L"a.tmp");
    Tree.File(L"sub\\b.tmp");
    Tree.File(L"sub\\c.keep");
    // The last argument takes the subfolders in, which is how sub\b.tmp is reached from the tree's
    // root.
    EXPECT_TRUE(TLib::DeleteFiles(Tree.Path(), L"*.tmp", true));
    EXPECT_FALSE(TFileTree::Exists(Tree.Path(L"sub\\b.tmp")));
    EXPECT_TRUE(TFileTree::Exists(Tree.Path(L"sub\\c.keep")));
    // A mask without a match is a success here, whereas DeleteFile fails on a path that does not
    // exist.
    EXPECT_TRUE(TLib::DeleteFiles(Tree.Path(), L"*.none", true)) << "no match";
}

TEST_F(FileDeleteTest, DeleteFolderAsksTheCallbackAboutEveryEntryAtEveryDepth) {
    // Three subfolders are the fewest that leave one before the refused folder and one after it.
    Tree.File(L"root\\a\\deep\\x.txt");
    Tree.File(L"root\\b\\y.txt");
    Tree.File(L"root\\c\\z.txt");
    Tree.File(L"root\\own.txt");
    std::vector<std::wstring> folders, files;
    const auto refuseNothing = [&](const std::wstring& APath, bool AIsFolder) {
        (AIsFolder ? folders : files).push_back(APath.substr(Tree.Path().size()));
        return true;
    };
    // Refusing the very folder that was passed in makes a successful call that does nothing.
    // Refusing something below it, as refuseSecond does, makes the call fail, because the folder
    // itself then cannot go.
    const auto refuseRoot = [](const std::wstring&, bool) { return false; };
    EXPECT_TRUE(TLib::DeleteFolder(Tree.Path(L"root"), true, refuseRoot));
    EXPECT_TRUE(TFileTree::Exists(Tree.Path(L"root\\own.txt"))) << "nothing deleted";

    // The subfolders come in the system's order; refuse whichever comes second.
    TStringList order;
    // Folders gives full paths, the form the callback receives. The list has to be read before the
    // deletion, and the checks on it hold as long as DeleteFolder walks the subfolders in the same
    // order.
    TLib::Folders(Tree.Path(L"root"), order);
    ASSERT_EQ(order.Count(), 3);
    const std::wstring second = order.Strings(1), third = order.Strings(2);
    const auto refuseSecond = [&](const std::wstring& APath, bool) { return APath != second; };
    EXPECT_FALSE(TLib::DeleteFolder(Tree.Path(L"root"), true, refuseSecond));
    // The first subfolder was gone before the refusal came, and it is not brought back.
    EXPECT_FALSE(TFileTree::Exists(order.Strings(0)));
    EXPECT_TRUE(TFileTree::Exists(second));
    EXPECT_TRUE(TFileTree::Exists(third)) << "later subfolders are left alone";
    // The folder's own files come after its subfolders, so a failure among the subfolders leaves
    // them untouched.
    EXPECT_TRUE(TFileTree::Exists(Tree.Path(L"root\\own.txt")));

    // What is left is asked about entry by entry, down to the deepest level.
    std::vector<std::wstring> expectedFolders{L"root"}, expectedFiles;
    // The listing has to be taken before the deletion, since afterwards nothing is left to list.
    SystemListing(Tree.Path(), L"root", expectedFolders, expectedFiles);
    EXPECT_TRUE(TLib::DeleteFolder(Tree.Path(L"root"), false, refuseNothing));
    EXPECT_FALSE(TFileTree::Exists(Tree.Path(L"root")));
    // The order of the questions is left open. Comparing sorted lists still shows that each entry
    // was asked about exactly once, as a repeat would make the lists differ in length.
    for (auto* list : {&folders, &files, &expectedFolders, &expectedFiles})
        std::sort(list->begin(), list->end());
    EXPECT_EQ(folders, expectedFolders);
    EXPECT_EQ(files, expectedFiles);
    // Two empty lists would also be equal. Three files must be left at this point: one in each of
    // the two remaining subfolders, and own.txt.
    EXPECT_GE(expectedFiles.size(), 3u);
}

// A refusal deep down keeps that entry and every folder above it, however deep it is.
TEST_F(FileDeleteTest, ARefusalDeepDownKeepsTheEntryAndTheFoldersAboveIt) {
    Tree.File(L"a\\b\\c\\keep.txt", "keep");
    // The callback agrees to a and a\b and refuses c alone, yet both parents have to stay because
    // c is still inside them.
    const std::wstring refused = Tree.Path(L"a\\b\\c");
    const auto keepC = [&](const std::wstring& APath, bool) { return APath != refused; };
    EXPECT_FALSE(TLib::DeleteFolder(Tree.Path(L"a"), true, keepC));
    // Reading the text back shows that the file itself was left alone, not just that something of
    // that name exists.
    EXPECT_EQ(TFileTree::Read(Tree.Path(L"a\\b\\c\\keep.txt")), "keep");

    Tree.File(L"a\\b\\gone.txt");
    const std::wstring keptFile = Tree.Path(L"a\\b\\c\\keep.txt");
    const auto keepFile = [&](const std::wstring& APath, bool AIsFolder) {
        // In this tree files have .txt in their names and folders do not, so the flag can be
        // checked against the path at each question.
        EXPECT_EQ(AIsFolder, APath.find(L".txt") == std::wstring::npos) << testing::PrintToString(APath);
        return APath != keptFile;
    };
    EXPECT_FALSE(TLib::DeleteFolder(Tree.Path(L"a"), true, keepFile));
    EXPECT_EQ(TFileTree::Read(keptFile), "keep");
    // Here a file is refused and not a folder, and the folders above it stay in the same way.
    EXPECT_TRUE(TFileTree::Exists(Tree.Path(L"a\\b")));
}

TEST_F(FileDeleteTest, ADotNamedEntryGoesLikeAnyOther) {
    Tree.File(L"root\\plain.txt");
    // FileMaskExists and Files pass dot-named entries by. A deletion that did the same would leave
    // these two behind, and root could not be removed with them inside.
    Tree.File(L"root\\.dotted");
    Tree.File(L"root\\.hidden-folder\\inner");
    EXPECT_TRUE(TLib::DeleteFolder(Tree.Path(L"root"), true));
    EXPECT_FALSE(TFileTree::Exists(Tree.Path(L"root")));
}

TEST_F(FileDeleteTest, DeleteFolderContentKeepsTheFolder) {
    Tree.Folder(L"empty");
    // Nothing to delete is a success.
    EXPECT_TRUE(TLib::DeleteFolderContent(Tree.Path(L"empty"), true));
    EXPECT_TRUE(TFileTree::Exists(Tree.Path(L"empty")));

    Tree.File(L"full\\a.txt");
    Tree.File(L"full\\sub\\b.txt");
    Tree.File(L"full\\other\\c.txt");
    std::vector<std::wstring> asked;
    const auto keepSub = [&](const std::wstring& APath, bool) {
        asked.push_back(APath);
        // This refuses the folder sub and would refuse anything inside it as well.
        return APath.find(L"\\sub") == std::wstring::npos;
    };
    // DeleteFolder fails after a refusal below it because its folder has to go. Here the folder
    // stays in any case, so a refusal leaves nothing undone, and the walk goes on to other and
    // a.txt.
    EXPECT_TRUE(TLib::DeleteFolderContent(Tree.Path(L"full"), true, keepSub))
        << "a refused folder is no failure";
    EXPECT_TRUE(TFileTree::Exists(Tree.Path(L"full\\sub\\b.txt")));
    EXPECT_FALSE(TFileTree::Exists(Tree.Path(L"full\\other")));
    EXPECT_FALSE(TFileTree::Exists(Tree.Path(L"full\\a.txt")));
    // DeleteFolder does ask about the folder it is given, so a callback written for one of the two
    // cannot be assumed to see the same paths from the other.
    EXPECT_FALSE(Contains(asked, Tree.Path(L"full"))) << "the folder itself is not asked about";
}

// Where the system can remove a link, the tree goes and the links with it; where it cannot (Wine
// cannot remove a link to a folder), the deletion fails. Either way nothing the links lead to
// is touched, an empty folder included.
TEST(LinkTreeTest, DeletingATreeNeverReachesWhatItsLinksLeadTo) {
    const char* root = std::getenv("TONELATCH_LINK_TREES");
    if (!root)
        GTEST_SKIP() << "run by ctest, which makes the link trees";
    // Each byte of the value becomes one wide character, so the path has to be plain ASCII.
    const std::wstring links = std::wstring(root, root + std::strlen(root));
    // Each way has a prepared tree of its own, because the first deletion may use its tree up.
    for (const wchar_t* way : {L"delete", L"shell"}) {
        const std::wstring base = links + L"\\" + way + L"\\";
        const bool deleted = std::wstring(way) == L"delete" ? TLib::DeleteFolder(base + L"tree", true)
                                                            : TLib::DeleteFile(base + L"tree");
        EXPECT_EQ(deleted, !TFileTree::Exists(base + L"tree")) << testing::PrintToString(std::wstring(way));
        EXPECT_EQ(TFileTree::Read(base + L"outside\\keep.txt"), "keep");
        // An empty folder can be removed without any file being deleted first, so the check on
        // keep.txt alone would not notice its loss.
        EXPECT_TRUE(TFileTree::Exists(base + L"outside\\empty"));
    }
}

// The test programs start on a scratch drive of their own (tools/wine-sandbox.sh marks its root),
// so a deletion that reached the root of the current drive would only cost scratch files.
bool OnScratchDrive() {
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    // Both conditions are needed: an ordinary machine may have a drive S:, but it will not have
    // the marker file at its root.
    return std::wstring(current) == L"S:\\" &&
           GetFileAttributesW(L"S:\\tonelatch-scratch-drive") != INVALID_FILE_ATTRIBUTES;
}

// A blank folder, "\\", a bare drive or anything whose full path is a volume root names the root
// of a drive: no deletion empties it, and the move that would delete it copies nothing first.
TEST(VolumeRootTest, NoDeletionEmptiesTheRootOfADrive) {
    // This has to stay ahead of everything else in the test, since the calls below aim at the root
    // of the current drive.
    if (!OnScratchDrive())
        GTEST_SKIP() << "run by ctest in the sandboxed prefix, whose current drive is scratch";
    // One file lies directly in the root and one a level down, so a deletion of either kind, flat
    // or recursive, leaves a trace.
    const std::wstring file = L"S:\\root-file.txt", folderFile = L"S:\\root-folder\\inner.txt";
    CreateDirectoryW(L"S:\\root-folder", nullptr);
    for (const std::wstring& name : {file, folderFile}) {
        // CREATE_ALWAYS replaces a file left by an interrupted run, so the test can be started
        // again without cleaning up first.
        const HANDLE created = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(created, INVALID_HANDLE_VALUE);
        CloseHandle(created);
    }
    const TFileTree tree(L"root-move");
    // It agrees to everything, so a call that stops was stopped by the root rule and not by its
    // callback.
    const auto allowAll = [](const std::wstring&, bool) { return true; };
    // Rows with a relative name, such as * and root-*, reach the root because the current
    // directory is S:\. Building the table deletes nothing: each call runs when the loop below
    // invokes it.
    const struct {
        const char* Call;
        std::function<bool()> Delete;
    } rows[] = {
        {"DeleteFolderContent blank", [] { return TLib::DeleteFolderContent(L"", true); }},
        {"DeleteFolderContent blanks", [] { return TLib::DeleteFolderContent(L"  ", true); }},
        {"DeleteFolderContent backslash", [] { return TLib::DeleteFolderContent(L"\\", true); }},
        {"DeleteFolderContent bare drive", [] { return TLib::DeleteFolderContent(L"S:", true); }},
        {"DeleteFolderContent drive root", [&] { return TLib::DeleteFolderContent(L"S:\\", false, allowAll); }},
        {"DeleteFolderContent after ..", [] { return TLib::DeleteFolderContent(L"S:\\root-folder\\..", true); }},
        {"DeleteFolderContent long form", [] { return TLib::DeleteFolderContent(L"\\\\?\\S:\\", true); }},
        {"DeleteFolder backslash", [] { return TLib::DeleteFolder(L"\\", true); }},
        {"DeleteFolder drive root", [&] { return TLib::DeleteFolder(L"S:\\", true, allowAll); }},
        {"DeleteFiles blank", [] { return TLib::DeleteFiles(L"", L"*", true); }},
        {"DeleteFiles drive root", [] { return TLib::DeleteFiles(L"S:\\", L"*.txt", false); }},
        {"DeleteFile mask at the root", [] { return TLib::DeleteFile(L"\\*"); }},
        {"DeleteFile drive mask", [] { return TLib::DeleteFile(L"S:\\*.txt"); }},
        {"DeleteFile relative mask", [] { return TLib::DeleteFile(L"*"); }},
        {"DeleteFileRB mask", [] { return TLib::DeleteFileRB(L"root-*"); }},
        {"MoveFolder root", [&] { return TLib::MoveFolder(L"\\", tree.Path(L"moved")); }},
    };
    for (const auto& row : rows) {
        // These checks do not end the test, so once a row has really deleted a file, later rows
        // report it too. The first row named is the one to look at.
        EXPECT_FALSE(row.Delete()) << row.Call;
        EXPECT_TRUE(TFileTree::Exists(file)) << row.Call;
        EXPECT_TRUE(TFileTree::Exists(folderFile)) << row.Call;
    }
    EXPECT_FALSE(TFileTree::Exists(tree.Path(L"moved"))) << "nothing copied for a move that cannot end";
    // The files go first because RemoveDirectoryW takes only an empty folder.
    DeleteFileW(file.c_str());
    DeleteFileW(folderFile.c_str());
    RemoveDirectoryW(L"S:\\root-folder");
}

// Only name surrogates (symbolic links, junctions, mount points) stand for another place; other
// reparse points are ordinary entries that walks enter, copies take and deletions recycle.
// Wine makes none of them, so the classification is checked on find data carrying each tag.
TEST(ReparsePointTest, OnlyNameSurrogatesAreLinks) {
    // Windows marks a name surrogate with the bit 0x20000000 in its tag: the symbolic link's
    // 0xA000000C has it, 0x9000601A does not. Tag 0 lacks the bit too but counts as a link. The
    // plain folder row shows that a tag means nothing without the reparse attribute, and the
    // missing row that INVALID_FILE_ATTRIBUTES, which has all bits set, has to be ruled out
    // separately.
    const struct {
        const char* Kind;
        DWORD Attributes;
        DWORD Tag;
        bool Link;
    } rows[] = {
        {"symbolic link", FILE_ATTRIBUTE_REPARSE_POINT, IO_REPARSE_TAG_SYMLINK, true},
        {"junction", FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY, IO_REPARSE_TAG_MOUNT_POINT, true},
        {"cloud placeholder folder", FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY, 0x9000601A, false},
        {"cloud placeholder", FILE_ATTRIBUTE_REPARSE_POINT, 0x9000001A, false},
        {"deduplicated file", FILE_ATTRIBUTE_REPARSE_POINT, 0x80000013, false},
        {"compressed (WOF) file", FILE_ATTRIBUTE_REPARSE_POINT, 0x80000017, false},
        {"app execution alias", FILE_ATTRIBUTE_REPARSE_POINT, 0x8000001B, false},
        {"no tag reported (Wine)", FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY, 0, true},
        {"plain folder", FILE_ATTRIBUTE_DIRECTORY, IO_REPARSE_TAG_SYMLINK, false},
        {"missing", INVALID_FILE_ATTRIBUTES, IO_REPARSE_TAG_SYMLINK, false},
    };
    for (const auto& row : rows) {
        WIN32_FIND_DATAW entry{};
        entry.dwFileAttributes = row.Attributes;
        // In find data the system delivers the reparse tag in this field.
        entry.dwReserved0 = row.Tag;
        EXPECT_EQ(LibDetail::IsLink(entry), row.Link) << row.Kind;
        // The overload for bare values has to give the same answer as the one that reads find
        // data.
        EXPECT_EQ(LibDetail::IsLink(row.Attributes, row.Tag), row.Link) << row.Kind;
    }
}

TEST(TempFileTest, ANewEmptyFileWithAGuidNameInLowerCase) {
    const std::wstring folder = TLib::GetTempDirectory();
    ASSERT_FALSE(folder.empty());
    // Callers append a name directly, so the folder has to end in a backslash.
    EXPECT_EQ(folder.back(), L'\\');
    wchar_t temp[MAX_PATH] = {};
    GetEnvironmentVariableW(L"TEMP", temp, MAX_PATH);
    EXPECT_EQ(_wcsicmp(folder.c_str(), (std::wstring(temp) + L"\\").c_str()), 0)
        << "the prefix's temporary folder";

    // The extension is given in capitals so that the conversion to lower case shows.
    const std::wstring file = TLib::GetTempFileName(L"", L".TXT", false);
    // This has to be an assertion that ends the test: it also proves the path is at least as long
    // as the folder, which the next substr needs.
    ASSERT_EQ(file.substr(0, folder.size()), folder);
    const std::wstring name = file.substr(folder.size());
    // A GUID takes 36 characters, 32 digits and 4 hyphens, and .txt adds 4. The size is asserted
    // because the range of 36 below would otherwise run past a shorter name.
    ASSERT_EQ(name.size(), 40u) << testing::PrintToString(name);
    EXPECT_EQ(name.substr(36), L".txt");
    EXPECT_TRUE(std::all_of(name.begin(), name.begin() + 36, [](wchar_t c) {
        return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || c == L'-';
    }));
    EXPECT_TRUE(TFileTree::Exists(file));
    // FileSize gives 0 for a missing file as well, so this says something only together with the
    // check before it.
    EXPECT_EQ(TLib::FileSize(file), 0u);
    DeleteFileW(file.c_str());

    // With the last argument true the caller gets a name and no file. An empty extension becomes
    // .tmp.
    const std::wstring gone = TLib::GetTempFileName(L"", L"", true);
    EXPECT_EQ(gone.substr(gone.size() - 4), L".tmp");
    EXPECT_FALSE(TFileTree::Exists(gone));
}

TEST(TempFileTest, MakesTheFolderAndRaisesWhenItCannotCreate) {
    const TFileTree tree(L"temp");
    // Neither new nor deeper exists yet. The extension comes without a leading dot and with dots
    // inside, and d.a.t ends up as .dat.
    const std::wstring file = TLib::GetTempFileName(tree.Path(L"new\\deeper"), L"d.a.t", false);
    EXPECT_EQ(file.substr(0, tree.Path(L"new\\deeper\\").size()), tree.Path(L"new\\deeper\\"));
    EXPECT_EQ(file.substr(file.size() - 4), L".dat");
    EXPECT_TRUE(TFileTree::Exists(file));
    // A file now stands where a folder would be needed, so blocker\inside cannot be made. The
    // failure arrives as an exception and not as an empty name.
    tree.File(L"blocker");
    EXPECT_THROW(TLib::GetTempFileName(tree.Path(L"blocker\\inside"), L"", false), EInOutError);
}

TEST(ExclusiveAccessTest, AHeldFileStaysLockedAFreeOneOpens) {
    const TFileTree tree(L"exclusive");
    const std::wstring file = tree.File(L"held.txt");
    // With a waiting time of 0 one attempt is still made.
    EXPECT_TRUE(TLib::WaitForExclusiveFileAccess(file, 0));
    {
        const TLockedFile held(file);
        // If the lock was not obtained, the refusals expected below would mean nothing.
        ASSERT_TRUE(held.Held());
        EXPECT_FALSE(TLib::WaitForExclusiveFileAccess(file, 0));
        const DWORD start = GetTickCount();
        EXPECT_FALSE(TLib::WaitForExclusiveFileAccess(file, 200));
        // The clock behind GetTickCount moves in steps of some 10 to 16 ms, so the limit stays
        // below the 200 asked for. The unsigned subtraction stays right even if the counter wraps
        // in between.
        EXPECT_GE(GetTickCount() - start, 150u) << "it kept trying until the time was up";
        // One held file is enough to refuse the whole folder.
        EXPECT_FALSE(TLib::WaitForExclusiveFolderAccess(tree.Path()));
    }
    // The block above has ended the life of held, so the same folder is free again.
    EXPECT_TRUE(TLib::WaitForExclusiveFolderAccess(tree.Path()));
    // A missing file or folder counts as not accessible, so false does not prove that somebody
    // holds it.
    EXPECT_FALSE(TLib::WaitForExclusiveFileAccess(tree.Path(L"missing.txt"), 0));
    EXPECT_FALSE(TLib::WaitForExclusiveFolderAccess(tree.Path(L"missing")));
    // An empty folder has no file that could be held, so access is granted.
    EXPECT_TRUE(TLib::WaitForExclusiveFolderAccess(tree.Folder(L"empty")));
}

} // namespace
