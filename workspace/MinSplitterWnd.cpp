/*
 * Arranges panes in a grid with draggable bars between them and holds rows and columns at or above
 * their minimums. A widget resize and a drag both end in RecalcLayout, which has LayoutRowCol work
 * out the current sizes for one direction at a time and then places the panes. A drag starts with
 * HitTest on the press; each move goes through LimitTrackPoint and TrackTo, which write only ideal
 * sizes for the layout to work from. CreateStatic has to come first, since without rows and
 * columns the pane and size setters return without effect.
 */
#include <workspace/MinSplitterWnd.h>

#include <QMouseEvent>
#include <QResizeEvent>
#include <QWidget>

#include <algorithm>
#include <climits>

class CMinSplitterWidget : public QWidget
{
public:
    CMinSplitterWidget(CMinSplitterWnd* owner, QWidget* parent) : QWidget(parent), m_owner(owner) {}
    CMinSplitterWnd* m_owner;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (m_owner)
            m_owner->RecalcLayout();
    }
};

CMinSplitterWnd::CMinSplitterWnd() = default;

// The widget may still get a resize after this object is gone; with the back pointer cleared it
// skips the layout.
CMinSplitterWnd::~CMinSplitterWnd()
{
    if (auto* w = dynamic_cast<CMinSplitterWidget*>(GetWidget()))
        w->m_owner = nullptr;
}

BOOL CMinSplitterWnd::CreateStatic(CWnd* parent, int rows, int cols, DWORD style, UINT id)
{
    // A second creation is refused. The limit of 15 comes from the hit codes, which pack a
    // crossing as row * 15 + column: a sixteenth column would read as the next row.
    if (GetWidget() || !parent || rows < 1 || cols < 1 || rows > 15 || cols > 15)
        return FALSE;
    auto* widget = new CMinSplitterWidget(this, parent->GetChildParent());
    SubclassWindow(widget);
    SetDlgCtrlID(static_cast<int>(id));
    tavex::win::SetWidgetStyle(widget, style);
    m_pRowInfo.assign(static_cast<size_t>(rows), CRowColInfo{});
    m_pColInfo.assign(static_cast<size_t>(cols), CRowColInfo{});
    // RecalcLayout returns at once while this table is empty, so a resize during the steps above
    // does no layout.
    m_panes.assign(static_cast<size_t>(rows * cols), nullptr);
    widget->setVisible((style & WS_VISIBLE) != 0);
    return TRUE;
}

void CMinSplitterWnd::SetPane(int row, int col, QWidget* pane)
{
    if (row < 0 || row >= GetRowCount() || col < 0 || col >= GetColumnCount() || !pane)
        return;
    // Reparenting hides a Qt widget, hence the show() that follows. The splitter's widget becomes
    // the parent and deletes the pane along with itself.
    pane->setParent(GetWidget());
    pane->show();
    m_panes[static_cast<size_t>(row * GetColumnCount() + col)] = pane;
    RecalcLayout();
}

QWidget* CMinSplitterWnd::GetPane(int row, int col) const
{
    if (row < 0 || row >= GetRowCount() || col < 0 || col >= GetColumnCount())
        return nullptr;
    return m_panes[static_cast<size_t>(row * GetColumnCount() + col)];
}

// Stores the sizes without a layout, so RecalcLayout must follow for them to take effect. An ideal
// below the minimum is accepted here and raised by the layout.
void CMinSplitterWnd::SetColumnInfo(int col, int ideal, int minimum)
{
    if (col < 0 || col >= GetColumnCount())
        return;
    m_pColInfo[static_cast<size_t>(col)].nIdealSize = ideal;
    m_pColInfo[static_cast<size_t>(col)].nMinSize = minimum;
}

// Returns the size from the last layout, not the ideal, so it is 0 before the first one and for a
// column out of range.
void CMinSplitterWnd::GetColumnInfo(int col, int& current, int& minimum) const
{
    current = minimum = 0;
    if (col < 0 || col >= GetColumnCount())
        return;
    current = m_pColInfo[static_cast<size_t>(col)].nCurSize;
    minimum = m_pColInfo[static_cast<size_t>(col)].nMinSize;
}

void CMinSplitterWnd::SetRowInfo(int row, int ideal, int minimum)
{
    if (row < 0 || row >= GetRowCount())
        return;
    m_pRowInfo[static_cast<size_t>(row)].nIdealSize = ideal;
    m_pRowInfo[static_cast<size_t>(row)].nMinSize = minimum;
}

