/*
 * Walks the top-level windows until one matches both process and class, passing the request and
 * the answer through one struct on the caller's stack.
 */
#include "support/ProcessWindow.h"

#include <string>

namespace {

struct TSearch {
    DWORD ProcessId;
    const wchar_t* ClassName;
    HWND Found;
};

BOOL CALLBACK StopAtWanted(HWND AWindow, LPARAM ASearch) {
    auto& wanted = *reinterpret_cast<TSearch*>(ASearch);
    DWORD owner = 0;
    GetWindowThreadProcessId(AWindow, &owner);
    wchar_t name[128] = {};
    GetClassNameW(AWindow, name, 128);
    if (owner == wanted.ProcessId && std::wstring(name) == wanted.ClassName) {
        wanted.Found = AWindow;
        // FALSE stops the enumeration, so the first match is kept; TRUE moves on.
        return FALSE;
    }
    return TRUE;
}

} // namespace

HWND WindowOfProcess(DWORD AProcessId, const wchar_t* AClassName) {
    TSearch search{AProcessId, AClassName, nullptr};
    EnumWindows(StopAtWanted, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}
