#pragma once

#include <windows.h>

// The application-wide cursor: while one is set, every window of the program shows it instead
// of its own (the busy cursor during a long operation). One for the process, like the screen.
void SetScreenCursor(HCURSOR ACursor) noexcept;
// The cursor set, or nullptr when every window shows its own.
HCURSOR ScreenCursor() noexcept;
