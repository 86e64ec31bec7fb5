/*
 * Finds another process's dialogs and controls by their text and posts button clicks to them. A
 * finder passes the address of a TSearch through the enumeration to a StopAt callback, which
 * stores its match in Found. Waited repeats that pass until a window turns up or time runs out, so
 * a caller may ask before the window exists.
 */
#include "install/SetupWindows.h"

#include <vector>

namespace Installer {

namespace {

struct TSearch {
    DWORD ProcessId;
    std::wstring Part;
    HWND Found;
};

// The wizard and message boxes share the system's dialog class. A longer class name is cut to 15
// characters, which still cannot equal the six compared here.
bool IsDialog(HWND AWindow) {
    wchar_t name[16] = {};
    GetClassNameW(AWindow, name, 16);
    return std::wstring(name) == L"#32770" && IsWindowVisible(AWindow);
}

BOOL CALLBACK StopAtDialog(HWND AWindow, LPARAM ASearch) {
    auto& search = *reinterpret_cast<TSearch*>(ASearch);
    DWORD owner = 0;
    GetWindowThreadProcessId(AWindow, &owner);
    if ((search.ProcessId && owner != search.ProcessId) || !IsDialog(AWindow))
        return TRUE;
    if (TextOf(AWindow).find(search.Part) != std::wstring::npos) {
        search.Found = AWindow;
        // FALSE keeps the first match and makes EnumWindows itself return FALSE, so callers go by
        // Found, not by its result.
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK StopAtDialogWithText(HWND AWindow, LPARAM ASearch) {
    auto& search = *reinterpret_cast<TSearch*>(ASearch);
    DWORD owner = 0;
    GetWindowThreadProcessId(AWindow, &owner);
    // Unlike in StopAtDialog, 0 is no wildcard here.
    if (owner != search.ProcessId || !IsDialog(AWindow))
        return TRUE;
    // A message box's text is its static control's.
    for (HWND child = GetWindow(AWindow, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (TextOf(child).find(search.Part) != std::wstring::npos) {
            search.Found = AWindow;
            return FALSE;
        }
    return TRUE;
}

BOOL CALLBACK StopAtCaption(HWND AWindow, LPARAM ASearch) {
    auto& search = *reinterpret_cast<TSearch*>(ASearch);
    if (IsWindowVisible(AWindow) && TextOf(AWindow) == search.Part) {
        search.Found = AWindow;
        return FALSE;
    }
    return TRUE;
}

template <typename TFind>
HWND Waited(DWORD AMilliseconds, TFind AFind) {
    // It looks before it sleeps: 0 gives one look, 100 gives three (at 0, 50 and 100). Time spent
    // inside AFind is not counted.
    for (DWORD waited = 0;; waited += 50, Sleep(50)) {
        if (const HWND found = AFind())
            return found;
        if (waited >= AMilliseconds)
            return nullptr;
    }
}

} // namespace

std::wstring TextOf(HWND AWindow) {
    // WM_GETTEXT is carried across processes; a window that does not answer gives nothing.
    wchar_t text[1024] = {};
    DWORD_PTR copied = 0;
    // The 1024 includes the closing null, so longer text is cut to 1023 characters; copied leaves
    // the null out.
    if (!SendMessageTimeoutW(AWindow, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000,
                             &copied))
        return L"";
    return std::wstring(text, copied);
}

HWND DialogWindow(DWORD AProcessId, const std::wstring& ATitlePart, DWORD AMilliseconds) {
    return Waited(AMilliseconds, [&] {
        TSearch search{AProcessId, ATitlePart, nullptr};
        EnumWindows(StopAtDialog, reinterpret_cast<LPARAM>(&search));
        return search.Found;
    });
}

HWND MessageBoxWith(DWORD AProcessId, const std::wstring& ATextPart, DWORD AMilliseconds) {
    return Waited(AMilliseconds, [&] {
        TSearch search{AProcessId, ATextPart, nullptr};
        EnumWindows(StopAtDialogWithText, reinterpret_cast<LPARAM>(&search));
        return search.Found;
    });
}

HWND ControlWithCaption(HWND AWindow, const std::wstring& ACaption, DWORD AMilliseconds) {
    return Waited(AMilliseconds, [&] {
        TSearch search{0, ACaption, nullptr};
        EnumChildWindows(AWindow, StopAtCaption, reinterpret_cast<LPARAM>(&search));
        return search.Found;
    });
}

void Press(HWND ADialog, int AButton) {
    // Posted, not sent: a click that opens a modal box would hold up a sent message until that box
    // closed.
    PostMessageW(ADialog, WM_COMMAND, MAKEWPARAM(AButton, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(ADialog, AButton)));
}

bool PressWhenEnabled(HWND ADialog, int AButton, DWORD AMilliseconds) {
    // Looked up once, so the button must already exist; a null handle uses up the wait and gives
    // false.
    const HWND button = GetDlgItem(ADialog, AButton);
    if (!Waited(AMilliseconds, [&] { return button && IsWindowEnabled(button) ? button : nullptr; }))
        return false;
    Press(ADialog, AButton);
    return true;
}

} // namespace Installer
