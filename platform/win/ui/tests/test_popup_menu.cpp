// Popup menus from menu templates and the drop target: item states from the
// owner's update handlers, the chosen command sent or returned, and drops
// handed to the target only from this process.
#include <platform/win/ui/DragDrop.h>
#include <platform/win/ui/Menu.h>
#include <platform/win/ui/MenuButton.h>
#include <platform/win/ui/CmdTarget.h>
#include <platform/win/ui/Windowing.h>
#include <platform/win/ui/Wnd.h>

#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QMimeData>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Drives popup menus, a menu button and a drop target without a user: SetPopupMenuHandler stands
// in for the menu on screen, and SendDropEvents for a drag. Owner is both window and command
// target, so one object supplies the item states through its update handlers and receives the
// chosen command. This template is the shared fixture for the menus. Its second popup has a single
// item, and its first has a separator, a nested popup and three plain items, so positions, ids and
// nested lookups can be told apart.
const MenuTemplate kMarkerMenu{63001,
                               {{0,
                                 u"Pop-up Marker",
                                 {{63010, u"&Move to New Time", {}},
                                  {0, nullptr, {}},
                                  {63011, u"&Delete", {}},
                                  {63012, u"Pr&operties...", {}},
                                  {0, u"Sub", {{63013, u"&Inner", {}}}}}},
                                {0, u"Second", {{63020, u"&Other", {}}}}}};

// A window that takes commands, as views and frames do.
class Owner : public CWnd, public CCmdTarget
{
public:
    Owner()
    {
        widget = new QWidget;
        Attach(widget);
    }
    ~Owner() override
    {
        // The wrapper lets go of the widget first; after the delete it would still be attached to
        // a destroyed one.
        Detach();
        delete widget;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The window's own handling comes first, and only what it leaves goes to the handlers
        // registered on the command target, under the id in the low word of wParam.
        if (CWnd::OnCommand(wParam, lParam))
            return TRUE;
        return OnCmdMsg(LOWORD(static_cast<DWORD>(wParam)), CN_COMMAND, nullptr, nullptr);
    }
    QWidget* widget;
};

class PopupMenus : public ::testing::Test
{
protected:
    // LoadMenu finds a template by its id, so registration has to come before any load.
    void SetUp() override { RegisterMenuTemplate(&kMarkerMenu); }
    // The handler is set for the whole process and often captures a test's locals by reference.
    // Left in place, it would be called by a later test's menu after those locals are gone.
    void TearDown() override { SetPopupMenuHandler(nullptr); }
};

TEST_F(PopupMenus, TheFirstPopupOfATemplateIsTrackedWithTheOwnersStates)
{
    Owner owner;
    std::vector<UINT> ran;
    owner.OnCommandId(63010, [&] { ran.push_back(63010); });
    owner.OnCommandId(63011, [&] { ran.push_back(63011); });
    owner.OnUpdateCommandId(63010, [](CCmdUI* ui) { ui->SetText(u"&Move Marker to (0:00:12.50)"); });
    owner.OnUpdateCommandId(63011, [](CCmdUI* ui) { ui->Enable(FALSE); });
    owner.OnUpdateCommandId(63012, [](CCmdUI* ui) { ui->SetCheck(1); });

    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(63001));
    EXPECT_FALSE(CMenu().LoadMenu(63999));
    // Only the two top-level popups count here, not the items inside them.
    EXPECT_EQ(menu.GetMenuItemCount(), 2);
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    // Repeated calls give the same object, so a submenu can be compared by address, as the menu
    // button test does.
    EXPECT_EQ(popup, menu.GetSubMenu(0));
    EXPECT_EQ(popup->GetMenuItemCount(), 5);
    EXPECT_EQ(popup->GetMenuItemID(0), 63010u);
    // A separator has the id 0, while the nested popup at position 4 has no id of its own and
    // answers -1.
    EXPECT_EQ(popup->GetMenuItemID(1), 0u);
    EXPECT_EQ(popup->GetMenuItemID(4), static_cast<UINT>(-1));
    EXPECT_EQ(popup->GetSubMenu(0), nullptr);

    QPoint seenAt;
    // The handler runs after the owner's update handlers, so it sees the changed text and states.
    // What it returns is taken as the user's choice, with 0 for none.
    SetPopupMenuHandler([&](CMenu& shown, int x, int y) {
        seenAt = QPoint(x, y);
        CString text;
        shown.GetMenuString(63010, text, MF_BYCOMMAND);
        EXPECT_EQ(text, CString(u"&Move Marker to (0:00:12.50)"));
        EXPECT_FALSE(shown.IsItemEnabled(63011));
        // nobody handles the inner item: grayed
        EXPECT_FALSE(shown.IsItemEnabled(63013));
        EXPECT_TRUE(shown.GetQMenu()->findChild<QAction*>(QStringLiteral("63012"))->isChecked());
        return 63010u;
    });
    // Without TPM_RETURNCMD the result only says whether a command was sent. The owner has run it
    // by the time the call returns, so ran can be checked at once.
    EXPECT_TRUE(popup->TrackPopupMenu(TPM_RIGHTBUTTON, 40, 50, &owner));
    EXPECT_EQ(seenAt, QPoint(40, 50));
    EXPECT_EQ(ran, std::vector<UINT>{63010});

    // A disabled item cannot be chosen; TPM_RETURNCMD sends nothing.
    SetPopupMenuHandler([](CMenu&, int, int) { return 63011u; });
    // The owner's update handler disabled 63011, so choosing it counts as no choice and its
    // handler does not run.
    EXPECT_FALSE(popup->TrackPopupMenu(TPM_RIGHTBUTTON, 0, 0, &owner));
    SetPopupMenuHandler([](CMenu&, int, int) { return 63010u; });
    EXPECT_EQ(popup->TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 63010);
    // Still the one command of the first call: neither the refused item nor the returned one was
    // sent.
    EXPECT_EQ(ran.size(), 1u);
    SetPopupMenuHandler([](CMenu&, int, int) { return 0u; });
    EXPECT_FALSE(popup->TrackPopupMenu(TPM_RIGHTBUTTON, 0, 0, &owner));
}

