// Spotlights: the surround blurred and dimmed, the spot drawn back sharp.
#include "OverlayTestUtil.h"

#include <overlays/OverlayImage.h>

#include <gtest/gtest.h>

namespace {

using overlaytest::Header;

// Columns of different grey, so a blur or a zoom shows.
QImage Stripes()
{
    // Red alternates 100 and 200 by column, so averaging neighbours changes it. Green is 120
    // everywhere, so blur leaves it alone and only dimming or shadow can lower it. Blue steps
    // through 0, 60 and 120 by row.
    QImage frame(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            frame.setPixel(x, y, qRgb(x % 2 ? 200 : 100, 120, y % 3 * 60));
    return frame;
}

void PlaceSpot(COverlaySpotlight& spot, float x, float y, float w, float h)
{
    // Same size as the frame from Stripes, so the spot's coordinates are frame pixels.
    spot.MovieWidth = 320;
    spot.MovieHeight = 240;
    spot.SizeMode = 0;
    spot.RectangleX = x;
    spot.RectangleY = y;
    spot.RectangleWidth = w;
    spot.RectangleHeight = h;
    spot.SetEndTime(100000000);
}

void Draw(COverlaySpotlight& spot, QImage& frame)
{
    BITMAPINFOHEADER header = Header(frame.width(), frame.height());
    // Without this a fade could mix into the colours, and the exact comparisons would not hold.
    spot.DisableFading = 1;
    spot.ScaleToFrame = 0;
    spot.Render(&frame, &header, 0, 400000);
}

TEST(SpotlightTest, FullBrightnessWithoutBlurLeavesTheSurround)
{
    COverlaySpotlight spot;
    PlaceSpot(spot, 100, 80, 60, 40);
    // Brightness counts in 256ths, so 256 leaves colours as they are.
    spot.Brightness = 256;
    spot.BlurRadius = 0;
    spot.AddShadow = 0;
    QImage frame = Stripes();
    // QImage shares its pixels until one copy is written to, so this keeps the picture as it was
    // before drawing.
    const QImage before = frame;
    Draw(spot, frame);
    EXPECT_EQ(frame, before);
}

TEST(SpotlightTest, SurroundDimsAndTheSpotStays)
{
    COverlaySpotlight spot;
    PlaceSpot(spot, 100, 80, 60, 40);
    spot.BlurRadius = 0;
    spot.AddShadow = 0;
    QImage frame = Stripes();
    const QImage before = frame;
    // The pixel checked outside the spot starts as (100, 120, 60) and comes out as (58, 70, 35).
    Draw(spot, frame);
    overlaytest::SavePng(frame, "spotlight", "dimmed");
    // Brightness 150 of 256 outside, rounded down.
    EXPECT_EQ(frame.pixel(10, 10), qRgb(100 * 150 / 256, 120 * 150 / 256, 60 * 150 / 256));
    for (int y = 80; y < 120; ++y)
        for (int x = 100; x < 160; ++x)
            ASSERT_EQ(frame.pixel(x, y), before.pixel(x, y)) << x << "," << y;
}

TEST(SpotlightTest, BlurSoftensTheSurroundAndTheShadowFallsRightAndBelow)
{
    COverlaySpotlight spot;
    PlaceSpot(spot, 100, 80, 60, 40);
    spot.Brightness = 256;
    // A radius of 1 spans three columns: column 10 holds 100 between two of 200, so its red rises
    // to about 167.
    spot.BlurRadius = 1;
    QImage frame = Stripes();
    const QImage before = frame;
    Draw(spot, frame);
    overlaytest::SavePng(frame, "spotlight", "blurred");
    // Alternating columns of 100 and 200 average over three.
    EXPECT_NE(qRed(frame.pixel(10, 10)), qRed(before.pixel(10, 10)));
    EXPECT_EQ(frame.pixel(130, 100), before.pixel(130, 100));
    // The shadow: 8 right and below, soft over 6 pixels; darkest inside.
    const int blurredGreen = qGreen(frame.pixel(10, 10));
    // The shadow covers columns 108 to 167 and rows 88 to 127, so (150, 125) is in it but below
    // the spot, which ends at row 119. Column 90 is out of reach even of the soft edge.
    EXPECT_LT(qGreen(frame.pixel(150, 125)), blurredGreen);
    EXPECT_EQ(qGreen(frame.pixel(90, 125)), blurredGreen) << "not left of the spot";
}

TEST(SpotlightTest, ZoomWithoutARampIsFullAtTheFirstFrame)
{
    COverlaySpotlight spot;
    PlaceSpot(spot, 100, 80, 60, 40);
    spot.ZoomLevel = 200;
    spot.AddShadow = 0;
    spot.Brightness = 256;
    spot.BlurRadius = 0;
    QImage frame(320, 240, QImage::Format_RGB32);
    frame.fill(qRgb(0, 0, 0));
    for (int y = 80; y < 120; ++y)
        for (int x = 100; x < 160; ++x)
            frame.setPixel(x, y, qRgb(255, 255, 255));
    Draw(spot, frame);
    // Twice the size about the spot's centre: (70, 60) to (190, 140).
    EXPECT_EQ(frame.pixel(75, 65), qRgb(255, 255, 255));
    // The checked points lie 5 pixels inside and 5 outside two opposite corners of the enlarged
    // spot.
    EXPECT_EQ(frame.pixel(185, 135), qRgb(255, 255, 255));
    EXPECT_EQ(frame.pixel(65, 55), qRgb(0, 0, 0));
    EXPECT_EQ(frame.pixel(195, 145), qRgb(0, 0, 0));
}

TEST(SpotlightTest, SpotPastTheEdgesIsCutToTheFrame)
{
    COverlaySpotlight spot;
    // Reaches to column 400 and row 320, so just its first 20 columns and rows fall on the frame.
    PlaceSpot(spot, 300, 220, 100, 100);
    spot.BlurRadius = 0;
    QImage frame = Stripes();
    const QImage before = frame;
    Draw(spot, frame);
    EXPECT_EQ(frame.pixel(319, 239), before.pixel(319, 239));
    EXPECT_NE(frame.pixel(10, 10), before.pixel(10, 10));
    // No movie size: nothing drawn.
    COverlaySpotlight unplaced;
    QImage untouched = Stripes();
    Draw(unplaced, untouched);
    EXPECT_EQ(untouched, before);
}

} // namespace
