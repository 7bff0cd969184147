// The Present frame: the highlight command's state follows the storyboards,
// the player's position selects the storyboard clip it lies in (its end
// time included), and the tree's context menus go by node kind.
#include <presenter/ClipBinView.h>
#include <presenter/MakeExeWizard.h>
#include <presenter/PresenterFrame.h>
#include <presenter/PresenterPanes.h>
#include <presenter/StoryboardView.h>
#include <presenter/clips/TitleClip.h>
#include <presenter/tests/production/ProductionFixture.h>

#include <player/PresenterPlayerView.h>

#include <media/CDShowControl.h>

#include <controls/PlayerMiniDockFrame.h>

#include <shell/settings/ManagerSettings.h>

#include <project/ManagerProject.h>
#include <project/MovieTransition.h>

#include <resources/manager/production_ids.h>
#include <resources/manager/shell_ids.h>

#include <interfaces/ClipDragFormats.h>

#include <platform/win/ui/FrameWnd.h>
#include <platform/win/ui/Menu.h>
#include <platform/win/ui/WinApp.h>
#include <platform/win/ui/MenuResources.h>
#include <platform/win/ui/PropertySheet.h>

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <memory>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_presenter_frame {

using namespace tavex::presenter_test;

namespace {

constexpr LONGLONG kSecond = 10000000;

// Gives the frame the host it is created with; requests for a mode tool bar are ignored.
struct Host : IModeFrameHost {
    void ShowModeToolBar(int, BOOL) override {}
};

// The project exists from the start, but the frame is made when a test calls Frame(), so that
// clips can be put in before or after. The frame keeps to the host passed by address, which as a
// member outlives it.
class PresenterFrameTest : public ProductionTest
{
protected:
    void SetUp() override
    {
        ProductionTest::SetUp();
        m_project = FreshProject();
    }
    void TearDown() override
    {
        // The frame goes first, while the project it shows still exists.
        m_frame.reset();
        CManagerProject::DestroyInstance();
        ProductionTest::TearDown();
    }
    // A second call replaces the frame and leaves the earlier reference dangling. EXPECT is used
    // because ASSERT does not compile in a function that returns a value.
    CPresenterFrame& Frame()
    {
        m_frame = std::make_unique<CPresenterFrame>(&m_host, CModeLayout{});
        EXPECT_TRUE(m_frame->Create(nullptr, u"", WS_OVERLAPPEDWINDOW, RECT{0, 0, 1000, 700}));
        return *m_frame;
    }
    // Takes whole seconds: Title(3) lasts 30,000,000 units of 100 nanoseconds.
    std::shared_ptr<CTitleClip> Title(LONGLONG seconds)
    {
        auto clip = std::make_shared<CTitleClip>();
        clip->SetName(u"T");
        clip->SetDuration(seconds * kSecond);
        return clip;
    }

    Host m_host;
    CManagerProject* m_project = nullptr;
    std::unique_ptr<CPresenterFrame> m_frame;
};

TEST_F(PresenterFrameTest, ProduceHighlightVideoIsOffUntilAStoryboardHoldsAClip)
{
    CPresenterFrame& frame = Frame();
    EXPECT_FALSE(frame.IsCommandEnabled(ID_PRODUCE_HIGHLIGHT_VIDEO));
    EXPECT_FALSE(frame.IsCommandEnabled(ID_PRODUCE_CLIPS));
    EXPECT_TRUE(frame.IsCommandEnabled(ID_VORU_ZID_IZID));
    // The arguments of the insertion are the clip, its place and the storyboard. The clip goes
    // into the second storyboard while the first stays empty, so a clip in either one must turn
    // the command on. The frame was made earlier and has to follow the change.
    m_project->AddStoryboard(FALSE);
    m_project->InsertStoryboardClip(Title(1), 0, 1);
    EXPECT_TRUE(frame.IsCommandEnabled(ID_PRODUCE_HIGHLIGHT_VIDEO));
    EXPECT_EQ(frame.GetStoryboardView(0) != nullptr, true);
    EXPECT_EQ(frame.GetStoryboardView(99), nullptr);
}

TEST_F(PresenterFrameTest, VoruZidIzidOpensThePackageWizardOnItsStartPage)
{
    CPresenterFrame& frame = Frame();
    struct Seen {
        QString caption;
        bool startPage = false;
        int looks = 0;
    };
    // Shared, because a timer may still hold a copy of the lambda after the test's locals are
    // gone.
    auto seen = std::make_shared<Seen>();
    // Looks for the modal sheet a while, then cancels it; gives up after 10 s.
    std::function<void()> look;
    // The lambda queues itself again through a reference to this local variable, while each timer
    // holds a copy of it.
    look = [seen, &look] {
        auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandle(QApplication::activeModalWidget()));
        if (!sheet) {
            if (++seen->looks < 1000)
                QTimer::singleShot(10, look);
            return;
        }
        seen->caption = sheet->GetWidget()->windowTitle();
        seen->startPage = dynamic_cast<CMakeExeWizardStartPage*>(sheet->GetActivePage()) != nullptr;
        sheet->PressButton(IDCANCEL);
    };
    // Queued before the command, because OnCommand does not return until the modal sheet closes.
    // The timer fires inside the sheet's own event loop.
    QTimer::singleShot(0, look);
    EXPECT_TRUE(frame.OnCommand(ID_VORU_ZID_IZID));
    // With the count at 1000, a late look returns without queuing again, and so does not touch the
    // variable look, which no longer exists by then.
    seen->looks = 1000; // a look still queued stops there
    EXPECT_EQ(seen->caption.toStdString(), "Production Wizard");
    EXPECT_TRUE(seen->startPage);
}

TEST_F(PresenterFrameTest, AStoryboardDragReadsTheSelectedClipsOfItsStoryboardWhileTheFrameLives)
{
    const auto second = Title(3);
    m_project->InsertStoryboardClip(Title(2), 0, 0);
    m_project->InsertStoryboardClip(second, 1, 0);
    CPresenterFrame& frame = Frame();
    CStoryboardView* view = frame.GetStoryboardView(0);
    ASSERT_TRUE(view);
    // Cleared first, so that the clip at place 1 is the whole selection whatever the view had
    // selected when it was made.
    view->ClearSelection();
    view->AddToSelection(1);
    std::vector<std::shared_ptr<IProjectClip>> clips;
    // The function is held outside the frame, which sets it and takes it away again. It is tested
    // before use, as calling an empty one throws.
    ASSERT_TRUE(StoryboardSelectedClips());
    ASSERT_TRUE(StoryboardSelectedClips()(0, clips));
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips.front().get(), second.get());
    EXPECT_FALSE(StoryboardSelectedClips()(99, clips)) << "no such storyboard";
    // Destroys the frame while the test goes on, to see the function withdrawn.
    m_frame.reset();
    EXPECT_FALSE(StoryboardSelectedClips()) << "a gone frame answers no drags";
}

