// Central headers and end records as split archives rewrite them: a value
// too large for its 16 or 32 bits moves into the Zip64 extra field or the
// Zip64 end record, and the short field says so with all bits set.
#include "ZipFormat_p.h"

#include <algorithm>

namespace tavex::zip {

namespace {

constexpr uint16_t kZip64ExtraId = 0x0001;
// The largest value doubles as the mark for "look in the Zip64 data". A real value equal to it
// must therefore move there too, which is why the comparisons below use >= and not >.
constexpr uint32_t kMax32 = 0xFFFFFFFFu;
constexpr uint16_t kMax16 = 0xFFFF;
// Version 4.5 of the format, the first with Zip64.
constexpr uint16_t kZip64Version = 45;

struct HeaderFields {
    uint16_t nameSize, extraSize, commentSize;
    const unsigned char* extra;
};

// Reads without checking bounds, so the header must already have passed CentralHeaderSize. The
// extra pointer leads into the header itself and lives no longer than it.
HeaderFields Fields(const unsigned char* h)
{
    HeaderFields f{Get16(h + 28), Get16(h + 30), Get16(h + 32), nullptr};
    f.extra = h + kCentralHeaderSize + f.nameSize;
    return f;
}

// The Zip64 extra field's data, or null; *size its length.
const unsigned char* FindZip64Extra(const unsigned char* extra, size_t extraSize, size_t* size, size_t* blockAt)
{
    // A block is a two-byte id, a two-byte length and its data. One that claims to run past the
    // field ends the search with null; fewer than four bytes left over are ignored. The outputs
    // are set only on a match, with blockAt at the block's head and not its data.
    for (size_t at = 0; at + 4 <= extraSize;) {
        const uint16_t id = Get16(extra + at);
        const size_t length = Get16(extra + at + 2);
        if (at + 4 + length > extraSize)
            return nullptr;
        if (id == kZip64ExtraId) {
            *size = length;
            *blockAt = at;
            return extra + at + 4;
        }
        at += 4 + length;
    }
    return nullptr;
}

} // namespace

// Returns 0 when no whole header stands at h. The length is tested first, so the signature is
// never read beyond the available bytes.
size_t CentralHeaderSize(const unsigned char* h, size_t avail)
{
    if (avail < size_t(kCentralHeaderSize) || Get32(h) != kCentralHeaderSignature)
        return 0;
    const HeaderFields f = Fields(h);
    const size_t size = size_t(kCentralHeaderSize) + f.nameSize + f.extraSize + f.commentSize;
    return size <= avail ? size : 0;
}

// Needs a header that CentralHeaderSize accepted. Zip64 data is consulted only when a short field
// is full, and a full field without its data fails the call; the outputs then mean nothing.
bool ReadEntryPlace(const unsigned char* h, size_t, uint32_t* disk, uint64_t* offset)
{
    *disk = Get16(h + 34);
    *offset = Get32(h + 42);
    if (*disk != kMax16 && *offset != kMax32)
        return true;
    const HeaderFields f = Fields(h);
    size_t length = 0, blockAt = 0;
    const unsigned char* z = FindZip64Extra(f.extra, f.extraSize, &length, &blockAt);
    if (!z)
        return false;
    // The fields stand in this order, each only when its header field is full.
    size_t at = (Get32(h + 24) == kMax32 ? 8 : 0) + (Get32(h + 20) == kMax32 ? 8 : 0);
    // With both sizes, offset and disk all full, the sizes fill bytes 0 to 15, the offset 16 to 23
    // and the disk 24 to 27.
    if (*offset == kMax32) {
        if (at + 8 > length)
            return false;
        *offset = Get64(z + at);
        at += 8;
    }
    if (*disk == kMax16) {
        if (at + 4 > length)
            return false;
        *disk = Get32(z + at);
    }
    return true;
}

bool AppendRelocatedHeader(const unsigned char* h, size_t size, uint32_t disk, uint64_t offset,
                           std::vector<unsigned char>& out)
{
    const HeaderFields f = Fields(h);
    size_t oldLength = 0, blockAt = 0;
    const unsigned char* old = FindZip64Extra(f.extra, f.extraSize, &oldLength, &blockAt);
    // The sizes stay where they were; offset and disk go where they fit.
    std::vector<unsigned char> block;
    // Only the sizes are taken over from the old block. Its offset and disk are dropped, as they
    // describe the old place, and are written anew when they do not fit the short fields.
    size_t take = (Get32(h + 24) == kMax32 ? 8 : 0) + (Get32(h + 20) == kMax32 ? 8 : 0);
    if (take > 0) {
        if (!old || oldLength < take)
            return false;
        block.assign(old, old + take);
    }
    unsigned char value[8];
    if (offset >= kMax32) {
        Put64(value, offset);
        block.insert(block.end(), value, value + 8);
    }
    if (disk >= kMax16) {
        Put32(value, disk);
        block.insert(block.end(), value, value + 4);
    }

    std::vector<unsigned char> extra;
    auto appendBlock = [&] {
        // When nothing needs Zip64 any more, the old block disappears instead of staying behind
        // empty.
        if (block.empty())
            return;
        unsigned char head[4];
        Put16(head, kZip64ExtraId);
        Put16(head + 2, uint16_t(block.size()));
        extra.insert(extra.end(), head, head + 4);
        extra.insert(extra.end(), block.begin(), block.end());
    };
    if (old) {
        // The new block takes the old one's position, so the other blocks keep their order and
        // bytes.
        extra.insert(extra.end(), f.extra, f.extra + blockAt);
        appendBlock();
        extra.insert(extra.end(), old + oldLength, f.extra + f.extraSize);
    } else {
        appendBlock();
        extra.insert(extra.end(), f.extra, f.extra + f.extraSize);
    }
    // The header counts its extra field in 16 bits. Checked before anything is appended, so a
    // false result leaves out as it was.
    if (extra.size() > kMax16)
        return false;

    const size_t start = out.size();
    // h must not point into out, because growing the vector may move its storage.
    out.insert(out.end(), h, h + kCentralHeaderSize + f.nameSize);
    out.insert(out.end(), extra.begin(), extra.end());
    out.insert(out.end(), f.extra + f.extraSize, h + size);
    // Taken after the last insert, when the storage no longer moves.
    unsigned char* n = out.data() + start;
    Put16(n + 30, uint16_t(extra.size()));
    Put16(n + 34, uint16_t(std::min<uint32_t>(disk, kMax16)));
    Put32(n + 42, uint32_t(std::min<uint64_t>(offset, kMax32)));
    // Raised for a reader that must understand Zip64, never lowered.
    if (!block.empty() && Get16(n + 6) < kZip64Version)
        Put16(n + 6, kZip64Version);
    return true;
}

bool NeedsZip64End(const CentralEnd& end)
{
    // Entries on the disk never exceed all entries.
    return end.entries >= kMax16 || end.cdSize >= kMax32 || end.cdOffset >= kMax32 || end.disk >= kMax16 ||
           end.cdDisk >= kMax16;
}

// Must match what AppendEndRecords writes for the same values, as both ask NeedsZip64End: 22 bytes
// plus the comment, or 98 plus the comment with the 56-byte Zip64 record and its 20-byte locator.
size_t EndRecordsSize(const CentralEnd& end)
{
    return (NeedsZip64End(end) ? size_t(kZip64EndSize + kZip64LocatorSize) : 0) + size_t(kEndSize) + end.comment.size();
}

void AppendEndRecords(const CentralEnd& end, uint64_t recordsOffset, uint32_t disks, std::vector<unsigned char>& out)
{
    if (NeedsZip64End(end)) {
        unsigned char z[kZip64EndSize + kZip64LocatorSize] = {};
        Put32(z, kZip64EndSignature);
        // The record's size leaves out the signature and this field itself: 56 - 12 = 44.
        Put64(z + 4, kZip64EndSize - 12);
        Put16(z + 12, kZip64Version);
        Put16(z + 14, kZip64Version);
        Put32(z + 16, end.disk);
        Put32(z + 20, end.cdDisk);
        Put64(z + 24, end.entriesOnDisk);
        Put64(z + 32, end.entries);
        Put64(z + 40, end.cdSize);
        Put64(z + 48, end.cdOffset);
        unsigned char* l = z + kZip64EndSize;
        Put32(l, kZip64LocatorSignature);
        // The locator leads to the Zip64 record: the disk it is on, its offset there and the total
        // number of disks.
        Put32(l + 4, end.disk);
        Put64(l + 8, recordsOffset);
        Put32(l + 16, disks);
        out.insert(out.end(), z, z + sizeof(z));
    }
    unsigned char e[kEndSize];
    Put32(e, kEndSignature);
    // Values too large are cut to all bits set, which sends a reader to the Zip64 record written
    // above.
    Put16(e + 4, uint16_t(std::min<uint32_t>(end.disk, kMax16)));
    Put16(e + 6, uint16_t(std::min<uint32_t>(end.cdDisk, kMax16)));
    Put16(e + 8, uint16_t(std::min<uint64_t>(end.entriesOnDisk, kMax16)));
    Put16(e + 10, uint16_t(std::min<uint64_t>(end.entries, kMax16)));
    Put32(e + 12, uint32_t(std::min<uint64_t>(end.cdSize, kMax32)));
    Put32(e + 16, uint32_t(std::min<uint64_t>(end.cdOffset, kMax32)));
    Put16(e + 20, uint16_t(end.comment.size()));
    out.insert(out.end(), e, e + kEndSize);
    out.insert(out.end(), end.comment.begin(), end.comment.end());
}

// z is null when the archive has no Zip64 record. Otherwise its six values replace the short ones,
// including those that fitted. The comment comes from the short record alone, as whatever lies
// between kEndSize and endSize. Neither record is checked here, so the caller must have found both
// whole.
void ParseEndRecords(const unsigned char* e, size_t endSize, const unsigned char* z, CentralEnd* out)
{
    out->disk = Get16(e + 4);
    out->cdDisk = Get16(e + 6);
    out->entriesOnDisk = Get16(e + 8);
    out->entries = Get16(e + 10);
    out->cdSize = Get32(e + 12);
    out->cdOffset = Get32(e + 16);
    out->comment.assign(e + kEndSize, e + endSize);
    if (!z)
        return;
    out->disk = Get32(z + 16);
    out->cdDisk = Get32(z + 20);
    out->entriesOnDisk = Get64(z + 24);
    out->entries = Get64(z + 32);
    out->cdSize = Get64(z + 40);
    out->cdOffset = Get64(z + 48);
}

} // namespace tavex::zip
