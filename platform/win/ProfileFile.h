// Windows profile files ("ini"): sections of key=value lines, names compared
// without regard to case, values trimmed of blanks and of one pair of
// enclosing quotes. Text is in the system ANSI code page. Writes replace the
// file through a temporary one, so a failed write leaves the old file whole.
// Tests: tests/test_profile_file.cpp.
#pragma once

#include <platform/win/WinTypes.h>

// Copies the value (or the default when the file, section or key is missing)
// into the buffer, cut to size - 1 characters; the length copied.
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR file);
// The value's leading decimal number (a sign allowed), the default when the
// key is missing, 0 when the value starts with no digit.
UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file);
// Sets key to value in section, creating the file and the section when
// missing; a null value deletes the key, a null key the section. FALSE with
// the last error set when the file cannot be written.
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file);
