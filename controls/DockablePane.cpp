#include <controls/DockablePane.h>

#include <platform/win/ui/FrameWnd.h>
#include <platform/win/ui/Gdi.h>

#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

using QVXCtrl::QVXGDI::ColorSpec;

namespace {
constexpr int kEdgeTop = 1, kEdgeBottom = 2, kEdgeLeft = 4, kEdgeRight = 8, kEdgeClient = 16;
}

// ---- CDockablePane ----

CDockablePane::CDockablePane()
    : m_captionFill(ColorSpec::FromSysColorScaled(COLOR_HIGHLIGHT, 0, 0.6)),
      m_captionFrame(ColorSpec::FromSysColorScaled(COLOR_HIGHLIGHT, 0, 0.2))
{
    m_cxLeftBorder = 5;
    m_cyTopBorder = 9;
    m_cxRightBorder = 5;
    m_cyBottomBorder = 5;
}

void CDockablePane::RequestLayout()
{
    // The dock site lays itself out on its next idle pass.
    m_layoutPending = true;
    if (QWidget* w = GetWidget())
        QMetaObject::invokeMethod(
            w, [this] { RunPendingLayout(); }, Qt::QueuedConnection);
}

void CDockablePane::RunPendingLayout()
{
    if (!m_layoutPending)
        return;
    m_layoutPending = false;
    LayoutClient();
    if (m_pDockSite)
        m_pDockSite->RecalcLayout();
    if (CWnd* frame = GetFloatingFrame(); frame && frame->GetWidget())
        frame->GetWidget()->resize(m_szFloat.cx, m_szFloat.cy);
}

void CDockablePane::SetHorzSize(int cx, int cy)
{
    m_szHorz = SIZE{cx, cy};
    RequestLayout();
}

void CDockablePane::SetFloatSize(int cx, int cy)
{
    m_szFloat = SIZE{cx, cy};
    RequestLayout();
}

void CDockablePane::SetMinHorzSize(int cx, int cy)
{
    m_szMinHorz = SIZE{cx, cy};
    RequestLayout();
}

void CDockablePane::SetMinVertSize(int cx, int cy)
{
    m_szMinVert = SIZE{cx, cy};
    RequestLayout();
}

void CDockablePane::SetMinFloatSize(int cx, int cy)
{
    m_szMinFloat = SIZE{cx, cy};
    RequestLayout();
}

void CDockablePane::SetHeight(int cy)
{
    (IsFloating() ? m_szFloat : IsHorzDocked() ? m_szHorz : m_szVert).cy = cy;
    RequestLayout();
}

void CDockablePane::SetWidth(int cx)
{
    (IsFloating() ? m_szFloat : IsHorzDocked() ? m_szHorz : m_szVert).cx = cx;
    RequestLayout();
}

void CDockablePane::SetFloatBorders(int left, int top, int right, int bottom)
{
    m_floatBorders = RECT{left, top, right, bottom};
    LayoutClient();
}

void CDockablePane::SetCaptionColorIndex(int index)
{
    const int sys = index == -1 ? COLOR_HIGHLIGHT : index;
    m_captionFill = ColorSpec::FromSysColorScaled(sys, 0, 0.6);
    m_captionFrame = ColorSpec::FromSysColorScaled(sys, 0, 0.2);
    Invalidate();
}

void CDockablePane::SetCaptionColor(COLORREF colour)
{
    m_captionFill = ColorSpec::FromColor(colour);
    m_captionFrame = ColorSpec::FromColor(colour);
    Invalidate();
}

void CDockablePane::ResizeRowWidth(int delta)
{
    if (!m_limitsOn)
        return;
    int w = std::min<int>(m_maxWidth, m_szVert.cx + delta);
    for (CSizingControlBar* bar : GetRowBars()) {
        w = std::max<int>(w, bar->m_szMinVert.cx);
        bar->m_szVert.cx = w;
    }
    RequestLayout();
}

void CDockablePane::ResizeRowHeight(int delta)
{
    if (!m_limitsOn)
        return;
    int h = std::min<int>(m_maxHeight, m_szHorz.cy + delta);
    for (CSizingControlBar* bar : GetRowBars()) {
        h = std::max<int>(h, bar->m_szMinHorz.cy);
        bar->m_szHorz.cy = h;
    }
    RequestLayout();
}

void CDockablePane::ToggleDocking()
{
    if (!IsFloating()) {
        FloatAt(m_ptMRUFloatPos, m_dwMRUFloatStyle);
        return;
    }
    if ((m_dwStyle & CBRS_ALIGN_ANY) == CBRS_ALIGN_ANY || m_uMRUDockID) {
        if (m_uMRUDockID && m_uMRUDockID != AFX_IDW_DOCKBAR_FLOAT)
            Dock(m_uMRUDockID);
        if (m_pDockSite)
            m_pDockSite->RecalcLayout();
    }
}

