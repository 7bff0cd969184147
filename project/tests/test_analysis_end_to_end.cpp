// The analysis engine on a study of generated recordings opened with the
// real readers: the catalog's analyses see the tasks, markers, mouse moves
// and survey answers the reader libraries read from the capture files.
#include "InstalledReadersSupport.h"

#include <project/SessionFolderServices.h>
#include <project/TavexStudy.h>

#include <analysis/CAnalysisCatalog.h>
#include <analysis/CTavexAnalysisSet.h>
#include <analysis/CTavexAnalysisToolBase.h>

#include <analysis/host/ReportDefinition.h>
#include <analysis/tests/AnalysisTestSupport.h>

#include <tools/capturegen/CaptureGen.h>
#include <tools/capturegen/EditsFiles.h>
#include <tools/capturegen/SampleCaptures.h>

#include <cmath>

using namespace project_test;

namespace {

// The value the analyses give for a recording without the task or without a full survey. Infinity
// equals itself, so it can stand in an expected list, which a NaN could not.
constexpr double kMissing = HUGE_VAL;

// The tests write capture files to disk, open them as recordings of one study and run tools of the
// catalog over them. The helpers build on each other: Participant prepares files for Recorded, and
// RunOverTaskThree reads its numbers through TaskValues.
class AnalysisEndToEndTest : public InstalledReadersTest
{
protected:
    void SetUp() override
    {
        InstalledReadersTest::SetUp();
        // Attach takes over the reference the new object starts with. A plain assignment would add
        // a second one that nobody releases.
        study.Attach(new CTavexStudy());
        study->SetStudyGUID(GuidOf(0x90));
        // The recordings find their study (and its survey) through the project.
        Project()->AppendStudy(study);
        CStudyConfig& config = study->GetStudyConfig();
        // Clearing first leaves ID 3 as the one configured task. Recordings are matched to it by
        // that ID and not by name, since the edits call their tasks just "Task".
        config.m_tasks.Clear();
        CTaskConfig task;
        task.m_nTaskID = 3;
        task.SetName(u"Find the form");
        config.m_tasks.Add(task, false);
    }
    void TearDown() override
    {
        // The catalog lets go of the study before anything is torn down, and the study is closed
        // before the last pointer held here is dropped.
        catalog.SetProject(nullptr);
        InstalledReadersTest::TearDown();
        study->Close();
        study = nullptr;
        ResetSessionFolderServices();
    }

    static void Write(const QString& path, const gen::Bytes& bytes)
    {
        // The assertion needs a function without a return value, which is why this is a helper of
        // its own. It ends this function but not the caller, which goes on after a failed write.
        ASSERT_TRUE(gen::WriteBytes(QFile::encodeName(path).toStdString(), bytes)) << path.toStdString();
    }

    // A task of the edits file, its segments in seconds.
    static gen::EditsTask Task(std::uint32_t id, std::vector<std::pair<double, double>> segments, int score = -1)
    {
        // Times in the edits file count 10,000,000 to the second, so a segment from 0.5 to 2
        // becomes 5000000 to 20000000. Starts and ends are parallel lists, and the same index in
        // both makes one segment.
        gen::EditsTask task;
        task.annotation.type = id;
        task.annotation.name = u"Task";
        for (const auto& [from, to] : segments) {
            task.starts.push_back(static_cast<std::int64_t>(from * 1e7));
            task.ends.push_back(static_cast<std::int64_t>(to * 1e7));
        }
        task.score = score;
        return task;
    }

    struct CaptureFile {
        QString name;
        gen::Bytes bytes;
    };

    // A generated recording folder of the summary, with the capture files in
    // RO_DATA and the tasks as the user's edits (the task edits file in
    // MOD_DATA, named after the recording's folder), opened with the real
    // readers and added to the study.
    std::shared_ptr<QVXSorvaSession> Recorded(BYTE guidByte, const gen::SummarySpec& recipe,
                                              const std::vector<gen::EditsTask>& tasks,
                                              const std::vector<CaptureFile>& files)
    {
        // The order matters: the folder, the edits and the capture files must all be on disk
        // before the recording is opened, because opening is what reads them. The same GUID byte
        // names the folder and the recording, which is how the two find each other.
        const QString folder = gen::MakeRecordingFolder(projectFolder, recipe, GuidText(guidByte));
        TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
        WriteTaskEdits(folder, tasks);
        for (const CaptureFile& file : files)
            Write(folder + QStringLiteral("/RO_DATA/") + file.name, file.bytes);
        auto recording = NewRecording(guidByte);
        // The function returns a value, so a fatal assertion cannot be used here. A recording that
        // fails to open is reported and still added to the study.
        EXPECT_EQ(OpenRecording(recording), 0);
        study->AddSession(recording, false);
        return recording;
    }

