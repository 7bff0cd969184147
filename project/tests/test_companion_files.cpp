// The companion files beside the project file: storyboards, title clips,
// title clip folders and the trees' state, their older forms, damage, and
// writes that never leave a half file.
#include "ProjectTestSupport.h"

#include <presenter/clips/MovieClip.h>
#include <interfaces/ProjectTrees.h>
#include <reporter/ReportClip.h>
#include <presenter/clips/TitleClip.h>

#include <tools/capturegen/ProjectFolders.h>

#include <QDir>
#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <random>

using namespace project_test;
namespace gen = tavex::capturegen;

namespace {

// The length is passed along so that zero bytes inside the file image survive. QByteArray takes
// its own copy, so the argument may be a temporary.
QByteArray Q8(const gen::Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// A file that cannot be opened reads as empty, so a missing file fails a comparison with any
// non-empty content.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Stands in for a project tree: a save takes its canned states, and a load leaves what it hands
// over in applied. GetProjectTrees() holds only plain pointers, so a FakeTree must outlive its
// entry there.
class FakeTree : public IProjectTreeView
{
public:
    // The count is not derived from states, so a test can give a tree an item count alone, which
    // is what a load compares with the file.
    explicit FakeTree(int count, std::vector<DWORD> states = {}) : count(count), states(std::move(states)) {}
    int GetItemCount() const override { return count; }
    bool GetItemStates(std::vector<DWORD>& out) override
    {
        out = states;
        return true;
    }
    // Adds one entry for each call, so the size of applied tells whether a load reached the tree
    // at all, even when the states handed over are an empty list.
    void ApplyItemStates(const std::vector<DWORD>& in) override { applied.push_back(in); }
    void SelectTitleClipNode(IProjectClip* clip) override { selectedTitle = clip; }
    void SelectReportClipNode(const std::shared_ptr<IProjectClip>& graph) override { selectedGraph = graph; }

    int count;
    std::vector<DWORD> states;
    std::vector<std::vector<DWORD>> applied;
    IProjectClip* selectedTitle = nullptr;
    std::shared_ptr<IProjectClip> selectedGraph;
};

// Kind 1 goes with the title part of the spec, kind 2 in GraphSpec with the graph part; the other
// part keeps its defaults.
gen::StoryboardClipSpec TitleSpec(const char16_t* name)
{
    gen::StoryboardClipSpec clip;
    clip.kind = 1;
    clip.title.name = name;
    return clip;
}

gen::StoryboardClipSpec GraphSpec(const char16_t* name)
{
    gen::StoryboardClipSpec clip;
    clip.kind = 2;
    clip.graph.name = name;
    return clip;
}

} // namespace

// Each test starts with a project opened in its own folder. The companion files lie there under
// the project file's stem, so Path("stc") is Study.stc and the extension is given without its dot.
class CompanionFilesTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        PlugReporterClips(); // saved graphs are the reporter's
        folder = OpenProjectIn(QStringLiteral("Companions"));
    }
    void TearDown() override
    {
        // The trees set by a test are locals of its body and are gone by now. The pointers are
        // cleared before the base class takes the project down, so nothing can call through them.
        GetProjectTrees() = ProjectTrees{};
        ProjectTest::TearDown();
    }

    QString Path(const char* extension) const { return folder + QStringLiteral("/Study.") + QLatin1String(extension); }
    CString CPath(const char* extension) const { return C(Path(extension)); }

    QString folder;
};

