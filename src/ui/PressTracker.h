#pragma once

#include <windows.h>

// Follows the left button over a control the way a push button does: a click is a press and a
// release that both land on the control. A release alone (say, of a press on the tray icon that
// showed the window) is no click.
class TPressTracker {
public:
    // Feed every message of the control; true when this one completes a click.
    bool IsClick(HWND AControl, UINT AMessage, LPARAM ALParam);

private:
    bool FPressed = false;
};
