/*
 * Gives a view its scroll bars, painting and scrolling over a Qt widget, and fills a form view
 * from a dialog template. Child controls sit on a content widget beneath the bars. A bar action
 * becomes WM_HSCROLL or WM_VSCROLL, CScrollView turns that into a distance, the bar clamps the new
 * position, and ScrollWindow shifts the content by the difference. The bars themselves hold the
 * scroll position. Create has to come first, since it makes the bars and attaches the widget;
 * after that SetScrollSizes and WM_SIZE recompute which bars are shown.
 */
#include <platform/win/ui/View.h>

#include <platform/win/ui/Windowing.h>

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<UINT> g_wheelLines{3};

class ViewWidget : public QWidget
{
public:
    using QWidget::QWidget;
};

// Builds a template's controls; the view takes them over.
class FormTemplateBuilder : public CDialog
{
public:
    // The controls go to the form, which hears their notifications; the
    // builder itself is gone once the form is made.
    FormTemplateBuilder(UINT id, CWnd* form) : CDialog(id) { m_notifyTarget = form; }
    using CDialog::CreateFromTemplate;
};

} // namespace

BOOL SystemParametersInfo(UINT action, UINT, void* value, UINT)
{
    // The wheel line count is the one setting answered. On failure the value is left untouched, so
    // a caller can preset its own default, as the WM_MOUSEWHEEL code does with 3.
    if (action != SPI_GETWHEELSCROLLLINES || !value)
        return FALSE;
    *static_cast<UINT*>(value) = g_wheelLines.load();
    return TRUE;
}

namespace tavex::win {
void SetWheelScrollLinesForTests(UINT lines)
{
    g_wheelLines = lines;
}
} // namespace tavex::win

// ---- CView ----

CView::CView() = default;
CView::~CView() = default;

BOOL CView::Create(LPCWSTR, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (GetWidget())
        return FALSE;
    auto* widget = new ViewWidget(parent ? parent->GetChildParent() : nullptr);
    widget->setWindowTitle(title ? QString::fromUtf16(title) : QString());
    widget->setGeometry(CRect(rect).qt());
    widget->setMouseTracking(true);
    // Parent of the view's controls, handed out by GetChildParent. Moving this one widget scrolls
    // them all, while the bars, being its siblings, stay put.
    m_content = new QWidget(widget);
    m_content->setObjectName(QStringLiteral("ViewContent"));
    for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
        auto* sb = new QScrollBar(bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical, widget);
        sb->setObjectName(bar == SB_HORZ ? QStringLiteral("HorzScrollBar") : QStringLiteral("VertScrollBar"));
        // An empty range until SetScrollInfo or SetScrollRange gives a real one, so a new bar
        // stays at 0.
        sb->setRange(0, 0);
        sb->setVisible(style & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL));
        const UINT message = bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
        // Qt emits actionTriggered after it has changed the slider position but before it commits
        // the value. That gap lets the handler cancel Qt's step and leave the scrolling to the
        // window message.
        QObject::connect(sb, &QAbstractSlider::actionTriggered, widget, [this, sb, message](int action) {
            WORD code = SB_ENDSCROLL;
            switch (action) {
            case QAbstractSlider::SliderSingleStepAdd:
                code = SB_LINEDOWN;
                break;
            case QAbstractSlider::SliderSingleStepSub:
                code = SB_LINEUP;
                break;
            case QAbstractSlider::SliderPageStepAdd:
                code = SB_PAGEDOWN;
                break;
            case QAbstractSlider::SliderPageStepSub:
                code = SB_PAGEUP;
                break;
            case QAbstractSlider::SliderMove:
                code = SB_THUMBTRACK;
                break;
            case QAbstractSlider::SliderToMinimum:
                code = SB_TOP;
                break;
            case QAbstractSlider::SliderToMaximum:
                code = SB_BOTTOM;
                break;
            default:
                return;
            }
            // The view moves the bar itself: Qt's own move is taken back.
            const int track = sb->sliderPosition();
            sb->setSliderPosition(sb->value());
            SendMessage(message, MAKEWPARAM(code, static_cast<WORD>(track)), 0);
        });
        m_bars[bar] = sb;
    }
    tavex::win::SetWidgetStyle(widget, style);
    SubclassWindow(widget);
    SetDlgCtrlID(static_cast<int>(id));
    // Has to follow SubclassWindow: without an attached widget LayoutBars returns at once.
    LayoutBars();
    widget->setVisible((style & WS_VISIBLE) != 0);
    return TRUE;
}

