// The graph set-up view: the kind the first result's type gives, survey
// graphs, new graph names, saving and saving as, a refused opening, the
// template it stores, its controls' states, and how it follows the
// project's notices.
#include "FakeAnalysisSet.h"

#include <reporter/ReportSetupView.h>
#include <reporter/ReportTemplates.h>

#include <project/tests/ProjectTestSupport.h>

#include <platform/win/MessageBox.h>
#include <platform/win/Registry.h>

#include <QDir>

#include <platform/win/ui/Menu.h>

#include <gtest/gtest.h>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_report_setup_view {

using namespace reportertest;
using namespace project_test;

namespace {

// The view knows this id as a survey analysis: a graph that uses it reports survey kind 1 and
// loses its tasks on opening.
const GUID kSus = {0x60F09E57, 0x33DD, 0x494E, {0xB5, 0x95, 0x5B, 0xCF, 0x61, 0x0D, 0xEB, 0x4A}};
// A made-up id for an ordinary analysis, used where no survey rules should apply.
const GUID kTimeTool = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};

// Gives the view a parent window of fixed size. It owns the widget it is attached to.
class HostWnd : public CWnd
{
public:
    HostWnd()
    {
        m_widget = new QWidget;
        m_widget->resize(1000, 240);
        Attach(m_widget);
    }
    ~HostWnd() override
    {
        // Detaching comes before the delete, so the window object is not left attached to a widget
        // that no longer exists.
        Detach();
        delete m_widget;
    }

private:
    QWidget* m_widget;
};

// What the frame would be asked, in order.
class FakeHost : public IReportSetupHost
{
public:
    // Holds the names of the requests in the order they came. The plain queries, and the calls for
    // titles and the new-graph button, are not logged, so exact comparisons of this list do not
    // depend on them.
    std::vector<std::string> calls;
    std::vector<bool> autoTitles;
    // A negative value means no graph is shown yet. ShowGraphKind stores the kind here, and
    // GetShownGraphKind then answers with the kind the view last asked for.
    int shownKind = -1;
    CTavexStudy* selectedStudy = nullptr;
    // The tests use 1 for a scalar result and 2 for a vector one. It is independent of the data in
    // the view's set, so a test can change one without the other.
    int resultType = 1;
    std::vector<CGraphWndSettings> records;

    void ShowGraphKind(int kind, bool) override
    {
        shownKind = kind;
        calls.push_back("ShowGraphKind");
    }
    bool GetShownGraphKind(int& kind) override
    {
        if (shownKind < 0)
            return false;
        kind = shownKind;
        return true;
    }
    bool ApplyGraphSettings(const std::vector<CGraphWndSettings>&) override
    {
        calls.push_back("ApplyGraphSettings");
        return true;
    }
    bool CollectGraphSettings(std::vector<CGraphWndSettings>& out) override
    {
        out = records;
        return true;
    }
    int ShowResults(ITavexAnalysisSet* set, const CReportDefinition&, bool, bool, bool titles) override
    {
        // A run that yields no set still reaches the host. It is logged under its own name and
        // answered with 0, so a test can tell it from a run with results.
        calls.push_back(set ? "ShowResults" : "ShowResults(null)");
        autoTitles.push_back(titles);
        return set ? 1 : 0;
    }
    void SetSaveState(bool, bool) override { calls.push_back("SetSaveState"); }
    void RefreshTemplates(bool) override { calls.push_back("RefreshTemplates"); }
    bool CurrentGraphHasData() override { return true; }
    int GetResultType() override { return resultType; }
    CTavexStudy* GetSelectedStudy() override { return selectedStudy; }
    void SelectReportClipNode(const std::shared_ptr<CReportClip>&) override { calls.push_back("SelectNode"); }
    void SelectGraphFolder(CTavexStudy*) override { calls.push_back("SelectFolder"); }
    void SetGraphTitles(const CString&) override {}
    void EnableNewGraphButton(bool) override {}
};

// The view with the set the test gives in place of the catalog's.
class TestSetupView : public CReportSetupView
{
public:
    // Left null, it makes a run produce no set at all.
    std::shared_ptr<FakeSetData> data;
    // One id per result is handed to the view. Zero stands for a usable result, and a negative id
    // makes the results invalid.
    std::vector<int> ids{0};
    int runs = 0;

protected:
    // Takes the place of the step that builds the set from the definition, so the rest of the run
    // is the view's own code. The ids go out even when no set is returned, and the counter rises
    // in both cases.
    ITavexAnalysisSet* CreateAnalysisSet(std::vector<int>& out) override
    {
        ++runs;
        out = ids;
        if (!data)
            return nullptr;
        // Detach passes the reference on to the caller. Without it the temporary would release the
        // set as this function returns.
        return MakeSet(data).Detach();
    }
};

