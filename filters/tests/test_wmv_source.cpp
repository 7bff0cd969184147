// The File Source's Windows Media kind on the scripted reader: loads that
// fail (an error, or a reader that never answers) leave the filter empty;
// pins named by their streams with the file's duration; samples delivered
// as scripted with preroll marks; the first time delivered near the end;
// one start for two pins; a seek of the stop alone; and a reader that
// fails or never starts ending the pins' streams with EC_ERRORABORT.
#include "FilterTestSupport.h"

#include <interfaces/FilterIds.h>
#include <filters/WMVStreaming.h>

#include <platform/com/TaskMem.h>

#include <platform/dshow/testing/MediaFixtures.h>
#include <platform/dshow/testing/TestFilters.h>
#include <platform/testing/TestEnvironment.h>

#include <tools/mediagen/MediaFixtures.h>
#include <tools/wmscript/ScriptedReader.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

using namespace tavex::filters;
using namespace tavex::filters::testing;
using tavex::tools::Answer;
using tavex::tools::ReaderLog;
using tavex::tools::ReaderScript;
namespace dt = tavex::dshow::testing;

namespace {

// In units of 100 ns: 400000 is 40 ms.
constexpr QWORD kVideoFrame = 400000; // 25 fps

// Video at 25 fps with a clean point every 10 frames, and sound in
// 200 ms blocks, over 1.2 s of a 3-s file.
ReaderScript Script()
{
    // Samples name their stream by a number counted from 1, so 1 is the video and 2 the sound.
    // Both end at 1.2 s (30 * 40 ms and 6 * 200 ms), and the video's clean points lie at 0, 0.4
    // and 0.8 s. Payloads of 16 and 100 bytes tell the two apart.
    ReaderScript script;
    script.streams = {{true, 25, u"Screen"}, {false, 0, u"Sound"}};
    script.fileDuration = 3 * UNITS;
    for (QWORD i = 0; i < 30; ++i)
        script.samples.push_back(
            {1, i * kVideoFrame, kVideoFrame, i % 10 == 0 ? WM_SF_CLEANPOINT : 0u, std::vector<BYTE>(16, BYTE(i))});
    for (QWORD i = 0; i < 6; ++i)
        script.samples.push_back({2, i * 2000000, 2000000, WM_SF_CLEANPOINT, std::vector<BYTE>(100, BYTE(i))});
    // The samples were added stream by stream but are to be played in time order. A stable sort
    // keeps video ahead of sound at equal times, as with video frame 5 and sound block 1, both at
    // 0.2 s.
    std::stable_sort(script.samples.begin(), script.samples.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    return script;
}

class WmvSource : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = QDir(tavex::testing::Home()).filePath(QStringLiteral("screen.wmv"));
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not read: the scripted reader plays its script");
    }
    // The factory is static and outlives the test. Were it left set, the later tests that load
    // real files would get the scripted reader.
    void TearDown() override { CWMVStreaming::SetReaderFactory(nullptr); }

    // Returns what the filter's Load answered and hands the filter out even when that failed, so a
    // test can look at what is left of it.
    HRESULT Load(const ReaderScript& script, CComPtr<IBaseFilter>& filter)
    {
        // Set before the filter loads. The script is copied into the factory and the log is
        // shared, so both outlast the caller's locals.
        CWMVStreaming::SetReaderFactory([script, log = m_log](IWMReader** reader) {
            return tavex::tools::CreateScriptedReader(script, log, reader);
        });
        filter = NewFilter(CLSID_QVXFileSource);
        CComQIPtr<IFileSourceFilter> source(filter.p);
        return source->Load(reinterpret_cast<LPCOLESTR>(m_path.utf16()), nullptr);
    }

    QString m_path;
    std::shared_ptr<ReaderLog> m_log = std::make_shared<ReaderLog>();
};

// Puts the source in a graph and gives each connected pin a sink of its own. The plain pointers in
// sinks, and those Connect returns, are valid while held keeps the filters alive, that is, as long
// as this object.
struct Graph {
    CComPtr<IGraphBuilder> graph = dt::NewGraph();
    std::vector<CTimesSink*> sinks;
    std::vector<CComPtr<IBaseFilter>> held;

