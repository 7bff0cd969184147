// Survey metrics: the usability-scale score, answer frequencies and average
// scores of chosen questions, and how a survey graph's selection is trimmed
// to the questions and participants it uses.
#include "AnalysisTestSupport.h"

#include <analysis/CAnalysisCatalog.h>
#include <analysis/CTavexAnalysisSet.h>
#include <analysis/CTavexAnalysisSurvey.h>

using namespace tavex::analysis::testing;

namespace {

// A question's style decides whether it can be scored: the usability score accepts ten kScale
// questions, while a single kSeveral one among them fails the run.
constexpr int kScale = 0x1000001;
constexpr int kSeveral = 0x2;

// Holds a study with one participant and a survey of type 1 with ten questions of five choices.
// Tests that need another survey call SetSurvey again or change the study's fields before they run
// a tool.
class SurveyMetricsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        session = study.AddSession(u"P1");
        study.SetSurvey(1, 10, kScale, 5);
    }
    // Answers as 1-based choice numbers; 0 leaves a question unanswered.
    void Answer(std::vector<int> choices, int style = kScale)
    {
        // A new vector replaces the old one instead of being cleared, so rows of a table do not
        // add up and a session that shares the former vector keeps its answers.
        session->survey = std::make_shared<std::vector<SurveyAnswer>>();
        for (int choice : choices) {
            SurveyAnswer answer{style, 5, {}};
            if (choice > 0)
                answer.answers.push_back(choice - 1);
            // The record is appended even when no choice was made, because a question is found by
            // its position: {4, 0, 2} gives three records, the middle one with an empty answer
            // list.
            session->survey->push_back(answer);
        }
    }
    // Scores whatever survey the session holds at the moment of the call, with a fresh tool run.
    // One task on question 0 is enough, since the score is taken from the whole survey of the
    // recording and not from the question the task names.
    double Sus()
    {
        CToolRun run(kToolSus, study);
        run.Add(MakeTask(*session, 1, 0, {}, 0));
        return run.Value();
    }

    CFakeStudy study;
    std::shared_ptr<CFakeSession> session;
};

