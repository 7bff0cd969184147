// The render engine: a front-end filter with one output pin per group of the
// timeline. A video pin delivers the group's frames on its frame grid from 0
// to the group's last stop; an audio pin the group's PCM over the same span.
// An audio group with no format yet plays silence over the whole timeline.
// A render range narrows that span to its part of the timeline, whose start
// is then the pins' time 0.
// What a frame or a block of sound holds is composed in Compose.cpp.
#include <platform/dshow/editing/Compose_p.h>
#include <platform/dshow/editing/PropertySetter_p.h>
#include <platform/dshow/editing/TimelineNodes_p.h>

#include <platform/dshow/GraphInterfaces.h>
#include <platform/dshow/MediaType.h>
#include <platform/dshow/Source.h>
#include <platform/dshow/SourceSeeking.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace tavex::dshow::editing {

namespace {

TAVEX_MEDIA_GUID(CLSID_TimelineFrontEnd, "4C1E6B0D-2F8A-4E55-8E36-6A9D0C5B7E21");

// Times of frame n on a grid of fps frames a second.
REFERENCE_TIME FrameTime(LONGLONG n, double fps)
{
    return static_cast<REFERENCE_TIME>(std::llround(static_cast<double>(n) * 1e7 / fps));
}

// An audio group given only its major type (a recording without sound) plays
// in this format: silence over the whole timeline until a source gives the
// group a format of its own.
constexpr WAVEFORMATEX kDefaultAudio{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};

bool IsBareAudio(const AM_MEDIA_TYPE& mt)
{
    return mt.majortype == MEDIATYPE_Audio && mt.formattype == GUID_NULL && mt.cbFormat == 0;
}

// The type a group's pin delivers.
HRESULT PinType(const AM_MEDIA_TYPE& group, CMediaType& out)
{
    if (!IsBareAudio(group))
        return out.Set(group);
    out.InitMediaType();
    return CreateAudioMediaType(&kDefaultAudio, &out, TRUE);
}

// The end of what a group's pin plays, under the tree lock.
REFERENCE_TIME PinEnd(CTimelineImpl* timeline, CTimelineNode* group)
{
    if (!IsBareAudio(group->GroupType()))
        return group->LastStop();
    REFERENCE_TIME end = 0;
    timeline->GetDuration(&end);
    return end;
}

class CFrontEnd;

class CGroupPin final : public CSourceStream, public CSourceSeeking
{
public:
    CGroupPin(HRESULT* phr, CFrontEnd* filter, CTimelineImpl* timeline, CTimelineNode* group, LPCWSTR name,
              REFERENCE_TIME rangeStart, REFERENCE_TIME rangeStop);

    // Both CUnknown sides answer through the pin.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        return CSourceStream::GetOwner()->QueryInterface(riid, ppv);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return CSourceStream::GetOwner()->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return CSourceStream::GetOwner()->Release(); }
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_OF(IMediaSeeking))
            return CSourceSeeking::NonDelegatingQueryInterface(riid, ppv);
        return CSourceStream::NonDelegatingQueryInterface(riid, ppv);
    }

    HRESULT GetMediaType(CMediaType* pmt) override { return pmt->Set(m_type); }
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override
    {
        pRequest->cBuffers = std::max<LONG>(pRequest->cBuffers, 4);
        pRequest->cbBuffer = std::max<LONG>(pRequest->cbBuffer, BufferSize());
        ALLOCATOR_PROPERTIES actual{};
        const HRESULT hr = pAlloc->SetProperties(pRequest, &actual);
        if (FAILED(hr))
            return hr;
        return actual.cbBuffer < pRequest->cbBuffer ? E_FAIL : S_OK;
    }
    HRESULT FillBuffer(IMediaSample* pSample) override;
    HRESULT OnThreadStartPlay() override
    {
        REFERENCE_TIME start, stop;
        double rate;
        {
            CAutoLock lock(&m_shared);
            start = m_rtStart;
            stop = m_rtStop;
            rate = m_dRateSeeking;
            m_startTime = start;
            if (m_video) {
                // The first frame of the grid at or after the start, by the
                // grid's own rounded times: a seek to a frame's stamp shows it.
                LONGLONG n = static_cast<LONGLONG>(std::floor(static_cast<double>(start) * m_fps / 1e7));
                while (n > 0 && FrameTime(n - 1, m_fps) >= start)
                    --n;
                while (FrameTime(n, m_fps) < start)
                    ++n;
                m_frame = n;
            } else {
                const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(m_type.pbFormat);
                m_sample = static_cast<LONGLONG>(static_cast<double>(start) * wfx->nSamplesPerSec / 1e7);
            }
        }
        return DeliverNewSegment(start, stop, rate);
    }

    // The group's end as the tree has it now.
    void Refresh()
    {
        REFERENCE_TIME end;
        {
            std::lock_guard<std::recursive_mutex> lock(m_timeline->TreeLock());
            end = PinEnd(m_timeline, m_group);
        }
        CAutoLock lock(&m_shared);
        const REFERENCE_TIME old = Length();
        m_end = end;
        if (m_rtStop == old)
            m_rtStop = Length();
        m_rtDuration = Length();
    }

    // A new range: the pin plays all of it from its start.
    void SetRange(REFERENCE_TIME start, REFERENCE_TIME stop)
    {
        CAutoLock lock(&m_shared);
        m_rangeStart = start;
        m_rangeStop = stop;
        m_rtStart = 0;
        m_rtStop = Length();
        m_rtDuration = Length();
    }

    bool IsVideo() const { return m_video; }
    bool Streaming() { return ThreadExists() != FALSE; }
    // Restarted at start by another video pin's seek: the seek of this pin
    // that the same graph seek brings next has nothing left to do.
    void JoinSeek(REFERENCE_TIME start)
    {
        CAutoLock lock(&m_shared);
        m_rtStart = start;
        m_joinedAt = start;
        m_joined = true;
    }

