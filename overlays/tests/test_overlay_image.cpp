// Image callouts drawn as the overlay filter calls them: a frozen frame size,
// DisableFading and ScaleToFrame set before each drawing.
#include "OverlayTestUtil.h"

#include <overlays/OverlayImage.h>

#include <platform/win/RectTracker.h>

#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using overlaytest::Header;

QImage Frame(QRgb colour = qRgb(0, 0, 0))
{
    // RGB32 has no alpha of its own: pixel() reports 0xFF there, which is why the expected frame
    // colours below are opaque.
    QImage frame(640, 480, QImage::Format_RGB32);
    frame.fill(colour);
    return frame;
}

// Left half black, right half white.
QImage Halves(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    // The split is w / 2 in whole pixels: at a width of 20, columns 0 to 9 are black and 10 to 19
    // white.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, x < w / 2 ? 0xFF000000u : 0xFFFFFFFFu);
    return image;
}

// The movie is given the size of the test frame and mode 0, so the scale is 1 and the offset 0:
// destination coordinates are frame pixels. A test that wants another movie size must set it after
// this call.
void Place(COverlayImage& overlay, float x, float y, float w, float h)
{
    overlay.MovieWidth = 640;
    overlay.MovieHeight = 480;
    overlay.SizeMode = 0;
    overlay.RectDest_X = x;
    overlay.RectDest_Y = y;
    overlay.RectDest_Width = w;
    overlay.RectDest_Height = h;
    // REFERENCE_TIME counts units of 100 ns, so this is 10 seconds, later than the times drawn in
    // these tests.
    overlay.SetEndTime(100000000);
}

// Fading and scaling are overwritten on each call, so setting DisableFading or ScaleToFrame on the
// overlay beforehand has no effect. Fades show only with disableFading false. The frame lasts
// 400000 units, which is 40 ms.
void Draw(COverlay& overlay, QImage& frame, REFERENCE_TIME at = 0, bool disableFading = true)
{
    BITMAPINFOHEADER header = Header(frame.width(), frame.height());
    overlay.DisableFading = disableFading ? 1 : 0;
    overlay.ScaleToFrame = 0;
    overlay.Render(&frame, &header, at, at + 400000);
}

TEST(OverlayImageTest, CacheRemapsBlackAndWhiteToTheMasks)
{
    COverlayImageAbove overlay;
    overlay.SetSourceImage(new QImage(Halves(20, 10)));
    overlay.ColorMask = 0xFF102030u;
    overlay.WhiteColorMask = 0xFFC0B0A0u;
    Place(overlay, 100, 100, 20, 10);
    QImage frame = Frame();
    Draw(overlay, frame);
    ASSERT_TRUE(overlay.CachedBitmap);
    // Columns 2 and 17 lie well inside the black and the white half, away from the split at 10.
    // The same columns appear in the frame at 100 + 2 and 100 + 17.
    EXPECT_EQ(overlay.CachedBitmap->pixel(2, 5), 0xFF102030u);
    EXPECT_EQ(overlay.CachedBitmap->pixel(17, 5), 0xFFC0B0A0u);
    EXPECT_EQ(frame.pixel(102, 105), 0xFF102030u);
    EXPECT_EQ(frame.pixel(117, 105), 0xFFC0B0A0u);
    EXPECT_EQ(frame.pixel(99, 105), 0xFF000000u);
    overlaytest::SavePng(frame, "image", "remap");
}

TEST(OverlayImageTest, AlphaIsFadeTimesOpacity)
{
    QImage white(8, 8, QImage::Format_ARGB32);
    white.fill(0xFFFFFFFFu);
    // Drawing white on a black frame makes the red channel read as the alpha. At 50000 the fade is
    // 50000 / 100000 = 0.5, and with opacity 0.5 the product is 0.25, or about 64 of 255. The
    // tolerance of 1 leaves room for rounding.
    struct {
        float opacity;
        REFERENCE_TIME at;
        int expected;
    } const cases[] = {{1.0f, 200000, 255}, {0.5f, 200000, 128}, {1.0f, 50000, 128}, {0.5f, 50000, 64}, {1.0f, 0, 0}};
    for (const auto& c : cases) {
        COverlayImageAbove overlay;
        overlay.SetSourceImage(new QImage(white));
        Place(overlay, 10, 10, 8, 8);
        overlay.SetStartTime(100000);
        overlay.FadeIn = 100000; // the window opens at 0 and is full at 10 ms
        overlay.Opacity = c.opacity;
        QImage frame = Frame();
        // The fade must be asked for here, as the helper switches it off by default.
        Draw(overlay, frame, c.at, false);
        EXPECT_NEAR(qRed(frame.pixel(13, 13)), c.expected, 1) << c.opacity << " at " << c.at;
    }
}

