// Marker metrics: counts, average scores and the distributions over types
// and scores, with their restrictions, labels and descriptions.
#include "AnalysisTestSupport.h"

using namespace tavex::analysis::testing;

namespace {

// Feeds hand-made markers through the marker tools and checks values, units, labels and
// descriptions against figures worked out beforehand. SetUp gives the study one session with an
// empty marker list; a test fills it with Marker, hands a CToolRun its tasks and often an options
// blob, and then lets it compute. Vector results are mostly read through Distribution, single
// numbers straight from the run.
class MarkerMetricsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        session = study.AddSession(u"P1");
        session->markers = MakeRecords<MarkerRecord>();
    }
    void Marker(double seconds, int type, int score = -1, const char16_t* creator = u"Ann")
    {
        // A score of -1, the default, stands for a marker without score.
        session->markers->push_back({Seconds(seconds), type, score, creator});
    }
    // The options blob of a marker analysis.
    static CBlob Options(int subKind, BYTE all, DWORD flags, DWORD typeMask,
                         std::initializer_list<const char16_t*> creators, BYTE scoreNotSet,
                         std::initializer_list<const char16_t*> labels)
    {
        // The calls follow the blob's byte layout. In flags, 1 restricts by typeMask, 2 by score
        // and 4 by creator; bit n of typeMask picks type n, and an all of 1 switches the
        // restrictions off.
        return CBlob()
            .Dword(0x10000)
            .Dword(static_cast<DWORD>(subKind))
            .Byte(all)
            .Dword(flags)
            .Dword(typeMask)
            .Texts(creators)
            .Byte(scoreNotSet)
            .Texts(labels);
    }
    // The vector value of task 1 and the result's labels.
    std::pair<std::vector<double>, std::vector<CString>> Distribution(CToolRun& run)
    {
        CComPtr<ITavexAnalysisResult> result;
        EXPECT_EQ(run.Run(result), S_OK);
        // ASSERT macros cannot be used in a function that returns a value, so a failed run becomes
        // two empty lists here, which the callers' own checks then report.
        if (!result)
            return {};
        int type = 0;
        result->GetResultType(&type);
        EXPECT_EQ(type, ITavexAnalysisResult::Vector);
        CComVariant value;
        EXPECT_EQ(result->GetTaskData(1, &value), S_OK);
        return {ArrayOf(value), LabelsOf(result)};
    }

    CFakeStudy study;
    std::shared_ptr<CFakeSession> session;
};

TEST_F(MarkerMetricsTest, CountTakesEveryMarkerInsideTheSegmentsEndsIncluded)
{
    Marker(0.5, 1);
    Marker(2, 2);
    Marker(4, 3);
    Marker(4.5, 4);
    Marker(10, 5);
    CToolRun run(kToolMarkerCount, study);
    // 0.5 and 4 lie on a start and 2 on an end, and all three count. 2 also lies in the third
    // segment, 1 to 3, yet counts once; 4.5 and 10 lie outside. Task 2 has no segments and is
    // missing rather than 0.
    run.Add(MakeTask(*session, 1, 0, {{0.5, 2}, {4, 4.2}, {1, 3}}));
    run.Add(MakeTask(*session, 2, 0, {}));
    EXPECT_EQ(run.Values({1, 2}), (std::vector<double>{3, kMissing}));
}

TEST_F(MarkerMetricsTest, AverageScoreLeavesOutMarkersWithoutScore)
{
    Marker(1, 0, 2);
    Marker(2, 0, -1);
    Marker(3, 0, 4);
    Marker(11, 0, -1);
    CToolRun run(kToolMarkerScores, study);
    // (2 + 4) / 2 = 3; taking the -1 in would give 5 / 3. The second task holds nothing but a
    // marker without score, so there is nothing to average.
    run.Add(MakeTask(*session, 1, 0, {{0, 5}}));
    run.Add(MakeTask(*session, 2, 0, {{10, 12}}));
    EXPECT_EQ(run.Values({1, 2}), (std::vector<double>{3, kMissing}));
}

TEST_F(MarkerMetricsTest, ChosenTypesGivePositionsInTypeOrderLabelledByTheirLetters)
{
    Marker(1, 5);
    Marker(2, 1);
    Marker(3, 5);
    Marker(4, 2);
    CToolRun run(kToolMarkerTypeDistribution, study);
    // Types 1 and 5 are chosen, so position 0 counts type 1 and position 1 counts type 5: one and
    // two markers. The type 2 marker falls out.
    ASSERT_TRUE(run.SetOptions(Options(2, 0, 1, (1u << 1) | (1u << 5), {}, 0, {})));
    run.Add(MakeTask(*session, 1, 0, {{0, 10}}));
    const auto [values, labels] = Distribution(run);
    EXPECT_EQ(values, (std::vector<double>{1, 2}));
    EXPECT_EQ(labels, (std::vector<CString>{u"A", u"E"}));
}

