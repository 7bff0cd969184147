/*
 * Draws the segment strip, with coloured bands ended by handles, time ticks, two selection markers
 * and a playhead, and reacts to dragging them. All but the ticks share the list m_objects; bands
 * are also kept in m_bands, where merging and cutting work. The three markers belong to the line
 * itself, so code that adds bands or empties the list takes them out first and puts them back
 * last. A press on empty strip scrubs the playhead, and the release may resume playback from
 * there.
 */
#include <player/timeline/PlayerPanelLines.h>
#include <player/timeline/TimelineBitmaps.h>

#include <QPainter>
#include <QWidget>

#include <algorithm>

using namespace QVXCtrl::QVXGDI;

namespace CPlayerPanelLines {

namespace {

// A failed load returns a null image, which Tile skips. The masked comparison below ignores alpha,
// so a magenta pixel turns fully transparent whatever its alpha was.
QImage TintedPicture(UINT id, const ColorSpec* tint, const ColorArray& keep, bool transparent)
{
    CBitmap bitmap;
    if (tint ? !LoadTintedBitmap(bitmap, id, tint->Resolve(), &keep, 1.0) : !bitmap.LoadBitmap(id))
        return {};
    QImage image = bitmap.ToImage().convertToFormat(QImage::Format_ARGB32);
    if (transparent)
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if ((row[x] & 0xFFFFFF) == 0xFF00FF)
                    row[x] = 0;
        }
    return image;
}

void Tile(QPainter* dc, const QImage& image, const QRect& rect)
{
    if (image.isNull() || rect.isEmpty())
        return;
    dc->save();
    dc->setClipRect(rect, Qt::IntersectClip);
    // Columns start at the rectangle's left edge but rows start at 0, so the pattern keeps its
    // vertical position. Overrunning tiles are cut by the clip.
    for (int x = rect.left(); x <= rect.right(); x += image.width())
        for (int y = 0; y <= rect.bottom(); y += image.height())
            dc->drawImage(x, y, image);
    dc->restore();
}

constexpr COLORREF kRangeColour = RGB(239, 133, 0);

} // namespace

Segments::Segments(IPanelLine* owner, tagTIMESCALE* scale) : CPanelLine(owner, scale, FixedHeight)
{
    CPlayerPanelBitmaps::Register();
    m_leftCapImage = TintedPicture(CPlayerPanelBitmaps::kLeftCap, nullptr, {}, true);
    m_rightCapImage = TintedPicture(CPlayerPanelBitmaps::kRightCap, nullptr, {}, true);
    SetTitleColour(ColorSpec::FromColor(RGB(135, 135, 135)));
    SetPenColour(ColorSpec::FromColor(RGB(0, 0, 0)));
    SetColours(ColorSpec::FromSysColor(COLOR_HIGHLIGHT));
    m_selStart = std::make_unique<SelectionMarker>(this, scale, true);
    m_selEnd = std::make_unique<SelectionMarker>(this, scale, false);
    m_selStart->SetPartner(m_selEnd.get());
    m_selEnd->SetPartner(m_selStart.get());
    m_playhead = std::make_unique<PlayheadMarker>(this, scale, m_background);
    PutOwnObjectsBack();
}

Segments::~Segments()
{
    // End the drag while its object still exists, then take out the three markers, because their
    // unique_ptrs delete them, and then remove the rest.
    CancelDrag();
    TakeOwnObjects();
    RemoveAllObjects(true);
    m_ticks.clear();
}

bool Segments::IsOwnObject(const CPanelObject* object) const
{
    return object && (object == m_selStart.get() || object == m_selEnd.get() || object == m_playhead.get());
}

void Segments::TakeOwnObjects()
{
    for (CPanelObject* own : {static_cast<CPanelObject*>(m_selStart.get()), static_cast<CPanelObject*>(m_selEnd.get()),
                              static_cast<CPanelObject*>(m_playhead.get())}) {
        const auto it = std::find(m_objects.begin(), m_objects.end(), own);
        if (it != m_objects.end())
            m_objects.erase(it);
        m_present.erase(own);
    }
}

