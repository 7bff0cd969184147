// The three-dimensional transitions: textures mapped column by column onto
// surfaces that turn or bend about vertical axes.
#include <overlays/SolidTransitions.h>
#include <overlays/Transitions.h>
#include <overlays/Transitions_p.h>
#include <overlays/Vector3.h>

#include <algorithm>
#include <cmath>

namespace {

const double kPi = 2.0 * std::acos(0.0);

} // namespace

std::uint32_t BlendBilinear(std::uint32_t c00, std::uint32_t c10, std::uint32_t c01, std::uint32_t c11, int fx, int fy)
{
    const std::uint32_t w00 = static_cast<std::uint32_t>((256 - fx) * (256 - fy));
    const std::uint32_t w10 = static_cast<std::uint32_t>(fx * (256 - fy));
    const std::uint32_t w01 = static_cast<std::uint32_t>((256 - fx) * fy);
    const std::uint32_t w11 = static_cast<std::uint32_t>(fx * fy);
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t v = ((c00 >> shift) & 0xFF) * w00 + ((c10 >> shift) & 0xFF) * w10 +
                                ((c01 >> shift) & 0xFF) * w01 + ((c11 >> shift) & 0xFF) * w11;
        out |= ((v >> 16) & 0xFF) << shift;
    }
    return out;
}

void DrawTextureColumn(const LockedBitmap& source, LockedBitmap& surface, int column, double s, double t0, double dv)
{
    if (!source.IsLocked() || !surface.IsLocked() || column < 0 || column >= surface.Width)
        return;
    const int sw = source.Width, sh = source.Height, th = surface.Height;
    const double fl = std::floor(s);
    if (!(fl >= -1.0 && fl < sw))
        return;
    const int e = static_cast<int>(fl);
    const int fx = static_cast<int>((s - fl) * 256);
    const std::int64_t step = static_cast<std::int64_t>(dv * 65536);
    if (step == 0 || !std::isfinite(t0))
        return;
    std::int64_t y = static_cast<std::int64_t>(t0 * 65536);
    const std::int64_t first = std::max<std::int64_t>(0, (step - y - 65537) / step);
    y += first * step;
    for (std::int64_t row = first; row < th; ++row, y += step) {
        const std::int64_t ty = y >> 16;
        if (ty >= sh || ty < -1) {
            if ((step > 0) == (ty >= sh))
                break; // moving further away from the texture
            continue;
        }
        std::uint32_t& out = surface.Row(static_cast<int>(row))[column];
        // Samples off the texture take the pixel being overwritten.
        auto sample = [&](std::int64_t r, int c) -> std::uint32_t {
            if (r < 0 || r >= sh || c < 0 || c >= sw)
                return out;
            return source.Row(static_cast<int>(r))[c];
        };
        const int fy = static_cast<int>((y >> 8) & 0xFF);
        out = BlendBilinear(sample(ty, e), sample(ty, e + 1), sample(ty + 1, e), sample(ty + 1, e + 1), fx, fy);
    }
}

void DrawScaledColumn(const LockedBitmap& source, LockedBitmap& surface, int column, double s, double k)
{
    DrawTextureColumn(source, surface, column, s, source.Height * (1.0 - k) * 0.5, k);
}

void DrawTexturedPlane(LockedBitmap& surface, QImage& bitmap, const RECT* sourceRect, Vector3 P0, Vector3 U, Vector3 V,
                       double d, bool cull)
{
    LockedBitmap source(&bitmap, LockedBitmap::Read, QImage::Format_RGB32);
    if (!source.IsLocked())
        return;
    const RECT r = sourceRect ? *sourceRect : RECT{0, 0, source.Width, source.Height};
    const Vector3 n = Normalise(Cross(U, V));
    const Vector3 Q = P0 + Vector3{0, 0, d};
    if (cull && Dot(Q, n) <= 0)
        return;
    const int tw = surface.Width, th = surface.Height;
    for (int i = 0; i < tw; ++i) {
        const Vector3 ray{2.0 * i / tw - 1.0, -1.0, d};
        const double t = Dot(Q, n) / Dot(n, ray);
        const Vector3 X = ScaleVec3(t, ray);
        const double s = Dot(X - Q, U) / Dot(U, U) * (r.right - r.left) + r.left;
        const double t0 = Dot(X - Q, V) / Dot(V, V) * (r.bottom - r.top) + r.top;
        const double dv = (2.0 / th) * t / V.y * (r.bottom - r.top);
        DrawTextureColumn(source, surface, i, s, t0, dv);
    }
}

std::vector<TexColumn> BuildFoldColumns(int W, double d, const std::vector<TexPoint>& points)
{
    std::vector<TexColumn> columns(static_cast<std::size_t>(std::max(W, 0)));
    std::vector<TexPoint> p = points;
    for (TexPoint& q : p)
        q.z += d;
    for (std::size_t i = 1; i < p.size(); ++i) {
        const TexPoint& a = p[i - 1];
        const TexPoint& b = p[i];
        if (!(b.u > a.u))
            continue;
        double lower = W * ((d * a.x / a.z + 1) / 2);
        double upper = W * ((d * b.x / b.z + 1) / 2);
        const bool reversed = lower > upper;
        if (reversed)
            std::swap(lower, upper);
        const double c = std::ceil(lower);
        for (int f = c >= 1 ? static_cast<int>(std::min(c, static_cast<double>(W))) : 0; f < upper && f < W; ++f) {
            const double sx = (2.0 * f / W - 1) / d;
            const double t = (sx * a.z - a.x) / ((b.x - a.x) - sx * (b.z - a.z));
            const double m = (a.z + t * (b.z - a.z)) / d;
            TexColumn& col = columns[static_cast<std::size_t>(f)];
            if (col.scale + (col.reversed ? 1e-9 : 0.0) > m + (reversed ? 1e-9 : 0.0)) {
                col.scale = m;
                col.u = a.u + (b.u - a.u) * t;
                col.reversed = reversed ? 1 : 0;
            }
        }
    }
    return columns;
}

