// Tasks, markers and clips made from the player; the marker popup; the
// pending time-span edit of the strip's task or clip and its confirmation.
#include <player/PlayerViewBase.h>

#include <interfaces/TreeDragNode.h>

#include <player/timeline/PlayerPanelView.h>

#include <controls/ModalDialogs.h>
#include <presenter/clips/MovieClip.h>
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>

#include <interfaces/TavexAnnotationEvents.h>

#include <platform/com/ComPtr.h>
#include <platform/com/SafeArray.h>
#include <platform/com/Variant.h>
#include <platform/win/MessageBox.h>

#include <resources/manager/player_ids.h>

#include <algorithm>

using CPlayerPanelObjects::Bookmark;
using CPlayerPanelObjects::TaskConnector;
using CPlayerPanelObjects::VideoClipConnector;

namespace {

// Creates tasks, markers and clips at the player's selection or position, and changes the time
// span of the item on the strip. Span changes first touch only the strip and enable Apply and
// Cancel; ApplyTimeSpanEdit writes them to the clip or task, while CancelTimeSpanEdit loads the
// item again. The ConfirmDiscard methods settle a pending edit before another item is shown. The
// marker commands share m_contextMarker, which each command clears when it ends.
ITavexEventMarker* MarkerOf(CPanelObject* object)
{
    auto* bookmark = dynamic_cast<Bookmark*>(object);
    return bookmark ? bookmark->GetMarker() : nullptr;
}

// A one-dimensional VT_I8 array of the values.
SAFEARRAY* MakeI8Array(const std::vector<LONGLONG>& values)
{
    // If creation fails the loop is skipped and null is returned. The caller owns the array;
    // ApplyTimeSpanEdit puts it in a VARIANT and frees it with VariantClear.
    SAFEARRAY* array = SafeArrayCreateVector(VT_I8, 0, static_cast<ULONG>(values.size()));
    for (LONG i = 0; array && i < static_cast<LONG>(values.size()); ++i) {
        LONGLONG value = values[static_cast<size_t>(i)];
        SafeArrayPutElement(array, &i, &value);
    }
    return array;
}

} // namespace

void CPlayerViewBase::CreateTask()
{
    if (!m_currentSession)
        return;
    CPlaybackPauser pauser;
    Pause();
    LONGLONG start = 0, end = 0;
    // The result is not tested, so a task can be created without a valid selection, unlike a clip.
    // Both times start at 0.
    HasValidSelection(start, end);
    ITavexEvent* event = nullptr;
    const HRESULT hr = m_currentSession->CreateEvent(&event, GUID_TaskEventStream, &start, 1, &end, 1, nullptr);
    if (hr == S_OK && event && m_host) {
        // The smart pointer holds a reference of its own, so the one from CreateEvent is still
        // released below, also when the event is no task.
        CComQIPtr<ITavexEventTask> task(event);
        if (task)
            m_host->OnTaskCreated(task);
    }
    if (event)
        event->Release();
}

void CPlayerViewBase::CreateMarker()
{
    if (!m_currentSession)
        return;
    CPlaybackPauser pauser;
    Pause();
    // Read after Pause, so the marker lands where playback stopped. Without a preview it goes to
    // 0.
    LONGLONG t = m_currentPreview ? m_currentPreview->GetPosition(true) : 0;
    ITavexEvent* event = nullptr;
    // A marker is a single moment: one start time and no end times.
    const HRESULT hr = m_currentSession->CreateEvent(&event, GUID_MarkerEventStream, &t, 1, nullptr, 0, nullptr);
    if (hr == S_OK && event && m_host) {
        CComQIPtr<ITavexEventMarker> marker(event);
        if (marker)
            m_host->OnMarkerCreated(marker);
    }
    if (event)
        event->Release();
}

