// The search results page over 200,000 mouse hits of a generated recording
// read by the real reader library: filling the list (LoadResults) against a
// loop that reads the same enumerators' first-column texts, and sorting it
// (SortByColumn) against std::stable_sort of those texts. The ratios are
// printed after the runs.
#include <search/ui/FilterSearchView.h>

#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <project/SessionEventQueries.h>
#include <project/TavexStudy.h>
#include <search/QueryArray.h>
#include <search/SearchHost.h>
#include <tools/capturegen/RecordingFolders.h>

#include <platform/com/ComRuntime.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "InstalledReaders.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace gen = tavex::capturegen;

namespace {

// Main builds one recording with 200,000 mouse events, searches it and gives it to an offscreen
// results page. Four benchmarks then share g_recording and g_page: two read or load the hits, and
// two sort them. They run in the order they are registered, so LoadResults has filled the list by
// the time the sort benchmarks use it in a full run. The reporter keeps the times from which main
// prints two ratios.
constexpr int kHits = 200000;
std::shared_ptr<QVXSorvaSession> g_recording;
CFilterTabPage* g_page = nullptr;

void BM_ReadFirstColumnTexts(benchmark::State& state)
{
    std::size_t rows = 0;
    for (auto _ : state) {
        std::vector<CComPtr<IEnumTavexEvent>> results;
        g_recording->GetSearchResults(results, false);
        std::vector<std::pair<CString, CComPtr<ITavexEvent>>> texts;
        texts.reserve(kHits);
        for (const auto& enumerator : results) {
            // Next moves the enumerator's position, so each pass rewinds first; one already at its
            // end would give no rows.
            enumerator->Reset();
            for (;;) {
                CComPtr<ITavexEvent> event;
                ULONG fetched = 0;
                // One event is asked for at a time, and any result but S_OK, or a null event, ends
                // this enumerator.
                if (enumerator->Next(1, &event, &fetched) != S_OK || !event)
                    break;
                CString text;
                int ms = 0;
                tavex::project::GetEventElapsedText(event, ms, &text);
                // The event is kept beside its text, so the baseline also pays for holding a
                // reference per row.
                texts.emplace_back(text, event);
            }
        }
        rows = texts.size();
        benchmark::DoNotOptimize(texts.data());
    }
    // Checked after the timing, on the row count of the last iteration.
    if (rows != static_cast<std::size_t>(kHits))
        state.SkipWithError("not every hit was read");
}
BENCHMARK(BM_ReadFirstColumnTexts)->Unit(benchmark::kMillisecond);

void BM_LoadResults(benchmark::State& state)
{
    for (auto _ : state)
        g_page->LoadResults(nullptr);
    // This also shows that repeated loads replace the rows: if they were appended, two iterations
    // would leave 400,000.
    if (g_page->GetList().GetItemCount() != kHits)
        state.SkipWithError("the list does not hold every hit");
}
BENCHMARK(BM_LoadResults)->Unit(benchmark::kMillisecond);

void BM_StableSortTexts(benchmark::State& state)
{
    // Copied from the list before timing starts, in whatever order its rows then have. An empty
    // list would leave nothing to sort.
    std::vector<CString> texts;
    for (int row = 0; row < g_page->GetList().GetItemCount(); ++row)
        texts.push_back(g_page->GetList().GetItemText(row, 0));
    bool descending = false;
    for (auto _ : state) {
        // The first pass sorts in descending order and each later one turns it round, so from the
        // second pass on the input is sorted the opposite way.
        descending = !descending;
        std::stable_sort(texts.begin(), texts.end(), [descending](const CString& a, const CString& b) {
            // Descending order swaps the operands instead of negating the result. Equal texts then
            // compare false both ways, as std::stable_sort requires of its comparison.
            return descending ? b.qt() < a.qt() : a.qt() < b.qt();
        });
        benchmark::DoNotOptimize(texts.data());
    }
}
BENCHMARK(BM_StableSortTexts)->Unit(benchmark::kMillisecond);

void BM_SortByColumn(benchmark::State& state)
{
    for (auto _ : state) {
        // Each run turns the order round, as a click on the sorted column does.
        NMLISTVIEW click{};
        // A column click names no row, hence iItem is -1; iSubItem 0 picks the first column, the
        // one whose texts the baseline sorts. The control id is given both in the header and as
        // the first argument.
        click.hdr.code = LVN_COLUMNCLICK;
        click.hdr.idFrom = 1082;
        click.iItem = -1;
        click.iSubItem = 0;
        g_page->OnNotify(1082, reinterpret_cast<LPARAM>(&click), nullptr);
    }
}
BENCHMARK(BM_SortByColumn)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication is constructed, since that is when Qt chooses its platform
    // plugin. With offscreen no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    if (!home.isValid() || !bench_readers::InstallReaders(home.path(), {TAVEX_EVENTREADER_LIBRARY}))
        return 1;
    const QString projectFolder = home.path() + QStringLiteral("/Project");
    QDir().mkpath(projectFolder);
    CManagerProject* project = CManagerProject::GetInstance();
    project->SetProjectFile(CString(projectFolder + QStringLiteral("/Study.tpr")));
    auto* study = new CTavexStudy();
    study->SetStudyGUID(tavex::com::GuidLiteral("{0B5E7A11-0000-4000-8000-0000000000FE}"));
    project->AppendStudy(study);

