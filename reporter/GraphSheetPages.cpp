// The four appearance pages of the graph properties: each reads its fields
// from the window, shows them, and writes them back on OK or Apply.
#include <reporter/GraphPropertySheet.h>
#include <reporter/GraphSheetTemplates_p.h>
#include <reporter/ReportGraphView.h>

#include <platform/win/MessageBox.h>
#include <reporter/FillItems_p.h>
#include <platform/win/ui/ColorDialog.h>
#include <platform/win/ui/FontDialog.h>

#include <cmath>

using namespace graphsheet;

using tavex::reporter::LoadText;

namespace {

// Leaves value untouched on failure, so a caller can keep its old number. The text is read in the
// C locale: " 2.5 " gives 2.5, while "2,5" and an empty field are refused.
bool ParseDouble(const CString& text, double& value)
{
    bool ok = false;
    const double parsed = text.qt().trimmed().toDouble(&ok);
    if (ok && std::isfinite(parsed))
        value = parsed;
    return ok && std::isfinite(parsed);
}

CString FormatDouble(LPCWSTR format, double value)
{
    CString text;
    text.Format(format, value);
    return text;
}

// The data maximum rounded up to a whole number; 1 for 0.
double RoundedMaximum(double dataMax)
{
    // 7.2 gives 8, 7 stays 7 and -3.5 gives -3. The pages treat a maximum of 0 as unset, hence the
    // 1 for empty data.
    return dataMax == 0 ? 1.0 : std::ceil(dataMax);
}

void ShowNumberError()
{
    AfxMessageBox(u"Please enter a number.", MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

// ---- the shared base ----

CGraphPageBase::CGraphPageBase(UINT templateId, ITavexAnalysisSet* set, CGraphWndBase* graph)
    : CPropertyPage(templateId), m_set(set), m_graph(graph)
{
}

// Without a graph window the choice keeps what it held. Element numbers start at 1, while the font
// and colour arrays in CGraphWndSettings start at 0: element 8 here is m_lfFont[7] and m_crFont[7]
// when defaults are restored. Keep the two in step when adding a font.
void CGraphPageBase::ReadFont(int element, FontChoice& choice)
{
    if (m_graph && m_graph->GetSafeHwnd())
        m_graph->GetTextFont(element, choice.font, choice.colour);
}

// Changes the choice and marks the page modified on OK; cancelling leaves both alone. The graph
// sees the new font when the page's OnOK writes it.
bool CGraphPageBase::ChooseFont(FontChoice& choice, int minPoints, int maxPoints)
{
    // CF_INITTOLOGFONTSTRUCT opens the dialog on the current font, and CF_EFFECTS adds the colour
    // selection that rgbColors feeds. The size limits set below are ignored by the dialog unless
    // CF_LIMITSIZE is added.
    DWORD flags = CF_EFFECTS | CF_SCREENFONTS | CF_PRINTERFONTS | CF_TTONLY | CF_INITTOLOGFONTSTRUCT;
    if (minPoints > 0)
        flags |= CF_LIMITSIZE;
    CFontDialog dialog(&choice.font, flags, nullptr, this);
    dialog.m_cf.rgbColors = choice.colour;
    dialog.m_cf.nSizeMin = minPoints;
    dialog.m_cf.nSizeMax = maxPoints;
    if (dialog.DoModal() != IDOK)
        return false;
    dialog.GetCurrentFont(&choice.font);
    choice.colour = dialog.GetColor();
    SetModified();
    return true;
}

// The picked colour lives in the button until the page's data exchange or OnOK fetches it from
// m_color. No dialog opens when there is no current view, because the custom colours belong to the
// view.
bool CGraphPageBase::ChooseColor(QVXCtrl::QV508ColorButton& button)
{
    CReportGraphView* view = CReportGraphView::GetCurrent();
    if (!view)
        return false;
    CColorDialog dialog(button.m_color, CC_FULLOPEN | CC_RGBINIT, this);
    // The dialog writes edited custom colours back through this pointer, so the array must outlive
    // DoModal.
    dialog.m_cc.lpCustColors = view->GetCustomColors();
    if (dialog.DoModal() != IDOK)
        return false;
    button.SetColor(dialog.GetColor());
    SetModified();
    return true;
}

// DoDataExchange runs on every UpdateData, but a control may be attached just once; the window
// handle tells whether that has happened.
void CGraphPageBase::BindColor(CDataExchange* dx, int id, QVXCtrl::QV508ColorButton& button)
{
    if (!button.GetSafeHwnd())
        DDX_Control(dx, id, button);
}

// Needs a valid m_graph, since the defaults depend on the kind of graph. The pages ask
// CanRestore() before they call this.
CGraphWndSettings CGraphPageBase::Defaults() const
{
    CGraphWndSettings defaults;
    CGraphDefaults(m_set, defaults, m_graph->GetKindCode());
    return defaults;
}

// The button state can also be 2, for indeterminate; comparing with 1 turns that into FALSE.
BOOL CGraphPageBase::Check(int id) const
{
    return IsDlgButtonChecked(id) == 1u;
}

void CGraphPageBase::SetCheck(int id, BOOL on)
{
    CheckDlgButton(id, on ? 1u : 0u);
}

void CGraphPageBase::Enable(int id, BOOL on)
{
    // Template controls have no window object of their own.
    if (QWidget* item = GetDlgItemWidget(id))
        item->setEnabled(on != FALSE);
}

// ---- Chart ----

CGraphChartPage::CGraphChartPage(ITavexAnalysisSet* set, CGraphWndBase* graph) : CGraphPageBase(IDD_CHART, set, graph)
{
    // Without a set or a graph the members keep their initial values. Colours and constant lines
    // are fetched later, in OnInitDialog.
    if (!m_set || !m_graph)
        return;
    m_title = m_graph->GetChartTitle();
    ReadFont(1, m_titleFont);
    ReadFont(11, m_iBarFont);
    ReadFont(8, m_legendTitleFont);
    ReadFont(9, m_legendFont);
    m_vertical = m_graph->IsVertical();
    m_stacked = m_graph->IsStacked100();
    m_3d = m_graph->Is3D();
    m_iBars = m_graph->GetIBars();
    m_legend = m_graph->IsLegendShown();
    m_iBarLabels = m_graph->IsIBarPointLabels();
}

BOOL CGraphChartPage::OnInitDialog()
{
    if (m_set && m_graph) {
        m_chartArea = m_graph->GetChartAreaColor();
        m_borderArea = m_graph->GetBorderAreaColor();
        m_lines = m_graph->GetConstantLines();
    }
    // The base call performs the first data exchange, which attaches the colour buttons and the
    // line combo. The members must be loaded before it, and the controls can be filled after it.
    CGraphPageBase::OnInitDialog();
    m_chartAreaButton.SetColor(m_chartArea);
    m_borderAreaButton.SetColor(m_borderArea);
    // The I-bar controls apply to graphs of the mean kind; without a graph they are disabled too.
    const BOOL mean = m_graph && m_graph->IsMeanKind();
    for (int id : {kIBarNone, kIBarDeviation, kIBarMinMax, kIBarLabels, kIBarFont})
        Enable(id, mean);
    FillLineCombo(m_lines.empty() ? -1 : 0);
    return TRUE;
}

// Moves the plain fields both ways. The constant lines are left out, because TakeOverLine and
// ShowLine handle them one line at a time, and so are the fonts, which ChooseFont changes directly
// in the members.
void CGraphChartPage::DoDataExchange(CDataExchange* dx)
{
    BindColor(dx, kChartArea, m_chartAreaButton);
    BindColor(dx, kBorderArea, m_borderAreaButton);
    BindColor(dx, kLineColor, m_lineColorButton);
    if (!m_lineCombo.GetSafeHwnd())
        DDX_Control(dx, kLineCombo, m_lineCombo);
    DDX_Text(dx, kTitle, m_title);
    if (dx->m_bSaveAndValidate) {
        m_vertical = Check(kVertical);
        m_stacked = Check(kStacked);
        m_3d = Check(k3D);
        m_legend = Check(kLegend);
        m_iBarLabels = Check(kIBarLabels);
        // Three radio buttons become one number: 0 for none, 1 for deviation, 2 for minimum and
        // maximum. The display branch below uses the same coding, so change both together.
        m_iBars = Check(kIBarMinMax) ? 2 : Check(kIBarDeviation) ? 1 : 0;
        m_chartArea = m_chartAreaButton.m_color;
        m_borderArea = m_borderAreaButton.m_color;
    } else {
        SetCheck(kVertical, m_vertical);
        SetCheck(kHorizontal, !m_vertical);
        SetCheck(kStacked, m_stacked);
        SetCheck(k3D, m_3d);
        SetCheck(kLegend, m_legend);
        SetCheck(kIBarLabels, m_iBarLabels);
        SetCheck(kIBarNone, m_iBars == 0);
        SetCheck(kIBarDeviation, m_iBars == 1);
        SetCheck(kIBarMinMax, m_iBars == 2);
    }
}

// Copies the edit fields into the line they show. Call it before the fields are given to another
// line, or the edits are lost. It returns true when no line is shown, and false, after a message
// and with the line unchanged, when the value is no number.
bool CGraphChartPage::TakeOverLine()
{
    if (m_currentLine < 0 || m_currentLine >= static_cast<int>(m_lines.size()))
        return true;
    double value = 0;
    if (!ParseDouble(GetDlgItemText(kLineValue), value)) {
        ShowNumberError();
        return false;
    }
    _CONST_LINE_STRUCT& line = m_lines[static_cast<size_t>(m_currentLine)];
    line.value = value;
    line.label = GetDlgItemText(kLineLabel);
    line.color = m_lineColorButton.m_color;
    return true;
}

// Overwrites the fields without saving them, so callers that want to keep edits run TakeOverLine
// first. An index outside the list shows an empty line and sets m_currentLine to -1, which makes
// the next TakeOverLine do nothing.
void CGraphChartPage::ShowLine(int index)
{
    const bool valid = index >= 0 && index < static_cast<int>(m_lines.size());
    const _CONST_LINE_STRUCT shown = valid ? m_lines[static_cast<size_t>(index)] : _CONST_LINE_STRUCT{};
    SetDlgItemText(kLineValue, FormatDouble(u"%g", shown.value));
    SetDlgItemText(kLineLabel, shown.label);
    m_lineColorButton.SetColor(shown.color);
    m_currentLine = valid ? index : -1;
}

// kLineAdd is missing from the list on purpose: it must stay usable while there are no lines, or a
// first one could not be added.
void CGraphChartPage::EnableLineControls(BOOL on)
{
    for (int id : kLineStatics)
        Enable(id, on);
    for (int id : {kLineCombo, kLineLabel, kLineValue, kLineColor, kLineRemove})
        Enable(id, on);
}

// Rebuilds the combo so that entry i stands for m_lines[i]. The visible numbers start at 1 and
// close up after a removal: removing the second of three lines leaves 1 and 2. Pass -1 for an
// empty list.
void CGraphChartPage::FillLineCombo(int select)
{
    m_lineCombo.ResetContent();
    for (size_t i = 0; i < m_lines.size(); ++i) {
        CString item;
        item.Format(LoadText(IDS_LINE_ITEM), static_cast<int>(i + 1));
        m_lineCombo.AddString(item);
    }
    m_lineCombo.SetCurSel(select);
    ShowLine(select);
    EnableLineControls(!m_lines.empty());
}

// Resets the page and not the graph, which gets the values when OnOK runs. Edits in the line
// fields are dropped together with the old list.
void CGraphChartPage::RestoreDefaults()
{
    if (!CanRestore())
        return;
    const CGraphWndSettings d = Defaults();
    m_title = d.m_strTitle;
    m_titleFont = {d.m_lfFont[0], d.m_crFont[0]};
    m_vertical = d.m_bVertical;
    m_stacked = d.m_bStacked100;
    m_3d = d.m_b3D;
    m_chartArea = d.m_crChartArea;
    m_borderArea = d.m_crBorderArea;
    m_iBars = d.m_nIBars;
    m_legend = d.m_bShowLegend;
    m_iBarLabels = d.m_bIBarPointLabels;
    m_iBarFont = {d.m_lfFont[10], d.m_crFont[10]};
    m_legendTitleFont = {d.m_lfFont[7], d.m_crFont[7]};
    m_legendFont = {d.m_lfFont[8], d.m_crFont[8]};
    m_lines = d.m_aConstLines;
    // The old index means nothing in the replaced list; FillLineCombo sets the new one.
    m_currentLine = -1;
    UpdateData(FALSE);
    // The display branch of DoDataExchange does not load the colour buttons, so UpdateData(FALSE)
    // alone would leave the old colours showing, and the next save would read them back.
    m_chartAreaButton.SetColor(m_chartArea);
    m_borderAreaButton.SetColor(m_borderArea);
    FillLineCombo(m_lines.empty() ? -1 : 0);
    SetModified();
}

// The control id is in the low word and the notification code in the high word. Cases that return
// early bypass the SetModified at the end, so they mark the page themselves where something
// changed.
BOOL CGraphChartPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(static_cast<DWORD>(wParam));
    const WORD code = HIWORD(static_cast<DWORD>(wParam));
    switch (id) {
    case kTitleFont:
        ChooseFont(m_titleFont);
        return TRUE;
    case kLegendTitleFont:
        // The legend title is the one font with a size limit, 8 to 12 points.
        ChooseFont(m_legendTitleFont, 8, 12);
        return TRUE;
    case kLegendFont:
        ChooseFont(m_legendFont);
        return TRUE;
    case kIBarFont:
        ChooseFont(m_iBarFont);
        return TRUE;
    case kChartArea:
        ChooseColor(m_chartAreaButton);
        return TRUE;
    case kBorderArea:
        ChooseColor(m_borderAreaButton);
        return TRUE;
    case kLineColor:
        ChooseColor(m_lineColorButton);
        return TRUE;
    case kLineCombo:
        if (code == CBN_SELCHANGE) {
            const int chosen = m_lineCombo.GetCurSel();
            // The combo has already moved to the new entry while the fields still hold the old
            // line. If its value is no number, the selection goes back to that line so that combo
            // and fields agree again.
            if (!TakeOverLine()) {
                m_lineCombo.SetCurSel(m_currentLine);
                return TRUE;
            }
            ShowLine(chosen);
        }
        return TRUE;
    case kLineAdd: {
        const bool wasEmpty = m_lineCombo.GetCount() == 0;
        // The new line takes over the edit fields, so the current line is saved first. A bad
        // number there stops the adding.
        if (!wasEmpty && !TakeOverLine())
            return TRUE;
        m_lines.push_back(_CONST_LINE_STRUCT{});
        CString item;
        // The count before the insertion plus 1 matches the numbering in FillLineCombo: with two
        // entries the new one is number 3.
        item.Format(LoadText(IDS_LINE_ITEM), m_lineCombo.GetCount() + 1);
        m_lineCombo.SetCurSel(m_lineCombo.AddString(item));
        if (wasEmpty)
            EnableLineControls(TRUE);
        ShowLine(static_cast<int>(m_lines.size()) - 1);
        SetModified();
        return TRUE;
    }
    case kLineRemove: {
        const int chosen = m_lineCombo.GetCurSel();
        if (chosen < 0 || chosen >= static_cast<int>(m_lines.size()))
            return TRUE;
        m_lines.erase(m_lines.begin() + chosen);
        const int remaining = static_cast<int>(m_lines.size());
        // The selection stays at the same position, or moves to the new last line if the last was
        // removed. Of three lines, removing index 0 selects 0 and removing index 2 selects 1;
        // removing a sole line gives -1, which empties and disables the fields.
        FillLineCombo(chosen < remaining ? chosen : remaining - 1);
        SetModified();
        return TRUE;
    }
    case kChartDefaults:
        RestoreDefaults();
        return TRUE;
    default:
        break;
    }
    if (code == EN_CHANGE || code == BN_CLICKED)
        SetModified();
    return CGraphPageBase::OnCommand(wParam, lParam);
}

// Writes the page to the graph, then adjusts the value axis. It does nothing when the graph window
// or the page's own window does not exist, as there would be no controls to read.
void CGraphChartPage::OnOK()
{
    if (!m_graph || !m_graph->GetSafeHwnd() || !GetWidget())
        return;
    UpdateData(TRUE);
    m_graph->SetChartTitle(m_title);
    m_graph->SetTextFont(1, m_titleFont.font, m_titleFont.colour);
    m_graph->SetVertical(m_vertical);
    m_graph->SetStacked100(m_stacked);
    m_graph->Set3D(m_3d);
    m_graph->SetChartAreaColor(m_chartArea);
    m_graph->SetBorderAreaColor(m_borderArea);
    m_graph->SetIBars(m_iBars);
    m_graph->ShowLegend(m_legend);
    m_graph->SetIBarPointLabels(m_iBarLabels);
    m_graph->SetTextFont(11, m_iBarFont.font, m_iBarFont.colour);
    m_graph->SetTextFont(8, m_legendTitleFont.font, m_legendTitleFont.colour);
    m_graph->SetTextFont(9, m_legendFont.font, m_legendFont.colour);
    // The line being edited is still in the fields and has to be fetched before the list is handed
    // over. If its value is no number, the graph keeps its former lines.
    if (TakeOverLine())
        m_graph->SetConstantLines(m_lines);
    m_graph->Redraw();
    // The scale made to fit what the chart now shows.
    double dataMax = 0;
    // A chart stacked to 100 percent reaches 100 whatever its data are, so the data maximum does
    // not matter there.
    if (m_graph->IsStacked100())
        dataMax = 100;
    else
        m_graph->GetDataMaximum(0, dataMax);
    double minimum = 0, maximum = 0;
    m_graph->GetValueAxisRange(minimum, maximum);
    // The axis is raised but not lowered: with data up to 47.3 a maximum of 40 becomes 48, while
    // 60 stays.
    if (maximum < dataMax || maximum == 0) {
        maximum = RoundedMaximum(dataMax);
        m_graph->SetValueAxisRange(minimum, maximum);
    }
    const double step = m_graph->GetValueAxisStep();
    // Compared with the maximum as just adjusted. With a maximum of 48 a step of 50 is replaced by
    // 0, and a step of 48 is kept.
    if (step < 0 || step > maximum)
        m_graph->SetValueAxisStep(0);
}

// ---- Series ----

CGraphSeriesPage::CGraphSeriesPage(ITavexAnalysisSet* set, CGraphWndBase* graph)
    : CGraphPageBase(IDD_SERIES, set, graph)
{
    if (!m_set || !m_graph)
        return;
    ReadFont(10, m_labelFont);
    m_pointLabels = m_graph->IsSeriesPointLabels();
}

BOOL CGraphSeriesPage::OnInitDialog()
{
    CGraphPageBase::OnInitDialog();
    // The three strings have consecutive ids, and the position in the combo is used as the bar
    // style. Adding or reordering entries therefore changes the meaning of GetBarStyle and
    // SetBarStyle values here.
    for (UINT i = 0; i < 3; ++i)
        m_styleCombo.AddString(LoadText(IDS_BAR_COLUMN + i));
    if (m_set && m_graph) {
        for (const CString& name : m_graph->GetSeriesNames())
            m_seriesCombo.AddString(name);
        // Colours and names are matched by index, so the combo must keep the order of
        // GetSeriesNames.
        m_colors = m_graph->GetSeriesColors();
        m_styleCombo.SetCurSel(m_graph->GetBarStyle());
    }
    m_seriesCombo.SetCurSel(0);
    // With no current series, the ChooseSeries call that follows loads a colour without first
    // storing the button's initial one.
    m_currentSeries = -1;
    ChooseSeries(m_seriesCombo.GetCount() > 0 ? 0 : -1);
    return TRUE;
}

void CGraphSeriesPage::DoDataExchange(CDataExchange* dx)
{
    BindColor(dx, kSeriesColor, m_colorButton);
    if (!m_seriesCombo.GetSafeHwnd())
        DDX_Control(dx, kSeriesCombo, m_seriesCombo);
    if (!m_styleCombo.GetSafeHwnd())
        DDX_Control(dx, kBarStyle, m_styleCombo);
    DDX_Check(dx, kSeriesLabels, m_pointLabels);
}

// Stores the button's colour for the series being left, then shows the colour of the new one. An
// index without a colour shows 0; it may still become m_currentSeries, which is why the index is
// checked again before each use.
void CGraphSeriesPage::ChooseSeries(int index)
{
    if (m_currentSeries >= 0 && m_currentSeries < static_cast<int>(m_colors.size()))
        m_colors[static_cast<size_t>(m_currentSeries)] = m_colorButton.m_color;
    const bool valid = index >= 0 && index < static_cast<int>(m_colors.size());
    m_colorButton.SetColor(valid ? m_colors[static_cast<size_t>(index)] : 0);
    m_currentSeries = index;
}

BOOL CGraphSeriesPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(static_cast<DWORD>(wParam));
    const WORD code = HIWORD(static_cast<DWORD>(wParam));
    switch (id) {
    case kSeriesCombo:
        if (code == CBN_SELCHANGE)
            ChooseSeries(m_seriesCombo.GetCurSel());
        return TRUE;
    case kSeriesColor:
        ChooseColor(m_colorButton);
        return TRUE;
    case kSeriesFont:
        ChooseFont(m_labelFont);
        return TRUE;
    case kBarStyle:
        if (code == CBN_SELCHANGE)
            SetModified();
        return TRUE;
    case kSeriesDefaults:
        if (CanRestore()) {
            const CGraphWndSettings d = Defaults();
            // The defaults come from the series index and not from the settings structure.
            for (size_t i = 0; i < m_colors.size(); ++i)
                m_colors[i] = CGraphWndBase::GetDefaultSeriesColor(static_cast<int>(i));
            const int shown = m_currentSeries;
            // Otherwise ChooseSeries would store the button's old colour over the default just set
            // for the shown series.
            m_currentSeries = -1;
            ChooseSeries(shown);
            m_styleCombo.SetCurSel(d.m_nBarStyle);
            m_pointLabels = d.m_bSeriesPointLabels;
            m_labelFont = {d.m_lfFont[9], d.m_crFont[9]};
            UpdateData(FALSE);
            SetModified();
        }
        return TRUE;
    default:
        break;
    }
    if (code == BN_CLICKED)
        SetModified();
    return CGraphPageBase::OnCommand(wParam, lParam);
}

void CGraphSeriesPage::OnOK()
{
    if (!m_graph || !m_graph->GetSafeHwnd() || !GetWidget())
        return;
    UpdateData(TRUE);
    // A colour moves from the button into m_colors when the series changes, so that of the series
    // still shown has to be fetched here.
    if (m_currentSeries >= 0 && m_currentSeries < static_cast<int>(m_colors.size()))
        m_colors[static_cast<size_t>(m_currentSeries)] = m_colorButton.m_color;
    m_graph->SetSeriesColors(m_colors);
    m_graph->SetSeriesPointLabels(m_pointLabels);
    m_graph->SetTextFont(10, m_labelFont.font, m_labelFont.colour);
    m_graph->SetBarStyle(m_styleCombo.GetCurSel());
    m_graph->Redraw();
}

// ---- X-Axis ----

CGraphXAxisPage::CGraphXAxisPage(ITavexAnalysisSet* set, CGraphWndBase* graph) : CGraphPageBase(IDD_XAXIS, set, graph)
{
    // The constructor loads everything this page shows, so OnInitDialog has nothing to add to the
    // base call.
    if (!m_set || !m_graph)
        return;
    m_title = m_graph->GetXAxisTitle();
    ReadFont(2, m_titleFont);
    m_width = m_graph->GetBarWidth();
    ReadFont(3, m_labelFont);
    m_horizontal = m_graph->IsXLabelsHorizontal();
    m_staggered = m_graph->IsXLabelsStaggered();
    m_showLabels = m_graph->AreXLabelsShown();
}

BOOL CGraphXAxisPage::OnInitDialog()
{
    return CGraphPageBase::OnInitDialog();
}

void CGraphXAxisPage::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, kXTitle, m_title);
    DDX_Check(dx, kXStagger, m_staggered);
    DDX_Check(dx, kXShowLabels, m_showLabels);
    if (dx->m_bSaveAndValidate) {
        m_horizontal = Check(kXHorizontal);
        bool ok = false;
        const int width = GetDlgItemText(kBarWidth).qt().trimmed().toInt(&ok);
        // Fractions and empty text fail the conversion: "50" passes, "50.5" and "0" do not.
        // m_width keeps its old value then, and m_failed makes the exchange fail, so that OnOK
        // leaves the graph unchanged.
        if (!ok || width < 1 || width > 100) {
            AfxMessageBox(u"Please enter an integer between 1 and 100.", MB_OK | MB_ICONEXCLAMATION);
            dx->m_failed = true;
            return;
        }
        m_width = width;
    } else {
        SetCheck(kXHorizontal, m_horizontal);
        SetCheck(kXVertical, !m_horizontal);
        SetDlgItemText(kBarWidth, FormatDouble(u"%.0f", m_width));
    }
}