// Appends the markers afresh, so repeated calls leave no duplicates and the markers come after the
// bands. A captured marker stays out until its drag ends, hidden selection markers until they are
// shown.
void Segments::PutOwnObjectsBack()
{
    TakeOwnObjects();
    auto add = [this](CPanelObject* object) {
        if (object == m_captured)
            return;
        m_objects.push_back(object);
        m_present.insert(object);
    };
    if (!m_selectionHidden) {
        add(m_selStart.get());
        add(m_selEnd.get());
    }
    add(m_playhead.get());
}

void Segments::SetColours(const ColorSpec& colour)
{
    m_selectionColour = colour;
    m_selectionImage =
        TintedPicture(CPlayerPanelBitmaps::kSelectionBackground, &colour, {RGB(0, 0, 0), RGB(254, 254, 254)}, false);
    m_bandImage = TintedPicture(CPlayerPanelBitmaps::kSegmentsBackground, &m_background,
                                {RGB(0, 0, 0), RGB(198, 208, 216)}, false);
    if (GetWidget())
        GetWidget()->update();
}

// ---- selection and playhead ----

void Segments::SetSelection(LONGLONG start, LONGLONG end, bool clamp)
{
    m_selStart->SetStart(start, clamp);
    m_selEnd->SetStart(end, clamp);
    if (GetWidget())
        GetWidget()->update();
}

// The markers may cross, so the earlier time is the start whichever marker holds it: 5000 and 2000
// give 2000 to 5000. The result is true even while the selection is hidden.
bool Segments::GetSelection(LONGLONG& start, LONGLONG& end) const
{
    start = std::min(m_selStart->GetStart(), m_selEnd->GetStart());
    end = std::max(m_selStart->GetStart(), m_selEnd->GetStart());
    return true;
}

LONGLONG Segments::GetSelectionLength() const
{
    if (m_selectionHidden)
        return 0;
    LONGLONG start = 0, end = 0;
    GetSelection(start, end);
    return end - start;
}

// True hides. The markers leave the list but keep their times, so showing them again restores the
// same selection.
void Segments::ShowSelection(bool hide)
{
    m_selectionHidden = hide;
    PutOwnObjectsBack();
    if (GetWidget())
        GetWidget()->update();
}

void Segments::SetPlayhead(LONGLONG t, bool clamp)
{
    m_playhead->SetStart(t, clamp);
}

LONGLONG Segments::GetPlayhead() const
{
    return m_playhead->GetStart();
}

// ---- bands ----

void Segments::SetTask(ITavexEventTask* task)
{
    m_showingTask = true;
    m_task = task;
}

// Adds a reference that the caller must release; null when no task is set.
ITavexEventTask* Segments::GetTask() const
{
    if (m_task)
        m_task->AddRef();
    return m_task;
}

// Builds a band from three linked objects, a connector and two handles, so that a dragged handle
// can pull the band along. m_bands holds plain pointers, so bands must be removed through
// DeleteBand or ClearRanges to keep both lists in step.
TaskConnector* Segments::MakeTaskBand(ITavexEventTask* task, LONGLONG start, LONGLONG end, COLORREF colour)
{
    const ColorSpec normal = ColorSpec::FromColor(colour);
    const ColorSpec hot =
        ColorSpec::FromColor(m_invert ? CPlayerPanelObjects::InvertColour(colour) : LightenColor(colour, 0.6));
    auto* band = new TaskConnector(this, m_scale, task, normal, hot);
    auto* first = new TaskMarkerEnd(this, m_scale, true, normal, hot);
    auto* second = new TaskMarkerEnd(this, m_scale, false, normal, hot);
    TakeOwnObjects();
    AddObject(band, start, end);
    AddObject(first, start, start);
    AddObject(second, end, end);
    PutOwnObjectsBack();
    first->SetPartner(second);
    second->SetPartner(first);
    first->SetConnector(band);
    second->SetConnector(band);
    band->SetHandles(first, second);
    m_bands.push_back(band);
    return band;
}

