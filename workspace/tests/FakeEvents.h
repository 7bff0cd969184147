// Markers and tasks with names, notes, scores and times in an editable
// stream that keeps the folders, names and times the recording sets, for
// the tree's and the details pane's tests.
#pragma once

#include <interfaces/TavexAnnotationEvents.h>
#include <interfaces/TavexEventReaderLib.h>

#include <platform/com/Bstr.h>
#include <platform/com/ComPtr.h>
#include <platform/com/SafeArray.h>
#include <platform/testing/FakeCom.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace workspace_test {

using tavex::testing::FakeCounted;

// The caller owns the BSTR and frees it. An empty text gives an allocated string of length zero,
// not a null pointer.
inline HRESULT Text(const std::u16string& text, BSTR* out)
{
    *out = SysAllocString(text.c_str());
    return S_OK;
}

// The whole state of one fake event. The getters read it at each call and the stream's setters
// write to it, so a test can check an edit here.
struct EventFacts {
    std::u16string name, folder, notes, score, creator, audioNote;
    int type = 0;
    int observer = 0;
    int taskId = 1;
    // [start, end) pairs in 100-ns units; a marker has one with start == end.
    std::vector<std::pair<LONGLONG, LONGLONG>> segments;
    // An OLE date: days since 30 December 1899 with the time of day as the fraction, so 1.5 is
    // noon on 31 December 1899.
    double created = 0;
};

