/*
 * Runs one row of the time line: it keeps objects with start and end times, draws them through the
 * shared scale, and turns mouse, key and focus events from OnEvent into selecting, dragging and
 * deleting. A press that grabs an object moves it from m_objects to m_captured; DragObject then
 * changes its times and EndCapture inserts it again by its new start. Code that walks the objects
 * during a drag therefore has to look at both places. The row deletes the objects still listed
 * when it is destroyed, and tells its owner of moves, selections and a changed extent.
 */
#include <player/timeline/PanelLine.h>

#include <platform/win/ui/Cursors.h>
#include <platform/win/ui/Gdi.h>
#include <platform/win/ui/WindowTimers.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <climits>

using namespace QVXCtrl::QVXGDI;

namespace {

// The widget that holds the focus, updated after each change, so that a
// line receiving the focus still sees the one that lost it.
QPointer<QWidget>& FocusHolder()
{
    static QPointer<QWidget> holder;
    static const bool connected = [] {
        // The connection is tried once per process. Without a QApplication at that moment it is
        // not made, and the holder stays null.
        if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
            QObject::connect(app, &QApplication::focusChanged, app,
                             [](QWidget*, QWidget* now) { FocusHolder() = now; });
        return true;
    }();
    (void)connected;
    return holder;
}

} // namespace

CPanelLine::CPanelLine(IPanelLine* owner, tagTIMESCALE* scale, int style)
    : m_owner(owner), m_style(style), m_scale(scale)
{
    // Makes the connection with the first line built, so that the holder already follows the focus
    // when a line gets its FocusIn.
    FocusHolder();
}

CPanelLine::~CPanelLine()
{
    // Passing true ends a drag first, which puts the dragged object back into the list; otherwise
    // it would not be deleted with the others.
    RemoveAllObjects(true);
    if (QWidget* widget = GetWidget())
        delete widget;
}

BOOL CPanelLine::Create(QWidget* parent, const RECT& rect, UINT id)
{
    if (GetWidget())
        return FALSE;
    auto* widget = new QWidget(parent);
    widget->setGeometry(CRect(rect).qt());
    // Hovering needs moves without a pressed button, which Qt sends just to widgets that track the
    // mouse.
    widget->setMouseTracking(true);
    widget->setFocusPolicy(Qt::ClickFocus);
    // Qt no longer clears the widget before painting, so Paint has to cover the whole update
    // region itself.
    widget->setAttribute(Qt::WA_OpaquePaintEvent);
    SubclassWindow(widget);
    SetDlgCtrlID(static_cast<int>(id));
    widget->show();
    return TRUE;
}

// ---- the object array ----

CPanelObject* CPanelLine::GetObjectAt(int index) const
{
    if (index < 0 || index >= GetObjectCount())
        return nullptr;
    return m_objects[static_cast<size_t>(index)];
}

// Gives the index at which an object starting at t keeps the movable objects in start order. Equal
// starts go in front: with starts 10, 20 and 30, t = 20 gives 1. Objects that are not movable may
// stand anywhere and are passed over.
int CPanelLine::InsertionIndex(LONGLONG t) const
{
    const int n = GetObjectCount();
    if (!m_pointObjects) {
        for (int i = 0; i < n; ++i)
            if (m_objects[i]->IsMovable() && m_objects[i]->GetStart() >= t)
                return i;
        return n;
    }
    // Objects added in time order go at or next to the end.
    if (n > 0 && m_objects[n - 1]->IsMovable()) {
        if (m_objects[n - 1]->GetStart() < t)
            return n;
        if (n == 1 || (m_objects[n - 2]->IsMovable() && m_objects[n - 2]->GetStart() < t))
            return n - 1;
    }
    // The movable objects are in start order: the first of them that does
    // not start earlier is found by halving.
    int lo = 0;
    // With starts 10, 20, 20, 30 and t = 20, the middle is index 2 and fits, then index 1 fits,
    // then index 0 is too early, so the result is 1, the first of the equal ones.
    int hi = n;
    int best = n;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        // An object that is not movable says nothing about the order, so the next movable one to
        // the right stands in for it. If there is none before hi, the search goes on to the left
        // of mid.
        int j = mid;
        while (j < hi && !m_objects[j]->IsMovable())
            ++j;
        if (j == hi) {
            hi = mid;
            continue;
        }
        if (m_objects[j]->GetStart() >= t) {
            best = j;
            hi = mid;
        } else {
            lo = j + 1;
        }
    }
    return best;
}

int CPanelLine::FindObject(const CPanelObject* object) const
{
    // A dragged object is out of m_present, so it is reported as -1 until EndCapture puts it back.
    if (!object || !Contains(object))
        return -1;
    if (m_pointObjects && object->IsMovable()) {
        // Objects with the same start stand from this index on, so the walk is usually short. The
        // full search below still finds an object that is out of order.
        int i = InsertionIndex(object->GetStart());
        for (; i < GetObjectCount(); ++i)
            if (m_objects[i] == object)
                return i;
    }
    const auto it = std::find(m_objects.begin(), m_objects.end(), object);
    return it == m_objects.end() ? -1 : static_cast<int>(it - m_objects.begin());
}

