// The graph window's series: clearing, the first series and further ones on
// the right value axis, the palette, fitting the scale, automatic scaling,
// the I-bars (drawn by the window itself) and the shortening of category
// labels.
#include <reporter/GraphWndBase.h>

#include <reporter/FillCalls_p.h>

#include <platform/com/ComVariant.h>

#include <resources/manager/reporter_ids.h>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// HUGE_VAL stands for "no value" in the value, minimum, maximum and deviation arrays. The test is
// plain equality, so -HUGE_VAL and NaN count as ordinary numbers.
bool IsMissing(double value)
{
    return value == HUGE_VAL;
}

// The first value present seeds the maximum instead of 0, so an all-negative list keeps its sign:
// {-5, HUGE_VAL, -2} gives -2. An empty list, or one holding only HUGE_VAL, gives 0.
double LargestValue(const std::vector<double>& values)
{
    double m = 0;
    bool any = false;
    for (double v : values) {
        if (IsMissing(v))
            continue;
        m = any ? std::max(m, v) : v;
        any = true;
    }
    return any ? m : 0;
}

_bstr_t Bstr(const CString& text)
{
    return _bstr_t(text.GetString());
}

} // namespace

// Repeats the 16 colours with changed shades for higher indexes: index 17 takes entry 1 (102, 204,
// 102) with factor 2 and gives (204, 153, 204), since 408 % 255 is 153. A negative index is
// treated as 0.
COLORREF CGraphWndBase::GetDefaultSeriesColor(int index)
{
    static const BYTE palette[16][3] = {{81, 121, 214},  {102, 204, 102}, {239, 47, 65},   {255, 199, 0},
                                        {97, 189, 242},  {255, 121, 0},   {117, 136, 221}, {47, 94, 140},
                                        {7, 186, 206},   {186, 229, 92},  {186, 24, 113},  {255, 255, 204},
                                        {189, 230, 252}, {199, 199, 199}, {173, 168, 255}, {47, 166, 117}};
    if (index < 0)
        index = 0;
    const BYTE* entry = palette[index % 16];
    const int factor = index / 16 + 1;
    // The remainder by 255 turns a full 255 into 0 for every factor, which is why the first round
    // must not go through this lambda.
    auto part = [factor](BYTE c) { return static_cast<DWORD>((c * factor) % 255); };
    // Below 16 the table stands as it is (255 stays 255).
    if (index < 16)
        return RGB(entry[0], entry[1], entry[2]);
    // Red sits in the low byte, the COLORREF layout that RGB() also produces.
    return part(entry[0]) | (part(entry[1]) << 8) | (part(entry[2]) << 16);
}

// Empties the chart but carries the settings the user is to keep across the clear: scale, step and
// automatic scaling under m_bPersist, titles also when they are not automatic. If ClearData fails,
// the method returns before m_bDataShown, the legend or the commands change. The window's own
// arrays of series, names and colours are left alone.
HRESULT CGraphWndBase::ClearChart()
{
    double minimum = 0, maximum = 0, step = 0;
    BOOL autoScale = m_bAutoScale;
    CString title, xTitle, yTitle, yUnits;
    BOOL showUnits = m_bShowYUnits;
    const bool keepTitles = m_bPersist || !m_bAutoTitles;
    // Range, step and titles have to be read before ClearData, whose flags include the titles;
    // afterwards there would be nothing left to put back.
    if (m_bPersist) {
        GetValueAxisRange(minimum, maximum);
        step = GetValueAxisStep();
    }
    if (keepTitles) {
        title = GetChartTitle();
        xTitle = GetXAxisTitle();
        GetYAxisTitle(yTitle, yUnits, showUnits);
    }
    const HRESULT hr = m_pChartFX->ClearData(ClearDataFlag_Data | ClearDataFlag_Labels | ClearDataFlag_Titles |
                                             ClearDataFlag_Strings | ClearDataFlag_ConstantLines);
    if (FAILED(hr))
        return hr;
    m_bDataShown = FALSE;
    m_pChartFX->PutLegendBox(VARIANT_FALSE);
    if (m_bPersist) {
        SetValueAxisRange(minimum, maximum);
        SetValueAxisStep(step);
        // Runs after the range and step because it may override them: with automatic scaling on it
        // sets the step itself, so the step restored above survives only when automatic scaling is
        // off.
        SetAutoScale(autoScale, FALSE);
    }
    if (keepTitles) {
        SetChartTitle(title);
        SetXAxisTitle(xTitle);
        SetYAxisTitle(yTitle, yUnits, showUnits);
    }
    EnableCommands(FALSE);
    return S_OK;
}