void CDockablePane::SetBarState(UINT dockBarId, UINT mruDockId, const RECT& mruDockPos, DWORD floatStyle,
                                POINT floatPos, SIZE floatSize, SIZE horzSize, SIZE vertSize)
{
    m_szHorz = horzSize;
    m_szVert = vertSize;
    m_szFloat = floatSize;
    const UINT before = m_nDockBarID;
    // 0 keeps the pane where it is; a dock bar the frame does not have
    // (none of the four sides, not floating) moves nothing either.
    const auto isSide = [](UINT bar) {
        return bar == AFX_IDW_DOCKBAR_TOP || bar == AFX_IDW_DOCKBAR_BOTTOM || bar == AFX_IDW_DOCKBAR_LEFT ||
               bar == AFX_IDW_DOCKBAR_RIGHT;
    };
    if (dockBarId && (isSide(dockBarId) || dockBarId == AFX_IDW_DOCKBAR_FLOAT) && dockBarId != m_nDockBarID) {
        if (dockBarId == AFX_IDW_DOCKBAR_FLOAT)
            FloatAt(floatPos, floatStyle);
        else
            Dock(isSide(mruDockId) ? mruDockId : dockBarId);
    }
    // The dock context keeps what the layout settings handed in; without a
    // remembered dock bar, the side the pane was docked at last.
    m_uMRUDockID = mruDockId
                       ? mruDockId
                       : (IsFloating() ? (before == AFX_IDW_DOCKBAR_FLOAT ? m_uMRUDockID : before) : m_nDockBarID);
    m_rectMRUDockPos = mruDockPos;
    m_dwMRUFloatStyle = floatStyle;
    m_ptMRUFloatPos = floatPos;
    RequestLayout();
}

void CDockablePane::NcCalcClient(LPRECT rect, UINT dockBarId)
{
    CRect r(*rect);
    if (dockBarId == AFX_IDW_DOCKBAR_FLOAT)
        r.DeflateRect(m_floatBorders.left, m_floatBorders.top, m_floatBorders.right, m_floatBorders.bottom);
    else
        r.DeflateRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder);
    *rect = r;
    RECT ignored{0, 0, 0, 0};
    // The kit's edge marks, then the edge facing the frame's middle.
    CSizingControlBar::NcCalcClient(&ignored, dockBarId);
}

LRESULT CDockablePane::OnNcHitTest(POINT point)
{
    const LRESULT hit = CSizingControlBar::OnNcHitTest(point);
    const int bit = hit == HTTOP      ? kEdgeTop
                    : hit == HTBOTTOM ? kEdgeBottom
                    : hit == HTLEFT   ? kEdgeLeft
                    : hit == HTRIGHT  ? kEdgeRight
                    : hit == HTCLIENT ? kEdgeClient
                                      : 0;
    if (bit && !(m_allowedEdges & bit))
        return HTNOWHERE;
    return hit;
}

void CDockablePane::OnStartTracking(LRESULT edge, POINT screenPoint)
{
    if (m_limitsOn) {
        screenPoint.x = std::max(screenPoint.x, static_cast<LONG>(m_minTrackX));
        screenPoint.y = std::clamp(screenPoint.y, static_cast<LONG>(m_minTrackY), static_cast<LONG>(m_maxTrackY));
    }
    CSizingControlBar::OnStartTracking(edge, screenPoint);
}

void CDockablePane::OnTrackUpdateSize(POINT& screenPoint)
{
    if (m_limitsOn) {
        screenPoint.x = std::max(screenPoint.x, static_cast<LONG>(m_minTrackX));
        screenPoint.y = std::clamp(screenPoint.y, static_cast<LONG>(m_minTrackY), static_cast<LONG>(m_maxTrackY));
    }
    CSizingControlBar::OnTrackUpdateSize(screenPoint);
}

LRESULT CDockablePane::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCPAINT && wParam && GetWidget()) {
        auto* dc = reinterpret_cast<QPainter*>(wParam);
        QWidget* w = GetWidget();
        RECT client{0, 0, w->width(), w->height()};
        NcCalcClient(&client, m_nDockBarID);
        // Off-screen, the client area left out, copied once.
        QImage buffer(w->size(), QImage::Format_ARGB32);
        {
            QPainter p(&buffer);
            p.fillRect(buffer.rect(), ColorFromRef(m_captionFill.Resolve()));
            if (m_dwSCBStyle & SCBS_SHOWEDGES) {
                p.setPen(ColorFromRef(m_captionFrame.Resolve()));
                p.drawRect(QRect(2, 2, w->width() - 5, w->height() - 5));
            }
            NcPaintGripper(&p, client);
        }
        dc->save();
        dc->setClipRegion(QRegion(w->rect()) - QRegion(CRect(client).qt()));
        dc->drawImage(0, 0, buffer);
        dc->restore();
        return 0;
    }
    return CSizingControlBar::WindowProc(message, wParam, lParam);
}

