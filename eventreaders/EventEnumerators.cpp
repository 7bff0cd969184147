#include <eventreaders/EventEnumerators.h>

#include <eventreaders/CTavexEvents.h>
#include <eventreaders/CTavexSearchableStream.h>

#include <new>

namespace {

// Only IEnumTavexEvent and IUnknown; not IEnumTavexBase, as the host never asks for it.
template <class T> HRESULT AnswerEnumQuery(T* self, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == __uuidof(IEnumTavexEvent)) {
        *ppv = static_cast<IEnumTavexEvent*>(self);
        self->AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

} // namespace

// CEnumTavexEventArray

CEnumTavexEventArray::CEnumTavexEventArray(const std::vector<ITavexEvent*>& events, int position)
    : m_position(position), m_events(events)
{
    for (ITavexEvent* event : m_events)
        event->AddRef();
}

CEnumTavexEventArray::~CEnumTavexEventArray()
{
    for (ITavexEvent* event : m_events)
        event->Release();
}

STDMETHODIMP CEnumTavexEventArray::QueryInterface(REFIID riid, void** ppv)
{
    return AnswerEnumQuery(this, riid, ppv);
}

STDMETHODIMP_(ULONG) CEnumTavexEventArray::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_refCount));
}

STDMETHODIMP_(ULONG) CEnumTavexEventArray::Release()
{
    const LONG count = InterlockedDecrement(&m_refCount);
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

STDMETHODIMP CEnumTavexEventArray::Skip(ULONG nCount)
{
    const long long target = static_cast<long long>(m_position) + nCount;
    if (target < 0 || target >= static_cast<long long>(m_events.size()))
        return E_FAIL;
    m_position = static_cast<int>(target);
    return S_OK;
}

STDMETHODIMP CEnumTavexEventArray::Reset()
{
    m_position = 0;
    return S_OK;
}

STDMETHODIMP CEnumTavexEventArray::Next(ULONG nCount, ITavexEvent** ppEvents, ULONG* pFetched)
{
    if (!ppEvents || (nCount > 1 && !pFetched))
        return E_INVALIDARG;
    if (pFetched)
        *pFetched = 0;
    for (ULONG i = 0; i < nCount; ++i) {
        if (m_position < 0 || static_cast<std::size_t>(m_position) >= m_events.size())
            return S_FALSE;
        ITavexEvent* event = m_events[static_cast<std::size_t>(m_position++)];
        event->AddRef();
        ppEvents[i] = event;
        if (pFetched)
            ++*pFetched;
    }
    return S_OK;
}

STDMETHODIMP CEnumTavexEventArray::Clone(IEnumTavexEvent** ppEnum)
{
    if (!ppEnum)
        return E_INVALIDARG;
    *ppEnum = nullptr;
    try {
        *ppEnum = new (std::nothrow) CEnumTavexEventArray(m_events, m_position);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return *ppEnum ? S_OK : E_OUTOFMEMORY;
}

// CEnumTavexEventRecords

CEnumTavexEventRecords::CEnumTavexEventRecords(CTavexSearchableStream* stream) : m_stream(stream), m_allRecords(true)
{
    m_stream->AddRef();
}

CEnumTavexEventRecords::CEnumTavexEventRecords(CTavexSearchableStream* stream,
                                               std::shared_ptr<const std::vector<RecordRef>> matches)
    : m_matches(std::move(matches)), m_stream(stream), m_allRecords(false)
{
    m_stream->AddRef();
}

CEnumTavexEventRecords::~CEnumTavexEventRecords()
{
    m_stream->Release();
}

STDMETHODIMP CEnumTavexEventRecords::QueryInterface(REFIID riid, void** ppv)
{
    return AnswerEnumQuery(this, riid, ppv);
}

STDMETHODIMP_(ULONG) CEnumTavexEventRecords::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_refCount));
}

STDMETHODIMP_(ULONG) CEnumTavexEventRecords::Release()
{
    const LONG count = InterlockedDecrement(&m_refCount);
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

bool CEnumTavexEventRecords::NextRecord(RecordRef* record)
{
    if (m_allRecords)
        return m_stream->NextRecord(&record->body, &record->length, &m_block, &m_offset, &m_taken);
    if (!m_matches || m_offset >= m_matches->size())
        return false;
    *record = (*m_matches)[m_offset++];
    ++m_taken;
    return true;
}

STDMETHODIMP CEnumTavexEventRecords::Skip(ULONG nCount)
{
    const int block = m_block;
    const UINT offset = m_offset;
    const int taken = m_taken;
    RecordRef record{};
    for (ULONG i = 0; i < nCount; ++i) {
        if (!NextRecord(&record)) {
            m_block = block;
            m_offset = offset;
            m_taken = taken;
            return E_FAIL;
        }
    }
    return S_OK;
}

STDMETHODIMP CEnumTavexEventRecords::Reset()
{
    m_block = 0;
    m_offset = 0;
    m_taken = 0;
    return S_OK;
}

STDMETHODIMP CEnumTavexEventRecords::Next(ULONG nCount, ITavexEvent** ppEvents, ULONG* pFetched)
{
    if (!ppEvents || (nCount > 1 && !pFetched))
        return E_INVALIDARG;
    if (pFetched)
        *pFetched = 0;
    for (ULONG i = 0; i < nCount; ++i) {
        RecordRef record{};
        if (!NextRecord(&record))
            return S_FALSE;
        const HRESULT hr = CreateRecordEvent(m_stream, record.body, record.length, &ppEvents[i]);
        if (FAILED(hr))
            return hr;
        if (pFetched)
            ++*pFetched;
    }
    return S_OK;
}

STDMETHODIMP CEnumTavexEventRecords::Clone(IEnumTavexEvent** ppEnum)
{
    if (!ppEnum)
        return E_INVALIDARG;
    *ppEnum = nullptr;
    CEnumTavexEventRecords* clone = m_allRecords ? new (std::nothrow) CEnumTavexEventRecords(m_stream)
                                                 : new (std::nothrow) CEnumTavexEventRecords(m_stream, m_matches);
    if (!clone)
        return E_OUTOFMEMORY;
    clone->m_block = m_block;
    clone->m_offset = m_offset;
    clone->m_taken = m_taken;
    *ppEnum = clone;
    return S_OK;
}
