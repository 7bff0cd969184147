// The graph property sheet over a live graph window: the I-bar controls by
// kind, stacking to 100 % and the value axis, the maximum check, constant
// lines, series colours, restoring defaults, Cancel after Apply, and Apply
// on a saved graph.
#include "FakeAnalysisSet.h"
#include "GraphWindowSupport.h"

#include <reporter/GraphPropertySheet.h>
#include <reporter/ReportGraphView.h>

#include <project/tests/ProjectTestSupport.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/ColorDialog.h>

#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace reportertest;
using namespace project_test;

namespace {

// Builds four tasks numbered 100 to 103: both groups for recording 11, then both for recording 12.
// Group 1 takes 2.4 and group 2 takes 5.2, so 5.2 is the largest task value, which the maximum
// check relies on.
std::shared_ptr<FakeSetData> Means()
{
    auto data = std::make_shared<FakeSetData>();
    data->groups = {{1, u"Log in"}, {2, u"Search"}};
    data->recordings = {{11, u"Ann"}, {12, u"Ben"}};
    FakeResultData result;
    result.groupStats = {{1, {2.4, 1.0, 3.0, 1.0}}, {2, {5.2, 4.0, 6.0, 1.0}}};
    // The statistics are typed in and not worked out from the tasks: recording 11 has tasks of 2.4
    // and 5.2, yet 2.4 is given here.
    result.recordingStats = {{11, {2.4, 1, 3, 1}}, {12, {5.2, 4, 6, 1}}};
    int task = 100;
    for (int r = 0; r < 2; ++r)
        for (int g = 0; g < 2; ++g) {
            data->tasks.push_back({task, g + 1, 11 + r});
            result.taskValues[task++] = g == 0 ? 2.4 : 5.2;
        }
    data->results.push_back(result);
    return data;
}

class PropertySheet : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        ForgetGraphAppearance();
        // The view is registered by its address, so TearDown has to take it back before the member
        // is destroyed.
        CReportGraphView::SetCurrent(&view);
        set = MakeSet(Means());
    }
    void TearDown() override
    {
        CReportGraphView::SetCurrent(nullptr);
        ProjectTest::TearDown();
    }
    // Opens a window of the given kind and fills it from the shared set. A failed fill is reported
    // with EXPECT_EQ, since gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    std::unique_ptr<CHostedGraph> Filled(int kind)
    {
        auto graph = std::make_unique<CHostedGraph>(kind);
        EXPECT_EQ((*graph)->FillData(set, nullptr), S_OK);
        return graph;
    }
    template <class T> T* Control(CPropertyPage& page, int id) { return qobject_cast<T*>(page.GetDlgItemWidget(id)); }
    void Shot(CPropertySheet& sheet, const QString& name)
    {
        const QString dir = QStringLiteral(TAVEX_REPORTER_SHOTS);
        QDir().mkpath(dir);
        sheet.GetWidget()->grab().save(dir + QStringLiteral("/sheet_") + name + QStringLiteral(".png"));
    }

    CReportGraphView view;
    CComPtr<ITavexAnalysisSet> set;
    std::shared_ptr<CReportClip> report = std::make_shared<CReportClip>();
};

} // namespace

// Kinds 0 and 1 must have the five controls enabled, kinds 2 to 5 must not. Kind and control
// number are streamed so that a failure names the pair.
TEST_F(PropertySheet, OnlyMeanGraphsOfferTheIBarControls)
{
    for (int kind = 0; kind < 6; ++kind) {
        // The distribution kinds need no data for this.
        auto graph = kind < 4 ? Filled(kind) : std::make_unique<CHostedGraph>(kind);
        CGraphPropertySheet sheet(nullptr, report, set, &graph->Get(), false, true, 1843, nullptr, 0);
        ASSERT_TRUE(sheet.Create());
        for (int id : {1475, 1476, 1477, 1577, 1487})
            EXPECT_EQ(sheet.GetChartPage().GetDlgItemWidget(id)->isEnabled(), kind < 2) << kind << " " << id;
        if (kind == 2)
            Shot(sheet, QStringLiteral("chart_details"));
    }
}

