#pragma once

// The setup's and the uninstaller's windows, seen and driven from another process as a user's
// clicks would reach them (the null driver has no mouse to click with).
#include <windows.h>

#include <string>

namespace Installer {

// A shown dialog window (a wizard or a message box) whose title or text holds ATitlePart, of
// AProcessId (0: of any process), waited for up to AMilliseconds; nullptr if none came.
HWND DialogWindow(DWORD AProcessId, const std::wstring& ATitlePart, DWORD AMilliseconds = 20000);
// A message box of AProcessId, the one whose text holds ATextPart.
HWND MessageBoxWith(DWORD AProcessId, const std::wstring& ATextPart, DWORD AMilliseconds = 30000);
// A control of AWindow, at any depth, with the caption ACaption, waited for up to AMilliseconds.
HWND ControlWithCaption(HWND AWindow, const std::wstring& ACaption, DWORD AMilliseconds = 20000);
std::wstring TextOf(HWND AWindow);
// The wizard's button (1 Next/Install/Finish/Close, 2 Cancel) pressed, or a message box's.
void Press(HWND ADialog, int AButton);
// The same once the button is enabled (waited for up to AMilliseconds); false if it never was.
bool PressWhenEnabled(HWND ADialog, int AButton, DWORD AMilliseconds = 20000);

} // namespace Installer
