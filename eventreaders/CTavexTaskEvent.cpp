#include <eventreaders/CTavexTaskEvent.h>
#include <eventreaders/DetailsDialogs_p.h>
#include <eventreaders/TaskDetailsDlg.h>

#include <platform/win/MessageBox.h>

#include <eventreaders/AnnotationEvents_p.h>
#include <eventreaders/CTavexEditableStreamBase.h>
#include <eventreaders/EventTexts.h>

#include <resources/eventreader/annotation_ids.h>

#include <new>

using namespace tavex::eventreaders;

namespace {

// The times of one list of the archive; a list that the data does not hold
// ends with the archive's exception, never with a huge allocation.
void ReadTimes(CArchive& ar, std::vector<LONGLONG>& times)
{
    DWORD count = 0;
    ar >> count;
    times.clear();
    for (DWORD i = 0; i < count; ++i) {
        LONGLONG t = 0;
        ar >> t;
        times.push_back(t);
    }
}

void WriteTimes(CArchive& ar, const std::vector<LONGLONG>& times)
{
    ar << static_cast<DWORD>(times.size());
    for (LONGLONG t : times)
        ar << t;
}

} // namespace

CTavexTaskEvent::CTavexTaskEvent(bool observer) : CTavexAnnotationEvent(observer, GUID_TaskEventStream) {}

HRESULT CTavexTaskEvent::FirstTime(LONGLONG* time) const
{
    if (m_starts.empty())
        return E_FAIL;
    *time = m_starts.front();
    return S_OK;
}

HRESULT CTavexTaskEvent::ScoreText(ITavexProject* project, int score, BSTR* pText) const
{
    return project->GetTaskScoreString(static_cast<UINT>(m_markerType), score, pText);
}

STDMETHODIMP CTavexTaskEvent::GetTimeRange(VARIANT* pVarStartTimes, VARIANT* pVarEndTimes)
{
    if (!pVarStartTimes && !pVarEndTimes)
        return E_POINTER;
    if (pVarStartTimes) {
        const HRESULT hr = TimeArray(m_starts.data(), m_starts.size(), pVarStartTimes);
        if (FAILED(hr))
            return hr;
    }
    if (pVarEndTimes) {
        const HRESULT hr = TimeArray(m_ends.data(), m_ends.size(), pVarEndTimes);
        if (FAILED(hr)) {
            if (pVarStartTimes)
                VariantClear(pVarStartTimes);
            return hr;
        }
    }
    return S_OK;
}

HRESULT CTavexTaskEvent::ColumnText(ULONG localeID, int column, ITavexProject* project, BSTR* pValue) const
{
    return BoundaryColumnText(localeID, column, project, 0, true, pValue);
}

HRESULT CTavexTaskEvent::GetColumnValue(ULONG localeID, int nColumnID, int segment, bool isStart, BSTR* pValue)
{
    int column = -1;
    ITavexProject* project = nullptr;
    const HRESULT hr = OpenColumn(nColumnID, pValue, &column, &project);
    return FAILED(hr) ? hr : BoundaryColumnText(localeID, column, project, segment, isStart, pValue);
}

HRESULT CTavexTaskEvent::BoundaryColumnText(ULONG localeID, int column, ITavexProject* project, int segment,
                                            bool isStart, BSTR* pValue) const
{
    const auto taskId = static_cast<UINT>(m_markerType);
    switch (column) {
    case 0:
        return LoadColumnText(localeID, IDS_ANN_VALUE_TASK, pValue);
    case 1:
        return project ? project->GetTaskDefinition(taskId, pValue, nullptr) : E_FAIL;
    case 2: {
        UINT action;
        if (isStart)
            action = segment == 0 ? IDS_ANN_START_TASK : IDS_ANN_RESUME_TASK;
        else
            action = static_cast<std::size_t>(segment) + 1 >= m_ends.size() ? IDS_ANN_END_TASK : IDS_ANN_PAUSE_TASK;
        return LoadColumnText(localeID, action, pValue);
    }
    case 3:
        return ScoreColumnText(localeID, project, pValue);
    case 4:
        return CopyText(m_textNote, pValue, E_OUTOFMEMORY);
    default:
        return E_INVALIDARG;
    }
}

