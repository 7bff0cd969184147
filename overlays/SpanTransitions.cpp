// The wipes: each frame row becomes runs that keep B or take A.
#include <overlays/Transitions.h>
#include <overlays/Transitions_p.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace tavex::transitions {

namespace {

const double kPi = 2.0 * std::acos(0.0);

int Trunc(double v)
{
    return static_cast<int>(v);
}

void Pair(std::int32_t*& cursor, int skip, int copy)
{
    *cursor++ = skip;
    *cursor++ = copy;
}

} // namespace

void Barn(double x, const BITMAPINFOHEADER* header, std::int32_t*& cursor)
{
    const int w = header->biWidth, h = header->biHeight;
    const int d = Trunc((1.0 - x) * w * 0.5);
    for (int i = 0; i < h; ++i) {
        Pair(cursor, 0, d);
        Pair(cursor, w - 2 * d, d);
    }
}

void DxtJpeg(double x, const BITMAPINFOHEADER* header, std::int32_t*& cursor)
{
    const int w = header->biWidth, h = header->biHeight;
    const int r = Trunc(w * x);
    for (int i = 0; i < h; ++i)
        Pair(cursor, r, w - r);
}

void Blinds(double x, const BITMAPINFOHEADER* header, std::int32_t*& cursor)
{
    const int w = header->biWidth, h = header->biHeight;
    const int band = (h + 9) / 10;
    const int c = Trunc(band * x);
    for (int i = 0; i < h; ++i) {
        if (i % band > c)
            Pair(cursor, 0, w);
        else
            Pair(cursor, w, 0);
    }
}

void Inset(double x, const BITMAPINFOHEADER* header, std::int32_t*& cursor)
{
    const int w = header->biWidth, h = header->biHeight;
    const int b = Trunc(w * x), n = Trunc(x * h);
    for (int i = 0; i < h; ++i) {
        if (i < n)
            Pair(cursor, b, w - b);
        else
            Pair(cursor, 0, w);
    }
}

void RandomBars(double x, const BITMAPINFOHEADER* header, std::int32_t*& cursor)
{
    const int w = header->biWidth, h = header->biHeight;
    const auto t = static_cast<std::uint16_t>(Trunc(x * 32767));
    const std::uint16_t* table = RandomThresholds();
    for (int i = 0; i < h; ++i) {
        if (table[i % kRandomThresholdCount] < t)
            Pair(cursor, w, 0);
        else
            Pair(cursor, 0, w);
    }
}

void Iris(double x, const BITMAPINFOHEADER* header, std::int32_t*& cursor)
{
    const int w = header->biWidth, h = header->biHeight;
    const int c = Trunc(std::max(w, h) * x * 0.5);
    const int f = w / 2 - c;
    const int g = 2 * c + w % 2;
    for (int i = 0; i < h; ++i) {
        if (std::abs(i - h / 2) < c || f < 0) {
            Pair(cursor, 0, 0);
            Pair(cursor, w, 0);
        } else {
            Pair(cursor, 0, f);
            Pair(cursor, g, f);
        }
    }
}

void ZigZag(double x, const BITMAPINFOHEADER* header, std::int32_t*& cursor)
{
    const int w = header->biWidth, h = header->biHeight;
    const int m = std::max(h, 1);
    const int S = 16 * w / m > 1 ? 16 * w / m : 1;
    const int T = Trunc(16.0 * S * x);
    const int band = T / S;
    const int part = static_cast<int>(static_cast<long long>(w) * (T % S) / S);
    const int cur = band % 2 == 0 ? part : w - part;
    for (int i = 0; i < h; ++i) {
        const int r = 16 * i / h;
        if (r < band) {
            Pair(cursor, w, 0);
            Pair(cursor, 0, 0);
        } else if (r > band) {
            Pair(cursor, 0, w);
            Pair(cursor, 0, 0);
        } else if (band % 2 == 0) {
            Pair(cursor, cur, w - cur);
            Pair(cursor, 0, 0);
        } else {
            Pair(cursor, 0, cur);
            Pair(cursor, w - cur, 0);
        }
    }
}

