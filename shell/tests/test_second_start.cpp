// Second starts as separate processes: the first instance is the test
// helper (the application with its project opening reported), the second
// the real program. Also the receiver's answers to records of every shape.
#include <shell/HandOver.h>
#include <shell/frame/CMainFrame.h>
#include <shell/tests/ShellFixture.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <cstring>

using namespace tavex::shell_test;

namespace {

// Runs two program instances against each other and reads the outcome from the first one's
// standard output. FirstInstance starts the helper, which prints ready when it can be tested and a
// handover line with the path for a project it takes over; SecondStart then runs the real program,
// or a test sends a hand-built record straight to the running instance. Waiting for ready has to
// come first, or nothing would be there to receive. Lines are collected for the object's lifetime,
// so a test can assert that no handover, or exactly one, was printed.
class FirstInstance
{
public:
    explicit FirstInstance(const QStringList& arguments)
    {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QStringLiteral(TAVEX_SHELL_HELPER), arguments);
    }
    ~FirstInstance()
    {
        m_process.closeWriteChannel(); // the helper ends when stdin closes
        if (!m_process.waitForFinished(30000))
            m_process.kill();
    }
    // Lines said so far, waiting until one starts with the text.
    bool WaitFor(const QString& start, int timeoutMs = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        // Lines already collected count too, so a wait can succeed at once on an older line.
        // Output is read before the time and state checks, and the 200 ms slices make sure a
        // helper that dies or stays silent ends the loop with false.
        for (;;) {
            ReadLines();
            for (const QString& line : m_lines)
                if (line.startsWith(start))
                    return true;
            if (timer.elapsed() > timeoutMs || m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(200);
        }
    }
    QStringList Lines()
    {
        ReadLines();
        return m_lines;
    }

private:
    void ReadLines()
    {
        while (m_process.canReadLine())
            m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
    }
    QProcess m_process;
    QStringList m_lines;
};

// The real program as a second start; its exit code, -1 when it hangs.
int SecondStart(const QStringList& arguments)
{
    QProcess second;
    second.start(QStringLiteral(TAVEX_MANAGER), arguments);
    if (!second.waitForFinished(60000)) {
        second.kill();
        second.waitForFinished();
        return -1;
    }
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}

// Creates a one-byte file and returns its canonical path, the form in which handovers are
// reported. Comparing with the raw path would fail if the home folder lay behind a symbolic link.
QString MakeFile(const QString& name)
{
    const QString path = tavex::testing::Home() + QStringLiteral("/") + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
    return QFileInfo(path).canonicalFilePath();
}

QStringList Handovers(const QStringList& lines)
{
    return lines.filter(QRegularExpression(QStringLiteral("^handover ")));
}

class SecondStartTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        InstallPlugins();
    }
};

TEST_F(SecondStartTest, AProjectIsHandedOverAndTheSecondProcessEnds)
{
    FirstInstance first({QStringLiteral("first")});
    ASSERT_TRUE(first.WaitFor(QStringLiteral("ready"))) << first.Lines().join('\n').toStdString();
    const QString project = MakeFile(QStringLiteral("Other.tpr"));
    EXPECT_EQ(SecondStart({project}), 0);
    ASSERT_TRUE(first.WaitFor(QStringLiteral("handover ")));
    EXPECT_EQ(Handovers(first.Lines()), QStringList{QStringLiteral("handover ") + project});
}

TEST_F(SecondStartTest, MissingFilesFoldersAndAModalDialogOnlyActivate)
{
    const QString folder = tavex::testing::Home() + QStringLiteral("/AFolder.tpr");
    QDir().mkpath(folder);
    {
        // The inner scope ends this helper before the busy one starts, since two of them would
        // compete for the same instance.
        FirstInstance first({QStringLiteral("first")});
        ASSERT_TRUE(first.WaitFor(QStringLiteral("ready")));
        EXPECT_EQ(SecondStart({tavex::testing::Home() + QStringLiteral("/Missing.tpr")}), 0);
        EXPECT_EQ(SecondStart({folder}), 0);
        EXPECT_EQ(SecondStart({}), 0);
        EXPECT_TRUE(Handovers(first.Lines()).isEmpty()) << first.Lines().join('\n').toStdString();
    }
    FirstInstance busy({QStringLiteral("first"), QStringLiteral("--modal")});
    ASSERT_TRUE(busy.WaitFor(QStringLiteral("ready")));
    EXPECT_EQ(SecondStart({MakeFile(QStringLiteral("Later.tpr"))}), 0);
    EXPECT_TRUE(Handovers(busy.Lines()).isEmpty()) << busy.Lines().join('\n').toStdString();
}

TEST_F(SecondStartTest, AHeldMutexWithoutAWindowEndsTheSecondStartSilently)
{
    FirstInstance holder({QStringLiteral("mutex")});
    ASSERT_TRUE(holder.WaitFor(QStringLiteral("ready")));
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(SecondStart({MakeFile(QStringLiteral("Any.tpr"))}), 0);
    // SecondStart would wait up to 60 seconds, so this tighter limit is what catches a start that
    // lingers for a window.
    EXPECT_LT(timer.elapsed(), 30000);
}

