// The property sheet's steps of the graph maintenance tests, kept apart as
// the graph window's headers and the application's do not mix.
#include <reporter/GraphPropertySheet.h>
#include <reporter/GraphUpdater.h>
#include <reporter/GraphWndBase.h>
#include <reporter/ReportGraphView.h>
#include <reporter/tests/FakeAnalysisSet.h>

#include <platform/chart/Chart_p.h>
#include <platform/win/ui/Windowing.h>

#include <QTest>

namespace graph_test {

// Drives graph windows and their property sheet on behalf of tests. One step flips a setting
// through the window a sheet is open on, one collects the settings that fresh windows of four
// kinds report, and one saves a title through the sheet's Apply button. The last puts a small
// ready-made analysis set into a view and moves the mouse over the chart until ChartTip returns
// text.
void ToggleLegend(CGraphPropertySheet& sheet)
{
    // The settings are read as a whole, changed in one field and applied as a whole, so the other
    // fields keep the window's present values.
    CGraphWndSettings s;
    sheet.GetGraphWindow()->GetSettings(s);
    s.m_bShowLegend = s.m_bShowLegend ? 0 : 1;
    sheet.GetGraphWindow()->ApplySettings(s);
}

// The index in the result is the graph kind: entry 2 holds what a window of kind 2 reports right
// after Create, before data is filled in.
std::vector<CGraphWndSettings> WindowSettings(QWidget* parent)
{
    std::vector<CGraphWndSettings> all;
    for (int kind = 0; kind < 4; ++kind) {
        auto window = MakeGraphWindow(kind);
        window->Create(WS_CHILD, RECT{0, 0, 400, 300}, parent, 0);
        CGraphWndSettings s;
        window->GetSettings(s);
        all.push_back(s);
        window->DestroyWindow();
    }
    return all;
}

namespace {

// Two task groups of one recording, a scalar result.
CComPtr<ITavexAnalysisSet> SmallSet()
{
    using namespace reportertest;
    auto data = std::make_shared<FakeSetData>();
    data->groups = {{1, u"Log in"}, {2, u"Search"}};
    data->recordings = {{11, u"Ann"}};
    FakeResultData result;
    result.groupStats = {{1, {2.0, 1.0, 3.0, 1.0}}, {2, {5.0, 4.0, 6.0, 1.0}}};
    // Matches the task values below: 3.5 is the mean of 2.0 and 5.0, with 2 as the least and 5 as
    // the greatest. Change them together.
    result.recordingStats = {{11, {3.5, 2, 5, 1}}};
    // A row is task, group, recording: task 100 belongs to group 1 and recording 11, and
    // taskValues is keyed by the same task numbers.
    data->tasks = {{100, 1, 11}, {101, 2, 11}};
    result.taskValues = {{100, 2.0}, {101, 5.0}};
    data->results.push_back(result);
    return MakeSet(data);
}

} // namespace

void ApplyTitleOnSavedGraph(const std::shared_ptr<CReportClip>& graph, CTavexStudy* study, QWidget* parent,
                            const CString& title)
{
    const CComPtr<ITavexAnalysisSet> set = SmallSet();
    auto window = MakeGraphWindow(graph->GetCurrentKind());
    window->Create(WS_CHILD, RECT{0, 0, 400, 300}, parent, 0);
    window->FillData(set, nullptr);
    {
        // The sheet is given a raw pointer to the window, so the inner block ends the sheet before
        // the window is destroyed.
        CGraphPropertySheet sheet(study, graph, set, window.get(), false, false, 1843, nullptr, 0);
        sheet.Create();
        sheet.GetChartPage().SetDlgItemText(1470, title);
        sheet.GetChartPage().SetModified();
        sheet.PressButton(ID_APPLY_NOW);
    }
    window->DestroyWindow();
}

namespace {

// Null when the view, its current graph or the chart is missing, so callers need to test one
// pointer.
CChart* ChartOf(CReportGraphView* view)
{
    CGraphWndBase* graph = view ? view->GetCurrentGraph() : nullptr;
    return graph ? static_cast<CChart*>(graph->GetChart()) : nullptr;
}

} // namespace

QString ChartTip(CReportGraphView* view);

bool ShowGraphAndHoverItsBars(CReportGraphView* view)
{
    if (view->SetAnalysisSet(SmallSet(), FALSE, FALSE, TRUE) != 1 || !ChartOf(view))
        return false;
    CGraphWndBase* graph = view->GetCurrentGraph();
    graph->ShowWindow(SW_SHOW);
    QWidget* chart = nullptr;
    for (QWidget* child : graph->GetWidget()->findChildren<QWidget*>())
        if (dynamic_cast<CChartWidget*>(child))
            chart = child;
    if (!chart)
        return false;
    // Across the plot until a bar answers with its tip.
    for (int y = 5; y < chart->height(); y += 8)
        for (int x = 5; x < chart->width(); x += 8) {
            // The grid starts 5 pixels in and steps by 8 both ways, so a bar narrower or lower
            // than 8 pixels can fall between two points.
            QTest::mouseMove(chart, QPoint(x, y));
            if (!ChartTip(view).isEmpty())
                return true;
        }
    return false;
}

// Empty both for a missing chart and for a chart without a tip, which lets the hover loop make a
// single test.
QString ChartTip(CReportGraphView* view)
{
    CChart* chart = ChartOf(view);
    return chart ? chart->LastTip() : QString();
}

} // namespace graph_test
