// Opening, closing and saving whole projects through a main frame of three
// mode frames: the file checks and their codes, older versions, the save
// question, data folders of 1.x projects and failed saves.
#include "TestMainFrame.h"

#include <project/OpenSessionErrorDlg.h>
#include <project/SessionFolderServices.h>
#include <presenter/clips/TitleClip.h>

#include <resources/manager/lifecycle_ids.h>
#include <tools/capturegen/ProjectFolders.h>
#include <utility/XmlDocumentFile.h>

#include <QDirIterator>

using namespace project_test;
namespace gen = tavex::capturegen;

namespace {

// Takes the project through open, save and close with files under the fixture's home folder, and
// checks the results, the message boxes and the state of the main frame. ScriptedSessions stands
// in for reading and writing recordings, reducing each to its GUID and name, and can make chosen
// saves fail. The fixture plays the user: boxes are recorded and answered from handlerAnswers in
// order. Most tests build a project with WriteProject or SavedProject, set the answers and then
// open, save or close it.
CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// Recordings as the project file holds them: identity and name; a name in
// failingWrites makes its save fail, as a full disk would.
struct ScriptedSessions {
    std::vector<CString> failingWrites;
    // How many survey answers a recording has after it is read. It is looked up at read time, so a
    // test can set it after Install but before Open.
    size_t answersOnOpen = 0;

    // The functions capture this object, so it must outlive its installation; TearDown resets the
    // services before the member is destroyed.
    void Install()
    {
        SessionFolderServices& services = GetSessionFolderServices();
        services.readXml = [this](const std::shared_ptr<QVXSorvaSession>& recording, QVXXmlString& content) {
            int cursor = 0;
            CString guid, name;
            content.FindElement(u"SessionGUID", guid, cursor);
            // FindElement moves the cursor, so the second search starts at the beginning again and
            // does not depend on the order of the elements.
            cursor = 0;
            content.FindElement(u"SessionName", name, cursor);
            recording->SetGUIDFromString(guid.qt().toLatin1().constData());
            recording->SetName(name);
            recording->GetSurveyAnswers().resize(answersOnOpen);
            return true;
        };
        services.writeXml = [this](QVXSorvaSession& recording, QVXXmlString& document) {
            document.OpenElement(u"Session");
            document.AddElement(u"SessionGUID", 1, GuidToFolderName(recording.GetGUID()));
            document.AddElement(u"SessionName", 1, recording.GetName());
            document.CloseElement(u"Session");
            // The failure is reported after the elements have been written. A recording in
            // failingWrites is therefore still complete in the document, which the partial save
            // test relies on.
            return std::find(failingWrites.begin(), failingWrites.end(), recording.GetName()) == failingWrites.end();
        };
    }
};

} // namespace

class LifecycleTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, so that the message box handler set below is the one in
        // force.
        ProjectTest::SetUp();
        frame.Install();
        sessions.Install();
        handlerAnswers.clear();
        tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            boxes.push_back(call);
            // Once the prepared answers are used up, OK is the answer. Tests therefore list
            // answers just for the questions and not for the plain messages at the end.
            if (handlerAnswers.empty())
                return IDOK;
            const int answer = handlerAnswers.front();
            handlerAnswers.erase(handlerAnswers.begin());
            return answer;
        });
    }
    void TearDown() override
    {
        // The frame and the services are taken away while the members behind them still exist, and
        // before the base class cleans up.
        TestMainFrame::Uninstall();
        ResetSessionFolderServices();
        ProjectTest::TearDown();
    }

    // A hand-written project file of that version with one empty study.
    QString WriteProject(const QString& folderName, const QString& fileName, const QString& version)
    {
        const QString folder = home + QLatin1Char('/') + folderName;
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + fileName;
        // The version is a decimal number in the file: 131073 is 0x20001, which is version 2.0.1,
        // and 131072 is 0x20000, version 2.0.0.
        const std::u16string text = u"<?xml version=\"1.0\" ?>\n<SorvaneProjectFile>\n<Version>" +
                                    version.toStdU16String() +
                                    u"</Version>\n<TavexStudies>\n<NumStudies>0x0</NumStudies>\n</TavexStudies>\n"
                                    u"</SorvaneProjectFile>\n";
        const gen::Bytes bytes = gen::DocumentFile(text);
        WriteFile(path, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
        return path;
    }

    // An open, saved project of one study with the recordings named.
    QString SavedProject(const QString& folderName, std::initializer_list<const char16_t*> names, int questions = 0)
    {
        const QString folder = OpenProjectIn(folderName);
        auto* study = new CTavexStudy();
        study->SetStudyGUID(GuidOf(0x70));
        study->SetName(u"Study", true);
        for (int i = 0; i < questions; ++i) {
            CUserSurveyItem question;
            question.SetQuestion(u"How was it?");
            study->GetStudyConfig().m_survey.GetQuestions().Add(question);
        }
        Project()->AppendStudy(study);
        // Gives up the reference from new. The study is used again below, which works because the
        // project holds it from AppendStudy on.
        study->Release();
        // Recordings get the ids 0x10, 0x11 and so on in the order of the names, so tests can
        // refer to the first one as GuidOf(0x10).
        BYTE guid = 0x10;
        for (const char16_t* name : names) {
            auto recording = std::make_shared<QVXSorvaSession>(Project());
            recording->SetGUID(GuidOf(guid++));
            recording->SetName(name);
            study->AddSession(recording, true);
        }
        // IDYES is the answer of a save that succeeded. The project stays open afterwards, so a
        // test that wants to read the file back closes it first.
        EXPECT_EQ(Project()->Save(FALSE), IDYES);
        return folder + QStringLiteral("/Study.tpr");
    }

    // Gives an empty text for a missing box, so a failed count does not turn into a read past the
    // end.
    QString BoxText(size_t i) const { return i < boxes.size() ? boxes[i].text : QString(); }

    TestMainFrame frame;
    ScriptedSessions sessions;
    std::vector<int> handlerAnswers;
};

