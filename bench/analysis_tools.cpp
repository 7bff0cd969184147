// The sixteen analysis tools over an in-memory study of 50 recordings with
// 20 tasks and 100,000 events each, against one pass over the events each
// tool reads (fetch, ask for the kind, read the time). Every task walks its
// streams from the recording's start, so a tool costs about one pass per
// task; the table at the end prints each tool's time and that ratio.
#include <analysis/CTavexAnalysisToolBase.h>
#include <analysis/testing/FakeStudy.h>

#include <platform/com/ComPtr.h>
#include <platform/com/ComVariant.h>

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

using namespace tavex::analysis::testing;

namespace {

constexpr int kRecordings = 50;
constexpr int kTasks = 20;
constexpr int kQuestions = 10;
// Events per recording: 50,000 mouse, 20,000 keystrokes, 15,000 window and
// dialog events, 10,000 web page changes, 4,980 markers and 20 tasks.
constexpr int kMouseEvents = 50000;
constexpr int kKeyEvents = 20000;
constexpr int kWindowEvents = 15000;
constexpr int kWebEvents = 10000;
constexpr int kMarkers = 4980;
constexpr double kLength = 3600.0;
// Recordings share a few generated event lists, so the study stays small
// in memory while every recording is walked on its own.
constexpr int kDistinctLists = 5;

// The options blob of each tool: a version DWORD, then its fields.
class Blob
{
public:
    Blob& Dword(DWORD value)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<char>(value >> (8 * i)));
        return *this;
    }
    Blob& Byte(BYTE value)
    {
        m_bytes.push_back(static_cast<char>(value));
        return *this;
    }
    Blob& Texts(std::initializer_list<const char16_t*> texts)
    {
        Dword(static_cast<DWORD>(texts.size()));
        for (const char16_t* text : texts)
            Text(text);
        return *this;
    }
    Blob& Text(const char16_t* text)
    {
        const CString units(text);
        Dword(static_cast<DWORD>(units.GetLength()));
        for (int i = 0; i < units.GetLength(); ++i) {
            m_bytes.push_back(static_cast<char>(units.GetAt(i) & 0xFF));
            m_bytes.push_back(static_cast<char>(units.GetAt(i) >> 8));
        }
        return *this;
    }
    CComVariant Variant() const
    {
        CComVariant variant;
        variant.vt = VT_BSTR;
        variant.bstrVal = SysAllocStringByteLen(m_bytes.data(), static_cast<UINT>(m_bytes.size()));
        return variant;
    }

private:
    std::string m_bytes;
};

Blob OptionsOf(int kind)
{
    switch (kind) {
    case kToolMaxTimeBetweenInputs:
        return Blob().Dword(0x10001).Dword(4).Dword(0).Dword(0).Dword(0x1A).Texts({}).Texts({}).Text(u"");
    case kToolAnswerFrequency:
        return Blob().Dword(0x10000).Dword(1).Texts({u"Question 1", u"Question 2", u"Question 3", u"Question 4",
                                                     u"Question 5", u"Question 6", u"Question 7", u"Question 8",
                                                     u"Question 9", u"Question 10"});
    case kToolAverageScores:
        return Blob().Dword(0x10000).Dword(2).Texts({u"Question 1", u"Question 2", u"Question 3", u"Question 4",
                                                     u"Question 5", u"Question 6", u"Question 7", u"Question 8",
                                                     u"Question 9", u"Question 10"});
    case kToolWebPageTime:
        return Blob()
            .Dword(0x10001)
            .Dword(1)
            .Dword(0)
            .Dword(0)
            .Dword(10)
            .Texts({})
            .Texts({u"http://shop.example/"})
            .Text(u"");
    case kToolWebPageChanges:
        return Blob().Dword(0x10000).Dword(3).Text(u"shop");
    case kToolApplicationTime:
        return Blob()
            .Dword(0x10001)
            .Dword(3)
            .Dword(0)
            .Dword(0)
            .Dword(10)
            .Texts({u"Editor", u"Mail"})
            .Texts({})
            .Text(u"");
    case kToolWindowTime:
        return Blob().Dword(0x10001).Dword(2).Dword(0).Dword(0).Dword(10).Texts({}).Texts({}).Text(u"report");
    default:
        return Blob();
    }
}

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