BOOL CGraphXAxisPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(static_cast<DWORD>(wParam));
    const WORD code = HIWORD(static_cast<DWORD>(wParam));
    switch (id) {
    case kXTitleFont:
        ChooseFont(m_titleFont);
        return TRUE;
    case kXLabelFont:
        ChooseFont(m_labelFont);
        return TRUE;
    case kXDefaults:
        if (CanRestore()) {
            const CGraphWndSettings d = Defaults();
            m_title = d.m_strXTitle;
            m_titleFont = {d.m_lfFont[1], d.m_crFont[1]};
            m_width = d.m_nBarWidth;
            m_labelFont = {d.m_lfFont[2], d.m_crFont[2]};
            m_horizontal = d.m_bXLabelsHorizontal;
            m_staggered = d.m_bXLabelsStaggered;
            m_showLabels = d.m_bShowXLabels;
            // Shows the restored values, except the fonts, which have no field on the page and
            // wait in the members for OnOK.
            UpdateData(FALSE);
            SetModified();
        }
        return TRUE;
    default:
        break;
    }
    if (code == EN_CHANGE || code == BN_CLICKED)
        SetModified();
    return CGraphPageBase::OnCommand(wParam, lParam);
}

void CGraphXAxisPage::OnOK()
{
    if (!m_graph || !m_graph->GetSafeHwnd() || !GetWidget())
        return;
    if (!UpdateData(TRUE))
        return;
    m_graph->SetXAxisTitle(m_title);
    m_graph->SetTextFont(2, m_titleFont.font, m_titleFont.colour);
    m_graph->SetBarWidth(m_width);
    m_graph->SetTextFont(3, m_labelFont.font, m_labelFont.colour);
    m_graph->SetXLabelsHorizontal(m_horizontal);
    m_graph->SetXLabelsStaggered(m_staggered);
    m_graph->ShowXLabels(m_showLabels);
}

