#include <analysis/RunStreams_p.h>

#include <algorithm>
#include <limits>
#include <new>

namespace tavex::analysis {

namespace {

// Events asked for in one Next call while reading a stream.
constexpr ULONG kBatch = 256;
// Events the store makes room for before reading, at most.
constexpr ULONG kMostReserved = 1u << 20;

class CCachedEnum final : public IEnumTavexEvent
{
public:
    CCachedEnum(std::shared_ptr<const CStreamEvents> events, std::size_t first, std::size_t last, std::size_t position)
        : m_events(std::move(events)), m_first(first), m_last(last), m_position(position)
    {
    }

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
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
    STDMETHOD_(ULONG, AddRef)() override { return static_cast<ULONG>(InterlockedIncrement(&m_ref)); }
    STDMETHOD_(ULONG, Release)() override
    {
        const LONG left = InterlockedDecrement(&m_ref);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }
    // Fails, without moving, when the new position is not below the last event.
    STDMETHOD(Skip)(ULONG count) override
    {
        if (m_position + count >= m_last)
            return E_FAIL;
        m_position += count;
        return S_OK;
    }
    STDMETHOD(Reset)() override
    {
        m_position = m_first;
        return S_OK;
    }
    STDMETHOD(Next)(ULONG count, ITavexEvent** ppEvents, ULONG* pFetched) override
    {
        if (!ppEvents || (count > 1 && !pFetched))
            return E_INVALIDARG;
        if (pFetched)
            *pFetched = 0;
        for (ULONG i = 0; i < count; ++i) {
            if (m_position >= m_last)
                return m_last == m_events->Size() ? m_events->End() : S_FALSE;
            ITavexEvent* event = m_events->At(m_position++);
            event->AddRef();
            ppEvents[i] = event;
            if (pFetched)
                ++*pFetched;
        }
        return S_OK;
    }
    STDMETHOD(Clone)(IEnumTavexEvent** ppEnum) override
    {
        if (!ppEnum)
            return E_INVALIDARG;
        *ppEnum = new (std::nothrow) CCachedEnum(m_events, m_first, m_last, m_position);
        return *ppEnum ? S_OK : E_OUTOFMEMORY;
    }

private:
    LONG m_ref = 1;
    std::shared_ptr<const CStreamEvents> m_events;
    std::size_t m_first;
    std::size_t m_last;
    std::size_t m_position;
};

} // namespace

CStreamEvents::~CStreamEvents()
{
    for (ITavexEvent* event : m_events)
        event->Release();
}

void CStreamEvents::Read(IEnumTavexEvent* events, bool timed)
{
    m_timed = timed;
    if (timed) {
        m_times.reserve(m_events.capacity());
        m_hasTime.reserve(m_events.capacity());
    }
    ITavexEvent* batch[kBatch];
    for (;;) {
        ULONG fetched = 0;
        const HRESULT hr = events->Next(kBatch, batch, &fetched);
        fetched = std::min(fetched, kBatch);
        bool ended = hr != S_OK;
        bool broken = false;
        for (ULONG i = 0; i < fetched; ++i) {
            ITavexEvent* event = batch[i];
            if (broken || !event) {
                // Nothing after a null event counts.
                if (event)
                    event->Release();
                broken = ended = true;
                continue;
            }
            m_events.push_back(event);
            if (timed)
                AddTime(event);
        }
        if (ended) {
            m_end = FAILED(hr) ? hr : S_FALSE;
            return;
        }
    }
}

void CStreamEvents::Reserve(std::size_t count)
{
    m_events.reserve(count);
}

void CStreamEvents::Adopt(CStreamRoom&& room)
{
    m_events = std::move(room.events);
    m_times = std::move(room.times);
    m_hasTime = std::move(room.hasTime);
    m_events.clear();
    m_times.clear();
    m_hasTime.clear();
}

void CStreamEvents::Recycle(CStreamRoom& room)
{
    // Last first: the heap hands freed blocks out again last in, first out,
    // so the next recording's events come in the order they are walked.
    for (auto event = m_events.rbegin(); event != m_events.rend(); ++event)
        (*event)->Release();
    m_events.clear();
    m_times.clear();
    m_hasTime.clear();
    room.events = std::move(m_events);
    room.times = std::move(m_times);
    room.hasTime = std::move(m_hasTime);
    m_events.clear();
}

void CStreamEvents::ReadTimes()
{
    if (m_timed)
        return;
    m_timed = true;
    m_times.reserve(m_events.size());
    m_hasTime.reserve(m_events.size());
    for (ITavexEvent* event : m_events)
        AddTime(event);
}

void CStreamEvents::AddTime(ITavexEvent* event)
{
    LONGLONG time = 0;
    const bool read = GetEventTime(event, time);
    if (!read || (!m_times.empty() && time < m_times.back()))
        m_ordered = false;
    m_times.push_back(time);
    m_hasTime.push_back(read ? 1 : 0);
}

void CStreamEvents::RangeOf(const CTaskSegments& segments, std::size_t& first, std::size_t& last) const
{
    first = 0;
    last = m_events.size();
    if (!m_timed || !m_ordered || segments.Empty())
        return;
    LONGLONG start = std::numeric_limits<LONGLONG>::max();
    LONGLONG end = std::numeric_limits<LONGLONG>::min();
    for (std::size_t i = 0; i < segments.Count(); ++i) {
        start = std::min(start, segments[i].start);
        end = std::max(end, segments[i].end);
    }
    first = static_cast<std::size_t>(std::lower_bound(m_times.begin(), m_times.end(), start) - m_times.begin());
    last = static_cast<std::size_t>(std::upper_bound(m_times.begin(), m_times.end(), end) - m_times.begin());
    // The stream's end (and how it ended) stays in reach when nothing follows.
    if (last < first)
        last = first;
}

CComPtr<IEnumTavexEvent> EnumCachedEvents(std::shared_ptr<const CStreamEvents> events, std::size_t first,
                                          std::size_t last)
{
    CComPtr<IEnumTavexEvent> enumerator;
    enumerator.Attach(new (std::nothrow) CCachedEnum(std::move(events), first, last, first));
    return enumerator;
}

void CRunStreams::Clear()
{
    m_uuid = GUID{};
    m_recording.Release();
    // A cache no enumerator holds any more leaves its room for the next
    // recording's streams.
    for (Entry& entry : m_streams) {
        if (entry.events && entry.events.use_count() == 1) {
            m_rooms.emplace_back();
            entry.events->Recycle(m_rooms.back());
        }
    }
    m_streams.clear();
    m_last = 0;
    m_data.reset();
}

EStreamOpen CRunStreams::OpenRecording(ITavexHostProject* project, ITavexTaskInfo* task,
                                       CComPtr<ITavexRecording>& recording)
{
    const EStreamOpen open = OpenRecording(project, task);
    if (open == EStreamOpen::Ok)
        recording = m_recording;
    return open;
}

EStreamOpen CRunStreams::OpenRecording(ITavexHostProject* project, ITavexTaskInfo* task)
{
    GUID uuid{};
    if (!project || FAILED(task->GetRecordingUUID(&uuid)))
        return EStreamOpen::NoRecording;
    if (!m_recording || uuid != m_uuid) {
        Clear();
        if (OpenTaskRecording(project, task, m_recording) != EStreamOpen::Ok)
            return EStreamOpen::NoRecording;
        m_uuid = uuid;
    }
    return EStreamOpen::Ok;
}

CRunStreams::Entry& CRunStreams::Find(const GUID& streamID, bool read, bool timed)
{
    // Most tasks of a recording ask for the stream the one before asked for.
    auto found = m_last < m_streams.size() && m_streams[m_last].streamID == streamID
                     ? m_streams.begin() + static_cast<std::ptrdiff_t>(m_last)
                     : std::find_if(m_streams.begin(), m_streams.end(),
                                    [&](const Entry& entry) { return entry.streamID == streamID; });
    if (found == m_streams.end()) {
        m_streams.push_back({streamID, EStreamOpen::NoStream, nullptr});
        found = m_streams.end() - 1;
        m_last = m_streams.size() - 1;
        CComPtr<ITavexEventStream> stream;
        CComPtr<IEnumTavexEvent> enumerator;
        found->open = OpenEventStream(m_recording, streamID, stream, enumerator);
        if (found->open != EStreamOpen::Ok || !read)
            return *found;
        ReadEvents(*found, stream, enumerator, timed);
        return *found;
    }
    m_last = static_cast<std::size_t>(found - m_streams.begin());
    if (found->open == EStreamOpen::Ok && !found->events && read) {
        // Found earlier without its events: a fresh walk reads them now.
        CComPtr<ITavexEventStream> stream;
        CComPtr<IEnumTavexEvent> enumerator;
        found->open = OpenEventStream(m_recording, streamID, stream, enumerator);
        if (found->open == EStreamOpen::Ok)
            ReadEvents(*found, stream, enumerator, timed);
        return *found;
    }
    if (found->events && timed)
        found->events->ReadTimes();
    return *found;
}

void CRunStreams::ReadEvents(Entry& entry, ITavexEventStream* stream, IEnumTavexEvent* enumerator, bool timed)
{
    auto read = std::make_shared<CStreamEvents>();
    read->stream = stream;
    if (!m_rooms.empty()) {
        read->Adopt(std::move(m_rooms.back()));
        m_rooms.pop_back();
    }
    // The count only sizes the store, so a damaged one cannot ask for much.
    ULONG count = 0;
    if (SUCCEEDED(stream->GetEventCount(&count)))
        read->Reserve(std::min<ULONG>(count, kMostReserved));
    read->Read(enumerator, timed);
    entry.events = std::move(read);
}

EStreamOpen CRunStreams::OpenStream(const GUID& streamID, std::shared_ptr<const CStreamEvents>& events, bool timed)
{
    events.reset();
    if (!m_recording)
        return EStreamOpen::NoRecording;
    const Entry& entry = Find(streamID, true, timed);
    events = entry.events;
    return entry.open;
}

EStreamOpen CRunStreams::OpenStream(const GUID& streamID, const CStreamEvents*& events, bool timed)
{
    events = nullptr;
    if (!m_recording)
        return EStreamOpen::NoRecording;
    const Entry& entry = Find(streamID, true, timed);
    events = entry.events.get();
    return entry.open;
}

EStreamOpen CRunStreams::FindStream(const GUID& streamID)
{
    if (!m_recording)
        return EStreamOpen::NoRecording;
    return Find(streamID, false, false).open;
}

ETaskEvents OpenTaskRange(CRunStreams& streams, ITavexHostProject* project, ITavexTaskInfo* task, const GUID& streamID,
                          std::shared_ptr<const CStreamEvents>& events, std::size_t& first, std::size_t& last,
                          CTaskSegments& segments)
{
    events.reset();
    first = last = 0;
    if (!project || streams.OpenRecording(project, task) != EStreamOpen::Ok)
        return ETaskEvents::Failed;
    switch (streams.OpenStream(streamID, events)) {
    case EStreamOpen::Ok:
        break;
    case EStreamOpen::NoStream:
        return ETaskEvents::Missing;
    default:
        return ETaskEvents::Failed;
    }
    if (!segments.Read(task))
        return ETaskEvents::Failed;
    if (segments.Empty())
        return ETaskEvents::Missing;
    events->RangeOf(segments, first, last);
    return ETaskEvents::Ready;
}

ETaskEvents OpenTaskEvents(CRunStreams& streams, ITavexHostProject* project, ITavexTaskInfo* task, const GUID& streamID,
                           CComPtr<ITavexRecording>& recording, CComPtr<ITavexEventStream>& stream,
                           CComPtr<IEnumTavexEvent>& events, CTaskSegments& segments)
{
    std::shared_ptr<const CStreamEvents> cached;
    std::size_t first = 0;
    std::size_t last = 0;
    const ETaskEvents open = OpenTaskRange(streams, project, task, streamID, cached, first, last, segments);
    if (open != ETaskEvents::Ready)
        return open;
    recording = streams.Recording();
    stream = cached->stream;
    events = EnumCachedEvents(cached, first, last);
    return events ? ETaskEvents::Ready : ETaskEvents::Failed;
}

} // namespace tavex::analysis
