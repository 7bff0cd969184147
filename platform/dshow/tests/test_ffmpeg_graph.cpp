// Graphs over the FFmpeg-backed filters: file source -> splitter -> decoder
// -> sample grabber -> null renderer, with the splitter and decoder put in by
// intelligent connection. Frame times against ffprobe's, seeking, the end of
// the stream, damaged files and stopping from another thread.
#include <platform/dshow/testing/MediaFixtures.h>
#include <platform/dshow/testing/TestFilters.h>

#include <platform/dshow/DShow.h>
#include <platform/dshow/ffmpeg/Decoders_p.h>
#include <platform/dshow/ffmpeg/SampleGrabber.h>
#include <platform/dshow/testing/GrabberCallback.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>

#include <platform/com/ComPtr.h>

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

using namespace tavex::dshow;
using namespace tavex::dshow::testing;

namespace {

// Keeps the times of what passes the grabber.
class Recorder final : public CStackGrabberCB
{
public:
    // Runs on the streaming thread while the test thread may be reading. An untimed sample is
    // entered as -1 in both lists, so the two stay the same length and their size is the number of
    // samples seen.
    STDMETHODIMP SampleCB(double, IMediaSample* sample) override
    {
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = 0;
        const bool timed = SUCCEEDED(sample->GetTime(&start, &stop));
        std::lock_guard lock(m_lock);
        m_starts.push_back(timed ? start : -1);
        m_stops.push_back(timed ? stop : -1);
        m_bytes += sample->GetActualDataLength();
        m_changed.notify_all();
        return S_OK;
    }

    // Returns a copy made under the lock, so a test can go through it while samples still arrive.
    std::vector<REFERENCE_TIME> Starts()
    {
        std::lock_guard lock(m_lock);
        return m_starts;
    }
    std::vector<REFERENCE_TIME> Stops()
    {
        std::lock_guard lock(m_lock);
        return m_stops;
    }
    // Counts from the recorder's creation, not from the last seek. Returns false if the count is
    // not reached within 20 seconds.
    bool WaitForSamples(size_t count)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_starts.size() >= count; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<REFERENCE_TIME> m_starts;
    std::vector<REFERENCE_TIME> m_stops;
    LONG m_bytes = 0;
};

// The caller gets a reference of its own and must release it; Build does so by attaching the pin
// to a smart pointer.
IPin* FirstPin(IBaseFilter* filter, PIN_DIRECTION dir)
{
    return GetPinByDirection(filter, dir, 0);
}

CLSID ClassOf(IBaseFilter* filter)
{
    CLSID clsid = GUID_NULL;
    filter->GetClassID(&clsid);
    return clsid;
}

// Build comes first and must succeed, because it fills the interfaces the other members and the
// tests use. The grabber keeps a plain pointer to the recorder, so the tests declare the recorder
// before the graph and it is destroyed after it.
struct DecodeGraph {
    CComPtr<IGraphBuilder> graph;
    CComPtr<IBaseFilter> source;
    CComPtr<IBaseFilter> grabberFilter;
    CComPtr<ISampleGrabber> grabber;
    CComPtr<IBaseFilter> renderer;
    CComPtr<IMediaControl> control;
    CComPtr<IMediaEventEx> events;
    CComPtr<IMediaSeeking> seeking;

