// The graph view: the family of windows a set's first result gives, a set
// without results, the layout under the title, the project closing, the
// data table export, the stored table rectangles, and the naming dialog.
#include "FakeAnalysisSet.h"
#include "GraphWindowSupport.h"

#include <reporter/DataTables.h>
#include <reporter/GraphKinds.h>
#include <reporter/ReportGraphView.h>

#include <resources/manager/reporter_ids.h>

#include <project/tests/ProjectTestSupport.h>
#include <utility/FileDialogs.h>

#include <platform/win/MessageBox.h>
#include <platform/win/Registry.h>
#include <platform/win/ui/Dialog.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace reportertest;
using namespace project_test;

namespace {

// A plain 800 by 600 parent window for the views. The widget is detached before it is deleted, so
// the CWnd does not refer to a destroyed widget.
class HostWnd : public CWnd
{
public:
    HostWnd()
    {
        m_widget = new QWidget;
        m_widget->resize(800, 600);
        Attach(m_widget);
    }
    ~HostWnd() override
    {
        Detach();
        delete m_widget;
    }

private:
    QWidget* m_widget;
};

// One result with a single number per task: tasks 100 and 102 belong to group 1 with 2.0, 101 and
// 103 to group 2 with 5.0. The group and recording statistics are typed in, not worked out from
// these.
std::shared_ptr<FakeSetData> ScalarData()
{
    auto data = std::make_shared<FakeSetData>();
    data->groups = {{1, u"Log in"}, {2, u"Search"}};
    data->recordings = {{11, u"Ann"}, {12, u"Ben"}};
    FakeResultData result;
    result.groupStats = {{1, {2.0, 1.0, 3.0, 1.0}}, {2, {5.0, 4.0, 6.0, 1.0}}};
    result.recordingStats = {{11, {2.0, 1, 3, 1}}, {12, {5.0, 4, 6, 1}}};
    int task = 100;
    for (int r = 0; r < 2; ++r)
        for (int g = 0; g < 2; ++g) {
            data->tasks.push_back({task, g + 1, 11 + r});
            result.taskValues[task++] = g == 0 ? 2.0 : 5.0;
        }
    data->results.push_back(result);
    return data;
}

// Turns the scalar set into one with two labelled numbers per task, which gives the view another
// family of graphs. The reference stays valid because no result is added to the list meanwhile.
std::shared_ptr<FakeSetData> VectorData()
{
    auto data = ScalarData();
    FakeResultData& result = data->results[0];
    result.labels = {u"A", u"B"};
    result.valuesPerTask = 2;
    for (const FakeTask& task : data->tasks)
        result.taskVectors[task.taskId] = {1.0, 0.0};
    result.groupArrays = {{1, {1.0, 0.0}}, {2, {0.0, 1.0}}};
    result.recordingArrays = {{11, {1.0, 0.0}}, {12, {0.0, 1.0}}};
    return data;
}

// Stores position and size, not corners. The values are unsigned, so a negative position is kept
// as its two's complement: -5 becomes 0xFFFFFFFB.
void WriteTableRect(DWORD x, DWORD y, DWORD cx, DWORD cy)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, GraphVisualizationKey().GetString(), 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::pair<LPCWSTR, DWORD> values[] = {
        {u"DataTableX", x}, {u"DataTableY", y}, {u"DataTableCX", cx}, {u"DataTableCY", cy}};
    for (const auto& [name, value] : values)
        RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

class GraphView : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        ForgetGraphAppearance();
    }
    // Registers the view, creates it, runs its initial update and only then gives it the 800 by
    // 600 size that the layout test measures against. The caller owns the view and has to let it
    // go before the fixture's host window.
    std::unique_ptr<CReportGraphView> MakeView()
    {
        auto view = std::make_unique<CReportGraphView>();
        CReportGraphView::SetCurrent(view.get());
        EXPECT_TRUE(view->CreateView(&host, 1));
        view->OnInitialUpdate();
        view->MoveWindow(0, 0, 800, 600);
        return view;
    }
    void Shot(CReportGraphView& view, const QString& name)
    {
        const QString dir = QStringLiteral(TAVEX_REPORTER_SHOTS);
        QDir().mkpath(dir);
        host.GetWidget()->show();
        view.GetWidget()->grab().save(dir + QStringLiteral("/graph_view_") + name + QStringLiteral(".png"));
    }
    HostWnd host;
};

} // namespace