// Plays a marker or a task, and m_task decides which of the two interfaces QueryInterface grants.
// Both bases bring their own IUnknown, so casts to a shared base go through ITavexEventMarker.
class FakeEvent : public FakeCounted<ITavexEventMarker>, public ITavexEventTask
{
public:
    FakeEvent(bool task, EventFacts facts) : m_task(task), facts(std::move(facts)) {}
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        *ppv = nullptr;
        // A task too answers IUnknown with its marker side. COM requires one fixed pointer as an
        // object's identity, and the stream's lookup is keyed by it.
        if (riid == __uuidof(IUnknown) || riid == __uuidof(ITavexEvent) || riid == __uuidof(ITavexSearchableEvent))
            *ppv = static_cast<ITavexEventMarker*>(this);
        else if (!m_task && riid == __uuidof(ITavexEventMarker))
            *ppv = static_cast<ITavexEventMarker*>(this);
        else if (m_task && riid == __uuidof(ITavexEventTask))
            *ppv = static_cast<ITavexEventTask*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    // Both bases declare AddRef and Release. These overrides lead to one counter, whichever side a
    // caller holds.
    STDMETHOD_(ULONG, AddRef)() override { return FakeCounted<ITavexEventMarker>::AddRef(); }
    STDMETHOD_(ULONG, Release)() override { return FakeCounted<ITavexEventMarker>::Release(); }
    STDMETHOD(GetText2)(BSTR* folder) override { return Text(facts.folder, folder); }
    STDMETHOD(GetAudioNotePath)(BSTR* name) override { return Text(facts.audioNote, name); }
    STDMETHOD(GetTime)(VARIANT* elapsed, VARIANT* date) override
    {
        elapsed->vt = VT_I8;
        // An event without segments reports time 0.
        elapsed->llVal = facts.segments.empty() ? 0 : facts.segments.front().first;
        date->vt = VT_DATE;
        date->date = facts.created;
        return S_OK;
    }
    STDMETHOD(GetTimeRange)(VARIANT* starts, VARIANT* ends) override
    {
        // One segment comes back as two plain values, any other number as two arrays of equal
        // length. [10, 20) and [30, 50) give starts 10, 30 and ends 20, 50; no segments give empty
        // arrays. The caller clears the VARIANTs.
        if (facts.segments.size() == 1) {
            starts->vt = ends->vt = VT_I8;
            starts->llVal = facts.segments[0].first;
            ends->llVal = facts.segments[0].second;
            return S_OK;
        }
        for (VARIANT* v : {starts, ends}) {
            v->vt = VT_ARRAY | VT_I8;
            v->parray = SafeArrayCreateVector(VT_I8, 0, static_cast<ULONG>(facts.segments.size()));
            for (LONG i = 0; i < static_cast<LONG>(facts.segments.size()); ++i) {
                // Compares addresses: the pass for starts takes the first of each pair, the pass
                // for ends the second.
                LONGLONG value = v == starts ? facts.segments[i].first : facts.segments[i].second;
                SafeArrayPutElement(v->parray, &i, &value);
            }
        }
        return S_OK;
    }
    STDMETHOD(GetEventTypeID)(GUID* id) override
    {
        *id = m_task ? GUID_TaskEventStream : GUID_MarkerEventStream;
        return S_OK;
    }
    STDMETHOD(GetMarkerType)(int* type) override
    {
        *type = facts.type;
        return S_OK;
    }
    STDMETHOD(GetName)(BSTR* name) override { return Text(facts.name, name); }
    STDMETHOD(GetCreator)(BSTR* creator) override { return Text(facts.creator, creator); }
    STDMETHOD(GetNotes)(BSTR* notes) override { return Text(facts.notes, notes); }
    // Property 2 is the observer; any other number succeeds with 0.
    STDMETHOD(GetMarkerProperty)(int which, int* value) override
    {
        *value = which == 2 ? facts.observer : 0;
        return S_OK;
    }
    STDMETHOD(GetScoreString)(BSTR* score) override { return Text(facts.score, score); }
    STDMETHOD(GetTaskID)(int* id) override
    {
        *id = facts.taskId;
        return S_OK;
    }
    // Shares its text with GetName, so a new display name changes both.
    STDMETHOD(GetTaskName)(BSTR* name) override { return Text(facts.name, name); }
    STDMETHOD(GetSegmentCount)(int* count) override
    {
        *count = static_cast<int>(facts.segments.size());
        return S_OK;
    }
    STDMETHOD(GetSegmentTimes)(int index, VARIANT* start, VARIANT* end) override
    {
        // Segments count from 1. With two of them, 1 and 2 are valid, while 0 and 3 fail and leave
        // both VARIANTs untouched.
        if (index < 1 || index > static_cast<int>(facts.segments.size()))
            return E_INVALIDARG;
        start->vt = end->vt = VT_I8;
        start->llVal = facts.segments[index - 1].first;
        end->llVal = facts.segments[index - 1].second;
        return S_OK;
    }
    STDMETHOD(GetTotalDuration)(VARIANT* duration) override
    {
        duration->vt = VT_I8;
        duration->llVal = 0;
        // Gaps do not count: [10, 20) and [30, 50) give 30. A marker gives 0, as its start equals
        // its end.
        for (const auto& [s, e] : facts.segments)
            duration->llVal += e - s;
        return S_OK;
    }
    // Interface methods without behaviour here. A test that needs one has to replace its line with
    // a real method.
    FAKE_NOTIMPL(GetAppTag, int*)
    FAKE_NOTIMPL(GetWndClassTag, int*)
    FAKE_NOTIMPL(GetHWND, VARIANT*)
    FAKE_NOTIMPL(GetItemAttributeValue, ULONG, int, BSTR*)
    FAKE_NOTIMPL(GetEventRect, int*, int*, int*, int*)
    FAKE_NOTIMPL(MatchText, BSTR, int*, int)
    FAKE_NOTIMPL(GetScore, int*)
    FAKE_NOTIMPL(SetMarkerType, int)
    FAKE_NOTIMPL(SetScore, int)
    FAKE_NOTIMPL(GetTaskProperty, int, int*)
    FAKE_NOTIMPL(SetTaskID, int)

    bool m_task;
    EventFacts facts;
};

