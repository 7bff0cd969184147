// Fake marker and task streams for the recording's tests: events that
// answer a tree folder and an audio note's file name, and an editable
// stream that counts the saves and folder changes it is told.
#pragma once

#include <interfaces/TavexAnnotationEvents.h>
#include <interfaces/TavexEventReaderLib.h>

#include <platform/com/Bstr.h>
#include <platform/com/ComPtr.h>
#include <platform/testing/FakeCom.h>

#include <atomic>
#include <string>
#include <vector>

namespace project_test {

using tavex::testing::FakeCounted;

// One event that is a marker or a task by the interface it answers.
class FakeAnnotationEvent : public FakeCounted<ITavexEventMarker>, public ITavexEventTask
{
public:
    // The task flag is fixed here and decides which interface the event will admit to, so one
    // class can stand for both kinds.
    FakeAnnotationEvent(bool task, std::u16string folder, std::u16string note)
        : m_task(task), m_folder(std::move(folder)), m_note(std::move(note))
    {
    }
    // Although the class derives from both interfaces, only the one matching m_task is answered: a
    // task asked for ITavexEventMarker gives E_NOINTERFACE, and so does a marker asked for
    // ITavexEventTask. Code that tells the kinds apart by querying therefore sees exactly one
    // kind. The out pointer is cleared first, so a refused query leaves null behind.
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        // The shared interfaces go through the marker base even for a task. COM identity needs the
        // same IUnknown pointer on every query, so this choice must not depend on m_task.
        if (riid == __uuidof(IUnknown) || riid == __uuidof(ITavexEvent) || riid == __uuidof(ITavexSearchableEvent))
            *ppv = static_cast<ITavexEventMarker*>(this);
        else if (!m_task && riid == __uuidof(ITavexEventMarker))
            *ppv = static_cast<ITavexEventMarker*>(this);
        else if (m_task && riid == __uuidof(ITavexEventTask))
            *ppv = static_cast<ITavexEventTask*>(this);
        else
            return E_NOINTERFACE;
        // The caller receives a reference of its own and has to release it.
        AddRef();
        return S_OK;
    }
    // Both bases bring their own AddRef and Release. These overrides send them to the single
    // counter in FakeCounted, so a reference taken through one interface can be released through
    // the other.
    STDMETHOD_(ULONG, AddRef)() override { return FakeCounted<ITavexEventMarker>::AddRef(); }
    STDMETHOD_(ULONG, Release)() override { return FakeCounted<ITavexEventMarker>::Release(); }
    // The string is newly allocated on each call and belongs to the caller, who frees it with
    // SysFreeString.
    STDMETHOD(GetText2)(BSTR* folder) override
    {
        *folder = SysAllocString(m_folder.c_str());
        return S_OK;
    }
    STDMETHOD(GetAudioNotePath)(BSTR* name) override
    {
        // An event without a note answers null with S_FALSE. That is still a success code, so
        // SUCCEEDED alone does not tell a caller that there is a name.
        if (m_note.empty()) {
            *name = nullptr;
            return S_FALSE;
        }
        *name = SysAllocString(m_note.c_str());
        return S_OK;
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
    FAKE_NOTIMPL(GetMarkerType, int*)
    FAKE_NOTIMPL(GetName, BSTR*)
    FAKE_NOTIMPL(GetCreator, BSTR*)
    FAKE_NOTIMPL(GetNotes, BSTR*)
    FAKE_NOTIMPL(GetMarkerProperty, int, int*)
    FAKE_NOTIMPL(GetScore, int*)
    FAKE_NOTIMPL(GetScoreString, BSTR*)
    FAKE_NOTIMPL(SetMarkerType, int)
    FAKE_NOTIMPL(SetScore, int)
    FAKE_NOTIMPL(GetTaskID, int*)
    FAKE_NOTIMPL(GetTaskName, BSTR*)
    FAKE_NOTIMPL(GetSegmentCount, int*)
    FAKE_NOTIMPL(GetSegmentTimes, int, VARIANT*, VARIANT*)
    FAKE_NOTIMPL(GetTaskProperty, int, int*)
    FAKE_NOTIMPL(SetTaskID, int)
    FAKE_NOTIMPL(GetTotalDuration, VARIANT*)

private:
    bool m_task;
    std::u16string m_folder;
    std::u16string m_note;
};

class FakeEventEnum : public FakeCounted<IEnumTavexEvent>
{
public:
    // The list is taken by value, and its smart pointers keep the events alive for as long as the
    // enumerator lives.
    explicit FakeEventEnum(std::vector<CComPtr<ITavexEvent>> events) : m_events(std::move(events)) {}
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (riid != __uuidof(IUnknown) && riid != __uuidof(IEnumTavexEvent))
            return E_NOINTERFACE;
        *ppv = this;
        AddRef();
        return S_OK;
    }
    // Hands out one event per call, whatever count is asked for. With two events, three calls give
    // S_OK, S_OK and S_FALSE. The raw pointer copied from the list carries no reference, hence the
    // AddRef for the caller.
    STDMETHOD(Next)(ULONG, ITavexEvent** event, ULONG* fetched) override
    {
        if (m_at >= m_events.size())
            return S_FALSE;
        *event = m_events[m_at++];
        (*event)->AddRef();
        // The count is optional, so a caller that fetches one event at a time may pass null.
        if (fetched)
            *fetched = 1;
        return S_OK;
    }
    FAKE_NOTIMPL(Clone, IEnumTavexEvent**)
    FAKE_NOTIMPL(Skip, ULONG)
    STDMETHOD(Reset)() override
    {
        // Only the position goes back; the events stay those the enumerator was created with.
        m_at = 0;
        return S_OK;
    }

private:
    std::vector<CComPtr<ITavexEvent>> m_events;
    std::size_t m_at = 0;
};

