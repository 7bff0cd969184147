// The walk of CTavexAnalysisTime over one task's segments and its step
// routines. The steps read the recording's events from its start and depend
// on nothing of the task, so the steps of a recording are worked out once in
// a run, as far as its tasks ask, and each task's walk replays them.
#include <analysis/CTavexAnalysisTime.h>

#include <analysis/AnalysisUnits_p.h>
#include <analysis/RunStreams_p.h>
#include <analysis/TaskFrame_p.h>
#include <analysis/UrlScheme_p.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

using namespace tavex::analysis;

namespace {

constexpr LONGLONG kNoTime = std::numeric_limits<LONGLONG>::max();
constexpr int kFocusEvent = 0x8005;
// Button flags of a button or wheel action.
constexpr DWORD kClickBits = 0x731F0F;
constexpr int kPageChangeFlags = 0x01 | 0x80;
// URL only, case-sensitive, the whole text: the URL must equal the page.
constexpr int kUrlEqualsFlags = 0x43;

// What the steps read of one event: read once, however often a push back
// makes a step read the event again.
struct CEventFacts {
    bool read = false;
    // The event is of the stream's kind; `event` is that interface.
    bool typed = false;
    // A click, a focus event, or the page flags could be read.
    bool passes = false;
    bool timed = false;
    LONGLONG time = 0;
    int flags = 0;
    CComPtr<IUnknown> event;

    // Unread, for the next event; in place, as this happens for every event.
    void Reset()
    {
        read = typed = passes = timed = false;
        time = 0;
        flags = 0;
        event.Release();
    }
};

// A cursor over one stream's events in the order its enumerator hands them
// out, with the number of events read from it. The steps read each stream
// once, pushing back at most the last event, so the cursor fetches a few
// events at a time and lets each event go once it is passed: a recording's
// events are never all held at once, and a reader that makes each event
// anew gets the room of the ones just let go.
class CEventCursor
{
public:
    CEventCursor() = default;
    CEventCursor(const CEventCursor&) = delete;
    CEventCursor& operator=(const CEventCursor&) = delete;
    ~CEventCursor()
    {
        for (ULONG i = m_at; i < m_fetched; ++i)
            m_batch[i]->Release();
    }

    bool Open(ITavexRecording* recording, const GUID& streamID)
    {
        CComPtr<ITavexEventStream> stream;
        if (OpenEventStream(recording, streamID, stream, m_events) != EStreamOpen::Ok) {
            m_events.Release();
            return false;
        }
        ULONG count = 0;
        if (SUCCEEDED(stream->GetEventCount(&count)))
            m_size = count;
        return true;
    }
    bool IsOpen() const { return m_events != nullptr; }
    ULONG Count() const { return m_count; }
    // The stream's event count as it gives it; only a size hint.
    std::size_t Size() const { return m_size; }

    // S_OK with the next event's facts (unread the first time), S_FALSE at
    // the end, or the failure that ended the stream.
    HRESULT Next(CEventFacts*& facts, ITavexEvent*& event)
    {
        facts = nullptr;
        event = nullptr;
        if (m_pushedBack) {
            m_pushedBack = false;
        } else {
            if (m_at >= m_fetched && !Fetch())
                return m_end;
            m_current.Attach(m_batch[m_at++]);
            m_facts.Reset();
        }
        ++m_count;
        event = m_current;
        facts = &m_facts;
        return S_OK;
    }

    // The next Next gives the last event read again.
    void PushBack()
    {
        if (m_count > 0 && m_current && !m_pushedBack) {
            m_pushedBack = true;
            --m_count;
        }
    }

private:
    // Events asked for in one Next call: a handful, as a batch of many would
    // have the heap find fresh room for each of its events.
    static constexpr ULONG kBatch = 4;

