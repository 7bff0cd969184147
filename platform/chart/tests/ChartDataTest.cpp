// The chart's data and properties through the raising wrappers: what
// ClearData keeps and removes, settings read back as set, automatic scales
// on nice numbers, and E_INVALIDARG (raised as _com_error) for an index
// beyond what exists or was opened, changing nothing.
#include "ChartTestSupport.h"

using namespace charttest;

namespace {

// Exercises the chart's data and settings through its COM interface. Each test hosts its own
// chart, so no state passes between them, and Fill gives it one inner list per series. Calls
// through the wrappers throw on failure; the raw put_ and get_ methods are used where a test
// compares the HRESULT itself. Decorate sets the same titles, legends and constant line for both
// ClearData tests, whose expectations differ only by the flags they pass.
long Lines(IChartFX* chart)
{
    long n = 0;
    TavexRaiseOnFailure(chart->get_ConstantLineCount(&n));
    return n;
}

// Sets every text to a nonempty value, so that a kept text and a removed one can be told apart
// afterwards.
void Decorate(IChartFX* chart)
{
    chart->PutTitle(0, _bstr_t(u"Chart"));
    chart->GetAxis(AXIS_X)->PutTitle(_bstr_t(u"Task"));
    chart->GetAxis(AXIS_Y)->PutTitle(_bstr_t(u"Time"));
    chart->GetSeries(0)->PutLegend(_bstr_t(u"S"));
    chart->PutLegendBoxTitle(_bstr_t(u"Legend"));
    TavexRaiseOnFailure(chart->AddConstantLine(2.5, _bstr_t(u"Goal"), RGB(200, 0, 0), 0, 1, AXIS_Y));
}

TEST(ChartDataTest, ClearDataOfDataAndLabelsKeepsTitlesStringsAndConstantLines)
{
    CHostedChart chart;
    chart.Fill({{1, 2, 3}});
    Decorate(chart.Get());
    chart->ClearDataEx(ClearDataFlag_Data | ClearDataFlag_Labels);
    // Pins the combined bits as a number, so a change to the flags' values shows up here.
    EXPECT_EQ(static_cast<long>(ClearDataFlag_Data | ClearDataFlag_Labels), 0x87L);
    EXPECT_EQ(chart->GetNSeries(), 0);
    EXPECT_EQ(chart->GetNValues(), 0);
    // Reading a label after the clear gives an empty string and no error, although no points are
    // left.
    EXPECT_EQ(chart->GetAxis(AXIS_X)->GetLabel(0).ToCString(), CString());
    EXPECT_EQ(chart->GetTitle(0).ToCString(), CString(u"Chart"));
    EXPECT_EQ(chart->GetAxis(AXIS_Y)->GetTitle().ToCString(), CString(u"Time"));
    // Series attributes exist apart from the data, so series 0 can still be read with a series
    // count of 0.
    EXPECT_EQ(chart->GetSeries(0)->GetLegend().ToCString(), CString(u"S"));
    EXPECT_EQ(chart->GetLegendBoxTitle().ToCString(), CString(u"Legend"));
    EXPECT_EQ(Lines(chart.Get()), 1);
}

TEST(ChartDataTest, ClearDataOfAllFiveFlagsRemovesThem)
{
    CHostedChart chart;
    chart.Fill({{1, 2, 3}});
    Decorate(chart.Get());
    // The three flags added to the pair above are what remove the titles, legends and constant
    // line that the previous test expects to survive.
    chart->ClearDataEx(ClearDataFlag_Data | ClearDataFlag_Labels | ClearDataFlag_Titles | ClearDataFlag_Strings |
                       ClearDataFlag_ConstantLines);
    EXPECT_EQ(chart->GetTitle(0).ToCString(), CString());
    EXPECT_EQ(chart->GetAxis(AXIS_X)->GetTitle().ToCString(), CString());
    EXPECT_EQ(chart->GetAxis(AXIS_Y)->GetTitle().ToCString(), CString());
    EXPECT_EQ(chart->GetSeries(0)->GetLegend().ToCString(), CString());
    EXPECT_EQ(chart->GetLegendBoxTitle().ToCString(), CString());
    EXPECT_EQ(Lines(chart.Get()), 0);
}

TEST(ChartDataTest, SettingsReadBackAsSet)
{
    CHostedChart chart;
    chart.Fill({{1, 2, 3}, {3, 2, 1}});
    ISeriesPtr series = chart->GetSeries(1);
    series->PutColor(RGB(1, 2, 3));
    series->PutLegend(_bstr_t(u"Second"));
    series->PutYAxis(AXIS_Y2);
    EXPECT_EQ(series->GetColor(), RGB(1, 2, 3));
    EXPECT_EQ(series->GetLegend().ToCString(), CString(u"Second"));
    EXPECT_EQ(series->GetYAxis(), AXIS_Y2);
    chart->PutInsideColor(RGB(10, 20, 30));
    chart->PutBackColor(RGB(40, 50, 60));
    chart->PutTextColor(Text_XLabels, RGB(70, 80, 90));
    EXPECT_EQ(chart->GetInsideColor(), RGB(10, 20, 30));
    EXPECT_EQ(chart->GetBackColor(), RGB(40, 50, 60));
    EXPECT_EQ(chart->GetTextColor(Text_XLabels), RGB(70, 80, 90));
    ChartFont font{};
    const char16_t face[] = u"Verdana";
    // std::end lies past the terminating zero, so 8 units are copied for the 7 letters and the
    // face name arrives terminated.
    std::copy(std::begin(face), std::end(face), font.face);
    font.points = 11;
    font.weight = 700;
    font.italic = TRUE;
    TavexRaiseOnFailure(chart->put_TextFont(Text_PointLabels, &font));
    // A second, zeroed struct takes the answer, so the values compared below must have come from
    // the chart.
    ChartFont back{};
    TavexRaiseOnFailure(chart->get_TextFont(Text_PointLabels, &back));
    EXPECT_EQ(QString::fromUtf16(back.face), QStringLiteral("Verdana"));
    EXPECT_EQ(back.points, 11.0f);
    EXPECT_EQ(back.weight, 700);
    EXPECT_TRUE(back.italic);

    IAxisPtr y = chart->GetAxis(AXIS_Y);
    // Automatic scaling goes off first, so that the limits set next are not replaced by ones
    // computed from the data.
    y->PutAutoScale(VARIANT_FALSE);
    y->PutMin(-1);
    y->PutMax(9);
    y->PutStep(2);
    y->PutDecimals(2);
    y->PutGridWidth(3);
    y->PutGridColor(RGB(1, 1, 1));
    y->PutAlternateColor(RGB(2, 2, 2));
    EXPECT_EQ(y->GetMin(), -1);
    EXPECT_EQ(y->GetMax(), 9);
    EXPECT_EQ(y->GetStep(), 2);
    EXPECT_EQ(y->GetDecimals(), 2);
    EXPECT_EQ(y->GetGridWidth(), 3);
    EXPECT_EQ(y->GetGridColor(), RGB(1, 1, 1));
    EXPECT_EQ(y->GetAlternateColor(), RGB(2, 2, 2));
    // The two decimals set above also govern how values are written as text: 1.0 becomes "1.00".
    EXPECT_EQ(chart.Impl()->State().FormatValue(AXIS_Y, 1.0), QStringLiteral("1.00"));
    IAxisPtr x = chart->GetAxis(AXIS_X);
    x->PutLabelAngle(90);
    x->PutStaggered(VARIANT_TRUE);
    EXPECT_EQ(x->GetLabelAngle(), 90);
    EXPECT_TRUE(x->GetStaggered());
    // Labels count from 0 here, so index 1 is the second category, "T2".
    EXPECT_EQ(x->GetLabel(1).ToCString(), CString(u"T2"));
    chart->PutShape(Shape_Cone);
    chart->PutShapeFlag(VARIANT_FALSE);
    EXPECT_EQ(chart->GetShape(), Shape_Cone);
    // The shape is a signed short with the value -33; read as unsigned, that is 65536 - 33 =
    // 65503.
    EXPECT_EQ(static_cast<unsigned short>(chart->GetShape()), 65503);
    EXPECT_FALSE(chart->GetShapeFlag());
    chart->PutVolume(35);
    EXPECT_EQ(chart->GetVolume(), 35);
    chart.Shot(QStringLiteral("data_readback"));
}

TEST(ChartDataTest, AutomaticScaleTakesNiceNumbersAndRecalculates)
{
    CHostedChart chart;
    // The largest value, 3.3, is not on a step, so the scale has to round up to 4 and start at 0,
    // below the smallest value.
    chart.Fill({{1, 2, 3.3}});
    IAxisPtr y = chart->GetAxis(AXIS_Y);
    y->PutAutoScale(VARIANT_TRUE);
    TavexRaiseOnFailure(chart->RecalcScale());
    EXPECT_EQ(y->GetMin(), 0);
    EXPECT_DOUBLE_EQ(y->GetMax(), 4);
    EXPECT_DOUBLE_EQ(y->GetStep(), 1);
    // The point is already open, so it can be overwritten without OpenData. The scale is then
    // adjusted through the axis instead of the chart: 42 gives a maximum of 50 in steps of 10.
    chart->PutValueEx(0, 2, 42);
    y->AdjustScaleNow();
    EXPECT_DOUBLE_EQ(y->GetMax(), 50);
    EXPECT_DOUBLE_EQ(y->GetStep(), 10);
    // Fixes the scale at its present 0 to 50. The value 420 lies far outside it, so a
    // recalculation that ignored the setting would be noticed.
    y->PutAutoScale(VARIANT_FALSE);
    chart->PutValueEx(0, 2, 420);
    TavexRaiseOnFailure(chart->RecalcScale());
    EXPECT_DOUBLE_EQ(y->GetMax(), 50) << "a fixed scale stays";
}

TEST(ChartDataTest, APointBeyondTheOpenedCountRaisesInvalidArgAndChangesNothing)
{
    CHostedChart chart;
    chart.Fill({{1, 2, 3}});
    try {
        // One series of three points is open, so the valid points are 0 to 2 and 3 is the first
        // one beyond.
        chart->PutValueEx(0, 3, 7.0);
        // Reached only if the call above did not throw. FAIL ends the test at once, without
        // entering the catch block.
        FAIL() << "no error raised";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_INVALIDARG);
    }
    // Series 1 is one past the only series, and point -1 below tests the lower end of the range.
    EXPECT_THROW(chart->PutValueEx(1, 0, 7.0), _com_error);
    EXPECT_THROW(chart->GetValueEx(0, -1), _com_error);
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(u"T9");
    EXPECT_EQ(chart->put_PointText(0, 5, text), E_INVALIDARG);
    EXPECT_EQ(chart->put_PointText(0, 1, text), S_OK);
    // Frees the string before the same union is used for a number; overwriting the pointer first
    // would leak it.
    VariantClear(&text);
    text.vt = VT_I4;
    text.lVal = 1;
    // The indexes are the ones accepted above, so only the type can be at fault: a number is
    // refused, not converted to text.
    EXPECT_EQ(chart->put_PointText(0, 1, text), DISP_E_TYPEMISMATCH);
    // None of the refused calls may have grown the data or touched the last valid point.
    EXPECT_EQ(chart->GetNValues(), 3);
    EXPECT_EQ(chart->GetValueEx(0, 2), 3.0);
    EXPECT_EQ(chart->put_Title(3, nullptr), E_INVALIDARG);
    IAxis* none = nullptr;
    // Titles and axes both have indexes 0 to 2, so 3 is the first one refused, and no object is
    // handed out.
    EXPECT_EQ(chart->get_Axis(3, &none), E_INVALIDARG);
    EXPECT_EQ(none, nullptr);
    EXPECT_THROW(chart->GetAxis(7), _com_error);
    // Series attributes exist for 256 series whatever the data holds, so 255 is the last valid
    // index.
    EXPECT_THROW(chart->GetSeries(256), _com_error);
    EXPECT_EQ(chart->put_Volume(0), E_INVALIDARG);
    EXPECT_EQ(chart->GetVolume(), 60);
    // Not every angle is accepted: 90 is taken in the read-back test, 45 is refused.
    EXPECT_EQ(chart->GetAxis(AXIS_X)->put_LabelAngle(45), E_INVALIDARG);
    EXPECT_EQ(chart->put_Gallery(3), E_INVALIDARG);
    EXPECT_EQ(chart->GetGallery(), Gallery_Bar);
    // Toolbar positions run from 0 to 9; the image test below uses the last one.
    EXPECT_EQ(chart->put_ToolCommand(10, 1), E_INVALIDARG);
}

