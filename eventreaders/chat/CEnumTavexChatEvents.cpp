/*
 * Walks chat records and wraps each fetched one in a new event object. Take is the single step
 * that Next and Skip share: it draws either from the stream through a cursor or from a fixed list
 * of hits, as the constructor decided. The records are bare pointers into the stream's blocks, so
 * the enumerator keeps a reference on the stream for its whole life, and so does each event it
 * makes.
 */
#include <eventreaders/chat/CEnumTavexChatEvents.h>

#include <eventreaders/chat/CTavexChatEvent.h>

#include <new>

CEnumTavexChatEvents::CEnumTavexChatEvents(CTavexChatStream* stream) : m_stream(stream), m_allRecords(true)
{
    m_stream->AddRef();
}

CEnumTavexChatEvents::CEnumTavexChatEvents(CTavexChatStream* stream, std::vector<Record> records)
    : m_stream(stream), m_allRecords(false), m_records(std::move(records))
{
    m_stream->AddRef();
}

CEnumTavexChatEvents::~CEnumTavexChatEvents()
{
    m_stream->Release();
}

STDMETHODIMP CEnumTavexChatEvents::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == __uuidof(IEnumTavexEvent)) {
        *ppv = static_cast<IEnumTavexEvent*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CEnumTavexChatEvents::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_refCount));
}

STDMETHODIMP_(ULONG) CEnumTavexChatEvents::Release()
{
    const LONG count = InterlockedDecrement(&m_refCount);
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

bool CEnumTavexChatEvents::Take(const BYTE** ppBody, UINT* pSize)
{
    if (m_allRecords)
        return m_stream->NextRecord(&m_cursor, ppBody, pSize);
    if (m_listPosition >= m_records.size())
        return false;
    *ppBody = m_records[m_listPosition].body;
    *pSize = m_records[m_listPosition].size;
    ++m_listPosition;
    return true;
}

STDMETHODIMP CEnumTavexChatEvents::Skip(ULONG nCount)
{
    // Skipping is all or nothing: with three records left, Skip(5) takes three, fails on the
    // fourth and puts both positions back.
    const CTavexChatStream::Cursor cursor = m_cursor;
    const std::size_t position = m_listPosition;
    for (ULONG i = 0; i < nCount; ++i) {
        const BYTE* body = nullptr;
        UINT size = 0;
        if (!Take(&body, &size)) {
            m_cursor = cursor;
            m_listPosition = position;
            return E_FAIL;
        }
    }
    return S_OK;
}

STDMETHODIMP CEnumTavexChatEvents::Reset()
{
    m_cursor = CTavexChatStream::Cursor();
    m_listPosition = 0;
    return S_OK;
}

STDMETHODIMP CEnumTavexChatEvents::Next(ULONG nCount, ITavexEvent** ppEvents, ULONG* pFetched)
{
    // One event needs no count, as S_OK or S_FALSE tells whether it came; for more the caller has
    // to learn how many were filled.
    if (!ppEvents || (nCount > 1 && !pFetched))
        return E_INVALIDARG;
    if (pFetched)
        *pFetched = 0;
    ULONG fetched = 0;
    while (fetched < nCount) {
        const BYTE* body = nullptr;
        UINT size = 0;
        if (!Take(&body, &size))
            return S_FALSE;
        GUID streamId;
        if (FAILED(m_stream->GetEventStreamID(&streamId)))
            return E_FAIL;
        if (streamId != GUID_ChatEventStream)
            continue;
        auto* event = new (std::nothrow) CTavexChatEvent(body, size, m_stream);
        if (!event)
            return E_OUTOFMEMORY;
        // The event starts with one reference; QueryInterface adds the caller's and Release gives
        // up the first, leaving the caller as sole owner.
        event->QueryInterface(__uuidof(ITavexEvent), reinterpret_cast<void**>(&ppEvents[fetched]));
        event->Release();
        ++fetched;
        // Kept current after each event, so an early return still tells how many to release.
        // Asking for ten with three left gives 3 and S_FALSE.
        if (pFetched)
            *pFetched = fetched;
    }
    return S_OK;
}

STDMETHODIMP CEnumTavexChatEvents::Clone(IEnumTavexEvent** ppEnum)
{
    if (!ppEnum)
        return E_INVALIDARG;
    *ppEnum = nullptr;
    CEnumTavexChatEvents* clone = nullptr;
    try {
        // Copying the hit list can throw even though the new itself does not, hence the handler.
        clone = m_allRecords ? new (std::nothrow) CEnumTavexChatEvents(m_stream)
                             : new (std::nothrow) CEnumTavexChatEvents(m_stream, m_records);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (!clone)
        return E_OUTOFMEMORY;
    clone->m_cursor = m_cursor;
    clone->m_listPosition = m_listPosition;
    *ppEnum = clone;
    return S_OK;
}
