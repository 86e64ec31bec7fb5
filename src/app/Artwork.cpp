/*
 * Paints two custom controls with plain GDI: a clickable pill button and a decorative stroke. Both
 * draw WM_PAINT through TBufferedPaint, whose constructor begins the paint and fills the
 * background and whose destructor copies the finished bitmap to the window. The button's mouse and
 * keyboard input ends in Click, and a change of focus repaints it. The signature lets its backdrop
 * window draw into the buffer first, then strokes over that.
 */
#include "app/Artwork.h"

#include "ui/Accessible.h"
#include "ui/Style.h"

#include <cmath>
#include <vector>

namespace {

constexpr SIZE KDonateSize{92, 26};
constexpr SIZE KSignatureSize{120, 40};

// A memory bitmap to draw into, copied onto the window at the end: no flicker.
class TBufferedPaint {
public:
    explicit TBufferedPaint(HWND AWindow) : FWindow(AWindow) {
        FTarget = BeginPaint(AWindow, &FPaint);
        GetClientRect(AWindow, &FClient);
        FDC = CreateCompatibleDC(FTarget);
        FBitmap.reset(CreateCompatibleBitmap(FTarget, FClient.right, FClient.bottom));
        FOld = SelectObject(FDC, FBitmap.get());
        // Filled first, so the corners outside the button's pill show the window colour.
        FillRect(FDC, &FClient, TStyle::Active().WindowBrush());
    }
    // A copy would end the same paint and delete the same DC a second time.
    TBufferedPaint(const TBufferedPaint&) = delete;
    TBufferedPaint& operator=(const TBufferedPaint&) = delete;
    ~TBufferedPaint() {
        BitBlt(FTarget, 0, 0, FClient.right, FClient.bottom, FDC, 0, 0, SRCCOPY);
        // FBitmap is destroyed after this body runs, and GDI does not delete a bitmap that is
        // still selected into a DC.
        SelectObject(FDC, FOld);
        DeleteDC(FDC);
        EndPaint(FWindow, &FPaint);
    }
    HDC DC() const noexcept { return FDC; }
    const RECT& Client() const noexcept { return FClient; }

private:
    HWND FWindow;
    PAINTSTRUCT FPaint{};
    // Belongs to BeginPaint and is released by EndPaint; FDC is the class's own to delete.
    HDC FTarget = nullptr;
    HDC FDC = nullptr;
    RECT FClient{};
    TBitmapHandle FBitmap;
    HGDIOBJ FOld = nullptr;
};

} // namespace

bool TDonateButton::AccessibleFacts(TAccessibleFacts& AFacts) const {
    AFacts.Role = ROLE_SYSTEM_PUSHBUTTON;
    AFacts.Name = L"Donate";
    AFacts.State = STATE_SYSTEM_FOCUSABLE;
    return true;
}

TDonateButton::TDonateButton(TControlParent& AParent, POINT APosition)
    : TControl(AParent,
               {APosition.x, APosition.y, APosition.x + KDonateSize.cx, APosition.y + KDonateSize.cy},
               {.Face = L"Tahoma", .Points = 9, .Bold = true}) {
    // A tab stop like any button: Space or Enter clicks it, and it shows when it has the focus.
    CreateChild({.ClassName = L"TonelatchDonateButton", .Cursor = LoadCursorW(nullptr, IDC_HAND), .Style = WS_TABSTOP});
}

