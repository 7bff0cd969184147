// The analyst's items of a recording: markers and tasks reached through its
// editable streams, its video clips, the whole recording as one task, the
// values its markers and tasks use, and deleting the recording.
// Tests: tests/test_recording_items.cpp.
#include <utility/FileItems.h>
#include <interfaces/HostServices.h>
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <project/TavexStudy.h>

#include <resources/manager/host_ids.h>

#include <platform/com/Bstr.h>
#include <platform/com/Variant.h>
#include <platform/win/FileSystem.h>
#include <platform/win/MessageBox.h>

#include <algorithm>

namespace {

// Walks the stream's events one at a time; visit answers false to stop.
template <class Visit> void WalkEvents(ITavexEventStream* stream, Visit visit)
{
    // Lets callers pass the result of FindStream unchecked: a recording without the stream simply
    // has no events to visit.
    if (!stream)
        return;
    CComPtr<IEnumTavexEvent> events;
    if (FAILED(stream->EnumEvents(&events)) || !events)
        return;
    for (;;) {
        ITavexEvent* raw = nullptr;
        ULONG fetched = 0;
        // Anything other than exactly one event ends the walk, both the normal end of the
        // enumeration and an error.
        if (events->Next(1, &raw, &fetched) != S_OK || fetched != 1 || !raw)
            return;
        CComPtr<ITavexEvent> event;
        // Takes over the reference that Next returned. A plain assignment would add a second one
        // and leak each event. The visitor only borrows the pointer and needs its own reference to
        // keep the event.
        event.Attach(raw);
        if (!visit(event.p))
            return;
    }
}

// Fills out with the events that offer the interface, in stream order. A null folder takes them
// all, an empty one only those with an empty path. The visitor answers true throughout, so one
// unsuitable event does not end the walk.
template <class Interface>
int CollectInFolder(ITavexEventStream* stream, std::vector<CComPtr<Interface>>& out, LPCWSTR folder)
{
    out.clear();
    WalkEvents(stream, [&](ITavexEvent* event) {
        CComPtr<Interface> item;
        if (FAILED(event->QueryInterface(__uuidof(Interface), reinterpret_cast<void**>(&item))) || !item)
            return true;
        if (folder) {
            BSTR text = nullptr;
            const bool ok = SUCCEEDED(item->GetText2(&text));
            const CString path = CStringFromBSTR(text);
            SysFreeString(text);
            // The whole path must match, ignoring case: "A" does not find items in "A\B". An item
            // whose path cannot be read is left out.
            if (!ok || path.GetLength() != CString(folder).GetLength() || path.CompareNoCase(folder) != 0)
                return true;
        }
        out.push_back(item);
        return true;
    });
    return static_cast<int>(out.size());
}

// Gathers the distinct values that get reads from the events, in ascending order: 3, 1, 3 gives 1,
// 3. Events whose value cannot be read are skipped.
template <class Interface, class Get> void CollectUsed(ITavexEventStream* stream, std::vector<int>& out, Get get)
{
    out.clear();
    WalkEvents(stream, [&](ITavexEvent* event) {
        CComPtr<Interface> item;
        if (FAILED(event->QueryInterface(__uuidof(Interface), reinterpret_cast<void**>(&item))) || !item)
            return true;
        int value = 0;
        if (SUCCEEDED(get(item.p, &value)) && std::find(out.begin(), out.end(), value) == out.end())
            out.push_back(value);
        return true;
    });
    std::sort(out.begin(), out.end());
}

} // namespace

// Id -1 stands for the whole recording, and any other id is searched in the task stream. The
// caller releases the task it receives. When nothing is found *ppTask is not written, so it should
// start as null.
bool QVXSorvaSession::FindTask(int taskID, ITavexEventTask** ppTask)
{
    if (!ppTask)
        return false;
    if (taskID == -1) {
        *ppTask = &m_taskFace;
        // m_taskFace is a member and not an object of its own, so the reference handed out is
        // counted on the recording.
        AddRef();
        return true;
    }
    bool found = false;
    WalkEvents(FindStream(GUID_TaskEventStream), [&](ITavexEvent* event) {
        CComPtr<ITavexEventTask> task;
        int id = 0;
        if (SUCCEEDED(event->QueryInterface(__uuidof(ITavexEventTask), reinterpret_cast<void**>(&task))) && task &&
            SUCCEEDED(task->GetTaskID(&id)) && id == taskID) {
            *ppTask = task.Detach();
            found = true;
            // Ends the walk at the first match. The reference has already moved to the caller.
            return false;
        }
        return true;
    });
    return found;
}

int QVXSorvaSession::GetMarkers(std::vector<CComPtr<ITavexEventMarker>>& out, LPCWSTR folder)
{
    return CollectInFolder(FindStream(GUID_MarkerEventStream), out, folder);
}

