/*
 * Starts a program when the object is made, reports its exit status, and closes both handles when
 * it goes.
 */
#include "support/ChildProcess.h"

TChildProcess::TChildProcess(std::wstring ACommandLine) {
    STARTUPINFOW startup{sizeof startup};
    // CreateProcessW may write into the command line, so it gets the parameter's own buffer.
    FStarted = CreateProcessW(nullptr, ACommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &FInfo) != FALSE;
}

TChildProcess::~TChildProcess() {
    if (!FStarted)
        return;
    // A wait of 0 only asks whether it still runs.
    if (WaitForSingleObject(FInfo.hProcess, 0) == WAIT_TIMEOUT)
        TerminateProcess(FInfo.hProcess, 9);
    CloseHandle(FInfo.hThread);
    CloseHandle(FInfo.hProcess);
}

long TChildProcess::Ended(DWORD AMilliseconds) const {
    DWORD code = 0;
    if (!FStarted || WaitForSingleObject(FInfo.hProcess, AMilliseconds) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(FInfo.hProcess, &code))
        return -1;
    return static_cast<long>(code);
}