    explicit Graph(IBaseFilter* source) { graph->AddFilter(source, u"Source"); }
    CTimesSink* Connect(IPin* out)
    {
        HRESULT hr = S_OK;
        auto* sink = new CTimesSink(&hr);
        held.emplace_back(sink);
        sinks.push_back(sink);
        graph->AddFilter(sink, u"Sink");
        // A fatal assertion can't be used in a function that returns a value, so a failed
        // connection is noted and the test goes on.
        EXPECT_EQ(graph->ConnectDirect(out, dt::In(sink), nullptr), S_OK);
        return sink;
    }
    CComQIPtr<IMediaControl> Control() { return CComQIPtr<IMediaControl>(graph.p); }
};

TEST_F(WmvSource, AReaderThatFailsOrNeverOpensLeavesTheFilterEmpty)
{
    const struct {
        const char* what;
        Answer open;
    } cases[] = {{"an error", Answer::Error}, {"silence", Answer::Silence}};
    for (const auto& c : cases) {
        ReaderScript script = Script();
        script.open = c.open;
        CComPtr<IBaseFilter> filter;
        QElapsedTimer clock;
        clock.start();
        // A reader's error and its silence must look the same to the caller.
        EXPECT_EQ(Load(script, filter), E_FAIL) << c.what;
        // The silent reader never reports back, so this bound shows that the filter ends its wait
        // by itself.
        EXPECT_LT(clock.elapsed(), 15000) << c.what;
        EXPECT_EQ(PinCount(filter), 0) << c.what;
        CComPtr<IGraphBuilder> graph = dt::NewGraph();
        // A source whose load failed must also refuse to join a graph.
        EXPECT_TRUE(FAILED(graph->AddFilter(filter, u"Source"))) << c.what;
    }
}

TEST_F(WmvSource, PinsAreNamedByTheirStreamsAndLastTheFilesDuration)
{
    CComPtr<IBaseFilter> filter;
    ASSERT_EQ(Load(Script(), filter), S_OK);
    ASSERT_EQ(PinCount(filter), 2);
    const char16_t* names[] = {u"Screen", u"Sound"};
    for (int i = 0; i < 2; ++i) {
        IPin* pin = dt::Out(filter, i);
        PIN_INFO info{};
        pin->QueryPinInfo(&info);
        // QueryPinInfo adds a reference to the filter it reports, and the caller has to give it
        // back.
        info.pFilter->Release();
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(info.achName)), names[i]);
        LPWSTR id = nullptr;
        ASSERT_EQ(pin->QueryId(&id), S_OK);
        // Pin ids are the stream numbers from 1 on, while dt::Out counts from 0; FindPin below
        // must accept the same ids.
        EXPECT_EQ(QString::fromUtf16(id), QString::number(i + 1));
        // QueryId allocates the string with the COM task allocator, so it is freed here.
        CoTaskMemFree(id);
        CComQIPtr<IMediaSeeking> seeking(pin);
        LONGLONG duration = 0, stop = 0;
        seeking->GetDuration(&duration);
        seeking->GetStopPosition(&stop);
        // The file claims 3 s though its samples stop at 1.2 s; the pins must report the claim.
        // The stop position begins at the same value.
        EXPECT_EQ(duration, 3 * UNITS) << i;
        EXPECT_EQ(stop, 3 * UNITS) << i;
    }
    CComPtr<IPin> found;
    EXPECT_EQ(filter->FindPin(u"2", &found), S_OK);
    EXPECT_EQ(found.p, dt::Out(filter, 1));
}

