// Every filter of the module between a test source and a sink (or as the
// source or the sink itself), taken stopped, paused, running, paused,
// stopped twice and then run to the end: each state change succeeds, the
// stream completes and, where it is recorded, every frame arrives once, in
// order. The sources that need a file or a title, and the storage writer,
// get the least of each.
#include "FilterTestSupport.h"

#include <interfaces/FilterIds.h>
#include <filters/ImageSource.h>
#include <filters/PushSources.h>
#include <filters/SSFileWriter.h>
#include <filters/TitleSource.h>

#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/testing/TestEnvironment.h>

#include <platform/com/Storage.h>
#include <platform/dshow/testing/TestFilters.h>
#include <tools/mediagen/MediaFixtures.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

using namespace tavex::filters;
using namespace tavex::filters::testing;
namespace dt = tavex::dshow::testing;

namespace {

// Middle filters get a recording renderer behind them; a Sink ends the chain itself, so only its
// state changes and completion are checked.
enum class Place { Middle, Sink };

// One filter and the format it is run on. The subtype is used twice, as what the source offers and
// as the only type the renderer takes.
struct Case {
    const char* name;
    GUID clsid;
    Place place;
    GUID subtype;
};

// Each ForceColor filter accepts just its own subtype, so its row has to name that one; the
// filters after them all run on RGB32. A new row needs a subtype that its filter takes, or
// ConnectDirect fails.
const Case kCases[] = {
    {"ForceColor 8", CLSID_ForceColor8, Place::Middle, MEDIASUBTYPE_RGB8},
    {"ForceColor 555", CLSID_ForceColor555, Place::Middle, MEDIASUBTYPE_RGB555},
    {"ForceColor 565", CLSID_ForceColor565, Place::Middle, MEDIASUBTYPE_RGB565},
    {"ForceColor 24", CLSID_ForceColor24, Place::Middle, MEDIASUBTYPE_RGB24},
    {"ForceColor 32", CLSID_ForceColor32, Place::Middle, MEDIASUBTYPE_RGB32},
    {"Force Color32A", CLSID_ForceColor32a, Place::Middle, MEDIASUBTYPE_ARGB32},
    {"Time Adjust", CLSID_TimeAdjust, Place::Middle, MEDIASUBTYPE_RGB32},
    {"Frame Skip", CLSID_FrameSkipFilter, Place::Middle, MEDIASUBTYPE_RGB32},
    {"Perf Skip", CLSID_PerfSkipFilter, Place::Middle, MEDIASUBTYPE_RGB32},
    {"Overlay", CLSID_OverlayFilter, Place::Middle, MEDIASUBTYPE_RGB32},
    {"Simple PIP", CLSID_SimplePIP, Place::Middle, MEDIASUBTYPE_RGB32},
    {"Splitter", CLSID_SplitterFilter, Place::Middle, MEDIASUBTYPE_RGB32},
    {"WMFSDK Writer", CLSID_WMFSDKWriterFilter, Place::Sink, MEDIASUBTYPE_RGB32},
};

TEST(StateCycles, EveryVideoFilterCyclesAndPassesEachFrameOnce)
{
    constexpr int kFrames = 5;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        HRESULT hr = S_OK;
        CComPtr<IGraphBuilder> graph = dt::NewGraph();
        dt::SourceOptions options;
        options.frames = kFrames;
        options.subtype = c.subtype;
        CComPtr<IBaseFilter> source = new dt::CCounterSource(nullptr, &hr, options);
        CComPtr<IBaseFilter> filter = NewFilter(c.clsid);
        ASSERT_TRUE(filter);
        ASSERT_EQ(graph->AddFilter(source, u"Source"), S_OK);
        ASSERT_EQ(graph->AddFilter(filter, u"Filter"), S_OK);
        // ConnectDirect puts nothing in between, so a filter that refuses the type fails here
        // rather than being helped by a converter.
        ASSERT_EQ(graph->ConnectDirect(dt::Out(source), dt::In(filter), nullptr), S_OK);
        dt::CRecordingRenderer* renderer = nullptr;
        CComPtr<IBaseFilter> sink;
        if (c.place == Place::Middle) {
            // The raw pointer is kept for Samples(), which IBaseFilter does not have. The sink
            // pointer holds the reference, so renderer is valid only as long as sink is.
            renderer = new dt::CRecordingRenderer(nullptr, &hr, {c.subtype});
            sink = renderer;
            ASSERT_EQ(graph->AddFilter(sink, u"Sink"), S_OK);
            ASSERT_EQ(graph->ConnectDirect(dt::Out(filter), dt::In(sink), nullptr), S_OK);
        }
        CComQIPtr<IMediaControl> control(graph.p);
        // The second round shows that a filter that was stopped can start again, which a single
        // pass would not.
        for (int cycle = 0; cycle < 2; ++cycle) {
            // Pause and Run may return S_FALSE while the change is still under way, so any success
            // code will do here.
            EXPECT_TRUE(SUCCEEDED(control->Pause())) << cycle;
            EXPECT_TRUE(SUCCEEDED(control->Run())) << cycle;
            EXPECT_TRUE(SUCCEEDED(control->Pause())) << cycle;
            EXPECT_TRUE(SUCCEEDED(control->Stop())) << cycle;
        }
        EXPECT_TRUE(RunToEnd(graph));
        if (renderer) {
            const auto samples = renderer->Samples();
            // Every cycle's frames arrive in order from frame 0; the last run
            // ends with the whole stream.
            ASSERT_GE(samples.size(), size_t(kFrames));
            // The renderer also keeps what the cycles delivered, and how much that is depends on
            // timing, so only the last five samples are compared. With 12 recorded, the loop
            // starts at index 7, where the counter must be 0, and ends at index 11 with 4.
            for (size_t i = samples.size() - kFrames; i < samples.size(); ++i)
                EXPECT_EQ(samples[i].counter, DWORD(i - (samples.size() - kFrames))) << i;
        }
    }
}

