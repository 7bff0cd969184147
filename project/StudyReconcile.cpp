// Reconciling a recording's definitions with another study: the eight lists
// of what the recording uses and what the target defines and uses, the
// overview dialog over them, and applying complete results to the
// recording's events, the target's definitions and the survey answers.
#include <project/TavexStudy.h>

#include <project/QVXSorvaSession.h>

#include <configeditor/ReconcileDlg.h>
#include <controls/ProgressScope.h>
#include <interfaces/TavexAnnotationEvents.h>

#include <platform/com/ComPtr.h>

#include <set>

namespace {

// The distinct values a recording's markers and tasks use, ascending;
// negative scores and task -1 left out.
struct UsedValues {
    std::set<LONG> markerTypes;
    std::set<LONG> markerScores;
    std::set<LONG> taskIds;
    std::set<LONG> taskScores;
};

template <class Event> void ForEachEvent(QVXSorvaSession& recording, const GUID& streamId, auto&& visit)
{
    GUID id = streamId;
    CComPtr<ITavexEventStream> stream;
    if (FAILED(recording.GetDataStream(&id, &stream)) || !stream)
        return;
    CComPtr<IEnumTavexEvent> events;
    if (FAILED(stream->EnumEvents(&events)) || !events)
        return;
    for (;;) {
        CComPtr<ITavexEvent> event;
        if (events->Next(1, &event.p, nullptr) != S_OK || !event)
            break;
        CComPtr<Event> typed;
        if (SUCCEEDED(event->QueryInterface(__uuidof(Event), reinterpret_cast<void**>(&typed))) && typed)
            visit(typed.p);
    }
}

UsedValues UsedBy(QVXSorvaSession& recording)
{
    UsedValues used;
    ForEachEvent<ITavexEventMarker>(recording, GUID_MarkerEventStream, [&](ITavexEventMarker* marker) {
        int type = -1;
        int score = -1;
        if (SUCCEEDED(marker->GetMarkerType(&type)) && type >= 0)
            used.markerTypes.insert(type);
        if (SUCCEEDED(marker->GetScore(&score)) && score >= 0)
            used.markerScores.insert(score);
    });
    ForEachEvent<ITavexEventTask>(recording, GUID_TaskEventStream, [&](ITavexEventTask* task) {
        int id = -1;
        int score = -1;
        if (SUCCEEDED(task->GetTaskID(&id)) && id != -1)
            used.taskIds.insert(id);
        if (SUCCEEDED(task->GetScore(&score)) && score >= 0)
            used.taskScores.insert(score);
    });
    return used;
}

CStudyInfoItem MarkerRow(const CStudyConfig& config, LONG type, DWORD defined, LONG useCount)
{
    CStudyInfoItem row;
    row.id = type;
    row.color = config.GetMarkerColor(static_cast<DWORD>(type));
    config.GetMarkerDefinition(static_cast<DWORD>(type), row.text);
    row.defined = defined;
    row.useCount = useCount;
    return row;
}

CStudyInfoItem TaskRow(const CStudyConfig& config, LONG id, LONG useCount)
{
    CStudyInfoItem row;
    row.id = id;
    config.GetTaskName(id, row.name);
    config.GetTaskDescription(id, row.text);
    COLORREF color = 0;
    if (config.GetTaskColor(id, color))
        row.color = color;
    row.defined = 1;
    row.useCount = useCount;
    return row;
}

CStudyInfoItem ScoreRow(LONG value, const CString& name, LONG useCount)
{
    CStudyInfoItem row;
    row.id = value;
    row.text = name;
    row.defined = 1;
    row.useCount = useCount;
    return row;
}

CString MarkerScoreName(const CStudyConfig& config, const CStudyInfoItemList& markers, LONG value)
{
    CString name;
    config.GetMarkerScoreName(markers.IsEmpty() ? 0 : static_cast<DWORD>(markers.GetAt(0).id), value, name);
    return name;
}

CString TaskScoreName(const CStudyConfig& config, const CStudyInfoItemList& tasks, LONG value)
{
    CString name;
    if (!tasks.IsEmpty())
        config.GetTaskScoreName(tasks.GetAt(0).id, value, name);
    return name;
}

void AddIfAbsent(CStudyInfoItemList& list, const CStudyInfoItem& row)
{
    if (list.Find(row.id) < 0)
        list.Add(row);
}

// Recording lists, in the terms of its own study.
void BuildRecordingLists(const CStudyConfig& source, const UsedValues& used, CStudyInfoItemList lists[4])
{
    for (const LONG type : used.markerTypes)
        lists[0].Add(MarkerRow(source, type, 1, 0));
    if (!lists[0].IsEmpty()) {
        for (const LONG value : used.markerScores)
            lists[1].Add(ScoreRow(value, MarkerScoreName(source, lists[0], value), 0));
    }
    for (const LONG id : used.taskIds)
        lists[2].Add(TaskRow(source, id, 0));
    if (!lists[2].IsEmpty()) {
        for (const LONG value : used.taskScores)
            lists[3].Add(ScoreRow(value, TaskScoreName(source, lists[2], value), 0));
    }
    lists[1].oneBased = source.m_markerScores.IsOneBased() != 0;
    lists[3].oneBased = source.m_taskScores.IsOneBased() != 0;
}

// Study lists: first what its recordings use, then what it defines, then
// the free marker types.
void BuildStudyLists(CTavexStudy& target, CStudyInfoItemList lists[4])
{
    const CStudyConfig& config = target.GetStudyConfig();
    std::vector<std::shared_ptr<QVXSorvaSession>> sessions;
    target.GetAllSessions(sessions);
    for (const auto& session : sessions) {
        if (!session)
            continue;
        const UsedValues used = UsedBy(*session);
        for (const LONG type : used.markerTypes)
            AddIfAbsent(lists[0], MarkerRow(config, type, 1, 1));
        for (const LONG id : used.taskIds)
            AddIfAbsent(lists[2], TaskRow(config, id, 1));
        for (const LONG value : used.markerScores)
            AddIfAbsent(lists[1], ScoreRow(value, MarkerScoreName(config, lists[0], value), 1));
        for (const LONG value : used.taskScores)
            AddIfAbsent(lists[3], ScoreRow(value, TaskScoreName(config, lists[2], value), 1));
    }
    const CMarkerMap& markers = config.m_markers;
    for (LONG position = 0; position < static_cast<LONG>(markers.GetCount()); ++position) {
        const LONG type = markers.GetTypeAtPosition(position);
        if (type >= 0)
            AddIfAbsent(lists[0], MarkerRow(config, type, 1, 0));
    }
    for (INT_PTR i = 0; i < config.m_tasks.GetCount(); ++i)
        AddIfAbsent(lists[2], TaskRow(config, config.m_tasks.GetAt(i).m_nTaskID, 0));
    int first = 0;
    int last = -1;
    if (!lists[0].IsEmpty() && config.GetMarkerScoreRange(static_cast<DWORD>(lists[0].GetAt(0).id), first, last)) {
        for (int value = first; value <= last; ++value)
            AddIfAbsent(lists[1], ScoreRow(value, MarkerScoreName(config, lists[0], value), 0));
    }
    for (LONG type = 1; type < static_cast<LONG>(kMarkerTypeCount); ++type) {
        CStudyInfoItem free;
        free.id = type;
        AddIfAbsent(lists[0], free);
    }
    CStudyInfoItem generic;
    generic.id = 0;
    AddIfAbsent(lists[0], generic);
    if (!lists[2].IsEmpty() && config.GetTaskScoreRange(lists[2].GetAt(0).id, first, last)) {
        for (int value = first; value <= last; ++value)
            AddIfAbsent(lists[3], ScoreRow(value, TaskScoreName(config, lists[2], value), 0));
    }
    lists[1].oneBased = config.m_markerScores.IsOneBased() != 0;
    lists[3].oneBased = config.m_taskScores.IsOneBased() != 0;
}

} // namespace

