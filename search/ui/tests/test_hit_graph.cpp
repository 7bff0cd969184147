// The hit graph: bins for a width or a resolution, earliest hits, clicks on
// bins, tooltips by kind, the highlight that follows the player, narrow
// windows and empty bins; and a picture of each view mode of the page.
#include "ResultsTestSupport.h"

#include <project/SessionEventQueries.h>
#include <resources/manager/results_ids.h>

#include <QAbstractButton>
#include <QTest>

using namespace results_test;

namespace {

class HitGraphTest : public ResultsTest
{
protected:
    // A recording with clicks at these elapsed milliseconds, searched for them.
    std::shared_ptr<QVXSorvaSession> Clicks(const std::vector<std::uint32_t>& ticks,
                                            std::initializer_list<GUID> kinds = {GUID_MouseEventStream})
    {
        auto recording = OpenSample({MouseCapture(std::vector<std::u16string>(ticks.size(), u"w"), {}, ticks)});
        EXPECT_GT(recording->Search(QueryOf(*recording, kinds)), 0);
        return recording;
    }
    // The graph (line, or histogram) over the span with the recording's results.
    CFilterSearchGraphView& Graph(const std::shared_ptr<QVXSorvaSession>& recording, int start, int end, int width,
                                  bool histogram = false)
    {
        CFilterSearchGraphView& graph = page->GetGraph();
        graph.m_histogram = histogram;
        graph.SetSessionGuid(recording->GetGUID());
        graph.Layout(width, 200);
        graph.SetRange(start, end);
        recording->GetSearchResults(graph.GetResults(), false);
        return graph;
    }
    static int ElapsedOf(ITavexEvent* event)
    {
        int ms = -1;
        tavex::project::GetEventElapsedText(event, ms);
        return ms;
    }
};

TEST_F(HitGraphTest, BinsComeFromTheWidthOrTheResolution)
{
    MakePage();
    auto recording = Clicks({500, 4000, 10500});
    struct Case {
        const char* what;
        int end, width, resolution;
        bool scaleToFit;
        int bins, size;
    };
    // A 500-px window leaves 450 px for the points.
    const Case cases[] = {
        {"a 450-px plot", 10500, 500, 1000, true, 45, 234},
        {"a span too short for 45 bins", 100, 500, 1000, true, 33, 3},
        {"resolution 0 fits anyway", 10500, 500, 0, false, 45, 234},
        {"1000 ms over 10 500 ms", 10500, 500, 1000, false, 11, 1000},
    };
    for (const Case& c : cases) {
        CFilterSearchGraphView& graph = Graph(recording, 0, c.end, c.width);
        graph.m_scaleToFit = c.scaleToFit;
        EXPECT_EQ(graph.BuildBins(c.resolution, nullptr), c.bins) << c.what;
        EXPECT_EQ(graph.GetBinSize(), c.size) << c.what;
    }
    // The hit at the span's end lies in the last bin.
    const auto& bins = page->GetGraph().GetBins();
    ASSERT_EQ(bins.size(), 11u);
    ASSERT_EQ(bins.back().events.size(), 1u);
    EXPECT_EQ(ElapsedOf(bins.back().events.front()), 10500);
    EXPECT_EQ(bins[4].start, 4000);
    EXPECT_EQ(bins[4].events.size(), 1u);
    EXPECT_EQ(page->GetGraph().GetLargestCount(), 1);
}

TEST_F(HitGraphTest, TheOptionsDialogTurnsScaleToFitOffAndTheHistogramOn)
{
    MakePage();
    auto recording = Clicks({500, 4000, 10500});
    CFilterSearchGraphView& graph = Graph(recording, 0, 10500, 500);
    ASSERT_EQ(graph.BuildBins(graph.m_resolution, nullptr), 45) << "scaled to fit";

    // Cancel changes nothing, whatever was checked.
    CDialog::SetModalHook([&](CDialog* dialog) {
        ASSERT_NE(dynamic_cast<CGraphResolutionDlg*>(dialog), nullptr);
        qobject_cast<QAbstractButton*>(dialog->GetDlgItemWidget(IDC_GRAPH_HISTOGRAM))->click();
        dialog->EndDialog(IDCANCEL);
    });
    graph.OnOptions();
    EXPECT_FALSE(graph.m_histogram);
    EXPECT_EQ(graph.GetBins().size(), 45u);

    CDialog::SetModalHook([&](CDialog* dialog) {
        QWidget* resolution = dialog->GetDlgItemWidget(IDC_GRAPH_RESOLUTION);
        ASSERT_NE(resolution, nullptr);
        EXPECT_FALSE(resolution->isEnabled()) << "the resolution is not used while the graph fits";
        Shoot(dialog->GetWidget(), QStringLiteral("graph-options-scale-to-fit"));
        qobject_cast<QAbstractButton*>(dialog->GetDlgItemWidget(IDC_GRAPH_SCALE_TO_FIT))->click();
        EXPECT_TRUE(resolution->isEnabled());
        EXPECT_TRUE(dialog->GetDlgItemWidget(IDC_GRAPH_RESOLUTION_LABEL)->isEnabled());
        qobject_cast<QAbstractButton*>(dialog->GetDlgItemWidget(IDC_GRAPH_HISTOGRAM))->click();
        Shoot(dialog->GetWidget(), QStringLiteral("graph-options-resolution-histogram"));
        qobject_cast<QAbstractButton*>(dialog->GetDlgItemWidget(IDOK))->click();
    });
    graph.OnOptions();
    CDialog::SetModalHook(nullptr);
    EXPECT_FALSE(graph.m_scaleToFit);
    EXPECT_TRUE(graph.m_histogram);
    EXPECT_EQ(graph.GetBins().size(), 11u) << "a bin a second over 10.5 s";
    EXPECT_EQ(graph.GetBinSize(), 1000);
}

TEST_F(HitGraphTest, TheEarliestHitOfABinWhateverTheOrderAndClicksOnBins)
{
    MakePage();
    auto recording = Clicks({1900, 1100, 5000});
    page->SetSession(recording);
    CFilterSearchGraphView& graph = Graph(recording, 0, 10000, 500);
    graph.m_scaleToFit = false;
    ASSERT_EQ(graph.BuildBins(1000, nullptr), 10);
    const auto& bins = graph.GetBins();
    ASSERT_EQ(bins[1].events.size(), 2u);
    EXPECT_EQ(ElapsedOf(bins[1].earliest), 1100);
    EXPECT_EQ(bins[0].earliest, nullptr) << "an empty bin has no earliest hit";

    // Showing a bin selects its earliest hit's row; an empty bin moves the player.
    frame.shown.clear();
    graph.ShowBin(1, false);
    ASSERT_EQ(SelectedRows().size(), 1u);
    EXPECT_EQ(ElapsedOf(page->RowEvent(SelectedRows().front())), 1100);
    graph.ShowBin(1, true);
    EXPECT_EQ(frame.plays, 1);
    frame.shown.clear();
    graph.ShowBin(3, true);
    ASSERT_EQ(frame.shown.size(), 1u);
    EXPECT_EQ(frame.shown[0].time, 30000000LL);
    EXPECT_TRUE(frame.shown[0].play);
    EXPECT_EQ(graph.GetBinTime(1), 1100);
    EXPECT_EQ(graph.GetBinTime(3), 3000);

    // A click on a bin's point does the same as showing it.
    graph.GetWidget()->resize(500, 200);
    graph.GetWidget()->show();
    graph.m_scaleToFit = false;
    graph.BuildBins(1000, nullptr);
    page->GetList().SetItemState(SelectedRows().front(), 0, LVIS_SELECTED);
    const CGraphBin& fifth = graph.GetBins()[5];
    QTest::mouseClick(graph.GetWidget(), Qt::LeftButton, {}, QPoint(fifth.x, fifth.y));
    EXPECT_EQ(graph.GetCurrentBin(), 5);
    ASSERT_EQ(SelectedRows().size(), 1u);
    EXPECT_EQ(ElapsedOf(page->RowEvent(SelectedRows().front())), 5000);
    EXPECT_EQ(graph.HitTest(POINT{2, 2}, false), -1) << "outside the chart";
}

TEST_F(HitGraphTest, ATooltipCountsTheBinsHitsByKind)
{
    MakePage();
    auto recording = Clicks({100, 200, 300}, {GUID_MouseEventStream, GUID_MarkerEventStream});
    CFilterSearchGraphView& graph = Graph(recording, 0, 1000000, 500);
    graph.m_scaleToFit = false;
    ASSERT_EQ(graph.BuildBins(1000000, nullptr), 1);
    const CGraphBin& bin = graph.GetBins()[0];
    int markers = 0;
    for (const auto& event : bin.events) {
        GUID type = GUID_NULL;
        event->GetEventTypeID(&type);
        markers += type == GUID_MarkerEventStream;
    }
    ASSERT_GT(markers, 0);
    const QString tip = graph.BuildTipText(0).qt();
    const QStringList lines = tip.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 3);
    // In the order the kinds first appear among the bin's hits.
    GUID first = GUID_NULL;
    bin.events.front()->GetEventTypeID(&first);
    const QString mouseLine = QStringLiteral("Mouse Clicks: 3");
    const QString markerLine = QStringLiteral("Markers: %1").arg(markers);
    EXPECT_EQ(lines[0], first == GUID_MarkerEventStream ? markerLine : mouseLine) << tip.toStdString();
    EXPECT_EQ(lines[1], first == GUID_MarkerEventStream ? mouseLine : markerLine) << tip.toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Total events: %1\nTime Span:\n 0:00:00.00 -\n ").arg(3 + markers)))
        << tip.toStdString();
    // The tool of a line graph's point.
    TOOLINFOW info;
    EXPECT_EQ(graph.OnToolHitTest(POINT{bin.x, bin.y}, &info), 0);
    EXPECT_EQ(graph.OnToolHitTest(POINT{bin.x + 30, bin.y}, &info), -1);
}

