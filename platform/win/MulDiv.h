// MulDiv as the platform computes it: a x b / c with a 64-bit product,
// rounded half away from zero; -1 when c is 0 or the result does not fit.
// Tests: tests/test_muldiv.cpp.
#pragma once

#include <cstdint>
#include <limits>

constexpr int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = std::int64_t(a) * b;
    const bool negative = (product < 0) != (c < 0);
    const std::uint64_t n = std::uint64_t(product < 0 ? -product : product);
    const std::uint64_t d = std::uint64_t(c < 0 ? -std::int64_t(c) : std::int64_t(c));
    const std::uint64_t q = (n + d / 2) / d;
    if (q > std::uint64_t(std::numeric_limits<int>::max()))
        return -1;
    return negative ? -int(q) : int(q);
}
