/*
 * Appends timed start-up steps to a file named by an environment variable. The name is looked up
 * at the first step and kept, so later changes to the variable have no effect.
 */
#include "base/StartupTrace.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The trace file's name, read once; empty when tracing is off.
const std::wstring& TraceFile() {
    static const std::wstring name = [] {
        wchar_t value[MAX_PATH]{};
        // A result of MAX_PATH or more is the size needed for a name that did not fit; tracing
        // then stays off.
        const DWORD length = GetEnvironmentVariableW(L"TONELATCH_STARTUP_TRACE", value, MAX_PATH);
        return length > 0 && length < MAX_PATH ? std::wstring(value) : std::wstring();
    }();
    return name;
}

} // namespace

double MillisecondsSinceProcessCreation() noexcept {
    FILETIME created, exited, kernel, user, now;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    GetSystemTimeAsFileTime(&now);
    const auto ticks = [](const FILETIME& ATime) {
        return (static_cast<unsigned long long>(ATime.dwHighDateTime) << 32) | ATime.dwLowDateTime;
    };
    // File times count units of 100 nanoseconds, 10000 to the millisecond: 25000 units give 2.5.
    return static_cast<double>(ticks(now) - ticks(created)) / 10000.0;
}

void StartupTrace(const char* AStep) noexcept {
    if (TraceFile().empty())
        return;
    FILE* file = _wfopen(TraceFile().c_str(), L"a");
    if (!file)
        return;
    std::fprintf(file, "%.1f %s\n", MillisecondsSinceProcessCreation(), AStep);
    std::fclose(file);
}
