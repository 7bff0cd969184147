// The project's data folders, the purges of unused files, the 1.x upgrade,
// folder deletion and the Save As checks.
#include <presenter/clips/MovieClip.h>
#include "ProjectTestSupport.h"

#include <utility/FileItems.h>

#include <platform/win/FileSystem.h>
#include <platform/win/Registry.h>

#include <QDirIterator>

#include <unistd.h>

using namespace project_test;

namespace {

// Notes its calls in order, so a test can check that the view state is saved before the player is
// set up again, and that each happens once.
class FakePlayer : public IProjectPlayer
{
public:
    void SaveViewState() override { journal.push_back("save"); }
    void InitPlayer() override { journal.push_back("init"); }
    std::vector<std::string> journal;
};

// A clip whose audio note lies in the project's notes folder.
std::shared_ptr<FakeClip> ClipWithNote(IProjectClip::Kind kind, LPCWSTR subFolder, LPCWSTR file)
{
    auto clip = std::make_shared<FakeClip>(kind);
    // The sub-folder is relative to the project folder, as in MOD_Project_Data\AudioNotes; the
    // base folder is left unset for the project to fill in.
    clip->subFolder = subFolder;
    clip->fileName = file;
    return clip;
}

// Lists files alone, so sub-folders do not disturb a comparison, and a folder that does not exist
// gives an empty list.
QStringList FilesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    // The sort is by character code, capitals first: Title.PNG comes before board.png in the
    // expected lists.
    names.sort();
    return names;
}

// Puts the default title picture into the user's registry settings. A purge has to respect it
// although no clip names it. The ASSERTs need a void function, and a failed one ends this helper
// but not the test.
void SetTitleSettingsImage(const QString& path)
{
    CRegKey key;
    // Create opens the key if it exists and makes it otherwise, so the order of tests does not
    // matter.
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager\\TitleSettings"),
              ERROR_SUCCESS);
    ASSERT_EQ(key.SetStringValue(u"ImageName", C(path)), ERROR_SUCCESS);
}

} // namespace

// Adds nothing to ProjectTest, but gives these tests a suite of their own and SaveAsTargetTest a
// base.
class DataFoldersTest : public ProjectTest
{
};

// ---- names that belong to a project folder ----

TEST(ProjectFolderItemTest, FollowsTheTable)
{
    struct Row {
        LPCWSTR name;
        BOOL expected;
    };
    // The rules behind the rows: the data folder names match in any letter case, but the extension
    // .tpr only in lower case and from five characters on, so x.tpr counts and .tpr does not. A
    // name with a backslash or colon counts at once. At exactly 36 characters only the GUID shape
    // decides, with its hyphens and hexadecimal digits, so the 32 letters plus .tpr fail. The last
    // row has 38 characters and is judged by its extension again.
    const Row rows[] = {
        {u"", FALSE},
        {u"RO_DATA", TRUE},
        {u"ro_data", TRUE},
        {u"MOD_DATA", TRUE},
        {u"tmp_data", TRUE},
        {u"TMP_DATA2", FALSE},
        {u"x.tpr", TRUE},
        {u"Study.tpr", TRUE},
        {u"Study.TPR", FALSE},
        {u".tpr", FALSE}, // shorter than 5
        {u"Data", FALSE},
        {u"abc", FALSE},
        {u"a\\b", TRUE},
        {u"C:", TRUE},
        {u"76073897-2cb9-4da7-94f5-b9a564057976", TRUE},
        {u"76073897-2CB9-4DA7-94F5-B9A564057976", TRUE},
        {u"76073897-2cb9-4da7-94f5-b9a56405797g", FALSE},
        {u"76073897x2cb9-4da7-94f5-b9a564057976", FALSE},
        {u"abcdefghijabcdefghijabcdefghijab.tpr", FALSE},  // 36 characters: only the GUID shape counts
        {u"76073897-2cb9-4da7-94f5-b9a5640579761", FALSE}, // 37 characters
        {u"76073897-2cb9-4da7-94f5-b9a5640579.tpr", TRUE},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CManagerProject::IsProjectFolderItem(row.name), row.expected) << Q(CString(row.name)).toStdString();
    }
}

// ---- Save As targets ----

