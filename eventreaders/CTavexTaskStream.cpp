// The task stream: its list of tasks, reading the task capture files and
// the edits file, and the host's edits.
#include <eventreaders/CTavexTaskStream.h>

#include <eventreaders/AnnotationStreams_p.h>
#include <eventreaders/CTavexCapFile.h>
#include <eventreaders/EventEnumerators.h>
#include <eventreaders/EventKinds.h>
#include <eventreaders/ModuleState.h>

#include <resources/eventreader/annotation_ids.h>
#include <resources/eventreader/eventreader_ids.h>

#include <platform/com/SafeArray.h>

#include <utility/PathUtils.h>

#include <algorithm>
#include <new>

using namespace tavex::eventreaders;

namespace {

constexpr UINT kTaskColumns[] = {IDS_COLUMN_EVENT, IDS_ANN_COLUMN_NAME, IDS_ANN_COLUMN_ACTION, IDS_ANN_COLUMN_SCORE,
                                 IDS_ANN_COLUMN_NOTES};

enum TaskAction : DWORD { kStart = 1, kEnd = 2, kNote = 3, kScore = 4 };

} // namespace

CTavexTaskStream::CTavexTaskStream() : CTavexEditableStreamBase(kMaskTasks)
{
    m_columnMap.assign(std::size(kTaskColumns), -1);
}

CTavexTaskStream::~CTavexTaskStream()
{
    for (CTavexTaskEvent* task : m_tasks) {
        task->DetachStream();
        task->Release();
    }
}

const UINT* CTavexTaskStream::ColumnTitles(int* count) const
{
    *count = static_cast<int>(std::size(kTaskColumns));
    return kTaskColumns;
}

void CTavexTaskStream::Adopt(CTavexTaskEvent* task)
{
    task->AttachStream(this);
    task->SetAudioNoteFolders(m_baseFolder, m_audioNotesFolder);
}

void CTavexTaskStream::AdoptEvents()
{
    for (CTavexTaskEvent* task : m_tasks)
        Adopt(task);
}

CTavexTaskEvent* CTavexTaskStream::TaskWithId(int taskId) const
{
    for (CTavexTaskEvent* task : m_tasks) {
        if (task->GetTaskIdValue() == taskId)
            return task;
    }
    return nullptr;
}

STDMETHODIMP CTavexTaskStream::GetEventCount(ULONG* pCount)
{
    if (!pCount)
        return E_POINTER;
    *pCount = static_cast<ULONG>(m_tasks.size());
    return S_OK;
}

