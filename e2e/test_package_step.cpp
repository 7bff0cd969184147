// The package step of the first session on its own: a screen-codec video
// whose frames show their number, in the example project's Videos folder
// as a production leaves it, packed by the program's own wizard in the real
// window, then the package run in an empty folder on the same desktop. The
// package is kept in the build tree (build/e2e/package/Highlights.exe) for
// runs on other machines.
#include <e2e/PackageStep.h>
#include <e2e/SessionDriver.h>

#include <tools/avigen/AviGen.h>
#include <tools/mediagen/MediaFixtures.h>

#include <platform/testing/ManagerHome.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/win/Registry.h>

#include <QDir>
#include <QFileInfo>

#include <map>

#include <gtest/gtest.h>

namespace {

using tavex::e2e::SessionDriver;

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kFrames = 100; // 10 s at 10 frames a second

// Frame n: its number in red and green over a blue upper half (as the
// frame-numbered fixtures of the media tests), a lighter lower half with a
// white block moving across it. Rows bottom-up, 32 bits.
tavex::avigen::Bytes NumberedFrame(int n)
{
    tavex::avigen::Bytes image(std::size_t(kWidth) * kHeight * 4);
    for (int row = 0; row < kHeight; ++row) {
        const int y = kHeight - 1 - row;
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = &image[(std::size_t(row) * kWidth + std::size_t(x)) * 4];
            const int blockX = (n * 3) % (kWidth - 16);
            const bool block = y >= kHeight / 2 + 20 && y < kHeight / 2 + 36 && x >= blockX && x < blockX + 16;
            if (y < kHeight / 2) {
                p[0] = 0x40, p[1] = std::uint8_t(n >> 8), p[2] = std::uint8_t(n & 0xFF);
            } else if (block) {
                p[0] = p[1] = p[2] = 0xFF;
            } else {
                p[0] = 0xC0, p[1] = 0x90, p[2] = 0x30;
            }
            p[3] = 0xFF;
        }
    }
    return image;
}

// The frame the screen shows in the window: the number most of the blue
// pixels there carry, when they cover most of a frame's upper half.
int ShownFrame(const QImage& screen, const QRect& window)
{
    std::map<int, int> counts;
    const QRect area = window.intersected(screen.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = screen.pixel(x, y);
            const int n =
                tavex::mediagen::FrameNumberOf(std::uint8_t(qBlue(c)), std::uint8_t(qGreen(c)), std::uint8_t(qRed(c)));
            if (n >= 0 && n < kFrames)
                ++counts[n];
        }
    int best = -1, most = kWidth * kHeight / 4;
    for (const auto& [n, count] : counts)
        if (count > most)
            best = n, most = count;
    return best;
}

class PackageStep : public ::testing::Test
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

    SessionDriver m_driver{QStringLiteral("package-steps.log")};
    QString m_project;
};

TEST_F(PackageStep, AProducedVideoPackedByTheWizardUnpacksAndPlaysWithItsOwnLibraries)
{
    const QString videos = m_project + QStringLiteral("/Videos");
    ASSERT_TRUE(QDir().mkpath(videos));
    const QString avi = videos + QStringLiteral("/Highlights.avi");
    std::vector<tavex::avigen::Bytes> images;
    for (int n = 0; n < kFrames; ++n)
        images.push_back(NumberedFrame(n));
    ASSERT_TRUE(tavex::avigen::WriteAvi(avi, {tavex::avigen::QvxcVideo(kWidth, kHeight, 32, images, 10, 10)}));

    ASSERT_TRUE(m_driver.StartProgram({m_project + QStringLiteral("/Example Project.tpr")}));
    const QString main = m_driver.Visible(QStringLiteral("Example Project - Tavex Manager"), 180000);
    ASSERT_FALSE(main.isEmpty()) << "the example opens: " << m_driver.VisibleNames().toStdString();
    // The Present mode, by its tab on the left.
    m_driver.Click(main, 30, 200);
    m_driver.WaitForStillScreen();
    m_driver.Shot(QStringLiteral("09-present"));

    tavex::e2e::PackageRun run;
    run.mainWindow = main;
    run.projectFolder = m_project;
    run.avi = avi;
    run.shownFrame = ShownFrame;
    run.keepPackageIn = QStringLiteral(TAVEX_E2E_PACKAGE);
    const QString package = tavex::e2e::PackageProduction(m_driver, run);
    EXPECT_FALSE(package.isEmpty());
    m_driver.Log(QStringLiteral("the package: ") + package);

    // Left as a user leaves it: File > Exit, a question to save answered No.
    m_driver.Keys(main, {QStringLiteral("alt+f"), QStringLiteral("Up"), QStringLiteral("Return")});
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
