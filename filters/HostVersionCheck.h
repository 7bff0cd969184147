// The check, at load, that the library and the program loading it are of
// one version and build flavour. A mismatch never stops the library: it is
// logged once per process (no window while the library loads).
// Tests: tests/test_module.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/VersionBlock.h>

namespace tavex::filters {

// The fixed file information of a file's version block; false when the
// file or its block cannot be read.
bool ReadFixedFileInfo(const CString& path, VS_FIXEDFILEINFO* info);

// "%d.%d.%d.%d, %s" with "Debug" or "Release" by bit 0 of the file flags.
CString VersionText(const VS_FIXEDFILEINFO& info);

// The text of string 1000 for a mismatch, or empty when the host's path
// lacks "TAVEX" (in any case), a version block cannot be read, or versions
// and debug flags agree.
CString CheckHostFileVersion(const CString& hostPath, const CString& libraryPath);

// The check for this process's executable and the given library, with the
// message logged the first time one comes up. Returns the message.
CString RunHostVersionCheckOnce(const CString& libraryPath);

} // namespace tavex::filters
