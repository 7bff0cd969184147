// What the catalog hands to a graph window or table: the recordings, task
// groups and tasks a graph covers and the results of the analyses run over
// them. Filled once by the catalog, read-only afterwards.
#pragma once

#include <interfaces/AnalysisInterfaces.h>

#include <vector>

// A new result enumerator over a snapshot of the pointers, at position 0.
HRESULT CreateAnalysisResultEnumerator(const std::vector<ITavexAnalysisResult*>& items,
                                       IEnumTavexAnalysisResult** ppEnum);

class CTavexAnalysisSet final : public ITavexAnalysisSet
{
public:
    CTavexAnalysisSet() = default;
    CTavexAnalysisSet(const CTavexAnalysisSet&) = delete;
    CTavexAnalysisSet& operator=(const CTavexAnalysisSet&) = delete;

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    STDMETHOD(EnumRecordings)(IEnumTavexRecordingInfo** ppEnum) override;
    STDMETHOD(EnumTaskGroups)(IEnumTavexTaskGroupInfo** ppEnum) override;
    STDMETHOD(EnumResults)(IEnumTavexAnalysisResult** ppEnum) override;
    STDMETHOD(GetRecordingCount)(int* pCount) override;
    STDMETHOD(GetTaskGroupCount)(int* pCount) override;
    STDMETHOD(GetResultCount)(int* pCount) override;
    STDMETHOD(GetRecording)(int recordingID, ITavexRecordingInfo** ppRecording) override;
    STDMETHOD(GetTaskGroup)(int groupID, ITavexTaskGroupInfo** ppGroup) override;
    STDMETHOD(GetTask)(int taskID, ITavexTaskInfo** ppTask) override;

    // Each takes a reference; false (nothing appended) when memory runs out.
    bool AddRecording(ITavexRecordingInfo* recording);
    bool AddTaskGroup(ITavexTaskGroupInfo* group);
    bool AddTask(ITavexTaskInfo* task);
    bool AddResult(ITavexAnalysisResult* result);

private:
    ~CTavexAnalysisSet();

    LONG m_ref = 1;
    std::vector<ITavexRecordingInfo*> m_recordings;
    std::vector<ITavexTaskGroupInfo*> m_taskGroups;
    std::vector<ITavexTaskInfo*> m_tasks;
    std::vector<ITavexAnalysisResult*> m_results;
};
