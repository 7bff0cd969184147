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

// What a tool reads of every event of a stream it walks: the time and what
// decides whether and how the event counts (a task's id and score, a
// question's style, answers and choice count, a click's buttons, a window
// event's id, a page change's flags, a marker's type or score), and of the
// events that count what the tool reads to weigh them: the web page time
// reads a page change's URL and window and a focus change's three windows,
// the application time a focus change's application, the window time a
// focus change's titles and the web page changes a page change's texts,
// matched as the tools match them.
enum class EEventRead {
    Time,
    TaskScore,
    Answers,
    Buttons,
    ButtonsAndPoint,
    WindowEvent,
    FocusWindows,
    FocusApplication,
    FocusTitles,
    PageChangeText,
    PageAndWindow,
    MarkerType,
    MarkerScore
};

struct CStreamRead {
    GUID stream;
    IID kind;
    EEventRead read;
};

// The streams each tool reads, with the kind interface it asks its events
// for and what it reads of them.
inline std::vector<CStreamRead> StreamsOf(int kind)
{
    const GUID mouse = GUID_MouseEventStream;
    const IID mouseKind = __uuidof(ITavexEventMouse);
    const CStreamRead keys{GUID_KeybEventStream, __uuidof(ITavexEventKeyb), EEventRead::Time};
    const CStreamRead windows{GUID_AAEventStream, __uuidof(ITavexEventAA), EEventRead::WindowEvent};
    const CStreamRead web{GUID_BrowserEventStream, __uuidof(ITavexEventWebPage), EEventRead::PageChangeText};
    const GUID markers = GUID_MarkerEventStream;
    const IID markerKind = __uuidof(ITavexEventMarker);
    const CStreamRead tasks{GUID_TaskEventStream, __uuidof(ITavexEventTask), EEventRead::TaskScore};
    const CStreamRead survey{GUID_SurveyEventStream, __uuidof(ITavexEventSurveyQuestion), EEventRead::Answers};
    switch (kind) {
    case kToolTimeOnTask:
    case kToolTaskScores:
        return {tasks};
    case kToolMarkerCount:
        return {{markers, markerKind, EEventRead::Time}};
    case kToolMarkerScores:
    case kToolMarkerScoreDistribution:
        return {{markers, markerKind, EEventRead::MarkerScore}};
    case kToolMarkerTypeDistribution:
        return {{markers, markerKind, EEventRead::MarkerType}};
    case kToolMouseMovement:
        return {{mouse, mouseKind, EEventRead::ButtonsAndPoint}};
    case kToolMouseClicks:
        return {{mouse, mouseKind, EEventRead::Buttons}};
    case kToolMaxTimeBetweenInputs:
        return {{mouse, mouseKind, EEventRead::Buttons}, keys};
    case kToolSus:
    case kToolAnswerFrequency:
    case kToolAverageScores:
        return {survey};
    case kToolWebPageTime:
        return {{web.stream, web.kind, EEventRead::PageAndWindow},
                {windows.stream, windows.kind, EEventRead::FocusWindows}};
    case kToolWebPageChanges:
        return {web};
    case kToolApplicationTime:
        return {{windows.stream, windows.kind, EEventRead::FocusApplication}};
    case kToolWindowTime:
        return {{windows.stream, windows.kind, EEventRead::FocusTitles}};
    default:
        return {windows};
    }
}

constexpr int kFocusEventID = 0x8005;
constexpr int kPageChangeFlags = 0x01 | 0x80;

template <class Event, class Getter> void ReadHandle(Event* event, Getter getter)
{
    VARIANT handle;
    VariantInit(&handle);
    (event->*getter)(&handle);
    benchmark::DoNotOptimize(handle.ulVal);
    if (handle.vt != VT_UI4 && handle.vt != VT_UINT)
        VariantClear(&handle);
}

inline void ReadTime(ITavexEvent* event)
{
    VARIANT time;
    VariantInit(&time);
    event->GetTime(&time, nullptr);
    benchmark::DoNotOptimize(time.llVal);
    if (time.vt != VT_I8)
        VariantClear(&time);
}

