/*
 * Joins three timeline lines (zoom window, segments, markers) that share one time scale to a
 * player. Calls from the player go down to the lines, while drags and clicks come back through
 * ObjectMoved, ObjectChanged and SelectionChanged and go on to m_player. The lines exist only once
 * Create has succeeded, so the methods test their pointers first. A change of the scale must be
 * followed by a refresh of the zoom window and the ticks, as AfterZoom does. Markers are rebuilt
 * from the current recording, which is looked up by its GUID each time, and from the stored
 * filter.
 */
#include <player/timeline/PlayerPanelView.h>

#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <search/QueryArray.h>

#include <platform/com/Variant.h>

#include <QEvent>
#include <QWidget>

#include <algorithm>

using namespace QVXCtrl::QVXGDI;
using namespace CPlayerPanelObjects;

namespace {

// Gives 0 for a null event, a failed call or an elapsed value that is not VT_I8, so such events
// sort along with those at the very start.
LONGLONG EventTime(ITavexEvent* event)
{
    VARIANT elapsed, date;
    VariantInit(&elapsed);
    VariantInit(&date);
    LONGLONG t = 0;
    if (event && SUCCEEDED(event->GetTime(&elapsed, &date)) && elapsed.vt == VT_I8)
        t = elapsed.llVal;
    // GetTime fills both values, so both are cleared, although only the elapsed time is used.
    VariantClear(&elapsed);
    VariantClear(&date);
    return t;
}

// A one-dimensional array of 64-bit times, milliseconds x 10000; false when
// it cannot be made.
bool TimeArray(const std::vector<DWORD>& ms, VARIANT& out)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_I8, 0, static_cast<ULONG>(ms.size()));
    if (!array)
        return false;
    for (LONG i = 0; i < static_cast<LONG>(ms.size()); ++i) {
        // Widened before the multiplication, because the product soon outgrows 32 bits: 500000 ms
        // gives 5000000000.
        LONGLONG value = static_cast<LONGLONG>(ms[i]) * 10000;
        if (FAILED(SafeArrayPutElement(array, &i, &value))) {
            // The half-filled array is freed here and out is left untouched, so the caller's
            // variant stays as it was initialised.
            SafeArrayDestroy(array);
            return false;
        }
    }
    // From here out owns the array, and the caller's VariantClear frees it.
    VariantInit(&out);
    out.vt = VT_ARRAY | VT_I8;
    out.parray = array;
    return true;
}

} // namespace

CPlayerPanelView::CPlayerPanelView() : CPanelView(FixedAxis)
{
    m_scale->SetMargins(19, 19);
}

CPlayerPanelView::~CPlayerPanelView()
{
    // The view owns the criteria array it got through SetMarkerFilter.
    if (m_criteria)
        SafeArrayDestroy(m_criteria);
}

// Builds the lines only after the base window exists, because they are created as children of it.
// When the base fails, the line pointers are not set.
BOOL CPlayerPanelView::Create(LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CPanelView::Create(className, title, style, rect, parent, id))
        return FALSE;
    m_zoomer = new CPlayerPanelLines::Zoomer(this, m_scale.get());
    m_segments = new CPlayerPanelLines::Segments(this, m_scale.get());
    m_markers = new CPlayerPanelLines::Marker(this, m_scale.get());
    const int width = CRect(rect).Width();
    // The lines get the ids 1, 2 and 3 in the order zoom window, segments, markers.
    UINT lineId = 1;
    for (CPanelLine* line : {static_cast<CPanelLine*>(m_zoomer), static_cast<CPanelLine*>(m_segments),
                             static_cast<CPanelLine*>(m_markers)}) {
        line->Create(GetChildParent(), RECT{0, 0, width, line->GetPreferredHeight()}, lineId++);
        AddLine(line, 0);
    }
    return TRUE;
}

// Works only after Create, since the source is kept by the segments line and not by the view.
void CPlayerPanelView::SetActivePlayerSource(std::function<ITimelinePlayer*()> source)
{
    if (m_segments)
        m_segments->SetPlayerSource(std::move(source));
}

