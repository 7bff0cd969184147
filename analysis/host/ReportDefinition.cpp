#include <analysis/host/ReportDefinition.h>

#include <platform/com/ComPtr.h>

#include <new>

bool CReportDefinition::SetName(LPCWSTR name)
{
    try {
        m_name = name ? CString(name) : CString();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CReportDefinition::SetMetric(LPCWSTR metric)
{
    try {
        m_metric = metric ? CString(metric) : CString();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CReportDefinition::AddCriteria(REFGUID toolID, const VARIANT& options, LPCWSTR categoryName)
{
    try {
        _ANALYSIS_CRITERIA item;
        item.toolID = toolID;
        if (FAILED(item.options.Copy(&options)))
            return false;
        if (categoryName)
            item.categoryName = categoryName;
        m_criteria.push_back(std::move(item));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CReportDefinition::AddTaskGroup(ITavexTaskGroupInfo* group)
{
    if (!group)
        return false;
    CComPtr<IEnumTavexTaskInfo> tasks;
    if (FAILED(group->EnumTasks(&tasks)) || !tasks)
        return false;
    try {
        _TASK_GROUP_INFO info;
        CComBSTR text;
        if (SUCCEEDED(group->GetName(&text)))
            info.name = text.ToCString();
        text.Empty();
        if (SUCCEEDED(group->GetDescription(&text)))
            info.description = text.ToCString();
        for (;;) {
            CComPtr<ITavexTaskInfo> task;
            if (tasks->Next(1, &task.p, nullptr) != S_OK || !task)
                break;
            _TASK_INFO entry;
            task->GetTaskDefinitionID(&entry.taskNumber);
            task->GetRecordingUUID(&entry.recordingUUID);
            info.tasks.push_back(entry);
        }
        m_taskGroups.push_back(std::move(info));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CReportDefinition::GetCriteria(int index, GUID* toolID, VARIANT* options, CString* categoryName) const
{
    if (index < 0 || index >= GetCriteriaCount())
        return false;
    const _ANALYSIS_CRITERIA& item = m_criteria[static_cast<std::size_t>(index)];
    if (toolID)
        *toolID = item.toolID;
    if (options && FAILED(VariantCopy(options, &item.options)))
        return false;
    if (categoryName)
        *categoryName = item.categoryName;
    return true;
}

bool CReportDefinition::GetTaskGroup(int index, CString* name, CString* description) const
{
    if (index < 0 || index >= GetTaskGroupCount())
        return false;
    const _TASK_GROUP_INFO& group = m_taskGroups[static_cast<std::size_t>(index)];
    if (name)
        *name = group.name;
    if (description)
        *description = group.description;
    return true;
}

int CReportDefinition::GetTaskCount(int groupIndex) const
{
    if (groupIndex < 0 || groupIndex >= GetTaskGroupCount())
        return -1;
    return static_cast<int>(m_taskGroups[static_cast<std::size_t>(groupIndex)].tasks.size());
}

bool CReportDefinition::GetTask(int groupIndex, int taskIndex, int* taskNumber, GUID* recordingUUID) const
{
    const int count = GetTaskCount(groupIndex);
    if (taskIndex < 0 || taskIndex >= count)
        return false;
    const _TASK_INFO& task =
        m_taskGroups[static_cast<std::size_t>(groupIndex)].tasks[static_cast<std::size_t>(taskIndex)];
    if (taskNumber)
        *taskNumber = task.taskNumber;
    if (recordingUUID)
        *recordingUUID = task.recordingUUID;
    return true;
}
