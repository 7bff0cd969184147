// The shared test main: every test gets its own empty TAVEX_HOME and knows
// where the trees are.
#include <platform/testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdlib>

namespace {
QString g_previousHome;
}

TEST(TestHarness, HomeIsAFreshEmptyFolder)
{
    const QString home = tavex::testing::Home();
    ASSERT_FALSE(home.isEmpty());
    EXPECT_EQ(QString::fromLocal8Bit(std::getenv("TAVEX_HOME")), home);
    EXPECT_TRUE(QDir(home).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    QFile marker(home + "/marker");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    g_previousHome = home;
}

TEST(TestHarness, TheNextTestGetsAnotherHome)
{
    EXPECT_NE(tavex::testing::Home(), g_previousHome);
    EXPECT_FALSE(QFile::exists(tavex::testing::Home() + "/marker"));
    if (!g_previousHome.isEmpty())
        EXPECT_FALSE(QDir(g_previousHome).exists()) << "the previous home is removed";
}

TEST(TestHarness, KnowsTheTreesAndTheOffscreenPlatform)
{
    EXPECT_TRUE(QFile::exists(tavex::testing::SourceDir() + "/tavex.sh"));
    EXPECT_TRUE(QDir(tavex::testing::BuildDir()).exists());
    EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "offscreen");
}