int CTavexTaskEvent::MatchedPlaces(const CString* pattern, DWORD flags) const
{
    int which = 0;
    if (flags & kMatchName) {
        // The name is the study's name of the task.
        CComBSTR name;
        ITavexProject* project = m_stream ? m_stream->GetOwnerProject() : nullptr;
        if (project && SUCCEEDED(project->GetTaskDefinition(static_cast<UINT>(m_markerType), &name, nullptr))) {
            const CString text = name.ToCString();
            if (MatchEventText(&text, pattern, flags))
                which |= static_cast<int>(kMatchName);
        }
    }
    if ((flags & kMatchNotes) && MatchEventText(&m_textNote, pattern, flags))
        which |= static_cast<int>(kMatchNotes);
    return which;
}

STDMETHODIMP CTavexTaskEvent::GetTaskID(int* pTaskID)
{
    return CopyType(pTaskID);
}

STDMETHODIMP CTavexTaskEvent::GetTaskName(BSTR* pName)
{
    if (!pName)
        return E_POINTER;
    *pName = nullptr;
    ITavexProject* project = m_stream ? m_stream->GetOwnerProject() : nullptr;
    if (!project)
        return E_FAIL;
    return project->GetTaskDefinition(static_cast<UINT>(m_markerType), pName, nullptr);
}

STDMETHODIMP CTavexTaskEvent::GetSegmentCount(int* pCount)
{
    if (!pCount)
        return E_POINTER;
    *pCount = static_cast<int>(m_starts.size());
    return S_OK;
}

STDMETHODIMP CTavexTaskEvent::GetSegmentTimes(int nIndex, VARIANT* pStart, VARIANT* pEnd)
{
    if (!pStart || !pEnd)
        return E_POINTER;
    if (nIndex < 1 || static_cast<std::size_t>(nIndex) > m_starts.size() ||
        static_cast<std::size_t>(nIndex) > m_ends.size())
        return E_INVALIDARG;
    PutI8(pStart, m_starts[static_cast<std::size_t>(nIndex - 1)]);
    PutI8(pEnd, m_ends[static_cast<std::size_t>(nIndex - 1)]);
    return S_OK;
}

STDMETHODIMP CTavexTaskEvent::GetTaskProperty(int nWhich, int* pValue)
{
    return CopyProperty(nWhich, pValue, {static_cast<int>(m_markerType), m_score, static_cast<int>(m_starts.size())});
}

STDMETHODIMP CTavexTaskEvent::SetTaskID(int nTaskID)
{
    CSessionAnnotation::SetMarkerType(nTaskID);
    // A renumbering (a recording joining another study) is an edit the
    // stream's next save must write.
    MarkStreamEdited();
    return S_OK;
}

STDMETHODIMP CTavexTaskEvent::GetTotalDuration(VARIANT* pDuration)
{
    if (!pDuration)
        return E_POINTER;
    int count = 0;
    GetSegmentCount(&count);
    LONGLONG total = 0;
    for (int i = 1; i <= count; ++i) {
        VARIANT start, end;
        VariantInit(&start);
        VariantInit(&end);
        if (FAILED(GetSegmentTimes(i, &start, &end)) || end.llVal < start.llVal)
            return E_FAIL;
        total += end.llVal - start.llVal;
    }
    PutI8(pDuration, total);
    return S_OK;
}

void CTavexTaskEvent::Serialize(CArchive& ar, DWORD version)
{
    CSessionAnnotation::Serialize(ar, version);
    if (ar.IsStoring()) {
        WriteTimes(ar, m_starts);
        WriteTimes(ar, m_ends);
        ar << static_cast<LONG>(m_score);
        return;
    }
    std::vector<LONGLONG> starts;
    std::vector<LONGLONG> ends;
    ReadTimes(ar, starts);
    ReadTimes(ar, ends);
    LONG score = -1;
    ar >> score;
    // Segment i runs from start i to end i: lists of two lengths are damage.
    if (starts.size() != ends.size())
        AfxThrowArchiveException(CArchiveException::badSchema);
    m_starts = std::move(starts);
    m_ends = std::move(ends);
    m_score = static_cast<int>(score);
}

