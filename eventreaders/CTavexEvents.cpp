#include <eventreaders/CTavexEvents.h>

#include <eventreaders/CTavexSearchableStream.h>
#include <eventreaders/EventKinds.h>
#include <eventreaders/EventTexts.h>
#include <eventreaders/KeyNames.h>
#include <eventreaders/ModuleState.h>

#include <platform/com/SafeArray.h>

#include <new>

using namespace tavex::eventreaders;

namespace {

// Offsets inside the record bodies.
constexpr UINT kHeadAppTag = 8;
constexpr UINT kHeadWndClassTag = 12;
constexpr UINT kHeadHwnd = 16;

constexpr UINT kKeyDatum4 = 20;
constexpr UINT kKeyVirtualKey = 24;
constexpr UINT kKeyDatum1 = 26;
constexpr UINT kKeyModifiers = 28;
constexpr UINT kKeyFlags = 32;
constexpr UINT kKeyRect = 36;

constexpr UINT kMouseTarget = 20;
constexpr UINT kMouseCode = 24;
constexpr UINT kMouseModifiers = 28;
constexpr UINT kMouseX = 32;
constexpr UINT kMouseY = 34;

constexpr UINT kTextTarget = 20;
constexpr UINT kTextDatum2 = 24;
constexpr UINT kTextLevel = 28;
constexpr UINT kTextDatum3 = 32;
constexpr UINT kTextDatum4 = 36;
constexpr UINT kTextRect = 40;

constexpr UINT kAARelated = 24;
constexpr UINT kAADepth = 28;
constexpr UINT kAARect = 32;
constexpr UINT kAAEventId = 48;
constexpr UINT kAASecondValue = 52;

constexpr UINT kWebFlags = 20;

constexpr DWORD kAltHeld = 0x20000000;
constexpr DWORD kMouseCodeExtraBit = 0x01000000;
constexpr DWORD kAccessibilityText = 4;
constexpr DWORD kTabChange = 0x80;

constexpr DWORD kFocusEvent = 0x8005;
constexpr DWORD kMoveEvent = 0x000B;

bool AllWritable(std::initializer_list<const void*> pointers)
{
    for (const void* p : pointers) {
        if (!p)
            return false;
    }
    return true;
}

// MatchText of every kind: each selected text tested, the bits of the
// matching ones summed. Pattern and texts are compared in place: metrics ask
// this of every event they read.
struct TextPlace {
    DWORD selectBits;
    int textIndex;
    int resultBit;
};

template <std::size_t N>
HRESULT MatchPlaces(const RecordText (&texts)[kMaxRecordTexts], BSTR bstrPattern, int* pWhich, int nFlags,
                    const TextPlace (&places)[N])
{
    const std::u16string_view pattern =
        bstrPattern ? std::u16string_view(bstrPattern, SysStringLen(bstrPattern)) : std::u16string_view();
    const std::u16string_view* patternPtr = bstrPattern ? &pattern : nullptr;
    const auto flags = static_cast<DWORD>(nFlags);
    int which = 0;
    for (const TextPlace& place : places) {
        if ((flags & place.selectBits) && MatchRecordText(texts[place.textIndex], patternPtr, flags))
            which |= place.resultBit;
    }
    *pWhich = which;
    return S_OK;
}

} // namespace

// CTavexEventRecord

CTavexEventRecord::CTavexEventRecord(const BYTE* body, UINT size, CTavexSearchableStream* stream)
    : m_body(body), m_size(size), m_stream(stream)
{
    m_stream->AddRef();
}

CTavexEventRecord::~CTavexEventRecord()
{
    m_stream->Release();
}

bool CTavexEventRecord::IsReadable() const
{
    return m_stream->GetFileVersion() == kLastRawVersion;
}

bool CTavexEventRecord::Dword(UINT offset, DWORD* value) const
{
    if (!IsReadable() || m_size < 4 || offset > m_size - 4)
        return false;
    *value = ReadU32(m_body + offset);
    return true;
}

bool CTavexEventRecord::Word16(UINT offset, DWORD* value) const
{
    if (!IsReadable() || m_size < 2 || offset > m_size - 2)
        return false;
    *value = ReadU16(m_body + offset);
    return true;
}