LONGLONG CPanelLine::GetExtent() const
{
    // The dragged object is missing from m_objects, so a sum over the list would be too small;
    // DragObject keeps m_extentAtDrag up to date instead.
    if (m_captured)
        return m_extentAtDrag;
    if (!m_extentValid) {
        LONGLONG extent = 0;
        for (const CPanelObject* object : m_objects)
            extent = std::max(extent, object->GetEnd());
        m_extentCache = extent;
        m_extentValid = true;
    }
    return m_extentCache;
}

void CPanelLine::ReportExtentIfChanged(LONGLONG before)
{
    const LONGLONG after = GetExtent();
    if (after != before && m_owner)
        m_owner->ExtentChanged(this, after);
}

bool CPanelLine::AddObject(CPanelObject* object, LONGLONG start, LONGLONG end)
{
    // On false nothing was taken over, and the caller still owns the object.
    if (!object || Contains(object))
        return false;
    const LONGLONG before = GetExtent();
    object->SetStart(start, true);
    object->SetEnd(end, true);
    const int at = InsertionIndex(object->GetStart());
    m_objects.insert(m_objects.begin() + at, object);
    m_present.insert(object);
    // An added object can just enlarge the extent, so the cached value is raised without walking
    // the list. Removing one may lower it, which is why RemoveObjectAt drops the cache.
    if (m_extentValid)
        m_extentCache = std::max(m_extentCache, object->GetEnd());
    object->Invalidate();
    ReportExtentIfChanged(before);
    return true;
}

// Takes the object off the line without deleting it; it belongs to the caller from then on. The
// hot pointer and the painted position are dropped too, so that neither refers to an object that
// may soon be gone.
CPanelObject* CPanelLine::RemoveObjectAt(int index)
{
    CPanelObject* object = GetObjectAt(index);
    if (!object)
        return nullptr;
    m_objects.erase(m_objects.begin() + index);
    m_present.erase(object);
    m_painted.erase(object);
    m_extentValid = false;
    if (m_hot == object)
        m_hot = nullptr;
    object->Invalidate();
    return object;
}

bool CPanelLine::RemoveObject(CPanelObject* object)
{
    const int index = FindObject(object);
    if (index >= 0)
        return RemoveObjectAt(index) != nullptr;
    if (object && object == m_captured)
        CancelDrag();
    return false;
}

bool CPanelLine::DeleteObject(CPanelObject* object)
{
    if (!object)
        return false;
    const LONGLONG before = GetExtent();
    // The drag has to end first: RemoveObject does not find a captured object in the list and
    // would return false.
    if (object == m_captured)
        CancelDrag();
    if (object == m_hot)
        m_hot = nullptr;
    // The owner is told while the object is still alive and listed; after the delete below the
    // pointer must not be used.
    if (m_owner)
        m_owner->ObjectRemoving(this, object);
    const bool removed = RemoveObject(object);
    if (!removed)
        return false;
    delete object;
    ReportExtentIfChanged(before);
    return true;
}

void CPanelLine::RemoveAllObjects(bool cancel)
{
    if (cancel) {
        CancelDrag();
        m_hot = nullptr;
    }
    std::vector<CPanelObject*> objects;
    // The list is emptied before the objects are deleted, so a destructor that calls back into the
    // line finds no half-deleted neighbours.
    objects.swap(m_objects);
    m_present.clear();
    m_painted.clear();
    m_extentValid = false;
    if (m_hot && !m_captured)
        m_hot = nullptr;
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        delete *it;
    if (GetWidget())
        GetWidget()->update();
}

// ---- selection ----

bool CPanelLine::SelectObject(CPanelObject* object)
{
    // The others lose their selection before the new object is asked, so a null object, or one
    // that refuses, leaves them unselected and gives false.
    for (CPanelObject* other : m_objects)
        if (other != object && other->IsSelected())
            other->SetSelected(false);
    // The dragged object is outside m_objects, so the loop above does not reach it.
    if (m_captured && m_captured != object && m_captured->IsSelected())
        m_captured->SetSelected(false);
    if (!object || !object->SetSelected(true))
        return false;
    if (m_owner)
        m_owner->SelectionChanged(this, object);
    return true;
}

CPanelObject* CPanelLine::GetSelectedObject() const
{
    if (m_captured)
        return m_captured;
    for (CPanelObject* object : m_objects)
        if (object->IsSelected())
            return object;
    return nullptr;
}

CPanelObject* CPanelLine::HitTestObject(POINT point)
{
    if (!PtInClient(point))
        return nullptr;
    // Later objects are drawn over earlier ones, so the search runs backwards and finds the
    // topmost. Finding an object also selects it.
    for (int i = GetObjectCount() - 1; i >= 0; --i) {
        CPanelObject* object = m_objects[i];
        if (object->HitTest(point)) {
            SelectObject(object);
            return object;
        }
    }
    return nullptr;
}

CPanelObject* CPanelLine::SelectNextObject()
{
    const CPanelObject* selected = GetSelectedObject();
    // Objects that refuse the selection are passed over. There is no wrap: after the last object
    // the result is null. A selected object that is being dragged has index -1, so the search then
    // starts at 0.
    int i = selected ? FindObject(selected) + 1 : 0;
    for (; i < GetObjectCount(); ++i)
        if (SelectObject(m_objects[i]))
            return m_objects[i];
    return nullptr;
}

