#pragma once

#include <windows.h>

// Follows the left button over a control the way a push button does: a click is a press and a
// release that both land on the control. A release alone (say, of a press on the tray icon that
// showed the window) is no click.
class TPressTracker {
public:
    // Feed every message of the control; true when this one completes a click.
    bool IsClick(HWND AControl, UINT AMessage, LPARAM ALParam);
    // The messages a press is made of (the control answers them with 0).
    static bool IsPressMessage(UINT AMessage) noexcept {
        return AMessage == WM_LBUTTONDOWN || AMessage == WM_LBUTTONUP || AMessage == WM_CAPTURECHANGED;
    }

private:
    bool FPressed = false;
};
