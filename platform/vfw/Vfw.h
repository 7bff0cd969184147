// The video compression manager's codec queries (information, open for a
// query, description) over the installed video compressors of
// Compressors.h. Tests: tests/CompressorsTest.cpp.
#pragma once

#include <platform/vfw/Compressors.h>

#include <platform/win/WinTypes.h>

inline constexpr DWORD ICTYPE_VIDEO = mmioFOURCC('v', 'i', 'd', 'c');
inline constexpr DWORD ICTYPE_AUDIO = mmioFOURCC('a', 'u', 'd', 'c');

inline constexpr UINT ICMODE_COMPRESS = 1;
inline constexpr UINT ICMODE_DECOMPRESS = 2;
inline constexpr UINT ICMODE_QUERY = 4;

inline constexpr LRESULT ICERR_OK = 0;

// The index flag that a compressor hands back for key frames, and that AVI
// indexes carry.
inline constexpr DWORD AVIIF_KEYFRAME = 0x00000010;

struct ICINFO {
    DWORD dwSize;
    DWORD fccType;
    DWORD fccHandler;
    DWORD dwFlags;
    DWORD dwVersion;
    DWORD dwVersionICM;
    WCHAR szName[16];
    WCHAR szDescription[128];
    WCHAR szDriver[128];
};

struct HIC__;
using HIC = HIC__*;

// fccHandler is the compressor's four-character code. FALSE when no
// installed compressor of that type has it.
BOOL ICInfo(DWORD fccType, DWORD fccHandler, ICINFO* info);
// Null when the compressor is not installed; close it with ICClose.
HIC ICOpen(DWORD fccType, DWORD fccHandler, UINT mode);
// The bytes copied into info (at most cb), 0 for a bad handle.
LRESULT ICGetInfo(HIC hic, ICINFO* info, DWORD cb);
LRESULT ICClose(HIC hic);