class SaveAsTargetTest : public DataFoldersTest
{
protected:
    void SetUp() override
    {
        DataFoldersTest::SetUp();
        work = home + QStringLiteral("/Work");
        QDir().mkpath(work + QStringLiteral("/Studies"));
        // The folders above the test's home are examined too; a machine whose
        // temporary folder holds project items cannot show an accepted target.
        for (QString folder = home; folder.lastIndexOf(QLatin1Char('/')) > 0;
             folder = folder.left(folder.lastIndexOf(QLatin1Char('/')))) {
            // One matching name on the way up is enough. The project's own name check is used, so
            // this search and the tests agree on what a project item is.
            for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
                if (CManagerProject::IsProjectFolderItem(C(name)))
                    foreignItems = true;
        }
    }

    BOOL Check(const QString& target) { return CManagerProject::IsValidSaveAsTarget(C(target)); }

    QString work;
    // Tests whose target is expected to be accepted, or refused for one given reason, look at this
    // first and skip themselves when it is set, because items above home would decide the result
    // instead.
    bool foreignItems = false;
};

TEST_F(SaveAsTargetTest, APathThatIsNoProjectFileIsAccepted)
{
    // Neither text names a project file: the first is an extension without a name, the second is
    // empty.
    EXPECT_TRUE(CManagerProject::IsValidSaveAsTarget(u".tpr"));
    EXPECT_TRUE(CManagerProject::IsValidSaveAsTarget(u""));
    // Anything that does not end with ".tpr" is not examined at all.
    WriteFile(work + QStringLiteral("/old.tpr"));
    // The extension is compared with case. The old.tpr one folder up would refuse New.tpr, but
    // New.TPR never gets as far as that search.
    EXPECT_TRUE(Check(work + QStringLiteral("/Studies/New.TPR")));
    EXPECT_TRUE(Check(work + QStringLiteral("/Studies/New.txt")));
}

TEST_F(SaveAsTargetTest, AnAncestorHoldingAProjectFileOrARecordingFolderRefuses)
{
    if (foreignItems)
        GTEST_SKIP() << "a folder above the test's home holds project items";
    // Saving as Studies/New.tpr means a new folder Studies/New for the project. The places that
    // matter are thus that folder itself, what lies next to it and what lies in the folders above.
    const QString target = work + QStringLiteral("/Studies/New.tpr");
    // The starting point must be accepted, or the refusals below would prove nothing.
    EXPECT_TRUE(Check(target));

    struct Row {
        const char* what;
        QString path;
        bool folder;
    };
    const Row rows[] = {
        {"a project file in an ancestor", work + QStringLiteral("/old.tpr"), false},
        {"a recording folder in an ancestor", work + QStringLiteral("/76073897-2cb9-4da7-94f5-b9a564057976"), true},
        {"a data folder next to the new folder", work + QStringLiteral("/Studies/MOD_DATA"), true},
        {"a project file inside the new folder", work + QStringLiteral("/Studies/New/x.tpr"), false},
    };
    // Each item is put there, must cause a refusal, and is taken away again. The target has to be
    // accepted afterwards, so every refusal comes from its own row.
    for (const Row& row : rows) {
        if (row.folder)
            QDir().mkpath(row.path);
        else
            WriteFile(row.path);
        EXPECT_FALSE(Check(target)) << row.what;
        if (row.folder)
            QDir(row.path).removeRecursively();
        else
            QFile::remove(row.path);
        // After the last row the folder Studies/New is still there but empty, since just the file
        // in it was removed. An empty folder in the new project's place is no obstacle.
        EXPECT_TRUE(Check(target)) << "after removing " << row.what;
    }
}

TEST_F(SaveAsTargetTest, AFileWhereTheNewFolderWouldBeRefuses)
{
    if (foreignItems)
        GTEST_SKIP() << "a folder above the test's home holds project items";
    // A plain file called New, without extension, takes the name that the new project folder would
    // need.
    WriteFile(work + QStringLiteral("/Studies/New"));
    EXPECT_FALSE(Check(work + QStringLiteral("/Studies/New.tpr")));
}

TEST_F(SaveAsTargetTest, AnAncestorNamedLikeAProjectItemRefuses)
{
    if (foreignItems)
        GTEST_SKIP() << "a folder above the test's home holds project items";
    // The folder inner is empty, so it is the name RO_DATA in the path that leads to the refusal.
    QDir().mkpath(work + QStringLiteral("/RO_DATA/inner"));
    EXPECT_FALSE(Check(work + QStringLiteral("/RO_DATA/inner/New.tpr")));
}

