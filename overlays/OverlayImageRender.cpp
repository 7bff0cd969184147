// Drawing of the picture kinds: the image callout's cache and the spotlight.
#include <overlays/BoxBlur.h>
#include <overlays/Numeric_p.h>
#include <overlays/CalloutPolygon.h>
#include <overlays/ColorMatrix.h>
#include <overlays/Geometry.h>
#include <overlays/GlassCallout.h>
#include <overlays/ImageEffects.h>
#include <overlays/OverlayImage.h>

#include <platform/win/RectTracker.h>

#include <QElapsedTimer>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

// Render times are per frame: off unless QT_LOGGING_RULES asks for them.
Q_LOGGING_CATEGORY(lcOverlays, "tavex.overlays", QtInfoMsg)

namespace {

QColor ToQColor(OverlayColor argb)
{
    return QColor::fromRgba(static_cast<QRgb>(argb));
}

// A float rectangle of movie space in frame pixels, rounded down.
QRect MapFloor(const OverlayPlacement& p, double x, double y, double w, double h)
{
    return QVXOverlayGeometry::FloorRect(QVXOverlayGeometry::MapRect(p, QRectF(x, y, w, h)));
}

using tavex::overlays::SaturateInt;

// The callout's cache and its shadow cost time in proportion to their
// pixels, on the streaming thread: 8 megapixels holds a 3840 x 2160 frame.
constexpr long long kMaxCachePixels = 1LL << 23;

// A top-down bitmap carries a negative biHeight; placement needs the magnitude.
SIZE FrameSize(const BITMAPINFOHEADER* header)
{
    return {header->biWidth, std::abs(header->biHeight)};
}

} // namespace

void COverlay::BuildShadowImage(const QImage* image, int radius, int offsetX, int offsetY, int opacity, COLORREF colour,
                                int compose, QImage** out)
{
    if (out)
        *out = CreateShadowBitmap(image, radius, offsetX, offsetY, opacity, colour, compose);
}

// Scales each indent by destination over source, one axis at a time. With a source 100 wide and a
// left indent of 10, a destination 200 wide gives 20 and one 50 wide gives 5. With VectorGrow only
// the shrinking case applies, so the wider destination keeps 10.
POINT COverlayImage::GetTextOffset() const
{
    POINT offset = {TextLeftIndent, TextTopIndent};
    const QImage* source = CurrentSourceImage();
    if (!source || source->isNull())
        return offset;
    const double sw = source->width(), sh = source->height();
    if (!VectorGrow) {
        if (RectDest_Width > sw)
            offset.x = SaturateInt(RectDest_Width / sw * TextLeftIndent);
        if (RectDest_Height > sh)
            offset.y = SaturateInt(RectDest_Height / sh * TextTopIndent);
    }
    if (sw > RectDest_Width)
        offset.x = SaturateInt(TextLeftIndent * RectDest_Width / sw);
    if (sh > RectDest_Height)
        offset.y = SaturateInt(TextTopIndent * RectDest_Height / sh);
    return offset;
}

// Works in the box as it is before rotation: each axis is shifted to the origin and stretched, and
// RotateFlipPoint then turns the result by Rotate. Without a source picture every point becomes
// (0, 0).
std::pair<double, double> COverlayImage::MapPolygonPoint(double x, double y) const
{
    if (!CurrentSourceImage())
        return {0.0, 0.0};
    const double W = std::max(1.0f, RectDest_Width), H = std::max(1.0f, RectDest_Height);
    // An odd Rotate is a quarter turn, so the unrotated box has the destination's width and height
    // exchanged.
    const bool quarter = Rotate % 2 != 0;
    const double U = quarter ? H : W, V = quarter ? W : H;
    // Without a design size the polygon's own bounding box stands for it.
    double refW = ReferenceSize.cx, refH = ReferenceSize.cy, originX = 0, originY = 0;
    if (refW <= 0 || refH <= 0) {
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        if (!Poly.empty()) {
            minX = maxX = Poly[0].x;
            minY = maxY = Poly[0].y;
            for (const auto& v : Poly.Vertices()) {
                minX = std::min(minX, v.x);
                maxX = std::max(maxX, v.x);
                minY = std::min(minY, v.y);
                maxY = std::max(maxY, v.y);
            }
        }
        originX = minX;
        originY = minY;
        refW = maxX - minX;
        refH = maxY - minY;
    }
    // With VectorGrow and a box no smaller than the design, points up to grow keep their distance
    // from the near edge and later ones from the far edge, so only the middle stretches. For ref
    // 100, box 160 and grow 40, 30 stays 30 and 90 becomes 150. Otherwise the mapping is
    // proportional, so 50 becomes 80, and a ref of 0 gives 0 instead of a division by zero.
    auto axis = [&](double v, double origin, double ref, double box, int grow) {
        v -= origin;
        if (VectorGrow && ref <= box)
            return v <= grow ? v : box + v - ref;
        return ref > 0 ? box * v / ref : 0.0;
    };
    double px = axis(x, originX, refW, U, XGrow), py = axis(y, originY, refH, V, YGrow);
    RotateFlipPoint(Rotate, U, V, px, py);
    return {px, py};
}

