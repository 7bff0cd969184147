/*
 * Builds the Analyze mode's panes and carries the tree's selection to them. A selected node is
 * resolved to its recording; when that differs from the shown one, its GUID is stored and
 * PropagateSession hands it to the details, survey, player and search panes, after which the
 * player shows the node itself. Search hits come the other way: ShowHitInPlayer moves the player
 * and the results graph to a time. m_searchView is null until CreatePanes makes it, and stays null
 * when its window can't be created, so its users test it first.
 */
#include <workspace/AnalyzerFrame.h>

#include <workspace/AnalyzerPlayerColumn.h>
#include <workspace/NodeText_p.h>

#include <presenter/clips/ClipBase.h>
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>

#include <resources/manager/workspace_ids.h>

#include <interfaces/TreeDragNode.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/Menu.h>

#include <QLabel>
#include <QSplitter>

// The player column object exists from here on, while its windows are made only in CreatePanes. So
// m_playerColumn can be used without a null test, but its player's GetWidget() may still be null.
CAnalyzerFrame::CAnalyzerFrame(IModeFrameHost* host, const CModeLayout& layout)
    : CModeFrame(host, layout, 0), m_playerColumn(std::make_unique<CAnalyzerPlayerColumn>())
{
    tavex::workspace::SetSurveyDisplayHost(this);
}

CAnalyzerFrame::~CAnalyzerFrame()
{
    // The slot is shared by all frames. A frame built later may have put itself there, and its
    // registration must outlive this one.
    if (tavex::workspace::GetSurveyDisplayHost() == this)
        tavex::workspace::SetSurveyDisplayHost(nullptr);
    m_survey.reset();
    // The tree and the details pane are members and are destroyed after this body, so they must
    // lose their pointer to the frame before it is half gone.
    m_projectTree.SetHost(nullptr);
    m_details.SetHost(nullptr);
    // CreatePanes fills this slot only when it is empty, so another frame may be the one
    // registered.
    if (GetProjectHost().searchView == this)
        GetProjectHost().searchView = nullptr;
    m_searchView.reset();
}

void CAnalyzerFrame::SaveLayout()
{
    CModeFrame::SaveLayout();
    // CreatePanes passes the host's value to the next search view, which is how the view mode
    // carries over. Without a page there is nothing to read, and the host keeps its old value.
    if (m_host && m_searchView)
        if (const CFilterTabPage* page = m_searchView->GetPage())
            m_host->SetEventsViewMode(page->GetViewMode());
}

bool CAnalyzerFrame::CreatePanes()
{
    // The tree above the details pane, in the left column.
    auto* left = new QSplitter(Qt::Vertical);
    left->setObjectName(QStringLiteral("Column0"));
    left->setChildrenCollapsible(false);
    // Lends the splitter as a CWnd so that both panes can name it as their parent. Detach runs on
    // success and failure alike, before the splitter is used further or deleted.
    CWnd leftWnd;
    leftWnd.Attach(left);
    const bool made =
        m_projectTree.Create(nullptr, u"Project", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 400), &leftWnd,
                             AFX_IDW_PANE_FIRST) &&
        m_details.CFormView::Create(nullptr, tavex::workspace::LoadText(IDS_DETAILS_CAPTION).GetString(),
                                    WS_CHILD | WS_VISIBLE, CRect(0, 400, 200, 600), &leftWnd, AFX_IDW_PANE_FIRST + 1);
    leftWnd.Detach();
    if (!made) {
        // The splitter has no parent yet, so nothing else would free it.
        delete left;
        return false;
    }
    left->addWidget(m_projectTree.GetWidget());
    left->addWidget(m_details.GetWidget());
    left->setStretchFactor(0, 3);
    left->setStretchFactor(1, 1);
    left->setSizes({360, 200});
    // Hosts and listeners are in place before the initial updates below, so a notice raised during
    // these already finds the frame.
    m_projectTree.SetHost(this);
    m_details.SetHost(this);
    if (CManagerProject* project = CManagerProject::GetInstance()) {
        project->AddListener(&m_projectTree);
        project->AddListener(&m_details);
    }
    m_details.OnInitialUpdate();
    m_projectTree.OnInitialUpdate();
    // The player's column: the player above the search results; the camera
    // pane at the foot of the left column.
    if (!m_playerColumn->Create(&m_splitter, &m_splitter))
        return false;
    m_playerColumn->SetTree(&m_projectTree);
    // Both callbacks read the selection when they are called, so the column holds no node pointer
    // that could go stale after a removal.
    m_playerColumn->SetTreeSelection([this] { return dynamic_cast<ITreeDragNode*>(m_projectTree.GetSelectedNode()); },
                                     [this] { ShowNodeInPlayer(m_projectTree.GetSelectedNode(), false); });
    left->addWidget(m_playerColumn->Camera().GetWidget());
    left->setStretchFactor(2, 1);
    // Set again because there are now three panes. QSplitter treats the numbers as weights: of 360
    // + 200 + 160 = 720 the tree gets half, whatever the real height.
    left->setSizes({360, 200, 160});
    m_splitter.SetPane(0, 0, left);
    auto* column = new QSplitter(Qt::Vertical);
    column->setObjectName(QStringLiteral("Column1"));
    column->setChildrenCollapsible(false);
    // The results keep their own least height; the player keeps its
    // transport whole above a small picture and takes what is left.
    QWidget* player = m_playerColumn->Player().GetWidget();
    player->setMinimumHeight(m_playerColumn->Player().GetMinimumFormHeight());
    column->addWidget(player);
    m_splitter.SetPane(0, 1, column);
    m_playerColumn->AddPlayerKeys(GetWidget());
    m_searchView = std::make_unique<CFilterSearchView>(m_host ? m_host->GetEventsViewMode() : 0);
    if (GetProjectHost().searchView == nullptr)
        GetProjectHost().searchView = this;
    // A failure here is not fatal: the view is dropped and the frame works without results. It is
    // created without a parent, and addWidget places it in the column.
    if (m_searchView->Create(nullptr, u"Search Results", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 220), nullptr,
                             AFX_IDW_PANE_FIRST + 2)) {
        m_searchView->SetHost(this);
        if (CFilterSearchGraphView* graph = m_searchView->GetResultsGraph())
            graph->SetHost(this);
        column->addWidget(m_searchView->GetWidget());
        // Stretch 1 against 0 gives extra height to the player, while the results keep theirs.
        column->setStretchFactor(0, 1);
        column->setStretchFactor(1, 0);
    } else {
        m_searchView.reset();
    }
    return true;
}

