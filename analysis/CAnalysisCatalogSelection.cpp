// The catalog's task selection, its graph definitions and the analysis set
// it builds from them.
#include <analysis/AnalysisViews.h>
#include <analysis/CAnalysisCatalog.h>

#include <analysis/CTavexAnalysisSet.h>
#include <analysis/CTavexAnalysisSurvey.h>
#include <analysis/CTavexAnalysisToolBase.h>

#include <platform/com/ComPtr.h>

#include <new>
#include <optional>

CTavexTaskGroupInfo* CAnalysisCatalog::FindGroup(int groupID) const
{
    for (CTavexTaskGroupInfo* group : m_taskGroups) {
        int id = 0;
        if (SUCCEEDED(group->GetGroupID(&id)) && id == groupID)
            return group;
    }
    return nullptr;
}

CTavexRecordingInfo* CAnalysisCatalog::GetRecordingInfo(REFGUID recordingUUID)
{
    for (CTavexRecordingInfo* recording : m_recordings) {
        GUID uuid{};
        if (SUCCEEDED(recording->GetRecordingUUID(&uuid)) && uuid == recordingUUID)
            return recording;
    }
    if (!m_project)
        return nullptr;
    std::shared_ptr<IAnalysisSession> session = m_project->FindAnalysisSession(recordingUUID);
    if (!session)
        return nullptr;
    auto* recording = new (std::nothrow) CTavexRecordingInfo(session.get());
    if (!recording)
        return nullptr;
    recording->SetRecordingID(NextID());
    try {
        m_recordings.push_back(recording);
    } catch (const std::bad_alloc&) {
        recording->Release();
        return nullptr;
    }
    return recording;
}

int CAnalysisCatalog::AddTaskGroup(LPCWSTR name, LPCWSTR description)
{
    auto* group = new (std::nothrow) CTavexTaskGroupInfo;
    if (!group)
        return -1;
    const int id = NextID();
    group->SetGroupID(id);
    if (!group->SetName(name) || !group->SetDescription(description)) {
        group->Release();
        return -1;
    }
    try {
        m_taskGroups.push_back(group);
    } catch (const std::bad_alloc&) {
        group->Release();
        return -1;
    }
    return id;
}

CTavexTaskInfo* CAnalysisCatalog::NewTask(int groupID, REFGUID recordingUUID, CTavexRecordingInfo*& recording)
{
    recording = nullptr;
    if (!FindGroup(groupID))
        return nullptr;
    recording = GetRecordingInfo(recordingUUID);
    if (!recording)
        return nullptr;
    auto* task = new (std::nothrow) CTavexTaskInfo;
    if (!task)
        return nullptr;
    task->SetGroupID(groupID);
    task->SetTaskID(NextID());
    return task;
}

bool CAnalysisCatalog::AppendTask(CTavexTaskInfo* task, int groupID, CTavexRecordingInfo* recording)
{
    try {
        m_tasks.push_back(task);
    } catch (const std::bad_alloc&) {
        task->Release();
        return false;
    }
    if (CTavexTaskGroupInfo* group = FindGroup(groupID))
        group->AddTaskInfo(task);
    recording->AddTaskInfo(task);
    return true;
}