QVXCalloutEffects::CalloutShape COverlayImage::MapPolygon(const QVXCalloutEffects::CalloutShape& shape) const
{
    QVXCalloutEffects::CalloutShape mapped = shape;
    for (auto& v : mapped.Vertices()) {
        const auto [x, y] = MapPolygonPoint(v.x, v.y);
        v.x = x;
        v.y = y;
    }
    return mapped;
}

ColorMatrix COverlayImage::MakeAlphaAttributes(float alpha)
{
    ColorMatrix m;
    m.m[3][3] = alpha;
    return m;
}

// Maps each colour channel linearly so that 0 becomes the black colour's value and 255 the white
// one's; row 4 holds the added constant. For a channel with black 32 and white 224 the factor is
// 192/255 and the constant 32/255. The default masks give factor 1 and constant 0, which leaves
// colours unchanged. The alpha bytes of both masks are ignored.
ColorMatrix COverlayImage::MakeColorRemapAttributes(OverlayColor black, OverlayColor white, float scale)
{
    ColorMatrix m;
    for (int c = 0; c < 3; ++c) {
        const int shift = 16 - 8 * c; // red, green, blue
        const float b = static_cast<float>((black >> shift) & 0xFF), w = static_cast<float>((white >> shift) & 0xFF);
        m.m[c][c] = (w - b) / 255.0f;
        m.m[4][c] = b / 255.0f;
    }
    m.m[3][3] = scale;
    return m;
}

void COverlayImage::DrawSelection(QPainter& painter, const BITMAPINFOHEADER* header)
{
    if (!Selected || !header)
        return;
    // COverlayImageAbove::Render calls this with Lock already held, so the lock has to allow a
    // second entry by the same thread.
    CSingleLock lock(&Lock, TRUE);
    if (!Tracker || !HasMovieSize())
        return;
    const OverlayPlacement p = GetPlacement(FrameSize(header));
    const QPoint origin = QVXOverlayGeometry::PlacementOrigin(p);
    const QRect movie(origin, QSize(MovieWidth, MovieHeight));
    const QRect overlay = MapFloor(p, RectDest_X, RectDest_Y, RectDest_Width, RectDest_Height);
    // Only the part of the overlay that lies inside the movie area is framed.
    const QRect both = overlay & movie;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(ToQColor(SelectionColor), 4));
    painter.setBrush(Qt::NoBrush);
    const QRect inner = both.adjusted(1, 1, -1, -1);
    // With a pen, drawRect outlines one pixel beyond the width and height it is given, hence the
    // subtraction.
    painter.drawRect(QRect(inner.left(), inner.top(), inner.width() - 1, inner.height() - 1));
    painter.restore();
    if (GetAutoSize() == 0) {
        const RECT previous = Tracker->m_rect;
        // The tracker borrows this rectangle for one draw and gets its own back. QRect's right and
        // bottom are inclusive while RECT's are exclusive: a QRect at 10 of width 20 has right()
        // 29, so the RECT needs 30.
        Tracker->m_rect = {both.left(), both.top(), both.right() + 1, both.bottom() + 1};
        Tracker->Draw(&painter);
        Tracker->m_rect = previous;
    }
}

void COverlayImageAbove::RebuildImage(QImage* source)
{
    if (!UseDropShadow || !source)
        return;
    // The cached bitmap was composed with the former shadow state, so it goes too; the next
    // BuildCache sees the new ShadowBitmap and adds the shadow.
    ShadowBitmap.reset();
    DropCache();
    ShadowBitmap = MakeShadowImage(*source, 4.0, ShadowOpacity / 100.0, true);
}

