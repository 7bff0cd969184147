// The tag-markup text window: parsing into pieces, colours and sizes,
// aliases and EXEC paths, wrapping, non-breaking blanks, hovering and
// activating links.
#include "ControlsTestSupport.h"

#include <controls/HtmlText.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ShellExecute.h>
#include <platform/win/ui/WinApp.h>
#include <platform/win/ui/Wnd.h>

#include <platform/testing/TestEnvironment.h>

#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using QVXCtrl::CHtmlPiece;
using QVXCtrl::CHtmlText;
using QVXCtrl::HtmlPieceKind;

// Goes through HtmlTextWrap first, so the parser gets its text inside the HTML tags. Each call has
// a parser of its own, and aliases from one text cannot reach the next.
std::vector<CHtmlPiece> Parse(const char16_t* text)
{
    QVXCtrl::CHtmlTextParser parser;
    return parser.Parse(QVXCtrl::HtmlTextWrap(CString(text)));
}

// The pieces with text, as "text" strings.
QStringList Texts(const std::vector<CHtmlPiece>& pieces)
{
    // Pieces without text are left out, so a line break does not show up as an empty string.
    QStringList out;
    for (const CHtmlPiece& p : pieces)
        if (!p.text.IsEmpty())
            out << p.text.qt();
    return out;
}

// Answers the first piece whose text matches exactly, or null. The pointer leads into the caller's
// vector and is good only as long as that lives, so the tests keep the pieces in a named variable.
const CHtmlPiece* Find(const std::vector<CHtmlPiece>& pieces, const char16_t* text)
{
    for (const CHtmlPiece& p : pieces)
        if (p.text == CString(text))
            return &p;
    return nullptr;
}

