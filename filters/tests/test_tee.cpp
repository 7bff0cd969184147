// The Splitter filter between a counter source and recording renderers:
// output pins appear as outputs connect, every output gets the same
// frames, a refusal stops the sample at that output, only one output seeks,
// and an unfed splitter ends its outputs' streams at once.
#include "FilterTestSupport.h"

#include <interfaces/FilterIds.h>

#include <platform/dshow/testing/TestFilters.h>

#include <gtest/gtest.h>

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

using namespace tavex::filters;
using namespace tavex::filters::testing;
namespace dt = tavex::dshow::testing;

namespace {

QString PinName(IPin* pin)
{
    PIN_INFO info{};
    pin->QueryPinInfo(&info);
    if (info.pFilter)
        info.pFilter->Release();
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(info.achName));
}

std::vector<QString> PinNames(IBaseFilter* filter)
{
    std::vector<QString> names;
    for (int i = 0; i < PinCount(filter); ++i) {
        IPin* pin = i == 0 ? dt::In(filter) : dt::Out(filter, i - 1);
        names.push_back(pin ? PinName(pin) : QStringLiteral("?"));
    }
    return names;
}

// A sink whose input refuses every sample and says it never blocks, so the
// splitter's queue hands samples straight to it.
class CRefusingSink : public CBaseFilter
{
public:
    explicit CRefusingSink(HRESULT* phr)
        : CBaseFilter(u"Refusing sink", nullptr, &m_lock, GUID_NULL, phr), m_pin(this, &m_lock, phr)
    {
    }
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override { return n == 0 ? &m_pin : nullptr; }
    std::atomic<int> offered{0};

private:
    class Pin : public CBaseInputPin
    {
    public:
        Pin(CRefusingSink* f, CCritSec* lock, HRESULT* phr)
            : CBaseInputPin(u"Refusing", f, lock, phr, u"In"), m_owner(f)
        {
        }
        HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }
        STDMETHODIMP Receive(IMediaSample*) override
        {
            ++m_owner->offered;
            return S_FALSE;
        }
        STDMETHODIMP ReceiveCanBlock() override { return S_FALSE; }

    private:
        CRefusingSink* m_owner;
    };
    CCritSec m_lock;
    Pin m_pin;
};

struct TeeGraph {
    CComPtr<IGraphBuilder> graph = dt::NewGraph();
    CComPtr<IBaseFilter> source, tee;

    explicit TeeGraph(int frames = 3)
    {
        HRESULT hr = S_OK;
        dt::SourceOptions options;
        options.frames = frames;
        options.buffers = 4;
        source = new dt::CCounterSource(nullptr, &hr, options);
        tee = NewFilter(CLSID_SplitterFilter);
        graph->AddFilter(source, u"Source");
        graph->AddFilter(tee, u"Splitter");
    }
    HRESULT ConnectInput() { return graph->ConnectDirect(dt::Out(source), dt::In(tee), nullptr); }
    // Connects the splitter's free output (the last) to the filter's input.
    HRESULT ConnectOutput(IBaseFilter* sink, LPCWSTR name)
    {
        graph->AddFilter(sink, name);
        return graph->ConnectDirect(dt::Out(tee, PinCount(tee) - 2), dt::In(sink), nullptr);
    }
    CComPtr<IMediaControl> Control()
    {
        CComPtr<IMediaControl> control;
        graph->QueryInterface(__uuidof(IMediaControl), reinterpret_cast<void**>(&control));
        return control;
    }
};

TEST(Tee, AnOutputIsAddedEachTimeTheFreeOneConnects)
{
    TeeGraph g;
    EXPECT_EQ(PinNames(g.tee), (std::vector<QString>{QStringLiteral("Input"), QStringLiteral("Output1")}));
    // Outputs cannot connect before the input.
    HRESULT hr = S_OK;
    CComPtr<IBaseFilter> early = new dt::CRecordingRenderer(nullptr, &hr);
    EXPECT_TRUE(FAILED(g.ConnectOutput(early, u"Early")));
    ASSERT_EQ(g.ConnectInput(), S_OK);
    for (int i = 0; i < 2; ++i) {
        CComPtr<IBaseFilter> sink = new dt::CRecordingRenderer(nullptr, &hr);
        ASSERT_EQ(g.ConnectOutput(sink, i ? u"Sink2" : u"Sink1"), S_OK) << i;
    }
    EXPECT_EQ(PinNames(g.tee), (std::vector<QString>{QStringLiteral("Input"), QStringLiteral("Output1"),
                                                     QStringLiteral("Output2"), QStringLiteral("Output3")}));
}

