// ShellExecute: documents, folders and web addresses through the desktop's
// opener, programs started themselves, and the answers when nothing starts.
#include <platform/win/ShellExecute.h>

#include <platform/testing/OpenerRecorder.h>
#include <platform/testing/TestEnvironment.h>

#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

namespace {

TEST(ShellExecute, DocumentsAndAddressesGoToTheirHandlerOnce)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        GTEST_SKIP() << "xdg-open is not installed";
    // The recorder is set up before the first call, so that it is in place when the desktop's
    // opener runs.
    tavex::testing::OpenerRecorder recorder(tavex::testing::Home() + QStringLiteral("/desktop"));
    const QString document = tavex::testing::Home() + QStringLiteral("/notes.txt");
    QFile file(document);
    // The document has to exist: a path without a file is answered with SE_ERR_FNF, as the next
    // test shows.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("some notes\n");
    file.close();
    // ShellExecute reports success by a result above 32; values up to 32 are error codes.
    EXPECT_GT(ShellExecuteResult(
                  ShellExecuteW(nullptr, u"open", reinterpret_cast<LPCWSTR>(document.utf16()), nullptr, nullptr, 5)),
              32);
    // A null verb asks for the default action, which for an address must reach the opener just as
    // "open" does.
    EXPECT_GT(ShellExecuteResult(ShellExecuteW(nullptr, nullptr, u"https://example.org/page?x=1", nullptr, nullptr, 5)),
              32);
    const QStringList opened = recorder.Opened(2);
    // Exactly two entries means that each call reached the opener once. The assertion also guards
    // the indexing below.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], document);
    EXPECT_EQ(opened[1], QStringLiteral("https://example.org/page?x=1"));
}

TEST(ShellExecute, AMissingFileAnswersTwoAndAFolderWithoutHandlerThirtyOne)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        GTEST_SKIP() << "xdg-open is not installed";
    tavex::testing::OpenerRecorder recorder(tavex::testing::Home() + QStringLiteral("/desktop"));
    const QString missing = tavex::testing::Home() + QStringLiteral("/no such file.txt");
    EXPECT_EQ(ShellExecuteResult(
                  ShellExecuteW(nullptr, u"open", reinterpret_cast<LPCWSTR>(missing.utf16()), nullptr, nullptr, 5)),
              SE_ERR_FNF);
    const QString folder = tavex::testing::Home();
    // The folder exists, so the answer must differ from the missing file's: it was found, but
    // nothing is registered to open it.
    EXPECT_EQ(ShellExecuteResult(
                  ShellExecuteW(nullptr, u"open", reinterpret_cast<LPCWSTR>(folder.utf16()), nullptr, nullptr, 5)),
              SE_ERR_NOASSOC);
    EXPECT_EQ(ShellExecuteResult(ShellExecuteW(nullptr, u"print", u"/etc/hostname", nullptr, nullptr, 5)),
              SE_ERR_NOASSOC);
    // None of the three refused calls may have reached the opener.
    EXPECT_TRUE(recorder.Opened().isEmpty());
}

TEST(ShellExecute, AProgramRunsWithItsParameters)
{
    const QString out = tavex::testing::Home() + QStringLiteral("/ran.txt");
    const QString program = tavex::testing::Home() + QStringLiteral("/tool.sh");
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The script joins its first two arguments with a bar, which shows where the parameter string
    // was split. The single quotes keep the output path whole if it contains spaces.
    file.write(("#!/bin/sh\necho \"$1|$2\" > '" + out + "'\n").toUtf8());
    file.close();
    // Without the owner's execute bit the script could not be started as a program.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_GT(ShellExecuteResult(ShellExecuteW(nullptr, u"open", reinterpret_cast<LPCWSTR>(program.utf16()),
                                               u"first \"second part\"", nullptr, 5)),
              32);
    QString line;
    // The script runs in its own process, so its result is polled for up to 200 rounds of 10 ms,
    // about two seconds. An empty file counts as not ready, because the shell creates it before
    // echo writes to it.
    for (int i = 0; i < 200 && line.isEmpty(); ++i) {
        QFile result(out);
        if (result.open(QIODevice::ReadOnly))
            line = QString::fromUtf8(result.readAll()).trimmed();
        if (line.isEmpty())
            QThread::msleep(10);
    }
    // The quotes group "second part" into one argument and are not passed on.
    EXPECT_EQ(line, QStringLiteral("first|second part"));
}

TEST(ShellExecute, TheSeamStandsInForTheShell)
{
    QString seen;
    // The handler's answer must come back unchanged, even a failure code such as 31, and no file
    // named x.htm is needed.
    tavex::win::SetShellExecuteHandler([&](LPCWSTR, LPCWSTR file, LPCWSTR) -> INT_PTR {
        seen = QString::fromUtf16(file);
        return 31;
    });
    EXPECT_EQ(ShellExecuteResult(ShellExecuteW(nullptr, u"open", u"x.htm", nullptr, nullptr, 5)), 31);
    // The handler holds a reference to the local variable seen, so it must be removed before the
    // test returns, and so that later tests get the real behaviour.
    tavex::win::SetShellExecuteHandler({});
    EXPECT_EQ(seen, QStringLiteral("x.htm"));
}

} // namespace