// Lays out a record as 16 bytes of identifier, 4 bytes of n, the UTF-16 path and a two-byte
// terminator. For a path of 5 units a correct n is 5 * 2 + 2 = 12 and the record has 32 bytes. n
// is taken as given, so it can be made to disagree with the data.
QByteArray Record(const GUID& id, DWORD n, const QString& path, int dropBytes = 0, bool terminate = true)
{
    QByteArray r(20, 0);
    std::memcpy(r.data(), &id, 16);
    std::memcpy(r.data() + 16, &n, 4);
    r.append(reinterpret_cast<const char*>(path.utf16()), path.size() * 2);
    if (terminate)
        r.append(2, 0);
    r.chop(dropBytes);
    return r;
}

TEST_F(SecondStartTest, EveryRecordIsAnsweredTrueAndOnlyAValidOneActs)
{
    FirstInstance first({QStringLiteral("first")});
    ASSERT_TRUE(first.WaitFor(QStringLiteral("ready")));
    const QString file = MakeFile(QStringLiteral("Valid.tpr"));
    // Counts the path and its terminator in bytes. Of the rows below, n + 2 claims two bytes more
    // than were sent, while n - 2 fits the data exactly, leaving only the terminator missing.
    const DWORD n = static_cast<DWORD>(file.size() * 2 + 2);
    const GUID wrong = tavex::com::GuidLiteral("{00000000-85C6-4AF6-8CE2-49A6DB40DE1C}");
    // The valid one last: once it acted, every earlier one was handled.
    const std::pair<const char*, QByteArray> records[] = {
        {"wrong identifier", Record(wrong, n, file)},
        {"n of 520", Record(kHandOverGuid, 520, file)},
        {"n past the data", Record(kHandOverGuid, n + 2, file)},
        {"under 20 bytes", Record(kHandOverGuid, n, QString()).left(19)},
        {"no terminator", Record(kHandOverGuid, n - 2, file, 0, false)},
        {"valid", Record(kHandOverGuid, n, file)},
    };
    const CString key = ManagerInstanceKey();
    for (const auto& [what, record] : records) {
        LRESULT result = -1;
        ASSERT_TRUE(SendCopyDataToRunningInstance(key, kHandOverData, record, &result)) << what;
        EXPECT_EQ(result, TRUE) << what;
    }
    // Another dwData goes to default processing.
    LRESULT result = -1;
    ASSERT_TRUE(SendCopyDataToRunningInstance(key, 7, Record(kHandOverGuid, n, file), &result));
    EXPECT_EQ(result, FALSE);
    ASSERT_TRUE(first.WaitFor(QStringLiteral("handover ")));
    EXPECT_EQ(Handovers(first.Lines()), QStringList{QStringLiteral("handover ") + file});
}

TEST_F(SecondStartTest, ARecordDuringAProjectBatchGetsDefaultProcessing)
{
    FirstInstance first({QStringLiteral("first"), QStringLiteral("--batch")});
    ASSERT_TRUE(first.WaitFor(QStringLiteral("ready")));
    QByteArray record;
    // The record is a valid one, so the FALSE below comes from the running batch and not from its
    // contents.
    ASSERT_TRUE(BuildHandOverRecord(CString(MakeFile(QStringLiteral("Batch.tpr"))), record));
    LRESULT result = -1;
    ASSERT_TRUE(SendCopyDataToRunningInstance(ManagerInstanceKey(), kHandOverData, record, &result));
    EXPECT_EQ(result, FALSE);
    EXPECT_TRUE(Handovers(first.Lines()).isEmpty());
}

TEST(HandOverRecord, TheSenderSendsOnlyCanonicalPathsBelowMaxPath)
{
    const QString file = MakeFile(QStringLiteral("Rec.tpr"));
    QByteArray record;
    ASSERT_TRUE(BuildHandOverRecord(CString(file), record));
    DWORD n = 0;
    std::memcpy(&n, record.constData() + 16, 4);
    EXPECT_EQ(n, static_cast<DWORD>(file.size() * 2 + 2));
    EXPECT_EQ(record.size(), static_cast<qsizetype>(20 + n));
    EXPECT_EQ(std::memcmp(record.constData(), &kHandOverGuid, 16), 0);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(record.constData() + 20)), file);

    EXPECT_FALSE(BuildHandOverRecord(u"/no/such/file.tpr", record)); // no canonical form
    // Each folder name stays within the usual 255-byte limit for a single name, so the folders can
    // be created. Together with the file name they add 251 units to the home path, which makes the
    // path as a whole too long.
    const QString deep =
        tavex::testing::Home() + QStringLiteral("/") + QString(120, u'd') + QStringLiteral("/") + QString(120, u'e');
    QDir().mkpath(deep);
    // The file must exist; otherwise the refusal could come from the missing canonical form
    // instead of the length.
    QFile(deep + QStringLiteral("/long.tpr")).open(QIODevice::WriteOnly);
    EXPECT_FALSE(BuildHandOverRecord(CString(deep + QStringLiteral("/long.tpr")), record));
}

TEST(HandOverRecord, TheInstanceKeyFollowsTheUsersStateFolder)
{
    const CString here = ManagerInstanceKey();
    EXPECT_TRUE(here.toQString().startsWith(QString::fromUtf16(kManagerMutexName)));
    const QByteArray saved = qgetenv("TAVEX_HOME");
    qputenv("TAVEX_HOME", saved + "/other");
    EXPECT_NE(ManagerInstanceKey(), here);
    // Restored before the last check, which shows that the key is worked out from the variable on
    // each call and not kept.
    qputenv("TAVEX_HOME", saved);
    EXPECT_EQ(ManagerInstanceKey(), here);
}

} // namespace
