// The statistics of analysis results over the values of one task group or
// one recording. A missing value (HUGE_VAL) is left out; a statistic over no
// valid value, and a deviation over one, is itself missing.
// Tests: analysis/tests/test_results.cpp.
#pragma once

#include <cstddef>
#include <vector>

namespace tavex::analysis {

bool IsMissingValue(double value);

// kind: the value kinds 1 (mean) to 7 (sum) of ITavexAnalysisResult.
double ComputeStatistic(int kind, const std::vector<double>& values);

// Every valid value becomes its share of the valid values' sum in percent;
// nothing changes when that sum is 0.
void ToPercentOfSum(double* values, std::size_t count);

} // namespace tavex::analysis
