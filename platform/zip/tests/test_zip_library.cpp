// Zip, unzip, test and list through the library, checked against the outside
// zip tools; passwords of both methods; names that must not leave the target.
#include "ZipTestSupport.h"

#include <QDateTime>

#include <QFileInfo>

#include <zip.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace tavex::zip;
using namespace tavex::zip::test;

namespace {

// The three files hold 11, 200000 and 5000 bytes, 205011 in all, which is the byte count the
// progress check below expects. Changing a file here means changing that number too.
class ZipLibraryTest : public ZipTest
{
protected:
    void SetUp() override
    {
        ZipTest::SetUp();
        WriteFile(Path("src/a.txt"), "first file\n");
        WriteFile(Path("src/sub/b.bin"), Bytes(200000, 7));
        WriteFile(Path("src/sub/deeper/c.txt"), QByteArray(5000, 'c'));
        // The two kinds of slash are mixed on purpose of the check: the archive listing is
        // expected to come back with backslashes throughout.
        files = {"a.txt", "sub\\b.bin", "sub/deeper/c.txt"};
    }

    // Compares with the source files as they are now, so a test may change a source before
    // zipping. EXPECT rather than ASSERT lets one run report each file that differs.
    void ExpectTreeMatches(const QString& target)
    {
        EXPECT_EQ(ReadFile(target + "/a.txt"), ReadFile(Path("src/a.txt")));
        EXPECT_EQ(ReadFile(target + "/sub/b.bin"), ReadFile(Path("src/sub/b.bin")));
        EXPECT_EQ(ReadFile(target + "/sub/deeper/c.txt"), ReadFile(Path("src/sub/deeper/c.txt")));
    }

