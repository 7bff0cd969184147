// The graph window's appearance: each property read from and written to the
// chart, and the whole record captured and applied.
#include <reporter/GraphWndBase.h>

#include <resources/manager/reporter_ids.h>

#include <cmath>
#include <cstring>

namespace {

// Both font conversions use this one fixed resolution, so a whole-pixel height survives the way to
// points and back, whatever the real screen's setting is.
constexpr int kScreenDpi = 96;

// The face up to its end; the units behind it are zero, so that records
// compare byte for byte.
void CopyFace(WCHAR* to, const WCHAR* from)
{
    // The index runs on from the first loop into the second. "Arial" fills 0 to 4 and zeros fill 5
    // to 31; a longer name is cut at 31 units, which leaves room for the terminator.
    int i = 0;
    for (; i < 31 && from[i]; ++i)
        to[i] = from[i];
    for (; i < 32; ++i)
        to[i] = 0;
}

// The sign of the height is dropped: -16 and 16 both give 16 * 72 / 96 = 12 points. A height of 0,
// which in a LOGFONT asks for the default size, becomes 0 points.
ChartFont ToChartFont(const LOGFONTW& font)
{
    ChartFont out{};
    CopyFace(out.face, font.lfFaceName);
    out.points = font.lfHeight == 0 ? 0.0f : std::fabs(static_cast<float>(font.lfHeight)) * 72.0f / kScreenDpi;
    out.weight = font.lfWeight;
    out.italic = font.lfItalic != 0;
    out.underline = font.lfUnderline != 0;
    out.strikeOut = font.lfStrikeOut != 0;
    out.charSet = font.lfCharSet;
    return out;
}

// Fields that ChartFont does not carry, such as width, escapement and quality, come out as zero,
// so a LOGFONT passed through the chart loses them.
LOGFONTW ToLogFont(const ChartFont& font)
{
    LOGFONTW out{};
    CopyFace(out.lfFaceName, font.face);
    // A negative height asks Windows for the character height rather than the cell height. The
    // result is whole pixels: 9 points give -12, while 8 points give 10.67, rounded to -11, which
    // reads back as 8.25 points.
    out.lfHeight = -static_cast<LONG>(std::lround(font.points * kScreenDpi / 72.0f));
    out.lfWeight = font.weight;
    out.lfItalic = font.italic ? 1 : 0;
    out.lfUnderline = font.underline ? 1 : 0;
    out.lfStrikeOut = font.strikeOut ? 1 : 0;
    out.lfCharSet = font.charSet;
    return out;
}

// An empty _bstr_t may hold a null pointer, so the length is asked before the text is touched.
CString Text(const _bstr_t& text)
{
    return text.length() ? CString(static_cast<const WCHAR*>(text)) : CString();
}

// VARIANT_TRUE is -1 and TRUE is 1, so a BOOL must be mapped and not cast.
VARIANT_BOOL Vb(BOOL on)
{
    return on ? VARIANT_TRUE : VARIANT_FALSE;
}

} // namespace

CString CGraphWndBase::GetChartTitle()
{
    return Text(m_pChartFX->GetTitle(0));
}

void CGraphWndBase::SetChartTitle(const CString& title)
{
    m_pChartFX->PutTitle(0, _bstr_t(title.GetString()));
}

CString CGraphWndBase::GetXAxisTitle()
{
    return Text(m_pChartFX->GetAxis(AXIS_X)->GetTitle());
}

void CGraphWndBase::SetXAxisTitle(const CString& title)
{
    m_pChartFX->GetAxis(AXIS_X)->PutTitle(_bstr_t(title.GetString()));
}

// Answers from the window's own parts, not from the chart, whose axis title may already have the
// units joined to it.
void CGraphWndBase::GetYAxisTitle(CString& title, CString& units, BOOL& showUnits) const
{
    title = m_strYTitle;
    units = m_strYUnits;
    showUnits = m_bShowYUnits;
}

// Title and units are stored apart and joined anew for the chart, so that a switch to or from 100%
// stacking can exchange the units without parsing the shown text.
void CGraphWndBase::SetYAxisTitle(const CString& title, const CString& units, BOOL showUnits)
{
    m_strYTitle = title;
    m_strYUnits = units;
    m_bShowYUnits = showUnits;
    UpdateYAxisTitle();
}

void CGraphWndBase::SetY2AxisTitle(const CString& title, const CString& units, BOOL showUnits)
{
    m_strY2Title = title;
    m_strY2Units = units;
    m_bShowY2Units = showUnits;
    UpdateY2AxisTitle();
}