// Of two touching bands the older survives, so MergeBands may delete the band just made; do not
// keep the pointer from MakeTaskBand past it.
void Segments::AddTaskSegment(ITavexEventTask* task, LONGLONG start, LONGLONG end, COLORREF colour)
{
    SetTask(task);
    MakeTaskBand(task, start, end, colour);
    MergeBands();
}

void Segments::AddRange(ITavexEventTask* task, LONGLONG start, LONGLONG end)
{
    AddTaskSegment(task, start, end, kRangeColour);
}

void Segments::DeleteBand(ConnectorBase* band)
{
    m_bands.erase(std::remove(m_bands.begin(), m_bands.end(), band), m_bands.end());
    if (TaskMarkerEnd* h = band->GetStartHandle())
        DeleteObject(h);
    if (TaskMarkerEnd* h = band->GetEndHandle())
        DeleteObject(h);
    DeleteObject(band);
}

namespace {
// The qualified names bypass virtual overrides, so none can run while handles and connector still
// disagree about the range. Both handles must exist.
void MoveBand(ConnectorBase* band, LONGLONG start, LONGLONG end)
{
    band->GetStartHandle()->SelectionMarker::SetStart(start, false);
    band->GetEndHandle()->SelectionMarker::SetStart(end, false);
    band->CPanelObject::SetStart(start, false);
    band->CPanelObject::SetEnd(end, false);
}
} // namespace

void Segments::MergeBands()
{
    // Start over after a merge: the erase shifts the indexes, and the grown band may now reach one
    // already passed. With 0-10 and 20-30 present, adding 10-20 first makes 0-20, and the next
    // pass joins that with 20-30 into 0-30.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < m_bands.size() && !merged; ++i) {
            ConnectorBase* keep = m_bands[i];
            for (size_t j = i + 1; j < m_bands.size(); ++j) {
                ConnectorBase* other = m_bands[j];
                // Touching bands count as overlapping.
                if (other->GetStart() > keep->GetEnd() || other->GetEnd() < keep->GetStart())
                    continue;
                MoveBand(keep, std::min(keep->GetStart(), other->GetStart()),
                         std::max(keep->GetEnd(), other->GetEnd()));
                DeleteBand(other);
                merged = true;
                break;
            }
        }
    }
    if (GetWidget())
        GetWidget()->update();
}

// Cuts the range out of the bands and tells whether any changed. Removing 5-15 shortens 0-10 to
// 0-5 and 10-20 to 15-20, and deletes 6-12 entirely.
bool Segments::RemoveRange(LONGLONG rs, LONGLONG re)
{
    // An empty selection removes nothing.
    if (rs >= re)
        return false;
    bool changed = false;
    for (bool again = true; again;) {
        again = false;
        // Deleting or splitting changes m_bands, so the loop walks a copy and starts again with a
        // fresh one after either. Trimming leaves the list alone and carries on.
        for (ConnectorBase* band : std::vector<ConnectorBase*>(m_bands)) {
            const LONGLONG s = band->GetStart();
            const LONGLONG e = band->GetEnd();
            if (s < rs && rs < e && e <= re) {
                MoveBand(band, s, rs);
                changed = true;
            } else if (rs <= s && e <= re) {
                DeleteBand(band);
                changed = again = true;
                break;
            } else if (rs <= s && s < re && re < e) {
                MoveBand(band, re, e);
                changed = true;
            } else if (s < rs && re < e) {
                // The range lies inside the band: removing 40-60 from 0-100 gives 0-40 and a new
                // 60-100. Shorten the old band first, otherwise AddTaskSegment would merge the new
                // piece straight back into it.
                MoveBand(band, s, rs);
                ITavexEventTask* task = nullptr;
                if (auto* taskBand = dynamic_cast<TaskConnector*>(band))
                    task = taskBand->GetTask();
                AddTaskSegment(task, re, e, kRangeColour);
                if (task)
                    task->Release();
                changed = again = true;
                break;
            }
        }
    }
    if (GetWidget())
        GetWidget()->update();
    return changed;
}

