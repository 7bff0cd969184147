// The video compression manager's codec queries (information, open for a
// query, description, what input a compressor takes, its quality, its
// configuration and about boxes and its state) over the installed video
// compressors of Compressors.h. Tests: tests/CompressorsTest.cpp.
#pragma once

#include <platform/vfw/Compressors.h>

#include <platform/win/BitmapInfo.h>
#include <platform/win/WinTypes.h>

#include <functional>

inline constexpr DWORD ICTYPE_VIDEO = mmioFOURCC('v', 'i', 'd', 'c');
inline constexpr DWORD ICTYPE_AUDIO = mmioFOURCC('a', 'u', 'd', 'c');

inline constexpr UINT ICMODE_COMPRESS = 1;
inline constexpr UINT ICMODE_DECOMPRESS = 2;
inline constexpr UINT ICMODE_QUERY = 4;

inline constexpr LRESULT ICERR_OK = 0;
inline constexpr LRESULT ICERR_UNSUPPORTED = -1;
inline constexpr LRESULT ICERR_BADFORMAT = -2;
inline constexpr LRESULT ICERR_BADHANDLE = -8;

// ICINFO::dwFlags: what a compressor supports.
inline constexpr DWORD VIDCF_QUALITY = 0x0001;  // a quality setting
inline constexpr DWORD VIDCF_CRUNCH = 0x0002;   // compressing to a data rate
inline constexpr DWORD VIDCF_TEMPORAL = 0x0004; // frames between key frames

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

// fccHandler is the compressor's four-character code, or below 256 the
// position of an installed compressor of that type. FALSE when no installed
// compressor of that type has it.
BOOL ICInfo(DWORD fccType, DWORD fccHandler, ICINFO* info);
// Null when the compressor is not installed; close it with ICClose.
HIC ICOpen(DWORD fccType, DWORD fccHandler, UINT mode);
// The bytes copied into info (at most cb), 0 for a bad handle.
LRESULT ICGetInfo(HIC hic, ICINFO* info, DWORD cb);
LRESULT ICClose(HIC hic);

// ICERR_OK when the compressor takes the input (uncompressed, of a positive
// size and a bit depth it encodes; output is not looked at), else
// ICERR_BADFORMAT.
LRESULT ICCompressQuery(HIC hic, const BITMAPINFOHEADER* input, const void* output);
// The quality the compressor uses unless told (0-10000); 0 without quality.
DWORD ICGetDefaultQuality(HIC hic);
// Whether the compressor has a configuration box and an about box.
BOOL ICQueryConfigure(HIC hic);
BOOL ICQueryAbout(HIC hic);
// Run the compressor's boxes, owned by the window (through the handler the
// user interface installs; ICERR_UNSUPPORTED without one).
LRESULT ICConfigure(HIC hic, HWND owner);
LRESULT ICAbout(HIC hic, HWND owner);
// The compressor's state: with a null buffer its size; else the bytes
// copied (at most size). 0 for a compressor without state.
LRESULT ICGetState(HIC hic, void* buffer, DWORD size);
// ICERR_OK when the block is taken as the compressor's state (a block of
// the compressor's state size, of its own kind).
LRESULT ICSetState(HIC hic, const void* buffer, DWORD size);

namespace tavex::vfw {

// The screen codec's state: a 16-byte block {2827, 'qvxc', 0x20000, level},
// the level its zlib streams are made with (1-9).
inline constexpr DWORD kQvxcStateMagic = 2827;
inline constexpr DWORD kQvxcStateVersion = 0x20000;
DWORD QvxcStateLevel(HIC hic);
void SetQvxcStateLevel(HIC hic, DWORD level);

// The codec boxes of the user interface: configure (about false) or about a
// compressor, owned by the window. Answers the box's ICERR result.
using CodecBoxHandler = std::function<LRESULT(HIC hic, HWND owner, bool about)>;
CodecBoxHandler SetCodecBoxHandler(CodecBoxHandler handler);

} // namespace tavex::vfw