namespace {
// "Time" with units "s" gives "Time (s)". In a 100% stacked chart the units are replaced by the
// percent text from the resources, since the axis then shows shares. Empty units add nothing, so
// no bare " ()" appears.
CString ComposeAxisTitle(const CString& title, const CString& units, BOOL showUnits, bool stacked)
{
    CString shown = title;
    if (showUnits) {
        CString used = units;
        if (stacked)
            used.LoadString(IDS_GRAPH_PERCENT_UNITS);
        const CString suffix = CString(u" (") + used + u")";
        if (suffix != CString(u" ()"))
            shown += suffix;
    }
    return shown;
}
} // namespace

// Reads the stacking state from the chart at the time of the call, so it has to run after that
// state has changed.
void CGraphWndBase::UpdateYAxisTitle()
{
    const bool stacked = m_pChartFX->GetStacked() == Stacked_100;
    m_pChartFX->GetAxis(AXIS_Y)->PutTitle(
        _bstr_t(ComposeAxisTitle(m_strYTitle, m_strYUnits, m_bShowYUnits, stacked).GetString()));
}

void CGraphWndBase::UpdateY2AxisTitle()
{
    const bool stacked = m_pChartFX->GetStacked() == Stacked_100;
    m_pChartFX->GetAxis(AXIS_Y2)->PutTitle(
        _bstr_t(ComposeAxisTitle(m_strY2Title, m_strY2Units, m_bShowY2Units, stacked).GetString()));
}

// Element 11 is the I-bar font, which the window keeps in its own members; the other numbers are
// passed to the chart, and a failed call there raises an error.
void CGraphWndBase::GetTextFont(int element, LOGFONTW& font, COLORREF& color)
{
    if (element == 11) {
        font = m_lfIBarFont;
        color = m_crIBarFont;
        return;
    }
    ChartFont chartFont{};
    TavexRaiseOnFailure(m_pChartFX->get_TextFont(element, &chartFont));
    font = ToLogFont(chartFont);
    color = m_pChartFX->GetTextColor(element);
}

// For element 11 the values are just stored, with no redraw. For the others the font passes
// through ToChartFont, so reading it back gives the rounded pixel height.
void CGraphWndBase::SetTextFont(int element, const LOGFONTW& font, COLORREF color)
{
    if (element == 11) {
        m_lfIBarFont = font;
        m_crIBarFont = color;
        return;
    }
    const ChartFont chartFont = ToChartFont(font);
    TavexRaiseOnFailure(m_pChartFX->put_TextFont(element, &chartFont));
    m_pChartFX->PutTextColor(element, color);
}

// Any gallery other than the horizontal bars counts as vertical.
BOOL CGraphWndBase::IsVertical()
{
    return m_pChartFX->GetGallery() != Gallery_HorizontalBar;
}

void CGraphWndBase::SetVertical(BOOL vertical)
{
    m_pChartFX->PutGallery(vertical ? Gallery_Bar : Gallery_HorizontalBar);
}

BOOL CGraphWndBase::IsStacked100()
{
    return m_pChartFX->GetStacked() == Stacked_100;
}

// The title is composed again afterwards because its units depend on the stacking.
void CGraphWndBase::SetStacked100(BOOL stacked)
{
    m_pChartFX->PutStacked(stacked ? Stacked_100 : Stacked_No);
    UpdateYAxisTitle();
}

BOOL CGraphWndBase::Is3D()
{
    return m_pChartFX->GetChart3D() != VARIANT_FALSE;
}

void CGraphWndBase::Set3D(BOOL on)
{
    m_pChartFX->PutChart3D(Vb(on));
}

COLORREF CGraphWndBase::GetChartAreaColor()
{
    return m_pChartFX->GetInsideColor();
}

void CGraphWndBase::SetChartAreaColor(COLORREF color)
{
    m_pChartFX->PutInsideColor(color);
}

COLORREF CGraphWndBase::GetBorderAreaColor()
{
    return m_pChartFX->GetBackColor();
}

// The tool background gets the same fixed colour at each call, whichever border colour is chosen.
void CGraphWndBase::SetBorderAreaColor(COLORREF color)
{
    m_pChartFX->PutBackColor(color);
    m_pChartFX->PutToolBackColor(0xE2EFF1);
}

