// The engine object: the graph it hands out, the rebuild with its VMR-7
// rule, what it answers without a timeline, and objects freed through it.
#include "EngineDoubles.h"

#include <overlays/Overlay.h>

#include <platform/dshow/VmrInterfaces.h>

#include <platform/com/ComPtr.h>
#include <platform/com/ComRuntime.h>

#include <gtest/gtest.h>

using namespace tavex::media::testing;

namespace {

// Gives a null pointer when the class cannot be created, because the result code is dropped;
// callers check the pointer and not an HRESULT.
CComPtr<IBaseFilter> NewFilter(REFCLSID clsid)
{
    CComPtr<IBaseFilter> filter;
    CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IBaseFilter), reinterpret_cast<void**>(&filter));
    return filter;
}

// Two updates need three things at once: renderer kind 1, no preference yet and no kept state. Row
// one has them all and counts 2; changing a single one of them, as the other rows do, brings the
// count back to 1.
TEST(EngineRebuild, AVmr7WithoutTheOffscreenPreferenceGetsItAndExactlyOneMoreRebuild)
{
    struct Case {
        int rendererKind;
        DWORD prefs;
        int keepState;
        int updates;
        DWORD prefsAfter;
    };
    const Case cases[] = {
        {1, 0, 0, 2, RenderPrefs_ForceOffscreen},
        {1, RenderPrefs_ForceOffscreen, 0, 1, RenderPrefs_ForceOffscreen},
        {1, 0, 1, 1, 0},
        {0, 0, 0, 1, 0},
        {2, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        CallLog log;
        TestEngine engine(&log);
        tavex::dshow::RegisterSystemFilters();
        // Set for kinds 0 and 2 as well, so those rows show that m_nRendererInUse decides and not
        // the mere presence of a VMR-7.
        engine.m_timeline->m_pVMR7 = NewFilter(CLSID_VideoMixingRenderer);
        ASSERT_TRUE(engine.m_timeline->m_pVMR7);
        CComQIPtr<IVMRFilterConfig> config(engine.m_timeline->m_pVMR7.p);
        config->SetRenderingPrefs(c.prefs);
        engine.m_timeline->m_nRendererInUse = c.rendererKind;
        EXPECT_EQ(engine.RebuildGraph(c.keepState), S_OK);
        EXPECT_EQ(engine.m_timeline->m_updates, c.updates) << c.rendererKind << " " << c.prefs << " " << c.keepState;
        // Starts at a value no row expects, so a getter that writes nothing fails the comparison.
        DWORD prefs = 9;
        config->GetRenderingPrefs(&prefs);
        EXPECT_EQ(prefs, c.prefsAfter);
        // A second full rebuild needs no further one.
        if (c.rendererKind == 1 && !c.keepState) {
            // The preference is in place by now in both rows that come here, so one call adds one
            // update: 2 becomes 3 in row one, 1 becomes 2 in row two.
            engine.RebuildGraph(0);
            EXPECT_EQ(engine.m_timeline->m_updates, c.updates + 1);
        }
    }
}

TEST(EngineGraph, WithoutATimelineTheGraphQueriesFailWithNullOutputs)
{
    QVXDShow bare(nullptr, FALSE);
    for (QVXDShow* engine : {&bare}) {
        // The value 1 is only a marker and is not dereferenced; it shows that a failing call
        // overwrites the output with null instead of leaving it alone.
        IGraphBuilder* graph = reinterpret_cast<IGraphBuilder*>(1);
        EXPECT_EQ(engine->GetFilterGraph(&graph, FALSE), E_FAIL);
        EXPECT_EQ(graph, nullptr);
        IMediaControl* control = reinterpret_cast<IMediaControl*>(1);
        EXPECT_EQ(engine->GetMediaControl(&control), E_FAIL);
        EXPECT_EQ(control, nullptr);
        IMediaSeeking* seeking = reinterpret_cast<IMediaSeeking*>(1);
        EXPECT_EQ(engine->GetMediaSeeking(&seeking), E_FAIL);
        EXPECT_EQ(seeking, nullptr);
        IMediaEventEx* events = reinterpret_cast<IMediaEventEx*>(1);
        EXPECT_EQ(engine->GetMediaEventEx(&events), E_FAIL);
        EXPECT_EQ(events, nullptr);
        // The stop time queries have no result code, so the answer without a timeline is 0
        // whatever time is asked.
        EXPECT_EQ(engine->GetNextStopTime(123), 0);
        EXPECT_EQ(engine->GetPreviousStopTime(123), 0);
    }
    EXPECT_EQ(bare.RebuildGraph(0), E_FAIL);
    EXPECT_EQ(bare.GetDuration(), -1);
    EXPECT_EQ(bare.GetCurrentAudioComp(), -1);
    // Not zero beforehand, so the zeros below must come from the failing call.
    int w = 5, h = 5;
    EXPECT_EQ(bare.GetMaxProperties(&w, &h, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST(EngineGraph, TheTimelinesGraphIsHandedOutWithItsControlInterfaces)
{
    CallLog log;
    TestEngine engine(&log);
    CComPtr<IGraphBuilder> graph;
    ASSERT_EQ(engine.GetFilterGraph(&graph, FALSE), S_OK);
    CComPtr<IMediaControl> control;
    EXPECT_EQ(engine.GetMediaControl(&control), S_OK);
    // Asking the control for the graph interface must lead back to the same pointer; a control of
    // some second graph would fail here.
    EXPECT_EQ(CComQIPtr<IGraphBuilder>(control.p).p, graph.p);
}

// Counts its destructor's runs.
class CProbe : public CObject
{
public:
    // The counter belongs to the caller and has to outlive the probe, whose destructor writes to
    // it.
    explicit CProbe(int* deleted) : m_deleted(deleted) {}
    ~CProbe() override { ++*m_deleted; }

private:
    int* m_deleted;
};

TEST(EngineObjects, DeleteObjectFreesThroughTheObjectsOwnDestructorAndIgnoresNull)
{
    CountingEngine engine;
    ITimeline& timeline = engine;
    int deleted = 0;
    // Ownership passes to the call: the probe is deleted through a base pointer, so the count
    // reaches 1 only if the virtual destructor runs.
    timeline.DeleteObject(new CProbe(&deleted));
    EXPECT_EQ(deleted, 1);
    timeline.DeleteObject(nullptr);
    EXPECT_EQ(deleted, 1);
    // An overlay the timeline made, with what it owns (leak-checked).
    COverlay* overlay = engine.GetTimeline()->CreateOverlay(u"Text");
    ASSERT_TRUE(overlay);
    timeline.DeleteObject(overlay);
}

} // namespace
