// Study sub-folders, the default study, title clips added to the project,
// and the study's tree facade.
#include "ProjectTestSupport.h"

#include <project/ProjectListener.h>
#include <interfaces/ProjectTrees.h>
#include <presenter/clips/TitleClip.h>

using namespace project_test;

namespace {

// Keeps each change notice in order of arrival, so a test can check how many the project sent and
// what they said. Setup steps send notices too, so a test that counts must clear the list right
// before the step it checks.
class Listener : public IProjectListener
{
public:
    BOOL OnProjectChanged(ProjectChangeInfo info) override
    {
        received.push_back(info);
        return TRUE;
    }
    std::vector<ProjectChangeInfo> received;
};

// Tree view without items that remembers the clip last selected through each of the two methods.
// The pointers own nothing and serve only for comparing identity.
class SelectingTree : public IProjectTreeView
{
public:
    int GetItemCount() const override { return 0; }
    bool GetItemStates(std::vector<DWORD>&) override { return true; }
    void ApplyItemStates(const std::vector<DWORD>&) override {}
    void SelectTitleClipNode(IProjectClip* clip) override { title = clip; }
    void SelectReportClipNode(const std::shared_ptr<IProjectClip>& graph) override { this->graph = graph.get(); }
    IProjectClip* title = nullptr;
    IProjectClip* graph = nullptr;
};

} // namespace

class StudyFolderTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        // Registered by address. The listener is a fixture member, so it stays alive until after
        // TearDown.
        Project()->AddListener(&listener);
    }
    void TearDown() override
    {
        // Tests register the address of a local tree, which is gone by now, so the registry is
        // emptied before the base teardown runs.
        GetProjectTrees() = ProjectTrees{};
        // An editor set by a test captures that test's locals by reference, so it must not stay
        // installed.
        CTitleClip::SetEditor({});
        ProjectTest::TearDown();
    }
    Listener listener;
};

// A null study leaves the choice to the project: it creates a study when there is none and
// otherwise takes the first.
TEST_F(StudyFolderTest, AFolderAddedWithoutStudiesGoesIntoANewStudyRecordings)
{
    auto folder = std::make_shared<CSorvaneSessionFolder>();
    Project()->AddStudyFolder(folder, nullptr);
    const auto studies = Project()->GetStudies();
    ASSERT_EQ(studies.size(), 1u);
    EXPECT_EQ(studies[0]->GetName(), u"Recordings");
    EXPECT_EQ(studies[0]->GetStudyConfig().GetStudyName(), u"Recordings");
    ASSERT_EQ(studies[0]->GetSubFolders().size(), 1u);
    EXPECT_EQ(studies[0]->GetSubFolders()[0], folder);
    EXPECT_TRUE(Project()->IsModified());
    // A fatal check, because back() on an empty vector is undefined.
    ASSERT_FALSE(listener.received.empty());
    EXPECT_NE(listener.received.back().Folders, 0u);

    // A second folder goes to the first study; no second default study.
    Project()->AddStudyFolder(std::make_shared<CSorvaneSessionFolder>(), nullptr);
    EXPECT_EQ(Project()->GetStudies().size(), 1u);
    EXPECT_EQ(studies[0]->GetSubFolders().size(), 2u);
    // With a study present this must do nothing, so the count stays at 1.
    Project()->EnsureDefaultStudy();
    EXPECT_EQ(Project()->GetStudies().size(), 1u);
}

TEST_F(StudyFolderTest, RemovingAFolderNoStudyHoldsChangesNothing)
{
    auto held = std::make_shared<CSorvaneSessionFolder>();
    Project()->AddStudyFolder(held, nullptr);
    // Adding the folder set flags and sent notices. Project, study and folder flags are all
    // cleared, so whatever shows up later comes from the removals.
    Project()->SetModified(false);
    Project()->GetStudies()[0]->SetModified(false);
    held->SetFolderModified(false);
    listener.received.clear();
    Project()->RemoveStudyFolder(std::make_shared<CSorvaneSessionFolder>());
    EXPECT_FALSE(Project()->IsModified());
    EXPECT_TRUE(listener.received.empty());

    // The study stays in the project after losing its only folder, and the removal sends exactly
    // one notice.
    Project()->RemoveStudyFolder(held);
    EXPECT_TRUE(Project()->GetStudies()[0]->GetSubFolders().empty());
    EXPECT_TRUE(Project()->IsModified());
    ASSERT_EQ(listener.received.size(), 1u);
    EXPECT_EQ(listener.received[0], ProjectChange::Folders);
}