    // Builds source -> ... -> grabber -> null renderer for decoded video
    // (RGB32) or sound (PCM).
    HRESULT Build(const QString& path, REFGUID major, Recorder* recorder, bool freeRunning = true)
    {
        // Intelligent connection picks from the registered filters, so this has to come before the
        // Connect calls.
        RegisterSystemFilters();
        HRESULT hr = CreateFilterGraph(__uuidof(IGraphBuilder), reinterpret_cast<void**>(&graph));
        if (FAILED(hr))
            return hr;
        hr = graph->AddSourceFilter(reinterpret_cast<LPCWSTR>(path.utf16()), u"Source", &source);
        if (FAILED(hr))
            return hr;
        hr = CreateInstance(CLSID_SampleGrabber, nullptr, __uuidof(IBaseFilter),
                            reinterpret_cast<void**>(&grabberFilter));
        if (FAILED(hr))
            return hr;
        grabberFilter->QueryInterface(__uuidof(ISampleGrabber), reinterpret_cast<void**>(&grabber));
        CMediaType wanted(&major);
        // Asking for the decoded format makes the grabber refuse the file's compressed data, which
        // forces a splitter and a decoder into the chain. It must be set before the pins are
        // connected.
        wanted.SetSubtype(major == MEDIATYPE_Video ? &MEDIASUBTYPE_RGB32 : &MEDIASUBTYPE_PCM);
        grabber->SetMediaType(&wanted);
        // 0 selects SampleCB, which sees the sample itself and so its times.
        grabber->SetCallback(recorder, 0);
        graph->AddFilter(grabberFilter, u"Grabber");
        hr = CreateInstance(CLSID_NullRenderer, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&renderer));
        if (FAILED(hr))
            return hr;
        graph->AddFilter(renderer, u"Null");
        CComPtr<IPin> out;
        out.Attach(FirstPin(source, PINDIR_OUTPUT));
        CComPtr<IPin> in;
        in.Attach(FirstPin(grabberFilter, PINDIR_INPUT));
        // The file source offers only a byte stream and the grabber takes only decoded samples;
        // everything between them is added by this call.
        hr = graph->Connect(out, in);
        if (FAILED(hr))
            return hr;
        CComPtr<IPin> grabOut;
        grabOut.Attach(FirstPin(grabberFilter, PINDIR_OUTPUT));
        CComPtr<IPin> nullIn;
        nullIn.Attach(FirstPin(renderer, PINDIR_INPUT));
        // The grabber works in place and offers on its output the type its input was given, so its
        // input has to be connected first.
        hr = graph->Connect(grabOut, nullIn);
        if (FAILED(hr))
            return hr;
        // Without a clock the file plays as fast as it decodes. Tests that pause or stop in
        // mid-stream pass false, because a free-running graph could reach the end before they act.
        if (freeRunning) {
            CComPtr<IMediaFilter> mediaFilter;
            graph->QueryInterface(__uuidof(IMediaFilter), reinterpret_cast<void**>(&mediaFilter));
            mediaFilter->SetSyncSource(nullptr);
        }
        graph->QueryInterface(__uuidof(IMediaControl), reinterpret_cast<void**>(&control));
        graph->QueryInterface(__uuidof(IMediaEventEx), reinterpret_cast<void**>(&events));
        graph->QueryInterface(__uuidof(IMediaSeeking), reinterpret_cast<void**>(&seeking));
        return S_OK;
    }

    std::vector<CLSID> Classes()
    {
        std::vector<CLSID> classes;
        CComPtr<IEnumFilters> e;
        graph->EnumFilters(&e);
        IBaseFilter* f = nullptr;
        // Next hands out a reference with each filter, which is released once the class has been
        // read.
        while (e && e->Next(1, &f, nullptr) == S_OK) {
            classes.push_back(ClassOf(f));
            f->Release();
        }
        return classes;
    }

    // Events until EC_COMPLETE (or an abort), at most 20 s of silence.
    std::vector<LONG> EventsUntilDone()
    {
        std::vector<LONG> codes;
        for (;;) {
            LONG code = 0;
            LONG_PTR p1 = 0;
            LONG_PTR p2 = 0;
            // The 20 seconds apply to each event, not to the whole run. On a time-out the list is
            // returned without a final event, so a hang shows as a missing EC_COMPLETE in the
            // test.
            if (FAILED(events->GetEvent(&code, &p1, &p2, 20000)))
                break;
            // Event parameters may own memory, so each event's are freed, also those of events the
            // tests do not look at.
            events->FreeEventParams(code, p1, p2);
            codes.push_back(code);
            if (code == EC_COMPLETE || code == EC_ERRORABORT || code == EC_USERABORT)
                break;
        }
        return codes;
    }
};

