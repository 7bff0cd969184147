// File helpers of the recording object: names from documents kept inside
// their folder, case-insensitive lookup in recording folders, and MOD_DATA
// files written through a temporary file renamed into place.
#pragma once

#include <platform/win/Archive.h>
#include <platform/win/CString.h>

#include <functional>

namespace tavex::project {

// A base name from a summary that may only name a file of its folder: no
// separators, drive colons or "..".
bool IsPlainBaseName(LPCWSTR name);
// Whether the path exists; when only another spelling of its last element
// does, the path takes that spelling.
bool ResolveInFolder(CString& path);
// Writes the file through "<path>.tmp" and renames it over the path. False
// when the temporary file cannot be made or written (any exception of the
// writer counts), leaving the old file whole.
bool WriteFileReplacing(LPCWSTR path, const std::function<void(CArchive&)>& write);

// Tests run the hook after the temporary file is written and before the
// rename (to kill the process there); null removes it.
void SetBeforeReplaceHookForTesting(std::function<void()> hook);

} // namespace tavex::project
