/*
 * Lets a bar docked in a frame be sized by its edges, dragged off by its gripper into a floating
 * frame, and docked again. Mouse and paint events arrive in OnEvent, which asks WindowProc for the
 * hit test and the gripper painting through messages. A hit on an edge starts tracking, one on the
 * gripper starts a drag that ends in FloatAt. m_nDockBarID records where the bar stands;
 * NcCalcClient derives the client area and the sizing edges from it. New sizes are stored in the
 * bar and take effect when the dock site runs RecalcLayout.
 */
#include <platform/win/ui/SizingControlBar.h>

#include <platform/win/ui/FrameWnd.h>
#include <platform/win/ui/Gdi.h>
#include <platform/win/ui/Windowing.h>

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVariant>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

// An id that is none of the other three sides, the floating one included, counts as left.
DWORD AlignmentOfDockBar(UINT dockBarId)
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

UINT DockBarOfAlignment(DWORD alignment)
{
    // The bits are tested in this order, so top wins if several are set; with none of the three
    // the answer is the left dock bar.
    if (alignment & CBRS_ALIGN_TOP)
        return AFX_IDW_DOCKBAR_TOP;
    if (alignment & CBRS_ALIGN_BOTTOM)
        return AFX_IDW_DOCKBAR_BOTTOM;
    if (alignment & CBRS_ALIGN_RIGHT)
        return AFX_IDW_DOCKBAR_RIGHT;
    return AFX_IDW_DOCKBAR_LEFT;
}

namespace {

// Shows a floating frame once its dock site shows.
class ShowWithSite : public QObject
{
public:
    ShowWithSite(QWidget* frame, QObject* parent) : QObject(parent), m_frame(frame) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The property is the request and is cleared before showing, so one request shows the
        // frame once. m_frame is a QPointer and turns null if the frame is deleted.
        if (event->type() == QEvent::Show && m_frame && m_frame->property("tavex.showWithSite").toBool()) {
            m_frame->setProperty("tavex.showWithSite", false);
            m_frame->show();
        }
        // False lets the watched window handle the event as usual.
        return false;
    }

private:
    QPointer<QWidget> m_frame;
};

// The bar's own widget: the client widget sits inside its borders.
class SizingBarWidget : public QWidget
{
public:
    using QWidget::QWidget;
};

} // namespace

// ---- CSCBMiniDockFrameWnd ----

CSCBMiniDockFrameWnd::~CSCBMiniDockFrameWnd() = default;

BOOL CSCBMiniDockFrameWnd::Create(CWnd* parent, DWORD barStyle)
{
    if (GetWidget())
        return FALSE;
    // The owner is the top-level window around the parent; Qt keeps a tool window above it and
    // deletes the frame along with it.
    QWidget* owner = parent && parent->GetWidget() ? parent->GetWidget()->window() : nullptr;
    auto* frame = new QWidget(owner, Qt::Tool);
    frame->setObjectName(QStringLiteral("FloatingFrame"));
    // FloatAt adds the bar to this layout, so the bar follows the frame's size; without margins it
    // fills the frame.
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    m_movableFrame = !(barStyle & CBRS_SIZE_DYNAMIC);
    // Its moves and size changes reach OnEvent.
    SubclassWindow(frame);
    return TRUE;
}

bool CSCBMiniDockFrameWnd::OnEvent(QEvent* event)
{
    // The base handles the event first and its answer is what is returned; the follow-up does not
    // mark the event as handled.
    const bool handled = CWnd::OnEvent(event);
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        OnFrameMovedOrSized();
    return handled;
}

// ---- CSizingControlBar ----

CSizingControlBar::CSizingControlBar() = default;

CSizingControlBar::~CSizingControlBar()
{
    // The bar's widget may sit in the floating frame; it goes first.
    if (QWidget* w = GetWidget()) {
        // While floating, the widget is a Qt child of the frame and would be deleted together with
        // it. Detaching first leaves the wrapper without a pointer to a widget that is going away.
        Detach();
        delete w;
    }
    if (m_floatFrame && m_floatFrame->GetWidget()) {
        QWidget* frame = m_floatFrame->Detach();
        delete frame;
    }
}

