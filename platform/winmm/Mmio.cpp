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