// Adds to what is shown: earlier bands stay, and clip bands are not merged here, so they may
// overlap. A null clip changes nothing.
void Segments::ShowClip(std::shared_ptr<IProjectMovieClip> clip, COLORREF colour, bool disabled)
{
    if (!clip)
        return;
    m_clip = clip;
    m_showingClip = true;
    const ColorSpec normal = ColorSpec::FromColor(colour);
    const ColorSpec hot =
        ColorSpec::FromColor(m_invert ? CPlayerPanelObjects::InvertColour(colour) : LightenColor(colour, 0.6));
    VideoClipConnector* band = disabled ? new DisabledVideoClipConnector(this, m_scale, clip)
                                        : new VideoClipConnector(this, m_scale, clip, normal, hot);
    auto* first = new TaskMarkerEnd(this, m_scale, true, normal, hot);
    auto* second = new TaskMarkerEnd(this, m_scale, false, normal, hot);
    const LONGLONG start = clip->GetStartTime();
    const LONGLONG end = clip->GetEndTime();
    TakeOwnObjects();
    AddObject(band, start, end);
    AddObject(first, start, start);
    AddObject(second, end, end);
    PutOwnObjectsBack();
    first->SetPartner(second);
    second->SetPartner(first);
    first->SetConnector(band);
    second->SetConnector(band);
    band->SetHandles(first, second);
    m_bands.push_back(band);
    if (GetWidget())
        GetWidget()->update();
}

// Compares clip objects, not times, so a different clip with an equal range is not found.
VideoClipConnector* Segments::FindClipBand(const std::shared_ptr<IProjectMovieClip>& clip) const
{
    if (!m_showingClip)
        return nullptr;
    for (ConnectorBase* band : m_bands)
        if (auto* clipBand = dynamic_cast<VideoClipConnector*>(band); clipBand && clipBand->GetClip() == clip)
            return clipBand;
    return nullptr;
}

// Once a task or clip is shown, the selection no longer counts, even if there are no bands and the
// list comes out empty. Bands 10-20 and 5-8 give 5, 8, 10, 20.
void Segments::GetBoundaryTimes(std::vector<LONGLONG>& out) const
{
    out.clear();
    if (m_showingTask || m_showingClip) {
        for (const ConnectorBase* band : m_bands) {
            out.push_back(band->GetStart());
            out.push_back(band->GetEnd());
        }
    } else if (!m_selectionHidden) {
        LONGLONG start = 0, end = 0;
        GetSelection(start, end);
        out = {start, end};
    }
    std::sort(out.begin(), out.end());
}

// Runs from the earliest start to the latest end, gaps included: 5-8 and 10-20 give 5 to 20. On
// failure both outputs are 0.
bool Segments::GetSegmentsSpan(LONGLONG& first, LONGLONG& last) const
{
    std::vector<LONGLONG> times;
    GetBoundaryTimes(times);
    if (times.size() <= 1) {
        first = last = 0;
        return false;
    }
    first = times.front();
    last = times.back();
    return true;
}

LONGLONG Segments::GetSegmentsSpanLength() const
{
    LONGLONG first = 0, last = 0;
    GetSegmentsSpan(first, last);
    return last - first;
}

// The markers are taken out so that they outlive the emptied list, and m_bands is cleared first so
// it holds no pointers to removed objects. Selection times and ticks stay.
void Segments::ClearRanges(bool cancelDrag)
{
    if (cancelDrag)
        CancelDrag();
    TakeOwnObjects();
    m_bands.clear();
    RemoveAllObjects(false);
    m_task.Release();
    m_clip.reset();
    m_showingTask = m_showingClip = false;
    PutOwnObjectsBack();
}

void Segments::Clear()
{
    ClearRanges(true);
    m_ticks.clear();
    if (GetWidget())
        GetWidget()->update();
}

// ---- ticks ----