// Keeps the wish apart from what the chart shows. While a fill has started and no values have
// come, the legend box is left alone, but the flag and the tool button still follow the request.
// GetSettings saves the flag, so an empty chart does not lose the choice.
void CGraphWndBase::ShowLegend(BOOL show)
{
    m_bLegendShown = show;
    if (!(m_bFillStarted && !m_bHasValues))
        m_pChartFX->PutLegendBox(Vb(show));
    m_pChartFX->PutToolChecked(CmdLegend, Vb(show));
}

// This flag lives in the window and not in the chart, so a redraw is needed for it to take effect.
void CGraphWndBase::SetIBarPointLabels(BOOL on)
{
    m_bIBarPointLabels = on;
    Redraw();
}

BOOL CGraphWndBase::IsSeriesPointLabels()
{
    return m_pChartFX->GetPointLabels() != VARIANT_FALSE;
}

void CGraphWndBase::SetSeriesPointLabels(BOOL on)
{
    m_pChartFX->PutPointLabels(Vb(on));
}

// Style numbers are 0 box, 1 cylinder and 2 cone; a shape outside these three reads as 0.
int CGraphWndBase::GetBarStyle()
{
    const short shape = m_pChartFX->GetShape();
    return shape == Shape_Cylinder ? 1 : shape == Shape_Cone ? 2 : 0;
}

// An unknown style falls back to the box. The shape flag is on for the box and off for the two
// round shapes.
void CGraphWndBase::SetBarStyle(int style)
{
    const short shapes[] = {Shape_Box, Shape_Cylinder, Shape_Cone};
    if (style < 0 || style > 2)
        style = 0;
    m_pChartFX->PutShapeFlag(Vb(style == 0));
    m_pChartFX->PutShape(shapes[style]);
}

int CGraphWndBase::GetBarWidth()
{
    return m_pChartFX->GetVolume();
}

// Width is accepted from 1 to 100. Anything else is ignored and the current width stays, unlike
// the bar style and grid weight, which fall back to 0.
void CGraphWndBase::SetBarWidth(int width)
{
    if (width >= 1 && width <= 100)
        m_pChartFX->PutVolume(static_cast<short>(width));
}

// Just the angle 0 counts as horizontal; the setter knows 0 and 90, but any other angle reads as
// not horizontal.
BOOL CGraphWndBase::IsXLabelsHorizontal()
{
    return m_pChartFX->GetAxis(AXIS_X)->GetLabelAngle() == 0;
}

void CGraphWndBase::SetXLabelsHorizontal(BOOL horizontal)
{
    m_pChartFX->GetAxis(AXIS_X)->PutLabelAngle(horizontal ? 0 : 90);
}

BOOL CGraphWndBase::IsXLabelsStaggered()
{
    return m_pChartFX->GetAxis(AXIS_X)->GetStaggered() != VARIANT_FALSE;
}

void CGraphWndBase::SetXLabelsStaggered(BOOL staggered)
{
    m_pChartFX->GetAxis(AXIS_X)->PutStaggered(Vb(staggered));
}

BOOL CGraphWndBase::AreXLabelsShown()
{
    return (m_pChartFX->GetAxis(AXIS_X)->GetStyle() & AxisStyle_HideLabels) == 0;
}

// The style bit hides the labels, so showing them clears it. The other bits of the style are read
// first and kept.
void CGraphWndBase::ShowXLabels(BOOL show)
{
    IAxisPtr axis = m_pChartFX->GetAxis(AXIS_X);
    const long style = axis->GetStyle();
    axis->PutStyle(show ? style & ~AxisStyle_HideLabels : style | AxisStyle_HideLabels);
}

BOOL CGraphWndBase::HasGridlines()
{
    return m_pChartFX->GetAxis(AXIS_Y)->GetGridlines() != VARIANT_FALSE;
}

void CGraphWndBase::ShowGridlines(BOOL show)
{
    m_pChartFX->GetAxis(AXIS_Y)->PutGridlines(Vb(show));
}

// Weights 0, 1, 2 stand for line widths 1, 2, 3. Reading can also write: a width outside that
// range is set to 1 in the chart, so 5 becomes 1 and the result is 0. The chart and the returned
// weight then agree.
int CGraphWndBase::GetGridWeight()
{
    IAxisPtr axis = m_pChartFX->GetAxis(AXIS_Y);
    const short width = axis->GetGridWidth();
    if (width == 3)
        return 2;
    if (width == 2)
        return 1;
    axis->PutGridWidth(1);
    return 0;
}

