#pragma once

// The keys that cycle the devices, as one unit: "Next device hotkey" (playback) and "Next
// recording device hotkey", each a registration of its own with the window (its own id), with
// what its box and field store, its retries at start and what a press does. The main window
// wires each one the same way; only the flow a press cycles differs.
#include "app/NextDeviceHotkey.h"

#include <functional>

class TCheckBox;
class THotkeyField;

class TDeviceHotkeys {
public:
    enum TWhich { hkPlayback, hkRecording };
    static constexpr int KCount = 2;

    // The chord a new user gets for each: Ctrl + Alt + F11 and Ctrl + Alt + F7.
    static constexpr TKeyChord KRecordingDefaultChord{MOD_CONTROL | MOD_ALT, VK_F7};
    static constexpr int KRecordingId = TNextDeviceHotkey::KNextDeviceId + 1;

    struct TKey {
        TKey(TWhich AWhich, HWND AWindow, THotkeyCalls ACalls, THotkeyStartRetries::TDelay AFirstRetry,
             THotkeyStartRetries::TDelay ASecondRetry, UINT_PTR ARetryTimer);

        const TWhich Which;
        TNextDeviceHotkey Registration;
        THotkeyStartRetries Retries;
        const UINT_PTR RetryTimer; // the window's timer for the next try at start
        // What is stored for it, the box and the key (the window's options).
        bool* Enabled = nullptr;
        TKeyChord* Chord = nullptr;
        // A failure to register the key again after a return, told once until it works again or
        // the user sets the key or the box anew.
        bool ReturnFailureTold = false;
        // The controls that show it, and what a press does.
        TCheckBox* Box = nullptr;
        THotkeyField* Field = nullptr;
        std::function<void()> OnPressed;

        // How the balloons call it: "next device hotkey", "next recording device hotkey".
        const wchar_t* Name() const noexcept;
        // The stored values' names.
        const wchar_t* EnabledValue() const noexcept;
        const wchar_t* ChordValue() const noexcept;
    };

    // ARetryTimers: the window's timer ids for each key's retries, in TWhich's order.
    TDeviceHotkeys(HWND AWindow, const THotkeyCalls& ACalls, THotkeyStartRetries::TDelay AFirstRetry,
                   THotkeyStartRetries::TDelay ASecondRetry, const UINT_PTR (&ARetryTimers)[KCount]);

    TKey& operator[](TWhich AWhich) noexcept { return FKeys[AWhich]; }
    const TKey& operator[](TWhich AWhich) const noexcept { return FKeys[AWhich]; }
    TKey& Other(const TKey& AKey) noexcept {
        return FKeys[AKey.Which == hkPlayback ? hkRecording : hkPlayback];
    }
    const TKey& Other(const TKey& AKey) const noexcept {
        return FKeys[AKey.Which == hkPlayback ? hkRecording : hkPlayback];
    }
    // Whether the other key is checked with this chord: one chord cannot serve both, and the
    // system would answer only that the window holds it already.
    bool HeldByOther(const TKey& AKey, const TKeyChord& AChord) const noexcept {
        const TKey& other = Other(AKey);
        return other.Enabled && *other.Enabled && other.Chord && *other.Chord == AChord;
    }
    TKey* begin() noexcept { return FKeys; }
    TKey* end() noexcept { return FKeys + KCount; }

    // The key whose WM_HOTKEY (wParam) this is, or nullptr.
    TKey* OfHotkey(WPARAM AId) noexcept;
    // The key whose retry timer this is, or nullptr.
    TKey* OfTimer(UINT_PTR ATimer) noexcept;

private:
    TKey FKeys[KCount];
};
