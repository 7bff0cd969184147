// The program's file open and save dialog, which refuses over-long paths and
// names without a valid extension before it closes, and the folder picker
// bound to an edit control of a dialog. Both run on Qt's own (non-native)
// dialogs. Tests choose the answers through SetFileDialogChooser and
// SetFolderPickerChooser, so no test waits on a modal dialog.
// Tests: tests/test_dialogs.cpp.
#pragma once

#include <platform/win/Archive.h>
#include <platform/win/CString.h>

#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;

constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x0002;
constexpr UINT BIF_EDITBOX = 0x0010;
constexpr UINT BIF_VALIDATE = 0x0020;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;

namespace tavex {

struct FileDialogRequest {
    bool open = true;
    CString title;
    CString initialFolder;
    CString fileName;
    CString defaultExtension;
    DWORD flags = 0;
    QStringList nameFilters; // Qt's form of the filter
};
// The paths the user chose, or nothing for Cancel. A refused choice asks again.
using FileDialogChooser = std::function<std::optional<QStringList>(const FileDialogRequest&)>;
// Replaces the dialog (tests); an empty chooser restores it. Returns the one replaced.
FileDialogChooser SetFileDialogChooser(FileDialogChooser chooser);

struct FolderPickerRequest {
    CString title;
    CString selectedFolder; // preselected in the tree; empty for none
    UINT flags = 0;
};
// The chosen folder, or nothing for Cancel.
using FolderPickerChooser = std::function<std::optional<QString>(const FolderPickerRequest&)>;
FolderPickerChooser SetFolderPickerChooser(FolderPickerChooser chooser);

} // namespace tavex

// The class library's file dialog as this program uses it.
class CFileDialog
{
public:
    // filter: "Description|*.ext;*.ext2|...||".
    CFileDialog(BOOL openFileDialog, LPCWSTR defaultExtension = nullptr, LPCWSTR fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR filter = nullptr,
                QWidget* parent = nullptr);
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;
    virtual ~CFileDialog();

    // IDOK or IDCANCEL.
    virtual INT_PTR DoModal();

    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    // Every chosen path (several with OFN_ALLOWMULTISELECT).
    void GetPathNames(CStringArray& paths) const;

    // What callers set before DoModal, as in the system's dialog record.
    struct {
        DWORD Flags = 0;
        LPCWSTR lpstrTitle = nullptr;
        LPCWSTR lpstrInitialDir = nullptr;
        DWORD nFilterIndex = 0; // 1-based; 0 for the first
        DWORD nMaxFile = MAX_PATH;
    } m_ofn;

protected:
    // Non-zero refuses the chosen name(s) and keeps the dialog open.
    virtual BOOL OnFileNameOK();

    BOOL m_bOpenFileDialog;
    CString m_defaultExtension;
    CString m_fileName;
    QStringList m_nameFilters;
    QWidget* m_parent;
    QStringList m_chosen;

private:
    class Dialog;
    tavex::FileDialogRequest Request() const;
    void Choose(const QStringList& paths);
};

class CLongFileDialog : public CFileDialog
{
public:
    // maxPathLength 0 or less: no limit. validExtensions: ";"-separated with
    // their dots (".tpr;.trcfg"); empty for any.
    CLongFileDialog(BOOL openFileDialog, LPCWSTR defaultExtension, LPCWSTR fileName, DWORD flags, LPCWSTR filter,
                    QWidget* parent, int maxPathLength, LPCWSTR validExtensions);
    ~CLongFileDialog() override;

protected:
    BOOL OnFileNameOK() override;

private:
    int m_maxPathLength;
    CString m_validExtensions;
};

class CBrowseForFolder
{
public:
    // parent: the dialog; editControlId: the object name (its control id) of
    // the line edit that holds the folder.
    CBrowseForFolder(QWidget* parent, int editControlId, UINT titleStringId, UINT flags);
    virtual ~CBrowseForFolder();

    // 1 (OK) with the folder written into the edit control, or 2 (Cancel).
    INT_PTR DoModal();

    const CString& GetFolder() const { return m_currentFolder; }

    // The folder the picker opens at: the nearest existing folder of text, or
    // empty when no part of it exists.
    static CString NearestExistingFolder(const CString& text);

private:
    QWidget* m_parent;
    UINT m_titleStringId;
    int m_editControlId;
    UINT m_flagsInUse;
    UINT m_requestedFlags;
    CString m_currentFolder;
};
