/*
 * Builds the Graph mode's window and connects its parts: templates and project tree on the left,
 * set-up view and graph view on the right. A change of the tree's selection goes to the set-up
 * view and, as a session GUID, to the graph view. Commands come in through OnCmdMsg or OnCommand,
 * and IsCommandEnabled decides for both whether the frame owns them and lets them run. The set-up
 * view reaches the graphs through the frame's forwarding methods, and the graph view reaches back
 * through the callbacks set in CreatePane. Many of these methods can be called before the panes
 * exist, so they test the view pointers first.
 */
#include <reporter/FillItems_p.h>
#include <reporter/DataTables.h>
#include <reporter/GraphWndBase.h>
#include <reporter/ReporterFrame.h>

#include <resources/manager/reporter_ids.h>

#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>

#include <platform/win/ui/Windowing.h>

#include <interfaces/TreeDragNode.h>

#include <QEvent>
#include <QGuiApplication>

#include <algorithm>

using tavex::reporter::LoadText;

namespace {
constexpr UINT ID_NEW_GRAPH = 33010, IDS_GRAPH_TAB = 1409;
// Node kinds of a graph and of a study's graph folder. They are also the indexes of the two graph
// entries in ContextMenuOfKind's table, so the numbers must change together.
constexpr int kGraphNodeKind = 6, kGraphFolderKind = 12;
// A minimum the splitter lets its rows keep: the larger of the caption and 26.
int TitleHeight()
{
    return std::max(GetSystemMetrics(SM_CYCAPTION), 26);
}
} // namespace

// ---- the right pane ----

BOOL CReporterRightPaneFrame::CreatePane(CReporterFrame* frame, QWidget* parent)
{
    auto* widget = new QWidget(parent);
    widget->setObjectName(QStringLiteral("ReporterRightPane"));
    // Until the subclassing succeeds this pane does not hold the widget, so this failure has to
    // delete it here.
    if (!SubclassWindow(widget)) {
        delete widget;
        return FALSE;
    }
    if (!m_upper.CreatePane(this, 0))
        return FALSE;
    m_upper.SetCaptionFont(true);
    m_upper.SetPaneTitle(nullptr);
    m_graphView = std::make_unique<CReportGraphView>();
    // The view becomes the current one before its window is made. The frame's destructor takes it
    // back out, provided no other view has replaced it by then.
    CReportGraphView::SetCurrent(m_graphView.get());
    if (!m_graphView->CreateView(this, 0))
        return FALSE;
    // The views sit on this pane directly.
    m_graphView->GetWidget()->setParent(widget);
    // Qt hides a widget when its parent changes, so each of the two views has to be shown again
    // after setParent.
    m_graphView->GetWidget()->show();
    m_upper.GetWidget()->setParent(widget);
    m_upper.GetWidget()->show();
    if (CReportSetupView* setup = m_upper.GetSetupView()) {
        setup->SetHost(frame);
        // The lambda keeps a bare pointer to the set-up view, so that view has to live as long as
        // the graph view may ask for the kind. Host and source are in place before OnInitialUpdate
        // runs.
        m_graphView->SetSurveyKindSource([setup] { return setup->GetSurveyAnalysisKind(); });
        setup->OnInitialUpdate();
    }
    CReportGraphView::Host host;
    // Without a set-up view both save callbacks answer 3. OnCommand takes just 1 as a finished
    // save, so a caller must not read any nonzero result as success.
    host.saveGraph = [frame](CWnd*) { return frame->GetSetupView() ? frame->GetSetupView()->SaveGraph() : 3; };
    host.saveGraphAs = [frame](CWnd* parent) {
        return frame->GetSetupView() ? frame->GetSetupView()->SaveGraphAs(parent, false) : 3;
    };
    // The study is written in any case and may become null, while the report keeps the caller's
    // value when there is no set-up view.
    host.currentReport = [frame](std::shared_ptr<CReportClip>& report, CTavexStudy*& study) {
        if (CReportSetupView* setup = frame->GetSetupView())
            report = setup->GetCurrentReport();
        study = frame->GetSelectedStudy();
    };
    host.frameVisible = [frame] { return frame->GetWidget() && frame->GetWidget()->isVisible(); };
    // Gives the selected node's kind and label. With nothing selected the kind is 0 and the name
    // stays as the caller passed it.
    host.selectedNode = [frame](CString& name) {
        CSuperTreeNode* node = frame->GetProjectTree()->GetSelectedNode();
        if (node)
            name = node->GetLabel();
        return node ? node->GetKind() : 0;
    };
    // The callbacks have to be set before the graph view's first update, and the layout comes last
    // because LayoutPanes does nothing until both views have widgets.
    m_graphView->SetHost(std::move(host));
    m_graphView->OnInitialUpdate();
    LayoutPanes();
    return TRUE;
}