TEST(Tee, EveryOutputGetsTheSameFramesAndTimes)
{
    TeeGraph g(4);
    ASSERT_EQ(g.ConnectInput(), S_OK);
    HRESULT hr = S_OK;
    auto* first = new dt::CRecordingRenderer(nullptr, &hr);
    auto* second = new dt::CRecordingRenderer(nullptr, &hr);
    CComPtr<IBaseFilter> a = first, b = second;
    ASSERT_EQ(g.ConnectOutput(a, u"A"), S_OK);
    ASSERT_EQ(g.ConnectOutput(b, u"B"), S_OK);
    ASSERT_TRUE(RunToEnd(g.graph));
    const auto one = first->Samples();
    const auto two = second->Samples();
    ASSERT_EQ(one.size(), 4u);
    ASSERT_EQ(two.size(), 4u);
    for (size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(one[i].counter, DWORD(i));
        EXPECT_EQ(two[i].counter, DWORD(i));
        EXPECT_EQ(one[i].start, two[i].start);
        EXPECT_EQ(one[i].stop, two[i].stop);
    }
}

TEST(Tee, ASampleTheFirstOutputRefusesNeverReachesTheSecond)
{
    TeeGraph g(3);
    ASSERT_EQ(g.ConnectInput(), S_OK);
    HRESULT hr = S_OK;
    auto* refusing = new CRefusingSink(&hr);
    auto* recording = new dt::CRecordingRenderer(nullptr, &hr);
    CComPtr<IBaseFilter> a = refusing, b = recording;
    ASSERT_EQ(g.ConnectOutput(a, u"Refusing"), S_OK);
    ASSERT_EQ(g.ConnectOutput(b, u"Recording"), S_OK);
    ASSERT_TRUE(SUCCEEDED(g.Control()->Run()));
    // The refusal ends the source's stream; nothing gets past the first output.
    EXPECT_FALSE(recording->WaitForCount(1, 1));
    g.Control()->Stop();
    EXPECT_GE(refusing->offered.load(), 1);
    EXPECT_TRUE(recording->Samples().empty());
}

TEST(Tee, OnlyTheFirstOutputAskedForSeekingGetsIt)
{
    TeeGraph g;
    ASSERT_EQ(g.ConnectInput(), S_OK);
    HRESULT hr = S_OK;
    CComPtr<IBaseFilter> sink = new dt::CRecordingRenderer(nullptr, &hr);
    ASSERT_EQ(g.ConnectOutput(sink, u"Sink"), S_OK);
    CComPtr<IMediaSeeking> seeking;
    {
        CComPtr<IPin> first = dt::Out(g.tee, 0);
        ASSERT_EQ(first->QueryInterface(__uuidof(IMediaSeeking), reinterpret_cast<void**>(&seeking)), S_OK);
        // The source's own answers come through.
        LONGLONG duration = 0;
        EXPECT_EQ(seeking->GetDuration(&duration), S_OK);
        EXPECT_EQ(duration, 3 * dt::kFrame);
    }
    CComPtr<IPin> second = dt::Out(g.tee, 1);
    void* other = nullptr;
    EXPECT_EQ(second->QueryInterface(__uuidof(IMediaSeeking), &other), E_NOINTERFACE);
    EXPECT_EQ(second->QueryInterface(__uuidof(IMediaPosition), &other), E_NOINTERFACE);
    seeking.Release();
    second.Release();
    // The first output goes: after it no output offers seeking.
    ASSERT_EQ(g.graph->Disconnect(dt::Out(g.tee, 0)), S_OK);
    ASSERT_EQ(g.graph->Disconnect(dt::In(sink)), S_OK);
    EXPECT_EQ(PinCount(g.tee), 2); // the input and one free output
    for (int i = 0; i < PinCount(g.tee) - 1; ++i)
        EXPECT_EQ(dt::Out(g.tee, i)->QueryInterface(__uuidof(IMediaSeeking), &other), E_NOINTERFACE) << i;
}

TEST(Tee, WithoutAnInputPausingEndsEveryOutputsStream)
{
    TeeGraph g;
    HRESULT hr = S_OK;
    auto* sinkFilter = new dt::CSinkFilter(nullptr, &hr);
    CComPtr<IBaseFilter> sink = sinkFilter;
    g.graph->AddFilter(sink, u"Sink");
    // Not connected: the splitter still cycles and ends at once.
    for (int cycle = 0; cycle < 2; ++cycle) {
        EXPECT_TRUE(SUCCEEDED(g.Control()->Pause()));
        EXPECT_TRUE(SUCCEEDED(g.Control()->Run()));
        EXPECT_TRUE(SUCCEEDED(g.Control()->Pause()));
        EXPECT_TRUE(SUCCEEDED(g.Control()->Stop()));
    }
    EXPECT_EQ(PinCount(g.tee), 2);
}

