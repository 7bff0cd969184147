// The Present frame's panes: made in their columns and docked, kept within
// the frame's size, and their dock states saved and restored.
#include <presenter/PresenterFrame.h>

#include <presenter/ClipBinView.h>
#include <presenter/PresenterPanes.h>
#include <presenter/StoryboardContainerView.h>
#include <presenter/StoryboardView.h>

#include <player/PresenterPlayerView.h>

#include <shell/settings/ManagerSettings.h>

#include <project/ManagerProject.h>

#include <resources/manager/frame_ids.h>
#include <resources/manager/production_ids.h>

#include <platform/win/ui/Windowing.h>

#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

// The pane's state as the window layout keeps it, null panes left out.
CWndPosConfig_Pane StateOf(CDockablePane* pane, const CWndPosConfig_Pane& stored)
{
    CWndPosConfig_Pane record = stored;
    CWndPosConfig::GetPaneState(pane, record);
    return record;
}

// A stored state back on its pane; a size of 0 keeps the pane's own, and a
// record that was never stored (no dock bar) only sizes.
void ApplyState(CDockablePane* pane, CWndPosConfig_Pane record)
{
    if (!pane || !pane->GetWidget())
        return;
    const auto keep = [](int& stored, LONG current) {
        if (stored <= 0)
            stored = current;
    };
    keep(record.sizeFloatCX, pane->m_szFloat.cx);
    keep(record.sizeFloatCY, pane->m_szFloat.cy);
    keep(record.sizeHorzCX, pane->m_szHorz.cx);
    keep(record.sizeHorzCY, pane->m_szHorz.cy);
    keep(record.sizeVertCX, pane->m_szVert.cx);
    keep(record.sizeVertCY, pane->m_szVert.cy);
    const SIZE floatSize{record.sizeFloatCX, record.sizeFloatCY};
    const SIZE horz{record.sizeHorzCX, record.sizeHorzCY}, vert{record.sizeVertCX, record.sizeVertCY};
    if (record.idDockBar == 0) {
        pane->m_szFloat = floatSize;
        pane->m_szHorz = horz;
        pane->m_szVert = vert;
        pane->RunPendingLayout();
        if (pane->m_pDockSite)
            pane->m_pDockSite->RecalcLayout();
        return;
    }
    pane->SetBarState(record.idDockBar, record.MRUDockID, record.MRUDockPos, record.MRUFloatStyle,
                      POINT{record.posFloatX, record.posFloatY}, floatSize, horz, vert);
    pane->RunPendingLayout();
}

} // namespace

bool CPresenterFrame::CreatePanes()
{
    // Column 0: the tree, the details pane docked below it.
    m_leftFrame = std::make_unique<CPresenterLeftPaneFrame>(&m_projectTree, &m_details);
    if (!m_leftFrame->Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 600}, &m_splitter))
        return false;
    m_leftFrame->GetWidget()->setObjectName(QStringLiteral("PresentLeft"));
    CString caption;
    caption.LoadString(IDS_TAB_PRESENT);
    caption += u" - ";
    caption += m_projectTree.GetWindowText();
    m_projectTree.SetWindowText(caption);
    m_projectTree.SetHost(this);
    m_details.SetHost(this);

    // Column 1: the clip bin, the player docked at its right.
    m_clipBin = new CClipBinView;
    m_clipBin->SetHost(this);
    m_rightFrame = std::make_unique<CPresenterRightPaneFrame>(m_clipBin);
    const bool right = m_rightFrame->Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 800, 600}, &m_splitter);
    if (!m_clipBin->parentWidget()) {
        delete m_clipBin;
        m_clipBin = nullptr;
    }
    if (!right)
        return false;
    m_rightFrame->GetWidget()->setObjectName(QStringLiteral("PresentRight"));
    IPresenterPlayer* player = GetPlayer();
    player->SetHost(this);
    player->SetStoryboardSelection([this](int view, std::vector<int>& selected) {
        const CStoryboardView* storyboard = GetStoryboardView(view);
        if (!storyboard)
            return false;
        selected = storyboard->GetSelection();
        return true;
    });
    // A storyboard drag dropped below the presenter (the project tree) reads
    // the dragged clips from here.
    StoryboardSelectedClips() = [this](int index, std::vector<std::shared_ptr<IProjectClip>>& clips) {
        const CStoryboardView* storyboard = GetStoryboardView(index);
        if (!storyboard)
            return false;
        storyboard->GetSelectedClips(clips);
        return true;
    };
    if (CPresenterPlayerView* view = PlayerView()) {
        // Previews leave transitions out when the production does.
        view->SetTransitionsDisabled(
            [this] { return m_settings && m_settings->m_MovieConfig.m_bDisableTransitions != 0; });
    }
    m_splitter.SetPane(0, 0, m_leftFrame->GetWidget());
    m_splitter.SetPane(0, 1, m_rightFrame->GetWidget());

    // The storyboards along the frame's bottom, below both columns.
    if (!m_storyboardPane.CreateDocked(IDS_STORYBOARD_TITLE, this, AFX_IDW_DOCKBAR_BOTTOM))
        return false;
    m_container = new CStoryboardContainerView;
    auto* layout = new QVBoxLayout(m_storyboardPane.GetWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_container);
    m_container->SetHost(this);
    for (CDockablePane* pane : {GetStoryboardBar(), GetDetailsBar()}) {
        pane->m_limitsOn = true;
        pane->m_maxHeight = INT_MAX;
        pane->m_maxWidth = INT_MAX;
    }
    GetStoryboardBar()->m_szHorz.cy = 220;

    // The frame hears of project changes before the tree (the base
    // registers the frame when it is created).
    if (CManagerProject* project = CManagerProject::GetInstance()) {
        project->AddListener(&m_projectTree);
        project->AddListener(&m_details);
    }
    m_details.OnInitialUpdate();
    m_projectTree.OnInitialUpdate();
    m_clipBin->OnInitialUpdate();
    m_container->OnInitialUpdate();
    // The details pane's form size is its own; the column's share is kept.
    GetDetailsBar()->m_szHorz.cy = 150;
    RecalcLayout();
    return true;
}