LRESULT TDonateButton::HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
    switch (AMessage) {
    case WM_PAINT: {
        TBufferedPaint paint(Handle());
        HDC dc = paint.DC();
        const RECT& r = paint.Client();
        const UINT dpi = CurrentDpi();
        const TStyleColors& colors = TStyle::Active().Colors();
        TBrushHandle fill(CreateSolidBrush(colors.Accent));
        // In high contrast the system's highlight colours, the text's colour for the edge.
        const bool contrast = TStyle::HighContrast();
        const COLORREF onAccent = contrast ? GetSysColor(COLOR_HIGHLIGHTTEXT) : RGB(0xFF, 0xFF, 0xFF);
        TGdiObject<HPEN> edge(
            CreatePen(PS_SOLID, std::max(1, Scale(1, dpi)), contrast ? colors.Text : RGB(0xB0, 0x56, 0x10)));
        const HGDIOBJ oldBrush = SelectObject(dc, fill.get());
        const HGDIOBJ oldPen = SelectObject(dc, edge.get());
        // Corner ellipses as wide and high as the button make both ends half circles: radius 13 at
        // a height of 26.
        RoundRect(dc, 0, 0, r.right, r.bottom, r.bottom, r.bottom);
        // A heart at the left: two circles over a triangle.
        TBrushHandle white(CreateSolidBrush(onAccent));
        SelectObject(dc, white.get());
        // Without outlines the three overlapping white shapes merge into one.
        SelectObject(dc, GetStockObject(NULL_PEN));
        // With unit 4, hx 14 and a height of 26, hy is 13 - 2 = 11: the circles span x 6 to 15 and
        // 13 to 22, and the triangle runs from y 12 down to its tip at (14, 21).
        const int unit = Scale(4, dpi), hx = Scale(14, dpi), hy = r.bottom / 2 - unit / 2;
        Ellipse(dc, hx - unit * 2, hy - unit, hx + 1, hy + unit + 1);
        Ellipse(dc, hx - 1, hy - unit, hx + unit * 2, hy + unit + 1);
        const POINT tip[] = {
            {hx - unit * 2, hy + 1}, {hx + unit * 2, hy + 1}, {hx, hy + unit * 2 + unit / 2}};
        Polygon(dc, tip, 3);
        // The brushes and the pen are destroyed before the buffer's DC, so they must be out of it
        // by then.
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        RECT text = r;
        // Starts at the heart's right edge (14 + 2 * 4), so the text is centred in the space that
        // is left.
        text.left = Scale(22, dpi);
        const HGDIOBJ oldFont = SelectObject(dc, FontHandle());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, onAccent);
        DrawTextW(dc, L"Donate", -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(dc, oldFont);
        if (GetFocus() == Handle()) {
            // The focus as a white ring inside the edge.
            TGdiObject<HPEN> ring(CreatePen(PS_SOLID, std::max(1, Scale(2, dpi)), onAccent));
            SelectObject(dc, ring.get());
            SelectObject(dc, GetStockObject(NULL_BRUSH));
            const int inset = Scale(2, dpi);
            RoundRect(dc, inset, inset, r.right - inset, r.bottom - inset, r.bottom - 2 * inset,
                      r.bottom - 2 * inset);
            // The ring pen dies at the end of this block, so the DC gets its original pen back
            // first.
            SelectObject(dc, oldPen);
            SelectObject(dc, oldBrush);
        }
        return 0;
    }
    // Claims the erase as done: the buffer covers the whole client area, and a separate erase
    // would flicker.
    case WM_ERASEBKGND: return 1;
    // Taking the focus sends WM_SETFOCUS, which repaints the button with its ring.
    case WM_LBUTTONDOWN: SetFocus(Handle()); return 0;
    case WM_LBUTTONUP: Click(); return 0;
    case WM_KEYDOWN:
        if (AWParam == VK_RETURN || AWParam == VK_SPACE)
            Click();
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(Handle(), nullptr, FALSE); return 0;
    case WM_GETDLGCODE: return DLGC_BUTTON;
    default: return DefaultHandling(AMessage, AWParam, ALParam);
    }
}

TSignature::TSignature(TControlParent& AParent, POINT APosition)
    : TControl(AParent,
               {APosition.x, APosition.y, APosition.x + KSignatureSize.cx, APosition.y + KSignatureSize.cy}) {
    CreateChild({.ClassName = L"TonelatchSignature"});
}

LRESULT TSignature::HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
    if (AMessage == WM_ERASEBKGND)
        return 1;
    if (AMessage != WM_PAINT)
        return DefaultHandling(AMessage, AWParam, ALParam);
    TBufferedPaint paint(Handle());
    HDC dc = paint.DC();
    const RECT& r = paint.Client();
    // Without a backdrop the window colour from TBufferedPaint remains the background.
    if (FBackdrop) {
        // The part of the text box under the signature, drawn by the text box itself.
        POINT origin{0, 0};
        MapWindowPoints(Handle(), FBackdrop, &origin, 1);
        POINT old;
        // Shifts the backdrop's drawing so that its part under the signature lands at the buffer's
        // corner: with origin (143, 30), the backdrop's point (143, 30) is drawn at (0, 0).
        SetViewportOrgEx(dc, -origin.x, -origin.y, &old);
        SendMessageW(FBackdrop, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
        // The stroke and the buffer's final copy both use the signature's own coordinates, so the
        // shift must end here.
        SetViewportOrgEx(dc, old.x, old.y, nullptr);
    }
    // A looping stroke across the width, tapering off: drawn as a polyline in white.
    std::vector<POINT> stroke;
    const int steps = 160;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        // x drifts from 0.05 to 0.95 while the sine swings it by 0.06, enough to move it briefly
        // backwards in each turn, which closes the loops. 18 radians make just under three turns.
        // In y the swing shrinks from 0.25 to 0.10. On a 120 by 40 client the stroke runs from
        // about (6, 12) to (108, 15).
        const double x = 0.05 + 0.9 * t + 0.06 * std::sin(t * 18.0);
        const double y = 0.55 - 0.25 * std::cos(t * 18.0) * (1.0 - t * 0.6) - 0.1 * t;
        stroke.push_back({static_cast<LONG>(x * r.right), static_cast<LONG>(y * r.bottom)});
    }
    TGdiObject<HPEN> pen(CreatePen(PS_SOLID, std::max(1, Scale(2, CurrentDpi())), RGB(0xFF, 0xFF, 0xFF)));
    const HGDIOBJ oldPen = SelectObject(dc, pen.get());
    Polyline(dc, stroke.data(), static_cast<int>(stroke.size()));
    // The underline that ends it.
    MoveToEx(dc, r.right / 8, r.bottom * 9 / 10, nullptr);
    // On 120 by 40 the line rises from (15, 36) to (105, 32).
    LineTo(dc, r.right * 7 / 8, r.bottom * 8 / 10);
    SelectObject(dc, oldPen);
    return 0;
}
