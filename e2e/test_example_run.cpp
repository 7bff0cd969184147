// A fresh machine's first start on the example project, as ./tavex.sh run
// makes it: its tree, its first recording in the Analyze player, and the
// Graph and Present modes with its Time On Task graph and its storyboard.
#include <platform/testing/ScreenFrames.h>
#include <e2e/SessionDriver.h>
#include <e2e/SessionFixtures.h>

#include <platform/testing/ManagerHome.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/win/CString.h>
#include <platform/win/Registry.h>

#include <QDir>
#include <QFile>
#include <QSize>

#include <optional>

#include <gtest/gtest.h>

namespace {

using tavex::e2e::SessionDriver;

const char16_t* const kFirstRecording = u"5e3a1c70-0b1d-4c39-9f5e-7d3a00000001";

class ExampleRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tavex::testing::PrepareManagerHome());
        m_project = tavex::testing::CopyExampleProject();
        ASSERT_FALSE(m_project.isEmpty());
        QString error;
        ASSERT_TRUE(m_driver.Start(error)) << error.toStdString();
    }
    void TearDown() override { tavex::ResetRegistryForTesting(); }

    SessionDriver m_driver{QStringLiteral("example.log")};
    QString m_project;
};

TEST_F(ExampleRun, TheExampleOpensWithItsFirstRecordingInThePlayer)
{
    // As ./tavex.sh run starts it: with the project the machine store names.
    ASSERT_TRUE(m_driver.StartProgram({m_project + QStringLiteral("/Example Project.tpr")}));
    const QString main = m_driver.Visible(QStringLiteral("Example Project - Tavex Manager"), 180000);
    ASSERT_FALSE(main.isEmpty()) << "the example opens: " << m_driver.VisibleNames().toStdString();
    m_driver.Tool(QStringLiteral("xdotool"),
                  {QStringLiteral("windowsize"), main, QStringLiteral("1270"), QStringLiteral("960")});
    ASSERT_TRUE(SessionDriver::WaitFor([&] { return m_driver.SizeOf(main) == QSize(1270, 960); }, 15000));

    tavex::testing::ScreenFrames frames;
    QString error;
    const QString video =
        m_project + u'/' + QString::fromStdU16String(kFirstRecording) + QStringLiteral("/RO_DATA/Rec1.scr.asf");
    ASSERT_TRUE(frames.Load(video, tavex::e2e::kScreenWidth, tavex::e2e::kScreenHeight, error)) << error.toStdString();
    std::optional<QPoint> at;
    SessionDriver::WaitFor([&] { return (at = frames.Locate(m_driver.Screen(), 0, 0)).has_value(); }, 60000);
    m_driver.WaitForStillScreen();
    m_driver.Shot(QStringLiteral("example-1-analyze"));
    EXPECT_TRUE(at.has_value()) << "the first recording's first frame in the Analyze player";

    // The Graph and Present modes, as the tabs on the left open them.
    m_driver.Click(main, 30, 140);
    m_driver.WaitForStillScreen();
    m_driver.Shot(QStringLiteral("example-2-graph"));
    m_driver.Click(main, 30, 200);
    m_driver.WaitForStillScreen();
    m_driver.Shot(QStringLiteral("example-3-present"));
    m_driver.Keys(main, {QStringLiteral("alt+f"), QStringLiteral("Up"), QStringLiteral("Return")});
    // A question to save the changed project is answered No.
    SessionDriver::WaitFor(
        [&] {
            const QString question = m_driver.Visible(QStringLiteral("Manager"), 0);
            if (!question.isEmpty())
                m_driver.Keys(question, {QStringLiteral("n")});
            return m_driver.WaitForExit(200) >= 0 || m_driver.Program().state() == QProcess::NotRunning;
        },
        60000);
    EXPECT_EQ(m_driver.Program().state(), QProcess::NotRunning);
}

} // namespace
