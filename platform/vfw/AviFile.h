// The AVI file library: files, streams, formats, stream information, reads,
// time and sample arithmetic, key-frame and format-change searches, and
// get-frame decompression. It reads the first RIFF list of a file and its
// idx1 index; samples the index does not list cannot be read, which leaves
// larger files to the callers' own index readers. Get-frame hands out
// uncompressed frames as they stand and decodes other codecs with FFmpeg.
// Tests: tests/AviFileTest.cpp.
#pragma once

#include <platform/dshow/MediaTypes.h>
#include <platform/vfw/Vfw.h>
#include <platform/win/BitmapInfo.h>
#include <platform/win/WinTypes.h>

struct AviFileObject;
struct AviStreamObject;
struct AviGetFrameObject;
using PAVIFILE = AviFileObject*;
using PAVISTREAM = AviStreamObject*;
using PGETFRAME = AviGetFrameObject*;

#ifndef mmioFOURCC
#define mmioFOURCC(ch0, ch1, ch2, ch3)                                                                                 \
    (static_cast<DWORD>(static_cast<BYTE>(ch0)) | (static_cast<DWORD>(static_cast<BYTE>(ch1)) << 8) |                  \
     (static_cast<DWORD>(static_cast<BYTE>(ch2)) << 16) | (static_cast<DWORD>(static_cast<BYTE>(ch3)) << 24))
#endif

inline constexpr DWORD streamtypeVIDEO = mmioFOURCC('v', 'i', 'd', 's');
inline constexpr DWORD streamtypeAUDIO = mmioFOURCC('a', 'u', 'd', 's');

inline constexpr UINT OF_READ = 0x0000;
inline constexpr UINT OF_SHARE_DENY_WRITE = 0x0020;

inline constexpr DWORD AVIFILECAPS_CANREAD = 0x0001;
inline constexpr DWORD AVIFILECAPS_ALLKEYFRAMES = 0x0010;

inline constexpr HRESULT AVIERR_OK = 0;
inline constexpr HRESULT AVIERR_UNSUPPORTED = static_cast<HRESULT>(0x80044065);
inline constexpr HRESULT AVIERR_BADFORMAT = static_cast<HRESULT>(0x80044066);
inline constexpr HRESULT AVIERR_MEMORY = static_cast<HRESULT>(0x80044067);
inline constexpr HRESULT AVIERR_INTERNAL = static_cast<HRESULT>(0x80044068);
inline constexpr HRESULT AVIERR_BADPARAM = static_cast<HRESULT>(0x80044072);
inline constexpr HRESULT AVIERR_NODATA = static_cast<HRESULT>(0x8004406A);
inline constexpr HRESULT AVIERR_BUFFERTOOSMALL = static_cast<HRESULT>(0x8004406B);
inline constexpr HRESULT AVIERR_FILEREAD = static_cast<HRESULT>(0x8004406D);
inline constexpr HRESULT AVIERR_FILEOPEN = static_cast<HRESULT>(0x8004406F);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);

// AVIStreamFindSample
inline constexpr LONG FIND_DIR = 0x0000000F;
inline constexpr LONG FIND_NEXT = 0x00000001;
inline constexpr LONG FIND_PREV = 0x00000004;
inline constexpr LONG FIND_FROM_START = 0x00000008;
inline constexpr LONG FIND_TYPE = 0x000000F0;
inline constexpr LONG FIND_KEY = 0x00000010;
inline constexpr LONG FIND_ANY = 0x00000020;
inline constexpr LONG FIND_FORMAT = 0x00000040;

// AVIStreamRead: a sample count that asks for as much as is convenient.
inline constexpr LONG AVISTREAMREAD_CONVENIENT = -1;

// idx1 entry flags.
inline constexpr DWORD AVIIF_LIST = 0x00000001;
inline constexpr DWORD AVIIF_NO_TIME = 0x00000100;

// 108 bytes, the library's ANSI file information.
struct AVIFILEINFOA {
    DWORD dwMaxBytesPerSec;
    DWORD dwFlags;
    DWORD dwCaps;
    DWORD dwStreams;
    DWORD dwSuggestedBufferSize;
    DWORD dwWidth;
    DWORD dwHeight;
    DWORD dwScale;
    DWORD dwRate;
    DWORD dwLength;
    DWORD dwEditCount;
    char szFileType[64];
};
static_assert(sizeof(AVIFILEINFOA) == 108);

// 140 bytes, the library's ANSI stream information.
struct AVISTREAMINFOA {
    DWORD fccType;
    DWORD fccHandler;
    DWORD dwFlags;
    DWORD dwCaps;
    WORD wPriority;
    WORD wLanguage;
    DWORD dwScale;
    DWORD dwRate;
    DWORD dwStart;
    DWORD dwLength;
    DWORD dwInitialFrames;
    DWORD dwSuggestedBufferSize;
    DWORD dwQuality;
    DWORD dwSampleSize;
    RECT rcFrame;
    DWORD dwEditCount;
    DWORD dwFormatChangeCount;
    char szName[64];
};
static_assert(sizeof(AVISTREAMINFOA) == 140);

void AVIFileInit();
void AVIFileExit();

// Opens a file for reading (the share mode is accepted and has no effect
// here). AVIERR_FILEOPEN when it cannot be opened, AVIERR_BADFORMAT when
// it is not an AVI this library can read.
HRESULT AVIFileOpenW(PAVIFILE* file, LPCWSTR path, UINT mode, const void* handler);
ULONG AVIFileRelease(PAVIFILE file);
HRESULT AVIFileInfoA(PAVIFILE file, AVIFILEINFOA* info, LONG size);
// The stream of the type (0: any) with that index among them, AddRef'd;
// AVIERR_NODATA when there is none.
HRESULT AVIFileGetStream(PAVIFILE file, PAVISTREAM* stream, DWORD fccType, LONG index);

ULONG AVIStreamRelease(PAVISTREAM stream);
HRESULT AVIStreamInfoA(PAVISTREAM stream, AVISTREAMINFOA* info, LONG size);
// The format in effect at the sample: the stream format with the palette
// changes up to it applied. With a null buffer only the size is given.
HRESULT AVIStreamReadFormat(PAVISTREAM stream, LONG pos, void* format, LONG* size);
// Reads whole samples from `start`. With a null buffer only the sizes are
// given. AVIERR_BUFFERTOOSMALL when not even one sample fits, AVIERR_FILEREAD
// for samples the index does not list or the file does not hold.
HRESULT AVIStreamRead(PAVISTREAM stream, LONG start, LONG samples, void* buffer, LONG size, LONG* bytes,
                      LONG* samplesRead);
LONG AVIStreamStart(PAVISTREAM stream);
LONG AVIStreamLength(PAVISTREAM stream);
// Milliseconds of a sample's start, rounded up, so that TimeToSample of it
// gives the sample back; TimeToSample rounds down.
LONG AVIStreamSampleToTime(PAVISTREAM stream, LONG sample);
LONG AVIStreamTimeToSample(PAVISTREAM stream, LONG time);
// -1 when nothing is found (or nothing is indexed).
LONG AVIStreamFindSample(PAVISTREAM stream, LONG pos, LONG flags);

// Null when the stream's codec cannot be decoded into an uncompressed DIB.
PGETFRAME AVIStreamGetFrameOpen(PAVISTREAM stream, const BITMAPINFOHEADER* wanted);
// A packed DIB (header, colour table, pixels) valid until the next call;
// null when the sample cannot be read or decoded.
void* AVIStreamGetFrame(PGETFRAME getFrame, LONG pos);
HRESULT AVIStreamGetFrameClose(PGETFRAME getFrame);