bool Contains(const std::vector<LONG>& codes, LONG code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

class FFmpegGraph : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so the tests themselves need not
        // ask again.
        if (!HaveFFmpeg())
            GTEST_SKIP() << "ffmpeg/ffprobe are not installed; media fixtures cannot be made";
    }
    MediaFiles m_files;
};

TEST_F(FFmpegGraph, IntelligentConnectionPutsInTheSplitterAndDecoder)
{
    const QString path = m_files.Mpeg4Avi();
    ASSERT_FALSE(path.isEmpty());
    Recorder recorder;
    DecodeGraph g;
    ASSERT_SUCCEEDED(g.Build(path, MEDIATYPE_Video, &recorder));
    const std::vector<CLSID> classes = g.Classes();
    // Checks only that the three are present. RenderFileBuildsTheChainFromRegisteredFilters
    // compares the full list.
    for (const CLSID& wanted : {CLSID_AsyncReader, CLSID_TavexMediaSplitter, CLSID_TavexVideoDecoder})
        EXPECT_NE(std::find(classes.begin(), classes.end(), wanted), classes.end());
    AM_MEDIA_TYPE mt{};
    ASSERT_SUCCEEDED(g.grabber->GetConnectedMediaType(&mt));
    EXPECT_EQ(mt.subtype, MEDIASUBTYPE_RGB32);
    FreeMediaType(mt);
}

TEST_F(FFmpegGraph, DeliversEveryFrameWithFfprobesTimesThenCompletes)
{
    // Takes member function pointers, so the same checks run over an AVI file and a Windows Media
    // file.
    for (QString (MediaFiles::*make)() : {&MediaFiles::Mpeg4Avi, &MediaFiles::WindowsMedia}) {
        const QString path = (m_files.*make)();
        ASSERT_FALSE(path.isEmpty());
        SCOPED_TRACE(path.toStdString());
        const std::vector<double> want = ProbeFrameTimes(path);
        ASSERT_FALSE(want.empty());
        Recorder recorder;
        DecodeGraph g;
        ASSERT_SUCCEEDED(g.Build(path, MEDIATYPE_Video, &recorder));
        ASSERT_SUCCEEDED(g.control->Run());
        const std::vector<LONG> codes = g.EventsUntilDone();
        EXPECT_TRUE(Contains(codes, EC_COMPLETE));
        EXPECT_FALSE(Contains(codes, EC_ERRORABORT));
        g.control->Stop();
        const std::vector<REFERENCE_TIME> got = recorder.Starts();
        // The count comes first: it catches lost or doubled frames and keeps the loop below within
        // both lists. Each time may then differ by 1e-4 s, which is 1,000 units of 100 ns.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(double(got[i]) / UNITS, want[i], 1e-4) << "frame " << i;
    }
}

TEST_F(FFmpegGraph, SoundDecodesToPcmCoveringTheStream)
{
    const QString path = m_files.WindowsMedia();
    ASSERT_FALSE(path.isEmpty());
    const ProbedFile probed = Probe(path);
    // Stays 0 if no audio stream is found, and the comparison at the end then fails for any real
    // sound.
    double audioSeconds = 0;
    for (const ProbedStream& s : probed.streams)
        if (s.type == QLatin1String("audio"))
            audioSeconds = s.seconds;
    Recorder recorder;
    DecodeGraph g;
    ASSERT_SUCCEEDED(g.Build(path, MEDIATYPE_Audio, &recorder));
    AM_MEDIA_TYPE mt{};
    ASSERT_SUCCEEDED(g.grabber->GetConnectedMediaType(&mt));
    EXPECT_EQ(mt.subtype, MEDIASUBTYPE_PCM);
    FreeMediaType(mt);
    ASSERT_SUCCEEDED(g.control->Run());
    EXPECT_TRUE(Contains(g.EventsUntilDone(), EC_COMPLETE));
    g.control->Stop();
    const std::vector<REFERENCE_TIME> stops = recorder.Stops();
    ASSERT_FALSE(stops.empty());
    // The decoded sound ends where the stream does, within one codec frame.
    EXPECT_NEAR(double(stops.back()) / UNITS, audioSeconds, 0.05);
}

