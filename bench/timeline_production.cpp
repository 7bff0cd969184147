// A 60 s timeline of three 1280x720 MPEG-4 clips (20 s each, made by ffmpeg
// at start) and a tone, produced to an AVI through the timeline's production
// chains (mpeg4 video, "PCM" sound), against a loop in this process that
// decodes the same clips with libavformat and libavcodec, takes each frame to
// RGB32 and back with swscale, encodes it with the same mpeg4 options and
// writes it with the tone's PCM into an AVI with libavformat; one thread for
// the decoder and the encoder. The ratio benchmark runs both in each
// iteration and prints loop / production (the speed of the production
// relative to the loop; goal: at least 1.0).
#include <media/facts/QVXDSMovieConfig.h>
#include <timeline/QVXDSTimeline.h>

#include <platform/dshow/DShow.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>

#include <platform/com/ComPtr.h>
#include <platform/com/ComRuntime.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <QTemporaryDir>

#include <bench/common/ProductionClips.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Times two routes from the same clips to a finished AVI: a filter graph built from a timeline,
// and a hand-written FFmpeg loop. The clips are made and the filter library registered once,
// before the measured iterations. Each iteration builds a new Production, takes clock readings
// around its Run and then around DirectLoop, and drops the whole benchmark if either fails.
// Building the graph is left out of the reported milliseconds, which come from these readings and
// not from the benchmark library's own timer.
constexpr REFERENCE_TIME kSecond = 10000000;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kClips = 3;
constexpr int kClipSeconds = 20;
constexpr int kKeyFrames = 80; // the "AviKeyframeRate" default

// Created on first use and deleted with its contents at exit; the clips and both output files live
// here.
QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The videos come first and the tone last, so the tone is at index kClips and a full list has
// kClips + 1 entries. The list is made once, and a failed attempt is not repeated.
const std::vector<QString>& Clips()
{
    static const std::vector<QString> clips =
        tavex::bench::MakeProductionClips(Folder(), kWidth, kHeight, kClipSeconds, kClips * kClipSeconds);
    return clips;
}

// Returns an owning pointer, so a pin passed straight into another call stays referenced until
// that call has returned.
CComPtr<IPin> FirstPin(IBaseFilter* f, bool input)
{
    CComPtr<IPin> p;
    input ? QVXDSTimeline::GetInputPin(f, &p, 0) : QVXDSTimeline::GetOutputPin(f, &p, 0);
    return p;
}

// The production file writer's steps over a timeline of the clips.
struct Production {
    // Declared before the timeline, which is given its address, so that it is destroyed after it.
    // Keep this member order.
    QVXDSMovieConfig config;
    std::unique_ptr<QVXDSTimeline> timeline;
    CComPtr<IGraphBuilder> graph;

