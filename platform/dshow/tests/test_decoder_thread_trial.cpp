// The trial of frame-thread counts: counts in turn, a seek timed only on
// its count's turn and long enough, the least time per packet kept; the
// counts tried around the rule's; one trial per kind of video.
#include <platform/dshow/editing/ThreadTrial_p.h>

#include <gtest/gtest.h>

#include <vector>

using namespace tavex::dshow::editing;

namespace {

// Times each seek as its count's time per packet says until the trial
// settles; the counts seen in turn.
std::vector<int> RunRounds(DecoderThreadTrial& trial, const std::vector<std::pair<int, double>>& msPerPacket)
{
    std::vector<int> seen;
    for (int seek = 0; seek < 100 && !trial.Settled(); ++seek) {
        const int n = trial.Next();
        seen.push_back(n);
        double ms = 0;
        for (const auto& [threads, each] : msPerPacket)
            if (threads == n)
                ms = each * 100;
        trial.Took(n, 100, ms);
    }
    return seen;
}

TEST(DecoderThreadTrial, TriesEachCountForItsRoundsInARowAndKeepsTheFastest)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, double>> msPerPacket;
        int best;
    };
    const std::vector<Case> cases = {
        {"the rule's count fastest", {{14, 0.10}, {13, 0.12}, {16, 0.11}}, 14},
        {"one fewer fastest", {{14, 0.13}, {13, 0.10}, {16, 0.11}}, 13},
        {"two more fastest", {{14, 0.13}, {13, 0.12}, {16, 0.10}}, 16},
        {"a tie keeps the rule's", {{14, 0.10}, {13, 0.10}, {16, 0.10}}, 14},
    };
    for (const Case& c : cases) {
        DecoderThreadTrial trial({14, 13, 16}, 2, 30);
        EXPECT_EQ(RunRounds(trial, c.msPerPacket), (std::vector<int>{14, 14, 13, 13, 16, 16})) << c.what;
        ASSERT_TRUE(trial.Settled()) << c.what;
        EXPECT_EQ(trial.Next(), c.best) << c.what;
        // Settled for good, whatever comes after.
        trial.Took(trial.Next(), 100, 1e6);
        EXPECT_EQ(trial.Next(), c.best) << c.what;
    }
}

TEST(DecoderThreadTrial, TimesPerPacketOverAllTheSeeksOfACount)
{
    // 13 has one slow seek of two, 14 two middling ones: 13's packets took
    // longer in all, though its other seek was the fastest of all.
    DecoderThreadTrial trial({14, 13}, 2, 30);
    trial.Took(14, 100, 11.0);
    trial.Took(14, 100, 11.0);
    trial.Took(13, 100, 8.0);
    trial.Took(13, 300, 60.0);
    ASSERT_TRUE(trial.Settled());
    EXPECT_EQ(trial.Next(), 14);
}

TEST(DecoderThreadTrial, OnlyALongEnoughSeekOnTheCountWhoseTurnItIsCounts)
{
    DecoderThreadTrial trial({14, 13}, 1, 30);
    trial.Took(13, 100, 1.0); // not 13's turn
    trial.Took(14, 29, 1.0);  // too short
    trial.Took(14, 100, 0.0); // no time taken
    EXPECT_EQ(trial.Next(), 14);
    trial.Took(14, 30, 6.0);
    EXPECT_EQ(trial.Next(), 13);
    EXPECT_FALSE(trial.Settled());
    trial.Took(13, 100, 10.0);
    ASSERT_TRUE(trial.Settled());
    EXPECT_EQ(trial.Next(), 13);
}

TEST(DecoderThreadTrial, ACountThatCannotBeHadIsLeftOut)
{
    DecoderThreadTrial trial({14, 13, 16}, 1, 30);
    trial.Took(14, 100, 30.0);
    EXPECT_EQ(trial.Next(), 13);
    trial.Drop(13);
    EXPECT_FALSE(trial.Settled());
    EXPECT_EQ(trial.Next(), 16);
    trial.Took(16, 100, 20.0);
    ASSERT_TRUE(trial.Settled());
    EXPECT_EQ(trial.Next(), 16);

    // A count dropped after its turn leaves the one whose turn it is.
    DecoderThreadTrial later({14, 13, 16}, 1, 30);
    later.Took(14, 100, 1.0);
    later.Drop(14);
    EXPECT_EQ(later.Next(), 13);
    later.Took(13, 100, 30.0);
    later.Took(16, 100, 20.0);
    ASSERT_TRUE(later.Settled());
    EXPECT_EQ(later.Next(), 16);

    // The last count but one dropped: the one left is kept.
    DecoderThreadTrial two({14, 13}, 3, 30);
    two.Drop(14);
    ASSERT_TRUE(two.Settled());
    EXPECT_EQ(two.Next(), 13);
    two.Drop(7); // not one of them: nothing changes
    EXPECT_EQ(two.Next(), 13);
}

TEST(DecoderThreadTrial, TheCountsTriedLieAroundTheRulesWithinWhatADecoderTakes)
{
    struct Case {
        int threads, most;
        std::vector<int> counts;
    };
    const std::vector<Case> cases = {
        {1, 16, {}},
        {2, 16, {2, 4}},
        {3, 16, {3, 2, 5}},
        {14, 16, {14, 13, 16}},
        {15, 16, {15, 14}},
        {16, 16, {16, 15}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrialCounts(c.threads, c.most), c.counts) << c.threads << " threads";
}

TEST(DecoderThreadTrial, ReadersOfOneKindShareATrialAndOneThreadHasNone)
{
    const auto a = DecoderThreadTrialFor(12, 1280, 720, 7);
    ASSERT_TRUE(a);
    EXPECT_EQ(a, DecoderThreadTrialFor(12, 1280, 720, 7));
    EXPECT_NE(a, DecoderThreadTrialFor(12, 1920, 1080, 7));
    EXPECT_NE(a, DecoderThreadTrialFor(13, 1280, 720, 7));
    EXPECT_NE(a, DecoderThreadTrialFor(12, 1280, 720, 9));
    EXPECT_EQ(a->Next(), 7);
    EXPECT_FALSE(DecoderThreadTrialFor(12, 64, 16, 1));
}

} // namespace
