// The six kinds' fills from an analysis set: values, missing values, the
// position filter, detail and distribution layouts, further results, the
// failures of the set and of the chart, and their tracing.
#include "FakeAnalysisSet.h"
#include "GraphWindowSupport.h"

#include <utility/Diagnostics.h>

#include <platform/testing/TestEnvironment.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace reportertest;

namespace {

class GraphFill : public ::testing::Test
{
protected:
    void SetUp() override { ForgetGraphAppearance(); }
};

// Three task groups and three recordings, one task per pair, one scalar
// result whose means are 2.0, missing and 5.0.
std::shared_ptr<FakeSetData> ThreeMeans()
{
    // Each call builds new data, so a test can clear or overwrite parts of it without touching
    // another test's set.
    auto data = std::make_shared<FakeSetData>();
    data->groups = {{1, u"Log in"}, {2, u"Search"}, {3, u"Buy"}};
    data->recordings = {{11, u"Ann"}, {12, u"Ben"}, {13, u"Cy"}};
    FakeResultData result;
    // The first number of each entry is the mean, the one the kind 0 graph draws. Group 2 is
    // wholly missing, to show that a gap becomes 0 between two real values.
    result.groupStats = {{1, {2.0, 1.0, 3.0, 1.0}}, {2, {kMissing, kMissing, kMissing, kMissing}}, {3, {5.0, 4, 6, 2}}};
    result.recordingStats = result.groupStats;
    result.recordingStats = {{11, {2.0, 1, 3, 1}}, {12, {kMissing}}, {13, {5.0, 4, 6, 2}}};
    // Task i of group g in recording r: the detail graphs find g's value in
    // the recording's series at the point of g.
    int task = 100;
    // Tasks are numbered 100 + 3r + g, so 100 to 102 belong to recording 11, 103 to 105 to
    // recording 12 and 106 to 108 to recording 13.
    for (int r = 0; r < 3; ++r) {
        for (int g = 0; g < 3; ++g) {
            data->tasks.push_back({task, g + 1, 11 + r});
            const double values[] = {2.0, kMissing, 5.0};
            // The first recording has 2, missing, 5 over the groups, the second the reverse, the
            // third 1 throughout. Read the other way, group 1 has 2, 5, 1 over the recordings. The
            // two detail kinds thus expect different numbers, and swapped axes would be noticed.
            result.taskValues[task] = r == 0 ? values[g] : (r == 1 ? values[2 - g] : 1.0);
            ++task;
        }
    }
    // The distribution graphs' view of the same items: (v, 0, 1).
    result.labels = {u"A", u"B", u"C"};
    // This is the number of categories and so of series in a distribution graph; it matches the
    // three labels and the three numbers in every array.
    result.valuesPerTask = 3;
    for (int id : {1, 2, 3})
        result.groupArrays[id] = {id == 2 ? 0.0 : (id == 1 ? 2.0 : 5.0), 0.0, 1.0};
    result.recordingArrays = {{11, {2.0, 0, 1}}, {12, {0.0, 0, 1}}, {13, {5.0, 0, 1}}};
    data->results.push_back(result);
    return data;
}

TEST_F(GraphFill, EveryKindDrawsTheFirstSeriesOfTheSet)
{
    // Mean and distribution: 2, 0 (missing), 5 at the three points. Detail by
    // task: the first recording's values over the groups; detail by
    // participant: the first group's values over the recordings.
    const struct {
        // The even kinds put the task groups along the x axis, the odd kinds the recordings.
        int kind;
        std::vector<double> first;
        // Mean graphs have one series. Detail graphs have one per member of the other dimension,
        // three recordings or three groups, and distribution graphs one per category.
        long series;
        const char* shot;
    } cases[] = {
        {0, {2, 0, 5}, 1, "fill-kind0-mean-by-task"},
        {1, {2, 0, 5}, 1, "fill-kind1-mean-by-participant"},
        {2, {2, 0, 5}, 3, "fill-kind2-detail-by-task"},
        {3, {2, 5, 1}, 3, "fill-kind3-detail-by-participant"},
        {4, {2, 0, 5}, 3, "fill-kind4-distribution-by-task"},
        {5, {2, 0, 5}, 3, "fill-kind5-distribution-by-participant"},
    };
    for (const auto& c : cases) {
        // A new window for each case, so that no series or state of the previous kind can satisfy
        // the checks.
        CHostedGraph graph(c.kind);
        auto set = MakeSet(ThreeMeans());
        // The null second argument means no position filter: all three points are drawn.
        ASSERT_EQ(graph->FillData(set, nullptr), S_OK) << c.kind;
        EXPECT_TRUE(graph->HasData());
        EXPECT_EQ(graph.Chart()->GetNSeries(), c.series) << c.kind;
        // Comparing doubles exactly is sound here because the values are small whole numbers.
        EXPECT_EQ(SeriesValues(graph.Chart(), 0), c.first) << c.kind;
        // The window keeps its own series list beside the chart's. The two agree here, but need
        // not when the chart refuses a series, as the test of further results shows.
        EXPECT_EQ(graph->GetSeriesData().size(), static_cast<size_t>(c.series)) << c.kind;
        graph.Shot(QString::fromLatin1(c.shot));
    }
}

TEST_F(GraphFill, TitlesFollowTheKind)
{
    const struct {
        int kind;
        const char16_t* title;
        const char16_t* xTitle;
    } cases[] = {
        {0, u"Average Time by Task", u"Task"}, {1, u"Average Time by Participant", u"Participant"},
        {2, u"Time by Task", u"Task"},         {3, u"Time by Participant", u"Participant"},
        {4, u"Time by Task", u"Task"},         {5, u"Time by Participant", u"Participant"},
    };
    for (const auto& c : cases) {
        CHostedGraph graph(c.kind);
        ASSERT_EQ(graph->FillData(MakeSet(ThreeMeans()), nullptr), S_OK);
        EXPECT_EQ(graph->GetChartTitle(), CString(c.title));
        EXPECT_EQ(graph->GetXAxisTitle(), CString(c.xTitle));
        CString title, units;
        BOOL show = 0;
        graph->GetYAxisTitle(title, units, show);
        // ThreeMeans sets neither a name nor units, so "Time" and "s" are what FakeResultData
        // starts with. Changing those defaults changes the expected titles here as well.
        EXPECT_EQ(title, u"Time");
        EXPECT_EQ(units, u"s");
    }
}

TEST_F(GraphFill, AllMissingInAFreshWindowIsNothingToShow)
{
    auto data = ThreeMeans();
    // Only the group statistics are blanked, since a kind 0 graph takes its means from the groups;
    // the recordings' values can stay.
    for (auto& [id, stats] : data->results[0].groupStats)
        stats = {kMissing, kMissing, kMissing, kMissing};
    CHostedGraph graph(0);
    // One missing value among others is drawn as 0 and the fill succeeds. When every value is
    // missing, the series still holds zeros, but the code and HasData both report that there is
    // nothing to show.
    EXPECT_EQ(graph->FillData(MakeSet(data), nullptr), E_NOINTERFACE);
    EXPECT_EQ(SeriesValues(graph.Chart(), 0), (std::vector<double>{0, 0, 0}));
    EXPECT_FALSE(graph->HasData());
}

TEST_F(GraphFill, TheFilterTakesTheListedPositions)
{
    auto data = ThreeMeans();
    data->groups.push_back({4, u"Pay"});
    // The fourth group has a real value, 9, so that it would show up in the series if the filter
    // let it through.
    data->results[0].groupStats[4] = {9, 9, 9, 0};
    CGraphPositionFilter filter;
    // The keys are positions counted from 0, not group IDs. Positions 0 and 2 are "Log in" and
    // "Buy"; taken as an ID, 2 would have meant "Search".
    filter.SetAt(0, 1);
    filter.SetAt(2, 1);
    CHostedGraph graph(0);
    ASSERT_EQ(graph->FillData(MakeSet(data), &filter), S_OK);
    EXPECT_EQ(graph->GetCategories(), (std::vector<CString>{u"Log in", u"Buy"}));
    EXPECT_EQ(SeriesValues(graph.Chart(), 0), (std::vector<double>{2, 5}));
}

TEST_F(GraphFill, DetailPointsTakeTheirTasksAndALaterTaskWins)
{
    auto data = std::make_shared<FakeSetData>();
    data->groups = {{1, u"G1"}, {2, u"G2"}, {3, u"G3"}};
    data->recordings = {{11, u"A"}, {12, u"B"}};
    FakeResultData result;
    // Each task is its ID, its group and its recording. Recording 11 has tasks in G1 and G3, which
    // gives 4, 0, 7. Recording 12 has tasks 3 and 4, both in G2, so the later value 8 replaces 1
    // and its series is 0, 8, 0.
    data->tasks = {{1, 1, 11}, {2, 3, 11}, {3, 2, 12}, {4, 2, 12}};
    result.taskValues = {{1, 4.0}, {2, 7.0}, {3, 1.0}, {4, 8.0}};
    data->results.push_back(result);
    CHostedGraph graph(2);
    ASSERT_EQ(graph->FillData(MakeSet(data), nullptr), S_OK);
    EXPECT_EQ(SeriesValues(graph.Chart(), 0), (std::vector<double>{4, 0, 7}));
    EXPECT_EQ(SeriesValues(graph.Chart(), 1), (std::vector<double>{0, 8, 0}));
    EXPECT_EQ(graph->GetSeriesNames(), (std::vector<CString>{u"A", u"B"}));
}

TEST_F(GraphFill, DetailWithoutRecordingsIsOneUnnamedSeriesOfZeros)
{
    auto data = ThreeMeans();
    // The tasks still name the removed recordings. With no recording to build a series from, they
    // are not reached, and each of the three groups gets a 0.
    data->recordings.clear();
    CHostedGraph graph(2);
    // Unlike a mean graph whose values are all missing, this counts as success.
    EXPECT_EQ(graph->FillData(MakeSet(data), nullptr), S_OK);
    EXPECT_EQ(graph.Chart()->GetNSeries(), 1);
    EXPECT_EQ(SeriesValues(graph.Chart(), 0), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(graph->GetSeriesNames(), (std::vector<CString>{CString()}));
}

TEST_F(GraphFill, DistributionSeriesAreTheCategories)
{
    auto data = std::make_shared<FakeSetData>();
    data->groups = {{1, u"G1"}, {2, u"G2"}};
    FakeResultData result;
    result.labels = {u"A", u"B", u"C"};
    result.valuesPerTask = 3;
    // Series i takes element i of each group's array. G2 has only two numbers, so series "C" is 4
    // from G1 and 0 for the element that G2 lacks.
    result.groupArrays = {{1, {1, 0, 4}}, {2, {2, 3}}};
    data->results.push_back(result);
    CHostedGraph graph(4);
    ASSERT_EQ(graph->FillData(MakeSet(data), nullptr), S_OK);
    EXPECT_EQ(graph->GetSeriesNames(), (std::vector<CString>{u"A", u"B", u"C"}));
    EXPECT_EQ(SeriesValues(graph.Chart(), 2), (std::vector<double>{4, 0}));

    // Fewer labels than categories: the last series is unnamed.
    data->results[0].labels = {u"A", u"B"};
    // The same window is filled again. The number of series follows valuesPerTask and not the
    // labels, so the third series remains and only its name is empty.
    EXPECT_EQ(graph->FillData(MakeSet(data), nullptr), S_OK);
    EXPECT_EQ(graph->GetSeriesNames().back(), CString());
    // No categories: nothing to show.
    data->results[0].valuesPerTask = 0;
    CHostedGraph empty(4);
    EXPECT_EQ(empty->FillData(MakeSet(data), nullptr), E_NOINTERFACE);
}

TEST_F(GraphFill, FurtherResultsWithoutAutoTitlesGetOnlyTheirOtherSeries)
{
    auto data = std::make_shared<FakeSetData>();
    data->groups = {{1, u"G1"}, {2, u"G2"}};
    FakeResultData first;
    first.labels = {u"A", u"B"};
    first.valuesPerTask = 2;
    first.groupArrays = {{1, {1, 2}}, {2, {3, 4}}};
    // A copy of the first result, so the two differ only in name and units.
    FakeResultData second = first;
    second.name = u"Count";
    second.units = u"n";
    data->results = {first, second};
    for (bool autoTitles : {true, false}) {
        CHostedGraph graph(4, false, autoTitles);
        ASSERT_EQ(graph->FillData(MakeSet(data), nullptr), S_OK);
        // Two results of two categories make four entries whether or not the chart accepted them
        // all. Without auto titles the chart holds only three, so a position in this list is not
        // always the chart's series number.
        EXPECT_EQ(graph->GetSeriesData().size(), 4u);
        // Auto titles: the second result's first category on the axis its
        // units take; without them it is refused, and the rest on axis 0.
        EXPECT_EQ(graph.Chart()->GetNSeries(), autoTitles ? 4 : 3) << autoTitles;
        // The last series is the second result's category "B" in both runs, so its axis tells
        // where the further result was put.
        const long last = graph.Chart()->GetNSeries() - 1;
        EXPECT_EQ(graph.Chart()->GetSeries(last)->GetYAxis(), autoTitles ? AXIS_Y2 : AXIS_Y) << autoTitles;
    }
}

TEST_F(GraphFill, TheSetsFailuresEndTheFillWithTheirCode)
{
    CHostedGraph graph(0);
    // A null set and a set without results have fixed codes of their own. The cases below must
    // instead pass on the code that the fake's failing call returned.
    EXPECT_EQ(graph->FillData(nullptr, nullptr), E_INVALIDARG);
    auto none = ThreeMeans();
    none->results.clear();
    EXPECT_EQ(graph->FillData(MakeSet(none), nullptr), E_FAIL);

    // Each row pairs a kind with a call its fill depends on. EveryKindDrawsTheFirstSeriesOfTheSet
    // shows that the same data fills all six kinds without error, so the code can only come from
    // the named call.
    const struct {
        int kind;
        const char* method;
    } cases[] = {
        {0, "EnumResults"},
        {0, "EnumTaskGroups"},
        {0, "GetGroupID"},
        {0, "GetGroupDataValue"},
        {0, "GroupGetName"},
        {0, "GetUnits"},
        {0, "ResultGetName"},
        {1, "EnumRecordings"},
        {1, "GetRecordingID"},
        {1, "RecordingGetName"},
        {1, "GetRecordingDataValue"},
        {2, "RecordingEnumTasks"},
        {2, "TaskGetGroupID"},
        {2, "GetTaskID"},
        {2, "GetTaskData"},
        {3, "GroupEnumTasks"},
        {3, "TaskGetRecordingID"},
        {4, "GetNumValuesPerTask"},
        {5, "GetRecordingDataValue"},
    };
    for (const auto& c : cases) {
        auto data = ThreeMeans();
        data->failing = {c.method};
        CHostedGraph window(c.kind);
        EXPECT_EQ(window->FillData(MakeSet(data), nullptr), data->failure) << c.kind << " " << c.method;
    }
}

TEST_F(GraphFill, EachFailureIsLoggedWhileTheLogIsOn)
{
    // The switch outlives the test object, so it has to be turned off again before other tests
    // run.
    SetVerifyLogEnabled(true);
    auto data = ThreeMeans();
    data->failing = {"GetGroupDataValue"};
    CHostedGraph graph(0);
    EXPECT_EQ(graph->FillData(MakeSet(data), nullptr), data->failure);
    SetVerifyLogEnabled(false);
    // A different call fails this time, so its text in the log can be told from the first. The
    // fill still answers the failure's code with the log off.
    data->failing = {"GetUnits"};
    EXPECT_EQ(graph->FillData(MakeSet(data), nullptr), data->failure);
    // The log holds the first call's text and not the second's.
    QFile file(tavex::testing::Home() + QStringLiteral("/data/Plindorex/Logs/") +
               QFileInfo(QCoreApplication::applicationFilePath()).fileName() + QStringLiteral(".log"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(file.readAll());
    // The text must match to the character, blanks inside the brackets included. Rewording that
    // call or its variable names means changing this string too.
    EXPECT_TRUE(
        logged.contains(QStringLiteral("pResult->GetGroupDataValue( nGroupID, ITavexAnalysisResult::Mean, &varData )")))
        << logged.toStdString();
    // This holds only while nothing else writes a "GetUnits" line to the same log file.
    EXPECT_FALSE(logged.contains(QStringLiteral("GetUnits")));
}

TEST_F(GraphFill, AFailingChartCallAnswersItsCode)
{
    // The chart takes category labels up to index 4095: a set of 4097 task
    // groups makes the label call fail, and the fill answers its code.
    auto data = std::make_shared<FakeSetData>();
    FakeResultData result;
    // The labels run from index 0 to 4096, so just the last one is out of range; 4096 groups would
    // still fit. The means are all 1, which keeps the nothing-to-show answer out of the way.
    for (int g = 0; g < 4097; ++g) {
        data->groups.push_back({g + 1, CString(u"G")});
        result.groupStats[g + 1] = {1, 1, 1, 0};
    }
    data->results.push_back(result);
    CHostedGraph graph(0);
    EXPECT_EQ(graph->FillData(MakeSet(data), nullptr), E_INVALIDARG);
}

} // namespace
