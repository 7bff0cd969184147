// The sixteen analysis tools over a study of 20 generated recordings with 20
// tasks, a survey of 10 questions and 100,000 events each (50,000 mouse,
// 20,000 keystrokes, 15,000 window and dialog events, 10,000 web page changes,
// 4,980 markers, the tasks from the task edits file), read by the real reader
// libraries through the component runtime, run as the analyst runs them: the
// catalog making the analysis set over one task group a task (a question for
// the survey tools). Against one pass through the same streams' enumerators
// reading what each tool reads of each event, and for the tools that work on
// tasks' segments each task's segments once. The catalog makes the tasks;
// the tool's runs are timed as the in-memory bench times them. Each figure
// is the median of five runs; the table prints each tool's time, the pass's
// and their ratio.
#include "AnalysisPass.h"
#include "InstalledReaders.h"

#include <analysis/CAnalysisCatalog.h>
#include <analysis/CTavexAnalysisToolBase.h>
#include <analysis/CTavexAnalysisSet.h>
#include <analysis/host/ReportDefinition.h>
#include <analysis/testing/GeneratedStudy.h>
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <project/TavexStudy.h>
#include <search/SearchHost.h>

#include <tools/capturegen/CaptureGen.h>
#include <tools/capturegen/EditsFiles.h>
#include <tools/capturegen/RecordingFolders.h>
#include <tools/capturegen/SampleCaptures.h>

#include <platform/com/ComRuntime.h>
#include <platform/win/MessageBox.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>

namespace gen = tavex::capturegen;
using namespace tavex::analysis::testing;
using namespace bench_analysis;

