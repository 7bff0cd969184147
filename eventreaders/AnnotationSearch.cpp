// Searching the marker and task streams: their criteria blobs, the scores
// and tasks worked out from the study, the run that hands the hits out, and
// the criteria sentence.
#include <eventreaders/AnnotationCriteriaParams.h>
#include <eventreaders/AnnotationStreams_p.h>
#include <eventreaders/CTavexMarkerStream.h>
#include <eventreaders/CTavexTaskStream.h>
#include <eventreaders/EventEnumerators.h>
#include <eventreaders/EventTexts.h>
#include <search/params/SearchCriteria.h>

#include <platform/com/SafeArray.h>

#include <algorithm>
#include <cstring>
#include <new>

using namespace tavex::eventreaders;

namespace {

// The bytes of a criteria blob: E_INVALIDARG unless a one-dimensional
// VT_UI1 array of at least the version word.
HRESULT AccessBlob(SAFEARRAY* blob, const BYTE** data, std::size_t* size)
{
    VARTYPE vt = VT_EMPTY;
    LONG lower = 0;
    LONG upper = -1;
    if (FAILED(SafeArrayGetVartype(blob, &vt)) || vt != VT_UI1 || SafeArrayGetDim(blob) != 1 ||
        FAILED(SafeArrayGetLBound(blob, 1, &lower)) || FAILED(SafeArrayGetUBound(blob, 1, &upper)))
        return E_INVALIDARG;
    const LONGLONG bytes = static_cast<LONGLONG>(upper) - lower + 1;
    if (bytes < 4)
        return E_INVALIDARG;
    void* access = nullptr;
    if (FAILED(SafeArrayAccessData(blob, &access)))
        return E_INVALIDARG;
    *data = static_cast<const BYTE*>(access);
    *size = static_cast<std::size_t>(bytes);
    return S_OK;
}

HRESULT MakeBlob(const std::vector<BYTE>& bytes, SAFEARRAY** ppBlob)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (!array)
        return E_OUTOFMEMORY;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data))) {
        SafeArrayDestroy(array);
        return E_FAIL;
    }
    std::memcpy(data, bytes.data(), bytes.size());
    SafeArrayUnaccessData(array);
    *ppBlob = array;
    return S_OK;
}

DWORD BlobVersion(const BYTE* data)
{
    DWORD version;
    std::memcpy(&version, data, sizeof version);
    return version;
}

bool EqualsOneOf(const CString& text, const std::vector<CString>& texts)
{
    return std::any_of(texts.begin(), texts.end(),
                       [&](const CString& candidate) { return candidate.CompareNoCase(text) == 0; });
}

bool Contains(const std::vector<int>& values, int value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The consecutive values of a score scale (a VT_I4 array).
std::vector<int> ScaleValues(SAFEARRAY* scale)
{
    std::vector<int> values;
    LONG lower = 0, upper = -1;
    if (!scale || FAILED(SafeArrayGetLBound(scale, 1, &lower)) || FAILED(SafeArrayGetUBound(scale, 1, &upper)))
        return values;
    for (LONG i = lower; i <= upper; ++i) {
        LONG value = 0;
        if (SUCCEEDED(SafeArrayGetElement(scale, &i, &value)))
            values.push_back(static_cast<int>(value));
    }
    return values;
}

HRESULT SentenceToBSTR(const CString& sentence, BSTR* pText)
{
    *pText = AllocSysString(sentence);
    return *pText ? S_OK : E_OUTOFMEMORY;
}

HRESULT CheckDialogHost(ITavexRecording* recording)
{
    GUID id;
    if (!recording || FAILED(recording->GetRecordingUUID(&id)))
        return E_FAIL;
    return S_OK;
}

// A search pattern as every search takes it: lowered unless case counts.
CString SearchPattern(const CString& text, bool matchCase)
{
    if (matchCase)
        return text;
    const std::u16string lowered = LowerText(text);
    return CString(lowered.data(), static_cast<int>(lowered.size()));
}

} // namespace

// ---- markers ----

STDMETHODIMP CTavexMarkerStream::SetDefaultCriteria()
{
    m_criteria = MarkerCriteria();
    return S_OK;
}

