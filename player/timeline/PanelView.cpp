/*
 * Stacks timeline lines vertically over one shared time scale and handles their heights,
 * scrolling, zooming and Tab selection. A resize shares out the heights, places the line widgets,
 * then gives the scale its new width. Scroll messages, the wheel and drag scrolling all end in
 * OnScroll, which moves the scale horizontally or the widgets vertically and tells the listener.
 * Lines report extent and selection changes back, and the view adjusts the scale or the other
 * lines. The view owns its lines and deletes them when destroyed.
 */
#include <player/timeline/PanelView.h>

#include <QKeyEvent>
#include <QObject>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace {

// Tab and Shift+Tab on a line move the selection across the view's lines.
class TabFilter : public QObject
{
public:
    explicit TabFilter(CPanelView* view) : m_view(view) {}
    // Returning true consumes the key press, so Qt does not also use Tab to move the keyboard
    // focus.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Qt can deliver Shift+Tab as Key_Backtab or as Key_Tab with the Shift modifier. This test
        // must precede the plain Tab test, or the second form would move forward.
        if (key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier))) {
            m_view->SelectPreviousAcrossLines();
            return true;
        }
        if (key->key() == Qt::Key_Tab) {
            m_view->SelectNextAcrossLines();
            return true;
        }
        return false;
    }

private:
    CPanelView* m_view;
};

// Multiplies in 64 bits so the product cannot overflow an int, then truncates: 100 * 30 / 90 gives
// 33. A zero divisor yields 0, which DistributeHeights can meet when the requested heights sum to
// zero.
int MulDiv(int a, int b, int c)
{
    return c == 0 ? 0 : static_cast<int>(static_cast<long long>(a) * b / c);
}

} // namespace

CPanelView::CPanelView(int style) : m_scale(std::make_unique<tagTIMESCALE>()), m_style(style)
{
    m_scale->Reset();
}

// Lines are deleted first, while the filter installed on their widgets still exists. The filter
// has no QObject parent, so it needs its own delete.
CPanelView::~CPanelView()
{
    for (tagLINE& record : m_lines)
        delete record.line;
    m_lines.clear();
    delete m_tabFilter;
}

BOOL CPanelView::Create(LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CView::Create(className, title, style | WS_CLIPCHILDREN, rect, parent, id))
        return FALSE;
    // InsertLine installs this filter only if it already exists, so lines added before Create
    // succeeds do not get Tab handling.
    m_tabFilter = new TabFilter(this);
    return TRUE;
}

void CPanelView::OnInitialUpdate()
{
    ModifyStyle(0, WS_CLIPCHILDREN);
    // Zero content size hides both scroll bars until a layout supplies real sizes.
    UpdateScrollBars(0, 0);
}

CPanelLine* CPanelView::GetLine(int index) const
{
    return index >= 0 && index < GetLineCount() ? m_lines[static_cast<size_t>(index)].line : nullptr;
}

// The pointer refers into the vector, so inserting a line can invalidate it; do not keep it across
// such calls.
const CPanelView::tagLINE* CPanelView::GetLineRecord(int index) const
{
    return index >= 0 && index < GetLineCount() ? &m_lines[static_cast<size_t>(index)] : nullptr;
}

bool CPanelView::AddLine(CPanelLine* line, int gap)
{
    return InsertLine(GetLineCount(), line, gap);
}

// Returns false without inserting when the reference line is not in this view.
bool CPanelView::AddLineAfter(CPanelLine* after, CPanelLine* line, int gap)
{
    for (int i = 0; i < GetLineCount(); ++i)
        if (m_lines[i].line == after)
            return InsertLine(i + 1, line, gap);
    return false;
}

