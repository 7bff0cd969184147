// The group list: captions, folding by a group's own rows, moving members
// by dragging's drop rule, activation by mouse mode and by keys.
#include "ControlsTestSupport.h"

#include <controls/GroupListBox.h>

#include <platform/win/ui/Controls.h>

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

using namespace controls_test;
using List = QVXCtrl::QVXGroupListBox;

// A leaf row that reports each activation by raising a counter held by the test. The expectations
// on clicks in the tests below all come from here.
class Member : public List::Node
{
public:
    explicit Member(const char16_t* text, int* clicks = nullptr) : Node(CString(text)), m_clicks(clicks) {}
    void OnClick(List*, int) override
    {
        // The counter is optional: LongFixture builds its rows without one, and activating such a
        // row does nothing.
        if (m_clicks)
            ++*m_clicks;
    }
    // Borrowed, not owned. It points into the fixture that also holds the list.
    int* m_clicks;
};

// Two open groups give seven rows: 0 is Favourites, 1 to 3 its members, 4 is Presets, 5 and 6 its
// members. The tests address rows by these numbers, so a row added here shifts them. The text
// "two" is in both groups on purpose of the lookups by text, which must tell rows 2 and 5 apart.
struct Fixture {
    Fixture()
    {
        host.resize(220, 300);
        list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 300}, &host, 1501);
        a = new List::GroupNode(CString(u"Favourites"));
        b = new List::GroupNode(CString(u"Presets"));
        for (const char16_t* t : {u"one", u"two", u"three"})
            a->m_children.push_back(new Member(t, &clicks));
        for (const char16_t* t : {u"two", u"four"})
            b->m_children.push_back(new Member(t, &clicks));
        list.AddGroup(a);
        list.AddGroup(b);
        host.show();
    }
    // Reads the rows as the list holds them from top to bottom. Members of a collapsed group are
    // not among them, so one comparison checks both order and folding.
    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < list.GetCount(); ++i)
            rows << list.GetNode(i)->GetText().toQString();
        return rows;
    }
    // Packs a point inside the row the way a mouse message carries it, x in the low word and y in
    // the high word. A row with left 0, top 20 and height 16 gives (30, 28).
    LPARAM At(int row)
    {
        CRect r;
        list.GetItemRect(row, &r);
        return MAKELONG(static_cast<WORD>(r.left + 30), static_cast<WORD>(r.top + r.Height() / 2));
    }
    QWidget host;
    List list;
    List::GroupNode* a;
    List::GroupNode* b;
    int clicks = 0;
};

// The limit of 120 pixels covers the whole caption, count included, so the name alone has to give
// way: it ends in an ellipsis and " (12)" follows in full. With room to spare, as at 300 pixels,
// the name is left as it is.
TEST(QVXGroupListBox, ALongNameIsCutButTheCountStays)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    font.setBold(true);
    const QString caption =
        List::GroupNode::Caption(QStringLiteral("A very long group name of search profiles"), 12, font, 120);
    EXPECT_TRUE(caption.endsWith(QStringLiteral(" (12)"))) << caption.toStdString();
    EXPECT_TRUE(caption.contains(QChar(0x2026)));
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(caption), 120);
    EXPECT_EQ(List::GroupNode::Caption(QStringLiteral("Short"), 2, font, 300), QStringLiteral("Short (2)"));
}

TEST(QVXGroupListBox, CollapsingRemovesTheGroupsOwnRowsOnly)
{
    Fixture f;
    // Asserted, not just expected, because the row numbers used below mean nothing if the start
    // differs.
    ASSERT_EQ(f.Rows(), (QStringList{"Favourites", "one", "two", "three", "Presets", "two", "four"}));
    SaveShot(f.list.GetWidget(), QStringLiteral("group_list"));
    // Presets sits at row 4, and that row goes in with the click. Its "two" must go while the
    // "two" of Favourites stays, so rows cannot be removed by text.
    f.b->OnClick(&f.list, 4);
    EXPECT_EQ(f.Rows(), (QStringList{"Favourites", "one", "two", "three", "Presets"}));
    // The second click opens Presets again, so that folding Favourites is checked with the other
    // group's rows showing.
    f.b->OnClick(&f.list, 4);
    f.a->OnClick(&f.list, 0);
    EXPECT_EQ(f.Rows(), (QStringList{"Favourites", "Presets", "two", "four"}));
    // The caret goes to the row of the group that was clicked.
    EXPECT_EQ(f.list.GetCaretItem(), 0);
}

