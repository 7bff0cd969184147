// Media types and format blocks with the layouts that callers read byte by
// byte: AM_MEDIA_TYPE, VIDEOINFOHEADER (88 bytes), VIDEOINFOHEADER2 (112),
// the MPEG format blocks (104 and 136), DVINFO, WAVEFORMATEX (18, packed) and
// WAVEFORMATEXTENSIBLE (40). Pointers are 8 bytes here, so AM_MEDIA_TYPE is
// 88 bytes and AM_SAMPLE2_PROPERTIES 64. Tests: tests/test_media_types.cpp.
#pragma once

#include <platform/com/Unknown.h>
#include <platform/win/BitmapInfo.h>
#include <platform/win/ReferenceTime.h>
#include <platform/win/WinTypes.h>

#include <cstddef>

// Seconds, as IMediaPosition counts them.
using REFTIME = double;

// Times count 100 ns steps, so UNITS is one second and 40 ms is 40 * MILLISECONDS = 400000.
constexpr REFERENCE_TIME UNITS = 10000000;
constexpr REFERENCE_TIME MILLISECONDS = 10000;
constexpr REFERENCE_TIME MAX_TIME = 0x7FFFFFFFFFFFFFFFLL;

// Plain assignment duplicates pbFormat and pUnk without a new block or reference; use
// CopyMediaType when both copies will be freed.
struct AM_MEDIA_TYPE {
    GUID majortype;
    GUID subtype;
    BOOL bFixedSizeSamples;
    BOOL bTemporalCompression;
    // Meaningful only while bFixedSizeSamples is set.
    ULONG lSampleSize;
    GUID formattype;
    IUnknown* pUnk;
    ULONG cbFormat;
    BYTE* pbFormat; // task memory
};
using PAM_MEDIA_TYPE = AM_MEDIA_TYPE*;
static_assert(sizeof(AM_MEDIA_TYPE) == 88);
static_assert(offsetof(AM_MEDIA_TYPE, lSampleSize) == 40);
static_assert(offsetof(AM_MEDIA_TYPE, formattype) == 44);
// formattype ends at byte 60, and 4 bytes of padding align the pointer to 64. The same happens
// between cbFormat and pbFormat.
static_assert(offsetof(AM_MEDIA_TYPE, pUnk) == 64);
static_assert(offsetof(AM_MEDIA_TYPE, cbFormat) == 72);
static_assert(offsetof(AM_MEDIA_TYPE, pbFormat) == 80);

struct VIDEOINFOHEADER {
    RECT rcSource;
    RECT rcTarget;
    DWORD dwBitRate;
    DWORD dwBitErrorRate;
    // Duration of one frame in 100 ns: 400000 for 25 frames per second.
    REFERENCE_TIME AvgTimePerFrame;
    // Stays last because a colour table or masks may follow it directly in the format block.
    BITMAPINFOHEADER bmiHeader;
};
static_assert(sizeof(VIDEOINFOHEADER) == 88);
static_assert(offsetof(VIDEOINFOHEADER, dwBitRate) == 32);
static_assert(offsetof(VIDEOINFOHEADER, AvgTimePerFrame) == 40);
static_assert(offsetof(VIDEOINFOHEADER, bmiHeader) == 48);

// A VIDEOINFOHEADER followed by its colour table or bit-field masks.
constexpr int iPALETTE_COLORS = 256;
constexpr int iMASK_COLORS = 3;
struct VIDEOINFO {
    RECT rcSource;
    RECT rcTarget;
    DWORD dwBitRate;
    DWORD dwBitErrorRate;
    REFERENCE_TIME AvgTimePerFrame;
    BITMAPINFOHEADER bmiHeader;
    // Both views start at byte 88, right after the 40-byte bitmap header; a block holds one or the
    // other there.
    union {
        RGBQUAD bmiColors[iPALETTE_COLORS];
        DWORD dwBitMasks[iMASK_COLORS];
    };
};
constexpr ULONG SIZE_VIDEOHEADER = sizeof(VIDEOINFOHEADER);
// Three DWORD masks take 12 bytes, and a full palette of 256 four-byte entries takes 1024.
constexpr ULONG SIZE_MASKS = iMASK_COLORS * sizeof(DWORD);
constexpr ULONG SIZE_PALETTE = iPALETTE_COLORS * sizeof(RGBQUAD);

