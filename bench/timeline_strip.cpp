// The player's timeline strip over a 60-minute recording with 100,000
// markers (a filter matching a third of them) and a task of 100 segments:
// a full repaint and a scroll step of a tenth of the view, each against as
// many QPainter::fillRect calls as the paint drew objects into the same
// pictures (a marker that a later identical one in its pixel covers is not
// drawn); and the marker rebuild against walking the same hits and marker
// list without making objects. Prints the ratios (goal: each paint within
// 16 ms).
#include <player/timeline/PlayerPanelView.h>
#include <player/timeline/tests/FakeEvents.h>

#include <project/QVXSorvaSession.h>

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

using timeline_test::FakeMarker;
using timeline_test::FakeMarkerStream;
using timeline_test::FakeTask;

namespace {

// Times painting, scrolling and marker rebuilding of one strip, each beside a baseline doing
// comparable raw work. Main builds a single Strip, and the benchmarks share it through g_strip,
// including its current zoom. They depend on running in the order registered: the paint benchmarks
// leave their object counts in globals that the fillRect baselines read afterwards. The reporter
// collects the times in g_times, from which main prints the ratios.
constexpr LONGLONG kLength = 36000000000LL; // 60 minutes
constexpr int kMarkers = 100000;
const GUID kRecording = tavex::com::GuidLiteral("{0D1E2F30-4152-6374-8596-A7B8C9DAEBFC}");

struct Strip {
    Strip()
    {
        stream = new FakeMarkerStream;
        // Markers are 360,000 units or 36 ms apart, with types cycling through 1, 2 and 3. The
        // filter for type 1 below thus matches 33,334 of them.
        for (int i = 0; i < kMarkers; ++i)
            stream->markers.push_back(new FakeMarker(static_cast<LONGLONG>(i) * (kLength / kMarkers), 1 + i % 3));
        recording = std::make_shared<QVXSorvaSession>(nullptr);
        recording->AddStream(stream);
        view.Create(nullptr, u"", WS_CHILD, RECT{0, 0, 1000, 70}, nullptr, 1);
        view.GetWidget()->setGeometry(0, 0, 1000, 70);
        view.GetScale()->SetWidth(1000);
        // Set before SetRecording passes an id; it answers any id with the same session. The
        // lambda captures this, so a Strip must not be copied or moved.
        view.SetRecordingLookup([this](const GUID&) { return recording; });
        view.SetLength(kLength);
        view.SetRecording(kRecording);
        view.SetMarkerFilter(FakeMarkerStream::MakeCriteria({1}), false, nullptr, nullptr);
        std::vector<std::pair<LONGLONG, LONGLONG>> parts;
        // Each segment fills the first half of a 36 s slot: segment 1 runs from 36 s to 54 s.
        for (int i = 0; i < 100; ++i)
            parts.emplace_back(i * (kLength / 100), i * (kLength / 100) + kLength / 200);
        // Attach takes over the new object's reference without adding another.
        task.Attach(new FakeTask(parts));
        view.ShowTask(task);
        view.ZoomToAll();
        // Made once the lines have their sizes, and in the order of Lines(), because PaintAll
        // pairs pictures and lines by index.
        for (CPanelLine* line : Lines())
            pictures.emplace_back(line->GetWidget()->size(), QImage::Format_RGB32);
    }
    ~Strip() { stream->Release(); }
    std::vector<CPanelLine*> Lines() const
    {
        return {view.GetZoomLine(), view.GetSegmentsLine(), view.GetMarkerLine()};
    }
    // Paints every line whole; the number of objects drawn.
    int PaintAll()
    {
        int drawn = 0;
        const auto lines = Lines();
        for (size_t i = 0; i < lines.size(); ++i) {
            lines[i]->PaintInto(pictures[i], QRegion(pictures[i].rect()));
            drawn += lines[i]->DrawnInLastPaint();
        }
        return drawn;
    }
    // Splits the calls evenly over the pictures, at least one each while any are left: 300 gives
    // 100 per picture, while 2 gives one to each of the first two. The x position wraps at the
    // picture's width.
    void FillRects(int count)
    {
        int left = count;
        for (QImage& picture : pictures) {
            QPainter dc(&picture);
            const int share = std::max(1, count / static_cast<int>(pictures.size()));
            for (int i = 0; i < share && left > 0; ++i, --left)
                dc.fillRect(QRect((i * 7) % picture.width(), 0, 16, 16), QColor(i & 255, 80, 160));
        }
    }

