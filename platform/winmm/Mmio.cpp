/*
 * Reads and writes chunked RIFF files through a QFile held in a heap-allocated handle, which
 * mmioOpenW creates and mmioClose frees. A writer calls mmioCreateChunk, writes the data, then
 * calls mmioAscend with the same MMCKINFO, whose dwDataOffset and dwFlags carry the chunk's state
 * between the two calls. A reader passes the record filled by one mmioDescend as the parent of the
 * next. The calls share the file's single position, so nested chunks must be ascended innermost
 * first.
 */
#include <platform/winmm/Mmio.h>

#include <platform/win/CString.h>

#include <QFile>

#include <new>

struct MmioFile {
    QFile file;
};

HMMIO mmioOpenW(LPWSTR fileName, MMIOINFO*, DWORD flags)
{
    if (!fileName)
        return nullptr;
    auto* handle = new (std::nothrow) MmioFile;
    if (!handle)
        return nullptr;
    handle->file.setFileName(CString(fileName).qt());
    // ReadWrite also serves a plain MMIO_WRITE, because QFile's WriteOnly on its own truncates the
    // file and an in-place patch would lose its contents. MMIO_CREATE is tested first, so it
    // empties the file whatever other flags are given.
    QIODevice::OpenMode mode = QIODevice::ReadOnly;
    if (flags & MMIO_CREATE)
        mode = QIODevice::ReadWrite | QIODevice::Truncate;
    else if (flags & (MMIO_WRITE | MMIO_READWRITE))
        mode = QIODevice::ReadWrite;
    if (!handle->file.open(mode)) {
        delete handle;
        return nullptr;
    }
    return handle;
}

MMRESULT mmioClose(HMMIO file, UINT)
{
    if (!file)
        return MMIOERR_CANNOTWRITE;
    // QFile buffers writes, so a full disk may only show here; close() returns nothing, hence the
    // separate flush. The handle is freed even when the flush fails and must not be used again.
    const bool ok = file->file.flush();
    file->file.close();
    delete file;
    return ok ? MMSYSERR_NOERROR : MMIOERR_CANNOTWRITE;
}

LONG mmioWrite(HMMIO file, const char* data, LONG size)
{
    if (!file || size < 0)
        return -1;
    const qint64 written = file->file.write(data, size);
    return written == size ? size : -1;
}

namespace {

// Writes the low byte first, as RIFF requires, whatever the byte order of the machine.
bool WriteDword(QFile& f, DWORD value)
{
    const char bytes[4] = {char(value & 0xFF), char((value >> 8) & 0xFF), char((value >> 16) & 0xFF),
                           char((value >> 24) & 0xFF)};
    return f.write(bytes, 4) == 4;
}

} // namespace

MMRESULT mmioCreateChunk(HMMIO file, LPMMCKINFO chunk, UINT flags)
{
    if (!file || !chunk)
        return MMIOERR_CANNOTWRITE;
    if (flags & MMIO_CREATERIFF)
        chunk->ckid = mmioFOURCC('R', 'I', 'F', 'F');
    else if (flags & MMIO_CREATELIST)
        chunk->ckid = mmioFOURCC('L', 'I', 'S', 'T');
    const bool list = flags & (MMIO_CREATERIFF | MMIO_CREATELIST);
    if (!WriteDword(file->file, chunk->ckid) || !WriteDword(file->file, chunk->cksize))
        return MMIOERR_CANNOTWRITE;
    // Taken before the list type is written, so the four type bytes count towards the size that
    // mmioAscend works out.
    chunk->dwDataOffset = static_cast<DWORD>(file->file.pos());
    if (list && !WriteDword(file->file, chunk->fccType))
        return MMIOERR_CANNOTWRITE;
    chunk->dwFlags = 1; // the size is patched in on ascend
    return MMSYSERR_NOERROR;
}

