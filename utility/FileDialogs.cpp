/*
 * Lets the user pick files to open or save, or a folder, through Qt dialogs or through replaceable
 * chooser functions. Both choosers are process-wide and share one mutex. A file dialog gathers its
 * settings into a request, hands it to the chooser or to the nested Qt dialog, stores the picked
 * paths in m_chosen and puts them to the virtual OnFileNameOK, whose TRUE refuses them and asks
 * again. The getters read m_chosen, so they return empty results until DoModal has stored a
 * choice. The folder picker starts from the nearest existing folder and writes an accepted one
 * back to its control.
 */
#include <utility/FileDialogs.h>

#include <platform/win/AppFolders.h>
#include <platform/win/MessageBox.h>
#include <resources/manager/utility_ui_ids.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QComboBox>
#include <QLineEdit>
#include <QMutex>
#include <QWidget>

namespace {

// Guards both chooser variables below. DoModal copies a chooser while holding it and calls the
// copy after letting go.
QMutex g_chooserLock;
tavex::FileDialogChooser g_fileChooser;
tavex::FolderPickerChooser g_folderChooser;

// "Text|*.a;*.b|Other|*.c||" as Qt's name filters "Text (*.a *.b)".
QStringList NameFilters(LPCWSTR filter)
{
    // The text is read in pairs, so a last part without a partner is dropped, and the empty pair
    // left by the closing "||" ends the list. A null filter gives an empty list.
    QStringList filters;
    if (!filter)
        return filters;
    const QStringList parts = QString::fromUtf16(filter).split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() && parts[i + 1].isEmpty())
            break;
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        // A description that shows its patterns already gets ours in their place.
        QString description = parts[i];
        // "Text (*.a)|*.a;*.b" gives "Text (*.a *.b)": the bracketed end is cut from the
        // description and the patterns from the second part are put there.
        if (description.endsWith(u')') && description.lastIndexOf(u'(') >= 0)
            description = description.left(description.lastIndexOf(u'(')).trimmed();
        filters << description + QStringLiteral(" (") + patterns + u')';
    }
    return filters;
}

// The name part ends the path after the last separator of either kind.
qsizetype NameStart(const QString& path)
{
    // Without a separator both searches give -1, so the name starts at 0. For a path that ends in
    // a separator the result is the path's length, which means an empty name.
    return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
}

// The dot is searched for in the name part alone, so with "txt" the path "C:\a.b\notes" becomes
// "C:\a.b\notes.txt". A name that holds any dot stays as it is.
CString WithDefaultExtension(const QString& path, const CString& extension)
{
    if (extension.IsEmpty() || path.indexOf(u'.', NameStart(path)) >= 0)
        return CString(path);
    QString ext = extension.qt();
    if (ext.startsWith(u'.'))
        ext.remove(0, 1);
    return CString(path + u'.' + ext);
}

} // namespace

namespace tavex {

FileDialogChooser SetFileDialogChooser(FileDialogChooser chooser)
{
    QMutexLocker lock(&g_chooserLock);
    // The swap leaves the previous chooser in the parameter, so the caller gets it back and can
    // restore it later. Setting an empty chooser brings back the Qt dialog.
    std::swap(g_fileChooser, chooser);
    return chooser;
}

FolderPickerChooser SetFolderPickerChooser(FolderPickerChooser chooser)
{
    QMutexLocker lock(&g_chooserLock);
    std::swap(g_folderChooser, chooser);
    return chooser;
}

} // namespace tavex

