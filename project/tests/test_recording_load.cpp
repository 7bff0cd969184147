// Opening generated recording folders: the summary's codes, the media files
// each format version looks for, the time base, the description, survey
// answers, item files and marker definitions, and the open's own refusals.
#include "RecordingTestSupport.h"

#include <config/RecordingMarkers.h>

#include <utility/QVXXmlString.h>

using namespace project_test;

namespace {

// Stands in for the application when a recording asks for the general marker list. The list is
// null until a test sets it.
class ShellWithMarkers : public FakeShell
{
public:
    const CRecordingMarkers* GetApplicationMarkers() const override { return markers; }
    // Not owned; the list must outlive the recordings that are opened while this shell is
    // installed.
    const CRecordingMarkers* markers = nullptr;
};

} // namespace

class RecordingLoadTest : public RecordingTest
{
};

TEST_F(RecordingLoadTest, TheSummarysFacesGiveThePartsCodes)
{
    // The change is a plain function pointer, so the lambdas below cannot capture anything. A
    // version of 0 means that the row does not check it.
    struct Row {
        const char* what;
        void (*change)(gen::SummarySpec&);
        int expected;
        DWORD version;
    };
    // The version rows sit on both edges of the accepted range: 0xFFFF and 0x20001 are refused
    // with 47, while 0x10000, which a missing FileVersion counts as, and 0x20000 open. A refused
    // version can still be read back from the recording.
    const Row rows[] = {
        {"another GUID", [](gen::SummarySpec& s) { s.guid = GuidText(0x77); }, 21, 0},
        {"FileVersion 0x20001", [](gen::SummarySpec& s) { s.fileVersion = 0x20001u; }, 47, 0x20001},
        {"FileVersion 0xFFFF", [](gen::SummarySpec& s) { s.fileVersion = 0xFFFFu; }, 47, 0xFFFF},
        {"no FileVersion", [](gen::SummarySpec& s) { s.fileVersion.reset(); }, 0, 0x10000},
        {"highest FileVersion", [](gen::SummarySpec& s) { s.fileVersion = 0x20000u; }, 0, 0x20000},
        {"no segments", [](gen::SummarySpec& s) { s.segments.clear(); }, 24, 0x10100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        gen::SummarySpec recipe = Spec();
        row.change(recipe);
        const QString folder = Make(recipe);
        // The rows differ in version and so in the media names looked for. Touching both sets
        // keeps the missing-file code 26 from hiding the code under test.
        TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf"), QStringLiteral("Rec1.avi"),
                            QStringLiteral("Rec1.cvd.avi"), QStringLiteral("Rec1.wav")});
        auto recording = NewRecording();
        EXPECT_EQ(OpenRecording(recording), row.expected);
        EXPECT_EQ(recording->GetStatus(), row.expected);
        if (row.version) {
            EXPECT_EQ(recording->GetFormatVersion(), row.version);
        }
        // The recording holds on to itself only after a successful open; a refused one is kept
        // alive by the test's pointer alone.
        EXPECT_EQ(recording->HasSelfReference(), row.expected == 0);
        // The recording lets go of its folder before that is deleted, and the next row then starts
        // with a fresh one.
        recording->Unload();
        QDir(folder).removeRecursively();
    }
}

