// Bit-block drawing the controls call beyond plain painting: TransparentBlt
// (one colour of the source left out), and the display's colour depth,
// which tests can lower to check the drawing of 256-colour displays.
// Tests: tests/test_common_controls.cpp.
#pragma once

#include <platform/win/WinTypes.h>

class QImage;
class QPainter;

// Copies (and stretches) the source part to the target part, leaving every
// pixel of the transparent colour out.
BOOL TransparentBlt(QPainter* dest, int x, int y, int width, int height, const QImage& source, int sx, int sy,
                    int sourceWidth, int sourceHeight, COLORREF transparent);

constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
// The display's answer (a painter's device is the display here).
int GetDeviceCaps(QPainter* dc, int index);

namespace tavex::win {
// The display's bits per pixel (32 unless a test set it; 0 restores).
int DisplayBitsPerPixel();
void SetDisplayBitsPerPixelForTests(int bits);
} // namespace tavex::win