void CMinSplitterWnd::GetRowInfo(int row, int& current, int& minimum) const
{
    current = minimum = 0;
    if (row < 0 || row >= GetRowCount())
        return;
    current = m_pRowInfo[static_cast<size_t>(row)].nCurSize;
    minimum = m_pRowInfo[static_cast<size_t>(row)].nMinSize;
}

// One bar counts between neighbours, none at the outside: columns with minimums 80 and 150 need 4
// + 230 + 7 = 241.
SIZE CMinSplitterWnd::GetMinimumSize() const
{
    int width = 2 * m_cxBorder, height = 2 * m_cyBorder;
    for (const CRowColInfo& c : m_pColInfo)
        width += c.nMinSize;
    for (const CRowColInfo& r : m_pRowInfo)
        height += r.nMinSize;
    width += (GetColumnCount() - 1) * m_cxSplitter;
    height += (GetRowCount() - 1) * m_cySplitter;
    return SIZE{width, height};
}

void CMinSplitterWnd::OnWindowPosChanging(WINDOWPOS* pos)
{
    QWidget* w = GetWidget();
    if (!pos || !w || (pos->flags & SWP_NOSIZE))
        return;
    const SIZE minimum = GetMinimumSize();
    const QPoint current = w->pos();
    // With a minimum of 250, a window at x 100 asked to take x 200 and width 200 gets x 200 + 200
    // - 250 = 150, so its right edge stays at 400.
    if (pos->cx < minimum.cx) {
        // A request that moved the left edge right keeps its right edge.
        if (current.x() < pos->x)
            pos->x = pos->x + pos->cx - minimum.cx;
        pos->cx = minimum.cx;
    }
    if (pos->cy < minimum.cy) {
        if (current.y() < pos->y)
            pos->y = pos->y + pos->cy - minimum.cy;
        pos->cy = minimum.cy;
    }
}

// Hands out the space from first to last, with a gap after each pane but the last, and lets a pane
// that comes up short borrow from the others. It changes ideal sizes as well as current ones.
void CMinSplitterWnd::LayoutRowCol(std::vector<CRowColInfo>& info, int space, int gap)
{
    const int n = static_cast<int>(info.size());
    if (n == 0)
        return;
    for (int i = 0; i < n - 1; ++i) {
        if (info[i].nIdealSize < info[i].nMinSize)
            info[i].nIdealSize = info[i].nMinSize;
        info[i].nCurSize = info[i].nIdealSize;
    }
    // The last pane takes whatever is left, so its own ideal size has no influence on the result.
    info[n - 1].nCurSize = INT_MAX;
    int remaining = std::max(space, 0);
    for (int i = 0; i < n; ++i) {
        // While space remains the first pane skips this branch, as no pane before it has taken
        // any; the final loop lifts it to its minimum.
        if (remaining == 0 || (remaining < info[i].nMinSize && i != 0)) {
            info[i].nCurSize = remaining;
            int shortfall = info[i].nMinSize - remaining;
            // Example: space 300, gap 7, first pane ideal 200 and minimum 80, last minimum 150.
            // The last is left with 300 - 200 - 7 = 93 and lacks 57, so the first shrinks to 143,
            // and 143 + 7 + 150 fills the 300.
            for (int j = n - 1; j >= 0 && shortfall > 0; --j) {
                if (j == i || info[j].nCurSize <= info[j].nMinSize)
                    continue;
                const int give = std::min(info[j].nCurSize - info[j].nMinSize, shortfall);
                // The ideal goes down too, so the pane keeps its reduced size when the window
                // grows again.
                info[j].nIdealSize -= give;
                info[j].nCurSize -= give;
                shortfall -= give;
            }
            remaining = 0;
        } else if (info[i].nCurSize != 0) {
            info[i].nCurSize = std::min(info[i].nCurSize, remaining);
            remaining -= info[i].nCurSize;
        }
        if (i < n - 1) {
            if (remaining > gap) {
                remaining -= gap;
            } else {
                // The bar no longer fits after this pane. The pane absorbs the rest and gives back
                // gap - 2, which leaves the bar reaching 2 pixels past the space: of 205, a pane
                // of 200 stays 200 and the bar ends at 207.
                info[i].nCurSize += remaining;
                if (info[i].nCurSize > gap - 2)
                    info[i].nCurSize -= gap - 2;
                remaining = 0;
            }
        }
    }
    // Minimums win over the space, so in a splitter that is too small the panes run past the right
    // or bottom edge.
    for (CRowColInfo& c : info)
        if (c.nCurSize < c.nMinSize)
            c.nCurSize = c.nMinSize;
}

