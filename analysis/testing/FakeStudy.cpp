/*
 * Serves records held in memory through the COM interfaces of a project, its recordings, their
 * event streams and the events in them. CFakeStudy finds a CFakeSession by GUID; the session's
 * GetDataStream picks the record list for a stream id and wraps it in a TFakeStream, whose
 * TFakeEnum creates one event object per record as Next is called. Streams, enumerators and events
 * share the record vector through a shared pointer and delete themselves when their count reaches
 * zero, while study and sessions only count. A record list must be set before its stream is
 * requested, since a null list is refused. Text searches on mouse, window and web events run
 * through MatchFields into MatchEventText.
 */
#include <analysis/testing/FakeStudy.h>

#include <analysis/AnalysisEnumerators.h>

#include <platform/com/ComPtr.h>
#include <platform/com/SafeArray.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <initializer_list>
#include <type_traits>

namespace tavex::analysis::testing {

namespace {

// The caller owns the new BSTR and frees it. The length is passed along, so embedded nulls
// survive, and an empty text yields an allocated BSTR of length 0 rather than a null one.
HRESULT CopyText(const CString& text, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Builds a one-dimensional array with lower bound 0, which the caller must destroy. The type must
// fit T, because the put copies as many bytes as the VARTYPE implies: int goes with VT_I4, ULONG
// with VT_UI4, double with VT_R8. An empty vector gives an array without elements.
template <class T> SAFEARRAY* MakeArray(VARTYPE type, const std::vector<T>& values)
{
    SAFEARRAY* array = SafeArrayCreateVector(type, 0, static_cast<ULONG>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        LONG index = static_cast<LONG>(i);
        // For VT_BSTR the put expects the BSTR itself, not its address, and stores a copy. The
        // local CComBSTR therefore still has to free its own string at the end of the pass.
        if constexpr (std::is_same_v<T, CString>) {
            CComBSTR text(values[i]);
            SafeArrayPutElement(array, &index, text.m_str);
        } else {
            T value = values[i];
            SafeArrayPutElement(array, &index, &value);
        }
    }
    return array;
}

// Hands a plain value out through `out`.
template <class T> HRESULT GiveValue(const T& value, T* out)
{
    if (!out)
        return E_POINTER;
    *out = value;
    return S_OK;
}

template <class T> HRESULT GiveArray(VARTYPE type, const std::vector<T>& values, SAFEARRAY** out)
{
    if (!out)
        return E_POINTER;
    *out = MakeArray(type, values);
    return S_OK;
}

// Times travel as signed 64-bit VT_I8 values. VariantInit resets the variant without freeing what
// it held, so the target must be new or already cleared.
void SetTime(VARIANT* out, LONGLONG time)
{
    VariantInit(out);
    out->vt = VT_I8;
    out->llVal = time;
}

// Ties one text of a record to the flags that ask for it. The text pointer leads into the record,
// so a field is meant to live no longer than the call it is built for.
struct TextField {
    int flag; // asked for when this flag is set
    const CString* text;
    int bit; // what a match sets in the answer
};

// Tests the fields the flags select and ORs their bits together. With the mouse fields and flags
// 12, a pattern found in both titles gives 1 | 2 = 3; with flags 4 the parent title is not looked
// at. Finding nothing is still S_OK, with an answer of 0.
HRESULT MatchFields(BSTR pattern, int* pWhich, int flags, std::initializer_list<TextField> fields)
{
    if (!pWhich)
        return E_POINTER;
    *pWhich = 0;
    for (const TextField& field : fields) {
        // The same flags word selects the field and, through its two lowest bits, tells
        // MatchEventText how to compare. Flags below 4 select none of the fields used here, so the
        // answer stays 0 although MatchEventText by itself would return true.
        if ((flags & field.flag) && MatchEventText(*field.text, pattern, flags))
            *pWhich |= field.bit;
    }
    return S_OK;
}

// Answers IUnknown and `iid` with `self`.
template <class Interface> HRESULT AnswerInterface(Interface* self, REFIID iid, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == iid) {
        *ppv = self;
        // The pointer handed out carries its own reference, which the caller must release.
        self->AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

void SetHandle(VARIANT* out, DWORD handle)
{
    VariantInit(out);
    out->vt = VT_UI4;
    out->ulVal = handle;
}

// ---- events ----

template <class Interface, class Record> class TFakeEvent : public Interface
{
public:
    // An event keeps the whole record list alive and remembers a position in it, so it stays
    // usable after its enumerator and stream have been released.
    TFakeEvent(std::shared_ptr<const std::vector<Record>> records, std::size_t index, const GUID& type)
        : m_records(std::move(records)), m_index(index), m_type(type)
    {
    }
    virtual ~TFakeEvent() = default;

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        bool known = riid == IID_IUnknown || riid == __uuidof(ITavexEvent) || riid == __uuidof(Interface);
        // Decided at compile time: an event admits to being searchable only when its interface
        // derives from ITavexSearchableEvent.
        if constexpr (std::is_base_of_v<ITavexSearchableEvent, Interface>)
            known = known || riid == __uuidof(ITavexSearchableEvent);
        if (!known) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        *ppv = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHOD_(ULONG, AddRef)() override { return static_cast<ULONG>(InterlockedIncrement(&m_ref)); }
    STDMETHOD_(ULONG, Release)() override
    {
        // The new count is kept in a local because no member may be read once the object has
        // deleted itself.
        const LONG left = InterlockedDecrement(&m_ref);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    STDMETHOD(GetTime)(VARIANT* pElapsed, VARIANT* pDate) override
    {
        // The check is made per record type at compile time: a record without a `time` member gets
        // E_NOTIMPL instead of failing to build. GetAppTag and GetHWND use the same pattern for
        // their members.
        if constexpr (requires(const Record& r) { r.time; }) {
            if (pElapsed)
                SetTime(pElapsed, R().time);
            // Records carry only elapsed time, so the date comes back as VT_EMPTY. Either pointer
            // may be null when the caller wants just the other value.
            if (pDate)
                VariantInit(pDate);
            return S_OK;
        } else {
            return E_NOTIMPL;
        }
    }
    STDMETHOD(GetTimeRange)(VARIANT*, VARIANT*) override { return E_NOTIMPL; }
    STDMETHOD(GetAppTag)(int* pTag) override
    {
        if constexpr (requires(const Record& r) { r.appTag; }) {
            if (!pTag)
                return E_POINTER;
            *pTag = R().appTag;
            return S_OK;
        } else {
            return E_NOTIMPL;
        }
    }
    STDMETHOD(GetWndClassTag)(int*) override { return E_NOTIMPL; }
    STDMETHOD(GetHWND)(VARIANT* pHwnd) override
    {
        if constexpr (requires(const Record& r) { r.hwnd; }) {
            if (!pHwnd)
                return E_POINTER;
            SetHandle(pHwnd, R().hwnd);
            return S_OK;
        } else {
            return E_NOTIMPL;
        }
    }
    // The type is the GUID of the stream the event belongs to, as passed in by its creator.
    STDMETHOD(GetEventTypeID)(GUID* pType) override { return GiveValue<GUID>(m_type, pType); }

protected:
    // Looks the record up by index on each use instead of keeping its address, so an event does
    // not dangle if the vector grows. The index is not checked here; whoever creates the event
    // must pass one below the vector's size.
    const Record& R() const { return (*m_records)[m_index]; }

private:
    // Starts at 1 because the reference from `new` is the one given to the caller; the code that
    // creates an event therefore makes no AddRef.
    LONG m_ref = 1;
    std::shared_ptr<const std::vector<Record>> m_records;
    std::size_t m_index;
    GUID m_type;
};

// Supplies the refusals shared by the searchable events, so that the classes below add only what
// their own interface needs.
template <class Interface, class Record> class TSearchableEvent : public TFakeEvent<Interface, Record>
{
public:
    using TFakeEvent<Interface, Record>::TFakeEvent;
    STDMETHOD(GetItemAttributeValue)(ULONG, int, BSTR*) override { return E_NOTIMPL; }
    STDMETHOD(GetEventRect)(int*, int*, int*, int*) override { return E_NOTIMPL; }
};

class CMouseEvent final : public TSearchableEvent<ITavexEventMouse, MouseRecord>
{
public:
    using TSearchableEvent::TSearchableEvent;
    STDMETHOD(MatchText)(BSTR pattern, int* pWhich, int flags) override
    {
        return MatchFields(pattern, pWhich, flags, {{4, &R().windowTitle, 1}, {8, &R().parentTitle, 2}});
    }
    STDMETHOD(GetPoint)(int* pX, int* pY) override
    {
        // Both pointers are required, and neither is written if one is null. The masking turns
        // negative coordinates into large positive ones: an x of -5 comes out as 65531, so a
        // caller that wants the sign must narrow the value to 16 bits again.
        if (!pX || !pY)
            return E_POINTER;
        // Zero-extended 16-bit values, as the capture files hold them.
        *pX = R().x & 0xFFFF;
        *pY = R().y & 0xFFFF;
        return S_OK;
    }
    STDMETHOD(GetButtonFlags)(int* pFlags) override { return GiveValue<int>(R().buttons, pFlags); }
    STDMETHOD(GetModifierFlags)(int* pFlags) override { return GiveValue<int>(R().modifiers, pFlags); }
    STDMETHOD(GetTargetHwnd)(VARIANT*) override { return E_NOTIMPL; }
    STDMETHOD(GetWindowTitle)(BSTR* pTitle) override { return CopyText(R().windowTitle, pTitle); }
    STDMETHOD(GetParentTitle)(BSTR* pTitle) override { return CopyText(R().parentTitle, pTitle); }
};

class CKeyEvent final : public TSearchableEvent<ITavexEventKeyb, KeyRecord>
{
public:
    using TSearchableEvent::TSearchableEvent;
    STDMETHOD(GetObjectRect)(int*, int*, int*, int*) override { return E_NOTIMPL; }
    STDMETHOD(GetKeyInfo)(int*, int*, int*, int*, int*) override { return E_NOTIMPL; }
};

class CWindowEvent final : public TSearchableEvent<ITavexEventAA, WindowRecord>
{
public:
    using TSearchableEvent::TSearchableEvent;
    STDMETHOD(MatchText)(BSTR pattern, int* pWhich, int flags) override
    {
        // The second and third texts share answer bit 2, so a caller cannot tell them apart: flags
        // 0x18 give 2 whether the pattern is in one of them or in both.
        return MatchFields(pattern, pWhich, flags, {{4, &R().text1, 1}, {8, &R().text2, 2}, {0x10, &R().text3, 2}});
    }
    STDMETHOD(GetObjectRect)(int*, int*, int*, int*) override { return E_NOTIMPL; }
    STDMETHOD(GetEventInfo)(int* pEventID, int* pSecond, int* pDepth) override
    {
        // All three pointers must be valid even though only the event ID comes from the record;
        // the other two values are always 0.
        if (!pEventID || !pSecond || !pDepth)
            return E_POINTER;
        *pEventID = R().eventID;
        *pSecond = 0;
        *pDepth = 0;
        return S_OK;
    }
    STDMETHOD(GetWindowHwnd)(VARIANT* pHwnd) override
    {
        if (!pHwnd)
            return E_POINTER;
        SetHandle(pHwnd, R().windowHwnd);
        return S_OK;
    }
    STDMETHOD(GetRelatedHwnd)(VARIANT* pHwnd) override
    {
        if (!pHwnd)
            return E_POINTER;
        SetHandle(pHwnd, R().relatedHwnd);
        return S_OK;
    }
    STDMETHOD(GetText1)(BSTR* pText) override { return CopyText(R().text1, pText); }
    STDMETHOD(GetText2)(BSTR* pText) override { return CopyText(R().text2, pText); }
    STDMETHOD(GetText3)(BSTR* pText) override { return CopyText(R().text3, pText); }
};

class CWebEvent final : public TSearchableEvent<ITavexEventWebPage, WebRecord>
{
public:
    using TSearchableEvent::TSearchableEvent;
    STDMETHOD(MatchText)(BSTR pattern, int* pWhich, int flags) override
    {
        // The title is searched when any of the flags 4, 8 or 0x10 is set, the URL only for 0x40.
        // The answer bits differ from the request bits: a URL match reports 0x10 and a title match
        // 1, so flags 0x44 with both matching give 0x11.
        return MatchFields(pattern, pWhich, flags, {{0x40, &R().url, 0x10}, {0x1C, &R().title, 0x01}});
    }
    STDMETHOD(GetObjectRect)(int*, int*, int*, int*) override { return E_NOTIMPL; }
    STDMETHOD(GetPageEventFlags)(int* pFlags) override { return GiveValue<int>(R().flags, pFlags); }
    STDMETHOD(GetUnsupported2)(VARIANT*, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
    STDMETHOD(GetURL)(BSTR* pURL) override { return CopyText(R().url, pURL); }
    STDMETHOD(GetUnsupported1)(VARIANT*) override { return E_NOTIMPL; }
    STDMETHOD(GetUnsupported3)(VARIANT*) override { return E_NOTIMPL; }
    STDMETHOD(GetUnsupported4)(VARIANT*) override { return E_NOTIMPL; }
    STDMETHOD(GetUnsupported5)(VARIANT*) override { return E_NOTIMPL; }
    STDMETHOD(GetPageTitle)(BSTR* pTitle) override { return CopyText(R().title, pTitle); }
};

class CMarkerEvent final : public TSearchableEvent<ITavexEventMarker, MarkerRecord>
{
public:
    using TSearchableEvent::TSearchableEvent;
    // Markers never match a text search. Unlike MatchFields, this accepts a null answer pointer
    // and still succeeds.
    STDMETHOD(MatchText)(BSTR, int* pWhich, int) override
    {
        if (pWhich)
            *pWhich = 0;
        return S_OK;
    }
    STDMETHOD(GetMarkerType)(int* pType) override { return GiveValue<int>(R().type, pType); }
    STDMETHOD(GetName)(BSTR* pName) override { return CopyText(u"Marker", pName); }
    STDMETHOD(GetCreator)(BSTR* pCreator) override { return CopyText(R().creator, pCreator); }
    STDMETHOD(GetNotes)(BSTR* pNotes) override { return CopyText(CString(), pNotes); }
    STDMETHOD(GetMarkerProperty)(int, int*) override { return E_NOTIMPL; }
    STDMETHOD(GetText2)(BSTR* pFolder) override { return CopyText(CString(), pFolder); }
    // S_FALSE counts as success, yet the output is not written, so a caller must set its BSTR to
    // null beforehand.
    STDMETHOD(GetAudioNotePath)(BSTR*) override { return S_FALSE; }
    STDMETHOD(GetScore)(int* pScore) override { return GiveValue<int>(R().score, pScore); }
    STDMETHOD(GetScoreString)(BSTR*) override { return E_NOTIMPL; }
    STDMETHOD(SetMarkerType)(int) override { return E_NOTIMPL; }
    STDMETHOD(SetScore)(int) override { return E_NOTIMPL; }
};

class CTaskEvent final : public TSearchableEvent<ITavexEventTask, TaskRecord>
{
public:
    using TSearchableEvent::TSearchableEvent;
    // A task has no single time of its own, so the start of its first segment stands for it. The
    // segments are taken in stored order without looking for the earliest, and a task without
    // segments fails with E_FAIL.
    STDMETHOD(GetTime)(VARIANT* pElapsed, VARIANT* pDate) override
    {
        if (R().segments.empty())
            return E_FAIL;
        if (pElapsed)
            SetTime(pElapsed, R().segments.front().first);
        if (pDate)
            VariantInit(pDate);
        return S_OK;
    }
    STDMETHOD(MatchText)(BSTR, int* pWhich, int) override
    {
        if (pWhich)
            *pWhich = 0;
        return S_OK;
    }
    STDMETHOD(GetTaskID)(int* pID) override { return GiveValue<int>(R().id, pID); }
    STDMETHOD(GetTaskName)(BSTR* pName) override { return CopyText(R().name, pName); }
    STDMETHOD(GetScore)(int* pScore) override { return GiveValue<int>(R().score, pScore); }
    STDMETHOD(GetScoreString)(BSTR*) override { return E_NOTIMPL; }
    STDMETHOD(GetSegmentCount)(int* pCount) override
    {
        return GiveValue<int>(static_cast<int>(R().segments.size()), pCount);
    }
    STDMETHOD(GetSegmentTimes)(int index, VARIANT* pStart, VARIANT* pEnd) override
    {
        // Segment numbers start at 1. With two segments, index 2 reads element 1, while 0 and 3
        // are refused. The range is tested before the pointers, so a bad index with null pointers
        // reports E_INVALIDARG.
        if (index < 1 || index > static_cast<int>(R().segments.size()))
            return E_INVALIDARG;
        if (!pStart || !pEnd)
            return E_POINTER;
        SetTime(pStart, R().segments[static_cast<std::size_t>(index - 1)].first);
        SetTime(pEnd, R().segments[static_cast<std::size_t>(index - 1)].second);
        return S_OK;
    }
    STDMETHOD(GetNotes)(BSTR* pNotes) override { return CopyText(R().notes, pNotes); }
    STDMETHOD(GetTaskProperty)(int, int*) override { return E_NOTIMPL; }
    STDMETHOD(GetText2)(BSTR* pFolder) override { return CopyText(CString(), pFolder); }
    STDMETHOD(GetAudioNotePath)(BSTR*) override { return S_FALSE; }
    STDMETHOD(SetTaskID)(int) override { return E_NOTIMPL; }
    STDMETHOD(SetScore)(int) override { return E_NOTIMPL; }
    STDMETHOD(GetTotalDuration)(VARIANT*) override { return E_NOTIMPL; }
};

// Built on TFakeEvent directly, without the stubs of TSearchableEvent.
class CSurveyEvent final : public TFakeEvent<ITavexEventSurveyQuestion, SurveyAnswer>
{
public:
    using TFakeEvent::TFakeEvent;
    STDMETHOD(GetQuestionStyle)(VARIANT* pStyle) override
    {
        if (!pStyle)
            return E_POINTER;
        VariantInit(pStyle);
        pStyle->vt = VT_I4;
        pStyle->lVal = R().style;
        return S_OK;
    }
    STDMETHOD(GetQuestionText)(BSTR*) override { return E_NOTIMPL; }
    STDMETHOD(GetChoices)(SAFEARRAY**) override { return E_NOTIMPL; }
    STDMETHOD(GetChoiceCount)(int* pCount) override { return GiveValue<int>(R().choices, pCount); }
    STDMETHOD(GetRadioMinLabel)(BSTR*) override { return E_NOTIMPL; }
    STDMETHOD(GetRadioMaxLabel)(BSTR*) override { return E_NOTIMPL; }
    STDMETHOD(GetAnswerText)(BSTR* pText) override
    {
        if (!pText)
            return E_POINTER;
        return CopyText(R().comment, pText);
    }
    STDMETHOD(GetSelectedChoices)(SAFEARRAY** ppChoices) override
    {
        if (!ppChoices)
            return E_POINTER;
        *ppChoices = MakeArray(VT_R8, R().answers);
        // An answer without selections still gives an array, only an empty one; a null result
        // means the allocation failed.
        return *ppChoices ? S_OK : E_OUTOFMEMORY;
    }
};

// ---- streams and enumerators ----

template <class Record, class Event> class TFakeEnum final : public IEnumTavexEvent
{
public:
    // The position counts records from 0. `failAfter` is also a position in the list, not a number
    // of calls, so it keeps its meaning after Reset and in clones.
    TFakeEnum(std::shared_ptr<const std::vector<Record>> records, const GUID& type, ULONG position,
              std::size_t failAfter)
        : m_records(std::move(records)), m_type(type), m_position(position), m_failAfter(failAfter)
    {
    }

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        return AnswerInterface(static_cast<IEnumTavexEvent*>(this), __uuidof(IEnumTavexEvent), riid, ppv);
    }
    STDMETHOD_(ULONG, AddRef)() override { return static_cast<ULONG>(InterlockedIncrement(&m_ref)); }
    STDMETHOD_(ULONG, Release)() override
    {
        const LONG left = InterlockedDecrement(&m_ref);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }
    STDMETHOD(Skip)(ULONG count) override
    {
        // The sum is formed in 64 bits so that a huge count cannot wrap round to a valid position.
        const unsigned long long target = static_cast<unsigned long long>(m_position) + count;
        // Landing exactly on the end is refused too, and the position then stays put. With 5
        // records and position 2, Skip(2) moves to 4 but Skip(3) fails; once at the end, even
        // Skip(0) fails.
        if (target >= m_records->size())
            return E_FAIL;
        m_position = static_cast<ULONG>(target);
        return S_OK;
    }
    STDMETHOD(Reset)() override
    {
        m_position = 0;
        return S_OK;
    }
    STDMETHOD(Next)(ULONG count, ITavexEvent** ppEvents, ULONG* pFetched) override
    {
        // A single event may be fetched without a counter, since the result code tells whether it
        // arrived. For larger counts the counter is required, as a batch can end part way.
        if (!ppEvents || (count > 1 && !pFetched))
            return E_INVALIDARG;
        if (pFetched)
            *pFetched = 0;
        for (ULONG i = 0; i < count; ++i) {
            // The planned failure is tested before the end of the list. With `failAfter` 3 and 5
            // records, Next(5) stores three events, sets the counter to 3 and returns E_FAIL; the
            // caller still has to release those three. If `failAfter` equals the record count, the
            // list ends in E_FAIL instead of S_FALSE.
            if (m_position >= m_failAfter)
                return E_FAIL;
            if (m_position >= m_records->size())
                return S_FALSE;
            // The caller owns the new event. The position moves on with each event, so a later
            // call resumes after the last one delivered.
            ppEvents[i] = new Event(m_records, m_position++, m_type);
            if (pFetched)
                ++*pFetched;
        }
        return S_OK;
    }
    // The clone starts at the current position, not at 0, and then moves independently over the
    // same records.
    STDMETHOD(Clone)(IEnumTavexEvent** ppEnum) override
    {
        if (!ppEnum)
            return E_INVALIDARG;
        *ppEnum = new TFakeEnum(m_records, m_type, m_position, m_failAfter);
        return S_OK;
    }

private:
    LONG m_ref = 1;
    std::shared_ptr<const std::vector<Record>> m_records;
    GUID m_type;
    ULONG m_position;
    std::size_t m_failAfter;
};

template <class Record, class Event> class TFakeStream final : public ITavexEventStream
{
public:
    // `failAfter` is only stored here and passed to the enumerators; the stream's own calls are
    // not affected by it.
    TFakeStream(std::shared_ptr<const std::vector<Record>> records, const GUID& type, std::size_t failAfter)
        : m_records(std::move(records)), m_type(type), m_failAfter(failAfter)
    {
    }

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        return AnswerInterface(static_cast<ITavexEventStream*>(this), __uuidof(ITavexEventStream), riid, ppv);
    }
    STDMETHOD_(ULONG, AddRef)() override { return static_cast<ULONG>(InterlockedIncrement(&m_ref)); }
    STDMETHOD_(ULONG, Release)() override
    {
        const LONG left = InterlockedDecrement(&m_ref);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }
    // Each call makes a separate enumerator at position 0, so several readers can walk the stream
    // without disturbing one another.
    STDMETHOD(EnumEvents)(IEnumTavexEvent** ppEnum) override
    {
        if (!ppEnum)
            return E_POINTER;
        *ppEnum = new TFakeEnum<Record, Event>(m_records, m_type, 0, m_failAfter);
        return S_OK;
    }
    STDMETHOD(GetEventCount)(ULONG* pCount) override
    {
        // Reports the full list even when a planned failure will keep an enumerator from reaching
        // its end.
        return GiveValue<ULONG>(static_cast<ULONG>(m_records->size()), pCount);
    }
    STDMETHOD(GetEventStreamID)(GUID* pID) override { return GiveValue<GUID>(m_type, pID); }
    // The setup calls from here on accept their input and ignore it, because the records are
    // already in memory.
    STDMETHOD(SetRecording)(ITavexRecording*) override { return S_OK; }
    STDMETHOD(SetProject)(ITavexProject*) override { return S_OK; }
    STDMETHOD(ReadEventFile)(BSTR) override { return S_OK; }
    STDMETHOD(GetStreamName)(ULONG, BSTR*) override { return E_NOTIMPL; }
    STDMETHOD(SetTempDirectory)(BSTR) override { return S_OK; }
    STDMETHOD(SetStartTime)(VARIANT, VARIANT) override { return S_OK; }

private:
    LONG m_ref = 1;
    std::shared_ptr<const std::vector<Record>> m_records;
    GUID m_type;
    std::size_t m_failAfter;
};

template <class Record, class Event>
HRESULT HandOutStream(const std::shared_ptr<std::vector<Record>>& records, const GUID& type,
                      ITavexEventStream** ppStream, const std::map<GUID, std::size_t>& failAfter = {})
{
    // A null list means the session has no such stream, which differs from an empty list: that one
    // gives a valid stream whose first Next returns S_FALSE, unless a failure is planned at 0.
    if (!records)
        return E_INVALIDARG;
    // Without an entry the limit becomes the largest std::size_t, a position no list reaches. An
    // entry of 0 makes the very first event fail.
    const auto failing = failAfter.find(type);
    *ppStream = new TFakeStream<Record, Event>(
        records, type, failing == failAfter.end() ? static_cast<std::size_t>(-1) : failing->second);
    return S_OK;
}

// ORs the units together and looks at the result once: a unit of 0x80 or more leaves a high bit
// set that nothing can clear. An empty text counts as ASCII.
bool IsAscii(const char16_t* units, qsizetype length)
{
    char16_t any = 0;
    for (qsizetype i = 0; i < length; ++i)
        any |= units[i];
    return any < 0x80;
}

// Whether the ASCII pattern occurs in the text with the text's letters A-Z
// taken as a-z. A candidate start is found by its first two units with bit 5
// set, which maps both cases of a letter (and nothing beyond ASCII) to one
// value, eight starts at a time; only candidates are compared whole. When it
// is not found, `ascii` says whether the text holds only ASCII, learnt in the
// same pass.
bool ContainsAsciiCaseless(const char16_t* units, qsizetype length, const char16_t* wanted, qsizetype size, bool& ascii)
{
    ascii = true;
    if (size == 0)
        return true;
    // Too short a text cannot match here, but the caller still needs `ascii`, because lowering
    // some letters beyond ASCII makes a text longer.
    if (size > length) {
        ascii = IsAscii(units, length);
        return false;
    }
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    // Only the text is lowered, so the pattern must arrive in lower case: "save" is found in "File
    // Save", while "Save" is not.
    const auto matchesAt = [&](qsizetype at) {
        qsizetype i = 0;
        while (i < size && lower(units[at + i]) == wanted[i])
            ++i;
        return i == size;
    };
    // Setting bit 5 also merges some pairs that are not letters, such as '[' (0x5B) and '{'
    // (0x7B). That only yields extra candidates, which matchesAt then rejects.
    const char16_t first = static_cast<char16_t>(wanted[0] | 0x20);
    const qsizetype last = length - size; // the last start
    qsizetype at = 0;
    char16_t any = 0;
#if defined(__SSE2__)
    // Eight starts read units [at, at + 9), all inside the text while
    // at + 8 <= last + 1; the last eight starts are read as one more block
    // over the ones before, so only texts with fewer starts go unit by unit.
    if (size >= 2 && last + 1 >= 8) {
        const __m128i bit5 = _mm_set1_epi16(0x20);
        const __m128i wantFirst = _mm_set1_epi16(static_cast<short>(first));
        const __m128i wantSecond = _mm_set1_epi16(static_cast<short>(wanted[1] | 0x20));
        __m128i seen = _mm_setzero_si128();
        // Compares the first and second pattern units against eight neighbouring starts at once.
        // `two` is the same stretch shifted by one unit, so lane k holds the unit that follows
        // start k.
        const auto block = [&](qsizetype from) {
            const __m128i one = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + from));
            const __m128i two = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + from + 1));
            seen = _mm_or_si128(seen, one);
            const __m128i hits = _mm_and_si128(_mm_cmpeq_epi16(_mm_or_si128(one, bit5), wantFirst),
                                               _mm_cmpeq_epi16(_mm_or_si128(two, bit5), wantSecond));
            // The mask has two bits per 16-bit unit, hence the halving below. A mask of 0x0C00 has
            // its lowest bit at 10, which means start `from` + 5; both bits of that pair are
            // cleared before the next candidate is sought.
            unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
            while (mask) {
                const int bit = __builtin_ctz(mask);
                if (matchesAt(from + bit / 2))
                    return true;
                mask &= ~(3u << bit);
            }
            return false;
        };
        // With 20 units and a pattern of 4, the last start is 16, making 17 starts. This loop
        // covers 0 to 15, and the block after it begins at 17 - 8 = 9 to reach start 16. Testing
        // starts twice does no harm, since only a yes or no is wanted.
        for (; at + 8 <= last + 1; at += 8) {
            if (block(at))
                return true;
        }
        if (at <= last && block(last + 1 - 8))
            return true;
        // Marks the starts as done, so the unit-by-unit loop is skipped and only the units behind
        // the last start remain to be checked for ASCII.
        at = last + 1;
        // Any unit from 0x80 up has a bit of 0xFF80 set.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(seen, _mm_set1_epi16(static_cast<short>(0xFF80))),
                                              _mm_setzero_si128())) != 0xFFFF)
            any = 0x80;
    }