protected:
    HRESULT ChangeStart() override;
    HRESULT ChangeStop() override { return S_OK; }
    HRESULT ChangeRate() override { return m_dRateSeeking == 1.0 ? S_OK : E_INVALIDARG; }

private:
    friend class CFrontEnd;
    HRESULT Restart()
    {
        if (ThreadExists()) {
            BeginRestart();
            DeliverBeginFlush();
            StopFlushed();
            DeliverEndFlush();
            Run();
        }
        return S_OK;
    }
    // Stops the thread of a pin whose downstream is flushing. The thread
    // may be about to fill a frame the flush would only throw away: it
    // skips the composing meanwhile.
    void StopFlushed()
    {
        {
            CAutoLock lock(&m_shared);
            m_flushed = true;
        }
        {
            std::lock_guard<std::mutex> lock(m_restartLock);
            m_restarting = false;
        }
        m_restartChanged.notify_all();
        Stop();
        CAutoLock lock(&m_shared);
        m_flushed = false;
    }
    // A flush on its way: the flush lets go of the frame downstream holds,
    // and the thread, free again, would compose the next one only to have
    // it thrown away while the restart waits for it. It waits for the flush
    // to begin instead (WaitRestart).
    void BeginRestart()
    {
        std::lock_guard<std::mutex> lock(m_restartLock);
        m_restarting = true;
    }
    void WaitRestart()
    {
        std::unique_lock<std::mutex> lock(m_restartLock);
        m_restartChanged.wait(lock, [this] { return !m_restarting; });
    }
    // The sound's first sample of the range: the one playing at its start.
    LONGLONG RangeSample(LONGLONG rate) const { return m_rangeStart * rate / 10000000; }
    // The range's part of the group, from the range start (stop -1: to the
    // group's end).
    REFERENCE_TIME Length() const
    {
        const REFERENCE_TIME stop = m_rangeStop >= 0 ? std::min(m_rangeStop, m_end) : m_end;
        return std::max<REFERENCE_TIME>(stop - m_rangeStart, 0);
    }
    LONG BufferSize() const
    {
        if (m_video)
            return static_cast<LONG>(m_type.lSampleSize);
        const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(m_type.pbFormat);
        return static_cast<LONG>(wfx->nAvgBytesPerSec / 10 + wfx->nBlockAlign);
    }

    CCritSec m_shared;
    CComPtr<IAMTimeline> m_timelineRef;
    CTimelineImpl* m_timeline;
    CComPtr<CTimelineNode> m_group;
    CMediaType m_type;
    bool m_video;
    double m_fps;
    REFERENCE_TIME m_end;
    REFERENCE_TIME m_rangeStart;
    REFERENCE_TIME m_rangeStop;
    REFERENCE_TIME m_startTime = 0;
    LONGLONG m_frame = 0;
    LONGLONG m_sample = 0;
    bool m_joined = false;
    REFERENCE_TIME m_joinedAt = 0;
    bool m_flushed = false; // downstream flushes until the thread stops
    std::mutex m_restartLock;
    std::condition_variable m_restartChanged;
    bool m_restarting = false; // a flush is about to begin
    std::unique_ptr<Composer> m_composer;
};

