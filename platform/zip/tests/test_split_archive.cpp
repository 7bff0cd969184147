// Split archives: our parts are read by the outside tools, the outside zip
// tool's parts are read by us, under our part names.
#include "ZipTestSupport.h"

#include <QFileInfo>

using namespace tavex::zip;
using namespace tavex::zip::test;

namespace {

constexpr uint64_t kPart = 64 * 1024;

class SplitArchiveTest : public ZipTest
{
protected:
    void SetUp() override
    {
        ZipTest::SetUp();
        // Incompressible, so the archive spans several parts.
        WriteFile(Path("src/Screen.avi"), Bytes(150000, 1));
        WriteFile(Path("src/RO_DATA/keys.dat"), Bytes(90000, 2));
        WriteFile(Path("src/SessionSummary.xml"), QByteArray(3000, 'x'));
        files = {"Screen.avi", "RO_DATA\\keys.dat", "SessionSummary.xml"};
    }

    void ExpectTreeMatches(const QString& target)
    {
        for (const char* name : {"Screen.avi", "RO_DATA/keys.dat", "SessionSummary.xml"})
            EXPECT_EQ(ReadFile(target + '/' + name), ReadFile(Path(QString("src/") + name))) << name;
    }

    QStringList PartsOf(const QString& archive)
    {
        QStringList parts{archive};
        for (int n = 2; QFileInfo(ZipPartName(archive, n)).exists(); ++n)
            parts << ZipPartName(archive, n);
        return parts;
    }

