// Time units of the analyses: durations are summed in 100-ns units and
// divided for the unit chosen.
#pragma once

#include <platform/win/WinTypes.h>

namespace tavex::analysis {

// 0 seconds, 1 minutes, 2 hours; any other unit leaves 100-ns units.
inline double TimeUnitDivisor(int unit)
{
    switch (unit) {
    case 0:
        return 10000000.0;
    case 1:
        return 600000000.0;
    case 2:
        return 36000000000.0;
    default:
        return 1.0;
    }
}

} // namespace tavex::analysis