// GUID_NULL stands for no recording. A lookup function, when set, decides alone: the project is
// not asked even if the function finds nothing.
std::shared_ptr<QVXSorvaSession> CPlayerPanelView::FindRecording() const
{
    if (m_recording == GUID_NULL)
        return {};
    if (m_lookup)
        return m_lookup(m_recording);
    CManagerProject* project = CManagerProject::GetExistingInstance();
    return project ? project->FindSession(m_recording) : nullptr;
}

// The raw pointer returned stays valid because m_hoverRecording shares ownership of the recording
// until the next call replaces it.
const void* CPlayerPanelView::GetHoverContext()
{
    m_hoverRecording = FindRecording();
    return m_hoverRecording.get();
}

// ---- what the player sets ----

void CPlayerPanelView::AfterZoom()
{
    // The zoom window's pieces and the ticks are derived from the scale, so they go stale with
    // each change of it.
    if (m_zoomer)
        m_zoomer->UpdateFromScale();
    if (m_segments)
        m_segments->RebuildTicks();
}

bool CPlayerPanelView::ZoomIn(LONGLONG t)
{
    // The result is kept for the caller and the refresh runs in either case, even when the base
    // reports false. The other zoom methods follow the same pattern.
    const bool done = CPanelView::ZoomIn(t);
    AfterZoom();
    return done;
}

bool CPlayerPanelView::ZoomOut(LONGLONG t)
{
    const bool done = CPanelView::ZoomOut(t);
    AfterZoom();
    return done;
}

bool CPlayerPanelView::ZoomToRange(LONGLONG start, LONGLONG end)
{
    const bool done = CPanelView::ZoomToRange(start, end);
    AfterZoom();
    return done;
}

bool CPlayerPanelView::ZoomToAll()
{
    const bool done = CPanelView::ZoomToAll();
    AfterZoom();
    return done;
}

bool CPlayerPanelView::SetZoomStep(float step)
{
    // Written as a negated comparison so that NaN is refused too; a test for step <= 0 would let
    // it through.
    if (!(step > 0.0f))
        return false;
    m_scale->zoomStep = step;
    return true;
}

// Sets the length of the timeline and shows the whole of it. A length of 0 also empties the lines.
void CPlayerPanelView::SetLength(LONGLONG length)
{
    if (length == 0) {
        if (m_markers)
            m_markers->RemoveAllObjects(true);
        if (m_segments)
            m_segments->Clear();
        if (m_zoomer)
            m_zoomer->Reset();
    }
    if (m_segments) {
        // Pulls the playhead back into the new length before the scale changes: with the playhead
        // at 90 and a length of 60 it goes to 60, and at 40 it stays.
        const LONGLONG t = std::min(m_segments->GetPlayhead(), length);
        m_segments->SetPlayhead(t, true);
        if (m_zoomer)
            m_zoomer->SetPositionMark(t);
    }
    m_scale->SetVisibleStartEnd(length, 0, true);
    // Calls this class's version, which also brings the zoom window and the ticks up to date.
    ZoomToAll();
    Invalidate(FALSE);
}

// Moves the marks only and does not seek the player, so a caller that wants the picture to follow
// must call SeekFromTimeline itself.
void CPlayerPanelView::SetPlayheadTime(LONGLONG t, bool scrollIntoView)
{
    // Both ends count as visible: in a view from 100 to 200 a time of 200 does not scroll, while
    // 250 does.
    if (scrollIntoView && (t < m_scale->visibleStart || t > m_scale->visibleEnd) && m_scale->ScrollTo(t, 1)) {
        if (m_zoomer)
            m_zoomer->UpdateFromScale();
        // Reported as a move of the zoom window, which makes ObjectMoved rebuild the ticks,
        // repaint the lines and tell the player about the new range.
        ObjectMoved(m_zoomer, nullptr);
    }
    if (m_segments)
        m_segments->SetPlayhead(t, false);
    if (m_zoomer)
        m_zoomer->SetPositionMark(t);
}

