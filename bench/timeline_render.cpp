// A 60 s timeline of three 1280x720 MPEG-4 clips (20 s each, made by
// ffmpeg at start) rendered by the render engine's video pin to RGB32 at
// 30 frames a second into a null renderer (no clock), against a loop in this
// process that decodes the same ranges of the same files with libavformat,
// libavcodec and swscale into RGB32 frames of the same size. Building the
// timeline and graph is timed apart. The ratio benchmark runs both in each
// iteration and prints render / loop.
#include <timeline/QVXDSTimeline.h>

#include <platform/dshow/DShow.h>
#include <platform/dshow/editing/SourceReaders_p.h>
#include <platform/dshow/Processors.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/dshow/testing/GrabberCallback.h>

#include <platform/com/ComPtr.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Times a timeline graph that delivers RGB32 frames to a counting callback against a plain loop
// decoding the same files. The clips are generated on first use and shared by both sides. Each
// iteration builds a new Render, runs it, then runs DecodeLoop, with build, render and loop timed
// one after the other. Both sides return a frame count or -1, and the iteration is accepted only
// if both reach the full count.
constexpr REFERENCE_TIME kSecond = 10000000;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kClips = 3;
constexpr int kClipSeconds = 20;

// The folder is declared before the list, whose initialiser writes into it. Any failure gives an
// empty list, which is kept for the rest of the process and which the benchmark recognises by its
// size.
const std::vector<QString>& Clips()
{
    static QTemporaryDir dir;
    static const std::vector<QString> clips = [] {
        std::vector<QString> out;
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
            return out;
        // One test pattern per clip. Raising kClips needs more names here, as the missing entries
        // would be null pointers.
        const char* sources[kClips] = {"testsrc", "testsrc2", "smptebars"};
        for (int i = 0; i < kClips; ++i) {
            const QString file = dir.filePath(QStringLiteral("clip%1.avi").arg(i));
            QProcess ffmpeg;
            // For the first clip the source reads "testsrc=size=1280x720:rate=30:duration=20",
            // which makes 600 frames.
            ffmpeg.start(QStringLiteral("ffmpeg"),
                         {QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                          QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("%1=size=%2x%3:rate=30:duration=%4")
                              .arg(QLatin1String(sources[i]))
                              .arg(kWidth)
                              .arg(kHeight)
                              .arg(kClipSeconds),
                          QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-q:v"), QStringLiteral("4"),
                          file});
            // Allows five minutes per clip. One failed clip gives up the whole list, so a partial
            // set is never measured.
            if (!ffmpeg.waitForFinished(300000) || ffmpeg.exitCode() != 0)
                return std::vector<QString>();
            out.push_back(file);
        }
        return out;
    }();
    return clips;
}

// Counts what reaches it.
class CCountingCB final : public tavex::dshow::testing::CStackGrabberCB
{
public:
    // Leaves the sample untouched, so that counting adds next to nothing to the render time.
    STDMETHODIMP SampleCB(double, IMediaSample*) override
    {
        ++frames;
        return S_OK;
    }
    // Atomic because samples arrive on a streaming thread of the graph while the benchmark's
    // thread reads the count.
    std::atomic<int> frames{0};
};

// The grabber is given the address of counter, so counter is declared first and destroyed after
// the timeline and the graph. The count is never set back, so use one Render for one Run.
struct Render {
    CCountingCB counter;
    std::unique_ptr<QVXDSTimeline> timeline;
    CComPtr<IGraphBuilder> graph;

    // Lays out the clips, has the engine connect its front end, then hangs the grabber and the
    // null renderer on the video group's output pin. False means that a checked step failed, and
    // the object should not be run.
    bool Build()
    {
        tavex::dshow::RegisterSystemFilters();
        timeline = std::make_unique<QVXDSTimeline>(nullptr, TRUE, FALSE);
        if (FAILED(timeline->SetVideoGroupFormat(kWidth, kHeight, 30)))
            return false;
        CComPtr<IAMTimelineComp> video;
        timeline->GetVideoComp(&video, timeline->GetVideoCompNum());
        CComPtr<IAMTimelineTrack> track;
        timeline->AddTrackToComp(video, &track, -1);
        for (int i = 0; i < kClips; ++i) {
            CComBSTR name(CString(Clips()[i]));
            // Each clip starts where the last one ended: clip 2 covers 400,000,000 to 600,000,000,
            // seconds 40 to 60.
            const REFERENCE_TIME at = i * kClipSeconds * kSecond;
            if (FAILED(timeline->AddSourceToTrack(track, name, at, at + kClipSeconds * kSecond, 0,
                                                  kClipSeconds * kSecond, FALSE, 0)))
                return false;
        }
        // Only the front end is connected by the engine, which leaves the group's output pin free
        // for the grabber below.
        if (FAILED(timeline->GetRenderEngine()->ConnectFrontEnd()) || FAILED(timeline->GetFilterGraph(&graph)))
            return false;
        CComPtr<IBaseFilter> grabber, sink;
        if (FAILED(QVXDSTimeline::AddFilter(graph, CLSID_SampleGrabber, u"Grabber", &grabber)) ||
            FAILED(QVXDSTimeline::AddFilter(graph, CLSID_NullRenderer, u"Null", &sink)))
            return false;
        // Mode 0 selects SampleCB, the method that counts; mode 1 would call BufferCB instead.
        CComQIPtr<ISampleGrabber>(grabber)->SetCallback(&counter, 0);
        CComPtr<IPin> out, in;
        timeline->GetRenderEngine()->GetGroupOutputPin(timeline->GetVideoPin(), &out);
        QVXDSTimeline::GetInputPin(grabber, &in, 0);
        if (FAILED(graph->Connect(out, in)) || FAILED(QVXDSTimeline::ConnectFilters(graph, grabber, sink)))
            return false;
        // With no clock set, samples are not held back until their presentation time, so the run
        // measures throughput.
        CComQIPtr<IMediaFilter>(graph)->SetSyncSource(nullptr);
        return true;
    }
    // Gives -1 if the graph does not start, does not complete within ten minutes or ends with
    // another event. The count is read after Stop, when no more samples are on their way.
    int Run()
    {
        CComQIPtr<IMediaControl> control(graph);
        if (FAILED(control->Run()))
            return -1;
        LONG code = 0;
        CComQIPtr<IMediaEvent>(graph)->WaitForCompletion(600000, &code);
        control->Stop();
        return code == EC_COMPLETE ? counter.frames.load() : -1;
    }
};