// Gives the upper pane the height its set-up view needs and the graph view the rest. It returns
// without a change while a widget is missing or the pane has no area, so an early resize event
// does no harm.
void CReporterRightPaneFrame::LayoutPanes()
{
    QWidget* widget = GetWidget();
    if (!widget || !m_upper.GetWidget() || !m_graphView || !m_graphView->GetWidget())
        return;
    const int width = widget->width(), height = widget->height();
    if (width <= 0 || height <= 0)
        return;
    int upperHeight = 0;
    if (CReportSetupView* setup = m_upper.GetSetupView(); setup && setup->GetWidget()) {
        // The set-up view's needed bottom, in this pane's coordinates.
        const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
        CRect setupRect;
        setup->GetWindowRect(&setupRect);
        // GetNeededHeight is used as a screen coordinate, not as a length. With this pane's top at
        // 120 and a needed bottom of 420 the upper pane gets 300, and in a pane 800 high the graph
        // view gets 500.
        upperHeight = setup->GetNeededHeight() - origin.y();
    }
    // Keeps both heights from going negative. A needed 880 in a pane 800 high becomes 800 and
    // leaves the graph view 0, and without a set-up view the graph view takes the whole pane.
    upperHeight = std::clamp(upperHeight, 0, height);
    m_upper.MoveWindow(0, 0, width, upperHeight);
    m_graphView->MoveWindow(0, upperHeight, width, height - upperHeight);
}

bool CReporterRightPaneFrame::OnEvent(QEvent* event)
{
    const bool handled = CWnd::OnEvent(event);
    // The panes are laid out after the base has handled the resize, and the base's answer is
    // returned, so the layout does not mark the event as handled.
    if (event->type() == QEvent::Resize)
        LayoutPanes();
    return handled;
}

// ---- the frame ----

CReporterFrame::CReporterFrame(IModeFrameHost* host, const CModeLayout& layout, RECT* templatesRect)
    : CModeFrame(host, layout, 1), m_templatesRect(templatesRect ? templatesRect : &m_ownTemplatesRect)
{
    // One shared slot holds the frame that serves the project trees' table commands, and the
    // newest frame takes it over.
    GraphFrameCommands() = this;
}

// Clears the shared pointers only where they still point to this frame or its view, so a newer
// frame's registration survives. This runs before the members are destroyed, so m_right can still
// be asked for its view, and the tree loses its host before the frame is gone.
CReporterFrame::~CReporterFrame()
{
    if (GraphFrameCommands() == this)
        GraphFrameCommands() = nullptr;
    m_projectTree.SetHost(nullptr);
    if (CReportGraphView::GetCurrent() == m_right.GetGraphView())
        CReportGraphView::SetCurrent(nullptr);
}