// ---- Y-Axis ----

CGraphYAxisPage::CGraphYAxisPage(ITavexAnalysisSet* set, CGraphWndBase* graph) : CGraphPageBase(IDD_YAXIS, set, graph)
{
    if (!m_set || !m_graph)
        return;
    m_graph->GetYAxisTitle(m_title, m_units, m_showUnits);
    ReadFont(4, m_titleFont);
    ReadFont(5, m_scaleFont);
    m_autoScale = m_graph->IsAutoScale();
    m_graph->GetValueAxisRange(m_min, m_max);
    m_step = m_graph->GetValueAxisStep();
    m_decimals = m_graph->GetDecimals();
    m_gridlines = m_graph->HasGridlines();
    m_interlaced = m_graph->IsInterlaced();
}

// Refreshes the scale and m_dataMax, the limit that DoDataExchange and FitScale check the maximum
// against. Without a graph window the members stay as they are.
void CGraphYAxisPage::ReadScale()
{
    if (!m_set || !m_graph || !m_graph->GetSafeHwnd())
        return;
    if (m_graph->IsStacked100())
        m_dataMax = 100;
    else
        m_graph->GetDataMaximum(0, m_dataMax);
    m_graph->GetValueAxisRange(m_min, m_max);
    m_step = m_graph->GetValueAxisStep();
}