QWidget* CView::GetChildParent() const
{
    return m_content ? m_content : GetWidget();
}

QScrollBar* CView::GetScrollBarWidget(int bar) const
{
    return bar == SB_HORZ || bar == SB_VERT ? m_bars[bar] : nullptr;
}

void CView::GetClientRect(LPRECT rect) const
{
    CWnd::GetClientRect(rect);
    if (!rect)
        return;
    // Uses sizeHint, not the current width, because LayoutBars places the bars from this very
    // rectangle and they may not have a geometry yet. isHidden tells whether the bar itself was
    // switched off, so the result is right even while the view has not been shown.
    if (m_bars[SB_VERT] && !m_bars[SB_VERT]->isHidden())
        rect->right -= m_bars[SB_VERT]->sizeHint().width();
    if (m_bars[SB_HORZ] && !m_bars[SB_HORZ]->isHidden())
        rect->bottom -= m_bars[SB_HORZ]->sizeHint().height();
}

void CView::LayoutBars()
{
    QWidget* w = GetWidget();
    if (!w)
        return;
    CRect client;
    GetClientRect(&client);
    if (QScrollBar* v = m_bars[SB_VERT])
        v->setGeometry(client.right, 0, v->sizeHint().width(), client.bottom);
    if (QScrollBar* h = m_bars[SB_HORZ])
        h->setGeometry(0, client.bottom, client.right, h->sizeHint().height());
    if (m_content) {
        // Keeps the scrolled offset and stretches the content so that it still reaches the far
        // edge. Scrolled 40 to the right in a client 100 wide, the content sits at x = -40 and
        // needs a width of at least 140.
        const QPoint at = m_content->pos();
        m_content->setGeometry(at.x(), at.y(), std::max(client.Width() - at.x(), w->width()),
                               std::max(client.Height() - at.y(), w->height()));
        // Keeps the content below the bars, which overlap it because it is at least as large as
        // the whole widget.
        m_content->lower();
    }
}

BOOL CView::SetScrollInfo(int bar, const SCROLLINFO* info, BOOL)
{
    QScrollBar* sb = GetScrollBarWidget(bar);
    if (!sb || !info)
        return FALSE;
    // Changes made by code must not come back as the bar's signals. The page is set before the
    // range because the range is worked out from it.
    const QSignalBlocker quiet(sb);
    if (info->fMask & SIF_PAGE)
        sb->setPageStep(static_cast<int>(info->nPage));
    if (info->fMask & SIF_RANGE)
        // The platform's range includes the page; Qt's maximum is the last position.
        sb->setRange(info->nMin, std::max(info->nMin, info->nMax - std::max(0, sb->pageStep() - 1)));
    if (info->fMask & SIF_POS)
        sb->setValue(info->nPos);
    return TRUE;
}

BOOL CView::GetScrollInfo(int bar, SCROLLINFO* info, UINT mask) const
{
    QScrollBar* sb = GetScrollBarWidget(bar);
    if (!sb || !info)
        return FALSE;
    // The mask is stored but does not filter: all the fields are filled whatever was asked for.
    info->fMask = mask;
    info->nMin = sb->minimum();
    info->nPage = static_cast<UINT>(sb->pageStep());
    info->nMax = sb->maximum() + std::max(0, sb->pageStep() - 1);
    info->nPos = sb->value();
    info->nTrackPos = sb->sliderPosition();
    return TRUE;
}

int CView::SetScrollPos(int bar, int pos, BOOL)
{
    QScrollBar* sb = GetScrollBarWidget(bar);
    if (!sb)
        return 0;
    // Returns the position before the change. The bar clamps pos to its range, so a caller that
    // needs the real new position must read it back.
    const int old = sb->value();
    const QSignalBlocker quiet(sb);
    sb->setValue(pos);
    return old;
}

int CView::GetScrollPos(int bar) const
{
    QScrollBar* sb = GetScrollBarWidget(bar);
    return sb ? sb->value() : 0;
}

void CView::SetScrollRange(int bar, int minimum, int maximum, BOOL)
{
    if (QScrollBar* sb = GetScrollBarWidget(bar)) {
        const QSignalBlocker quiet(sb);
        sb->setRange(minimum, maximum);
    }
}

void CView::GetScrollRange(int bar, int* minimum, int* maximum) const
{
    QScrollBar* sb = GetScrollBarWidget(bar);
    if (minimum)
        *minimum = sb ? sb->minimum() : 0;
    if (maximum)
        *maximum = sb ? sb->maximum() + std::max(0, sb->pageStep() - 1) : 0;
}

