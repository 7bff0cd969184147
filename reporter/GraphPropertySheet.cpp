/*
 * Builds the graph's property sheet: four pages that work on the graph window and one that edits a
 * saved graph's clip. The clip page writes into a working copy of the report, not into the report
 * itself. OK stops at that working copy, which the caller reads afterwards, while Apply carries it
 * into the report together with the window's captured appearance, marks the study modified and
 * calls the change sink. The sheet can also be opened for a report definition, and then it has no
 * clip page. A runner, when set, takes the place of the modal loop.
 */
#include <reporter/GraphPropertySheet.h>
#include <reporter/GraphSheetTemplates_p.h>

#include <controls/ModalDialogs.h>
#include <project/ManagerProject.h>
#include <project/TavexStudy.h>

#include <reporter/FillItems_p.h>
#include <platform/win/ui/ComboBox.h>

using namespace graphsheet;

using tavex::reporter::LoadText;

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kEdit = kChild | WS_BORDER | WS_TABSTOP;
constexpr DWORD kPush = kChild | WS_TABSTOP;
constexpr DWORD kCheck = kChild | WS_TABSTOP | BS_AUTOCHECKBOX;
// Auto radio buttons clear the others of their group by themselves. The group starts at a control
// with WS_GROUP and ends before the next one that has it, so the first button of each set needs
// that style.
constexpr DWORD kRadio = kChild | WS_TABSTOP | BS_AUTORADIOBUTTON;
constexpr DWORD kGroup = kChild | BS_GROUPBOX;
// Owner-drawn buttons show nothing by themselves; the page has to paint the colour into them.
constexpr DWORD kColour = kChild | WS_TABSTOP | BS_OWNERDRAW;
// A drop-down list takes no typed text, so the value is one of the listed items or no selection.
constexpr DWORD kList = kChild | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL;

// Each row holds id, class, text, style, then x, y, width and height in dialog units: the title
// edit starts at 34, 7 and is 160 by 12. By Windows custom, the Alt key of a label goes to the
// next control that can take the focus, so a label must stay right before its field. Rows with id
// 0 cannot be told apart by id; the four labels of the constant lines have ids of their own.
// WS_GROUP on the point label box ends the I-bar radio group.
const DialogTemplate kChartPage{
    IDD_CHART,
    u"Chart",
    u"MS Shell Dlg",
    8,
    WS_CHILD,
    260,
    200,
    {
        {0, u"STATIC", u"&Title:", kChild, 7, 9, 24, 8},
        {kTitle, u"EDIT", u"", kEdit, 34, 7, 160, 12},
        {kTitleFont, u"BUTTON", u"&Font...", kPush, 200, 6, 50, 14},
        {0, u"BUTTON", u"Orientation", kGroup, 7, 24, 80, 40},
        {kVertical, u"BUTTON", u"&Vertical", kRadio | WS_GROUP, 14, 35, 60, 10},
        {kHorizontal, u"BUTTON", u"Hori&zontal", kRadio, 14, 48, 60, 10},
        {kStacked, u"BUTTON", u"Stacked &100%", kCheck, 94, 30, 70, 10},
        {k3D, u"BUTTON", u"3&D", kCheck, 94, 44, 40, 10},
        {0, u"STATIC", u"C&hart area:", kChild, 168, 30, 44, 8},
        {kChartArea, u"BUTTON", u"", kColour, 214, 27, 36, 14},
        {0, u"STATIC", u"Bord&er area:", kChild, 168, 47, 44, 8},
        {kBorderArea, u"BUTTON", u"", kColour, 214, 44, 36, 14},
        {0, u"BUTTON", u"Legend", kGroup, 7, 68, 120, 48},
        {kLegend, u"BUTTON", u"Dis&play", kCheck, 14, 79, 60, 10},
        {kLegendTitleFont, u"BUTTON", u"Title F&ont...", kPush, 14, 94, 52, 14},
        {kLegendFont, u"BUTTON", u"Label Fon&t...", kPush, 70, 94, 52, 14},
        {0, u"BUTTON", u"I-bars", kGroup, 133, 68, 120, 62},
        {kIBarNone, u"BUTTON", u"&None", kRadio | WS_GROUP, 140, 78, 60, 10},
        {kIBarDeviation, u"BUTTON", u"Standard &deviation", kRadio, 140, 89, 90, 10},
        {kIBarMinMax, u"BUTTON", u"Min-ma&x", kRadio, 140, 100, 60, 10},
        {kIBarLabels, u"BUTTON", u"Displ&ay point labels", kCheck | WS_GROUP, 140, 113, 76, 10},
        {kIBarFont, u"BUTTON", u"Fon&t...", kPush, 218, 111, 32, 14},
        {0, u"BUTTON", u"Constant lines", kGroup, 7, 132, 246, 50},
        {1582, u"STATIC", u"&Line:", kChild, 14, 145, 20, 8},
        {kLineCombo, u"COMBOBOX", u"", kList, 36, 143, 50, 80},
        {1583, u"STATIC", u"La&bel:", kChild, 92, 145, 22, 8},
        {kLineLabel, u"EDIT", u"", kEdit, 116, 143, 70, 12},
        {1584, u"STATIC", u"Val&ue:", kChild, 14, 164, 22, 8},
        {kLineValue, u"EDIT", u"", kEdit, 36, 162, 50, 12},
        {1585, u"STATIC", u"&Color:", kChild, 92, 164, 22, 8},
        {kLineColor, u"BUTTON", u"", kColour, 116, 161, 36, 14},
        {kLineAdd, u"BUTTON", u"A&dd", kPush, 194, 142, 52, 14},
        {kLineRemove, u"BUTTON", u"Re&move", kPush, 194, 161, 52, 14},
        {kChartDefaults, u"BUTTON", u"&Restore Defaults", kPush, 180, 184, 72, 14},
    }};

