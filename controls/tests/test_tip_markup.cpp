// The tooltip markup: measuring and drawing on a surface of fixed metrics
// (lines 10 pixels high, 6 pixels a character), tabs, rules, breaks,
// colours, weights, links and pictures, and a balloon's text.
#include <controls/TipMarkup.h>

#include <platform/win/ui/GdiObjects.h>

#include <QPainter>

#include <gtest/gtest.h>

namespace {

using QVXCtrl::CTipMarkup;

// Characters 6 pixels wide (bold ones 7), lines 10 high; records what is drawn.
class FakeSurface : public QVXCtrl::IMarkupSurface
{
public:
    // One recorded TextOut call. The colour and weight are those in force when the call came, so a
    // test can check how tags changed them from run to run.
    struct Text {
        int x, y;
        QString text;
        COLORREF colour;
        LONG weight;
    };
    struct Rule {
        int x1, x2, y;
        COLORREF colour;
    };
    // Storing the font is enough for both jobs of this surface: its weight sets the width of a
    // character in GetTextExtent and is copied into each recorded text.
    void SelectFont(const LOGFONT& font) override { m_font = font; }
    void GetTextMetrics(int& height, int& average) override
    {
        height = 10;
        average = 6;
    }
    SIZE GetTextExtent(const QString& text) override
    {
        // The width depends on the selected weight, so a measurement is only right if the font was
        // selected first. "Caption" in bold gives 7 x 7 = 49, in plain 7 x 6 = 42.
        return SIZE{static_cast<LONG>(text.size()) * (m_font.lfWeight > 400 ? 7 : 6), 10};
    }
    void TextOut(int x, int y, const QString& text) override
    {
        texts.push_back({x, y, text, m_colour, m_font.lfWeight});
    }
    void SetTextColor(COLORREF colour) override { m_colour = colour; }
    // Only the last value is kept, here and for the opaque flag, so a test sees the state the end
    // of the pass left behind.
    void SetBkColor(COLORREF colour) override { background = colour; }
    void SetBkOpaque(bool opaque) override { this->opaque = opaque; }
    // A rule has no colour argument; it takes the text colour in force, which is how a colour tag
    // reaches it.
    void DrawRule(int x1, int x2, int y) override { rules.push_back({x1, x2, y, m_colour}); }
    // Only the place and size are kept. The image's own size counts, so a picture with a width tag
    // has to arrive here already at that width.
    void DrawImage(const QImage& image, int x, int y) override { images.push_back(QRect(QPoint(x, y), image.size())); }

