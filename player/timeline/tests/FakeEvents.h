// In-memory markers, tasks and a marker stream that searches by marker type:
// its criteria block is one byte per wanted type.
#pragma once

#include <interfaces/TavexAnnotationEvents.h>

#include <platform/com/Bstr.h>
#include <platform/com/ComPtr.h>
#include <platform/com/SafeArray.h>
#include <platform/com/Variant.h>
#include <platform/testing/FakeCom.h>

#include <atomic>
#include <vector>

namespace timeline_test {

// The fakes call AddRef and Release without defining them, so reference counting comes from this
// base. Each class adds QueryInterface and the few calls the tests need answered.
template <class Base> using Counted = tavex::testing::FakeCounted<Base>;

// COM treats a null BSTR as an empty string, so empty text needs no allocation. Otherwise the
// caller owns the result and frees it with SysFreeString.
inline BSTR Text(const CString& text)
{
    return text.IsEmpty() ? nullptr : SysAllocString(static_cast<LPCWSTR>(text));
}

// A marker with fixed data: it answers for its time, type, notes and score text, and stubs the
// rest with FAKE_NOTIMPL. The fields are public, so a test can change them between calls.
class FakeMarker : public Counted<ITavexEventMarker>
{
public:
    FakeMarker(LONGLONG t, int type, CString notes = {}, CString score = {})
        : time(t), markerType(type), note(std::move(notes)), scoreText(std::move(score))
    {
    }
    STDMETHOD(QueryInterface)(REFIID iid, void** out) override
    {
        // One pointer answers every accepted id, so comparing IUnknown pointers sees a single
        // object.
        if (iid == __uuidof(IUnknown) || iid == __uuidof(ITavexEvent) || iid == __uuidof(ITavexSearchableEvent) ||
            iid == __uuidof(ITavexEventMarker)) {
            *out = static_cast<ITavexEventMarker*>(this);
            // This reference belongs to the caller, who must release it.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD(GetTime)(VARIANT* elapsed, VARIANT* date) override
    {
        // The date is left as VT_EMPTY, so only elapsed time is reported. Type and value of the
        // other VARIANT are written without clearing it first, so it must not own anything on
        // entry.
        VariantInit(date);
        elapsed->vt = VT_I8;
        elapsed->llVal = time;
        return S_OK;
    }
    FAKE_NOTIMPL(GetTimeRange, VARIANT*, VARIANT*)
    FAKE_NOTIMPL(GetAppTag, int*)
    FAKE_NOTIMPL(GetWndClassTag, int*)
    FAKE_NOTIMPL(GetHWND, VARIANT*)
    FAKE_NOTIMPL(GetEventTypeID, GUID*)
    FAKE_NOTIMPL(GetItemAttributeValue, ULONG, int, BSTR*)
    FAKE_NOTIMPL(GetEventRect, int*, int*, int*, int*)
    FAKE_NOTIMPL(MatchText, BSTR, int*, int)
    STDMETHOD(GetMarkerType)(int* type) override
    {
        *type = markerType;
        return S_OK;
    }
    FAKE_NOTIMPL(GetName, BSTR*)
    FAKE_NOTIMPL(GetCreator, BSTR*)
    STDMETHOD(GetNotes)(BSTR* out) override
    {
        *out = Text(note);
        return S_OK;
    }
    FAKE_NOTIMPL(GetMarkerProperty, int, int*)
    FAKE_NOTIMPL(GetText2, BSTR*)
    FAKE_NOTIMPL(GetAudioNotePath, BSTR*)
    FAKE_NOTIMPL(GetScore, int*)
    STDMETHOD(GetScoreString)(BSTR* out) override
    {
        *out = Text(scoreText);
        return S_OK;
    }
    FAKE_NOTIMPL(SetMarkerType, int)
    FAKE_NOTIMPL(SetScore, int)

    LONGLONG time;
    // The stream's search compares this value narrowed to one byte, so keep types within the range
    // of a char.
    int markerType;
    CString note, scoreText;
};

// A task made of (start, end) pairs. Its name and notes are the same constants for each instance,
// so tests tell tasks apart by pointer or by segments.
class FakeTask : public Counted<ITavexEventTask>
{
public:
    explicit FakeTask(std::vector<std::pair<LONGLONG, LONGLONG>> parts) : segments(std::move(parts)) {}
    STDMETHOD(QueryInterface)(REFIID iid, void** out) override
    {
        if (iid == __uuidof(IUnknown) || iid == __uuidof(ITavexEvent) || iid == __uuidof(ITavexEventTask)) {
            *out = static_cast<ITavexEventTask*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    FAKE_NOTIMPL(GetTime, VARIANT*, VARIANT*)
    FAKE_NOTIMPL(GetTimeRange, VARIANT*, VARIANT*)
    FAKE_NOTIMPL(GetAppTag, int*)
    FAKE_NOTIMPL(GetWndClassTag, int*)
    FAKE_NOTIMPL(GetHWND, VARIANT*)
    FAKE_NOTIMPL(GetEventTypeID, GUID*)
    FAKE_NOTIMPL(GetItemAttributeValue, ULONG, int, BSTR*)
    FAKE_NOTIMPL(GetEventRect, int*, int*, int*, int*)
    FAKE_NOTIMPL(MatchText, BSTR, int*, int)
    FAKE_NOTIMPL(GetTaskID, int*)
    STDMETHOD(GetTaskName)(BSTR* out) override
    {
        *out = SysAllocString(u"Checkout");
        return S_OK;
    }
    FAKE_NOTIMPL(GetScore, int*)
    FAKE_NOTIMPL(GetScoreString, BSTR*)
    STDMETHOD(GetSegmentCount)(int* count) override
    {
        *count = static_cast<int>(segments.size());
        return S_OK;
    }
    STDMETHOD(GetSegmentTimes)(int index, VARIANT* start, VARIANT* end) override
    {
        // Indexes are one-based: with two segments, 1 and 2 are valid and read elements 0 and 1,
        // while 0 and 3 are refused and leave both VARIANTs untouched.
        if (index < 1 || index > static_cast<int>(segments.size()))
            return E_INVALIDARG;
        start->vt = end->vt = VT_I8;
        start->llVal = segments[index - 1].first;
        end->llVal = segments[index - 1].second;
        return S_OK;
    }
    STDMETHOD(GetNotes)(BSTR* out) override
    {
        *out = SysAllocString(u"slow");
        return S_OK;
    }
    FAKE_NOTIMPL(GetTaskProperty, int, int*)
    FAKE_NOTIMPL(GetText2, BSTR*)
    FAKE_NOTIMPL(GetAudioNotePath, BSTR*)
    FAKE_NOTIMPL(SetTaskID, int)
    FAKE_NOTIMPL(SetScore, int)
    FAKE_NOTIMPL(GetTotalDuration, VARIANT*)

    std::vector<std::pair<LONGLONG, LONGLONG>> segments;
};

// Walks a private list that holds its own references, so markers added to the stream afterwards do
// not show up in an enumeration already handed out.
class FakeEnum : public Counted<IEnumTavexEvent>
{
public:
    explicit FakeEnum(std::vector<CComPtr<ITavexEvent>> items) : events(std::move(items)) {}
    STDMETHOD(QueryInterface)(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD(Skip)(ULONG n) override
    {
        // The position may go beyond the end; Next compares it with the size before reading, and
        // then returns nothing.
        at += n;
        return S_OK;
    }
    STDMETHOD(Reset)() override
    {
        at = 0;
        return S_OK;
    }
    // Each returned pointer gets a reference for the caller. S_OK means the full request was met:
    // with three events and n of 2, the first call gives two and S_OK, the second gives one and
    // S_FALSE. The count pointer may be null.
    STDMETHOD(Next)(ULONG n, ITavexEvent** out, ULONG* fetched) override
    {
        ULONG got = 0;
        for (; got < n && at < events.size(); ++got, ++at) {
            out[got] = events[at];
            out[got]->AddRef();
        }
        if (fetched)
            *fetched = got;
        return got == n ? S_OK : S_FALSE;
    }
    FAKE_NOTIMPL(Clone, IEnumTavexEvent**)
    std::vector<CComPtr<ITavexEvent>> events;
    size_t at = 0;
};

// The marker stream: criteria bytes name the wanted marker types.
class FakeMarkerStream : public Counted<ITavexSearchableStream>
{
public:
    STDMETHOD(QueryInterface)(REFIID iid, void** out) override
    {
        if (iid == __uuidof(IUnknown) || iid == __uuidof(ITavexEventStream) ||
            iid == __uuidof(ITavexSearchableStream)) {
            *out = static_cast<ITavexSearchableStream*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Lists every marker in insertion order, whatever the search criteria say.
    STDMETHOD(EnumEvents)(IEnumTavexEvent** out) override
    {
        *out = new FakeEnum(All());
        return S_OK;
    }
    FAKE_NOTIMPL(GetEventCount, ULONG*)
    STDMETHOD(GetEventStreamID)(GUID* id) override
    {
        *id = GUID_MarkerEventStream;
        return S_OK;
    }
    FAKE_NOTIMPL(SetRecording, ITavexRecording*)
    FAKE_NOTIMPL(SetProject, ITavexProject*)
    FAKE_NOTIMPL(ReadEventFile, BSTR)
    FAKE_NOTIMPL(GetStreamName, ULONG, BSTR*)
    FAKE_NOTIMPL(SetTempDirectory, BSTR)
    FAKE_NOTIMPL(SetStartTime, VARIANT, VARIANT)
    FAKE_NOTIMPL(ShowSearchSetupDialog, ULONG, VARIANT)
    STDMETHOD(SetSearchCriteria)(SAFEARRAY* criteria) override
    {
        // The old list is replaced, not extended. A null array gives an empty list, after which a
        // search finds nothing.
        wanted = Bytes(criteria);
        return S_OK;
    }
    FAKE_NOTIMPL(SetDefaultCriteria)
    STDMETHOD(GetSearchCriteria)(SAFEARRAY** out) override
    {
        *out = MakeCriteria(wanted);
        return S_OK;
    }
    // Matches on marker type alone; the time range is recorded but does not filter. With wanted
    // {9} and markers of types 9, 3 and 9, the count is 2. The count is stored before the list is
    // moved into the enumerator, since the moved-from vector can no longer be relied on for its
    // size.
    STDMETHOD(RunSearch)(IEnumTavexEvent** out, ULONG* count) override
    {
        std::vector<CComPtr<ITavexEvent>> hits;
        for (FakeMarker* marker : markers)
            if (std::find(wanted.begin(), wanted.end(), static_cast<char>(marker->markerType)) != wanted.end())
                hits.emplace_back(marker);
        *count = static_cast<ULONG>(hits.size());
        *out = new FakeEnum(std::move(hits));
        // Lets a test tell a repeated search from a reused result.
        ++searches;
        return S_OK;
    }
    FAKE_NOTIMPL(GetSearchCriteriaString, ULONG, BSTR*)
    STDMETHOD(SetSearchTimeRange)(VARIANT_BOOL all, VARIANT starts, VARIANT) override
    {
        // VARIANT_TRUE is -1, so the test is against VARIANT_FALSE and not against 1.
        allowAll = all != VARIANT_FALSE;
        // Only the number of start times is kept: three starts give 3, and anything but a non-null
        // array of 64-bit integers gives 0. The initial -1 therefore means that no range was set
        // yet.
        rangeCount = starts.vt == (VT_ARRAY | VT_I8) && starts.parray
                         ? static_cast<int>(starts.parray->rgsabound[0].cElements)
                         : 0;
        return S_OK;
    }
    FAKE_NOTIMPL(SetSearchApplications, VARIANT_BOOL, VARIANT)
    FAKE_NOTIMPL(GetItemAttributeCount, int*)
    FAKE_NOTIMPL(GetItemAttributeName, ULONG, int, BSTR*)
    FAKE_NOTIMPL(SetItemAttributeDisplayColID, int, int)

    static SAFEARRAY* MakeCriteria(const std::vector<char>& bytes)
    {
        // The caller owns the array. Access locks it, and a locked array cannot be destroyed, so
        // the unaccess call below must stay paired.
        SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
        void* data = nullptr;
        SafeArrayAccessData(array, &data);
        std::copy(bytes.begin(), bytes.end(), static_cast<char*>(data));
        SafeArrayUnaccessData(array);
        return array;
    }
    static std::vector<char> Bytes(SAFEARRAY* array)
    {
        if (!array)
            return {};
        void* data = nullptr;
        SafeArrayAccessData(array, &data);
        // The element count serves as the byte count, which holds for one-byte elements only. The
        // copy is made before the unlock, while the data pointer is still valid.
        std::vector<char> out(static_cast<char*>(data), static_cast<char*>(data) + array->rgsabound[0].cElements);
        SafeArrayUnaccessData(array);
        return out;
    }
    // Each smart pointer adds a reference, so the list stays usable after the stream is gone.
    std::vector<CComPtr<ITavexEvent>> All() const
    {
        std::vector<CComPtr<ITavexEvent>> all;
        for (FakeMarker* marker : markers)
            all.emplace_back(marker);
        return all;
    }
    ~FakeMarkerStream() override
    {
        // Gives up the reference that came in with each pointer. A test that uses a marker beyond
        // the stream's life needs a reference of its own.
        for (FakeMarker* marker : markers)
            marker->Release();
    }

    std::vector<FakeMarker*> markers; // one reference each
    // Until criteria are set, a search matches type 9 alone.
    std::vector<char> wanted{9};
    bool allowAll = true;
    int rangeCount = -1;
    int searches = 0;
};

#undef FAKE_NOTIMPL

} // namespace timeline_test