TEST(QVXGroupListBox, ADropOnAGroupRowLandsFirstAndDownInAGroupAfterTheTarget)
{
    Fixture f;
    // "three" onto the group row of Presets: first there.
    f.list.MoveItem(3, 4);
    // Taking row 3 out moves Presets up from 4 to 3, so the first place under it is row 4. The
    // caret follows the moved row there.
    EXPECT_EQ(f.Rows(), (QStringList{"Favourites", "one", "two", "Presets", "three", "two", "four"}));
    EXPECT_EQ(f.list.GetCaretItem(), 4);
    // "one" down onto "two" of its own group: after "two".
    f.list.MoveItem(1, 2);
    EXPECT_EQ(f.Rows(), (QStringList{"Favourites", "two", "one", "Presets", "three", "two", "four"}));
    // A group row does not move.
    f.list.MoveItem(3, 0);
    // Row 3 is Presets by now, since the first move shifted it. Two group rows, two members and
    // three members still make seven, so nothing was lost or doubled.
    EXPECT_EQ(f.Rows().size(), 7);
    EXPECT_EQ(f.a->m_children.size(), 2u);
    EXPECT_EQ(f.b->m_children.size(), 3u);
}

TEST(QVXGroupListBox, ModeZeroActivatesOnReleaseAndModeOneAtOnce)
{
    Fixture f;
    // The press alone must leave the counter at 0; only the release on the same row raises it.
    f.list.SendMessage(WM_LBUTTONDOWN, 0, f.At(1));
    EXPECT_EQ(f.clicks, 0);
    f.list.SendMessage(WM_LBUTTONUP, 0, f.At(1));
    EXPECT_EQ(f.clicks, 1);
    // A group toggles on the press in mode 0.
    f.list.SendMessage(WM_LBUTTONDOWN, 0, f.At(4));
    // The press has already folded Presets, which takes seven rows to five. A release that toggled
    // once more would bring the count back to seven.
    f.list.SendMessage(WM_LBUTTONUP, 0, f.At(4));
    EXPECT_EQ(f.list.GetCount(), 5);
    // The mode is switched on a live list and holds from the next press. Row 2 is still "two", as
    // the fold happened below it.
    f.list.m_activationMode = 1;
    f.list.SendMessage(WM_LBUTTONDOWN, 0, f.At(2));
    EXPECT_EQ(f.clicks, 2);
    // The release after an activating press must not count a second time.
    f.list.SendMessage(WM_LBUTTONUP, 0, f.At(2));
    EXPECT_EQ(f.clicks, 2);
}

TEST(QVXGroupListBox, ReturnAndSpaceActivateAndLeftAndRightFold)
{
    Fixture f;
    // The keys act on the hot row, so it is set first. Return then also brings the caret to that
    // row.
    f.list.SetHotItem(2);
    // In the Win32 list box protocol -2 says that the key was dealt with in full and the list box
    // should do nothing more.
    EXPECT_EQ(f.list.VKeyToItem(VK_RETURN, 0), -2);
    EXPECT_EQ(f.clicks, 1);
    EXPECT_EQ(f.list.GetCaretItem(), 2);
    f.list.VKeyToItem(VK_SPACE, 0);
    EXPECT_EQ(f.clicks, 2);
    f.list.SetHotItem(0);
    f.list.VKeyToItem(VK_LEFT, 0);
    EXPECT_FALSE(f.a->m_expanded);
    // Seven rows less the three members of Favourites.
    EXPECT_EQ(f.list.GetCount(), 4);
    // Left closes and does not toggle: on a group already closed the count stays at 4.
    f.list.VKeyToItem(VK_LEFT, 0);
    EXPECT_EQ(f.list.GetCount(), 4);
    f.list.VKeyToItem(VK_RIGHT, 0);
    EXPECT_TRUE(f.a->m_expanded);
    EXPECT_EQ(f.list.GetCount(), 7);
    // The group row is still the hot one after unfolding, so one step down reaches row 1.
    f.list.VKeyToItem(VK_DOWN, 0);
    EXPECT_EQ(f.list.GetHotItem(), 1);
    f.list.SetHotItem(6);
    // Row 6 is the last of seven. Down neither leaves the list nor wraps to the top.
    f.list.VKeyToItem(VK_DOWN, 0);
    EXPECT_EQ(f.list.GetHotItem(), 6);
}