    QStringList files;
};

// Writes an archive with libzip itself, for names our writer never makes.
void WriteRawArchive(const QString& path, const std::vector<std::pair<QByteArray, QByteArray>>& entries,
                     const QByteArray& linkName = QByteArray())
{
    int error = 0;
    // ZIP_TRUNCATE starts from an empty archive even when the path exists, so entries of an
    // earlier call cannot mix in.
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr);
    for (const auto& [name, data] : entries) {
        // The last argument 0 leaves the buffer with the caller. libzip reads it when the archive
        // is closed, so the entries must live until zip_close returns.
        zip_source_t* src = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index = zip_file_add(za, name.constData(), src, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << name.constData();
        // The upper 16 bits of the external attributes hold the Unix mode. S_IFLNK there makes the
        // entry a symbolic link, and its data, here "evil", is then the path the link points to.
        if (name == linkName)
            zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    // The archive reaches the disk at this call. A failed ASSERT ends this helper but not the test
    // that called it, which then goes on to its own checks.
    ASSERT_EQ(zip_close(za), 0);
}

TEST_F(ZipLibraryTest, ZipsWithFoldersBelowTheBaseAndUnzipsTheSameTree)
{
    const QString archive = Path("out/plain.rdg");
    QDir().mkpath(Path("out"));
    // An old time, which the extracted file gets back (stored in 2-second steps).
    const QDateTime old(QDate(2020, 3, 4), QTime(5, 6, 8));
    {
        // ReadWrite keeps the content, where WriteOnly alone would truncate the file. The block
        // ends before zipping so that the file is closed with its new time already set.
        QFile a(Path("src/a.txt"));
        ASSERT_TRUE(a.open(QIODevice::ReadWrite));
        ASSERT_TRUE(a.setFileTime(old, QFileDevice::FileModificationTime));
    }
    // The base is given with a trailing backslash, and the stored names must still be relative to
    // it, as the listing shows.
    ASSERT_EQ(ZipFolder(archive, Path("src\\"), files), ZIP_OK);
    EXPECT_EQ(library->GetCurrentOperation(), ZIP_OP_NONE);

    QStringList names;
    ASSERT_TRUE(library->ListContents(names));
    EXPECT_EQ(names, (QStringList{"a.txt", "sub\\b.bin", "sub\\deeper\\c.txt"}));

    // Progress counts up to the bytes zipped, and the operation ends with event 12.
    const auto progress = Events(ZIP_EVENT_PROGRESS);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().percent, 100);
    ASSERT_EQ(events.back().event, ZIP_EVENT_COMPLETE);
    EXPECT_EQ(events.back().code, ZIP_OK);

    // Events of the zip run are dropped so that the counts below belong to the unzip alone.
    events.clear();
    std::vector<int> operations;
    // The hook asks for the operation while it is still running, since it is ZIP_OP_NONE again
    // once the call returns. It stays installed for the later calls in this test and keeps filling
    // the same vector.
    onEvent = [&](ZipEventRecord& record) {
        if (record.event == ZIP_EVENT_PROGRESS)
            operations.push_back(library->GetCurrentOperation());
    };
    ASSERT_EQ(UnzipAll(archive, Path("with")), ZIP_OK);
    ExpectTreeMatches(Path("with"));
    // Exact equality works because 5:06:08 has an even second; an odd one could not be held in
    // 2-second steps.
    EXPECT_EQ(QFileInfo(Path("with/a.txt")).lastModified(), old);
    // Hidden files are listed as well, so a leftover partial file with a leading dot would also be
    // found.
    EXPECT_TRUE(QDir(Path("with")).entryList(QDir::Hidden | QDir::Files).filter(".part").isEmpty());
    ASSERT_FALSE(operations.empty());
    EXPECT_EQ(operations.front(), ZIP_OP_UNZIP);
    // The bytes add up over the whole archive and do not start again at each file: 11 + 200000 +
    // 5000 = 205011.
    EXPECT_EQ(Events(ZIP_EVENT_PROGRESS).back().bytes, 205011u);

    // Path option 0: every file lands in the target folder itself.
    ASSERT_EQ(UnzipAll(archive, Path("flat"), QString(), 0), ZIP_OK);
    EXPECT_TRUE(QFileInfo(Path("flat/b.bin")).isFile());
    EXPECT_TRUE(QFileInfo(Path("flat/c.txt")).isFile());
    EXPECT_FALSE(QFileInfo(Path("flat/sub")).exists());

    // The flat unzip above has also pushed its operations, so without this the front entry would
    // still be ZIP_OP_UNZIP.
    operations.clear();
    library->SetZipFileName(archive);
    EXPECT_EQ(library->TestZipFile(), ZIP_OK);
    ASSERT_FALSE(operations.empty());
    EXPECT_EQ(operations.front(), ZIP_OP_TEST);

    QString out;
    // unzip exits with 1 for mere warnings and with higher codes for errors. Masking the lowest
    // bit lets 0 and 1 pass, while 2 stays 2 and fails.
    EXPECT_EQ(RunTool("unzip", {"-t", archive}, &out) & ~1, 0) << out.toStdString();
    EXPECT_TRUE(out.contains("No errors detected")) << out.toStdString();
}

TEST_F(ZipLibraryTest, PathOptionZeroStoresNamesWithoutFoldersAndAFileOutsideTheBaseLosesOnlyItsRoot)
{
    WriteFile(Path("elsewhere/d.txt"), "outside");
    library->SetZipFileName(Path("names.zip"));
    library->SetBaseFolder(Path("src"));
    library->SetPathOption(1);
    library->AddFileToProcess("sub/b.bin");
    // This file is given by its full path and lies beside the base folder, so no relative name
    // below the base exists for it.
    library->AddFileToProcess(Path("elsewhere/d.txt"));
    ASSERT_EQ(library->Zip(), ZIP_OK);
    QStringList names;
    ASSERT_TRUE(library->ListContents(names));
    // Builds the expected name by dropping the leading slash and turning the others round:
    // /tmp/t/elsewhere/d.txt becomes tmp\t\elsewhere\d.txt.
    QString outside = Path("elsewhere/d.txt").mid(1);
    outside.replace('/', '\\');
    EXPECT_EQ(names, (QStringList{"sub\\b.bin", outside}));

    library->SetPathOption(0);
    // The same library object zips twice, so the list is emptied and filled anew. The archive name
    // is kept, and the listing of b.bin alone shows that the second run replaces the archive
    // instead of adding to it.
    library->ClearFilesToProcess();
    library->AddFileToProcess("sub/b.bin");
    ASSERT_EQ(library->Zip(), ZIP_OK);
    ASSERT_TRUE(library->ListContents(names));
    EXPECT_EQ(names, QStringList{"b.bin"});
}

// The name becomes the last part of the test's name, so it must be unique in its suite and made of
// letters, digits and underscores.
struct PasswordCase {
    const char* name;
    int encryption;
};

// Inheriting from the fixture brings the source tree of SetUp, and the interface beside it adds
// GetParam.
class ZipPasswordTest : public ZipLibraryTest, public ::testing::WithParamInterface<PasswordCase>
{
};

TEST_P(ZipPasswordTest, TheRightPasswordUnzipsAndAWrongOrMissingOneGivesEvent18And1004)
{
    const QString archive = Path("secret.rdg");
    // The password has a letter outside ASCII, so zipping and unzipping must turn it into the same
    // bytes for the right one to match.
    ASSERT_EQ(ZipFolder(archive, Path("src"), files, "pässwort", GetParam().encryption), ZIP_OK);

    ASSERT_EQ(UnzipAll(archive, Path("right"), "pässwort"), ZIP_OK);
    ExpectTreeMatches(Path("right"));

    // The first value is a missing password, the second a wrong one, and both must end alike.
    for (const QString& wrong : {QString(), QString("wrong")}) {
        events.clear();
        EXPECT_EQ(UnzipAll(archive, Path("wrong"), wrong), ZIP_WRONG_PASSWORD) << wrong.toStdString();
        // All three files are encrypted, yet a single event is expected: the run reports the
        // password once, not once per file.
        EXPECT_EQ(Events(ZIP_EVENT_WRONG_PASSWORD).size(), 1u);
        EXPECT_EQ(events.back().event, ZIP_EVENT_COMPLETE);
        EXPECT_EQ(events.back().code, ZIP_WRONG_PASSWORD);
        // TestZipFile takes no arguments, so the archive and password are set on the library
        // first.
        library->SetZipFileName(archive);
        library->SetPassword(wrong);
        EXPECT_EQ(library->TestZipFile(), ZIP_WRONG_PASSWORD);
    }
}

// The lambda names each case after its method, so a failure reads as Aes256 or Traditional instead
// of an index.
INSTANTIATE_TEST_SUITE_P(Methods, ZipPasswordTest,
                         ::testing::Values(PasswordCase{"Aes256", ZIP_ENCRYPTION_AES256},
                                           PasswordCase{"Traditional", ZIP_ENCRYPTION_TRADITIONAL}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZipLibraryTest, AWrongTraditionalPasswordThatPassesTheCheckByteStillGives1004)
{
    // One wrong password in 256 passes the check byte; the checksum then fails.
    const QString archive = Path("trad.zip");
    ASSERT_EQ(ZipFolder(archive, Path("src"), {"sub/b.bin"}, "right", ZIP_ENCRYPTION_TRADITIONAL), ZIP_OK);
    library->SetZipFileName(archive);
    // With one guess in 256 passing the check byte, 1500 guesses let about six through (1500 / 256
    // = 5.9), so the checksum path is practically sure to run. The printed number names the guess
    // that failed.
    for (int i = 0; i < 1500; ++i) {
        library->SetPassword(QString("guess%1").arg(i));
        ASSERT_EQ(library->TestZipFile(), ZIP_WRONG_PASSWORD) << i;
    }
}

TEST_F(ZipLibraryTest, OutsideToolsAcceptOurArchives)
{
    QString out;
    // The skip covers the whole test, the unzip checks included, and comes before any archive is
    // made.
    if (RunTool("7zz", {"i"}, &out) != 0)
        GTEST_SKIP() << "7zz is not installed";
    const QString plain = Path("plain.zip"), trad = Path("trad.zip"), aes = Path("aes.zip");
    ASSERT_EQ(ZipFolder(plain, Path("src"), files), ZIP_OK);
    ASSERT_EQ(ZipFolder(trad, Path("src"), files, "geheim", ZIP_ENCRYPTION_TRADITIONAL), ZIP_OK);
    ASSERT_EQ(ZipFolder(aes, Path("src"), files, "geheim", ZIP_ENCRYPTION_AES256), ZIP_OK);

    EXPECT_EQ(RunTool("unzip", {"-t", "-P", "geheim", trad}, &out) & ~1, 0) << out.toStdString();
    EXPECT_TRUE(out.contains("No errors detected")) << out.toStdString();
    // The same mask as above makes this strict: a wrong password must give 2 or more, as a warning
    // code of 1 would be masked to 0.
    EXPECT_NE(RunTool("unzip", {"-t", "-P", "other", trad}, &out) & ~1, 0) << out.toStdString();

    EXPECT_EQ(RunTool("7zz", {"t", "-pgeheim", aes}, &out), 0) << out.toStdString();
    EXPECT_NE(RunTool("7zz", {"t", "-p", aes}, &out), 0) << out.toStdString();
    EXPECT_NE(RunTool("7zz", {"t", "-pother", aes}, &out), 0) << out.toStdString();
    EXPECT_EQ(RunTool("7zz", {"t", plain}, &out), 0) << out.toStdString();
}

TEST_F(ZipLibraryTest, ArchivesOfTheOutsideZipToolUnzip)
{
    const QString archive = Path("theirs.zip");
    QString out;
    // The tool runs with src as its folder, so the stored names are relative to it. With -r it
    // also stores entries for the folders themselves, which our own archives listed above do not
    // have, and -P uses the traditional encryption.
    ASSERT_EQ(RunTool("zip", {"-q", "-r", "-P", "pw", archive, "."}, &out, Path("src")), 0) << out.toStdString();
    ASSERT_EQ(UnzipAll(archive, Path("back"), "pw"), ZIP_OK);
    ExpectTreeMatches(Path("back"));
}

// The entry is the raw name put in the archive, and link tells whether it is marked as a symbolic
// link instead of a plain file.
struct UnsafeCase {
    const char* name;
    QByteArray entry;
    bool link;
};

class ZipUnsafeNameTest : public ZipLibraryTest, public ::testing::WithParamInterface<UnsafeCase>
{
};

TEST_P(ZipUnsafeNameTest, IsSkippedWith527AndNothingLeavesTheTarget)
{
    const UnsafeCase& unsafe = GetParam();
    const QString archive = Path("unsafe.zip");
    // From target0 or target1 the parent names lead exactly to this file, so an escape would turn
    // "keep me" into "evil".
    WriteFile(Path("sibling/x"), "keep me");
    WriteRawArchive(archive, {{"good.txt", "good"}, {unsafe.entry, "evil"}}, unsafe.link ? unsafe.entry : QByteArray());
    // Option 0 drops folders, which would shorten ../sibling/x to a harmless x. The test demands
    // that such a name is refused there too, not shortened.
    for (int option : {0, 1}) {
        events.clear();
        const QString target = Path(QString("target%1").arg(option));
        EXPECT_EQ(UnzipAll(archive, target, QString(), option), ZIP_SKIPPED_FILES);
        const auto skipped = Events(ZIP_EVENT_SKIPPED);
        ASSERT_EQ(skipped.size(), 1u);
        // The event carries the name as stored in the archive, backslashes and all, not a cleaned
        // one.
        EXPECT_EQ(skipped[0].fileName, QString::fromUtf8(unsafe.entry));
        EXPECT_EQ(skipped[0].code, unsafe.link ? ZIP_SKIP_LINK : ZIP_SKIP_UNSAFE_NAME);
        EXPECT_EQ(ReadFile(target + "/good.txt"), "good");
        // QDir::System is needed to list links whose destination is missing. A link made from the
        // last case would point to "evil", which does not exist, and would otherwise go unseen.
        EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                  QStringList{"good.txt"});
    }
    EXPECT_EQ(ReadFile(Path("sibling/x")), "keep me");
    // Lists the folder above the targets, where a name with one level too many would land.
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              (QStringList{"sibling", "src", "target0", "target1", "unsafe.zip"}));
    EXPECT_FALSE(QFileInfo("/x").exists());
}