#endif
    // Handles one-unit patterns, texts with fewer than eight starts and builds without SSE2.
    for (; at <= last; ++at) {
        any |= units[at];
        if (static_cast<char16_t>(units[at] | 0x20) == first && matchesAt(at))
            return true;
    }
    // The last size - 1 units cannot begin a match, but they still count towards the ASCII
    // verdict.
    for (; at < length; ++at)
        any |= units[at];
    ascii = any < 0x80;
    return false;
}

} // namespace

// Bit 1 of the flags makes the comparison case-sensitive, bit 2 demands the whole text. So flags 4
// look for the pattern anywhere ignoring case, 5 anywhere with exact case, 6 compare the whole
// text ignoring case, and 7 compare it exactly.
bool MatchEventText(const CString& candidate, BSTR pattern, int flags)
{
    // With no bit above the lowest two set, no field is being asked for, and anything passes.
    if (flags < 4)
        return true;
    // An empty text matches only a null or empty pattern. For a text with content the two differ:
    // a null pattern fails, while an empty one is contained in it.
    if (candidate.IsEmpty())
        return !pattern || SysStringLen(pattern) == 0;
    if (!pattern)
        return false;
    // Compared in place: the analyses ask this for every event they read.
    const QString& text = candidate.qt();
    // A view on the caller's BSTR, with no copy made; taking the length from SysStringLen keeps
    // embedded nulls part of the pattern.
    const QStringView wanted(pattern, static_cast<qsizetype>(SysStringLen(pattern)));
    if (flags & 1)
        return (flags & 2) ? QStringView(text) == wanted : text.contains(wanted);
    if (flags & 2)
        return text.compare(wanted, Qt::CaseInsensitive) == 0;
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* want = reinterpret_cast<const char16_t*>(wanted.data());
    bool ascii = true;
    // A pattern with units beyond ASCII cannot occur in a pure ASCII text, so only the text's own
    // range matters then. An ASCII pattern goes through the fast search first. The slower lowering
    // is still needed for cases such as the Kelvin sign U+212A, which lowers to a plain "k".
    if (!IsAscii(want, wanted.size()))
        ascii = IsAscii(units, text.size());
    else if (ContainsAsciiCaseless(units, text.size(), want, wanted.size(), ascii))
        return true;
    // No match of ASCII letters; text beyond ASCII may still match once lowered.
    return !ascii && text.toLower().contains(wanted);
}