bool CTavexStudy::ReconcileSessionDefinitions(CTavexStudy* target, CReconcileResults& results,
                                              const std::shared_ptr<QVXSorvaSession>& recording, int position,
                                              int count, bool apply)
{
    if (!target || !recording)
        return false;
    results.SetRecordingName(recording->GetName());
    results.SetStudyName(target->GetStudyConfig().GetStudyName());

    CStudyInfoItemList recordingLists[4];
    CStudyInfoItemList studyLists[4];
    BuildRecordingLists(m_config, UsedBy(*recording), recordingLists);
    BuildStudyLists(*target, studyLists);

    {
        CReconcileDlg dialog(
            CReconcileDlg::Lists{&recordingLists[0], &recordingLists[1], &recordingLists[2], &recordingLists[3]},
            CReconcileDlg::Lists{&studyLists[0], &studyLists[1], &studyLists[2], &studyLists[3]}, &results,
            &m_config.m_survey, &recording->GetSurveyAnswers(), &target->GetStudyConfig().m_survey,
            m_config.CompareWith(target->GetStudyConfig()), position, count, target->GetStudyConfig().GetStudyName(),
            GetProgressParentWindow(2000));
        if (apply)
            ApplyReconcileResults(results, dialog, *recording, target, recordingLists[0], recordingLists[2]);
    }
    // Marker colours may have changed.
    target->ResetImages();
    return results.IsComplete();
}

