/*
 * Turns, recolours and shadows images pixel by pixel, mostly on 32-bit ARGB copies. The shadow
 * makers copy the picture onto a larger cleared canvas, spread its alpha and replace its colour;
 * the picture can then be painted on top. MakeShadowImage leaves the blur to BlurBitmap, while
 * CreateShadowBitmap does its own box sums. DarkenShadowRect differs in changing the caller's
 * frame in place, through a LockedBitmap.
 */
#include <overlays/BoxBlur.h>
#include <overlays/ColorMatrix.h>
#include <overlays/ImageEffects.h>
#include <overlays/LockedBitmap.h>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// The image's pixels copied onto a cleared ARGB canvas at (x, y), clipped.
// The clip is worked out once, so each row is one copy.
void CopyOnto(QImage& canvas, const QImage& image, int x, int y)
{
    const QImage src = image.convertToFormat(QImage::Format_ARGB32);
    // Source columns first to last - 1 land inside the canvas: 10 columns at x = -3 on a canvas 5
    // wide give first 3 and last 8, so 5 pixels go to column 0 onward. 64 bits keep -x from
    // overflowing.
    const long long first = std::max(0LL, -static_cast<long long>(x));
    const long long last = std::min<long long>(src.width(), static_cast<long long>(canvas.width()) - x);
    if (first >= last)
        return;
    const auto count = static_cast<std::size_t>(last - first);
    for (int row = 0; row < src.height(); ++row) {
        const long long ty = static_cast<long long>(row) + y;
        if (ty < 0 || ty >= canvas.height())
            continue;
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(row));
        auto* out = reinterpret_cast<QRgb*>(canvas.scanLine(static_cast<int>(ty)));
        std::copy_n(in + first, count, out + (first + x));
    }
}

QImage Canvas(int w, int h)
{
    QImage canvas(std::max(w, 0), std::max(h, 0), QImage::Format_ARGB32);
    // A new QImage has undefined pixels; without the fill, the parts the picture does not cover
    // would blur as garbage.
    canvas.fill(0u);
    return canvas;
}

void DrawOver(QImage& canvas, const QImage& image)
{
    QPainter painter(&canvas);
    painter.drawImage(0, 0, image);
}

} // namespace

// U and V are the box's size before the turn. In a 100 x 50 box, type 1 takes (10, 20) to (50 -
// 20, 10) = (30, 10). The input is saved first because x and y are both source and result.
void RotateFlipPoint(int type, double U, double V, double& x, double& y)
{
    const double px = x, py = y;
    switch (type & 7) {
    case 1:
        x = V - py;
        y = px;
        break;
    case 2:
        x = U - px;
        y = V - py;
        break;
    case 3:
        x = py;
        y = U - px;
        break;
    case 4:
        x = U - px;
        y = py;
        break;
    case 5:
        x = py;
        y = px;
        break;
    case 6:
        x = px;
        y = V - py;
        break;
    case 7:
        x = V - py;
        y = U - px;
        break;
    default:
        break;
    }
}

QImage RotateFlip(const QImage& image, int type)
{
    // Keeps the low three bits, as RotateFlipPoint does, so both agree on types outside 0 to 7.
    type &= 7;
    if (type == 0 || image.isNull())
        return image;
    const QImage src = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_ARGB32);
    const int W = src.width(), H = src.height();
    const bool quarter = type % 2 == 1;
    // Odd types swap width and height. The new image is not cleared, which is fine because the map
    // is one to one and reaches each of its pixels.
    QImage out(quarter ? H : W, quarter ? W : H, src.format());
    for (int y = 0; y < H; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < W; ++x) {
            // Pixel centres: the continuous map shifted by half a pixel.
            int tx = x, ty = y;
            switch (type) {
            case 1:
                // With H = 50, pixel (10, 20) goes to (29, 10): its centre (10.5, 20.5) maps to
                // (29.5, 10.5).
                tx = H - 1 - y;
                ty = x;
                break;
            case 2:
                tx = W - 1 - x;
                ty = H - 1 - y;
                break;
            case 3:
                tx = y;
                ty = W - 1 - x;
                break;
            case 4:
                tx = W - 1 - x;
                break;
            case 5:
                tx = y;
                ty = x;
                break;
            case 6:
                ty = H - 1 - y;
                break;
            case 7:
                tx = H - 1 - y;
                ty = W - 1 - x;
                break;
            default:
                break;
            }
            reinterpret_cast<QRgb*>(out.scanLine(ty))[tx] = in[x];
        }
    }
    return out;
}