int QVXSorvaSession::GetTasks(std::vector<CComPtr<ITavexEventTask>>& out, LPCWSTR folder)
{
    return CollectInFolder(FindStream(GUID_TaskEventStream), out, folder);
}

// Without a marker stream the result is false and *ppEnum is left as it was.
bool QVXSorvaSession::EnumMarkerEvents(IEnumTavexEvent** ppEnum)
{
    ITavexEventStream* stream = FindStream(GUID_MarkerEventStream);
    return stream && SUCCEEDED(stream->EnumEvents(ppEnum));
}

bool QVXSorvaSession::EnumTaskEvents(IEnumTavexEvent** ppEnum)
{
    ITavexEventStream* stream = FindStream(GUID_TaskEventStream);
    return stream && SUCCEEDED(stream->EnumEvents(ppEnum));
}

// Makes a marker, a task or a video clip, depending on kind, and fills only the matching output.
// Any other kind does nothing.
void QVXSorvaSession::CreateItem(CComPtr<ITavexEvent>& event, std::shared_ptr<IProjectMovieClip>& clip, DWORD kind,
                                 LONGLONG first, LONGLONG second, LPCWSTR folder)
{
    const ProjectHostServices& host = GetProjectHost();
    IProjectPlayer* player = host.shell && host.shell->MainWindowExists() ? host.player : nullptr;
    if (kind == KindMarkers) {
        // With a player the marker starts at the current position, and first is only the fallback.
        // The end comes from second either way, unlike a task, which takes both ends from the
        // player's selection.
        const LONGLONG start = player ? player->GetCurrentPosition() : first;
        const LONGLONG end = second;
        CComPtr<ITavexEvent> made;
        // Both tests are needed. An unconfirmed dialog returns S_FALSE, which counts as success
        // but leaves made null. A failed dialog leaves the event in the stream, but it is not
        // reported through event.
        if (SUCCEEDED(CreateEvent(&made, GUID_MarkerEventStream, &start, 1, &end, 1, folder)) && made) {
            CComPtr<ITavexEventMarker> marker;
            // Only checks that the new event really is a marker. The extra reference is dropped
            // and the event itself is handed out.
            if (SUCCEEDED(made->QueryInterface(__uuidof(ITavexEventMarker), reinterpret_cast<void**>(&marker))))
                event = made;
        }
    } else if (kind == KindTasks) {
        const LONGLONG start = player ? player->GetSelectionStart() : first;
        const LONGLONG end = player ? player->GetSelectionEnd() : second;
        CComPtr<ITavexEvent> made;
        if (SUCCEEDED(CreateEvent(&made, GUID_TaskEventStream, &start, 1, &end, 1, folder)) && made) {
            CComPtr<ITavexEventTask> task;
            if (SUCCEEDED(made->QueryInterface(__uuidof(ITavexEventTask), reinterpret_cast<void**>(&task))))
                event = made;
        }
    } else if (kind == KindVideoClips) {
        clip = MakeProjectMovieClip(&m_guid);
        if (!clip)
            return;
        // The clip gets its media and folder before its properties are shown. Unlike markers and
        // tasks, it takes the times as given, without asking the player.
        clip->ReadRecordingMedia(first, second, this, m_self);
        clip->SetFolder(folder);
        // A result of 2 discards the clip before it enters the list, so the recording stays
        // unmodified.
        if (clip->EditProperties(m_self, true) == 2) {
            clip.reset();
            return;
        }
        InsertMovieClip(clip);
    }
}

void QVXSorvaSession::InsertMovieClip(const std::shared_ptr<IProjectMovieClip>& clip)
{
    if (!clip)
        return;
    // Added before the notification, so a listener that reads the list already finds the clip.
    // There is no check for a clip that is in the list already.
    m_movieClips.push_back(clip);
    const CString projectFolder = m_project ? m_project->GetProjectFolder() : CString();
    clip->SetAudioNoteBaseFolder(projectFolder.IsEmpty() ? nullptr : projectFolder.GetString());
    m_modified = true;
    if (m_project) {
        // Puts the new tree folder and the clip change into one batch. Without a project the
        // folder is still added, but there is nobody to notify.
        m_project->BeginUpdate();
        AddTreeFolder(clip->GetFolder(), KindVideoClips);
        ProjectChangeInfo info;
        info.VideoClips = 1;
        m_project->NotifyListeners(info);
        m_project->EndUpdate();
    } else {
        AddTreeFolder(clip->GetFolder(), KindVideoClips);
    }
}

