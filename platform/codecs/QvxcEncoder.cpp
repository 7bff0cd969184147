#include <platform/codecs/QvxcEncoder.h>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace tavex::codecs {

namespace {

constexpr std::size_t kLargestRawFrame = 10;

// Record writer of the run-length layer.
class RleWriter
{
public:
    RleWriter(std::vector<BYTE>& out, int bytesPerPixel) : out_(out), b_(bytesPerPixel) {}

    void EndOfLine() { Put2(0, 0); }
    void EndOfBitmap() { Put2(0, 1); }

    // Skips dx pixels right and dy rows on, in records of at most 255 each.
    void Skip(std::size_t dx, std::size_t dy)
    {
        while (dx > 0 || dy > 0) {
            const std::size_t x = std::min<std::size_t>(dx, 255);
            const std::size_t y = std::min<std::size_t>(dy, 255);
            Put2(0, 2);
            Put2(static_cast<BYTE>(x), static_cast<BYTE>(y));
            dx -= x;
            dy -= y;
        }
    }

    // Pixels as runs of equal values and literals of the rest. Runs of two
    // or more and literals of three or more never cost more than one run
    // record per pixel, which keeps every frame within the decoder's buffer.
    void Pixels(const BYTE* px, std::size_t n)
    {
        std::size_t i = 0;
        while (i < n) {
            std::size_t j = i + 1;
            while (j < n && Same(px, j, i))
                ++j;
            if (j - i >= 2) {
                Runs(px + i * b_, j - i);
                i = j;
                continue;
            }
            std::size_t k = i;
            while (k < n && !(k + 1 < n && Same(px, k, k + 1)))
                ++k;
            Singles(px + i * b_, k - i);
            i = k;
        }
    }

private:
    bool Same(const BYTE* px, std::size_t a, std::size_t b) const
    {
        return std::memcmp(px + a * b_, px + b * b_, b_) == 0;
    }

    void Put2(BYTE a, BYTE b)
    {
        out_.push_back(a);
        out_.push_back(b);
    }

    void Runs(const BYTE* value, std::size_t count)
    {
        while (count > 0) {
            const std::size_t c = std::min<std::size_t>(count, 255);
            out_.push_back(static_cast<BYTE>(c));
            out_.insert(out_.end(), value, value + b_);
            count -= c;
        }
    }

    void Singles(const BYTE* px, std::size_t n)
    {
        if (n < 3) {
            for (std::size_t i = 0; i < n; ++i)
                Runs(px + i * b_, 1);
            return;
        }
        // Literals hold 3 to 255 pixels; even lengths save the 8-bit pad.
        while (n > 255) {
            std::size_t take = 254;
            if (n - take < 3)
                take = n - 3;
            Literal(px, take);
            px += take * b_;
            n -= take;
        }
        Literal(px, n);
    }

    void Literal(const BYTE* px, std::size_t n)
    {
        Put2(0, static_cast<BYTE>(n));
        out_.insert(out_.end(), px, px + n * b_);
        if (b_ == 1 && (n & 1))
            out_.push_back(0);
    }

    std::vector<BYTE>& out_;
    int b_;
};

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
    const std::int64_t height = format.biHeight;
    layout.width = static_cast<std::uint64_t>(format.biWidth);
    layout.rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
    layout.bytesPerPixel = format.biBitCount / 8;
    layout.stride = (static_cast<std::uint64_t>(format.biBitCount) * layout.width + 31) / 32 * 4;
    layout.imageBytes = layout.stride * layout.rows;
    return layout;
}

bool Deflate(const BYTE* data, std::size_t length, int level, std::vector<BYTE>& frame)
{
    uLongf size = compressBound(static_cast<uLong>(length));
    try {
        frame.resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (compress2(frame.data(), &size, data, static_cast<uLong>(length), level) != Z_OK)
        return false;
    frame.resize(size);
    return true;
}

} // namespace

