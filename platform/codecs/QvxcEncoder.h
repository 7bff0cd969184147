// The encoder of the installed QVXC screen codec: each frame is a run-length
// stream (runs, literals, deltas over unchanged pixels, ends of line and of
// bitmap) of the bitmap in memory order, stored as it stands up to 10 bytes
// and as a zlib stream above. Key frames paint every pixel; the others paint
// only what changed since the frame before. Frames never inflate to more
// than the player's decoder allows (bytes per pixel x width x height x 2).
// Tests: tests/QvxcRoundTripTest.cpp, tests/QvxcEncoderTest.cpp.
#pragma once

#include <platform/codecs/Icm.h>
#include <platform/win/BitmapInfo.h>
#include <platform/win/WinTypes.h>

#include <cstddef>
#include <vector>

namespace tavex::codecs {

class CQvxcEncoder
{
public:
    // ICERR_OK for uncompressed images of 8, 16, 24 or 32 bits that a DWORD
    // image size can state; ICERR_BADFORMAT otherwise.
    static LRESULT CheckFormat(const BITMAPINFOHEADER& format);
    // The most bytes a frame of the format takes.
    static std::size_t MaxFrameSize(const BITMAPINFOHEADER& format);

    LRESULT Begin(const BITMAPINFOHEADER& format);
    // Encodes the image at `pixels` (stride x height bytes of the format
    // given to Begin) into `frame`. The first frame after Begin or
    // ForgetPrevious and a forced one are key frames, and so is a frame whose
    // changes would take more room than the decoder gives them.
    LRESULT Encode(const BYTE* pixels, bool forceKeyFrame, std::vector<BYTE>& frame, bool& keyFrame);
    // The last frame did not reach the file: the next one is a key frame.
    void ForgetPrevious() { havePrevious_ = false; }
    void End();

private:
    bool BuildDelta(const BYTE* pixels, std::vector<BYTE>& stream) const;
    bool BuildKeyByRows(const BYTE* pixels, std::vector<BYTE>& stream) const;
    bool BuildKeyInMemoryOrder(const BYTE* pixels, std::vector<BYTE>& stream) const;
    bool Finish(std::vector<BYTE>& stream) const;
    std::size_t Room() const;

    bool begun_ = false;
    int bytesPerPixel_ = 0;
    std::size_t width_ = 0;
    std::size_t rows_ = 0;
    std::size_t stride_ = 0;
    std::size_t streamLimit_ = 0;
    std::vector<BYTE> previous_;
    bool havePrevious_ = false;
    std::vector<BYTE> stream_;
};

// Frames a run-length stream: up to 10 bytes as it stands, longer ones as a
// zlib stream, which is then always longer than 10 bytes so that the decoder
// does not take it for raw data. False when out of memory.
bool QvxcFrameStream(const BYTE* stream, std::size_t length, std::vector<BYTE>& frame);

} // namespace tavex::codecs
