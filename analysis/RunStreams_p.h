// What one run reads of a recording, read once for all of the recording's
// tasks: each event stream it asks for, with the events in order and their
// times, and one slot of the analysis's own per-recording data. A task's
// walk gets an enumerator over the cached events that starts at the first
// event that can lie in its segments when the times are in order, so no task
// walks the recording from its start.
#pragma once

#include <analysis/TaskFrame_p.h>

#include <memory>
#include <vector>

namespace tavex::analysis {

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
    // Reads the times when Read did not.
    void ReadTimes();

    std::size_t Size() const { return m_events.size(); }
    ITavexEvent* At(std::size_t i) const { return m_events[i]; }
    // S_FALSE when the stream ended, or the failure that ended the read.
    HRESULT End() const { return m_end; }
    // The events [first, last) that can lie in the segments: all of them
    // unless every event has a time and the times never go down.
    void RangeOf(const CTaskSegments& segments, std::size_t& first, std::size_t& last) const;

    CComPtr<ITavexEventStream> stream;

private:
    std::vector<ITavexEvent*> m_events;
    std::vector<LONGLONG> m_times;
    bool m_timed = false;
    bool m_ordered = true;
    HRESULT m_end = S_FALSE;
};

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
    // A stream of the recording last opened, read on first use. A walk that
    // reads every event from the first asks without `timed`, so the times
    // are read only for walks over a task's range.
    EStreamOpen OpenStream(const GUID& streamID, std::shared_ptr<const CStreamEvents>& events, bool timed = true);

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

    GUID m_uuid{};
    CComPtr<ITavexRecording> m_recording;
    std::vector<Entry> m_streams;
    std::shared_ptr<void> m_data;
};

// One stream's events of a task and the task's segments, as OpenTaskEvents
// gives them, from the run's cache.
ETaskEvents OpenTaskEvents(CRunStreams& streams, ITavexHostProject* project, ITavexTaskInfo* task, const GUID& streamID,
                           CComPtr<ITavexRecording>& recording, CComPtr<ITavexEventStream>& stream,
                           CComPtr<IEnumTavexEvent>& events, CTaskSegments& segments);

} // namespace tavex::analysis
