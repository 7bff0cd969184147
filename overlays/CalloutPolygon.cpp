/*
 * Reworks callout outlines and turns them into text and back. Smoothing and normalising both read
 * the old vertices through their next links, build a fresh shape with Append and move it over the
 * old one at the end. Normalising also puts the vertices of each contour next to each other in
 * ring order, which the text writer needs to tell where a contour begins. The parser rebuilds the
 * rings from the '#' marks alone.
 */
#include <overlays/CalloutPolygon.h>

#include <charconv>
#include <cmath>
#include <string>

namespace QVXCalloutEffects {

namespace {

struct Point {
    double x, y;
};

Point Bezier(Point a, Point b, Point c, Point d, double u)
{
    // The four weights add up to 1; u = 0 gives a and u = 1 gives d exactly, so the curve meets
    // the straight edges at its ends.
    const double v = 1.0 - u;
    const double k0 = v * v * v, k1 = 3 * v * v * u, k2 = 3 * v * u * u, k3 = u * u * u;
    return {k0 * a.x + k1 * b.x + k2 * c.x + k3 * d.x, k0 * a.y + k1 * b.y + k2 * c.y + k3 * d.y};
}

// "%f": white space, a sign, then a decimal number; false when none.
bool ScanFloat(const std::string& text, std::size_t& pos, float& value)
{
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    bool negative = false;
    std::size_t at = pos;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // std::from_chars takes a minus sign itself, so without this test "+-5" would read as -5.
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        return false;
    float v = 0.0f;
    const char* first = text.data() + at;
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
    if (ptr == first)
        return false;
    // Text such as "inf" or "1e99" is a number to std::from_chars but has no finite float value;
    // it is consumed and counts as 0.
    if (ec == std::errc::result_out_of_range || !std::isfinite(v))
        v = 0.0f;
    // The position moves past the number only on success; on failure the caller's pos has at most
    // skipped white space.
    pos = static_cast<std::size_t>(ptr - text.data());
    value = negative ? -v : v;
    return true;
}

CString FormatNumber(double v)
{
    CString s;
    s.Format(u"%f", v);
    // Only digits after a point may be trimmed: "12.500000" becomes "12.5" and "10.000000" becomes
    // "10", but a "10" without a point would lose its zero.
    if (s.Find(u'.') >= 0) {
        s.TrimRight(u'0');
        s.TrimRight(u'.');
    }
    return s;
}

} // namespace

void SmoothCalloutPolygon(CalloutShape& polygon, int steps)
{
    const std::size_t n = polygon.size();
    if (n == 0 || steps < 1)
        return;
    CalloutShape result;
    auto at = [&](std::size_t i) { return Point{polygon[i].x, polygon[i].y}; };
    auto valid = [&](std::int32_t i) { return i >= 0 && static_cast<std::size_t>(i) < n; };
    // Vertex i stands for the corner at its successor c, so the output begins with the second
    // corner of a contour. The corners are read from the unchanged polygon, because a curve needs
    // the original neighbours.
    for (std::size_t i = 0; i < n; ++i) {
        if (!valid(polygon[i].next) || !valid(polygon[polygon[i].next].next))
            continue;
        const std::size_t ci = static_cast<std::size_t>(polygon[i].next);
        const std::size_t ni = static_cast<std::size_t>(polygon[ci].next);
        const Point p = at(i), c = at(ci), nx = at(ni);
        // Each contour starts afresh, whether its first corner is kept or
        // curved, so smoothing never joins two contours.
        const bool start = i > 0 && polygon[i - 1].next != static_cast<std::int32_t>(i);
        const double ax = p.x - c.x, ay = p.y - c.y, bx = nx.x - c.x, by = nx.y - c.y;
        const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
        // The angle between the directions back to p and on to nx: a straight run gives -1, a
        // right angle 0. A zero-length side counts as 1, so that corner is kept as it is.
        const double cosine = (la > 0 && lb > 0) ? (ax * bx + ay * by) / (la * lb) : 1.0;
        if (cosine > -0.866) {
            result.Append(c.x, c.y, start);
            continue;
        }
        // The curve begins and ends 40% of the way along the two sides, so curves at both ends of
        // one side still leave its middle fifth straight. For p = (0, 0), c = (10, 0) and nx =
        // (20, 1) the four points are (6, 0), (9, 0), (11, 0.1) and (14, 0.4).
        const Point k0{0.6 * c.x + 0.4 * p.x, 0.6 * c.y + 0.4 * p.y};
        const Point k1{0.9 * c.x + 0.1 * p.x, 0.9 * c.y + 0.1 * p.y};
        const Point k2{0.9 * c.x + 0.1 * nx.x, 0.9 * c.y + 0.1 * nx.y};
        const Point k3{0.6 * c.x + 0.4 * nx.x, 0.6 * c.y + 0.4 * nx.y};
        for (int t = 0; t <= steps; ++t) {
            const Point q = Bezier(k0, k1, k2, k3, static_cast<double>(t) / steps);
            result.Append(q.x, q.y, t == 0 && start);
        }
    }
    polygon = std::move(result);
}

void NormaliseCalloutShape(CalloutShape& shape)
{
    const std::size_t n = shape.size();
    auto valid = [&](std::int32_t i) { return i >= 0 && static_cast<std::size_t>(i) < n; };
    double area = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!valid(shape[i].next))
            continue;
        const CalloutVertex& a = shape[i];
        const CalloutVertex& b = shape[static_cast<std::size_t>(a.next)];
        // Adds up twice the signed area over all contours together; with y down, a positive total
        // means clockwise. Since the links of all contours are turned at once, a hole wound
        // against its outline stays that way.
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0.0) {
        // Each vertex first points to itself, so one that no other vertex links to ends up as a
        // ring of its own.
        std::vector<std::int32_t> reversed(n);
        for (std::size_t i = 0; i < n; ++i)
            reversed[i] = static_cast<std::int32_t>(i);
        for (std::size_t i = 0; i < n; ++i) {
            if (valid(shape[i].next))
                reversed[static_cast<std::size_t>(shape[i].next)] = static_cast<std::int32_t>(i);
        }
        for (std::size_t i = 0; i < n; ++i)
            shape[i].next = reversed[i];
    }
    CalloutShape rebuilt;
    for (std::size_t start : shape.ContourStarts()) {
        bool first = true;
        for (std::size_t i : shape.Contour(start)) {
            const CalloutVertex& v = shape[i];
            const CalloutVertex& next = valid(v.next) ? shape[static_cast<std::size_t>(v.next)] : v;
            const double dx = next.x - v.x, dy = next.y - v.y;
            // The vertex is measured against its successor, so the last of a run of equal points
            // survives. A contour of a single vertex has distance 0 to itself and vanishes.
            if (dx * dx + dy * dy < 1e-14)
                continue;
            rebuilt.Append(v.x, v.y, first);
            first = false;
        }
    }
    shape = std::move(rebuilt);
}

