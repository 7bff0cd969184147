// The graph behind the group pins: which stages a preview and a production
// hold, the colour stages and their reuse, the renderer fallback, the audio
// switch, reconnects that find the graph gone, rebuilds with the same
// filters, a full rebuild that keeps both chains and plays every frame and
// the sound, the production rate of a rebuild, and the grabbers' callback.
#include "GraphDoubles.h"
#include "TimelineFixture.h"

#include <optional>

#include <interfaces/FilterIds.h>
#include <interfaces/LibraryInterfaces.h>
#include <media/facts/QVXDSMovieConfig.h>

#include <tools/mediagen/MediaFixtures.h>

#include <platform/dshow/Errors.h>
#include <platform/dshow/MediaType.h>
#include <platform/testing/TestEnvironment.h>

#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace tavex::timeline::testing;

namespace {

// Names of the filters in the graph, for checking which stages a build put in. A null graph gives
// an empty list.
QStringList FilterNames(IGraphBuilder* graph)
{
    QStringList names;
    CComPtr<IEnumFilters> filters;
    if (!graph || FAILED(graph->EnumFilters(&filters)))
        return names;
    CComPtr<IBaseFilter> f;
    while (filters->Next(1, &f, nullptr) == S_OK) {
        FILTER_INFO info{};
        f->QueryFilterInfo(&info);
        // QueryFilterInfo adds a reference to the graph it reports, and without this release the
        // graph would never be freed.
        if (info.pGraph)
            info.pGraph->Release();
        names << QString::fromUtf16(info.achName);
        // Drops the filter before the next call writes a new pointer into f.
        f = nullptr;
    }
    return names;
}

// Null when the graph holds no filter of that name. Connected takes such a null as not connected,
// so the two can be chained.
CComPtr<IBaseFilter> Named(IGraphBuilder* graph, const char16_t* name)
{
    CComPtr<IBaseFilter> f;
    graph->FindFilterByName(name, &f);
    return f;
}

// Looks at the first pin of the chosen direction only. A missing filter, a missing pin and an open
// pin all give false, so a false alone does not prove that the filter is in the graph.
bool Connected(IBaseFilter* filter, bool input)
{
    CComPtr<IPin> pin, peer;
    if (!filter)
        return false;
    (input ? QVXDSTimeline::GetInputPin(filter, &pin, 0) : QVXDSTimeline::GetOutputPin(filter, &pin, 0));
    return pin && SUCCEEDED(pin->ConnectedTo(&peer)) && peer;
}

// A render engine whose front end answers a chosen code.
class CEngineDouble final : public IRenderEngine
{
public:
    // The answer is fixed for the life of the double; each case of the reconnect test makes its
    // own.
    explicit CEngineDouble(HRESULT answer) : m_answer(answer) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_OF(IRenderEngine)) {
            *ppv = static_cast<IRenderEngine*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The count starts at 1 for whoever calls new, and the double deletes itself at 0. The count
    // is not atomic, so it must stay on one thread.
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override
    {
        const ULONG n = --m_refs;
        if (n == 0)
            delete this;
        return n;
    }
    // The setters succeed, so that a reconnect is not stopped before it reaches ConnectFrontEnd.
    STDMETHODIMP SetTimelineObject(IAMTimeline*) override { return S_OK; }
    STDMETHODIMP GetTimelineObject(IAMTimeline**) override { return E_NOTIMPL; }
    STDMETHODIMP SetFilterGraph(IGraphBuilder*) override { return S_OK; }
    STDMETHODIMP GetFilterGraph(IGraphBuilder**) override { return E_NOTIMPL; }
    STDMETHODIMP SetDynamicReconnectLevel(long) override { return S_OK; }
    STDMETHODIMP ConnectFrontEnd() override { return m_answer; }
    STDMETHODIMP RenderOutputPins() override { return E_NOTIMPL; }
    // There are no group pins behind this front end, so a reconnect answered with S_OK has to
    // succeed without asking for them.
    STDMETHODIMP GetGroupOutputPin(long, IPin**) override { return E_FAIL; }
    STDMETHODIMP SetRenderRange(REFERENCE_TIME, REFERENCE_TIME) override { return S_OK; }
    // Counted so that the test can tell whether the old graph was thrown away.
    STDMETHODIMP ScrapIt() override
    {
        ++m_scrapped;
        return S_OK;
    }
    int m_scrapped = 0;

private:
    HRESULT m_answer;
    ULONG m_refs = 1;
};

// Sets up a short numbered clip and a tone, and builds timelines from them whose stages can be
// looked up by name in the filter graph.
class GraphTest : public TimelineTest
{
protected:
    // The filter library's classes and doubles, as before once the test ends.
    std::optional<CLibraryDoublesScope> m_doubles;
    void SetUp() override
    {
        TimelineTest::SetUp();
        m_doubles.emplace();
        // 30 frames at 30 a second make 1 s of picture, as long as the tone, so both sources fill
        // the first second of the timeline at normal rate.
        tavex::mediagen::AviSpec recipe;
        recipe.width = 160;
        recipe.height = 120;
        recipe.frames = 30;
        m_clip = CString(tavex::testing::Home() + QStringLiteral("/clip.avi"));
        ASSERT_TRUE(tavex::mediagen::WriteFrameNumberedAvi(m_clip.qt(), recipe));
        m_tone = CString(tavex::testing::Home() + QStringLiteral("/tone.wav"));
        ASSERT_TRUE(tavex::mediagen::WriteToneWav(m_tone.qt(), 8000, 1, 1.0, 500.0, 8000));
    }

