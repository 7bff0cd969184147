#include <shell/frame/ModeFrames.h>

#include <shell/frame/CMainFrame.h>

#include <shell/settings/ManagerSettings.h>

#include <project/ManagerProject.h>

#include <QLabel>

CModeFrame::CModeFrame(CMainFrame* mainFrame, CManagerSettings* settings, int tab)
    : m_mainFrame(mainFrame), m_settings(settings), m_tab(tab)
{
}

namespace {

IProjectTreeView*& TreeSlot(int tab)
{
    ProjectTrees& trees = GetProjectTrees();
    return tab == 0 ? trees.analyze : tab == 1 ? trees.graph : trees.present;
}

} // namespace

CModeFrame::~CModeFrame()
{
    if (TreeSlot(m_tab) == &m_tree)
        TreeSlot(m_tab) = nullptr;
    if (GetProjectTrees().active == &m_tree)
        GetProjectTrees().active = nullptr;
}

int CModeFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CViewFrame::OnCreate(cs) == -1)
        return -1;
    if (!m_splitter.CreateStatic(this, 1, 2))
        return -1;
    // The mode's panes arrive with their subsystems; placeholders keep the columns.
    for (int col = 0; col < 2; ++col) {
        auto* pane = new QLabel;
        pane->setObjectName(QStringLiteral("Column%1").arg(col));
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        pane->setAutoFillBackground(true);
        pane->setBackgroundRole(QPalette::Base);
        m_splitter.SetPane(0, col, pane);
    }
    const int scroll = GetSystemMetrics(SM_CXVSCROLL);
    const bool present = m_tab == 2;
    m_splitter.SetColumnInfo(0, 200, scroll + 80 + (present ? 60 : 0));
    m_splitter.SetColumnInfo(1, 0, present ? 450 : 300);
    TreeSlot(m_tab) = &m_tree;
    if (CManagerProject* project = CManagerProject::GetInstance())
        project->AddListener(this);
    return 0;
}

void CModeFrame::OnShowWindow(BOOL show, UINT status)
{
    CViewFrame::OnShowWindow(show, status);
    if (!show)
        return;
    if (m_settings)
        m_settings->m_WndPosConfig.m_MainWindow.InitialTab = m_tab;
    GetProjectTrees().active = &m_tree;
    if (m_mainFrame)
        m_mainFrame->ShowModeToolBar(m_tab, TRUE);
}

int CModeFrame::LeftWidth(int stored, int clientWidth) const
{
    return std::min(stored, clientWidth);
}

void CModeFrame::ApplySavedLayout()
{
    CRect client;
    GetClientRect(&client);
    if (CWndPosConfig_Splitter* left = LeftRecord()) {
        const int width = LeftWidth(left->CurrentWidth, client.Width());
        int current = 0, minimum = 0;
        m_splitter.GetColumnInfo(0, current, minimum);
        m_splitter.SetColumnInfo(0, width, minimum);
        m_splitter.GetColumnInfo(1, current, minimum);
        m_splitter.SetColumnInfo(1, std::max<int>(client.Width() - width, 0), minimum);
    }
    m_splitter.RecalcLayout();
}

void CModeFrame::SaveLayout()
{
    int current = 0, minimum = 0;
    if (CWndPosConfig_Splitter* left = LeftRecord()) {
        m_splitter.GetColumnInfo(0, current, minimum);
        left->CurrentWidth = current;
    }
    if (CWndPosConfig_Splitter* right = RightRecord()) {
        m_splitter.GetColumnInfo(1, current, minimum);
        right->CurrentWidth = current;
    }
}

CWndPosConfig_Splitter* CAnalyzerFrame::LeftRecord()
{
    return m_settings ? &m_settings->m_WndPosConfig.m_AnalyzerLeft : nullptr;
}

CWndPosConfig_Splitter* CAnalyzerFrame::RightRecord()
{
    return m_settings ? &m_settings->m_WndPosConfig.m_AnalyzerRight : nullptr;
}

CWndPosConfig_Splitter* CReporterFrame::LeftRecord()
{
    return m_settings ? &m_settings->m_WndPosConfig.m_ReporterLeft : nullptr;
}

CWndPosConfig_Splitter* CReporterFrame::RightRecord()
{
    return m_settings ? &m_settings->m_WndPosConfig.m_ReporterRight : nullptr;
}

int CReporterFrame::LeftWidth(int stored, int clientWidth) const
{
    // A negative or too large width gives a third of the client.
    return (stored < 0 || stored > clientWidth) ? clientWidth / 3 : stored;
}

CWndPosConfig_Splitter* CPresenterFrame::LeftRecord()
{
    return m_settings ? &m_settings->m_WndPosConfig.m_PresenterLeft : nullptr;
}

CWndPosConfig_Splitter* CPresenterFrame::RightRecord()
{
    return m_settings ? &m_settings->m_WndPosConfig.m_PresenterRight : nullptr;
}
