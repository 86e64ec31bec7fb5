#include "ui/Images.h"

TIconHandle LoadIconResource(int AResourceId, int AWidth, int AHeight) {
    return TIconHandle(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(AResourceId),
                                                     IMAGE_ICON, AWidth, AHeight, LR_DEFAULTCOLOR)));
}

TBitmapHandle IconToMenuBitmap(HICON AIcon, int ASize) {
    if (!AIcon)
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = ASize;
    info.bmiHeader.biHeight = -ASize; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    TBitmapHandle bitmap(CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    ReleaseDC(nullptr, screen);
    if (!bitmap)
        return nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, bitmap.get());
    // DrawIconEx onto a zeroed 32-bit DIB leaves premultiplied alpha, which menus expect.
    DrawIconEx(dc, 0, 0, AIcon, ASize, ASize, 0, nullptr, DI_NORMAL);
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}