TEST_F(FFmpegGraph, AfterASeekTheFirstFrameIsTheOneShownAtThatTime)
{
    const QString path = m_files.Mpeg4Avi();
    ASSERT_FALSE(path.isEmpty());
    const std::vector<double> frames = ProbeFrameTimes(path);
    ASSERT_FALSE(frames.empty());
    for (double t : {1.0, 1.02, 0.5, 1.96}) {
        SCOPED_TRACE(t);
        Recorder recorder;
        DecodeGraph g;
        ASSERT_SUCCEEDED(g.Build(path, MEDIATYPE_Video, &recorder));
        // Rounded rather than cut off, since a product such as 1.02 * UNITS may come out just
        // below the whole number.
        LONGLONG position = std::llround(t * UNITS);
        // The graph has not run yet, so this seek only sets where the stream will start. Seeking
        // with data under way is covered by ASeekWhilePausedRestartsTheStreamAtThatTime.
        ASSERT_SUCCEEDED(
            g.seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning));
        ASSERT_SUCCEEDED(g.control->Run());
        EXPECT_TRUE(Contains(g.EventsUntilDone(), EC_COMPLETE));
        g.control->Stop();
        size_t shown = 0; // the last frame that starts at or before t
        // With frames at 0.96, 1.00 and 1.04, a t of 1.02 ends at the frame of 1.00. The 1e-9
        // keeps a frame that starts exactly at t from being missed through rounding.
        while (shown + 1 < frames.size() && frames[shown + 1] <= t + 1e-9)
            ++shown;
        const std::vector<REFERENCE_TIME> got = recorder.Starts();
        // Everything from the shown frame to the last one must arrive, and nothing before it.
        // Frames decoded only to reach the seek time must not get to the grabber.
        ASSERT_EQ(got.size(), frames.size() - shown);
        // Times restart at the seek position.
        EXPECT_NEAR(double(got.front()) / UNITS + t, frames[shown], 1e-4);
        // In the example of t = 1.02 and a frame at 1.00, the first sample starts at -0.02 s;
        // adding t gives the file's time again.
        EXPECT_NEAR(double(got.back()) / UNITS + t, frames.back(), 1e-4);
    }
}

TEST_F(FFmpegGraph, ADamagedFileGivesAnErrorEventAndEnds)
{
    const QString good = m_files.Mpeg4Avi();
    ASSERT_FALSE(good.isEmpty());
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    // The frames become noise; headers and index stay, so the splitter
    // hands the noise on as frames.
    const qsizetype movi = bytes.indexOf("movi");
    // Searched from the end, because the same four bytes could occur by chance among the frames.
    const qsizetype index = bytes.lastIndexOf("idx1");
    ASSERT_GT(movi, 0);
    // Also fails if the index is missing, as lastIndexOf then gives -1. The first 1000 bytes after
    // the marker stay whole, and there must be something left to damage behind them.
    ASSERT_GT(index, movi + 1000);
    for (qsizetype i = movi + 1000; i < index; ++i)
        bytes[i] = char((i * 7919) >> 3);
    const QString damaged = m_files.Folder() + QStringLiteral("/damaged.avi");
    QFile out(damaged);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();

    Recorder recorder;
    DecodeGraph g;
    // Headers and index are whole: the graph must build, and the damage
    // must show while it plays.
    ASSERT_SUCCEEDED(g.Build(damaged, MEDIATYPE_Video, &recorder));
    ASSERT_SUCCEEDED(g.control->Run());
    const std::vector<LONG> codes = g.EventsUntilDone();
    // Any of the three codes counts as a report, since a decoder may carry on after bad data or
    // give up.
    EXPECT_TRUE(Contains(codes, EC_ERRORABORT) || Contains(codes, EC_STREAM_ERROR_STILLPLAYING) ||
                Contains(codes, EC_STREAM_ERROR_STOPPED));
    // Reporting the error is not enough: the stream must also finish, by completing or by
    // aborting. Without this a graph that hangs after its first error would pass.
    EXPECT_TRUE(Contains(codes, EC_COMPLETE) || Contains(codes, EC_ERRORABORT));
    g.control->Stop();
}

