// The graph definition as the analysis catalog reads and writes it: a name,
// a metric text, a graph kind, the chosen analyses (tool GUID, options,
// category name) and the task groups (name, description, and per task its
// study task id and recording GUID). How a saved graph stores it is the
// Reporter's.
#pragma once

#include <interfaces/AnalysisViews.h>

#include <platform/com/ComVariant.h>
#include <platform/win/CString.h>

#include <vector>

struct _ANALYSIS_CRITERIA {
    GUID toolID{};
    CComVariant options;
    CString categoryName;
};

struct _TASK_INFO {
    int taskNumber = 0;
    GUID recordingUUID{};
};

struct _TASK_GROUP_INFO {
    CString name;
    CString description;
    std::vector<_TASK_INFO> tasks;
};

class CReportDefinition
{
public:
    void ClearCriteria() { m_criteria.clear(); }
    bool SetName(LPCWSTR name);
    bool SetMetric(LPCWSTR metric);
    void SetGraphKind(int kind) { m_graphKind = kind; }
    // Keeps a copy of the options; a null category name stores none.
    bool AddCriteria(REFGUID toolID, const VARIANT& options, LPCWSTR categoryName);
    void ClearTaskGroups() { m_taskGroups.clear(); }
    // Name and description (each when readable) and every task the group's
    // enumerator yields.
    bool AddTaskGroup(ITavexTaskGroupInfo* group);

    const CString& GetName() const { return m_name; }
    const CString& GetMetric() const { return m_metric; }
    int GetGraphKind() const { return m_graphKind; }

    int GetCriteriaCount() const { return static_cast<int>(m_criteria.size()); }
    bool GetCriteria(int index, GUID* toolID, VARIANT* options, CString* categoryName) const;

    int GetTaskGroupCount() const { return static_cast<int>(m_taskGroups.size()); }
    bool GetTaskGroup(int index, CString* name, CString* description) const;
    // -1 for a group index out of range.
    int GetTaskCount(int groupIndex) const;
    bool GetTask(int groupIndex, int taskIndex, int* taskNumber, GUID* recordingUUID) const;

private:
    CString m_name;
    CString m_metric;
    int m_graphKind = 0;
    std::vector<_ANALYSIS_CRITERIA> m_criteria;
    std::vector<_TASK_GROUP_INFO> m_taskGroups;
};