// The four graph pages share one size, 260 by 200, with Restore Defaults at the same spot, 180,
// 184, so the button does not jump when the user changes tabs.
const DialogTemplate kSeriesPage{IDD_SERIES,
                                 u"Series",
                                 u"MS Shell Dlg",
                                 8,
                                 WS_CHILD,
                                 260,
                                 200,
                                 {
                                     {0, u"STATIC", u"S&eries:", kChild, 7, 10, 30, 8},
                                     {kSeriesCombo, u"COMBOBOX", u"", kList, 40, 8, 130, 100},
                                     {0, u"STATIC", u"&Color:", kChild, 176, 10, 24, 8},
                                     {kSeriesColor, u"BUTTON", u"", kColour, 202, 7, 40, 14},
                                     {kSeriesLabels, u"BUTTON", u"&Display point labels", kCheck, 7, 30, 90, 10},
                                     {kSeriesFont, u"BUTTON", u"F&ont...", kPush, 100, 28, 50, 14},
                                     {0, u"STATIC", u"&Bar style:", kChild, 7, 52, 36, 8},
                                     {kBarStyle, u"COMBOBOX", u"", kList, 46, 50, 80, 60},
                                     {kSeriesDefaults, u"BUTTON", u"&Restore Defaults", kPush, 180, 184, 72, 14},
                                 }};

// The two alignment buttons form one radio group, which ends at the stagger box because that
// carries WS_GROUP.
const DialogTemplate kXAxisPage{IDD_XAXIS,
                                u"X-Axis",
                                u"MS Shell Dlg",
                                8,
                                WS_CHILD,
                                260,
                                200,
                                {
                                    {0, u"STATIC", u"&X-Axis title:", kChild, 7, 10, 46, 8},
                                    {kXTitle, u"EDIT", u"", kEdit, 56, 8, 136, 12},
                                    {kXTitleFont, u"BUTTON", u"&Font...", kPush, 198, 7, 50, 14},
                                    {0, u"STATIC", u"&Width:", kChild, 7, 30, 30, 8},
                                    {kBarWidth, u"EDIT", u"", kEdit, 56, 28, 40, 12},
                                    {0, u"BUTTON", u"Labels", kGroup, 7, 48, 246, 60},
                                    {kXHorizontal, u"BUTTON", u"Align &horizontal", kRadio | WS_GROUP, 14, 60, 80, 10},
                                    {kXVertical, u"BUTTON", u"Align &vertical", kRadio, 14, 73, 80, 10},
                                    {kXStagger, u"BUTTON", u"&Stagger labels", kCheck | WS_GROUP, 110, 60, 70, 10},
                                    {kXShowLabels, u"BUTTON", u"Show la&bels", kCheck, 110, 73, 70, 10},
                                    {kXLabelFont, u"BUTTON", u"F&ont...", kPush, 14, 88, 50, 14},
                                    {kXDefaults, u"BUTTON", u"&Restore Defaults", kPush, 180, 184, 72, 14},
                                }};

