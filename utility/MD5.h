// The validation digest: MD5 (RFC 1321) of a text's ANSI code page form.
#pragma once

#include <platform/win/CString.h>

#include <cstddef>

// 32 lower-case hexadecimal digits, first digest byte first, of the MD5 of
// the text converted to the ANSI code page ('?' for what it cannot hold),
// without a terminating zero.
CString MD5HexDigest(const CString& text);

// The MD5 digest (RFC 1321) of a byte block.
void MD5Digest(const void* data, size_t count, unsigned char digest[16]);
