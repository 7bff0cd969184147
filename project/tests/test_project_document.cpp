// The project document: one per process, its closed state, its studies and
// recordings, and deleting them.
#include "ProjectTestSupport.h"

#include <project/ProjectListener.h>

#include <algorithm>

using namespace project_test;

namespace {

// The tests drive the project document that CManagerProject hands out for the process, asking it
// for state, recordings, studies, graphs and codecs after each change. A study is built by hand
// with one reference, given to the document with AppendStudy, and then usually released, so that
// the document alone keeps it alive. CountingListener is registered after the set-up steps and
// logs what the document announces, which lets a test compare both the number and the kind of
// announcements. Tests that look at files open a project folder first, because recording folders
// and graph files are placed inside it.
class CountingListener : public IProjectListener
{
public:
    BOOL OnProjectChanged(ProjectChangeInfo info) override
    {
        received.push_back(info);
        return TRUE;
    }
    // Kept in order of arrival, since tests check entries by position and clear the list between
    // steps.
    std::vector<ProjectChangeInfo> received;
};

} // namespace

class ProjectDocumentTest : public ProjectTest
{
};

TEST_F(ProjectDocumentTest, ThereIsOneDocumentUntilItIsDestroyed)
{
    CManagerProject* first = CManagerProject::GetInstance();
    EXPECT_EQ(CManagerProject::GetInstance(), first);
    EXPECT_EQ(CManagerProject::GetExistingInstance(), first);
    // The flag is set on the first document so that a state carried over into its successor would
    // show in the last check. After DestroyInstance the pointer first must not be used again.
    first->SetModified();
    CManagerProject::DestroyInstance();
    // GetExistingInstance gives null when there is no document, whereas GetInstance makes one, so
    // this check has to come before the next GetInstance call.
    EXPECT_EQ(CManagerProject::GetExistingInstance(), nullptr);
    CManagerProject* fresh = CManagerProject::GetInstance();
    EXPECT_FALSE(fresh->IsModified()) << "the new document starts afresh";
}

TEST_F(ProjectDocumentTest, ANewDocumentIsClosedWithOneEmptyStoryboard)
{
    CManagerProject* project = Project();
    EXPECT_FALSE(project->IsOpen());
    EXPECT_FALSE(project->IsModified());
    EXPECT_FALSE(project->IsNeverSaved());
    EXPECT_TRUE(project->GetFilePath().IsEmpty());
    EXPECT_EQ(project->GetFileVersion(), 0u);
    // An assertion rather than an expectation, because the following lines index entry 0 and would
    // read past an empty list.
    ASSERT_EQ(project->Storyboards().size(), 1u);
    EXPECT_EQ(project->Storyboards()[0].m_name, u"Storyboard");
    EXPECT_TRUE(project->Storyboards()[0].m_clips.empty());
    EXPECT_EQ(project->GetCurrentStoryboardIndex(), 0);
    EXPECT_TRUE(project->GetStudies().empty());
    // The project's own study is kept apart from the study list: it exists here while GetStudies
    // is still empty.
    ASSERT_NE(project->GetProjectStudy(), nullptr);
    EXPECT_FALSE(project->GetProjectStudy()->IsModified());
}

TEST_F(ProjectDocumentTest, TheProjectFileGivesFolderNameAndOpenFlag)
{
    const QString folder = OpenProjectIn(QStringLiteral("Alpha"));
    EXPECT_TRUE(Project()->IsOpen());
    EXPECT_EQ(Q(Project()->GetProjectFolder()), folder);
    EXPECT_EQ(Project()->GetFileName(), u"Study.tpr");
    // The open flag and the folder both follow from the stored path, so an empty path closes the
    // document and clears its folder together.
    Project()->SetProjectFile(u"");
    EXPECT_FALSE(Project()->IsOpen());
    EXPECT_TRUE(Project()->GetProjectFolder().IsEmpty());
}

TEST_F(ProjectDocumentTest, TheProjectNameDropsATprExtension)
{
    struct Row {
        LPCWSTR file;
        LPCWSTR name;
    };
    // The text ".tpr" is taken out with case respected, and not just at the end: "Usability.TPR"
    // stays whole, "a.b.tpr" keeps its inner dot as "a.b", and "x.tprx" loses the middle and
    // becomes "xx". "x.tp" lacks the full text and is unchanged.
    const Row rows[] = {{u"Usability.tpr", u"Usability"},
                        {u"Usability.TPR", u"Usability.TPR"},
                        {u"a.b.tpr", u"a.b"},
                        {u"noextension", u"noextension"},
                        {u"x.tprx", u"xx"},
                        {u"x.tp", u"x.tp"}};
    for (const Row& row : rows) {
        Project()->SetProjectFile(C(home + QStringLiteral("/p/")) + row.file);
        EXPECT_EQ(Project()->GetProjectName(), row.name) << Q(row.file).toStdString();
    }
}

