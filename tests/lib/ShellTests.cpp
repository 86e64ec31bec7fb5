/*
 * Runs the process and shell helpers against a real child program, the real shell and substitute
 * functions. ChildPath gives the ExecuteApp tests the quoted path of the child, and
 * RunningChildren counts its live processes to show that a timed-out one is gone. Most Execute
 * tests put a recording lambda in place through SetShellExecutor, which hands back the previous
 * executor; that one must be restored before the lambda's captured locals go out of scope.
 */
#include "base/Handles.h"
#include "lib/Lib.h"
#include "lib/system/ProcessCompletion.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <string>
#include <thread>

namespace {

// The child is expected in the test program's own folder. The quotes keep a path with blanks
// together as one word of the command line.
std::wstring ChildPath() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    // If there were no backslash, npos + 1 would wrap to 0 and leave just the bare program name.
    return L"\"" + path.substr(0, path.find_last_of(L'\\') + 1) + TEST_CHILD_NAME + L"\"";
}

// Counts by program name over the whole system, so a child left by another test run counts too.
int RunningChildren() {
    TUniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    // Process32FirstW fails unless the entry's first field holds the size of the structure.
    PROCESSENTRY32W entry{sizeof entry};
    int count = 0;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry))
        if (_wcsicmp(entry.szExeFile, TEST_CHILD_NAME) == 0)
            ++count;
    return count;
}

TEST(ExecuteAppTest, ReturnsTheExitCodeWhenWaiting) {
    EXPECT_EQ(TLib::ExecuteApp(ChildPath(), L"exit 7", L"", false, true, 30000), 7);
    EXPECT_EQ(TLib::ExecuteApp(ChildPath(), L"", L"", false, true, 30000), 0);
}

TEST(ExecuteAppTest, AProcessStillRunningAtTheTimeOutGives259AndIsEnded) {
    // 259 is STILL_ACTIVE, the code Windows gives for a process that has not ended.
    EXPECT_EQ(TLib::ExecuteApp(ChildPath(), L"sleep 60000", L"", false, true, 300), 259);
    // Ending a process takes effect a little later, so this looks up to 40 times, 50 ms apart: two
    // seconds at most.
    for (int i = 0; i < 40 && RunningChildren() > 0; ++i)
        Sleep(50);
    EXPECT_EQ(RunningChildren(), 0);
}

TEST(ExecuteAppTest, WithoutWaitingGivesOneWhateverTheProcessDoes) {
    EXPECT_EQ(TLib::ExecuteApp(ChildPath(), L"exit 5", L"", false, false, 0), 1);
}

TEST(ExecuteAppTest, AProgramThatCannotStartGivesZero) {
    EXPECT_EQ(TLib::ExecuteApp(L"\"C:\\no such folder\\nothing.exe\"", L"", L"", false, true, 1000), 0);
    // The program exists here but its start folder does not; had it started, the result would be
    // 1.
    EXPECT_EQ(TLib::ExecuteApp(ChildPath(), L"exit 1", L"C:\\no such folder", false, true, 1000), 0);
}

TEST(ExecuteTest, HandsTheTextsWholeToTheShell) {
    struct TCall {
        HWND Parent;
        std::wstring Verb, File, Params, Folder;
        int Show;
    } call{};
    auto previous =
        TLib::SetShellExecutor([&](HWND AParent, const std::wstring& AVerb, const std::wstring& AFile,
                                   const std::wstring& AParams, const std::wstring& AFolder, int AShow) {
            call = {AParent, AVerb, AFile, AParams, AFolder, AShow};
            // ShellExecute reports success by a value above 32, so 42 passes for a started
            // program.
            return NativeUInt{42};
        });

    EXPECT_EQ(TLib::Execute(0x1234, L"https://example.com/a b?x=1&y=2", L"\"p q\"", L"C:\\w", L"open"), 42u);
    EXPECT_EQ(call.Parent, reinterpret_cast<HWND>(0x1234));
    EXPECT_EQ(call.Verb, L"open");
    EXPECT_EQ(call.File, L"https://example.com/a b?x=1&y=2");
    EXPECT_EQ(call.Params, L"\"p q\"");
    EXPECT_EQ(call.Folder, L"C:\\w");
    EXPECT_EQ(call.Show, SW_SHOWNORMAL);
    // The call above leaves out the last argument and gets SW_SHOWNORMAL; False asks for a hidden
    // window.
    TLib::Execute(0, L"x", L"", L"", L"print", false);
    EXPECT_EQ(call.Show, SW_HIDE);
    TLib::SetShellExecutor(std::move(previous));
}