TEST_F(SurveyMetricsTest, TheUsabilityScoreUsesTheStandardHundredPointScale)
{
    // Odd-numbered questions add the choice less one, even-numbered ones five less the choice, and
    // the sum is multiplied by 2.5. For 4, 2, 4, 2 and so on, ten questions add 3 each: 30 * 2.5 =
    // 75. The factor stays 2.5 for twelve questions, so 12 * 4 * 2.5 = 120 goes past one hundred.
    const struct {
        std::vector<int> answers;
        double score;
    } rows[] = {
        {{5, 1, 5, 1, 5, 1, 5, 1, 5, 1}, 100},
        {{3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, 50},
        {{1, 5, 1, 5, 1, 5, 1, 5, 1, 5}, 0},
        {{4, 2, 4, 2, 4, 2, 4, 2, 4, 2}, 75},
        // Twelve single-answer questions all count in the alternating sum.
        {{5, 1, 5, 1, 5, 1, 5, 1, 5, 1, 5, 1}, 120},
    };
    for (const auto& row : rows) {
        Answer(row.answers);
        EXPECT_DOUBLE_EQ(Sus(), row.score);
    }
}

TEST_F(SurveyMetricsTest, AnUnansweredQuestionLeavesTheScoreMissing)
{
    // One gap among ten answers is enough: no score is worked out from the nine others. The check
    // compares with ==, so it relies on kMissing being an ordinary number and not a NaN.
    Answer({5, 1, 5, 0, 5, 1, 5, 1, 5, 1});
    EXPECT_EQ(Sus(), kMissing);
}

TEST_F(SurveyMetricsTest, AMultipleAnswerQuestionFailsTheUsabilityScore)
{
    // The answers alone would score 100 and the third question still has a single choice, so the
    // failure comes from its style and not from what was answered.
    Answer({5, 1, 5, 1, 5, 1, 5, 1, 5, 1});
    (*session->survey)[2].style = kSeveral;
    CToolRun run(kToolSus, study);
    run.Add(MakeTask(*session, 1, 0, {}, 0));
    CComPtr<ITavexAnalysisResult> result;
    EXPECT_EQ(run.Run(result), E_FAIL);
    // A custom survey has no usability score to compute.
    study.surveyType = 2;
    // The same run is used again after the type changed, which shows that the type is looked at
    // when the tool runs. The two outcomes differ on purpose: E_FAIL for a survey that cannot be
    // scored, not configured for one of the wrong type.
    EXPECT_EQ(run.Run(result), TAVEX_E_ANALYSIS_NOT_CONFIGURED);
}

TEST_F(SurveyMetricsTest, AnswerFrequenciesCountTheChosenChoices)
{
    // SetSurvey gives the three questions one choice count, and surveyChoiceCounts then sets them
    // apart as 4, 3 and 5, so that a mix-up of questions shows in the array lengths.
    study.SetSurvey(2, 3, kSeveral, 4);
    study.surveyChoiceCounts = {4, 3, 5};
    session->survey = std::make_shared<std::vector<SurveyAnswer>>(
        std::vector<SurveyAnswer>{{kSeveral, 4, {0, 2}}, {kSeveral, 3, {}}, {kScale, 5, {4}}});
    CToolRun run(kToolAnswerFrequency, study);
    // The second number picks the metric within the survey tools: 0 for the usability score, 1 for
    // frequencies and 2 for average scores. The texts are the chosen questions.
    ASSERT_TRUE(run.SetOptions(CBlob().Dword(0x10000).Dword(1).Texts({u"Question 1", u"Question 2", u"Question 3"})));
    run.Add(MakeTask(*session, 1, 0, {}, 0));
    run.Add(MakeTask(*session, 2, 0, {}, 1));
    run.Add(MakeTask(*session, 3, 0, {}, 2));
    CComPtr<ITavexAnalysisResult> result;
    ASSERT_EQ(run.Run(result), S_OK);
    int type = 0;
    result->GetResultType(&type);
    EXPECT_EQ(type, ITavexAnalysisResult::Vector);
    // The labels are shared by the tasks, so they reach as far as the question with the most
    // choices, here five.
    EXPECT_EQ(LabelsOf(result), (std::vector<CString>{u"A1", u"A2", u"A3", u"A4", u"A5"}));
    // Each array has the length of its own question and is not padded to the five labels. Choices
    // {0, 2} of four give 1, 0, 1, 0. An unanswered question gives missing values instead of
    // zeros, which would read as choices nobody took.
    const std::vector<std::vector<double>> expected{{1, 0, 1, 0}, {kMissing, kMissing, kMissing}, {0, 0, 0, 0, 1}};
    for (int task = 1; task <= 3; ++task) {
        CComVariant value;
        ASSERT_EQ(result->GetTaskData(task, &value), S_OK);
        EXPECT_EQ(ArrayOf(value), expected[static_cast<std::size_t>(task - 1)]) << "task " << task;
    }
}

TEST_F(SurveyMetricsTest, EachParticipantsQuestionsAreAnsweredFromTheirOwnSurvey)
{
    // Questions listed in turns from two participants: each recording's
    // survey is read once for its tasks, and only for them.
    study.SetSurvey(2, 2, kSeveral, 3);
    study.surveyChoiceCounts = {3, 3};
    session->survey = std::make_shared<std::vector<SurveyAnswer>>(
        std::vector<SurveyAnswer>{{kSeveral, 3, {0}}, {kSeveral, 3, {1, 2}}});
    // The second participant's answers differ from the first one's for both questions, so counts
    // taken from the wrong survey cannot match by chance.
    auto other = study.AddSession(u"P2");
    other->survey = std::make_shared<std::vector<SurveyAnswer>>(
        std::vector<SurveyAnswer>{{kSeveral, 3, {2}}, {kSeveral, 3, {}}});
    const struct {
        const CFakeSession* participant;
        int question;
        std::vector<double> counts;
    } rows[] = {
        {session.get(), 0, {1, 0, 0}},
        {other.get(), 0, {0, 0, 1}},
        {session.get(), 1, {0, 1, 1}},
        {other.get(), 1, {kMissing, kMissing, kMissing}},
    };
    CToolRun run(kToolAnswerFrequency, study);
    ASSERT_TRUE(run.SetOptions(CBlob().Dword(0x10000).Dword(1).Texts({u"Question 1", u"Question 2"})));
    int id = 0;
    // Task ids run from 1 in the order of the rows, which is what lets arrays[k] be compared with
    // rows[k] below.
    for (const auto& row : rows)
        run.Add(MakeTask(*row.participant, ++id, 0, {}, row.question));
    CComPtr<ITavexAnalysisResult> result;
    ASSERT_EQ(run.Run(result), S_OK);
    const auto arrays = TaskArraysOf(result, std::size(rows));
    for (std::size_t k = 0; k < std::size(rows); ++k)
        EXPECT_EQ(arrays[k], rows[k].counts) << "task " << k + 1;
}

TEST_F(SurveyMetricsTest, AverageScoresGiveTheChosenChoiceNumber)
{
    // Three answers replace the survey, so question index 3 is the first one the recording does
    // not have, although the study was set up with ten questions.
    Answer({4, 0, 2});
    CToolRun run(kToolAverageScores, study);
    ASSERT_TRUE(run.SetOptions(CBlob().Dword(0x10000).Dword(2).Texts({u"Question 1"})));
    run.Add(MakeTask(*session, 1, 0, {}, 0));
    run.Add(MakeTask(*session, 2, 0, {}, 1));
    // Choice 4 is stored as index 3, and the metric adds the one back. The unanswered second
    // question is missing, not 0.
    EXPECT_EQ(run.Values({1, 2}), (std::vector<double>{4, kMissing}));
    // A question the recording's survey does not have fails the run.
    run.Add(MakeTask(*session, 3, 0, {}, 3));
    // The two tasks that gave values before are still in the run, so one question out of range
    // fails it as a whole instead of leaving a gap for that task.
    CComPtr<ITavexAnalysisResult> result;
    EXPECT_EQ(run.Run(result), E_FAIL);
}

TEST_F(SurveyMetricsTest, DescriptionsFollowTheSurveyAndTheChoice)
{
    // The usability text depends on the survey type, while the other two metrics depend on whether
    // questions are chosen. Texts are compared in full, including the blank at the end of the
    // prompt.
    const struct {
        int kind;
        int surveyType;
        CBlob options;
        const char16_t* text;
    } rows[] = {
        {kToolSus, 1, CBlob().Dword(0x10000).Dword(0).Texts({}),
         u"System Usability Scale (SUS) scores using standard 100-point scale"},
        {kToolSus, 2, CBlob().Dword(0x10000).Dword(0).Texts({}), u"No SUS survey available"},
        {kToolSus, 0, CBlob().Dword(0x10000).Dword(0).Texts({}), u"Current study does not include a survey"},
        {kToolAnswerFrequency, 2, CBlob().Dword(0x10000).Dword(1).Texts({}),
         u"Please select some survey questions by clicking the \"Edit Metric...\" button "},
        {kToolAverageScores, 2, CBlob().Dword(0x10000).Dword(2).Texts({u"Question 1"}),
         u"Average score for selected questions"},
    };
    for (const auto& row : rows) {
        study.surveyType = row.surveyType;
        CToolRun run(row.kind, study);
        ASSERT_TRUE(run.SetOptions(row.options));
        CComBSTR text;
        // No task is added and nothing is run: the description has to come from the study and the
        // options alone. 0x0409 is the locale id of US English.
        ASSERT_EQ(run.analysis->GetDescription(0x0409, &text), S_OK);
        EXPECT_EQ(TextOf(text), CString(row.text));
    }
}

// The catalog's selection of a survey graph: one group per question, one
// task per participant and question.
class SurveyPruningTest : public SurveyMetricsTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since it creates the session and the survey texts that the
        // lines below use and change.
        SurveyMetricsTest::SetUp();
        second = study.AddSession(u"P2");
        // "Question 2" is asked twice.
        study.surveyTexts[4] = u"Question 2";
        Answer({5, 1, 5, 1, 5, 1, 5, 1, 5, 1});
        // Both participants point to one answer vector, so they score alike and a change made in
        // place through one session would show in the other.
        second->survey = session->survey;
        catalog.LoadTools();
        catalog.SetProject(&study);
        // Ten groups, Q1 to Q10, with a task for both participants make twenty tasks. This is the
        // full selection that the tests expect to be trimmed.
        for (int question = 0; question < 10; ++question) {
            CString name;
            name.Format(u"Q%d", question + 1);
            const int group = catalog.AddTaskGroup(name, name);
            catalog.AddSurveyQuestion(group, session->uuid, question);
            catalog.AddSurveyQuestion(group, second->uuid, question);
        }
    }
    // Saves the whole selection together with one analysis, so any trimming seen later happened
    // while the graph was loaded or its set created. The check is an EXPECT because ASSERT macros
    // can't be used in a function that returns a value.
    CReportDefinition DefinitionOf(int kind, const CBlob& options)
    {
        CReportDefinition definition;
        EXPECT_TRUE(catalog.SaveToReport(definition, true));
        definition.AddAnalysis(AnalysisToolID(kind), options.Variant(), nullptr);
        return definition;
    }
    std::vector<CString> GroupNames(CTavexAnalysisSet* set)
    {
        std::vector<CString> names;
        CComPtr<IEnumTavexTaskGroupInfo> groups;
        set->EnumTaskGroups(&groups);
        for (;;) {
            // Declared inside the loop so that it is null on each pass: &group.p hands out the
            // bare pointer without releasing it, and a reference already held there would be
            // overwritten and leaked.
            CComPtr<ITavexTaskGroupInfo> group;
            if (groups->Next(1, &group.p, nullptr) != S_OK)
                break;
            CComBSTR name;
            group->GetName(&name);
            int tasks = 0;
            group->GetTaskCount(&tasks);
            // Checked for each group that is left: trimming must keep one task for either
            // participant.
            EXPECT_EQ(tasks, 2);
            names.push_back(TextOf(name));
        }
        return names;
    }

    std::shared_ptr<CFakeSession> second;
    CAnalysisCatalog catalog;
};

