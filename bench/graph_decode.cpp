// Decoding a file to RGB32 through our graph (file source, splitter, decoder
// converting to RGB32, null renderer, no clock) against a loop over the same
// file in this process that does the same work directly: libavformat,
// libavcodec and swscale, one thread each, for 30 s of 1280x720 MPEG-4 at
// 25 fps (made by ffmpeg at start); libavformat and the screen codec for
// 30 s of QVXC at 1920x1080, 32 bits (written through our AVI mux at start).
// Building the graph is timed apart from running it. Each figure is the
// median of eleven runs, the two ways taking turns; the table at the end
// prints graph / loop per file, in elapsed time and in the process's
// processor time. Both ways run on one core, one thread each at a time.
#include <platform/codecs/QvxcCodec.h>
#include <platform/codecs/tests/screengen/ScreenGen.h>
#include <platform/dshow/DShow.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/vfw/Compressors.h>

#include <platform/com/ComPtr.h>

#include <sched.h>
#include <sys/resource.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <bench/common/Mpeg4DecodeLoop.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace tavex::dshow;
using namespace tavex::bench;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 11;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr int kScreenFps = 10;
constexpr int kScreenFrames = 30 * kScreenFps;

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

const QString& Mpeg4File()
{
    static const QString path = [] {
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
            return QString();
        const QString file = Folder().filePath(QStringLiteral("mpeg4.avi"));
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
                      QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc=size=1280x720:rate=25:duration=30"), QStringLiteral("-c:v"),
                      QStringLiteral("mpeg4"), QStringLiteral("-q:v"), QStringLiteral("4"), file});
        if (!ffmpeg.waitForFinished(300000) || ffmpeg.exitCode() != 0)
            return QString();
        return file;
    }();
    return path;
}

// Screen frames as a recorder gives them: typing, a cursor, a window moving.
class CScreenStream final : public CSourceStream
{
public:
    CScreenStream(HRESULT* phr, CSource* filter)
        : CSourceStream(u"Screen", phr, filter, u"Out"), m_clip(kScreenWidth, kScreenHeight, 32)
    {
    }
    HRESULT GetMediaType(CMediaType* pmt) override
    {
        auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(pmt->AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
        vih->AvgTimePerFrame = UNITS / kScreenFps;
        vih->bmiHeader = m_clip.Header();
        pmt->SetType(&MEDIATYPE_Video);
        pmt->SetSubtype(&MEDIASUBTYPE_RGB32);
        pmt->SetFormatType(&FORMAT_VideoInfo);
        pmt->SetSampleSize(ULONG(m_clip.ImageBytes()));
        return S_OK;
    }
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override
    {
        pRequest->cBuffers = 2;
        pRequest->cbBuffer = LONG(m_clip.ImageBytes());
        ALLOCATOR_PROPERTIES actual{};
        return pAlloc->SetProperties(pRequest, &actual);
    }
    HRESULT FillBuffer(IMediaSample* pSample) override
    {
        if (m_next >= kScreenFrames)
            return S_FALSE;
        using tavex::screengen::ScreenScene;
        const ScreenScene scenes[] = {ScreenScene::Typing, ScreenScene::Cursor, ScreenScene::WindowMoving};
        const int perScene = kScreenFrames / 3;
        const std::vector<BYTE> frame = m_clip.Render(scenes[m_next / perScene % 3], m_next % perScene);
        BYTE* data = nullptr;
        pSample->GetPointer(&data);
        std::memcpy(data, frame.data(), frame.size());
        pSample->SetActualDataLength(LONG(frame.size()));
        REFERENCE_TIME start = m_next * (UNITS / kScreenFps);
        REFERENCE_TIME stop = start + UNITS / kScreenFps;
        pSample->SetTime(&start, &stop);
        pSample->SetSyncPoint(m_next == 0 ? TRUE : FALSE);
        ++m_next;
        return S_OK;
    }

private:
    tavex::screengen::CScreenClip m_clip;
    int m_next = 0;
};

class CScreenSource final : public CSource
{
public:
    explicit CScreenSource(HRESULT* phr) : CSource(u"Screen source", nullptr, GUID_NULL, phr)
    {
        new CScreenStream(phr, this); // the pin adds itself
    }
};

CComPtr<IBaseFilter> ScreenCodecCompressor()
{
    for (const DeviceEntry& entry : ListDeviceEntries(CLSID_VideoCompressorCategory)) {
        for (const DeviceProperty& p : entry.properties) {
            if (p.name == QLatin1String("FriendlyName") &&
                p.text == QString::fromUtf16(tavex::vfw::kQvxcFriendlyName)) {
                CComPtr<IBaseFilter> filter;
                if (SUCCEEDED(entry.bind(__uuidof(IBaseFilter), reinterpret_cast<void**>(&filter))))
                    return filter;
            }
        }
    }
    return nullptr;
}

CComPtr<IPin> Pin(IBaseFilter* filter, PIN_DIRECTION dir)
{
    CComPtr<IPin> pin;
    pin.Attach(GetPinByDirection(filter, dir, 0));
    return pin;
}

// Waits for the end of the stream; false on an abort or a timeout.
bool RunToEnd(IGraphBuilder* graph)
{
    CComPtr<IMediaControl> control;
    graph->QueryInterface(__uuidof(IMediaControl), reinterpret_cast<void**>(&control));
    CComPtr<IMediaEvent> events;
    graph->QueryInterface(__uuidof(IMediaEvent), reinterpret_cast<void**>(&events));
    if (!control || !events || FAILED(control->Run()))
        return false;
    LONG code = 0;
    const HRESULT hr = events->WaitForCompletion(300000, &code);
    control->Stop();
    return SUCCEEDED(hr) && code == EC_COMPLETE;
}

void FreeRunning(IGraphBuilder* graph)
{
    CComPtr<IMediaFilter> mediaFilter;
    graph->QueryInterface(__uuidof(IMediaFilter), reinterpret_cast<void**>(&mediaFilter));
    if (mediaFilter)
        mediaFilter->SetSyncSource(nullptr);
}

const QString& QvxcFile()
{
    static const QString path = []() -> QString {
        RegisterSystemFilters();
        const QString file = Folder().filePath(QStringLiteral("qvxc.avi"));
        HRESULT hr = S_OK;
        CComPtr<IGraphBuilder> graph;
        if (FAILED(CreateFilterGraph(__uuidof(IGraphBuilder), reinterpret_cast<void**>(&graph))))
            return QString();
        CComPtr<IBaseFilter> source(new CScreenSource(&hr));
        CComPtr<IBaseFilter> compressor = ScreenCodecCompressor();
        CComPtr<IBaseFilter> mux;
        CComPtr<IBaseFilter> writer;
        CreateInstance(CLSID_AviDest, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&mux));
        CreateInstance(CLSID_FileWriter, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&writer));
        if (FAILED(hr) || !compressor || !mux || !writer)
            return QString();
        CComPtr<IFileSinkFilter2> sink;
        writer->QueryInterface(__uuidof(IFileSinkFilter2), reinterpret_cast<void**>(&sink));
        sink->SetFileName(reinterpret_cast<LPCOLESTR>(file.utf16()), nullptr);
        sink->SetMode(AM_FILE_OVERWRITE);
        graph->AddFilter(source, u"Source");
        graph->AddFilter(compressor, u"Compressor");
        graph->AddFilter(mux, u"Mux");
        graph->AddFilter(writer, u"Writer");
        const std::pair<IBaseFilter*, IBaseFilter*> links[] = {{source, compressor}, {compressor, mux}, {mux, writer}};
        for (const auto& [from, to] : links) {
            if (FAILED(graph->ConnectDirect(Pin(from, PINDIR_OUTPUT), Pin(to, PINDIR_INPUT), nullptr)))
                return QString();
        }
        FreeRunning(graph);
        return RunToEnd(graph) ? file : QString();
    }();
    return path;
}

