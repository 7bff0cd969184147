// Conversions of document-sized numbers to pixels that saturate instead of
// overflowing: overlay values come from documents, which are outside input.
#pragma once

#include <climits>
#include <cmath>

namespace tavex::overlays {

// Toward zero, as a cast does, but clamped to int; NaN gives 0.
inline int SaturateInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

inline int SaturateInt(long long v)
{
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
}

} // namespace tavex::overlays