void CPlayerViewBase::CreateVideoClip()
{
    if (!m_currentSession)
        return;
    LONGLONG start = 0, end = 0;
    // An empty span is refused too: a selection from 500 to 500 makes no clip.
    if (!HasValidSelection(start, end) || end <= start)
        return;
    auto clip = std::make_shared<CMovieClip>(&m_currentSession->GetGUID());
    CManagerProject* project = CManagerProject::GetInstance();
    // Reading the media and editing the properties happen inside one project update. Both ways out
    // below must call EndUpdate, or the update stays open.
    project->BeginUpdate();
    clip->ReadRecordingMedia(start, end, m_currentSession.get(), m_currentSession);
    // On Cancel the clip has not been inserted into the session, so dropping the last pointer
    // discards it.
    if (clip->EditProperties(m_currentSession, true) == IDCANCEL) {
        project->EndUpdate();
        return;
    }
    project->EndUpdate();
    m_currentSession->InsertMovieClip(clip);
    if (m_host)
        m_host->OnVideoClipCreated(clip);
}

void CPlayerViewBase::OnMarkerProperties()
{
    ITavexEventMarker* marker = MarkerOf(m_contextMarker);
    if (m_currentSession && marker)
        m_currentSession->EditEvent(marker);
    // Cleared even when nothing was edited, so a later command cannot act on a marker from an
    // earlier popup.
    m_contextMarker = nullptr;
}

void CPlayerViewBase::OnDeleteMarker()
{
    ITavexEventMarker* marker = MarkerOf(m_contextMarker);
    if (m_currentSession && marker)
        m_currentSession->DeleteEvent(marker);
    m_contextMarker = nullptr;
}

// Tells whether the popup's marker can go to the current position. The target is filled in even
// when the answer is false. It leaves m_contextMarker set, since OnMoveMarker needs it right after
// asking.
bool CPlayerViewBase::CanMoveMarker(LONGLONG* target)
{
    const LONGLONG t = GetCurrentPosition();
    if (target)
        *target = t;
    ITavexEventMarker* marker = MarkerOf(m_contextMarker);
    if (!m_currentSession || !marker || m_playing || m_playingRanges)
        return false;
    VARIANT elapsed, date;
    VariantInit(&elapsed);
    VariantInit(&date);
    LONGLONG time = 0;
    // If the time cannot be read as VT_I8, the marker counts as being at 0.
    if (SUCCEEDED(marker->GetTime(&elapsed, &date)) && elapsed.vt == VT_I8)
        time = elapsed.llVal;
    VariantClear(&elapsed);
    VariantClear(&date);
    // Both ends are allowed: with a duration of 1000, positions 0 and 1000 pass and 1001 does not.
    // Moving a marker to its present time is refused.
    return t != time && t >= 0 && t <= m_currentSession->GetDuration(true);
}

void CPlayerViewBase::OnMoveMarker()
{
    LONGLONG t = 0;
    if (CanMoveMarker(&t)) {
        // The flag is true just while SetEventTimes runs, so code called from inside it can tell
        // this move from other changes. A true answer from CanMoveMarker guarantees the session
        // and marker used here.
        m_markerMoveInProgress = true;
        m_currentSession->SetEventTimes(MarkerOf(m_contextMarker), &t, 1, nullptr, 0);
        m_markerMoveInProgress = false;
    }
    m_contextMarker = nullptr;
}

// Returns the task of the first task connector on the line, or null. The caller takes the result
// with Attach, which adds no reference, so the pointer must come with one already counted for the
// caller.
ITavexEventTask* CPlayerViewBase::GetShownTask() const
{
    auto* line = m_strip ? m_strip->GetSegmentsLine() : nullptr;
    if (!line)
        return nullptr;
    for (int i = 0; i < line->GetObjectCount(); ++i)
        if (auto* connector = dynamic_cast<TaskConnector*>(line->GetObjectAt(i)))
            return connector->GetTask();
    return nullptr;
}

void CPlayerViewBase::AddSelectionToTask()
{
    CComPtr<ITavexEventTask> task;
    task.Attach(GetShownTask());
    LONGLONG start = 0, end = 0;
    // A task can only come from an existing strip, so this test also covers m_strip below.
    if (!task || !HasValidSelection(start, end))
        return;
    m_strip->AddRange(task, start, end);
    EnableApplyCancel(true);
}

