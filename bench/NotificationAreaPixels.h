#pragma once

// The pixels of the desktop's taskbar, where the notification area draws the programs' icons,
// for timing from outside when a program's icon becomes visible. Read from the screen, so only
// a process on the same desktop sees them (under Wine: one started inside explorer's desktop).
#include "base/Handles.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

class TNotificationAreaPixels {
public:
    // Finds the taskbar, or where it shows; Found() is false without a screen to read.
    TNotificationAreaPixels();

    bool Found() const noexcept { return FBits != nullptr; }
    // Waits, for at most ATimeoutMs, until two looks AQuietMs apart show the same pixels, and
    // takes those as the picture before the program starts. False when they never settle.
    bool Settle(DWORD AQuietMs, DWORD ATimeoutMs);
    // True once the taskbar differs from the settled picture in any pixel.
    bool Changed();

private:
    struct TMemoryDcDeleter {
        void operator()(HDC ADc) const noexcept { DeleteDC(ADc); }
    };
    // The taskbar's pixels as they are now, into FNow.
    bool Capture();

    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    // The picture is deleted after the DC it is selected into.
    TBitmapHandle FBitmap;
    std::unique_ptr<HDC__, TMemoryDcDeleter> FMemory;
    void* FBits = nullptr;
    std::vector<std::uint32_t> FBefore, FNow;
};