BOOL CGraphYAxisPage::OnInitDialog()
{
    ReadScale();
    if (m_set && m_graph) {
        m_weight = m_graph->GetGridWeight();
        m_gridColor = m_graph->GetGridColor();
        m_alternate = m_graph->GetAlternateColor();
    }
    CGraphPageBase::OnInitDialog();
    // Consecutive string ids again; the position in the combo is the grid weight that OnOK passes
    // to the graph.
    for (UINT i = 0; i < 3; ++i)
        m_weightCombo.AddString(LoadText(IDS_WEIGHT_LIGHT + i));
    m_weightCombo.SetCurSel(m_weight);
    m_gridButton.SetColor(m_gridColor);
    m_alternateButton.SetColor(m_alternate);
    EnableScale();
    return TRUE;
}

// The chart page can raise the maximum, reset the step or switch to 100 percent stacking. With an
// outdated m_dataMax the check in DoDataExchange would use the wrong limit.
BOOL CGraphYAxisPage::OnSetActive()
{
    // Another page's Apply may have moved the scale.
    ReadScale();
    if (GetWidget())
        UpdateData(FALSE);
    return CGraphPageBase::OnSetActive();
}

// Works from m_autoScale, so that member must be up to date before the call. The decimals stay
// editable in both modes.
void CGraphYAxisPage::EnableScale()
{
    for (int id : {kYMin, kYMax, kYStep, kYMinLabel, kYMaxLabel, kYStepLabel})
        Enable(id, !m_autoScale);
}

