// Saving a recording: what MOD_DATA holds after a save and a reopen, the
// files that cannot be written (a folder in the file's place), the Session
// element, "StudyConfig.xml", the move to a new project folder and a kill
// in the middle of a save.
#include <presenter/clips/MovieClip.h>
#include "RecordingTestSupport.h"

#include <project/RecordingFiles_p.h>

#include <utility/QVXXmlString.h>

#include <csignal>

using namespace project_test;

class RecordingSaveTest : public RecordingTest
{
protected:
    std::shared_ptr<QVXSorvaSession> OpenFresh()
    {
        // The folder is made only on the first call of a test. Later calls open the same recording
        // again, with whatever earlier saves left in it.
        if (!QFileInfo::exists(projectFolder + QLatin1Char('/') + QString::fromStdU16String(GuidText(0x21)))) {
            const QString folder = Make(Spec());
            TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
        }
        auto recording = NewRecording();
        // An ASSERT cannot stand in a function that returns a value, so a failed open is only
        // noted here and the recording is returned all the same.
        EXPECT_EQ(OpenRecording(recording), 0);
        return recording;
    }

    // Segments, a clip, folders of every kind and answers.
    void Edit(QVXSorvaSession& recording)
    {
        // The markers' and tasks' folders are added as tree folders, while the folders of the
        // segment and the clip are set on the objects themselves; the reopened recording must list
        // all four.
        auto segment = std::make_shared<CSessionSegment>();
        segment->SetName(u"Checkout");
        segment->SetFolder(u"Shop\\Pay");
        segment->SetTime(10000000);
        segment->SetEndTime(25000000);
        recording.GetSegments().push_back(segment);
        auto clip = std::make_shared<CMovieClip>(&recording.GetGUID());
        clip->SetName(u"Best moment");
        clip->SetFolder(u"Highlights");
        clip->SetStartTime(5);
        clip->SetEndTime(9);
        recording.GetMovieClips().push_back(clip);
        recording.AddTreeFolder(u"Markers\\Odd", QVXSorvaSession::KindMarkers);
        recording.AddTreeFolder(u"Tasks\\Long", QVXSorvaSession::KindTasks);
        CBaseConfigItemAnswer answer;
        answer.m_editAnswer = u"Easy";
        answer.m_choices.Add(2);
        recording.SetSurveyAnswers({answer});
    }

    // The common stem of the recording's own files: a caller adds an ending such as .seg. The
    // survey file does not use it.
    QString Base() const { return ModData() + QLatin1Char('/') + QString::fromStdU16String(GuidText(0x21)); }
};

TEST_F(RecordingSaveTest, SaveAndReopenKeepSegmentsClipsFoldersAndAnswers)
{
    auto recording = OpenFresh();
    Edit(*recording);
    EXPECT_TRUE(recording->IsModified());
    EXPECT_EQ(recording->Save(), 0);
    EXPECT_FALSE(recording->IsModified());
    EXPECT_FALSE(recording->IsSurveyEdited());
    for (const char* ending : {".seg", ".smc", ".bmkf", ".ttkf", ".smcf"})
        EXPECT_TRUE(QFileInfo::exists(Base() + QLatin1String(ending))) << ending;
    EXPECT_TRUE(QFileInfo::exists(ModData() + QStringLiteral("/SurveyEdits.surv")));
    EXPECT_TRUE(QDir(ModData()).entryList({QStringLiteral("*.tmp")}, QDir::Files).isEmpty()) << "no leftovers";
    recording->Unload();

    auto reopened = NewRecording();
    ASSERT_EQ(OpenRecording(reopened), 0);
    ASSERT_EQ(reopened->GetSegments().size(), 1u);
    EXPECT_EQ(Q(reopened->GetSegments()[0]->GetNameText()), QStringLiteral("Checkout"));
    EXPECT_EQ(reopened->GetSegments()[0]->GetEndTime(), 25000000);
    ASSERT_EQ(reopened->GetMovieClips().size(), 1u);
    // The first recording's clip is still read after its Unload, so the comparison relies on
    // Unload keeping the clip list.
    EXPECT_TRUE(dynamic_cast<CMovieClip&>(*reopened->GetMovieClips()[0])
                    .IsEqual(dynamic_cast<CMovieClip&>(*recording->GetMovieClips()[0])));
    for (auto [kind, folder] :
         {std::pair{QVXSorvaSession::KindMarkers, "Markers\\Odd"}, std::pair{QVXSorvaSession::KindTasks, "Tasks\\Long"},
          std::pair{QVXSorvaSession::KindSegments, "Shop\\Pay"},
          std::pair{QVXSorvaSession::KindVideoClips, "Highlights"}}) {
        const CStringArray* list = reopened->GetTreeFolders(kind);
        ASSERT_EQ(list->GetSize(), 1) << folder;
        EXPECT_EQ(Q((*list)[0]), QLatin1String(folder));
    }
    ASSERT_EQ(reopened->GetSurveyAnswers().size(), 1u);
    EXPECT_EQ(Q(reopened->GetSurveyAnswers()[0].m_editAnswer), QStringLiteral("Easy"));
    ASSERT_EQ(reopened->GetSurveyAnswers()[0].m_choices.GetSize(), 1);
    EXPECT_EQ(reopened->GetSurveyAnswers()[0].m_choices[0], 2);
}