// Also deletes the clip's cached pictures from the temporary folder. A clip that is not in the
// list changes nothing.
void QVXSorvaSession::RemoveMovieClip(const std::shared_ptr<IProjectMovieClip>& clip)
{
    auto found = std::find(m_movieClips.begin(), m_movieClips.end(), clip);
    if (found == m_movieClips.end())
        return;
    // The start-frame pictures the image cache keeps for the clip.
    LONGLONG spanStart = 0;
    const CString file = FindSegmentFile(m_screenFiles, clip->GetStartTime(), &spanStart);
    if (!file.IsEmpty()) {
        // Without a backslash ReverseFind returns -1, so Mid(0) yields the whole path and the
        // forward slash is tried next. Both "C:\rec\a_scr.asf" and "/rec/a_scr.asf" give
        // "a_scr.asf".
        CString name = file.Mid(file.ReverseFind(u'\\') + 1);
        if (name == file)
            name = file.Mid(file.ReverseFind(u'/') + 1);
        CString picture;
        // The start time goes into the name in milliseconds. A clip of a_scr.asf that starts at
        // 25000000 has the picture a_scr.asf2500.jpg, and its camera picture is a_cam.asf2500.jpg.
        // This must match the names under which the pictures are stored.
        picture.Format(u"%s%u.jpg", name.GetString(), static_cast<unsigned>(clip->GetStartTime() / 10000));
        CString camera = picture;
        camera.Replace(u"scr.asf", u"cam.asf");
        // The results are ignored, since a picture may never have been made.
        DeleteFileW(tavex::project::JoinPath(m_temporaryFolder, picture));
        DeleteFileW(tavex::project::JoinPath(m_temporaryFolder, camera));
    }
    // Erased only after the last use of clip, which may be a reference to the very element removed
    // here.
    m_movieClips.erase(found);
    m_modified = true;
    if (m_project) {
        ProjectChangeInfo info;
        info.VideoClips = 1;
        m_project->NotifyListeners(info);
    }
}

void QVXSorvaSession::GetMovieClipsInFolder(std::vector<std::shared_ptr<IProjectMovieClip>>& out, LPCWSTR folder) const
{
    out.clear();
    for (const auto& clip : m_movieClips) {
        // A null folder takes every clip. Otherwise the whole folder name must match, ignoring
        // case, so clips in subfolders are not included.
        if (clip && (!folder || clip->GetFolder().CompareNoCase(folder) == 0))
            out.push_back(clip);
    }
}

// Builds a clip from 0 to the full duration for the caller alone: it is not added to the
// recording's list and does not mark it modified. out stays null when the recording has an error,
// has no duration or is not in a project.
void QVXSorvaSession::CreateWholeRecordingClip(std::shared_ptr<IProjectMovieClip>& out)
{
    out.reset();
    if (!m_project || m_status != SE_NO_ERROR)
        return;
    const LONGLONG duration = GetDuration(true);
    // The clip needs a shared pointer to its recording, and the project's lookup by identity
    // supplies it.
    const auto owner = m_project->FindSession(m_guid);
    if (duration == 0 || !owner)
        return;
    out = MakeProjectMovieClip(&m_guid);
    if (!out)
        return;
    out->ReadRecordingMedia(0, duration, this, owner);
    out->SetName(m_name.IsEmpty() ? nullptr : m_name.GetString());
}

