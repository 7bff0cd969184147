/*
 * Paints tip backgrounds chosen by an effect number. Effects 0 to 6 are drawn directly as a solid
 * fill or as gradients of 64 bands. Effects 7 to 15 are computed by BuildEffectImage into an 8-bit
 * image that PaintBackground merely draws, so the image must be built first. Its pixels are
 * palette indexes, which lets shading and noise work on plain numbers while the palette holds the
 * colours.
 */
#include <controls/TipEffects.h>

#include <platform/win/Random.h>
#include <platform/win/ui/Gdi.h>

#include <QPainter>

#include <algorithm>

namespace QVXCtrl {

namespace {

// Weighs b by k of 64 parts. Band 0 is exactly a, and band 63 comes close to b: from 0 to 255 it
// gives 251.
COLORREF BandColour(COLORREF a, COLORREF b, int k)
{
    auto channel = [k](int ca, int cb) { return static_cast<BYTE>((cb * k + ca * (64 - k)) / 64); };
    return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
               channel(GetBValue(a), GetBValue(b)));
}

int Cube(int a)
{
    return a * a * a;
}

// The painter-side view of the pixels: rows r from the bottom, columns c from the left.
class Pixels
{
public:
    Pixels(CCeXDib& dib, LONG w, LONG h) : m_bits(dib.GetBits()), m_row(dib.GetRowSize()), m_w(w), m_h(h) {}
    // Rows are GetRowSize bytes apart, which can exceed the width. The position must lie inside
    // the image, as nothing here checks it.
    BYTE& At(LONG c, LONG r) { return m_bits[static_cast<size_t>(r) * m_row + static_cast<size_t>(c)]; }

private:
    BYTE* m_bits;
    size_t m_row;
    LONG m_w, m_h;
};

} // namespace

void DrawGradient(QPainter* dc, const RECT& rect, COLORREF a, COLORREF b, bool horizontal)
{
    const long long start = horizontal ? rect.left : rect.top;
    const long long span = horizontal ? rect.right - rect.left : rect.bottom - rect.top;
    if (span <= 0)
        return;
    for (int k = 0; k < 64; ++k) {
        // Both edges come from the whole span, so a band ends where the next begins and the last
        // ends at the span. A span of 100 gives 0 to 1, then 1 to 3. Below 64 some bands are empty
        // and are skipped.
        const long long from = start + ((span * k) >> 6);
        const long long to = start + ((span * (k + 1)) >> 6);
        if (to <= from)
            continue;
        const RECT band = horizontal ? RECT{static_cast<LONG>(from), rect.top, static_cast<LONG>(to), rect.bottom}
                                     : RECT{rect.left, static_cast<LONG>(from), rect.right, static_cast<LONG>(to)};
        FillSolidRect(dc, band, BandColour(a, b, k));
    }
}

