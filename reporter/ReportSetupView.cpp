/*
 * Drives the panel where a user picks an analysis category and metric, narrows it to recordings
 * and tasks, and chooses how the results are graphed. User actions arrive through OnCommand and
 * OnNotify, go from the controls into m_definition and m_kind, and mostly end in RunAnalysis,
 * which hands the results to m_host. Opening a graph runs the other way: the stored clip fills
 * those members and LoadControls writes them to the controls. m_opened, m_working, m_fromTemplate,
 * m_newGraph and m_modified decide how a save or close behaves. While m_suppressed is set, changes
 * made by the code itself are not treated as user edits.
 */
#include <reporter/FillItems_p.h>
#include <reporter/ReportGraphView.h>
#include <reporter/ReportSetupView.h>
#include <reporter/ReportStudy.h>
#include <reporter/ReportTemplates.h>

#include <analysis/CTavexAnalysisSet.h>
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <project/TavexStudy.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/DialogUnits.h>
#include <platform/win/ui/RichEditCtrl.h>
#include <platform/win/ui/Static.h>
#include <platform/win/ui/Windowing.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

#include <algorithm>

using tavex::reporter::LoadText;

namespace {

// Dialog control ids, shared by the template, the message handlers and Layout. kCategory and
// kMetric have no template entry, because OnInitialUpdate creates those two buttons itself.
enum : int {
    kCategory = 1631,
    kMetric = 1629,
    kCategoryLabel = 1745,
    kMetricLabel = 1746,
    kMean = 1762,
    kDescription = 1730,
    kEditMetric = 1675,
    kByParticipant = 1623,
    kByTask = 1622,
    kAllRecordings = 1615,
    kRecordings = 1613,
    kAllTasks = 1617,
    kNoTasks = 1744,
    kEntireRecording = 1632,
    kTasks = 1616,
};

constexpr UINT IDS_QUESTION_SAVE = 1039, IDS_UNNAMED_GRAPH = 1040, IDS_BY_TASK = 1162, IDS_BY_QUESTION = 1163,
               IDS_SELECT_TYPE = 1164, IDS_OPEN_PROJECT_FIRST = 884;

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Positions are dialog units, not pixels, and Layout moves most of these controls again at run
// time. kNoTasks and kTasks share one rectangle; UpdateControls shows at most one of them, and
// kNoTasks starts without WS_VISIBLE.
const DialogTemplate kSetupTemplate{
    CReportSetupView::kTemplateId,
    u"",
    u"MS Shell Dlg",
    8,
    WS_CHILD,
    468,
    113,
    {
        {kCategoryLabel, u"STATIC", u"Select an analysis type", kChild | SS_CENTER, 4, 84, 70, 18},
        {kMetricLabel, u"STATIC", u"Select a metric", kChild | SS_CENTER, 78, 84, 70, 18},
        {kMean, u"BUTTON", u"A&verage (Mean) of", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 156, 4, 120, 10},
        {kDescription, u"EDIT", u"", kChild | WS_BORDER | ES_MULTILINE | ES_READONLY, 156, 16, 128, 66},
        {kEditMetric, u"BUTTON", u"E&dit Metric...", kChild | WS_TABSTOP, 226, 66, 54, 14},
        {kByParticipant, u"BUTTON", u"by &Participant", kChild | WS_TABSTOP | BS_AUTORADIOBUTTON | WS_GROUP, 158, 86,
         60, 10},
        {kByTask, u"BUTTON", u"by &Task", kChild | WS_TABSTOP | BS_AUTORADIOBUTTON, 222, 86, 60, 10},
        {kAllRecordings, u"BUTTON", u"All &recordings", kChild | WS_TABSTOP | BS_AUTOCHECKBOX | WS_GROUP, 292, 4, 80,
         10},
        {kRecordings, u"SysListView32", u"", kChild | WS_BORDER | WS_TABSTOP | LVS_REPORT, 288, 16, 86, 92},
        {kAllTasks, u"BUTTON", u"A&ll tasks", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 382, 4, 80, 10},
        {kNoTasks, u"STATIC",
         u"No tasks have been logged.\nBefore graphing results, you must log tasks in your recordings.", WS_CHILD, 378,
         16, 86, 80},
        {kTasks, u"SysListView32", u"", kChild | WS_BORDER | WS_TABSTOP | LVS_REPORT, 378, 16, 86, 80},
        {kEntireRecording, u"BUTTON", u"&Use entire recording", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 382, 98, 80, 10},
    }};

// Registers the template during static initialisation, before a view can ask for it by id. It must
// stay below kSetupTemplate, since objects in one source file are initialised in the order of
// their definitions. The registry receives a pointer, which stays valid because the template has
// static storage.
const bool kRegistered = [] {
    RegisterDialogTemplate(&kSetupTemplate);
    return true;
}();

// Holds the replaceable name prompt that ChooseName consults. As a function-local static it is
// created on first use, so it doesn't depend on the initialisation order of other globals. An
// empty slot means the normal dialog is used.
CReportSetupView::NameChooser& ChooserSlot()
{
    static CReportSetupView::NameChooser chooser;
    return chooser;
}

// The survey tools by their identities: 1 SUS, 2 answer frequency, 3 average scores.
int SurveyKindOf(const GUID& tool)
{
    static const GUID kSus = {0x60F09E57, 0x33DD, 0x494E, {0xB5, 0x95, 0x5B, 0xCF, 0x61, 0x0D, 0xEB, 0x4A}};
    static const GUID kFrequency = {0xD072BC03, 0x29A3, 0x49A4, {0xAD, 0x2A, 0xC5, 0x58, 0xD8, 0x04, 0xCD, 0xC9}};
    static const GUID kScores = {0x1E1E2672, 0xA275, 0x4C3E, {0xAE, 0x3A, 0x56, 0x6B, 0x9C, 0x35, 0x24, 0xF3}};
    return tool == kSus ? 1 : tool == kFrequency ? 2 : tool == kScores ? 3 : 0;
}

// Ties the cursor to a scope, so each return path of RunAnalysis restores it. Qt stacks override
// cursors, which lets nested runs pair up correctly.
struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

CString ImageFolder()
{
    return CString(QCoreApplication::applicationDirPath() + QStringLiteral("/Graph_Images/"));
}

} // namespace

CReportSetupView::CReportSetupView()
    : CFormView(kTemplateId), m_recordings(true, true, true, true), m_tasks(true, true, true, true)
{
}

CReportSetupView::~CReportSetupView()
{
    // Gives back the reference that SetStudy took with AddRef.
    if (m_study)
        m_study->Release();
}

// Installs a chooser and returns the previous one, so a caller can put it back afterwards. Passing
// an empty chooser brings the dialog back.
CReportSetupView::NameChooser CReportSetupView::SetNameChooser(NameChooser chooser)
{
    return std::exchange(ChooserSlot(), std::move(chooser));
}

// ---- controls ----

