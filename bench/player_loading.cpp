// Loading a recording into the player: three segments, each a screen video,
// a camera video and a sound file (frame-numbered AVIs of 10 s at 10 fps,
// 160 x 120 and 80 x 60, and a 10 s tone), laid out on a fresh camera
// player engine as the Analyze player does it (the layout, which measures
// every file, the group formats and the graph rebuild). Against it, in the
// same process, libavformat opens and probes the same nine files. Counters:
// the medians in ms and player_over_libav, their ratio.
#include <bench/common/FilterBenchMain.h>
#include <player/SessionTimeline.h>

#include <media/CDShowControl.h>
#include <timeline/QVXDSTimeline.h>
#include <tools/mediagen/MediaFixtures.h>

#include <platform/com/ComRuntime.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

const SessionMediaFiles& Recording()
{
    static QTemporaryDir dir;
    static const SessionMediaFiles media = [] {
        SessionMediaFiles files;
        for (int i = 0; i < 3; ++i) {
            const QString base = dir.path() + QStringLiteral("/segment%1").arg(i);
            tavex::mediagen::AviSpec screen;
            screen.width = 160;
            screen.height = 120;
            screen.rate = 10;
            screen.frames = 100;
            tavex::mediagen::AviSpec camera = screen;
            camera.width = 80;
            camera.height = 60;
            if (!tavex::mediagen::WriteFrameNumberedAvi(base + QStringLiteral("s.avi"), screen) ||
                !tavex::mediagen::WriteFrameNumberedAvi(base + QStringLiteral("c.avi"), camera) ||
                !tavex::mediagen::WriteToneWav(base + QStringLiteral("a.wav"), 22050, 1, 10.0, 440.0, 8000))
                return SessionMediaFiles{};
            files.screens.push_back(CString(base + QStringLiteral("s.avi")));
            files.cameras.push_back(CString(base + QStringLiteral("c.avi")));
            files.audios.push_back(CString(base + QStringLiteral("a.wav")));
        }
        return files;
    }();
    return media;
}

// What the Analyze player does with a recording after stopping its engine.
bool LoadOnce(const SessionMediaFiles& media)
{
    CDShowControl engine(nullptr);
    CSessionTimelineTarget target(engine);
    if (LayOutSessionTimeline(media, target, false) != 0)
        return false;
    engine.UpdateVideoFormat(TRUE);
    if (QVXDSTimeline* timeline = engine.GetTimeline())
        timeline->UpdateAudioGroupFormat(TRUE);
    engine.UpdateCameraFormat();
    engine.Refresh(0, TRUE);
    engine.KillActionThread(TRUE);
    return engine.GetTrackStop(0) > 0;
}

// The same nine files opened and probed by libavformat.
bool ProbeOnce(const SessionMediaFiles& media)
{
    for (const auto* list : {&media.screens, &media.cameras, &media.audios})
        for (const CString& file : *list) {
            AVFormatContext* context = nullptr;
            const QByteArray path = file.qt().toLocal8Bit();
            if (avformat_open_input(&context, path.constData(), nullptr, nullptr) < 0)
                return false;
            const bool probed = avformat_find_stream_info(context, nullptr) >= 0;
            avformat_close_input(&context);
            if (!probed)
                return false;
        }
    return true;
}

void BM_LoadThreeSegmentRecording(benchmark::State& state)
{
    const SessionMediaFiles& media = Recording();
    if (media.screens.size() != 3) {
        state.SkipWithError("the media could not be made");
        return;
    }
    std::vector<double> player, libav;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!LoadOnce(media)) {
            state.SkipWithError("the player did not load the recording");
            return;
        }
        const auto t1 = Clock::now();
        if (!ProbeOnce(media)) {
            state.SkipWithError("libavformat did not probe the files");
            return;
        }
        const auto t2 = Clock::now();
        player.push_back(Ms(t1 - t0));
        libav.push_back(Ms(t2 - t1));
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double playerMedian = Median(player), libavMedian = Median(libav);
    state.counters["player_median_ms"] = playerMedian;
    state.counters["libav_probe_median_ms"] = libavMedian;
    state.counters["player_over_libav"] = libavMedian > 0 ? playerMedian / libavMedian : 0;
    std::printf("player loading: %.2f ms, libavformat probing: %.2f ms, ratio %.2f\n", playerMedian, libavMedian,
                libavMedian > 0 ? playerMedian / libavMedian : 0.0);
}
BENCHMARK(BM_LoadThreeSegmentRecording)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return tavex::bench::RunFilterBenchMain(argc, argv, "player loading", QStringLiteral(TAVEX_FILTERS_LIBRARY),
                                            [] { Recording(); });
}