// Finds the value axis a further series can share. The units must match exactly and the magnitudes
// must be comparable; the left axis is tried first, so it wins when both would do. NewAxis means
// neither suits, and AddSeries then needs the right axis to be free.
CGraphWndBase::AxisChoice CGraphWndBase::ChooseAxis(const std::vector<double>& values, const CString& units)
{
    const double m = LargestValue(values);
    // Comparable means within a factor of five either way: an axis ending at 100 accepts a series
    // whose largest value lies from 20 to 500. A series with nothing but missing values counts as
    // 0 and so fails against a positive axis maximum.
    auto fits = [m](double axisMax) { return m >= axisMax / 5 && m <= axisMax * 5; };
    if (units == m_strYUnits && fits(m_pChartFX->GetAxis(AXIS_Y)->GetMax()))
        return MainAxis;
    if (units == m_strY2Units && fits(m_pChartFX->GetAxis(AXIS_Y2)->GetMax()))
        return SecondaryAxis;
    return NewAxis;
}

// Adds a series after SetFirstSeries, merging its label into the axis and chart titles. As those
// titles are rewritten, it refuses with E_FAIL when they are not automatic.
HRESULT CGraphWndBase::AddSeries(const std::vector<CString>& labels, const std::vector<double>& values,
                                 const CString& axisLabel, const CString& units, const CString& seriesName)
{
    if (!m_bAutoTitles)
        return E_FAIL;
    CString andText;
    andText.LoadString(IDS_GRAPH_AND);
    // The new label goes in front of the current axis title, while the chart title below grows at
    // its end. With "Cost" shown and "Price" added, the axis title starts with "Price" and the
    // chart title with "Cost". An empty axis title just becomes the label.
    auto joined = [&andText](const CString& label, const CString& current) {
        return current.IsEmpty() ? label : label + u" " + andText + u" " + current;
    };
    int axis = 0;
    switch (ChooseAxis(values, units)) {
    case MainAxis:
        axis = AXIS_Y;
        SetYAxisTitle(joined(axisLabel, m_strYTitle), units, m_bShowYUnits);
        break;
    case SecondaryAxis:
        axis = AXIS_Y2;
        SetY2AxisTitle(joined(axisLabel, m_strY2Title), units, m_bShowY2Units);
        break;
    case NewAxis: {
        // There is one right axis to give away. If a series already uses it and ChooseAxis did not
        // accept it, the new series cannot be placed; returning here leaves all titles as they
        // were.
        const long count = m_pChartFX->GetNSeries();
        for (long i = 0; i < count; ++i) {
            if (m_pChartFX->GetSeries(i)->GetYAxis() == AXIS_Y2)
                return E_FAIL;
        }
        axis = AXIS_Y2;
        SetY2AxisTitle(axisLabel, units, m_bShowY2Units);
        break;
    }
    }
    // The window counts axes as 0 for left and 1 for right, unlike the chart's AXIS_Y and AXIS_Y2;
    // AddSeriesOnAxis and GetDataMaximum take the same numbering.
    m_nCurrentAxis = axis == AXIS_Y2 ? 1 : 0;
    const CString title = GetChartTitle();
    // A series measured under the same label as the chart title adds nothing to it, so the title
    // does not repeat itself.
    if (title != axisLabel)
        SetChartTitle(title + u" " + andText + u" " + axisLabel);
    return AddSeriesOnAxis(labels, values, seriesName.IsEmpty() ? axisLabel : seriesName, m_nCurrentAxis);
}