TEST_F(CompanionFilesTest, StoryboardsOfAnOlderProjectLoadAsOneStoryboardWithATransitionPerClip)
{
    gen::StoryboardSpec board;
    board.clips = {TitleSpec(u"Intro"), GraphSpec(u"Times"), TitleSpec(u"End")};
    WriteFile(Path("ssc"), Q8(gen::StoryboardsFile({board}, false)));
    // Set before the load, because the older layout is expected for a project of this version. The
    // generator wrote that layout by its second argument, false.
    Project()->SetFileVersion(0x10100);
    Project()->LoadStoryboards(CPath("ssc"));
    ASSERT_EQ(Project()->GetStoryboardCount(), 1);
    EXPECT_EQ(Project()->GetStoryboardName(0), u"Storyboard");
    EXPECT_EQ(Project()->GetStoryboardClipCount(0), 3);
    std::vector<std::shared_ptr<CMovieTransition>> transitions;
    Project()->GetStoryboardTransitions(transitions, 0);
    // An older storyboard ends up with one transition per clip, three here. One in the current
    // form has one more than its clips, as the next test shows with four for three.
    EXPECT_EQ(transitions.size(), 3u);
    EXPECT_FALSE(Project()->GetStoryboardFadeIn(0));
    EXPECT_FALSE(Project()->GetStoryboardFadeOut(0));
    std::vector<std::shared_ptr<IProjectClip>> clips;
    Project()->GetStoryboardClips(clips, 0);
    EXPECT_EQ(clips[1]->GetClipKind(), IProjectClip::GraphClip);
    EXPECT_EQ(clips[1]->GetName(), u"Times");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CompanionFilesTest, StoryboardsAndTitleClipsReadBackAsWritten)
{
    auto title = std::make_shared<CTitleClip>();
    title->SetName(u"Welcome");
    title->SetTextNote(u"Study of checkout");
    title->SetFolder(u"Intro\\Titles");
    auto graph = std::make_shared<CReportClip>(CReportDefinition(), std::vector<CGraphWndSettings>(), 5, GUID_NULL);
    graph->SetName(u"Task times");
    // No recording with this GUID is added to the project: a video clip is saved and read back by
    // the identity alone.
    const GUID recording = GuidOf(0x31);
    auto video = std::make_shared<CMovieClip>(&recording);
    video->SetName(u"Login");
    video->SetStartTime(20000000);
    video->SetEndTime(90000000);
    Project()->InsertStoryboardClip(title, 0);
    Project()->InsertStoryboardClip(video, 1);
    Project()->InsertStoryboardClip(graph, 2);
    Project()->SetStoryboardFadeOut(TRUE);
    std::vector<std::shared_ptr<CMovieTransition>> transitions;
    Project()->GetStoryboardTransitions(transitions);
    // The vector holds shared pointers to the storyboard's own transitions, so enabling one here
    // changes what is saved, with no call to put it back.
    transitions[2]->SetEnabled(true);
    // The new storyboard becomes the current one, so the name set next, without an index, goes to
    // it and not to the first board.
    Project()->AddStoryboard(TRUE);
    Project()->SetStoryboardName(u"Short cut");
    Project()->AddTitleClip(title);
    Project()->AddTitleClip(std::make_shared<CTitleClip>());

    ASSERT_TRUE(Project()->SaveStoryboards(CPath("ssc")));
    ASSERT_TRUE(Project()->SaveTitleClips(CPath("stc")));
    // Clears the boards in memory first, so that what is checked below can only come from the
    // file.
    Project()->ResetStoryboards();
    Project()->LoadStoryboards(CPath("ssc"));
    Project()->LoadTitleClips(CPath("stc"));

    ASSERT_EQ(Project()->GetStoryboardCount(), 2);
    EXPECT_EQ(Project()->GetStoryboardName(1), u"Short cut");
    EXPECT_EQ(Project()->GetStoryboardClipCount(1), 0);
    std::vector<std::shared_ptr<IProjectClip>> clips;
    Project()->GetStoryboardClips(clips, 0);
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_EQ(clips[0]->GetClipKind(), IProjectClip::TitleClip);
    EXPECT_EQ(clips[0]->GetFolder(), u"Intro\\Titles");
    EXPECT_EQ(dynamic_cast<CTitleClip&>(*clips[0]).GetTextNote(), u"Study of checkout");
    ASSERT_EQ(clips[1]->GetClipKind(), IProjectClip::VideoClip);
    EXPECT_TRUE(dynamic_cast<CMovieClip&>(*clips[1]).IsEqual(*video));
    EXPECT_EQ(clips[2]->GetName(), u"Task times");
    EXPECT_EQ(dynamic_cast<CReportClip&>(*clips[2]).GetCurrentKind(), 5);
    EXPECT_FALSE(Project()->GetStoryboardFadeIn(0));
    EXPECT_TRUE(Project()->GetStoryboardFadeOut(0));
    Project()->GetStoryboardTransitions(transitions, 0);
    // Three clips give four transitions. Only index 2 was enabled, and its neighbour at 1 is
    // checked as well, so a shift by one while reading would show.
    ASSERT_EQ(transitions.size(), 4u);
    EXPECT_FALSE(transitions[1]->IsEnabled());
    EXPECT_TRUE(transitions[2]->IsEnabled());

    std::vector<std::shared_ptr<IProjectClip>> titles;
    Project()->GetTitleClips(titles);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0]->GetName(), u"Welcome");
    EXPECT_EQ(titles[0]->GetFolder(), u"Intro\\Titles");
    EXPECT_EQ(titles[0]->GetAudioNotePath(), u"");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CompanionFilesTest, TitleClipFilesAreReadByTheirVersion)
{
    gen::TitleClipSpec clip;
    clip.name = u"Opening";
    clip.folder = u"Intro";
    struct Row {
        const char* what;
        DWORD projectVersion;
        DWORD fileVersion;
        size_t clips;
        const char16_t* folder;
    };
    // Two versions work together. From project version 0x20001 the file carries a version of its
    // own, which decides whether the clips have a folder: 0x10300 keeps "Intro", 0x10200 and
    // 0x10100 give an empty one. With project version 0x10100 the file has no such field.
    const Row rows[] = {
        {"current", 0x20001, 0x10300, 2, u"Intro"},
        {"older clips in a current file", 0x20001, 0x10100, 2, u""},
        {"0x10200 clips, the match flag their last field", 0x20001, 0x10200, 2, u""},
        {"a newer file loads nothing", 0x20001, 0x10400, 0, nullptr},
        {"no version field before 0x10200", 0x10100, 0, 2, u""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WriteFile(Path("stc"), Q8(gen::TitleClipsFile({clip, clip}, row.fileVersion)));
        // Must come before the load, which has to know from the project's version whether a
        // version field opens the file.
        Project()->SetFileVersion(row.projectVersion);
        Project()->LoadTitleClips(CPath("stc"));
        std::vector<std::shared_ptr<IProjectClip>> titles;
        Project()->GetTitleClips(titles);
        ASSERT_EQ(titles.size(), row.clips);
        // The row that loads nothing has no second clip to look at and a null folder, so both
        // checks are left out for it.
        if (row.clips) {
            EXPECT_EQ(titles[1]->GetName(), u"Opening");
            EXPECT_EQ(titles[1]->GetFolder(), CString(row.folder));
        }
    }
    // This covers the newer file too: it is passed over without a message, unlike a damaged one.
    EXPECT_TRUE(boxes.empty());
    // A missing file leaves the list empty.
    Project()->LoadTitleClips(CPath("none"));
    std::vector<std::shared_ptr<IProjectClip>> titles;
    Project()->GetTitleClips(titles);
    EXPECT_TRUE(titles.empty());
}

TEST_F(CompanionFilesTest, DamagedStoryboardsKeepWhatReadTellTheUserAndLeaveTheFile)
{
    gen::StoryboardSpec first;
    first.name = u"First";
    first.clips = {TitleSpec(u"a"), TitleSpec(u"b")};
    first.transitions = {false, true, false};
    gen::StoryboardSpec second;
    second.name = u"Second";
    second.clips = {TitleSpec(u"c"), TitleSpec(u"d")};
    second.transitions = {false, false, false};
    // A copy of the second storyboard with only its second clip's kind changed, so the load gets
    // through clip "c" before it meets the bad kind.
    gen::StoryboardSpec badKind = second;
    badKind.clips[1].kind = 7;

    const gen::Bytes whole = gen::StoryboardsFile({first, second});
    gen::Bytes countBeyond = gen::StoryboardsFile({first});
    countBeyond[0] = 0xFE; // 65534 storyboards in a file of some hundred bytes
    countBeyond[1] = 0xFF;
    gen::Bytes secondCut = whole;
    // Twelve bytes off the end fall behind both clips of the second storyboard, so it keeps its
    // two clips and loses only what follows them.
    secondCut.resize(whole.size() - 12);

    struct Row {
        const char* what;
        gen::Bytes bytes;
        int storyboards;
        int lastClips;
        bool damaged;
    };
    // The expected counts are what was read before the damage. The bad kind leaves "First" whole
    // and "Second" with one clip; a count that cannot fit, or an empty file, leaves the single
    // empty storyboard the project keeps at least. A list of none ends the same way but is valid,
    // so it brings no message.
    const Row rows[] = {
        {"a clip kind beyond the three", gen::StoryboardsFile({first, badKind}), 2, 1, true},
        {"a count beyond the bytes left", countBeyond, 1, 0, true},
        {"cut inside the second storyboard", secondCut, 2, 2, true},
        {"a list of no storyboards", gen::StoryboardsFile({}), 1, 0, false},
        {"an empty file", {}, 1, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        boxes.clear();
        WriteFile(Path("ssc"), Q8(row.bytes));
        Project()->LoadStoryboards(CPath("ssc"));
        ASSERT_EQ(Project()->GetStoryboardCount(), row.storyboards);
        const int last = row.storyboards - 1;
        EXPECT_EQ(Project()->GetStoryboardClipCount(last), row.lastClips);
        std::vector<std::shared_ptr<CMovieTransition>> transitions;
        Project()->GetStoryboardTransitions(transitions, last);
        // Damage must not upset the balance of clips and transitions: one clip left gives two
        // transitions and two give three, even where the file broke off before them. An empty
        // storyboard has none.
        EXPECT_EQ(transitions.size(), row.lastClips ? static_cast<size_t>(row.lastClips) + 1 : 0u);
        if (row.storyboards == 2) {
            EXPECT_EQ(Project()->GetStoryboardName(0), u"First");
            EXPECT_EQ(Project()->GetStoryboardClipCount(0), 2);
        }
        EXPECT_EQ(ReadAll(Path("ssc")), Q8(row.bytes)) << "the file is kept";
        ASSERT_EQ(boxes.size(), row.damaged ? 1u : 0u);
        if (row.damaged) {
            EXPECT_TRUE(boxes[0].text.contains(Path("ssc"))) << boxes[0].text.toStdString();
        }
    }
}

TEST_F(CompanionFilesTest, ADamagedTitleClipFileKeepsTheClipsBeforeTheDamage)
{
    gen::TitleClipSpec clip;
    clip.name = u"Kept";
    gen::Bytes bytes = gen::TitleClipsFile({clip, clip, clip});
    // Five bytes are less than one clip, so the cut lies inside the third and the two before it
    // stay whole.
    bytes.resize(bytes.size() - 5);
    WriteFile(Path("stc"), Q8(bytes));
    Project()->LoadTitleClips(CPath("stc"));
    std::vector<std::shared_ptr<IProjectClip>> titles;
    Project()->GetTitleClips(titles);
    EXPECT_EQ(titles.size(), 2u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(Path("stc")));
    EXPECT_EQ(ReadAll(Path("stc")), Q8(bytes));
}

TEST_F(CompanionFilesTest, TheTitleClipFileIsWrittenByteForByteAndReadsBackEqual)
{
    auto first = std::make_shared<CTitleClip>();
    first->SetName(u"Welcome");
    first->SetTextNote(u"Checkout study");
    first->SetFolder(u"Intro");
    first->SetWidth(1280);
    first->SetHeight(720);
    first->SetBackgroundColor(0x102030);
    first->SetPictureFromFile(u"welcome.png");
    first->SetImagePosition(1);
    first->SetTitleAlignment(CTitleClip::AlignCenter);
    first->SetDescriptionColor(0x00FFFF);
    first->SetAudioNoteSubFolder(u"AudioNotes");
    first->SetAudioNoteFileName(u"w.wav");
    auto second = std::make_shared<CTitleClip>();
    Project()->AddTitleClip(first);
    Project()->AddTitleClip(second);
    ASSERT_TRUE(Project()->SaveTitleClips(CPath("stc")));

    gen::TitleClipSpec welcome;
    welcome.name = u"Welcome";
    welcome.textNote = u"Checkout study";
    welcome.folder = u"Intro";
    welcome.width = 1280;
    welcome.height = 720;
    welcome.background = 0x102030;
    welcome.picture = u"welcome.png";
    welcome.imagePosition = 1;
    welcome.titleAlignment = 1;
    welcome.descriptionColor = 0x00FFFF;
    welcome.audioSubFolder = u"AudioNotes";
    welcome.audioFileName = u"w.wav";
    // The second clip was never touched after its construction, so this also ties the defaults of
    // CTitleClip to those of TitleClipSpec. A default changed on one side alone shows up as a
    // difference in bytes.
    const gen::Bytes expected = gen::TitleClipsFile({welcome, gen::TitleClipSpec()});
    EXPECT_EQ(ReadAll(Path("stc")), Q8(expected));

    Project()->LoadTitleClips(CPath("stc"));
    std::vector<std::shared_ptr<IProjectClip>> titles;
    Project()->GetTitleClips(titles);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_TRUE(dynamic_cast<CTitleClip&>(*titles[0]) == *first);
    EXPECT_TRUE(dynamic_cast<CTitleClip&>(*titles[1]) == *second);
    EXPECT_TRUE(boxes.empty());
}

// Every cut keeps exactly the clips wholly before it, tells the user once and
// leaves the file as it was.
TEST_F(CompanionFilesTest, EveryCutOfATitleClipFileKeepsTheWholeClipsBeforeIt)
{
    gen::TitleClipSpec first;
    first.name = u"First";
    first.folder = u"A";
    first.picture = u"a.png";
    gen::TitleClipSpec second;
    second.name = u"Second";
    second.audioSubFolder = u"AudioNotes";
    second.audioFileName = u"s.wav";
    const gen::Bytes whole = gen::TitleClipsFile({first, second});
    gen::Bytes firstBytes;
    gen::PutTitleClip(firstBytes, first, gen::kTitleClipSchema);
    // Six bytes, 4 + 2, come before the first clip. With a first clip of n bytes, a cut at 6 + n
    // is the shortest that still holds it whole.
    const std::size_t firstEnd = 4 + 2 + firstBytes.size();

    WriteFile(Path("stc"), Q8(whole));
    Project()->LoadTitleClips(CPath("stc"));
    // The clip read from the whole file serves as the measure, so a cut that yields a clip with a
    // field missing or emptied fails the comparison.
    std::vector<std::shared_ptr<IProjectClip>> reference;
    Project()->GetTitleClips(reference);
    ASSERT_EQ(reference.size(), 2u);
    ASSERT_TRUE(boxes.empty());

    // The length stops one short of the whole file, so the second clip is never complete and at
    // most one clip can be expected. Length 0, the empty file, is among the cuts.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        boxes.clear();
        const QByteArray cut = Q8(gen::Bytes(whole.begin(), whole.begin() + length));
        QFile::remove(Path("stc"));
        WriteFile(Path("stc"), cut);
        Project()->LoadTitleClips(CPath("stc"));
        std::vector<std::shared_ptr<IProjectClip>> titles;
        Project()->GetTitleClips(titles);
        ASSERT_EQ(titles.size(), length >= firstEnd ? 1u : 0u);
        if (!titles.empty()) {
            EXPECT_TRUE(dynamic_cast<CTitleClip&>(*titles[0]) == dynamic_cast<CTitleClip&>(*reference[0]));
        }
        // Exactly one message for each cut, also where the file breaks off inside its first six
        // bytes.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.contains(Path("stc")));
        // The file is read back only at every 64th length, which keeps the loop short.
        if (length % 64 == 0) {
            EXPECT_EQ(ReadAll(Path("stc")), cut) << "the file is kept";
        }
    }
}

TEST_F(CompanionFilesTest, FolderListAndTreeStateFilesAreWrittenByteForByte)
{
    Project()->AddTitleClipFolder(u"Intro", kTreeFolderTitleClipsProject);
    Project()->AddTitleClipFolder(u"Closing\\Credits", kTreeFolderTitleClipsProject);
    ASSERT_TRUE(Project()->SaveTitleClipFolders(CPath("stcf"), kTreeFolderTitleClipsProject));
    // "Intro" was added first but comes second in the file: the list is kept in order of name, not
    // of adding.
    EXPECT_EQ(ReadAll(Path("stcf")), Q8(gen::StringArrayFile({u"Closing\\Credits", u"Intro"})));
    // This file belongs to the project's title clip folders alone. Any other kind is refused
    // before a file is created, as the next check shows.
    EXPECT_FALSE(Project()->SaveTitleClipFolders(CPath("other"), kTreeFolderGraphs));
    EXPECT_FALSE(Exists(Path("other")));

    FakeTree analyze(3, {0x20, 0x02, 0});
    FakeTree present(0);
    FakeTree graph(2, {0, 0x22});
    GetProjectTrees() = ProjectTrees{&analyze, &present, &graph, nullptr};
    // A null path means the project's own companion file, Study.stv here.
    Project()->SaveTreeState(nullptr);
    // The states follow in the fixed order analyze, present, graph. A tree without items still
    // takes its place with an empty list; left out, it would shift the graph tree's states to the
    // wrong tree.
    EXPECT_EQ(ReadAll(Path("stv")), Q8(gen::TreeStateFile({{{0x20, 0x02, 0}, {}, {0, 0x22}}})));
    // A path of more than three characters is taken as given.
    Project()->SaveTreeState(C(folder + QStringLiteral("/elsewhere.stv")));
    EXPECT_TRUE(Exists(folder + QStringLiteral("/elsewhere.stv")));
}

TEST_F(CompanionFilesTest, TreeStateIsHandedOnlyToTreesOfTheSameItemCount)
{
    struct Row {
        const char* what;
        DWORD magic;
        DWORD version;
        int analyzeItems;
        bool applied;
    };
    const Row rows[] = {
        {"same count", 15, 0x10300, 12, true},
        {"a tree that grew", 15, 0x10300, 13, false},
        {"another magic", 16, 0x10300, 12, false},
        {"another version", 15, 0x10301, 12, false},
    };
    std::vector<DWORD> twelve(12, 0);
    twelve[3] = 0x20;
    twelve[11] = 0x02;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The file holds states for 12, 1 and 0 items. Only the analyze tree's count varies
        // between the rows; the present tree matches with its one item throughout.
        WriteFile(Path("stv"), Q8(gen::TreeStateFile({{twelve, {0x20}, {}}}, row.magic, row.version)));
        FakeTree analyze(row.analyzeItems);
        FakeTree present(1);
        FakeTree graph(0);
        GetProjectTrees() = ProjectTrees{&analyze, &present, &graph, nullptr};
        Project()->LoadTreeState(nullptr);
        ASSERT_EQ(analyze.applied.size(), row.applied ? 1u : 0u);
        if (row.applied) {
            EXPECT_EQ(analyze.applied[0], twelve);
        }
        // Two checks at different levels: a wrong magic or version drops the whole file, while a
        // wrong count drops the states of that one tree. With 13 items against 12 the analyze tree
        // gets nothing and the present tree still gets its state.
        const bool fileRead = row.magic == 15 && row.version == 0x10300;
        EXPECT_EQ(present.applied.size(), fileRead ? 1u : 0u) << "the other trees still match";
    }
}