TEST_F(PropertySheet, StackedTo100AppliedRaisesTheMaximumAndTheYPageShowsIt)
{
    auto graph = Filled(0);
    CGraphPropertySheet sheet(nullptr, report, set, &graph->Get(), false, true, 1843, nullptr, 0);
    ASSERT_TRUE(sheet.Create());
    // CheckDlgButton sets the box without sending a click notification, so the page has to be
    // marked as changed by hand.
    sheet.GetChartPage().CheckDlgButton(1485, 1);
    sheet.GetChartPage().SetModified(); // as the click does
    sheet.PressButton(ID_APPLY_NOW);
    double minimum = 0, maximum = 0;
    (*graph)->GetValueAxisRange(minimum, maximum);
    EXPECT_EQ(maximum, 100.0);
    // The Y page is activated only after Apply, so its text has to show the new maximum and not
    // the axis as the sheet found it.
    sheet.SetActivePage(3);
    EXPECT_EQ(sheet.GetYAxisPage().GetDlgItemText(1509), CString(u"100.00"));
    Shot(sheet, QStringLiteral("y_axis_stacked"));
}

// Both checks share one pattern: UpdateData(TRUE) answers FALSE, one message is shown and the
// field is given a usable value. The largest task value 5.2 appears as 5.20 in the message and is
// rounded up to 6.00 in the field.
TEST_F(PropertySheet, AZeroMaximumWithoutAutoScaleAsksForTheDataMaximumRoundedUp)
{
    auto graph = Filled(0);
    CGraphPropertySheet sheet(nullptr, report, set, &graph->Get(), false, true, 1843, nullptr, 3);
    ASSERT_TRUE(sheet.Create());
    CGraphYAxisPage& page = sheet.GetYAxisPage();
    page.CheckDlgButton(1542, 0);
    page.SendMessage(WM_COMMAND, 1542, 0);
    page.SetDlgItemText(1509, u"0");
    boxes.clear();
    EXPECT_FALSE(page.UpdateData(TRUE));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Please enter a value greater than or equal to 5.20."));
    EXPECT_EQ(page.GetDlgItemText(1509), CString(u"6.00"));
    // This step builds on the one before: the upper limit of 6.00 in the next message is the
    // maximum that the first check put into the field.
    page.SetDlgItemText(1512, u"-1");
    boxes.clear();
    EXPECT_FALSE(page.UpdateData(TRUE));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Please enter a value between 0.00 and 6.00."));
    EXPECT_EQ(page.GetDlgItemText(1512), CString(u"0.00"));
}

// Adds three constant lines with the values 1, 2 and 3, then removes them from the end. With no
// line left the editing controls are disabled, while 1491, which adds a line, stays enabled.
TEST_F(PropertySheet, RemovingTheLastLineChoosesTheOneBeforeAndTheOnlyOneDisables)
{
    auto graph = Filled(0);
    CGraphPropertySheet sheet(nullptr, report, set, &graph->Get(), false, true, 1843, nullptr, 0);
    ASSERT_TRUE(sheet.Create());
    CGraphChartPage& page = sheet.GetChartPage();
    EXPECT_FALSE(page.GetDlgItemWidget(1496)->isEnabled());
    for (int i = 0; i < 3; ++i) {
        page.SendMessage(WM_COMMAND, 1491, 0);
        // Types into the line just added, as a new line becomes the current one. The text is in
        // the list once another line has been added, so the test checks the second value and not
        // the third.
        page.SetDlgItemText(1483, CString(QString::number(i + 1)));
    }
    ASSERT_EQ(page.GetLines().size(), 3u);
    EXPECT_EQ(page.GetCurrentLine(), 2);
    EXPECT_EQ(page.GetLines()[1].value, 2.0); // taken over when the third was added
    page.SendMessage(WM_COMMAND, 1486, 0);
    EXPECT_EQ(page.GetCurrentLine(), 1);
    page.SendMessage(WM_COMMAND, 1486, 0);
    page.SendMessage(WM_COMMAND, 1486, 0);
    EXPECT_TRUE(page.GetLines().empty());
    for (int id : {1496, 1581, 1483, 1484, 1486, 1582})
        EXPECT_FALSE(page.GetDlgItemWidget(id)->isEnabled()) << id;
    EXPECT_TRUE(page.GetDlgItemWidget(1491)->isEnabled());
}

// The constant line goes onto the window before the sheet is created, because the page takes its
// list over from there. Afterwards page and window hold separate lists, which is why both are
// checked around OK.
TEST_F(PropertySheet, RestoreDefaultsEmptiesTheConstantLines)
{
    auto graph = Filled(0);
    (*graph)->SetConstantLines({_CONST_LINE_STRUCT{3.0, u"Goal", RGB(255, 0, 0), 0}});
    CGraphPropertySheet sheet(nullptr, report, set, &graph->Get(), false, true, 1843, nullptr, 0);
    ASSERT_TRUE(sheet.Create());
    ASSERT_EQ(sheet.GetChartPage().GetLines().size(), 1u);
    sheet.GetChartPage().SendMessage(WM_COMMAND, 1721, 0);
    EXPECT_TRUE(sheet.GetChartPage().GetLines().empty());
    EXPECT_TRUE((*graph)->GetConstantLines().size() == 1); // nothing reaches the window before OK
    sheet.PressButton(IDOK);
    EXPECT_TRUE((*graph)->GetConstantLines().empty());
}

