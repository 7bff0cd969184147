// The project file's text: its studies and their folders of recordings as
// written and read, the older layout without studies, and what happens when
// a listed recording cannot be opened.
#include "ProjectTestSupport.h"

#include <reporter/ReportClip.h>

#include <presenter/clips/MovieClip.h>
#include <project/OpenSessionErrorDlg.h>
#include <project/ProjectListener.h>
#include <project/SessionFolderServices.h>

#include <controls/ProgressScope.h>
#include <resources/manager/project_ids.h>
#include <tools/capturegen/ProjectFolders.h>
#include <utility/XmlDocumentFile.h>

#include <QProcess>

#include <random>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_project_file {

using namespace project_test;
namespace gen = tavex::capturegen;

namespace {

// Project texts, written by the document or made by the generators, are read back and the
// resulting studies, folders and recordings compared. Reading a folder goes through
// SessionFolderServices, whose hooks ScriptedRecordings replaces, so a recording opens or fails by
// its name without real media. When one fails, the fixture's dialog script records what was shown
// and returns the chosen answer, which decides whether the load goes on. The hooks and the script
// point into the fixture, so they are installed in SetUp and taken out in TearDown. Reading twice
// in one test needs DestroyInstance in between to start from an empty document.
CString GuidText(BYTE value)
{
    return GuidToFolderName(GuidOf(value));
}

// Opens a recording from its element as far as the project file goes: its
// identity and name. Names listed in failing do not open.
struct ScriptedRecordings {
    std::vector<CString> failing;
    // Reported for whichever recording fails. The dialog is expected to show it, and a load that
    // is stopped returns it.
    int code = QVXSorvaSession::SE_LOAD_MARKERS;
    // Names in the order of reading. A name from failing is not entered, because the hook returns
    // before this list is reached.
    std::vector<CString> opened;
    std::vector<CString> deleted;
    int deleteResult = 0;
    // One entry for each call of the pause hook: true when the timing is halted, false when it
    // runs on.
    std::vector<bool> pauses;
    // Runs once identity and name are set and the recording counts as opened, so a test can give
    // it the contents that a real load would have brought.
    std::function<void(QVXSorvaSession&)> afterOpen;

    // The hooks capture this object and not copies of its fields, so lists and codes changed after
    // Install still take effect. The object must stay where it is until the services are reset or
    // replaced.
    void Install()
    {
        SessionFolderServices& services = GetSessionFolderServices();
        services.readXml = [this](const std::shared_ptr<QVXSorvaSession>& recording, QVXXmlString& content) {
            int cursor = 0;
            CString guid;
            CString name;
            content.FindElement(u"SessionGUID", guid, cursor);
            // The search moves the cursor, so it goes back to the start and the name is found
            // wherever it stands relative to the identity.
            cursor = 0;
            content.FindElement(u"SessionName", name, cursor);
            // Identity and name are set before the failure check, because a recording that does
            // not open must still be named in the dialog and be deletable.
            recording->SetGUIDFromString(guid.qt().toLatin1().constData());
            recording->SetName(name);
            for (const CString& bad : failing) {
                if (bad == name)
                    return false;
            }
            opened.push_back(name);
            if (afterOpen)
                afterOpen(*recording);
            return true;
        };
        services.errorCode = [this](const QVXSorvaSession&) { return code; };
        // By the time this hook is called the load has already put its own question to the user,
        // so a second confirmation would be a mistake. The attempt is recorded even when the
        // result is an error.
        services.deleteRecording = [this](const std::shared_ptr<QVXSorvaSession>& recording, bool confirm) {
            EXPECT_FALSE(confirm) << "the user was asked already";
            deleted.push_back(recording->GetName());
            return deleteResult;
        };
        services.pauseTiming = [this](bool pause) { pauses.push_back(pause); };
    }
};

// Makes the inside of a folder element, with a count that matches the names given. Identities run
// upwards from 0x40, so {"A", "B", "C"} get 0x40, 0x41 and 0x42. Names go in unescaped and must
// not contain markup characters.
std::u16string SessionsText(std::initializer_list<const char16_t*> names)
{
    std::u16string text = u"<FolderName>Folder</FolderName>\n<NumSessions>" +
                          QString::number(names.size()).toStdU16String() + u"</NumSessions>\n";
    BYTE guid = 0x40;
    for (const char16_t* name : names) {
        text += u"<Session>\n<SessionGUID>" + std::u16string(GuidText(guid++).GetString()) +
                u"</SessionGUID>\n<SessionName>" + name + u"</SessionName>\n</Session>\n";
    }
    return text;
}

// Lists the folder's own recordings in order. Those in sub-folders are not included, which lets
// tests tell a study's main folder from the rest.
std::vector<std::u16string> Names(const CSorvaneSessionFolder& folder)
{
    std::vector<std::u16string> names;
    for (const auto& recording : folder.GetSessions())
        names.emplace_back(recording->GetName().GetString());
    return names;
}

// Merges the announcements into one value, so it tells which kinds arrived but not how often or in
// what order.
class FolderListener : public IProjectListener
{
public:
    BOOL OnProjectChanged(ProjectChangeInfo info) override
    {
        received |= info;
        return TRUE;
    }
    ProjectChangeInfo received;
};

} // namespace

class ProjectFileTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        PlugReporterClips(); // saved graphs are the reporter's
        scripted.Install();
        // The script stands in for the dialog, so a failing recording does not wait for a user. It
        // reads answer when the dialog would appear, which allows a test to change the answer
        // after SetUp.
        previousScript = COpenSessionErrorDlg::SetScript([this](const COpenSessionErrorDlg& dialog) {
            dialogs.push_back({dialog.GetCode(), dialog.GetRecordingName()});
            return answer;
        });
    }
    // Undoes SetUp in reverse. The script and the hooks refer to members of this fixture, so they
    // have to be gone before it is destroyed.
    void TearDown() override
    {
        COpenSessionErrorDlg::SetScript(previousScript);
        ResetSessionFolderServices();
        ProjectTest::TearDown();
    }

    // A study of the project with a definition, a main folder and sub-folders.
    CTavexStudy* AddStudy(BYTE guid, LPCWSTR name, std::initializer_list<LPCWSTR> subFolders)
    {
        auto* study = new CTavexStudy();
        study->SetStudyGUID(GuidOf(guid));
        study->SetName(name, true);
        Project()->AppendStudy(study);
        // The returned pointer is borrowed: the document now holds the one reference, and the
        // pointer goes bad with DeleteStudy or DestroyInstance.
        study->Release();
        for (LPCWSTR sub : subFolders) {
            auto folder = std::make_shared<CSorvaneSessionFolder>();
            folder->SetName(sub, true);
            study->AddSubFolder(folder);
        }
        return study;
    }

    // A null folder means the study's main folder. That folder is the study object itself, because
    // the study is also a session folder.
    std::shared_ptr<QVXSorvaSession> AddTo(CTavexStudy* study, CSorvaneSessionFolder* folder, BYTE guid, LPCWSTR name)
    {
        auto recording = std::make_shared<QVXSorvaSession>(Project());
        recording->SetGUID(GuidOf(guid));
        recording->SetName(name);
        study->AddSessionToFolder(recording, folder ? folder : study);
        return recording;
    }

    ScriptedRecordings scripted;
    COpenSessionErrorDlg::Script previousScript;
    // Skipping is the default, so a test that does not set an answer still gets through a failing
    // recording.
    int answer = IDC_OPEN_SESSION_SKIP;
    struct Shown {
        int code;
        CString name;
    };
    std::vector<Shown> dialogs;
};

TEST_F(ProjectFileTest, StudiesWithSubFoldersAreWrittenAsTheGoldenText)
{
    // The ampersand must be written as "&amp;" and come back plain, and the nameless second
    // sub-folder must keep its place with an empty name element.
    CTavexStudy* checkout = AddStudy(0x61, u"Checkout & pay", {u"Pilot", u""});
    AddTo(checkout, nullptr, 0x11, u"P1");
    AddTo(checkout, checkout->GetSubFolders()[0].get(), 0x12, u"P2");
    CTavexStudy* search = AddStudy(0x62, u"Search", {});
    // Set by hand so that the check after writing shows the flag being cleared.
    search->SetModified(true);

    QVXXmlString text;
    ASSERT_TRUE(Project()->WriteProjectText(text));
    // The configuration parts come from the studies' own writer, so the golden text fixes the
    // layout around them but not what is inside. The startsWith check below makes sure that this
    // part is not simply empty.
    QVXXmlString checkoutConfig;
    checkout->WriteConfigXml(checkoutConfig);
    QVXXmlString searchConfig;
    search->WriteConfigXml(searchConfig);
    // Studies repeat one element name and rely on NumStudies, while sub-folders carry their index
    // in the name, as SessionFolder0 and SessionFolder1. A study without sub-folders still writes
    // the enclosing pair of tags.
    const QString golden = QStringLiteral("<?xml version=\"1.0\" ?>\n"
                                          "<SorvaneProjectFile>\n"
                                          "<Version>131073</Version>\n"
                                          "<TavexStudies>\n"
                                          "<NumStudies>2</NumStudies>\n"
                                          "<Study>\n") +
                           checkoutConfig.qt() +
                           QStringLiteral("<MainStudyFolder>\n"
                                          "<FolderName>Checkout &amp; pay</FolderName>\n"
                                          "<NumSessions>1</NumSessions>\n"
                                          "<Session>\n"
                                          "<SessionGUID>11111111-1111-1111-1111-111111111111</SessionGUID>\n"
                                          "<SessionName>P1</SessionName>\n"
                                          "</Session>\n"
                                          "</MainStudyFolder>\n"
                                          "<SorvaneFolders>\n"
                                          "<SessionFolder0>\n"
                                          "<FolderName>Pilot</FolderName>\n"
                                          "<NumSessions>1</NumSessions>\n"
                                          "<Session>\n"
                                          "<SessionGUID>12121212-1212-1212-1212-121212121212</SessionGUID>\n"
                                          "<SessionName>P2</SessionName>\n"
                                          "</Session>\n"
                                          "</SessionFolder0>\n"
                                          "<SessionFolder1>\n"
                                          "<FolderName></FolderName>\n"
                                          "<NumSessions>0</NumSessions>\n"
                                          "</SessionFolder1>\n"
                                          "</SorvaneFolders>\n"
                                          "</Study>\n"
                                          "<Study>\n") +
                           searchConfig.qt() +
                           QStringLiteral("<MainStudyFolder>\n"
                                          "<FolderName>Search</FolderName>\n"
                                          "<NumSessions>0</NumSessions>\n"
                                          "</MainStudyFolder>\n"
                                          "<SorvaneFolders>\n"
                                          "</SorvaneFolders>\n"
                                          "</Study>\n"
                                          "</TavexStudies>\n"
                                          "</SorvaneProjectFile>\n");
    EXPECT_EQ(text.qt().toStdString(), golden.toStdString());
    EXPECT_TRUE(checkoutConfig.qt().startsWith(QStringLiteral("<StudyConfig>")));
    EXPECT_FALSE(checkout->IsModified());
    EXPECT_FALSE(search->IsModified());

    // Read back into a fresh project: the same studies, folders and names.
    QVXXmlString reread(text);
    // The pointers checkout and search are dead from here on, so the checks that follow use the
    // studies of the new document.
    CManagerProject::DestroyInstance();
    ASSERT_EQ(Project()->ReadStudies(reread), 0);
    const auto studies = Project()->GetStudies();
    ASSERT_EQ(studies.size(), 2u);
    EXPECT_EQ(studies[0]->GetName(), u"Checkout & pay");
    EXPECT_EQ(studies[0]->GetStudyGUID(), GuidOf(0x61));
    ASSERT_EQ(studies[0]->GetSubFolders().size(), 2u);
    EXPECT_EQ(Names(*studies[0]->GetSubFolders()[0]), (std::vector<std::u16string>{u"P2"}));
    // A recording in a sub-folder is found through its study and points back to that study, not to
    // the folder. The cast makes both sides the same interface type, so the addresses can be
    // compared.
    EXPECT_EQ(studies[0]->FindSession(GuidOf(0x12))->GetStudy(), static_cast<ITavexProject*>(studies[0].p));
    // Reading fills the document without marking it, so a project that was just opened does not
    // ask to be saved.
    EXPECT_FALSE(Project()->IsModified());
}

