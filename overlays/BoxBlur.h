// The box blur: a horizontal then a vertical running-sum filter over 32-bit
// ARGB pixels, on the colour bytes (variant 1, with a brightness factor) or
// on alpha alone (variant 2). Tests: tests/test_box_blur.cpp; speed:
// bench/box_blur.cpp.
#pragma once

#include <overlays/LockedBitmap.h>

#include <QImage>

enum BlurVariant { BlurColour = 1, BlurAlpha = 2 };

struct BlurParams {
    double radius = 0.0;
    double factor = 1.0; // brightness of the vertical filter
    int threePass = 0;
    int reserved = 0;
    BYTE* work = nullptr; // |stride| x height bytes, laid out like the bitmap
    LockedBitmap* bitmap = nullptr;
};

// 1 when filtered; 0 when the bitmap is not wider (taller) than the window.
int BoxBlurHorizontal(const BlurParams& params, int variant);
int BoxBlurVertical(const BlurParams& params, int variant);

// One pass, or three of about a third of the radius each (the first with
// the factor). False, with the bitmap untouched, when the window 2r + 1 is
// not narrower and lower than the bitmap.
bool BlurBitmap(QImage& bitmap, double radius, double firstPassFactor, bool threePass, int variant);
