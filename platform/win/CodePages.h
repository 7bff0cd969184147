// Character sets and code pages as rich text names them: the code page of a
// font's character set (the system's map), and bytes of a code page to
// UTF-16 through iconv. Tests: tests/test_code_pages.cpp.
#pragma once

#include <platform/win/WinTypes.h>

#include <QString>

#include <string_view>

namespace tavex {

// 0 for a character set the map does not know (the caller's system code page).
UINT CodePageFromCharset(int charset);
// Whether the byte starts a two-byte character in the code page (932, 936,
// 949 and 950 have such bytes; others none).
bool IsLeadByteOf(UINT codePage, unsigned char byte);
// The bytes of the code page (0: the system's, Windows-1252) as UTF-16;
// what the page cannot map becomes U+FFFD.
QString FromCodePage(UINT codePage, std::string_view bytes);

} // namespace tavex