TEST_F(ProjectFileTest, TheWrittenProjectFileParsesAsXmlWithAStudyPerCount)
{
    const QString folder = OpenProjectIn(QStringLiteral("Lint"));
    for (BYTE i = 0; i < 3; ++i) {
        CTavexStudy* study = AddStudy(static_cast<BYTE>(0x61 + i), TFormat(u"Study %d", i), {u"One", u"Two"});
        AddTo(study, nullptr, static_cast<BYTE>(0x20 + i), u"Participant");
    }
    QVXXmlString text;
    ASSERT_TRUE(Project()->WriteProjectText(text));
    const QString path = folder + QStringLiteral("/Lint.tpr");
    {
        // The archive buffers what it is given, so it is closed to flush into the file, and the
        // block's end closes the file before another process reads it.
        CFile file;
        ASSERT_TRUE(file.Open(C(path), CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&file, CArchive::store);
        ar << text;
        ar.Close();
    }
    // Runs the xmllint program over the written file and gives back what it prints for an
    // expression. Text that is not well-formed makes the exit code non-zero and fails the test.
    // The output is trimmed because the tool ends it with a line break.
    const auto xpath = [&path](const QString& expression) {
        QProcess lint;
        lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--xpath"), expression, path});
        lint.waitForFinished();
        EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
        return QString::fromUtf8(lint.readAllStandardOutput()).trimmed();
    };
    EXPECT_EQ(xpath(QStringLiteral("count(/SorvaneProjectFile/TavexStudies/Study)")), QStringLiteral("3"));
    EXPECT_EQ(xpath(QStringLiteral("string(/SorvaneProjectFile/TavexStudies/NumStudies)")), QStringLiteral("3"));
    // Three studies with two sub-folders each give three elements named SessionFolder1, one for
    // every study, so the count shows that numbering starts again in each study.
    EXPECT_EQ(xpath(QStringLiteral("count(//Study/SorvaneFolders/SessionFolder1/NumSessions)")), QStringLiteral("3"));
    // The text from WriteProjectText has no such element, as the golden text shows. It is added
    // when the text is stored through the archive, which is why the file is checked here and not
    // the string.
    EXPECT_EQ(xpath(QStringLiteral("string-length(/SorvaneProjectFile/Validation)")), QStringLiteral("32"));
}

TEST_F(ProjectFileTest, AFileWithFewerStudiesThanItCountsAndAFolderGapLoadsWhatRunsWithoutGaps)
{
    const std::u16string text = gen::ProjectText2x(
        GuidText(0x61).GetString(), GuidText(0x62).GetString(),
        {GuidText(1).GetString(), GuidText(2).GetString(), GuidText(3).GetString(), GuidText(4).GetString()});
    QVXXmlString document(reinterpret_cast<LPCWSTR>(text.c_str()));
    ASSERT_EQ(Project()->ReadStudies(document), 0);
    const auto studies = Project()->GetStudies();
    // The count wins over the elements present: the two Study elements fill the first two entries
    // and the third is created empty, without name or recordings.
    ASSERT_EQ(studies.size(), 3u) << "NumStudies 3 with two Study elements";
    EXPECT_EQ(studies[0]->GetName(), u"Checkout");
    EXPECT_EQ(studies[0]->GetStudyConfig().GetStudyName(), u"Checkout");
    EXPECT_EQ(studies[0]->GetStudyGUID(), GuidOf(0x61));
    EXPECT_EQ(studies[1]->GetStudyGUID(), GuidOf(0x62));
    EXPECT_EQ(Names(*studies[0]), (std::vector<std::u16string>{u"P1"}));
    // Sub-folders are asked for by rising index until one is missing. SessionFolder0 is read,
    // index 1 is not there, and so SessionFolder2 and its recording are never reached.
    ASSERT_EQ(studies[0]->GetSubFolders().size(), 1u) << "SessionFolder2 after a gap is not read";
    EXPECT_EQ(studies[0]->GetSubFolders()[0]->GetName(), u"Pilot");
    EXPECT_EQ(studies[0]->FindSession(GuidOf(3)), nullptr);
    EXPECT_EQ(Names(*studies[1]), (std::vector<std::u16string>{u"P4"}));
    EXPECT_EQ(studies[2]->GetSessionCount(), 0);
    EXPECT_TRUE(studies[2]->GetName().IsEmpty());
    // P3 is missing because it belongs to the folder behind the gap. It was not even offered for
    // opening, so it is not a failure and brings up no dialog.
    EXPECT_EQ(scripted.opened, (std::vector<CString>{u"P1", u"P2", u"P4"}));
    EXPECT_FALSE(Project()->IsModified());

    // Two counted, one written: the second study is there, empty.
    CManagerProject::DestroyInstance();
    QVXXmlString one(u"<SorvaneProjectFile>\n<Version>131073</Version>\n<TavexStudies>\n<NumStudies>2</NumStudies>\n"
                     u"<Study>\n<MainStudyFolder>\n<FolderName>Only</FolderName>\n<NumSessions>0</NumSessions>\n"
                     u"</MainStudyFolder>\n</Study>\n</TavexStudies>\n</SorvaneProjectFile>\n");
    ASSERT_EQ(Project()->ReadStudies(one), 0);
    ASSERT_EQ(Project()->GetStudies().size(), 2u);
    EXPECT_EQ(Project()->GetStudies()[0]->GetName(), u"Only");
    EXPECT_EQ(Project()->GetStudies()[1]->GetSessionCount(), 0);
    EXPECT_TRUE(Project()->GetStudies()[1]->GetName().IsEmpty());

    // A damaged count far past any project's studies would make millions of
    // empty ones: it is refused as the memory it asks for, leaving no study.
    for (const char16_t* count : {u"2147483647", u"1025"}) {
        CManagerProject::DestroyInstance();
        std::u16string text = u"<SorvaneProjectFile>\n<Version>131073</Version>\n<TavexStudies>\n<NumStudies>";
        text += count;
        text += u"</NumStudies>\n<Study>\n<MainStudyFolder>\n<FolderName>Only</FolderName>\n<NumSessions>0"
                u"</NumSessions>\n</MainStudyFolder>\n</Study>\n</TavexStudies>\n</SorvaneProjectFile>\n";
        QVXXmlString damaged(text.c_str());
        EXPECT_EQ(Project()->ReadStudies(damaged), 22) << QString::fromStdU16String(count).toStdString();
        EXPECT_TRUE(Project()->GetStudies().empty());
    }
    // The damaged file that found it, read as a project's file is.
    CManagerProject::DestroyInstance();
    QVXXmlString found;
    {
        // Reading through the archive applies the same unpacking as for a project on disk, which
        // building the text directly in memory would bypass.
        CFile file;
        ASSERT_TRUE(file.Open(
            C(tavex::testing::SourceDir() + QStringLiteral("/project/tests/testdata/damaged_study_count.tpr")),
            CFile::modeRead));
        CArchive ar(&file, CArchive::load);
        ar >> found;
    }
    EXPECT_EQ(Project()->ReadStudies(found), 22);
    EXPECT_TRUE(Project()->GetStudies().empty());
    // The largest count still read: empty studies after the one written.
    CManagerProject::DestroyInstance();
    QVXXmlString most(
        u"<SorvaneProjectFile>\n<Version>131073</Version>\n<TavexStudies>\n<NumStudies>1024</NumStudies>\n"
        u"<Study>\n<MainStudyFolder>\n<FolderName>Only</FolderName>\n<NumSessions>0</NumSessions>\n"
        u"</MainStudyFolder>\n</Study>\n</TavexStudies>\n</SorvaneProjectFile>\n");
    ASSERT_EQ(Project()->ReadStudies(most), 0);
    // The accepted side of the limit: one study comes from the text and the other 1023 are empty,
    // whereas 1025 was refused above.
    ASSERT_EQ(Project()->GetStudies().size(), 1024u);
    EXPECT_EQ(Project()->GetStudies()[0]->GetName(), u"Only");
}

TEST_F(ProjectFileTest, OlderFoldersArePlacedIntoStudiesByIdentityAndTheirSegmentsBecomeClips)
{
    CPresenterClipFactory factory;
    // The host keeps a plain pointer to this local factory, so it is set back to null before the
    // test ends. Without a factory there would be nothing to make clips from the segments.
    GetProjectHost().clips = &factory;
    CTavexStudy* existing = AddStudy(0x61, u"Existing", {});
    existing->SetModified(false);
    Project()->SetModified(false);
    // Old 1 carries a definition of its own, Old 2 the existing study's.
    scripted.afterOpen = [](QVXSorvaSession& recording) {
        CStudyConfig& own = recording.GetOwnStudyConfig();
        if (recording.GetName() == u"Old 1") {
            own.SetStudyGUID(GuidOf(0x63));
            own.SetStudyName(u"");
            // This segment has no name and the next one does, which covers both ways a clip can
            // come out of the conversion.
            auto segment = std::make_shared<CSessionSegment>();
            segment->SetTime(10000000);
            segment->SetEndTime(50000000);
            recording.GetSegments().push_back(segment);
            auto named = std::make_shared<CSessionSegment>();
            named->SetName(u"Checkout");
            named->SetTime(60000000);
            named->SetEndTime(70000000);
            recording.GetSegments().push_back(named);
        } else {
            own.SetStudyGUID(GuidOf(0x61));
        }
    };
    FolderListener listener;
    Project()->AddListener(&listener);
    const std::u16string text =
        gen::ProjectText1x({GuidText(1).GetString(), GuidText(2).GetString(), GuidText(3).GetString()});
    QVXXmlString document(reinterpret_cast<LPCWSTR>(text.c_str()));
    ASSERT_EQ(Project()->LoadVersion1Folders(document), 0);

    EXPECT_EQ(scripted.opened, (std::vector<CString>{u"Old 1", u"Old 2"})) << "SessionFolder2 after a gap";
    const auto studies = Project()->GetStudies();
    ASSERT_EQ(studies.size(), 2u);
    // The existing study keeps its first place even though Old 1 was read before Old 2. The study
    // made during the load is appended behind it.
    EXPECT_EQ(Names(*studies[0]), (std::vector<std::u16string>{u"Old 2"}));
    EXPECT_EQ(studies[1]->GetName(), u"Study");
    EXPECT_EQ(studies[1]->GetStudyGUID(), GuidOf(0x63));
    ASSERT_EQ(Names(*studies[1]), (std::vector<std::u16string>{u"Old 1"}));
    const auto old1 = studies[1]->FindSession(GuidOf(1));
    ASSERT_EQ(old1->GetMovieClips().size(), 2u);
    // Clips made from segments are filed under one folder name, which keeps them apart from clips
    // made otherwise.
    EXPECT_EQ(old1->GetMovieClips()[0]->GetFolder(), u"Converted Segments");
    // The recording has no screen files here: the clip reads no media and no
    // span, but is the recording's.
    EXPECT_EQ(old1->GetMovieClips()[0]->GetRecordingGUID(), GuidOf(1));
    EXPECT_EQ(old1->GetMovieClips()[1]->GetName(), u"Checkout");
    EXPECT_EQ(old1->GetStudy(), static_cast<ITavexProject*>(studies[1].p));
    EXPECT_NE(listener.received.Folders, 0u);
    // The listener lives on the stack, so the document has to forget it before the function
    // returns.
    Project()->RemoveListener(&listener);
    GetProjectHost().clips = nullptr;
}

TEST_F(ProjectFileTest, ARecordingThatCannotBeOpenedIsSkippedDeletedOrStopsTheLoad)
{
    struct Row {
        // Each row sets the dialog answer, the reply to yes/no boxes and the delete result, then
        // states the load's result, the names kept, whether deletion was tried, and the message
        // boxes in order.
        const char* what;
        int answer;
        int yesNo;
        int deleteResult;
        int result;
        std::vector<std::u16string> kept;
        bool deleted;
        std::vector<UINT> boxIds;
    };
    // Skipping and deleting both go on to C and return 0. A failed deletion still counts as tried
    // and drops B from the list, but adds a second box. Declining the confirmation has the same
    // outcome as cancelling: the load stops with the recording's error code and C is never read,
    // leaving A.
    const Row rows[] = {
        {"skip", IDC_OPEN_SESSION_SKIP, IDYES, 0, 0, {u"A", u"C"}, false, {}},
        {"delete, yes", IDC_OPEN_SESSION_DELETE, IDYES, 0, 0, {u"A", u"C"}, true, {IDS_CONFIRM_DELETE_RECORDING}},
        {"delete fails",
         IDC_OPEN_SESSION_DELETE,
         IDYES,
         QVXSorvaSession::SE_DELETE_FILE,
         0,
         {u"A", u"C"},
         true,
         {IDS_CONFIRM_DELETE_RECORDING, IDS_DELETE_RECORDING_FAILED}},
        {"delete, no",
         IDC_OPEN_SESSION_DELETE,
         IDNO,
         0,
         QVXSorvaSession::SE_LOAD_MARKERS,
         {u"A"},
         false,
         {IDS_CONFIRM_DELETE_RECORDING}},
        {"cancel", IDCANCEL, IDYES, 0, QVXSorvaSession::SE_LOAD_MARKERS, {u"A"}, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CManagerProject::DestroyInstance();
        // Assigning a new value empties the logs of the previous row while the object stays in
        // place. Install runs again after failing and deleteResult are set for this row.
        scripted = ScriptedRecordings();
        scripted.failing = {u"B"};
        scripted.deleteResult = row.deleteResult;
        scripted.Install();
        dialogs.clear();
        answer = row.answer;
        boxes.clear();
        tavex::SetMessageBoxHandler([this, &row](const tavex::MessageBoxCall& call) {
            boxes.push_back(call);
            // The mask strips icon and default-button bits from the type, so a yes/no question is
            // recognised whatever else is set. Other boxes just report something and get OK.
            return (call.type & MB_TYPEMASK) == MB_YESNO ? row.yesNo : IDOK;
        });

        CTavexStudy* study = AddStudy(0x61, u"Study", {});
        QVXXmlString content(reinterpret_cast<LPCWSTR>(SessionsText({u"A", u"B", u"C"}).c_str()));
        // The qualified call reads the text as a bare folder. The study's own reader would expect
        // the elements of a whole study around it.
        EXPECT_EQ(study->CSorvaneSessionFolder::ReadXml(content, study), row.result);
        EXPECT_EQ(Names(*study), row.kept);
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].code, QVXSorvaSession::SE_LOAD_MARKERS);
        EXPECT_EQ(dialogs[0].name, u"B");
        EXPECT_EQ(scripted.deleted, row.deleted ? std::vector<CString>{u"B"} : std::vector<CString>{});
        // One pause and one resume per failure, also when a confirmation or an error box follows
        // the dialog.
        EXPECT_EQ(scripted.pauses, (std::vector<bool>{true, false})) << "the progress timing waits for the user";
        ASSERT_EQ(boxes.size(), row.boxIds.size());
        for (size_t i = 0; i < boxes.size(); ++i) {
            CString expected;
            expected.LoadString(row.boxIds[i]);
            EXPECT_EQ(boxes[i].text, expected.qt());
        }
        EXPECT_TRUE(study->CSorvaneSessionFolder::IsModified()) << "the next save drops the recording";
        // A stopped load has not read C, so looking for it in the written text makes sense for
        // completed loads alone. Identity 0x41 is B and 0x42 is C.
        if (row.result == 0) {
            QVXXmlString written;
            study->WriteXml(written);
            EXPECT_FALSE(written.qt().contains(Q(GuidText(0x41)))) << "B is gone from the file";
            EXPECT_TRUE(written.qt().contains(Q(GuidText(0x42))));
        }
    }
}

