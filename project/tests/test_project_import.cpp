// Recordings into the project: the study each one joins or gets, and the one
// message a failed import shows.
#include "InstalledReadersSupport.h"

#include <project/ManagerProject.h>
#include <project/PasswordPromptDlg.h>
#include <project/SessionFolderServices.h>
#include <project/TavexStudy.h>
#include <project/Zipper.h>

#include <config/MarkerMap.h>
#include <tools/packagegen/RecordingPackages.h>
#include <utility/FileDialogs.h>

#include <QRandomGenerator>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_project_import {

using namespace project_test;
namespace pg = tavex::packagegen;

namespace {

// The two GUIDs differ in the first field and in the last byte, so studies built from them never
// share an identity, even when their names are equal.
constexpr GUID kStudyGuid = {0x5A11E7C1, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr GUID kOtherStudyGuid = {0x5A11E7C2, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 9}};

// Builds a definition from the three things these tests vary: identity, name and markers. With
// defaultMarkers false the map is emptied explicitly, so two definitions with the same GUID and
// name still differ in their markers.
CStudyConfig Definition(const GUID& guid, const char16_t* name, bool defaultMarkers)
{
    CStudyConfig config;
    config.SetStudyGUID(guid);
    config.SetStudyName(name);
    CMarkerMap markers;
    if (defaultMarkers)
        markers.SetDefaults();
    else
        markers.RemoveAll();
    config.SetMarkerMap(markers);
    return config;
}

// Runs each import against a project of its own and puts back the process-wide hooks afterwards.
// Imported recordings collect in one list, which the tests read by position.
class ProjectImportTest : public InstalledReadersTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the packages folder is placed under its home
        // folder.
        InstalledReadersTest::SetUp();
        packages = home + QStringLiteral("/packages");
        QDir().mkpath(packages);
        savedServices = GetSessionFolderServices();
        // A password prompt is answered with Cancel at once, so no test waits for input. The
        // script that was installed before is kept for TearDown.
        previousScript = CPasswordPromptDlg::SetScript([](CPasswordPromptDlg&) -> INT_PTR { return IDCANCEL; });
    }
    void TearDown() override
    {
        // Recordings are unloaded and released before the base class tears down its part. The loop
        // also covers a test that left early through a failed ASSERT.
        for (const auto& recording : imported)
            recording->Unload();
        imported.clear();
        CPasswordPromptDlg::SetScript(previousScript);
        // The replaced studyDefinition hook captures this fixture, so leaving it installed would
        // let later code call into a destroyed object.
        GetSessionFolderServices() = savedServices;
        InstalledReadersTest::TearDown();
    }

    // Every recording reads as having this study definition.
    void GiveRecordingsDefinition(const CStudyConfig& config)
    {
        // The hook hands out the address of this member, not a copy. The definition therefore has
        // to live in the fixture, and a second call changes what the pointers already handed out
        // refer to.
        recordingDefinition = config;
        GetSessionFolderServices().studyDefinition = [this](QVXSorvaSession&) { return &recordingDefinition; };
    }

    // Puts a study into the project directly, without an import, and returns it so that a test can
    // compare pointers. The local smart pointer drops its reference on return, so the result is
    // usable only while the project keeps the study alive.
    CTavexStudy* AddStudy(const CStudyConfig& config, const char16_t* name)
    {
        CComPtr<CTavexStudy> study;
        // Attach takes over the new object's reference without adding another one.
        study.Attach(new CTavexStudy());
        study->SetStudyConfig(config);
        study->SetName(name, false);
        Project()->AppendStudy(study);
        return study;
    }

    // A recipe that imports without error as it stands: a summary for the given recording id plus
    // two empty media files. Failure tests change one part of it, and lookups by GuidOf(0x21) rely
    // on the default id.
    pg::PackageSpec Package(BYTE guid = 0x21) const
    {
        pg::PackageSpec recipe;
        recipe.summary = Spec(guid);
        recipe.emptyMedia = {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")};
        return recipe;
    }

    QString Make(const pg::PackageSpec& recipe, const QString& name)
    {
        const QString path = packages + QLatin1Char('/') + name;
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns QString.
        EXPECT_TRUE(pg::MakeRecordingPackage(path, recipe));
        return path;
    }

    // Returns 0 on success and otherwise the error code. Successful recordings are added to the
    // list, so after two imports the second one is imported[1].
    int Import(const QString& path) { return Project()->ImportFiles(C(path), imported); }

    QString packages;
    SessionFolderServices savedServices;
    CStudyConfig recordingDefinition;
    std::vector<std::shared_ptr<QVXSorvaSession>> imported;
    CPasswordPromptDlg::Script previousScript;
};