// One view takes both sets in turn, so the second pass also shows that the scalar graphs 0 to 3
// are replaced by the vector graphs 4 and 5 and not added to.
TEST_F(GraphView, TheFirstResultsTypeChoosesTheFamilyAndRecordsGoByPosition)
{
    auto view = MakeView();
    struct Case {
        std::shared_ptr<FakeSetData> data;
        std::vector<int> kinds;
    };
    for (const Case& c : {Case{ScalarData(), {0, 1, 2, 3}}, Case{VectorData(), {4, 5}}}) {
        ASSERT_EQ(view->SetAnalysisSet(MakeSet(c.data), TRUE, FALSE, TRUE), 1);
        std::vector<int> kinds;
        for (const auto& graph : view->GetGraphs())
            kinds.push_back(graph->GetKindCode());
        EXPECT_EQ(kinds, c.kinds);
    }
    // A vector family takes records 0 and 1 of a saved graph.
    std::vector<CGraphWndSettings> records(4);
    view->GetSettings(records);
    ASSERT_EQ(records.size(), 2u);
    records[0].m_strTitle = u"First";
    records[1].m_strTitle = u"Second";
    // A third record for two windows: records are matched by position, and the surplus one must
    // not disturb the first two.
    records.push_back(records[0]);
    records.back().m_strTitle = u"Third";
    view->ApplySettings(records);
    EXPECT_EQ(view->GetGraphs()[0]->GetChartTitle(), CString(u"First"));
    EXPECT_EQ(view->GetGraphs()[1]->GetChartTitle(), CString(u"Second"));
    EXPECT_TRUE(view->IsSaveEnabled());
    EXPECT_FALSE(view->IsSaveAsEnabled());
}

// A set can hold groups, recordings and tasks and still have no result. The windows then go, the
// view lets go of the set and the answer is 0, the same answer as for a null set.
TEST_F(GraphView, ASetWithoutResultsDestroysTheGraphsAndAnswersZero)
{
    auto view = MakeView();
    ASSERT_EQ(view->SetAnalysisSet(MakeSet(ScalarData()), FALSE, FALSE, TRUE), 1);
    ASSERT_EQ(view->GetGraphs().size(), 4u);
    auto empty = ScalarData();
    empty->results.clear();
    EXPECT_EQ(view->SetAnalysisSet(MakeSet(empty), FALSE, FALSE, TRUE), 0);
    EXPECT_TRUE(view->GetGraphs().empty());
    EXPECT_EQ(view->GetAnalysisSet(), nullptr);
    EXPECT_EQ(view->SetAnalysisSet(nullptr, TRUE, TRUE, TRUE), 0);
    EXPECT_TRUE(view->IsSaveEnabled());
    EXPECT_FALSE(view->GetExportButton().IsWindowEnabled());
}

// Checks the layout from the right: Export ends at 796 and 596 in a view of 800 by 600, Save as
// ends 4 before Export, and Save 4 before Save as. The graph takes the full width from the title
// down to 4 above the buttons.
TEST_F(GraphView, TheShownGraphFillsTheSpaceBetweenTitleAndButtons)
{
    auto view = MakeView();
    ASSERT_EQ(view->SetAnalysisSet(MakeSet(ScalarData()), TRUE, TRUE, TRUE), 1);
    view->SetCurrentGraphIndex(2);
    for (size_t i = 0; i < view->GetGraphs().size(); ++i)
        view->GetGraphs()[i]->ShowWindow(i == 2 ? SW_SHOW : SW_HIDE);
    view->UpdateButtons();
    view->Layout();
    const QRect graph = view->GetCurrentGraph()->GetWidget()->geometry();
    const QRect exportButton = view->GetExportButton().GetWidget()->geometry();
    const QRect saveAs = view->GetDlgItemWidget(IDC_GRAPH_SAVE_AS)->geometry();
    const QRect save = view->GetDlgItemWidget(IDC_GRAPH_SAVE)->geometry();
    const int m = 4;
    EXPECT_EQ(graph.top(), view->GetTitleHeight());
    EXPECT_EQ(graph.width(), 800);
    // QRect counts the last pixel as inside, so bottom() and right() need one added to give the
    // edge.
    EXPECT_EQ(graph.bottom() + 1, exportButton.top() - m);
    EXPECT_EQ(exportButton.right() + 1, 800 - m);
    EXPECT_EQ(exportButton.bottom() + 1, 600 - m);
    EXPECT_EQ(saveAs.right() + 1, exportButton.left() - m);
    EXPECT_EQ(save.right() + 1, saveAs.left() - m);
    EXPECT_EQ(save.top(), exportButton.top());
    EXPECT_TRUE(view->GetExportButton().IsWindowEnabled());
    Shot(*view, QStringLiteral("details_by_task"));
}