bool CAnalysisCatalog::AddTask(int groupID, REFGUID recordingUUID, IAnalysisStudy* project, int taskNumber)
{
    if (!project)
        return false;
    CTavexRecordingInfo* recording = nullptr;
    CTavexTaskInfo* task = NewTask(groupID, recordingUUID, recording);
    if (!task)
        return false;

    CComPtr<ITavexEventTask> taskEvent;
    if (std::shared_ptr<IAnalysisSession> session = project->FindAnalysisSession(recordingUUID))
        session->FindTask(taskNumber, &taskEvent);
    if (taskEvent) {
        CComBSTR name;
        CComBSTR notes;
        if (SUCCEEDED(taskEvent->GetTaskName(&name)))
            task->SetName(name.ToCString());
        if (SUCCEEDED(taskEvent->GetNotes(&notes)))
            task->SetDescription(notes.ToCString());
    } else {
        CComBSTR name;
        CComBSTR definition;
        project->GetTaskDefinition(static_cast<UINT>(taskNumber), &name, &definition);
        task->SetName(name.ToCString());
        task->SetDescription(definition.ToCString());
    }
    task->SetTaskDefinitionID(taskNumber);
    int recordingID = -1;
    if (FAILED(recording->GetRecordingID(&recordingID)))
        recordingID = -1;
    task->Init(recordingID, recordingUUID);
    if (taskEvent) {
        int count = 0;
        if (FAILED(taskEvent->GetSegmentCount(&count)))
            count = 0;
        for (int segment = 1; segment <= count; ++segment) {
            VARIANT start;
            VARIANT end;
            VariantInit(&start);
            VariantInit(&end);
            if (SUCCEEDED(taskEvent->GetSegmentTimes(segment, &start, &end)) && start.vt == VT_I8 && end.vt == VT_I8)
                task->AddSegment(start.llVal, end.llVal);
            VariantClear(&start);
            VariantClear(&end);
        }
    }
    return AppendTask(task, groupID, recording);
}

bool CAnalysisCatalog::AddSurveyQuestion(int groupID, REFGUID recordingUUID, int questionIndex)
{
    CTavexRecordingInfo* recording = nullptr;
    CTavexTaskInfo* task = NewTask(groupID, recordingUUID, recording);
    if (!task)
        return false;
    CString name;
    name.Format(u"Q%d", questionIndex + 1);
    task->SetName(name);
    task->SetDescription(name);
    task->SetTaskDefinitionID(questionIndex);
    int recordingID = -1;
    if (FAILED(recording->GetRecordingID(&recordingID)))
        recordingID = -1;
    task->Init(recordingID, recordingUUID);
    return AppendTask(task, groupID, recording);
}

bool CAnalysisCatalog::SaveToReport(CReportDefinition& definition, bool withTaskGroups)
{
    definition.ClearAnalyses();
    if (!definition.SetName(m_graphName) || !definition.SetMetric(m_metricText))
        return false;
    definition.SetKind(m_graphKind);
    bool result = true;
    for (const AnalysisEntry& entry : m_analyses) {
        if (!entry.selected)
            continue;
        if (entry.analysis) {
            GUID toolID{};
            CComVariant options;
            if (FAILED(entry.analysis->GetToolID(&toolID)) || FAILED(entry.analysis->GetOptions(&options)))
                continue;
            if (!definition.AddAnalysis(toolID, options, nullptr))
                result = false;
        } else if (entry.category >= 0 && entry.category < static_cast<int>(m_categories.size())) {
            CComVariant empty;
            if (!definition.AddAnalysis(GUID_NULL, empty, m_categories[static_cast<std::size_t>(entry.category)].name))
                result = false;
        }
    }
    if (withTaskGroups) {
        definition.ClearTaskGroups();
        for (CTavexTaskGroupInfo* group : m_taskGroups) {
            if (!definition.AddTaskGroup(group))
                result = false;
        }
    }
    return result;
}