TEST_F(RecordingSaveTest, AFileThatCannotBeWrittenFailsTheSaveWithItsCodeAndKeepsTheFlag)
{
    struct Row {
        const char* what;
        // Either an ending to put after Base(), or the word SURVEY for the one file that has a
        // fixed name.
        QString blocked;
        int expected;
    };
    // Segments have a code of their own, 32; the clips and the three folder lists share 33, and
    // the survey edits give 55.
    const Row rows[] = {
        {"segments", QStringLiteral(".seg.tmp"), 32},        {"video clips", QStringLiteral(".smc.tmp"), 33},
        {"marker folders", QStringLiteral(".bmkf.tmp"), 33}, {"task folders", QStringLiteral(".ttkf.tmp"), 33},
        {"clip folders", QStringLiteral(".smcf.tmp"), 33},   {"survey edits", QStringLiteral("SURVEY"), 55},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto recording = OpenFresh();
        // From the second row on the recording opens with what the row before saved, and Edit adds
        // to it; the checks here therefore count no segments or clips.
        Edit(*recording);
        // A folder where the temporary file must go.
        const QString blocked = row.blocked == QStringLiteral("SURVEY")
                                    ? ModData() + QStringLiteral("/SurveyEdits.surv.tmp")
                                    : Base() + row.blocked;
        // A folder at the temporary file's path makes the open fail for every user, where taking
        // away write permission would not stop root.
        QDir().mkpath(blocked);
        EXPECT_EQ(recording->Save(), row.expected);
        EXPECT_TRUE(recording->IsModified() || recording->IsSurveyEdited());

        // The element is still written, and the answer tells of the failure.
        QVXXmlString document;
        // The return value tells of the files, not of the element, so a caller gets false together
        // with a filled document. The blocking folder must still be in place here.
        EXPECT_FALSE(recording->WriteXml(document));
        EXPECT_TRUE(Q(document).contains(QString::fromStdU16String(GuidText(0x21)))) << Q(document).toStdString();

        QDir(blocked).removeRecursively();
        EXPECT_EQ(recording->Save(), 0) << "the next save succeeds";
        EXPECT_FALSE(recording->IsModified());
        recording->Unload();
    }
}

TEST_F(RecordingSaveTest, TheSessionElementNamesTheRecording)
{
    auto recording = OpenFresh();
    recording->SetName(u"Ann <Lab>");
    QVXXmlString document;
    EXPECT_TRUE(recording->WriteXml(document));
    const QString text = Q(document);
    EXPECT_TRUE(text.contains(QStringLiteral("<SessionGUID>") + QString::fromStdU16String(GuidText(0x21))));
    // The angle brackets of the name must come out as entities, or the element would no longer be
    // well-formed.
    EXPECT_TRUE(text.contains(QStringLiteral("<SessionName>Ann &lt;Lab&gt;</SessionName>"))) << text.toStdString();

    QVXSorvaSession unnamed(Project());
    unnamed.SetGUID(GuidOf(0x33));
    QVXXmlString bare;
    EXPECT_TRUE(unnamed.WriteXml(bare));
    // A recording without a name gets no element at all, not an empty one.
    EXPECT_FALSE(Q(bare).contains(QStringLiteral("SessionName")));
}

