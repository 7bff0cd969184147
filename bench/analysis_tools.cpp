// The sixteen analysis tools over an in-memory study of 50 recordings with
// 20 tasks and 100,000 events each, against one pass over the events each
// tool reads (fetch, ask for the kind, read the time). Each figure is the
// median of five runs; the table at the end prints each tool's time, the
// pass's time and their ratio, and the study's total over all sixteen tools.
#include <analysis/CTavexAnalysisToolBase.h>
#include <analysis/testing/GeneratedStudy.h>

#include <platform/com/ComPtr.h>
#include <platform/com/ComVariant.h>

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

using namespace tavex::analysis::testing;

namespace {

constexpr int kRecordings = 50;
constexpr int kRuns = 5;

// The streams each tool reads, with the kind interface it asks its events for.
std::vector<std::pair<GUID, IID>> StreamsOf(int kind)
{
    const std::pair<GUID, IID> mouse{GUID_MouseEventStream, __uuidof(ITavexEventMouse)};
    const std::pair<GUID, IID> keys{GUID_KeybEventStream, __uuidof(ITavexEventKeyb)};
    const std::pair<GUID, IID> windows{GUID_AAEventStream, __uuidof(ITavexEventAA)};
    const std::pair<GUID, IID> web{GUID_BrowserEventStream, __uuidof(ITavexEventWebPage)};
    const std::pair<GUID, IID> markers{GUID_MarkerEventStream, __uuidof(ITavexEventMarker)};
    const std::pair<GUID, IID> tasks{GUID_TaskEventStream, __uuidof(ITavexEventTask)};
    const std::pair<GUID, IID> survey{GUID_SurveyEventStream, __uuidof(ITavexEventSurveyQuestion)};
    switch (kind) {
    case kToolTimeOnTask:
    case kToolTaskScores:
        return {tasks};
    case kToolMarkerCount:
    case kToolMarkerScores:
    case kToolMarkerTypeDistribution:
    case kToolMarkerScoreDistribution:
        return {markers};
    case kToolMouseMovement:
    case kToolMouseClicks:
        return {mouse};
    case kToolMaxTimeBetweenInputs:
        return {mouse, keys};
    case kToolSus:
    case kToolAnswerFrequency:
    case kToolAverageScores:
        return {survey};
    case kToolWebPageTime:
        return {web, windows};
    case kToolWebPageChanges:
        return {web};
    default:
        return {windows};
    }
}

CGeneratedStudy& TheStudy()
{
    static CGeneratedStudy study(kRecordings);
    return study;
}

void BM_OnePass(benchmark::State& state, int kind)
{
    CGeneratedStudy& data = TheStudy();
    const auto streams = StreamsOf(kind);
    std::size_t events = 0;
    for (auto _ : state) {
        events = 0;
        for (const auto& session : data.study.sessions) {
            for (const auto& [streamID, kindID] : streams) {
                GUID id = streamID;
                CComPtr<ITavexEventStream> stream;
                CComPtr<IEnumTavexEvent> enumerator;
                if (FAILED(session->GetDataStream(&id, &stream)) || FAILED(stream->EnumEvents(&enumerator)))
                    state.SkipWithError("no stream");
                for (;;) {
                    CComPtr<ITavexEvent> event;
                    if (enumerator->Next(1, &event.p, nullptr) != S_OK)
                        break;
                    CComPtr<IUnknown> typed;
                    event->QueryInterface(kindID, reinterpret_cast<void**>(&typed));
                    VARIANT time;
                    VariantInit(&time);
                    event->GetTime(&time, nullptr);
                    benchmark::DoNotOptimize(time.llVal);
                    ++events;
                }
            }
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * events));
}

void BM_Tool(benchmark::State& state, int kind)
{
    CGeneratedStudy& data = TheStudy();
    CComPtr<CTavexAnalysisToolBase> tool;
    tool.Attach(new CTavexAnalysisToolBase(kind));
    tool->SetProject(&data.study);
    for (const auto& task : data.TasksOf(kind))
        tool->AddTask(task);
    CComPtr<ITavexAnalysis> analysis;
    if (FAILED(tool->CreateAnalysis(&analysis))) {
        state.SkipWithError("no analysis");
        return;
    }
    const CBlob options = GeneratedStudyOptions(kind);
    CComVariant blob = options.Variant();
    if (!options.bytes.empty() && FAILED(analysis->SetOptions(&blob))) {
        state.SkipWithError("options refused");
        return;
    }
    for (auto _ : state) {
        CComPtr<ITavexAnalysisResult> result;
        if (FAILED(analysis->Run(&result))) {
            state.SkipWithError("run failed");
            break;
        }
        benchmark::DoNotOptimize(result.p);
    }
}

// Keeps each benchmark's median for the table at the end.
class TableReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median" || run.error_occurred)
                continue;
            // Without the suffixes that fixed iteration and repetition counts add.
            std::string name = run.run_name.function_name;
            times[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

std::string ToolName(int kind)
{
    CComPtr<CTavexAnalysisToolBase> tool;
    tool.Attach(new CTavexAnalysisToolBase(kind));
    CComBSTR name;
    tool->GetName(0x0409, &name);
    return name.ToCString().toUtf8();
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    setenv("TAVEX_HOME", home.path().toLocal8Bit().constData(), 1);

    std::vector<std::string> names;
    for (int kind = 0; kind < kAnalysisToolCount; ++kind) {
        names.push_back(ToolName(kind));
        benchmark::RegisterBenchmark(("pass/" + names.back()).c_str(), BM_OnePass, kind)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(kRuns)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark(("tool/" + names.back()).c_str(), BM_Tool, kind)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(kRuns)
            ->ReportAggregatesOnly(true);
    }
    // Tool and pass on one core, so where the scheduler puts the thread on a
    // busy machine does not decide the ratio.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(std::max(sched_getcpu(), 0), &one);
    sched_setaffinity(0, sizeof(one), &one);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nmedian of %d runs\n%-48s %12s %12s %8s\n", kRuns, "tool", "tool (ms)", "pass (ms)", "ratio");
    double toolTotal = 0;
    double passTotal = 0;
    for (const std::string& name : names) {
        const auto tool = reporter.times.find("tool/" + name);
        const auto pass = reporter.times.find("pass/" + name);
        if (tool == reporter.times.end() || pass == reporter.times.end() || pass->second <= 0)
            continue;
        toolTotal += tool->second;
        passTotal += pass->second;
        std::printf("%-48s %12.2f %12.2f %8.2f\n", name.c_str(), tool->second, pass->second,
                    tool->second / pass->second);
    }
    if (passTotal > 0)
        std::printf("%-48s %12.2f %12.2f %8.2f\n", "all sixteen tools", toolTotal, passTotal, toolTotal / passTotal);
    benchmark::Shutdown();
    return 0;
}
