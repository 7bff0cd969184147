// The box blur's filters and its driver.
#include <overlays/BoxBlur.h>

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

namespace {

// A new QImage holds undefined pixels until it is filled. ARGB32 is not premultiplied, so a colour
// stays readable even at alpha 0, which the alpha test below depends on.
QImage Uniform(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

TEST(BoxBlurTest, RadiusRoundsToAWindow)
{
    // A 1-pixel line spreads over the window: 2.5 rounds to 3, so 7 pixels
    // of 255 / 7 after the horizontal filter.
    struct {
        double radius;
        int window;
    } const cases[] = {{2.5, 7}, {2.4, 5}, {0.4, 1}, {1.0, 3}};
    for (const auto& c : cases) {
        QImage image = Uniform(31, 3, 0xFF000000u);
        for (int y = 0; y < 3; ++y)
            image.setPixel(15, y, 0xFFFFFFFFu);
        LockedBitmap locked(&image, LockedBitmap::ReadWrite);
        // The filter puts its result into this buffer, not back into the image, so it needs the
        // full stride times height and the checks below read from it.
        std::vector<BYTE> work(static_cast<std::size_t>(locked.Stride) * locked.Height);
        BlurParams params;
        params.radius = c.radius;
        params.work = work.data();
        params.bitmap = &locked;
        ASSERT_EQ(BoxBlurHorizontal(params, BlurColour), 1);
        const int r = c.window / 2;
        // Indexing by x * 4 alone stays in row 0. Byte 0 of a pixel is blue and byte 2 is red on a
        // little-endian machine.
        for (int x = 0; x < 31; ++x) {
            // The division truncates: radius 2.4 gives r = 2, so columns 13 to 17 hold 255 / 5 =
            // 51, and radius 2.5 gives columns 12 to 18 at 255 / 7 = 36.
            const int expected = (x >= 15 - r && x <= 15 + r) ? 255 / c.window : 0;
            EXPECT_EQ(work[static_cast<std::size_t>(x) * 4], expected) << c.radius << " at " << x;
            EXPECT_EQ(work[static_cast<std::size_t>(x) * 4 + 2], expected);
        }
    }
}

TEST(BoxBlurTest, UniformPicturesStayUniformToTheEdges)
{
    for (bool threePass : {false, true}) {
        // The rim is where this can break. At column 0 a window of radius 4 has only 5 of its 9
        // columns inside the picture, and 5 * 100 divided by 9 would give 55 instead of 100.
        QImage image = Uniform(40, 30, qRgba(10, 100, 200, 255));
        ASSERT_TRUE(BlurBitmap(image, 4, 1.0, threePass, BlurColour));
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(image.pixel(x, y), qRgba(10, 100, 200, 255)) << x << "," << y;
    }
}

TEST(BoxBlurTest, FactorBrightensAndSaturates)
{
    // 200 * 1.5 is 300, which has to stop at 255 and not wrap round to 44.
    QImage bright = Uniform(20, 20, qRgba(200, 200, 200, 255));
    ASSERT_TRUE(BlurBitmap(bright, 2, 1.5, false, BlurColour));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(bright.pixel(x, y), qRgba(255, 255, 255, 255));
    QImage dim = Uniform(20, 20, qRgba(200, 100, 0, 255));
    // Radius 0: only the factor acts.
    ASSERT_TRUE(BlurBitmap(dim, 0.4, 0.5, false, BlurColour));
    // The factor scales the colours, 200 to 100 and 100 to 50, but leaves alpha at 255.
    EXPECT_EQ(dim.pixel(0, 0), qRgba(100, 50, 0, 255));
    EXPECT_EQ(dim.pixel(19, 19), qRgba(100, 50, 0, 255));
}

TEST(BoxBlurTest, AlphaVariantKeepsColourAndSoftensTheEdge)
{
    // The colour is the same in opaque and clear pixels, so any change to it shows that BlurAlpha
    // touched more than alpha. The rows are all alike, so only the horizontal filter changes
    // anything.
    QImage image = Uniform(21, 21, qRgba(30, 60, 90, 0));
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 10; ++x)
            image.setPixel(x, y, qRgba(30, 60, 90, 255));
    ASSERT_TRUE(BlurBitmap(image, 2, 1.0, false, BlurAlpha));
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 21; ++x) {
            const QRgb p = image.pixel(x, y);
            ASSERT_EQ(qRed(p), 30);
            ASSERT_EQ(qGreen(p), 60);
            ASSERT_EQ(qBlue(p), 90);
        }
        // Columns 8 to 11 straddle the edge: 4, 3, 2 and 1 opaque of 5.
        EXPECT_EQ(qAlpha(image.pixel(7, y)), 255);
        // The window of column 8 covers columns 6 to 10, of which 6 to 9 are opaque: 4 * 255 / 5 =
        // 204.
        EXPECT_EQ(qAlpha(image.pixel(8, y)), 204);
        EXPECT_EQ(qAlpha(image.pixel(9, y)), 153);
        EXPECT_EQ(qAlpha(image.pixel(10, y)), 102);
        EXPECT_EQ(qAlpha(image.pixel(11, y)), 51);
        EXPECT_EQ(qAlpha(image.pixel(12, y)), 0);
    }
}