void CReportSetupView::Show(int id, bool show)
{
    // Some controls have a CWnd wrapper and others exist just as a Qt widget, so the widget is the
    // fallback. An id with neither is ignored.
    if (CWnd* item = GetDlgItem(id))
        item->ShowWindow(show ? SW_SHOW : SW_HIDE);
    else if (QWidget* widget = GetDlgItemWidget(id))
        widget->setVisible(show);
}

void CReportSetupView::Enable(int id, bool enable)
{
    if (QWidget* widget = GetDlgItemWidget(id))
        widget->setEnabled(enable);
}

bool CReportSetupView::IsShown(int id) const
{
    // isHidden reports the control's own show or hide state. isVisible would also turn false
    // whenever a parent is not on screen, and ReadControls would then work out the wrong graph
    // kind.
    QWidget* widget = GetDlgItemWidget(id);
    return widget && !widget->isHidden();
}

bool CReportSetupView::IsOn(int id) const
{
    return IsDlgButtonChecked(id) != 0;
}

void CReportSetupView::SetOn(int id, bool on)
{
    CheckDlgButton(id, on ? 1u : 0u);
}

void CReportSetupView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    // The setup inside runs once, because subclassing the lists or creating the buttons a second
    // time would duplicate them. The steps after it can be repeated on a later initial update.
    if (!m_recordings.GetSafeHwnd()) {
        m_recordings.SubclassDlgItem(kRecordings, this);
        m_tasks.SubclassDlgItem(kTasks, this);
        for (CCheckListCtrl* list : {&m_recordings, &m_tasks}) {
            list->SetExtendedStyle(list->GetExtendedStyle() | 0x404);
            CRect client;
            list->GetClientRect(&client);
            list->InsertColumn(0, u"AnyName", 0, client.Width());
        }
        // The two buttons are placed in the same dialog units as the template. Each ends at unit 4
        // + 78 = 82, two units above its label at 84.
        const tavex::win::DialogBaseUnits units = tavex::win::GetDialogBaseUnits(GetChildParent()->font());
        const QRect category = tavex::win::MapDialogRect(units, 4, 4, 70, 78);
        const QRect metric = tavex::win::MapDialogRect(units, 78, 4, 70, 78);
        // QRect::right() and bottom() name the last pixel inside the rectangle, while CRect holds
        // the edge just past it. A left of 10 and a width of 100 give right() = 109, so the CRect
        // needs 110.
        m_category.Create(u"Cate&gory", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                          CRect(category.left(), category.top(), category.right() + 1, category.bottom() + 1), this,
                          kCategory);
        m_metric.Create(u"&Metric", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                        CRect(metric.left(), metric.top(), metric.right() + 1, metric.bottom() + 1), this, kMetric);
    }
    // The width of 690 must match the minimum used in Layout, otherwise the scroll range and the
    // placed controls would disagree.
    SetScrollSizes(MM_TEXT, SIZE{690, 0});
    const CString folder = ImageFolder();
    m_category.SetNoneItem(m_category.GetWindowText(), folder + u"CreateGraph.png");
    m_metric.SetNoneItem(GetDlgItemText(kMetricLabel), folder + u"CreateGraph.png");
    m_category.SetDefaultImage(u"", folder + u"UndefinedGraph.emf");
    m_metric.SetDefaultImage(u"", folder + u"UndefinedGraph.emf");
    // The catalog has to be loaded before FillCategories, which reads its names and images from
    // it.
    m_catalog.LoadTools();
    FillCategories();
    UpdateControls();
    Layout();
}

// The first analysis in the definition that is a known survey decides the result. Entries that
// can't be read are skipped, and 0 means no survey is present.
int CReportSetupView::GetSurveyAnalysisKind() const
{
    for (int i = 0; i < m_definition.GetSize(); ++i) {
        GUID tool = GUID_NULL;
        if (m_definition.GetAnalysis(i, &tool, nullptr))
            if (const int kind = SurveyKindOf(tool))
                return kind;
    }
    return 0;
}

bool CReportSetupView::GetWorkingDefinition(CReportDefinition& out) const
{
    out = m_definition;
    return true;
}

bool CReportSetupView::IsMeanEnabled() const
{
    QWidget* mean = GetDlgItemWidget(kMean);
    QWidget* byTask = GetDlgItemWidget(kByTask);
    return mean && byTask && mean->isEnabled();
}

bool CReportSetupView::IsByTaskEnabled() const
{
    QWidget* byTask = GetDlgItemWidget(kByTask);
    return byTask && GetDlgItemWidget(kMean) && byTask->isEnabled();
}

// The mean box is shown just for result type 1 while the all tasks box follows m_resultsValid, so
// this combination means valid results of another type.
bool CReportSetupView::IsDistributionLayout() const
{
    return !IsShown(kMean) && IsShown(kAllTasks);
}

// Copies the controls into m_definition and derives m_kind. The kinds are 0 and 1 for means, 2 and
// 3 for plain values, 4 and 5 for distributions; in each pair the odd number is by participant.
// LoadControls is the inverse.
void CReportSetupView::ReadControls()
{
    m_definition.SetAllRecordingsAndTasks(IsOn(kAllRecordings), IsOn(kAllTasks));
    m_definition.SetUseEntireRecording(IsOn(kEntireRecording));
    std::vector<GUID> recordings;
    for (int i = 0; i < m_recordings.GetItemCount(); ++i) {
        // The item data is an index into m_recordingGuids, not the row number. The range check
        // covers a row whose index no longer fits the list.
        const auto index = static_cast<size_t>(m_recordings.GetItemData(i));
        if (m_recordings.GetCheck(i) && index < m_recordingGuids.size())
            recordings.push_back(m_recordingGuids[index]);
    }
    std::vector<UINT> taskIds;
    for (int i = 0; i < m_tasks.GetItemCount(); ++i)
        if (m_tasks.GetCheck(i))
            taskIds.push_back(static_cast<UINT>(m_tasks.GetItemData(i)));
    m_definition.SetSelection(taskIds, recordings);
    // On a hidden panel the mean box doesn't tell which layout applies, so m_kind keeps its value.
    // The selection above has already been stored by then.
    if (!GetWidget() || GetWidget()->isHidden())
        return;
    const bool byParticipant = IsOn(kByParticipant);
    const bool sus = GetSurveyAnalysisKind() == 1;
    // A hidden mean box stands for the distribution layout. With the box shown but off, by
    // participant gives 2 + 1 = 3; with it on, the same choice gives 1. SUS has no by task or by
    // participant choice, its radio buttons being hidden, so it is fixed at 3 without the mean and
    // 0 with it.
    if (!IsShown(kMean))
        m_kind = 4 + (byParticipant ? 1 : 0);
    else if (!IsOn(kMean))
        m_kind = sus ? 3 : 2 + (byParticipant ? 1 : 0);
    else
        m_kind = byParticipant && !sus ? 1 : 0;
}

