/*
 * Runs zip and unzip jobs: callers fill in names and file lists, then Zip or Unzip hands them to
 * the library under m_lock and keeps its code in m_lastResult. Library events come back through
 * one process-wide callback, which passes them to the wrapper that last called
 * BecomeEventReceiver, or to a shared fallback. OnEvent sorts them into lists, and Zip reads the
 * warnings before it calls a job done. A finished job ends in Reset, which empties the settings
 * and gives up the receiver, so both must be set again for the next one. A Zip that fails before
 * verification skips Reset and keeps its file list.
 */
#include "Zipper.h"

#include <platform/win/FileSystem.h>
#include <platform/win/MessageBox.h>
#include <resources/manager/zipper_ids.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

using tavex::zip::ZipEventRecord;

namespace {

std::atomic<CZipper*> g_receiver{nullptr};
CZipper::LibraryFactory g_factory;
std::function<void(ZipEventRecord&)> g_eventHook;

// Events with no progress zipper to receive them go to a plain wrapper.
CZipper& FallbackReceiver()
{
    static CZipper fallback;
    return fallback;
}

// The callback gets only the record and no owner, so the target has to come from g_receiver. The
// hook runs first and may change the record that the receiver then sees.
void ForwardEvent(ZipEventRecord& record)
{
    if (g_eventHook)
        g_eventHook(record);
    CZipper* receiver = g_receiver.load();
    (receiver ? *receiver : FallbackReceiver()).OnEvent(record);
}

// A password of spaces only counts as none, while one such as " a " is passed on with its spaces.
bool IsBlank(const CString& text)
{
    CString trimmed = text;
    trimmed.Trim();
    return trimmed.IsEmpty();
}

// Either separator, so that stored and native forms compare alike.
QString Slashed(const CString& path)
{
    QString text = path.qt();
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return text;
}

bool FlushFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    // The close comes first in the condition so that the descriptor is released even when fsync
    // failed.
    return ::close(fd) == 0 && ok;
}

} // namespace

void CZipper::SetLibraryFactory(LibraryFactory factory)
{
    g_factory = std::move(factory);
}

void CZipper::SetEventHookForTesting(std::function<void(ZipEventRecord&)> hook)
{
    g_eventHook = std::move(hook);
}

CZipper::CZipper()
{
    m_library = g_factory ? g_factory() : tavex::zip::CreateZipLibrary();
    // Without a library the object stays usable: Zip and Unzip return false, ListContents returns
    // 0, and m_lastResult keeps its value.
    if (!m_library) {
        AfxMessageBox(IDS_ZIP_CREATE_FAILED);
        return;
    }
    m_library->SetEventCallback(ForwardEvent);
}

CZipper::~CZipper()
{
    Reset(false, true);
    if (g_receiver.load() == this)
        g_receiver = nullptr;
}

void CZipper::SetZipFileName(const CString& path)
{
    m_zipFileName = path;
    // ListContents does not pass the name itself, so the library has to learn it here.
    if (m_library)
        m_library->SetZipFileName(Slashed(path));
}

void CZipper::SetPassword(const CString& password)
{
    m_password = password;
}
void CZipper::SetUnzipFolder(const CString& folder)
{
    m_unzipFolder = folder;
}

void CZipper::SetBasePath(LPCWSTR folder)
{
    if (!folder) {
        m_basePath.Empty();
        return;
    }
    m_basePath = folder;
    if (m_basePath.Right(1) != u"\\")
        m_basePath += u"\\";
}

void CZipper::AddFileToZip(const CString& path)
{
    CSingleLock lock(&m_lock, TRUE);
    m_filesToZip.push_back(path);
}

void CZipper::AddFileToExtract(const CString& name)
{
    CSingleLock lock(&m_lock, TRUE);
    m_filesToExtract.push_back(name);
}

int CZipper::AddFolderToZip(const CString& folder, bool recurse)
{
    if (folder.IsEmpty())
        return 0;
    const QFileInfo info(Slashed(folder));
    if (!info.exists() || !info.isDir())
        return 0;
    int added = 0;
    const QString path = info.filePath();
    const QDir dir(path);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name)) {
        if (entry.isDir()) {
            if (recurse)
                added += AddFolderToZip(CString(entry.filePath()), recurse);
        } else if (entry.isFile()) {
            AddFileToZip(CString(path + QLatin1Char('/') + entry.fileName()));
            ++added;
        }
    }
    return added;
}

