// The ASan suite finds leaks: a child that loses memory and exits normally
// fails under the environment the suite runs with.
#include <gtest/gtest.h>

#include <QProcess>

TEST(LeakDetection, AProgramThatLosesMemoryFailsTheSuite)
{
    QProcess probe;
    probe.start(QStringLiteral(TAVEX_LEAK_PROBE), {});
    ASSERT_TRUE(probe.waitForFinished(60000));
    const QString errors = QString::fromUtf8(probe.readAllStandardError());
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(probe.exitCode(), 0) << "the leak went unnoticed: is ASAN_OPTIONS detect_leaks=1?";
    EXPECT_TRUE(errors.contains(QStringLiteral("LeakSanitizer: detected memory leaks"))) << errors.toStdString();
}
