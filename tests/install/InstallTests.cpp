// The installer run as a user or a package manager runs it: silently, into the user's own
// folder or another, again over itself, and twice at once.
#include "install/InstallerFixture.h"
#include "install/MachineSnapshot.h"
#include "support/ChildProcess.h"

#include <filesystem>
#include <set>

using namespace Installer;

namespace {

// Gives names without their paths and does not go into subfolders, though it lists them. With the
// error_code a missing folder yields an empty set instead of an exception, so the comparison fails
// with a readable message.
std::set<std::wstring> FilesIn(const std::wstring& AFolder) {
    std::set<std::wstring> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(AFolder), ignored))
        names.insert(entry.path().filename().wstring());
    return names;
}

// Each test runs real setup programs with /S and then judges by what is left behind: the files in
// the folder, the values of the uninstall key and, in some, the Start menu shortcut. Setups run
// through RunSetup when only the result matters, and as a TChildProcess when the test has to act
// while they run.
class InstallTest : public TInstallerTest {};

TEST_F(InstallTest, SilentInstallPutsEverythingInTheUsersOwnPlacesAndNothingInTheMachines) {
    // Must come before the setup runs; the last check compares it with a second snapshot.
    const TMachineSnapshot before = TakeMachineSnapshot();
    // Two empty snapshots would be equal and the last check would pass without having compared
    // anything.
    ASSERT_GT(before.size(), 1000u) << "the machine's registry was read";

    ASSERT_EQ(RunSetup(SetupProgram(), L"/S"), 0);

    const std::wstring folder = DefaultFolder();
    EXPECT_EQ(FilesIn(folder), (std::set<std::wstring>{L"Tonelatch.exe", L"Uninstall.exe"}));
    const std::vector<BYTE> installed = FileBytes(ProgramIn(folder));
    // Compared inside EXPECT_TRUE, so a failure does not print the contents of both programs.
    EXPECT_TRUE(installed == FileBytes(ReleaseProgram())) << "the program, byte for byte";
    EXPECT_TRUE(SamePath(ShortcutTarget(StartMenuShortcut()), ProgramIn(folder)))
        << "the Start menu's shortcut starts the installed program";

    const auto values = Values(KUninstallKey);
    std::set<std::wstring> names;
    for (const auto& [name, value] : values)
        names.insert(name);
    // The whole set is compared, so a value too many fails as well as one too few. The at() calls
    // below throw for a missing name, which ends the test as a failure.
    EXPECT_EQ(names, (std::set<std::wstring>{L"DisplayName", L"DisplayVersion", L"Publisher", L"DisplayIcon",
                                             L"InstallLocation", L"UninstallString", L"QuietUninstallString",
                                             L"EstimatedSize", L"NoModify", L"NoRepair"}));
    for (const wchar_t* text : {L"DisplayName", L"DisplayVersion", L"Publisher", L"DisplayIcon", L"InstallLocation",
                                L"UninstallString", L"QuietUninstallString"})
        EXPECT_EQ(values.at(text).Type, static_cast<DWORD>(REG_SZ)) << text;
    for (const wchar_t* number : {L"EstimatedSize", L"NoModify", L"NoRepair"})
        EXPECT_EQ(values.at(number).Type, static_cast<DWORD>(REG_DWORD)) << number;
    EXPECT_EQ(values.at(L"DisplayName").Text(), L"Tonelatch");
    EXPECT_EQ(values.at(L"DisplayVersion").Text(), FileVersion(ProgramIn(folder)));
    EXPECT_EQ(values.at(L"DisplayVersion").Text(), ProjectVersion());
    EXPECT_EQ(values.at(L"Publisher").Text(), L"Quillmere");
    EXPECT_TRUE(SamePath(values.at(L"DisplayIcon").Text(), ProgramIn(folder)));
    EXPECT_TRUE(SamePath(values.at(L"InstallLocation").Text(), folder));
    // The path is expected in quotes, as the entry is a command line and the folder may hold
    // spaces. The quiet one is the same command with /S after it.
    EXPECT_TRUE(SamePath(values.at(L"UninstallString").Text(), Quoted(UninstallerIn(folder))));
    EXPECT_TRUE(SamePath(values.at(L"QuietUninstallString").Text(), Quoted(UninstallerIn(folder)) + L" /S"));
    // In KB: at least the program, not more than the program and the uninstaller could be.
    const DWORD sizeKb = values.at(L"EstimatedSize").Number();
    // The division rounds down: a program of 3,000,000 bytes gives 2929, and sizes from 2929 to
    // 3953 are accepted, which leaves 1024 KB for the uninstaller.
    EXPECT_GE(sizeKb, installed.size() / 1024);
    EXPECT_LE(sizeKb, installed.size() / 1024 + 1024);
    EXPECT_EQ(values.at(L"NoModify").Number(), 1u);
    EXPECT_EQ(values.at(L"NoRepair").Number(), 1u);

    EXPECT_EQ(FileVersion(SetupProgram()), ProjectVersion()) << "the setup's own version resource";
    EXPECT_TRUE(RunningCopies().empty()) << "a silent first install starts nothing";
    EXPECT_FALSE(ReadText(KRunKey, KRunValue)) << "\"Start with Windows\" is the user's choice";

    const auto changed = Differences(before, TakeMachineSnapshot());
    EXPECT_TRUE(changed.empty()) << "first of " << changed.size() << ": "
                                 << std::string(changed.empty() ? "" : std::filesystem::path(changed[0]).string());
}