    std::shared_ptr<QVXSorvaSession> Participant(BYTE guidByte, const std::vector<gen::EditsTask>& tasks,
                                                 const std::vector<gen::MouseRecord>& mouse = {},
                                                 const std::vector<gen::MarkerRecord>& markers = {},
                                                 const std::vector<std::vector<int>>& choices = {})
    {
        // An empty list writes no file at all, which differs from a file without records. A test
        // thus passes just the kinds it is about, and the recording has no stream for the rest.
        gen::SummarySpec recipe = Spec(guidByte);
        recipe.surveyChoices = choices;
        std::vector<CaptureFile> files;
        if (!mouse.empty())
            files.push_back({QStringLiteral("Rec1.mse"), gen::MouseFile(mouse)});
        if (!markers.empty()) {
            gen::RecordFileOptions markerClass;
            markerClass.classId = &gen::kClassMarkers;
            files.push_back({QStringLiteral("Notes.dat"), gen::MarkerFile(markers, gen::kMarkerVersion3, markerClass)});
        }
        return Recorded(guidByte, recipe, tasks, files);
    }

    static void WriteTaskEdits(const QString& folder, const std::vector<gen::EditsTask>& tasks)
    {
        // The edits file is named after the last part of the folder path, so renaming the folder
        // alone would leave it unfound. An existing MOD_DATA folder does no harm to mkpath.
        QDir().mkpath(folder + QStringLiteral("/MOD_DATA"));
        Write(folder + QStringLiteral("/MOD_DATA/") + QFileInfo(folder).fileName() + QStringLiteral(".ttk"),
              gen::EditsTaskFile(tasks, gen::kEditsVersion2));
    }

    // The values of one result for the tasks of the set's first group.
    static std::vector<double> TaskValues(CTavexAnalysisSet* set)
    {
        // Walks from the set to its first result and its first group, then asks that result for a
        // value per task. A failure on the way returns a list that is empty or short, which the
        // caller's comparison shows as a difference in length.
        std::vector<double> values;
        CComPtr<IEnumTavexAnalysisResult> results;
        if (FAILED(set->EnumResults(&results)))
            return values;
        CComPtr<ITavexAnalysisResult> result;
        if (results->Next(1, &result.p, nullptr) != S_OK)
            return values;
        CComPtr<IEnumTavexTaskGroupInfo> groups;
        set->EnumTaskGroups(&groups);
        CComPtr<ITavexTaskGroupInfo> group;
        if (groups->Next(1, &group.p, nullptr) != S_OK)
            return values;
        CComPtr<IEnumTavexTaskInfo> tasks;
        group->EnumTasks(&tasks);
        for (;;) {
            // The pointer lives inside the loop, so each round starts with a null one and the
            // previous task is released.
            CComPtr<ITavexTaskInfo> task;
            if (tasks->Next(1, &task.p, nullptr) != S_OK)
                break;
            // The ID names an entry of the set. Three recordings that were each added with task 3
            // are three entries, and each gets its own value.
            int id = -1;
            task->GetTaskID(&id);
            CComVariant value;
            result->GetTaskData(id, &value);
            // A value that is not a double becomes NaN. NaN equals nothing, kMissing included, so
            // such a result can't pass as a missing one.
            values.push_back(value.vt == VT_R8 ? value.dblVal : std::nan(""));
        }
        return values;
    }

