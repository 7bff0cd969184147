// The ZoomPIP filter between two fixed-type sources and a sink that keeps
// what it receives: inputs are fed through the pins' Receive from test
// threads, and single frames go straight through Transform.
#pragma once

#include "VideoFixtures.h"

#include <filters/ZoomPIPFilter.h>

#include <platform/com/ComPtr.h>
#include <platform/dshow/FilterGraph.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>

namespace tavex::filtertest {

constexpr REFERENCE_TIME MS = 10000;

struct ReceivedFrame {
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    std::vector<uint8_t> bytes;
    const IMediaSample* sample = nullptr; // which object came, never used
};

// Accepts video; with hold set it keeps every sample until it stops.
class CCollectSink : public CBaseFilter
{
public:
    CCollectSink();
    ~CCollectSink() override;
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override;
    IPin* Pin();

    std::vector<ReceivedFrame> Frames();
    bool WaitForFrames(size_t count, int seconds = 10);
    std::atomic<bool> hold{false};

private:
    class InPin;
    friend class InPin;
    CCritSec m_lock;
    std::unique_ptr<InPin> m_pin;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<ReceivedFrame> m_frames;
};

struct ZoomPIPHarness {
    HRESULT hr = S_OK;
    CZoomPIPFilter* zoom = new CZoomPIPFilter(nullptr, &hr);
    CComPtr<IBaseFilter> keep{zoom};
    CComPtr<IBaseFilter> mainSource;
    CComPtr<IBaseFilter> pipSource;
    CCollectSink* sinkFilter = new CCollectSink();
    CComPtr<IBaseFilter> sink{sinkFilter};
    CComPtr<IGraphBuilder> graph;
    int mainWidth = 0, mainHeight = 0;

    // Connects the main input (and the PIP input when given), then the output.
    ::testing::AssertionResult Connect(const CMediaType& main, const std::optional<CMediaType>& pip = std::nullopt);
    // Paused (or running) without a clock: samples go straight through.
    void Start(bool run = false);
    void StopAll();

    HRESULT SendMain(REFERENCE_TIME start, const std::vector<uint8_t>& bytes);
    HRESULT SendPIP(REFERENCE_TIME start, const std::vector<uint8_t>& bytes);
    // One frame through Transform; the output buffer of the connected size.
    std::vector<uint8_t> TransformFrame(const std::vector<uint8_t>& in, REFERENCE_TIME start = 0);
    size_t OutputBytes();
    BITMAPINFOHEADER OutputHeader();
};

} // namespace tavex::filtertest
