// File-system helpers of the project folder: native path joins, the birth
// time that tells whether an item is still the one a record names, links,
// and the user names that annotations record.
#pragma once

#include <platform/com/Guid.h>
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

// What tells an item from another that later takes its path: its birth
// time where the file system keeps one, else a random mark the program
// puts on it, in an extended attribute or, for a folder on a file system
// without them, in the hidden file kIdentityMarkFile inside it. Device,
// inode and change time do not serve: inode numbers are reused at once,
// and a folder's change time moves whenever a file is added to it.
struct ItemIdentity {
    FILETIME created{0, 0}; // the birth time; zero when the mark tells
    GUID mark{};            // the program's mark; null when the time tells
    bool Known() const;
};
// The identity of the item at the path, marking the item first when its
// file system keeps no birth time and it has no mark yet. False when there
// is no such item or it cannot be marked: nothing may then be done to it.
bool MarkItemIdentity(LPCWSTR path, ItemIdentity& identity);
// The item at the path is the one the identity was taken from.
bool HasItemIdentity(LPCWSTR path, const ItemIdentity& identity);
// The hidden mark file: packages, archives and copies of a folder leave it out.
inline constexpr const WCHAR* kIdentityMarkFile = u".tavex-identity";
bool IsIdentityMarkFile(LPCWSTR name);
// Tests: birth times read as zero (as on file systems that keep none), and
// extended attributes are refused, so that the hidden file holds the mark.
void SetBirthTimesHiddenForTesting(bool hidden);
void SetExtendedAttributesRefusedForTesting(bool refused);
bool IsSymbolicLink(LPCWSTR path);

struct CurrentUserNames {
    CString display; // the full name from the user database
    CString logon;
};
CurrentUserNames GetCurrentUserNames();
// Tests answer the user names themselves; null restores the system's.
void SetCurrentUserNamesForTesting(std::function<CurrentUserNames()> source);

} // namespace tavex::project
