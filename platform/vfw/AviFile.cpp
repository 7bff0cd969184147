// Reading an AVI's first RIFF list: the header list, the movi list's place
// and the idx1 index. Every size taken from the file is checked against the
// file and the chunk it lies in before it is used.

#include <platform/vfw/AviFile_p.h>

#include <QString>

#include <algorithm>
#include <limits>
#include <cstring>

using namespace tavex::vfw;

namespace {

// Serves the AVIFile and AVIStream calls from a read-only file. AVIFileOpenW runs the parser in
// two passes: Walk fills the stream list from the header list and notes where movi and idx1 lie,
// then ReadIndex turns idx1 into chunk entries and palette changes per stream. ReadIndex needs
// both results, so the order is fixed. After the open, the queries answer from these tables, and
// AVIStreamRead goes back to the file for sample data. File and stream handles are counted
// separately but share one AviFileData, whose lock guards the file position.
constexpr DWORD kRiff = mmioFOURCC('R', 'I', 'F', 'F');
constexpr DWORD kList = mmioFOURCC('L', 'I', 'S', 'T');
constexpr DWORD kAvi = mmioFOURCC('A', 'V', 'I', ' ');
constexpr DWORD kHdrl = mmioFOURCC('h', 'd', 'r', 'l');
constexpr DWORD kAvih = mmioFOURCC('a', 'v', 'i', 'h');
constexpr DWORD kStrl = mmioFOURCC('s', 't', 'r', 'l');
constexpr DWORD kStrh = mmioFOURCC('s', 't', 'r', 'h');
constexpr DWORD kStrf = mmioFOURCC('s', 't', 'r', 'f');
constexpr DWORD kMovi = mmioFOURCC('m', 'o', 'v', 'i');
constexpr DWORD kIdx1 = mmioFOURCC('i', 'd', 'x', '1');
// Chunk ids carry a two-digit stream number, 00 to 99, so a stream beyond the hundredth could not
// be addressed.
constexpr std::size_t kMaxStreams = 100;
// Upper limit of 1 MiB for a strf chunk, checked before memory is allocated for it.
constexpr DWORD kMaxFormat = 1 << 20;

// Built byte by byte, so it needs no alignment and gives the same value on any host. The first
// byte lands lowest, as in mmioFOURCC, so an id read this way compares directly with the constants
// above.
DWORD Le32(const BYTE* p)
{
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

// Stream number of a movi chunk id ("01wb" is 1), -1 for other ids.
int StreamOfChunk(DWORD id)
{
    const int a = int(id & 0xFF) - '0';
    const int b = int((id >> 8) & 0xFF) - '0';
    if (a < 0 || a > 9 || b < 0 || b > 9)
        return -1;
    return a * 10 + b;
}

// Tests the last two characters of the id, which lie in its upper half: "00pc" matches whatever
// its stream number.
bool IsPaletteChange(DWORD id)
{
    return ((id >> 16) & 0xFFFF) == ('p' | 'c' << 8);
}

// One pass over one file. The offsets are absolute and stay -1 until Walk meets the list or chunk;
// the streams and the main header go straight into d.
struct Parser {
    AviFileData& d;
    std::int64_t moviData = -1; // offset of the movi list's type field
    std::int64_t moviEnd = -1;
    std::int64_t idx1 = -1;
    DWORD idx1Size = 0;
    bool haveAvih = false;

    // Reads the 8 bytes every chunk starts with. The size is as the file states it, so each caller
    // must bound it before using it.
    bool ReadHeader(std::int64_t at, DWORD& id, DWORD& size)
    {
        BYTE h[8];
        if (!d.ReadAt(at, h, 8))
            return false;
        id = Le32(h);
        size = Le32(h + 4);
        return true;
    }

    // Reads one stream's list and appends the stream to d.streams. Its position there is the
    // number that movi chunk ids refer to, so a bad list fails the whole open: skipping it would
    // shift the numbers of the streams after it.
    bool ReadStrl(std::int64_t at, std::int64_t end)
    {
        auto stream = std::make_shared<AviStreamData>();
        bool haveStrh = false;
        while (at + 8 <= end) {
            DWORD id = 0, size = 0;
            if (!ReadHeader(at, id, size) || std::int64_t(size) > end - at - 8)
                return false;
            if (id == kStrh) {
                // Zero-filled, so that a shorter strh leaves the fields it lacks at 0; bytes past
                // 56 are ignored.
                BYTE h[56] = {};
                if (!d.ReadAt(at + 8, h, std::min<DWORD>(size, sizeof h)))
                    return false;
                AVISTREAMINFOA& i = stream->info;
                i.fccType = Le32(h);
                i.fccHandler = Le32(h + 4);
                i.dwFlags = Le32(h + 8);
                // Priority and language are two 16-bit fields sharing one 32-bit word, priority in
                // the low half.
                i.wPriority = WORD(Le32(h + 12));
                i.wLanguage = WORD(Le32(h + 12) >> 16);
                i.dwInitialFrames = Le32(h + 16);
                i.dwScale = Le32(h + 20);
                i.dwRate = Le32(h + 24);
                i.dwStart = Le32(h + 28);
                i.dwLength = Le32(h + 32);
                i.dwSuggestedBufferSize = Le32(h + 36);
                i.dwQuality = Le32(h + 40);
                i.dwSampleSize = Le32(h + 44);
                // The frame rectangle is stored as four signed 16-bit values; the cast through
                // int16_t keeps negative ones negative when they widen to LONG.
                i.rcFrame = RECT{LONG(int16_t(h[48] | h[49] << 8)), LONG(int16_t(h[50] | h[51] << 8)),
                                 LONG(int16_t(h[52] | h[53] << 8)), LONG(int16_t(h[54] | h[55] << 8))};
                // Both values serve as divisors when samples are turned into times and back, so a
                // stream without them is refused here.
                if (i.dwScale == 0 || i.dwRate == 0)
                    return false;
                haveStrh = true;
            } else if (id == kStrf) {
                if (size > kMaxFormat)
                    return false;
                stream->format.resize(size);
                if (size && !d.ReadAt(at + 8, stream->format.data(), size))
                    return false;
            }
            // Chunks are padded to an even length and the pad byte is not counted in the size: a
            // chunk of 5 bytes advances by 8 + 5 + 1 = 14.
            at += 8 + std::int64_t(size) + (size & 1);
        }
        if (!haveStrh || stream->format.empty() || d.streams.size() >= kMaxStreams)
            return false;
        d.streams.push_back(stream);
        return true;
    }

    // Walks the header list's children; a child that claims to reach past the list fails the open.
    // Unknown chunks are stepped over, and a list without avih is refused.
    bool ReadHdrl(std::int64_t at, std::int64_t end)
    {
        while (at + 8 <= end) {
            DWORD id = 0, size = 0;
            if (!ReadHeader(at, id, size) || std::int64_t(size) > end - at - 8)
                return false;
            if (id == kAvih) {
                BYTE h[40] = {};
                if (!d.ReadAt(at + 8, h, std::min<DWORD>(size, sizeof h)))
                    return false;
                d.info.dwMaxBytesPerSec = Le32(h + 4);
                d.info.dwFlags = Le32(h + 12);
                d.info.dwLength = Le32(h + 16);
                d.info.dwSuggestedBufferSize = Le32(h + 28);
                d.info.dwWidth = Le32(h + 32);
                d.info.dwHeight = Le32(h + 36);
                haveAvih = true;
            } else if (id == kList && size >= 4) {
                BYTE type[4];
                if (!d.ReadAt(at + 8, type, 4))
                    return false;
                // The list's content starts 12 bytes in, after id, size and type, while its end
                // counts from the type field, which the size includes.
                if (Le32(type) == kStrl && !ReadStrl(at + 12, at + 8 + size))
                    return false;
            }
            at += 8 + std::int64_t(size) + (size & 1);
        }
        return haveAvih;
    }

    // Steps through the top-level chunks. Unlike the header list, sizes running past the end are
    // cut rather than refused, so a file broken off inside movi still opens if its header list is
    // whole. It then has no idx1 to find, and its streams stay unindexed.
    bool Walk()
    {
        DWORD id = 0, size = 0;
        BYTE type[4];
        if (!ReadHeader(0, id, size) || id != kRiff || !d.ReadAt(8, type, 4) || Le32(type) != kAvi)
            return false;
        // Only the first RIFF list; a size past the file end is cut to it.
        const std::int64_t end = std::min<std::int64_t>(8 + std::int64_t(size), d.fileSize);
        std::int64_t at = 12;
        bool haveHdrl = false;
        while (at + 8 <= end) {
            if (!ReadHeader(at, id, size))
                break;
            const std::int64_t next = at + 8 + std::int64_t(size);
            if (id == kList && size >= 4 && d.ReadAt(at + 8, type, 4)) {
                if (Le32(type) == kHdrl) {
                    if (!ReadHdrl(at + 12, std::min(next, end)))
                        return false;
                    haveHdrl = true;
                } else if (Le32(type) == kMovi) {
                    moviData = at + 8;
                    moviEnd = std::min(next, end);
                }
            } else if (id == kIdx1) {
                idx1 = at + 8;
                // Cannot go below zero: the loop condition guarantees that the 8-byte chunk header
                // ends at or before the end.
                idx1Size = DWORD(std::min<std::int64_t>(size, end - idx1));
            }
            at = next + (size & 1);
        }
        return haveHdrl;
    }

    // idx1 offsets count from the movi list's type field, or, in some
    // writers' files, from the file start: the first entry tells which.
    void ReadIndex()
    {
        // Leaving early keeps `indexed` false on every stream. Such a file still opens and reports
        // its formats, but AVIStreamRead and AVIStreamFindSample fail on it.
        if (idx1 < 0 || moviData < 0)
            return;
        // An entry is 16 bytes: id, flags, offset, size. An incomplete entry at the end is dropped
        // by the division.
        const DWORD count = idx1Size / 16;
        std::vector<BYTE> raw(std::size_t(count) * 16);
        if (count == 0 || !d.ReadAt(idx1, raw.data(), std::int64_t(raw.size())))
            return;
        std::int64_t base = moviData;
        {
            const DWORD firstId = Le32(raw.data());
            const std::int64_t off = Le32(raw.data() + 8);
            DWORD id = 0, size = 0;
            // The offset from the movi list is tried first, and the file start is taken only when
            // the first fails and the second finds the same id. With the type field at 2040 and
            // the first chunk at 2044, an offset of 4 matches at 2040 + 4, while an offset of 2044
            // finds its chunk from the file start.
            if (!(ReadHeader(moviData + off, id, size) && id == firstId) && ReadHeader(off, id, size) && id == firstId)
                base = 0;
        }
        // Set for every stream, even one that gets no entries below: the index was read, and that
        // stream has nothing in it.
        for (auto& s : d.streams)
            s->indexed = true;
        for (DWORD n = 0; n < count; ++n) {
            const BYTE* e = raw.data() + std::size_t(n) * 16;
            const DWORD id = Le32(e);
            const DWORD flags = Le32(e + 4);
            // The offset points at the chunk's own header; the 8 added bytes lead past it to the
            // data.
            const std::int64_t data = base + std::int64_t(Le32(e + 8)) + 8;
            const DWORD size = Le32(e + 12);
            const int number = StreamOfChunk(id);
            if (number < 0 || std::size_t(number) >= d.streams.size() || (flags & AVIIF_LIST))
                continue;
            // Must come before the palette branch, which allocates `size` bytes: here the size
            // becomes bounded by the file.
            if (data < 0 || data + std::int64_t(size) > d.fileSize)
                continue; // a listed chunk the file does not hold stays unlisted
            AviStreamData& s = *d.streams[std::size_t(number)];
            // Samples are numbered by running total, so each entry starts where the previous one
            // of its stream ended. The binary searches further down rely on this order.
            LONG next = 0;
            if (!s.index.empty())
                next = s.index.back().firstSample + s.index.back().samples;
            // A palette change takes no sample number itself; it is filed under the sample that
            // follows it.
            if (IsPaletteChange(id)) {
                AviPaletteChange change;
                change.sample = next;
                change.data.resize(size);
                if (size && d.ReadAt(data, change.data.data(), size))
                    s.paletteChanges.push_back(std::move(change));
                continue;
            }
            // One sample by default, as for video, where dwSampleSize is 0 and a chunk is a frame.
            // An empty chunk still counts as a frame there.
            AviIndexEntry entry{data, size, flags, next, 1};
            // With fixed-size samples the chunk holds as many as fit whole: 4410 bytes at 4 bytes
            // each give 1102, and the 2 bytes left over are not counted.
            if (s.info.dwSampleSize > 0)
                entry.samples = LONG(size / s.info.dwSampleSize);
            // A chunk too small for one sample would share its firstSample with the next entry, so
            // it is left out.
            if (entry.samples <= 0 && s.info.dwSampleSize > 0)
                continue;
            s.index.push_back(entry);
        }
    }
};

// The pointer is borrowed from the handle and is valid only while the handle lives. A null handle
// gives null, which lets callers check once.
AviStreamData* StreamOf(PAVISTREAM stream)
{
    return stream ? stream->stream.get() : nullptr;
}

// a x b / c, rounded up or down, in the range of LONG: a stream header's
// scale and rate come from the file and their product with a sample or a
// time does not always fit 64 bits.
LONG MulDivLong(std::int64_t a, std::int64_t b, std::int64_t c, bool up)
{
    if (c == 0)
        return 0;
    // Widened before multiplying, and clamped before the cast, so an extreme header yields the
    // nearest LONG instead of a wrapped one.
    const __int128 n = __int128(a) * b;
    const __int128 q = up ? (n + c - 1) / c : n / c;
    return LONG(std::clamp<__int128>(q, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

} // namespace

// Every read of the file passes here. The last test subtracts instead of adding offset and size,
// so it cannot overflow. A read that comes up short counts as a failure.
bool AviFileData::ReadAt(std::int64_t offset, void* buffer, std::int64_t size)
{
    if (offset < 0 || size < 0 || offset > fileSize || size > fileSize - offset)
        return false;
    // Seek and read must stay together: all stream handles of a file share one position, and
    // another thread's seek in between would return the wrong bytes.
    std::lock_guard guard(lock);
    return file.seek(offset) && file.read(static_cast<char*>(buffer), size) == size;
}

// The module keeps no global state, so there is nothing to set up or tear down.
void AVIFileInit() {}
void AVIFileExit() {}

// The result is cleared before anything can fail, so the caller never keeps a stale handle. Mode
// and handler are ignored. A missing index is no error, but a file without streams is.
HRESULT AVIFileOpenW(PAVIFILE* file, LPCWSTR path, UINT /*mode*/, const void* /*handler*/)
{
    if (!file || !path)
        return AVIERR_BADPARAM;
    *file = nullptr;
    auto data = std::make_shared<AviFileData>();
    data->file.setFileName(QString::fromUtf16(path));
    if (!data->file.open(QIODevice::ReadOnly))
        return AVIERR_FILEOPEN;
    data->fileSize = data->file.size();
    Parser parser{*data};
    if (!parser.Walk() || data->streams.empty())
        return AVIERR_BADFORMAT;
    parser.ReadIndex();
    AVIFILEINFOA& i = data->info;
    i.dwStreams = DWORD(data->streams.size());
    i.dwCaps = AVIFILECAPS_CANREAD;
    bool allKey = true;
    for (auto& s : data->streams) {
        if (s->info.fccType != streamtypeVIDEO)
            continue;
        // The file's scale and rate come from its first video stream.
        if (!i.dwScale) {
            i.dwScale = s->info.dwScale;
            i.dwRate = s->info.dwRate;
        }
        for (const auto& e : s->index)
            allKey = allKey && (e.flags & AVIIF_KEYFRAME);
        // Without this an unindexed stream, whose loop above runs zero times, would pass as all
        // key frames.
        allKey = allKey && s->indexed;
    }
    if (allKey)
        i.dwCaps |= AVIFILECAPS_ALLKEYFRAMES;
    std::strncpy(i.szFileType, "AVI File", sizeof i.szFileType - 1);
    *file = new AviFileObject{{1}, std::move(data)};
    return AVIERR_OK;
}

// Returns the references left. Deleting the handle gives up its share of the file data; stream
// handles hold their own share and go on reading after the file handle is gone.
ULONG AVIFileRelease(PAVIFILE file)
{
    if (!file)
        return 0;
    const ULONG left = --file->refs;
    if (left == 0)
        delete file;
    return left;
}

// Copies no more than the caller's size, so a shorter structure receives the leading fields.
HRESULT AVIFileInfoA(PAVIFILE file, AVIFILEINFOA* info, LONG size)
{
    if (!file || !info || size < 0)
        return AVIERR_BADPARAM;
    std::memcpy(info, &file->data->info, std::min<std::size_t>(std::size_t(size), sizeof(AVIFILEINFOA)));
    return AVIERR_OK;
}

HRESULT AVIFileGetStream(PAVIFILE file, PAVISTREAM* stream, DWORD fccType, LONG index)
{
    if (!file || !stream)
        return AVIERR_BADPARAM;
    *stream = nullptr;
    // The index counts within the requested type, or over all streams when the type is 0. With one
    // video and two audio streams, audio index 1 is the third stream. A negative index matches
    // none.
    LONG seen = 0;
    for (const auto& s : file->data->streams) {
        if (fccType && s->info.fccType != fccType)
            continue;
        if (seen++ == index) {
            *stream = new AviStreamObject{{1}, file->data, s};
            return AVIERR_OK;
        }
    }
    return AVIERR_NODATA;
}

ULONG AVIStreamRelease(PAVISTREAM stream)
{
    if (!stream)
        return 0;
    const ULONG left = --stream->refs;
    if (left == 0)
        delete stream;
    return left;
}

HRESULT AVIStreamInfoA(PAVISTREAM stream, AVISTREAMINFOA* info, LONG size)
{
    const AviStreamData* s = StreamOf(stream);
    if (!s || !info || size < 0)
        return AVIERR_BADPARAM;
    // Works on a copy because the number of format changes comes from the index, not from the
    // stream header.
    AVISTREAMINFOA copy = s->info;
    copy.dwFormatChangeCount = DWORD(s->paletteChanges.size());
    std::memcpy(info, &copy, std::min<std::size_t>(std::size_t(size), sizeof copy));
    return AVIERR_OK;
}

// Gives the format as it stands at `pos`: for video, the palette changes up to that sample are
// applied to a copy, in file order, so later ones win. A null `format` asks for the size alone.
HRESULT AVIStreamReadFormat(PAVISTREAM stream, LONG pos, void* format, LONG* size)
{
    const AviStreamData* s = StreamOf(stream);
    if (!s || !size)
        return AVIERR_BADPARAM;
    const LONG full = LONG(s->format.size());
    if (!format) {
        *size = full;
        return AVIERR_OK;
    }
    std::vector<BYTE> current = s->format;
    if (s->info.fccType == streamtypeVIDEO && current.size() >= sizeof(BITMAPINFOHEADER)) {
        // A palette change is AVIPALCHANGE: first entry, count (0 = 256),
        // flags, then red, green, blue, flags per entry.
        const std::size_t table = (current.size() - sizeof(BITMAPINFOHEADER)) / 4;
        for (const auto& change : s->paletteChanges) {
            if (change.sample > pos || change.data.size() < 4)
                continue;
            const std::size_t first = change.data[0];
            std::size_t count = change.data[1] ? change.data[1] : 256;
            // Trusting the stated count could read past the change: 68 bytes hold (68 - 4) / 4 =
            // 16 entries, even when the count says 256.
            count = std::min(count, (change.data.size() - 4) / 4);
            for (std::size_t n = 0; n < count && first + n < table; ++n) {
                const BYTE* pe = change.data.data() + 4 + n * 4;
                BYTE* q = current.data() + sizeof(BITMAPINFOHEADER) + (first + n) * 4;
                // The change stores red first, the bitmap's colour table blue first, hence the
                // swap.
                q[0] = pe[2];
                q[1] = pe[1];
                q[2] = pe[0];
                q[3] = 0;
            }
        }
    }
    // A buffer that is too small still gets the part that fits, together with the error.
    const LONG copied = std::min(*size, full);
    if (copied > 0)
        std::memcpy(format, current.data(), std::size_t(copied));
    *size = copied;
    return *size < full ? AVIERR_BUFFERTOOSMALL : AVIERR_OK;
}

LONG AVIStreamStart(PAVISTREAM stream)
{
    const AviStreamData* s = StreamOf(stream);
    return s ? LONG(s->info.dwStart) : -1;
}

// The length the stream header declares, which may differ from what the index holds.
LONG AVIStreamLength(PAVISTREAM stream)
{
    const AviStreamData* s = StreamOf(stream);
    return s ? LONG(s->info.dwLength) : -1;
}

// Rounds up so that AVIStreamTimeToSample, which rounds down, returns the same sample. At rate
// 30000 and scale 1001, sample 1 starts at 33.37 ms: 34 leads back to sample 1, while 33 would
// give 0.
LONG AVIStreamSampleToTime(PAVISTREAM stream, LONG sample)
{
    const AviStreamData* s = StreamOf(stream);
    if (!s)
        return -1;
    return MulDivLong(sample, std::int64_t(s->info.dwScale) * 1000, s->info.dwRate, true);
}

LONG AVIStreamTimeToSample(PAVISTREAM stream, LONG time)
{
    const AviStreamData* s = StreamOf(stream);
    if (!s)
        return -1;
    return MulDivLong(time, s->info.dwRate, std::int64_t(s->info.dwScale) * 1000, false);
}

LONG AVIStreamFindSample(PAVISTREAM stream, LONG pos, LONG flags)
{
    const AviStreamData* s = StreamOf(stream);
    if (!s || !s->indexed)
        return -1;
    const bool prev = (flags & FIND_PREV) != 0;
    if (flags & FIND_FORMAT) {
        // Changes are kept in ascending sample order, so going backwards the last match is the
        // nearest, and going forwards the first one is.
        LONG found = -1;
        for (const auto& change : s->paletteChanges) {
            if (prev && change.sample <= pos)
                found = change.sample;
            if (!prev && change.sample >= pos)
                return change.sample;
        }
        return found;
    }
    if (s->index.empty())
        return -1;
    // Entries are in sample order; find the one holding pos.
    auto holding = std::upper_bound(s->index.begin(), s->index.end(), pos,
                                    [](LONG p, const AviIndexEntry& e) { return p < e.firstSample; });
    // `pos` lies before the first sample: nothing precedes it, and the next one is the first.
    if (holding == s->index.begin())
        return prev ? -1 : s->index.front().firstSample;
    --holding;
    const bool wantKey = (flags & FIND_KEY) != 0;
    if (!wantKey) {
        if (pos >= holding->firstSample + holding->samples)
            return -1;
        return pos;
    }
    if (prev) {
        // With key frames at 0 and 12, a search back from 15 steps through 14 and 13 to 12. The
        // test for the first entry comes before the decrement, which must not pass begin().
        for (auto it = holding;; --it) {
            if (it->flags & AVIIF_KEYFRAME)
                return it == holding ? pos : it->firstSample + it->samples - 1;
            if (it == s->index.begin())
                return -1;
        }
    }
    // The chunk holding `pos` answers with `pos` itself, a later one with its first sample. With
    // key frames at 0 and 12, a search forward from 5 gives 12.
    for (auto it = holding; it != s->index.end(); ++it)
        if ((it->flags & AVIIF_KEYFRAME) && it->firstSample + it->samples > pos)
            return std::max(it->firstSample, pos);
    return -1;
}

// Both counts are zeroed first and set only on success, so they read 0 after any error, even if
// part of the buffer was already filled.
HRESULT AVIStreamRead(PAVISTREAM stream, LONG start, LONG samples, void* buffer, LONG size, LONG* bytes,
                      LONG* samplesRead)
{
    AviStreamData* s = StreamOf(stream);
    if (bytes)
        *bytes = 0;
    if (samplesRead)
        *samplesRead = 0;
    if (!s || start < 0 || (buffer && size < 0))
        return AVIERR_BADPARAM;
    if (!s->indexed)
        return AVIERR_FILEREAD;
    // Finds the first entry starting after `start`; the one before it is the only one that can
    // hold it.
    auto it = std::upper_bound(s->index.begin(), s->index.end(), start,
                               [](LONG p, const AviIndexEntry& e) { return p < e.firstSample; });
    if (it == s->index.begin())
        return AVIERR_FILEREAD;
    --it;
    if (start >= it->firstSample + it->samples)
        return AVIERR_FILEREAD;
    const DWORD z = s->info.dwSampleSize;
    if (z == 0) {
        // One sample per chunk; a convenient read is one sample too.
        if (!buffer) {
            if (bytes)
                *bytes = LONG(it->size);
            if (samplesRead)
                *samplesRead = 1;
            return AVIERR_OK;
        }
        // A frame is delivered whole or not at all.
        if (LONG(it->size) > size)
            return AVIERR_BUFFERTOOSMALL;
        if (it->size && !stream->file->ReadAt(it->offset, buffer, it->size))
            return AVIERR_FILEREAD;
        if (bytes)
            *bytes = LONG(it->size);
        if (samplesRead)
            *samplesRead = 1;
        return AVIERR_OK;
    }
    // A negative count asks for a convenient amount: the declared length serves as upper limit,
    // cut below to the whole samples the buffer holds.
    LONG want = samples < 0 ? LONG(s->info.dwLength) : samples;
    if (buffer)
        want = std::min<LONG>(want, LONG(size / LONG(z)));
    if (buffer && want == 0)
        return AVIERR_BUFFERTOOSMALL;
    LONG done = 0;
    LONG pos = start;
    BYTE* out = static_cast<BYTE*>(buffer);
    for (; it != s->index.end() && done < want; ++it) {
        if (pos < it->firstSample)
            break; // a gap the index does not cover
        // Nonzero only in the first chunk. With chunks of 1000 samples, reading 300 from sample
        // 900 skips 900 and takes 100, then skips 0 and takes 200 from the next chunk.
        const LONG skip = pos - it->firstSample;
        const LONG take = std::min(it->samples - skip, want - done);
        if (out && !stream->file->ReadAt(it->offset + std::int64_t(skip) * z, out + std::int64_t(done) * z,
                                         std::int64_t(take) * z))
            return AVIERR_FILEREAD;
        done += take;
        pos += take;
        // Asked for a convenient size without a buffer, the answer is what remains of the chunk
        // holding `start`.
        if (samples < 0 && !buffer)
            break;
    }
    if (done == 0)
        return AVIERR_FILEREAD;
    if (bytes)
        *bytes = LONG(done * LONG(z));
    if (samplesRead)
        *samplesRead = done;
    return AVIERR_OK;
}
