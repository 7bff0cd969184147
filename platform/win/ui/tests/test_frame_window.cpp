// The frame-window layer: menus and accelerators from resources, command
// routing with update handlers, bars on the edges, placement with the show
// state, the minimum tracking size, the application's DoMessageBox.
#include <platform/win/MessageBox.h>
#include <platform/win/WindowMessages.h>
#include <platform/win/ui/FrameWnd.h>
#include <platform/win/ui/WinApp.h>

#include <platform/testing/TestEnvironment.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// The menu and the accelerator table below are registered under the same id, so one
// LoadFrame(kFrameId) call finds both.
constexpr UINT kFrameId = 7801;
// kNoHandler sits in the menu and on the tool bar, but TestFrame registers no handler for it, so
// updating must leave it disabled.
constexpr UINT kOpen = 7811, kToggle = 7812, kDisabled = 7813, kNoHandler = 7814;

// The empty entry is the separator and counts as an item: the File menu has six actions, with the
// separator at index 2.
const MenuTemplate kMenu{kFrameId,
                         {{0,
                           u"&File",
                           {{kOpen, u"&Open...\tCtrl+O"},
                            {kToggle, u"&Toggle"},
                            {},
                            {kDisabled, u"&Disabled"},
                            {kNoHandler, u"&Nothing"},
                            {ID_APP_EXIT, u"E&xit"}}}}};
// With FVIRTKEY the key is a virtual key code, and for letters that is the capital's character
// code. VK_F1 + 6 is VK_F7. F8 has no entry, which
// AcceleratorsRunEnabledCommandsFromAnyChildWindow relies on.
const AcceleratorTemplate kAccelerators{kFrameId,
                                        {{FVIRTKEY | FCONTROL, 'O', kOpen},
                                         {FVIRTKEY, VK_DELETE, kDisabled},
                                         {FVIRTKEY, VK_F1 + 6, kOpen},
                                         {FVIRTKEY, VK_INSERT, kOpen}}};

// kOpen appears in both menus, while kOtherCommand belongs to this one alone, so looking up either
// id tells which menu is loaded.
constexpr UINT kOtherMenuId = 7802, kOtherCommand = 7815;
const MenuTemplate kOtherMenu{
    kOtherMenuId, {{0, u"&File", {{kOpen, u"&Open...\tCtrl+O"}}}, {0, u"&Graph", {{kOtherCommand, u"&New"}}}}};
// Ctrl+G is found here and not in kAccelerators, so finding it shows that the accelerators were
// swapped together with the menu.
const AcceleratorTemplate kOtherAccelerators{kOtherMenuId, {{FVIRTKEY | FCONTROL, 'G', kOtherCommand}}};