// Guards the premise of the study-matching tests. A set bit from CompareWith means that the part
// agrees: equal GUIDs set StudyPartGuid, while default against empty markers leaves
// StudyPartMarkers clear.
TEST_F(ProjectImportTest, DefinitionsDifferOnlyWhereTheFixtureSaysSo)
{
    const UINT flags = Definition(kStudyGuid, u"A", true).CompareWith(Definition(kStudyGuid, u"A", false));
    ASSERT_TRUE(flags & StudyPartGuid);
    ASSERT_FALSE(flags & StudyPartMarkers);
}

TEST_F(ProjectImportTest, MatchingIdentityAndMarkersJoinThatStudy)
{
    CTavexStudy* existing = AddStudy(Definition(kStudyGuid, u"Usability", true), u"Usability");
    GiveRecordingsDefinition(Definition(kStudyGuid, u"Usability", true));
    ASSERT_EQ(Import(Make(Package(), "x.rdg")), 0);
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(Project()->GetStudies().size(), 1u);
    // Comparing pointers shows that the recording joined the very study added above, not an equal
    // one.
    EXPECT_EQ(Project()->FindStudyOfSession(GuidOf(0x21)), existing);
    EXPECT_FALSE(imported[0]->IsUnreconciled());
    EXPECT_TRUE(Project()->IsSessionInProject(GuidOf(0x21)));
    // The remembered path is the folder of the package, without the file name.
    EXPECT_EQ(CManagerProject::LastImportPath(), CString(packages));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ProjectImportTest, OtherMarkersGiveASameNamedStudyWithTheUnreconciledFlag)
{
    AddStudy(Definition(kStudyGuid, u"Usability", true), u"Usability");
    GiveRecordingsDefinition(Definition(kStudyGuid, u"Usability", false));
    ASSERT_EQ(Import(Make(Package(), "x.rdg")), 0);
    const auto studies = Project()->GetStudies();
    ASSERT_EQ(studies.size(), 2u);
    EXPECT_EQ(studies[1]->GetName(), CString("Usability"));
    // The new study comes after the existing one in the list, so index 1 is the one made by the
    // import.
    EXPECT_EQ(Project()->FindStudyOfSession(GuidOf(0x21)), studies[1]);
    EXPECT_TRUE(imported[0]->IsUnreconciled());
}

TEST_F(ProjectImportTest, NoMatchingIdentityGivesAUniqueNameAndAnEmptyNameGivesStudy)
{
    struct Row {
        const char* what;
        const char16_t* existing; // null: no study yet
        const char16_t* definitionName;
        const char* expected;
    };
    const Row rows[] = {
        {"beside Study", u"Study", u"Study", "Study (2)"},
        {"empty name, none yet", nullptr, u"", "Study"},
        {"empty name beside Study", u"Study", u"", "Study (2)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row needs a fresh project, or the studies of the row before would influence the
        // name. The row text becomes part of the folder name, as in "Project-beside-Study".
        CManagerProject::DestroyInstance();
        OpenProjectIn(QString("Project-%1").arg(QString::fromUtf8(row.what).replace(' ', '-')));
        projectFolder = Project()->GetProjectFolder().qt();
        // The existing study has the other GUID, so an equal name alone must not make the
        // recording join it.
        if (row.existing)
            AddStudy(Definition(kOtherStudyGuid, row.existing, true), row.existing);
        GiveRecordingsDefinition(Definition(kStudyGuid, row.definitionName, true));
        // The pointer difference is the row's index, which gives the packages the names 0.rdg,
        // 1.rdg and 2.rdg.
        ASSERT_EQ(Import(Make(Package(), QString("%1.rdg").arg(&row - rows))), 0);
        const auto studies = Project()->GetStudies();
        ASSERT_FALSE(studies.empty());
        EXPECT_EQ(studies.back()->GetName(), CString(row.expected));
        // Recordings are let go before the next row destroys the project they were imported into.
        for (const auto& recording : imported)
            recording->Unload();
        imported.clear();
    }
}

TEST_F(ProjectImportTest, ARepeatedImportShows533AndTheTextOf12)
{
    const QString path = Make(Package(), "x.rdg");
    ASSERT_EQ(Import(path), 0);
    EXPECT_EQ(Import(path), 12);
    ASSERT_EQ(boxes.size(), 1u);
    CString twelve;
    // The expected text is fetched by code, so the test checks how the message is put together and
    // not the wording for 12.
    QVXSorvaSession::GetErrorText(twelve, 12, false);
    EXPECT_EQ(boxes[0].text, QString("Manager could not import the recording.\r\n") + twelve.qt());
    EXPECT_EQ(imported.size(), 1u);
}

TEST_F(ProjectImportTest, ANewerFormatEndsItsMessageWithTheVersion)
{
    pg::PackageSpec recipe = Package();
    // The version is packed one byte per part: 0x20105 is 0x02, 0x01, 0x05, shown as 2.1.5.
    recipe.summary.fileVersion = 0x20105u;
    EXPECT_EQ(Import(Make(recipe, "x.rdg")), 47);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith("Manager could not import the recording.\r\n"));
    EXPECT_TRUE(boxes[0].text.endsWith(" (2.1.5)")) << boxes[0].text.toStdString();
}

