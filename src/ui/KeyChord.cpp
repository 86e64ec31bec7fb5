#include "ui/KeyChord.h"

#include <utility>

namespace {

constexpr UINT KAllModifiers = MOD_CONTROL | MOD_ALT | MOD_SHIFT | MOD_WIN;

// Names of keys that have no letter of their own, as the system's hotkey field writes them.
const wchar_t* FixedKeyName(UINT AKey) {
    switch (AKey) {
    case VK_SPACE: return L"Space";
    case VK_PRIOR: return L"Page Up";
    case VK_NEXT: return L"Page Down";
    case VK_END: return L"End";
    case VK_HOME: return L"Home";
    case VK_LEFT: return L"Left";
    case VK_UP: return L"Up";
    case VK_RIGHT: return L"Right";
    case VK_DOWN: return L"Down";
    case VK_INSERT: return L"Insert";
    case VK_DELETE: return L"Delete";
    case VK_BACK: return L"Backspace";
    case VK_RETURN: return L"Enter";
    case VK_ESCAPE: return L"Esc";
    case VK_TAB: return L"Tab";
    case VK_PAUSE: return L"Pause";
    case VK_CANCEL: return L"Break"; // Pause with Ctrl held; its scan code is Scroll Lock's
    case VK_SNAPSHOT: return L"Print Screen";
    case VK_SCROLL: return L"Scroll Lock";
    case VK_MULTIPLY: return L"Num *";
    case VK_ADD: return L"Num +";
    case VK_SUBTRACT: return L"Num -";
    case VK_DECIMAL: return L"Num Del";
    case VK_DIVIDE: return L"Num /";
    case VK_VOLUME_MUTE: return L"Mute";
    case VK_VOLUME_DOWN: return L"Volume Down";
    case VK_VOLUME_UP: return L"Volume Up";
    case VK_MEDIA_NEXT_TRACK: return L"Next Track";
    case VK_MEDIA_PREV_TRACK: return L"Previous Track";
    case VK_MEDIA_PLAY_PAUSE: return L"Play/Pause";
    default: return nullptr;
    }
}

// Keys that share their scan code with another and are told apart by the extended bit.
bool IsExtendedKey(UINT AKey) {
    switch (AKey) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_INSERT:
    case VK_DELETE:
    case VK_NUMLOCK:
    case VK_DIVIDE:
    case VK_SNAPSHOT:
    case VK_APPS:
    case VK_RCONTROL:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN: return true;
    default: return false;
    }
}

int ModifierCount(UINT AModifiers) {
    int count = 0;
    for (UINT flag : {MOD_CONTROL, MOD_ALT, MOD_SHIFT, MOD_WIN})
        count += (AModifiers & flag) ? 1 : 0;
    return count;
}

bool LayoutTypesCharacter(const TKeyChord& AChord) {
    BYTE state[256] = {};
    // AltGr as the system reports it: the left Ctrl and the right Alt.
    state[VK_CONTROL] = state[VK_LCONTROL] = state[VK_MENU] = state[VK_RMENU] = 0x80;
    if (AChord.Modifiers & MOD_SHIFT)
        state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
    const HKL layout = GetKeyboardLayout(0);
    const UINT scan = MapVirtualKeyExW(AChord.Key, MAPVK_VK_TO_VSC, layout);
    wchar_t typed[8] = {};
    // Flag 4: the layout's dead-key state stays as it was (where the system knows the flag).
    const int count = ToUnicodeEx(AChord.Key, scan, state, typed, 8, 4, layout);
    if (count < 0) {
        // A dead key: asked once more, which clears the state it left on older systems.
        wchar_t again[8] = {};
        ToUnicodeEx(AChord.Key, scan, state, again, 8, 4, layout);
        return true;
    }
    // Control characters are what Ctrl makes of a letter on a layout without AltGr.
    return count > 0 && typed[0] >= 0x20 && typed[0] != 0x7F;
}

TLayoutQuery& LayoutQuery() {
    static TLayoutQuery query = SystemLayoutQuery();
    return query;
}