STDMETHODIMP CTavexTaskStream::EnumEvents(IEnumTavexEvent** ppEnum)
{
    if (!ppEnum)
        return E_POINTER;
    *ppEnum = nullptr;
    try {
        std::vector<ITavexEvent*> events;
        events.reserve(m_tasks.size());
        for (CTavexTaskEvent* task : m_tasks)
            events.push_back(static_cast<ITavexEventTask*>(task));
        *ppEnum = new CEnumTavexEventArray(events, 0);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP CTavexTaskStream::ReadEventFile(BSTR bstrPath)
{
    if (m_editsLoaded)
        return S_OK;
    const CString path(bstrPath ? CStringFromBSTR(bstrPath) : CString());
    try {
        CTavexCapFile file(kFileTasks);
        DWORD kind = 0, version = 0, count = 0;
        if (path.IsEmpty() || !FileExists(path) ||
            !file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary) ||
            !file.ReadHeader(&kind, &version, &count)) {
            qCWarning(lcEventReaders) << "task file cannot be read:" << path.qt();
            return E_INVALIDARG;
        }
        if (!m_recording)
            return E_FAIL;
        VARIANT length;
        VariantInit(&length);
        if (FAILED(m_recording->GetRecordingLength(&length)))
            return E_FAIL;
        const LONGLONG recordingLength = length.vt == VT_I8 ? length.llVal : 0;
        VariantClear(&length);

        for (DWORD i = 0; i < count; ++i) {
            CTavexCapRecord record;
            if (!file.ReadTaskRecord(&record)) {
                // The tasks made so far stay.
                qCWarning(lcEventReaders) << "task file" << path.qt() << "has a bad record at" << file.GetPosition();
                return E_FAIL;
            }
            const int taskId = static_cast<int>(record.typeOrTaskId);
            CTavexTaskEvent* task = TaskWithId(taskId);
            if (!task) {
                task = new (std::nothrow) CTavexTaskEvent(true);
                if (!task)
                    return E_OUTOFMEMORY;
                task->SetTaskID(taskId);
                CComBSTR creator;
                if (m_recording->GetRemoteViewerName(static_cast<int>(record.creator), &creator) == S_OK)
                    task->SetCreator(creator.ToCString());
                try {
                    m_tasks.push_back(task);
                } catch (const std::bad_alloc&) {
                    task->Release();
                    return E_OUTOFMEMORY;
                }
                Adopt(task);
            }
            const LONGLONG t = static_cast<LONGLONG>(record.time) * 10000;
            const std::size_t segments = task->SegmentCount();
            switch (record.action) {
            case kStart:
                // A start while the last stretch is still open moves its start.
                if (segments > 0 && task->SegmentEnd(segments - 1) == recordingLength) {
                    task->SetLastSegmentStart(t);
                } else if (!task->AddSegment(t, recordingLength)) {
                    return E_OUTOFMEMORY;
                }
                break;
            case kEnd:
                // An end with nothing to end is passed over.
                task->SetLastSegmentEnd(t);
                break;
            case kNote:
                task->SetTextNote(record.text1);
                break;
            case kScore:
                task->SetScoreValue(record.score);
                break;
            default:
                break;
            }
        }
        return S_OK;
    } catch (CException* e) {
        e->Delete();
        return E_FAIL;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

bool CTavexTaskStream::LoadEdits(CArchive& ar)
{
    DWORD version = 0;
    ar >> version;
    if (version > kEditsVersion)
        return false;
    const DWORD_PTR count = ar.ReadCount();
    std::vector<CTavexTaskEvent*> loaded;
    try {
        for (DWORD_PTR i = 0; i < count; ++i) {
            auto* task = new CTavexTaskEvent(false);
            loaded.push_back(task);
            task->Serialize(ar, version);
        }
    } catch (...) {
        for (CTavexTaskEvent* task : loaded)
            task->Release();
        throw;
    }
    for (CTavexTaskEvent* task : m_tasks) {
        task->DetachStream();
        task->Release();
    }
    m_tasks = std::move(loaded);
    return true;
}

void CTavexTaskStream::StoreEdits(CArchive& ar)
{
    ar << kEditsVersion;
    ar.WriteCount(m_tasks.size());
    for (CTavexTaskEvent* task : m_tasks)
        task->Serialize(ar, kEditsVersion);
}

HRESULT CTavexTaskStream::FindTask(ITavexEvent* pEvent, CTavexTaskEvent** ppTask) const
{
    *ppTask = nullptr;
    if (!pEvent)
        return E_POINTER;
    ITavexEventTask* asTask = nullptr;
    int taskId = -1;
    if (SUCCEEDED(pEvent->QueryInterface(__uuidof(ITavexEventTask), reinterpret_cast<void**>(&asTask))) && asTask) {
        if (FAILED(asTask->GetTaskID(&taskId)))
            taskId = -1;
        asTask->Release();
    }
    if (taskId != -1) {
        *ppTask = TaskWithId(taskId);
        return *ppTask ? S_OK : E_INVALIDARG;
    }
    IUnknown* identity = nullptr;
    if (FAILED(pEvent->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) || !identity)
        return E_INVALIDARG;
    identity->Release();
    for (CTavexTaskEvent* task : m_tasks) {
        if (static_cast<IUnknown*>(static_cast<ITavexEventTask*>(task)) == identity) {
            *ppTask = task;
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

STDMETHODIMP CTavexTaskStream::CreateNewEvent(VARIANT varTimeStart, VARIANT varTimeEnd, ITavexEvent** ppEvent)
{
    if (!ppEvent)
        return E_POINTER;
    *ppEvent = nullptr;
    if (!m_project)
        return E_FAIL;
    try {
        std::vector<int> studyTasks;
        StudyTaskIds(m_project, &studyTasks);
        int taskId = -1;
        for (int id : studyTasks) {
            if (!TaskWithId(id)) {
                taskId = id;
                break;
            }
        }
        if (varTimeStart.vt != varTimeEnd.vt || (varTimeStart.vt != VT_I8 && varTimeStart.vt != (VT_ARRAY | VT_I8)))
            return E_INVALIDARG;
        std::vector<LONGLONG> starts, ends;
        if (FAILED(TimesOf(varTimeStart, &starts)) || FAILED(TimesOf(varTimeEnd, &ends)) ||
            starts.size() != ends.size())
            return E_INVALIDARG;
        auto* task = new CTavexTaskEvent(false);
        if (!task->SetSegments(starts.data(), ends.data(), starts.size())) {
            task->Release();
            return E_OUTOFMEMORY;
        }
        task->SetTaskID(taskId);
        try {
            m_tasks.push_back(task);
        } catch (const std::bad_alloc&) {
            task->Release();
            return E_OUTOFMEMORY;
        }
        Adopt(task);
        MarkEdited();
        return task->QueryInterface(__uuidof(ITavexEvent), reinterpret_cast<void**>(ppEvent));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP CTavexTaskStream::DeleteEvent(ITavexEvent* pEvent)
{
    CTavexTaskEvent* task = nullptr;
    const HRESULT hr = FindTask(pEvent, &task);
    if (FAILED(hr))
        return hr;
    m_tasks.erase(std::find(m_tasks.begin(), m_tasks.end(), task));
    task->DetachStream();
    task->Release();
    MarkEdited();
    return S_OK;
}

STDMETHODIMP CTavexTaskStream::EditEvent(ULONG, VARIANT, SAFEARRAY*, ITavexEvent* pEvent)
{
    CTavexTaskEvent* task = nullptr;
    const HRESULT hr = FindTask(pEvent, &task);
    if (FAILED(hr))
        return hr;
    // The task details dialog comes with the other dialogs.
    return E_NOTIMPL;
}

STDMETHODIMP CTavexTaskStream::GetEventDisplayName(ULONG localeID, ITavexEvent* pEvent, BSTR* pName)
{
    if (!pName)
        return E_POINTER;
    *pName = nullptr;
    CTavexTaskEvent* task = nullptr;
    if (FAILED(FindTask(pEvent, &task)))
        return E_INVALIDARG;
    return task->GetDisplayName(localeID, pName, m_project) ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CTavexTaskStream::SetEventDisplayName(ITavexEvent* pEvent, BSTR bstrName)
{
    CTavexTaskEvent* task = nullptr;
    if (FAILED(FindTask(pEvent, &task)))
        return E_INVALIDARG;
    task->SetName(CStringFromBSTR(bstrName));
    return S_OK;
}

STDMETHODIMP CTavexTaskStream::SetEventDisplayPath(ITavexEvent* pEvent, BSTR bstrPath)
{
    CTavexTaskEvent* task = nullptr;
    if (FAILED(FindTask(pEvent, &task)))
        return E_INVALIDARG;
    task->SetFolder(CStringFromBSTR(bstrPath));
    return S_OK;
}

STDMETHODIMP CTavexTaskStream::SetEventTimes(ITavexEvent* pEvent, VARIANT varTimeStart, VARIANT varTimeEnd)
{
    try {
        std::vector<LONGLONG> starts, ends;
        if (FAILED(TimesOf(varTimeStart, &starts)) || FAILED(TimesOf(varTimeEnd, &ends)) ||
            starts.size() != ends.size())
            return E_INVALIDARG;
        CTavexTaskEvent* task = nullptr;
        const HRESULT hr = FindTask(pEvent, &task);
        if (FAILED(hr))
            return hr;
        if (!task->SetSegments(starts.data(), ends.data(), starts.size()))
            return E_INVALIDARG;
        MarkEdited();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