TEST_F(PresenterFrameTest, APositionAtAClipsEndSelectsThatClip)
{
    m_project->InsertStoryboardClip(Title(2), 0, 0);
    m_project->InsertStoryboardClip(Title(3), 1, 0);
    // With the fade-in and the transitions off, the end times are plain sums of the durations: 2
    // s, then 2 + 3 = 5 s.
    m_project->SetStoryboardFadeIn(FALSE, 0);
    std::vector<std::shared_ptr<CMovieTransition>> transitions;
    m_project->GetStoryboardTransitions(transitions, 0);
    for (const auto& t : transitions)
        if (t)
            t->SetEnabled(false);
    CPresenterFrame& frame = Frame();
    frame.ComputeClipEndTimes();
    ASSERT_EQ(frame.GetClipEndTimes(), (std::vector<LONGLONG>{2 * kSecond, 5 * kSecond}));
    // A fade-in and the second transition add their times.
    m_project->SetStoryboardFadeIn(TRUE, 0);
    // The list shares its transitions with the project, so enabling one here changes what the
    // frame computes next. Number 1 lies between the two clips.
    ASSERT_GE(transitions.size(), 2u);
    transitions[1]->SetEnabled(true);
    frame.ComputeClipEndTimes();
    // The fade-in puts black and one transition before the first clip, which moves both end times;
    // the transition between the clips moves the second one as well. If both lengths were 1 s, the
    // lead would be 2 s and the clips would end at 4 s and 2 + 1 + 5 = 8 s.
    const LONGLONG lead = m_project->GetBlackVideoDurationDuringFade() + m_project->GetTransitionDuration();
    EXPECT_EQ(frame.GetClipEndTimes(),
              (std::vector<LONGLONG>{lead + 2 * kSecond, lead + m_project->GetTransitionDuration() + 5 * kSecond}));

    CStoryboardView* view = frame.GetStoryboardView(0);
    ASSERT_TRUE(view);
    // While the player previews the whole storyboard, its position selects.
    frame.PlayWholeStoryboard();
    // The end time still belongs to the clip that ends there; the next call, one unit of 100
    // nanoseconds later, falls in the second clip.
    frame.OnPlayerPositionChanged(frame.GetClipEndTimes()[0]);
    EXPECT_EQ(view->GetSelection(), std::vector<int>{0});
    frame.OnPlayerPositionChanged(frame.GetClipEndTimes()[0] + 1);
    EXPECT_EQ(view->GetSelection(), std::vector<int>{1});
    // Past the last clip: nothing changes.
    frame.OnPlayerPositionChanged(frame.GetClipEndTimes()[1] + 1);
    EXPECT_EQ(view->GetSelection(), std::vector<int>{1});
}