TEST_F(StudyFolderTest, AnAddedTitleClipIsFiledAnnouncedAndSelected)
{
    const QString folder = OpenProjectIn(QStringLiteral("Titles"));
    SelectingTree tree;
    GetProjectTrees().active = &tree;
    // One list entry whose path has two levels. It also covers its parent "Intro", which the next
    // clip uses.
    Project()->AddTitleClipFolder(u"Intro\\Opening", kTreeFolderTitleClipsProject);
    Project()->SetModified(false);
    listener.received.clear();

    auto below = std::make_shared<CTitleClip>();
    below->SetFolder(u"Intro");
    below->SetAudioNoteSubFolder(u"Notes");
    below->SetAudioNoteFileName(u"n.wav");
    Project()->AddTitleClip(below);
    EXPECT_EQ(Project()->GetTitleClipFolders().GetSize(), 1) << "a folder above a listed one is there already";
    // The path joins the project's folder, the note's sub-folder and its file name.
    EXPECT_EQ(Q(below->GetAudioNotePath()), folder + QStringLiteral("\\Notes\\n.wav"));
    EXPECT_TRUE(Project()->IsModified());
    ASSERT_EQ(listener.received.size(), 1u);
    EXPECT_EQ(listener.received[0], ProjectChange::TitleClips);
    EXPECT_EQ(tree.title, below.get());

    auto deeper = std::make_shared<CTitleClip>();
    // No listed folder covers "Closing", so the list grows from 1 to 2. The new entry comes first
    // although it was added last.
    deeper->SetFolder(u"Closing");
    Project()->AddTitleClip(deeper);
    ASSERT_EQ(Project()->GetTitleClipFolders().GetSize(), 2);
    EXPECT_EQ(Project()->GetTitleClipFolders()[0], u"Closing");
    std::vector<std::shared_ptr<IProjectClip>> inIntro;
    // The lower-case name finds the clip filed under "Intro", so case does not matter here. The
    // clip in "Closing" must stay out.
    Project()->GetTitleClipsInFolder(inIntro, u"intro");
    ASSERT_EQ(inIntro.size(), 1u);
    EXPECT_EQ(inIntro[0], below);

    Project()->RemoveTitleClip(below);
    std::vector<std::shared_ptr<IProjectClip>> all;
    Project()->GetTitleClips(all);
    EXPECT_EQ(all.size(), 1u);
}

TEST_F(StudyFolderTest, TheStudyMakesTitleClipsThroughTheEditorAndDropsCancelledOnes)
{
    OpenProjectIn(QStringLiteral("Make"));
    CComPtr<CTavexStudy> study;
    study.Attach(new CTavexStudy());
    // The editor's return value decides: with 2 the new clip is dropped, with 1 it is kept. The
    // lambda captures this by reference, so changing it later changes what the second call gets.
    int answer = 2;
    bool sawNew = false;
    CTitleClip::SetEditor([&](CTitleClip& clip, bool newClip) {
        sawNew = newClip;
        // The folder passed to CreateItem must be on the clip before the editor sees it.
        EXPECT_EQ(clip.GetFolder(), u"Intro");
        return answer;
    });
    std::shared_ptr<IProjectClip> made;
    study->CreateItem(GUID_NULL, made, kTreeFolderTitleClipsProject, 10, 20, u"Intro");
    // A dropped clip must leave both the out pointer null and the project's list empty.
    EXPECT_EQ(made, nullptr);
    EXPECT_TRUE(sawNew);
    std::vector<std::shared_ptr<IProjectClip>> titles;
    Project()->GetTitleClips(titles);
    EXPECT_TRUE(titles.empty());

    answer = 1;
    study->CreateItem(GUID_NULL, made, kTreeFolderTitleClipsProject, 10, 20, u"Intro");
    ASSERT_NE(made, nullptr);
    Project()->GetTitleClips(titles);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0], made);
    // The study was never added to the project, yet it finds the folder and the clip, because
    // title clips are kept by the project.
    EXPECT_TRUE(study->HasTreeFolder(GUID_NULL, u"Intro", kTreeFolderTitleClipsProject));
    // The list still holds the clip from the call before, so a second entry appended to it would
    // make the size 2.
    study->GetTitleClipsInFolder(titles, u"Intro");
    EXPECT_EQ(titles.size(), 1u);
}

