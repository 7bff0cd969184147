// The zip library over libzip.
#include "ZipLibrary.h"

#include "ZipFormat_p.h"
#include "ZipNames_p.h"
#include "SfxPackage_p.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMultiHash>
#include <QRandomGenerator>

#include <zip.h>

#include <sys/stat.h>

#include <cstdio>

#include <vector>

namespace tavex::zip {

namespace {

// Size in bytes of one read while extracting or testing. Abort is looked at and progress is sent
// once per chunk, so this also sets how quickly a cancel takes hold within a large entry.
constexpr qint64 kChunk = 256 * 1024;

// Uses lstat so that the link itself is examined and not what it points to; a dangling link still
// counts as a link. A path that does not exist gives false, which lets callers ask before the file
// or folder has been made.
bool IsLinkOnDisk(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The upper 16 bits of the attributes hold the Unix mode, and only when the entry says it was made
// on Unix. For 0xA1FF0000 the shift gives 0xA1FF, the mask leaves 0xA000, and that equals S_IFLNK.
// Entries from other systems, or whose attributes cannot be read, count as no link.
bool IsLinkEntry(::zip* za, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &system, &attributes) != 0)
        return false;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Gives base and target folders one form, so that a slash and a name can be appended or compared
// as a prefix: "out\sub\" becomes "out/sub". The size check keeps the root "/" from shrinking to
// an empty string.
QString FolderPath(QString folder)
{
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// An extracted file under a hidden name beside its target, renamed over it
// once complete, so a cancel or a failure leaves nothing half-written. Not
// synced file by file: the archive stays the source, and thousands of small
// entries would each wait for the disk.
class ExtractedFile
{
public:
    // Runs on every way out of the extraction loop's body, so skips, aborts and read errors need
    // no cleanup of their own. The name is empty when Open never got a file, and then there is
    // nothing to remove.
    ~ExtractedFile()
    {
        if (!m_done && !m_file.fileName().isEmpty()) {
            m_file.close();
            QFile::remove(m_file.fileName());
        }
    }
    bool Open(const QString& target)
    {
        m_target = target;
        const QFileInfo info(target);
        // NewOnly refuses a name that is already there, so an existing file is never opened by
        // accident. For "a.txt" a try looks like ".a.txt.0000002a.part". Another random name is
        // worth trying only if this one was taken; any other cause, such as a folder without write
        // permission, would fail again, so the loop ends.
        for (int attempt = 0; attempt < 16; ++attempt) {
            m_file.setFileName(
                info.path() + QStringLiteral("/.") + info.fileName() +
                QStringLiteral(".%1.part").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
            if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                return true;
            if (!m_file.exists())
                break;
        }
        // Forgets the last name tried, since that file may belong to someone else and the
        // destructor would otherwise delete it.
        m_file.setFileName(QString());
        return false;
    }
    bool Write(const char* data, qint64 size) { return m_file.write(data, size) == size; }
    // Sets the time when given (*timeSet tells whether it held), then puts the file in place.
    bool Commit(const QDateTime* time, bool* timeSet)
    {
        // Buffered bytes must reach the file before its time is set, because a later write would
        // move the modification time to now.
        if (!m_file.flush())
            return false;
        if (time)
            *timeSet = m_file.setFileTime(*time, QFileDevice::FileModificationTime);
        m_file.close();
        // The rename comes after the close, when the content is complete, and stays in the same
        // folder, so it replaces an existing target in one step. If either fails, m_done stays
        // false and the destructor removes the hidden file.
        if (m_file.error() != QFile::NoError ||
            std::rename(QFile::encodeName(m_file.fileName()).constData(), QFile::encodeName(m_target).constData()) != 0)
            return false;
        m_done = true;
        return true;
    }

private:
    QFile m_file;
    QString m_target;
    bool m_done = false;
};

// Settings are kept between operations, and the list of files grows until ClearFilesToProcess. The
// operations go through Run, which handles the busy state, the abort flag and the final event,
// while their lambdas do the work and return a ZipResult.
class LibZipLibrary final : public IZipLibrary
{
public:
    void SetEventCallback(ZipEventCallback callback) override { m_callback = std::move(callback); }
    void SetZipFileName(const QString& path) override { m_archive = path; }
    void SetPassword(const QString& password) override { m_password = password; }
    void SetBaseFolder(const QString& folder) override { m_base = folder.isEmpty() ? QString() : FolderPath(folder); }
    void SetUnzipToFolder(const QString& folder) override
    {
        m_target = folder.isEmpty() ? QString() : FolderPath(folder);
    }
    void SetPathOption(int option) override { m_pathOption = option; }
    void SetSplitSize(uint64_t bytes) override { m_splitSize = bytes; }
    // An index other than 0 and 1 is accepted and has no effect.
    void SetOption(int index, int value) override
    {
        if (index == 0)
            m_encryption = value;
        else if (index == 1)
            m_level = value;
    }
    void ClearFilesToProcess() override { m_files.clear(); }
    void AddFileToProcess(const QString& name) override { m_files << name; }

    uint32_t Zip() override;
    uint32_t Unzip() override { return Extract(true); }
    uint32_t TestZipFile() override { return Extract(false); }
    int GetCurrentOperation() const override { return m_operation; }
    void Abort() override { m_abort = true; }
    bool ListContents(QStringList& names) override;

    void SetTempFolder(const QString& folder) override { m_tempFolder = folder; }
    void SetSfxModule(const QString& path) override { m_sfx.module = path; }
    void SetSfxExtractFolder(const QString& folderTemplate) override { m_sfx.folderTemplate = folderTemplate; }
    void AddSfxProgram(const QString& command, const QString& parameters) override
    {
        m_sfx.programs.emplace_back(command, parameters);
    }
    void SetSfxMessage(int number, const QString& text) override { m_sfxMessages[number] = text; }
    uint32_t BuildSfx() override
    {
        return Run(ZIP_OP_SFX, [&]() -> uint32_t {
            // Works on a copy, so the output name and file list of this run do not end up in the
            // stored recipe.
            SfxPackageRecipe recipe = m_sfx;
            recipe.output = m_archive;
            recipe.files = m_files;
            // The package writer sends its own events, bypassing Skip. This wrapper notes the
            // skipped ones before passing them on, so that Run can turn a plain ZIP_OK into
            // ZIP_SKIPPED_FILES.
            ZipEventCallback events = [this](ZipEventRecord& record) {
                if (record.event == ZIP_EVENT_SKIPPED)
                    m_skipped = true;
                Send(record);
            };
            const uint32_t result = WriteSfxPackage(recipe, events, m_abort);
            if (result == ZIP_SKIPPED_FILES)
                m_skipped = false; // already the result
            return result;
        });
    }

private:
    // Runs one operation: sets the current operation, ends with event 12.
    template <class F> uint32_t Run(int operation, F&& body)
    {
        if (m_operation != ZIP_OP_NONE)
            return ZIP_BUSY;
        m_operation = operation;
        // Clears any earlier request, so an Abort made before the operation starts does not stop
        // it.
        m_abort = false;
        m_skipped = m_warned = false;
        uint32_t result = body();
        // Only a success is refined: errors and aborts pass through unchanged, and skipped files
        // outrank warnings when both occurred.
        if (result == ZIP_OK && m_skipped)
            result = ZIP_SKIPPED_FILES;
        else if (result == ZIP_OK && m_warned)
            result = ZIP_WARNINGS;
        ZipEventRecord complete;
        complete.event = ZIP_EVENT_COMPLETE;
        complete.code = result;
        complete.percent = 100;
        Send(complete);
        // Reset after the complete event has been sent, so a callback that starts another
        // operation from within that event gets ZIP_BUSY.
        m_operation = ZIP_OP_NONE;
        return result;
    }
    // The record goes by reference because the receiver may write to it: Extract reads the answer
    // to ZIP_EVENT_FILE_EXISTS from the same record.
    void Send(ZipEventRecord& record)
    {
        if (m_callback)
            m_callback(record);
    }
    void Skip(const QString& name, uint32_t reason)
    {
        m_skipped = true;
        ZipEventRecord record;
        record.event = ZIP_EVENT_SKIPPED;
        record.fileName = name;
        record.code = reason;
        Send(record);
    }
    void Warn(const QString& name, uint32_t code)
    {
        // An empty file is reported but leaves the result at ZIP_OK; other warnings change it to
        // ZIP_WARNINGS.
        if (code != ZIP_WARNING_EMPTY_FILE)
            m_warned = true;
        ZipEventRecord record;
        record.event = ZIP_EVENT_WARNING;
        record.fileName = name;
        record.code = code;
        Send(record);
    }
    void Progress(uint64_t done, uint64_t total, const QString& name)
    {
        ZipEventRecord record;
        record.event = ZIP_EVENT_PROGRESS;
        record.fileName = name;
        record.bytes = done;
        // With 50 of 200 bytes done this gives 25. A total of 0, as when all files are empty,
        // counts as finished and avoids dividing by zero.
        record.percent = total ? int(done * 100 / total) : 100;
        Send(record);
    }
    uint32_t WrongPassword(const QString& name)
    {
        ZipEventRecord record;
        record.event = ZIP_EVENT_WRONG_PASSWORD;
        record.fileName = name;
        Send(record);
        return ZIP_WRONG_PASSWORD;
    }
    bool Aborted() const { return m_abort; }

    uint32_t Extract(bool write);
    // The target of an entry below the target folder, its folders made; empty when skipped.
    QString PrepareTarget(const QString& stored, const QString& relative);
    QString ZipPassword() const { return m_password; }

    ZipEventCallback m_callback;
    QString m_archive, m_password, m_base, m_target;
    int m_pathOption = 0;
    uint64_t m_splitSize = 0;
    int m_encryption = ZIP_ENCRYPTION_AES256;
    int m_level = 0;
    QStringList m_files;
    // These two are atomic so that another thread can query the operation or ask for an abort
    // while it runs. The other members are plain and must not be changed during an operation.
    std::atomic<int> m_operation{ZIP_OP_NONE};
    std::atomic<bool> m_abort{false};
    bool m_skipped = false, m_warned = false;
    QString m_tempFolder;
    SfxPackageRecipe m_sfx;
    QHash<int, QString> m_sfxMessages;
};

// Discards instead of closing, so any early return drops the pending changes and writes no
// archive. Only Zip commits, by calling zip_close itself.
struct ArchiveCloser {
    void operator()(::zip* za) const
    {
        if (za)
            zip_discard(za);
    }
};
using ArchivePtr = std::unique_ptr<::zip, ArchiveCloser>;

// Runs outside Run: it sends no events and does not check for a running operation. The list is
// emptied first, so a failure leaves no names of an earlier archive in it.
bool LibZipLibrary::ListContents(QStringList& names)
{
    names.clear();
    uint32_t result = ZIP_OK;
    ArchivePtr za(OpenArchiveForReading(m_archive, &result));
    if (!za)
        return false;
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i)
        names << QString::fromUtf8(zip_get_name(za.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS));
    return true;
}

// Walks from the target folder down one part at a time and makes each missing folder, so that a
// link at any level is noticed before anything is created below it. For "a/b/c.txt" it checks or
// makes "a" and "b", and checks "c.txt" without creating it. It does not look for ".." parts; the
// caller must have refused such names already.
QString LibZipLibrary::PrepareTarget(const QString& stored, const QString& relative)
{
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path = m_target;
    if (IsLinkOnDisk(path)) {
        Skip(stored, ZIP_SKIP_LINK);
        return {};
    }
    for (int i = 0; i < parts.size(); ++i) {
        if (parts[i] == QLatin1String("."))
            continue;
        path += QLatin1Char('/') + parts[i];
        const bool last = i + 1 == parts.size();
        if (IsLinkOnDisk(path)) {
            Skip(stored, ZIP_SKIP_LINK);
            return {};
        }
        // The last part is left to the caller, which knows whether it is to become a folder or a
        // file.
        const QFileInfo info(path);
        if (last)
            break;
        if (!info.exists() && !QDir().mkdir(path)) {
            Skip(stored, ZIP_SKIP_CANNOT_CREATE);
            return {};
        }
        if (info.exists() && !info.isDir()) {
            Skip(stored, ZIP_SKIP_CANNOT_CREATE);
            return {};
        }
    }
    return path;
}

uint32_t LibZipLibrary::Extract(bool write)
{
    return Run(write ? ZIP_OP_UNZIP : ZIP_OP_TEST, [&]() -> uint32_t {
        if (m_archive.isEmpty())
            return ZIP_NO_ARCHIVE_NAME;
        // The target folder must already exist; only folders below it are made.
        if (write && (m_target.isEmpty() || !QFileInfo(m_target).isDir()))
            return ZIP_CANNOT_WRITE;
        uint32_t result = ZIP_OK;
        ArchivePtr za(OpenArchiveForReading(m_archive, &result));
        if (!za)
            return result;
        if (!m_password.isEmpty())
            zip_set_default_password(za.get(), m_password.toUtf8().constData());

        // The entries to process: all, or those named (either separator, any case).
        const zip_int64_t count = zip_get_num_entries(za.get(), 0);
        std::vector<zip_uint64_t> chosen;
        std::vector<bool> found(size_t(m_files.size()), false);
        // By folded name, so many names to process cost no more than the listing.
        QMultiHash<QString, int> wanted;
        for (int f = 0; f < m_files.size(); ++f)
            wanted.insert(NormalisedEntryName(m_files[f]).toCaseFolded(), f);
        uint64_t total = 0;
        for (zip_int64_t i = 0; i < count; ++i) {
            const QString stored = QString::fromUtf8(zip_get_name(za.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS));
            bool take = m_files.isEmpty();
            const QString key = NormalisedEntryName(stored).toCaseFolded();
            // One entry can answer several requests: asking for both "A.txt" and "a.txt" marks
            // both as found. Likewise, entries that differ only in case are all taken for one
            // request.
            for (auto it = wanted.constFind(key); it != wanted.constEnd() && it.key() == key; ++it)
                take = found[size_t(it.value())] = true;
            if (!take)
                continue;
            chosen.push_back(zip_uint64_t(i));
            // Sums the sizes before extraction starts, so that progress can be given as a share of
            // the whole. Entries without a known size add nothing.
            zip_stat_t st;
            if (zip_stat_index(za.get(), zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
                total += st.size;
        }
        // Names without a matching entry do not stop the run; they are reported, and a run that
        // otherwise succeeds then ends as ZIP_SKIPPED_FILES.
        for (int f = 0; f < m_files.size(); ++f)
            if (!found[size_t(f)])
                Skip(m_files[f], ZIP_SKIP_NOT_FOUND);

        uint64_t done = 0;
        std::vector<char> buffer(static_cast<size_t>(kChunk));
        for (const zip_uint64_t index : chosen) {
            if (Aborted())
                return ZIP_ABORTED;
            const QString stored = QString::fromUtf8(zip_get_name(za.get(), index, ZIP_FL_ENC_GUESS));
            const QString name = NormalisedEntryName(stored);
            zip_stat_t st;
            // Trouble with the archive itself ends the whole operation, whereas trouble with one
            // target only skips that entry and goes on.
            if (zip_stat_index(za.get(), index, 0, &st) != 0)
                return ZIP_DAMAGED;
            const bool encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
            // Declared inside the loop so that each entry's unfinished file is removed before the
            // next entry begins.
            ExtractedFile out;
            QString targetPath;
            if (write) {
                // Must come before PrepareTarget, which relies on it. The full stored name is
                // judged even when its folders are about to be dropped.
                if (IsUnsafeEntryName(name)) {
                    Skip(stored, ZIP_SKIP_UNSAFE_NAME);
                    continue;
                }
                if (IsLinkEntry(za.get(), index)) {
                    Skip(stored, ZIP_SKIP_LINK);
                    continue;
                }
                // Without folders in the output a folder entry has nothing to create, so it is
                // passed over without a skip event.
                const bool folder = name.endsWith(QLatin1Char('/'));
                if (folder && m_pathOption == 0)
                    continue;
                QString relative = name;
                // Keeps what follows the last slash: "a/b/c.txt" becomes "c.txt". A name without a
                // slash gives -1 + 1 = 0 and stays whole.
                if (m_pathOption == 0)
                    relative = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
                targetPath = PrepareTarget(stored, relative);
                if (targetPath.isEmpty())
                    continue;
                const QFileInfo info(targetPath);
                if (folder) {
                    if (!info.isDir() && !QDir().mkdir(targetPath))
                        Skip(stored, ZIP_SKIP_CANNOT_CREATE);
                    continue;
                }
                // The answer starts at 0, so an existing file is kept unless the receiver sets 1;
                // with no callback it is kept too. The receiver may call Abort instead of
                // answering, hence the check right after the question.
                if (info.exists()) {
                    ZipEventRecord question;
                    question.event = ZIP_EVENT_FILE_EXISTS;
                    question.fileName = stored;
                    Send(question);
                    if (Aborted())
                        return ZIP_ABORTED;
                    if (question.answer != 1) {
                        Skip(stored, ZIP_SKIP_NOT_REPLACED);
                        continue;
                    }
                    // A file cannot be renamed over a folder, so this is refused even when the
                    // answer was to replace.
                    if (info.isDir()) {
                        Skip(stored, ZIP_SKIP_CANNOT_CREATE);
                        continue;
                    }
                }
                if (!out.Open(targetPath)) {
                    Skip(stored, ZIP_SKIP_CANNOT_CREATE);
                    continue;
                }
            } else if (name.endsWith(QLatin1Char('/'))) {
                continue;
            }

            zip_file_t* file = zip_fopen_index(za.get(), index, 0);
            if (!file) {
                const int code = zip_error_code_zip(zip_get_error(za.get()));
                if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD)
                    return WrongPassword(stored);
                return code == ZIP_ER_COMPNOTSUPP || code == ZIP_ER_ENCRNOTSUPP ? ZIP_UNSUPPORTED : ZIP_DAMAGED;
            }
            uint32_t failure = ZIP_OK;
            // A test takes the same path as an extraction, without the writing. Each entry is read
            // to its end because libzip compares the checksum once all the data has been read, and
            // reports a mismatch as a failed read.
            for (;;) {
                if (Aborted()) {
                    failure = ZIP_ABORTED;
                    break;
                }
                const zip_int64_t got = zip_fread(file, buffer.data(), zip_uint64_t(buffer.size()));
                if (got < 0) {
                    // A wrong traditional password can pass the check byte; the data then fails.
                    failure = encrypted ? ZIP_WRONG_PASSWORD : ZIP_DAMAGED;
                    break;
                }
                if (got == 0)
                    break;
                if (write && !out.Write(buffer.data(), got)) {
                    failure = ZIP_CANNOT_WRITE;
                    break;
                }
                done += uint64_t(got);
                Progress(done, total, stored);
            }
            // Closed here, before the failure is looked at, so that every way out of the read loop
            // releases the entry.
            zip_fclose(file);
            if (failure == ZIP_WRONG_PASSWORD)
                return WrongPassword(stored);
            if (failure != ZIP_OK)
                return failure;
            if (write) {
                const QDateTime time = QDateTime::fromSecsSinceEpoch(st.mtime);
                bool timeSet = true;
                if (!out.Commit((st.valid & ZIP_STAT_MTIME) ? &time : nullptr, &timeSet)) {
                    Skip(stored, ZIP_SKIP_CANNOT_CREATE);
                    continue;
                }
                if (!timeSet)
                    Warn(stored, ZIP_WARNING_TIME_NOT_SET);
            }
        }
        // Skipped entries were counted in the total but never added to the bytes done, so this
        // last event brings progress to 100.
        Progress(total, total, QString());
        return ZIP_OK;
    });
}

// libzip's C callbacks carry a single pointer; this bundles the functions they need behind it.
struct ZipProgressState {
    LibZipLibrary* library;
    std::function<void(double)> report;
    std::function<bool()> cancelled;
};

uint32_t LibZipLibrary::Zip()
{
    return Run(ZIP_OP_ZIP, [&]() -> uint32_t {
        if (m_archive.isEmpty())
            return ZIP_NO_ARCHIVE_NAME;
        if (m_files.isEmpty())
            return ZIP_NOTHING_TO_DO;
        const bool split = m_splitSize > 0;
        // A split archive is first written whole beside its final name, "x.rdg.whole" for "x.rdg",
        // and SplitArchive then consumes that file.
        const QString written = split ? m_archive + QStringLiteral(".whole") : m_archive;
        int code = 0;
        // Opening and adding only queue work. The file itself is written in zip_close, so
        // returning before that leaves an existing archive as it was.
        ArchivePtr za(zip_open(QFile::encodeName(written).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
        if (!za)
            return ZIP_CANNOT_WRITE;
        const QByteArray password = m_password.toUtf8();
        uint64_t total = 0;
        int added = 0;
        for (const QString& file : m_files) {
            QString path = file;
            if (!QFileInfo(path).isAbsolute() && !m_base.isEmpty())
                path = m_base + QLatin1Char('/') + NormalisedEntryName(file);
            const QFileInfo info(path);
            if (!info.isFile()) {
                Skip(file, ZIP_SKIP_NOT_FOUND);
                continue;
            }
            // Tries to open the file now, because its content is read only in zip_close, where one
            // unreadable file would fail the whole archive instead of being skipped.
            QFile probe(path);
            if (!probe.open(QIODevice::ReadOnly)) {
                Skip(file, ZIP_SKIP_CANNOT_READ);
                continue;
            }
            probe.close();
            // With base "/data/p", the file "/data/p/a/b.txt" is stored as "b.txt" under option 0
            // and as "a/b.txt" otherwise. A file outside the base keeps its full path without the
            // leading slash: "/srv/x.txt" becomes "srv/x.txt".
            QString relative = info.absoluteFilePath();
            if (m_pathOption == 0)
                relative = info.fileName();
            else if (!m_base.isEmpty() && relative.startsWith(m_base + QLatin1Char('/')))
                relative = relative.mid(m_base.size() + 1);
            else
                while (relative.startsWith(QLatin1Char('/')))
                    relative.remove(0, 1);
            zip_source_t* src = zip_source_file(za.get(), QFile::encodeName(path).constData(), 0, -1);
            if (!src) {
                Skip(file, ZIP_SKIP_CANNOT_READ);
                continue;
            }
            // ZIP_FL_OVERWRITE makes a later file replace an earlier one of the same stored name,
            // where the call would otherwise fail. On success the archive owns the source; on
            // failure it is still ours and must be freed.
            const zip_int64_t index = zip_file_add(za.get(), StoredEntryName(relative).toUtf8().constData(), src,
                                                   ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
            if (index < 0) {
                zip_source_free(src);
                Skip(file, ZIP_SKIP_CANNOT_READ);
                continue;
            }
            // At level 0 the call is left out and libzip picks its default compression.
            if (m_level > 0)
                zip_set_file_compression(za.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(m_level));
            if (!password.trimmed().isEmpty()) {
                const zip_uint16_t method =
                    m_encryption == ZIP_ENCRYPTION_TRADITIONAL ? ZIP_EM_TRAD_PKWARE : ZIP_EM_AES_256;
                // Ends the operation instead of skipping, so that no archive is written with an
                // entry left unencrypted against the request.
                if (zip_file_set_encryption(za.get(), zip_uint64_t(index), method, password.constData()) != 0)
                    return ZIP_UNSUPPORTED;
            }
            if (info.size() == 0)
                Warn(file, ZIP_WARNING_EMPTY_FILE);
            total += uint64_t(info.size());
            ++added;
        }
        if (added == 0)
            return m_skipped ? ZIP_SKIPPED_FILES : ZIP_NOTHING_TO_DO;

        // libzip reports a fraction from 0 to 1, turned back into bytes here: 0.25 of 2000 bytes
        // gives 500 and 25 percent. The state must outlive zip_close, which makes the calls.
        ZipProgressState state{
            this, [this, total](double fraction) { Progress(uint64_t(fraction * double(total)), total, m_archive); },
            [this] { return Aborted(); }};
        // 0.001 asks for a call about every tenth of a percent, which limits the number of events
        // for large archives.
        zip_register_progress_callback_with_state(
            za.get(), 0.001,
            [](zip_t*, double fraction, void* ud) { static_cast<ZipProgressState*>(ud)->report(fraction); }, nullptr,
            &state);
        zip_register_cancel_callback_with_state(
            za.get(), [](zip_t*, void* ud) { return static_cast<ZipProgressState*>(ud)->cancelled() ? 1 : 0; }, nullptr,
            &state);
        // A failed close leaves the archive open and owned by za, whose closer discards it later.
        // The state is destroyed before za, so the callbacks that point to it are removed first.
        if (zip_close(za.get()) != 0) {
            const bool aborted = Aborted();
            zip_register_progress_callback_with_state(za.get(), 0, nullptr, nullptr, nullptr);
            zip_register_cancel_callback_with_state(za.get(), nullptr, nullptr, nullptr);
            return aborted ? ZIP_ABORTED : ZIP_CANNOT_WRITE;
        }
        // A successful zip_close has already freed the archive; without the release the closer
        // would discard it a second time.
        za.release();
        if (split)
            return SplitArchive(written, m_archive, m_splitSize);
        return ZIP_OK;
    });
}

} // namespace

// The class lives in the unnamed namespace, so callers get an instance here and see it only
// through the interface.
std::unique_ptr<IZipLibrary> CreateZipLibrary()
{
    return std::make_unique<LibZipLibrary>();
}

// Covers the codes of ZipResult. Any other code is shown as its number, so 42 gives "Unknown error
// 42."
QString ZipResultText(uint32_t result)
{
    switch (result) {
    case ZIP_OK:
        return QStringLiteral("The operation completed successfully.");
    case ZIP_ABORTED:
        return QStringLiteral("The operation was cancelled.");
    case ZIP_WARNINGS:
        return QStringLiteral("The operation completed with warnings.");
    case ZIP_SKIPPED_FILES:
        return QStringLiteral("The operation completed, but some files were skipped.");
    case ZIP_WRONG_PASSWORD:
        return QStringLiteral("The password is missing or wrong.");
    case ZIP_NO_ARCHIVE_NAME:
        return QStringLiteral("No archive name was given.");
    case ZIP_NOTHING_TO_DO:
        return QStringLiteral("There are no files to process.");
    case ZIP_CANNOT_OPEN:
        return QStringLiteral("The archive cannot be opened, or it is not a zip archive.");
    case ZIP_DAMAGED:
        return QStringLiteral("The archive is damaged.");
    case ZIP_CANNOT_WRITE:
        return QStringLiteral("The archive or a file cannot be written.");
    case ZIP_MISSING_PART:
        return QStringLiteral("A part of the split archive is missing.");
    case ZIP_UNSUPPORTED:
        return QStringLiteral("The archive uses a method or a size that is not supported.");
    case ZIP_BUSY:
        return QStringLiteral("Another operation is running.");
    default:
        return QStringLiteral("Unknown error %1.").arg(result);
    }
}

// Takes the code of a ZIP_EVENT_SKIPPED record. Skip reasons have their own small numbers,
// separate from the result codes, so they must not be passed to ZipResultText.
QString ZipSkipText(uint32_t reason)
{
    switch (reason) {
    case ZIP_SKIP_UNSAFE_NAME:
        return QStringLiteral("The name would reach outside the target folder.");
    case ZIP_SKIP_LINK:
        return QStringLiteral("Links are not extracted or followed.");
    case ZIP_SKIP_NOT_FOUND:
        return QStringLiteral("The file was not found.");
    case ZIP_SKIP_NOT_REPLACED:
        return QStringLiteral("The file exists and was not replaced.");
    case ZIP_SKIP_CANNOT_READ:
        return QStringLiteral("The file cannot be read.");
    case ZIP_SKIP_CANNOT_CREATE:
        return QStringLiteral("The file or its folder cannot be created.");
    default:
        return QStringLiteral("Unknown reason %1.").arg(reason);
    }
}

// Takes the code of a ZIP_EVENT_WARNING record, not the result ZIP_WARNINGS, which ZipResultText
// handles.
QString ZipWarningText(uint32_t warning)
{
    switch (warning) {
    case ZIP_WARNING_TIME_NOT_SET:
        return QStringLiteral("The file's time could not be set.");
    case ZIP_WARNING_EMPTY_FILE:
        return QStringLiteral("The file is empty.");
    default:
        return QStringLiteral("Unknown warning %1.").arg(warning);
    }
}

} // namespace tavex::zip
