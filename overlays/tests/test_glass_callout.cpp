// Glassy callouts: the height field of the bevel and its shading.
#include "OverlayTestUtil.h"

#include <overlays/GlassCallout.h>

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace QVXCalloutEffects;

namespace {

CalloutShape Polygon(std::initializer_list<std::pair<double, double>> points)
{
    CalloutShape shape;
    bool first = true;
    for (const auto& [x, y] : points) {
        shape.Append(x, y, first);
        first = false;
    }
    return shape;
}

const CGlassyLighting& Lighting()
{
    static const CGlassyLighting lighting({0.2, 0.3, -1}, 150, 150, 0.03, 0.06);
    return lighting;
}

QImage Render(const CalloutShape& shape, QRgb tint, int size = 100)
{
    QImage target(size, size, QImage::Format_ARGB32);
    target.fill(0u);
    QPainter painter(&target);
    RenderGlassCallout(painter, CBlankBackground(size, size, 0), shape, CCircleBevel(15), Lighting(), tint, 1.0, 1.0);
    return target;
}

TEST(GlassCalloutTest, LightingGivesTheFlatTopItsHighlightOnly)
{
    EXPECT_NEAR(Lighting().Intensity({0, 0, 1}), 3.6, 0.01);
    // A slope leaning toward negative x and y catches the full highlight.
    double best = 0;
    for (double lean = 0.05; lean < 0.6; lean += 0.01)
        best = std::max(best, Lighting().Intensity(Normalise({-lean * 0.55, -lean * 0.83, 1})));
    EXPECT_GT(best, 140);
    EXPECT_LE(best, 150);
    // Steep slopes come out darker than the flat top.
    EXPECT_LT(Lighting().Intensity(Normalise({1, 0, 0.2})), 3.6);
}

TEST(GlassCalloutTest, RefractionWithRatioOneLooksStraightThrough)
{
    for (const Vector3 n : {Vector3{0, 0, 1}, Normalise({0.3, -0.2, 1}), Normalise({-2, 1, 0.5})}) {
        const Vector3 t = Refract(1.0, {0, 0, -1}, n);
        EXPECT_NEAR(t.x, 0, 1e-12);
        EXPECT_NEAR(t.y, 0, 1e-12);
        EXPECT_NEAR(t.z, -1, 1e-12);
    }
}

TEST(GlassCalloutTest, SquareIsTintPlusLightingInsideAndTransparentOutside)
{
    const QRgb tint = qRgba(0x40, 0x80, 0x60, 0xFF);
    // Every vertex on an integer row: the small shift still fills it.
    const QImage out = Render(Polygon({{20, 20}, {80, 20}, {80, 80}, {20, 80}}), tint);
    overlaytest::SavePng(out, "glass", "square");
    EXPECT_EQ(out.pixel(50, 50), qRgba(0x43, 0x83, 0x63, 0xFF));
    EXPECT_EQ(out.pixel(36, 50), qRgba(0x43, 0x83, 0x63, 0xFF));
    for (const QPoint outside : {QPoint(5, 5), QPoint(19, 50), QPoint(50, 81), QPoint(90, 90)})
        EXPECT_EQ(out.pixel(outside), 0u) << outside.x() << "," << outside.y();
    // Near the inner rim of the top edge the highlight adds well over 100,
    // along the left edge less; the right and bottom edges get no highlight.
    auto brightest = [&](bool vertical, int from, int to) {
        int best = 0;
        for (int k = from; k < to; ++k)
            best = std::max(best, qRed(vertical ? out.pixel(50, k) : out.pixel(k, 50)));
        return best;
    };
    EXPECT_GT(brightest(true, 21, 36), 0x40 + 120);
    EXPECT_GT(brightest(false, 21, 36), 0x40 + 60);
    EXPECT_LE(brightest(true, 65, 80), 0x43 + 10);
    EXPECT_LE(brightest(false, 65, 80), 0x43 + 10);
    // The steep outer part is darker than the flat top on every side.
    EXPECT_LT(qGreen(out.pixel(20, 50)), 0x83);
    EXPECT_LT(qGreen(out.pixel(79, 50)), 0x83);
    EXPECT_LT(qGreen(out.pixel(50, 20)), 0x83);
    EXPECT_LT(qGreen(out.pixel(50, 79)), 0x83);
}

TEST(GlassCalloutTest, ConcaveCornerGetsARoundBevel)
{
    // An L: the corner at (50, 50) turns against the outline.
    const CalloutShape shape = Polygon({{10, 10}, {50, 10}, {50, 50}, {90, 50}, {90, 90}, {10, 90}});
    const CCircleBevel bevel(15);
    GlassGrid grid;
    BuildGlassGrid(grid, shape, bevel);
    const double shift = 0.0001;
    // Cells inside the L, diagonally past the corner, lie on the disc.
    for (int k = 2; k <= 10; k += 4) {
        const int x = 50 - k, y = 50 + k;
        const double d = std::hypot(x - 50.0, y - (50.0 + shift));
        // The edges' own strips can be lower, never the disc higher.
        EXPECT_LE(grid.At(x, y).height, bevel.HeightAt(d) + 1e-9) << k;
    }
    // Outside the shape stays empty; the flat top keeps the full height.
    EXPECT_LT(grid.At(70, 30).height, 0);
    EXPECT_DOUBLE_EQ(grid.At(30, 70).height, 15);
    EXPECT_EQ(Render(shape, 0xFF808080u).pixel(70, 30), 0u);
}

TEST(GlassCalloutTest, GridIsCutToTheTarget)
{
    // A shape far larger than the bitmap allocates only the bitmap's cells.
    const CalloutShape huge = Polygon({{-1e6, -1e6}, {1e6, -1e6}, {1e6, 1e6}, {-1e6, 1e6}});
    const QImage out = Render(huge, 0xFF204060u, 40);
    EXPECT_EQ(out.pixel(20, 20), qRgba(0x23, 0x43, 0x63, 0xFF));
    EXPECT_EQ(out.pixel(0, 0), qRgba(0x23, 0x43, 0x63, 0xFF));
    // An empty shape draws nothing.
    EXPECT_EQ(Render(CalloutShape(), 0xFF204060u, 10).pixel(5, 5), 0u);
}

} // namespace