// ---- CFakeSession ----

CFakeSession::CFakeSession(const CString& sessionName, REFGUID sessionUuid) : name(sessionName), uuid(sessionUuid) {}

// Only IUnknown and ITavexRecording are answered; the session's other base is reached through
// FindAnalysisSession.
STDMETHODIMP CFakeSession::QueryInterface(REFIID riid, void** ppv)
{
    return AnswerInterface(static_cast<ITavexRecording*>(this), __uuidof(ITavexRecording), riid, ppv);
}

// Owned by the study's shared pointer; the count only shows who holds it.
STDMETHODIMP_(ULONG) CFakeSession::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_ref));
}
// Reaching zero deletes nothing, so a raw pointer from GetRecording is good only while a shared
// pointer still holds the session.
STDMETHODIMP_(ULONG) CFakeSession::Release()
{
    return static_cast<ULONG>(InterlockedDecrement(&m_ref));
}

STDMETHODIMP CFakeSession::GetName(BSTR* pName)
{
    return CopyText(name, pName);
}
STDMETHODIMP CFakeSession::GetDescription(BSTR* pDescription)
{
    return CopyText(description, pDescription);
}
STDMETHODIMP CFakeSession::GetRecordingUUID(GUID* pUuid)
{
    return GiveValue<GUID>(uuid, pUuid);
}

