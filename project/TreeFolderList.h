// Tree folder lists: backslash-separated folder paths of one item kind,
// kept sorted without regard to case with no duplicates. One routine serves
// the recording, the study and the project. Tests: tests/test_recording_folders.cpp.
#pragma once

#include <platform/win/Archive.h>

// With keepDeepestOnly, an entry that is a parent folder of another (the
// other begins with it, with case, and goes on with "\") becomes that deeper
// entry. Then the list is sorted without regard to case and later entries
// equal to an earlier one without regard to case are removed.
void NormalizeFolderList(CStringArray& list, bool keepDeepestOnly);

// Reads a folder list's archive form (the count, then each entry) into list,
// one entry at a time, so that a damaged file leaves the entries read before
// the damage; the count read goes to *count. Throws the archive's exceptions.
void ReadFolderListEntries(CArchive& ar, CStringArray& list, DWORD_PTR* count = nullptr);

// Whether entry is path itself or lies below it ("path\..."), with case.
bool IsFolderOrBelow(const CString& entry, const CString& path);
