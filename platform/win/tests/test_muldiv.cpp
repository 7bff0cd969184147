/*
 * Checks MulDiv, which gives a * b / c rounded, against worked cases.
 */
#include <platform/win/MulDiv.h>

#include <gtest/gtest.h>

TEST(MulDiv, RoundsHalfAwayFromZeroAndRefusesWhatDoesNotFit)
{
    // 1000 / 15 = 66.67 gives 67. A zero divisor gives -1, as does 2^60, which no int holds.
    struct Case {
        int a, b, c, result;
    } cases[] = {
        {1000, 1, 15, 67},
        {1000, 1, 250, 4},
        {1000, 1001, 30000, 33},
        {5, 1, 2, 3},
        {-5, 1, 2, -3},
        {5, -1, 2, -3},
        {5, 1, -2, -3},
        {-5, -1, -2, -3},
        {7, 3, 0, -1},
        {1 << 30, 1 << 30, 1, -1},
        {1 << 30, 1 << 30, 1 << 30, 1 << 30},
        {-120, 3, 120, -3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << " " << c.b << " " << c.c;
}