// The labels of minimum, maximum and step have ids, unlike the other labels on this page, so code
// can reach them along with their edits.
const DialogTemplate kYAxisPage{IDD_YAXIS,
                                u"Y-Axis",
                                u"MS Shell Dlg",
                                8,
                                WS_CHILD,
                                260,
                                200,
                                {
                                    {0, u"STATIC", u"&Y-Axis title:", kChild, 7, 10, 46, 8},
                                    {kYTitle, u"EDIT", u"", kEdit, 56, 8, 136, 12},
                                    {kYTitleFont, u"BUTTON", u"&Font...", kPush, 198, 7, 50, 14},
                                    {kYUnits, u"BUTTON", u"Y-&axis units", kCheck, 56, 24, 80, 10},
                                    {0, u"BUTTON", u"Gridlines", kGroup, 7, 38, 246, 50},
                                    {kGridlines, u"BUTTON", u"&Gridlines", kCheck, 14, 50, 50, 10},
                                    {0, u"STATIC", u"&Color:", kChild, 70, 51, 24, 8},
                                    {kGridColor, u"BUTTON", u"", kColour, 96, 48, 36, 14},
                                    {0, u"STATIC", u"&Weight:", kChild, 140, 51, 28, 8},
                                    {kGridWeight, u"COMBOBOX", u"", kList, 170, 49, 70, 60},
                                    {kInterlaced, u"BUTTON", u"Interlace&d", kCheck, 14, 70, 50, 10},
                                    {0, u"STATIC", u"A&lternate color:", kChild, 70, 71, 56, 8},
                                    {kAlternate, u"BUTTON", u"", kColour, 128, 68, 36, 14},
                                    {0, u"BUTTON", u"Scale", kGroup, 7, 92, 246, 88},
                                    {kAutoScale, u"BUTTON", u"A&uto scale", kCheck, 14, 104, 50, 10},
                                    {kScaleFont, u"BUTTON", u"Scale F&ont...", kPush, 180, 102, 64, 14},
                                    {kYMinLabel, u"STATIC", u"M&inimum:", kChild, 14, 122, 40, 8},
                                    {kYMin, u"EDIT", u"", kEdit, 60, 120, 60, 12},
                                    {kYMaxLabel, u"STATIC", u"Ma&ximum:", kChild, 14, 140, 40, 8},
                                    {kYMax, u"EDIT", u"", kEdit, 60, 138, 60, 12},
                                    {kYStepLabel, u"STATIC", u"&Step:", kChild, 14, 158, 40, 8},
                                    {kYStep, u"EDIT", u"", kEdit, 60, 156, 60, 12},
                                    {0, u"STATIC", u"Decimal &places:", kChild, 130, 122, 56, 8},
                                    {kDecimals, u"EDIT", u"", kEdit, 190, 120, 30, 12},
                                    {kYDefaults, u"BUTTON", u"&Restore Defaults", kPush, 180, 184, 72, 14},
                                }};

// Registers the pages while the program's static objects are set up, before a sheet can ask for
// them. The value itself does not matter, just the call behind it. Objects in one source file are
// initialised from top to bottom, so this must stay below the four templates.
const bool kRegistered = [] {
    for (const DialogTemplate* page : {&kChartPage, &kSeriesPage, &kXAxisPage, &kYAxisPage})
        RegisterDialogTemplate(page);
    return true;
}();

