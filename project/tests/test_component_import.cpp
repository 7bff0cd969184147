// Importing project components: what is offered, where each recording goes,
// the summary's versions and counts, the password rounds, the older title
// clip file and archives whose names try to reach outside.
#include "InstalledReadersSupport.h"
#include "TestMainFrame.h"

#include <project/ChooseSessionDlg.h>
#include <project/ComponentArchive_p.h>
#include <presenter/clips/MovieClip.h>
#include <project/PasswordPromptDlg.h>
#include <presenter/clips/TitleClip.h>

#include <config/StudyConfig.h>
#include <resources/manager/archive_ids.h>
#include <tools/capturegen/ProjectFolders.h>
#include <tools/packagegen/ComponentArchives.h>
#include <utility/FileDialogs.h>
#include <utility/XmlDocumentFile.h>

#include <QDirIterator>
#include <QElapsedTimer>

using namespace project_test;
namespace pg = tavex::packagegen;

namespace {

// The identity that AStudyIdentityTheProjectHasGivesANewStudy... gives both to a study of the
// project and to the recordings in the archive, so that the import meets an identity already
// taken.
constexpr GUID kStudy = {0x5A11E7C1, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};

// Stores the document through a CArchive over a memory file, so the bytes are those that the
// document's own store operator writes. The caller gets an independent copy.
QByteArray DocumentBytes(QVXXmlString& document)
{
    CMemFile memory;
    {
        // The archive buffers what it stores and flushes when it is destroyed. This scope has to
        // end before the length is read, or the tail of the document could be missing.
        CArchive ar(&memory, CArchive::store);
        ar << document;
    }
    // Read before Detach, which leaves the memory file empty with a length of zero.
    const ULONGLONG length = memory.GetLength();
    BYTE* bytes = memory.Detach();
    QByteArray out(reinterpret_cast<const char*>(bytes), static_cast<int>(length));
    // Detach hands the block to the caller, and CMemFile allocates with the malloc family by
    // default, hence free. The QByteArray above has already copied the bytes.
    std::free(bytes);
    return out;
}

// Lets CStudyConfig write its own XML instead of spelling the text out here, so the test data
// follows the element names that the configuration class really uses.
QByteArray StudyConfigBytes(const GUID& id, const char16_t* name)
{
    CStudyConfig config;
    config.SetStudyGUID(id);
    config.SetStudyName(name);
    QVXXmlString document(u"<?xml version=\"1.0\" ?>\n");
    config.WriteXml(document, false);
    return DocumentBytes(document);
}

// A listing of every file below the folder, for "nothing else was touched".
QStringList Tree(const QString& folder)
{
    QStringList files;
    // Folders and hidden entries are listed too, so an empty folder or a dot file left behind
    // shows up in the comparison.
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // QDirIterator promises no order; without sorting, two listings of the same tree could compare
    // unequal.
    files.sort();
    return files;
}

} // namespace