STDMETHODIMP CFakeSession::GetDataStream(GUID* pStreamID, ITavexEventStream** ppStream)
{
    if (!pStreamID || !ppStream)
        return E_POINTER;
    *ppStream = nullptr;
    // Counts requests rather than successes: an unknown id or a missing record list still raises
    // it, and only null arguments do not.
    ++streamsHandedOut;
    const GUID& id = *pStreamID;
    if (id == GUID_MouseEventStream)
        return HandOutStream<MouseRecord, CMouseEvent>(mouse, id, ppStream, failAfter);
    if (id == GUID_KeybEventStream)
        return HandOutStream<KeyRecord, CKeyEvent>(keys, id, ppStream, failAfter);
    if (id == GUID_AAEventStream)
        return HandOutStream<WindowRecord, CWindowEvent>(windows, id, ppStream, failAfter);
    if (id == GUID_BrowserEventStream)
        return HandOutStream<WebRecord, CWebEvent>(web, id, ppStream, failAfter);
    if (id == GUID_MarkerEventStream)
        return HandOutStream<MarkerRecord, CMarkerEvent>(markers, id, ppStream, failAfter);
    if (id == GUID_TaskEventStream)
        return HandOutStream<TaskRecord, CTaskEvent>(tasks, id, ppStream, failAfter);
    // Passes no failure map, so the survey stream cannot be made to fail part way.
    if (id == GUID_SurveyEventStream)
        return HandOutStream<SurveyAnswer, CSurveyEvent>(survey, id, ppStream);
    return E_INVALIDARG;
}

