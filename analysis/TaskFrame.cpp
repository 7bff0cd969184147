/*
 * Leads from a task to its recorded events, and moves numbers, texts and arrays between VARIANT or
 * SAFEARRAY and C++ containers. OpenTaskEvents chains the steps (recording, stream, enumerator,
 * then segments) and folds their results into three outcomes. Event times from GetEventTime have
 * the same VT_I8 form as the segment bounds, so CTaskSegments::Contains can compare them directly.
 * The setters and array readers report failure by returning false.
 */
#include <analysis/TaskFrame_p.h>

#include <platform/com/SafeArray.h>

#include <algorithm>
#include <utility>

namespace tavex::analysis {

// Replaces the earlier segments. On a failure part way, those read so far stay in the list, so the
// contents count only when the result is true.
bool CTaskSegments::Read(ITavexTaskInfo* task)
{
    m_items.clear();
    int count = 0;
    if (FAILED(task->GetSegmentCount(&count)))
        return false;
    // Times come as VT_I8, which holds nothing to free.
    for (int i = 0; i < count; ++i) {
        VARIANT start;
        VARIANT end;
        VariantInit(&start);
        VariantInit(&end);
        const HRESULT hr = task->GetSegmentTimes(i, &start, &end);
        const bool valid = SUCCEEDED(hr) && start.vt == VT_I8 && end.vt == VT_I8;
        if (!valid) {
            VariantClear(&start);
            VariantClear(&end);
            return false;
        }
        const CSegment segment{start.llVal, end.llVal};
        m_items.push_back(segment);
    }
    return true;
}

bool CTaskSegments::Contains(LONGLONG time) const
{
    // The segments need no order, as they are tried in turn. With 100-200 and 300-400, time 200 is
    // inside and 250 is not.
    for (const CSegment& segment : m_items) {
        if (segment.start <= time && time <= segment.end)
            return true;
    }
    return false;
}

EStreamOpen OpenTaskRecording(ITavexHostProject* project, ITavexTaskInfo* task, CComPtr<ITavexRecording>& recording)
{
    GUID uuid{};
    if (!project || FAILED(task->GetRecordingUUID(&uuid)))
        return EStreamOpen::NoRecording;
    // Lets go of a recording from an earlier task before the pointer is filled again. When the
    // UUID cannot be read, this point is not reached and the earlier one is still held.
    recording.Release();
    if (FAILED(project->GetRecording(&uuid, &recording)) || !recording)
        return EStreamOpen::NoRecording;
    return EStreamOpen::Ok;
}

EStreamOpen OpenEventStream(ITavexRecording* recording, const GUID& streamID, CComPtr<ITavexEventStream>& stream,
                            CComPtr<IEnumTavexEvent>& events)
{
    stream.Release();
    events.Release();
    GUID id = streamID;
    if (FAILED(recording->GetDataStream(&id, &stream)) || !stream)
        return EStreamOpen::NoStream;
    if (FAILED(stream->EnumEvents(&events)) || !events)
        return EStreamOpen::NoEnumerator;
    return EStreamOpen::Ok;
}

ETaskEvents OpenTaskEvents(ITavexHostProject* project, ITavexTaskInfo* task, const GUID& streamID,
                           CComPtr<ITavexRecording>& recording, CComPtr<ITavexEventStream>& stream,
                           CComPtr<IEnumTavexEvent>& events, CTaskSegments& segments)
{
    if (!project || OpenTaskRecording(project, task, recording) != EStreamOpen::Ok)
        return ETaskEvents::Failed;
    switch (OpenEventStream(recording, streamID, stream, events)) {
    case EStreamOpen::Ok:
        break;
    case EStreamOpen::NoStream:
        return ETaskEvents::Missing;
    // NoEnumerator lands here: the stream exists but cannot be walked, which counts as an error
    // and not as a missing value.
    default:
        return ETaskEvents::Failed;
    }
    if (!segments.Read(task))
        return ETaskEvents::Failed;
    return segments.Empty() ? ETaskEvents::Missing : ETaskEvents::Ready;
}

// Writes time only on success. A value of another type is cleared, since it may own memory, such
// as a string.
bool GetEventTime(ITavexEvent* event, LONGLONG& time)
{
    VARIANT elapsed;
    VariantInit(&elapsed);
    const HRESULT hr = event->GetTime(&elapsed, nullptr);
    const bool valid = SUCCEEDED(hr) && elapsed.vt == VT_I8;
    if (valid)
        time = elapsed.llVal;
    else
        VariantClear(&elapsed);
    return valid;
}

bool SetNumber(VARIANT* value, double number)
{
    if (!value)
        return false;
    // An empty value, as each task's starts, needs no conversion.
    if (value->vt == VT_EMPTY) {
        value->vt = VT_R8;
        value->dblVal = number;
        return true;
    }
    // Converts whatever the VARIANT already holds, which also frees its old content. A value with
    // no conversion to a double ends the call with false.
    if (FAILED(VariantChangeType(value, value, 0, VT_R8)))
        return false;
    value->dblVal = number;
    return true;
}

bool SetVector(VARIANT* value, const std::vector<double>& numbers)
{
    if (!value)
        return false;
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(numbers.size()));
    if (!array)
        return false;
    if (!numbers.empty()) {
        void* data = nullptr;
        if (FAILED(SafeArrayAccessData(array, &data))) {
            SafeArrayDestroy(array);
            return false;
        }
        std::copy(numbers.begin(), numbers.end(), static_cast<double*>(data));
        SafeArrayUnaccessData(array);
    }
    // The old value goes only now that the array is filled, so a failure above leaves it intact.
    // From here on the VARIANT owns the array.
    VariantClear(value);
    value->vt = VT_ARRAY | VT_R8;
    value->parray = array;
    return true;
}

