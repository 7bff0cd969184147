// The blends and squeezes: each output byte computed from A and B.
#include <overlays/Transitions.h>
#include <overlays/Transitions_p.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tavex::transitions {

namespace {

// Weights are 24-bit fractions because 255 times 2^24 is 4278190080, just under 2^32: two products
// whose weights add up to kOne fit in 32 bits.
constexpr std::uint32_t kOne = 1u << 24;

// Four bytes a pixel and no row padding. Both dimensions must not be negative, as the conversion
// to size_t would turn them into huge counts.
std::size_t Bytes(const BITMAPINFOHEADER* header)
{
    return static_cast<std::size_t>(header->biWidth) * static_cast<std::size_t>(header->biHeight) * 4u;
}

// Every byte: (b f + a (2^24 - f)) >> 24.
void Blend(const BYTE* a, const BYTE* b, BYTE* out, std::size_t bytes, std::uint32_t f)
{
    // f must not exceed kOne, or this wraps. At f = 2^23, bytes 100 and 200 give 150. The output
    // may be one of the inputs, since a byte is written only after both at its index are read.
    const std::uint32_t g = kOne - f;
    for (std::size_t i = 0; i < bytes; ++i)
        out[i] = static_cast<BYTE>((b[i] * f + a[i] * g) >> 24);
}

// Expects x from 0 to 1; 0.25 gives 4194304.
std::uint32_t Weight(double x)
{
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(x * kOne));
}

// Half the width rounded up, the source distance per output column in 16.16 fixed point, and that
// half width in the same scale.
struct Squeeze {
    int half;
    std::uint32_t step;
    std::int64_t L;
};

// The floor of 0.001 avoids a division by zero and keeps the step within 32 bits. For x = 0.5 and
// a width of 640: half 320, step 131072, L 20971520.
Squeeze SqueezeFor(double x, int w)
{
    const double xs = x > 0.001 ? x : 0.001;
    return {(w + 1) / 2, static_cast<std::uint32_t>(static_cast<std::int64_t>(65536.0 / xs)),
            static_cast<std::int64_t>((w + 1) / 2) * 65536};
}

} // namespace

// The result replaces B in its own buffer, as in the other transitions here. At x = 0 it is A, at
// x = 1 B is unchanged.
void Fade(double x, const BITMAPINFOHEADER* header, const BYTE* a, BYTE* b, int)
{
    Blend(a, b, b, Bytes(header), Weight(x));
}

void FadeThruBlack(double x, const BITMAPINFOHEADER* header, const BYTE* a, BYTE* b, int flag)
{
    // B can be cleared in this half, because only A and black are blended: x = 0.25 gives A at
    // half strength. The second half still needs B, so black gets its own buffer there.
    if (x < 0.5) {
        std::memset(b, 0, Bytes(header));
        Fade(2 * x, header, a, b, flag);
    } else {
        const std::vector<BYTE> black(Bytes(header), 0);
        Fade(2 * x - 1, header, black.data(), b, flag);
    }
}

// Squeezes B towards the middle and shows A's outer columns at both sides. At x = 0.5 and width
// 640, d and M are both 160, so A fills 160 columns at either edge.
void Stretch(double x, const BITMAPINFOHEADER* header, const BYTE* a, BYTE* b, int)
{
    const int w = header->biWidth, h = header->biHeight;
    const Squeeze q = SqueezeFor(x, w);
    const std::int64_t d = q.L / q.step;
    const int M = static_cast<int>(q.half - d);
    auto in = [w](int i) { return i >= 0 && i < w; };
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(b + static_cast<std::size_t>(y) * w * 4);
        const auto* rowA = reinterpret_cast<const std::uint32_t*>(a + static_cast<std::size_t>(y) * w * 4);
        // Reads lie as far out as the writes or further, so in place works.
        for (std::int64_t k = 0; k * q.step < q.L; ++k) {
            const int to = static_cast<int>(q.half - k), from = static_cast<int>(q.half - ((k * q.step) >> 16));
            if (in(to) && in(from))
                row[to] = row[from];
        }
        for (std::int64_t k = 0; k * q.step < q.L; ++k) {
            const int to = static_cast<int>(w - q.half + k);
            const int from = static_cast<int>(w - q.half + ((k * q.step) >> 16));
            if (in(to) && in(from))
                row[to] = row[from];
        }
        // Copied after the squeeze, as B's outer columns are its source. At x = 1 this is 0 and no
        // A remains.
        const int m = std::clamp(M, 0, w);
        std::memcpy(row, rowA, static_cast<std::size_t>(m) * 4);
        std::memcpy(row + (w - m), rowA + (w - m), static_cast<std::size_t>(m) * 4);
    }
}