STDMETHODIMP CFakeSession::GetAppTags(BSTR bstrName, VARIANT_BOOL, VARIANT* pTags)
{
    if (!pTags)
        return E_POINTER;
    VariantInit(pTags);
    // An application name that is not in the map is no error; it gives an empty VT_I4 array and
    // S_OK. The caller clears the variant to free the array.
    auto found = appTags.find(CStringFromBSTR(bstrName).qt());
    const std::vector<int> tags = found == appTags.end() ? std::vector<int>() : found->second;
    pTags->vt = VT_ARRAY | VT_I4;
    pTags->parray = MakeArray(VT_I4, tags);
    return S_OK;
}

STDMETHODIMP CFakeSession::GetAppName(int, BSTR*, BSTR*)
{
    return E_NOTIMPL;
}
STDMETHODIMP CFakeSession::GetFrameDuration(VARIANT*)
{
    return E_NOTIMPL;
}
STDMETHODIMP CFakeSession::GetRemoteViewerName(int, BSTR*)
{
    return E_NOTIMPL;
}
STDMETHODIMP CFakeSession::GetChatUserName(int, BSTR*)
{
    return E_NOTIMPL;
}
STDMETHODIMP CFakeSession::GetTreeviewStreamFolders(GUID*, SAFEARRAY**)
{
    return E_NOTIMPL;
}
STDMETHODIMP CFakeSession::AddTreeviewStreamFolder(GUID*, BSTR)
{
    return E_NOTIMPL;
}
STDMETHODIMP CFakeSession::GetRecordingLength(VARIANT* pLength)
{
    if (!pLength)
        return E_POINTER;
    SetTime(pLength, length);
    return S_OK;
}
STDMETHODIMP CFakeSession::WndClassNameToTag(BSTR, int*)
{
    return E_NOTIMPL;
}
STDMETHODIMP CFakeSession::WndClassTagToName(int, ULONG, VARIANT_BOOL, BSTR*)
{
    return E_NOTIMPL;
}