// While it lives, the decoders answer the first offer of every packet with
// EAGAIN.
struct RefusingDecoders {
    // The switch belongs to no particular graph, so it has to be turned back even when an
    // assertion leaves the test early. The destructor sees to that.
    RefusingDecoders() { SetDecodersRefuseFirstSendForTesting(true); }
    ~RefusingDecoders() { SetDecodersRefuseFirstSendForTesting(false); }
};

TEST_F(FFmpegGraph, APacketTheDecoderAnswersWithEagainIsSentAgain)
{
    const QString movie = m_files.Mpeg4Avi();
    const QString windowsMedia = m_files.WindowsMedia();
    ASSERT_FALSE(movie.isEmpty());
    ASSERT_FALSE(windowsMedia.isEmpty());
    const std::vector<double> frames = ProbeFrameTimes(movie);
    const std::vector<ProbedAudioFrame> sound = ProbeAudioFrames(windowsMedia);
    // Lives in the outer scope, so both graphs are built, run and destroyed while the refusal is
    // on.
    RefusingDecoders refusing;
    {
        Recorder recorder;
        DecodeGraph g;
        ASSERT_SUCCEEDED(g.Build(movie, MEDIATYPE_Video, &recorder));
        ASSERT_SUCCEEDED(g.control->Run());
        const std::vector<LONG> codes = g.EventsUntilDone();
        EXPECT_TRUE(Contains(codes, EC_COMPLETE));
        // A refusal is a normal answer and not damage, so it must not surface as a stream error.
        EXPECT_FALSE(Contains(codes, EC_STREAM_ERROR_STILLPLAYING));
        g.control->Stop();
        const std::vector<REFERENCE_TIME> got = recorder.Starts();
        // A packet dropped after its refusal would lower the count, and one decoded twice would
        // raise it.
        ASSERT_EQ(got.size(), frames.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(double(got[i]) / UNITS, frames[i], 1e-4) << "frame " << i;
    }
    {
        Recorder recorder;
        DecodeGraph g;
        ASSERT_SUCCEEDED(g.Build(windowsMedia, MEDIATYPE_Audio, &recorder));
        ASSERT_SUCCEEDED(g.control->Run());
        const std::vector<LONG> codes = g.EventsUntilDone();
        EXPECT_TRUE(Contains(codes, EC_COMPLETE));
        EXPECT_FALSE(Contains(codes, EC_STREAM_ERROR_STILLPLAYING));
        g.control->Stop();
        // For sound the count alone is compared: one sample is expected for each frame that
        // ffprobe lists.
        EXPECT_EQ(recorder.Starts().size(), sound.size());
    }
}

TEST_F(FFmpegGraph, StopFromAnotherThreadMidStreamReturns)
{
    const QString path = m_files.Mpeg4Avi();
    ASSERT_FALSE(path.isEmpty());
    const size_t total = ProbeFrameTimes(path).size();
    Recorder recorder;
    DecodeGraph g;
    // Against the clock: the 2 s clip plays in real time.
    ASSERT_SUCCEEDED(g.Build(path, MEDIATYPE_Video, &recorder, false));
    ASSERT_SUCCEEDED(g.control->Run());
    // Waiting for three samples makes sure that the streaming thread is at work when Stop is
    // called.
    ASSERT_TRUE(recorder.WaitForSamples(3));
    // Stop runs on a second thread so that this one can watch the time it takes.
    std::future<HRESULT> stopped = std::async(std::launch::async, [&] { return g.control->Stop(); });
    // A hang shows as a time-out, not as a slow pass.
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_SUCCEEDED(stopped.get());
    const size_t atStop = recorder.Starts().size();
    // Fewer frames than the file holds shows that Stop cut the stream short and did not simply
    // wait for its end.
    EXPECT_LT(atStop, total);
    // Starts with the wrong value, so a GetState that wrote nothing would be noticed.
    OAFilterState state = State_Running;
    EXPECT_SUCCEEDED(g.control->GetState(0, &state));
    EXPECT_EQ(state, State_Stopped);
    // Once Stop has returned, no further sample may reach the callback.
    EXPECT_EQ(recorder.Starts().size(), atStop);
}

// A renderer that takes RGB24 video, registered while a test needs it.
class RegisteredRgb24Renderer
{
public:
    static constexpr GUID kClsid = tavex::com::GuidLiteral("5B0B7A31-6E0C-4B8E-9C1D-3F2A64C0A1F0");
    RegisteredRgb24Renderer()
    {
        // The registration is given the address of m_setup, which points on to m_pin and m_type.
        // The object therefore has to live as long as the class is registered, and the destructor
        // unregisters it before the members go.
        RegisterBuiltInClass({kClsid, u"Test RGB24 Renderer", &CRecordingRenderer::CreateRgb24Instance, &m_setup});
    }
    ~RegisteredRgb24Renderer() { UnregisterBuiltInClass(kClsid); }

private:
    // The order of these three members matters: each is initialised with the address of the one
    // before it.
    const AMOVIESETUP_MEDIATYPE m_type = {&MEDIATYPE_Video, &MEDIASUBTYPE_RGB24};
    const AMOVIESETUP_PIN m_pin = {u"In", TRUE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, &m_type};
    // The merit decides whether RenderFile considers the filter at all; a filter marked as not to
    // be used would be passed over.
    AMOVIESETUP_FILTER m_setup = {&kClsid, u"Test RGB24 Renderer", MERIT_NORMAL, 1, &m_pin};
};

TEST_F(FFmpegGraph, RenderFileBuildsTheChainFromRegisteredFilters)
{
    const QString path = m_files.Mpeg4Avi();
    ASSERT_FALSE(path.isEmpty());
    RegisterSystemFilters();
    // Declared before the graph, so the graph and its filters are gone before the class is
    // unregistered.
    RegisteredRgb24Renderer renderer;
    CComPtr<IGraphBuilder> graph;
    ASSERT_SUCCEEDED(CreateFilterGraph(__uuidof(IGraphBuilder), reinterpret_cast<void**>(&graph)));
    // No renderer takes the sound: the video alone is rendered.
    EXPECT_EQ(VFW_S_PARTIAL_RENDER, graph->RenderFile(reinterpret_cast<LPCWSTR>(path.utf16()), nullptr));
    std::vector<CLSID> classes;
    CComPtr<IEnumFilters> e;
    graph->EnumFilters(&e);
    IBaseFilter* f = nullptr;
    CComPtr<IBaseFilter> rendererFilter;
    while (e->Next(1, &f, nullptr) == S_OK) {
        classes.push_back(ClassOf(f));
        if (classes.back() == CLSID_TestRenderer) // the class the recording renderer reports
            rendererFilter = f;
        f->Release();
    }
    // The order in which the graph lists its filters is not part of the test, so both lists are
    // sorted by raw bytes. Comparing whole lists also catches an extra or doubled filter, which a
    // search for each class would miss.
    std::sort(classes.begin(), classes.end(),
              [](const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof a) < 0; });
    std::vector<CLSID> want = {CLSID_AsyncReader, CLSID_TavexMediaSplitter, CLSID_TavexVideoDecoder,
                               CLSID_TestRenderer};
    std::sort(want.begin(), want.end(), [](const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof a) < 0; });
    EXPECT_EQ(classes, want);
    ASSERT_TRUE(rendererFilter);
    CComPtr<IMediaFilter> mediaFilter;
    graph->QueryInterface(__uuidof(IMediaFilter), reinterpret_cast<void**>(&mediaFilter));
    mediaFilter->SetSyncSource(nullptr);
    CComPtr<IMediaControl> control;
    graph->QueryInterface(__uuidof(IMediaControl), reinterpret_cast<void**>(&control));
    CComPtr<IMediaEvent> events;
    graph->QueryInterface(__uuidof(IMediaEvent), reinterpret_cast<void**>(&events));
    ASSERT_SUCCEEDED(control->Run());
    LONG code = 0;
    EXPECT_SUCCEEDED(events->WaitForCompletion(20000, &code));
    EXPECT_EQ(code, EC_COMPLETE);
    control->Stop();
    // The cast is valid because the filter was picked by the class id the recording renderer
    // reports. It goes through CBaseFilter, as the interface pointer has to be turned into the
    // implementing object first.
    auto* recording = static_cast<CRecordingRenderer*>(static_cast<CBaseFilter*>(rendererFilter.p));
    // The renderer takes RGB24 only, so this also shows that the decoder can deliver that format
    // for the whole file.
    EXPECT_EQ(recording->Samples().size(), ProbeFrameTimes(path).size());
}

