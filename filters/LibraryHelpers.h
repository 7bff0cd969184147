// Free helpers of the filter library: pixel order of lossless bitmap
// records, file freshness, and the caption layout of the ZoomPIP filter
// (line wrapping, font size, line height). They hold no state.
// Tests: tests/test_library_helpers.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <QFont>
#include <QString>

class QPainter;

// The writer's record of one lossless bitmap: rows top-down, each padded to
// a multiple of 4 bytes; no colour table. The pixels are the owner's buffer.
struct SWFBITMAPRECORD {
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    int32_t nBitsPerPixel = 0;
    int32_t nColorsUsed = 0;
    int32_t nImageSize = 0;
    BYTE* pPixels = nullptr;
};

// 16-bit pixels become big-endian, 32-bit BGRA pixels opaque ARGB in byte
// order; 8-bit pixels stay.
void ConvertSwfPixelOrder(SWFBITMAPRECORD& record);
// Sets an existing file's last-write time to now.
BOOL TouchFile(CString path);
// Wraps the text into lines of at most maxLength characters ("\r\n" after
// each); the character count up to line lineNumber (0 when there are fewer).
int WrapCaptionText(CString& text, int maxLength, int lineNumber);
// painter may be null (the screen's metrics); an unknown family falls back
// to the generic sans-serif one.
int GetCaptionLineHeight(int fontSize, QPainter* painter, const QString& family);
// The regular caption font of the family at pixels, the generic sans-serif
// one when the family is unknown.
QFont CaptionFont(int pixels, const QString& family);
int FitCaptionFontSize(int availableWidth, QPainter* painter, const QString& family, int lineLength);
