// One provisional change of the project folder: the path of a folder (or
// file) added since the last save, or the ".del" name that an item set aside
// for deletion was moved to, with the item's identity: its creation time,
// or on file systems that keep none the mark the program put on it. The
// identity tells whether the item at the path is still the one the entry
// names.
#pragma once

#include <platform/com/Guid.h>
#include <platform/win/CString.h>
#include <platform/win/Collections.h>
#include <platform/win/Time.h>

struct CPendingFolder {
    CString path;
    // The birth time of the item; zero on file systems that keep none.
    FILETIME created{0, 0};
    // The program's mark on the item where the time is zero.
    GUID mark{};
    // False for an entry without an identity (read back without one, or an
    // item that could not be marked): such an item is never deleted or moved.
    bool timeKnown = false;
};

using CPendingFolderList = CArray<CPendingFolder>;