TEST_F(SaveAsTargetTest, BackslashPathsAreWalkedTheSameWay)
{
    if (foreignItems)
        GTEST_SKIP() << "a folder above the test's home holds project items";
    WriteFile(work + QStringLiteral("/old.tpr"));
    QString target = work + QStringLiteral("/Studies/New.tpr");
    // Replaces each separator, the leading one included. A walk that looked for forward slashes
    // alone would find no parent folder and miss the old.tpr.
    target.replace(QLatin1Char('/'), QLatin1Char('\\'));
    EXPECT_FALSE(Check(target));
}

// The filter is a callback that is asked about each item of the old project folder and answers
// through its last argument. Files directly in the folder are left out whatever they are called;
// deeper ones are taken, even with the extension .del. For folders it is the other way round: a
// .del ending in any letter case leaves the folder out.
TEST(SaveAsCopyFilterTest, SkipsMarkedFoldersAndFilesDirectlyInTheProjectFolder)
{
    struct Row {
        LPCWSTR path;
        BOOL folder;
        BOOL include;
    };
    const Row rows[] = {
        {u"/p/Old/Study.tpr", FALSE, FALSE},
        {u"/p/Old/Study.ssc", FALSE, FALSE},
        {u"/P/OLD/x.arv", FALSE, FALSE}, // the folder compares without case
        {u"/p/Old/guid/RO_DATA/a.asf", FALSE, TRUE},
        {u"/p/Old/guid", TRUE, TRUE},
        {u"/p/Old/guid.del", TRUE, FALSE},
        {u"/p/Old/guid.DEL", TRUE, FALSE},
        {u"/p/Old/notes.del", FALSE, FALSE}, // a file directly in the folder
        {u"/p/Old/guid/x.del", FALSE, TRUE}, // a file with that extension is taken
        {u"/p/Old/MOD_Project_Data", TRUE, TRUE},
    };
    for (const Row& row : rows) {
        // -1 is neither TRUE nor FALSE, so a call that sets no answer fails in every row.
        BOOL include = -1;
        // The callback takes the old project folder through a non-const pointer, hence the cast;
        // it must not write to it, since a string literal lies behind it.
        CManagerProject::SaveAsCopyFilter(row.path, row.folder, const_cast<WCHAR*>(u"/p/Old"), &include);
        EXPECT_EQ(include, row.include) << Q(row.path).toStdString();
    }
}

// ---- data folders ----

TEST_F(DataFoldersTest, TheDataFoldersFollowTheFileVersion)
{
    // With no project open the path is empty, not a relative folder name that would depend on the
    // current directory.
    EXPECT_TRUE(Project()->GetImagesFolder().IsEmpty()) << "no project folder";

    // The high word of the file version decides: 2 puts the data below MOD_Project_Data, 1 uses
    // folders directly in the project folder.
    const QString current = OpenProjectIn(QStringLiteral("Current"), 0x20001);
    // The notes folder is given relative to the project folder, the images folder as a full path.
    // Code that joins paths must not treat them alike.
    EXPECT_EQ(Project()->GetAudioNotesFolder(), u"MOD_Project_Data\\AudioNotes");
    // No one has made this folder in the test; asking for its name did.
    EXPECT_TRUE(QFileInfo(current + QStringLiteral("/MOD_Project_Data/AudioNotes")).isDir());
    EXPECT_EQ(Q(Project()->GetImagesFolder()), current + QStringLiteral("/MOD_Project_Data/Images"));
    EXPECT_TRUE(QFileInfo(current + QStringLiteral("/MOD_Project_Data/Images")).isDir());
    // The program can still write into the folders it made.
    WriteFile(current + QStringLiteral("/MOD_Project_Data/Images/t.png"));

    // In a version 1 project the two differ: the images folder is created when asked for, the
    // notes folder is only named.
    const QString older = OpenProjectIn(QStringLiteral("Older"), 0x10300);
    EXPECT_EQ(Project()->GetAudioNotesFolder(), u"AudioNotes");
    EXPECT_FALSE(Exists(older + QStringLiteral("/AudioNotes"))) << "the old notes folder is not created";
    EXPECT_EQ(Q(Project()->GetImagesFolder()), older + QStringLiteral("/Images"));
    EXPECT_TRUE(QFileInfo(older + QStringLiteral("/Images")).isDir());
}