TEST_F(PresenterFrameTest, ContextMenusGoByNodeKindElseTheNavigationMessage)
{
    // Kinds 1 and 13 are the outermost ones tried that have a menu; 0 and 14 just outside them
    // give 0, meaning none.
    EXPECT_EQ(CPresenterFrame::ContextMenuOfNodeKind(1), 1007u);
    EXPECT_EQ(CPresenterFrame::ContextMenuOfNodeKind(4), 1022u);
    EXPECT_EQ(CPresenterFrame::ContextMenuOfNodeKind(13), 1029u);
    EXPECT_EQ(CPresenterFrame::ContextMenuOfNodeKind(0), 0u);
    EXPECT_EQ(CPresenterFrame::ContextMenuOfNodeKind(14), 0u);
    // Static, because its address is registered and must stay valid after the test. The id 1007 is
    // the menu of node kind 1.
    static const MenuTemplate kMarkerMenu{1007, {{0, u"Marker", {{33001, u"&Show"}}}}};
    RegisterMenuTemplate(&kMarkerMenu);
    QStringList shown;
    // Takes the place of the real popup, which would wait for a user. The 0 it returns means no
    // command was chosen.
    const PopupMenuHandler previous = SetPopupMenuHandler([&shown](CMenu&, int, int) {
        shown << QStringLiteral("menu");
        return 0u;
    });
    CPresenterFrame& frame = Frame();
    frame.ShowNodeContextMenu(1, 10, 10);
    EXPECT_EQ(shown.size(), 1);
    EXPECT_TRUE(boxes.isEmpty());
    // Neither kind has a menu, so each call brings up the message, two boxes in all, and the
    // handler is not called again.
    frame.ShowNodeContextMenu(0, 10, 10);
    frame.ShowNodeContextMenu(99, 10, 10);
    CString text;
    // The text is loaded from the resources, so a change of wording there does not break the
    // count.
    text.LoadString(IDS_PRESENT_TREE_NO_EDIT);
    EXPECT_EQ(BoxesWith(text.qt()), 2);
    // The handler refers to the local list shown and must be replaced before that list goes.
    SetPopupMenuHandler(previous);
}

} // namespace