TEST_F(GraphView, ClosingTheProjectRemovesTheGraphsAndEmptiesTheOpenSurveyTable)
{
    auto view = MakeView();
    ASSERT_EQ(view->SetAnalysisSet(MakeSet(ScalarData()), FALSE, FALSE, TRUE), 1);
    view->ShowSurveyTable();
    ASSERT_NE(view->GetSurveyTable(), nullptr);
    view->GetSurveyTable()->AddColumns({u"", u"Ann"});
    view->GetSurveyTable()->AddRow(u"Q1");
    // No project is open in this test, so the notice below reaches the view as a closing and not
    // as a change to another project.
    ASSERT_FALSE(Project()->IsOpen());
    view->OnProjectChanged(ProjectChange::ProjectReplaced);
    EXPECT_TRUE(view->GetGraphs().empty());
    ASSERT_NE(view->GetSurveyTable(), nullptr);
    EXPECT_TRUE(view->IsSurveyTableVisible());
    EXPECT_EQ(view->GetSurveyTable()->GetList().GetItemCount(), 0);
}

TEST_F(GraphView, AnAppearanceNoticeEnablesSave)
{
    auto view = MakeView();
    // FALSE as the first flag leaves Save off, so the notice alone can turn it on.
    view->SetAnalysisSet(MakeSet(ScalarData()), FALSE, FALSE, TRUE);
    EXPECT_FALSE(view->IsSaveEnabled());
    view->OnProjectChanged(ProjectChange::GraphAppearance);
    EXPECT_TRUE(view->IsSaveEnabled());
}

TEST_F(GraphView, ExportingGraphDataWithTheTableClosedLeavesNoTable)
{
    const QString file = home + QStringLiteral("/data.csv");
    // Answers the file dialog with a fixed path, so nothing waits for input. The lambda refers to
    // the local file name, and the previous chooser goes back straight after the export.
    tavex::FileDialogChooser previous =
        tavex::SetFileDialogChooser([&](const tavex::FileDialogRequest&) { return QStringList{file}; });
    auto view = MakeView();
    ASSERT_EQ(view->SetAnalysisSet(MakeSet(ScalarData()), FALSE, FALSE, TRUE), 1);
    view->ExportGraphData();
    tavex::SetFileDialogChooser(previous);
    EXPECT_EQ(view->GetDataTable(), nullptr);
    QFile written(file);
    // The text is read as UTF-16 from the third byte on, so the export has to keep two bytes ahead
    // of its text.
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf16(reinterpret_cast<const char16_t*>(written.readAll().constData() + 2))
                    .contains(QStringLiteral("Ann")));
}

// The first rectangle fits: 10 + 300 gives a right edge of 310 and 20 + 100 a bottom of 120. The
// second would reach 1100 and the third begins at -5, so both give way to the default from 200,
// 200 to 600, 400.
TEST_F(GraphView, StoredTableRectanglesOffTheVirtualScreenComeBackAtTheDefault)
{
    struct Case {
        DWORD x, y, cx, cy;
        RECT expected;
    };
    const Case cases[] = {
        {10, 20, 300, 100, RECT{10, 20, 310, 120}},
        {700, 500, 400, 200, RECT{200, 200, 600, 400}}, // partly off an 800 x 600 screen
        {static_cast<DWORD>(-5), 20, 100, 100, RECT{200, 200, 600, 400}},
    };
    for (const Case& c : cases) {
        WriteTableRect(c.x, c.y, c.cx, c.cy);
        CReportGraphView view;
        const RECT r = view.GetDataTableRect();
        // RECT has no comparison of its own, so the four edges are compared as vectors, which
        // gtest can also print.
        EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}),
                  std::vector<LONG>({c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}))
            << c.x << "," << c.y;
    }
}

