// The tools and the catalog: the sixteen tools in their six categories, the
// analyses chosen for a graph and their ids, graph definitions written and
// read back, and the analysis set built from them.
#include <analysis/AnalysisViews.h>
#include "AnalysisTestSupport.h"

#include <analysis/AnalysisOptionsDialogs.h>
#include <analysis/CAnalysisCatalog.h>
#include <analysis/CTavexAnalysisSet.h>

#include <platform/win/MessageBox.h>

#include <QFileInfo>

#include <set>

using namespace tavex::analysis::testing;

namespace {

// A row's position in the table is the tool's index and also its kToolXxx constant, as the lookup
// with kToolMouseClicks further down relies on. The category is an index into the two category
// tables.
struct ToolRow {
    const char* guid;
    const char16_t* name;
    int category;
    const char* image;
};

// The tool table in catalog order; the GUIDs are the tools' identity in
// saved graphs.
const ToolRow kToolRows[] = {
    {"{AFC9B369-E14D-419D-91A3-2D55995E9A74}", u"Time On Task", 0, "TotAnalysis.png"},
    {"{64AD2640-B1A2-4B09-BCC1-DC75D8C9B2E3}", u"Task Scores", 0, "TaskScoreAnalysis.png"},
    {"{29BD5455-C42C-4EF8-8D42-FD98CD6756C7}", u"Count of Markers", 1, "MrkCountAnalysis.png"},
    {"{7BF9F29E-6179-4CB1-A4B1-33CDAD40A4DD}", u"Average Marker Score Values", 1, "MrkScoreAnalysis.png"},
    {"{CDE1974C-97C3-41F3-BDEE-7A0D573ACEA6}", u"Distribution of Marker Types", 1, "MrkTypeDistAnalysis.png"},
    {"{D5D7833C-825B-46B5-9BB7-BB42C42F9B50}", u"Distribution of Marker Scores", 1, "MrkScoreDistAnalysis.png"},
    {"{89FF9C0D-57BB-4A2C-B440-2071F79084EF}", u"Mouse Movement", 2, "MouseMoveAnalysis.png"},
    {"{5C831D58-2A95-4AFE-AC66-F006FBA400F5}", u"Mouse Clicks", 2, "MouseClicksAnalysis.png"},
    {"{C38AF43E-D9A8-4DE3-9D5D-0C8752935FA0}", u"Maximum Time Between Inputs", 2, "InputTimesAnalysis.png"},
    {"{60F09E57-33DD-494E-B595-5BCF610DEB4A}", u"SUS Survey Calculation", 3, "SusAnalysis.png"},
    {"{D072BC03-29A3-49A4-AD2A-C558D804CDC9}", u"Answer Frequency", 3, "SurveyFreqAnalysis.png"},
    {"{1E1E2672-A275-4C3E-AE3A-566B9C3524F3}", u"Average Scores", 3, "SurveyMeansAnalysis.png"},
    {"{3A583B38-BD5D-47F9-9864-EBBF1B613ADC}", u"Time Spent On Web Page(s)", 4, "WebTimeAnalysis.png"},
    {"{F698569F-F818-411B-818A-B923C540707C}", u"Web Page Changes", 4, "WebCountAnalysis.png"},
    {"{D8CEC9DA-3CDA-48DA-BFE1-56D6F52F9D65}", u"Time Spent in Specific Application(s)", 5, "AppTimeAnalysis.png"},
    {"{E3C94F9C-79AC-4571-8BAC-F820375C3754}", u"Time Spent in Specific Window(s) or Dialog(s)", 5,
     "WndTimeAnalysis.png"},
};

// Both category tables are indexed by the category number of a ToolRow, so their entries must stay
// in the same order.
const char16_t* const kCategoryNames[] = {u"Task Analysis",   u"Marker Analysis",   u"Input Device Analysis",
                                          u"Survey Analysis", u"Web Page Analysis", u"Application Analysis"};
const char* const kCategoryImages[] = {"TaskAnalysisCategory.png",  "MarkerAnalysisCategory.png",
                                       "InputAnalysisCategory.png", "SurveyAnalysisCategory.png",
                                       "WebAnalysisCategory.png",   "AppAnalysisCategory.png"};

GUID GuidOf(const char* text)
{
    GUID guid{};
    CLSIDFromString(CString(text).GetString(), &guid);
    return guid;
}

// Stands in for the user in the options dialogs, for the length of a test.
class ScriptedDialog
{
public:
    // Installs the handler for the whole process rather than for one catalog. The destructor
    // clears it even when a failed ASSERT leaves the test early, so the next test does not inherit
    // it. It clears rather than restores, so two of these must not overlap.
    explicit ScriptedDialog(std::function<INT_PTR(CAnalysisOptionsRequest&)> answer)
    {
        SetAnalysisOptionsDialogHandler(std::move(answer));
    }
    ~ScriptedDialog() { SetAnalysisOptionsDialogHandler({}); }
};

class CatalogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        first = study.AddSession(u"Participant 1");
        second = study.AddSession(u"Participant 2");
        for (const auto& session : {first, second}) {
            // Both recordings get the same two tasks, with ids 3 and 4. The segments of task 3
            // overlap between 1 and 2 s, which the tests of segment counts and of the mean depend
            // on. Id 7, used below, belongs to no task here.
            session->tasks = MakeRecords<TaskRecord>(
                {{3, 2, {{Seconds(0), Seconds(2)}, {Seconds(1), Seconds(4)}}, u"Find", u"Notes"},
                 {4, 1, {{Seconds(10), Seconds(12)}}, u"Buy", u""}});
            session->markers = MakeRecords<MarkerRecord>({{Seconds(1), 1, 2, u"Ann"}});
            session->survey = std::make_shared<std::vector<SurveyAnswer>>(
                std::vector<SurveyAnswer>(10, SurveyAnswer{0x1000001, 5, {2}}));
        }
        study.taskDefinitions[3] = {u"Find the shop", u"Look for it"};
        study.SetSurvey(1, 10, 0x1000001, 5);
        catalog.LoadTools();
        catalog.SetProject(&study);
    }

    // The study is declared before the catalog and so is destroyed after it, which matters because
    // the catalog was given a plain pointer to it.
    CFakeStudy study;
    std::shared_ptr<CFakeSession> first;
    std::shared_ptr<CFakeSession> second;
    CAnalysisCatalog catalog;
};