// Writes m_definition and m_kind to the controls. With withCategory set it also rebuilds the
// category and metric selection, and for a known category that goes through FillMetrics and so
// runs the analysis.
void CReportSetupView::LoadControls(bool withCategory)
{
    // The former value is restored at the end instead of plain false, because calls nest:
    // FillMetrics runs RunAnalysis, which may call LoadControls again, and SetStudy holds the flag
    // around its own call. Clearing it early would let the remaining check changes count as user
    // edits.
    const bool was = m_suppressed;
    m_suppressed = true;
    SetOn(kAllRecordings, m_definition.GetAllRecordings());
    SetOn(kAllTasks, m_definition.GetAllTasks());
    SetOn(kEntireRecording, m_definition.GetUseEntireRecording());
    std::vector<GUID> recordings;
    m_definition.GetRecordings(recordings);
    for (int i = 0; i < m_recordings.GetItemCount(); ++i) {
        const auto index = static_cast<size_t>(m_recordings.GetItemData(i));
        // A stored recording that has no row in the list is simply not shown as checked;
        // m_definition is not altered here.
        const bool on = index < m_recordingGuids.size() &&
                        std::find(recordings.begin(), recordings.end(), m_recordingGuids[index]) != recordings.end();
        m_recordings.SetCheck(i, on);
    }
    std::vector<UINT> taskIds;
    m_definition.GetTaskIds(taskIds);
    for (int i = 0; i < m_tasks.GetItemCount(); ++i) {
        const auto id = static_cast<UINT>(m_tasks.GetItemData(i));
        m_tasks.SetCheck(i, std::find(taskIds.begin(), taskIds.end(), id) != taskIds.end());
    }
    SetOn(kMean, m_kind == 0 || m_kind == 1);
    const bool byParticipant = m_kind == 1 || m_kind == 3 || m_kind == 5;
    SetOn(kByParticipant, byParticipant);
    SetOn(kByTask, !byParticipant);
    UpdateMetricDescription();
    if (withCategory) {
        std::vector<int> ids;
        m_catalog.GetAnalysisIDs(ids, true);
        // The first chosen analysis supplies both category and tool. With none chosen, -1 clears
        // the selection and the metric list is emptied without running an analysis.
        const int category = ids.empty() ? -1 : m_catalog.GetAnalysisCategory(ids.front());
        m_category.SelectById(category);
        m_category.SetWindowText(m_category.GetSelectedText());
        int tool = -1;
        GUID toolId = GUID_NULL;
        if (!ids.empty() && m_catalog.GetAnalysisToolID(ids.front(), toolId))
            tool = m_catalog.FindToolIndex(toolId);
        if (category >= 0) {
            FillMetrics(category, tool);
        } else {
            m_metric.RemoveAllItems(true);
        }
    }
    m_suppressed = was;
}

// Recomputes enabled and shown states from the current members, so it can be called after any
// change. It doesn't touch the check marks.
void CReportSetupView::UpdateControls()
{
    const int a = m_definition.GetSize();
    const int s = GetSurveyAnalysisKind();
    const bool study = m_study != nullptr;
    const bool metric = m_metric.GetSafeHwnd() && study && m_metric.GetSelectedId() != -1;
    const bool v = m_resultsValid;
    // Without a host the result type counts as 1, which keeps the mean box available.
    const int r = m_host ? m_host->GetResultType() : 1;
    std::vector<int> selected;
    m_catalog.GetAnalysisIDs(selected, true);
    // With nothing selected in the catalog this is true, but the edit button still needs at least
    // one analysis in the definition.
    const bool options = selected.empty() || m_catalog.AnalysisHasOptions(selected.front());
    Show(kEditMetric, a > 0 && options);
    const bool report = static_cast<bool>(GetCurrentReport());
    const bool categoryItems = study && m_category.GetSafeHwnd() && m_category.GetPopupMenu().GetMenuItemCount() > 0;
    const bool metricItems = study && m_metric.GetSafeHwnd() && m_metric.GetPopupMenu().GetMenuItemCount() > 0;
    for (int id : {kCategory, kCategoryLabel}) {
        Enable(id, categoryItems);
        Show(id, report);
    }
    for (int id : {kMetric, kMetricLabel}) {
        Enable(id, metricItems);
        Show(id, metricItems);
    }
    for (int id : {kAllRecordings, kEntireRecording}) {
        Enable(id, a > 0 && study);
        Show(id, v);
    }
    // A survey disables the task controls, since AdjustForSurvey empties the task selection for
    // it.
    Enable(kAllTasks, a > 0 && study && s == 0);
    Show(kAllTasks, v);
    Enable(kRecordings, a > 0 && !m_definition.GetAllRecordings());
    Show(kRecordings, v);
    Enable(kTasks, a > 0 && !m_definition.GetAllTasks() && s == 0);
    // The task list and the message share one place. With valid results and a study, the item
    // count picks one: 0 rows shows the message, 1 or more shows the list. Without a study the
    // list is shown even when empty.
    Show(kTasks, v && (!study || m_tasks.GetItemCount() > 0));
    Show(kNoTasks, v && study && m_tasks.GetItemCount() == 0);
    Show(kDescription, metric);
    Enable(kMean, a > 0 && r == 1);
    Show(kMean, v && r == 1);
    SetDlgItemText(kByTask, LoadText(s ? IDS_BY_QUESTION : IDS_BY_TASK));
    for (int id : {kByTask, kByParticipant}) {
        Enable(id, a > 0);
        Show(id, v && s != 1);
    }
    if (m_host)
        m_host->EnableNewGraphButton(study);
    RefreshPatchColors();
}

// ---- running ----

ITavexAnalysisSet* CReportSetupView::CreateAnalysisSet(std::vector<int>& ids)
{
    std::vector<HRESULT> results;
    CTavexAnalysisSet* set = m_catalog.CreateAnalysisSet(&results);
    m_catalog.GetAnalysisIDs(ids, true);
    // An entry that failed counts as a negative id.
    for (size_t i = 0; i < results.size() && i < ids.size(); ++i)
        if (FAILED(results[i]))
            ids[i] = -1;
    return set;
}