TEST_F(SurveyPruningTest, TheUsabilityScoreKeepsOneTaskPerParticipantUnderOneGroup)
{
    CAnalysisCatalog graph;
    graph.LoadTools();
    graph.SetProject(&study);
    ASSERT_TRUE(graph.LoadFromReport(DefinitionOf(kToolSus, CBlob().Dword(0x10000).Dword(0).Texts({})), true, true));
    std::vector<HRESULT> outcomes;
    CComPtr<CTavexAnalysisSet> set;
    // Attach takes over the reference that comes with the returned pointer. An assignment would
    // add a second one, and the set would not be freed.
    set.Attach(graph.CreateAnalysisSet(&outcomes));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(outcomes, std::vector<HRESULT>{S_OK});
    EXPECT_EQ(GroupNames(set), std::vector<CString>{u"SUS Score"});
    int recordings = 0;
    set->GetRecordingCount(&recordings);
    EXPECT_EQ(recordings, 2);
    CComPtr<IEnumTavexAnalysisResult> results;
    set->EnumResults(&results);
    CComPtr<ITavexAnalysisResult> result;
    ASSERT_EQ(results->Next(1, &result.p, nullptr), S_OK);
    CComPtr<IEnumTavexTaskGroupInfo> groups;
    set->EnumTaskGroups(&groups);
    CComPtr<ITavexTaskGroupInfo> group;
    groups->Next(1, &group.p, nullptr);
    int groupID = -1;
    // The id is asked from the set, because the group "SUS Score" is not one of the ten the
    // catalog was filled with.
    group->GetGroupID(&groupID);
    CComVariant mean;
    ASSERT_EQ(result->GetGroupDataValue(groupID, ITavexAnalysisResult::Mean, &mean), S_OK);
    // Both participants gave the 5, 1 pattern and score 100 each, so the mean is 100.
    EXPECT_DOUBLE_EQ(mean.dblVal, 100.0);
}

TEST_F(SurveyPruningTest, ChosenQuestionsKeepTheirTasksAlsoWhenATextIsAskedTwice)
{
    CAnalysisCatalog graph;
    graph.LoadTools();
    graph.SetProject(&study);
    ASSERT_TRUE(graph.LoadFromReport(
        DefinitionOf(kToolAverageScores, CBlob().Dword(0x10000).Dword(2).Texts({u"Question 2"})), true, true));
    CComPtr<CTavexAnalysisSet> set;
    std::vector<HRESULT> outcomes;
    set.Attach(graph.CreateAnalysisSet(&outcomes));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(outcomes, std::vector<HRESULT>{S_OK});
    // Questions are chosen by text, and "Question 2" is the text at index 1 and, after the set-up,
    // at index 4. Both stay, and the groups keep the names from the catalog, so the ten are
    // trimmed to Q2 and Q5.
    EXPECT_EQ(GroupNames(set), (std::vector<CString>{u"Q2", u"Q5"}));
}

} // namespace