// Builds both columns and stops with false at the first window that fails. m_templatesMade and
// m_splitterMade are set as soon as their parts exist, since the accessors and forwarding methods
// return null or do nothing until then.
bool CReporterFrame::CreatePanes()
{
    // Left: the templates over the project tree.
    if (!m_left.CreateStatic(&m_splitter, 2, 1))
        return false;
    if (!m_templates.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &m_left, AFX_IDW_PANE_FIRST))
        return false;
    m_templates.GetWidget()->setObjectName(QStringLiteral("Templates"));
    m_templates.SetHost(this);
    m_templatesMade = true;
    m_left.SetPane(0, 0, m_templates.GetWidget());
    if (!m_projectTree.Create(nullptr, u"Project", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &m_left,
                              AFX_IDW_PANE_FIRST + 1))
        return false;
    m_left.SetPane(1, 0, m_projectTree.GetWidget());
    // The height of 100 is provisional: RestoreLayout sets the templates row again at the end of
    // OnCreate.
    for (int row = 0; row < 2; ++row)
        m_left.SetRowInfo(row, 100, TitleHeight());
    // The host is set before the first update, so that a selection made during it can reach the
    // frame.
    m_projectTree.SetHost(this);
    m_projectTree.OnInitialUpdate();
    m_templates.OnInitialUpdate();
    // Puts the tab's text before the title the tree has by now. It is to run once per tree, as a
    // second run would add the prefix again.
    m_projectTree.SetWindowText(LoadText(IDS_GRAPH_TAB) + u" - " + m_projectTree.GetWindowText());
    m_splitter.SetPane(0, 0, m_left.GetWidget());
    // Right: the set-up view's pane over the graph view.
    if (!m_right.CreatePane(this, m_splitter.GetWidget()))
        return false;
    m_splitter.SetPane(0, 1, m_right.GetWidget());
    m_splitterMade = true;
    return true;
}

int CReporterFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CModeFrame::OnCreate(cs) == -1)
        return -1;
    if (CManagerProject* project = CManagerProject::GetInstance()) {
        project->AddListener(&m_projectTree);
        if (CReportSetupView* setup = GetSetupView())
            project->AddListener(setup);
    }
    // The left column may shrink to a scroll bar plus 80 pixels, so 97 with a scroll bar 17 wide.
    // The right column's minimum is 300.
    const int minimum = GetSystemMetrics(SM_CXVSCROLL) + 80;
    CRect client;
    GetClientRect(&client);
    // The window may not have its size yet: the creation's size counts.
    const int width = cs && cs->cx > 0 ? cs->cx : client.Width();
    // A layout without a stored width is passed on as -1, which LeftWidth turns into the default
    // third.
    const int stored = m_layout.leftWidth ? *m_layout.leftWidth : -1;
    const int left = LeftWidth(stored, width);
    m_splitter.SetColumnInfo(0, left, minimum);
    m_splitter.SetColumnInfo(1, std::max<int>(width - left, 0), 300);
    RestoreLayout();
    return 0;
}

// In a client 1200 wide a stored 300 stays 300, while -1 or 1500 gives 400. Both ends are
// accepted: 0 and the full 1200 are returned unchanged.
int CReporterFrame::LeftWidth(int stored, int clientWidth) const
{
    // A negative or too large width gives a third of the client.
    return (stored < 0 || stored > clientWidth) ? clientWidth / 3 : stored;
}

// Takes just the height from the templates' stored rectangle: top 100 and bottom 360 give a row of
// 260. An empty or inverted rectangle, such as the zeroed one of a new frame, gives 200.
void CReporterFrame::RestoreLayout()
{
    const int height = m_templatesRect->bottom - m_templatesRect->top;
    m_left.SetRowInfo(0, height > 0 ? height : 200, TitleHeight());
    m_left.RecalcLayout();
}