// The silent counterpart of the checks in DoDataExchange; returns false if it had to change
// something. The maximum comes first because the step is measured against it: with data up to
// 87.5, a maximum of 50 and a step of 60, the maximum becomes 88 and the step survives.
bool CGraphYAxisPage::FitScale()
{
    bool fitted = true;
    if (m_dataMax > m_max || m_max == 0) {
        m_max = RoundedMaximum(m_dataMax);
        fitted = false;
    }
    if (m_step < 0 || m_step > m_max) {
        m_step = 0;
        fitted = false;
    }
    return fitted;
}

void CGraphYAxisPage::DoDataExchange(CDataExchange* dx)
{
    BindColor(dx, kGridColor, m_gridButton);
    BindColor(dx, kAlternate, m_alternateButton);
    if (!m_weightCombo.GetSafeHwnd())
        DDX_Control(dx, kGridWeight, m_weightCombo);
    DDX_Text(dx, kYTitle, m_title);
    DDX_Check(dx, kYUnits, m_showUnits);
    DDX_Check(dx, kGridlines, m_gridlines);
    DDX_Check(dx, kInterlaced, m_interlaced);
    DDX_Check(dx, kAutoScale, m_autoScale);
    // Grid weight and colours are not shown from here; OnInitDialog and the defaults command set
    // those controls themselves.
    if (!dx->m_bSaveAndValidate) {
        SetDlgItemText(kYMin, FormatDouble(u"%.2f", m_min));
        SetDlgItemText(kYMax, FormatDouble(u"%.2f", m_max));
        SetDlgItemText(kYStep, FormatDouble(u"%.2f", m_step));
        SetDlgItemText(kDecimals, FormatDouble(u"%.0f", m_decimals));
        return;
    }
    // Parsed into locals, so that one bad field does not leave the scale half changed.
    double minimum = 0, maximum = 0, step = 0;
    if (!ParseDouble(GetDlgItemText(kYMin), minimum) || !ParseDouble(GetDlgItemText(kYMax), maximum) ||
        !ParseDouble(GetDlgItemText(kYStep), step)) {
        ShowNumberError();
        dx->m_failed = true;
        return;
    }
    m_min = minimum;
    m_max = maximum;
    m_step = step;
    // The message names the exact data maximum and the field gets the rounded one: for data up to
    // 12.4 and an entry of 10 it says 12.4 and fills in 13.00. The exchange fails all the same, so
    // the user sees the correction before confirming again.
    if (m_dataMax > m_max || m_max == 0) {
        CString message;
        message.Format(LoadText(IDS_MAXIMUM_AT_LEAST), m_dataMax == 0 ? 1.0 : m_dataMax);
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        m_max = RoundedMaximum(m_dataMax);
        SetDlgItemText(kYMax, FormatDouble(u"%.2f", m_max));
        dx->m_failed = true;
        return;
    }
    // Reached with an accepted maximum; 0 and the maximum itself are both allowed as steps.
    if (m_step < 0 || m_step > m_max) {
        CString message;
        message.Format(LoadText(IDS_STEP_BETWEEN), 0.0, m_max);
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        m_step = 0;
        SetDlgItemText(kYStep, FormatDouble(u"%.2f", m_step));
        dx->m_failed = true;
        return;
    }
    bool ok = false;
    const int decimals = GetDlgItemText(kDecimals).qt().trimmed().toInt(&ok);
    if (!ok || decimals < 0 || decimals > 4) {
        AfxMessageBox(u"Please enter an integer between 0 and 4.", MB_OK | MB_ICONEXCLAMATION);
        dx->m_failed = true;
        return;
    }
    m_decimals = decimals;
    m_weight = m_weightCombo.GetCurSel();
    m_gridColor = m_gridButton.m_color;
    m_alternate = m_alternateButton.m_color;
}

