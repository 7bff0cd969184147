// The installed version of the media runtime as programs detect it (packed
// major << 16 | minor << 8 | letter, letter 1-26 for a-z). This runtime
// answers as the last detectable release, 9.0c. Tests may lower it.
// Tests: tests/test_runtime_version.cpp.
#pragma once

#include <platform/win/WinTypes.h>

// S_OK with the packed version and its text ("%d.%d" or "%d.%d%c", at most
// textChars characters with the terminator); either output may be null.
HRESULT GetDXVersion(DWORD* packedVersion, LPWSTR text, int textChars);

namespace tavex::dshow {
// The version GetDXVersion reports from now on; 0 restores the real one.
void SetDirectXVersionForTesting(DWORD packedVersion);
} // namespace tavex::dshow