// On success the view takes ownership of the line; on false it stays with the caller. An
// out-of-range index is clamped, so 10 in a view of three lines appends.
bool CPanelView::InsertLine(int index, CPanelLine* line, int gap)
{
    if (!line)
        return false;
    // A line held twice would be deleted twice by the destructor.
    for (const tagLINE& record : m_lines)
        if (record.line == line)
            return false;
    const int height = line->GetWidget() ? line->GetWidget()->height() : line->GetPreferredHeight();
    index = std::clamp(index, 0, GetLineCount());
    // The starting height serves both as the current height and as the requested one, which
    // DistributeHeights later uses as weight and minimum.
    m_lines.insert(m_lines.begin() + index, tagLINE{line, gap, height, height});
    if (line->GetWidget() && m_tabFilter)
        line->GetWidget()->installEventFilter(m_tabFilter);
    RecalcLayout();
    return true;
}

void CPanelView::Refresh()
{
    if (!(m_style & FixedAxis)) {
        const LONGLONG extent = LargestExtent();
        // Taking the larger value means a refresh can lengthen the visible range but not shorten
        // it, unlike ExtentChanged, which sets it to the largest extent directly.
        if (extent > 0)
            m_scale->SetVisibleStartEnd(std::max(extent, m_scale->visibleEnd), 0, false);
    }
    RecalcLayout();
    Invalidate(FALSE);
    // The lines have widgets of their own, so each is asked to repaint besides the view.
    for (const tagLINE& record : m_lines)
        if (record.line->GetWidget())
            record.line->GetWidget()->update();
}

bool CPanelView::ZoomIn(LONGLONG t)
{
    if (!m_scale->CanZoomIn() || !m_scale->ZoomIn(t))
        return false;
    Refresh();
    return true;
}

bool CPanelView::ZoomOut(LONGLONG t)
{
    if (!m_scale->CanZoomOut() || !m_scale->ZoomOut(t))
        return false;
    Refresh();
    return true;
}

bool CPanelView::ZoomToRange(LONGLONG start, LONGLONG end)
{
    if (!m_scale->ZoomToRange(start, end))
        return false;
    Refresh();
    return true;
}

// Refreshes even when the scale reports no change, unlike the other zoom methods.
bool CPanelView::ZoomToAll()
{
    const bool done = m_scale->ZoomToAll();
    Refresh();
    return done;
}

// Clears the selected object in the other lines; passing null clears it in every line.
// SelectionChanged differs in that it only makes the other lines inactive.
void CPanelView::DeselectOtherLines(CPanelLine* line)
{
    for (const tagLINE& record : m_lines) {
        if (record.line == line)
            continue;
        if (CPanelObject* selected = record.line->GetSelectedObject())
            selected->SetSelected(false);
    }
}

// Counts hidden lines too and leaves out the gaps, so it is not the height of the laid-out
// content.
int CPanelView::GetTotalPreferredHeight() const
{
    int total = 0;
    for (const tagLINE& record : m_lines)
        total += record.line->GetPreferredHeight();
    return total;
}

// Starts at zero, so a view without lines reports 0 and a negative extent has no effect.
LONGLONG CPanelView::LargestExtent() const
{
    LONGLONG extent = 0;
    for (const tagLINE& record : m_lines)
        extent = std::max(extent, record.line->GetExtent());
    return extent;
}

// ---- layout ----

void CPanelView::DistributeHeights()
{
    CRect client;
    GetClientRect(&client);
    int available = client.Height() - GetSystemMetrics(SM_CYEDGE);
    // Hidden lines take neither height nor gap; a line without a widget still counts as visible
    // here.
    std::vector<int> visible;
    for (int i = 0; i < GetLineCount(); ++i) {
        QWidget* widget = m_lines[i].line->GetWidget();
        if (widget && widget->isHidden())
            continue;
        visible.push_back(i);
        available -= m_lines[i].gap;
    }
    std::vector<bool> bound(m_lines.size(), false);
    // Each pass divides the free height in proportion to the requested heights and fixes lines
    // that hit a limit; the next pass shares what is left among the others. With 300 available,
    // two lines asking 100 each and a maximum of 120 on the first, shares of 150 fix the first at
    // 120 and the second then gets 180. Every repeated pass fixes at least one line, so the line
    // count bounds the loop.
    for (int pass = 0; pass <= GetLineCount(); ++pass) {
        int remaining = available;
        int requested = 0;
        for (int i : visible) {
            if (bound[i])
                remaining -= m_lines[i].height;
            else
                requested += m_lines[i].requestedHeight;
        }
        bool hit = false;
        for (int i : visible) {
            if (bound[i])
                continue;
            tagLINE& record = m_lines[i];
            const int share = MulDiv(std::max(0, remaining), record.requestedHeight, requested);
            const int maximum = record.line->GetMaxHeight();
            // Lines are not squeezed below their request: with 150 available for two requests of
            // 100, both stay at 100 and the content is taller than the view.
            if (share < record.requestedHeight) {
                record.height = record.requestedHeight;
                bound[i] = hit = true;
            } else if (share > maximum) {
                record.height = maximum;
                bound[i] = hit = true;
            } else {
                record.height = share;
            }
        }
        if (!hit)
            break;
    }
}

