// The editable stream of a recording's tasks: the task actions captured
// during the recording build one task per task id, with its segments; once
// an edits file exists, the tasks of the edits file. Created, deleted,
// retimed and saved by the host, and searched by task and score, one hit
// per segment boundary.
// Tests: tests/test_marker_task_streams.cpp, tests/test_marker_task_search.cpp.
#pragma once

#include <search/params/AnnotationCriteria.h>
#include <eventreaders/CTavexEditableStreamBase.h>
#include <eventreaders/CTavexTaskEvent.h>

#include <vector>

class CTavexTaskStream : public CTavexEditableStreamBase
{
public:
    CTavexTaskStream();

    STDMETHOD(EnumEvents)(IEnumTavexEvent** ppEnum) override;
    STDMETHOD(GetEventCount)(ULONG* pCount) override;
    STDMETHOD(ReadEventFile)(BSTR bstrPath) override;

    // Searching
    STDMETHOD(ShowSearchSetupDialog)(ULONG localeID, VARIANT varWndParent) override;
    STDMETHOD(SetSearchCriteria)(SAFEARRAY* pCriteria) override;
    STDMETHOD(SetDefaultCriteria)() override;
    STDMETHOD(GetSearchCriteria)(SAFEARRAY** ppCriteria) override;
    STDMETHOD(RunSearch)(IEnumTavexEvent** ppHits, ULONG* pHitCount) override;
    STDMETHOD(GetSearchCriteriaString)(ULONG localeID, BSTR* pText) override;

    // Editing
    STDMETHOD(CreateNewEvent)(VARIANT varTimeStart, VARIANT varTimeEnd, ITavexEvent** ppEvent) override;
    STDMETHOD(DeleteEvent)(ITavexEvent* pEvent) override;
    STDMETHOD(EditEvent)
    (ULONG localeID, VARIANT varWndParent, SAFEARRAY* pArrayPlayerTimes, ITavexEvent* pEvent) override;
    STDMETHOD(GetEventDisplayName)(ULONG localeID, ITavexEvent* pEvent, BSTR* pName) override;
    STDMETHOD(SetEventDisplayName)(ITavexEvent* pEvent, BSTR bstrName) override;
    STDMETHOD(SetEventDisplayPath)(ITavexEvent* pEvent, BSTR bstrPath) override;
    STDMETHOD(SetEventTimes)(ITavexEvent* pEvent, VARIANT varTimeStart, VARIANT varTimeEnd) override;

    // The task that pEvent stands for: by its task id, so that a search
    // hit finds its task; by identity for a task without id.
    HRESULT FindTask(ITavexEvent* pEvent, CTavexTaskEvent** ppTask) const;
    virtual bool MatchesKindCriteria(const CTavexTaskEvent& task) const;
    // Task ids from the saved names and score values from the saved texts,
    // on the scale of the study's first task; false without a project.
    bool ResolveScoreStrings();
    // Back from numbers to texts after an edit: the names of the chosen
    // tasks, the scores on the scale of the last chosen task.
    bool StoreScoreStrings(const std::vector<int>& taskIds, const std::vector<int>& scoreValues);

    const tavex::eventreaders::TaskCriteria& GetCriteria() const { return m_criteria; }
    const std::vector<CTavexTaskEvent*>& GetTasks() const { return m_tasks; }

protected:
    ~CTavexTaskStream() override;

    LPCWSTR EditsExtension() const override { return u"ttk"; }
    const UINT* ColumnTitles(int* count) const override;
    void AdoptEvents() override;
    bool LoadEdits(CArchive& ar) override;
    void StoreEdits(CArchive& ar) override;

private:
    void Adopt(CTavexTaskEvent* task);
    CTavexTaskEvent* TaskWithId(int taskId) const;

    std::vector<CTavexTaskEvent*> m_tasks;
    tavex::eventreaders::TaskCriteria m_criteria;
};
