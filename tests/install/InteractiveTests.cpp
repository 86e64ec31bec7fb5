// The installer and the uninstaller as a user sees them: the folder page, the finish page's
// "Start Tonelatch" box, the Retry/Cancel question for a copy that will not quit, and the
// uninstaller's "Also remove my settings" box. Their buttons are pressed from this process.
#include "install/InstallerFixture.h"
#include "install/SetupWindows.h"
#include "support/ChildProcess.h"

using namespace Installer;

namespace {

// Adds nothing to the fixture but a suite name of its own for the wizard tests.
class InteractiveTest : public TInstallerTest {};

TEST_F(InteractiveTest, TheFolderPageThenTheFinishPageWhoseCheckedBoxStartsOneCopy) {
    TChildProcess setup(Quoted(SetupProgram()));
    ASSERT_TRUE(setup.Started());
    const HWND wizard = DialogWindow(setup.Process().dwProcessId, L"Tonelatch");
    ASSERT_NE(wizard, nullptr) << "the setup's window";
    EXPECT_NE(ControlWithCaption(wizard, DefaultFolder()), nullptr) << "the folder page offers the user's programs folder";
    Press(wizard, 1); // Install

    // The button with id 1 is Install on one page and Finish on a later one. Waiting for this box
    // makes sure that the next press lands on the finish page.
    const HWND start = ControlWithCaption(wizard, L"Start Tonelatch", 30000);
    ASSERT_NE(start, nullptr) << "the finish page";
    EXPECT_EQ(SendMessageW(start, BM_GETCHECK, 0, 0), BST_CHECKED);
    Press(wizard, 1); // Finish
    EXPECT_EQ(setup.Ended(20000), 0);

    std::vector<TRunning> copies;
    // The setup starts the copy, so the test has no handle to it and searches the process list,
    // for about 20 s. The 0 makes MainWindowOf look just once, leaving the pace to this loop.
    for (int i = 0; i < 200; ++i, Sleep(100)) {
        copies = RunningCopies();
        if (copies.size() == 1 && MainWindowOf(copies[0].ProcessId, 0))
            break;
    }
    Sleep(1000); // a second copy would show by now
    // Taken again after the pause, as the earlier list could not show a copy started since.
    copies = RunningCopies();
    ASSERT_EQ(copies.size(), 1u) << "exactly one copy";
    EXPECT_TRUE(SamePath(copies[0].Path, ProgramIn(DefaultFolder())));
}

TEST_F(InteractiveTest, ACopyThatWillNotQuitBringsARetryCancelQuestionAndCancelChangesNothing) {
    ASSERT_EQ(RunSetup(SetupProgram(), L"/S"), 0);
    const auto program = FileBytes(ProgramIn(DefaultFolder()));
    TChildProcess standIn(Quoted(QuitIgnorerProgram()));
    ASSERT_TRUE(standIn.Started());
    ASSERT_NE(MainWindowOf(standIn.Process().dwProcessId), nullptr);

    TChildProcess setup(Quoted(NextSetupProgram()));
    ASSERT_TRUE(setup.Started());
    const HWND wizard = DialogWindow(setup.Process().dwProcessId, L"Tonelatch");
    ASSERT_NE(wizard, nullptr);
    Press(wizard, 1); // Install
    const HWND question = MessageBoxWith(setup.Process().dwProcessId, L"still running");
    ASSERT_NE(question, nullptr) << "a question after the wait";
    EXPECT_NE(GetDlgItem(question, IDRETRY), nullptr);
    EXPECT_NE(GetDlgItem(question, IDCANCEL), nullptr);
    Press(question, IDCANCEL);
    // The wizard says the install stopped; its one button left, Cancel, ends the setup.
    EXPECT_TRUE(PressWhenEnabled(wizard, IDCANCEL));
    EXPECT_EQ(setup.Ended(20000), static_cast<long>(KStillRunningExit));
    EXPECT_TRUE(FileBytes(ProgramIn(DefaultFolder())) == program) << "the old program, whole";
    // Still the older version: a setup that wrote its entry before asking would show the next
    // version here.
    EXPECT_EQ(ReadText(KUninstallKey, L"DisplayVersion"), ProjectVersion());
    EXPECT_EQ(standIn.Ended(0), -1) << "never ended by force";
    PostThreadMessageW(standIn.Process().dwThreadId, WM_QUIT, 0, 0);
}

// The parameter says whether the settings box gets checked.
class InteractiveUninstallTest : public TInstallerTest, public testing::WithParamInterface<bool> {};

TEST_P(InteractiveUninstallTest, TheSettingsGoOnlyWhenTheUserChecksTheBox) {
    const bool check = GetParam();
    ASSERT_EQ(RunSetup(SetupProgram(), L"/S"), 0);
    // A marker in the settings key: whether it is still there at the end tells if the settings
    // were removed.
    WriteText(KSettingsKey, L"KeptThroughUninstall", L"yes");
    const std::wstring program = ProgramIn(DefaultFolder());
    TChildProcess running(Quoted(program));
    ASSERT_TRUE(running.Started());
    ASSERT_NE(MainWindowOf(running.Process().dwProcessId), nullptr);

    const auto command = ReadText(KUninstallKey, L"UninstallString");
    ASSERT_TRUE(command);
    {
        TChildProcess first(*command);
        ASSERT_TRUE(first.Started());
        EXPECT_EQ(first.Ended(20000), 0);
    }
    // The copy in the temporary folder shows the window.
    const HWND wizard = DialogWindow(0, L"Tonelatch Uninstall");
    // The first process started the copy, so the test does not know its id and searches by title,
    // passing 0 for the process.
    ASSERT_NE(wizard, nullptr);
    const HWND box = ControlWithCaption(wizard, L"Also remove my settings");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "unchecked at first";
    if (check) {
        // BM_CLICK acts like a user's click and notifies the dialog; BM_SETCHECK would change only
        // the box's look.
        SendMessageW(box, BM_CLICK, 0, 0);
        ASSERT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    }
    Press(wizard, 1); // Uninstall
    // The ampersand marks the access key and is part of the caption's text. This button has id 1
    // as well, so its caption is what shows that the work is done.
    ASSERT_NE(ControlWithCaption(wizard, L"&Close", 30000), nullptr) << "the uninstall finished";
    EXPECT_TRUE(PressWhenEnabled(wizard, 1));
    // The checks below need the copy to be gone, so that nothing is still being deleted while they
    // look.
    WaitForUninstallerCopy();

    EXPECT_EQ(running.Ended(10000), 0) << "the running copy quit by itself";
    EXPECT_FALSE(FileExists(program));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, KUninstallKey));
    // The marker must be there exactly when the box was left unchecked.
    EXPECT_EQ(ReadText(KSettingsKey, L"KeptThroughUninstall").has_value(), !check);
}

INSTANTIATE_TEST_SUITE_P(SettingsBox, InteractiveUninstallTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& AInfo) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, and each must be different.
                             return AInfo.param ? std::string("Checked") : std::string("LeftUnchecked");
                         });

} // namespace