TEST(OverlayImageTest, CacheFollowsTheWholeDestinationSize)
{
    COverlayImageAbove overlay;
    overlay.SetSourceImage(new QImage(Halves(20, 10)));
    Place(overlay, 0, 0, 20.3f, 10.0f);
    QImage frame = Frame();
    Draw(overlay, frame);
    // The address stands for the identity of the cache: the same pointer after a drawing means
    // that it was not rebuilt. It is not used again once the width reaches 21.
    const QImage* cache = overlay.CachedBitmap.get();
    EXPECT_EQ(cache->width(), 20);
    // 20.3 and 20.9 both truncate to 20, so the cache still fits; 21.0 is the first width that
    // needs a new one.
    overlay.RectDest_Width = 20.9f;
    Draw(overlay, frame);
    EXPECT_EQ(overlay.CachedBitmap.get(), cache) << "under a pixel keeps the cache";
    overlay.RectDest_Width = 21.0f;
    Draw(overlay, frame);
    EXPECT_EQ(overlay.CachedBitmap->width(), 21);
    EXPECT_EQ(overlay.CachedSize.cx, 21);
    // The operations that change its look drop it.
    overlay.SetGlassy(0);
    EXPECT_FALSE(overlay.CachedBitmap);
    EXPECT_EQ(overlay.CachedSize.cx, -1);
}

TEST(OverlayImageTest, DropShadowMakesTheCacheLargerRightAndBelow)
{
    QImage white(20, 20, QImage::Format_ARGB32);
    white.fill(0xFFFFFFFFu);
    COverlayImageAbove overlay;
    overlay.SetUseDropShadow(1);
    overlay.SetSourceImage(new QImage(white));
    overlay.ShadowBlur = 2;
    Place(overlay, 100, 100, 20, 20);
    // A white frame, since a shadow would not show on black.
    QImage frame = Frame(qRgb(255, 255, 255));
    Draw(overlay, frame);
    ASSERT_TRUE(overlay.ShadowBitmap);
    ASSERT_TRUE(overlay.CachedBitmap);
    // The bitmap has 8 more pixels each way for the shadow, while CachedSize keeps the destination
    // size of 20. Code that compares sizes must not take one for the other.
    EXPECT_EQ(overlay.CachedBitmap->size(), QSize(28, 28));
    EXPECT_EQ(overlay.CachedSize.cx, 20);
    // The image at its destination; the shadow darkens below right of it.
    EXPECT_EQ(frame.pixel(110, 110), 0xFFFFFFFFu);
    // The image covers 100 to 119, so 122 lies in the added margin. The pixel at 98, left of the
    // image, must stay untouched.
    EXPECT_LT(qRed(frame.pixel(122, 122)), 255);
    EXPECT_EQ(frame.pixel(98, 110), 0xFFFFFFFFu);
    overlaytest::SavePng(frame, "image", "shadow");
}

TEST(OverlayImageTest, ACalloutPastAFourKFrameBuildsNoCache)
{
    // The cache and its shadow cost time by their pixels on the streaming
    // thread: up to a 3840 x 2160 frame's worth (and a little) they are made.
    const struct {
        float w, h;
        bool cached;
    } cases[] = {{3840, 2160, true}, {3840, 2184, true}, {3840, 2185, false}, {640, 21464, false}};
    // The limit goes by area: 3840 x 2184 = 8386560 pixels still gets a cache, and one more row,
    // 8390400, does not. The last case is narrow but has 13736960 pixels, so it gets none either.
    for (const auto& c : cases) {
        COverlayImageAbove overlay;
        overlay.SetUseDropShadow(1);
        overlay.SetSourceImage(new QImage(Halves(16, 16)));
        Place(overlay, 0, 0, c.w, c.h);
        // Set after Place, which would put 640 x 480 back. The movie is large enough to hold each
        // of the callouts.
        overlay.MovieWidth = 3840;
        overlay.MovieHeight = 21474;
        QImage frame = Frame();
        Draw(overlay, frame);
        EXPECT_EQ(static_cast<bool>(overlay.CachedBitmap), c.cached) << c.w << " x " << c.h;
        if (c.cached) {
            // The cache has the callout's size in movie units plus the shadow margin, although the
            // frame it is drawn into is only 640 x 480.
            EXPECT_EQ(overlay.CachedBitmap->size(), QSize(int(c.w) + 8, int(c.h) + 8));
        }
    }
}

