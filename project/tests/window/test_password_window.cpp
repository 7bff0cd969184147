// The password prompt once in a real window: on an X server of the test's
// own, a password typed with xdotool comes back through OK. Pictures of the
// empty and the typed prompt go to screenshots/project/ in the build tree.
#include <platform/testing/TestEnvironment.h>
#include <platform/testing/XDisplay.h>

#include <QProcess>

#include <gtest/gtest.h>

namespace {

TEST(PasswordPromptWindow, APasswordTypedIntoTheRealWindowComesBackThroughOk)
{
    tavex::testing::XDisplay display;
    QString error;
    ASSERT_TRUE(display.Start(error)) << error.toStdString();
    QProcess prompt;
    prompt.setProcessEnvironment(display.Environment());
    prompt.start(QStringLiteral(TAVEX_PASSWORD_WINDOW), {QStringLiteral("geheim")});
    ASSERT_TRUE(prompt.waitForStarted(10000));
    const QString window = display.WaitForWindowNamed(QStringLiteral("Enter Password for x.rdg"));
    ASSERT_FALSE(window.isEmpty()) << prompt.readAllStandardError().toStdString();

    const QString shots = tavex::testing::BuildDir() + QStringLiteral("/screenshots/project");
    EXPECT_TRUE(display.Grab(shots + QStringLiteral("/password_prompt_empty.png")));
    display.Keys(window, {"g", "e", "h", "e", "i", "m"});
    EXPECT_TRUE(display.Grab(shots + QStringLiteral("/password_prompt_typed.png")));
    display.Keys(window, {"Return"});
    ASSERT_TRUE(prompt.waitForFinished(30000));
    const std::string errors = prompt.readAllStandardError().toStdString();
    EXPECT_EQ(prompt.exitStatus(), QProcess::NormalExit) << errors;
    EXPECT_EQ(prompt.exitCode(), 0) << errors;
    EXPECT_EQ(QString::fromLocal8Bit(prompt.readAllStandardOutput()).trimmed().toStdString(), "ok same") << errors;
}

} // namespace
