#include <workspace/AnalyzerFrame.h>

#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>

#include <QLabel>

CAnalyzerFrame::CAnalyzerFrame(IModeFrameHost* host, const CModeLayout& layout) : CModeFrame(host, layout, 0) {}

CAnalyzerFrame::~CAnalyzerFrame()
{
    m_projectTree.SetHost(nullptr);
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
    // The player's column comes with the player views.
    auto* player = new QLabel;
    player->setObjectName(QStringLiteral("Column1"));
    player->setAutoFillBackground(true);
    player->setBackgroundRole(QPalette::Base);
    m_splitter.SetPane(0, 1, player);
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
}

std::unique_ptr<CModeFrame> MakeAnalyzerFrame(const CModeFrameContext& context)
{
    return std::make_unique<CAnalyzerFrame>(context.host, context.layout);
}