// The type is not stored anywhere; it follows from what the result holds. A task vector makes it
// type 2, and a result left at its defaults counts as type 1.
std::shared_ptr<FakeSetData> SetOfType(int type)
{
    auto data = std::make_shared<FakeSetData>();
    FakeResultData result;
    if (type == 2)
        result.taskVectors[1] = {1.0};
    data->results.push_back(result);
    return data;
}

CReportDefinition Definition(const GUID& tool, LPCWSTR name)
{
    CReportDefinition definition;
    VARIANT options;
    // The variant must be initialised before use; it then holds the empty type, meaning no
    // options, where it would otherwise hold whatever was on the stack.
    VariantInit(&options);
    definition.AddAnalysis(tool, options, nullptr);
    definition.SetName(name);
    return definition;
}

// The graph carries no appearance records and a null study id. A test that needs a study id sets
// it afterwards.
std::shared_ptr<CReportClip> Graph(const CReportDefinition& definition, int kind)
{
    return std::make_shared<CReportClip>(definition, std::vector<CGraphWndSettings>{}, kind, GUID_NULL);
}

// Opens a project with one recording and shows its study in a view backed by the fake host. No
// analysis data is set, so a test that needs results has to fill view.data first.
class SetupView : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        OpenProjectIn(QStringLiteral("Setup"));
        AddRecording(1);
        study = Project()->GetStudies().front().p;
        // The host is set before the view is created, so requests made during creation and the
        // initial update already have somewhere to go.
        view.SetHost(&host);
        ASSERT_TRUE(view.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 200), &window, 0));
        view.OnInitialUpdate();
        view.SetStudy(study);
        // Requests made while setting up are dropped, so the log starts with what the test itself
        // causes.
        host.calls.clear();
    }
    void TearDown() override
    {
        // The name chooser is static and outlives the view. Left in place, one test's answer would
        // serve the next test.
        CReportSetupView::SetNameChooser({});
        ProjectTest::TearDown();
    }
    // The modified state a changed appearance gives an opened graph.
    void MarkModified() { view.OnProjectChanged(ProjectChange::GraphAppearance); }
    void Shot(const QString& name)
    {
        const QString dir = QStringLiteral(TAVEX_REPORTER_SHOTS);
        QDir().mkpath(dir);
        window.GetWidget()->show();
        view.GetWidget()->grab().save(dir + QStringLiteral("/setup_") + name + QStringLiteral(".png"));
    }

    // The order of these members matters. They are destroyed in reverse, so the view goes first,
    // while its host and its parent window still exist.
    HostWnd window;
    FakeHost host;
    TestSetupView view;
    CTavexStudy* study = nullptr;
};

} // namespace

TEST_F(SetupView, TheFirstResultsTypeTurnsTheKindIntoItsFamily)
{
    struct Case {
        int type, before, after;
    };
    // Type 2 moves kinds 0 and 2 to 4, and kinds 1 and 3 to 5. Type 1 moves 4 back to 0 and 5 back
    // to 1, and leaves a kind already in its family alone, as 2 shows. An even kind stays even and
    // an odd one odd. The way back does not restore the start: 2 becomes 4 and then 0.
    const Case cases[] = {{2, 0, 4}, {2, 2, 4}, {2, 1, 5}, {2, 3, 5}, {1, 4, 0},
                          {1, 5, 1}, {1, 2, 2}, {2, 4, 4}, {1, 0, 0}};
    for (const Case& c : cases) {
        view.OpenGraph(Graph(Definition(kTimeTool, u"Times"), c.before));
        // Opening takes the stored kind as it is. The change of family waits until a run has
        // brought a result to judge by.
        ASSERT_EQ(view.GetCurrentKind(), c.before);
        view.data = SetOfType(c.type);
        ASSERT_TRUE(view.RunAnalysis(false));
        EXPECT_EQ(view.GetCurrentKind(), c.after) << c.type << " " << c.before;
        EXPECT_EQ(host.shownKind, c.after);
        EXPECT_TRUE(view.AreResultsValid());
    }
}

