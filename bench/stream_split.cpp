// Splitting a 10-minute recording of three streams (camera 1, screen 2,
// audio 3; made by ffmpeg at start) into its screen and camera files through
// the splitter, against a remux of the same packets into two files with
// libavformat in the same process. The ratio benchmark runs both in one
// iteration and prints splitter / libavformat.
#include <project/WMVStreamSplit.h>

#include <tools/capturegen/RecordingFolders.h>

#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <chrono>
#include <cstdio>

namespace {

// Holds the fixture and the outputs of both splitters until the static directory is destroyed at
// exit, which deletes them.
const QString& Folder()
{
    static QTemporaryDir dir;
    static const QString path = dir.path();
    return path;
}

// The lambda runs once and its result is kept, failure included: an empty path means no fixture,
// and later calls do not try again. Callers must test for it before splitting.
const QString& Fixture()
{
    static const QString path = [] {
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
            return QString();
        const QString file = Folder() + QStringLiteral("/bench.cvd.asf");
        if (!tavex::capturegen::MakeCombinedAsf(file, 600, 2, true))
            return QString();
        return file;
    }();
    return path;
}

bool SplitThroughLayer(const QString& path)
{
    CWMVStreamSplit splitter;
    splitter.SetFileCount(1);
    const QString screen = Folder() + QStringLiteral("/layer.scr.asf");
    const QString camera = Folder() + QStringLiteral("/layer.cam.asf");
    // utf16() points into the QString itself, so screen and camera are named locals that outlive
    // the call.
    return SUCCEEDED(splitter.Split(reinterpret_cast<LPCWSTR>(path.utf16()), reinterpret_cast<LPCWSTR>(screen.utf16()),
                                    reinterpret_cast<LPCWSTR>(camera.utf16())));
}

// The same packets into two ASF files: index 0 (camera) to one, the rest to
// the other.
bool RemuxWithLibav(const QString& path)
{
    AVFormatContext* in = nullptr;
    // On failure avformat_open_input frees the context itself, so there is nothing to close here;
    // from the next step on, in must be closed on each way out.
    if (avformat_open_input(&in, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return false;
    if (avformat_find_stream_info(in, nullptr) < 0) {
        avformat_close_input(&in);
        return false;
    }
    const QByteArray names[2] = {(Folder() + QStringLiteral("/libav.scr.asf")).toUtf8(),
                                 (Folder() + QStringLiteral("/libav.cam.asf")).toUtf8()};
    // Null entries let the cleanup loop at the end tell which contexts were created.
    AVFormatContext* out[2] = {};
    // Both tables are indexed by input stream: target is the output file (0 screen, 1 camera),
    // index the stream's number within that file. For the three streams here target becomes 1, 0,
    // 0 and index 0, 0, 1.
    std::vector<int> target(in->nb_streams), index(in->nb_streams);
    // A failure from here on clears ok, which skips the remaining steps but still reaches the
    // cleanup.
    bool ok = true;
    for (int o = 0; o < 2 && ok; ++o)
        ok = avformat_alloc_output_context2(&out[o], nullptr, "asf", names[o].constData()) >= 0;
    for (unsigned i = 0; i < in->nb_streams && ok; ++i) {
        target[i] = i == 0 ? 1 : 0;
        AVStream* st = avformat_new_stream(out[target[i]], nullptr);
        ok = st && avcodec_parameters_copy(st->codecpar, in->streams[i]->codecpar) >= 0;
        if (ok) {
            // This is a request: writing the header may choose another time base, so the packet
            // loop reads it back from the output stream.
            st->time_base = AVRational{1, 1000};
            index[i] = st->index;
        }
    }
    // The header describes the streams, so it has to wait until they have all been added and the
    // file is open.
    for (int o = 0; o < 2 && ok; ++o)
        ok = avio_open(&out[o]->pb, names[o].constData(), AVIO_FLAG_WRITE) >= 0 &&
             avformat_write_header(out[o], nullptr) >= 0;
    AVPacket* packet = av_packet_alloc();
    while (ok && av_read_frame(in, packet) >= 0) {
        // Keep the input index: stream_index is overwritten below, while the rescale still needs
        // the input stream's time base.
        const unsigned s = static_cast<unsigned>(packet->stream_index);
        AVFormatContext* o = out[target[s]];
        packet->stream_index = index[s];
        av_packet_rescale_ts(packet, in->streams[s]->time_base, o->streams[index[s]]->time_base);
        // The muxer takes over the packet's reference and may hold it back to order the streams by
        // time. The packet comes back blank, so the unref below has nothing left to release.
        ok = av_interleaved_write_frame(o, packet) >= 0;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    for (AVFormatContext* o : out) {
        if (!o)
            continue;
        // The trailer also flushes packets still queued for interleaving, so it goes before the
        // close. After a failure it is left out, since the header may never have been written.
        if (ok && o->pb)
            ok = av_write_trailer(o) >= 0;
        if (o->pb)
            avio_closep(&o->pb);
        avformat_free_context(o);
    }
    avformat_close_input(&in);
    return ok;
}

void BM_SplitThroughLayer(benchmark::State& state)
{
    // This first call also makes the fixture, which keeps its generation out of the timed loop.
    if (Fixture().isEmpty()) {
        state.SkipWithError("ffmpeg is not installed; no fixture");
        return;
    }
    for (auto _ : state)
        if (!SplitThroughLayer(Fixture()))
            state.SkipWithError("the split failed");
}
BENCHMARK(BM_SplitThroughLayer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_RemuxWithLibav(benchmark::State& state)
{
    if (Fixture().isEmpty()) {
        state.SkipWithError("ffmpeg is not installed; no fixture");
        return;
    }
    for (auto _ : state)
        if (!RemuxWithLibav(Fixture()))
            state.SkipWithError("the remux failed");
}
BENCHMARK(BM_RemuxWithLibav)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SplitOverRemuxRatio(benchmark::State& state)
{
    if (Fixture().isEmpty()) {
        state.SkipWithError("ffmpeg is not installed; no fixture");
        return;
    }
    using Clock = std::chrono::steady_clock;
    // The braces matter: a duration declared without them starts with an indeterminate value.
    Clock::duration layer{};
    Clock::duration libav{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const bool a = SplitThroughLayer(Fixture());
        const auto t1 = Clock::now();
        const bool b = RemuxWithLibav(Fixture());
        const auto t2 = Clock::now();
        if (!a || !b) {
            state.SkipWithError("a split failed");
            return;
        }
        layer += t1 - t0;
        libav += t2 - t1;
    }
    // Dividing the durations directly would give a whole number: 300 ms over 200 ms would be 1
    // instead of 1.5. Hence the conversion to seconds as double.
    const double ratio = std::chrono::duration<double>(layer).count() / std::chrono::duration<double>(libav).count();
    state.counters["split_over_remux"] = ratio;
    std::printf("splitter / libavformat remux of the same packets: %.3f\n", ratio);
}
// One iteration runs the splitter and the remux, so the time reported is their sum.
BENCHMARK(BM_SplitOverRemuxRatio)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