TEST_F(PresenterFrameTest, ClosingTheProgramReleasesThePlayersTimeline)
{
    m_project->InsertStoryboardClip(Title(1), 0, 0);
    CPresenterFrame& frame = Frame();
    // The frame hands out the player as a pane; the view with the engine is inside it.
    auto* pane = dynamic_cast<CPresenterPlayerPane*>(frame.GetPlayer());
    ASSERT_TRUE(pane);
    CPresenterPlayerView& player = pane->View();
    // The engine is created here if the frame has not done so yet, since the test needs a timeline
    // that can be released.
    if (!player.GetEngine())
        player.InitPlayer();
    ASSERT_TRUE(player.GetEngine());
    ASSERT_TRUE(player.GetStoryboardTimeline());
    ASSERT_TRUE(player.GetEngine()->GetTimeline());
    frame.OnAppClosing();
    // Closing releases the engine's timeline and leaves the engine itself, so the null check below
    // tells the two apart.
    ASSERT_TRUE(player.GetEngine());
    EXPECT_EQ(player.GetEngine()->GetTimeline(), nullptr);
    // Twice does no harm.
    frame.OnAppClosing();
}

TEST_F(PresenterFrameTest, TheMainWindowShowsThePresentMenuAndKeysAsItsDefaultWhileTheFrameShows)
{
    CWinApp app(u"Tavex Manager");
    CFrameWnd main;
    ASSERT_TRUE(main.LoadFrame(IDR_MAINFRAME));
    // The main window is registered with the application before the frame is made, so that showing
    // the frame finds a menu to extend.
    app.m_pMainWnd = &main;
    // The starting point: the item is not in the main window's own menu, so finding it later is
    // the frame's doing.
    ASSERT_EQ(main.FindMenuItem(ID_PRODUCE_HIGHLIGHT_VIDEO), nullptr);
    CPresenterFrame& frame = Frame();
    frame.ShowWindow(SW_SHOW);
    QAction* produce = main.FindMenuItem(ID_PRODUCE_HIGHLIGHT_VIDEO);
    ASSERT_NE(produce, nullptr);
    EXPECT_EQ(produce->text(), QStringLiteral("Produce &Highlight Video...\tCtrl+H"));
    EXPECT_NE(main.FindMenuItem(ID_PRODUCE_CLIPS), nullptr);
    EXPECT_NE(main.FindMenuItem(ID_VORU_ZID_IZID), nullptr);
    // The main menu's own items stay, the preferences below the new ones.
    QMenu* file = main.GetMenuBar()->actions().front()->menu();
    ASSERT_NE(file, nullptr);
    const QList<QAction*> items = file->actions();
    // A position in the list of the first menu's items; a smaller one is higher up.
    const auto index = [&items](QAction* a) { return items.indexOf(a); };
    ASSERT_NE(main.FindMenuItem(32780), nullptr);
    EXPECT_LT(index(produce), index(main.FindMenuItem(32780)));
    EXPECT_NE(main.FindMenuItem(ID_APP_EXIT), nullptr);
    // Ctrl+H produces, and the main window's own keys still work.
    EXPECT_EQ(FindAccelerator(main.GetAccelerators(), 'H', FCONTROL), ID_PRODUCE_HIGHLIGHT_VIDEO);
    // The frame's keys are added to those of the main window. Ctrl+Alt+S and Ctrl+S differ in the
    // modifier flags alone and have to keep separate commands.
    EXPECT_EQ(FindAccelerator(main.GetAccelerators(), 'S', FCONTROL | FALT), ID_TOGGLE_SHRINK_TO_FIT);
    EXPECT_EQ(FindAccelerator(main.GetAccelerators(), 'S', FCONTROL), 57603);
    // It is the default menu too: a borrowed menu gives way to it.
    EXPECT_EQ(main.GetDefaultMenu(), IDR_PRESENTER_MENU);
    // Loading a menu by id swaps the shown menu but not the default, which is why the next step
    // can bring the frame's menu back. Items are looked up anew after a swap, since an earlier
    // QAction may belong to a menu that is gone.
    ASSERT_TRUE(main.LoadMenuResource(IDR_MAINFRAME));
    ASSERT_EQ(main.FindMenuItem(ID_PRODUCE_HIGHLIGHT_VIDEO), nullptr);
    ASSERT_TRUE(main.RestoreDefaultMenu());
    EXPECT_EQ(main.GetMenuId(), IDR_PRESENTER_MENU);
    EXPECT_NE(main.FindMenuItem(ID_PRODUCE_HIGHLIGHT_VIDEO), nullptr);
    // Hiding the frame has to undo three things: the menu items, the default menu and the Ctrl+H
    // key.
    frame.ShowWindow(SW_HIDE);
    EXPECT_EQ(main.FindMenuItem(ID_PRODUCE_HIGHLIGHT_VIDEO), nullptr);
    EXPECT_NE(main.FindMenuItem(ID_APP_EXIT), nullptr);
    EXPECT_EQ(main.GetDefaultMenu(), IDR_MAINFRAME);
    EXPECT_EQ(FindAccelerator(main.GetAccelerators(), 'H', FCONTROL), 0);
    // The frame is destroyed while the main window still exists. The pointer is then cleared
    // because main, declared after app, is destroyed before it.
    m_frame.reset();
    app.m_pMainWnd = nullptr;
}