TEST_F(ProjectDocumentTest, RecordingsAreFoundInAnyFolderOfAnyStudyFirstStudyFirst)
{
    OpenProjectIn(QStringLiteral("Find"));
    const auto first = AddRecording(0x01);
    // A new study starts with one reference, held by its creator. AppendStudy takes another, so
    // after the Release below the document's reference keeps second valid for the later
    // comparisons.
    auto* second = new CTavexStudy();
    second->SetStudyGUID(GuidOf(0x92));
    auto sub = std::make_shared<CSorvaneSessionFolder>();
    second->AddSubFolder(sub);
    auto inSub = std::make_shared<QVXSorvaSession>(Project());
    inSub->SetGUID(GuidOf(0x02));
    sub->AddSession(inSub, true);
    // The same identity in a later study is never the one found.
    auto twin = std::make_shared<QVXSorvaSession>(Project());
    twin->SetGUID(GuidOf(0x01));
    // The twin goes into the main folder after the sub-folder was filled, so the order checked at
    // the end comes from the folder layout and not from the order of adding.
    second->AddSession(twin, true);
    Project()->AppendStudy(second);
    second->Release();

    EXPECT_EQ(Project()->FindSession(GuidOf(0x01)), first);
    EXPECT_EQ(Project()->FindSession(GuidOf(0x02)), inSub);
    EXPECT_EQ(Project()->FindSession(GuidOf(0x03)), nullptr);
    // The null identity is a plain miss and gives null, like an unknown one.
    EXPECT_EQ(Project()->FindSession(GUID_NULL), nullptr);
    // The recording sits in a sub-folder, yet the answer is the study that owns that folder.
    EXPECT_EQ(Project()->FindStudyOfSession(GuidOf(0x02)), second);
    EXPECT_EQ(Project()->FindStudy(GuidOf(0x92)), second);
    EXPECT_EQ(Project()->FindStudy(GuidOf(0x93)), nullptr);

    const auto all = Project()->GetAllSessions();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], first);
    EXPECT_EQ(all[1], twin) << "a study's main folder comes before its sub-folders";
    EXPECT_EQ(all[2], inSub);
}

TEST_F(ProjectDocumentTest, GraphsAreListedByStudyAndTheirStudyIsFound)
{
    auto* study = new CTavexStudy();
    auto graph = std::make_shared<FakeClip>(IProjectClip::GraphClip);
    study->AddGraph(graph);
    Project()->AppendStudy(study);
    study->Release();
    ASSERT_EQ(Project()->GetAllGraphs().size(), 1u);
    EXPECT_EQ(Project()->GetAllGraphs()[0], graph);
    EXPECT_EQ(Project()->FindStudyOfGraph(graph.get()), study);
    // The stranger has the same clip kind as the stored graph but was never added, so its pointer
    // matches no study and the answer is null.
    FakeClip stranger(IProjectClip::GraphClip);
    EXPECT_EQ(Project()->FindStudyOfGraph(&stranger), nullptr);
}

TEST_F(ProjectDocumentTest, RemovingARecordingAnnouncesItAndSetsItsFolderAside)
{
    const QString folder = OpenProjectIn(QStringLiteral("Remove"));
    const auto recording = AddRecording(0x11);
    const QString recordingFolder = Q(recording->GetRecordingFolder());
    // A file two levels down puts the folder on disk and later shows that the whole tree moved
    // with it, contents included.
    WriteFile(recordingFolder + QStringLiteral("/RO_DATA/screen.asf"));
    CountingListener listener;
    Project()->AddListener(&listener);

    // With TRUE the recording's folder is set aside by renaming: "<folder>" becomes
    // "<folder>.del", and nothing inside is lost at this point.
    EXPECT_TRUE(Project()->RemoveSessionFromProject(recording, TRUE));
    EXPECT_TRUE(Project()->IsModified());
    ASSERT_EQ(listener.received.size(), 1u);
    EXPECT_EQ(listener.received[0], ProjectChange::Recordings);
    EXPECT_EQ(Project()->FindSession(GuidOf(0x11)), nullptr);
    EXPECT_FALSE(Exists(recordingFolder));
    EXPECT_TRUE(Exists(recordingFolder + QStringLiteral(".del/RO_DATA/screen.asf")));

    // The second call finds no owner, returns false and announces nothing, so the count stays at
    // 1.
    EXPECT_FALSE(Project()->RemoveSessionFromProject(recording, TRUE)) << "no study holds it any more";
    EXPECT_EQ(listener.received.size(), 1u);
}

