// A task of a recording: its annotation record (the type is the task id),
// its score and its segments (parallel lists of starts and ends, 100-ns
// units), with the archive form of the edits files; and the read-only view
// of one boundary of one segment that task searches hand out. A task holds
// a counted reference on its stream only while somebody outside the stream
// holds it. Tests: tests/test_marker_task_events.cpp.
#pragma once

#include <interfaces/TavexAnnotationEvents.h>

#include <annotations/SessionAnnotation.h>

#include <vector>

class CTavexEditableStreamBase;

class CTavexTaskEvent : public ITavexEventTask, public CSessionAnnotation
{
public:
    explicit CTavexTaskEvent(bool observer);
    CTavexTaskEvent(const CTavexTaskEvent&) = delete;
    CTavexTaskEvent& operator=(const CTavexTaskEvent&) = delete;

    // IUnknown
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    // ITavexEvent
    STDMETHOD(GetTime)(VARIANT* pVarElapsed, VARIANT* pVarDate) override;
    STDMETHOD(GetTimeRange)(VARIANT* pVarStartTimes, VARIANT* pVarEndTimes) override;
    STDMETHOD(GetAppTag)(int* pTag) override;
    STDMETHOD(GetWndClassTag)(int* pTag) override;
    STDMETHOD(GetHWND)(VARIANT* pHwnd) override;
    STDMETHOD(GetEventTypeID)(GUID* pTypeID) override;
    // ITavexSearchableEvent: the task itself reads as its first start.
    STDMETHOD(GetItemAttributeValue)(ULONG localeID, int nColumnID, BSTR* pValue) override;
    STDMETHOD(GetEventRect)(int* pLeft, int* pTop, int* pRight, int* pBottom) override;
    // ITavexEventTask
    STDMETHOD(MatchText)(BSTR bstrPattern, int* pWhich, int nFlags) override;
    STDMETHOD(GetTaskID)(int* pTaskID) override;
    STDMETHOD(GetTaskName)(BSTR* pName) override;
    STDMETHOD(GetScore)(int* pScore) override;
    STDMETHOD(GetScoreString)(BSTR* pText) override;
    STDMETHOD(GetSegmentCount)(int* pCount) override;
    STDMETHOD(GetSegmentTimes)(int nIndex, VARIANT* pStart, VARIANT* pEnd) override;
    STDMETHOD(GetNotes)(BSTR* pNotes) override;
    STDMETHOD(GetTaskProperty)(int nWhich, int* pValue) override;
    STDMETHOD(GetText2)(BSTR* pFolder) override;
    STDMETHOD(GetAudioNotePath)(BSTR* pFileName) override;
    STDMETHOD(SetTaskID)(int nTaskID) override;
    STDMETHOD(SetScore)(int nScore) override;
    STDMETHOD(GetTotalDuration)(VARIANT* pDuration) override;

    // The value of a result-list column for one boundary of one segment
    // (0-based): the "Action" column tells start, pause, resume and end.
    HRESULT GetColumnValue(ULONG localeID, int nColumnID, int segment, bool isStart, BSTR* pValue);

    // The annotation record, the two segment lists and the score. Too short
    // an archive throws CArchiveException*.
    void Serialize(CArchive& ar, DWORD version) override;
    // Equal scores, segments and annotation records.
    bool IsSameAs(const CTavexTaskEvent& other) const;
    // "(task name) own name", the definition standing in for an empty own
    // name; false without a project or when the study cannot name the task.
    bool GetDisplayName(ULONG localeID, BSTR* pName, ITavexProject* project) const;

