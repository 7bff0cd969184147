// The "#h" link helpers and the two link list boxes: where links are drawn,
// hyperlink mode, spacing, what a click posts, and the horizontal extent.
#include "ControlsTestSupport.h"

#include <controls/CompositionListBox.h>
#include <controls/HyperlinkListBox.h>

#include <platform/win/ui/Wnd.h>

#include <QFontMetrics>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace QVXCtrl;

TEST(LinkMarkers, OnlyTwoMarkersInOrderMakeALink)
{
    // A null linkText means that GetLinkText has to fail. That differs from the link flag in one
    // case: "#h#h empty" has both markers, yet nothing between them to answer.
    struct Case {
        const char16_t* text;
        bool link;
        const char16_t* plain;
        const char16_t* linkText;
    } cases[] = {
        {u"Find #hclicks#h in Excel", true, u"Find clicks in Excel", u"clicks"},
        {u"one #h marker", false, u"one #h marker", nullptr},
        {u"#h#h empty", true, u" empty", nullptr},
        {u"#hstart#h of text", true, u"start of text", u"start"},
        {u"no markers", false, u"no markers", nullptr},
    };
    for (const Case& c : cases) {
        int a = 0, b = 0;
        EXPECT_EQ(FindLinkMarkers(CString(c.text), &a, &b) != FALSE, c.link)
            << QString::fromUtf16(c.text).toStdString();
        CString plain, link;
        // Without a pair of markers the text comes back whole, so a single "#h" stays in it.
        RemoveLinkMarkers(CString(c.text), plain);
        EXPECT_EQ(plain, CString(c.plain));
        EXPECT_EQ(GetLinkText(CString(c.text), link) != FALSE, c.linkText != nullptr);
        if (c.linkText)
            EXPECT_EQ(link, CString(c.linkText));
    }
    QFont font;
    const QFontMetrics metrics(font);
    // The width takes "aa bb" with six pixels to spare, which is too little for a third word. The
    // line feed takes the place of the blank at the break.
    const CString wrapped = WrapText(metrics, CString(u"aa bb aa bb"), metrics.horizontalAdvance("aa bb") + 6);
    EXPECT_EQ(wrapped, CString(u"aa bb\naa bb"));
    // A word with no blank to break at stays whole, even where it is far too wide.
    EXPECT_EQ(WrapText(metrics, CString(u"unbreakable"), 10), CString(u"unbreakable"));
}