// Runs the analyses in m_definition and passes the outcome to the host. The catalog is reloaded
// from m_definition first, so a choice made in the catalog must already have been written back
// with SaveToReport or it is lost. Returns false when the definition can't be loaded; true doesn't
// promise valid results, which m_resultsValid records.
bool CReportSetupView::RunAnalysis(bool autoTitles)
{
    WaitCursor wait;
    m_resultsValid = false;
    m_catalog.SetProject(m_study);
    BuildTaskGroups(m_definition, m_study);
    if (!m_catalog.LoadFromReport(m_definition, false, true)) {
        UpdateControls();
        return false;
    }
    std::vector<int> ids;
    ITavexAnalysisSet* set = CreateAnalysisSet(ids);
    // One failed analysis makes the whole run invalid, and so does an empty list. UpdateControls
    // then hides the selection controls.
    m_resultsValid = !ids.empty() && std::none_of(ids.begin(), ids.end(), [](int id) { return id < 0; });
    bool kindChanged = false;
    int count = 0;
    if (set && SUCCEEDED(set->GetResultCount(&count))) {
        CComPtr<IEnumTavexAnalysisResult> results;
        CComPtr<ITavexAnalysisResult> first;
        ULONG fetched = 0;
        int type = 0;
        if (SUCCEEDED(set->EnumResults(&results)) && results && results->Next(1, &first, &fetched) == S_OK && first &&
            SUCCEEDED(first->GetResultType(&type))) {
            // The first result's type corrects m_kind when the graph layout no longer fits. Type 2
            // needs a distribution, so 0 and 2 become 4 while 1 and 3 become 5. Type 1 turns 4
            // into 0 and 5 into 1. By task or by participant survives either way, but the mean
            // setting doesn't: 3 goes to 5 and returns as 1.
            const int before = m_kind;
            if (type == 2 && (m_kind == 0 || m_kind == 2))
                m_kind = 4;
            else if (type == 2 && (m_kind == 1 || m_kind == 3))
                m_kind = 5;
            else if (type == 1 && m_kind == 4)
                m_kind = 0;
            else if (type == 1 && m_kind == 5)
                m_kind = 1;
            kindChanged = before != m_kind;
        }
    }
    // The host is told even when the set is null. Results go first and the graph kind second, and
    // the controls are rewritten just when m_kind was changed above.
    if (m_host) {
        m_host->ShowResults(set, m_definition, m_modified && m_opened, m_modified || m_opened || m_fromTemplate,
                            autoTitles);
        m_host->ShowGraphKind(m_kind, false);
        if (kindChanged)
            LoadControls(false);
    }
    // The set is released after the host has been handed it, because this function holds the
    // reference from CreateAnalysisSet.
    if (set)
        set->Release();
    UpdateControls();
    return true;
}

// Marks the graph as changed, but only if there is one: opened, from a template or new. With
// notifyFrame false the host isn't told here, which suits a caller that runs the analysis next,
// since that reports the same flags.
void CReportSetupView::SetModified(bool notifyFrame)
{
    if (m_opened || m_fromTemplate || m_newGraph)
        m_modified = true;
    if (notifyFrame && m_host)
        m_host->SetSaveState(m_modified && m_opened, m_modified || m_opened);
}

// Brings the definition and kind into a form a survey can use; without a survey nothing changes.
// Entire recordings are used, the tasks are cleared and the chosen recordings are kept. SUS turns
// kind 1 into 0, and 2 or 4 into 3. The other surveys end on a mean: 2 and 4 become 0, while 3 and
// 5 become 1.
void CReportSetupView::AdjustForSurvey()
{
    const int survey = GetSurveyAnalysisKind();
    if (!survey)
        return;
    const bool sus = survey == 1;
    m_definition.SetUseEntireRecording(true);
    m_definition.SetAllRecordingsAndTasks(m_definition.GetAllRecordings(), false);
    std::vector<GUID> recordings;
    m_definition.GetRecordings(recordings);
    m_definition.SetSelection({}, recordings);
    if (m_kind == 1 && sus)
        m_kind = 0;
    else if ((m_kind == 3 || m_kind == 5) && !sus)
        m_kind = 1;
    else if (m_kind == 2 || m_kind == 4)
        m_kind = sus ? 3 : 0;
}

// Tries the plain name first, then numbers it from 1. If the base name and its "(1)" form are both
// taken, the loop formats and returns the "(2)" form. Without a study there is nothing to clash
// with.
CString CReportSetupView::MakeUniqueName() const
{
    const CString base = LoadText(IDS_UNNAMED_GRAPH);
    if (!m_study)
        return base;
    CString name = base;
    for (int n = 1; m_study->FindGraphByName(name); ++n)
        name.Format(u"%s(%d)", base.GetString(), n);
    return name;
}

// Forgets the remembered metric of each category but keeps the list's length, which FillCategories
// sets.
void CReportSetupView::ResetLastMetrics()
{
    std::fill(m_lastMetric.begin(), m_lastMetric.end(), -1);
}

void CReportSetupView::UpdateTitles()
{
    if (m_host)
        m_host->SetGraphTitles(m_definition.GetName());
}

// Starts an unsaved graph in m_working. For a template the caller must have filled m_definition,
// m_kind and m_settings already; otherwise name, selection and settings are reset here.
// m_fromTemplate and m_newGraph end up as opposites, and either one sends a later save through
// SaveGraphAs. Returns false without a study.
bool CReportSetupView::NewGraph(bool fromTemplate)
{
    if (!m_study)
        return false;
    if (!fromTemplate) {
        m_definition.SetName(MakeUniqueName());
        AdjustForSurvey();
        m_definition.SetAllRecordingsAndTasks(true, true);
        m_definition.SetUseEntireRecording(false);
        m_settings.clear();
    }
    m_working = std::make_shared<CReportClip>(m_definition, m_settings, m_kind, m_study->GetStudyGUID());
    ResetLastMetrics();
    m_catalog.LoadFromReport(m_definition, true, false);
    m_fromTemplate = fromTemplate;
    m_modified = false;
    m_newGraph = !fromTemplate;
    UpdateTitles();
    return true;
}

// Returns the message box answer, except that a Yes whose naming step is cancelled comes back as
// IDCANCEL. Callers therefore need to test just IDCANCEL to know whether to stop.
int CReportSetupView::AskToSave(bool selectTreeNode)
{
    CString question;
    question.Format(LoadText(IDS_QUESTION_SAVE), m_definition.GetName().GetString());
    const int answer = AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDYES) {
        const int saved = m_fromTemplate || m_newGraph ? SaveGraphAs(nullptr, !selectTreeNode) : SaveGraph();
        if (saved == 2)
            return IDCANCEL;
    }
    return answer;
}

// Clears the category, metric and analyses before NewGraph, so the new graph starts without a
// metric. m_opened is dropped only after NewGraph succeeds; without a study the earlier link
// stays.
void CReportSetupView::StartNewGraph()
{
    if (m_modified && AskToSave(true) == IDCANCEL)
        return;
    m_category.RemoveAllItems(false);
    FillCategories();
    m_category.SetWindowText(m_category.GetSelectedText());
    m_metric.RemoveAllItems(true);
    m_definition.ClearAnalyses();
    m_catalog.ClearAnalyses();
    if (NewGraph(false)) {
        m_opened.reset();
        LoadControls(true);
        if (m_host)
            m_host->CollectGraphSettings(m_settings);
        SelectGraphFolderInTree();
    }
    UpdateControls();
}

void CReportSetupView::SelectGraphFolderInTree()
{
    if (m_host && m_study)
        m_host->SelectGraphFolder(m_study);
}

