/*
 * Checks how a failed verification is turned into a report, a log entry and a stack listing. Trace
 * builds the text from message, source place and stack, hands it to the object's Report and
 * returns that answer; the log gets the same text behind a head of its own, but only while the
 * switch is on. Switch, log path and symbol reader state are shared by the process, so the fixture
 * resets them around each of its tests. Log contents are read back from the test home and compared
 * line by line.
 */
#include <utility/Diagnostics.h>

#include <platform/testing/TestEnvironment.h>
#include <platform/win/StackTrace.h>

#include <resources/manager/utility_ids.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

// The reset also runs after a test that ended early on a failed ASSERT, so a log left on or a
// symbol reader left missing can't reach the next one.
class Diagnostics : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetVerifyLogPathForTesting();
        SetVerifyLogEnabled(false);
    }
    void TearDown() override
    {
        SetVerifyLogEnabled(false);
        tavex::SetStackSymbolsMissingForTesting(false);
        ResetVerifyLogPathForTesting();
    }
    static QString LogPath()
    {
        return tavex::testing::Home() + QStringLiteral("/data/Plindorex/Logs/") +
               QFileInfo(QCoreApplication::applicationFilePath()).fileName() + QStringLiteral(".log");
    }
    static QString ReadLog()
    {
        QFile file(LogPath());
        // A missing log reads as an empty string, so a test can check for no entry without
        // treating the absent file as an error.
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(file.readAll());
    }
};

// Keeps the report it was handed and answers with a number of its own.
class RecordingReport : public VerifyImplBase
{
public:
    using VerifyImplBase::VerifyImplBase;
    // The text is copied because the pointer is only known to be good during the call. The 77 lets
    // a test see that Trace passes this result on.
    int Report(LPCWSTR report) override
    {
        received = CString(report);
        return 77;
    }
    CString received;
};

QStringList FrameLines(const CString& stack)
{
    QStringList frames;
    for (const QString& line : stack.qt().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Source lines are indented by three blanks and belong to the frame above, so they must
        // not count as frames.
        if (!line.startsWith(QLatin1String("   ")))
            frames << line;
    }
    return frames;
}

// Has to keep a stack frame of its own, since the tests look for its name in the second place.
// Inlining would remove that frame, and so would a tail jump.
__attribute__((noinline)) CString StackFromHelper(int frames, int skip)
{
    CString stack = DoDumpStack(frames, skip);
    asm volatile(""); // keeps the call from becoming a jump
    return stack;
}

} // namespace

TEST(VerifyPredicates, AnswerFromTheValueAlone)
{
    struct Case {
        int value;
        int passThrough, isTrue, nonZero, succeeded, isZero;
    };
    // VerifyIsTrue looks only at the low byte: 0x100 gives 0 although it isn't zero, and E_FAIL,
    // 0x80004005, gives 5. Success means a value that isn't negative, so S_FALSE passes.
    const Case cases[] = {
        {0, 0, 0, 0, 1, 1},
        {1, 1, 1, 1, 1, 0},
        {0x100, 0x100, 0, 1, 1, 0}, // a boolean read by its low byte
        {-1, -1, 255, 1, 0, 0},
        {E_FAIL, E_FAIL, 0x05, 1, 0, 0},
        {E_NOINTERFACE, E_NOINTERFACE, 0x02, 1, 0, 0},
        {S_FALSE, S_FALSE, 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VerifyPassThrough(c.value), c.passThrough) << c.value;
        EXPECT_EQ(VerifyIsTrue(c.value, "pGraph->Connect()"), c.isTrue) << c.value;
        EXPECT_EQ(VerifyIsNonZero(c.value, u"wide text"), c.nonZero) << c.value;
        EXPECT_EQ(VerifySucceeded(c.value), c.succeeded) << c.value;
        EXPECT_EQ(VerifyIsZero(c.value), c.isZero) << c.value;
    }
}