    // False at the end of the stream; m_end says how it ended. Out of line,
    // so that Next, which runs for every event, stays small enough to inline.
    __attribute__((noinline)) bool Fetch()
    {
        m_at = m_fetched = 0;
        if (m_ended || !m_events)
            return false;
        ULONG fetched = 0;
        const HRESULT hr = m_events->Next(kBatch, m_batch, &fetched);
        fetched = std::min(fetched, kBatch);
        // Nothing after a null event counts.
        ULONG kept = 0;
        while (kept < fetched && m_batch[kept])
            ++kept;
        for (ULONG i = kept + 1; i < fetched; ++i) {
            if (m_batch[i])
                m_batch[i]->Release();
        }
        m_fetched = kept;
        if (hr != S_OK || kept < fetched || fetched == 0) {
            m_ended = true;
            m_end = FAILED(hr) ? hr : S_FALSE;
        }
        return m_fetched > 0;
    }

    CComPtr<IEnumTavexEvent> m_events;
    std::size_t m_size = 0;
    ITavexEvent* m_batch[kBatch] = {};
    ULONG m_fetched = 0;
    ULONG m_at = 0;
    bool m_ended = false;
    HRESULT m_end = S_FALSE;
    CComPtr<ITavexEvent> m_current;
    CEventFacts m_facts;
    bool m_pushedBack = false;
    ULONG m_count = 0;
};

template <class Interface> Interface* Typed(const CEventFacts* facts)
{
    return facts && facts->typed ? static_cast<Interface*>(facts->event.p) : nullptr;
}

template <class Interface> void ReadKind(CEventFacts& facts, ITavexEvent* event)
{
    facts.read = true;
    CComQIPtr<Interface> typed(event);
    facts.typed = typed != nullptr;
    // The facts keep the reference the query took.
    facts.event.Attach(static_cast<IUnknown*>(typed.Detach()));
}

DWORD HandleOf(const VARIANT& handle)
{
    return handle.vt == VT_UI4 || handle.vt == VT_UINT ? handle.ulVal : 0;
}

template <class Event, class Getter> DWORD ReadHandle(Event* event, Getter getter)
{
    VARIANT handle;
    VariantInit(&handle);
    const DWORD value = SUCCEEDED((event->*getter)(&handle)) ? HandleOf(handle) : 0;
    // A handle holds nothing to free; anything else may.
    if (handle.vt != VT_UI4 && handle.vt != VT_UINT)
        VariantClear(&handle);
    return value;
}

// What the web page step makes of a URL: whether it is one of the chosen
// pages, and whether it runs a script rather than naming a page.
struct CPageFacts {
    bool chosen = false;
    bool script = false;
};

// Texts as keys, looked up by view.
struct CTextHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>()(text); }
};
struct CTextEqual {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const
    {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
    }
};

struct StepFlags {
    bool start = false;
    bool stop = false;
    bool end = false;
    bool startAtEvent = false;
    LONGLONG eventTime = 0;
    // Reads that failed; each closes a segment.
    int failures = 0;
};

} // namespace

// The steps of one recording, as far as its tasks have asked.
class CTimeSteps
{
public:
    CTimeSteps(CTavexAnalysisTime& analysis, ITavexRecording* recording) : m_analysis(analysis), m_recording(recording)
    {
        m_opened = OpenStreams();
        // About one step per event of the streams; the counts only size the
        // store, so damaged ones cannot ask for much.
        m_steps.reserve(std::min<std::size_t>(m_first.Size() + m_second.Size() + 1, kMostReserved));
    }
    CTimeSteps(const CTimeSteps&) = delete;
    CTimeSteps& operator=(const CTimeSteps&) = delete;

    // False when a needed stream is missing (the task's value is then missing).
    bool Opened() const { return m_opened; }
    const StepFlags& At(std::size_t index)
    {
        while (m_steps.size() <= index)
            AddStep();
        return m_steps[index].flags;
    }

