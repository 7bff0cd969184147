// Tree folder lists: backslash-separated folder paths that name the folders
// of a kind of item. A folder exists when an entry equals it or continues
// below it with a backslash, so a list needs to hold only its deepest
// folders. One set of rules serves the recordings, the studies' graphs and
// the project's title clips. Tests: tests/test_folder_lists.cpp.
#pragma once

#include <platform/win/Archive.h>
#include <platform/win/CString.h>

// True when entry equals path or continues it with a backslash (with case).
bool IsFolderOrBelow(const CString& entry, const CString& path);

// With keepDeepestOnly a parent entry is overwritten by its deeper entry;
// then the list is sorted without regard to case and entries equal without
// regard to case are reduced to the earliest.
void NormalizeFolderList(CStringArray& list, bool keepDeepestOnly);

// Appends a path that is not yet in the list (neither listed nor a parent of
// a listed folder), then normalises with keepDeepestOnly. False when the path
// was empty or already present.
bool AddFolderToList(CStringArray& list, const CString& path);

// Entries equal to oldPath become newPath; entries below it keep their
// remainder. False when nothing changed or a path is empty.
bool RenameFolderInList(CStringArray& list, const CString& oldPath, const CString& newPath);

// Entries equal to the path or below it become its parent; a top-level path
// removes them. No de-duplication follows. False when nothing changed.
bool DeleteFolderFromList(CStringArray& list, const CString& path);