TEST_F(HitGraphTest, TheHighlightFollowsThePlayerAndLeavesWithTheSpan)
{
    MakePage();
    auto recording = Clicks({500, 4000});
    CFilterSearchGraphView& graph = Graph(recording, 1000, 9000, 500);
    graph.m_scaleToFit = false;
    graph.BuildBins(1000, nullptr);
    const LONGLONG inside = 2500 * 10000LL;
    graph.SetPlayerPosition(&inside);
    EXPECT_EQ(graph.GetCurrentBin(), 1);
    const LONGLONG after = 9500 * 10000LL;
    graph.SetPlayerPosition(&after);
    EXPECT_EQ(graph.GetCurrentBin(), -1);
    const LONGLONG before = 10 * 10000LL;
    graph.SetPlayerPosition(&before);
    EXPECT_EQ(graph.GetCurrentBin(), -1);
    // A rebuild asks the frame where the player is.
    frame.position = 4200 * 10000LL;
    graph.BuildBins(1000, nullptr);
    EXPECT_EQ(graph.GetCurrentBin(), 3);
    EXPECT_EQ(graph.GetBins()[3].events.size(), 1u);
    EXPECT_EQ(graph.GetBins()[0].events.size(), 0u) << "a hit before the span is left out";
}

TEST_F(HitGraphTest, NarrowWindowsAndEmptyBinsDrawWithoutDividingByZero)
{
    MakePage();
    auto recording = Clicks({500});
    for (int width = 35; width <= 50; ++width) {
        for (bool histogram : {false, true}) {
            CFilterSearchGraphView& graph = Graph(recording, 0, 10000, width, histogram);
            graph.m_scaleToFit = true;
            const int bins = graph.BuildBins(1000, nullptr);
            const int plot = graph.GetPlotArea().right - graph.GetPlotArea().left - 4;
            EXPECT_EQ(bins > 0, plot > 0) << width << (histogram ? " histogram" : " line");
            EXPECT_FALSE(graph.Render().isNull());
        }
    }
    // Every bin empty: the points lie on the bottom, the picture is drawn.
    CFilterSearchGraphView& graph = Graph(recording, 2000, 9000, 300);
    graph.m_scaleToFit = false;
    ASSERT_EQ(graph.BuildBins(1000, nullptr), 7);
    EXPECT_EQ(graph.GetLargestCount(), 0);
    for (const CGraphBin& bin : graph.GetBins())
        EXPECT_EQ(bin.y, graph.GetPlotArea().bottom - 2);
    EXPECT_FALSE(graph.Render().isNull());
}

