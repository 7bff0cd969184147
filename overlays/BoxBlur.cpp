#include <overlays/BoxBlur.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

int Radius(double radius)
{
    return static_cast<int>(std::floor(radius + 0.5));
}

// The byte offsets a variant filters within a pixel.
std::vector<int> Bytes(int variant)
{
    return variant == BlurAlpha ? std::vector<int>{3} : std::vector<int>{0, 1, 2};
}

} // namespace

int BoxBlurHorizontal(const BlurParams& params, int variant)
{
    LockedBitmap& bm = *params.bitmap;
    const int r = Radius(params.radius), n = 2 * r + 1, w = bm.Width, h = bm.Height;
    if (w <= n)
        return 0;
    // floor(i / n) for the full windows, as the division by shifts gives it.
    std::vector<std::uint8_t> table(static_cast<std::size_t>(n) * 255 + 1);
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<std::uint8_t>((static_cast<std::int64_t>(i) << 22) / n >> 22);
    const std::vector<int> bytes = Bytes(variant);
    for (int y = 0; y < h; ++y) {
        const BYTE* in = bm.Scan0 + static_cast<std::ptrdiff_t>(y) * bm.Stride;
        BYTE* out = params.work + static_cast<std::ptrdiff_t>(y) * bm.Stride;
        for (int b : bytes) {
            std::uint32_t sum = 0;
            for (int k = 0; k <= r && k < w; ++k)
                sum += in[k * 4 + b];
            for (int k = 0; k < w; ++k) {
                // The window [k - r, k + r], cut at the row's ends.
                const int lo = std::max(0, k - r), hi = std::min(w - 1, k + r);
                const int count = hi - lo + 1;
                out[k * 4 + b] =
                    count == n ? table[sum] : static_cast<BYTE>((static_cast<std::uint64_t>(sum) << 22) / count >> 22);
                if (k + r + 1 < w)
                    sum += in[(k + r + 1) * 4 + b];
                if (k - r >= 0)
                    sum -= in[(k - r) * 4 + b];
            }
        }
    }
    return 1;
}

int BoxBlurVertical(const BlurParams& params, int variant)
{
    LockedBitmap& bm = *params.bitmap;
    const int r = Radius(params.radius), n = 2 * r + 1, w = bm.Width, h = bm.Height;
    if (h <= n)
        return 0;
    const std::int64_t F = static_cast<std::int64_t>(params.factor * 65536);
    std::vector<std::uint8_t> table(static_cast<std::size_t>(n) * 255 + 1);
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] =
            static_cast<std::uint8_t>(std::clamp<std::int64_t>((static_cast<std::int64_t>(i) * F / n) >> 16, 0, 255));
    const std::vector<int> bytes = Bytes(variant);
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(w) * bytes.size());
    auto work = [&](int y, int x, int b) {
        return params.work[static_cast<std::ptrdiff_t>(y) * bm.Stride + x * 4 + b];
    };
    for (int x = 0; x < w; ++x)
        for (std::size_t j = 0; j < bytes.size(); ++j)
            for (int y = 0; y <= r && y < h; ++y)
                sums[static_cast<std::size_t>(x) * bytes.size() + j] += work(y, x, bytes[j]);
    for (int y = 0; y < h; ++y) {
        BYTE* out = bm.Scan0 + static_cast<std::ptrdiff_t>(y) * bm.Stride;
        const int lo = std::max(0, y - r), hi = std::min(h - 1, y + r);
        const int count = hi - lo + 1;
        for (int x = 0; x < w; ++x) {
            for (std::size_t j = 0; j < bytes.size(); ++j) {
                std::uint32_t& sum = sums[static_cast<std::size_t>(x) * bytes.size() + j];
                const int b = bytes[j];
                out[x * 4 + b] = count == n ? table[sum]
                                            : static_cast<BYTE>(std::clamp<std::int64_t>(
                                                  (static_cast<std::int64_t>(sum) * F / count) >> 16, 0, 255));
                if (y + r + 1 < h)
                    sum += work(y + r + 1, x, b);
                if (y - r >= 0)
                    sum -= work(y - r, x, b);
            }
        }
    }
    return 1;
}

bool BlurBitmap(QImage& bitmap, double radius, double firstPassFactor, bool threePass, int variant)
{
    const int r = Radius(radius);
    if (r < 0)
        return true;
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
        params.radius = (i + r) / passes;
        params.factor = i == 0 ? firstPassFactor : 1.0;
        params.threePass = threePass;
        params.work = work.data();
        params.bitmap = &locked;
        BoxBlurHorizontal(params, variant);
        BoxBlurVertical(params, variant);
    }
    return true;
}
