// A recording package (a zip archive with "SessionSummary.xml") into a new
// recording: validated through its summary, asking for the password when
// needed, unpacked into RO_DATA and opened.
#include "QVXSorvaSession.h"

#include <utility/FileItems.h>
#include "ManagerProject.h"
#include "PasswordPromptDlg.h"
#include "Zipper.h"

#include <config/QVXSorvaneConfigBase.h>
#include <controls/ProgressScope.h>
#include <platform/win/Archive.h>
#include <platform/win/File.h>
#include <platform/win/MessageBox.h>
#include <resources/manager/import_ids.h>
#include <utility/PathUtils.h>
#include <utility/XmlDocumentFile.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

constexpr UINT kProgressDelay = 1000;
constexpr DWORD kLowestFormatVersion = 0x10000;
constexpr DWORD kHighestFormatVersion = 0x20000;

// Turns backslashes into the forward slashes that Qt and the POSIX calls below expect.
QString Native(const CString& path)
{
    QString text = path.qt();
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return text;
}

CString FileTitle(LPCWSTR path)
{
    CString title, extension;
    SplitFileTitleAndExtension(path, &title, &extension);
    return title;
}

// Reads the temporary copy of the summary; false when it does not read.
bool ReadSummaryCopy(const QString& path, QVXXmlString& document)
{
    CFile file;
    if (!file.Open(CString(path), CFile::modeRead | CFile::shareDenyWrite))
        return false;
    try {
        CArchive archive(&file, CArchive::load);
        archive >> document;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    return true;
}

// Read-only for what the unzip wrote in the data folder: regular files
// below it, never through a link.
void MarkUnpackedReadOnly(const QString& dataFolder, const std::vector<CString>& entries)
{
    const QString root = QFileInfo(dataFolder).canonicalFilePath();
    for (const CString& entry : entries) {
        const QString name = Native(entry);
        // Absolute names and names with a .. element are passed over. The test goes element by
        // element, so a/../b is skipped but a..b is not.
        if (name.isEmpty() || name.startsWith(QLatin1Char('/')) ||
            name.split(QLatin1Char('/')).contains(QStringLiteral("..")))
            continue;
        const QString path = dataFolder + QLatin1Char('/') + name;
        struct stat st;
        // lstat looks at the link itself, so a symbolic link isn't a regular file here and is
        // passed over.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // The canonical path also resolves links among the parent folders. The slash added to root
        // keeps a neighbour such as data2 from passing as being below data.
        if (!QFileInfo(path).canonicalFilePath().startsWith(root + QLatin1Char('/')))
            continue;
        ::chmod(QFile::encodeName(path).constData(), st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH));
    }
}

// The recording made by a failed import leaves the project with its folder.
void DiscardImported(QVXSorvaSession& recording)
{
    // Read before Unload, which may give up the last reference to the recording.
    const QString folder = Native(recording.GetRecordingFolder());
    recording.Unload();
    // QDir takes an empty path as the current directory, and the removal below would then clear
    // that.
    if (folder.isEmpty())
        return;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // Gives back the owner's write permission that MarkUnpackedReadOnly took.
        QFile::setPermissions(file, QFile::permissions(file) | QFile::WriteOwner);
    }
    QDir(folder).removeRecursively();
}

} // namespace