TEST_F(CompanionFilesTest, AWriteThatCannotReplaceTheFileFailsAndLeavesWhatIsThere)
{
    // A folder in the file's place: nothing can be renamed over it.
    QDir().mkpath(Path("ssc"));
    EXPECT_FALSE(Project()->SaveStoryboards(CPath("ssc")));
    EXPECT_TRUE(QFileInfo(Path("ssc")).isDir());
    // And an old file stays whole when the new one cannot be written.
    WriteFile(Path("stc"), "old");
    QDir().mkpath(folder + QStringLiteral("/blocked"));
    // The folder "blocked" exists but "missing" inside it does not, so the companion path derived
    // from this project file has no folder to be written into and the save must report failure.
    Project()->SetProjectFile(C(folder + QStringLiteral("/blocked/missing/Study.tpr")));
    EXPECT_FALSE(Project()->SaveTitleClips(Project()->GetCompanionPath(u"stc")));
    EXPECT_EQ(ReadAll(Path("stc")), QByteArray("old"));
}

TEST_F(CompanionFilesTest, TitleClipFoldersLoadNormalisedAndOnlyForTheirKind)
{
    WriteFile(Path("stcf"), Q8(gen::StringArrayFile({u"A", u"A\\B", u"c"})));
    // Refused for its kind although the file is there and readable; the next line is refused for
    // the missing file although the kind is right.
    EXPECT_FALSE(Project()->LoadTitleClipFolders(CPath("stcf"), kTreeFolderGraphs));
    EXPECT_FALSE(Project()->LoadTitleClipFolders(CPath("nofile"), kTreeFolderTitleClipsProject));
    ASSERT_TRUE(Project()->LoadTitleClipFolders(CPath("stcf"), kTreeFolderTitleClipsProject));
    const CStringArray& folders = Project()->GetTitleClipFolders();
    ASSERT_EQ(folders.GetSize(), 2);
    // "A" is gone because "A\\B" already implies it, so three strings in the file become two
    // folders.
    EXPECT_EQ(folders[0], u"A\\B");
    EXPECT_EQ(folders[1], u"c");

    // A cut file keeps the strings before the cut.
    gen::Bytes cut = gen::StringArrayFile({u"First", u"Second"});
    // The three bytes come off the end of "Second", so the first string is still whole. The load
    // returns true all the same: a damaged list counts as loaded with what could be read.
    cut.resize(cut.size() - 3);
    WriteFile(Path("stcf"), Q8(cut));
    ASSERT_TRUE(Project()->LoadTitleClipFolders(CPath("stcf"), kTreeFolderTitleClipsProject));
    ASSERT_EQ(Project()->GetTitleClipFolders().GetSize(), 1);
    EXPECT_EQ(Project()->GetTitleClipFolders()[0], u"First");
}

