/*
 * Builds the two columns of the Present frame and passes each change of size on to their docked
 * panes. OnCreate makes the windows first and returns -1 as soon as one cannot be made. After that
 * OnSize compares the new client size with the one kept in m_cx and m_cy, where -1 means no size
 * has come yet, and hands the difference to the pane. The left column resizes the details pane
 * only when it would outgrow its limit, while the right column gives its player the whole change
 * unless the player floats.
 */
#include <presenter/PresenterPaneFrames.h>

#include <presenter/ClipBinView.h>
#include <presenter/PresenterPanes.h>

#include <player/PresenterPlayerView.h>

#include <workspace/DetailsView.h>
#include <workspace/SorvaneTreeView.h>

#include <controls/PlayerMiniDockFrame.h>

#include <resources/manager/production_ids.h>
#include <resources/manager/workspace_ids.h>

#include <platform/win/ui/Windowing.h>

#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace {

// The widget fills the holder's client area.
void FillWith(QWidget* holder, QWidget* widget)
{
    if (!holder || !widget)
        return;
    // A widget holds one layout at a time, so one that is already there is reused. Adding the
    // widget to it also makes the widget a child of the holder.
    QLayout* layout = holder->layout();
    if (!layout) {
        layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    layout->addWidget(widget);
    // Qt hides a widget that gets a new parent, so it has to be shown again.
    widget->show();
}

// The top of a window on the screen.
int ScreenTop(const CWnd& wnd)
{
    QWidget* w = wnd.GetWidget();
    return w ? w->mapToGlobal(QPoint(0, 0)).y() : 0;
}

} // namespace

// ---- the left column ----

CPresenterLeftPaneFrame::CPresenterLeftPaneFrame(CSorvaneTreeView* tree, CDetailsView* details)
    : m_tree(tree), m_details(details)
{
}

int CPresenterLeftPaneFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CViewFrame::OnCreate(cs) == -1 || !m_tree || !m_details)
        return -1;
    if (!m_tree->Create(nullptr, u"Project", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 400), this, AFX_IDW_PANE_FIRST))
        return -1;
    if (!m_details->CreateDocked(IDS_DETAILS_CAPTION, this, AFX_IDW_DOCKBAR_BOTTOM))
        return -1;
    CString title;
    title.LoadString(IDS_DETAILS_CAPTION);
    m_details->SetWindowText(title);
    if (CDockablePane* pane = m_details->GetPane()) {
        // The maxima are opened to INT_MAX so that switching the limits on caps neither height nor
        // width here.
        pane->m_limitsOn = true;
        pane->m_maxHeight = INT_MAX;
        pane->m_maxWidth = INT_MAX;
    }
    UpdateDetailsPaneLimit();
    return 0;
}

void CPresenterLeftPaneFrame::UpdateDetailsPaneLimit()
{
    // The limit is a screen coordinate, so it depends on where the frame stands: a frame whose top
    // is at 200 gives 200 + 80 + 3 = 283.
    if (CDockablePane* pane = m_details ? m_details->GetPane() : nullptr)
        pane->m_minTrackY = ScreenTop(*this) + kTreeMinHeight + 3;
}

void CPresenterLeftPaneFrame::OnSize(UINT type, int cx, int cy)
{
    CViewFrame::OnSize(type, cx, cy);
    // Empty sizes are dropped before m_cx and m_cy change, so the next real size is compared with
    // the last real one.
    if (cx <= 0 || cy <= 0)
        return;
    // Before the first size there is no change to pass on, only the limit.
    const int dx = m_cx < 0 ? 0 : cx - m_cx;
    const int dy = m_cy < 0 ? 0 : cy - m_cy;
    // Half the height change goes to the details pane. Growing from 400 to 500 gives h = 50; with
    // a frame metric of 3 maxHeight is 423, so a pane 380 high (430 with its share) is resized,
    // and one 300 high is left alone.
    const int h = dy / 2;
    CDockablePane* pane = m_details ? m_details->GetPane() : nullptr;
    const int maxHeight = std::max(cy + GetSystemMetrics(SM_CXDLGFRAME) - kTreeMinHeight, 0);
    if (pane && pane->m_szHorz.cy + h > maxHeight)
        m_details->SetPaneSize(dx, h, -1, maxHeight);
    m_cx = cx;
    m_cy = cy;
    UpdateDetailsPaneLimit();
}