// ---- CDockableFormView ----

CDockableFormView::CDockableFormView(UINT templateId)
    : CFormView(templateId), m_ownPane(new CDockablePane), m_pane(m_ownPane.get())
{
}

CDockableFormView::~CDockableFormView()
{
    // The view's widget lives in the pane's; it goes first.
    if (QWidget* w = GetWidget()) {
        Detach();
        delete w;
    }
}

BOOL CDockableFormView::CreateDocked(UINT titleId, CFrameWnd* frame, UINT dockBarId)
{
    if (!frame)
        return FALSE;
    m_dockSite = frame;
    CDockablePane* pane = m_ownPane.get();
    pane->m_dwSCBStyle = SCBS_SHOWEDGES | SCBS_SIZECHILD;
    CString title;
    title.LoadString(titleId);
    const DWORD side = AlignmentOfDockBar(dockBarId);
    if (!pane->Create(title.GetString(), frame, 123, side))
        return FALSE;
    pane->ModifyStyle(0, CBRS_GRIPPER);
    pane->SetBarStyle(pane->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    // Docking on the sides opposite the edges the pane may be sized at.
    DWORD docking = 0;
    if (pane->m_allowedEdges & kEdgeLeft)
        docking |= CBRS_ALIGN_RIGHT;
    if (pane->m_allowedEdges & kEdgeRight)
        docking |= CBRS_ALIGN_LEFT;
    if (pane->m_allowedEdges & kEdgeTop)
        docking |= CBRS_ALIGN_BOTTOM;
    if (pane->m_allowedEdges & kEdgeBottom)
        docking |= CBRS_ALIGN_TOP;
    pane->m_dwMRUFloatStyle = docking;
    if (!(docking & side)) {
        // Not allowed where it was asked for: the first side it may dock at.
        for (UINT bar : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT}) {
            if (docking & AlignmentOfDockBar(bar)) {
                pane->Dock(bar);
                break;
            }
        }
    } else {
        pane->Dock(dockBarId);
    }
    m_pane = pane;
    // Through the virtual: a view that builds its form in its own Create
    // (the player) gets it built inside the pane too.
    CFormView& form = *this;
    return form.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 200}, pane, AFX_IDW_PANE_FIRST) &&
           (pane->GetChildParent()->layout()->addWidget(GetWidget()), true);
}

BOOL CDockableFormView::Create(CDockablePane* pane, UINT id)
{
    if (GetWidget() || !pane || !pane->GetWidget())
        return FALSE;
    m_pane = pane;
    m_dockSite = pane->m_pDockSite;
    CFormView& form = *this;
    if (!form.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 200}, pane, id))
        return FALSE;
    pane->GetChildParent()->layout()->addWidget(GetWidget());
    m_pane = pane;
    m_dockSite = pane->m_pDockSite;
    return TRUE;
}

void CDockableFormView::SetPaneSize(int widthChange, int heightChange, int maxWidth, int maxHeight)
{
    if (!m_pane)
        return;
    if (maxWidth != -1)
        m_pane->m_maxWidth = maxWidth;
    if (maxHeight != -1)
        m_pane->m_maxHeight = maxHeight;
    m_pane->ResizeRowWidth(widthChange);
    m_pane->ResizeRowHeight(heightChange);
}

void CDockableFormView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    if (m_pane) {
        m_pane->SetHeight(GetFormSize().cy);
        m_pane->SetWidth(GetFormSize().cx);
    }
    // No scrolling: the pane is the form's size.
    SetScrollSizes(MM_TEXT, SIZE{0, 0});
}

bool CDockableFormView::IsPaneHidden() const
{
    return m_pane && m_pane->GetWidget() && !m_pane->IsFloating();
}

void CDockableFormView::ShowPane(bool show)
{
    if (!m_pane || !m_pane->GetWidget())
        return;
    if (CWnd* frame = m_pane->GetFloatingFrame())
        frame->ShowWindow(show ? SW_SHOW : SW_HIDE);
    m_pane->ShowWindow(show ? SW_SHOW : SW_HIDE);
    if (m_pane->m_pDockSite)
        m_pane->m_pDockSite->RecalcLayout();
}

bool CDockableFormView::GetToolTipText(int controlId, POINT screenPoint, CString& text) const
{
    text.Empty();
    QWidget* w = GetWidget();
    if (!w || controlId == 0)
        return false;
    const QRect window(w->mapToGlobal(QPoint(0, 0)), w->size());
    if (!window.contains(QPoint(screenPoint.x, screenPoint.y)))
        return false;
    CString full;
    if (!full.LoadString(static_cast<UINT>(controlId)))
        return false;
    const QString s = full.toQString();
    const int newline = s.indexOf(QLatin1Char('\n'));
    if (newline < 0)
        return false;
    text = CString(s.mid(newline + 1).left(79));
    return !text.IsEmpty();
}