CPanelObject* CPanelLine::SelectPreviousObject()
{
    const CPanelObject* selected = GetSelectedObject();
    int i = selected ? FindObject(selected) - 1 : GetObjectCount() - 1;
    // For an object outside the list the line above gives -2, which would end the search at once;
    // it starts at the last object instead.
    if (selected && FindObject(selected) < 0)
        i = GetObjectCount() - 1;
    for (; i >= 0; --i)
        if (SelectObject(m_objects[i]))
            return m_objects[i];
    return nullptr;
}

bool CPanelLine::CanDeleteSelectedObject() const
{
    const CPanelObject* selected = GetSelectedObject();
    return selected && selected->IsDeletable();
}

bool CPanelLine::DeleteSelectedObject()
{
    CPanelObject* selected = GetSelectedObject();
    if (selected && selected->IsDeletable())
        return DeleteObject(selected);
    MessageBeep(0);
    return false;
}

void CPanelLine::SetActive(bool active)
{
    if (active) {
        SetFocus();
    } else if (CPanelObject* selected = GetSelectedObject()) {
        selected->SetSelected(false);
        selected->Invalidate();
    }
    for (CPanelObject* object : m_objects)
        object->SetFillColour(m_background);
}

bool CPanelLine::PtInClient(POINT point) const
{
    CRect client;
    GetClientRect(&client);
    return client.PtInRect(point);
}

int CPanelLine::GetMaxHeight() const
{
    if ((m_style & FixedHeight) && GetWidget())
        return GetWidget()->height();
    return m_maxHeight;
}

int CPanelLine::GetPreferredHeight() const
{
    return m_backgroundBitmap.IsEmpty() ? 25 : m_backgroundBitmap.Height();
}

void CPanelLine::SetFont(const LOGFONT& font, bool pointSize)
{
    FontMgr::SetFont(this, font, pointSize);
}

// ---- the mouse ----

int CPanelLine::HitKind(CPanelObject* object, POINT point) const
{
    if (!object)
        return DragNone;
    int kind = DragNone;
    if (object->GetBodyRect().PtInRect(point))
        kind = DragBody;
    // The edges are tested after the body and win over it. On an object so narrow that the edge
    // areas overlap, the right edge wins.
    if (object->IsResizable()) {
        if (object->GetRightEdgeRect().PtInRect(point))
            kind = DragRight;
        else if (object->GetLeftEdgeRect().PtInRect(point))
            kind = DragLeft;
    }
    // An object that may be resized but not moved can still be dragged by its edges; just its body
    // gives no drag.
    if (kind == DragBody && !(object->IsMovable() && object->IsBodyDraggable()))
        kind = DragNone;
    return kind;
}

void CPanelLine::BeginCapture(CPanelObject* object, int kind, int grabOffset)
{
    SetCapture();
    m_captureHeld = true;
    // Read before m_captured is set, because from then on GetExtent returns m_extentAtDrag itself.
    m_extentAtDrag = GetExtent();
    m_captured = object;
    m_dragKind = kind;
    m_grabOffset = grabOffset;
    object->BeginDrag();
    // Out of the list, the object does not count as its own neighbour, and its changing start
    // cannot upset the order that InsertionIndex relies on.
    const int index = FindObject(object);
    if (index >= 0) {
        m_objects.erase(m_objects.begin() + index);
        m_present.erase(object);
    }
}

void CPanelLine::OnLButtonDown(int x, int y)
{
    if (!m_enabled) {
        MessageBeep(0);
        return;
    }
    m_lastX = x;
    // A capture still held here means that the release of an earlier drag did not arrive, so that
    // drag is ended first.
    if (m_captureHeld)
        EndCapture();
    SetActive(true);
    const POINT point{x, y};
    CPanelObject* found = nullptr;
    for (int i = GetObjectCount() - 1; i >= 0 && !found; --i)
        if (m_objects[i]->IsSelectable() && m_objects[i]->HitTest(point))
            found = m_objects[i];
    if (m_hot)
        m_hot->OnMouseDown(x, y);
    if (!found) {
        for (CPanelObject* object : m_objects)
            if (object->IsSelected())
                object->SetSelected(false);
        return;
    }
    const int kind = HitKind(found, point);
    if (kind != DragNone) {
        // The offset keeps the grabbed edge from jumping to the pointer. For a right edge at 180
        // pressed at 178 it is -2, and DragObject's x - grabOffset gives 180 again.
        const int grab = kind == DragRight ? x - found->GetEndX() : x - found->GetStartX();
        BeginCapture(found, kind, grab);
    }
    SelectObject(found);
    if (kind == DragLeft)
        found->SetActiveEdge(CPanelObject::LeftEdge);
    else if (kind == DragRight)
        found->SetActiveEdge(CPanelObject::RightEdge);
}

void CPanelLine::OnLButtonUp(int x, int y)
{
    m_lastX = x;
    if (m_hot)
        m_hot->OnMouseUp(x, y);
    if (m_captured)
        EndCapture();
    StopAutoScroll();
}

