// Saved graphs kept fresh: which project changes make their pictures again,
// what a storyboard edit announces, pictures shared or failing, and the
// properties sheet's appearance stored for the graph's own view.
#include "ShellFixture.h"

#include <shell/ManagerApp.h>
#include <shell/frame/CMainFrame.h>

#include <analysis/CAnalysisCatalog.h>
#include <project/ManagerProject.h>
#include <project/ProjectListener.h>
#include <project/TavexStudy.h>
#include <reporter/GraphPropertySheet.h>
#include <reporter/GraphUpdater.h>
#include <reporter/ReportClip.h>
#include <workspace/ItemNodes.h>
#include <workspace/SorvaneTreeView.h>

#include <QDir>
#include <QFile>
#include <QImage>

namespace graph_test {
void ToggleLegend(CGraphPropertySheet& sheet);
// The appearance of fresh graph windows of the four views.
std::vector<CGraphWndSettings> WindowSettings(QWidget* parent);
// A new chart title applied in the graph's own sheet (the Graph mode's).
void ApplyTitleOnSavedGraph(const std::shared_ptr<CReportClip>& graph, CTavexStudy* study, QWidget* parent,
                            const CString& title);
} // namespace graph_test

namespace {

using tavex::shell_test::ShellTest;

// Keeps the notifications in arrival order and answers TRUE to each, so a test can clear the list
// before a step and then see just what that step announced.
class Notices : public IProjectListener
{
public:
    BOOL OnProjectChanged(ProjectChangeInfo info) override
    {
        received.push_back(info);
        return TRUE;
    }
    // Entries are copies, so their flags can still be read after the notifying call has returned.
    std::vector<ProjectChangeInfo> received;
};

// Runs the real application and a real project, but replaces two seams: the renderer, which here
// writes a plain coloured image, and the sheet's runner, which a test sets to act in place of a
// user. A test therefore sees how often pictures are made and what is announced, without charts or
// open dialogs.
class GraphMaintenance : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        tavex::shell_test::InstallPlugins();
        app = std::make_unique<CManagerApp>();
        app->SetArguments({});
        // A fatal check, because the lines below dereference what start-up creates; when SetUp
        // fails this way the test body is skipped.
        ASSERT_TRUE(app->InitInstance());
        frame = app->GetMainFrame();
        const QString base = tavex::testing::Home() + "/projects";
        QDir().mkpath(base);
        // Must come before NewProject, which is given just a name and no folder, so that the
        // project lands below the test home.
        app->GetSettings()->m_GlobalConfig.m_BaseProjectPath = CString(base);
        ASSERT_TRUE(CManagerProject::GetInstance()->NewProject(u"Graphs", CStringArray()));
        study = CManagerProject::GetInstance()->GetStudies().at(0);
        // The program's tree of the mode shown, not a stand-in, names the study.
        auto* tree = dynamic_cast<CSorvaneTreeView*>(frame->GetActiveTreeView());
        ASSERT_NE(tree, nullptr);
        tree->SelectStudyNode(study, 0);
        ASSERT_EQ(tree->GetSelectedStudy(), study);
        // The previous renderer is kept for TearDown. The lambda captures the fixture, so it must
        // not stay installed after the fixture is gone.
        m_oldRenderer = CGraphUpdater::SetRenderer(
            [this](ITavexAnalysisSet*, const std::vector<CGraphWndSettings>& settings, int kind, CString& path) {
                // Recorded before the failure check, so a failed attempt counts as a render too:
                // with failKind 4 and graphs of kinds 3, 4 and 5, renders still ends as 3, 4, 5.
                renders.push_back(kind);
                rendered.push_back(settings);
                if (failKind == kind)
                    return false;
                // The number is the count after the push above, so the first file is render1.png.
                // Clearing renders starts the numbering again and a later render overwrites that
                // file. With importFails the name ends in .xyz: rendering still reports success
                // and the import is the step that fails.
                const QString file =
                    tavex::testing::Home() +
                    QStringLiteral("/render%1%2").arg(renders.size()).arg(importFails ? ".xyz" : ".png");
                QImage image(80, 60, QImage::Format_RGB32);
                image.fill(Qt::darkCyan);
                // The format is named explicitly because Qt would otherwise derive it from the
                // suffix, and .xyz would make the save itself fail.
                image.save(file, "PNG");
                path = CString(file);
                return true;
            });
        // Registered last, so creating the project and selecting the study leave nothing in
        // notices.
        CManagerProject::GetInstance()->AddListener(&notices);
    }
    void TearDown() override
    {
        // The listener goes first, so closing the project cannot report into it. The renderer and
        // runner are reset while the objects they capture still exist, and the application is
        // destroyed after the project is closed.
        CManagerProject::GetInstance()->RemoveListener(&notices);
        CGraphUpdater::SetRenderer(m_oldRenderer);
        CGraphPropertySheet::SetRunner({});
        CManagerProject::GetInstance()->Close(FALSE, FALSE);
        app->ExitInstance();
        app.reset();
        ShellTest::TearDown();
    }
    // A saved graph of one analysis with its picture in the images folder.
    std::shared_ptr<CReportClip> AddGraph(int kind, const QString& picture = QString())
    {
        CAnalysisCatalog catalog;
        catalog.LoadTools();
        catalog.SetProject(study);
        catalog.ChooseAnalysis(0, 0);
        CReportDefinition definition;
        catalog.SaveToReport(definition, false);
        definition.SetName(CString(QStringLiteral("Graph %1").arg(kind)));
        const std::vector<CGraphWndSettings> settings = graph_test::WindowSettings(frame->GetWidget());
        auto graph = std::make_shared<CReportClip>(definition, settings, kind, GUID_NULL);
        CString path(picture.isEmpty() ? MakePicture(QStringLiteral("old%1.png").arg(kind)) : picture);
        // The flag is true for a picture made here and false for one passed in. A passed file
        // keeps its path, which is how two graphs come to share one picture.
        EXPECT_TRUE(graph->ImportImageFile(path, picture.isEmpty()));
        study->AddGraph(graph);
        return graph;
    }
    QString MakePicture(const QString& name)
    {
        const QString file = tavex::testing::Home() + "/" + name;
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::yellow);
        image.save(file, "PNG");
        return file;
    }
    // Counts notifications that have the given flag set, whatever its nonzero value. Two graphs
    // announced together in one notification give 1, not 2.
    int Records(DWORD ProjectChangeInfo::*field) const
    {
        int n = 0;
        for (const auto& info : notices.received)
            n += info.*field ? 1 : 0;
        return n;
    }

    std::unique_ptr<CManagerApp> app;
    // Borrowed pointers: the frame belongs to the application and the study to the open project,
    // so neither may be used after TearDown has closed them.
    CMainFrame* frame = nullptr;
    CTavexStudy* study = nullptr;
    Notices notices;
    std::vector<int> renders;
    std::vector<std::vector<CGraphWndSettings>> rendered;
    // The kind whose render is to fail; -1 matches none, as the kinds used here run from 0 to 5.
    int failKind = -1;
    bool importFails = false;