void CGraphWndBase::SetGridWeight(int weight)
{
    if (weight < 0 || weight > 2)
        weight = 0;
    m_pChartFX->GetAxis(AXIS_Y)->PutGridWidth(static_cast<short>(weight + 1));
}

COLORREF CGraphWndBase::GetGridColor()
{
    return m_pChartFX->GetAxis(AXIS_Y)->GetGridColor();
}

void CGraphWndBase::SetGridColor(COLORREF color)
{
    m_pChartFX->GetAxis(AXIS_Y)->PutGridColor(color);
}

BOOL CGraphWndBase::IsInterlaced()
{
    return m_pChartFX->GetAxis(AXIS_Y)->GetInterlaced() != VARIANT_FALSE;
}

void CGraphWndBase::SetInterlaced(BOOL on)
{
    m_pChartFX->GetAxis(AXIS_Y)->PutInterlaced(Vb(on));
}

COLORREF CGraphWndBase::GetAlternateColor()
{
    return m_pChartFX->GetAxis(AXIS_Y)->GetAlternateColor();
}

void CGraphWndBase::SetAlternateColor(COLORREF color)
{
    m_pChartFX->GetAxis(AXIS_Y)->PutAlternateColor(color);
}

int CGraphWndBase::GetDecimals()
{
    return m_pChartFX->GetAxis(AXIS_Y)->GetDecimals();
}

void CGraphWndBase::SetDecimals(int decimals)
{
    m_pChartFX->GetAxis(AXIS_Y)->PutDecimals(static_cast<short>(decimals));
}

void CGraphWndBase::GetValueAxisRange(double& minimum, double& maximum)
{
    IAxisPtr axis = m_pChartFX->GetAxis(AXIS_Y);
    minimum = axis->GetMin();
    maximum = axis->GetMax();
}

void CGraphWndBase::SetValueAxisRange(double minimum, double maximum)
{
    IAxisPtr axis = m_pChartFX->GetAxis(AXIS_Y);
    axis->PutMin(minimum);
    axis->PutMax(maximum);
}

// The sign is dropped, so a step held as -5 reads as 5.
double CGraphWndBase::GetValueAxisStep()
{
    return std::fabs(m_pChartFX->GetAxis(AXIS_Y)->GetStep());
}

void CGraphWndBase::SetValueAxisStep(double step)
{
    m_pChartFX->GetAxis(AXIS_Y)->PutStep(step);
}

std::vector<COLORREF> CGraphWndBase::GetSeriesColors()
{
    std::vector<COLORREF> colors;
    const long count = m_pChartFX->GetNSeries();
    for (long i = 0; i < count; ++i)
        colors.push_back(m_pChartFX->GetSeries(i)->GetColor());
    return colors;
}

// Works up to the shorter of the two lists: three colours for five series leave the last two
// series unchanged, and spare colours are ignored. The window's own colour list is kept in step,
// but it is not lengthened here.
void CGraphWndBase::SetSeriesColors(const std::vector<COLORREF>& colors)
{
    const long count = m_pChartFX->GetNSeries();
    for (long i = 0; i < count && i < static_cast<long>(colors.size()); ++i) {
        m_pChartFX->GetSeries(i)->PutColor(colors[static_cast<size_t>(i)]);
        if (i < static_cast<long>(m_aSeriesColors.size()))
            m_aSeriesColors[static_cast<size_t>(i)] = colors[static_cast<size_t>(i)];
    }
}

// The window's copy is what GetSettings later records. The chart's lines are cleared first, or
// each call would add to the former ones. All lines are tied to the main value axis.
void CGraphWndBase::SetConstantLines(const std::vector<_CONST_LINE_STRUCT>& lines)
{
    m_aConstLines = lines;
    TavexRaiseOnFailure(m_pChartFX->ClearConstantLines());
    for (const _CONST_LINE_STRUCT& line : lines) {
        TavexRaiseOnFailure(m_pChartFX->AddConstantLine(line.value, _bstr_t(line.label.GetString()), line.color,
                                                        line.style, 1, AXIS_Y));
    }
}

// Tests the chart pointer first, so it can be asked before the chart exists. It counts series and
// does not look for values in them.
BOOL CGraphWndBase::HasChartData()
{
    return m_pChartFX && m_pChartFX->GetNSeries() > 0;
}