TEST(QVXGroupListBox, RowsAreFoundByKeyAndByText)
{
    Fixture f;
    // Taken from the "two" of Presets at row 5. The key tells it from the "two" at row 2, which
    // the text cannot.
    const CString key = f.b->m_children[0]->m_key;
    EXPECT_EQ(f.list.FindRow(key), 5);
    // Equal texts: the first row.
    EXPECT_EQ(f.list.FindRowByText(CString(u"two")), 2);
    EXPECT_EQ(f.list.FindGroupOf(key), f.b);
    EXPECT_TRUE(f.list.SelectByKey(key));
    EXPECT_EQ(f.list.GetCaretItem(), 5);
    // From here the keyed row is not in the list, but its node still is in the group. SelectByKey
    // therefore still succeeds and falls back to row 4.
    f.b->OnClick(&f.list, 4);
    // Hidden in its collapsed group: the group's row.
    EXPECT_TRUE(f.list.SelectByKey(key));
    EXPECT_EQ(f.list.GetCaretItem(), 4);
    // A text that no row has is answered with false.
    EXPECT_FALSE(f.list.SelectByText(CString(u"none")));
}

} // namespace

namespace {

// A list too short for its rows.
struct LongFixture {
    LongFixture()
    {
        host.resize(220, 120);
        list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 100}, &host, 1502);
        group = new List::GroupNode(CString(u"Favourites"));
        // Row 0 is the group, so a row's number is one more than the number in its text: row 3
        // shows "search 2".
        for (int i = 0; i < 20; ++i)
            group->m_children.push_back(
                new Member(reinterpret_cast<const char16_t*>(QStringLiteral("search %1").arg(i).utf16())));
        list.AddGroup(group);
        // Away from the pointer, which here rests at the screen's corner: Qt
        // makes up moves for a window that scrolls under it.
        host.move(400, 400);
        host.show();
    }
    // The casts keep the low 16 bits, which lets a point above the list through: -5 becomes 0xFFFB
    // and reads as -5 again when taken as a signed word.
    static LPARAM Point(int x, int y) { return MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)); }
    QWidget host;
    List list;
    List::GroupNode* group;
};

TEST(QVXGroupListBox, ADragPastTheBottomScrollsALineEvery200MsAndGoesOnWhileThePointerRests)
{
    // The 200 ms limit is tested against this clock, which the test moves by hand. Pump gives the
    // real timers time to fire, so the steps below need both.
    TestTickClock clock;
    LongFixture f;
    CRect first;
    f.list.GetItemRect(1, &first);
    f.list.SendMessage(WM_LBUTTONDOWN, 1, LongFixture::Point(30, first.top + 2));
    // The 1 in wParam is the left button held down. The 38 pixels between press and move are
    // enough to turn the press into a drag.
    f.list.SendMessage(WM_MOUSEMOVE, 1, LongFixture::Point(30, first.top + 40));
    ASSERT_TRUE(f.list.IsDragging());
    EXPECT_EQ(f.list.GetTopIndex(), 0);
    // Below the list: one line, then nothing more within 200 ms.
    const int below = f.list.GetViewport()->height() + 10;
    clock.Advance(500);
    f.list.SendMessage(WM_MOUSEMOVE, 1, LongFixture::Point(30, below));
    EXPECT_EQ(f.list.GetTopIndex(), 1);
    // Only 100 ms after the first line, so this move must not scroll.
    clock.Advance(100);
    f.list.SendMessage(WM_MOUSEMOVE, 1, LongFixture::Point(30, below));
    EXPECT_EQ(f.list.GetTopIndex(), 1);
    // The pointer rests: the timer's moves go on scrolling.
    clock.Advance(200);
    // The clock now stands 300 ms past the first line, so one more line is due, and no mouse
    // message is sent by hand to cause it.
    Pump(250);
    EXPECT_EQ(f.list.GetTopIndex(), 2);
    // Back inside, the scrolling stops.
    f.list.SendMessage(WM_MOUSEMOVE, 1, LongFixture::Point(30, 20));
    clock.Advance(1000);
    Pump(250);
    EXPECT_EQ(f.list.GetTopIndex(), 2);
    // Above it, up again.
    f.list.SendMessage(WM_MOUSEMOVE, 1, LongFixture::Point(30, -5));
    EXPECT_EQ(f.list.GetTopIndex(), 1);
    // The row just above the new top row 1 is the target.
    EXPECT_EQ(f.list.GetDropTarget(), 0);
    // After the release neither time nor pumping may scroll any further, although the last point
    // was outside the list.
    f.list.SendMessage(WM_LBUTTONUP, 0, LongFixture::Point(30, -5));
    EXPECT_FALSE(f.list.IsDragging());
    clock.Advance(1000);
    Pump(250);
    EXPECT_EQ(f.list.GetTopIndex(), 1);
}