TEST_F(FFmpegGraph, ASeekWhilePausedRestartsTheStreamAtThatTime)
{
    const QString path = m_files.Mpeg4Avi();
    ASSERT_FALSE(path.isEmpty());
    const std::vector<double> frames = ProbeFrameTimes(path);
    Recorder recorder;
    DecodeGraph g;
    ASSERT_SUCCEEDED(g.Build(path, MEDIATYPE_Video, &recorder, false));
    ASSERT_SUCCEEDED(g.control->Pause());
    // The grabber sits before the renderer, so one sample passes it even while the renderer holds
    // the graph paused.
    ASSERT_TRUE(recorder.WaitForSamples(1));
    const double t = 1.2;
    LONGLONG position = std::llround(t * UNITS);
    ASSERT_SUCCEEDED(
        g.seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning));
    // Read after the seek, so this may already include a sample from the new position; it is only
    // an upper bound for what came earlier.
    const size_t before = recorder.Starts().size();
    CComPtr<IMediaFilter> mediaFilter;
    g.graph->QueryInterface(__uuidof(IMediaFilter), reinterpret_cast<void**>(&mediaFilter));
    // The clock was needed only to keep the graph from running ahead; the rest may now play at
    // full speed.
    mediaFilter->SetSyncSource(nullptr);
    ASSERT_SUCCEEDED(g.control->Run());
    EXPECT_TRUE(Contains(g.EventsUntilDone(), EC_COMPLETE));
    g.control->Stop();
    const std::vector<REFERENCE_TIME> got = recorder.Starts();
    size_t shown = 0;
    while (shown + 1 < frames.size() && frames[shown + 1] <= t + 1e-9)
        ++shown;
    const size_t after = frames.size() - shown;
    // Must hold before the subtraction below, which is unsigned and would wrap round to a huge
    // index.
    ASSERT_GE(got.size(), after);
    // Whatever came before the seek, the stream then runs from t to the end.
    const size_t first = got.size() - after;
    // The new stream is found by counting back from the end: with 50 frames and shown = 30, after
    // is 20, and 22 recorded samples put its start at index 2. More leading samples than were
    // counted, plus one, would mean that the old stream went on after the seek.
    EXPECT_LE(first, before + 1);
    for (size_t i = 0; i < after; ++i)
        EXPECT_NEAR(double(got[first + i]) / UNITS + t, frames[shown + i], 1e-4) << i;
}

} // namespace