TEST_F(SetupView, ANegativeIdOrNoneLeavesTheResultsInvalid)
{
    view.data = SetOfType(1);
    // The set itself is good in both cases, so the ids alone decide: an empty list fails, and so
    // does a single negative id after a usable one.
    for (const std::vector<int>& ids : {std::vector<int>{}, std::vector<int>{0, -1}}) {
        view.ids = ids;
        view.RunAnalysis(false);
        EXPECT_FALSE(view.AreResultsValid());
    }
}

TEST_F(SetupView, ASusGraphUsesTheEntireRecordingAndNoTasks)
{
    CReportDefinition definition = Definition(kSus, u"Usability");
    // The definition asks for all tasks and, on the next line, names tasks 1 and 2. Both must be
    // gone after opening, because the survey rules replace the selection with the entire
    // recording.
    definition.SetAllRecordingsAndTasks(false, true);
    definition.SetSelection({1, 2}, {});
    view.OpenGraph(Graph(definition, 2));
    const CReportDefinition& working = view.Definition();
    EXPECT_EQ(view.GetSurveyAnalysisKind(), 1);
    EXPECT_TRUE(working.GetUseEntireRecording());
    EXPECT_FALSE(working.GetAllTasks());
    std::vector<UINT> tasks;
    working.GetTaskIds(tasks);
    EXPECT_TRUE(tasks.empty());
    // The graph was stored with kind 2 and comes up as 3, so the survey rules change the kind too,
    // before anything has been run.
    EXPECT_EQ(view.GetCurrentKind(), 3);

    // A new graph keeps every recording and task, the survey adjustment aside.
    ASSERT_TRUE(view.NewGraph(false));
    // This follows straight after the survey graph, so it also shows that the entire-recording
    // setting does not carry over into a new graph.
    EXPECT_TRUE(view.Definition().GetAllRecordings());
    EXPECT_TRUE(view.Definition().GetAllTasks());
    EXPECT_FALSE(view.Definition().GetUseEntireRecording());
}

TEST_F(SetupView, NewGraphsAreNumberedPastTheStudysNamesInAnyCase)
{
    EXPECT_EQ(view.MakeUniqueName(), CString(u"Unnamed Graph"));
    // The name is compared without regard to case, so this graph takes the plain name. The number
    // then counts up from 1 until a free name is found: with (1) taken as well, the next is (2).
    study->AddGraph(Graph(Definition(kTimeTool, u"unnamed GRAPH"), 0));
    EXPECT_EQ(view.MakeUniqueName(), CString(u"Unnamed Graph(1)"));
    study->AddGraph(Graph(Definition(kTimeTool, u"Unnamed Graph(1)"), 0));
    EXPECT_EQ(view.MakeUniqueName(), CString(u"Unnamed Graph(2)"));
}

TEST_F(SetupView, SavingUnderAnExistingNameLeavesOneGraphOfIt)
{
    study->AddGraph(Graph(Definition(kTimeTool, u"Times"), 0));
    ASSERT_TRUE(view.NewGraph(false));
    // The chosen name differs from the existing one only in case, which must count as the same
    // name.
    CReportSetupView::SetNameChooser([](const CString&, bool, const std::vector<CString>&, CString& chosen, CWnd*) {
        chosen = u"TIMES";
        return true;
    });
    // A result of 1 means saved. SaveGraphAs gives 2 when the user cancels the name.
    EXPECT_EQ(view.SaveGraph(), 1); // a new graph saves as
    int named = 0;
    for (const auto& graph : study->GetGraphs())
        named += graph->GetName().CompareNoCase(u"times") == 0;
    EXPECT_EQ(named, 1);
    EXPECT_EQ(study->GetGraphs().size(), 1u);
    // The one graph left is the one the view has open, so the new graph took the place of the old
    // one and not the reverse.
    EXPECT_EQ(view.GetCurrentReport(), study->GetGraphs().front());
    EXPECT_FALSE(view.IsModified());
}

