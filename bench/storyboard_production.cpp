// A storyboard's production through the presenter's writer against the media
// layer's writer on the same timeline in the same process: a title, the
// three 1280x720 MPEG-4 clips of the timeline production bench (4 s each,
// made by ffmpeg at start) with a tone, another title, and one-second fade
// transitions between them, assembled on the Present engine as the Present
// player assembles a storyboard; uncompressed PCM sound, mpeg4 video. The
// presenter's run is the whole CFileWriter::Write: the progress dialog
// (offscreen), its worker, its 100 ms timer and the graph events; the
// baseline builds and runs the same output graph and waits for its end. The
// ratio benchmark prints baseline / presenter (goal: near 1.0, the dialog
// costing little).
#include <presenter/FileWriter.h>
#include <presenter/FileWritingProgressDlg.h>

#include <presenter/clips/ClipTimeline.h>
#include <presenter/clips/TitleClip.h>

#include <media/CDShowControl.h>
#include <media/audionotes/GraphNotify.h>
#include <media/QVXDSFileWriter.h>
#include <media/facts/QVXDSMovieConfig.h>
#include <timeline/QVXDSTimeline.h>
#include <timeline/TransitionList.h>

#include <platform/dshow/DShow.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>

#include <platform/com/ComPtr.h>
#include <platform/com/ComRuntime.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <bench/common/ProductionClips.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr REFERENCE_TIME kSecond = 10000000;
constexpr int kWidth = 1280, kHeight = 720, kClips = 3, kClipSeconds = 4;

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

const std::vector<QString>& Media()
{
    static const std::vector<QString> media =
        tavex::bench::MakeProductionClips(Folder(), kWidth, kHeight, kClipSeconds, kClips * kClipSeconds + 8);
    return media;
}

// The storyboard on the engine: title, clips, title, each after the one
// before, a fade transition of a second between neighbours, and the tone
// under the whole.
struct Storyboard {
    QVXDSMovieConfig config;
    std::unique_ptr<CDShowControl> engine;
    std::vector<std::unique_ptr<CTitleClip>> titles;

    QVXDSTimeline* Timeline() const { return engine ? engine->GetTimeline() : nullptr; }