TEST_F(DataFoldersTest, UnusedPicturesAreDeletedAndThoseInUseAndTheDefaultTitlePictureKept)
{
    const QString folder = OpenProjectIn(QStringLiteral("Pictures"));
    const QString images = folder + QStringLiteral("/MOD_Project_Data/Images");
    // One file for each way of being in use: a title clip, a study's graph, a clip on a storyboard
    // and the default title picture. Title.PNG differs from title.png in case alone, and
    // unused.png has no user. Both title files can exist at once only where file names are
    // case-sensitive.
    for (const char* name : {"title.png", "graph.png", "board.png", "default.png", "unused.png", "Title.PNG"})
        WriteFile(images + QLatin1Char('/') + QLatin1String(name));
    QDir().mkpath(images + QStringLiteral("/sub"));
    SetTitleSettingsImage(images + QStringLiteral("/default.png"));

    auto title = std::make_shared<FakeClip>(IProjectClip::TitleClip);
    title->picture = C(images + QStringLiteral("/title.png"));
    Project()->TitleClips().push_back(title);
    auto* study = new CTavexStudy();
    auto graph = std::make_shared<FakeClip>(IProjectClip::GraphClip);
    graph->picture = C(images + QStringLiteral("/graph.png"));
    study->AddGraph(graph);
    Project()->AppendStudy(study);
    // Drops the reference from new; the project keeps the study alive.
    study->Release();
    auto onBoard = std::make_shared<FakeClip>(IProjectClip::GraphClip);
    onBoard->picture = C(images + QStringLiteral("/board.png"));
    Project()->Storyboards()[0].m_clips.push_back(onBoard);

    // Has to run before the purge, which deletes what the collected names do not cover.
    Project()->CollectImagesInUse();
    EXPECT_TRUE(Project()->IsGraphImageInUse(C(images + QStringLiteral("/graph.png"))));
    EXPECT_TRUE(Project()->IsGraphImageInUse(C(images + QStringLiteral("/board.png"))));
    // This question is about graph pictures, in studies and on storyboards. The title clip's
    // picture is not one of them, yet the purge below keeps it.
    EXPECT_FALSE(Project()->IsGraphImageInUse(C(images + QStringLiteral("/title.png"))));
    Project()->PurgeUnusedImages();

    // A picture named with other letter case is kept rather than lost.
    EXPECT_EQ(FilesIn(images),
              (QStringList{QStringLiteral("Title.PNG"), QStringLiteral("board.png"), QStringLiteral("default.png"),
                           QStringLiteral("graph.png"), QStringLiteral("title.png")}));
    EXPECT_TRUE(QFileInfo(images + QStringLiteral("/sub")).isDir()) << "folders are not purged";
}

TEST_F(DataFoldersTest, ThePurgeKeepsEveryNoteThatAnEventASegmentOrAClipNames)
{
    const QString folder = OpenProjectIn(QStringLiteral("Notes"));
    const auto recording = AddRecording(0x31);
    const QString notes = Q(recording->GetModifiedDataFolder()) + QStringLiteral("/AudioNotes");
    // Notes of a recording are named from the project folder on, so the sub-folder begins with the
    // recording's GUID.
    const CString subFolder = recording->GetGUIDString() + u"\\MOD_DATA\\AudioNotes";
    for (const char* name : {"marker.wav", "task.wav", "segment.wav", "clip.wav", "orphan.wav"})
        WriteFile(notes + QLatin1Char('/') + QLatin1String(name));

    // Markers and tasks name their notes as the plug-ins build them.
    recording->eventNotes = {C(folder) + u"\\" + subFolder + u"\\marker.wav",
                             C(folder) + u"\\" + subFolder + u"\\task.wav"};
    auto segment = std::make_shared<CSessionSegment>();
    CAudioNote note;
    // The segment's note holds a relative sub-folder and a file name. To protect the file,
    // collecting has to complete them with the project folder; the event notes above are full
    // paths already.
    note.SetSubFolder(subFolder);
    note.SetFileName(u"segment.wav");
    segment->SetAudioNote(note); // no base folder: not set since loading
    recording->GetSegments().push_back(segment);
    auto clip = std::make_shared<CMovieClip>();
    clip->SetAudioNoteSubFolder(subFolder);
    clip->SetAudioNoteFileName(u"clip.wav");
    recording->GetMovieClips().push_back(clip);

    // The project's own notes folder: one note in use, one not.
    const QString projectNotes = folder + QStringLiteral("/MOD_Project_Data/AudioNotes");
    WriteFile(projectNotes + QStringLiteral("/title.wav"));
    WriteFile(projectNotes + QStringLiteral("/stale.wav"));
    // Uses the title clip to keep title.wav, while nothing names stale.wav.
    Project()->TitleClips().push_back(
        ClipWithNote(IProjectClip::TitleClip, u"MOD_Project_Data\\AudioNotes", u"title.wav"));

    Project()->CollectAudioNotesInUse();
    Project()->PurgeUnusedAudioNotes();

    // Of the five files just orphan.wav is gone: an event, a segment or a clip names each of the
    // others.
    EXPECT_EQ(FilesIn(notes), (QStringList{QStringLiteral("clip.wav"), QStringLiteral("marker.wav"),
                                           QStringLiteral("segment.wav"), QStringLiteral("task.wav")}));
    EXPECT_EQ(FilesIn(projectNotes), QStringList{QStringLiteral("title.wav")});
}