TEST_F(GraphView, TheViewKeepsItsFoldersColoursAndRectanglesInTheRegistry)
{
    {
        // This view is destroyed before the next is built, so what the second one answers has to
        // come from what was stored.
        CReportGraphView view;
        view.SetLastImageFolder(u"/pictures");
        view.SetDataExportFolder(u"/tables");
        // Changed in place with no setter involved, so the view has to store it later, at the
        // latest when it is destroyed.
        view.GetCustomColors()[3] = RGB(1, 2, 3);
        view.SetSurveyTableRect(RECT{50, 60, 250, 160});
    }
    CReportGraphView again;
    EXPECT_EQ(again.GetLastImageFolder(), CString(u"/pictures"));
    EXPECT_EQ(again.GetDataExportFolder(), CString(u"/tables"));
    EXPECT_EQ(again.GetCustomColors()[3], RGB(1, 2, 3));
    EXPECT_EQ(again.GetCustomColors()[4], RGB(255, 255, 255));
    EXPECT_EQ(again.GetSurveyTableRect().right, 250);
    EXPECT_EQ(again.GetSurveyTableRect().bottom, 160);
}

// ---- the naming dialog ----

namespace {

struct Naming {
    CString initial;
    BOOL isTemplate;
    CString typed;
    bool closes;
    QString question; // empty: none asked
};

} // namespace

// Names are compared without regard to case: TIMES is still the initial name and brings no
// question, while errors meets the existing Errors, which the message quotes in its stored
// spelling. Blank means empty after trimming, and an accepted name is trimmed too.
TEST_F(GraphView, TheNamingDialogAsksOnlyForAnotherExistingNameAndRefusesBlank)
{
    const Naming cases[] = {
        {u"Times", FALSE, u"TIMES", true, {}},
        {u"Times", FALSE, u"errors", true, QStringLiteral("Do you wish to overwrite the existing graph : \"Errors\"?")},
        {u"Times", TRUE, u"errors", true,
         QStringLiteral("Do you wish to overwrite the existing template : \"Errors\"?")},
        {u"Times", FALSE, u"  ", false, QStringLiteral("The graph name cannot be left blank.")},
        {u"Times", TRUE, u"", false, QStringLiteral("The Template name cannot be left blank.")},
        {u"Times", FALSE, u"  New one ", true, {}},
    };
    tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
        boxes.push_back(call);
        // The low four bits of the type hold the button set; a yes/no question gets Yes and other
        // messages get OK.
        return (call.type & 0xF) == MB_YESNO ? IDYES : IDOK;
    });
    for (const Naming& c : cases) {
        boxes.clear();
        CReportSaveAsDlg dialog(c.initial, c.isTemplate, nullptr);
        dialog.SetExistingNames({u"Zeta", u"Errors", u"Times"});
        bool closed = false;
        // Runs inside DoModal in the user's place. It refers to locals of this pass, so it is
        // removed as soon as DoModal returns.
        CDialog::SetModalHook([&](CDialog* shown) {
            CListBox& list = dialog.GetList();
            ASSERT_EQ(list.GetCount(), 3);
            CString first;
            list.GetText(0, first);
            EXPECT_EQ(first, CString(u"Errors")); // sorted
            EXPECT_EQ(list.GetCurSel(), 1);       // the initial name chosen
            auto* edit = shown->GetWidget()->findChild<QLineEdit*>(QString::number(IDC_SAVE_AS_NAME));
            ASSERT_NE(edit, nullptr);
            edit->setText(c.typed.qt());
            shown->SendMessage(WM_COMMAND, IDOK, 0);
            closed = !shown->GetWidget()->isVisible() || shown->GetWidget()->isHidden();
            // A refused name leaves the dialog open, and DoModal would not return unless it is
            // ended here.
            if (!closed)
                shown->EndDialog(IDCANCEL);
        });
        const INT_PTR result = dialog.DoModal();
        CDialog::SetModalHook(nullptr);
        EXPECT_EQ(result == IDOK, c.closes) << c.typed.qt().toStdString();
        EXPECT_EQ(boxes.empty() ? QString() : boxes.front().text, c.question) << c.typed.qt().toStdString();
        if (c.closes)
            EXPECT_EQ(dialog.GetName(), CString(c.typed.qt().trimmed()));
    }
}