    // The one analysis of the tool over task 3 of each recording.
    // The tool takes its default options unless others are given.
    std::vector<double> RunOverTaskThree(int tool, std::initializer_list<std::shared_ptr<QVXSorvaSession>> recordings,
                                         int task = 3, double* mean = nullptr,
                                         const tavex::analysis::testing::CBlob& options = {})
    {
        // A test may call this several times on the same catalog. Without the clearing, earlier
        // analyses and tasks would stay in, and the first result would no longer belong to this
        // tool.
        catalog.ClearAnalyses();
        catalog.ClearTaskSelection();
        if (options.bytes.empty()) {
            catalog.ChooseAnalysis(tool, 0);
        } else {
            // Options travel in a report definition, from which the catalog takes the tool
            // together with its stored settings.
            CReportDefinition definition;
            EXPECT_TRUE(definition.AddAnalysis(AnalysisToolID(tool), options.Variant(), nullptr));
            EXPECT_TRUE(catalog.LoadFromReport(definition, true, false));
        }
        // The index returned here ties the later calls together: the tasks are added to this
        // group, and the mean is asked for it.
        const int group = catalog.AddTaskGroup(u"Find", u"");
        for (const auto& recording : recordings)
            EXPECT_TRUE(catalog.AddTask(group, recording->GetGUID(), study, task));
        std::vector<HRESULT> outcomes;
        CComPtr<CTavexAnalysisSet> set;
        // Attach takes the returned reference over. The outcomes hold one code per analysis, so a
        // single S_OK also proves that exactly one analysis ran.
        set.Attach(catalog.CreateAnalysisSet(&outcomes));
        EXPECT_EQ(outcomes, std::vector<HRESULT>{S_OK}) << "tool " << tool;
        // The mean is written only when every step succeeds. Otherwise the caller's variable keeps
        // its starting value, so that value should differ from the expected one.
        if (set && mean) {
            CComPtr<IEnumTavexAnalysisResult> results;
            CComPtr<ITavexAnalysisResult> result;
            CComVariant value;
            if (SUCCEEDED(set->EnumResults(&results)) && results->Next(1, &result.p, nullptr) == S_OK &&
                SUCCEEDED(result->GetGroupDataValue(group, ITavexAnalysisResult::Mean, &value)) && value.vt == VT_R8)
                *mean = value.dblVal;
        }
        // Without a set the list is empty, which no test here expects.
        return set ? TaskValues(set) : std::vector<double>{};
    }

