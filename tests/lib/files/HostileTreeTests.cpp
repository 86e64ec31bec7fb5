// The copy, move and delete functions on trees that real disks hold and Windows' own rules would
// never make: names ending in a dot or a blank, a file named like a device, names that differ only
// in case, dot-named entries, links reached through a long-form path, and trees thousands of
// levels deep. Everything happens in the test's own folders or in the host-made link trees.
#include "base/Exception.h"
#include "base/StringList.h"
#include "lib/Lib.h"
#include "lib/files/FileTree.h"
#include "support/RandomInput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// The library's file functions carry these names; the system's are called by their W names.
#undef CopyFile
#undef MoveFile
#undef DeleteFile
#undef GetTempFileName

namespace {

std::wstring Long(const std::wstring& APath) {
    return L"\\\\?\\" + APath;
}

// A file made through its long form (with its folder), so that its name stays exactly as given.
void MakeFile(const std::wstring& APath, const std::string& AContent) {
    CreateDirectoryW(Long(APath.substr(0, APath.find_last_of(L'\\'))).c_str(), nullptr);
    const HANDLE file =
        CreateFileW(Long(APath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot make " << testing::PrintToString(APath);
    DWORD written = 0;
    WriteFile(file, AContent.data(), static_cast<DWORD>(AContent.size()), &written, nullptr);
    CloseHandle(file);
}

// Read and tested through the long form as well: "x." is never taken for "x".
std::string ReadExactly(const std::wstring& APath) {
    return TFileTree::Read(Long(APath));
}
bool ExistsExactly(const std::wstring& APath) {
    return TFileTree::Exists(Long(APath));
}

std::vector<std::wstring> ListedNames(const std::wstring& AFolder);

std::wstring LinkTrees() {
    const char* root = std::getenv("TONELATCH_LINK_TREES");
    return root ? std::wstring(root, root + std::strlen(root)) : L"";
}

// Names that plain paths alter: each sits beside the name it would be taken for.
const struct {
    const wchar_t* Name;
    const char* Content;
} KOddNames[] = {{L"x.", "x with a dot"}, {L"x", "plain x"},     {L"y ", "y with a blank"},
                 {L"y", "plain y"},       {L"NUL", "no device"}, {L"com1.txt", "no port"}};

class HostileTreeTest : public testing::Test {
protected:
    void MakeOddNames(const std::wstring& AFolder) {
        Tree.Folder(AFolder);
        for (const auto& odd : KOddNames)
            MakeFile(Tree.Path(AFolder + L"\\" + odd.Name), odd.Content);
    }
    void ExpectOddNames(const std::wstring& AFolder) {
        for (const auto& odd : KOddNames)
            EXPECT_EQ(ReadExactly(Tree.Path(AFolder + L"\\" + odd.Name)), odd.Content)
                << testing::PrintToString(std::wstring(odd.Name));
    }

    TFileTree Tree{L"hostile"};
};

TEST_F(HostileTreeTest, CopyAndMoveFolderKeepEveryOddNameApart) {
    MakeOddNames(L"src");
    MakeFile(Tree.Path(L"src\\sub.\\inner"), "inside a folder with a dot");
    EXPECT_TRUE(TLib::CopyFolder(Tree.Path(L"src"), Tree.Path(L"copy"), true));
    ExpectOddNames(L"copy");
    EXPECT_EQ(ReadExactly(Tree.Path(L"copy\\sub.\\inner")), "inside a folder with a dot");
    EXPECT_FALSE(ExistsExactly(Tree.Path(L"copy\\sub"))) << "the folder keeps its dot";

    EXPECT_TRUE(TLib::MoveFolder(Tree.Path(L"copy"), Tree.Path(L"moved")));
    ExpectOddNames(L"moved");
    EXPECT_FALSE(ExistsExactly(Tree.Path(L"copy")));
}

// A name given with a trailing dot names that entry, never the one without it.
TEST_F(HostileTreeTest, TheFileCallsActOnTheNameGivenNotOnAnotherOne) {
    MakeOddNames(L"dir");
    const std::wstring dir = Tree.Path(L"dir\\");
    EXPECT_TRUE(TLib::DeleteFile(dir + L"x."));
    EXPECT_FALSE(ExistsExactly(dir + L"x."));
    EXPECT_EQ(ReadExactly(dir + L"x"), "plain x");
    EXPECT_FALSE(TLib::DeleteFile(dir + L"x.")) << "gone, and \"x\" is not it";
    EXPECT_EQ(ReadExactly(dir + L"x"), "plain x");

    EXPECT_TRUE(TLib::MoveFile(dir + L"y ", dir + L"z"));
    EXPECT_EQ(ReadExactly(dir + L"z"), "y with a blank");
    EXPECT_EQ(ReadExactly(dir + L"y"), "plain y");
    EXPECT_FALSE(ExistsExactly(dir + L"y "));

    EXPECT_TRUE(TLib::CopyFile(dir + L"NUL", dir + L"copied-nul"));
    EXPECT_EQ(ReadExactly(dir + L"copied-nul"), "no device");
    EXPECT_TRUE(TLib::CopyFile(dir + L"y", Long(dir + L"w.")));
    EXPECT_EQ(ReadExactly(dir + L"w."), "plain y") << "a destination in long form is taken literally";
    EXPECT_FALSE(ExistsExactly(dir + L"w"));
}

// A plain destination means what the system's own calls make of it: its trailing dots and blanks
// are dropped, as Explorer and every other program would read it. No name ending in a dot is made.
TEST_F(HostileTreeTest, APlainDestinationFollowsTheRulesOfPlainPaths) {
    Tree.File(L"d\\a.txt", "a");
    Tree.File(L"d\\src\\inner.txt", "inner");
    const std::wstring d = Tree.Path(L"d\\");
    TStringList list;
    list.Add(d + L"a.txt");

    EXPECT_FALSE(TLib::MoveFile(d + L"a.txt", d + L"a.txt.")) << "the same file";
    EXPECT_EQ(ReadExactly(d + L"a.txt"), "a");
    EXPECT_TRUE(TLib::CopyFile(d + L"a.txt", d + L"b.txt. "));
    EXPECT_TRUE(TLib::CopyFolder(d + L"src", d + L"copy.", true));
    EXPECT_TRUE(TLib::MoveFolder(d + L"copy", d + L"moved "));
    EXPECT_TRUE(TLib::CopyFileList(list, d + L"list."));
    const std::wstring temp = TLib::GetTempFileName(d + L"temp.", L"txt", false);
    EXPECT_EQ(temp.find(L"temp.\\"), std::wstring::npos) << testing::PrintToString(temp);
    EXPECT_FALSE(TLib::CopyFile(d + L"a.txt", d + L"NUL")) << "a device, not a file";
    EXPECT_FALSE(TLib::MoveFile(d + L"a.txt", d + L"com1.txt"));

    EXPECT_EQ(ListedNames(Tree.Path(L"d")),
              (std::vector<std::wstring>{L"a.txt", L"b.txt", L"list", L"moved", L"src", L"temp"}));
    EXPECT_EQ(ReadExactly(d + L"b.txt"), "a");
    EXPECT_EQ(ReadExactly(d + L"moved\\inner.txt"), "inner");
    EXPECT_EQ(ReadExactly(d + L"list\\a.txt"), "a");
    EXPECT_EQ(ListedNames(Tree.Path(L"d\\temp")).size(), 1u);
    EXPECT_TRUE(TLib::MoveFileList(list, d + L"moved-list.."));
    EXPECT_EQ(ReadExactly(d + L"moved-list\\a.txt"), "a");
    EXPECT_FALSE(ExistsExactly(d + L"a.txt"));
}

// Every whole-folder function takes dot-named files and folders like any other.
TEST_F(HostileTreeTest, DotNamedEntriesAreCopiedMovedAndDeleted) {
    Tree.File(L"src\\.env", "secret=1");
    Tree.File(L"src\\.git\\config", "[core]");
    Tree.File(L"src\\plain.txt", "plain");
    EXPECT_TRUE(TLib::CopyFolder(Tree.Path(L"src"), Tree.Path(L"copy"), true));
    EXPECT_EQ(TFileTree::Read(Tree.Path(L"copy\\.env")), "secret=1");
    EXPECT_EQ(TFileTree::Read(Tree.Path(L"copy\\.git\\config")), "[core]");

    EXPECT_TRUE(TLib::MoveFolder(Tree.Path(L"copy"), Tree.Path(L"moved")));
    EXPECT_EQ(TFileTree::Read(Tree.Path(L"moved\\.git\\config")), "[core]");
    EXPECT_FALSE(TFileTree::Exists(Tree.Path(L"copy")));

    EXPECT_TRUE(TLib::DeleteFolderContent(Tree.Path(L"moved"), true));
    EXPECT_TRUE(TFileTree::Exists(Tree.Path(L"moved")));
    EXPECT_FALSE(TFileTree::Exists(Tree.Path(L"moved\\.env")));
    EXPECT_FALSE(TFileTree::Exists(Tree.Path(L"moved\\.git")));

    Tree.File(L"src\\.gitignore", "*.o");
    EXPECT_TRUE(TLib::DeleteFolder(Tree.Path(L"src"), true));
    EXPECT_FALSE(TFileTree::Exists(Tree.Path(L"src")));
}

// Two names the destination cannot tell apart never become one: the copy fails, and the move
// keeps its source whole. The names are the host's, as Wine cannot make such a pair.
TEST(CaseNamesTest, ACopyThatCannotKeepBothNamesFails) {
    if (LinkTrees().empty())
        GTEST_SKIP() << "run by ctest, which makes the host's trees";
    const std::wstring source = LinkTrees() + L"\\case\\tree";
    ASSERT_EQ(TFileTree::Read(source + L"\\Name.txt"), "upper");
    const TFileTree target(L"case-copy");
    const bool copied = TLib::CopyFolder(source, target.Path(L"copy"), true);
    TStringList names;
    TLib::Files(target.Path(L"copy"), L"*", names, false, false);
    EXPECT_EQ(copied, names.Count() == 2) << "true only with both names in the copy";
    if (copied)
        return; // a destination that tells the two apart: nothing more to see
    EXPECT_FALSE(TLib::MoveFolder(source, target.Path(L"moved")));
    EXPECT_EQ(TFileTree::Read(source + L"\\Name.txt"), "upper");
    EXPECT_EQ(TFileTree::Read(source + L"\\name.txt"), "lower");
    TStringList left;
    TLib::Files(source, L"*", left, false, false);
    EXPECT_EQ(left.Count(), 2) << "the source keeps both";
}

// In a folder that tells case apart, deleting "case.txt" leaves "Case.txt" for the name to find:
// the file named went, and the answer says so.
TEST(CaseNamesTest, DeletingOneOfTwoCaseTwinsAnswersThatItWent) {
    if (LinkTrees().empty())
        GTEST_SKIP() << "run by ctest, which makes the host's trees";
    const std::wstring folder = LinkTrees() + L"\\case\\delete";
    ASSERT_EQ(TFileTree::Read(folder + L"\\case.txt"), "lower");

    EXPECT_TRUE(TLib::DeleteFile(folder + L"\\case.txt"));
    EXPECT_EQ(ListedNames(folder), (std::vector<std::wstring>{L"Case.txt"}));
    EXPECT_TRUE(TLib::DeleteFile(folder + L"\\case.txt")) << "the name now leads to the other, which goes";
    EXPECT_FALSE(TLib::DeleteFile(folder + L"\\case.txt")) << "nothing left to delete";
}

// A link reached through a long-form path is still a link: a deletion removes it at most, and
// never what it leads to.
TEST(LinkTreeTest, ALongFormPathDoesNotHideALink) {
    if (LinkTrees().empty())
        GTEST_SKIP() << "run by ctest, which makes the link trees";
    const std::wstring base = L"\\\\?\\" + LinkTrees() + L"\\longform\\";
    const bool emptied = TLib::DeleteFolderContent(base + L"tree\\sub", true);
    EXPECT_EQ(TFileTree::Read(base + L"outside\\keep.txt"), "keep");
    EXPECT_TRUE(TFileTree::Exists(base + L"outside\\empty"));
    EXPECT_FALSE(TFileTree::Exists(base + L"tree\\sub\\inner.txt"));
    EXPECT_EQ(emptied, !TFileTree::Exists(base + L"tree\\sub\\out"));

    const bool deleted = TLib::DeleteFolder(base + L"tree\\sub\\out", true);
    EXPECT_EQ(deleted, !TFileTree::Exists(base + L"tree\\sub\\out"));
    EXPECT_EQ(TFileTree::Read(base + L"outside\\keep.txt"), "keep");
    EXPECT_TRUE(TFileTree::Exists(base + L"outside"));
}

// Every function of the copy family takes long-form names as they are.
TEST_F(HostileTreeTest, TheCopyFamilyTakesLongFormNames) {
    const std::wstring src = Long(Tree.Path(L"src\\"));
    MakeFile(Tree.Path(L"src\\f.txt"), "f");
    Tree.Folder(L"src\\sub");
    MakeFile(Tree.Path(L"src\\sub\\g.txt"), "g");
    EXPECT_TRUE(TLib::CopyFile(src + L"f.txt", src + L"c.txt"));
    EXPECT_EQ(TFileTree::Read(Tree.Path(L"src\\c.txt")), "f");
    EXPECT_TRUE(TLib::MoveFile(src + L"c.txt", src + L"m.txt"));
    EXPECT_EQ(TFileTree::Read(Tree.Path(L"src\\m.txt")), "f");
    EXPECT_FALSE(TFileTree::Exists(Tree.Path(L"src\\c.txt")));
    EXPECT_TRUE(TLib::MoveFolder(src + L"sub", Long(Tree.Path(L"moved-sub"))));
    EXPECT_EQ(TFileTree::Read(Tree.Path(L"moved-sub\\g.txt")), "g");
    EXPECT_THROW(TLib::CopyFile(src + L"f.txt", src + L"*.txt"), Exception) << "a mask is still a mask";

    // A temporary name in a long-form folder of 320 characters, handed out without its file.
    const std::wstring deep = Long(Tree.Path(std::wstring(150, L'a') + L"\\" + std::wstring(150, L'b')));
    ASSERT_GT(deep.size(), 320u);
    const std::wstring name = TLib::GetTempFileName(deep, L"tmp", true);
    EXPECT_EQ(name.rfind(deep, 0), 0u);
    EXPECT_FALSE(TFileTree::Exists(name));
    const std::wstring kept = TLib::GetTempFileName(deep, L"tmp", false);
    EXPECT_TRUE(TFileTree::Exists(kept));
    EXPECT_TRUE(TLib::DeleteFile(kept));
    EXPECT_FALSE(TFileTree::Exists(kept));
}

// A tree deeper than the shell can name (paths of some 700 characters): copied and deleted whole.
// (The benchmark takes one of 2,000 levels: Wine looks every level of a path up again, so such a
// tree costs minutes there.)
TEST_F(HostileTreeTest, ATreeThreeHundredLevelsDeepIsCopiedAndDeleted) {
    constexpr int KDepth = 300;
    std::wstring path = Long(Tree.Path(L"deep"));
    CreateDirectoryW(path.c_str(), nullptr);
    for (int level = 0; level < KDepth; ++level) {
        path += L"\\d";
        ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr)) << "level " << level;
    }
    MakeFile(path.substr(4) + L"\\bottom.txt", "bottom");
    EXPECT_TRUE(TLib::CopyFolder(Tree.Path(L"deep"), Tree.Path(L"copy"), true));
    std::wstring copied = Long(Tree.Path(L"copy"));
    for (int level = 0; level < KDepth; ++level)
        copied += L"\\d";
    EXPECT_EQ(TFileTree::Read(copied + L"\\bottom.txt"), "bottom");
    EXPECT_TRUE(TLib::DeleteFolder(Tree.Path(L"deep"), true));
    EXPECT_FALSE(TFileTree::Exists(Tree.Path(L"deep")));
    EXPECT_TRUE(TLib::DeleteFolderContent(Tree.Path(L"copy"), true));
    EXPECT_FALSE(TFileTree::Exists(Tree.Path(L"copy\\d")));
}

// A name or folder with wildcards names nothing: no pattern comes back as a file, and no listing
// is made of a folder that does not exist.
TEST_F(HostileTreeTest, WildcardsNameNoFileAndNoFolder) {
    Tree.File(L"p\\a.txt");
    Tree.File(L"p\\sub\\b.txt");
    EXPECT_EQ(TLib::FindFile(L"?", L""), L"");
    EXPECT_EQ(TLib::FindFile(L"*.exe", TLib::AppFolder()), L"");
    EXPECT_EQ(TLib::FindFile(L"file_test?.exe", TLib::AppFolder()), L"");
    const std::wstring wild = Tree.Path(L"p\\*");
    TStringList files;
    EXPECT_FALSE(TLib::Files(wild, L"*", files, true, true));
    EXPECT_EQ(files.Count(), 0);
    EXPECT_EQ(TLib::FileCount(Tree.Path(L"?"), L"*", true), 0u);
    TStringList folders;
    EXPECT_FALSE(TLib::Folders(Tree.Path(L"p*"), folders));
    EXPECT_EQ(folders.Count(), 0);
    EXPECT_FALSE(TLib::FileMaskExists(Tree.Path(L"p?"), L"*", foAny));
    EXPECT_TRUE(TLib::FileMaskExists(Tree.Path(L"p"), L"*", foAny));

    // The directory search's other wildcards, and a "/" that a long-form folder takes as part of
    // the name.
    for (const wchar_t* name : {L">", L"<", L"\"", L"a.tx>", L"a<", L"a\".txt"}) {
        EXPECT_EQ(TLib::FindFile(name, L""), L"") << testing::PrintToString(name);
        EXPECT_EQ(TLib::FindFile(name, Tree.Path(L"p")), L"") << testing::PrintToString(name);
    }
    EXPECT_EQ(TLib::FindFile(L"/", Long(Tree.Path(L"p"))), L"");
    EXPECT_EQ(TLib::FindFile(L"/a.txt", Long(Tree.Path(L"p"))), L"");
    EXPECT_NE(TLib::FindFile(L"a.txt", Long(Tree.Path(L"p"))), L"") << "a plain name is found there";
    for (const std::wstring& folder :
         {Tree.Path(L"p>"), Tree.Path(L"p<"), Tree.Path(L"p\""), Long(Tree.Path(L"p")) + L">"}) {
        TStringList listed;
        EXPECT_FALSE(TLib::Files(folder, L"*", listed, true, true)) << testing::PrintToString(folder);
        EXPECT_EQ(listed.Count(), 0);
        EXPECT_EQ(TLib::FileCount(folder, L"*", true), 0u);
        EXPECT_FALSE(TLib::Folders(folder, listed));
        EXPECT_FALSE(TLib::FileMaskExists(folder, L"*", foAny));
    }
}

// The names the system lists in a folder, through its long form, sorted.
std::vector<std::wstring> ListedNames(const std::wstring& AFolder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW(Long(AFolder + L"\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(name);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

// Random folders of odd names (dots and blanks at the end, device names, dot-names, one level
// down too): a copy reproduces every name exactly or fails, a move never loses one, and the
// deletion leaves nothing.
TEST(RandomInputTest, OddNamesSurviveCopyMoveAndDelete) {
    const TFileTree tree(L"random-names");
    TRandomInput random("CopyFolder");
    const std::wstring stems[] = {L"x", L"X", L"nul", L"CON", L"com1", L"lpt9", L".", L"a b", L"\u00e5"};
    const std::wstring ends[] = {L"", L".", L" ", L"..", L". ", L".txt", L".TXT"};
    int round = 0;
    while (random.KeepGoing()) {
        const std::wstring source = tree.Path(L"src" + std::to_wstring(++round));
        CreateDirectoryW(Long(source).c_str(), nullptr);
        for (size_t i = random.Below(6) + 1; i > 0; --i) {
            const std::wstring name =
                stems[random.Below(std::size(stems))] + ends[random.Below(std::size(ends))];
            const std::wstring path = Long(source + L"\\" + name);
            if (name == L"." || name == L"..")
                continue;
            if (random.Below(3) == 0) {
                CreateDirectoryW(path.c_str(), nullptr);
                continue;
            }
            const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
            if (file != INVALID_HANDLE_VALUE)
                CloseHandle(file);
        }
        const std::vector<std::wstring> names = ListedNames(source);
        const std::string shown = [&] {
            std::string text;
            for (const std::wstring& name : names)
                text += TRandomInput::Show(name) + " ";
            return text;
        }();
        random.Call(shown, [&] {
            const std::wstring copy = source + L"-copy", moved = source + L"-moved";
            if (TLib::CopyFolder(source, copy, true)) {
                EXPECT_EQ(ListedNames(copy), names) << shown;
            }
            if (TLib::MoveFolder(copy, moved)) {
                EXPECT_EQ(ListedNames(moved), names) << shown;
                EXPECT_FALSE(ExistsExactly(copy));
            }
            EXPECT_TRUE(TLib::DeleteFolder(source, true)) << shown;
            EXPECT_FALSE(ExistsExactly(source)) << shown;
        });
    }
}

} // namespace