TEST(HtmlTextParser, PlainTextIsWrappedAndLineEndsBreak)
{
    // Blanks at both ends of the text go, but the one before the line end stays, and the line end
    // itself becomes a single BR.
    EXPECT_EQ(QVXCtrl::HtmlTextWrap(CString(u"  plain words \r\nnext ")),
              CString(u"<HTML>plain words <BR>next</HTML>"));
    // Text that already has its html tag, here in small letters, comes back unchanged.
    EXPECT_EQ(QVXCtrl::HtmlTextWrap(CString(u"<html>kept</html>")), CString(u"<html>kept</html>"));
    const auto pieces = Parse(u"one\r\ntwo");
    EXPECT_EQ(Texts(pieces), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_TRUE(std::any_of(pieces.begin(), pieces.end(), [](const CHtmlPiece& p) { return p.lineBreak; }));
}

TEST(HtmlTextParser, ColoursSizesFacesAndStyles)
{
    // The number sign changes the order of the bytes. FF0000 is read as red, green, blue and gives
    // red; #FF0000 is taken as a COLORREF, whose highest colour byte is blue, and gives blue.
    const auto pieces = Parse(u"<FONT COLOR=FF0000>red</FONT><FONT COLOR=#FF0000>blue</FONT>"
                              u"<FONT SIZE = \"140\" FACE=\"Liberation Serif\">big</FONT>"
                              u"<FONT SIZE=120 COLOR=FF0000>same</FONT><B>bold<I>both</I></B>plain");
    ASSERT_NE(Find(pieces, u"red"), nullptr);
    EXPECT_EQ(Find(pieces, u"red")->color, RGB(255, 0, 0));
    EXPECT_EQ(Find(pieces, u"blue")->color, RGB(0, 0, 255));
    // The quoted size goes into lfHeight as written. The blanks around the equals sign do no harm.
    EXPECT_EQ(Find(pieces, u"big")->font.lfHeight, 140);
    EXPECT_EQ(QString::fromUtf16(Find(pieces, u"big")->font.lfFaceName), QStringLiteral("Liberation Serif"));
    // An unquoted size changes nothing and ends the attributes: no colour.
    EXPECT_EQ(Find(pieces, u"same")->font.lfHeight, 100);
    // The height of 100 is what a piece has when no size was applied, and the COLOR after the bad
    // size is not read at all.
    EXPECT_FALSE(Find(pieces, u"same")->hasColor);
    EXPECT_EQ(Find(pieces, u"bold")->font.lfWeight, 700);
    // The italic tag sits inside the bold one and ends before it.
    EXPECT_EQ(Find(pieces, u"both")->font.lfItalic, 1);
    // Once both tags are closed the weight is back at its starting value, which is 0 and not the
    // 400 of a normal font.
    EXPECT_EQ(Find(pieces, u"plain")->font.lfWeight, 0);
    // A face longer than the field is cut at 31 characters.
    const auto face = Parse(u"<FONT FACE=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789>x</FONT>");
    // The name given has 36 characters. The LOGFONT field holds 32, one of them for the closing
    // zero.
    EXPECT_EQ(QString::fromUtf16(Find(face, u"x")->font.lfFaceName).size(), 31);
}

TEST(HtmlTextParser, LinksOfEveryKindAndEntities)
{
    const auto pieces = Parse(u"<A HREF = \"http://x.org/a b\">web</A> <A NAME=x>plain</A> <HELP=1101>help</HELP> "
                              u"<COMMANDID=32940>reset</COMMANDID> a&NBSP;b &amp; c");
    ASSERT_NE(Find(pieces, u"web"), nullptr);
    EXPECT_EQ(Find(pieces, u"web")->kind, HtmlPieceKind::Link);
    // The quotes let a target contain a blank; without losing "b" the whole address is kept.
    EXPECT_EQ(Find(pieces, u"web")->target, CString(u"http://x.org/a b"));
    EXPECT_EQ(Find(pieces, u"web")->font.lfUnderline, 1);
    // A COLORREF is laid out as blue, green, red, so this is a dark blue with blue 0x99, green
    // 0x33 and no red.
    EXPECT_EQ(Find(pieces, u"web")->color, 0x993300u);
    // An anchor without HREF is plain text, not a link.
    EXPECT_EQ(Find(pieces, u"plain")->kind, HtmlPieceKind::Text);
    EXPECT_EQ(Find(pieces, u"help")->kind, HtmlPieceKind::Help);
    EXPECT_EQ(Find(pieces, u"help")->target, CString(u"1101"));
    EXPECT_EQ(Find(pieces, u"reset")->kind, HtmlPieceKind::Command);
    // The non-breaking blank is a piece of its own; "&amp;" stays text.
    EXPECT_TRUE(
        std::any_of(pieces.begin(), pieces.end(), [](const CHtmlPiece& p) { return p.kind == HtmlPieceKind::Space; }));
    // Only the non-breaking blank is turned into something else here; the other entity reaches the
    // screen as it was typed.
    EXPECT_TRUE(Texts(pieces).join(QString()).contains(QStringLiteral("&amp; c")));
    // A tag without its end stops: what came before shows.
    EXPECT_EQ(Texts(Parse(u"shown <B unfinished")), QStringList{QStringLiteral("shown ")});
}

TEST(HtmlTextParser, AliasesLeadExecPathsToTheirFolders)
{
    const QString home = tavex::testing::Home();
    // The files have to exist before the text is parsed, because an EXEC whose file is missing is
    // dropped during parsing.
    QDir().mkpath(home + QStringLiteral("/docs"));
    QFile(home + QStringLiteral("/docs/a.txt")).open(QIODevice::WriteOnly);
    QFile(home + QStringLiteral("/b.txt")).open(QIODevice::WriteOnly);
    // Not the Parse helper this time: the parser's own alias table is looked at after the parsing.
    QVXCtrl::CHtmlTextParser parser;
    // The first alias is named x and leads to the docs folder. The second has no name and so
    // stands for HOME, which a path without a bar uses: "x|a.txt" ends in docs, "b.txt" in the
    // folder above.
    const QString source = QStringLiteral("<ALIAS FOLDER=\"%1/docs/\" NAME=x><ALIAS FOLDER=\"%1/\">"
                                          "<EXEC=x|a.txt>aliased</EXEC> <EXEC=b.txt>bare</EXEC> "
                                          "<EXEC=missing.txt>gone</EXEC> after")
                               .arg(home);
    const auto pieces = parser.Parse(QVXCtrl::HtmlTextWrap(CString(source)));
    ASSERT_NE(Find(pieces, u"aliased"), nullptr);
    EXPECT_EQ(Find(pieces, u"aliased")->target.qt(), home + QStringLiteral("/docs/a.txt"));
    ASSERT_NE(Find(pieces, u"bare"), nullptr);
    EXPECT_EQ(Find(pieces, u"bare")->target.qt(), home + QStringLiteral("/b.txt"));
    EXPECT_EQ(Find(pieces, u"gone"), nullptr); // a missing file drops its text
    // Dropping the link takes only its own text; what follows it still shows.
    EXPECT_NE(Find(pieces, u" after"), nullptr);
    // HOME is the program's folder; a later alias of the same name replaces it.
    EXPECT_EQ(parser.m_aliases.front().first, CString(u"HOME"));
    // With two bars the part between them has no effect: the folder of HOME is followed directly
    // by "z.txt".
    EXPECT_EQ(parser.ExpandPath(CString(u"HOME|y|z.txt")).qt(),
              parser.m_aliases.front().second.qt() + QStringLiteral("z.txt"));
}

// The text window is a child of the parent widget, which deletes it. The width decides where lines
// break, so the wrapping test picks a narrow one.
struct Window {
    QWidget parent;
    CHtmlText* text;
    explicit Window(int width = 300, int height = 200)
    {
        parent.resize(width, height);
        text = new CHtmlText(&parent);
        text->setGeometry(0, 0, width, height);
        parent.show();
    }
    // Lays the text out without painting, so the positions can be read straight after SetText. The
    // words are handed back as a copy and do not change when another text is set.
    std::vector<CHtmlText::DrawnWord> Lay()
    {
        text->LayOut(nullptr);
        return text->GetDrawnWords();
    }
};

TEST(CHtmlText, LongWordsStandAloneAndNonBreakingBlanksJoin)
{
    Window w(160, 200);
    w.text->SetText(CString(u"a Supercalifragilisticexpialidocious word"));
    auto words = w.Lay();
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[1].line, 1);
    // A word wider than the window is not split. It gets a line to itself, and "word" starts the
    // one after it.
    EXPECT_GT(words[1].rect.right(), w.text->viewport()->width()); // past the margin, alone
    EXPECT_EQ(words[2].line, 2);
    // Glued by the non-breaking blank: the pair moves to the next line together.
    w.text->SetText(CString(u"xxxxxxxx yyyyyyy&NBSP;zzzzzz"));
    words = w.Lay();
    // The non-breaking blank counts as a drawn word, at index 2, between the two words it holds
    // together.
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0].line, 0);
    EXPECT_EQ(words[1].line, 1); // it would fit, but the blank holds it to the word after it
    EXPECT_EQ(words[3].line, 1);
    controls_test::SaveShot(&w.parent, QStringLiteral("html_text_wrapping"));
}