bool CTavexTaskEvent::IsSameAs(const CTavexTaskEvent& other) const
{
    return m_score == other.m_score && m_starts == other.m_starts && m_ends == other.m_ends &&
           static_cast<const CSessionAnnotation&>(*this) == static_cast<const CSessionAnnotation&>(other);
}

bool CTavexTaskEvent::GetDisplayName(ULONG, BSTR* pName, ITavexProject* project) const
{
    if (!project || !pName)
        return false;
    CComBSTR name;
    CComBSTR definition;
    if (FAILED(project->GetTaskDefinition(static_cast<UINT>(m_markerType), &name, &definition)))
        return false;
    return PutDisplayName(name.ToCString(), definition.ToCString(), pName);
}

bool CTavexTaskEvent::AddSegment(LONGLONG start, LONGLONG end)
{
    if (!m_ends.empty() && m_ends.back() == end) {
        m_starts.back() = start;
        return true;
    }
    try {
        m_starts.push_back(start);
        m_ends.push_back(end);
    } catch (const std::bad_alloc&) {
        m_starts.resize(m_ends.size());
        return false;
    }
    return true;
}

bool CTavexTaskEvent::SetLastSegmentEnd(LONGLONG end)
{
    if (m_ends.empty())
        return false;
    m_ends.back() = end;
    return true;
}

bool CTavexTaskEvent::SetLastSegmentStart(LONGLONG start)
{
    if (m_starts.empty())
        return false;
    m_starts.back() = start;
    return true;
}

bool CTavexTaskEvent::SetSegments(const LONGLONG* starts, const LONGLONG* ends, std::size_t count)
{
    try {
        std::vector<LONGLONG> newStarts;
        std::vector<LONGLONG> newEnds;
        if (count > 0 && (!starts || !ends))
            throw std::bad_alloc();
        newStarts.assign(starts, starts + count);
        newEnds.assign(ends, ends + count);
        m_starts = std::move(newStarts);
        m_ends = std::move(newEnds);
    } catch (const std::bad_alloc&) {
        m_starts.clear();
        m_ends.clear();
        return false;
    }
    return true;
}

// ---- one boundary of one segment ----

CTavexTaskEventRef::CTavexTaskEventRef(CTavexTaskEvent* task, int segment, bool isStart)
    : CTavexWindowlessEvent(GUID_TaskEventStream), m_task(task), m_segment(segment), m_isStart(isStart)
{
    if (m_task)
        m_task->AddRef();
}

CTavexTaskEventRef::~CTavexTaskEventRef()
{
    if (m_task)
        m_task->Release();
}

STDMETHODIMP CTavexTaskEventRef::QueryInterface(REFIID riid, void** ppv)
{
    return QueryAnnotationEvent<ITavexEventTask>(this, riid, ppv);
}

STDMETHODIMP_(ULONG) CTavexTaskEventRef::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_refCount));
}

