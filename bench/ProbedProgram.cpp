/*
 * Quits a started process through its first thread, then zeroes the caller's struct so no closed
 * handle stays there.
 */
#include "ProbedProgram.h"

void EndProbedProgram(PROCESS_INFORMATION& AProcess) {
    PostThreadMessageW(AProcess.dwThreadId, WM_QUIT, 0, 0);
    if (WaitForSingleObject(AProcess.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(AProcess.hProcess, 1);
    CloseHandle(AProcess.hThread);
    CloseHandle(AProcess.hProcess);
    AProcess = {};
}