TEST_F(ProjectFileTest, AFolderThatLostNothingLoadsUnmodifiedAndMissingElementsShortenIt)
{
    CSorvaneSessionFolder folder;
    QVXXmlString content(reinterpret_cast<LPCWSTR>(SessionsText({u"A", u"B"}).c_str()));
    // A folder can be read without a study behind it, in which case null is passed.
    EXPECT_EQ(folder.ReadXml(content, nullptr), 0);
    EXPECT_FALSE(folder.IsModified());
    EXPECT_EQ(folder.GetName(), u"Folder");
    EXPECT_EQ(Names(folder), (std::vector<std::u16string>{u"A", u"B"}));

    // Three counted, two present: the list is shorter, nothing fails.
    std::u16string counted = SessionsText({u"C", u"D"});
    // The 14 characters replaced are the 13 of the opening tag and the digit after it, so the
    // closing tag stays and the count becomes 3 with two elements present.
    counted.replace(counted.find(u"<NumSessions>2"), 14, u"<NumSessions>3");
    CSorvaneSessionFolder shorter;
    QVXXmlString shorterContent(reinterpret_cast<LPCWSTR>(counted.c_str()));
    EXPECT_EQ(shorter.ReadXml(shorterContent, nullptr), 0);
    EXPECT_EQ(Names(shorter), (std::vector<std::u16string>{u"C", u"D"}));

    // No count: nothing is read and the folder keeps its name.
    CSorvaneSessionFolder uncounted;
    // The Session element is present but without a count it is not looked at, so the list is
    // driven by NumSessions and not by what the text happens to contain.
    QVXXmlString bare(u"<FolderName>Named</FolderName>\n<Session>\n</Session>\n");
    EXPECT_EQ(uncounted.ReadXml(bare, nullptr), 0);
    EXPECT_EQ(uncounted.GetSessionCount(), 0);
    EXPECT_EQ(uncounted.GetName(), u"Named");
    // Missing elements and a missing count shorten the list silently. The dialog is for a
    // recording that is listed and fails to open.
    EXPECT_TRUE(dialogs.empty());
}