// Makes a stored graph the current one, or clears the panel when given null. Unsaved changes are
// offered for saving first, and a cancel leaves the current graph in place.
void CReportSetupView::OpenGraph(const std::shared_ptr<CReportClip>& graph)
{
    // Selecting the open graph again must not reload it, as that would throw away unsaved edits.
    // Null is never caught here, so clearing goes through even with nothing open.
    if (graph && graph == m_opened)
        return;
    if (m_modified) {
        // Starts as a cancel, so the path that skips the question still refuses the switch.
        int answer = IDCANCEL;
        if (graph.get() != m_refused || !m_refused)
            answer = AskToSave(false);
        if (answer == IDCANCEL) {
            // A second refusal of the same graph is taken without asking,
            // and the one after that asks again.
            m_refused = m_refused ? nullptr : graph.get();
            if (m_host) {
                // The tree selection has already moved to the other graph, so it is put back on
                // what the panel still shows.
                if (m_opened)
                    m_host->SelectReportClipNode(m_opened);
                else
                    SelectGraphFolderInTree();
            }
            return;
        }
    }
    m_refused = nullptr;
    ResetLastMetrics();
    m_working.reset();
    m_opened = graph;
    if (graph) {
        if (!graph->GetDefinition(m_definition) || !graph->GetSettings(m_settings))
            return;
        m_kind = graph->GetCurrentKind();
        // Comes after the kind is read, since it may replace that kind, and before the catalog is
        // loaded from the adjusted definition.
        AdjustForSurvey();
    } else {
        m_definition.ClearAnalyses();
        m_definition.ResetSelection();
        m_definition.SetName(u"");
        m_definition.SetMetric(u"");
    }
    m_catalog.LoadFromReport(m_definition, true, false);
    // Cleared before LoadControls, because that can run the analysis, which passes these flags on
    // to the host as the save state.
    m_fromTemplate = m_modified = m_newGraph = false;
    LoadControls(true);
    if (m_host) {
        m_host->ShowGraphKind(m_kind, false);
        m_host->ApplyGraphSettings(m_settings);
    }
    UpdateTitles();
    UpdateControls();
}

// Starts a new graph from a template. The template itself is only read. Returns false when no
// study is set or the user cancels the save question.
bool CReportSetupView::OpenTemplate(const CReportClip& graphTemplate)
{
    if (!m_study) {
        AfxMessageBox(IDS_OPEN_PROJECT_FIRST, MB_OK);
        return false;
    }
    if (m_modified && AskToSave(true) == IDCANCEL)
        return false;
    const bool hadGraph = static_cast<bool>(m_opened);
    // Cuts the link to the former graph, so a later save can't overwrite it with the template's
    // contents.
    m_opened.reset();
    graphTemplate.GetDefinition(m_definition);
    // The name must be set after GetDefinition, which has just filled the definition from the
    // template. The selection is reset too, so the graph starts without the template's own.
    m_definition.SetName(MakeUniqueName());
    m_definition.ResetSelection();
    m_kind = graphTemplate.GetCurrentKind();
    AdjustForSurvey();
    graphTemplate.GetSettings(m_settings);
    NewGraph(true);
    LoadControls(true);
    if (m_host) {
        m_host->ShowGraphKind(m_kind, false);
        m_host->ApplyGraphSettings(m_settings);
    }
    // The tree still points at the graph that was open, so it moves to the graph folder.
    if (hadGraph)
        SelectGraphFolderInTree();
    return true;
}

// Empties the panel and the host's results. With ask set, a cancelled question returns false and
// nothing is closed. Pass false when the graph is already gone or has been dealt with, as
// QueryClose does; asking there would call back into QueryClose.
bool CReportSetupView::CloseGraph(bool ask)
{
    if (ask && !QueryClose())
        return false;
    m_opened.reset();
    m_working.reset();
    ResetLastMetrics();
    m_definition.ClearAnalyses();
    m_definition.ResetSelection();
    m_definition.SetMetric(u"");
    m_definition.SetName(u"");
    m_catalog.LoadFromReport(m_definition, true, true);
    m_fromTemplate = m_modified = m_newGraph = false;
    m_resultsValid = false;
    if (m_host)
        m_host->ShowResults(nullptr, m_definition, false, false, false);
    UpdateControls();
    UpdateTitles();
    return true;
}

// Settles unsaved changes. True means the caller may go on: nothing was changed, the save wasn't
// cancelled, or the changes were dropped.
bool CReportSetupView::QueryClose()
{
    if (!m_modified)
        return true;
    CString question;
    question.Format(LoadText(IDS_QUESTION_SAVE), m_definition.GetName().GetString());
    const int answer = AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDYES)
        return (m_fromTemplate || m_newGraph ? SaveGraphAs(nullptr, true) : SaveGraph()) != 2;
    m_modified = m_fromTemplate = m_newGraph = false;
    // Dropping changes means reading the stored graph again. m_opened is reset first because
    // OpenGraph returns at once for the graph that is already open; the local pointer keeps the
    // clip alive meanwhile. A graph with no stored form is closed instead.
    if (std::shared_ptr<CReportClip> saved = m_opened) {
        m_opened.reset();
        OpenGraph(saved);
    } else {
        CloseGraph(false);
    }
    return true;
}

// Returns 1 when saved, 2 when the naming was cancelled and 3 when there is no study. AskToSave
// and QueryClose treat just 2 as a reason to stop.
int CReportSetupView::SaveGraph()
{
    if (m_fromTemplate || m_newGraph)
        return SaveGraphAs(nullptr, false);
    // Kind and settings may have been changed in the graph view itself, so they are fetched before
    // anything is stored.
    if (m_host) {
        m_host->GetShownGraphKind(m_kind);
        m_host->CollectGraphSettings(m_settings);
    }
    if (!m_study)
        return 3;
    // An open graph is rewritten in place and keeps its identity in the study. Otherwise a clip is
    // created, added to the study and becomes the open one.
    if (m_opened) {
        m_opened->SetContents(m_definition, m_settings, m_kind, m_study->GetStudyGUID());
    } else {
        auto graph = std::make_shared<CReportClip>(m_definition, m_settings, m_kind, m_study->GetStudyGUID());
        m_study->AddGraph(graph);
        graph->UpdateImage();
        m_opened = graph;
    }
    m_modified = m_newGraph = false;
    m_study->SetModified(true);
    return 1;
}

// Asks for a name, with the existing graph or template names supplied for comparison. name is both
// the suggestion and the result; when the dialog is cancelled it stays unchanged.
bool CReportSetupView::ChooseName(bool isTemplate, CString& name, CWnd* parent)
{
    std::vector<CString> existing;
    CStringArray names;
    if (isTemplate)
        GetUserTemplateNames(names);
    else if (m_study)
        m_study->GetGraphNames(names);
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        existing.push_back(names[i]);
    if (ChooserSlot()) {
        // The chooser also writes to name, so the suggestion is passed as a separate copy that
        // can't change under it.
        const CString initial = name;
        return ChooserSlot()(initial, isTemplate, existing, name, parent);
    }
    CReportSaveAsDlg dialog(name, isTemplate, parent);
    dialog.SetExistingNames(existing);
    if (dialog.DoModal() != IDOK)
        return false;
    name = dialog.GetName();
    return true;
}