TEST_F(CatalogTest, LoadToolsTwiceGivesSixteenToolsInSixCategoriesInTableOrder)
{
    EXPECT_EQ(catalog.LoadTools(), 16);
    // Loading again must replace or keep the tools rather than append them: the count stays 16,
    // and the index checks below would miss duplicates at the end of the list.
    EXPECT_EQ(catalog.LoadTools(), 16);

    std::vector<CString> categories;
    ASSERT_TRUE(catalog.GetCategoryNames(categories));
    ASSERT_EQ(categories.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(categories[static_cast<std::size_t>(i)], CString(kCategoryNames[i]));
        CString image;
        ASSERT_TRUE(catalog.GetCategoryImagePath(i, image));
        EXPECT_TRUE(image.qt().endsWith(QStringLiteral("/Graph_Images/") + kCategoryImages[i])) << image.toUtf8();
        EXPECT_TRUE(QFileInfo::exists(image.qt())) << image.toUtf8();
    }

    // Collects the ids that the tools report themselves. Sixteen different entries at the end
    // prove that no two tools share an identity, which a comparison row by row would not show if
    // the table had a repeated GUID.
    std::set<GUID> seen;
    for (int index = 0; index < 16; ++index) {
        const ToolRow& row = kToolRows[index];
        const GUID expected = GuidOf(row.guid);
        EXPECT_EQ(catalog.FindToolIndex(expected), index) << row.guid;
        int found = -1;
        ITavexAnalysisTool* tool = catalog.FindTool(expected, &found);
        ASSERT_NE(tool, nullptr);
        GUID id{};
        ASSERT_EQ(tool->GetToolID(&id), S_OK);
        EXPECT_EQ(id, expected);
        seen.insert(id);

        CString name;
        ASSERT_TRUE(catalog.GetToolName(index, name));
        EXPECT_EQ(name, CString(row.name));
        CComBSTR description;
        ASSERT_EQ(tool->GetDescription(0x0409, &description), S_OK);
        EXPECT_EQ(TextOf(description), name);

        std::vector<int> members;
        catalog.GetToolsOfCategory(row.category, members);
        EXPECT_NE(std::find(members.begin(), members.end(), index), members.end());

        CString image;
        ASSERT_TRUE(catalog.GetToolImagePath(index, image));
        EXPECT_TRUE(image.qt().endsWith(QStringLiteral("/Graph_Images/") + row.image)) << image.toUtf8();
        EXPECT_TRUE(QFileInfo::exists(image.qt())) << image.toUtf8();
    }
    EXPECT_EQ(seen.size(), 16u);
    EXPECT_EQ(catalog.FindToolIndex(GUID_NULL), -1);
    CString none;
    // Valid indexes are 0 to 15, so 16 is the first one past the end. The call has to fail and
    // leave the text empty.
    EXPECT_FALSE(catalog.GetToolImagePath(16, none));
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(CatalogTest, ToolsKeepTheirTasksAndProjectAsTold)
{
    CComPtr<CTavexAnalysisToolBase> tool;
    tool.Attach(new CTavexAnalysisToolBase(kToolMouseClicks));
    const LONG before = study.RefCount();
    EXPECT_EQ(tool->SetProject(&study), S_OK);
    EXPECT_EQ(study.RefCount(), before + 1);
    // A null project is reported as an error and still takes effect: the tool lets go of the study
    // it held, so the count returns to its earlier value.
    EXPECT_EQ(tool->SetProject(nullptr), E_POINTER);
    EXPECT_EQ(study.RefCount(), before);

    CComPtr<ITavexTaskInfo> task = MakeTask(*first, 1, 0, {{0, 1}});
    CComPtr<ITavexTaskInfo> stranger = MakeTask(*first, 2, 0, {{0, 1}});
    EXPECT_EQ(tool->AddTask(task), S_OK);
    // Removing a task that was never added gives S_FALSE, which is a success code, so SUCCEEDED
    // could not tell the two cases apart.
    EXPECT_EQ(tool->RemoveTask(stranger), S_FALSE);
    std::vector<ITavexTaskInfo*> copy;
    ASSERT_TRUE(tool->CopyTasks(copy));
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy[0], task.p);
    // CopyTasks adds a reference to each pointer it hands out, and the caller has to release it.
    copy[0]->Release();
    EXPECT_EQ(tool->RemoveTask(task), S_OK);
    EXPECT_EQ(tool->RemoveTask(task), S_FALSE);

    // Two analyses of one tool keep their own options.
    tool->SetProject(&study);
    CComPtr<ITavexAnalysis> one;
    CComPtr<ITavexAnalysis> other;
    ASSERT_EQ(tool->CreateAnalysis(&one), S_OK);
    ASSERT_EQ(tool->CreateAnalysis(&other), S_OK);
    // Has the same eight fields as the mouse clicks entry of OptionsOfEveryTool, 32 bytes in all.
    // An empty text list and an empty text are each just a zero Dword, so the last three calls
    // stand for Texts, Dword and Text.
    CComVariant clicksOfRightButton =
        CBlob().Dword(0x10000).Dword(1).Dword(2).Dword(0).Dword(0).Dword(0).Dword(0).Dword(0).Variant();
    ASSERT_EQ(one->SetOptions(&clicksOfRightButton), S_OK);
    EXPECT_NE(OptionsOf(one), OptionsOf(other));
    GUID id{};
    ASSERT_EQ(one->GetToolID(&id), S_OK);
    EXPECT_EQ(id, GuidOf(kToolRows[kToolMouseClicks].guid));
}