void CReporterFrame::ApplySavedLayout()
{
    // A hidden frame gets its resize events only when shown, so its splitter
    // may still have the size of its creation; laid out there the splitter
    // would shrink the stored widths to fit. The splitter takes the client
    // size first (asking for the client rectangle brings the client area to
    // the frame's size).
    CRect client;
    GetClientRect(&client);
    RecalcLayout();
    CModeFrame::ApplySavedLayout();
    // The templates row is this frame's own part of the layout, so it is set after the base has
    // applied its part.
    RestoreLayout();
}

// Writes the templates pane's screen rectangle through m_templatesRect, which may belong to the
// constructor's caller and must then outlive the frame. Right and bottom are position plus size,
// so bottom minus top gives RestoreLayout the exact height again. Without a templates pane the old
// rectangle stays.
void CReporterFrame::SaveLayout()
{
    CModeFrame::SaveLayout();
    if (QWidget* templates = m_templatesMade ? m_templates.GetWidget() : nullptr) {
        const QPoint at = templates->mapToGlobal(QPoint(0, 0));
        *m_templatesRect = RECT{at.x(), at.y(), at.x() + templates->width(), at.y() + templates->height()};
    }
}

void CReporterFrame::LimitWindowPos(WINDOWPOS* pos)
{
    if (!pos)
        return;
    const SIZE minimum = m_splitter.GetMinimumSize();
    CRect window;
    GetWindowRect(&window);
    if (pos->cx < minimum.cx) {
        // A position beyond the window's present left means that the left edge is being dragged,
        // so the right edge has to stay. With a minimum of 500 and a window from 100 to 700, a
        // drag to x 300 and width 400 becomes x 200 and width 500, still ending at 700. When the
        // right edge is dragged x is unchanged and only the width is raised.
        if (pos->x > window.left)
            pos->x -= minimum.cx - pos->cx;
        pos->cx = minimum.cx;
    }
    if (pos->cy < minimum.cy) {
        if (pos->y > window.top)
            pos->y -= minimum.cy - pos->cy;
        pos->cy = minimum.cy;
    }
}

CReportSetupView* CReporterFrame::GetSetupView() const
{
    return const_cast<CReporterRightPaneFrame&>(m_right).GetUpperPane().GetSetupView();
}

// The right pane's accessors are not const, so the cast lets const queries such as
// IsDataTableVisible use them. The result is null until CreatePane has made the view.
CReportGraphView* CReporterFrame::GetGraphView() const
{
    return const_cast<CReporterRightPaneFrame&>(m_right).GetGraphView();
}

void CReporterFrame::OnShowWindow(BOOL show, UINT status)
{
    CModeFrame::OnShowWindow(show, status);
    InstallModeMenu(show != FALSE);
    // Hiding the frame opens a selection batch in the tree and showing it closes the batch, so the
    // two calls have to stay paired with the visibility.
    if (show)
        m_projectTree.EndSelectionBatch();
    else
        m_projectTree.BeginSelectionBatch();
    if (CReportGraphView* view = GetGraphView()) {
        // The data table's window is shown and hidden with the frame. The object can exist without
        // a window, hence the handle test.
        if (CDataTableBaseWnd* table = view->GetDataTable(); table && table->GetSafeHwnd())
            table->ShowWindow(show ? SW_SHOW : SW_HIDE);
        // The chart tip is hidden in both directions, so none is left over after a change of mode.
        if (CGraphWndBase* graph = view->GetCurrentGraph())
            graph->HideChartTip();
    }
}

// Hands the frame's session on to the graph view after the base's own work. The new GUID must
// already be set, as OnTreeSelectionChanged does.
void CReporterFrame::PropagateSession()
{
    CModeFrame::PropagateSession();
    if (CReportGraphView* view = GetGraphView())
        view->SetSessionGuid(GetSessionGuid());
}

// ---- forwarding ----