TEST_F(DataFoldersTest, ARecordingThatCannotNameItsNotesKeepsThemAll)
{
    OpenProjectIn(QStringLiteral("NoStreams"));
    const auto recording = AddRecording(0x32);
    // The recording now answers that it cannot tell which notes its events use. A missing answer
    // must not be taken for an empty list, or task.wav would be deleted while an event may still
    // need it.
    recording->eventsKnown = false;
    const QString notes = Q(recording->GetModifiedDataFolder()) + QStringLiteral("/AudioNotes");
    WriteFile(notes + QStringLiteral("/task.wav"));
    Project()->CollectAudioNotesInUse();
    Project()->PurgeUnusedAudioNotes();
    EXPECT_EQ(FilesIn(notes), QStringList{QStringLiteral("task.wav")});

    // The recording as it stands before its streams are bound is such a one.
    auto plain = std::make_shared<QVXSorvaSession>(Project());
    CStringArray named;
    // The plain class reports failure in its return value, which is the signal that makes the
    // purge leave the folder alone.
    EXPECT_FALSE(plain->GetAudioNotesInUse(named));
}

TEST_F(DataFoldersTest, ALinkedNotesFolderIsNotPurged)
{
    OpenProjectIn(QStringLiteral("Linked"));
    const auto recording = AddRecording(0x33);
    const QString outside = home + QStringLiteral("/Outside");
    WriteFile(outside + QStringLiteral("/precious.wav"));
    // The link replaces the AudioNotes folder itself, so its parent has to exist first; symlink
    // creates the last part of the path only.
    QDir().mkpath(Q(recording->GetModifiedDataFolder()));
    const QString notes = Q(recording->GetModifiedDataFolder()) + QStringLiteral("/AudioNotes");
    ASSERT_EQ(::symlink(outside.toLocal8Bit().constData(), notes.toLocal8Bit().constData()), 0);
    // No clip or event names precious.wav, so nothing but the link speaks for keeping it.
    // Following the link would put a file outside the project at risk.
    Project()->PurgeUnusedAudioNotes();
    EXPECT_TRUE(Exists(outside + QStringLiteral("/precious.wav")));
}

TEST_F(DataFoldersTest, AnOlderProjectsNotesFolderIsPurgedWhereItIs)
{
    const QString folder = OpenProjectIn(QStringLiteral("Old"), 0x10300);
    // For a version 1 project the notes lie directly below the project folder, and the clip's
    // sub-folder is written the same way.
    WriteFile(folder + QStringLiteral("/AudioNotes/kept.wav"));
    WriteFile(folder + QStringLiteral("/AudioNotes/gone.wav"));
    Project()->TitleClips().push_back(ClipWithNote(IProjectClip::TitleClip, u"AudioNotes", u"kept.wav"));
    Project()->CollectAudioNotesInUse();
    Project()->PurgeUnusedAudioNotes();
    EXPECT_EQ(FilesIn(folder + QStringLiteral("/AudioNotes")), QStringList{QStringLiteral("kept.wav")});
}