// Every cut and many random changes of each generated file: the loads never
// crash or throw, keep one storyboard at least, and tell the user at most
// once, naming the file.
TEST_F(CompanionFilesTest, EveryTruncationAndRandomChangeOfEachFileLoadsOrFailsCleanly)
{
    gen::StoryboardSpec board;
    board.name = u"Board";
    board.clips = {TitleSpec(u"t"), GraphSpec(u"g")};
    board.transitions = {true, false, true};
    gen::TitleClipSpec title;
    title.folder = u"F";
    struct Target {
        const char* extension;
        gen::Bytes bytes;
    };
    const Target targets[] = {
        {"ssc", gen::StoryboardsFile({board, board})},
        {"stc", gen::TitleClipsFile({title, title})},
        {"stcf", gen::StringArrayFile({u"A\\B", u"C"})},
        {"stv", gen::TreeStateFile({{{0x20, 2}, {0}, {}}})},
    };
    // The counts 2, 1 and 0 match the lists in the stv target, so files with only their states
    // changed get past the count check and reach the trees.
    FakeTree analyze(2);
    FakeTree present(1);
    FakeTree graph(0);
    GetProjectTrees() = ProjectTrees{&analyze, &present, &graph, nullptr};
    // The fixed seed makes each run try the same changes, so a failure can be repeated.
    std::mt19937 random(15);
    // Writes one variant and loads it with the method for its extension; the last branch takes
    // stv. A failing ASSERT in here leaves only this lambda, and the loops below go on with the
    // next variant.
    const auto load = [&](const Target& target, const gen::Bytes& bytes) {
        boxes.clear();
        // A fresh file each time: rewriting one in place makes the file
        // system flush it, which slows thousands of rounds down.
        QFile::remove(Path(target.extension));
        WriteFile(Path(target.extension), Q8(bytes));
        const std::string ext = target.extension;
        if (ext == "ssc") {
            Project()->LoadStoryboards(CPath("ssc"));
            ASSERT_GE(Project()->GetStoryboardCount(), 1);
        } else if (ext == "stc") {
            Project()->LoadTitleClips(CPath("stc"));
        } else if (ext == "stcf") {
            Project()->LoadTitleClipFolders(CPath("stcf"), kTreeFolderTitleClipsProject);
        } else {
            Project()->LoadTreeState(nullptr);
        }
        // No message is allowed as well: a changed byte may leave a file that is still valid, such
        // as one with another letter in a name.
        ASSERT_LE(boxes.size(), 1u);
        if (!boxes.empty()) {
            ASSERT_TRUE(boxes[0].text.contains(Path(target.extension)));
        }
    };
    for (const Target& target : targets) {
        SCOPED_TRACE(target.extension);
        for (size_t length = 0; length < target.bytes.size(); ++length)
            load(target, gen::Bytes(target.bytes.begin(), target.bytes.begin() + length));
        for (int round = 0; round < 3000; ++round) {
            gen::Bytes changed = target.bytes;
            // Between one and four bytes are changed. Two changes may hit the same byte, and one
            // may write the value already there.
            const int changes = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < changes; ++i)
                changed[random() % changed.size()] = static_cast<std::uint8_t>(random());
            load(target, changed);
        }
    }
}