void Segments::RebuildTicks()
{
    if (m_labelWidth == 0) {
        TickTime label(this, m_scale, 0);
        m_labelWidth = label.GetRect().Width();
    }
    int spacing = 0;
    // Measure the old labels before clearing them. Their times are fixed while their x follows the
    // current scale, so the distance shows how far a zoom has stretched or squeezed them.
    if (m_ticks.size() >= 4) {
        int labels[2] = {0, 0};
        int found = 0;
        for (const auto& tick : m_ticks)
            if (dynamic_cast<const TickTime*>(tick.get()) && found < 2)
                labels[found++] = tick->GetStartX();
        spacing = found == 2 ? labels[1] - labels[0] : 0;
    }
    m_ticks.clear();
    // No spacing is chosen for an empty view: the first real one picks it.
    if (m_scale->visibleEnd <= m_scale->visibleStart)
        return;
    const LONGLONG units = m_scale->Units();
    LONGLONG interval = 0;
    // The time interval stays while labels stand 90 to 190 pixels apart. From 90 pixels at 100
    // units it is 9000; at 50 units that is 180 pixels and stays, at 40 it is 225 and 90 * 40 =
    // 3600 replaces it. Zooming out to 200 units instead leaves 45 pixels, so 190 * 200 = 38000 is
    // taken.
    if (spacing < 90 || spacing > 190) {
        const bool zoomedIn = m_tickSpacing == 0 || units < m_tickUnits;
        m_tickSpacing = zoomedIn ? 90 : (spacing < 191 ? 190 : 90);
        m_tickUnits = units;
    }
    interval = static_cast<LONGLONG>(m_tickSpacing) * m_tickUnits;
    if (m_scale->visibleEnd <= m_scale->visibleStart || interval <= 0)
        return;
    // Round down to a multiple of the interval, so ticks keep fixed times while scrolling: a view
    // from 20000 with interval 9000 starts at 18000.
    LONGLONG t = (m_scale->visibleStart / interval) * interval;
    auto addMark = [this](LONGLONG at, bool major) {
        auto mark = std::make_unique<TickMark>(this, m_scale, major);
        mark->CPanelObject::SetStart(at, false);
        m_ticks.push_back(std::move(mark));
    };
    for (; t < m_scale->visibleEnd; t += interval) {
        m_ticks.push_back(std::make_unique<TickTime>(this, m_scale, t));
        addMark(t, true);
        // Multiplying before dividing keeps rounding from adding up: an interval of 100 puts marks
        // at 6, 13, 20 rather than 6, 12, 18.
        for (int i = 1; i < 15; ++i)
            addMark(t + interval * i / 15, false);
    }
    // One label at or past the right edge closes the row and gives the next rebuild a second label
    // to measure.
    m_ticks.push_back(std::make_unique<TickTime>(this, m_scale, t));
    addMark(t, true);
    if (GetWidget())
        GetWidget()->update();
}

// ---- painting ----

void Segments::Paint(QPainter* dc, const CRect& rect)
{
    QRect box = m_updateRegion.boundingRect().intersected(rect.qt());
    if (m_bandImage.isNull() || m_selectionImage.isNull()) {
        dc->fillRect(box, ColorFromRef(m_background.Resolve()));
        return;
    }
    const int left = rect.left + m_scale->leftMargin;
    const int right = rect.right - m_scale->rightMargin;
    // Three stretches are painted: band up to b, selection from b to c, band after c. With the
    // selection hidden both sit at the right margin, so the first stretch covers everything.
    int b = right, c = right;
    if (!m_selectionHidden) {
        b = std::max(m_scale->TimeToX(std::min(m_selStart->GetStart(), m_selEnd->GetStart())), left);
        c = std::max(m_scale->TimeToX(std::max(m_selStart->GetStart(), m_selEnd->GetStart())), left);
        // Cut at the update's right edge itself: cutting the right margin
        // off too painted the band over the selection in every partial
        // update (the playhead's), leaving bars behind a moving playhead.
        if (box.right() + 1 < c) {
            c = box.right() + 1;
            b = std::min(b, c);
        }
    }
    const int from = std::max(box.left(), left);
    const int to = std::min(box.right() + 1, right);
    const int top = rect.top;
    const int height = rect.Height();
    // QRect's corner form includes its last pixel, hence the -1. With the selection at 100-200 and
    // an update of 150-159, c becomes 160: the middle call paints 150-159, and the other two
    // rectangles are empty and skipped.
    Tile(dc, m_bandImage, QRect(QPoint(from, top), QPoint(std::min(b, to) - 1, top + height - 1)));
    Tile(dc, m_selectionImage, QRect(QPoint(std::max(b, from), top), QPoint(std::min(c, to) - 1, top + height - 1)));
    Tile(dc, m_bandImage, QRect(QPoint(std::max(c, from), top), QPoint(to - 1, top + height - 1)));
    dc->drawImage(0, 0, m_leftCapImage);
    dc->drawImage(rect.right - m_rightCapImage.width(), 0, m_rightCapImage);
}