    std::vector<Text> texts;
    std::vector<Rule> rules;
    std::vector<QRect> images;
    COLORREF background = 0;
    bool opaque = false;

private:
    LOGFONT m_font{};
    COLORREF m_colour = 0;
};

// Gives each of the 26 colour slots its own grey, slot 17 being 0x111111 for example, so a wrong
// slot shows up as a wrong value. Only the font's weight matters to the fake surface.
CTipMarkup Engine(LONG weight = 400)
{
    CTipMarkup engine;
    engine.m_font.lfWeight = weight;
    for (int i = 0; i < 26; ++i)
        engine.m_colors[i] = 0x010101u * static_cast<COLORREF>(i);
    return engine;
}

// Measures and draws the text at left 100, top 50, in a 300-pixel area.
struct Drawn {
    SIZE size;
    FakeSurface surface;
    std::vector<std::uint32_t> widths, heights;
};
// Runs the two passes in the order a caller needs them: measure with TRUE, then draw with FALSE.
// Measuring uses a surface of its own, so the returned one holds only what the draw pass put out.
// The engine is taken by reference, so its link and help areas can be read afterwards.
Drawn Draw(CTipMarkup& engine, const char16_t* text)
{
    Drawn d;
    FakeSurface measure;
    d.size = engine.DrawMarkup(measure, 100, 50, 400, 400, CString(text), TRUE);
    // Copied between the passes, so that the tests see the line sizes the measure pass left.
    d.widths = engine.m_lineWidths;
    d.heights = engine.m_lineHeights;
    const SIZE again = engine.DrawMarkup(d.surface, 100, 50, 400, 400, CString(text), FALSE);
    // Both passes must agree on the size, or a window sized by the first would not fit what the
    // second paints.
    EXPECT_EQ(again.cx, d.size.cx);
    EXPECT_EQ(again.cy, d.size.cy);
    return d;
}

// A stop is 4 x 6 = 24 pixels, counted from the left edge at 100, so the stops lie at 124, 148 and
// so on. In "abc<t=2>x" the text ends at 118, the first tab goes to 124 and the second to 148.
TEST(TipMarkup, TabsStopEveryFourAverageWidthsFromTheLeft)
{
    CTipMarkup engine = Engine();
    struct Case {
        const char16_t* text;
        int x;
    } cases[] = {
        {u"\tx", 124},       // from a stop: one full stop
        {u"a\tx", 124},      // left + 6 to the next stop
        {u"abc<t=2>x", 148}, // left + 18: the next stop and 24 more
        {u"<t=0>x", 124},    // 0 counts as 1
        {u"<t>x", 124},
    };
    for (const Case& c : cases) {
        Drawn d = Draw(engine, c.text);
        ASSERT_FALSE(d.surface.texts.empty()) << QString::fromUtf16(c.text).toStdString();
        // The tab ends a run, so the text after it is the last one recorded, whether or not
        // something stood before it.
        EXPECT_EQ(d.surface.texts.back().x, c.x) << QString::fromUtf16(c.text).toStdString();
    }
    // A tab at left + 3 (half a character) with A0 6 moves to left + 24.
    class Narrow : public FakeSurface
    {
    public:
        // Only the extent changes; the average width stays 6, so the stops remain 24 apart while
        // "a" ends at 103.
        SIZE GetTextExtent(const QString& text) override { return SIZE{static_cast<LONG>(text.size()) * 3, 10}; }
    } narrow;
    engine.DrawMarkup(narrow, 100, 50, 400, 400, CString(u"a\tx<t=2>y"), TRUE);
    engine.DrawMarkup(narrow, 100, 50, 400, 400, CString(u"a\tx<t=2>y"), FALSE);
    // The same surface served both passes, so three texts also show that the measure pass draws
    // none.
    ASSERT_EQ(narrow.texts.size(), 3u);
    EXPECT_EQ(narrow.texts[1].x, 124);
    EXPECT_EQ(narrow.texts[2].x, 124 + 24 + 24); // past "x" to 148, then 24 more
}

TEST(TipMarkup, LessThanSignsAndUnknownTagsTakeNoRoom)
{
    CTipMarkup engine = Engine();
    // A doubled sign stands for one literal "<" and does not split the run, hence one text of
    // three characters.
    Drawn twice = Draw(engine, u"a<<b");
    ASSERT_EQ(twice.surface.texts.size(), 1u);
    EXPECT_EQ(twice.surface.texts[0].text, QStringLiteral("a<b"));
    Drawn last = Draw(engine, u"ab<");
    ASSERT_EQ(last.surface.texts.size(), 1u);
    EXPECT_EQ(last.surface.texts[0].text, QStringLiteral("ab"));
    EXPECT_EQ(last.size.cx, 12);
    // An unknown tag, an unknown name and picture numbers that lead to no image are all dropped:
    // the size stays that of "ab", 2 x 6 by 10.
    for (const char16_t* text : {u"ab<zz=5>", u"ab<img=nothere>", u"ab<ilst=3>", u"ab<icon=0>", u"ab<bmp=999>"}) {
        Drawn d = Draw(engine, text);
        EXPECT_EQ(d.size.cx, 12) << QString::fromUtf16(text).toStdString();
        EXPECT_EQ(d.size.cy, 10);
        EXPECT_TRUE(d.surface.images.empty());
    }
}

TEST(TipMarkup, RulesBreaksAndTheirCounts)
{
    CTipMarkup engine = Engine();
    Drawn plain = Draw(engine, u"<hr>");
    EXPECT_EQ(plain.size.cx, 100);
    ASSERT_EQ(plain.surface.rules.size(), 1u);
    EXPECT_EQ(plain.surface.rules[0].x2 - plain.surface.rules[0].x1, 100);
    EXPECT_EQ(plain.surface.rules[0].y, 55); // the middle of the line

    // A percentage means two things. Measuring takes it of the widest line, 50 % of 60 = 30, so
    // the rule cannot widen the tip; drawing takes it of the area, 50 % of 300 = 150.
    Drawn half = Draw(engine, u"abcdefghij<br><hr=50%>");
    ASSERT_EQ(half.widths.size(), 2u);
    EXPECT_EQ(half.widths[0], 60u);
    EXPECT_EQ(half.widths[1], 30u); // stored 0 plus half the widest
    EXPECT_EQ(half.size.cx, 60);
    ASSERT_EQ(half.surface.rules.size(), 1u);
    EXPECT_EQ(half.surface.rules[0].x2 - half.surface.rules[0].x1, 150); // half the 300-pixel area

    Drawn zero = Draw(engine, u"a<br=0>b");
    EXPECT_EQ(zero.size.cy, 20); // as one break
    // Three breaks make four lines of 10, two of them empty, so "b" starts at 50 + 3 x 10 = 80.
    Drawn three = Draw(engine, u"a<br=3>b");
    EXPECT_EQ(three.size.cy, 40);
    ASSERT_EQ(three.surface.texts.size(), 2u);
    EXPECT_EQ(three.surface.texts[1].y, 80);
    // A carriage return with its line feed counts as one break, the same as a line feed alone.
    Drawn lines = Draw(engine, u"a\r\nb\nc");
    EXPECT_EQ(lines.size.cy, 30);
    EXPECT_EQ(lines.surface.texts[1].text, QStringLiteral("b"));
}

TEST(TipMarkup, ColoursByValueAndByIndex)
{
    CTipMarkup engine = Engine();
    // Slot 17 is the default text colour, restored by the closing tag and by an empty value alike.
    // Slots run from 0 to 25.
    Drawn d = Draw(engine, u"<ct=0x0000FF>r</ct>d<cti=3>i<cti=26>j<ct=>k");
    ASSERT_EQ(d.surface.texts.size(), 5u);
    EXPECT_EQ(d.surface.texts[0].colour, 0x0000FFu); // red as a COLORREF
    EXPECT_EQ(d.surface.texts[1].colour, engine.m_colors[17]);
    EXPECT_EQ(d.surface.texts[2].colour, engine.m_colors[3]);
    EXPECT_EQ(d.surface.texts[3].colour, engine.m_colors[3]); // above 25: unchanged
    EXPECT_EQ(d.surface.texts[4].colour, engine.m_colors[17]);
    Drawn background = Draw(engine, u"<cb=0x123456>x");
    EXPECT_EQ(background.surface.background, 0x123456u);
    EXPECT_TRUE(background.surface.opaque);
    Drawn closed = Draw(engine, u"<cbi=5>x</cbi>");
    EXPECT_EQ(closed.surface.background, engine.m_colors[18]); // the closing form without a value
    EXPECT_FALSE(closed.surface.opaque);
    // A leading 0 makes the number octal, as in C, so 010 is 8.
    Drawn octal = Draw(engine, u"<ct=010>x");
    EXPECT_EQ(octal.surface.texts[0].colour, 8u);
}

TEST(TipMarkup, BoldDoublesTheBaseWeightUpTo900)
{
    // The second base shows the limit: 2 x 700 would be 1400 and is cut to 900. The closing tag
    // returns to the base weight.
    for (auto [base, bold] : {std::pair<LONG, LONG>{400, 800}, {700, 900}}) {
        CTipMarkup engine = Engine(base);
        Drawn d = Draw(engine, u"<b>x</b>y");
        ASSERT_EQ(d.surface.texts.size(), 2u);
        EXPECT_EQ(d.surface.texts[0].weight, bold);
        EXPECT_EQ(d.surface.texts[1].weight, base);
    }
}

TEST(TipMarkup, OnlyTheRunAfterALinkTagIsClickable)
{
    CTipMarkup engine = Engine();
    Drawn d = Draw(engine, u"go <a=/tmp/file.txt>here</a> now");
    EXPECT_EQ(engine.m_linkTarget, CString(u"/tmp/file.txt"));
    // "go " takes 3 x 6 = 18, so the area starts at 118 and covers the 4 x 6 pixels of "here"
    // alone.
    EXPECT_EQ(engine.m_linkArea, QRect(118, 50, 24, 10));
    // The href form leaves the target empty but still marks the area, so a caller cannot take a
    // filled area as proof of a target.
    Drawn named = Draw(engine, u"<a href=x>there</a>");
    EXPECT_TRUE(engine.m_linkTarget.IsEmpty());
    EXPECT_EQ(engine.m_linkArea, QRect(100, 50, 30, 10));
    Draw(engine, u"<help=1096>topic</help>");
    EXPECT_EQ(engine.m_helpContext, CString(u"1096"));
    EXPECT_EQ(engine.m_helpArea.width(), 30);
}

TEST(TipMarkup, AlignmentActsOnLinesThatBeginAfterIt)
{
    CTipMarkup engine = Engine();
    // The centring tag stands inside the first line, which therefore stays at the left; "gh" is
    // the first line centred.
    Drawn d = Draw(engine, u"abcd<al_c>ef<br>gh<br><al_r>ij");
    ASSERT_EQ(d.surface.texts.size(), 4u);
    EXPECT_EQ(d.surface.texts[0].x, 100);
    EXPECT_EQ(d.surface.texts[2].x, 100 + (300 - 12) / 2);
    EXPECT_EQ(d.surface.texts[3].x, 400 - 12);
    EXPECT_EQ(d.size.cx, 36); // the measure pass ignores alignment
}

TEST(TipMarkup, ABalloonsTextIsACaptionARuleAndTheBody)
{
    CTipMarkup engine = Engine(400);
    Drawn d = Draw(engine, u"<b><al_l>Caption</b><br><ct=0x000000><al_c><hr=95%><br><al_l>Body of text</ct>");
    ASSERT_EQ(d.widths.size(), 3u);
    EXPECT_EQ(d.widths[0], 49u); // bold: 7 a character
    EXPECT_EQ(d.widths[2], 72u);
    // The rule is stored as 95 % of the widest line, the body's 72 pixels, which integer division
    // makes 68.
    EXPECT_EQ(d.widths[1], 0u + 72u * 95 / 100);
    EXPECT_EQ(d.size.cy, 30);
    ASSERT_EQ(d.surface.rules.size(), 1u);
    EXPECT_EQ(d.surface.rules[0].colour, 0u);
    // Centred: the rule's stored width is centred in the area.
    EXPECT_EQ(d.surface.rules[0].x1, 100 + (300 - 68) / 2);
    Drawn empty = Draw(engine, u"<b><al_l></b><br><ct=0x000000><al_c><hr=95%><br><al_l>Body</ct>");
    // An empty caption still takes a line of 10, so the rule and the body keep their places.
    EXPECT_EQ(empty.size.cy, 30);
    ASSERT_EQ(empty.surface.rules.size(), 1u);
    const auto emptyText = engine.DrawMarkup(empty.surface, 0, 0, 10, 10, CString(), TRUE);
    EXPECT_EQ(emptyText.cx, 0);
    EXPECT_EQ(emptyText.cy, 0);
}

TEST(TipMarkup, PicturesTakeTheirRoomAndStandOnTheLinesBottom)
{
    constexpr UINT kIcon = 47001, kBitmap = 47002;
    RegisterModuleImage(ImageKind::Icon, kIcon, [] {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::red);
        return image;
    });
    RegisterModuleImage(ImageKind::Bitmap, kBitmap, [] {
        QImage image(20, 30, QImage::Format_ARGB32);
        image.fill(QColor(255, 0, 255));
        return image;
    });
    CTipMarkup engine = Engine();
    // The entry is named "Logo" and the tag asks for "logo": names are matched without regard to
    // case.
    engine.m_names.push_back({CString(u"Logo"), kBitmap, 2, 0xFF00FF});
    Drawn d = Draw(engine, u"a<icon=47001>b<bmp=47002 cx=10>c<img=logo><icon=47001 cx=99999>");
    // Three characters and four pictures; cx=10 narrows the bitmap to 10 and leaves its height at
    // 30, which becomes the height of the line.
    EXPECT_EQ(d.size.cx, 3 * 6 + 16 + 10 + 20 + 16);
    EXPECT_EQ(d.size.cy, 30);
    ASSERT_EQ(d.surface.images.size(), 4u);
    EXPECT_EQ(d.surface.images[0], QRect(106, 50 + 30 - 16, 16, 16));
    EXPECT_EQ(d.surface.images[1].size(), QSize(10, 30));
    EXPECT_EQ(d.surface.images[3].size(), QSize(16, 16)); // an absurd size: the natural one
    EXPECT_EQ(d.surface.texts[0].y, 50 + 30 - 10);
}

TEST(TipMarkup, NumbersPastThirtyTwoBitsStayBoundedAndPaintOnARealPainter)
{
    CTipMarkup engine = Engine();
    // 4294967296 is one more than 32 bits hold and would wrap to 0, while 4294967295 would read as
    // -1 in a signed 32-bit integer. The sizes must come out positive all the same.
    Drawn d = Draw(engine, u"x<t=4294967296>y<br=99999999999>z<hr=4294967295>");
    EXPECT_GT(d.size.cy, 0);
    EXPECT_GT(d.size.cx, 0);
    QImage image(200, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QFont before = painter.font();
    const SIZE size = engine.DrawMarkup(&painter, 2, 2, 198, 58, CString(u"<b>Bold</b><br><hr=50%><br>plain"), TRUE);
    engine.DrawMarkup(&painter, 2, 2, 198, 58, CString(u"<b>Bold</b><br><hr=50%><br>plain"), FALSE);
    EXPECT_GT(size.cx, 10);
    // Bold text selects other fonts on the way; the caller's painter has to get its own font back.
    EXPECT_EQ(painter.font(), before);
}

} // namespace