TEST_F(HitGraphTest, OneHistogramBinFillsTheChart)
{
    MakePage();
    auto recording = Clicks({500, 700});
    CFilterSearchGraphView& graph = Graph(recording, 0, 1000, 400, true);
    graph.m_scaleToFit = false;
    frame.position = 5000 * 10000LL; // the player past the span: no highlight
    ASSERT_EQ(graph.BuildBins(5000, nullptr), 1);
    graph.GetWidget()->resize(400, 200);
    const QImage picture = graph.Render();
    const RECT chart = graph.GetChartArea();
    const QColor bar(128, 0, 0);
    for (const QPoint& p : {QPoint(chart.left + 3, chart.top + 3), QPoint(chart.right - 4, chart.bottom - 4),
                            QPoint((chart.left + chart.right) / 2, chart.top + 3)})
        EXPECT_EQ(picture.pixelColor(p), bar) << p.x() << "," << p.y();
    Shoot(picture, QStringLiteral("graph-one-bin-histogram"));
}

TEST_F(HitGraphTest, ReloadingTakesTheSpanOfTheSearchAndEachViewModeHasAPicture)
{
    MakePage(2);
    auto recording = Clicks({500, 1400, 2000, 2100, 4100, 5500});
    page->SetSession(recording);
    CFilterSearchGraphView& graph = page->GetGraph();
    graph.SetCurrentSession(recording->GetGUID());
    EXPECT_EQ(graph.GetRangeStart(), 0);
    EXPECT_GT(graph.GetRangeEnd(), 0);
    EXPECT_FALSE(graph.GetBins().empty());
    const char* names[] = {"page-list", "page-chart", "page-tile-vertically", "page-tile-horizontally"};
    const UINT commands[] = {ID_RESULT_VIEW_LIST, ID_RESULT_VIEW_CHART, ID_RESULT_VIEW_TILE_VERTICALLY,
                             ID_RESULT_VIEW_TILE_HORIZONTALLY};
    for (int mode = 0; mode < 4; ++mode) {
        page->SendMessage(WM_COMMAND, commands[mode]);
        EXPECT_EQ(page->GetViewMode(), mode);
        EXPECT_EQ(graph.GetWidget()->isVisible(), mode != 0);
        EXPECT_EQ(page->GetList().GetWidget()->isVisible(), mode != 1);
        QCoreApplication::processEvents();
        Shoot(page->GetWidget(), QString::fromLatin1(names[mode]));
    }
    // Side by side: the graph starts one pixel right of the list.
    page->SendMessage(WM_COMMAND, ID_RESULT_VIEW_TILE_VERTICALLY);
    EXPECT_EQ(graph.GetWidget()->x(), page->GetList().GetWidget()->geometry().right() + 2);
    graph.m_histogram = true;
    graph.Layout(graph.GetWidget()->width(), graph.GetWidget()->height());
    graph.BuildBins(graph.m_resolution, nullptr);
    Shoot(graph.Render(), QStringLiteral("graph-histogram"));
}

} // namespace