void CReporterFrame::ShowGraphKind(int kind, bool force)
{
    CReportGraphView* view = GetGraphView();
    if (!view || view->GetGraphs().empty())
        return;
    // The loop goes through all the graphs, as it also hides those of other kinds. If two had the
    // same kind, both would be shown and the later one would become current.
    int matched = -1;
    const auto& graphs = view->GetGraphs();
    for (size_t i = 0; i < graphs.size(); ++i) {
        const bool shown = graphs[i] && graphs[i]->GetKindCode() == kind;
        if (graphs[i] && graphs[i]->GetSafeHwnd())
            graphs[i]->ShowWindow(shown ? SW_SHOW : SW_HIDE);
        if (shown)
            matched = static_cast<int>(i);
    }
    // Without a match the current index, the buttons and the save state stay as they were, though
    // the loop has hidden the graphs' windows.
    if (matched < 0)
        return;
    // The index is set first, so that the buttons and the layout are worked out for the new graph.
    view->SetCurrentGraphIndex(matched);
    if (force)
        view->EnableSave();
    view->UpdateButtons();
    view->Layout();
}

// Writes the kind only when a graph is current. On false the caller's variable is unchanged.
bool CReporterFrame::GetShownGraphKind(int& kind)
{
    CReportGraphView* view = GetGraphView();
    CGraphWndBase* graph = view ? view->GetCurrentGraph() : nullptr;
    if (!graph)
        return false;
    kind = graph->GetKindCode();
    return true;
}

// True comes back even without a graph view, so the result does not tell whether the records were
// applied. CollectGraphSettings does the same and then leaves the records untouched.
bool CReporterFrame::ApplyGraphSettings(const std::vector<CGraphWndSettings>& records)
{
    if (CReportGraphView* view = GetGraphView())
        view->ApplySettings(records);
    return true;
}

bool CReporterFrame::CollectGraphSettings(std::vector<CGraphWndSettings>& records)
{
    if (CReportGraphView* view = GetGraphView())
        view->GetSettings(records);
    return true;
}

int CReporterFrame::ShowResults(ITavexAnalysisSet* set, const CReportDefinition& definition, bool canSave,
                                bool canSaveAs, bool autoTitles)
{
    CReportGraphView* view = GetGraphView();
    if (!view)
        return 0;
    // The title is in place before the results are handed over. Without a view neither happens and
    // the answer is 0.
    view->SetGraphTitle(definition.GetName());
    return view->SetAnalysisSet(set, canSave, canSaveAs, autoTitles);
}

void CReporterFrame::SetSaveState(bool canSave, bool canSaveAs)
{
    if (CReportGraphView* view = GetGraphView())
        view->SetSaveState(canSave, canSaveAs);
}

void CReporterFrame::RefreshTemplates(bool reloadDefaults)
{
    if (m_templatesMade)
        m_templates.FillTemplateList(reloadDefaults);
}

void CReporterFrame::EnableNewGraphButton(bool enable)
{
    // The state is remembered even while there is no templates pane, so IsNewGraphEnabled answers
    // correctly at any time.
    m_newGraphEnabled = enable;
    if (m_templatesMade)
        m_templates.EnableNewGraphButton(enable);
}

bool CReporterFrame::CurrentGraphHasData()
{
    CReportGraphView* view = GetGraphView();
    return view && view->CurrentGraphHasData();
}

// Without a graph view the type is 1, so a caller cannot tell that case from a view that reports 1
// itself.
int CReporterFrame::GetResultType()
{
    CReportGraphView* view = GetGraphView();
    return view ? view->GetResultType() : 1;
}

CTavexStudy* CReporterFrame::GetSelectedStudy()
{
    return m_projectTree.GetSelectedStudy();
}

void CReporterFrame::SelectReportClipNode(const std::shared_ptr<CReportClip>& graph)
{
    m_projectTree.SelectReportClipNode(graph);
}

void CReporterFrame::SelectGraphFolder(CTavexStudy* study)
{
    if (study)
        m_projectTree.SelectStudyNode(study, kGraphFolderKind);
}