TEST(BoxBlurTest, WindowThatDoesNotFitFailsAndLeavesTheBitmap)
{
    // Radius 2 needs a window of 5, and a width of exactly 5 is already refused although the
    // height has room. Radius 1, with a window of 3, goes through.
    QImage narrow = Uniform(5, 20, qRgba(0, 0, 0, 255));
    narrow.setPixel(2, 10, 0xFFFFFFFFu);
    // QImage copies share their pixels until one of them is written, so this copy keeps the state
    // before the blur.
    const QImage before = narrow;
    EXPECT_FALSE(BlurBitmap(narrow, 2, 1.0, false, BlurColour));
    EXPECT_EQ(narrow, before);
    EXPECT_TRUE(BlurBitmap(narrow, 1, 1.0, false, BlurColour));
    EXPECT_NE(narrow, before);
    // A negative radius counts as no blur and reports success, unlike one that is too large.
    EXPECT_TRUE(BlurBitmap(narrow, -3, 1.0, false, BlurColour));
}

TEST(BoxBlurTest, ThreePassesSplitTheRadius)
{
    // Radius 4 in three passes (1, 1, 2) spreads a point over 1 + 2 + 2 + 4
    // pixels each way.
    QImage image = Uniform(41, 41, qRgba(0, 0, 0, 255));
    image.setPixel(20, 20, 0xFFFFFFFFu);
    ASSERT_TRUE(BlurBitmap(image, 4, 1.0, true, BlurColour));
    // The reach is 1 + 1 + 2 = 4 pixels, so column 25 must stay black.
    EXPECT_EQ(qRed(image.pixel(20 + 5, 20)), 0);
    // A lone point gets too faint to show the full reach, so a block of 11 x 11 is used. Column 11
    // sees just column 15 of it, at a weight of 1 / 45, which is still about 5 of 255.
    QImage big = Uniform(41, 41, qRgba(0, 0, 0, 255));
    for (int y = 15; y < 26; ++y)
        for (int x = 15; x < 26; ++x)
            big.setPixel(x, y, 0xFFFFFFFFu);
    ASSERT_TRUE(BlurBitmap(big, 4, 1.0, true, BlurColour));
    EXPECT_GT(qRed(big.pixel(15 - 4, 20)), 0);
    EXPECT_EQ(qRed(big.pixel(15 - 5, 20)), 0);
    // Everything within 4 pixels of the centre lies inside the block, so it stays fully white.
    EXPECT_EQ(qRed(big.pixel(20, 20)), 255);
}

} // namespace

// Radii from documents past any picture, or not numbers at all, leave the
// picture as it was: too far refuses the blur, no radius blurs nothing.
TEST(BoxBlurTest, RadiiPastAnyPictureOrNotANumberLeaveThePicture)
{
    struct Case {
        double radius;
        bool answer;
    } cases[] = {
        {3e38, false}, {2147483647.0, false}, {-3e38, true}, {std::nan(""), true}, {1e9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        QImage image = Uniform(20, 20, qRgba(200, 100, 0, 255));
        // The dark pixel makes an unwanted blur visible; a uniform picture would look the same
        // afterwards.
        image.setPixel(10, 10, qRgba(0, 0, 0, 255));
        const QImage before = image;
        EXPECT_EQ(BlurBitmap(image, c.radius, 1.0, true, BlurColour), c.answer);
        EXPECT_EQ(image, before);
    }
}
