// The sixteen analysis tools over an in-memory study of 50 recordings with
// 20 tasks and 100,000 events each, against one pass over what each tool
// must read: every event of its streams once (fetch, ask for the kind, read
// what the tool reads of it: the time, or a task's id and score, or a
// question's style, answers and choice count) and, for the tools that work
// on tasks' segments, each task's segments once. Tool and pass are timed
// alike; each figure is the median of five runs; the table at the end prints
// each tool's time, the pass's time and their ratio, and the study's total
// over all sixteen tools.
#include "AnalysisPass.h"

#include <analysis/CTavexAnalysisToolBase.h>
#include <analysis/TaskFrame_p.h>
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
using namespace bench_analysis;

namespace {

constexpr int kRecordings = 50;
constexpr int kRuns = 5;

CGeneratedStudy& TheStudy()
{
    static CGeneratedStudy study(kRecordings);
    return study;
}

void BM_OnePass(benchmark::State& state, int kind)
{
    CGeneratedStudy& data = TheStudy();
    const auto streams = StreamsOf(kind);
    // The survey tools work on each question's answers alone.
    const bool segments = !IsSurveyTool(kind);
    std::size_t events = 0;
    for (auto _ : state) {
        events = 0;
        for (const auto& session : data.study.sessions) {
            for (const auto& [streamID, kindID] : streams) {
                const EEventRead read = EventReadOf(kindID);
                GUID id = streamID;
                CComPtr<ITavexEventStream> stream;
                CComPtr<IEnumTavexEvent> enumerator;
                if (FAILED(session->GetDataStream(&id, &stream)) || FAILED(stream->EnumEvents(&enumerator)))
                    state.SkipWithError("no stream");
                for (;;) {
                    CComPtr<ITavexEvent> event;
                    if (enumerator->Next(1, &event.p, nullptr) != S_OK)
                        break;
                    ReadEvent(event, kindID, read);
                    ++events;
                }
            }
        }
        if (segments) {
            for (const auto& task : data.TasksOf(kind)) {
                tavex::analysis::CTaskSegments read;
                read.Read(task);
                benchmark::DoNotOptimize(read.Count());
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

    PrintTable(reporter, names, kRuns);
    benchmark::Shutdown();
    return 0;
}
