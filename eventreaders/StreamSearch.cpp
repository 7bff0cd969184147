// Searching the records of a record-kind stream: the criteria blob, the
// filters of one record (time, application, kind criteria) and the run
// that hands the hits out, and the criteria sentence.
#include <eventreaders/CTavexSearchableStream.h>

#include <eventreaders/CriteriaParams.h>
#include <eventreaders/EventEnumerators.h>
#include <eventreaders/EventKinds.h>
#include <eventreaders/EventTexts.h>
#include <eventreaders/ModuleState.h>
#include <eventreaders/UrlScheme.h>

#include <search/params/CriteriaBytes.h>

#include <platform/com/SafeArray.h>

#include <algorithm>
#include <new>

using namespace tavex::eventreaders;

namespace {

constexpr DWORD kAltHeld = 0x20000000;
// Button downs, double-clicks, the wheel, X1 and X2 downs and double-clicks:
// what "all mouse clicks" means.
constexpr DWORD kMouseClickCodes = 0x731F0F;
constexpr DWORD kAccessibilityText = 4;
constexpr DWORD kFocusEvent = 0x8005;
constexpr DWORD kMoveEvent = 0x000B;

// The smallest bodies whose fixed fields a search reads.
constexpr UINT kMouseFixed = 44;
constexpr UINT kTextFixed = 64;
constexpr UINT kWindowEventFixed = 68;
constexpr UINT kWebPageFixed = 32;

} // namespace

// What one run of a search needs, worked out once before the walk.
class CTavexSearchableStream::Search
{
public:
    explicit Search(const CTavexSearchableStream& stream)
        : m_stream(stream), m_criteria(stream.m_criteria), m_kind(stream.m_kindMask)
    {
        const bool matchCase = m_kind == kMaskScreenText && (m_criteria.a & 1);
        m_textFlags = kMatchFirstPlace | (matchCase ? kMatchCase : 0);
        if (matchCase)
            m_pattern.assign(m_criteria.text.GetString(), static_cast<std::size_t>(m_criteria.text.GetLength()));
        else
            m_pattern = LowerText(m_criteria.text);
        if (m_kind == kMaskKeystrokes) {
            m_keys.assign(0x10000, false);
            for (int key : m_criteria.items) {
                if (key >= 0 && key < 0x10000)
                    m_keys[static_cast<std::size_t>(key)] = true;
            }
        }
        m_applications = stream.m_applicationTags;
        std::sort(m_applications.begin(), m_applications.end());
        if (!stream.m_allTimes) {
            m_base = stream.GetAdjustedStartTick(nullptr, false);
            m_accessibilityBase = stream.GetAdjustedStartTick(nullptr, true);
        }
    }

    bool Matches(const BYTE* body, UINT length) const
    {
        return PassesTimeFilter(body, length) && PassesApplicationFilter(body, length) &&
               MatchesKindCriteria(body, length);
    }

private:
    bool PassesTimeFilter(const BYTE* body, UINT length) const
    {
        if (m_stream.m_allTimes)
            return true;
        if (length < kRecordHeadSize)
            return false;
        DWORD base = m_base;
        if (m_kind == kMaskScreenText && length >= kTextFixed && (ReadU32(body + 28) & kAccessibilityText))
            base = m_accessibilityBase;
        return m_stream.TimeRangesAdmit(ReadU32(body) - ReadU32(body + 4), base);
    }

    bool PassesApplicationFilter(const BYTE* body, UINT length) const
    {
        if (m_stream.m_allApplications)
            return true;
        return length >= kRecordHeadSize &&
               std::binary_search(m_applications.begin(), m_applications.end(), static_cast<int>(ReadU32(body + 8)));
    }

    bool Contains(const RecordText& text) const { return MatchRecordText(text, &m_pattern, m_textFlags); }

    bool MatchesKindCriteria(const BYTE* body, UINT length) const
    {
        switch (m_kind) {
        case kMaskKeystrokes:
            return MatchesKeystroke(body, length);
        case kMaskMouse:
            return MatchesMouse(body, length);
        case kMaskWebPage:
            return MatchesWebPage(body, length);
        case kMaskScreenText:
            return MatchesScreenText(body, length);
        case kMaskWindowEvents:
            return MatchesWindowEvent(body, length);
        default:
            return false;
        }
    }

