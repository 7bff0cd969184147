// The validation digest: MD5 (RFC 1321) of a text's ANSI code page form.
#pragma once

#include <platform/win/CString.h>

// 32 lower-case hexadecimal digits, first digest byte first, of the MD5 of
// the text converted to the ANSI code page ('?' for what it cannot hold),
// without a terminating zero.
CString MD5HexDigest(const CString& text);