TEST_F(PopupMenus, WithoutNotifyingTheOwnerTheItemsKeepTheirOwnStates)
{
    // Menus of items no command handler knows (a picture button's entries)
    // stay choosable under an owner whose chain takes commands.
    Owner owner;
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(63001));
    CMenu* popup = menu.GetSubMenu(0);
    popup->EnableMenuItem(63012, MF_GRAYED);
    std::vector<bool> enabled;
    SetPopupMenuHandler([&](CMenu& shown, int, int) {
        enabled = {shown.IsItemEnabled(63010), shown.IsItemEnabled(63013), shown.IsItemEnabled(63012)};
        return 63013u;
    });
    // TPM_NONOTIFY skips the owner's update handlers, so 63010 and 63013 stay enabled as loaded
    // and 63012 stays grayed as set above.
    EXPECT_EQ(popup->TrackPopupMenu(TPM_NONOTIFY | TPM_RETURNCMD, 0, 0, &owner), 63013);
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, false}));
    // Notified, the owner's chain decides: nobody handles them.
    EXPECT_EQ(popup->TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 0);
    // This Owner registered no handlers at all, so every item is grayed and the same answer 63013
    // now comes back as 0.
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false}));
}

TEST_F(PopupMenus, ItemsChangeByCommandAndByPosition)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(63001));
    // The result is the state before the call, or -1 for an unknown id. 63020 lies in the second
    // popup, so a lookup by command goes down into submenus.
    EXPECT_EQ(menu.EnableMenuItem(63020, MF_GRAYED), MF_ENABLED);
    EXPECT_FALSE(menu.IsItemEnabled(63020));
    EXPECT_EQ(menu.EnableMenuItem(63999, MF_GRAYED), static_cast<UINT>(-1));
    // 63013 sits two levels down, under Sub, and is still found from the top menu.
    EXPECT_EQ(menu.CheckMenuItem(63013, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(menu.CheckMenuItem(63013, MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
    CString text;
    // By position, 1 is an index into this menu alone and names the popup Second.
    menu.GetMenuString(1, text, MF_BYPOSITION);
    EXPECT_EQ(text, CString(u"Second"));
    ASSERT_TRUE(menu.SetMenuItemText(63012, MF_BYCOMMAND, u"Changed"));
    menu.GetMenuString(63012, text, MF_BYCOMMAND);
    EXPECT_EQ(text, CString(u"Changed"));

    CMenu own;
    ASSERT_TRUE(own.CreatePopupMenu());
    own.AppendMenu(MF_GRAYED, 5, u"Five");
    own.AppendMenu(0);
    EXPECT_EQ(own.GetMenuItemCount(), 2);
    EXPECT_FALSE(own.IsItemEnabled(5));
}

TEST_F(PopupMenus, AMenuButtonKeepsTheChosenCommandAndReportsTheClick)
{
    Owner owner;
    std::vector<UINT> results;
    CMenuButton button;
    // Reading the result inside the command handler proves the order: the button must store the
    // choice before it reports the click.
    owner.OnCommandId(1571, [&] { results.push_back(button.m_nMenuResult); });
    ASSERT_TRUE(button.Create(u"Filter By Search", WS_CHILD | WS_VISIBLE, CRect(0, 0, 90, 20), &owner, 1571));
    // The control id in decimal is the widget's object name, which is how the child is found here.
    EXPECT_EQ(owner.widget->findChild<QToolButton*>(QStringLiteral("1571")), button.GetToolButton());
    EXPECT_EQ(button.GetWindowText(), CString(u"Filter By Search"));

    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(63001));
    button.SetMenu(menu.GetSubMenu(1));
    owner.OnCommandId(63020, [] {}); // enabled: someone handles it
    UINT answer = 63020;
    SetPopupMenuHandler([&](CMenu& shown, int, int) {
        EXPECT_EQ(&shown, menu.GetSubMenu(1));
        return answer;
    });
    QTest::mouseClick(button.GetToolButton(), Qt::LeftButton);
    EXPECT_EQ(results, std::vector<UINT>{63020});
    // Nothing chosen: no click reported, the result cleared.
    answer = 0;
    QTest::mouseClick(button.GetToolButton(), Qt::LeftButton);
    EXPECT_EQ(results.size(), 1u);
    EXPECT_EQ(button.m_nMenuResult, 0u);
}

// ---- drop target ----

class RecordingTarget : public COleDropTarget
{
public:
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD, QPoint) override
    {
        ++enters;
        return data->IsDataAvailable(u"Fmt") ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD, QPoint point) override
    {
        lastPoint = point;
        // Both conditions matter: the flag lets a test refuse during the move although OnDragEnter
        // has already accepted the format.
        return overAllowed && data->IsDataAvailable(u"Fmt") ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT, QPoint) override
    {
        dropWnd = wnd;
        dropped = data->GetGlobalData(u"Fmt");
        return TRUE;
    }
    int enters = 0;
    bool overAllowed = true;
    QPoint lastPoint;
    CWnd* dropWnd = nullptr;
    QByteArray dropped;
};

TEST(DropTarget, TakesOnlyDataOfThisProcessInTheFormatItAsksFor)
{
    Owner owner;
    RecordingTarget target;
    ASSERT_TRUE(target.Register(&owner));
    EXPECT_TRUE(owner.widget->acceptDrops());

    QMimeData ours;
    // The mark is what lets the data through; the foreign data below carries the same format and
    // bytes without it.
    MarkDragFromThisProcess(ours);
    ours.setData(DragFormatMimeType(u"Fmt"), "block");
    EXPECT_EQ(SendDropEvents(owner.widget, ours, QPoint(7, 9)), DROPEFFECT_COPY);
    EXPECT_EQ(target.dropWnd, &owner);
    EXPECT_EQ(target.dropped, QByteArray("block"));
    EXPECT_EQ(target.lastPoint, QPoint(7, 9));

    // The same format from another process, and another format: refused.
    QMimeData foreign;
    foreign.setData(DragFormatMimeType(u"Fmt"), "block");
    // The first drop left "block" here. Without the reset, the empty checks below could not show
    // that the refused drops delivered nothing.
    target.dropped.clear();
    EXPECT_EQ(SendDropEvents(owner.widget, foreign, QPoint(1, 1)), DROPEFFECT_NONE);
    QMimeData other;
    MarkDragFromThisProcess(other);
    other.setData(DragFormatMimeType(u"Other"), "x");
    EXPECT_EQ(SendDropEvents(owner.widget, other, QPoint(1, 1)), DROPEFFECT_NONE);
    EXPECT_TRUE(target.dropped.isEmpty());

    // A refusal while moving keeps the drop out as well.
    target.overAllowed = false;
    // OnDragEnter still answers copy for this data, yet the later answer from OnDragOver decides.
    EXPECT_EQ(SendDropEvents(owner.widget, ours, QPoint(1, 1)), DROPEFFECT_NONE);
    EXPECT_TRUE(target.dropped.isEmpty());

    target.Revoke();
    EXPECT_FALSE(owner.widget->acceptDrops());
    const int enters = target.enters;
    // Allowed again, so that only Revoke can explain the refusal. The unchanged enters count shows
    // the target was not even asked.
    target.overAllowed = true;
    EXPECT_EQ(SendDropEvents(owner.widget, ours, QPoint(1, 1)), DROPEFFECT_NONE);
    EXPECT_EQ(target.enters, enters);
}

} // namespace