TEST(ChartDataTest, OpeningMoreSeriesKeepsTheValuesWritten)
{
    CHostedChart chart;
    chart.Fill({{1, 2, 3}});
    // Grows from one series to two with the same three points. Series 0 keeps its values, and
    // cells of series 1 that were never written read as 0.
    TavexRaiseOnFailure(chart->OpenData(COD_Values, 2, 3));
    chart->PutValueEx(1, 0, 9);
    TavexRaiseOnFailure(chart->CloseData(COD_Values));
    EXPECT_EQ(chart->GetValueEx(0, 1), 2.0);
    EXPECT_EQ(chart->GetValueEx(1, 0), 9.0);
    EXPECT_EQ(chart->GetValueEx(1, 2), 0.0);
}

TEST(ChartDataTest, ToolbarImagesAreOursAndReplaceable)
{
    CHostedChart chart;
    CImageList* images = chart->GetToolImageList();
    for (int index : {7, 8, 10, 15, 22, 64}) {
        const QImage image = images->GetImage(index);
        ASSERT_FALSE(image.isNull()) << index;
        int painted = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                painted += qAlpha(image.pixel(x, y)) > 0;
        // Counts pixels that are not fully transparent, so an image that exists but is blank, or
        // nearly so, fails as well.
        EXPECT_GT(painted, 10) << index;
    }
    // An ICO file replaces one image and extends the list by another.
    const QString ico = tavex::testing::Home() + QStringLiteral("/AutoScale.ico");
    // The file holds 32 x 32 pixels but is loaded at 16 x 16, so pixel (8, 8) checked below lies
    // in the middle of the loaded icon.
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(ico, "ICO"));
    HICON icon = LoadIconFromFile(CString(ico), 16, 16);
    ASSERT_NE(icon, nullptr);
    // Replace returns the index it replaced, or -1 for an index outside the list.
    EXPECT_EQ(images->Replace(7, icon), 7);
    EXPECT_EQ(images->GetImage(7).pixel(8, 8), qRgb(255, 0, 0));
    const int count = images->GetImageCount();
    // Add appends and returns the new image's index, which equals the count before the call.
    EXPECT_EQ(images->Add(icon), count);
    EXPECT_EQ(chart->put_ToolPicture(9, count), S_OK);
    // The list now holds count + 1 images, so count + 5 is beyond its end and nothing is replaced.
    EXPECT_EQ(images->Replace(count + 5, icon), -1);
    DestroyIcon(icon);
    EXPECT_EQ(LoadIconFromFile(CString(tavex::testing::Home() + QStringLiteral("/missing.ico")), 16, 16), nullptr);
}

} // namespace
