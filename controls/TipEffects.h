// The backgrounds of the rich tooltip: a solid colour, six gradients of 64
// bands, and nine effects computed as an 8-bit palette image (noise, shades,
// bumps, metal) whose palette runs through the tip's three colours.
// Tests: tests/test_tip_effects.cpp.
#pragma once

#include <controls/CeXDib.h>

#include <platform/win/WinTypes.h>

class QPainter;

namespace QVXCtrl {

struct TipBackground {
    DWORD effect = 0;
    BYTE granularity = 2;
    COLORREF start = 0, middle = 0, end = 0;
};

// A gradient of 64 bands from a to b along x (horizontal) or y.
void DrawGradient(QPainter* dc, const RECT& rect, COLORREF a, COLORREF b, bool horizontal);

// Builds the effect image of effects 7 to 15 (others leave it as it is);
// the palette is tinted by tintPercent towards tintColour.
void BuildEffectImage(CCeXDib& image, LONG width, LONG height, const TipBackground& background, DWORD tintPercent,
                      COLORREF tintColour);

// Fills the rectangle by the effect, or draws the effect image at (0, 0);
// effect numbers of 16 and more paint nothing.
void PaintBackground(QPainter* dc, const RECT& rect, const TipBackground& background, CCeXDib& image);

} // namespace QVXCtrl