void CPlayerPanelView::SetSelection(LONGLONG start, LONGLONG end, bool clamp)
{
    if (!m_segments)
        return;
    m_segments->SetSelection(start, end, clamp);
    // The pair is read back instead of passing start and end on, so that the zoom window marks
    // what the segments line really holds, for example after clamping.
    LONGLONG a = 0, b = 0;
    m_segments->GetSelection(a, b);
    if (m_zoomer)
        m_zoomer->SetSelectionMarks(a, b);
}

LONGLONG CPlayerPanelView::GetSelectionLength() const
{
    return m_segments ? m_segments->GetSelectionLength() : 0;
}

void CPlayerPanelView::ShowSelection(bool hide)
{
    if (m_segments)
        m_segments->ShowSelection(hide);
    if (m_zoomer)
        m_zoomer->ShowSelectionMarks(hide);
}

bool CPlayerPanelView::GetSelection(LONGLONG& start, LONGLONG& end) const
{
    // Zeroed first so that the caller gets defined values even when there is no segments line.
    start = end = 0;
    return m_segments && m_segments->GetSelection(start, end);
}

void CPlayerPanelView::ShowTask(ITavexEventTask* task)
{
    if (!task || !m_segments)
        return;
    const COLORREF colour = ScaleColor(RGB(255, 142, 0), 0.9372549019607843);
    int count = 0;
    task->GetSegmentCount(&count);
    LONGLONG first = 0;
    bool any = false;
    // Segments are numbered from 1, so the last one is count itself.
    for (int i = 1; i <= count; ++i) {
        VARIANT start, end;
        VariantInit(&start);
        VariantInit(&end);
        // A segment is taken only when both of its times are 64-bit integers; others are skipped
        // without ending the loop.
        if (SUCCEEDED(task->GetSegmentTimes(i, &start, &end)) && start.vt == VT_I8 && end.vt == VT_I8) {
            m_segments->AddTaskSegment(task, start.llVal, end.llVal, colour);
            // Finds the earliest start, as segments need not come in time order: 500, 200, 300
            // gives 200. The any flag is needed because the initial 0 would otherwise win each
            // comparison.
            first = any ? std::min(first, start.llVal) : start.llVal;
            any = true;
        }
        VariantClear(&start);
        VariantClear(&end);
    }
    // Without a usable segment the playhead and the player stay where they are.
    if (!any)
        return;
    SetPlayheadTime(first, true);
    if (m_player)
        m_player->SeekFromTimeline(first);
}

void CPlayerPanelView::ShowVideoClip(std::shared_ptr<IProjectMovieClip> clip, bool disabled)
{
    if (!clip || !m_segments)
        return;
    const COLORREF colour = LightenColor(RGB(128, 128, 230), 0.792156862745098);
    // Read before the clip is moved into the segments line, which leaves this pointer empty.
    const LONGLONG start = clip->GetStartTime();
    m_segments->ShowClip(std::move(clip), colour, disabled);
    SetPlayheadTime(start, true);
    if (m_player)
        m_player->SeekFromTimeline(start);
}

void CPlayerPanelView::AddRange(ITavexEventTask* task, LONGLONG start, LONGLONG end)
{
    if (m_segments)
        m_segments->AddRange(task, start, end);
}

bool CPlayerPanelView::RemoveRange(LONGLONG start, LONGLONG end)
{
    return m_segments && m_segments->RemoveRange(start, end);
}

bool CPlayerPanelView::IsShowingTask() const
{
    return m_segments && m_segments->IsShowingTask();
}

bool CPlayerPanelView::IsShowingClip() const
{
    return m_segments && m_segments->IsShowingClip();
}

ITavexEventTask* CPlayerPanelView::GetTask() const
{
    return m_segments ? m_segments->GetTask() : nullptr;
}

std::shared_ptr<IProjectMovieClip> CPlayerPanelView::GetClip() const
{
    return m_segments ? m_segments->GetClip() : nullptr;
}

// Not const, because reading can change the bands: those of a shown task are merged first, so the
// times describe the merged result. Clip bands are read as they are.
void CPlayerPanelView::GetShownSegmentTimes(std::vector<LONGLONG>& out)
{
    out.clear();
    if (!m_segments)
        return;
    if (m_segments->IsShowingTask())
        m_segments->MergeBands();
    m_segments->GetBoundaryTimes(out);
}

