// The ".trcfg" study configuration file: reading its three sections (with
// the repair of the task markers every recording needs), writing them in
// the fixed order beside the old file and renaming over it, and the name
// and folder proposed for Save As. Tests: tests/test_config_file.cpp.
#pragma once

#include <config/MarkerMap.h>
#include <config/QVXSorvaSessConfig.h>
#include <config/QVXSorvaSessMetaConfig.h>
#include <config/QVXSorvaStudyConfig.h>

#include <platform/win/CString.h>

class CRecentFileList;

// 0 the file cannot be opened, 1 loaded as stored, 2 loaded and changed
// (it needs saving). A damaged or cut file reads what it holds over the
// defaults.
int LoadConfigFile(LPCWSTR path, QVXSorvaSessConfig& session, QVXSorvaSessMetaConfig& fields,
                   QVXSorvaStudyConfig& study);

// Gives the map a "Start task" and an "End task" marker when it lacks them;
// true when it changed anything.
bool RepairTaskMarkers(CMarkerMap& markers);

// Writes the configuration to a temporary file beside the path and renames
// it over the path. False, with the system's reason in error, when the
// file cannot be created or written; the old file is then untouched.
bool WriteConfigFile(LPCWSTR path, QVXSorvaSessConfig& session, QVXSorvaSessMetaConfig& fields,
                     QVXSorvaStudyConfig& study, CString* error);

// The folder Save As starts in, with a trailing separator: the most recent
// entry's folder, else the user's "RecentFolder", else the default project
// folder.
CString GetSaveAsInitialFolder(const CRecentFileList* recent, LPCWSTR applicationName);

// The name Save As proposes: the current path without its extension; else
// the session name without the characters files may not hold; else
// "Default Study.trcfg", or a free variant of it in the folder (its title).
CString ProposeSaveAsName(const CString& currentPath, const CString& sessionName, const CString& folder);

namespace tavex::configeditor {
// Makes the next writes fail after that many bytes (tests); -1 switches it off.
void SetWriteFailureAfterForTests(qint64 bytes);
} // namespace tavex::configeditor