void CMinSplitterWnd::RecalcLayout()
{
    QWidget* w = GetWidget();
    if (!w || m_panes.empty())
        return;
    // The space passed still contains the bars; LayoutRowCol subtracts them as it goes.
    LayoutRowCol(m_pColInfo, w->width() - 2 * m_cxBorder, m_cxSplitterGap);
    LayoutRowCol(m_pRowInfo, w->height() - 2 * m_cyBorder, m_cySplitterGap);
    int y = m_cyBorder;
    for (int r = 0; r < GetRowCount(); ++r) {
        int x = m_cxBorder;
        const int height = m_pRowInfo[static_cast<size_t>(r)].nCurSize;
        for (int c = 0; c < GetColumnCount(); ++c) {
            const int width = m_pColInfo[static_cast<size_t>(c)].nCurSize;
            // An empty cell keeps its place in the grid, so its neighbours do not move.
            if (QWidget* pane = GetPane(r, c))
                pane->setGeometry(x, y, width, height);
            x += width + m_cxSplitterGap;
        }
        y += height + m_cySplitterGap;
    }
    w->update();
}

int CMinSplitterWnd::HitTest(POINT point) const
{
    int row = -1, col = -1;
    int x = m_cxBorder;
    // The last column has no bar after it. A bar covers its left edge up to, but not including,
    // the next pane: after a first column of 200 it is x 202 to 208.
    for (int c = 0; c + 1 < GetColumnCount(); ++c) {
        x += m_pColInfo[static_cast<size_t>(c)].nCurSize;
        if (point.x >= x && point.x < x + m_cxSplitterGap)
            col = c;
        x += m_cxSplitterGap;
    }
    int y = m_cyBorder;
    for (int r = 0; r + 1 < GetRowCount(); ++r) {
        y += m_pRowInfo[static_cast<size_t>(r)].nCurSize;
        if (point.y >= y && point.y < y + m_cySplitterGap)
            row = r;
        y += m_cySplitterGap;
    }
    // A crossing must be tested before the single bars. Row 1 and column 2 give 301 + 15 + 2 =
    // 318, and 17 / 15 and 17 % 15 give them back.
    if (row >= 0 && col >= 0)
        return 301 + row * 15 + col;
    if (row >= 0)
        return 101 + row;
    if (col >= 0)
        return 201 + col;
    return 0;
}

void CMinSplitterWnd::LimitTrackPoint(int hit, POINT& point) const
{
    QWidget* w = GetWidget();
    if (!w)
        return;
    auto limitRow = [&](int d) {
        const int bar = m_cySplitter, half = bar / 2;
        int lower = m_cyBorder;
        // A drag changes the ideal of row d alone. If that row is already at its minimum, the
        // current sizes set the limit and the bar cannot move further up.
        const bool atMinimum =
            m_pRowInfo[static_cast<size_t>(d)].nCurSize == m_pRowInfo[static_cast<size_t>(d)].nMinSize;
        for (int i = 0; i <= d; ++i)
            lower +=
                atMinimum ? m_pRowInfo[static_cast<size_t>(i)].nCurSize : m_pRowInfo[static_cast<size_t>(i)].nMinSize;
        lower += d * bar + half - 2;
        int upper = w->height() - m_cyBorder;
        for (int i = d + 1; i < GetRowCount(); ++i)
            upper -= m_pRowInfo[static_cast<size_t>(i)].nMinSize;
        upper -= std::max(GetRowCount() - (d + 2), 0) * bar + 2 * half;
        // std::clamp requires lower <= upper, which a small window can violate; the lower limit
        // then wins.
        point.y = std::clamp<LONG>(point.y, lower, std::max(lower, upper));
    };
    auto limitCol = [&](int c) {
        const int bar = m_cxSplitter, half = bar / 2;
        int lower = 0;
        if (c == 0) {
            lower = m_pColInfo[0].nMinSize;
        } else {
            const bool atMinimum =
                m_pColInfo[static_cast<size_t>(c)].nCurSize == m_pColInfo[static_cast<size_t>(c)].nMinSize;
            for (int i = 0; i <= c; ++i)
                lower += atMinimum ? m_pColInfo[static_cast<size_t>(i)].nCurSize
                                   : m_pColInfo[static_cast<size_t>(i)].nMinSize;
            lower += c * bar;
        }
        // Example: width 500, two columns, right minimum 150 gives 500 - 2 - 150 - 6 = 342.
        // TrackTo makes that an ideal of 340, and the layout trims it to 339 so that 339 + 7 + 150
        // fills the inner 496.
        int upper = w->width() - m_cxBorder;
        for (int i = c + 1; i < GetColumnCount(); ++i)
            upper -= m_pColInfo[static_cast<size_t>(i)].nMinSize;
        upper -= std::max(GetColumnCount() - (c + 2), 0) * bar + 2 * half;
        point.x = std::clamp<LONG>(point.x, lower, std::max(lower, upper));
    };
    // The last row and column have no bar to limit. Codes for crossings end at 301 + 14 * 15 + 14
    // = 525, and other codes leave the point as it is.
    if (hit >= 101 && hit <= 115 && hit - 101 < GetRowCount() - 1) {
        limitRow(hit - 101);
    } else if (hit >= 201 && hit <= 215 && hit - 201 < GetColumnCount() - 1) {
        limitCol(hit - 201);
    } else if (hit >= 301 && hit <= 525) {
        const int row = (hit - 301) / 15, col = (hit - 301) % 15;
        if (row < GetRowCount() - 1)
            limitRow(row);
        if (col < GetColumnCount() - 1)
            limitCol(col);
    }
}