    bool MatchesKeystroke(const BYTE* body, UINT length) const
    {
        if (m_criteria.allEvents)
            return true;
        if (length < kKeystrokeRecordSize)
            return false;
        const DWORD modifiers = m_criteria.b;
        if (modifiers != 0) {
            const bool altHeld = (ReadU32(body + 32) & kAltHeld) && (modifiers & kAltHeld);
            if (!(ReadU32(body + 28) & modifiers) && !altHeld)
                return false;
        }
        return m_keys[ReadU16(body + 24)];
    }

    bool MatchesMouse(const BYTE* body, UINT length) const
    {
        if (length < kMouseFixed)
            return false;
        const DWORD code = ReadU32(body + 24);
        if (m_criteria.allEvents && (code & kMouseClickCodes))
            return true;
        if (!(code & m_criteria.a))
            return false;
        if (m_criteria.b != 0 && !(ReadU32(body + 28) & m_criteria.b))
            return false;
        return TextInAny(body, length);
    }

    bool MatchesWebPage(const BYTE* body, UINT length) const
    {
        if (length < kWebPageFixed)
            return false;
        RecordText texts[kMaxRecordTexts];
        int count = 0;
        if (!GetRecordTexts(m_kind, body, length, texts, &count))
            return false;
        const RecordText& url = texts[0];
        if (url.present && IsScriptUrl(url.units, url.length))
            return false;
        if (!(ReadU32(body + 20) & m_criteria.a))
            return false;
        if (m_criteria.allEvents)
            return true;
        return ((m_criteria.b & 2) && Contains(url)) || ((m_criteria.b & 1) && Contains(texts[1]));
    }

    bool MatchesScreenText(const BYTE* body, UINT length) const
    {
        if (m_criteria.allEvents)
            return true;
        if (length < kTextFixed || (ReadU32(body + 28) & 3) < m_criteria.b)
            return false;
        if (m_pattern.empty())
            return true;
        RecordText texts[kMaxRecordTexts];
        int count = 0;
        return GetRecordTexts(m_kind, body, length, texts, &count) && Contains(texts[0]);
    }

    // The search type A selects the events: 1 focus, 2 move; events of other
    // kinds only when both are selected.
    bool AdmitsWindowEvent(DWORD eventId) const
    {
        const DWORD selected = m_criteria.a & 3;
        if (eventId == kFocusEvent)
            return selected & 1;
        if (eventId == kMoveEvent)
            return selected & 2;
        return selected == 3;
    }

    bool MatchesWindowEvent(const BYTE* body, UINT length) const
    {
        if (m_criteria.allEvents)
            return true;
        if (length < kWindowEventFixed || ReadU32(body + 28) > m_criteria.b || !AdmitsWindowEvent(ReadU32(body + 48)))
            return false;
        return TextInAny(body, length);
    }

    // The text in any of the record's texts; an empty text matches.
    bool TextInAny(const BYTE* body, UINT length) const
    {
        if (m_pattern.empty())
            return true;
        RecordText texts[kMaxRecordTexts];
        int count = 0;
        if (!GetRecordTexts(m_kind, body, length, texts, &count))
            return false;
        for (int i = 0; i < count; ++i) {
            if (texts[i].present && Contains(texts[i]))
                return true;
        }
        return false;
    }

    const CTavexSearchableStream& m_stream;
    const RecordCriteria& m_criteria;
    const DWORD m_kind;
    std::u16string m_pattern;
    DWORD m_textFlags = kMatchFirstPlace;
    std::vector<bool> m_keys;
    std::vector<int> m_applications;
    DWORD m_base = 0;
    DWORD m_accessibilityBase = 0;
};