// The decoding graph of a file, ready to run.
CComPtr<IGraphBuilder> BuildDecodeGraph(const QString& path)
{
    RegisterSystemFilters();
    CComPtr<IGraphBuilder> graph;
    if (FAILED(CreateFilterGraph(__uuidof(IGraphBuilder), reinterpret_cast<void**>(&graph))))
        return nullptr;
    CComPtr<IBaseFilter> source;
    if (FAILED(graph->AddSourceFilter(reinterpret_cast<LPCWSTR>(path.utf16()), u"Source", &source)))
        return nullptr;
    CComPtr<IBaseFilter> null;
    CreateInstance(CLSID_NullRenderer, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&null));
    CComPtr<IBaseFilter> decoder;
    CreateInstance(CLSID_TavexVideoDecoder, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&decoder));
    if (!null || !decoder)
        return nullptr;
    graph->AddFilter(decoder, u"Decoder");
    graph->AddFilter(null, u"Null");
    if (FAILED(graph->Connect(Pin(source, PINDIR_OUTPUT), Pin(decoder, PINDIR_INPUT))))
        return nullptr;
    if (FAILED(graph->Connect(Pin(decoder, PINDIR_OUTPUT), Pin(null, PINDIR_INPUT))))
        return nullptr;
    // RGB32, as the loops give it.
    AM_MEDIA_TYPE mt{};
    if (FAILED(Pin(null, PINDIR_INPUT)->ConnectionMediaType(&mt)))
        return nullptr;
    const bool rgb32 = mt.subtype == MEDIASUBTYPE_RGB32;
    FreeMediaType(mt);
    if (!rgb32)
        return nullptr;
    FreeRunning(graph);
    return graph;
}