void CView::ShowScrollBar(int bar, BOOL show)
{
    for (int b = SB_HORZ; b <= SB_VERT; ++b)
        if ((bar == SB_BOTH || bar == b) && m_bars[b])
            m_bars[b]->setVisible(show);
    LayoutBars();
}

void CView::ScrollWindow(int dx, int dy)
{
    // Positive values move the content right and down, so scrolling forward passes negative ones.
    // LayoutBars then resizes the content for its new offset.
    if (m_content)
        m_content->move(m_content->pos() + QPoint(dx, dy));
    LayoutBars();
    if (GetWidget())
        GetWidget()->update();
}

bool CView::OnEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize)
        LayoutBars();
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
        m_tracking = true;
    return CWnd::OnEvent(event);
}

LRESULT CView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Qt allows painting on a widget only during its paint event, hence the test for a current
    // event; a WM_PAINT without one goes to the base class.
    if (message == WM_PAINT && CurrentEvent()) {
        QPainter painter(GetWidget());
        // The painter travels in wParam as the device context. Sending a message instead of
        // filling here lets a derived class supply its own background, which is laid down before
        // OnDraw.
        SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&painter));
        OnDraw(&painter);
        return 0;
    }
    if (message == WM_ERASEBKGND && wParam) {
        CRect client;
        GetClientRect(&client);
        reinterpret_cast<QPainter*>(wParam)->fillRect(client.qt(), ColorFromRef(GetSysColor(COLOR_WINDOW)));
        return TRUE;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---- CScrollView ----

void CScrollView::SetScrollSizes(int mapMode, SIZE total, SIZE page, SIZE line)
{
    m_mapMode = mapMode;
    m_total = total;
    m_page = page;
    m_line = line;
    UpdateBars();
}

POINT CScrollView::GetScrollPosition() const
{
    return POINT{GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT)};
}

void CScrollView::UpdateBars()
{
    if (!GetWidget())
        return;
    // Which bars are needed depends on the room the other one leaves.
    CRect all;
    // The base class version gives the area without taking off the bars, which the calculation
    // below needs as its starting point.
    CWnd::GetClientRect(&all);
    const int barW = GetScrollBarWidget(SB_VERT)->sizeHint().width();
    const int barH = GetScrollBarWidget(SB_HORZ)->sizeHint().height();
    bool needV = m_total.cy > all.Height();
    bool needH = m_total.cx > all.Width() - (needV ? barW : 0);
    // Checked again because the horizontal bar takes height. In a 100 by 100 area with bars 15
    // thick, a total of 110 by 95 first needs no vertical bar, but the horizontal one leaves 85,
    // and 95 no longer fits.
    needV = m_total.cy > all.Height() - (needH ? barH : 0);
    GetScrollBarWidget(SB_VERT)->setVisible(needV);
    GetScrollBarWidget(SB_HORZ)->setVisible(needH);
    LayoutBars();
    CRect client;
    GetClientRect(&client);
    // Taken before the new ranges are set, since these can clamp the position. When the view grows
    // and the position shrinks, the difference moves the content back into line with the bars.
    const POINT old = GetScrollPosition();
    for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
        const int total = bar == SB_HORZ ? m_total.cx : m_total.cy;
        const int area = bar == SB_HORZ ? client.Width() : client.Height();
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        // A total of 300 in an area of 100 gives nMax 299 and page 100, so the position can run
        // from 0 to 200. When everything fits, range, page and position all become 0.
        info.nMax = total > area ? total - 1 : 0;
        info.nPage = total > area ? static_cast<UINT>(area) : 0;
        info.nPos = total > area ? std::clamp(bar == SB_HORZ ? old.x : old.y, 0, total - area) : 0;
        SetScrollInfo(bar, &info);
    }
    const POINT now = GetScrollPosition();
    if (now.x != old.x || now.y != old.y)
        ScrollWindow(old.x - now.x, old.y - now.y);
}

void CScrollView::ScrollToPosition(POINT point)
{
    const POINT old = GetScrollPosition();
    SetScrollPos(SB_HORZ, point.x);
    SetScrollPos(SB_VERT, point.y);
    // Read back after clamping, so the content moves just as far as the bars did. At 180 with a
    // maximum of 200, a request for 230 moves it by 20, not 50.
    const POINT now = GetScrollPosition();
    ScrollWindow(old.x - now.x, old.y - now.y);
}