TEST_F(WmvSource, APinDeliversItsStreamAsScriptedAndTheOtherStaysDeselected)
{
    CComPtr<IBaseFilter> filter;
    ASSERT_EQ(Load(Script(), filter), S_OK);
    Graph g(filter);
    CTimesSink* sink = g.Connect(dt::Out(filter, 0));
    ASSERT_TRUE(SUCCEEDED(g.Control()->Run()));
    ASSERT_EQ(sink->WaitForEnd(), 1);
    // Stopped before the samples are compared, so that no more can arrive meanwhile.
    g.Control()->Stop();
    const auto got = sink->Received();
    ASSERT_EQ(got.size(), 30u);
    for (size_t i = 0; i < got.size(); ++i) {
        // The times follow from the index: the last frame, 29, runs from 11600000 to 12000000.
        EXPECT_EQ(got[i].start, REFERENCE_TIME(i * kVideoFrame)) << i;
        EXPECT_EQ(got[i].stop, REFERENCE_TIME((i + 1) * kVideoFrame)) << i;
        EXPECT_EQ(got[i].sync, i % 10 == 0) << i;
        EXPECT_EQ(got[i].length, 16) << i;
    }
    // The reader may write its log from a thread of its own, so the log is read under its lock.
    std::lock_guard<std::mutex> hold(m_log->lock);
    ASSERT_FALSE(m_log->selections.empty());
    // Entries stand in stream order: the video is on, and the sound is off because its pin was
    // left unconnected.
    EXPECT_EQ(m_log->selections.front(), (std::vector<WMT_STREAM_SELECTION>{WMT_ON, WMT_OFF}));
    EXPECT_EQ(m_log->starts, 1);
    // Before the end of the longest stream is near, the reader is let one second ahead.
    EXPECT_EQ(m_log->delivered.front(), QWORD(UNITS));
}

TEST_F(WmvSource, SamplesBeforeTheStartArriveRebasedAndMarkedPreroll)
{
    CComPtr<IBaseFilter> filter;
    ASSERT_EQ(Load(Script(), filter), S_OK);
    Graph g(filter);
    CTimesSink* sink = g.Connect(dt::Out(filter, 0));
    CComQIPtr<IMediaSeeking> seeking(dt::Out(filter, 0));
    // 0.5 s: the reader starts at the clean point of 0.4 s.
    LONGLONG start = 5000000;
    // A null stop with flags of 0 leaves the stop position as it is; only the start moves.
    ASSERT_EQ(seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, 0), S_OK);
    ASSERT_TRUE(SUCCEEDED(g.Control()->Run()));
    ASSERT_EQ(sink->WaitForEnd(), 1);
    g.Control()->Stop();
    const auto got = sink->Received();
    // Frames 10 to 29 arrive, counted from the clean point at 0.4 s and not from the 0.5 s asked
    // for.
    ASSERT_EQ(got.size(), 20u);
    // Times count from the requested start: 4000000 - 5000000 = -1000000. Adding the 400000 of one
    // frame gives a stop of -600000, still before 0, hence the preroll mark.
    EXPECT_EQ(got[0].start, -1000000);
    EXPECT_TRUE(got[0].preroll); // stop at -0.06 s
    // Frame 12 starts at 4800000 - 5000000 = -200000 and stops at 200000, so part of it is to be
    // seen.
    EXPECT_EQ(got[2].start, -200000);
    EXPECT_FALSE(got[2].preroll); // starts before, ends after 0: shown
    EXPECT_FALSE(got[3].preroll);
}

TEST_F(WmvSource, NearTheEndTheFirstTimeDeliveredIsOneFrameAfterTheStart)
{
    CComPtr<IBaseFilter> filter;
    ASSERT_EQ(Load(Script(), filter), S_OK);
    Graph g(filter);
    CTimesSink* sink = g.Connect(dt::Out(filter, 0));
    CComQIPtr<IMediaSeeking> seeking(dt::Out(filter, 0));
    LONGLONG start = 25000000; // 0.5 s before the end of 3 s
    ASSERT_EQ(seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, 0), S_OK);
    ASSERT_TRUE(SUCCEEDED(g.Control()->Run()));
    // The result is left unchecked, since this test is about the time given to the reader and not
    // about the samples.
    sink->WaitForEnd();
    g.Control()->Stop();
    std::lock_guard<std::mutex> hold(m_log->lock);
    ASSERT_FALSE(m_log->delivered.empty());
    // One second ahead would be 35000000, past the file's end at 30000000. The first time is
    // therefore 25000000 + 400000 = 25400000.
    EXPECT_EQ(m_log->delivered.front(), QWORD(start) + kVideoFrame);
}

