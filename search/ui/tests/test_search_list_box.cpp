// The profile list over a store of the test's own: which rows a fill makes,
// the current row, and what clicks and arrow keys post to the owner.
#include <search/QueryArray.h>
#include <search/SearchListManager.h>
#include <search/ui/SearchListBox.h>

#include <platform/testing/TestEnvironment.h>

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_search_list_box {

using namespace tavex::search::ui;

namespace {

const CString kMine(u"{11111111-0000-0000-0000-000000000001}");
const CString kEmpty(u"{11111111-0000-0000-0000-000000000002}");
const CString kA(u"{A0000000-0000-0000-0000-00000000000A}");
const CString kB(u"{B0000000-0000-0000-0000-00000000000B}");
const CString kC(u"{C0000000-0000-0000-0000-00000000000C}");

// A window that records the messages posted to it.
class Owner : public CWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == SearchListNodeClickMsg() || message == SearchListGroupNodeClickMsg())
            got.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> got;
};

void AddProfile(const CString& group, const char16_t* name, const CString& id)
{
    auto* query = new CQueryArray;
    query->SetName(CString(name));
    query->SetIdentity(id);
    ASSERT_TRUE(CSearchListManager::Instance().AddQueryToGroup(query, group));
}

struct ListFixture {
    ListFixture()
    {
        CSearchListManager::DeleteInstance();
        window.resize(240, 200);
        owner.Attach(&window);
        list.m_notifyWnd = &owner;
        list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 220, 180}, &window, 1501);
        window.show();
    }
    ~ListFixture()
    {
        owner.Detach();
        CSearchListManager::DeleteInstance();
    }
    // My Profiles: A (the default), B, C; then an empty group.
    void FillStore()
    {
        CSearchListManager& store = CSearchListManager::Instance();
        ASSERT_TRUE(store.AddGroup(kMine, CString(u"My Profiles")));
        ASSERT_TRUE(store.AddGroup(kEmpty, CString(u"Empty")));
        AddProfile(kMine, u"Alpha", kA);
        AddProfile(kMine, u"Beta", kB);
        AddProfile(kMine, u"Gamma", kC);
        ASSERT_TRUE(store.SetDefaultQuery(&kA));
    }
    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < list.GetCount(); ++i) {
            if (auto* group = dynamic_cast<CSearchListGroupNode*>(list.GetNode(i)))
                rows << group->GetCaption().toQString();
            else if (auto* profile = dynamic_cast<CSearchListNode*>(list.GetNode(i)))
                rows << QStringLiteral("  ") + profile->GetShownText().toQString();
        }
        return rows;
    }
    void Key(UINT key)
    {
        list.SendMessage(WM_KEYDOWN, key, 0);
        QCoreApplication::processEvents();
    }
    void Click(int row)
    {
        CRect r;
        list.GetItemRect(row, &r);
        const QPoint at(r.left + 40, r.top + r.Height() / 2);
        QTest::mousePress(list.GetViewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list.GetViewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
    void Shot(const QString& name)
    {
        const QString dir = tavex::testing::BuildDir() + QStringLiteral("/screenshots/search");
        QDir().mkpath(dir);
        window.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    QWidget window;
    Owner owner;
    CSearchListBox list;
};

} // namespace

TEST(SearchListBox, AnEmptyStoreGivesNoRowsAndNoCurrentRow)
{
    ListFixture f;
    EXPECT_TRUE(f.list.FillList());
    EXPECT_EQ(f.list.GetCount(), 0);
    EXPECT_EQ(f.list.SetCurrentItem(0, true), -1);
    EXPECT_EQ(f.list.SetCurrentItem(-2, true), -1);
    CSearchListBox unmade;
    EXPECT_EQ(unmade.SetCurrentItem(-1, true), -1);
}

TEST(SearchListBox, RowsFollowTheStoreWithTheDefaultMarkedAndHiddenProfilesLeftOut)
{
    ListFixture f;
    f.FillStore();
    f.list.m_hiddenIdentities = {CString(u"{b0000000-0000-0000-0000-00000000000b}")}; // case aside
    EXPECT_TRUE(f.list.IsHiddenIdentity(kB));
    f.list.FillList();
    EXPECT_EQ(f.Rows(), (QStringList{"My Profiles (2)", "  Alpha (Default)", "  Gamma", "Empty (0)"}));
    // Profile rows have no text of their own: the base finds them by key.
    EXPECT_TRUE(f.list.GetNode(1)->GetText().IsEmpty());
    EXPECT_EQ(f.list.FindRow(kC), 2);
    EXPECT_EQ(f.list.SetCurrentItem(2, true), 2);
    EXPECT_EQ(f.list.GetCurSel(), 2);
    EXPECT_EQ(f.list.SetCurrentItem(1, false), 1);
    EXPECT_EQ(f.list.GetCurSel(), -1);
    EXPECT_EQ(f.list.GetCaretItem(), 1);
    f.Shot(QStringLiteral("profile_list"));

    // A collapsed group and a moved default: both show only after a refill,
    // which expands every group and keeps no current row.
    f.Click(0);
    EXPECT_EQ(f.list.GetCount(), 2);
    ASSERT_TRUE(CSearchListManager::Instance().SetDefaultQuery(&kC));
    EXPECT_EQ(f.Rows(), (QStringList{"My Profiles (2)", "Empty (0)"}));
    f.list.FillList();
    EXPECT_EQ(f.Rows(), (QStringList{"My Profiles (2)", "  Alpha", "  Gamma (Default)", "Empty (0)"}));
    EXPECT_EQ(f.list.GetCaretItem(), -1);
}

TEST(SearchListBox, ClicksAndArrowKeysPostToTheOwner)
{
    ListFixture f;
    f.FillStore();
    f.list.FillList();
    const UINT node = SearchListNodeClickMsg(), group = SearchListGroupNodeClickMsg();
    ASSERT_NE(node, group);

    f.Click(2); // Beta
    EXPECT_EQ(f.owner.got, std::vector<UINT>{node});
    f.Click(0); // the group folds and says so
    EXPECT_EQ(f.owner.got, (std::vector<UINT>{node, group}));
    EXPECT_EQ(f.list.GetCount(), 2);
    f.owner.got.clear();

    // Right unfolds the current group, Left on a profile goes to its group.
    f.list.SetCurrentItem(0, true);
    f.Key(VK_RIGHT);
    EXPECT_EQ(f.list.GetCount(), 5);
    EXPECT_EQ(f.owner.got, std::vector<UINT>{group});
    f.list.SetCurrentItem(3, true);
    f.Key(VK_LEFT);
    EXPECT_EQ(f.list.GetCaretItem(), 0);
    EXPECT_EQ(f.list.GetCurSel(), 0);
    f.Key(VK_LEFT); // an open group folds
    EXPECT_EQ(f.list.GetCount(), 2);
    EXPECT_EQ(f.owner.got, (std::vector<UINT>{group, node, group}));
    f.owner.got.clear();

    // Up at the first row posts nothing; Down on the last row stays but posts.
    f.list.SetCurrentItem(0, true);
    f.Key(VK_UP);
    EXPECT_TRUE(f.owner.got.empty());
    f.Key(VK_DOWN);
    EXPECT_EQ(f.list.GetCaretItem(), 1);
    f.Key(VK_DOWN);
    EXPECT_EQ(f.list.GetCaretItem(), 1);
    EXPECT_EQ(f.owner.got, (std::vector<UINT>{node, node}));
    f.Key(VK_UP);
    EXPECT_EQ(f.list.GetCaretItem(), 0);
}

TEST(SearchListBox, ALongGroupNameGivesWayToItsCount)
{
    ListFixture f;
    CSearchListManager& store = CSearchListManager::Instance();
    ASSERT_TRUE(store.AddGroup(kMine, CString(u"Profiles of the second usability round with the new checkout")));
    AddProfile(kMine, u"Alpha", kA);
    f.list.FillList();
    // The count is painted at the row's right end.
    const QImage shot = f.list.GetWidget()->grab().toImage();
    CRect row;
    f.list.GetItemRect(0, &row);
    bool inkNearTheRight = false;
    for (int x = row.right - 20; x < row.right - 2; ++x)
        for (int y = row.top; y < row.bottom; ++y)
            if (qGray(shot.pixel(x, y)) < 128)
                inkNearTheRight = true;
    EXPECT_TRUE(inkNearTheRight);
    f.Shot(QStringLiteral("profile_list_long_group"));
}

} // namespace test_search_list_box
