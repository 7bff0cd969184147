#include "ConfigTestUtil.h"

#include <config/QVXSorvaHWConfig.h>
#include <config/QVXSorvaSessConfig.h>
#include <config/QVXSorvaSessMetaConfig.h>
#include <config/QVXSorvaSessSummary.h>
#include <config/QVXSorvaStudyConfig.h>

#include <QProcess>
#include <QStandardPaths>

using namespace configtest;

// A document with every section at its defaults is XML that a real parser
// accepts: the defaults are plain text, so no HTML entity stands in it.
TEST(WellFormed, DefaultConfigurationDocumentParses)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";

    QVXSorvaSessSummary summary;
    QVXSorvaSessConfig settings;
    QVXSorvaHWConfig hardware;
    QVXSorvaSessMetaConfig fields;
    fields.SetField(0, u"Description", u"", 0, kUserFieldPromptOnStop);
    QVXSorvaStudyConfig study;
    QVXXmlString doc;
    // The order of a video imported as a recording.
    ASSERT_EQ(summary.WriteSection(doc), 0);
    ASSERT_EQ(settings.WriteSection(doc), 0);
    ASSERT_EQ(hardware.WriteSection(doc), 0);
    ASSERT_EQ(fields.WriteSection(doc), 0);
    ASSERT_EQ(study.WriteSection(doc, TRUE), 0);
    EXPECT_EQ(doc.Find(u"&"), -1) << "no entity in the defaults";

    const CString path = TempPath("defaults.trcfg");
    SaveDocument(path, doc);
    QProcess lint;
    lint.start(xmllint, {QStringLiteral("--noout"), path.qt()});
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}
