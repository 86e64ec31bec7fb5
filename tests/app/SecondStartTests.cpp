// The program started twice, as the user might: the second start shows the running instance's
// window, in front, and leaves. Both are the real program under Wine.
#include "support/ChildProcess.h"
#include "support/HostPath.h"
#include "support/ProcessWindow.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

HWND MainWindowOf(DWORD AProcessId) {
    return WindowOfProcess(AProcessId, L"TonelatchMainForm");
}

// A started program, ended with a quit message to its thread (so it removes its icon itself).
class TStarted {
public:
    explicit TStarted(const std::wstring& AProgram) : FChild(L"\"" + AProgram + L"\"") {}
    TStarted(const TStarted&) = delete;
    TStarted& operator=(const TStarted&) = delete;
    ~TStarted() {
        if (FChild.Started()) {
            PostThreadMessageW(FChild.Process().dwThreadId, WM_QUIT, 0, 0);
            FChild.Ended(10000); // then ended by force if still there
        }
    }
    bool Started() const noexcept { return FChild.Started(); }
    const PROCESS_INFORMATION& Process() const noexcept { return FChild.Process(); }

private:
    TChildProcess FChild;
};

TEST(SecondStartTest, TheRunningInstanceShowsItsWindowAndTheSecondLeaves) {
    const std::wstring program = HostPath(TONELATCH_PROGRAM);
    TStarted first(program);
    ASSERT_TRUE(first.Started());
    HWND window = nullptr;
    // Up to 400 looks 50 ms apart, about 20 seconds.
    for (int i = 0; i < 400 && !window; ++i, Sleep(50))
        window = MainWindowOf(first.Process().dwProcessId);
    ASSERT_NE(window, nullptr) << "the first start made no window";
    DWORD_PTR answer = 0;
    // WM_NULL does nothing, but an answer shows that the window's thread is handling messages.
    // Only then does the hidden state say something about the finished start.
    ASSERT_TRUE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &answer));
    ASSERT_FALSE(IsWindowVisible(window)) << "hidden at start";

    {
        TStarted second(program);
        ASSERT_TRUE(second.Started());
        EXPECT_EQ(WaitForSingleObject(second.Process().hProcess, 10000), WAIT_OBJECT_0)
            << "the second leaves";
        // Starts at 1 so that a failed query cannot pass for exit code 0.
        DWORD code = 1;
        GetExitCodeProcess(second.Process().hProcess, &code);
        EXPECT_EQ(code, 0u);
    }
    bool shown = false;
    // The window may appear after the second process has left, so this looks for up to five
    // seconds.
    for (int i = 0; i < 100 && !shown; ++i, Sleep(50))
        shown = IsWindowVisible(window) != FALSE;
    EXPECT_TRUE(shown) << "the running instance shows its window";
    EXPECT_EQ(MainWindowOf(first.Process().dwProcessId), window) << "one instance, one window";
}

TEST(SecondStartTest, AskedToQuitByTheInstallersMessageTheProgramEndsWithoutAQuestion) {
    TChildProcess program(L"\"" + HostPath(TONELATCH_PROGRAM) + L"\"");
    ASSERT_TRUE(program.Started());
    HWND window = nullptr;
    for (int i = 0; i < 400 && !window; ++i, Sleep(50))
        window = MainWindowOf(program.Process().dwProcessId);
    ASSERT_NE(window, nullptr) << "the program made no window";
    // Sent by name, as another program (the installer) registers it.
    ASSERT_TRUE(PostMessageW(window, RegisterWindowMessageW(L"Quillmere.Tonelatch.Quit"), 0, 0));
    // A question box would keep it running; status 0 is the message loop's own end.
    EXPECT_EQ(program.Ended(10000), 0) << "ended by itself, at once";
}

} // namespace
