// Recording packages into new recordings: validation through the summary,
// the password prompt, unpacking, and packages that must fail cleanly.
#include "InstalledReadersSupport.h"

#include <project/PasswordPromptDlg.h>
#include <project/QVXSorvaSession.h>
#include <project/VideoImport_p.h>
#include <project/Zipper.h>

#include <controls/ProgressScope.h>

#include <platform/dshow/BaseUnknown.h>
#include <platform/dshow/MediaType.h>
#include <platform/dshow/ffmpeg/MediaDet.h>

#include <platform/win/AppFolders.h>
#include <platform/win/FileSystem.h>
#include <tools/packagegen/RecordingPackages.h>

#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QXmlStreamReader>

#include <sys/stat.h>

using namespace project_test;
namespace pg = tavex::packagegen;

namespace {

// The same size and seed always produce the same bytes, so a check can regenerate the expected
// content instead of storing it. Random bytes hardly compress, which keeps the 150000-byte file
// large enough to span several 64 KiB parts.
QByteArray Noise(int size, quint32 seed)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (int i = 0; i < size; ++i)
        data[i] = char(random.bounded(256));
    return data;
}

// Lists files and folders below the folder by relative name. The iterator promises no order, so
// the list is sorted to make two trees comparable; a missing folder gives an empty list.
QStringList Tree(const QString& folder)
{
    QStringList names;
    // Hidden and System bring in dot files and dangling links, so an unexpected leftover of either
    // kind shows up too.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}

class RecordingImportTest : public InstalledReadersTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because the package folder is placed under its home folder.
        InstalledReadersTest::SetUp();
        packages = home + QStringLiteral("/packages");
        QDir().mkpath(packages);
        // Stands in for the password dialog: each prompt records its caption and consumes the next
        // answer. Once the answers run out it cancels, so a test that supplies none tests the
        // cancelled prompt, and an unexpected extra prompt makes the import fail.
        previousScript = CPasswordPromptDlg::SetScript([this](CPasswordPromptDlg& dialog) -> INT_PTR {
            captions.push_back(dialog.m_caption);
            if (answers.empty())
                return IDCANCEL;
            dialog.m_password = answers.front();
            answers.erase(answers.begin());
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The script captures this fixture, so it must be replaced before the fixture goes away.
        CPasswordPromptDlg::SetScript(previousScript);
        InstalledReadersTest::TearDown();
    }

    pg::PackageSpec Package() const
    {
        pg::PackageSpec recipe;
        recipe.summary = Spec();
        recipe.emptyMedia = {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")};
        // This extra file is large enough to produce unzip progress and several parts, and its
        // bytes can be checked after the import.
        recipe.files = {{QStringLiteral("Notes.bin"), Noise(150000, 4)}};
        return recipe;
    }

    // The file name matters: the imported recording is named after it, and ExpectImported wants
    // "x" from the default x.rdg. The folder decides nothing about the name.
    QString Make(const pg::PackageSpec& recipe, const QString& name = QStringLiteral("x.rdg"))
    {
        const QString path = packages + QLatin1Char('/') + name;
        EXPECT_TRUE(pg::MakeRecordingPackage(path, recipe));
        return path;
    }

    // Passes the import's code out through result, where 0 means success. The recording is
    // returned in either case, but only a successful one is added to the opened list.
    std::shared_ptr<QVXSorvaSession> Import(const QString& path, int* result)
    {
        auto recording = std::make_shared<QVXSorvaSession>(Project());
        *result = recording->ImportFile(C(path), recording);
        if (*result == 0)
            opened.push_back(recording);
        return recording;
    }

    // The folder is named by the recording's GUID, not by the package file. A failed import is
    // recognised by its absence.
    QString RecordingFolder() const
    {
        return projectFolder + QLatin1Char('/') + QString::fromStdU16String(GuidText(0x21));
    }

    // An ASSERT in here leaves only this helper; the calling test goes on, although it is already
    // marked as failed.
    void ExpectImported(const std::shared_ptr<QVXSorvaSession>& recording)
    {
        EXPECT_EQ(recording->GetStatus(), 0);
        EXPECT_EQ(recording->GetGUID(), GuidOf(0x21));
        EXPECT_EQ(recording->GetName(), CString("x"));
        const QString data = RecordingFolder() + QStringLiteral("/RO_DATA");
        EXPECT_EQ(Tree(data), (QStringList{"Notes.bin", "Rec1.cam.asf", "Rec1.scr.asf", "SessionSummary.xml"}));
        // The owner's write bit must be off for every unpacked file, the summary included.
        for (const QString& name : Tree(data))
            EXPECT_FALSE(QFileInfo(data + '/' + name).permissions() & QFile::WriteOwner) << name.toStdString();
        QFile notes(data + QStringLiteral("/Notes.bin"));
        ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
        EXPECT_EQ(notes.readAll(), Noise(150000, 4));
    }

    QString packages;
    // Used from front to back, one per prompt. A test can check that it is empty to prove that
    // every answer was asked for.
    std::vector<CString> answers;
    std::vector<CString> captions;
    CPasswordPromptDlg::Script previousScript;
};

// One way of packing the same recording, together with the passwords its prompts should receive.
struct VariantCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // A plain function pointer, so the lambdas given for it cannot capture anything.
    void (*change)(pg::PackageSpec&);
    std::vector<const char16_t*> answers;
};

class RecordingImportVariantTest : public RecordingImportTest, public ::testing::WithParamInterface<VariantCase>
{
};

TEST_P(RecordingImportVariantTest, ImportsAndOpensWithTheUnpackedFilesReadOnly)
{
    pg::PackageSpec recipe = Package();
    GetParam().change(recipe);
    for (const char16_t* answer : GetParam().answers)
        answers.emplace_back(answer);
    const QString path = Make(recipe);
    int result = -1;
    auto recording = Import(path, &result);
    // Each variant must end in the same unpacked recording, whatever the packing.
    ASSERT_EQ(result, 0);
    ExpectImported(recording);
    // An answer left over would mean that the import never asked for it.
    EXPECT_TRUE(answers.empty());
}

// 150000 bytes of noise need at least three parts of 64 * 1024 = 65536 bytes, so the split cases
// really cross part borders. The two encryption kinds share one password and one expected outcome.
INSTANTIATE_TEST_SUITE_P(Packages, RecordingImportVariantTest,
                         ::testing::Values(VariantCase{"Plain", [](pg::PackageSpec&) {}, {}},
                                           VariantCase{
                                               "Aes", [](pg::PackageSpec& s) { s.password = "geheim"; }, {u"geheim"}},
                                           VariantCase{"Traditional",
                                                       [](pg::PackageSpec& s) {
                                                           s.password = "geheim";
                                                           s.traditionalEncryption = true;
                                                       },
                                                       {u"geheim"}},
                                           VariantCase{"Split", [](pg::PackageSpec& s) { s.partSize = 64 * 1024; }, {}},
                                           VariantCase{"SplitAes",
                                                       [](pg::PackageSpec& s) {
                                                           s.partSize = 64 * 1024;
                                                           s.password = "geheim";
                                                       },
                                                       {u"geheim"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordingImportTest, AWrongPasswordGives223AndANewPromptAndTheRightOneUnpacks)
{
    pg::PackageSpec recipe = Package();
    recipe.password = "right";
    // The first prompt takes "wrong", which leads to a message and a second prompt; that one takes
    // "right" and the import goes on.
    answers = {CString("wrong"), CString("right")};
    int result = -1;
    auto recording = Import(Make(recipe), &result);
    ASSERT_EQ(result, 0);
    ExpectImported(recording);
    ASSERT_EQ(captions.size(), 2u);
    // The prompt shows the package's file name without its folder.
    EXPECT_EQ(captions[0], CString("Enter Password for x.rdg"));
    // The wrong password once; then the opened recording tells that no reader
    // takes the package's extra file.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].text.startsWith("You entered the wrong password for this recording."));
    EXPECT_TRUE(boxes[1].text.contains("Notes.bin"));
}

TEST_F(RecordingImportTest, ACancelledPromptGives41AndLeavesNoRecordingFolder)
{
    pg::PackageSpec recipe = Package();
    recipe.password = "right";
    int result = -1;
    // There are no answers, so the script cancels the very first prompt.
    Import(Make(recipe), &result);
    EXPECT_EQ(result, 41);
    EXPECT_FALSE(QFileInfo::exists(RecordingFolder()));
}

TEST_F(RecordingImportTest, ACancelDuringTheUnzipGives41WithoutAMessageAndLeavesNoRecordingFolder)
{
    const QString path = Make(Package());
    // Counts progress events of Notes.bin only, because the && chain stops before the increment
    // for other files and events. The press happens on the first one; a final count of 1 also
    // shows that unpacking that file reported no further progress.
    int cancels = 0;
    CZipper::SetEventHookForTesting([&cancels](tavex::zip::ZipEventRecord& record) {
        // The Cancel button, pressed while the package's second file comes out.
        if (record.event == tavex::zip::ZIP_EVENT_PROGRESS && record.fileName == QStringLiteral("Notes.bin") &&
            cancels++ == 0)
            tavex::progress::PressCancel();
    });
    int result = -1;
    Import(path, &result);
    // The hook is static and refers to a local counter, so it must be cleared before this test
    // returns.
    CZipper::SetEventHookForTesting(nullptr);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(result, 41);
    // The zipper is a shared instance that still holds its last result after the import, which
    // tells a cancel apart from other failures.
    EXPECT_EQ(CProgressZipper::Instance().GetEventResult(), DWORD(ZIPPER_RESULT_CANCELLED));
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(RecordingFolder()));
}

TEST_F(RecordingImportTest, ANewerFormatGives47AndLeavesNothingInTheTemporaryFolder)
{
    // Taken before anything is built, so whatever the version check unpacks into the temporary
    // folder has to be gone again afterwards.
    const QStringList before = Tree(tavex::TempFolder());
    pg::PackageSpec recipe = Package();
    recipe.summary.fileVersion = 0x20001u;
    int result = -1;
    Import(Make(recipe), &result);
    EXPECT_EQ(result, 47);
    EXPECT_EQ(Tree(tavex::TempFolder()), before);
    EXPECT_FALSE(QFileInfo::exists(RecordingFolder()));
}

TEST_F(RecordingImportTest, APackageWithoutSummaryOrAFileThatIsNoArchiveIsNotARecordingPackage)
{
    pg::PackageSpec recipe = Package();
    // A valid archive without the summary and a file that is no archive both give 5. A path that
    // does not exist gives 8 instead.
    recipe.withSummary = false;
    int result = -1;
    Import(Make(recipe), &result);
    EXPECT_EQ(result, 5);
    QFile text(packages + QStringLiteral("/text.rdg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no zip");
    // Closing writes the text out before the import opens the file by name.
    text.close();
    Import(text.fileName(), &result);
    EXPECT_EQ(result, 5);
    Import(packages + QStringLiteral("/missing.rdg"), &result);
    EXPECT_EQ(result, 8);
}

TEST_F(RecordingImportTest, PartsOfTheOutsideZipToolImportLikeTheWholePackage)
{
    // The recording's files, zipped by the outside tool into 64k parts.
    pg::PackageSpec recipe = Package();
    const QString whole = Make(recipe, QStringLiteral("whole.rdg"));
    const QString source = home + QStringLiteral("/unpacked");
    QDir().mkpath(source);
    ASSERT_EQ(QProcess::execute("unzip", {"-q", whole, "-d", source}), 0);
    // Zipping from inside the folder stores the names without a leading path, as in the package
    // itself.
    ASSERT_EQ(
        QProcess::execute("sh", {"-c", QString("cd '%1' && zip -q -s 64k '%2/theirs.zip' *").arg(source, packages)}),
        0);
    // The zip tool numbers its parts .z01, .z02 and so on, and gives the last one the .zip ending.
    // That part holds the central directory, so it has to be appended last.
    QStringList parts;
    for (int n = 1; QFileInfo::exists(packages + QString("/theirs.z%1").arg(n, 2, 10, QLatin1Char('0'))); ++n)
        parts << packages + QString("/theirs.z%1").arg(n, 2, 10, QLatin1Char('0'));
    parts << packages + QStringLiteral("/theirs.zip");
    // With a single part, the joining of parts would not be tested at all.
    ASSERT_GE(parts.size(), 2);
    // Renames the parts to the package scheme, in which the second part has number 02. Three parts
    // z01, z02 and zip become x.rdg, x.r02 and x.r03.
    for (int i = 0; i < parts.size(); ++i)
        ASSERT_TRUE(QFile::copy(parts[i], packages + (i == 0 ? QStringLiteral("/x.rdg")
                                                             : QString("/x.r%1").arg(i + 1, 2, 10, QLatin1Char('0')))));
    int result = -1;
    auto recording = Import(packages + QStringLiteral("/x.rdg"), &result);
    ASSERT_EQ(result, 0);
    ExpectImported(recording);
}

TEST_F(RecordingImportTest, ASplitPackageOfMoreEntriesThanTheEndRecordCountsImportsLikeTheWholePackage)
{
    // The classic zip end record counts entries in 16 bits, at most 65535. These extras alone go
    // beyond that, so the reader has to get the true count from elsewhere.
    constexpr int kExtra = 65600;
    auto name = [](int n) { return QString("E%1.txt").arg(n, 5, 10, QLatin1Char('0')); };
    pg::PackageSpec recipe = Package();
    // Each file's content follows from its number, for example 61969 for E01999.txt, so content
    // that lands under the wrong name is noticed.
    for (int n = 0; n < kExtra; ++n)
        recipe.files.push_back({name(n), QByteArray::number(n * 31)});
    recipe.partSize = 512 * 1024;
    const QString path = Make(recipe);
    // Parts are named x.rdg, x.r02, x.r03, so this file proves that there are at least three.
    ASSERT_TRUE(QFileInfo::exists(packages + QStringLiteral("/x.r03")));
    int result = -1;
    auto recording = Import(path, &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(recording->GetStatus(), 0);
    EXPECT_EQ(recording->GetGUID(), GuidOf(0x21));
    const QString data = RecordingFolder() + QStringLiteral("/RO_DATA");
    QStringList expected{"Notes.bin", "Rec1.cam.asf", "Rec1.scr.asf", "SessionSummary.xml"};
    for (int n = 0; n < kExtra; ++n)
        expected << name(n);
    // Tree returns sorted names, so the expected list must be put in the same order.
    expected.sort();
    const QStringList tree = Tree(data);
    // Compared as a plain truth value so that a mismatch prints the count and the first eight
    // names rather than two lists of over 65000 entries.
    EXPECT_TRUE(tree == expected) << tree.size() << " " << tree.mid(0, 8).join(' ').toStdString();
    // Opens 33 samples, from 0 to 63968 in steps of 1999; the names of all the others were
    // compared above.
    for (int n = 0; n < kExtra; n += 1999) {
        QFile extra(data + '/' + name(n));
        ASSERT_TRUE(extra.open(QIODevice::ReadOnly)) << n;
        EXPECT_EQ(extra.readAll(), QByteArray::number(n * 31));
        EXPECT_FALSE(extra.permissions() & QFile::WriteOwner) << n;
    }
    QFile notes(data + QStringLiteral("/Notes.bin"));
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), Noise(150000, 4));
}

TEST_F(RecordingImportTest, ARepeatedImportGives12)
{
    const QString path = Make(Package());
    int result = -1;
    auto first = Import(path, &result);
    ASSERT_EQ(result, 0);
    // The first recording is filed in a study, so the project already contains its GUID when the
    // same package comes in again.
    CTavexStudy* study = Project()->PlaceImportedSession(first);
    ASSERT_NE(study, nullptr);
    study->AddSession(first, false);
    auto second = Import(path, &result);
    EXPECT_EQ(result, 12);
}

// An archive entry whose name or link target points outside the recording's folder.
struct UnsafeCase {
    const char* name;
    // The bytes go into the archive as they stand, backslashes and drive letters included. For a
    // link case this is the name of the link itself.
    QByteArray entry;
    bool link;
};

class RecordingImportUnsafeTest : public RecordingImportTest, public ::testing::WithParamInterface<UnsafeCase>
{
};

TEST_P(RecordingImportUnsafeTest, FailsAndLeavesTheSiblingTreeUnchanged)
{
    // This folder plays the part of foreign data: it must keep the same names and the same content
    // whatever the package holds.
    const QString sibling = home + QStringLiteral("/sibling");
    QDir().mkpath(sibling);
    QFile keep(sibling + QStringLiteral("/x"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("keep");
    keep.close();
    const QStringList before = Tree(home + QStringLiteral("/sibling"));

    pg::PackageSpec recipe = Package();
    // A link entry points at the sibling folder; the other cases store a small file directly under
    // the raw name.
    if (GetParam().link) {
        recipe.linkName = GetParam().entry;
        recipe.linkTarget = sibling.toUtf8();
    } else {
        recipe.rawEntries = {{GetParam().entry, "evil"}};
    }
    int result = -1;
    Import(Make(recipe), &result);
    // Which code comes back depends on the check that stops the entry, so any of the three is
    // accepted, but success is not.
    EXPECT_TRUE(result == 17 || result == 26 || result == 5) << result;
    EXPECT_NE(result, 0);
    EXPECT_FALSE(QFileInfo::exists(RecordingFolder()));
    // Compares names only, so the content of the one file is read back separately below.
    EXPECT_EQ(Tree(sibling), before);
    QFile again(sibling + QStringLiteral("/x"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), "keep");
    // The Absolute case would land here if its name were used unchanged.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/x")));
}

// Counted from RO_DATA, three steps up pass the recording and project folders, which is how the
// first name aims at the sibling folder. The last one tries to place a second summary one level
// higher.
INSTANTIATE_TEST_SUITE_P(Names, RecordingImportUnsafeTest,
                         ::testing::Values(UnsafeCase{"ParentBackslash", "..\\..\\..\\sibling\\x", false},
                                           UnsafeCase{"Absolute", "/x", false},
                                           UnsafeCase{"DriveLetter", "C:\\x", false},
                                           UnsafeCase{"Link", "Rec1.link", true},
                                           UnsafeCase{"ParentSummary", "..\\SessionSummary.xml", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordingImportTest, TruncatedAndChangedPackagesFailCleanly)
{
    const QString path = Make(Package());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    file.close();
    // The fixed seed damages the package in the same way on each run, so a failing round can be
    // repeated.
    QRandomGenerator random(9);
    for (int round = 0; round < 16; ++round) {
        QByteArray bad = good;
        // Odd rounds cut the file to between 0 and size - 1 bytes, so at least one byte is lost.
        // Even rounds overwrite six random places, which may hit something harmless; that is why a
        // successful import is allowed here.
        if (round % 2)
            bad.truncate(int(random.bounded(good.size())));
        else
            for (int n = 0; n < 6; ++n)
                bad[int(random.bounded(good.size()))] = char(random.bounded(256));
        const QString badPath = packages + QString("/bad%1.rdg").arg(round);
        QFile out(badPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bad);
        out.close();
        int result = -1;
        auto recording = Import(badPath, &result);
        // A failed import must leave no folder behind. One that went through is unloaded so that
        // its files can be deleted below.
        if (result != 0)
            EXPECT_FALSE(QFileInfo::exists(RecordingFolder())) << round;
        else
            recording->Unload();
        // Every round carries the same GUID, so a folder left by a successful one would spoil the
        // folder check of the next round.
        if (QFileInfo::exists(RecordingFolder())) {
            QDirIterator it(RecordingFolder(), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString f = it.next();
                // The import made the files read-only; the owner's write bit is put back before
                // the folder is removed.
                QFile::setPermissions(f, QFile::permissions(f) | QFile::WriteOwner);
            }
            QDir(RecordingFolder()).removeRecursively();
        }
    }
}

} // namespace

namespace {

class VideoImportTest : public RecordingImportTest
{
protected:
    // The root's child elements of a document file (FF FE, UTF-16 LE).
    static QStringList SectionsOf(const QString& path)
    {
        // A file that cannot be opened or lacks the two mark bytes gives an empty list, which
        // fails the caller's comparison.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        if (bytes.size() < 2 || uchar(bytes[0]) != 0xFF || uchar(bytes[1]) != 0xFE)
            return {};
        // Skips the two mark bytes and counts in 16-bit units: a file of 202 bytes holds 100 of
        // them.
        const QString text =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
        QXmlStreamReader reader(text);
        QStringList sections;
        int depth = 0;
        while (!reader.atEnd()) {
            const auto token = reader.readNext();
            // The increment runs for every start element because the token is tested first. The
            // root brings the depth to 1, so 2 means its direct children, and anything nested
            // deeper is passed over.
            if (token == QXmlStreamReader::StartElement && ++depth == 2)
                sections << reader.name().toString();
            else if (token == QXmlStreamReader::EndElement)
                --depth;
        }
        // A parse error becomes the only entry, so the failed comparison shows the reason.
        return reader.hasError() ? QStringList{reader.errorString()} : sections;
    }

    QString Avi(const QString& name)
    {
        const QString path = packages + QLatin1Char('/') + name;
        EXPECT_TRUE(gen::MakeAvi(path, 1.0));
        return path;
    }
};

TEST_F(VideoImportTest, AnAviImportsAsAVideoAndASecondImportGives12)
{
    const QString path = Avi(QStringLiteral("clip.avi"));
    GUID identity = GUID_NULL;
    // Starts as true so that the false expected below must have been written by the probe.
    bool audio = true;
    ASSERT_TRUE(std::make_shared<QVXSorvaSession>(Project())->ProbeVideoFile(C(path), identity, audio));
    EXPECT_FALSE(audio);
    const quint64 size = quint64(QFileInfo(path).size());
    // The identity is built from the file size: Data1 takes the upper 32 bits and Data3 the lowest
    // 16. A size of 70000 gives 0 and 4464.
    EXPECT_EQ(identity.Data1, DWORD(size >> 32));
    EXPECT_EQ(identity.Data3, WORD(size & 0xFFFF));

    int result = -1;
    auto recording = Import(path, &result);
    ASSERT_EQ(result, 0) << result;
    // Import and probe arrive at the same identity for the same file, which is how the second
    // import below is recognised and gives 12.
    EXPECT_EQ(recording->GetGUID(), identity);
    EXPECT_EQ(recording->GetName(), CString("clip"));
    CString extension;
    recording->GetSummary().GetImportedVideoExt(extension);
    EXPECT_EQ(extension, CString(".avi"));
    DWORD audioSetting = 1;
    recording->GetSettings().GetAudio(audioSetting);
    EXPECT_EQ(audioSetting, 0u);
    // Takes the last part of the recording's folder path and looks for it under the project folder
    // on disk.
    const QString data = projectFolder + '/' + recording->GetRecordingFolder().qt().section('/', -1) + "/RO_DATA";
    EXPECT_TRUE(QFileInfo::exists(data + "/clip.avi"));
    EXPECT_TRUE(QFileInfo::exists(data + "/SessionSummary.xml"));
    // Sections written one after another stand in the reverse order of
    // writing, the first written last before the version; the file form
    // adds its digest at the end.
    EXPECT_EQ(SectionsOf(data + "/SessionSummary.xml").join(' ').toStdString(),
              "StudyConfig SorvaneUserDefConfig SorvaneHWConfig SorvaneSessConfig SorvaneSessSummary FileVersion "
              "Validation");

    CTavexStudy* study = Project()->PlaceImportedSession(recording);
    ASSERT_NE(study, nullptr);
    study->AddSession(recording, false);
    Import(path, &result);
    EXPECT_EQ(result, 12);
}

// The first letter sits in the lowest byte, giving 0x47504A4D. Written low byte first, the block
// reads M, J, P, G.
constexpr DWORD kMjpg = 'M' | 'J' << 8 | 'P' << 16 | DWORD('G') << 24;

// One video stream of a given format type and block; the block's bytes hold
// a data rate, 40 ms per frame and the code "MJPG" at byte 88.
class CFormatDetector final : public CUnknown, public IMediaDet
{
public:
    CFormatDetector(REFGUID formatType, ULONG size) : CUnknown(u"Format detector", nullptr)
    {
        m_type.SetType(&MEDIATYPE_Video);
        m_type.SetFormatType(&formatType);
        BYTE* block = m_type.AllocFormatBuffer(size);
        std::memset(block, 0, size);
        // Writes a value low byte first and drops whatever would fall past the end. In a block of
        // 87 bytes the code at 88 is not written at all, while the rate and frame time still fit.
        auto put = [&](ULONG at, ULONGLONG value, int bytes) {
            for (int b = 0; b < bytes && at + ULONG(b) < size; ++b)
                block[at + ULONG(b)] = BYTE(value >> (8 * b));
        };
        // These are places in VIDEOINFOHEADER2: the bit rate at 32, the time per frame at 40, and
        // the compression code at 88, inside the bitmap header that starts at 72. 400000 units of
        // 100 ns are 40 ms, so 25 frames per second.
        put(32, 2000000, 4);
        put(40, 400000, 8);
        put(88, kMjpg, 4);
    }
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        // Only the detector interface is answered here; the base class handles the rest.
        if (riid == IID_OF(IMediaDet))
            return GetInterface(static_cast<IMediaDet*>(this), ppv);
        return CUnknown::NonDelegatingQueryInterface(riid, ppv);
    }
    STDMETHODIMP get_Filter(IUnknown**) override { return E_NOTIMPL; }
    STDMETHODIMP put_Filter(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP get_OutputStreams(LONG* n) override
    {
        *n = 1;
        return S_OK;
    }
    STDMETHODIMP get_CurrentStream(LONG* n) override
    {
        *n = 0;
        return S_OK;
    }
    // There is a single stream, so 0 is the only valid index.
    STDMETHODIMP put_CurrentStream(LONG n) override { return n == 0 ? S_OK : E_INVALIDARG; }
    STDMETHODIMP get_StreamType(GUID* type) override
    {
        *type = MEDIATYPE_Video;
        return S_OK;
    }
    STDMETHODIMP get_StreamTypeB(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP get_StreamLength(double*) override { return E_NOTIMPL; }
    STDMETHODIMP get_Filename(BSTR*) override { return E_NOTIMPL; }
    // Accepts any path and ignores it: what the importer learns comes from the test case and not
    // from the file.
    STDMETHODIMP put_Filename(BSTR) override { return S_OK; }
    STDMETHODIMP GetBitmapBits(double, LONG*, char*, LONG, LONG) override { return E_NOTIMPL; }
    STDMETHODIMP WriteBitmapBits(double, LONG, LONG, BSTR) override { return E_NOTIMPL; }
    // Hands out a copy with its own format block, which the caller has to free; the member stays
    // usable for further calls.
    STDMETHODIMP get_StreamMediaType(AM_MEDIA_TYPE* mt) override { return CopyMediaType(mt, &m_type); }
    STDMETHODIMP GetSampleGrabber(ISampleGrabber**) override { return E_NOTIMPL; }
    STDMETHODIMP get_FrameRate(double*) override { return E_NOTIMPL; }
    STDMETHODIMP EnterBitmapGrabMode(double) override { return E_NOTIMPL; }

private:
    CMediaType m_type;
};

// A format type with a block size, and whether that block is long enough to be read.
struct FormatCase {
    const char* name;
    GUID formatType;
    ULONG size;
    bool read; // the code, the data rate and 25 frames per second come from the block
};

class VideoFormatTest : public VideoImportTest, public ::testing::WithParamInterface<FormatCase>
{
protected:
    void TearDown() override
    {
        // The factory is global and refers to this test's parameter, so it is taken out before the
        // base tear-down and before any other test probes a video.
        SetMediaDetectorFactoryForTesting(nullptr);
        VideoImportTest::TearDown();
    }
};

TEST_P(VideoFormatTest, TheCodecAndRateComeFromABlockLongEnoughForItsFormat)
{
    const FormatCase& c = GetParam();
    SetMediaDetectorFactoryForTesting([&c](IMediaDet** det) {
        auto* double_ = new CFormatDetector(c.formatType, c.size);
        // The query takes the only reference, and it belongs to the importer; its release deletes
        // the detector.
        return double_->NonDelegatingQueryInterface(IID_OF(IMediaDet), reinterpret_cast<void**>(det));
    });
    auto recording = std::make_shared<QVXSorvaSession>(Project());
    GUID identity = GUID_NULL;
    bool audio = true;
    // The path names a real AVI, though the format details come from the replaced detector.
    ASSERT_TRUE(recording->ProbeVideoFile(C(Avi(QStringLiteral("clip.avi"))), identity, audio));
    EXPECT_FALSE(audio);
    CScreenConfig& screen = recording->GetHardware().m_screen;
    // The rate starts at 9, so an unread block has to set it to 0 and cannot pass by leaving it
    // alone.
    DWORD code = 0, rate = 9, scale = 0, unit = 0;
    CString name;
    screen.GetCodec(&code, &name);
    screen.GetFrameRate(rate, scale, unit);
    if (c.read) {
        EXPECT_EQ(code, DWORD(kMjpg));
        EXPECT_EQ(rate, 25u);
        EXPECT_EQ(screen.GetDataRate(), 2000000u);
    } else {
        // A block that is too short or of another type still lets the probe succeed, with an
        // unknown codec and no frame rate.
        EXPECT_EQ(name, CString("Unknown"));
        EXPECT_EQ(rate, 0u);
    }
}

// The sizes sit at the limits of the structures. VIDEOINFOHEADER2 takes 112 bytes, so 100 is too
// short; the MPEG-2 form is longer than the 112 given; and VIDEOINFOHEADER takes 88, one more than
// 87.
INSTANTIATE_TEST_SUITE_P(Blocks, VideoFormatTest,
                         ::testing::Values(FormatCase{"VideoInfo2Of100Bytes", FORMAT_VideoInfo2, 100, false},
                                           FormatCase{"VideoInfo2Of112Bytes", FORMAT_VideoInfo2, 112, true},
                                           FormatCase{"Mpeg2VideoOf112Bytes", FORMAT_MPEG2Video, 112, false},
                                           FormatCase{"VideoInfoOf87Bytes", FORMAT_VideoInfo, 87, false},
                                           FormatCase{"OtherFormat", FORMAT_WaveFormatEx, 200, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoImportTest, AVideoNamedOnlyByItsExtensionGives51AndIsRemoved)
{
    const QString path = Avi(QStringLiteral("x.avi"));
    const QString bare = packages + QStringLiteral("/.wmv");
    // Without its extension the name is empty, so there is nothing to call the recording. The
    // content is still a valid AVI, which leaves the name as the reason for the failure.
    ASSERT_TRUE(QFile::rename(path, bare));
    int result = -1;
    auto recording = Import(bare, &result);
    EXPECT_EQ(result, 51);
    // Recording folders are named by GUID and so contain hyphens; finding none shows that the
    // folder of the failed import is gone.
    EXPECT_TRUE(QDir(projectFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).filter("-").isEmpty());
}

} // namespace
