// An in-memory analysis set for the fills and tables: task groups,
// recordings, tasks and scalar or vector results, with any call made to fail
// on demand by its method name ("GetGroupDataValue", "EnumTasks", ...).
#pragma once

#include <interfaces/AnalysisInterfaces.h>

#include <analysis/AnalysisEnumerators.h>

#include <platform/com/Bstr.h>
#include <platform/com/ComPtr.h>
#include <platform/com/ComVariant.h>
#include <platform/com/SafeArray.h>

#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace reportertest {

// Serves a whole analysis set from one FakeSetData, which each object made here shares. A test
// fills the data, wraps it with MakeSet and passes the set to the code under test, which
// enumerates groups, recordings and results and, from the first two, tasks. The enumerating calls
// build new objects each time, so later changes to the data show in later calls. Methods that can
// fail ask Check with their own key, and a statistic without a value is answered with kMissing.
constexpr double kMissing = HUGE_VAL;

// One row that ties a task to its group and its recording; TasksWhere filters these rows by either
// id.
struct FakeTask {
    int taskId;
    int groupId;
    int recordingId;
};

// One result, with its values keyed by task, group or recording id. The statistics are read by
// position, so their order is fixed, and a shorter list leaves the remaining ones missing.
struct FakeResultData {
    CString name = u"Time";
    CString units = u"s";
    // Scalar task values; a vector result uses taskVectors.
    std::map<int, double> taskValues;
    // A single entry here makes GetResultType answer Vector for the whole result, and a task's
    // vector wins over its scalar value.
    std::map<int, std::vector<double>> taskVectors;
    // Mean, Min, Max, StdDev by group id and by recording id.
    std::map<int, std::vector<double>> groupStats;
    std::map<int, std::vector<double>> recordingStats;
    // Answers for the ArrayValues kind, kept apart from the four statistics.
    std::map<int, std::vector<double>> groupArrays;
    std::map<int, std::vector<double>> recordingArrays;
    std::vector<CString> labels;
    // Reported as it stands; it is not derived from the length of the vectors, so a test sets both
    // to agree.
    ULONG valuesPerTask = 1;
};

// The state behind a whole set. Tasks refer to groups and recordings by id alone, and nothing
// checks that those ids exist.
struct FakeSetData {
    std::vector<std::pair<int, CString>> groups;     // id, name
    std::vector<std::pair<int, CString>> recordings; // id, name
    std::vector<FakeTask> tasks;
    std::vector<FakeResultData> results;
    // The key has to match the string passed to Check exactly; one that matches none changes
    // nothing. Some keys carry a prefix, such as "TaskGetGroupID" beside the group's own
    // "GetGroupID".
    std::set<std::string> failing;                       // method names that answer failure
    HRESULT failure = static_cast<HRESULT>(0x8000FFFFu); // E_UNEXPECTED
    HRESULT Check(const char* method) const { return failing.count(method) ? failure : S_OK; }
};

// The IUnknown part for the fakes: one reference count for all the interfaces, and a
// QueryInterface that compares the id with each of them in turn.
template <class... Interfaces> class CFakeObject : public Interfaces...
{
public:
    virtual ~CFakeObject() = default;
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid == IID_IUnknown)
            *ppv = static_cast<IUnknown*>(static_cast<First*>(this));
        ((riid == __uuidof(Interfaces) ? (*ppv = static_cast<Interfaces*>(this), 0) : 0), ...);
        // Still null when no interface matched, so the caller gets no stale pointer along with the
        // failure.
        if (!*ppv)
            return E_NOINTERFACE;
        // The pointer handed out carries its own reference, which the caller releases.
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override
    {
        // Kept in a local because the member is gone after the delete.
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

private:
    using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;
    // A new object already counts its creator's reference, so it has to be put in a smart pointer
    // with Attach; an assignment would add a second one and the object would never be freed.
    std::atomic<ULONG> m_refs{1};
};

// The engine's own enumerator over a snapshot of the items.
template <class Enum, class Item> HRESULT MakeEnum(const std::vector<CComPtr<Item>>& items, Enum** out)
{
    // Borrowed pointers; the vector of smart pointers keeps the items alive until Create has
    // returned.
    std::vector<Item*> raw;
    for (const auto& item : items)
        raw.push_back(item.p);
    return tavex::project::TEnumTavexArray<Enum, Item, E_POINTER>::Create(raw, 0, out);
}

// Allocates a string that the caller frees. The length is passed along, so an empty text gives an
// empty string and not a null one.
inline HRESULT PutText(const CString& text, BSTR* out)
{
    *out = SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength()));
    return S_OK;
}

