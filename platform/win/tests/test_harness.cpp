// The shared test main: every test gets its own empty TAVEX_HOME and knows
// where the trees are. The kill harness: a child killed in the middle of its
// work, its reports up to the kill, and a child that ends on its own.
#include <platform/testing/KillHarness.h>
#include <platform/testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {
// Passed from the first test to the second; it stays empty when the first has not run, for example
// under a test filter.
QString g_previousHome;
}

TEST(TestHarness, HomeIsAFreshEmptyFolder)
{
    const QString home = tavex::testing::Home();
    ASSERT_FALSE(home.isEmpty());
    EXPECT_EQ(QString::fromLocal8Bit(std::getenv("TAVEX_HOME")), home);
    EXPECT_TRUE(QDir(home).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    // Left behind on purpose: the next test would find it if the folder were used again.
    QFile marker(home + "/marker");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    g_previousHome = home;
}

TEST(TestHarness, TheNextTestGetsAnotherHome)
{
    EXPECT_NE(tavex::testing::Home(), g_previousHome);
    EXPECT_FALSE(QFile::exists(tavex::testing::Home() + "/marker"));
    // The check for removal makes sense only when the first test ran in this process.
    if (!g_previousHome.isEmpty())
        EXPECT_FALSE(QDir(g_previousHome).exists()) << "the previous home is removed";
}

TEST(TestHarness, KnowsTheTreesAndTheOffscreenPlatform)
{
    EXPECT_TRUE(QFile::exists(tavex::testing::SourceDir() + "/tavex.sh"));
    EXPECT_TRUE(QDir(tavex::testing::BuildDir()).exists());
    EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "offscreen");
}

TEST(KillHarness, KillsTheChildInTheMiddleOfItsWorkAndKeepsItsReports)
{
    using namespace std::chrono_literals;
    const auto run = tavex::testing::RunAndKill(
        [](tavex::testing::KillChild& child) {
            child.Report("before ready");
            child.Ready();
            // The loop has no way out, so only the kill can end this child.
            for (int step = 0;; ++step) {
                child.Report("step " + std::to_string(step));
                std::this_thread::sleep_for(5ms);
            }
            return 0;
        },
        100ms);
    ASSERT_TRUE(run.ran) << run.why;
    EXPECT_TRUE(run.killed);
    // The lower bound is far below the expected twenty, which leaves room for a slow machine.
    ASSERT_GE(run.reports.size(), 3u) << "about twenty steps fit into the delay";
    EXPECT_LT(run.reports.size(), 200u) << "the kill came after the delay, not much later";
    EXPECT_EQ(run.reports[0], "before ready");
    // Report 0 came before the loop, so report i carries step i - 1: reports[1] is "step 0".
    for (std::size_t i = 1; i < run.reports.size(); ++i)
        EXPECT_EQ(run.reports[i], "step " + std::to_string(i - 1)) << "in order, none torn";
}

TEST(KillHarness, AChildThatEndsFirstGivesItsExitCode)
{
    using namespace std::chrono_literals;
    // The delay is far longer than the child needs, so its own exit comes before any kill.
    const auto done = tavex::testing::RunAndKill(
        [](tavex::testing::KillChild& child) {
            child.Ready();
            child.Report("done");
            return 5;
        },
        10s);
    ASSERT_TRUE(done.ran) << done.why;
    EXPECT_FALSE(done.killed);
    EXPECT_EQ(done.exitCode, 5);
    EXPECT_EQ(done.reports, std::vector<std::string>{"done"});

    // A child that returns without calling Ready() does not count as a run, yet its exit code is
    // still handed back along with the reason.
    const auto never = tavex::testing::RunAndKill([](tavex::testing::KillChild&) { return 3; }, 0ms);
    EXPECT_FALSE(never.ran);
    EXPECT_EQ(never.exitCode, 3);
    EXPECT_NE(never.why.find("before it was ready"), std::string::npos) << never.why;
}
