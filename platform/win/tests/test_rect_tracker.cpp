/*
 * Checks CRectTracker by what it paints and by how a drag changes its rectangle. The drawing tests
 * paint on a small white image and probe single pixels, as lines and handles are black. The
 * tracking tests need no window: they call BeginTrack, TrackTo and EndTrack in that order with
 * made-up points and look at m_rect in between. PinningTracker overrides AdjustRect to see each
 * proposed rectangle and to change it before it takes effect.
 */
#include <platform/win/RectTracker.h>

#include <platform/testing/TestEnvironment.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage Paint(const CRectTracker& tracker, const char* name)
{
    QImage image(80, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved and returned.
        QPainter painter(&image);
        tracker.Draw(&painter);
    }
    const QString dir = tavex::testing::BuildDir() + "/test-output/rect-tracker";
    QDir().mkpath(dir);
    image.save(dir + "/" + name + ".png");
    return image;
}

bool IsBlack(const QImage& image, int x, int y)
{
    return image.pixel(x, y) == qRgb(0, 0, 0);
}

TEST(RectTrackerTest, SolidLineRunsAlongTheRectangleAndLeavesTheInsideAlone)
{
    const RECT r = {10, 10, 50, 40};
    const QImage image = Paint(CRectTracker(&r, CRectTracker::solidLine), "solid");
    EXPECT_TRUE(IsBlack(image, 10, 10));
    // Right and bottom are exclusive, so the last black pixel is (49, 39) and (50, 40) is already
    // outside.
    EXPECT_TRUE(IsBlack(image, 49, 39));
    EXPECT_TRUE(IsBlack(image, 30, 10));
    EXPECT_TRUE(IsBlack(image, 10, 25));
    EXPECT_FALSE(IsBlack(image, 30, 25));
    EXPECT_FALSE(IsBlack(image, 9, 9));
    EXPECT_FALSE(IsBlack(image, 50, 40));
}

TEST(RectTrackerTest, HandlesSitInsideOrOutsideByStyle)
{
    const RECT r = {20, 20, 60, 50};
    CRectTracker inside(&r, CRectTracker::resizeInside);
    inside.m_nHandleSize = 6;
    RECT handles[8];
    ASSERT_EQ(inside.GetHandleRects(handles), 8);
    // The assertions fix the order in part: index 0 is the top left handle and index 2 the bottom
    // right.
    EXPECT_EQ(handles[0].left, 20);
    EXPECT_EQ(handles[0].top, 20);
    EXPECT_EQ(handles[2].right, 60);
    EXPECT_EQ(handles[2].bottom, 50);
    const QImage in = Paint(inside, "handles-inside");
    EXPECT_TRUE(IsBlack(in, 20, 20));
    EXPECT_TRUE(IsBlack(in, 59, 49));
    EXPECT_FALSE(IsBlack(in, 19, 19));

    CRectTracker outside(&r, CRectTracker::resizeOutside);
    outside.m_nHandleSize = 6;
    ASSERT_EQ(outside.GetHandleRects(handles), 8);
    // Handles of size 6 lie wholly outside the rectangle: 20 - 6 = 14 on the left and 60 + 6 = 66
    // on the right.
    EXPECT_EQ(handles[0].left, 14);
    EXPECT_EQ(handles[2].right, 66);
    const QImage out = Paint(outside, "handles-outside");
    EXPECT_TRUE(IsBlack(out, 14, 14));
    EXPECT_FALSE(IsBlack(out, 21, 21));

    // Without a resize style there are no handles, and the count is 0.
    EXPECT_EQ(CRectTracker(&r, CRectTracker::solidLine).GetHandleRects(handles), 0);
}

TEST(RectTrackerTest, ReversedRectangleDrawsAsItsNormalForm)
{
    // Both pairs of edges are swapped; the two pictures must be equal pixel for pixel.
    const RECT reversed = {50, 40, 10, 10};
    const RECT normal = {10, 10, 50, 40};
    EXPECT_EQ(Paint(CRectTracker(&reversed, CRectTracker::solidLine), "reversed"),
              Paint(CRectTracker(&normal, CRectTracker::solidLine), "normal"));
}

} // namespace