TEST_F(Diagnostics, WithTheSwitchOffTraceReportsButWritesNothing)
{
    VerifyImplBase plain("timeline.cpp", 10, u"");
    const char16_t* message = u"pTimeline is NULL in Build()";
    EXPECT_EQ(VerifyImplBase::Trace(plain, message), 0);
    EXPECT_EQ(plain.m_message, message);

    RecordingReport record("timeline.cpp", 11, u"");
    EXPECT_EQ(VerifyImplBase::Trace(record, u"Error: Unable to initialize zoom filter."), 77);
    EXPECT_TRUE(record.received.qt().startsWith(QLatin1String("Error: Unable to initialize zoom filter.\n")));

    VerifyLogWrite(u"%s", u"direct");
    // No file and no folder anywhere in the home.
    QDirIterator it(tavex::testing::Home(), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        EXPECT_FALSE(it.next().contains(QLatin1String("Plindorex"))) << it.filePath().toStdString();
}

TEST_F(Diagnostics, AnEntryHasTheLayoutOfTheLog)
{
    SetVerifyLogEnabled(true);
    RecordingReport record("C:\\src\\media\\Player.cpp", 4711, u"");
    VerifyImplBase::Trace(record, u"QueryInterface() failed for %s in SetShowZoomRects()");

    const QString log = ReadLog();
    ASSERT_FALSE(log.isEmpty());
    const QStringList lines = log.split(QLatin1Char('\n'));
    // Makes sure that the fixed indexes 0 to 9 below exist.
    ASSERT_GT(lines.size(), 10);
    EXPECT_EQ(lines[0], QString());
    EXPECT_EQ(lines[1], QString(48, QLatin1Char('*')));
    EXPECT_FALSE(lines[2].isEmpty()); // the local time
    EXPECT_EQ(lines[3], QString());   // the (empty) expression
    EXPECT_EQ(lines[4], QString());
    EXPECT_EQ(lines[5], QStringLiteral("QueryInterface() failed for %s in SetShowZoomRects()")); // kept verbatim
    EXPECT_EQ(lines[6], QStringLiteral("File:\t C:\\src\\media\\Player.cpp"));
    EXPECT_EQ(lines[7], QStringLiteral("Line:\t 4711"));
    EXPECT_EQ(lines[8], QString());
    EXPECT_EQ(lines[9], QStringLiteral("\t------ Stack Trace ------"));
    EXPECT_TRUE(log.endsWith(QLatin1String("\n\n")));

    // The log holds exactly what Report was given, after the entry's head.
    const int head = log.indexOf(QLatin1String("QueryInterface()"));
    // The head holds the time and the expression, which Report isn't given, so the comparison
    // starts at the message.
    EXPECT_EQ(log.mid(head), record.received.qt());
}

TEST_F(Diagnostics, EntriesAreAppendedAndTheExpressionIsWritten)
{
    SetVerifyLogEnabled(true);
    VerifyImplBase first("a.cpp", 1, u"m_pTimeline->CreateEmptyNode( &pSourceObj, TIMELINE_MAJOR_TYPE_SOURCE )");
    VerifyImplBase::Trace(first, u"first");
    // A null expression writes no line at all, whereas an empty one leaves an empty line. Counted
    // from the asterisks, the blank is therefore at index 2 and the message at 3.
    VerifyImplBase second("b.cpp", 2, nullptr);
    VerifyImplBase::Trace(second, u"second");

    const QString log = ReadLog();
    EXPECT_EQ(log.count(QString(48, QLatin1Char('*'))), 2);
    EXPECT_TRUE(log.contains(
        QLatin1String("\nm_pTimeline->CreateEmptyNode( &pSourceObj, TIMELINE_MAJOR_TYPE_SOURCE )\n\nfirst\n")));
    // Without an expression the time is followed by the blank line at once.
    const int secondEntry = log.lastIndexOf(QString(48, QLatin1Char('*')));
    const QStringList tail = log.mid(secondEntry).split(QLatin1Char('\n'));
    ASSERT_GT(tail.size(), 4);
    EXPECT_EQ(tail[2], QString());
    EXPECT_EQ(tail[3], QStringLiteral("second"));
}

TEST_F(Diagnostics, MessageAndSourceMayBeStringTableIds)
{
    // A small number in place of a pointer is taken as a string table id. The loaded texts go into
    // the report as they are, with %s and %1 not filled in.
    RecordingReport record(reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(IDS_SIZE_BYTES)), 3, u"");
    VerifyImplBase::Trace(record, IDS_FOLDER_CREATE_FAILED);
    EXPECT_TRUE(record.received.qt().startsWith(QLatin1String("Unable to create folder: %s\nFile:\t %1 bytes\n")))
        << record.received.toUtf8();
}