STDMETHODIMP CTavexSearchableStream::SetSearchCriteria(SAFEARRAY* pCriteria)
{
    if (!pCriteria)
        return SetDefaultCriteria();
    VARTYPE vt = VT_EMPTY;
    if (FAILED(SafeArrayGetVartype(pCriteria, &vt)) || vt != VT_UI1 || SafeArrayGetDim(pCriteria) != 1 ||
        pCriteria->rgsabound[0].cElements < 4)
        return E_INVALIDARG;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(pCriteria, &data)))
        return E_INVALIDARG;
    const auto* bytes = static_cast<const BYTE*>(data);
    const std::size_t size = pCriteria->rgsabound[0].cElements;
    HRESULT hr = S_OK;
    criteria_bytes::Reader in(bytes, size);
    DWORD version = 0;
    if (!in.U32(&version) || version != kCriteriaBlobVersion) {
        hr = TAVEX_E_CRITERIAVERSION;
    } else {
        try {
            RecordCriteria parsed;
            if (DecodeRecordCriteria(bytes + 4, size - 4, &parsed)) {
                if (m_kindMask == kMaskWebPage)
                    parsed.a = kWebPageEventMask;
                m_criteria = std::move(parsed);
            } else {
                qCWarning(lcEventReaders) << "criteria blob of" << size << "bytes is malformed; defaults used";
                m_criteria = DefaultRecordCriteria(m_kindMask == kMaskWebPage);
                hr = E_INVALIDARG;
            }
        } catch (const std::bad_alloc&) {
            m_criteria = DefaultRecordCriteria(m_kindMask == kMaskWebPage);
            hr = E_OUTOFMEMORY;
        }
    }
    SafeArrayUnaccessData(pCriteria);
    return hr;
}

STDMETHODIMP CTavexSearchableStream::SetDefaultCriteria()
{
    m_criteria = DefaultRecordCriteria(m_kindMask == kMaskWebPage);
    return S_OK;
}

STDMETHODIMP CTavexSearchableStream::GetSearchCriteria(SAFEARRAY** ppCriteria)
{
    if (!ppCriteria)
        return E_POINTER;
    *ppCriteria = nullptr;
    std::vector<BYTE> bytes;
    try {
        bytes = EncodeRecordCriteria(m_criteria);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return criteria_bytes::MakeBlob(bytes, ppCriteria);
}

STDMETHODIMP CTavexSearchableStream::RunSearch(IEnumTavexEvent** ppHits, ULONG* pHitCount)
{
    if (!ppHits || !pHitCount)
        return E_POINTER;
    *ppHits = nullptr;
    *pHitCount = 0;
    ULONG total = 0;
    GetEventCount(&total);
    // Mouse and web page searches always look at the records: even "all"
    // leaves out some of them.
    const bool everything = m_criteria.allEvents && m_allTimes && m_allApplications && m_kindMask != kMaskMouse &&
                            m_kindMask != kMaskWebPage;
    try {
        std::shared_ptr<std::vector<RecordRef>> hits;
        if (!everything) {
            const Search search(*this);
            hits = std::make_shared<std::vector<RecordRef>>();
            RecordRef record{};
            int block = 0;
            UINT offset = 0;
            int taken = 0;
            while (NextRecord(&record.body, &record.length, &block, &offset, &taken)) {
                if (search.Matches(record.body, record.length))
                    hits->push_back(record);
            }
        }
        if (!hits || hits->size() == total) {
            const HRESULT hr = EnumEvents(ppHits);
            if (SUCCEEDED(hr))
                *pHitCount = total;
            return hr;
        }
        // Fewer hits than records, so the count fits.
        const auto count = static_cast<ULONG>(hits->size());
        *ppHits = new (std::nothrow) CEnumTavexEventRecords(this, std::move(hits));
        if (!*ppHits)
            return E_OUTOFMEMORY;
        *pHitCount = count;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

namespace {

template <class Param> bool DescribeWith(const RecordCriteria& criteria, CString& sentence)
{
    Param param;
    param.FromStreamCriteria(criteria);
    return param.Describe(sentence, false, false);
}

} // namespace

STDMETHODIMP CTavexSearchableStream::GetSearchCriteriaString(ULONG, BSTR* pText)
{
    if (!pText)
        return E_POINTER;
    *pText = nullptr;
    CString sentence;
    bool described = false;
    try {
        switch (m_kindMask) {
        case kMaskKeystrokes:
            described = DescribeWith<CKeybSearchParam>(m_criteria, sentence);
            break;
        case kMaskMouse:
            described = DescribeWith<CMouseSearchParam>(m_criteria, sentence);
            break;
        case kMaskWebPage:
            described = DescribeWith<CWebPageSearchParam>(m_criteria, sentence);
            break;
        case kMaskScreenText:
            described = DescribeWith<CTextSearchParam>(m_criteria, sentence);
            break;
        case kMaskWindowEvents:
            described = DescribeWith<CActiveAccSearchParam>(m_criteria, sentence);
            break;
        default:
            return E_INVALIDARG;
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (!described)
        return E_FAIL;
    *pText = SysAllocStringLen(sentence.GetString(), static_cast<UINT>(sentence.GetLength()));
    return *pText ? S_OK : E_OUTOFMEMORY;
}