// A task seen through its row. The id getters write the value before they ask Check, so a call
// that is made to fail still fills its output.
class CFakeTaskInfo : public CFakeObject<ITavexTaskInfo>
{
public:
    CFakeTaskInfo(std::shared_ptr<FakeSetData> data, FakeTask task) : m_data(std::move(data)), m_task(task) {}
    STDMETHODIMP GetName(BSTR* p) override { return PutText(u"task", p); }
    STDMETHODIMP GetDescription(BSTR* p) override { return PutText(u"", p); }
    STDMETHODIMP GetRecordingID(int* p) override
    {
        *p = m_task.recordingId;
        return m_data->Check("TaskGetRecordingID");
    }
    STDMETHODIMP GetRecordingUUID(GUID* p) override
    {
        *p = GUID_NULL;
        return S_OK;
    }
    STDMETHODIMP GetTaskID(int* p) override
    {
        *p = m_task.taskId;
        return m_data->Check("GetTaskID");
    }
    STDMETHODIMP GetGroupID(int* p) override
    {
        *p = m_task.groupId;
        return m_data->Check("TaskGetGroupID");
    }
    // Times are not modelled: this call and GetTimeRange leave their outputs untouched.
    STDMETHODIMP GetSegmentTimes(int, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetSegmentCount(int* p) override
    {
        *p = 0;
        return S_OK;
    }
    STDMETHODIMP GetTimeRange(VARIANT*, VARIANT*) override { return E_NOTIMPL; }
    // The definition id is the task id again, and no key makes this call fail.
    STDMETHODIMP GetTaskDefinitionID(int* p) override
    {
        *p = m_task.taskId;
        return S_OK;
    }

private:
    std::shared_ptr<FakeSetData> m_data;
    FakeTask m_task;
};

// Makes new task objects for the matching rows, in the order of the data. With rows (task 1, group
// 10, recording 100) and (2, 10, 101), group 10 gives both tasks and recording 101 only the
// second.
inline std::vector<CComPtr<ITavexTaskInfo>> TasksWhere(const std::shared_ptr<FakeSetData>& data, bool byGroup, int id)
{
    std::vector<CComPtr<ITavexTaskInfo>> tasks;
    for (const FakeTask& task : data->tasks) {
        if ((byGroup ? task.groupId : task.recordingId) == id) {
            CComPtr<ITavexTaskInfo> info;
            // Attach takes over the reference that the object starts with.
            info.Attach(new CFakeTaskInfo(data, task));
            tasks.push_back(info);
        }
    }
    return tasks;
}

// A group by id and name. Its tasks are looked up in the shared data at each call, not when the
// group is made.
class CFakeGroupInfo : public CFakeObject<ITavexTaskGroupInfo>
{
public:
    CFakeGroupInfo(std::shared_ptr<FakeSetData> data, int id, CString name)
        : m_data(std::move(data)), m_id(id), m_name(std::move(name))
    {
    }
    STDMETHODIMP GetName(BSTR* p) override
    {
        PutText(m_name, p);
        // The text is allocated even when the call is made to fail, so the caller has a string to
        // free in either case.
        return m_data->Check("GroupGetName");
    }
    STDMETHODIMP GetDescription(BSTR* p) override { return PutText(u"", p); }
    STDMETHODIMP GetGroupID(int* p) override
    {
        *p = m_id;
        return m_data->Check("GetGroupID");
    }
    STDMETHODIMP EnumTasks(IEnumTavexTaskInfo** out) override
    {
        *out = nullptr;
        // On a forced failure the output stays null and no task objects are made.
        if (FAILED(m_data->Check("GroupEnumTasks")))
            return m_data->failure;
        return MakeEnum(TasksWhere(m_data, true, m_id), out);
    }
    // Counted without asking Check, so the count stays right while "GroupEnumTasks" is made to
    // fail.
    STDMETHODIMP GetTaskCount(int* p) override
    {
        *p = static_cast<int>(TasksWhere(m_data, true, m_id).size());
        return S_OK;
    }

private:
    std::shared_ptr<FakeSetData> m_data;
    int m_id;
    CString m_name;
};

// The recording's counterpart of the group object: the same lookups, but tasks are matched by
// recording id and the failure keys begin with "Recording" where the group's begin with "Group".
class CFakeRecordingInfo : public CFakeObject<ITavexRecordingInfo>
{
public:
    CFakeRecordingInfo(std::shared_ptr<FakeSetData> data, int id, CString name)
        : m_data(std::move(data)), m_id(id), m_name(std::move(name))
    {
    }
    STDMETHODIMP GetName(BSTR* p) override
    {
        PutText(m_name, p);
        return m_data->Check("RecordingGetName");
    }
    STDMETHODIMP GetDescription(BSTR* p) override { return PutText(u"", p); }
    STDMETHODIMP GetRecordingID(int* p) override
    {
        *p = m_id;
        return m_data->Check("GetRecordingID");
    }
    STDMETHODIMP GetRecordingUUID(GUID* p) override
    {
        *p = GUID_NULL;
        return S_OK;
    }
    STDMETHODIMP EnumTasks(IEnumTavexTaskInfo** out) override
    {
        *out = nullptr;
        if (FAILED(m_data->Check("RecordingEnumTasks")))
            return m_data->failure;
        return MakeEnum(TasksWhere(m_data, false, m_id), out);
    }
    STDMETHODIMP GetTaskCount(int* p) override
    {
        *p = static_cast<int>(TasksWhere(m_data, false, m_id).size());
        return S_OK;
    }

private:
    std::shared_ptr<FakeSetData> m_data;
    int m_id;
    CString m_name;
};

// Wraps the values in a VT_R8 array that the VARIANT then owns, so VariantClear frees it. No
// values give an array of length zero, not VT_EMPTY.
inline HRESULT PutDoubles(const std::vector<double>& values, VARIANT* out)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(values.size()));
    for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
        double v = values[static_cast<size_t>(i)];
        SafeArrayPutElement(array, &i, &v);
    }
    // This only initializes and frees nothing, so the caller must not pass a VARIANT that still
    // owns a value.
    VariantInit(out);
    out->vt = VT_ARRAY | VT_R8;
    out->parray = array;
    return S_OK;
}

