// Companion and graph files: class-library archives written whole to a
// temporary file in the same folder and renamed over the old one, and read
// with every archive, file and memory exception caught.
#pragma once

#include <platform/win/Archive.h>
#include <platform/win/CString.h>

#include <functional>

namespace tavex::project {

// False, with the old file untouched, when write answers false, throws, or
// the file cannot be written and renamed into place (the system's reason
// then goes into error, when given).
bool WriteArchiveFile(const CString& path, const std::function<bool(CArchive&)>& write, CString* error = nullptr);

// Called with each file's path once it is in place (tests count the files a
// save writes and stop it between two); null removes it.
void SetArchiveWrittenHookForTesting(std::function<void(const CString& path)> hook);

enum class ArchiveRead { Missing, Complete, Damaged };

// Missing when the file cannot be opened; Damaged when read throws (what it
// read so far stays with the caller).
ArchiveRead ReadArchiveFile(const CString& path, const std::function<void(CArchive&)>& read);

} // namespace tavex::project
