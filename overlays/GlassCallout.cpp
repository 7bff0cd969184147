/*
 * Draws a callout as a piece of bevelled glass over a background. BuildGlassGrid turns the outline
 * into a height and a surface normal per pixel, ShadeGlassGrid bends the view through that surface
 * to pick a background pixel and adds light and tint, and RenderGlassCallout runs both and paints
 * the result. The bevel supplies the profile at the rim and the lighting the brightness for a
 * normal. Contours are expected to run clockwise on the screen, since the side that counts as
 * inside for the bevel follows from their direction.
 */
#include <overlays/GlassCallout.h>

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace QVXCalloutEffects {

namespace {

struct Point2 {
    double x, y;
};

double Cross2(Point2 a, Point2 b)
{
    return a.x * b.y - a.y * b.x;
}

std::uint32_t Channel(std::uint32_t c, int shift)
{
    return (c >> shift) & 0xFF;
}

// The outward normal of an edge; zero for a zero-length edge.
Point2 OutwardNormal(Point2 p0, Point2 p1)
{
    const double len = std::hypot(p1.x - p0.x, p1.y - p0.y);
    if (len == 0)
        return {0, 0};
    // The edge direction turned by a quarter: (0, 0) to (1, 0) gives (0, -1), which points up on
    // the screen and so out of a clockwise contour.
    return {(p1.y - p0.y) / len, (p0.x - p1.x) / len};
}

} // namespace

double CCircleBevel::HeightAt(double d) const
{
    // A quarter circle that rises from 0 at the rim to r at distance r: with r = 10, d = 2 gives
    // sqrt(100 - 64) = 6. The max keeps the root valid for a negative d.
    return d < r ? std::sqrt(std::max(0.0, r * r - (r - d) * (r - d))) : r;
}

double CCircleBevel::SlopeAt(double d, double height) const
{
    // The steepness of the same circle, 8 / 6 = 1.33 in that example. At the rim the height is 0
    // and the quotient infinite, so the cap of 100 applies.
    return std::min(100.0, (r - d) / height);
}

double CCircleBevel::SlopeAtDistance(double d) const
{
    // The two ends are answered first: at d = 0 the root below would be 0, and from r inwards the
    // glass is flat.
    if (d <= 0)
        return 100;
    if (d >= r)
        return 0;
    return std::min(100.0, (r - d) / std::sqrt(r * r - (r - d) * (r - d)));
}

CGlassyLighting::CGlassyLighting(Vector3 lightDirection, double diffuse, double highlight, double width, double start)
    : light(Normalise(lightDirection)), diffuseScale(diffuse), highlightScale(highlight), highlightWidth(width),
      highlightStart(start)
{
}

double CGlassyLighting::Intensity(const Vector3& N) const
{
    // The light direction mirrored at the surface; its z part tells how far the reflection points
    // towards the viewer.
    const Vector3 R = light - ScaleVec3(2 * Dot(light, N), N);
    const double s = R.z;
    // A linear ramp from s = 1 - highlightStart up to s = 1 - highlightWidth. With start 0.5,
    // width 0.1 and scale 100, s = 0.7 gives (0.7 - 0.5) / (0.9 - 0.5) * 100 = 50. The clamp holds
    // it at its ends.
    const double highlight =
        std::clamp(highlightScale * (s - (1 - highlightStart)) / ((1 - highlightWidth) - (1 - highlightStart)), 0.0,
                   highlightScale);
    const double diffuse = std::max(0.0, (light.x * N.x + light.y * N.y - light.z * N.z) * diffuseScale);
    // What a flat surface with normal (0, 0, 1) receives. Taking it off makes the diffuse part a
    // difference from flat glass, so slopes turned away from the light come out negative and
    // darken the pixel.
    const double base = -light.z * diffuseScale;
    return base > 0 ? highlight + diffuse - base : highlight + diffuse;
}

Vector3 Refract(double ratio, const Vector3& I, const Vector3& N)
{
    const double a = Dot(I, N);
    const Vector3 t = ScaleVec3(ratio, I - ScaleVec3(a, N));
    const double tt = Dot(t, t);
    // No refracted ray exists when the scaled part is already longer than 1; the ray is reflected
    // instead, and the root below stays valid.
    if (tt > 1)
        return I - ScaleVec3(2 * a, N);
    return t - ScaleVec3(std::sqrt(1 - tt), N);
}

void BuildGlassGrid(GlassGrid& grid, const CalloutShape& original, const IBevel& bevel, const QRect* clip)
{
    grid = GlassGrid();
    CalloutShape shape = original;
    // Moves vertices off whole rows. An edge from y = 5 to 10 then covers rows 6 to 10 and the
    // next one, from 10 down, starts at row 11. With a vertex exactly on row 10 both edges would
    // count there and the inside test would flip. The change is made on a copy.
    for (CalloutVertex& v : shape.Vertices())
        v.y += 0.0001;
    const std::size_t count = shape.size();
    auto valid = [&](std::int32_t i) { return i >= 0 && static_cast<std::size_t>(i) < count; };
    if (count == 0)
        return;
    double minX = shape[0].x, maxX = minX, minY = shape[0].y, maxY = minY;
    for (const CalloutVertex& v : shape.Vertices()) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY))
        return;
    // Cut to the target before anything is allocated for it.
    double left = std::ceil(minX), top = std::ceil(minY), right = std::floor(maxX), bottom = std::floor(maxY);
    if (clip) {
        left = std::max(left, static_cast<double>(clip->left()));
        top = std::max(top, static_cast<double>(clip->top()));
        // QRect::right() is the last column inside, while the grid's right and bottom are
        // exclusive, hence the + 1.
        right = std::min(right, static_cast<double>(clip->right() + 1));
        bottom = std::min(bottom, static_cast<double>(clip->bottom() + 1));
    }
    // An outline wholly outside the target would give a negative size; this makes it an empty
    // grid.
    right = std::max(right, left);
    bottom = std::max(bottom, top);
    // Checked before the cell array is sized, so an oversized outline costs no memory and leaves
    // the grid empty.
    if (right - left > 1e5 || bottom - top > 1e5)
        return;
    grid.left = static_cast<std::int32_t>(left);
    grid.top = static_cast<std::int32_t>(top);
    grid.right = static_cast<std::int32_t>(right);
    grid.bottom = static_cast<std::int32_t>(bottom);
    const int W = grid.right - grid.left, H = grid.bottom - grid.top;
    grid.cells.assign(static_cast<std::size_t>(W) * static_cast<std::size_t>(H), GlassCell());
    grid.rowStarts.resize(static_cast<std::size_t>(H));
    for (int i = 0; i < H; ++i)
        grid.rowStarts[static_cast<std::size_t>(i)] = static_cast<std::size_t>(i) * static_cast<std::size_t>(W);
    if (W == 0 || H == 0)
        return;

    // Scanline crossings per row.
    std::vector<std::vector<double>> crossings(static_cast<std::size_t>(H));
    for (std::size_t i = 0; i < count; ++i) {
        if (!valid(shape[i].next))
            continue;
        const CalloutVertex& a = shape[i];
        const CalloutVertex& b = shape[static_cast<std::size_t>(a.next)];
        if (a.y == b.y)
            continue;
        const double lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
        const int from = std::max(grid.top, static_cast<int>(std::ceil(lo)));
        const int to = std::min(grid.bottom, static_cast<int>(std::floor(hi + 1)));
        // The x where the edge meets row y. Horizontal edges were skipped above, so the divisor is
        // not zero.
        for (int y = from; y < to; ++y)
            crossings[static_cast<std::size_t>(y - grid.top)].push_back((y - a.y) * (b.x - a.x) / (b.y - a.y) + a.x);
    }
    const double full = bevel.GetMaxHeight();
    for (int row = 0; row < H; ++row) {
        std::vector<double>& list = crossings[static_cast<std::size_t>(row)];
        list.push_back(1e9);
        std::sort(list.begin(), list.end());
        for (int col = 0; col < W; ++col) {
            const double x = grid.left + col;
            const auto before = std::lower_bound(list.begin(), list.end(), x) - list.begin();
            // Even-odd rule: with crossings at 10.5 and 20.5, x = 15 has one to its left and is
            // inside, while x = 25 has two and is outside. Inside cells start flat at full height;
            // the two bevel passes below only lower them, so this fill has to come first.
            if (before % 2 == 1) {
                GlassCell& cell = grid.At(grid.left + col, grid.top + row);
                cell.normal = {0, 0, 1};
                cell.height = full;
            }
        }
    }

    const double r = bevel.GetWidth();
    // Visits the cells of a box, rounded outwards and cut to the grid. The box is only a rough
    // choice, and the visitors test the exact distance themselves.
    auto cellsNear = [&](double cx0, double cy0, double cx1, double cy1, auto&& visit) {
        const int x0 = std::max(grid.left, static_cast<int>(std::floor(cx0)));
        const int x1 = std::min(grid.right - 1, static_cast<int>(std::ceil(cx1)));
        const int y0 = std::max(grid.top, static_cast<int>(std::floor(cy0)));
        const int y1 = std::min(grid.bottom - 1, static_cast<int>(std::ceil(cy1)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                visit(x, y, grid.At(x, y));
    };

    // Concave corners get a rounded bevel.
    for (std::size_t i = 0; i < count; ++i) {
        if (!valid(shape[i].next) || !valid(shape[static_cast<std::size_t>(shape[i].next)].next))
            continue;
        const CalloutVertex& pv = shape[i];
        const CalloutVertex& cv = shape[static_cast<std::size_t>(pv.next)];
        const CalloutVertex& nv = shape[static_cast<std::size_t>(cv.next)];
        const Point2 P{pv.x, pv.y}, C{cv.x, cv.y}, N{nv.x, nv.y};
        // In a clockwise contour a positive cross product is a convex corner. There the strips of
        // the two edges overlap and the lower height wins, so no extra piece is needed.
        if (Cross2({C.x - P.x, C.y - P.y}, {N.x - C.x, N.y - C.y}) > 0)
            continue;
        const Point2 n1 = OutwardNormal(P, C), n2 = OutwardNormal(C, N);
        // The inward normals of the two edges. At a concave corner the strips end along these
        // directions and leave a wedge between them, which is filled here as a sector around C.
        const Point2 a{-n1.x, -n1.y}, b{-n2.x, -n2.y};
        // The edges run on almost straight, so there is no gap to fill.
        if ((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) < 1e-9)
            continue;
        const double ab = Cross2(a, b);
        cellsNear(C.x - r, C.y - r, C.x + r, C.y + r, [&](int x, int y, GlassCell& cell) {
            const Point2 v{x - C.x, y - C.y};
            const double d = std::hypot(v.x, v.y);
            if (d > r || cell.height < 0)
                return;
            // Between a and b the shorter way round.
            if (d > 0 && !(ab > 0 ? Cross2(a, v) >= 0 && Cross2(v, b) >= 0 : Cross2(a, v) <= 0 && Cross2(v, b) <= 0))
                return;
            if (ab == 0)
                return;
            const double h = bevel.HeightAt(d);
            // The lowest height wins, so the nearest rim shapes the cell whatever the order of the
            // corners and edges.
            if (h < cell.height) {
                cell.height = h;
                const Point2 u = d > 0 ? Point2{-v.x / d, -v.y / d} : Point2{0, 0};
                // The horizontal part points to the corner, and z is one over the slope: a slope
                // of 8 / 6 gives (1, 0, 0.75), normalised to (0.8, 0, 0.6). The 1e-9 avoids a
                // division by zero where the slope is 0, and the normal there points almost
                // straight up.
                cell.normal = Normalise({u.x, u.y, 1 / (bevel.SlopeAt(d, h) + 1e-9)});
            }
        });
    }

    // Straight strips along every edge.
    for (std::size_t i = 0; i < count; ++i) {
        if (!valid(shape[i].next))
            continue;
        const CalloutVertex& av = shape[i];
        const CalloutVertex& bv = shape[static_cast<std::size_t>(av.next)];
        const Point2 p0{av.x, av.y}, p1{bv.x, bv.y};
        const double len = std::hypot(p1.x - p0.x, p1.y - p0.y);
        if (len == 0)
            continue;
        const Point2 n = OutwardNormal(p0, p1);
        // The edge moved inwards by the bevel width; the four points bound the strip.
        const Point2 q0{p0.x - r * n.x, p0.y - r * n.y}, q1{p1.x - r * n.x, p1.y - r * n.y};
        cellsNear(std::min({p0.x, p1.x, q0.x, q1.x}), std::min({p0.y, p1.y, q0.y, q1.y}),
                  std::max({p0.x, p1.x, q0.x, q1.x}), std::max({p0.y, p1.y, q0.y, q1.y}),
                  [&](int x, int y, GlassCell& cell) {
                      if (cell.height <= 0)
                          return;
                      // t is the position along the edge, from 0 to 1, and d the distance to it,
                      // positive on the inner side. For the edge (0, 0) to (10, 0) the point (3,
                      // 2) gives t = 0.3 and d = 2.
                      const double t = ((x - p0.x) * (p1.x - p0.x) + (y - p0.y) * (p1.y - p0.y)) / (len * len);
                      const double d = ((p1.x - p0.x) * (y - p0.y) - (x - p0.x) * (p1.y - p0.y)) / len;
                      if (t < 0 || t > 1 || d < 0 || d > r)
                          return;
                      const double h = bevel.HeightAt(d);
                      if (h < cell.height) {
                          cell.height = h;
                          cell.normal = Normalise({n.x, n.y, 1 / (bevel.SlopeAt(d, h) + 1e-9)});
                      }
                  });
    }
}

QImage ShadeGlassGrid(const GlassGrid& grid, const IFastPixelAccessBitmap& background, const ILighting& lighting,
                      std::uint32_t tint, double tintWeight, double ratio)
{
    const int W = grid.right - grid.left, H = grid.bottom - grid.top;
    QImage out(W, H, QImage::Format_ARGB32);
    // An empty grid gives a null image, which the caller has to test for.
    if (out.isNull())
        return out;
    // Most of a wide callout can be flat, so its light is computed once.
    const double flat = lighting.Intensity({0, 0, 1});
    for (int i = 0; i < H; ++i) {
        auto* row = reinterpret_cast<std::uint32_t*>(out.scanLine(i));
        for (int j = 0; j < W; ++j) {
            const GlassCell& cell =
                grid.cells[grid.rowStarts[static_cast<std::size_t>(i)] + static_cast<std::size_t>(j)];
            const Vector3& N = cell.normal;
            // Surface normals have length 1, so anything clearly shorter marks a cell without
            // glass, which stays fully transparent; 0.99 leaves room for rounding.
            if (Dot(N, N) <= 0.99) {
                row[j] = 0;
                continue;
            }
            int status = 0;
            std::uint32_t c;
            double intensity;
            // Looking straight down on flat glass the ray is not bent, so the background pixel
            // directly below is read without sampling between pixels.
            if (N.x * N.x + N.y * N.y < 1e-14) {
                c = background.GetPixelChecked(grid.left + j, grid.top + i, status);
                intensity = flat;
            } else {
                const Vector3 T = Refract(ratio, {0, 0, -1}, N);
                // Follows the bent ray down through the height of the glass. With N = (0.6, 0,
                // 0.8), ratio 0.5 and height 8, T is about (-0.332, 0, -0.943), so the sample lies
                // about 2.8 pixels to the left.
                c = background.SamplePixel(grid.left + j - cell.height * T.x / T.z,
                                           grid.top + i - cell.height * T.y / T.z, status);
                intensity = lighting.Intensity(N);
            }
            std::uint32_t pixel = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                // The tint is blended in by weight, and the light is added in full on top:
                // background 200, tint 100, weight 0.25 and light 30 give 150 + 30 + 25 = 205.
                // Negative or excessive sums are clamped, and alpha stays 255.
                const double v = (1 - tintWeight) * Channel(c, shift) + intensity + tintWeight * Channel(tint, shift);
                pixel |= static_cast<std::uint32_t>(std::clamp(std::trunc(v), 0.0, 255.0)) << shift;
            }
            row[j] = pixel;
        }
    }
    return out;
}

void RenderGlassCallout(QPainter& painter, const IFastPixelAccessBitmap& background, const CalloutShape& shape,
                        const IBevel& bevel, const ILighting& lighting, std::uint32_t tint, double tintWeight,
                        double ratio)
{
    GlassGrid grid;
    // The clip rectangle starts at (0, 0) of the device, so the outline's coordinates are taken as
    // device pixels. Without a device there is no clip, and the size limit in BuildGlassGrid alone
    // bounds the grid.
    const QRect target =
        painter.device() ? QRect(0, 0, painter.device()->width(), painter.device()->height()) : QRect();
    BuildGlassGrid(grid, shape, bevel, painter.device() ? &target : nullptr);
    const QImage shaded = ShadeGlassGrid(grid, background, lighting, tint, tintWeight, ratio);
    if (!shaded.isNull())
        painter.drawImage(grid.left, grid.top, shaded);
}

} // namespace QVXCalloutEffects