namespace {

constexpr int kRecordings = 20;
constexpr int kRuns = 5;
// Recording n takes file set n % 5, so recordings 0, 5, 10 and 15 get identical capture files.
// Their GUIDs and survey answers still differ.
constexpr int kDistinctFileSets = 5;
constexpr std::uint32_t kLengthMs = 3600000;
// Added to the tick of the mouse, keystroke, window and web records and used as the segment's
// start, so a record drawn at 0 ms lies exactly at the start of the recording.
constexpr std::uint32_t kStartTick = 3000;

// Filled by MakeStudy and read by both the passes and the tool selection. main must unload and
// clear it before it releases the study and destroys the project the sessions were built with.
std::vector<std::shared_ptr<QVXSorvaSession>> g_recordings;
CTavexStudy* g_study = nullptr;
// A borrowed pointer to the catalog that main owns. It is valid from the catalog's creation until
// main resets it, so the benchmarks must run between those two points.
CAnalysisCatalog* g_catalog = nullptr;

// Draws count times in 0 to 3,599,999 ms and sorts them, so records are written in time order and
// fall before the segment's end. Equal times can occur. Each call advances the caller's generator,
// so reordering the calls in CaptureFiles changes all the data drawn after them.
std::vector<std::uint32_t> SortedMs(std::mt19937& random, int count)
{
    std::uniform_int_distribution<std::uint32_t> when(0, kLengthMs - 1);
    std::vector<std::uint32_t> times;
    times.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        times.push_back(when(random));
    std::sort(times.begin(), times.end());
    return times;
}

struct CaptureFile {
    QString name;
    gen::Bytes bytes;
};

// One recording's capture files, in the proportions of the in-memory study.
std::vector<CaptureFile> CaptureFiles(unsigned seed)
{
    // One generator feeds all five files in sequence. The same seed therefore gives the same files
    // again, and an extra draw anywhere shifts what follows it.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> coordinate(0, 1919);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<std::uint32_t> app(1, 4);
    const std::u16string titles[] = {u"Report - Editor", u"Inbox - Mail", u"Shop - Browser", u"Settings"};

    std::vector<gen::MouseRecord> mouse;
    for (std::uint32_t ms : SortedMs(random, 50000)) {
        gen::MouseRecord r;
        const std::uint32_t tag = app(random);
        // The tag, 1 to 4, also picks the title at tag - 1 and gives the last head value: tag 2
        // goes with 200 and "Inbox - Mail". Changing the range of app means resizing titles too.
        r.head = {kStartTick + ms, 0, tag, 3, 100 * tag};
        const int roll = percent(random);
        // A single roll of 0 to 99 decides the code: 0-89 gives 0x2000 (90%), 90-94 gives 0x1
        // (5%), 95-97 gives 0x80 (3%) and 98-99 gives 0x2 (2%).
        r.eventCode = roll < 90 ? 0x2000u : roll < 95 ? 0x1u : roll < 98 ? 0x80u : 0x2u;
        r.x = static_cast<std::uint16_t>(coordinate(random));
        // Halving the 0 to 1919 draw keeps y within 0 to 959.
        r.y = static_cast<std::uint16_t>(coordinate(random) / 2);
        r.windowTitle = titles[tag - 1];
        mouse.push_back(r);
    }
    std::vector<gen::KeystrokeRecord> keys;
    for (std::uint32_t ms : SortedMs(random, 20000)) {
        gen::KeystrokeRecord r;
        const std::uint32_t tag = app(random);
        r.head = {kStartTick + ms, 0, tag, 7, 100 * tag};
        // Gives the key codes 0x41 to 0x5A, A to Z. The spread is slightly uneven: 100 rolls over
        // 26 letters give the first 22 letters four chances each and the last four letters three.
        r.virtualKey = static_cast<std::uint16_t>(0x41 + percent(random) % 26);
        keys.push_back(r);
    }
    std::vector<gen::WindowEventRecord> windows;
    for (std::uint32_t ms : SortedMs(random, 15000)) {
        gen::WindowEventRecord r;
        const std::uint32_t tag = app(random);
        r.head = {kStartTick + ms, 0, tag, 5, 100 * tag};
        r.eventId = percent(random) < 70 ? 0x8005u : 0x000Bu;
        r.windowTitle = titles[tag - 1];
        windows.push_back(r);
    }
    const std::u16string pages[] = {u"http://shop.example/", u"http://news.example/", u"http://mail.example/inbox",
                                    u"javascript:void(0)"};
    std::vector<gen::WebPageRecord> web;
    for (std::uint32_t ms : SortedMs(random, 10000)) {
        gen::WebPageRecord r;
        // Every page record carries tag 3 and 300, the same pair as the mouse and window records
        // titled "Shop - Browser".
        r.head = {kStartTick + ms, 0, 3, 9, 300};
        r.pageFlags = percent(random) < 80 ? 0x01u : 0x80u;
        // A second draw, independent of the one for the flags, so each of the four addresses turns
        // up about equally often under either flag value.
        r.url = pages[percent(random) % 4];
        r.pageTitle = u"Page";
        web.push_back(r);
    }
    std::uniform_int_distribution<std::uint32_t> type(0, 26);
    std::uniform_int_distribution<std::int32_t> score(-1, 5);
    std::vector<gen::MarkerRecord> markers;
    // 4,980 markers and the 20 tasks of the edits file make 5,000, which brings the recording to
    // 100,000 events.
    for (std::uint32_t ms : SortedMs(random, 4980)) {
        gen::MarkerRecord r;
        // Unlike the other records, a marker gets the plain offset in milliseconds, without
        // kStartTick.
        r.frameOrTime = ms;
        r.type = type(random);
        r.score = score(random);
        markers.push_back(r);
    }
    // Passed for the marker file alone; the other four are written with their default options. The
    // options hold the address of the class id, not a copy.
    gen::RecordFileOptions markerClass;
    markerClass.classId = &gen::kClassMarkers;
    return {{QStringLiteral("Mouse.mse"), gen::MouseFile(mouse)},
            {QStringLiteral("Keyboard.kbd"), gen::KeystrokeFile(keys)},
            {QStringLiteral("Events.sorv"), gen::WindowEventFile(windows)},
            {QStringLiteral("Browser.bvt"), gen::WebPageFile(web)},
            {QStringLiteral("Notes.dat"), gen::MarkerFile(markers, gen::kMarkerVersion3, markerClass)}};
}

// Twenty tasks of 150 s, one every 180 s, as the user left them.
gen::Bytes TaskEdits()
{
    std::vector<gen::EditsTask> tasks;
    for (int t = 0; t < kGeneratedTasks; ++t) {
        gen::EditsTask task;
        // Numbered from 1 to match m_nTaskID in MakeStudy and the ids SelectTool passes to
        // AddTask. If these drift apart, the selection no longer names the tasks in the edits
        // files.
        task.annotation.type = static_cast<std::uint32_t>(t + 1);
        task.annotation.name = u"Task";
        // Times are in 100 ns units: task t = 1 runs from 1,800,000,000 to 3,300,000,000, that is
        // 180 s to 330 s. The cast comes first because t = 2 already gives 3,600,000,000, too
        // large for a 32-bit int. The last task ends at 3,570 s, inside the hour.
        task.starts = {static_cast<std::int64_t>(t) * 180 * 10000000};
        task.ends = {(static_cast<std::int64_t>(t) * 180 + 150) * 10000000};
        task.score = t % 5;
        tasks.push_back(task);
    }
    return gen::EditsTaskFile(tasks, gen::kEditsVersion2);
}

// Builds the project, the study's configuration and the recording folders on disk, then opens each
// folder as a session. It returns false at the first file, GUID or session that fails, and main
// then stops before any benchmark runs.
bool MakeStudy(const QString& projectFolder)
{
    CManagerProject* project = CManagerProject::GetInstance();
    project->SetProjectFile(CString(projectFolder + QStringLiteral("/Study.tpr")));
    // The reference created here is held through g_study and released by main at the end.
    g_study = new CTavexStudy();
    g_study->SetStudyGUID(tavex::com::GuidLiteral("{0B5E7A11-0000-4000-8000-0000000000FE}"));
    project->AppendStudy(g_study);
    CStudyConfig& config = g_study->GetStudyConfig();
    // Empties the list first, so that the study's tasks are exactly the ids 1 to 20 added below.
    config.m_tasks.Clear();
    for (int t = 0; t < kGeneratedTasks; ++t) {
        CTaskConfig task;
        task.m_nTaskID = t + 1;
        task.SetName(CString(QStringLiteral("Task %1").arg(t + 1)));
        config.m_tasks.Add(task, false);
    }
    // The questions the survey tools' options name.
    config.m_survey.SetDefaultSusSurvey();
    // A reference into the configuration, so the renaming below changes the study's own questions.
    // The new names match the group names SelectTool uses.
    CArray<CUserSurveyItem>& questions = config.m_survey.GetQuestions();
    for (INT_PTR q = 0; q < questions.GetSize(); ++q)
        questions[q].SetQuestion(CString(QStringLiteral("Question %1").arg(q + 1)));

    // Generated and serialized once, before the loop, with seeds 1234 to 1238; writing the same
    // bytes for several recordings spares most of the set-up time.
    std::vector<std::vector<CaptureFile>> fileSets;
    for (int i = 0; i < kDistinctFileSets; ++i)
        fileSets.push_back(CaptureFiles(1234u + static_cast<unsigned>(i)));
    const gen::Bytes tasks = TaskEdits();
    // Left empty: the two media files exist under the names the segment implies but have no
    // content.
    const gen::Bytes media;
    // A generator of its own, so the survey answers do not depend on how many draws the capture
    // files take.
    std::mt19937 random(99);
    std::uniform_int_distribution<int> choice(0, 4);
    for (int n = 0; n < kRecordings; ++n) {
        gen::SummarySpec recipe;
        // The number is padded to twelve decimal digits, so recording 7 ends in 000000000007. The
        // text has no braces here; CLSIDFromString needs them, so they are added when the id is
        // parsed below.
        recipe.guid = QStringLiteral("0b5e7a11-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')).toStdU16String();
        // Events count from the start tick, the segment's start.
        recipe.startTick = kStartTick;
        recipe.segments.push_back({u"Rec1", kStartTick, kStartTick + kLengthMs, kStartTick, kStartTick + kLengthMs});
        // Milliseconds become 100 ns units: 3,600,000 * 10,000 is 36,000,000,000, which overflows
        // 32 bits, hence the 64-bit cast.
        recipe.endTime = recipe.startTime + std::uint64_t(kLengthMs) * 10000;
        recipe.screenCodecCode = 0;
        recipe.screenCodecName = u"";
        recipe.applications = {u"Editor", u"Mail", u"Browser", u"Settings"};
        // One inner list per question, each with a single choice from 0 to 4.
        for (int q = 0; q < kGeneratedQuestions; ++q)
            recipe.surveyChoices.push_back({choice(random)});
        const QString folder = gen::MakeRecordingFolder(projectFolder, recipe);
        const QString data = folder + QStringLiteral("/RO_DATA/");
        if (!gen::WriteBytes(data + QStringLiteral("Rec1.scr.asf"), media) ||
            !gen::WriteBytes(data + QStringLiteral("Rec1.cam.asf"), media))
            return false;
        for (const CaptureFile& file : fileSets[static_cast<std::size_t>(n % kDistinctFileSets)]) {
            if (!gen::WriteBytes(data + file.name, file.bytes))
                return false;
        }
        // The edits file is named after the recording's folder.
        if (!QDir().mkpath(folder + QStringLiteral("/MOD_DATA")) ||
            !gen::WriteBytes(
                folder + QStringLiteral("/MOD_DATA/") + QFileInfo(folder).fileName() + QStringLiteral(".ttk"), tasks))
            return false;
        GUID id = GUID_NULL;
        if (FAILED(CLSIDFromString(CString(QString::fromStdU16String(u"{" + recipe.guid + u"}")), &id)))
            return false;
        // By now all of the recording's files are on disk. The session gets the GUID the folder
        // was made with before it is opened, and Open also receives the shared pointer to the
        // session itself.
        auto recording = std::make_shared<QVXSorvaSession>(project);
        recording->SetGUID(id);
        if (recording->CreateFolders(CString(projectFolder), false) != 0 || recording->Open(id, recording) != 0)
            return false;
        g_study->AddSession(recording, false);
        g_recordings.push_back(recording);
    }
    return true;
}

// Reads the start and end of every segment of every task in the stream. A null stream, as after a
// failed GetDataStream, is simply passed over, so the caller need not check.
void ReadSegments(ITavexEventStream* tasks)
{
    CComPtr<IEnumTavexEvent> events;
    if (!tasks || FAILED(tasks->EnumEvents(&events)))
        return;
    for (;;) {
        CComPtr<ITavexEvent> event;
        if (events->Next(1, &event.p, nullptr) != S_OK)
            break;
        CComPtr<ITavexEventTask> task;
        if (FAILED(event->QueryInterface(__uuidof(ITavexEventTask), reinterpret_cast<void**>(&task))))
            continue;
        int count = 0;
        task->GetSegmentCount(&count);
        // Segments are numbered from 1, so the last index is count itself. If the count stays 0,
        // nothing is read.
        for (int s = 1; s <= count; ++s) {
            VARIANT start;
            VARIANT end;
            VariantInit(&start);
            VariantInit(&end);
            task->GetSegmentTimes(s, &start, &end);
            // Using the sum keeps the compiler from discarding the reads that the pass is meant to
            // time.
            benchmark::DoNotOptimize(start.llVal + end.llVal);
        }
    }
}

void BM_OnePass(benchmark::State& state, int kind)
{
    const auto streams = StreamsOf(kind);
    const bool segments = !IsSurveyTool(kind);
    std::size_t events = 0;
    for (auto _ : state) {
        // Reset for each iteration, so that it ends as the count of one pass; the total below
        // multiplies it by the iterations.
        events = 0;
        for (const auto& recording : g_recordings) {
            if (!ReadStreams(*recording, streams, events)) {
                state.SkipWithError("no stream");
                return;
            }
            // The segments are read in a separate walk of the task stream, whose events are not
            // added to the count.
            if (segments) {
                GUID id = GUID_TaskEventStream;
                CComPtr<ITavexEventStream> tasks;
                recording->GetDataStream(&id, &tasks);
                ReadSegments(tasks);
            }
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * events));
}

// The catalog's selection for one tool: its options, and a group a task (a
// question for the survey tools) holding that task of every recording.
bool SelectTool(int kind)
{
    // The catalog is shared by all the tool benchmarks, so the previous tool's analysis and groups
    // must go before new ones are added.
    g_catalog->ClearAnalyses();
    g_catalog->ClearTaskSelection();
    CReportDefinition definition;
    const CBlob options = GeneratedStudyOptions(kind);
    // A tool without options is chosen directly; one with options goes through a report
    // definition, which carries them into the catalog.
    if (options.bytes.empty()) {
        if (g_catalog->ChooseAnalysis(kind, 0) < 0)
            return false;
    } else if (!definition.AddAnalysis(AnalysisToolID(kind), options.Variant(), nullptr) ||
               !g_catalog->LoadFromReport(definition, true, false)) {
        return false;
    }
    if (IsSurveyTool(kind)) {
        // The question index passed on is zero-based while the group's name counts from 1. Task
        // ids below are one-based in both places.
        for (int q = 0; q < kGeneratedQuestions; ++q) {
            const int group = g_catalog->AddTaskGroup(CString(QStringLiteral("Question %1").arg(q + 1)), u"");
            for (const auto& recording : g_recordings) {
                if (!g_catalog->AddSurveyQuestion(group, recording->GetGUID(), q))
                    return false;
            }
        }
        return true;
    }
    for (int t = 1; t <= kGeneratedTasks; ++t) {
        const int group = g_catalog->AddTaskGroup(CString(QStringLiteral("Task %1").arg(t)), u"");
        for (const auto& recording : g_recordings) {
            if (!g_catalog->AddTask(group, recording->GetGUID(), g_study, t))
                return false;
        }
    }
    return true;
}

// The task infos the catalog made for the selection, as its set holds them.
std::vector<CComPtr<ITavexTaskInfo>> SelectedTasks()
{
    std::vector<CComPtr<ITavexTaskInfo>> infos;
    std::vector<HRESULT> outcomes;
    CComPtr<CTavexAnalysisSet> set;
    // Attach takes over the reference that CreateAnalysisSet returns without adding another, so
    // the set is released when this function returns.
    set.Attach(g_catalog->CreateAnalysisSet(&outcomes));
    CComPtr<IEnumTavexTaskGroupInfo> groups;
    // The outcomes must be exactly one S_OK, since SelectTool chose one analysis. Otherwise the
    // list stays empty, which BM_Tool treats as a refused selection.
    if (!set || outcomes != std::vector<HRESULT>{S_OK} || FAILED(set->EnumTaskGroups(&groups)))
        return infos;
    for (;;) {
        CComPtr<ITavexTaskGroupInfo> group;
        if (groups->Next(1, &group.p, nullptr) != S_OK)
            break;
        CComPtr<IEnumTavexTaskInfo> tasks;
        if (FAILED(group->EnumTasks(&tasks)))
            continue;
        for (;;) {
            CComPtr<ITavexTaskInfo> task;
            if (tasks->Next(1, &task.p, nullptr) != S_OK)
                break;
            // The copy holds its own reference, so the task info outlives the group, the
            // enumerators and the set.
            infos.push_back(task);
        }
    }
    return infos;
}

// The tool over the catalog's tasks, each run timed as the in-memory bench
// times it: the analysis made and given its options once, then run.
void BM_Tool(benchmark::State& state, int kind)
{
    std::vector<CComPtr<ITavexTaskInfo>> tasks;
    if (SelectTool(kind))
        tasks = SelectedTasks();
    if (tasks.empty()) {
        state.SkipWithError("selection refused");
        return;
    }
    RunTool(state, kind, g_study, tasks, GeneratedStudyOptions(kind));
}

} // namespace

int main(int argc, char** argv)
{
    // Declared first and so destroyed last: the temporary folder is removed after the other locals
    // of main are gone.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    // Must come before MakeStudy, because it points the environment at this home and registers the
    // reader libraries that the recordings are read through.
    if (!bench_readers::InstallReaders(home.path(), {TAVEX_EVENTREADER_LIBRARY, TAVEX_CHATREADER_LIBRARY}))
        return 1;
    const QString projectFolder = home.path() + QStringLiteral("/Project");
    QDir().mkpath(projectFolder);
    if (!MakeStudy(projectFolder)) {
        std::fprintf(stderr, "the generated recordings did not open\n");
        return 1;
    }
    auto catalog = std::make_unique<CAnalysisCatalog>();
    g_catalog = catalog.get();
    // An incomplete tool list ends the program here, so the table never lacks a tool because one
    // failed to load.
    if (g_catalog->LoadTools() != kAnalysisToolCount)
        return 1;
    g_catalog->SetProject(g_study);

    const int exitCode = RunToolsAgainstPasses(argc, argv, BM_OnePass, BM_Tool, kRuns);

    // Teardown runs from users to owners: the catalog lets go of the study and is destroyed, the
    // sessions are unloaded and dropped, then the study, the event readers and last the project,
    // whose pointer the sessions were given.
    g_catalog->SetProject(nullptr);
    catalog.reset();
    for (const auto& recording : g_recordings)
        recording->Unload();
    g_recordings.clear();
    g_study->Release();
    tavex::search::ReleaseEventReaders();
    CManagerProject::DestroyInstance();
    return exitCode;
}