TEST_F(WmvSource, TwoConnectedPinsStartTheReaderOnceAndEachGetsItsStream)
{
    CComPtr<IBaseFilter> filter;
    ASSERT_EQ(Load(Script(), filter), S_OK);
    Graph g(filter);
    CTimesSink* video = g.Connect(dt::Out(filter, 0));
    CTimesSink* audio = g.Connect(dt::Out(filter, 1));
    // Both pins are connected before the run, so the streams of both must be selected by the one
    // start.
    ASSERT_TRUE(SUCCEEDED(g.Control()->Run()));
    EXPECT_EQ(video->WaitForEnd(), 1);
    EXPECT_EQ(audio->WaitForEnd(), 1);
    g.Control()->Stop();
    EXPECT_EQ(video->Received().size(), 30u);
    // Six blocks for the sound and 30 frames for the video: neither pin may get the other's
    // samples.
    EXPECT_EQ(audio->Received().size(), 6u);
    std::lock_guard<std::mutex> hold(m_log->lock);
    EXPECT_EQ(m_log->starts, 1);
}

TEST_F(WmvSource, SeekingTheStopAlonePausesAndResumesWithoutARestart)
{
    ReaderScript script = Script();
    script.endOfFile = false;
    CComPtr<IBaseFilter> filter;
    ASSERT_EQ(Load(script, filter), S_OK);
    Graph g(filter);
    CTimesSink* sink = g.Connect(dt::Out(filter, 0));
    ASSERT_TRUE(SUCCEEDED(g.Control()->Pause()));
    // A first sample proves that the reader has started; the seek then meets a reader at work, and
    // the counts below describe that case.
    ASSERT_TRUE(sink->WaitFor(1));
    CComQIPtr<IMediaSeeking> seeking(dt::Out(filter, 0));
    LONGLONG stop = 20000000;
    // The start is passed as null with flags of 0, so the stop is all that changes.
    ASSERT_EQ(seeking->SetPositions(nullptr, 0, &stop, AM_SEEKING_AbsolutePositioning), S_OK);
    LONGLONG now = 0;
    seeking->GetStopPosition(&now);
    EXPECT_EQ(now, stop);
    g.Control()->Stop();
    std::lock_guard<std::mutex> hold(m_log->lock);
    // One pause and one resume frame the change, and the count of starts stays at 1, so the reader
    // keeps its position.
    EXPECT_EQ(m_log->pauses, 1);
    EXPECT_EQ(m_log->resumes, 1);
    EXPECT_EQ(m_log->starts, 1);
}

TEST_F(WmvSource, AReaderThatFailsOrNeverStartsEndsThePinsWithAnAbort)
{
    const struct {
        const char* what;
        Answer start;
    } cases[] = {{"an error", Answer::Error}, {"silence", Answer::Silence}};
    for (const auto& c : cases) {
        ReaderScript script = Script();
        script.start = c.start;
        CComPtr<IBaseFilter> filter;
        // Only the start is scripted to go wrong; opening works, so the load must succeed.
        ASSERT_EQ(Load(script, filter), S_OK) << c.what;
        Graph g(filter);
        CTimesSink* sink = g.Connect(dt::Out(filter, 0));
        // Run itself succeeds. The failure becomes known later and reaches the application as an
        // event and an end of stream.
        ASSERT_TRUE(SUCCEEDED(g.Control()->Run())) << c.what;
        EXPECT_EQ(sink->WaitForEnd(15), 1) << c.what;
        dt::Event e = dt::NextEvent(g.graph, 5000);
        // Other events may come first and are passed over. A code of 0 ends the loop too, so a
        // missing abort fails the check below and doesn't hang the test.
        while (e.code && e.code != EC_ERRORABORT)
            e = dt::NextEvent(g.graph, 5000);
        EXPECT_EQ(e.code, EC_ERRORABORT) << c.what;
        EXPECT_TRUE(sink->Received().empty()) << c.what;
        g.Control()->Stop();
    }
}

} // namespace

