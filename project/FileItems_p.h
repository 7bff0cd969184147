// File-system helpers of the project folder: native path joins, the birth
// time that tells whether an item is still the one a record names, links,
// and the user names that annotations record.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/Time.h>

#include <functional>

namespace tavex::project {

// The path with backslashes as separators and doubled separators collapsed.
CString CanonicalPath(LPCWSTR path);
// folder + separator + part, in canonical form; part may hold backslashes.
CString JoinPath(LPCWSTR folder, LPCWSTR part);
// The last element of a path (either separator).
CString LastPathElement(LPCWSTR path);

// The birth time of a file or folder, links not followed; zero when the file
// system keeps none. False when there is no such item.
bool GetItemCreationTime(LPCWSTR path, FILETIME& created);
bool IsSymbolicLink(LPCWSTR path);

struct CurrentUserNames {
    CString display; // the full name from the user database
    CString logon;
};
CurrentUserNames GetCurrentUserNames();
// Tests answer the user names themselves; null restores the system's.
void SetCurrentUserNamesForTesting(std::function<CurrentUserNames()> source);

} // namespace tavex::project