struct EventLists {
    Records<MouseRecord> mouse = MakeRecords<MouseRecord>();
    Records<KeyRecord> keys = MakeRecords<KeyRecord>();
    Records<WindowRecord> windows = MakeRecords<WindowRecord>();
    Records<WebRecord> web = MakeRecords<WebRecord>();
    Records<MarkerRecord> markers = MakeRecords<MarkerRecord>();
};

std::vector<LONGLONG> SortedTimes(std::mt19937& random, int count)
{
    std::uniform_real_distribution<double> when(0.0, kLength);
    std::vector<LONGLONG> times;
    times.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        times.push_back(Seconds(when(random)));
    std::sort(times.begin(), times.end());
    return times;
}

EventLists Generate(unsigned seed)
{
    std::mt19937 random(seed);
    EventLists lists;
    std::uniform_int_distribution<int> coordinate(0, 1919);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> app(1, 4);
    for (LONGLONG time : SortedTimes(random, kMouseEvents)) {
        MouseRecord record;
        record.time = time;
        const int roll = percent(random);
        record.buttons = roll < 90 ? 0x2000 : roll < 95 ? 0x1 : roll < 98 ? 0x80 : 0x2;
        record.x = coordinate(random);
        record.y = coordinate(random) / 2;
        record.appTag = app(random);
        lists.mouse->push_back(record);
    }
    for (LONGLONG time : SortedTimes(random, kKeyEvents))
        lists.keys->push_back({time, app(random)});
    const char16_t* titles[] = {u"Report - Editor", u"Inbox - Mail", u"Shop - Browser", u"Settings"};
    for (LONGLONG time : SortedTimes(random, kWindowEvents)) {
        WindowRecord record;
        record.time = time;
        record.eventID = percent(random) < 70 ? 0x8005 : 0x000B;
        record.appTag = app(random);
        record.text1 = titles[record.appTag - 1];
        record.hwnd = static_cast<DWORD>(100 * record.appTag);
        lists.windows->push_back(record);
    }
    const char16_t* pages[] = {u"http://shop.example/", u"http://news.example/", u"http://mail.example/inbox",
                               u"javascript:void(0)"};
    for (LONGLONG time : SortedTimes(random, kWebEvents)) {
        WebRecord record;
        record.time = time;
        record.flags = percent(random) < 80 ? 0x01 : 0x80;
        record.url = pages[percent(random) % 4];
        record.title = u"Page";
        record.hwnd = 300;
        lists.web->push_back(record);
    }
    std::uniform_int_distribution<int> type(0, 26);
    std::uniform_int_distribution<int> score(-1, 5);
    for (LONGLONG time : SortedTimes(random, kMarkers))
        lists.markers->push_back({time, type(random), score(random), percent(random) < 50 ? u"Ann" : u"Bob"});
    return lists;
}

