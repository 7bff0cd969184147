// The graph window's menu: a right click on the chart and the keyboard's
// menu key open the "&Graph" popup of menu 992, whose commands go to the
// main window.
#include "FakeAnalysisSet.h"
#include "GraphWindowSupport.h"

#include <resources/manager/reporter_ids.h>

#include <platform/win/ui/CmdTarget.h>
#include <platform/win/ui/Menu.h>
#include <platform/win/ui/WinApp.h>

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace reportertest;

namespace {

// The main window: it takes the menu's commands.
class MainWindow : public CWnd, public CCmdTarget
{
public:
    MainWindow()
    {
        m_widget = new QWidget;
        Attach(m_widget);
        // Only Save As has a handler, and it records its ID. A test that picks another command has
        // to register it here first.
        OnCommandId(ID_GRAPH_SAVE_AS, [this] { commands.push_back(ID_GRAPH_SAVE_AS); });
    }
    ~MainWindow() override
    {
        // Detaching comes first so that the window does not keep a pointer to a deleted widget.
        Detach();
        delete m_widget;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (CWnd::OnCommand(wParam, lParam))
            return TRUE;
        // The base class had no use for the command, so it is routed by its ID, the low word of
        // wParam, to the handler registered in the constructor.
        return OnCmdMsg(LOWORD(static_cast<DWORD>(wParam)), CN_COMMAND, nullptr, nullptr);
    }
    std::vector<UINT> commands;

private:
    QWidget* m_widget;
};

// The count adds up over a test, while the position and the items describe the latest opening
// only.
struct Opened {
    int x = 0, y = 0;
    std::vector<UINT> items;
    std::vector<UINT> viewItems;
    int count = 0;
};

class GraphMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.m_pMainWnd = &main;
        // The handler takes the place of showing the popup, which would wait for a user. It notes
        // what would have been shown, and its result is the chosen command, 0 for none.
        SetPopupMenuHandler([this](CMenu& menu, int x, int y) -> UINT {
            ++opened.count;
            opened.x = x;
            opened.y = y;
            opened.items.clear();
            for (int i = 0; i < menu.GetMenuItemCount(); ++i)
                opened.items.push_back(menu.GetMenuItemID(i));
            opened.viewItems.clear();
            if (CMenu* view = menu.GetSubMenu(0))
                for (int i = 0; i < view->GetMenuItemCount(); ++i)
                    opened.viewItems.push_back(view->GetMenuItemID(i));
            // Read at each opening, so a test can change the answer after SetUp.
            return answer;
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it must be gone before the fixture is.
        SetPopupMenuHandler(nullptr);
        app.m_pMainWnd = nullptr;
    }

    // Members are destroyed in reverse order, main before app, which is why TearDown clears the
    // application's pointer to main.
    CWinApp app{u"Graph menu test"};
    MainWindow main;
    Opened opened;
    UINT answer = ID_GRAPH_SAVE_AS;
};

} // namespace

TEST_F(GraphMenu, ARightClickOnTheChartOpensTheGraphMenuForTheMainWindow)
{
    CHostedGraph graph(0);
    graph.Shot(QStringLiteral("menu_host"));
    QWidget* chart = graph->GetWidget()->findChild<QWidget*>();
    ASSERT_NE(chart, nullptr);
    QTest::mouseClick(chart, Qt::RightButton, {}, QPoint(300, 200));
    ASSERT_EQ(opened.count, 1);
    // The menu is expected at the cursor, so the point is read from QCursor and not worked out
    // from the clicked (300, 200).
    const QPoint cursor = QCursor::pos();
    EXPECT_EQ(opened.x, cursor.x());
    EXPECT_EQ(opened.y, cursor.y());
    // UINT(-1) is the ID of an item that opens a submenu, and 0 that of a separator.
    EXPECT_EQ(opened.items,
              (std::vector<UINT>{UINT(-1), ID_GRAPH_VIEW_DATA_TABLE, 0, ID_GRAPH_RENAME, ID_GRAPH_SAVE,
                                 ID_GRAPH_SAVE_AS, ID_GRAPH_SAVE_AS_TEMPLATE, 0, UINT(-1), 0, ID_GRAPH_PROPERTIES}));
    EXPECT_EQ(opened.viewItems, (std::vector<UINT>{33103, 33104, 33105, 33106, 33107, 33108, 33109, 33110, 33111}));
    // The handler's answer has travelled through the main window's OnCommand, once.
    EXPECT_EQ(main.commands, (std::vector<UINT>{ID_GRAPH_SAVE_AS}));

    // A left click opens nothing.
    QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(300, 200));
    EXPECT_EQ(opened.count, 1);
}

TEST_F(GraphMenu, FromTheKeyboardTheMenuOpensAtTheCursorOverTheWindowElseAtItsCentre)
{
    CHostedGraph graph(2);
    graph.Shot(QStringLiteral("menu_keyboard"));
    QWidget* widget = graph->GetWidget();
    const QRect area(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    struct Case {
        QPoint cursor;
        QPoint expected;
    } cases[] = {
        {area.topLeft() + QPoint(40, 30), area.topLeft() + QPoint(40, 30)},
        {area.bottomRight() + QPoint(500, 500), area.center()},
    };
    answer = 0;
    for (const Case& c : cases) {
        QCursor::setPos(c.cursor);
        // Some platforms ignore setPos, so the position is read back. The skip ends the whole
        // test, not just this case.
        if (QCursor::pos() != c.cursor)
            GTEST_SKIP() << "this display does not move the cursor";
        // The event carries the window's top left corner, which is neither expected point, so a
        // menu opened at the event's own position would fail.
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), area.topLeft());
        QCoreApplication::sendEvent(widget, &key);
        EXPECT_EQ(QPoint(opened.x, opened.y), c.expected);
    }
    EXPECT_EQ(opened.count, 2);
    EXPECT_TRUE(main.commands.empty()) << "a menu left without a choice sends nothing";
}