LRESULT CQvxcEncoder::CheckFormat(const BITMAPINFOHEADER& format)
{
    if (format.biCompression != BI_RGB)
        return ICERR_BADFORMAT;
    if (format.biBitCount != 8 && format.biBitCount != 16 && format.biBitCount != 24 && format.biBitCount != 32)
        return ICERR_BADFORMAT;
    const Layout layout = LayoutOf(format);
    if (layout.imageBytes == 0 || layout.imageBytes > 0xFFFFFFFFull)
        return ICERR_BADFORMAT;
    return ICERR_OK;
}

std::size_t CQvxcEncoder::MaxFrameSize(const BITMAPINFOHEADER& format)
{
    if (CheckFormat(format) != ICERR_OK)
        return 0;
    const Layout layout = LayoutOf(format);
    const std::uint64_t limit = 2ull * layout.bytesPerPixel * layout.width * layout.rows;
    return std::max<std::size_t>(kLargestRawFrame, compressBound(static_cast<uLong>(limit)));
}

LRESULT CQvxcEncoder::Begin(const BITMAPINFOHEADER& format)
{
    End();
    if (CheckFormat(format) != ICERR_OK)
        return ICERR_BADFORMAT;
    const Layout layout = LayoutOf(format);
    bytesPerPixel_ = layout.bytesPerPixel;
    width_ = static_cast<std::size_t>(layout.width);
    rows_ = static_cast<std::size_t>(layout.rows);
    stride_ = static_cast<std::size_t>(layout.stride);
    // What the decoder's work buffer holds.
    streamLimit_ = 2 * static_cast<std::size_t>(bytesPerPixel_) * width_ * rows_;
    try {
        previous_.assign(stride_ * rows_, 0);
    } catch (const std::bad_alloc&) {
        return ICERR_MEMORY;
    }
    begun_ = true;
    return ICERR_OK;
}

void CQvxcEncoder::End()
{
    begun_ = false;
    havePrevious_ = false;
    previous_.clear();
    previous_.shrink_to_fit();
    stream_.clear();
    stream_.shrink_to_fit();
}

// Frames of up to 10 bytes are not inflated, so they may exceed the work
// buffer of the tiniest images.
std::size_t CQvxcEncoder::Room() const
{
    return std::max(streamLimit_, kLargestRawFrame);
}

bool CQvxcEncoder::Finish(std::vector<BYTE>& stream) const
{
    // The decoder stops at the end of the stream anyway, so the end of
    // bitmap is left out when only it would not fit (the tiniest images).
    if (stream.size() + 2 <= Room())
        RleWriter(stream, bytesPerPixel_).EndOfBitmap();
    return stream.size() <= Room();
}

bool CQvxcEncoder::BuildDelta(const BYTE* pixels, std::vector<BYTE>& stream) const
{
    RleWriter out(stream, bytesPerPixel_);
    const std::size_t b = static_cast<std::size_t>(bytesPerPixel_);
    // Unchanged pixels between two changes are painted again when that is
    // no dearer than the 4-byte delta over them.
    const std::size_t bridge = 4 / b;
    std::size_t row = 0;
    std::size_t column = 0;
    for (std::size_t r = 0; r < rows_; ++r) {
        const BYTE* cur = pixels + r * stride_;
        const BYTE* old = previous_.data() + r * stride_;
        if (std::memcmp(cur, old, width_ * b) == 0)
            continue;
        auto differs = [&](std::size_t x) { return std::memcmp(cur + x * b, old + x * b, b) != 0; };
        std::size_t x = 0;
        while (x < width_) {
            while (x < width_ && !differs(x))
                ++x;
            if (x == width_)
                break;
            const std::size_t start = x;
            std::size_t end = x + 1;
            for (;;) {
                std::size_t next = end;
                while (next < width_ && !differs(next))
                    ++next;
                if (next == width_ || next - end > bridge)
                    break;
                end = next + 1;
            }
            // Move from (row, column) to (r, start).
            if (r == row) {
                out.Skip(start - column, 0);
            } else if (start >= column) {
                const std::size_t direct = std::max(start - column, r - row);
                const std::size_t viaLineEnd = std::max(start, r - row - 1);
                if ((viaLineEnd + 254) / 255 * 4 + 2 < (direct + 254) / 255 * 4) {
                    out.EndOfLine();
                    out.Skip(start, r - row - 1);
                } else {
                    out.Skip(start - column, r - row);
                }
            } else {
                out.EndOfLine();
                out.Skip(start, r - row - 1);
            }
            out.Pixels(cur + start * b, end - start);
            row = r;
            column = end;
            x = end;
            if (stream.size() > Room())
                return false;
        }
    }
    return Finish(stream);
}

