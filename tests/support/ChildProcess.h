#pragma once

#include <windows.h>

#include <string>

// A program started with a command line; ended by force, if it still runs, when the object goes.
class TChildProcess {
public:
    explicit TChildProcess(std::wstring ACommandLine);
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;
    ~TChildProcess();

    bool Started() const noexcept { return FStarted; }
    const PROCESS_INFORMATION& Process() const noexcept { return FInfo; }
    // Its exit status once it has ended within AMilliseconds, or -1.
    long Ended(DWORD AMilliseconds) const;

private:
    PROCESS_INFORMATION FInfo{};
    bool FStarted = false;
};