void CMinSplitterWnd::TrackTo(POINT point)
{
    // The tracked point carries the offset into the bar; limits apply to it.
    POINT tracked{point.x - m_trackOffset.x, point.y - m_trackOffset.y};
    LimitTrackPoint(m_trackHit, tracked);
    // The tracked point is the bar's left edge, so its distance from the column's left edge is the
    // new ideal width.
    auto moveCol = [&](int c) {
        int left = m_cxBorder;
        for (int i = 0; i < c; ++i)
            left += m_pColInfo[static_cast<size_t>(i)].nCurSize + m_cxSplitterGap;
        m_pColInfo[static_cast<size_t>(c)].nIdealSize = std::max<int>(tracked.x - left, 0);
    };
    auto moveRow = [&](int r) {
        int top = m_cyBorder;
        for (int i = 0; i < r; ++i)
            top += m_pRowInfo[static_cast<size_t>(i)].nCurSize + m_cySplitterGap;
        m_pRowInfo[static_cast<size_t>(r)].nIdealSize = std::max<int>(tracked.y - top, 0);
    };
    // The code ranges ascend, so the highest has to be tested first.
    if (m_trackHit >= 301) {
        moveRow((m_trackHit - 301) / 15);
        moveCol((m_trackHit - 301) % 15);
    } else if (m_trackHit >= 201) {
        moveCol(m_trackHit - 201);
    } else if (m_trackHit >= 101) {
        moveRow(m_trackHit - 101);
    }
    RecalcLayout();
}

bool CMinSplitterWnd::OnEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint p = mouse->position().toPoint();
        m_trackHit = HitTest(POINT{p.x(), p.y()});
        if (!m_trackHit)
            return false;
        // The offset from the point to the bar's left or top edge.
        int x = m_cxBorder, y = m_cyBorder;
        const int col = m_trackHit >= 301 ? (m_trackHit - 301) % 15 : m_trackHit >= 201 ? m_trackHit - 201 : -1;
        const int row = m_trackHit >= 301 ? (m_trackHit - 301) / 15 : m_trackHit < 201 ? m_trackHit - 101 : -1;
        for (int i = 0; i <= col; ++i)
            x += m_pColInfo[static_cast<size_t>(i)].nCurSize + (i < col ? m_cxSplitterGap : 0);
        for (int i = 0; i <= row; ++i)
            y += m_pRowInfo[static_cast<size_t>(i)].nCurSize + (i < row ? m_cySplitterGap : 0);
        // Keeps the bar from jumping to the pointer. With the bar at 202, a press at 205 stores 3;
        // a move to 255 then puts the bar at 252 and the column's ideal at 250.
        m_trackOffset = POINT{col >= 0 ? p.x() - x : 0, row >= 0 ? p.y() - y : 0};
        return true;
    }
    case QEvent::MouseMove:
        if (m_trackHit) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            TrackTo(POINT{p.x(), p.y()});
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (m_trackHit) {
            m_trackHit = 0;
            return true;
        }
        return false;
    default:
        return false;
    }
}

LRESULT CMinSplitterWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_WINDOWPOSCHANGING) {
        // No default processing: the minimum decides.
        OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