// Every frame of the file through the screen codec into one RGB32 image.
int DecodeQvxcLoop(const QString& path, double& ms)
{
    int index = -1;
    auto format = OpenFile(path, index);
    if (!format)
        return -1;
    const AVCodecParameters* par = format->streams[index]->codecpar;
    BITMAPINFOHEADER in{
        sizeof(BITMAPINFOHEADER), par->width, par->height, 1, 32, tavex::vfw::kQvxcFourCC, 0, 0, 0, 0, 0};
    BITMAPINFOHEADER out = in;
    out.biCompression = BI_RGB;
    out.biSizeImage = DIBSIZE(out);
    tavex::codecs::CQvxcCodec codec;
    if (codec.DecompressBegin(&in, &out) != ICERR_OK)
        return -1;
    std::vector<BYTE> image(out.biSizeImage);
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    int frames = 0;
    const auto started = Clock::now();
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        if (packet->stream_index == index) {
            BITMAPINFOHEADER frameIn = in;
            frameIn.biSizeImage = DWORD(packet->size);
            ICDECOMPRESS icd{};
            icd.lpbiInput = &frameIn;
            icd.lpInput = packet->data;
            icd.lpbiOutput = &out;
            icd.lpOutput = image.data();
            if (packet->size > 0 && codec.Decompress(&icd) != ICERR_OK)
                return -1;
            benchmark::DoNotOptimize(image.data());
            ++frames;
        }
        av_packet_unref(packet.get());
    }
    ms = Milliseconds(Clock::now() - started);
    codec.DecompressEnd();
    return frames;
}

struct Fixture {
    const char* name;
    const QString& (*path)();
    int (*loop)(const QString&, double& ms);
};

const Fixture kFixtures[] = {
    {"MPEG-4 1280x720", &Mpeg4File, &DecodeMpeg4Loop},
    {"QVXC 1920x1080x32", &QvxcFile, &DecodeQvxcLoop},
};

struct Times {
    std::vector<double> build;
    std::vector<double> graph;
    std::vector<double> loop;
    // Processor time of the whole process over the same runs: on a loaded
    // machine it varies far less than the elapsed time.
    std::vector<double> graphCpu;
    std::vector<double> loopCpu;
};

double ProcessCpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}
std::map<std::string, Times> g_times;

// One run of each way of decoding, in turns that swap their order, so a
// change in the machine's load falls on both alike.
void BM_GraphAndLoop(benchmark::State& state, const Fixture* fixture)
{
    const QString& path = fixture->path();
    if (path.isEmpty()) {
        state.SkipWithError("no fixture (is ffmpeg installed?)");
        return;
    }
    Times& times = g_times[fixture->name];
    for (auto _ : state) {
        auto graphRun = [&] {
            const auto t0 = Clock::now();
            CComPtr<IGraphBuilder> graph = BuildDecodeGraph(path);
            const auto t1 = Clock::now();
            const double cpu = ProcessCpuMilliseconds();
            if (!graph || !RunToEnd(graph))
                return false;
            const auto t2 = Clock::now();
            times.graphCpu.push_back(ProcessCpuMilliseconds() - cpu);
            times.build.push_back(Milliseconds(t1 - t0));
            times.graph.push_back(Milliseconds(t2 - t1));
            return true;
        };
        auto loopRun = [&] {
            const double cpu = ProcessCpuMilliseconds();
            double ms = 0;
            if (fixture->loop(path, ms) <= 0)
                return false;
            times.loop.push_back(ms);
            times.loopCpu.push_back(ProcessCpuMilliseconds() - cpu);
            return true;
        };
        const bool graphFirst = times.graph.size() % 2 == 0;
        const bool ok = graphFirst ? graphRun() && loopRun() : loopRun() && graphRun();
        if (!ok) {
            state.SkipWithError("a decode failed");
            return;
        }
        state.SetIterationTime(times.graph.back() / 1000.0);
    }
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    setenv("TAVEX_HOME", home.path().toLocal8Bit().constData(), 1);

    av_log_set_level(AV_LOG_ERROR);
    // The fixtures first, with every core; then both ways run on one core,
    // so where the scheduler puts a thread on a busy machine does not
    // decide the figure.
    for (const Fixture& fixture : kFixtures)
        fixture.path();
    PinToOneCore();
    for (const Fixture& fixture : kFixtures) {
        benchmark::RegisterBenchmark(fixture.name, BM_GraphAndLoop, &fixture)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(kRuns)
            ->ReportAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\nmedian of %d runs\n%-20s %10s %10s %10s %10s %14s %14s %10s\n", kRuns, "file", "build (ms)",
                "graph (ms)", "loop (ms)", "graph/loop", "graph cpu (ms)", "loop cpu (ms)", "cpu ratio");
    for (const Fixture& fixture : kFixtures) {
        const Times& times = g_times[fixture.name];
        const double loop = Median(times.loop);
        if (times.graph.empty() || loop <= 0)
            continue;
        const double graph = Median(times.graph);
        const double graphCpu = Median(times.graphCpu);
        const double loopCpu = Median(times.loopCpu);
        std::printf("%-20s %10.2f %10.1f %10.1f %10.3f %14.1f %14.1f %10.3f\n", fixture.name, Median(times.build),
                    graph, loop, graph / loop, graphCpu, loopCpu, loopCpu > 0 ? graphCpu / loopCpu : 0.0);
    }
    benchmark::Shutdown();
    return 0;
}