// Every frame of each clip's range decoded and turned into top-down RGB32
// of the output size; the number of frames, or -1.
int DecodeLoop()
{
    int frames = 0;
    std::vector<uint8_t> rgb(std::size_t(kWidth) * kHeight * 4);
    for (const QString& path : Clips()) {
        AVFormatContext* fmt = nullptr;
        if (avformat_open_input(&fmt, path.toUtf8().constData(), nullptr, nullptr) < 0)
            return -1;
        avformat_find_stream_info(fmt, nullptr);
        const int index = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const AVCodec* codec = avcodec_find_decoder(fmt->streams[index]->codecpar->codec_id);
        AVCodecContext* dec = avcodec_alloc_context3(codec);
        // Must come before the thread count, which is worked out from the width and height copied
        // here; the thread count in turn has to be set before avcodec_open2.
        avcodec_parameters_to_context(dec, fmt->streams[index]->codecpar);
        // As many threads as the render engine's readers take.
        dec->thread_count =
            tavex::dshow::editing::DecoderThreads(dec->width, dec->height, tavex::dshow::UsableProcessors());
        avcodec_open2(dec, codec, nullptr);
        // Starts null for each clip: the first decoded frame creates the context, and it is freed
        // with the clip's decoder.
        SwsContext* sws = nullptr;
        AVPacket* pkt = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        // Takes out every frame that is ready, which may be none after one packet and several
        // after another.
        auto drain = [&] {
            while (avcodec_receive_frame(dec, frame) == 0) {
                sws = sws_getCachedContext(sws, frame->width, frame->height, AVPixelFormat(frame->format), kWidth,
                                           kHeight, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
                uint8_t* dst[4] = {rgb.data(), nullptr, nullptr, nullptr};
                int stride[4] = {kWidth * 4, 0, 0, 0};
                sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
                ++frames;
            }
        };
        while (av_read_frame(fmt, pkt) >= 0) {
            // Packets of other streams are skipped, but they are still released below.
            if (pkt->stream_index == index)
                avcodec_send_packet(dec, pkt);
            av_packet_unref(pkt);
            drain();
        }
        // The null packet starts draining, so frames held back by the decoder's threads or by
        // reordering are counted too. Without it the total could fall short.
        avcodec_send_packet(dec, nullptr);
        drain();
        av_frame_free(&frame);
        av_packet_free(&pkt);
        sws_freeContext(sws);
        avcodec_free_context(&dec);
        avformat_close_input(&fmt);
    }
    return frames;
}

using Clock = std::chrono::steady_clock;

void BM_RenderAgainstLoop(benchmark::State& state)
{
    if (Clips().size() != kClips) {
        state.SkipWithError("ffmpeg could not make the clips");
        return;
    }
    double renderMs = 0, loopMs = 0, buildMs = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto b0 = Clock::now();
        Render render;
        if (!render.Build()) {
            state.SkipWithError("the timeline graph could not be built");
            return;
        }
        // One reading both ends the build and starts the render, and r1 likewise parts render from
        // loop, so the three spans leave no gap.
        const auto r0 = Clock::now();
        const int rendered = render.Run();
        const auto r1 = Clock::now();
        const int decoded = DecodeLoop();
        const auto l1 = Clock::now();
        // Expects 3 * 20 * 30 = 1800 from both sides. A -1 from either one ends up here as well.
        if (rendered != kClips * kClipSeconds * 30 || decoded != rendered) {
            state.SkipWithError("frame counts differ");
            return;
        }
        buildMs += std::chrono::duration<double, std::milli>(r0 - b0).count();
        renderMs += std::chrono::duration<double, std::milli>(r1 - r0).count();
        loopMs += std::chrono::duration<double, std::milli>(l1 - r1).count();
        ++runs;
    }
    state.counters["render_ms"] = renderMs / runs;
    state.counters["loop_ms"] = loopMs / runs;
    state.counters["build_ms"] = buildMs / runs;
    // Here a value below 1 means that the timeline is faster: 900 ms against 1200 ms gives 0.75.
    state.counters["render_over_loop"] = renderMs / loopMs;
    std::printf("timeline render / decode loop: %.3f (render %.0f ms, loop %.0f ms, build %.0f ms)\n",
                renderMs / loopMs, renderMs / runs, loopMs / runs, buildMs / runs);
}
BENCHMARK(BM_RenderAgainstLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