TEST_F(RecordingLoadTest, AMissingOrUnreadableSummaryFailsTheLoad)
{
    const QString folder = Make(Spec());
    const QString summary = folder + QStringLiteral("/RO_DATA/SessionSummary.xml");
    // Windows does not delete a read-only file, so write permission is granted before the removal.
    QFile::setPermissions(summary, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(summary);
    auto missing = NewRecording();
    EXPECT_EQ(OpenRecording(missing), 26);
    // Code 26 comes with the path that was looked for, so the user can be told which file is
    // absent.
    ASSERT_EQ(missing->GetMissingFiles().GetSize(), 1);
    EXPECT_TRUE(Q(missing->GetMissingFiles()[0]).endsWith(QStringLiteral("SessionSummary.xml")));

    // A folder in the file's place cannot be read as a summary.
    QDir().mkpath(summary);
    auto folderInPlace = NewRecording();
    EXPECT_EQ(OpenRecording(folderInPlace), 26);

    // A summary without its sections.
    QDir(summary).removeRecursively();
    WriteFile(summary, "<SorvaneConfig></SorvaneConfig>");
    auto empty = NewRecording();
    // The file exists and is well-formed XML, so this is 20 for unusable content and not 26 for a
    // missing file.
    EXPECT_EQ(OpenRecording(empty), 20);
}

TEST_F(RecordingLoadTest, EachFormatVersionLooksForItsOwnMediaNamesAndListsAMissingFileOnce)
{
    // An imported extension replaces .scr.asf for screen and audio alike; the camera keeps its own
    // name.
    struct Row {
        DWORD version;
        std::u16string importedExtension;
        QStringList expected; // screen, audio, camera as looked for
    };
    // 0x100FF is the last version before the names change at 0x10100. Below that the sound has a
    // .wav file of its own; from there on it is looked for in the screen file, which is why the
    // first two names are equal.
    const Row rows[] = {
        {0x100FF, u"", {QStringLiteral("Rec1.avi"), QStringLiteral("Rec1.wav"), QStringLiteral("Rec1.cvd.avi")}},
        {0x10100,
         u"",
         {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")}},
        {0x10100, u".wmv", {QStringLiteral("Rec1.wmv"), QStringLiteral("Rec1.wmv"), QStringLiteral("Rec1.cam.asf")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        gen::SummarySpec recipe = Spec();
        recipe.fileVersion = row.version;
        recipe.importedVideoExt = row.importedExtension;
        const QString folder = Make(recipe);
        // Nothing on disk: every file is listed as missing, the shared
        // screen and audio file once.
        auto recording = NewRecording();
        EXPECT_EQ(OpenRecording(recording), 26);
        QStringList missing;
        for (INT_PTR i = 0; i < recording->GetMissingFiles().GetSize(); ++i)
            missing << QFileInfo(Q(recording->GetMissingFiles()[i])).fileName();
        QStringList expected = row.expected;
        // Keeps the first of equal names, so {scr, scr, cam} becomes {scr, cam}. The comparison
        // thus also fixes the order of the missing list.
        expected.removeDuplicates();
        EXPECT_EQ(missing, expected);

        // With the files there, each kind's list names them.
        TouchMedia(folder, row.expected);
        auto found = NewRecording();
        EXPECT_EQ(OpenRecording(found), 0);
        CStringArray files;
        // In the same order as the names in Row::expected, since k indexes both.
        const DWORD kinds[] = {QVXSorvaSession::KindScreen, QVXSorvaSession::KindAudio, QVXSorvaSession::KindCamera};
        for (int k = 0; k < 3; ++k) {
            // Stops the test on any other count, because files[0] is read next.
            ASSERT_EQ(found->GetMediaFiles(kinds[k], files), 1);
            EXPECT_EQ(QFileInfo(Q(files[0])).fileName(), row.expected[k]);
        }
        EXPECT_EQ(found->GetMediaFiles(QVXSorvaSession::KindSummary, files), 1);
        // An exact comparison with 0x1481: a kind too many fails it just as a missing one does.
        EXPECT_EQ(found->GetPresentKinds(), 0x1u | 0x80u | 0x400u | 0x1000u);
        found->Unload();
        QDir(folder).removeRecursively();
    }
}

TEST_F(RecordingLoadTest, NamesThatLeaveTheDataFolderCountAsMissing)
{
    // The names climb out of the folder, step into a subfolder or carry a drive. From RO_DATA the
    // first one leads two levels up into the project folder, where the file written below would
    // match. A lone backslash is refused as well, even where the file system allows it in a name.
    for (const char16_t* name : {u"..\\..\\secret", u"../x", u"sub/Rec1", u"C:Rec1", u"a\\b"}) {
        gen::SummarySpec recipe = Spec();
        recipe.segments[0].baseName = name;
        const QString folder = Make(recipe);
        // Even a file where the name points is never taken.
        WriteFile(projectFolder + QStringLiteral("/secret.scr.asf"));
        auto recording = NewRecording();
        // A refused name has no code of its own; it is reported as a missing file.
        EXPECT_EQ(OpenRecording(recording), 26) << QString::fromStdU16String(name).toStdString();
        CStringArray files;
        EXPECT_EQ(recording->GetMediaFiles(QVXSorvaSession::KindScreen, files), 0);
        QDir(folder).removeRecursively();
    }
}

TEST_F(RecordingLoadTest, MediaNamesMatchWithoutRegardToCase)
{
    const QString folder = Make(Spec());
    // Both files are there, but spelled differently from the Rec1.scr.asf and Rec1.cam.asf that
    // the version looks for.
    TouchMedia(folder, {QStringLiteral("REC1.SCR.ASF"), QStringLiteral("rec1.Cam.asf")});
    auto recording = NewRecording();
    EXPECT_EQ(OpenRecording(recording), 0);
    CStringArray files;
    ASSERT_EQ(recording->GetMediaFiles(QVXSorvaSession::KindCamera, files), 1);
    // The list must give the spelling found on disk. On a case-sensitive file system the name as
    // looked for would not exist.
    EXPECT_TRUE(QFileInfo::exists(Q(files[0])));
}

TEST_F(RecordingLoadTest, TheTimeBaseStartsAtTheEarlierOfScreenAndCamera)
{
    // Ticks as the summary stores them: s and e are the start and end of the screen video, c and d
    // those of the camera.
    struct Row {
        ULONGLONG frequency;
        ULONGLONG s, e, c, d;
        LONGLONG screenStart, screenStop, cameraStart, cameraStop;
    };
    // First row: the base is the smaller start, 3000. At 1000 ticks a second the screen starts at
    // (5000 - 3000) / 1000 = 2 s, or 20000000 units, and stops at 62 s; the camera runs from 0 to
    // 61 s. The second row swaps the two.
    const Row rows[] = {
        {1000, 5000, 65000, 3000, 64000, 20000000, 620000000, 0, 610000000},
        {1000, 3000, 64000, 5000, 65000, 0, 610000000, 20000000, 620000000},
        {1000, 4000, 4000, 4000, 4000, 0, 0, 0, 0},
        // A summary without a tick frequency gives times 0.
        {0, 5000, 65000, 3000, 64000, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        gen::SummarySpec recipe = Spec();
        recipe.tickFrequency = row.frequency;
        recipe.segments[0] = {u"Rec1", row.s, row.e, row.c, row.d};
        const QString folder = Make(recipe);
        TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
        auto recording = NewRecording();
        // A frequency of 0 must not fail the open either, so that row has to pass here as well.
        ASSERT_EQ(OpenRecording(recording), 0);
        EXPECT_EQ(recording->GetScreenVideoStartTime(0), row.screenStart);
        EXPECT_EQ(recording->GetScreenVideoStopTime(0), row.screenStop);
        EXPECT_EQ(recording->GetCameraVideoStartTime(0), row.cameraStart);
        EXPECT_EQ(recording->GetCameraVideoStopTime(0), row.cameraStop);
        // Index 0 is the one segment there is. An index beyond it yields 0, so a caller gets a
        // time and no out-of-range access.
        EXPECT_EQ(recording->GetScreenVideoStartTime(1), 0) << "past the end";
        EXPECT_EQ(recording->GetSegmentDuration(1), 0);
        recording->Unload();
        QDir(folder).removeRecursively();
    }
}

TEST_F(RecordingLoadTest, OnlyAFirstFieldNamedDescriptionExactlyGivesTheDescription)
{
    struct Row {
        std::u16string name;
        QString expected;
    };
    const Row rows[] = {
        {u"Description", QStringLiteral("Checkout study")}, {u"description", QString()}, {u"Notes", QString()}};
    for (const Row& row : rows) {
        gen::SummarySpec recipe = Spec();
        // Every row has a proper Description as its second field. That the last two rows expect
        // nothing shows that the search does not go past the first field.
        recipe.userFields = {{row.name, u"Checkout study"}, {u"Description", u"second"}};
        const QString folder = Make(recipe);
        TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
        auto recording = NewRecording();
        ASSERT_EQ(OpenRecording(recording), 0);
        EXPECT_EQ(Q(recording->GetDescription()), row.expected);
        recording->Unload();
        QDir(folder).removeRecursively();
    }
}

TEST_F(RecordingLoadTest, SurveyEditsHideTheSummarysAnswersEvenWithoutTheirElement)
{
    gen::SummarySpec recipe = Spec();
    recipe.surveyAnswers = {u"from the recording"};
    const QString folder = Make(recipe);
    TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});

    auto plain = NewRecording();
    // Without an edits file the answers come straight from the summary; this is the baseline for
    // the two opens below.
    ASSERT_EQ(OpenRecording(plain), 0);
    ASSERT_EQ(plain->GetSurveyAnswers().size(), 1u);
    EXPECT_EQ(Q(plain->GetSurveyAnswers()[0].m_editAnswer), QStringLiteral("from the recording"));

    const QString edits = ModData() + QStringLiteral("/SurveyEdits.surv");
    const std::vector<std::u16string> answers{u"edited", u"second"};
    // Two edited answers over one recorded answer must give 2 and not 3, as the edits replace the
    // summary's list and do not extend it.
    ASSERT_TRUE(gen::WriteBytes(edits, gen::DocumentFileBytes(gen::SurveyEditsText(&answers), true)));
    auto edited = NewRecording();
    ASSERT_EQ(OpenRecording(edited), 0);
    ASSERT_EQ(edited->GetSurveyAnswers().size(), 2u);
    EXPECT_EQ(Q(edited->GetSurveyAnswers()[0].m_editAnswer), QStringLiteral("edited"));

    // Writes an edits document that lacks the answers element. The mere presence of the file hides
    // the summary's answers, so the list ends up empty.
    ASSERT_TRUE(gen::WriteBytes(edits, gen::DocumentFileBytes(gen::SurveyEditsText(nullptr), true)));
    auto hidden = NewRecording();
    ASSERT_EQ(OpenRecording(hidden), 0);
    EXPECT_TRUE(hidden->GetSurveyAnswers().empty());
}

TEST_F(RecordingLoadTest, ItemFilesLoadOrFailWithTheirCodes)
{
    const QString folder = Make(Spec());
    TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
    // Item files sit in the modification folder under the recording's GUID, and the extension
    // tells the kind: .seg for segments, .smc for video clips, .ttkf for task folders.
    const QString base = ModData() + QLatin1Char('/') + QString::fromStdU16String(GuidText(0x21));
    gen::SegmentRecord segment;
    segment.annotation.name = u"Login";
    segment.annotation.folder = u"Tasks\\Login";
    segment.annotation.time = 10000000;
    segment.endTime = 30000000;
    gen::ClipRecord clip;
    clip.name = u"Highlight";
    clip.folder = u"Best\\Of";
    clip.start = 1;
    clip.end = 2;

    struct Row {
        const char* what;
        QString file;
        gen::Bytes bytes;
        int expected;
        std::size_t segments;
        std::size_t clips;
    };
    gen::Bytes damaged = gen::SegmentListBytes({segment});
    // Dropping the last three bytes leaves the record incomplete, so reading runs out of data
    // before its end.
    damaged.resize(damaged.size() - 3);
    gen::Bytes damagedClips = gen::ClipListBytes({clip});
    damagedClips.resize(20);
    // A newer schema is not treated as damage: the recording opens with 0 and simply has no
    // segments. A truncated file fails the whole open, with 28 for segments and 29 for clips.
    const Row rows[] = {
        {"segments", base + QStringLiteral(".seg"), gen::SegmentListBytes({segment, segment}), 0, 2, 0},
        {"a newer segment schema", base + QStringLiteral(".seg"), gen::SegmentListBytes({segment}, 0x10400), 0, 0, 0},
        {"damaged segments", base + QStringLiteral(".seg"), damaged, 28, 0, 0},
        {"video clips", base + QStringLiteral(".smc"), gen::ClipListBytes({clip}), 0, 0, 1},
        {"damaged video clips", base + QStringLiteral(".smc"), damagedClips, 29, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The folder serves all the rows, so both files are cleared first; otherwise the file of
        // an earlier row would decide the result.
        QFile::remove(base + QStringLiteral(".seg"));
        QFile::remove(base + QStringLiteral(".smc"));
        ASSERT_TRUE(gen::WriteBytes(row.file, row.bytes));
        auto recording = NewRecording();
        EXPECT_EQ(OpenRecording(recording), row.expected);
        // The counts are compared after a successful open alone; the rows that fail just check the
        // code.
        if (row.expected == 0) {
            EXPECT_EQ(recording->GetSegments().size(), row.segments);
            EXPECT_EQ(recording->GetMovieClips().size(), row.clips);
        }
        recording->Unload();
    }
    // The segments' folders come back from the segments themselves.
    ASSERT_TRUE(gen::WriteBytes(base + QStringLiteral(".seg"), gen::SegmentListBytes({segment})));
    // The last row left a damaged clip file behind, which would fail this open with 29.
    QFile::remove(base + QStringLiteral(".smc"));
    ASSERT_TRUE(gen::WriteBytes(base + QStringLiteral(".ttkf"), gen::FolderListBytes({u"B", u"A", u"A\\C"})));
    auto recording = NewRecording();
    ASSERT_EQ(OpenRecording(recording), 0);
    const CStringArray* segmentFolders = recording->GetTreeFolders(QVXSorvaSession::KindSegments);
    // The folder path is listed as a single entry; its parent "Tasks" does not get one of its own.
    ASSERT_EQ(segmentFolders->GetSize(), 1);
    EXPECT_EQ(Q((*segmentFolders)[0]), QStringLiteral("Tasks\\Login"));
    const CStringArray* taskFolders = recording->GetTreeFolders(QVXSorvaSession::KindTasks);
    // Three folders were stored but two are listed: "A" is already implied by "A\C" and drops out.
    // The rest is sorted, so "B", stored first, comes last.
    ASSERT_EQ(taskFolders->GetSize(), 2);
    EXPECT_EQ(Q((*taskFolders)[0]), QStringLiteral("A\\C"));
    EXPECT_EQ(Q((*taskFolders)[1]), QStringLiteral("B"));
    // Rebuilding folders while loading must not count as an edit, because Open refuses a changed
    // recording with 4.
    EXPECT_FALSE(recording->IsModified());
}

TEST_F(RecordingLoadTest, MarkerDefinitionsComeFromTheFileTheSummaryOrTheApplicationList)
{
    CRecordingMarkers application;
    // The carriage return and the line feed each turn into a space, hence the two spaces between
    // the lines in the expected text.
    application.Add(1, u'A', u"first line\r\nsecond line");
    application.Add(2, u'B', u"");
    ShellWithMarkers markerShell;
    markerShell.markers = &application;
    // Has to be in place before the recordings are opened, since the definitions are settled
    // during the open.
    GetProjectHost().shell = &markerShell;

    struct Row {
        const char* what;
        bool summaryMarkers;
        int file; // 0 none, 1 good, 2 damaged
        QString expectedA;
    };
    // The sources rank file, summary, application list. A source that is absent or unusable passes
    // the choice on to the next one.
    const Row rows[] = {
        {"the file wins", true, 1, QStringLiteral("From the file")},
        {"a damaged file leaves the summary's", true, 2, QStringLiteral("From the summary")},
        {"a damaged file without summary markers takes the application's", false, 2,
         QStringLiteral("first line  second line")},
        {"nothing but the application's list", false, 0, QStringLiteral("first line  second line")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        gen::SummarySpec recipe = Spec();
        if (row.summaryMarkers) {
            recipe.studyName = u"Study";
            recipe.markers = {{1, u"From the summary"}};
        }
        const QString folder = Make(recipe);
        TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
        const QString file = ModData() + QStringLiteral("/MarkerDefinitions.tmmd");
        // The good file has version 0x10300. The other is written in the same way but with
        // 0x10400, and that alone makes it unusable.
        if (row.file == 1)
            gen::WriteBytes(file,
                            gen::DocumentFileBytes(gen::MarkerDefinitionsText(0x10300, {{1, u"From the file"}}), true));
        else if (row.file == 2)
            gen::WriteBytes(file, gen::DocumentFileBytes(gen::MarkerDefinitionsText(0x10400, {{1, u"Too new"}}), true));
        auto recording = NewRecording();
        // A definitions file that cannot be used is skipped and does not fail the open, unlike a
        // damaged segment or clip file.
        ASSERT_EQ(OpenRecording(recording), 0);
        CString definition;
        EXPECT_TRUE(recording->GetOwnStudyConfig().GetMarkerDefinition(1, definition));
        EXPECT_EQ(Q(definition), row.expectedA);
        // These are the rows that fall back to the application list, whose second definition is an
        // empty text and is not copied.
        if (!row.summaryMarkers && row.file != 1) {
            EXPECT_FALSE(recording->GetOwnStudyConfig().GetMarkerDefinition(2, definition)) << "empty ones are left";
        }
        recording->Unload();
        QDir(folder).removeRecursively();
    }
}

TEST_F(RecordingLoadTest, TheSummarysTaskDefinitionsNameTheLoggedTasks)
{
    gen::SummarySpec recipe = Spec();
    recipe.studyName = u"Study";
    // The ids leave a gap, so a lookup by position would be noticed: there are two tasks, yet id 2
    // finds none. The ampersand checks that the name survives being escaped in the XML.
    recipe.tasks = {{1, u"Find the form"}, {7, u"Send & check"}};
    const QString folder = Make(recipe);
    TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
    auto recording = NewRecording();
    ASSERT_EQ(OpenRecording(recording), 0);
    const CStudyConfig& config = recording->GetOwnStudyConfig();
    ASSERT_EQ(config.m_tasks.GetCount(), 2);
    CString name;
    EXPECT_TRUE(config.GetTaskName(1, name));
    EXPECT_EQ(Q(name), QStringLiteral("Find the form"));
    EXPECT_TRUE(config.GetTaskName(7, name));
    EXPECT_EQ(Q(name), QStringLiteral("Send & check"));
    EXPECT_FALSE(config.GetTaskName(2, name)) << "no task the summary does not define";
    recording->Unload();
    QDir(folder).removeRecursively();
}

TEST_F(RecordingLoadTest, AnUnlistedScreenCodecAsksAndNoRefuses)
{
    gen::SummarySpec recipe = Spec();
    recipe.screenCodecName = u"No Such Codec";
    recipe.screenCodecCode = 0x5A5A5A5A;
    const QString folder = Make(recipe);
    TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
    // Both answers are tried on the same folder, so the refused open must leave nothing behind
    // that hinders the second.
    for (int answer : {IDNO, IDYES}) {
        boxes.clear();
        // The answer is captured by value because the installed handler outlives the loop
        // variable.
        tavex::SetMessageBoxHandler([this, answer](const tavex::MessageBoxCall& call) {
            boxes.push_back(call);
            return answer;
        });
        auto recording = NewRecording();
        EXPECT_EQ(OpenRecording(recording), answer == IDNO ? 43 : 0);
        // Going on, the binding reports the marker and task readers that
        // this test does not register.
        ASSERT_EQ(boxes.size(), answer == IDNO ? 1u : 3u);
        // The codec question comes before the other boxes and quotes the name from the summary, so
        // the user can tell which codec is meant.
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("\"No Such Codec\""))) << boxes[0].text.toStdString();
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("screen video")));
        recording->Unload();
    }
}

TEST_F(RecordingLoadTest, OpenRefusesWhileChangedAndWithoutAUsableIdentityOrFolder)
{
    const QString folder = Make(Spec());
    TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
    auto recording = NewRecording();
    ASSERT_EQ(OpenRecording(recording), 0);
    recording->SetModified(true);
    // A recording with unsaved changes is refused with 4 before anything is read again; the flag
    // has to be cleared before it can be reopened.
    EXPECT_EQ(recording->Open(recording->GetGUID(), recording), 4);
    recording->SetModified(false);

    // A GUID but no folder.
    auto noFolder = NewRecording();
    EXPECT_EQ(noFolder->Open(noFolder->GetGUID(), noFolder), 18);

    // No GUID yet and no project folder.
    auto unnamed = std::make_shared<QVXSorvaSession>(Project());
    // Without a project file there is no project folder to look in, so the open fails with 9
    // although a GUID is given.
    Project()->SetProjectFile(nullptr);
    EXPECT_EQ(unnamed->Open(GuidOf(0x21), unnamed), 9);
    // With the folder back, the same object opens. The failed attempt has neither tied it to an
    // identity nor made it unusable.
    Project()->SetProjectFile(C(projectFolder + QStringLiteral("/Study.tpr")));
    EXPECT_EQ(unnamed->Open(GuidOf(0x21), unnamed), 0) << "the GUID given is taken";
    // This one was opened by calling Open directly, so the test itself enters it in the fixture's
    // list.
    opened.push_back(unnamed);
}

TEST_F(RecordingLoadTest, TheSessionElementOpensTheNamedRecording)
{
    const QString folder = Make(Spec());
    TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
    struct Row {
        QString element;
        bool opened;
        int status;
    };
    const QString guid = QString::fromStdU16String(GuidText(0x21));
    // An empty and a malformed GUID both give status 1. A well-formed GUID for which the project
    // has no recording gives 8.
    const Row rows[] = {
        {QStringLiteral("<SessionGUID>%1</SessionGUID><SessionName>Ann &amp; Bo</SessionName>").arg(guid), true, 0},
        {QStringLiteral("<SessionGUID></SessionGUID>"), false, 1},
        {QStringLiteral("<SessionGUID>not a guid</SessionGUID>"), false, 1},
        {QStringLiteral("<SessionGUID>%1</SessionGUID>").arg(QString::fromStdU16String(GuidText(0x55))), false, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element.toStdString());
        QVXXmlString element(C(row.element));
        auto recording = std::make_shared<QVXSorvaSession>(Project());
        EXPECT_EQ(recording->ReadXml(element, recording), row.opened);
        EXPECT_EQ(recording->GetStatus(), row.status);
        if (row.opened) {
            // The name is taken from the element with its entity decoded: "Ann &amp; Bo" reads as
            // "Ann & Bo".
            EXPECT_EQ(Q(recording->GetName()), QStringLiteral("Ann & Bo"));
            opened.push_back(recording);
        }
    }
    // An empty identity made no folder.
    EXPECT_EQ(QDir(projectFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{guid});
}

TEST_F(RecordingLoadTest, ASecondLoadListsMediaAndAnswersOnce)
{
    gen::SummarySpec recipe = Spec();
    recipe.surveyAnswers = {u"once"};
    const QString folder = Make(recipe);
    TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
    auto recording = NewRecording();
    ASSERT_EQ(OpenRecording(recording), 0);
    // Loading again without unloading must rebuild the lists. If it appended to them, the counts
    // below would be 2.
    ASSERT_EQ(recording->Load(), 0);
    CStringArray files;
    EXPECT_EQ(recording->GetMediaFiles(QVXSorvaSession::KindScreen, files), 1);
    EXPECT_EQ(recording->GetMediaFiles(QVXSorvaSession::KindCamera, files), 1);
    EXPECT_EQ(recording->GetSurveyAnswers().size(), 1u);
    // The one segment is not entered twice in the time base either: index 1 is still past the end
    // and gives 0.
    EXPECT_EQ(recording->GetScreenVideoStopTime(1), 0);
}