void CPanelLine::StopAutoScroll()
{
    if (m_autoScrolling)
        KillTimer(GetSafeHwnd(), kDragTimer);
    m_autoScrolling = false;
}

void CPanelLine::OnMouseMove(int x, int y, bool leftDown)
{
    m_lastX = x;
    // A move without the left button means the release was missed, so the drag ends here.
    if (!leftDown && m_captured)
        EndCapture();
    m_mouseTracked = true;
    if (m_captured) {
        const bool partial = m_scale->visibleStart > 0 || m_scale->visibleEnd < m_scale->length;
        if (m_scale->dragBeyondView && partial) {
            CRect client;
            GetClientRect(&client);
            // The edge or start being dragged, not the pointer, is compared with the margins.
            // Inside them the object follows the mouse; outside, a timer of 100 ms takes over, and
            // the moves then just store m_lastX for AutoScrollStep.
            const int px = x - m_grabOffset;
            if (px >= client.left + m_scale->leftMargin && px <= client.right - m_scale->rightMargin) {
                StopAutoScroll();
            } else if (!m_autoScrolling) {
                m_autoScrolling = true;
                m_endReached = false;
                SetTimer(GetSafeHwnd(), kDragTimer, 100, nullptr);
            }
        }
        if (!m_autoScrolling)
            DragObject(x, m_dragKind, m_captured, m_grabOffset);
        return;
    }
    if (!m_enabled)
        return;
    const POINT point{x, y};
    CPanelObject* hot = nullptr;
    for (int i = GetObjectCount() - 1; i >= 0 && !hot; --i)
        if (m_objects[i]->IsSelectable() && m_objects[i]->HitTest(point))
            hot = m_objects[i];
    const void* context = m_owner ? m_owner->GetHoverContext() : nullptr;
    if (hot != m_hot) {
        if (m_hot) {
            m_hot->SetHot(false, context);
            m_hot->SetDragModeBody();
        }
        m_hot = hot;
        if (hot)
            hot->SetHot(true, context);
    }
    if (!hot)
        return;
    const int kind = HitKind(hot, point);
    if (kind == DragLeft) {
        if (hot->GetHoverEdge() != CPanelObject::LeftEdge)
            hot->SetDragModeLeftEdge();
    } else if (kind == DragRight) {
        if (hot->GetHoverEdge() != CPanelObject::RightEdge)
            hot->SetDragModeRightEdge();
    } else if (hot->GetHoverEdge() != CPanelObject::NoEdge) {
        hot->SetDragModeBody();
    }
    hot->OnMouseMove(x, y);
}

void CPanelLine::OnMouseLeave()
{
    if (m_hot) {
        m_hot->SetHot(false, m_owner ? m_owner->GetHoverContext() : nullptr);
        m_hot->SetDragModeBody();
    }
    m_hot = nullptr;
    m_mouseTracked = false;
}

void CPanelLine::OnSetCursor()
{
    QWidget* widget = GetWidget();
    if (!widget)
        return;
    // During a drag the kind of drag sets the cursor, since the captured object is out of the list
    // and the pointer may have left it.
    if (m_captured && (m_dragKind == DragLeft || m_dragKind == DragRight)) {
        ::SetCursor(widget, LoadCursor(nullptr, IDC_SIZEWE));
        return;
    }
    if (m_captured && m_dragKind == DragBody) {
        ::SetCursor(widget, LoadCursorResource(IDC_TAVEX_HAND));
        return;
    }
    const QPoint at = widget->mapFromGlobal(QCursor::pos());
    const POINT point{at.x(), at.y()};
    for (CPanelObject* object : m_objects) {
        if (!object->IsSelectable() || !object->HitTest(point))
            continue;
        if (object->IsResizable() &&
            (object->GetLeftEdgeRect().PtInRect(point) || object->GetRightEdgeRect().PtInRect(point))) {
            ::SetCursor(widget, LoadCursor(nullptr, IDC_SIZEWE));
            return;
        }
        if (object->IsMovable()) {
            ::SetCursor(widget, LoadCursorResource(IDC_TAVEX_HAND));
            return;
        }
    }
    ::SetCursor(widget, nullptr);
}

// ---- dragging ----