std::wstring KeyName(UINT AKey) {
    if (AKey >= VK_F1 && AKey <= VK_F24)
        return L"F" + std::to_wstring(AKey - VK_F1 + 1);
    if ((AKey >= '0' && AKey <= '9') || (AKey >= 'A' && AKey <= 'Z'))
        return std::wstring(1, static_cast<wchar_t>(AKey));
    if (AKey >= VK_NUMPAD0 && AKey <= VK_NUMPAD9)
        return L"Num " + std::to_wstring(AKey - VK_NUMPAD0);
    if (const wchar_t* fixed = FixedKeyName(AKey))
        return fixed;
    // Punctuation follows the keyboard layout: the layout names it. The extended bit tells the
    // keys of the navigation block (and Num Lock) from their number-pad twins.
    if (const UINT scan = MapVirtualKeyW(AKey, MAPVK_VK_TO_VSC)) {
        wchar_t name[64] = {};
        const LONG extended = IsExtendedKey(AKey) ? (1L << 24) : 0;
        if (GetKeyNameTextW(static_cast<LONG>(scan << 16) | extended, name, 64) > 0)
            return name;
    }
    wchar_t code[16] = {};
    swprintf(code, 16, L"Key %02X", AKey & 0xFF);
    return code;
}

} // namespace

bool IsModifierKey(UINT AKey) noexcept {
    switch (AKey) {
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LWIN:
    case VK_RWIN: return true;
    default: return false;
    }
}

UINT ModifiersDown() noexcept {
    const auto down = [](int AKey) { return (GetKeyState(AKey) & 0x8000) != 0; };
    return (down(VK_CONTROL) ? MOD_CONTROL : 0) | (down(VK_MENU) ? MOD_ALT : 0) |
           (down(VK_SHIFT) ? MOD_SHIFT : 0) | (down(VK_LWIN) || down(VK_RWIN) ? MOD_WIN : 0);
}

TKeyRefusal TKeyChord::Refusal() const noexcept {
    if (Key == 0 || Key > 0xFE || IsModifierKey(Key) || (Modifiers & ~KAllModifiers) != 0 ||
        ModifierCount(Modifiers) < 2)
        return TKeyRefusal::tkrOneModifier;
    const bool ctrl = Modifiers & MOD_CONTROL, alt = Modifiers & MOD_ALT, shift = Modifiers & MOD_SHIFT;
    // Tab in any chord moves between windows (Alt+Shift+Tab, Ctrl+Alt+Tab) or tabs (Ctrl+Shift+Tab).
    if (Key == VK_F12 || Key == VK_TAB || (Key == VK_ESCAPE && ctrl && shift && !alt) ||
        (Key == VK_DELETE && ctrl && alt))
        return TKeyRefusal::tkrKeptByWindows;
    return TKeyRefusal::tkrNone;
}

bool TKeyChord::TypesCharacter() const {
    if ((Modifiers & (MOD_CONTROL | MOD_ALT)) != (MOD_CONTROL | MOD_ALT) || (Modifiers & MOD_WIN))
        return false;
    const TLayoutQuery& query = LayoutQuery();
    return query && query(*this);
}

TLayoutQuery SetLayoutQuery(TLayoutQuery AQuery) {
    return std::exchange(LayoutQuery(), std::move(AQuery));
}

TLayoutQuery SystemLayoutQuery() {
    return LayoutTypesCharacter;
}

std::wstring RefusalText(TKeyRefusal ARefusal) {
    switch (ARefusal) {
    case TKeyRefusal::tkrNone: return L"";
    case TKeyRefusal::tkrOneModifier: return L"Choose a key with two of Ctrl, Alt, Shift and Win.";
    case TKeyRefusal::tkrKeptByWindows: return L"Windows keeps this key for itself. Choose another.";
    case TKeyRefusal::tkrTypesCharacter:
        return L"This key types a character on your keyboard. Choose another.";
    }
    return L"";
}

std::wstring TKeyChord::Text() const {
    std::wstring text;
    const auto add = [&](const wchar_t* APart) {
        text += APart;
        text += L" + ";
    };
    if (Modifiers & MOD_WIN)
        add(L"Win");
    if (Modifiers & MOD_CONTROL)
        add(L"Ctrl");
    if (Modifiers & MOD_SHIFT)
        add(L"Shift");
    if (Modifiers & MOD_ALT)
        add(L"Alt");
    if (Key == 0) // modifiers held, the key still to come
        return text;
    return text + KeyName(Key);
}
