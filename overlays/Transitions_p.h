// The renderers behind the transition table, by kind.
#pragma once

#include <overlays/LockedBitmap.h>
#include <platform/win/BitmapInfo.h>

#include <QImage>

#include <cstdint>

namespace tavex::transitions {

// Kind 0 appends one list row per frame row (top row first) at the cursor.
using SpanRenderer = void (*)(double x, const BITMAPINFOHEADER* header, std::int32_t*& cursor);
// Kind 1 writes into b.
using PixelRenderer = void (*)(double x, const BITMAPINFOHEADER* header, const BYTE* a, BYTE* b, int flag);
// Kind 2 draws into the cleared surface.
using SolidRenderer = void (*)(double x, LockedBitmap& surface, QImage& a, QImage& b);

void Spiral(double, const BITMAPINFOHEADER*, std::int32_t*&);
void Iris(double, const BITMAPINFOHEADER*, std::int32_t*&);
void RadialWipe(double, const BITMAPINFOHEADER*, std::int32_t*&);
void ZigZag(double, const BITMAPINFOHEADER*, std::int32_t*&);
void RandomBars(double, const BITMAPINFOHEADER*, std::int32_t*&);
void Wheel(double, const BITMAPINFOHEADER*, std::int32_t*&);
void Strips(double, const BITMAPINFOHEADER*, std::int32_t*&);
void Inset(double, const BITMAPINFOHEADER*, std::int32_t*&);
void Blinds(double, const BITMAPINFOHEADER*, std::int32_t*&);
void CheckerBoard(double, const BITMAPINFOHEADER*, std::int32_t*&);
void DxtJpeg(double, const BITMAPINFOHEADER*, std::int32_t*&);
void Barn(double, const BITMAPINFOHEADER*, std::int32_t*&);

void Fade(double, const BITMAPINFOHEADER*, const BYTE*, BYTE*, int);
void FadeThruBlack(double, const BITMAPINFOHEADER*, const BYTE*, BYTE*, int);
void Stretch(double, const BITMAPINFOHEADER*, const BYTE*, BYTE*, int);
void GradientWipe(double, const BITMAPINFOHEADER*, const BYTE*, BYTE*, int);
void Slide(double, const BITMAPINFOHEADER*, const BYTE*, BYTE*, int);
void Pixelate(double, const BITMAPINFOHEADER*, const BYTE*, BYTE*, int);
void RandomDissolve(double, const BITMAPINFOHEADER*, const BYTE*, BYTE*, int);
void Grow(double, const BITMAPINFOHEADER*, const BYTE*, BYTE*, int);

void CubeRotate(double, LockedBitmap&, QImage&, QImage&);
void SimpleFold(double, LockedBitmap&, QImage&, QImage&);
void PageTurn(double, LockedBitmap&, QImage&, QImage&);
void PageRoll(double, LockedBitmap&, QImage&, QImage&);
void Flip(double, LockedBitmap&, QImage&, QImage&);

void CopySpans(const BYTE* a, BYTE* b, const BITMAPINFOHEADER* header, const std::int32_t* list, int pairsPerRow);
void NormaliseSpans(std::int32_t* list, int pairsPerRow, const BITMAPINFOHEADER* header);
void FinishBoundarySpans(std::int32_t* list, int pairsPerRow, const BITMAPINFOHEADER* header);

} // namespace tavex::transitions