TEST_F(MarkerMetricsTest, AllTypesGiveTwentySevenPositions)
{
    Marker(1, 0);
    Marker(2, 26);
    // No options are set, so the reset state applies: the position is the type number itself, from
    // 0, the generic one, to 26 for Z.
    CToolRun run(kToolMarkerTypeDistribution, study);
    run.Add(MakeTask(*session, 1, 0, {{0, 10}}));
    const auto [values, labels] = Distribution(run);
    ASSERT_EQ(values.size(), 27u);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[26], 1);
    ASSERT_EQ(labels.size(), 27u);
    EXPECT_EQ(labels[0], CString(u" (generic)"));
    EXPECT_EQ(labels[26], CString(u"Z"));
}

TEST_F(MarkerMetricsTest, TheWholeScaleHasAPositionForMarkersWithoutScoreFirst)
{
    Marker(1, 0, -1);
    Marker(2, 0, 3);
    Marker(3, 0, 3);
    Marker(4, 0, 5);
    CToolRun run(kToolMarkerScoreDistribution, study);
    run.Add(MakeTask(*session, 1, 0, {{0, 10}}));
    const auto [values, labels] = Distribution(run);
    // A scored marker goes to the position of its score, so the two 3s give 2 at position 3.
    EXPECT_EQ(values, (std::vector<double>{1, 0, 0, 2, 0, 1}));
    EXPECT_EQ(labels,
              (std::vector<CString>{u"Score not set", u"Level 1", u"Level 2", u"Level 3", u"Level 4", u"Level 5"}));
}

TEST_F(MarkerMetricsTest, SavedScoreLabelsThatTheScaleLostAreDropped)
{
    Marker(1, 0, 2);
    Marker(2, 0, 4);
    Marker(3, 0, -1);
    study.markerScoreLabels.erase(4);
    CToolRun run(kToolMarkerScoreDistribution, study);
    // "level 2" is found whatever its case and labelled as the scale spells it. Level 4 has left
    // the scale, so neither its position nor the marker with score 4 shows up: one marker without
    // score and one at level 2 remain.
    ASSERT_TRUE(run.SetOptions(Options(4, 0, 2, 0, {}, 1, {u"level 2", u"Level 4"})));
    run.Add(MakeTask(*session, 1, 0, {{0, 10}}));
    const auto [values, labels] = Distribution(run);
    EXPECT_EQ(values, (std::vector<double>{1, 1}));
    EXPECT_EQ(labels, (std::vector<CString>{u"Score not set", u"Level 2"}));
}

TEST_F(MarkerMetricsTest, PercentagesOfEveryTaskAndGroupAddUpToAHundred)
{
    Marker(1, 1);
    Marker(2, 2);
    Marker(3, 2);
    Marker(11, 3);
    CToolRun run(kToolMarkerTypeDistribution, study);
    ASSERT_TRUE(run.SetOptions(Options(3, 1, 0, 0, {}, 0, {})));
    run.Add(MakeTask(*session, 1, 7, {{0, 5}}));
    run.Add(MakeTask(*session, 2, 7, {{10, 12}}));
    run.Add(MakeTask(*session, 3, 8, {{20, 30}}));
    CComPtr<ITavexAnalysisResult> result;
    ASSERT_EQ(run.Run(result), S_OK);
    CComBSTR units;
    result->GetUnits(0, &units);
    EXPECT_EQ(TextOf(units), CString(u"%"));
    auto sum = [](const std::vector<double>& values) {
        double total = 0;
        for (double value : values)
            total += value;
        return total;
    };
    for (int task : {1, 2}) {
        CComVariant value;
        ASSERT_EQ(result->GetTaskData(task, &value), S_OK);
        // Task 1 holds thirds, about 33.3 and 66.7, which doubles cannot hold exactly, so the sum
        // is compared with a tolerance.
        EXPECT_DOUBLE_EQ(sum(ArrayOf(value)), 100.0);
    }
    CComVariant group;
    ASSERT_EQ(result->GetGroupDataValue(7, ITavexAnalysisResult::ArrayValues, &group), S_OK);
    const std::vector<double> shares = ArrayOf(group);
    EXPECT_DOUBLE_EQ(sum(shares), 100.0);
    // The group's shares come from its pooled markers: two of four have type 2, which is 50. The
    // mean of the tasks' own shares, 66.7 and 0, would be 33.3.
    EXPECT_DOUBLE_EQ(shares[2], 50.0);
    CComVariant empty;
    ASSERT_EQ(result->GetGroupDataValue(8, ITavexAnalysisResult::ArrayValues, &empty), S_OK);
    // Group 8 has a segment but no markers in it; its shares are zeros instead of the result of a
    // division by zero.
    EXPECT_DOUBLE_EQ(sum(ArrayOf(empty)), 0.0);
}

