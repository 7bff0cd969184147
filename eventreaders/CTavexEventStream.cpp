#include <eventreaders/CTavexEventStream.h>

#include <eventreaders/EventKinds.h>
#include <eventreaders/ModuleState.h>
#include <eventreaders/StreamPlumbing_p.h>

#include <platform/com/SafeArray.h>

#include <new>

using namespace tavex::eventreaders;

CTavexEventStream::CTavexEventStream(DWORD kindMask) : m_kindMask(kindMask)
{
    ReaderModuleLocks().Lock();
}

CTavexEventStream::~CTavexEventStream()
{
    tavex::eventreaders::ReleaseOwner(m_recording);
    tavex::eventreaders::ReleaseOwner(m_project);
    ReaderModuleLocks().Unlock();
}

STDMETHODIMP CTavexEventStream::QueryInterface(REFIID riid, void** ppv)
{
    return QueryStreamInterface(this, riid, ppv);
}

STDMETHODIMP_(ULONG) CTavexEventStream::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_refCount));
}

STDMETHODIMP_(ULONG) CTavexEventStream::Release()
{
    const LONG count = InterlockedDecrement(&m_refCount);
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

STDMETHODIMP CTavexEventStream::EnumEvents(IEnumTavexEvent** ppEnum)
{
    if (ppEnum)
        *ppEnum = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CTavexEventStream::GetEventCount(ULONG* pCount)
{
    if (!pCount)
        return E_POINTER;
    *pCount = 0;
    return S_OK;
}

STDMETHODIMP CTavexEventStream::GetEventStreamID(GUID* pStreamID)
{
    if (!pStreamID)
        return E_POINTER;
    const EventKind* kind = FindKindByMask(m_kindMask);
    if (!kind)
        return E_FAIL;
    *pStreamID = kind->streamId;
    return S_OK;
}

STDMETHODIMP CTavexEventStream::SetRecording(ITavexRecording* pRecording)
{
    return tavex::eventreaders::ReplaceOwner(m_recording, pRecording);
}

STDMETHODIMP CTavexEventStream::SetProject(ITavexProject* pProject)
{
    return tavex::eventreaders::ReplaceOwner(m_project, pProject);
}

STDMETHODIMP CTavexEventStream::GetStreamName(ULONG localeID, BSTR* pName)
{
    if (!pName)
        return E_POINTER;
    const EventKind* kind = FindKindByMask(m_kindMask);
    if (!kind) {
        *pName = nullptr;
        return E_FAIL;
    }
    return LoadLocalizedBSTR(kind->nameStringId, LanguageOfLocale(localeID), pName);
}

STDMETHODIMP CTavexEventStream::SetTempDirectory(BSTR)
{
    return S_OK;
}

STDMETHODIMP CTavexEventStream::SetStartTime(VARIANT varTickCount, VARIANT varSysTime)
{
    switch (varTickCount.vt) {
    case VT_I4:
    case VT_UI4:
        m_startTick = varTickCount.ulVal;
        break;
    case VT_I8:
    case VT_UI8:
        m_startTick = static_cast<DWORD>(varTickCount.ullVal);
        break;
    default:
        return E_INVALIDARG;
    }
    if (varSysTime.vt != VT_DATE)
        return E_INVALIDARG;
    m_startDate = varSysTime.date;
    return S_OK;
}

STDMETHODIMP CTavexEventStream::ShowSearchSetupDialog(ULONG, VARIANT)
{
    return E_NOTIMPL;
}
STDMETHODIMP CTavexEventStream::SetSearchCriteria(SAFEARRAY*)
{
    return E_NOTIMPL;
}
STDMETHODIMP CTavexEventStream::SetDefaultCriteria()
{
    return E_NOTIMPL;
}

STDMETHODIMP CTavexEventStream::GetSearchCriteria(SAFEARRAY** ppCriteria)
{
    if (ppCriteria)
        *ppCriteria = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CTavexEventStream::RunSearch(IEnumTavexEvent** ppHits, ULONG* pHitCount)
{
    if (ppHits)
        *ppHits = nullptr;
    if (pHitCount)
        *pHitCount = 0;
    return E_NOTIMPL;
}

STDMETHODIMP CTavexEventStream::GetSearchCriteriaString(ULONG, BSTR* pText)
{
    if (pText)
        *pText = nullptr;
    return E_NOTIMPL;
}

namespace {

// A one-dimensional VT_ARRAY of the element type, with its bounds.
HRESULT CheckVector(const VARIANT& v, VARTYPE elementType, LONG* pLower, LONG* pUpper)
{
    if (v.vt != (VT_ARRAY | elementType) || !v.parray)
        return E_INVALIDARG;
    VARTYPE vt = VT_EMPTY;
    if (FAILED(SafeArrayGetVartype(v.parray, &vt)) || vt != elementType || SafeArrayGetDim(v.parray) != 1)
        return E_INVALIDARG;
    if (FAILED(SafeArrayGetLBound(v.parray, 1, pLower)) || FAILED(SafeArrayGetUBound(v.parray, 1, pUpper)))
        return E_FAIL;
    return S_OK;
}

} // namespace

STDMETHODIMP CTavexEventStream::SetSearchTimeRange(VARIANT_BOOL bAllowAll, VARIANT varStartTimes, VARIANT varEndTimes)
{
    if (bAllowAll != VARIANT_FALSE) {
        m_allTimes = true;
        return S_OK;
    }
    m_allTimes = false;
    // A refused scope admits nothing rather than an earlier search's ranges.
    m_timeRanges.clear();
    LONG startLower = 0, startUpper = 0, endLower = 0, endUpper = 0;
    HRESULT hr = CheckVector(varStartTimes, VT_I8, &startLower, &startUpper);
    if (SUCCEEDED(hr))
        hr = CheckVector(varEndTimes, VT_I8, &endLower, &endUpper);
    if (FAILED(hr))
        return hr;
    if (startLower != endLower || startUpper != endUpper)
        return E_INVALIDARG;
    void* startData = nullptr;
    void* endData = nullptr;
    if (FAILED(SafeArrayAccessData(varStartTimes.parray, &startData)))
        return E_FAIL;
    if (FAILED(SafeArrayAccessData(varEndTimes.parray, &endData))) {
        SafeArrayUnaccessData(varStartTimes.parray);
        return E_FAIL;
    }
    const auto* starts = static_cast<const LONGLONG*>(startData);
    const auto* ends = static_cast<const LONGLONG*>(endData);
    hr = S_OK;
    try {
        const auto count = static_cast<std::size_t>(static_cast<LONGLONG>(startUpper) - startLower + 1);
        m_timeRanges.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            m_timeRanges.push_back({starts[i] / 10000, ends[i] / 10000});
    } catch (const std::bad_alloc&) {
        m_timeRanges.clear();
        hr = E_OUTOFMEMORY;
    }
    SafeArrayUnaccessData(varEndTimes.parray);
    SafeArrayUnaccessData(varStartTimes.parray);
    return hr;
}

STDMETHODIMP CTavexEventStream::SetSearchApplications(VARIANT_BOOL bAllowAll, VARIANT varApps)
{
    if (bAllowAll != VARIANT_FALSE) {
        m_allApplications = true;
        return S_OK;
    }
    m_allApplications = false;
    LONG lower = 0, upper = 0;
    HRESULT hr = CheckVector(varApps, VT_I4, &lower, &upper);
    if (FAILED(hr))
        return hr;
    void* data = nullptr;
    hr = SafeArrayAccessData(varApps.parray, &data);
    if (FAILED(hr))
        return hr;
    const auto* tags = static_cast<const LONG*>(data);
    hr = S_OK;
    try {
        std::vector<int> read(tags, tags + (static_cast<LONGLONG>(upper) - lower + 1));
        m_applicationTags = std::move(read);
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    }
    SafeArrayUnaccessData(varApps.parray);
    return hr;
}

bool CTavexEventStream::TimeRangesAdmit(DWORD tick, DWORD base) const
{
    // Read as signed, the difference tells an event before the start from
    // one long after it, across the tick count's wrap.
    const LONGLONG sinceBase = static_cast<LONG>(tick - base);
    for (const TimeRange& range : m_timeRanges) {
        if (range.startMs <= sinceBase && sinceBase <= range.endMs)
            return true;
    }
    return false;
}

STDMETHODIMP CTavexEventStream::GetItemAttributeCount(int* pCount)
{
    if (!pCount)
        return E_POINTER;
    *pCount = 0;
    return S_OK;
}

STDMETHODIMP CTavexEventStream::GetItemAttributeName(ULONG, int, BSTR* pName)
{
    if (pName)
        *pName = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CTavexEventStream::SetItemAttributeDisplayColID(int nIndex, int nColID)
{
    if (nIndex < 1 || static_cast<std::size_t>(nIndex) > m_columnMap.size())
        return E_INVALIDARG;
    m_columnMap[static_cast<std::size_t>(nIndex - 1)] = nColID;
    return S_OK;
}

DWORD CTavexEventStream::GetAdjustedStartTick(DATE* pStartDate, bool) const
{
    if (pStartDate)
        *pStartDate = m_startDate;
    return m_startTick;
}

int CTavexEventStream::FindDisplayColumn(int nColID) const
{
    for (std::size_t i = 0; i < m_columnMap.size(); ++i) {
        if (m_columnMap[i] == nColID)
            return static_cast<int>(i);
    }
    return -1;
}