void CPlayerViewBase::RemoveSelectionFromTask()
{
    LONGLONG start = 0, end = 0, first = 0, last = 0;
    if (!HasValidSelection(start, end) || !GetItemRange(first, last))
        return;
    // A selection that covers the whole item would leave no range. With an item from 10 to 50,
    // selecting 5 to 60 is refused with a message, while 20 to 30 is cut out.
    if (start <= first && end >= last) {
        AfxMessageBox(IDS_REMOVE_WHOLE_TASK, MB_ICONEXCLAMATION);
        return;
    }
    if (m_strip->RemoveRange(start, end))
        EnableApplyCancel(true);
}

void CPlayerViewBase::AdjustClipToSelection(const std::shared_ptr<IProjectMovieClip>& clip)
{
    if (!IsStripShowingClip() || !clip || m_strip->GetClip() != clip || !m_currentSession)
        return;
    LONGLONG start = 0, end = 0;
    if (!HasValidSelection(start, end))
        return;
    const LONGLONG duration = m_currentSession->GetDuration(true);
    // An unchanged span starts no pending edit. The new one must lie inside the recording and must
    // not be empty; an end equal to the duration is allowed.
    if ((start == clip->GetStartTime() && end == clip->GetEndTime()) || start < 0 || end > duration || start >= end)
        return;
    // Only the band on the strip moves here; the clip keeps its old times until ApplyTimeSpanEdit
    // reads the band.
    VideoClipConnector* band = m_strip->GetSegmentsLine()->FindClipBand(clip);
    if (band && band->SetStart(start) && band->SetEnd(end))
        EnableApplyCancel(true);
}

void CPlayerViewBase::ApplyTimeSpanEdit()
{
    auto* line = m_strip ? m_strip->GetSegmentsLine() : nullptr;
    CManagerProject* project = CManagerProject::GetInstance();
    if (line && line->IsShowingClip()) {
        std::shared_ptr<IProjectMovieClip> clip = line->GetClip();
        VideoClipConnector* band = nullptr;
        for (int i = 0; i < line->GetObjectCount() && !band; ++i)
            band = dynamic_cast<VideoClipConnector*>(line->GetObjectAt(i));
        if (clip && band && m_currentSession) {
            project->SetModified(true);
            m_currentSession->SetModified(true);
            // The clip is filled again from the band's times, as CreateVideoClip does for a new
            // clip. Listeners are told afterwards, so they find the new span.
            clip->ReadRecordingMedia(band->GetStart(), band->GetEnd(), m_currentSession.get(), m_currentSession);
            ProjectChangeInfo info;
            info.VideoClips = 1;
            project->NotifyListeners(info);
        }
    } else if (line && line->IsShowingTask()) {
        CComPtr<ITavexEventTask> task;
        task.Attach(line->GetTask());
        CComPtr<ITavexEditableStream> stream;
        if (task && m_currentSession)
            m_currentSession->GetEditableStream(task, &stream);
        // Ranges that overlap or touch join into one, in the line's order.
        std::vector<std::pair<LONGLONG, LONGLONG>> ranges;
        for (int i = 0; i < line->GetObjectCount(); ++i) {
            auto* connector = dynamic_cast<TaskConnector*>(line->GetObjectAt(i));
            if (!connector)
                continue;
            LONGLONG s = connector->GetStart(), e = connector->GetEnd();
            for (bool merged = true; merged;) {
                merged = false;
                for (auto it = ranges.begin(); it != ranges.end(); ++it) {
                    const auto [s2, e2] = *it;
                    // The three tests cover a stored range that starts inside the new one, ends
                    // inside it, or encloses it. Comparisons include the ends, so 0 to 10 meets 10
                    // to 20.
                    const bool meets = (s2 >= s && s2 <= e) || (e2 >= s && e2 <= e) || (s2 <= s && e2 >= e);
                    if (meets) {
                        s = std::min(s, s2);
                        e = std::max(e, e2);
                        // Erasing invalidates the iterator, so the search starts again with the
                        // grown range. With 0 to 10 and 20 to 30 stored, a new 10 to 20 first
                        // becomes 0 to 20, then 0 to 30.
                        ranges.erase(it);
                        merged = true;
                        break;
                    }
                }
            }
            // Added only once it meets no stored range, so the list never holds two that overlap
            // or touch. A joined range goes to the end of the list.
            ranges.emplace_back(s, e);
        }
        if (stream) {
            // The two lists run in parallel: entry i of each gives the start and end of one range.
            std::vector<LONGLONG> starts, ends;
            for (const auto& [s, e] : ranges) {
                starts.push_back(s);
                ends.push_back(e);
            }
            VARIANT first, second;
            VariantInit(&first);
            VariantInit(&second);
            // With this type the variants own the arrays, and VariantClear destroys them after the
            // call.
            first.vt = second.vt = VT_ARRAY | VT_I8;
            first.parray = MakeI8Array(starts);
            second.parray = MakeI8Array(ends);
            stream->SetEventTimes(task, first, second);
            VariantClear(&first);
            VariantClear(&second);
            project->SetModified(true);
            m_currentSession->SetModified(true);
            ProjectChangeInfo info;
            info.Tasks = 1;
            project->NotifyListeners(info);
        }
    }
    // Runs on every path, so Apply and Cancel are disabled even when there was nothing to write.
    EnableApplyCancel(false);
}

