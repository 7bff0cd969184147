#include <eventreaders/CTavexEventStream.h>

#include <eventreaders/EventKinds.h>
#include <eventreaders/ModuleState.h>

using namespace tavex::eventreaders;

CTavexEventStream::CTavexEventStream(DWORD kindMask) : m_kindMask(kindMask)
{
    ModuleLock();
}

CTavexEventStream::~CTavexEventStream()
{
    if (m_recording)
        m_recording->Release();
    if (m_project)
        m_project->Release();
    ModuleUnlock();
}

STDMETHODIMP CTavexEventStream::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == __uuidof(ITavexEventStream) || riid == __uuidof(ITavexSearchableStream)) {
        *ppv = static_cast<ITavexSearchableStream*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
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
    if (m_recording)
        m_recording->Release();
    m_recording = pRecording;
    if (!pRecording)
        return E_POINTER;
    m_recording->AddRef();
    return S_OK;
}

STDMETHODIMP CTavexEventStream::SetProject(ITavexProject* pProject)
{
    if (m_project)
        m_project->Release();
    m_project = pProject;
    if (!pProject)
        return E_POINTER;
    m_project->AddRef();
    return S_OK;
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

STDMETHODIMP CTavexEventStream::SetSearchTimeRange(VARIANT_BOOL, VARIANT, VARIANT)
{
    return E_NOTIMPL;
}
STDMETHODIMP CTavexEventStream::SetSearchApplications(VARIANT_BOOL, VARIANT)
{
    return E_NOTIMPL;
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

STDMETHODIMP CTavexEventStream::SetItemAttributeDisplayColID(int, int)
{
    return E_NOTIMPL;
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
