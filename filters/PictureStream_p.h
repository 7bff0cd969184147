// What the still picture and title sources share: frame times at 15 a
// second, pictures in DIB row layout and the media type that streams one.
#pragma once

#include <platform/dshow/MediaType.h>
#include <platform/win/WinTypes.h>

#include <QImage>

// Frame n starts at (n x 10,000,000 + 14) / 15 in 100-ns units.
REFERENCE_TIME StillFrameTime(int n);
// The picture in a format whose bytes are a DIB's rows: 32-bit BGRA or
// BGRX, 24-bit BGR, 16-bit 565 and 555, 1-bit with its palette; others as
// 32-bit premultiplied ARGB.
QImage DibReadyPicture(const QImage& image);
// The subtype and bit count a picture streams as.
GUID PictureSubtype(const QImage& picture, WORD* bits);
bool IsPictureSubtype(REFGUID subtype);
// The top-down type of the picture (with its palette), or without one the
// bottom-up RGB32 type of the fallback size; *imageSize gets biSizeImage.
HRESULT PictureMediaType(const QImage* picture, SIZE fallback, CMediaType* pmt, DWORD* imageSize);
