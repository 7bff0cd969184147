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

#include <algorithm>
#include <new>

using namespace tavex::eventreaders;

namespace {

constexpr UINT kTaskColumns[] = {IDS_COLUMN_EVENT, IDS_ANN_COLUMN_NAME, IDS_ANN_COLUMN_ACTION, IDS_ANN_COLUMN_SCORE,
                                 IDS_ANN_COLUMN_NOTES};

enum TaskAction : DWORD { kStart = 1, kEnd = 2, kNote = 3, kScore = 4 };

} // namespace

CTavexTaskStream::CTavexTaskStream()
    : CTavexAnnotationStream(kMaskTasks, kTaskColumns, static_cast<int>(std::size(kTaskColumns)))
{
}

CTavexTaskEvent* CTavexTaskStream::TaskWithId(int taskId) const
{
    for (CTavexTaskEvent* task : m_events) {
        if (task->GetTaskIdValue() == taskId)
            return task;
    }
    return nullptr;
}

STDMETHODIMP CTavexTaskStream::ReadEventFile(BSTR bstrPath)
{
    if (m_editsLoaded)
        return S_OK;
    const CString path(bstrPath ? CStringFromBSTR(bstrPath) : CString());
    try {
        CTavexCapFile file(kFileTasks);
        DWORD version = 0, count = 0;
        if (!OpenCaptureFile(file, path, "task", &version, &count))
            return E_INVALIDARG;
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
                if (FAILED(AppendEvent(task)))
                    return E_OUTOFMEMORY;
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

HRESULT CTavexTaskStream::FindEvent(ITavexEvent* pEvent, CTavexTaskEvent** ppTask) const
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
    return CTavexAnnotationStream::FindEvent(pEvent, ppTask);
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
        return AddNewEvent(task, ppEvent);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP CTavexTaskStream::SetEventTimes(ITavexEvent* pEvent, VARIANT varTimeStart, VARIANT varTimeEnd)
{
    try {
        std::vector<LONGLONG> starts, ends;
        if (FAILED(TimesOf(varTimeStart, &starts)) || FAILED(TimesOf(varTimeEnd, &ends)) ||
            starts.size() != ends.size())
            return E_INVALIDARG;
        CTavexTaskEvent* task = nullptr;
        const HRESULT hr = FindEvent(pEvent, &task);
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