bool CTavexEventRecord::Rect(UINT offset, int* pLeft, int* pTop, int* pRight, int* pBottom) const
{
    DWORD v[4];
    for (UINT i = 0; i < 4; ++i) {
        if (!Dword(offset + 4 * i, &v[i]))
            return false;
    }
    *pLeft = static_cast<int>(v[0]);
    *pTop = static_cast<int>(v[1]);
    *pRight = static_cast<int>(v[2]);
    *pBottom = static_cast<int>(v[3]);
    return true;
}

bool CTavexEventRecord::Texts(RecordText (&texts)[kMaxRecordTexts]) const
{
    int count = 0;
    return IsReadable() && GetRecordTexts(m_stream->GetKind(), m_body, m_size, texts, &count);
}

HRESULT CTavexEventRecord::TextAt(int index, BSTR* pText) const
{
    if (!pText)
        return E_POINTER;
    *pText = nullptr;
    RecordText texts[kMaxRecordTexts];
    if (!Texts(texts))
        return E_FAIL;
    return RecordTextToBSTR(texts[index], pText);
}

HRESULT CTavexEventRecord::HandleAt(UINT offset, VARIANT* pHwnd) const
{
    if (!pHwnd)
        return E_POINTER;
    DWORD handle = 0;
    if (!Dword(offset, &handle))
        return E_FAIL;
    VariantInit(pHwnd);
    pHwnd->vt = VT_UI4;
    pHwnd->ulVal = handle;
    return S_OK;
}

HRESULT CTavexEventRecord::RecordGetTime(VARIANT* pVarElapsed, VARIANT* pVarDate)
{
    DWORD tick = 0;
    DWORD pause = 0;
    if (m_size < kRecordHeadSize || !Dword(0, &tick) || !Dword(4, &pause))
        return E_FAIL;
    DATE startDate = 0;
    const DWORD adjustedStart = m_stream->GetAdjustedStartTick(&startDate, UsesAccessibilityTime());
    const EventTime t = ComputeEventTime(tick, pause, adjustedStart, startDate);
    if (pVarElapsed) {
        VariantInit(pVarElapsed);
        pVarElapsed->vt = VT_I8;
        pVarElapsed->llVal = t.elapsed;
    }
    if (pVarDate) {
        VariantInit(pVarDate);
        pVarDate->vt = VT_DATE;
        pVarDate->date = t.date;
    }
    return S_OK;
}

HRESULT CTavexEventRecord::RecordGetTimeRange(VARIANT* pVarStartTimes, VARIANT* pVarEndTimes)
{
    if (!pVarStartTimes && !pVarEndTimes)
        return E_POINTER;
    VARIANT elapsed;
    VariantInit(&elapsed);
    const HRESULT hr = RecordGetTime(&elapsed, nullptr);
    if (FAILED(hr))
        return hr;
    if (pVarEndTimes)
        VariantInit(pVarEndTimes);
    if (pVarStartTimes) {
        SAFEARRAY* starts = SafeArrayCreateVector(VT_I8, 0, 1);
        if (!starts)
            return E_OUTOFMEMORY;
        LONG index = 0;
        SafeArrayPutElement(starts, &index, &elapsed.llVal);
        VariantInit(pVarStartTimes);
        pVarStartTimes->vt = VT_ARRAY | VT_I8;
        pVarStartTimes->parray = starts;
    }
    return S_OK;
}

HRESULT CTavexEventRecord::RecordGetAppTag(int* pTag)
{
    if (!pTag)
        return E_POINTER;
    DWORD tag = 0;
    if (m_size < kRecordHeadSize || !Dword(kHeadAppTag, &tag))
        return E_FAIL;
    *pTag = static_cast<int>(tag);
    return S_OK;
}

HRESULT CTavexEventRecord::RecordGetWndClassTag(int* pTag)
{
    if (!pTag)
        return E_POINTER;
    DWORD tag = 0;
    if (m_size < kRecordHeadSize || !Dword(kHeadWndClassTag, &tag))
        return E_FAIL;
    *pTag = static_cast<int>(tag);
    return S_OK;
}

