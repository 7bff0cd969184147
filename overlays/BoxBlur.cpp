/*
 * Blurs a 32-bit image in place by averaging each pixel with its neighbours, first along the rows
 * and then along the columns. The row step reads the bitmap and writes to a work buffer; the
 * column step reads that buffer and writes back to the bitmap, so the two must run in this order,
 * with the same variant and buffer. Both keep running sums, so the cost per pixel does not grow
 * with the radius. Near the borders the window is cut to the pixels that exist, and the divisor
 * shrinks with it.
 */
#include <overlays/BoxBlur.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A radius from a document may be anything: past any bitmap's side it acts
// as that far side does (no blur), and NaN counts as no radius.
int Radius(double radius)
{
    // The clamp comes before the cast so that infinite or huge values still fit an int, as does
    // the later 2 * r + 1 (33554433 at most).
    constexpr double kFarthest = 1 << 24;
    if (std::isnan(radius))
        return -1;
    // Halves round up: 2.5 gives 3 and -0.5 gives 0, while -0.6 gives -1, which BlurBitmap takes
    // as nothing to do.
    return static_cast<int>(std::floor(std::clamp(radius, -kFarthest, kFarthest) + 0.5));
}

// The byte offsets a variant filters within a pixel, fixed at compile time
// so the inner loops stay tight.
template <int Variant> struct Channels;
template <> struct Channels<BlurColour> {
    static constexpr int first = 0, count = 3;
};
template <> struct Channels<BlurAlpha> {
    static constexpr int first = 3, count = 1;
};

template <int Variant> void Horizontal(LockedBitmap& bm, BYTE* work, int r)
{
    constexpr int first = Channels<Variant>::first, count = Channels<Variant>::count;
    const int n = 2 * r + 1, w = bm.Width, h = bm.Height;
    // floor(i / n) for the full windows, as the division by shifts gives it.
    std::vector<std::uint8_t> table(static_cast<std::size_t>(n) * 255 + 1);
    // One entry for each possible sum of a full window, 0 to 255 * n, so the inner loop looks up
    // instead of dividing.
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<std::uint8_t>((static_cast<std::int64_t>(i) << 22) / n >> 22);
    // A cut window has a different divisor at each position, so it divides directly; the 64-bit
    // operand keeps the shift by 22 from overflowing.
    auto edge = [](std::uint32_t sum, int cnt) {
        return static_cast<BYTE>((static_cast<std::uint64_t>(sum) << 22) / static_cast<std::uint64_t>(cnt) >> 22);
    };
    for (int y = 0; y < h; ++y) {
        const BYTE* in = bm.Scan0 + static_cast<std::ptrdiff_t>(y) * bm.Stride;
        BYTE* out = work + static_cast<std::ptrdiff_t>(y) * bm.Stride;
        std::uint32_t sum[count] = {};
        for (int k = 0; k <= r; ++k)
            for (int c = 0; c < count; ++c)
                sum[c] += in[k * 4 + first + c];
        // k runs on through the three loops below. With w = 10 and r = 2 the left end handles k =
        // 0 and 1, the full windows k = 2 to 6, and the right end k = 7 to 9 with 5, 4 and 3
        // pixels. The reads stay inside the row because the callers require w > 2r + 1.
        int k = 0;
        // Left end: windows of r + 1 ... 2r.
        for (; k < r; ++k) {
            for (int c = 0; c < count; ++c) {
                out[k * 4 + first + c] = edge(sum[c], k + r + 1);
                sum[c] += in[(k + r + 1) * 4 + first + c];
            }
        }
        // Full windows.
        for (; k + r + 1 < w; ++k) {
            for (int c = 0; c < count; ++c) {
                // The sum is used before it moves on, while it still belongs to the window around
                // k.
                out[k * 4 + first + c] = table[sum[c]];
                sum[c] += in[(k + r + 1) * 4 + first + c];
                sum[c] -= in[(k - r) * 4 + first + c];
            }
        }
        // Right end: the last full window, then 2r ... r + 1.
        for (; k < w; ++k) {
            const int cnt = w - k + r;
            for (int c = 0; c < count; ++c) {
                out[k * 4 + first + c] = cnt == n ? table[sum[c]] : edge(sum[c], cnt);
                sum[c] -= in[(k - r) * 4 + first + c];
            }
        }
    }
}

