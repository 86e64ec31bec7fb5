#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
    // A crash inside a test must end the process with a failure, not open Wine's crash dialog.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();

    // Under Wine a process that dies (a stack overflow, say) can end with status 0 and no word.
    // ctest therefore also asks for this line, which only a run that reached its end and passed
    // every selected test prints.
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    const int ran = run.successful_test_count() + run.skipped_test_count() + run.failed_test_count();
    if (result == 0 && run.Passed() && ran == run.test_to_run_count()) {
        std::printf("[ TESTMAIN ] reached the end: %d of %d tests ran, none failed\n", ran,
                    run.test_to_run_count());
        std::fflush(stdout);
    }
    return result;
}