// Walks a snapshot. The vector is a copy with references of its own, so adding or deleting in the
// stream does not disturb a running enumeration, and deleted events live until the list is gone.
class FakeEventList : public FakeCounted<IEnumTavexEvent>
{
public:
    explicit FakeEventList(std::vector<CComPtr<ITavexEvent>> events) : m_events(std::move(events)) {}
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (riid != __uuidof(IUnknown) && riid != __uuidof(IEnumTavexEvent))
            return E_NOINTERFACE;
        *ppv = this;
        AddRef();
        return S_OK;
    }
    // Hands out one event per call, however many are asked for, so callers loop until S_FALSE.
    // Each event carries a reference that the caller releases.
    STDMETHOD(Next)(ULONG, ITavexEvent** event, ULONG* fetched) override
    {
        if (m_at >= m_events.size())
            return S_FALSE;
        *event = m_events[m_at++];
        (*event)->AddRef();
        // COM lets a caller pass null here when it asks for a single element.
        if (fetched)
            *fetched = 1;
        return S_OK;
    }
    FAKE_NOTIMPL(Clone, IEnumTavexEvent**)
    FAKE_NOTIMPL(Skip, ULONG)
    STDMETHOD(Reset)() override
    {
        m_at = 0;
        return S_OK;
    }

private:
    std::vector<CComPtr<ITavexEvent>> m_events;
    std::size_t m_at = 0;
};

