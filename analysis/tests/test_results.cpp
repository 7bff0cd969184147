// Results of analysis runs: per-task values, the statistics over a task
// group or a recording (missing values skipped), the element-wise sums of
// vector results and their percentages.
#include <analysis/CTavexAnalysisResult.h>
#include <analysis/Statistics.h>

#include <platform/com/ComPtr.h>
#include <platform/com/ComVariant.h>
#include <platform/com/SafeArray.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// On IEEE platforms HUGE_VAL is positive infinity. Unlike NaN it equals itself, so plain == and !=
// find the missing values, and one that slipped into a sum would turn the whole sum infinite.
constexpr double kMissing = HUGE_VAL;

// Ends the object's life with one Release and takes no reference of its own, which relies on a new
// object starting with a count of one. Use one holder per object and don't copy it, because each
// copy would call Release again.
struct ResultHolder {
    ResultHolder() : result(new CTavexAnalysisResult) {}
    ~ResultHolder() { result->Release(); }
    CTavexAnalysisResult* result;
};

// The double argument makes the variant VT_R8. An int literal passed straight to CComVariant would
// give VT_I4, which AddTaskValue refuses.
CComVariant Number(double value)
{
    return CComVariant(value);
}

CComVariant Vector(const std::vector<double>& values)
{
    CComVariant variant;
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        LONG index = static_cast<LONG>(i);
        double value = values[i];
        SafeArrayPutElement(array, &index, &value);
    }
    // Setting vt and parray by hand gives the array to the variant, whose destructor then destroys
    // it. The array must not be destroyed separately here.
    variant.vt = VT_ARRAY | VT_R8;
    variant.parray = array;
    return variant;
}

std::vector<double> ValuesOf(const VARIANT& variant)
{
    EXPECT_EQ(variant.vt, VT_ARRAY | VT_R8);
    std::vector<double> values;
    // EXPECT_EQ records a failure but carries on, so this test keeps parray from being read as an
    // array when the variant holds something else.
    if (variant.vt != (VT_ARRAY | VT_R8))
        return values;
    LONG lower = 0;
    // With an upper bound of -1 the loop below runs zero times, which is also what an empty array
    // reports.
    LONG upper = -1;
    SafeArrayGetLBound(variant.parray, 1, &lower);
    SafeArrayGetUBound(variant.parray, 1, &upper);
    EXPECT_EQ(lower, 0);
    for (LONG i = lower; i <= upper; ++i) {
        double value = 0;
        SafeArrayGetElement(variant.parray, &i, &value);
        values.push_back(value);
    }
    return values;
}

// The statistics as their textbook definitions give them, in long double.
double Expected(int kind, const std::vector<double>& values)
{
    std::vector<long double> valid;
    for (double value : values) {
        if (value != kMissing)
            valid.push_back(value);
    }
    const std::size_t n = valid.size();
    // With no valid value left, every kind gives kMissing, the sum included; it is not 0.
    if (n == 0)
        return kMissing;
    long double sum = 0;
    for (long double value : valid)
        sum += value;
    // The mean is finished before any deviation is squared. For {1, 2, 3, 10} the mean is 4 and
    // the squares are 9 + 4 + 1 + 36 = 50. This two-pass form can't go below zero, so the root is
    // safe from NaN.
    const long double mean = sum / n;
    long double squares = 0;
    for (long double value : valid)
        squares += (value - mean) * (value - mean);
    // Median, Min and Max read by position and need the sorted order. For {1, 2, 3, 10}, n is 4,
    // so the median is the average of valid[1] and valid[2], which is 2.5.
    std::sort(valid.begin(), valid.end());
    switch (kind) {
    case ITavexAnalysisResult::Mean:
        return static_cast<double>(mean);
    case ITavexAnalysisResult::Median:
        return static_cast<double>(n % 2 ? valid[n / 2] : (valid[n / 2 - 1] + valid[n / 2]) / 2);
    case ITavexAnalysisResult::Min:
        return static_cast<double>(valid.front());
    case ITavexAnalysisResult::Max:
        return static_cast<double>(valid.back());
    case ITavexAnalysisResult::StdDev:
        // The sample form divides by n - 1, so a single value has no deviation and gives kMissing
        // instead of dividing by zero.
        return n < 2 ? kMissing : static_cast<double>(std::sqrt(squares / (n - 1)));
    case ITavexAnalysisResult::StdError:
        return n < 2 ? kMissing : static_cast<double>(std::sqrt(squares / (n - 1)) / std::sqrt((long double)n));
    default:
        return static_cast<double>(sum);
    }
}

struct StatisticsCase {
    const char* name;
    std::vector<double> values;
};