TEST_F(CatalogTest, ChoosingAToolAgainGivesBackItsAnalysisWithItsOptions)
{
    // Plays a user who changes the click mask and confirms. The changed options end up in the
    // analysis description, which the test later compares to see whether they were kept.
    ScriptedDialog dialog([](CAnalysisOptionsRequest& request) {
        EXPECT_EQ(request.dialog, EAnalysisOptionsDialog::MouseClicks);
        request.clickMask = 0x2;
        return static_cast<INT_PTR>(IDOK);
    });
    const int clicks = catalog.ChooseAnalysis(kToolMouseClicks, 2);
    ASSERT_GE(clicks, 0);
    EXPECT_EQ(catalog.ChooseAnalysis(kToolMouseClicks, 2), clicks);
    ASSERT_TRUE(catalog.AnalysisHasOptions(clicks));
    ASSERT_TRUE(catalog.EditAnalysisOptions(clicks, 0));
    CString edited;
    ASSERT_TRUE(catalog.GetAnalysisDescription(clicks, edited));

    const int movement = catalog.ChooseAnalysis(kToolMouseMovement, 2);
    EXPECT_NE(movement, clicks);
    // Choosing the first tool again moves the selection back to its existing entry. That is why
    // the selected ids below hold the clicks alone, while the full list still has both entries in
    // the order they were made.
    EXPECT_EQ(catalog.ChooseAnalysis(kToolMouseClicks, 2), clicks);
    CString again;
    ASSERT_TRUE(catalog.GetAnalysisDescription(clicks, again));
    EXPECT_EQ(again, edited);
    std::vector<int> selected;
    ASSERT_TRUE(catalog.GetAnalysisIDs(selected, true));
    EXPECT_EQ(selected, std::vector<int>{clicks});
    std::vector<int> all;
    ASSERT_TRUE(catalog.GetAnalysisIDs(all, false));
    EXPECT_EQ(all, (std::vector<int>{clicks, movement}));
    EXPECT_EQ(catalog.GetAnalysisCategory(movement), 2);
}

