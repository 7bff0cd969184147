#include <analysis/AnalysisViews.h>

#include <analysis/AnalysisEnumerators.h>

#include <limits>
#include <new>

using tavex::project::TEnumTavexArray;

namespace {

// A copy of the text as a new BSTR; E_OUTOFMEMORY when it comes back short.
HRESULT CopyText(const CString& text, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength()));
    if (!*out || SysStringLen(*out) != static_cast<UINT>(text.GetLength())) {
        SysFreeString(*out);
        *out = nullptr;
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

bool StoreText(CString& target, LPCWSTR text)
{
    try {
        target = text ? CString(text) : CString();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

CString TextOf(BSTR text)
{
    return text ? CStringFromBSTR(text) : CString();
}

template <class Interface> HRESULT AnswerInterface(Interface* self, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == __uuidof(Interface)) {
        *ppv = self;
        self->AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// Hands a plain value out through `out`.
template <class T> HRESULT GiveValue(const T& value, T* out)
{
    if (!out)
        return E_POINTER;
    *out = value;
    return S_OK;
}

void SetTime(VARIANT* target, LONGLONG time)
{
    target->vt = VT_I8;
    target->llVal = time;
}

HRESULT GiveTaskEnumerator(const std::vector<ITavexTaskInfo*>& tasks, IEnumTavexTaskInfo** ppEnum)
{
    if (!ppEnum)
        return E_POINTER;
    return SUCCEEDED(CreateTaskInfoEnumerator(tasks, ppEnum)) ? S_OK : E_FAIL;
}

// Keeps a reference to the task in the list; false when out of memory.
bool KeepTask(std::vector<ITavexTaskInfo*>& tasks, ITavexTaskInfo* task)
{
    try {
        tasks.push_back(task);
    } catch (const std::bad_alloc&) {
        return false;
    }
    task->AddRef();
    return true;
}

void ReleaseAll(std::vector<ITavexTaskInfo*>& tasks)
{
    for (ITavexTaskInfo* task : tasks)
        task->Release();
    tasks.clear();
}

} // namespace

HRESULT CreateTaskInfoEnumerator(const std::vector<ITavexTaskInfo*>& items, IEnumTavexTaskInfo** ppEnum)
{
    return TEnumTavexArray<IEnumTavexTaskInfo, ITavexTaskInfo, E_INVALIDARG>::Create(items, 0, ppEnum);
}

HRESULT CreateTaskGroupInfoEnumerator(const std::vector<ITavexTaskGroupInfo*>& items, IEnumTavexTaskGroupInfo** ppEnum)
{
    return TEnumTavexArray<IEnumTavexTaskGroupInfo, ITavexTaskGroupInfo, E_INVALIDARG>::Create(items, 0, ppEnum);
}

HRESULT CreateRecordingInfoEnumerator(const std::vector<ITavexRecordingInfo*>& items, IEnumTavexRecordingInfo** ppEnum)
{
    return TEnumTavexArray<IEnumTavexRecordingInfo, ITavexRecordingInfo, E_INVALIDARG>::Create(items, 0, ppEnum);
}

HRESULT CreateRecordingEnumerator(const std::vector<ITavexRecording*>& items, IEnumTavexRecording** ppEnum)
{
    return TEnumTavexArray<IEnumTavexRecording, ITavexRecording, E_POINTER>::Create(items, 0, ppEnum);
}

// ---- CTavexTaskInfo ----

STDMETHODIMP CTavexTaskInfo::QueryInterface(REFIID riid, void** ppv)
{
    return AnswerInterface<ITavexTaskInfo>(this, riid, ppv);
}
STDMETHODIMP_(ULONG) CTavexTaskInfo::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_ref));
}
STDMETHODIMP_(ULONG) CTavexTaskInfo::Release()
{
    const LONG left = InterlockedDecrement(&m_ref);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

STDMETHODIMP CTavexTaskInfo::GetName(BSTR* pName)
{
    return CopyText(m_name, pName);
}
STDMETHODIMP CTavexTaskInfo::GetDescription(BSTR* pDescription)
{
    return CopyText(m_description, pDescription);
}

STDMETHODIMP CTavexTaskInfo::GetRecordingID(int* pID)
{
    return GiveValue<int>(m_recordingID, pID);
}

STDMETHODIMP CTavexTaskInfo::GetRecordingUUID(GUID* pUuid)
{
    return GiveValue<GUID>(m_recordingUUID, pUuid);
}

STDMETHODIMP CTavexTaskInfo::GetTaskID(int* pID)
{
    return GiveValue<int>(m_taskID, pID);
}

STDMETHODIMP CTavexTaskInfo::GetGroupID(int* pID)
{
    return GiveValue<int>(m_groupID, pID);
}

STDMETHODIMP CTavexTaskInfo::GetSegmentTimes(int nIndex, VARIANT* pStart, VARIANT* pEnd)
{
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= m_segments.size())
        return E_INVALIDARG;
    if (!pStart || !pEnd)
        return E_POINTER;
    SetTime(pStart, m_segments[static_cast<std::size_t>(nIndex)].start);
    SetTime(pEnd, m_segments[static_cast<std::size_t>(nIndex)].end);
    return S_OK;
}