// Changes the first series' colour, moves to the second series and presses OK. The choice must not
// be lost with the move, nor spill over to the second series.
TEST_F(PropertySheet, ASeriesColourSurvivesAnotherChoiceAndOk)
{
    auto graph = Filled(2); // a series per recording
    CGraphPropertySheet sheet(nullptr, report, set, &graph->Get(), false, true, 1843, nullptr, 1);
    ASSERT_TRUE(sheet.Create());
    CGraphSeriesPage& page = sheet.GetSeriesPage();
    const std::vector<COLORREF> before = (*graph)->GetSeriesColors();
    ASSERT_GE(before.size(), 2u);
    // The hook sets the colour and accepts the dialog, which would otherwise wait for a user. It
    // has to be installed before the command that opens the dialog.
    tavex::win::SetColorDialogHookForTests([](QColorDialog* dialog) {
        dialog->setCurrentColor(QColor(10, 20, 30));
        dialog->accept();
    });
    page.SendMessage(WM_COMMAND, 1469, 0); // the first series' colour
    tavex::win::SetColorDialogHookForTests(nullptr);
    auto* combo = Control<QComboBox>(page, 1467);
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(1);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(1467, CBN_SELCHANGE), 0);
    // RGB keeps red in the low byte: 10, 20 and 30 give 0x1E140A, the same colour as QColor(10,
    // 20, 30).
    EXPECT_EQ(page.GetColors()[0], RGB(10, 20, 30));
    sheet.PressButton(IDOK);
    EXPECT_EQ((*graph)->GetSeriesColors()[0], RGB(10, 20, 30));
    EXPECT_EQ((*graph)->GetSeriesColors()[1], before[1]);
}

// Applies a new title twice, first on a saved graph without records and then on one with four. The
// graph is of kind 1, so the title belongs in record 1, and the sink must be told once in total.
TEST_F(PropertySheet, ApplyOnASavedGraphReplacesOnlyItsKindsRecord)
{
    auto graph = Filled(1);
    // Without records nothing changes, whatever the pages did.
    int told = 0;
    // The sink counts in a local variable, so the previous sink is put back before the function
    // ends.
    auto previous = CGraphPropertySheet::SetClipChangeSink(
        [&](const std::shared_ptr<CReportClip>&, CTavexStudy*, bool) { ++told; });
    {
        CGraphPropertySheet sheet(nullptr, report, set, &graph->Get(), false, false, 1843, nullptr, 0);
        ASSERT_TRUE(sheet.Create());
        sheet.GetChartPage().SetDlgItemText(1470, u"Changed");
        sheet.GetChartPage().SetModified();
        sheet.PressButton(ID_APPLY_NOW);
        std::vector<CGraphWndSettings> records;
        report->GetSettings(records);
        EXPECT_TRUE(records.empty());
        EXPECT_EQ(told, 0);
    }
    // With records: the kind's record (1) replaced once.
    report->SetContents(CReportDefinition(), std::vector<CGraphWndSettings>(4), 1, GUID_NULL);
    {
        CGraphPropertySheet sheet(nullptr, report, set, &graph->Get(), false, false, 1843, nullptr, 0);
        ASSERT_TRUE(sheet.Create());
        EXPECT_EQ(sheet.GetPageCount(), 5);
        sheet.GetChartPage().SetDlgItemText(1470, u"Times");
        sheet.GetChartPage().SetModified();
        sheet.PressButton(ID_APPLY_NOW);
    }
    CGraphPropertySheet::SetClipChangeSink(previous);
    std::vector<CGraphWndSettings> records;
    report->GetSettings(records);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[1].m_strTitle, CString(u"Times"));
    EXPECT_EQ(records[0], CGraphWndSettings());
    EXPECT_EQ(records[2], CGraphWndSettings());
    EXPECT_EQ(told, 1);
}

