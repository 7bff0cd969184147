// The RIFF walk over a large file and the reads and key-frame searches that
// fall back to its chunk tables when the AVI library fails.

#include <standaloneplayer/QVXAviFile20.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint64_t kLibraryLimit = 0x40000000; // 1 GiB
constexpr DWORD kRiff = mmioFOURCC('R', 'I', 'F', 'F');
constexpr DWORD kList = mmioFOURCC('L', 'I', 'S', 'T');
constexpr DWORD kStrl = mmioFOURCC('s', 't', 'r', 'l');
constexpr DWORD kMovi = mmioFOURCC('m', 'o', 'v', 'i');
constexpr DWORD kAvih = mmioFOURCC('a', 'v', 'i', 'h');
constexpr DWORD kStrh = mmioFOURCC('s', 't', 'r', 'h');
constexpr DWORD kIndx = mmioFOURCC('i', 'n', 'd', 'x');
constexpr DWORD kVids = mmioFOURCC('v', 'i', 'd', 's');
constexpr DWORD kAuds = mmioFOURCC('a', 'u', 'd', 's');
constexpr DWORD kQvxc = mmioFOURCC('q', 'v', 'x', 'c');
// Bit 31 of an index entry's size marks a sample that is not a key frame. The chunk tables keep
// the bit, so a reader must mask it off before using the size as a length.
constexpr DWORD kNotKey = 0x80000000u;

// Builds the value byte by byte, so the pointer needs no alignment.
DWORD Le32(const BYTE* p)
{
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}
std::uint64_t Le64(const BYTE* p)
{
    return Le32(p) | std::uint64_t(Le32(p + 4)) << 32;
}
WORD Le16(const BYTE* p)
{
    return WORD(p[0] | p[1] << 8);
}

} // namespace

QVXAviFile20::~QVXAviFile20()
{
    Reset();
}

// Drops the tables and closes the file, but leaves m_pszError alone: Open calls this on its
// failure paths, and LastError must still give the reason afterwards.
void QVXAviFile20::Reset()
{
    m_streams.clear();
    m_video.clear();
    m_sound.clear();
    m_nStreams = 0;
    std::memset(m_mainHeader, 0, sizeof m_mainHeader);
    if (m_bOpen)
        m_file.Abort();
    m_bOpen = false;
    m_bLoaded = false;
}

// Keeps the pointer and not a copy of the text, so the reason must outlive the object's use of it;
// the callers here pass string literals.
QVXAviFile20::Walk QVXAviFile20::Fail(const char* reason)
{
    m_pszError = reason;
    return Walk::failed;
}

