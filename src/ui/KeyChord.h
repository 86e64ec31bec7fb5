#pragma once

// A key with its modifiers, as the system's hotkey calls take it: MOD_ flags (MOD_CONTROL,
// MOD_ALT, MOD_SHIFT, MOD_WIN) and a virtual key.
#include <windows.h>

#include <string>

struct TKeyChord {
    UINT Modifiers = 0;
    UINT Key = 0;

    bool operator==(const TKeyChord&) const = default;
    // A key others may use as a system-wide hotkey: a key that is no modifier itself, with Ctrl,
    // Alt or Win (Shift alone would take a character from every program).
    bool Usable() const noexcept;
    // How the user reads it, as the system's hotkey field shows it: "Ctrl + Alt + F11".
    std::wstring Text() const;

    // Stored in one number: the MOD_ flags in the high word, the virtual key in the low word.
    DWORD Packed() const noexcept { return (static_cast<DWORD>(Modifiers & 0xFFFF) << 16) | (Key & 0xFFFF); }
    static TKeyChord Unpacked(DWORD AValue) noexcept { return {AValue >> 16, AValue & 0xFFFF}; }
};

// Whether the virtual key is Ctrl, Alt, Shift or a Windows key (either side).
bool IsModifierKey(UINT AKey) noexcept;
// The modifiers held down now, as MOD_ flags.
UINT ModifiersDown() noexcept;
