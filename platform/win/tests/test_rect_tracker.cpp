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
    EXPECT_EQ(handles[0].left, 14);
    EXPECT_EQ(handles[2].right, 66);
    const QImage out = Paint(outside, "handles-outside");
    EXPECT_TRUE(IsBlack(out, 14, 14));
    EXPECT_FALSE(IsBlack(out, 21, 21));

    EXPECT_EQ(CRectTracker(&r, CRectTracker::solidLine).GetHandleRects(handles), 0);
}

TEST(RectTrackerTest, ReversedRectangleDrawsAsItsNormalForm)
{
    const RECT reversed = {50, 40, 10, 10};
    const RECT normal = {10, 10, 50, 40};
    EXPECT_EQ(Paint(CRectTracker(&reversed, CRectTracker::solidLine), "reversed"),
              Paint(CRectTracker(&normal, CRectTracker::solidLine), "normal"));
}

} // namespace