TEST(CHtmlText, CentredLinesAndBreaks)
{
    Window w;
    w.text->SetText(CString(u"<CENTER>mid</CENTER><BR><BR>left"));
    const auto words = w.Lay();
    ASSERT_EQ(words.size(), 2u);
    // The window is 300 pixels wide, so a short word that starts beyond 100 cannot be at the left
    // margin.
    EXPECT_GT(words[0].rect.left(), 100);
    EXPECT_EQ(words[1].line, 2); // the second break makes an empty line
    EXPECT_LT(words[1].rect.left(), 20);
    // A piece with no colour of its own is drawn in the system's window text colour.
    EXPECT_EQ(words[0].color, GetSysColor(COLOR_WINDOWTEXT));
    w.text->SetText(CString(u"<FONT COLOR=FF0000>red</FONT>"));
    EXPECT_EQ(w.Lay()[0].color, RGB(255, 0, 0));
}

TEST(CHtmlText, MovingFromOneLinkIntoItsNeighbourKeepsTheFirstHovered)
{
    Window w;
    w.text->SetText(CString(u"<A HREF =a>first</A><A HREF =b>second</A> rest"));
    // Painting is what fills in the link rectangles, so the window is grabbed before they are
    // read. Each one is paired with the index of its piece.
    w.text->grab();
    const auto& rects = w.text->GetLinkRects();
    ASSERT_EQ(rects.size(), 2u);
    // No gap lies between the links, so the pointer can pass from one to the other without ever
    // being off a link, which is the case tested here.
    EXPECT_EQ(rects[0].first.right() + 1, rects[1].first.left()); // side by side
    QTest::mouseMove(w.text->viewport(), rects[0].first.center());
    const int first = w.text->GetHoveredPiece();
    EXPECT_EQ(first, rects[0].second);
    // Red 0xFF and green 0x33 in a COLORREF: the colour of a hovered link is set on the piece
    // itself.
    EXPECT_EQ(w.text->GetPieces()[static_cast<size_t>(first)].color, 0x0033FFu);
    QTest::mouseMove(w.text->viewport(), rects[1].first.center());
    // The hover is not handed over. The first link keeps it until the pointer is off both, as the
    // move to the empty area below shows.
    EXPECT_EQ(w.text->GetHoveredPiece(), first);
    QTest::mouseMove(w.text->viewport(), QPoint(5, 150));
    EXPECT_EQ(w.text->GetHoveredPiece(), -1);
    EXPECT_EQ(w.text->GetPieces()[static_cast<size_t>(first)].color, 0x993300u);
}

