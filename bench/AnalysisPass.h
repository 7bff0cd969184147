// What the analysis benches share: the streams each tool reads, what it
// reads of their events (the one-pass baseline does the same), and the
// table of medians printed after the runs.
#pragma once

#include <analysis/CTavexAnalysisToolBase.h>
#include <analysis/testing/OptionBlob.h>

#include <platform/com/ComPtr.h>
#include <platform/com/ComVariant.h>

#include <benchmark/benchmark.h>

#include <sched.h>

#include <algorithm>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_analysis {

// The streams each tool reads, with the kind interface it asks its events for.
inline std::vector<std::pair<GUID, IID>> StreamsOf(int kind)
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

// What a tool reads of each event of a stream.
enum class EEventRead { Time, TaskScore, Answers };

inline EEventRead EventReadOf(const IID& kindID)
{
    if (kindID == __uuidof(ITavexEventTask))
        return EEventRead::TaskScore;
    if (kindID == __uuidof(ITavexEventSurveyQuestion))
        return EEventRead::Answers;
    return EEventRead::Time;
}

inline void ReadEvent(ITavexEvent* event, const IID& kindID, EEventRead read)
{
    CComPtr<IUnknown> typed;
    event->QueryInterface(kindID, reinterpret_cast<void**>(&typed));
    switch (read) {
    case EEventRead::Time: {
        VARIANT time;
        VariantInit(&time);
        event->GetTime(&time, nullptr);
        benchmark::DoNotOptimize(time.llVal);
        break;
    }
    case EEventRead::TaskScore: {
        auto* task = static_cast<ITavexEventTask*>(typed.p);
        int id = 0;
        int score = 0;
        if (task) {
            task->GetTaskID(&id);
            task->GetScore(&score);
        }
        benchmark::DoNotOptimize(id + score);
        break;
    }
    case EEventRead::Answers: {
        auto* question = static_cast<ITavexEventSurveyQuestion*>(typed.p);
        if (!question)
            break;
        VARIANT style;
        VariantInit(&style);
        question->GetQuestionStyle(&style);
        VariantClear(&style);
        int choices = 0;
        question->GetChoiceCount(&choices);
        SAFEARRAY* answers = nullptr;
        if (SUCCEEDED(question->GetSelectedChoices(&answers)) && answers)
            SafeArrayDestroy(answers);
        benchmark::DoNotOptimize(choices);
        break;
    }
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



inline std::string ToolName(int kind)
{
    CComPtr<CTavexAnalysisToolBase> tool;
    tool.Attach(new CTavexAnalysisToolBase(kind));
    CComBSTR name;
    tool->GetName(0x0409, &name);
    return name.ToCString().toUtf8();
}

// Each tool's median against its pass's, and the total over all tools.
inline void PrintTable(const TableReporter& reporter, const std::vector<std::string>& names, int runs)
{
    std::printf("\nmedian of %d runs\n%-48s %12s %12s %8s\n", runs, "tool", "tool (ms)", "pass (ms)", "ratio");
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
}

// The tool over the tasks, each run timed: the analysis is made and given
// its options once, then run.
inline void RunTool(benchmark::State& state, int kind, ITavexHostProject* project,
                    const std::vector<CComPtr<ITavexTaskInfo>>& tasks, const tavex::analysis::testing::CBlob& options)
{
    CComPtr<CTavexAnalysisToolBase> tool;
    tool.Attach(new CTavexAnalysisToolBase(kind));
    tool->SetProject(project);
    for (const auto& task : tasks)
        tool->AddTask(task);
    CComPtr<ITavexAnalysis> analysis;
    if (FAILED(tool->CreateAnalysis(&analysis))) {
        state.SkipWithError("no analysis");
        return;
    }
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

// Registers a pass and a tool run of every tool, runs them on one core (so
// where the scheduler puts the thread on a busy machine does not decide the
// ratio) and prints the table. The program's exit code.
inline int RunToolsAgainstPasses(int argc, char** argv, void (*pass)(benchmark::State&, int),
                                 void (*tool)(benchmark::State&, int), int runs)
{
    std::vector<std::string> names;
    for (int kind = 0; kind < kAnalysisToolCount; ++kind) {
        names.push_back(ToolName(kind));
        benchmark::RegisterBenchmark(("pass/" + names.back()).c_str(), pass, kind)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(runs)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark(("tool/" + names.back()).c_str(), tool, kind)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(runs)
            ->ReportAggregatesOnly(true);
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(std::max(sched_getcpu(), 0), &one);
    sched_setaffinity(0, sizeof(one), &one);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintTable(reporter, names, runs);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench_analysis
