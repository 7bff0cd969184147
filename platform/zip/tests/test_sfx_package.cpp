// Self-extracting packages: what the writer puts in them (checked with the
// outside zip tools), what the stub does with a sound package, and that a
// damaged or planted one runs nothing and leaves nothing behind.
#include "ZipTestSupport.h"

#include <platform/zip/SfxPackage_p.h>

#include <QProcessEnvironment>

#include <sys/stat.h>

namespace tavex::zip::test {
namespace {

// A player stand-in that writes its arguments, one a line, beside itself.
const char kFakePlayer[] = "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\n"
                           "echo \"$LD_LIBRARY_PATH\" > \"$(dirname \"$0\")/libs.txt\"\nexit \"${PLAYER_EXIT:-0}\"\n";

// An exit of -1 stands for a run that did not start, did not finish in time or died of a signal.
// No program can return it, so such a run fails whichever status a test expects.
struct StubRun {
    int exit = -1;
    QString errors;
};

class SfxPackageTest : public ZipTest
{
protected:
    void SetUp() override
    {
        ZipTest::SetUp();
        // The stub gets this folder as its TMPDIR. Nothing else is put in it, so whatever Unpacked
        // finds there came from a package.
        tmp = Path(QStringLiteral("tmp"));
        bin = Path(QStringLiteral("bin"));
        QDir().mkpath(tmp);
        QDir().mkpath(bin);
        avi = Path(QStringLiteral("src/Movie 1.avi"));
        WriteFile(avi, Bytes(300000, 7));
        player = Path(QStringLiteral("src/TavexPlay.exe"));
        WriteFile(player, kFakePlayer);
        // The player has mode 0700 here, while the movie has no execute bit.
        // OutsideToolsReadThePackage then expects the entries to read 0755 and 0644, so the
        // package carries fixed modes and not the ones on disk.
        QFile::setPermissions(player, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Files opened with the desktop's opener land here.
        WriteFile(bin + "/xdg-open", "#!/bin/sh\necho \"$@\" >> \"" + Path("opened.txt").toUtf8() + "\"\n");
        QFile::setPermissions(bin + "/xdg-open",
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // A tree beside the extraction folder that no package may touch.
        WriteFile(Path("sibling/keep.txt"), "kept");
    }

    // The file list is cleared first because MissingFileOrAbortLeavesNoPackage builds twice with
    // the same library object. Programs are added in the order given, which is the order the stub
    // runs them in.
    uint32_t Build(const QString& exe, const QStringList& files,
                   const std::vector<std::pair<QString, QString>>& programs)
    {
        library->SetZipFileName(exe);
        library->SetSfxModule(QStringLiteral(TAVEX_SFX_STUB));
        library->SetSfxExtractFolder(QStringLiteral("%t\\%r"));
        library->ClearFilesToProcess();
        for (const QString& file : files)
            library->AddFileToProcess(file);
        for (const auto& [command, parameters] : programs)
            library->AddSfxProgram(command, parameters);
        return library->BuildSfx();
    }

    // The quotes keep the movie's name, with its space, one argument: the stub has to pass three
    // arguments and not four. The check is an EXPECT because an ASSERT cannot be used in a
    // function that returns a value.
    QString PlayerPackage()
    {
        const QString exe = Path(QStringLiteral("Movie 1.exe"));
        EXPECT_EQ(Build(exe, {avi, player},
                        {{QStringLiteral("%d\\TavexPlay.exe"), QStringLiteral("/play /E \"%d\\Movie 1.avi\"")}}),
                  ZIP_OK);
        return exe;
    }

    StubRun Execute(const QString& exe, const QStringList& extraEnv = {})
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), tmp);
        // The test's own folder comes first, so its xdg-open is found before one installed in
        // /usr/bin. That way no test opens a file on the real desktop.
        env.insert(QStringLiteral("PATH"), bin + QStringLiteral(":/usr/bin:/bin"));
        // Each pair is cut at its first equals sign: PLAYER_EXIT=3 sets PLAYER_EXIT to 3, and
        // further equals signs would stay in the value.
        for (const QString& pair : extraEnv)
            env.insert(pair.section('=', 0, 0), pair.section('=', 1));
        process.setProcessEnvironment(env);
        process.start(exe, {});
        StubRun run;
        if (!process.waitForStarted(5000) || !process.waitForFinished(60000))
            return run;
        // The exit code means nothing after a crash, so the status is asked for first.
        run.exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.errors = QString::fromLocal8Bit(process.readAllStandardError());
        return run;
    }