void BuildEffectImage(CCeXDib& image, LONG W, LONG H, const TipBackground& bg, DWORD tintPercent, COLORREF tintColour)
{
    if (bg.effect < 7 || bg.effect > 15)
        return;
    if (!image.Create(std::max<LONG>(0, W), std::max<LONG>(0, H), 8))
        return;
    // The palette: end colour at 0, middle at 128, start at 255.
    auto mix = [](COLORREF x, COLORREF y, int wx, int wy, int d) {
        return RGB((GetRValue(x) * wx + GetRValue(y) * wy) / d, (GetGValue(x) * wx + GetGValue(y) * wy) / d,
                   (GetBValue(x) * wx + GetBValue(y) * wy) / d);
    };
    for (int k = 0; k <= 128; ++k) {
        const COLORREF c = mix(bg.end, bg.middle, 128 - k, k, 128);
        image.SetPaletteIndex(static_cast<DWORD>(k), GetRValue(c), GetGValue(c), GetBValue(c));
    }
    // Fills 128 to 255; i = 128 puts the pure start colour at 255.
    for (int i = 1; i <= 128; ++i) {
        const COLORREF c = mix(bg.start, bg.middle, i, 128 - i, 128);
        image.SetPaletteIndex(static_cast<DWORD>(127 + i), GetRValue(c), GetGValue(c), GetBValue(c));
    }
    // Tinting the finished palette tints the whole image without touching a pixel.
    image.BlendPalette(tintColour, tintPercent);
    image.Clear(0);
    // An empty image ends here, before the shades divide by its width and height.
    if (W <= 0 || H <= 0)
        return;

    const int g = bg.granularity;
    // Scales rand, up to 32767, to roughly 0 to 2g: g = 10 gives F = 1638 and noise of 0 to 20.
    // The lower bound of 1 avoids a division by zero when g is 0.
    const int F = 32767 / std::max(1, 2 * g);
    auto noise = [F] { return tavex::win::rand() / F; };
    // The shade range that leaves room for the noise: with g = 10, 235 + 20 = 255.
    const int e = 255 - 2 * g;
    Pixels px(image, W, H);
    auto set = [&](LONG c, LONG r, int v) { px.At(c, r) = static_cast<BYTE>(v); };
    const long long w = W, h = H;
    // Falls from 128 at the left towards -127 at the right; rowShade rises from -127 with the row.
    auto colShade = [&](LONG c) { return static_cast<int>((255 * (w - c)) / w) - 127; };
    auto rowShade = [&](LONG r) { return static_cast<int>((r * 255LL) / h) - 127; };

    switch (bg.effect) {
    case 7:
        for (LONG r = 0; r < H; ++r)
            for (LONG c = 0; c < W; ++c)
                set(c, r, 128 + noise() - g);
        break;
    case 8:
        for (LONG r = 0; r < H; ++r)
            for (LONG c = 0; c < W; ++c)
                set(c, r, static_cast<int>((r * (e / 2)) / h + ((e / 2) * (w - c)) / w) + noise());
        break;
    case 9:
        for (LONG r = 0; r < H; ++r)
            for (LONG c = 0; c < W; ++c)
                set(c, r, static_cast<int>((r * e) / h) + noise());
        break;
    case 10:
        for (LONG r = 0; r < H; ++r)
            for (LONG c = 0; c < W; ++c)
                set(c, r, static_cast<int>((e * (w - c)) / w) + noise());
        break;
    case 11:
        for (LONG r = 0; r < H; ++r) {
            // The cube keeps the middle rows near index 128 and steepens the ends: 64 cubed over
            // 16384 is 16, while 127 gives 125. The factor (128 - g) / 128 leaves room for the
            // noise.
            const int a = rowShade(r);
            for (LONG c = 0; c < W; ++c)
                set(c, r, 128 + ((Cube(a) / 16384) * (128 - g)) / 128 + noise() - g);
        }
        break;
    case 12:
        for (LONG r = 0; r < H; ++r)
            for (LONG c = 0; c < W; ++c)
                set(c, r, 128 + ((Cube(colShade(c)) / 16384) * (128 - g)) / 128 + noise() - g);
        break;
    case 13:
        for (LONG r = 0; r < H; ++r) {
            const int ar = Cube(rowShade(r)) / 16384;
            for (LONG c = 0; c < W; ++c) {
                int v = 128 + ((ar + Cube(colShade(c)) / 16384) * (128 - g)) / 128;
                // Two shades added can leave the byte range: with g = 10, 125 and 128 give 128 +
                // 233 = 361, cut to 245 so that the noise still fits.
                v = std::clamp(v, g, 255 - g);
                set(c, r, v + noise() - g);
            }
        }
        break;
    case 14: {
        for (LONG r = 0; r < H; ++r) {
            const int ar = Cube(rowShade(r)) / 16384;
            for (LONG c = 0; c < W; ++c)
                set(c, r, 128 + (ar * (64 - g) * 2) / 128 + noise() - g);
        }
        // The bevel is a sixth of the width, at most 16 columns.
        const long long b = std::min<long long>(w / 6, 16);
        const long long q = h * h / 4;
        for (LONG r = 0; r < H; ++r) {
            // A tip of one row has no bevel (q is 0).
            if (q > 0 && b > 0) {
                const long long j = r - h / 2;
                // L narrows the bevel away from the middle row. With h = 40 and b = 16 it is 0 at
                // row 20 (16 columns), 4 at row 10 (12 columns) and 16 at row 0 (none).
                const long long L = (j * j * b) / q;
                for (LONG c = 0; c < W; ++c) {
                    if (c + L - b < 0)
                        set(c, r, static_cast<int>((255 - g) - (128 * c) / b));
                    if (c - w / 2 > L + w / 2 - b)
                        set(c, r, static_cast<int>(g + (128 * (w - c)) / b));
                }
            }
            // Runs after the bevel, which was set without noise, so that its columns get some too.
            for (LONG c = 0; c < W; ++c)
                set(c, r, px.At(c, r) + noise() - g);
        }
        break;
    }
    case 15: {
        // Divisors of at least 1, so that very wide or tall tips stay defined.
        const int dx = std::max(1, static_cast<int>(32767 / w));
        const int dy = std::max(1, static_cast<int>(32767 / h));
        const int dl = std::max(1, static_cast<int>(32767 / std::min(w, h)));
        // A streak is drawn with a twin that starts at W - x and runs the opposite way on both
        // axes. The bounds tests drop the parts outside the image.
        for (int streak = 0; streak < 200; ++streak) {
            const int x = tavex::win::rand() / dx;
            const int y = tavex::win::rand() / dy;
            const int l = (tavex::win::rand() / dl) / 2;
            const BYTE v = static_cast<BYTE>(tavex::win::rand() / 819);
            for (int j = 0; j < l; ++j) {
                if (x - j > 0 && y + j < H)
                    image.SetPixelIndex(x - j, y + j, v);
                if (x + j < W && y - j > 0)
                    image.SetPixelIndex(static_cast<LONG>(W - x + j), y - j, v);
            }
        }
        // Streak values reach 40, which is set aside here: with g = 10, s is 97, and 194 + 40 + 20
        // stays below 255.
        const int s = (e - 40) / 2;
        for (LONG r = 0; r < H; ++r)
            for (LONG c = 0; c < W; ++c)
                set(c, r, px.At(c, r) + static_cast<int>((r * s) / h + (s * (w - c)) / w) + noise());
        break;
    }
    default:
        break;
    }
}