// On success the caller owns one reference to the task event; on failure the output is left
// unwritten. If several tasks share an id, the first in the list is returned.
bool CFakeSession::FindTask(int taskID, ITavexEventTask** ppTask)
{
    // Handled before the task list is looked at, so it works for a session without tasks. The
    // made-up record lives in a one-element vector held by the event alone, and has one segment
    // from 0 to the recording's length.
    if (taskID == -1) {
        // The whole recording as one task.
        TaskRecord whole;
        whole.id = -1;
        whole.name = name;
        whole.notes = description;
        whole.segments.push_back({0, length});
        auto records = std::make_shared<const std::vector<TaskRecord>>(1, whole);
        *ppTask = new CTaskEvent(records, 0, GUID_TaskEventStream);
        return true;
    }
    if (!tasks)
        return false;
    for (std::size_t i = 0; i < tasks->size(); ++i) {
        if ((*tasks)[i].id == taskID) {
            *ppTask = new CTaskEvent(tasks, i, GUID_TaskEventStream);
            return true;
        }
    }
    return false;
}

// ---- CFakeStudy ----

CFakeStudy::CFakeStudy()
{
    // Labels are made once, from the scores present at construction; a score of 2 gets "Level 2"
    // here and "Grade 2" below. A score added later has no label until the test adds one, and the
    // score string calls refuse it.
    for (int score : markerScores)
        markerScoreLabels[score] = CString(QStringLiteral("Level %1").arg(score));
    for (int score : taskScores)
        taskScoreLabels[score] = CString(QStringLiteral("Grade %1").arg(score));
}