HRESULT CTavexEventRecord::RecordGetHWND(VARIANT* pHwnd)
{
    if (m_size < kRecordHeadSize)
        return E_FAIL;
    return HandleAt(kHeadHwnd, pHwnd);
}

HRESULT CTavexEventRecord::RecordGetEventTypeID(GUID* pTypeID)
{
    return m_stream->GetEventStreamID(pTypeID);
}

HRESULT CTavexEventRecord::ApplicationName(BSTR* pValue)
{
    int tag = 0;
    HRESULT hr = RecordGetAppTag(&tag);
    if (FAILED(hr))
        return hr;
    ITavexRecording* recording = m_stream->GetOwnerRecording();
    if (!recording)
        return E_FAIL;
    BSTR friendlyName = nullptr;
    hr = recording->GetAppName(tag, nullptr, &friendlyName);
    if (FAILED(hr)) {
        SysFreeString(friendlyName);
        return hr;
    }
    *pValue = friendlyName;
    return S_OK;
}

HRESULT CTavexEventRecord::LoadText(ULONG localeID, UINT stringId, BSTR* pValue)
{
    return LoadLocalizedBSTR(stringId, LanguageOfLocale(localeID), pValue);
}

template <class KindInterface>
STDMETHODIMP CTavexEventImpl<KindInterface>::GetItemAttributeValue(ULONG localeID, int nColumnID, BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = nullptr;
    // -1 marks the columns the host does not show; it names none of them.
    const int position = nColumnID == -1 ? -1 : m_stream->FindDisplayColumn(nColumnID);
    if (position < 0)
        return E_INVALIDARG;
    if (!IsReadable())
        return E_FAIL;
    return ColumnValue(localeID, position, pValue);
}

template class CTavexEventImpl<ITavexEventKeyb>;
template class CTavexEventImpl<ITavexEventMouse>;
template class CTavexEventImpl<ITavexEventText>;
template class CTavexEventImpl<ITavexEventAA>;
template class CTavexEventImpl<ITavexEventWebPage>;

// Keystrokes

STDMETHODIMP CTavexKeybEvent::GetObjectRect(int* pLeft, int* pTop, int* pRight, int* pBottom)
{
    if (!AllWritable({pLeft, pTop, pRight, pBottom}))
        return E_POINTER;
    return Rect(kKeyRect, pLeft, pTop, pRight, pBottom) ? S_OK : E_FAIL;
}

STDMETHODIMP CTavexKeybEvent::GetEventRect(int* pLeft, int* pTop, int* pRight, int* pBottom)
{
    return GetObjectRect(pLeft, pTop, pRight, pBottom);
}

STDMETHODIMP CTavexKeybEvent::GetKeyInfo(int* pKeyDatum1, int* pVirtualKey, int* pModifiers, int* pKeyDatum4,
                                         int* pKeyFlags)
{
    if (!AllWritable({pKeyDatum1, pVirtualKey, pModifiers, pKeyDatum4, pKeyFlags}))
        return E_POINTER;
    DWORD datum1 = 0, virtualKey = 0, modifiers = 0, datum4 = 0, flags = 0;
    if (!Word16(kKeyDatum1, &datum1) || !Word16(kKeyVirtualKey, &virtualKey) || !Dword(kKeyModifiers, &modifiers) ||
        !Dword(kKeyDatum4, &datum4) || !Dword(kKeyFlags, &flags))
        return E_FAIL;
    *pKeyDatum1 = static_cast<int>(datum1);
    *pVirtualKey = static_cast<int>(virtualKey);
    *pModifiers = static_cast<int>(modifiers);
    *pKeyDatum4 = static_cast<int>(datum4);
    *pKeyFlags = static_cast<int>(flags);
    return S_OK;
}

