// The shell's path helpers that the program calls by name. Tests:
// configeditor/tests/test_config_file.cpp (the Save As proposals).
#pragma once

#include <platform/win/WinTypes.h>

// A free name in the folder made from the template "name.ext": the template
// itself when no file or folder has it, else "name (2).ext", "name (3).ext"
// and so on. unique receives MAX_PATH characters with the folder. FALSE when
// the name would not fit or no number up to 9999 is free. The short template
// is ignored (long names everywhere here).
BOOL PathYetAnotherMakeUniqueName(LPWSTR unique, LPCWSTR folder, LPCWSTR shortTemplate, LPCWSTR longTemplate);

// Removes a decoration "[n]" (digits in brackets) that ends the file name
// before its extension: "a\b[12].csv" becomes "a\b.csv". Nothing else changes.
void PathUndecorate(LPWSTR path);

// _wcsicoll: the user locale's collation without regard to case; negative,
// 0 or positive.
int _wcsicoll(LPCWSTR first, LPCWSTR second);