// Builds an archive step by step and imports it. AddRecording collects entries and Session
// elements, WriteArchive packs them with a summary, and Import runs the project's import on the
// result. Both dialogs are replaced by scripts that answer at once and note what they were shown,
// so a test can read the offer, the prompts and the message boxes afterwards.
class ComponentImportTest : public InstalledReadersTest
{
protected:
    void SetUp() override
    {
        // The base class comes first, because the paths below are built from its home folder.
        InstalledReadersTest::SetUp();
        frame.Install();
        work = home + QStringLiteral("/work");
        QDir().mkpath(work);
        archive = home + QStringLiteral("/in.tpca");
        // Accepts the dialog as it opens, without touching the selection. The values kept are
        // those of the latest dialog, while choices counts how often one was shown at all.
        previousChoose = CChooseSessionDlg::SetScript([this](CChooseSessionDlg& dialog) -> INT_PTR {
            offered = dialog.m_sessions;
            componentsInFile = dialog.m_componentsInFile;
            titlesOffered = dialog.m_titleClipsOffered;
            ++choices;
            return IDOK;
        });
        // Each prompt uses up one password from the front of the list, and an empty list cancels.
        // With two wrong passwords listed, the third prompt is therefore the one that cancels,
        // which also keeps a test from asking forever.
        previousPrompt = CPasswordPromptDlg::SetScript([this](CPasswordPromptDlg& dialog) -> INT_PTR {
            ++prompts;
            if (passwords.empty())
                return IDCANCEL;
            dialog.m_password = passwords.front();
            passwords.erase(passwords.begin());
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The recordings are unloaded and released before the base class takes down its
        // surroundings, which it does last, in the reverse order of SetUp.
        for (const auto& recording : imported)
            recording->Unload();
        imported.clear();
        // The scripts capture this fixture, so they must be replaced before it is destroyed; a
        // later dialog would otherwise call into a dead object.
        CPasswordPromptDlg::SetScript(previousPrompt);
        CChooseSessionDlg::SetScript(previousChoose);
        TestMainFrame::Uninstall();
        InstalledReadersTest::TearDown();
    }

    // A recording's folder as an exporting project holds it, its entries
    // under its GUID, and its Session element.
    void AddRecording(BYTE guid, const char16_t* name, const GUID* study = nullptr, int segments = 0)
    {
        const QString folder = gen::MakeRecordingFolder(work, Spec(guid), GuidText(guid));
        TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
        if (segments > 0) {
            std::vector<gen::SegmentRecord> records(static_cast<size_t>(segments));
            // Segment i starts at (i + 1) times 10,000,000 and ends 5,000,000 later: 10 to 15
            // million, 20 to 25 million, 30 to 35 million. The segments are thus ordered and do
            // not overlap.
            for (int i = 0; i < segments; ++i) {
                records[static_cast<size_t>(i)].annotation.name = u"Part";
                records[static_cast<size_t>(i)].annotation.time = 10000000LL * (i + 1);
                records[static_cast<size_t>(i)].endTime = 10000000LL * (i + 1) + 5000000;
            }
            // The list goes into MOD_DATA under the recording's own GUID as its file name.
            const gen::Bytes bytes = gen::SegmentListBytes(records);
            WriteFile(folder + QStringLiteral("/MOD_DATA/") + QString::fromStdU16String(GuidText(guid)) +
                          QStringLiteral(".seg"),
                      QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
        }
        // Without a study the recording's folder gets no StudyConfig.xml from here, which is how
        // most tests use it.
        if (study) {
            const QByteArray config = StudyConfigBytes(*study, u"Usability");
            WriteFile(folder + QStringLiteral("/MOD_DATA/StudyConfig.xml"), config);
        }
        // Comes after the segment list and the study configuration are written, so that both are
        // among the packed files.
        pg::AddFolderEntries(entries, folder, QString::fromStdU16String(GuidText(guid)));
        // The summary is built from this list, not from the entries, so the two can be made to
        // differ.
        sessions.push_back({name, GuidOf(guid)});
    }

    // Writes the archive anew at the same path on each call and leaves the collected entries as
    // they are, so one test can pack the same recordings several times with other summaries. A
    // negative session count stands for the true one.
    void WriteArchive(DWORD version = tavex::project::kArchiveSummaryVersion, int numberOfSessions = -1,
                      const QString& password = {}, const std::function<void(QVXXmlString&)>& more = {})
    {
        QVXXmlString summary;
        summary += u"<?xml version=\"1.0\" ?>\r\n";
        summary.OpenElement(tavex::project::kArchiveSummaryRoot);
        summary.AddElement(u"Version", 5, version);
        // With two recordings, -1 writes 2, while 0 or 1 is written as given and contradicts the
        // Session elements that follow.
        summary.AddElement(u"NumberOfSessions", 4,
                           numberOfSessions < 0 ? static_cast<int>(sessions.size()) : numberOfSessions);
        for (const auto& [name, guid] : sessions)
            tavex::project::WriteArchiveSession(summary, name, guid);
        // Runs before the root is closed, so that the elements a test adds land inside it.
        if (more)
            more(summary);
        summary.CloseElement(tavex::project::kArchiveSummaryRoot);
        // The summary goes into a copy. Added to entries itself, it would be packed a second time
        // by the next call.
        pg::ArchiveEntries all = entries;
        all.emplace_back("ProjArchiveSummary.xml", DocumentBytes(summary));
        // A failed ASSERT returns from this helper only, which is why it must be void; the failure
        // is recorded, but the calling test goes on.
        ASSERT_TRUE(pg::MakeComponentArchive(archive, all, password));
    }

    // The study of the project that a recording of this identity would match.
    CTavexStudy* AddProjectStudy(const GUID& id, const char16_t* name)
    {
        auto* study = new CTavexStudy();
        // Only the identity decides whether a recording's study is the same one. The name is set
        // in the configuration and on the study, so that the check for a unique name has something
        // to differ from.
        study->SetStudyGUID(id);
        study->GetStudyConfig().SetStudyName(name);
        study->SetName(name, false);
        Project()->AppendStudy(study);
        // Gives up the reference from new. The returned pointer stays usable because the project
        // holds the study, so callers must not release it.
        study->Release();
        return study;
    }

    // The results are read from three places: the imported list, the project itself and the
    // message boxes that were recorded.
    void Import() { Project()->ImportComponents(C(archive), imported); }

    // An index past the end gives an empty string, so an assertion can stream the box text even
    // when no box was shown.
    QString Box(size_t i = 0) const { return i < boxes.size() ? boxes[i].text : QString(); }
    // Builds the expected text from the same string resource as the program, so a test checks
    // which message appears and with which values, not its wording. An empty second value selects
    // the form with one insert.
    static QString Message(UINT id, const QString& first, const QString& second = {})
    {
        CString text;
        if (second.isEmpty())
            text.Format(id, C(first).GetString());
        else
            text.Format(id, C(first).GetString(), C(second).GetString());
        return Q(text);
    }

    TestMainFrame frame;
    QString work;
    QString archive;
    // The files to be packed, by their names in the archive. Tests also append entries of their
    // own that belong to no recording.
    pg::ArchiveEntries entries;
    // The name and GUID of each Session element. It stays empty for an archive that carries title
    // clips alone.
    std::vector<std::pair<CString, GUID>> sessions;
    std::vector<std::shared_ptr<QVXSorvaSession>> imported;
    std::vector<std::shared_ptr<QVXSorvaSession>> offered;
    DWORD componentsInFile = 0;
    BYTE titlesOffered = 0;
    int choices = 0;
    int prompts = 0;
    // Still unused passwords, next one first; see the prompt script in SetUp.
    std::vector<CString> passwords;
    CChooseSessionDlg::Script previousChoose;
    CPasswordPromptDlg::Script previousPrompt;
};

TEST_F(ComponentImportTest, RecordingsThatTheProjectHoldsAreNotOfferedAndNoneLeftGives517)
{
    for (BYTE guid : {BYTE(0x31), BYTE(0x32), BYTE(0x33)})
        AddRecording(guid, u"R");
    WriteArchive();
    // The project holds the first one already.
    auto held = std::make_shared<QVXSorvaSession>(Project());
    // A bare recording with nothing but its GUID is enough, which shows that the match needs
    // neither a name nor files.
    held->SetGUID(GuidOf(0x31));
    AddProjectStudy(kStudy, u"Usability")->AddSession(held, false);

    Import();
    EXPECT_EQ(choices, 1);
    // Three recordings are in the archive and one is held, so two are offered. The component count
    // still tells what the archive contains, so it stays at 3.
    EXPECT_EQ(offered.size(), 2u);
    EXPECT_EQ(componentsInFile, 3u);
    EXPECT_EQ(titlesOffered, 0);
    EXPECT_EQ(imported.size(), 2u);
    EXPECT_TRUE(boxes.empty()) << Box().toStdString();
    for (BYTE guid : {BYTE(0x32), BYTE(0x33)}) {
        EXPECT_TRUE(Project()->FindSession(GuidOf(guid)));
        EXPECT_TRUE(QFileInfo::exists(projectFolder + QLatin1Char('/') + QString::fromStdU16String(GuidText(guid)) +
                                      QStringLiteral("/RO_DATA/SessionSummary.xml")));
    }
    // One pending folder for each of the two recordings that were brought in.
    EXPECT_EQ(Project()->GetPendingNewFolders().GetSize(), 2);

    // The same archive again: everything is there.
    boxes.clear();
    // 0x31 was held from the start and the first import added 0x32 and 0x33, so nothing is left to
    // offer. The dialog is skipped, and choices stays at 1 from the first run.
    Import();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Box(), Message(IDS_COMPONENTS_EXIST, archive));
    EXPECT_EQ(choices, 1) << "nothing is offered";
}

TEST_F(ComponentImportTest, AStudyIdentityTheProjectHasGivesANewStudyThatTheSecondRecordingJoins)
{
    // The existing study has the identity that both recordings carry. The import must not mix them
    // into it, yet must remember the study it makes for the first recording, or the second would
    // get a study of its own and the count below would be 3.
    CTavexStudy* existing = AddProjectStudy(kStudy, u"Usability");
    AddRecording(0x41, u"First", &kStudy);
    AddRecording(0x42, u"Second", &kStudy);
    WriteArchive();
    Import();
    ASSERT_EQ(imported.size(), 2u) << Box().toStdString();
    const auto studies = Project()->GetStudies();
    ASSERT_EQ(studies.size(), 2u);
    // The project's own study was appended first, so the new one is at index 1.
    CTavexStudy* created = studies[1];
    EXPECT_NE(created, existing);
    EXPECT_FALSE(IsEqualGUID(created->GetStudyGUID(), kStudy)) << "a fresh identity";
    // The identity must also be a real one; a null GUID would pass the check above.
    EXPECT_FALSE(IsEqualGUID(created->GetStudyGUID(), GUID_NULL));
    EXPECT_NE(created->GetStudyConfig().GetStudyName(), u"Usability") << "a unique name";
    EXPECT_EQ(Project()->FindStudyOfSession(GuidOf(0x41)), created);
    EXPECT_EQ(Project()->FindStudyOfSession(GuidOf(0x42)), created);
    EXPECT_EQ(existing->GetSessionCount(), 0);
}

TEST_F(ComponentImportTest, TwoRecordingsOfAnUnknownStudyEndUpInOneNewStudy)
{
    // Unlike in the test before, no study of the project has this identity, so the new study keeps
    // it instead of getting a fresh one.
    const GUID other = GuidOf(0x99);
    AddRecording(0x51, u"First", &other);
    AddRecording(0x52, u"Second", &other);
    WriteArchive();
    Import();
    ASSERT_EQ(imported.size(), 2u);
    ASSERT_EQ(Project()->GetStudies().size(), 1u);
    CTavexStudy* study = Project()->GetStudies()[0];
    EXPECT_TRUE(IsEqualGUID(study->GetStudyGUID(), other));
    EXPECT_EQ(study->GetSessionCount(), 2);
}

TEST_F(ComponentImportTest, TheSessionElementsNotTheirCountDecideWhatIsOffered)
{
    AddRecording(0x61, u"A");
    AddRecording(0x62, u"B");
    // A count of 1 still lists both recordings, because the Session elements are what is read. A
    // count of 0, however, lists none, although both elements are present.
    struct Case {
        int count;
        size_t offered;
    } cases[] = {{1, 2}, {0, 0}, {2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        WriteArchive(tavex::project::kArchiveSummaryVersion, c.count);
        CString password;
        std::vector<std::shared_ptr<QVXSorvaSession>> listed;
        // Starts as true, so that the false expected below must have been set by the call.
        bool titles = true;
        EXPECT_EQ(Project()->ReadArchiveSummary(C(archive), password, listed, titles), 0);
        EXPECT_EQ(listed.size(), c.offered);
        EXPECT_FALSE(titles);
    }
}

TEST_F(ComponentImportTest, AnUnsupportedOrMissingSummaryEndsWithItsMessage)
{
    AddRecording(0x71, u"A");
    // The high word is the major version and the low word the minor one, so 0x30000 appears in the
    // message as 3.0.
    WriteArchive(0x30000);
    Import();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Box(), Message(IDS_UNSUPPORTED_COMPONENT_FILE, archive, QStringLiteral("3.0")));

    boxes.clear();
    // Packs the entries directly, without WriteArchive, so the archive is readable but has no
    // ProjArchiveSummary.xml.
    ASSERT_TRUE(pg::MakeComponentArchive(archive, entries));
    Import();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Box(), Message(IDS_NOT_A_COMPONENT_FILE, archive));
    // Both archives are turned down before the choice of recordings is reached.
    EXPECT_EQ(choices, 0);
}

TEST_F(ComponentImportTest, AWrongPasswordIsAskedAgainWith514AndCancelGives576)
{
    AddRecording(0x81, u"A");
    WriteArchive(tavex::project::kArchiveSummaryVersion, -1, QStringLiteral("Secret"));
    passwords = {u"wrong", u"also wrong"};
    Import();
    // The first prompt gives "wrong" and the second "also wrong", each answered by the wrong
    // password message. The third finds the list empty and cancels, which brings the cancel
    // message: three prompts and three boxes.
    EXPECT_EQ(prompts, 3);
    CString wrong;
    wrong.LoadString(IDS_WRONG_COMPONENT_PASSWORD);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(Box(0), Q(wrong)) << "from the second try on";
    EXPECT_EQ(Box(1), Q(wrong));
    EXPECT_EQ(Box(2), Message(IDS_COMPONENT_IMPORT_CANCELLED, archive));
    EXPECT_TRUE(imported.empty());

    // The same archive is tried again, so the counts of the first run must be cleared.
    boxes.clear();
    prompts = 0;
    passwords = {u"Secret"};
    Import();
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(boxes.empty()) << Box().toStdString();
    EXPECT_EQ(imported.size(), 1u) << "the password serves every extraction";
}

TEST_F(ComponentImportTest, AnOlderRecordingsSegmentsBecomeConvertedClips)
{
    CPresenterClipFactory factory;
    // Set before the import, since the segments are turned into movie clips while it runs.
    GetProjectHost().clips = &factory;
    AddRecording(0x91, u"Old", nullptr, 3);
    WriteArchive();
    Import();
    ASSERT_EQ(imported.size(), 1u) << Box().toStdString();
    const auto& recording = imported[0];
    // Makes sure of the precondition: the recording must have a format version below 2, or the
    // test would say nothing about older recordings.
    ASSERT_LT(HIWORD(recording->GetFormatVersion()), 2);
    ASSERT_EQ(recording->GetSegments().size(), 3u);
    EXPECT_TRUE(recording->HasTreeFolder(u"Converted Segments", 0x800));
    // Three clips appear while the three segments are still there, so the conversion adds clips
    // and does not take the segments away.
    ASSERT_EQ(recording->GetMovieClips().size(), 3u);
    for (const auto& clip : recording->GetMovieClips())
        EXPECT_EQ(clip->GetFolder(), u"Converted Segments");
}

TEST_F(ComponentImportTest, ATitleClipFileOfTheOlderFormReadsEveryClip)
{
    // A count of three and the clips of schema 0x10100, whose picture fields
    // follow the title part: 03 00 FF FE ...
    std::vector<tavex::capturegen::TitleClipSpec> specs(3);
    const char16_t* names[] = {u"One", u"Two", u"Three"};
    // The names and durations differ from clip to clip (70000000, 70000001, 70000002), so a clip
    // read twice or out of order is noticed.
    for (int i = 0; i < 3; ++i) {
        specs[i].name = names[i];
        specs[i].width = 640;
        specs[i].height = 480;
        specs[i].duration = 70000000 + i;
        specs[i].background = 0x123456;
        specs[i].matchAudioNote = 1;
        specs[i].identity = "00000000-0000-0000-0000-000000000000";
    }
    // The version argument 0 selects the older form; left out, as in the damaged file test, it
    // gives the current one.
    const tavex::capturegen::Bytes bytes = tavex::capturegen::TitleClipsFile(specs, 0);
    const QByteArray file(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
    // 03 00 is the count of three, low byte first. Checking the start here separates a wrong test
    // file from a wrong import.
    ASSERT_EQ(file.left(4), QByteArray("\x03\x00\xFF\xFE", 4));
    entries.emplace_back("Old.stc", file);
    // No recording was added, so the summary says 0 sessions and names just the title clip file,
    // which counts as the one component.
    WriteArchive(tavex::project::kArchiveSummaryVersion, -1, {},
                 [](QVXXmlString& summary) { summary.AddElement(u"TitleClipFile", 1, u"Old.stc"); });
    Import();
    EXPECT_EQ(titlesOffered, 1);
    EXPECT_EQ(componentsInFile, 1u);
    std::vector<std::shared_ptr<IProjectClip>> clips;
    Project()->GetTitleClips(clips);
    ASSERT_EQ(clips.size(), 3u) << Box().toStdString();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The cast to a reference throws when a clip is of another class, so the test fails there
        // rather than reading through a null pointer.
        const auto& clip = dynamic_cast<const CTitleClip&>(*clips[i]);
        EXPECT_EQ(clip.GetName(), CString(names[i]));
        EXPECT_EQ(clip.GetWidth(), 640);
        EXPECT_EQ(clip.GetHeight(), 480);
        EXPECT_EQ(clip.GetPictureDuration(), 70000000 + i);
        EXPECT_EQ(clip.GetBackgroundColor(), 0x123456u);
        EXPECT_EQ(clip.GetMatchAudioNote(), 1);
        EXPECT_EQ(clip.GetRecordingGUID(), kTitleClipSourceGuid);
    }
}

TEST_F(ComponentImportTest, ADamagedTitleClipFileImportsNoneOfItsClipsAndGives567)
{
    namespace cg = tavex::capturegen;
    const std::vector<cg::TitleClipSpec> three(3);
    cg::Bytes olderCut = cg::TitleClipsFile(three, 0);
    // Only the end of the file is cut, so the first two clips are still whole. They must not be
    // kept on their own: the file is imported completely or not at all.
    olderCut.resize(olderCut.size() - 7);
    cg::Bytes currentCut = cg::TitleClipsFile(three);
    currentCut.resize(currentCut.size() - 1);
    const cg::Bytes newer = cg::TitleClipsFile(three, 0x10400);
    struct Row {
        const char* what;
        cg::Bytes bytes;
    };
    const Row rows[] = {
        {"the older form cut in its third clip", olderCut},
        {"the current form cut in its third clip", currentCut},
        {"a newer version", newer},
    };
    // Added once, before the loop. If one row left a clip behind, the count of 1 would fail there
    // and in the rows after it.
    Project()->AddTitleClip(std::make_shared<CTitleClip>());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        boxes.clear();
        // Each round packs a single Bad.stc; without this the earlier files would remain in the
        // archive.
        entries.clear();
        entries.emplace_back(
            "Bad.stc", QByteArray(reinterpret_cast<const char*>(row.bytes.data()), static_cast<int>(row.bytes.size())));
        WriteArchive(tavex::project::kArchiveSummaryVersion, -1, {},
                     [](QVXXmlString& summary) { summary.AddElement(u"TitleClipFile", 1, u"Bad.stc"); });
        Import();
        std::vector<std::shared_ptr<IProjectClip>> clips;
        Project()->GetTitleClips(clips);
        EXPECT_EQ(clips.size(), 1u) << "only the clip the project had";
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(Box(), Message(IDS_TITLE_CLIPS_NOT_EXTRACTED, archive));
    }
}

