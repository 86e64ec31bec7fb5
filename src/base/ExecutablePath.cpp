/*
 * Fetches the running program's path; the null module handle selects its executable.
 */
#include "base/ExecutablePath.h"

#include "base/SystemText.h"

#include <windows.h>

std::wstring RunningExecutablePath() {
    return ReadSystemText(
        [](wchar_t* ABuffer, DWORD ASize) { return GetModuleFileNameW(nullptr, ABuffer, ASize); });
}