// Every cut and many random changes of the generated project texts, read as
// the file form, and of the graph files: reading never crashes, and what a
// study or folder could not read leaves the project consistent.
TEST_F(ProjectFileTest, EveryTruncationAndRandomChangeOfProjectTextsAndGraphFilesLoadsOrFailsCleanly)
{
    const QString folder = OpenProjectIn(QStringLiteral("Fuzz"));
    answer = IDC_OPEN_SESSION_SKIP;
    const std::u16string text2 = gen::ProjectText2x(
        GuidText(0x61).GetString(), GuidText(0x62).GetString(),
        {GuidText(1).GetString(), GuidText(2).GetString(), GuidText(3).GetString(), GuidText(4).GetString()});
    const std::u16string text1 =
        gen::ProjectText1x({GuidText(5).GetString(), GuidText(6).GetString(), GuidText(7).GetString()});
    std::vector<gen::GraphSpec> graphs(3);
    // One graph lies in a nested folder, written with a backslash between the levels, so the
    // changed bytes also hit folder names.
    graphs[1].folder = u"A\\B";
    struct Target {
        const char* what;
        gen::Bytes bytes;
        int kind; // 2: 2.x text, 1: 1.x text, 0: graph file, 3: graph folders
    };
    const Target targets[] = {
        {"2.x project", gen::DocumentFile(text2), 2},
        {"1.x project", gen::DocumentFile(text1), 1},
        {"graph file", gen::GraphFile(graphs), 0},
        {"graph folders", gen::StringArrayFile({u"A\\B", u"C"}), 3},
    };
    const QString path = folder + QStringLiteral("/target");
    CComPtr<CTavexStudy> graphStudy;
    // Attach takes over the creation reference without adding one, so the smart pointer's own
    // release is enough to free the study. It is not part of the project and serves the two graph
    // targets.
    graphStudy.Attach(new CTavexStudy());
    graphStudy->SetStudyGUID(GuidOf(0x66));
    CString arv;
    CString arvf;
    // The last argument selects the file: false gives the path of the graphs and true the path of
    // their folder list.
    ASSERT_TRUE(graphStudy->GetGraphFilePath(C(folder), arv, false));
    ASSERT_TRUE(graphStudy->GetGraphFilePath(C(folder), arvf, true));
    // A fixed seed gives the same sequence in each run, so a failing round can be repeated.
    std::mt19937 random(15);
    // A failed assertion in here leaves just this call and not the test, so the remaining rounds
    // still run.
    const auto load = [&](const Target& target, const gen::Bytes& bytes) {
        const QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
        if (target.kind == 0 || target.kind == 3) {
            // A fresh file each time: rewriting in place makes the file
            // system flush it.
            QFile::remove(Q(target.kind == 0 ? arv : arvf));
            WriteFile(Q(target.kind == 0 ? arv : arvf), data);
            // The outcome of the load is not checked, since a damaged file may well be refused.
            // What must hold is that the list has no null entries afterwards.
            graphStudy->LoadGraphs(C(folder));
            for (const auto& graph : graphStudy->GetGraphs())
                ASSERT_NE(graph, nullptr);
            return;
        }
        QFile::remove(path);
        WriteFile(path, data);
        QVXXmlString document;
        CFile file;
        ASSERT_TRUE(file.Open(C(path), CFile::modeRead));
        try {
            CArchive ar(&file, CArchive::load);
            ar >> document;
        } catch (CException* e) {
            // A text that the archive refuses is an accepted ending for damaged bytes. The
            // exception arrives as a pointer and has to be released through its own Delete.
            e->Delete();
            return;
        }
        // Studies left from the previous round are closed and removed, so the checks that follow
        // look at this load alone.
        for (const auto& study : Project()->GetStudies()) {
            study->Close();
            Project()->DeleteStudy(study);
        }
        const int result =
            target.kind == 2 ? Project()->ReadStudies(document) : Project()->LoadVersion1Folders(document);
        ASSERT_EQ(result, 0) << "skipped recordings never stop the load";
        for (const auto& study : Project()->GetStudies()) {
            ASSERT_NE(study, nullptr);
            std::vector<std::shared_ptr<QVXSorvaSession>> sessions;
            study->GetAllSessions(sessions);
            for (const auto& session : sessions)
                ASSERT_NE(session, nullptr);
        }
    };
    for (const Target& target : targets) {
        SCOPED_TRACE(target.what);
        // The texts are long: every second cut keeps the run short.
        const bool text = target.kind == 1 || target.kind == 2;
        const size_t step = text ? 2 : 1;
        // Lengths run from 0, an empty file, to just short of the full size, so the undamaged
        // bytes are not among the cuts.
        for (size_t length = 0; length < target.bytes.size(); length += step)
            load(target, gen::Bytes(target.bytes.begin(), target.bytes.begin() + length));
        const int rounds = 3000;
        for (int round = 0; round < rounds; ++round) {
            gen::Bytes changed = target.bytes;
            // One to four bytes are overwritten per round, always starting from the original
            // bytes, so damage does not build up over the rounds.
            const int changes = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < changes; ++i)
                changed[random() % changed.size()] = static_cast<std::uint8_t>(random());
            load(target, changed);
        }
    }
    graphStudy->Close();
}

