#include <workspace/AnalyzerFrame.h>

#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>

#include <QLabel>
#include <QSplitter>

CAnalyzerFrame::CAnalyzerFrame(IModeFrameHost* host, const CModeLayout& layout) : CModeFrame(host, layout, 0) {}

CAnalyzerFrame::~CAnalyzerFrame()
{
    m_projectTree.SetHost(nullptr);
    if (GetProjectHost().searchView == this)
        GetProjectHost().searchView = nullptr;
    m_searchView.reset();
}

bool CAnalyzerFrame::CreatePanes()
{
    if (!m_projectTree.Create(nullptr, u"Project", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 400), &m_splitter,
                              AFX_IDW_PANE_FIRST))
        return false;
    m_projectTree.SetHost(this);
    m_splitter.SetPane(0, 0, m_projectTree.GetWidget());
    if (CManagerProject* project = CManagerProject::GetInstance())
        project->AddListener(&m_projectTree);
    m_projectTree.OnInitialUpdate();
    // The player's column: the player (it comes with the player views)
    // above the search results.
    auto* column = new QSplitter(Qt::Vertical);
    column->setObjectName(QStringLiteral("Column1"));
    auto* player = new QLabel(column);
    player->setObjectName(QStringLiteral("Player"));
    player->setAutoFillBackground(true);
    player->setBackgroundRole(QPalette::Base);
    column->addWidget(player);
    m_splitter.SetPane(0, 1, column);
    m_searchView = std::make_unique<CFilterSearchView>(m_host ? m_host->GetEventsViewMode() : 0);
    if (GetProjectHost().searchView == nullptr)
        GetProjectHost().searchView = this;
    if (m_searchView->Create(nullptr, u"Search Results", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 220), nullptr,
                             AFX_IDW_PANE_FIRST + 1)) {
        m_searchView->SetHost(this);
        if (CFilterSearchGraphView* graph = m_searchView->GetResultsGraph())
            graph->SetHost(this);
        column->addWidget(m_searchView->GetWidget());
        column->setStretchFactor(0, 1);
    } else {
        m_searchView.reset();
    }
    return true;
}

bool CAnalyzerFrame::CanChangeSelection(CSuperTreeNode*, CSuperTreeNode*)
{
    return true;
}

void CAnalyzerFrame::ShowNodeInPlayer(CSuperTreeNode* node, bool)
{
    const std::shared_ptr<QVXSorvaSession> recording = CSorvaneTreeView::GetNodeSession(node);
    const GUID shown = recording ? recording->GetGUID() : GUID_NULL;
    if (shown != GetSessionGuid()) {
        SetSessionGuid(shown);
        PropagateSession();
    }
}

void CAnalyzerFrame::PropagateSession()
{
    CModeFrame::PropagateSession();
    if (m_searchView) {
        m_searchView->SetCurrentSession(GetSessionGuid());
        if (CFilterSearchGraphView* graph = m_searchView->GetResultsGraph())
            graph->SetCurrentSession(GetSessionGuid());
    }
}

void CAnalyzerFrame::GetPlayerSelection(LONGLONG* start, LONGLONG* end)
{
    if (start)
        *start = 0;
    if (end)
        *end = 0;
}

void CAnalyzerFrame::ShowHitInPlayer(const LONGLONG* time, const RECT*, int, bool)
{
    if (!time)
        return;
    m_playerPosition = *time;
    if (m_searchView)
        if (CFilterSearchGraphView* graph = m_searchView->GetResultsGraph())
            graph->SetPlayerPosition(time);
}

int CAnalyzerFrame::FindColumnIdByName(const CString& name)
{
    CFilterTabPage* page = m_searchView ? m_searchView->GetPage() : nullptr;
    return page ? page->FindColumnIdByName(name) : -1;
}

std::unique_ptr<CModeFrame> MakeAnalyzerFrame(const CModeFrameContext& context)
{
    return std::make_unique<CAnalyzerFrame>(context.host, context.layout);
}
