/*
 * Asks the user about folders on behalf of a dialog whose controls are found by id. Browsing
 * repeats the picker until the folder passes the write check or the user cancels, while confirming
 * a missing folder asks, creates it and looks again. The write check goes through one replaceable
 * function shared by all callers.
 */
#include <shell/dialogs/FolderChecks.h>

#include <resources/manager/lifecycle_ids.h>
#include <resources/manager/shell_dialogs_ids.h>
#include <resources/manager/shell_ids.h>

#include <utility/FileDialogs.h>
#include <utility/PathUtils.h>
#include <utility/Tips.h>

#include <platform/win/DriveTypes.h>
#include <platform/win/MessageBox.h>

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

namespace tavex::shell {

namespace {

// Empty means that the real check is used. A replacement stays in force for the whole program
// until the next SetFolderWriteCheck.
FolderWriteCheck g_writeCheck;

bool TakesFiles(const CString& folder)
{
    if (g_writeCheck)
        return g_writeCheck(folder);
    // CanWriteToFolder gets a copy, so the caller's folder stays as it was chosen.
    CString probe = folder;
    return CanWriteToFolder(probe, FALSE);
}

// A control is found by its object name, which is its id in decimal: id 1001 is the widget named
// "1001". A null dialog, a missing widget or one of another type gives an empty text.
QString ControlText(QWidget* dialog, int id)
{
    QWidget* w = dialog ? dialog->findChild<QWidget*>(QString::number(id)) : nullptr;
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    return {};
}

void SetControlText(QWidget* dialog, int id, const QString& text)
{
    QWidget* w = dialog ? dialog->findChild<QWidget*>(QString::number(id)) : nullptr;
    if (auto* combo = qobject_cast<QComboBox*>(w))
        combo->setEditText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(text);
}

CString Formatted(UINT id, const CString& folder)
{
    CString format, text;
    format.LoadString(id);
    text.Format(format, folder.GetString());
    return text;
}

} // namespace

bool BrowseForWritableFolder(QWidget* dialog, int controlId, UINT titleId, UINT refusalId)
{
    // The text is saved before the picker opens, as cancelling and refusing both put it back. On
    // success nothing is written here, so the control keeps what the picker left in it.
    const QString previous = ControlText(dialog, controlId);
    for (;;) {
        CBrowseForFolder picker(dialog, controlId, titleId, BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE);
        if (picker.DoModal() != IDOK) {
            SetControlText(dialog, controlId, previous);
            return false;
        }
        if (TakesFiles(picker.GetFolder()))
            return true;
        // Message 157 has no place for the folder; 158 names it.
        const CString message = Formatted(refusalId, picker.GetFolder());
        AfxMessageBox(message, MB_OK | MB_ICONERROR);
        SetControlText(dialog, controlId, previous);
    }
}

bool ConfirmFolderExists(QWidget* dialog, const CString& folder)
{
    if (IsDirectory(folder))
        return true;
    CString caption;
    caption.LoadString(IDS_ERROR_CAPTION);
    if (MessageBoxW(dialog, Formatted(IDS_FOLDER_MISSING_CREATE, folder), caption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    // Success needs both the creation's own answer and a fresh look at the folder; otherwise the
    // failure message follows.
    if (EnsureFolderExists(folder, dialog, TRUE) && IsDirectory(folder))
        return true;
    MessageBoxW(dialog, Formatted(IDS_FOLDER_CREATE_FAILED, folder), caption, MB_OK);
    return false;
}

void TipIfFolderIsRemote(QWidget* dialog, const CString& folder)
{
    // One of the three conditions is enough for the tip. A folder on a local fixed disk meets none
    // and returns here.
    const UINT kind = GetDriveTypeW(folder);
    if (!PathIsNetworkPathW(folder) && kind != DRIVE_REMOVABLE && kind != DRIVE_REMOTE)
        return;
    TipRequest tip;
    tip.text.LoadString(IDS_NETWORK_FOLDER_TIP_TEXT);
    tip.parent = dialog;
    tip.captionId = IDS_TIP_CAPTION;
    ShowTipMessage(IDS_NETWORK_FOLDER_TIP, tip);
}

// The former check is returned, so a test can keep it and put it back when it ends.
FolderWriteCheck SetFolderWriteCheck(FolderWriteCheck check)
{
    return std::exchange(g_writeCheck, std::move(check));
}

} // namespace tavex::shell
