#pragma once

// The top-level window of a class that a given process owns, for the tests and probes that watch
// a program from outside.
#include <windows.h>

// nullptr while the process has no such window.
HWND WindowOfProcess(DWORD AProcessId, const wchar_t* AClassName);
