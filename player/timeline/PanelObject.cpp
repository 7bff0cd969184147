/*
 * Keeps a timeline object's time span, turns it into pixels through the shared scale, and paints
 * and repaints it inside its line. Changes of start or end go through MoveTo, which asks the line
 * to repaint only when a pixel edge moves; rectangles are computed from the current times on
 * demand. Draw runs frame, background, label and selection in that order. The CPanelTip functions
 * share one reference-counted tip: acquire it first, show text before moving it, and release it
 * once per acquire.
 */
#include <player/timeline/PanelLine.h>
#include <player/timeline/PanelObject.h>

#include <platform/win/ui/Gdi.h>
#include <platform/win/ui/ToolTipCtrl.h>
#include <platform/win/ui/WinApp.h>

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <memory>

using namespace QVXCtrl::QVXGDI;

// The line and scale are borrowed: the destructor deletes neither, so both must outlive the
// object. Either may be null, in which case repaint requests are dropped or x positions become 0.
CPanelObject::CPanelObject(int flags, CPanelLine* line, tagTIMESCALE* scale)
    : m_flags(flags), m_line(line), m_scale(scale)
{
}

CPanelObject::~CPanelObject() = default;

void CPanelObject::InvalidateRect(const CRect& rect, bool erase)
{
    if (m_line)
        m_line->InvalidateRect(rect, erase);
}

// Returns whether the times changed, not whether anything was repainted. Without a scale all four
// edges are 0, so the new times are stored silently.
bool CPanelObject::MoveTo(LONGLONG start, LONGLONG duration)
{
    if (start == m_start && duration == m_duration)
        return false;
    const int oldLeft = m_scale ? m_scale->TimeToX(m_start) : 0;
    const int oldRight = m_scale ? m_scale->TimeToX(m_start + m_duration) : 0;
    const int newLeft = m_scale ? m_scale->TimeToX(start) : 0;
    const int newRight = m_scale ? m_scale->TimeToX(start + duration) : 0;
    // At a coarse zoom a small time change can land on the same pixels; the times must still be
    // stored, but a repaint would show nothing new.
    if (oldLeft == newLeft && oldRight == newRight) {
        m_start = start;
        m_duration = duration;
        return true;
    }
    // Invalidate reads the current times, so the call before the assignment covers the old place
    // and the one after it covers the new place. Dropping the first would leave the old picture
    // behind.
    Invalidate();
    m_start = start;
    m_duration = duration;
    Invalidate();
    return true;
}

bool CPanelObject::SetStart(LONGLONG t, bool)
{
    if (t == m_start)
        return false;
    return MoveTo(t, m_duration);
}

// Moves only the end: the start stays and the duration absorbs the change, whereas SetStart keeps
// the duration and shifts the whole object.
bool CPanelObject::SetEnd(LONGLONG t, bool)
{
    if (t == GetEnd())
        return false;
    return MoveTo(m_start, t - m_start);
}

void CPanelObject::BeginDrag()
{
    m_dragging = true;
    m_savedStart = GetStart();
    m_savedEnd = GetEnd();
}

// A rejected drag is undone in two steps. With 100..200 saved and 150..300 reached, SetStart(100)
// gives 100..250 and SetEnd(200) then restores 100..200. Both are virtual, so overrides take part
// in the undo.
void CPanelObject::EndDrag(bool accept)
{
    m_dragging = false;
    if (!accept) {
        SetStart(m_savedStart, false);
        SetEnd(m_savedEnd, false);
    }
}

int CPanelObject::GetStartX() const
{
    return m_scale ? m_scale->TimeToX(GetStart()) : 0;
}

int CPanelObject::GetEndX() const
{
    return m_scale ? m_scale->TimeToX(GetEnd()) : 0;
}

CRect CPanelObject::GetRect() const
{
    CRect client;
    if (m_line)
        m_line->GetClientRect(&client);
    const int left = GetStartX();
    int right = GetEndX();
    // A very short span can start and end on one pixel; forcing a width of 1 keeps it visible and
    // hittable.
    if (right <= left)
        right = left + 1;
    return CRect(left, client.top, right, client.bottom);
}

CRect CPanelObject::GetInvalidRect() const
{
    CRect r = GetRect();
    r.right += 1;
    r.bottom += 1;
    return r;
}

void CPanelObject::Invalidate()
{
    InvalidateRect(GetInvalidRect(), false);
}

bool CPanelObject::HitTest(POINT point) const
{
    return GetHitRect().PtInRect(point);
}

// The grab zone is three pixels wide, cut to the object's width. Under six pixels the two zones
// overlap: at width 4 they share the middle two pixels. An override of GetMinEdgeWidth makes
// narrower objects return an empty rectangle.
CRect CPanelObject::GetLeftEdgeRect() const
{
    const CRect r = GetRect();
    if (r.Width() < GetMinEdgeWidth())
        return CRect();
    return CRect(r.left, r.top, std::min(r.right, r.left + 3), r.bottom);
}