bool ColorMatrix::IsIdentity() const
{
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            if (m[i][j] != (i == j ? 1.0f : 0.0f))
                return false;
    return true;
}

// Multiplies the row vector (red, green, blue, alpha, 1) by the matrix, so row 4 holds offsets:
// m[4][0] = 0.2 adds 51 to red. Column 4 does not affect the pixels, though IsIdentity compares it
// too. The result is ARGB32 even for an identity matrix.
QImage ApplyColorMatrix(const QImage& image, const ColorMatrix& matrix)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    if (matrix.IsIdentity())
        return out;
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = row[x];
            const double in[5] = {qRed(p) / 255.0, qGreen(p) / 255.0, qBlue(p) / 255.0, qAlpha(p) / 255.0, 1.0};
            int c[4];
            for (int j = 0; j < 4; ++j) {
                double v = 0;
                for (int i = 0; i < 5; ++i)
                    v += in[i] * matrix.m[i][j];
                // Rounds half up before clamping: 0.5 becomes floor(128.0) = 128.
                c[j] = std::clamp(static_cast<int>(std::floor(v * 255.0 + 0.5)), 0, 255);
            }
            row[x] = qRgba(c[0], c[1], c[2], c[3]);
        }
    }
    return out;
}

std::unique_ptr<QImage> MakeShadowImage(const QImage& image, double radius, double factor, bool threePass)
{
    // A stored blur past any shadow's size (or not a number) would make the
    // canvas larger than memory: it is held to the largest.
    radius = std::isfinite(radius) ? std::clamp(radius, 0.0, kMaxShadowRadius) : 0.0;
    // R sets the margin, but the blur gets the unrounded radius. For 2.5, R is 3 and a 100 x 50
    // image gets a 106 x 56 canvas.
    const int R = static_cast<int>(std::floor(radius + 0.5));
    auto canvas = std::make_unique<QImage>(Canvas(image.width() + 2 * R, image.height() + 2 * R));
    CopyOnto(*canvas, image, R, R);
    BlurBitmap(*canvas, radius, factor, threePass, BlurAlpha);
    const int w = canvas->width(), h = canvas->height();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(canvas->scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] &= 0xFF000000u;
    }
    return canvas;
}

std::unique_ptr<QImage> MakeShadowedImage(const QImage& image, double radius, double factor, bool threePass)
{
    auto shadow = MakeShadowImage(image, radius, factor, threePass);
    DrawOver(*shadow, image);
    return shadow;
}

void ReplaceWithShadowedImage(std::unique_ptr<QImage>& image, double radius, double factor, bool threePass)
{
    // The new image is complete before the assignment frees the old one, which it was made from.
    // An empty pointer stays empty.
    if (image)
        image = MakeShadowedImage(*image, radius, factor, threePass);
}

QImage* CreateShadowBitmap(const QImage* source, int radius, int offsetX, int offsetY, int opacity, COLORREF colour,
                           int compose)
{
    if (!source || source->isNull() || radius < 0)
        return nullptr;
    // The margin depends on the radius alone, so an offset of a centres the shape, and larger or
    // negative offsets can push part of it off the canvas, where CopyOnto cuts it.
    const int a = radius;
    auto* canvas = new QImage(Canvas(source->width() + 2 * a, source->height() + 2 * a));
    CopyOnto(*canvas, *source, offsetX, offsetY);
    const int w = canvas->width(), h = canvas->height();
    // Each pass divides by the full window even at the canvas edge, so pixels outside count as
    // transparent and the shadow fades out there.
    const std::uint64_t area = static_cast<std::uint64_t>(2 * a + 1) * (2 * a + 1);
    const QRgb tint = qRgba(GetRValue(colour), GetGValue(colour), GetBValue(colour), 0) & 0x00FFFFFFu;
    // Holds the row sums of the whole canvas, because the column step overwrites the alpha they
    // were taken from.
    std::vector<std::uint64_t> rows(static_cast<std::size_t>(w) * h);
    for (int pass = 0; pass < 2; ++pass) {
        // Running sums of alpha along each row, then down each column.
        for (int y = 0; y < h; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(canvas->constScanLine(y));
            std::uint64_t sum = 0;
            // Primes the window for column 0, which covers columns 0 to a; each step then adds the
            // column entering on the right and drops the one leaving on the left.
            for (int x = 0; x <= a && x < w; ++x)
                sum += qAlpha(line[x]);
            for (int x = 0; x < w; ++x) {
                rows[static_cast<std::size_t>(y) * w + x] = sum;
                if (x + a + 1 < w)
                    sum += qAlpha(line[x + a + 1]);
                if (x - a >= 0)
                    sum -= qAlpha(line[x - a]);
            }
        }
        for (int x = 0; x < w; ++x) {
            std::uint64_t sum = 0;
            for (int y = 0; y <= a && y < h; ++y)
                sum += rows[static_cast<std::size_t>(y) * w + x];
            for (int y = 0; y < h; ++y) {
                // Opacity and colour are applied in the last pass only. With radius 1, a lone
                // opaque pixel gives 255 / 9 = 28 around it; the second pass sums nine of these at
                // the centre, and 50 percent gives 252 * 50 / 900 = 14. Opacity above 100 is
                // capped at alpha 255.
                const std::uint64_t alpha =
                    pass == 0 ? sum / area : sum * static_cast<std::uint64_t>(std::max(opacity, 0)) / (area * 100);
                reinterpret_cast<QRgb*>(canvas->scanLine(y))[x] =
                    (static_cast<QRgb>(std::min<std::uint64_t>(alpha, 255)) << 24) | (pass == 0 ? 0u : tint);
                if (y + a + 1 < h)
                    sum += rows[static_cast<std::size_t>(y + a + 1) * w + x];
                if (y - a >= 0)
                    sum -= rows[static_cast<std::size_t>(y - a) * w + x];
            }
        }
    }
    if (compose)
        DrawOver(*canvas, *source);
    return canvas;
}

