// The read side of the file functions on Wine's real file system, in trees of the tests' own.
#include "base/StringList.h"
#include "lib/Lib.h"
#include "lib/files/FileTree.h"
#include "support/RandomInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The library's file functions carry these names; the system's are called by their W names.
#undef SetFileAttributes

namespace {

// A vector can be sorted, compared as a whole and printed by GoogleTest when a comparison fails.
std::vector<std::wstring> Entries(const TStringList& AList) {
    std::vector<std::wstring> entries;
    for (int i = 0; i < AList.Count(); ++i)
        entries.push_back(AList.Strings(i));
    return entries;
}

// Sets an environment variable for the test's span.
class TEnvironmentValue {
public:
    TEnvironmentValue(const wchar_t* AName, const std::wstring& AValue) : FName(AName) {
        // 32767 characters is the system's limit for a variable, so the value cannot be cut short.
        wchar_t previous[32767];
        const DWORD length = GetEnvironmentVariableW(AName, previous, 32767);
        // A length of 0 can mean an empty variable or none at all, and the last error tells them
        // apart. The destructor needs the difference.
        FHad = length > 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND;
        FPrevious.assign(previous, length);
        // The old value has to be read before this line, as it is lost afterwards.
        SetEnvironmentVariableW(AName, AValue.c_str());
    }
    // Passing nullptr removes the variable, so one that did not exist before is gone again instead
    // of being left empty.
    ~TEnvironmentValue() { SetEnvironmentVariableW(FName, FHad ? FPrevious.c_str() : nullptr); }

private:
    // The pointer is kept and not the text, so the name has to outlive the object; a literal does.
    const wchar_t* FName;
    bool FHad = false;
    std::wstring FPrevious;
};

TEST(FileTypeTest, ByTheLastExtensionIgnoringTheCaseOfLetters) {
    // The last extension decides, so backup.tar.zip is a zip. A dot in a folder name does not
    // count, which leaves C:\a.zip\b unknown, while a name that is nothing but an extension, .exe,
    // does count. The spelling jpeg is not recognised, though JPG is.
    const struct {
        const wchar_t* Name;
        TFileType Type;
    } rows[] = {
        {L"PHOTO.JPG", TFileType::ftJpeg},           {L"backup.tar.zip", TFileType::ftZip},
        {L"C:\\x.cab\\setup.CAB", TFileType::ftCAB}, {L"run.exe", TFileType::ftEXE},
        {L"readme", TFileType::ftUnknown},           {L"notes.txt", TFileType::ftUnknown},
        {L"C:\\a.zip\\b", TFileType::ftUnknown},     {L".exe", TFileType::ftEXE},
        {L"photo.jpeg", TFileType::ftUnknown},
    };
    for (const auto& row : rows)
        EXPECT_EQ(TLib::FileType(row.Name), row.Type) << testing::PrintToString(std::wstring(row.Name));
}

class FileQueryTest : public testing::Test {
protected:
    // Path() without an argument gives the tree's root with its trailing backslash. The object is
    // new for each test.
    TFileTree Tree{L"query"};
};

TEST_F(FileQueryTest, FileExistsForFilesFoldersAndMasks) {
    Tree.File(L"a.txt");
    Tree.File(L"deep\\er\\needle.log");
    EXPECT_TRUE(TLib::FileExists(Tree.Path(L"a.txt")));
    EXPECT_TRUE(TLib::FileExists(Tree.Path(L"deep")));
    EXPECT_TRUE(TLib::FileExists(Tree.Path(L"*.txt")));
    EXPECT_FALSE(TLib::FileExists(Tree.Path(L"b.txt")));
    // The file lies two levels down, so it is found only when the second argument asks for the
    // subfolders too.
    EXPECT_FALSE(TLib::FileExists(Tree.Path(L"needle.log")));
    EXPECT_TRUE(TLib::FileExists(Tree.Path(L"needle.log"), true));
    // The first mask matches nothing, so the answer rests on the second.
    EXPECT_TRUE(TLib::FileExists(Tree.Path(L"*.doc;needle.*"), true)) << "the name part is a mask list";
    EXPECT_FALSE(TLib::FileExists(Tree.Path(L"missing.log"), true));
}

TEST_F(FileQueryTest, FileMaskExistsCombinesTheMasks) {
    Tree.File(L"one.txt");
    Tree.Folder(L"sub.dat");
    // The leading blank is part of this file's name, and two of the rows below depend on it.
    Tree.File(L" spaced.log");
    const std::wstring folder = Tree.Path();
    // With *.txt matched and *.doc not, foAll fails, foNone fails and foAny holds. The mask "
    // *.log" finds " spaced.log", but " one.txt" does not find one.txt. An empty list gives false
    // even for foAll, so no masks at all does not count as all of them matched.
    const struct {
        const wchar_t* Masks;
        TFindOptions Option;
        bool Expected;
    } rows[] = {
        {L"*.txt;*.doc", foAll, false},
        {L"*.txt;*.doc", foNone, false},
        {L"*.txt;*.doc", foAny, true},
        {L"*.doc;*.xls", foNone, true},
        {L"*.doc;*.xls", foAny, false},
        {L"*.txt;*.dat", foAll, true},
        {L"*.dat", foAny, true},        // a matching folder counts
        {L"*.doc; *.log", foAny, true}, // the blank belongs to the second mask
        {L"*.doc; one.txt", foAny, false},
        {L"", foAny, false},
        {L"", foAll, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(TLib::FileMaskExists(folder, row.Masks, row.Option), row.Expected)
            << testing::PrintToString(std::wstring(row.Masks)) << " option " << row.Option;
}

TEST_F(FileQueryTest, FileMaskExistsPassesHiddenAndDotNamedEntriesBy) {
    // On a file system that drops the hidden bit secret.txt would be an ordinary match, and the
    // expectation below would not hold.
    if (!HiddenAttributesSurvive(Tree))
        GTEST_SKIP() << "this file system does not keep the hidden bit as Wine stores it";
    Tree.File(L"secret.txt", "", FILE_ATTRIBUTE_HIDDEN);
    Tree.File(L".profile.txt");
    // Both files match the mask by name, so false can only come from their being passed by: one
    // for its attribute, the other for its leading dot.
    EXPECT_FALSE(TLib::FileMaskExists(Tree.Path(), L"*.txt", foAny));
}

TEST_F(FileQueryTest, FoldersListsPlainSubfoldersInFull) {
    Tree.Folder(L"b");
    Tree.Folder(L"a");
    Tree.Folder(L".git");
    Tree.File(L"file.txt");
    // Where the bits are not kept, the folders hidden and system come out as plain ones, so the
    // expected list depends on this answer.
    const bool hiddenKept = HiddenAttributesSurvive(Tree);
    Tree.Folder(L"hidden", FILE_ATTRIBUTE_HIDDEN);
    Tree.Folder(L"system", FILE_ATTRIBUTE_SYSTEM);
    TStringList folders;
    // An entry put in beforehand shows that Folders appends to the list and does not clear it.
    folders.Add(L"kept");
    // The folder goes in without its trailing backslash, and the paths still come out properly
    // joined.
    EXPECT_TRUE(TLib::Folders(TLib::RemoveTrailingBackslash(Tree.Path()), folders));
    std::vector<std::wstring> entries = Entries(folders);
    // Calling front on an empty vector is undefined, so the test has to stop here if nothing came
    // back.
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front(), L"kept");
    // Sorting starts at the second entry, which keeps the one put in beforehand at the front.
    std::sort(entries.begin() + 1, entries.end());
    // Neither .git nor file.txt belongs here, whatever the file system keeps: dot-named folders
    // are left out, and files are not folders.
    std::vector<std::wstring> expected{L"kept", Tree.Path(L"a"), Tree.Path(L"b")};
    if (!hiddenKept)
        expected = {L"kept", Tree.Path(L"a"), Tree.Path(L"b"), Tree.Path(L"hidden"), Tree.Path(L"system")};
    EXPECT_EQ(entries, expected);

    TStringList none;
    EXPECT_FALSE(TLib::Folders(Tree.Path(L"missing"), none));
    EXPECT_EQ(none.Count(), 0);
    TStringList empty;
    // The result tells whether the folder could be searched, not whether a subfolder was added. A
    // caller has to look at the count for that.
    EXPECT_TRUE(TLib::Folders(Tree.Path(L"a"), empty)) << "the \".\" entry is enough";
    EXPECT_EQ(empty.Count(), 0);
}

TEST_F(FileQueryTest, FilesGoMaskByMaskThenDepthFirst) {
    Tree.File(L"top.txt");
    Tree.File(L"top.log");
    Tree.File(L".dotted.txt");
    Tree.File(L"sub\\inner.txt");
    Tree.File(L"sub\\deeper\\deepest.txt");
    Tree.File(L"sub2\\other.txt");
    Tree.File(L"name with spaces \u00e5\u00e4\u00f6 \u65e5\u672c.txt");
    TStringList files;
    // The first flag is false, so bare names come back; the second takes the subfolders in.
    EXPECT_TRUE(TLib::Files(Tree.Path(), L"*.txt;*.log;top.*", files, false, true));
    std::vector<std::wstring> entries = Entries(files);
    // The order of one folder's entries is the system's; sort within each block.
    ASSERT_EQ(entries.size(), 8u) << testing::PrintToString(entries);
    std::sort(entries.begin(), entries.begin() + 2);
    // Position 2 is the single match of *.log, so the block of top.* takes positions 3 and 4. The
    // last three stay unsorted: sub is finished, with deeper inside it, before sub2 begins.
    std::sort(entries.begin() + 3, entries.begin() + 5);
    const std::vector<std::wstring> expected{L"name with spaces \u00e5\u00e4\u00f6 \u65e5\u672c.txt",
                                             L"top.txt",
                                             L"top.log", // *.txt, *.log
                                             L"top.log",
                                             L"top.txt", // top.*
                                             L"inner.txt",
                                             L"deepest.txt",
                                             L"other.txt"};
    EXPECT_EQ(entries, expected);
}

// A mask names entries of the folder it is used in, exactly as written: one with a folder part
// selects nothing (it would name files of another folder as if they were here), and a blank is
// part of the mask.
TEST_F(FileQueryTest, AMaskSelectsOnlyNamesOfItsOwnFolderExactlyAsWritten) {
    Tree.File(L"f\\keep.txt");
    Tree.File(L"f\\sub\\inner.txt");
    Tree.File(L"f\\sub2\\own.txt");
    Tree.File(L"f\\ blank first.txt");
    const struct {
        const wchar_t* Folder;
        const wchar_t* Mask;
        std::vector<std::wstring> Expected;
    } rows[] = {
        {L"f", L"sub\\*.txt", {}},
        {L"f\\sub2", L"..\\*", {}},
        {L"f\\sub2", L"../*", {}},
        {L"f", L" *.*", {L" blank first.txt"}},
        {L"f", L"*.txt;sub\\*", {L" blank first.txt", L"keep.txt"}},
    };
    for (const auto& row : rows) {
        TStringList files;
        TLib::Files(Tree.Path(row.Folder), row.Mask, files, false, false);
        std::vector<std::wstring> entries = Entries(files);
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, row.Expected) << testing::PrintToString(std::wstring(row.Mask));
    }
    // The file keep.txt does exist one folder up, so false is not simply due to a missing file.
    EXPECT_FALSE(TLib::FileMaskExists(Tree.Path(L"f\\sub2"), L"..\\keep.txt", foAny));
    EXPECT_TRUE(TLib::DeleteFiles(Tree.Path(L"f\\sub2"), L"..\\*", false)) << "nothing selected";
    EXPECT_TRUE(TFileTree::Exists(Tree.Path(L"f\\keep.txt")));
    // This file would be lost if the mask were cut down to its last part, *, and used in the
    // folder itself.
    EXPECT_TRUE(TFileTree::Exists(Tree.Path(L"f\\sub2\\own.txt")));
}

TEST_F(FileQueryTest, FilesEntersNeitherHiddenNorSystemFoldersButListsSuchFiles) {
    if (!HiddenAttributesSurvive(Tree))
        GTEST_SKIP() << "this file system does not keep the hidden bit as Wine stores it";
    Tree.File(L"hidden-file.txt", "", FILE_ATTRIBUTE_HIDDEN);
    Tree.File(L"system-file.txt", "", FILE_ATTRIBUTE_SYSTEM);
    Tree.File(L"hidden\\inside.txt");
    // The folder is there already from the file above; this call puts the attribute on it once the
    // file is inside.
    Tree.Folder(L"hidden", FILE_ATTRIBUTE_HIDDEN);
    Tree.File(L"system\\inside.txt");
    Tree.Folder(L"system", FILE_ATTRIBUTE_SYSTEM);
    // A mask that matches everything takes a shorter way through the folders; the rules are the same.
    for (const wchar_t* mask : {L"*.txt", L"*.*", L"*"}) {
        TStringList files;
        TLib::Files(Tree.Path(), mask, files, false, true);
        std::vector<std::wstring> entries = Entries(files);
        std::sort(entries.begin(), entries.end());
        // The attributes bar folders from being entered but do not keep files off the list.
        // FileMaskExists differs here, as it passes hidden files by.
        EXPECT_EQ(entries, (std::vector<std::wstring>{L"hidden-file.txt", L"system-file.txt"}))
            << testing::PrintToString(std::wstring(mask));
    }
}

TEST_F(FileQueryTest, FilesWithARelativeFolderAndPaths) {
    Tree.File(L"top.txt");
    Tree.File(L"sub\\inner.txt");
    wchar_t previous[MAX_PATH];
    // The current directory belongs to the whole process, so it is put back before the checks and
    // before the tree is destroyed.
    GetCurrentDirectoryW(MAX_PATH, previous);
    SetCurrentDirectoryW(Tree.Path().c_str());
    TStringList files;
    TLib::Files(L".", L"*.txt", files, true, true);
    SetCurrentDirectoryW(previous);
    // Entries of the given folder keep the folder as it was written, hence .\top.txt, while those
    // from subfolders carry the full path. Code that compares the results has to expect both
    // forms.
    EXPECT_EQ(Entries(files), (std::vector<std::wstring>{L".\\top.txt", Tree.Path(L"sub\\inner.txt")}));

    TStringList prefilled;
    prefilled.Add(L"before");
    // The result tells whether the list holds anything in the end. The entry put in beforehand
    // makes it true although the folder is missing; the fresh list below gives false.
    EXPECT_TRUE(TLib::Files(Tree.Path(L"missing"), L"*.*", prefilled, true, true));
    TStringList fresh;
    EXPECT_FALSE(TLib::Files(Tree.Path(L"missing"), L"*.*", fresh, true, true));
}

TEST_F(FileQueryTest, CountsAndSizes) {
    Tree.File(L"a.txt", "12345");
    Tree.File(L"b.txt", "123");
    Tree.File(L".hidden-by-name", "1234567");
    Tree.File(L"sub\\c.txt", "1234567890");
    EXPECT_EQ(TLib::FileCount(Tree.Path(), L"*.txt", false), 2u);
    EXPECT_EQ(TLib::FileCount(Tree.Path(), L"*.txt", true), 3u);
    EXPECT_EQ(TLib::FileCount(Tree.Path(L"missing"), L"*.txt", true), 0u);
    EXPECT_EQ(TLib::FileSize(Tree.Path(L"a.txt")), 5u);
    // A folder and a missing name both give 0, so a size of 0 does not prove that an empty file is
    // there.
    EXPECT_EQ(TLib::FileSize(Tree.Path(L"sub")), 0u);
    EXPECT_EQ(TLib::FileSize(Tree.Path(L"missing")), 0u);
    // The sum is 5 + 3 + 7, and the 10 bytes in sub are left out.
    EXPECT_EQ(TLib::FolderSize(Tree.Path()), 15u) << "dot-named files count, subfolders are not entered";

    // Starting at -1 shows that the call sets both values itself.
    int32_t files = -1;
    int64_t size = -1;
    TLib::FolderSize(Tree.Path(), files, size, true);
    EXPECT_EQ(files, 4);
    // With the subfolder the sum is 15 + 10, spread over four files.
    EXPECT_EQ(size, 25);
    TLib::FolderSize(Tree.Path(), files, size, false);
    EXPECT_EQ(files, 3);
    EXPECT_EQ(size, 15);
    TLib::FolderSize(Tree.Path(L"missing"), files, size, true);
    // The numbers of the call before are overwritten with 0; results are not added up from one
    // call to the next.
    EXPECT_EQ(files, 0);
    EXPECT_EQ(size, 0);
}

TEST_F(FileQueryTest, FolderSizeWrapsAtFourGibibytes) {
    // Sparse on this file system: set the end, write nothing.
    for (const auto& [name, gibibytes] : {std::pair{L"three", 3LL}, std::pair{L"two", 2LL}}) {
        const HANDLE file =
            CreateFileW(Tree.Path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        LARGE_INTEGER end{};
        // The long long matters: 3 shifted by 30 is 3221225472, which does not fit in a 32-bit
        // int.
        end.QuadPart = gibibytes << 30;
        SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
        // SetEndOfFile makes the current position the length, so the pointer has to be moved
        // first.
        SetEndOfFile(file);
        CloseHandle(file);
    }
    EXPECT_EQ(TLib::FileSize(Tree.Path(L"three")), 3ULL << 30);
    // The sum is 5 GiB, and 5 - 4 leaves 1 GiB in the 32-bit result. The overload with output
    // arguments counts in 64 bits and gives all 5.
    EXPECT_EQ(TLib::FolderSize(Tree.Path()), 1u << 30);
    int32_t files = 0;
    int64_t size = 0;
    TLib::FolderSize(Tree.Path(), files, size, false);
    EXPECT_EQ(size, 5LL << 30);
}

TEST_F(FileQueryTest, FindFileSearchesPathThenTheProgramFolderThenTheGivenFolders) {
    Tree.File(L"p1\\only-in-path.txt");
    Tree.File(L"s1\\both.txt", "first");
    Tree.File(L"s2\\both.txt", "second");
    Tree.File(L"s2\\only-in-s2.txt");
    const std::wstring p1 = Tree.Path(L"p1"), s1 = Tree.Path(L"s1"), s2 = Tree.Path(L"s2");
    {
        // PATH is replaced for the length of this block, so files from the machine's own PATH
        // cannot slip into the results.
        const TEnvironmentValue path(L"PATH", p1);
        EXPECT_EQ(TLib::FindFile(L"only-in-path.txt", L""), Tree.Path(L"p1\\only-in-path.txt"));
        // Both folders hold both.txt, and the one named first wins. The next line turns the order
        // round and uses a semicolon, which separates as well as the comma.
        EXPECT_EQ(TLib::FindFile(L"both.txt", s1 + L"," + s2), Tree.Path(L"s1\\both.txt"));
        EXPECT_EQ(TLib::FindFile(L"both.txt", s2 + L";" + s1), Tree.Path(L"s2\\both.txt"));
        EXPECT_EQ(TLib::FindFile(L"only-in-s2.txt", s1 + L"," + s2), Tree.Path(L"s2\\only-in-s2.txt"));
        // The file is neither in p1 nor in a given folder, so it has to come from the program's
        // own folder. The test program must keep this name for the check to hold.
        EXPECT_EQ(TLib::FindFile(L"file_tests.exe", L""), TLib::AppFolder() + L"file_tests.exe");
        EXPECT_EQ(TLib::FindFile(L"only-in-s2.txt", s1 + L",," + s2), L"")
            << "an empty element ends the search";
        EXPECT_EQ(TLib::FindFile(L"nowhere.txt", s1), L"");
    }
    {
        // The trailing semicolon leaves an empty element at the end of PATH. The search stops
        // there, before the program folder and s2, but p1 comes earlier and is still searched.
        const TEnvironmentValue path(L"PATH", p1 + L";");
        EXPECT_EQ(TLib::FindFile(L"only-in-s2.txt", s2), L"") << "PATH ending in \";\"";
        EXPECT_EQ(TLib::FindFile(L"only-in-path.txt", s2), Tree.Path(L"p1\\only-in-path.txt"));
    }
    {
        // An empty PATH begins with an empty element, so the search ends at once, and even the
        // running program's own file is not found.
        const TEnvironmentValue path(L"PATH", L"");
        EXPECT_EQ(TLib::FindFile(L"file_tests.exe", s2), L"") << "an empty PATH";
    }
}

TEST(FileAttrTest, SixLettersInTheirOrder) {
    // The letters stand for hidden, system, directory, archive, read-only and link. 0x0021 is 0x20
    // archive plus 0x01 read-only, giving ---ar-. 0x0416 is 0x400 reparse point, 0x10 directory,
    // 0x04 system and 0x02 hidden, giving hsd--l. 0x0080 is the normal attribute and has no
    // letter.
    const struct {
        uint16_t Attributes;
        const wchar_t* Text;
    } rows[] = {{0x0021, L"---ar-"},
                {0x0416, L"hsd--l"},
                {0x0000, L"------"},
                {0xFFFF, L"hsdarl"},
                {0x0080, L"------"}};
    for (const auto& row : rows)
        EXPECT_EQ(TLib::FileAttr(row.Attributes), row.Text) << row.Attributes;
}

TEST_F(FileQueryTest, AttributesOfNamesReadAndWritten) {
    const std::wstring file = Tree.File(L"file.txt");
    EXPECT_TRUE(TLib::SetFileAttributes(file, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    // Just these two bits are compared, so the check does not depend on how the file system treats
    // the others.
    EXPECT_EQ(TLib::FileAttr(file) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY),
              FILE_ATTRIBUTE_READONLY);
    // The file is read-only and not hidden, so one of the given bits is enough for true.
    EXPECT_TRUE(TLib::FileHasAttr(file, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    EXPECT_FALSE(TLib::FileHasAttr(file, FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_TRUE(TLib::SetFileAttributes(file, FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(TLib::FileHasAttr(Tree.Path(), FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(TLib::FileAttr(Tree.Path(L"missing")), 0xFFFF);
    // FileAttr answers 0xFFFF for a missing name, which has all bits set, so FileHasAttr says true
    // for it. A caller that can meet missing names has to check for existence first.
    EXPECT_TRUE(TLib::FileHasAttr(Tree.Path(L"missing"), FILE_ATTRIBUTE_HIDDEN));
    EXPECT_FALSE(TLib::SetFileAttributes(Tree.Path(L"missing"), FILE_ATTRIBUTE_NORMAL));
}

// The walks never enter a link: not one that leads out of the tree, not one back into it.
TEST(LinkTreeTest, WalksPassLinksBy) {
    const char* root = std::getenv("TONELATCH_LINK_TREES");
    if (!root)
        GTEST_SKIP() << "run by ctest, which makes the link trees";
    // The bytes are widened one by one, so the path has to be plain ASCII.
    const std::wstring tree = std::wstring(root, root + std::strlen(root)) + L"\\walk\\tree\\";
    // 0x0410 is the reparse point bit 0x0400 with the directory bit 0x0010, and both have to be
    // set. Without a real link here the checks below would pass for the wrong reason.
    ASSERT_EQ(TLib::FileAttr(tree + L"back") & 0x0410, 0x0410) << "Wine shows the link as a linked folder";

    // The match-all mask takes a shorter way through the folders, so each way is tested for links.
    for (const wchar_t* mask : {L"*.txt", L"*.*"}) {
        TStringList files;
        TLib::Files(tree, mask, files, true, true);
        // No sorting is needed: a folder's own files come before those of its subfolders, and each
        // of the two folders has one.
        EXPECT_EQ(Entries(files), (std::vector<std::wstring>{tree + L"file.txt", tree + L"sub\\inner.txt"}));
    }
    EXPECT_FALSE(TLib::FileExists(tree + L"keep.txt", true));
    int32_t count = 0;
    int64_t size = 0;
    TLib::FolderSize(tree, count, size, true);
    // The count and the 9 bytes are those of file.txt and inner.txt alone. Following the link back
    // into the tree would count them again.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(size, 9);
    TStringList folders;
    TLib::Folders(tree, folders);
    // Code that walks on from this list has to test each entry for a link itself.
    EXPECT_EQ(folders.Count(), 2) << "the listing itself names the link";
}

} // namespace

namespace {

// Random mask lists and names: every file listed exists under the name given, and nothing raises.
TEST(RandomInputTest, MaskListsAndNames) {
    const TFileTree tree(L"random-masks");
    // The name x;y.dat contains the character that separates masks. It cannot be written as a
    // mask, but a wildcard can still list it, and it then has to be found under its full name.
    for (const wchar_t* name :
         {L"a.txt", L"b c.log", L".dot", L"\u00e5\u00e4.TXT", L"x;y.dat", L"sub\\d.txt"})
        tree.File(name);
    TRandomInput random("Files");
    // The pool mixes wildcards, separators, blanks, both slashes and characters that Windows
    // forbids in names with a few letters that do occur in the tree, so some of the masks match.
    const std::wstring pool = L"*?.;, abtxTX\\:\u00e5/\"<>|";
    while (random.KeepGoing()) {
        const std::wstring masks = random.TextFrom(pool, 14);
        random.Call(TRandomInput::Show(masks), [&] {
            TStringList files;
            // Full paths are asked for, so that each entry can be looked up as it stands. The
            // subfolders are taken in about half of the time.
            TLib::Files(tree.Path(), masks, files, true, random.Below(2) == 1);
            for (int i = 0; i < files.Count(); ++i)
                EXPECT_TRUE(TLib::FileExists(files.Strings(i))) << TRandomInput::Show(files.Strings(i));
            // This call and the two after it have no expected answer; they are here to show that
            // odd input does not make them raise.
            TLib::FileMaskExists(tree.Path(), masks, static_cast<TFindOptions>(random.Below(3)));
            TLib::FileType(masks);
            TLib::FindFile(masks, tree.Path());
        });
    }
}

} // namespace
