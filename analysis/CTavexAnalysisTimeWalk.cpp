// The walk of CTavexAnalysisTime over one task's segments and its step
// routines. Each enumerator starts at the recording's start; an event read
// but not used yet is pushed back by Reset and Skip over the events before it.
#include <analysis/CTavexAnalysisTime.h>

#include <analysis/AnalysisUnits_p.h>
#include <analysis/TaskFrame_p.h>
#include <analysis/UrlScheme_p.h>

#include <algorithm>
#include <limits>

using namespace tavex::analysis;

namespace {

constexpr LONGLONG kNoTime = std::numeric_limits<LONGLONG>::max();
constexpr int kFocusEvent = 0x8005;
// Button flags of a button or wheel action.
constexpr DWORD kClickBits = 0x731F0F;
constexpr int kPageChangeFlags = 0x01 | 0x80;
// URL only, case-sensitive, the whole text: the URL must equal the page.
constexpr int kUrlEqualsFlags = 0x43;

// One enumerator with the number of events read from it.
class CEventCursor
{
public:
    bool Open(ITavexRecording* recording, const GUID& streamID)
    {
        CComPtr<ITavexEventStream> stream;
        return OpenEventStream(recording, streamID, stream, m_events) == EStreamOpen::Ok;
    }
    bool IsOpen() const { return m_events != nullptr; }
    ULONG Count() const { return m_count; }

    // S_OK with an event, S_FALSE at the end, or the enumerator's failure.
    HRESULT Next(CComPtr<ITavexEvent>& event)
    {
        event.Release();
        if (!m_events || m_broken)
            return S_FALSE;
        const HRESULT hr = m_events->Next(1, &event.p, nullptr);
        if (FAILED(hr))
            return hr;
        if (hr != S_OK || !event) {
            event.Release();
            return S_FALSE;
        }
        ++m_count;
        return S_OK;
    }

    // The next Next gives the last event read again. A cursor that cannot
    // go back is treated as ended, so the walk cannot loop.
    void PushBack()
    {
        if (!m_events || m_count == 0)
            return;
        --m_count;
        if (FAILED(m_events->Reset()) || (m_count > 0 && FAILED(m_events->Skip(m_count))))
            m_broken = true;
    }

private:
    CComPtr<IEnumTavexEvent> m_events;
    ULONG m_count = 0;
    bool m_broken = false;
};

DWORD HandleOf(const VARIANT& handle)
{
    return handle.vt == VT_UI4 || handle.vt == VT_UINT ? handle.ulVal : 0;
}

template <class Event, class Getter> DWORD ReadHandle(Event* event, Getter getter)
{
    VARIANT handle;
    VariantInit(&handle);
    const DWORD value = SUCCEEDED((event->*getter)(&handle)) ? HandleOf(handle) : 0;
    VariantClear(&handle);
    return value;
}

struct StepFlags {
    bool start = false;
    bool stop = false;
    bool end = false;
    bool startAtEvent = false;
    LONGLONG eventTime = 0;
};

} // namespace

class CTimeWalk
{
public:
    CTimeWalk(CTavexAnalysisTime& analysis, ITavexRecording* recording, const CTaskSegments& segments)
        : m_analysis(analysis), m_recording(recording), m_segments(segments)
    {
    }

    // False when a needed stream is missing (the task's value is then missing).
    bool OpenStreams();
    double Walk();

private:
    LONGLONG Start(std::size_t i) const { return m_segments[i].start; }
    LONGLONG End(std::size_t i) const { return m_segments[i].end; }
    void AddPiece(LONGLONG pieceEnd, bool countMaximum);

    void Step(StepFlags& step);
    void StepInputs(StepFlags& step);
    void StepWindows(StepFlags& step);
    void StepApplications(StepFlags& step);
    void StepWebPages(StepFlags& step);
    // The next focus event of the window stream; null at its end or failure.
    CComQIPtr<ITavexEventAA> NextFocusEvent(CEventCursor& cursor);
    void FindFirstInput(const GUID& streamID, bool clicksOnly, LONGLONG& time, int& tag);
    bool IsRecordedHandle(DWORD handle) const;

    CTavexAnalysisTime& m_analysis;
    ITavexRecording* m_recording;
    const CTaskSegments& m_segments;

    CEventCursor m_first;
    CEventCursor m_second;