int CPresenterFrame::LeftWidth(int stored, int clientWidth) const
{
    const int least = GetSystemMetrics(SM_CXVSCROLL) + 60;
    return std::max(std::min(stored, clientWidth), least);
}

void CPresenterFrame::OnSize(UINT type, int cx, int cy)
{
    CModeFrame::OnSize(type, cx, cy);
    if (cx <= 0 || cy <= 0)
        return;
    // The storyboards give way first when the frame gets low.
    CDockablePane* storyboard = GetStoryboardBar();
    if (storyboard && storyboard->IsHorzDocked() && cy < storyboard->m_szHorz.cy + 200) {
        storyboard->ResizeRowHeight(cy - (storyboard->m_szHorz.cy + 200));
        storyboard->RunPendingLayout();
    }
    UpdatePaneLimits();
}

void CPresenterFrame::OnWindowPosChanging(WINDOWPOS* pos)
{
    QWidget* w = GetWidget();
    if (!pos || !w || (pos->flags & SWP_NOSIZE) || IsIconic())
        return;
    CRect client;
    GetClientRect(&client);
    const SIZE columns = m_splitter.GetMinimumSize();
    const int least[2] = {columns.cx + w->width() - client.Width(), columns.cy + w->height() - client.Height()};
    const QPoint current = w->pos();
    if (pos->cx < least[0]) {
        if (current.x() < pos->x)
            pos->x += pos->cx - least[0];
        pos->cx = least[0];
    }
    if (pos->cy < least[1]) {
        if (current.y() < pos->y)
            pos->y += pos->cy - least[1];
        pos->cy = least[1];
    }
}

LRESULT CPresenterFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_WINDOWPOSCHANGING)
        OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
    return CModeFrame::WindowProc(message, wParam, lParam);
}

void CPresenterFrame::UpdatePaneLimits()
{
    if (CPresenterPlayerView* view = PlayerView())
        view->UpdatePanelLayout();
    if (CDockablePane* storyboard = GetStoryboardBar(); storyboard && GetWidget())
        storyboard->m_minTrackY = GetWidget()->mapToGlobal(QPoint(0, 0)).y() + 200;
    if (m_leftFrame)
        m_leftFrame->UpdateDetailsPaneLimit();
}

void CPresenterFrame::ApplySavedLayout()
{
    // A hidden frame gets its resize events only when shown: the splitter
    // takes the client size first, or it would shrink the stored width to
    // fit the size of its creation.
    CRect client;
    GetClientRect(&client);
    RecalcLayout();
    CModeFrame::ApplySavedLayout();
    if (!m_settings)
        return;
    const CWndPosConfig& layout = m_settings->m_WndPosConfig;
    m_pendingPaneStates = {layout.m_PresenterVideoPlayer, layout.m_PresenterDetails, layout.m_PresenterStoryboard};
    if (GetWidget() && GetWidget()->isVisible())
        ApplyPaneStates();
}

void CPresenterFrame::ApplyPaneStates()
{
    if (!m_pendingPaneStates)
        return;
    const std::array<CWndPosConfig_Pane, 3> states = *m_pendingPaneStates;
    m_pendingPaneStates.reset();
    ApplyState(GetPlayerBar(), states[0]);
    ApplyState(GetDetailsBar(), states[1]);
    ApplyState(GetStoryboardBar(), states[2]);
    // The player leaves the bin its 150 pixels.
    if (CDockablePane* player = GetPlayerBar(); player && player->IsVertDocked())
        m_rightFrame->SetPlayerWidth(player->m_szVert.cx);
    RecalcLayout();
    if (m_leftFrame)
        m_leftFrame->RecalcLayout();
}

void CPresenterFrame::SaveLayout()
{
    CModeFrame::SaveLayout();
    // Never shown: the stored states stay, not the unsized panes'.
    if (m_settings && !m_pendingPaneStates) {
        CWndPosConfig& layout = m_settings->m_WndPosConfig;
        layout.m_PresenterVideoPlayer = StateOf(GetPlayerBar(), layout.m_PresenterVideoPlayer);
        layout.m_PresenterDetails = StateOf(GetDetailsBar(), layout.m_PresenterDetails);
        layout.m_PresenterStoryboard = StateOf(GetStoryboardBar(), layout.m_PresenterStoryboard);
    }
    if (GetPlayer())
        GetPlayer()->SaveSettings();
}