TEST_F(CatalogTest, ChoosingByCategoryAloneFindsOrMakesACategoryEntry)
{
    EXPECT_EQ(catalog.ChooseAnalysis(-1, -1), -1);
    const int survey = catalog.ChooseAnalysis(-1, 3);
    ASSERT_GE(survey, 0);
    // Starts with a real tool's id, so the GUID_NULL expected below must have been written by the
    // call and cannot be left over from the initial value.
    GUID toolID = AnalysisToolID(0);
    ASSERT_TRUE(catalog.GetAnalysisToolID(survey, toolID));
    EXPECT_EQ(toolID, GUID_NULL);
    EXPECT_FALSE(catalog.AnalysisHasOptions(survey));
    CString description;
    EXPECT_FALSE(catalog.GetAnalysisDescription(survey, description));
    EXPECT_FALSE(catalog.EditAnalysisOptions(survey, 0));

    // A category entry does not stand in for a tool of that category: choosing the tool makes an
    // entry with an id of its own.
    const int sus = catalog.ChooseAnalysis(kToolSus, 3);
    EXPECT_NE(sus, survey);
    // The first entry of the category wins, whichever it is.
    EXPECT_EQ(catalog.ChooseAnalysis(-1, 3), survey);

    // Choosing neither a tool nor a category returns -1 and also clears the selection, so no id is
    // selected afterwards.
    EXPECT_EQ(catalog.ChooseAnalysis(-1, -1), -1);
    std::vector<int> selected;
    ASSERT_TRUE(catalog.GetAnalysisIDs(selected, true));
    EXPECT_TRUE(selected.empty());
}

TEST_F(CatalogTest, IdsOfAnalysesGroupsRecordingsAndTasksNeverRepeat)
{
    std::set<int> ids;
    std::vector<int> handedOut;
    // ASSERT_GE returns from the lambda only, not from the test. A negative id is recorded as a
    // failure and goes into neither container, so it does not disturb the final comparison.
    auto take = [&](int id) {
        ASSERT_GE(id, 0);
        handedOut.push_back(id);
        ids.insert(id);
    };
    // Each round collects seven ids: two analyses, a group, two recordings and the group's two
    // tasks. The second round runs after everything was cleared, so it shows that cleared ids are
    // not handed out again.
    for (int round = 0; round < 2; ++round) {
        take(catalog.ChooseAnalysis(kToolTimeOnTask, 0));
        take(catalog.ChooseAnalysis(kToolWebPageChanges, 4));
        const int group = catalog.AddTaskGroup(u"Group", u"");
        take(group);
        ASSERT_TRUE(catalog.AddTask(group, first->uuid, &study, 3));
        ASSERT_TRUE(catalog.AddTask(group, second->uuid, &study, 3));
        int recordingID = -1;
        catalog.GetRecordingInfo(first->uuid)->GetRecordingID(&recordingID);
        take(recordingID);
        catalog.GetRecordingInfo(second->uuid)->GetRecordingID(&recordingID);
        take(recordingID);
        CTavexAnalysisSet* set = catalog.CreateAnalysisSet(nullptr);
        ASSERT_NE(set, nullptr);
        CComPtr<IEnumTavexTaskGroupInfo> groups;
        ASSERT_EQ(set->EnumTaskGroups(&groups), S_OK);
        CComPtr<ITavexTaskGroupInfo> groupInfo;
        ASSERT_EQ(groups->Next(1, &groupInfo.p, nullptr), S_OK);
        CComPtr<IEnumTavexTaskInfo> tasks;
        ASSERT_EQ(groupInfo->EnumTasks(&tasks), S_OK);
        for (;;) {
            CComPtr<ITavexTaskInfo> task;
            if (tasks->Next(1, &task.p, nullptr) != S_OK)
                break;
            int taskID = -1;
            task->GetTaskID(&taskID);
            take(taskID);
        }
        // CreateAnalysisSet gives the caller a reference. Here it is held in a raw pointer and so
        // must be released by hand; the later tests attach it to a CComPtr instead.
        set->Release();
        catalog.ClearAnalyses();
        catalog.ClearTaskSelection();
    }
    // The set drops repeats and the vector keeps them, so the two sizes differ as soon as one id
    // was handed out twice, whatever kinds of object it went to.
    EXPECT_EQ(ids.size(), handedOut.size());
}

