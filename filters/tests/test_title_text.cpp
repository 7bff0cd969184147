// The title text layout, checked by colour and bounding box (glyphs differ
// from one font set to another): the colour table, the swallowed brace,
// escaped line feeds, a word longer than the line, the euro, indents,
// double-byte escapes, the reader's errors and damaged rich texts.
#include <filters/TitleText.h>

#include <gtest/gtest.h>

#include <QRect>

#include <memory>
#include <random>

namespace {

// Each test renders a short rich text to a picture with a transparent ground and judges it by the
// box of its red, blue or black pixels, by comparing whole pictures, or by the result code. Render
// joins this head, the test's body and a closing brace. The head leaves its outer group open, so
// braces in a body count together with the one Render adds. Bodies choose colour 1 or 2 to let Box
// tell pieces of text apart.
const QString kHead = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}"
                                     "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\\fs24 ");

struct Rendered {
    HRESULT hr = E_FAIL;
    std::unique_ptr<Gdiplus::Bitmap> picture;
};

// With withHead false the body goes in as it stands, without the added closing brace. align is 0
// for top, 1 for middle and 2 for bottom.
Rendered Render(const QString& body, int width = 200, int height = 100, int align = 0, bool withHead = true)
{
    CTitleTextLayout layout;
    layout.SetVerticalAlignment(align);
    Gdiplus::Bitmap* out = nullptr;
    Rendered r;
    r.hr = layout.RenderRtf(CString(withHead ? kHead + body + QStringLiteral("}") : body), width, height, &out);
    // The picture is taken over whatever hr says, because a failed read hands one out too and the
    // caller must free it.
    r.picture.reset(out);
    return r;
}

// The box of the pixels mostly of one colour: 'r' red, 'b' blue, 'k' black.
QRect Box(const QImage& picture, char colour)
{
    // An empty QRect united with a pixel gives just that pixel, so the box grows from the first
    // match and stays empty without one.
    QRect box;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            // A fully transparent pixel has the colour values 0, 0, 0 and would otherwise count as
            // black.
            if (qAlpha(p) < 128)
                continue;
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            const bool match = colour == 'r'   ? (r > 160 && g < 80 && b < 80)
                               : colour == 'b' ? (b > 160 && r < 80 && g < 80)
                                               : (r < 60 && g < 60 && b < 60);
            if (match)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// Counts even faint edge pixels, where Box wants an alpha of at least 128.
int OpaqueCount(const QImage& picture)
{
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            n += qAlpha(picture.pixel(x, y)) > 0;
    return n;
}

} // namespace

TEST(TitleText, TheColourTableStartsAtOneAndIndexZeroIsBlack)
{
    // The semicolon that opens the head's colour table ends an empty entry 0, which makes red
    // entry 1 and blue entry 2.
    const Rendered red = Render(QStringLiteral("\\cf1 A"));
    ASSERT_EQ(S_OK, red.hr);
    const QRect box = Box(*red.picture, 'r');
    ASSERT_FALSE(box.isEmpty()) << "an opaque red A";
    EXPECT_LT(box.left(), 5);
    EXPECT_LT(box.height(), 30);
    EXPECT_TRUE(Box(*red.picture, 'k').isEmpty());
    const Rendered black = Render(QStringLiteral("\\cf0 A"));
    EXPECT_FALSE(Box(*black.picture, 'k').isEmpty());
    EXPECT_TRUE(Box(*black.picture, 'r').isEmpty());
    EXPECT_EQ(qRgba(0, 0, 0, 0), red.picture->pixel(199, 99)) << "transparent around the text";
}

TEST(TitleText, ACharacterPropertySwallowsTheBraceAfterIt)
{
    // "\b0}" keeps its group open, so the closing brace that follows is the
    // group's, and the head's own group stays open: a well-formed read.
    const Rendered swallowed = Render(QStringLiteral("{\\b0}\\cf1 A}"));
    // The head and the body open one group each. Of the three closing braces one is swallowed, and
    // the other two close both groups.
    EXPECT_EQ(S_OK, swallowed.hr);
    EXPECT_FALSE(Box(*swallowed.picture, 'r').isEmpty());
    // Without the property the same braces close one group too many.
    EXPECT_EQ(E_FAIL, Render(QStringLiteral("{}\\cf1 A}")).hr);
    // A backslash after the property is not swallowed.
    EXPECT_EQ(S_OK, Render(QStringLiteral("{\\b0\\cf1 A}")).hr);
}

