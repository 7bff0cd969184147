// The hyperlink: its tooltip with the short target, opening and visiting,
// the beep and the message when the shell cannot open it, and a real start
// through the desktop's opener.
#include "ControlsTestSupport.h"

#include <controls/HtmlText.h>
#include <controls/HyperLink.h>
#include <controls/ToolTip.h>

#include <platform/testing/OpenerRecorder.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/win/MessageBox.h>
#include <platform/win/ShellExecute.h>

#include <QFile>
#include <QLabel>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using QVXCtrl::CHyperLink;

TEST(CHyperLink, TheShortTipIsCutBeforeTheLastQuestionMark)
{
    QWidget dialog;
    CHyperLink link;
    ASSERT_TRUE(link.Create(CString(u"Support"), &dialog, 1001));
    // TRUE asks for the short tip. The last question mark and all after it go, along with the
    // blanks at the end, and the earlier "?topic=1" stays.
    link.SetURL(CString(u"https://example.org/help?topic=1?page=2  "), TRUE);
    TOOLINFO info;
    ASSERT_TRUE(link.GetToolTip().GetToolInfo(info, link.GetWidget()));
    EXPECT_EQ(CString(info.lpszText), CString(u"https://example.org/help?topic=1"));
    // With FALSE the address is shown whole, even though it has a question mark to cut at.
    link.SetURL(CString(u"https://example.org/help?topic=1"), FALSE);
    link.GetToolTip().GetToolInfo(info, link.GetWidget());
    EXPECT_EQ(CString(info.lpszText), CString(u"https://example.org/help?topic=1"));
    // Setting the address leaves the caption as it was created.
    EXPECT_EQ(link.GetWindowText(), CString(u"Support"));
    EXPECT_TRUE(link.GetLabel()->font().underline());
}

TEST(CHyperLink, AClickOpensAndVisitsOrBeepsAndSaysWhy)
{
    // One pass for success and one for failure: an answer above 32 means that the shell opened the
    // target, and 2 means that it did not.
    for (INT_PTR answer : {INT_PTR(42), INT_PTR(2)}) {
        QStringList opened, boxes;
        int beeps = 0;
        tavex::win::SetShellExecuteHandler([&](LPCWSTR verb, LPCWSTR file, LPCWSTR) {
            opened << QString::fromUtf16(verb) + QLatin1Char(' ') + QString::fromUtf16(file);
            return answer;
        });
        auto previous = tavex::SetMessageBoxHandler([&](const tavex::MessageBoxCall& call) {
            boxes << call.text;
            return IDOK;
        });
        tavex::win::SetMessageBeepHandler([&](UINT) { ++beeps; });
        QWidget dialog;
        dialog.resize(300, 60);
        CHyperLink link;
        // No address is set, so the caption itself serves as the target, as the recorded call
        // shows.
        ASSERT_TRUE(link.Create(CString(u"https://example.invalid/tavex"), &dialog, 1001));
        dialog.show();
        QTest::mouseClick(link.GetWidget(), Qt::LeftButton, {}, QPoint(3, 3));
        // The handlers refer to variables of this pass, so they are taken out before it ends. The
        // message box handler goes back to the one found before.
        tavex::SetMessageBoxHandler(previous);
        tavex::win::SetShellExecuteHandler({});
        tavex::win::SetMessageBeepHandler(nullptr);
        EXPECT_EQ(opened, QStringList{QStringLiteral("open https://example.invalid/tavex")});
        EXPECT_EQ(link.IsVisited(), answer > 32);
        // Exactly one of the two signs may appear: the visited state without a beep, or the beep
        // with its message box.
        EXPECT_EQ(beeps, answer > 32 ? 0 : 1);
        if (answer > 32) {
            EXPECT_TRUE(boxes.isEmpty());
            EXPECT_EQ(link.CtlColorText(), CHyperLink::s_visitedColour);
            controls_test::SaveShot(&dialog, QStringLiteral("hyperlink_visited"));
        } else {
            // The message carries the shell's answer in brackets.
            EXPECT_EQ(boxes, QStringList{QStringLiteral("Can't open link (2)")});
        }
    }
}

TEST(CHyperLink, ALinkStartsTheDesktopsHandlerOnceWithItsTarget)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        GTEST_SKIP() << "xdg-open is not installed";
    // In place before the link is opened, so that the recorder and not a real browser gets the
    // address.
    tavex::testing::OpenerRecorder recorder(tavex::testing::Home() + QStringLiteral("/desktop"));
    QWidget dialog;
    CHyperLink link;
    ASSERT_TRUE(link.Create(CString(u"https://example.org/support"), &dialog, 1001));
    // No shell handler is set in this test, so the call goes all the way to the desktop's opener.
    EXPECT_TRUE(link.OpenURL());
    EXPECT_EQ(recorder.Opened(1), QStringList{QStringLiteral("https://example.org/support")});
}

TEST(DesktopOpener, ATipsLinkAndTheTextWindowsLinksStartTheHandlerOnceEach)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        GTEST_SKIP() << "xdg-open is not installed";
    const QString home = tavex::testing::Home();
    tavex::testing::OpenerRecorder recorder(home + QStringLiteral("/desktop"));
    // The file has to be there before the text below is parsed, or its EXEC link would be dropped.
    QFile notes(home + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("notes\n");
    notes.close();

    QVXCtrl::CQVXToolTip tip;
    ASSERT_TRUE(tip.Create(TRUE, RECT{0, 0, 0, 0}, FALSE, FALSE));
    tip.ShowTipAt(POINT{100, 100}, CString(u"see <a=https://example.org/tip>this</a>"), static_cast<HICON>(nullptr));
    // The tip is rendered before its link area is read.
    tip.Render();
    MSG press{};
    press.message = WM_LBUTTONDOWN;
    // The link area is relative to the tip's window, while a MSG carries its point in screen
    // coordinates, so the window's position is added.
    const QPoint at = tip.GetWindow()->pos() + tip.GetMarkup().m_linkArea.center();
    press.pt = POINT{at.x(), at.y()};
    tip.RelayEvent(&press);
    // The recorder keeps what it has seen. This start is therefore the first of the three in the
    // list at the end.
    EXPECT_EQ(recorder.Opened(1).size(), 1);

    QWidget parent;
    parent.resize(300, 100);
    auto* text = new QVXCtrl::CHtmlText(&parent);
    text->setGeometry(0, 0, 300, 100);
    parent.show();
    text->SetText(CString(QStringLiteral("<ALIAS FOLDER=\"%1/\"><A HREF =https://example.org/text>web</A> "
                                         "<EXEC=notes.txt>notes</EXEC>")
                              .arg(home)));
    text->grab();
    // A copy, since the mouse events in the loop can repaint the window and fill its rectangles
    // again.
    const auto links = text->GetLinkRects();
    ASSERT_EQ(links.size(), 2u);
    for (const auto& [rect, piece] : links) {
        QTest::mouseMove(text->viewport(), rect.center());
        QTest::mousePress(text->viewport(), Qt::LeftButton, {}, rect.center());
        // Off the link after each press, so that the next one can become the hovered link.
        QTest::mouseMove(text->viewport(), QPoint(2, 95));
    }
    EXPECT_EQ(recorder.Opened(3),
              (QStringList{QStringLiteral("https://example.org/tip"), QStringLiteral("https://example.org/text"),
                           home + QStringLiteral("/notes.txt")}));
}

} // namespace