void DarkenShadowRect(QImage& frame, RECT spot, int dx, int dy, int sx, int sy, double darkness)
{
    if (dx < 0 || dy < 0 || sx < 0 || sy < 0)
        return;
    const long long softX = static_cast<long long>(sx) + 1, softY = static_cast<long long>(sy) + 1;
    // In 64 bits: the spot may come from a damaged document.
    struct {
        long long left, top, right, bottom;
    } const shadow = {static_cast<long long>(spot.left) + dx, static_cast<long long>(spot.top) + dy,
                      static_cast<long long>(spot.right) + dx, static_cast<long long>(spot.bottom) + dy};
    // Clamped into the frame before narrowing: a far-off spot must not wrap to a negative column.
    const int left = static_cast<int>(std::clamp<long long>(shadow.left, 0, frame.width()));
    const int top = static_cast<int>(std::clamp<long long>(shadow.top, 0, frame.height()));
    const int right = static_cast<int>(std::min<long long>(frame.width(), shadow.right));
    const int bottom = static_cast<int>(std::min<long long>(frame.height(), shadow.bottom));
    if (left >= right || top >= bottom)
        return;
    // k is the share of brightness kept at the core, in 256ths, so a smaller darkness gives a
    // darker shadow: 0.5 gives 128, halving the channels, and 1.0 changes nothing.
    const int k = static_cast<int>(std::clamp(darkness, 0.0, 1.0) * 256 + 0.5);
    // The factors 256 - i (256 - k) / n for i = 0 ... n, worked out per pixel
    // so a wide soft edge needs no table of n entries.
    const long long n = softX * softY;
    auto factor = [&](long long i) {
        // The product can pass 64 bits for very wide soft edges, hence the 128-bit step.
        return static_cast<std::uint32_t>(256 - static_cast<long long>(static_cast<__int128>(i) * (256 - k) / n));
    };
    // RGB32 frames are edited directly. Others are edited as an ARGB32 copy, which the lock's
    // destructor writes back when the function ends.
    LockedBitmap locked(&frame, LockedBitmap::ReadWrite,
                        frame.format() == QImage::Format_RGB32 ? QImage::Format_Invalid : QImage::Format_ARGB32);
    if (!locked.IsLocked())
        return;
    for (int y = top; y < bottom; ++y) {
        // Distance to the nearer horizontal edge, capped at softY. The outermost row gives 0 and
        // so factor 256, no change; at the cap on both axes, lx * ly equals n and the factor is k.
        const long long ly = std::min({softY, y - shadow.top, shadow.bottom - 1 - y});
        // Beside the spot only right of it, so the shadow shows right and below.
        const int start = y < spot.bottom ? static_cast<int>(std::max<long long>(left, spot.right)) : left;
        BYTE* row = locked.Scan0 + static_cast<std::ptrdiff_t>(y) * locked.Stride;
        for (int x = start; x < right; ++x) {
            const long long lx = std::min({softX, x - shadow.left, shadow.right - 1 - x});
            const std::uint32_t f = factor(lx * ly);
            // The fourth byte, alpha on little-endian machines, is left alone.
            for (int b = 0; b < 3; ++b)
                row[x * 4 + b] = static_cast<BYTE>((row[x * 4 + b] * f) >> 8);
        }
    }
}