// The study, its recordings, and the task infos of the graph.
struct Study {
    Study()
    {
        for (int t = 0; t < kTasks; ++t)
            study.taskDefinitions[static_cast<UINT>(t)] = {CString(QStringLiteral("Task %1").arg(t + 1)), CString()};
        study.appNames = {u"Editor", u"Mail", u"Browser", u"Settings"};
        study.SetSurvey(1, kQuestions, 0x1000001, 5);

        std::vector<EventLists> lists;
        for (int i = 0; i < kDistinctLists; ++i)
            lists.push_back(Generate(1234u + static_cast<unsigned>(i)));
        auto tasks = MakeRecords<TaskRecord>();
        for (int t = 0; t < kTasks; ++t) {
            const double start = t * (kLength / kTasks);
            tasks->push_back({t, t % 4, {{Seconds(start), Seconds(start + 150)}}, u"Task", u""});
        }
        std::mt19937 random(99);
        std::uniform_int_distribution<int> choice(0, 4);
        int nextTaskID = 0;
        for (int r = 0; r < kRecordings; ++r) {
            auto session = study.AddSession(CString(QStringLiteral("Participant %1").arg(r + 1)));
            const EventLists& shared = lists[static_cast<std::size_t>(r % kDistinctLists)];
            session->length = Seconds(kLength);
            session->mouse = shared.mouse;
            session->keys = shared.keys;
            session->windows = shared.windows;
            session->web = shared.web;
            session->markers = shared.markers;
            session->tasks = tasks;
            session->appTags[QStringLiteral("Editor")] = {1};
            session->appTags[QStringLiteral("Mail")] = {2};
            session->survey = std::make_shared<std::vector<SurveyAnswer>>();
            for (int q = 0; q < kQuestions; ++q)
                session->survey->push_back({0x1000001, 5, {static_cast<double>(choice(random))}});

            for (int t = 0; t < kTasks; ++t) {
                auto* task = new CTavexTaskInfo;
                task->Init(r, session->uuid);
                task->SetTaskID(nextTaskID++);
                task->SetGroupID(1000 + t);
                task->SetTaskDefinitionID(t);
                const double start = t * (kLength / kTasks);
                task->AddSegment(Seconds(start), Seconds(start + 150));
                taskInfos.emplace_back();
                taskInfos.back().Attach(task);
            }
            for (int q = 0; q < kQuestions; ++q) {
                auto* question = new CTavexTaskInfo;
                question->Init(r, session->uuid);
                question->SetTaskID(nextTaskID++);
                question->SetGroupID(2000 + q);
                question->SetTaskDefinitionID(q);
                questionInfos.emplace_back();
                questionInfos.back().Attach(question);
            }
        }
    }

    CFakeStudy study;
    std::vector<CComPtr<ITavexTaskInfo>> taskInfos;
    std::vector<CComPtr<ITavexTaskInfo>> questionInfos;
};

Study& TheStudy()
{
    static Study study;
    return study;
}

void BM_OnePass(benchmark::State& state, int kind)
{
    Study& data = TheStudy();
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
    Study& data = TheStudy();
    CComPtr<CTavexAnalysisToolBase> tool;
    tool.Attach(new CTavexAnalysisToolBase(kind));
    tool->SetProject(&data.study);
    const bool survey = kind == kToolSus || kind == kToolAnswerFrequency || kind == kToolAverageScores;
    for (const auto& task : survey ? data.questionInfos : data.taskInfos)
        tool->AddTask(task);
    CComPtr<ITavexAnalysis> analysis;
    if (FAILED(tool->CreateAnalysis(&analysis))) {
        state.SkipWithError("no analysis");
        return;
    }
    const Blob options = OptionsOf(kind);
    CComVariant blob = options.Variant();
    if (blob.bstrVal && SysStringByteLen(blob.bstrVal) > 0 && FAILED(analysis->SetOptions(&blob))) {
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

// Keeps each benchmark's time for the table at the end.
class TableReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            // Without the "/iterations:1" that fixed iteration counts add.
            std::string name = run.benchmark_name();
            name = name.substr(0, name.find("/iterations:"));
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
        benchmark::RegisterBenchmark(("pass/" + names.back()).c_str(), BM_OnePass, kind)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("tool/" + names.back()).c_str(), BM_Tool, kind)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-48s %12s %12s %8s\n", "tool", "tool (ms)", "pass (ms)", "ratio");
    for (const std::string& name : names) {
        const auto tool = reporter.times.find("tool/" + name);
        const auto pass = reporter.times.find("pass/" + name);
        if (tool == reporter.times.end() || pass == reporter.times.end() || pass->second <= 0)
            continue;
        std::printf("%-48s %12.1f %12.2f %8.1f\n", name.c_str(), tool->second, pass->second,
                    tool->second / pass->second);
    }
    benchmark::Shutdown();
    return 0;
}