TEST_F(Diagnostics, WithoutTheSymbolReaderTheStackIsOneErrorLine)
{
    tavex::SetStackSymbolsMissingForTesting(true);
    RecordingReport record("x.cpp", 5, u"");
    VerifyImplBase::Trace(record, u"m");
    EXPECT_TRUE(record.received.qt().endsWith(
        QLatin1String("\t------ Stack Trace ------\n"
                      "DoDumpStack Error: IMAGEHLP.DLL wasn't found. GetLastError() returned 0x0000007E\r\n\n\n")))
        << record.received.toUtf8();
}

TEST_F(Diagnostics, StackFramesNameModuleAndSymbolWithoutTheOffset)
{
    // With nothing skipped the first frame is the dump function itself and its caller comes
    // second.
    const CString stack = StackFromHelper(6, 0);
    const QStringList frames = FrameLines(stack);
    ASSERT_GE(frames.size(), 2);
    const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The walk begins in DoDumpStack; a symbol with an offset keeps the blank before " + ".
    EXPECT_EQ(frames[0], module + QStringLiteral(": DoDumpStack(int, int) "));
    EXPECT_TRUE(frames[1].startsWith(module + QStringLiteral(": "))) << frames[1].toStdString();
    EXPECT_TRUE(frames[1].contains(QLatin1String("StackFromHelper"))) << frames[1].toStdString();
    EXPECT_FALSE(stack.qt().contains(QLatin1String("bytes")));
    // Source lines, where the build has them, follow their frame.
    for (const QString& line : stack.qt().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("   "))) {
            EXPECT_TRUE(line.contains(QLatin1String(", Line: ")) && !line.contains(QLatin1Char('/')))
                << line.toStdString();
        }
    }
}

TEST_F(Diagnostics, FrameCountAndSkipCountLimitTheStack)
{
    // Measures the real depth first, because it depends on the test runner. Skipping all but three
    // frames must then give three, and skipping more than exist gives an empty text instead of an
    // error.
    const int depth = FrameLines(StackFromHelper(1024, 0)).size();
    ASSERT_GT(depth, 6);
    EXPECT_EQ(FrameLines(StackFromHelper(2, 0)).size(), 2);
    EXPECT_EQ(FrameLines(StackFromHelper(6, 5)).size(), 6);
    // Fewer than six frames below the skipped ones: only those that exist.
    EXPECT_EQ(FrameLines(StackFromHelper(6, depth - 3)).size(), 3);
    EXPECT_TRUE(StackFromHelper(6, depth + 10).IsEmpty());
    // Skipping drops the innermost frames.
    EXPECT_FALSE(FrameLines(StackFromHelper(6, 1))[0].contains(QLatin1String("DoDumpStack")));
}

TEST_F(Diagnostics, AFailedLogPathDropsTheEntryAndIsTriedAgain)
{
    SetVerifyLogEnabled(true);
    // A file where the log folder should go.
    QDir().mkpath(tavex::testing::Home() + QStringLiteral("/data"));
    // A plain file with the folder's name makes creating the log folder fail. Trace still returns
    // normally and the entry is dropped, not held back.
    QFile blocker(tavex::testing::Home() + QStringLiteral("/data/Plindorex"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    VerifyImplBase first("a.cpp", 1, u"");
    EXPECT_EQ(VerifyImplBase::Trace(first, u"lost"), 0);
    EXPECT_TRUE(ReadLog().isEmpty());

    ASSERT_TRUE(blocker.remove());
    VerifyImplBase second("a.cpp", 2, u"");
    // The failed path must not be remembered: once the obstacle is gone, the next entry creates
    // the folder and is written.
    VerifyImplBase::Trace(second, u"kept");
    const QString log = ReadLog();
    EXPECT_TRUE(log.contains(QLatin1String("\nkept\n")));
    EXPECT_FALSE(log.contains(QLatin1String("lost")));
}