IPlayerFrame* CAnalyzerFrame::GetPlayerFrame()
{
    return m_playerColumn.get();
}

void CAnalyzerFrame::OnShowWindow(BOOL show, UINT status)
{
    CModeFrame::OnShowWindow(show, status);
    // The player is initialised before the held selection is released below, so the node arrives
    // at a player that is ready for it.
    m_playerColumn->OnFrameShown(show != FALSE);
    // The tree holds its selection notices while the frame is hidden (it
    // starts held): shown, the one it kept reaches the player and the panes.
    if (show)
        m_projectTree.EndSelectionBatch();
    else
        m_projectTree.BeginSelectionBatch();
}

// Returning false keeps the old selection. Up to two questions guard a pending edit: one for
// leaving the recording, one for a node that would itself take over the player. Without a player
// window, a pending edit or a usable target node, the change is allowed unasked.
bool CAnalyzerFrame::CanChangeSelection(CSuperTreeNode*, CSuperTreeNode* newNode)
{
    CAnalyzerPlayerView& player = m_playerColumn->Player();
    auto* node = dynamic_cast<ITreeDragNode*>(newNode);
    if (!player.GetWidget() || !player.IsApplyEnabled() || !node)
        return true;
    // A node without a recording counts as GUID_NULL, so going to it from a shown recording asks
    // as well.
    const std::shared_ptr<QVXSorvaSession> recording = CSorvaneTreeView::GetNodeSession(newNode);
    if ((recording ? recording->GetGUID() : GUID_NULL) != GetSessionGuid() &&
        player.ConfirmDiscardEdit(node, false) == IDCANCEL)
        return false;
    // Asked even within the same recording, as these three kinds replace what is being edited. A
    // node of another kind in the same recording asks nothing.
    const int kind = node->GetNodeKind();
    if (kind == ITreeDragNode::Task || kind == ITreeDragNode::Recording || kind == ITreeDragNode::VideoClipNode)
        return player.ConfirmDiscardEdit(node, true) != IDCANCEL;
    return true;
}

void CAnalyzerFrame::OnTreeSelectionChanged(CSuperTreeNode* node)
{
    ShowNodeInPlayer(node, false);
    m_details.ShowNode(node);
}

void CAnalyzerFrame::OnNodesRemoved(int flag)
{
    if (flag == 0)
        ShowNodeInPlayer(nullptr, false);
}

