// Changes of tree folder lists (TreeFolderList.h normalises them): a folder
// exists when an entry equals it or continues below it with a backslash, so
// a list needs to hold only its deepest folders. The studies' graph folders
// and the project's title clip folders follow these rules.
// Tests: tests/test_folder_lists.cpp.
#pragma once

#include <project/TreeFolderList.h>

#include <platform/win/Archive.h>
#include <platform/win/CString.h>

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