    // How many steps come before the first that a task's walk must replay:
    // the first that ends a stream, fails a read, or comes at or after
    // `limit`. Before it, a walk only notes whether an interval is open,
    // which `open` gives.
    std::size_t QuietSteps(LONGLONG limit, bool& open)
    {
        while (m_firstLoud == kNone && (m_steps.empty() || m_steps.back().latest < limit))
            AddStep();
        const auto first = std::lower_bound(m_steps.begin(), m_steps.end(), limit,
                                            [](const CStep& step, LONGLONG time) { return step.latest < time; });
        const std::size_t quiet = std::min(static_cast<std::size_t>(first - m_steps.begin()), m_firstLoud);
        open = quiet == 0 ? m_analysis.m_nSubKind == 4 : m_steps[quiet - 1].openAfter;
        return quiet;
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static constexpr std::size_t kMostReserved = std::size_t{1} << 20;

    // A step with what a walk that starts after it needs: whether an
    // interval is open after it when no step before it touched a segment,
    // and the latest event time so far.
    struct CStep {
        StepFlags flags;
        LONGLONG latest = 0;
        bool openAfter = false;
    };

    void AddStep()
    {
        StepFlags flags;
        Step(flags);
        m_firstStep = false;
        const CStep* before = m_steps.empty() ? nullptr : &m_steps.back();
        const bool wasOpen = before ? before->openAfter : m_analysis.m_nSubKind == 4;
        const LONGLONG latest = before ? std::max(before->latest, flags.eventTime) : flags.eventTime;
        if (m_firstLoud == kNone && (flags.end || flags.failures > 0))
            m_firstLoud = m_steps.size();
        m_steps.push_back({flags, latest, flags.start || (wasOpen && !flags.stop)});
    }
    bool OpenStreams();
    void Step(StepFlags& step);
    void StepInputs(StepFlags& step);
    void StepWindows(StepFlags& step);
    void StepApplications(StepFlags& step);
    void StepWebPages(StepFlags& step);
    // The next focus event of the window stream; null at its end or failure.
    const CEventFacts* NextFocusEvent(CEventCursor& cursor, StepFlags& step);
    void FindFirstInput(const GUID& streamID, bool clicksOnly, LONGLONG& time, int& tag);
    bool IsRecordedHandle(DWORD handle) const;
    bool IsChosenPage(ITavexEventWebPage* web) const;
    CPageFacts PageFactsOf(ITavexEventWebPage* web);

    CTavexAnalysisTime& m_analysis;
    CComPtr<ITavexRecording> m_recording;
    bool m_opened = false;

    CEventCursor m_first;
    CEventCursor m_second;
    bool m_firstStep = true;
    std::vector<DWORD> m_browserWindows;
    DWORD m_recorded[3] = {0, 0, 0};
    std::vector<CStep> m_steps;
    // The first step that ends a stream or fails.
    std::size_t m_firstLoud = kNone;
    // The patterns of the chosen pages, made once rather than per event.
    std::vector<CComBSTR> m_pagePatterns;
    // The facts of each URL met, so a page is matched once rather than at
    // every change to it.
    std::unordered_map<std::u16string, CPageFacts, CTextHash, CTextEqual> m_pages;
    // URLs met before, each in the slot its length and two of its letters
    // pick, compared before the map is hashed: a participant moves among a
    // few pages. Keys of m_pages, which stay put.
    struct CRecentPage {
        const std::u16string* url = nullptr;
        CPageFacts facts;
    };
    static constexpr std::size_t kRecentPages = 16;
    CRecentPage m_recentPages[kRecentPages];
};

class CTimeWalk
{
public:
    CTimeWalk(CTavexAnalysisTime& analysis, CTimeSteps& steps, const CTaskSegments& segments)
        : m_analysis(analysis), m_steps(steps), m_segments(segments)
    {
    }

    double Walk();

private:
    LONGLONG Start(std::size_t i) const { return m_segments[i].start; }
    LONGLONG End(std::size_t i) const { return m_segments[i].end; }
    void AddPiece(LONGLONG pieceEnd, bool countMaximum);

    CTavexAnalysisTime& m_analysis;
    CTimeSteps& m_steps;
    const CTaskSegments& m_segments;