TEST_F(PresenterFrameTest, ThePaneStatesAreKeptInTheWindowLayoutAndAZeroKeepsThePanesOwn)
{
    CManagerSettings settings;
    auto first = std::make_unique<CPresenterFrame>(&m_host, CModeLayout{}, &settings);
    ASSERT_TRUE(first->Create(nullptr, u"", WS_OVERLAPPEDWINDOW, RECT{0, 0, 1000, 700}));
    first->GetWidget()->show();
    // The window has to be on screen before the panes have their real places and sizes.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first->GetWidget()));
    CDockablePane* details = first->GetDetailsBar();
    CDockablePane* player = first->GetPlayerBar();
    CDockablePane* storyboard = first->GetStoryboardBar();
    ASSERT_TRUE(details && player && storyboard);
    EXPECT_EQ(details->GetDockBarID(), AFX_IDW_DOCKBAR_BOTTOM);
    EXPECT_EQ(player->GetDockBarID(), AFX_IDW_DOCKBAR_RIGHT);
    EXPECT_EQ(storyboard->GetDockBarID(), AFX_IDW_DOCKBAR_BOTTOM);
    // A pane docked at the bottom keeps its height in m_szHorz.cy, and one docked at the side
    // keeps its width in m_szVert.cx. Three different numbers show up any mix-up between the
    // panes.
    details->m_szHorz.cy = 210;
    player->m_szVert.cx = 330;
    storyboard->m_szHorz.cy = 250;
    first->SaveLayout();
    const CWndPosConfig& layout = settings.m_WndPosConfig;
    EXPECT_EQ(layout.m_PresenterDetails.idDockBar, AFX_IDW_DOCKBAR_BOTTOM);
    EXPECT_EQ(layout.m_PresenterDetails.sizeHorzCY, 210);
    EXPECT_EQ(layout.m_PresenterVideoPlayer.idDockBar, AFX_IDW_DOCKBAR_RIGHT);
    EXPECT_EQ(layout.m_PresenterVideoPlayer.sizeVertCX, 330);
    EXPECT_EQ(layout.m_PresenterStoryboard.idDockBar, AFX_IDW_DOCKBAR_BOTTOM);
    EXPECT_EQ(layout.m_PresenterStoryboard.sizeHorzCY, 250);
    first.reset();

    // Zero stands for no stored size. The other two panes keep their stored 210 and 330, which the
    // second frame has to take over.
    settings.m_WndPosConfig.m_PresenterStoryboard.sizeHorzCY = 0;
    auto second = std::make_unique<CPresenterFrame>(&m_host, CModeLayout{}, &settings);
    ASSERT_TRUE(second->Create(nullptr, u"", WS_OVERLAPPEDWINDOW, RECT{0, 0, 1000, 700}));
    second->GetWidget()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(second->GetWidget()));
    // Read before the layout is applied, as this is the height that must survive it.
    const int ownStoryboard = second->GetStoryboardBar()->m_szHorz.cy;
    second->ApplySavedLayout();
    // Sizes reach the widgets through the event loop, so the test waits up to 5 seconds for them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return second->GetDetailsBar()->GetWidget()->height() == 210; }, 5000))
        << second->GetDetailsBar()->GetWidget()->height();
    EXPECT_TRUE(QTest::qWaitFor([&] { return second->GetPlayerBar()->GetWidget()->width() == 330; }, 5000))
        << second->GetPlayerBar()->GetWidget()->width();
    EXPECT_EQ(second->GetStoryboardBar()->m_szHorz.cy, ownStoryboard);
    EXPECT_EQ(second->GetStoryboardBar()->GetWidget()->height(), ownStoryboard);
}