// Makes the node's recording current, then shows the node. Going from recording A to a node of B
// stores B, resets the position to 0 and tells every pane; a second node of B skips all that, so
// the position is kept.
void CAnalyzerFrame::ShowNodeInPlayer(CSuperTreeNode* node, bool play)
{
    CAnalyzerPlayerView& player = m_playerColumn->Player();
    const std::shared_ptr<QVXSorvaSession> recording = CSorvaneTreeView::GetNodeSession(node);
    const GUID shown = recording ? recording->GetGUID() : GUID_NULL;
    // GUID_NULL propagates even when nothing was shown before, so a null node or one without a
    // recording always clears the panes.
    if (shown != GetSessionGuid() || shown == GUID_NULL) {
        // Must precede PropagateSession, which reads the GUID back through GetSessionGuid().
        SetSessionGuid(shown);
        m_playerPosition = 0;
        PropagateSession();
    } else if (player.GetSessionGuid() != shown || player.GetPlayerMode() == CPlayerViewBase::kWelcome) {
        // Chosen before the player could load it (the frame not yet shown),
        // or the player emptied since (a replaced project).
        player.SetCurrentSession(shown);
    }
    player.ShowTreeNode(dynamic_cast<ITreeDragNode*>(node), play);
}

UINT CAnalyzerFrame::ContextMenuOfKind(int kind)
{
    // Indexed directly by kind, with an unused slot 0: kind 3 gives 1004, while 0 and 14 fall
    // outside and give 0. A new kind needs both an entry and a higher upper bound.
    static constexpr UINT kMenus[] = {0, 1007, 1030, 1004, 1022, 1012, 1027, 1059, 1006, 1009, 776, 1000, 1026, 1029};
    return kind >= 1 && kind <= 13 ? kMenus[kind] : 0;
}

void CAnalyzerFrame::ShowNodeContextMenu(CSuperTreeNode* node, int x, int y)
{
    const UINT id = node ? ContextMenuOfKind(node->GetKind()) : 0;
    CMenu menu;
    if (!id || !menu.LoadMenu(id))
        return;
    if (CMenu* popup = menu.GetSubMenu(0))
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, x, y, this);
}

BOOL CAnalyzerFrame::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    // The player first: its menus are tracked for the main window, which
    // routes through this frame.
    if (m_playerColumn->Player().GetWidget() && m_playerColumn->Player().OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    if (code == CN_UPDATE_COMMAND_UI && extra) {
        if (m_projectTree.UpdateCommand(*static_cast<CCmdUI*>(extra)))
            return TRUE;
    } else if (code == CN_COMMAND) {
        // A throwaway CCmdUI asks whether the tree knows the command. With handlerInfo set the
        // caller only wants to know if there is a handler, so the command is reported as handled
        // but not run.
        CCmdUI probe(id);
        if (m_projectTree.UpdateCommand(probe)) {
            if (!handlerInfo)
                m_projectTree.SendMessage(WM_COMMAND, id);
            return TRUE;
        }
    }
    return CModeFrame::OnCmdMsg(id, code, extra, handlerInfo);
}

// Takes the identity from GetSessionGuid(), so callers store the new one first. The survey, the
// search view and its graph are each optional.
void CAnalyzerFrame::PropagateSession()
{
    CModeFrame::PropagateSession();
    m_details.SetSessionGuid(GetSessionGuid());
    if (m_survey)
        m_survey->SetSessionGuid(GetSessionGuid());
    m_playerColumn->Player().SetCurrentSession(GetSessionGuid());
    if (m_searchView) {
        m_searchView->SetCurrentSession(GetSessionGuid());
        if (CFilterSearchGraphView* graph = m_searchView->GetResultsGraph())
            graph->SetCurrentSession(GetSessionGuid());
    }
}

void CAnalyzerFrame::SetSurveyView(std::unique_ptr<CDisplaySurveyView> view)
{
    // Takes ownership; a display that was already open is destroyed by the assignment.
    m_survey = std::move(view);
}

void CAnalyzerFrame::GetPlayerSelection(LONGLONG* start, LONGLONG* end)
{
    // Reports the empty range 0 to 0; either pointer may be null.
    if (start)
        *start = 0;
    if (end)
        *end = 0;
}

void CAnalyzerFrame::ShowHitInPlayer(const LONGLONG* time, const RECT* rect, int flag, bool play)
{
    if (!time)
        return;
    // Kept even if there is no graph to tell, since GetPlayerPosition answers from it. A null rect
    // below becomes an empty one.
    m_playerPosition = *time;
    CAnalyzerPlayerView& player = m_playerColumn->Player();
    player.ShowHighlight(*time, rect ? *rect : RECT{0, 0, 0, 0}, flag != 0);
    if (play)
        player.Play();
    if (m_searchView)
        if (CFilterSearchGraphView* graph = m_searchView->GetResultsGraph())
            graph->SetPlayerPosition(time);
}

int CAnalyzerFrame::FindColumnIdByName(const CString& name)
{
    CFilterTabPage* page = m_searchView ? m_searchView->GetPage() : nullptr;
    // Without a search page the answer is -1.
    return page ? page->FindColumnIdByName(name) : -1;
}

std::unique_ptr<CModeFrame> MakeAnalyzerFrame(const CModeFrameContext& context)
{
    return std::make_unique<CAnalyzerFrame>(context.host, context.layout);
}