void Slide(double x, const BITMAPINFOHEADER* header, const BYTE* a, BYTE* b, int)
{
    const int w = header->biWidth, h = header->biHeight;
    // The number of A's columns still visible. At x = 0.25 and width 640 it is 480: A's columns
    // 160 to 639 land at 0 to 479, and B shows to their right without moving.
    const int n = std::clamp(static_cast<int>((1.0 - x) * w), 0, w);
    for (int y = 0; y < h; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * w * 4;
        std::memmove(b + row, a + row + static_cast<std::size_t>(w - n) * 4, static_cast<std::size_t>(n) * 4);
    }
}

// A soft edge travels from left to right, B behind it and A ahead. For width 640 the band is 128
// columns; at x = 0.5 it covers 256 to 383. The band's width is added to the travel, so it has
// left the frame entirely at x = 1.
void GradientWipe(double x, const BITMAPINFOHEADER* header, const BYTE* a, BYTE* b, int)
{
    const int w = header->biWidth, h = header->biHeight;
    const int g = ClampInt(1, static_cast<int>(0.2 * w), 2000);
    const std::uint32_t inc = kOne / static_cast<std::uint32_t>(g);
    const int e = static_cast<int>((g + w) * x);
    const int b0 = e - g;
    for (int y = 0; y < h; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * w * 4;
        if (w - e > 0)
            std::memcpy(b + row + static_cast<std::size_t>(e) * 4, a + row + static_cast<std::size_t>(e) * 4,
                        static_cast<std::size_t>(w - e) * 4);
        // When the band starts left of the frame, its hidden columns are counted in. At x = 0.1
        // and width 640, b0 is -52, so column 0 begins with 52/128 of A.
        std::uint32_t weight = static_cast<std::uint32_t>(std::max(-b0, 0)) * inc;
        for (int c = std::max(b0, 0); c < std::min(e, w); ++c, weight += inc) {
            for (int k = 0; k < 4; ++k) {
                const std::size_t i = row + static_cast<std::size_t>(c) * 4 + k;
                b[i] = static_cast<BYTE>((a[i] * weight + b[i] * (kOne - weight)) >> 24);
            }
        }
    }
}

void Pixelate(double x, const BITMAPINFOHEADER* header, const BYTE* a, BYTE* b, int flag)
{
    const int w = header->biWidth, h = header->biHeight;
    // The block size goes from 1 at x = 0 to 50 at x = 0.5 and back; x = 0.25 gives 25. At size 1
    // the plain fade is the result.
    const int s = 1 - static_cast<int>((1.0 - std::abs(1.0 - 2.0 * x)) * -49.0);
    Fade(x, header, a, b, flag);
    if (s <= 1)
        return;
    // Places one block at the centre and rounds the block counts up so the grid covers the frame.
    // Width 640 with blocks of 50 gives cx 295, 6 blocks to its left and a grid starting at -5.
    const int cx = (w - s) / 2, cy = (h - s) / 2;
    const int nl = (cx + s - 1) / s, nr = (w - cx + s - 1) / s;
    const int nt = (cy + s - 1) / s, nb = (h - cy + s - 1) / s;
    const int left0 = cx - nl * s, top0 = cy - nt * s;
    for (int by = 0; by < nt + nb; ++by) {
        const int y0 = std::max(0, top0 + by * s), y1 = std::min(h, top0 + (by + 1) * s);
        for (int bx = 0; bx < nl + nr; ++bx) {
            const int x0 = std::max(0, left0 + bx * s), x1 = std::min(w, left0 + (bx + 1) * s);
            // Skipping blocks outside the frame also keeps count above 0 for the division.
            if (x0 >= x1 || y0 >= y1)
                continue;
            std::uint32_t sum[4] = {0, 0, 0, 0};
            for (int y = y0; y < y1; ++y)
                for (int c = x0; c < x1; ++c)
                    for (int k = 0; k < 4; ++k)
                        sum[k] += b[(static_cast<std::size_t>(y) * w + c) * 4 + k];
            // Counts only the pixels inside the frame, so cut-off edge blocks keep their true
            // mean.
            const auto count = static_cast<std::uint32_t>((x1 - x0) * (y1 - y0));
            BYTE mean[4];
            for (int k = 0; k < 4; ++k)
                mean[k] = static_cast<BYTE>(sum[k] / count);
            if (flag == 0)
                mean[3] = 0;
            for (int y = y0; y < y1; ++y)
                for (int c = x0; c < x1; ++c)
                    std::memcpy(b + (static_cast<std::size_t>(y) * w + c) * 4, mean, 4);
        }
    }
}