// A parent that records the notices it gets.
class Owner : public CWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The link message's number comes from a function call, so it is compared here and could
        // not be a case label. Other messages pass by unrecorded.
        if (message == WM_COMMAND || message == CompositionHyperlinkClickMessage())
            got.push_back({message, wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
    struct Got {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Got> got;
};

// Serves both boxes, as they share the calls used here. The owner is attached before the box is
// created, and the box, declared last, is destroyed first.
template <class Box> struct Fixture {
    QWidget window;
    Owner owner;
    Box box;
    Fixture()
    {
        window.resize(320, 240);
        owner.Attach(&window);
        box.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 220}, &window, 600);
        window.show();
    }
    int Add(const char16_t* text, DWORD value, int at = -1)
    {
        // Held in a pointer to the base type because InsertItem takes the pointer itself by
        // reference. The position -1 appends.
        std::unique_ptr<CLinkListItem> item = std::make_unique<typename Box::Item>(CString(text), value);
        return box.InsertItem(at, item);
    }
    QRect Link(int row)
    {
        // The link's region is set while the row is drawn, so the box is painted before it is
        // read. It is empty for a row without a link.
        box.GetWidget()->grab();
        return box.GetItem(row)->m_link.boundingRect();
    }
    void Click(QPoint at)
    {
        QTest::mousePress(box.GetViewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(box.GetViewport(), Qt::LeftButton, {}, at);
        // The notices are posted and not sent, so they reach the owner only when the events are
        // processed.
        QCoreApplication::processEvents();
    }
};

TEST(QVXHyperlinkListBox, ALinkAtTheStartIsTwoPixelsLeftAndClicksPostIndexAndValue)
{
    Fixture<QVXHyperlinkListBox> f;
    EXPECT_EQ(f.Add(u"#hLeading#h link", 0x10077), 0); // an appended item answers its row
    EXPECT_EQ(f.Add(u"Show #hthe graph#h now", 0x20042), 1);
    const QRect leading = f.Link(0);
    const RECT& margins = f.box.GetMargins();
    // A link that opens the text starts two pixels left of the margin; one further in starts one
    // pixel right of the text before it.
    EXPECT_EQ(leading.left(), margins.left - 2);
    const QRect inner = f.Link(1);
    const QFontMetrics metrics(f.box.BoxFont());
    EXPECT_EQ(inner.left(), margins.left + metrics.horizontalAdvance(QStringLiteral("Show ")) + 1);
    controls_test::SaveShot(f.box.GetWidget(), QStringLiteral("hyperlink_list"));
    f.Click(inner.center());
    ASSERT_EQ(f.owner.got.size(), 1u);
    EXPECT_EQ(f.owner.got[0].message, CompositionHyperlinkClickMessage());
    EXPECT_EQ(f.owner.got[0].wParam, 1u);
    // The message carries the row in wParam and the whole value in lParam, high word included.
    EXPECT_EQ(f.owner.got[0].lParam, 0x20042);
    // Command mode: WM_COMMAND with the value's low word.
    f.box.SetNotifyByCommand(TRUE);
    f.Click(inner.center());
    ASSERT_EQ(f.owner.got.size(), 2u);
    EXPECT_EQ(f.owner.got[1].message, WM_COMMAND);
    // Only the low word fits a command: 0x20042 arrives as 0x0042. The box's widget takes the
    // place of the row in the other parameter.
    EXPECT_EQ(f.owner.got[1].wParam, 0x0042u);
    EXPECT_EQ(f.owner.got[1].lParam, reinterpret_cast<LPARAM>(f.box.GetWidget()));
    // Off the link nothing is posted.
    f.Click(QPoint(inner.right() + 40, inner.center().y()));
    // The notices are never cleared, so an unchanged count of 2 means that this click added none.
    EXPECT_EQ(f.owner.got.size(), 2u);
}

TEST(QVXHyperlinkListBox, WithoutHyperlinkModeTheLinkIsBoldTheCursorStaysAndClicksStillPost)
{
    Fixture<QVXHyperlinkListBox> f;
    f.Add(u"Pick #hthis one#h", 7);
    f.box.SetHyperlinkMode(FALSE);
    // Read after the mode was changed, because the link's width depends on the mode it was painted
    // in.
    const QRect link = f.Link(0);
    QFont bold = f.box.BoxFont();
    bold.setWeight(QFont::Black);
    // The link is measured in the heaviest weight, not in the box's own font, and is at least one
    // pixel wide.
    EXPECT_EQ(link.width(), std::max(1, QFontMetrics(bold).horizontalAdvance(QStringLiteral("this one"))));
    QTest::mouseMove(f.box.GetViewport(), link.center());
    EXPECT_EQ(f.box.GetViewport()->cursor().shape(), Qt::ArrowCursor);
    controls_test::SaveShot(f.box.GetWidget(), QStringLiteral("hyperlink_list_bold"));
    f.Click(link.center());
    // The mode changes only how the link looks and which cursor it gets; the click is still
    // reported.
    EXPECT_EQ(f.owner.got.size(), 1u);
    f.box.SetHyperlinkMode(TRUE);
    QTest::mouseMove(f.box.GetViewport(), f.Link(0).center() + QPoint(1, 0));
    EXPECT_EQ(f.box.GetViewport()->cursor().shape(), Qt::PointingHandCursor);
}

TEST(QVXHyperlinkListBox, EveryItemButTheLastHasTheSpacingBelowIt)
{
    Fixture<QVXHyperlinkListBox> f;
    f.box.SetItemSpacing(6);
    for (int i = 0; i < 3; ++i)
        f.Add(u"row", static_cast<DWORD>(i));
    const int line = f.box.GetLineHeight();
    // The height depends on the row's place and not on its content: all three rows hold the same
    // text.
    EXPECT_EQ(f.box.GetItemHeight(0), line + 6);
    EXPECT_EQ(f.box.GetItemHeight(1), line + 6);
    EXPECT_EQ(f.box.GetItemHeight(2), line);
    f.box.DeleteItem(2);
    // Row 1 has become the last one, so it loses its six pixels. The deletion has to update the
    // row before it too.
    EXPECT_EQ(f.box.GetItemHeight(1), line);
}

TEST(QVXCompositionListBox, OnlyARealLinkReleasedOnItNotifies)
{
    Fixture<QVXCompositionListBox> f;
    f.Add(u"Keys pressed in any application", 1);
    f.Add(u"and #h#h with nothing", 2);
    // The line feed splits the item into two lines, and the link lies on the second.
    f.Add(u"Mouse clicks\n   in #hthe window Notepad#h", 3);
    f.box.GetWidget()->grab();
    EXPECT_TRUE(f.box.GetItem(0)->m_link.isEmpty());
    // Two markers with nothing between them leave no area to click.
    EXPECT_TRUE(f.box.GetItem(1)->m_link.isEmpty()) << f.box.GetItem(1)->m_link.boundingRect().width();
    const QRect link = f.box.GetItem(2)->m_link.boundingRect();
    ASSERT_FALSE(link.isEmpty());
    RECT row;
    f.box.GetItemRect(2, &row);
    EXPECT_GT(link.top(), row.top + 2); // on the second line of the item
    controls_test::SaveShot(f.box.GetWidget(), QStringLiteral("composition_list"));
    for (int r = 0; r < 2; ++r) {
        f.box.GetItemRect(r, &row);
        f.Click(QPoint(20, row.top + 3));
    }
    // Pressed on the link, released off it.
    QTest::mousePress(f.box.GetViewport(), Qt::LeftButton, {}, link.center());
    // Both press and release have to be on the link. This pair begins on it and ends 30 pixels to
    // its right, so it must stay silent.
    QTest::mouseRelease(f.box.GetViewport(), Qt::LeftButton, {}, QPoint(link.right() + 30, link.center().y()));
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.owner.got.empty());
    f.Click(link.center());
    ASSERT_EQ(f.owner.got.size(), 1u);
    EXPECT_EQ(f.owner.got[0].wParam, 2u);
    EXPECT_EQ(f.owner.got[0].lParam, 3);
}