TEST_F(DataFoldersTest, CollectingTellsEveryProjectClipItsBaseFolder)
{
    const QString folder = OpenProjectIn(QStringLiteral("Base"));
    // Neither note exists on disk and one has a made-up sub-folder. The base folder is set all the
    // same, since it depends on the project and not on the file.
    auto title = ClipWithNote(IProjectClip::TitleClip, u"MOD_Project_Data\\AudioNotes", u"missing.wav");
    auto onBoard = ClipWithNote(IProjectClip::VideoClip, u"x", u"y.wav");
    Project()->TitleClips().push_back(title);
    Project()->Storyboards()[0].m_clips.push_back(onBoard);
    Project()->CollectAudioNotesInUse();
    EXPECT_EQ(Q(title->baseFolder), folder);
    EXPECT_EQ(Q(onBoard->baseFolder), folder);
}

TEST_F(DataFoldersTest, UpgradeMovesTheOldFoldersAndPointsTheClipsAtTheNewOne)
{
    FakePlayer player;
    // The host gets a plain pointer to this local object, so the upgrade must be over before the
    // test returns.
    GetProjectHost().player = &player;
    const QString folder = OpenProjectIn(QStringLiteral("Upgrade"), 0x10300);
    WriteFile(folder + QStringLiteral("/AudioNotes/n.wav"));
    WriteFile(folder + QStringLiteral("/Images/p.png"));
    auto title = ClipWithNote(IProjectClip::TitleClip, u"AudioNotes", u"n.wav");
    // Names the same file as the title clip. The file moves once, but both clips must be changed.
    auto boardTitle = ClipWithNote(IProjectClip::TitleClip, u"AudioNotes", u"n.wav");
    // Its note lies in a recording's folder, which the upgrade does not move, so a changed
    // sub-folder would point to nothing.
    auto boardVideo = ClipWithNote(IProjectClip::VideoClip, u"guid\\MOD_DATA\\AudioNotes", u"v.wav");
    Project()->TitleClips().push_back(title);
    Project()->Storyboards()[0].m_clips = {boardTitle, boardVideo};
    auto* study = new CTavexStudy();
    // g.wav is never written. The graph is changed below nevertheless, so the sub-folder is
    // rewritten by its name and not by looking for the file.
    auto graph = ClipWithNote(IProjectClip::GraphClip, u"AudioNotes", u"g.wav");
    study->AddGraph(graph);
    Project()->AppendStudy(study);
    study->Release();

    EXPECT_TRUE(Project()->UpgradeDataFolders());
    EXPECT_TRUE(Exists(folder + QStringLiteral("/MOD_Project_Data/AudioNotes/n.wav")));
    EXPECT_TRUE(Exists(folder + QStringLiteral("/MOD_Project_Data/Images/p.png")));
    EXPECT_FALSE(Exists(folder + QStringLiteral("/AudioNotes")));
    EXPECT_FALSE(Exists(folder + QStringLiteral("/Images")));
    for (const auto& clip : {title, boardTitle, graph})
        EXPECT_EQ(clip->subFolder, u"MOD_Project_Data\\AudioNotes");
    EXPECT_EQ(boardVideo->subFolder, u"guid\\MOD_DATA\\AudioNotes") << "a recording's clip keeps its folder";
    // One save and one new start of the player, in this order; the other way round, the view state
    // would be saved after the restart.
    EXPECT_EQ(player.journal, (std::vector<std::string>{"save", "init"}));
}

TEST_F(DataFoldersTest, UpgradeWithoutOldFoldersSucceedsAndAFailedMoveIsReported)
{
    // Without a project folder there is nothing to work on, and that counts as a failure.
    EXPECT_FALSE(Project()->UpgradeDataFolders()) << "no project folder";
    const QString folder = OpenProjectIn(QStringLiteral("Fresh"), 0x10300);
    // Missing old folders are no failure, and the new data folder is made anyway.
    EXPECT_TRUE(Project()->UpgradeDataFolders());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/MOD_Project_Data")).isDir());

    // The new images folder is there already: the old one cannot move.
    WriteFile(folder + QStringLiteral("/Images/p.png"));
    QDir().mkpath(folder + QStringLiteral("/MOD_Project_Data/Images"));
    // A second upgrade of the same project, now with something in the way. It reports the failure
    // and leaves the picture in its old place.
    EXPECT_FALSE(Project()->UpgradeDataFolders());
    EXPECT_TRUE(Exists(folder + QStringLiteral("/Images/p.png"))) << "nothing is lost";
}

// ---- folder deletion ----