// Stopped, paused, running and back, twice.
void Cycle(IGraphBuilder* graph)
{
    CComQIPtr<IMediaControl> control(graph);
    for (int cycle = 0; cycle < 2; ++cycle) {
        EXPECT_TRUE(SUCCEEDED(control->Pause())) << cycle;
        EXPECT_TRUE(SUCCEEDED(control->Run())) << cycle;
        EXPECT_TRUE(SUCCEEDED(control->Pause())) << cycle;
        EXPECT_TRUE(SUCCEEDED(control->Stop())) << cycle;
    }
}

TEST(StateCycles, EveryAudioFilterCyclesAndCompletes)
{
    // Has to come before the file writer is created below, since that filter is asked for by its
    // class id.
    tavex::dshow::RegisterSystemFilters();
    const struct {
        const char* name;
        GUID clsid;
        // The two flags choose the end of the chain: toFileWriter gives the File Writer, neither
        // flag gives the counting sink, and sink alone means that the filter under test is the end
        // and nothing follows it.
        bool toFileWriter; // else a counting sink, or none for a sink filter
        bool sink;
    } cases[] = {
        {"Wave Dest", CLSID_WaveDest, true, false},
        {"Time Adjust", CLSID_TimeAdjust, false, false},
        {"Wave Buffer", CLSID_WaveBuffer, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HRESULT hr = S_OK;
        CComPtr<IGraphBuilder> graph = dt::NewGraph();
        CComPtr<IBaseFilter> tone = new CToneSource(&hr, 4);
        CComPtr<IBaseFilter> filter = NewFilter(c.clsid);
        ASSERT_TRUE(filter);
        graph->AddFilter(tone, u"Tone");
        graph->AddFilter(filter, u"Filter");
        ASSERT_EQ(graph->ConnectDirect(dt::Out(tone), dt::In(filter), nullptr), S_OK);
        CComPtr<IBaseFilter> sink;
        if (c.toFileWriter) {
            tavex::dshow::CreateInstance(CLSID_FileWriter, nullptr, __uuidof(IBaseFilter),
                                         reinterpret_cast<void**>(&sink));
            CComQIPtr<IFileSinkFilter> file(sink.p);
            const std::u16string name = (tavex::testing::Home() + QStringLiteral("/cycle.wav")).toStdU16String();
            // The File Writer has no file of its own choosing, so it gets its path before the
            // graph first leaves the stopped state.
            file->SetFileName(name.c_str(), nullptr);
        } else if (!c.sink) {
            sink = new dt::CSinkFilter(nullptr, &hr);
        }
        // Still null for Wave Buffer, which is the end of its own chain and has nothing to connect
        // onward.
        if (sink) {
            graph->AddFilter(sink, u"Sink");
            ASSERT_EQ(graph->ConnectDirect(dt::Out(filter), dt::In(sink), nullptr), S_OK);
        }
        Cycle(graph);
        EXPECT_TRUE(RunToEnd(graph));
    }
}

TEST(StateCycles, EveryPushSourceCyclesAndEndsWhenTheHostSaysSo)
{
    tavex::dshow::RegisterSystemFilters(); // the editing timeline snaps frame times
    const struct {
        const char* name;
        GUID clsid;
    } cases[] = {
        {"PushBitmap", CLSID_PushBitmap},
        {"queued PushBitmap", CLSID_AsyncPushBitmap},
        {"SimplePushBitmap", CLSID_SimplePushBitmap},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HRESULT hr = S_OK;
        CComPtr<IGraphBuilder> graph = dt::NewGraph();
        CComPtr<IBaseFilter> source = NewFilter(c.clsid);
        // Kept as a raw pointer for its received count; the smart pointer on the next line owns
        // the object.
        auto* sinkFilter = new dt::CSinkFilter(nullptr, &hr);
        CComPtr<IBaseFilter> sink = sinkFilter;
        graph->AddFilter(source, u"Push");
        graph->AddFilter(sink, u"Sink");
        CMediaType type = dt::VideoType(MEDIASUBTYPE_RGB32);
        type.SetTemporalCompression(TRUE); // the queued pin keeps five frames
        // Both interfaces are asked of the output pin, and a null pointer marks the one it lacks.
        // Each call below goes through push when it is there and through simple otherwise, so at
        // least one has to be set.
        CComQIPtr<IPushBitmap> push(dt::Out(source));
        CComQIPtr<ISimplePushBitmap> simple(dt::Out(source));
        ASSERT_TRUE(push || simple);
        // The host decides the format of the frames it pushes, so the type is set before the pins
        // connect and agree on it.
        ASSERT_EQ(push ? push->SetMediaType(&type) : simple->SetMediaType(&type), S_OK);
        ASSERT_EQ(graph->ConnectDirect(dt::Out(source), dt::In(sink), nullptr), S_OK);
        Cycle(graph);
        CComQIPtr<IMediaControl> control(graph.p);
        // Cycle left the graph stopped; frames are pushed only after it runs again.
        ASSERT_TRUE(SUCCEEDED(control->Run()));
        // One RGB32 frame of 8 * 4 * 4 = 128 bytes. The contents do not matter, as the sink only
        // counts.
        BYTE frame[8 * 4 * 4] = {};
        for (int i = 0; i < 3; ++i) {
            // The first frame starts one frame time in, not at 0: i = 0 gives kFrame to 2 *
            // kFrame. Only IPushBitmap gets these times; the simple interface is passed -1 for
            // both.
            const REFERENCE_TIME start = (i + 1) * dt::kFrame;
            EXPECT_EQ(push ? push->PushFrame(frame, sizeof frame, start, start + dt::kFrame, TRUE)
                           : simple->PushFrame(frame, sizeof frame, -1, -1, TRUE),
                      S_OK)
                << i;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the queued pin's thread takes them
        ASSERT_EQ(push ? push->EndOfStream() : simple->EndOfStream(), S_OK);
        dt::Event e = dt::NextEvent(graph, 20000);
        // Other events may come ahead of EC_COMPLETE and are skipped. A zero code ends the loop as
        // well, so a stream that never completes fails the check below instead of hanging the
        // test.
        while (e.code && e.code != EC_COMPLETE)
            e = dt::NextEvent(graph, 20000);
        EXPECT_EQ(e.code, EC_COMPLETE);
        control->Stop();
        // Exactly three: the cycles before pushed nothing, so they add no samples, and a frame
        // lost in the queue would leave fewer.
        EXPECT_EQ(sinkFilter->received.load(), 3);
    }
}

// The storage writer as the sink: the counter source's frames, timed by
// their byte offsets, land in a stream of a fresh compound file, each at
// its place, in order.
TEST(StateCycles, TheStorageWriterCyclesAndWritesEveryFrameAtItsOffset)
{
    constexpr int kFrames = 5;
    constexpr LONG kFrameBytes = 8 * 4 * 4; // the counter source's RGB32 frame
    const std::u16string file = (tavex::testing::Home() + QStringLiteral("/cycle.velrec")).toStdU16String();
    CComPtr<IStorage> storage;
    ASSERT_EQ(StgCreateDocfile(file.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage), S_OK);
    HRESULT hr = S_OK;
    CComPtr<IGraphBuilder> graph = dt::NewGraph();
    dt::SourceOptions options;
    options.frames = kFrames;
    // With a frame time of 128, the source's stamps turn into byte ranges that touch without
    // overlapping: frame 0 covers 0 to 128, frame 2 covers 256 to 384.
    options.frameTime = kFrameBytes;
    CComPtr<IBaseFilter> source = new dt::CCounterSource(nullptr, &hr, options);
    CComPtr<IBaseFilter> writer = NewFilter(CLSID_SSFileWriter);
    ASSERT_TRUE(writer);
    CComQIPtr<ISSFileWriter> ss(writer.p);
    CComQIPtr<IFileSinkFilter2> sink(writer.p); // it answers only the second version
    ASSERT_TRUE(ss);
    ASSERT_TRUE(sink);
    // The storage and the stream name come before SetFileName, which returns an error while either
    // is missing.
    ASSERT_EQ(ss->SetStorage(storage), S_OK);
    ASSERT_EQ(ss->SetStreamName(u"Screen.avi"), S_OK);
    ASSERT_EQ(sink->SetFileName(file.c_str(), nullptr), S_OK);
    graph->AddFilter(source, u"Source");
    graph->AddFilter(writer, u"Writer");
    ASSERT_EQ(graph->ConnectDirect(dt::Out(source), dt::In(writer), nullptr), S_OK);
    // Byte offsets are no stream times: the graph runs on no clock.
    CComQIPtr<IMediaFilter> media(graph.p);
    ASSERT_EQ(media->SetSyncSource(nullptr), S_OK);
    // Frames written during the cycles have the same offsets as those of the full run, so they are
    // overwritten in place and the stream does not grow past one set of frames.
    Cycle(graph);
    EXPECT_TRUE(RunToEnd(graph));

    CComPtr<IStream> stream;
    ASSERT_EQ(storage->OpenStream(u"Screen.avi", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream), S_OK);
    // One byte more than the 640 that five frames take. A stream that is too long would then read
    // 641, while a buffer of the exact size could not tell.
    std::vector<BYTE> bytes(kFrames * kFrameBytes + 1);
    ULONG read = 0;
    ASSERT_TRUE(SUCCEEDED(stream->Read(bytes.data(), ULONG(bytes.size()), &read)));
    ASSERT_EQ(read, ULONG(kFrames * kFrameBytes)); // nothing past the last frame
    for (int i = 0; i < kFrames; ++i) {
        DWORD counter = 0;
        // The source puts its counter in the first four bytes of each frame, so frame 3 is checked
        // at offset 384. Copying avoids reading a DWORD through a byte pointer.
        std::memcpy(&counter, bytes.data() + i * kFrameBytes, sizeof counter);
        EXPECT_EQ(counter, DWORD(i)) << i;
    }
}

// The File Source on a small AVI, through the system splitter and decoder.
TEST(StateCycles, TheFileSourceCyclesAndRendersEveryFrameOfTheLastRun)
{
    tavex::dshow::RegisterSystemFilters();
    constexpr int kFrames = 6;
    const QString path = tavex::testing::Home() + QStringLiteral("/cycle.avi");
    tavex::mediagen::AviSpec recipe;
    recipe.frames = kFrames;
    ASSERT_TRUE(tavex::mediagen::WriteFrameNumberedAvi(path, recipe));
    HRESULT hr = S_OK;
    CComPtr<IGraphBuilder> graph = dt::NewGraph();
    CComPtr<IBaseFilter> filter = NewFilter(CLSID_QVXFileSource);
    ASSERT_TRUE(filter);
    CComQIPtr<IFileSourceFilter> file(filter.p);
    const std::u16string name = path.toStdU16String();
    ASSERT_EQ(file->Load(name.c_str(), nullptr), S_OK);
    auto* renderer = new dt::CRecordingRenderer(nullptr, &hr, {MEDIASUBTYPE_RGB24});
    CComPtr<IBaseFilter> sink = renderer;
    graph->AddFilter(filter, u"File Source");
    graph->AddFilter(sink, u"Sink");
    // Connect, unlike ConnectDirect, lets the graph add the filters needed between the two pins.
    // It finds them among those registered at the top of the test.
    ASSERT_EQ(graph->Connect(dt::Out(filter), dt::In(sink)), S_OK);
    Cycle(graph);
    // Taken while the graph is stopped, so every sample from this index on belongs to the full
    // run.
    const size_t before = renderer->Samples().size();
    EXPECT_TRUE(RunToEnd(graph));
    const auto samples = renderer->Samples();
    // The last run begins where the cycles left the graph, near 0, and
    // renders every frame from there to the last, in order. A frame shows
    // its number in red and green.
    ASSERT_GE(samples.size() - before, size_t(kFrames - 1));
    // The counter is the first four bytes of an RGB24 picture: blue, green, red and the next
    // pixel's blue. Red is shifted down as the low byte and green already sits where the high byte
    // belongs, so 0x00030100 gives 3 + 256 = 259. Both blues are masked away.
    const auto number = [](const dt::RenderedSample& r) {
        return int(((r.counter >> 16) & 0xFF) | (r.counter & 0xFF00));
    };
    EXPECT_EQ(number(samples.back()), kFrames - 1);
    // Starts one past the first sample of the full run, because each is compared with the one
    // before it and the cycles' samples must stay out of that.
    for (size_t i = before + 1; i < samples.size(); ++i) {
        EXPECT_EQ(number(samples[i]), number(samples[i - 1]) + 1) << i;
        EXPECT_GT(samples[i].start, samples[i - 1].start) << i;
    }
}

// The still sources never end by themselves: their host stops them. Each
// cycles, then runs until three frames came, stamped from 0 at 15 a second.
struct StillCase {
    const char* name;
    // Called once for each case inside the loop, so every source is new. The lambdas capture the
    // map, the lock, the title and the path by reference, and those have to outlive the loop.
    std::function<CComPtr<IBaseFilter>()> make;
};

TEST(StateCycles, TheStillSourcesCycleAndStreamFromTheFirstFrameAgain)
{
    // This state belongs to the class and not to one source, so it is cleared on entry and again
    // at the end to keep this test and others apart.
    CTitleSource::ResetSharedState();
    CTitleMap map;
    CCriticalSection lock;
    CTitleInfo title;
    title.m_nTitleId = 1;
    title.m_nWidth = 64;
    title.m_nHeight = 48;
    title.m_clrBackground = RGB(10, 20, 30);
    // The map holds a pointer to the local title, filed under the same 1 as its m_nTitleId and as
    // the number in the name passed to Load.
    map.SetAt(1, &title);
    const QString picture = tavex::testing::Home() + QStringLiteral("/cycle.png");
    {
        QImage image(16, 8, QImage::Format_RGB32);
        image.fill(QColor(10, 200, 30));
        ASSERT_TRUE(image.save(picture));
    }
    const StillCase cases[] = {
        {"Title Source",
         [&] {
             HRESULT hr = S_OK;
             auto* source = new CTitleSource(nullptr, &hr);
             CComPtr<IBaseFilter> filter = source;
             // The map and the lock are handed over before Load, which names a title by its number
             // and has no other place to find it.
             source->SetTitleMap(&map);
             source->SetSyncObject(&lock);
             EXPECT_EQ(source->Load(u"1.QVXTitle4", nullptr), S_OK);
             return filter;
         }},
        {"Image Source",
         [&] {
             HRESULT hr = S_OK;
             auto* source = new CImageSource(nullptr, &hr);
             CComPtr<IBaseFilter> filter = source;
             EXPECT_EQ(source->Load(reinterpret_cast<LPCOLESTR>(picture.utf16()), nullptr), S_OK);
             return filter;
         }},
    };
    for (const StillCase& c : cases) {
        SCOPED_TRACE(c.name);
        HRESULT hr = S_OK;
        CComPtr<IGraphBuilder> graph = dt::NewGraph();
        CComPtr<IBaseFilter> source = c.make();
        auto* renderer = new dt::CRecordingRenderer(nullptr, &hr, {}); // the picture's own type
        CComPtr<IBaseFilter> sink = renderer;
        graph->AddFilter(source, u"Still");
        graph->AddFilter(sink, u"Sink");
        ASSERT_EQ(graph->ConnectDirect(dt::Out(source), dt::In(sink), nullptr), S_OK);
        Cycle(graph);
        CComQIPtr<IMediaControl> control(graph.p);
        const size_t before = renderer->Samples().size();
        ASSERT_TRUE(SUCCEEDED(control->Run()));
        // These streams send no end, so the test waits for a number of samples where the others
        // use RunToEnd. The count includes what the cycles delivered, hence before + 3.
        EXPECT_TRUE(renderer->WaitForCount(before + 3));
        EXPECT_EQ(control->Stop(), S_OK);
        const auto samples = renderer->Samples();
        ASSERT_GE(samples.size(), before + 3);
        // More than three frames may have arrived before the stop, so only the first three of this
        // run are checked. Times are in units of 100 ns: 10,000,000 / 15 is rounded to 666667,
        // which puts the third frame at 1333334. The first must be 0 again although the cycles had
        // already streamed.
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(samples[before + i].start, REFERENCE_TIME(i) * 666667) << i;
    }
    // The rendered picture hangs on the title, not on the source, and is freed here once the loop
    // has released its filters. The cast gives delete the real type so that the bitmap's
    // destructor runs; a null pointer would do no harm.
    delete static_cast<Gdiplus::Bitmap*>(title.m_pRendered);
    title.m_pRendered = nullptr;
    CTitleSource::ResetSharedState();
}

} // namespace