HRESULT CTavexKeybEvent::KeyText(ULONG localeID, BSTR* pValue)
{
    int datum1 = 0, virtualKey = 0, modifiers = 0, datum4 = 0, flags = 0;
    HRESULT hr = GetKeyInfo(&datum1, &virtualKey, &modifiers, &datum4, &flags);
    if (FAILED(hr))
        return hr;
    BYTE keyState[256] = {};
    if (modifiers & 4)
        keyState[kVkShift] = 0x80;
    if (modifiers & 0x10000)
        keyState[kVkCapital] = 1;
    // The four punctuation keys have names only for the search dialog's
    // list; events show the character they typed.
    if (virtualKey < 0xBB || virtualKey > 0xBE) {
        hr = m_stream->GetEventCodeText(localeID, virtualKey, pValue);
        if (hr != S_FALSE)
            return hr;
    }
    WCHAR typed[6];
    if (TranslateUsEnglishKey(virtualKey, keyState, typed, 6) != 1)
        return E_FAIL;
    *pValue = SysAllocStringLen(typed, 1);
    return *pValue ? S_OK : E_OUTOFMEMORY;
}

HRESULT CTavexKeybEvent::ColumnValue(ULONG localeID, int position, BSTR* pValue)
{
    switch (position) {
    case 0:
        return LoadText(localeID, IDS_VALUE_KEYSTROKES, pValue);
    case 1:
        return KeyText(localeID, pValue);
    case 2: {
        DWORD modifiers = 0, flags = 0;
        if (!Dword(kKeyModifiers, &modifiers) || !Dword(kKeyFlags, &flags))
            return E_FAIL;
        return m_stream->GetModifierText(localeID, static_cast<int>(modifiers | (flags & kAltHeld)), pValue);
    }
    case 3:
        return ApplicationName(pValue);
    default:
        return E_INVALIDARG;
    }
}

// Mouse clicks

STDMETHODIMP CTavexMouseEvent::GetEventRect(int* pLeft, int* pTop, int* pRight, int* pBottom)
{
    if (!AllWritable({pLeft, pTop, pRight, pBottom}))
        return E_POINTER;
    int x = 0;
    int y = 0;
    if (FAILED(GetPoint(&x, &y)))
        x = y = 0;
    *pLeft = x - 5;
    *pTop = y - 5;
    *pRight = x + 5;
    *pBottom = y + 5;
    return S_OK;
}

STDMETHODIMP CTavexMouseEvent::MatchText(BSTR bstrPattern, int* pWhich, int nFlags)
{
    if (!pWhich)
        return E_POINTER;
    RecordText texts[kMaxRecordTexts];
    if (!Texts(texts))
        return E_FAIL;
    static constexpr TextPlace kPlaces[] = {{4, 0, 1}, {8, 1, 2}};
    return MatchPlaces(texts, bstrPattern, pWhich, nFlags, kPlaces);
}

STDMETHODIMP CTavexMouseEvent::GetPoint(int* pX, int* pY)
{
    if (!pX || !pY)
        return E_POINTER;
    DWORD x = 0, y = 0;
    if (!Word16(kMouseX, &x) || !Word16(kMouseY, &y))
        return E_FAIL;
    *pX = static_cast<int>(x);
    *pY = static_cast<int>(y);
    return S_OK;
}

STDMETHODIMP CTavexMouseEvent::GetButtonFlags(int* pFlags)
{
    if (!pFlags)
        return E_POINTER;
    DWORD code = 0;
    if (!Dword(kMouseCode, &code))
        return E_FAIL;
    *pFlags = static_cast<int>(code);
    return S_OK;
}

STDMETHODIMP CTavexMouseEvent::GetModifierFlags(int* pFlags)
{
    if (!pFlags)
        return E_POINTER;
    DWORD modifiers = 0;
    if (!Dword(kMouseModifiers, &modifiers))
        return E_FAIL;
    *pFlags = static_cast<int>(modifiers);
    return S_OK;
}

STDMETHODIMP CTavexMouseEvent::GetTargetHwnd(VARIANT* pHwnd)
{
    return HandleAt(kMouseTarget, pHwnd);
}

STDMETHODIMP CTavexMouseEvent::GetWindowTitle(BSTR* pTitle)
{
    return TextAt(0, pTitle);
}

STDMETHODIMP CTavexMouseEvent::GetParentTitle(BSTR* pTitle)
{
    return TextAt(1, pTitle);
}

