// Self-extracting packages, written by hand rather than through libzip: the
// offsets must count from the package's start (the stub heads it) and each
// entry carries the Unix mode the stub gives the unpacked file.
#include "SfxPackage_p.h"

#include "ZipFormat_p.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <zlib.h>

#include <sys/stat.h>

#include <cstdio>

namespace tavex::zip {

namespace {

constexpr qint64 kChunk = 1024 * 1024;
constexpr uint64_t kLimit = 0xFFFFFFFFull;

void Put16(QByteArray& out, uint32_t v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void Put32(QByteArray& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

struct Entry {
    QString path;
    QByteArray name;
    uint64_t size = 0;
    uint32_t mode = 0644;
    uint16_t dosTime = 0, dosDate = 0;
    uint32_t crc = 0;
    uint64_t offset = 0;
};

void DosTime(const QDateTime& time, uint16_t& dosTime, uint16_t& dosDate)
{
    const QDateTime local = time.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    if (!d.isValid() || d.year() < 1980) {
        dosTime = 0;
        dosDate = (1 << 5) | 1;
        return;
    }
    dosTime = uint16_t(t.hour() << 11 | t.minute() << 5 | t.second() / 2);
    dosDate = uint16_t((d.year() - 1980) << 9 | d.month() << 5 | d.day());
}

QByteArray LocalHeader(const Entry& e)
{
    QByteArray h;
    Put32(h, kLocalHeaderSignature);
    Put16(h, 10);     // version needed: stored
    Put16(h, 0x0800); // names in UTF-8
    Put16(h, 0);
    Put16(h, e.dosTime);
    Put16(h, e.dosDate);
    Put32(h, e.crc);
    Put32(h, uint32_t(e.size));
    Put32(h, uint32_t(e.size));
    Put16(h, uint32_t(e.name.size()));
    Put16(h, 0);
    h.append(e.name);
    return h;
}

QByteArray CentralHeader(const Entry& e)
{
    QByteArray h;
    Put32(h, kCentralHeaderSignature);
    Put16(h, 3 << 8 | 20); // made on Unix
    Put16(h, 10);
    Put16(h, 0x0800);
    Put16(h, 0);
    Put16(h, e.dosTime);
    Put16(h, e.dosDate);
    Put32(h, e.crc);
    Put32(h, uint32_t(e.size));
    Put32(h, uint32_t(e.size));
    Put16(h, uint32_t(e.name.size()));
    Put16(h, 0);
    Put16(h, 0);
    Put16(h, 0);
    Put16(h, 0);
    Put32(h, uint32_t(S_IFREG | e.mode) << 16);
    Put32(h, uint32_t(e.offset));
    h.append(e.name);
    return h;
}

// A package under a hidden name beside its target, put in place when whole.
class PackageFile
{
public:
    ~PackageFile()
    {
        if (!m_done && m_file.isOpen()) {
            m_file.close();
            QFile::remove(m_file.fileName());
        }
    }
    bool Open(const QString& target)
    {
        m_target = target;
        const QFileInfo info(target);
        for (int attempt = 0; attempt < 16; ++attempt) {
            m_file.setFileName(
                info.path() + QStringLiteral("/.") + info.completeBaseName() +
                QStringLiteral(".%1.exe").arg(qulonglong(QDateTime::currentMSecsSinceEpoch()) + attempt));
            if (m_file.open(QIODevice::ReadWrite | QIODevice::NewOnly))
                return true;
        }
        return false;
    }
    QFile& File() { return m_file; }
    bool Commit()
    {
        if (!m_file.flush() ||
            !m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                   QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                   QFileDevice::ExeOther))
            return false;
        m_file.close();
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

void Send(const ZipEventCallback& events, ZipEventRecord& record)
{
    if (events)
        events(record);
}

} // namespace

QByteArray SfxComment(const SfxPackageRecipe& recipe)
{
    QByteArray comment = "TavexSFX 1\nfolder " + recipe.folderTemplate.toUtf8() + '\n';
    for (const auto& [command, parameters] : recipe.programs)
        comment += "run " + command.toUtf8() + '\t' + parameters.toUtf8() + '\n';
    return comment;
}

uint32_t WriteSfxPackage(const SfxPackageRecipe& recipe, const ZipEventCallback& events, const std::atomic<bool>& abort)
{
    if (recipe.output.isEmpty())
        return ZIP_NO_ARCHIVE_NAME;
    if (recipe.files.isEmpty())
        return ZIP_NOTHING_TO_DO;
    QFile module(recipe.module);
    if (!module.open(QIODevice::ReadOnly))
        return ZIP_CANNOT_OPEN;
    const QByteArray stub = module.readAll();
    if (stub.isEmpty())
        return ZIP_CANNOT_OPEN;
    const QByteArray comment = SfxComment(recipe);
    if (comment.size() > 0xFFFF)
        return ZIP_UNSUPPORTED;

    std::vector<Entry> entries;
    QSet<QString> names;
    bool skipped = false;
    uint64_t total = 0;
    for (const QString& file : recipe.files) {
        const QFileInfo info(file);
        ZipEventRecord skip;
        skip.event = ZIP_EVENT_SKIPPED;
        skip.fileName = file;
        if (!info.isFile()) {
            skip.code = ZIP_SKIP_NOT_FOUND;
        } else if (!info.isReadable()) {
            skip.code = ZIP_SKIP_CANNOT_READ;
        } else {
            // A library that two files name is packed once.
            if (names.contains(info.fileName().toLower()))
                continue;
            names.insert(info.fileName().toLower());
            Entry e;
            e.path = info.absoluteFilePath();
            e.name = info.fileName().toUtf8();
            e.size = uint64_t(info.size());
            e.mode = info.fileName().endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) ? 0755 : 0644;
            DosTime(info.lastModified(), e.dosTime, e.dosDate);
            total += e.size;
            entries.push_back(e);
            continue;
        }
        skipped = true;
        Send(events, skip);
    }
    if (skipped)
        return ZIP_SKIPPED_FILES;
    // Without Zip64 every size and offset must stay below 4 GiB.
    uint64_t end = uint64_t(stub.size());
    for (const Entry& e : entries)
        end += kLocalHeaderSize + uint64_t(e.name.size()) + e.size;
    for (const Entry& e : entries)
        end += kCentralHeaderSize + uint64_t(e.name.size());
    if (end + kEndSize + uint64_t(comment.size()) >= kLimit || entries.size() >= 0xFFFF)
        return ZIP_UNSUPPORTED;

    PackageFile package;
    if (!package.Open(recipe.output))
        return ZIP_CANNOT_WRITE;
    QFile& out = package.File();
    if (out.write(stub) != stub.size())
        return ZIP_CANNOT_WRITE;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    uint64_t done = 0;
    for (Entry& e : entries) {
        e.offset = uint64_t(out.pos());
        if (out.write(LocalHeader(e)) < 0)
            return ZIP_CANNOT_WRITE;
        QFile in(e.path);
        if (!in.open(QIODevice::ReadOnly)) {
            ZipEventRecord skip;
            skip.event = ZIP_EVENT_SKIPPED;
            skip.fileName = e.path;
            skip.code = ZIP_SKIP_CANNOT_READ;
            Send(events, skip);
            return ZIP_SKIPPED_FILES;
        }
        uLong crc = crc32(0L, Z_NULL, 0);
        uint64_t copied = 0;
        while (copied < e.size) {
            if (abort)
                return ZIP_ABORTED;
            const qint64 got = in.read(buffer.data(), qMin<qint64>(kChunk, qint64(e.size - copied)));
            if (got <= 0)
                return ZIP_CANNOT_WRITE; // the file shrank or failed under us
            crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.constData()), uInt(got));
            if (out.write(buffer.constData(), got) != got)
                return ZIP_CANNOT_WRITE;
            copied += uint64_t(got);
            done += uint64_t(got);
            ZipEventRecord progress;
            progress.event = ZIP_EVENT_PROGRESS;
            progress.fileName = e.path;
            progress.bytes = done;
            progress.percent = total ? int(done * 100 / total) : 100;
            Send(events, progress);
        }
        e.crc = uint32_t(crc);
        // The header went out before the checksum was known.
        const qint64 after = out.pos();
        QByteArray crcBytes;
        Put32(crcBytes, e.crc);
        if (!out.seek(qint64(e.offset) + 14) || out.write(crcBytes) != 4 || !out.seek(after))
            return ZIP_CANNOT_WRITE;
    }
    if (abort)
        return ZIP_ABORTED;
    const uint64_t centralStart = uint64_t(out.pos());
    QByteArray central;
    for (const Entry& e : entries)
        central += CentralHeader(e);
    QByteArray tail = central;
    Put32(tail, kEndSignature);
    Put16(tail, 0);
    Put16(tail, 0);
    Put16(tail, uint32_t(entries.size()));
    Put16(tail, uint32_t(entries.size()));
    Put32(tail, uint32_t(central.size()));
    Put32(tail, uint32_t(centralStart));
    Put16(tail, uint32_t(comment.size()));
    tail += comment;
    if (out.write(tail) != tail.size() || !package.Commit())
        return ZIP_CANNOT_WRITE;
    return ZIP_OK;
}

} // namespace tavex::zip
