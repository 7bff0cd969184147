// The Analyze project tree over 500 recordings of 200 markers each: built
// from the project as on opening, expanded whole, and paged to the end one
// page at a time, each against a QTreeWidget of the same labels and shape
// doing the same. Prints the ratios, and the median and 95th percentile of
// one page step on both sides.
#include "workspace/tests/FakeEvents.h"

#include <workspace/SorvaneTreeView.h>

#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <project/TavexStudy.h>

#include <platform/win/AppProfile.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

// In all 500 x 200 = 100,000 markers, with the recordings dealt out in turn so that each of the 5
// studies gets 100.
constexpr int kRecordings = 500;
constexpr int kMarkers = 200;
constexpr int kStudies = 5;
const QSize kSize(320, 700);

// Keyed by the full run name, including the iterations suffix. PrintRatio looks the times up by
// the same strings.
std::map<std::string, double> g_times;
std::vector<double> g_pagesTree, g_pagesList;

// One recording as main put it into the project. MakeList builds from these, so the plain list
// gets the same labels without asking the project for them.
struct Shape {
    QString study;
    QString recording;
    std::vector<QString> markers;
};
std::vector<Shape> g_shape;

// Points to a local of main. It is set before the benchmarks run, and MakeTree needs it as the
// parent of each view.
CWnd* g_parent = nullptr;

std::unique_ptr<CSorvaneTreeView> MakeTree()
{
    auto view = std::make_unique<CSorvaneTreeView>();
    view->Create(nullptr, u"Project", WS_CHILD | WS_VISIBLE, RECT{0, 0, kSize.width(), kSize.height()}, g_parent, 1);
    // The project is handed a plain pointer, so a view made here has to end in DropTree, which
    // takes it off the listeners before it is deleted.
    CManagerProject::GetInstance()->AddListener(view.get());
    view->GetWidget()->show();
    view->OnInitialUpdate();
    return view;
}

// The order matters: first no more calls from the project, then the window, then the object
// itself. The caller's pointer is null afterwards.
void DropTree(std::unique_ptr<CSorvaneTreeView>& view)
{
    CManagerProject::GetInstance()->RemoveListener(view.get());
    view->DestroyWindow();
    view.reset();
}

std::unique_ptr<QTreeWidget> MakeList()
{
    auto list = std::make_unique<QTreeWidget>();
    list->setHeaderHidden(true);
    list->resize(kSize);
    list->show();
    std::map<QString, QTreeWidgetItem*> studies;
    for (const Shape& s : g_shape) {
        // A reference into the map: a study seen for the first time yields null here, and the
        // assignment below stores the new item for the recordings that follow.
        QTreeWidgetItem*& study = studies[s.study];
        if (!study)
            study = new QTreeWidgetItem(list.get(), QStringList{s.study});
        auto* recording = new QTreeWidgetItem(study, QStringList{s.recording});
        new QTreeWidgetItem(recording, QStringList{QStringLiteral("Tasks")});
        auto* markers = new QTreeWidgetItem(recording, QStringList{QStringLiteral("Markers")});
        new QTreeWidgetItem(recording, QStringList{QStringLiteral("Video Clips")});
        for (const QString& m : s.markers)
            new QTreeWidgetItem(markers, QStringList{m});
        // Added to the study, next to the recording and not inside it, once for each recording.
        new QTreeWidgetItem(study, QStringList{QStringLiteral("Graphs")});
    }
    new QTreeWidgetItem(list.get(), QStringList{QStringLiteral("Title Clips")});
    // Opens the top level only: the studies show their recordings, while the recordings stay
    // closed. Expanding the rest is timed by the expand benchmarks.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setExpanded(true);
    return list;
}

QTreeWidget* TreeWidget(CSorvaneTreeView& view)
{
    // The cast is unchecked. It lets PageToEnd and the expand calls treat both sides through the
    // same QTreeWidget interface.
    return static_cast<QTreeWidget*>(view.GetTree().GetWidget());
}