bool CQvxcEncoder::BuildKeyByRows(const BYTE* pixels, std::vector<BYTE>& stream) const
{
    RleWriter out(stream, bytesPerPixel_);
    for (std::size_t r = 0; r < rows_; ++r) {
        if (r > 0)
            out.EndOfLine();
        out.Pixels(pixels + r * stride_, width_);
    }
    return Finish(stream);
}

// For images so narrow that an end of line per row does not fit: the rows
// and their padding as one sequence of pixels, each row's padding painted
// with its last pixel so that it joins that pixel's run. Possible whenever
// the stride is a whole number of pixels.
bool CQvxcEncoder::BuildKeyInMemoryOrder(const BYTE* pixels, std::vector<BYTE>& stream) const
{
    const std::size_t b = static_cast<std::size_t>(bytesPerPixel_);
    if (stride_ % b != 0)
        return false;
    std::vector<BYTE> image(pixels, pixels + stride_ * rows_);
    for (std::size_t r = 0; r < rows_; ++r) {
        BYTE* row = image.data() + r * stride_;
        for (std::size_t x = width_; x < stride_ / b; ++x)
            std::memcpy(row + x * b, row + (width_ - 1) * b, b);
    }
    RleWriter(stream, bytesPerPixel_).Pixels(image.data(), stride_ * rows_ / b);
    return Finish(stream);
}

LRESULT CQvxcEncoder::Encode(const BYTE* pixels, bool forceKeyFrame, std::vector<BYTE>& frame, bool& keyFrame)
{
    if (!begun_ || !pixels)
        return ICERR_BADPARAM;
    try {
        bool done = false;
        if (havePrevious_ && !forceKeyFrame) {
            stream_.clear();
            done = BuildDelta(pixels, stream_);
            keyFrame = false;
        }
        if (!done) {
            keyFrame = true;
            stream_.clear();
            done = BuildKeyByRows(pixels, stream_);
        }
        if (!done) {
            stream_.clear();
            done = BuildKeyInMemoryOrder(pixels, stream_);
        }
        if (!done)
            return ICERR_INTERNAL;
        if (!QvxcFrameStream(stream_.data(), stream_.size(), frame))
            return ICERR_MEMORY;
    } catch (const std::bad_alloc&) {
        return ICERR_MEMORY;
    }
    std::memcpy(previous_.data(), pixels, previous_.size());
    havePrevious_ = true;
    return ICERR_OK;
}

bool QvxcFrameStream(const BYTE* stream, std::size_t length, std::vector<BYTE>& frame)
{
    if (length <= kLargestRawFrame) {
        frame.assign(stream, stream + length);
        return true;
    }
    if (!Deflate(stream, length, Z_DEFAULT_COMPRESSION, frame))
        return false;
    // A zlib stream of 10 bytes or fewer would be read back as raw records.
    // zlib does not make one from 11 bytes or more today; stored blocks are
    // longer than their data whatever it does.
    if (frame.size() <= kLargestRawFrame)
        return Deflate(stream, length, Z_NO_COMPRESSION, frame);
    return true;
}

} // namespace tavex::codecs