TEST_F(ProjectDocumentTest, RemovingARecordingWithoutItsFolderLeavesTheFolder)
{
    OpenProjectIn(QStringLiteral("Keep"));
    const auto recording = AddRecording(0x12);
    const QString recordingFolder = Q(recording->GetRecordingFolder());
    // The folder has to exist beforehand, or finding it afterwards would say nothing about the
    // removal.
    QDir().mkpath(recordingFolder);
    EXPECT_TRUE(Project()->RemoveSessionFromProject(recording, FALSE));
    EXPECT_TRUE(Exists(recordingFolder));
    // With FALSE the folder is neither renamed now nor put on the list of removals still to be
    // done.
    EXPECT_EQ(Project()->GetPendingRemovals().GetSize(), 0);
}

TEST_F(ProjectDocumentTest, DeletingAStudySetsItsGraphFilesAsideAndAnnouncesTheFolders)
{
    const QString folder = OpenProjectIn(QStringLiteral("Graphs"));
    auto* study = new CTavexStudy();
    study->SetStudyGUID(GuidOf(0xAB));
    Project()->AppendStudy(study);
    const QString guidText = Q(GuidToFolderName(GuidOf(0xAB)));
    WriteFile(folder + QLatin1Char('/') + guidText + QStringLiteral(".arv"));
    WriteFile(folder + QLatin1Char('/') + guidText + QStringLiteral(".arvf"));
    // This name starts with the study's identity text but has an extra "x" before the extension,
    // so it shows that files are matched by full name and not by prefix.
    WriteFile(folder + QLatin1Char('/') + guidText + QStringLiteral("x.arv")); // another name
    WriteFile(folder + QStringLiteral("/Study.tpr"));
    // Registered after AppendStudy, so the single announcement counted below can come from
    // DeleteStudy alone.
    CountingListener listener;
    Project()->AddListener(&listener);

    Project()->DeleteStudy(study);
    EXPECT_TRUE(Project()->GetStudies().empty());
    EXPECT_TRUE(Project()->IsModified());
    ASSERT_EQ(listener.received.size(), 1u);
    EXPECT_EQ(listener.received[0], ProjectChange::Folders);
    EXPECT_TRUE(Exists(folder + QLatin1Char('/') + guidText + QStringLiteral(".arv.del")));
    EXPECT_TRUE(Exists(folder + QLatin1Char('/') + guidText + QStringLiteral(".arvf.del")));
    EXPECT_TRUE(Exists(folder + QLatin1Char('/') + guidText + QStringLiteral("x.arv")));
    EXPECT_TRUE(Exists(folder + QStringLiteral("/Study.tpr")));
    // The test kept its creation reference until here, which makes it legal to touch the study
    // after DeleteStudy. Release returns what is left, and 0 means the project's reference was
    // already gone.
    EXPECT_EQ(study->Release(), 0u) << "the project let go of its reference";

    // A study that is not in the project changes nothing.
    listener.received.clear();
    auto* stranger = new CTavexStudy();
    Project()->DeleteStudy(stranger);
    EXPECT_TRUE(listener.received.empty());
    stranger->Release();
}

TEST_F(ProjectDocumentTest, TheProjectIsModifiedWhenItselfItsOwnStudyOrAnyStudyIs)
{
    EXPECT_FALSE(Project()->IsModified());
    // A mark on the project's own study is enough to make the document count as modified, and
    // clearing it there clears the answer, so the state is gathered on request from the parts.
    Project()->GetProjectStudy()->SetModified();
    EXPECT_TRUE(Project()->IsModified());
    Project()->GetProjectStudy()->SetModified(false);

    auto* study = new CTavexStudy();
    Project()->AppendStudy(study);
    study->Release();
    // Appending a study does not in itself mark the document.
    EXPECT_FALSE(Project()->IsModified());
    auto recording = std::make_shared<QVXSorvaSession>(Project());
    // With false the recording is added without marking its folder, which leaves the recording's
    // own flag as the one thing that changes the answer below.
    study->AddSession(recording, false);
    EXPECT_FALSE(Project()->IsModified());
    recording->SetModified(true);
    EXPECT_TRUE(Project()->IsModified()) << "a recording's own flag counts";
}