// Makes one clip for each usable segment of the task, ordered by start time, without adding any to
// the recording. Id -1 is refused, because FindTask uses it for the whole recording, which has
// CreateWholeRecordingClip.
int QVXSorvaSession::CreateMovieClipsFromEvent(ITavexEventTask* task,
                                               std::vector<std::shared_ptr<IProjectMovieClip>>& out)
{
    out.clear();
    int id = -1;
    if (!task || FAILED(task->GetTaskID(&id)) || id == -1)
        return 0;
    if (!m_project || m_status != SE_NO_ERROR || GetDuration(true) == 0)
        return 0;
    const auto owner = m_project->FindSession(m_guid);
    if (!owner)
        return 0;
    int count = 0;
    if (FAILED(task->GetSegmentCount(&count)))
        return 0;
    std::vector<std::pair<LONGLONG, LONGLONG>> spans;
    // The plug-in numbers segments from 1, so count itself is a valid index.
    for (int index = 1; index <= count; ++index) {
        VARIANT start, end;
        VariantInit(&start);
        VariantInit(&end);
        // Skips a segment whose times are not VT_I8 or whose end is not after its start: 500 to
        // 500 gives no clip.
        if (SUCCEEDED(task->GetSegmentTimes(index, &start, &end)) && start.vt == VT_I8 && end.vt == VT_I8 &&
            start.llVal < end.llVal)
            spans.emplace_back(start.llVal, end.llVal);
        VariantClear(&start);
        VariantClear(&end);
    }
    // Sorting first makes the numbers in the names follow the timeline. Segments with the same
    // start keep the task's order.
    std::stable_sort(spans.begin(), spans.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    CString name;
    BSTR taskName = nullptr;
    if (SUCCEEDED(task->GetTaskName(&taskName)))
        name = CStringFromBSTR(taskName);
    else
        name.LoadString(IDS_VIDEO_CLIP_NAME);
    // Runs for both branches. The pointer is still null if the task supplied no string, which
    // SysFreeString accepts.
    SysFreeString(taskName);
    for (std::size_t k = 0; k < spans.size(); ++k) {
        std::shared_ptr<IProjectMovieClip> clip = MakeProjectMovieClip(&m_guid);
        if (!clip)
            return 0;
        clip->ReadRecordingMedia(spans[k].first, spans[k].second, this, owner);
        CString clipName = name;
        // Three segments of a task "Login" become Login-1, Login-2 and Login-3, while a single one
        // stays Login. Skipped segments leave no gaps, since the count runs over the spans that
        // were kept.
        if (spans.size() > 1)
            clipName.Format(u"%s-%d", name.GetString(), static_cast<int>(k + 1));
        clip->SetName(clipName);
        out.push_back(clip);
    }
    return static_cast<int>(out.size());
}

void QVXSorvaSession::GetUsedMarkerTypes(std::vector<int>& out)
{
    CollectUsed<ITavexEventMarker>(FindStream(GUID_MarkerEventStream), out,
                                   [](ITavexEventMarker* m, int* v) { return m->GetMarkerType(v); });
}

void QVXSorvaSession::GetUsedMarkerScores(std::vector<int>& out)
{
    CollectUsed<ITavexEventMarker>(FindStream(GUID_MarkerEventStream), out,
                                   [](ITavexEventMarker* m, int* v) { return m->GetScore(v); });
}

// Lists ids found in the task stream. The whole-recording task that FindTask returns for -1 is not
// taken from there, so it adds no entry.
void QVXSorvaSession::GetUsedTaskIds(std::vector<int>& out)
{
    CollectUsed<ITavexEventTask>(FindStream(GUID_TaskEventStream), out,
                                 [](ITavexEventTask* t, int* v) { return t->GetTaskID(v); });
}

void QVXSorvaSession::GetUsedTaskScores(std::vector<int>& out)
{
    CollectUsed<ITavexEventTask>(FindStream(GUID_TaskEventStream), out,
                                 [](ITavexEventTask* t, int* v) { return t->GetScore(v); });
}

// Takes over one reference to the event and releases it at the end, even when the folder could not
// be set. The caller must own that reference and not use the event through it afterwards.
// Listeners are not notified, unlike in SetEventName.
void QVXSorvaSession::SetEventFolder(ITavexEvent* event, LPCWSTR folder)
{
    if (!event)
        return;
    CComPtr<ITavexEditableStream> stream;
    if (SUCCEEDED(GetEditableStream(event, &stream))) {
        BSTR path = AllocSysString(CString(folder ? folder : u""));
        if (path && SUCCEEDED(stream->SetEventDisplayPath(event, path)))
            m_modified = true;
        SysFreeString(path);
    }
    event->Release();
}

// Changes only the clip and the modified flag. It neither adds a tree folder nor notifies
// listeners, as InsertMovieClip does.
void QVXSorvaSession::SetItemFolder(const std::shared_ptr<IProjectMovieClip>& clip, LPCWSTR folder)
{
    if (!clip)
        return;
    clip->SetFolder(folder);
    m_modified = true;
}

COLORREF QVXSorvaSession::GetMarkerColor(int type)
{
    const CStudyConfig* study = GetStudyConfig();
    // Without a study in use the recording's own definition supplies the colour.
    return (study ? *study : m_ownStudy).GetMarkerColor(static_cast<DWORD>(type));
}

// With confirm the question comes before any change, so a refusal returns SE_DELETE_CANCELLED with
// the recording intact. A recording without a project is only unloaded.
int QVXSorvaSession::DeleteRecording(bool confirm)
{
    if (confirm) {
        CString text;
        text.LoadString(IDS_DELETE_RECORDING_QUESTION);
        // The warning depends on the count: 0 adds nothing, 1 adds a fixed line, and from 2 on the
        // line states the number.
        const int clips = m_project ? m_project->CountStoryboardClipsOfSession(m_guid) : 0;
        if (clips == 1) {
            CString line;
            line.LoadString(IDS_DELETE_CLIP_ON_STORYBOARD);
            text += u"\n" + line;
        } else if (clips > 1) {
            CString line;
            line.Format(IDS_DELETE_CLIPS_ON_STORYBOARDS, clips);
            text += u"\n" + line;
        }
        if (AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return SE_DELETE_CANCELLED;
    }
    // Keep the recording alive through the unload and the removal.
    std::shared_ptr<QVXSorvaSession> keep = m_project ? m_project->FindSession(m_guid) : nullptr;
    Unload();
    if (m_project && keep)
        m_project->RemoveSessionFromProject(keep, TRUE);
    return SE_NO_ERROR;
}