BOOL CSizingControlBar::Create(LPCWSTR title, CFrameWnd* frame, UINT id, DWORD alignment)
{
    if (GetWidget() || !frame)
        return FALSE;
    auto* widget = new SizingBarWidget(frame->GetChildParent());
    widget->setWindowTitle(title ? QString::fromUtf16(title) : QString());
    widget->setMouseTracking(true);
    // From here on GetChildParent returns this inner widget, so controls parented through it land
    // inside the borders.
    m_client = new QWidget(widget);
    m_client->setObjectName(QStringLiteral("BarClient"));
    auto* layout = new QVBoxLayout(m_client);
    layout->setContentsMargins(0, 0, 0, 0);
    AttachToFrame(widget, frame, WS_CHILD | WS_VISIBLE | (alignment & CBRS_ALIGN_ANY), id);
    // The alignment sits both in the style and, as a dock bar id, here. Dock and FloatAt later
    // work from the id.
    m_nDockBarID = DockBarOfAlignment(alignment);
    m_uMRUDockID = m_nDockBarID;
    LayoutClient();
    return TRUE;
}

QWidget* CSizingControlBar::GetChildParent() const
{
    return m_client ? m_client : GetWidget();
}

void CSizingControlBar::SetBorders(int left, int top, int right, int bottom)
{
    m_cxLeftBorder = left;
    m_cyTopBorder = top;
    m_cxRightBorder = right;
    m_cyBottomBorder = bottom;
    LayoutClient();
}

int CSizingControlBar::GetLayoutExtent() const
{
    // The extent is the thickness across the row: width for a bar at a side, height for one at the
    // top or bottom. A top bar with m_szHorz of 200 by 80 has extent 80 and row length 200.
    return (m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) ? m_szVert.cx : m_szHorz.cy;
}

int CSizingControlBar::GetRowLength() const
{
    if (IsFloating())
        return 0;
    return IsHorzDocked() ? m_szHorz.cx : m_szVert.cy;
}

int CSizingControlBar::GetMinRowLength() const
{
    return IsHorzDocked() ? m_szMinHorz.cx : m_szMinVert.cy;
}

// The result includes this bar and keeps the order of the site's list, which NcCalcClient relies
// on to find the last bar of the row. It is empty while floating or without a dock site.
std::vector<CSizingControlBar*> CSizingControlBar::GetRowBars() const
{
    std::vector<CSizingControlBar*> row;
    if (!m_pDockSite || IsFloating())
        return row;
    for (CControlBar* bar : m_pDockSite->m_listControlBars)
        if (auto* sizing = dynamic_cast<CSizingControlBar*>(bar); sizing && sizing->m_nDockBarID == m_nDockBarID)
            row.push_back(sizing);
    return row;
}

// Shrinks the rectangle in place by the borders and, as a side effect, rebuilds the sizing edge
// flags. OnNcHitTest reads those flags before calling this itself, so it works with the ones left
// by the last layout or paint.
void CSizingControlBar::NcCalcClient(LPRECT rect, UINT dockBarId)
{
    (void)dockBarId;
    CRect r(*rect);
    r.DeflateRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder);
    *rect = r;
    // The edge facing the frame's middle sizes the bar; between bars of a
    // row the inner edges do.
    m_dwSCBStyle &= ~SCBS_EDGEALL;
    switch (m_nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP:
        m_dwSCBStyle |= SCBS_EDGEBOTTOM;
        break;
    case AFX_IDW_DOCKBAR_BOTTOM:
        m_dwSCBStyle |= SCBS_EDGETOP;
        break;
    case AFX_IDW_DOCKBAR_LEFT:
        m_dwSCBStyle |= SCBS_EDGERIGHT;
        break;
    case AFX_IDW_DOCKBAR_RIGHT:
        m_dwSCBStyle |= SCBS_EDGELEFT;
        break;
    default:
        break;
    }
    // Of three bars stacked at the left side, the first two get SCBS_EDGEBOTTOM besides
    // SCBS_EDGERIGHT; the last has no neighbour to share space with. A bar alone in its row keeps
    // one edge.
    const std::vector<CSizingControlBar*> row = GetRowBars();
    if (row.size() > 1 && row.back() != this)
        m_dwSCBStyle |= IsHorzDocked() ? SCBS_EDGERIGHT : SCBS_EDGEBOTTOM;
}

void CSizingControlBar::LayoutClient()
{
    QWidget* w = GetWidget();
    if (!w || !m_client)
        return;
    // The rectangle starts at zero because the client's geometry is relative to the bar's widget.
    RECT r{0, 0, w->width(), w->height()};
    NcCalcClient(&r, m_nDockBarID);
    m_client->setGeometry(CRect(r).qt());
}

