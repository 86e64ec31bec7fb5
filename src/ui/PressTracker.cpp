/*
 * Turns a control's mouse messages into clicks, with FPressed carrying the press from button down
 * to button up and a lost capture cancelling it.
 */
#include "ui/PressTracker.h"

#include <windowsx.h>

bool TPressTracker::IsClick(HWND AControl, UINT AMessage, LPARAM ALParam) {
    switch (AMessage) {
    case WM_LBUTTONDOWN:
        FPressed = true;
        SetCapture(AControl); // the release comes here even when it happens elsewhere
        return false;
    case WM_LBUTTONUP: {
        // Copied first, because ReleaseCapture sends WM_CAPTURECHANGED, which clears FPressed.
        const bool pressed = FPressed;
        FPressed = false;
        if (GetCapture() == AControl)
            ReleaseCapture();
        const POINT at{GET_X_LPARAM(ALParam), GET_Y_LPARAM(ALParam)};
        RECT client;
        GetClientRect(AControl, &client);
        return pressed && PtInRect(&client, at);
    }
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE: FPressed = false; return false;
    default: return false;
    }
}