// Takes most values from the chart, and from the window those that the chart does not hold or may
// show differently, such as the legend wish. Flags are brought to 0 or 1 so that two captures of
// the same look compare equal. Needs an existing chart, and through GetGridWeight it may correct
// an odd grid width.
void CGraphWndBase::GetSettings(CGraphWndSettings& s)
{
    s.m_bAutoScale = m_bAutoScale ? 1 : 0;
    s.m_bGridlines = HasGridlines() ? 1 : 0;
    s.m_bStacked100 = IsStacked100() ? 1 : 0;
    s.m_b3D = Is3D() ? 1 : 0;
    s.m_bVertical = IsVertical() ? 1 : 0;
    s.m_bShowLegend = m_bLegendShown ? 1 : 0;
    s.m_bSeriesPointLabels = IsSeriesPointLabels() ? 1 : 0;
    s.m_bIBarPointLabels = m_bIBarPointLabels ? 1 : 0;
    s.m_bXLabelsHorizontal = IsXLabelsHorizontal() ? 1 : 0;
    s.m_bXLabelsStaggered = IsXLabelsStaggered() ? 1 : 0;
    s.m_bShowXLabels = AreXLabelsShown() ? 1 : 0;
    s.m_bInterlaced = IsInterlaced() ? 1 : 0;
    s.m_nBarWidth = static_cast<WORD>(GetBarWidth());
    s.m_nGridWeight = GetGridWeight();
    s.m_nIBars = m_nIBars;
    s.m_nBarStyle = GetBarStyle();
    s.m_nDecimals = GetDecimals();
    s.m_crChartArea = GetChartAreaColor();
    s.m_crBorderArea = GetBorderAreaColor();
    s.m_crGridlines = GetGridColor();
    s.m_crAlternate = GetAlternateColor();
    GetValueAxisRange(s.m_dYMin, s.m_dYMax);
    s.m_dYStep = GetValueAxisStep();
    // Text elements count from 1, the record's arrays from 0.
    for (int e = 1; e <= kGraphTextElements; ++e)
        GetTextFont(e, s.m_lfFont[e - 1], s.m_crFont[e - 1]);
    s.m_strTitle = GetChartTitle();
    s.m_strXTitle = GetXAxisTitle();
    BOOL showUnits = 0;
    GetYAxisTitle(s.m_strYTitle, s.m_strYUnits, showUnits);
    s.m_bShowYUnits = showUnits ? 1 : 0;
    s.m_aSeriesColors = GetSeriesColors();
    s.m_aConstLines = m_aConstLines;
    // ApplySettings ignores a record without this mark.
    s.m_bValid = 1;
}

// Goes through the same setters as single changes, so the window's members and the chart move
// together. A record that was never captured changes nothing.
void CGraphWndBase::ApplySettings(const CGraphWndSettings& s)
{
    if (!s.m_bValid)
        return;
    ShowGridlines(s.m_bGridlines);
    SetStacked100(s.m_bStacked100);
    Set3D(s.m_b3D);
    SetVertical(s.m_bVertical);
    ShowLegend(s.m_bShowLegend);
    SetSeriesPointLabels(s.m_bSeriesPointLabels);
    SetIBarPointLabels(s.m_bIBarPointLabels);
    SetXLabelsHorizontal(s.m_bXLabelsHorizontal);
    SetXLabelsStaggered(s.m_bXLabelsStaggered);
    ShowXLabels(s.m_bShowXLabels);
    SetInterlaced(s.m_bInterlaced);
    SetBarWidth(s.m_nBarWidth);
    SetGridWeight(s.m_nGridWeight);
    SetIBars(s.m_nIBars);
    SetBarStyle(s.m_nBarStyle);
    SetDecimals(s.m_nDecimals);
    SetChartAreaColor(s.m_crChartArea);
    SetBorderAreaColor(s.m_crBorderArea);
    SetGridColor(s.m_crGridlines);
    SetAlternateColor(s.m_crAlternate);
    SetValueAxisRange(s.m_dYMin, s.m_dYMax);
    SetValueAxisStep(s.m_dYStep);
    // Comes after the range and step, so that the automatic scaling is decided last, with the
    // recorded numbers already in the axis.
    SetAutoScale(s.m_bAutoScale, TRUE);
    SetChartTitle(s.m_strTitle);
    SetXAxisTitle(s.m_strXTitle);
    // The units stay the window's: they belong to the data shown.
    SetYAxisTitle(s.m_strYTitle, m_strYUnits, s.m_bShowYUnits);
    for (int e = 1; e <= kGraphTextElements; ++e)
        SetTextFont(e, s.m_lfFont[e - 1], s.m_crFont[e - 1]);
    SetSeriesColors(s.m_aSeriesColors);
    SetConstantLines(s.m_aConstLines);
}