    // One clip on one track and a tone, 160 x 120 at 30 frames a second.
    std::unique_ptr<QVXDSTimeline> Build(bool videoTrack = true)
    {
        // With videoTrack false the video group has its format but no track, which is the case
        // where its pin has nothing to deliver.
        auto t = std::make_unique<QVXDSTimeline>(nullptr, TRUE, TRUE);
        EXPECT_EQ(t->SetVideoGroupFormat(160, 120, 30), S_OK);
        if (videoTrack) {
            CComPtr<IAMTimelineTrack> track = AddVideoTrack(*t);
            AddSource(*t, track, m_clip, 0, kSecond, 0, kSecond);
        }
        // Mono at 8000 samples a second and 16 bits: 2 bytes a sample and 16000 bytes a second,
        // the same format as the tone file.
        WAVEFORMATEX wfx{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
        EXPECT_EQ(t->CreateAudioGroup(&wfx), S_OK);
        CComPtr<IAMTimelineGroup> group;
        t->GetAudioGroup(&group);
        CComPtr<IAMTimelineComp> comp;
        t->AddCompToGroup(group, &comp, -1);
        CComPtr<IAMTimelineTrack> track;
        t->AddTrackToComp(comp, &track, -1);
        AddSource(*t, track, m_tone, 0, kSecond, 0, kSecond);
        return t;
    }

    void TearDown() override
    {
        // The diagnostics explain a failed build.
        if (HasFailure())
            for (const CString& r : m_reports)
                std::fprintf(stderr, "report: %s\n", r.qt().toUtf8().constData());
        TimelineTest::TearDown();
    }

    // Asks the timeline anew on each call, so that a test sees the graph of the latest build and
    // not one it fetched earlier.
    CComPtr<IGraphBuilder> GraphOf(QVXDSTimeline& t)
    {
        CComPtr<IGraphBuilder> graph;
        t.GetFilterGraph(&graph);
        return graph;
    }

    CString m_clip, m_tone;
};

} // namespace

// An empty video group must not make the build fail or keep the sound from being connected. The
// overlay may be absent or merely unconnected, and both satisfy the last check.
TEST_F(GraphTest, AVideoGroupWithoutTracksConnectsOnlyTheAudio)
{
    auto t = Build(false);
    ASSERT_EQ(t->InitializeRenderEngine(FALSE), S_OK);
    CComPtr<IGraphBuilder> graph = GraphOf(*t);
    const QStringList names = FilterNames(graph);
    EXPECT_FALSE(names.contains(QStringLiteral("Color Space Converter"))) << names.join(u',').toStdString();
    EXPECT_TRUE(Connected(Named(graph, u"Plindorex Audio Renderer"), true));
    EXPECT_FALSE(Connected(Named(graph, u"Plindorex Overlay"), true));
}

// Normally the group pin connects straight to the grabber before the zoom. Here the grabber is
// made to accept RGB24 only, so the direct connection fails and the converter with its ForceColor
// 32 filter has to go in between. The 0 at the end of their names marks this input stage, and the
// 1 in other tests the output stage.
TEST_F(GraphTest, TheInputColourStageComesOnlyWhenTheGroupPinCannotFeedTheGrabber)
{
    struct Case {
        const char* name;
        bool refuseRgb32;
        bool stage;
    } cases[] = {{"direct", false, false}, {"through the stage", true, true}};
    for (const Case& c : cases) {
        auto t = Build();
        if (c.refuseRgb32) {
            CMediaType only;
            only.SetType(&MEDIATYPE_Video);
            only.SetSubtype(&MEDIASUBTYPE_RGB24);
            // The grabber exists before the graph is built, so its accepted type can be narrowed
            // in time for the first connection.
            CComQIPtr<ISampleGrabber>(t->m_pPreZoomSG)->SetMediaType(&only);
        }
        // A build may answer a success code other than S_OK, so only failures are ruled out.
        ASSERT_GE(t->UpdateFilterGraph(FALSE, FALSE), 0) << c.name;
        const QStringList names = FilterNames(GraphOf(*t));
        EXPECT_EQ(names.contains(QStringLiteral("Plindorex Color Converter - 0")), c.stage) << c.name;
        EXPECT_EQ(names.contains(QStringLiteral("Plindorex ForceColor 32 - 0")), c.stage) << c.name;
        EXPECT_TRUE(names.contains(QStringLiteral("SampleGrabber-Pre Zoom"))) << c.name;
    }
}

// The stage carries 565 in its name but is an instance of CLSID_ForceColor555, so the class is
// checked and not just the name.
TEST_F(GraphTest, ASixteenBitProductionEndsInTheRgb555Stage)
{
    auto t = Build();
    QVXDSMovieConfig config;
    config.SetInt(u"BitsPixel", 16);
    t->SetMovieConfig(&config);
    // Without a renderer the video chain ends in an open pin, kept in m_pVideoOutputPin, and no
    // VMR7 appears in the graph.
    t->m_bNoVideoRenderer = TRUE;
    ASSERT_GE(t->UpdateFilterGraph(TRUE, FALSE), 0);
    CComPtr<IGraphBuilder> graph = GraphOf(*t);
    CComPtr<IBaseFilter> stage = Named(graph, u"Plindorex ForceColor 565 - 1");
    ASSERT_TRUE(stage) << FilterNames(graph).join(u',').toStdString();
    CLSID clsid{};
    stage->GetClassID(&clsid);
    EXPECT_EQ(clsid, CLSID_ForceColor555);
    EXPECT_TRUE(t->m_pVideoOutputPin);
    EXPECT_FALSE(Named(graph, u"VMR7"));
}

TEST_F(GraphTest, AColourStageIsReusedForItsDepthAndReplacedForAnother)
{
    auto t = Build();
    CComPtr<IGraphBuilder> graph = GraphOf(*t);
    ASSERT_EQ(t->AddMovieColorFilter(graph, 24, 1), S_OK);
    // Holding a reference keeps the first filter alive, so a new one cannot get the same address
    // and the comparisons of pointers below stay meaningful.
    CComPtr<IBaseFilter> first = t->m_pTransFilter2;
    CComPtr<IBaseFilter> converter = t->m_pColorFilter2;
    ASSERT_EQ(t->AddMovieColorFilter(graph, 24, 1), S_OK);
    EXPECT_EQ(t->m_pTransFilter2.p, first.p);
    // Another depth replaces only the ForceColor filter. The old one leaves the graph, while the
    // converter in front of it serves any depth and stays.
    ASSERT_EQ(t->AddMovieColorFilter(graph, 8, 1), S_OK);
    EXPECT_NE(t->m_pTransFilter2.p, first.p);
    CLSID clsid{};
    t->m_pTransFilter2->GetClassID(&clsid);
    EXPECT_EQ(clsid, CLSID_ForceColor8);
    EXPECT_EQ(t->m_pColorFilter2.p, converter.p);
    const QStringList names = FilterNames(graph);
    EXPECT_TRUE(names.contains(QStringLiteral("Plindorex ForceColor 8 - 1")));
    EXPECT_FALSE(names.contains(QStringLiteral("Plindorex ForceColor 24 - 1")));
    EXPECT_EQ(t->AddMovieColorFilter(nullptr, 8, 1), E_FAIL);
}

TEST_F(GraphTest, WithoutVmr7ThePreviewRendersThroughVmr9AndItsWindow)
{
    // Must come before the build, which then fails to create a VMR7 and falls back to VMR9.
    Withdraw(CLSID_VideoMixingRenderer);
    auto t = Build();
    ASSERT_GE(t->UpdateFilterGraph(FALSE, FALSE), 0);
    EXPECT_EQ(t->m_nRendererInUse, 0);
    CComPtr<IGraphBuilder> graph = GraphOf(*t);
    EXPECT_TRUE(Connected(Named(graph, u"VMR9"), true));
    CComPtr<IVideoWindow> window, expected;
    ASSERT_EQ(t->GetVideoWindow(&window), S_OK);
    t->m_pVMR9->QueryInterface(IID_OF(IVideoWindow), reinterpret_cast<void**>(&expected));
    // The window has to come from the renderer in use; both sides ask for the same interface, so
    // equal pointers mean the same object.
    EXPECT_EQ(window.p, expected.p);
    // Starts as the opposite of the expected value, so a call that leaves it unset cannot pass.
    LONG autoShow = OATRUE;
    window->get_AutoShow(&autoShow);
    EXPECT_EQ(autoShow, OAFALSE);
}

TEST_F(GraphTest, TogglingTheAudioTwiceRestoresTheGraph)
{
    auto t = Build();
    ASSERT_EQ(t->InitializeRenderEngine(FALSE), S_OK);
    // The renderer is looked up once and kept, so both toggles are judged on the same filter
    // object.
    CComPtr<IBaseFilter> renderer = Named(GraphOf(*t), u"Plindorex Audio Renderer");
    ASSERT_TRUE(Connected(renderer, true));
    EXPECT_EQ(t->ToggleAudioRendering(), S_OK);
    EXPECT_FALSE(Connected(renderer, true));
    // The flag and the connection have to change together: off with an open pin, on with a
    // connected one.
    EXPECT_TRUE(t->m_bAudioOff);
    EXPECT_EQ(t->ToggleAudioRendering(), S_OK);
    EXPECT_TRUE(Connected(renderer, true));
    EXPECT_FALSE(t->m_bAudioOff);
}

// A reset output or either of the two listed failures means the graph can no longer be
// reconnected, and the answer is 1, a success code, so a caller has to compare with it rather than
// test for failure. Only the two failures also scrap the engine's graph. Any other failure, such
// as E_OUTOFMEMORY, is passed on unchanged and scraps nothing.
TEST_F(GraphTest, AReconnectThatFindsTheGraphGoneAnswersOne)
{
    struct Case {
        HRESULT answer;
        HRESULT expected;
        int scrapped;
    } cases[] = {{S_WARN_OUTPUTRESET, 1, 0},
                 {HRESULT(0x8004025F), 1, 1},
                 {HRESULT(0x80040401), 1, 1},
                 {S_OK, S_OK, 0},
                 {E_OUTOFMEMORY, E_OUTOFMEMORY, 0}};
    for (const Case& c : cases) {
        auto t = Build();
        auto* engine = new CEngineDouble(c.answer);
        CComPtr<IRenderEngine> saved = t->m_pRenderEngine;
        // Attach takes over the reference from new without adding one, and the AddRef below is the
        // test's own. The count goes 1, 2, then 1 when the real engine is put back, and 0 at the
        // last Release. The test's reference keeps m_scrapped readable throughout.
        t->m_pRenderEngine.Attach(engine);
        engine->AddRef();
        EXPECT_EQ(t->UpdateFilterGraph(FALSE, TRUE), c.expected) << std::hex << c.answer;
        EXPECT_EQ(engine->m_scrapped, c.scrapped) << std::hex << c.answer;
        // The timeline gets its real engine back before it is destroyed.
        t->m_pRenderEngine = saved;
        engine->Release();
    }
}

// m_bZoomInPreview concerns the preview alone. It stays FALSE for the second build, yet the
// production still gets the zoom filter and the grabber after it.
TEST_F(GraphTest, APreviewWithoutZoomHasNoZoomStageAndAProductionHasBoth)
{
    auto t = Build();
    t->m_bZoomInPreview = FALSE;
    ASSERT_GE(t->UpdateFilterGraph(FALSE, FALSE), 0);
    QStringList names = FilterNames(GraphOf(*t));
    EXPECT_FALSE(names.contains(QStringLiteral("Plindorex Zoom Filter")));
    EXPECT_FALSE(names.contains(QStringLiteral("SampleGrabber-Post Zoom")));
    CComPtr<IBaseFilter> overlay = Named(GraphOf(*t), u"Plindorex Overlay");
    CComPtr<IPin> in, peer;
    QVXDSTimeline::GetInputPin(overlay, &in, 0);
    ASSERT_EQ(in->ConnectedTo(&peer), S_OK);
    PIN_INFO info{};
    peer->QueryPinInfo(&info);
    // With no zoom stage the overlay must be fed directly by the grabber that otherwise stands
    // before the zoom.
    EXPECT_EQ(info.pFilter, t->m_pPreZoomSG.p);
    if (info.pFilter)
        info.pFilter->Release();

    t->m_bNoVideoRenderer = TRUE;
    ASSERT_GE(t->UpdateFilterGraph(TRUE, FALSE), 0);
    // Read again, because the list from the preview build says nothing about the new graph.
    names = FilterNames(GraphOf(*t));
    EXPECT_TRUE(names.contains(QStringLiteral("Plindorex Zoom Filter")));
    EXPECT_TRUE(names.contains(QStringLiteral("SampleGrabber-Post Zoom")));
    EXPECT_TRUE(Connected(t->m_pZoomFilter, false));
}

TEST_F(GraphTest, RebuildsAddTheSameFilterObjects)
{
    auto t = Build();
    ASSERT_GE(t->UpdateFilterGraph(FALSE, FALSE), 0);
    // These references keep the first build's filters alive, so equal addresses after the second
    // build mean that the very same objects were added again.
    CComPtr<IBaseFilter> overlay = Named(GraphOf(*t), u"Plindorex Overlay");
    CComPtr<IBaseFilter> grabber = Named(GraphOf(*t), u"SampleGrabber-Pre Zoom");
    CComPtr<IBaseFilter> zoom = Named(GraphOf(*t), u"Plindorex Zoom Filter");
    const int made = ZoomDoublesMade();
    ASSERT_GE(t->UpdateFilterGraph(FALSE, FALSE), 0);
    CComPtr<IGraphBuilder> second = GraphOf(*t);
    EXPECT_EQ(Named(second, u"Plindorex Overlay").p, overlay.p);
    EXPECT_EQ(Named(second, u"SampleGrabber-Pre Zoom").p, grabber.p);
    EXPECT_EQ(Named(second, u"Plindorex Zoom Filter").p, zoom.p);
    // No further zoom filter was even created, not merely created and dropped.
    EXPECT_EQ(ZoomDoublesMade(), made);
    EXPECT_EQ(LastZoomSetup().background, 0xFF000000u);
}

TEST_F(GraphTest, TheCallbackIgnoresSamplesWhileAFrameIsHeld)
{
    auto t = Build();
    ASSERT_GE(t->UpdateFilterGraph(FALSE, FALSE), 0);
    CComPtr<IMemAllocator> allocator;
    ASSERT_EQ(tavex::dshow::CreateInstance(CLSID_MemoryAllocator, nullptr, IID_OF(IMemAllocator),
                                           reinterpret_cast<void**>(&allocator)),
              S_OK);
    // Two buffers of 16 bytes. The samples are passed as temporaries, so each goes back to the
    // allocator at the end of its statement and the four calls manage with two buffers. GetBuffer
    // works only between Commit and Decommit.
    ALLOCATOR_PROPERTIES want{2, 16, 1, 0}, got{};
    allocator->SetProperties(&want, &got);
    allocator->Commit();
    auto sample = [&](BYTE value, REFERENCE_TIME start) {
        CComPtr<IMediaSample> s;
        allocator->GetBuffer(&s, nullptr, nullptr, 0);
        BYTE* p = nullptr;
        s->GetPointer(&p);
        std::memset(p, value, 16);
        s->SetActualDataLength(16);
        // One time unit long; only the start time matters to the callback here.
        REFERENCE_TIME stop = start + 1;
        s->SetTime(&start, &stop);
        return s;
    };
    EXPECT_EQ(t->SampleCB(0, sample(1, 0)), S_OK); // no grab armed
    EXPECT_FALSE(t->m_bCaptureReady);
    // Arms the capture by hand, the way a grab does while it waits for its frame. Sample times
    // count from the last seek, so only a sample starting at 0 is the frame asked for, and the one
    // starting at 5 is turned away.
    t->m_pCaptureGrabber = t->m_pPreZoomSG;
    EXPECT_EQ(t->SampleCB(0, sample(2, 5)), E_FAIL); // not the first after the seek
    EXPECT_EQ(t->SampleCB(0, sample(3, 0)), S_OK);
    ASSERT_TRUE(t->m_bCaptureReady);
    // The held frame must not be overwritten before it has been fetched, so this sample is
    // answered with success but its bytes are dropped: the captured byte is still 3, not 4.
    EXPECT_EQ(t->SampleCB(0, sample(4, 0)), S_OK);
    EXPECT_EQ(t->m_nCaptureLength, 16);
    EXPECT_EQ(t->m_pCaptureBits[0], 3);
    // The format block is captured along with the bits, as they cannot be read as a picture
    // without their size and depth.
    EXPECT_GE(t->m_nCaptureFormatLength, sizeof(VIDEOINFOHEADER));
    allocator->Decommit();
}

// A start time between two frames is moved to the nearest one: 0.51 s * 30 = 15.3, so frame 15,
// which is 0.5 s.
TEST_F(GraphTest, TheStartTimeReachesTheZoomFilterOnTheFrameGrid)
{
    auto t = Build();
    ASSERT_EQ(t->InitializeRenderEngine(FALSE), S_OK);
    ASSERT_TRUE(t->m_pZoomFilter);
    // 30 frames a second: 0.51 s lies nearest frame 15.
    EXPECT_EQ(t->SetStartTime(kSecond * 51 / 100), S_OK);
    EXPECT_EQ(LastZoomSetup().start, kSecond / 2);
    EXPECT_EQ(t->SetDisableSlowZooms(TRUE), S_OK);
    EXPECT_EQ(LastZoomSetup().disableSlowZooms, 1);
    // Without a zoom filter there is nothing to pass the setting to, and the call fails.
    t->m_pZoomFilter = nullptr;
    EXPECT_EQ(t->SetDisableSlowZooms(TRUE), E_FAIL);
}

TEST_F(GraphTest, AFullRebuildKeepsBothChainsAndPlaysEveryFrameAndTheSound)
{
    auto t = Build();
    std::atomic<long>* soundBytes = nullptr;
    // The sink has to be in place before the first build, which then uses it as the audio
    // renderer. It counts the bytes it receives, and the timeline's reference keeps it and its
    // counter alive.
    t->m_pAudioRenderer = NewSoundSink(&soundBytes);
    ASSERT_EQ(t->InitializeRenderEngine(FALSE), S_OK);
    // An edit after the first build, then the player's full rebuild.
    CComPtr<IAMTimelineComp> video;
    t->GetVideoComp(&video, t->GetVideoCompNum());
    CComPtr<IAMTimelineTrack> track = TrackOf(video, 0);
    ASSERT_TRUE(track);
    // The same clip once more in the second from 1 to 2 s, which makes 60 frames and lets the
    // numbering start again at 0 half way.
    AddSource(*t, track, m_clip, kSecond, 2 * kSecond, 0, kSecond);
    ASSERT_GE(t->UpdateFilterGraph(FALSE, FALSE), 0);
    CComPtr<IGraphBuilder> graph = GraphOf(*t);
    for (const char16_t* name : {u"SampleGrabber-Pre Zoom", u"Plindorex Zoom Filter", u"SampleGrabber-Post Zoom",
                                 u"Plindorex Overlay", u"Color Space Converter"}) {
        CComPtr<IBaseFilter> stage = Named(graph, name);
        // Each stage needs both its input and its output connected; a stage open on one side would
        // cut the chain although its name is in the graph.
        EXPECT_TRUE(Connected(stage, true) && Connected(stage, false)) << CString(name).qt().toStdString();
    }
    EXPECT_TRUE(Connected(Named(graph, u"VMR7"), true));
    EXPECT_TRUE(Connected(Named(graph, u"Plindorex Audio Renderer"), true));

    CFrameNumbers numbers(160, 120, {{80, 30}});
    // The frames are read at the grabber behind the zoom, so they have passed the whole chain up
    // to there. EC_COMPLETE means the graph played to its end.
    EXPECT_EQ(PlayThrough(graph, t->m_pPostZoomSG, &numbers, 20000), EC_COMPLETE);
    const auto frames = numbers.Frames();
    ASSERT_EQ(frames.size(), 60u);
    // Frame 31 of the run is frame 1 of the second clip. A dropped or doubled frame would change
    // the count or shift the numbers.
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i][0], int(i % 30)) << i;
    // 8000 samples of 2 bytes. The tone covers only the first of the two seconds, and the second
    // adds nothing to the count.
    EXPECT_EQ(soundBytes->load(), 16000); // 1 s of 8000 Hz mono 16-bit
}