// A pixel shows A while its threshold is above t, and B otherwise. Thresholds are handed out from
// right to left, running on across rows and wrapping at the table's end. With an unchanged table,
// a pixel that has turned to B stays B as x rises.
void RandomDissolve(double x, const BITMAPINFOHEADER* header, const BYTE* a, BYTE* b, int)
{
    const int w = header->biWidth, h = header->biHeight;
    const auto t = static_cast<std::uint16_t>(static_cast<int>(x * 32767));
    const std::uint16_t* table = RandomThresholds();
    int index = 0;
    for (int y = 0; y < h; ++y) {
        for (int c = w - 1; c >= 0; --c) {
            if (table[index] > t) {
                const std::size_t i = (static_cast<std::size_t>(y) * w + c) * 4;
                std::memcpy(b + i, a + i, 4);
            }
            if (++index == kRandomThresholdCount)
                index = 0;
        }
    }
}

// B grows from the centre as a shrunken picture framed by A. At x = 0.5, a 640 by 480 frame has G
// = 240, and B fills rows 120 to 359.
void Grow(double x, const BITMAPINFOHEADER* header, const BYTE* a, BYTE* b, int)
{
    const int w = header->biWidth, h = header->biHeight;
    const Squeeze q = SqueezeFor(x, w);
    const int G = static_cast<int>(h - std::ceil(h * (1.0 - x)));
    // In double, so no rows (G = 0) divides by nothing.
    const double ystep = static_cast<double>(h) / G;
    // An odd count gives the extra row to the first pass: G = 5 splits into 3 and 2.
    const int nUp = static_cast<int>(std::ceil(G / 2.0));
    const int nDown = G - nUp;
    const int M = std::clamp(static_cast<int>(q.half - q.L / q.step), 0, w);
    auto rowOf = [&](BYTE* base, int y) {
        return reinterpret_cast<std::uint32_t*>(base + static_cast<std::size_t>(y) * w * 4);
    };
    auto in = [w](std::int64_t i) { return i >= 0 && i < w; };
    std::vector<std::uint32_t> source(static_cast<std::size_t>(w));
    // Works outward from the middle. Source rows lie at least as far out as their targets, so they
    // are read before being overwritten, and the two passes stay in separate halves.
    auto pass = [&](int start, int count, int direction) {
        double acc = 0.0;
        for (int r = 0; r < count; ++r, acc += ystep) {
            const int to = start + direction * r;
            const int from = start + direction * static_cast<int>(acc);
            if (to < 0 || to >= h || from < 0 || from >= h)
                continue;
            // The row is copied first because source and target can be the same row.
            std::memcpy(source.data(), rowOf(b, from), static_cast<std::size_t>(w) * 4);
            std::uint32_t* dest = rowOf(b, to);
            for (std::int64_t k = 0; k == 0 || k * q.step <= q.L; ++k) {
                const std::int64_t off = (k * q.step) >> 16;
                if (in(q.half - k) && in(q.half - off))
                    dest[q.half - k] = source[static_cast<std::size_t>(q.half - off)];
                if (in(q.half + k) && in(q.half + off))
                    dest[q.half + k] = source[static_cast<std::size_t>(q.half + off)];
            }
            const auto* rowA = reinterpret_cast<const std::uint32_t*>(a + static_cast<std::size_t>(to) * w * 4);
            std::memcpy(dest, rowA, static_cast<std::size_t>(M) * 4);
            std::memcpy(dest + (w - M), rowA + (w - M), static_cast<std::size_t>(M) * 4);
        }
    };
    pass(h / 2, nUp, 1);
    pass(h / 2 - 1, nDown, -1);
    // Rows neither pass has reached come from A; with G = 0 that is the whole frame.
    for (int y = 0; y < h; ++y) {
        if (y < h / 2 - nDown || y >= h / 2 + nUp)
            std::memcpy(rowOf(b, y), a + static_cast<std::size_t>(y) * w * 4, static_cast<std::size_t>(w) * 4);
    }
}

} // namespace tavex::transitions
