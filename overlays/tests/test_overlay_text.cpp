// Text, ellipse and rectangle callouts: faded colours, fonts, placement and
// the selection frame, checked by geometry since glyphs are the library's.
#include "OverlayTestUtil.h"

#include <overlays/OverlayText.h>

#include <platform/win/RectTracker.h>

#include <QFontInfo>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_overlay_text {

namespace {

using overlaytest::Header;

// The frame starts with alpha 0 throughout, so a pixel with any alpha was drawn by the overlay.
// Touched relies on this.
QImage Transparent(int w = 640, int h = 480)
{
    QImage frame(w, h, QImage::Format_ARGB32);
    frame.fill(0u);
    return frame;
}

// Both switches are overwritten on each call, so a test chooses them through the arguments and not
// on the overlay.
void Draw(COverlay& overlay, QImage& frame, REFERENCE_TIME at = 0, bool disableFading = true, bool scale = false)
{
    BITMAPINFOHEADER header = Header(frame.width(), frame.height());
    overlay.DisableFading = disableFading ? 1 : 0;
    overlay.ScaleToFrame = scale ? 1 : 0;
    overlay.Render(&frame, &header, at, at + 400000);
}

// The box of pixels the drawing touched.
QRect Touched(const QImage& frame)
{
    // Uniting a null QRect with another gives the other, so the first drawn pixel starts the box,
    // and a blank frame returns a null one. The right and bottom edges of a QRect are inclusive.
    QRect box;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (qAlpha(frame.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The movie matches the default test frame, and at that size the default mode 5 neither scales nor
// shifts. Rectangle coordinates are then frame pixels until a test changes the movie size.
void Rectangle(COverlayRectangle& overlay, float x, float y, float w, float h)
{
    overlay.MovieWidth = 640;
    overlay.MovieHeight = 480;
    overlay.RectangleX = x;
    overlay.RectangleY = y;
    overlay.RectangleWidth = w;
    overlay.RectangleHeight = h;
}

TEST(OverlayTextTest, NullFrameDrawsNothing)
{
    COverlayRectangle rectangle;
    BITMAPINFOHEADER header = Header(640, 480);
    // These calls have no expectations: they pass by returning without touching the null frame.
    // The text overlay is given a character so that it has something to draw.
    rectangle.Render(nullptr, &header, 0, 0);
    COverlayText text;
    text.SetText(u"x");
    text.Render(nullptr, &header, 0, 0);
    COverlayEllipse ellipse;
    ellipse.Render(nullptr, &header, 0, 0);
}

TEST(OverlayTextTest, DefaultRectangleFillsOpaqueBlackAndATransparentBrushOnlyOutlines)
{
    COverlayRectangle filled;
    Rectangle(filled, 100, 100, 80, 40);
    QImage frame = Transparent();
    Draw(filled, frame);
    overlaytest::SavePng(frame, "text", "rectangle-default");
    // The centre shows the brush and the left edge the pen. The third pixel lies 10 below the
    // bottom edge at 140 and must stay blank.
    EXPECT_EQ(frame.pixel(140, 120), 0xFF000000u);
    EXPECT_EQ(frame.pixel(100, 120), 0xFF000000u) << "outline";
    EXPECT_EQ(frame.pixel(140, 150), 0u);

    COverlayRectangle outline;
    Rectangle(outline, 100, 100, 80, 40);
    // Alpha 0 in the brush means no fill; the pen keeps its default and still draws.
    outline.BrushColor = 0;
    QImage second = Transparent();
    Draw(outline, second);
    overlaytest::SavePng(second, "text", "rectangle-outline");
    EXPECT_EQ(second.pixel(140, 120), 0u);
    EXPECT_EQ(qAlpha(second.pixel(100, 120)), 255);
    // The placement moves it: a 320 x 240 movie is centred in the frame.
    COverlayRectangle placed;
    Rectangle(placed, 10, 10, 20, 20);
    placed.MovieWidth = 320;
    placed.MovieHeight = 240;
    QImage third = Transparent();
    Draw(placed, third);
    // The offset is (640 - 320) / 2 = 160 across and (480 - 240) / 2 = 120 down, so the centre at
    // 20, 20 moves to 180, 140. The unmoved position must stay blank.
    EXPECT_EQ(third.pixel(180, 140), 0xFF000000u);
    EXPECT_EQ(third.pixel(20, 20), 0u);
}

TEST(OverlayTextTest, ColoursFadeByTheirAlpha)
{
    COverlayText text;
    text.SetStartTime(100000);
    text.FadeIn = 100000; // 10 ms
    text.SetEndTime(200000);
    // Halfway through the fade-in the alpha is 255 * 0.5 = 127.5, cut to 0x7F. Only the alpha
    // changes; the colour channels are not multiplied.
    EXPECT_EQ(text.FadedColor(0xFF123456u, 50000), 0x7F123456u);
    // At 150000 the fade is complete, so a colour keeps the alpha it came with, be it half or
    // none.
    EXPECT_EQ(text.FadedColor(0x80123456u, 150000), 0x80123456u);
    EXPECT_EQ(text.FadedColor(0x00123456u, 150000), 0x00123456u);
    text.DisableFading = 1;
    EXPECT_EQ(text.FadedColor(0xFF123456u, 50000), 0xFF123456u);

    text.SetText(u"WWWW");
    // Without smoothing, a glyph pixel is either covered or not, so the strongest alpha in the
    // frame is exactly the faded one. Partly covered edges would blur that reading.
    text.AntiAliasText = 0;
    text.TextColor = 0xFFFFFFFFu;
    text.TextFont.lfHeight = 40;
    text.RectDest_X = 20;
    text.RectDest_Y = 30;
    QImage frame = Transparent(300, 100);
    // Passing false also clears the DisableFading set above; otherwise the text would be drawn at
    // full strength.
    Draw(text, frame, 50000, false);
    overlaytest::SavePng(frame, "text", "half-faded");
    int strongest = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            strongest = std::max(strongest, qAlpha(frame.pixel(x, y)));
    EXPECT_EQ(strongest, 127);
    // The text's origin is the top left of its box, neither wrapped nor clipped.
    const QRect box = Touched(frame);
    EXPECT_GE(box.left(), 20);
    // The small allowances cover the blank space a font leaves beside and above its letters.
    EXPECT_LE(box.left(), 24);
    EXPECT_GE(box.top(), 30);
    EXPECT_LE(box.top(), 42);
}

TEST(OverlayTextTest, FontStylesCombineOnlyAsBoldItalic)
{
    // One style wins where several are set. Weight 700 decides first, alone or with italic, and
    // drops underline and strikeout; below that, underline beats italic. The values are matched
    // exactly: a weight of 701 is not bold and an italic byte of 2 is not italic.
    struct {
        BYTE italic, underline, strike;
        LONG weight;
        int style;
    } const cases[] = {
        {0, 0, 0, 400, COverlayText::StyleRegular},    {1, 0, 0, 400, COverlayText::StyleItalic},
        {0, 0, 1, 400, COverlayText::StyleStrikeout},  {0, 1, 0, 400, COverlayText::StyleUnderline},
        {1, 1, 0, 400, COverlayText::StyleUnderline},  {0, 0, 0, 700, COverlayText::StyleBold},
        {0, 1, 0, 700, COverlayText::StyleBold},       {1, 0, 0, 700, COverlayText::StyleBoldItalic},
        {1, 1, 1, 700, COverlayText::StyleBoldItalic}, {0, 0, 0, 701, COverlayText::StyleRegular},
        {2, 0, 0, 400, COverlayText::StyleRegular},
    };
    for (const auto& c : cases) {
        COverlayText text;
        text.TextFont.lfItalic = c.italic;
        text.TextFont.lfUnderline = c.underline;
        text.TextFont.lfStrikeOut = c.strike;
        text.TextFont.lfWeight = c.weight;
        EXPECT_EQ(COverlayText::FontStyleOf(text.TextFont), c.style)
            << int(c.italic) << int(c.underline) << int(c.strike) << " " << c.weight;
        const QFont font = text.MakeFont();
        // Bold and italic are tested as bits because StyleBoldItalic holds both. Underline is
        // compared whole, as it does not combine with the others.
        EXPECT_EQ(font.bold(), (c.style & COverlayText::StyleBold) != 0);
        EXPECT_EQ(font.italic(), (c.style & COverlayText::StyleItalic) != 0);
        EXPECT_EQ(font.underline(), c.style == COverlayText::StyleUnderline);
        // The pixel size comes from the default lfHeight of 100, which the cases leave alone.
        EXPECT_EQ(font.pixelSize(), 100);
    }
}

TEST(OverlayTextTest, ArialResolvesToAMetricCompatibleFace)
{
    COverlayText text;
    // QFontInfo reports the face that was found, where QFont would only repeat the name asked for.
    // The result depends on the fonts installed, so this test checks the machine as much as the
    // code.
    const QFontInfo info(text.MakeFont());
    EXPECT_EQ(info.family(), QString("Liberation Sans"));
}

TEST(OverlayTextTest, EllipseCentresItsText)
{
    COverlayEllipse ellipse;
    ellipse.EllipseX = 50;
    ellipse.EllipseY = 50;
    ellipse.EllipseWidth = 100;
    ellipse.EllipseHeight = 60;
    // Without fill and outline, the glyphs are the only pixels that Touched can find.
    ellipse.BrushColor = 0;
    ellipse.PenColor = 0;
    ellipse.TextColor = 0xFFFFFFFFu;
    ellipse.TextFont.lfHeight = 20;
    ellipse.SetText(u"Hi");
    QImage frame = Transparent(300, 200);
    Draw(ellipse, frame);
    // Opened after the drawing has finished, as an image can have only one active painter at a
    // time. Measuring through the same frame and font keeps the numbers comparable with the drawn
    // text.
    QPainter painter(&frame);
    int w = 0, h = 0;
    COverlayText::MeasureText(painter, ellipse.GetText(), ellipse.MakeFont(), w, h);
    painter.end();
    overlaytest::SavePng(frame, "text", "ellipse");
    const QRect box = Touched(frame);
    // The measured box starts at 50 + 50 - w / 2; the glyphs lie inside it.
    EXPECT_GE(box.left(), 100 - w / 2);
    EXPECT_LE(box.right(), 100 - w / 2 + w);
    EXPECT_GE(box.top(), 80 - h / 2);
    EXPECT_LE(box.bottom(), 80 - h / 2 + h);
    // The glyphs don't fill the measured box evenly, so their middle may lie a little off the
    // ellipse's centre at 50 + 100 / 2 = 100.
    EXPECT_NEAR(box.center().x(), 100, 3);

    COverlayEllipse filled;
    filled.EllipseX = 10;
    filled.EllipseY = 10;
    filled.EllipseWidth = 40;
    filled.EllipseHeight = 20;
    QImage second = Transparent(100, 100);
    Draw(filled, second);
    EXPECT_EQ(second.pixel(30, 20), 0xFF000000u);
    // The point is inside the bounding box, near its corner at 10, 10. A fill of the whole box
    // would colour it.
    EXPECT_EQ(second.pixel(11, 11), 0u) << "outside the ellipse's curve";
}

TEST(OverlayTextTest, SelectionFrameCentresOrScalesToTheFrame)
{
    COverlayRectangle overlay;
    Rectangle(overlay, 10, 10, 100, 50);
    overlay.MovieWidth = 320;
    overlay.MovieHeight = 240;
    RECT r;
    ASSERT_TRUE(overlay.SelectionFrame(640, 480, r));
    // The rectangle's left edge is at 160 + 10 = 170 and its right edge at 160 + 110 = 270. The
    // frame takes 1 from left and top and 2 from right and bottom, giving 169 and 268.
    EXPECT_EQ(r.left, 169);
    EXPECT_EQ(r.top, 129);
    EXPECT_EQ(r.right, 268);
    EXPECT_EQ(r.bottom, 178);
    overlay.ScaleToFrame = 1;
    ASSERT_TRUE(overlay.SelectionFrame(640, 480, r));
    // Scaling doubles the movie and needs no offset: 10 * 2 - 1 = 19 and 110 * 2 - 2 = 218.
    EXPECT_EQ(r.left, 19);
    EXPECT_EQ(r.top, 19);
    EXPECT_EQ(r.right, 218);
    EXPECT_EQ(r.bottom, 118);
    // A movie larger than the frame scales that axis.
    overlay.ScaleToFrame = 0;
    overlay.MovieWidth = 1280;
    ASSERT_TRUE(overlay.SelectionFrame(640, 480, r));
    // Across, 640 / 1280 = 0.5 gives 10 * 0.5 - 1 = 4. Down, the movie still fits, so that axis
    // keeps its offset: 120 + 10 - 1 = 129.
    EXPECT_EQ(r.left, 4);
    EXPECT_EQ(r.top, 129);
    overlay.MovieWidth = 0;
    // Without a movie size there is no frame, so callers must check the result before they use the
    // rectangle.
    EXPECT_FALSE(overlay.SelectionFrame(640, 480, r));
}

TEST(OverlayTextTest, SelectedRectangleDrawsItsFrameOnlyWithATracker)
{
    COverlayRectangle overlay;
    Rectangle(overlay, 10, 10, 100, 50);
    overlay.MovieWidth = 320;
    overlay.MovieHeight = 240;
    // With brush and pen transparent, the green pixels below can only come from the selection.
    overlay.BrushColor = 0;
    overlay.PenColor = 0;
    overlay.Selected = 1;
    QImage frame = Transparent();
    Draw(overlay, frame);
    EXPECT_EQ(frame.pixel(169, 150), 0u);
    CRectTracker tracker;
    // Recognisable values, so the last check can tell whether the drawing put the tracker's
    // rectangle back.
    tracker.m_rect = {1, 2, 3, 4};
    tracker.m_nStyle = CRectTracker::solidLine;
    overlay.Tracker = &tracker;
    Draw(overlay, frame);
    overlaytest::SavePng(frame, "text", "selected");
    // The lines run one pixel in from the left edge at 169 and one past the right edge at 268. The
    // middle stays blank, so the selection is an outline and not a fill.
    EXPECT_EQ(frame.pixel(170, 150), 0xFF00FF00u);
    EXPECT_EQ(frame.pixel(268 + 1, 150), 0xFF00FF00u);
    EXPECT_EQ(frame.pixel(220, 150), 0u);
    EXPECT_EQ(tracker.m_rect.right, 3) << "put back";
}

} // namespace

} // namespace test_overlay_text
