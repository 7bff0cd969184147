// Font lookup by family, pitch and character set with fallbacks, point fonts
// made from that lookup, and the user's default code page and character set.
// Fonts are the same on every device here, so no device context is taken.
// Tests: tests/test_bitmaps.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/FontInfo.h>

#include <QFont>

#include <functional>
#include <vector>

// One installed face in one character set, as font enumeration lists it.
struct QvFontFace {
    CString face;
    BYTE charSet = ANSI_CHARSET;
    BYTE pitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    bool trueType = true; // an outline font
};

// The installed faces in enumeration order.
std::vector<QvFontFace> EnumerateFontFaces();
// Replaces the installed faces (tests); an empty function restores them.
void SetFontFaceSource(std::function<std::vector<QvFontFace>()> source);

// The preferred face when it is installed in the character set, else the
// first face of the character set that matches, in this order: family and
// pitch as TrueType, family and pitch, family as TrueType, family, pitch as
// TrueType, pitch. A criterion of 0 matches anything. Empty when none does.
CString FindFontFace(BYTE pitchAndFamily, BYTE charSet, LPCWSTR preferredFace);

// Replaces font with a point font (height in tenths of a point) of the face
// FindFontFace chooses, cut to 31 characters. description, when given,
// receives the font's LOGFONT.
bool CreateFontForFamily(QFont& font, int pointSizeTenths, BYTE pitchAndFamily, BYTE charSet, LPCWSTR preferredFace,
                         LONG weight, LOGFONT* description = nullptr);

// The ANSI code page of the user's locale (1252 here) and its character set.
UINT GetDefaultCodePage();
BYTE GetDefaultCharset();