TEST_F(CatalogTest, TasksTakeTheirNamesAndSegmentsFromTheRecording)
{
    const int group = catalog.AddTaskGroup(u"Shopping", u"All of it");
    ASSERT_TRUE(catalog.AddTask(group, first->uuid, &study, 3));
    // The id -1 stands for the whole recording. It becomes a task from 0 to the recording's
    // length, which is checked below.
    ASSERT_TRUE(catalog.AddTask(group, first->uuid, &study, -1));
    // A study task the recording never did: the study's definition, no segments.
    ASSERT_TRUE(catalog.AddTask(group, second->uuid, &study, 7));
    // The three refused calls each have one wrong argument, a group that does not exist, no study
    // or an unknown recording, so each failure has a single cause. None of them may leave a task
    // behind, as the count of 2 below confirms.
    EXPECT_FALSE(catalog.AddTask(group + 100, first->uuid, &study, 3));
    EXPECT_FALSE(catalog.AddTask(group, first->uuid, nullptr, 3));
    GUID unknown = first->uuid;
    unknown.Data4[7] ^= 0xFF;
    EXPECT_FALSE(catalog.AddTask(group, unknown, &study, 3));

    CTavexAnalysisSet* set = catalog.CreateAnalysisSet(nullptr);
    ASSERT_NE(set, nullptr);
    CComPtr<IEnumTavexRecordingInfo> recordings;
    ASSERT_EQ(set->EnumRecordings(&recordings), S_OK);
    CComPtr<ITavexRecordingInfo> recording;
    ASSERT_EQ(recordings->Next(1, &recording.p, nullptr), S_OK);
    CComBSTR recordingName;
    recording->GetName(&recordingName);
    EXPECT_EQ(TextOf(recordingName), CString(u"Participant 1"));
    int taskCount = 0;
    recording->GetTaskCount(&taskCount);
    EXPECT_EQ(taskCount, 2);

    CComPtr<IEnumTavexTaskInfo> tasks;
    ASSERT_EQ(recording->EnumTasks(&tasks), S_OK);
    CComPtr<ITavexTaskInfo> found;
    ASSERT_EQ(tasks->Next(1, &found.p, nullptr), S_OK);
    CComBSTR name;
    CComBSTR description;
    found->GetName(&name);
    found->GetDescription(&description);
    EXPECT_EQ(TextOf(name), CString(u"Find"));
    EXPECT_EQ(TextOf(description), CString(u"Notes"));
    int segments = 0;
    found->GetSegmentCount(&segments);
    // The overlapping segments stay two separate ones and are not merged into a single span from 0
    // to 4 s. Segment indexes start at 0, so index 1 below is the one from 1 to 4 s.
    EXPECT_EQ(segments, 2);
    CComVariant start;
    CComVariant end;
    ASSERT_EQ(found->GetSegmentTimes(1, &start, &end), S_OK);
    EXPECT_EQ(start.llVal, Seconds(1));
    EXPECT_EQ(end.llVal, Seconds(4));

    CComPtr<ITavexTaskInfo> whole;
    ASSERT_EQ(tasks->Next(1, &whole.p, nullptr), S_OK);
    CComVariant wholeStart;
    CComVariant wholeEnd;
    ASSERT_EQ(whole->GetTimeRange(&wholeStart, &wholeEnd), S_OK);
    EXPECT_EQ(wholeStart.llVal, 0);
    EXPECT_EQ(wholeEnd.llVal, first->length);

    CComPtr<ITavexRecordingInfo> other;
    ASSERT_EQ(recordings->Next(1, &other.p, nullptr), S_OK);
    CComPtr<IEnumTavexTaskInfo> otherTasks;
    other->EnumTasks(&otherTasks);
    CComPtr<ITavexTaskInfo> undefined;
    ASSERT_EQ(otherTasks->Next(1, &undefined.p, nullptr), S_OK);
    CComBSTR undefinedName;
    undefined->GetName(&undefinedName);
    // Only task 3 has a definition in the study and no recording has a task 7, so neither source
    // can supply a name and the fixed text is used.
    EXPECT_EQ(TextOf(undefinedName), CString(u"Undefined Task"));
    // The variable still holds 2 from the earlier task, so the 0 below shows that the call wrote
    // it.
    undefined->GetSegmentCount(&segments);
    EXPECT_EQ(segments, 0);
    set->Release();
}