TEST_F(StudyFolderTest, TheTreeFacadeForwardsToAKnownRecordingAndElseStaysWithTheStudy)
{
    OpenProjectIn(QStringLiteral("Facade"));
    CComPtr<CTavexStudy> study;
    study.Attach(new CTavexStudy());
    auto recording = std::make_shared<QVXSorvaSession>(Project());
    // The tree calls below pass this id to reach the recording. An id that no recording has leads
    // to the study's own folders.
    recording->SetGUID(GuidOf(3));
    study->AddSession(recording, true);

    study->AddTreeFolder(GuidOf(3), u"Errors", kTreeFolderMarkers);
    ASSERT_NE(recording->GetTreeFolders(kTreeFolderMarkers), nullptr);
    EXPECT_EQ(recording->GetTreeFolders(kTreeFolderMarkers)->GetSize(), 1);
    EXPECT_TRUE(study->HasTreeFolder(GuidOf(3), u"Errors", kTreeFolderMarkers));
    EXPECT_TRUE(study->RenameTreeFolder(GuidOf(3), u"Errors", u"Slips", kTreeFolderMarkers));
    // The first rename used up "Errors", so repeating it finds nothing to rename and returns
    // false.
    EXPECT_FALSE(study->RenameTreeFolder(GuidOf(3), u"Errors", u"Slips", kTreeFolderMarkers));
    study->RemoveTreeFolder(GuidOf(3), u"Slips", kTreeFolderMarkers);
    EXPECT_FALSE(study->HasTreeFolder(GuidOf(3), u"Slips", kTreeFolderMarkers));
    // Nothing done to the recording's marker folders may leak into the study's graph folders.
    EXPECT_TRUE(study->GetGraphFolders().IsEmpty());

    // An unknown GUID is the study level: graph folders.
    study->AddTreeFolder(GuidOf(9), u"AB", kTreeFolderGraphs);
    EXPECT_TRUE(study->HasTreeFolder(GuidOf(9), u"A", kTreeFolderGraphs)) << "a plain prefix test";
    // Only "AB" is listed. "A" and the empty name both begin it and count as present, while "B"
    // occurs only later in it and does not.
    EXPECT_TRUE(study->HasTreeFolder(GuidOf(9), u"", kTreeFolderGraphs));
    EXPECT_FALSE(study->HasTreeFolder(GuidOf(9), u"B", kTreeFolderGraphs));
    EXPECT_EQ(study->GetSessionDuration(GuidOf(9), false), 0);

    SelectingTree tree;
    GetProjectTrees().active = &tree;
    auto graph = std::make_shared<FakeClip>(IProjectClip::GraphClip);
    graph->folder = u"Times";
    study->AddGraph(graph);
    EXPECT_EQ(tree.graph, graph.get());
    EXPECT_TRUE(study->HasTreeFolder(GuidOf(9), u"Times", kTreeFolderGraphs));
    // Cleared so that the move alone can set the flag again.
    study->SetModified(false);
    study->SetItemFolderShared(graph, u"Moved");
    EXPECT_EQ(graph->folder, u"Moved");
    EXPECT_TRUE(study->IsModified());
    // Closed while the tree still exists. Locals die in reverse order, so the tree goes before the
    // study pointer, and the registry points to it until TearDown.
    study->Close();
}
