// The folder questions that the preferences and the new-project wizard ask
// alike: a browse that insists on a folder that takes files, a missing
// folder offered for creation, and the tip for a folder on a share or an
// external drive. Tests: tests/test_preferences_dlg.cpp, tests/test_new_project_wizard.cpp.
#pragma once

#include <platform/win/CString.h>

#include <functional>

class QWidget;

namespace tavex::shell {

// The folder picker for the control (a line edit or an editable combo box)
// until the chosen folder takes files; a refused folder gets the message
// (its "%s" the folder) and the picker again from the previous text. False
// when cancelled, the previous text restored.
bool BrowseForWritableFolder(QWidget* dialog, int controlId, UINT titleId, UINT refusalId);

// An existing folder, or one the user agreed to create and that was made.
// Declined: false; a failed creation also shows message 158.
bool ConfirmFolderExists(QWidget* dialog, const CString& folder);

// The one-time tip 597 for a folder on a network path or a removable or
// remote drive.
void TipIfFolderIsRemote(QWidget* dialog, const CString& folder);

// Whether a folder takes files (CanWriteToFolder without fallback); tests
// refuse folders through it. An empty check restores the real one.
using FolderWriteCheck = std::function<bool(const CString& folder)>;
FolderWriteCheck SetFolderWriteCheck(FolderWriteCheck check);

} // namespace tavex::shell
