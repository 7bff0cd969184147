// Opening the two option dialogs that walk a study's events, on the
// 50-recording generated study: the time dialog in page mode (every page
// change of every recording, for the distinct captured URLs) and the marker
// dialog (every marker, for the creators). Each against one pass over the
// same events reading the same fields: each recording from the project's
// enumeration, its stream, every event fetched and asked for its kind, and
// a page change's flags with, for a captured page, its URL and title, or a
// marker's creator (the dialogs read a title or judge a creator only for a
// URL or name they have not met, so the pass reads at least what they must).
// A dialog run is built from its template, filled, shown offscreen and
// closed at once. Each figure is the median of five runs; the
// table at the end prints both and their ratio.
#include "AnalysisPass.h"

#include <analysis/dialogs/AnalysisOptionDialogs.h>
#include <analysis/testing/GeneratedStudy.h>

#include <interfaces/TavexAnnotationEvents.h>
#include <platform/com/ComPtr.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

using namespace tavex::analysis::testing;
using namespace bench_analysis;

namespace {

constexpr int kRecordings = 50;
constexpr int kRuns = 5;
constexpr int kPageMode = 1;
constexpr int kAllMarkersMode = 0;

CGeneratedStudy& TheStudy()
{
    static CGeneratedStudy study(kRecordings);
    return study;
}

// Every event of the stream in every recording, through the project's enumeration.
std::size_t WalkEvents(ITavexHostProject* project, const GUID& streamId, const std::function<void(ITavexEvent*)>& read)
{
    std::size_t count = 0;
    CComPtr<IEnumTavexRecording> recordings;
    if (FAILED(project->EnumRecordings(&recordings)) || !recordings)
        return 0;
    for (;;) {
        CComPtr<ITavexRecording> recording;
        ULONG fetched = 0;
        if (recordings->Next(1, &recording, &fetched) != S_OK || !fetched)
            break;
        GUID id = streamId;
        CComPtr<ITavexEventStream> stream;
        CComPtr<IEnumTavexEvent> events;
        if (FAILED(recording->GetDataStream(&id, &stream)) || !stream || FAILED(stream->EnumEvents(&events)) || !events)
            continue;
        for (;;) {
            CComPtr<ITavexEvent> event;
            fetched = 0;
            if (events->Next(1, &event, &fetched) != S_OK || !fetched)
                break;
            read(event);
            ++count;
        }
    }
    return count;
}

void BM_PagesPass(benchmark::State& state)
{
    CGeneratedStudy& data = TheStudy();
    std::size_t events = 0;
    for (auto _ : state) {
        events = WalkEvents(&data.study, GUID_BrowserEventStream, [](ITavexEvent* event) {
            CComPtr<ITavexEventWebPage> page;
            int flags = 0;
            if (FAILED(event->QueryInterface(__uuidof(ITavexEventWebPage), reinterpret_cast<void**>(&page))) || !page ||
                FAILED(page->GetPageEventFlags(&flags)) || flags != 1)
                return;
            BSTR url = nullptr;
            BSTR title = nullptr;
            page->GetURL(&url);
            page->GetPageTitle(&title);
            benchmark::DoNotOptimize(url);
            SysFreeString(url);
            SysFreeString(title);
        });
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * events));
}

void BM_MarkersPass(benchmark::State& state)
{
    CGeneratedStudy& data = TheStudy();
    std::size_t events = 0;
    for (auto _ : state) {
        events = WalkEvents(&data.study, GUID_MarkerEventStream, [](ITavexEvent* event) {
            CComPtr<ITavexEventMarker> marker;
            BSTR creator = nullptr;
            if (FAILED(event->QueryInterface(__uuidof(ITavexEventMarker), reinterpret_cast<void**>(&marker))) ||
                !marker)
                return;
            marker->GetCreator(&creator);
            benchmark::DoNotOptimize(creator);
            SysFreeString(creator);
        });
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * events));
}

// The dialog opened as the option request opens it, closed once it shows.
void RunDialog(benchmark::State& state, const std::function<INT_PTR()>& open)
{
    CDialog::SetModalHook([](CDialog* shown) { shown->EndDialog(IDCANCEL); });
    for (auto _ : state) {
        if (open() != IDCANCEL) {
            state.SkipWithError("the dialog did not open");
            break;
        }
    }
    CDialog::SetModalHook(nullptr);
}

void BM_PagesDialog(benchmark::State& state)
{
    CGeneratedStudy& data = TheStudy();
    RunDialog(state, [&] {
        CAnalysisOptTimeAppNWebDlg dialog(&data.study, kPageMode, nullptr);
        const INT_PTR result = dialog.DoModal();
        benchmark::DoNotOptimize(dialog.m_urls.size());
        return result;
    });
}

void BM_MarkersDialog(benchmark::State& state)
{
    CGeneratedStudy& data = TheStudy();
    RunDialog(state, [&] {
        CAnalysisOptMarkerDlg dialog(&data.study, 0x0409, kAllMarkersMode, nullptr);
        return dialog.DoModal();
    });
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    setenv("TAVEX_HOME", home.path().toLocal8Bit().constData(), 1);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    tavex::analysis::dialogs::RegisterAnalysisDialogTemplates();

    const std::vector<std::string> names = {"page-mode time dialog", "marker options dialog"};
    const std::pair<void (*)(benchmark::State&), void (*)(benchmark::State&)> runs[] = {
        {BM_PagesDialog, BM_PagesPass}, {BM_MarkersDialog, BM_MarkersPass}};
    for (std::size_t i = 0; i < names.size(); ++i) {
        benchmark::RegisterBenchmark(("tool/" + names[i]).c_str(), runs[i].first)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(kRuns)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark(("pass/" + names[i]).c_str(), runs[i].second)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(kRuns)
            ->ReportAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintTable(reporter, names, kRuns, "both dialogs");
    return 0;
}
