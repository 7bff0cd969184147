// The Graph mode's frame: its panes and their titles, the stored layout, the
// minimum size, the tree's context menus by node kind, and which graph kind
// commands a survey metric leaves enabled.
#include <reporter/ReporterFrame.h>

#include <resources/manager/reporter_ids.h>

#include <project/tests/ProjectTestSupport.h>

#include <reporter/ReportTemplates.h>

#include <platform/win/ui/WinApp.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenuBar>

#include <gtest/gtest.h>

using namespace project_test;

namespace {

// Plays the window that owns the mode's tool bars. It notes the index asked for and ignores the
// flag beside it.
struct Host : IModeFrameHost {
    void ShowModeToolBar(int index, BOOL) override { shown.push_back(index); }
    std::vector<int> shown;
};

// The id of a survey analysis: a graph holding it makes the set-up view report survey analysis
// kind 1.
const GUID kSus = {0x60F09E57, 0x33DD, 0x494E, {0xB5, 0x95, 0x5B, 0xCF, 0x61, 0x0D, 0xEB, 0x4A}};

class ReporterFrame : public ProjectTest
{
protected:
    void Shot(CReporterFrame& frame, const QString& name)
    {
        const QString dir = QStringLiteral(TAVEX_REPORTER_SHOTS);
        QDir().mkpath(dir);
        frame.GetWidget()->grab().save(dir + QStringLiteral("/frame_") + name + QStringLiteral(".png"));
    }
    // Lives in the fixture, so it is still there when a frame, a local of the test body, is
    // destroyed.
    Host host;
};

} // namespace

TEST_F(ReporterFrame, ItsPanesHoldTheSetupViewOverTheGraphViewWithTheirTitles)
{
    // CModeLayout carries pointers, and the frame writes through them: tab goes from 0 to 1 once
    // the frame is shown. The variables therefore have to outlive the frame.
    int left = -1, right = 0, tab = 0;
    CReporterFrame frame(&host, CModeLayout{&left, &right, &tab});
    ASSERT_TRUE(frame.Create(nullptr, u"", WS_OVERLAPPEDWINDOW, RECT{0, 0, 1200, 700}));
    frame.ShowWindow(SW_SHOW);
    EXPECT_EQ(tab, 1);
    EXPECT_EQ(host.shown, std::vector<int>{1});
    ASSERT_TRUE(frame.GetSetupView());
    ASSERT_TRUE(frame.GetGraphView());
    EXPECT_EQ(frame.GetGraphView()->GetWidget()->objectName(), QStringLiteral("MANAGER_GRAPH"));
    CGraphUpperPane& upper = frame.GetRightPane()->GetUpperPane();
    EXPECT_EQ(upper.GetWidget()->objectName(), QStringLiteral("MANAGER_GRAPH_SETUP"));
    EXPECT_EQ(upper.GetWindowText(), CString(u"Graph Configuration"));
    // One call titles both panes. The name follows " - ", and an empty name takes the separator
    // away as well.
    frame.SetGraphTitles(u"x");
    EXPECT_EQ(upper.GetWindowText(), CString(u"Graph Configuration - x"));
    EXPECT_EQ(frame.GetGraphView()->GetWindowText(), CString(u"Graph Preview - x"));
    frame.SetGraphTitles(u"");
    EXPECT_EQ(upper.GetWindowText(), CString(u"Graph Configuration"));
    // The set-up view sits right below the title at the pane's full width.
    const QRect setup = frame.GetSetupView()->GetWidget()->geometry();
    EXPECT_EQ(setup.top(), upper.GetTitleHeight());
    EXPECT_EQ(setup.width(), upper.GetWidget()->width());
    // The graph view takes the rest below the upper pane.
    const QRect graph = frame.GetGraphView()->GetWidget()->geometry();
    EXPECT_EQ(graph.top(), upper.GetWidget()->geometry().bottom() + 1);
    // "Graph - " is eight characters long; what follows it is left unchecked.
    EXPECT_EQ(frame.GetProjectTree()->GetWindowText().Left(8), CString(u"Graph - "));
    Shot(frame, QStringLiteral("empty"));
}

TEST_F(ReporterFrame, WithoutAStoredHeightTheTemplatesPaneStarts200High)
{
    RECT stored{0, 0, 0, 0};
    for (int height : {0, 150}) {
        // The height is read from the rectangle's bottom less its top. 0 counts as nothing stored
        // and gives 200, while 150 is kept.
        stored = RECT{0, 0, 100, height};
        CReporterFrame frame(&host, CModeLayout{}, &stored);
        ASSERT_TRUE(frame.Create(nullptr, u"", WS_OVERLAPPEDWINDOW, RECT{0, 0, 1000, 700}));
        int current = 0, minimum = 0;
        frame.GetLeftSplitter().GetRowInfo(0, current, minimum);
        frame.GetLeftSplitter().RecalcLayout();
        EXPECT_EQ(frame.GetLeftSplitter().m_pRowInfo[0].nIdealSize, height ? height : 200);
        EXPECT_EQ(minimum, 26);
    }
}