// Saves under a chosen name, with the same return codes as SaveGraph. On success the saved clip
// becomes m_opened. keepTreeSelection leaves the tree alone, for callers that are about to move
// elsewhere.
int CReportSetupView::SaveGraphAs(CWnd* parent, bool keepTreeSelection)
{
    if (!m_study)
        return 3;
    if (m_host) {
        m_host->GetShownGraphKind(m_kind);
        m_host->CollectGraphSettings(m_settings);
    }
    // Kept to tell a rename from a save under the same name once m_definition has the new one.
    const CString before = m_definition.GetName();
    CString name = before;
    if (!ChooseName(false, name, parent))
        return 2;
    m_modified = m_fromTemplate = m_newGraph = false;
    m_definition.SetName(name);
    const GUID study = m_study->GetStudyGUID();
    // A graph with the chosen name is overwritten in place instead of added a second time.
    // Listeners are notified just when the name differs from the one the panel had.
    if (auto existing = std::dynamic_pointer_cast<CReportClip>(m_study->FindGraphByName(name))) {
        m_opened = existing;
        m_opened->SetContents(m_definition, m_settings, m_kind, study);
        if (name != before)
            if (CManagerProject* project = CManagerProject::GetExistingInstance())
                project->NotifyListeners(ProjectChange::Graphs);
    } else {
        std::shared_ptr<CReportClip> graph;
        // With a graph open, a copy takes the new name, so the original stays in the study as it
        // was last stored. Without one, the working clip is moved out of m_working and becomes the
        // saved graph.
        if (m_opened)
            graph = std::make_shared<CReportClip>(*m_opened);
        else
            graph = std::exchange(m_working, nullptr);
        if (!graph)
            graph = std::make_shared<CReportClip>();
        m_opened = graph;
        // The contents go in before the clip joins the study, so it isn't added empty or unnamed.
        m_opened->SetContents(m_definition, m_settings, m_kind, study);
        m_study->AddGraph(m_opened);
        m_opened->UpdateImage();
    }
    m_working.reset();
    m_catalog.LoadFromReport(m_definition, false, false);
    m_study->SetModified(true);
    if (!keepTreeSelection && m_host)
        m_host->SelectReportClipNode(m_opened);
    UpdateTitles();
    return 1;
}

// Stores the current setup as a template and leaves the open graph and its modified state alone.
void CReportSetupView::SaveAsTemplate()
{
    CString name = m_definition.GetName();
    if (!ChooseName(true, name, this))
        return;
    // Name and selection are changed on a copy, so the current graph keeps its own. The null study
    // GUID below leaves the template without a study of its own.
    CReportDefinition definition = m_definition;
    definition.SetName(name);
    definition.ResetSelection();
    if (m_host) {
        m_host->GetShownGraphKind(m_kind);
        m_host->CollectGraphSettings(m_settings);
    }
    CReportClip graph(definition, m_settings, m_kind, GUID_NULL);
    // A refused name or write is reported by the save itself.
    SaveUserTemplate(name, graph);
    if (m_host)
        m_host->RefreshTemplates(false);
}

// Applies a graph kind picked by command, by setting the same controls a user would click.
// Commands outside the list are ignored. For example, 33104 while by task is on switches the radio
// buttons, turns the mean on, and ReadControls arrives at kind 1.
void CReportSetupView::SelectGraphKind(UINT command)
{
    bool byParticipant = false, mean = false, distribution = false;
    switch (command) {
    case 33103:
    case 33105:
        mean = true;
        break;
    case 33104:
        mean = byParticipant = true;
        break;
    case 33106:
    case 33108:
        break;
    case 33107:
        byParticipant = true;
        break;
    case 33110:
        distribution = byParticipant = true;
        break;
    case 33109:
    case 33111:
        distribution = true;
        break;
    default:
        return;
    }
    const int radio = byParticipant ? kByParticipant : kByTask;
    // When the wanted radio button is already on, there is nothing to do if the mean box matches
    // too. A distribution has no mean setting, so the radio button alone settles it.
    if (!IsOn(radio)) {
        SetOn(kByParticipant, byParticipant);
        SetOn(kByTask, !byParticipant);
    } else if (distribution || IsOn(kMean) == mean) {
        return;
    }
    if (!distribution)
        SetOn(kMean, mean);
    // Setting the buttons doesn't update m_kind by itself; this reads them back and tells the
    // host.
    OnKindControl();
}

// ---- lists and buttons ----

void CReportSetupView::FillCategories()
{
    m_category.RemoveAllItems(true);
    std::vector<CString> names;
    m_catalog.GetCategoryNames(names);
    for (size_t i = 0; i < names.size(); ++i) {
        CString image;
        m_catalog.GetCategoryImagePath(static_cast<int>(i), image);
        m_category.AddOrUpdateItem(static_cast<int>(i), names[i], image);
    }
    m_lastMetric.assign(names.size(), -1);
}

// Lists the tools of a category, selects one and runs the analysis. A metricToSelect of -1 selects
// none. Tools without a name are left out.
void CReportSetupView::FillMetrics(int category, int metricToSelect)
{
    m_metric.RemoveAllItems(true);
    std::vector<int> tools;
    m_catalog.GetToolsOfCategory(category, tools);
    for (int index : tools) {
        CString name, image;
        if (!m_catalog.GetToolName(index, name))
            continue;
        m_catalog.GetToolImagePath(index, image);
        m_metric.AddOrUpdateItem(index, name, image);
        // The metric is remembered just if it really belongs to this category, as shown by its
        // turning up in the list.
        if (index == metricToSelect && category >= 0 && category < static_cast<int>(m_lastMetric.size()))
            m_lastMetric[static_cast<size_t>(category)] = index;
    }
    m_metric.SelectById(metricToSelect);
    SetDlgItemText(kMetricLabel, m_metric.GetSelectedText());
    // The choice goes into the catalog and then into m_definition, in that order and before
    // RunAnalysis, which reloads the catalog from the definition.
    m_catalog.ChooseAnalysis(metricToSelect, category);
    m_catalog.SaveToReport(m_definition, false);
    UpdateMetricDescription();
    RunAnalysis(true);
}

// Rebuilds the list and m_recordingGuids together, since the rows refer to that vector by index.
// New rows carry no selection from m_definition, so callers follow up with LoadControls.
void CReportSetupView::FillRecordings()
{
    m_recordings.DeleteAllItems();
    m_recordingGuids.clear();
    if (!m_study)
        return;
    std::vector<std::shared_ptr<QVXSorvaSession>> sessions;
    m_study->GetAllSessions(sessions);
    for (const auto& session : sessions)
        m_recordingGuids.push_back(session->GetGUID());
    // Sorting must come before the rows are added; sorting later would make the stored indexes
    // point at other recordings.
    m_study->SortSessionGuidsByName(m_recordingGuids);
    for (size_t i = 0; i < m_recordingGuids.size(); ++i) {
        std::shared_ptr<QVXSorvaSession> session = m_study->FindSession(m_recordingGuids[i]);
        if (!session)
            continue;
        const int item = m_recordings.InsertItem(m_recordings.GetItemCount(), session->GetName());
        // Stores the index, not the row, because skipped sessions make them differ. If the second
        // of three GUIDs has no session, row 1 carries index 2.
        m_recordings.SetItemData(item, i);
    }
}

