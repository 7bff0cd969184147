// The installable video compressor's records and answers beyond those of
// platform/vfw/Vfw.h: the compress and decompress records and the error
// codes that the screen codec and the player's decoder give.
#pragma once

#include <platform/vfw/Vfw.h>
#include <platform/win/BitmapInfo.h>
#include <platform/win/WinTypes.h>

inline constexpr LRESULT ICERR_MEMORY = -3;
inline constexpr LRESULT ICERR_INTERNAL = -4;
inline constexpr LRESULT ICERR_BADFLAGS = -5;
inline constexpr LRESULT ICERR_BADPARAM = -6;
inline constexpr LRESULT ICERR_BADSIZE = -7;

// ICCOMPRESS::dwFlags: the caller wants a key frame.
inline constexpr DWORD ICCOMPRESS_KEYFRAME = 0x00000001;

struct ICCOMPRESS {
    DWORD dwFlags;
    LPBITMAPINFOHEADER lpbiOutput;
    LPVOID lpOutput;
    LPBITMAPINFOHEADER lpbiInput;
    LPVOID lpInput;
    LPDWORD lpckid;
    LPDWORD lpdwFlags; // out: AVIIF_KEYFRAME for key frames
    LONG lFrameNum;
    DWORD dwFrameSize;
    DWORD dwQuality;
    LPBITMAPINFOHEADER lpbiPrev;
    LPVOID lpPrev;
};

struct ICDECOMPRESS {
    DWORD dwFlags;
    LPBITMAPINFOHEADER lpbiInput; // biSizeImage: the bytes of this frame
    LPVOID lpInput;
    LPBITMAPINFOHEADER lpbiOutput;
    LPVOID lpOutput;
    DWORD ckid;
};
