/*
 * Gives each test a temporary home and points the environment at it. main makes a first home
 * before the application object exists; the listener then makes a new one as each test starts and
 * removes it at the end. The path functions answer from that home and from the variables main has
 * set.
 */
#include <platform/testing/TestEnvironment.h>

#include <gtest/gtest.h>

#ifdef TAVEX_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

// Null between tests, when Home() falls back to the TAVEX_HOME variable.
std::unique_ptr<QTemporaryDir> g_home;

void FreshHome()
{
    // The new folder is made before the assignment deletes the old one, so the two never share a
    // path.
    g_home = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tavex-test-XXXXXX"));
    const QByteArray home = QFile::encodeName(g_home->path());
    setenv("TAVEX_HOME", home.constData(), 1);
    // Anything that still asks the XDG folders lands in the same place.
    setenv("XDG_CONFIG_HOME", (home + "/config").constData(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").constData(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").constData(), 1);
    setenv("HOME", home.constData(), 1);
    // The machine store too: tests never register into the one beside the
    // program.
    setenv("TAVEX_MACHINE_REGISTRY", (home + "/machine/tavex-machine.json").constData(), 1);
    // Sound goes to the null device, never to the machine's sound card.
    setenv("TAVEX_SOUND", "null", 1);
}

// Once appended, the listener belongs to googletest, which deletes it.
class FreshHomePerTest : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override { FreshHome(); }
    void OnTestEnd(const ::testing::TestInfo&) override { g_home.reset(); }
};

QString EnvPath(const char* name)
{
    const char* value = std::getenv(name);
    return value ? QString::fromLocal8Bit(value) : QString();
}

} // namespace

namespace tavex::testing {
QString Home()
{
    return g_home ? g_home->path() : EnvPath("TAVEX_HOME");
}
QString SourceDir()
{
    return EnvPath("TAVEX_SOURCE_DIR");
}
QString BuildDir()
{
    return EnvPath("TAVEX_BUILD_DIR");
}
} // namespace tavex::testing

int main(int argc, char** argv)
{
    // The last argument decides who wins: 1 replaces a value from outside, while the 0 in the next
    // three calls keeps one that is already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TAVEX_SOURCE_DIR", TAVEX_TEST_SOURCE_DIR, 0);
    setenv("TAVEX_BUILD_DIR", TAVEX_TEST_BUILD_DIR, 0);
    setenv("LC_ALL", "C.UTF-8", 0);
    FreshHome();
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshHomePerTest);
    return RUN_ALL_TESTS();
}
