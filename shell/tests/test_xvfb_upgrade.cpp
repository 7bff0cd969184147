// The upgrade check, the support report and the upgrade settings in the
// real program on an X server of its own: the due start-up check's ask
// page, Yes, the result page's link handed to the desktop's opener as the
// redirect service's link with the installed version, Close Window writing
// LastCheck, then Help > Support and Help > Check for Upgrade > Settings.
#include <shell/settings/ConfigBase.h>
#include <shell/tests/XvfbFixture.h>

#include <platform/testing/LoopbackHttpServer.h>
#include <platform/testing/OpenerRecorder.h>
#include <platform/testing/XDisplay.h>

#include <QElapsedTimer>
#include <QTimer>
#include <QProcess>
#include <QThread>
#include <QUrlQuery>

#include <atomic>
#include <mutex>

using namespace tavex::shell_test;

namespace {

// The manifest server on a thread of its own: the test waits on tools.
class ServerThread : public QThread
{
public:
    // Set before start(): run() reads it on the server's thread without the lock.
    QByteArray manifest;
    // Zero until the server can be used; SetUp waits for it to change.
    std::atomic<quint16> port{0};
    QStringList requests() const
    {
        // Returns a copy made under the lock, so the caller can keep it while the server's thread
        // refreshes the list.
        std::lock_guard lock(m_lock);
        return m_requests;
    }

protected:
    void run() override
    {
        // Server and timer are created inside run() so that they belong to this thread and its
        // event loop; as members they would belong to the thread that built the ServerThread.
        tavex::testing::LoopbackHttpServer server;
        server.Set("/go", {200, manifest, {}});
        QTimer poll;
        // Copies the server's list every 50 ms on this thread, so the test never touches the
        // server itself. A request therefore shows up in requests() with a short delay.
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
            std::lock_guard lock(m_lock);
            m_requests = server.Requests();
        });
        poll.start(50);
        // Published after the reply is registered and the timer started, so a non-zero port means
        // both are in place.
        port = server.Port();
        exec();
    }

private:
    mutable std::mutex m_lock;
    QStringList m_requests;
};