STDMETHODIMP CTavexTaskInfo::GetSegmentCount(int* pCount)
{
    return GiveValue<int>(static_cast<int>(m_segments.size()), pCount);
}

STDMETHODIMP CTavexTaskInfo::GetTimeRange(VARIANT* pStart, VARIANT* pEnd)
{
    if (!pStart || !pEnd)
        return E_POINTER;
    if (m_segments.empty())
        return E_PENDING;
    LONGLONG smallest = std::numeric_limits<LONGLONG>::max();
    LONGLONG largest = std::numeric_limits<LONGLONG>::min();
    for (const Segment& segment : m_segments) {
        if (segment.start < smallest)
            smallest = segment.start;
        if (segment.end > largest)
            largest = segment.end;
    }
    SetTime(pStart, smallest);
    SetTime(pEnd, largest);
    return S_OK;
}

STDMETHODIMP CTavexTaskInfo::GetTaskDefinitionID(int* pID)
{
    return GiveValue<int>(m_taskDefinitionID, pID);
}

void CTavexTaskInfo::Init(int recordingID, REFGUID recordingUUID)
{
    m_recordingID = recordingID;
    m_recordingUUID = recordingUUID;
}

bool CTavexTaskInfo::SetName(LPCWSTR text)
{
    return StoreText(m_name, text);
}

bool CTavexTaskInfo::SetDescription(LPCWSTR text)
{
    return StoreText(m_description, text);
}