    QStringList files;
};

TEST_F(SplitArchiveTest, PartNamesKeepTheFirstLetterOfTheExtension)
{
    EXPECT_EQ(ZipPartName("/a/x.rdg", 2), "/a/x.r02");
    EXPECT_EQ(ZipPartName("/a/x.tpca", 3), "/a/x.t03");
    EXPECT_EQ(ZipPartName("/a.b/x.RDG", 12), "/a.b/x.R12");
}

TEST_F(SplitArchiveTest, WritesPartsInTheSplitLayoutAndReadsThemBack)
{
    const QString archive = Path("out/x.rdg");
    QDir().mkpath(Path("out"));
    ASSERT_EQ(ZipFolder(archive, Path("src"), files, QString(), ZIP_ENCRYPTION_AES256, kPart), ZIP_OK);
    const QStringList parts = PartsOf(archive);
    ASSERT_GE(parts.size(), 4);
    EXPECT_EQ(ReadFile(archive).left(4), QByteArray("PK\x07\x08", 4));
    for (const QString& part : parts)
        EXPECT_LE(QFileInfo(part).size(), qint64(kPart)) << part.toStdString();
    EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files).size(), parts.size()); // no whole copy left

    QStringList names;
    ASSERT_TRUE(library->ListContents(names));
    EXPECT_EQ(names, (QStringList{"Screen.avi", "RO_DATA\\keys.dat", "SessionSummary.xml"}));
    ASSERT_EQ(UnzipAll(archive, Path("back")), ZIP_OK);
    ExpectTreeMatches(Path("back"));
    library->SetZipFileName(archive);
    EXPECT_EQ(library->TestZipFile(), ZIP_OK);

    // Under the outside tool's names the parts pass its test.
    QString out;
    if (RunTool("7zz", {"i"}, &out) != 0)
        GTEST_SKIP() << "7zz is not installed";
    QDir().mkpath(Path("theirs"));
    for (int i = 0; i < parts.size(); ++i) {
        const QString name = i + 1 == parts.size() ? Path("theirs/x.zip")
                                                   : Path(QString("theirs/x.z%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(QFile::copy(parts[i], name));
    }
    EXPECT_EQ(RunTool("7zz", {"t", Path("theirs/x.zip")}, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("Everything is Ok")) << out.toStdString();
}

TEST_F(SplitArchiveTest, ASmallerArchiveLeavesNoPartsOfTheOlderOneBehind)
{
    const QString archive = Path("x.rdg");
    ASSERT_EQ(ZipFolder(archive, Path("src"), files, QString(), ZIP_ENCRYPTION_AES256, kPart), ZIP_OK);
    const int before = int(PartsOf(archive).size());
    ASSERT_GE(before, 4);
    ASSERT_EQ(ZipFolder(archive, Path("src"), {"Screen.avi"}, QString(), ZIP_ENCRYPTION_AES256, kPart), ZIP_OK);
    EXPECT_LT(PartsOf(archive).size(), before);
    EXPECT_FALSE(QFileInfo::exists(ZipPartName(archive, before)));
    ASSERT_EQ(UnzipAll(archive, Path("back")), ZIP_OK);
    EXPECT_EQ(ReadFile(Path("back/Screen.avi")), ReadFile(Path("src/Screen.avi")));
}

TEST_F(SplitArchiveTest, AnEncryptedSplitArchiveNeedsItsPassword)
{
    const QString archive = Path("x.rdg");
    ASSERT_EQ(ZipFolder(archive, Path("src"), files, "geheim", ZIP_ENCRYPTION_AES256, kPart), ZIP_OK);
    ASSERT_GE(PartsOf(archive).size(), 4);
    EXPECT_EQ(UnzipAll(archive, Path("wrong"), "nope"), ZIP_WRONG_PASSWORD);
    ASSERT_EQ(UnzipAll(archive, Path("right"), "geheim"), ZIP_OK);
    ExpectTreeMatches(Path("right"));
}

TEST_F(SplitArchiveTest, PartsOfTheOutsideZipToolReadUnderOurNames)
{
    QString out;
    ASSERT_EQ(RunTool("zip", {"-q", "-r", "-s", "64k", Path("theirs.zip"), "."}, &out, Path("src")), 0)
        << out.toStdString();
    QStringList theirs;
    for (int n = 1; QFileInfo(Path(QString("theirs.z%1").arg(n, 2, 10, QLatin1Char('0')))).exists(); ++n)
        theirs << Path(QString("theirs.z%1").arg(n, 2, 10, QLatin1Char('0')));
    theirs << Path("theirs.zip");
    ASSERT_GE(theirs.size(), 3);
    const QString archive = Path("x.rdg");
    for (int i = 0; i < theirs.size(); ++i)
        ASSERT_TRUE(QFile::copy(theirs[i], i == 0 ? archive : ZipPartName(archive, i + 1)));
    ASSERT_EQ(UnzipAll(archive, Path("back")), ZIP_OK);
    ExpectTreeMatches(Path("back"));
}

TEST_F(SplitArchiveTest, AMissingOrDamagedPartFailsCleanly)
{
    const QString archive = Path("x.rdg");
    ASSERT_EQ(ZipFolder(archive, Path("src"), files, QString(), ZIP_ENCRYPTION_AES256, kPart), ZIP_OK);
    const QStringList parts = PartsOf(archive);
    ASSERT_GE(parts.size(), 4);
    QDir().mkpath(Path("keep"));
    for (const QString& part : parts)
        ASSERT_TRUE(QFile::copy(part, Path("keep/") + QFileInfo(part).fileName()));
    auto restore = [&] {
        for (const QString& part : parts) {
            QFile::remove(part);
            ASSERT_TRUE(QFile::copy(Path("keep/") + QFileInfo(part).fileName(), part));
        }
    };

    for (const int missing : {1, int(parts.size()) - 1}) {
        QFile::remove(parts[missing]);
        EXPECT_EQ(UnzipAll(archive, Path(QString("m%1").arg(missing))), ZIP_MISSING_PART) << missing;
        restore();
    }

    QRandomGenerator random(5);
    for (int round = 0; round < 30; ++round) {
        const QString part = parts[int(random.bounded(parts.size()))];
        QByteArray bytes = ReadFile(part);
        if (round % 2)
            bytes.truncate(int(random.bounded(bytes.size())));
        else
            for (int n = 0; n < 4; ++n)
                bytes[int(random.bounded(bytes.size()))] = char(random.bounded(256));
        WriteFile(part, bytes);
        UnzipAll(archive, Path(QString("bad%1").arg(round)));
        library->SetZipFileName(archive);
        library->TestZipFile();
        restore();
    }
    ASSERT_EQ(UnzipAll(archive, Path("final")), ZIP_OK);
    ExpectTreeMatches(Path("final"));
}

} // namespace