    std::size_t m_next = 0;
    std::size_t m_i = 0;
    bool m_open = false;
    LONGLONG m_s = 0;
    LONGLONG m_total = 0;
    LONGLONG m_maximum = 0;
    double m_pieces = 0.0;
};

bool CTimeSteps::OpenStreams()
{
    const int flags = m_analysis.m_nInputFlags;
    switch (m_analysis.m_nSubKind) {
    case 0:
        return true;
    case 1:
        for (const CString& page : m_analysis.m_arrWebPages)
            m_pagePatterns.emplace_back(page);
        if (!m_first.Open(m_recording, GUID_BrowserEventStream))
            return false;
        m_second.Open(m_recording, GUID_AAEventStream);
        return true;
    case 2:
    case 3:
        return m_first.Open(m_recording, GUID_AAEventStream);
    case 4:
        if ((flags & CTavexAnalysisTime::kInputClicks) && !m_first.Open(m_recording, GUID_MouseEventStream))
            return false;
        if ((flags & CTavexAnalysisTime::kInputKeystrokes) && !m_second.Open(m_recording, GUID_KeybEventStream))
            return false;
        return true;
    default:
        return false;
    }
}

void CTimeWalk::AddPiece(LONGLONG pieceEnd, bool countMaximum)
{
    if (pieceEnd <= m_s)
        return;
    const LONGLONG length = pieceEnd - m_s;
    m_pieces += 1.0;
    m_total += length;
    if (countMaximum && length > m_maximum)
        m_maximum = length;
}

double CTimeWalk::Walk()
{
    const std::size_t n = m_segments.Count();
    const int subKind = m_analysis.m_nSubKind;
    m_open = subKind == 4;
    if (subKind != 0 && n > 0) {
        // Steps before the first segment's start that close nothing only
        // open or close the interval there: the walk starts after them.
        LONGLONG limit = Start(0);
        for (LONGLONG end : {End(0), End(n - 1)}) {
            if (end < std::numeric_limits<LONGLONG>::max())
                limit = std::min(limit, end + 1);
        }
        bool open = m_open;
        m_next = m_steps.QuietSteps(limit, open);
        if (m_next > 0) {
            m_open = open;
            m_s = open ? Start(0) : 0;
        }
    }
    static constexpr StepFlags kNoStep{};
    while (m_i < n) {
        const StepFlags* replayed = &kNoStep;
        if (m_open && Start(m_i) > m_s)
            m_s = Start(m_i);
        bool closeSegment = false;
        if (subKind == 0) {
            m_total += End(m_i) - Start(m_i);
            ++m_i;
        } else {
            replayed = &m_steps.At(m_next++);
            const StepFlags& step = *replayed;
            m_i += static_cast<std::size_t>(step.failures);
            if (step.stop) {
                // Close the open interval piece by piece over the segments
                // that lie before the event.
                while (m_open && m_i < n) {
                    if (Start(m_i) > m_s)
                        m_s = Start(m_i);
                    LONGLONG pieceEnd = 0;
                    if (step.eventTime > End(m_i)) {
                        pieceEnd = End(m_i);
                        AddPiece(pieceEnd, true);
                        ++m_i;
                    } else {
                        pieceEnd = step.eventTime;
                        AddPiece(pieceEnd, true);
                        m_open = false;
                    }
                }
                m_open = false;
                m_s = 0;
            }
            if (step.start && !m_open) {
                m_open = true;
                m_s = step.startAtEvent || m_i >= n ? step.eventTime : Start(m_i);
            }
            // A read that failed has abandoned its segment already; the end
            // it reports is no end of the next one, which would count the
            // open interval from before the gap.
            closeSegment = step.end && step.failures == 0;
        }
        if (!closeSegment && n > 0 && replayed->eventTime > End(n - 1))
            closeSegment = true;
        if (closeSegment) {
            if (m_open && m_i < n && End(m_i) > m_s) {
                m_total += End(m_i) - m_s;
                m_pieces += 1.0;
            }
            ++m_i;
        }
    }

    const double divisor = TimeUnitDivisor(m_analysis.m_nUnit);
    const double total = static_cast<double>(m_total) / divisor;
    if (subKind != 4)
        return total;
    const int flags = m_analysis.m_nInputFlags;
    if ((flags & CTavexAnalysisTime::kInputAverage) && m_pieces >= 1.0)
        return total / m_pieces;
    if (flags & CTavexAnalysisTime::kInputMaximum)
        return static_cast<double>(m_maximum) / divisor;
    return total;
}

void CTimeSteps::Step(StepFlags& step)
{
    switch (m_analysis.m_nSubKind) {
    case 1:
        StepWebPages(step);
        break;
    case 2:
        StepWindows(step);
        break;
    case 3:
        StepApplications(step);
        break;
    case 4:
        StepInputs(step);
        break;
    default:
        step.end = true;
        break;
    }
}

void CTimeSteps::StepInputs(StepFlags& step)
{
    LONGLONG mouseTime = kNoTime;
    LONGLONG keyTime = kNoTime;
    if (m_first.IsOpen()) {
        for (;;) {
            CEventFacts* facts = nullptr;
            ITavexEvent* event = nullptr;
            const HRESULT hr = m_first.Next(facts, event);
            if (FAILED(hr))
                ++step.failures;
            if (hr != S_OK)
                break;
            if (!facts->read) {
                ReadKind<ITavexEventMouse>(*facts, event);
                ITavexEventMouse* mouse = Typed<ITavexEventMouse>(facts);
                int buttons = 0;
                facts->passes = mouse && SUCCEEDED(mouse->GetButtonFlags(&buttons)) &&
                                (static_cast<DWORD>(buttons) & kClickBits) && GetEventTime(mouse, facts->time);
            }
            if (!facts->typed)
                break;
            if (facts->passes) {
                mouseTime = facts->time;
                break;
            }
        }
    }
    if (m_second.IsOpen()) {
        CEventFacts* facts = nullptr;
        ITavexEvent* event = nullptr;
        const HRESULT hr = m_second.Next(facts, event);
        if (FAILED(hr))
            ++step.failures;
        if (hr == S_OK) {
            if (!facts->read) {
                ReadKind<ITavexEventKeyb>(*facts, event);
                ITavexEventKeyb* key = Typed<ITavexEventKeyb>(facts);
                facts->timed = key && GetEventTime(key, facts->time);
            }
            if (facts->timed)
                keyTime = facts->time;
        }
    }
    // Only both streams at their end end the walk: a click and a keystroke
    // of the same millisecond are two inputs, the click taken first.
    if (mouseTime == kNoTime && keyTime == kNoTime) {
        step.end = true;
        return;
    }
    step.start = step.stop = step.startAtEvent = true;
    if (mouseTime <= keyTime) {
        step.eventTime = mouseTime;
        if (keyTime != kNoTime)
            m_second.PushBack();
    } else {
        step.eventTime = keyTime;
        if (mouseTime != kNoTime)
            m_first.PushBack();
    }
}

const CEventFacts* CTimeSteps::NextFocusEvent(CEventCursor& cursor, StepFlags& step)
{
    for (;;) {
        CEventFacts* facts = nullptr;
        ITavexEvent* event = nullptr;
        const HRESULT hr = cursor.Next(facts, event);
        if (FAILED(hr))
            ++step.failures;
        if (hr != S_OK)
            return nullptr;
        if (!facts->read) {
            ReadKind<ITavexEventAA>(*facts, event);
            ITavexEventAA* window = Typed<ITavexEventAA>(facts);
            int id = 0;
            int second = 0;
            int depth = 0;
            facts->passes = window && SUCCEEDED(window->GetEventInfo(&id, &second, &depth)) && id == kFocusEvent;
            facts->timed = facts->passes && GetEventTime(window, facts->time);
        }
        if (!facts->typed)
            return nullptr;
        if (facts->passes)
            return facts;
    }
}

void CTimeSteps::StepWindows(StepFlags& step)
{
    const CEventFacts* facts = NextFocusEvent(m_first, step);
    ITavexEventAA* focus = Typed<ITavexEventAA>(facts);
    if (!focus) {
        step.end = true;
        return;
    }
    if (facts->timed)
        step.eventTime = facts->time;
    int which = 0;
    if (SUCCEEDED(focus->MatchText(m_analysis.m_bstrMatchText, &which, m_analysis.m_nTextFlags | 0x1C))) {
        if (which != 0)
            step.start = step.startAtEvent = true;
        else
            step.stop = true;
    }
}

void CTimeSteps::FindFirstInput(const GUID& streamID, bool clicksOnly, LONGLONG& time, int& tag)
{
    time = kNoTime;
    tag = -1;
    // Only the first events are read: a stream of its own, not the run's.
    CComPtr<ITavexEventStream> stream;
    CComPtr<IEnumTavexEvent> events;
    if (OpenEventStream(m_recording, streamID, stream, events) != EStreamOpen::Ok)
        return;
    for (;;) {
        CComPtr<ITavexEvent> event;
        if (events->Next(1, &event.p, nullptr) != S_OK || !event)
            return;
        if (clicksOnly) {
            CComQIPtr<ITavexEventMouse> mouse(event);
            int buttons = 0;
            if (!mouse || FAILED(mouse->GetButtonFlags(&buttons)) || !(static_cast<DWORD>(buttons) & kClickBits))
                continue;
        } else if (!CComQIPtr<ITavexEventKeyb>(event)) {
            return;
        }
        LONGLONG eventTime = 0;
        int eventTag = -1;
        if (GetEventTime(event, eventTime))
            time = eventTime;
        if (SUCCEEDED(event->GetAppTag(&eventTag)))
            tag = eventTag;
        return;
    }
}

void CTimeSteps::StepApplications(StepFlags& step)
{
    const CEventFacts* facts = NextFocusEvent(m_first, step);
    ITavexEventAA* focus = Typed<ITavexEventAA>(facts);
    if (!focus) {
        step.end = true;
    } else {
        if (facts->timed)
            step.eventTime = facts->time;
        int tag = 0;
        if (SUCCEEDED(focus->GetAppTag(&tag)) && m_analysis.HasAppTag(tag))
            step.start = step.startAtEvent = true;
        else
            step.stop = true;
    }
    if (!m_firstStep)
        return;
    // Before the first focus change the participant works in whatever
    // application took the first click or keystroke.
    LONGLONG keyTime = kNoTime;
    LONGLONG clickTime = kNoTime;
    int keyTag = -1;
    int clickTag = -1;
    FindFirstInput(GUID_KeybEventStream, false, keyTime, keyTag);
    FindFirstInput(GUID_MouseEventStream, true, clickTime, clickTag);
    if (keyTag < 0 && clickTag < 0)
        return;
    const bool click = clickTime < keyTime;
    const LONGLONG candidateTime = click ? clickTime : keyTime;
    const int candidateTag = click ? clickTag : keyTag;
    if ((candidateTime <= step.eventTime || step.eventTime == 0) && m_analysis.HasAppTag(candidateTag)) {
        step.start = true;
        step.startAtEvent = false;
        step.eventTime = candidateTime;
        if (focus)
            m_first.PushBack();
    }
}

bool CTimeSteps::IsRecordedHandle(DWORD handle) const
{
    if (handle == m_recorded[0] || handle == m_recorded[1] || handle == m_recorded[2])
        return true;
    return m_recorded[0] == 0 && m_recorded[1] == 0 && m_recorded[2] != 0;
}

void CTimeSteps::StepWebPages(StepFlags& step)
{
    ITavexEventWebPage* web = nullptr;
    LONGLONG webTime = kNoTime;
    int pageFlags = 0;
    for (;;) {
        const bool first = m_first.Count() == 0;
        CEventFacts* facts = nullptr;
        ITavexEvent* event = nullptr;
        const HRESULT hr = m_first.Next(facts, event);
        if (FAILED(hr))
            ++step.failures;
        if (hr != S_OK)
            break;
        if (!facts->read) {
            ReadKind<ITavexEventWebPage>(*facts, event);
            ITavexEventWebPage* page = Typed<ITavexEventWebPage>(facts);
            if (page && FAILED(page->GetPageEventFlags(&facts->flags)))
                facts->flags = 0;
            facts->timed = page && GetEventTime(page, facts->time);
        }
        ITavexEventWebPage* page = Typed<ITavexEventWebPage>(facts);
        if (!page)
            break;
        if (!first && !(facts->flags & kPageChangeFlags))
            continue;
        if (facts->timed) {
            web = page;
            webTime = facts->time;
            pageFlags = facts->flags;
        }
        break;
    }

    ITavexEventAA* focus = nullptr;
    LONGLONG focusTime = kNoTime;
    if (m_second.IsOpen()) {
        const CEventFacts* facts = NextFocusEvent(m_second, step);
        focus = Typed<ITavexEventAA>(facts);
        if (focus && facts->timed)
            focusTime = facts->time;
    }

    // Only both streams at their end end the walk. A focus change and a page
    // change of the same millisecond: the focus first, so the page is judged
    // in the window that has just taken the focus.
    if (webTime == kNoTime && focusTime == kNoTime) {
        step.end = true;
        return;
    }
    if (focusTime <= webTime) {
        step.eventTime = focusTime;
        if (web)
            m_first.PushBack();
        m_recorded[0] = ReadHandle(focus, &ITavexEventAA::GetHWND);
        m_recorded[1] = ReadHandle(focus, &ITavexEventAA::GetWindowHwnd);
        m_recorded[2] = ReadHandle(focus, &ITavexEventAA::GetRelatedHwnd);
        const bool browser = std::any_of(std::begin(m_recorded), std::end(m_recorded), [&](DWORD handle) {
            return std::find(m_browserWindows.begin(), m_browserWindows.end(), handle) != m_browserWindows.end();
        });
        if (browser)
            step.start = step.startAtEvent = true;
        else
            step.stop = true;
        return;
    }

    step.eventTime = webTime;
    if (focus)
        m_second.PushBack();
    const DWORD handle = ReadHandle(web, &ITavexEventWebPage::GetHWND);
    const CPageFacts page = PageFactsOf(web);
    auto listed = std::find(m_browserWindows.begin(), m_browserWindows.end(), handle);
    if (page.chosen) {
        if (IsRecordedHandle(handle)) {
            step.start = true;
            step.startAtEvent = (pageFlags & kPageChangeFlags) != 0;
        }
        if (handle != 0 && listed == m_browserWindows.end())
            m_browserWindows.push_back(handle);
        return;
    }
    if (page.script)
        return;
    if (IsRecordedHandle(handle))
        step.stop = true;
    if (listed != m_browserWindows.end())
        m_browserWindows.erase(listed);
}

bool CTimeSteps::IsChosenPage(ITavexEventWebPage* web) const
{
    for (const CComBSTR& pattern : m_pagePatterns) {
        int which = 0;
        if (SUCCEEDED(web->MatchText(pattern, &which, kUrlEqualsFlags)) && (which & 0x10))
            return true;
    }
    return false;
}

CPageFacts CTimeSteps::PageFactsOf(ITavexEventWebPage* web)
{
    // The match compares the URL alone, so its answer is the URL's.
    CComBSTR url;
    if (FAILED(web->GetURL(&url)))
        return {IsChosenPage(web), false};
    const std::u16string_view text(url.m_str ? url.m_str : u"", url.Length());
    const std::size_t size = text.size();
    const std::size_t pick = size == 0 ? 0 : (size + 3u * text[size / 2] + 5u * text[size - 1]) % kRecentPages;
    CRecentPage& recent = m_recentPages[pick];
    if (recent.url && CTextEqual()(*recent.url, text))
        return recent.facts;
    auto known = m_pages.find(text);
    if (known == m_pages.end()) {
        const CPageFacts facts{IsChosenPage(web),
                               IsScriptUrl(QStringView(text.data(), static_cast<qsizetype>(text.size())))};
        known = m_pages.emplace(std::u16string(text), facts).first;
    }
    recent = {&known->first, known->second};
    return known->second;
}

bool CTavexAnalysisTime::ComputeTask(ITavexTaskInfo* task, VARIANT* value)
{
    if (!value)
        return false;
    CComPtr<ITavexHostProject> project(Project());
    if (!project)
        return false;
    CComPtr<ITavexRecording> recording;
    if (RunStreams().OpenRecording(project, task, recording) != EStreamOpen::Ok)
        return false;
    if (m_nSubKind < 0 || m_nSubKind > 4)
        return false;
    CTimeSteps& steps = RunStreams().Data<CTimeSteps>(*this, recording);
    if (!steps.Opened())
        return SetNumber(value, kAnalysisMissingValue);
    CTaskSegments& segments = RunStreams().Segments();
    if (!segments.Read(task))
        return false;
    if (segments.Empty())
        return SetNumber(value, kAnalysisMissingValue);
    m_bSelectedApps = m_nSubKind == 3 ? TRUE : FALSE;
    CollectAppTags(recording);
    CTimeWalk walk(*this, steps, segments);
    return SetNumber(value, walk.Walk());
}
