// The main window's ties to its modes in the running program: the stored
// search results view mode, the study sheet's marker colours, the Graph
// mode's survey table kept in step and its chart tip hidden when the window
// is left.
#include "ShellFixture.h"

#include <shell/ManagerApp.h>
#include <shell/frame/CMainFrame.h>

#include <project/ManagerProject.h>
#include <project/TavexStudy.h>
#include <reporter/DataTables.h>
#include <reporter/ReportGraphView.h>
#include <search/ui/FilterSearchView.h>
#include <workspace/SorvaneTreeView.h>

#include <QApplication>
#include <QDir>
#include <QImage>

namespace graph_test {
// Runs the whole manager in this process and checks how the main frame carries state between its
// modes. A test first writes any registry value it needs, then calls Start(), which brings up the
// application with a new project and keeps the frame and the first study for the test body. From
// there the tests drive the frame by tab changes, window messages and direct calls, and read the
// result from the views. TearDown() undoes the start in reverse: project, application, then the
// shared fixture.
bool ShowGraphAndHoverItsBars(CReportGraphView* view);
QString ChartTip(CReportGraphView* view);
} // namespace graph_test

namespace {

using tavex::shell_test::ShellTest;

constexpr LPCWSTR kProgramKey = u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager";

class MainFrameWiring : public ShellTest
{
protected:
    // Kept apart from SetUp() so that a test can store registry values before InitInstance() reads
    // them.
    void Start()
    {
        tavex::shell_test::InstallPlugins();
        app = std::make_unique<CManagerApp>();
        app->SetArguments({});
        ASSERT_TRUE(app->InitInstance());
        frame = app->GetMainFrame();
        const QString base = tavex::testing::Home() + "/projects";
        QDir().mkpath(base);
        // NewProject() below is given only a name, so the base folder has to be set first; it lies
        // under the test's own home.
        app->GetSettings()->m_GlobalConfig.m_BaseProjectPath = CString(base);
        ASSERT_TRUE(CManagerProject::GetInstance()->NewProject(u"Wiring", CStringArray()));
        study = CManagerProject::GetInstance()->GetStudies().at(0);
    }
    void TearDown() override
    {
        // A test that ended before Start() made the application has nothing to close. Otherwise
        // the project is closed while the application still exists, and the application is gone
        // before the base fixture cleans up.
        if (app) {
            CManagerProject::GetInstance()->Close(FALSE, FALSE);
            app->ExitInstance();
            app.reset();
        }
        ShellTest::TearDown();
    }
    // The mode's tab shown and the study's node selected in its tree.
    CSorvaneTreeView* ShowModeWithStudySelected(int mode)
    {
        // The tab comes first because GetActiveTreeView() answers for the mode now shown. The
        // result is null when that view is of another class, so callers that need the tree assert
        // it.
        frame->GetTabControl().SelectTab(mode);
        auto* tree = dynamic_cast<CSorvaneTreeView*>(frame->GetActiveTreeView());
        if (tree)
            tree->SelectStudyNode(study, 0);
        return tree;
    }
    CReportGraphView* GraphView() const { return frame->GetReporterFrame()->GetGraphView(); }
    int SurveyRows() const
    {
        // -1 means no table has been made, which keeps that case apart from a table that exists
        // with 0 rows.
        CDataTableBaseWnd* table = GraphView()->GetSurveyTable();
        return table ? table->GetList().GetItemCount() : -1;
    }

    std::unique_ptr<CManagerApp> app;
    // Borrowed, not owned: both pointers end with the application and the project in TearDown().
    CMainFrame* frame = nullptr;
    CTavexStudy* study = nullptr;
};

// A visible pixel tinted pure green.
bool HasGreenTint(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Any shade counts as long as red and blue are exactly 0: (0, 128, 0) passes, (10,
            // 255, 0) does not. Fully transparent pixels are skipped, since their colour is never
            // seen.
            if (qAlpha(p) && qRed(p) == 0 && qBlue(p) == 0 && qGreen(p) > 0)
                return true;
        }
    return false;
}

} // namespace

TEST_F(MainFrameWiring, TheSearchResultsOpenInTheStoredViewMode)
{
    CRegKey program;
    ASSERT_EQ(program.Create(HKEY_CURRENT_USER, kProgramKey), ERROR_SUCCESS);
    // Stored before Start(), as the running program takes the mode over during start-up. The test
    // later switches to 1, so the second check cannot pass on the stored 3.
    program.SetDWORDValue(u"EventsViewMode", 3);
    program.Close();
    Start();
    CFilterSearchView* results = frame->GetAnalyzerFrame()->GetSearchView();
    ASSERT_NE(results, nullptr);
    ASSERT_NE(results->GetPage(), nullptr);
    EXPECT_EQ(results->GetPage()->GetViewMode(), 3);
    // Changed on the page, the mode goes back with the layout at exit.
    results->GetPage()->SetViewMode(1);
    frame->GetAnalyzerFrame()->SaveLayout();
    EXPECT_EQ(frame->GetEventsViewMode(), 1);
}