class ResultStatistics : public ::testing::TestWithParam<StatisticsCase>
{
};

TEST_P(ResultStatistics, EveryKindMatchesItsDefinitionForGroupsAndRecordings)
{
    const StatisticsCase& row = GetParam();
    ResultHolder holder;
    // One group (7) and one recording (9) hold the case's values; a second
    // group and recording hold a value that must not leak into them.
    int task = 100;
    // Each value gets its own task number, since a second number for the same task would be
    // refused and the ASSERT would fail.
    for (double value : row.values)
        ASSERT_TRUE(holder.result->AddTaskValue(task++, 7, 9, Number(value)));
    ASSERT_TRUE(holder.result->AddTaskValue(task++, 8, 10, Number(1000)));

    // Counting from Mean to Sum relies on these enumerators being consecutive integers.
    // ArrayValues lies outside the range because it needs vector rows.
    for (int kind = ITavexAnalysisResult::Mean; kind <= ITavexAnalysisResult::Sum; ++kind) {
        const double expected = Expected(kind, row.values);
        for (bool byGroup : {true, false}) {
            CComVariant out;
            const HRESULT hr = byGroup ? holder.result->GetGroupDataValue(7, kind, &out)
                                       : holder.result->GetRecordingDataValue(9, kind, &out);
            ASSERT_EQ(hr, S_OK) << "kind " << kind;
            ASSERT_EQ(out.vt, VT_R8);
            EXPECT_FALSE(std::isnan(out.dblVal)) << "kind " << kind;
            // Two infinities need an exact comparison: EXPECT_NEAR would subtract them, get NaN
            // and fail. Finite results get a tolerance that grows with the expected size but
            // doesn't drop below 1e-9.
            if (expected == kMissing)
                EXPECT_EQ(out.dblVal, kMissing) << "kind " << kind;
            else
                EXPECT_NEAR(out.dblVal, expected, 1e-9 * std::max(1.0, std::fabs(expected))) << "kind " << kind;
        }
    }
}

// LargeOffset has a deviation of about 0.05 on values near 1e9. Their squares add up to about
// 4e18, where neighbouring doubles are 512 apart, so a formula that subtracts such sums would lose
// the deviation entirely.
INSTANTIATE_TEST_SUITE_P(Cases, ResultStatistics,
                         ::testing::Values(StatisticsCase{"MissingSkipped", {3, kMissing, 5}},
                                           StatisticsCase{"EvenCount", {1, 2, 3, 10}}, StatisticsCase{"Single", {7}},
                                           StatisticsCase{"Zeros", {0, 0}}, StatisticsCase{"Negatives", {-2, -5}},
                                           StatisticsCase{"OnlyMissing", {kMissing, kMissing}},
                                           StatisticsCase{"NearlyEqual", {0.1, 0.1, 0.1}},
                                           StatisticsCase{"LargeOffset", {1e9 + 0.3, 1e9 + 0.3, 1e9 + 0.4, 1e9 + 0.3}},
                                           StatisticsCase{"Unsorted", {9, -1, 4, 4, 2.5}}),
                         [](const ::testing::TestParamInfo<StatisticsCase>& info) {
                             // The name becomes part of the test's name, so it must be unique
                             // among the cases and hold only letters, digits or underscores.
                             return std::string(info.param.name);
                         });

// Worked by hand, independently of Expected: the valid values 3 and 5 have mean 4 and squares 1 +
// 1 = 2. Divided by n - 1 = 1 that gives a deviation of sqrt(2), and dividing by sqrt(2) again
// gives a standard error of 1.
TEST(ResultStatistics, MissingValuesAreLeftOutAsTheExampleGives)
{
    ResultHolder holder;
    holder.result->AddTaskValue(1, 7, 0, Number(3));
    holder.result->AddTaskValue(2, 7, 0, Number(kMissing));
    holder.result->AddTaskValue(3, 7, 0, Number(5));
    const std::pair<int, double> expected[] = {
        {ITavexAnalysisResult::Mean, 4},     {ITavexAnalysisResult::Median, 4},
        {ITavexAnalysisResult::Min, 3},      {ITavexAnalysisResult::Max, 5},
        {ITavexAnalysisResult::Sum, 8},      {ITavexAnalysisResult::StdDev, std::sqrt(2.0)},
        {ITavexAnalysisResult::StdError, 1},
    };
    for (const auto& [kind, value] : expected) {
        CComVariant out;
        ASSERT_EQ(holder.result->GetGroupDataValue(7, kind, &out), S_OK);
        EXPECT_NEAR(out.dblVal, value, 1e-12) << "kind " << kind;
    }
}

