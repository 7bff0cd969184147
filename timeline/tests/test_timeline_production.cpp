// The production chains: a timeline produced to an AVI through the writer's
// steps after the first build or a full rebuild, the ZoomPIP and Overlay
// switches with and without settings, the video compressor's settings and
// refusals, the intermediate PCM format, the audio chain's failures (no
// stream configuration, a refused format and no PCM converter), and the
// compressor lookup by name.
#include "GraphDoubles.h"
#include "TimelineFixture.h"

#include <optional>

#include <filters/OverlayFilter.h>
#include <interfaces/LibraryInterfaces.h>
#include <media/facts/QVXDSMovieConfig.h>

#include <tools/mediagen/MediaFixtures.h>

#include <platform/dshow/CompressionInterfaces.h>
#include <platform/dshow/DevEnum.h>
#include <platform/dshow/Events.h>
#include <platform/dshow/MediaType.h>
#include <platform/dshow/TransInPlace.h>
#include <platform/dshow/Transform.h>
#include <platform/dshow/testing/MediaFixtures.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/win/MessageBox.h>
#include <platform/win/Registry.h>
#include <platform/vfw/Compressors.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>

#include <memory>

namespace tavex::timeline {
// Declared by hand for IntermediatePcmTest, which calls it directly. Name, namespace and parameter
// have to match the definition, or the test program will not link.
WAVEFORMATEX IntermediatePcmFormat(const WAVEFORMATEX& target);
}

using namespace tavex::timeline::testing;

namespace {

// Records what the production sets on the Overlay filter.
struct OverlaySeen {
    // -1 stands for a setter that was never called, which keeps it apart from a setter called with
    // FALSE. The corner test depends on the difference: in a preview it expects cornerFlag 0, so
    // SetCornerImage must be called even to switch the image off.
    int cornerFlag = -1;
    bool cornerImage = false;
    int enabled = -1, disableFading = -1, stretch = -1;
};
// Global because the filter is created through the class table and the test gets no pointer to it.
// Whoever counts on the values clears them before each build.
OverlaySeen g_overlay;

// Stands in the graph as a working filter: it takes any input type, leaves the samples alone and
// answers each setter with S_OK, so AddMovieOverlayFilter can run to its end and the test can read
// g_overlay afterwards.
class COverlayDouble final : public CTransInPlaceFilter, public IOverlayFilter, public ISetStart
{
public:
    // The last argument tells the base class that samples are not modified, which fits a Transform
    // that returns at once.
    explicit COverlayDouble(HRESULT* phr) : CTransInPlaceFilter(u"Overlay double", nullptr, CLSID_Overlay, phr, false)
    {
    }
    // The filter base and the two interfaces each bring their own IUnknown methods; the macro
    // gives one set for all of them, which passes on to the owning object.
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        // The added interfaces are answered here and the rest by the base class. An interface
        // missing from this list could not be reached by a query, even though the class derives
        // from it.
        if (riid == IID_OF(IOverlayFilter))
            return GetInterface(static_cast<IOverlayFilter*>(this), ppv);
        if (riid == IID_OF(ISetStart))
            return GetInterface(static_cast<ISetStart*>(this), ppv);
        return CTransInPlaceFilter::NonDelegatingQueryInterface(riid, ppv);
    }
    HRESULT CheckInputType(const CMediaType*) override { return S_OK; }
    HRESULT Transform(IMediaSample*) override { return S_OK; }
    STDMETHODIMP SetOverlayArray(CArray<COverlay*>*) override { return S_OK; }
    STDMETHODIMP SetOverlaysEnabled(BOOL on) override
    {
        g_overlay.enabled = on;
        return S_OK;
    }
    STDMETHODIMP SetDisableFading(BOOL on) override
    {
        g_overlay.disableFading = on;
        return S_OK;
    }
    STDMETHODIMP SetShowSingleFrameImages(BOOL) override { return S_OK; }
    // Records whether an image came but not its pointer, so nothing here depends on how long the
    // caller keeps the bitmap.
    STDMETHODIMP SetCornerImage(BOOL on, Gdiplus::Bitmap* image) override
    {
        g_overlay.cornerFlag = on;
        g_overlay.cornerImage = image != nullptr;
        return S_OK;
    }
    STDMETHODIMP SetWatermark(BOOL, const CString*, float, float, float, float, BOOL, BOOL, BOOL, BOOL, DWORD, int,
                              BOOL, int, int, Gdiplus::Bitmap*) override
    {
        return S_OK;
    }
    STDMETHODIMP SetFrameBitmap(Gdiplus::Bitmap*, int) override { return S_OK; }
    // The lock is a member of the filter, so the pointer handed out is good only as long as the
    // filter lives.
    STDMETHODIMP GetLock(CSyncObject** lock) override
    {
        *lock = &m_lock;
        return S_OK;
    }
    STDMETHODIMP SetStretchToFit(BOOL on) override
    {
        g_overlay.stretch = on;
        return S_OK;
    }
    STDMETHODIMP ClearTransitions() override { return S_OK; }
    STDMETHODIMP AddTransition(REFERENCE_TIME, REFERENCE_TIME, const CString&) override { return S_OK; }
    STDMETHODIMP SetSampleReadyCallback(BOOL, IUnknown*) override { return S_OK; }
    STDMETHODIMP SetStart(REFERENCE_TIME) override { return S_OK; }

private:
    CCriticalSection m_lock;
};

// Ignores the outer unknown, so the double cannot be aggregated. The new object goes back without
// a reference of its own; the creator takes the first one.
CUnknown* CreateOverlayDouble(LPUNKNOWN, HRESULT* phr)
{
    return new COverlayDouble(phr);
}

// A video compressor that passes its input type on, records its settings,
// and refuses its input when told.
struct CodecSeen {
    // The start values are ones the tests never expect as a setting: a quality still at 99 or a
    // key frame rate still at -7 means that the setter was not called.
    double quality = 99;
    long keyFrames = -7;
    std::vector<BYTE> state;
};
CodecSeen g_codec;
// The answer CCodecDouble gives to every video type. It has to be set before the compressor is
// connected, because the type check during the connection reads it.
HRESULT g_refuseInput = S_OK;