namespace {

struct Packet {
    double time;
    int size;
    bool key;
};

// ffprobe's packets of the file's video (v) or audio (a) stream.
std::vector<Packet> ProbePackets(const QString& path, const char* stream)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QLatin1String(stream),
             QStringLiteral("-show_entries"), QStringLiteral("packet=pts_time,size,flags"), QStringLiteral("-of"),
             QStringLiteral("csv=p=0"), path});
    // A failed or slow ffprobe is not reported from here; it would leave the list short or empty,
    // and the caller asserts that it is not empty.
    p.waitForFinished(30000);
    std::vector<Packet> packets;
    for (const QString& row : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList f = row.trimmed().split(QLatin1Char(','));
        // The last line break leaves an empty row after the split, which this check drops.
        if (f.size() == 3)
            packets.push_back({f[0].toDouble(), f[1].toInt(), f[2].startsWith(QLatin1Char('K'))});
    }
    return packets;
}

CComPtr<IBaseFilter> LoadReal(const QString& path, HRESULT* result)
{
    // No reader factory is set here, so the filter uses its usual reader. The filter is returned
    // whether or not the load worked; the outcome goes to result.
    CComPtr<IBaseFilter> filter = NewFilter(CLSID_QVXFileSource);
    CComQIPtr<IFileSourceFilter> source(filter.p);
    *result = source->Load(reinterpret_cast<LPCOLESTR>(path.utf16()), nullptr);
    return filter;
}

TEST(WmvSourceOnTheReader, EachPinDeliversItsStreamsPacketsAsFFprobeListsThem)
{
    dt::MediaFiles files;
    const QString path = files.WindowsMedia();
    ASSERT_FALSE(path.isEmpty());
    HRESULT hr = E_FAIL;
    CComPtr<IBaseFilter> filter = LoadReal(path, &hr);
    ASSERT_EQ(hr, S_OK);
    ASSERT_EQ(PinCount(filter), 2);
    Graph g(filter);
    CTimesSink* first = g.Connect(dt::Out(filter, 0));
    CTimesSink* second = g.Connect(dt::Out(filter, 1));
    ASSERT_TRUE(SUCCEEDED(g.Control()->Run()));
    // Both streams must end before the stop, or packets still on their way would be missing from
    // the comparison.
    EXPECT_EQ(first->WaitForEnd(20), 1);
    EXPECT_EQ(second->WaitForEnd(20), 1);
    g.Control()->Stop();
    // Pin order is stream order; which of them is video the types tell.
    AM_MEDIA_TYPE type{};
    dt::Out(filter, 0)->ConnectionMediaType(&type);
    const bool firstIsVideo = type.majortype == MEDIATYPE_Video;
    // The format block inside the type was allocated for the caller. The answer is taken first,
    // then the block is freed.
    FreeMediaType(type);
    const std::pair<CTimesSink*, const char*> checks[] = {{first, firstIsVideo ? "v" : "a"},
                                                          {second, firstIsVideo ? "a" : "v"}};
    for (const auto& [sink, stream] : checks) {
        const auto expected = ProbePackets(path, stream);
        const auto got = sink->Received();
        ASSERT_FALSE(expected.empty()) << stream;
        // Fatal on purpose: the loop below indexes both lists with one counter.
        ASSERT_EQ(got.size(), expected.size()) << stream;
        for (size_t i = 0; i < got.size(); ++i) {
            // Sample times are in 100 ns units, so dividing by 1e7 gives seconds; the tolerance
            // covers the rounding to whole milliseconds.
            EXPECT_NEAR(got[i].start / 1e7, expected[i].time, 0.0011) << stream << i;
            EXPECT_EQ(got[i].length, expected[i].size) << stream << i;
            EXPECT_EQ(got[i].sync, expected[i].key) << stream << i;
        }
    }
}