bool CPlayerPanelView::GetSegmentsSpan(LONGLONG& first, LONGLONG& last) const
{
    first = last = 0;
    return m_segments && m_segments->GetSegmentsSpan(first, last);
}

LONGLONG CPlayerPanelView::GetSegmentsSpanLength() const
{
    return m_segments ? m_segments->GetSegmentsSpanLength() : 0;
}

void CPlayerPanelView::ClearRanges()
{
    if (m_segments)
        m_segments->ClearRanges(true);
}

// Leaves the bookmarks in place, unlike ClearAll.
void CPlayerPanelView::ClearRangesAndZoomMarks()
{
    ClearRanges();
    if (m_zoomer)
        m_zoomer->Reset();
}

void CPlayerPanelView::ClearAll()
{
    if (m_markers)
        m_markers->RemoveAllObjects(true);
    if (m_segments)
        m_segments->Clear();
    if (m_zoomer)
        m_zoomer->Reset();
}

void CPlayerPanelView::AddMarker(ITavexEventMarker* marker, COLORREF colour, bool disabled)
{
    if (m_markers)
        m_markers->AddMarker(marker, colour, disabled);
}

int CPlayerPanelView::GetMarkerCount() const
{
    return m_markers ? m_markers->GetObjectCount() : 0;
}

void CPlayerPanelView::SetColours(const ColorSpec& colour)
{
    if (m_markers)
        m_markers->SetBackgroundColour(colour);
    if (m_segments)
        m_segments->SetColours(colour);
    if (m_zoomer)
        m_zoomer->SetColours(colour);
}

void CPlayerPanelView::SetFonts(const LOGFONT& font, bool pointSize)
{
    for (CPanelLine* line : {static_cast<CPanelLine*>(m_zoomer), static_cast<CPanelLine*>(m_segments),
                             static_cast<CPanelLine*>(m_markers)})
        if (line)
            line->SetFont(font, pointSize);
}

// ---- the recording's markers ----

void CPlayerPanelView::SetRecording(const GUID& recording)
{
    // Setting the same recording again keeps its ranges, marks and bookmarks.
    if (recording == m_recording)
        return;
    // Must come before the calls below, which find the recording through this id.
    m_recording = recording;
    if (m_filterMode)
        LoadMarkerFilter();
    RebuildMarkers();
    ClearRangesAndZoomMarks();
}

// Takes ownership of criteria, so the caller must not destroy it afterwards. The times are copied,
// in milliseconds, and count only when both lists are given. Null criteria with filterMode set
// show every marker as disabled.
void CPlayerPanelView::SetMarkerFilter(SAFEARRAY* criteria, bool filterMode, const std::vector<DWORD>* starts,
                                       const std::vector<DWORD>* ends)
{
    // Passing the array already held is allowed; destroying it here would leave m_criteria
    // pointing to freed memory.
    if (m_criteria && m_criteria != criteria)
        SafeArrayDestroy(m_criteria);
    m_criteria = criteria;
    if (starts && ends) {
        m_filterStarts = *starts;
        m_filterEnds = *ends;
    } else {
        m_filterStarts.clear();
        m_filterEnds.clear();
    }
    // RebuildMarkers reads this flag, so it is set first.
    m_filterMode = filterMode;
    RebuildMarkers();
}

