/*
 * Walks the top-level windows until one matches both the process id and the class name, with the
 * search state passed through EnumWindows as a pointer to a local struct.
 */
#include "ProgramWindow.h"

#include <string>

HWND WindowOfProcess(DWORD AProcessId, const wchar_t* AClassName) {
    struct TSearch {
        DWORD ProcessId;
        const wchar_t* ClassName;
        HWND Found;
    } search{AProcessId, AClassName, nullptr};
    EnumWindows(
        [](HWND AWindow, LPARAM ASearch) -> BOOL {
            auto& wanted = *reinterpret_cast<TSearch*>(ASearch);
            DWORD owner = 0;
            GetWindowThreadProcessId(AWindow, &owner);
            wchar_t name[128] = {};
            GetClassNameW(AWindow, name, 128);
            if (owner == wanted.ProcessId && std::wstring(name) == wanted.ClassName) {
                wanted.Found = AWindow;
                // FALSE stops the enumeration, so the first match wins.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}