TEST_F(ProjectFileTest, AGeneratedProjectFolderOpensWithItsStudiesGraphsAndCompanions)
{
    const QString folder = home + QStringLiteral("/Generated");
    QDir().mkpath(folder);
    gen::ProjectFolderSpec recipe;
    recipe.studyA = GuidText(0x61).GetString();
    recipe.studyB = GuidText(0x62).GetString();
    recipe.recordings = {GuidText(1).GetString(), GuidText(2).GetString(), GuidText(3).GetString(),
                         GuidText(4).GetString()};
    ASSERT_TRUE(gen::WriteProjectFolder(folder.toStdString(), "Usability", recipe));

    // As opening a project reads them: the text, its studies, the companions.
    Project()->SetProjectFile(C(folder + QStringLiteral("/Usability.tpr")));
    Project()->SetFileVersion(kProjectFileVersion);
    QVXXmlString document;
    {
        CFile file;
        ASSERT_TRUE(file.Open(Project()->GetFilePath(), CFile::modeRead));
        CArchive ar(&file, CArchive::load);
        ar >> document;
    }
    ASSERT_EQ(Project()->ReadStudies(document), 0);
    Project()->LoadCompanionFiles();

    const auto studies = Project()->GetStudies();
    ASSERT_EQ(studies.size(), 3u);
    // Just the first two studies have graphs. The third exists through the count alone and is
    // checked to be empty below.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        CStringArray names;
        studies[i]->GetGraphNames(names);
        ASSERT_EQ(names.GetSize(), 2);
        EXPECT_EQ(names[0], u"Clicks");
        ASSERT_EQ(studies[i]->GetGraphFolders().GetSize(), 2);
        EXPECT_EQ(studies[i]->GetGraphFolders()[1], u"Tasks\\Per task");
    }
    EXPECT_TRUE(studies[2]->GetGraphs().empty());
    ASSERT_EQ(Project()->GetStoryboardCount(), 2);
    EXPECT_EQ(Project()->GetStoryboardName(0), u"Opening");
    EXPECT_TRUE(Project()->GetStoryboardFadeIn(0));
    EXPECT_EQ(Project()->GetStoryboardClipCount(0), 2);
    std::vector<std::shared_ptr<IProjectClip>> titles;
    Project()->GetTitleClips(titles);
    ASSERT_EQ(titles.size(), 2u);
    std::vector<std::u16string> folders;
    for (INT_PTR i = 0; i < Project()->GetTitleClipFolders().GetSize(); ++i)
        folders.emplace_back(Project()->GetTitleClipFolders()[i].GetString());
    EXPECT_EQ(folders, (std::vector<std::u16string>{u"Closing\\End", u"Intro"})) << "each clip's folder is filed";
    // Neither a message box nor a failure dialog may appear, so the generated folder is complete
    // as far as the readers are concerned.
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(dialogs.empty());

    // Written back and read again, the text holds the same studies.
    QVXXmlString written;
    ASSERT_TRUE(Project()->WriteProjectText(written));
    // Graphs, storyboards and title clips are not in the project text, so they must be saved
    // separately before the document is destroyed, or the second load would not see this state.
    ASSERT_TRUE(Project()->SaveCompanionFiles());
    CManagerProject::DestroyInstance();
    Project()->SetProjectFile(C(folder + QStringLiteral("/Usability.tpr")));
    Project()->SetFileVersion(kProjectFileVersion);
    ASSERT_EQ(Project()->ReadStudies(written), 0);
    Project()->LoadCompanionFiles();
    EXPECT_EQ(Project()->GetStudies().size(), 3u);
    EXPECT_EQ(Project()->GetStudies()[0]->GetSessionCount(), 2);
    EXPECT_EQ(Project()->GetStudies()[0]->GetGraphs().size(), 2u);
    EXPECT_EQ(Project()->GetStoryboardClipCount(0), 2);
}