// Here the item data is the task id itself, not an index. Used tasks without a name in the study's
// configuration get no row, and a list left empty makes UpdateControls show the message instead.
void CReportSetupView::FillTasks()
{
    m_tasks.DeleteAllItems();
    if (!m_study)
        return;
    CArray<LONG, LONG> ids;
    m_study->GetUsedTaskIds(ids);
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
        CString name;
        if (!m_study->GetStudyConfig().GetTaskName(ids[i], name))
            continue;
        const int item = m_tasks.InsertItem(m_tasks.GetItemCount(), name);
        m_tasks.SetItemData(item, static_cast<DWORD_PTR>(ids[i]));
    }
}

void CReportSetupView::UpdateMetricDescription()
{
    std::vector<int> ids;
    m_catalog.GetAnalysisIDs(ids, true);
    CString text;
    for (int id : ids) {
        CString description;
        if (!m_catalog.GetAnalysisDescription(id, description))
            continue;
        // The separator goes in just between two descriptions. A Windows edit control needs both
        // characters for a line break.
        if (!text.IsEmpty())
            text += u"\r\n";
        text += description;
    }
    SetDlgItemText(kDescription, text);
}

// Switches category and returns to the metric last used in it, if there is one.
void CReportSetupView::OnCategoryChosen()
{
    const int category = m_category.GetSelectedId();
    m_category.SetWindowText(m_category.GetSelectedText());
    // The first choice on an empty panel starts a graph. This must precede the lookup below and
    // FillMetrics, because NewGraph resets the remembered metrics and reloads the catalog.
    if (category >= 0 && !m_opened && !m_working)
        NewGraph(false);
    const int last = category >= 0 && category < static_cast<int>(m_lastMetric.size())
                         ? m_lastMetric[static_cast<size_t>(category)]
                         : -1;
    FillMetrics(category, last);
    if (category >= 0)
        SetModified(true);
}

// Remembers the metric for its category, stores it in the definition and reruns. SetModified comes
// last, so the host's save state reflects the change after the results were shown.
void CReportSetupView::OnMetricChosen()
{
    const int tool = m_metric.GetSelectedId();
    const int category = m_category.GetSelectedId();
    SetDlgItemText(kMetricLabel, m_metric.GetSelectedText());
    m_catalog.ChooseAnalysis(tool, category);
    m_catalog.SaveToReport(m_definition, false);
    if (category >= 0 && category < static_cast<int>(m_lastMetric.size()))
        m_lastMetric[static_cast<size_t>(category)] = tool;
    UpdateMetricDescription();
    RunAnalysis(true);
    SetModified(true);
}

void CReportSetupView::OnEditMetric()
{
    std::vector<int> ids;
    m_catalog.GetAnalysisIDs(ids, true);
    if (ids.empty() || !m_catalog.EditAnalysisOptions(ids.front(), 0))
        return;
    // The options dialog can be accepted with nothing altered. Comparing with this copy avoids a
    // rerun and a false modified mark in that case.
    const CReportDefinition before = m_definition;
    m_catalog.SaveToReport(m_definition, false);
    if (m_definition.IsEqual(before, false, false, false, false))
        return;
    SetModified(false);
    UpdateMetricDescription();
    // Automatic titles are requested only while the current graph has no data or there is no host.
    RunAnalysis(!(m_host && m_host->CurrentGraphHasData()));
}

void CReportSetupView::OnSelectionChanged()
{
    // Filling the lists and restoring check marks also raise item changes. Reacting to them would
    // read a half-filled list into m_definition and drop the stored selection.
    if (m_suppressed)
        return;
    ReadControls();
    SetModified(true);
    RunAnalysis(!(m_host && m_host->CurrentGraphHasData()));
}

// Changes how the existing results are drawn, so the host is told but no analysis is rerun.
void CReportSetupView::OnKindControl()
{
    ReadControls();
    if (m_host)
        m_host->ShowGraphKind(m_kind, true);
    if (!m_suppressed)
        SetModified(true);
}

BOOL CReportSetupView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(static_cast<DWORD>(wParam))) {
    case kCategory:
        OnCategoryChosen();
        return TRUE;
    case kMetric:
        OnMetricChosen();
        return TRUE;
    case kEditMetric:
        OnEditMetric();
        return TRUE;
    case kAllRecordings:
    case kAllTasks:
    case kEntireRecording:
        OnSelectionChanged();
        return TRUE;
    case kByTask:
    case kByParticipant:
    case kMean:
        OnKindControl();
        return TRUE;
    default:
        return CFormView::OnCommand(wParam, lParam);
    }
}

BOOL CReportSetupView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Item changes of the two lists are consumed here whether or not they lead to a rerun.
    if (header && header->code == LVN_ITEMCHANGED && (header->idFrom == kRecordings || header->idFrom == kTasks)) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // Item changes also arrive for things like focus and selection. Just a difference in the
        // 0x3000 state bits counts, so moving through the rows doesn't rerun the analysis.
        if ((change->uChanged & LVIF_STATE) && ((change->uNewState ^ change->uOldState) & 0x3000))
            OnSelectionChanged();
        return TRUE;
    }
    return CFormView::OnNotify(wParam, lParam, result);
}

// ---- the study and the project ----

void CReportSetupView::SetStudy(CTavexStudy* study)
{
    if (study == m_study)
        return;
    // m_pendingStudy remembers a study whose switch was refused. A second request for it is turned
    // down without asking, and clearing the member makes the request after that ask again.
    if (study && study == m_pendingStudy) {
        m_pendingStudy = nullptr;
    } else {
        m_pendingStudy = study;
        // m_study must still be the old one here, because answering Yes saves the graph into it.
        if (CloseGraph(true)) {
            if (study)
                study->AddRef();
            if (m_study)
                m_study->Release();
            m_study = study;
            m_pendingStudy = nullptr;
            m_catalog.SetProject(m_study);
            if (!m_study) {
                m_definition.ClearAnalyses();
                m_catalog.ClearAnalyses();
            }
            // Held over both fills and LoadControls, so the selection in m_definition isn't
            // overwritten by rows that are still unchecked.
            m_suppressed = true;
            FillRecordings();
            FillTasks();
            LoadControls(false);
            m_suppressed = false;
            UpdateControls();
            return;
        }
    }
    if (m_host) {
        if (m_opened)
            m_host->SelectReportClipNode(m_opened);
        else if (m_study)
            m_host->SelectGraphFolder(m_study);
    }
}

