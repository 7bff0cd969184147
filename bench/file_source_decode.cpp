// Decoding a 60-s MPEG-4 AVI (640x480 at 25 fps, made by ffmpeg at start)
// stored inside a recording file, through the File Source's pull reader,
// the AVI splitter, the decoder to RGB32 and a null renderer with no clock,
// against the in-process decode loop on the plain AVI in this process. The
// graph is built apart from the timing; each figure is the median of five
// runs, the two ways taking turns on one core; the ratio graph / loop is
// printed.
#include <bench/common/Mpeg4DecodeLoop.h>

#include <filters/QVXFileSource.h>

#include <platform/dshow/DShow.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>

#include <tools/mediagen/MediaFixtures.h>

#include <platform/com/ComPtr.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using namespace tavex::dshow;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 5;

struct Files {
    QTemporaryDir dir;
    QString avi;
    QString recording;
};

const Files& Fixture()
{
    static Files files = [] {
        Files f;
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
            return f;
        const QString avi = f.dir.filePath(QStringLiteral("s.avi"));
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
                      QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc=size=640x480:rate=25:duration=60"), QStringLiteral("-c:v"),
                      QStringLiteral("mpeg4"), QStringLiteral("-q:v"), QStringLiteral("4"), avi});
        if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitCode() != 0)
            return f;
        const QString recording = f.dir.filePath(QStringLiteral("C.velrec"));
        if (!tavex::mediagen::WriteRecordingFileFrom(recording, {{"s.avi", avi}}))
            return f;
        f.avi = avi;
        f.recording = recording;
        return f;
    }();
    return files;
}

CComPtr<IPin> Pin(IBaseFilter* filter, PIN_DIRECTION dir)
{
    CComPtr<IPin> pin;
    pin.Attach(GetPinByDirection(filter, dir, 0));
    return pin;
}

// File Source on the recording's stream -> (splitter) -> decoder -> null.
CComPtr<IGraphBuilder> BuildGraph(const QString& recording)
{
    RegisterSystemFilters();
    CComPtr<IGraphBuilder> graph;
    if (FAILED(CreateFilterGraph(__uuidof(IGraphBuilder), reinterpret_cast<void**>(&graph))))
        return nullptr;
    HRESULT hr = S_OK;
    CComPtr<IBaseFilter> source(static_cast<CBaseFilter*>(
        static_cast<tavex::filters::CQVXFileSource*>(tavex::filters::CQVXFileSource::CreateInstance(nullptr, &hr))));
    const QString name = QStringLiteral("qvxrec4://") + recording + QStringLiteral("!s.avi");
    CComQIPtr<IFileSourceFilter> load(source.p);
    if (!load || FAILED(load->Load(reinterpret_cast<LPCOLESTR>(name.utf16()), nullptr)))
        return nullptr;
    CComPtr<IBaseFilter> decoder, null;
    CreateInstance(CLSID_TavexVideoDecoder, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&decoder));
    CreateInstance(CLSID_NullRenderer, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&null));
    if (!decoder || !null)
        return nullptr;
    graph->AddFilter(source, u"Plindorex File Source");
    graph->AddFilter(decoder, u"Decoder");
    graph->AddFilter(null, u"Null");
    if (FAILED(graph->Connect(Pin(source, PINDIR_OUTPUT), Pin(decoder, PINDIR_INPUT))) ||
        FAILED(graph->Connect(Pin(decoder, PINDIR_OUTPUT), Pin(null, PINDIR_INPUT))))
        return nullptr;
    AM_MEDIA_TYPE mt{};
    if (FAILED(Pin(null, PINDIR_INPUT)->ConnectionMediaType(&mt)))
        return nullptr;
    const bool rgb32 = mt.subtype == MEDIASUBTYPE_RGB32;
    FreeMediaType(mt);
    if (!rgb32)
        return nullptr;
    CComQIPtr<IMediaFilter> free(graph.p);
    free->SetSyncSource(nullptr);
    return graph;
}

// Runs the graph to its end; milliseconds, or a negative value.
double RunGraph(IGraphBuilder* graph)
{
    CComQIPtr<IMediaControl> control(graph);
    CComQIPtr<IMediaEvent> events(graph);
    const auto started = Clock::now();
    if (!control || !events || FAILED(control->Run()))
        return -1;
    LONG code = 0;
    const HRESULT hr = events->WaitForCompletion(600000, &code);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    control->Stop();
    return SUCCEEDED(hr) && code == EC_COMPLETE ? ms : -1;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_FileSourceAgainstTheLoop(benchmark::State& state)
{
    const Files& files = Fixture();
    if (files.recording.isEmpty()) {
        state.SkipWithError("ffmpeg is not installed, or the recording could not be written");
        return;
    }
    // The fixture with every core, then both ways on one.
    tavex::bench::PinToOneCore();
    std::vector<double> graphTimes, loopTimes;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            CComPtr<IGraphBuilder> graph = BuildGraph(files.recording);
            if (!graph) {
                state.SkipWithError("the File Source graph could not be built");
                return;
            }
            const double graphMs = RunGraph(graph);
            double loopMs = 0;
            const int frames = tavex::bench::DecodeMpeg4Loop(files.avi, loopMs);
            if (graphMs < 0 || frames != 1500) {
                state.SkipWithError("a run did not decode the whole file");
                return;
            }
            graphTimes.push_back(graphMs);
            loopTimes.push_back(loopMs);
        }
    }
    const double graph = Median(graphTimes), loop = Median(loopTimes);
    state.counters["graph_ms"] = graph;
    state.counters["loop_ms"] = loop;
    state.counters["ratio"] = loop > 0 ? graph / loop : 0;
    std::printf("60 s MPEG-4 640x480 in a recording: File Source graph %.0f ms, loop on the plain file %.0f ms, "
                "ratio %.2f\n",
                graph, loop, loop > 0 ? graph / loop : 0.0);
}
BENCHMARK(BM_FileSourceAgainstTheLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
