// The small rectangle helpers.
#include <overlays/ColorMatrix.h>
#include <overlays/Geometry.h>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace QVXOverlayGeometry;

namespace {

TEST(GeometryTest, RectanglesConvertOffsetInflateAndFloor)
{
    const QRectF r = FromEdges(1.5, 2.5, 11.5, 7.5);
    EXPECT_EQ(r, QRectF(1.5, 2.5, 10, 5));
    double l, t, rr, b;
    ToEdges(r, l, t, rr, b);
    EXPECT_EQ(rr, 11.5);
    EXPECT_EQ(b, 7.5);
    EXPECT_EQ(Offset(r, QPoint(1, -1)), QRectF(2.5, 1.5, 10, 5));
    EXPECT_EQ(Offset(r, QPointF(0.5, 0.5)), QRectF(2, 3, 10, 5));
    EXPECT_EQ(Inflate(r, 2), QRectF(-0.5, 0.5, 14, 9));
    // Position and size are floored separately. -1.5 goes down to -2, where a cast to int would
    // give -1, and the width 3.9 becomes 3.
    EXPECT_EQ(FloorRect(QRectF(-1.5, 2.7, 3.9, 4.1)), QRect(-2, 2, 3, 4));
    EXPECT_TRUE(SamePoint({1, 2}, {1, 2}));
    EXPECT_FALSE(SamePoint({1, 2}, {1, 2.5}));
    EXPECT_EQ(NormaliseVector({3, 4}), QPointF(0.6, 0.8));
    // A zero vector has no direction and stays zero instead of dividing by its length.
    EXPECT_EQ(NormaliseVector({0, 0}), QPointF(0, 0));
    EXPECT_EQ(ImageRect(QImage(7, 3, QImage::Format_ARGB32)), QRectF(0, 0, 7, 3));
}

TEST(GeometryTest, PlacementMapsRectanglesAndItsOrigin)
{
    // The values are scale and offset for x, then for y: x = 10 * 2 - 80.5 = -60.5, y = 20 * 0.5 +
    // 40 = 50.
    const OverlayPlacement p{2.0, -80.5, 0.5, 40.0};
    EXPECT_EQ(MapRect(p, QRectF(10, 20, 30, 40)), QRectF(-60.5, 50, 60, 20));
    EXPECT_EQ(PlacementOrigin(p), QPoint(-81, 40));
}

TEST(GeometryTest, ImagesDrawThroughTheirAttributes)
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(0xFFFFFFFFu);
    QImage target(4, 4, QImage::Format_ARGB32);
    target.fill(0xFF000000u);
    QPainter painter(&target);
    ColorMatrix half;
    // This entry scales alpha, so white at half strength over black gives about 128.
    half.m[3][3] = 0.5f;
    DrawImage(painter, image, QRectF(0, 0, 4, 4), half);
    // The painter must finish before the target's pixels are read.
    painter.end();
    EXPECT_NEAR(qRed(target.pixel(2, 2)), 128, 1);
}

} // namespace