void CPlayerViewBase::CancelTimeSpanEdit()
{
    if (IsStripShowingClip()) {
        // Showing the item again from its stored data replaces the edited band or ranges.
        ShowVideoClipOnTimeline(m_strip->GetClip());
    } else if (IsStripShowingTask()) {
        CComPtr<ITavexEventTask> task;
        task.Attach(m_strip->GetTask());
        ShowTaskOnTimeline(task);
    }
    EnableApplyCancel(false);
}

int CPlayerViewBase::ConfirmDiscardEdit(ITreeDragNode* node, bool sameNode)
{
    // The node is already on the strip, so a pending edit stays as it is and no question is asked.
    if (sameNode && IsTreeNodeShown(node))
        return IDYES;
    if (!m_strip || m_strip->GetScale()->length == 0)
        return IDYES;
    int answer = IDYES;
    if (IsApplyEnabled()) {
        if (IsShownItemValid()) {
            answer =
                AfxMessageBox(IsStripShowingTask() ? IDS_CONFIRM_TASK_EDIT : IDS_CONFIRM_CLIP_EDIT, MB_YESNOCANCEL);
            // Cancel returns before anything changes: the edit stays pending, the buttons stay
            // enabled and the node is not shown.
            if (answer == IDCANCEL)
                return IDCANCEL;
            EnableApplyCancel(false);
            // Apply reads the pending state of the line, not the buttons.
            if (answer == IDYES)
                ApplyTimeSpanEdit();
        } else {
            // The edited item is no longer valid, so there is nothing to write to; the edit is
            // dropped without asking.
            ClearItemDisplay();
            EnableApplyCancel(false);
        }
    }
    // Reached after Yes and No alike. After No, the edit has not been written.
    ShowTreeNodeOnTimeline(node);
    return answer;
}

int CPlayerViewBase::ConfirmDiscardClipEdit(const std::shared_ptr<IProjectMovieClip>& clip, bool sameClip)
{
    if (!clip)
        return IDYES;
    if (sameClip && IsClipShown(clip))
        return IDYES;
    if (!m_strip || m_strip->GetScale()->length == 0)
        return IDYES;
    int answer = IDYES;
    if (IsApplyEnabled()) {
        if (IsShownItemValid()) {
            // Reached with sameClip false: the clip with the pending edit is the one requested, so
            // the edit is kept and the clip is not loaded again.
            if (IsClipShown(clip))
                return IDYES;
            answer =
                AfxMessageBox(IsStripShowingTask() ? IDS_CONFIRM_TASK_EDIT : IDS_CONFIRM_CLIP_EDIT, MB_YESNOCANCEL);
            if (answer == IDCANCEL)
                return IDCANCEL;
            EnableApplyCancel(false);
            if (answer == IDYES)
                ApplyTimeSpanEdit();
        } else {
            ClearItemDisplay();
            EnableApplyCancel(false);
        }
    }
    ShowVideoClipOnTimeline(clip);
    return answer;
}

bool CPlayerViewBase::CanSwitchMode()
{
    // Without a valid shown item there is no edit to ask about, and the switch is allowed at once.
    if (!IsShownItemValid())
        return true;
    // Only Cancel blocks the switch; Yes and No both go on to refresh the shown item.
    if (ConfirmDiscardEdit(nullptr, true) == IDCANCEL)
        return false;
    RefreshShownItem();
    return true;
}