TEST_F(LifecycleTest, FilesThatCannotBeReadOrHaveAWrongVersionFailWithTheirCode)
{
    const QString good = WriteProject(QStringLiteral("Good"), QStringLiteral("Good.tpr"), QStringLiteral("131073"));
    // A folder with a project file's name: the path exists and has the right extension, but is no
    // file.
    QDir().mkpath(home + QStringLiteral("/Folder/Dir.tpr"));
    WriteFile(home + QStringLiteral("/Junk/Junk.tpr"), "not a document");
    // Code 48 stands for a path that fails the file checks, including an extension in capitals.
    // Code 47 is a readable file with a wrong version, and its message adds that version: 131074
    // is 0x20002, shown as 2.0.2. Version 0 is refused in the same way, without the question asked
    // for older projects.
    struct Case {
        QString path;
        int code;
        QString versionText;
    } cases[] = {
        {WriteProject(QStringLiteral("Caps"), QStringLiteral("Caps.TPR"), QStringLiteral("131073")), 48, {}},
        {home + QStringLiteral("/Missing/Missing.tpr"), 48, {}},
        {home + QStringLiteral("/Folder/Dir.tpr"), 48, {}},
        {QString(good).replace(QStringLiteral(".tpr"), QStringLiteral(".tpx")), 48, {}},
        {WriteProject(QStringLiteral("New"), QStringLiteral("New.tpr"), QStringLiteral("131074")), 47,
         QStringLiteral(" (2.0.2)")},
        {WriteProject(QStringLiteral("Zero"), QStringLiteral("Zero.tpr"), QStringLiteral("0")), 47,
         QStringLiteral(" (0.0.0)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        boxes.clear();
        // Put in by hand, so that the empty list at the end proves the failed open took the path
        // out.
        frame.AddToRecentProjects(C(c.path));
        EXPECT_FALSE(Project()->Open(C(c.path)));
        EXPECT_FALSE(Project()->IsOpen());
        ASSERT_EQ(boxes.size(), 1u);
        CString errorText;
        QVXSorvaSession::GetErrorText(errorText, c.code, false);
        CString expected;
        // The expected text is built from the same resources as the message, so the check is on
        // the code and the format, not on the wording.
        expected.Format(IDS_OPEN_PROJECT_FAILED, c.code, errorText.GetString());
        if (c.code == 47)
            expected += Text(IDS_WRONG_PROJECT_VERSION) + C(c.versionText);
        EXPECT_EQ(boxes[0].text, Q(expected));
        EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
        EXPECT_TRUE(frame.recent.empty()) << "the path leaves the recent list";
    }
    // After all the failed opens the frame is enabled again, and the redraw locks and selection
    // holds are back to zero, so each was released on the failure path too.
    EXPECT_TRUE(frame.enabled);
    EXPECT_EQ(frame.analyze.redrawLocks, 0);
    EXPECT_EQ(frame.analyze.selectionHolds, 0);
}

TEST_F(LifecycleTest, AnOlderProjectAsksFirstAndItsFirstSaveAsksAgainAndWritesTheCurrentVersion)
{
    const QString path = WriteProject(QStringLiteral("Old"), QStringLiteral("Old.tpr"), QStringLiteral("131072"));

    // Refusing the conversion is the user's choice, so the question is the one box and no failure
    // message follows.
    handlerAnswers = {IDNO};
    EXPECT_FALSE(Project()->Open(C(path)));
    EXPECT_FALSE(Project()->IsOpen());
    ASSERT_EQ(boxes.size(), 1u) << "No ends the open without a message";
    CString question;
    question.Format(IDS_OPEN_OLDER_PROJECT, u" (2.0.0)");
    EXPECT_EQ(boxes[0].text, Q(question));
    EXPECT_EQ(boxes[0].type & MB_TYPEMASK, MB_YESNO);

    boxes.clear();
    handlerAnswers = {IDYES};
    ASSERT_TRUE(Project()->Open(C(path)));
    EXPECT_TRUE(Project()->IsOpen());
    // Agreeing to open an older project does not count as a change. The old version number is kept
    // until a save.
    EXPECT_FALSE(Project()->IsModified());
    EXPECT_EQ(Project()->GetFileVersion(), 0x20000u);
    EXPECT_EQ(frame.recent.front(), C(path));
    EXPECT_EQ(frame.title, u"Old.tpr - Tavex Manager");
    // One refresh and one relayout for the whole open. The number of disables may be higher, so
    // that check asks for at least one, and what counts is that the frame ends up enabled.
    EXPECT_EQ(frame.graphRefreshes, 1);
    EXPECT_EQ(frame.analyze.relayouts, 1);
    EXPECT_GE(frame.disables, 1);
    EXPECT_TRUE(frame.enabled);

    boxes.clear();
    // Agreeing at the open does not cover the save: replacing the file with the current version
    // needs a second yes.
    handlerAnswers = {IDYES};
    EXPECT_EQ(Project()->Save(TRUE), IDYES);
    ASSERT_EQ(boxes.size(), 1u);
    CString saveQuestion;
    saveQuestion.Format(IDS_SAVE_OLDER_PROJECT, u" (2.0.0)");
    EXPECT_EQ(boxes[0].text, Q(saveQuestion));
    QVXXmlString written;
    {
        // The inner scope closes the archive before the file, in reverse order of their
        // declaration, and lets go of the file before the test continues.
        CFile file;
        ASSERT_TRUE(file.Open(C(path), CFile::modeRead));
        CArchive ar(&file, CArchive::load);
        ar >> written;
    }
    int cursor = 0;
    std::uint32_t version = 0;
    ASSERT_TRUE(written.ReadValue(u"Version", version, cursor, 4));
    EXPECT_EQ(version, 131073u);
    // The version in memory follows the file once the save has succeeded.
    EXPECT_EQ(Project()->GetFileVersion(), kProjectFileVersion);
}

TEST_F(LifecycleTest, OpeningPadsEachRecordingsSurveyAnswersToTheStudysQuestions)
{
    const QString path = SavedProject(QStringLiteral("Survey"), {u"Ann", u"Bob"}, 3);
    Project()->Close(TRUE, FALSE);
    // One answer against three questions, so the open has to add two. It is set before Open
    // because the answers are made while the recordings are read.
    sessions.answersOnOpen = 1;
    ASSERT_TRUE(Project()->Open(C(path)));
    const auto recordings = Project()->GetAllSessions();
    ASSERT_EQ(recordings.size(), 2u);
    for (const auto& recording : recordings) {
        // An ASSERT, since the next line reads the third answer, one of those added and therefore
        // still empty.
        ASSERT_EQ(recording->GetSurveyAnswers().size(), 3u);
        EXPECT_FALSE(recording->GetSurveyAnswers()[2].HasAnswer());
    }
}

TEST_F(LifecycleTest, OpeningOverAModifiedProjectAsksToSaveAndCancelKeepsIt)
{
    const QString other = WriteProject(QStringLiteral("Other"), QStringLiteral("Other.tpr"), QStringLiteral("131073"));
    struct Case {
        bool added;
        // A pending new folder is enough to change the question, as the user would also lose data
        // added since the last save.
        UINT question;
    } cases[] = {{false, IDS_SAVE_CHANGES}, {true, IDS_SAVE_CHANGES_ADDED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.added);
        const QString path = SavedProject(c.added ? QStringLiteral("Added") : QStringLiteral("Plain"), {u"Ann"});
        Project()->SetModified(true);
        if (c.added) {
            QDir().mkpath(home + QStringLiteral("/Added/new"));
            // Registers the folder as new but not yet saved, which selects the second question.
            Project()->AddPendingNewFolder(C(home + QStringLiteral("/Added/new")));
        }
        boxes.clear();
        // Cancel must stop the open before anything of the current project is given up. The checks
        // below look at its path, its modified flag and its recording.
        handlerAnswers = {IDCANCEL};
        EXPECT_FALSE(Project()->Open(C(other)));
        ASSERT_EQ(boxes.size(), 1u);
        CString question;
        question.Format(c.question, C(path).GetString());
        EXPECT_EQ(boxes[0].text, Q(question));
        EXPECT_EQ(boxes[0].type & MB_TYPEMASK, MB_YESNOCANCEL);
        EXPECT_TRUE(boxes[0].type & MB_TOPMOST);
        EXPECT_TRUE(Project()->IsOpen());
        EXPECT_EQ(Project()->GetFilePath(), C(path));
        EXPECT_TRUE(Project()->IsModified());
        EXPECT_EQ(Project()->GetAllSessions().size(), 1u);
        EXPECT_TRUE(frame.enabled);
        // Closes the project, still modified, so that the next case can set up its own.
        Project()->Close(FALSE, FALSE);
    }
}

TEST_F(LifecycleTest, AModeFrameThatRefusesKeepsTheProjectOpen)
{
    SavedProject(QStringLiteral("Refused"), {u"Ann"});
    Project()->SetModified(true);
    // The mode frames are asked before the save question: when one refuses, the close ends as
    // cancelled and no box has appeared, although the project is modified.
    frame.framesLetGo = false;
    EXPECT_EQ(Project()->Close(TRUE, TRUE), CManagerProject::CloseCancelled);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(Project()->IsOpen());
}

TEST_F(LifecycleTest, AFailedOpenLeavesNothingOfWhatItReadForTheNextProject)
{
    // The second study's definition cannot be read, so the load fails after the first study.
    const QString folder = home + QStringLiteral("/Broken");
    const QString good = SavedProject(QStringLiteral("Broken"), {u"Ann"});
    Project()->Close(TRUE, FALSE);
    sessions.answersOnOpen = 0;
    // A reference, so the assignments below change the installed services. They replace what
    // Install put in, and TearDown resets them.
    SessionFolderServices& services = GetSessionFolderServices();
    // The recording keeps the id that SavedProject gave to Ann, but its content counts as
    // unreadable, which brings up the error dialog.
    services.readXml = [](const std::shared_ptr<QVXSorvaSession>& recording, QVXXmlString&) {
        recording->SetGUID(GuidOf(0x10));
        return false;
    };
    services.errorCode = [](const QVXSorvaSession&) { return 30; };
    // Reports success without touching the disk, so the folder check at the end is about the
    // project's own behaviour.
    services.deleteRecording = [](const std::shared_ptr<QVXSorvaSession>&, bool) { return 0; };
    // Cancel in the recording's error dialog stops the load.
    auto previous = COpenSessionErrorDlg::SetScript([](const COpenSessionErrorDlg&) { return IDCANCEL; });
    EXPECT_FALSE(Project()->Open(C(good)));
    COpenSessionErrorDlg::SetScript(previous);
    EXPECT_FALSE(Project()->IsOpen());
    // By now the file path, the folder and a study may already have been filled in. All must be
    // empty again, or they would show up in the next project opened.
    EXPECT_TRUE(Project()->GetStudies().empty());
    EXPECT_TRUE(Project()->GetFilePath().IsEmpty());
    EXPECT_TRUE(Project()->GetProjectFolder().IsEmpty());
    EXPECT_TRUE(QFileInfo::exists(folder)) << "a failed open deletes no folder";
}

TEST_F(LifecycleTest, ASaveThatFailsOnCloseTellsTheUserAndAnswersTwo)
{
    const QString path = SavedProject(QStringLiteral("Failing"), {u"Ann"});
    Project()->SetModified(true);
    // A folder in the temporary file's way: the project file cannot be replaced.
    QFile::remove(path);
    // A folder now stands where the project file was, so the save cannot put its file there.
    QDir().mkpath(path);
    boxes.clear();
    // Answers the save question; the failure message after it gets the default OK.
    handlerAnswers = {IDYES};
    EXPECT_EQ(Project()->Close(TRUE, TRUE), CManagerProject::NotClosedSaveFailed);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(BoxText(1).contains(Q(C(path)))) << BoxText(1).toStdString();
    // The stored error is the same text the user was shown, together with the path.
    EXPECT_FALSE(Project()->GetLastSaveError().IsEmpty());
    EXPECT_TRUE(BoxText(1).contains(Q(Project()->GetLastSaveError())));
    EXPECT_TRUE(Project()->IsOpen());
    // The failed save must leave the project open and modified, so that the user can try again and
    // loses nothing.
    EXPECT_TRUE(Project()->IsModified());
}

TEST_F(LifecycleTest, ARecordingThatFailsToSaveStillWritesTheFileButKeepsTheProjectModified)
{
    const QString path = SavedProject(QStringLiteral("Partial"), {u"Ann", u"Bob"});
    // Ann still saves. The setting stays in force, so the save during the close below fails in the
    // same way.
    sessions.failingWrites = {u"Bob"};
    QDir().mkpath(home + QStringLiteral("/Partial/x.del"));
    // The removal is scheduled under the name x, while the folder on disk is x.del.
    Project()->SchedulePendingRemoval(C(home + QStringLiteral("/Partial/x")));
    Project()->SetModified(true);
    // IDCANCEL here means that the save was not complete, not that nothing was written: the
    // project file itself is on disk.
    EXPECT_EQ(Project()->Save(FALSE), IDCANCEL);
    EXPECT_TRUE(Project()->IsModified());
    EXPECT_TRUE(Project()->GetPendingRemovals().IsEmpty()) << "the file was written, so its folders commit";
    EXPECT_FALSE(Project()->GetLastSaveError().IsEmpty());
    // Closing tells the user and keeps the project.
    handlerAnswers = {IDYES, IDOK};
    boxes.clear();
    // The first box asks whether to save, the second reports the failure. Since saving was asked
    // for and did not fully succeed, the close is called off.
    EXPECT_EQ(Project()->Close(TRUE, TRUE), CManagerProject::NotClosedSaveFailed);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(Project()->IsOpen());
    QVXXmlString written;
    {
        CFile file;
        ASSERT_TRUE(file.Open(C(path), CFile::modeRead));
        CArchive ar(&file, CArchive::load);
        ar >> written;
    }
    // Bob's entry is in the file although his save was reported as failed, because one failing
    // recording does not stop the project file from being written.
    EXPECT_TRUE(written.Find(u"<SessionName>Bob</SessionName>") >= 0);
}

TEST_F(LifecycleTest, ANeverSavedProjectClosedWithoutSavingLosesItsFolder)
{
    const QString folder = home + QStringLiteral("/Fresh");
    // The subfolder makes sure the folder is not empty, so removing it has to include its
    // contents.
    QDir().mkpath(folder + QStringLiteral("/sub"));
    Project()->SetProjectFile(C(folder + QStringLiteral("/Fresh.tpr")));
    // This flag decides the fate of the folder: with No as the answer, a project that has not been
    // saved before is removed from disk along with the close.
    Project()->SetNeverSaved(true);
    Project()->SetModified(true);
    handlerAnswers = {IDNO};
    EXPECT_EQ(Project()->Close(TRUE, TRUE), CManagerProject::Closed);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(Project()->IsOpen());
    // Without a project the title is the program name alone, with no file name in front.
    EXPECT_EQ(frame.title, u"Tavex Manager");
}

TEST_F(LifecycleTest, TheFirstSaveOfA1xProjectMovesItsDataFoldersAndTheSecondSaveFindsThem)
{
    const QString folder = home + QStringLiteral("/Legacy");
    // 66304 is 0x10300, so the major version in the upper half is 1 and the project counts as 1.x.
    const QString path = WriteProject(QStringLiteral("Legacy"), QStringLiteral("Legacy.tpr"), QStringLiteral("66304"));
    // A title clip whose picture lives in the 1.x images folder.
    gen::TitleClipSpec clip;
    clip.name = u"Intro";
    clip.picture = u"intro.png";
    WriteFile(folder + QStringLiteral("/Images/intro.png"), "png");
    const gen::Bytes titles = gen::TitleClipsFile({clip});
    // The title clips lie beside the project file under the same base name, with the extension
    // .stc.
    WriteFile(folder + QStringLiteral("/Legacy.stc"),
              QByteArray(reinterpret_cast<const char*>(titles.data()), static_cast<int>(titles.size())));
    handlerAnswers = {IDYES};
    ASSERT_TRUE(Project()->Open(C(path)));
    std::vector<std::shared_ptr<IProjectClip>> clips;
    Project()->GetTitleClips(clips);
    ASSERT_EQ(clips.size(), 1u);
    // Before any conversion the picture must already be found in the old Images folder.
    ASSERT_TRUE(clips[0]->HasPicture()) << Q(clips[0]->GetImageFilePath()).toStdString();

    boxes.clear();
    handlerAnswers = {IDYES};
    EXPECT_EQ(Project()->Save(TRUE), IDYES);
    // Moving the folders brings no box of its own.
    EXPECT_EQ(boxes.size(), 1u) << "only the conversion question";
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/MOD_Project_Data/Images/intro.png")));
    // Together with the check above this shows a move and not a copy.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Images/intro.png")));
    EXPECT_EQ(Project()->GetFileVersion(), kProjectFileVersion);

    Project()->Close(TRUE, FALSE);
    boxes.clear();
    // Opens the converted project again. The file now has the current version, so no question
    // comes up and the default answer is not needed.
    ASSERT_TRUE(Project()->Open(C(path)));
    EXPECT_TRUE(boxes.empty()) << "the saved file is of the current version";
    Project()->GetTitleClips(clips);
    // The vector still holds the clip from the first open, so a size of 1 also shows that
    // GetTitleClips replaces the contents and does not append to them.
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_TRUE(clips[0]->HasPicture()) << "the picture is found in its new place";
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/MOD_Project_Data/Images/intro.png")));
}
