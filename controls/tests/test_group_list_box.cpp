// The group list: captions, folding by a group's own rows, moving members
// by dragging's drop rule, activation by mouse mode and by keys.
#include "ControlsTestSupport.h"

#include <controls/GroupListBox.h>

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

using namespace controls_test;
using List = QVXCtrl::QVXGroupListBox;

class Member : public List::Node
{
public:
    explicit Member(const char16_t* text, int* clicks = nullptr) : Node(CString(text)), m_clicks(clicks) {}
    void OnClick(List*, int) override
    {
        if (m_clicks)
            ++*m_clicks;
    }
    int* m_clicks;
};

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
    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < list.GetCount(); ++i)
            rows << list.GetNode(i)->GetText().toQString();
        return rows;
    }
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
    ASSERT_EQ(f.Rows(), (QStringList{"Favourites", "one", "two", "three", "Presets", "two", "four"}));
    SaveShot(f.list.GetWidget(), QStringLiteral("group_list"));
    f.b->OnClick(&f.list, 4);
    EXPECT_EQ(f.Rows(), (QStringList{"Favourites", "one", "two", "three", "Presets"}));
    f.b->OnClick(&f.list, 4);
    f.a->OnClick(&f.list, 0);
    EXPECT_EQ(f.Rows(), (QStringList{"Favourites", "Presets", "two", "four"}));
    EXPECT_EQ(f.list.GetCaretItem(), 0);
}

TEST(QVXGroupListBox, ADropOnAGroupRowLandsFirstAndDownInAGroupAfterTheTarget)
{
    Fixture f;
    // "three" onto the group row of Presets: first there.
    f.list.MoveItem(3, 4);
    EXPECT_EQ(f.Rows(), (QStringList{"Favourites", "one", "two", "Presets", "three", "two", "four"}));
    EXPECT_EQ(f.list.GetCaretItem(), 4);
    // "one" down onto "two" of its own group: after "two".
    f.list.MoveItem(1, 2);
    EXPECT_EQ(f.Rows(), (QStringList{"Favourites", "two", "one", "Presets", "three", "two", "four"}));
    // A group row does not move.
    f.list.MoveItem(3, 0);
    EXPECT_EQ(f.Rows().size(), 7);
    EXPECT_EQ(f.a->m_children.size(), 2u);
    EXPECT_EQ(f.b->m_children.size(), 3u);
}

TEST(QVXGroupListBox, ModeZeroActivatesOnReleaseAndModeOneAtOnce)
{
    Fixture f;
    f.list.SendMessage(WM_LBUTTONDOWN, 0, f.At(1));
    EXPECT_EQ(f.clicks, 0);
    f.list.SendMessage(WM_LBUTTONUP, 0, f.At(1));
    EXPECT_EQ(f.clicks, 1);
    // A group toggles on the press in mode 0.
    f.list.SendMessage(WM_LBUTTONDOWN, 0, f.At(4));
    f.list.SendMessage(WM_LBUTTONUP, 0, f.At(4));
    EXPECT_EQ(f.list.GetCount(), 5);
    f.list.m_activationMode = 1;
    f.list.SendMessage(WM_LBUTTONDOWN, 0, f.At(2));
    EXPECT_EQ(f.clicks, 2);
    f.list.SendMessage(WM_LBUTTONUP, 0, f.At(2));
    EXPECT_EQ(f.clicks, 2);
}

TEST(QVXGroupListBox, ReturnAndSpaceActivateAndLeftAndRightFold)
{
    Fixture f;
    f.list.SetHotItem(2);
    EXPECT_EQ(f.list.VKeyToItem(VK_RETURN, 0), -2);
    EXPECT_EQ(f.clicks, 1);
    EXPECT_EQ(f.list.GetCaretItem(), 2);
    f.list.VKeyToItem(VK_SPACE, 0);
    EXPECT_EQ(f.clicks, 2);
    f.list.SetHotItem(0);
    f.list.VKeyToItem(VK_LEFT, 0);
    EXPECT_FALSE(f.a->m_expanded);
    EXPECT_EQ(f.list.GetCount(), 4);
    f.list.VKeyToItem(VK_LEFT, 0);
    EXPECT_EQ(f.list.GetCount(), 4);
    f.list.VKeyToItem(VK_RIGHT, 0);
    EXPECT_TRUE(f.a->m_expanded);
    EXPECT_EQ(f.list.GetCount(), 7);
    f.list.VKeyToItem(VK_DOWN, 0);
    EXPECT_EQ(f.list.GetHotItem(), 1);
    f.list.SetHotItem(6);
    f.list.VKeyToItem(VK_DOWN, 0);
    EXPECT_EQ(f.list.GetHotItem(), 6);
}

TEST(QVXGroupListBox, RowsAreFoundByKeyAndByText)
{
    Fixture f;
    const CString key = f.b->m_children[0]->m_key;
    EXPECT_EQ(f.list.FindRow(key), 5);
    // Equal texts: the first row.
    EXPECT_EQ(f.list.FindRowByText(CString(u"two")), 2);
    EXPECT_EQ(f.list.FindGroupOf(key), f.b);
    EXPECT_TRUE(f.list.SelectByKey(key));
    EXPECT_EQ(f.list.GetCaretItem(), 5);
    f.b->OnClick(&f.list, 4);
    // Hidden in its collapsed group: the group's row.
    EXPECT_TRUE(f.list.SelectByKey(key));
    EXPECT_EQ(f.list.GetCaretItem(), 4);
    EXPECT_FALSE(f.list.SelectByText(CString(u"none")));
}

} // namespace