// The rate of a production is rate / scale, so 15 / 1 gives 15 frames a second. A rate of 0 stands
// for automatic, and a scale of 0 cannot be divided by; both leave the group at its 30.
TEST_F(GraphTest, AProductionRebuildKeepsTheSourcesRateUnlessTheSettingsGiveOne)
{
    struct Case {
        const char* name;
        bool settings;
        int rate, scale;
        double expected;
    } cases[] = {{"no settings", false, 0, 1, 30.0},
                 {"automatic, the stored 0 / 1", true, 0, 1, 30.0},
                 {"15 a second", true, 15, 1, 15.0},
                 {"scale 0", true, 15, 0, 30.0}};
    for (const Case& c : cases) {
        auto t = Build();
        QVXDSMovieConfig config;
        config.SetInt(u"AviFRRate", c.rate);
        config.SetInt(u"AviFRScale", c.scale);
        // In the first case the timeline has no movie settings at all, which differs from settings
        // that hold 0 / 1 but must give the same rate.
        if (c.settings)
            t->SetMovieConfig(&config);
        t->m_bNoVideoRenderer = TRUE;
        ASSERT_GE(t->UpdateFilterGraph(TRUE, FALSE), 0) << c.name;
        CComPtr<IAMTimeline> rendered;
        // The rate is read from the timeline the engine renders, since that is what the production
        // plays.
        ASSERT_EQ(t->GetRenderEngine()->GetTimelineObject(&rendered), S_OK) << c.name;
        CComPtr<IAMTimelineObj> group;
        ASSERT_EQ(rendered->GetGroup(&group, t->GetVideoPin()), S_OK) << c.name;
        // Starts at 0, which no case expects, so a failed query cannot pass as a match.
        double fps = 0;
        CComQIPtr<IAMTimelineGroup>(group)->GetOutputFPS(&fps);
        EXPECT_EQ(fps, c.expected) << c.name;
    }
}
