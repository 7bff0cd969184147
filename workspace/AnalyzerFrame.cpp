#include <workspace/AnalyzerFrame.h>

#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>

#include <interfaces/TreeDragNode.h>

#include <platform/win/MessageBox.h>

#include <QSplitter>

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
    if (CManagerProject* project = CManagerProject::GetInstance())
        project->AddListener(&m_projectTree);
    m_projectTree.OnInitialUpdate();
    // The player on the right; the camera pane below the tree.
    if (!m_playerColumn.Create(&m_splitter, &m_splitter))
        return false;
    m_playerColumn.SetTreeSelection([this] { return dynamic_cast<ITreeDragNode*>(m_projectTree.GetSelectedNode()); },
                                    [this] { ShowNodeInPlayer(m_projectTree.GetSelectedNode(), false); });
    auto* left = new QSplitter(Qt::Vertical);
    left->setObjectName(QStringLiteral("Column0"));
    left->addWidget(m_projectTree.GetWidget());
    left->addWidget(m_playerColumn.Camera().GetWidget());
    left->setStretchFactor(0, 3);
    left->setStretchFactor(1, 1);
    m_splitter.SetPane(0, 0, left);
    m_splitter.SetPane(0, 1, m_playerColumn.Player().GetWidget());
    return true;
}

void CAnalyzerFrame::OnShowWindow(BOOL show, UINT status)
{
    CModeFrame::OnShowWindow(show, status);
    m_playerColumn.OnFrameShown(show != FALSE);
}

bool CAnalyzerFrame::CanChangeSelection(CSuperTreeNode*, CSuperTreeNode* newNode)
{
    return m_playerColumn.Player().ConfirmDiscardEdit(dynamic_cast<ITreeDragNode*>(newNode), true) != IDCANCEL;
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
    m_playerColumn.Player().SetCurrentSession(GetSessionGuid());
}

std::unique_ptr<CModeFrame> MakeAnalyzerFrame(const CModeFrameContext& context)
{
    return std::make_unique<CAnalyzerFrame>(context.host, context.layout);
}
