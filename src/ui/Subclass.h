#pragma once

#include <windows.h>

// Puts a window procedure in front of a window's own (one per window), without comctl32's
// subclassing calls: the program then needs comctl32 only once its controls exist, which keeps
// it out of the start-up before the tray icon.
using TSubclassProc = LRESULT (*)(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam, void* AData);

void Subclass(HWND AWindow, TSubclassProc AProc, void* AData) noexcept;
void RemoveSubclass(HWND AWindow) noexcept;
bool IsSubclassed(HWND AWindow) noexcept;
// The window's own procedure, for the subclass procedure to pass messages on.
LRESULT CallOriginal(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam) noexcept;