void Spiral(double x, const BITMAPINFOHEADER* header, std::int32_t*& cursor)
{
    const int w = header->biWidth, h = header->biHeight;
    const int cell = std::max(1, std::max(w, h) / 16);
    const int cols = std::min(16, (w + cell - 1) / cell);
    const int rows = std::min(16, (h + cell - 1) / cell);
    const int n = Trunc(cols * x * rows);
    // The grid has a visited border, so the walk turns at the edges.
    std::vector<char> visited(static_cast<std::size_t>((rows + 2) * (cols + 2)), 0);
    auto at = [&](int r, int c) -> char& { return visited[static_cast<std::size_t>((r + 1) * (cols + 2) + c + 1)]; };
    for (int c = -1; c <= cols; ++c)
        at(-1, c) = at(rows, c) = 1;
    for (int r = -1; r <= rows; ++r)
        at(r, -1) = at(r, cols) = 1;
    std::vector<int> lo(static_cast<std::size_t>(rows), -1), hi(static_cast<std::size_t>(rows), cols);
    static const int dr[4] = {0, 1, 0, -1}, dc[4] = {1, 0, -1, 0}; // right, down, left, up
    int r = 0, c = 0, heading = 0;
    for (int k = 0; k < n; ++k) {
        at(r, c) = 1;
        if (heading == 0 || heading == 3)
            lo[static_cast<std::size_t>(r)] = c;
        else
            hi[static_cast<std::size_t>(r)] = c;
        if (at(r + dr[heading], c + dc[heading]))
            heading = (heading + 1) % 4;
        r += dr[heading];
        c += dc[heading];
        if (r < 0 || r >= rows || c < 0 || c >= cols)
            break;
    }
    for (int i = 0; i < h; ++i) {
        const std::size_t row = static_cast<std::size_t>(i * rows / h);
        const int s = w * (lo[row] + 1) / cols;
        const int e = w * hi[row] / cols;
        Pair(cursor, s, e - s);
        Pair(cursor, w - e, 0);
    }
}

void CheckerBoard(double x, const BITMAPINFOHEADER* header, std::int32_t*& cursor)
{
    const int w = header->biWidth, h = header->biHeight;
    std::int32_t* start = cursor;
    const int bandH = (h + 9) / 10;
    const int sq = (2 * w + 11) / 12;
    const int e = Trunc(sq * x);
    for (int i = 0; i < h; ++i) {
        Pair(cursor, i % (2 * bandH) < bandH ? 0 : -(sq / 2), 0);
        for (int k = 0; k < 8; ++k)
            Pair(cursor, e, sq - e);
    }
    NormaliseSpans(start, 9, header);
}

void RadialWipe(double x, const BITMAPINFOHEADER* header, std::int32_t*& cursor)
{
    const int w = header->biWidth, h = header->biHeight;
    std::int32_t* start = cursor;
    const double xp = ClampDouble(1e-8, x, 0.99999999);
    const double m = ClampDouble(-10000, -std::tan(2 * kPi * xp), 10000);
    const bool early = xp <= 0.25 || xp > 0.75;
    for (int i = 0; i < h; ++i) {
        const int y = i - h / 2;
        const int X = Trunc(std::floor((y - 0.5) * m + 0.5));
        const bool top = i <= h / 2;
        *cursor++ = top ? w / 2 : 0;
        *cursor++ = top == early ? w / 2 + X : 0;
        *cursor++ = xp > 0.25 ? w : 0;
        *cursor++ = 0;
    }
    FinishBoundarySpans(start, 2, header);
}

void Wheel(double x, const BITMAPINFOHEADER* header, std::int32_t*& cursor)
{
    const int w = header->biWidth, h = header->biHeight;
    std::int32_t* start = cursor;
    const double xp = ClampDouble(1e-8, x, 0.99999999);
    const double theta = kPi / 2 * xp;
    const double m1 = ClampDouble(-10000, -std::tan(theta), 10000);
    const double m2 = ClampDouble(-10000, -std::tan(kPi / 2 + theta), 10000);
    for (int i = 0; i < h; ++i) {
        const int y = i - h / 2;
        const int X1 = Trunc(std::floor((y - 0.5) * m1 + 0.5));
        const int X2 = Trunc(std::floor((y - 0.5) * m2 + 0.5));
        *cursor++ = w / 2;
        *cursor++ = w / 2 + X1;
        *cursor++ = w / 2 + X2;
        *cursor++ = i > h / 2 ? w : 0;
        *cursor++ = 0;
        *cursor++ = 0;
    }
    FinishBoundarySpans(start, 3, header);
}

void Strips(double x, const BITMAPINFOHEADER* header, std::int32_t*& cursor)
{
    const int w = header->biWidth, h = header->biHeight;
    std::int32_t* start = cursor;
    const int step = std::max(1, Trunc(h / 6.5));
    const int X = Trunc((h + w) * x);
    for (int i = 0; i < h; ++i) {
        const int q = static_cast<int>(static_cast<long long>(i) * step / h * h / step);
        *cursor++ = q - X + w;
        *cursor++ = w;
        *cursor++ = 0;
        *cursor++ = 0;
    }
    FinishBoundarySpans(start, 2, header);
}

} // namespace tavex::transitions