bool CTavexTaskInfo::AddSegment(LONGLONG start, LONGLONG end)
{
    try {
        m_segments.push_back({start, end});
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// ---- CTavexTaskGroupInfo ----

CTavexTaskGroupInfo::~CTavexTaskGroupInfo()
{
    ReleaseAll(m_tasks);
}

STDMETHODIMP CTavexTaskGroupInfo::QueryInterface(REFIID riid, void** ppv)
{
    return AnswerInterface<ITavexTaskGroupInfo>(this, riid, ppv);
}
STDMETHODIMP_(ULONG) CTavexTaskGroupInfo::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_ref));
}
STDMETHODIMP_(ULONG) CTavexTaskGroupInfo::Release()
{
    const LONG left = InterlockedDecrement(&m_ref);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

STDMETHODIMP CTavexTaskGroupInfo::GetName(BSTR* pName)
{
    return CopyText(m_name, pName);
}
STDMETHODIMP CTavexTaskGroupInfo::GetDescription(BSTR* pDescription)
{
    return CopyText(m_description, pDescription);
}

STDMETHODIMP CTavexTaskGroupInfo::GetGroupID(int* pID)
{
    return GiveValue<int>(m_groupID, pID);
}

STDMETHODIMP CTavexTaskGroupInfo::EnumTasks(IEnumTavexTaskInfo** ppEnum)
{
    return GiveTaskEnumerator(m_tasks, ppEnum);
}

STDMETHODIMP CTavexTaskGroupInfo::GetTaskCount(int* pCount)
{
    return GiveValue<int>(static_cast<int>(m_tasks.size()), pCount);
}

bool CTavexTaskGroupInfo::SetName(LPCWSTR text)
{
    return StoreText(m_name, text);
}

bool CTavexTaskGroupInfo::SetDescription(LPCWSTR text)
{
    return StoreText(m_description, text);
}

bool CTavexTaskGroupInfo::AddTaskInfo(ITavexTaskInfo* task)
{
    int groupID = 0;
    if (!task || FAILED(task->GetGroupID(&groupID)))
        return false;
    if (m_tasks.empty())
        m_groupID = groupID;
    if (groupID != m_groupID)
        return false;
    return KeepTask(m_tasks, task);
}

// ---- CTavexRecordingInfo ----

CTavexRecordingInfo::CTavexRecordingInfo(ITavexRecording* recording)
{
    if (!recording)
        return;
    BSTR text = nullptr;
    if (SUCCEEDED(recording->GetName(&text)))
        m_name = TextOf(text);
    SysFreeString(text);
    text = nullptr;
    if (SUCCEEDED(recording->GetDescription(&text)))
        m_description = TextOf(text);
    SysFreeString(text);
    recording->GetRecordingUUID(&m_recordingUUID);
}

CTavexRecordingInfo::~CTavexRecordingInfo()
{
    ReleaseAll(m_tasks);
}

STDMETHODIMP CTavexRecordingInfo::QueryInterface(REFIID riid, void** ppv)
{
    return AnswerInterface<ITavexRecordingInfo>(this, riid, ppv);
}
STDMETHODIMP_(ULONG) CTavexRecordingInfo::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_ref));
}
STDMETHODIMP_(ULONG) CTavexRecordingInfo::Release()
{
    const LONG left = InterlockedDecrement(&m_ref);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

STDMETHODIMP CTavexRecordingInfo::GetName(BSTR* pName)
{
    return CopyText(m_name, pName);
}
STDMETHODIMP CTavexRecordingInfo::GetDescription(BSTR* pDescription)
{
    return CopyText(m_description, pDescription);
}

STDMETHODIMP CTavexRecordingInfo::GetRecordingID(int* pID)
{
    return GiveValue<int>(m_recordingID, pID);
}

STDMETHODIMP CTavexRecordingInfo::GetRecordingUUID(GUID* pUuid)
{
    return GiveValue<GUID>(m_recordingUUID, pUuid);
}

STDMETHODIMP CTavexRecordingInfo::EnumTasks(IEnumTavexTaskInfo** ppEnum)
{
    return GiveTaskEnumerator(m_tasks, ppEnum);
}

STDMETHODIMP CTavexRecordingInfo::GetTaskCount(int* pCount)
{
    return GiveValue<int>(static_cast<int>(m_tasks.size()), pCount);
}

bool CTavexRecordingInfo::AddTaskInfo(ITavexTaskInfo* task)
{
    GUID uuid{};
    if (!task || FAILED(task->GetRecordingUUID(&uuid)) || uuid != m_recordingUUID)
        return false;
    if (m_tasks.empty() && FAILED(task->GetRecordingID(&m_recordingID)))
        return false;
    return KeepTask(m_tasks, task);
}

bool CTavexRecordingInfo::RemoveTaskInfo(ITavexTaskInfo* task)
{
    GUID uuid{};
    int taskID = 0;
    if (!task || FAILED(task->GetRecordingUUID(&uuid)) || uuid != m_recordingUUID || FAILED(task->GetTaskID(&taskID)))
        return false;
    for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it) {
        int listedID = 0;
        if (FAILED((*it)->GetTaskID(&listedID)))
            return false;
        if (listedID == taskID) {
            ITavexTaskInfo* listed = *it;
            m_tasks.erase(it);
            listed->Release();
            return true;
        }
    }
    return false;
}