// Gives the program a local manifest server and a recorder in place of the desktop's opener. Both
// have to be ready and written into the registry or m_env before the program starts, since it only
// learns of them from there.
class XvfbUpgrade : public XvfbRun
{
protected:
    void SetUp() override
    {
        XvfbRun::SetUp();
        // The link's %DL% pairs with the URLTarget of that name, whose target "download" the test
        // later looks for in the opened address. The offered 2.1 is above the installed 2.0.1.
        m_server.manifest = "<Manifest><Application Name=\"Manager\" Language=\"enu\" Version=\"2.1\"><UpgradeInfo>"
                            "<URLList><URLTarget Name=\"%DL%\" Target=\"download\"/></URLList><DisplayText "
                            "LatestVersion=\"false\"><![CDATA[<p class=\"bodytext\"><a href=\"%DL%\">Get "
                            "Tavex 2.1</a></p>]]></DisplayText></UpgradeInfo></Application></Manifest>";
        m_server.start();
        // The redirect address below contains the port, so it can't be written until the server's
        // thread has reported one.
        while (!m_server.port)
            QThread::msleep(10);
        CRegKey machine;
        ASSERT_EQ(machine.Create(HKEY_LOCAL_MACHINE, u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager"), ERROR_SUCCESS);
        machine.SetStringValue(u"RedirectService",
                               CString(QStringLiteral("http://127.0.0.1:%1/go").arg(m_server.port.load())));
        // A fresh home: the start-up check is due.
        CRegKey updater;
        ASSERT_EQ(updater.Create(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0\\Updater\\Manager"),
                  ERROR_SUCCESS);
        updater.DeleteValue(u"AllowDateBasedCheck");
        m_opener = std::make_unique<tavex::testing::OpenerRecorder>(tavex::testing::Home() + "/opener");
        // The program runs with m_env, not with the test's own environment, so the variables that
        // steer the choice of opener are copied across, after the recorder has been made.
        const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP"})
            m_env.insert(name, own.value(name));
    }
    void TearDown() override
    {
        // The program stops first, so nothing calls the server while it shuts down. quit() ends
        // the event loop and wait() joins the thread, because a QThread must not be destroyed
        // while running.
        StopProgram();
        m_server.quit();
        m_server.wait();
        m_opener.reset();
        XvfbRun::TearDown();
    }
    // Coordinates count from the window's top-left corner, so moving a window does no harm, but a
    // change to a page's layout means new numbers in the calls.
    void Click(const QString& window, int x, int y)
    {
        m_display.Run(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                       QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
    }
    QStringList Opened() const
    {
        // A log that doesn't exist yet reads as an empty list, which lets the test poll until the
        // first link arrives.
        QFile log(m_opener->Log());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts)
                                             : QStringList();
    }

    ServerThread m_server;
    std::unique_ptr<tavex::testing::OpenerRecorder> m_opener;
};

TEST_F(XvfbUpgrade, TheDueCheckAsksFetchesLinksAndRecordsThenSupportAndSettingsOpen)
{
    m_program.setProcessEnvironment(m_env);
    m_program.start(QStringLiteral(TAVEX_MANAGER), {});
    ASSERT_TRUE(m_program.waitForStarted(10000));
    QString dialog = m_display.WaitForWindowNamed(QStringLiteral("Check for Upgrade"), 60000);
    ASSERT_FALSE(dialog.isEmpty()) << "the due start-up check shows its ask page";
    // A window can be found before it has painted; the pause lets the page appear before the grab
    // and the click.
    QThread::msleep(600);
    Grab(QStringLiteral("xvfb-upgrade-1-ask"));
    Click(dialog, 232, 252); // Yes
    QElapsedTimer waited;
    waited.start();
    while (m_server.requests().isEmpty() && waited.elapsed() < 20000)
        QThread::msleep(100);
    // Exactly one: a repeated download fails here too, and the assert guards the index below.
    ASSERT_EQ(m_server.requests().size(), 1) << "one manifest download";
    EXPECT_TRUE(m_server.requests()[0].startsWith("/go?target=updatemanifest&targetparam=manager&lang=enu"));
    QThread::msleep(800);
    Grab(QStringLiteral("xvfb-upgrade-2-result"));

    // The result's link goes to the desktop's opener.
    Click(dialog, 50, 68);
    for (int i = 0; i < 50 && Opened().isEmpty(); ++i)
        QThread::msleep(100);
    const QStringList opened = Opened();
    ASSERT_EQ(opened.size(), 1);
    const QUrlQuery query(QUrl(opened[0]).query());
    EXPECT_EQ(query.queryItemValue("target"), "download");
    EXPECT_EQ(query.queryItemValue("verinst"), "2.0.1");
    // Only a parameter named exactly "ver" would count; "verinst" does not match.
    EXPECT_FALSE(query.hasQueryItem("ver"));

    Click(dialog, 390, 244); // Close Window
    const QString main = m_display.WaitForWindowNamed(QStringLiteral("Tavex Manager"));
    ASSERT_FALSE(main.isEmpty());
    QThread::msleep(500);

    // Help > Support.
    m_display.Keys(main, {QStringLiteral("alt+h")});
    // The letter is a menu mnemonic and works only once the menu is open, hence the pause after
    // Alt+H.
    QThread::msleep(400);
    m_display.Keys(main, {QStringLiteral("s")});
    const QString support = m_display.WaitForWindowNamed(QStringLiteral("Tavex Support"), 30000);
    ASSERT_FALSE(support.isEmpty());
    QThread::msleep(500);
    Grab(QStringLiteral("xvfb-support"));
    m_display.Keys(support, {QStringLiteral("Escape")});
    QThread::msleep(500);

    // Help > Check for Upgrade > Settings.
    m_display.Keys(main, {QStringLiteral("alt+h")});
    QThread::msleep(400);
    m_display.Keys(main, {QStringLiteral("c")});
    QThread::msleep(300);
    // The same letter opened Support from the Help menu; here it picks Settings because "c" has
    // opened the submenu first.
    m_display.Keys(main, {QStringLiteral("s")});
    const QString settings = m_display.WaitForWindowNamed(QStringLiteral("Check for Upgrade Settings"), 30000);
    ASSERT_FALSE(settings.isEmpty());
    QThread::msleep(500);
    Grab(QStringLiteral("xvfb-upgrade-settings"));
    m_display.Keys(settings, {QStringLiteral("Escape")});
    QThread::msleep(500);

    // File > Exit, then the record holds the check.
    Click(main, 20, 8);
    QThread::msleep(500);
    // Up in a freshly opened menu wraps to its last entry, Exit, and Return picks it. No window is
    // named, so the keys go to whatever has the focus, here the open menu.
    m_display.Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Up")});
    QThread::msleep(200);
    m_display.Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(m_program.waitForFinished(30000));
    EXPECT_EQ(m_program.exitCode(), 0) << m_program.readAllStandardError().toStdString();
    tavex::ResetRegistryForTesting();
    CRegKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0\\Updater\\Manager", KEY_READ),
              ERROR_SUCCESS);
    // Starts at 0 so that a missing value fails the last check as well; SetUp writes no LastCheck
    // of its own.
    ULONGLONG last = 0;
    EXPECT_EQ(key.QueryQWORDValue(u"LastCheck", last), ERROR_SUCCESS);
    EXPECT_GT(last, 0u);
}

} // namespace
