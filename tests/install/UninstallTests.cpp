// The uninstaller run silently, as Installed apps or a package manager runs it, while the
// program runs: the running copy quits, everything the installer wrote goes (the "Start with
// Windows" entry too), a file of the user's stays, and the settings go only with /PURGE.
#include "install/InstallerFixture.h"
#include "support/ChildProcess.h"

#include <cstdio>

using namespace Installer;

namespace {

struct TUninstallCase {
    const char* Name;
    const wchar_t* Extra; // after QuietUninstallString
    bool Purge;
    bool UserFile;
};

class UninstallTest : public TInstallerTest, public testing::WithParamInterface<TUninstallCase> {};

TEST_P(UninstallTest, TheRunningCopyQuitsAndOnlyWhatWasInstalledGoes) {
    const TUninstallCase& row = GetParam();
    ASSERT_EQ(RunSetup(SetupProgram(), L"/S"), 0);
    const std::wstring folder = DefaultFolder(), program = ProgramIn(folder);
    WriteText(KRunKey, KRunValue, Quoted(program));
    WriteText(KSettingsKey, L"KeptThroughUninstall", L"yes");
    // Another program's autostart entry is not ours to take.
    WriteText(KRunKey, L"Another Program", L"\"C:\\Other\\other.exe\"");
    const std::wstring notes = folder + L"\\my notes.txt";
    if (row.UserFile) {
        std::FILE* file = _wfopen(notes.c_str(), L"wb");
        ASSERT_NE(file, nullptr);
        std::fputs("mine", file);
        std::fclose(file);
    }
    TChildProcess running(Quoted(program));
    ASSERT_TRUE(running.Started());
    ASSERT_NE(MainWindowOf(running.Process().dwProcessId), nullptr);

    const auto command = ReadText(KUninstallKey, L"QuietUninstallString");
    ASSERT_TRUE(command);
    EXPECT_EQ(RunUninstall(*command + row.Extra), 0);
    EXPECT_EQ(running.Ended(10000), 0) << "the running copy quit by itself";
    EXPECT_TRUE(RunningCopies().empty());

    EXPECT_FALSE(FileExists(program));
    EXPECT_FALSE(FileExists(UninstallerIn(folder)));
    EXPECT_EQ(FolderExists(folder), row.UserFile) << "the folder goes when nothing of the user's is in it";
    if (row.UserFile) {
        const auto mine = FileBytes(notes);
        EXPECT_EQ(std::string(mine.begin(), mine.end()), "mine");
    }
    EXPECT_FALSE(FileExists(StartMenuShortcut()));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, KUninstallKey));
    EXPECT_FALSE(ReadText(KRunKey, KRunValue)) << "the entry would start a program that is gone";
    EXPECT_EQ(ReadText(KRunKey, L"Another Program"), L"\"C:\\Other\\other.exe\"");
    EXPECT_EQ(ReadText(KSettingsKey, L"KeptThroughUninstall").has_value(), !row.Purge);
    RegDeleteKeyValueW(HKEY_CURRENT_USER, KRunKey, L"Another Program");
}

INSTANTIATE_TEST_SUITE_P(Silent, UninstallTest,
                         testing::Values(TUninstallCase{"KeepsSettingsAndTheUsersFile", L"", false, true},
                                         TUninstallCase{"PurgeRemovesSettingsAndTheEmptyFolder", L" /PURGE",
                                                        true, false}),
                         [](const testing::TestParamInfo<TUninstallCase>& AInfo) {
                             return std::string(AInfo.param.Name);
                         });

} // namespace
