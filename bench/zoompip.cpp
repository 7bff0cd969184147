// ZoomPIP composing 1280 x 720 frames (a keyframe zoomed to half the
// picture, a 320 x 240 camera inset) against libavfilter's crop, scale and
// overlay graph doing the same on the same raw frames, both on one thread
// in this process. Prints the time ratio and the PSNR between the outputs.
#include <filters/ZoomPIPFilter.h>

#include <platform/dshow/testing/TestFilters.h>
#include <platform/win/ui/GdiPlus.h>
#include <tools/picturegen/PictureFixtures.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <cmath>
#include <sched.h>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int W = 1280, H = 720, CW = 320, CH = 240;
constexpr int InsetX = 940, InsetY = 20;
constexpr REFERENCE_TIME kFrame = 400000;

uint32_t Block(int c, int r)
{
    return uint32_t(((c * 53) & 0xFF) << 16 | ((r * 71) & 0xFF) << 8 | ((c + r) * 37 & 0xFF));
}

// Bottom-up BGRA rows with an opaque fourth byte, as both sides take them.
std::vector<uint8_t> Frame(int w, int h, int columns, int rows)
{
    std::vector<uint8_t> f = tavex::picturegen::BlockFrame(w, h, 4, columns, rows, Block);
    for (size_t i = 3; i < f.size(); i += 4)
        f[i] = 0xFF;
    return f;
}

const std::vector<uint8_t> g_main = Frame(W, H, 16, 9);
const std::vector<uint8_t> g_camera = Frame(CW, CH, 4, 3);

struct ZoomSide {
    HRESULT hr = S_OK;
    CZoomPIPFilter* zoom = new CZoomPIPFilter(nullptr, &hr);
    CComPtr<IBaseFilter> keep{zoom};
    CComPtr<IGraphBuilder> graph = tavex::dshow::testing::NewGraph();
    CComPtr<IBaseFilter> main, camera, renderer;
    CArray<CZoomInfo> keys;
    CPIPInfo record;
    CArray<CPIPInfo*> records;
    std::vector<uint8_t> out = std::vector<uint8_t>(size_t(W) * H * 4);

    ZoomSide()
    {
        using namespace tavex::dshow::testing;
        SourceOptions mainOptions;
        mainOptions.width = W;
        mainOptions.height = H;
        SourceOptions cameraOptions;
        cameraOptions.width = CW;
        cameraOptions.height = CH;
        main = new CCounterSource(nullptr, &hr, mainOptions);
        camera = new CCounterSource(nullptr, &hr, cameraOptions);
        renderer = new CRecordingRenderer(nullptr, &hr);
        graph->AddFilter(keep, u"Plindorex Zoom Filter");
        graph->AddFilter(main, u"main");
        graph->AddFilter(camera, u"camera");
        graph->AddFilter(renderer, u"renderer");
        graph->ConnectDirect(Out(main), zoom->GetPin(0), nullptr);
        graph->ConnectDirect(Out(camera), zoom->GetPin(1), nullptr);
        graph->ConnectDirect(zoom->GetPin(2), In(renderer), nullptr);
        CZoomInfo key; // the middle half of the picture, from the first frame on
        key.m_fLeft = 320;
        key.m_fTop = 180;
        key.m_fRight = 960;
        key.m_fBottom = 540;
        keys.Add(key);
        zoom->SetZoomInfoArray(&keys);
        zoom->AddMovieSizeInfo(W, H, 0, 1000000000LL);
        record.m_rtStop = 1000000000LL;
        record.m_rcPlacement = RECT{InsetX, InsetY, InsetX + CW, InsetY + CH};
        record.m_nRefWidth = CW;
        record.m_nRefHeight = CH;
        records.Add(&record);
        zoom->SetPIPInfoArray(&records);
    }
    void Compose(REFERENCE_TIME t)
    {
        const CZoomPIPFilter::RecordSnapshot snapshot = zoom->TakeSnapshot(t);
        bool segment = false;
        zoom->ComposeFrame(g_main.data(), g_main.size(), out.data(), out.size(), t, t + kFrame, snapshot, &segment);
        zoom->DrawCameraInset(out.data(), out.size(), g_camera.data(), g_camera.size(), t, snapshot);
    }
};

struct LibavSide {
    AVFilterGraph* graph = avfilter_graph_alloc();
    AVFilterContext* mainSource = nullptr;
    AVFilterContext* cameraSource = nullptr;
    AVFilterContext* sink = nullptr;
    AVFrame* mainFrame = Wrap(g_main, W, H);
    AVFrame* cameraFrame = Wrap(g_camera, CW, CH);
    AVFrame* result = av_frame_alloc();
    int64_t pts = 0;