// Finds the summary entry, unpacks it into a temporary folder and reads the version and GUID from
// it. password is both input and output. SE_DAMAGED_FILE is the starting result and stays until a
// summary has been read with its GUID; ImportFile takes it to mean a plain video.
int QVXSorvaSession::ValidateRecording(LPCWSTR path, CString& password, GUID& guid, DWORD* version)
{
    CProgressScope scope(kProgressDelay);
    CString status;
    status.LoadString(IDS_VALIDATING_RECORDING);
    scope.SetText(status);
    int result = SE_DAMAGED_FILE;

    CProgressZipper& zipper = CProgressZipper::Instance();
    const CProgressZipperRun run(zipper);
    zipper.SetStatus(status);
    zipper.Begin();
    zipper.SetZipFileName(path);

    // A fresh folder of its own under the temporary folder, removed at the end.
    CString tempRoot;
    if (!CanWriteToFolder(tempRoot, TRUE))
        return SE_DAMAGED_FILE;
    QTemporaryDir temp(Native(tempRoot) + QStringLiteral("/tavex-validate-XXXXXX"));
    if (!temp.isValid())
        return SE_DAMAGED_FILE;
    const CString tempFolder(temp.path());
    zipper.SetUnzipFolder(tempFolder);
    std::vector<CString> entries;
    if (zipper.ListContents(entries) <= 0)
        return SE_DAMAGED_FILE;

    const CString fileName(QFileInfo(Native(path)).fileName());
    for (const CString& entry : entries) {
        if (result == SE_NO_ERROR)
            break;
        // The whole entry name must match, in whatever case, so a summary inside a folder of the
        // archive is passed over.
        if (Native(entry).compare(QStringLiteral("SessionSummary.xml"), Qt::CaseInsensitive) != 0)
            continue;
        zipper.AddFileToExtract(entry);
        if (!password.IsEmpty())
            zipper.SetPassword(password);
        bool extracted = zipper.Unzip();
        // Asks until the entry unpacks, the user cancels or the error is something other than a
        // wrong password. The first round asks without a message; from the second on, the user has
        // typed a password that failed, so the message comes first.
        for (int round = 0; !extracted; ++round) {
            if (zipper.GetEventResult() != ZIPPER_RESULT_WRONG_PASSWORD)
                return result; // another failure: not a package we can read
            if (round >= 1) {
                // Timing is paused while a dialog is open, and each way out, cancelling included,
                // resumes it.
                zipper.PauseTiming();
                CString text;
                text.LoadString(IDS_WRONG_RECORDING_PASSWORD);
                AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST);
                zipper.ResumeTiming();
            }
            zipper.PauseTiming();
            QWidget* owner = CPasswordPromptDlg::IsScripted() ? nullptr : GetProgressParentWindow(5000);
            CPasswordPromptDlg prompt(owner);
            CString caption;
            caption.LoadString(IDS_ENTER_PASSWORD_FOR);
            prompt.m_caption = caption + fileName;
            if (prompt.DoModal() != IDOK) {
                zipper.ResumeTiming();
                return SE_IMPORT_CANCELLED;
            }
            // Goes back to the caller too, so ImportFile can unpack the whole package without
            // asking again.
            password = prompt.m_password;
            zipper.Begin();
            zipper.SetPassword(password);
            zipper.SetZipFileName(path);
            zipper.SetUnzipFolder(tempFolder);
            zipper.AddFileToExtract(entry);
            zipper.ResumeTiming();
            extracted = zipper.Unzip();
        }
        // Where option 0 puts it: the entry's name without folders.
        const QString copy = temp.path() + QLatin1Char('/') + QFileInfo(Native(entry)).fileName();
        const QFileInfo info(copy);
        if (!info.exists() || info.isDir())
            continue;
        QVXXmlString document;
        bool read = false;
        try {
            read = ReadSummaryCopy(copy, document);
        } catch (CMemoryException* e) {
            e->Delete();
        }
        if (read) {
            const DWORD found = QVXSorvaneConfigBase::ReadFileVersion(document);
            // Handed out before the range check because ImportFile keeps the version of an
            // unsupported package.
            if (version)
                *version = found;
            // Both ends are allowed: 0x10000 and 0x20000 pass, 0x20001 doesn't.
            if (found < kLowestFormatVersion || found > kHighestFormatVersion) {
                QFile::remove(copy);
                return SE_UNSUPPORTED_VERSION;
            }
            QVXSorvaSessSummary summary;
            CString guidText;
            // guid is filled last, and only a summary that passes all three calls turns the result
            // into success.
            if (summary.ReadSection(document, TRUE) == 0 && summary.GetUUIDString(guidText) == 0 &&
                summary.GetUUID(guid) == 0)
                result = SE_NO_ERROR;
        }
        // Removed so the exists check for a later matching entry can't find this copy.
        QFile::remove(copy);
    }
    return result;
}

// Validates the package, makes the recording's folders under the project, unpacks into them and
// opens the recording. Each early return stores its code in m_status as well, so the recording
// keeps the reason for the failure.
int QVXSorvaSession::ImportFile(LPCWSTR path, const std::shared_ptr<QVXSorvaSession>& self)
{
    if (!path || !QFileInfo::exists(Native(path)))
        return m_status = SE_INVALID_PATH;
    CString password;
    GUID guid = GUID_NULL;
    DWORD version = 0;
    const int validated = ValidateRecording(path, password, guid, &version);
    if (validated == SE_UNSUPPORTED_VERSION)
        m_formatVersion = version;
    if (validated == SE_DAMAGED_FILE) {
        // Not a recording package: a plain video.
        const int video = ImportVideo(path, self);
        // A video reported as already imported isn't discarded like a failed import.
        if (video != SE_NO_ERROR && video != SE_ALREADY_IMPORTED)
            DiscardImported(*this);
        return m_status = video;
    }
    if (validated != SE_NO_ERROR)
        return m_status = validated;
    // Checked before SetGUID and CreateFolders, so importing a package the project already has
    // makes no folders.
    if (m_project && m_project->FindSession(guid))
        return m_status = SE_ALREADY_IMPORTED;
    SetGUID(guid);
    const CString projectFolder = m_project ? m_project->GetProjectFolder() : CString();
    if (projectFolder.IsEmpty() || !IsDirectory(projectFolder))
        return m_status = SE_INVALID_PROJECT_PATH;
    const int folders = CreateFolders(projectFolder, true);
    if (folders != SE_NO_ERROR)
        return m_status = folders;

    const CString title = FileTitle(path);
    CString heading, status;
    heading.Format(IDS_IMPORTING_RECORDING, title.GetString());
    status.LoadString(IDS_EXTRACTING_RECORDING_FILES);
    CProgressScope scope(kProgressDelay);
    scope.SetTitle(heading);
    scope.SetText(status);
    scope.SetPercent(0);
    scope.ShowCancelButton(true);

    CProgressZipper& zipper = CProgressZipper::Instance();
    const CProgressZipperRun run(zipper);
    zipper.SetTitle(heading);
    zipper.SetStatus(status);
    zipper.Begin();
    zipper.SetZipFileName(path);
    zipper.SetUnzipFolder(m_dataFolder);
    std::vector<CString> entries;
    // The names are kept for MarkUnpackedReadOnly, which works from the archive's entries rather
    // than from a listing of the folder.
    zipper.ListContents(entries);
    if (!password.IsEmpty())
        zipper.SetPassword(password);
    if (!zipper.Unzip()) {
        const bool cancelled = zipper.GetEventResult() == ZIPPER_RESULT_CANCELLED;
        DiscardImported(*this);
        return m_status = cancelled ? SE_IMPORT_CANCELLED : SE_UNZIP;
    }
    // Done before Open, so the recording is opened on files that are already read-only.
    MarkUnpackedReadOnly(Native(m_dataFolder), entries);
    // The name given here is the package's file title: Pilot.zip gives Pilot.
    m_name = title;
    const int opened = Open(guid, self);
    if (opened != SE_NO_ERROR)
        m_status = opened;
    return opened;
}
