// Split archives in the layout other zip tools read: the first part starts
// with the split signature, every part but the last is at most the part size,
// no header straddles two parts, the central directory and the end records
// come last, and every offset is counted within its own part.
#include "ZipFormat_p.h"

#include "ZipLibrary.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace tavex::zip {

QString ZipPartName(const QString& archive, int part)
{
    const int slash = archive.lastIndexOf(QLatin1Char('/'));
    const int dot = archive.lastIndexOf(QLatin1Char('.'));
    QString stem = (dot > slash && dot + 1 < archive.size()) ? archive.left(dot + 2) : archive + QLatin1String(".z");
    return stem + QStringLiteral("%1").arg(part, 2, 10, QLatin1Char('0'));
}

QStringList ArchiveParts(const QString& archive, bool* split)
{
    *split = false;
    QStringList parts{archive};
    QFile main(archive);
    if (!main.open(QIODevice::ReadOnly))
        return parts;
    unsigned char head[4] = {};
    if (main.read(reinterpret_cast<char*>(head), 4) != 4 || Get32(head) != kSplitSignature)
        return parts;
    *split = true;
    for (int n = 2; n <= kMaxParts; ++n) {
        const QString name = ZipPartName(archive, n);
        if (!QFileInfo(name).isFile())
            break;
        parts << name;
    }
    return parts;
}

namespace {

// The parts as one stream of bytes (split signature included), read in place.
class PartStream
{
public:
    bool Open(const QStringList& names)
    {
        uint64_t start = 0;
        for (const QString& name : names) {
            auto file = std::make_unique<QFile>(name);
            if (!file->open(QIODevice::ReadOnly))
                return false;
            m_starts.push_back(start);
            start += uint64_t(file->size());
            m_files.push_back(std::move(file));
        }
        m_starts.push_back(start);
        return true;
    }
    int Count() const { return int(m_files.size()); }
    uint64_t Size() const { return m_starts.back(); }
    uint64_t PartStart(int part) const { return m_starts[size_t(part)]; }
    uint64_t PartSize(int part) const { return m_starts[size_t(part) + 1] - m_starts[size_t(part)]; }

