// Recording packages into new recordings: validation through the summary,
// the password prompt, unpacking, and packages that must fail cleanly.
#include "InstalledReadersSupport.h"

#include <project/PasswordPromptDlg.h>
#include <project/QVXSorvaSession.h>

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

QByteArray Noise(int size, quint32 seed)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (int i = 0; i < size; ++i)
        data[i] = char(random.bounded(256));
    return data;
}

QStringList Tree(const QString& folder)
{
    QStringList names;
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
        InstalledReadersTest::SetUp();
        packages = home + QStringLiteral("/packages");
        QDir().mkpath(packages);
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
        CPasswordPromptDlg::SetScript(previousScript);
        InstalledReadersTest::TearDown();
    }

    pg::PackageSpec Package() const
    {
        pg::PackageSpec recipe;
        recipe.summary = Spec();
        recipe.emptyMedia = {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")};
        recipe.files = {{QStringLiteral("Notes.bin"), Noise(150000, 4)}};
        return recipe;
    }

    QString Make(const pg::PackageSpec& recipe, const QString& name = QStringLiteral("x.rdg"))
    {
        const QString path = packages + QLatin1Char('/') + name;
        EXPECT_TRUE(pg::MakeRecordingPackage(path, recipe));
        return path;
    }

    std::shared_ptr<QVXSorvaSession> Import(const QString& path, int* result)
    {
        auto recording = std::make_shared<QVXSorvaSession>(Project());
        *result = recording->ImportFile(C(path), recording);
        if (*result == 0)
            opened.push_back(recording);
        return recording;
    }

    QString RecordingFolder() const
    {
        return projectFolder + QLatin1Char('/') + QString::fromStdU16String(GuidText(0x21));
    }

    void ExpectImported(const std::shared_ptr<QVXSorvaSession>& recording)
    {
        EXPECT_EQ(recording->GetStatus(), 0);
        EXPECT_EQ(recording->GetGUID(), GuidOf(0x21));
        EXPECT_EQ(recording->GetName(), CString("x"));
        const QString data = RecordingFolder() + QStringLiteral("/RO_DATA");
        EXPECT_EQ(Tree(data), (QStringList{"Notes.bin", "Rec1.cam.asf", "Rec1.scr.asf", "SessionSummary.xml"}));
        for (const QString& name : Tree(data))
            EXPECT_FALSE(QFileInfo(data + '/' + name).permissions() & QFile::WriteOwner) << name.toStdString();
        QFile notes(data + QStringLiteral("/Notes.bin"));
        ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
        EXPECT_EQ(notes.readAll(), Noise(150000, 4));
    }

    QString packages;
    std::vector<CString> answers;
    std::vector<CString> captions;
    CPasswordPromptDlg::Script previousScript;
};

struct VariantCase {
    const char* name;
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
    ASSERT_EQ(result, 0);
    ExpectImported(recording);
    EXPECT_TRUE(answers.empty());
}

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
    answers = {CString("wrong"), CString("right")};
    int result = -1;
    auto recording = Import(Make(recipe), &result);
    ASSERT_EQ(result, 0);
    ExpectImported(recording);
    ASSERT_EQ(captions.size(), 2u);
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
    Import(Make(recipe), &result);
    EXPECT_EQ(result, 41);
    EXPECT_FALSE(QFileInfo::exists(RecordingFolder()));
}

