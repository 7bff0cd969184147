/*
 * Reduces a set of measured values to one figure, or rescales them in place to percentages. Both
 * paths put each value through the same missing-value test, so a missing entry adds nothing to a
 * count or a sum. ComputeStatistic works on its own copy of the valid values, while ToPercentOfSum
 * writes into the caller's array.
 */
#include <analysis/Statistics.h>

#include <interfaces/AnalysisInterfaces.h>

#include <algorithm>
#include <cmath>

namespace tavex::analysis {

bool IsMissingValue(double value)
{
    return value == kAnalysisMissingValue;
}

namespace {

// Two passes: the mean first, then the squared distances from it, so that
// nearly equal values cannot drive the variance below zero.
double SampleStandardDeviation(const std::vector<double>& valid, double mean)
{
    double squares = 0.0;
    for (double value : valid)
        squares += (value - mean) * (value - mean);
    // Divides by n - 1, so at least two values are needed: with one, the divisor is 0.
    const double variance = squares / static_cast<double>(valid.size() - 1);
    return std::sqrt(std::max(variance, 0.0));
}

} // namespace

double ComputeStatistic(int kind, const std::vector<double>& values)
{
    std::vector<double> valid;
    valid.reserve(values.size());
    for (double value : values) {
        if (!IsMissingValue(value))
            valid.push_back(value);
    }
    const std::size_t n = valid.size();
    if (n == 0)
        return kAnalysisMissingValue;
    double sum = 0.0;
    for (double value : valid)
        sum += value;
    const double mean = sum / static_cast<double>(n);

    switch (kind) {
    case ITavexAnalysisResult::Mean:
        return mean;
    case ITavexAnalysisResult::Median: {
        // Sorts the local copy, so the caller's order stays. For 4, 1, 3, 2 the middle pair is 2
        // and 3, giving 2.5.
        std::sort(valid.begin(), valid.end());
        if (n % 2 == 1)
            return valid[n / 2];
        return (valid[n / 2 - 1] + valid[n / 2]) / 2.0;
    }
    case ITavexAnalysisResult::Min:
        return *std::min_element(valid.begin(), valid.end());
    case ITavexAnalysisResult::Max:
        return *std::max_element(valid.begin(), valid.end());
    case ITavexAnalysisResult::StdDev:
        return n < 2 ? kAnalysisMissingValue : SampleStandardDeviation(valid, mean);
    case ITavexAnalysisResult::StdError:
        // For 2, 4, 6 the deviation is 2 and the error 2 / sqrt(3), about 1.155.
        return n < 2 ? kAnalysisMissingValue : SampleStandardDeviation(valid, mean) / std::sqrt(static_cast<double>(n));
    case ITavexAnalysisResult::Sum:
        return sum;
    default:
        return kAnalysisMissingValue;
    }
}

void ToPercentOfSum(double* values, std::size_t count)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!IsMissingValue(values[i]))
            sum += values[i];
    }
    if (sum == 0.0)
        return;
    // Values 1 and 3 sum to 4, so one percent is 0.04 and they become 25 and 75.
    const double onePercent = sum / 100.0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!IsMissingValue(values[i]))
            values[i] /= onePercent;
    }
}

} // namespace tavex::analysis