void CPanelView::UpdateScrollBars(int contentWidth, int contentHeight)
{
    CRect client;
    CWnd::GetClientRect(&client);
    // A shown bar takes its room from the other direction.
    bool horizontal = contentWidth > client.Width();
    // Each bar can force the other. With a 200 by 100 client, bars 17 thick and content of 190 by
    // 120, the width fits at first, the height needs a vertical bar, and the 183 pixels left then
    // need a horizontal one. That is why the horizontal test runs twice.
    bool vertical = contentHeight > client.Height() - (horizontal ? GetSystemMetrics(SM_CYHSCROLL) : 0);
    horizontal = contentWidth > client.Width() - (vertical ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    ShowScrollBar(SB_HORZ, horizontal);
    ShowScrollBar(SB_VERT, vertical);
    // Measured again after showing or hiding the bars, since page sizes and position limits depend
    // on the remaining room.
    GetClientRect(&client);
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = horizontal ? contentWidth : 0;
    info.nPage = static_cast<UINT>(client.Width());
    // Content may have shrunk or the view grown, so the old position is pulled back into range.
    info.nPos = std::clamp(GetScrollPos(SB_HORZ), 0, std::max(0, contentWidth - client.Width()));
    SetScrollInfo(SB_HORZ, &info);
    if (horizontal && m_scale->scrollPosition != info.nPos)
        m_scale->SetScrollPosition(info.nPos);
    info.nMax = vertical ? contentHeight : 0;
    info.nPage = static_cast<UINT>(client.Height());
    info.nPos = std::clamp(m_verticalPosition, 0, std::max(0, contentHeight - client.Height()));
    m_verticalPosition = vertical ? info.nPos : 0;
    SetScrollInfo(SB_VERT, &info);
}

// Places the widgets using the stored heights without recomputing them; DistributeHeights must run
// first when the available height has changed.
void CPanelView::RecalcLayout()
{
    if (!GetWidget())
        return;
    if (m_style & Growing) {
        int total = 0;
        for (const tagLINE& record : m_lines)
            if (!record.line->GetWidget() || !record.line->GetWidget()->isHidden())
                total += record.height + record.gap;
        const LONGLONG axis = std::max(LargestExtent(), m_scale->length);
        // Units() is the time covered by one pixel, so the division turns the axis length into a
        // content width. It must not be zero.
        UpdateScrollBars(static_cast<int>(axis / m_scale->Units()), total);
    }
    CRect client;
    GetClientRect(&client);
    const int inset = (m_style & Bordered) ? 1 : 0;
    // Scrolling down raises m_verticalPosition and so shifts the whole stack up; the inset leaves
    // room for the one-pixel border.
    int y = inset - m_verticalPosition;
    for (const tagLINE& record : m_lines) {
        QWidget* widget = record.line->GetWidget();
        if (!widget || widget->isHidden())
            continue;
        widget->setGeometry(inset, y, client.Width() - 2 * inset, record.height);
        widget->update();
        y += record.height + record.gap;
    }
}

void CPanelView::OnSize()
{
    DistributeHeights();
    RecalcLayout();
    CRect client;
    GetClientRect(&client);
    // Read after the layout, because that may have shown or hidden a scroll bar. The two pixels
    // match the inset on both sides, so the scale is as wide as the line widgets.
    m_scale->SetWidth(client.Width() - ((m_style & Bordered) ? 2 : 0));
}

// ---- scrolling ----

int CPanelView::LineStep(int bar) const
{
    CRect client;
    GetClientRect(&client);
    const int size = bar == SB_HORZ ? client.Width() : client.Height();
    // A tenth of the visible size, but at least 5: 320 pixels give 32, while 30 give 5.
    return std::max(5, size / 10);
}

void CPanelView::OnScroll(int bar, int code, int track)
{
    SCROLLINFO info;
    GetScrollInfo(bar, &info);
    const int page = static_cast<int>(info.nPage);
    // The range holds the full content size, so the last position is content minus page: 500 with
    // a page of 200 stops at 300.
    const int maximum = std::max(0, info.nMax - page);
    int position = info.nPos;
    switch (code) {
    case SB_LINEUP:
        position -= LineStep(bar);
        break;
    case SB_LINEDOWN:
        position += LineStep(bar);
        break;
    case SB_PAGEUP:
        position -= page;
        break;
    case SB_PAGEDOWN:
        position += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        position = track;
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        position = maximum;
        break;
    default:
        return;
    }
    position = std::clamp(position, 0, maximum);
    // At either end the clamped position equals the old one, so nothing is repainted and the
    // listener is not called.
    if (position == info.nPos)
        return;
    SetScrollPos(bar, position);
    if (bar == SB_HORZ) {
        // Saved before the scale moves, because the listener receives both the old and the new
        // position.
        const int old = m_scale->scrollPosition;
        // The focus rectangle of the selected object is drawn again after the move.
        m_scale->SetScrollPosition(position);
        for (const tagLINE& record : m_lines)
            if (record.line->GetWidget())
                record.line->GetWidget()->update();
        if (m_listener)
            m_listener->HorizontalScrolled(old, position);
    } else {
        m_verticalPosition = position;
        // Vertical scrolling moves the line widgets themselves, while horizontal scrolling only
        // repaints them against the shifted scale.
        RecalcLayout();
        if (m_listener)
            m_listener->VerticalScrolled(position);
    }
}

void CPanelView::OnMouseWheel(int delta)
{
    QScrollBar* horizontal = GetScrollBarWidget(SB_HORZ);
    // The wheel scrolls along time whenever the horizontal bar is shown, and vertically otherwise.
    // Only the sign of the delta counts: each event moves one line step.
    const int bar = horizontal && !horizontal->isHidden() ? SB_HORZ : SB_VERT;
    OnScroll(bar, delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
}

// ---- what the lines report ----

void CPanelView::ExtentChanged(CPanelLine*, LONGLONG)
{
    if (m_style & FixedAxis)
        return;
    // Recomputed over all lines, because another line may reach further than the one that
    // reported.
    m_scale->SetVisibleStartEnd(LargestExtent(), 0, false);
}

void CPanelView::SelectionChanged(CPanelLine* line, CPanelObject*)
{
    for (const tagLINE& record : m_lines)
        if (record.line != line)
            record.line->SetActive(false);
}

void CPanelView::ScrollRightWhileDragging()
{
    if (!(m_style & Growing))
        return;
    CRect client;
    GetClientRect(&client);
    SCROLLINFO info;
    GetScrollInfo(SB_HORZ, &info);
    // Ten pixels beyond the visible right edge. At scroll position 300 with a client width of 200
    // this is 510; if the range ended at 500, both the axis and the range grow to 510, and the
    // scroll below can advance to 310.
    const int width = m_scale->scrollPosition + client.Width() + 10;
    if (width > info.nMax) {
        m_scale->SetVisibleStartEnd(static_cast<LONGLONG>(width) * m_scale->Units(), 0, false);
        // Only the range is written, leaving page and position as they were for OnScroll to read.
        info.fMask = SIF_RANGE;
        info.nMax = width;
        SetScrollInfo(SB_HORZ, &info);
        ShowScrollBar(SB_HORZ, TRUE);
    }
    OnScroll(SB_HORZ, SB_LINEDOWN, 0);
}

void CPanelView::ScrollLeftWhileDragging()
{
    QScrollBar* horizontal = GetScrollBarWidget(SB_HORZ);
    if ((m_style & Growing) && horizontal && !horizontal->isHidden() && GetScrollPos(SB_HORZ) > 0)
        OnScroll(SB_HORZ, SB_LINEUP, 0);
}

// ---- Tab ----

bool CPanelView::SelectNextAcrossLines()
{
    const int n = GetLineCount();
    if (n == 0)
        return false;
    int first = 0;
    for (int i = 0; i < n; ++i)
        if (m_lines[i].line->GetSelectedObject()) {
            first = i;
            break;
        }
    for (int step = 0; step < n; ++step) {
        CPanelLine* line = m_lines[(first + step) % n].line;
        if (!line->IsEnabled())
            continue;
        if (CPanelObject* object = line->SelectNextObject()) {
            line->SetActive(true);
            return object != nullptr;
        }
    }
    // Back at the start: its first selectable object.
    CPanelLine* line = m_lines[first].line;
    for (int i = 0; i < line->GetObjectCount(); ++i)
        if (line->SelectObject(line->GetObjectAt(i))) {
            line->SetActive(true);
            return true;
        }
    return false;
}

bool CPanelView::SelectPreviousAcrossLines()
{
    const int n = GetLineCount();
    if (n == 0)
        return false;
    int first = 0;
    for (int i = 0; i < n; ++i)
        if (m_lines[i].line->GetSelectedObject()) {
            first = i;
            break;
        }
    for (int step = 0; step < n; ++step) {
        CPanelLine* line = m_lines[((first - step) % n + n) % n].line;
        if (!line->IsEnabled())
            continue;
        if (line->SelectPreviousObject()) {
            line->SetActive(true);
            return true;
        }
    }
    // When no line offers a previous object, the starting line is searched from its end, mirroring
    // the forward case.
    CPanelLine* line = m_lines[first].line;
    for (int i = line->GetObjectCount() - 1; i >= 0; --i)
        if (line->SelectObject(line->GetObjectAt(i))) {
            line->SetActive(true);
            return true;
        }
    return false;
}

// ---- messages ----

bool CPanelView::OnEvent(QEvent* event)
{
    // The base class handles the event first, so OnSize runs after its resize work; the base
    // result is returned unchanged.
    const bool handled = CView::OnEvent(event);
    if (event->type() == QEvent::Resize)
        OnSize();
    return handled;
}

LRESULT CPanelView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_HSCROLL:
        // A zero lParam marks the window's own scroll bars; messages from separate scroll bar
        // controls carry a handle and go to the base class.
        if (lParam == 0) {
            OnScroll(SB_HORZ, LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)));
            return 0;
        }
        break;
    case WM_VSCROLL:
        if (lParam == 0) {
            OnScroll(SB_VERT, LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)));
            return 0;
        }
        break;
    case WM_MOUSEWHEEL:
        // The cast to SHORT keeps the sign of the high word, which is negative when the wheel
        // turns towards the user.
        OnMouseWheel(static_cast<SHORT>(HIWORD(wParam)));
        return 0;
    case WM_ERASEBKGND:
        // wParam carries a QPainter pointer here; without one the base class handles the erase.
        if (wParam) {
            auto* dc = reinterpret_cast<QPainter*>(wParam);
            CRect client;
            CWnd::GetClientRect(&client);
            dc->fillRect(client.qt(), ColorFromRef(m_background.Resolve()));
            if (m_style & Bordered) {
                dc->setPen(ColorFromRef(m_border.Resolve()));
                dc->setBrush(Qt::NoBrush);
                // A one-pixel outline drawn by QPainter extends one pixel past the given width and
                // height, so both are reduced by 1 to keep the right and bottom sides inside the
                // client area.
                dc->drawRect(client.left, client.top, client.Width() - 1, client.Height() - 1);
            }
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CView::WindowProc(message, wParam, lParam);
}