// Takes the filter from the recording's current query for its marker stream. If the criteria are
// absent or inactive, or there is no time range, it stores null criteria but stays in filter mode,
// which greys the markers.
void CPlayerPanelView::LoadMarkerFilter()
{
    const std::shared_ptr<QVXSorvaSession> recording = FindRecording();
    CComPtr<ITavexSearchableStream> stream;
    GUID streamId = GUID_NULL;
    if (recording)
        if (ITavexEventStream* markers = recording->FindStream(GUID_MarkerEventStream))
            markers->QueryInterface(__uuidof(ITavexSearchableStream), reinterpret_cast<void**>(&stream));
    if (stream)
        stream->GetEventStreamID(&streamId);
    // Owned here until SetMarkerFilter takes it over; each other path has to destroy it.
    SAFEARRAY* copy = nullptr;
    bool active = false;
    if (recording && stream) {
        const CQueryArray& query = recording->GetCurrentFilterQuery();
        if (query.GetCriteriaData(streamId, &copy, true) && copy)
            query.GetCriteriaActive(streamId, &active);
    }
    if (copy && active) {
        std::vector<LONGLONG> starts, ends;
        int mode = 0;
        if (recording->GetFilterTimeRange(starts, ends, mode)) {
            // Kept in milliseconds here; TimeArray converts them for the search, so 1500 becomes
            // 15000000.
            std::vector<DWORD> s, e;
            // The recording's window is in milliseconds already.
            for (LONGLONG t : starts)
                s.push_back(static_cast<DWORD>(t));
            for (LONGLONG t : ends)
                e.push_back(static_cast<DWORD>(t));
            SetMarkerFilter(copy, true, &s, &e);
        } else {
            SafeArrayDestroy(copy);
            SetMarkerFilter(nullptr, true, nullptr, nullptr);
        }
    } else {
        if (copy)
            SafeArrayDestroy(copy);
        SetMarkerFilter(nullptr, true, nullptr, nullptr);
    }
    m_filterMode = true;
}

// Replaces the bookmarks with those of the current recording. With criteria it runs a search for
// the hits and lays them over disabled copies of the full list; without criteria it adds the full
// list alone.
void CPlayerPanelView::RebuildMarkers()
{
    ++m_rebuilds;
    if (!m_markers)
        return;
    const std::shared_ptr<QVXSorvaSession> recording = FindRecording();
    // Each way out after this point has to reach EndBulkChange, including the early return without
    // a recording.
    m_markers->BeginBulkChange();
    m_markers->RemoveAllObjects(true);
    if (!recording) {
        m_markers->EndBulkChange();
        return;
    }
    struct Entry {
        LONGLONG t;
        // Holds its own reference, so the marker outlives the event and the enumerator it came
        // from.
        CComPtr<ITavexEventMarker> marker;
        COLORREF colour;
    };
    auto colourOf = [&](ITavexEventMarker* marker) {
        int type = 0;
        marker->GetMarkerType(&type);
        return recording->GetMarkerColor(type);
    };
    std::vector<Entry> hits;
    if (m_criteria) {
        CComPtr<ITavexSearchableStream> stream;
        if (ITavexEventStream* markers = recording->FindStream(GUID_MarkerEventStream))
            markers->QueryInterface(__uuidof(ITavexSearchableStream), reinterpret_cast<void**>(&stream));
        if (stream) {
            // The criteria are state of the stream, so the ones found there are saved and put back
            // after the search.
            SAFEARRAY* saved = nullptr;
            stream->GetSearchCriteria(&saved);
            VARIANT starts, ends;
            VariantInit(&starts);
            VariantInit(&ends);
            bool limited = false;
            // Starts and ends are paired by index, so lists that are empty or differ in length
            // mean a search without a time limit.
            if (!m_filterStarts.empty() && m_filterStarts.size() == m_filterEnds.size()) {
                limited = TimeArray(m_filterStarts, starts);
                if (limited && !TimeArray(m_filterEnds, ends)) {
                    // With only one of the two arrays made, the search falls back to the whole
                    // length rather than to half a range.
                    VariantClear(&starts);
                    limited = false;
                }
            }
            // The flag is the reverse of limited: VARIANT_TRUE asks for the whole length, and both
            // variants are then empty.
            stream->SetSearchTimeRange(limited ? VARIANT_FALSE : VARIANT_TRUE, starts, ends);
            VariantClear(&starts);
            VariantClear(&ends);
            stream->SetSearchCriteria(m_criteria);
            CComPtr<IEnumTavexEvent> found;
            ULONG count = 0;
            if (SUCCEEDED(stream->RunSearch(&found, &count)) && found) {
                for (;;) {
                    ITavexEvent* event = nullptr;
                    ULONG fetched = 0;
                    if (found->Next(1, &event, &fetched) != S_OK || fetched != 1 || !event)
                        break;
                    CComPtr<ITavexEventMarker> marker;
                    event->QueryInterface(__uuidof(ITavexEventMarker), reinterpret_cast<void**>(&marker));
                    if (marker)
                        hits.push_back({EventTime(event), marker, colourOf(marker)});
                    // Drops the reference that Next returned; the entry keeps the one from
                    // QueryInterface.
                    event->Release();
                }
            }
            stream->SetSearchCriteria(saved);
            if (saved)
                SafeArrayDestroy(saved);
        }
    }
    // The full list is needed with criteria too, since it supplies the grey layer.
    std::vector<Entry> all;
    CComPtr<IEnumTavexEvent> markers;
    if (recording->EnumMarkerEvents(&markers) && markers) {
        for (;;) {
            ITavexEvent* event = nullptr;
            ULONG fetched = 0;
            if (markers->Next(1, &event, &fetched) != S_OK || fetched != 1 || !event)
                break;
            CComPtr<ITavexEventMarker> marker;
            event->QueryInterface(__uuidof(ITavexEventMarker), reinterpret_cast<void**>(&marker));
            if (marker)
                all.push_back({EventTime(event), marker, colourOf(marker)});
            event->Release();
        }
    }
    const auto byTime = [](const Entry& a, const Entry& b) { return a.t < b.t; };
    // A stable sort keeps markers of equal time in the order the stream gave them.
    std::stable_sort(hits.begin(), hits.end(), byTime);
    std::stable_sort(all.begin(), all.end(), byTime);
    if (m_criteria) {
        // Hits over grey copies of every marker: added time by time so that
        // each grey one lands under the hits of its time, at the end.
        size_t h = 0;
        // Walks both sorted lists together. Hits at 10 and 30 with markers at 10, 20 and 30 are
        // added as hit 10, grey 10, grey 20, hit 30, grey 30.
        for (const Entry& entry : all) {
            for (; h < hits.size() && hits[h].t <= entry.t; ++h)
                m_markers->AddMarker(hits[h].marker, hits[h].colour, false);
            m_markers->AddMarker(entry.marker, entry.colour, true);
        }
        // Adds hits later than the last marker of the full list, or all hits when that list is
        // empty.
        for (; h < hits.size(); ++h)
            m_markers->AddMarker(hits[h].marker, hits[h].colour, false);
    } else {
        // In filter mode without criteria nothing counts as a hit, so each marker is added
        // disabled.
        for (const Entry& entry : all)
            m_markers->AddMarker(entry.marker, entry.colour, m_filterMode);
    }
    m_markers->EndBulkChange();
}

