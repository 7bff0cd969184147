// The capture graph builder: pins found by category and media type, the
// capture output's interfaces, and a capture stream rendered through an
// intermediate filter into a sink; the first device of the audio input
// category on the null sound device.
#include <platform/dshow/CaptureGraphBuilder.h>
#include <platform/dshow/CompressionInterfaces.h>
#include <platform/dshow/DevEnum.h>
#include <platform/dshow/NullRenderer.h>
#include <platform/dshow/ffmpeg/AudioCapture.h>
#include <platform/dshow/testing/TestFilters.h>

#include <platform/com/ComPtr.h>

#include <gtest/gtest.h>

using namespace tavex::dshow;
using namespace tavex::dshow::testing;

namespace {

// Tests how the capture graph builder finds pins and connects streams, using the first audio input
// device and the counter source as inputs. The fixture gives each test a new graph and a builder
// already bound to it. The rendering tests add their filters to that graph first, call
// RenderStream, and then ask the sink's input pin what it was connected to.
CComPtr<IBaseFilter> FirstAudioInput()
{
    // Registration comes before the listing, which would otherwise have no entries from it to
    // return.
    RegisterAudioCaptureDevices();
    std::vector<DeviceEntry> entries = ListDeviceEntries(CLSID_AudioInputDeviceCategory);
    CComPtr<IBaseFilter> device;
    // With no entries the result stays null, and the callers assert on it before using the device.
    if (!entries.empty())
        entries.front().bind(__uuidof(IBaseFilter), reinterpret_cast<void**>(&device));
    return device;
}

class CaptureGraphBuilder : public ::testing::Test
{
protected:
    // The graph and builder are created by their member initialisers, which run before SetUp.
    void SetUp() override { ASSERT_EQ(builder->SetFiltergraph(graph), S_OK); }
    CComPtr<IGraphBuilder> graph = NewGraph();
    CComPtr<ICaptureGraphBuilder2> builder = NewObject<ICaptureGraphBuilder2>(&CCaptureGraphBuilder::CreateInstance);
};

TEST_F(CaptureGraphBuilder, TheGraphIsSetOnceAndHandedBack)
{
    CComPtr<IGraphBuilder> back;
    ASSERT_EQ(builder->GetFiltergraph(&back), S_OK);
    EXPECT_EQ(back.p, graph.p);
    // The graph can be set only once: even passing the same one again is refused.
    EXPECT_EQ(builder->SetFiltergraph(graph), E_UNEXPECTED);
    CComPtr<ICaptureGraphBuilder2> fresh = NewObject<ICaptureGraphBuilder2>(&CCaptureGraphBuilder::CreateInstance);
    // A builder that was never given a graph cannot render, whatever the source.
    EXPECT_EQ(fresh->RenderStream(nullptr, nullptr, graph, nullptr, nullptr), E_UNEXPECTED);
}

TEST_F(CaptureGraphBuilder, PinsAreFoundByCategoryAndMediaType)
{
    CComPtr<IBaseFilter> device = FirstAudioInput();
    ASSERT_TRUE(device) << "the null sound device gives one audio input";
    HRESULT hr = S_OK;
    CComPtr<IBaseFilter> video(new CCounterSource(nullptr, &hr));
    struct Case {
        IBaseFilter* filter;
        const GUID* category;
        const GUID* type;
        bool found;
    };
    // A null category or type matches anything. The counter source is found by video type alone
    // but not under the capture category, even with no type given, so a requested category is a
    // real condition and not a hint.
    const Case cases[] = {
        {device, &PIN_CATEGORY_CAPTURE, &MEDIATYPE_Audio, true},  {device, &PIN_CATEGORY_CAPTURE, nullptr, true},
        {device, &PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, false}, {video, nullptr, &MEDIATYPE_Video, true},
        {video, &PIN_CATEGORY_CAPTURE, nullptr, false},           {video, nullptr, &MEDIATYPE_Audio, false},
    };
    for (const Case& c : cases) {
        CComPtr<IPin> pin;
        // TRUE limits the search to unconnected pins, and 0 asks for the first match.
        EXPECT_EQ(SUCCEEDED(builder->FindPin(c.filter, PINDIR_OUTPUT, c.category, c.type, TRUE, 0, &pin)), c.found)
            << (c.filter == device.p ? "device " : "video ") << (c.category != nullptr) << (c.type != nullptr);
    }
    CComPtr<IAMStreamConfig> config;
    EXPECT_EQ(builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Audio, device, __uuidof(IAMStreamConfig),
                                     reinterpret_cast<void**>(&config)),
              S_OK);
    EXPECT_TRUE(config);
}

TEST_F(CaptureGraphBuilder, ACaptureStreamIsRenderedIntoTheSink)
{
    CComPtr<IBaseFilter> device = FirstAudioInput();
    ASSERT_TRUE(device);
    CComPtr<IBaseFilter> sink = NewObject<IBaseFilter>(&CNullRenderer::CreateInstance);
    graph->AddFilter(device, u"AudioCapture");
    graph->AddFilter(sink, u"Sink");
    ASSERT_EQ(builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Audio, device, nullptr, sink), S_OK);
    CComPtr<IPin> fed;
    // Asks the sink itself, so the test proves a real connection and not just a success code.
    EXPECT_EQ(In(sink)->ConnectedTo(&fed), S_OK);
    // The capture output is taken now; a second render finds none free.
    EXPECT_EQ(builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Audio, device, nullptr, sink), E_INVALIDARG);
}

TEST_F(CaptureGraphBuilder, AStreamGoesThroughTheIntermediateFilterFirst)
{
    HRESULT hr = S_OK;
    CComPtr<IBaseFilter> source(new CCounterSource(nullptr, &hr));
    CComPtr<IBaseFilter> middle(new CStampFilter(nullptr, &hr));
    CComPtr<IBaseFilter> sink = NewObject<IBaseFilter>(&CNullRenderer::CreateInstance);
    graph->AddFilter(source, u"Source");
    graph->AddFilter(middle, u"Middle");
    graph->AddFilter(sink, u"Sink");
    // The null category is needed here, since the counter source's output does not count as a
    // capture pin.
    ASSERT_EQ(builder->RenderStream(nullptr, &MEDIATYPE_Video, source, middle, sink), S_OK);
    CComPtr<IPin> upstream;
    // The pin feeding the sink must belong to the middle filter; a direct connection would name
    // the source here.
    ASSERT_EQ(In(sink)->ConnectedTo(&upstream), S_OK);
    // Zeroed so that the filter pointer is null if the query fails.
    PIN_INFO info{};
    upstream->QueryPinInfo(&info);
    EXPECT_EQ(info.pFilter, middle.p);
    // QueryPinInfo adds a reference to the filter it reports, and the caller has to release it.
    if (info.pFilter)
        info.pFilter->Release();
}

} // namespace