void CReporterFrame::SetGraphTitles(const CString& name)
{
    m_right.GetUpperPane().SetPaneTitle(name);
    if (CReportGraphView* view = GetGraphView())
        view->SetGraphTitle(name);
}

// False either when there is no set-up view or when that view does not open the template.
bool CReporterFrame::OpenTemplate(const CReportClip& graphTemplate)
{
    CReportSetupView* setup = GetSetupView();
    return setup && setup->OpenTemplate(graphTemplate);
}

// ---- the trees' table commands ----

bool CReporterFrame::IsFrameVisible() const
{
    return GetWidget() && GetWidget()->isVisible();
}

bool CReporterFrame::GraphViewHoldsGraph() const
{
    CReportGraphView* view = GetGraphView();
    return view && view->CurrentGraphHasData();
}

void CReporterFrame::ExportGraphData()
{
    if (CReportGraphView* view = GetGraphView())
        view->ExportGraphData();
}

bool CReporterFrame::IsDataTableVisible() const
{
    CReportGraphView* view = GetGraphView();
    return view && view->IsDataTableVisible() != FALSE;
}

void CReporterFrame::ShowDataTable()
{
    if (CReportGraphView* view = GetGraphView())
        view->ShowDataTable();
}

void CReporterFrame::CloseDataTable()
{
    if (CReportGraphView* view = GetGraphView())
        view->CloseDataTable();
}

bool CReporterFrame::IsSurveyTableVisible() const
{
    CReportGraphView* view = GetGraphView();
    return view && view->IsSurveyTableVisible() != FALSE;
}

void CReporterFrame::ShowSurveyTable()
{
    if (CReportGraphView* view = GetGraphView())
        view->ShowSurveyTable();
}

void CReporterFrame::CloseSurveyTable()
{
    if (CReportGraphView* view = GetGraphView())
        view->CloseSurveyTable();
}

void CReporterFrame::ExportSurveyData()
{
    if (CReportGraphView* view = GetGraphView())
        view->ExportSurveyData();
}

// The set-up view's QueryClose can keep the user on the tab. Without that view nothing holds the
// tab back.
bool CReporterFrame::CanLeaveTab()
{
    CReportSetupView* setup = GetSetupView();
    return !setup || setup->QueryClose();
}

// ---- the tree ----

void CReporterFrame::OnTreeSelectionChanged(CSuperTreeNode* node)
{
    ShowNodeInPlayer(node, false);
    if (CReportSetupView* setup = GetSetupView()) {
        // The study is set before a graph is opened, so the set-up view already has the graph's
        // surroundings. A graph node whose clip is not a CReportClip changes the study and opens
        // nothing.
        setup->SetStudy(m_projectTree.GetSelectedStudy());
        if (node && node->GetKind() == kGraphNodeKind)
            if (auto* item = dynamic_cast<ITreeDragNode*>(node))
                if (auto graph = std::dynamic_pointer_cast<CReportClip>(item->GetClip()))
                    setup->OpenGraph(graph);
    }
    // Qt stacks override cursors, so each one set needs its restore below. A return added between
    // the two would leave the wait cursor on.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const std::shared_ptr<QVXSorvaSession> recording = CSorvaneTreeView::GetNodeSession(node);
    const GUID shown = recording ? recording->GetGUID() : GUID_NULL;
    // The session is passed on only when it differs, so moving between nodes of one recording
    // costs nothing here. A node without a recording gives GUID_NULL, which clears a session shown
    // before.
    if (shown != GetSessionGuid()) {
        SetSessionGuid(shown);
        PropagateSession();
    }
    QGuiApplication::restoreOverrideCursor();
}