TEST(QVXGroupListBox, ARowsTipIsItsTextWithTheAmpersandsDoubled)
{
    LongFixture f;
    // Children 0 and 1 are rows 1 and 2. The texts are set on the nodes directly, and the tip has
    // to show them as they are now.
    f.group->m_children[0]->m_text = CString(u"Tom & Jerry & co");
    f.group->m_children[1]->m_text = CString(u"&first");
    // The first ampersand comes out as three and the second as two, while the leading one of
    // "&first" comes out as two. Doubling each of them alike would fail here.
    EXPECT_EQ(f.list.GetTipText(1), CString(u"Tom &&& Jerry && co"));
    EXPECT_EQ(f.list.GetTipText(2), CString(u"&&first"));
    EXPECT_EQ(f.list.GetTipText(3), CString(u"search 2"));
    EXPECT_TRUE(f.list.GetTipText(99).IsEmpty());
    CRect r;
    f.list.GetItemRect(2, &r);
    TOOLINFOW info;
    // A hit answers the row and fills in that row's rectangle; a point below the rows answers -1.
    EXPECT_EQ(f.list.OnToolHitTest(POINT{10, r.top + 1}, &info), 2);
    EXPECT_EQ(CRect(info.rect), r);
    EXPECT_EQ(f.list.OnToolHitTest(POINT{10, 5000}, &info), -1);
    // The tip as shown: the doubled ampersands read as one, at most 300 px wide.
    f.list.ToolTip().SetDelayTime(TTDT_INITIAL, 10);
    CRect tom;
    f.list.GetItemRect(1, &tom);
    f.list.SendMessage(WM_MOUSEMOVE, 0, LongFixture::Point(10, (tom.top + tom.bottom) / 2));
    Pump(100);
    // With the first delay cut to 10 ms, the 100 ms of pumping are enough for the tip to come up.
    ASSERT_TRUE(f.list.ToolTip().IsTipVisible());
    EXPECT_EQ(f.list.ToolTip().GetShownText(), CString(u"Tom &&& Jerry && co"));
    auto* label = qobject_cast<QLabel*>(f.list.ToolTip().GetWidget());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Tom & Jerry & co"));
    EXPECT_LE(label->width(), 300);
}

TEST(QVXGroupListBox, APageScrollPaintsOnlyWhenItIsDone)
{
    LongFixture f;
    QWidget* w = f.list.GetWidget();
    // A paint during the scroll would show the rows half moved.
    struct Watch : QObject {
        // The list widget is asked, not the watched viewport, since updates are switched off on
        // the list widget.
        QWidget* list;
        bool paintedWhileFrozen = false;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && !list->updatesEnabled())
                paintedWhileFrozen = true;
            // False lets the event through, so the viewport paints as usual and the filter only
            // looks on.
            return false;
        }
    } watch;
    watch.list = w;
    f.list.GetViewport()->installEventFilter(&watch);
    // The message does the whole step before it returns, so updates must be on again at once.
    f.list.SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    const int afterDown = f.list.GetTopIndex();
    EXPECT_GT(afterDown, 1);
    EXPECT_TRUE(w->updatesEnabled());
    EXPECT_TRUE(w->isVisible());
    f.list.SendMessage(WM_VSCROLL, SB_PAGEUP);
    EXPECT_LT(f.list.GetTopIndex(), afterDown);
    // The user's click in the trough: the same, the paint after the step.
    f.list.GetScrollArea()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // A trough click differs from the message: updates are still off when the action returns and
    // come back only once the event loop has run.
    EXPECT_FALSE(w->updatesEnabled());
    Pump(50);
    EXPECT_TRUE(w->updatesEnabled());
    EXPECT_EQ(f.list.GetTopIndex(), afterDown);
    EXPECT_FALSE(watch.paintedWhileFrozen);
    SaveShot(w, QStringLiteral("group_list_paged"));
}

} // namespace