// The fields up to AvgTimePerFrame match VIDEOINFOHEADER. The six DWORDs after them move bmiHeader
// from byte 48 to 72, so HEADER() does not fit this layout.
struct VIDEOINFOHEADER2 {
    RECT rcSource;
    RECT rcTarget;
    DWORD dwBitRate;
    DWORD dwBitErrorRate;
    REFERENCE_TIME AvgTimePerFrame;
    DWORD dwInterlaceFlags;
    DWORD dwCopyProtectFlags;
    DWORD dwPictAspectRatioX;
    DWORD dwPictAspectRatioY;
    union {
        DWORD dwControlFlags;
        DWORD dwReserved1;
    };
    DWORD dwReserved2;
    BITMAPINFOHEADER bmiHeader;
};
static_assert(sizeof(VIDEOINFOHEADER2) == 112);
static_assert(offsetof(VIDEOINFOHEADER2, dwInterlaceFlags) == 48);
static_assert(offsetof(VIDEOINFOHEADER2, bmiHeader) == 72);

struct MPEG1VIDEOINFO {
    VIDEOINFOHEADER hdr;
    DWORD dwStartTimeCode;
    DWORD cbSequenceHeader;
    // First byte of a sequence header of cbSequenceHeader bytes. It starts at byte 96 while the
    // structure's padded size is 104, so compute block sizes from the offset.
    BYTE bSequenceHeader[1];
};
static_assert(sizeof(MPEG1VIDEOINFO) == 104);

struct MPEG2VIDEOINFO {
    VIDEOINFOHEADER2 hdr;
    DWORD dwStartTimeCode;
    DWORD cbSequenceHeader;
    DWORD dwProfile;
    DWORD dwLevel;
    DWORD dwFlags;
    // Starts at byte 132, again short of the structure's size of 136.
    DWORD dwSequenceHeader[1];
};
static_assert(sizeof(MPEG2VIDEOINFO) == 136);

struct DVINFO {
    DWORD dwDVAAuxSrc;
    DWORD dwDVAAuxCtl;
    DWORD dwDVAAuxSrc1;
    DWORD dwDVAAuxCtl1;
    DWORD dwDVVAuxSrc;
    DWORD dwDVVAuxCtl;
    DWORD dwDVReserved[2];
};
static_assert(sizeof(DVINFO) == 32);

#pragma pack(push, 1)
// Packing keeps the size at 18; with natural alignment it would be 20 and the extra bytes would be
// looked for in the wrong place.
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize; // extra bytes that follow
};
#pragma pack(pop)
using PWAVEFORMATEX = WAVEFORMATEX*;
using LPWAVEFORMATEX = WAVEFORMATEX*;
static_assert(sizeof(WAVEFORMATEX) == 18);
static_assert(offsetof(WAVEFORMATEX, nAvgBytesPerSec) == 8);
static_assert(offsetof(WAVEFORMATEX, cbSize) == 16);

// Declared outside the packed region, yet free of padding: 18 bytes, a 2-byte union, the mask at
// 20 and the GUID at 24. The part after Format is 22 bytes, the least cbSize for which
// CreateAudioMediaType reads SubFormat.
struct WAVEFORMATEXTENSIBLE {
    WAVEFORMATEX Format;
    union {
        WORD wValidBitsPerSample;
        WORD wSamplesPerBlock;
        WORD wReserved;
    } Samples;
    DWORD dwChannelMask;
    GUID SubFormat;
};
static_assert(sizeof(WAVEFORMATEXTENSIBLE) == 40);
static_assert(offsetof(WAVEFORMATEXTENSIBLE, dwChannelMask) == 20);
static_assert(offsetof(WAVEFORMATEXTENSIBLE, SubFormat) == 24);

constexpr WORD WAVE_FORMAT_UNKNOWN = 0x0000;
constexpr WORD WAVE_FORMAT_PCM = 0x0001;
constexpr WORD WAVE_FORMAT_ADPCM = 0x0002;
constexpr WORD WAVE_FORMAT_IEEE_FLOAT = 0x0003;
constexpr WORD WAVE_FORMAT_ALAW = 0x0006;
constexpr WORD WAVE_FORMAT_MULAW = 0x0007;
constexpr WORD WAVE_FORMAT_DVI_ADPCM = 0x0011;
constexpr WORD WAVE_FORMAT_GSM610 = 0x0031;
constexpr WORD WAVE_FORMAT_MPEGLAYER3 = 0x0055;
constexpr WORD WAVE_FORMAT_WMAUDIO2 = 0x0161;
// The tag only announces the longer structure; the real format is in SubFormat.
constexpr WORD WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