UINT CReporterFrame::ContextMenuOfKind(int kind, const char16_t** popup)
{
    struct Entry {
        UINT menu;
        const char16_t* popup;
    };
    // The node kind is the index, so the order of the rows is fixed and a new kind must be added
    // at its own number. Row 0 is a placeholder. Kind 6 gives menu 1067, kind 13 gives 1029, and
    // kind 14 or a negative one gives 0 and a null popup name.
    static const Entry kMenus[] = {
        {0, nullptr},
        {1069, u"&POPUP-Marker"},
        {1072, u"&POPUP-Task"},
        {1068, u"&POPUP-Recording"},
        {1070, u"&POPUP-Video Clip"},
        {1071, u"&POPUP-Title Clip"},
        {1067, u"&POPUP-Graph"},
        {1074, u"&POPUP-Task Container"},
        {1077, u"&POPUP-Markers"},
        {1009, u"&POPUP-Recordings"},
        {1076, u"&POPUP-Video Clip Container"},
        {1073, u"&POPUP-Title Clip Container"},
        {1075, u"&POPUP-Graph Container"},
        {1029, u"&POPUP-Study"},
    };
    const bool known = kind > 0 && kind < static_cast<int>(std::size(kMenus));
    if (popup)
        *popup = known ? kMenus[kind].popup : nullptr;
    return known ? kMenus[kind].menu : 0;
}

void CReporterFrame::ShowNodeContextMenu(CSuperTreeNode* node, int x, int y)
{
    if (!node)
        return;
    const UINT id = ContextMenuOfKind(node->GetKind());
    CMenu menu;
    // A kind without a menu and a menu that cannot be loaded both end quietly with nothing shown.
    if (!id || !menu.LoadMenu(id))
        return;
    if (CMenu* popup = menu.GetSubMenu(0))
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, x, y, this);
}

// ---- commands ----

int CReporterFrame::IsCommandEnabled(UINT id, bool* radio)
{
    CReportSetupView* setup = GetSetupView();
    CReportGraphView* view = GetGraphView();
    // Cleared at once, so that every early return below leaves the caller's mark off.
    if (radio)
        *radio = false;
    switch (id) {
    case ID_NEW_GRAPH: {
        CManagerProject* project = CManagerProject::GetExistingInstance();
        return project && project->IsOpen();
    }
    case ID_GRAPH_PROPERTIES:
    case ID_GRAPH_EXPORT_IMAGE:
        return view && view->CurrentGraphHasData();
    case ID_GRAPH_SAVE:
        return view && view->IsSaveEnabled();
    case ID_GRAPH_SAVE_AS:
    case ID_GRAPH_SAVE_AS_TEMPLATE:
        return view && view->IsSaveAsEnabled();
    default:
        break;
    }
    // Also guards the table below, which is indexed by the distance from the first id. The nine
    // ids must stay consecutive and in the order of the rows.
    if (id < ID_GRAPH_MEAN_BY_TASK || id > ID_GRAPH_DIST_BY_QUESTION)
        return -1;
    if (!setup)
        return 0;
    // Mean rows need the mean switch, distribution rows the distribution layout, and all nine need
    // the by-task switch. The survey kind s then picks among them.
    const bool mean = setup->IsMeanEnabled(), byTask = setup->IsByTaskEnabled(), dist = setup->IsDistributionLayout();
    const int s = setup->GetSurveyAnalysisKind(), k = setup->GetCurrentKind();
    struct Rule {
        bool enabled;
        int radioKind;
    };
    // With mean and by-task on and s at 2, rows 33104, 33105, 33107 and 33108 are enabled. Some
    // rows share a radio kind, such as 33103 and 33105 with 0, but their conditions on s exclude
    // each other, so at most one of such a pair is enabled.
    const Rule rules[] = {
        {mean && byTask && s == 0, 0},             // 33103
        {mean && byTask && s != 1, 1},             // 33104
        {mean && byTask && s != 0, 0},             // 33105
        {mean && byTask && s == 0, 2},             // 33106
        {mean && byTask, 3},                       // 33107
        {mean && byTask && (s == 2 || s == 3), 2}, // 33108
        {dist && byTask && s == 0, 4},             // 33109
        {dist && byTask, 5},                       // 33110
        {dist && byTask && s == 2, 4},             // 33111
    };
    const Rule& rule = rules[id - ID_GRAPH_MEAN_BY_TASK];
    // The mark depends on the current kind alone, so a disabled row can carry it too.
    if (radio)
        *radio = k == rule.radioKind;
    return rule.enabled;
}