HRESULT CTavexMouseEvent::ColumnValue(ULONG localeID, int position, BSTR* pValue)
{
    switch (position) {
    case 0:
        return LoadText(localeID, IDS_VALUE_MOUSE_CLICKS, pValue);
    case 1:
        return GetWindowTitle(pValue);
    case 2: {
        int code = 0;
        const HRESULT hr = GetButtonFlags(&code);
        if (FAILED(hr))
            return hr;
        return m_stream->GetEventCodeText(localeID, static_cast<int>(static_cast<DWORD>(code) & ~kMouseCodeExtraBit),
                                          pValue);
    }
    case 3: {
        int modifiers = 0;
        const HRESULT hr = GetModifierFlags(&modifiers);
        if (FAILED(hr))
            return hr;
        return m_stream->GetModifierText(localeID, modifiers, pValue);
    }
    case 4:
        return GetParentTitle(pValue);
    case 5:
        return ApplicationName(pValue);
    default:
        return E_INVALIDARG;
    }
}

// Screen text

bool CTavexTextEvent::UsesAccessibilityTime() const
{
    DWORD level = 0;
    return Dword(kTextLevel, &level) && (level & kAccessibilityText);
}

STDMETHODIMP CTavexTextEvent::GetObjectRect(int* pLeft, int* pTop, int* pRight, int* pBottom)
{
    if (!AllWritable({pLeft, pTop, pRight, pBottom}))
        return E_POINTER;
    return Rect(kTextRect, pLeft, pTop, pRight, pBottom) ? S_OK : E_FAIL;
}

STDMETHODIMP CTavexTextEvent::GetEventRect(int* pLeft, int* pTop, int* pRight, int* pBottom)
{
    return GetObjectRect(pLeft, pTop, pRight, pBottom);
}

STDMETHODIMP CTavexTextEvent::MatchText(BSTR bstrPattern, int* pWhich, int nFlags)
{
    if (!pWhich)
        return E_POINTER;
    RecordText texts[kMaxRecordTexts];
    if (!Texts(texts))
        return E_FAIL;
    static constexpr TextPlace kPlaces[] = {{0x20, 0, 8}, {0x10, 1, 4}};
    return MatchPlaces(texts, bstrPattern, pWhich, nFlags, kPlaces);
}

STDMETHODIMP CTavexTextEvent::GetTextInfo(int* pLevel, int* pTextDatum2, int* pTextDatum3, int* pTextDatum4)
{
    if (!AllWritable({pLevel, pTextDatum2, pTextDatum3, pTextDatum4}))
        return E_POINTER;
    DWORD level = 0, datum2 = 0, datum3 = 0, datum4 = 0;
    if (!Dword(kTextLevel, &level) || !Dword(kTextDatum2, &datum2) || !Dword(kTextDatum3, &datum3) ||
        !Dword(kTextDatum4, &datum4))
        return E_FAIL;
    *pLevel = static_cast<int>(level);
    *pTextDatum2 = static_cast<int>(datum2);
    *pTextDatum3 = static_cast<int>(datum3);
    *pTextDatum4 = static_cast<int>(datum4);
    return S_OK;
}

STDMETHODIMP CTavexTextEvent::GetTargetHwnd(VARIANT* pHwnd)
{
    return HandleAt(kTextTarget, pHwnd);
}

STDMETHODIMP CTavexTextEvent::GetText(BSTR* pText)
{
    return TextAt(0, pText);
}

STDMETHODIMP CTavexTextEvent::GetWindowTitle(BSTR* pTitle)
{
    return TextAt(1, pTitle);
}

HRESULT CTavexTextEvent::ColumnValue(ULONG localeID, int position, BSTR* pValue)
{
    switch (position) {
    case 0:
        return LoadText(localeID, IDS_VALUE_SCREEN_TEXT, pValue);
    case 1:
        return GetText(pValue);
    case 2: {
        DWORD level = 0;
        if (!Dword(kTextLevel, &level))
            return E_FAIL;
        // The value 2 is tested before the value 1.
        const UINT id = (level & 2) ? IDS_VALUE_LEVEL_LOW : (level & 1) ? IDS_VALUE_LEVEL_MEDIUM : IDS_VALUE_LEVEL_HIGH;
        return LoadText(localeID, id, pValue);
    }
    case 3:
        return ApplicationName(pValue);
    default:
        return E_INVALIDARG;
    }
}