void CPanelLine::DragObject(int x, int kind, CPanelObject* object, int grabOffset)
{
    if (!object)
        return;
    CRect client;
    GetClientRect(&client);
    const int c = std::min(x - grabOffset, static_cast<int>(client.right));
    // The smallest width is given in pixels and turned into time at the current zoom: 4 pixels at
    // 1000 units each are 4000.
    const LONGLONG minEdge = static_cast<LONGLONG>(object->GetMinEdgeWidth()) * m_scale->unitsPerPixel;
    if (kind == DragLeft) {
        // As c is x - grabOffset, the bound -grabOffset treats a pointer left of the widget as if
        // it stood at x = 0.
        LONGLONG t = m_scale->XToTime(std::max(c, -grabOffset));
        // The nearest movable, non-floating object before this one bounds it.
        LONGLONG bound = 0;
        bool hasBound = false;
        for (CPanelObject* other : m_objects) {
            if (other == object || !other->IsMovable() || other->IsFloating())
                continue;
            // Neighbours are picked by GetDragStartTime, not by the current start, which this drag
            // is changing; so the same objects bound it throughout.
            if (other->GetStart() < object->GetDragStartTime() && (!hasBound || other->GetEnd() > bound)) {
                bound = other->GetEnd();
                hasBound = true;
            }
        }
        if (hasBound)
            t = std::max(t, bound);
        if (m_scale->TimeToX(t) != object->GetStartX()) {
            const LONGLONG end = object->GetEnd();
            // Keeps the smallest width: with the end at 50000 and a minimum of 4000, the start
            // gets no later than 46000. The end is written again after SetStart, so that the left
            // edge alone moves whatever SetStart does to it.
            t = std::min(t, end - minEdge);
            object->SetStart(t, false);
            object->SetEnd(end, false);
            if (m_owner)
                m_owner->ObjectMoved(this, object);
        }
    } else if (kind == DragRight) {
        const int d = std::max(0, c);
        if (d != object->GetEndX()) {
            LONGLONG t = m_scale->XToTime(d);
            t = std::max(t, object->GetStart() + minEdge);
            object->SetEnd(t, false);
            PushFollowers(object);
            if (m_owner)
                m_owner->ObjectMoved(this, object);
        }
    } else if (kind == DragBody) {
        PlaceObject(object, m_scale->XToTime(c), true, m_scale->XToTime(x));
    }
    m_extentValid = false;
    // The search begins with the dragged object, because it is not in m_objects.
    LONGLONG largest = object->GetEnd();
    for (const CPanelObject* other : m_objects)
        largest = std::max(largest, other->GetEnd());
    // During the drag the owner hears just of an extent beyond the scale's length, such as an end
    // at 65000 on a length of 60000. A smaller change is reported by EndCapture. The new value is
    // stored first, so that GetExtent already returns it inside the owner's call.
    if (largest > m_scale->length) {
        m_extentAtDrag = largest;
        if (m_owner)
            m_owner->ExtentChanged(this, largest);
    }
    InvalidateMoved();
}

void CPanelLine::PushFollowers(CPanelObject* object)
{
    LONGLONG limit = 0;
    bool moved = false;
    for (CPanelObject* other : m_objects) {
        if (other == object || !other->IsMovable())
            continue;
        // Starts a chain of pushes along the start order. With this object at 0 to 30 and others
        // at 20 to 25, 25 to 40 and 50 to 60, each keeping its length, the first goes to 30 to 35,
        // the second to 35 to 50, and the third stays.
        if (other->GetStart() < object->GetEnd() && other->GetEnd() > object->GetStart())
            limit = std::max(limit, object->GetEnd());
        if (other->GetStart() < limit) {
            // Marks the pushed object as dragging, so that EndCapture finds it and ends its drag
            // together with the grabbed one.
            if (m_captured && !other->IsDragging())
                other->BeginDrag();
            other->SetStart(limit, false);
            limit = other->GetEnd();
            moved = true;
        }
    }
    if (moved && m_owner)
        for (CPanelObject* other : m_objects)
            m_owner->ObjectMoved(this, other);
}

void CPanelLine::PlaceObject(CPanelObject* object, LONGLONG t, bool dragging, LONGLONG pointerTime)
{
    const LONGLONG before = GetExtent();
    if (!dragging) {
        RemoveObject(object);
    } else {
        for (CPanelObject* other : m_objects)
            if (other != object && other->IsDragging())
                other->EndDrag(false);
    }
    const LONGLONG duration = object->GetDuration();
    CPanelObject* previous = nullptr;
    CPanelObject* hit = nullptr;
    CPanelObject* beforeHit = nullptr;
    for (CPanelObject* other : m_objects) {
        if (other == object || !other->IsMovable())
            continue;
        // Finds the first movable object that overlaps the wanted span from t to t + duration, and
        // the one before it.
        if (other->GetStart() < t + duration && other->GetEnd() >= t) {
            hit = other;
            beforeHit = previous;
            break;
        }
        previous = other;
    }
    LONGLONG start = t;
    if (hit) {
        // The half of the hit object decides the side: by the pointer in a drag, otherwise by t.
        // With a hit from 100 to 200, a duration of 40 and the pointer at 140, the start becomes
        // 60, or 80 if the previous object ends there; with the pointer at 170 it becomes 200.
        const LONGLONG middle = hit->GetStart() + hit->GetDuration() / 2;
        if ((dragging ? pointerTime : t) <= middle) {
            start = hit->GetStart() - std::max<LONGLONG>(10, duration);
            start = std::max(start, beforeHit ? beforeHit->GetEnd() : 0);
        } else {
            start = hit->GetEnd();
        }
    }
    object->SetStart(start, false);
    if (!dragging)
        AddObject(object, start, start + duration);
    else if (m_owner)
        m_owner->ObjectMoved(this, object);
    m_extentValid = false;
    if (!dragging)
        ReportExtentIfChanged(before);
}