TEST(CHtmlText, LinksOpenCallHelpSendCommandsAndReportFailures)
{
    Window w;
    QStringList opened;
    // The shell's answer counts as success above 32, so 42 opens. The handler reads the variable
    // at each call, which lets the test switch to failure later.
    INT_PTR answer = 42;
    tavex::win::SetShellExecuteHandler([&](LPCWSTR, LPCWSTR file, LPCWSTR) {
        opened << QString::fromUtf16(file);
        return answer;
    });
    QStringList boxes;
    tavex::SetMessageBoxHandler([&](const tavex::MessageBoxCall& call) {
        boxes << call.text;
        return IDOK;
    });
    int beeps = 0;
    tavex::win::SetMessageBeepHandler([&](UINT) { ++beeps; });
    CWinApp app;
    // Stands in as the main window and notes the low word of a WM_COMMAND, where the command's
    // number is.
    struct Main : CWnd {
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_COMMAND)
                command = LOWORD(wParam);
            return CWnd::WindowProc(message, wParam, lParam);
        }
        WORD command = 0;
    } main;
    QWidget mainWidget;
    main.Attach(&mainWidget);
    app.m_pMainWnd = &main;
    // Activation comes on the press, so no release is sent. The last move takes the pointer off
    // the link; otherwise the hover would stay with it when the next one is entered. The
    // rectangles are fetched anew each time because the text changes between the clicks.
    auto click = [&](int index) {
        const auto& rects = w.text->GetLinkRects();
        QTest::mouseMove(w.text->viewport(), rects[static_cast<size_t>(index)].first.center());
        QTest::mousePress(w.text->viewport(), Qt::LeftButton, {}, rects[static_cast<size_t>(index)].first.center());
        QTest::mouseMove(w.text->viewport(), QPoint(5, 190));
    };
    w.text->SetText(CString(u"<A HREF =https://example.org>web</A> <HELP=1101>help</HELP> "
                            u"<COMMANDID=32940>reset</COMMANDID>"));
    w.text->grab();
    click(0);
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://example.org")});
    EXPECT_TRUE(w.text->GetPieces()[static_cast<size_t>(w.text->GetLinkRects()[0].second)].visited);
    click(1);
    // The target "1101" of the help link arrives as a number.
    EXPECT_EQ(app.m_lastHelpData, 1101u);
    click(2);
    EXPECT_EQ(main.command, 32940);
    // A link the shell cannot open: a beep and the message, not visited.
    answer = 2;
    w.text->SetText(CString(u"<A HREF =nowhere>broken</A>"));
    // The new text has to be painted before it has any link rectangles to click.
    w.text->grab();
    click(0);
    EXPECT_EQ(beeps, 1);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], QStringLiteral("Can't open the link:\n\nnowhere"));
    // A failed link must not take on the look of a visited one.
    EXPECT_FALSE(w.text->GetPieces()[static_cast<size_t>(w.text->GetLinkRects()[0].second)].visited);
    // The application lets go of the main window first, and that window of its widget, as the
    // widget is destroyed before it. The handlers go too, since they hold references to this
    // test's variables.
    app.m_pMainWnd = nullptr;
    main.Detach();
    tavex::win::SetShellExecuteHandler({});
    tavex::SetMessageBoxHandler(nullptr);
    tavex::win::SetMessageBeepHandler(nullptr);
}

TEST(CHtmlText, TheWheelScrollsOneLine)
{
    Window w(200, 60);
    CString many;
    // Thirty lines in a window 60 pixels high make sure that there is something to scroll.
    for (int i = 0; i < 30; ++i)
        many += u"line<BR>";
    w.text->SetText(many);
    w.text->grab();
    EXPECT_GT(w.text->verticalScrollBar()->maximum(), 0);
    // An angle of -120 is one notch of an ordinary wheel, turned down.
    QWheelEvent down(QPointF(10, 10), w.text->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.text->viewport(), &down);
    EXPECT_EQ(w.text->verticalScrollBar()->value(), w.text->GetScrollStep());
}

} // namespace
