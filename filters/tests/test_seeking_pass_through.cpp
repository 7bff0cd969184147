// The PassThru class over two inputs whose upstream peers are seekable
// counter sources of 60 s and 20 s: combined answers, a seek that only the
// longer stream can take, the filter's seek preparation, and its refusals.
#include "FilterTestSupport.h"

#include <filters/FilterFactories.h>
#include <interfaces/FilterIds.h>
#include <filters/SeekingPassThru.h>

#include <platform/dshow/testing/TestFilters.h>

#include <gtest/gtest.h>

#include <vector>

using namespace tavex::filters;
using namespace tavex::filters::testing;
namespace dt = tavex::dshow::testing;

namespace {

constexpr LONGLONG kSecond = 10000000;

// Records the calls in order, 'B' with the start it was given and 'E' with 0. The pass-through
// gets a bare pointer to it, so the tests declare it before the object and it is destroyed after
// it.
struct FakeFilter final : ISeekPreparation {
    std::vector<std::pair<char, REFERENCE_TIME>> calls;
    void BeginSeek(REFERENCE_TIME start) override { calls.push_back({'B', start}); }
    void EndSeek() override { calls.push_back({'E', 0}); }
};

// Two seekable sources, each feeding a sink whose input the pass-through
// stands for.
struct TwoInputs {
    CComPtr<IGraphBuilder> graph = dt::NewGraph();
    CComPtr<IBaseFilter> mainSource, pipSource, mainSink, pipSink;
    dt::CCounterSource* main = nullptr;
    dt::CCounterSource* pip = nullptr;