CString FormatPolyText(const CalloutShape& polygon)
{
    CalloutShape shape = polygon;
    NormaliseCalloutShape(shape);
    CString text;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (i > 0)
            text += u" ";
        // The last vertex of a ring links back to the ring's start, not to the next index, and
        // that marks a new contour.
        if (i == 0 || shape[i - 1].next != static_cast<std::int32_t>(i))
            text += u"#";
        text += FormatNumber(shape[i].x);
        text += u",";
        text += FormatNumber(shape[i].y);
    }
    return text;
}

CalloutShape ParsePolyText(const CString& text)
{
    CalloutShape shape;
    const std::string all = text.toUtf8();
    std::size_t pos = 0;
    while (pos < all.size()) {
        while (pos < all.size() && all[pos] == ' ')
            ++pos;
        const std::size_t end = std::min(all.find(' ', pos), all.size());
        // Reached only when trailing spaces have run to the end of the text; the outer loop then
        // stops.
        if (end == pos)
            continue;
        std::string piece = all.substr(pos, end - pos);
        pos = end;
        bool start = false;
        if (piece[0] == '#') {
            start = true;
            piece.erase(0, 1);
        }
        float x = 0.0f, y = 0.0f;
        std::size_t at = 0;
        // Whatever follows the second number within the piece is ignored. A malformed piece still
        // adds a vertex, so its '#' is not lost.
        const bool two = ScanFloat(piece, at, x) && at < piece.size() && piece[at++] == ',' && ScanFloat(piece, at, y);
        if (!two)
            x = y = 0.0f;
        shape.Append(x, y, start);
    }
    return shape;
}

} // namespace QVXCalloutEffects