// The events vector owns the events; m_byIdentity only finds them. Add and DeleteEvent change both
// together, and code that edits the public vector directly would leave the two out of step.
class FakeEventStream : public FakeCounted<ITavexEditableStream>
{
public:
    explicit FakeEventStream(bool task) : m_task(task) {}
    FakeEvent* Add(EventFacts facts)
    {
        auto* event = new FakeEvent(m_task, std::move(facts));
        CComPtr<ITavexEvent> held;
        // Attach adds no reference but takes over the one the new event starts with. The vector
        // then adds its own, and held drops this one on return.
        held.Attach(static_cast<ITavexEventMarker*>(event));
        events.push_back(held);
        // The key must be the pointer that QueryInterface gives for IUnknown. The task side's
        // IUnknown has another address and would not be found.
        m_byIdentity[static_cast<IUnknown*>(static_cast<ITavexEventMarker*>(event))] = event;
        return event;
    }
    // An unchecked downcast, right only for pointers stored by Add. Events passed in by a caller
    // go through Find.
    static FakeEvent* Of(ITavexEvent* event) { return static_cast<FakeEvent*>(static_cast<ITavexEventMarker*>(event)); }
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (riid != __uuidof(IUnknown) && riid != __uuidof(ITavexEventStream) && riid != __uuidof(ITavexEditableStream))
            return E_NOINTERFACE;
        *ppv = this;
        AddRef();
        return S_OK;
    }
    // The reference the new list starts with passes to the caller, who releases it.
    STDMETHOD(EnumEvents)(IEnumTavexEvent** out) override
    {
        *out = new FakeEventList(events);
        return S_OK;
    }
    STDMETHOD(GetEventStreamID)(GUID* id) override
    {
        *id = m_task ? GUID_TaskEventStream : GUID_MarkerEventStream;
        return S_OK;
    }
    STDMETHOD(GetEventDisplayName)(ULONG, ITavexEvent* event, BSTR* name) override
    {
        FakeEvent* fake = Find(event);
        return fake ? Text(fake->facts.name, name) : E_INVALIDARG;
    }
    STDMETHOD(SetEventDisplayName)(ITavexEvent* event, BSTR name) override
    {
        FakeEvent* fake = Find(event);
        if (!fake)
            return E_INVALIDARG;
        // A null BSTR counts as an empty string in COM, but a u16string cannot be assigned from a
        // null pointer.
        fake->facts.name = name ? name : u"";
        return S_OK;
    }
    STDMETHOD(SetEventDisplayPath)(ITavexEvent* event, BSTR path) override
    {
        FakeEvent* fake = Find(event);
        if (!fake)
            return E_INVALIDARG;
        // Kept exactly as passed, without normalising, so a test sees the very path that was sent.
        fake->facts.folder = path ? path : u"";
        return S_OK;
    }
    STDMETHOD(SetEventTimes)(ITavexEvent* event, VARIANT start, VARIANT) override
    {
        FakeEvent* fake = Find(event);
        LONGLONG at = start.llVal;
        // Accepts both forms that GetTimeRange produces; of an array only the first element is
        // used.
        if (start.vt == (VT_ARRAY | VT_I8)) {
            LONG first = 0;
            SafeArrayGetElement(start.parray, &first, &at);
        } else if (!fake || start.vt != VT_I8) {
            return E_INVALIDARG;
        }
        // The end argument is ignored. Whatever segments there were, one pair with start == end
        // remains, the shape of a marker.
        fake->facts.segments = {{at, at}};
        return S_OK;
    }
    STDMETHOD(DeleteEvent)(ITavexEvent* event) override
    {
        FakeEvent* fake = Find(event);
        for (auto at = events.begin(); at != events.end(); ++at)
            if (fake && Of(*at) == fake) {
                // The index entry goes before the vector's reference, which may be the last one
                // keeping the event alive. The erase also invalidates the iterator, hence the
                // immediate return.
                m_byIdentity.erase(static_cast<IUnknown*>(static_cast<ITavexEventMarker*>(fake)));
                events.erase(at);
                return S_OK;
            }
        return E_INVALIDARG;
    }
    // Succeeds without doing anything: the setters have already changed the facts.
    STDMETHOD(SaveEdits)() override { return S_OK; }
    STDMETHOD(SetModifiedFileDirectory)(BSTR) override { return S_OK; }
    STDMETHOD(SetProject)(ITavexProject*) override { return S_OK; }
    FAKE_NOTIMPL(GetEventCount, ULONG*)
    FAKE_NOTIMPL(SetRecording, ITavexRecording*)
    FAKE_NOTIMPL(ReadEventFile, BSTR)
    FAKE_NOTIMPL(GetStreamName, ULONG, BSTR*)
    FAKE_NOTIMPL(SetTempDirectory, BSTR)
    FAKE_NOTIMPL(SetStartTime, VARIANT, VARIANT)
    FAKE_NOTIMPL(CreateNewEvent, VARIANT, VARIANT, ITavexEvent**)
    FAKE_NOTIMPL(EditEvent, ULONG, VARIANT, SAFEARRAY*, ITavexEvent*)
    FAKE_NOTIMPL(IsEditPending, VARIANT_BOOL*)
    FAKE_NOTIMPL(UndoLastEdit)
    FAKE_NOTIMPL(RedoLastUndoneEdit)
    FAKE_NOTIMPL(SetUndoLevelLimit, int*)
    FAKE_NOTIMPL(SetRedoLevelLimit, int*)
    FAKE_NOTIMPL(GetEventDisplayImage, ITavexEvent*, VARIANT*)

    std::vector<CComPtr<ITavexEvent>> events;

private:
    // An event may arrive through any of its interfaces, but its IUnknown is the same each time.
    // Gives null for a null event, a failed query, or an event that this stream does not hold,
    // such as a deleted one.
    FakeEvent* Find(ITavexEvent* event)
    {
        CComPtr<IUnknown> identity;
        if (!event || FAILED(event->QueryInterface(__uuidof(IUnknown), reinterpret_cast<void**>(&identity))))
            return nullptr;
        const auto found = m_byIdentity.find(identity.p);
        return found == m_byIdentity.end() ? nullptr : found->second;
    }
    bool m_task;
    std::unordered_map<IUnknown*, FakeEvent*> m_byIdentity;
};

#undef FAKE_NOTIMPL

} // namespace workspace_test