    explicit TwoInputs(bool connectMain = true)
    {
        HRESULT hr = S_OK;
        dt::SourceOptions options;
        options.frames = int(60 * kSecond / dt::kFrame);
        main = new dt::CCounterSource(nullptr, &hr, options);
        options.frames = int(20 * kSecond / dt::kFrame);
        pip = new dt::CCounterSource(nullptr, &hr, options);
        mainSource = main;
        pipSource = pip;
        mainSink = new dt::CSinkFilter(nullptr, &hr);
        pipSink = new dt::CSinkFilter(nullptr, &hr);
        for (auto& [f, n] : {std::pair{mainSource.p, u"Main"}, std::pair{pipSource.p, u"PIP"},
                             std::pair{mainSink.p, u"Main sink"}, std::pair{pipSink.p, u"PIP sink"}})
            graph->AddFilter(f, n);
        if (connectMain)
            EXPECT_EQ(graph->ConnectDirect(dt::Out(mainSource), dt::In(mainSink), nullptr), S_OK);
        EXPECT_EQ(graph->ConnectDirect(dt::Out(pipSource), dt::In(pipSink), nullptr), S_OK);
    }
    // Asks the source's own pin and not the pass-through, so the result shows what a seek really
    // did to that stream. The -1 values stay visible if the call writes nothing.
    std::pair<LONGLONG, LONGLONG> Positions(IBaseFilter* source)
    {
        CComQIPtr<IMediaSeeking> seeking(dt::Out(source));
        LONGLONG current = -1, stop = -1;
        seeking->GetPositions(&current, &stop);
        return {current, stop};
    }
};

// EXPECT is used because ASSERT works only in functions that return void. When creation or the
// query fails the result is null, which is why the callers check it before use.
CComPtr<IMediaSeeking> MakePassThru(TwoInputs& inputs, FakeFilter* filter, IUnknown** inner)
{
    EXPECT_EQ(CreateSeekingPassThru(nullptr, dt::In(inputs.mainSink), dt::In(inputs.pipSink), filter, inner), S_OK);
    CComPtr<IMediaSeeking> seeking;
    if (*inner)
        (*inner)->QueryInterface(__uuidof(IMediaSeeking), reinterpret_cast<void**>(&seeking));
    return seeking;
}

TEST(SeekingPassThru, ASeekPastTheShorterStreamGoesToTheLongerOneOnly)
{
    TwoInputs inputs;
    FakeFilter filter;
    CComPtr<IUnknown> inner;
    CComPtr<IMediaSeeking> seeking = MakePassThru(inputs, &filter, &inner);
    ASSERT_TRUE(seeking);

    LONGLONG duration = 0;
    ASSERT_EQ(seeking->GetDuration(&duration), S_OK);
    EXPECT_EQ(duration, 60 * kSecond);

    // 30 s lies beyond the PIP's 20 s, so that stream keeps its 0 to 20 s. The stop of 90 s is cut
    // to the main stream's 60 s and written back to the caller's variable.
    LONGLONG current = 30 * kSecond;
    LONGLONG stop = 90 * kSecond;
    ASSERT_EQ(seeking->SetPositions(&current, AM_SEEKING_AbsolutePositioning, &stop, AM_SEEKING_AbsolutePositioning),
              S_OK);
    EXPECT_EQ(stop, 60 * kSecond);
    EXPECT_EQ(inputs.Positions(inputs.mainSource), std::make_pair(30 * kSecond, 60 * kSecond));
    EXPECT_EQ(inputs.Positions(inputs.pipSource), std::make_pair(LONGLONG(0), 20 * kSecond)); // untouched
    ASSERT_EQ(filter.calls.size(), 2u);
    EXPECT_EQ(filter.calls[0], std::make_pair('B', 30 * kSecond));
    EXPECT_EQ(filter.calls[1].first, 'E');

    // The smaller current and the larger stop.
    LONGLONG c = 0, s = 0;
    EXPECT_EQ(seeking->GetPositions(&c, &s), S_OK);
    // The current positions are now 30 s and 0, the stops 60 s and 20 s, so the pair reported
    // comes from two different streams.
    EXPECT_EQ(c, 0);
    EXPECT_EQ(s, 60 * kSecond);

    // A zero rate touches nothing.
    EXPECT_EQ(seeking->SetRate(0.0), E_INVALIDARG);
    CComQIPtr<IMediaPosition> position(inner);
    ASSERT_TRUE(position);
    EXPECT_EQ(position->put_Rate(0.0), E_INVALIDARG);
    // Peers that answer IMediaSeeking only leave IMediaPosition unanswered.
    REFTIME length = 0;
    EXPECT_EQ(position->get_Duration(&length), E_NOTIMPL);
}

// A seek that names no stop (as the graph's after a stop) moves the start
// of each peer whose own stop still lies ahead, and keeps every stop.
TEST(SeekingPassThru, ASeekWithoutAStopKeepsEachPeersStop)
{
    TwoInputs inputs;
    FakeFilter filter;
    CComPtr<IUnknown> inner;
    CComPtr<IMediaSeeking> seeking = MakePassThru(inputs, &filter, &inner);
    ASSERT_TRUE(seeking);
    // Sets up uneven stops: the main stream takes 50 s, while the PIP stays at its own end of 20
    // s.
    LONGLONG stop = 50 * kSecond;
    LONGLONG current = 0;
    ASSERT_EQ(seeking->SetPositions(&current, AM_SEEKING_AbsolutePositioning, &stop, AM_SEEKING_AbsolutePositioning),
              S_OK);
    // The cases build on one another, so their order matters. The first puts both streams at 10 s.
    // The second moves the main stream alone, since 30 s is past the PIP's stop of 20 s, and the
    // PIP still shows the first case's 10 s. The third brings both back to 0.
    const struct {
        LONGLONG current;
        bool stopPointer; // a stop pointer with no positioning, or none
        std::pair<LONGLONG, LONGLONG> main, pip;
    } cases[] = {
        {10 * kSecond, false, {10 * kSecond, 50 * kSecond}, {10 * kSecond, 20 * kSecond}},
        {30 * kSecond, true, {30 * kSecond, 50 * kSecond}, {10 * kSecond, 20 * kSecond}}, // past the PIP's stop
        {0, false, {0, 50 * kSecond}, {0, 20 * kSecond}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        // Drops the records of the setup seek and of the case before, so that the two calls
        // checked below belong to this seek.
        filter.calls.clear();
        LONGLONG at = c.current;
        // No peer has a stop of -1, so reading 50 s afterwards shows that the pointer was written
        // although no stop was to be moved.
        LONGLONG written = -1;
        EXPECT_EQ(seeking->SetPositions(&at, AM_SEEKING_AbsolutePositioning, c.stopPointer ? &written : nullptr,
                                        AM_SEEKING_NoPositioning),
                  S_OK);
        EXPECT_EQ(inputs.Positions(inputs.mainSource), c.main);
        EXPECT_EQ(inputs.Positions(inputs.pipSource), c.pip);
        if (c.stopPointer)
            EXPECT_EQ(written, 50 * kSecond); // the larger of the peers' stops
        ASSERT_EQ(filter.calls.size(), 2u);
        EXPECT_EQ(filter.calls[0], std::make_pair('B', c.current));
        EXPECT_EQ(filter.calls[1].first, 'E');
    }
    // A stop that is asked for still needs its value.
    current = 0;
    EXPECT_EQ(seeking->SetPositions(&current, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_AbsolutePositioning),
              E_POINTER);
}

TEST(SeekingPassThru, WithoutAConnectedFirstInputItAnswersNothing)
{
    // The main source stays unconnected while the PIP keeps its seekable peer, which does not
    // answer in place of the first input.
    TwoInputs inputs(false);
    FakeFilter filter;
    CComPtr<IUnknown> inner;
    CComPtr<IMediaSeeking> seeking = MakePassThru(inputs, &filter, &inner);
    ASSERT_TRUE(seeking);
    LONGLONG duration = 0;
    EXPECT_EQ(seeking->GetDuration(&duration), E_NOTIMPL);
    LONGLONG current = 0, stop = 10;
    // Flags of 0 mean AM_SEEKING_NoPositioning for both values, and BeginSeek is called even so,
    // before the failure is returned. GetDuration above leaves no record, hence the single call
    // counted below.
    EXPECT_EQ(seeking->SetPositions(&current, 0, &stop, 0), E_NOTIMPL);
    // The filter was prepared and stays marked, as the system leaves it.
    ASSERT_EQ(filter.calls.size(), 1u);
    EXPECT_EQ(filter.calls[0].first, 'B');
}

TEST(SeekingPassThru, InitialisesOnceWithTwoPinsAndAnswersSeekingOnlyThen)
{
    TwoInputs inputs;
    HRESULT hr = S_OK;
    CComPtr<IUnknown> object;
    {
        CUnknown* made = CreateSeekingMultiPassThru(nullptr, &hr);
        ASSERT_NE(made, nullptr);
        // The new object starts with a count of zero. This temporary reference keeps it alive
        // through the query, and releasing it afterwards leaves the smart pointer as the owner.
        made->NonDelegatingAddRef();
        made->NonDelegatingQueryInterface(IID_IUnknown, reinterpret_cast<void**>(&object));
        made->NonDelegatingRelease();
    }
    CComQIPtr<IMediaSeeking> early(object);
    EXPECT_FALSE(early);
    CComQIPtr<ISeekingMultiPassThru> init(object);
    ASSERT_TRUE(init);
    // A call refused for a null pin does not use up the one initialisation: the next call
    // succeeds, and it does so with a null filter pointer.
    EXPECT_EQ(init->InitPassThru(nullptr, dt::In(inputs.pipSink), nullptr), E_POINTER);
    EXPECT_EQ(init->InitPassThru(dt::In(inputs.mainSink), dt::In(inputs.pipSink), nullptr), S_OK);
    EXPECT_EQ(init->InitPassThru(dt::In(inputs.mainSink), dt::In(inputs.pipSink), nullptr), E_FAIL);
    // The interface has to be queried afresh, because the earlier query came before initialisation
    // and left its pointer null.
    CComQIPtr<IMediaSeeking> seeking(object);
    EXPECT_TRUE(seeking);
}

} // namespace
