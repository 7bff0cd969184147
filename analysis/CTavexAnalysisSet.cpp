/*
 * Holds four lists of COM pointers, for recordings, task groups, tasks and results, and answers
 * counts, lookups by id and enumerations from them. The Add methods fill the lists through Append,
 * which takes one reference per entry, and the destructor gives these back through ReleaseAll. A
 * pointer handed out by a lookup carries a reference of its own, which the caller has to release,
 * so it can outlast the set.
 */
#include <analysis/AnalysisViews.h>
#include <analysis/CTavexAnalysisSet.h>

#include <analysis/AnalysisEnumerators.h>

#include <new>

using tavex::project::TEnumTavexArray;

namespace {

// Takes the reference after the push has worked, so a failed add leaves both the list and the
// item's count unchanged. Null is refused, which lets ReleaseAll and FindByID use the entries
// untested.
template <class T> bool Append(std::vector<T*>& items, T* item)
{
    if (!item)
        return false;
    try {
        items.push_back(item);
    } catch (const std::bad_alloc&) {
        return false;
    }
    item->AddRef();
    return true;
}

template <class T> void ReleaseAll(std::vector<T*>& items)
{
    for (T* item : items)
        item->Release();
    items.clear();
}

// The first element whose id reads as the wanted one; elements whose id
// cannot be read are passed over.
template <class T, class GetID> HRESULT FindByID(const std::vector<T*>& items, int id, T** out, GetID getID)
{
    if (!out)
        return E_INVALIDARG;
    for (T* item : items) {
        int itemID = 0;
        if (SUCCEEDED(getID(item, &itemID)) && itemID == id) {
            *out = item;
            item->AddRef();
            return S_OK;
        }
    }
    // The out pointer is written on a match alone, so here it still holds what the caller had in
    // it.
    return E_FAIL;
}

HRESULT CountOf(std::size_t size, int* out)
{
    if (!out)
        return E_INVALIDARG;
    *out = static_cast<int>(size);
    return S_OK;
}

} // namespace

HRESULT CreateAnalysisResultEnumerator(const std::vector<ITavexAnalysisResult*>& items,
                                       IEnumTavexAnalysisResult** ppEnum)
{
    return TEnumTavexArray<IEnumTavexAnalysisResult, ITavexAnalysisResult, E_INVALIDARG>::Create(items, 0, ppEnum);
}

// Gives back the references Append took; an object lives on if someone else still holds it.
CTavexAnalysisSet::~CTavexAnalysisSet()
{
    ReleaseAll(m_results);
    ReleaseAll(m_tasks);
    ReleaseAll(m_recordings);
    ReleaseAll(m_taskGroups);
}

STDMETHODIMP CTavexAnalysisSet::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == __uuidof(ITavexAnalysisSet)) {
        *ppv = static_cast<ITavexAnalysisSet*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CTavexAnalysisSet::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_ref));
}

// The count is copied to left before the delete, since m_ref is gone once the object is. The
// creator's own reference is the 1 that m_ref starts with.
STDMETHODIMP_(ULONG) CTavexAnalysisSet::Release()
{
    const LONG left = InterlockedDecrement(&m_ref);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

// Tests the pointer before the helper sees it, so null gives E_INVALIDARG whatever the helper
// does; the other two enumerations do the same.
STDMETHODIMP CTavexAnalysisSet::EnumRecordings(IEnumTavexRecordingInfo** ppEnum)
{
    if (!ppEnum)
        return E_INVALIDARG;
    return CreateRecordingInfoEnumerator(m_recordings, ppEnum);
}

STDMETHODIMP CTavexAnalysisSet::EnumTaskGroups(IEnumTavexTaskGroupInfo** ppEnum)
{
    if (!ppEnum)
        return E_INVALIDARG;
    return CreateTaskGroupInfoEnumerator(m_taskGroups, ppEnum);
}

STDMETHODIMP CTavexAnalysisSet::EnumResults(IEnumTavexAnalysisResult** ppEnum)
{
    if (!ppEnum)
        return E_INVALIDARG;
    return CreateAnalysisResultEnumerator(m_results, ppEnum);
}

STDMETHODIMP CTavexAnalysisSet::GetRecordingCount(int* pCount)
{
    return CountOf(m_recordings.size(), pCount);
}

STDMETHODIMP CTavexAnalysisSet::GetTaskGroupCount(int* pCount)
{
    return CountOf(m_taskGroups.size(), pCount);
}

STDMETHODIMP CTavexAnalysisSet::GetResultCount(int* pCount)
{
    return CountOf(m_results.size(), pCount);
}

// FindByID serves three interfaces whose id getters have different names, so each lookup passes
// its own as a lambda.
STDMETHODIMP CTavexAnalysisSet::GetRecording(int recordingID, ITavexRecordingInfo** ppRecording)
{
    return FindByID(m_recordings, recordingID, ppRecording,
                    [](ITavexRecordingInfo* item, int* id) { return item->GetRecordingID(id); });
}

STDMETHODIMP CTavexAnalysisSet::GetTaskGroup(int groupID, ITavexTaskGroupInfo** ppGroup)
{
    return FindByID(m_taskGroups, groupID, ppGroup,
                    [](ITavexTaskGroupInfo* item, int* id) { return item->GetGroupID(id); });
}

// Tasks can be reached by id alone; the set offers no count or enumeration for them.
STDMETHODIMP CTavexAnalysisSet::GetTask(int taskID, ITavexTaskInfo** ppTask)
{
    return FindByID(m_tasks, taskID, ppTask, [](ITavexTaskInfo* item, int* id) { return item->GetTaskID(id); });
}

bool CTavexAnalysisSet::AddRecording(ITavexRecordingInfo* recording)
{
    return Append(m_recordings, recording);
}

bool CTavexAnalysisSet::AddTaskGroup(ITavexTaskGroupInfo* group)
{
    return Append(m_taskGroups, group);
}

bool CTavexAnalysisSet::AddTask(ITavexTaskInfo* task)
{
    return Append(m_tasks, task);
}

bool CTavexAnalysisSet::AddResult(ITavexAnalysisResult* result)
{
    return Append(m_results, result);
}