TEST_F(DataFoldersTest, AFolderTreeGoesWithReadOnlyFilesAndFolders)
{
    const QString root = home + QStringLiteral("/Tree");
    WriteFile(root + QStringLiteral("/a.txt"));
    WriteFile(root + QStringLiteral("/RO_DATA/screen.asf"));
    WriteFile(root + QStringLiteral("/deep/er/still/f.bin"));
    // One mark is on a file and one on a folder with content below it. Windows refuses to delete
    // either while it is read-only, so the deletion has to clear the marks on its way.
    ASSERT_TRUE(SetFileAttributesW(C(root + QStringLiteral("/RO_DATA/screen.asf")), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(SetFileAttributesW(C(root + QStringLiteral("/deep/er")), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(CManagerProject::DeleteFolderTree(C(root)));
    EXPECT_FALSE(Exists(root));
    // The same path a second time: a folder that does not exist is reported as a failure.
    EXPECT_FALSE(CManagerProject::DeleteFolderTree(C(root))) << "nothing there to delete";
}

TEST_F(DataFoldersTest, AFolderTreeNeverFollowsALinkOutOfTheTree)
{
    const QString outside = home + QStringLiteral("/Outside");
    WriteFile(outside + QStringLiteral("/precious.txt"));
    const QString root = home + QStringLiteral("/Tree");
    QDir().mkpath(root);
    // First case: the link is an entry inside the tree. Second case, below: the root handed over
    // is itself a link.
    ASSERT_EQ(::symlink(outside.toLocal8Bit().constData(), (root + QStringLiteral("/link")).toLocal8Bit().constData()),
              0);
    const QString linkedRoot = home + QStringLiteral("/LinkedRoot");
    ASSERT_EQ(::symlink(outside.toLocal8Bit().constData(), linkedRoot.toLocal8Bit().constData()), 0);

    EXPECT_TRUE(CManagerProject::DeleteFolderTree(C(root)));
    EXPECT_FALSE(Exists(root));
    // Here success means that the link is removed. The folder it leads to stays, as the last check
    // shows.
    EXPECT_TRUE(CManagerProject::DeleteFolderTree(C(linkedRoot)));
    EXPECT_FALSE(Exists(linkedRoot));
    EXPECT_TRUE(Exists(outside + QStringLiteral("/precious.txt")));
}

TEST_F(DataFoldersTest, OnlyTheFolderTheProgramCreatedIsDeletedWithoutForce)
{
    const QString made = home + QStringLiteral("/Made");
    QDir().mkpath(made + QStringLiteral("/inner"));
    FILETIME created;
    // The creation time is what the project later recognises its folder by; no path is kept here.
    ASSERT_TRUE(tavex::project::GetItemCreationTime(C(made), created));

    // No kept time: nothing is known to be ours.
    EXPECT_FALSE(Project()->DeleteCreatedFolder(C(made), FALSE));
    EXPECT_TRUE(Exists(made));

    // From now on the project knows a folder as its own if its creation time equals this one.
    Project()->SetCreatedFolderTime(created);
    const QString other = home + QStringLiteral("/Other");
    QDir().mkpath(other);
    EXPECT_FALSE(Project()->DeleteCreatedFolder(C(other), FALSE));
    EXPECT_TRUE(Exists(other));
    EXPECT_EQ(FileTimeToQuad(Project()->GetCreatedFolderTime()), 0u) << "a refused deletion clears the kept time";
    // The time is used up by a single call, even a refused one. To delete the folder after all, it
    // has to be set again, as the next step does.
    EXPECT_FALSE(Project()->DeleteCreatedFolder(C(made), FALSE)) << "and then the made folder is not known either";

    Project()->SetCreatedFolderTime(created);
    // The folder goes together with its inner folder, and the kept time is cleared here too.
    EXPECT_TRUE(Project()->DeleteCreatedFolder(C(made), FALSE));
    EXPECT_FALSE(Exists(made));
    EXPECT_EQ(FileTimeToQuad(Project()->GetCreatedFolderTime()), 0u);

    // No time is kept at this point, so force must work without that comparison.
    EXPECT_TRUE(Project()->DeleteCreatedFolder(C(other), TRUE)) << "force deletes any folder";
    EXPECT_FALSE(Exists(other));
    EXPECT_FALSE(Project()->DeleteCreatedFolder(C(other), TRUE)) << "only an existing folder";
}
