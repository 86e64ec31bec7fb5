// An upgrade while Tonelatch runs: the running copy is asked to quit (never ended by force),
// replaced, and started again; the user's settings and "Start with Windows" survive; a copy that
// will not quit leaves the old install as it was.
#include "install/InstallerFixture.h"
#include "support/ChildProcess.h"

#include <filesystem>

using namespace Installer;

namespace {

// Failure messages are built from narrow text, so wide names and paths pass through here first.
std::string Narrow(const std::wstring& AText) { return std::filesystem::path(AText).string(); }

class UpgradeTest : public TInstallerTest {
protected:
    // The first of the running copies once exactly one runs, within AMilliseconds.
    static std::vector<TRunning> SettledCopies(DWORD AMilliseconds) {
        std::vector<TRunning> copies;
        // A lone process is not enough, it must have its main window too. When time runs out, the
        // last list seen is returned, be it empty or of several copies, so the caller must check
        // its size.
        for (DWORD waited = 0; waited < AMilliseconds; waited += 100, Sleep(100)) {
            copies = RunningCopies();
            if (copies.size() == 1 && MainWindowOf(copies[0].ProcessId, 0))
                break;
        }
        return copies;
    }
};

TEST_F(UpgradeTest, TheRunningCopyIsAskedToQuitReplacedAndStartedAgain) {
    ASSERT_EQ(RunSetup(SetupProgram(), L"/S"), 0);
    const std::wstring program = ProgramIn(DefaultFolder());
    WriteText(KRunKey, KRunValue, Quoted(program));
    WriteText(KSettingsKey, L"KeptThroughUpgrade", L"yes");
    TChildProcess old(Quoted(program));
    ASSERT_TRUE(old.Started());
    ASSERT_NE(MainWindowOf(old.Process().dwProcessId), nullptr) << "the old copy runs";
    // Taken once the old copy has its window, so that what it has written while starting counts as
    // settings to be kept.
    const auto settings = Values(KSettingsKey);

    // Ended(0) below allows no further wait: the old copy must be gone by the time this setup
    // returns.
    ASSERT_EQ(RunSetup(NextSetupProgram(), L"/S"), 0);
    // Its own message loop's end; a process ended by force has the status its killer gave.
    EXPECT_EQ(old.Ended(0), 0) << "the old copy quit by itself";

    const auto copies = SettledCopies(20000);
    ASSERT_EQ(copies.size(), 1u) << "one copy runs afterwards";
    // A new process id shows that the program was started again, not that the old process lived
    // on.
    EXPECT_NE(copies[0].ProcessId, old.Process().dwProcessId);
    EXPECT_TRUE(SamePath(copies[0].Path, program)) << Narrow(copies[0].Path);
    EXPECT_EQ(FileVersion(copies[0].Path), NextVersion()) << "of the new version";
    EXPECT_EQ(ReadText(KUninstallKey, L"DisplayVersion"), NextVersion());
    // One key in all: the upgrade took over the old entry and did not add a second beside it.
    EXPECT_EQ(TonelatchUninstallKeys(), std::vector<std::wstring>{L"Tonelatch"});

    const auto after = Values(KSettingsKey);
    // Goes through the old names alone, so the new version may add values of its own. The ASSERT
    // comes before at(), which throws for a name that is missing.
    for (const auto& [name, value] : settings) {
        ASSERT_TRUE(after.contains(name)) << Narrow(name);
        EXPECT_TRUE(after.at(name).Data == value.Data) << Narrow(name);
    }
    EXPECT_EQ(ReadText(KRunKey, KRunValue), Quoted(program)) << "\"Start with Windows\" kept";
}

TEST_F(UpgradeTest, ASilentUpgradeOfACopyThatWasNotRunningStartsNothing) {
    ASSERT_EQ(RunSetup(SetupProgram(), L"/S"), 0);
    ASSERT_EQ(RunSetup(NextSetupProgram(), L"/S"), 0);
    // That nothing starts can be seen only after giving a late start time to show itself.
    Sleep(1000);
    EXPECT_TRUE(RunningCopies().empty());
}

// Moved to another folder with /D=: the entry is written again, for the new path, and only when
// the user had it on.
class MovedUpgradeTest : public UpgradeTest, public testing::WithParamInterface<bool> {};

TEST_P(MovedUpgradeTest, StartWithWindowsFollowsTheProgramOnlyWhenItWasOn) {
    const bool wasOn = GetParam();
    ASSERT_EQ(RunSetup(SetupProgram(), L"/S"), 0);
    const std::wstring oldFolder = DefaultFolder();
    if (wasOn)
        WriteText(KRunKey, KRunValue, Quoted(ProgramIn(oldFolder)));

    const std::wstring folder = L"C:\\Apps\\Moved";
    ASSERT_EQ(RunSetup(NextSetupProgram(), L"/S /D=" + folder), 0);
    EXPECT_EQ(FileVersion(ProgramIn(folder)), NextVersion());
    // A missing value becomes an empty path and fails the comparison, where reading an empty
    // optional would be undefined.
    EXPECT_TRUE(SamePath(ReadText(KUninstallKey, L"InstallLocation").value_or(L""), folder));
    if (wasOn)
        EXPECT_TRUE(SamePath(ReadText(KRunKey, KRunValue).value_or(L""), Quoted(ProgramIn(folder))));
    else
        EXPECT_FALSE(ReadText(KRunKey, KRunValue)) << "not turned on by the installer";
    EXPECT_FALSE(FolderExists(oldFolder)) << "the old copy went with its folder";
    EXPECT_TRUE(SamePath(ShortcutTarget(StartMenuShortcut()), ProgramIn(folder)));
}

INSTANTIATE_TEST_SUITE_P(Autostart, MovedUpgradeTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& AInfo) {
                             return AInfo.param ? std::string("WasOn") : std::string("WasOff");
                         });