CRect CPanelObject::GetRightEdgeRect() const
{
    const CRect r = GetRect();
    if (r.Width() < GetMinEdgeWidth())
        return CRect();
    return CRect(std::max(r.left, r.right - 3), r.top, r.right, r.bottom);
}

// The result says whether the object can be selected, not whether its state changed. Deselecting
// also forgets the active edge, so a later selection does not start with a stale one.
bool CPanelObject::SetSelected(bool selected)
{
    if (!IsSelectable())
        return false;
    if (selected != m_selected) {
        m_selected = selected;
        if (!selected)
            m_activeEdge = NoEdge;
        InvalidateRect(GetInvalidRect(), false);
    }
    return true;
}

void CPanelObject::SetHot(bool hot, const void*)
{
    m_hot = hot;
    InvalidateBorder();
}

// Repaints four strips two pixels wide, matching the frame thickness in DrawBorder, so a hover
// change leaves the interior alone. Change both widths together.
void CPanelObject::InvalidateBorder()
{
    const CRect r = GetHitRect();
    InvalidateRect(CRect(r.left, r.top, r.right, r.top + 2));
    InvalidateRect(CRect(r.left, r.bottom - 2, r.right, r.bottom));
    InvalidateRect(CRect(r.left, r.top, r.left + 2, r.bottom));
    InvalidateRect(CRect(r.right - 2, r.top, r.right, r.bottom));
}

CRect CPanelObject::DrawBorder(QPainter* dc, const CRect& rect)
{
    // Hover wins over selection, and selection over the plain frame colour.
    COLORREF colour = GetSysColor(m_hot ? COLOR_HIGHLIGHT : m_selected ? COLOR_WINDOWTEXT : COLOR_APPWORKSPACE);
    EnsureContrast(colour, GetSysColor(COLOR_WINDOW));
    EnsureContrast(colour, GetSysColor(COLOR_BTNFACE));
    const QColor c = ColorFromRef(colour);
    const QRect q = rect.qt();
    dc->fillRect(QRect(q.left(), q.top(), q.width(), std::min(2, q.height())), c);
    // QRect::bottom() is the last row inside the rectangle, so with top 0 and height 20 it is 19
    // and the strip fills rows 18 and 19. The right strip works the same way.
    dc->fillRect(QRect(q.left(), q.bottom() - 1, q.width(), std::min(2, q.height())), c);
    dc->fillRect(QRect(q.left(), q.top(), std::min(2, q.width()), q.height()), c);
    dc->fillRect(QRect(q.right() - 1, q.top(), std::min(2, q.width()), q.height()), c);
    CRect inner = rect;
    inner.DeflateRect(2, 2);
    return inner;
}

bool CPanelObject::DrawSelectionArrows(QPainter* dc, const CRect& rect)
{
    const int y = rect.top + rect.Height() / 2;
    dc->save();
    dc->setPen(Qt::NoPen);
    dc->setBrush(ColorFromRef(GetSysColor(COLOR_WINDOWTEXT)));
    const QPoint left[3] = {{rect.left + 2, y}, {rect.left, y - 2}, {rect.left, y + 2}};
    const QPoint right[3] = {{rect.right - 3, y}, {rect.right - 1, y - 2}, {rect.right - 1, y + 2}};
    dc->drawPolygon(left, 3);
    dc->drawPolygon(right, 3);
    dc->restore();
    return true;
}

void CPanelObject::DrawSelection(QPainter* dc, const CRect& rect)
{
    const int edge = GetSystemMetrics(SM_CYEDGE);
    CRect focus = rect;
    // The call draws the arrows as well as choosing the inset: an override that returns false gets
    // the system edge width instead of 3 pixels.
    focus.DeflateRect(DrawSelectionArrows(dc, rect) ? 3 : edge, edge);
    DrawFocusRect(dc, focus);
}

void CPanelObject::DrawFocusRect(QPainter* dc, const CRect& rect)
{
    ::DrawFocusRect(dc, rect);
    // Kept so that GetLastFocusRect can report where the focus rectangle was last drawn.
    m_lastFocus = rect;
}