TEST_F(PresenterFrameTest, WhenTheFrameGetsLowTheStoryboardsAndTheDetailsGiveWayToTheColumnsAndTheTree)
{
    CPresenterFrame& frame = Frame();
    frame.GetWidget()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.GetWidget()));
    CDockablePane* storyboard = frame.GetStoryboardBar();
    CDockablePane* details = frame.GetDetailsBar();
    // Together 650 high, which fits the 700 of the frame but not the 420 it is shrunk to below.
    storyboard->m_szHorz.cy = 400;
    details->m_szHorz.cy = 250;
    frame.RecalcLayout();
    // The details pane sits in the left pane's frame, which has a layout of its own to recompute.
    frame.GetLeftPaneFrame()->RecalcLayout();
    QWidget* window = frame.GetWidget()->window();
    window->resize(window->width(), 420);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.GetWidget()->height() <= 420; }, 5000));
    // The frame may be lower than its window, so the limits use the height it really got. At 420
    // the storyboards may take at most 220, so their 400 has to give way.
    const int height = frame.GetWidget()->height();
    EXPECT_TRUE(QTest::qWaitFor([&] { return storyboard->GetWidget()->height() <= height - 200; }, 5000));
    EXPECT_GT(storyboard->GetWidget()->height(), 0);
    // The tree above the details pane keeps its least height.
    QWidget* tree = frame.GetSorvaneTree().GetWidget();
    EXPECT_TRUE(QTest::qWaitFor([&] { return tree->height() >= CPresenterLeftPaneFrame::kTreeMinHeight - 10; }, 5000));
    // The pane's geometry is relative to the left pane's frame, so its bottom is compared with
    // that frame's height.
    EXPECT_LE(details->GetWidget()->geometry().bottom(), frame.GetLeftPaneFrame()->GetWidget()->height());
    // The two widgets may have different parents, so both edges are mapped to the frame before
    // they are compared.
    EXPECT_LE(tree->mapTo(frame.GetWidget(), QPoint(0, tree->height())).y(),
              details->GetWidget()->mapTo(frame.GetWidget(), QPoint(0, 0)).y())
        << "the tree and the details pane do not overlap";
}