// The splitter's outputs connect under its lock and ask the source to
// accept a type; the source's output connects under the source's lock into
// the splitter: the two lock orders. The graph connects, disconnects and
// changes state under its own lock, one call at a time, so they never meet
// on two threads. A second thread that connects, disconnects, enumerates
// the pins and stops while another builds waits its turn; and an output
// let go on one thread while another enumerates the pins is never used
// after it is deleted.
CComPtr<IPin> FreeOutput(IBaseFilter* tee)
{
    CComPtr<IEnumPins> pins;
    tee->EnumPins(&pins);
    CComPtr<IPin> last;
    IPin* pin = nullptr;
    HRESULT hr;
    while ((hr = pins->Next(1, &pin, nullptr)) != S_FALSE) {
        if (hr == VFW_E_ENUM_OUT_OF_SYNC) {
            // Another thread added or removed a pin: from the start.
            pins->Reset();
            last.Release();
            continue;
        }
        PIN_DIRECTION direction = PINDIR_INPUT;
        pin->QueryDirection(&direction);
        if (direction == PINDIR_OUTPUT)
            last = pin;
        pin->Release();
    }
    return last;
}

void DisconnectFrom(IGraphBuilder* graph, IPin* input)
{
    CComPtr<IPin> peer;
    if (SUCCEEDED(input->ConnectedTo(&peer)) && peer) {
        graph->Disconnect(peer);
        graph->Disconnect(input);
    }
}

TEST(Tee, ASecondThreadConnectingAndStoppingWhileAnotherBuildsNeitherStallsNorCrashes)
{
    TeeGraph g;
    HRESULT hr = S_OK;
    CComPtr<IBaseFilter> first = new dt::CSinkFilter(nullptr, &hr);
    CComPtr<IBaseFilter> second = new dt::CSinkFilter(nullptr, &hr);
    g.graph->AddFilter(first, u"First");
    g.graph->AddFilter(second, u"Second");
    CComPtr<IMediaControl> control = g.Control();
    // Pins that never come and go, taken before the threads start.
    CComPtr<IPin> sourceOut = dt::Out(g.source), teeIn = dt::In(g.tee);
    CComPtr<IPin> firstIn = dt::In(first), secondIn = dt::In(second);
    constexpr int kRounds = 100;
    std::atomic<bool> building{true};
    std::atomic<int> builtConnections{0}, otherConnections{0};
    std::mutex doneLock;
    std::condition_variable doneChanged;
    int done = 0;
    auto finish = [&] {
        std::lock_guard<std::mutex> hold(doneLock);
        ++done;
        doneChanged.notify_all();
    };
    std::thread builder([&] {
        // The rounds go on past kRounds until the other thread has had its
        // turn at least once (the scheduler may keep it out of the first).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (int round = 0;
             round < kRounds || (otherConnections == 0 && std::chrono::steady_clock::now() < deadline); ++round) {
            g.graph->ConnectDirect(sourceOut, teeIn, nullptr);
            // The other thread may take the free output first: try the next.
            for (int attempt = 0; attempt < 10; ++attempt) {
                CComPtr<IPin> free = FreeOutput(g.tee);
                if (free && SUCCEEDED(g.graph->ConnectDirect(free, firstIn, nullptr))) {
                    ++builtConnections;
                    break;
                }
            }
            control->Pause();
            control->Stop();
            DisconnectFrom(g.graph, firstIn);
            DisconnectFrom(g.graph, teeIn);
        }
        building = false;
        finish();
    });
    std::thread other([&] {
        while (building) {
            CComPtr<IPin> free = FreeOutput(g.tee);
            if (free && SUCCEEDED(g.graph->ConnectDirect(free, secondIn, nullptr)))
                ++otherConnections;
            control->Stop();
            DisconnectFrom(g.graph, secondIn);
        }
        finish();
    });
    bool returned = false;
    {
        std::unique_lock<std::mutex> hold(doneLock);
        returned = doneChanged.wait_for(hold, std::chrono::seconds(120), [&] { return done == 2; });
    }
    if (!returned) {
        // Threads that wait on each other's locks never return: end here
        // rather than hang the suite.
        ADD_FAILURE() << "the two threads stalled";
        std::abort();
    }
    builder.join();
    other.join();
    // Both threads got connections made (the other may win a free output).
    EXPECT_GT(builtConnections.load(), 0);
    EXPECT_GT(otherConnections.load(), 0);
    control->Stop();
    EXPECT_EQ(PinCount(g.tee), 2); // the input and one free output
}

} // namespace