void COverlayImageAbove::BuildCache(const QImage& source, int w, int h)
{
    auto cache = std::make_unique<QImage>(w, h, QImage::Format_ARGB32);
    cache->fill(0u);
    // The glass branch draws from the polygon alone and takes no pixels from source. It works on a
    // copy, so Poly keeps its design coordinates for the next size; smoothing comes first, in
    // those coordinates, and MapPolygon then fits the outline to the destination.
    if (Glassy && !Poly.empty()) {
        QVXCalloutEffects::CalloutShape shape = Poly;
        QVXCalloutEffects::SmoothCalloutPolygon(shape, 3);
        shape = MapPolygon(shape);
        QVXCalloutEffects::NormaliseCalloutShape(shape);
        QPainter painter(cache.get());
        QVXCalloutEffects::RenderGlassCallout(
            painter, QVXCalloutEffects::CBlankBackground(w, h, 0), shape, QVXCalloutEffects::CCircleBevel(15),
            QVXCalloutEffects::CGlassyLighting({0.2, 0.3, -1}, 150, 150, 0.03, 0.06), WhiteColorMask, 1.0, 1.0);
    } else {
        // Scaled by the library, colour-mapped by our own matrix.
        const QImage scaled = source.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        *cache = ApplyColorMatrix(scaled, MakeColorRemapAttributes(ColorMask, WhiteColorMask, 1.0f));
    }
    if (ShadowBitmap)
        ReplaceWithShadowedImage(cache, 2.0 * ShadowBlur, ShadowOpacity / 100.0, true);
    CachedBitmap = std::move(cache);
    // This records the size asked for, which Render compares with the destination, while drawing
    // uses the bitmap's own width and height.
    CachedSize = {w, h};
}

// Readies the picture and its shadow, refreshes the cache when the destination size has changed,
// then draws cache, text and selection in that order. The preparation comes before the frame is
// tested, so a call with a header but no frame still carries it out.
void COverlayImageAbove::Render(QImage* frame, BITMAPINFOHEADER* header, REFERENCE_TIME start, REFERENCE_TIME)
{
    if (!header)
        return;
    const OverlayPlacement P = GetPlacement(FrameSize(header));
    CSingleLock lock(&Lock, TRUE);
    // A lent picture serves this one drawing, however it ends.
    struct EndLoan {
        // The reference lets the destructor clear the member on every return path. Being declared
        // after the lock, it is destroyed first, so the loan ends while Lock is still held.
        const QImage*& lent;
        ~EndLoan() { lent = nullptr; }
    } endLoan{m_lentImage};
    if (!m_lentImage && !SourceImage)
        LoadSourceImage();
    // A lent picture is turned on a copy; an own one once per cycle.
    QImage turnedLent;
    if (m_lentImage && Rotate % 8 != 0)
        turnedLent = RotateFlip(*m_lentImage, Rotate);
    // The owned picture is turned in place, so without this guard each frame would rotate it
    // further.
    if (!Prepared) {
        if (!m_lentImage && SourceImage)
            *SourceImage = RotateFlip(*SourceImage, Rotate);
        Prepared = 1;
        if (UseDropShadow)
            NeedsRebuild = 1;
    }
    const QImage* source = m_lentImage ? (turnedLent.isNull() ? m_lentImage : &turnedLent) : SourceImage.get();
    if (NeedsRebuild) {
        // RebuildImage takes a non-const image, so it gets a copy and cannot alter the source,
        // which may be a lent picture.
        QImage copy = source ? *source : QImage();
        RebuildImage(source ? &copy : nullptr);
        NeedsRebuild = 0;
    }
    if (!frame || frame->isNull() || !HasMovieSize())
        return;
    const double alpha = GetFadeFactor(start) * Opacity;
    if (!source || source->isNull())
        return;
    QElapsedTimer timer;
    timer.start();
    // The product is formed in long long because two large ints could overflow before the
    // comparison. A 3840 x 2160 rectangle gives 8,294,400 pixels, just under the limit of
    // 8,388,608.
    const int w = SaturateInt(static_cast<double>(RectDest_Width)),
              h = SaturateInt(static_cast<double>(RectDest_Height));
    // A cache the size of a damaged document's rectangle is not made.
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMaxCachePixels)
        return;
    if (!CachedBitmap || CachedSize.cx != w || CachedSize.cy != h)
        BuildCache(*source, w, h);

    QPainter painter(frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The fade is applied to a temporary image, so the cache stays at full strength and one cache
    // serves all steps of a fade.
    const QImage faded = ApplyColorMatrix(*CachedBitmap, MakeAlphaAttributes(static_cast<float>(alpha)));
    painter.drawImage(MapFloor(P, RectDest_X, RectDest_Y, CachedBitmap->width(), CachedBitmap->height()), faded);
    // RenderCache fades by the same alpha as the picture and is placed at the indents
    // GetTextOffset has scaled, so it follows a stretched callout.
    if (RenderCache && !RenderCache->isNull()) {
        const POINT offset = GetTextOffset();
        const QImage text = ApplyColorMatrix(*RenderCache, MakeAlphaAttributes(static_cast<float>(alpha)));
        painter.drawImage(
            MapFloor(P, RectDest_X + offset.x, RectDest_Y + offset.y, RenderCache->width(), RenderCache->height()),
            text);
    }
    qCDebug(lcOverlays, "%s: %f", qUtf8Printable(FriendlyName.qt()), timer.nsecsElapsed() / 1e9);
    DrawSelection(painter, header);
}