    bool Build()
    {
        engine = std::make_unique<CDShowControl>(nullptr);
        CDShowClipTimeline target(*engine);
        for (const char16_t* name : {u"Highlights", u"The End"}) {
            auto title = std::make_unique<CTitleClip>();
            title->SetName(name);
            title->SetDuration(2 * kSecond);
            titles.push_back(std::move(title));
        }
        std::vector<std::pair<LONGLONG, LONGLONG>> transitions;
        LONGLONG at = 0;
        const auto transition = [&] { transitions.emplace_back(at, at + kSecond); };
        at = titles[0]->AddToTimeline(target, at, kWidth, kHeight);
        for (int i = 0; i < kClips; ++i) {
            transition();
            const CString name(Media()[size_t(i)]);
            if (FAILED(engine->AddClip(kVideoTrack, name, at, at + kClipSeconds * kSecond, 0, kClipSeconds * kSecond,
                                       FALSE, FALSE, FALSE)))
                return false;
            at += kClipSeconds * kSecond;
        }
        transition();
        at = titles[1]->AddToTimeline(target, at, kWidth, kHeight);
        // Each transition puts its own length into the timeline.
        LONGLONG shift = 0;
        for (auto [start, stop] : transitions) {
            tagTRANSITION record;
            record.strTransName = u"Fade";
            record.rtStart = start + shift;
            record.rtStop = stop + shift;
            engine->AddCameraTransition(&record);
            shift += stop - start;
        }
        const LONGLONG length = at + shift;
        if (FAILED(engine->AddAudioClip(kAudioTrack, CString(Media()[kClips]), 0, length, 0, length, 0, FALSE, FALSE,
                                        FALSE)))
            return false;
        engine->UpdateVideoFormat(TRUE);
        engine->UpdateCameraFormat();
        if (!Timeline())
            return false;
        WAVEFORMATEX wfx{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
        config.m_nProductionFormat = 0;
        config.SetString(u"VideoCompressor", u"MPEG-4 part 2");
        config.SetString(u"AviHandler", u"FMP4");
        config.m_strAudioCompressor = u"PCM";
        std::free(config.m_pAudioFormat);
        config.m_pAudioFormat = static_cast<WAVEFORMATEX*>(std::malloc(sizeof(WAVEFORMATEX)));
        *config.m_pAudioFormat = wfx;
        return true;
    }
};

// The platform's filters and the filter library's, registered once.
bool LoadFilters()
{
    static const bool loaded = [] {
        // A home of its own: the bench touches no real settings or sound.
        static QTemporaryDir home;
        setenv("TAVEX_HOME", home.path().toLocal8Bit().constData(), 1);
        setenv("TAVEX_MACHINE_REGISTRY", (home.path() + QStringLiteral("/machine.json")).toLocal8Bit().constData(), 1);
        setenv("TAVEX_SOUND", "null", 1);
        tavex::dshow::RegisterSystemFilters();
        // The graph's events reach the progress dialog's window.
        InstallGraphNotifyPoster();
        HRESULT hr = S_OK;
        const tavex::com::InprocServer* server =
            tavex::com::LoadInprocServer(QStringLiteral(TAVEX_FILTERS_LIBRARY), &hr);
        return server && server->DllRegisterServer() == S_OK;
    }();
    return loaded;
}

double ThroughPresenter(Storyboard& board)
{
    CFileWriter writer;
    CFileWritingProgressDlg dialog(&writer);
    writer.SetProductionSettings(&board.config, u"Storyboard", nullptr);
    writer.SetSource(board.Timeline());
    writer.SetTempFolder(CString(Folder().path()));
    writer.AttachProgressDialog(&dialog);
    CString path;
    const auto start = std::chrono::steady_clock::now();
    const CFileWriter::Outcome outcome = writer.Write(path, nullptr);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    QFile::remove(path.qt());
    return outcome == CFileWriter::Outcome::Produced ? seconds : -1;
}

double ThroughMediaWriter(Storyboard& board)
{
    QVXDSFileWriter writer;
    writer.SetProductionSettings(&board.config, u"Storyboard", nullptr);
    writer.SetSource(board.Timeline());
    const CString path(Folder().filePath(QStringLiteral("baseline.avi")));
    const auto start = std::chrono::steady_clock::now();
    if (FAILED(writer.WriteAviToFile(path, TRUE, nullptr)))
        return -1;
    CComPtr<IGraphBuilder> graph;
    writer.GetFilterGraph(&graph);
    LONG code = 0;
    CComQIPtr<IMediaEvent>(graph.p)->WaitForCompletion(INFINITE, &code);
    writer.StopWriting();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    QFile::remove(path.qt());
    return code == EC_COMPLETE ? seconds : -1;
}

void BM_StoryboardProduction(benchmark::State& state)
{
    if (Media().empty()) {
        state.SkipWithError("ffmpeg is not installed");
        return;
    }
    if (!LoadFilters()) {
        state.SkipWithError("the filter library could not be loaded");
        return;
    }
    Storyboard board;
    if (!board.Build()) {
        state.SkipWithError("the storyboard's timeline could not be built");
        return;
    }
    double presenter = 0, baseline = 0;
    for (auto _ : state) {
        const double p = ThroughPresenter(board);
        const double b = ThroughMediaWriter(board);
        if (p < 0 || b < 0) {
            state.SkipWithError("a production failed");
            return;
        }
        presenter += p;
        baseline += b;
        state.SetIterationTime(p);
    }
    const double ratio = presenter > 0 ? baseline / presenter : 0;
    state.counters["baseline_over_presenter"] = ratio;
    std::printf("storyboard production: baseline / presenter = %.3f\n", ratio);
}
BENCHMARK(BM_StoryboardProduction)->UseManualTime()->Iterations(2)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