// ---- what the lines report ----

void CPlayerPanelView::ObjectMoved(CPanelLine* line, CPanelObject* object)
{
    // A move in the zoom window changes the visible range and not a time, so the other lines are
    // redrawn and the player hears only of the zoom.
    if (line == m_zoomer) {
        if (m_segments)
            m_segments->RebuildTicks();
        for (CPanelLine* each : {static_cast<CPanelLine*>(m_segments), static_cast<CPanelLine*>(m_markers),
                                 static_cast<CPanelLine*>(m_zoomer)})
            if (each)
                each->RepaintNow();
        if (m_player)
            m_player->ZoomChanged();
        return;
    }
    if (line != m_segments || !m_player)
        return;
    // A null object stands for the one selected in the segments line.
    if (!object)
        object = m_segments->GetSelectedObject();
    if (!object)
        return;
    if (object == m_segments->GetPlayheadMarker()) {
        m_player->SeekFromTimeline(object->GetStart());
    } else if (object == m_segments->GetSelectionStart() || object == m_segments->GetSelectionEnd()) {
        // The dragged marker may have passed its partner, so the range is asked from the line
        // while the object gives the time under the drag.
        LONGLONG a = 0, b = 0;
        m_segments->GetSelection(a, b);
        if (m_zoomer)
            m_zoomer->SetSelectionMarks(a, b);
        m_segments->SetPlayhead(object->GetStart(), false);
        m_player->SelectionDragged(object->GetStart(), a, b);
    } else if (dynamic_cast<TaskMarkerEnd*>(object)) {
        // Handles of task and clip bands both arrive here. Moving one is an edit, so the player is
        // told to offer apply and cancel.
        m_player->EnableApplyCancel();
        m_segments->SetPlayhead(object->GetStart(), false);
        // Repaints before the seek, so the strip already shows the new position while the player
        // works.
        m_segments->RepaintNow();
        m_player->SeekFromTimeline(object->GetStart());
    }
}