STDMETHODIMP_(ULONG) CTavexTaskEventRef::Release()
{
    const LONG count = InterlockedDecrement(&m_refCount);
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

STDMETHODIMP CTavexTaskEventRef::GetTime(VARIANT* pVarElapsed, VARIANT* pVarDate)
{
    if (!pVarElapsed && !pVarDate)
        return E_POINTER;
    if (!m_task || !m_task->GetStream() || m_segment < 0 ||
        static_cast<std::size_t>(m_segment) >= m_task->SegmentCount())
        return E_FAIL;
    const auto i = static_cast<std::size_t>(m_segment);
    const LONGLONG time = m_isStart ? m_task->SegmentStart(i) : m_task->SegmentEnd(i);
    if (pVarElapsed)
        PutI8(pVarElapsed, time);
    if (pVarDate) {
        VariantInit(pVarDate);
        pVarDate->vt = VT_DATE;
        pVarDate->date = m_task->GetStream()->GetStartDate() + static_cast<double>(time) / 8.64e11;
    }
    return S_OK;
}

STDMETHODIMP CTavexTaskEventRef::GetTimeRange(VARIANT* pVarStartTimes, VARIANT* pVarEndTimes)
{
    return m_task ? m_task->GetTimeRange(pVarStartTimes, pVarEndTimes) : E_FAIL;
}

STDMETHODIMP CTavexTaskEventRef::GetItemAttributeValue(ULONG localeID, int nColumnID, BSTR* pValue)
{
    if (!m_task) {
        if (pValue)
            *pValue = nullptr;
        return E_FAIL;
    }
    return m_task->GetColumnValue(localeID, nColumnID, m_segment, m_isStart, pValue);
}

STDMETHODIMP CTavexTaskEventRef::MatchText(BSTR bstrPattern, int* pWhich, int nFlags)
{
    return m_task ? m_task->MatchText(bstrPattern, pWhich, nFlags) : E_FAIL;
}

STDMETHODIMP CTavexTaskEventRef::GetTaskID(int* pTaskID)
{
    return m_task ? m_task->GetTaskID(pTaskID) : E_FAIL;
}

STDMETHODIMP CTavexTaskEventRef::GetTaskName(BSTR* pName)
{
    return m_task ? m_task->GetTaskName(pName) : E_FAIL;
}

STDMETHODIMP CTavexTaskEventRef::GetScore(int* pScore)
{
    return m_task ? m_task->GetScore(pScore) : E_FAIL;
}

STDMETHODIMP CTavexTaskEventRef::GetScoreString(BSTR* pText)
{
    return m_task ? m_task->GetScoreString(pText) : E_FAIL;
}

STDMETHODIMP CTavexTaskEventRef::GetSegmentCount(int* pCount)
{
    return m_task ? m_task->GetSegmentCount(pCount) : E_FAIL;
}

STDMETHODIMP CTavexTaskEventRef::GetSegmentTimes(int nIndex, VARIANT* pStart, VARIANT* pEnd)
{
    return m_task ? m_task->GetSegmentTimes(nIndex, pStart, pEnd) : E_FAIL;
}

STDMETHODIMP CTavexTaskEventRef::GetNotes(BSTR* pNotes)
{
    return m_task ? m_task->GetNotes(pNotes) : E_FAIL;
}

STDMETHODIMP CTavexTaskEventRef::GetTaskProperty(int nWhich, int* pValue)
{
    return m_task ? m_task->GetTaskProperty(nWhich, pValue) : E_FAIL;
}

STDMETHODIMP CTavexTaskEventRef::GetText2(BSTR* pFolder)
{
    return m_task ? m_task->GetText2(pFolder) : E_FAIL;
}

STDMETHODIMP CTavexTaskEventRef::GetAudioNotePath(BSTR* pFileName)
{
    return m_task ? m_task->GetAudioNotePath(pFileName) : E_FAIL;
}

STDMETHODIMP CTavexTaskEventRef::SetTaskID(int)
{
    return E_NOTIMPL;
}

STDMETHODIMP CTavexTaskEventRef::SetScore(int)
{
    return E_NOTIMPL;
}

STDMETHODIMP CTavexTaskEventRef::GetTotalDuration(VARIANT* pDuration)
{
    return m_task ? m_task->GetTotalDuration(pDuration) : E_FAIL;
}

// ---- editing ----

int CTavexTaskEvent::Edit(ITavexProject* project, ITavexRecording* recording, LANGID language, HWND parent,
                          CTavexTaskStream* stream)
{
    if (!recording)
        return IDCANCEL;
    CSessionAnnotation start(*this);
    int startScore = m_score;
    CSessionAnnotation result(*this);
    int score = m_score;
    for (;;) {
        CTaskDetailsDlg dialog(start, startScore, language, nullptr, project, recording, parent, stream);
        const INT_PTR answer = dialog.DoModal();
        if (answer != IDOK)
            return static_cast<int>(answer);
        dialog.GetResult(result, score);
        if (static_cast<const CSessionAnnotation&>(*this) == result && score == m_score)
            return IDOK;
        if (tavex::eventreaders::details::OfferNewFolder(recording, GUID_TaskEventStream, IDS_ANN_FOLDER_ROOT_TASKS,
                                                         result.GetFolderText(), GetFolderText()))
            break;
        start = result;
        startScore = score;
    }
    static_cast<CSessionAnnotation&>(*this) = result;
    m_score = score;
    return IDOK;
}