void CPanelLine::EndCapture()
{
    StopAutoScroll();
    if (!m_captured) {
        if (m_captureHeld)
            ReleaseCapture();
        m_captureHeld = false;
        m_dragKind = DragNone;
        return;
    }
    // Taken while m_captured is still set, so it is the extent as known during the drag; the last
    // line compares it with the one counted from the full list.
    const LONGLONG extent = GetExtent();
    if (m_captureHeld)
        ReleaseCapture();
    m_captureHeld = false;
    m_dragKind = DragNone;
    CPanelObject* object = m_captured;
    // Cleared before the owner is called, so that calls back into the line find no drag under way
    // and the object in its place in the list.
    m_captured = nullptr;
    m_grabOffset = 0;
    m_objects.insert(m_objects.begin() + InsertionIndex(object->GetStart()), object);
    m_present.insert(object);
    object->EndDrag(true);
    object->SetActiveEdge(CPanelObject::NoEdge);
    object->Invalidate();
    if (m_owner)
        m_owner->ObjectChanged(this, object);
    // Ends the drag of the objects that PushFollowers moved along.
    for (CPanelObject* other : m_objects)
        if (other->IsDragging())
            other->EndDrag(true);
    m_extentValid = false;
    ReportExtentIfChanged(extent);
}

// Goes through EndCapture just as a button release does: the object returns to the list with the
// times it has reached, and the owner hears ObjectChanged.
void CPanelLine::CancelDrag()
{
    if (m_captureHeld || m_captured)
        EndCapture();
    m_grabOffset = 0;
}

bool CPanelLine::AutoScrollStep()
{
    // The result tells WindowProc whether to keep the timer: false stops it.
    if (!m_captured)
        return false;
    CRect client;
    GetClientRect(&client);
    const int x = m_lastX;
    if (x >= client.right) {
        if (m_endReached)
            return false;
        if (m_owner)
            m_owner->ScrollRightWhileDragging();
        const LONGLONG start = m_captured->GetStart();
        const LONGLONG end = m_captured->GetEnd();
        // The owner has scrolled the view, so the same right edge now stands for a later time. If
        // the object's times still do not change, the end is reached and the timer stops.
        DragObject(client.right, m_dragKind, m_captured, 0);
        if (m_captured->GetStart() == start && m_captured->GetEnd() == end) {
            m_endReached = true;
            return false;
        }
        return true;
    }
    if (x < client.left) {
        if (m_owner)
            m_owner->ScrollLeftWhileDragging();
        DragObject(client.left, m_dragKind, m_captured, m_grabOffset);
        return true;
    }
    return false;
}

void CPanelLine::InvalidateMoved()
{
    CRect client;
    GetClientRect(&client);
    auto check = [&](CPanelObject* object) {
        const auto it = m_painted.find(object);
        if (it == m_painted.end()) {
            object->Invalidate();
            return;
        }
        if (it->second.start == object->GetStart() && it->second.end == object->GetEnd())
            return;
        // The strip covers the last painted place and the present one: painted at 100 to 150 and
        // now at 130 to 180, it runs from 100 to 180. Without the old part, a trace of the object
        // would stay behind.
        const int a = std::min(m_scale->TimeToX(it->second.start), object->GetStartX());
        int b = std::max(m_scale->TimeToX(it->second.end), object->GetEndX());
        // An object at a single time would give an empty rectangle, so at least one pixel is
        // taken.
        if (b <= a)
            b = a + 1;
        InvalidateRect(CRect(a, client.top, b, client.bottom), true);
        object->Invalidate();
    };
    for (CPanelObject* object : m_objects)
        check(object);
    if (m_captured)
        check(m_captured);
}

// Moves the active edge of the selected object by a step in time; a negative step goes left. It
// does nothing during a mouse drag or without an active edge.
bool CPanelLine::NudgeRight(LONGLONG step)
{
    CPanelObject* object = GetSelectedObject();
    if (m_captured || !object)
        return false;
    const int edge = object->GetActiveEdge();
    if (edge == CPanelObject::NoEdge)
        return false;
    const int kind = edge == CPanelObject::LeftEdge ? DragLeft : DragRight;
    const LONGLONG time = edge == CPanelObject::LeftEdge ? object->GetStart() : object->GetEnd();
    const int pixel = m_scale->TimeToX(time);
    int target = m_scale->TimeToX(std::max<LONGLONG>(0, time + step));
    // A step smaller than a pixel would be lost in the rounding, so the edge moves by at least
    // one: a step of 200 at 1000 units per pixel that stays on pixel 45 goes to 46.
    if (target == pixel)
        target += step < 0 ? -1 : 1;
    // DragObject compares neighbours with the object's drag start time, so the nudge is wrapped in
    // a short drag of its own.
    object->BeginDrag();
    DragObject(target, kind, object, 0);
    object->EndDrag(true);
    return true;
}

// ---- keys and focus ----

void CPanelLine::OnKeyDown(int virtualKey)
{
    if (virtualKey != VK_DELETE)
        return;
    if (!m_enabled) {
        MessageBeep(0);
        return;
    }
    // The owner is called during a deletion; a Delete key that comes in meanwhile is ignored, so
    // the selected object is not deleted twice.
    if (m_deleting)
        return;
    CPanelObject* selected = GetSelectedObject();
    if (!selected || !selected->IsDeletable() || !selected->CanDelete()) {
        MessageBeep(0);
        return;
    }
    m_deleting = true;
    if (m_owner)
        m_owner->BeginDelete();
    if (DeleteObject(selected) && m_owner)
        m_owner->EndDelete();
    m_deleting = false;
}