bool SetFilledVector(VARIANT* value, std::size_t count, double number)
{
    return SetVector(value, std::vector<double>(count, number));
}

namespace {

bool Bounds(SAFEARRAY* array, VARTYPE type, LONG& lower, LONG& upper)
{
    VARTYPE actual = VT_EMPTY;
    if (!array || array->cDims != 1 || FAILED(SafeArrayGetVartype(array, &actual)) || actual != type)
        return false;
    // One dimension: its bound is the descriptor's own, read in place for
    // every task's answers and scores.
    const SAFEARRAYBOUND& bound = array->rgsabound[0];
    lower = bound.lLbound;
    // Three elements from 0 give an upper bound of 2; no elements give -1, below lower, so the
    // readers' loops do not run. The sum is made in 64 bits because cElements is unsigned.
    upper = static_cast<LONG>(static_cast<long long>(bound.lLbound) + bound.cElements - 1);
    return true;
}

} // namespace

bool ReadIntArray(SAFEARRAY* array, VARTYPE type, std::vector<LONGLONG>& values)
{
    LONG lower = 0;
    LONG upper = -1;
    if ((type != VT_I4 && type != VT_UI4) || !Bounds(array, type, lower, upper))
        return false;
    values.clear();
    for (LONG i = lower; i <= upper; ++i) {
        LONG index = i;
        if (type == VT_I4) {
            LONG element = 0;
            if (FAILED(SafeArrayGetElement(array, &index, &element)))
                return false;
            values.push_back(element);
        } else {
            // Read as unsigned before widening, so 4294967295 stays positive instead of becoming
            // -1.
            ULONG element = 0;
            if (FAILED(SafeArrayGetElement(array, &index, &element)))
                return false;
            values.push_back(element);
        }
    }
    return true;
}

CDoubleArrayData::CDoubleArrayData(SAFEARRAY* array) : m_array(array)
{
    LONG lower = 0;
    LONG upper = -1;
    if (!Bounds(array, VT_R8, lower, upper))
        return;
    if (upper < lower) {
        // An empty array is valid without being locked, which is why m_accessed is kept apart from
        // m_valid.
        m_valid = true;
        return;
    }
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data)) || !data)
        return;
    m_accessed = true;
    m_data = static_cast<const double*>(data);
    m_size = static_cast<std::size_t>(static_cast<LONGLONG>(upper) - lower + 1);
    m_valid = true;
}

CDoubleArrayData::~CDoubleArrayData()
{
    // Ends the lock only. The array is not owned here and must outlive this object.
    if (m_accessed)
        SafeArrayUnaccessData(m_array);
}

bool ReadDoubleArray(SAFEARRAY* array, std::vector<double>& values)
{
    CDoubleArrayData data(array);
    if (!data.Valid())
        return false;
    // Copies the elements, because the lock ends when data goes out of scope.
    values.assign(data.begin(), data.end());
    return true;
}

bool ReadTextArray(SAFEARRAY* array, std::vector<CString>& texts)
{
    LONG lower = 0;
    LONG upper = -1;
    if (!Bounds(array, VT_BSTR, lower, upper))
        return false;
    texts.clear();
    for (LONG i = lower; i <= upper; ++i) {
        LONG index = i;
        BSTR element = nullptr;
        if (FAILED(SafeArrayGetElement(array, &index, &element)))
            return false;
        // A null element becomes an empty text, so positions still match the array.
        // SafeArrayGetElement hands out a copy of each string, which has to be freed here.
        texts.push_back(element ? CStringFromBSTR(element) : CString());
        SysFreeString(element);
    }
    return true;
}

} // namespace tavex::analysis