inline void ReadEvent(ITavexEvent* event, const CStreamRead& what)
{
    CComPtr<IUnknown> typed;
    event->QueryInterface(what.kind, reinterpret_cast<void**>(&typed));
    if (what.read != EEventRead::TaskScore && what.read != EEventRead::Answers)
        ReadTime(event);
    if (!typed)
        return;
    int first = 0;
    int second = 0;
    int third = 0;
    switch (what.read) {
    case EEventRead::Time:
        break;
    case EEventRead::TaskScore: {
        auto* task = static_cast<ITavexEventTask*>(typed.p);
        task->GetTaskID(&first);
        task->GetScore(&second);
        break;
    }
    case EEventRead::Answers: {
        auto* question = static_cast<ITavexEventSurveyQuestion*>(typed.p);
        VARIANT style;
        VariantInit(&style);
        question->GetQuestionStyle(&style);
        VariantClear(&style);
        question->GetChoiceCount(&first);
        SAFEARRAY* answers = nullptr;
        if (SUCCEEDED(question->GetSelectedChoices(&answers)) && answers)
            SafeArrayDestroy(answers);
        break;
    }
    case EEventRead::Buttons:
        static_cast<ITavexEventMouse*>(typed.p)->GetButtonFlags(&first);
        break;
    case EEventRead::ButtonsAndPoint:
        static_cast<ITavexEventMouse*>(typed.p)->GetButtonFlags(&first);
        static_cast<ITavexEventMouse*>(typed.p)->GetPoint(&second, &third);
        break;
    case EEventRead::WindowEvent:
        static_cast<ITavexEventAA*>(typed.p)->GetEventInfo(&first, &second, &third);
        break;
    case EEventRead::FocusWindows: {
        auto* window = static_cast<ITavexEventAA*>(typed.p);
        window->GetEventInfo(&first, &second, &third);
        if (first == kFocusEventID) {
            ReadHandle(window, &ITavexEventAA::GetHWND);
            ReadHandle(window, &ITavexEventAA::GetWindowHwnd);
            ReadHandle(window, &ITavexEventAA::GetRelatedHwnd);
        }
        break;
    }
    case EEventRead::FocusApplication: {
        auto* window = static_cast<ITavexEventAA*>(typed.p);
        window->GetEventInfo(&first, &second, &third);
        if (first == kFocusEventID)
            window->GetAppTag(&second);
        break;
    }
    case EEventRead::FocusTitles: {
        // The window time's options name "report"; its title texts decide
        // whether a focus change starts or stops the time (texts 1 to 3).
        static const CComBSTR pattern(u"report");
        auto* window = static_cast<ITavexEventAA*>(typed.p);
        window->GetEventInfo(&first, &second, &third);
        if (first == kFocusEventID)
            window->MatchText(pattern, &second, 0x1C);
        break;
    }
    case EEventRead::PageChangeText: {
        // The page changes' options name "shop" in the page's texts (flags
        // 0x5C): the match decides whether a change counts.
        static const CComBSTR pattern(u"shop");
        auto* page = static_cast<ITavexEventWebPage*>(typed.p);
        page->GetPageEventFlags(&first);
        if (first & kPageChangeFlags)
            page->MatchText(pattern, &second, 0x5C);
        break;
    }
    case EEventRead::PageAndWindow: {
        auto* page = static_cast<ITavexEventWebPage*>(typed.p);
        page->GetPageEventFlags(&first);
        if (first & kPageChangeFlags) {
            ReadHandle(page, &ITavexEventWebPage::GetHWND);
            CComBSTR url;
            page->GetURL(&url);
            benchmark::DoNotOptimize(url.m_str);
        }
        break;
    }
    case EEventRead::MarkerType:
        static_cast<ITavexEventMarker*>(typed.p)->GetMarkerType(&first);
        break;
    case EEventRead::MarkerScore:
        static_cast<ITavexEventMarker*>(typed.p)->GetScore(&first);
        break;
    }
    benchmark::DoNotOptimize(first + second + third);
}

// Every event of the recording's streams that the tool reads, once, each
// read as ReadEvent does; false when a stream is missing. `events` counts
// the events read.
template <class Recording>
bool ReadStreams(Recording& recording, const std::vector<CStreamRead>& streams, std::size_t& events)
{
    for (const CStreamRead& what : streams) {
        GUID id = what.stream;
        CComPtr<ITavexEventStream> stream;
        CComPtr<IEnumTavexEvent> enumerator;
        if (FAILED(recording.GetDataStream(&id, &stream)) || FAILED(stream->EnumEvents(&enumerator)))
            return false;
        for (;;) {
            CComPtr<ITavexEvent> event;
            if (enumerator->Next(1, &event.p, nullptr) != S_OK)
                break;
            ReadEvent(event, what);
            ++events;
        }
    }
    return true;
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
inline void PrintTable(const TableReporter& reporter, const std::vector<std::string>& names, int runs,
                       const char* total = "all sixteen tools")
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
        std::printf("%-48s %12.2f %12.2f %8.2f\n", total, toolTotal, passTotal, toolTotal / passTotal);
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
// ratio), their runs in turns, and prints the table. The program's exit code.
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
    // The runs of pass and tool taken in turns, so a change in the machine's
    // load falls on both alike; a flag given on the command line still wins.
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments(argv, argv + argc);
    arguments.insert(arguments.begin() + (argc > 0 ? 1 : 0), interleave.data());
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintTable(reporter, names, runs);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench_analysis