LRESULT CSizingControlBar::OnNcHitTest(POINT p)
{
    QWidget* w = GetWidget();
    if (!w)
        return HTNOWHERE;
    const int width = w->width(), height = w->height();
    // A floating bar offers neither edges nor gripper here, so no tracking or gripper drag starts
    // from it.
    if (IsFloating())
        return HTCLIENT;
    // Edges are tested before the client area and the gripper, so where they overlap the edge
    // wins: on a bottom-docked bar the topmost m_cxEdge pixels size the bar instead of dragging
    // it.
    if ((m_dwSCBStyle & SCBS_EDGETOP) && p.y < m_cxEdge)
        return HTTOP;
    if ((m_dwSCBStyle & SCBS_EDGEBOTTOM) && p.y >= height - m_cxEdge)
        return HTBOTTOM;
    if ((m_dwSCBStyle & SCBS_EDGELEFT) && p.x < m_cxEdge)
        return HTLEFT;
    if ((m_dwSCBStyle & SCBS_EDGERIGHT) && p.x >= width - m_cxEdge)
        return HTRIGHT;
    RECT client{0, 0, width, height};
    NcCalcClient(&client, m_nDockBarID);
    if (CRect(client).PtInRect(p))
        return HTCLIENT;
    // The gripper lies in the border above the client area.
    if ((GetStyle() & CBRS_GRIPPER) && p.y >= 0 && p.y < client.top && p.x >= client.left && p.x < client.right)
        return HTCAPTION;
    return HTNOWHERE;
}

// Remembers the edge, the pointer and the size at the press; OnTrackUpdateSize works out later
// sizes from these.
void CSizingControlBar::OnStartTracking(LRESULT edge, POINT screenPoint)
{
    m_tracking = edge;
    m_trackStart = screenPoint;
    // An edge across the row sizes the bar's length along it; the bar's
    // length as laid out is where the drag starts.
    const bool alongRow = IsVertDocked() ? (edge == HTTOP || edge == HTBOTTOM) : (edge == HTLEFT || edge == HTRIGHT);
    const bool vertical = edge == HTTOP || edge == HTBOTTOM;
    m_trackStartSize = vertical ? (IsVertDocked() ? m_szVert : m_szHorz) : (IsHorzDocked() ? m_szHorz : m_szVert);
    // The stored length may differ from the one the layout gave the bar. Starting from the stored
    // one would make the edge jump at the first move.
    if (alongRow && GetWidget()) {
        if (IsVertDocked())
            m_trackStartSize.cy = GetWidget()->height();
        else
            m_trackStartSize.cx = GetWidget()->width();
    }
    // With the mouse captured, moves outside the bar still arrive until OnStopTracking.
    SetCapture();
}

void CSizingControlBar::OnTrackUpdateSize(POINT& screenPoint)
{
    // The distance is taken from the press, not from the previous move, so rounding does not add
    // up and an edge stopped at its minimum waits until the pointer comes back to it.
    const int dx = screenPoint.x - m_trackStart.x, dy = screenPoint.y - m_trackStart.y;
    // Heights are the horizontal size's unless the bar stands at a side
    // (its length along the row); widths likewise.
    SIZE& height = IsVertDocked() ? m_szVert : m_szHorz;
    const SIZE& minHeight = IsVertDocked() ? m_szMinVert : m_szMinHorz;
    SIZE& width = IsHorzDocked() ? m_szHorz : m_szVert;
    const SIZE& minWidth = IsHorzDocked() ? m_szMinHorz : m_szMinVert;
    switch (m_tracking) {
    case HTTOP:
        // Top and left edges grow the bar against the axis: from a height of 100, a pointer moved
        // 20 up has dy -20 and gives 120.
        height.cy = std::max<LONG>(minHeight.cy, m_trackStartSize.cy - dy);
        break;
    case HTBOTTOM:
        height.cy = std::max<LONG>(minHeight.cy, m_trackStartSize.cy + dy);
        break;
    case HTLEFT:
        width.cx = std::max<LONG>(minWidth.cx, m_trackStartSize.cx - dx);
        break;
    case HTRIGHT:
        width.cx = std::max<LONG>(minWidth.cx, m_trackStartSize.cx + dx);
        break;
    default:
        return;
    }
    // Laying out on each move lets the bar and its neighbours follow the pointer during the drag.
    if (m_pDockSite)
        m_pDockSite->RecalcLayout();
}

