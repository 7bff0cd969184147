/*
 * Checks the arithmetic of tagTIMESCALE, which maps times to pixels and holds the visible range,
 * without any widget. Most tests start from one round-numbered axis, so expected spans, starts and
 * pixels can be worked out by hand. They cover zooming, scrolling, fitting a range onto the axis,
 * refused requests and zero values.
 */
#include <player/timeline/TimeScale.h>

#include <gtest/gtest.h>

namespace {

// 600,000 units on 600 usable pixels (margins 19 and 19).
tagTIMESCALE Scale600()
{
    // The width of 638 less both margins leaves 600 pixels, which makes one pixel 1000 units when
    // everything is shown.
    tagTIMESCALE scale;
    scale.SetMargins(19, 19);
    scale.SetWidth(638);
    scale.SetVisibleStartEnd(600000, 0, true);
    scale.ZoomToAll();
    return scale;
}

} // namespace

TEST(TimeScaleTest, DerivedValuesOfTheWholeAxis)
{
    const tagTIMESCALE scale = Scale600();
    EXPECT_EQ(scale.UsableWidth(), 600);
    EXPECT_EQ(scale.FitUnitsPerPixel(), 1000);
    EXPECT_EQ(scale.minimumUnitsPerPixel, 6);
    // The smallest span is the minimum units per pixel times the usable width: 6 * 600 = 3600.
    EXPECT_EQ(scale.SmallestSpan(), 3600);
    EXPECT_TRUE(scale.IsShowingAll());
    EXPECT_DOUBLE_EQ(scale.ZoomPercent(), 100.0);
}

TEST(TimeScaleTest, ZoomStepsAddTheStepToThePercentage)
{
    tagTIMESCALE scale = Scale600();
    struct Step {
        bool in;
        LONGLONG span;
    };
    // The step of 2 adds 200 points: 100% to 300% shows 600000 / 3 = 200000, and 500% shows
    // 120000. Zooming out takes the same steps back.
    const Step steps[] = {{true, 200000}, {true, 120000}, {false, 200000}, {false, 600000}};
    for (const Step& step : steps) {
        ASSERT_TRUE(step.in ? scale.ZoomIn(300000) : scale.ZoomOut(300000));
        EXPECT_EQ(scale.visibleEnd - scale.visibleStart, step.span) << (step.in ? "in" : "out");
    }
    EXPECT_FALSE(scale.CanZoomOut());
    EXPECT_FALSE(scale.ZoomOut(0));
}

TEST(TimeScaleTest, ZoomAroundATime)
{
    struct Case {
        LONGLONG start, end, t, expectedStart;
    };
    // Outside the view: centred on the old view's middle; inside: the time
    // keeps its place in the view.
    const Case cases[] = {
        {100000, 300000, 500000, 200000 - 60000},
        {100000, 300000, 150000, 150000 - 30000},
    };
    for (const Case& c : cases) {
        tagTIMESCALE scale = Scale600();
        ASSERT_TRUE(scale.ZoomToRange(c.start, c.end));
        const int pixel = scale.TimeToX(c.t);
        ASSERT_TRUE(scale.ZoomIn(c.t));
        // In the second case 150000 lies a quarter into the old view, so the new 120000 span
        // starts a quarter of itself, 30000, before it.
        EXPECT_EQ(scale.visibleStart, c.expectedStart) << c.t;
        EXPECT_EQ(scale.visibleEnd - scale.visibleStart, 120000);
        if (c.t >= c.start && c.t <= c.end) {
            EXPECT_NEAR(scale.TimeToX(c.t), pixel, 1);
        }
    }
}

TEST(TimeScaleTest, NormalizeKeepsTheSpanOnTheAxis)
{
    const tagTIMESCALE scale = Scale600();
    struct Case {
        LONGLONG s, e, span, outS, outE;
        bool full;
    };
    const Case cases[] = {
        {-5000, 15000, 20000, 0, 20000, true},         // before 0: shifted right
        {590000, 610000, 20000, 580000, 600000, true}, // past the length: shifted left
        {-10, 700000, 700010, 0, 600000, false},       // longer than the axis: all of it
        {30000, 10000, 20000, 10000, 30000, true},     // reversed
    };
    for (const Case& c : cases) {
        // NormalizeRange changes its arguments in place, so it works on copies. It returns false
        // only for the range that cannot keep its span.
        LONGLONG s = c.s, e = c.e;
        EXPECT_EQ(scale.NormalizeRange(s, e, c.span), c.full) << c.s;
        EXPECT_EQ(s, c.outS) << c.s;
        EXPECT_EQ(e, c.outE) << c.s;
    }
}

TEST(TimeScaleTest, RefusedRangesChangeNothing)
{
    tagTIMESCALE scale = Scale600();
    const LONGLONG start = scale.visibleStart, end = scale.visibleEnd, upp = scale.unitsPerPixel;
    EXPECT_FALSE(scale.ZoomToRange(5000, 5000));
    EXPECT_FALSE(scale.ZoomToRange(6000, 5000));
    EXPECT_FALSE(scale.ZoomToRange(-1, 5000));
    EXPECT_EQ(scale.visibleStart, start);
    EXPECT_EQ(scale.visibleEnd, end);
    EXPECT_EQ(scale.unitsPerPixel, upp);
    EXPECT_FALSE(scale.CanZoomToRange(0, 600000)); // the view already
    EXPECT_TRUE(scale.CanZoomToRange(0, 300000));
    EXPECT_FALSE(scale.ScrollTo(700000, 1));
    // Anchors 0, 1 and 2 are accepted in the next test; 3 is refused.
    EXPECT_FALSE(scale.ScrollTo(1000, 3));
}

TEST(TimeScaleTest, ScrollToAnchorsAndPixels)
{
    tagTIMESCALE scale = Scale600();
    ASSERT_TRUE(scale.ZoomToRange(0, 60000));
    ASSERT_TRUE(scale.ScrollTo(300000, 1));
    // Anchor 1 puts the time at the left edge, which is pixel 19 because of the margin; anchor 2
    // puts it at the right edge.
    EXPECT_EQ(scale.visibleStart, 300000);
    EXPECT_EQ(scale.TimeToX(300000), 19);
    EXPECT_EQ(scale.XToTime(19), 300000);
    ASSERT_TRUE(scale.ScrollTo(300000, 2));
    EXPECT_EQ(scale.visibleEnd, 300000);
    ASSERT_TRUE(scale.ScrollTo(590000, 0));
    EXPECT_EQ(scale.visibleEnd, 600000); // clamped at the end, span kept
    EXPECT_EQ(scale.visibleEnd - scale.visibleStart, 60000);
    ASSERT_TRUE(scale.ScrollTo(0, 1));
    // A pixel left of the margin gives the start of the view, not a negative time.
    EXPECT_EQ(scale.XToTime(-1000), 0);
    // This mapping ignores the zoom and uses the whole axis: 19 + 600000 / 1000 = 619.
    EXPECT_EQ(scale.TimeToFitX(600000), 619);
}

TEST(TimeScaleTest, ZeroEndAndZeroUnitsNeverDivideByZero)
{
    tagTIMESCALE scale;
    scale.SetVisibleEnd(0, true);
    EXPECT_EQ(scale.unitsPerPixel, 100);
    // With zero units per pixel a time is returned unchanged as its pixel, zooming in is refused
    // and the factor falls back to 1.
    scale.unitsPerPixel = 0;
    EXPECT_EQ(scale.TimeToX(500), 500);
    EXPECT_FALSE(scale.CanZoomIn());
    EXPECT_DOUBLE_EQ(scale.ZoomFactor(), 1.0);
}