TEST_F(InstallTest, AFolderGivenWithDIsUsedAndTheNextUpgradeKeepsIt) {
    const std::wstring folder = L"C:\\Apps\\Tone latch";
    // The path holds a space and is still passed without quotes, as the last thing on the command
    // line.
    ASSERT_EQ(RunSetup(SetupProgram(), L"/S /D=" + folder), 0);
    EXPECT_TRUE(FileExists(ProgramIn(folder)));
    EXPECT_TRUE(FileExists(UninstallerIn(folder)));
    EXPECT_FALSE(FolderExists(DefaultFolder()));
    EXPECT_TRUE(SamePath(ReadText(KUninstallKey, L"InstallLocation").value_or(L""), folder));
    EXPECT_TRUE(SamePath(ShortcutTarget(StartMenuShortcut()), ProgramIn(folder)));

    // No folder is given this time, so the setup can know it only from what the first install left
    // behind.
    ASSERT_EQ(RunSetup(NextSetupProgram(), L"/S"), 0);
    EXPECT_EQ(FileVersion(ProgramIn(folder)), NextVersion()) << "upgraded where it was";
    EXPECT_FALSE(FolderExists(DefaultFolder()));
    EXPECT_EQ(ReadText(KUninstallKey, L"DisplayVersion"), NextVersion());
}

TEST_F(InstallTest, TheSameVersionInstalledAgainLeavesOneWholeInstallAndTheUsersFiles) {
    ASSERT_EQ(RunSetup(SetupProgram(), L"/S"), 0);
    const std::wstring folder = DefaultFolder();
    // The entry as the first run wrote it, for comparison value by value after the second.
    const auto values = Values(KUninstallKey);
    const std::wstring notes = folder + L"\\my notes.txt";
    WriteText(L"Software\\Quillmere\\Tonelatch", L"KeptThroughReinstall", L"yes");
    {
        // Closed again before the setup runs, so the test itself holds nothing open in the folder.
        std::FILE* file = _wfopen(notes.c_str(), L"wb");
        ASSERT_NE(file, nullptr);
        std::fputs("mine", file);
        std::fclose(file);
    }

    ASSERT_EQ(RunSetup(SetupProgram(), L"/S"), 0);
    EXPECT_TRUE(FileBytes(ProgramIn(folder)) == FileBytes(ReleaseProgram()));
    EXPECT_TRUE(FileExists(UninstallerIn(folder)));
    // The program, the uninstaller and the user's notes.
    EXPECT_EQ(FilesIn(folder).size(), 3u);
    const std::vector<BYTE> mine = FileBytes(notes);
    EXPECT_EQ(std::string(mine.begin(), mine.end()), "mine");
    const auto again = Values(KUninstallKey);
    // With equal sizes, finding each old name among the new values also proves that none was
    // added.
    ASSERT_EQ(again.size(), values.size());
    for (const auto& [name, value] : values)
        EXPECT_TRUE(again.at(name).Data == value.Data) << std::filesystem::path(name).string();
    EXPECT_EQ(TonelatchUninstallKeys(), std::vector<std::wstring>{L"Tonelatch"});
    EXPECT_EQ(ReadText(L"Software\\Quillmere\\Tonelatch", L"KeptThroughReinstall"), L"yes");
}

TEST_F(InstallTest, ASecondSetupWaitsWhileAnotherOneRuns) {
    // The test holds the lock a running setup would hold.
    const HANDLE lock = CreateMutexW(nullptr, TRUE, L"Local\\Quillmere.Tonelatch.Setup");
    ASSERT_NE(lock, nullptr);
    // If the mutex had existed already, the request to own it at creation would have been ignored.
    // The test would then not hold the lock, and the wait below would prove nothing.
    ASSERT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    TChildProcess setup(L"\"" + SetupProgram() + L"\" /S");
    ASSERT_TRUE(setup.Started());
    // Ended gives -1 while the process still runs after the time allowed, and its exit code
    // otherwise.
    EXPECT_EQ(setup.Ended(4000), -1) << "it waits";
    EXPECT_FALSE(FolderExists(DefaultFolder())) << "and writes nothing meanwhile";
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, KUninstallKey));
    // Released before the handle is closed: closing alone does not give up ownership, and the
    // waiting setup would go on waiting while this thread lives.
    ReleaseMutex(lock);
    CloseHandle(lock);
    EXPECT_EQ(setup.Ended(60000), 0) << "then it installs";
    EXPECT_TRUE(FileExists(ProgramIn(DefaultFolder())));
    EXPECT_EQ(ReadText(KUninstallKey, L"DisplayVersion"), ProjectVersion());
}

TEST_F(InstallTest, TwoSetupsStartedAtOnceLeaveOneWholeInstall) {
    // Two different versions, so that a mixture of both would show in the checks below.
    TChildProcess first(L"\"" + SetupProgram() + L"\" /S");
    TChildProcess second(L"\"" + NextSetupProgram() + L"\" /S");
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(second.Started());
    // The time allowed is long because one setup may have to wait for the whole run of the other.
    EXPECT_EQ(first.Ended(90000), 0);
    EXPECT_EQ(second.Ended(90000), 0);
    // Whichever ran last: its program, its entry, one entry.
    const std::wstring folder = DefaultFolder();
    // The version is read from the program on disk and the uninstall entry is held against it.
    // Either version may win, but both must come from the same run.
    const std::wstring version = FileVersion(ProgramIn(folder));
    EXPECT_TRUE(version == ProjectVersion() || version == NextVersion()) << std::filesystem::path(version).string();
    EXPECT_EQ(ReadText(KUninstallKey, L"DisplayVersion"), version);
    EXPECT_EQ(FilesIn(folder), (std::set<std::wstring>{L"Tonelatch.exe", L"Uninstall.exe"}));
    EXPECT_EQ(TonelatchUninstallKeys(), std::vector<std::wstring>{L"Tonelatch"});
    EXPECT_TRUE(RunningCopies().empty());
}

} // namespace