TEST_F(SetupView, SaveAsKeepsTheSavedGraphAndOpensTheCopy)
{
    auto saved = Graph(Definition(kTimeTool, u"Times"), 1);
    study->AddGraph(saved);
    view.OpenGraph(saved);
    MarkModified();
    // The chooser also checks what it is given: the open graph's name as the suggestion, and the
    // study's names, among them that of the graph itself.
    CReportSetupView::SetNameChooser(
        [](const CString& initial, bool isTemplate, const std::vector<CString>& existing, CString& chosen, CWnd*) {
            EXPECT_EQ(initial, CString(u"Times"));
            EXPECT_FALSE(isTemplate);
            EXPECT_EQ(existing, std::vector<CString>{u"Times"});
            chosen = u"Times again";
            return true;
        });
    EXPECT_EQ(view.SaveGraphAs(nullptr, false), 1);
    ASSERT_EQ(study->GetGraphs().size(), 2u);
    EXPECT_EQ(saved->GetReportName(), CString(u"Times"));
    // The view moves on to the copy. The saved graph keeps its name and its place in the study.
    EXPECT_NE(view.GetCurrentReport(), saved);
    EXPECT_EQ(view.GetCurrentReport()->GetReportName(), CString(u"Times again"));
    EXPECT_EQ(host.calls.back(), "SelectNode");

    // A chooser that returns false stands for a cancelled name.
    CReportSetupView::SetNameChooser(
        [](const CString&, bool, const std::vector<CString>&, CString&, CWnd*) { return false; });
    EXPECT_EQ(view.SaveGraphAs(nullptr, false), 2);
}

TEST_F(SetupView, ARefusedOpeningIsRefusedAgainUnaskedAndThenAsked)
{
    auto first = Graph(Definition(kTimeTool, u"First"), 0);
    auto second = Graph(Definition(kTimeTool, u"Second"), 0);
    view.OpenGraph(first);
    MarkModified();
    // Records the question and answers Cancel, which refuses to leave the modified graph.
    tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
        boxes.push_back(call);
        return IDCANCEL;
    });
    boxes.clear();
    view.OpenGraph(second);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Do you wish to save your changes to this graph (\"First\")?"));
    // The refusal is remembered for one more attempt at the same graph, which is turned down
    // without a box. That uses it up, so the third attempt asks again: the count goes 1, 1, 2.
    view.OpenGraph(second);
    EXPECT_EQ(boxes.size(), 1u);
    view.OpenGraph(second);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(view.GetCurrentReport(), first);
}

TEST_F(SetupView, ATemplateIsStoredWithoutRecordingsTasksOrStudy)
{
    CReportDefinition definition = Definition(kTimeTool, u"Times");
    definition.SetAllRecordingsAndTasks(false, false);
    // Task 4, one recording and the study id set below are given on purpose, so that their absence
    // from the stored template means something.
    definition.SetSelection({4}, {GuidOf(1)});
    auto graph = Graph(definition, 2);
    graph->SetStudyGuid(GuidOf(9));
    view.OpenGraph(graph);
    CReportSetupView::SetNameChooser(
        [](const CString&, bool isTemplate, const std::vector<CString>&, CString& chosen, CWnd*) {
            EXPECT_TRUE(isTemplate);
            chosen = u"Mine";
            return true;
        });
    view.SaveAsTemplate();
    EXPECT_EQ(host.calls.back(), "RefreshTemplates");
    HKEY key = nullptr;
    // The template lies under the user's templates key, in a subkey named after it, with its bytes
    // in one value.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, (UserTemplatesKey() + u"\\Mine").GetString(), 0, KEY_READ, &key),
              ERROR_SUCCESS);
    // The buffer has a fixed size. A template over 4096 bytes would make the query return an error
    // and stop the test here.
    std::vector<BYTE> bytes(4096);
    DWORD type = 0, size = static_cast<DWORD>(bytes.size());
    ASSERT_EQ(RegQueryValueEx(key, u"Value", nullptr, &type, bytes.data(), &size), ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_GE(size, 4u);
    // The value opens with a 32-bit number, lowest byte first: the bytes 00 00 02 00 give 2 << 16,
    // which is 0x20000.
    EXPECT_EQ(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24, 0x20000);
    std::unique_ptr<CReportClip> stored = ReadTemplate(bytes.data(), size);
    ASSERT_TRUE(stored);
    std::vector<UINT> tasks;
    std::vector<GUID> recordings;
    stored->Definition().GetTaskIds(tasks);
    stored->Definition().GetRecordings(recordings);
    EXPECT_TRUE(tasks.empty());
    EXPECT_TRUE(recordings.empty());
    // It starts as a real id, so a null one afterwards shows that the call wrote it.
    GUID identity = GuidOf(1);
    stored->GetStudyGuid(identity);
    EXPECT_EQ(identity, GUID_NULL);
    EXPECT_EQ(stored->GetReportName(), CString(u"Mine"));
}

