/*
 * Answers a video compressor's calls for QVXC frames by checking formats and buffers and passing
 * the work to an encoder and a decoder. The two directions share no state. Compression runs from
 * query through begin to one call per frame, and the encoder carries its state from frame to
 * frame, so the image format is fixed until the end call. Decompression forwards to a decoder
 * state that is opened on first need and kept until the codec is destroyed.
 */
#include <platform/codecs/QvxcCodec.h>

#include <platform/codecs/QvxcDecoder.h>

#include <cstring>
#include <vector>

namespace tavex::codecs {

namespace {

// Palette entries that follow the header: none above 8 bits. A biClrUsed of 0, or one too large
// for the depth, means a full palette: 8 bits with 0 gives 256, 4 bits with 300 gives 16, 8 bits
// with 20 stays 20.
DWORD ColourCount(const BITMAPINFOHEADER& format)
{
    if (format.biBitCount > 8)
        return 0;
    const DWORD all = 1u << format.biBitCount;
    return format.biClrUsed == 0 || format.biClrUsed > all ? all : format.biClrUsed;
}

} // namespace

CQvxcCodec::~CQvxcCodec()
{
    if (decoder_)
        QvxcClose(decoder_);
}

// May return null when opening fails; callers check for it, and the next call tries again.
QvxcState* CQvxcCodec::Decoder()
{
    if (!decoder_)
        decoder_ = QvxcOpen();
    return decoder_;
}

// A null output asks about the input alone. Heights are compared with their sign, so a top-down
// image does not match a bottom-up one.
LRESULT CQvxcCodec::CompressQuery(const BITMAPINFOHEADER* input, const BITMAPINFOHEADER* output) const
{
    if (!input || CQvxcEncoder::CheckFormat(*input) != ICERR_OK)
        return ICERR_BADFORMAT;
    if (output && (output->biCompression != vfw::kQvxcFourCC || output->biBitCount != input->biBitCount ||
                   output->biWidth != input->biWidth || output->biHeight != input->biHeight))
        return ICERR_BADFORMAT;
    return ICERR_OK;
}

LRESULT CQvxcCodec::CompressGetFormat(const BITMAPINFO* input, BITMAPINFO* output) const
{
    if (!input || CompressQuery(&input->bmiHeader, nullptr) != ICERR_OK)
        return ICERR_BADFORMAT;
    const DWORD colours = ColourCount(input->bmiHeader);
    const LRESULT bytes = static_cast<LRESULT>(sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD));
    // Without an output this is a size query: an 8-bit image with a full palette needs 40 + 256 *
    // 4 = 1064 bytes, a 24-bit one 40.
    if (!output)
        return bytes;
    output->bmiHeader = input->bmiHeader;
    output->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    output->bmiHeader.biCompression = vfw::kQvxcFourCC;
    // The upper bound for a frame, not the size of a particular one.
    output->bmiHeader.biSizeImage = CompressGetSize(&input->bmiHeader, nullptr);
    output->bmiHeader.biClrUsed = colours;
    std::memmove(output->bmiColors, input->bmiColors, colours * sizeof(RGBQUAD));
    return bytes;
}

DWORD CQvxcCodec::CompressGetSize(const BITMAPINFOHEADER* input, const BITMAPINFOHEADER* output) const
{
    if (CompressQuery(input, output) != ICERR_OK)
        return 0;
    const std::size_t size = CQvxcEncoder::MaxFrameSize(*input);
    // 0 stands both for a refused format and for a bound that does not fit 32 bits.
    return size > 0xFFFFFFFFu ? 0 : static_cast<DWORD>(size);
}

LRESULT CQvxcCodec::CompressBegin(const BITMAPINFOHEADER* input, const BITMAPINFOHEADER* output)
{
    // Ends an earlier run first, so a failed begin leaves the codec idle rather than tied to the
    // old format.
    CompressEnd();
    const LRESULT checked = CompressQuery(input, output);
    if (checked != ICERR_OK)
        return checked;
    const LRESULT begun = encoder_.Begin(*input);
    if (begun != ICERR_OK)
        return begun;
    compressFormat_ = *input;
    compressing_ = true;
    return ICERR_OK;
}

bool CQvxcCodec::SameImage(const BITMAPINFOHEADER& format) const
{
    return format.biWidth == compressFormat_.biWidth && format.biHeight == compressFormat_.biHeight &&
           format.biBitCount == compressFormat_.biBitCount && format.biCompression == BI_RGB;
}

LRESULT CQvxcCodec::Compress(ICCOMPRESS* icc)
{
    if (!icc || !icc->lpbiInput || !icc->lpInput || !icc->lpbiOutput || !icc->lpOutput)
        return ICERR_BADPARAM;
    // A caller may skip CompressBegin: the first frame starts the run. Once started, a different
    // image is refused instead of restarting the encoder.
    if (!compressing_) {
        const LRESULT begun = CompressBegin(icc->lpbiInput, icc->lpbiOutput);
        if (begun != ICERR_OK)
            return begun;
    } else if (!SameImage(*icc->lpbiInput)) {
        return ICERR_BADFORMAT;
    }
    std::vector<BYTE> frame;
    bool key = false;
    const LRESULT encoded =
        encoder_.Encode(static_cast<const BYTE*>(icc->lpInput), (icc->dwFlags & ICCOMPRESS_KEYFRAME) != 0, frame, key);
    if (encoded != ICERR_OK)
        return encoded;
    // biSizeImage is the buffer's capacity on entry and the frame's size on return. A caller that
    // reuses the header must set the capacity again: after a frame of 1200 bytes, the next one
    // would be held to 1200.
    if (frame.size() > icc->lpbiOutput->biSizeImage) {
        // The caller never receives this frame, so the encoder must not build the next one on it.
        encoder_.ForgetPrevious();
        return ICERR_BADSIZE;
    }
    std::memcpy(icc->lpOutput, frame.data(), frame.size());
    icc->lpbiOutput->biSizeImage = static_cast<DWORD>(frame.size());
    if (icc->lpdwFlags)
        *icc->lpdwFlags = key ? AVIIF_KEYFRAME : 0;
    return ICERR_OK;
}

LRESULT CQvxcCodec::CompressEnd()
{
    encoder_.End();
    compressing_ = false;
    return ICERR_OK;
}

LRESULT CQvxcCodec::DecompressQuery(const BITMAPINFOHEADER* input, const BITMAPINFOHEADER* output) const
{
    // Passes decoder_ as it stands, even null: a query does not open a decoder.
    return QvxcDecompressQuery(decoder_, input, output);
}

LRESULT CQvxcCodec::DecompressBegin(const BITMAPINFOHEADER* input, BITMAPINFOHEADER* output)
{
    QvxcState* state = Decoder();
    // The player's decoder answers -4 for want of memory.
    return state ? QvxcDecompressBegin(state, input, output) : ICERR_INTERNAL;
}

LRESULT CQvxcCodec::Decompress(ICDECOMPRESS* icd)
{
    QvxcState* state = Decoder();
    return state ? QvxcDecompress(state, icd) : ICERR_INTERNAL;
}

LRESULT CQvxcCodec::DecompressEnd()
{
    // With no decoder opened there is nothing to end, which counts as success. The state stays
    // open for a later begin.
    return decoder_ ? QvxcDecompressEnd(decoder_) : ICERR_OK;
}

} // namespace tavex::codecs