TEST(OverlayImageTest, RotationTurnsTheSourceAndTheTextOffset)
{
    const QString path = overlaytest::OutputDir("image") + "/source-100x50.png";
    Halves(100, 50).save(path);
    COverlayImageAbove overlay;
    // No picture is handed over here, so it has to come from the file. The checks on SourceImage
    // follow a drawing for that reason.
    overlay.ImagePath = CString(path);
    overlay.SetRotate(1);
    Place(overlay, 0, 0, 25, 100);
    overlay.TextLeftIndent = 10;
    overlay.TextTopIndent = 10;
    QImage frame = Frame();
    Draw(overlay, frame);
    ASSERT_TRUE(overlay.SourceImage);
    // One turn swaps the sides of the 100 x 50 file. Width keeps the size as loaded, so it must
    // not be read as the width of the turned source.
    EXPECT_EQ(overlay.SourceImage->size(), QSize(50, 100));
    EXPECT_EQ(overlay.Width, 100) << "the loaded size";
    // Half as wide as the turned source: the left indent halves.
    EXPECT_EQ(overlay.GetTextOffset().x, 5);
    EXPECT_EQ(overlay.GetTextOffset().y, 10);
    overlay.RectDest_Width = 100;
    // The indent scales with the destination over the turned source: 10 * 100 / 50 = 20, and
    // before that 10 * 25 / 50 = 5. With VectorGrow the factor stops at 1, so the indent stays 10.
    EXPECT_EQ(overlay.GetTextOffset().x, 20);
    overlay.VectorGrow = 1;
    EXPECT_EQ(overlay.GetTextOffset().x, 10) << "grows only without vector growth";
}

TEST(OverlayImageTest, UnreadableImageDrawsNothingUntilARotationDropsIt)
{
    COverlayImageAbove overlay;
    overlay.ImagePath = CString(overlaytest::OutputDir("image") + "/missing.png");
    Place(overlay, 10, 10, 20, 20);
    QImage frame = Frame(qRgb(9, 9, 9));
    // Copies of a QImage share their pixels until one is written to, so this copy keeps the old
    // picture even if the drawing changes the frame.
    const QImage before = frame;
    Draw(overlay, frame);
    Draw(overlay, frame);
    EXPECT_EQ(frame, before);
    const QImage* unusable = overlay.SourceImage.get();
    // A failed load still leaves an image object behind. It marks the failure, so that later
    // frames don't go back to the file; a test for null alone does not tell whether the picture is
    // usable.
    ASSERT_NE(unusable, nullptr);
    Draw(overlay, frame);
    EXPECT_EQ(overlay.SourceImage.get(), unusable) << "kept, not loaded again";
    overlay.SetRotate(2);
    EXPECT_FALSE(overlay.SourceImage);
}

TEST(OverlayImageTest, WithoutAMovieSizeNothingIsDrawn)
{
    COverlayImageAbove overlay;
    overlay.SetSourceImage(new QImage(Halves(20, 10)));
    Place(overlay, 10, 10, 20, 10);
    // The placement alone would not stop the drawing, since it answers a missing movie size with
    // scale 1 and offset 0.
    overlay.MovieWidth = 0;
    QImage frame = Frame(qRgb(9, 9, 9));
    const QImage before = frame;
    Draw(overlay, frame);
    EXPECT_EQ(frame, before);
    // A null frame draws nothing either.
    BITMAPINFOHEADER header = Header(640, 480);
    // There is no result to compare: the call passes if it returns.
    overlay.Render(nullptr, &header, 0, 0);
}

