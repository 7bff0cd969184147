/*
 * Draws two rows of the player's time line: one sets bookmark icons at their markers' times, the
 * other shows the visible range as a slider that can be dragged, resized or paged. The zoom row
 * owns its objects through members and lists them in m_objects as plain pointers. A drag or a
 * click beside the slider computes a new range, Apply hands it to the shared scale,
 * UpdateFromScale moves the slider and its ends to what the scale then holds, and the owner hears
 * ObjectMoved.
 */
#include <player/timeline/PlayerPanelLines.h>
#include <player/timeline/TimelineBitmaps.h>

#include <platform/com/Variant.h>
#include <platform/win/ui/Cursors.h>

#include <QPainter>
#include <QWidget>

#include <algorithm>

using namespace QVXCtrl::QVXGDI;

namespace CPlayerPanelLines {

// ---- the marker line ----

Marker::Marker(IPanelLine* owner, tagTIMESCALE* scale) : CPanelLine(owner, scale, FixedHeight)
{
    CPlayerPanelBitmaps::Register();
    SetPointObjects(true);
    SetBackgroundColour(ColorSpec::FromColor(RGB(255, 255, 255)));
}

void Marker::SetBackgroundColour(const ColorSpec& colour)
{
    CPanelLine::SetBackgroundColour(colour);
    LoadTintedBitmap(m_backgroundBitmap, CPlayerPanelBitmaps::kMarkerLineBackground, colour.Resolve(), nullptr, 1.0);
    if (GetWidget())
        GetWidget()->update();
}

void Marker::AddMarker(ITavexEventMarker* marker, COLORREF colour, bool disabled)
{
    if (!marker)
        return;
    // A marker whose time cannot be read, or does not come as VT_I8, keeps t at 0 and is placed at
    // the start of the line.
    LONGLONG t = 0;
    VARIANT elapsed, date;
    VariantInit(&elapsed);
    VariantInit(&date);
    if (SUCCEEDED(marker->GetTime(&elapsed, &date)) && elapsed.vt == VT_I8)
        t = elapsed.llVal;
    VariantClear(&elapsed);
    VariantClear(&date);
    CPanelObject* icon = nullptr;
    if (disabled)
        icon = new DisabledBookmark(this, m_scale, marker);
    else
        icon = new Bookmark(this, m_scale, marker, colour,
                            m_invert ? CPlayerPanelObjects::InvertColour(colour) : m_highlight);
    // The line takes the icon over when AddObject returns true; on false it still belongs to this
    // method and would leak.
    if (!AddObject(icon, t, t))
        delete icon;
}

// ---- the zoom window ----

Zoomer::Zoomer(IPanelLine* owner, tagTIMESCALE* scale) : CPanelLine(owner, scale, FixedHeight)
{
    CPlayerPanelBitmaps::Register();
    const ColorSpec colour = ColorSpec::FromSysColorScaled(COLOR_HIGHLIGHT, 0, 1.0);
    ColorSpec hot = colour;
    hot.factor = 0.2;
    m_slider = std::make_unique<ZoomSlider>(this, scale, colour, hot);
    m_left = std::make_unique<ZoomEnd>(this, scale, false, colour, hot);
    m_right = std::make_unique<ZoomEnd>(this, scale, true, colour, hot);
    m_selStart =
        std::make_unique<ZoomObj>(CPanelObject::IconBeginsAtTime, this, scale, CPlayerPanelBitmaps::kZoomSelectionStart,
                                  ColorSpec::FromColor(RGB(65, 192, 99)), ColorSpec::FromColor(RGB(65, 192, 99)));
    m_selEnd =
        std::make_unique<ZoomObj>(CPanelObject::IconEndsAtTime, this, scale, CPlayerPanelBitmaps::kZoomSelectionEnd,
                                  ColorSpec::FromColor(RGB(200, 0, 0)), ColorSpec::FromColor(RGB(200, 0, 0)));
    m_position = std::make_unique<ZoomObj>(0, this, scale, CPlayerPanelBitmaps::kZoomPosition, colour, colour);
    LoadTintedBitmap(m_backgroundBitmap, CPlayerPanelBitmaps::kZoomBackground, colour.Resolve(), nullptr, 1.0);
    Reset();
}

Zoomer::~Zoomer()
{
    // The order matters: CancelDrag puts a dragged object back into m_objects, and TakeOwn then
    // empties that list. Otherwise the base destructor would delete objects that the unique_ptr
    // members delete too.
    CancelDrag();
    TakeOwn();
}

void Zoomer::TakeOwn()
{
    m_objects.clear();
    m_present.clear();
    m_hot = nullptr;
}

void Zoomer::Reset()
{
    TakeOwn();
    std::vector<CPanelObject*> order{m_slider.get(), m_left.get(), m_right.get()};
    if (!m_marksHidden) {
        order.push_back(m_selStart.get());
        order.push_back(m_selEnd.get());
    }
    order.push_back(m_position.get());
    for (CPanelObject* object : order) {
        // A dragged object stays out of the list here, because EndCapture inserts it again and it
        // would then be listed twice.
        if (object == m_captured)
            continue;
        m_objects.push_back(object);
        m_present.insert(object);
    }
    if (GetWidget())
        GetWidget()->update();
}

void Zoomer::UpdateFromScale()
{
    // The qualified calls run the base setters directly, past any override in the slider or the
    // ends. The right end is a mark at one time, so its start is set to visibleEnd.
    m_slider->CPanelObject::SetStart(m_scale->visibleStart, false);
    m_slider->CPanelObject::SetEnd(m_scale->visibleEnd, false);
    m_left->CPanelObject::SetStart(m_scale->visibleStart, false);
    m_right->CPanelObject::SetStart(m_scale->visibleEnd, false);
    if (GetWidget())
        GetWidget()->update();
}

void Zoomer::SetSelectionMarks(LONGLONG a, LONGLONG b)
{
    // The two times may come in either order: 900 and 300 put the start mark at 300 and the end
    // mark at 900.
    m_selStart->CPanelObject::SetStart(std::min(a, b), false);
    m_selEnd->CPanelObject::SetStart(std::max(a, b), false);
    RepaintNow();
}

void Zoomer::ShowSelectionMarks(bool hide)
{
    // True hides the two selection marks and false shows them; Reset rebuilds the list to match.
    m_marksHidden = hide;
    Reset();
}

void Zoomer::SetPositionMark(LONGLONG t)
{
    m_position->CPanelObject::SetStart(t, false);
}

void Zoomer::SetColours(const ColorSpec& colour)
{
    ColorSpec hot = colour;
    hot.factor = 0.4;
    LoadTintedBitmap(m_backgroundBitmap, CPlayerPanelBitmaps::kZoomBackground, colour.Resolve(), nullptr, 1.0);
    m_slider->SetTints(colour, hot);
    m_left->SetTints(colour, hot);
    m_right->SetTints(colour, hot);
    m_position->SetTints(colour, colour);
    if (GetWidget())
        GetWidget()->update();
}

void Zoomer::Apply(LONGLONG start, LONGLONG end)
{
    if (start == m_scale->visibleStart && end == m_scale->visibleEnd)
        return;
    if (!m_scale->ZoomToRange(start, end))
        return;
    // The slider has to hold the new range before the owner is told, since the owner is handed the
    // slider itself.
    UpdateFromScale();
    if (m_owner)
        m_owner->ObjectMoved(this, m_slider.get());
}

void Zoomer::DragObject(int x, int, CPanelObject* object, int)
{
    const LONGLONG fit = m_scale->FitUnitsPerPixel();
    const LONGLONG smallest = m_scale->SmallestSpan();
    const LONGLONG vs = m_scale->visibleStart;
    const LONGLONG ve = m_scale->visibleEnd;
    if (object == m_slider.get()) {
        // Each move adds just the distance since the last one, as the visible range has already
        // taken the earlier moves: 5 pixels at 1000 units per pixel shift both ends by 5000.
        const LONGLONG d = static_cast<LONGLONG>(x - m_lastDragX) * fit;
        m_lastDragX = x;
        LONGLONG s = vs + d, e = ve + d;
        m_scale->NormalizeRange(s, e, ve - vs);
        Apply(s, e);
    } else if (object == m_left.get()) {
        // The left end stops 3 pixels short of the slider's right side: with a slider from 100 to
        // 200 it gets no further than 197. If the slider is narrower than that, the move is
        // dropped and the objects are set from the scale again.
        const int limit = m_slider->GetEndX() - 3;
        if (limit < m_slider->GetStartX()) {
            UpdateFromScale();
            return;
        }
        const int to = std::min(x, limit);
        LONGLONG s = std::max<LONGLONG>(0, vs + static_cast<LONGLONG>(to - m_lastDragX) * fit);
        // The clamped position is kept, not x, so a pointer that ran past the limit has to come
        // back to it before the end moves again.
        m_lastDragX = to;
        if (ve - s < smallest)
            s = ve - smallest;
        if (s != vs) {
            Apply(s, ve);
            m_left->UpdateZoomTip();
        }
    } else if (object == m_right.get()) {
        const int limit = m_slider->GetStartX() + 3;
        if (m_slider->GetEndX() < limit) {
            UpdateFromScale();
            return;
        }
        const int to = std::max(x, limit);
        LONGLONG e = std::min(m_scale->length, ve + static_cast<LONGLONG>(to - m_lastDragX) * fit);
        m_lastDragX = to;
        if (e - vs < smallest)
            e = vs + smallest;
        if (e != ve) {
            Apply(vs, e);
            m_right->UpdateZoomTip();
        }
    }
}

void Zoomer::OnLButtonDown(int x, int y)
{
    QWidget* widget = GetWidget();
    SetFocus();
    if (!widget || widget->window()->focusWidget() != widget)
        return;
    m_lastDragX = x;
    const POINT point{x, y};
    if (m_slider->HitTest(point) || m_left->HitTest(point) || m_right->HitTest(point)) {
        CPanelLine::OnLButtonDown(x, y);
        return;
    }
    // The position mark is tried first and so wins where marks overlap. A press on a mark ends
    // here even if ScrollTo changes nothing, and does not page the view.
    for (ZoomObj* mark : {m_position.get(), m_selStart.get(), m_selEnd.get()}) {
        if (mark != m_position.get() && m_marksHidden)
            continue;
        if (mark->GetRect().PtInRect(point)) {
            if (m_scale->ScrollTo(mark->GetStart(), 0)) {
                UpdateFromScale();
                if (m_owner)
                    m_owner->ObjectMoved(this, m_slider.get());
            }
            return;
        }
    }
    const CRect slider = m_slider->GetRect();
    if (y < slider.top || y >= slider.bottom)
        return;
    const LONGLONG span = m_scale->visibleEnd - m_scale->visibleStart;
    LONGLONG s = m_scale->visibleStart, e = m_scale->visibleEnd;
    // A press beside the slider pages by one span, held inside the recording. With 20000 to 50000
    // visible, a press on the left gives -10000 to 20000, which becomes 0 to 30000; on the right,
    // with a length of 60000, 50000 to 80000 becomes 30000 to 60000.
    if (x < slider.left) {
        s -= span;
        e = s + span;
        if (s < 0) {
            s = 0;
            e = span;
        }
        e = std::min(e, m_scale->length);
    } else if (x >= slider.right) {
        s = m_scale->visibleEnd;
        e = s + span;
        if (e > m_scale->length) {
            e = m_scale->length;
            s = e - span;
        }
        s = std::max<LONGLONG>(s, 0);
    } else {
        return;
    }
    Apply(s, e);
}

void Zoomer::OnSetCursor()
{
    QWidget* widget = GetWidget();
    if (!widget)
        return;
    if (m_captured) {
        ::SetCursor(widget, m_captured == m_slider.get() ? LoadCursorResource(IDC_TAVEX_HAND)
                                                         : LoadCursor(nullptr, IDC_SIZEWE));
        return;
    }
    const QPoint at = widget->mapFromGlobal(QCursor::pos());
    if (m_left->HitTest({at.x(), at.y()}) || m_right->HitTest({at.x(), at.y()})) {
        ::SetCursor(widget, LoadCursor(nullptr, IDC_SIZEWE));
        return;
    }
    CPanelLine::OnSetCursor();
}

void Zoomer::OnSetFocus(QWidget* lostFocus)
{
    if (m_owner)
        m_owner->SetFocusToOwner(lostFocus);
}

void Zoomer::Paint(QPainter* dc, const CRect& rect)
{
    QRegion region(m_updateRegion.boundingRect().intersected(rect.qt()));
    // The slider's rectangle is left out of the background, as DrawObjects paints the slider
    // there.
    region -= QRegion(m_slider->GetRect().qt());
    dc->save();
    dc->setClipRegion(region, Qt::IntersectClip);
    const QImage tile = m_backgroundBitmap.ToImage();
    if (tile.isNull()) {
        dc->fillRect(rect.qt(), ColorFromRef(m_background.Resolve()));
    } else {
        for (int x = 0; x < rect.right; x += tile.width())
            dc->drawImage(x, 0, tile);
    }
    dc->restore();
}

void Zoomer::DrawObjects(QPainter* dc)
{
    // Drawing goes by the members, not by m_objects, so a dragged object keeps its place in the
    // stacking: the start mark over the end mark, and the position mark on top.
    for (CPanelObject* object : {static_cast<CPanelObject*>(m_slider.get()), static_cast<CPanelObject*>(m_left.get()),
                                 static_cast<CPanelObject*>(m_right.get())})
        DrawObject(dc, object);
    if (!m_marksHidden) {
        DrawObject(dc, m_selEnd.get());
        DrawObject(dc, m_selStart.get());
    }
    DrawObject(dc, m_position.get());
}

} // namespace CPlayerPanelLines