private:
    CGraphUpdater::Renderer m_oldRenderer;
};

TEST_F(GraphMaintenance, OnlyChangesToWhatGraphsCountMakeThePicturesAgain)
{
    AddGraph(0);
    // Sets one flag at a time and hands the record straight to the frame. The expected indexes
    // follow the order of the flags in ProjectChangeInfo, so inserting or moving a flag there
    // means renumbering the condition below.
    for (int field = 0; field < ProjectChangeInfo::kFlagCount; ++field) {
        SCOPED_TRACE(field);
        renders.clear();
        ProjectChangeInfo info;
        info.Flag(field) = 1;
        frame->OnProjectChanged(info);
        const bool expected = field == 4 || field == 6 || field == 7 || (field >= 12 && field <= 15) || field == 17;
        EXPECT_EQ(renders.size(), expected ? 1u : 0u);
    }
}

TEST_F(GraphMaintenance, ANewPictureReplacesTheOldOneUnlessAnotherItemShowsIt)
{
    auto graph = AddGraph(1);
    const CString old = graph->GetImageFilePath();
    auto sharing = AddGraph(2, old.qt());
    // Precondition for the rest: if the import had given the second graph its own file, nothing
    // would be shared and the deletion check would prove nothing.
    ASSERT_EQ(sharing->GetImageFilePath(), old);
    notices.received.clear();
    frame->RegenerateStudyGraphs();
    EXPECT_EQ(renders.size(), 2u);
    EXPECT_NE(graph->GetImageFilePath(), old);
    EXPECT_TRUE(QFile::exists(graph->GetImageFilePath().qt()));
    // Two graphs were made again but a single notification covers the whole batch.
    EXPECT_EQ(Records(&ProjectChangeInfo::Graphs), 1);

    // The first regenerated graph left the shared file alone; the second,
    // its last user, took it away.
    EXPECT_NE(sharing->GetImageFilePath(), old);
    EXPECT_FALSE(QFile::exists(old.qt()));
}