    std::size_t m_i = 0;
    bool m_open = false;
    LONGLONG m_s = 0;
    LONGLONG m_total = 0;
    LONGLONG m_maximum = 0;
    double m_pieces = 0.0;
    bool m_firstStep = true;
    std::vector<DWORD> m_browserWindows;
    DWORD m_recorded[3] = {0, 0, 0};
};

bool CTimeWalk::OpenStreams()
{
    const int flags = m_analysis.m_nInputFlags;
    switch (m_analysis.m_nSubKind) {
    case 0:
        return true;
    case 1:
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
    while (m_i < n) {
        StepFlags step;
        if (m_open && Start(m_i) > m_s)
            m_s = Start(m_i);
        bool closeSegment = false;
        if (subKind == 0) {
            m_total += End(m_i) - Start(m_i);
            ++m_i;
        } else {
            Step(step);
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
            closeSegment = step.end;
        }
        if (!closeSegment && n > 0 && step.eventTime > End(n - 1))
            closeSegment = true;
        if (closeSegment) {
            if (m_open && m_i < n && End(m_i) > m_s) {
                m_total += End(m_i) - m_s;
                m_pieces += 1.0;
            }
            ++m_i;
        }
        m_firstStep = false;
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

void CTimeWalk::Step(StepFlags& step)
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

void CTimeWalk::StepInputs(StepFlags& step)
{
    LONGLONG mouseTime = kNoTime;
    LONGLONG keyTime = kNoTime;
    if (m_first.IsOpen()) {
        for (;;) {
            CComPtr<ITavexEvent> event;
            const HRESULT hr = m_first.Next(event);
            if (FAILED(hr))
                ++m_i;
            if (hr != S_OK)
                break;
            CComQIPtr<ITavexEventMouse> mouse(event);
            if (!mouse)
                break;
            int buttons = 0;
            LONGLONG time = 0;
            if (SUCCEEDED(mouse->GetButtonFlags(&buttons)) && (static_cast<DWORD>(buttons) & kClickBits) &&
                GetEventTime(mouse, time)) {
                mouseTime = time;
                break;
            }
        }
    }
    if (m_second.IsOpen()) {
        CComPtr<ITavexEvent> event;
        const HRESULT hr = m_second.Next(event);
        if (FAILED(hr))
            ++m_i;
        CComQIPtr<ITavexEventKeyb> key(event);
        LONGLONG time = 0;
        if (key && GetEventTime(key, time))
            keyTime = time;
    }
    if (mouseTime == keyTime) {
        step.end = true;
        return;
    }
    step.start = step.stop = step.startAtEvent = true;
    if (mouseTime < keyTime) {
        step.eventTime = mouseTime;
        if (keyTime != kNoTime)
            m_second.PushBack();
    } else {
        step.eventTime = keyTime;
        if (mouseTime != kNoTime)
            m_first.PushBack();
    }
}

CComQIPtr<ITavexEventAA> CTimeWalk::NextFocusEvent(CEventCursor& cursor)
{
    for (;;) {
        CComPtr<ITavexEvent> event;
        const HRESULT hr = cursor.Next(event);
        if (FAILED(hr))
            ++m_i;
        if (hr != S_OK)
            return nullptr;
        CComQIPtr<ITavexEventAA> window(event);
        if (!window)
            return nullptr;
        int id = 0;
        int second = 0;
        int depth = 0;
        if (SUCCEEDED(window->GetEventInfo(&id, &second, &depth)) && id == kFocusEvent)
            return window;
    }
}

void CTimeWalk::StepWindows(StepFlags& step)
{
    CComQIPtr<ITavexEventAA> focus = NextFocusEvent(m_first);
    if (!focus) {
        step.end = true;
        return;
    }
    LONGLONG time = 0;
    if (GetEventTime(focus, time))
        step.eventTime = time;
    int which = 0;
    if (SUCCEEDED(focus->MatchText(m_analysis.m_bstrMatchText, &which, m_analysis.m_nTextFlags | 0x1C))) {
        if (which != 0)
            step.start = step.startAtEvent = true;
        else
            step.stop = true;
    }
}

void CTimeWalk::FindFirstInput(const GUID& streamID, bool clicksOnly, LONGLONG& time, int& tag)
{
    time = kNoTime;
    tag = -1;
    CEventCursor cursor;
    if (!cursor.Open(m_recording, streamID))
        return;
    for (;;) {
        CComPtr<ITavexEvent> event;
        if (cursor.Next(event) != S_OK)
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

void CTimeWalk::StepApplications(StepFlags& step)
{
    CComQIPtr<ITavexEventAA> focus = NextFocusEvent(m_first);
    if (!focus) {
        step.end = true;
    } else {
        LONGLONG time = 0;
        if (GetEventTime(focus, time))
            step.eventTime = time;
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

bool CTimeWalk::IsRecordedHandle(DWORD handle) const
{
    if (handle == m_recorded[0] || handle == m_recorded[1] || handle == m_recorded[2])
        return true;
    return m_recorded[0] == 0 && m_recorded[1] == 0 && m_recorded[2] != 0;
}

void CTimeWalk::StepWebPages(StepFlags& step)
{
    CComQIPtr<ITavexEventWebPage> web;
    LONGLONG webTime = kNoTime;
    int pageFlags = 0;
    for (;;) {
        const bool first = m_first.Count() == 0;
        CComPtr<ITavexEvent> event;
        const HRESULT hr = m_first.Next(event);
        if (FAILED(hr))
            ++m_i;
        if (hr != S_OK)
            break;
        CComQIPtr<ITavexEventWebPage> page(event);
        if (!page)
            break;
        int flags = 0;
        if (FAILED(page->GetPageEventFlags(&flags)))
            flags = 0;
        if (!first && !(flags & kPageChangeFlags))
            continue;
        LONGLONG time = 0;
        if (GetEventTime(page, time)) {
            web = page;
            webTime = time;
            pageFlags = flags;
        }
        break;
    }

    CComQIPtr<ITavexEventAA> focus;
    LONGLONG focusTime = kNoTime;
    if (m_second.IsOpen()) {
        focus = NextFocusEvent(m_second);
        LONGLONG time = 0;
        if (focus && GetEventTime(focus, time))
            focusTime = time;
    }

    if (webTime == focusTime) {
        step.end = true;
        return;
    }
    if (focusTime < webTime) {
        step.eventTime = focusTime;
        if (web)
            m_first.PushBack();
        m_recorded[0] = ReadHandle(focus.p, &ITavexEventAA::GetHWND);
        m_recorded[1] = ReadHandle(focus.p, &ITavexEventAA::GetWindowHwnd);
        m_recorded[2] = ReadHandle(focus.p, &ITavexEventAA::GetRelatedHwnd);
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
    const DWORD handle = ReadHandle(web.p, &ITavexEventWebPage::GetHWND);
    bool matched = false;
    for (const CString& page : m_analysis.m_arrWebPages) {
        CComBSTR pattern(page);
        int which = 0;
        if (SUCCEEDED(web->MatchText(pattern, &which, kUrlEqualsFlags)) && (which & 0x10)) {
            matched = true;
            break;
        }
    }
    auto listed = std::find(m_browserWindows.begin(), m_browserWindows.end(), handle);
    if (matched) {
        if (IsRecordedHandle(handle)) {
            step.start = true;
            step.startAtEvent = (pageFlags & kPageChangeFlags) != 0;
        }
        if (handle != 0 && listed == m_browserWindows.end())
            m_browserWindows.push_back(handle);
        return;
    }
    CComBSTR url;
    if (SUCCEEDED(web->GetURL(&url)) && IsScriptUrl(url.ToCString()))
        return;
    if (IsRecordedHandle(handle))
        step.stop = true;
    if (listed != m_browserWindows.end())
        m_browserWindows.erase(listed);
}

bool CTavexAnalysisTime::ComputeTask(ITavexTaskInfo* task, VARIANT* value)
{
    if (!value)
        return false;
    CComPtr<ITavexHostProject> project(Project());
    if (!project)
        return false;
    CComPtr<ITavexRecording> recording;
    if (OpenTaskRecording(project, task, recording) != EStreamOpen::Ok)
        return false;
    if (m_nSubKind < 0 || m_nSubKind > 4)
        return false;
    CTaskSegments segments;
    CTimeWalk walk(*this, recording, segments);
    if (!walk.OpenStreams())
        return SetNumber(value, kAnalysisMissingValue);
    if (!segments.Read(task))
        return false;
    if (segments.Empty())
        return SetNumber(value, kAnalysisMissingValue);
    m_bSelectedApps = m_nSubKind == 3 ? TRUE : FALSE;
    CollectAppTags(recording);
    return SetNumber(value, walk.Walk());
}