// Qt's dialog, asking its owner before it accepts.
class CFileDialog::Dialog : public QFileDialog
{
public:
    Dialog(CFileDialog& owner, const tavex::FileDialogRequest& request)
        : QFileDialog(owner.m_parent, request.title.qt(), request.initialFolder.qt()), m_owner(owner)
    {
        setOption(QFileDialog::DontUseNativeDialog);
        setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        // Multiple selection is tested first and so wins over OFN_FILEMUSTEXIST when both flags
        // are set.
        if (request.open)
            setFileMode((request.flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                        : (request.flags & OFN_FILEMUSTEXIST)  ? QFileDialog::ExistingFile
                                                               : QFileDialog::AnyFile);
        setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & OFN_OVERWRITEPROMPT));
        if (!request.nameFilters.isEmpty()) {
            setNameFilters(request.nameFilters);
            // nFilterIndex counts from 1, so 2 selects the entry at 1, and 0 falls back to the
            // first filter. It is read from the owner because the request does not carry it.
            const DWORD index = owner.m_ofn.nFilterIndex;
            selectNameFilter(request.nameFilters.value(index > 0 ? static_cast<int>(index) - 1 : 0));
        }
        QString suffix = request.defaultExtension.qt();
        if (suffix.startsWith(u'.'))
            suffix.remove(0, 1);
        // A name that gets its suffix from Qt already has a dot when it reaches Choose, so the
        // extension is not added twice.
        setDefaultSuffix(suffix);
        if (!request.fileName.IsEmpty())
            selectFile(request.fileName.qt());
    }

    void accept() override
    {
        // The choice is stored before the check because OnFileNameOK and the getters it may use
        // work on m_chosen. Returning without the base call keeps the dialog open. The base call
        // comes last, so an overwrite prompt appears only for names that passed.
        m_owner.Choose(selectedFiles());
        if (m_owner.OnFileNameOK())
            return;
        QFileDialog::accept();
    }

private:
    CFileDialog& m_owner;
};

CFileDialog::CFileDialog(BOOL openFileDialog, LPCWSTR defaultExtension, LPCWSTR fileName, DWORD flags, LPCWSTR filter,
                         QWidget* parent)
    : m_bOpenFileDialog(openFileDialog), m_defaultExtension(defaultExtension ? defaultExtension : u""),
      m_fileName(fileName ? fileName : u""), m_nameFilters(NameFilters(filter)), m_parent(parent)
{
    m_ofn.Flags = flags | OFN_EXPLORER;
}

CFileDialog::~CFileDialog() = default;

// Built when DoModal starts, so values put in m_ofn after construction still count. Null title and
// folder pointers become empty strings.
tavex::FileDialogRequest CFileDialog::Request() const
{
    tavex::FileDialogRequest request;
    request.open = m_bOpenFileDialog != FALSE;
    request.title = m_ofn.lpstrTitle ? CString(m_ofn.lpstrTitle) : CString();
    request.initialFolder = m_ofn.lpstrInitialDir ? CString(m_ofn.lpstrInitialDir) : CString();
    request.fileName = m_fileName;
    request.defaultExtension = m_defaultExtension;
    request.flags = m_ofn.Flags;
    request.nameFilters = m_nameFilters;
    return request;
}

void CFileDialog::Choose(const QStringList& paths)
{
    m_chosen.clear();
    for (const QString& path : paths)
        m_chosen << WithDefaultExtension(path, m_defaultExtension).qt();
}

INT_PTR CFileDialog::DoModal()
{
    const tavex::FileDialogRequest request = Request();
    tavex::FileDialogChooser chooser;
    {
        QMutexLocker lock(&g_chooserLock);
        // The chooser runs on a copy with the mutex released. QMutex is not recursive, so a
        // chooser that set another chooser while it was held would deadlock.
        chooser = g_fileChooser;
    }
    if (chooser) {
        // Each refused choice is followed by the next one, as a dialog that stays open.
        for (;;) {
            // The same request is passed again after a refusal, so a chooser must at some point
            // return an accepted choice, or nothing to cancel.
            const std::optional<QStringList> chosen = chooser(request);
            if (!chosen || chosen->isEmpty()) {
                m_chosen.clear();
                return IDCANCEL;
            }
            Choose(*chosen);
            if (!OnFileNameOK())
                return IDOK;
        }
    }
    Dialog dialog(*this, request);
    if (dialog.exec() != QDialog::Accepted) {
        // A refused choice, or one whose overwrite was declined, may still be stored here;
        // clearing it makes the getters return empty after a cancel.
        m_chosen.clear();
        return IDCANCEL;
    }
    return IDOK;
}