void Segments::DrawObjects(QPainter* dc)
{
    // Later drawing covers earlier: ticks, bands and handles, a dragged band or handle, then the
    // end caps again so that those slide under them, the selection markers, and the playhead on
    // top.
    for (const auto& tick : m_ticks)
        DrawObject(dc, tick.get());
    for (CPanelObject* object : m_objects)
        if (!IsOwnObject(object))
            DrawObject(dc, object);
    if (m_captured && !IsOwnObject(m_captured))
        DrawObject(dc, m_captured);
    CRect client;
    GetClientRect(&client);
    dc->drawImage(0, 0, m_leftCapImage);
    dc->drawImage(client.right - m_rightCapImage.width(), 0, m_rightCapImage);
    // Markers closer than 19 pixels to an edge are not drawn: in a client area 600 wide they show
    // from x 19 to 581.
    const int low = client.left + 19;
    const int high = client.right - 19;
    auto inside = [&](const CPanelObject* object) {
        const int x = object->GetStartX();
        return x >= low && x <= high;
    };
    if (!m_selectionHidden) {
        // The marker drawn second lies on top where both overlap: the start marker if it has
        // priority, otherwise the end marker.
        SelectionMarker* first = m_selStart->HasPriority() ? m_selEnd.get() : m_selStart.get();
        SelectionMarker* second = first == m_selStart.get() ? m_selEnd.get() : m_selStart.get();
        for (SelectionMarker* marker : {first, second})
            if (inside(marker))
                DrawObject(dc, marker);
    }
    if (inside(m_playhead.get()))
        DrawObject(dc, m_playhead.get());
}

// ---- the mouse ----

void Segments::RecordSnapTimes()
{
    LONGLONG start = 0, end = 0;
    GetSelection(start, end);
    m_snapTimes = {start, end};
}

void Segments::OnSetFocus(QWidget* lostFocus)
{
    if (m_owner)
        m_owner->SetFocusToOwner(lostFocus);
}

void Segments::OnLButtonDown(int x, int y)
{
    QWidget* widget = GetWidget();
    SetFocus();
    if (!widget || widget->window()->focusWidget() != widget)
        return;
    m_selStart->Invalidate();
    m_selEnd->Invalidate();
    m_playhead->Invalidate();
    // Remember what was playing when the press came, for OnLButtonUp: 0 nothing, 1 plain playback,
    // 2 ranges. Ranges are asked first, so they win if both hold.
    if (!m_captured) {
        ITimelinePlayer* player = m_playerSource ? m_playerSource() : nullptr;
        m_playState = !player ? 0 : player->IsPlayingRanges() ? 2 : player->IsPlaying() ? 1 : 0;
    }
    m_scrubbing = false;
    // The base class goes first and may capture an object. If it takes none, the press brings the
    // playhead to the pointer and starts a scrub.
    CPanelLine::OnLButtonDown(x, y);
    if (m_captured || !m_enabled)
        return;
    PlayheadMarker* playhead = m_playhead.get();
    m_hot = playhead;
    playhead->SetStart(m_scale->XToTime(x), true);
    BeginCapture(playhead, DragBody, x - playhead->GetStartX());
    SelectObject(playhead);
    m_scrubbing = true;
    OnSetCursor();
}

void Segments::EndCapture()
{
    // The base must let go of the object first, because PutOwnObjectsBack leaves out a marker that
    // is still captured.
    CPanelLine::EndCapture();
    PutOwnObjectsBack();
}