TEST_F(ComponentImportTest, NamesThatReachOutsideTouchNothingAndAHugePictureCountReturnsAtOnce)
{
    AddRecording(0xA1, u"A");
    const QByteArray guid = QString::fromStdU16String(GuidText(0xA1)).toUtf8();
    // Starts inside the recording's folder and climbs two levels: past the project folder to the
    // folder above it, which is why home is checked for escaped.txt below.
    entries.emplace_back(guid + "\\..\\..\\escaped.txt", "x");
    // Begins with the recording's GUID but names a sibling folder, GUID followed by x. Matching
    // the GUID without the separator after it would wrongly count this entry as the recording's.
    entries.emplace_back(guid + "x\\y.txt", "x");
    // A current title clip file whose picture names a place outside.
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        // The file starts with the schema, then the count, then the clips, and each clip is
        // written with the same schema.
        ar << CTitleClip::kSchema;
        ar.WriteCount(1);
        CTitleClip clip;
        clip.SetName(u"Title");
        clip.SetPictureFromFile(u"..\\..\\p.png");
        clip.Serialize(ar, CTitleClip::kSchema);
    }
    const ULONGLONG length = memory.GetLength();
    BYTE* bytes = memory.Detach();
    entries.emplace_back("Study.stc", QByteArray(reinterpret_cast<const char*>(bytes), static_cast<int>(length)));
    std::free(bytes);
    entries.emplace_back("MOD_Project_Data\\Images\\..\\..\\p.png", "png");
    WriteArchive(tavex::project::kArchiveSummaryVersion, -1, {}, [](QVXXmlString& summary) {
        summary.AddElement(u"TitleClipFile", 1, u"Study.stc");
        // The largest 32-bit signed number, with a single image element behind it. A loop running
        // up to the claimed count would fail the time check below.
        summary.AddElement(u"TitleClipImageCount", 4, 0x7FFFFFFF);
        summary.AddElement(u"TitleClipImage1", 1, u"..\\..\\p.png");
    });
    // Listed once the archive is written, so that in.tpca itself is not a difference.
    const QStringList outsideBefore = Tree(home);
    QElapsedTimer timer;
    timer.start();
    Import();
    EXPECT_LT(timer.elapsed(), 20000);
    // The recording with hostile names is refused whole; its folder goes.
    EXPECT_TRUE(imported.empty());
    // The zipper names the skipped entry first; then the component is refused.
    ASSERT_GE(boxes.size(), 1u);
    // The refusal is the last box, whatever came before it. On a failure the lambda prints each
    // box with its type.
    EXPECT_EQ(boxes.back().text, Message(IDS_COMPONENT_NOT_EXTRACTED, QStringLiteral("A"), archive)) << [this] {
        std::string all;
        for (const auto& box : boxes)
            all += box.text.toStdString() + " | " + std::to_string(box.type) + "\n";
        return all;
    }();
    EXPECT_FALSE(QFileInfo::exists(projectFolder + QLatin1Char('/') + QString::fromUtf8(guid)));
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/escaped.txt")));
    EXPECT_FALSE(QFileInfo::exists(projectFolder + QStringLiteral("/escaped.txt")));
    // The sibling folder that the entry with the extra x would have made.
    EXPECT_FALSE(QFileInfo::exists(projectFolder + QLatin1Char('/') + QString::fromUtf8(guid) + QStringLiteral("x")));
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/p.png")));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(home).path() + QStringLiteral("/p.png")));
    // Outside the project folder nothing new is left (the scratch folders are gone).
    // The project folder and the per-user state may change; nothing else may.
    const auto outside = [](QStringList files) {
        files.erase(std::remove_if(files.begin(), files.end(),
                                   [](const QString& path) {
                                       // An entry is left out when it is one of these names or
                                       // lies below it. The slash matters: a new folder called
                                       // Project2 would still count as a change.
                                       for (const char* own : {"Project", "registry", "config", "temp"}) {
                                           if (path == QLatin1String(own) || path.startsWith(QLatin1String(own) + u'/'))
                                               return true;
                                       }
                                       return false;
                                   }),
                    files.end());
        return files;
    };
    const QStringList outsideAfter = outside(Tree(home));
    const QStringList expected = outside(outsideBefore);
    EXPECT_EQ(outsideAfter, expected);
    // The temp folder is left out of the comparison above, so leftovers of the import there are
    // looked for separately.
    EXPECT_TRUE(Tree(home + QStringLiteral("/temp")).filter(QStringLiteral("tpca")).isEmpty());
}