TEST_F(SetupView, TheControlsFollowTheAnalysesTheSurveyAndTheResults)
{
    // The test asks isHidden and not isVisible, because isVisible is also false while a parent
    // window is not shown. A control that does not exist counts as not shown.
    auto shown = [this](int id) {
        QWidget* w = view.GetDlgItemWidget(id);
        return w && !w->isHidden();
    };
    auto enabled = [this](int id) {
        QWidget* w = view.GetDlgItemWidget(id);
        return w && w->isEnabled();
    };
    // No analyses, no results: the selection stays hidden.
    view.UpdateControls();
    for (int id : {1615, 1617, 1613, 1622, 1623, 1762})
        EXPECT_FALSE(shown(id)) << id;
    EXPECT_FALSE(shown(1675));
    Shot(QStringLiteral("empty"));

    // A scalar time graph with valid results.
    view.OpenGraph(Graph(Definition(kTimeTool, u"Times"), 0));
    view.data = SetOfType(1);
    view.RunAnalysis(true);
    for (int id : {1615, 1617, 1622, 1623, 1762})
        EXPECT_TRUE(shown(id)) << id;
    EXPECT_TRUE(enabled(1617));
    EXPECT_FALSE(enabled(1613)); // all recordings
    EXPECT_EQ(view.GetDlgItemText(1622), CString(u"by &Task"));
    Shot(QStringLiteral("scalar"));

    // A vector result hides the mean box.
    host.resultType = 2;
    view.UpdateControls();
    EXPECT_FALSE(shown(1762));
    EXPECT_TRUE(view.IsDistributionLayout());

    // SUS: no task choice, no kind radios, the question wording.
    host.resultType = 1;
    view.OpenGraph(Graph(Definition(kSus, u"Usability"), 0));
    view.RunAnalysis(false);
    EXPECT_FALSE(enabled(1617));
    EXPECT_FALSE(shown(1622));
    EXPECT_FALSE(shown(1623));
    // The wording changes even though the control is hidden, so it is right whenever the control
    // is shown again.
    EXPECT_EQ(view.GetDlgItemText(1622), CString(u"by &Question"));
    Shot(QStringLiteral("sus"));
}

TEST_F(SetupView, TheProjectsNoticesAreReadInTheirOrder)
{
    view.OpenGraph(Graph(Definition(kTimeTool, u"Times"), 0));
    // Appearance: modified.
    host.calls.clear();
    // A changed appearance only marks the graph and updates the save state. The exact comparison
    // below would fail if results were shown again as well.
    view.OnProjectChanged(ProjectChange::GraphAppearance);
    EXPECT_TRUE(view.IsModified());
    EXPECT_EQ(host.calls, std::vector<std::string>{"SetSaveState"});

    // Recordings, task edits, task changes, study details: refilled and run
    // without automatic titles; markers and the survey: run again.
    for (const ProjectChangeInfo& info :
         {ProjectChange::Recordings, ProjectChange::Tasks, ProjectChange::TaskAddedOrRemoved,
          ProjectChange::TaskDefinitions, ProjectChange::Markers, ProjectChange::MarkerDeleted,
          ProjectChange::SurveyAnswers}) {
        // Cleared on every pass, so the comparison below also proves that the results were shown
        // exactly once.
        host.autoTitles.clear();
        const int before = view.runs;
        view.OnProjectChanged(info);
        // No data is set here, so the runs yield a null set. They are counted all the same, and
        // still passed to the host.
        EXPECT_EQ(view.runs, before + 1);
        EXPECT_EQ(host.autoTitles, std::vector<bool>{false});
    }
    // The one recording is the one the fixture added. The repeated refills must not list it twice.
    EXPECT_EQ(view.GetRecordingList().GetItemCount(), 1);

    // Graphs: the opened graph lost by its study closes.
    view.OnProjectChanged(ProjectChange::Graphs);
    // The opened graph was never added to the study, so a notice about graphs finds it missing and
    // the view lets it go.
    EXPECT_FALSE(view.GetCurrentReport());

    // The project replaced: not modified, the tree's study taken.
    MarkModified();
    // With no study selected in the tree, the view must end up without one and not keep a pointer
    // into the old project.
    host.selectedStudy = nullptr;
    view.OnProjectChanged(ProjectChange::ProjectReplaced);
    EXPECT_FALSE(view.IsModified());
    EXPECT_EQ(view.GetStudy(), nullptr);
}