// Window and dialog events

STDMETHODIMP CTavexAAEvent::GetObjectRect(int* pLeft, int* pTop, int* pRight, int* pBottom)
{
    if (!AllWritable({pLeft, pTop, pRight, pBottom}))
        return E_POINTER;
    return Rect(kAARect, pLeft, pTop, pRight, pBottom) ? S_OK : E_FAIL;
}

STDMETHODIMP CTavexAAEvent::GetEventRect(int* pLeft, int* pTop, int* pRight, int* pBottom)
{
    return GetObjectRect(pLeft, pTop, pRight, pBottom);
}

STDMETHODIMP CTavexAAEvent::MatchText(BSTR bstrPattern, int* pWhich, int nFlags)
{
    if (!pWhich)
        return E_POINTER;
    RecordText texts[kMaxRecordTexts];
    if (!Texts(texts))
        return E_FAIL;
    static constexpr TextPlace kPlaces[] = {{4, 0, 1}, {8, 1, 2}, {0x10, 2, 2}};
    return MatchPlaces(texts, bstrPattern, pWhich, nFlags, kPlaces);
}

STDMETHODIMP CTavexAAEvent::GetEventInfo(int* pEventID, int* pSecondValue, int* pDepth)
{
    if (!AllWritable({pEventID, pSecondValue, pDepth}))
        return E_POINTER;
    DWORD eventId = 0, secondValue = 0, depth = 0;
    if (!Dword(kAAEventId, &eventId) || !Dword(kAASecondValue, &secondValue) || !Dword(kAADepth, &depth))
        return E_FAIL;
    *pEventID = static_cast<int>(eventId);
    *pSecondValue = static_cast<int>(secondValue);
    *pDepth = static_cast<int>(depth);
    return S_OK;
}

STDMETHODIMP CTavexAAEvent::GetWindowHwnd(VARIANT* pHwnd)
{
    return HandleAt(kHeadHwnd, pHwnd);
}

STDMETHODIMP CTavexAAEvent::GetRelatedHwnd(VARIANT* pHwnd)
{
    return HandleAt(kAARelated, pHwnd);
}

STDMETHODIMP CTavexAAEvent::GetText1(BSTR* pText)
{
    return TextAt(0, pText);
}
STDMETHODIMP CTavexAAEvent::GetText2(BSTR* pText)
{
    return TextAt(1, pText);
}
STDMETHODIMP CTavexAAEvent::GetText3(BSTR* pText)
{
    return TextAt(2, pText);
}

HRESULT CTavexAAEvent::ColumnValue(ULONG localeID, int position, BSTR* pValue)
{
    switch (position) {
    case 0:
        return LoadText(localeID, IDS_VALUE_WINDOW_EVENTS, pValue);
    case 1:
        return GetText1(pValue);
    case 2: {
        DWORD eventId = 0;
        if (!Dword(kAAEventId, &eventId))
            return E_FAIL;
        if (eventId == kFocusEvent)
            return LoadText(localeID, IDS_VALUE_FOCUS, pValue);
        if (eventId == kMoveEvent)
            return LoadText(localeID, IDS_VALUE_MOVE, pValue);
        return S_OK; // other events have no word
    }
    case 3: {
        DWORD depth = 0;
        if (!Dword(kAADepth, &depth))
            return E_FAIL;
        const UINT id = depth <= 1 ? IDS_VALUE_DEPTH_LOW : depth <= 4 ? IDS_VALUE_DEPTH_MEDIUM : IDS_VALUE_DEPTH_HIGH;
        return LoadText(localeID, id, pValue);
    }
    case 4:
        return GetText3(pValue);
    case 5:
        return ApplicationName(pValue);
    default:
        return E_INVALIDARG;
    }
}

// Web page changes

HRESULT CTavexBrowserEvent::Unsupported() const
{
    return IsReadable() ? E_NOTIMPL : E_FAIL;
}