// Both slash kinds are covered, as each may act as a separator. In ParentInside the path enters a,
// returns to the target and then climbs one more, so checking just the start of a name would miss
// it. DriveRelative has a drive letter but no slash.
INSTANTIATE_TEST_SUITE_P(Names, ZipUnsafeNameTest,
                         ::testing::Values(UnsafeCase{"ParentBackslash", "..\\sibling\\x", false},
                                           UnsafeCase{"ParentSlash", "../sibling/x", false},
                                           UnsafeCase{"ParentInside", "a\\..\\..\\sibling\\x", false},
                                           UnsafeCase{"Absolute", "/x", false},
                                           UnsafeCase{"AbsoluteBackslash", "\\x", false},
                                           UnsafeCase{"DriveLetter", "C:\\x", false},
                                           UnsafeCase{"DriveRelative", "c:x", false}, UnsafeCase{"Link", "link", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZipLibraryTest, NothingIsWrittenThroughALinkInTheTarget)
{
    const QString archive = Path("through.zip");
    WriteFile(Path("sibling/x"), "keep me");
    // The first entry passes through a linked folder and the second is itself a link in the
    // target. The third has no link on its way and must still be written.
    WriteRawArchive(archive, {{"sub\\x", "evil"}, {"file", "evil"}, {"fine.txt", "fine"}});
    QDir().mkpath(Path("target"));
    ASSERT_EQ(
        ::symlink(QFile::encodeName(Path("sibling")).constData(), QFile::encodeName(Path("target/sub")).constData()),
        0);
    ASSERT_EQ(
        ::symlink(QFile::encodeName(Path("sibling/x")).constData(), QFile::encodeName(Path("target/file")).constData()),
        0);
    // Answering 1 agrees to replace, so a skip can come only from the link and not from a refused
    // question.
    onEvent = [](ZipEventRecord& record) {
        if (record.event == ZIP_EVENT_FILE_EXISTS)
            record.answer = 1;
    };
    EXPECT_EQ(UnzipAll(archive, Path("target")), ZIP_SKIPPED_FILES);
    const auto skipped = Events(ZIP_EVENT_SKIPPED);
    ASSERT_EQ(skipped.size(), 2u);
    EXPECT_EQ(skipped[0].code, ZIP_SKIP_LINK);
    EXPECT_EQ(skipped[1].code, ZIP_SKIP_LINK);
    EXPECT_EQ(ReadFile(Path("sibling/x")), "keep me");
    EXPECT_EQ(ReadFile(Path("target/fine.txt")), "fine");
}

TEST_F(ZipLibraryTest, AnExistingFileIsReplacedOnlyWhenTheQuestionIsAnsweredOne)
{
    const QString archive = Path("exists.zip");
    ASSERT_EQ(ZipFolder(archive, Path("src"), {"a.txt"}), ZIP_OK);
    WriteFile(Path("target/a.txt"), "old");
    // The order matters: answer 0 must leave "old" in place, and the round with 1 then replaces
    // it. The other way round, the file would already hold the new text.
    for (int answer : {0, 1}) {
        events.clear();
        onEvent = [answer](ZipEventRecord& record) {
            if (record.event == ZIP_EVENT_FILE_EXISTS)
                record.answer = answer;
        };
        EXPECT_EQ(UnzipAll(archive, Path("target")), answer == 1 ? ZIP_OK : ZIP_SKIPPED_FILES);
        EXPECT_EQ(Events(ZIP_EVENT_FILE_EXISTS).size(), 1u);
        EXPECT_EQ(ReadFile(Path("target/a.txt")), answer == 1 ? QByteArray("first file\n") : QByteArray("old"));
    }
}

TEST_F(ZipLibraryTest, AbortFromAnEventEndsWith518AndKeepsNoHalfFile)
{
    const QString archive = Path("abort.zip");
    // 3 << 20 is 3145728 bytes, large enough that a progress event can come while the file is
    // still being written.
    WriteFile(Path("src/big.bin"), Bytes(3 << 20, 3));
    ASSERT_EQ(ZipFolder(archive, Path("src"), {"big.bin"}), ZIP_OK);
    // Installed after the archive is made, since the hook would otherwise abort that zip as well.
    onEvent = [this](ZipEventRecord& record) {
        if (record.event == ZIP_EVENT_PROGRESS)
            library->Abort();
    };
    EXPECT_EQ(UnzipAll(archive, Path("target")), ZIP_ABORTED);
    EXPECT_EQ(events.back().code, ZIP_ABORTED);
    EXPECT_EQ(QDir(Path("target")).entryList(QDir::Files | QDir::Hidden), QStringList());

    // A zip aborted on its way leaves the old archive as it was.
    const QByteArray before = ReadFile(archive);
    // The abort hook is still in place, so this zip is stopped by its own progress event.
    EXPECT_EQ(ZipFolder(archive, Path("src"), {"big.bin", "a.txt"}), ZIP_ABORTED);
    EXPECT_EQ(ReadFile(archive), before);
}

TEST_F(ZipLibraryTest, MissingFilesAreSkippedAndBadArchivesFailWithTheirCodes)
{
    EXPECT_EQ(ZipFolder(Path("some.zip"), Path("src"), {"a.txt", "nothere.txt"}), ZIP_SKIPPED_FILES);
    const auto skipped = Events(ZIP_EVENT_SKIPPED);
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].fileName, "nothere.txt");
    EXPECT_EQ(skipped[0].code, ZIP_SKIP_NOT_FOUND);

    EXPECT_EQ(ZipFolder(Path("none.zip"), Path("src"), {}), ZIP_NOTHING_TO_DO);
    // A missing archive and a file that is no archive give the same code.
    EXPECT_EQ(UnzipAll(Path("missing.zip"), Path("t")), ZIP_CANNOT_OPEN);
    WriteFile(Path("text.zip"), "this is not an archive");
    EXPECT_EQ(UnzipAll(Path("text.zip"), Path("t")), ZIP_CANNOT_OPEN);
    // A folder in the archive's place cannot be written.
    QDir().mkpath(Path("folder.zip"));
    EXPECT_EQ(ZipFolder(Path("folder.zip"), Path("src"), {"a.txt"}), ZIP_CANNOT_WRITE);
    // "Unknown" is how the text for a code without its own wording begins, so each code listed
    // must have one.
    for (uint32_t code : {ZIP_OK, ZIP_ABORTED, ZIP_WARNINGS, ZIP_SKIPPED_FILES, ZIP_WRONG_PASSWORD, ZIP_CANNOT_OPEN})
        EXPECT_FALSE(ZipResultText(code).startsWith("Unknown")) << code;
}