TEST_F(RecordingSaveTest, StudyConfigIsWrittenOnlyWhenTheStudysDefinitionDiffers)
{
    auto recording = OpenFresh();
    auto* study = new CTavexStudy();
    // The study starts with the very definition the recording carries, so the first save has no
    // difference to record.
    study->GetStudyConfig() = recording->GetOwnStudyConfig();
    Project()->AppendStudy(study);
    study->AddSession(recording, false);
    study->Release();
    const QString file = ModData() + QStringLiteral("/StudyConfig.xml");

    EXPECT_EQ(recording->Save(), 0);
    EXPECT_FALSE(QFileInfo::exists(file)) << "equal definitions";

    // The difference arises in the study alone; the test makes no edit to the recording before the
    // save that writes the file.
    study->GetStudyConfig().SetStudyName(u"Renamed study");
    EXPECT_EQ(recording->Save(), 0);
    ASSERT_TRUE(QFileInfo::exists(file));
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QByteArray bytes = read.readAll();
    ASSERT_GE(bytes.size(), 2);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    // The file is UTF-16 with a two-byte mark in front: the text starts at byte 2, and 102 bytes
    // would hold 50 code units.
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" ?>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Renamed study")));
    EXPECT_TRUE(text.contains(QStringLiteral("<Validation>")));

    // A definition file that cannot be written is passed over; the old one stays.
    study->GetStudyConfig().SetStudyName(u"Renamed again");
    // Unlike the files in the table of the failing-save test, this one may fail without changing
    // the result: the save still gives 0 and the file keeps the first new name.
    QDir().mkpath(file + QStringLiteral(".tmp"));
    EXPECT_EQ(recording->Save(), 0);
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), bytes);
}

TEST_F(RecordingSaveTest, MovingToItsOwnProjectFolderGives2AndAMoveRepointsTheFiles)
{
    auto recording = OpenFresh();
    EXPECT_EQ(recording->MoveToProjectFolder(C(projectFolder)), 2);

    const QString other = home + QStringLiteral("/Copy");
    // 9 means that the target project folder does not exist; once it does, 8 means that the
    // recording's files in it are incomplete.
    EXPECT_EQ(recording->MoveToProjectFolder(C(other)), 9);
    QDir().mkpath(other);
    EXPECT_EQ(recording->MoveToProjectFolder(C(other)), 8);
    const QString guid = QString::fromStdU16String(GuidText(0x21));
    const QString copied = other + QLatin1Char('/') + guid;
    // The test does the copying itself: the method only checks that the files are there and then
    // points the recording at them.
    for (const char* sub : {"/RO_DATA", "/MOD_DATA", "/TMP_DATA"})
        QDir().mkpath(copied + QLatin1String(sub));
    WriteFile(copied + QStringLiteral("/RO_DATA/SessionSummary.xml"));
    WriteFile(copied + QStringLiteral("/RO_DATA/Rec1.scr.asf"));
    EXPECT_EQ(recording->MoveToProjectFolder(C(other)), 8) << "the camera file was not copied";
    // A refused move leaves the recording on its old folder, so a caller can complete the copy and
    // try again.
    EXPECT_EQ(Q(recording->GetRecordingFolder()), projectFolder + QLatin1Char('/') + guid);
    WriteFile(copied + QStringLiteral("/RO_DATA/Rec1.cam.asf"));
    EXPECT_EQ(recording->MoveToProjectFolder(C(other)), 0);
    EXPECT_EQ(Q(recording->GetRecordingFolder()), copied);
    EXPECT_EQ(Q(recording->GetModifiedDataFolder()), copied + QStringLiteral("/MOD_DATA"));
    CStringArray files;
    ASSERT_EQ(recording->GetMediaFiles(QVXSorvaSession::KindCamera, files), 1);
    EXPECT_EQ(Q(files[0]), copied + QStringLiteral("/RO_DATA/Rec1.cam.asf"));
    EXPECT_EQ(recording->MoveToProjectFolder(C(other)), 2);
}