BOOL CScrollView::OnScrollBy(SIZE delta)
{
    const POINT old = GetScrollPosition();
    ScrollToPosition(POINT{old.x + delta.cx, old.y + delta.cy});
    const POINT now = GetScrollPosition();
    // FALSE tells the caller that the view was already at the end and nothing moved.
    return now.x != old.x || now.y != old.y;
}

LRESULT CScrollView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        UpdateBars();
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // A non-zero lParam names a separate scroll bar control, so those messages go on to the
        // base class; the view's own bars send 0.
        if (lParam == 0) {
            const int bar = message == WM_HSCROLL ? SB_HORZ : SB_VERT;
            CRect client;
            GetClientRect(&client);
            // Without a set page size a step is nine tenths of the client area, dividing first: a
            // width of 405 gives 40 * 9 = 360. An unset line is a tenth of the page, and at least
            // 1.
            const int page = bar == SB_HORZ ? (m_page.cx ? m_page.cx : client.Width() / 10 * 9)
                                            : (m_page.cy ? m_page.cy : client.Height() / 10 * 9);
            const int line = bar == SB_HORZ ? (m_line.cx ? m_line.cx : std::max(1, page / 10))
                                            : (m_line.cy ? m_line.cy : std::max(1, page / 10));
            int delta = 0;
            switch (LOWORD(wParam)) {
            case SB_LINEUP:
                delta = -line;
                break;
            case SB_LINEDOWN:
                delta = line;
                break;
            case SB_PAGEUP:
                delta = -page;
                break;
            case SB_PAGEDOWN:
                delta = page;
                break;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION:
                // The message carries an absolute position as a signed 16-bit value; subtracting
                // the current one makes it a distance, so 150 at position 100 gives 50.
                delta = static_cast<SHORT>(HIWORD(wParam)) - GetScrollPos(bar);
                break;
            case SB_TOP:
                delta = -GetScrollPos(bar);
                break;
            case SB_BOTTOM:
                // Deliberately overshoots: the full total is at least the distance left, and the
                // bar clamps the result to its last position.
                delta = bar == SB_HORZ ? m_total.cx : m_total.cy;
                break;
            default:
                return 0;
            }
            OnScrollBy(bar == SB_HORZ ? SIZE{delta, 0} : SIZE{0, delta});
            return 0;
        }
        break;
    case WM_MOUSEWHEEL: {
        if (GetScrollBarWidget(SB_VERT)->isHidden())
            break;
        const int delta = static_cast<SHORT>(HIWORD(wParam));
        CRect client;
        GetClientRect(&client);
        UINT lines = 3;
        SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
        const int line = m_line.cy ? m_line.cy : std::max(1, client.Height() / 100);
        const int page = m_page.cy ? m_page.cy : client.Height() / 10 * 9;
        const int step = lines == WHEEL_PAGESCROLL ? page : static_cast<int>(lines) * line;
        // Turning the wheel away from the user gives a positive delta and scrolls up, hence the
        // minus. Multiplying before dividing keeps partial notches: with a step of 60, a delta of
        // 40 moves 20.
        OnScrollBy(SIZE{0, -delta * step / WHEEL_DELTA});
        return 0;
    }
    default:
        break;
    }
    return CView::WindowProc(message, wParam, lParam);
}

// ---- CFormView ----

CFormView::CFormView(UINT templateId) : m_templateId(templateId) {}

BOOL CFormView::Create(LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CScrollView::Create(className, title, style, rect, parent, id))
        return FALSE;
    FormTemplateBuilder builder(m_templateId, this);
    if (builder.CreateFromTemplate(nullptr)) {
        // Detach takes the widget from the builder, so it outlives the builder's hold and has to
        // be deleted here once it is empty.
        QWidget* form = builder.Detach();
        m_formSize = SIZE{form->width(), form->height()};
        for (QWidget* child : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // Noted before setParent, which hides a widget, so that controls hidden by the
            // template stay hidden and the others show again. Only direct children are moved;
            // nested ones follow their parent.
            const bool shown = !child->isHidden();
            child->setParent(m_content);
            child->setVisible(shown);
        }
        // The controls inherited the form's font, so the content takes it over to keep their text
        // the same.
        m_content->setFont(form->font());
        delete form;
    }
    SetScrollSizes(MM_TEXT, m_formSize);
    return TRUE;
}

void CFormView::OnInitialUpdate()
{
    // FALSE selects the direction from the members to the controls, so the form opens showing the
    // current values.
    CDataExchange dx(nullptr, FALSE);
    DoDataExchange(&dx);
}