class CCodecDouble;

// Carries the compression and format interfaces on the output pin, where DirectShow compressors
// offer them. The setters write to g_codec, as the pin belongs to a filter the test did not create
// itself.
class CCodecOutputPin final : public CTransformOutputPin, public IAMVideoCompression, public IAMStreamConfig
{
public:
    CCodecOutputPin(CTransformFilter* f, HRESULT* phr) : CTransformOutputPin(u"Codec out", f, phr, u"Out") {}
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        // Without these two answers the pin would look like that of a plain transform, and no
        // setting would reach g_codec.
        if (riid == IID_OF(IAMVideoCompression))
            return GetInterface(static_cast<IAMVideoCompression*>(this), ppv);
        if (riid == IID_OF(IAMStreamConfig))
            return GetInterface(static_cast<IAMStreamConfig*>(this), ppv);
        return CTransformOutputPin::NonDelegatingQueryInterface(riid, ppv);
    }
    STDMETHODIMP put_KeyFrameRate(long n) override
    {
        g_codec.keyFrames = n;
        return S_OK;
    }
    STDMETHODIMP get_KeyFrameRate(long*) override { return E_NOTIMPL; }
    STDMETHODIMP put_PFramesPerKeyFrame(long) override { return E_NOTIMPL; }
    STDMETHODIMP get_PFramesPerKeyFrame(long*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Quality(double q) override
    {
        g_codec.quality = q;
        return S_OK;
    }
    STDMETHODIMP get_Quality(double*) override { return E_NOTIMPL; }
    STDMETHODIMP put_WindowSize(DWORDLONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_WindowSize(DWORDLONG*) override { return E_NOTIMPL; }
    // Announces quality and key frame rate, the two settings the pin records, so that a caller who
    // asks first will go on to set them. Only caps is written; the other outputs stay as the
    // caller left them, and caps must not be null.
    STDMETHODIMP GetInfo(WCHAR*, int*, LPWSTR, int*, long*, long*, double*, long* caps) override
    {
        *caps = CompressionCaps_CanQuality | CompressionCaps_CanKeyFrame;
        return S_OK;
    }
    STDMETHODIMP OverrideKeyFrame(long) override { return E_NOTIMPL; }
    STDMETHODIMP OverrideFrameSize(long, long) override { return E_NOTIMPL; }
    // Accepts any format without storing it. The output type still comes from
    // CCodecDouble::GetMediaType.
    STDMETHODIMP SetFormat(AM_MEDIA_TYPE*) override { return S_OK; }
    STDMETHODIMP GetFormat(AM_MEDIA_TYPE**) override { return E_NOTIMPL; }
    STDMETHODIMP GetNumberOfCapabilities(int*, int*) override { return E_NOTIMPL; }
    STDMETHODIMP GetStreamCaps(int, AM_MEDIA_TYPE**, BYTE*) override { return E_NOTIMPL; }
};

// A compressor that is enough for connecting and configuring but not for producing a picture: its
// Transform returns S_OK and leaves the output sample as it is. The compressor state arrives here
// on the filter, the other settings on the pin.
class CCodecDouble final : public CTransformFilter, public IAMVfwCompressDialogs
{
public:
    CCodecDouble() : CTransformFilter(u"Codec double", nullptr, GUID_NULL) {}
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_OF(IAMVfwCompressDialogs))
            return GetInterface(static_cast<IAMVfwCompressDialogs*>(this), ppv);
        return CTransformFilter::NonDelegatingQueryInterface(riid, ppv);
    }
    HRESULT CheckInputType(const CMediaType* mt) override
    {
        // Types other than video are refused whatever g_refuseInput says.
        return mt->majortype == MEDIATYPE_Video ? g_refuseInput : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT CheckTransform(const CMediaType*, const CMediaType*) override { return S_OK; }
    HRESULT DecideBufferSize(IMemAllocator* a, ALLOCATOR_PROPERTIES* p) override
    {
        p->cBuffers = 1;
        // Asks for one buffer of at least 1 MiB and keeps a larger request. A 160 x 120 picture at
        // 32 bits needs 76800 bytes, so the floor is what counts in these tests.
        p->cbBuffer = std::max<LONG>(p->cbBuffer, 1 << 20);
        ALLOCATOR_PROPERTIES got{};
        return a->SetProperties(p, &got);
    }
    HRESULT GetMediaType(int i, CMediaType* mt) override
    {
        // Offers a single output type, the one the input pin is connected with, so the input has
        // to be connected before the output is asked.
        if (i > 0)
            return VFW_S_NO_MORE_ITEMS;
        return mt->Set(m_pInput->CurrentMediaType());
    }
    HRESULT Transform(IMediaSample*, IMediaSample*) override { return S_OK; }
    STDMETHODIMP ShowDialog(int, HWND) override { return E_NOTIMPL; }
    STDMETHODIMP GetState(LPVOID, int*) override { return E_NOTIMPL; }
    STDMETHODIMP SetState(LPVOID state, int size) override
    {
        // Copies the bytes, so the caller may free its buffer as soon as the call returns. The
        // vector's size is then the size that was passed.
        g_codec.state.assign(static_cast<BYTE*>(state), static_cast<BYTE*>(state) + size);
        return S_OK;
    }
    STDMETHODIMP SendDriverMessage(int, long, long) override { return E_NOTIMPL; }

protected:
    // Gives the base class the pin with the added interfaces in place of its plain output pin.
    CTransformOutputPin* CreateOutputPin(HRESULT* phr) override { return new CCodecOutputPin(this, phr); }
};

