#pragma once

// "Next device hotkey": a key chord registered with the system for the main window, which then
// gets WM_HOTKEY wherever the user presses it, and what a press means: the next active playback
// device after the default, in the device list's order, back to the first after the last.
#include "base/StringList.h"
#include "ui/KeyChord.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

// The system's hotkey calls, replaceable because a failure other than a key held elsewhere cannot
// be provoked in a test.
struct THotkeyCalls {
    std::function<BOOL(HWND AWindow, int AId, UINT AModifiers, UINT AKey)> Register;
    std::function<BOOL(HWND AWindow, int AId)> Unregister;
    static THotkeyCalls System();
};

// One registration of a chord for a window, under an id of its own (WM_HOTKEY's wParam): a window
// may hold several, each in one of these.
class TNextDeviceHotkey {
public:
    // The chord a new user gets: Ctrl + Alt + F11.
    static constexpr TKeyChord KDefaultChord{MOD_CONTROL | MOD_ALT, VK_F11};
    // The id of the next device key's registration.
    static constexpr int KNextDeviceId = 0x5441;

    explicit TNextDeviceHotkey(HWND AWindow, int AId = KNextDeviceId,
                               THotkeyCalls ACalls = THotkeyCalls::System());
    TNextDeviceHotkey(const TNextDeviceHotkey&) = delete;
    TNextDeviceHotkey& operator=(const TNextDeviceHotkey&) = delete;
    ~TNextDeviceHotkey() { Unregister(); }

    bool Registered() const noexcept { return FRegistered; }
    // The chord registered (the default before any was).
    const TKeyChord& Chord() const noexcept { return FChord; }
    // Registers AChord in place of the one registered now, which is registered again when the
    // system refuses the new one (another program holds it). Repeats never: MOD_NOREPEAT.
    bool Register(const TKeyChord& AChord);
    void Unregister() noexcept;
    // After sleep or a new session: Windows keeps a registration across both, so AChord is
    // registered only when it is not registered now. A registration in place is never given up
    // on the way.
    bool Renew(const TKeyChord& AChord);
    // Why the last Register or Renew failed: ERROR_HOTKEY_ALREADY_REGISTERED when another program
    // holds the chord, else the system's error.
    DWORD LastError() const noexcept { return FLastError; }

    int Id() const noexcept { return FId; }
    // Whether a WM_HOTKEY is this registration's.
    bool IsOurs(WPARAM AHotkeyId) const noexcept {
        return FRegistered && AHotkeyId == static_cast<WPARAM>(FId);
    }

    // The index in ADevices (TDeviceHolder objects) of the device after the one with ADefaultId,
    // the first after the last (and when the default is none of them); -1 with fewer than two.
    static int NextIndex(const TStringList& ADevices, const std::wstring& ADefaultId);

private:
    bool Call(const TKeyChord& AChord);

    HWND FWindow;
    int FId;
    THotkeyCalls FCalls;
    TKeyChord FChord = KDefaultChord;
    bool FRegistered = false;
    DWORD FLastError = 0;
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
