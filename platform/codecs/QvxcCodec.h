// One open instance of the installed screen codec "Plindorex Screen Capture
// Codec" (qvxc), with the calls of the video compression manager: it
// compresses with CQvxcEncoder and decompresses with the stand-alone player's
// own decoder, so that what one writes the other reads.
// Tests: tests/QvxcRoundTripTest.cpp, tests/QvxcEncoderTest.cpp.
#pragma once

#include <platform/codecs/Icm.h>
#include <platform/codecs/QvxcEncoder.h>
#include <platform/win/BitmapInfo.h>
#include <platform/win/WinTypes.h>

struct QvxcState;

namespace tavex::codecs {

class CQvxcCodec
{
public:
    CQvxcCodec() = default;
    ~CQvxcCodec();
    CQvxcCodec(const CQvxcCodec&) = delete;
    CQvxcCodec& operator=(const CQvxcCodec&) = delete;

    // ICERR_OK when the input is an uncompressed 8-, 16-, 24- or 32-bit
    // image and the output, when given, is QVXC of the same depth and size.
    LRESULT CompressQuery(const BITMAPINFOHEADER* input, const BITMAPINFOHEADER* output) const;
    // The bytes of the compressed format (header and the input's colour
    // table), which it writes to `output` when that is given; its image size
    // is CompressGetSize. ICERR_BADFORMAT for inputs the query refuses.
    LRESULT CompressGetFormat(const BITMAPINFO* input, BITMAPINFO* output) const;
    // The room one compressed frame may need; 0 for inputs the query refuses.
    DWORD CompressGetSize(const BITMAPINFOHEADER* input, const BITMAPINFOHEADER* output) const;
    LRESULT CompressBegin(const BITMAPINFOHEADER* input, const BITMAPINFOHEADER* output);
    // Compresses one frame. On entry lpbiOutput->biSizeImage is the room at
    // lpOutput, on return the frame's size; *lpdwFlags gets AVIIF_KEYFRAME
    // for key frames. ICCOMPRESS_KEYFRAME asks for one. A frame that does
    // not fit gives ICERR_BADSIZE, writes nothing, and the next frame is a
    // key frame. The codec keeps the previous frame itself; lpPrev is not
    // read.
    LRESULT Compress(ICCOMPRESS* icc);
    LRESULT CompressEnd();

    LRESULT DecompressQuery(const BITMAPINFOHEADER* input, const BITMAPINFOHEADER* output) const;
    LRESULT DecompressBegin(const BITMAPINFOHEADER* input, BITMAPINFOHEADER* output);
    LRESULT Decompress(ICDECOMPRESS* icd);
    LRESULT DecompressEnd();

private:
    bool SameImage(const BITMAPINFOHEADER& format) const;
    QvxcState* Decoder();

    CQvxcEncoder encoder_;
    BITMAPINFOHEADER compressFormat_{};
    bool compressing_ = false;
    QvxcState* decoder_ = nullptr;
};

} // namespace tavex::codecs
