// The chart's events: point paint (7) with a handler's I-bar cap, toolbar
// commands (15) and toggles, clicks (10), tips (17), layouts (3), and no
// change event (16) for fills and setters.
#include "ChartEventSink.h"
#include "ChartTestSupport.h"

#include <QPainter>
#include <QTest>
#include <QApplication>
#include <QCursor>
#include <QToolTip>

using namespace charttest;

namespace {

constexpr COLORREF kBlue = RGB(81, 121, 214);
// A COLORREF keeps red in its lowest byte, so this is red 0xF1, green 0xEF and blue 0xE2.
constexpr COLORREF kToolBack = 0xE2EFF1;

// The Reporter's toolbar: ten positions.
void BuildToolBar(IChartFX* chart)
{
    // The tests find buttons by their index here but set and read the checked state by command:
    // command 5 sits at position 8 and command 4 at position 9. Changing the order means changing
    // those indexes too.
    const struct {
        long command, style, picture;
    } tools[ToolBar_Positions] = {{1, ToolStyle_Button, 7},      {2, ToolStyle_Button, 8},
                                  {3, ToolStyle_Button, 22},     {0, ToolStyle_Separator, -1},
                                  {29470, ToolStyle_Button, -1}, {29516, ToolStyle_Button, 64},
                                  {0, ToolStyle_Separator, -1},  {29469, ToolStyle_Button, -1},
                                  {5, ToolStyle_Toggle, 15},     {4, ToolStyle_Toggle, 10}};
    for (long i = 0; i < ToolBar_Positions; ++i) {
        chart->PutToolCommand(i, tools[i].command);
        chart->PutToolStyle(i, tools[i].style);
        chart->PutToolPicture(i, tools[i].picture);
    }
    chart->PutToolBackColor(kToolBack);
    chart->PutToolBar(VARIANT_TRUE);
}

// One series with the values 2, 3 and 1. The mouse tests rely on the first bar being 2 high, since
// they aim at value 1 to land halfway up it.
void FillOne(CHostedChart& chart)
{
    chart->GetSeries(0)->PutColor(kBlue);
    chart->GetSeries(0)->PutLegend(_bstr_t(u"S"));
    chart.Fill({{2, 3, 1}});
}

class ChartEventTest : public ::testing::Test
{
protected:
    // Advise hands back the cookie that TearDown needs to disconnect. The sink is declared after
    // the chart and so is destroyed before it; without Unadvise the chart would still be connected
    // to a dead sink.
    void SetUp() override { ASSERT_EQ(chart->Advise(&sink, &cookie), S_OK); }
    void TearDown() override { chart->Unadvise(cookie); }

    CHostedChart chart;
    CEventSink sink;
    DWORD cookie = 0;
};

TEST_F(ChartEventTest, PointPaintHandlerDrawsACapOnTheMarkerCentreOnEitherAxis)
{
    chart->GetSeries(1)->PutColor(RGB(102, 204, 102));
    chart.Fill({{2, 3, 1}, {20, 10, 30}});
    chart->GetSeries(1)->PutYAxis(AXIS_Y2);
    IAxisPtr y2 = chart->GetAxis(AXIS_Y2);
    // A fixed range of 0 to 40 puts the value 15 at 15 / 40, or 37.5 %, of the secondary axis,
    // whatever the data would have suggested.
    y2->PutAutoScale(VARIANT_FALSE);
    y2->PutMin(0);
    y2->PutMax(40);
    y2->PutStep(10);
    // The handler caps each bar at 1.5 on its own axis (15 on the secondary).
    sink.handler = [&](long id, IChartEventArgs* args) {
        // The sink passes on events of other kinds as well, and the painter is needed for point
        // paint alone.
        if (id != ChartEvent_PointPaint)
            return;
        long s = -1, p = -1;
        QPainter* painter = nullptr;
        args->get_Series(&s);
        args->get_Point(&p);
        args->get_Painter(&painter);
        ASSERT_NE(painter, nullptr);
        const POINT c = chart->GetMarkerCenter(s, p);
        const long axis = chart->GetSeries(s)->GetYAxis();
        const int y = chart->GetAxis(axis)->ValueToPixel(axis == AXIS_Y ? 1.5 : 15.0);
        painter->setPen(QPen(Qt::black, 1));
        painter->drawLine(c.x - 10, y, c.x + 10, y);
    };
    const QImage image = chart.Shot(QStringLiteral("event7_caps"));
    // Two series of three points each give 2 * 3 = 6 paint events for the one picture.
    EXPECT_EQ(sink.Count(ChartEvent_PointPaint), 6);
    for (long s = 0; s < 2; ++s)
        for (long p = 0; p < 3; ++p) {
            const POINT c = chart->GetMarkerCenter(s, p);
            const long axis = s == 0 ? AXIS_Y : AXIS_Y2;
            const int y = chart->GetAxis(axis)->ValueToPixel(axis == AXIS_Y ? 1.5 : 15.0);
            // Repeats the handler's own arithmetic and expects the whole cap, 21 pixels from c.x -
            // 10 to c.x + 10, to be black. The mask drops the alpha byte, so black compares as 0.
            for (int x = c.x - 10; x <= c.x + 10; ++x)
                ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, 0u) << "series " << s << " point " << p << " x " << x;
        }
}