// Appends one series behind those in the chart. The labels decide the number of points: surplus
// values are ignored, and a point without a value still gets its text.
HRESULT CGraphWndBase::AddSeriesOnAxis(const std::vector<CString>& labels, const std::vector<double>& values,
                                       const CString& seriesName, int axis)
{
    const long index = m_pChartFX->GetNSeries();
    const long points = static_cast<long>(labels.size());
    // The second argument is the total number of series, hence index + 1: with two series present,
    // index is 2 and room for three is opened. Values are written between OpenData and CloseData.
    HRESULT hr = m_pChartFX->OpenData(COD_Values, index + 1, points);
    if (FAILED(hr))
        return hr;
    for (long p = 0; p < points; ++p) {
        if (p < static_cast<long>(values.size())) {
            const double value = values[static_cast<size_t>(p)];
            // A missing value is plotted as 0 but does not set m_bHasValues, so EndFill can still
            // tell a fill without real data from one whose values are truly 0.
            if (IsMissing(value)) {
                m_pChartFX->PutValueEx(index, p, 0.0);
            } else {
                m_pChartFX->PutValueEx(index, p, value);
                m_bHasValues = TRUE;
            }
        }
        CComVariant text(labels[static_cast<size_t>(p)]);
        m_pChartFX->PutPointText(index, p, text);
    }
    hr = m_pChartFX->CloseData(COD_Values);
    if (FAILED(hr))
        return hr;
    ISeriesPtr series = m_pChartFX->GetSeries(index);
    series->PutYAxis(axis == 1 ? AXIS_Y2 : AXIS_Y);
    series->PutLegend(Bstr(seriesName));
    if (static_cast<size_t>(index) >= m_astrSeriesNames.size())
        m_astrSeriesNames.resize(static_cast<size_t>(index) + 1);
    m_astrSeriesNames[static_cast<size_t>(index)] = seriesName;
    // A colour already held for this index is reused, so a refill keeps the series' colours.
    // Otherwise the palette colour is applied and what the chart reports back is remembered.
    if (static_cast<size_t>(index) < m_aSeriesColors.size()) {
        series->PutColor(m_aSeriesColors[static_cast<size_t>(index)]);
    } else {
        series->PutColor(GetDefaultSeriesColor(static_cast<int>(index)));
        m_aSeriesColors.push_back(series->GetColor());
    }
    return S_OK;
}

