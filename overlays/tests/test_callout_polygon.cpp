// Callout outlines: contour links, orientation, smoothing and the text form.
#include <overlays/CalloutPolygon.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace QVXCalloutEffects;

namespace {

// The flag passed to Append is true for the first vertex of a contour only, and that is what
// separates one contour from the next.
CalloutShape Shape(std::initializer_list<std::initializer_list<std::pair<double, double>>> contours)
{
    CalloutShape shape;
    for (const auto& contour : contours) {
        bool first = true;
        for (const auto& [x, y] : contour) {
            shape.Append(x, y, first);
            first = false;
        }
    }
    return shape;
}

TEST(CalloutPolygonTest, AppendedVerticesCloseTheirContours)
{
    const CalloutShape shape = Shape({{{0, 0}, {10, 0}, {10, 10}}, {{20, 20}, {30, 20}}});
    // next holds an index into the whole shape, not into the contour. The second contour owns
    // vertices 3 and 4, so vertex 4 links back to 3.
    EXPECT_EQ(shape[0].next, 1);
    EXPECT_EQ(shape[2].next, 0);
    EXPECT_EQ(shape[4].next, 3);
    EXPECT_EQ(shape.ContourStarts(), (std::vector<std::size_t>{0, 3}));
}

TEST(CalloutPolygonTest, TextFormWritesContoursWithTrimmedNumbers)
{
    EXPECT_EQ(FormatPolyText(Shape({{{0, 0}, {10, 0}, {10, 10}}, {{20, 20}, {30, 20}, {30, 30}}}))
                  .Compare(u"#0,0 10,0 10,10 #20,20 30,20 30,30"),
              0);
    EXPECT_EQ(FormatPolyText(Shape({{{12.5, 3}, {20.25, 3}, {20, 10}}})).Compare(u"#12.5,3 20.25,3 20,10"), 0);
    EXPECT_TRUE(FormatPolyText(CalloutShape()).IsEmpty());
}

TEST(CalloutPolygonTest, TextReadsContoursAndOddPieces)
{
    // Only the first point marked: one contour of three points.
    const CalloutShape one = ParsePolyText(u"#0,0  10,0 10,10 ");
    // The doubled and trailing blanks must not turn into extra points.
    ASSERT_EQ(one.size(), 3u);
    EXPECT_EQ(one.ContourStarts().size(), 1u);
    EXPECT_EQ(FormatPolyText(one).Compare(u"#0,0 10,0 10,10"), 0);
    // Counter-clockwise on the screen: written reversed, first point kept.
    EXPECT_EQ(FormatPolyText(ParsePolyText(u"#0,0 10,10 10,0")).Compare(u"#0,0 10,0 10,10"), 0);
    // A piece without two numbers is the point (0, 0).
    const CalloutShape odd = ParsePolyText(u"#5,6 7 x,1 8;9 --1,2 12.5,3");
    ASSERT_EQ(odd.size(), 6u);
    // Pieces 1 to 4 are the ones without two readable numbers. Each still takes a vertex, so the
    // last point stays at index 5, and the parser keeps the repeats that NormaliseCalloutShape
    // would drop.
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(odd[i].x, 0.0) << i;
        EXPECT_EQ(odd[i].y, 0.0) << i;
    }
    EXPECT_EQ(odd[5].x, 12.5);
    EXPECT_EQ(odd[5].y, 3.0);
    EXPECT_TRUE(ParsePolyText(u"").empty());
}

TEST(CalloutPolygonTest, NormalisingDropsRepeatedVertices)
{
    // The first contour loses its second (0, 0) and keeps three vertices. The second shrinks to a
    // single point and goes away entirely, so one contour start is left.
    CalloutShape shape = Shape({{{0, 0}, {0, 0}, {10, 0}, {10, 10}}, {{5, 5}, {5, 5}}});
    NormaliseCalloutShape(shape);
    ASSERT_EQ(shape.size(), 3u);
    EXPECT_EQ(shape.ContourStarts().size(), 1u);
    EXPECT_EQ(shape[0].x, 0.0);
    EXPECT_EQ(shape[1].x, 10.0);
}

TEST(CalloutPolygonTest, SmoothingKeepsRightAnglesAndCurvesGentleBends)
{
    CalloutShape rectangle = Shape({{{0, 0}, {10, 0}, {10, 5}, {0, 5}}});
    CalloutShape smoothed = rectangle;
    SmoothCalloutPolygon(smoothed, 3);
    // All four corners are right angles, so no points are added.
    ASSERT_EQ(smoothed.size(), 4u);
    // Each output point is the corner after the walked vertex.
    EXPECT_EQ(smoothed[0].x, 10.0);
    // The walk begins at vertex 0 and puts out vertex 1 first, so the last output point wraps
    // round to the original (0, 0).
    EXPECT_EQ(smoothed[3].x, 0.0);
    EXPECT_EQ(smoothed[3].y, 0.0);

    CalloutShape circle;
    // The points lie 10 degrees apart, so each corner is a gentle bend and comes out as four
    // points: 36 * 4 = 144.
    for (int i = 0; i < 36; ++i)
        circle.Append(100 * std::cos(i * M_PI / 18), 100 * std::sin(i * M_PI / 18), i == 0);
    SmoothCalloutPolygon(circle, 3);
    EXPECT_EQ(circle.size(), 36u * 4u);
    EXPECT_EQ(circle.ContourStarts().size(), 1u);

    // Two contours stay two.
    CalloutShape two = Shape({{{0, 0}, {10, 0}, {10, 10}}, {{20, 20}, {30, 20}, {30, 30}}});
    SmoothCalloutPolygon(two, 3);
    // Each contour has to be walked and closed on its own; running on from one into the next would
    // leave a single start.
    EXPECT_EQ(two.ContourStarts().size(), 2u);
}

} // namespace