// A marker or task stream with its events.
class FakeAnnotationStream : public FakeCounted<ITavexEditableStream>
{
public:
    FakeAnnotationStream(const GUID& id, bool task) : m_id(id), m_task(task) {}
    // The event takes its kind from the stream, so a stream never mixes markers and tasks. Leaving
    // out the note makes an event whose GetAudioNotePath answers S_FALSE.
    void Add(std::u16string folder, std::u16string note = {})
    {
        CComPtr<ITavexEvent> event;
        // Attach takes over the new object's first reference without adding another. The cast
        // picks the same base that QueryInterface answers for ITavexEvent.
        event.Attach(
            static_cast<ITavexEventMarker*>(new FakeAnnotationEvent(m_task, std::move(folder), std::move(note))));
        m_events.push_back(event);
    }
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (riid != __uuidof(IUnknown) && riid != __uuidof(ITavexEventStream) && riid != __uuidof(ITavexEditableStream))
            return E_NOINTERFACE;
        *ppv = this;
        AddRef();
        return S_OK;
    }
    // The enumerator gets a copy of the list, so events added afterwards show up only in a later
    // enumeration. Its first reference passes to the caller.
    STDMETHOD(EnumEvents)(IEnumTavexEvent** out) override
    {
        *out = new FakeEventEnum(m_events);
        return S_OK;
    }
    STDMETHOD(GetEventStreamID)(GUID* id) override
    {
        *id = m_id;
        return S_OK;
    }
    // Nothing is written; a test compares the counter before and after the step it checks.
    STDMETHOD(SaveEdits)() override
    {
        ++saves;
        return S_OK;
    }
    STDMETHOD(SetModifiedFileDirectory)(BSTR folder) override
    {
        // A null folder is kept as an empty string, so the two cannot be told apart afterwards.
        // Only the latest call is remembered.
        lastFolder = folder ? std::u16string(folder) : std::u16string();
        return S_OK;
    }
    STDMETHOD(SetProject)(ITavexProject*) override
    {
        // The project pointer is not kept, so the stream holds no reference that could prolong the
        // project's life.
        ++projects;
        return S_OK;
    }
    FAKE_NOTIMPL(GetEventCount, ULONG*)
    FAKE_NOTIMPL(SetRecording, ITavexRecording*)
    FAKE_NOTIMPL(ReadEventFile, BSTR)
    FAKE_NOTIMPL(GetStreamName, ULONG, BSTR*)
    FAKE_NOTIMPL(SetTempDirectory, BSTR)
    FAKE_NOTIMPL(SetStartTime, VARIANT, VARIANT)
    FAKE_NOTIMPL(CreateNewEvent, VARIANT, VARIANT, ITavexEvent**)
    FAKE_NOTIMPL(DeleteEvent, ITavexEvent*)
    FAKE_NOTIMPL(EditEvent, ULONG, VARIANT, SAFEARRAY*, ITavexEvent*)
    FAKE_NOTIMPL(IsEditPending, VARIANT_BOOL*)
    FAKE_NOTIMPL(UndoLastEdit)
    FAKE_NOTIMPL(RedoLastUndoneEdit)
    FAKE_NOTIMPL(SetUndoLevelLimit, int*)
    FAKE_NOTIMPL(SetRedoLevelLimit, int*)
    FAKE_NOTIMPL(GetEventDisplayName, ULONG, ITavexEvent*, BSTR*)
    FAKE_NOTIMPL(GetEventDisplayImage, ITavexEvent*, VARIANT*)
    FAKE_NOTIMPL(SetEventDisplayName, ITavexEvent*, BSTR)
    FAKE_NOTIMPL(SetEventDisplayPath, ITavexEvent*, BSTR)
    FAKE_NOTIMPL(SetEventTimes, ITavexEvent*, VARIANT, VARIANT)

    int saves = 0;
    int projects = 0;
    std::u16string lastFolder;

private:
    GUID m_id;
    bool m_task;
    std::vector<CComPtr<ITavexEvent>> m_events;
};

#undef FAKE_NOTIMPL

} // namespace project_test