void SaveShot(QWidget* widget, const QString& name)
{
    // The pictures go below the build directory. mkpath creates missing parents and also succeeds
    // when the directory is already there.
    const QString dir = tavex::testing::BuildDir() + QStringLiteral("/screenshots/winui");
    QDir().mkpath(dir);
    widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The handlers are registered in the constructor, before any window exists; the bars are made
// later, in OnCreate, while LoadFrame runs. The tests read the public counters to see which
// commands really ran.
class TestFrame : public CFrameWnd
{
public:
    TestFrame()
    {
        OnCommandId(kOpen, [this] { ++opened; });
        OnCommandId(kToggle, [this] { toggled = !toggled; });
        // The menu item and the tool bar button share kToggle, so this one handler sets the check
        // mark of both at the next UpdateCommandUI.
        OnUpdateCommandId(kToggle, [this](CCmdUI* ui) { ui->SetCheck(toggled ? 1 : 0); });
        OnCommandId(kDisabled, [this] { ++disabledRan; });
        // The command keeps a working handler next to this one, so disabledRan staying 0 proves
        // that the disabled state stopped it and not a missing handler.
        OnUpdateCommandId(kDisabled, [](CCmdUI* ui) { ui->Enable(FALSE); });
    }
    // Returning -1 cancels the creation: LoadFrame then fails and the frame is left without a
    // widget. The base class must come first, because the bars need the frame's window as their
    // parent.
    int OnCreate(LPCREATESTRUCT cs) override
    {
        if (CFrameWnd::OnCreate(cs) == -1 || refuse)
            return -1;
        // The separator takes an index of its own: kOpen is button 0, kToggle button 2 and
        // kNoHandler button 3. The tests use these indexes.
        const UINT buttons[] = {kOpen, ID_SEPARATOR, kToggle, kNoHandler};
        toolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP);
        toolBar.SetButtons(buttons, 4);
        // Index 2 is kToggle. The checkbox style makes it a button that can show the state set by
        // SetCheck.
        toolBar.SetButtonStyle(2, TBBS_CHECKBOX);
        statusBar.Create(this);
        const UINT panes[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
        statusBar.SetIndicators(panes, 2);
        return 0;
    }
    // The tracking size is that of the outer window, with caption and borders, so the widget
    // inside may become smaller than 400 by 300.
    void OnGetMinMaxInfo(MINMAXINFO* info) override { info->ptMinTrackSize = POINT{400, 300}; }
    int opened = 0, disabledRan = 0;
    // refuse is read during creation, so it must be set before LoadFrame.
    bool toggled = false, refuse = false;
    CToolBar toolBar;
    CStatusBar statusBar;
};

class FrameWindow : public ::testing::Test
{
protected:
    // This runs before each test, so the same ids are registered again and again. It also puts
    // kOtherMenu back under 7802 after a test that registered another template there. The
    // templates have static lifetime, so the pointers handed over stay valid.
    void SetUp() override
    {
        RegisterMenuTemplate(&kMenu);
        RegisterAcceleratorTemplate(&kAccelerators);
        RegisterMenuTemplate(&kOtherMenu);
        RegisterAcceleratorTemplate(&kOtherAccelerators);
    }
};

} // namespace

TEST_F(FrameWindow, LoadFrameBuildsTheMenuAndUpdateHandlersDecideItsItems)
{
    TestFrame frame;
    ASSERT_TRUE(frame.LoadFrame(kFrameId));
    frame.GetWidget()->show();
    QMenuBar* bar = frame.GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 1);
    QMenu* file = bar->actions().front()->menu();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->actions().size(), 6);
    EXPECT_TRUE(file->actions()[2]->isSeparator());
    // The enabled states are checked after this call because it is what runs the update handlers.
    frame.UpdateCommandUI();
    struct Case {
        UINT id;
        bool enabled;
    };
    // A disabling handler and a command without a handler are off.
    for (const Case& c : {Case{kOpen, true}, Case{kToggle, true}, Case{kDisabled, false}, Case{kNoHandler, false},
                          Case{ID_APP_EXIT, true}})
        EXPECT_EQ(frame.FindMenuItem(c.id)->isEnabled(), c.enabled) << c.id;
    // QAction::trigger does nothing on a disabled action, so this also relies on the update above
    // having left the item enabled. The second update carries the new value of toggled to the menu
    // and the tool bar.
    frame.FindMenuItem(kToggle)->trigger();
    frame.UpdateCommandUI();
    EXPECT_TRUE(frame.FindMenuItem(kToggle)->isChecked());
    EXPECT_TRUE(frame.toolBar.GetButtonAction(2)->isChecked());
    EXPECT_FALSE(frame.toolBar.GetButtonAction(3)->isEnabled());
    frame.FindMenuItem(kOpen)->trigger();
    EXPECT_EQ(frame.opened, 1);
    SaveShot(frame.GetWidget(), QStringLiteral("frame_menu_bars"));
}

