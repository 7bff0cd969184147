/*
 * Runs the zoom filter between two sources and a collecting sink, with the test in the place of
 * the streaming threads. Connect builds the graph and comes first; after Start, SendMain and
 * SendPIP call Receive on the input pins directly, so the sources serve for the connection alone.
 * The sink copies what arrives under a mutex and wakes WaitForFrames. TransformFrame goes round
 * the pins and the sink but still needs the connected output type for its buffer size.
 */
#include "ZoomPIPFixture.h"

#include <platform/dshow/MediaTypes.h>
#include <platform/win/ui/GdiPlus.h>

#include <chrono>
#include <cstdlib>

namespace tavex::filtertest {

class CCollectSink::InPin : public CBaseInputPin
{
public:
    InPin(CCollectSink* owner, HRESULT* phr)
        : CBaseInputPin(u"collect sink in", owner, &owner->m_lock, phr, u"In"), m_owner(owner)
    {
    }
    HRESULT CheckMediaType(const CMediaType* mt) override { return mt->majortype == MEDIATYPE_Video ? S_OK : E_FAIL; }
    STDMETHODIMP Receive(IMediaSample* sample) override
    {
        // The base class refuses samples while flushing or stopped. S_FALSE counts as a refusal
        // too, hence the comparison with S_OK instead of FAILED.
        const HRESULT hr = CBaseInputPin::Receive(sample);
        if (hr != S_OK)
            return hr;
        ReceivedFrame frame;
        sample->GetTime(&frame.start, &frame.stop);
        frame.sample = sample;
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        // The bytes are copied because the sender may reuse the buffer once the sample is
        // released.
        frame.bytes.assign(data, data + sample->GetActualDataLength());
        if (m_owner->hold) {
            // The extra reference keeps this buffer from going back to its allocator, so the
            // sender has to work with those that remain.
            sample->AddRef();
            CAutoLock lock(&m_heldLock);
            m_held.push_back(sample);
        }
        // The lock on the held samples has already been left here, so the two locks are never
        // nested.
        std::lock_guard<std::mutex> lock(m_owner->m_mutex);
        m_owner->m_frames.push_back(std::move(frame));
        m_owner->m_changed.notify_all();
        return S_OK;
    }
    HRESULT Inactive() override
    {
        // Held samples go back before the base class decommits the allocator, which cannot free
        // buffers still in use.
        ReleaseHeld();
        return CBaseInputPin::Inactive();
    }
    void ReleaseHeld()
    {
        CAutoLock lock(&m_heldLock);
        for (IMediaSample* s : m_held)
            s->Release();
        m_held.clear();
    }

private:
    CCollectSink* m_owner;
    CCritSec m_heldLock;
    std::vector<IMediaSample*> m_held;
};

CCollectSink::CCollectSink() : CBaseFilter(u"collect sink", nullptr, &m_lock, GUID_NULL)
{
    HRESULT hr = S_OK;
    m_pin = std::make_unique<InPin>(this, &hr);
}

CCollectSink::~CCollectSink()
{
    // Covers a sink that is destroyed without having been stopped.
    m_pin->ReleaseHeld();
}

CBasePin* CCollectSink::GetPin(int n)
{
    return n == 0 ? m_pin.get() : nullptr;
}

IPin* CCollectSink::Pin()
{
    return m_pin.get();
}

std::vector<ReceivedFrame> CCollectSink::Frames()
{
    // The caller gets a copy and can walk through it while more frames arrive.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
}

bool CCollectSink::WaitForFrames(size_t count, int seconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Frames that came before the call count as well, since the condition is tested before the
    // first wait. The result is false when the time runs out first.
    return m_changed.wait_for(lock, std::chrono::seconds(seconds), [&] { return m_frames.size() >= count; });
}

::testing::AssertionResult ZoomPIPHarness::Connect(const CMediaType& main, const std::optional<CMediaType>& pip)
{
    if (FAILED(tavex::dshow::CreateFilterGraph(__uuidof(IGraphBuilder), reinterpret_cast<void**>(&graph))))
        return ::testing::AssertionFailure() << "no graph";
    mainWidth = HEADER(main.pbFormat)->biWidth;
    // A top-down type has a negative height; the harness keeps the plain size.
    mainHeight = std::abs(HEADER(main.pbFormat)->biHeight);
    mainSource = new CFixedTypeSource(main);
    graph->AddFilter(keep, u"Plindorex Zoom Filter");
    graph->AddFilter(mainSource, u"Main");
    graph->AddFilter(sink, u"Sink");
    HRESULT r = graph->ConnectDirect(static_cast<CFixedTypeSource*>(mainSource.p)->Pin(), zoom->GetPin(0), nullptr);
    if (r != S_OK)
        return ::testing::AssertionFailure() << "main input: " << std::hex << r;
    if (pip) {
        pipSource = new CFixedTypeSource(*pip);
        graph->AddFilter(pipSource, u"Camera");
        r = graph->ConnectDirect(static_cast<CFixedTypeSource*>(pipSource.p)->Pin(), zoom->GetPin(1), nullptr);
        if (r != S_OK)
            return ::testing::AssertionFailure() << "PIP input: " << std::hex << r;
    }
    r = graph->ConnectDirect(zoom->GetPin(2), sinkFilter->Pin(), nullptr);
    if (r != S_OK)
        return ::testing::AssertionFailure() << "output: " << std::hex << r;
    return ::testing::AssertionSuccess();
}

void ZoomPIPHarness::Start(bool run)
{
    // The sink is started first so that it can accept samples before the filter delivers one.
    sinkFilter->Pause();
    zoom->Pause();
    if (run) {
        sinkFilter->Run(0);
        zoom->Run(0);
    }
}

void ZoomPIPHarness::StopAll()
{
    // Downstream first, as a graph stops its filters.
    sinkFilter->Stop();
    zoom->Stop();
}

HRESULT ZoomPIPHarness::SendMain(REFERENCE_TIME start, const std::vector<uint8_t>& bytes)
{
    // The 40 ms match the frame time that VideoType writes. The sample ends with this function, so
    // it is valid only while Receive runs.
    TestSample s(bytes, start, start + 40 * MS);
    s.get()->AddRef(); // the test owns it: the count never reaches 0
    return static_cast<CZoomTransformInputPin*>(zoom->GetPin(0))->Receive(s.get());
}

HRESULT ZoomPIPHarness::SendPIP(REFERENCE_TIME start, const std::vector<uint8_t>& bytes)
{
    TestSample s(bytes, start, start + 40 * MS);
    s.get()->AddRef();
    return static_cast<CPIPInputPin*>(zoom->GetPin(1))->Receive(s.get());
}

BITMAPINFOHEADER ZoomPIPHarness::OutputHeader()
{
    return *HEADER(zoom->GetPin(2)->CurrentMediaType().pbFormat);
}

size_t ZoomPIPHarness::OutputBytes()
{
    const BITMAPINFOHEADER h = OutputHeader();
    // The factors are widened before the product, so a large frame does not overflow an int.
    return size_t(CDibView::Stride(h)) * size_t(std::abs(h.biHeight));
}

std::vector<uint8_t> ZoomPIPHarness::TransformFrame(const std::vector<uint8_t>& in, REFERENCE_TIME start)
{
    TestSample input(in, start, start + 40 * MS);
    // The buffer starts as 0xCD rather than zero, so bytes that Transform leaves alone do not pass
    // for black.
    TestSample output(std::vector<uint8_t>(OutputBytes(), 0xCD), start, start + 40 * MS);
    EXPECT_EQ(S_OK, zoom->Transform(input.get(), output.get()));
    return output.bytes();
}

} // namespace tavex::filtertest