bool FlushArchiveToDisk(const CString& path, bool withParts)
{
    if (path.IsEmpty())
        return false;
    const QString archive = Slashed(path);
    if (!QFileInfo(archive).isFile() || !FlushFile(archive))
        return false;
    if (!withParts)
        return true;
    // Parts are numbered from 02 whatever the extension.
    for (int n = 2; n <= 99; ++n) {
        const QString part = tavex::zip::ZipPartName(archive, n);
        // The first missing number ends the set: with parts 02, 03 and 05 present, 05 is not
        // flushed.
        if (!QFileInfo(part).isFile())
            break;
        if (!FlushFile(part))
            return false;
    }
    return true;
}

// Holds m_lock for the whole run, while OnEvent, DeleteSourceFiles and Reset lock it again. The
// lock must therefore be re-entrant, and events for this wrapper must arrive on the thread that
// runs the operation.
bool CZipper::Zip(bool removeOld, bool deleteSources, bool showWarnings, bool verify, QWidget* owner)
{
    CSingleLock lock(&m_lock, TRUE);
    if (!m_library)
        return false;
    const QString archive = Slashed(m_zipFileName);
    for (int attempts = 25;;) {
        m_files323.clear();
        m_skipped.clear();
        m_warnings.clear();
        m_showWarnings = showWarnings;
        if (removeOld && QFileInfo(archive).isFile()) {
            QFile::remove(archive);
            // Parts go along with the old archive; otherwise a leftover 03 beside a new archive
            // that ends at 02 would be taken for one of its parts.
            for (int n = 2; n <= 99; ++n) {
                const QString part = tavex::zip::ZipPartName(archive, n);
                if (!QFileInfo(part).exists())
                    break;
                QFile::remove(part);
            }
        }
        if (!IsBlank(m_password))
            m_library->SetPassword(m_password.qt());
        m_library->SetOption(0, 0);
        m_library->SetZipFileName(archive);
        m_library->SetPathOption(m_pathOption);
        m_library->SetBaseFolder(Slashed(m_basePath));
        m_library->ClearFilesToProcess();
        const QString base = Slashed(m_basePath);
        for (const CString& file : m_filesToZip) {
            const QString path = Slashed(file);
            m_library->AddFileToProcess(!base.isEmpty() && path.startsWith(base) ? path.mid(base.size()) : file.qt());
        }
        m_library->SetOption(1, 0);
        m_library->SetOption(2, 0);
        m_library->SetSplitSize(ZIPPER_PART_SIZE);
        m_lastResult = m_library->Zip();
        if (m_lastResult != ZIPPER_RESULT_OK && m_lastResult != ZIPPER_RESULT_WARNINGS)
            return false; // 527 and failures keep everything for the caller
        // Harmless warnings go to m_files323 instead of this list, so a run that ends in
        // ZIPPER_RESULT_WARNINGS with only those still succeeds.
        if (!m_warnings.empty())
            return false;
        // The flush has to come before DeleteSourceFiles, so that sources are not removed while
        // the archive may exist only in the system's cache.
        if (!FlushArchiveToDisk(m_zipFileName, true)) {
            m_lastResult = ZIPPER_RESULT_WARNINGS;
            return false;
        }
        if (verify) {
            const DWORD test = m_library->TestZipFile();
            if (test != 0) {
                m_lastResult = test;
                CString text, caption;
                text.Format(IDS_ZIP_VERIFY_FAILED, int(test));
                caption.LoadString(IDS_ZIP_ERROR_CAPTION);
                if (MessageBoxW(owner, text, caption, MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
                    // Counts down from 25, so the archive is built at most 25 times; the 25th
                    // failed test returns false even if the user answers yes.
                    if (--attempts > 0) {
                        // The next round must start without the archive that failed its test. The
                        // file list is still filled, since Reset has not run.
                        removeOld = true;
                        continue;
                    }
                    return false;
                }
                if (QFileInfo(archive).isFile() && deleteSources)
                    DeleteSourceFiles();
                Reset(false, false);
                return false;
            }
        }
        // Must precede Reset, which empties the list of sources.
        if (deleteSources)
            DeleteSourceFiles();
        Reset(false, true);
        return true;
    }
}

// Unlike Zip, resets after failure as well as success, so a retry, for example with another
// password, needs every setting again. The code stays readable in m_lastResult, but warnings
// received by this wrapper are dropped.
bool CZipper::Unzip()
{
    CSingleLock lock(&m_lock, TRUE);
    if (!m_library)
        return false;
    if (!IsBlank(m_password))
        m_library->SetPassword(m_password.qt());
    m_library->SetZipFileName(Slashed(m_zipFileName));
    m_library->SetPathOption(m_pathOption);
    m_library->SetUnzipToFolder(Slashed(m_unzipFolder));
    m_library->ClearFilesToProcess();
    for (const CString& name : m_filesToExtract)
        m_library->AddFileToProcess(name.qt());
    m_lastResult = m_library->Unzip();
    const bool ok = m_lastResult == ZIPPER_RESULT_OK || m_lastResult == ZIPPER_RESULT_WARNINGS;
    Reset(false, true);
    return ok;
}

// A return of 0 means an empty archive, a failed listing or no library; the three look the same to
// the caller.
int CZipper::ListContents(std::vector<CString>& names)
{
    names.clear();
    if (!m_library)
        return 0;
    QStringList list;
    if (!m_library->ListContents(list))
        return 0;
    for (const QString& name : list)
        names.emplace_back(name);
    return int(names.size());
}

void CZipper::DeleteSourceFiles()
{
    CSingleLock lock(&m_lock, TRUE);
    for (const CString& file : m_filesToZip)
        QFile::remove(Slashed(file));
}

void CZipper::Reset(bool deleteSources, bool clearWarnings)
{
    CSingleLock lock(&m_lock, TRUE);
    if (deleteSources)
        DeleteSourceFiles();
    // After a run that skipped files the list survives, so the caller can still read it through
    // GetSkippedFiles.
    if (m_lastResult != ZIPPER_RESULT_SKIPPED)
        m_skipped.clear();
    if (clearWarnings)
        m_warnings.clear();
    m_filesToZip.clear();
    m_filesToExtract.clear();
    m_password.Empty();
    m_zipFileName.Empty();
    m_unzipFolder.Empty();
    if (m_library) {
        m_library->ClearFilesToProcess();
        // The library keeps its own copies of the settings, which would otherwise carry over into
        // the next job.
        m_library->SetPassword(QString());
        m_library->SetZipFileName(QString());
        m_library->SetUnzipToFolder(QString());
        m_library->SetBaseFolder(QString());
    }
    g_receiver = nullptr;
    m_pathOption = 0;
    m_basePath.Empty();
}

void CZipper::BecomeEventReceiver()
{
    g_receiver = this;
}

// Takes no lock on purpose: Zip and Unzip hold m_lock until they end, so an abort from another
// thread would wait for the very operation it should stop.
void CZipper::AbortOperation()
{
    if (m_library)
        m_library->Abort();
}

int CZipper::CurrentOperation() const
{
    return m_library ? m_library->GetCurrentOperation() : 0;
}

void CZipper::OnEvent(ZipEventRecord& record)
{
    CSingleLock lock(&m_lock, TRUE);
    switch (record.event) {
    case tavex::zip::ZIP_EVENT_SKIPPED:
        m_skipped.push_back({CString(record.fileName), record.code});
        // The message box opens inside the library's callback, so the operation stands still until
        // the user closes it.
        if (m_showWarnings) {
            CString text;
            text.Format(IDS_ZIP_SKIPPING, CString(record.fileName).GetString(), unsigned(record.code),
                        CString(tavex::zip::ZipSkipText(record.code).left(300)).GetString());
            AfxMessageBox(text, MB_ICONEXCLAMATION | MB_OK);
        }
        break;
    case tavex::zip::ZIP_EVENT_WARNING:
        // Recorded by name only and never shown, even with m_showWarnings set.
        if (record.code == ZIPPER_WARNING_HARMLESS) {
            m_files323.emplace_back(record.fileName);
            break;
        }
        m_warnings.push_back({CString(record.fileName), record.code});
        if (m_showWarnings) {
            CString text, file;
            text.Format(IDS_ZIP_WARNING, unsigned(record.code),
                        CString(tavex::zip::ZipWarningText(record.code).left(200)).GetString());
            file.LoadString(IDS_ZIP_FILE);
            text += u"\n" + file + u": " + CString(record.fileName);
            AfxMessageBox(text, MB_ICONEXCLAMATION | MB_OK);
        }
        break;
    case tavex::zip::ZIP_EVENT_FILE_EXISTS:
        // Every such question gets the same answer, without asking the user.
        record.answer = 1;
        break;
    default:
        break;
    }
}