void CPanelObject::DrawLabel(QPainter* dc, const CRect& rect)
{
    if (m_label.IsEmpty())
        return;
    const QFont font = FontMgr::GetFont(this)->qt();
    const QFontMetrics metrics(font);
    const QString text = m_label.qt();
    const int textWidth = metrics.horizontalAdvance(text);
    const int edge = GetSystemMetrics(SM_CYEDGE);
    dc->save();
    dc->setFont(font);
    dc->setPen(ColorFromRef(GetSysColor(COLOR_WINDOWTEXT)));
    // drawText takes the baseline, not the top. In a height of 20 with a font height of 14 and
    // ascent of 11, the baseline is 3 + 11 = 14 below the top.
    const int y = rect.top + (rect.Height() - metrics.height()) / 2 + metrics.ascent();
    int x = rect.left + 3 * edge;
    if (m_flags & LabelCentred)
        x = rect.left + (rect.Width() - textWidth) / 2;
    else if (m_flags & LabelRight)
        x = rect.right - textWidth - edge;
    // Repetition starts from whichever x the alignment chose and runs to the right edge; centring
    // takes precedence if both alignment flags are set.
    if (m_flags & LabelRepeated) {
        for (; x < rect.right; x += textWidth + 40 * edge)
            dc->drawText(x, y, text);
    } else {
        dc->drawText(x, y, text);
    }
    dc->restore();
}

void CPanelObject::Draw(QPainter* dc)
{
    const CRect rect = GetRect();
    const CRect inner = DrawBorder(dc, rect);
    // The frame takes two pixels from each side, so an object up to four pixels wide consists of
    // its frame alone.
    if (inner.IsRectEmpty())
        return;
    dc->save();
    // Intersecting keeps the caller's clip in force while stopping long or repeated labels from
    // painting over the frame.
    dc->setClipRect(inner.qt(), Qt::IntersectClip);
    if (m_line)
        m_line->FillBackground(dc, inner);
    DrawLabel(dc, inner);
    if (m_selected)
        DrawSelection(dc, inner);
    dc->restore();
}

// ---- the shared tip ----

namespace {

// The owner is a plain pointer to either the main window's widget or ownOwner; only the latter is
// destroyed with the tip.
struct SharedTip {
    int references = 0;
    std::unique_ptr<CToolTipCtrl> tip;
    std::unique_ptr<QWidget> ownOwner; // when there is no main window
    QWidget* owner = nullptr;
    CString text;
    bool active = false;
};

SharedTip& Tip()
{
    static SharedTip tip;
    return tip;
}

} // namespace

namespace CPanelTip {

void AcquireTip()
{
    SharedTip& shared = Tip();
    // Later callers only raise the count; the first one builds the tip.
    if (shared.references++ > 0)
        return;
    CWnd* main = AfxGetMainWnd();
    shared.owner = main ? main->GetWidget() : nullptr;
    if (!shared.owner) {
        shared.ownOwner = std::make_unique<QWidget>();
        shared.owner = shared.ownOwner.get();
    }
    shared.tip = std::make_unique<CToolTipCtrl>();
    shared.tip->Create(shared.owner, TTS_ALWAYSTIP | TTS_NOPREFIX);
    shared.tip->SetMaxTipWidth(200);
    TOOLINFO info;
    info.uFlags = TTF_TRACK;
    info.hwnd = reinterpret_cast<HWND>(shared.owner);
    // The owner and id 0 together identify the tool, so later update and activation calls must
    // pass the same pair.
    info.uId = 0;
    info.lpszText = const_cast<LPWSTR>(u"");
    shared.tip->AddTool(info);
    shared.text.Empty();
    shared.active = false;
}

void ReleaseTip()
{
    SharedTip& shared = Tip();
    // A surplus release is ignored, keeping the count from going below zero.
    if (shared.references == 0 || --shared.references > 0)
        return;
    if (shared.tip)
        shared.tip->DestroyWindow();
    // The tip was created on the owner, so it goes before the fallback widget. The text stays
    // readable until the next first acquire clears it.
    shared.tip.reset();
    shared.ownOwner.reset();
    shared.owner = nullptr;
    shared.active = false;
}

// The text is recorded even when no tip exists, but the tip then stays inactive. Activation
// happens only on the change from hidden to shown; further calls just replace the text.
void ShowTip(const CString& text)
{
    SharedTip& shared = Tip();
    shared.text = text;
    if (!shared.tip)
        return;
    shared.tip->UpdateTipText(text, shared.owner, 0);
    if (!shared.active) {
        shared.active = true;
        shared.tip->TrackActivate(TRUE, shared.owner, 0);
    }
}

void MoveTip(int screenX, int screenY)
{
    SharedTip& shared = Tip();
    if (shared.tip && shared.active)
        shared.tip->TrackPosition(screenX, screenY);
}

void HideTip()
{
    SharedTip& shared = Tip();
    if (shared.tip && shared.active)
        shared.tip->TrackActivate(FALSE, shared.owner, 0);
    shared.active = false;
}

CString GetTipText()
{
    return Tip().text;
}

bool IsTipActive()
{
    return Tip().active;
}

int GetTipReferences()
{
    return Tip().references;
}

} // namespace CPanelTip