// A child of this program saves the companion files over and over, each round
// with other content; killed mid-way, it leaves every file whole.
TEST_F(CompanionFilesTest, DISABLED_SaveCompanionsUntilKilled)
{
    const QString target = qEnvironmentVariable("TAVEX_SAVE_LOOP_PROJECT");
    // The loop below has no end, so without the variable the test must skip, also when someone
    // runs all disabled tests by hand.
    if (target.isEmpty())
        GTEST_SKIP();
    Project()->SetProjectFile(C(target));
    FakeTree tree(1, {0x20});
    GetProjectTrees() = ProjectTrees{&tree, &tree, &tree, nullptr};
    auto study = new CTavexStudy();
    study->SetStudyGUID(GuidOf(0x44));
    Project()->AppendStudy(study);
    // Gives up only the reference from new. The project holds its own since AppendStudy, which
    // keeps the pointer valid for AddGraph in the loop.
    study->Release();
    // Each round adds one title clip, one storyboard clip, one folder and one graph, so the files
    // differ from round to round. After a finished round the board and the title list hold equally
    // many clips, which the parent test relies on.
    for (int round = 0;; ++round) {
        Project()->AddTitleClip(std::make_shared<CTitleClip>());
        Project()->InsertStoryboardClip(std::make_shared<CTitleClip>(), 0);
        Project()->AddTitleClipFolder(C(QStringLiteral("Folder %1").arg(round)), kTreeFolderTitleClipsProject);
        auto graph = std::make_shared<CReportClip>();
        graph->SetName(C(QStringLiteral("Graph %1").arg(round)));
        study->AddGraph(graph);
        Project()->SaveCompanionFiles();
    }
}