TEST_F(MainFrameWiring, TheStudySheetsNewMarkerColourReachesTheTreesIcons)
{
    Start();
    CSorvaneTreeView* tree = ShowModeWithStudySelected(0);
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->GetSelectedStudy(), study);
    // Checked before the change, so that green found afterwards can only come from the new colour.
    // The image is fetched again later instead of reusing this pointer.
    const QImage* shown = study->GetMarkerImage(1, false, false);
    ASSERT_NE(shown, nullptr);
    ASSERT_FALSE(HasGreenTint(*shown)) << "the test needs a type that is not green yet";

    // Takes the place of the study sheet: it recolours marker 1, the same index GetMarkerImage()
    // is asked for, and returns true as an accepted sheet would.
    auto previous = tavex::workspace::SetStudySheet([](CStudyConfig& config, const CStringArray&, int) {
        config.m_markers[1].ColorRef = RGB(0, 255, 0);
        return true;
    });
    // SendMessage() returns only once the command has been handled, so the previous sheet can be
    // put back on the next line.
    tree->SendMessage(WM_COMMAND, 33068);
    tavex::workspace::SetStudySheet(previous);

    const QImage* after = study->GetMarkerImage(1, false, false);
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(HasGreenTint(*after)) << "the icon keeps its old colour";
}

TEST_F(MainFrameWiring, AShownSurveyTableFollowsTheActiveTreeAndEmptiesWhileTheStoryboardHasTheFocus)
{
    Start();
    ASSERT_NE(ShowModeWithStudySelected(1), nullptr);
    ASSERT_EQ(GraphView()->GetSurveyTable(), nullptr);
    frame->RefreshSurveyTable();
    EXPECT_EQ(GraphView()->GetSurveyTable(), nullptr) << "a table not shown is not made";

    GraphView()->ShowSurveyTable();
    ASSERT_TRUE(GraphView()->IsSurveyTableVisible());
    // The row count with the study selected is the yardstick that each refresh below has to reach
    // again.
    const int rows = SurveyRows();
    ASSERT_GT(rows, 0) << "the table reads the selected study";
    Shot(GraphView()->GetSurveyTable()->GetWidget(), QStringLiteral("wiring-survey-table"));

    // Each caller of the refresh: the main window's own call, a mode shown,
    // a project opened.
    const std::vector<std::pair<const char*, std::function<void()>>> refreshes = {
        {"refresh", [this] { frame->RefreshSurveyTable(); }},
        {"mode shown",
         [this] {
             // Leaving for mode 0 first makes the return to mode 1 a real change of mode.
             frame->GetTabControl().SelectTab(0);
             ShowModeWithStudySelected(1);
         }},
        {"project opened", [this] { frame->OnProjectChanged(ProjectChange::ProjectReplaced); }},
    };
    for (const auto& [name, refresh] : refreshes) {
        SCOPED_TRACE(name);
        // Called on the view itself, without the frame handing it a study, the refresh empties the
        // table. Each round so starts from 0 rows, and the rows can only come back through the
        // path under test.
        GraphView()->RefreshSurveyTable();
        ASSERT_EQ(SurveyRows(), 0);
        refresh();
        EXPECT_EQ(SurveyRows(), rows);
    }

    // The Present storyboard holding the focus: the table stays, emptied.
    ShowModeWithStudySelected(2);
    // Setting the flag by hand is enough to make IsTreeActive() false; no real keyboard focus is
    // needed. It is cleared again at the end, before the project is closed.
    frame->GetPresenterFrame()->GetStoryboardFace().storyboardFocused = true;
    ASSERT_FALSE(frame->IsTreeActive());
    frame->RefreshSurveyTable();
    ASSERT_NE(GraphView()->GetSurveyTable(), nullptr);
    EXPECT_EQ(SurveyRows(), 0);
    frame->GetPresenterFrame()->GetStoryboardFace().storyboardFocused = false;
}

TEST_F(MainFrameWiring, LeavingTheMainWindowHidesTheGraphsChartTip)
{
    Start();
    ShowModeWithStudySelected(1);
    frame->GetWidget()->resize(1000, 750);
    ASSERT_TRUE(graph_test::ShowGraphAndHoverItsBars(GraphView()));
    QEvent deactivate(QEvent::WindowDeactivate);
    // sendEvent() delivers at once, so the tip can be checked without running the event loop.
    QApplication::sendEvent(frame->GetWidget(), &deactivate);
    EXPECT_TRUE(graph_test::ChartTip(GraphView()).isEmpty());

    // The first half took the tip away, so it has to be raised again before the second way of
    // leaving, the WM_KILLFOCUS message, is tried.
    ASSERT_TRUE(graph_test::ShowGraphAndHoverItsBars(GraphView()));
    frame->SendMessage(WM_KILLFOCUS, 0, 0);
    EXPECT_TRUE(graph_test::ChartTip(GraphView()).isEmpty());
}