    // Reads up to size bytes at an absolute position; the count read.
    int64_t Read(uint64_t at, unsigned char* out, uint64_t size)
    {
        uint64_t done = 0;
        while (done < size && at < Size()) {
            auto it = std::upper_bound(m_starts.begin(), m_starts.end(), at);
            const size_t part = size_t(it - m_starts.begin()) - 1;
            QFile& file = *m_files[part];
            if (!file.seek(qint64(at - m_starts[part])))
                return -1;
            const uint64_t want = std::min(size - done, m_starts[part + 1] - at);
            const qint64 got = file.read(reinterpret_cast<char*>(out + done), qint64(want));
            if (got <= 0)
                return -1;
            done += uint64_t(got);
            at += uint64_t(got);
        }
        return int64_t(done);
    }
    bool ReadExact(uint64_t at, unsigned char* out, uint64_t size) { return Read(at, out, size) == int64_t(size); }

private:
    std::vector<std::unique_ptr<QFile>> m_files;
    std::vector<uint64_t> m_starts;
};

// A split archive presented as one: the parts from the byte after the split
// signature up to the central directory, then the central directory and end
// record rewritten for one disk.
struct SplitSource {
    PartStream parts;
    uint64_t dataEnd = 0; // absolute end of the copied region (start of the central directory)
    std::vector<unsigned char> tail;
    uint64_t length = 0;
    uint64_t position = 0;
    zip_error_t error;
};

bool FindEnd(PartStream& parts, int last, uint64_t* at, std::vector<unsigned char>* record)
{
    const uint64_t partSize = parts.PartSize(last);
    const uint64_t window = std::min<uint64_t>(partSize, kEndSize + 0xFFFF);
    std::vector<unsigned char> buffer(static_cast<size_t>(window));
    const uint64_t base = parts.PartStart(last) + partSize - window;
    if (window < uint64_t(kEndSize) || !parts.ReadExact(base, buffer.data(), window))
        return false;
    for (int64_t i = int64_t(window) - kEndSize; i >= 0; --i) {
        const unsigned char* p = buffer.data() + i;
        if (Get32(p) == kEndSignature && uint64_t(i) + kEndSize + Get16(p + 20) == window) {
            *at = base + uint64_t(i);
            record->assign(p, p + kEndSize + Get16(p + 20));
            return true;
        }
    }
    return false;
}

// The end records before the end of the last part: the end record, and the
// Zip64 end record when a locator precedes it. *recordsAt is where the first
// of them starts. ZIP_MISSING_PART when the last part has no end record.
uint32_t ReadCentralEnd(PartStream& parts, int last, CentralEnd* end, uint64_t* recordsAt)
{
    uint64_t endAt = 0;
    std::vector<unsigned char> record;
    if (!FindEnd(parts, last, &endAt, &record))
        return ZIP_MISSING_PART;
    *recordsAt = endAt;
    unsigned char locator[kZip64LocatorSize];
    if (endAt < uint64_t(kZip64LocatorSize) ||
        !parts.ReadExact(endAt - kZip64LocatorSize, locator, kZip64LocatorSize) ||
        Get32(locator) != kZip64LocatorSignature) {
        ParseEndRecords(record.data(), record.size(), nullptr, end);
        return ZIP_OK;
    }
    const uint32_t disk = Get32(locator + 4);
    if (disk >= uint32_t(parts.Count()))
        return ZIP_MISSING_PART;
    const uint64_t at = parts.PartStart(int(disk)) + Get64(locator + 8);
    unsigned char zip64[kZip64EndSize];
    if (endAt < uint64_t(kZip64LocatorSize + kZip64EndSize) || at > endAt - kZip64LocatorSize - kZip64EndSize ||
        !parts.ReadExact(at, zip64, kZip64EndSize) || Get32(zip64) != kZip64EndSignature)
        return ZIP_CANNOT_OPEN;
    ParseEndRecords(record.data(), record.size(), zip64, end);
    *recordsAt = at;
    return ZIP_OK;
}

uint32_t BuildSplitSource(SplitSource& source)
{
    PartStream& parts = source.parts;
    const int count = parts.Count();
    CentralEnd end;
    uint64_t recordsAt = 0;
    const uint32_t read = ReadCentralEnd(parts, count - 1, &end, &recordsAt);
    if (read != ZIP_OK)
        return read == ZIP_MISSING_PART && count >= kMaxParts ? ZIP_CANNOT_OPEN : read;
    if (end.disk >= uint32_t(kMaxParts))
        return ZIP_UNSUPPORTED; // more parts than the names reach
    if (end.disk + 1 > uint32_t(count) || end.cdDisk > end.disk)
        return ZIP_MISSING_PART;
    if (end.disk + 1 < uint32_t(count))
        return ZIP_CANNOT_OPEN; // parts of another archive follow
    const uint64_t cdStart = parts.PartStart(int(end.cdDisk)) + end.cdOffset;
    if (cdStart < 4 || end.cdSize > recordsAt || cdStart > recordsAt - end.cdSize ||
        end.entries > end.cdSize / kCentralHeaderSize)
        return ZIP_CANNOT_OPEN;
    std::vector<unsigned char> cd(static_cast<size_t>(end.cdSize));
    if (!parts.ReadExact(cdStart, cd.data(), end.cdSize))
        return ZIP_CANNOT_OPEN;

    // Every local record's place counted from the byte after the split signature.
    std::vector<unsigned char> rebased;
    rebased.reserve(cd.size());
    size_t at = 0;
    for (uint64_t n = 0; n < end.entries; ++n) {
        const size_t size = CentralHeaderSize(&cd[0] + at, cd.size() - at);
        uint32_t disk = 0;
        uint64_t offset = 0;
        if (size == 0 || !ReadEntryPlace(&cd[at], size, &disk, &offset))
            return ZIP_CANNOT_OPEN;
        if (disk >= uint32_t(count))
            return ZIP_MISSING_PART;
        const uint64_t absolute = parts.PartStart(int(disk)) + offset;
        if (absolute < 4 || absolute >= cdStart || !AppendRelocatedHeader(&cd[at], size, 0, absolute - 4, rebased))
            return ZIP_CANNOT_OPEN;
        at += size;
    }
    if (at != cd.size())
        return ZIP_CANNOT_OPEN;
    CentralEnd one;
    one.entries = one.entriesOnDisk = end.entries;
    one.cdSize = rebased.size();
    one.cdOffset = cdStart - 4;
    one.comment = end.comment;
    source.dataEnd = cdStart;
    source.tail = std::move(rebased);
    AppendEndRecords(one, one.cdOffset + one.cdSize, 1, source.tail);
    source.length = (cdStart - 4) + source.tail.size();
    return ZIP_OK;
}

zip_int64_t SplitSourceCallback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* source = static_cast<SplitSource*>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        source->position = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        auto* out = static_cast<unsigned char*>(data);
        zip_uint64_t done = 0;
        const uint64_t dataLength = source->dataEnd - 4;
        while (done < len && source->position < source->length) {
            if (source->position < dataLength) {
                const uint64_t want = std::min<uint64_t>(len - done, dataLength - source->position);
                const int64_t got = source->parts.Read(source->position + 4, out + done, want);
                if (got <= 0) {
                    zip_error_set(&source->error, ZIP_ER_READ, 0);
                    return -1;
                }
                done += uint64_t(got);
                source->position += uint64_t(got);
            } else {
                const uint64_t from = source->position - dataLength;
                const uint64_t want = std::min<uint64_t>(len - done, source->tail.size() - from);
                std::memcpy(out + done, source->tail.data() + from, size_t(want));
                done += want;
                source->position += want;
            }
        }
        return zip_int64_t(done);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = source->length;
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source->error, data, len);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&source->error);
        delete source;
        return 0;
    case ZIP_SOURCE_SEEK: {
        const zip_int64_t to =
            zip_source_seek_compute_offset(zip_uint64_t(source->position), source->length, data, len, &source->error);
        if (to < 0)
            return -1;
        source->position = uint64_t(to);
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return zip_int64_t(source->position);
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

::zip* OpenArchiveForReading(const QString& archive, uint32_t* result)
{
    bool split = false;
    const QStringList names = ArchiveParts(archive, &split);
    zip_error_t error;
    zip_error_init(&error);
    ::zip* za = nullptr;
    if (!split) {
        int code = 0;
        za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
        if (!za)
            *result = code == ZIP_ER_MULTIDISK ? ZIP_MISSING_PART : ZIP_CANNOT_OPEN;
        zip_error_fini(&error);
        return za;
    }
    auto* source = new SplitSource;
    zip_error_init(&source->error);
    if (!source->parts.Open(names)) {
        *result = ZIP_CANNOT_OPEN;
    } else if ((*result = BuildSplitSource(*source)) == ZIP_OK) {
        zip_source_t* src = zip_source_function_create(SplitSourceCallback, source, &error);
        if (src) {
            source = nullptr; // the source owns it now
            za = zip_open_from_source(src, ZIP_RDONLY, &error);
            if (!za) {
                zip_source_free(src);
                *result = ZIP_CANNOT_OPEN;
            }
        } else {
            *result = ZIP_CANNOT_OPEN;
        }
    }
    if (source) {
        zip_error_fini(&source->error);
        delete source;
    }
    zip_error_fini(&error);
    return za;
}

namespace {

// Writes the parts one after the other, starting a new one when a record
// would not fit in the current one.
class PartWriter
{
public:
    PartWriter(const QString& archive, uint64_t partSize) : m_archive(archive), m_partSize(partSize) {}

    bool Start()
    {
        if (!NextPart())
            return false;
        unsigned char signature[4];
        Put32(signature, kSplitSignature);
        return Write(signature, 4);
    }
    // Keeps a record of the given size whole in one part.
    bool KeepWhole(uint64_t size)
    {
        if (m_written + size <= m_partSize || m_written == 0)
            return true;
        return NextPart();
    }
    bool Write(const unsigned char* data, uint64_t size)
    {
        while (size > 0) {
            if (m_written == m_partSize && !NextPart())
                return false;
            const uint64_t chunk = std::min(size, m_partSize - m_written);
            if (m_file.write(reinterpret_cast<const char*>(data), qint64(chunk)) != qint64(chunk))
                return false;
            m_written += chunk;
            data += chunk;
            size -= chunk;
        }
        return true;
    }
    int Disk() const { return m_part - 1; }
    uint64_t Offset() const { return m_written; }
    int Parts() const { return m_part; }
    bool Finish() { return m_file.flush() && (m_file.close(), m_file.error() == QFile::NoError); }
    bool TooMany() const { return m_tooMany; }

private:
    bool NextPart()
    {
        if (m_part > 0) {
            if (!m_file.flush())
                return false;
            m_file.close();
        }
        if (++m_part > kMaxParts) {
            m_tooMany = true;
            return false;
        }
        m_file.setFileName(m_part == 1 ? m_archive : ZipPartName(m_archive, m_part));
        m_written = 0;
        return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }

    QString m_archive;
    uint64_t m_partSize;
    QFile m_file;
    int m_part = 0;
    uint64_t m_written = 0;
    bool m_tooMany = false;
};

} // namespace

uint32_t SplitArchive(const QString& whole, const QString& archive, uint64_t partSize)
{
    QFile in(whole);
    if (!in.open(QIODevice::ReadOnly))
        return ZIP_CANNOT_WRITE;
    const uint64_t size = uint64_t(in.size());
    auto finishWhole = [&](uint32_t result) {
        in.close();
        if (result != ZIP_OK)
            QFile::remove(whole);
        return result;
    };
    if (partSize == 0 || size + 4 <= partSize) {
        in.close();
        QFile::remove(archive);
        return QFile::rename(whole, archive) ? ZIP_OK : finishWhole(ZIP_CANNOT_WRITE);
    }
    if (partSize < 64 * 1024)
        return finishWhole(ZIP_UNSUPPORTED);
    PartStream stream;
    if (!stream.Open({whole}))
        return finishWhole(ZIP_CANNOT_WRITE);
    CentralEnd end;
    uint64_t recordsAt = 0;
    if (ReadCentralEnd(stream, 0, &end, &recordsAt) != ZIP_OK || end.disk != 0 || end.cdDisk != 0 ||
        end.cdSize > recordsAt || end.cdOffset > recordsAt - end.cdSize ||
        end.entries > end.cdSize / kCentralHeaderSize)
        return finishWhole(ZIP_CANNOT_WRITE);
    const uint64_t cdStart = end.cdOffset;
    std::vector<unsigned char> cd(static_cast<size_t>(end.cdSize));
    if (!stream.ReadExact(cdStart, cd.data(), end.cdSize))
        return finishWhole(ZIP_CANNOT_WRITE);

    // The local records in file order: each runs to the next one's start.
    struct Entry {
        size_t cdAt;
        size_t cdSize;
        uint64_t offset;
        uint32_t disk = 0;
        uint64_t partOffset = 0;
    };
    std::vector<Entry> list;
    for (size_t at = 0; list.size() < end.entries;) {
        const size_t size = CentralHeaderSize(&cd[0] + at, cd.size() - at);
        uint32_t disk = 0;
        uint64_t offset = 0;
        if (size == 0 || !ReadEntryPlace(&cd[at], size, &disk, &offset) || disk != 0)
            return finishWhole(ZIP_CANNOT_WRITE);
        list.push_back({at, size, offset});
        at += size;
    }
    std::vector<size_t> byOffset(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        byOffset[i] = i;
    std::sort(byOffset.begin(), byOffset.end(), [&](size_t a, size_t b) { return list[a].offset < list[b].offset; });

    PartWriter out(archive, partSize);
    bool ok = out.Start();
    std::vector<unsigned char> buffer(1 << 20);
    for (size_t i = 0; ok && i < byOffset.size(); ++i) {
        Entry& entry = list[byOffset[i]];
        const uint64_t from = entry.offset;
        const uint64_t to = i + 1 < byOffset.size() ? list[byOffset[i + 1]].offset : cdStart;
        unsigned char header[kLocalHeaderSize];
        if (to < from + kLocalHeaderSize || !stream.ReadExact(from, header, kLocalHeaderSize) ||
            Get32(header) != kLocalHeaderSignature) {
            ok = false;
            break;
        }
        ok = out.KeepWhole(kLocalHeaderSize + Get16(header + 26) + Get16(header + 28));
        entry.disk = uint32_t(out.Disk());
        entry.partOffset = out.Offset();
        for (uint64_t at = from; ok && at < to;) {
            const uint64_t chunk = std::min<uint64_t>(buffer.size(), to - at);
            ok = stream.ReadExact(at, buffer.data(), chunk) && out.Write(buffer.data(), chunk);
            at += chunk;
        }
    }
    // The central directory, its records whole, then the end records.
    CentralEnd split;
    split.entries = end.entries;
    split.comment = end.comment;
    std::vector<int> entryDisks;
    std::vector<unsigned char> header;
    for (size_t i = 0; ok && i < list.size(); ++i) {
        header.clear();
        ok = AppendRelocatedHeader(&cd[list[i].cdAt], list[i].cdSize, list[i].disk, list[i].partOffset, header) &&
             out.KeepWhole(header.size());
        if (i == 0) {
            split.cdDisk = uint32_t(out.Disk());
            split.cdOffset = out.Offset();
        }
        entryDisks.push_back(out.Disk());
        split.cdSize += header.size();
        ok = ok && out.Write(header.data(), header.size());
    }
    ok = ok && out.KeepWhole(EndRecordsSize(split));
    if (list.empty()) {
        split.cdDisk = uint32_t(out.Disk());
        split.cdOffset = out.Offset();
    }
    if (ok) {
        split.disk = uint32_t(out.Disk());
        split.entriesOnDisk = uint64_t(std::count(entryDisks.begin(), entryDisks.end(), out.Disk()));
        std::vector<unsigned char> records;
        AppendEndRecords(split, out.Offset(), uint32_t(out.Disk() + 1), records);
        ok = out.Write(records.data(), records.size()) && out.Finish();
    }
    const bool tooMany = out.TooMany();
    const int parts = out.Parts();
    in.close();
    QFile::remove(whole);
    if (!ok) {
        QFile::remove(archive);
        for (int n = 2; n <= std::min(parts, kMaxParts); ++n)
            QFile::remove(ZipPartName(archive, n));
        return tooMany ? ZIP_UNSUPPORTED : ZIP_CANNOT_WRITE;
    }
    // Parts of an older, longer archive would be read as ours.
    for (int n = parts + 1; n <= kMaxParts && QFileInfo::exists(ZipPartName(archive, n)); ++n)
        QFile::remove(ZipPartName(archive, n));
    return ZIP_OK;
}

} // namespace tavex::zip