TEST_F(CatalogTest, TheSetHoldsOneResultPerSuccessfulRunAndReportsEachOutcome)
{
    const int time = catalog.ChooseAnalysis(kToolTimeOnTask, 0);
    const int group = catalog.AddTaskGroup(u"Find", u"");
    ASSERT_TRUE(catalog.AddTask(group, first->uuid, &study, 3));
    ASSERT_TRUE(catalog.AddTask(group, second->uuid, &study, 3));

    std::vector<HRESULT> outcomes;
    CComPtr<CTavexAnalysisSet> set;
    set.Attach(catalog.CreateAnalysisSet(&outcomes));
    ASSERT_NE(set, nullptr);
    // The vector gets one result code for each selected analysis, here a single one.
    EXPECT_EQ(outcomes, std::vector<HRESULT>{S_OK});
    int results = 0;
    set->GetResultCount(&results);
    EXPECT_EQ(results, 1);

    CComPtr<IEnumTavexAnalysisResult> enumerator;
    ASSERT_EQ(set->EnumResults(&enumerator), S_OK);
    CComPtr<ITavexAnalysisResult> result;
    ASSERT_EQ(enumerator->Next(1, &result.p, nullptr), S_OK);
    CComVariant mean;
    ASSERT_EQ(result->GetGroupDataValue(group, ITavexAnalysisResult::Mean, &mean), S_OK);
    // Task 3 takes (2 - 0) + (4 - 1) = 5 s in each recording, with the second shared by both
    // segments counted twice. The mean over the two recordings is therefore (5 + 5) / 2 = 5;
    // merged segments would give 4.
    EXPECT_DOUBLE_EQ(mean.dblVal, 5.0);

    // Lookups by id: a task id finds its task; the id of an analysis does not.
    CComPtr<IEnumTavexTaskGroupInfo> groups;
    set->EnumTaskGroups(&groups);
    CComPtr<ITavexTaskGroupInfo> groupInfo;
    groups->Next(1, &groupInfo.p, nullptr);
    CComPtr<IEnumTavexTaskInfo> tasks;
    groupInfo->EnumTasks(&tasks);
    CComPtr<ITavexTaskInfo> task;
    tasks->Next(1, &task.p, nullptr);
    int taskID = 0;
    task->GetTaskID(&taskID);
    CComPtr<ITavexTaskInfo> looked;
    EXPECT_EQ(set->GetTask(taskID, &looked), S_OK);
    EXPECT_EQ(looked.p, task.p);
    CComPtr<ITavexTaskInfo> notATask;
    // This check works because analyses and tasks draw on ids that never coincide. If the two
    // kinds were numbered separately, the analysis id could happen to find a task.
    EXPECT_EQ(set->GetTask(time, &notATask), E_FAIL);
    EXPECT_EQ(set->GetTask(taskID, nullptr), E_INVALIDARG);

    // An enumerator outlives the set it came from.
    CComPtr<IEnumTavexAnalysisResult> kept;
    set->EnumResults(&kept);
    // Gives up the test's only reference to the set. The enumerator must hold its result by
    // itself, so it still returns that one and then reports the end with S_FALSE.
    set.Release();
    CComPtr<ITavexAnalysisResult> still;
    EXPECT_EQ(kept->Next(1, &still.p, nullptr), S_OK);
    CComPtr<ITavexAnalysisResult> none;
    EXPECT_EQ(kept->Next(1, &none.p, nullptr), S_FALSE);
}