    // Lays out the timeline, lets the engine build its graph, takes off the preview ends and puts
    // compressor, mux and file writer in their place. It stops at the first checked step that
    // fails, and the members release what was built so far.
    bool Build(const QString& output)
    {
        timeline = std::make_unique<QVXDSTimeline>(nullptr, TRUE, TRUE);
        if (FAILED(timeline->SetVideoGroupFormat(kWidth, kHeight, 30)))
            return false;
        CComPtr<IAMTimelineComp> video;
        timeline->GetVideoComp(&video, timeline->GetVideoCompNum());
        CComPtr<IAMTimelineTrack> track;
        timeline->AddTrackToComp(video, &track, -1);
        for (int i = 0; i < kClips; ++i) {
            CComBSTR name(CString(Clips()[size_t(i)]));
            // The clips lie back to back: clip 1 runs from 200,000,000 to 400,000,000, that is
            // from second 20 to second 40. The clip's own range always starts at 0.
            const REFERENCE_TIME at = i * kClipSeconds * kSecond;
            if (FAILED(timeline->AddSourceToTrack(track, name, at, at + kClipSeconds * kSecond, 0,
                                                  kClipSeconds * kSecond, FALSE, 0)))
                return false;
        }
        // 16-bit stereo makes 4 bytes a sample frame, and 44100 * 4 = 176400 bytes a second.
        WAVEFORMATEX wfx{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
        if (FAILED(timeline->CreateAudioGroup(&wfx)))
            return false;
        CComPtr<IAMTimelineGroup> audio;
        timeline->GetAudioGroup(&audio);
        CComPtr<IAMTimelineComp> comp;
        timeline->AddCompToGroup(audio, &comp, -1);
        CComPtr<IAMTimelineTrack> sound;
        timeline->AddTrackToComp(comp, &sound, -1);
        CComBSTR tone{CString(Clips()[kClips])};
        const REFERENCE_TIME length = kClips * kClipSeconds * kSecond;
        if (FAILED(timeline->AddSourceToTrack(sound, tone, 0, length, 0, length, FALSE, 0)))
            return false;
        // The same codec and tag as the encoder in DirectLoop, so that both sides do comparable
        // work.
        config.SetString(u"VideoCompressor", u"MPEG-4 part 2");
        config.SetString(u"AviHandler", u"FMP4");
        // A heap copy, because wfx ends with this method while config lives on for the run.
        config.m_pAudioFormat = static_cast<WAVEFORMATEX*>(std::malloc(sizeof(WAVEFORMATEX)));
        *config.m_pAudioFormat = wfx;
        timeline->SetMovieConfig(&config);
        timeline->m_bNoVideoRenderer = TRUE;
        if (FAILED(timeline->PrepareSourcesForRender()) || FAILED(timeline->InitializeRenderEngine(TRUE)) ||
            FAILED(timeline->GetFilterGraph(&graph)))
            return false;
        timeline->SetShowZoomRects(FALSE);
        CComPtr<IBaseFilter> renderer, converter, mux, writer;
        // The sound has to go to the mux instead of a device. A graph without this renderer is no
        // error.
        graph->FindFilterByName(u"Plindorex Audio Renderer", &renderer);
        if (renderer)
            graph->RemoveFilter(renderer);
        CComPtr<IPin> audioPin, videoOut;
        timeline->GetRenderEngine()->GetGroupOutputPin(timeline->GetAudioPin(), &audioPin);
        // The group's output pin must be free before AddMovieAudio can connect it to the mux.
        audioPin->Disconnect();
        if (FAILED(graph->FindFilterByName(u"Color Space Converter", &converter)))
            return false;
        // Ask for the upstream pin before removing the converter: removal breaks the connection,
        // and the pin could no longer be found this way.
        FirstPin(converter, true)->ConnectedTo(&videoOut);
        graph->RemoveFilter(converter);
        if (!videoOut || FAILED(QVXDSTimeline::AddFilter(graph, CLSID_AviDest, u"AVI Mux", &mux)) ||
            FAILED(QVXDSTimeline::AddFilter(graph, CLSID_FileWriter, u"Plindorex File Writer", &writer)))
            return false;
        CComQIPtr<IFileSinkFilter>(writer)->SetFileName(reinterpret_cast<LPCOLESTR>(output.utf16()), nullptr);
        if (FAILED(timeline->AddMovieVidComp(graph, videoOut, FirstPin(mux, true))))
            return false;
        CComPtr<IPin> muxAudio;
        // Looked up after the video has taken the mux's first input, so that the pin found here is
        // another one.
        QVXDSTimeline::GetUnconnectedPin(mux, PINDIR_INPUT, &muxAudio);
        if (!muxAudio || FAILED(timeline->AddMovieAudio(graph, audioPin, muxAudio)) ||
            FAILED(QVXDSTimeline::ConnectFilters(graph, mux, writer)))
            return false;
        // Without a clock the graph runs as fast as its filters can work instead of at playing
        // speed.
        CComQIPtr<IMediaFilter>(graph)->SetSyncSource(nullptr);
        return true;
    }
    // Waits up to 900,000 ms, or 15 minutes. On a timeout code does not become EC_COMPLETE, so a
    // timeout counts as failure just as an aborted run does. The graph is stopped in either case,
    // within the caller's timing.
    bool Run()
    {
        CComQIPtr<IMediaControl> control(graph);
        if (FAILED(control->Run()))
            return false;
        LONG code = 0;
        CComQIPtr<IMediaEvent>(graph)->WaitForCompletion(900000, &code);
        control->Stop();
        return code == EC_COMPLETE;
    }
};

// Decode, RGB32 and back, encode, mux: the frames written, or -1.
int DirectLoop(const QString& output)
{
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "avi", output.toUtf8().constData()) < 0)
        return -1;
    const AVCodec* mpeg4 = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVCodecContext* enc = avcodec_alloc_context3(mpeg4);
    enc->width = kWidth;
    enc->height = kHeight;
    enc->time_base = AVRational{1, 30};
    enc->framerate = AVRational{30, 1};
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->codec_tag = MKTAG('F', 'M', 'P', '4');
    enc->thread_count = 1;
    enc->gop_size = kKeyFrames;
    // Puts the codec headers into the context's extradata instead of the packets. It must be set
    // before avcodec_open2, and the stream parameters are copied after opening so that they
    // include that extradata.
    enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(enc, mpeg4, nullptr) < 0)
        return -1;
    AVStream* vs = avformat_new_stream(out, nullptr);
    avcodec_parameters_from_context(vs->codecpar, enc);
    vs->time_base = enc->time_base;

    AVFormatContext* wav = nullptr;
    if (avformat_open_input(&wav, Clips()[kClips].toUtf8().constData(), nullptr, nullptr) < 0)
        return -1;
    avformat_find_stream_info(wav, nullptr);
    AVStream* as = avformat_new_stream(out, nullptr);
    avcodec_parameters_copy(as->codecpar, wav->streams[0]->codecpar);
    // Clears the tag copied from the input container, so that the AVI muxer chooses its own.
    as->codecpar->codec_tag = 0;
    as->time_base = AVRational{1, 44100};
    // Both streams must be complete by now, since the header describes them.
    if (avio_open(&out->pb, output.toUtf8().constData(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(out, nullptr) < 0)
        return -1;

    AVPacket* pkt = av_packet_alloc();
    AVPacket* encoded = av_packet_alloc();
    AVFrame* decoded = av_frame_alloc();
    AVFrame* yuv = av_frame_alloc();
    yuv->format = AV_PIX_FMT_YUV420P;
    yuv->width = kWidth;
    yuv->height = kHeight;
    // Allocates by the format and size set just above, so those have to come first.
    av_frame_get_buffer(yuv, 0);
    std::vector<uint8_t> rgb(std::size_t(kWidth) * kHeight * 4);
    SwsContext* toRgb = nullptr;
    // Sizes and formats are fixed here, so one context serves the whole run. BGR0 reads the bytes
    // written as BGRA and ignores the fourth. toRgb has to wait for the first decoded frame to
    // know its source format.
    SwsContext* toYuv = sws_getContext(kWidth, kHeight, AV_PIX_FMT_BGR0, kWidth, kHeight, AV_PIX_FMT_YUV420P,
                                       SWS_BILINEAR, nullptr, nullptr, nullptr);
    // Runs on across clips, so the first frame of the second clip gets timestamp 600 and not 0.
    int64_t next = 0;
    int frames = 0;
    // One frame may yield no packet or several, hence the loop. A null frame flushes the encoder.
    // The interleaved write takes over the packet's data and leaves it blank, so encoded can be
    // used again without an unref.
    auto write = [&](AVFrame* f) {
        avcodec_send_frame(enc, f);
        while (avcodec_receive_packet(enc, encoded) == 0) {
            // Writing the header may change the stream's time base, so the timestamps are
            // converted from the encoder's.
            av_packet_rescale_ts(encoded, enc->time_base, vs->time_base);
            encoded->stream_index = vs->index;
            av_interleaved_write_frame(out, encoded);
        }
    };
    // The sound goes in as it stands, a second ahead of the pictures.
    int64_t soundWritten = 0;
    // Copies whole packets until the sound reaches the given sample position, so it may run past
    // it by part of a packet. Size / 4 turns bytes into 16-bit stereo samples, and the running
    // total serves as timestamp. It borrows pkt, which must be empty when this is called.
    auto sound = [&](int64_t until) {
        while (soundWritten < until && av_read_frame(wav, pkt) >= 0) {
            const int64_t samples = pkt->size / 4;
            pkt->stream_index = as->index;
            pkt->pts = pkt->dts = soundWritten;
            pkt->duration = samples;
            soundWritten += samples;
            av_interleaved_write_frame(out, pkt);
        }
    };
    for (int c = 0; c < kClips; ++c) {
        AVFormatContext* in = nullptr;
        if (avformat_open_input(&in, Clips()[size_t(c)].toUtf8().constData(), nullptr, nullptr) < 0)
            return -1;
        avformat_find_stream_info(in, nullptr);
        const int index = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const AVCodec* codec = avcodec_find_decoder(in->streams[index]->codecpar->codec_id);
        AVCodecContext* dec = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(dec, in->streams[index]->codecpar);
        dec->thread_count = 1;
        avcodec_open2(dec, codec, nullptr);
        auto drain = [&] {
            while (avcodec_receive_frame(dec, decoded) == 0) {
                // Gives back the same context while the source size and format stay the same, and
                // replaces it when they change.
                toRgb = sws_getCachedContext(toRgb, decoded->width, decoded->height, AVPixelFormat(decoded->format),
                                             kWidth, kHeight, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
                uint8_t* dst[4] = {rgb.data(), nullptr, nullptr, nullptr};
                int stride[4] = {kWidth * 4, 0, 0, 0};
                sws_scale(toRgb, decoded->data, decoded->linesize, 0, decoded->height, dst, stride);
                const uint8_t* src[4] = {rgb.data(), nullptr, nullptr, nullptr};
                // The encoder may still hold a reference to the last picture's buffers; without
                // this the next conversion would overwrite them.
                av_frame_make_writable(yuv);
                sws_scale(toYuv, src, stride, 0, kHeight, yuv->data, yuv->linesize);
                yuv->pts = next++;
                // After the first frame next is 1, giving 31 * 44100 / 30 = 45570 samples, a
                // little over one second of sound.
                sound((next + 30) * 44100 / 30);
                write(yuv);
                ++frames;
            }
        };
        while (av_read_frame(in, pkt) >= 0) {
            if (pkt->stream_index == index)
                avcodec_send_packet(dec, pkt);
            // Released before drain and not after it, because drain calls sound, which reads into
            // the same packet.
            av_packet_unref(pkt);
            drain();
        }
        // A null packet tells the decoder that the input has ended, so that it hands out the
        // frames it still holds.
        avcodec_send_packet(dec, nullptr);
        drain();
        avcodec_free_context(&dec);
        avformat_close_input(&in);
    }
    // Flushed once after the last clip, because a flushed encoder takes no further frames.
    write(nullptr);
    // No position limit: the rest of the tone is written, and this must happen before the trailer
    // closes the file's index.
    sound(INT64_MAX);
    av_write_trailer(out);
    avio_closep(&out->pb);
    avformat_free_context(out);
    avformat_close_input(&wav);
    sws_freeContext(toRgb);
    sws_freeContext(toYuv);
    av_frame_free(&decoded);
    av_frame_free(&yuv);
    av_packet_free(&pkt);
    av_packet_free(&encoded);
    avcodec_free_context(&enc);
    return frames;
}

using Clock = std::chrono::steady_clock;

// Runs once per process and keeps the result, a failure included. The variables are set before
// anything is registered or loaded, so that they are in the environment when that code runs. The
// folder is static because they point into it until exit.
bool LoadFilterLibrary()
{
    static const bool loaded = [] {
        static QTemporaryDir home;
        setenv("TAVEX_HOME", home.path().toLocal8Bit().constData(), 1);
        setenv("TAVEX_MACHINE_REGISTRY", (home.path() + QStringLiteral("/machine.json")).toLocal8Bit().constData(), 1);
        setenv("TAVEX_SOUND", "null", 1);
        tavex::dshow::RegisterSystemFilters();
        HRESULT hr = S_OK;
        const tavex::com::InprocServer* server =
            tavex::com::LoadInprocServer(QStringLiteral(TAVEX_FILTERS_LIBRARY), &hr);
        // Only S_OK counts; another success code such as S_FALSE is taken as a failure.
        return server && server->DllRegisterServer() == S_OK;
    }();
    return loaded;
}

void BM_ProductionAgainstLoop(benchmark::State& state)
{
    if (Clips().size() != kClips + 1) {
        state.SkipWithError("ffmpeg could not make the clips");
        return;
    }
    if (!LoadFilterLibrary()) {
        state.SkipWithError("the filter library could not be registered");
        return;
    }
    double productionMs = 0, loopMs = 0;
    int runs = 0;
    for (auto _ : state) {
        Production production;
        if (!production.Build(Folder().filePath(QStringLiteral("produced.avi")))) {
            state.SkipWithError("the production graph could not be built");
            return;
        }
        const auto p0 = Clock::now();
        const bool produced = production.Run();
        const auto p1 = Clock::now();
        const int frames = DirectLoop(Folder().filePath(QStringLiteral("direct.avi")));
        const auto l1 = Clock::now();
        // Three clips of 20 s at 30 frames a second make 1800 frames. A shorter loop, or its -1,
        // ends the benchmark before the counters are worked out, so runs is never 0 there.
        if (!produced || frames != kClips * kClipSeconds * 30) {
            state.SkipWithError("a run did not finish");
            return;
        }
        productionMs += std::chrono::duration<double, std::milli>(p1 - p0).count();
        loopMs += std::chrono::duration<double, std::milli>(l1 - p1).count();
        ++runs;
    }
    state.counters["production_ms"] = productionMs / runs;
    state.counters["loop_ms"] = loopMs / runs;
    // Loop time over production time: 6000 ms against 4000 ms gives 1.5, the production being the
    // faster one.
    state.counters["speed_ratio"] = loopMs / productionMs;
    std::printf("timeline production speed / direct loop: %.3f (production %.0f ms, loop %.0f ms)\n",
                loopMs / productionMs, productionMs / runs, loopMs / runs);
}
BENCHMARK(BM_ProductionAgainstLoop)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