// Holds the index of its result and looks it up at each call. The results may therefore grow and
// move in memory, but must not shrink below the index while the object lives.
class CFakeResult : public CFakeObject<ITavexAnalysisResult>
{
public:
    CFakeResult(std::shared_ptr<FakeSetData> data, size_t index) : m_data(std::move(data)), m_index(index) {}
    const FakeResultData& R() const { return m_data->results[m_index]; }
    STDMETHODIMP GetName(ULONG, BSTR* p) override
    {
        PutText(R().name, p);
        return m_data->Check("ResultGetName");
    }
    STDMETHODIMP GetDescription(ULONG, BSTR* p) override { return PutText(u"", p); }
    STDMETHODIMP GetUnits(ULONG, BSTR* p) override
    {
        PutText(R().units, p);
        return m_data->Check("GetUnits");
    }
    STDMETHODIMP GetTaskData(int taskId, VARIANT* out) override
    {
        VariantInit(out);
        if (FAILED(m_data->Check("GetTaskData")))
            return m_data->failure;
        // The vector is tried first, then the scalar.
        if (auto v = R().taskVectors.find(taskId); v != R().taskVectors.end())
            return PutDoubles(v->second, out);
        if (auto v = R().taskValues.find(taskId); v != R().taskValues.end()) {
            out->vt = VT_R8;
            out->dblVal = v->second;
        }
        // A task with neither succeeds with VT_EMPTY, which is how a task without data looks to
        // the caller.
        return S_OK;
    }
    STDMETHODIMP GetResultType(int* p) override
    {
        *p = R().taskVectors.empty() ? Scalar : Vector;
        return S_OK;
    }
    STDMETHODIMP GetValueLabels(SAFEARRAY** out) override
    {
        *out = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(R().labels.size()));
        for (LONG i = 0; i < static_cast<LONG>(R().labels.size()); ++i) {
            BSTR text = nullptr;
            PutText(R().labels[static_cast<size_t>(i)], &text);
            // The array stores its own copy of the string, so the temporary one is freed right
            // after.
            SafeArrayPutElement(*out, &i, text);
            SysFreeString(text);
        }
        return S_OK;
    }
    STDMETHODIMP GetNumValuesPerTask(ULONG* p) override
    {
        *p = R().valuesPerTask;
        return m_data->Check("GetNumValuesPerTask");
    }
    STDMETHODIMP GetGroupDataValue(int id, int kind, VARIANT* out) override
    {
        return Value(R().groupStats, R().groupArrays, id, kind, out, "GetGroupDataValue");
    }
    STDMETHODIMP GetRecordingDataValue(int id, int kind, VARIANT* out) override
    {
        return Value(R().recordingStats, R().recordingArrays, id, kind, out, "GetRecordingDataValue");
    }

