// The multimedia file functions, as much as a RIFF writer and an in-place
// header patch need: open for creating or reading and writing, create,
// descend into and ascend chunks (sizes patched in on ascend of a created
// chunk, odd chunks padded), read, write, seek and close. Tests: tests/test_mmio.cpp.
#pragma once

#include <platform/win/WinTypes.h>

using HMMIO = struct MmioFile*;
using FOURCC = DWORD;
using MMRESULT = UINT;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMIOERR_CANNOTOPEN = 257;
constexpr MMRESULT MMIOERR_CANNOTWRITE = 260;
constexpr MMRESULT MMIOERR_CANNOTSEEK = 261;
constexpr MMRESULT MMIOERR_CHUNKNOTFOUND = 265;

constexpr DWORD MMIO_READ = 0x00000000;
constexpr DWORD MMIO_WRITE = 0x00000001;
constexpr DWORD MMIO_READWRITE = 0x00000002;
constexpr DWORD MMIO_CREATE = 0x00001000;
constexpr DWORD MMIO_EXCLUSIVE = 0x00000010;
constexpr UINT MMIO_CREATERIFF = 0x0020;
constexpr UINT MMIO_CREATELIST = 0x0040;
constexpr UINT MMIO_FINDCHUNK = 0x0010;
constexpr UINT MMIO_FINDRIFF = 0x0020;
constexpr UINT MMIO_FINDLIST = 0x0040;
constexpr DWORD MMIO_ALLOCBUF = 0x00010000;

#ifndef mmioFOURCC
#define mmioFOURCC(ch0, ch1, ch2, ch3)                                                                                 \
    (static_cast<DWORD>(static_cast<BYTE>(ch0)) | (static_cast<DWORD>(static_cast<BYTE>(ch1)) << 8) |                  \
     (static_cast<DWORD>(static_cast<BYTE>(ch2)) << 16) | (static_cast<DWORD>(static_cast<BYTE>(ch3)) << 24))
#endif

struct MMCKINFO {
    FOURCC ckid;
    DWORD cksize;
    FOURCC fccType;
    DWORD dwDataOffset;
    DWORD dwFlags;
};
using LPMMCKINFO = MMCKINFO*;

struct MMIOINFO;

// Null when the file cannot be opened (a folder in its place, a missing
// folder).
HMMIO mmioOpenW(LPWSTR fileName, MMIOINFO* info, DWORD flags);
MMRESULT mmioClose(HMMIO file, UINT flags);
LONG mmioWrite(HMMIO file, const char* data, LONG size);
MMRESULT mmioCreateChunk(HMMIO file, LPMMCKINFO chunk, UINT flags);
MMRESULT mmioAscend(HMMIO file, LPMMCKINFO chunk, UINT flags);
// Finds the next chunk from the current position, inside the parent when
// given: with MMIO_FINDRIFF or MMIO_FINDLIST a "RIFF" or "LIST" of the
// chunk's fccType, with MMIO_FINDCHUNK one of its ckid, else the next one.
// The position is then its data (after the list type).
MMRESULT mmioDescend(HMMIO file, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags);
// Bytes read, 0 at the end, -1 on error.
LONG mmioRead(HMMIO file, char* data, LONG size);
// The new position from the start (origin 0), -1 when it cannot seek.
LONG mmioSeek(HMMIO file, LONG offset, int origin);
