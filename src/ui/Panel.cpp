/*
 * Hosts child controls: messages are offered to the control routing first, and only those it
 * declines reach the panel's own switch. Painting fills the background, then calls the derived
 * class's Paint over it.
 */
#include "ui/Panel.h"

#include "ui/Style.h"

TPanel::TPanel(TControlParent& AParent, const RECT& ABounds96, TFontSpec AFont, const wchar_t* AClassName)
    : TControl(AParent, ABounds96, std::move(AFont)) {
    CreateChild({.ClassName = AClassName, .ExStyle = WS_EX_CONTROLPARENT, .Style = WS_CLIPCHILDREN});
}

void TPanel::ApplyDpi(UINT ADpi) {
    TControl::ApplyDpi(ADpi);
    ApplyDpiToControls(ADpi);
    InvalidateRect(Handle(), nullptr, TRUE);
}

LRESULT TPanel::HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
    LRESULT routed = 0;
    if (RouteControlMessage(AMessage, AWParam, ALParam, routed))
        return routed;
    switch (AMessage) {
    // Reported as done without drawing, because WM_PAINT fills the whole client area; erasing here
    // too would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Handle(), &paint);
        RECT client;
        GetClientRect(Handle(), &client);
        FillRect(dc, &client, TStyle::Active().WindowBrush());
        Paint(dc, client);
        EndPaint(Handle(), &paint);
        return 0;
    }
    default: return DefaultHandling(AMessage, AWParam, ALParam);
    }
}