void CPanelLine::OnKillFocus()
{
    // A drag does not outlive the focus, for instance when a dialog opens in the middle of it.
    CancelDrag();
}

void CPanelLine::OnSysColorChange()
{
    for (CPanelObject* object : m_objects)
        object->SetFillColour(m_background);
}

// ---- painting ----

void CPanelLine::InvalidateRect(const CRect& rect, bool)
{
    // During a bulk change single requests are dropped, as EndBulkChange updates the whole widget.
    if (m_bulk > 0)
        return;
    if (QWidget* widget = GetWidget())
        widget->update(rect.qt());
}

void CPanelLine::EndBulkChange()
{
    // Bulk changes may be nested: just the end that brings the count to 0 repaints, and a surplus
    // end is ignored.
    if (m_bulk > 0 && --m_bulk == 0)
        if (QWidget* widget = GetWidget())
            widget->update();
}

void CPanelLine::RepaintNow()
{
    // Unlike update(), repaint() paints before it returns.
    if (QWidget* widget = GetWidget())
        widget->repaint();
}

void CPanelLine::FillBackground(QPainter* dc, const CRect& rect)
{
    dc->fillRect(rect.qt(), ColorFromRef(m_background.Resolve()));
}

void CPanelLine::Paint(QPainter* dc, const CRect& rect)
{
    // The whole box is filled: icons with transparent parts are then drawn
    // over the background, not over an earlier frame.
    const QRect box = m_updateRegion.boundingRect().intersected(rect.qt());
    if (!m_backgroundBitmap.IsEmpty()) {
        BitmapDC tile(m_backgroundBitmap);
        tile.TileInto(dc, CRect(box));
    } else {
        dc->fillRect(box, ColorFromRef(m_background.Resolve()));
    }
    DrawTitle(dc, rect, CRect(box));
}

void CPanelLine::DrawTitle(QPainter* dc, const CRect& client, const CRect& clip)
{
    if (m_title.IsEmpty())
        return;
    const QFont font = FontMgr::GetFont(this)->qt();
    const QFontMetrics metrics(font);
    const QString text = m_title.qt();
    const int textWidth = metrics.horizontalAdvance(text);
    const int edge = GetSystemMetrics(SM_CYEDGE);
    dc->save();
    dc->setFont(font);
    dc->setPen(ColorFromRef(GetTitleColour()));
    // drawText takes the baseline, so the ascent is added: a height of 25, a font height of 15 and
    // an ascent of 12 give 5 + 12 = 17 below the top.
    const int y = client.top + (client.Height() - metrics.height()) / 2 + metrics.ascent();
    // By default the title hangs on time 0 and scrolls away with the view; centred and
    // right-aligned titles stay with the window.
    int x = client.left + m_scale->TimeToX(0) + 3 * edge;
    if (m_style & TitleCentred)
        x = client.left + (client.Width() - textWidth) / 2;
    else if (m_style & TitleRight)
        x = client.right - textWidth - edge;
    if (m_style & TitleRepeated) {
        // Copies of the title fill the row up to its right side, but those outside the clip are
        // skipped.
        for (; x < client.right; x += textWidth + 40 * edge)
            if (x + textWidth >= clip.left && x < clip.right)
                dc->drawText(x, y, text);
    } else {
        dc->drawText(x, y, text);
    }
    dc->restore();
}

void CPanelLine::DrawContents(QPainter* dc)
{
    CRect client;
    GetClientRect(&client);
    if (m_style & Framed) {
        dc->setPen(ColorFromRef(m_frame.Resolve()));
        dc->setBrush(Qt::NoBrush);
        // With a one pixel pen, drawRect reaches one pixel beyond the given width and height,
        // hence the - 1 to keep the frame inside.
        dc->drawRect(client.left, client.top, client.Width() - 1, client.Height() - 1);
    }
    dc->setFont(FontMgr::GetFont(this)->qt());
    dc->setPen(ColorFromRef(GetPenColour()));
    DrawObjects(dc);
}

void CPanelLine::DrawObject(QPainter* dc, CPanelObject* object)
{
    if (!m_updateRegion.intersects(object->GetHitRect().qt()))
        return;
    ++m_drawnInLastPaint;
    object->Draw(dc);
}