MMRESULT mmioAscend(HMMIO file, LPMMCKINFO chunk, UINT)
{
    if (!file || !chunk)
        return MMIOERR_CANNOTWRITE;
    const qint64 end = file->file.pos();
    const DWORD size = static_cast<DWORD>(end - chunk->dwDataOffset);
    // The pad byte keeps the next chunk on an even offset but is not counted in the size. With
    // data at 20 and the position at 25, the size is 5, the pad moves the position to 26, and 5 is
    // written at offset 16 before returning to 26.
    if (size & 1) {
        if (file->file.write("\0", 1) != 1)
            return MMIOERR_CANNOTWRITE;
    }
    const qint64 after = file->file.pos();
    if (chunk->dwFlags & 1) {
        if (!file->file.seek(chunk->dwDataOffset - 4) || !WriteDword(file->file, size) || !file->file.seek(after))
            return MMIOERR_CANNOTSEEK;
        chunk->cksize = size;
    }
    return MMSYSERR_NOERROR;
}

namespace {

bool ReadDword(QFile& f, DWORD& value)
{
    unsigned char bytes[4];
    if (f.read(reinterpret_cast<char*>(bytes), 4) != 4)
        return false;
    value = DWORD(bytes[0]) | (DWORD(bytes[1]) << 8) | (DWORD(bytes[2]) << 16) | (DWORD(bytes[3]) << 24);
    return true;
}

} // namespace

MMRESULT mmioDescend(HMMIO file, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags)
{
    if (!file || !chunk)
        return MMIOERR_CHUNKNOTFOUND;
    QFile& f = file->file;
    // A parent with dwDataOffset 8 and cksize 100 ends the search at 108. The sum is made in 64
    // bits so that a large cksize cannot wrap.
    const qint64 limit = parent ? qint64(parent->dwDataOffset) + parent->cksize : f.size();
    const FOURCC riff = mmioFOURCC('R', 'I', 'F', 'F'), list = mmioFOURCC('L', 'I', 'S', 'T');
    while (f.pos() + 8 <= limit) {
        MMCKINFO found{};
        if (!ReadDword(f, found.ckid) || !ReadDword(f, found.cksize))
            return MMIOERR_CHUNKNOTFOUND;
        found.dwDataOffset = static_cast<DWORD>(f.pos());
        const bool isList = found.ckid == riff || found.ckid == list;
        if (isList && !ReadDword(f, found.fccType))
            return MMIOERR_CHUNKNOTFOUND;
        // Counted from before the list type, so skipping a RIFF or LIST that does not match passes
        // over all its subchunks too.
        const qint64 end = qint64(found.dwDataOffset) + found.cksize;
        if (end > limit)
            return MMIOERR_CHUNKNOTFOUND;
        bool match = true;
        if (flags & MMIO_FINDRIFF)
            match = found.ckid == riff && found.fccType == chunk->fccType;
        else if (flags & MMIO_FINDLIST)
            match = found.ckid == list && found.fccType == chunk->fccType;
        else if (flags & MMIO_FINDCHUNK)
            match = found.ckid == chunk->ckid;
        // The caller's record is replaced only on a match; until then its ckid and fccType are the
        // search key. The copied dwFlags is 0, so a later mmioAscend leaves the stored size alone.
        if (match) {
            *chunk = found;
            return MMSYSERR_NOERROR;
        }
        if (!f.seek(end + (found.cksize & 1)))
            return MMIOERR_CHUNKNOTFOUND;
    }
    return MMIOERR_CHUNKNOTFOUND;
}

LONG mmioRead(HMMIO file, char* data, LONG size)
{
    if (!file || size < 0)
        return -1;
    const qint64 read = file->file.read(data, size);
    return read < 0 ? -1 : static_cast<LONG>(read);
}

LONG mmioSeek(HMMIO file, LONG offset, int origin)
{
    if (!file)
        return -1;
    // Any origin other than 1 or 2 counts from the start. In a 100-byte file, offset -8 with
    // origin 2 gives 92; a target before the start is refused.
    qint64 target = offset;
    if (origin == 1)
        target += file->file.pos();
    else if (origin == 2)
        target += file->file.size();
    return target >= 0 && file->file.seek(target) ? static_cast<LONG>(target) : -1;
}