// One slot shared by all sheets. As a local static it is built on first use, so it is ready even
// for a call made during start-up. The reference lets callers both read and exchange it.
CGraphPropertySheet::Runner& RunnerSlot()
{
    static CGraphPropertySheet::Runner runner;
    return runner;
}

// Built and shared in the same way as the runner's slot; an empty sink means that nobody is told.
CGraphPropertySheet::ClipChangeSink& SinkSlot()
{
    static CGraphPropertySheet::ClipChangeSink sink;
    return sink;
}

} // namespace

// For a graph that may have a saved report. The clip page starts from the clip part of the report,
// or from an empty clip when there is none. The shared pointer keeps the report alive as long as
// the sheet. Both page flags must be set before AddPages reads them.
CGraphPropertySheet::CGraphPropertySheet(CTavexStudy* study, const std::shared_ptr<CReportClip>& report,
                                         ITavexAnalysisSet* set, CGraphWndBase* graph, bool clipPropertiesOnly,
                                         bool noClipPage, UINT captionId, CWnd* parent, UINT firstPage)
    : CPropertySheet(LoadText(captionId).GetString(), parent, firstPage), m_captionId(captionId),
      m_chartPage(set, graph), m_seriesPage(set, graph), m_xAxisPage(set, graph), m_yAxisPage(set, graph),
      m_clipPage(report ? static_cast<const CGraphClip&>(*report) : CGraphClip()), m_analysisSet(set),
      m_graphWnd(graph), m_report(report), m_study(study), m_clipPropertiesOnly(clipPropertiesOnly),
      m_noClipPage(noClipPage)
{
    if (m_report)
        m_workingReport = *m_report;
    // The target is a member of the sheet, so it lives as long as the page does. It is set even
    // without a report, and the page then writes into an empty working copy.
    m_clipPage.SetTargetClip(&m_workingReport);
    AddPages();
}

// For a report definition: no saved report is attached and the clip page is left out, so Apply
// ends with the base class's handling and ApplyToSavedGraph is not reached.
CGraphPropertySheet::CGraphPropertySheet(UINT captionId, CGraphWndBase* graph, ITavexAnalysisSet* analysis,
                                         CReportDefinition* definition, CWnd* parent)
    : CPropertySheet(LoadText(captionId).GetString(), parent, 0), m_captionId(captionId), m_chartPage(analysis, graph),
      m_seriesPage(analysis, graph), m_xAxisPage(analysis, graph), m_yAxisPage(analysis, graph),
      m_clipPage(CGraphClip()), m_analysisSet(analysis), m_graphWnd(graph), m_definition(definition),
      m_clipPropertiesOnly(false), m_noClipPage(true)
{
    AddPages();
}

CGraphPropertySheet::~CGraphPropertySheet() = default;

// The flags decide the page numbers that the first-page argument counts on. With all pages, the
// clip page is number 4 after the chart, series, X and Y pages; with clip properties alone it is
// number 0. Both flags set together leave a sheet without pages. The pages are members and are
// added by address.
void CGraphPropertySheet::AddPages()
{
    if (!m_clipPropertiesOnly) {
        AddPage(&m_chartPage);
        AddPage(&m_seriesPage);
        AddPage(&m_xAxisPage);
        AddPage(&m_yAxisPage);
    }
    if (!m_noClipPage)
        AddPage(&m_clipPage);
}

// Hands back the former runner so that the caller can restore it; an empty one brings back the
// normal modal loop.
CGraphPropertySheet::Runner CGraphPropertySheet::SetRunner(Runner runner)
{
    return std::exchange(RunnerSlot(), std::move(runner));
}

CGraphPropertySheet::ClipChangeSink CGraphPropertySheet::SetClipChangeSink(ClipChangeSink sink)
{
    return std::exchange(SinkSlot(), std::move(sink));
}

// May be called again on an open sheet: an existing window is kept. The pauser is made once, after
// the window is there, so a failed creation does not start one.
BOOL CGraphPropertySheet::Create(CWnd* parent)
{
    if (!GetWidget() && !CPropertySheet::Create(parent))
        return FALSE;
    if (!m_pauser)
        m_pauser = std::make_unique<CPlaybackPauser>();
    return TRUE;
}