TEST_F(ProjectImportTest, AFailedUnzipShowsTheExtractionCodesAndRemovesTheFolder)
{
    const QString sibling = home + QStringLiteral("/sibling");
    QDir().mkpath(sibling);
    pg::PackageSpec recipe = Package();
    // The entry name climbs out of the extraction folder. The import answers 17, while 527 appears
    // only inside the message as the extraction code.
    recipe.rawEntries = {{"..\\..\\sibling\\x", "evil"}};
    EXPECT_EQ(Import(Make(recipe, "x.rdg")), 17);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains("\r\nExtraction Error: (527)")) << boxes[0].text.toStdString();
    EXPECT_FALSE(boxes[0].text.contains("Extraction Return Error")); // same code as the event's
    EXPECT_FALSE(QFileInfo::exists(projectFolder + '/' + QString::fromStdU16String(GuidText(0x21))));
    EXPECT_TRUE(QDir(sibling).isEmpty());
    EXPECT_TRUE(imported.empty());
}

TEST_F(ProjectImportTest, AnUnzipWhoseEventAndReturnCodesDifferShowsBoth)
{
    // The completion event reports another code than the call answers.
    CZipper::SetEventHookForTesting([](tavex::zip::ZipEventRecord& record) {
        if (record.event == tavex::zip::ZIP_EVENT_COMPLETE && record.code == 527)
            record.code = 526;
    });
    pg::PackageSpec recipe = Package();
    recipe.rawEntries = {{"..\\x", "evil"}};
    const int result = Import(Make(recipe, "x.rdg"));
    // The hook is cleared before the checks, because a failed ASSERT would leave the test with it
    // still installed.
    CZipper::SetEventHookForTesting(nullptr);
    EXPECT_EQ(result, 17);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains("\r\nExtraction Error: (526)\r\nExtraction Return Error: (527)"))
        << boxes[0].text.toStdString();
}

TEST_F(ProjectImportTest, MissingMediaShowsTheListOfFiles)
{
    pg::PackageSpec recipe = Package();
    recipe.emptyMedia.clear();
    EXPECT_EQ(Import(Make(recipe, "x.rdg")), 26);
    ASSERT_EQ(boxes.size(), 1u);
    // The list follows a blank line and is indented by three spaces. "Rec1." fits both media
    // names, so the check does not depend on which is listed first.
    EXPECT_TRUE(boxes[0].text.contains("\r\n\r\n   Rec1.")) << boxes[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(projectFolder + '/' + QString::fromStdU16String(GuidText(0x21))));
}

TEST_F(ProjectImportTest, AFileThatIsNeitherPackageNorVideoShows523And524)
{
    const QString path = packages + QStringLiteral("/broken.avi");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF but nothing more");
    // Closing flushes the text to disk before the import opens the file.
    file.close();
    EXPECT_EQ(Import(path), 5);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QString("Manager could not import the video file.\r\nThe video file may be damaged or may "
                                     "use a codec that does not exist on this computer."));
    EXPECT_TRUE(imported.empty());
}

