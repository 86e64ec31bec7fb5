/*
 * Copies the taskbar's part of the screen into memory and compares whole pictures to tell when
 * something there was redrawn. The constructor fixes the rectangle and creates one 32-bit bitmap
 * for it; Capture copies the screen through that bitmap into FNow. Settle has to succeed first, as
 * it leaves in FBefore the picture that Changed compares each new capture with.
 */
#include "NotificationAreaPixels.h"

#include "base/ScopeExit.h"

#include <cstring>

TNotificationAreaPixels::TNotificationAreaPixels() {
    // Wine's desktop shows its taskbar only while it holds an icon: where it is hidden, the strip
    // at the bottom of the screen where it appears, two small icons tall.
    const HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    RECT bounds{};
    if (!taskbar || !IsWindowVisible(taskbar) || !GetWindowRect(taskbar, &bounds) || bounds.right <= bounds.left ||
        bounds.bottom <= bounds.top) {
        const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
        // On a screen 1080 pixels high with 16-pixel small icons, this is rows 1048 to 1079.
        bounds = {0, height - 2 * GetSystemMetrics(SM_CYSMICON), width, height};
    }
    if (bounds.right <= bounds.left || bounds.bottom <= bounds.top)
        return;
    FLeft = bounds.left;
    FTop = bounds.top;
    FWidth = bounds.right - bounds.left;
    FHeight = bounds.bottom - bounds.top;
    FMemory.reset(CreateCompatibleDC(nullptr));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = FWidth;
    info.bmiHeader.biHeight = -FHeight; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    if (FMemory)
        FBitmap.reset(CreateDIBSection(FMemory.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!FBitmap)
        return;
    // Capture's BitBlt into FMemory lands in FBits only because the bitmap is selected here.
    SelectObject(FMemory.get(), FBitmap.get());
    FBits = bits;
}

bool TNotificationAreaPixels::Capture() {
    const HDC screen = GetDC(nullptr);
    if (!screen)
        return false;
    const TScopeExit release([screen] { ReleaseDC(nullptr, screen); });
    if (!BitBlt(FMemory.get(), 0, 0, FWidth, FHeight, screen, FLeft, FTop, SRCCOPY))
        return false;
    // GDI may batch the blit, so it is flushed before FBits is read directly.
    GdiFlush();
    FNow.resize(static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight));
    std::memcpy(FNow.data(), FBits, FNow.size() * sizeof(std::uint32_t));
    return true;
}

bool TNotificationAreaPixels::Settle(DWORD AQuietMs, DWORD ATimeoutMs) {
    if (!Found() || !Capture())
        return false;
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ATimeoutMs) {
        FBefore = FNow;
        Sleep(AQuietMs);
        if (!Capture())
            return false;
        if (FNow == FBefore)
            return true;
    }
    return false;
}

bool TNotificationAreaPixels::Changed() {
    // A failed capture counts as no change, and FBefore stays as Settle left it.
    return Capture() && FNow != FBefore;
}