// Starts a new set of data as series 0; further ones follow through AddSeries. Automatic titles
// are written first, then the old data goes while a persistent scale and fixed titles are carried
// over. Without labels the chart is cleared and E_FAIL returned.
HRESULT CGraphWndBase::SetFirstSeries(const std::vector<CString>& labels, const std::vector<double>& values, BSTR title,
                                      BSTR seriesName, BSTR xTitle, BSTR yLabel, BSTR units)
{
    const CString givenUnits = CStringFromBSTR(units);
    if (m_bAutoTitles) {
        SetChartTitle(CStringFromBSTR(title));
        SetXAxisTitle(CStringFromBSTR(xTitle));
        SetYAxisTitle(CStringFromBSTR(yLabel), givenUnits, m_bShowYUnits);
    }
    if (labels.empty()) {
        ClearChart();
        return E_FAIL;
    }
    double minimum = 0, maximum = 0, step = 0;
    BOOL autoScale = m_bAutoScale;
    CString savedTitle, savedXTitle, savedYTitle, savedUnits;
    BOOL savedShowUnits = m_bShowYUnits;
    if (m_bPersist) {
        GetValueAxisRange(minimum, maximum);
        step = GetValueAxisStep();
        autoScale = IsAutoScale();
    }
    if (!m_bAutoTitles) {
        savedTitle = GetChartTitle();
        savedXTitle = GetXAxisTitle();
        GetYAxisTitle(savedYTitle, savedUnits, savedShowUnits);
    }
    using tavex::reporter::CheckCall;
    HRESULT hr = CheckCall(m_pChartFX->ClearData(ClearDataFlag_Data | ClearDataFlag_Labels),
                           u"m_pChartFX->ClearData( static_cast<ClearDataFlag>( ClearDataFlag_Data | "
                           u"ClearDataFlag_Labels ) )",
                           __FILE__, __LINE__);
    if (FAILED(hr))
        return hr;
    if (m_bPersist) {
        SetValueAxisRange(minimum, maximum);
        SetValueAxisStep(step);
        SetAutoScale(autoScale, FALSE);
    }
    // Fixed titles come back as they were, but the units are those of the new data, because
    // ChooseAxis later compares a further series' units with the axis units.
    if (!m_bAutoTitles) {
        SetChartTitle(savedTitle);
        SetXAxisTitle(savedXTitle);
        SetYAxisTitle(savedYTitle, givenUnits, savedShowUnits);
    }
    const CString name = CStringFromBSTR(seriesName);
    m_pChartFX->GetSeries(0)->PutLegend(Bstr(name));
    // Drops the names of all earlier series, so that the next one added gets index 1 in this list
    // as in the chart.
    m_astrSeriesNames.assign(1, name);
    m_astrCategories.clear();
    IAxisPtr categories = m_pChartFX->GetAxis(AXIS_X);
    // The full labels are kept in m_astrCategories because FitCategoryLabels shortens from them.
    // Label indexes start at 0, whereas the first category's position on the axis is value 1, as
    // the ValueToPixel calls below show.
    for (size_t i = 0; i < labels.size(); ++i) {
        m_astrCategories.push_back(labels[i]);
        categories->PutLabel(static_cast<long>(i), Bstr(labels[i]));
    }
    const long points = static_cast<long>(labels.size());
    hr = CheckCall(m_pChartFX->OpenData(COD_Values, 1, points),
                   u"m_pChartFX->OpenData( COD_Values, 1, static_cast<long>( aXValues.GetCount() ) )", __FILE__,
                   __LINE__);
    if (FAILED(hr))
        return hr;
    for (long j = 0; j < points && j < static_cast<long>(values.size()); ++j) {
        const double value = values[static_cast<size_t>(j)];
        if (IsMissing(value)) {
            m_pChartFX->PutValueEx(0, j, 0.0);
        } else {
            m_bHasValues = TRUE;
            m_pChartFX->PutValueEx(0, j, value);
        }
        CComVariant text(labels[static_cast<size_t>(j)]);
        m_pChartFX->PutPointText(0, j, text);
    }
    hr = CheckCall(m_pChartFX->CloseData(COD_Values), u"m_pChartFX->CloseData( COD_Values )", __FILE__, __LINE__);
    if (FAILED(hr))
        return hr;
    CString legend;
    legend.LoadString(IDS_GRAPH_LEGEND);
    m_pChartFX->PutLegendBoxTitle(Bstr(legend));
    m_pChartFX->PutLegendBoxDock(2);
    ISeriesPtr first = m_pChartFX->GetSeries(0);
    first->PutYAxis(AXIS_Y);
    m_nCurrentAxis = 0;
    // The colour list is not emptied for new data, so series 0 keeps its colour from one fill to
    // the next; the palette serves only while the list is empty.
    if (!m_aSeriesColors.empty()) {
        first->PutColor(m_aSeriesColors[0]);
    } else {
        first->PutColor(GetDefaultSeriesColor(0));
        m_aSeriesColors.push_back(first->GetColor());
    }
    EnableCommands(TRUE);
    return S_OK;
}

// Takes the maximum from the window's m_aSeries, not from the chart, where missing values stand as
// 0. It starts at 0, so data without a positive value yields 0. Axis 1 means the right axis,
// anything else the left.
void CGraphWndBase::GetDataMaximum(int axis, double& maximum) const
{
    maximum = 0;
    if (!m_pChartFX)
        return;
    const long count = m_pChartFX->GetNSeries();
    for (long i = 0; i < count && i < static_cast<long>(m_aSeries.size()); ++i) {
        const long seriesAxis = m_pChartFX->GetSeries(i)->GetYAxis();
        if ((seriesAxis == AXIS_Y2) != (axis == 1))
            continue;
        for (double v : m_aSeries[static_cast<size_t>(i)].values) {
            if (!IsMissing(v))
                maximum = std::max(maximum, v);
        }
    }
}

