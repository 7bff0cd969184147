// Both markups and the link markers on damaged input: every truncation of
// real texts, thousands of random edits, very deep nesting and numbers past
// 32 bits end cleanly (the sanitizer build runs these too).
#include <controls/BalloonHelp.h>
#include <controls/HtmlText.h>
#include <controls/LinkListBox.h>
#include <controls/TipMarkup.h>

#include <platform/win/Random.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Feeds damaged text to the tip markup, the HTML parser and the link marker functions, and passes
// mainly by getting through every call. The sample tables serve the first two tests, which cut
// each text at every length or change it at random through Mutate; the third test builds its own
// extreme input. The Run helpers drop the results, so only the third test checks any. Each test
// keeps one tip engine for all its texts, so whatever a damaged text leaves behind meets the next
// one.
const char16_t* const kTipMarkups[] = {
    u"<b><al_l>Tavex Manager</b><br><ct=0x000000><al_c><hr=95%><br><al_l>Balloon tips have been reset.</ct>",
    u"<icon=10810 cx=16 cy=16><t=2>go <a=/tmp/x.txt>here</a><help=1101>help</help><cbi=5>x</cbi><bmp=1 mask=0xFF00FF>",
    u"a<<b<ilst=3><img=name cx=4><ct=>c<cti=26>\td\ne<s><u><i>f</i></u></s><hr=50%>",
};
const char16_t* const kHtmlTexts[] = {
    u"<html>The Windows Media runtime is missing.<br><i>Get it</i> from <a "
    u"href=\"https://example.org/\">here</a>.</html>",
    u"<FONT SIZE = \"140\" FACE=\"Arial\" COLOR=FF0000>big</FONT><CENTER>mid</CENTER>&NBSP;&amp;<T>"
    u"<HELP=1101>h</HELP><COMMANDID=5>c</COMMANDID><ALIAS FOLDER=\"/tmp/\" NAME=x><EXEC=x|a.txt>e</EXEC>",
};
const char16_t* const kLinkTexts[] = {u"Find #hclicks#h in #hExcel", u"#h#h", u"#h", u"a #hb#h c\n   d"};

void RunTip(QVXCtrl::CTipMarkup& engine, QPainter& painter, const QString& text)
{
    const CString markup(text);
    // Both values of the last argument are tried on the same engine, one straight after the other.
    engine.DrawMarkup(&painter, 0, 0, 200, 100, markup, TRUE);
    engine.DrawMarkup(&painter, 0, 0, 200, 100, markup, FALSE);
}

void RunHtml(const QString& text)
{
    QVXCtrl::CHtmlTextParser parser;
    parser.Parse(QVXCtrl::HtmlTextWrap(CString(text)));
}

void RunLinks(const QFontMetrics& metrics, const QString& text)
{
    const CString s(text);
    CString out;
    int a, b;
    // The two positions are not read afterwards; the call only has to return. The string out is
    // shared by the next two calls, so GetLinkText receives one that may already hold text.
    QVXCtrl::FindLinkMarkers(s, &a, &b);
    QVXCtrl::RemoveLinkMarkers(s, out);
    QVXCtrl::GetLinkText(s, out);
    QVXCtrl::WrapText(metrics, s, 40);
}

QString Mutate(const QString& source, tavex::win::CrtRandom& random)
{
    static const char16_t alphabet[] = u"<>/=&;#h\"' \t\r\n0x9%abAB|\\";
    QString s = source;
    // Gives one to eight edits: a remainder of 0 makes one, 7 makes eight.
    const int edits = 1 + random.Next() % 8;
    for (int e = 0; e < edits; ++e) {
        // The position may equal the length, which is valid for an insertion but lies past the
        // last character. A text of five characters gives 0 to 5, so the other two cases test the
        // position first.
        const int at = s.isEmpty() ? 0 : random.Next() % static_cast<int>(s.size() + 1);
        // The minus one leaves out the literal's closing null, so no edit puts a null character
        // into the text.
        const QChar c(alphabet[random.Next() % (sizeof(alphabet) / sizeof(alphabet[0]) - 1)]);
        switch (random.Next() % 3) {
        case 0:
            s.insert(at, c);
            break;
        case 1:
            // Removes one to four characters; QString stops at the end of the text when fewer are
            // left.
            if (at < s.size())
                s.remove(at, 1 + random.Next() % 4);
            break;
        default:
            if (at < s.size())
                s[at] = c;
            break;
        }
    }
    return s;
}

