#pragma once

#include <windows.h>

#include <cstdint>

// The library's private helpers.
namespace LibDetail {

// How ExecuteApp reads the end of a process it waited for. The two system calls are parameters so
// that their failures, which a live process cannot be made to show, can be tested.
struct TProcessCalls {
    DWORD(WINAPI* Wait)(HANDLE, DWORD) = WaitForSingleObject;
    BOOL(WINAPI* ExitCode)(HANDLE, LPDWORD) = GetExitCodeProcess;
};

// Waits up to ATimeOut ms; the exit code when the process ended, else STILL_ACTIVE (259). A wait or
// exit-code read that fails never passes for an ending: it gives STILL_ACTIVE as well.
int32_t WaitForProcessResult(HANDLE AProcess, DWORD ATimeOut, const TProcessCalls& ACalls = {});

} // namespace LibDetail
