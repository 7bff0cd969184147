/*
 * Holds one definition in memory and moves it between four forms: fields set by callers, a copy, a
 * comparison and an archive. The analyses and the selection are the input, and BuildTaskGroups
 * turns them into task groups through the study it is given. The groups are stored beside the
 * input and do not follow later changes to it, so the selection and analyses have to be in place
 * before the groups are built. Out of memory and archive exceptions end here as a false result.
 * Equality and archiving depend on the order of the lists, not just on their content.
 */
#include <analysis/host/ReportDefinition.h>

#include <resources/manager/reporter_ids.h>

#include <platform/com/ComPtr.h>
#include <platform/win/File.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The archive form of a value, to compare values whose type is neither text
// nor array.
std::vector<BYTE> StoredBytes(const VARIANT& value)
{
    CMemFile file;
    {
        // The inner block ends the archive's life before the length is asked for. The archive
        // buffers what it writes, and closing it flushes the rest into the file; without the block
        // the bytes could come out short.
        CArchive ar(&file, CArchive::store);
        ar << value;
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

bool SameArrays(SAFEARRAY* a, SAFEARRAY* b)
{
    // Two missing arrays are equal, a missing and a present one are not. Past this line both
    // pointers can be followed.
    if (!a || !b)
        return a == b;
    if (a->cDims != b->cDims || a->cbElements != b->cbElements)
        return false;
    ULONGLONG extentsA = 0;
    ULONGLONG extentsB = 0;
    for (USHORT d = 0; d < a->cDims; ++d) {
        extentsA += a->rgsabound[d].cElements;
        extentsB += b->rgsabound[d].cElements;
    }
    if (extentsA != extentsB)
        return false;
    const size_t bytes = static_cast<size_t>(extentsA * a->cbElements);
    // Arrays without content match without their data pointers being looked at, since those may be
    // null.
    return bytes == 0 || (a->pvData && b->pvData && std::memcmp(a->pvData, b->pvData, bytes) == 0);
}

bool SameOptions(const VARIANT& a, const VARIANT& b)
{
    // Equal types come first because the type tells which member of the union is valid; past this
    // test one look at a.vt speaks for both values.
    if (a.vt != b.vt)
        return false;
    if (a.vt & VT_ARRAY)
        return SameArrays(a.parray, b.parray);
    if (a.vt == VT_BSTR) {
        // The length is taken in bytes, not characters, because a tool's option blob travels in a
        // BSTR and may hold zero bytes or an odd number of bytes. A null BSTR has length 0 and so
        // equals an empty one.
        const UINT length = SysStringByteLen(a.bstrVal);
        return length == SysStringByteLen(b.bstrVal) && (length == 0 || std::memcmp(a.bstrVal, b.bstrVal, length) == 0);
    }
    // References are equal only when they point to the same place; the values behind them are not
    // read.
    if (a.vt & VT_BYREF)
        return a.byref == b.byref;
    return StoredBytes(a) == StoredBytes(b);
}

void StoreGuid(CArchive& ar, const GUID& guid)
{
    // The 16 bytes go out as they lie in memory, and LoadGuid reads them back the same way, so the
    // two have to change together.
    ar.Write(&guid, sizeof(GUID));
}

GUID LoadGuid(CArchive& ar)
{
    GUID guid{};
    ar.ReadExact(&guid, sizeof(GUID));
    return guid;
}

} // namespace

CReportDefinition& CReportDefinition::operator=(const CReportDefinition& other)
{
    // The result of Assign is not passed on here; a caller that has to know whether the copy was
    // complete calls Assign itself.
    Assign(other, true, true, true, true);
    return *this;
}

bool CReportDefinition::Assign(const CReportDefinition& other, bool analyses, bool selection, bool texts, bool kind)
{
    // Needed for more than speed: the clear calls below would empty the source if it were the same
    // object.
    if (&other == this)
        return true;
    try {
        if (analyses) {
            m_analyses.clear();
            for (const _ANALYSIS_CRITERIA& entry : other.m_analyses) {
                // Each entry is copied field by field so that a failed variant copy shows as an
                // HRESULT and ends in false. The entries copied before it remain.
                _ANALYSIS_CRITERIA copy;
                copy.ToolID = entry.ToolID;
                if (FAILED(copy.Options.Copy(&entry.Options)))
                    return false;
                copy.Category = entry.Category;
                m_analyses.push_back(std::move(copy));
            }
        }
        if (selection) {
            // The groups are dropped before the selection changes, so running out of memory half
            // way cannot leave the old groups beside a new selection.
            m_taskGroups.clear();
            m_allRecordings = other.m_allRecordings;
            m_allTasks = other.m_allTasks;
            m_useEntireRecording = other.m_useEntireRecording;
            m_taskIds = other.m_taskIds;
            m_recordings = other.m_recordings;
            m_taskGroups = other.m_taskGroups;
        }
        if (texts) {
            m_name = other.m_name;
            m_metric = other.m_metric;
        }
        if (kind)
            m_kind = other.m_kind;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CReportDefinition::IsEqual(const CReportDefinition& other, bool compareSelection, bool compareTaskGroups,
                                bool compareTexts, bool compareKind) const
{
    if (&other == this)
        return true;
    if (compareKind && m_kind != other.m_kind)
        return false;
    // The analyses are compared whatever the flags say, and position counts: the same two tools in
    // the other order make a different definition. Categories are compared without regard to case,
    // unlike the names and descriptions further down.
    if (m_analyses.size() != other.m_analyses.size())
        return false;
    for (size_t i = 0; i < m_analyses.size(); ++i) {
        const _ANALYSIS_CRITERIA& a = m_analyses[i];
        const _ANALYSIS_CRITERIA& b = other.m_analyses[i];
        if (a.ToolID != b.ToolID || !SameOptions(a.Options, b.Options) || a.Category.CompareNoCase(b.Category) != 0)
            return false;
    }
    if (compareSelection) {
        // The lists are compared element by element, so task ids {1, 2} and {2, 1} count as
        // different. They are compared even when the "all" flags make BuildTaskGroups ignore them.
        if (m_allRecordings != other.m_allRecordings || m_allTasks != other.m_allTasks ||
            m_useEntireRecording != other.m_useEntireRecording || m_recordings != other.m_recordings ||
            m_taskIds != other.m_taskIds)
            return false;
    }
    if (compareTaskGroups) {
        if (m_taskGroups.size() != other.m_taskGroups.size())
            return false;
        for (size_t g = 0; g < m_taskGroups.size(); ++g) {
            const _TASK_GROUP_INFO& a = m_taskGroups[g];
            const _TASK_GROUP_INFO& b = other.m_taskGroups[g];
            if (a.Tasks.size() != b.Tasks.size())
                return false;
            for (size_t t = 0; t < a.Tasks.size(); ++t) {
                if (a.Tasks[t].TaskID != b.Tasks[t].TaskID || a.Tasks[t].RecordingID != b.Tasks[t].RecordingID)
                    return false;
            }
            if (a.Name != b.Name || a.Description != b.Description)
                return false;
        }
    }
    if (compareTexts && (m_name != other.m_name || m_metric != other.m_metric))
        return false;
    return true;
}

bool CReportDefinition::SetName(LPCWSTR name)
{
    try {
        // A null name is stored as an empty one.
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

void CReportDefinition::SetAllRecordingsAndTasks(bool allRecordings, bool allTasks)
{
    // Only the flags change. The explicit lists stay as they are, and groups already built remain
    // until they are rebuilt or cleared.
    m_allRecordings = allRecordings;
    m_allTasks = allTasks;
}

bool CReportDefinition::SetSelection(const std::vector<UINT>& taskIds, const std::vector<GUID>& recordings)
{
    try {
        // The lists take effect only while the matching "all" flag is off, and both flags start as
        // true, so SetAllRecordingsAndTasks has to be called as well. If the second copy runs out
        // of memory, the task ids are already the new ones.
        m_taskIds = taskIds;
        m_recordings = recordings;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CReportDefinition::GetTaskIds(std::vector<UINT>& taskIds) const
{
    try {
        taskIds = m_taskIds;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CReportDefinition::GetRecordings(std::vector<GUID>& recordings) const
{
    try {
        recordings = m_recordings;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void CReportDefinition::ResetSelection()
{
    // Returns the selection to the state of a new object and drops the groups built from it.
    // Analyses, name, metric and kind are kept.
    m_allRecordings = true;
    m_allTasks = true;
    m_useEntireRecording = false;
    m_recordings.clear();
    m_taskIds.clear();
    m_taskGroups.clear();
}

bool CReportDefinition::AddAnalysis(REFGUID toolID, const VARIANT& options, LPCWSTR category)
{
    try {
        // The entry is completed on its own and appended last, so a failure leaves the list as it
        // was.
        _ANALYSIS_CRITERIA item;
        item.ToolID = toolID;
        if (FAILED(item.Options.Copy(&options)))
            return false;
        if (category)
            item.Category = category;
        m_analyses.push_back(std::move(item));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CReportDefinition::GetAnalysis(int index, GUID* toolID, VARIANT* options, CString* category) const
{
    if (index < 0 || index >= GetSize())
        return false;
    const _ANALYSIS_CRITERIA& item = m_analyses[static_cast<std::size_t>(index)];
    if (toolID)
        *toolID = item.ToolID;
    // VariantCopy clears its target first, so the caller has to hand over an initialised VARIANT.
    // When the copy fails, the tool id has already been written.
    if (options && FAILED(VariantCopy(options, &item.Options)))
        return false;
    if (category)
        *category = item.Category;
    return true;
}

bool CReportDefinition::UsesSurveyTool() const
{
    // One survey tool among the analyses is enough, and it switches BuildTaskGroups from tasks to
    // questions for the whole definition. Whole-category entries carry GUID_NULL and so do not
    // count.
    return std::any_of(m_analyses.begin(), m_analyses.end(), [](const _ANALYSIS_CRITERIA& entry) {
        return entry.ToolID == kSusToolId || entry.ToolID == kAnswerFrequencyToolId ||
               entry.ToolID == kAverageScoresToolId;
    });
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
            info.Name = text.ToCString();
        // The name has to be released before the same variable receives the description, as the
        // call overwrites the pointer and the first string would leak.
        text.Empty();
        if (SUCCEEDED(group->GetDescription(&text)))
            info.Description = text.ToCString();
        for (;;) {
            CComPtr<ITavexTaskInfo> task;
            // Anything but S_OK ends the loop, an error as well as the end of the list, and the
            // group keeps the tasks read so far.
            if (tasks->Next(1, &task.p, nullptr) != S_OK || !task)
                break;
            _TASK_INFO entry;
            int id = 0;
            task->GetTaskDefinitionID(&id);
            entry.TaskID = id;
            task->GetRecordingUUID(&entry.RecordingID);
            info.Tasks.push_back(entry);
        }
        m_taskGroups.push_back(std::move(info));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CReportDefinition::GetTaskGroupTexts(int index, CString* name, CString* description) const
{
    if (index < 0 || index >= GetTaskGroupCount())
        return false;
    const _TASK_GROUP_INFO& group = m_taskGroups[static_cast<std::size_t>(index)];
    if (name)
        *name = group.Name;
    if (description)
        *description = group.Description;
    return true;
}

int CReportDefinition::GetTaskCount(int groupIndex) const
{
    if (groupIndex < 0 || groupIndex >= GetTaskGroupCount())
        return -1;
    return static_cast<int>(m_taskGroups[static_cast<std::size_t>(groupIndex)].Tasks.size());
}

bool CReportDefinition::GetTask(int groupIndex, int taskIndex, int* taskID, GUID* recordingID) const
{
    const int count = GetTaskCount(groupIndex);
    // This one test also covers a bad group index: the count is then -1, and a task index of 0 or
    // more is not below it.
    if (taskIndex < 0 || taskIndex >= count)
        return false;
    const _TASK_INFO& task =
        m_taskGroups[static_cast<std::size_t>(groupIndex)].Tasks[static_cast<std::size_t>(taskIndex)];
    if (taskID)
        *taskID = task.TaskID;
    if (recordingID)
        *recordingID = task.RecordingID;
    return true;
}

bool CReportDefinition::BuildTaskGroups(const IReportStudy* study)
{
    // Clearing comes before the checks, so a false result leaves no groups from an earlier
    // selection.
    m_taskGroups.clear();
    // A selection needs at least one source of recordings and one of tasks. The entire recording
    // counts as a task source, so it works with no task ids and then gives a single group. The
    // test applies to survey graphs too, although they do not use the task ids.
    if (!study || (!m_allRecordings && m_recordings.empty()) ||
        (!m_allTasks && !m_useEntireRecording && m_taskIds.empty()))
        return false;
    try {
        std::vector<GUID> recordings;
        if (m_allRecordings) {
            if (!study->GetAllRecordings(recordings))
                return false;
        } else {
            for (const GUID& guid : m_recordings) {
                // Recordings the study does not have are left out quietly, which does not make the
                // build fail.
                if (study->HasRecording(guid))
                    recordings.push_back(guid);
            }
        }
        study->SortRecordingsByName(recordings);

        // Makes one entry per recording, in sorted order, so position i means the same recording
        // in each group built here. With recordings A and B, groupOf(7) yields {7, A} and {7, B}.
        // It sees the list by reference and therefore relies on the filtering and sorting above
        // being finished.
        auto groupOf = [&recordings](LONG taskId) {
            _TASK_GROUP_INFO group;
            for (const GUID& guid : recordings)
                group.Tasks.push_back(_TASK_INFO{taskId, guid});
            return group;
        };

        if (UsesSurveyTool()) {
            const int questions = study->GetSurveyQuestionCount();
            for (int q = 0; q < questions; ++q) {
                _TASK_GROUP_INFO group = groupOf(q);
                // The stored index counts from 0 and the label from 1: q = 0 gives TaskID 0 and
                // the name "Q1".
                group.Name.Format(u"Q%d", q + 1);
                group.Description = group.Name;
                m_taskGroups.push_back(std::move(group));
            }
            return true;
        }

        // The ids are gathered before the first group is added, so a failing study call returns
        // with the groups still empty.
        std::vector<LONG> taskIds;
        if (m_allTasks) {
            if (!study->GetTaskIdsUsedBy(taskIds, recordings))
                return false;
        } else {
            for (UINT id : m_taskIds) {
                if (study->IsTaskInRecordings(static_cast<LONG>(id), recordings))
                    taskIds.push_back(static_cast<LONG>(id));
            }
        }
        // The entire recording comes first, ahead of the single tasks, under the id -1.
        if (m_useEntireRecording) {
            _TASK_GROUP_INFO group = groupOf(-1);
            group.Name.LoadString(IDS_ENTIRE_RECORDING);
            m_taskGroups.push_back(std::move(group));
        }
        for (LONG id : taskIds) {
            _TASK_GROUP_INFO group = groupOf(id);
            study->GetTaskTexts(id, group.Name, group.Description);
            m_taskGroups.push_back(std::move(group));
        }
        return true;
    } catch (const std::bad_alloc&) {
        // Groups finished before memory ran out are removed, so callers see a full set or none.
        m_taskGroups.clear();
        return false;
    }
}

bool CReportDefinition::Serialize(CArchive& ar, DWORD version)
{
    try {
        if (ar.IsStoring()) {
            // The order and widths written here are the format, and the loading half below has to
            // mirror each step. The version is not written here and is not looked at when storing;
            // the caller carries it.
            ar << m_name << m_metric;
            ar << static_cast<DWORD>(m_analyses.size());
            for (const _ANALYSIS_CRITERIA& entry : m_analyses) {
                StoreGuid(ar, entry.ToolID);
                ar << static_cast<const VARIANT&>(entry.Options);
                // The category is written only for whole-category entries, and loading makes the
                // same test on the id. A category kept beside a real tool id therefore comes back
                // empty.
                if (entry.ToolID == GUID_NULL)
                    ar << entry.Category;
            }
            ar << static_cast<DWORD>(m_taskGroups.size());
            for (const _TASK_GROUP_INFO& group : m_taskGroups) {
                ar << group.Name << group.Description << static_cast<DWORD>(group.Tasks.size());
                for (const _TASK_INFO& task : group.Tasks) {
                    // The cast keeps the bits: -1 is stored as 0xFFFFFFFF, and the cast back to
                    // LONG on loading gives -1 again.
                    ar << static_cast<DWORD>(task.TaskID);
                    StoreGuid(ar, task.RecordingID);
                }
            }
            ar << static_cast<BYTE>(m_allRecordings ? 1 : 0) << static_cast<BYTE>(m_allTasks ? 1 : 0);
            ar << static_cast<DWORD>(m_recordings.size());
            for (const GUID& guid : m_recordings)
                StoreGuid(ar, guid);
            ar << static_cast<DWORD>(m_taskIds.size());
            for (UINT id : m_taskIds)
                ar << static_cast<DWORD>(id);
            ar << static_cast<BYTE>(m_useEntireRecording ? 1 : 0);
            return true;
        }

        if (version != kVersion)
            return false;
        // Loading goes straight into the members, so a failure after this point leaves a mix of
        // new and earlier values. A caller that gets false should not go on using the definition
        // as it stands.
        ar >> m_name >> m_metric;
        m_analyses.clear();
        // Counts are checked against the bytes left before anything grows.
        const DWORD analyses = ar.ReadDwordCount(sizeof(GUID) + 2);
        // The least size given for an entry is 18 bytes: 16 for the id and 2 for the variant's
        // type.
        for (DWORD i = 0; i < analyses; ++i) {
            _ANALYSIS_CRITERIA entry;
            entry.ToolID = LoadGuid(ar);
            ar >> static_cast<VARIANT&>(entry.Options);
            if (entry.ToolID == GUID_NULL)
                ar >> entry.Category;
            m_analyses.push_back(std::move(entry));
        }
        m_taskGroups.clear();
        // Six bytes is the least a group takes: 4 for its task count and at least one for each of
        // its two strings.
        const DWORD groups = ar.ReadDwordCount(6);
        for (DWORD g = 0; g < groups; ++g) {
            _TASK_GROUP_INFO group;
            ar >> group.Name >> group.Description;
            // In the archive a task takes 4 bytes of id and 16 of GUID, which is exactly the 20
            // bytes of the struct.
            const DWORD tasks = ar.ReadDwordCount(sizeof(_TASK_INFO));
            for (DWORD t = 0; t < tasks; ++t) {
                _TASK_INFO task;
                DWORD id = 0;
                ar >> id;
                task.TaskID = static_cast<LONG>(id);
                task.RecordingID = LoadGuid(ar);
                group.Tasks.push_back(task);
            }
            m_taskGroups.push_back(std::move(group));
        }
        BYTE flag = 0;
        ar >> flag;
        m_allRecordings = flag != 0;
        ar >> flag;
        m_allTasks = flag != 0;
        m_recordings.clear();
        const DWORD recordings = ar.ReadDwordCount(sizeof(GUID));
        for (DWORD r = 0; r < recordings; ++r)
            m_recordings.push_back(LoadGuid(ar));
        m_taskIds.clear();
        const DWORD taskIds = ar.ReadDwordCount(sizeof(DWORD));
        for (DWORD k = 0; k < taskIds; ++k) {
            DWORD id = 0;
            ar >> id;
            m_taskIds.push_back(id);
        }
        // This flag stands at the end, apart from the other two, and has to be read after the task
        // ids. As with those, a byte other than 0 means true.
        ar >> flag;
        m_useEntireRecording = flag != 0;
        return true;
    } catch (CArchiveException* e) {
        // Archive exceptions are thrown as pointers, so the handler has to release the object.
        e->Delete();
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