TEST(MarkupRobustness, EveryTruncationOfRealTextsEndsCleanly)
{
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QVXCtrl::CTipMarkup engine;
    engine.m_font.lfWeight = 400;
    const QFontMetrics metrics(painter.font());
    for (const char16_t* text : kTipMarkups) {
        const QString s = QString::fromUtf16(text);
        // The bound is inclusive, so the empty text and the whole text are run as well: five
        // characters make six runs.
        for (qsizetype n = 0; n <= s.size(); ++n)
            RunTip(engine, painter, s.left(n));
    }
    for (const char16_t* text : kHtmlTexts) {
        const QString s = QString::fromUtf16(text);
        for (qsizetype n = 0; n <= s.size(); ++n)
            RunHtml(s.left(n));
    }
    for (const char16_t* text : kLinkTexts) {
        const QString s = QString::fromUtf16(text);
        for (qsizetype n = 0; n <= s.size(); ++n)
            RunLinks(metrics, s.left(n));
    }
}

TEST(MarkupRobustness, ThousandsOfRandomEditsEndCleanly)
{
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QVXCtrl::CTipMarkup engine;
    engine.m_font.lfWeight = 400;
    const QFontMetrics metrics(painter.font());
    // The fixed seed repeats the same edits on every run. An extra or moved Mutate call changes
    // all the texts after it.
    tavex::win::CrtRandom random(20261228);
    for (int i = 0; i < 3000; ++i) {
        // The divisors 3, 2 and 4 are the lengths of the sample tables and must change with them;
        // i = 7 picks entries 1, 1 and 3.
        RunTip(engine, painter, Mutate(QString::fromUtf16(kTipMarkups[i % 3]), random));
        RunHtml(Mutate(QString::fromUtf16(kHtmlTexts[i % 2]), random));
        RunLinks(metrics, Mutate(QString::fromUtf16(kLinkTexts[i % 4]), random));
    }
}

TEST(MarkupRobustness, VeryDeepNestingAndHugeNumbersEndCleanly)
{
    // Each level opens two elements, so the HTML text nests 200000 deep, enough to exhaust the
    // stack of a parser that calls itself for each element.
    constexpr int kDepth = 100000;
    QString fonts, closes;
    for (int i = 0; i < kDepth; ++i) {
        fonts += QStringLiteral("<FONT COLOR=FF0000><A HREF =x>");
        closes += QStringLiteral("</A></FONT>");
    }
    QVXCtrl::CHtmlTextParser parser;
    const auto pieces = parser.Parse(QVXCtrl::HtmlTextWrap(CString(fonts + QStringLiteral("deep") + closes)));
    EXPECT_FALSE(pieces.empty());
    // Unclosed, too: every element runs to the end.
    parser.Parse(QVXCtrl::HtmlTextWrap(CString(fonts + QStringLiteral("open"))));

    QString tags;
    for (int i = 0; i < kDepth; ++i)
        tags += QStringLiteral("<b><i>x");
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QVXCtrl::CTipMarkup engine;
    engine.m_font.lfWeight = 400;
    // Each group is seven characters long, so the cut leaves 2857 whole groups and a lone "<" at
    // the end.
    RunTip(engine, painter, tags.left(20000));
    for (const char16_t* numbers :
         {u"<br=4294967295>x<t=4294967296>y<hr=4294967295%>z", u"<t=0xFFFFFFFF><br=0777777777777>",
          u"<hr=18446744073709551617>", u"<ct=-1><cti=4294967295><icon=4294967295 cx=4294967295 cy=99999>"}) {
        RunTip(engine, painter, QString::fromUtf16(numbers));
        // A size of 4294967295 stored in a signed 32-bit number would become -1, which the two
        // checks below would catch.
        const SIZE size = engine.DrawMarkup(&painter, 0, 0, 200, 100, CString(numbers), TRUE);
        EXPECT_GE(size.cx, 0);
        EXPECT_GE(size.cy, 0);
    }
    RunHtml(QStringLiteral("<FONT SIZE = \"99999999999999999999\">x</FONT><HELP=4294967296>y</HELP>"));
}

} // namespace