TEST_F(SetupView, TheSelectionBoxesStandOnPatchesAndTheKindControlsToWhileADescriptionShows)
{
    // The window has to be shown here, since the test reads real positions and pixels.
    window.GetWidget()->show();
    auto shown = [this](int id) {
        QWidget* w = view.GetDlgItemWidget(id);
        return w && !w->isHidden();
    };
    view.OpenGraph(Graph(Definition(kTimeTool, u"Times"), 0));
    view.data = SetOfType(1);
    view.RunAnalysis(true);
    ASSERT_TRUE(shown(1615));
    ASSERT_FALSE(shown(1730));
    std::vector<int> expected{1615, 1617};
    // Whether this control is shown is not settled by the test, so it is expected only if it is
    // there. Its place is after the first two, because the comparison is by order.
    if (shown(1632))
        expected.push_back(1632);
    EXPECT_EQ(view.GetPatchedControls(), expected);
    // A metric chosen shows its description: the kind controls join.
    view.GetMetricButton().AddOrUpdateItem(7, u"Time On Task", u"");
    view.GetMetricButton().SelectById(7);
    view.UpdateControls();
    ASSERT_TRUE(shown(1730));
    // The kind controls join at the end, in this order. The rectangles below are matched to the
    // controls by position in this list.
    expected.insert(expected.end(), {1623, 1622, 1762});
    EXPECT_EQ(view.GetPatchedControls(), expected);
    // The picture is read with widget coordinates, so this relies on one image pixel per widget
    // unit.
    const QImage image = view.GetWidget()->grab().toImage();
    const QColor patch(155, 180, 219);
    const std::vector<QRect> rects = view.GetPatchRects();
    ASSERT_EQ(rects.size(), expected.size());
    for (size_t i = 0; i < rects.size(); ++i) {
        QWidget* control = view.GetDlgItemWidget(expected[i]);
        const QRect at(control->mapTo(view.GetWidget(), QPoint(0, 0)), control->size());
        // A patch reaches 4 pixels past the box at the sides and 2 above and below. A box of 100
        // by 20 at (50, 30) gets a patch of 108 by 24 at (46, 28).
        EXPECT_EQ(rects[i], at.adjusted(-4, -2, 4, 2)) << expected[i];
        // The margins round the box are the patch colour, and end there.
        EXPECT_EQ(image.pixelColor(at.left() - 2, at.center().y()), patch) << expected[i];
        EXPECT_EQ(image.pixelColor(at.center().x(), at.top() - 1), patch) << expected[i];
        // With a margin of 2 above the box, the pixel 1 above it lies on the patch and the one 3
        // above it lies outside.
        EXPECT_NE(image.pixelColor(at.center().x(), at.top() - 3), patch) << expected[i];
    }
    Shot(QStringLiteral("patches"));
}

TEST_F(SetupView, ACategoryChosenFromTheButtonsMenuFillsTheMetrics)
{
    // The buttons sit on the form's inner widget: the choice still reaches
    // the view.
    ASSERT_TRUE(view.NewGraph(false));
    // The category menu is filled here, and the test needs its first entry.
    view.LoadControls(true);
    CMenu& categories = view.GetCategoryButton().GetPopupMenu();
    ASSERT_GT(categories.GetMenuItemCount(), 0);
    const UINT first = categories.GetMenuItemID(0);
    // The handler answers in place of an open menu, returning the first entry's command as if it
    // had been clicked.
    SetPopupMenuHandler([first](CMenu&, int, int) { return first; });
    view.GetCategoryButton().OnShowMenu();
    SetPopupMenuHandler(nullptr);
    // Menu commands are one above the category ids, because a popup menu returns 0 when nothing is
    // chosen. Command 1 therefore means category 0.
    EXPECT_EQ(view.GetCategoryButton().GetSelectedId(), static_cast<int>(first) - 1);
    EXPECT_GT(view.GetMetricButton().GetPopupMenu().GetMenuItemCount(), 0);
    QWidget* metric = view.GetDlgItemWidget(1629);
    ASSERT_NE(metric, nullptr);
    EXPECT_FALSE(metric->isHidden());
}

} // namespace test_report_setup_view
