#pragma once

#include <windows.h>

#include <initializer_list>

// Concentric discs drawn with their edges blended into what lies beneath (anti-aliased), so
// that a circle is round at any size: GDI's own Ellipse steps its edge pixel by pixel.
struct TDisc {
    double Radius; // in pixels, from the centre of the area
    COLORREF Color;
};

// Fills AArea with ABackground, then lays each disc over the one before, centred in the area.
void DrawSmoothDiscs(HDC ADC, const RECT& AArea, COLORREF ABackground, std::initializer_list<TDisc> ADiscs);