BOOL CReporterFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    CReportSetupView* setup = GetSetupView();
    CReportGraphView* view = GetGraphView();
    const int enabled = IsCommandEnabled(id);
    // Commands that are not the frame's go to the base class, as do its own while either view is
    // missing.
    if (enabled == -1 || !setup || !view)
        return CModeFrame::OnCommand(wParam, lParam);
    // A disabled command counts as handled, so it neither runs here nor travels on to the base
    // class. The test is needed again because a command can arrive without its menu item having
    // been updated.
    if (!enabled)
        return TRUE;
    switch (id) {
    case ID_NEW_GRAPH:
        setup->StartNewGraph();
        break;
    case ID_GRAPH_PROPERTIES:
        view->EditGraphProperties();
        break;
    case ID_GRAPH_EXPORT_IMAGE:
        if (CGraphWndBase* graph = view->GetCurrentGraph()) {
            CString path;
            graph->ExportImage(false, path);
        }
        break;
    case ID_GRAPH_SAVE:
    case ID_GRAPH_SAVE_AS:
        // After a finished save, saving is switched off until the next change, while Save As keeps
        // its present state. Any result other than 1 leaves both as they are.
        if ((id == ID_GRAPH_SAVE ? setup->SaveGraph() : setup->SaveGraphAs(view, false)) == 1)
            view->SetSaveState(FALSE, view->IsSaveAsEnabled());
        break;
    case ID_GRAPH_SAVE_AS_TEMPLATE:
        setup->SaveAsTemplate();
        break;
    // Only the nine graph kind ids can get here, since IsCommandEnabled returns -1 for other
    // unknown ids.
    default:
        setup->SelectGraphKind(id);
        break;
    }
    return TRUE;
}

BOOL CReporterFrame::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    if (code == CN_UPDATE_COMMAND_UI && extra) {
        auto* ui = static_cast<CCmdUI*>(extra);
        // The tree is asked first, so for an id that both know the tree decides. The command
        // branch below keeps the same order, so state and action come from the same place.
        if (m_projectTree.UpdateCommand(*ui))
            return TRUE;
        bool radio = false;
        const int enabled = IsCommandEnabled(id, &radio);
        if (enabled != -1) {
            ui->Enable(enabled != 0);
            // Only the graph kind commands carry a radio mark, so the check state of the others is
            // not touched.
            if (id >= ID_GRAPH_MEAN_BY_TASK && id <= ID_GRAPH_DIST_BY_QUESTION)
                ui->SetCheck(radio ? 1 : 0);
            return TRUE;
        }
    } else if (code == CN_COMMAND) {
        // The probe serves only to find out whether the tree knows the id, as UpdateCommand
        // answers just for its own commands.
        CCmdUI probe(id);
        if (m_projectTree.UpdateCommand(probe)) {
            // A caller that passes handlerInfo only asks who handles the command, so it gets TRUE
            // and nothing runs. The frame's own commands below follow the same rule.
            if (!handlerInfo)
                m_projectTree.SendMessage(WM_COMMAND, id);
            return TRUE;
        }
        if (IsCommandEnabled(id) != -1)
            return handlerInfo ? TRUE : OnCommand(id, 0);
    }
    return CModeFrame::OnCmdMsg(id, code, extra, handlerInfo);
}

// No templates rectangle is passed on, so the frame uses its own and the height of the templates
// row is lost with the frame.
std::unique_ptr<CModeFrame> MakeReporterFrame(const CModeFrameContext& context)
{
    return std::make_unique<CReporterFrame>(context.host, context.layout);
}
