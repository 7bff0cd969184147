// The chart's painting, pixel by pixel, at positions from the chart's own
// conversions: one table of cases, each with its set-up and its checks, and
// a PNG per case in build/screenshots/chart/.
#include "ChartTestSupport.h"

#include <QColor>

#include <functional>

// Names of its own: the file shares a compile unit with its neighbours.
namespace chart_pixel_test {

using namespace charttest;

namespace {

constexpr COLORREF kBlue = RGB(81, 121, 214);
constexpr COLORREF kGreen = RGB(102, 204, 102);
constexpr COLORREF kInside = RGB(255, 255, 255);
constexpr COLORREF kBorder = RGB(226, 226, 226);
constexpr COLORREF kGrid = RGB(180, 180, 180);
constexpr COLORREF kAlternate = RGB(200, 220, 240);
constexpr COLORREF kLine = RGB(200, 0, 0);

// One row of the table: setUp prepares a new chart, the picture is taken, and check compares it
// with positions asked from the same chart. The name serves both the PNG and the test, so it must
// be unique and made of letters, digits and underscores, as GoogleTest requires.
struct PixelCase {
    const char* name;
    std::function<void(CHostedChart&)> setUp;
    std::function<void(CHostedChart&, const QImage&)> check;
};

// The common start: box bars in flat colours on a white plot with a grey border, so that checks
// can ask for exact colours. Cases call it first and then override what they test. The second
// series gets its colour and legend even where a case fills just one.
void Base(CHostedChart& chart)
{
    chart->PutInsideColor(kInside);
    chart->PutBackColor(kBorder);
    chart->PutShape(Shape_Box);
    chart->PutShapeFlag(VARIANT_TRUE);
    chart->GetSeries(0)->PutColor(kBlue);
    chart->GetSeries(1)->PutColor(kGreen);
    chart->GetSeries(0)->PutLegend(_bstr_t(u"S"));
    chart->GetSeries(1)->PutLegend(_bstr_t(u"R"));
}

// The pixel of a value on an axis: a row for upright bars, but a column in the horizontal case,
// where the value axis runs sideways.
int Y(CHostedChart& chart, double v, long axis = AXIS_Y)
{
    return chart->GetAxis(axis)->ValueToPixel(v);
}

QRect Plot(CHostedChart& chart)
{
    return chart.Impl()->Layout().plot;
}

void ExpectPixel(const QImage& image, int x, int y, COLORREF expected, const char* what)
{
    // Compares the colours as Hex text, so a failure shows them in readable form next to the
    // position.
    EXPECT_EQ(Hex(image.pixel(x, y)), Hex(Rgb(expected))) << what << " at " << x << "," << y;
}

// Pixels in a rectangle that are neither colour: text, for the checks.
int OtherPixels(const QImage& image, const QRect& rect, COLORREF a, COLORREF b)
{
    int n = 0;
    // Clipping keeps the loops inside the image, so callers may pass a rectangle that reaches past
    // its edge.
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            // The alpha byte is dropped on both sides. Passing one colour twice, as the label
            // cases do, counts whatever is not that colour.
            const QRgb c = image.pixel(x, y) & 0xFFFFFF;
            if (c != (Rgb(a) & 0xFFFFFF) && c != (Rgb(b) & 0xFFFFFF))
                ++n;
        }
    return n;
}

// Checks the first series' upright bars and the area around the plot. Looking at the top row and
// at the row just above it pins the bar's height to the pixel, so a bar one row too tall or too
// short fails.
void CheckColumns(CHostedChart& chart, const QImage& image, const std::vector<double>& values)
{
    for (long p = 0; p < static_cast<long>(values.size()); ++p) {
        const POINT c = chart->GetMarkerCenter(0, p);
        const int top = Y(chart, values[static_cast<size_t>(p)]);
        // Halfway between the rows of the value and of zero: for a bar of 3 this is about the
        // height of 1.5.
        ExpectPixel(image, c.x, (top + Y(chart, 0)) / 2, kBlue, "bar centre");
        ExpectPixel(image, c.x, top, kBlue, "bar top row");
        ExpectPixel(image, c.x, top - 1, kInside, "row above the top");
    }
    const QRect plot = Plot(chart);
    // Four pixels past the right edge of the plot, and a spot near the image's corner, must show
    // the border colour.
    ExpectPixel(image, plot.right() + 4, plot.center().y(), kBorder, "outside the plot");
    ExpectPixel(image, 2, 2, kBorder, "the corner");
}

const PixelCase kCases[] = {
    {"columns",
     [](CHostedChart& c) {
         Base(c);
         c.Fill({{1, 2, 3}});
     },
     [](CHostedChart& c, const QImage& image) {
         CheckColumns(c, image, {1, 2, 3});
     }},
    {"gridlines_width1",
     [](CHostedChart& c) {
         Base(c);
         c.Fill({{1, 2, 3}});
         IAxisPtr y = c->GetAxis(AXIS_Y);
         y->PutGridlines(VARIANT_TRUE);
         y->PutGridColor(kGrid);
         y->PutGridWidth(1);
     },
     [](CHostedChart& c, const QImage& image) {
         // Two pixels in from the left edge the gridlines can be seen beside the first bar instead
         // of behind it.
         const int x = Plot(c).left() + 2;
         for (double v : {1.0, 2.0, 3.0})
             ExpectPixel(image, x, Y(c, v), kGrid, "gridline");
         // Shows that the line has not grown two rows upwards.
         ExpectPixel(image, x, Y(c, 1) - 2, kInside, "beside a 1-px gridline");
     }},
    {"gridlines_width2",
     [](CHostedChart& c) {
         Base(c);
         c.Fill({{1, 2, 3}});
         IAxisPtr y = c->GetAxis(AXIS_Y);
         y->PutGridlines(VARIANT_TRUE);
         y->PutGridColor(kGrid);
         y->PutGridWidth(2);
     },
     [](CHostedChart& c, const QImage& image) {
         const int x = Plot(c).left() + 2;
         for (double v : {1.0, 2.0, 3.0}) {
             ExpectPixel(image, x, Y(c, v), kGrid, "gridline");
             // A line two pixels wide cannot be centred on its row, so the second row may lie
             // above or below. The comparison of the two tests works as an exclusive or: exactly
             // one neighbour has the grid colour, and a line of one or three rows fails.
             const bool twoRows =
                 (image.pixel(x, Y(c, v) - 1) == Rgb(kGrid)) != (image.pixel(x, Y(c, v) + 1) == Rgb(kGrid));
             EXPECT_TRUE(twoRows) << "a 2-px gridline at " << v;
         }
     }},
    {"gridlines_width3",
     [](CHostedChart& c) {
         Base(c);
         c.Fill({{1, 2, 3}});
         IAxisPtr y = c->GetAxis(AXIS_Y);
         y->PutGridlines(VARIANT_TRUE);
         y->PutGridColor(kGrid);
         y->PutGridWidth(3);
     },
     [](CHostedChart& c, const QImage& image) {
         const int x = Plot(c).left() + 2;
         for (double v : {1.0, 2.0, 3.0}) {
             // An odd width can be centred, so the row of the value and both its neighbours must
             // have the grid colour.
             ExpectPixel(image, x, Y(c, v) - 1, kGrid, "gridline row above");
             ExpectPixel(image, x, Y(c, v), kGrid, "gridline");
             ExpectPixel(image, x, Y(c, v) + 1, kGrid, "gridline row below");
         }
     }},
    {"interlaced",
     [](CHostedChart& c) {
         Base(c);
         c.Fill({{1, 2, 3}});
         IAxisPtr y = c->GetAxis(AXIS_Y);
         y->PutInterlaced(VARIANT_TRUE);
         y->PutAlternateColor(kAlternate);
     },
     [](CHostedChart& c, const QImage& image) {
         const int x = Plot(c).left() + 2;
         // The samples lie in the middle of each band, away from the edges. The band from 0 to 1
         // keeps the inside colour and the alternate colour starts with the second. The last
         // sample, at 3.5, needs an axis that goes on past the highest value, 3.
         ExpectPixel(image, x, Y(c, 0.5), kInside, "band 0-1");
         ExpectPixel(image, x, Y(c, 1.5), kAlternate, "band 1-2");
         ExpectPixel(image, x, Y(c, 2.5), kInside, "band 2-3");
         ExpectPixel(image, x, Y(c, 3.5), kAlternate, "band 3-4");
     }},
    {"horizontal",
     [](CHostedChart& c) {
         Base(c);
         c->PutGallery(Gallery_HorizontalBar);
         c.Fill({{1, 2, 3}});
     },
     [](CHostedChart& c, const QImage& image) {
         const double values[] = {1, 2, 3};
         for (long p = 0; p < 3; ++p) {
             const POINT m = c->GetMarkerCenter(0, p);
             const int end = Y(c, values[p]);
             // Point p stands at p + 1 on the category axis, so the first bar belongs at 1. One
             // pixel of difference is allowed for rounding.
             EXPECT_LE(std::abs(m.y - c->GetAxis(AXIS_X)->ValueToPixel(p + 1.0)), 1);
             ExpectPixel(image, (end + Y(c, 0)) / 2, m.y, kBlue, "bar centre");
             // The pixel of the value is the first one past the bar here, whereas for upright bars
             // it is still part of the bar. For this reason the checks are at end - 1 and end.
             ExpectPixel(image, end - 1, m.y, kBlue, "bar end column");
             ExpectPixel(image, end, m.y, kInside, "column past the end");
         }
     }},
    {"stacked100",
     [](CHostedChart& c) {
         Base(c);
         // The first point's shares are 1 / (1 + 3) = 25 % and 75 %, the second's 3 / (3 + 1) = 75
         // % and 25 %. The value axis then counts in percent, so the checks ask for 25, 75 and
         // 100.
         c.Fill({{1, 3}, {3, 1}});
         c->PutStacked(Stacked_100);
     },
     [](CHostedChart& c, const QImage& image) {
         const POINT p0 = c->GetMarkerCenter(0, 0);
         const POINT p1 = c->GetMarkerCenter(0, 1);
         // The border between the two parts is exact: the row of 25 % still belongs to the first
         // series, and the row above it to the second.
         ExpectPixel(image, p0.x, Y(c, 25), kBlue, "first below 25 %");
         ExpectPixel(image, p0.x, Y(c, 25) - 1, kGreen, "second above 25 %");
         ExpectPixel(image, p1.x, Y(c, 75), kBlue, "first below 75 %");
         ExpectPixel(image, p1.x, Y(c, 75) - 1, kGreen, "second above 75 %");
         ExpectPixel(image, p0.x, Y(c, 100), kGreen, "top at 100 %");
     }},
    {"labels_shown",
     [](CHostedChart& c) {
         Base(c);
         c.Fill({{1, 2, 3}});
     },
     [](CHostedChart& c, const QImage& image) {
         const QRect plot = Plot(c);
         // The strip below the plot holds nothing but border colour and label text, so more than
         // 20 other pixels mean that labels were drawn.
         EXPECT_GT(OtherPixels(image, QRect(plot.left(), plot.bottom() + 3, plot.width(), 30), kBorder, kBorder), 20);
     }},
    {"labels_hidden",
     [](CHostedChart& c) {
         Base(c);
         c.Fill({{1, 2, 3}});
         IAxisPtr x = c->GetAxis(AXIS_X);
         // Adds the flag to the style already set, so that the axis differs from the case before
         // in its labels alone.
         x->PutStyle(x->GetStyle() | AxisStyle_HideLabels);
     },
     [](CHostedChart& c, const QImage& image) {
         const QRect plot = Plot(c);
         // The height is more than is left below the plot, and OtherPixels clips it, so the check
         // covers everything down to the image's bottom edge.
         EXPECT_EQ(
             OtherPixels(image, QRect(plot.left(), plot.bottom() + 3, plot.width(), image.height()), kBorder, kBorder),
             0);
     }},
    {"threeD",
     [](CHostedChart& c) {
         Base(c);
         c.Fill({{1, 2, 3}});
         c->PutChart3D(VARIANT_TRUE);
     },
     [](CHostedChart& c, const QImage& image) {
         const QColor blue = QColor(Rgb(kBlue));
         for (long p = 0; p < 3; ++p) {
             // With one series, the index into bars is the point's number.
             const QRect bar = c.Impl()->Layout().bars[static_cast<size_t>(p)];
             const int d = c.Impl()->Layout().depth;
             // The faces are sampled half the depth away from the front. With a depth of 3, d / 2
             // is 1, still outside the front face; with a depth of 1 it would be 0 and hit the
             // front itself.
             ASSERT_GT(d, 2);
             ExpectPixel(image, bar.center().x(), bar.center().y(), kBlue, "front face");
             // The faces beside the front are darker shades of the series colour: darker(130)
             // divides its brightness by 1.3, and the side's 160 by 1.6.
             EXPECT_EQ(Hex(image.pixel(bar.center().x(), bar.top() - d / 2)), Hex(blue.darker(130).rgb()))
                 << "top face";
             EXPECT_EQ(Hex(image.pixel(bar.right() + d / 2, bar.center().y())), Hex(blue.darker(160).rgb()))
                 << "side face";
         }
     }},
    {"secondary_axis",
     [](CHostedChart& c) {
         Base(c);
         c.Fill({{2}, {20}});
         c->GetSeries(1)->PutYAxis(AXIS_Y2);
         IAxisPtr y2 = c->GetAxis(AXIS_Y2);
         y2->PutAutoScale(VARIANT_FALSE);
         y2->PutMin(0);
         y2->PutMax(40);
         y2->PutStep(10);
         y2->PutTitle(_bstr_t(u"Seconds"));
     },
     [](CHostedChart& c, const QImage& image) {
         // 2 on an axis from 0 to 4 and 20 on one from 0 to 40 are both halfway up, so the two
         // bars must end on the same row, although their values differ tenfold.
         EXPECT_EQ(Y(c, 2, AXIS_Y), Y(c, 20, AXIS_Y2));
         const int top = Y(c, 2);
         const POINT a = c->GetMarkerCenter(0, 0);
         const POINT b = c->GetMarkerCenter(1, 0);
         ExpectPixel(image, a.x, top, kBlue, "2 on 0-4");
         ExpectPixel(image, a.x, top - 1, kInside, "above the 2");
         ExpectPixel(image, b.x, top, kGreen, "20 on 0-40");
         ExpectPixel(image, b.x, top - 1, kInside, "above the 20");
     }},
    {"constant_line",
     [](CHostedChart& c) {
         Base(c);
         c.Fill({{1, 2, 3}});
         // 2.5 falls between the whole numbers, so the line is not at the top of any bar.
         TavexRaiseOnFailure(c->AddConstantLine(2.5, _bstr_t(u"Goal"), kLine, 0, 1, AXIS_Y));
     },
     [](CHostedChart& c, const QImage& image) {
         const QRect plot = Plot(c);
         const int y = Y(c, 2.5);
         ExpectPixel(image, plot.left() + 2, y, kLine, "the line");
         // Its label sits above its right end, in its colour.
         int labelPixels = 0;
         // The box is 60 pixels wide and 15 rows high and ends two rows above the line, so that
         // the line is not counted as text. Smoothed letters have mixed colours, hence the limits:
         // the white plot fails on green and a blue bar on red.
         for (int yy = y - 16; yy < y - 1; ++yy)
             for (int x = plot.right() - 60; x < plot.right(); ++x)
                 if (QColor(image.pixel(x, yy)).red() > 150 && QColor(image.pixel(x, yy)).green() < 120)
                     ++labelPixels;
         EXPECT_GT(labelPixels, 10);
     }},
    {"legend",
     [](CHostedChart& c) {
         Base(c);
         c.Fill({{1, 2, 3}, {2, 1, 3}});
         c->PutLegendBox(VARIANT_TRUE);
         c->PutLegendBoxTitle(_bstr_t(u"Legend"));
     },
     [](CHostedChart& c, const QImage& image) {
         const auto& swatches = c.Impl()->Layout().swatches;
         // Stops before the indexes below if a swatch is missing.
         ASSERT_EQ(swatches.size(), 2u);
         ExpectPixel(image, swatches[0].center().x(), swatches[0].center().y(), kBlue, "swatch 0");
         ExpectPixel(image, swatches[1].center().x(), swatches[1].center().y(), kGreen, "swatch 1");
     }},
    {"point_labels",
     [](CHostedChart& c) {
         Base(c);
         c.Fill({{1, 2, 3}});
         c->PutPointLabels(VARIANT_TRUE);
     },
     [](CHostedChart& c, const QImage& image) {
         const double values[] = {1, 2, 3};
         for (long p = 0; p < 3; ++p) {
             const POINT m = c->GetMarkerCenter(0, p);
             const int top = Y(c, values[p]);
             // The box is centred on the bar, 21 pixels wide, and covers the rows from top - 16 to
             // top - 3, so the bar itself is not counted.
             EXPECT_GT(OtherPixels(image, QRect(m.x - 10, top - 16, 21, 14), kInside, kInside), 5) << "label of " << p;
         }
     }},
    {"cylinders",
     [](CHostedChart& c) {
         Base(c);
         c.Fill({{1, 2, 3}});
         c->PutShape(Shape_Cylinder);
         // The shape flag that Base switched on is switched off again, since the checks look for
         // shading.
         c->PutShapeFlag(VARIANT_FALSE);
     },
     [](CHostedChart& c, const QImage& image) {
         for (long p = 0; p < 3; ++p) {
             const QRect bar = c.Impl()->Layout().bars[static_cast<size_t>(p)];
             // Compares a point near the bar's left edge with one at 35 % of its width, which is
             // 14 pixels in for a bar 40 wide. Shading changes the exact colour, so the checks
             // compare lightness and hue instead.
             const QColor edge(image.pixel(bar.left() + 1, bar.center().y()));
             const QColor light(image.pixel(bar.left() + bar.width() * 35 / 100, bar.center().y()));
             EXPECT_LT(edge.lightness(), light.lightness()) << "shaded across bar " << p;
             EXPECT_GT(light.blue(), light.red()) << "in the series colour's hue";
         }
     }},
    {"cones",
     [](CHostedChart& c) {
         Base(c);
         c.Fill({{1, 2, 3}});
         c->PutShape(Shape_Cone);
         c->PutShapeFlag(VARIANT_FALSE);
     },
     [](CHostedChart& c, const QImage& image) {
         for (long p = 0; p < 3; ++p) {
             const QRect bar = c.Impl()->Layout().bars[static_cast<size_t>(p)];
             // A cone leaves the upper corners of its bar's rectangle empty, so the plot's colour
             // must show there; a box would fill them.
             ExpectPixel(image, bar.left() + 1, bar.top() + 1, kInside, "beside the cone's tip");
             ExpectPixel(image, bar.right() - 1, bar.top() + 1, kInside, "beside the cone's tip");
             // Just above the bottom the cone is almost at its full width, so a point at 35 % lies
             // inside it. More blue than red is enough to know the series colour under the
             // shading.
             const QColor base(image.pixel(bar.left() + bar.width() * 35 / 100, bar.bottom() - 1));
             EXPECT_GT(base.blue(), base.red()) << "the cone's base " << p;
         }
     }},
};

class ChartPixelTest : public ::testing::TestWithParam<PixelCase>
{
};

// Each case gets a chart of its own, so no setting carries over to the next. The order matters:
// the set-up comes before the picture, and the checks come while the chart still has the layout
// that was painted.
TEST_P(ChartPixelTest, PaintsWhereTheChartSays)
{
    const PixelCase& testCase = GetParam();
    CHostedChart chart;
    testCase.setUp(chart);
    const QImage image = chart.Shot(QString::fromLatin1(testCase.name));
    // The checks read pixels at the chart's own positions, which fit an image of this size; with
    // another size, going on would make no sense.
    ASSERT_EQ(image.size(), QSize(800, 600));
    testCase.check(chart, image);
}

// Builds the readable part of each test's name from the case, so a failure names the case and not
// just its index.
INSTANTIATE_TEST_SUITE_P(Cases, ChartPixelTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PixelCase>& info) { return std::string(info.param.name); });

} // namespace

} // namespace chart_pixel_test