TEST_F(FrameWindow, AnotherMenuReplacesTheBarsMenusAndItsAcceleratorsAndBack)
{
    TestFrame frame;
    ASSERT_TRUE(frame.LoadFrame(kFrameId));
    EXPECT_EQ(frame.GetMenuId(), kFrameId);
    ASSERT_TRUE(frame.LoadMenuResource(kOtherMenuId));
    EXPECT_EQ(frame.GetMenuId(), kOtherMenuId);
    EXPECT_EQ(frame.GetMenuBar()->actions().size(), 2);
    // The old menu's items are gone, not merely hidden.
    ASSERT_NE(frame.FindMenuItem(kOpen), nullptr);
    // This item comes from the new menu but has the same id, so it still reaches the handler
    // registered by TestFrame. A count of 1 shows that the command ran once.
    frame.FindMenuItem(kOpen)->trigger();
    EXPECT_EQ(frame.opened, 1);
    EXPECT_EQ(FindAccelerator(frame.GetAccelerators(), 'G', FCONTROL), kOtherCommand);
    // An unknown menu changes nothing.
    EXPECT_FALSE(frame.LoadMenuResource(7899));
    // A failed load must leave the current id alone as well as the menus.
    EXPECT_EQ(frame.GetMenuId(), kOtherMenuId);
    ASSERT_TRUE(frame.LoadMenuResource(kFrameId));
    EXPECT_EQ(frame.GetMenuBar()->actions().size(), 1);
    // kToggle is in kMenu and not in kOtherMenu, and Ctrl+O is in kAccelerators alone, so these
    // two checks prove that both parts came back.
    EXPECT_NE(frame.FindMenuItem(kToggle), nullptr);
    EXPECT_EQ(FindAccelerator(frame.GetAccelerators(), 'O', FCONTROL), kOpen);
}

TEST_F(FrameWindow, AnotherMenuResourceReplacesTheMenuBarAndAMissingOneKeepsIt)
{
    // kFrameId + 1 is 7802, the same id as kOtherMenuId. This template is registered after the one
    // from SetUp, and the texts checked below show that the later registration wins. It is static
    // because its address is handed out and is not withdrawn when the test ends.
    static const MenuTemplate other{kFrameId + 1,
                                    {{0, u"&Go", {{kToggle, u"&Toggle"}}}, {0, u"&Help", {{kOpen, u"&Open"}}}}};
    RegisterMenuTemplate(&other);
    TestFrame frame;
    ASSERT_TRUE(frame.LoadFrame(kFrameId));
    ASSERT_TRUE(frame.LoadMenuResource(kFrameId + 1));
    // The pointer is used again after the failed load below, so that load must leave this menu bar
    // object alive.
    QMenuBar* bar = frame.GetMenuBar();
    ASSERT_EQ(bar->actions().size(), 2);
    EXPECT_EQ(bar->actions()[0]->text(), QStringLiteral("&Go"));
    EXPECT_EQ(frame.FindMenuItem(kDisabled), nullptr);
    frame.FindMenuItem(kOpen)->trigger();
    EXPECT_EQ(frame.opened, 1);
    // 7801 + 99 is 7900, for which no template is registered.
    EXPECT_FALSE(frame.LoadMenuResource(kFrameId + 99));
    EXPECT_EQ(bar->actions().size(), 2);
    // The menu it was created with stays its default and comes back.
    EXPECT_EQ(frame.GetDefaultMenu(), kFrameId);
    // Loading another menu changes the current id but not the default, so the frame can find its
    // way back without being told an id.
    ASSERT_TRUE(frame.RestoreDefaultMenu());
    EXPECT_EQ(frame.GetMenuId(), kFrameId);
    EXPECT_NE(frame.FindMenuItem(kDisabled), nullptr);
}

