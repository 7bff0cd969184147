// The graph view over a time-on-task set of 50 recordings with 20 tasks
// each: SetAnalysisSet (the four scalar windows built and filled) and the
// details-by-participant window painted at 800 x 600 (1,000 bars), against
// the same 1,000 bars, their 50 category labels and a value axis drawn with
// plain QPainter into an 800 x 600 image. Each figure is a median of five
// runs; the ratios are printed at the end.
#include <reporter/GraphKinds.h>
#include <reporter/ReportGraphView.h>

#include <analysis/CAnalysisCatalog.h>
#include <analysis/CTavexAnalysisSet.h>
#include <analysis/CTavexAnalysisToolBase.h>
#include <analysis/testing/GeneratedStudy.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

using namespace tavex::analysis::testing;

namespace {

// Sizes both sides of the comparison: the generated study and the hand-drawn bars. Changing it
// keeps the two workloads in step, but the slots in the plain drawing get narrower or wider.
constexpr int kRecordings = 50;
// Median real times keyed by benchmark function name, written by Ratio during the run and read by
// main afterwards. A benchmark left out by a command-line filter has no entry, so main's lookup
// yields 0.
std::map<std::string, double> g_times;

class Host : public CWnd
{
public:
    Host()
    {
        m_widget = new QWidget;
        m_widget->resize(800, 640);
        Attach(m_widget);
    }
    ~Host() override
    {
        // Detaching first means the CWnd base, which is destroyed after this body, no longer
        // refers to the deleted widget.
        Detach();
        delete m_widget;
    }

private:
    QWidget* m_widget;
};

// Built once in main, so generating the study and grouping its tasks stay outside the timings. The
// catalog is given a pointer into study, so study is declared first and destroyed last.
struct Fixture {
    Fixture() : study(kRecordings)
    {
        catalog.LoadTools();
        catalog.SetProject(&study.study);
        catalog.ChooseAnalysis(kToolTimeOnTask, 0);
        for (int task = 0; task < kGeneratedTasks; ++task) {
            CString name;
            name.Format(u"Task %d", task + 1);
            const int group = catalog.AddTaskGroup(name, u"");
            // Puts every session into the group, trying index task + 1 first and falling back to
            // task if that call returns false. For the group "Task 1" that means 1, then 0.
            for (const auto& session : study.study.sessions)
                if (!catalog.AddTask(group, session->uuid, &study.study, task + 1))
                    catalog.AddTask(group, session->uuid, &study.study, task);
        }
        // Attach takes over the returned reference without adding one, so the CComPtr's release
        // balances it.
        set.Attach(catalog.CreateAnalysisSet(nullptr));
    }
    CGeneratedStudy study;
    CAnalysisCatalog catalog;
    CComPtr<ITavexAnalysisSet> set;
};

// Points at a local of main, so it is valid only while main runs; it must be set before the
// benchmarks start.
Fixture* g_fixture = nullptr;

void BM_SetAnalysisSet(benchmark::State& state)
{
    // Declared before the view so that the parent outlives it.
    Host host;
    CReportGraphView view;
    CReportGraphView::SetCurrent(&view);
    view.CreateView(&host, 1);
    view.OnInitialUpdate();
    view.MoveWindow(0, 0, 800, 640);
    for (auto _ : state) {
        // A failure leaves by break rather than return, so the current view is still reset below
        // before the local view is destroyed.
        if (view.SetAnalysisSet(g_fixture->set, FALSE, TRUE, TRUE) != 1) {
            state.SkipWithError("no graphs");
            break;
        }
        benchmark::DoNotOptimize(view.GetGraphs().size());
    }
    CReportGraphView::SetCurrent(nullptr);
}
BENCHMARK(BM_SetAnalysisSet)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PaintDetails(benchmark::State& state)
{
    QWidget parent;
    parent.resize(800, 600);
    std::unique_ptr<CGraphWndBase> graph = CreateGraphWnd(3, nullptr, false, true);
    graph->Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 800, 600}, &parent, 1);
    // Filling happens before the loop, so the timing covers only rendering the filled window.
    if (FAILED(graph->FillData(g_fixture->set, nullptr))) {
        state.SkipWithError("no fill");
        return;
    }
    // What the window holds: 20 task series over 50 participants.
    state.counters["series"] = static_cast<double>(graph->GetSeriesData().size());
    state.counters["categories"] = static_cast<double>(graph->GetCategories().size());
    QImage image(800, 600, QImage::Format_RGB32);
    for (auto _ : state) {
        graph->GetWidget()->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
    graph->DestroyWindow();
}
BENCHMARK(BM_PaintDetails)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same picture's substance by hand: every bar of the details graph (a
// series per task over 50 participants), the labels and the axis.
void BM_PaintBarsByQPainter(benchmark::State& state)
{
    std::vector<double> values(static_cast<size_t>(kRecordings * kGeneratedTasks));
    // Values cycle from 60 to 156, so no bar is empty, and with 1,000 bars the top is 156.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = 60.0 + static_cast<double>(i % 97);
    const double top = *std::max_element(values.begin(), values.end());
    QImage image(800, 600, QImage::Format_RGB32);
    const QRectF plot(60, 40, 700, 480);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::white);
        painter.drawRect(plot);
        for (int tick = 0; tick <= 5; ++tick) {
            // Ticks climb from the bottom edge, 520, to the top, 40. Tick 2 lies at 520 - 480 * 2
            // / 5 = 328 and is labelled 62.4.
            const double y = plot.bottom() - plot.height() * tick / 5;
            painter.drawLine(QPointF(plot.left() - 4, y), QPointF(plot.left(), y));
            painter.drawText(QRectF(0, y - 8, plot.left() - 6, 16), Qt::AlignRight, QString::number(top * tick / 5));
        }
        // Each participant gets 700 / 50 = 14 units. Dividing by one more than the task count
        // leaves a bar's width as a gap between participants.
        const double slot = plot.width() / kRecordings, bar = slot / (kGeneratedTasks + 1);
        for (int r = 0; r < kRecordings; ++r) {
            painter.drawText(QRectF(plot.left() + r * slot, plot.bottom() + 2, slot, 14), Qt::AlignCenter,
                             QStringLiteral("P%1").arg(r + 1));
            for (int t = 0; t < kGeneratedTasks; ++t) {
                const double v = values[static_cast<size_t>(r * kGeneratedTasks + t)];
                const double h = plot.height() * v / top;
                // Bars grow upwards from the bottom edge: a value of 60 is 480 * 60 / 156, about
                // 185 units high.
                painter.fillRect(QRectF(plot.left() + r * slot + t * bar, plot.bottom() - h, bar, h),
                                 QColor::fromHsv((t * 17) % 360, 160, 220));
            }
        }
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_PaintBarsByQPainter)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

class Ratio : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Repetitions also report aggregates such as the mean and deviation; only the median is
        // kept. The function name carries no repetition suffix, so it matches the literals in
        // main, which must follow any renaming.
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                g_times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    setenv("TAVEX_HOME", QFile::encodeName(home.path()).constData(), 1);
    // The final 0 keeps a platform already chosen in the environment. It has to be set before
    // QApplication is constructed, which is when Qt picks its platform plugin.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    Fixture fixture;
    g_fixture = &fixture;
    benchmark::Initialize(&argc, argv);
    Ratio reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double set = g_times["BM_SetAnalysisSet"], paint = g_times["BM_PaintDetails"],
                 bars = g_times["BM_PaintBarsByQPainter"];
    std::printf("medians: SetAnalysisSet %.3f ms, details paint %.3f ms, plain QPainter bars %.3f ms\n", set, paint,
                bars);
    // Guards the division when the plain drawing was filtered out and its time is 0.
    if (bars > 0)
        std::printf("details paint / plain bars: %.2f; SetAnalysisSet / plain bars: %.2f\n", paint / bars, set / bars);
    return 0;
}