TEST_F(ReporterFrame, AStoredLeftWidthOutsideTheClientGivesAThird)
{
    // -5 is negative and 5000 is wider than the 900 of the client, so both give 900 / 3 = 300. 250
    // fits and is kept.
    for (int stored : {-5, 5000, 250}) {
        int left = stored;
        CReporterFrame frame(&host, CModeLayout{&left, nullptr, nullptr});
        ASSERT_TRUE(frame.Create(nullptr, u"", WS_CHILD, RECT{0, 0, 900, 600}));
        int current = 0, minimum = 0;
        frame.GetSplitter().GetColumnInfo(0, current, minimum);
        EXPECT_EQ(frame.GetSplitter().m_pColInfo[0].nIdealSize, stored == 250 ? 250 : 300) << stored;
        EXPECT_EQ(minimum, 17 + 80);
    }
}

TEST_F(ReporterFrame, DraggedBelowTheMinimumTheRightAndBottomEdgesStay)
{
    CReporterFrame frame(&host, CModeLayout{});
    ASSERT_TRUE(frame.Create(nullptr, u"", WS_CHILD, RECT{100, 100, 1100, 700}));
    const SIZE minimum = frame.GetSplitter().GetMinimumSize();
    CRect window;
    frame.GetWindowRect(&window);
    // The left and top edges dragged inwards past the minimum.
    WINDOWPOS pos{nullptr, nullptr, window.right - 10, window.bottom - 1, 10, 1, 0};
    frame.LimitWindowPos(&pos);
    EXPECT_EQ(pos.cx, minimum.cx);
    EXPECT_EQ(pos.cy, minimum.cy);
    EXPECT_EQ(pos.x + pos.cx, window.right);
    EXPECT_EQ(pos.y + pos.cy, window.bottom);
    // The right edge dragged: the left stays.
    WINDOWPOS right{nullptr, nullptr, window.left, window.top, 10, 1, 0};
    frame.LimitWindowPos(&right);
    EXPECT_EQ(right.x, window.left);
    EXPECT_EQ(right.cx, minimum.cx);
}

TEST_F(ReporterFrame, NodeKindsBeyondTheTableShowNoMenu)
{
    const char16_t* popup = nullptr;
    // The lookup is static and needs no frame. The second argument is optional, as the call for
    // kind 13 shows, and receives the popup's name.
    EXPECT_EQ(CReporterFrame::ContextMenuOfKind(6, &popup), 1067u);
    EXPECT_EQ(QString::fromUtf16(popup), QStringLiteral("&POPUP-Graph"));
    EXPECT_EQ(CReporterFrame::ContextMenuOfKind(12, &popup), 1075u);
    EXPECT_EQ(CReporterFrame::ContextMenuOfKind(13), 1029u);
    for (int kind : {0, 14, 15, -1})
        EXPECT_EQ(CReporterFrame::ContextMenuOfKind(kind, &popup), 0u) << kind;
    // A kind without a menu also sets the name to null, so a caller cannot pick up the one from an
    // earlier call.
    EXPECT_EQ(popup, nullptr);
}