void DrawFoldColumns(LockedBitmap& surface, QImage& a, QImage& b, const std::vector<TexColumn>& columns)
{
    LockedBitmap lockA(&a, LockedBitmap::Read, QImage::Format_RGB32);
    LockedBitmap lockB(&b, LockedBitmap::Read, QImage::Format_RGB32);
    const int W = a.width();
    for (int i = 0; i < W && i < static_cast<int>(columns.size()); ++i) {
        const TexColumn& col = columns[static_cast<std::size_t>(i)];
        if (col.u >= 0 && col.u < 1)
            DrawScaledColumn(lockA, surface, i, W * col.u, col.scale);
        else if (col.u >= 1 && col.u < 2)
            DrawScaledColumn(lockB, surface, i, W * (col.u - 1), col.scale);
    }
}

void RenderPageCurl(LockedBitmap& surface, QImage& a, QImage& b, double x, double distance, int mode, double radius)
{
    const int W = b.width(), H = b.height();
    const double D = distance * W, R = radius * W;
    const double P0 = W + (std::hypot(W / 2.0, D) - W / 2.0) * R / D;
    const double P = x * P0, Q = P - W / 2.0, F = P - kPi * R, Cz = D - R;
    int stopped = -1;
    {
        LockedBitmap lockA(&a, LockedBitmap::Read, QImage::Format_RGB32);
        for (int n = W - 1; n >= 0; --n) {
            const Vector3 u = Normalise({n - W / 2.0, -H / 2.0, D});
            if (mode == 0) {
                const double bx = (D - 2 * R) * u.x / u.z;
                if (Q <= bx && bx <= Q + F) {
                    DrawScaledColumn(lockA, surface, n, Q + F - bx, (D - 2 * R) / D);
                    continue;
                }
            }
            const Vector3 h = Normalise({u.x, 0, u.z});
            const double k = Dot(h, {Q, 0, Cz});
            const double disc = k * k - (Q * Q + Cz * Cz) + R * R;
            bool drawn = false;
            if (disc >= 0) {
                for (double dist : {k - std::sqrt(disc), k + std::sqrt(disc)}) {
                    const Vector3 p = ScaleVec3(dist, h);
                    double angle = std::atan2(Q - p.x, p.z - Cz);
                    if (angle < 0)
                        angle += 2 * kPi;
                    const double s = P - angle * R;
                    if (s >= 0) {
                        DrawScaledColumn(lockA, surface, n, s, p.z / D);
                        drawn = true;
                        break;
                    }
                }
            }
            if (drawn)
                continue;
            if (n >= P) {
                DrawScaledColumn(lockA, surface, n, n, 1.0);
            } else {
                stopped = n;
                break;
            }
        }
    }
    if (stopped < 0)
        return;
    LockedBitmap lockB(&b, LockedBitmap::Read, QImage::Format_RGB32);
    if (!lockB.IsLocked())
        return;
    const int count = std::min(stopped + 1, std::min(surface.Width, lockB.Width));
    for (int y = 0; y < std::min(surface.Height, lockB.Height); ++y)
        std::copy(lockB.Row(y), lockB.Row(y) + count, surface.Row(y));
}

namespace tavex::transitions {

void CubeRotate(double x, LockedBitmap& surface, QImage& a, QImage& b)
{
    const Vector3 axis{0, 1, 0};
    const double thetaA = kPi * x / 2, thetaB = (x - 1) * kPi / 2;
    QImage* pictures[2] = {&a, &b};
    const double thetas[2] = {thetaA, thetaB};
    for (int i = 0; i < 2; ++i) {
        const Vector3 P0 = Rotate({-1, -1, -1}, axis, thetas[i]) + Vector3{0, 0, 1};
        const Vector3 U = Rotate({2, 0, 0}, axis, thetas[i]);
        DrawTexturedPlane(surface, *pictures[i], nullptr, P0, U, {0, 2, 0}, 2, true);
    }
}

void SimpleFold(double x, LockedBitmap& surface, QImage& a, QImage& b)
{
    const std::vector<TexPoint> profile = {
        {-1, 1e-9, 0}, {0, 0, 0.5}, {-std::cos(kPi * x), -std::sin(kPi * x), 1}, {0, 0, 1.5}, {1, 1e-9, 2}};
    DrawFoldColumns(surface, a, b, BuildFoldColumns(a.width(), 2, profile));
}

void Flip(double x, LockedBitmap& surface, QImage& a, QImage& b)
{
    const double phi = kPi * x;
    const double c = std::cos(phi), s = std::sin(phi);
    std::vector<TexPoint> profile;
    if (x <= 0.5)
        profile = {{-c, -s, 0}, {c, s, 1}};
    else
        profile = {{c, s, 1}, {-c, -s, 2}};
    DrawFoldColumns(surface, a, b, BuildFoldColumns(a.width(), 2, profile));
}

void PageTurn(double x, LockedBitmap& surface, QImage& a, QImage& b)
{
    RenderPageCurl(surface, a, b, x, 2.0, 0, 0.08);
}

void PageRoll(double x, LockedBitmap& surface, QImage& a, QImage& b)
{
    RenderPageCurl(surface, a, b, x, 2.0, 1, 0.08);
}

} // namespace tavex::transitions