// One notification can carry several flags, and each block is tested on its own. The order
// matters: a replaced project sets the new study before the later blocks use m_study.
BOOL CReportSetupView::OnProjectChanged(ProjectChangeInfo info)
{
    if (info.GraphAppearance) {
        if (m_host) {
            // The change was made in the graph, so kind and settings come from the host before the
            // controls are rewritten from them.
            m_host->GetShownGraphKind(m_kind);
            m_host->CollectGraphSettings(m_settings);
        }
        LoadControls(false);
        SetModified(true);
    }
    if (info.ProjectReplaced) {
        // Cleared first, so that neither SetStudy nor OpenGraph asks about saving into a project
        // that has been replaced.
        m_modified = false;
        SetStudy(m_host ? m_host->GetSelectedStudy() : nullptr);
        OpenGraph(nullptr);
    }
    if ((info.Recordings || info.Tasks || info.TaskAddedOrRemoved || info.TaskDefinitions) && m_study) {
        m_suppressed = true;
        FillRecordings();
        FillTasks();
        LoadControls(false);
        m_suppressed = false;
        // LoadControls has just checked the rows that are still in the selection; reading them
        // back removes recordings and tasks that no longer have a row. Without the LoadControls
        // step this would empty the selection.
        ReadControls();
        RunAnalysis(false);
    }
    if ((info.Markers || info.MarkerDeleted || info.SurveyAnswers) && m_study)
        RunAnalysis(false);
    // The open graph may have been renamed or deleted elsewhere. A rename is taken over; a deleted
    // graph is closed without a question.
    if (info.Graphs && m_study && m_opened) {
        if (m_study->HasGraph(m_opened.get())) {
            m_definition.SetName(m_opened->GetReportName());
            UpdateTitles();
        } else {
            CloseGraph(false);
        }
    }
    return TRUE;
}

// ---- layout ----

LRESULT CReportSetupView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // In this message wParam carries a QPainter pointer. A null one is left to the base class.
    if (message == WM_ERASEBKGND && wParam) {
        EraseBackground(reinterpret_cast<QPainter*>(wParam));
        return TRUE;
    }
    const LRESULT result = CFormView::WindowProc(message, wParam, lParam);
    if (message == WM_SIZE)
        Layout();
    return result;
}

bool CReportSetupView::OnEvent(QEvent* event)
{
    // The base class handles the event first, so the scroll bars and Layout work from the new
    // size.
    const bool handled = CFormView::OnEvent(event);
    if (event->type() == QEvent::Resize) {
        UpdateBars();
        Layout();
    }
    return handled;
}

// Places the controls from right to left, each from the geometry of one already placed, so the
// order of the steps matters. The tasks column sticks to the right edge, recordings stand to its
// left, and the description takes the remaining width.
void CReportSetupView::Layout()
{
    QWidget* noTasks = GetDlgItemWidget(kNoTasks);
    QWidget* tasks = GetDlgItemWidget(kTasks);
    QWidget* allTasks = GetDlgItemWidget(kAllTasks);
    QWidget* entire = GetDlgItemWidget(kEntireRecording);
    QWidget* recordings = GetDlgItemWidget(kRecordings);
    QWidget* allRecordings = GetDlgItemWidget(kAllRecordings);
    QWidget* description = GetDlgItemWidget(kDescription);
    QWidget* edit = GetDlgItemWidget(kEditMetric);
    QWidget* mean = GetDlgItemWidget(kMean);
    QWidget* byParticipant = GetDlgItemWidget(kByParticipant);
    QWidget* byTask = GetDlgItemWidget(kByTask);
    // A size message can arrive before the controls exist, so nothing is moved until they are all
    // there.
    for (QWidget* w :
         {noTasks, tasks, allTasks, entire, recordings, allRecordings, description, edit, mean, byParticipant, byTask})
        if (!w)
            return;
    CRect client;
    GetClientRect(&client);
    // The content is never laid out narrower than 690 pixels and shifts with the scroll position.
    // A client width of 500 scrolled by 100 gives a right edge of 690 - 100 = 590.
    const int r = std::max<int>(client.right, 690) - GetScrollPosition().x;
    const int fx = GetSystemMetrics(SM_CXDLGFRAME), fy = GetSystemMetrics(SM_CYDLGFRAME);
    // right and bottom are exclusive, which is why QRect edges below get 1 added. Negative sizes
    // become 0, and an unchanged rectangle isn't set again.
    auto setRect = [](QWidget* w, int left, int top, int right, int bottom) {
        const QRect wanted(left, top, std::max(right - left, 0), std::max(bottom - top, 0));
        if (w->geometry() != wanted)
            w->setGeometry(wanted);
    };
    // Both controls keep their own size and top, and just their right edge is aligned.
    for (QWidget* w : {noTasks, tasks}) {
        const QRect g = w->geometry();
        setRect(w, r - fx - g.width(), g.top(), r - fx, g.top() + g.height());
    }
    const QRect nt = noTasks->geometry();
    setRect(allTasks, nt.left() + 4, nt.top() - 2 - allTasks->height(), nt.right() + 1 - 4, nt.top() - 2);
    setRect(entire, nt.left() + 4, nt.bottom() + 1 + 2, nt.right() + 1 - 4, nt.bottom() + 1 + 2 + entire->height());
    const QRect en = entire->geometry();
    // With r at 690, a frame of 3 and both columns 150 wide, the tasks column spans 537 to 687 and
    // the recordings start at 537 - 3 - 150 = 384.
    const int recLeft = nt.left() - fx - recordings->width();
    setRect(recordings, recLeft, nt.top(), nt.left() - fx, en.bottom() + 1 + 2);
    const QRect rc = recordings->geometry();
    setRect(allRecordings, rc.left() + 4, rc.top() - 2 - allRecordings->height(), rc.right() + 1 - 4, rc.top() - 2);
    // The left edge stays where it was, so this is the control that grows and shrinks with the
    // window.
    const QRect dOld = description->geometry();
    setRect(description, dOld.left(), nt.top(), rc.left() - fx, nt.bottom() + 1);
    const QRect d = description->geometry();
    // The edit button sits inside the lower right corner of the description, a frame's width from
    // its edges.
    setRect(edit, d.right() + 1 - fx - edit->width(), d.bottom() + 1 - fy - edit->height(), d.right() + 1 - fx,
            d.bottom() + 1 - fy);
    const QRect at = allTasks->geometry();
    setRect(mean, d.left() + 4, at.top(), d.right() + 1 - 4, at.bottom() + 1);
    setRect(byParticipant, d.left() + 4, d.bottom() + 1 + 2, d.left() + 4 + byParticipant->width(),
            d.bottom() + 1 + 2 + byParticipant->height());
    const QRect bp = byParticipant->geometry();
    setRect(byTask, bp.right() + 1 + 4, bp.top(), d.right() + 1 - 4, bp.top() + byTask->height());
    // The description sits on top of the button it holds.
    edit->raise();
    Invalidate();
}

int CReportSetupView::GetNeededHeight() const
{
    CRect window;
    GetWindowRect(&window);
    auto height = [this](int id) {
        // A control that doesn't exist counts as height 0. The height of the message also covers
        // the task list, which has the same height in the template.
        QWidget* w = GetDlgItemWidget(id);
        return w ? w->height() : 0;
    };
    return window.top + height(kAllTasks) + height(kNoTasks) + height(kEntireRecording) +
           6 * GetSystemMetrics(SM_CYFRAME) + 3 * 2 + GetSystemMetrics(SM_CYHSCROLL);
}
