/*
 * Loads an icon resource at the requested pixel size and returns it in an owning handle.
 */
#include "ui/Images.h"

TIconHandle LoadIconResource(int AResourceId, int AWidth, int AHeight) {
    return TIconHandle(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(AResourceId),
                                                     IMAGE_ICON, AWidth, AHeight, LR_DEFAULTCOLOR)));
}
