#pragma once

// "Next device hotkey": a key chord registered with the system for the main window, which then
// gets WM_HOTKEY wherever the user presses it, and what a press means: the next active playback
// device after the default, in the device list's order, back to the first after the last.
#include "base/StringList.h"
#include "ui/KeyChord.h"

#include <windows.h>

#include <chrono>
#include <string>

class TNextDeviceHotkey {
public:
    // The chord a new user gets: Ctrl + Alt + F11.
    static constexpr TKeyChord KDefaultChord{MOD_CONTROL | MOD_ALT, VK_F11};

    explicit TNextDeviceHotkey(HWND AWindow) noexcept : FWindow(AWindow) {}
    TNextDeviceHotkey(const TNextDeviceHotkey&) = delete;
    TNextDeviceHotkey& operator=(const TNextDeviceHotkey&) = delete;
    ~TNextDeviceHotkey() { Unregister(); }

    bool Registered() const noexcept { return FRegistered; }
    // The chord registered, or the last one asked for while none is.
    const TKeyChord& Chord() const noexcept { return FChord; }
    // Registers AChord in place of the one registered now, which is registered again when the
    // system refuses the new one (another program holds it). Repeats never: MOD_NOREPEAT.
    bool Register(const TKeyChord& AChord);
    void Unregister() noexcept;
    // After sleep or a new session the system may have dropped it: registered afresh.
    bool Renew();
    // Whether a WM_HOTKEY is this registration's.
    // The id of the registration (WM_HOTKEY's wParam).
    static constexpr int Id() noexcept { return KId; }
    bool IsOurs(WPARAM AHotkeyId) const noexcept {
        return FRegistered && AHotkeyId == static_cast<WPARAM>(KId);
    }

    // The index in ADevices (TDeviceHolder objects) of the device after the one with ADefaultId,
    // the first after the last (and when the default is none of them); -1 with fewer than two.
    static int NextIndex(const TStringList& ADevices, const std::wstring& ADefaultId);

private:
    HWND FWindow;
    TKeyChord FChord = KDefaultChord;
    bool FRegistered = false;
    static constexpr int KId = 0x5441;
};

// When a chord stored from an earlier run is refused at start: tried again twice within the first
// two minutes (another program may hold it only while Windows starts), then given up. No window:
// the caller runs the timer.
class THotkeyStartRetries {
public:
    using TDelay = std::chrono::milliseconds;

    THotkeyStartRetries(TDelay AFirst, TDelay ASecond) noexcept : FDelays{AFirst, ASecond} {}
    // A refusal: the delay before the next try, or zero once both retries are spent.
    TDelay Refused() noexcept { return FTries < 2 ? FDelays[FTries++] : TDelay{0}; }
    // Tries made after the first one.
    int Tries() const noexcept { return FTries; }

private:
    TDelay FDelays[2];
    int FTries = 0;
};