    // Hidden names count too, so a leftover temporary file starting with a dot is also noticed.
    // Only the top level is listed: one unpacked package gives one name.
    QStringList Unpacked() const
    {
        return QDir(tmp).entryList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QString tmp, bin, avi, player;
};

TEST_F(SfxPackageTest, PackageUnpacksAndRunsThePlayerWithItsParameters)
{
    const QString exe = PlayerPackage();
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(exe).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    // Nothing but the package is left beside it.
    EXPECT_EQ(QDir(root).entryList(QStringList() << "*.exe", QDir::Files | QDir::Hidden).size(), 1);

    const StubRun run = Execute(exe);
    EXPECT_EQ(run.exit, 0) << run.errors.toStdString();
    const QStringList folders = Unpacked();
    ASSERT_EQ(folders.size(), 1);
    const QString folder = tmp + "/" + folders[0];
    EXPECT_EQ(ReadFile(folder + "/Movie 1.avi"), ReadFile(avi));
    // Here %d has become the extraction folder, the backslash a slash, and the quotes are gone.
    // The three lines show that the space in the movie's name did not split the argument.
    EXPECT_EQ(ReadFile(folder + "/args.txt"), "/play\n/E\n" + QFile::encodeName(folder) + "/Movie 1.avi\n");
    // Only the start is compared, since a library path already set in the environment may follow
    // the package's folder.
    EXPECT_TRUE(ReadFile(folder + "/libs.txt").startsWith(QFile::encodeName(folder)));
    ASSERT_EQ(::stat(QFile::encodeName(folder + "/Movie 1.avi").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(SfxPackageTest, OutsideToolsReadThePackage)
{
    const QString exe = PlayerPackage();
    QString out;
    EXPECT_EQ(RunTool("unzip", {"-t", exe}, &out), 0) << out.toStdString();
    EXPECT_EQ(RunTool("unzip", {"-l", exe}, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("Movie 1.avi")) << out.toStdString();
    EXPECT_EQ(RunTool("zipinfo", {exe}, &out), 0) << out.toStdString();
    const QStringList lines = out.split('\n');
    // Both flags start false, so an entry that zipinfo does not list fails the test just as one
    // with the wrong mode or a compressed method does.
    bool player = false, movie = false;
    for (const QString& line : lines) {
        if (line.endsWith("TavexPlay.exe"))
            player = line.startsWith("-rwxr-xr-x") && line.contains(" stor ");
        if (line.endsWith("Movie 1.avi"))
            movie = line.startsWith("-rw-r--r--") && line.contains(" stor ");
    }
    EXPECT_TRUE(player && movie) << out.toStdString();
    // The option -z prints the archive comment, which is where the package keeps its recipe: a
    // heading, the folder template, and one run line per program with a tab between command and
    // parameters.
    EXPECT_EQ(RunTool("unzip", {"-z", exe}, &out), 0);
    EXPECT_TRUE(out.contains("TavexSFX 1\nfolder %t\\%r\nrun %d\\TavexPlay.exe\t/play /E \"%d\\Movie 1.avi\"\n"))
        << out.toStdString();
}

TEST_F(SfxPackageTest, CodecInstallerRunsThenTheMovieGoesToTheDesktopOpener)
{
    const QString exe = Path(QStringLiteral("codec.exe"));
    QFile::copy(QStringLiteral(TAVEX_QVXC_STANDIN), Path("src/QVXC.exe"));
    // The entry is stored as QVXC.exe but the command says qvxc.exe, so the stub must match names
    // without regard to case. The second command names a movie, which cannot be run and goes to
    // the opener instead.
    ASSERT_EQ(Build(exe, {avi, Path("src/QVXC.exe")},
                    {{QStringLiteral("%d\\qvxc.exe"), QStringLiteral("/QUIET")},
                     {QStringLiteral("\"%d\\Movie 1.avi\""), QString()}}),
              ZIP_OK);
    const StubRun run = Execute(exe);
    EXPECT_EQ(run.exit, 0) << run.errors.toStdString();
    ASSERT_EQ(Unpacked().size(), 1);
    // The fake opener appends a line per call, so comparing the whole file also shows that it was
    // called once and that the installer did not go through it.
    EXPECT_EQ(ReadFile(Path("opened.txt")), QFile::encodeName(tmp + "/" + Unpacked()[0]) + "/Movie 1.avi\n");
}

TEST_F(SfxPackageTest, FirstFailingProgramGivesTheExitStatusAndTheFolderStays)
{
    const QString exe = PlayerPackage();
    // The variable passes through the stub's environment to the fake player, which ends with that
    // status. The stub must hand on the 3 as its own.
    const StubRun run = Execute(exe, {QStringLiteral("PLAYER_EXIT=3")});
    EXPECT_EQ(run.exit, 3);
    EXPECT_EQ(Unpacked().size(), 1);
}

TEST_F(SfxPackageTest, CommandThatNamesNoEntryRunsNothing)
{
    const QString exe = Path(QStringLiteral("other.exe"));
    // The shell exists on the machine but is no entry of the package. Building accepts the
    // command, so it is the stub that refuses it when run.
    ASSERT_EQ(Build(exe, {avi}, {{QStringLiteral("/bin/sh"), QStringLiteral("-c true")}}), ZIP_OK);
    const StubRun run = Execute(exe);
    EXPECT_EQ(run.exit, 127);
    EXPECT_TRUE(run.errors.contains("not in the package")) << run.errors.toStdString();
}

// Damage done to a sound package, each to be refused whole.
struct Damage {
    const char* what;
    // The second argument is the length of the stub. Searches start there, because the stub's own
    // code may hold the same signatures or names.
    std::function<void(QByteArray&, qsizetype archiveStart)> apply;
};

qsizetype Find(const QByteArray& bytes, const QByteArray& what, qsizetype from = 0)
{
    return bytes.indexOf(what, from);
}

TEST_F(SfxPackageTest, DamagedOrPlantedPackagesRunNothingAndLeaveNothing)
{
    // A name of ten characters, so planted names of the same length fit.
    const QString movie = Path("src/abcdef.avi");
    WriteFile(movie, Bytes(5000, 3));
    const QString exe = Path(QStringLiteral("good.exe"));
    ASSERT_EQ(Build(exe, {movie, player}, {{QStringLiteral("%d\\TavexPlay.exe"), QStringLiteral("/play")}}), ZIP_OK);
    const QByteArray good = ReadFile(exe);
    const qsizetype stubSize = ReadFile(QStringLiteral(TAVEX_SFX_STUB)).size();
    // Every copy of the name is replaced, so the local and the central header still agree and the
    // name itself is the only ground for refusal. The new name must also be ten bytes long, or the
    // lengths and offsets in the headers would no longer fit.
    auto rename = [](const char* to) {
        return [to](QByteArray& b, qsizetype start) {
            for (qsizetype at = Find(b, "abcdef.avi", start); at >= 0; at = Find(b, "abcdef.avi", at + 1))
                b.replace(at, 10, to);
        };
    };
    const std::vector<Damage> cases = {
        {"parent folder", rename("../def.avi")},
        {"absolute", rename("/bcdef.avi")},
        {"folder", rename("abc/ef.avi")},
        {"backslash", rename("abc\\ef.avi")},
        {"local header alone renamed",
         [](QByteArray& b, qsizetype start) { b.replace(Find(b, "abcdef.avi", start), 10, "abcdeg.avi"); }},
        {"changed data byte", [](QByteArray& b, qsizetype start) { b[Find(b, "abcdef.avi", start) + 20] ^= 1; }},
        {"deflated method",
         [](QByteArray& b, qsizetype start) {
             // The compression method is at offset 8 of a local header and at offset 10 of a
             // central one. Both are changed to 8, deflate, so that the refusal does not come from
             // a mismatch between the two.
             for (qsizetype at = Find(b, "PK\x03\x04", start); at >= 0; at = Find(b, "PK\x03\x04", at + 1))
                 b[at + 8] = 8;
             for (qsizetype at = Find(b, "PK\x01\x02", start); at >= 0; at = Find(b, "PK\x01\x02", at + 1))
                 b[at + 10] = 8;
         }},
        {"link",
         [](QByteArray& b, qsizetype start) {
             const qsizetype at = Find(b, "PK\x01\x02", start);
             // The external attributes fill offsets 38 to 41, with the Unix mode in the upper two
             // bytes. Changing the top byte alters the file type alone: a regular file of mode
             // 0644, 0x81A4, becomes 0xA1A4, a link with the same permissions.
             b[at + 41] = char(0xA1); // S_IFLNK | 0755 in the high half
         }},
        {"truncated in the middle", [](QByteArray& b, qsizetype start) { b.truncate(start + (b.size() - start) / 2); }},
        {"last byte gone", [](QByteArray& b, qsizetype) { b.chop(1); }},
        {"end record gone", [](QByteArray& b, qsizetype) { b.truncate(b.lastIndexOf("PK\x05\x06")); }},
        {"foreign comment", [](QByteArray& b, qsizetype) { b.replace(b.lastIndexOf("TavexSFX 1"), 10, "OtherSFX 1"); }},
    };
    for (const Damage& damage : cases) {
        SCOPED_TRACE(damage.what);
        QByteArray bytes = good;
        damage.apply(bytes, stubSize);
        // A damage that changed nothing would leave a sound package and test the wrong thing, so
        // this stops the test first.
        ASSERT_NE(bytes, good);
        const QString bad = Path(QStringLiteral("bad.exe"));
        QFile::remove(bad);
        WriteFile(bad, bytes);
        QFile::setPermissions(bad, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const StubRun run = Execute(bad);
        // Status 2 is the refusal of the package as a whole. It differs from the 127 for an
        // unknown command and from the 0 the fake player would give had it run.
        EXPECT_EQ(run.exit, 2) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.startsWith("xcdsfx32: ")) << run.errors.toStdString();
        EXPECT_EQ(Unpacked(), QStringList());
        EXPECT_EQ(ReadFile(Path("sibling/keep.txt")), "kept");
        // From a folder inside tmp, ../def.avi would land in tmp and show up in Unpacked. This
        // looks one level higher, in the test's root.
        EXPECT_FALSE(QFileInfo::exists(Path("def.avi")));
        EXPECT_FALSE(QFileInfo::exists("/bcdef.avi"));
    }
}

TEST_F(SfxPackageTest, MissingFileOrAbortLeavesNoPackage)
{
    const QString exe = Path(QStringLiteral("x.exe"));
    EXPECT_EQ(Build(exe, {avi, Path("src/missing.avi")}, {}), ZIP_SKIPPED_FILES);
    ASSERT_EQ(Events(ZIP_EVENT_SKIPPED).size(), 1u);
    EXPECT_EQ(Events(ZIP_EVENT_SKIPPED)[0].code, ZIP_SKIP_NOT_FOUND);

    WriteFile(Path("src/big.avi"), Bytes(3 * 1024 * 1024, 9));
    int progress = 0;
    // The callback runs while BuildSfx is working, so the abort arrives in the middle of writing.
    // Counting makes sure Abort is called once, however many progress events follow.
    onEvent = [&](ZipEventRecord& record) {
        if (record.event == ZIP_EVENT_PROGRESS && ++progress == 1)
            library->Abort();
    };
    EXPECT_EQ(Build(exe, {Path("src/big.avi")}, {}), ZIP_ABORTED);
    // The sources are in subfolders, so the root must hold no file at all: no package from either
    // build and no hidden temporary one.
    EXPECT_EQ(QDir(root).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(SfxPackageTest, FourGibibytesAreRefusedWithoutZip64)
{
    const QString huge = Path("src/huge.avi");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // This is 4294967296 bytes, one more than a 32-bit size field can hold.
        ASSERT_TRUE(file.resize(qint64(4) << 30)); // sparse
    }
    const QString exe = Path(QStringLiteral("huge.exe"));
    EXPECT_EQ(Build(exe, {huge}, {}), ZIP_UNSUPPORTED);
    EXPECT_FALSE(QFileInfo::exists(exe));
    QFile::remove(huge);
}

TEST_F(SfxPackageTest, CommentListsTheProgramsInOrder)
{
    SfxPackageRecipe recipe;
    recipe.folderTemplate = QStringLiteral("%t\\%r");
    // The second program has no parameters, yet its line keeps the tab, so a run line can be split
    // the same way in both cases.
    recipe.programs = {{"%d\\qvxc.exe", "/QUIET"}, {"\"%d\\x.avi\"", ""}};
    EXPECT_EQ(SfxComment(recipe), "TavexSFX 1\nfolder %t\\%r\nrun %d\\qvxc.exe\t/QUIET\nrun \"%d\\x.avi\"\t\n");
}

} // namespace
} // namespace tavex::zip::test

namespace tavex::zip::test {
namespace {

#ifdef TAVEX_SFX_PLAIN_BUILD
TEST(SfxStub, NeedsOnlyTheCLibraryAndStaysSmall)
{
    QString out;
    ASSERT_EQ(RunTool("readelf", {"-d", QStringLiteral(TAVEX_SFX_STUB)}, &out), 0);
    QStringList needed;
    // A matching line ends in a name in brackets, such as [libc.so.6]. The first cut drops
    // everything up to the opening bracket, the second drops the closing one.
    for (const QString& line : out.split('\n'))
        if (line.contains("(NEEDED)"))
            needed << line.section('[', 1).section(']', 0, 0);
    EXPECT_EQ(needed, QStringList{"libc.so.6"});
    ASSERT_EQ(RunTool("size", {QStringLiteral(TAVEX_SFX_STUB)}, &out), 0);
    // The first line of the output holds headings, the second the numbers, with text and data in
    // the first two columns. Without a second line, value(1) is empty and the check on the column
    // count fails before anything is indexed.
    const QStringList columns = out.split('\n').value(1).simplified().split(' ');
    ASSERT_GE(columns.size(), 2);
    EXPECT_LT(columns[0].toInt() + columns[1].toInt(), 64 * 1024) << out.toStdString();
}
#endif

} // namespace
} // namespace tavex::zip::test