BOOL CGraphYAxisPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(static_cast<DWORD>(wParam));
    const WORD code = HIWORD(static_cast<DWORD>(wParam));
    switch (id) {
    case kYTitleFont:
        ChooseFont(m_titleFont);
        return TRUE;
    case kScaleFont:
        ChooseFont(m_scaleFont);
        return TRUE;
    case kGridColor:
        ChooseColor(m_gridButton);
        return TRUE;
    case kAlternate:
        ChooseColor(m_alternateButton);
        return TRUE;
    case kAutoScale:
        // Read at once, because EnableScale below depends on the member and the next full exchange
        // comes later.
        m_autoScale = Check(kAutoScale);
        // The scale fields are disabled under automatic scaling but still checked on saving. These
        // values pass the checks: data up to 12.4 gives a maximum of 13 and a step of 0.
        if (m_autoScale) {
            SetDlgItemText(kYMax, FormatDouble(u"%.0f", RoundedMaximum(m_dataMax)));
            SetDlgItemText(kYStep, FormatDouble(u"%.0f", 0.0));
        }
        EnableScale();
        SetModified();
        return TRUE;
    case kGridWeight:
        if (code == CBN_SELCHANGE)
            SetModified();
        return TRUE;
    case kYDefaults:
        if (CanRestore()) {
            const CGraphWndSettings d = Defaults();
            m_title = d.m_strYTitle;
            m_units = d.m_strYUnits;
            m_showUnits = d.m_bShowYUnits;
            m_min = d.m_dYMin;
            m_max = d.m_dYMax;
            m_step = d.m_dYStep;
            m_titleFont = {d.m_lfFont[3], d.m_crFont[3]};
            m_scaleFont = {d.m_lfFont[4], d.m_crFont[4]};
            m_autoScale = d.m_bAutoScale;
            m_decimals = d.m_nDecimals;
            m_gridlines = d.m_bGridlines;
            // Weight and colours go into the controls, since saving reads them from there; setting
            // the members alone would be undone by the next exchange.
            m_weightCombo.SetCurSel(d.m_nGridWeight);
            m_gridButton.SetColor(d.m_crGridlines);
            m_interlaced = d.m_bInterlaced;
            m_alternateButton.SetColor(d.m_crAlternate);
            UpdateData(FALSE);
            EnableScale();
            SetModified();
        }
        return TRUE;
    default:
        break;
    }
    if (code == EN_CHANGE || code == BN_CLICKED)
        SetModified();
    return CGraphPageBase::OnCommand(wParam, lParam);
}