TEST_F(ChartEventTest, ToolbarPositionZeroRaisesCommandOne)
{
    BuildToolBar(chart.Get());
    FillOne(chart);
    const auto& layout = chart.Impl()->Layout();
    // Positions 4, 5 and 7 carry the commands 29470, 29516 and 29469; an empty rectangle means
    // that nothing is laid out for them.
    EXPECT_TRUE(layout.toolButtons[4].isEmpty()) << "built-in command positions are hidden";
    EXPECT_TRUE(layout.toolButtons[7].isEmpty());
    EXPECT_TRUE(layout.toolButtons[5].isEmpty());
    chart.Shot(QStringLiteral("toolbar"));
    // Marks the command as handled, as a program with its own action for the button would; the
    // test then expects no change event.
    sink.handler = [](long id, IChartEventArgs* args) {
        if (id == ChartEvent_Command)
            args->put_Handled(VARIANT_TRUE);
    };
    QTest::mouseClick(chart.Widget(), Qt::LeftButton, {}, layout.toolButtons[0].center());
    ASSERT_EQ(sink.Count(ChartEvent_Command), 1);
    EXPECT_EQ(sink.Last(ChartEvent_Command)->command, 1);
    EXPECT_EQ(sink.Count(ChartEvent_Changed), 0);
}

TEST_F(ChartEventTest, TogglesShowTheirState)
{
    BuildToolBar(chart.Get());
    FillOne(chart);
    // The first argument is the command, not the position.
    chart->PutToolChecked(5, VARIANT_TRUE);
    chart->PutToolChecked(4, VARIANT_FALSE);
    QImage image = chart.Shot(QStringLiteral("toggle_legend_on"));
    const auto& layout = chart.Impl()->Layout();
    const QRect legend = layout.toolButtons[8];
    const QRect scale = layout.toolButtons[9];
    // One pixel inside the corner shows the button's background: it differs from the toolbar's
    // colour when checked and equals it when not.
    EXPECT_NE(image.pixel(legend.left() + 1, legend.top() + 1) & 0xFFFFFF, Rgb(kToolBack) & 0xFFFFFF);
    EXPECT_EQ(image.pixel(scale.left() + 1, scale.top() + 1) & 0xFFFFFF, Rgb(kToolBack) & 0xFFFFFF);
    // Swapping the two states checks both buttons in both directions, so a button that looks the
    // same in either state cannot pass.
    chart->PutToolChecked(5, VARIANT_FALSE);
    chart->PutToolChecked(4, VARIANT_TRUE);
    image = chart.Shot(QStringLiteral("toggle_autoscale_on"));
    EXPECT_EQ(image.pixel(legend.left() + 1, legend.top() + 1) & 0xFFFFFF, Rgb(kToolBack) & 0xFFFFFF);
    EXPECT_NE(image.pixel(scale.left() + 1, scale.top() + 1) & 0xFFFFFF, Rgb(kToolBack) & 0xFFFFFF);
    EXPECT_TRUE(chart->GetToolChecked(4));
    EXPECT_FALSE(chart->GetToolChecked(5));
    EXPECT_EQ(sink.Count(ChartEvent_Changed), 0);
}

TEST_F(ChartEventTest, AToggleLeftToTheChartFlipsItselfAndRaisesChange)
{
    BuildToolBar(chart.Get());
    FillOne(chart);
    // No handler is set here, so nothing marks command 5 as handled. The toggle starts unchecked,
    // and the click must check it and raise one change event.
    QTest::mouseClick(chart.Widget(), Qt::LeftButton, {}, chart.Impl()->Layout().toolButtons[8].center());
    EXPECT_EQ(sink.Last(ChartEvent_Command)->command, 5);
    EXPECT_TRUE(chart->GetToolChecked(5));
    EXPECT_EQ(sink.Count(ChartEvent_Changed), 1);
}

