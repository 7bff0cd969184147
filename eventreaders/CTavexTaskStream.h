// The editable stream of a recording's tasks: the task actions captured
// during the recording build one task per task id, with its segments; once
// an edits file exists, the tasks of the edits file. Created, deleted,
// retimed and saved by the host, and searched by task and score, one hit
// per segment boundary.
// Tests: tests/test_marker_task_streams.cpp, tests/test_marker_task_search.cpp.
#pragma once

#include <search/params/AnnotationCriteria.h>
#include <eventreaders/CTavexAnnotationStream.h>
#include <eventreaders/CTavexTaskEvent.h>

#include <vector>

class CTavexTaskStream : public CTavexAnnotationStream<CTavexTaskEvent, tavex::eventreaders::TaskCriteria>
{
public:
    CTavexTaskStream();

    STDMETHOD(ReadEventFile)(BSTR bstrPath) override;
    // A new task is the study's first task the stream does not list yet.
    STDMETHOD(CreateNewEvent)(VARIANT varTimeStart, VARIANT varTimeEnd, ITavexEvent** ppEvent) override;
    STDMETHOD(SetEventTimes)(ITavexEvent* pEvent, VARIANT varTimeStart, VARIANT varTimeEnd) override;

    // One hit per segment boundary of each task that passes.
    STDMETHOD(RunSearch)(IEnumTavexEvent** ppHits, ULONG* pHitCount) override;
    virtual bool MatchesKindCriteria(const CTavexTaskEvent& task) const;
    // Task ids from the saved names and score values from the saved texts,
    // on the scale of the study's first task; false without a project.
    bool ResolveScoreStrings() override;
    // Back from numbers to texts after an edit: the names of the chosen
    // tasks, the scores on the scale of the last chosen task.
    bool StoreScoreStrings(const std::vector<int>& taskIds, const std::vector<int>& scoreValues);

    const std::vector<CTavexTaskEvent*>& GetTasks() const { return m_events; }

protected:
    ~CTavexTaskStream() override = default;

    LPCWSTR EditsExtension() const override { return u"ttk"; }
    // The task that pEvent stands for: by its task id, so that a search
    // hit finds its task; by identity for a task without id.
    HRESULT FindEvent(ITavexEvent* pEvent, CTavexTaskEvent** ppTask) const override;

private:
    CTavexTaskEvent* TaskWithId(int taskId) const;
};