TEST(ExecuteTest, TheShellCallRunsInASingleThreadedApartmentThatIsLeftAfterwards) {
    // On a thread of its own, which has not entered COM: inside the shell call the thread is in
    // an apartment; afterwards it is out again, so the initialisation was balanced.
    APTTYPE inside = APTTYPE_CURRENT, after = APTTYPE_CURRENT;
    // Both start as the opposite of what is expected, so a shell call that never happens fails the
    // test.
    HRESULT insideResult = E_FAIL, afterResult = S_OK;
    std::thread caller([&] {
        auto previous = TLib::SetShellExecutor([&](HWND, const std::wstring&, const std::wstring&,
                                                   const std::wstring&, const std::wstring&, int) {
            APTTYPEQUALIFIER qualifier{};
            insideResult = CoGetApartmentType(&inside, &qualifier);
            return NativeUInt{42};
        });
        TLib::Execute(0, L"https://example.com/", L"", L"", L"open");
        TLib::SetShellExecutor(std::move(previous));
        APTTYPEQUALIFIER qualifier{};
        afterResult = CoGetApartmentType(&after, &qualifier);
    });
    caller.join();

    ASSERT_EQ(insideResult, S_OK);
    // The first single-threaded apartment of a process is its main one, so the kind seen depends
    // on what ran earlier.
    EXPECT_TRUE(inside == APTTYPE_STA || inside == APTTYPE_MAINSTA) << inside;
    EXPECT_EQ(afterResult, CO_E_NOTINITIALIZED) << "the apartment was left again";
}

TEST(ExecuteTest, TheRealShellReportsAMissingFileWithASmallResult) {
    EXPECT_LE(TLib::Execute(0, L"C:\\no such folder\\nothing.txt", L"", L"", L"open", false), 32u);
}

namespace {

DWORD WINAPI WaitEnded(HANDLE, DWORD) {
    return WAIT_OBJECT_0;
}
DWORD WINAPI WaitFailed(HANDLE, DWORD) {
    return WAIT_FAILED;
}
DWORD WINAPI WaitTimedOut(HANDLE, DWORD) {
    return WAIT_TIMEOUT;
}
BOOL WINAPI ExitCodeSeven(HANDLE, LPDWORD ACode) {
    *ACode = 7;
    return TRUE;
}
BOOL WINAPI ExitCodeUnreadable(HANDLE, LPDWORD) {
    return FALSE;
}

} // namespace

TEST(ProcessResultTest, AFailedWaitOrExitCodeReadNeverPassesForAnEnding) {
    struct TCase {
        const char* Name;
        DWORD(WINAPI* Wait)(HANDLE, DWORD);
        BOOL(WINAPI* ExitCode)(HANDLE, LPDWORD);
        int32_t Expected;
    };
    // The failing waits are paired with a readable exit code of 7, so code that ignored the wait's
    // result would give 7 instead of 259. The null handle does no harm because the substitutes
    // ignore it.
    for (const TCase& c : {TCase{"EndedWithSeven", WaitEnded, ExitCodeSeven, 7},
                           TCase{"WaitFailed", WaitFailed, ExitCodeSeven, 259},
                           TCase{"TimedOut", WaitTimedOut, ExitCodeSeven, 259},
                           TCase{"ExitCodeUnreadable", WaitEnded, ExitCodeUnreadable, 259}})
        EXPECT_EQ(LibDetail::WaitForProcessResult(nullptr, 10, {c.Wait, c.ExitCode}), c.Expected) << c.Name;
}

} // namespace