TEST_F(ReporterFrame, ASusMetricDisablesTheByParticipantAndQuestionDetailCommands)
{
    OpenProjectIn(QStringLiteral("Frame"));
    AddRecording(1);
    CReporterFrame frame(&host, CModeLayout{});
    ASSERT_TRUE(frame.Create(nullptr, u"", WS_OVERLAPPEDWINDOW, RECT{0, 0, 1200, 700}));
    frame.ShowWindow(SW_SHOW);
    CReportSetupView* setup = frame.GetSetupView();
    // The study is chosen before the graph is opened, because the set-up view works on a graph
    // within a study.
    setup->SetStudy(Project()->GetStudies().front().p);
    CReportDefinition definition;
    VARIANT options;
    // A VARIANT on the stack holds garbage until VariantInit makes it VT_EMPTY, which here means
    // an analysis without options.
    VariantInit(&options);
    definition.AddAnalysis(kSus, options, nullptr);
    definition.SetName(u"Usability");
    setup->OpenGraph(std::make_shared<CReportClip>(definition, std::vector<CGraphWndSettings>{}, 0, GUID_NULL));
    // Required for the rest: the disabled commands below follow from the survey kind and not from
    // the controls, which are enabled by hand next.
    ASSERT_EQ(setup->GetSurveyAnalysisKind(), 1);
    // The kind controls enabled as a run with results leaves them.
    for (int id : {1762, 1622, 1623})
        setup->GetDlgItemWidget(id)->setEnabled(true);
    // IsCommandEnabled has three answers: 1 enabled, 0 disabled and -1 for a command that nobody
    // handles, such as 40000 below. A disabled command must therefore give exactly 0.
    for (UINT id : {ID_GRAPH_MEAN_BY_PARTICIPANT, ID_GRAPH_DETAILS_BY_QUESTION, ID_GRAPH_DIST_BY_QUESTION})
        EXPECT_EQ(frame.IsCommandEnabled(id), 0) << id;
    EXPECT_EQ(frame.IsCommandEnabled(ID_GRAPH_MEAN_BY_QUESTION), 1);
    EXPECT_EQ(frame.IsCommandEnabled(ID_GRAPH_DETAILS_BY_PARTICIPANT), 1);
    bool radio = false;
    // The optional second argument receives the radio mark. The graph was opened with kind 0, and
    // mean by question is the item marked for it.
    frame.IsCommandEnabled(ID_GRAPH_MEAN_BY_QUESTION, &radio);
    EXPECT_TRUE(radio);
    EXPECT_EQ(frame.IsCommandEnabled(40000), -1);
    Shot(frame, QStringLiteral("sus"));
}

namespace {

// The main window the Graph mode puts its menu on; it asks the shown mode
// for the commands' states as the program's main window does.
class MainFrame : public CFrameWnd
{
public:
    // The mode is asked first and its answer ends the search. What it does not handle falls
    // through to the main window's own commands.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override
    {
        if (mode && mode->OnCmdMsg(id, code, extra, info))
            return TRUE;
        return CFrameWnd::OnCmdMsg(id, code, extra, info);
    }
    // Not owned. The test sets it after the frame is created and clears it before the frame is
    // destroyed, since OnCmdMsg would otherwise call a dead object.
    CCmdTarget* mode = nullptr;
};

// Gives the titles of the menu bar alone, in order and with their ampersands; items inside the
// menus are found through FindMenuItem.
std::vector<QString> MenuTitles(CFrameWnd& frame)
{
    std::vector<QString> titles;
    for (QAction* action : frame.GetMenuBar()->actions())
        titles.push_back(action->text());
    return titles;
}

} // namespace