TEST_F(FrameWindow, AcceleratorsRunEnabledCommandsFromAnyChildWindow)
{
    TestFrame frame;
    ASSERT_TRUE(frame.LoadFrame(kFrameId));
    // The focus is put in a child of the frame, so the key events are addressed to the edit and
    // the frame has to catch them first. The edit belongs to its Qt parent and needs no delete.
    auto* edit = new QLineEdit(frame.GetChildParent());
    frame.GetWidget()->show();
    // Qt gives a widget the keyboard focus only while its window is active, so the activation
    // comes before setFocus.
    frame.GetWidget()->activateWindow();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(frame.opened, 1);
    EXPECT_TRUE(edit->text().isEmpty()); // taken by the frame
    // The table's entry for O asks for Ctrl, so the plain letter must not run the command.
    QTest::keyClick(edit, Qt::Key_O);
    EXPECT_EQ(frame.opened, 1);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(frame.disabledRan, 0); // disabled: its accelerator does nothing
    // Function keys and Insert have virtual keys of their own.
    QTest::keyClick(edit, Qt::Key_F7);
    // F7 matches the VK_F1 + 6 entry, which takes the count from 1 to 2.
    EXPECT_EQ(frame.opened, 2);
    QTest::keyClick(edit, Qt::Key_Insert);
    EXPECT_EQ(frame.opened, 3);
    // F8 has no entry, so the count stays at 3.
    QTest::keyClick(edit, Qt::Key_F8);
    EXPECT_EQ(frame.opened, 3);
}

TEST_F(FrameWindow, BarsTakeTheEdgesAndThePaneTheRest)
{
    TestFrame frame;
    ASSERT_TRUE(frame.LoadFrame(kFrameId));
    CWnd pane;
    QWidget* paneWidget = new QWidget(frame.GetChildParent());
    pane.SubclassWindow(paneWidget);
    // This id marks the window that RecalcLayout gives the space left over by the bars.
    pane.SetDlgCtrlID(AFX_IDW_PANE_FIRST);
    frame.GetWidget()->resize(640, 480);
    frame.GetWidget()->show();
    frame.RecalcLayout();
    CRect client;
    frame.GetClientRect(&client);
    const QRect tool = frame.toolBar.GetWidget()->geometry();
    const QRect status = frame.statusBar.GetWidget()->geometry();
    EXPECT_EQ(tool.top(), 0);
    // QRect::bottom() is the last row inside the rectangle, while the bottom of a CRect lies one
    // past it, hence the + 1.
    EXPECT_EQ(status.bottom() + 1, client.bottom);
    EXPECT_EQ(paneWidget->geometry(),
              QRect(0, tool.height(), client.Width(), client.Height() - tool.height() - status.height()));
    // A hidden bar gives up its strip at the next layout, so the pane moves up to 0.
    frame.toolBar.ShowWindow(SW_HIDE);
    frame.RecalcLayout();
    EXPECT_EQ(paneWidget->geometry().top(), 0);
    // The widget belongs to its Qt parent, so the CWnd lets go of it before both are destroyed.
    pane.Detach();
}