TEST_F(ProjectFileTest, ADeletedRecordingLeavesItsStudyAndItsFolderIsSetAside)
{
    const QString folder = OpenProjectIn(QStringLiteral("Delete"));
    // The recording's own deletion, not the script's.
    ResetSessionFolderServices();
    const auto deleteRecording = GetSessionFolderServices().deleteRecording;
    const auto pauseTiming = GetSessionFolderServices().pauseTiming;
    scripted.Install();
    GetSessionFolderServices().deleteRecording = deleteRecording;
    // And the progress scope's own pause, inside a scope as a load runs.
    GetSessionFolderServices().pauseTiming = pauseTiming;
    // A progress scope must be open while the folder is read, because the regular pause hook acts
    // on the running scope.
    CProgressScope load;
    // Unlike the scripted reader, this one makes the recording's folders on disk. B fails after
    // its folder exists, so the deletion has something real to remove.
    GetSessionFolderServices().readXml = [](const std::shared_ptr<QVXSorvaSession>& recording, QVXXmlString& content) {
        int cursor = 0;
        CString guid;
        content.FindElement(u"SessionGUID", guid, cursor);
        recording->SetGUIDFromString(guid.qt().toLatin1().constData());
        recording->CreateFolders(CManagerProject::GetInstance()->GetProjectFolder(), true);
        cursor = 0;
        CString name;
        content.FindElement(u"SessionName", name, cursor);
        recording->SetName(name);
        return name != u"B";
    };
    answer = IDC_OPEN_SESSION_DELETE;
    tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
        boxes.push_back(call);
        return IDYES;
    });
    CTavexStudy* study = AddStudy(0x61, u"Study", {});
    QVXXmlString content(reinterpret_cast<LPCWSTR>(SessionsText({u"A", u"B"}).c_str()));
    EXPECT_EQ(study->CSorvaneSessionFolder::ReadXml(content, study), 0);
    EXPECT_EQ(Names(*study), (std::vector<std::u16string>{u"A"}));
    EXPECT_TRUE(Exists(folder + QLatin1Char('/') + Q(GuidText(0x40)))) << "the kept recording's folder";
    const QString removed = folder + QLatin1Char('/') + Q(GuidText(0x41));
    // Fails when B's folder is still there and no removal is pending. The folder may already be
    // gone from its place or may be waiting on the list, and both are accepted.
    ASSERT_FALSE(Exists(removed) && Project()->GetPendingRemovals().GetSize() == 0) << "made and kept";
    bool scheduled = false;
    // Looks for B's exact path, since an entry for some other folder would not show that this one
    // is going to be removed.
    for (INT_PTR i = 0; i < Project()->GetPendingRemovals().GetSize(); ++i)
        scheduled = scheduled || Q(Project()->GetPendingRemovals()[i].path) == removed;
    EXPECT_TRUE(scheduled || !Exists(removed)) << "the folder goes with the recording";
    // The loss of B has to reach the document's own answer, so that the next save writes the text
    // without it.
    EXPECT_TRUE(Project()->IsModified());
}

} // namespace test_project_file
