/*
 * Shows one icon resource over the window background and, through the press tracker, turns a mouse
 * click into a call of Click. ApplyDpi loads the picture at the new size, and WM_PAINT draws the
 * current one across the client area.
 */
#include "ui/PictureButton.h"

#include "ui/Accessible.h"
#include "ui/Style.h"

TPictureButton::TPictureButton(TControlParent& AParent, POINT APosition, SIZE ASize96, int AIconId,
                               bool AClickable)
    : TControl(AParent, {APosition.x, APosition.y, APosition.x + ASize96.cx, APosition.y + ASize96.cy}),
      FIconId(AIconId), FSize96(ASize96), FClickable(AClickable) {
    CreateChild({.ClassName = AClickable ? L"TonelatchPictureButton" : L"TonelatchPicture",
                 .Cursor = AClickable ? LoadCursorW(nullptr, IDC_HAND) : nullptr});
}

void TPictureButton::ApplyDpi(UINT ADpi) {
    TControl::ApplyDpi(ADpi);
    // Scaling starts from the 96 DPI size each time, so rounding does not add up over several DPI
    // changes.
    FPicture = LoadIconResource(FIconId, Scale(FSize96.cx, ADpi), Scale(FSize96.cy, ADpi));
    InvalidateRect(Handle(), nullptr, TRUE);
}

LRESULT TPictureButton::HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
    if (TPressTracker::IsPressMessage(AMessage)) {
        if (FPress.IsClick(Handle(), AMessage, ALParam))
            Click();
        return 0;
    }
    switch (AMessage) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Handle(), &paint);
        RECT r;
        GetClientRect(Handle(), &r);
        FillRect(dc, &r, TStyle::Active().WindowBrush());
        // Without a loaded picture only the background shows.
        if (FPicture)
            DrawIconEx(dc, 0, 0, FPicture.get(), r.right, r.bottom, 0, nullptr, DI_NORMAL);
        EndPaint(Handle(), &paint);
        return 0;
    }
    default: return DefaultHandling(AMessage, AWParam, ALParam);
    }
}

bool TPictureButton::AccessibleFacts(TAccessibleFacts& AFacts) const {
    // FClickable decides the window class, the cursor and this role; whether a click does
    // something depends on OnClick being set.
    AFacts.Role = FClickable ? ROLE_SYSTEM_PUSHBUTTON : ROLE_SYSTEM_GRAPHIC;
    AFacts.Name = FAccessibleName;
    return true;
}