// Apply changes the window at once, and the Cancel that follows does not undo it. Save must
// therefore be offered even though the sheet answers IDCANCEL.
TEST_F(PropertySheet, CancelAfterApplyStillEnablesSaveInTheGraphView)
{
    class Parent : public CWnd
    {
    public:
        Parent()
        {
            m_widget = new QWidget;
            m_widget->resize(800, 600);
            Attach(m_widget);
        }
        ~Parent() override
        {
            Detach();
            delete m_widget;
        }

    private:
        QWidget* m_widget;
    } parent;
    CReportGraphView shown; // goes before its parent window
    CReportGraphView::SetCurrent(&shown);
    ASSERT_TRUE(shown.CreateView(&parent, 1));
    shown.OnInitialUpdate();
    auto current = std::make_shared<CReportClip>();
    CReportGraphView::Host host;
    host.currentReport = [&](std::shared_ptr<CReportClip>& r, CTavexStudy*& s) {
        r = current;
        s = nullptr;
    };
    shown.SetHost(host);
    ASSERT_EQ(shown.SetAnalysisSet(set, FALSE, FALSE, TRUE), 1);
    shown.GetGraphs()[0]->ShowWindow(SW_SHOW);
    // The starting point: without it the check at the end could pass on a Save that was enabled
    // all along.
    ASSERT_FALSE(shown.IsSaveEnabled());
    CGraphPropertySheet::SetRunner([](CGraphPropertySheet& sheet) {
        sheet.GetChartPage().SetDlgItemText(1470, u"Applied");
        sheet.GetChartPage().SetModified();
        sheet.PressButton(ID_APPLY_NOW);
        return static_cast<INT_PTR>(IDCANCEL);
    });
    shown.EditGraphProperties();
    CGraphPropertySheet::SetRunner({});
    EXPECT_EQ(shown.GetGraphs()[0]->GetChartTitle(), CString(u"Applied"));
    EXPECT_TRUE(shown.IsSaveEnabled());
    // Puts the fixture's view back while shown still exists, so the current view does not point at
    // a destroyed object.
    CReportGraphView::SetCurrent(&view);
}

// The note is kept in the saved graph itself. One Apply has to write it there, mark the study as
// changed, tell the sink once and bring the sheet's working copy level with the saved graph.
TEST_F(PropertySheet, ApplyWithAChangedNoteAssignsTheClipTellsTheMainWindowOnceAndReloadsThePage)
{
    auto graph = Filled(1);
    auto* study = new CTavexStudy();
    study->SetStudyGUID(GuidOf(0x91));
    Project()->AppendStudy(study);
    // The test gives up its own reference but keeps using the pointer, so it relies on the project
    // holding the study.
    study->Release();
    report->SetContents(CReportDefinition(), std::vector<CGraphWndSettings>(4), 1, study->GetStudyGUID());
    struct Told {
        std::shared_ptr<CReportClip> graph;
        CTavexStudy* study;
        bool clipOnly;
    };
    std::vector<Told> told;
    auto previous = CGraphPropertySheet::SetClipChangeSink(
        [&](const std::shared_ptr<CReportClip>& changed, CTavexStudy* owner, bool clipOnly) {
            told.push_back({changed, owner, clipOnly});
        });
    // Cleared just before the sheet is opened, so a modified study further down can only be the
    // work of the sheet.
    study->SetModified(false);
    {
        CGraphPropertySheet sheet(nullptr, report, set, &graph->Get(), true, false, 1843, nullptr, 0);
        ASSERT_TRUE(sheet.Create());
        // The Playback page is the fifth; its note goes into the saved graph.
        sheet.SetActivePage(4);
        CGraphClipDlg& page = sheet.GetClipPage();
        ASSERT_TRUE(page.GetWidget());
        page.SetDlgItemText(1548, u"After the second task");
        page.SetModified();
        sheet.PressButton(ID_APPLY_NOW);
        ASSERT_EQ(told.size(), 1u);
        // Compares pointers: the sink gets the saved graph itself, not the sheet's working copy.
        EXPECT_EQ(told[0].graph, report);
        EXPECT_EQ(told[0].study, study);
        EXPECT_TRUE(told[0].clipOnly);
        EXPECT_EQ(report->GetTextNote(), CString(u"After the second task"));
        EXPECT_TRUE(study->IsModified());
        // The page shows the saved graph's values again, and the working copy
        // is the saved graph: a second Apply changes nothing and tells no one.
        EXPECT_EQ(page.GetDlgItemText(1548), CString(u"After the second task"));
        EXPECT_TRUE(sheet.GetWorkingReport()->IsSamePicture(*report));
        sheet.PressButton(ID_APPLY_NOW);
        EXPECT_EQ(told.size(), 1u);
    }
    CGraphPropertySheet::SetClipChangeSink(previous);
}