void CSizingControlBar::OnStopTracking()
{
    m_tracking = HTNOWHERE;
    ReleaseCapture();
    if (m_pDockSite)
        m_pDockSite->RecalcLayout();
}

void CSizingControlBar::NcPaintGripper(QPainter* dc, const RECT& client)
{
    if (!(GetStyle() & CBRS_GRIPPER) || IsFloating())
        return;
    // Two raised lines above the client area.
    const int y = client.top - m_cyTopBorder + 2;
    // The client area starts m_cyTopBorder below the widget's top, so y is 2: light lines fall on
    // rows 2 and 5, dark ones on 3 and 6. A top border under 7 pixels would let the client cover
    // part of them.
    for (int i = 0; i < 2; ++i) {
        dc->setPen(ColorFromRef(GetSysColor(COLOR_BTNHIGHLIGHT)));
        dc->drawLine(client.left, y + i * 3, client.right - 1, y + i * 3);
        dc->setPen(ColorFromRef(GetSysColor(COLOR_BTNSHADOW)));
        dc->drawLine(client.left, y + i * 3 + 1, client.right - 1, y + i * 3 + 1);
    }
}

void CSizingControlBar::FloatAt(POINT point, DWORD style)
{
    QWidget* w = GetWidget();
    if (!w)
        return;
    // The frame is made at the first float and kept for later ones. The dock site may supply its
    // own frame class; otherwise the plain one serves.
    if (!m_floatFrame) {
        if (m_pDockSite && m_pDockSite->m_pFloatingFrameClass)
            m_floatFrame = m_pDockSite->m_pFloatingFrameClass();
        if (!m_floatFrame)
            m_floatFrame = std::make_unique<CSCBMiniDockFrameWnd>();
        // On failure the frame is dropped and the bar stays docked, so a later call can try again.
        if (!m_floatFrame->Create(m_pDockSite, m_dwStyle)) {
            m_floatFrame.reset();
            return;
        }
        m_floatFrame->SetBar(this);
        m_floatFrame->GetWidget()->setWindowTitle(w->windowTitle());
    }
    QWidget* frame = m_floatFrame->GetWidget();
    // A bar that already floats is just moved. A docked one first notes its dock bar, before the
    // id is overwritten below, and then changes parent; Qt hides a widget on setParent, so it must
    // be shown again.
    if (!IsFloating()) {
        m_uMRUDockID = m_nDockBarID;
        w->setParent(frame);
        frame->layout()->addWidget(w);
        w->setVisible(true);
    }
    // Set before LayoutClient, as NcCalcClient gives a bar with this id no outer sizing edge.
    m_nDockBarID = AFX_IDW_DOCKBAR_FLOAT;
    m_dwMRUFloatStyle = style;
    m_ptMRUFloatPos = point;
    frame->setGeometry(point.x, point.y, m_szFloat.cx, m_szFloat.cy);
    LayoutClient();
    ShowFloatingFrameWhenReady();
    // The site lays out again to close the gap the bar left.
    if (m_pDockSite)
        m_pDockSite->RecalcLayout();
}

void CSizingControlBar::ShowFloatingFrameWhenReady()
{
    QWidget* frame = m_floatFrame ? m_floatFrame->GetWidget() : nullptr;
    if (!frame)
        return;
    // Shown with the dock site: a pane restored while the main window is
    // still hidden appears together with it.
    QWidget* site = m_pDockSite ? m_pDockSite->GetWidget() : nullptr;
    // A bar without WS_VISIBLE stays hidden, whatever the site's state.
    const bool wanted = (GetStyle() & WS_VISIBLE) != 0;
    if (site && site->isVisible() && wanted) {
        frame->show();
        return;
    }
    if (site && wanted) {
        frame->setProperty("tavex.showWithSite", true);
        // Marks the frame so that repeated calls install one filter. The filter is the frame's
        // child and goes with it, and Qt drops a deleted filter by itself.
        if (!frame->property("tavex.watching").toBool()) {
            frame->setProperty("tavex.watching", true);
            site->window()->installEventFilter(new ShowWithSite(frame, frame));
        }
    }
}