// ---- the right column ----

CPresenterRightPaneFrame::CPresenterRightPaneFrame(CClipBinView* bin) : m_bin(bin) {}

CPresenterRightPaneFrame::~CPresenterRightPaneFrame() = default;

CPresenterPlayerView* CPresenterRightPaneFrame::GetPlayerView() const
{
    // The cast gives null for a player from a plugged maker, and the widget test gives null for a
    // Present player that has no window yet.
    auto* pane = dynamic_cast<CPresenterPlayerPane*>(m_player.get());
    return pane && pane->View().GetWidget() ? &pane->View() : nullptr;
}

int CPresenterRightPaneFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CViewFrame::OnCreate(cs) == -1 || !m_bin)
        return -1;
    if (!m_binHolder.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300), this, AFX_IDW_PANE_FIRST))
        return -1;
    FillWith(m_binHolder.GetChildParent(), m_bin);
    // Set before the player is made, so that a pane docked in that step belongs to a frame that
    // already knows its floating frame class.
    m_pFloatingFrameClass = &CPlayerMiniDockFrameWnd::CreateObject;
    m_player = MakePresenterPlayer(this);
    if (!m_player || !m_player->GetWidget())
        return -1;
    if (CPresenterPlayerView* view = GetPlayerView(); view && view->GetPane() && view->GetPane()->GetWidget()) {
        m_playerDock = view;
    } else {
        // Another player's window: docked in a pane of its own.
        if (!m_playerHolder.CreateDocked(IDS_VIDEO_PLAYER_TITLE, this, AFX_IDW_DOCKBAR_RIGHT))
            return -1;
        FillWith(m_playerHolder.GetWidget(), m_player->GetWidget());
        m_playerDock = &m_playerHolder;
    }
    if (CDockablePane* pane = GetPlayerPane()) {
        pane->m_limitsOn = true;
        pane->m_maxWidth = INT_MAX;
    }
    return 0;
}

void CPresenterRightPaneFrame::SetPlayerWidth(int width)
{
    CDockablePane* pane = GetPlayerPane();
    QWidget* client = GetChildParent();
    if (!pane || !client || width <= 0)
        return;
    // The pane's own minimum is applied first and the bin's width second, so the bin wins when
    // both cannot fit. With a client 500 wide a request for 450 ends at 350; a client narrower
    // than 150 ends at 0.
    width = std::max<int>(width, pane->m_szMinVert.cx);
    if (client->width() > 0)
        width = std::min(width, client->width() - kBinMinWidth);
    pane->m_szVert.cx = std::max(width, 0);
    RecalcLayout();
}

void CPresenterRightPaneFrame::OnSize(UINT type, int cx, int cy)
{
    CViewFrame::OnSize(type, cx, cy);
    if (cx <= 0 || cy <= 0)
        return;
    const int dx = m_cx < 0 ? 0 : cx - m_cx;
    const int dy = m_cy < 0 ? 0 : cy - m_cy;
    // Stored before the floating test, so changes that come while the player floats are not added
    // up and applied once it docks again.
    m_cx = cx;
    m_cy = cy;
    // The player takes the width change and leaves the bin its width.
    if (CDockablePane* pane = GetPlayerPane(); pane && !pane->IsFloating()) {
        m_playerDock->SetPaneSize(dx, dy, std::max(cx - kBinMinWidth, 0), -1);
        pane->RunPendingLayout();
    }
}

void CPresenterRightPaneFrame::RecalcLayout(BOOL notify)
{
    if (CPresenterPlayerView* view = GetPlayerView())
        view->UpdatePanelLayout();
    CViewFrame::RecalcLayout(notify);
}