// Bytes of a DIB row and image (rows padded to 32 bits; the height's sign
// only tells the row order).
constexpr DWORD WIDTHBYTES(DWORD bits)
{
    // Adding 31 and clearing the low five bits rounds up to a multiple of 32 bits. Three 24-bit
    // pixels are 72 bits, rounded to 96, which is 12 bytes.
    return ((bits + 31) & ~31u) >> 3;
}
constexpr DWORD DIBWIDTHBYTES(const BITMAPINFOHEADER& bi)
{
    return WIDTHBYTES(static_cast<DWORD>(bi.biWidth) * bi.biBitCount);
}
constexpr DWORD DIBSIZE(const BITMAPINFOHEADER& bi)
{
    // A top-down image has a negative height, so its magnitude is used: 320 by -240 at 24 bits is
    // 960 * 240 = 230400 bytes.
    return DIBWIDTHBYTES(bi) * static_cast<DWORD>(bi.biHeight < 0 ? -bi.biHeight : bi.biHeight);
}

// Valid for blocks that begin with the VIDEOINFOHEADER layout, such as VIDEOINFO and
// MPEG1VIDEOINFO. The pointer is not checked for null.
inline BITMAPINFOHEADER* HEADER(void* pVideoInfo)
{
    return &static_cast<VIDEOINFOHEADER*>(pVideoInfo)->bmiHeader;
}
inline const BITMAPINFOHEADER* HEADER(const void* pVideoInfo)
{
    return &static_cast<const VIDEOINFOHEADER*>(pVideoInfo)->bmiHeader;
}

// The data flow direction of a pin, and filter states.
enum PIN_DIRECTION { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };
enum FILTER_STATE { State_Stopped = 0, State_Paused = 1, State_Running = 2 };
using OAFilterState = LONG;

constexpr int MAX_PIN_NAME = 128;
constexpr int MAX_FILTER_NAME = 128;

struct ALLOCATOR_PROPERTIES {
    LONG cBuffers;
    LONG cbBuffer;
    LONG cbAlign;
    LONG cbPrefix;
};

// Sample flags as IMediaSample2 carries them.
constexpr DWORD AM_SAMPLE_SPLICEPOINT = 0x01;
// The AM_SAMPLE_ values are single bits to be combined: 0x111 marks a splice point with valid
// start and stop times.
constexpr DWORD AM_SAMPLE_PREROLL = 0x02;
constexpr DWORD AM_SAMPLE_DATADISCONTINUITY = 0x04;
constexpr DWORD AM_SAMPLE_TYPECHANGED = 0x08;
constexpr DWORD AM_SAMPLE_TIMEVALID = 0x10;
constexpr DWORD AM_SAMPLE_TIMEDISCONTINUITY = 0x40;
constexpr DWORD AM_SAMPLE_FLUSH_ON_PAUSE = 0x80;
constexpr DWORD AM_SAMPLE_STOPVALID = 0x100;
constexpr DWORD AM_SAMPLE_ENDOFSTREAM = 0x200;
// The AM_STREAM_ constants are values for dwStreamId, not bits of dwSampleFlags.
constexpr DWORD AM_STREAM_MEDIA = 0;
constexpr DWORD AM_STREAM_CONTROL = 1;

struct AM_SAMPLE2_PROPERTIES {
    // A reader must not use fields that lie beyond this many bytes.
    DWORD cbData; // bytes of this record that are valid
    DWORD dwTypeSpecificFlags;
    DWORD dwSampleFlags;
    LONG lActual;
    REFERENCE_TIME tStart;
    REFERENCE_TIME tStop;
    DWORD dwStreamId;
    AM_MEDIA_TYPE* pMediaType;
    BYTE* pbBuffer;
    LONG cbBuffer;
};
// The size includes 4 bytes of padding before pMediaType and 4 after cbBuffer.
static_assert(sizeof(AM_SAMPLE2_PROPERTIES) == 64);

// Flags of IMemAllocator::GetBuffer.
constexpr DWORD AM_GBF_PREVFRAMESKIPPED = 1;
constexpr DWORD AM_GBF_NOTASYNCPOINT = 2;
// Separate bits as well, so AM_GBF_PREVFRAMESKIPPED with AM_GBF_NOWAIT is 5.
constexpr DWORD AM_GBF_NOWAIT = 4;
constexpr DWORD AM_GBF_NODDSURFACELOCK = 8;