TEST(TitleText, EscapedLineEndsBreakTheLineAsParDoes)
{
    // The first two breaks are a backslash followed by a raw line feed or carriage return, the
    // other two are control words.
    for (const QString& breakText :
         {QStringLiteral("\\\n"), QStringLiteral("\\\r"), QStringLiteral("\\par\r\n"), QStringLiteral("\\line ")}) {
        const Rendered r = Render(QStringLiteral("\\cf1 AA") + breakText + QStringLiteral("\\cf2 BB"));
        ASSERT_EQ(S_OK, r.hr);
        const QRect a = Box(*r.picture, 'r'), b = Box(*r.picture, 'b');
        ASSERT_FALSE(a.isEmpty());
        ASSERT_FALSE(b.isEmpty());
        EXPECT_GT(b.top(), a.bottom()) << "the second line is below the first";
        // A and B do not begin at quite the same distance from the margin, hence the 3 pixels.
        EXPECT_LE(std::abs(b.left() - a.left()), 3) << "and starts at the left again";
    }
    // A bare line feed in the text is not a break.
    const Rendered r = Render(QStringLiteral("\\cf1 AA\n\\cf2 BB"));
    EXPECT_LT(std::abs(Box(*r.picture, 'b').top() - Box(*r.picture, 'r').top()), 3);
}

TEST(TitleText, AWordLongerThanTheLineBreaksBeforeTheCharacterThatDoesNotFit)
{
    // Sixteen letters without a space leave no place to break except between two characters.
    const QString word = QStringLiteral("\\cf1 MMMMMMMMMMMMMMMM");
    const Rendered wide = Render(word, 400, 200);
    const Rendered narrow = Render(word, 60, 200);
    ASSERT_EQ(S_OK, narrow.hr);
    const QRect one = Box(*wide.picture, 'r'), several = Box(*narrow.picture, 'r');
    EXPECT_LT(one.height(), 24) << "one line when it fits";
    EXPECT_GT(several.height(), 3 * one.height()) << "at least four lines";
    EXPECT_LT(several.right(), 60);
    // With spaces the break comes at a space: each line holds whole words.
    const Rendered words = Render(QStringLiteral("\\cf1 MM MM MM MM MM MM"), 60, 200);
    EXPECT_GT(Box(*words.picture, 'r').height(), one.height());
}

TEST(TitleText, TheUnicodeKeywordDrawsItsCharacterAndDropsTheStandIn)
{
    // 8364 is 0x20AC, the euro sign. The question mark after it is meant for readers that do not
    // know the keyword, so it must leave no trace in the picture.
    const Rendered euro = Render(QStringLiteral("\\cf1 \\u8364?"));
    const Rendered direct = Render(QStringLiteral("\\cf1 ") + QChar(0x20AC));
    const Rendered withMark = Render(QStringLiteral("\\cf1 ") + QChar(0x20AC) + QStringLiteral("?"));
    ASSERT_EQ(S_OK, euro.hr);
    EXPECT_EQ(*direct.picture, *euro.picture);
    // Shows that a drawn question mark does change the picture, without which the equality above
    // would prove little.
    EXPECT_NE(*withMark.picture, *euro.picture);
    // An escaped stand-in goes whole.
    const Rendered escaped = Render(QStringLiteral("\\cf1 \\u8364\\'80"));
    EXPECT_EQ(*direct.picture, *escaped.picture);
}

