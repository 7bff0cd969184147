/*
 * Answers the host's questions about one message by reading the record anew at each call; nothing
 * is decoded ahead or cached. Times come from ElapsedTime, which sets the record's tick against
 * the start tick and start date of the stream, and column texts from GetItemAttributeValue, which
 * asks the stream what a column id stands for. The body pointer lies in a block of the stream, so
 * the reference taken in the constructor must last until the destructor.
 */
#include <eventreaders/chat/CTavexChatEvent.h>

#include <eventreaders/chat/ChatModule.h>
#include <eventreaders/chat/ChatRecords.h>

#include <resources/chatreader/chatreader_ids.h>

#include <platform/com/SafeArray.h>

using namespace tavex::chatreader;

CTavexChatEvent::CTavexChatEvent(const BYTE* body, UINT size, CTavexChatStream* stream)
    : m_body(body), m_size(size), m_stream(stream)
{
    m_stream->AddRef();
}

CTavexChatEvent::~CTavexChatEvent()
{
    m_stream->Release();
}

STDMETHODIMP CTavexChatEvent::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == __uuidof(ITavexEvent) || riid == __uuidof(ITavexSearchableEvent)) {
        *ppv = static_cast<ITavexSearchableEvent*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CTavexChatEvent::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_refCount));
}

STDMETHODIMP_(ULONG) CTavexChatEvent::Release()
{
    const LONG count = InterlockedDecrement(&m_refCount);
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

bool CTavexChatEvent::ElapsedTime(LONGLONG* elapsed, DATE* date) const
{
    DWORD time = 0;
    if (!ReadChatTime(m_body, m_size, &time))
        return false;
    // Ticks are milliseconds and the subtraction is unsigned, wrapping modulo 2^32. A message at
    // tick 1500 with start tick 0 gives 15,000,000 units of 100 ns; one at 43,200,000 adds 0.5 to
    // the date, half a day.
    const DWORD d = time - m_stream->GetStartTick();
    *elapsed = static_cast<LONGLONG>(d) * 10000;
    *date = m_stream->GetStartDate() + static_cast<double>(d) / 86400000.0;
    return true;
}

STDMETHODIMP CTavexChatEvent::GetTime(VARIANT* pVarElapsed, VARIANT* pVarDate)
{
    LONGLONG elapsed = 0;
    DATE date = 0;
    if (!ElapsedTime(&elapsed, &date))
        return E_FAIL;
    // Either output may be null and is then left out.
    if (pVarElapsed) {
        VariantInit(pVarElapsed);
        pVarElapsed->vt = VT_I8;
        pVarElapsed->llVal = elapsed;
    }
    if (pVarDate) {
        VariantInit(pVarDate);
        pVarDate->vt = VT_DATE;
        pVarDate->date = date;
    }
    return S_OK;
}

STDMETHODIMP CTavexChatEvent::GetTimeRange(VARIANT* pVarStartTimes, VARIANT* pVarEndTimes)
{
    LONGLONG elapsed = 0;
    DATE date = 0;
    if (!ElapsedTime(&elapsed, &date))
        return E_FAIL;
    if (!pVarStartTimes && !pVarEndTimes)
        return E_POINTER;
    // A message is a moment: the end stays VT_EMPTY and only a start is given.
    if (pVarEndTimes)
        VariantInit(pVarEndTimes);
    if (pVarStartTimes) {
        VariantInit(pVarStartTimes);
        SAFEARRAY* starts = SafeArrayCreateVector(VT_I8, 0, 1);
        if (!starts)
            return E_OUTOFMEMORY;
        LONG index = 0;
        // The element is copied into the array, so a local is enough. Until this succeeds the
        // VARIANT stays empty, and the array has to be destroyed here; afterwards it belongs to
        // the caller.
        if (FAILED(SafeArrayPutElement(starts, &index, &elapsed))) {
            SafeArrayDestroy(starts);
            return E_OUTOFMEMORY;
        }
        pVarStartTimes->vt = VT_ARRAY | VT_I8;
        pVarStartTimes->parray = starts;
    }
    return S_OK;
}

STDMETHODIMP CTavexChatEvent::GetAppTag(int*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CTavexChatEvent::GetWndClassTag(int*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CTavexChatEvent::GetHWND(VARIANT*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CTavexChatEvent::GetEventTypeID(GUID* pTypeID)
{
    return m_stream->GetEventStreamID(pTypeID);
}

STDMETHODIMP CTavexChatEvent::GetItemAttributeValue(ULONG localeID, int nColumnID, BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = nullptr;
    ChatHead head;
    if (!ReadChatHead(m_body, m_size, &head))
        return E_FAIL;
    const LANGID language = LanguageOfLocale(localeID);
    // Column ids are the host's own; the stream maps them to 0 conversation, 1 text, 2 sender, and
    // to -1 for an unknown id, which ends in the default case.
    switch (m_stream->FindDisplayColumn(nColumnID)) {
    case 0:
        if (head.conversation == kConversationParticipant)
            return LoadLocalizedBSTR(IDS_CHAT_CONVERSATION_PARTICIPANT, language, pValue);
        if (head.conversation == kConversationObservers)
            return LoadLocalizedBSTR(IDS_CHAT_CONVERSATION_OBSERVERS, language, pValue);
        return E_INVALIDARG;
    case 1: {
        *pValue = AllocSysString(ReadChatText(m_body, m_size));
        return *pValue ? S_OK : E_OUTOFMEMORY;
    }
    case 2:
        switch (head.sender) {
        case kSenderSystem:
            return LoadLocalizedBSTR(IDS_CHAT_SENDER_SYSTEM, language, pValue);
        case kSenderFacilitator:
            return LoadLocalizedBSTR(IDS_CHAT_SENDER_FACILITATOR, language, pValue);
        case kSenderParticipant:
            return LoadLocalizedBSTR(IDS_CHAT_SENDER_PARTICIPANT, language, pValue);
        default:
            // Any other sender value is taken as an observer's tag, whose name is asked of the
            // recording; without a recording there is no name to give.
            if (ITavexRecording* recording = m_stream->GetOwnerRecording())
                return recording->GetChatUserName(static_cast<int>(head.sender), pValue);
            return E_INVALIDARG;
        }
    default:
        return E_INVALIDARG;
    }
}

STDMETHODIMP CTavexChatEvent::GetEventRect(int*, int*, int*, int*)
{
    return E_NOTIMPL;
}