private:
    // The shared answer for groups and recordings; the caller passes its own maps and failure key.
    HRESULT Value(const std::map<int, std::vector<double>>& stats, const std::map<int, std::vector<double>>& arrays,
                  int id, int kind, VARIANT* out, const char* method) const
    {
        VariantInit(out);
        if (FAILED(m_data->Check(method)))
            return m_data->failure;
        if (kind == ArrayValues) {
            auto found = arrays.find(id);
            // An unknown id is an error for arrays, while for a statistic it succeeds with
            // kMissing.
            return found == arrays.end() ? E_INVALIDARG : PutDoubles(found->second, out);
        }
        auto found = stats.find(id);
        // Kinds other than Mean, Min and Max fall to slot 3. With the stored values 4, 1 and 9,
        // Max reads slot 2 and gives 9, while slot 3 lies past the end and gives kMissing.
        const int slot = kind == Mean ? 0 : kind == Min ? 1 : kind == Max ? 2 : 3;
        out->vt = VT_R8;
        out->dblVal = found != stats.end() && static_cast<size_t>(slot) < found->second.size()
                          ? found->second[static_cast<size_t>(slot)]
                          : kMissing;
        return S_OK;
    }

    std::shared_ptr<FakeSetData> m_data;
    size_t m_index;
};

// The root object. Each enumeration wraps the current entries in new objects that share the same
// data.
class CFakeAnalysisSet : public CFakeObject<ITavexAnalysisSet>
{
public:
    explicit CFakeAnalysisSet(std::shared_ptr<FakeSetData> data) : m_data(std::move(data)) {}
    STDMETHODIMP EnumRecordings(IEnumTavexRecordingInfo** out) override
    {
        *out = nullptr;
        if (FAILED(m_data->Check("EnumRecordings")))
            return m_data->failure;
        std::vector<CComPtr<ITavexRecordingInfo>> items;
        for (const auto& [id, name] : m_data->recordings) {
            CComPtr<ITavexRecordingInfo> info;
            info.Attach(new CFakeRecordingInfo(m_data, id, name));
            items.push_back(info);
        }
        return MakeEnum(items, out);
    }
    STDMETHODIMP EnumTaskGroups(IEnumTavexTaskGroupInfo** out) override
    {
        *out = nullptr;
        if (FAILED(m_data->Check("EnumTaskGroups")))
            return m_data->failure;
        std::vector<CComPtr<ITavexTaskGroupInfo>> items;
        for (const auto& [id, name] : m_data->groups) {
            CComPtr<ITavexTaskGroupInfo> info;
            info.Attach(new CFakeGroupInfo(m_data, id, name));
            items.push_back(info);
        }
        return MakeEnum(items, out);
    }
    STDMETHODIMP EnumResults(IEnumTavexAnalysisResult** out) override
    {
        *out = nullptr;
        if (FAILED(m_data->Check("EnumResults")))
            return m_data->failure;
        std::vector<CComPtr<ITavexAnalysisResult>> items;
        // By index, since a result object finds its data by position.
        for (size_t i = 0; i < m_data->results.size(); ++i) {
            CComPtr<ITavexAnalysisResult> result;
            result.Attach(new CFakeResult(m_data, i));
            items.push_back(result);
        }
        return MakeEnum(items, out);
    }
    STDMETHODIMP GetRecordingCount(int* p) override
    {
        *p = static_cast<int>(m_data->recordings.size());
        return S_OK;
    }
    STDMETHODIMP GetTaskGroupCount(int* p) override
    {
        *p = static_cast<int>(m_data->groups.size());
        return S_OK;
    }
    STDMETHODIMP GetResultCount(int* p) override
    {
        *p = static_cast<int>(m_data->results.size());
        return S_OK;
    }
    // Lookup by id is not modelled; callers have to go through the enumerators.
    STDMETHODIMP GetRecording(int, ITavexRecordingInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetTaskGroup(int, ITavexTaskGroupInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetTask(int, ITavexTaskInfo**) override { return E_NOTIMPL; }

private:
    std::shared_ptr<FakeSetData> m_data;
};

// The returned pointer holds the only reference, so the set goes away with its last user while the
// test keeps its own hold on the data.
inline CComPtr<ITavexAnalysisSet> MakeSet(const std::shared_ptr<FakeSetData>& data)
{
    CComPtr<ITavexAnalysisSet> set;
    set.Attach(new CFakeAnalysisSet(data));
    return set;
}

} // namespace reportertest