// All or nothing: a short read counts as failure, though part of the buffer may already be filled
// by then. CFile reports errors by exceptions, which end here as false.
bool QVXAviFile20::ReadAt(std::uint64_t offset, void* buffer, std::size_t size)
{
    try {
        if (m_file.Seek(LONGLONG(offset), CFile::begin) != offset)
            return false;
        auto* out = static_cast<BYTE*>(buffer);
        while (size > 0) {
            // CFile::Read takes a UINT count, so large requests go in steps of at most 1 GiB; 2.5
            // GiB becomes reads of 1, 1 and 0.5 GiB.
            const UINT step = UINT(std::min<std::size_t>(size, 1u << 30));
            const UINT got = m_file.Read(out, step);
            if (got != step)
                return false;
            out += got;
            size -= got;
        }
        return true;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}

// On success the file stays open, because ReadTable fetches samples from it later. On each failure
// path after the file was opened, Reset closes it again and no partial tables remain.
HRESULT QVXAviFile20::Open(LPCWSTR path)
{
    Reset();
    m_pszError = nullptr;
    m_bSawAvih = m_bSawStrh = m_bSawIndx = false;
    if (!m_file.Open(path, OpenMode())) {
        m_pszError = "cannot open the file";
        return E_FAIL;
    }
    m_bOpen = true;
    std::uint64_t size = 0;
    try {
        size = m_file.SeekToEnd();
        m_nFileSize = size;
    } catch (CException* e) {
        e->Delete();
        Reset();
        return E_FAIL;
    }
    if (SmallFilesByLibrary() && size <= kLibraryLimit) {
        m_pszError = "left to the AVI library";
        Reset();
        return E_FAIL;
    }
    int stream = -1;
    // The walk also returns ok when it merely runs out of readable chunks, so the three flags
    // decide whether an index was really found.
    if (WalkRiff(0, size, 0, stream) == Walk::failed || !(m_bSawAvih && m_bSawStrh && m_bSawIndx)) {
        // A more exact reason set by Fail during the walk is kept.
        if (!m_pszError)
            m_pszError = "no main header, stream header or index";
        Reset();
        return E_FAIL;
    }
    m_bLoaded = true;
    return S_OK;
}

// Visits the chunks between two absolute offsets and recurses into lists. The stream counter is
// shared by all levels through the reference, so it numbers the stream lists in file order,
// starting from the -1 that Open passes in.
QVXAviFile20::Walk QVXAviFile20::WalkRiff(std::uint64_t start, std::uint64_t end, int depth, int& stream)
{
    std::uint64_t offset = start;
    while (offset < end) {
        BYTE header[8];
        // A truncated file is not an error: what was collected before the cut stays usable.
        if (!ReadAt(offset, header, 8))
            return Walk::ok; // ends this level
        const DWORD id = Le32(header);
        // The sum is 64 bits wide, as chunks of these files may lie beyond 4 GiB.
        const std::uint64_t next = offset + 8 + Le32(header + 4);
        const bool list = id == kRiff || id == kList;
        DWORD type = 0;
        if (list) {
            BYTE t[4];
            if (!ReadAt(offset + 8, t, 4))
                return Walk::ok;
            type = Le32(t);
            // m_nStreams is 0 until the main header has been read, so a stream list that comes
            // earlier fails here too. With two declared streams, the third list makes the counter
            // 2 and fails.
            if (type == kStrl && DWORD(++stream) >= m_nStreams)
                return Fail("More streams actually present than indicated in AVIMAINHEADER");
        } else if (depth == 0) {
            return Walk::ok;
        }
        if (OnChunk(id, offset, stream) == Walk::failed)
            return Walk::failed;
        // The movie data list is stepped over, since the indexes already tell where its samples
        // are. Taking the smaller end keeps a damaged child length from leading the walk outside
        // its parent.
        if (list && type != kMovi && WalkRiff(offset + 12, std::min(next, end), depth + 1, stream) == Walk::failed)
            return Walk::failed;
        // RIFF chunks are padded to even offsets: a chunk at 100 with 5 data bytes ends at 113,
        // and the next one starts at 114.
        offset = (next + 1) & ~std::uint64_t(1);
    }
    return Walk::ok;
}

QVXAviFile20::Walk QVXAviFile20::OnChunk(DWORD id, std::uint64_t offset, int stream)
{
    if (id == kAvih) {
        m_bSawAvih = true;
        if (!ReadAt(offset, m_mainHeader, sizeof m_mainHeader))
            return Fail("read failed");
        // The buffer starts with the chunk's id and size, so field offsets are 8 higher than in
        // the AVI main header structure: the stream count at 24 is found at 32.
        m_nStreams = Le32(m_mainHeader + 32);
        if (m_nStreams < 1 || m_nStreams > 1000)
            return Fail("Invalid number of streams");
        m_streams.assign(m_nStreams, StreamRecord{});
        return Walk::ok;
    }
    if (id != kStrh && id != kIndx)
        return Walk::ok;
    // Stream headers and indexes need a record to go into, so they are refused before the main
    // header or outside a stream list.
    if (m_streams.empty() || stream < 0 || std::size_t(stream) >= m_streams.size())
        return Fail("invalid");
    StreamRecord& record = m_streams[std::size_t(stream)];
    if (id == kStrh) {
        m_bSawStrh = true;
        if (!ReadAt(offset, record.header, sizeof record.header))
            return Fail("read failed");
        if (record.Type() == kVids) {
            // m_video and m_sound map the caller's video or sound number to the stream number in
            // the file; with sound as stream 0 and video as stream 1, m_video[0] is 1.
            m_video.push_back(stream);
            if (record.Handler() != kQvxc)
                return Fail("video codec is NOT QVXC");
        } else if (record.Type() == kAuds) {
            m_sound.push_back(stream);
        }
        return Walk::ok;
    }
    m_bSawIndx = true;
    return ReadIndex(offset, stream);
}

// Works in two passes over the standard indexes: the first only adds up their entry counts, so
// that the total can be checked against limits and the file size before memory is reserved; the
// second reads the entries.
QVXAviFile20::Walk QVXAviFile20::ReadIndex(std::uint64_t offset, int stream)
{
    StreamRecord& record = m_streams[std::size_t(stream)];
    // A second index chunk for the same stream replaces the first instead of adding to it.
    record.chunks.clear();
    BYTE header[32];
    if (!ReadAt(offset, header, sizeof header))
        return Fail("read failed");
    if (Le16(header + 8) != 4)
        return Fail("AVISUPERINDEX::wLongsPerEntry != 4");
    if (header[10] != 0)
        return Fail("only AVISUPERINDEX::SubType 0 supported");
    if (header[11] != 0)
        return Fail("only AVISUPERINDEX::bIndexType == AVI_INDEX_OF_INDEXES supported");
    const DWORD entries = Le32(header + 12);
    if (entries > 100000)
        return Fail("too many superindex entries");
    // The two extra units of 16 bytes hold the 32-byte header, so three entries need 80 bytes and
    // start at 32, 48 and 64. Each begins with the 64-bit file offset of a standard index.
    std::vector<BYTE> super((std::size_t(entries) + 2) * 16);
    if (!ReadAt(offset, super.data(), super.size()))
        return Fail("read failed");
    std::uint64_t total = 0;
    for (DWORD n = 0; n < entries; ++n) {
        BYTE ix[32];
        if (!ReadAt(Le64(super.data() + 32 + std::size_t(n) * 16), ix, sizeof ix))
            return Fail("read failed");
        total += Le32(ix + 12);
    }
    // Each entry takes 8 bytes of the file: a larger total is a damaged count.
    if (total > std::uint64_t(entries) * 200000 || total > m_nFileSize / 8)
        return Fail("too many subindex entries");
    try {
        record.chunks.reserve(std::size_t(total));
    } catch (const std::bad_alloc&) {
        return Fail("new[] failed");
    }
    std::vector<BYTE> raw;
    for (DWORD n = 0; n < entries; ++n) {
        const std::uint64_t at = Le64(super.data() + 32 + std::size_t(n) * 16);
        BYTE ix[32];
        if (!ReadAt(at, ix, sizeof ix))
            return Fail("read failed");
        const DWORD inUse = Le32(ix + 12);
        if (inUse > 200000)
            return Fail("too many subindex entries");
        // The counts are read again in this pass, so they are held to the total that was checked
        // and reserved.
        if (record.chunks.size() + inUse > total)
            return Fail("invalid");
        const std::uint64_t base = Le64(ix + 20);
        raw.resize(std::size_t(inUse) * 8);
        if (inUse && !ReadAt(at + 32, raw.data(), raw.size()))
            return Fail("read failed");
        // Entry offsets are relative to the base of their own standard index: base 0x50000000 and
        // offset 0x200 give 0x50000200. The size is stored with its key-frame bit.
        for (DWORD e = 0; e < inUse; ++e)
            record.chunks.push_back(
                {base + Le32(raw.data() + std::size_t(e) * 8), Le32(raw.data() + std::size_t(e) * 8 + 4)});
    }
    return Walk::ok;
}

// The library is asked first, and the chunk table serves the request only when the library fails
// or there is no stream. The video number counts video streams only, so it goes through m_video.
HRESULT QVXAviFile20::ReadVideo(PAVISTREAM stream, int video, LONG first, LONG count, void* buffer, LONG size,
                                LONG* bytes, LONG* samples)
{
    if (stream && AVIStreamRead(stream, first, count, buffer, size, bytes, samples) == AVIERR_OK)
        return AVIERR_OK;
    if (!m_bLoaded || video < 0 || std::size_t(video) >= m_video.size())
        return AVIERR_FILEREAD;
    return ReadTable(m_streams[std::size_t(m_video[std::size_t(video)])], first, count, buffer, size, bytes, samples);
}

HRESULT QVXAviFile20::ReadSound(PAVISTREAM stream, int sound, LONG first, LONG count, void* buffer, LONG size,
                                LONG* bytes, LONG* samples)
{
    if (stream && AVIStreamRead(stream, first, count, buffer, size, bytes, samples) == AVIERR_OK)
        return AVIERR_OK;
    if (!m_bLoaded || sound < 0 || std::size_t(sound) >= m_sound.size())
        return AVIERR_FILEREAD;
    return ReadTable(m_streams[std::size_t(m_sound[std::size_t(sound)])], first, count, buffer, size, bytes, samples);
}

// Handles two layouts. With a fixed sample size a chunk holds many samples and reading may start
// inside one; with sample size 0 each chunk is one sample. A null buffer only measures, and a
// result of no samples is reported as an error.
HRESULT QVXAviFile20::ReadTable(const StreamRecord& record, LONG first, LONG count, void* buffer, LONG size,
                                LONG* bytes, LONG* samples)
{
    std::int64_t readBytes = 0, readSamples = 0;
    if (bytes)
        *bytes = 0;
    if (samples)
        *samples = 0;
    if (first < 0)
        return AVIERR_FILEREAD;
    std::int64_t n = count;
    std::int64_t s = buffer ? size : 0;
    // A negative count means as many samples as fit, limited by the buffer and by the stream's
    // suggested buffer size if it has one.
    if (count < 0) {
        n = INT64_MAX;
        if (record.SuggestedBuffer())
            s = std::min<std::int64_t>(s, record.SuggestedBuffer());
    }
    auto* out = static_cast<BYTE*>(buffer);
    const std::int64_t z = record.SampleSize();
    if (z > 0) {
        if (!buffer) {
            // Measuring uses the length in the stream header: from sample 90 of 100, a count of 20
            // gives 10 samples, or 40 bytes at 4 bytes each.
            readSamples = std::max<std::int64_t>(0, std::min<std::int64_t>(n, std::int64_t(record.Length()) - first));
            readBytes = readSamples * z;
        } else {
            const std::int64_t want = std::min(s / z, n);
            std::int64_t chunkStart = 0;
            for (const Entry& e : record.chunks) {
                if (readSamples >= want)
                    break;
                const std::int64_t inChunk = std::int64_t(e.size & ~kNotKey) / z;
                const std::int64_t pos = first + readSamples;
                // chunkStart is the number of the chunk's first sample. With two chunks of 100
                // samples and a read of 80 from 150, the first chunk is passed over; in the
                // second, skip is 50 and take is 50, so 50 samples come back.
                if (chunkStart + inChunk <= pos) {
                    chunkStart += inChunk;
                    continue;
                }
                const std::int64_t skip = pos - chunkStart;
                const std::int64_t take = std::min(inChunk - skip, want - readSamples);
                if (!ReadAt(e.offset + std::uint64_t(skip * z), out + readBytes, std::size_t(take * z)))
                    return AVIERR_FILEREAD;
                readBytes += take * z;
                readSamples += take;
                chunkStart += inChunk;
            }
        }
    } else {
        for (std::size_t e = std::size_t(first); e < record.chunks.size() && readSamples < n; ++e) {
            const std::int64_t chunk = record.chunks[e].size & ~kNotKey;
            if (buffer) {
                // Samples are never split: reading stops before the first one that does not fit.
                if (readBytes + chunk > s)
                    break;
                // An empty chunk needs no read but still counts as a sample.
                if (chunk && !ReadAt(record.chunks[e].offset, out + readBytes, std::size_t(chunk)))
                    return AVIERR_FILEREAD;
            }
            readBytes += chunk;
            ++readSamples;
        }
    }
    if (bytes)
        *bytes = LONG(readBytes);
    if (samples)
        *samples = LONG(readSamples);
    return readSamples > 0 ? AVIERR_OK : AVIERR_FILEREAD;
}

LONG QVXAviFile20::FindKeyFrame(PAVISTREAM stream, int video, LONG sample)
{
    if (stream) {
        const LONG key = AVIStreamFindSample(stream, sample - 1, FIND_PREV | FIND_KEY);
        if (key >= 0)
            return key;
    }
    if (!m_bLoaded || video < 0 || std::size_t(video) >= m_video.size())
        return -1;
    const StreamRecord& record = m_streams[std::size_t(m_video[std::size_t(video)])];
    if (sample < 0 || std::size_t(sample) >= record.chunks.size())
        return -1;
    // Samples of a fixed size do not depend on each other, so each serves as its own key frame.
    if (record.SampleSize())
        return sample;
    // Walks back to the nearest entry with bit 31 clear: if 4 and 5 are marked and 3 is not,
    // sample 5 gives 3. If all are marked, the answer is the first sample.
    for (LONG e = sample; e >= 0; --e)
        if (!(record.chunks[std::size_t(e)].size & kNotKey))
            return e;
    return 0;
}