void CPanelLine::DrawObjects(QPainter* dc)
{
    if (m_pointObjects) {
        // Objects on one time: only those whose time falls near the region.
        constexpr int kReach = 64;
        const QRect box = m_updateRegion.boundingRect();
        // An icon may reach to either side of its time, so the span is widened by 64 pixels; an
        // icon reaching further than that would be missing at the region's edge.
        const LONGLONG from = m_scale->XToTime(box.left() - kReach);
        const LONGLONG to = m_scale->XToTime(box.right() + kReach);
        // At a wide zoom hundreds of markers share a pixel: of identical
        // stamps on one rectangle only the last drawn can show.
        m_shown.clear();
        for (int i = InsertionIndex(from); i < GetObjectCount(); ++i) {
            CPanelObject* object = m_objects[i];
            // The movable objects are in start order, so none after this one can fall into the
            // span. Other objects do not end the loop.
            if (object->IsMovable() && object->GetStart() > to)
                break;
            const QRect rect = object->GetHitRect().qt();
            if (m_updateRegion.intersects(rect))
                m_shown.push_back({object, rect, false});
        }
        struct Stamp {
            QRect rect;
            qint64 picture;
        };
        std::vector<Stamp> stamps; // those whose rectangle starts at the current left
        // Runs from the topmost object down: of three equal stamps on one rectangle the last is
        // kept and the two before it are marked covered. An object without a stamp is not marked
        // and so is drawn.
        for (auto it = m_shown.rbegin(); it != m_shown.rend(); ++it) {
            qint64 picture = 0;
            if (!it->object->GetStamp(picture))
                continue;
            // Equal rectangles normally follow each other in time order, so the list can be
            // dropped when the left side changes. It stays short, and a missed match costs just
            // one more drawing.
            if (!stamps.empty() && stamps.front().rect.left() != it->rect.left())
                stamps.clear();
            const auto same = [&](const Stamp& s) { return s.picture == picture && s.rect == it->rect; };
            if (std::find_if(stamps.begin(), stamps.end(), same) != stamps.end())
                it->covered = true;
            else
                stamps.push_back({it->rect, picture});
        }
        // Drawn in list order again, so that later objects still lie over earlier ones.
        for (const Shown& shown : m_shown) {
            if (!shown.covered) {
                ++m_drawnInLastPaint;
                shown.object->Draw(dc);
            }
        }
    } else {
        for (CPanelObject* object : m_objects)
            DrawObject(dc, object);
    }
    // The dragged object is not in the list; drawn last, it lies over the others.
    if (m_captured)
        DrawObject(dc, m_captured);
}

// Notes where the objects stood in this paint; InvalidateMoved needs it to clear their old places.
void CPanelLine::RecordPaintedPositions()
{
    if (m_pointObjects)
        return; // markers never move under a drag
    m_painted.clear();
    for (const CPanelObject* object : m_objects)
        m_painted[object] = {object->GetStart(), object->GetEnd()};
    if (m_captured)
        m_painted[m_captured] = {m_captured->GetStart(), m_captured->GetEnd()};
}

void CPanelLine::PaintInto(QImage& image, const QRegion& region)
{
    // Has to be set before Paint and DrawContents, which read it to decide what to fill and which
    // objects to draw.
    m_updateRegion = region;
    m_drawnInLastPaint = 0;
    QPainter dc(&image);
    dc.setClipRegion(region);
    CRect client;
    GetClientRect(&client);
    Paint(&dc, client);
    DrawContents(&dc);
}

// ---- events ----

LRESULT CPanelLine::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == kDragTimer) {
        if (!AutoScrollStep()) {
            KillTimer(GetSafeHwnd(), kDragTimer);
            m_autoScrolling = false;
        }
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

bool CPanelLine::OnEvent(QEvent* event)
{
    QWidget* widget = GetWidget();
    switch (event->type()) {
    case QEvent::Paint: {
        const QRegion region = static_cast<QPaintEvent*>(event)->region();
        // The picture is built in an image of the widget's size and copied in one go, which avoids
        // flicker. A new image holds undefined pixels, but just the region painted in this event
        // reaches the screen.
        if (m_offscreen.size() != widget->size())
            m_offscreen = QImage(widget->size(), QImage::Format_RGB32);
        // An image is null for an empty size or when memory is short; the line is then painted
        // straight onto the widget.
        if (m_offscreen.isNull()) {
            m_updateRegion = region;
            m_drawnInLastPaint = 0;
            QPainter dc(widget);
            CRect client;
            GetClientRect(&client);
            Paint(&dc, client);
            DrawContents(&dc);
        } else if (!region.boundingRect().isEmpty()) {
            PaintInto(m_offscreen, region);
            QPainter dc(widget);
            dc.setClipRegion(region);
            dc.drawImage(region.boundingRect(), m_offscreen, region.boundingRect());
        }
        RecordPaintedPositions();
        return true;
    }
    case QEvent::MouseButtonPress:
    // Qt sends a double click in place of the second press, so it is handled as a press; otherwise
    // a quick second click could not grab an object.
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            OnLButtonDown(mouse->position().toPoint().x(), mouse->position().toPoint().y());
            OnSetCursor();
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            OnLButtonUp(mouse->position().toPoint().x(), mouse->position().toPoint().y());
            OnSetCursor();
        }
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        OnMouseMove(mouse->position().toPoint().x(), mouse->position().toPoint().y(),
                    (mouse->buttons() & Qt::LeftButton) != 0);
        OnSetCursor();
        return true;
    }
    case QEvent::Leave:
        OnMouseLeave();
        return false;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            OnKeyDown(VK_DELETE);
            return true;
        }
        return false;
    }
    case QEvent::FocusIn:
        // The holder still names the widget that had the focus before. If that is this line
        // itself, there is none to report and null is passed.
        OnSetFocus(FocusHolder().data() == widget ? nullptr : FocusHolder().data());
        return false;
    case QEvent::FocusOut:
        OnKillFocus();
        return false;
    case QEvent::Resize:
        // The image no longer fits; the next paint makes a new one.
        m_offscreen = QImage();
        return false;
    case QEvent::PaletteChange:
        OnSysColorChange();
        return false;
    default:
        return false;
    }
}