namespace {

// One gradient in each half of the rectangle, split at its middle.
void Halves(QPainter* dc, const RECT& rect, COLORREF a, COLORREF b, COLORREF c, COLORREF d, bool horizontal)
{
    RECT first = rect, second = rect;
    // The halves share one edge, so no gap opens; of 101 pixels the first gets 50 and the second
    // 51.
    if (horizontal)
        first.right = second.left = rect.left + (rect.right - rect.left) / 2;
    else
        first.bottom = second.top = rect.top + (rect.bottom - rect.top) / 2;
    DrawGradient(dc, first, a, b, horizontal);
    DrawGradient(dc, second, c, d, horizontal);
}

} // namespace

void PaintBackground(QPainter* dc, const RECT& rect, const TipBackground& bg, CCeXDib& image)
{
    switch (bg.effect) {
    case 0:
        FillSolidRect(dc, rect, bg.start);
        break;
    case 1:
        DrawGradient(dc, rect, bg.start, bg.end, true);
        break;
    case 2:
        DrawGradient(dc, rect, bg.start, bg.end, false);
        break;
    case 3:
        Halves(dc, rect, bg.start, bg.end, bg.end, bg.start, true);
        break;
    case 4:
        Halves(dc, rect, bg.start, bg.end, bg.end, bg.start, false);
        break;
    case 5:
        Halves(dc, rect, bg.start, bg.middle, bg.middle, bg.end, true);
        break;
    case 6:
        Halves(dc, rect, bg.start, bg.middle, bg.middle, bg.end, false);
        break;
    default:
        // Drawn at 0, 0 whatever rect says. Numbers above 15 paint nothing.
        if (bg.effect <= 15)
            image.Draw(dc, 0, 0);
        break;
    }
}

} // namespace QVXCtrl
