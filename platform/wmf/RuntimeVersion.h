// The file version of the Windows Media runtime library, as programs read it
// from its version block: this runtime answers as the one of Windows 7
// (12.0). Tests may lower it or take the block away.
// Tests: tests/test_runtime_version.cpp.
#pragma once

#include <platform/win/WinTypes.h>

#include <optional>

namespace tavex::wmf {

// The fixed file information's dwFileVersionMS (major << 16 | minor); false
// when the library has no readable version block.
bool GetRuntimeFileVersion(DWORD* versionMS);
// From now on: the version, or no version block (nullopt); Reset restores.
void SetRuntimeFileVersionForTesting(std::optional<DWORD> versionMS);
void ResetRuntimeFileVersionForTesting();

} // namespace tavex::wmf