TEST(WmvSourceOnTheReader, DamagedStreamsFailToLoadOrEndInTime)
{
    dt::MediaFiles files;
    const QString good = files.WindowsMedia();
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"cut in half", bytes.left(bytes.size() / 2)},
        {"cut inside the header", bytes.left(200)},
        {"data overwritten",
         [&] {
             QByteArray b = bytes;
             // Starts a third of the way in and changes at most 4000 bytes. In a file of 90000
             // bytes that is 30000 to 33999; in a very short one it stops at the end.
             for (int i = b.size() / 3; i < b.size() / 3 + 4000 && i < b.size(); ++i)
                 b[i] = char(0xA5);
             return b;
         }()},
        {"not a Windows Media file", QByteArray(4096, 'x')},
    };
    for (const auto& c : cases) {
        const QString path = QDir(tavex::testing::Home()).filePath(QStringLiteral("damaged.wmv"));
        QFile out(path);
        // All cases share one path. Without truncation a shorter case would keep the tail of the
        // one before it.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.bytes);
        // Closing flushes the bytes to the disk before the filter opens the file.
        out.close();
        QElapsedTimer clock;
        clock.start();
        HRESULT hr = S_OK;
        CComPtr<IBaseFilter> filter = LoadReal(path, &hr);
        // Either outcome is accepted for any damage, but a failed load must be E_FAIL and leave no
        // pins behind.
        if (FAILED(hr)) {
            EXPECT_EQ(hr, E_FAIL) << c.what;
            EXPECT_EQ(PinCount(filter), 0) << c.what;
            continue;
        }
        Graph g(filter);
        std::vector<CTimesSink*> sinks;
        // The number of pins is asked from the filter because a damaged header may announce fewer
        // streams.
        for (int i = 0; i < PinCount(filter); ++i)
            sinks.push_back(g.Connect(dt::Out(filter, i)));
        ASSERT_TRUE(SUCCEEDED(g.Control()->Run())) << c.what;
        for (CTimesSink* sink : sinks)
            EXPECT_EQ(sink->WaitForEnd(20), 1) << c.what;
        g.Control()->Stop();
        // The clock covers loading, playing and stopping together, so a slow load can't hide
        // behind the sinks' own limits.
        EXPECT_LT(clock.elapsed(), 30000) << c.what;
    }
}

} // namespace

namespace {

// A recording holding a tiny ASF stream (two video packets): every
// truncation of it and 3,000 random changes load and play to their end,
// or fail with E_FAIL.
TEST(WmvSourceDamage, TruncatedAndChangedRecordingsOfAnAsfStreamLoadOrFail)
{
    if (!dt::HaveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not installed";
    const QString dir = tavex::testing::Home();
    // Two frames, 0.4 s at 5 per second, of 16x16 pixels keep the file tiny. Every truncation is
    // tried, so each byte more means another load.
    ASSERT_TRUE(dt::RunFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("testsrc=size=16x16:rate=5:duration=0.4"), QStringLiteral("-c:v"),
                               QStringLiteral("wmv2"), QStringLiteral("-b:v"), QStringLiteral("20k"),
                               QStringLiteral("-packet_size"), QStringLiteral("512"), dir + "/tiny.wmv"}));
    ASSERT_TRUE(tavex::mediagen::WriteRecordingFileFrom(dir + "/R.velrec", {{"s.wmv", dir + "/tiny.wmv"}}));
    QFile whole(dir + "/R.velrec");
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray original = whole.readAll();
    whole.close();

    // The damage goes to a second file; the original bytes stay in memory as the base for each
    // attempt.
    const QString damaged = dir + "/D.velrec";
    // The part after the exclamation mark names the stream inside the recording, the s.wmv stored
    // above.
    const std::u16string name = ("qvxrec4://" + damaged + "!s.wmv").toStdU16String();
    int loaded = 0;
    // Assertions in here return from the lambda only, so a failed attempt is reported and the next
    // ones still run.
    auto attempt = [&](const QByteArray& bytes) {
        HRESULT hr = S_OK;
        CComPtr<IBaseFilter> filter = LoadDamaged(damaged, bytes, name, &hr);
        ASSERT_TRUE(hr == S_OK || hr == E_FAIL) << std::hex << hr;
        if (hr != S_OK)
            return;
        ++loaded;
        Graph g(filter);
        std::vector<CTimesSink*> sinks;
        for (int i = 0; i < PinCount(filter); ++i)
            sinks.push_back(g.Connect(dt::Out(filter, i)));
        ASSERT_TRUE(SUCCEEDED(g.Control()->Run()));
        for (CTimesSink* sink : sinks)
            ASSERT_EQ(sink->WaitForEnd(20), 1);
        g.Control()->Stop();
    };
    attempt(original);
    ForEachDamage(original, attempt);
    // Guards against an empty success: if every load failed with E_FAIL, all attempts would pass
    // without anything having been played.
    EXPECT_GT(loaded, 0);
}

} // namespace