bool CAnalysisCatalog::LoadFromReport(const CReportDefinition& definition, bool analyses, bool tasks)
{
    try {
        m_graphName = definition.GetName();
        m_metricText = definition.GetMetric();
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_graphKind = definition.GetKind();

    const int count = definition.GetSize();
    bool survey = false;
    for (int i = 0; i < count; ++i) {
        GUID toolID{};
        if (!definition.GetAnalysis(i, &toolID, nullptr, nullptr))
            continue;
        for (int kind : {kToolSus, kToolAnswerFrequency, kToolAverageScores}) {
            if (toolID == AnalysisToolID(kind))
                survey = true;
        }
    }

    bool result = true;
    if (analyses) {
        ClearAnalyses();
        // Entry i holds item i; the ids grow from the last item to the first.
        std::vector<std::optional<AnalysisEntry>> placed(static_cast<std::size_t>(count));
        for (int i = count - 1; i >= 0; --i) {
            GUID toolID{};
            CComVariant options;
            CString category;
            if (!definition.GetAnalysis(i, &toolID, &options, &category)) {
                result = false;
                continue;
            }
            int toolIndex = -1;
            if (ITavexAnalysisTool* tool = toolID == GUID_NULL ? nullptr : FindTool(toolID, &toolIndex)) {
                PushProjectToTools();
                ITavexAnalysis* analysis = nullptr;
                if (FAILED(tool->CreateAnalysis(&analysis)) || !analysis) {
                    result = false;
                    continue;
                }
                const int id = NextID();
                if (FAILED(analysis->SetOptions(&options))) {
                    analysis->Release();
                    result = false;
                    continue;
                }
                placed[static_cast<std::size_t>(i)] =
                    AnalysisEntry{analysis, id, 1, m_tools[static_cast<std::size_t>(toolIndex)].category};
            } else if (toolID == GUID_NULL && FindCategory(category) >= 0) {
                placed[static_cast<std::size_t>(i)] = AnalysisEntry{nullptr, NextID(), 1, FindCategory(category)};
            } else {
                result = false;
            }
        }
        for (std::optional<AnalysisEntry>& entry : placed) {
            if (entry)
                m_analyses.push_back(*entry);
        }
    }

    if (tasks) {
        ClearTaskSelection();
        for (int g = 0; g < definition.GetTaskGroupCount(); ++g) {
            CString name;
            CString description;
            definition.GetTaskGroupTexts(g, &name, &description);
            const int groupID = AddTaskGroup(name, description);
            if (groupID < 0)
                result = false;
            for (int t = 0; t < definition.GetTaskCount(g); ++t) {
                int number = 0;
                GUID recording{};
                definition.GetTask(g, t, &number, &recording);
                const bool added = groupID >= 0 && (survey ? AddSurveyQuestion(groupID, recording, number)
                                                           : AddTask(groupID, recording, m_project, number));
                if (!added)
                    result = false;
            }
        }
    }

    if (result)
        m_surveyMode = survey;
    return result;
}

CTavexAnalysisSet* CAnalysisCatalog::CreateAnalysisSet(std::vector<HRESULT>* results)
{
    if (results)
        results->clear();
    auto* set = new (std::nothrow) CTavexAnalysisSet;
    if (!set)
        return nullptr;
    PushProjectToTools();
    for (ToolInfo& info : m_tools)
        info.tool->RemoveAllTasks();

    if (m_surveyMode) {
        for (const AnalysisEntry& entry : m_analyses) {
            if (!entry.selected || !entry.analysis)
                continue;
            if (auto* survey = dynamic_cast<CTavexAnalysisSurvey*>(entry.analysis))
                survey->PruneAnalysisSet(m_tasks, m_taskGroups, m_recordings);
        }
    }
    for (CTavexTaskGroupInfo* group : m_taskGroups)
        set->AddTaskGroup(group);
    for (CTavexRecordingInfo* recording : m_recordings)
        set->AddRecording(recording);
    for (CTavexTaskInfo* task : m_tasks) {
        set->AddTask(task);
        for (ToolInfo& info : m_tools)
            info.tool->AddTask(task);
    }
    for (const AnalysisEntry& entry : m_analyses) {
        if (!entry.selected)
            continue;
        HRESULT hr = E_POINTER;
        if (entry.analysis) {
            ITavexAnalysisResult* result = nullptr;
            hr = entry.analysis->Run(&result);
            if (SUCCEEDED(hr) && result) {
                set->AddResult(result);
                result->Release();
            }
        }
        if (results)
            results->push_back(hr);
    }
    return set;
}