TEST_F(CatalogTest, ACategoryEntryAndAFailingRunAddNoResult)
{
    // With no tool given, the entry stands for the category alone and there is nothing to run. The
    // set is still created, and the entry appears in it only as the outcome E_POINTER.
    catalog.ChooseAnalysis(-1, 1);
    std::vector<HRESULT> outcomes;
    CComPtr<CTavexAnalysisSet> set;
    set.Attach(catalog.CreateAnalysisSet(&outcomes));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(outcomes, std::vector<HRESULT>{E_POINTER});
    int results = -1;
    set->GetResultCount(&results);
    EXPECT_EQ(results, 0);
    CComPtr<IEnumTavexAnalysisResult> enumerator;
    ASSERT_EQ(set->EnumResults(&enumerator), S_OK);
    CComPtr<ITavexAnalysisResult> none;
    // The starting value 7 makes sure that the 0 below was written by Next, which has to report
    // the count even when it returns nothing.
    ULONG fetched = 7;
    EXPECT_EQ(enumerator->Next(1, &none.p, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);

    // Web page changes with a filter mode but no text is not configured.
    CReportDefinition definition;
    definition.AddAnalysis(AnalysisToolID(kToolWebPageChanges), CBlob().Dword(0x10000).Dword(1).Text(u"").Variant(),
                           nullptr);
    // Loading accepts these options, since the blob itself is well formed. The missing text is
    // only reported when the set is created and the analysis runs.
    ASSERT_TRUE(catalog.LoadFromReport(definition, true, false));
    // Attach lets go of the earlier set before it takes the new one. The outcomes vector is reused
    // as well, and the single code expected below shows that its old content is replaced rather
    // than extended.
    set.Attach(catalog.CreateAnalysisSet(&outcomes));
    EXPECT_EQ(outcomes, std::vector<HRESULT>{TAVEX_E_ANALYSIS_NOT_CONFIGURED});
}

TEST_F(CatalogTest, SavedDefinitionsLoadIntoAFreshCatalogWithTheSameOptionBlobs)
{
    CReportDefinition original;
    original.SetName(u"Graph");
    original.SetMetric(u"Metric");
    original.SetKind(3);
    const auto options = OptionsOfEveryTool();
    for (const auto& [kind, blob] : options)
        ASSERT_TRUE(original.AddAnalysis(AnalysisToolID(kind), blob.Variant(), nullptr));
    // The options make two trips: from the original through this catalog into one definition, and
    // from there through a fresh catalog into another. The second trip would reveal a form that
    // can be written but not read back correctly.
    ASSERT_TRUE(catalog.LoadFromReport(original, true, false));

    CReportDefinition saved;
    ASSERT_TRUE(catalog.SaveToReport(saved, false));
    EXPECT_EQ(saved.GetName(), CString(u"Graph"));
    EXPECT_EQ(saved.GetMetric(), CString(u"Metric"));
    EXPECT_EQ(saved.GetKind(), 3);

    CAnalysisCatalog fresh;
    fresh.LoadTools();
    fresh.SetProject(&study);
    ASSERT_TRUE(fresh.LoadFromReport(saved, true, false));
    CReportDefinition again;
    ASSERT_TRUE(fresh.SaveToReport(again, false));

    // The loop uses the same index for the options and both definitions, so the sizes must agree
    // before it starts. It also requires that the order of the analyses survives saving.
    ASSERT_EQ(saved.GetSize(), static_cast<int>(options.size()));
    ASSERT_EQ(again.GetSize(), static_cast<int>(options.size()));
    for (int i = 0; i < saved.GetSize(); ++i) {
        GUID savedTool{};
        GUID againTool{};
        CComVariant savedBlob;
        CComVariant againBlob;
        ASSERT_TRUE(saved.GetAnalysis(i, &savedTool, &savedBlob, nullptr));
        ASSERT_TRUE(again.GetAnalysis(i, &againTool, &againBlob, nullptr));
        EXPECT_EQ(savedTool, AnalysisToolID(options[static_cast<std::size_t>(i)].first));
        EXPECT_EQ(againTool, savedTool);
        // Compares with the bytes that went in, not just between the two saved copies; otherwise a
        // change made the same way on both trips would go unnoticed.
        EXPECT_EQ(BytesOf(savedBlob), options[static_cast<std::size_t>(i)].second.bytes) << "tool " << i;
        EXPECT_EQ(BytesOf(againBlob), BytesOf(savedBlob)) << "tool " << i;
    }
}

TEST_F(CatalogTest, AnUnknownToolInADefinitionLeavesTheOthersLoaded)
{
    CReportDefinition definition;
    definition.AddAnalysis(AnalysisToolID(kToolTimeOnTask), CBlob().Dword(0x10001).Dword(1).Dword(0).Variant(),
                           nullptr);
    definition.AddAnalysis(GuidOf("{00000001-0002-0003-0405-060708090A0B}"), CComVariant(), nullptr);
    // Without a tool id, the text names a category. It is found although its case differs from the
    // catalog's Marker Analysis, and it becomes an entry of category 1.
    definition.AddAnalysis(GUID_NULL, CComVariant(), u"marker analysis");
    definition.AddAnalysis(GUID_NULL, CComVariant(), u"No Such Category");
    // A blob the tool's class refuses.
    definition.AddAnalysis(AnalysisToolID(kToolMouseClicks), CBlob().Dword(0x10002).Variant(), nullptr);
    // The return value is false as soon as one item cannot be loaded, but the good ones are kept:
    // of the five items only the first and the third become entries.
    EXPECT_FALSE(catalog.LoadFromReport(definition, true, false));

    std::vector<int> ids;
    catalog.GetAnalysisIDs(ids, true);
    ASSERT_EQ(ids.size(), 2u);
    GUID tool{};
    ASSERT_TRUE(catalog.GetAnalysisToolID(ids[0], tool));
    EXPECT_EQ(tool, AnalysisToolID(kToolTimeOnTask));
    EXPECT_EQ(catalog.GetAnalysisCategory(ids[1]), 1);
    // Entries are filled from the last item to the first.
    EXPECT_GT(ids[0], ids[1]);
}

TEST_F(CatalogTest, SurveyDefinitionsLoadTheirTasksAsQuestions)
{
    CReportDefinition definition;
    definition.AddAnalysis(AnalysisToolID(kToolAnswerFrequency),
                           CBlob().Dword(0x10000).Dword(1).Texts({u"Question 3"}).Variant(), nullptr);
    // Groups as the Reporter builds them: one per question, one task per recording.
    CReportDefinition withGroups;
    const int q1 = catalog.AddTaskGroup(u"Q1", u"Q1");
    const int q3 = catalog.AddTaskGroup(u"Q3", u"Q3");
    ASSERT_GE(q1, 0);
    ASSERT_GE(q3, 0);
    for (const auto& session : {first, second}) {
        // Questions are numbered from 0, so the first question is 0 and the third, Q3, is 2.
        ASSERT_TRUE(catalog.AddSurveyQuestion(q1, session->uuid, 0));
        ASSERT_TRUE(catalog.AddSurveyQuestion(q3, session->uuid, 2));
    }
    ASSERT_TRUE(catalog.SaveToReport(withGroups, true));
    ASSERT_EQ(withGroups.GetTaskGroupCount(), 2);
    // The same groups in the survey graph's definition.
    for (int g = 0; g < withGroups.GetTaskGroupCount(); ++g) {
        CComPtr<CTavexTaskGroupInfo> group;
        group.Attach(new CTavexTaskGroupInfo);
        CString name;
        withGroups.GetTaskGroupTexts(g, &name, nullptr);
        group->SetName(name);
        for (int t = 0; t < withGroups.GetTaskCount(g); ++t) {
            int number = 0;
            GUID recording{};
            withGroups.GetTask(g, t, &number, &recording);
            auto* task = new CTavexTaskInfo;
            task->Init(0, recording);
            // In a survey definition this field carries the question number, and the loading
            // catalog reads it as such only in survey mode.
            task->SetTaskDefinitionID(number);
            group->AddTaskInfo(task);
            // The group keeps a reference of its own, so the one from creation is given back here;
            // without this the task would never be freed.
            task->Release();
        }
        definition.AddTaskGroup(group);
    }

    CAnalysisCatalog fresh;
    fresh.LoadTools();
    fresh.SetProject(&study);
    // The last argument switches the catalog to survey mode. The other tests pass false, and their
    // tasks are tasks of the recordings.
    ASSERT_TRUE(fresh.LoadFromReport(definition, true, true));
    EXPECT_TRUE(fresh.IsSurveyMode());

    std::vector<HRESULT> outcomes;
    CComPtr<CTavexAnalysisSet> set;
    set.Attach(fresh.CreateAnalysisSet(&outcomes));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(outcomes, std::vector<HRESULT>{S_OK});
    // Only the chosen question's group and tasks are left.
    int groups = 0;
    set->GetTaskGroupCount(&groups);
    // Two groups were loaded, but the options name only Question 3, so the group for Q1 is dropped
    // when the set is built.
    ASSERT_EQ(groups, 1);
    CComPtr<IEnumTavexTaskGroupInfo> groupEnum;
    set->EnumTaskGroups(&groupEnum);
    CComPtr<ITavexTaskGroupInfo> group;
    groupEnum->Next(1, &group.p, nullptr);
    CComPtr<IEnumTavexTaskInfo> tasks;
    group->EnumTasks(&tasks);
    CComPtr<ITavexTaskInfo> task;
    ASSERT_EQ(tasks->Next(1, &task.p, nullptr), S_OK);
    CComBSTR name;
    task->GetName(&name);
    EXPECT_EQ(TextOf(name), CString(u"Q3"));
    int number = -1;
    task->GetTaskDefinitionID(&number);
    // Question 3 in the options, the name Q3 and the number 2 all mean the same question, so this
    // confirms that the right group was kept and not merely one of the two.
    EXPECT_EQ(number, 2);
}

} // namespace
