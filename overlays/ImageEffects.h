// Pixel operations of the picture overlays: the drawing library's
// rotate-and-flip types, drop shadows (blurred silhouettes) and the
// spotlight's soft shadow. Tests: tests/test_image_effects.cpp.
#pragma once

#include <platform/win/WinTypes.h>

#include <QImage>

#include <memory>

// Types 0-7: none, 90, 180, 270 degrees clockwise, then the same with a
// horizontal flip after the turn.
QImage RotateFlip(const QImage& image, int type);
// Where a point of a U x V box lands under the same type.
void RotateFlipPoint(int type, double U, double V, double& x, double& y);

// The largest shadow blur radius drawn; larger ones are drawn at it.
inline constexpr double kMaxShadowRadius = 256.0;

// A black, blurred silhouette of the image on a canvas 2R larger each way
// (R the radius rounded, at most kMaxShadowRadius), the image's alpha at
// (R, R), blurred with alpha variant passes.
std::unique_ptr<QImage> MakeShadowImage(const QImage& image, double radius, double factor, bool threePass);
// The same with the image drawn over it at (0, 0): a shadow R right and below.
std::unique_ptr<QImage> MakeShadowedImage(const QImage& image, double radius, double factor, bool threePass);
void ReplaceWithShadowedImage(std::unique_ptr<QImage>& image, double radius, double factor, bool threePass);

// A (width + 2 radius) x (height + 2 radius) ARGB canvas holding the image's
// shape at the offsets, its alpha box-summed twice with radius, in colour at
// opacity percent; compose draws the image over it. Null for a null image or
// a negative radius. The caller owns the result.
QImage* CreateShadowBitmap(const QImage* source, int radius, int offsetX, int offsetY, int opacity, COLORREF colour,
                           int compose);

// Darkens the rectangle moved by (dx, dy), right of and below the spot
// (l, t, r, b), to darkness at its core with soft edges of sx, sy pixels.
void DarkenShadowRect(QImage& frame, RECT spot, int dx, int dy, int sx, int sy, double darkness);
