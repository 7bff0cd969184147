// Orientation, colour matrices, drop shadows and the spotlight's shadow.
#include <overlays/ColorMatrix.h>
#include <overlays/ImageEffects.h>
#include <overlays/OverlayImage.h>

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

const QRgb kTopLeft = 0xFFFF0000u, kTopRight = 0xFF00FF00u, kBottomLeft = 0xFF0000FFu, kBottomRight = 0xFFFFFF00u;

// 100 x 50 with a colour per quadrant and one marked pixel.
QImage Quadrants()
{
    QImage image(100, 50, QImage::Format_ARGB32);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            image.setPixel(x, y, y < 25 ? (x < 50 ? kTopLeft : kTopRight) : (x < 50 ? kBottomLeft : kBottomRight));
    image.setPixel(3, 1, 0xFF123456u);
    return image;
}

TEST(ImageEffectsTest, RotateFlipFollowsTheDrawingLibrarysTypes)
{
    struct {
        int type, w, h;
        QRgb topLeft, topRight, bottomLeft;
        int markX, markY;
    } const cases[] = {
        {0, 100, 50, kTopLeft, kTopRight, kBottomLeft, 3, 1},
        {1, 50, 100, kBottomLeft, kTopLeft, kBottomRight, 48, 3}, // 90 degrees clockwise
        {2, 100, 50, kBottomRight, kBottomLeft, kTopRight, 96, 48},
        {3, 50, 100, kTopRight, kBottomRight, kTopLeft, 1, 96},   // 270 degrees clockwise
        {4, 100, 50, kTopRight, kTopLeft, kBottomRight, 96, 1},   // mirrored left to right
        {5, 50, 100, kTopLeft, kBottomLeft, kTopRight, 1, 3},     // turned, then mirrored
        {6, 100, 50, kBottomLeft, kBottomRight, kTopLeft, 3, 48}, // upside down
        {7, 50, 100, kBottomRight, kTopRight, kBottomLeft, 48, 96},
    };
    const QImage source = Quadrants();
    for (const auto& c : cases) {
        const QImage out = RotateFlip(source, c.type);
        ASSERT_EQ(out.width(), c.w) << c.type;
        ASSERT_EQ(out.height(), c.h) << c.type;
        EXPECT_EQ(out.pixel(0, c.h - 1 == 0 ? 0 : 10), c.topLeft) << c.type;
        EXPECT_EQ(out.pixel(c.w - 1, 10), c.topRight) << c.type;
        EXPECT_EQ(out.pixel(0, c.h - 1), c.bottomLeft) << c.type;
        EXPECT_EQ(out.pixel(c.markX, c.markY), 0xFF123456u) << c.type;
    }
}

TEST(ImageEffectsTest, PolygonPointsTurnWithTheImage)
{
    COverlayImageAbove overlay;
    overlay.SetSourceImage(new QImage(Quadrants()));
    overlay.RectDest_Width = 200;
    overlay.RectDest_Height = 100;
    struct {
        int type;
        double x, y, ex, ey;
    } const cases[] = {
        {0, 20, 10, 20, 10},  {2, 20, 10, 180, 90}, {4, 20, 10, 180, 10}, {6, 20, 10, 20, 90},
        {1, 10, 20, 180, 10}, {3, 10, 20, 20, 90},  {5, 10, 20, 20, 10},  {7, 10, 20, 180, 90},
    };
    for (const auto& c : cases) {
        overlay.Rotate = c.type;
        // The design space equals the box before turning.
        overlay.ReferenceSize = c.type % 2 ? SIZE{100, 200} : SIZE{200, 100};
        const auto [x, y] = overlay.MapPolygonPoint(c.x, c.y);
        EXPECT_DOUBLE_EQ(x, c.ex) << c.type;
        EXPECT_DOUBLE_EQ(y, c.ey) << c.type;
    }
}

TEST(ImageEffectsTest, PolygonMappingScalesGrowsAndCopesWithoutADesignSize)
{
    COverlayImageAbove overlay;
    EXPECT_EQ(overlay.MapPolygonPoint(5, 5), std::make_pair(0.0, 0.0)) << "no source image";
    overlay.SetSourceImage(new QImage(10, 10, QImage::Format_ARGB32));
    overlay.RectDest_Width = 200;
    overlay.RectDest_Height = 100;
    overlay.ReferenceSize = {100, 50};
    EXPECT_EQ(overlay.MapPolygonPoint(10, 10), std::make_pair(20.0, 20.0));
    // Vector growth: points beyond the grow line keep their distance to the
    // far edge, the others their place.
    overlay.VectorGrow = 1;
    overlay.XGrow = 50;
    overlay.YGrow = 25;
    EXPECT_EQ(overlay.MapPolygonPoint(10, 10), std::make_pair(10.0, 10.0));
    EXPECT_EQ(overlay.MapPolygonPoint(90, 40), std::make_pair(190.0, 90.0));
    // No design size: the polygon's bounding box maps onto the callout.
    overlay.VectorGrow = 0;
    overlay.ReferenceSize = {0, 0};
    QVXCalloutEffects::CalloutShape poly;
    poly.Append(10, 10, true);
    poly.Append(30, 10, false);
    poly.Append(30, 20, false);
    overlay.SetPolygon(poly);
    EXPECT_EQ(overlay.MapPolygonPoint(10, 10), std::make_pair(0.0, 0.0));
    EXPECT_EQ(overlay.MapPolygonPoint(30, 20), std::make_pair(200.0, 100.0));
    EXPECT_EQ(overlay.MapPolygonPoint(20, 15), std::make_pair(100.0, 50.0));
}