TEST_F(GraphMaintenance, ASharedPictureStaysAndAFailedImportKeepsTheOld)
{
    auto graph = AddGraph(0);
    const CString old = graph->GetImageFilePath();
    // A storyboard clip shows the same file.
    auto storyboardCopy = std::make_shared<CReportClip>(*graph);
    // Points the copy at the very same file, so that the storyboard counts as another user of the
    // picture when the graph gets a new one.
    storyboardCopy->SetPictureFromFile(old);
    CManagerProject::GetInstance()->InsertStoryboardClip(storyboardCopy, 0);
    EXPECT_TRUE(frame->RegenerateReportClipGraph(graph, study));
    EXPECT_TRUE(QFile::exists(old.qt())) << "the storyboard still shows it";

    const CString current = graph->GetImageFilePath();
    // The renderer now succeeds with a file that cannot be imported, so the graph must hold on to
    // the picture from the successful run above.
    importFails = true;
    EXPECT_FALSE(frame->RegenerateReportClipGraph(graph, study));
    EXPECT_EQ(graph->GetImageFilePath(), current);
    EXPECT_TRUE(QFile::exists(current.qt())) << "a failed import keeps the old picture";
}

TEST_F(GraphMaintenance, OneFailingGraphLeavesTheOthersAndAStudyWithoutGraphsSendsNothing)
{
    frame->RegenerateStudyGraphs();
    EXPECT_TRUE(renders.empty());
    EXPECT_TRUE(notices.received.empty()) << "no graphs, no record";

    auto first = AddGraph(3), second = AddGraph(4), third = AddGraph(5);
    const CString kept = second->GetImageFilePath();
    notices.received.clear();
    failKind = 4;
    frame->RegenerateStudyGraphs();
    // The failure in the middle does not stop the loop: the third graph is still attempted.
    EXPECT_EQ(renders, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(second->GetImageFilePath(), kept);
    EXPECT_EQ(Records(&ProjectChangeInfo::Graphs), 1) << "the record comes all the same";
}

TEST_F(GraphMaintenance, AStoryboardEditAnnouncesTheStoryboardAndLeavesThePicture)
{
    auto graph = AddGraph(0);
    const CString old = graph->GetImageFilePath();
    notices.received.clear();
    // The last argument tells whether the edit came from a storyboard. True announces the
    // storyboard's content without rendering; false, further down, renders and announces the
    // graphs.
    frame->ApplyReportClipChange(graph, study, true);
    EXPECT_TRUE(renders.empty());
    EXPECT_EQ(graph->GetImageFilePath(), old);
    EXPECT_EQ(Records(&ProjectChangeInfo::StoryboardContent), 1);
    EXPECT_EQ(Records(&ProjectChangeInfo::Graphs), 0);

    frame->ApplyReportClipChange(graph, study, false);
    EXPECT_EQ(renders.size(), 1u);
    EXPECT_EQ(Records(&ProjectChangeInfo::Graphs), 1);
    failKind = 0;
    notices.received.clear();
    frame->ApplyReportClipChange(graph, study, false);
    // Unlike RegenerateStudyGraphs, which sends its record even when one graph fails, a single
    // change with a failed render sends none.
    EXPECT_TRUE(notices.received.empty()) << "a failed render announces nothing";
}

TEST_F(GraphMaintenance, TheSheetsAppearanceIsStoredForTheKindsView)
{
    // Indexed by kind, giving the view whose settings the sheet edits. Six kinds share four views:
    // kind 4 goes to view 0 and kind 5 to view 1.
    const int views[6] = {0, 1, 2, 3, 0, 1};
    for (int kind = 0; kind < 6; ++kind) {
        SCOPED_TRACE(kind);
        auto graph = AddGraph(kind);
        std::vector<CGraphWndSettings> before;
        graph->GetSettings(before);

        // The sheet changes nothing: nothing stored, nothing made again.
        CGraphPropertySheet::SetRunner([](CGraphPropertySheet& sheet) {
            EXPECT_EQ(sheet.GetCaptionId(), 450u);
            return INT_PTR(IDOK);
        });
        renders.clear();
        // A first pass through the window may bring the stored settings into its own form, so its
        // renders are not checked. The second pass starts from that form and must change nothing.
        frame->EditReportClipProperties(graph, study, false);
        std::vector<CGraphWndSettings> after;
        graph->GetSettings(after);
        // What the window made of the stored appearance is the baseline.
        const std::vector<CGraphWndSettings> baseline = after;
        renders.clear();
        frame->EditReportClipProperties(graph, study, false);
        EXPECT_TRUE(renders.empty()) << "no change: no picture";

        // The sheet turns the legend over.
        CGraphPropertySheet::SetRunner([](CGraphPropertySheet& sheet) {
            graph_test::ToggleLegend(sheet);
            // The sheet closes with IDCANCEL, yet the toggled legend is expected to be stored: the
            // changed settings decide, not the closing button.
            return INT_PTR(IDCANCEL);
        });
        frame->EditReportClipProperties(graph, study, false);
        graph->GetSettings(after);
        ASSERT_EQ(after.size(), 4u);
        for (int view = 0; view < 4; ++view) {
            if (view == views[kind])
                EXPECT_NE(after[view].m_bShowLegend, baseline[view].m_bShowLegend) << view;
            else
                EXPECT_TRUE(after[view] == baseline[view]) << view;
        }
        // Graphs from earlier rounds are still in the study, six of them by kind 5, so one render
        // also shows that the others were left alone.
        EXPECT_EQ(renders.size(), 1u) << "the changed graph is made again";
        EXPECT_TRUE(study->IsModified());
    }
}

TEST_F(GraphMaintenance, AGraphNodesPropertiesRunTheSheetAndFromTheStoryboardOnlyTellTheStoryboards)
{
    auto graph = AddGraph(0);
    CGraphPropertySheet::SetRunner([](CGraphPropertySheet& sheet) {
        graph_test::ToggleLegend(sheet);
        return INT_PTR(IDOK);
    });
    // What the tree's graph nodes and the details pane call.
    notices.received.clear();
    // EditGraph is expected to return 6 after a change and 2, as at the end of this test, when the
    // sheet changed nothing.
    EXPECT_EQ(tavex::workspace::EditGraph(graph, study, false), 6);
    EXPECT_EQ(renders.size(), 1u);
    EXPECT_EQ(Records(&ProjectChangeInfo::Graphs), 1);

    // The Present storyboard holding the focus: the picture stays.
    ASSERT_TRUE(frame->GetTabControl().SelectTab(2));
    // The focus is set directly on the face. The same call with the same arguments now takes the
    // storyboard path, so the focus and not the caller makes the difference.
    frame->GetPresenterFrame()->GetStoryboardFace().storyboardFocused = true;
    renders.clear();
    notices.received.clear();
    EXPECT_EQ(tavex::workspace::EditGraph(graph, study, false), 6);
    EXPECT_TRUE(renders.empty());
    EXPECT_EQ(Records(&ProjectChangeInfo::StoryboardContent), 1);
    EXPECT_EQ(Records(&ProjectChangeInfo::Graphs), 0);
    frame->GetPresenterFrame()->GetStoryboardFace().storyboardFocused = false;

    CGraphPropertySheet::SetRunner([](CGraphPropertySheet&) { return INT_PTR(IDOK); });
    EXPECT_EQ(tavex::workspace::EditGraph(graph, study, false), 2) << "nothing changed";
}

TEST_F(GraphMaintenance, TheGraphModeShowingTheEditedGraphTakesItsNewAppearance)
{
    auto graph = AddGraph(0);
    // Of the same kind as the first, so a mix-up that matched graphs by kind instead of identity
    // would show.
    auto other = AddGraph(0);
    ASSERT_TRUE(frame->GetTabControl().SelectTab(1));
    frame->GetReporterFrame()->GetSetupView()->OpenGraph(graph);
    CGraphPropertySheet::SetRunner([](CGraphPropertySheet& sheet) {
        graph_test::ToggleLegend(sheet);
        return INT_PTR(IDOK);
    });
    const auto shownLegend = [this] {
        std::vector<CGraphWndSettings> shown;
        frame->GetReporterFrame()->CollectGraphSettings(shown);
        // -1 stands for no settings at all and cannot be confused with the flag's 0 or 1. Entry 0
        // is the view that belongs to kind 0.
        return shown.empty() ? -1 : static_cast<int>(shown[0].m_bShowLegend);
    };
    const int before = shownLegend();
    ASSERT_NE(before, -1);

    // Another graph's edit leaves the shown one alone.
    ASSERT_EQ(tavex::workspace::EditGraph(other, study, false), 6);
    EXPECT_EQ(shownLegend(), before);

    ASSERT_EQ(tavex::workspace::EditGraph(graph, study, false), 6);
    std::vector<CGraphWndSettings> stored;
    graph->GetSettings(stored);
    ASSERT_FALSE(stored.empty());
    EXPECT_NE(shownLegend(), before);
    // Being different from before is not enough: the window must show the value that was stored in
    // the graph.
    EXPECT_EQ(shownLegend(), static_cast<int>(stored[0].m_bShowLegend));
}

TEST_F(GraphMaintenance, ApplyInASavedGraphsOwnSheetMakesItsPictureAgainOnce)
{
    auto graph = AddGraph(1);
    const CString old = graph->GetImageFilePath();
    notices.received.clear();
    graph_test::ApplyTitleOnSavedGraph(graph, study, frame->GetWidget(), u"Times");
    // Comparing the whole list checks the count and the kind together: one render, of kind 1.
    EXPECT_EQ(renders, std::vector<int>{1});
    EXPECT_EQ(Records(&ProjectChangeInfo::Graphs), 1);
    EXPECT_NE(graph->GetImageFilePath(), old);
}

} // namespace