    // The page first: the recording names its columns through it when it opens.
    struct Frame : IFilterSearchView {
        void GetPlayerSelection(LONGLONG* start, LONGLONG* end) override { *start = *end = 0; }
        // Until frame.page is set, each lookup answers -1.
        int FindColumnIdByName(const CString& name) override { return page ? page->FindColumnIdByName(name) : -1; }
        CFilterTabPage* page = nullptr;
    } frame;
    // The host keeps a pointer to a local object, so it is set back to null during teardown,
    // before frame goes out of scope.
    GetProjectHost().searchView = &frame;
    GetSearchHost().recordings = nullptr;
    QWidget window;
    window.resize(900, 500);
    CWnd host;
    host.Attach(&window);
    auto page = std::make_unique<CFilterTabPage>(0);
    if (!page->Create(&host))
        return 1;
    // Set only once Create has succeeded, and before the recording is opened, which looks up
    // column ids through frame.
    frame.page = g_page = page.get();

    gen::SummarySpec recipe;
    recipe.guid = u"0b5e7a11-0000-4000-8000-000000000001";
    recipe.segments.push_back({u"Rec1", 5000, 65000, 3000, 64000});
    recipe.screenCodecCode = 0;
    recipe.screenCodecName = u"";
    const QString data = gen::MakeRecordingFolder(projectFolder, recipe) + QStringLiteral("/RO_DATA/");
    const gen::Bytes media;
    if (!gen::WriteBytes(data + QStringLiteral("Rec1.scr.asf"), media) ||
        !gen::WriteBytes(data + QStringLiteral("Rec1.cam.asf"), media) ||
        !gen::WriteBytes(data + QStringLiteral("Bulk.mse"), bench_readers::ManyMouseEvents(kHits)))
        return 1;
    GUID id = tavex::com::GuidLiteral("{0B5E7A11-0000-4000-8000-000000000001}");
    g_recording = std::make_shared<QVXSorvaSession>(project);
    g_recording->SetGUID(id);
    if (g_recording->CreateFolders(CString(projectFolder), false) != 0 || g_recording->Open(id, g_recording) != 0)
        return 1;
    study->AddSession(g_recording, false);
    // The criteria are edited in this local object and reach the recording through the Search call
    // below.
    CQueryArray query = g_recording->GetWorkingQuery();
    EventReaderList readers;
    tavex::search::EnumEventReaders(readers);
    for (const auto& reader : readers) {
        GUID stream{};
        reader->GetEventStreamID(&stream);
        // Only the mouse stream gets default criteria and is made active here; the other readers
        // are skipped.
        if (stream != GUID_MouseEventStream)
            continue;
        SAFEARRAY* criteria = nullptr;
        reader->SetDefaultCriteria();
        reader->GetSearchCriteria(&criteria);
        query.AddCriteria(stream);
        query.SetCriteriaData(stream, criteria, false);
        query.SetCriteriaActive(stream, true);
    }
    // The exact count proves the setup: a missing mouse reader or an extra hit from another stream
    // would give a different number and end the program before any timing.
    if (g_recording->Search(query) != kHits)
        return 1;
    // Comes after the search, so the hits exist when the page receives the recording.
    page->SetSession(g_recording);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Prints nothing when either benchmark was filtered out or the divisor is zero. For example,
    // 300 ms over 200 ms prints 1.50.
    auto ratio = [&](const char* a, const char* b, const char* what) {
        const auto x = reporter.times.find(a), y = reporter.times.find(b);
        if (x != reporter.times.end() && y != reporter.times.end() && y->second > 0)
            std::printf("%s: %.2f\n", what, x->second / y->second);
    };
    ratio("BM_LoadResults", "BM_ReadFirstColumnTexts", "LoadResults / reading the first-column texts");
    ratio("BM_SortByColumn", "BM_StableSortTexts", "SortByColumn / std::stable_sort of the texts");
    benchmark::Shutdown();
    // The page goes first, while its host window, the recording and the readers still exist. The
    // recording is then unloaded and dropped before the study, the readers and the project are
    // released.
    page->Destroy();
    page.reset();
    host.Detach();
    GetProjectHost().searchView = nullptr;
    g_recording->Unload();
    g_recording.reset();
    study->Release();
    tavex::search::ReleaseEventReaders();
    CManagerProject::DestroyInstance();
    return 0;
}
