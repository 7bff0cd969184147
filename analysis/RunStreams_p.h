// What one run reads of a recording, read once for all of the recording's
// tasks: each event stream it asks for, with the events in order and their
// times, and one slot of the analysis's own per-recording data. A task's
// walk gets an enumerator over the cached events that starts at the first
// event that can lie in its segments when the times are in order, so no task
// walks the recording from its start.
#pragma once

#include <analysis/TaskFrame_p.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace tavex::analysis {

// The room a stream's cache reads into, kept from one recording to the next:
// giving it back to the heap and taking it again for every recording makes
// the heap merge and split all of the freed events each time.
struct CStreamRoom {
    std::vector<ITavexEvent*> events;
    std::vector<LONGLONG> times;
    std::vector<unsigned char> hasTime;
};

class CStreamEvents
{
public:
    CStreamEvents() = default;
    CStreamEvents(const CStreamEvents&) = delete;
    CStreamEvents& operator=(const CStreamEvents&) = delete;
    ~CStreamEvents();

    // Reads every event the enumerator hands out, up to its end, a failure or
    // a null event; with `timed`, their times too.
    void Read(IEnumTavexEvent* events, bool timed);
    // Room for that many events before Read.
    void Reserve(std::size_t count);
    // Reads into the room given (emptied) before Read.
    void Adopt(CStreamRoom&& room);
    // Lets the events go and hands the room, emptied, to `room`.
    void Recycle(CStreamRoom& room);
    // Reads the times when Read did not.
    void ReadTimes();

    std::size_t Size() const { return m_events.size(); }
    ITavexEvent* At(std::size_t i) const { return m_events[i]; }
    // The event's time as GetEventTime read it, when the times were read.
    bool TimeAt(std::size_t i, LONGLONG& time) const
    {
        if (!m_timed || !m_hasTime[i])
            return false;
        time = m_times[i];
        return true;
    }
    // S_FALSE when the stream ended, or the failure that ended the read.
    HRESULT End() const { return m_end; }
    // The events [first, last) that can lie in the segments: all of them
    // unless every event has a time and the times never go down.
    void RangeOf(const CTaskSegments& segments, std::size_t& first, std::size_t& last) const;

    CComPtr<ITavexEventStream> stream;

private:
    void AddTime(ITavexEvent* event);

    std::vector<ITavexEvent*> m_events;
    std::vector<LONGLONG> m_times;
    std::vector<unsigned char> m_hasTime;
    bool m_timed = false;
    bool m_ordered = true;
    HRESULT m_end = S_FALSE;
};

// Hands each event the enumerator gives to `each`, a batch at a time, and
// lets it go once `each` returns: up to the stream's end, a failure or a null
// event, as CStreamEvents::Read reads. For a walk that keeps only what it
// takes from the events, so a recording's events are never all held at once.
template <class Each> void ForEachEvent(IEnumTavexEvent* events, Each&& each)
{
    constexpr ULONG kBatch = 256;
    ITavexEvent* batch[kBatch];
    for (;;) {
        ULONG fetched = 0;
        const HRESULT hr = events->Next(kBatch, batch, &fetched);
        fetched = std::min(fetched, kBatch);
        bool broken = false;
        ULONG i = 0;
        try {
            for (; i < fetched; ++i) {
                ITavexEvent* event = batch[i];
                // Nothing after a null event counts.
                if (!event) {
                    broken = true;
                    continue;
                }
                if (!broken)
                    each(event);
                event->Release();
            }
        } catch (...) {
            for (; i < fetched; ++i) {
                if (batch[i])
                    batch[i]->Release();
            }
            throw;
        }
        if (broken || hr != S_OK)
            return;
    }
}

// An enumerator over the cached events [first, last); at the stream's end it
// gives what the stream gave there.
CComPtr<IEnumTavexEvent> EnumCachedEvents(std::shared_ptr<const CStreamEvents> events, std::size_t first,
                                          std::size_t last);

class CRunStreams
{
public:
    void Clear();

    // The task's recording; a recording other than the last one lets the
    // last one's streams and data go.
    EStreamOpen OpenRecording(ITavexHostProject* project, ITavexTaskInfo* task, CComPtr<ITavexRecording>& recording);
    // The same for a walk that reads only through the cache and needs no
    // reference of its own on the recording.
    EStreamOpen OpenRecording(ITavexHostProject* project, ITavexTaskInfo* task);
    ITavexRecording* Recording() const { return m_recording; }
    // A stream of the recording last opened, read on first use. A walk that
    // reads every event from the first asks without `timed`, so the times
    // are read only for walks over a task's range.
    EStreamOpen OpenStream(const GUID& streamID, std::shared_ptr<const CStreamEvents>& events, bool timed = true);
    // The same for a walk that is done with the events before the next task:
    // they stay the run's while it reads them.
    EStreamOpen OpenStream(const GUID& streamID, const CStreamEvents*& events, bool timed = true);
    // Whether the stream of the recording last opened can be read, for a
    // walk that needs none of its events; they are read on first use.
    EStreamOpen FindStream(const GUID& streamID);

    // The segments of the task being computed, read into the room an
    // earlier task left.
    CTaskSegments& Segments() { return m_segments; }

    // The analysis's own data for the current recording, made on first use.
    template <class T, class... Args> T& Data(Args&&... args)
    {
        if (!m_data)
            m_data = std::make_shared<T>(std::forward<Args>(args)...);
        return *static_cast<T*>(m_data.get());
    }

private:
    struct Entry {
        GUID streamID;
        EStreamOpen open;
        std::shared_ptr<CStreamEvents> events;
    };
    // The stream's entry, opened (and with `read` its events read) on first use.
    Entry& Find(const GUID& streamID, bool read, bool timed);
    void ReadEvents(Entry& entry, ITavexEventStream* stream, IEnumTavexEvent* enumerator, bool timed);

    GUID m_uuid{};
    CComPtr<ITavexRecording> m_recording;
    std::vector<Entry> m_streams;
    // The entry asked for last, looked at first.
    std::size_t m_last = 0;
    std::shared_ptr<void> m_data;
    // The rooms of the last recording's streams, for the next one's.
    std::vector<CStreamRoom> m_rooms;
    CTaskSegments m_segments;
};

// The same from the run's cache, as the cached events and the range
// [first, last) of them that can lie in the task's segments.
ETaskEvents OpenTaskRange(CRunStreams& streams, ITavexHostProject* project, ITavexTaskInfo* task, const GUID& streamID,
                          std::shared_ptr<const CStreamEvents>& events, std::size_t& first, std::size_t& last,
                          CTaskSegments& segments);

// One stream's events of a task and the task's segments, as OpenTaskEvents
// gives them, from the run's cache.
ETaskEvents OpenTaskEvents(CRunStreams& streams, ITavexHostProject* project, ITavexTaskInfo* task, const GUID& streamID,
                           CComPtr<ITavexRecording>& recording, CComPtr<ITavexEventStream>& stream,
                           CComPtr<IEnumTavexEvent>& events, CTaskSegments& segments);

} // namespace tavex::analysis