void CGraphYAxisPage::OnOK()
{
    if (!m_graph || !m_graph->GetSafeHwnd() || !GetWidget())
        return;
    // A rejected entry ends here, before the graph has been touched.
    if (!UpdateData(TRUE))
        return;
    m_graph->SetYAxisTitle(m_title, m_units, m_showUnits);
    m_graph->SetTextFont(4, m_titleFont.font, m_titleFont.colour);
    m_graph->SetTextFont(5, m_scaleFont.font, m_scaleFont.colour);
    if (m_autoScale) {
        m_graph->SetAutoScale(TRUE, TRUE);
        // The I-bars follow the new scale.
        m_graph->SetIBars(m_graph->GetIBars());
    } else {
        m_graph->SetAutoScale(FALSE, TRUE);
        // The stacking or the data may have changed since the page last read its scale, so the
        // limit is fetched again before FitScale uses it.
        if (m_graph->IsStacked100())
            m_dataMax = 100;
        else
            m_graph->GetDataMaximum(0, m_dataMax);
        FitScale();
        // Shows what FitScale may have corrected, so that the fields match the range and step
        // written next.
        UpdateData(FALSE);
        m_graph->SetValueAxisRange(m_min, m_max);
        m_graph->SetValueAxisStep(m_step);
    }
    m_graph->SetDecimals(m_decimals);
    m_graph->ShowGridlines(m_gridlines);
    m_graph->SetGridWeight(m_weight);
    m_graph->SetGridColor(m_gridColor);
    m_graph->SetInterlaced(m_interlaced);
    m_graph->SetAlternateColor(m_alternate);
}