namespace {

TEST_F(PopupMenus, InsertedItemsGoBeforeThePositionOrAtTheEnd)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kMarkerMenu.id));
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetMenuItemCount(), 5);
    EXPECT_TRUE(popup->InsertMenu(1, MF_BYPOSITION | MF_STRING, 63090, u"&First"));
    // Position 9 is past the end of the six items, so the separator is appended rather than
    // refused.
    EXPECT_TRUE(popup->InsertMenu(9, MF_BYPOSITION | MF_SEPARATOR));
    EXPECT_TRUE(popup->InsertMenu(9, MF_BYPOSITION | MF_STRING | MF_GRAYED, 63091, u"&Last"));
    EXPECT_TRUE(popup->InsertMenu(63011, MF_BYCOMMAND | MF_STRING, 63092, u"Before &Delete"));
    // An unknown command id, unlike a position past the end, fails and adds nothing.
    EXPECT_FALSE(popup->InsertMenu(64000, MF_BYCOMMAND | MF_STRING, 63093, u"Nowhere"));
    std::vector<UINT> ids;
    for (int i = 0; i < popup->GetMenuItemCount(); ++i)
        ids.push_back(popup->GetMenuItemID(i));
    // From 63010, 0, 63011, 63012, -1: 63090 goes in at 1, a separator and 63091 at the end, and
    // 63092 before 63011. The -1 is the Sub popup.
    EXPECT_EQ(ids, (std::vector<UINT>{63010, 63090, 0, 63092, 63011, 63012, static_cast<UINT>(-1), 0, 63091}));
    EXPECT_FALSE(popup->IsItemEnabled(63091));
    EXPECT_TRUE(popup->IsItemEnabled(63090));
}

} // namespace
