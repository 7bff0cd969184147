// A task of a recording: its annotation record (the type is the task id),
// its score and its segments (parallel lists of starts and ends, 100-ns
// units), with the archive form of the edits files; and the read-only view
// of one boundary of one segment that task searches hand out.
// Tests: tests/test_marker_task_events.cpp.
#pragma once

#include <eventreaders/CTavexAnnotationEvent.h>

#include <vector>

class CTavexTaskStream;

class CTavexTaskEvent : public CTavexAnnotationEvent<ITavexEventTask>
{
public:
    explicit CTavexTaskEvent(bool observer);

    // ITavexEvent: the segments' starts and ends.
    STDMETHOD(GetTimeRange)(VARIANT* pVarStartTimes, VARIANT* pVarEndTimes) override;
    // ITavexEventTask
    STDMETHOD(GetTaskID)(int* pTaskID) override;
    STDMETHOD(GetTaskName)(BSTR* pName) override;
    STDMETHOD(GetSegmentCount)(int* pCount) override;
    STDMETHOD(GetSegmentTimes)(int nIndex, VARIANT* pStart, VARIANT* pEnd) override;
    STDMETHOD(GetTaskProperty)(int nWhich, int* pValue) override;
    STDMETHOD(SetTaskID)(int nTaskID) override;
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

    // Runs the task details dialog (1 OK, 2 Cancel, -1 when it cannot show)
    // and takes its values after OK; a new folder is offered to the recording.
    int Edit(ITavexProject* project, ITavexRecording* recording, LANGID language, HWND parent,
             CTavexTaskStream* stream);

protected:
    HRESULT ScoreText(ITavexProject* project, int score, BSTR* pText) const override;
    // The study's name of the task and the notes.
    int MatchedPlaces(const CString* pattern, DWORD flags) const override;
    // The task itself reads as its first start.
    HRESULT ColumnText(ULONG localeID, int column, ITavexProject* project, BSTR* pValue) const override;
    // The first start; E_FAIL without segments.
    HRESULT FirstTime(LONGLONG* time) const override;

private:
    ~CTavexTaskEvent() override = default;

    HRESULT BoundaryColumnText(ULONG localeID, int column, ITavexProject* project, int segment, bool isStart,
                               BSTR* pValue) const;

    std::vector<LONGLONG> m_starts;
    std::vector<LONGLONG> m_ends;
};

// One boundary of one segment of a task, as a search hit.
class CTavexTaskEventRef final : public CTavexWindowlessEvent<ITavexEventTask>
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
    STDMETHOD(GetItemAttributeValue)(ULONG localeID, int nColumnID, BSTR* pValue) override;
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