void CPlayerPanelView::ObjectChanged(CPanelLine* line, CPanelObject* object)
{
    // Only task bands are merged after a change; a clip's band is left alone.
    if (line == m_segments && m_segments->IsShowingTask() && dynamic_cast<TaskMarkerEnd*>(object))
        m_segments->MergeBands();
}

void CPlayerPanelView::SelectionChanged(CPanelLine* line, CPanelObject* object)
{
    CPanelView::SelectionChanged(line, object);
    if (!m_player || !object)
        return;
    if (line == m_markers) {
        if (auto* bookmark = dynamic_cast<Bookmark*>(object)) {
            // Holds a reference during the call, so the marker survives even if the player's
            // reaction removes the bookmark.
            CComPtr<ITavexEventMarker> marker = bookmark->GetMarker();
            m_player->MarkerActivated(marker, object->GetStart());
        }
        return;
    }
    if (line != m_segments)
        return;
    if (object == m_segments->GetPlayheadMarker()) {
        m_player->SeekFromTimeline(object->GetStart());
    } else if (object == m_segments->GetSelectionStart() || object == m_segments->GetSelectionEnd()) {
        m_player->SelectionMarkerMoved(object->GetStart());
    } else if (auto* handle = dynamic_cast<TaskMarkerEnd*>(object)) {
        ConnectorBase* band = handle->GetConnector();
        if (!band)
            return;
        // Also matches a disabled clip band, which derives from this type.
        if (auto* clipBand = dynamic_cast<VideoClipConnector*>(band)) {
            m_player->ClipClicked(clipBand->GetClip(), handle->GetStart(), band->GetStart(), band->GetEnd());
        } else if (auto* taskBand = dynamic_cast<TaskConnector*>(band)) {
            CComPtr<ITavexEventTask> task;
            // GetTask returns a new reference, so it is attached; a plain assignment would add
            // another and leak the task.
            task.Attach(taskBand->GetTask());
            m_player->SegmentClicked(task, handle->GetStart(), band->GetStart(), band->GetEnd());
        }
    }
}

void CPlayerPanelView::ScrollViewTo(CPanelLine* line, LONGLONG t, int anchor)
{
    // Stops when the scale did not scroll, so nothing is repainted and the player is not notified.
    if (!m_scale->ScrollTo(t, anchor))
        return;
    // With the segments line as source, the null object makes ObjectMoved report the selected
    // object again, so the player may also seek to its time.
    ObjectMoved(line, nullptr);
    if (m_segments)
        m_segments->RebuildTicks();
    for (CPanelLine* each : {static_cast<CPanelLine*>(m_segments), static_cast<CPanelLine*>(m_markers),
                             static_cast<CPanelLine*>(m_zoomer)})
        if (each)
            each->RepaintNow();
    if (m_zoomer)
        m_zoomer->UpdateFromScale();
    if (m_player)
        m_player->ZoomChanged();
}

void CPlayerPanelView::SetFocusToOwner(QWidget* lostFocus)
{
    // Focus goes back to the widget that lost it only while the player does not allow seeking;
    // otherwise the timeline keeps it.
    if (m_player && !m_player->IsSeekAllowed() && lostFocus)
        lostFocus->setFocus();
}

bool CPlayerPanelView::OnEvent(QEvent* event)
{
    const bool handled = CPanelView::OnEvent(event);
    // Done after the base class has handled the new size, because the zoom window and the ticks
    // are placed by pixels and must follow the width.
    if (event->type() == QEvent::Resize)
        AfterZoom();
    return handled;
}
