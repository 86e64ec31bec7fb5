#pragma once

// What "Disallow changes by others" decides when the default playback device changes: switch
// back to the kept device (the last one the user chose in the program), leave the change be, or
// stop keeping because another program keeps taking the default away. A few values and no
// window, so every decision can be asked for directly.
#include <chrono>
#include <deque>
#include <string>

class TDefaultKeeper {
public:
    using TClock = std::chrono::steady_clock;
    enum class TAction { None, SwitchBack, StopKeeping };

    // Taken away more often than this within the window: another program is fighting.
    static constexpr int KMostTakings = 3;
    static constexpr std::chrono::seconds KFightWindow{30};

    bool Keeping() const noexcept { return FKeeping; }
    // Starting or stopping forgets the changes counted so far.
    void SetKeeping(bool AKeeping);

    bool HasKeptDevice() const noexcept { return !FKeptId.empty(); }
    const std::wstring& KeptId() const noexcept { return FKeptId; }
    const std::wstring& KeptName() const noexcept { return FKeptName; }
    // The user chose this device in the program: it is kept from now on, never reverted.
    void Keep(std::wstring AId, std::wstring AName);

    // Someone made ADefaultId the default. AKeptActive: the kept device is an active endpoint.
    // Counts a change away from the kept device; past the limit keeping stops by itself.
    TAction DefaultChanged(const std::wstring& ADefaultId, bool AKeptActive, TClock::time_point ANow);
    // Endpoints came, went or changed state, or the program started: switch back when the kept
    // device is active and not the default. Counts nothing.
    TAction DevicesChanged(const std::wstring& ADefaultId, bool AKeptActive) const;

    static bool SameId(const std::wstring& A, const std::wstring& B);

private:
    bool WantsSwitchBack(const std::wstring& ADefaultId, bool AKeptActive) const;

    bool FKeeping = false;
    std::wstring FKeptId, FKeptName;
    std::deque<TClock::time_point> FTakings; // changes away from the kept device, oldest first
};