    // A frame over bottom-up rows: the last row first, with a negative stride.
    static AVFrame* Wrap(const std::vector<uint8_t>& rows, int w, int h)
    {
        AVFrame* f = av_frame_alloc();
        f->format = AV_PIX_FMT_BGRA;
        f->width = w;
        f->height = h;
        av_frame_get_buffer(f, 0);
        for (int y = 0; y < h; ++y)
            std::memcpy(f->data[0] + y * f->linesize[0], rows.data() + size_t(h - 1 - y) * w * 4, size_t(w) * 4);
        return f;
    }
    LibavSide()
    {
        graph->nb_threads = 1;
        char args[256];
        std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=1/25:pixel_aspect=1/1", W, H,
                      AV_PIX_FMT_BGRA);
        avfilter_graph_create_filter(&mainSource, avfilter_get_by_name("buffer"), "main", args, nullptr, graph);
        std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=1/25:pixel_aspect=1/1", CW, CH,
                      AV_PIX_FMT_BGRA);
        avfilter_graph_create_filter(&cameraSource, avfilter_get_by_name("buffer"), "camera", args, nullptr, graph);
        avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph);
        AVFilterInOut* outputs = avfilter_inout_alloc();
        AVFilterInOut* second = avfilter_inout_alloc();
        AVFilterInOut* inputs = avfilter_inout_alloc();
        outputs->name = av_strdup("main");
        outputs->filter_ctx = mainSource;
        outputs->next = second;
        second->name = av_strdup("camera");
        second->filter_ctx = cameraSource;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = sink;
        char description[256];
        std::snprintf(description, sizeof description,
                      "[main]crop=640:360:320:180,scale=%d:%d:flags=bicubic[zoomed];"
                      "[zoomed][camera]overlay=%d:%d:format=rgb,format=bgra[out]",
                      W, H, InsetX, InsetY);
        if (avfilter_graph_parse_ptr(graph, description, &inputs, &outputs, nullptr) < 0 ||
            avfilter_graph_config(graph, nullptr) < 0)
            std::fprintf(stderr, "libavfilter graph failed\n");
        avfilter_inout_free(&inputs);
        avfilter_inout_free(&outputs);
    }
    ~LibavSide()
    {
        av_frame_free(&mainFrame);
        av_frame_free(&cameraFrame);
        av_frame_free(&result);
        avfilter_graph_free(&graph);
    }
    void Compose()
    {
        av_frame_unref(result);
        mainFrame->pts = cameraFrame->pts = pts++;
        av_buffersrc_add_frame_flags(mainSource, mainFrame, AV_BUFFERSRC_FLAG_KEEP_REF);
        av_buffersrc_add_frame_flags(cameraSource, cameraFrame, AV_BUFFERSRC_FLAG_KEEP_REF);
        av_buffersink_get_frame(sink, result);
    }
};

void BM_ZoomPIP(benchmark::State& state)
{
    ZoomSide side;
    REFERENCE_TIME t = 0;
    for (auto _ : state) {
        side.Compose(t);
        t += kFrame;
        benchmark::DoNotOptimize(side.out.data());
    }
}

void BM_Libavfilter(benchmark::State& state)
{
    LibavSide side;
    for (auto _ : state) {
        side.Compose();
        benchmark::DoNotOptimize(side.result->data[0]);
    }
}

// PSNR over the three colour channels of the two 1280 x 720 outputs.
double Psnr()
{
    ZoomSide zoom;
    zoom.Compose(0);
    LibavSide libav;
    libav.Compose();
    if (!libav.result->data[0])
        return 0;
    double squared = 0;
    for (int y = 0; y < H; ++y) {
        const uint8_t* a = zoom.out.data() + size_t(H - 1 - y) * W * 4;
        const uint8_t* b = libav.result->data[0] + y * libav.result->linesize[0];
        for (int x = 0; x < W * 4; ++x) {
            if (x % 4 == 3)
                continue;
            const double d = double(a[x]) - double(b[x]);
            squared += d * d;
        }
    }
    const double mse = squared / (double(W) * H * 3);
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.benchmark_name() == "BM_ZoomPIP")
                zoom = run.GetAdjustedRealTime();
            else if (run.benchmark_name() == "BM_Libavfilter")
                libav = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double zoom = 0, libav = 0;
};

} // namespace

BENCHMARK(BM_ZoomPIP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libavfilter)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Qt's text and painting need an application object; no window opens.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    av_log_set_level(AV_LOG_ERROR);
    // Both sides on one core, whatever threads their libraries keep.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(std::max(sched_getcpu(), 0), &one);
    sched_setaffinity(0, sizeof(one), &one);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.libav > 0)
        std::printf("\nZoomPIP / libavfilter time per frame: %.3f\n", reporter.zoom / reporter.libav);
    std::printf("PSNR between the two outputs: %.2f dB (want at least 30)\n", Psnr());
    benchmark::Shutdown();
    return 0;
}