    FakeMarkerStream* stream = nullptr;
    std::shared_ptr<QVXSorvaSession> recording;
    CComPtr<FakeTask> task;
    CPlayerPanelView view;
    std::vector<QImage> pictures;
};

Strip* g_strip = nullptr;
std::map<std::string, double> g_times;
// Both stay 0 until their paint benchmark has run; a baseline selected on its own would then fill
// nothing.
int g_fullDrawn = 0, g_scrollDrawn = 0;

void BM_FullRepaint(benchmark::State& state)
{
    // Another benchmark may have left the view zoomed in, so the full range is restored outside
    // the timing.
    g_strip->view.ZoomToAll();
    for (auto _ : state)
        g_fullDrawn = g_strip->PaintAll();
    state.counters["objects"] = g_fullDrawn;
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

void BM_FullRepaintFillRects(benchmark::State& state)
{
    for (auto _ : state)
        g_strip->FillRects(g_fullDrawn);
}
BENCHMARK(BM_FullRepaintFillRects)->Unit(benchmark::kMillisecond);

void BM_ScrollStep(benchmark::State& state)
{
    tagTIMESCALE* scale = g_strip->view.GetScale();
    // Starts with a tenth of the recording in view, 6 minutes, so that each step moves by 36 s.
    g_strip->view.ZoomToRange(0, kLength / 10);
    for (auto _ : state) {
        const LONGLONG span = scale->visibleEnd - scale->visibleStart;
        LONGLONG next = scale->visibleStart + span / 10;
        // Goes back to the start when the next view would pass the end, so any number of
        // iterations can run.
        if (next + span > kLength)
            next = 0;
        g_strip->view.ZoomToRange(next, next + span);
        g_scrollDrawn = g_strip->PaintAll();
    }
    state.counters["objects"] = g_scrollDrawn;
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMillisecond);

void BM_ScrollStepFillRects(benchmark::State& state)
{
    for (auto _ : state)
        g_strip->FillRects(g_scrollDrawn);
}
BENCHMARK(BM_ScrollStepFillRects)->Unit(benchmark::kMillisecond);

void BM_RebuildMarkers(benchmark::State& state)
{
    for (auto _ : state)
        g_strip->view.RebuildMarkers();
    state.counters["objects"] = g_strip->view.GetMarkerCount();
}
BENCHMARK(BM_RebuildMarkers)->Unit(benchmark::kMillisecond);

// The same search, hits and marker list walked, nothing made.
void BM_WalkHitsAndMarkers(benchmark::State& state)
{
    FakeMarkerStream* stream = g_strip->stream;
    SAFEARRAY* criteria = FakeMarkerStream::MakeCriteria({1});
    for (auto _ : state) {
        LONGLONG sum = 0;
        // The stream is shared with the view, so its criteria are saved here and put back after
        // the search. The saved array belongs to this loop and is destroyed each time.
        SAFEARRAY* saved = nullptr;
        stream->GetSearchCriteria(&saved);
        stream->SetSearchCriteria(criteria);
        // Makes the same calls per marker for both lists: interface, type, time and colour. The
        // sum uses the results, so that the reads cannot be optimised away.
        auto walk = [&](IEnumTavexEvent* events) {
            for (;;) {
                ITavexEvent* event = nullptr;
                ULONG fetched = 0;
                if (events->Next(1, &event, &fetched) != S_OK || !event)
                    break;
                CComPtr<ITavexEventMarker> marker;
                event->QueryInterface(__uuidof(ITavexEventMarker), reinterpret_cast<void**>(&marker));
                int type = 0;
                marker->GetMarkerType(&type);
                VARIANT t, d;
                marker->GetTime(&t, &d);
                sum += t.llVal + g_strip->recording->GetMarkerColor(type);
                event->Release();
            }
        };
        CComPtr<IEnumTavexEvent> hits;
        ULONG count = 0;
        stream->RunSearch(&hits, &count);
        walk(hits);
        stream->SetSearchCriteria(saved);
        SafeArrayDestroy(saved);
        CComPtr<IEnumTavexEvent> all;
        // The second pass goes over the recording's marker list, so a marker that matched the
        // search is visited twice.
        g_strip->recording->EnumMarkerEvents(&all);
        walk(all);
        benchmark::DoNotOptimize(sum);
    }
    // One criteria array serves all iterations and is freed only after the last.
    SafeArrayDestroy(criteria);
}
BENCHMARK(BM_WalkHitsAndMarkers)->Unit(benchmark::kMillisecond);

class Ratio : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // These benchmarks set no fixed iteration count, so their names carry no suffix and
        // PrintRatio can look them up exactly.
        for (const Run& run : runs)
            g_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

void PrintRatio(const char* what, const char* a, const char* b)
{
    const double x = g_times[a], y = g_times[b];
    // A benchmark that did not run reads as 0 from the map; without a baseline time nothing is
    // printed, which also avoids dividing by zero.
    if (y > 0)
        std::printf("%s: %.2f (%.3f ms against %.3f ms)\n", what, x / y, x, y);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    // The environment is set before QApplication, which picks its platform when constructed.
    // TAVEX_HOME is always replaced, while a platform already chosen by the caller is kept.
    setenv("TAVEX_HOME", QFile::encodeName(home.path()).constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // Built after the application object, which its widgets need, and so destroyed before it.
    Strip strip;
    g_strip = &strip;
    benchmark::Initialize(&argc, argv);
    Ratio reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintRatio("strip full repaint / as many fillRects", "BM_FullRepaint", "BM_FullRepaintFillRects");
    PrintRatio("strip scroll step / as many fillRects", "BM_ScrollStep", "BM_ScrollStepFillRects");
    PrintRatio("marker rebuild / walking hits and markers", "BM_RebuildMarkers", "BM_WalkHitsAndMarkers");
    return 0;
}