std::shared_ptr<CFakeSession> CFakeStudy::AddSession(const CString& sessionName)
{
    GUID uuid = tavex::com::GuidLiteral("{5A1E0000-0000-4000-8000-000000000000}");
    // Adding a running number to the first GUID field gives the sessions of one study distinct
    // ids: number 3 makes Data1 0x5A1E0003.
    uuid.Data1 += m_nextGuid++;
    auto session = std::make_shared<CFakeSession>(sessionName, uuid);
    // The study and the caller share the session, so records filled in through the returned
    // pointer are seen by later lookups.
    sessions.push_back(session);
    return session;
}

// Replaces the three lists that run parallel, one entry per question, so they must keep the same
// length. The choice texts in `surveyChoices` are not touched and have to be set separately. A
// count of 0 leaves a survey without questions.
void CFakeStudy::SetSurvey(int type, int questions, int style, ULONG choices)
{
    surveyType = type;
    surveyTexts.clear();
    surveyStyles.clear();
    surveyChoiceCounts.clear();
    for (int i = 0; i < questions; ++i) {
        surveyTexts.push_back(CString(QStringLiteral("Question %1").arg(i + 1)));
        surveyStyles.push_back(style);
        surveyChoiceCounts.push_back(choices);
    }
}

STDMETHODIMP CFakeStudy::QueryInterface(REFIID riid, void** ppv)
{
    return AnswerInterface(static_cast<ITavexHostProject*>(this), __uuidof(ITavexProject), riid, ppv);
}

// Lives on the test's stack; the count only shows who holds it.
STDMETHODIMP_(ULONG) CFakeStudy::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_ref));
}
STDMETHODIMP_(ULONG) CFakeStudy::Release()
{
    return static_cast<ULONG>(InterlockedDecrement(&m_ref));
}

