#include <windows.h>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // A crash inside a test must end the process with a failure, not open Wine's crash dialog.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
