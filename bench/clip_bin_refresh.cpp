// The clip bin refreshed from a project of 500 title clips and painted in
// its thumbnail view, against a QListWidget in icon mode rebuilt with the
// same 500 names and thumbnail icons and painted at the same size. Prints
// the ratio of the two.
#include <presenter/ClipBinView.h>
#include <presenter/clips/TitleClip.h>

#include <project/ManagerProject.h>

#include <platform/win/AppProfile.h>

#include <QApplication>
#include <QListWidget>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kClips = 500;
const QSize kSize(900, 600);
// Milliseconds, the unit both benchmarks are registered with; 0 until the benchmark of that side
// has reported.
double g_bin = 0, g_list = 0;
CClipBinView* g_view = nullptr;
// Names and icons in the order the clips were added, filled by main before the run so that making
// them isn't timed.
std::vector<std::pair<QString, QIcon>> g_items;

void BM_ClipBinRefreshAndPaint(benchmark::State& state)
{
    ProjectChangeInfo info;
    info.TitleClips = 1;
    for (auto _ : state) {
        // A rebuild from nothing, as after a project is opened.
        g_view->GetList()->RemoveAll();
        g_view->OnProjectChanged(info);
        // grab paints the widget into a pixmap before it returns, so the painting falls inside the
        // timed loop.
        QPixmap shot = g_view->grab();
        benchmark::DoNotOptimize(shot.cacheKey());
    }
}
BENCHMARK(BM_ClipBinRefreshAndPaint)->Unit(benchmark::kMillisecond);

void BM_QListWidget(benchmark::State& state)
{
    // Made, set up and shown once outside the loop; only refilling, sorting and painting are
    // timed.
    QListWidget list;
    list.setViewMode(QListView::IconMode);
    list.setIconSize(QSize(100, 75));
    list.setGridSize(QSize(120, 118));
    list.setResizeMode(QListView::Adjust);
    // With sorting on, each added item would be put in its sorted place; the list is sorted once
    // after the last item instead.
    list.setSortingEnabled(false);
    list.resize(kSize);
    list.show();
    for (auto _ : state) {
        // The list owns its items, so clearing it also frees those allocated in the previous
        // round.
        list.clear();
        for (const auto& [name, icon] : g_items)
            list.addItem(new QListWidgetItem(icon, name));
        list.sortItems();
        QPixmap shot = list.grab();
        benchmark::DoNotOptimize(shot.cacheKey());
    }
}
BENCHMARK(BM_QListWidget)->Unit(benchmark::kMillisecond);

class Ratio : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.benchmark_name() == "BM_ClipBinRefreshAndPaint")
                g_bin = run.GetAdjustedRealTime();
            if (run.benchmark_name() == "BM_QListWidget")
                g_list = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    setenv("TAVEX_HOME", QFile::encodeName(home.path()).constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Must exist before the first QPixmap is made for the icons below.
    QApplication app(argc, argv);
    CWinAppProfile profile;
    profile.SetRegistryKey(u"Plindorex", u"Tavex");
    AfxSetAppProfile(&profile);
    CManagerProject* project = CManagerProject::GetInstance();
    for (int i = 0; i < kClips; ++i) {
        auto clip = std::make_shared<CTitleClip>();
        CString name;
        // 7919 and 500 share no factor, so each number from 0 to 499 comes up once but out of
        // order: 0, 419, 338 and so on. That leaves real work for a sort.
        name.Format(u"Clip %03d", (i * 7919) % kClips);
        clip->SetName(name.GetString());
        project->AddTitleClip(clip);
        // The same pictures for both sides, made once.
        g_items.emplace_back(name.qt(), QIcon(QPixmap::fromImage(*clip->GetThumbnail())));
    }
    {
        // The block destroys the view before the project instance is destroyed and the profile is
        // withdrawn. g_view points to this local and is valid only inside the block.
        CClipBinView view;
        view.resize(kSize);
        view.OnInitialUpdate();
        view.OnCommand(CClipBinView::ID_VIEW_THUMBNAILS);
        view.show();
        g_view = &view;
        benchmark::Initialize(&argc, argv);
        Ratio reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
    }
    CManagerProject::DestroyInstance();
    // The profile is a local of main, so the pointer to it is cleared before it goes.
    AfxSetAppProfile(nullptr);
    if (g_list > 0)
        std::printf("clip bin refresh and paint / QListWidget of the same names and icons: %.2f (%.1f ms against "
                    "%.1f ms, %d clips)\n",
                    g_bin / g_list, g_bin, g_list, kClips);
    return 0;
}