// Makes the double findable by name: the tests put "Codec Double" into the "VideoCompressor"
// setting, which has to match the FriendlyName below. TearDown takes the provider out again.
void ProvideCodecDouble()
{
    tavex::dshow::SetDeviceCategoryProvider(CLSID_VideoCompressorCategory, [] {
        tavex::dshow::DeviceEntry entry;
        entry.displayName = QStringLiteral("@device:sw:codec-double");
        entry.properties.push_back(
            tavex::dshow::DeviceProperty::MakeText(QStringLiteral("FriendlyName"), QStringLiteral("Codec Double")));
        // Each binding makes a new filter. A new object has no reference yet, so one is held
        // during the query. The release afterwards leaves just the caller's reference, or destroys
        // the filter if the query failed.
        entry.bind = [](REFIID riid, void** ppv) {
            auto* codec = new CCodecDouble();
            codec->NonDelegatingAddRef();
            const HRESULT hr = codec->NonDelegatingQueryInterface(riid, ppv);
            codec->NonDelegatingRelease();
            return hr;
        };
        return std::vector<tavex::dshow::DeviceEntry>{entry};
    });
}

// Keeps the globals, the message box handler and the device providers from reaching from one test
// into the next. Tests may therefore leave early through ASSERT and still count on TearDown.
class ProductionTest : public TimelineTest
{
protected:
    // The filter library's classes and doubles, as before once the test ends.
    std::optional<CLibraryDoublesScope> m_doubles;
    void SetUp() override
    {
        TimelineTest::SetUp();
        m_doubles.emplace();
        // The recorders are globals and keep the last test's values, so each test starts from the
        // "never called" state.
        g_overlay = OverlaySeen{};
        g_codec = CodecSeen{};
        g_refuseInput = S_OK;
        m_boxes.clear();
        // Answers OK to every message box and keeps its text, so no test waits for a user. The
        // handler holds a pointer to this fixture, which is why TearDown has to put the former one
        // back.
        m_previous = tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            m_boxes.push_back(call.text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        tavex::SetMessageBoxHandler(m_previous);
        // Both categories are cleared even if the test set neither, as a test that ended early did
        // not get to its own clean-up.
        tavex::dshow::SetDeviceCategoryProvider(CLSID_VideoCompressorCategory, nullptr);
        tavex::dshow::SetDeviceCategoryProvider(CLSID_AudioCompressorCategory, nullptr);
        TimelineTest::TearDown();
    }

    // Uses the recipe's default rate and depth. A failed write is reported but the path still
    // comes back, so the timeline steps after it can fail as well.
    CString Clip(const char* name, int frames)
    {
        tavex::mediagen::AviSpec recipe;
        recipe.width = 640;
        recipe.height = 480;
        recipe.frames = frames;
        const CString path(tavex::testing::Home() + QLatin1Char('/') + QString::fromUtf8(name));
        EXPECT_TRUE(tavex::mediagen::WriteFrameNumberedAvi(path.qt(), recipe));
        return path;
    }

    // Without sound the audio group has no format, as made for a recording
    // without a microphone.
    void ProduceNineSeconds(bool rebuild, bool sound = true);

    std::vector<QString> m_boxes;
    tavex::MessageBoxHandler m_previous;
};

// The result stays empty if the filter has no such pin; the code of GetInputPin is not passed on.
CComPtr<IPin> In(IBaseFilter* f, int n = 0)
{
    CComPtr<IPin> p;
    QVXDSTimeline::GetInputPin(f, &p, n);
    return p;
}

CComPtr<IPin> Out(IBaseFilter* f)
{
    CComPtr<IPin> p;
    QVXDSTimeline::GetOutputPin(f, &p, 0);
    return p;
}

// The video group's pin through an in-place stage, and a sink standing for
// the multiplexer: where AddMovieVidComp puts the compressor.
void VideoEnd(QVXDSTimeline& t, CComPtr<IGraphBuilder>& graph, CComPtr<IBaseFilter>& stage, CComPtr<IBaseFilter>& sink)
{
    // The asserts leave only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as
    // well.
    t.GetFilterGraph(&graph);
    // The front end has to be connected first: until then the group has no output pin to hand out.
    t.GetRenderEngine()->ConnectFrontEnd();
    ASSERT_EQ(QVXDSTimeline::AddFilter(graph, CLSID_SampleGrabber, u"Stage", &stage), S_OK);
    ASSERT_EQ(QVXDSTimeline::AddFilter(graph, CLSID_NullRenderer, u"Mux", &sink), S_OK);
    CComPtr<IPin> group;
    t.GetRenderEngine()->GetGroupOutputPin(t.GetVideoPin(), &group);
    ASSERT_EQ(graph->Connect(group, In(stage)), S_OK);
}

// The audio group's pin at 22050 Hz stereo 16-bit, the refusing codec chosen
// for an MP3 target it cannot make, and a sink standing for the multiplexer.
struct RefusedFormatChain {
    // Shared by the two tests of a refused format, which differ only in whether a PCM converter
    // can be found. The codec has to be provided before Add, since that is when the name in the
    // settings is looked up.
    QVXDSMovieConfig config;
    QVXDSTimeline t{nullptr, FALSE, TRUE};
    CComPtr<IGraphBuilder> graph;
    CComPtr<IBaseFilter> sink;
    CComPtr<IPin> pin;
    RefusedFormatChain()
    {
        // The sizes have to agree with each other: 2 channels of 16 bits make 4 bytes a block, and
        // 22050 * 4 = 88200 bytes a second. EXPECT is used because ASSERT cannot return from a
        // constructor.
        WAVEFORMATEX wfx{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
        EXPECT_EQ(t.CreateAudioGroup(&wfx), S_OK);
        config.SetString(u"AudioCompressor", u"Refusing Codec");
        // The memory comes uninitialised from malloc, so the whole structure is assigned at once,
        // and it has to be released with free.
        config.m_pAudioFormat = static_cast<WAVEFORMATEX*>(std::malloc(sizeof(WAVEFORMATEX)));
        *config.m_pAudioFormat = WAVEFORMATEX{0x55, 2, 22050, 5512, 1, 0, 0};
        t.SetMovieConfig(&config);
        t.GetFilterGraph(&graph);
        QVXDSTimeline::AddFilter(graph, CLSID_NullRenderer, u"Writer", &sink);
        t.GetRenderEngine()->ConnectFrontEnd();
        t.GetRenderEngine()->GetGroupOutputPin(t.GetAudioPin(), &pin);
    }
    HRESULT Add() { return t.AddMovieAudio(graph, pin, In(sink)); }
};

} // namespace

// The 9-s timeline of two 640 x 480 clips and a tone, built for production
// by the first build or by a full rebuild, produced through the writer's
// steps and read back.
void ProductionTest::ProduceNineSeconds(bool rebuild, bool sound)
{
    // Each clip has 150 frames, but the timeline takes 5 s of the first and only the first 4 s of
    // the second. At the group's 30 frames a second that makes 9 * 30 = 270 frames, the number
    // checked at the end.
    const CString a = Clip("a.avi", 150), b = Clip("b.avi", 150);
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    ASSERT_EQ(t.SetVideoGroupFormat(640, 480, 30), S_OK);
    CComPtr<IAMTimelineTrack> track = AddVideoTrack(t);
    AddSource(t, track, a, 0, 5 * kSecond, 0, 5 * kSecond);
    AddSource(t, track, b, 5 * kSecond, 9 * kSecond, 0, 4 * kSecond);
    if (sound) {
        const CString tone(tavex::testing::Home() + QStringLiteral("/tone.wav"));
        ASSERT_TRUE(tavex::mediagen::WriteToneWav(tone.qt(), 22050, 1, 9.0, 440.0, 8000));
        WAVEFORMATEX wfx{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
        ASSERT_EQ(t.CreateAudioGroup(&wfx), S_OK);
        CComPtr<IAMTimelineGroup> audioGroup;
        t.GetAudioGroup(&audioGroup);
        CComPtr<IAMTimelineComp> comp;
        t.AddCompToGroup(audioGroup, &comp, -1);
        CComPtr<IAMTimelineTrack> soundTrack;
        t.AddTrackToComp(comp, &soundTrack, -1);
        AddSource(t, soundTrack, tone, 0, 9 * kSecond, 0, 9 * kSecond);
    } else {
        // The group exists but has no format. The checks at the end are the same as with a tone,
        // so the file must still get nine seconds of 44100 Hz stereo.
        ASSERT_EQ(t.CreateAudioGroup(nullptr), S_OK);
    }
    QVXDSMovieConfig config;
    config.SetString(u"VideoCompressor", u"MPEG-4 part 2");
    config.SetString(u"AviHandler", u"FMP4");
    // The target differs from the tone's 22050 Hz mono in both rate and channels, so a chain that
    // merely passes the sound through fails the checks on the second stream.
    config.m_pAudioFormat = static_cast<WAVEFORMATEX*>(std::malloc(sizeof(WAVEFORMATEX)));
    *config.m_pAudioFormat = WAVEFORMATEX{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    t.SetMovieConfig(&config);

    // The writer's steps: no renderer, a production build, the preview's
    // audio and final converter out, mux and writer, compressor, audio.
    t.m_bNoVideoRenderer = TRUE;
    // Both ways have to leave the same graph behind: a full rebuild in one call, or the sources
    // prepared first and the engine initialised after them. The steps below do not know which one
    // was taken.
    if (rebuild) {
        ASSERT_EQ(t.UpdateFilterGraph(TRUE, FALSE), S_OK);
    } else {
        ASSERT_EQ(t.PrepareSourcesForRender(), S_OK);
        ASSERT_EQ(t.InitializeRenderEngine(TRUE), S_OK);
    }
    t.SetShowZoomRects(FALSE);
    CComPtr<IGraphBuilder> graph;
    ASSERT_EQ(t.GetFilterGraph(&graph), S_OK);
    CComPtr<IBaseFilter> renderer, converter;
    // The production build still holds the audio renderer of the preview. It has to go, or the
    // sound would have no free pin to reach the mux from.
    graph->FindFilterByName(u"Plindorex Audio Renderer", &renderer);
    ASSERT_TRUE(renderer);
    graph->RemoveFilter(renderer);
    CComPtr<IPin> audioPin;
    t.GetRenderEngine()->GetGroupOutputPin(t.GetAudioPin(), &audioPin);
    // A connected pin refuses a new connection, so the group's pin is let go before AddMovieAudio
    // gets it.
    audioPin->Disconnect();
    ASSERT_EQ(graph->FindFilterByName(u"Color Space Converter", &converter), S_OK);
    CComPtr<IPin> videoOut;
    // The pin that feeds the converter has to be asked for while the converter is still in the
    // graph; once it is removed the connection is gone and there is no peer to find.
    In(converter)->ConnectedTo(&videoOut);
    ASSERT_TRUE(videoOut);
    graph->RemoveFilter(converter);
    CComPtr<IBaseFilter> mux, writer;
    ASSERT_EQ(QVXDSTimeline::AddFilter(graph, CLSID_AviDest, u"AVI Mux", &mux), S_OK);
    ASSERT_EQ(QVXDSTimeline::AddFilter(graph, CLSID_FileWriter, u"Plindorex File Writer", &writer), S_OK);
    const QString output = tavex::testing::Home() + QStringLiteral("/movie.avi");
    // The sink needs its file name before the graph runs. The text is owned by output, which stays
    // alive for the whole call.
    CComQIPtr<IFileSinkFilter>(writer)->SetFileName(reinterpret_cast<LPCOLESTR>(output.utf16()), nullptr);
    ASSERT_EQ(t.AddMovieVidComp(graph, videoOut, In(mux)), S_OK);
    CComPtr<IPin> muxAudio;
    // Asked for only after the video is connected: the mux adds a free input pin each time one is
    // taken, so this is the pin for the second stream.
    QVXDSTimeline::GetUnconnectedPin(mux, PINDIR_INPUT, &muxAudio);
    ASSERT_TRUE(muxAudio);
    ASSERT_EQ(t.AddMovieAudio(graph, audioPin, muxAudio), S_OK);
    // The mux is joined to the writer last, when both of its inputs are in place.
    ASSERT_GE(QVXDSTimeline::ConnectFilters(graph, mux, writer), 0);
    // Without a clock the graph runs as fast as it can, so the nine seconds need not take nine
    // seconds to write.
    CComQIPtr<IMediaFilter>(graph)->SetSyncSource(nullptr);
    CComQIPtr<IMediaControl> control(graph);
    ASSERT_GE(control->Run(), 0);
    LONG code = 0;
    EXPECT_EQ(CComQIPtr<IMediaEvent>(graph)->WaitForCompletion(60000, &code), S_OK);
    // Waiting also ends when the graph reports an error or an abort, so the event code has to be
    // checked as well as the result.
    EXPECT_EQ(code, EC_COMPLETE);
    // The graph is stopped before the file is read, so that the mux and the writer are done with
    // it.
    control->Stop();

    const auto probed = tavex::dshow::testing::Probe(output);
    ASSERT_EQ(probed.streams.size(), 2u);
    EXPECT_EQ(probed.streams[0].type, QLatin1String("video"));
    EXPECT_EQ(probed.streams[0].codec, QLatin1String("mpeg4"));
    EXPECT_EQ(probed.streams[0].width, 640);
    EXPECT_EQ(probed.streams[0].height, 480);
    EXPECT_NEAR(probed.streams[0].seconds, 9.0, 0.05);
    EXPECT_EQ(tavex::dshow::testing::ProbeFrameTimes(output).size(), 270u);
    EXPECT_EQ(probed.streams[1].type, QLatin1String("audio"));
    EXPECT_EQ(probed.streams[1].codec, QLatin1String("pcm_s16le"));
    EXPECT_EQ(probed.streams[1].sampleRate, 44100);
    EXPECT_EQ(probed.streams[1].channels, 2);
    EXPECT_NEAR(probed.streams[1].seconds, 9.0, 0.1);
}

TEST_F(ProductionTest, ANineSecondTimelineIsProducedToAnAvi)
{
    // The compressor named in the settings works through the mpeg4 encoder, so having ffmpeg alone
    // is not enough.
    if (!tavex::dshow::testing::HaveFFmpeg() || !tavex::dshow::testing::HaveEncoder(QStringLiteral("mpeg4")))
        GTEST_SKIP() << "no ffmpeg with mpeg4";
    ProduceNineSeconds(false);
}

TEST_F(ProductionTest, AFullRebuildProducesEveryFrameAndTheSound)
{
    if (!tavex::dshow::testing::HaveFFmpeg() || !tavex::dshow::testing::HaveEncoder(QStringLiteral("mpeg4")))
        GTEST_SKIP() << "no ffmpeg with mpeg4";
    ProduceNineSeconds(true);
}

TEST_F(ProductionTest, ARecordingWithoutSoundIsProducedWithItsSilentTrack)
{
    if (!tavex::dshow::testing::HaveFFmpeg() || !tavex::dshow::testing::HaveEncoder(QStringLiteral("mpeg4")))
        GTEST_SKIP() << "no ffmpeg with mpeg4";
    // Silence is tried with the full rebuild; the first argument chooses the build and the second
    // the sound.
    ProduceNineSeconds(true, false);
}

TEST_F(ProductionTest, ZoomSwitchesFollowTheFlagWithoutSettingsAndTheSettingsWithThem)
{
    // In the rows with settings the flag is the opposite of the expected zoom, so a pass shows
    // that m_bZoomOff decides and the flag is ignored. Without settings the flag decides, slow
    // zooms are disabled exactly when zooming is off, and the background is opaque black.
    struct Case {
        const char* name;
        bool settings;
        BOOL flag;
        int zoomOff;
        int expectedZoom, expectedSlow;
        DWORD background;
    } cases[] = {
        {"no settings, zoom", false, TRUE, 0, 1, 0, 0xFF000000},
        {"no settings, no zoom", false, FALSE, 0, 0, 1, 0xFF000000},
        {"settings", true, FALSE, 0, 1, 1, 0xFF4080FF},
        {"settings, zoom off", true, TRUE, 1, 0, 1, 0xFF4080FF},
    };
    for (const Case& c : cases) {
        QVXDSTimeline t(nullptr, TRUE, TRUE);
        QVXDSMovieConfig config;
        // The setting keeps red in the low byte and the filter wants it above green and blue, so
        // 0xFF8040 becomes 0x4080FF, with 0xFF in front for opaque.
        config.SetInt(u"BackgroundColor", 0xFF8040); // red 0x40, green 0x80, blue 0xFF
        config.SetInt(u"DisableSlowZooms", 1);
        config.m_bZoomOff = c.zoomOff;
        // The values are filled in for every row but handed over only here, so the first two rows
        // show that nothing of them gets through by another way.
        if (c.settings)
            t.SetMovieConfig(&config);
        CComPtr<IGraphBuilder> graph;
        t.GetFilterGraph(&graph);
        ASSERT_EQ(t.AddMovieZoomFilter(graph, 320, 240, 1, 0, c.flag), S_OK) << c.name;
        const ZoomSetup seen = LastZoomSetup();
        EXPECT_EQ(seen.zoomEnabled, c.expectedZoom) << c.name;
        EXPECT_EQ(seen.disableSlowZooms, c.expectedSlow) << c.name;
        EXPECT_EQ(seen.background, c.background) << c.name;
        EXPECT_EQ(seen.width, 320) << c.name;
        EXPECT_EQ(seen.mode, 1) << c.name;
    }
}

TEST_F(ProductionTest, TheCornerImageAndOverlaySizeModesFollowTheBuild)
{
    // Has to be registered before the graph is built, as AddMovieOverlayFilter creates the filter
    // by its class.
    tavex::dshow::RegisterBuiltInClass({CLSID_Overlay, u"Overlay double", CreateOverlayDouble, nullptr});
    // StretchToFit and the corner image are set in the configuration of every row, yet only the
    // production row may pass them on. The size mode is 1 just for a preview with settings and 5
    // in the other two rows.
    struct Case {
        const char* name;
        bool settings;
        BOOL production;
        int cornerFlag;
        bool cornerImage;
        int sizeMode;
        int stretch;
    } cases[] = {
        {"preview without settings", false, FALSE, 0, false, 5, 0},
        {"preview with settings", true, FALSE, 0, false, 1, 0},
        {"production", true, TRUE, 1, true, 5, 1},
    };
    const QString folder = QCoreApplication::applicationDirPath();
    QImage corner(8, 8, QImage::Format_ARGB32);
    corner.fill(Qt::red);
    // The process number keeps test programs that run at the same time from sharing or deleting
    // each other's picture, as they may have the same folder.
    const QString cornerFile = QStringLiteral("corner-%1.png").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(corner.save(folder + QLatin1Char('/') + cornerFile));
    for (const Case& c : cases) {
        g_overlay = OverlaySeen{};
        QVXDSTimeline t(nullptr, TRUE, TRUE);
        COverlay* overlay = t.CreateOverlay(u"Rectangle");
        t.m_arrOverlays.Add(overlay);
        QVXDSMovieConfig config;
        config.SetInt(u"StretchToFit", 1);
        config.m_bCornerImage = TRUE;
        // Only the bare name is stored, so the image is found through the program's folder, where
        // it was saved above.
        config.m_strCornerImage = CString(cornerFile);
        if (c.settings)
            t.SetMovieConfig(&config);
        CComPtr<IGraphBuilder> graph;
        t.GetFilterGraph(&graph);
        ASSERT_EQ(t.AddMovieOverlayFilter(graph, TRUE, c.production), S_OK) << c.name;
        EXPECT_EQ(g_overlay.cornerFlag, c.cornerFlag) << c.name;
        EXPECT_EQ(g_overlay.cornerImage, c.cornerImage) << c.name;
        EXPECT_EQ(g_overlay.stretch, c.stretch) << c.name;
        // The size mode is changed on the overlay object itself, not through the filter, so it is
        // read from the object while the timeline still exists.
        EXPECT_EQ(overlay->SizeMode, c.sizeMode) << c.name;
    }
    QFile::remove(folder + QLatin1Char('/') + cornerFile);
}

TEST_F(ProductionTest, TheCompressorGetsItsSettingsAndAStoredState)
{
    ProvideCodecDouble();
    struct Case {
        const char* name;
        int keyFrames;
        // A rate of zero means that the compressor is left alone: the recorder stays at -7, its
        // start value, so put_KeyFrameRate was not called.
        long expectedKeyFrames;
    } cases[] = {{"default", 80, 80}, {"zero leaves it", 0, -7}};
    for (const Case& c : cases) {
        g_codec = CodecSeen{};
        QVXDSTimeline t(nullptr, TRUE, TRUE);
        ASSERT_EQ(t.SetVideoGroupFormat(160, 120, 30), S_OK);
        QVXDSMovieConfig config;
        config.SetString(u"VideoCompressor", u"Codec Double");
        config.SetInt(u"AviKeyframeRate", c.keyFrames);
        t.SetMovieConfig(&config);
        CComPtr<IGraphBuilder> graph;
        CComPtr<IBaseFilter> stage, sink;
        ASSERT_NO_FATAL_FAILURE(VideoEnd(t, graph, stage, sink));
        EXPECT_EQ(t.AddMovieVidComp(graph, Out(stage), In(sink)), S_OK) << c.name;
        EXPECT_DOUBLE_EQ(g_codec.quality, -0.0001) << c.name;
        EXPECT_EQ(g_codec.keyFrames, c.expectedKeyFrames) << c.name;
        // Checked before the copy, which reads four bytes whatever the size is. No "AviHandler" is
        // set here, so this is the state for the default handler, and
        // TheDefaultScreenCodecTakesTheVideo expects the same first number.
        ASSERT_GE(g_codec.state.size(), 4u) << c.name;
        DWORD first = 0;
        std::memcpy(&first, g_codec.state.data(), 4);
        EXPECT_EQ(first, 6016u) << c.name;
    }
}

TEST_F(ProductionTest, ARefusedInputTypeShowsTheCodecMessageAndAnUnknownCodecConnectsUncompressed)
{
    ProvideCodecDouble();
    // The two failures end differently. A codec that refuses the picture stays in the graph, shows
    // one message and hands its error back. A codec that cannot be found is passed over without a
    // message, and the video goes on uncompressed.
    struct Case {
        const char* name;
        const char16_t* compressor;
        HRESULT refuse;
        HRESULT expected;
        size_t boxes;
        bool compressorInGraph;
    } cases[] = {
        {"refused", u"Codec Double", VFW_E_TYPE_NOT_ACCEPTED, VFW_E_TYPE_NOT_ACCEPTED, 1, true},
        {"unknown", u"No Such Codec", S_OK, S_OK, 0, false},
    };
    for (const Case& c : cases) {
        m_boxes.clear();
        // Set for each row before the chain is connected; the second row needs it back at S_OK.
        g_refuseInput = c.refuse;
        QVXDSTimeline t(nullptr, TRUE, TRUE);
        ASSERT_EQ(t.SetVideoGroupFormat(160, 120, 30), S_OK);
        QVXDSMovieConfig config;
        config.SetString(u"VideoCompressor", c.compressor);
        t.SetMovieConfig(&config);
        CComPtr<IGraphBuilder> graph;
        CComPtr<IBaseFilter> stage, sink;
        ASSERT_NO_FATAL_FAILURE(VideoEnd(t, graph, stage, sink));
        EXPECT_EQ(t.AddMovieVidComp(graph, Out(stage), In(sink)), c.expected) << c.name;
        // An ASSERT, because the next check reads the first message.
        ASSERT_EQ(m_boxes.size(), c.boxes) << c.name;
        if (c.boxes)
            EXPECT_TRUE(m_boxes[0].startsWith(QStringLiteral("Error: The selected video compression codec"))) << c.name;
        CComPtr<IBaseFilter> compressor;
        graph->FindFilterByName(u"Plindorex Video Compressor", &compressor);
        EXPECT_EQ(bool(compressor), c.compressorInGraph) << c.name;
        if (!c.compressorInGraph) {
            CComPtr<IPin> peer;
            In(sink)->ConnectedTo(&peer);
            // Compares the pins themselves: the sink has to hang directly on the stage, with
            // nothing put in between.
            EXPECT_EQ(peer.p, Out(stage).p) << c.name;
        }
    }
}

TEST(IntermediatePcmTest, BitsFollowTheTargetRate)
{
    // Channels and rate are taken over and the sizes are worked out from the chosen bits. For the
    // first row 2 channels of 8 bits make a block of 2 and 22050 * 2 = 44100 bytes a second; for
    // the second 2 * 16 / 8 = 4 and 44100 * 4 = 176400. A target with a zero byte rate still gets
    // a full result.
    struct Case {
        WAVEFORMATEX target;
        WORD bits, block;
        DWORD bytes;
    } cases[] = {
        {{0x55, 2, 22050, 5512, 1, 0, 0}, 8, 2, 44100},
        {{0x55, 2, 44100, 176400, 4, 16, 0}, 16, 4, 176400},
        {{0x55, 1, 22050, 0, 1, 0, 0}, 8, 1, 22050},
        {{0x55, 1, 8000, 2000, 1, 0, 0}, 8, 1, 8000},
    };
    for (const Case& c : cases) {
        const WAVEFORMATEX pcm = tavex::timeline::IntermediatePcmFormat(c.target);
        EXPECT_EQ(pcm.wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(pcm.nChannels, c.target.nChannels);
        EXPECT_EQ(pcm.nSamplesPerSec, c.target.nSamplesPerSec);
        EXPECT_EQ(pcm.wBitsPerSample, c.bits) << c.target.nAvgBytesPerSec;
        EXPECT_EQ(pcm.nBlockAlign, c.block) << c.target.nAvgBytesPerSec;
        EXPECT_EQ(pcm.nAvgBytesPerSec, c.bytes) << c.target.nAvgBytesPerSec;
        EXPECT_EQ(pcm.cbSize, 0);
    }
}

TEST_F(ProductionTest, CompressorsAreFoundByName)
{
    // Case does not matter, and an empty name finds a compressor too. A name that is not there
    // gives S_OK with an empty pointer, so the pointer has to be tested; E_FAIL is kept for a kind
    // that does not exist or a null output. The kind is 0 for sound and 1 for video.
    struct Case {
        const char16_t* wanted;
        int kind;
        HRESULT result;
        bool found;
    } cases[] = {
        {u"pcm", 0, S_OK, true},
        {u"", 0, S_OK, true},
        {u"MPEG Layer-3", 0, S_OK, true},
        {u"mpeg layer-3 (plindorex lame)", 0, S_OK, true},
        {u"No Such Codec", 0, S_OK, false},
        {u"MPEG-4 part 2", 1, S_OK, true},
        {u"PCM", 2, E_FAIL, false},
    };
    for (const Case& c : cases) {
        CComPtr<IBaseFilter> filter;
        EXPECT_EQ(QVXDSTimeline::FindCompressorByName(&filter, c.wanted, c.kind), c.result)
            << CString(c.wanted).qt().toStdString();
        EXPECT_EQ(bool(filter), c.found) << CString(c.wanted).qt().toStdString();
    }
    EXPECT_EQ(QVXDSTimeline::FindCompressorByName(nullptr, u"PCM", 0), E_FAIL);
}

TEST_F(ProductionTest, TheAudioChainFailsRatherThanLoseTheSound)
{
    QVXDSTimeline t(nullptr, FALSE, TRUE);
    WAVEFORMATEX wfx{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
    ASSERT_EQ(t.CreateAudioGroup(&wfx), S_OK);
    QVXDSMovieConfig config;
    // A compressor whose output has no stream configuration.
    tavex::dshow::SetDeviceCategoryProvider(CLSID_AudioCompressorCategory, [] {
        tavex::dshow::DeviceEntry entry;
        entry.displayName = QStringLiteral("@device:sw:plain");
        entry.properties.push_back(
            tavex::dshow::DeviceProperty::MakeText(QStringLiteral("FriendlyName"), QStringLiteral("Plain Sound")));
        entry.bind = [](REFIID riid, void** ppv) {
            // The null renderer poses as the compressor. It has no output pin, so there is nowhere
            // to find a stream configuration.
            return tavex::dshow::CreateInstance(CLSID_NullRenderer, nullptr, riid, ppv);
        };
        return std::vector<tavex::dshow::DeviceEntry>{entry};
    });
    config.SetString(u"AudioCompressor", u"Plain Sound");
    t.SetMovieConfig(&config);
    CComPtr<IGraphBuilder> graph;
    t.GetFilterGraph(&graph);
    CComPtr<IBaseFilter> sink;
    QVXDSTimeline::AddFilter(graph, CLSID_NullRenderer, u"Writer", &sink);
    CComPtr<IPin> pin;
    t.GetRenderEngine()->ConnectFrontEnd();
    t.GetRenderEngine()->GetGroupOutputPin(t.GetAudioPin(), &pin);
    // The chain could have been connected without the compressor, but the call has to fail, so
    // that a movie is not written with its sound missing or in the wrong format.
    EXPECT_TRUE(FAILED(t.AddMovieAudio(graph, pin, In(sink))));
    EXPECT_TRUE(Reported(u"CComQIPtr(pAudioCompressorOutPin) failed for IAMStreamConfig in AddMovieAudio()"));
    tavex::dshow::SetDeviceCategoryProvider(CLSID_AudioCompressorCategory, nullptr);
    // A missing graph is refused as well, after the compressor category is back to normal.
    EXPECT_EQ(t.AddMovieAudio(nullptr, pin, In(sink)), E_FAIL);
}

TEST_F(ProductionTest, ARefusedTargetFormatPutsAPcmConverterInFront)
{
    ProvideRefusingAudioCodec(true);
    RefusedFormatChain chain;
    // Copies of the chain's pointers, each with a reference of its own.
    CComPtr<IPin> pin = chain.pin;
    CComPtr<IGraphBuilder> graph = chain.graph;
    EXPECT_EQ(chain.Add(), S_OK);
    WithdrawAudioCodecs();
    // The group pin now feeds the PCM converter, whose output is the
    // intermediate format.
    CComPtr<IPin> converterIn;
    ASSERT_EQ(pin->ConnectedTo(&converterIn), S_OK);
    PIN_INFO info{};
    converterIn->QueryPinInfo(&info);
    CComPtr<IBaseFilter> converter;
    // QueryPinInfo has already added a reference to the filter it returns. Attach takes that one
    // over; an ordinary assignment would add another and the filter would never be freed.
    converter.Attach(info.pFilter);
    CMediaType out;
    ASSERT_EQ(Out(converter)->ConnectionMediaType(&out), S_OK);
    const auto* pcm = reinterpret_cast<const WAVEFORMATEX*>(out.pbFormat);
    EXPECT_EQ(pcm->wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(pcm->nSamplesPerSec, 22050u);
    EXPECT_EQ(pcm->nChannels, 2);
    // The MP3 target of 22050 Hz stereo leads to 8 bits, as in the first row of
    // IntermediatePcmTest: a block of 2 bytes and 22050 * 2 = 44100 bytes a second. The group
    // itself delivers 16 bits, so the converter really changes the sound.
    EXPECT_EQ(pcm->wBitsPerSample, 8);
    EXPECT_EQ(pcm->nBlockAlign, 2);
    EXPECT_EQ(pcm->nAvgBytesPerSec, 44100u);
    CComPtr<IBaseFilter> timeAdjust;
    EXPECT_EQ(graph->FindFilterByName(u"Plindorex Time Adjust", &timeAdjust), S_OK);
}

TEST_F(ProductionTest, ARefusedTargetFormatWithoutPcmFailsRatherThanLoseTheSound)
{
    ProvideRefusingAudioCodec(true);
    // The device enumerator is taken out first and then replaced by one that lists the audio
    // compressors except PCM. The fixture's scope puts the former class back.
    Withdraw(CLSID_SystemDeviceEnum);
    tavex::dshow::RegisterBuiltInClass(AudioCompressorsWithout(u"PCM"));
    CComPtr<IBaseFilter> none;
    // Makes sure of the starting point: the lookup works but finds no PCM, so the failure below
    // comes from the missing converter and not from a broken enumerator.
    ASSERT_EQ(QVXDSTimeline::FindCompressorByName(&none, u"PCM", 0), S_OK);
    ASSERT_FALSE(none);
    RefusedFormatChain chain;
    EXPECT_EQ(chain.Add(), E_FAIL);
    EXPECT_TRUE(Reported(u"FindCompressorByName(PCM) failed in AddMovieAudio()"));
    WithdrawAudioCodecs();
}

TEST_F(ProductionTest, ASavedCodecStateComesFromTheRegistryAndQvxcHasADefault)
{
    QVXDSMovieConfig config;
    // The place is put together from the configuration's own key names, so the value is written
    // exactly where GetCodecState will look. The value's name is the handler's four characters as
    // text.
    const CString key = config.m_strRegistryKey + u"\\" + config.m_strCodecKey;
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                              nullptr, &h, nullptr),
              ERROR_SUCCESS);
    const BYTE saved[3] = {1, 2, 3};
    RegSetValueExW(h, u"FMP4", 0, REG_BINARY, saved, sizeof saved);
    RegCloseKey(h);
    // The three outcomes: a saved value comes back as stored, qvxc has 16 bytes even though
    // nothing was saved for it, and a handler with neither gives FALSE.
    struct Case {
        DWORD handler;
        BOOL found;
        int size;
    } cases[] = {{mmioFOURCC('F', 'M', 'P', '4'), TRUE, 3},
                 {mmioFOURCC('q', 'v', 'x', 'c'), TRUE, 16},
                 {mmioFOURCC('n', 'o', 'n', 'e'), FALSE, 0}};
    for (const Case& c : cases) {
        // Starts with a pointer that is not null and a size of -1, so the last row shows that a
        // failed call sets both to empty values.
        BYTE* state = reinterpret_cast<BYTE*>(1);
        int size = -1;
        EXPECT_EQ(config.GetCodecState(c.handler, &state, &size), c.found) << c.handler;
        EXPECT_EQ(size, c.size) << c.handler;
        EXPECT_EQ(state != nullptr, bool(c.found)) << c.handler;
        if (c.handler == mmioFOURCC('F', 'M', 'P', '4'))
            EXPECT_EQ(std::vector<BYTE>(state, state + size), std::vector<BYTE>(saved, saved + 3));
        // The caller owns the returned bytes and releases them with free, which accepts the null
        // pointer of the last row.
        std::free(state);
    }
}

TEST_F(ProductionTest, TheDefaultScreenCodecTakesTheVideo)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    ASSERT_EQ(t.SetVideoGroupFormat(160, 120, 30), S_OK);
    QVXDSMovieConfig config; // "VideoCompressor" names the screen codec, "AviHandler" is qvxc
    t.SetMovieConfig(&config);
    CComPtr<IGraphBuilder> graph;
    CComPtr<IBaseFilter> stage, sink;
    ASSERT_NO_FATAL_FAILURE(VideoEnd(t, graph, stage, sink));
    EXPECT_EQ(t.AddMovieVidComp(graph, Out(stage), In(sink)), S_OK);
    // No double is provided here, so this is the codec that the default settings lead to,
    // connected under the same filter name.
    CComPtr<IBaseFilter> compressor;
    ASSERT_EQ(graph->FindFilterByName(u"Plindorex Video Compressor", &compressor), S_OK);
    CComQIPtr<IAMVfwCompressDialogs> dialogs(compressor);
    ASSERT_TRUE(dialogs);
    int size = 0;
    // The first call has no buffer and only asks for the size; the second fills a buffer of that
    // size.
    ASSERT_EQ(dialogs->GetState(nullptr, &size), S_OK);
    std::vector<BYTE> state(static_cast<size_t>(size), 0);
    ASSERT_EQ(dialogs->GetState(state.data(), &size), S_OK);
    ASSERT_GE(state.size(), 4u);
    DWORD first = 0;
    std::memcpy(&first, state.data(), 4);
    EXPECT_EQ(first, 6016u);
    CComPtr<IPin> peer;
    // Finding the compressor in the graph is not enough, as a refused one stays there too; the
    // sink has to be connected as well.
    EXPECT_EQ(In(sink)->ConnectedTo(&peer), S_OK);
}
