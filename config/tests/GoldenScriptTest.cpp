// The golden default study file against an independent writer: a Python
// script beside it that writes the file from the documented rules without
// our writer. The two must agree byte for byte.
#include "ConfigTestUtil.h"

#include <QProcess>
#include <QStandardPaths>

using namespace configtest;

namespace {

const QString kTestData = QStringLiteral(CONFIG_TESTDATA_DIR);

// Runs the script into the test's home; empty bytes when it failed.
QByteArray ScriptOutput(QString* errors)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        *errors = QStringLiteral("python3 is not installed (tools/debian-packages.txt lists it)");
        return {};
    }
    const QString out = TempPath("scripted.trcfg").qt();
    QProcess script;
    script.start(python, {kTestData + QStringLiteral("/write_default_study.py"), out});
    if (!script.waitForFinished(60000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
        *errors = QString::fromUtf8(script.readAllStandardError());
        return {};
    }
    return ReadBytes(CString(out));
}

} // namespace

TEST(GoldenStudyScript, WritesTheGoldenFileByteForByte)
{
    QString errors;
    const QByteArray scripted = ScriptOutput(&errors);
    ASSERT_FALSE(scripted.isEmpty()) << errors.toStdString();
    const QByteArray golden = ReadBytes(CString(kTestData + QStringLiteral("/default_study.trcfg")));
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_TRUE(scripted == golden) << "the script and the golden file differ";

    // One byte changed anywhere is a difference the comparison sees.
    for (const qsizetype at : {qsizetype(0), golden.size() / 2, golden.size() - 1}) {
        QByteArray changed = golden;
        changed[at] = char(changed[at] ^ 0x01);
        EXPECT_FALSE(scripted == changed) << "byte " << at;
    }
}
