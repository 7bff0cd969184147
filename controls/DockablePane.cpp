#include <controls/DockablePane.h>

#include <platform/win/ui/FrameWnd.h>

#include <QVBoxLayout>
#include <QWidget>

namespace {

DWORD AlignmentOf(UINT dockBarId)
{
    switch (dockBarId) {
    case AFX_IDW_DOCKBAR_TOP:
        return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_BOTTOM:
        return CBRS_ALIGN_BOTTOM;
    case AFX_IDW_DOCKBAR_RIGHT:
        return CBRS_ALIGN_RIGHT;
    default:
        return CBRS_ALIGN_LEFT;
    }
}

UINT DockBarOf(DWORD alignment)
{
    if (alignment & CBRS_ALIGN_TOP)
        return AFX_IDW_DOCKBAR_TOP;
    if (alignment & CBRS_ALIGN_BOTTOM)
        return AFX_IDW_DOCKBAR_BOTTOM;
    if (alignment & CBRS_ALIGN_RIGHT)
        return AFX_IDW_DOCKBAR_RIGHT;
    return AFX_IDW_DOCKBAR_LEFT;
}

} // namespace

CDockablePane::~CDockablePane()
{
    // The pane's widget may sit in the floating frame; it goes first.
    if (QWidget* w = GetWidget()) {
        Detach();
        delete w;
    }
    if (m_floatFrame && m_floatFrame->GetWidget()) {
        QWidget* frame = m_floatFrame->Detach();
        delete frame;
    }
}

BOOL CDockablePane::Create(LPCWSTR title, CFrameWnd* frame, UINT id, DWORD alignment)
{
    if (GetWidget() || !frame)
        return FALSE;
    auto* widget = new QWidget(frame->GetChildParent());
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    widget->setWindowTitle(title ? QString::fromUtf16(title) : QString());
    AttachToFrame(widget, frame, WS_CHILD | WS_VISIBLE | (alignment & CBRS_ALIGN_ANY), id);
    m_nDockBarID = DockBarOf(alignment);
    m_uMRUDockID = m_nDockBarID;
    return TRUE;
}

int CDockablePane::GetLayoutExtent() const
{
    return (m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) ? m_szVert.cx : m_szHorz.cy;
}

void CDockablePane::Float(POINT point)
{
    QWidget* w = GetWidget();
    if (!w)
        return;
    if (!m_floatFrame) {
        m_floatFrame = std::make_unique<CWnd>();
        auto* frame = new QWidget(m_pDockSite ? m_pDockSite->GetWidget()->window() : nullptr, Qt::Tool);
        frame->setObjectName(QStringLiteral("FloatingFrame"));
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        m_floatFrame->Attach(frame);
    }
    QWidget* frame = m_floatFrame->GetWidget();
    if (!IsFloating()) {
        m_uMRUDockID = m_nDockBarID;
        w->setParent(frame);
        frame->layout()->addWidget(w);
        w->show();
    }
    m_nDockBarID = AFX_IDW_DOCKBAR_FLOAT;
    m_ptMRUFloatPos = point;
    frame->setGeometry(point.x, point.y, m_szFloat.cx, m_szFloat.cy);
    if (m_pDockSite && m_pDockSite->GetWidget() && m_pDockSite->GetWidget()->isVisible())
        frame->show();
    if (m_pDockSite)
        m_pDockSite->RecalcLayout();
}

void CDockablePane::Dock(UINT dockBarId)
{
    QWidget* w = GetWidget();
    if (!w || !m_pDockSite || dockBarId == AFX_IDW_DOCKBAR_FLOAT)
        return;
    if (IsFloating()) {
        w->setParent(m_pDockSite->GetChildParent());
        if (m_floatFrame && m_floatFrame->GetWidget())
            m_floatFrame->GetWidget()->hide();
        w->show();
    }
    m_nDockBarID = dockBarId;
    m_uMRUDockID = dockBarId;
    m_dwStyle = (m_dwStyle & ~CBRS_ALIGN_ANY) | AlignmentOf(dockBarId);
    m_pDockSite->RecalcLayout();
}

void CDockablePane::SetBarState(UINT dockBarId, UINT mruDockId, const RECT& mruDockPos, DWORD floatStyle,
                                POINT floatPos, SIZE floatSize, SIZE horzSize, SIZE vertSize)
{
    const UINT dockBar = dockBarId ? dockBarId : m_nDockBarID;
    m_uMRUDockID = mruDockId ? mruDockId : m_nDockBarID;
    m_rectMRUDockPos = mruDockPos;
    m_dwMRUFloatStyle = floatStyle;
    m_ptMRUFloatPos = floatPos;
    m_szFloat = floatSize;
    m_szHorz = horzSize;
    m_szVert = vertSize;
    if (dockBar != m_nDockBarID) {
        if (dockBar == AFX_IDW_DOCKBAR_FLOAT)
            Float(floatPos);
        else
            Dock(dockBar);
    }
}

BOOL CDockableFormView::Create(CDockablePane* pane, UINT id)
{
    if (GetWidget() || !pane || !pane->GetWidget())
        return FALSE;
    auto* widget = new QWidget(pane->GetWidget());
    pane->GetWidget()->layout()->addWidget(widget);
    SubclassWindow(widget);
    SetDlgCtrlID(static_cast<int>(id));
    m_pane = pane;
    return TRUE;
}

bool CDockableFormView::IsPaneHidden() const
{
    return m_pane && !m_pane->IsFloating();
}

void CDockableFormView::ShowPane(bool show)
{
    if (!m_pane)
        return;
    if (CWnd* frame = m_pane->GetFloatingFrame())
        frame->ShowWindow(show ? SW_SHOW : SW_HIDE);
    m_pane->ShowWindow(show ? SW_SHOW : SW_HIDE);
    if (m_pane->m_pDockSite)
        m_pane->m_pDockSite->RecalcLayout();
}
