#include <platform/codecs/QvxcDecoder.h>

#include <platform/codecs/Adler32.h>

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

struct QvxcState {
    BYTE* workBuffer = nullptr;
    std::size_t workBufferSize = 0;
    bool begun = false;
    // Kept for the whole stream and reset per frame; inflateInit per frame
    // would allocate its window every time. It reads the deflate data
    // alone: the zlib header and checksum are checked here (InflateFrame).
    z_stream inflater{};
    bool inflaterReady = false;
};

namespace {

constexpr DWORD kQvxcCompression = mmioFOURCC('q', 'v', 'x', 'c');
// Frames of up to this many bytes are the run-length stream itself.
constexpr DWORD kLargestRawFrame = 10;

struct Layout {
    int bytesPerPixel = 0;
    std::uint64_t width = 0;
    std::uint64_t rows = 0;
    std::uint64_t stride = 0;
    std::uint64_t imageBytes = 0;
};

Layout LayoutOf(const BITMAPINFOHEADER& format)
{
    Layout layout;
    if (format.biWidth <= 0 || format.biHeight == 0)
        return layout;
    layout.width = static_cast<std::uint64_t>(format.biWidth);
    const std::int64_t height = format.biHeight;
    layout.rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
    layout.bytesPerPixel = format.biBitCount / 8;
    layout.stride = (static_cast<std::uint64_t>(format.biBitCount) * layout.width + 31) / 32 * 4;
    layout.imageBytes = layout.stride * layout.rows;
    return layout;
}

bool SupportedDepth(WORD bits)
{
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

LRESULT CheckFormats(const BITMAPINFOHEADER* input, const BITMAPINFOHEADER* output)
{
    // Other depths would pass through the run-length layer untouched and
    // look decoded, so only the four that it paints are taken.
    if (!input || input->biCompression != kQvxcCompression || !SupportedDepth(input->biBitCount))
        return ICERR_BADFORMAT;
    const Layout layout = LayoutOf(*input);
    // Formats whose image a DWORD image size cannot state are refused too.
    if (layout.imageBytes == 0 || layout.imageBytes > 0xFFFFFFFFull)
        return ICERR_BADFORMAT;
    if (!output)
        return ICERR_OK;
    if (output->biCompression != BI_RGB || output->biBitCount != input->biBitCount ||
        output->biWidth != input->biWidth || output->biHeight != input->biHeight)
        return ICERR_BADFORMAT;
    // A stated image size smaller than the image would have us paint past
    // the caller's buffer.
    if (output->biSizeImage != 0 && output->biSizeImage < layout.imageBytes)
        return ICERR_BADFORMAT;
    return ICERR_OK;
}

void FreeWorkBuffer(QvxcState& state)
{
    std::free(state.workBuffer);
    state.workBuffer = nullptr;
    state.workBufferSize = 0;
}

// Fills `count` pixels with the value at `value`, sixteen pixels at a time
// from a pattern (the last sixteen may overlap the ones before: every
// offset is a whole number of pixels, so the pattern lines up).
template <int B> void FillRun(BYTE* out, const BYTE* value, unsigned count)
{
    if constexpr (B == 1) {
        std::memset(out, value[0], count);
    } else {
        constexpr unsigned kPixels = 16;
        if (count < kPixels) {
            for (unsigned i = 0; i < count; ++i)
                std::memcpy(out + B * i, value, B);
            return;
        }
        BYTE pattern[B * kPixels];
        for (unsigned i = 0; i < kPixels; ++i)
            std::memcpy(pattern + B * i, value, B);
        unsigned i = 0;
        for (; i + kPixels <= count; i += kPixels)
            std::memcpy(out + B * i, pattern, sizeof pattern);
        if (i < count)
            std::memcpy(out + B * (count - kPixels), pattern, sizeof pattern);
    }
}

// Copies a literal. The string move that the compiler makes of a memcpy of
// unknown length costs more to start than these records take to copy, so
// whole blocks go by fixed-size moves, the last one overlapping.
void CopyLiteral(BYTE* out, const BYTE* in, std::size_t n)
{
    if (n >= 32) {
        std::size_t i = 0;
        for (; i + 32 <= n; i += 32)
            std::memcpy(out + i, in + i, 32);
        if (i < n)
            std::memcpy(out + n - 32, in + n - 32, 32);
    } else if (n >= 16) {
        std::memcpy(out, in, 16);
        std::memcpy(out + n - 16, in + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(out, in, 8);
        std::memcpy(out + n - 8, in + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(out, in, 4);
        std::memcpy(out + n - 4, in + n - 4, 4);
    } else {
        for (std::size_t i = 0; i < n; ++i)
            out[i] = in[i];
    }
}

template <int B>
void DecodeRle(BYTE* pixels, std::int64_t imageBytes, std::int64_t stride, const BYTE* s, std::size_t length)
{
    std::int64_t pos = 0;    // output offset of the next pixel
    std::int64_t column = 0; // pixels since the start of the row
    std::size_t i = 0;
    while (i + 2 <= length) {
        const unsigned count = s[i];
        const unsigned code = s[i + 1];
        if (count != 0) {
            if (length - i - 1 < static_cast<std::size_t>(B))
                return;
            const std::int64_t bytes = static_cast<std::int64_t>(count) * B;
            if (bytes > imageBytes - pos)
                return;
            FillRun<B>(pixels + pos, s + i + 1, count);
            pos += bytes;
            column += count;
            i += 1 + B;
            continue;
        }
        switch (code) {
        case 0: // end of line
            pos += stride - column * B;
            column = 0;
            i += 2;
            break;
        case 1: // end of bitmap
            return;
        case 2: { // delta
            if (length - i < 4)
                return;
            const unsigned dx = s[i + 2];
            const unsigned dy = s[i + 3];
            pos += static_cast<std::int64_t>(dx) * B + static_cast<std::int64_t>(dy) * stride;
            column += dx;
            i += 4;
            break;
        }
        default: { // literal
            const std::size_t bytes = static_cast<std::size_t>(code) * B;
            if (length - i - 2 < bytes)
                return;
            if (static_cast<std::int64_t>(bytes) > imageBytes - pos)
                return;
            CopyLiteral(pixels + pos, s + i + 2, bytes);
            pos += static_cast<std::int64_t>(bytes);
            column += code;
            // At 8 bits odd literals are padded so records stay on even offsets.
            i += 2 + bytes + ((B == 1 && (code & 1)) ? 1 : 0);
            break;
        }
        }
        // The pointer never moves backwards (an end of line lands one stride
        // after the row start that the column counts from). Once it has
        // left the image nothing more can be painted, and stopping here
        // keeps the arithmetic bounded.
        if (pos > imageBytes)
            return;
    }
}

// Inflates a zlib stream (RFC 1950) into the work buffer, true when it
// inflates whole and its checksum holds, as zlib's inflate() would answer
// with Z_STREAM_END: the same header checks (a preset dictionary is never
// there, so a stream that asks for one fails), the deflate data by zlib,
// and the Adler-32 of what came out against the trailer.
bool InflateFrame(QvxcState& state, const BYTE* in, std::size_t length, std::size_t& inflated)
{
    if (length < 2)
        return false;
    const unsigned method = in[0], flags = in[1];
    if ((method * 256 + flags) % 31 != 0 || (method & 0x0F) != Z_DEFLATED || (method >> 4) + 8 > 15 || (flags & 0x20))
        return false;
    z_stream& z = state.inflater;
    if (!state.inflaterReady) {
        z = z_stream{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            return false;
        state.inflaterReady = true;
    } else if (inflateReset(&z) != Z_OK) {
        return false;
    }
    z.next_in = const_cast<Bytef*>(in + 2);
    z.avail_in = static_cast<uInt>(length - 2);
    // zlib counts in uInt; the work buffer of any format the checks pass is
    // below 8 GiB, so feed it in slices.
    BYTE* out = state.workBuffer;
    std::size_t room = state.workBufferSize;
    int result = Z_OK;
    do {
        const uInt slice = room > 0x40000000u ? 0x40000000u : static_cast<uInt>(room);
        z.next_out = out;
        z.avail_out = slice;
        result = inflate(&z, Z_FINISH);
        out += slice - z.avail_out;
        room -= slice - z.avail_out;
    } while (result == Z_BUF_ERROR && z.avail_out == 0 && room > 0);
    if (result != Z_STREAM_END || z.avail_in < 4)
        return false;
    const BYTE* trailer = z.next_in;
    const std::uint32_t expected = (std::uint32_t(trailer[0]) << 24) | (std::uint32_t(trailer[1]) << 16) |
                                   (std::uint32_t(trailer[2]) << 8) | trailer[3];
    inflated = static_cast<std::size_t>(out - state.workBuffer);
    return tavex::codecs::Adler32(1, state.workBuffer, inflated) == expected;
}

} // namespace

QvxcState* QvxcOpen()
{
    return new (std::nothrow) QvxcState;
}

bool QvxcClose(QvxcState* state)
{
    if (state) {
        FreeWorkBuffer(*state);
        if (state->inflaterReady)
            inflateEnd(&state->inflater);
        delete state;
    }
    return true;
}

LRESULT QvxcDecompressQuery(QvxcState* state, const BITMAPINFOHEADER* input, const BITMAPINFOHEADER* output)
{
    (void)state;
    return CheckFormats(input, output);
}

LRESULT QvxcDecompressBegin(QvxcState* state, const BITMAPINFOHEADER* input, BITMAPINFOHEADER* output)
{
    if (!state || !output)
        return ICERR_BADFORMAT;
    const LRESULT checked = CheckFormats(input, output);
    if (checked != ICERR_OK)
        return checked;
    state->begun = true;
    if (output->biSizeImage == 0)
        output->biSizeImage = static_cast<DWORD>(LayoutOf(*output).imageBytes);
    FreeWorkBuffer(*state);
    return ICERR_OK;
}

LRESULT QvxcDecompress(QvxcState* state, const ICDECOMPRESS* icd)
{
    if (!state || !icd || !icd->lpbiInput || !icd->lpbiOutput || !icd->lpOutput)
        return ICERR_BADFORMAT;
    // The record's own formats are checked for every frame: they describe
    // the buffers of this call, which need not be those decoding began with.
    if (!state->begun) {
        const LRESULT begun = QvxcDecompressBegin(state, icd->lpbiInput, icd->lpbiOutput);
        if (begun != ICERR_OK)
            return begun;
    } else if (CheckFormats(icd->lpbiInput, icd->lpbiOutput) != ICERR_OK) {
        return ICERR_BADFORMAT;
    }

    const std::size_t needed = QvxcWorkBufferSize(icd->lpbiOutput);
    if (!state->workBuffer || state->workBufferSize != needed) {
        FreeWorkBuffer(*state);
        state->workBuffer = static_cast<BYTE*>(std::calloc(needed, 1));
        if (!state->workBuffer)
            return ICERR_INTERNAL;
        state->workBufferSize = needed;
    }

    const DWORD frameBytes = icd->lpbiInput->biSizeImage;
    const BYTE* stream = static_cast<const BYTE*>(icd->lpInput);
    std::size_t streamBytes = frameBytes;
    if (frameBytes > 0 && !stream)
        return ICERR_INTERNAL;
    if (frameBytes > kLargestRawFrame) {
        std::size_t inflated = 0;
        if (!InflateFrame(*state, stream, frameBytes, inflated))
            return ICERR_INTERNAL;
        stream = state->workBuffer;
        streamBytes = inflated;
    }

    QvxcRleDecode(icd->lpbiOutput, static_cast<BYTE*>(icd->lpOutput), stream, streamBytes);
    return ICERR_OK;
}

LRESULT QvxcDecompressEnd(QvxcState* state)
{
    if (!state)
        return ICERR_BADFORMAT;
    FreeWorkBuffer(*state);
    state->begun = false;
    return ICERR_OK;
}

std::size_t QvxcWorkBufferSize(const BITMAPINFOHEADER* output)
{
    if (!output)
        return 0;
    const Layout layout = LayoutOf(*output);
    return static_cast<std::size_t>(layout.bytesPerPixel) * layout.width * layout.rows * 2;
}

std::size_t QvxcStride(const BITMAPINFOHEADER* output)
{
    return output ? static_cast<std::size_t>(LayoutOf(*output).stride) : 0;
}

void QvxcRleDecode(const BITMAPINFOHEADER* output, BYTE* pixels, const BYTE* stream, std::size_t length)
{
    if (!output || !pixels || !stream)
        return;
    const Layout layout = LayoutOf(*output);
    if (layout.imageBytes == 0 || layout.imageBytes > static_cast<std::uint64_t>(INT64_MAX / 2))
        return;
    const auto image = static_cast<std::int64_t>(layout.imageBytes);
    const auto stride = static_cast<std::int64_t>(layout.stride);
    // Below 8 bits the 8-bit stride would run past a 4- or 1-bit image.
    switch (output->biBitCount) {
    case 8:
        DecodeRle<1>(pixels, image, stride, stream, length);
        break;
    case 16:
        DecodeRle<2>(pixels, image, stride, stream, length);
        break;
    case 24:
        DecodeRle<3>(pixels, image, stride, stream, length);
        break;
    case 32:
        DecodeRle<4>(pixels, image, stride, stream, length);
        break;
    default:
        break;
    }
}