// With a runner the sheet is created without a modal loop and the runner's return value becomes
// the result; -1 reports that the window could not be created. Without one, the pauser is made
// before the base class starts its loop.
INT_PTR CGraphPropertySheet::DoModal()
{
    INT_PTR result = IDCANCEL;
    if (RunnerSlot()) {
        if (!Create())
            return -1;
        result = RunnerSlot()(*this);
    } else {
        m_pauser = std::make_unique<CPlaybackPauser>();
        result = CPropertySheet::DoModal();
    }
    // Released as soon as the dialog is done, not when the sheet object goes, since the caller may
    // keep the sheet to read the working copy.
    m_pauser.reset();
    return result;
}

void CGraphPropertySheet::OnButton(int id)
{
    // The clip page writes the working copy that the openers read after OK.
    if (id == IDOK && !m_noClipPage && m_clipPage.GetWidget())
        m_clipPage.OnOK();
    // For OK the clip page is written before this call, because the base class may close the sheet
    // and take the page's controls with it. For Apply the base class goes first, so that the graph
    // pages have had their turn before the window's appearance is captured below.
    CPropertySheet::OnButton(id);
    if (id != ID_APPLY_NOW || m_noClipPage)
        return;
    // A page that has no window yet has no input to collect, so the working copy stays as it was.
    if (m_clipPage.GetWidget())
        m_clipPage.OnOK();
    ApplyToSavedGraph();
}

// Carries the clip data and the window's appearance into the report. The study is marked and the
// sink called just when one of the two differs, so pressing Apply twice without a change does
// nothing the second time.
void CGraphPropertySheet::ApplyToSavedGraph()
{
    if (!m_report)
        return;
    std::vector<CGraphWndSettings> records;
    // Without stored appearance records the method ends here, before the clip data is copied as
    // well.
    if (!m_report->GetSettings(records) || records.empty())
        return;
    const int kind = m_report->GetCurrentKind();
    // There are four record places for six kinds. The distribution kinds share those of the mean
    // kinds: 0 and 4 use record 0, 1 and 5 use record 1, while the detail kinds 2 and 3 have their
    // own. A kind outside the six falls to record 0.
    const size_t index = kind == 1 || kind == 5 ? 1 : kind == 2 ? 2 : kind == 3 ? 3 : 0;
    bool changed = false;
    if (!m_workingReport.IsSamePicture(*m_report)) {
        *m_report = m_workingReport;
        changed = true;
    }
    // The sheet may run without a live graph window; then the clip data alone is saved.
    if (m_graphWnd && m_graphWnd->GetSafeHwnd()) {
        CGraphWndSettings captured;
        m_graphWnd->GetSettings(captured);
        // A shorter list is not extended: with two records, kind 3 has no place and its appearance
        // is not stored.
        if (index < records.size() && records[index] != captured) {
            records[index] = captured;
            m_report->SetSettings(records);
            changed = true;
        }
    }
    if (!changed)
        return;
    // The study is looked up by the report's own id in the open project, and that one is
    // preferred. The study given to the constructor serves when no project is open or the id is
    // not found there.
    GUID studyGuid = GUID_NULL;
    m_report->GetStudyGuid(studyGuid);
    CTavexStudy* study = m_study;
    if (CManagerProject* project = CManagerProject::GetExistingInstance())
        if (CTavexStudy* found = project->FindStudy(studyGuid))
            study = found;
    if (study)
        study->SetModified(true);
    // Comes after the report is complete, so the sink sees the new values; the study it gets may
    // be null.
    if (SinkSlot())
        SinkSlot()(m_report, study, m_clipPropertiesOnly);
    // Page and working copy start again from what was just saved. Without this the working copy
    // would still be the state from before SetSettings, and a later Apply that assigns it to the
    // report would bring that state back.
    m_clipPage.LoadFromClip(*m_report);
    m_workingReport = *m_report;
}
