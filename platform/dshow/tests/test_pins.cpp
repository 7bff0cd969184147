// The pin connection protocol and what pins and enumerators report.
#include <platform/dshow/testing/TestFilters.h>

#include <platform/com/TaskMem.h>

#include <gtest/gtest.h>

using namespace tavex::dshow;
using namespace tavex::dshow::testing;

namespace {

// Small test filters are joined in a graph, and the result code of each connect, disconnect,
// lookup and enumeration step is compared with the expected one. Every test starts with its own
// graph, fills it through Add and mostly connects pins with ConnectDirect, which needs both
// filters in the graph and the graph stopped. Later tests hold enumerators, reference counts and
// allocators against what the pins report. The last test makes no connection at all and feeds
// samples straight into the input pin of a sink of its own.
class Pins : public ::testing::Test
{
protected:
    // Takes over a filter fresh from new: the local CComPtr adds the first reference, and the
    // returned one keeps the filter alive for the test beside the graph's own. The check is an
    // EXPECT because the ASSERT macros return void and cannot be used in a function with a result.
    CComPtr<IBaseFilter> Add(CBaseFilter* filter, LPCWSTR name)
    {
        CComPtr<IBaseFilter> f(filter);
        EXPECT_TRUE(SUCCEEDED(graph->AddFilter(f, name)));
        return f;
    }
    CComPtr<IGraphBuilder> graph = NewGraph();
    HRESULT hr = S_OK;
};

TEST_F(Pins, ConnectionsAreRefusedForTheRightReasons)
{
    CComPtr<IBaseFilter> source = Add(new CCounterSource(nullptr, &hr), u"Source");
    CComPtr<IBaseFilter> other = Add(new CCounterSource(nullptr, &hr), u"Other");
    CComPtr<IBaseFilter> rgb24 = Add(new CRecordingRenderer(nullptr, &hr, {MEDIASUBTYPE_RGB24}), u"RGB24");
    CComPtr<IBaseFilter> renderer = Add(new CRecordingRenderer(nullptr, &hr), u"Renderer");
    CComPtr<IBaseFilter> stamp = Add(new CStampFilter(nullptr, &hr), u"Stamp");
    // Held by the test alone and not added to the graph, which is what the VFW_E_NOT_IN_GRAPH
    // check below relies on.
    CComPtr<IBaseFilter> outside(new CRecordingRenderer(nullptr, &hr));
    const CMediaType rgb32 = VideoType(MEDIASUBTYPE_RGB32);

    EXPECT_EQ(VFW_E_INVALID_DIRECTION, graph->ConnectDirect(In(renderer), Out(source), nullptr));
    // Asked of the pin itself, so here it is the pin and not the graph that must notice two
    // outputs.
    EXPECT_EQ(VFW_E_INVALID_DIRECTION, Out(source)->Connect(Out(other), nullptr));
    EXPECT_EQ(VFW_E_NOT_IN_GRAPH, graph->ConnectDirect(Out(source), In(outside), nullptr));
    // The same pair fails in two ways. With no type given the pins search their lists and find
    // nothing in common; with a complete type just that one is tried, and its refusal is reported.
    EXPECT_EQ(VFW_E_NO_ACCEPTABLE_TYPES, graph->ConnectDirect(Out(source), In(rgb24), nullptr));
    EXPECT_EQ(VFW_E_TYPE_NOT_ACCEPTED, graph->ConnectDirect(Out(source), In(rgb24), &rgb32));
    // A transform's output goes nowhere before its input is connected.
    EXPECT_EQ(E_UNEXPECTED, graph->ConnectDirect(Out(stamp), In(renderer), &rgb32));

    // Also shows that the refused attempts left both pins free, since a pin still holding a peer
    // would answer VFW_E_ALREADY_CONNECTED.
    ASSERT_EQ(S_OK, graph->ConnectDirect(Out(source), In(renderer), nullptr));
    // Checks the occupied output against a free input first, then a free output against the
    // occupied input.
    EXPECT_EQ(VFW_E_ALREADY_CONNECTED, graph->ConnectDirect(Out(source), In(rgb24), nullptr));
    EXPECT_EQ(VFW_E_ALREADY_CONNECTED, graph->ConnectDirect(Out(other), In(renderer), nullptr));

    CComQIPtr<IMediaControl> control(graph);
    ASSERT_TRUE(SUCCEEDED(control->Pause()));
    EXPECT_EQ(VFW_E_NOT_STOPPED, Out(source)->Disconnect());
    // Both pins are free and in the graph, so the running state is the one reason left to refuse.
    // The same call succeeds after Stop.
    EXPECT_EQ(VFW_E_NOT_STOPPED, graph->ConnectDirect(Out(other), In(stamp), nullptr));
    ASSERT_TRUE(Returns([&] { control->Stop(); }));
    EXPECT_EQ(S_OK, graph->ConnectDirect(Out(other), In(stamp), nullptr));
}

TEST_F(Pins, PartialTypeSelectsAMatchingTypeOfTheList)
{
    CComPtr<IBaseFilter> source = Add(new CCounterSource(nullptr, &hr), u"Source");
    CComPtr<IBaseFilter> renderer = Add(new CRecordingRenderer(nullptr, &hr, {}), u"Renderer");
    // A partial type: just the major type is set, and the pins have to find a complete type in the
    // list that fits it. The source offers video, so audio matches nothing.
    CMediaType audioOnly(&MEDIATYPE_Audio);
    EXPECT_EQ(VFW_E_NO_ACCEPTABLE_TYPES, graph->ConnectDirect(Out(source), In(renderer), &audioOnly));
    CMediaType video(&MEDIATYPE_Video);
    // Still partial, as no format block is set. The format type and the width of 8 read back below
    // must therefore come from the listed type that matched, not from this one.
    video.SetSubtype(&MEDIASUBTYPE_RGB32);
    ASSERT_EQ(S_OK, graph->ConnectDirect(Out(source), In(renderer), &video));
    CMediaType agreed;
    ASSERT_EQ(S_OK, In(renderer)->ConnectionMediaType(&agreed));
    EXPECT_EQ(FORMAT_VideoInfo, *agreed.FormatType());
    EXPECT_EQ(8, HEADER(agreed.Format())->biWidth);
}

TEST_F(Pins, UnconnectedPinsSaySo)
{
    CComPtr<IBaseFilter> renderer = Add(new CRecordingRenderer(nullptr, &hr), u"Renderer");
    // A borrowed pointer without a reference of its own; it stays valid as long as renderer holds
    // the filter.
    IPin* pin = In(renderer);
    CComPtr<IPin> peer;
    EXPECT_EQ(VFW_E_NOT_CONNECTED, pin->ConnectedTo(&peer));
    EXPECT_EQ(nullptr, peer.p);
    AM_MEDIA_TYPE mt;
    // Filled with garbage so that the null values below can come from the call alone. A failing
    // ConnectionMediaType has to clear the structure, or a caller that frees it would pass a wild
    // pbFormat on.
    std::memset(&mt, 0xAB, sizeof mt);
    EXPECT_EQ(VFW_E_NOT_CONNECTED, pin->ConnectionMediaType(&mt));
    EXPECT_EQ(GUID_NULL, mt.majortype);
    EXPECT_EQ(nullptr, mt.pbFormat);
    // Nothing to disconnect is reported with a success code, not as an error.
    EXPECT_EQ(S_FALSE, pin->Disconnect());
}

TEST_F(Pins, DisconnectingOneSideLeavesTheOther)
{
    CComPtr<IBaseFilter> source = Add(new CCounterSource(nullptr, &hr), u"Source");
    CComPtr<IBaseFilter> renderer = Add(new CRecordingRenderer(nullptr, &hr), u"Renderer");
    ASSERT_EQ(S_OK, graph->ConnectDirect(Out(source), In(renderer), nullptr));
    // Ends the input's half of the connection. The output keeps its peer until it is disconnected
    // too, so a caller has to disconnect both pins.
    ASSERT_EQ(S_OK, graph->Disconnect(In(renderer)));
    CComPtr<IPin> peer;
    EXPECT_EQ(S_OK, Out(source)->ConnectedTo(&peer));
    EXPECT_EQ(S_OK, graph->Disconnect(Out(source)));
    // Works because both halves are gone; had the output kept its peer, it would refuse as already
    // connected.
    ASSERT_EQ(S_OK, graph->ConnectDirect(Out(source), In(renderer), nullptr));
}

TEST_F(Pins, PinsDescribeThemselves)
{
    CComPtr<IBaseFilter> source = Add(new CCounterSource(nullptr, &hr), u"Source");
    CComPtr<IBaseFilter> converter = Add(new CConverter(nullptr, &hr, CLSID_TestConverter[0]), u"Converter");
    CComPtr<IBaseFilter> renderer = Add(new CRecordingRenderer(nullptr, &hr), u"Renderer");
    // The rows borrow their pins and filters from the smart pointers above, which outlive the
    // table. Name and id are separate texts: the converter's output is named "XForm Out" but has
    // the id "Out".
    struct {
        IPin* pin;
        const char16_t* name;
        const char16_t* id;
        PIN_DIRECTION dir;
        IBaseFilter* filter;
    } const cases[] = {
        {Out(source), u"Out", u"1", PINDIR_OUTPUT, source},
        {In(converter), u"XForm In", u"In", PINDIR_INPUT, converter},
        {Out(converter), u"XForm Out", u"Out", PINDIR_OUTPUT, converter},
        {In(renderer), u"In", u"In", PINDIR_INPUT, renderer},
    };
    for (const auto& c : cases) {
        PIN_INFO info{};
        ASSERT_EQ(S_OK, c.pin->QueryPinInfo(&info));
        EXPECT_EQ(QString::fromUtf16(c.name), QString::fromUtf16(info.achName));
        EXPECT_EQ(c.dir, info.dir);
        EXPECT_EQ(c.filter, info.pFilter);
        // QueryPinInfo adds a reference to the filter it returns, and the caller has to give it
        // back.
        info.pFilter->Release();
        LPWSTR id = nullptr;
        ASSERT_EQ(S_OK, c.pin->QueryId(&id));
        EXPECT_EQ(QString::fromUtf16(c.id), QString::fromUtf16(id));
        // The id string is allocated by the pin with the COM task allocator and belongs to the
        // caller.
        CoTaskMemFree(id);
    }
    CComPtr<IPin> found;
    EXPECT_EQ(S_OK, converter->FindPin(u"Out", &found));
    EXPECT_EQ(Out(converter), found.p);
    // Emptied before its address is passed again, because writing over a held pointer would lose
    // its reference.
    found.Release();
    EXPECT_EQ(VFW_E_NOT_FOUND, converter->FindPin(u"Output", &found));
    // The source's pin has the id "1", yet the lookup also takes its name.
    EXPECT_EQ(S_OK, source->FindPin(u"Out", &found));
}

TEST_F(Pins, PinReferencesAreTheFiltersReferences)
{
    CComPtr<IBaseFilter> renderer = Add(new CRecordingRenderer(nullptr, &hr), u"Renderer");
    renderer->AddRef();
    // AddRef followed by Release leaves the count as it was and returns it, which is how the test
    // reads it.
    const ULONG before = renderer->Release();
    IPin* pin = In(renderer);
    pin->AddRef();
    renderer->AddRef();
    // With before at n, the pin's AddRef makes the filter's count n + 1. The extra pair on the
    // filter goes to n + 2 and back, so Release returns n + 1. A pin with a count of its own would
    // give n.
    EXPECT_EQ(before + 1, renderer->Release());
    pin->Release();
}

TEST_F(Pins, EnumeratorsNoticeNewPins)
{
    auto* source = new CCounterSource(nullptr, &hr);
    CComPtr<IBaseFilter> filter(source);
    CComPtr<IEnumPins> pins;
    // Taken while the filter has one pin, so the pin added next makes this enumerator stale.
    ASSERT_EQ(S_OK, filter->EnumPins(&pins));
    SourceOptions options;
    new CCounterStream(&hr, source, options); // owned by the filter from now on
    IPin* pin = nullptr;
    EXPECT_EQ(VFW_E_ENUM_OUT_OF_SYNC, pins->Next(1, &pin, nullptr));
    // Reset brings the enumerator in line with the present pins, after which it can be used again.
    ASSERT_EQ(S_OK, pins->Reset());
    IPin* all[3] = {};
    ULONG fetched = 0;
    // Three are asked for and two exist, so the call fills two slots, says so in fetched and
    // returns S_FALSE. Each returned pin carries a reference to release.
    EXPECT_EQ(S_FALSE, pins->Next(3, all, &fetched));
    EXPECT_EQ(2u, fetched);
    for (ULONG i = 0; i < fetched; ++i)
        all[i]->Release();
    // Asking for more than one pin without a count is refused, since the caller could not tell how
    // many slots were filled.
    EXPECT_EQ(E_INVALIDARG, pins->Next(2, all, nullptr));
}

TEST_F(Pins, MediaTypeEnumeratorCopiesAndSkips)
{
    CComPtr<IBaseFilter> source = Add(new CCounterSource(nullptr, &hr), u"Source");
    CComPtr<IEnumMediaTypes> types;
    ASSERT_EQ(S_OK, Out(source)->EnumMediaTypes(&types));
    AM_MEDIA_TYPE* got[2] = {};
    ULONG fetched = 0;
    EXPECT_EQ(S_FALSE, types->Next(2, got, &fetched));
    ASSERT_EQ(1u, fetched);
    EXPECT_EQ(MEDIASUBTYPE_RGB32, got[0]->subtype);
    ASSERT_EQ(sizeof(VIDEOINFOHEADER), got[0]->cbFormat);
    // The enumerator hands out a copy allocated for the caller, and DeleteMediaType frees the
    // structure together with its format block.
    DeleteMediaType(got[0]);
    EXPECT_EQ(S_OK, types->Reset());
    // The list has one type: the first Skip reaches the end and succeeds, the second has nothing
    // left to pass.
    EXPECT_EQ(S_OK, types->Skip(1));
    EXPECT_EQ(S_FALSE, types->Skip(1));
    CComPtr<IEnumMediaTypes> clone;
    ASSERT_EQ(S_OK, types->Clone(&clone));
    // The clone takes over the position of the original, here the end, so it yields nothing
    // although it is new.
    EXPECT_EQ(S_FALSE, clone->Next(1, got, &fetched));
    EXPECT_EQ(0u, fetched);
}

TEST_F(Pins, InPlaceFilterHandsTheDownstreamAllocatorUpstream)
{
    auto* stamp = new CStampFilter(nullptr, &hr);
    CComPtr<IBaseFilter> source = Add(new CCounterSource(nullptr, &hr), u"Source");
    CComPtr<IBaseFilter> stampFilter = Add(stamp, u"Stamp");
    CComPtr<IBaseFilter> renderer = Add(new CRecordingRenderer(nullptr, &hr), u"Renderer");
    // The input goes first, as a transform refuses to connect its output before that.
    ASSERT_EQ(S_OK, graph->ConnectDirect(Out(source), In(stampFilter), nullptr));
    ASSERT_EQ(S_OK, graph->ConnectDirect(Out(stampFilter), In(renderer), nullptr));
    // Connecting the output reconnected the input, which took the renderer's allocator.
    EXPECT_FALSE(stamp->UsingDifferentAllocators());
    CComQIPtr<IMemInputPin> rendererInput(In(renderer));
    CComPtr<IMemAllocator> rendererAllocator;
    ASSERT_EQ(S_OK, rendererInput->GetAllocator(&rendererAllocator));
    // The same pointer on both sides means that the stamp filter's input and output share one
    // allocator, so a sample can be changed in place and passed on without a copy.
    EXPECT_EQ(rendererAllocator.p, stamp->InputPin()->PeekAllocator());
}

// A sink that takes RGB32 only, to see a type change refused mid-stream.
class CPickySink : public CBaseFilter
{
public:
    class Pin : public CBaseInputPin
    {
    public:
        Pin(CPickySink* f, HRESULT* phr) : CBaseInputPin(u"Picky", f, &f->m_lock, phr, u"In") {}
        // The E_INVALIDARG returned here for other subtypes does not reach the event below, which
        // carries VFW_E_TYPE_NOT_ACCEPTED instead.
        HRESULT CheckMediaType(const CMediaType* pmt) override
        {
            return *pmt->Subtype() == MEDIASUBTYPE_RGB32 ? S_OK : E_INVALIDARG;
        }
    };
    explicit CPickySink(HRESULT* phr) : CBaseFilter(u"Picky", nullptr, &m_lock, GUID_NULL), m_pin(this, phr) {}
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override { return n == 0 ? &m_pin : nullptr; }
    // Declared before m_pin, so it is constructed before the pin that uses it and destroyed after
    // it.
    CCritSec m_lock;
    Pin m_pin;
};

TEST_F(Pins, SampleThatChangesToARefusedTypeEndsTheStream)
{
    auto* sink = new CPickySink(&hr);
    CComPtr<IBaseFilter> filter = Add(sink, u"Picky");
    // The sink is paused directly, because a stopped filter takes no samples.
    ASSERT_EQ(S_OK, filter->Pause());
    CComPtr<IMemAllocator> allocator;
    ASSERT_EQ(S_OK, CreateMemoryAllocator(&allocator));
    // One buffer of 16 bytes is enough, as the same sample is delivered three times.
    ALLOCATOR_PROPERTIES request{1, 16, 1, 0}, actual{};
    allocator->SetProperties(&request, &actual);
    // GetBuffer hands out nothing until the allocator is committed.
    allocator->Commit();
    CComPtr<IMediaSample> sample;
    ASSERT_EQ(S_OK, allocator->GetBuffer(&sample, nullptr, nullptr, 0));
    // The pin inherits IUnknown along several paths, so the cast names the one to query through.
    CComQIPtr<IMemInputPin> input(static_cast<IPin*>(&sink->m_pin));
    EXPECT_EQ(S_OK, input->Receive(sample));
    CMediaType rgb24 = VideoType(MEDIASUBTYPE_RGB24);
    // A type attached to a sample announces a change of format from that sample on. The pin asks
    // its own CheckMediaType, which refuses RGB24.
    sample->SetMediaType(&rgb24);
    EXPECT_EQ(VFW_E_INVALIDMEDIATYPE, input->Receive(sample));
    // The refusal is reported twice: Receive returns a code to the sender, and the graph gets an
    // abort event with the reason in its first parameter.
    const Event event = NextEvent(graph, 0);
    EXPECT_EQ(EC_ERRORABORT, event.code);
    EXPECT_EQ(VFW_E_TYPE_NOT_ACCEPTED, HRESULT(event.param1));
    // Until the stream is flushed or stopped, nothing more is taken.
    sample->SetMediaType(nullptr);
    EXPECT_EQ(VFW_E_RUNTIME_ERROR, input->Receive(sample));
    // Given back before Decommit, since the allocator cannot free its memory while a sample is
    // outstanding.
    sample.Release();
    allocator->Decommit();
    filter->Stop();
}

} // namespace