// The bar limits a value beyond its end to the maximum, so the last, shorter step lands exactly
// there and the loop stops. A tree that fits its window has a maximum of 0 and makes no step. With
// pages null the steps are made but not recorded.
void PageToEnd(QTreeWidget* tree, std::vector<double>* pages)
{
    QScrollBar* bar = tree->verticalScrollBar();
    bar->setValue(0);
    QElapsedTimer timer;
    while (bar->value() < bar->maximum()) {
        timer.start();
        bar->setValue(bar->value() + bar->pageStep());
        // Unlike update(), repaint() paints before it returns, so the time of a step includes
        // drawing the page.
        tree->viewport()->repaint();
        if (pages)
            pages->push_back(timer.nsecsElapsed() / 1e6);
    }
}

void BM_TreeRebuildOnOpen(benchmark::State& state)
{
    for (auto _ : state) {
        auto view = MakeTree();
        TreeWidget(*view)->viewport()->repaint();
        // Taking the view down is no part of opening a project, so the clock stands still for it.
        state.PauseTiming();
        DropTree(view);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TreeRebuildOnOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ListRebuildOnOpen(benchmark::State& state)
{
    for (auto _ : state) {
        auto list = MakeList();
        list->viewport()->repaint();
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListRebuildOnOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TreeExpandAll(benchmark::State& state)
{
    auto view = MakeTree();
    for (auto _ : state) {
        // One tree serves all iterations, so it is collapsed first. Otherwise the second expandAll
        // would find everything open already. The collapse is part of the time on both sides.
        TreeWidget(*view)->collapseAll();
        TreeWidget(*view)->expandAll();
        TreeWidget(*view)->viewport()->repaint();
    }
    DropTree(view);
}
BENCHMARK(BM_TreeExpandAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ListExpandAll(benchmark::State& state)
{
    auto list = MakeList();
    for (auto _ : state) {
        list->collapseAll();
        list->expandAll();
        list->viewport()->repaint();
    }
}
BENCHMARK(BM_ListExpandAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TreePageToEnd(benchmark::State& state)
{
    auto view = MakeTree();
    TreeWidget(*view)->expandAll();
    // The step times are gathered in a global, so a repeated run starts afresh and does not mix
    // its pages with those of the run before.
    g_pagesTree.clear();
    for (auto _ : state)
        PageToEnd(TreeWidget(*view), &g_pagesTree);
    DropTree(view);
}
BENCHMARK(BM_TreePageToEnd)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ListPageToEnd(benchmark::State& state)
{
    auto list = MakeList();
    list->expandAll();
    g_pagesList.clear();
    for (auto _ : state)
        PageToEnd(list.get(), &g_pagesList);
}
BENCHMARK(BM_ListPageToEnd)->Unit(benchmark::kMillisecond)->Iterations(1);

class Ratio : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // The time is in the unit the benchmark was registered with, milliseconds for those in
        // this bench. The base class still prints its usual table.
        for (const Run& run : runs)
            g_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

// Takes a copy because it sorts. The rank is rounded to the nearest value, without interpolation:
// for 11 values and p 0.95, 0.95 * 10 + 0.5 = 10.0 gives index 10, the largest, and p 0.5 gives
// index 5, the middle one. No values give 0.
double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * (values.size() - 1) + 0.5))];
}

void PrintRatio(const char* what, const std::string& ours, const std::string& theirs)
{
    // A name that did not run is inserted here with time 0, so a baseline left out by a filter
    // prints no ratio and causes no division by zero.
    const double a = g_times[ours], b = g_times[theirs];
    if (b > 0)
        std::printf("%s / QTreeWidget: %.2f (%.1f ms against %.1f ms)\n", what, a / b, a, b);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    setenv("TAVEX_HOME", QFile::encodeName(home.path()).constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    CWinAppProfile profile;
    profile.SetRegistryKey(u"Plindorex", u"Tavex");
    // The profile is a local passed by pointer. It is withdrawn again before main returns.
    AfxSetAppProfile(&profile);
    CManagerProject* project = CManagerProject::GetInstance();
    project->SetProjectFile(CString(home.path() + QStringLiteral("/Bench.tpr")));
    std::vector<CTavexStudy*> studies;
    for (int s = 0; s < kStudies; ++s) {
        auto* study = new CTavexStudy();
        // The first field alone tells the studies apart, 0x5000 to 0x5004. The recordings use
        // 0x9000 to 0x91F3, so no two ids in the project meet.
        study->SetStudyGUID(GUID{0x5000u + s, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}});
        study->SetName(CString(QStringLiteral("Study %1").arg(s)).GetString(), false);
        project->AppendStudy(study);
        studies.push_back(study);
        // Gives up the reference from new. The vector keeps a plain pointer that is used again
        // below, so it is good only while the project holds the study.
        study->Release();
    }
    for (int r = 0; r < kRecordings; ++r) {
        auto recording = std::make_shared<QVXSorvaSession>(project);
        recording->SetGUID(GUID{0x9000u + r, 1, 1, {0, 0, 0, 0, 0, 0, 0, 0}});
        // Padded to three digits, as in Recording 007, so that sorting by name and by number gives
        // the same order.
        const QString name = QStringLiteral("Recording %1").arg(r, 3, 10, QLatin1Char('0'));
        recording->SetName(CString(name).GetString());
        auto* stream = new workspace_test::FakeEventStream(false);
        Shape shape{QStringLiteral("Study %1").arg(r % kStudies), name, {}};
        for (int m = 0; m < kMarkers; ++m) {
            // Gives the markers distinct times out of order: 7919 % 200 is 119 and shares no
            // factor with 200, so m = 0, 1, 2, 3 land on 0, 119, 38, 157, and the 200 markers fill
            // 0 to 199 without a repeat.
            const LONGLONG at = static_cast<LONGLONG>((m * 7919) % kMarkers) * 10000000;
            const QString label = QStringLiteral("Marker %1").arg(m);
            stream->Add({label.toStdU16String(), u"", u"", u"", u"", u"", m % 27, 0, 0, {{at, at}}});
            shape.markers.push_back(label);
        }
        recording->AddStream(stream);
        stream->Release();
        // The same remainder chose the study name in the shape, so list and project agree:
        // recording 7 goes to Study 2 in both.
        studies[r % kStudies]->AddSession(recording, false);
        g_shape.push_back(std::move(shape));
    }
    QWidget parentWidget;
    parentWidget.resize(kSize);
    CWnd parent;
    parent.Attach(&parentWidget);
    parentWidget.show();
    g_parent = &parent;
    benchmark::Initialize(&argc, argv);
    Ratio reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The window only borrowed the widget, so it lets go while both still exist.
    parent.Detach();
    CManagerProject::DestroyInstance();
    AfxSetAppProfile(nullptr);
    std::printf("%d recordings of %d markers\n", kRecordings, kMarkers);
    // These strings must match the run names exactly. Changing a count in Iterations() means
    // changing the suffix here too, or the ratio is not printed.
    PrintRatio("project tree built on opening", "BM_TreeRebuildOnOpen/iterations:3",
               "BM_ListRebuildOnOpen/iterations:3");
    PrintRatio("project tree expanded whole", "BM_TreeExpandAll/iterations:3", "BM_ListExpandAll/iterations:3");
    PrintRatio("project tree paged to the end", "BM_TreePageToEnd/iterations:1", "BM_ListPageToEnd/iterations:1");
    std::printf("one page step: project tree median %.2f ms, p95 %.2f ms; QTreeWidget median %.2f ms, p95 %.2f ms "
                "(%zu and %zu pages)\n",
                Percentile(g_pagesTree, 0.5), Percentile(g_pagesTree, 0.95), Percentile(g_pagesList, 0.5),
                Percentile(g_pagesList, 0.95), g_pagesTree.size(), g_pagesList.size());
    return 0;
}