TEST_F(RecordingImportTest, ANewerFormatGives47AndLeavesNothingInTheTemporaryFolder)
{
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
    recipe.withSummary = false;
    int result = -1;
    Import(Make(recipe), &result);
    EXPECT_EQ(result, 5);
    QFile text(packages + QStringLiteral("/text.rdg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no zip");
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
    ASSERT_EQ(
        QProcess::execute("sh", {"-c", QString("cd '%1' && zip -q -s 64k '%2/theirs.zip' *").arg(source, packages)}),
        0);
    QStringList parts;
    for (int n = 1; QFileInfo::exists(packages + QString("/theirs.z%1").arg(n, 2, 10, QLatin1Char('0'))); ++n)
        parts << packages + QString("/theirs.z%1").arg(n, 2, 10, QLatin1Char('0'));
    parts << packages + QStringLiteral("/theirs.zip");
    ASSERT_GE(parts.size(), 2);
    for (int i = 0; i < parts.size(); ++i)
        ASSERT_TRUE(QFile::copy(parts[i], packages + (i == 0 ? QStringLiteral("/x.rdg")
                                                             : QString("/x.r%1").arg(i + 1, 2, 10, QLatin1Char('0')))));
    int result = -1;
    auto recording = Import(packages + QStringLiteral("/x.rdg"), &result);
    ASSERT_EQ(result, 0);
    ExpectImported(recording);
}

TEST_F(RecordingImportTest, ARepeatedImportGives12)
{
    const QString path = Make(Package());
    int result = -1;
    auto first = Import(path, &result);
    ASSERT_EQ(result, 0);
    CTavexStudy* study = Project()->PlaceImportedSession(first);
    ASSERT_NE(study, nullptr);
    study->AddSession(first, false);
    auto second = Import(path, &result);
    EXPECT_EQ(result, 12);
}

struct UnsafeCase {
    const char* name;
    QByteArray entry;
    bool link;
};

class RecordingImportUnsafeTest : public RecordingImportTest, public ::testing::WithParamInterface<UnsafeCase>
{
};

TEST_P(RecordingImportUnsafeTest, FailsAndLeavesTheSiblingTreeUnchanged)
{
    const QString sibling = home + QStringLiteral("/sibling");
    QDir().mkpath(sibling);
    QFile keep(sibling + QStringLiteral("/x"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("keep");
    keep.close();
    const QStringList before = Tree(home + QStringLiteral("/sibling"));

    pg::PackageSpec recipe = Package();
    if (GetParam().link) {
        recipe.linkName = GetParam().entry;
        recipe.linkTarget = sibling.toUtf8();
    } else {
        recipe.rawEntries = {{GetParam().entry, "evil"}};
    }
    int result = -1;
    Import(Make(recipe), &result);
    EXPECT_TRUE(result == 17 || result == 26 || result == 5) << result;
    EXPECT_NE(result, 0);
    EXPECT_FALSE(QFileInfo::exists(RecordingFolder()));
    EXPECT_EQ(Tree(sibling), before);
    QFile again(sibling + QStringLiteral("/x"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), "keep");
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/x")));
}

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
    QRandomGenerator random(9);
    for (int round = 0; round < 16; ++round) {
        QByteArray bad = good;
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
        if (result != 0)
            EXPECT_FALSE(QFileInfo::exists(RecordingFolder())) << round;
        else
            recording->Unload();
        if (QFileInfo::exists(RecordingFolder())) {
            QDirIterator it(RecordingFolder(), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString f = it.next();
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
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        if (bytes.size() < 2 || uchar(bytes[0]) != 0xFF || uchar(bytes[1]) != 0xFE)
            return {};
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                                (bytes.size() - 2) / 2);
        QXmlStreamReader reader(text);
        QStringList sections;
        int depth = 0;
        while (!reader.atEnd()) {
            const auto token = reader.readNext();
            if (token == QXmlStreamReader::StartElement && ++depth == 2)
                sections << reader.name().toString();
            else if (token == QXmlStreamReader::EndElement)
                --depth;
        }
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
    bool audio = true;
    ASSERT_TRUE(std::make_shared<QVXSorvaSession>(Project())->ProbeVideoFile(C(path), identity, audio));
    EXPECT_FALSE(audio);
    const quint64 size = quint64(QFileInfo(path).size());
    EXPECT_EQ(identity.Data1, DWORD(size >> 32));
    EXPECT_EQ(identity.Data3, WORD(size & 0xFFFF));

    int result = -1;
    auto recording = Import(path, &result);
    ASSERT_EQ(result, 0) << result;
    EXPECT_EQ(recording->GetGUID(), identity);
    EXPECT_EQ(recording->GetName(), CString("clip"));
    CString extension;
    recording->GetSummary().GetImportedVideoExt(extension);
    EXPECT_EQ(extension, CString(".avi"));
    DWORD audioSetting = 1;
    recording->GetSettings().GetAudio(audioSetting);
    EXPECT_EQ(audioSetting, 0u);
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

TEST_F(VideoImportTest, AVideoNamedOnlyByItsExtensionGives51AndIsRemoved)
{
    const QString path = Avi(QStringLiteral("x.avi"));
    const QString bare = packages + QStringLiteral("/.wmv");
    ASSERT_TRUE(QFile::rename(path, bare));
    int result = -1;
    auto recording = Import(bare, &result);
    EXPECT_EQ(result, 51);
    EXPECT_TRUE(QDir(projectFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).filter("-").isEmpty());
}

} // namespace