STDMETHODIMP CFakeStudy::GetRecording(GUID* pRecordingID, ITavexRecording** ppRecording)
{
    if (!pRecordingID || !ppRecording)
        return E_POINTER;
    for (const auto& session : sessions) {
        if (session->uuid == *pRecordingID) {
            *ppRecording = session.get();
            // The caller gets a counted reference, but the count does not keep the session alive.
            session->AddRef();
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

STDMETHODIMP CFakeStudy::GetAllAppNames(VARIANT* pNames)
{
    if (!pNames)
        return E_POINTER;
    VariantInit(pNames);
    pNames->vt = VT_ARRAY | VT_BSTR;
    pNames->parray = MakeArray(VT_BSTR, appNames);
    return S_OK;
}

STDMETHODIMP CFakeStudy::EnumRecordings(IEnumTavexRecording** ppEnum)
{
    if (!ppEnum)
        return E_POINTER;
    // The enumerator is built from a snapshot of the list, in the order the sessions were added;
    // sessions added later do not appear in it.
    std::vector<ITavexRecording*> items;
    for (const auto& session : sessions)
        items.push_back(session.get());
    return tavex::project::TEnumTavexArray<IEnumTavexRecording, ITavexRecording, E_POINTER>::Create(items, 0, ppEnum);
}

STDMETHODIMP CFakeStudy::GetMarkerStrings(ULONG, int nMarkerID, BSTR* pType, BSTR* pDefinition)
{
    // Marker 0 is the generic one and 1 to 26 stand for the letters A to Z, so 3 gives 'A' + 3 - 1
    // = 'C'. Either output may be null, but not both.
    if (nMarkerID < 0 || nMarkerID > 26)
        return E_INVALIDARG;
    if (!pType && !pDefinition)
        return E_POINTER;
    const CString type = nMarkerID == 0 ? CString(u" (generic)") : CString(static_cast<WCHAR>(u'A' + nMarkerID - 1));
    if (pType)
        CopyText(type, pType);
    auto definition = markerDefinitions.find(nMarkerID);
    // The type has already been written at this point. S_FALSE tells the caller that only the
    // definition is missing, and that output stays untouched.
    if (definition == markerDefinitions.end())
        return S_FALSE;
    if (pDefinition)
        CopyText(definition->second, pDefinition);
    return S_OK;
}

STDMETHODIMP CFakeStudy::GetMarkerScores(int nMarkerID, SAFEARRAY** ppScores)
{
    if (!ppScores)
        return E_POINTER;
    // The id is only checked for range; every valid marker shares one list of scores.
    if (nMarkerID < 0 || nMarkerID > 26)
        return E_INVALIDARG;
    *ppScores = MakeArray(VT_I4, markerScores);
    return S_OK;
}

STDMETHODIMP CFakeStudy::GetMarkerScoreString(int nMarkerID, int nScore, BSTR* pText)
{
    if (!pText)
        return E_POINTER;
    auto label = markerScoreLabels.find(nScore);
    if (nMarkerID < 0 || nMarkerID > 26 || label == markerScoreLabels.end())
        return E_INVALIDARG;
    return CopyText(label->second, pText);
}

STDMETHODIMP CFakeStudy::GetTaskIDs(SAFEARRAY** ppTaskIDs)
{
    if (!ppTaskIDs)
        return E_POINTER;
    std::vector<ULONG> ids;
    for (const auto& [id, definition] : taskDefinitions)
        ids.push_back(id);
    return GiveArray(VT_UI4, ids, ppTaskIDs);
}

STDMETHODIMP CFakeStudy::GetTaskDefinition(UINT nTaskID, BSTR* pName, BSTR* pDefinition)
{
    // The name is required and the definition optional. An id that is not defined is no error
    // here: both texts become "Undefined Task" with S_OK, whereas the score calls refuse such an
    // id.
    if (!pName)
        return E_INVALIDARG;
    auto found = taskDefinitions.find(nTaskID);
    const CString name = found == taskDefinitions.end() ? CString(u"Undefined Task") : found->second.first;
    const CString definition = found == taskDefinitions.end() ? CString(u"Undefined Task") : found->second.second;
    CopyText(name, pName);
    if (pDefinition)
        CopyText(definition, pDefinition);
    return S_OK;
}

STDMETHODIMP CFakeStudy::GetTaskScores(UINT nTaskID, SAFEARRAY** ppScores)
{
    if (!ppScores)
        return E_POINTER;
    if (!taskDefinitions.count(nTaskID))
        return E_INVALIDARG;
    *ppScores = MakeArray(VT_I4, taskScores);
    return S_OK;
}

STDMETHODIMP CFakeStudy::GetTaskScoreString(UINT nTaskID, int nScore, BSTR* pText)
{
    if (!pText)
        return E_POINTER;
    auto label = taskScoreLabels.find(nScore);
    if (!taskDefinitions.count(nTaskID) || label == taskScoreLabels.end())
        return E_INVALIDARG;
    return CopyText(label->second, pText);
}

// The survey calls ignore their first argument and answer from the one survey the study holds.
STDMETHODIMP CFakeStudy::GetSurveyQuestionTexts(LONG, SAFEARRAY** ppTexts)
{
    return GiveArray(VT_BSTR, surveyTexts, ppTexts);
}

STDMETHODIMP CFakeStudy::GetSurveyQuestionTypes(LONG, SAFEARRAY** ppTypes)
{
    return GiveArray(VT_I4, surveyStyles, ppTypes);
}

STDMETHODIMP CFakeStudy::GetSurveyChoices(LONG, SAFEARRAY** ppChoices)
{
    if (!ppChoices)
        return E_POINTER;
    // Without choice texts the call reports E_NOTIMPL, so callers have to manage with the counts
    // from GetSurveyQuestionValues.
    if (surveyChoices.empty())
        return E_NOTIMPL;
    SAFEARRAY* lists = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(surveyChoices.size()));
    for (std::size_t i = 0; i < surveyChoices.size(); ++i) {
        VARIANT element;
        VariantInit(&element);
        // A question without choices stays VT_EMPTY in the outer array, which keeps the positions
        // in step with the questions.
        if (!surveyChoices[i].empty()) {
            element.vt = VT_ARRAY | VT_BSTR;
            element.parray = MakeArray(VT_BSTR, surveyChoices[i]);
        }
        LONG index = static_cast<LONG>(i);
        SafeArrayPutElement(lists, &index, &element);
        // The put stored its own deep copy of the variant, inner array included, so the local one
        // must be cleared or it would leak.
        VariantClear(&element);
    }
    *ppChoices = lists;
    return S_OK;
}

STDMETHODIMP CFakeStudy::GetSurveyOption(LONG, int* pCount)
{
    // The number of questions is taken from the text list, so it follows whatever SetSurvey or a
    // test put there.
    return GiveValue<int>(static_cast<int>(surveyTexts.size()), pCount);
}

STDMETHODIMP CFakeStudy::GetSurveyQuestionValues(LONG, SAFEARRAY** ppCounts)
{
    return GiveArray(VT_UI4, surveyChoiceCounts, ppCounts);
}

STDMETHODIMP CFakeStudy::GetSurveyOption2(LONG, int* pType)
{
    return GiveValue<int>(surveyType, pType);
}

// Unlike GetRecording, this returns shared ownership, so the session lives as long as the caller
// keeps the pointer. An unknown id gives null.
std::shared_ptr<IAnalysisSession> CFakeStudy::FindAnalysisSession(REFGUID recordingUUID)
{
    for (const auto& session : sessions) {
        if (session->uuid == recordingUUID)
            return session;
    }
    return nullptr;
}

} // namespace tavex::analysis::testing