// FALSE accepts the stored choice and TRUE refuses it. Overrides end with this call once their own
// checks pass.
BOOL CFileDialog::OnFileNameOK()
{
    return FALSE;
}

CString CFileDialog::GetPathName() const
{
    return m_chosen.isEmpty() ? CString() : CString(m_chosen.first());
}

CString CFileDialog::GetFileName() const
{
    // value(0) gives an empty string when nothing is chosen, where first() requires an entry.
    const QString path = m_chosen.value(0);
    return CString(path.mid(NameStart(path)));
}

CString CFileDialog::GetFileExt() const
{
    const QString name = GetFileName().qt();
    // The last dot decides: "a.tar.gz" has the extension "gz" and the title "a.tar". A name such
    // as ".profile" has the extension "profile" and an empty title.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? CString() : CString(name.mid(dot + 1));
}

CString CFileDialog::GetFileTitle() const
{
    const QString name = GetFileName().qt();
    const qsizetype dot = name.lastIndexOf(u'.');
    return CString(dot < 0 ? name : name.left(dot));
}

void CFileDialog::GetPathNames(CStringArray& paths) const
{
    paths.RemoveAll();
    for (const QString& path : m_chosen)
        paths.Add(CString(path));
}

// --- CLongFileDialog -----------------------------------------------------------

CLongFileDialog::CLongFileDialog(BOOL openFileDialog, LPCWSTR defaultExtension, LPCWSTR fileName, DWORD flags,
                                 LPCWSTR filter, QWidget* parent, int maxPathLength, LPCWSTR validExtensions)
    : CFileDialog(openFileDialog, defaultExtension, fileName, flags | OFN_ENABLESIZING, filter, parent),
      m_maxPathLength(maxPathLength), m_validExtensions(validExtensions ? validExtensions : u"")
{
}

CLongFileDialog::~CLongFileDialog() = default;

// Stops at the first path that fails, shows a message and returns TRUE, which keeps the dialog
// asking. A maximum length of 0 or less turns the length check off, and a path of exactly the
// maximum passes. An empty extension list accepts any ending.
BOOL CLongFileDialog::OnFileNameOK()
{
    // With several names chosen, each one must pass.
    for (const QString& chosen : std::as_const(m_chosen)) {
        const CString path(chosen);
        if (m_maxPathLength > 0 && path.GetLength() > m_maxPathLength) {
            CString pattern;
            pattern.LoadString(m_bOpenFileDialog ? IDS_PATH_TOO_LONG_TO_OPEN : IDS_PATH_TOO_LONG_TO_SAVE);
            CString message;
            message.Format(pattern.GetString(), path.GetString());
            AfxMessageBox(message, MB_OK);
            return TRUE;
        }
        if (m_validExtensions.IsEmpty())
            continue;
        bool valid = false;
        // Items are compared with the end of the whole path, ignoring case: ".txt;.doc" accepts
        // "C:\a\Notes.TXT". An item written without its dot would also match a name like
        // "notestxt".
        for (const QString& item : m_validExtensions.qt().split(u';')) {
            // An empty item (a stray ";") allows nothing.
            if (!item.isEmpty() && path.Right(static_cast<int>(item.size())).CompareNoCase(CString(item)) == 0) {
                valid = true;
                break;
            }
        }
        if (valid)
            continue;
        CString pattern;
        pattern.LoadString(IDS_FILE_EXTENSION_NOT_VALID);
        QString list = m_validExtensions.qt();
        list.replace(u';', u' ');
        // Both values go in with one arg call, so a "%2" inside the path is not taken for the
        // place of the list.
        CString message(pattern.qt().arg(path.qt(), list));
        if (path.GetLength() > 254) {
            CString note;
            note.LoadString(IDS_LONG_PATH_MAY_BE_TRUNCATED);
            message += u"\r\n\r\n";
            message += note;
        }
        AfxMessageBox(message, MB_OK);
        return TRUE;
    }
    return CFileDialog::OnFileNameOK();
}

// --- CBrowseForFolder ----------------------------------------------------------