class CFrontEnd final : public CSource
{
public:
    explicit CFrontEnd(HRESULT* phr) : CSource(u"Timeline front end", nullptr, CLSID_TimelineFrontEnd, phr) {}

    // A seek moves every video group of the timeline as one: all are flushed
    // and stopped before any starts again. A filter that pairs the pictures
    // of two groups by their times (the camera inset) would otherwise pair
    // a picture from before the seek with one from after it, or drop the
    // first pictures after it.
    HRESULT RestartVideo(CGroupPin* from, REFERENCE_TIME start)
    {
        std::vector<CGroupPin*> pins;
        for (CSourceStream* stream : m_paStreams) {
            auto* pin = static_cast<CGroupPin*>(stream);
            if (pin->IsVideo() && pin->Streaming())
                pins.push_back(pin);
        }
        if (pins.size() < 2)
            return from->Restart();
        for (CGroupPin* pin : pins)
            pin->BeginRestart();
        for (CGroupPin* pin : pins)
            pin->DeliverBeginFlush();
        for (CGroupPin* pin : pins)
            pin->StopFlushed();
        for (CGroupPin* pin : pins)
            if (pin != from)
                pin->JoinSeek(start);
        for (CGroupPin* pin : pins)
            pin->DeliverEndFlush();
        for (CGroupPin* pin : pins)
            pin->Run();
        return S_OK;
    }
};

HRESULT CGroupPin::ChangeStart()
{
    REFERENCE_TIME start;
    {
        CAutoLock lock(&m_shared);
        start = m_rtStart;
        const bool joined = m_joined && m_joinedAt == start;
        m_joined = false;
        if (joined)
            return S_OK;
    }
    if (!m_video)
        return Restart();
    return static_cast<CFrontEnd*>(m_pFilter)->RestartVideo(this, start);
}

CGroupPin::CGroupPin(HRESULT* phr, CFrontEnd* filter, CTimelineImpl* timeline, CTimelineNode* group, LPCWSTR name,
                     REFERENCE_TIME rangeStart, REFERENCE_TIME rangeStop)
    : CSourceStream(u"Group pin", phr, filter, name),
      CSourceSeeking(u"Group seeking", static_cast<IPin*>(this), phr, &m_shared), m_timelineRef(timeline),
      m_timeline(timeline), m_group(group), m_rangeStart(rangeStart), m_rangeStop(rangeStop)
{
    PinType(group->GroupType(), m_type);
    m_video = m_type.majortype == MEDIATYPE_Video;
    m_fps = group->Fps() > 0 ? group->Fps() : 15.0;
    // Downstream encoders take the rate from the type.
    if (m_video && m_type.cbFormat >= sizeof(VIDEOINFOHEADER))
        reinterpret_cast<VIDEOINFOHEADER*>(m_type.pbFormat)->AvgTimePerFrame = std::llround(1e7 / m_fps);
    {
        std::lock_guard<std::recursive_mutex> lock(timeline->TreeLock());
        m_end = PinEnd(timeline, group);
    }
    m_rtDuration = Length();
    m_rtStop = Length();
    m_composer = MakeComposer(group, m_type);
}

HRESULT CGroupPin::FillBuffer(IMediaSample* pSample)
{
    WaitRestart();
    CAutoLock lock(&m_shared);
    BYTE* data = nullptr;
    pSample->GetPointer(&data);
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    if (m_flushed) {
        // Refused downstream whatever it holds.
        pSample->SetActualDataLength(0);
        return S_OK;
    }
    if (m_video) {
        start = FrameTime(m_frame, m_fps);
        if (start >= m_rtStop)
            return S_FALSE;
        stop = FrameTime(m_frame + 1, m_fps);
        const LONG size = std::min<LONG>(pSample->GetSize(), static_cast<LONG>(m_type.lSampleSize));
        {
            std::lock_guard<std::recursive_mutex> tree(m_timeline->TreeLock());
            m_composer->Video(m_rangeStart + start, data, size);
        }
        pSample->SetActualDataLength(size);
        ++m_frame;
    } else {
        const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(m_type.pbFormat);
        const LONGLONG rate = wfx->nSamplesPerSec;
        start = m_sample * 10000000 / rate;
        if (start >= m_rtStop)
            return S_FALSE;
        const LONGLONG last = (m_rtStop * rate + 9999999) / 10000000;
        const LONGLONG count = std::min<LONGLONG>(rate / 10, last - m_sample);
        const LONG size = static_cast<LONG>(count * wfx->nBlockAlign);
        if (size > pSample->GetSize())
            return E_FAIL;
        {
            std::lock_guard<std::recursive_mutex> tree(m_timeline->TreeLock());
            m_composer->Audio(m_sample + RangeSample(rate), count, data);
        }
        pSample->SetActualDataLength(size);
        m_sample += count;
        stop = m_sample * 10000000 / rate;
    }
    REFERENCE_TIME streamStart = start - m_startTime;
    REFERENCE_TIME streamStop = stop - m_startTime;
    pSample->SetTime(&streamStart, &streamStop);
    pSample->SetSyncPoint(TRUE);
    return S_OK;
}