void CSizingControlBar::Dock(UINT dockBarId)
{
    QWidget* w = GetWidget();
    // Zero and the floating id are refused: this call leads to a side of the frame, FloatAt to a
    // floating frame.
    if (!w || !m_pDockSite || dockBarId == AFX_IDW_DOCKBAR_FLOAT || dockBarId == 0)
        return;
    if (IsFloating()) {
        // The widget leaves the floating frame before that is hidden. The frame itself is kept for
        // the next FloatAt, and setVisible undoes the hiding that setParent causes.
        w->setParent(m_pDockSite->GetChildParent());
        if (m_floatFrame && m_floatFrame->GetWidget())
            m_floatFrame->GetWidget()->hide();
        w->setVisible(true);
    }
    m_nDockBarID = dockBarId;
    m_uMRUDockID = dockBarId;
    // The align bits must change along with the id: GetLayoutExtent reads the bits, NcCalcClient
    // and GetRowBars the id.
    m_dwStyle = (m_dwStyle & ~CBRS_ALIGN_ANY) | AlignmentOfDockBar(dockBarId);
    LayoutClient();
    m_pDockSite->RecalcLayout();
}

bool CSizingControlBar::OnEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
        LayoutClient();
        break;
    case QEvent::Paint: {
        QPainter painter(GetWidget());
        painter.fillRect(GetWidget()->rect(), ColorFromRef(GetSysColor(COLOR_BTNFACE)));
        // The painter travels as the message's wParam and lives until this case ends, so a handler
        // may draw with it but must not keep it.
        SendMessage(WM_NCPAINT, reinterpret_cast<WPARAM>(&painter));
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint p = mouse->position().toPoint();
        // The point is relative to the widget and packed into two 16-bit halves, which WindowProc
        // unpacks again.
        const LRESULT hit = SendMessage(WM_NCHITTEST, 0, MAKELONG(static_cast<WORD>(p.x()), static_cast<WORD>(p.y())));
        if (mouse->button() == Qt::LeftButton && (hit == HTTOP || hit == HTBOTTOM || hit == HTLEFT || hit == HTRIGHT)) {
            // Global coordinates, because the bar itself may move or change size under the pointer
            // during the drag.
            const QPoint g = mouse->globalPosition().toPoint();
            OnStartTracking(hit, POINT{g.x(), g.y()});
            return true;
        }
        if (mouse->button() == Qt::LeftButton && hit == HTCAPTION) {
            const QPoint g = mouse->globalPosition().toPoint();
            m_gripperDrag = true;
            m_dragStart = POINT{g.x(), g.y()};
            // The point where the bar was grabbed, kept so that the floating frame appears under
            // the pointer in the same place.
            m_dragOffset = POINT{p.x(), p.y()};
            SetCapture();
            return true;
        }
        break;
    }
    case QEvent::MouseMove:
        // Moves are swallowed during a gripper drag; the bar stays put until the button is
        // released.
        if (m_gripperDrag)
            return true;
        if (IsTracking()) {
            const QPoint g = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            POINT p{g.x(), g.y()};
            OnTrackUpdateSize(p);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_gripperDrag) {
            m_gripperDrag = false;
            ReleaseCapture();
            // Across and down distances are added: 4 and 4 make 8 and leave the bar docked, 5 and
            // 4 make 9 and float it. Released at (500, 300) after a grab at (20, 5), the frame
            // goes to (480, 295).
            const QPoint g = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            // A click on the gripper, or a small slip, leaves the bar docked.
            if (std::abs(g.x() - m_dragStart.x) + std::abs(g.y() - m_dragStart.y) > 8)
                FloatAt(POINT{g.x() - m_dragOffset.x, g.y() - m_dragOffset.y},
                        m_dwMRUFloatStyle ? m_dwMRUFloatStyle : (m_dwStyle & CBRS_ALIGN_ANY));
            return true;
        }
        if (IsTracking()) {
            OnStopTracking();
            return true;
        }
        break;
    default:
        break;
    }
    return CControlBar::OnEvent(event);
}

LRESULT CSizingControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCHITTEST: {
        // The casts to SHORT restore the sign: -3 is sent as 0xFFFD and would otherwise read as
        // 65533.
        const POINT p{static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))),
                      static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)))};
        return OnNcHitTest(p);
    }
    case WM_NCPAINT:
        // Here wParam is a QPainter pointer, not a region handle; senders must pass an active
        // painter, or zero to paint nothing.
        if (wParam && GetWidget()) {
            RECT client{0, 0, GetWidget()->width(), GetWidget()->height()};
            NcCalcClient(&client, m_nDockBarID);
            NcPaintGripper(reinterpret_cast<QPainter*>(wParam), client);
        }
        return 0;
    default:
        return CControlBar::WindowProc(message, wParam, lParam);
    }
}
