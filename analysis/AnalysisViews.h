// The analysis views of recordings, task groups and tasks that the catalog
// builds for one graph, and their enumerators. Small in-process objects,
// never registered: made with new, filled through their setters and handed
// out as interface pointers. Tests: analysis/tests/test_views.cpp.
#pragma once

#include <interfaces/AnalysisViews.h>

#include <vector>

// New enumerators over a snapshot of the pointers, at position 0, with one
// reference for the caller.
HRESULT CreateTaskInfoEnumerator(const std::vector<ITavexTaskInfo*>& items, IEnumTavexTaskInfo** ppEnum);
HRESULT CreateTaskGroupInfoEnumerator(const std::vector<ITavexTaskGroupInfo*>& items, IEnumTavexTaskGroupInfo** ppEnum);
HRESULT CreateRecordingInfoEnumerator(const std::vector<ITavexRecordingInfo*>& items, IEnumTavexRecordingInfo** ppEnum);
// A study's recordings; a missing out pointer gives E_POINTER here.
HRESULT CreateRecordingEnumerator(const std::vector<ITavexRecording*>& items, IEnumTavexRecording** ppEnum);

class CTavexTaskInfo final : public ITavexTaskInfo
{
public:
    CTavexTaskInfo() = default;
    CTavexTaskInfo(const CTavexTaskInfo&) = delete;
    CTavexTaskInfo& operator=(const CTavexTaskInfo&) = delete;

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    STDMETHOD(GetName)(BSTR* pName) override;
    STDMETHOD(GetDescription)(BSTR* pDescription) override;
    STDMETHOD(GetRecordingID)(int* pID) override;
    STDMETHOD(GetRecordingUUID)(GUID* pUuid) override;
    STDMETHOD(GetTaskID)(int* pID) override;
    STDMETHOD(GetGroupID)(int* pID) override;
    STDMETHOD(GetSegmentTimes)(int nIndex, VARIANT* pStart, VARIANT* pEnd) override;
    STDMETHOD(GetSegmentCount)(int* pCount) override;
    STDMETHOD(GetTimeRange)(VARIANT* pStart, VARIANT* pEnd) override;
    STDMETHOD(GetTaskDefinitionID)(int* pID) override;

    void Init(int recordingID, REFGUID recordingUUID);
    void SetTaskID(int id) { m_taskID = id; }
    void SetGroupID(int id) { m_groupID = id; }
    void SetTaskDefinitionID(int id) { m_taskDefinitionID = id; }
    bool SetName(LPCWSTR text);
    bool SetDescription(LPCWSTR text);
    bool AddSegment(LONGLONG start, LONGLONG end);

private:
    ~CTavexTaskInfo() = default;

    struct Segment {
        LONGLONG start;
        LONGLONG end;
    };

    LONG m_ref = 1;
    std::vector<Segment> m_segments;
    CString m_name;
    CString m_description;
    int m_recordingID = 0;
    int m_taskID = 0;
    int m_groupID = 0;
    int m_taskDefinitionID = -1;
    GUID m_recordingUUID{};
};

class CTavexTaskGroupInfo final : public ITavexTaskGroupInfo
{
public:
    CTavexTaskGroupInfo() = default;
    CTavexTaskGroupInfo(const CTavexTaskGroupInfo&) = delete;
    CTavexTaskGroupInfo& operator=(const CTavexTaskGroupInfo&) = delete;

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    STDMETHOD(GetName)(BSTR* pName) override;
    STDMETHOD(GetDescription)(BSTR* pDescription) override;
    STDMETHOD(GetGroupID)(int* pID) override;
    STDMETHOD(EnumTasks)(IEnumTavexTaskInfo** ppEnum) override;
    STDMETHOD(GetTaskCount)(int* pCount) override;

    void SetGroupID(int id) { m_groupID = id; }
    bool SetName(LPCWSTR text);
    bool SetDescription(LPCWSTR text);
    // The first task of an empty group gives the group its id; later tasks
    // must carry that id.
    bool AddTaskInfo(ITavexTaskInfo* task);

private:
    ~CTavexTaskGroupInfo();

    LONG m_ref = 1;
    CString m_name;
    CString m_description;
    int m_groupID = 0;
    std::vector<ITavexTaskInfo*> m_tasks;
};

class CTavexRecordingInfo final : public ITavexRecordingInfo
{
public:
    // Name, description and GUID are copied from the recording.
    explicit CTavexRecordingInfo(ITavexRecording* recording);
    CTavexRecordingInfo(const CTavexRecordingInfo&) = delete;
    CTavexRecordingInfo& operator=(const CTavexRecordingInfo&) = delete;

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    STDMETHOD(GetName)(BSTR* pName) override;
    STDMETHOD(GetDescription)(BSTR* pDescription) override;
    STDMETHOD(GetRecordingID)(int* pID) override;
    STDMETHOD(GetRecordingUUID)(GUID* pUuid) override;
    STDMETHOD(EnumTasks)(IEnumTavexTaskInfo** ppEnum) override;
    STDMETHOD(GetTaskCount)(int* pCount) override;

    void SetRecordingID(int id) { m_recordingID = id; }
    // Only tasks of this recording; the first one also gives its recording id.
    bool AddTaskInfo(ITavexTaskInfo* task);
    // Drops the listed task with the same recording and task id.
    bool RemoveTaskInfo(ITavexTaskInfo* task);

private:
    ~CTavexRecordingInfo();

    LONG m_ref = 1;
    CString m_name;
    CString m_description;
    GUID m_recordingUUID{};
    int m_recordingID = 0;
    std::vector<ITavexTaskInfo*> m_tasks;
};