TEST_F(ReporterFrame, ShownItPutsTheGraphMenuOnTheMainWindowAndHiddenItGivesTheMainMenuBack)
{
    CWinApp app(u"Reporter frame test");
    MainFrame main;
    ASSERT_TRUE(main.LoadFrame(IDR_MAIN_MENU));
    main.ShowWindow(SW_SHOW);
    // The application points at the main window for as long as the frame lives. The pointer is
    // cleared at the end, before the window is destroyed.
    app.m_pMainWnd = &main;
    EXPECT_EQ(main.FindMenuItem(33010), nullptr);
    {
        int tab = 0;
        // The pointers for the two widths may be null, in which case the frame simply has no place
        // to read or store them.
        CReporterFrame frame(&host, CModeLayout{nullptr, nullptr, &tab});
        ASSERT_TRUE(frame.Create(nullptr, u"", WS_CHILD, RECT{0, 0, 1000, 600}, &main));
        // Set before the first ShowWindow, so the mode can already answer for its commands when
        // its menu is put up.
        main.mode = &frame;
        frame.ShowWindow(SW_SHOW);
        EXPECT_EQ(tab, 1);
        EXPECT_EQ(main.GetMenuId(), IDR_GRAPH_MODE_MENU);
        // The main menu's items stay; the mode's commands join them.
        EXPECT_EQ(MenuTitles(main), (std::vector<QString>{"&File", "&Edit", "&Create", "&View", "&Play", "&Help"}));
        for (UINT id : {57600u, 57603u, 32945u, ID_GRAPH_SAVE, ID_GRAPH_SAVE_AS, ID_GRAPH_SAVE_AS_TEMPLATE,
                        ID_GRAPH_EXPORT_IMAGE, 33010u, ID_GRAPH_MEAN_BY_TASK, ID_GRAPH_DIST_BY_QUESTION, 33158u})
            EXPECT_NE(main.FindMenuItem(id), nullptr) << id;
        EXPECT_EQ(main.FindMenuItem(33010)->text(), QStringLiteral("&Graph\tCtrl+G"));
        // The accelerators change along with the menu: Ctrl+G stands for the new graph, and Ctrl+S
        // is 57603, one of the items found above.
        EXPECT_EQ(FindAccelerator(main.GetAccelerators(), 'G', FCONTROL), 33010);
        EXPECT_EQ(FindAccelerator(main.GetAccelerators(), 'S', FCONTROL), 57603);
        // The main window asks the mode for its commands: no project, no new graph.
        main.UpdateCommandUI();
        EXPECT_FALSE(main.FindMenuItem(33010)->isEnabled());
        frame.ShowWindow(SW_HIDE);
        EXPECT_EQ(main.GetMenuId(), IDR_MAIN_MENU);
        EXPECT_EQ(main.FindMenuItem(33010), nullptr);
        // Shown a second time, to make sure the exchange of menus works again after it has been
        // undone once.
        frame.ShowWindow(SW_SHOW);
        EXPECT_EQ(main.GetMenuId(), IDR_GRAPH_MODE_MENU);
        frame.ShowWindow(SW_HIDE);
        // The frame dies at the brace below while the main window lives on, so the link between
        // them is cut first.
        main.mode = nullptr;
    }
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

TEST_F(ReporterFrame, AGraphNodeOfTheTreeOpensItsGraphAndTheTemplatesPaneStartsGraphs)
{
    OpenProjectIn(QStringLiteral("Frame"));
    AddRecording(1);
    CTavexStudy* study = Project()->GetStudies().front().p;
    CReportDefinition definition;
    VARIANT options;
    VariantInit(&options);
    definition.AddAnalysis(kSus, options, nullptr);
    definition.SetName(u"Times");
    // The study and the test share this one object, and the graph carries the study's own GUID.
    // Both matter below, where the opened graph is compared by pointer.
    auto graph = std::make_shared<CReportClip>(definition, std::vector<CGraphWndSettings>{}, 0, study->GetStudyGUID());
    study->AddGraph(graph);
    CReporterFrame frame(&host, CModeLayout{});
    ASSERT_TRUE(frame.Create(nullptr, u"", WS_OVERLAPPEDWINDOW, RECT{0, 0, 1200, 700}));
    frame.ShowWindow(SW_SHOW);
    CSorvaneTreeView* tree = frame.GetProjectTree();
    // The graph was added to the study directly, so the tree is built anew before its node is
    // looked for.
    tree->RebuildTree(true);
    // The graph's node below its study's Graphs folder.
    std::vector<CSuperTreeNode*> pending(tree->GetChildren().begin(), tree->GetChildren().end());
    CSuperTreeNode* node = nullptr;
    // Walks the tree with a vector as a stack and stops at the first node of kind 6, the kind of a
    // graph. Only one graph was added, so it has to be that one.
    while (!pending.empty() && !node) {
        CSuperTreeNode* next = pending.back();
        pending.pop_back();
        if (next->GetKind() == 6)
            node = next;
        pending.insert(pending.end(), next->GetChildren().begin(), next->GetChildren().end());
    }
    ASSERT_NE(node, nullptr);
    tree->SelectItem(node->GetItem(), true);
    // Called directly with the node, so the test does not depend on the tree sending its selection
    // message.
    frame.OnTreeSelectionChanged(node);
    CReportSetupView* setup = frame.GetSetupView();
    // The same pointer, not an equal graph: the set-up view edits the study's own object.
    EXPECT_EQ(setup->GetCurrentReport(), graph);
    EXPECT_EQ(frame.GetRightPane()->GetUpperPane().GetWindowText(), CString(u"Graph Configuration - Times"));
    Shot(frame, QStringLiteral("graph_node"));

    // The set-up view enables the pane's button once a study is chosen; the
    // button starts a new graph through the frame.
    CReportTemplateView* templates = frame.GetTemplatesView();
    ASSERT_NE(templates, nullptr);
    EXPECT_TRUE(templates->GetNewGraphButton().GetWidget()->isEnabled());
    templates->OnNewGraph();
    ASSERT_NE(setup->GetCurrentReport(), nullptr);
    // Starting a new graph replaces the current one in the set-up view, so the pointer must differ
    // from the graph opened from the tree.
    EXPECT_NE(setup->GetCurrentReport(), graph);
    EXPECT_EQ(setup->GetCurrentReport()->GetReportName(), CString(u"Unnamed Graph"));
    // The new graph's study shows its Graphs folder in the tree.
    EXPECT_EQ(tree->GetSelectedNodeKind(), 12);
    // Saving a template refills the pane without reading the defaults again.
    definition.SetName(u"Mine");
    CReportClip mine(definition, {}, 0, GUID_NULL);
    ASSERT_TRUE(SaveUserTemplate(u"Mine", mine));
    frame.RefreshTemplates(false);
    // Row 0 is the header of the user's templates and row 1 the first of them, so at least two
    // rows must be there before row 1 is read.
    ASSERT_GE(templates->GetList().GetCount(), 2);
    EXPECT_EQ(templates->GetList().GetItem(1)->m_text, CString(u"#hMine#h"));
}

TEST_F(ReporterFrame, TheTreesReachTheGraphViewsTablesThroughTheFrameWhileItExists)
{
    {
        CReporterFrame frame(&host, CModeLayout{});
        ASSERT_TRUE(frame.Create(nullptr, u"", WS_OVERLAPPEDWINDOW, RECT{0, 0, 1000, 600}));
        IGraphFrameCommands* commands = GraphFrameCommands();
        // The interface is one base of the frame and may lie at another address than the frame
        // itself. The cast gives both sides the same type before they are compared.
        ASSERT_EQ(commands, static_cast<IGraphFrameCommands*>(&frame));
        EXPECT_FALSE(commands->IsFrameVisible());
        frame.ShowWindow(SW_SHOW);
        EXPECT_TRUE(commands->IsFrameVisible());
        EXPECT_TRUE(commands->HasGraphView());
        // No graph: nothing to export. The table commands reach the view.
        EXPECT_FALSE(commands->GraphViewHoldsGraph());
        EXPECT_FALSE(commands->IsDataTableVisible());
        commands->ShowDataTable();
        // Compared with the view's own answer and not with true, so the check is only that the
        // frame passes the question on. The != FALSE turns the BOOL into a bool.
        EXPECT_EQ(commands->IsDataTableVisible(), frame.GetGraphView()->IsDataTableVisible() != FALSE);
        EXPECT_NE(frame.GetGraphView()->GetDataTable(), nullptr);
        commands->CloseDataTable();
        EXPECT_FALSE(commands->IsDataTableVisible());
    }
    // The frame withdraws itself when it is destroyed, so callers get null and must expect it
    // outside the Graph mode's lifetime.
    EXPECT_EQ(GraphFrameCommands(), nullptr);
}

namespace {

// The page the main window keeps the mode frames on, hidden until the main
// window shows.
class Page : public CWnd
{
public:
    Page()
    {
        m_widget = new QWidget;
        m_widget->resize(300, 200);
        Attach(m_widget);
    }
    ~Page() override
    {
        // The widget is let go before it is deleted, so the base class is not left with a dangling
        // pointer.
        Detach();
        delete m_widget;
    }
    QWidget* m_widget;
};

} // namespace

// As the program starts: the frame made hidden on a page the size of the
// main window before its placement, moved to the saved rectangle, the stored
// layout applied, and only then shown.
TEST_F(ReporterFrame, TheStoredLeftWidthHoldsWhenTheFrameIsLaidOutBeforeItIsShown)
{
    // A page smaller than the final size, one with no size at all and one that already has it. In
    // the first two the stored layout does not fit when the frame is created, yet it must not be
    // replaced by a default.
    for (const QSize created : {QSize(300, 200), QSize(0, 0), QSize(1000, 640)}) {
        int left = 200, right = 0, tab = 0;
        RECT templates{0, 0, 200, 180};
        Page page;
        page.m_widget->resize(created);
        CReporterFrame frame(&host, CModeLayout{&left, &right, &tab}, &templates);
        ASSERT_TRUE(frame.Create(nullptr, u"", WS_CHILD, RECT{0, 0, created.width(), created.height()}, &page));
        page.m_widget->resize(1100, 700);
        // The frame gets its final size while the page is still hidden. ApplySavedLayout comes
        // after this, because a stored width is judged against the client's size: 200 lies outside
        // a client of 0 but inside one of 1000.
        frame.MoveWindow(0, 0, 1000, 640, FALSE);
        frame.ApplySavedLayout();
        frame.RecalcLayout(TRUE);
        page.m_widget->show();
        frame.ShowWindow(SW_SHOW);
        // Lets pending layout and show events run, so the sizes measured below are the settled
        // ones.
        QApplication::processEvents();
        QWidget* column = frame.GetLeftSplitter().GetWidget();
        EXPECT_EQ(column->width(), 200) << created.width();
        EXPECT_EQ(frame.GetTemplatesView()->GetWidget()->height(), 180) << created.width();
        Shot(frame, QStringLiteral("laid-out-before-shown-%1").arg(created.width()));
        frame.ShowWindow(SW_HIDE);
    }
}