TEST_F(ProjectImportTest, AnImportedVideoJoinsTheStudyOfTheDefaultDefinition)
{
    GetSessionFolderServices() = savedServices;
    const QString first = packages + QStringLiteral("/one.avi");
    const QString second = packages + QStringLiteral("/two.avi");
    // The lengths differ so that the check on imported[1] can tell the second video from the
    // first.
    ASSERT_TRUE(gen::MakeAvi(first, 1.0));
    ASSERT_TRUE(gen::MakeAvi(second, 2.0));
    ASSERT_EQ(Import(first), 0);
    ASSERT_EQ(Import(second), 0);
    ASSERT_EQ(imported.size(), 2u);
    EXPECT_EQ(Project()->GetStudies().size(), 1u);
    // Start and end of the session: the file's creation time and the video's length after it.
    QVXSorvaSessSummary& summary = imported[1]->GetSummary();
    EXPECT_EQ(summary.GetStartStopTimeResolution(), 10000000u);
    const ULONGLONG start = summary.GetVideoRecTime(TRUE, TRUE, 0);
    const ULONGLONG stop = summary.GetVideoRecTime(TRUE, FALSE, 0);
    // At 10,000,000 ticks per second the two-second video spans about 20,000,000 ticks; a
    // deviation of up to 0.2 seconds is accepted.
    EXPECT_NEAR(double(stop - start) / 1e7, 2.0, 0.2);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ProjectImportTest, ALongPathOrAWrongComponentEndingReopensTheDialogWithAnEmptyList)
{
    // One slash and 260 letters make a path of 261 characters.
    const QString tooLong = '/' + QString(260, 'a');
    const QString rdg = packages + "/x.rdg", avi = packages + "/y.avi";
    struct Row {
        const char* what;
        int kind, recording;
        QStringList first;
        QStringList second;
        const char* title;
        const char* boxStart;
        const char* firstFilter;
    };
    const Row rows[] = {
        {"long recording path",
         1,
         1,
         {rdg, tooLong},
         {rdg, avi},
         "Import Recording",
         "The path name:\n\"/aaa",
         "Tavex Recording (*.rdg)"},
        {"videos first", 1, 0, {tooLong}, {avi}, "Import Video", "The path name:", "Video Files"},
        {"component ending",
         0,
         1,
         {packages + "/c.zip"},
         {packages + "/c.TPCA"},
         "Import Project Components",
         "The file \"",
         "Tavex Project Component Archive"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        boxes.clear();
        std::vector<tavex::FileDialogRequest> requests;
        int round = 0;
        // The first opening gets the refused choice and later ones the good choice. The lambda
        // refers to locals of this loop pass, so the previous chooser is put back right after the
        // call, ahead of any ASSERT that could return.
        auto previous = tavex::SetFileDialogChooser([&](const tavex::FileDialogRequest& request) {
            requests.push_back(request);
            return std::optional<QStringList>(round++ == 0 ? row.first : row.second);
        });
        CStringArray files;
        EXPECT_EQ(CManagerProject::ChooseImportFiles(files, row.kind, row.recording, nullptr), IDOK);
        tavex::SetFileDialogChooser(previous);
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].title, CString(row.title));
        ASSERT_FALSE(requests[0].nameFilters.isEmpty());
        EXPECT_TRUE(requests[0].nameFilters[0].startsWith(row.firstFilter)) << requests[0].nameFilters[0].toStdString();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.startsWith(row.boxStart)) << boxes[0].text.toStdString();
        // Only the second choice may remain. In the first row, keeping the valid x.rdg from the
        // refused round would give three files instead of two.
        ASSERT_EQ(files.GetSize(), row.second.size());
        for (int i = 0; i < row.second.size(); ++i)
            EXPECT_EQ(files[i], CString(row.second[i]));
    }
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ProjectImportTest, ACancelledPasswordPromptShowsNothing)
{
    pg::PackageSpec recipe = Package();
    recipe.password = "pw";
    // The fixture's script cancels the prompt, so the import ends with 41, and unlike the other
    // failures here it raises no message box.
    EXPECT_EQ(Import(Make(recipe, "x.rdg")), 41);
    EXPECT_TRUE(boxes.empty());
}

} // namespace

} // namespace test_project_import