namespace {

TEST(RectTrackerTrackTest, HitTestFindsHandlesThenTheInsideThenNothing)
{
    const RECT r = {20, 20, 60, 50};
    CRectTracker tracker(&r, CRectTracker::solidLine | CRectTracker::resizeInside);
    tracker.m_nHandleSize = 5;
    const struct {
        POINT point;
        int hit;
        Qt::CursorShape shape;
    } cases[] = {
        {{21, 21}, CRectTracker::hitTopLeft, Qt::SizeFDiagCursor},
        {{58, 21}, CRectTracker::hitTopRight, Qt::SizeBDiagCursor},
        {{58, 48}, CRectTracker::hitBottomRight, Qt::SizeFDiagCursor},
        {{21, 48}, CRectTracker::hitBottomLeft, Qt::SizeBDiagCursor},
        {{39, 21}, CRectTracker::hitTop, Qt::SizeVerCursor},
        {{58, 34}, CRectTracker::hitRight, Qt::SizeHorCursor},
        {{30, 30}, CRectTracker::hitMiddle, Qt::SizeAllCursor},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tracker.HitTest(c.point), c.hit);
        // The arrow is not among the expected shapes, so a call that left it unset would be
        // noticed.
        Qt::CursorShape shape = Qt::ArrowCursor;
        EXPECT_TRUE(tracker.GetCursorShape(c.point, shape));
        EXPECT_EQ(shape, c.shape);
    }
    Qt::CursorShape shape = Qt::ArrowCursor;
    EXPECT_EQ(tracker.HitTest({5, 5}), CRectTracker::hitNothing);
    EXPECT_FALSE(tracker.GetCursorShape({5, 5}, shape));
    // A drag cannot start where nothing was hit.
    EXPECT_FALSE(tracker.BeginTrack(CRectTracker::hitNothing, {5, 5}));
}

// Records what the drag proposed and pins the left edge at 10.
class PinningTracker : public CRectTracker
{
public:
    using CRectTracker::CRectTracker;
    void AdjustRect(int hit, LPRECT rect) override
    {
        lastHit = hit;
        // Copied before the edge is changed, so a test can compare the proposal with the outcome.
        proposed = *rect;
        rect->left = std::max<LONG>(rect->left, 10);
    }
    int lastHit = -2;
    RECT proposed = {};
};

TEST(RectTrackerTrackTest, DragMovesTheHandlesEdgesThroughAdjustRect)
{
    const RECT r = {20, 20, 60, 50};
    PinningTracker tracker(&r, CRectTracker::resizeInside);
    // The grip is two pixels inside the corner, and only the movement counts: 10 each way takes
    // right from 60 to 70 and bottom from 50 to 60.
    ASSERT_TRUE(tracker.BeginTrack(CRectTracker::hitBottomRight, {58, 48}));
    tracker.TrackTo({68, 58});
    EXPECT_EQ(tracker.lastHit, CRectTracker::hitBottomRight);
    EXPECT_EQ(tracker.m_rect.right, 70);
    EXPECT_EQ(tracker.m_rect.bottom, 60);
    EXPECT_TRUE(tracker.EndTrack());

    ASSERT_TRUE(tracker.BeginTrack(CRectTracker::hitMiddle, {30, 30}));
    // Moving by -30 proposes a left edge of 20 - 30 = -10, which the override raises to 10.
    tracker.TrackTo({0, 30});
    EXPECT_EQ(tracker.proposed.left, -10);
    EXPECT_EQ(tracker.m_rect.left, 10); // the override's say
    // The rectangle follows from the start of the drag, not from the last step; from the pinned
    // edge, 30 to the right would give 40 and not the original 20. EndTrack then reports no
    // change.
    tracker.TrackTo({30, 30});
    EXPECT_FALSE(tracker.EndTrack()); // back where it started

    // The left edge cannot pass the right one, and the minimum size holds.
    tracker.m_sizeMin = {8, 8};
    ASSERT_TRUE(tracker.BeginTrack(CRectTracker::hitLeft, {21, 34}));
    // The left edge would go to 20 + 179 = 199, past the right edge at 70. It stops at 62, which
    // leaves the minimum width of 8.
    tracker.TrackTo({200, 34});
    EXPECT_EQ(tracker.m_rect.right - tracker.m_rect.left, 8);
    EXPECT_EQ(tracker.m_rect.right, 70);
    tracker.EndTrack();
    EXPECT_FALSE(tracker.IsTracking());
}

} // namespace