TEST(ResultStatistics, NearlyEqualValuesGiveADeviationNearZeroNotNaN)
{
    const std::vector<double> values{0.1, 0.1, 0.1};
    // The one-pass formula's radicand comes out below zero for these.
    const double sum = 0.1 + 0.1 + 0.1;
    const double squares = 0.1 * 0.1 + 0.1 * 0.1 + 0.1 * 0.1;
    // Checks the premise first: if rounding no longer drove this radicand below zero, the input
    // would not exercise the case and the checks below would prove little.
    ASSERT_LT((squares - sum * sum / 3) / 2, 0.0);
    for (int kind : {ITavexAnalysisResult::StdDev, ITavexAnalysisResult::StdError}) {
        const double deviation = tavex::analysis::ComputeStatistic(kind, values);
        EXPECT_GE(deviation, 0.0) << "kind " << kind;
        EXPECT_LT(deviation, 1e-15) << "kind " << kind;
    }
}

TEST(ResultStatistics, UnknownKeysAndKindsAreRefused)
{
    ResultHolder holder;
    CComVariant out;
    EXPECT_EQ(holder.result->GetGroupDataValue(7, ITavexAnalysisResult::Mean, &out), E_INVALIDARG);
    holder.result->AddTaskValue(1, 7, 9, Number(2));
    EXPECT_EQ(holder.result->GetGroupDataValue(8, ITavexAnalysisResult::Mean, &out), E_INVALIDARG);
    // Number 7 is known as a group but not as a recording, so the two kinds of key must be looked
    // up separately.
    EXPECT_EQ(holder.result->GetRecordingDataValue(7, ITavexAnalysisResult::Mean, &out), E_INVALIDARG);
    EXPECT_EQ(holder.result->GetGroupDataValue(7, 0, &out), E_INVALIDARG);
    EXPECT_EQ(holder.result->GetGroupDataValue(7, 9, &out), E_INVALIDARG);
    // Kind 8 reads vector rows only.
    EXPECT_EQ(holder.result->GetGroupDataValue(7, ITavexAnalysisResult::ArrayValues, &out), E_INVALIDARG);
}

TEST(ResultStatistics, ArrayValuesAddUpPositionsAndSkipMissingOnes)
{
    ResultHolder holder;
    holder.result->SetResultType(ITavexAnalysisResult::Vector);
    ASSERT_TRUE(holder.result->AddTaskValue(1, 7, 1, Vector({1, 2})));
    // This row is longer than the first and has a gap in the middle. The sums take the longer
    // length: 1 + 3, then 2 alone, then 4 alone.
    ASSERT_TRUE(holder.result->AddTaskValue(2, 7, 2, Vector({3, kMissing, 4})));
    ASSERT_TRUE(holder.result->AddTaskValue(3, 8, 2, Vector({50, 50, 50})));

    CComVariant sums;
    ASSERT_EQ(holder.result->GetGroupDataValue(7, ITavexAnalysisResult::ArrayValues, &sums), S_OK);
    EXPECT_EQ(ValuesOf(sums), (std::vector<double>{4, 2, 4}));

    // The percentage setting acts when values are read, so the rows already added need not be
    // added again. The sums 4, 2 and 4 total 10, which gives 40, 20 and 40.
    holder.result->SetPercent(TRUE);
    CComVariant percent;
    ASSERT_EQ(holder.result->GetGroupDataValue(7, ITavexAnalysisResult::ArrayValues, &percent), S_OK);
    const std::vector<double> shares = ValuesOf(percent);
    ASSERT_EQ(shares.size(), 3u);
    EXPECT_DOUBLE_EQ(shares[0], 40);
    EXPECT_DOUBLE_EQ(shares[1], 20);
    EXPECT_DOUBLE_EQ(shares[2], 40);

    // A key without vector rows has nothing to add.
    CComVariant none;
    EXPECT_EQ(holder.result->GetGroupDataValue(99, ITavexAnalysisResult::ArrayValues, &none), E_INVALIDARG);
}

TEST(ResultStatistics, PercentOfSumLeavesAllZeroAndMissingValues)
{
    // The sum is 0 here, and dividing by it would turn both values into NaN.
    std::vector<double> zeros{0, 0};
    tavex::analysis::ToPercentOfSum(zeros.data(), zeros.size());
    EXPECT_EQ(zeros, (std::vector<double>{0, 0}));

    // The total is taken over the valid values only, 1 + 3 = 4, and the missing entry keeps its
    // marker and its position.
    std::vector<double> mixed{1, kMissing, 3};
    tavex::analysis::ToPercentOfSum(mixed.data(), mixed.size());
    EXPECT_DOUBLE_EQ(mixed[0], 25);
    EXPECT_EQ(mixed[1], kMissing);
    EXPECT_DOUBLE_EQ(mixed[2], 75);
}