template <int Variant> void Vertical(LockedBitmap& bm, const BYTE* work, int r, double factor)
{
    constexpr int first = Channels<Variant>::first, count = Channels<Variant>::count;
    const int n = 2 * r + 1, w = bm.Width, h = bm.Height;
    // The factor in fixed point with 16 fraction bits: 1.5 becomes 98304, and a window of 5 with
    // the sum 500 gives 500 * 98304 / 5 >> 16 = 150, the average 100 brightened by half. The clamp
    // catches results past 255.
    const std::int64_t F = static_cast<std::int64_t>(factor * 65536);
    std::vector<std::uint8_t> table(static_cast<std::size_t>(n) * 255 + 1);
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] =
            static_cast<std::uint8_t>(std::clamp<std::int64_t>((static_cast<std::int64_t>(i) * F / n) >> 16, 0, 255));
    // One running sum per column and channel lets the filter walk memory row by row instead of
    // jumping down each column.
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(w) * count);
    auto row = [&](int y) { return work + static_cast<std::ptrdiff_t>(y) * bm.Stride; };
    for (int y = 0; y <= r; ++y) {
        const BYTE* in = row(y);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < count; ++c)
                sums[static_cast<std::size_t>(x) * count + c] += in[x * 4 + first + c];
    }
    for (int y = 0; y < h; ++y) {
        BYTE* out = bm.Scan0 + static_cast<std::ptrdiff_t>(y) * bm.Stride;
        // The rows of the window that exist: with h = 10 and r = 2, y = 0 gives 3 and y = 5 gives
        // 5.
        const int cnt = std::min(h - 1, y + r) - std::max(0, y - r) + 1;
        std::uint32_t* s = sums.data();
        if (cnt == n) {
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < count; ++c)
                    out[x * 4 + first + c] = table[s[x * count + c]];
        } else {
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < count; ++c)
                    out[x * 4 + first + c] = static_cast<BYTE>(std::clamp<std::int64_t>(
                        (static_cast<std::int64_t>(s[x * count + c]) * F / cnt) >> 16, 0, 255));
        }
        // Slide the window down one row.
        if (y + r + 1 < h) {
            const BYTE* add = row(y + r + 1);
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < count; ++c)
                    s[x * count + c] += add[x * 4 + first + c];
        }
        // Until y reaches r the window still hangs over the top edge, and there is no row to take
        // out.
        if (y - r >= 0) {
            const BYTE* drop = row(y - r);
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < count; ++c)
                    s[x * count + c] -= drop[x * 4 + first + c];
        }
    }
}

} // namespace

int BoxBlurHorizontal(const BlurParams& params, int variant)
{
    LockedBitmap& bm = *params.bitmap;
    const int r = Radius(params.radius);
    if (bm.Width <= 2 * r + 1)
        return 0;
    if (variant == BlurAlpha)
        Horizontal<BlurAlpha>(bm, params.work, r);
    else
        Horizontal<BlurColour>(bm, params.work, r);
    return 1;
}

int BoxBlurVertical(const BlurParams& params, int variant)
{
    LockedBitmap& bm = *params.bitmap;
    const int r = Radius(params.radius);
    if (bm.Height <= 2 * r + 1)
        return 0;
    if (variant == BlurAlpha)
        Vertical<BlurAlpha>(bm, params.work, r, params.factor);
    else
        Vertical<BlurColour>(bm, params.work, r, params.factor);
    return 1;
}

bool BlurBitmap(QImage& bitmap, double radius, double firstPassFactor, bool threePass, int variant)
{
    const int r = Radius(radius);
    if (r < 0)
        return true;
    // The radii used below never exceed r, so once this check passes neither filter declines, and
    // the column step does not read a work buffer that was left unfilled.
    if (2 * r + 1 >= bitmap.width() || 2 * r + 1 >= bitmap.height())
        return false;
    // Both 32-bit layouts keep blue, green, red, alpha in that byte order.
    const bool native = bitmap.format() == QImage::Format_ARGB32 || bitmap.format() == QImage::Format_RGB32;
    LockedBitmap locked(&bitmap, LockedBitmap::ReadWrite, native ? QImage::Format_Invalid : QImage::Format_ARGB32);
    if (!locked.IsLocked())
        return false;
    std::vector<BYTE> work(static_cast<std::size_t>(std::abs(locked.Stride)) * locked.Height);
    const int passes = threePass ? 3 : 1;
    for (int i = 0; i < passes; ++i) {
        BlurParams params;
        // Integer division spreads r over the passes: r = 5 gives 1, 2 and 2, which add up to 5
        // again.
        params.radius = (i + r) / passes;
        // The factor goes into one pass only, since repeating it would multiply the brightness up
        // each time.
        params.factor = i == 0 ? firstPassFactor : 1.0;
        params.threePass = threePass;
        params.work = work.data();
        params.bitmap = &locked;
        BoxBlurHorizontal(params, variant);
        BoxBlurVertical(params, variant);
    }
    return true;
}
