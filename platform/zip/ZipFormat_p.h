// Byte layout of the zip records that split archives rewrite, and the split
// reader and writer built on it.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

struct zip;
struct zip_error;

namespace tavex::zip {

constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kSplitSignature = 0x08074b50;
constexpr uint32_t kSpanSignature = 0x30304b50; // "PK00": one disk, once meant for spanning

constexpr int kLocalHeaderSize = 30;
constexpr int kCentralHeaderSize = 46;
constexpr int kEndSize = 22;
constexpr int kZip64EndSize = 56;
constexpr int kZip64LocatorSize = 20;
constexpr int kMaxParts = 99;

inline uint16_t Get16(const unsigned char* p)
{
    return uint16_t(p[0] | p[1] << 8);
}
inline uint32_t Get32(const unsigned char* p)
{
    return uint32_t(Get16(p)) | uint32_t(Get16(p + 2)) << 16;
}
inline uint64_t Get64(const unsigned char* p)
{
    return uint64_t(Get32(p)) | uint64_t(Get32(p + 4)) << 32;
}
inline void Put16(unsigned char* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void Put32(unsigned char* p, uint32_t v)
{
    Put16(p, uint16_t(v));
    Put16(p + 2, uint16_t(v >> 16));
}
inline void Put64(unsigned char* p, uint64_t v)
{
    Put32(p, uint32_t(v));
    Put32(p + 4, uint32_t(v >> 32));
}

// Central headers and end records, Zip64 where 16 and 32 bits do not hold
// the value.

// Size of the central header at h, 0 when it is not one or does not fit in avail.
size_t CentralHeaderSize(const unsigned char* h, size_t avail);
// Disk and offset of the header's local record, from the Zip64 extra field
// where the header says so; false when that field is short.
bool ReadEntryPlace(const unsigned char* h, size_t size, uint32_t* disk, uint64_t* offset);
// Appends the header with the local record at a new disk and offset; false
// when its extra fields would outgrow 16 bits or its Zip64 field is short.
bool AppendRelocatedHeader(const unsigned char* h, size_t size, uint32_t disk, uint64_t offset,
                           std::vector<unsigned char>& out);

struct CentralEnd {
    uint32_t disk = 0; // the disk of the end records
    uint32_t cdDisk = 0;
    uint64_t entriesOnDisk = 0; // central headers on the end records' disk
    uint64_t entries = 0;
    uint64_t cdSize = 0;
    uint64_t cdOffset = 0; // within cdDisk
    std::vector<unsigned char> comment;
};

// Whether the end needs the Zip64 end record and locator.
bool NeedsZip64End(const CentralEnd& end);
size_t EndRecordsSize(const CentralEnd& end);
// Appends the Zip64 end record and locator when needed, then the end record;
// recordsOffset is where they start within their disk, of `disks` in all.
void AppendEndRecords(const CentralEnd& end, uint64_t recordsOffset, uint32_t disks, std::vector<unsigned char>& out);
// Reads the end record's fields (kEndSize bytes and the comment) and, when
// given, the Zip64 end record's (kZip64EndSize bytes), which replace them.
void ParseEndRecords(const unsigned char* end, size_t endSize, const unsigned char* zip64, CentralEnd* out);

// The files of an archive: the named file alone, or the main file and its
// parts 02, 03, ... while they exist. Split when the main file starts with
// the split signature.
QStringList ArchiveParts(const QString& archive, bool* split);

// Opens an archive for reading, split or not; null with a ZipResult.
::zip* OpenArchiveForReading(const QString& archive, uint32_t* result);

// Cuts the whole archive into the main file and its parts of at most
// partSize bytes in the split layout; a whole that fits stays one file. The
// whole file is consumed. Returns a ZipResult.
uint32_t SplitArchive(const QString& whole, const QString& archive, uint64_t partSize);

} // namespace tavex::zip
