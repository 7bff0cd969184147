/*
 * Checks that CrtRandom and the process-wide srand and rand give the same known sequence.
 */
#include <platform/win/Random.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// The runtime's first outputs from seed 1, computed from its formula.
const int kFromSeedOne[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};

TEST(RandomTest, OwnGeneratorGivesTheRuntimeSequenceFromSeedOne)
{
    // No seed is given, so this also shows that a new generator starts as if seeded with 1.
    tavex::win::CrtRandom random;
    for (int expected : kFromSeedOne)
        EXPECT_EQ(random.Next(), expected);
    random.Seed(1);
    EXPECT_EQ(random.Next(), 41);
}

TEST(RandomTest, ProcessStateStartsAtOneAndReseeds)
{
    tavex::win::srand(1);
    for (int expected : kFromSeedOne)
        EXPECT_EQ(tavex::win::rand(), expected);
    tavex::win::srand(12345);
    // The reference for the shared state: both must be drawn in step, once per round.
    tavex::win::CrtRandom own(12345);
    for (int i = 0; i < 100; ++i) {
        const int v = tavex::win::rand();
        EXPECT_EQ(v, own.Next());
        EXPECT_GE(v, 0);
        EXPECT_LE(v, tavex::win::kRandMax);
    }
}

} // namespace