void CTavexStudy::ApplyReconcileResults(CReconcileResults& results, CReconcileDlg& dialog, QVXSorvaSession& recording,
                                        CTavexStudy* target, const CStudyInfoItemList& markerList,
                                        const CStudyInfoItemList& taskList)
{
    if (!results.IsComplete()) {
        CProgressScope scope;
        // The time the user spends matching is not work.
        scope.PauseTiming();
        if (dialog.DoModal() == kReconcileIdOk) {
            results.SetMarkerDefs(dialog.GetMarkerDefs());
            results.SetMarkerScoreDefs(dialog.GetMarkerScoreDefs());
            results.SetTaskDefs(dialog.GetTaskDefs());
            results.SetTaskScoreDefs(dialog.GetTaskScoreDefs());
            results.SetSurvey(dialog.GetSurvey());
        }
        scope.ResumeTiming();
    }
    if (!results.IsComplete() || !target)
        return;

    const CReconcileObject markerDefs = results.GetMarkerDefs();
    const CReconcileObject markerScores = results.GetMarkerScoreDefs();
    ForEachEvent<ITavexEventMarker>(recording, GUID_MarkerEventStream, [&](ITavexEventMarker* marker) {
        int type = -1;
        if (SUCCEEDED(marker->GetMarkerType(&type))) {
            // Complete results map every type the recording uses.
            const LONG mapped = markerDefs.GetMapping(type);
            if (mapped >= 0)
                marker->SetMarkerType(static_cast<int>(mapped));
        }
        int score = -1;
        if (SUCCEEDED(marker->GetScore(&score)) && score != -1)
            marker->SetScore(static_cast<int>(markerScores.GetMapping(score)));
    });

    CStudyConfig& config = target->GetStudyConfig();
    for (INT_PTR i = 0; i < markerList.GetSize(); ++i) {
        const CStudyInfoItem& row = markerList.GetAt(i);
        const LONG type = markerDefs.GetMapping(row.id);
        _MARKER existing;
        if (type <= 0 || config.m_markers.Lookup(static_cast<DWORD>(type), existing) || row.text.IsEmpty())
            continue;
        _MARKER marker;
        marker.ListCtrlPosition = static_cast<LONG>(config.m_markers.GetCount());
        marker.Definition = row.text;
        marker.ColorRef = row.color;
        config.m_markers.SetAt(static_cast<DWORD>(type), marker);
        target->SetModified();
    }

    for (INT_PTR i = 0; i < taskList.GetSize(); ++i) {
        const CStudyInfoItem& row = taskList.GetAt(i);
        const LONG mapped = results.GetTaskDefs().GetMapping(row.id);
        if (mapped < 0 || config.m_tasks.Find(mapped))
            continue;
        CTaskConfig task;
        task.SetDescription(row.text);
        // The name typed for a task added as new; an entry without a name
        // keeps the recording's own rather than the map's failure text.
        const CReconcileObject& taskDefs = results.GetTaskDefs();
        const LONG added = taskDefs.addedMap.Lookup(row.id);
        task.SetName(added >= 0 && taskDefs.addedNames.Contains(added) ? taskDefs.addedNames.Lookup(added) : row.name);
        task.m_crColor = row.color;
        config.m_tasks.Add(task, true);
        const LONG newId = config.m_tasks.GetAt(config.m_tasks.GetCount() - 1).m_nTaskID;
        results.ReplaceTaskMapping(mapped, newId);
        target->SetModified();
    }

    const CReconcileObject taskDefs = results.GetTaskDefs();
    const CReconcileObject taskScores = results.GetTaskScoreDefs();
    ForEachEvent<ITavexEventTask>(recording, GUID_TaskEventStream, [&](ITavexEventTask* task) {
        int id = -1;
        if (SUCCEEDED(task->GetTaskID(&id)) && id != -1) {
            const LONG mapped = taskDefs.GetMapping(id);
            if (mapped >= 0)
                task->SetTaskID(static_cast<int>(mapped));
        }
        int score = -1;
        if (SUCCEEDED(task->GetScore(&score)) && score != -1)
            task->SetScore(static_cast<int>(taskScores.GetMapping(score)));
    });

    recording.SetSurveyAnswers(results.GetSurvey());
    // The renumbered events are written at the recording's next save.
    recording.SetModified(true);
}