TEST(ResultRows, ATaskKeepsItsFirstValueOfEachKind)
{
    ResultHolder holder;
    EXPECT_TRUE(holder.result->AddTaskValue(1, 0, 0, Number(2)));
    EXPECT_FALSE(holder.result->AddTaskValue(1, 0, 0, Number(3)));
    // A number and a vector are held apart for the same task, so the first vector is accepted even
    // though a number is already there.
    EXPECT_TRUE(holder.result->AddTaskValue(1, 0, 0, Vector({1})));
    EXPECT_FALSE(holder.result->AddTaskValue(1, 0, 0, Vector({2})));
    // Neither a number nor a one-dimensional VT_R8 array.
    EXPECT_FALSE(holder.result->AddTaskValue(2, 0, 0, CComVariant(5)));
    CComVariant texts;
    texts.vt = VT_ARRAY | VT_BSTR;
    texts.parray = SafeArrayCreateVector(VT_BSTR, 0, 1);
    EXPECT_FALSE(holder.result->AddTaskValue(3, 0, 0, texts));

    CComVariant out;
    // No result type was set, and the task's number is handed out, not its vector. The value is
    // still 2, so the refused 3 changed nothing.
    ASSERT_EQ(holder.result->GetTaskData(1, &out), S_OK);
    EXPECT_EQ(out.vt, VT_R8);
    EXPECT_EQ(out.dblVal, 2);
    // The refused integer left no row behind, so task 2 stays unknown.
    EXPECT_EQ(holder.result->GetTaskData(2, &out), E_INVALIDARG);
}

TEST(ResultRows, VectorResultsHandOutCopiesInPercentWhenAsked)
{
    ResultHolder holder;
    holder.result->SetResultType(ITavexAnalysisResult::Vector);
    holder.result->AddTaskValue(1, 0, 0, Vector({1, 3, 0}));
    holder.result->AddTaskValue(2, 0, 0, Vector({1, 1, 1, 1, 1}));

    ULONG perTask = 0;
    ASSERT_EQ(holder.result->GetNumValuesPerTask(&perTask), S_OK);
    // Rows may differ in length. With three and five values the answer is 5, not the first row's
    // length or the total of 8.
    EXPECT_EQ(perTask, 5u);

    CComVariant counts;
    ASSERT_EQ(holder.result->GetTaskData(1, &counts), S_OK);
    EXPECT_EQ(ValuesOf(counts), (std::vector<double>{1, 3, 0}));
    holder.result->SetPercent(TRUE);
    CComVariant shares;
    ASSERT_EQ(holder.result->GetTaskData(1, &shares), S_OK);
    // The percentages are taken within the task's own row: 1 + 3 + 0 = 4, so 1 becomes 25 and 3
    // becomes 75.
    EXPECT_EQ(ValuesOf(shares), (std::vector<double>{25, 75, 0}));
    // The stored row is unchanged by the percentages handed out.
    holder.result->SetPercent(FALSE);
    CComVariant again;
    ASSERT_EQ(holder.result->GetTaskData(1, &again), S_OK);
    EXPECT_EQ(ValuesOf(again), (std::vector<double>{1, 3, 0}));
    EXPECT_EQ(holder.result->GetTaskData(3, &again), E_INVALIDARG);
}

TEST(ResultRows, LabelsComeBackAsTexts)
{
    ResultHolder holder;
    SAFEARRAY* labels = nullptr;
    ASSERT_EQ(holder.result->GetValueLabels(&labels), S_OK);
    // Starts at 0 so that the -1 checked below must come from the call. Without labels the caller
    // still receives a real, empty array, which it has to destroy.
    LONG upper = 0;
    SafeArrayGetUBound(labels, 1, &upper);
    EXPECT_EQ(upper, -1);
    SafeArrayDestroy(labels);

    holder.result->SetValueLabels({CString(u"A1"), CString(u"A2")});
    ASSERT_EQ(holder.result->GetValueLabels(&labels), S_OK);
    LONG index = 1;
    BSTR second = nullptr;
    ASSERT_EQ(SafeArrayGetElement(labels, &index, &second), S_OK);
    EXPECT_EQ(CStringFromBSTR(second), CString(u"A2"));
    // SafeArrayGetElement hands out a copy of the string, so it is freed here in addition to the
    // array, which frees its own strings when destroyed.
    SysFreeString(second);
    SafeArrayDestroy(labels);
}

} // namespace
