// Decoding an MPEG-4 AVI (640 x 480, 4 s at 25 frames/s, made by ffmpeg at
// start) through our graph (file source, splitter, decoder to RGB32, null
// renderer, no clock) against `ffmpeg -threads 1 -i F -f null -` on the same
// file. The ratio benchmark runs both in one iteration and prints
// graph / ffmpeg.
#include <platform/dshow/DShow.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>

#include <platform/com/ComPtr.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using namespace tavex::dshow;

const QString& Fixture()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
            return QString();
        const QString file = dir.filePath(QStringLiteral("bench.avi"));
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
                      QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc=size=640x480:rate=25:duration=4"), QStringLiteral("-c:v"),
                      QStringLiteral("mpeg4"), QStringLiteral("-q:v"), QStringLiteral("4"), file});
        if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0)
            return QString();
        return file;
    }();
    return path;
}

IPin* Pin(IBaseFilter* filter, PIN_DIRECTION dir)
{
    return GetPinByDirection(filter, dir, 0);
}

// One decode of the whole file through the graph; false on a failure.
bool DecodeThroughGraph(const QString& path)
{
    RegisterSystemFilters();
    CComPtr<IGraphBuilder> graph;
    if (FAILED(CreateFilterGraph(__uuidof(IGraphBuilder), reinterpret_cast<void**>(&graph))))
        return false;
    CComPtr<IBaseFilter> source;
    if (FAILED(graph->AddSourceFilter(reinterpret_cast<LPCWSTR>(path.utf16()), u"Source", &source)))
        return false;
    CComPtr<IBaseFilter> null;
    CreateInstance(CLSID_NullRenderer, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&null));
    CComPtr<IBaseFilter> decoder;
    CreateInstance(CLSID_TavexVideoDecoder, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&decoder));
    if (!null || !decoder)
        return false;
    graph->AddFilter(decoder, u"Decoder");
    graph->AddFilter(null, u"Null");
    CComPtr<IPin> out;
    out.Attach(Pin(source, PINDIR_OUTPUT));
    CComPtr<IPin> in;
    in.Attach(Pin(decoder, PINDIR_INPUT));
    if (FAILED(graph->Connect(out, in)))
        return false;
    CComPtr<IPin> decoded;
    decoded.Attach(Pin(decoder, PINDIR_OUTPUT));
    CComPtr<IPin> nullIn;
    nullIn.Attach(Pin(null, PINDIR_INPUT));
    if (FAILED(graph->Connect(decoded, nullIn)))
        return false;
    CComPtr<IMediaFilter> mediaFilter;
    graph->QueryInterface(__uuidof(IMediaFilter), reinterpret_cast<void**>(&mediaFilter));
    mediaFilter->SetSyncSource(nullptr);
    CComPtr<IMediaControl> control;
    graph->QueryInterface(__uuidof(IMediaControl), reinterpret_cast<void**>(&control));
    CComPtr<IMediaEvent> events;
    graph->QueryInterface(__uuidof(IMediaEvent), reinterpret_cast<void**>(&events));
    if (FAILED(control->Run()))
        return false;
    LONG code = 0;
    const HRESULT hr = events->WaitForCompletion(60000, &code);
    control->Stop();
    return SUCCEEDED(hr) && code == EC_COMPLETE;
}

bool DecodeWithFfmpeg(const QString& path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-threads"), QStringLiteral("1"),
                  QStringLiteral("-i"), path, QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0;
}

void BM_GraphDecode(benchmark::State& state)
{
    const QString& path = Fixture();
    if (path.isEmpty()) {
        state.SkipWithError("ffmpeg is not installed; no fixture");
        return;
    }
    for (auto _ : state)
        if (!DecodeThroughGraph(path))
            state.SkipWithError("the graph did not decode the file");
}
BENCHMARK(BM_GraphDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FfmpegDecode(benchmark::State& state)
{
    const QString& path = Fixture();
    if (path.isEmpty()) {
        state.SkipWithError("ffmpeg is not installed; no fixture");
        return;
    }
    for (auto _ : state)
        if (!DecodeWithFfmpeg(path))
            state.SkipWithError("ffmpeg did not decode the file");
}
BENCHMARK(BM_FfmpegDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GraphOverFfmpegRatio(benchmark::State& state)
{
    const QString& path = Fixture();
    if (path.isEmpty()) {
        state.SkipWithError("ffmpeg is not installed; no fixture");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration graph{};
    Clock::duration cli{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const bool a = DecodeThroughGraph(path);
        const auto t1 = Clock::now();
        const bool b = DecodeWithFfmpeg(path);
        const auto t2 = Clock::now();
        if (!a || !b) {
            state.SkipWithError("a decode failed");
            return;
        }
        graph += t1 - t0;
        cli += t2 - t1;
    }
    const double ratio = std::chrono::duration<double>(graph).count() / std::chrono::duration<double>(cli).count();
    state.counters["graph_over_ffmpeg"] = ratio;
    std::printf("graph decode / ffmpeg -threads 1 decode: %.3f\n", ratio);
}
BENCHMARK(BM_GraphOverFfmpegRatio)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