TEST_F(FrameWindow, PlacementKeepsTheNormalRectangleAndShowState)
{
    TestFrame frame;
    ASSERT_TRUE(frame.LoadFrame(kFrameId));
    WINDOWPLACEMENT placement{};
    placement.showCmd = SW_SHOWNORMAL;
    // These are edges, not sizes: the window is 700 wide and 500 high.
    placement.rcNormalPosition = RECT{30, 40, 730, 540};
    ASSERT_TRUE(frame.SetWindowPlacement(&placement));
    WINDOWPLACEMENT read{};
    ASSERT_TRUE(frame.GetWindowPlacement(&read));
    EXPECT_EQ(read.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    EXPECT_EQ(CRect(read.rcNormalPosition), CRect(30, 40, 730, 540));

    placement.showCmd = SW_SHOWMAXIMIZED;
    ASSERT_TRUE(frame.SetWindowPlacement(&placement));
    // The window state may change through queued events, so they are run before the placement is
    // read back.
    QCoreApplication::processEvents();
    ASSERT_TRUE(frame.GetWindowPlacement(&read));
    EXPECT_EQ(read.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    EXPECT_TRUE(frame.IsZoomed());
    EXPECT_EQ(CRect(read.rcNormalPosition), CRect(30, 40, 730, 540)); // kept while maximised
}

TEST_F(FrameWindow, TheMinimumTrackingSizeHoldsAndARefusedCreationLeavesNoWindow)
{
    TestFrame frame;
    ASSERT_TRUE(frame.LoadFrame(kFrameId));
    frame.GetWidget()->show();
    // 50 by 50 is below the minimum, so the widget must stop at the smallest size allowed.
    frame.GetWidget()->resize(50, 50);
    // The minimum applies to the outer window, so the borders on both sides and the caption are
    // taken off to get the widget's size. With a border 4 wide, for example, the width would be
    // 400 - 8 = 392.
    EXPECT_EQ(frame.GetWidget()->size(),
              QSize(400 - 2 * GetSystemMetrics(SM_CXFRAME),
                    300 - GetSystemMetrics(SM_CYCAPTION) - 2 * GetSystemMetrics(SM_CYFRAME)));

    TestFrame refused;
    refused.refuse = true;
    EXPECT_FALSE(refused.LoadFrame(kFrameId));
    EXPECT_EQ(refused.GetWidget(), nullptr);
}

TEST_F(FrameWindow, ExitClosesTheFrameOnceTheEventLoopRuns)
{
    TestFrame frame;
    ASSERT_TRUE(frame.LoadFrame(kFrameId));
    frame.GetWidget()->show();
    // A QPointer becomes null when its widget is destroyed, so it can be tested after the frame
    // has let go of the widget.
    QPointer<QWidget> widget = frame.GetWidget();
    frame.SendCommand(ID_APP_EXIT);
    // The frame gives up its widget during the command itself, while the widget object is
    // destroyed later by a deferred delete.
    EXPECT_EQ(frame.GetWidget(), nullptr);
    // Deferred deletes wait for the event loop. Naming the event type here makes Qt carry them out
    // without one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(widget.isNull());
}

TEST(WinApp, EveryAfxMessageBoxGoesThroughTheApplicationsDoMessageBox)
{
    struct App : CWinApp {
        int DoMessageBox(LPCWSTR prompt, UINT type, UINT) override
        {
            prompts.push_back(QString::fromUtf16(prompt));
            // The mask removes icon and default-button flags, so that a Yes/No box is recognised
            // whatever else is set in the type.
            return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
        }
        QStringList prompts;
    };
    {
        // Constructing the object makes it the current application and the end of this block takes
        // it away again, which is why AfxGetApp is null below.
        App app;
        EXPECT_EQ(AfxGetApp(), &app);
        EXPECT_EQ(AfxMessageBox(u"first", MB_YESNO), IDNO);
        EXPECT_EQ(AfxMessageBox(u"second"), IDOK);
        EXPECT_EQ(app.prompts, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
    // Without the application the default box answers (recorded by the handler).
    int shown = 0;
    auto old = tavex::SetMessageBoxHandler([&](const tavex::MessageBoxCall&) { return ++shown, IDOK; });
    EXPECT_EQ(AfxMessageBox(u"third"), IDOK);
    EXPECT_EQ(shown, 1);
    // The handler holds a reference to the local shown, so the former one has to be back before
    // the test returns.
    tavex::SetMessageBoxHandler(old);
}

TEST(WindowMessages, OneNumberPerNameWhateverItsCase)
{
    const UINT a = RegisterWindowMessageW(u"TestMessage_7801");
    // Windows gives registered messages the numbers from 0xC000 to 0xFFFF, clear of WM_USER and
    // WM_APP.
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(RegisterWindowMessageW(u"TESTMESSAGE_7801"), a);
    EXPECT_NE(RegisterWindowMessageW(u"TestMessage_7802"), a);
    // 0 is the failure value: a message needs a name, and neither an empty nor a null one will do.
    EXPECT_EQ(RegisterWindowMessageW(u""), 0u);
    EXPECT_EQ(RegisterWindowMessageW(nullptr), 0u);
}