// With automatic scaling off, the left axis is only ever raised: a maximum of 100 becomes 140 for
// data reaching 140, but stays 100 for data reaching 60. The right axis is not touched here.
void CGraphWndBase::FitScaleToData()
{
    if (m_bAutoScale) {
        SetAutoScale(TRUE, TRUE);
        return;
    }
    double largest = 0;
    GetDataMaximum(0, largest);
    IAxisPtr axis = m_pChartFX->GetAxis(AXIS_Y);
    if (largest > axis->GetMax()) {
        axis->PutMax(largest);
        axis->AdjustScaleNow();
    }
}

void CGraphWndBase::SetAutoScale(BOOL on, BOOL recalculate)
{
    m_bAutoScale = on;
    IAxisPtr axis = m_pChartFX->GetAxis(AXIS_Y);
    if (on) {
        double largest = 0;
        GetDataMaximum(0, largest);
        // Without a positive value there is nothing to scale to, so a fixed range of 0 to 1 with
        // step 0.5 is shown instead. m_bAutoScale and the checked command still say "on", and a
        // later call with data scales automatically.
        if (largest != 0) {
            axis->PutStep(0);
            axis->PutMinorStep(0);
            axis->PutAutoScale(VARIANT_TRUE);
            if (recalculate)
                TavexRaiseOnFailure(m_pChartFX->RecalcScale());
            axis->AdjustScaleNow();
        } else {
            axis->PutAutoScale(VARIANT_FALSE);
            axis->PutMin(0);
            axis->PutMax(1.0);
            axis->PutStep(0.5);
        }
    } else {
        axis->PutAutoScale(VARIANT_FALSE);
    }
    m_pChartFX->PutToolChecked(CmdAutoScale, on ? VARIANT_TRUE : VARIANT_FALSE);
}

// Right-axis counterpart of SetAutoScale. It does not look at the data first and leaves the
// CmdAutoScale check mark alone, which follows the left axis.
void CGraphWndBase::SetAutoScale2(BOOL on)
{
    m_bY2AutoScale = on;
    IAxisPtr axis = m_pChartFX->GetAxis(AXIS_Y2);
    if (on) {
        axis->PutStep(0);
        axis->PutMinorStep(0);
    }
    axis->PutAutoScale(on ? VARIANT_TRUE : VARIANT_FALSE);
    if (on)
        axis->AdjustScaleNow();
}

// Works out both ends of one I-bar for SetIBars and DrawIBars: minimum and maximum in mode 2,
// deviation around the value in mode 1. When it returns false, because of a bad index, a missing
// number or mode 0, low and high are unchanged.
bool CGraphWndBase::GetIBarEnds(int series, int point, double& low, double& high) const
{
    if (series < 0 || series >= static_cast<int>(m_aSeries.size()) || point < 0)
        return false;
    const _SERIES_STRUCT& data = m_aSeries[static_cast<size_t>(series)];
    const size_t p = static_cast<size_t>(point);
    if (m_nIBars == 2) {
        if (p >= data.minima.size() || p >= data.maxima.size() || IsMissing(data.minima[p]) ||
            IsMissing(data.maxima[p]))
            return false;
        low = data.minima[p];
        high = data.maxima[p];
        return true;
    }
    if (m_nIBars == 1) {
        if (p >= data.values.size() || p >= data.deviations.size() || IsMissing(data.values[p]) ||
            IsMissing(data.deviations[p]))
            return false;
        // The deviation is the whole length of the bar, half on each side: value 10 with deviation
        // 4 runs from 8 to 12.
        low = data.values[p] - data.deviations[p] / 2;
        high = data.values[p] + data.deviations[p] / 2;
        return true;
    }
    return false;
}

