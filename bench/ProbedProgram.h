#pragma once

// The end of a program a probe started: its message loop is asked to end, so that it removes its
// icon itself; after 10 s it is ended. The process's handles are closed.
#include <windows.h>

void EndProbedProgram(PROCESS_INFORMATION& AProcess);