TEST_F(MarkerMetricsTest, RestrictionsByScoreAndCreatorCombine)
{
    Marker(1, 0, 2, u"ann");
    Marker(2, 0, 2, u"Bob");
    Marker(3, 0, 3, u"ANN");
    Marker(4, 0, -1, u"Ann");
    CToolRun run(kToolMarkerCount, study);
    // The first marker passes because creators match whatever their case, and the last because
    // scoreNotSet lets it in. Bob fails on the creator, the third marker on its score.
    ASSERT_TRUE(run.SetOptions(Options(0, 0, 2 | 4, 0, {u"Ann"}, 1, {u"Level 2"})));
    run.Add(MakeTask(*session, 1, 0, {{0, 10}}));
    EXPECT_EQ(run.Value(), 2);
    // With every marker allowed the restrictions do not count.
    ASSERT_TRUE(run.SetOptions(Options(0, 1, 2 | 4, 0, {u"Nobody"}, 0, {})));
    EXPECT_EQ(run.Value(), 4);
}

TEST_F(MarkerMetricsTest, EveryTaskKeepsItsOwnDistributionWhenRecordingsAreTakenInTurns)
{
    // Tasks listed in turns from two recordings are computed a recording at
    // a time; a task without segments gives its missing values as an array.
    Marker(1, 1);
    Marker(2, 2);
    Marker(12, 2);
    auto other = study.AddSession(u"P2");
    other->markers = MakeRecords<MarkerRecord>();
    other->markers->push_back({Seconds(1), 2, -1, u"Ann"});
    other->markers->push_back({Seconds(3), 2, -1, u"Ann"});
    other->markers->push_back({Seconds(11), 1, -1, u"Ann"});
    // The values are the counts of types 1 and 2. A segment without markers gives zeros, as in the
    // last row, whereas a task without segments gives kMissing at both positions.
    const struct {
        const CFakeSession* session;
        std::vector<std::pair<double, double>> segments;
        std::vector<double> values;
    } rows[] = {
        {session.get(), {{0, 5}}, {1, 1}},
        {other.get(), {{10, 15}}, {1, 0}},
        {session.get(), {}, {kMissing, kMissing}},
        {other.get(), {{0, 5}}, {0, 2}},
        {session.get(), {{10, 15}}, {0, 1}},
        {other.get(), {{20, 25}}, {0, 0}},
    };
    CToolRun run(kToolMarkerTypeDistribution, study);
    ASSERT_TRUE(run.SetOptions(Options(2, 0, 1, (1u << 1) | (1u << 2), {}, 0, {})));
    // IDs run from 1 in the order of the rows, which is why arrays[k] below belongs to rows[k].
    int id = 0;
    for (const auto& row : rows)
        run.Add(MakeTask(*row.session, ++id, 0, row.segments));
    CComPtr<ITavexAnalysisResult> result;
    ASSERT_EQ(run.Run(result), S_OK);
    const auto arrays = TaskArraysOf(result, std::size(rows));
    for (std::size_t k = 0; k < std::size(rows); ++k)
        EXPECT_EQ(arrays[k], rows[k].values) << "task " << k + 1;
}

TEST_F(MarkerMetricsTest, ADistributionWithNothingToCountIntoFailsItsRun)
{
    Marker(1, 1);
    CToolRun run(kToolMarkerTypeDistribution, study);
    // Flag 1 restricts by type while the mask picks none, so the vector would have no positions at
    // all.
    ASSERT_TRUE(run.SetOptions(Options(2, 0, 1, 0, {}, 0, {})));
    run.Add(MakeTask(*session, 1, 0, {{0, 10}}));
    CComPtr<ITavexAnalysisResult> result;
    EXPECT_EQ(run.Run(result), E_FAIL);
}

TEST_F(MarkerMetricsTest, DescriptionsNameTheRestrictions)
{
    const struct {
        int kind;
        CBlob options;
        const char16_t* text;
    } rows[] = {
        {kToolMarkerCount, Options(0, 1, 0, 0, {}, 0, {}), u"All markers with any type, any score and any creator"},
        {kToolMarkerTypeDistribution, Options(3, 0, 1, 2, {}, 0, {}),
         u"Percent of specific markers with selected type(s), any score and any creator"},
        {kToolMarkerScoreDistribution, Options(4, 0, 6, 0, {}, 0, {}),
         u"Frequency of specific markers with any type, selected score(s) and selected creator(s)"},
    };
    for (const auto& row : rows) {
        CToolRun run(row.kind, study);
        ASSERT_TRUE(run.SetOptions(row.options));
        CComBSTR text;
        ASSERT_EQ(run.analysis->GetDescription(0x0409, &text), S_OK);
        EXPECT_EQ(TextOf(text), CString(row.text));
    }
}

TEST_F(MarkerMetricsTest, ARecordingWithoutMarkersFailsTheRun)
{
    session->markers.reset();
    CToolRun run(kToolMarkerCount, study);
    run.Add(MakeTask(*session, 1, 0, {{0, 10}}));
    CComPtr<ITavexAnalysisResult> result;
    EXPECT_EQ(run.Run(result), E_FAIL);
}

} // namespace