STDMETHODIMP CTavexBrowserEvent::GetObjectRect(int*, int*, int*, int*)
{
    return Unsupported();
}

STDMETHODIMP CTavexBrowserEvent::GetEventRect(int* pLeft, int* pTop, int* pRight, int* pBottom)
{
    return GetObjectRect(pLeft, pTop, pRight, pBottom);
}

STDMETHODIMP CTavexBrowserEvent::MatchText(BSTR bstrPattern, int* pWhich, int nFlags)
{
    if (!pWhich)
        return E_POINTER;
    RecordText texts[kMaxRecordTexts];
    if (!Texts(texts))
        return E_FAIL;
    static constexpr TextPlace kPlaces[] = {{0x40, 0, 16}, {4 | 8 | 0x10, 1, 1}};
    return MatchPlaces(texts, bstrPattern, pWhich, nFlags, kPlaces);
}

STDMETHODIMP CTavexBrowserEvent::GetPageEventFlags(int* pFlags)
{
    if (!pFlags)
        return E_POINTER;
    DWORD flags = 0;
    if (!Dword(kWebFlags, &flags))
        return E_FAIL;
    *pFlags = static_cast<int>(flags);
    return S_OK;
}

STDMETHODIMP CTavexBrowserEvent::GetUnsupported2(VARIANT*, VARIANT*, VARIANT*)
{
    return Unsupported();
}
STDMETHODIMP CTavexBrowserEvent::GetUnsupported1(VARIANT*)
{
    return Unsupported();
}
STDMETHODIMP CTavexBrowserEvent::GetUnsupported3(VARIANT*)
{
    return Unsupported();
}
STDMETHODIMP CTavexBrowserEvent::GetUnsupported4(VARIANT*)
{
    return Unsupported();
}
STDMETHODIMP CTavexBrowserEvent::GetUnsupported5(VARIANT*)
{
    return Unsupported();
}

STDMETHODIMP CTavexBrowserEvent::GetURL(BSTR* pUrl)
{
    return TextAt(0, pUrl);
}

STDMETHODIMP CTavexBrowserEvent::GetPageTitle(BSTR* pTitle)
{
    return TextAt(1, pTitle);
}

HRESULT CTavexBrowserEvent::ColumnValue(ULONG localeID, int position, BSTR* pValue)
{
    switch (position) {
    case 0: {
        int flags = 0;
        const HRESULT hr = GetPageEventFlags(&flags);
        if (FAILED(hr))
            return hr;
        return LoadText(localeID, (flags & kTabChange) ? IDS_VALUE_TAB_WEB_PAGE_CHANGES : IDS_VALUE_WEB_PAGE_CHANGES,
                        pValue);
    }
    case 1:
        return GetURL(pValue);
    case 2:
        return GetPageTitle(pValue);
    case 3:
        return ApplicationName(pValue);
    default:
        return E_INVALIDARG;
    }
}

HRESULT CreateRecordEvent(CTavexSearchableStream* stream, const BYTE* body, UINT length, ITavexEvent** ppEvent)
{
    *ppEvent = nullptr;
    ITavexEvent* created = nullptr;
    switch (stream->GetKind()) {
    case kMaskKeystrokes:
        created = new (std::nothrow) CTavexKeybEvent(body, length, stream);
        break;
    case kMaskMouse:
        created = new (std::nothrow) CTavexMouseEvent(body, length, stream);
        break;
    case kMaskWebPage:
        created = new (std::nothrow) CTavexBrowserEvent(body, length, stream);
        break;
    case kMaskScreenText:
        created = new (std::nothrow) CTavexTextEvent(body, length, stream);
        break;
    case kMaskWindowEvents:
        created = new (std::nothrow) CTavexAAEvent(body, length, stream);
        break;
    default:
        return E_UNEXPECTED;
    }
    if (!created)
        return E_OUTOFMEMORY;
    // The caller ends up with the only reference.
    const HRESULT hr = created->QueryInterface(__uuidof(ITavexEvent), reinterpret_cast<void**>(ppEvent));
    created->Release();
    return hr;
}