// Copies the spot, blurs and dims the whole frame, then draws the optional shadow and the
// magnified copy over it. Two ramps run side by side: g for the zoom and B for blur and
// brightness.
void COverlaySpotlight::Render(QImage* frame, BITMAPINFOHEADER* header, REFERENCE_TIME start, REFERENCE_TIME)
{
    if (!frame || frame->isNull() || !header || !HasMovieSize())
        return;
    const bool steady = DisableFading || AlwaysVisible;
    // The zoom grows over ZoomLength from the fade start and shrinks over the same length before
    // End + FadeOut.
    const double g = steady ? 1.0
                            : FadeFactor(static_cast<double>(GetFadeStart()), static_cast<double>(End + FadeOut),
                                         static_cast<double>(ZoomLength), static_cast<double>(ZoomLength),
                                         static_cast<double>(start));
    // Runs from 1 to ZoomLevel percent as g rises: for ZoomLevel 150 and g 0.5, z is 1.25.
    const double z = 1 + g * (ZoomLevel / 100.0 - 1);
    int ox = 0, oy = 0;
    float sx = 1, sy = 1;
    const SIZE size = FrameSize(header);
    ComputePlacement(size, ox, sx, oy, sy);
    const int fw = frame->width(), fh = frame->height();
    long long w = SaturateInt(RectangleWidth * sx + 0.5), h = SaturateInt(RectangleHeight * sy + 0.5);
    const int x = SaturateInt(sx * RectangleX + ox + 0.5), y = SaturateInt(sy * RectangleY + oy + 0.5);
    // The spot is trimmed at the right and bottom edges: x 1900 and w 100 in a frame 1920 wide
    // leave w 20. One that starts left of or above the frame is not trimmed; the return below
    // leaves the frame untouched.
    if (y + h > fh)
        h = static_cast<long long>(fh) - y;
    if (x + w > fw)
        w = static_cast<long long>(fw) - x;
    // The spot is taken before the blur, so it stays sharp.
    if (w <= 0 || h <= 0 || x < 0 || y < 0)
        return;
    const QImage spot =
        frame->copy(x, y, static_cast<int>(w), static_cast<int>(h)).convertToFormat(QImage::Format_ARGB32);
    const double B = GetFadeFactor(start);
    // At B 0 the radius is 0 and the brightness factor 1, so the effect grows from the plain
    // frame. At B 1 a Brightness of 150 gives 150/256, about 0.59.
    BlurBitmap(*frame, B * BlurRadius, 1 + B * (Brightness / 256.0 - 1), false, BlurColour);
    // Keeps the spot's centre fixed while it grows. For x 100, w 200 and z 1.5, L is 50 and the
    // drawn width 300, so the centre stays at 200.
    double L = (1 - z) * w * 0.5 + x, T = (1 - z) * h * 0.5 + y;
    if (Offset) {
        L += w * HorzOffset / 100.0;
        T += h * VertOffset / 100.0;
    }
    // The shadow goes on after the blur, which would smear it, and before the spot, which must
    // cover it.
    if (AddShadow) {
        const RECT r = {SaturateInt(L), SaturateInt(T), SaturateInt(L + z * w), SaturateInt(T + z * h)};
        DarkenShadowRect(*frame, r, SaturateInt(static_cast<double>(sx) * ShadowOffset_X),
                         SaturateInt(static_cast<double>(sy) * ShadowOffset_Y),
                         SaturateInt(ShadowBlurPixels * static_cast<double>(sx)),
                         SaturateInt(ShadowBlurPixels * static_cast<double>(sy)), 0.3);
    }
    QPainter painter(frame);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(L, T, z * w, z * h), spot);
    DrawSelection(painter, header);
}