TEST_F(ChartEventTest, RightClickRaisesClickWithTheRightButtonHit)
{
    FillOne(chart);
    const POINT c = chart->GetMarkerCenter(0, 0);
    // Value 1 on the axis is inside the first bar, which reaches 2.
    QTest::mouseClick(chart.Widget(), Qt::RightButton, {}, QPoint(c.x, chart->GetAxis(AXIS_Y)->ValueToPixel(1)));
    ASSERT_EQ(sink.Count(ChartEvent_Click), 1);
    EXPECT_EQ(sink.Last(ChartEvent_Click)->hit, Hit_RightButton);
    // The same spot with the left button now reports the point itself. Last gives the newer of the
    // two clicks, so the earlier right click does not get in the way.
    QTest::mouseClick(chart.Widget(), Qt::LeftButton, {}, QPoint(c.x, chart->GetAxis(AXIS_Y)->ValueToPixel(1)));
    EXPECT_EQ(sink.Last(ChartEvent_Click)->hit, Hit_Point);
    EXPECT_EQ(sink.Last(ChartEvent_Click)->point, 0);
}

TEST_F(ChartEventTest, DoubleClickRaisesTwelve)
{
    FillOne(chart);
    QTest::mouseDClick(chart.Widget(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(sink.Count(ChartEvent_DoubleClick), 1);
}

TEST_F(ChartEventTest, HoveringABarShowsTheThreeLineTipAndRaisesTip)
{
    // The tip is checked as a real tooltip window, so the chart's parent has to be on screen
    // first.
    chart.Parent()->show();
    FillOne(chart);
    // For the first bar the mask's three fields become S, T1 and 2, each followed by a line break.
    chart->PutTipMask(_bstr_t(u"%s\n%L\n%v\n"));
    const POINT c = chart->GetMarkerCenter(0, 0);
    QTest::mouseMove(chart.Widget(), QPoint(c.x, chart->GetAxis(AXIS_Y)->ValueToPixel(1)));
    ASSERT_EQ(sink.Count(ChartEvent_Tip), 1);
    EXPECT_EQ(sink.Last(ChartEvent_Tip)->text, std::wstring(L"S\nT1\n2\n"));
    EXPECT_EQ(chart.Impl()->LastTip(), QStringLiteral("S\nT1\n2\n"));
    EXPECT_TRUE(QToolTip::isVisible());
    // The tooltip shows the text without the final line break, which the event and LastTip both
    // keep.
    EXPECT_EQ(QToolTip::text(), QStringLiteral("S\nT1\n2"));
    // The picture is an extra: the window under the cursor may be missing or be the chart's own
    // parent, and then no picture is saved and the test goes on.
    if (QWidget* tip = QApplication::topLevelAt(QCursor::pos()); tip && tip != chart.Parent()) {
        const QString dir = tavex::testing::BuildDir() + QStringLiteral("/screenshots/chart");
        tip->grab().save(dir + QStringLiteral("/tip.png"));
    }
    TavexRaiseOnFailure(chart->HideTip());
    EXPECT_TRUE(chart.Impl()->LastTip().isEmpty());
    chart.Parent()->hide();
}

TEST_F(ChartEventTest, AResizeRaisesLayoutOnce)
{
    FillOne(chart);
    // The first picture settles the layout, and clearing the record drops what it raised, so the
    // count at the end covers the resize alone.
    chart.Grab();
    sink.events.clear();
    chart.Site().MoveWindow(0, 0, 640, 480);
    // Painting again gives a layout that was put off until the next paint the chance to happen
    // before the count.
    chart.Grab();
    EXPECT_EQ(sink.Count(ChartEvent_Layout), 1);
}

TEST_F(ChartEventTest, FillsAndSettersRaiseNoChange)
{
    FillOne(chart);
    BuildToolBar(chart.Get());
    chart->PutGallery(Gallery_HorizontalBar);
    chart->PutStacked(Stacked_100);
    chart->PutChart3D(VARIANT_TRUE);
    chart->PutShape(Shape_Cylinder);
    chart->PutVolume(40);
    chart->PutPointLabels(VARIANT_TRUE);
    chart->PutTitle(0, _bstr_t(u"Title"));
    chart->PutLegendBox(VARIANT_TRUE);
    chart->PutLegendBoxTitle(_bstr_t(u"Legend"));
    chart->PutLegendBoxDock(2);
    chart->PutInsideColor(0xFFFFFF);
    chart->PutBackColor(0xE2E2E2);
    chart->PutTextColor(3, 0);
    chart->PutToolChecked(4, VARIANT_TRUE);
    IAxisPtr y = chart->GetAxis(AXIS_Y);
    y->PutGridlines(VARIANT_TRUE);
    y->PutDecimals(2);
    y->PutAutoScale(VARIANT_TRUE);
    TavexRaiseOnFailure(chart->RecalcScale());
    // The picture comes before the count, so a change event raised as late as layout or painting
    // would be counted too.
    chart.Grab();
    EXPECT_EQ(sink.Count(ChartEvent_Changed), 0);
}

} // namespace