TEST_F(RecordingSaveTest, FoldersAreMadeOnceAndOnlyForANamedClosedRecording)
{
    QVXSorvaSession recording(Project());
    ASSERT_TRUE(recording.SetGUID(GuidOf(0x44)));
    EXPECT_EQ(recording.CreateFolders(C(home + QStringLiteral("/nowhere")), true), 9);
    EXPECT_EQ(recording.CreateFolders(C(projectFolder), false), 8) << "missing without create";
    EXPECT_EQ(recording.CreateFolders(C(projectFolder), true), 0);
    EXPECT_FALSE(recording.GetTemporaryFolder().IsEmpty());

    QVXSorvaSession twin(Project());
    ASSERT_TRUE(twin.SetGUID(GuidOf(0x44)));
    // With the create flag an existing folder is an error, which keeps two recordings with one
    // GUID out of the same place; the refused one is left without paths.
    EXPECT_EQ(twin.CreateFolders(C(projectFolder), true), 13) << "the folder exists";
    EXPECT_TRUE(twin.GetRecordingFolder().IsEmpty());
    EXPECT_TRUE(twin.GetDataFolder().IsEmpty());

    // A file in place of a sub-folder.
    QVXSorvaSession blocked(Project());
    ASSERT_TRUE(blocked.SetGUID(GuidOf(0x45)));
    const QString folder = projectFolder + QLatin1Char('/') + Q(blocked.GetGUIDString());
    WriteFile(folder + QStringLiteral("/MOD_DATA"));
    // The flag is false because the recording's folder exists already; with true the call would
    // stop at 13 before it reaches the sub-folder.
    EXPECT_EQ(blocked.CreateFolders(C(projectFolder), false), 15);
    EXPECT_FALSE(blocked.GetDataFolder().IsEmpty()) << "the steps before stay";
    EXPECT_TRUE(blocked.GetModifiedDataFolder().IsEmpty());

    auto open = OpenFresh();
    EXPECT_EQ(open->CreateFolders(C(projectFolder), false), 2);
}

TEST_F(RecordingSaveTest, AKillDuringASaveLeavesTheOldFilesWhole)
{
    auto recording = OpenFresh();
    Edit(*recording);
    ASSERT_EQ(recording->Save(), 0);
    QFile segments(Base() + QStringLiteral(".seg"));
    ASSERT_TRUE(segments.open(QIODevice::ReadOnly));
    const QByteArray before = segments.readAll();
    segments.close();

    // More segments, then the process dies between writing and renaming.
    recording->GetSegments().push_back(std::make_shared<CSessionSegment>());
    // The segment went straight into the list, so the test raises the flag itself ahead of the
    // save.
    recording->SetModified(true);
    // This style starts the test program anew for the child and runs this test up to the
    // statement, rather than forking in the midst of other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process, so neither the hook nor the kill reaches this one.
    // SIGKILL cannot be caught, and no destructor gets a chance to tidy the files.
    EXPECT_EXIT(
        {
            tavex::project::SetBeforeReplaceHookForTesting([] { std::raise(SIGKILL); });
            recording->Save();
        },
        ::testing::KilledBySignal(SIGKILL), "");
    ASSERT_TRUE(segments.open(QIODevice::ReadOnly));
    EXPECT_EQ(segments.readAll(), before);
    segments.close();
    auto reopened = NewRecording();
    recording->Unload();
    ASSERT_EQ(OpenRecording(reopened), 0);
    // Only the segment from Edit; the one added before the kill never reached the file.
    EXPECT_EQ(reopened->GetSegments().size(), 1u);
}