TEST(TitleText, ALeftIndentStartsEveryLineThere)
{
    const Rendered plain = Render(QStringLiteral("\\cf1 MM MM MM MM"), 80, 200);
    // The indent takes 20 of the 80 pixels and leaves 60, so the words need several lines and the
    // loop below also sees the later ones.
    const Rendered indented = Render(QStringLiteral("\\li1440\\cf1 MM MM MM MM"), 80, 200);
    ASSERT_EQ(S_OK, indented.hr);
    EXPECT_LT(Box(*plain.picture, 'r').left(), 4);
    const QRect box = Box(*indented.picture, 'r');
    EXPECT_GE(box.left(), 20) << "1440 / 72";
    EXPECT_LE(box.left(), 24);
    EXPECT_GT(box.height(), 30) << "wrapped";
    for (int y = 0; y < indented.picture->height(); ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_LT(qAlpha(indented.picture->pixel(x, y)), 128) << "every line indented";
}

TEST(TitleText, CentredAndRightAlignedLines)
{
    const QRect left = Box(*Render(QStringLiteral("\\ql\\cf1 AB"), 200).picture, 'r');
    const QRect centre = Box(*Render(QStringLiteral("\\qc\\cf1 AB"), 200).picture, 'r');
    const QRect right = Box(*Render(QStringLiteral("\\qr\\cf1 AB"), 200).picture, 'r');
    EXPECT_NEAR(100, centre.center().x(), 4);
    EXPECT_GT(right.right(), 190);
    EXPECT_LT(left.left(), 5);
    // Vertical alignment moves the block of lines.
    const QRect top = Box(*Render(QStringLiteral("\\cf1 AB"), 200, 100, 0).picture, 'r');
    const QRect bottom = Box(*Render(QStringLiteral("\\cf1 AB"), 200, 100, 2).picture, 'r');
    EXPECT_GT(bottom.top(), top.top() + 50);
    // Lines taller than the picture: middle alignment moves them up, above it.
    const QString two = QStringLiteral("\\cf1 AA\\par\r\nAA");
    const QRect tallTop = Box(*Render(two, 200, 30, 0).picture, 'r');
    // Middle alignment does not stop at the top edge. Part of the first line falls outside the
    // picture, so the visible box starts higher than with top alignment.
    const QRect tallMiddle = Box(*Render(two, 200, 30, 1).picture, 'r');
    EXPECT_LT(tallMiddle.top(), tallTop.top());
    EXPECT_GT(Box(*Render(QStringLiteral("\\cf1 AA"), 200, 100, 1).picture, 'r').top(), top.top() + 20)
        << "a short text moves down";
}

TEST(TitleText, DoubleByteEscapesFollowTheFontsCharacterSet)
{
    // Character set 128 means Shift-JIS. There 0x82 is a lead byte and with 0xA0 gives U+3042,
    // which is 12354 in decimal, the number used in the second text. 0xB1 is a complete half-width
    // character.
    const QString japanese =
        QStringLiteral("{\\rtf1{\\fonttbl{\\f0\\fcharset128 Gothic;}}{\\colortbl ;\\red255\\green0\\blue0;}\\cf1 ");
    CTitleTextLayout a, b, c;
    Gdiplus::Bitmap *pa = nullptr, *pb = nullptr, *pc = nullptr;
    EXPECT_EQ(S_OK, a.RenderRtf(CString(japanese + QStringLiteral("\\'82\\'a0}")), 100, 40, &pa));
    EXPECT_EQ(S_OK, b.RenderRtf(CString(japanese + QStringLiteral("\\u12354?}")), 100, 40, &pb));
    EXPECT_EQ(S_OK, c.RenderRtf(CString(japanese + QStringLiteral("\\'b1}")), 100, 40, &pc));
    std::unique_ptr<Gdiplus::Bitmap> ka(pa), kb(pb), kc(pc);
    EXPECT_EQ(*pb, *pa) << "two escapes make one hiragana a";
    EXPECT_FALSE(Box(*pc, 'r').isEmpty()) << "a single-byte katakana stands alone";
    // In a Western font the same bytes are two characters.
    const Rendered western = Render(QStringLiteral("\\cf1 \\'e9"));
    // 0xE9 is 233, and in the Western set the byte and the Unicode number name the same letter.
    const Rendered accented = Render(QStringLiteral("\\cf1 \\u233?"));
    EXPECT_EQ(*accented.picture, *western.picture);
}

TEST(TitleText, ReaderErrorsFailAndStillHandOutThePicture)
{
    // The head defines only font 0 and colours 0 to 2. 4294967320 is 2^32 + 24, which cut down to
    // 32 bits would pass as the ordinary size 24. 2147483648 is one more than the largest signed
    // 32-bit number.
    const struct {
        const char* name;
        QString body;
    } cases[] = {
        {"a closing brace without a group", QStringLiteral("\\cf1 A}}")},
        {"a bad hex digit", QStringLiteral("\\'zz")},
        {"a font outside the table", QStringLiteral("A\\f3 B")},
        {"a colour outside the table", QStringLiteral("\\cf7 A")},
        {"a parameter beyond 32 bits", QStringLiteral("\\fs4294967320 A")},
        {"one just beyond", QStringLiteral("\\cf2147483648 A")},
    };
    for (const auto& c : cases) {
        const Rendered r = Render(c.body);
        EXPECT_EQ(E_FAIL, r.hr) << c.name;
        EXPECT_NE(nullptr, r.picture) << c.name;
    }
    // A control word ends at the character after it. Passing false keeps Render from adding the
    // brace that would end this one.
    EXPECT_EQ(E_FAIL, Render(kHead + QStringLiteral("\\par"), 100, 50, 0, false).hr) << "ends inside a control word";
    EXPECT_EQ(S_OK, Render(QStringLiteral("\\cf1\\fs-4 A")).hr) << "a negative size draws at the smallest";
    CTitleTextLayout layout;
    // The value 1 is never used as an address. It is only something other than null, to show that
    // the call clears out when the width is 0. Bad arguments give no picture, unlike the reader's
    // errors above.
    Gdiplus::Bitmap* out = reinterpret_cast<Gdiplus::Bitmap*>(1);
    EXPECT_EQ(E_FAIL, layout.RenderRtf(CString(u"{}"), 0, 10, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(E_FAIL, layout.RenderRtf(CString(u"{}"), 10, 10, nullptr));
}

TEST(TitleText, EveryTruncationAndRandomDamageRendersOrFails)
{
    const QString seeds[] = {
        kHead + QStringLiteral("{\\b\\i\\ul Bold \\cf2 blue}\\par\\qc\\li720 centred \\u8364? and \\'e9\\tab end}"),
        QStringLiteral("{\\rtf1{\\fonttbl{\\f0\\fcharset128 G;}{\\f1\\fcharset136 B;}}{\\*\\generator x;}"
                       "\\f0\\'82\\'a0\\f1\\'a7\\'41{\\colortbl;\\red1\\green2\\blue3;}\\cf1\\fs48 X\\line Y}"),
    };
    // A fixed seed gives the same damage on every run, so a failure can be repeated.
    std::mt19937 random(27);
    for (const QString& seed : seeds) {
        // n runs from the empty text up to and including the whole seed.
        for (qsizetype n = 0; n <= seed.size(); ++n) {
            CTitleTextLayout layout;
            Gdiplus::Bitmap* out = nullptr;
            const HRESULT hr = layout.RenderRtf(CString(seed.left(n)), 120, 60, &out);
            EXPECT_TRUE(hr == S_OK || hr == E_FAIL);
            // A picture must come out at every cut, also where the result is E_FAIL.
            ASSERT_NE(nullptr, out);
            delete out;
        }
        static const char16_t pool[] = u"\\{}'0123456789abcdefuABZ -;\r\n\x20AC";
        for (int round = 0; round < 200; ++round) {
            QString damaged = seed;
            for (int k = 0; k < 4; ++k) {
                const qsizetype at = qsizetype(random() % damaged.size());
                // The - 1 leaves out the pool's terminating null, so it is never put into the
                // text.
                damaged[at] = QChar(pool[random() % (sizeof pool / sizeof pool[0] - 1)]);
            }
            CTitleTextLayout layout;
            Gdiplus::Bitmap* out = nullptr;
            const HRESULT hr = layout.RenderRtf(CString(damaged), 120, 60, &out);
            EXPECT_TRUE(hr == S_OK || hr == E_FAIL);
            delete out;
        }
    }
    // A layout that drew nothing at all would pass both loops above, so one plain letter must
    // leave visible pixels.
    EXPECT_GT(OpaqueCount(*Render(QStringLiteral("\\cf1 A")).picture), 0);
}
