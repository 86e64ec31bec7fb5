#pragma once

// A key with its modifiers, as the system's hotkey calls take it: MOD_ flags (MOD_CONTROL,
// MOD_ALT, MOD_SHIFT, MOD_WIN) and a virtual key.
#include <windows.h>

#include <functional>
#include <string>

// Why the hotkey field refuses a chord; tkrNone when it takes it.
enum class TKeyRefusal { tkrNone, tkrOneModifier, tkrKeptByWindows, tkrTypesCharacter };

struct TKeyChord {
    UINT Modifiers = 0;
    UINT Key = 0;

    bool operator==(const TKeyChord&) const = default;
    // A chord that belongs to no one else: a key that is no modifier itself, held with two of
    // Ctrl, Alt, Shift and Win (a chord of one is the system's or every editor's: Ctrl+C, Alt+F4),
    // and none that Windows keeps (F12 for the debugger, Tab, Ctrl+Shift+Esc, Ctrl+Alt+Delete). The
    // keyboard layout is not asked: see TypesCharacter.
    TKeyRefusal Refusal() const noexcept;
    bool Usable() const noexcept { return Refusal() == TKeyRefusal::tkrNone; }
    // On a layout with AltGr, AltGr arrives as Ctrl+Alt: a Ctrl+Alt chord (Shift allowed, Win
    // not) whose key gives a character in the keyboard layout is how the user types it.
    bool TypesCharacter() const;
    // How the user reads it, as the system's hotkey field shows it: "Ctrl + Alt + F11".
    std::wstring Text() const;

    // Stored in one number: the MOD_ flags in the high word, the virtual key in the low word.
    DWORD Packed() const noexcept { return (static_cast<DWORD>(Modifiers & 0xFFFF) << 16) | (Key & 0xFFFF); }
    static TKeyChord Unpacked(DWORD AValue) noexcept { return {AValue >> 16, AValue & 0xFFFF}; }
};

// What the layout gives for a key with the modifiers, as ToUnicodeEx answers for the thread's
// keyboard layout; replaceable, because a test prefix may have no layout with AltGr. Answers the
// query it replaced.
using TLayoutQuery = std::function<bool(const TKeyChord& AChord)>;
TLayoutQuery SetLayoutQuery(TLayoutQuery AQuery);
TLayoutQuery SystemLayoutQuery();

// Why a chord is refused, in the words the user reads (and a screen reader hears).
std::wstring RefusalText(TKeyRefusal ARefusal);

// Whether the virtual key is Ctrl, Alt, Shift or a Windows key (either side).
bool IsModifierKey(UINT AKey) noexcept;
// The modifiers held down now, as MOD_ flags.
UINT ModifiersDown() noexcept;