TEST(OverlayImageTest, GlassyPolygonWithoutADesignSizeMapsFromItsBoundingBox)
{
    COverlayImageAbove overlay;
    overlay.SetSourceImage(new QImage(Halves(20, 10)));
    overlay.WhiteColorMask = 0xFF204060u;
    QVXCalloutEffects::CalloutShape square;
    // The corners span 5 to 15, a box of 10 x 10. It maps to the 60 x 60 destination, so the
    // shape's middle at 10 lands on pixel 30 and its left edge on 0.
    square.Append(5, 5, true);
    square.Append(15, 5, false);
    square.Append(15, 15, false);
    square.Append(5, 15, false);
    overlay.SetPolygon(square);
    overlay.SetGlassy(1);
    Place(overlay, 100, 100, 60, 60);
    QImage frame = Frame();
    Draw(overlay, frame);
    ASSERT_TRUE(overlay.CachedBitmap);
    // The tint plus the flat top's lighting in the middle, glass to the edges.
    EXPECT_EQ(overlay.CachedBitmap->pixel(30, 30), qRgba(0x23, 0x43, 0x63, 0xFF));
    // Column 1 would be empty if the corners were measured from 0 and not from the bounding box.
    EXPECT_EQ(qAlpha(overlay.CachedBitmap->pixel(1, 30)), 255);
    overlaytest::SavePng(*overlay.CachedBitmap, "image", "glassy");
}

TEST(OverlayImageTest, LentPictureServesOneDrawingAndIsNeverFreed)
{
    // A local object, so the overlay must not delete it. Being declared before the overlay, it
    // also outlives it.
    QImage watermark(16, 16, QImage::Format_ARGB32);
    watermark.fill(0xFF00FF00u);
    COverlayImageAbove overlay;
    Place(overlay, 0, 0, 16, 16);
    for (int frameNo = 0; frameNo < 3; ++frameNo) {
        QImage frame = Frame();
        // A loan is used up by one drawing, so the picture is lent again before each frame.
        overlay.LendSourceImage(&watermark);
        Draw(overlay, frame);
        EXPECT_EQ(frame.pixel(8, 8), 0xFF00FF00u) << frameNo;
    }
    const QImage* cache = overlay.CachedBitmap.get();
    QImage frame = Frame();
    overlay.LendSourceImage(&watermark);
    Draw(overlay, frame);
    EXPECT_EQ(overlay.CachedBitmap.get(), cache) << "the same picture keeps the cache";
    // Changed, the picture is drawn anew.
    watermark.fill(0xFFFF0000u);
    // The address is the same as before, so the pointer alone can't tell the overlay that the
    // picture has changed.
    overlay.LendSourceImage(&watermark);
    Draw(overlay, frame);
    EXPECT_EQ(frame.pixel(8, 8), 0xFFFF0000u);
    EXPECT_FALSE(overlay.SourceImage) << "a loan is not ownership";
}

TEST(OverlayImageTest, SelectedOverlayDrawsItsFrameAndTracker)
{
    QImage picture(40, 40, QImage::Format_ARGB32);
    picture.fill(0xFF808080u);
    COverlayImageAbove overlay;
    overlay.SetSourceImage(new QImage(picture));
    Place(overlay, 100, 100, 40, 40);
    overlay.Selected = 1;
    QImage frame = Frame();
    Draw(overlay, frame);
    // Being selected is not enough: without a tracker the picture's own grey shows just inside the
    // left edge.
    EXPECT_EQ(frame.pixel(101, 120), 0xFF808080u) << "no tracker, no frame";
    CRectTracker tracker;
    tracker.m_nStyle = CRectTracker::resizeOutside;
    tracker.m_nHandleSize = 4;
    // The overlay only borrows the tracker, which lives on the stack here. Drawing puts a
    // rectangle of its own into it and restores the old one afterwards.
    overlay.Tracker = &tracker;
    overlay.AutosizeCalloutToText = 0;
    Draw(overlay, frame);
    overlaytest::SavePng(frame, "image", "selected");
    EXPECT_EQ(frame.pixel(101, 120), 0xFF00FF00u);
    // Outside handles of the tracker around the rectangle.
    EXPECT_EQ(frame.pixel(97, 97), 0xFF000000u);
    EXPECT_EQ(frame.pixel(141, 141), 0xFF000000u);
    EXPECT_EQ(tracker.m_rect.left, 0) << "the tracker's own rectangle is put back";
}

} // namespace