class CRenderEngine final : public CUnknown, public IRenderEngine
{
public:
    explicit CRenderEngine(LPUNKNOWN outer) : CUnknown(u"Render engine", outer) {}
    ~CRenderEngine() override { ScrapIt(); }
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_OF(IRenderEngine))
            return GetInterface(static_cast<IRenderEngine*>(this), ppv);
        return CUnknown::NonDelegatingQueryInterface(riid, ppv);
    }

    STDMETHODIMP SetTimelineObject(IAMTimeline* pTimeline) override
    {
        if (pTimeline != m_timeline.p)
            ScrapIt();
        m_timeline = pTimeline;
        return S_OK;
    }
    STDMETHODIMP GetTimelineObject(IAMTimeline** ppTimeline) override
    {
        if (!ppTimeline)
            return E_POINTER;
        *ppTimeline = m_timeline;
        if (*ppTimeline)
            (*ppTimeline)->AddRef();
        return S_OK;
    }
    STDMETHODIMP SetFilterGraph(IGraphBuilder* pFG) override
    {
        if (m_graph && pFG != m_graph.p)
            ScrapIt();
        m_graph = pFG;
        return S_OK;
    }
    STDMETHODIMP GetFilterGraph(IGraphBuilder** ppFG) override
    {
        if (!ppFG)
            return E_POINTER;
        *ppFG = m_graph;
        if (*ppFG)
            (*ppFG)->AddRef();
        return S_OK;
    }
    STDMETHODIMP SetDynamicReconnectLevel(long Level) override
    {
        m_level = Level;
        return S_OK;
    }
    STDMETHODIMP ConnectFrontEnd() override;
    STDMETHODIMP RenderOutputPins() override
    {
        if (!m_frontEnd || !m_graph)
            return E_UNEXPECTED;
        HRESULT result = S_OK;
        for (auto* pin : m_pins) {
            IPin* connected = nullptr;
            if (SUCCEEDED(pin->ConnectedTo(&connected)) && connected) {
                connected->Release();
                continue;
            }
            const HRESULT hr = m_graph->Render(static_cast<IPin*>(pin));
            if (FAILED(hr))
                result = hr;
        }
        return result;
    }
    STDMETHODIMP GetGroupOutputPin(long Group, IPin** ppRenderPin) override
    {
        if (!ppRenderPin)
            return E_POINTER;
        *ppRenderPin = nullptr;
        if (Group < 0 || Group >= static_cast<long>(m_pins.size()))
            return E_INVALIDARG;
        *ppRenderPin = static_cast<IPin*>(m_pins[Group]);
        (*ppRenderPin)->AddRef();
        return S_OK;
    }
    STDMETHODIMP SetRenderRange(REFERENCE_TIME Start, REFERENCE_TIME Stop) override
    {
        if (Start < 0 || (Stop >= 0 && Stop < Start))
            return E_INVALIDARG;
        m_rangeStart = Start;
        m_rangeStop = Stop;
        for (auto* pin : m_pins)
            pin->SetRange(Start, Stop);
        return S_OK;
    }
    STDMETHODIMP ScrapIt() override
    {
        if (m_frontEnd) {
            if (m_graph) {
                // A paused renderer holds the pins' streaming threads, so
                // the front end could not stop on its own.
                CComQIPtr<IMediaControl> control(m_graph);
                if (control)
                    control->Stop();
                m_graph->RemoveFilter(m_frontEnd);
            }
            m_frontEnd->Release();
            m_frontEnd = nullptr;
        }
        m_pins.clear();
        m_shape.clear();
        return S_OK;
    }