// Stores the mode, titles the chart accordingly and widens each series' axis until its I-bars fit;
// DrawIBars does the drawing. Modes outside 0 to 2 are ignored. Mode 0 blanks the title but does
// not narrow an axis again.
void CGraphWndBase::SetIBars(int mode)
{
    if (mode < 0 || mode > 2)
        return;
    m_nIBars = mode;
    if (mode == 0) {
        m_pChartFX->PutTitle(1, _bstr_t(u""));
        return;
    }
    CString title;
    title.LoadString(mode == 1 ? IDS_GRAPH_STDDEV_IBARS : IDS_GRAPH_MINMAX_IBARS);
    m_pChartFX->PutTitle(1, Bstr(title));
    m_pChartFX->PutTitle(2, _bstr_t(u" "));
    const long count = m_pChartFX->GetNSeries();
    for (int s = 0; s < static_cast<int>(m_aSeries.size()) && s < count; ++s) {
        const long axisIndex = m_pChartFX->GetSeries(s)->GetYAxis();
        IAxisPtr axis = m_pChartFX->GetAxis(axisIndex);
        // Starting from the axis's current range means it can only grow. Several series may share
        // an axis, and each one then begins with the range already widened for those before it.
        double minimum = axis->GetMin();
        double maximum = axis->GetMax();
        const size_t points = m_aSeries[static_cast<size_t>(s)].values.size();
        for (size_t p = 0; p < points; ++p) {
            double low = 0, high = 0;
            if (!GetIBarEnds(s, static_cast<int>(p), low, high))
                continue;
            minimum = std::min(minimum, low);
            maximum = std::max(maximum, high);
        }
        axis->PutMin(minimum);
        axis->PutMax(maximum);
        if (axisIndex == AXIS_Y2)
            SetAutoScale2(TRUE);
        else
            SetAutoScale(TRUE, FALSE);
        // Our chart's automatic scale follows the bars alone: keep the ends
        // of the I-bars in view.
        if (axis->GetMin() > minimum)
            axis->PutMin(minimum);
        // If the tallest bar is 50 with deviation 20, its I-bar ends at 60; should automatic
        // scaling stop at 55, the maximum is raised to 60 again.
        if (axis->GetMax() < maximum)
            axis->PutMax(maximum);
    }
}

namespace {
// A LOGFONT height may be negative (character height) or positive (cell height); the magnitude is
// taken as pixels either way, and 0 leaves Qt's default size. A weight of 700 is FW_BOLD.
QFont FontOf(const LOGFONTW& font)
{
    QFont qfont(CString(font.lfFaceName).qt());
    if (font.lfHeight != 0)
        qfont.setPixelSize(std::abs(static_cast<int>(font.lfHeight)));
    qfont.setBold(font.lfWeight >= 700);
    qfont.setItalic(font.lfItalic != 0);
    return qfont;
}
} // namespace

void CGraphWndBase::DrawIBars(QPainter& painter, int series, int point)
{
    if (m_nIBars == 0 || series < 0 || series >= static_cast<int>(m_aSeries.size()) || !m_pChartFX)
        return;
    const long gallery = m_pChartFX->GetGallery();
    if (gallery != Gallery_Bar && gallery != Gallery_HorizontalBar)
        return;
    double low = 0, high = 0;
    if (!GetIBarEnds(series, point, low, high))
        return;
    const bool vertical = gallery == Gallery_Bar;
    long along = 0;
    // A lone series has its bar centred on the category, at axis value point + 1. With several
    // series the bars of a category may stand apart, so the marker's own centre is used.
    if (m_pChartFX->GetNSeries() == 1) {
        along = m_pChartFX->GetAxis(AXIS_X)->ValueToPixel(point + 1);
    } else {
        const POINT centre = m_pChartFX->GetMarkerCenter(series, point);
        along = vertical ? centre.x : centre.y;
    }
    // The ends are converted on the axis the series belongs to; the left axis would misplace the
    // I-bars of a series on the right one.
    IAxisPtr axis = m_pChartFX->GetAxis(m_pChartFX->GetSeries(series)->GetYAxis());
    const int lowPixel = static_cast<int>(axis->ValueToPixel(low));
    const int highPixel = static_cast<int>(axis->ValueToPixel(high));
    const int a = static_cast<int>(along);

    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBackgroundMode(Qt::TransparentMode);
    if (vertical) {
        painter.drawLine(a - 10, lowPixel, a + 10, lowPixel);
        painter.drawLine(a - 10, highPixel, a + 10, highPixel);
        painter.drawLine(a, lowPixel, a, highPixel);
        if (m_bIBarPointLabels) {
            painter.setFont(FontOf(m_lfIBarFont));
            painter.setPen(QColor(GetRValue(m_crIBarFont), GetGValue(m_crIBarFont), GetBValue(m_crIBarFont)));
            const QFontMetrics metrics(painter.font());
            const int average = std::max(1, metrics.averageCharWidth());
            CString lowText, highText;
            lowText.Format(u"%.2f", low);
            highText.Format(u"%.2f", high);
            // Centres the text by an estimate from the average character width: "12.50" at 7
            // pixels per character starts at a - 17 - 2.
            auto left = [a, average](const CString& text) { return a - text.GetLength() * average / 2 - 2; };
            // drawText expects the baseline, so the ascent is added to place the text by its top:
            // the low figure hangs just below its cap and the high one stands above its own.
            painter.drawText(left(lowText), lowPixel + 1 + metrics.ascent(), lowText.qt());
            painter.drawText(left(highText), highPixel - metrics.height() + metrics.ascent(), highText.qt());
        }
    } else {
        painter.drawLine(lowPixel, a - 10, lowPixel, a + 10);
        painter.drawLine(highPixel, a - 10, highPixel, a + 10);
        painter.drawLine(lowPixel, a, highPixel, a);
    }
    painter.restore();
}