TEST_F(ZipLibraryTest, TruncatedAndChangedArchivesFailCleanly)
{
    const QString archive = Path("good.zip");
    ASSERT_EQ(ZipFolder(archive, Path("src"), files, "pw"), ZIP_OK);
    const QByteArray good = ReadFile(archive);
    // The fixed seed makes every run use the same damage, so a failing round number can be
    // repeated.
    QRandomGenerator random(11);
    for (int round = 0; round < 60; ++round) {
        QByteArray bad = good;
        if (round < 20) {
            // bounded(size) gives 0 to size - 1, so at least one byte is cut off, and with it the
            // end of the archive's directory.
            bad.truncate(int(random.bounded(good.size())));
        } else {
            // Changes one to five bytes: round 20 changes one, round 24 five. A byte may get its
            // old value back or may not matter for the content, which is why these rounds may also
            // end with ZIP_OK.
            for (int n = 0; n < 1 + round % 5; ++n)
                bad[int(random.bounded(good.size()))] = char(random.bounded(256));
        }
        WriteFile(Path("bad.zip"), bad);
        const QString target = Path(QString("bad%1").arg(round));
        const uint32_t result = UnzipAll(Path("bad.zip"), target, "pw");
        if (bad != good && round < 20)
            EXPECT_NE(result, ZIP_OK) << round;
        // Three entries can make at most three names at the top. An undamaged archive makes two,
        // a.txt and sub, and a changed folder name can split off one more.
        EXPECT_TRUE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size() <= 3);
    }
}

} // namespace

// A package from a fuzz run whose entry's data is damaged: unzipping fails
// with a damage code, leaves nothing outside the target, and (in the
// sanitizer build) loses no memory of ours.
TEST_F(ZipLibraryTest, APackageWithADamagedEntryFailsInsideItsTarget)
{
    const QString found =
        tavex::testing::SourceDir() + QStringLiteral("/platform/zip/tests/fuzzcases/damaged-entry.rdg");
    // A missing package would also give a result other than ZIP_OK, so its existence is settled
    // first.
    ASSERT_TRUE(QFileInfo::exists(found));
    // The target sits alone in its own folder, so anything written one level up shows in the
    // listing of jail. Making it beforehand keeps that listing the same even if unzipping creates
    // nothing.
    const QString target = Path("jail/target");
    QDir().mkpath(target);
    const uint32_t result = UnzipAll(found, target);
    EXPECT_NE(result, ZIP_OK);
    const QStringList outside = QDir(Path("jail")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_EQ(outside, QStringList{QStringLiteral("target")});
}