TEST_F(UpgradeTest, ACopyThatWillNotQuitGivesTheExitCodeAndLeavesTheOldInstallWhole) {
    ASSERT_EQ(RunSetup(SetupProgram(), L"/S"), 0);
    const std::wstring folder = DefaultFolder();
    // The whole files and the uninstall entry are kept from before the failed upgrade, so a
    // partial replacement shows up as a difference.
    const auto program = FileBytes(ProgramIn(folder));
    const auto uninstaller = FileBytes(UninstallerIn(folder));
    const auto entry = Values(KUninstallKey);

    // Started after the first setup, which therefore does not meet it. Its window must exist
    // before the upgrade begins, since that window is what marks it as a running copy.
    TChildProcess standIn(Quoted(QuitIgnorerProgram()));
    ASSERT_TRUE(standIn.Started());
    ASSERT_NE(MainWindowOf(standIn.Process().dwProcessId), nullptr);

    const DWORD started = GetTickCount();
    // The 60 s limit lies far above the expected wait of about 10 s, so the code compared is the
    // setup's own and not that of a timeout.
    EXPECT_EQ(RunSetup(NextSetupProgram(), L"/S", 60000), static_cast<long>(KStillRunningExit));
    // Unsigned subtraction stays right even if the tick count wraps to 0 in between. The bound of
    // 9000 leaves a second of slack under the 10 s.
    EXPECT_GE(GetTickCount() - started, 9000u) << "it waited about 10 s";
    EXPECT_EQ(standIn.Ended(0), -1) << "never ended by force";

    EXPECT_TRUE(FileBytes(ProgramIn(folder)) == program) << "the old program, whole";
    EXPECT_TRUE(FileBytes(UninstallerIn(folder)) == uninstaller);
    const auto after = Values(KUninstallKey);
    // Equal sizes, with each old name found again below, mean that no value was added or lost.
    ASSERT_EQ(after.size(), entry.size());
    for (const auto& [name, value] : entry)
        EXPECT_TRUE(after.at(name).Data == value.Data) << Narrow(name);

    PostThreadMessageW(standIn.Process().dwThreadId, WM_QUIT, 0, 0);
    ASSERT_EQ(standIn.Ended(10000), 0);
    // And the old install still works.
    TChildProcess again(Quoted(ProgramIn(folder)));
    ASSERT_TRUE(again.Started());
    EXPECT_NE(MainWindowOf(again.Process().dwProcessId), nullptr);
    // The copy that starts is still of the first setup's version, not of the next one.
    EXPECT_EQ(FileVersion(ProgramIn(folder)), ProjectVersion());
}

TEST_F(UpgradeTest, AProgramFileHeldOpenByAnotherProgramStopsTheUpgradeBeforeAnythingChanges) {
    ASSERT_EQ(RunSetup(SetupProgram(), L"/S"), 0);
    const std::wstring folder = DefaultFolder();
    const auto uninstaller = FileBytes(UninstallerIn(folder));
    const auto entry = Values(KUninstallKey);
    {
        // As a virus scanner or a backup program may hold it: no sharing at all.
        const HANDLE held = CreateFileW(ProgramIn(folder).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        const long code = RunSetup(NextSetupProgram(), L"/S");
        // Closed before any check, as the version and the file could not be read while it is held
        // without sharing. No ASSERT stands between opening and closing that could leave it held
        // after a successful open.
        CloseHandle(held);
        // The exact code is left open: any failure code will do, except the -1 that stands for a
        // setup that did not end.
        EXPECT_NE(code, 0L);
        EXPECT_NE(code, -1L) << "it ends, with no question left open";
    }
    // The setup must give up before its first write: program version, uninstaller bytes and
    // uninstall entry are all compared with the state before it ran.
    EXPECT_EQ(FileVersion(ProgramIn(folder)), ProjectVersion());
    EXPECT_TRUE(FileBytes(UninstallerIn(folder)) == uninstaller);
    const auto after = Values(KUninstallKey);
    ASSERT_EQ(after.size(), entry.size());
    for (const auto& [name, value] : entry)
        EXPECT_TRUE(after.at(name).Data == value.Data) << Narrow(name);
}

} // namespace