// Shortens category labels that would overrun their place. It works from the full labels in
// m_astrCategories, so calling it again after a resize can lengthen them too. Fewer than two
// categories are left alone, since the spacing is measured between the first and the last.
void CGraphWndBase::FitCategoryLabels()
{
    const int n = static_cast<int>(m_astrCategories.size());
    if (n < 2 || !m_pChartFX || !GetWidget())
        return;
    IAxisPtr axis = m_pChartFX->GetAxis(AXIS_X);
    const bool vertical = IsVertical();
    const bool horizontalLabels = IsXLabelsHorizontal();
    const long last = axis->ValueToPixel(n);
    const long first = axis->ValueToPixel(1);
    // Pixel rows count downwards, so for horizontal bars the difference is taken the other way
    // round.
    const long d = vertical ? last - first : first - last;
    long w = 0;
    // Labels running along the category axis share its length, of which 70% is used: 5 categories
    // spanning 400 pixels give 5 * 400 / 4 * 7 / 10 = 350, and so 350 / 5 - 4 = 66 pixels each.
    // Labels running across the axis get a quarter of the widget's height or width instead.
    if (vertical == horizontalLabels)
        w = n * d / (n - 1) * 7 / 10;
    else if (vertical)
        w = n * (GetWidget()->height() / 4);
    else
        w = n * (GetWidget()->width() / 4);
    const long room = w / n - 4;
    LOGFONTW font{};
    COLORREF color = 0;
    GetTextFont(Text_XLabels, font, color);
    const QFontMetrics metrics(FontOf(font));
    const int dots = metrics.horizontalAdvance(QStringLiteral("..."));
    for (int i = 0; i < n; ++i) {
        QString label = m_astrCategories[static_cast<size_t>(i)].qt();
        if (metrics.horizontalAdvance(label) >= room && label.size() > 1) {
            // The dots are counted in while cutting, and at least one character always remains,
            // even if it does not fit.
            while (label.size() > 1 && metrics.horizontalAdvance(label) + dots >= room)
                label.chop(1);
            label += QStringLiteral("...");
        }
        axis->PutLabel(i, _bstr_t(CString(label).GetString()));
    }
}

// ---- the common frame of a fill ----

HRESULT CGraphWndBase::BeginFill(ITavexAnalysisSet* pAnalysis)
{
    // Set before the checks, so the window counts as filled once even when this returns an error.
    m_bFillStarted = TRUE;
    if (!m_pChartFX)
        return E_FAIL;
    if (!pAnalysis)
        return E_INVALIDARG;
    return S_OK;
}

HRESULT CGraphWndBase::EndFill()
{
    // m_bHasValues is set only by real values, so a fill that delivered nothing, or only missing
    // values, ends here without being marked as shown.
    if (!m_bHasValues)
        return E_NOINTERFACE;
    FitScaleToData();
    m_bDataShown = TRUE;
    EnableCommands(TRUE);
    // Must follow FitScaleToData: the I-bars widen the range found there, and scaling afterwards
    // could cut off their ends.
    if (IsMeanKind())
        SetIBars(m_nIBars);
    return S_OK;
}