private:
    struct PinShape {
        GUID major;
        std::vector<BYTE> format;
        bool bare; // plays over the whole timeline
        bool operator==(const PinShape&) const = default;
    };

    CComPtr<IAMTimeline> m_timeline;
    CComPtr<IGraphBuilder> m_graph;
    IBaseFilter* m_frontEnd = nullptr; // one reference
    std::vector<CGroupPin*> m_pins;
    std::vector<PinShape> m_shape;
    long m_level = CONNECTF_DYNAMIC_NONE;
    REFERENCE_TIME m_rangeStart = 0;
    REFERENCE_TIME m_rangeStop = -1;
};

STDMETHODIMP CRenderEngine::ConnectFrontEnd()
{
    if (!m_timeline || !m_graph)
        return E_UNEXPECTED;
    auto* timeline = dynamic_cast<CTimelineImpl*>(static_cast<IAMTimeline*>(m_timeline.p));
    if (!timeline)
        return E_INVALIDARG;
    std::vector<PinShape> shape;
    std::vector<CComPtr<CTimelineNode>> groups;
    {
        std::lock_guard<std::recursive_mutex> lock(timeline->TreeLock());
        groups = timeline->Groups();
    }
    for (const auto& g : groups) {
        CMediaType mt;
        if (FAILED(PinType(g->GroupType(), mt)))
            return E_OUTOFMEMORY;
        if (mt.majortype == MEDIATYPE_Video) {
            if (mt.formattype != FORMAT_VideoInfo || mt.cbFormat < sizeof(VIDEOINFOHEADER))
                return VFW_E_INVALIDMEDIATYPE;
            const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat);
            if (vih->bmiHeader.biBitCount != 32 && vih->bmiHeader.biBitCount != 24)
                return VFW_E_INVALIDMEDIATYPE;
        } else if (mt.majortype == MEDIATYPE_Audio) {
            if (mt.formattype != FORMAT_WaveFormatEx || mt.cbFormat < 16)
                return VFW_E_INVALIDMEDIATYPE;
            const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(mt.pbFormat);
            if (wfx->wFormatTag != WAVE_FORMAT_PCM || wfx->wBitsPerSample != 16 || wfx->nChannels < 1)
                return VFW_E_INVALIDMEDIATYPE;
        } else {
            return VFW_E_INVALIDMEDIATYPE;
        }
        PinShape s{mt.majortype, std::vector<BYTE>(mt.pbFormat, mt.pbFormat + mt.cbFormat),
                   IsBareAudio(g->GroupType())};
        shape.push_back(std::move(s));
    }
    if (m_frontEnd && shape == m_shape) {
        // Same groups and types: the pins read the tree as it is now and
        // only learn the new ends.
        for (auto* pin : m_pins)
            pin->Refresh();
        return S_OK;
    }
    FILTER_STATE state = State_Stopped;
    if (m_frontEnd)
        m_frontEnd->GetState(0, &state);
    if (state != State_Stopped)
        return VFW_E_NOT_STOPPED;
    const bool reset = m_frontEnd != nullptr;
    ScrapIt();
    HRESULT hr = S_OK;
    auto* filter = new (std::nothrow) CFrontEnd(&hr);
    if (!filter)
        return E_OUTOFMEMORY;
    filter->NonDelegatingQueryInterface(IID_OF(IBaseFilter), reinterpret_cast<void**>(&m_frontEnd));
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const CString name = TFormat(u"Output %d", static_cast<int>(i));
        auto* pin = new (std::nothrow) CGroupPin(&hr, filter, timeline, groups[i], name, m_rangeStart, m_rangeStop);
        if (!pin) {
            ScrapIt();
            return E_OUTOFMEMORY;
        }
        m_pins.push_back(pin);
    }
    hr = m_graph->AddFilter(m_frontEnd, u"Timeline Source");
    if (FAILED(hr)) {
        m_frontEnd->Release();
        m_frontEnd = nullptr;
        m_pins.clear();
        return hr;
    }
    m_shape = std::move(shape);
    return reset ? S_WARN_OUTPUTRESET : S_OK;
}

} // namespace

CUnknown* CreateRenderEngineInstance(LPUNKNOWN outer, HRESULT* phr)
{
    auto* engine = new (std::nothrow) CRenderEngine(outer);
    if (!engine && phr)
        *phr = E_OUTOFMEMORY;
    return engine;
}

CUnknown* CreateTimelineInstance(LPUNKNOWN outer, HRESULT* phr)
{
    auto* timeline = new (std::nothrow) CTimelineImpl(outer);
    if (!timeline && phr)
        *phr = E_OUTOFMEMORY;
    return timeline;
}

} // namespace tavex::dshow::editing