STDMETHODIMP CTavexMarkerStream::SetSearchCriteria(SAFEARRAY* pCriteria)
{
    if (!pCriteria)
        return SetDefaultCriteria();
    const BYTE* data = nullptr;
    std::size_t size = 0;
    HRESULT hr = AccessBlob(pCriteria, &data, &size);
    if (FAILED(hr))
        return hr;
    try {
        if (BlobVersion(data) != kCriteriaBlobVersion) {
            hr = TAVEX_E_CRITERIAVERSION;
        } else if (!DecodeMarkerCriteria(data + 4, size - 4, &m_criteria)) {
            SetDefaultCriteria();
            hr = E_INVALIDARG;
        }
    } catch (const std::bad_alloc&) {
        SetDefaultCriteria();
        hr = E_INVALIDARG;
    }
    SafeArrayUnaccessData(pCriteria);
    return hr;
}

STDMETHODIMP CTavexMarkerStream::GetSearchCriteria(SAFEARRAY** ppCriteria)
{
    if (!ppCriteria)
        return E_POINTER;
    *ppCriteria = nullptr;
    try {
        return MakeBlob(EncodeMarkerCriteria(m_criteria), ppCriteria);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

bool CTavexMarkerStream::ResolveScoreStrings()
{
    if (!m_project)
        return false;
    std::vector<int> values;
    if (m_criteria.scoreNotSet)
        values.push_back(-1);
    SAFEARRAY* scale = nullptr;
    if (SUCCEEDED(m_project->GetMarkerScores(0, &scale))) {
        for (int value : ScaleValues(scale)) {
            CComBSTR text;
            if (SUCCEEDED(m_project->GetMarkerScoreString(0, value, &text)) &&
                EqualsOneOf(text.ToCString(), m_criteria.scoreTexts))
                values.push_back(value);
        }
        SafeArrayDestroy(scale);
    }
    m_criteria.scoreValues = std::move(values);
    return true;
}

bool CTavexMarkerStream::StoreScoreStrings(const std::vector<int>& values)
{
    if (!m_project)
        return false;
    m_criteria.scoreTexts.clear();
    m_criteria.scoreNotSet = false;
    for (int value : values) {
        if (value == -1) {
            m_criteria.scoreNotSet = true;
            continue;
        }
        CComBSTR text;
        if (SUCCEEDED(m_project->GetMarkerScoreString(0, value, &text)))
            m_criteria.scoreTexts.push_back(text.ToCString());
    }
    m_criteria.scoreValues = values;
    return true;
}

bool CTavexMarkerStream::MatchesKindCriteria(const CTavexMarkerEvent& marker, const CString& pattern) const
{
    const MarkerCriteria& c = m_criteria;
    if (c.allEvents)
        return true;
    const LONG type = marker.CSessionAnnotation::GetMarkerType();
    if ((c.criteriaFlags & kMarkerTestType) && (type < 0 || type > 31 || !(c.typeMask & (1u << type))))
        return false;
    if (c.criteriaFlags & kMarkerTestPlace) {
        const bool observer = (marker.GetFlags() & CSessionAnnotation::FlagObserver) != 0;
        if (!(c.createdInMask & (observer ? kMarkerPlaceRecording : kMarkerPlaceManager)))
            return false;
    }
    if (c.criteriaFlags & kMarkerTestText) {
        const bool inName =
            (c.textFlags & kMarkerTextInName) && MatchEventText(&marker.GetNameText(), &pattern, c.textFlags);
        const bool inNotes =
            (c.textFlags & kMarkerTextInNotes) && MatchEventText(&marker.GetTextNote(), &pattern, c.textFlags);
        if (!inName && !inNotes)
            return false;
    }
    if ((c.criteriaFlags & kMarkerTestCreator) && !c.creatorNames.empty() &&
        !EqualsOneOf(marker.CSessionAnnotation::GetCreator(), c.creatorNames))
        return false;
    if ((c.criteriaFlags & kMarkerTestScore) && !Contains(c.scoreValues, marker.GetScoreValue()))
        return false;
    return true;
}

STDMETHODIMP CTavexMarkerStream::RunSearch(IEnumTavexEvent** ppHits, ULONG* pHitCount)
{
    if (!ppHits || !pHitCount)
        return E_POINTER;
    *ppHits = nullptr;
    *pHitCount = 0;
    try {
        if (!ResolveScoreStrings())
            return E_FAIL;
        if (m_allTimes && (m_criteria.allEvents || m_criteria.criteriaFlags == 0)) {
            const HRESULT hr = EnumEvents(ppHits);
            if (SUCCEEDED(hr))
                *pHitCount = static_cast<ULONG>(m_markers.size());
            return hr;
        }
        const CString pattern = SearchPattern(m_criteria.text, (m_criteria.textFlags & 1) != 0);
        std::vector<ITavexEvent*> hits;
        for (CTavexMarkerEvent* marker : m_markers) {
            if (!m_allTimes && !TimeRangesAdmitMs(marker->CSessionAnnotation::GetTime() / 10000))
                continue;
            if (MatchesKindCriteria(*marker, pattern))
                hits.push_back(static_cast<ITavexEventMarker*>(marker));
        }
        if (hits.size() == m_markers.size()) {
            const HRESULT hr = EnumEvents(ppHits);
            if (SUCCEEDED(hr))
                *pHitCount = static_cast<ULONG>(m_markers.size());
            return hr;
        }
        *ppHits = new CEnumTavexEventArray(hits, 0);
        *pHitCount = static_cast<ULONG>(hits.size());
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP CTavexMarkerStream::GetSearchCriteriaString(ULONG localeID, BSTR* pText)
{
    if (!pText)
        return E_POINTER;
    *pText = nullptr;
    try {
        if (!ResolveScoreStrings())
            return E_FAIL;
        CMarkerSearchParam param;
        param.FromStreamCriteria(m_criteria);
        CString sentence;
        if (!param.DescribeWithProject(sentence, false, false, m_project, localeID))
            return E_FAIL;
        return SentenceToBSTR(sentence, pText);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP CTavexMarkerStream::ShowSearchSetupDialog(ULONG, VARIANT)
{
    if (FAILED(CheckDialogHost(m_recording)) || !ResolveScoreStrings())
        return E_FAIL;
    // The marker search set-up dialog comes with the other dialogs.
    return E_NOTIMPL;
}

// ---- tasks ----

STDMETHODIMP CTavexTaskStream::SetDefaultCriteria()
{
    m_criteria = TaskCriteria();
    return S_OK;
}

STDMETHODIMP CTavexTaskStream::SetSearchCriteria(SAFEARRAY* pCriteria)
{
    if (!pCriteria)
        return SetDefaultCriteria();
    const BYTE* data = nullptr;
    std::size_t size = 0;
    HRESULT hr = AccessBlob(pCriteria, &data, &size);
    if (FAILED(hr)) {
        SetDefaultCriteria();
        return hr;
    }
    try {
        if (BlobVersion(data) != kCriteriaBlobVersion) {
            SetDefaultCriteria();
            hr = TAVEX_E_CRITERIAVERSION;
        } else if (!DecodeTaskCriteria(data + 4, size - 4, &m_criteria)) {
            SetDefaultCriteria();
            hr = E_INVALIDARG;
        }
    } catch (const std::bad_alloc&) {
        SetDefaultCriteria();
        hr = E_OUTOFMEMORY;
    }
    SafeArrayUnaccessData(pCriteria);
    return hr;
}

STDMETHODIMP CTavexTaskStream::GetSearchCriteria(SAFEARRAY** ppCriteria)
{
    if (!ppCriteria)
        return E_POINTER;
    *ppCriteria = nullptr;
    try {
        return MakeBlob(EncodeTaskCriteria(m_criteria), ppCriteria);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

bool CTavexTaskStream::ResolveScoreStrings()
{
    if (!m_project)
        return false;
    std::vector<int> studyTasks;
    StudyTaskIds(m_project, &studyTasks);
    std::vector<int> ids;
    for (int id : studyTasks) {
        CComBSTR name;
        if (SUCCEEDED(m_project->GetTaskDefinition(static_cast<UINT>(id), &name, nullptr)) &&
            EqualsOneOf(name.ToCString(), m_criteria.taskNames))
            ids.push_back(id);
    }
    std::vector<int> values;
    if (m_criteria.scoreNotSet)
        values.push_back(-1);
    SAFEARRAY* scale = nullptr;
    if (!studyTasks.empty() && SUCCEEDED(m_project->GetTaskScores(static_cast<UINT>(studyTasks.front()), &scale))) {
        for (int value : ScaleValues(scale)) {
            CComBSTR text;
            if (SUCCEEDED(m_project->GetTaskScoreString(static_cast<UINT>(studyTasks.front()), value, &text)) &&
                EqualsOneOf(text.ToCString(), m_criteria.scoreTexts))
                values.push_back(value);
        }
        SafeArrayDestroy(scale);
    }
    m_criteria.taskIds = std::move(ids);
    m_criteria.scoreValues = std::move(values);
    return true;
}

bool CTavexTaskStream::StoreScoreStrings(const std::vector<int>& taskIds, const std::vector<int>& scoreValues)
{
    if (!m_project)
        return false;
    m_criteria.taskNames.clear();
    for (int id : taskIds) {
        CComBSTR name;
        if (SUCCEEDED(m_project->GetTaskDefinition(static_cast<UINT>(id), &name, nullptr)))
            m_criteria.taskNames.push_back(name.ToCString());
    }
    // Scores are named on the scale of the last chosen task, else the study's first.
    int scaleTask = taskIds.empty() ? -1 : taskIds.back();
    if (taskIds.empty()) {
        std::vector<int> studyTasks;
        StudyTaskIds(m_project, &studyTasks);
        if (!studyTasks.empty())
            scaleTask = studyTasks.front();
    }
    m_criteria.scoreTexts.clear();
    m_criteria.scoreNotSet = false;
    for (int value : scoreValues) {
        if (value == -1) {
            m_criteria.scoreNotSet = true;
            continue;
        }
        CComBSTR text;
        if (SUCCEEDED(m_project->GetTaskScoreString(static_cast<UINT>(scaleTask), value, &text)))
            m_criteria.scoreTexts.push_back(text.ToCString());
    }
    m_criteria.taskIds = taskIds;
    m_criteria.scoreValues = scoreValues;
    return true;
}

bool CTavexTaskStream::MatchesKindCriteria(const CTavexTaskEvent& task) const
{
    // A task that stands for no task of the study is never a hit.
    if (task.GetTaskIdValue() == -1)
        return false;
    if (m_criteria.allEvents)
        return true;
    if (!m_criteria.taskIds.empty() && !Contains(m_criteria.taskIds, task.GetTaskIdValue()))
        return false;
    if (!m_criteria.scoreValues.empty() && !Contains(m_criteria.scoreValues, task.GetScoreValue()))
        return false;
    return true;
}

STDMETHODIMP CTavexTaskStream::RunSearch(IEnumTavexEvent** ppHits, ULONG* pHitCount)
{
    if (!ppHits || !pHitCount)
        return E_POINTER;
    *ppHits = nullptr;
    *pHitCount = 0;
    std::vector<ITavexEvent*> hits;
    try {
        if (!ResolveScoreStrings())
            return E_FAIL;
        for (CTavexTaskEvent* task : m_tasks) {
            if (!MatchesKindCriteria(*task))
                continue;
            for (std::size_t s = 0; s < task->SegmentCount(); ++s) {
                for (const bool isStart : {true, false}) {
                    const LONGLONG time = isStart ? task->SegmentStart(s) : task->SegmentEnd(s);
                    if (!m_allTimes && !TimeRangesAdmitMs(time / 10000))
                        continue;
                    hits.push_back(nullptr);
                    hits.back() = new CTavexTaskEventRef(task, static_cast<int>(s), isStart);
                }
            }
        }
        *ppHits = new CEnumTavexEventArray(hits, 0);
        *pHitCount = static_cast<ULONG>(hits.size());
    } catch (const std::bad_alloc&) {
        for (ITavexEvent* hit : hits) {
            if (hit)
                hit->Release();
        }
        return E_OUTOFMEMORY;
    }
    // The enumerator holds the hits now.
    for (ITavexEvent* hit : hits)
        hit->Release();
    return S_OK;
}

STDMETHODIMP CTavexTaskStream::GetSearchCriteriaString(ULONG localeID, BSTR* pText)
{
    if (!pText)
        return E_POINTER;
    *pText = nullptr;
    try {
        if (!ResolveScoreStrings())
            return E_FAIL;
        CTaskSearchParam param;
        param.FromStreamCriteria(m_criteria);
        CString sentence;
        if (!param.DescribeWithProject(sentence, false, false, m_project, localeID))
            return E_FAIL;
        return SentenceToBSTR(sentence, pText);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP CTavexTaskStream::ShowSearchSetupDialog(ULONG, VARIANT)
{
    if (FAILED(CheckDialogHost(m_recording)) || !ResolveScoreStrings())
        return E_FAIL;
    // The task search set-up dialog comes with the other dialogs.
    return E_NOTIMPL;
}