TEST_F(CompanionFilesTest, AKillDuringSaveLeavesEveryFileWhole)
{
    const QString project = folder + QStringLiteral("/Killed.tpr");
    // The graph file is named after the study's GUID, here GuidOf(0x44), the one the child gives
    // its study. As the last file of a round, it shows that a first round went through.
    const QString lastOfRound = folder + QStringLiteral("/44444444-4444-4444-4444-444444444444.arv");
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Each child starts its rounds afresh: files left by the one before
        // would hold other rounds, and the wait below would not wait.
        QDir files(folder);
        for (const QString& name : files.entryList(
                 {QStringLiteral("Killed.*"), QStringLiteral("*.arv"), QStringLiteral("*.arvf")}, QDir::Files))
            ASSERT_TRUE(files.remove(name)) << name.toStdString();
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TAVEX_SAVE_LOOP_PROJECT"), project);
        child.setProcessEnvironment(environment);
        // Starts this same program again, limited to the one disabled test that saves without end.
        // The variable set above tells it which project to use.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=CompanionFilesTest.DISABLED_SaveCompanionsUntilKilled")});
        ASSERT_TRUE(child.waitForStarted());
        // Once a first round is on disk, let it go on a while, the files
        // growing each round, and kill it wherever it is.
        for (int wait = 0; wait < 200 && !Exists(lastOfRound); ++wait)
            QThread::msleep(50);
        // The wait gives up after 200 steps of 50 ms, about ten seconds. Without this check a
        // child that never saved would look like a kill that did no harm.
        ASSERT_TRUE(Exists(lastOfRound)) << "the child never saved";
        // Waits 100, 220 and 340 ms in the three attempts, so the kills fall at different points
        // and on files of different sizes.
        QThread::msleep(100 + 120 * attempt);
        child.kill();
        // The child must be gone before its files are read, or it could still replace one between
        // two loads.
        child.waitForFinished();

        Project()->SetProjectFile(C(project));
        GetProjectTrees() = ProjectTrees{};
        Project()->LoadCompanionFiles();
        EXPECT_TRUE(boxes.empty()) << "no damaged file after a kill";
        std::vector<std::shared_ptr<IProjectClip>> titles;
        Project()->GetTitleClips(titles);
        EXPECT_GT(titles.size(), 0u);
        // Each file is whole: every clip it counts was read. The storyboards
        // are written first, so they hold at most one round more.
        const size_t onBoard = static_cast<size_t>(Project()->GetStoryboardClipCount(0));
        // A kill in the eighth round, after the storyboards and before the title clips, leaves 8
        // clips on the board and 7 titles. A larger gap, or more titles than board clips, would
        // mean that a file had lost clips or was written out of turn.
        EXPECT_TRUE(onBoard == titles.size() || onBoard == titles.size() + 1) << onBoard << " " << titles.size();
        auto study = new CTavexStudy();
        // Has to be the child's GUID, since LoadGraphs gets only the folder and finds the file by
        // the study's identity.
        study->SetStudyGUID(GuidOf(0x44));
        EXPECT_TRUE(study->LoadGraphs(C(folder)));
        EXPECT_GT(study->GetGraphs().size(), 0u);
        study->Release();
    }
}