TEST(QVXCompositionListBox, DeletingTheWidestItemShrinksTheExtentToTheNextWidest)
{
    Fixture<QVXCompositionListBox> f;
    EXPECT_EQ(f.Add(u"short", 1, 0), 0);
    EXPECT_EQ(f.Add(u"a much, much longer criterion #hline#h that runs wide", 2, 1), 1);
    EXPECT_EQ(f.Add(u"middle sized text", 3, 2), 2);
    const QFontMetrics metrics(f.box.BoxFont());
    // The extent is the widest text as drawn, measured without the "#h" markers.
    EXPECT_EQ(f.box.GetHorizontalExtent(),
              metrics.horizontalAdvance(QStringLiteral("a much, much longer criterion line that runs wide")));
    // The answer is the number of items left: three less one.
    EXPECT_EQ(f.box.DeleteItem(1), 2);
    EXPECT_EQ(f.box.GetHorizontalExtent(), metrics.horizontalAdvance(QStringLiteral("middle sized text")));
    // Replacing keeps the selection; a new text keeps the value.
    f.box.SetCurSel(1);
    EXPECT_EQ(f.box.SetItemText(1, CString(u"changed #htext#h")), 1);
    EXPECT_EQ(f.box.GetCurSel(), 1);
    // After the deletion row 1 is the former third item, and its value 3 outlives the new text.
    EXPECT_EQ(f.box.GetItem(1)->m_value, 3u);
    EXPECT_EQ(f.box.GetItem(1)->m_text, CString(u"changed #htext#h"));
    // A row that does not exist is answered with -1, and nothing is deleted.
    EXPECT_EQ(f.box.DeleteItem(7), -1);
    f.box.ResetContent();
    EXPECT_EQ(f.box.GetHorizontalExtent(), 0);
}

} // namespace