namespace {

// The folder's control is a line edit or an editable combo box (whose own
// line edit carries no control id).
QWidget* FolderControl(QWidget* parent, int id)
{
    if (!parent)
        return nullptr;
    // Controls are found by object name, which must be the id in decimal digits. A combo box is
    // preferred over a line edit of the same name.
    const QString name = QString::number(id);
    if (auto* combo = parent->findChild<QComboBox*>(name))
        return combo;
    return parent->findChild<QLineEdit*>(name);
}

CString FolderControlText(QWidget* parent, int id)
{
    QWidget* control = FolderControl(parent, id);
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return CString(combo->currentText());
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return CString(edit->text());
    return CString();
}

void SetFolderControlText(QWidget* parent, int id, const CString& text)
{
    QWidget* control = FolderControl(parent, id);
    if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->setEditText(text.qt());
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text.qt());
}

} // namespace

CBrowseForFolder::CBrowseForFolder(QWidget* parent, int editControlId, UINT titleStringId, UINT flags)
    : m_parent(parent), m_titleStringId(titleStringId), m_editControlId(editControlId), m_flagsInUse(flags),
      m_requestedFlags(flags)
{
    // The picker is always of the new style here. Only file-system folders
    // can be chosen, which DoModal checks itself, as the selection callback did.
    m_flagsInUse &= ~BIF_RETURNONLYFSDIRS;
    // With no parent, no matching control or an empty one, the text is empty and the documents
    // folder is used, created first if needed so that the picker can start there.
    m_currentFolder = FolderControlText(m_parent, m_editControlId);
    if (m_currentFolder.IsEmpty()) {
        const QString documents = tavex::DocumentsFolder();
        QDir().mkpath(documents);
        m_currentFolder = CString(QDir::toNativeSeparators(documents));
    }
}

CBrowseForFolder::~CBrowseForFolder() = default;

// Climbs until a folder exists. If only "C:\data" exists, "C:\data\old\x.txt" is cut to
// "C:\data\old\", then to "C:\data\", and returned as "C:\data". Each pass removes at least one
// character, so the loop ends; a name without separators that is no folder ends up empty.
CString CBrowseForFolder::NearestExistingFolder(const CString& text)
{
    QString folder = text.qt();
    while (!folder.isEmpty() && folder.back().isSpace())
        folder.chop(1);
    auto isSeparator = [](QChar c) { return c == u'/' || c == u'\\'; };
    while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        if (isSeparator(folder.back()))
            folder.chop(1);
        // The folder part keeps its trailing separator; without one it is empty.
        folder.truncate(NameStart(folder));
    }
    // A root keeps its separator, since "C:" alone means the current folder of that drive and "/"
    // would become empty.
    const bool root = folder == u"/" || (folder.size() == 3 && folder[1] == u':' && isSeparator(folder[2]));
    if (!root && !folder.isEmpty() && isSeparator(folder.back()))
        folder.chop(1);
    return CString(folder);
}

INT_PTR CBrowseForFolder::DoModal()
{
    CString title;
    title.LoadString(m_titleStringId);
    tavex::FolderPickerRequest request;
    request.title = title;
    request.selectedFolder = NearestExistingFolder(m_currentFolder);
    request.flags = m_flagsInUse;

    tavex::FolderPickerChooser chooser;
    {
        QMutexLocker lock(&g_chooserLock);
        chooser = g_folderChooser;
    }
    std::optional<QString> chosen;
    if (chooser) {
        chosen = chooser(request);
    } else {
        QFileDialog dialog(m_parent, title.qt(), request.selectedFolder.qt());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first();
    }
    // Both ways of choosing meet here. A cancel or a rejected folder returns before
    // m_currentFolder and the control are changed, so they keep their earlier values.
    if (!chosen || chosen->isEmpty())
        return IDCANCEL;
    // Only a folder of the file system can be taken.
    if ((m_requestedFlags & BIF_RETURNONLYFSDIRS) && !QFileInfo(*chosen).isDir())
        return IDCANCEL;
    m_currentFolder = CString(QDir::toNativeSeparators(*chosen));
    SetFolderControlText(m_parent, m_editControlId, m_currentFolder);
    return IDOK;
}
