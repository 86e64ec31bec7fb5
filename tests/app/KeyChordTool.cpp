// A helper of the hotkey tests, another program of the test prefix as a keyboard or another
// application would be:
//   key_chord press MODS VK            the chord pressed and released through the system's input
//                                      queue (SendInput), as a keyboard makes it; the moment of the
//                                      press (QueryPerformanceCounter, the same clock in every
//                                      process) is left in HKCU\Software\TonelatchTests\KeyChord,
//                                      value PressedAt, for a benchmark
//   key_chord hold MODS VK EVENT MS    the chord registered as a hotkey of this program; EVENT (a
//                                      named event) is set once it is held, and the program ends
//                                      after MS milliseconds. Exit status 0 when it could hold it.
// MODS are the MOD_ flags and VK the virtual key, in decimal.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

// The keys a keyboard sends with the extended prefix (the navigation block, Num Lock, Num /).
bool Extended(WORD AKey) {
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
    case VK_DIVIDE: return true;
    default: return false;
    }
}

INPUT Key(WORD AKey, bool AUp) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = AKey;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(AKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (AUp ? KEYEVENTF_KEYUP : 0) | (Extended(AKey) ? KEYEVENTF_EXTENDEDKEY : 0);
    return input;
}

int Press(UINT AModifiers, WORD AKey) {
    std::vector<WORD> modifiers;
    if (AModifiers & MOD_CONTROL)
        modifiers.push_back(VK_CONTROL);
    if (AModifiers & MOD_ALT)
        modifiers.push_back(VK_MENU);
    if (AModifiers & MOD_SHIFT)
        modifiers.push_back(VK_SHIFT);
    if (AModifiers & MOD_WIN)
        modifiers.push_back(VK_LWIN);
    std::vector<INPUT> inputs;
    for (WORD modifier : modifiers)
        inputs.push_back(Key(modifier, false));
    inputs.push_back(Key(AKey, false));
    inputs.push_back(Key(AKey, true));
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        inputs.push_back(Key(*it, true));
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\TonelatchTests\\KeyChord", L"PressedAt", REG_QWORD,
                    &now.QuadPart, sizeof now.QuadPart);
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    return sent == inputs.size() ? 0 : 1;
}

int Hold(UINT AModifiers, UINT AKey, const wchar_t* AEvent, DWORD AMilliseconds) {
    if (!RegisterHotKey(nullptr, 1, AModifiers | MOD_NOREPEAT, AKey))
        return 1;
    if (const HANDLE held = OpenEventW(EVENT_MODIFY_STATE, FALSE, AEvent)) {
        SetEvent(held);
        CloseHandle(held);
    }
    Sleep(AMilliseconds);
    UnregisterHotKey(nullptr, 1);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc >= 4 && std::wstring(argv[1]) == L"press")
        return Press(static_cast<UINT>(_wtoi(argv[2])), static_cast<WORD>(_wtoi(argv[3])));
    if (argc >= 6 && std::wstring(argv[1]) == L"hold")
        return Hold(static_cast<UINT>(_wtoi(argv[2])), static_cast<UINT>(_wtoi(argv[3])), argv[4],
                    static_cast<DWORD>(_wtoi(argv[5])));
    return 2;
}
