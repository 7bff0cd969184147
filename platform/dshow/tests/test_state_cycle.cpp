// Every filter of the runtime and of these tests, connected between a
// counter source and a sink, taken Stopped -> Paused -> Running -> Paused ->
// Stopped; afterwards no object of the base classes is left alive.
#include <platform/dshow/testing/TestFilters.h>

#include <gtest/gtest.h>

using namespace tavex::dshow;
using namespace tavex::dshow::testing;

namespace {

struct CycleCase {
    const char* name;
    // The filter under test, between source and sink; null: none.
    CUnknown* (*middle)(LPUNKNOWN, HRESULT*);
    // The sink the stream ends in.
    CUnknown* (*sink)(LPUNKNOWN, HRESULT*);
};

// CycleCase holds plain function pointers with two parameters, so a sink made with a constructor
// needs a wrapper like this one.
CUnknown* MakeRecording(LPUNKNOWN pUnk, HRESULT* phr)
{
    return new CRecordingRenderer(pUnk, phr);
}
CUnknown* MakeSink(LPUNKNOWN pUnk, HRESULT* phr)
{
    return new CSinkFilter(pUnk, phr);
}
// Wraps the constructor because its third argument, false, has no place in the two-parameter
// pointer type of the table.
CUnknown* MakeReadOnlyStamp(LPUNKNOWN pUnk, HRESULT* phr)
{
    return new CStampFilter(pUnk, phr, false);
}

// Three cases join source and sink directly, three pass through the in-place filter and two
// through the converter. The name of a failed case therefore tells which pairing broke.
const CycleCase kCases[] = {
    {"SourceToRecordingRenderer", nullptr, &MakeRecording},
    {"SourceToNullRenderer", nullptr, &CNullRenderer::CreateInstance},
    {"SourceToRenderedInputPin", nullptr, &MakeSink},
    {"InPlaceFilter", &CStampFilter::CreateInstance, &MakeRecording},
    {"InPlaceFilterNotModifying", &MakeReadOnlyStamp, &CNullRenderer::CreateInstance},
    {"InPlaceFilterIntoRenderedInputPin", &CStampFilter::CreateInstance, &MakeSink},
    {"TransformFilter", &CreateConverter<0>, &CRecordingRenderer::CreateRgb24Instance},
    {"TransformFilterIntoNullRenderer", &CreateConverter<0>, &CNullRenderer::CreateInstance},
};

// A new object starts without a reference, and the query adds the first one, which the returned
// pointer owns. If the object lacks IBaseFilter the result stays null, which the callers'
// ASSERT_TRUE catches.
CComPtr<IBaseFilter> Make(CUnknown* (*create)(LPUNKNOWN, HRESULT*))
{
    HRESULT hr = S_OK;
    CUnknown* object = create(nullptr, &hr);
    CComPtr<IBaseFilter> filter;
    object->NonDelegatingQueryInterface(__uuidof(IBaseFilter), reinterpret_cast<void**>(&filter));
    return filter;
}

class StateCycle : public ::testing::TestWithParam<CycleCase>
{
};

TEST_P(StateCycle, GoesThroughEveryStateAndLeavesNothingBehind)
{
    // Only the difference to this count matters, so objects alive before the test do not disturb
    // it.
    const LONG objectsBefore = CBaseObject::ObjectsActive();
    {
        // Every smart pointer of the test lives in this block, so all are released before the
        // count is taken again.
        CComPtr<IGraphBuilder> graph = NewGraph();
        SourceOptions endless;
        // With -1 the source does not run out, so the states change while a stream is in progress.
        endless.frames = -1;
        HRESULT hr = S_OK;
        CComPtr<IBaseFilter> source(new CCounterSource(nullptr, &hr, endless));
        CComPtr<IBaseFilter> sink = Make(GetParam().sink);
        ASSERT_TRUE(sink);
        ASSERT_EQ(S_OK, graph->AddFilter(source, u"Source"));
        ASSERT_EQ(S_OK, graph->AddFilter(sink, u"Sink"));
        CComPtr<IBaseFilter> middle;
        if (GetParam().middle) {
            middle = Make(GetParam().middle);
            ASSERT_TRUE(middle);
            ASSERT_EQ(S_OK, graph->AddFilter(middle, u"Middle"));
            // The input side goes first, because a transform filter can offer output types only
            // once its input type is settled.
            ASSERT_EQ(S_OK, graph->ConnectDirect(Out(source), In(middle), nullptr));
            ASSERT_EQ(S_OK, graph->ConnectDirect(Out(middle), In(sink), nullptr));
        } else {
            ASSERT_EQ(S_OK, graph->ConnectDirect(Out(source), In(sink), nullptr));
        }

        CComQIPtr<IMediaControl> control(graph);
        // Asking the graph for its filters covers both layouts, with and without a middle filter,
        // in one loop below.
        const std::vector<CComPtr<IBaseFilter>> filters = GraphFilters(graph);
        struct Step {
            HRESULT (IMediaControl::*change)();
            FILTER_STATE expected;
        };
        // Pause comes twice on purpose: from Stopped it has to get the stream going, from Running
        // it has to hold it.
        const Step steps[] = {
            {&IMediaControl::Pause, State_Paused},
            {&IMediaControl::Run, State_Running},
            {&IMediaControl::Pause, State_Paused},
            {&IMediaControl::Stop, State_Stopped},
        };
        for (const Step& step : steps) {
            // Returns turns a call that hangs into a test failure. The call itself need only
            // succeed, as Pause and Run may report S_FALSE while the change is still under way.
            ASSERT_TRUE(Returns([&] { EXPECT_TRUE(SUCCEEDED((control.p->*step.change)())); }))
                << "state change to " << step.expected;
            // -1 is no valid state, so a GetState that leaves the variable untouched fails the
            // comparison.
            OAFilterState state = -1;
            // Waits up to 20 seconds for the change to finish. S_OK is demanded because a change
            // still in progress is reported with another success code.
            EXPECT_EQ(S_OK, control->GetState(20000, &state));
            EXPECT_EQ(step.expected, state);
            for (const CComPtr<IBaseFilter>& filter : filters) {
                FILTER_STATE fs;
                EXPECT_TRUE(SUCCEEDED(filter->GetState(20000, &fs)));
                EXPECT_EQ(step.expected, fs);
            }
        }
    }
    // An object kept alive by a reference too many, such as a pin or a sample, would make this
    // count higher.
    EXPECT_EQ(objectsBefore, CBaseObject::ObjectsActive());
}

// The names become part of the test names, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(EveryFilter, StateCycle, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CycleCase>& info) { return info.param.name; });

TEST(StateCycle, FilterOutOfAGraphCyclesOnItsOwn)
{
    // Unconnected filters change state without threads or allocators.
    const LONG objectsBefore = CBaseObject::ObjectsActive();
    {
        HRESULT hr = S_OK;
        // The list keeps its filters alive until the loop ends, still inside the block and before
        // the final count.
        for (CComPtr<IBaseFilter> filter :
             {Make(&CStampFilter::CreateInstance), Make(&CreateConverter<0>), Make(&CNullRenderer::CreateInstance),
              Make(&MakeSink), CComPtr<IBaseFilter>(new CCounterSource(nullptr, &hr))}) {
            for (FILTER_STATE target : {State_Paused, State_Running, State_Paused, State_Stopped}) {
                HRESULT change = target == State_Paused    ? filter->Pause()
                                 : target == State_Running ? filter->Run(0)
                                                           : filter->Stop();
                EXPECT_TRUE(SUCCEEDED(change));
                FILTER_STATE fs;
                // With a timeout of 0 and S_OK expected, the change must be complete when the call
                // returns; an unconnected filter has no sample to wait for.
                EXPECT_EQ(S_OK, filter->GetState(0, &fs));
                EXPECT_EQ(target, fs);
            }
        }
    }
    EXPECT_EQ(objectsBefore, CBaseObject::ObjectsActive());
}

} // namespace