void Segments::OnLButtonUp(int x, int y)
{
    // A drag started by the base class leaves this false, so it does not resume playback.
    const bool scrubbed = m_scrubbing;
    m_scrubbing = false;
    CPanelLine::OnLButtonUp(x, y);
    PutOwnObjectsBack();
    m_selStart->Invalidate();
    m_selEnd->Invalidate();
    m_playhead->Invalidate();
    if (!scrubbed)
        return;
    ITimelinePlayer* player = m_playerSource ? m_playerSource() : nullptr;
    if (!player)
        return;
    const LONGLONG at = m_playhead->GetStart();
    // Plain playback resumes if the playhead is before the player's end, range playback if it is
    // before the last boundary.
    if (m_playState == 1 && at < player->GetEnd()) {
        player->Play();
    } else if (m_playState == 2) {
        LONGLONG first = 0, last = 0;
        if (GetSegmentsSpan(first, last) && at < last)
            player->PlayTask(false);
    }
}

void Segments::DragObject(int x, int kind, CPanelObject* object, int grabOffset)
{
    const LONGLONG before = object ? object->GetStart() : 0;
    CPanelLine::DragObject(x, kind, object, grabOffset);
    if (!object || object->GetStart() == before)
        return;
    // TaskMarkerEnd is tested first because it is a SelectionMarker too, but has a band to bring
    // along.
    if (auto* handle = dynamic_cast<TaskMarkerEnd*>(object)) {
        handle->UpdateConnector();
        if (handle->GetConnector())
            handle->GetConnector()->Invalidate();
        handle->UpdateTip();
    } else if (auto* marker = dynamic_cast<SelectionMarker*>(object)) {
        marker->UpdateTip();
    }
}

void Segments::PlaceObject(CPanelObject* object, LONGLONG t, bool dragging, LONGLONG pointerTime)
{
    // The reach is 5 pixels, so in time it grows as the view zooms out: roughly 500 at 100 units
    // per pixel. The first match wins, and the line's own markers do not snap.
    if (!IsOwnObject(object))
        for (LONGLONG snap : m_snapTimes)
            if (std::abs(m_scale->TimeToX(t) - m_scale->TimeToX(snap)) <= 5) {
                t = snap;
                break;
            }
    CPanelLine::PlaceObject(object, t, dragging, pointerTime);
}

bool Segments::AutoScrollStep()
{
    CPanelObject* object = m_captured;
    if (!object || m_dragKind != DragBody)
        return false;
    if (m_scale->visibleStart == 0 && m_scale->visibleEnd >= m_scale->length)
        return false;
    CRect client;
    GetClientRect(&client);
    // This is where the object's start would be, not the pointer, which may have grabbed it off
    // centre.
    const int x = m_lastX - m_grabOffset;
    const int leftBound = client.left + m_scale->leftMargin;
    const int rightBound = client.right - m_scale->rightMargin;
    const LONGLONG start = object->GetStart();
    LONGLONG t = start;
    int anchor = 0;
    if (x < leftBound) {
        if (start <= 0 || start < m_scale->visibleStart)
            return false;
        // The step grows with the overshoot: 10 pixels beyond the margin at 100 units moves 1000.
        // Anchor 1 means the left edge and 2 the right edge, as in tagTIMESCALE::ScrollTo.
        t = std::max<LONGLONG>(0, start - static_cast<LONGLONG>(leftBound - x) * m_scale->Units());
        anchor = 1;
    } else if (x > rightBound) {
        if (start >= m_scale->length || start > m_scale->visibleEnd)
            return false;
        t = std::min(m_scale->length, start + static_cast<LONGLONG>(x - rightBound) * m_scale->Units());
        anchor = 2;
    } else {
        return false;
    }
    object->SetStart(t, false);
    object->Invalidate();
    if (m_owner)
        m_owner->ScrollViewTo(this, t, anchor);
    if (auto* handle = dynamic_cast<TaskMarkerEnd*>(object)) {
        handle->UpdateConnector();
        if (handle->GetConnector())
            handle->GetConnector()->Invalidate();
        handle->UpdateTip();
    } else if (auto* marker = dynamic_cast<SelectionMarker*>(object)) {
        marker->UpdateTip();
    }
    return true;
}

} // namespace CPlayerPanelLines