    CComPtr<CTavexStudy> study;
    CAnalysisCatalog catalog;
};

// The tick is an absolute count of milliseconds, so callers add the recording's start tick: 1 s
// into a recording that starts at 5000 is 6000.
gen::MouseRecord Move(std::uint32_t tick, std::uint16_t x, std::uint16_t y)
{
    gen::MouseRecord r;
    r.head = {tick, 0, 1, 3, 0x2000};
    r.targetHwnd = 0x2100;
    r.eventCode = 0x2000;
    r.x = x;
    r.y = y;
    return r;
}

// Unlike the ticks of the mouse records, the time is given without the start tick: 1000 is one
// second into the recording.
gen::MarkerRecord Marker(std::uint32_t ms, std::int32_t score)
{
    gen::MarkerRecord r;
    r.frameOrTime = ms;
    r.type = 1;
    r.score = score;
    return r;
}

// Time options: sub-kind, unit (seconds), text flags, input flags, no
// applications, the chosen pages, no title.
tavex::analysis::testing::CBlob TimeOptions(DWORD subKind, DWORD inputFlags,
                                            std::initializer_list<const char16_t*> pages = {})
{
    // The calls follow the order of the fields in the stored options, so none can be moved or left
    // out, not even those for an empty list or title.
    return tavex::analysis::testing::CBlob()
        .Dword(0x10001)
        .Dword(subKind)
        .Dword(0)
        .Dword(0)
        .Dword(inputFlags)
        .Texts({})
        .Texts(pages)
        .Text(u"");
}

// A click differs from a move in nothing but its event code, so that code alone decides whether
// the record counts as an input.
gen::MouseRecord Click(std::uint32_t tick)
{
    gen::MouseRecord r = Move(tick, 10, 10);
    r.eventCode = 0x1;
    return r;
}

gen::KeystrokeRecord Key(std::uint32_t tick)
{
    gen::KeystrokeRecord r;
    r.head = {tick, 0, 1, 7, 0x2000};
    r.virtualKey = 0x41;
    return r;
}

// The window handle goes into the record's head. It has to equal the handle in the head of the
// page records for the browser window to be the one in focus.
gen::WindowEventRecord Focus(std::uint32_t tick, std::uint32_t hwnd)
{
    gen::WindowEventRecord r;
    r.head = {tick, 0, 1, 5, hwnd};
    r.eventId = 0x8005;
    r.windowTitle = u"Window";
    return r;
}

// All pages belong to window 0x300, so a focus record with another handle means that the browser
// has lost the focus.
gen::WebPageRecord Page(std::uint32_t tick, const char16_t* url)
{
    gen::WebPageRecord r;
    r.head = {tick, 0, 1, 9, 0x300};
    r.pageFlags = 0x01;
    r.url = url;
    r.pageTitle = u"Page";
    return r;
}

TEST_F(AnalysisEndToEndTest, TimeOnTaskAddsTheSegmentsTheTaskStreamReadAndMissesAnAbsentTask)
{
    // The two segments overlap between 1 and 2 s. Their lengths are added as they are, 2 + 3 = 5,
    // and not merged into the 4 s they cover. The third recording has task 7 only, so it has
    // nothing for task 3.
    const auto first = Participant(0x21, {Task(3, {{0, 2}, {1, 4}})});
    const auto second = Participant(0x22, {Task(3, {{0, 6}})});
    const auto third = Participant(0x23, {Task(7, {{0, 1}})});
    ASSERT_TRUE(boxes.empty());

    ASSERT_EQ(catalog.LoadTools(), 16);
    catalog.SetProject(study);
    catalog.ChooseAnalysis(kToolTimeOnTask, 0);
    const int group = catalog.AddTaskGroup(u"Find", u"");
    // Adding the task succeeds even for the recording that lacks it. The absence shows in the
    // value alone, and the analysis as a whole still reports S_OK.
    for (const auto& recording : {first, second, third})
        ASSERT_TRUE(catalog.AddTask(group, recording->GetGUID(), study, 3));
    std::vector<HRESULT> outcomes;
    CComPtr<CTavexAnalysisSet> set;
    set.Attach(catalog.CreateAnalysisSet(&outcomes));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(outcomes, std::vector<HRESULT>{S_OK});
    EXPECT_EQ(TaskValues(set), (std::vector<double>{5.0, 6.0, kMissing}));
}

TEST_F(AnalysisEndToEndTest, MouseMovesAndMarkerScoresComeFromTheirCaptureFiles)
{
    // The moves go from (0,0) to (3,4), a distance of 5, and on to (3,10), another 6, which makes
    // the 11 expected below. The first point only gives the start.
    const std::uint32_t start = 5000;
    const auto recording = Participant(
        0x24, {Task(3, {{0, 10}})},
        {Move(start + 1000, 0, 0), Move(start + 2000, 3, 4), Move(start + 3000, 3, 10)},
        {Marker(1000, 2), Marker(2000, -1), Marker(3000, 4)});
    ASSERT_TRUE(boxes.empty());
    ASSERT_EQ(catalog.LoadTools(), 16);
    catalog.SetProject(study);
    EXPECT_EQ(RunOverTaskThree(kToolMouseMovement, {recording}), (std::vector<double>{11.0}));
    // The result is the mean of the scores 2 and 4. The marker with -1 has no score and is left
    // out; counting it would give 5 over 3.
    EXPECT_EQ(RunOverTaskThree(kToolMarkerScores, {recording}), (std::vector<double>{3.0}));
}

TEST_F(AnalysisEndToEndTest, SusScoresComeFromTheAnswersInTheSummaries)
{
    study->GetStudyConfig().m_survey.SetDefaultSusSurvey();
    std::vector<std::vector<int>> best, neutral, gap;
    // Choices count from 0, so 4 is the answer 5. SUS gives an odd question its answer less 1 and
    // an even one 5 less its answer, and multiplies the sum by 2.5. The best answers earn 4 each,
    // 40 in all and so 100; all 3s earn 2 each, 20 in all and so 50. One open question makes the
    // whole score missing.
    for (int q = 0; q < 10; ++q) {
        best.push_back({q % 2 == 0 ? 4 : 0}); // 5, 1, 5, 1, ...
        neutral.push_back({2});               // all 3s
        gap.push_back(q == 3 ? std::vector<int>{} : std::vector<int>{2});
    }
    // These recordings have no tasks. The survey belongs to the recording as a whole, so the run
    // below passes -1 in place of a task ID.
    const std::vector<gen::EditsTask> none;
    const auto first = Participant(0x25, none, {}, {}, best);
    const auto second = Participant(0x26, none, {}, {}, neutral);
    const auto third = Participant(0x27, none, {}, {}, gap);
    ASSERT_TRUE(boxes.empty());
    ASSERT_EQ(catalog.LoadTools(), 16);
    catalog.SetProject(study);
    double mean = 0;
    EXPECT_EQ(RunOverTaskThree(kToolSus, {first, second, third}, -1, &mean),
              (std::vector<double>{100.0, 50.0, kMissing}));
    // The mean covers the two scores that exist, 150 over 2. Taking the missing one as 0 would
    // give 50.
    EXPECT_DOUBLE_EQ(mean, 75.0);
}

TEST_F(AnalysisEndToEndTest, EveryToolRunsOverThreeRecordingsWithEveryCaptureKind)
{
    study->GetStudyConfig().m_survey.SetDefaultSusSurvey();
    std::vector<std::shared_ptr<QVXSorvaSession>> recordings;
    // The bytes are 40, 41 and 42, which leave 1, 2 and 0 when divided by 3. Task 1 therefore
    // lasts 2, 3 and 1 s, and a mix-up of the recordings would show in the order of the values.
    for (BYTE guidByte : {BYTE(0x28), BYTE(0x29), BYTE(0x2A)}) {
        std::vector<std::vector<int>> answers;
        // The choices run through 0 to 4 and start at 0, 1 and 2 for the three recordings, so
        // their answers differ.
        for (int q = 0; q < 10; ++q)
            answers.push_back({(q + guidByte) % 5});
        gen::SummarySpec recipe = Spec(guidByte);
        recipe.surveyChoices = answers;
        const QString folder = gen::MakeRecordingFolder(projectFolder, recipe, GuidText(guidByte));
        TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
        for (const gen::SampleFile& file : gen::SampleRecordingFiles(5000))
            Write(folder + QStringLiteral("/RO_DATA/") + QString::fromStdString(file.fileName), file.bytes);
        // The user's task edits take the task capture file's place.
        WriteTaskEdits(folder, {Task(1, {{0, 1.0 + guidByte % 3}}, 2), Task(3, {{0.5, 2}})});
        auto recording = NewRecording(guidByte);
        ASSERT_EQ(OpenRecording(recording), 0);
        study->AddSession(recording, false);
        EXPECT_TRUE(boxes.empty());
        // Every file was read into a stream of its kind.
        ASSERT_GE(recording->GetStreams().size(), 6u);
        // A stream that exists but holds no events would mean that its file was found and not
        // understood, so each one must have a count above zero. The ID is fetched to name the
        // stream in the message.
        for (const auto& stream : recording->GetStreams()) {
            ULONG count = 0;
            GUID id = GUID_NULL;
            stream->GetEventStreamID(&id);
            EXPECT_EQ(stream->GetEventCount(&count), S_OK);
            EXPECT_GT(count, 0u) << GuidToFolderName(id).qt().toStdString();
        }
        recordings.push_back(recording);
    }

    ASSERT_EQ(catalog.LoadTools(), 16);
    catalog.SetProject(study);
    // The task edits are what the task tools see: task 1 lasts 2, 3 and 1 s.
    EXPECT_EQ(RunOverTaskThree(kToolTimeOnTask, {recordings[0], recordings[1], recordings[2]}, 1),
              (std::vector<double>{2.0, 3.0, 1.0}));

    // The tools go into one definition with options of their own, so all of them run in a single
    // set over the same recordings.
    CReportDefinition definition;
    for (const auto& [kind, blob] : tavex::analysis::testing::OptionsOfEveryTool())
        ASSERT_TRUE(definition.AddAnalysis(AnalysisToolID(kind), blob.Variant(), nullptr));
    // The earlier run left its analysis and its tasks in the catalog. They have to go, or the set
    // would hold more than the definition's tools.
    catalog.ClearAnalyses();
    catalog.ClearTaskSelection();
    ASSERT_TRUE(catalog.LoadFromReport(definition, true, false));
    const int group = catalog.AddTaskGroup(u"Everything", u"");
    for (const auto& recording : recordings)
        ASSERT_TRUE(catalog.AddTask(group, recording->GetGUID(), study, 1));
    std::vector<HRESULT> outcomes;
    CComPtr<CTavexAnalysisSet> set;
    set.Attach(catalog.CreateAnalysisSet(&outcomes));
    ASSERT_NE(set, nullptr);
    // One code per tool is expected. This checks that every tool gets through the streams, not
    // what it computes.
    EXPECT_EQ(outcomes, std::vector<HRESULT>(16, S_OK));
}

// Event times count from the recording's start tick; a click and a
// keystroke of the same millisecond are two inputs, not the streams' end.
TEST_F(AnalysisEndToEndTest, TimeBetweenInputsCountsFromTheStartTickAndAcrossAClickAndKeyAtOneTime)
{
    const std::uint32_t start = 5000;
    // The start tick is set in the summary and used as the base of the records below. The two must
    // agree, or all the event times would shift against the task.
    gen::SummarySpec recipe = Spec(0x2B);
    recipe.startTick = start;
    // Inputs at 1, 3, 8 (click and key), 11 s and a move at 6 s, in a task of 20 s.
    const auto recording =
        Recorded(0x2B, recipe, {Task(3, {{0, 20}})},
                 {{QStringLiteral("Mouse.mse"), gen::MouseFile({Click(start + 1000), Move(start + 6000, 5, 5),
                                                                 Click(start + 8000), Click(start + 11000)})},
                  {QStringLiteral("Keyboard.kbd"), gen::KeystrokeFile({Key(start + 3000), Key(start + 8000)})}});
    ASSERT_TRUE(boxes.empty());
    ASSERT_EQ(catalog.LoadTools(), 16);
    catalog.SetProject(study);
    // The move at 6 s is no input, or it would split the pause from 3 to 8 s. The stretch from the
    // last input to the task's end, 9 s, enters the average but not the longest pause. If reading
    // stopped at the shared time of 8 s, the input at 11 s would be lost and the average would be
    // 20 over four, 5 and not 4.
    const struct {
        DWORD flags;
        double value;
    } cases[] = {
        // The longest pause: 3 s to 8 s.
        {0x2 | 0x8 | 0x10, 5.0},
        // Pauses 1, 2, 5, 3 and 11 s to 20 s: 20 s over five.
        {0x1 | 0x8 | 0x10, 4.0},
        // Clicks only: 1 s to 8 s.
        {0x2 | 0x8, 7.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunOverTaskThree(kToolMaxTimeBetweenInputs, {recording}, 3, nullptr,
                                   TimeOptions(4, c.flags)),
                  (std::vector<double>{c.value}))
            << "flags " << c.flags;
    }
}

// Page changes and focus changes at known times: the browser window's chosen
// page is open 2-6 s and 12-20 s; at 9 s the window takes the focus as it
// changes to another page, which is no end of the streams.
TEST_F(AnalysisEndToEndTest, WebPageTimeAddsTheChosenPagesTimesAcrossAFocusAndPageChangeAtOneTime)
{
    const std::uint32_t start = 5000;
    // The page time counts while the browser window has the focus. The first page is open until 9
    // s, but the focus leaves at 6 s, which gives 4 s; the second visit adds 8. Without regard to
    // focus the sum would be 7 + 8 = 15, and if reading stopped at 9 s it would be 4.
    gen::SummarySpec recipe = Spec(0x2C);
    recipe.startTick = start;
    const auto recording = Recorded(
        0x2C, recipe, {Task(3, {{0, 30}})},
        {{QStringLiteral("Browser.bvt"),
          gen::WebPageFile({Page(start + 2000, u"http://a/"), Page(start + 9000, u"http://b/"),
                            Page(start + 12000, u"http://a/"), Page(start + 20000, u"http://c/")})},
         {QStringLiteral("Events.sorv"),
          gen::WindowEventFile({Focus(start + 1000, 0x300), Focus(start + 6000, 0x500), Focus(start + 9000, 0x300)})}});
    ASSERT_TRUE(boxes.empty());
    ASSERT_EQ(catalog.LoadTools(), 16);
    catalog.SetProject(study);
    EXPECT_EQ(RunOverTaskThree(kToolWebPageTime, {recording}, 3, nullptr, TimeOptions(1, 0, {u"http://a/"})),
              (std::vector<double>{12.0}));
}

} // namespace