TEST(ImageEffectsTest, ColourRemapSendsBlackAndWhiteToTheMasks)
{
    QImage image(3, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, 0xFF000000u);
    image.setPixel(1, 0, 0xFFFFFFFFu);
    image.setPixel(2, 0, 0x80808080u);
    const QImage out = ApplyColorMatrix(image, COverlayImage::MakeColorRemapAttributes(0xFF102030u, 0xFFF0E0D0u, 0.5f));
    EXPECT_EQ(out.pixel(0, 0), 0x80102030u);
    EXPECT_EQ(out.pixel(1, 0), 0x80F0E0D0u);
    // Half way between the masks; alpha halved.
    EXPECT_EQ(out.pixel(2, 0), qRgba(0x80, 0x80, 0x80, 0x40));
    EXPECT_TRUE(COverlayImage::MakeColorRemapAttributes(0xFF000000u, 0xFFFFFFFFu, 1.0f).IsIdentity());
    const QImage faded = ApplyColorMatrix(image, COverlayImage::MakeAlphaAttributes(0.25f));
    EXPECT_EQ(faded.pixel(1, 0), 0x40FFFFFFu);
}

TEST(ImageEffectsTest, ShadowImagesGrowByTheRoundedRadius)
{
    QImage square(10, 10, QImage::Format_ARGB32);
    square.fill(0xFFFF0000u);
    const auto shadow = MakeShadowImage(square, 3.6, 1.0, false);
    ASSERT_EQ(shadow->size(), QSize(18, 18));
    // Black everywhere; alpha full in the middle; the corner's windows are
    // cut to 5 x 5 and hold one opaque pixel: 255 / 5 / 5.
    EXPECT_EQ(shadow->pixel(9, 9), 0xFF000000u);
    EXPECT_EQ(shadow->pixel(0, 0), 0x0A000000u);
    const auto shadowed = MakeShadowedImage(square, 4, 1.0, true);
    ASSERT_EQ(shadowed->size(), QSize(18, 18));
    EXPECT_EQ(shadowed->pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(shadowed->pixel(9, 9), 0xFFFF0000u);
    EXPECT_EQ(qRgb(0, 0, 0) & 0xFFFFFF, shadowed->pixel(14, 14) & 0xFFFFFF);
    EXPECT_GT(qAlpha(shadowed->pixel(14, 14)), 0);
    std::unique_ptr<QImage> replaced = std::make_unique<QImage>(square);
    ReplaceWithShadowedImage(replaced, 2, 0.75, false);
    EXPECT_EQ(replaced->size(), QSize(14, 14));
}

TEST(ImageEffectsTest, AShadowBlurPastAnyShadowIsDrawnAtTheLargest)
{
    // Blurs an overlay file can hold: twice its largest whole number, and
    // values that are no radius at all.
    QImage square(10, 10, QImage::Format_ARGB32);
    square.fill(0xFFFF0000u);
    const int side = 10 + 2 * int(kMaxShadowRadius);
    for (double radius : {2.0 * 2147483647.0, 1e300, std::nan(""), HUGE_VAL}) {
        const auto shadow = MakeShadowedImage(square, radius, 0.75, true);
        const QSize expected = std::isfinite(radius) ? QSize(side, side) : QSize(10, 10);
        EXPECT_EQ(shadow->size(), expected) << radius;
    }
    EXPECT_EQ(MakeShadowImage(square, -5, 1.0, false)->size(), QSize(10, 10));
}

TEST(ImageEffectsTest, ShadowBitmapSumsAlphaTwiceInTheColour)
{
    QImage dot(1, 1, QImage::Format_ARGB32);
    dot.fill(0xFFFFFFFFu);
    std::unique_ptr<QImage> out(CreateShadowBitmap(&dot, 1, 1, 1, 100, RGB(10, 20, 30), 0));
    ASSERT_TRUE(out);
    ASSERT_EQ(out->size(), QSize(3, 3));
    // First pass: 255 / 9 = 28 in the 3 x 3 around the dot; second pass sums
    // the nine cells around the centre.
    EXPECT_EQ(out->pixel(1, 1), qRgba(10, 20, 30, 28));
    // A corner sees four of them.
    EXPECT_EQ(out->pixel(0, 0), qRgba(10, 20, 30, 28 * 4 / 9));
    std::unique_ptr<QImage> half(CreateShadowBitmap(&dot, 1, 1, 1, 50, RGB(10, 20, 30), 0));
    EXPECT_EQ(qAlpha(half->pixel(0, 0)), 28 * 4 * 50 / 900);
    // Composed: the image itself at (0, 0) over the shadow.
    std::unique_ptr<QImage> composed(CreateShadowBitmap(&dot, 1, 1, 1, 50, RGB(10, 20, 30), 1));
    EXPECT_EQ(composed->pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(composed->pixel(1, 1), half->pixel(1, 1));
    EXPECT_EQ(CreateShadowBitmap(nullptr, 1, 0, 0, 50, 0, 0), nullptr);
    // The overlay operation hands the same out.
    COverlayImageAbove overlay;
    QImage* built = nullptr;
    overlay.BuildShadowImage(&dot, 2, 0, 0, 100, 0, 0, &built);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->size(), QSize(5, 5));
    delete built;
}

TEST(ImageEffectsTest, ShadowBitmapPlacesTheImageAtItsOffsetClipped)
{
    // Radius 0 keeps the alpha as it was placed, so the canvas shows where
    // and how much of the image landed; the painter places it the same way.
    QImage image(5, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, qRgba(0, 0, 0, 10 + 40 * y + 8 * x));
    const struct {
        int x, y;
    } offsets[] = {{0, 0}, {2, 1}, {-3, 2}, {4, -2}, {-6, 0}, {0, 9}, {-4, -3}};
    for (const auto& offset : offsets) {
        std::unique_ptr<QImage> out(CreateShadowBitmap(&image, 0, offset.x, offset.y, 100, RGB(1, 2, 3), 0));
        ASSERT_TRUE(out);
        QImage expected(5, 4, QImage::Format_ARGB32);
        expected.fill(0u);
        {
            QPainter painter(&expected);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(offset.x, offset.y, image);
        }
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(out->pixel(x, y), qRgba(1, 2, 3, qAlpha(expected.pixel(x, y))))
                    << offset.x << "," << offset.y << " at " << x << "," << y;
    }
}

TEST(ImageEffectsTest, DarkenShadowRectDimsRightOfAndBelowTheSpot)
{
    QImage frame(60, 60, QImage::Format_RGB32);
    frame.fill(qRgb(200, 100, 50));
    // Spot (10, 10)-(30, 30), shadow 5 right and below, hard edges.
    DarkenShadowRect(frame, {10, 10, 30, 30}, 5, 5, 0, 0, 0.3);
    auto dimmed = [](int v) { return v * 77 >> 8; };
    // Inside the spot and left of it: untouched.
    EXPECT_EQ(frame.pixel(20, 20), qRgb(200, 100, 50));
    EXPECT_EQ(frame.pixel(16, 32), qRgb(dimmed(200), dimmed(100), dimmed(50)));
    EXPECT_EQ(frame.pixel(32, 16), qRgb(dimmed(200), dimmed(100), dimmed(50)));
    // The one-pixel rim of the shadow keeps full brightness.
    EXPECT_EQ(frame.pixel(34, 20), qRgb(200, 100, 50));
    EXPECT_EQ(frame.pixel(20, 34), qRgb(200, 100, 50));
    EXPECT_EQ(frame.pixel(15, 32), qRgb(200, 100, 50));
    EXPECT_EQ(frame.pixel(40, 40), qRgb(200, 100, 50));
    // Soft edges ramp from 256 at the rim to 77 inside.
    QImage soft(60, 60, QImage::Format_RGB32);
    soft.fill(qRgb(200, 200, 200));
    DarkenShadowRect(soft, {10, 10, 30, 30}, 10, 10, 3, 3, 0.3);
    // Four pixels in from the shadow's edges the factor is 77; one pixel in
    // it is 256 - 4 * 179 / 16.
    EXPECT_EQ(qRed(soft.pixel(25, 35)), dimmed(200));
    EXPECT_EQ(qRed(soft.pixel(21, 35)), 200 * (256 - 4 * 179 / 16) >> 8);
    EXPECT_EQ(qRed(soft.pixel(20, 35)), 200);
    QImage untouched = soft;
    DarkenShadowRect(soft, {10, 10, 30, 30}, -1, 5, 3, 3, 0.3);
    EXPECT_EQ(soft, untouched);
}

TEST(ImageEffectsTest, AShadowBeyondTheFrameLeavesItUntouched)
{
    // Spots of a damaged document whose shadow edge passes the int range:
    // narrowed unclamped, it wrapped to a column far left of the frame.
    constexpr LONG kMax = std::numeric_limits<LONG>::max();
    const struct {
        RECT spot;
        int dx, dy;
    } cases[] = {
        {{kMax - 5, 0, kMax, 30}, 100, 5},
        {{0, kMax - 5, 30, kMax}, 5, 100},
        {{kMax - 5, kMax - 5, kMax, kMax}, 100, 100},
        {{70, 10, 90, 30}, 5, 5},
    };
    for (const auto& c : cases) {
        QImage frame(60, 60, QImage::Format_RGB32);
        frame.fill(qRgb(200, 100, 50));
        const QImage before = frame;
        DarkenShadowRect(frame, c.spot, c.dx, c.dy, 2, 2, 0.3);
        EXPECT_EQ(frame, before) << c.spot.left << "," << c.spot.top;
    }
}

} // namespace