TEST_F(CompanionFilesTest, PictureNamesFromTheFileStayInsideTheImagesFolder)
{
    gen::TitleClipSpec outside;
    outside.picture = u"..\\..\\outside.png";
    gen::TitleClipSpec dots;
    dots.picture = u"..";
    gen::TitleClipSpec plain;
    plain.picture = u"title.png";
    WriteFile(Path("stc"), Q8(gen::TitleClipsFile({outside, dots, plain})));
    Project()->LoadTitleClips(CPath("stc"));
    std::vector<std::shared_ptr<IProjectClip>> titles;
    Project()->GetTitleClips(titles);
    ASSERT_EQ(titles.size(), 3u);
    const QString images = Q(Project()->GetImagesFolder());
    // Only the last part of the stored name is used: "..\\..\\outside.png" becomes outside.png
    // inside the images folder, so the steps upward have no effect.
    EXPECT_EQ(Q(titles[0]->GetImageFilePath()), images + QStringLiteral("/outside.png"));
    // The name ".." has no file part to keep. It gives an empty path, not the images folder's
    // parent, and counts as no picture.
    EXPECT_TRUE(titles[1]->GetImageFilePath().IsEmpty());
    EXPECT_FALSE(titles[1]->HasPicture());
    EXPECT_EQ(Q(titles[2]->GetImageFilePath()), images + QStringLiteral("/title.png"));
    EXPECT_FALSE(titles[2]->HasPicture());
    // HasPicture looks at the disk and not only at the name: it was false for the same clip a line
    // earlier and turns true once the file exists, without another load.
    WriteFile(images + QStringLiteral("/title.png"));
    EXPECT_TRUE(titles[2]->HasPicture());
}