TEST_F(PresenterFrameTest, TheFrameKeepsTheColumnsLeastWidthAndAShrinkFromTheLeftKeepsTheRightEdge)
{
    // A child of the main window's page, as in the program.
    QWidget page;
    page.resize(1200, 800);
    CWnd pageWnd;
    // The wrapper takes on an existing widget that it does not own; Detach at the end lets go of
    // it before both are destroyed.
    pageWnd.Attach(&page);
    m_frame = std::make_unique<CPresenterFrame>(&m_host, CModeLayout{});
    ASSERT_TRUE(m_frame->Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 1000, 700}, &pageWnd));
    CPresenterFrame& frame = *m_frame;
    // The columns' least width comes from the splitter, so the test holds no number that a layout
    // change would outdate.
    const SIZE least = frame.GetSplitter().GetMinimumSize();
    frame.MoveWindow(CRect(0, 0, 900, 600));
    ASSERT_EQ(frame.GetWidget()->width(), 900);
    // From the right edge: the left edge stays.
    frame.MoveWindow(CRect(0, 0, 100, 600));
    EXPECT_EQ(frame.GetWidget()->geometry().left(), 0);
    EXPECT_GE(frame.GetWidget()->width(), least.cx);
    // The edge is taken after the refused shrink. With a least width of 500, asking for 0 to 100
    // gives 0 to 500; asking then for 450 to 500 must leave 0 to 500, not 450 to 950.
    const int right = frame.GetWidget()->geometry().left() + frame.GetWidget()->width();
    // From the left edge: the right edge stays.
    frame.MoveWindow(CRect(right - 50, 0, right, 600));
    EXPECT_GE(frame.GetWidget()->width(), least.cx);
    EXPECT_EQ(frame.GetWidget()->geometry().left() + frame.GetWidget()->width(), right);
    // Large enough, a size is taken as asked.
    frame.MoveWindow(CRect(10, 20, 1010, 720));
    // The CRect holds edges and the QRect a size: 1010 - 10 = 1000 wide and 720 - 20 = 700 high.
    EXPECT_EQ(frame.GetWidget()->geometry(), QRect(10, 20, 1000, 700));
    // The frame is a child of the local page and the fixture outlives that page, so the frame has
    // to be destroyed here and not in the tear-down.
    m_frame.reset();
    pageWnd.Detach();
}

TEST_F(PresenterFrameTest, AFloatingPlayerIsRestoredFloatingInThePlayersSmallFrameAndSavedSo)
{
    CManagerSettings settings;
    // A reference into the settings, so what SaveLayout writes later can be read through it.
    CWndPosConfig_Pane& stored = settings.m_WndPosConfig.m_PresenterVideoPlayer;
    stored.idDockBar = AFX_IDW_DOCKBAR_FLOAT;
    // The side to which the floating pane returns when it is docked again.
    stored.MRUDockID = AFX_IDW_DOCKBAR_RIGHT;
    stored.posFloatX = 120;
    stored.posFloatY = 90;
    stored.sizeFloatCX = 400;
    stored.sizeFloatCY = 380;
    auto frame = std::make_unique<CPresenterFrame>(&m_host, CModeLayout{}, &settings);
    ASSERT_TRUE(frame->Create(nullptr, u"", WS_OVERLAPPEDWINDOW, RECT{0, 0, 1000, 700}));
    frame->GetWidget()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame->GetWidget()));
    frame->ApplySavedLayout();
    CDockablePane* player = frame->GetPlayerBar();
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->IsFloating());
    // Floating alone is not enough: the window around the pane must be the player's own kind.
    EXPECT_NE(dynamic_cast<CPlayerMiniDockFrameWnd*>(player->GetFloatingFrame()), nullptr);
    // The bin has the column to itself.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return frame->GetClipBinView()->width() == frame->GetRightPaneFrame()->GetWidget()->width(); }, 5000))
        << frame->GetClipBinView()->width();
    // Wiped, so that the values checked next can come only from SaveLayout and not from the set-up
    // above.
    stored = CWndPosConfig_Pane{};
    frame->SaveLayout();
    EXPECT_EQ(stored.idDockBar, AFX_IDW_DOCKBAR_FLOAT);
    EXPECT_EQ(stored.MRUDockID, AFX_IDW_DOCKBAR_RIGHT);
    // Docked again, it is back at the right.
    player->ToggleDocking();
    EXPECT_EQ(player->GetDockBarID(), AFX_IDW_DOCKBAR_RIGHT);
    frame.reset();
}

} // namespace test_presenter_frame