    // A stretch that ends where the last one ends resumes it (the last start
    // moves); any other is appended. False when the lists cannot grow.
    bool AddSegment(LONGLONG start, LONGLONG end);
    // False, changing nothing, when there is no segment.
    bool SetLastSegmentEnd(LONGLONG end);
    bool SetLastSegmentStart(LONGLONG start);
    // Replaces the segments; false (and no segments) when they cannot be kept.
    bool SetSegments(const LONGLONG* starts, const LONGLONG* ends, std::size_t count);
    std::size_t SegmentCount() const { return m_starts.size(); }
    LONGLONG SegmentStart(std::size_t i) const { return m_starts[i]; }
    LONGLONG SegmentEnd(std::size_t i) const { return m_ends[i]; }

    int GetTaskIdValue() const { return static_cast<int>(m_markerType); }
    int GetScoreValue() const { return m_score; }
    void SetScoreValue(int score) { m_score = score; }

    void AttachStream(CTavexEditableStreamBase* stream);
    void DetachStream();
    CTavexEditableStreamBase* GetStream() const { return m_stream; }
    void SetAudioNoteFolders(LPCWSTR baseFolder, LPCWSTR subFolder);
    LONG GetRefCount() const { return m_refCount; }

private:
    ~CTavexTaskEvent() override = default;

    LONG m_refCount = 1;
    CTavexEditableStreamBase* m_stream = nullptr;
    std::vector<LONGLONG> m_starts;
    std::vector<LONGLONG> m_ends;
    int m_score = -1;
};

// One boundary of one segment of a task, as a search hit.
class CTavexTaskEventRef final : public ITavexEventTask
{
public:
    // Holds the task for its whole life.
    CTavexTaskEventRef(CTavexTaskEvent* task, int segment, bool isStart);
    CTavexTaskEventRef(const CTavexTaskEventRef&) = delete;
    CTavexTaskEventRef& operator=(const CTavexTaskEventRef&) = delete;

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    // The boundary's time, and its date on the stream's start date.
    STDMETHOD(GetTime)(VARIANT* pVarElapsed, VARIANT* pVarDate) override;
    STDMETHOD(GetTimeRange)(VARIANT* pVarStartTimes, VARIANT* pVarEndTimes) override;
    STDMETHOD(GetAppTag)(int* pTag) override;
    STDMETHOD(GetWndClassTag)(int* pTag) override;
    STDMETHOD(GetHWND)(VARIANT* pHwnd) override;
    STDMETHOD(GetEventTypeID)(GUID* pTypeID) override;
    STDMETHOD(GetItemAttributeValue)(ULONG localeID, int nColumnID, BSTR* pValue) override;
    STDMETHOD(GetEventRect)(int* pLeft, int* pTop, int* pRight, int* pBottom) override;
    STDMETHOD(MatchText)(BSTR bstrPattern, int* pWhich, int nFlags) override;
    STDMETHOD(GetTaskID)(int* pTaskID) override;
    STDMETHOD(GetTaskName)(BSTR* pName) override;
    STDMETHOD(GetScore)(int* pScore) override;
    STDMETHOD(GetScoreString)(BSTR* pText) override;
    STDMETHOD(GetSegmentCount)(int* pCount) override;
    STDMETHOD(GetSegmentTimes)(int nIndex, VARIANT* pStart, VARIANT* pEnd) override;
    STDMETHOD(GetNotes)(BSTR* pNotes) override;
    STDMETHOD(GetTaskProperty)(int nWhich, int* pValue) override;
    STDMETHOD(GetText2)(BSTR* pFolder) override;
    STDMETHOD(GetAudioNotePath)(BSTR* pFileName) override;
    // Read-only: E_NOTIMPL.
    STDMETHOD(SetTaskID)(int nTaskID) override;
    STDMETHOD(SetScore)(int nScore) override;
    STDMETHOD(GetTotalDuration)(VARIANT* pDuration) override;

    int GetSegment() const { return m_segment; }
    bool IsStart() const { return m_isStart; }

private:
    ~CTavexTaskEventRef();

    LONG m_refCount = 1;
    CTavexTaskEvent* m_task;
    int m_segment;
    bool m_isStart;
};