TEST_F(ProjectDocumentTest, FolderRenamesAnnounceOnlyRealChanges)
{
    CountingListener listener;
    Project()->AddListener(&listener);
    CSorvaneSessionFolder folder;
    // Starts from a known unmarked state, so the checks below measure the renames alone.
    folder.SetFolderModified(false);
    // The second argument decides about marking, not about announcing: this rename leaves the
    // folder unmarked but is the first of the two announcements counted below. The repeated name
    // adds none, and the change of case adds the second.
    folder.SetName(u"Pilot", false);
    EXPECT_FALSE(folder.IsModified());
    folder.SetName(u"Pilot", true);
    EXPECT_FALSE(folder.IsModified()) << "the same name changes nothing";
    folder.SetName(u"pilot", true);
    EXPECT_TRUE(folder.IsModified()) << "names compare with case";
    ASSERT_EQ(listener.received.size(), 2u);
    EXPECT_EQ(listener.received[0], ProjectChange::Folders);

    auto recording = std::make_shared<QVXSorvaSession>(Project());
    folder.AddSession(recording, false);
    ASSERT_EQ(listener.received.size(), 3u);
    EXPECT_EQ(listener.received[2], ProjectChange::Recordings);
    // The first call takes the recording out and the second finds nothing to take. Neither reaches
    // the listener.
    EXPECT_TRUE(folder.RemoveSession(recording.get(), true));
    EXPECT_FALSE(folder.RemoveSession(recording.get(), true));
    EXPECT_EQ(listener.received.size(), 3u) << "removal announces nothing";
}

TEST_F(ProjectDocumentTest, ARecordingsFoldersLieInTheProjectFolderUnderItsGuidText)
{
    const QString folder = OpenProjectIn(QStringLiteral("Layout"));
    QVXSorvaSession recording(Project());
    GUID guid;
    // Read in upper case with braces, the identity comes back in lower case without them, and that
    // form names the folder on disk.
    ASSERT_EQ(IIDFromString(u"{76073897-2CB9-4DA7-94F5-B9A564057976}", &guid), S_OK);
    ASSERT_TRUE(recording.SetGUID(guid));
    EXPECT_EQ(recording.GetGUIDString(), u"76073897-2cb9-4da7-94f5-b9a564057976");
    EXPECT_TRUE(recording.GetRecordingFolder().IsEmpty()) << "the identity alone makes no folder";
    ASSERT_EQ(recording.CreateFolders(C(folder), true), 0);
    EXPECT_EQ(Q(recording.GetRecordingFolder()), folder + QStringLiteral("/76073897-2cb9-4da7-94f5-b9a564057976"));
    EXPECT_EQ(Q(recording.GetModifiedDataFolder()), Q(recording.GetRecordingFolder()) + QStringLiteral("/MOD_DATA"));
    EXPECT_EQ(Q(recording.GetDataFolder()), Q(recording.GetRecordingFolder()) + QStringLiteral("/RO_DATA"));
    EXPECT_EQ(Q(recording.GetTemporaryFolder()), Q(recording.GetRecordingFolder()) + QStringLiteral("/TMP_DATA"));
    for (const QString& sub : {QStringLiteral("RO_DATA"), QStringLiteral("MOD_DATA"), QStringLiteral("TMP_DATA")})
        EXPECT_TRUE(QFileInfo(Q(recording.GetRecordingFolder()) + QLatin1Char('/') + sub).isDir());
    // A null identity is accepted by SetGUID but has empty text, so CreateFolders reports failure
    // with a non-zero code and the recording folder stays empty.
    QVXSorvaSession unnamed(Project());
    ASSERT_TRUE(unnamed.SetGUID(GUID_NULL));
    EXPECT_TRUE(unnamed.GetGUIDString().IsEmpty());
    EXPECT_NE(unnamed.CreateFolders(C(folder), true), 0) << "an empty identity makes no folder";
    EXPECT_TRUE(unnamed.GetRecordingFolder().IsEmpty());
}

TEST_F(ProjectDocumentTest, TheInstalledCompressorsAreListedOnceWhenTheDocumentIsMade)
{
    const CDSCodecInfoList& video = Project()->GetInstalledVideoCompressors();
    const CDSCodecInfoList& audio = Project()->GetInstalledAudioCompressors();
    const auto named = [](const CDSCodecInfoList& list, LPCWSTR name) {
        return std::any_of(list.begin(), list.end(), [name](const CDSCodecInfo& info) { return info.m_name == name; });
    };
    // The screen codec that recordings carry is a video compressor, not an audio one.
    EXPECT_TRUE(named(video, u"Plindorex Screen Capture Codec"));
    EXPECT_FALSE(named(audio, u"Plindorex Screen Capture Codec"));
    // If the audio list were empty, the codec's absence from it would prove nothing.
    EXPECT_FALSE(audio.empty());
    // A fresh enumeration gives the number to expect. Had the list been filled again by one of the
    // requests, the document's count would be larger than this one.
    CDSCodecInfoList expected;
    EnumerateCompressors(CompressorKindVideo, expected);
    EXPECT_EQ(video.size(), expected.size()) << "listed once, not once per request";
}
