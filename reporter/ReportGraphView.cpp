/*
 * Runs the graph preview: it owns the graph windows for the current analysis set, the three
 * buttons below them and the two data table windows. SetAnalysisSet is the way in; the type of the
 * first result picks the family of graphs, which are then created and filled together. Appearance
 * records go in and out by position in that family. Commands go to the host's callbacks or the
 * main window, and project notices come back to update title, graphs and Save button. Paths,
 * custom colours and table positions are read from the registry on construction and written back
 * on destruction.
 */
#include <reporter/ReportGraphView.h>

#include <reporter/DataTables.h>
#include <reporter/GraphKinds.h>
#include <reporter/GraphPropertySheet.h>
#include <reporter/ReportClip.h>

#include <resources/manager/reporter_ids.h>

#include <controls/QVXGDI.h>
#include <project/ManagerProject.h>
#include <project/TavexStudy.h>

#include <platform/com/ComError.h>
#include <platform/win/Registry.h>
#include <reporter/FillItems_p.h>
#include <platform/win/ui/FrameWnd.h>
#include <platform/win/ui/WinApp.h>
#include <platform/win/ui/Windowing.h>

#include <QEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

using tavex::reporter::LoadText;

namespace {

// Holds the one current view. The static lives inside the function, so it is ready whenever it is
// first asked for.
CReportGraphView*& Current()
{
    static CReportGraphView* view = nullptr;
    return view;
}

const DialogTemplate kGraphViewTemplate{
    IDD_GRAPH_VIEW,
    u"",
    u"MS Shell Dlg",
    8,
    WS_CHILD,
    240,
    40,
    {
        {IDC_GRAPH_SAVE, u"BUTTON", u"&Save Graph", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 40, 20, 60, 14},
        {IDC_GRAPH_SAVE_AS, u"BUTTON", u"Save Graph &As...", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 104, 20, 66, 14},
    }};

// Registers the form while this unit's globals are initialised. It must stand below
// kGraphViewTemplate, since globals in one unit are initialised from top to bottom.
const bool kRegistered = [] {
    RegisterDialogTemplate(&kGraphViewTemplate);
    return true;
}();

constexpr RECT kDefaultTableRect{200, 200, 600, 400};

// The fallback also covers a value of another type or size, so a caller cannot tell such a value
// from a missing one.
DWORD ReadDword(HKEY key, LPCWSTR name, DWORD fallback)
{
    DWORD value = 0, type = 0, size = sizeof value;
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return fallback;
    return value;
}

CString ReadString(HKEY key, LPCWSTR name)
{
    DWORD type = 0, size = 0;
    if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ || size < 2)
        return CString();
    // The registry counts bytes and the string counts 2-byte units: "abc" with its terminator is 8
    // bytes, or 4 units. The string object ends in a null of its own, so text stored without one
    // still ends, and c_str() then cuts at the first null.
    std::u16string text(size / 2, u'\0');
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS)
        return CString();
    return CString(text.c_str());
}

void WriteString(HKEY key, LPCWSTR name, const CString& text)
{
    // REG_SZ data includes its terminator, hence the + 1: a text of 3 characters writes 8 bytes
    // and an empty one writes 2.
    RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.GetString()),
                  static_cast<DWORD>((text.GetLength() + 1) * sizeof(WCHAR)));
}

void WriteDword(HKEY key, LPCWSTR name, DWORD value)
{
    RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// Left, top, width, height from the key; back to the default when any part
// lies off the virtual screen.
RECT ReadTableRect(HKEY key, LPCWSTR x, LPCWSTR y, LPCWSTR cx, LPCWSTR cy)
{
    // The same place as kDefaultTableRect, here as width and height: 200 + 400 = 600 and 200 + 200
    // = 400. It serves when there is no key at all.
    int left = 200, top = 200, width = 400, height = 200;
    if (key) {
        // Stored as DWORD but meant as signed: a monitor left of the primary one has negative
        // positions, and -200 comes back from 0xFFFFFF38 through the cast.
        left = static_cast<int>(ReadDword(key, x, 200));
        top = static_cast<int>(ReadDword(key, y, 200));
        width = static_cast<int>(ReadDword(key, cx, 400));
        height = static_cast<int>(ReadDword(key, cy, 200));
    }
    const int vx = GetSystemMetrics(SM_XVIRTUALSCREEN), vy = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int vw = GetSystemMetrics(SM_CXVIRTUALSCREEN), vh = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    // The virtual screen spans all monitors and its origin can be negative. A table last used on a
    // monitor that has since been removed fails here and returns to the default place.
    if (left < vx || top < vy || left + width > vx + vw || top + height > vy + vh)
        return kDefaultTableRect;
    return RECT{left, top, left + width, top + height};
}

void WriteTableRect(HKEY key, const RECT& rect, LPCWSTR x, LPCWSTR y, LPCWSTR cx, LPCWSTR cy)
{
    // Stores the position and the extent, not the right and bottom edges, to match what
    // ReadTableRect expects.
    WriteDword(key, x, static_cast<DWORD>(rect.left));
    WriteDword(key, y, static_cast<DWORD>(rect.top));
    WriteDword(key, cx, static_cast<DWORD>(rect.right - rect.left));
    WriteDword(key, cy, static_cast<DWORD>(rect.bottom - rect.top));
}

COLORREF Lighten(COLORREF colour, double factor)
{
    // Moves a channel the given part of its way to 255, and the 0.5 rounds to the nearest value.
    // With factor 0.6, 100 becomes 100 + 93 = 193 and 255 stays 255, so a factor from 0 to 1
    // cannot overflow the byte.
    auto up = [factor](int c) { return static_cast<int>(c + (255 - c) * factor + 0.5); };
    return RGB(up(GetRValue(colour)), up(GetGValue(colour)), up(GetBValue(colour)));
}

} // namespace

CReportGraphView::CReportGraphView() : CReportGraphViewBase(IDD_GRAPH_VIEW)
{
    // White is the starting colour for all sixteen entries and remains when nothing usable is
    // stored.
    std::fill(std::begin(m_customColors), std::end(m_customColors), RGB(255, 255, 255));
    m_background = Lighten(GetSysColor(COLOR_BTNFACE), 0.6);
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, GraphVisualizationKey().GetString(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        key = nullptr;
    if (key) {
        m_graphImagePath = ReadString(key, u"GraphImagePath");
        m_dataExportPath = ReadString(key, u"DataExportPath");
        // Read into a local array first, and copied only if the value is binary and exactly 16 * 4
        // = 64 bytes; a shorter one would otherwise leave a half-replaced palette.
        COLORREF colours[16];
        DWORD type = 0, size = sizeof colours;
        if (RegQueryValueEx(key, u"GraphCustomColors", nullptr, &type, reinterpret_cast<BYTE*>(colours), &size) ==
                ERROR_SUCCESS &&
            type == REG_BINARY && size == sizeof colours)
            std::copy(std::begin(colours), std::end(colours), m_customColors);
    }
    // Called even without a key, since ReadTableRect then supplies the default and still checks it
    // against the screen.
    m_dataTableRect = ReadTableRect(key, u"DataTableX", u"DataTableY", u"DataTableCX", u"DataTableCY");
    m_surveyTableRect = ReadTableRect(key, u"SurveyTableX", u"SurveyTableY", u"SurveyTableCX", u"SurveyTableCY");
    if (key)
        RegCloseKey(key);
    if (CManagerProject* project = CManagerProject::GetInstance())
        project->AddListener(this);
}

CReportGraphView::~CReportGraphView()
{
    m_destroying = true;
    // Written first, while the members it saves are still whole.
    SaveRegistry();
    m_analysisSet.Release();
    DestroyGraphs();
    m_dataTable.reset();
    m_surveyTable.reset();
    m_exportMenu.DestroyMenu();
    // Cleared only if it is this view, so the end of an older view does not unset a newer one.
    if (Current() == this)
        Current() = nullptr;
}

CReportGraphView* CReportGraphView::GetCurrent()
{
    return Current();
}

void CReportGraphView::SetCurrent(CReportGraphView* view)
{
    Current() = view;
}

void CReportGraphView::SaveRegistry() const
{
    HKEY key = nullptr;
    // Create opens the key or makes it, so the first save works where nothing was stored before.
    // If it fails, nothing is saved and no one is told.
    if (RegCreateKeyEx(HKEY_CURRENT_USER, GraphVisualizationKey().GetString(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                       &key, nullptr) != ERROR_SUCCESS)
        return;
    WriteString(key, u"GraphImagePath", m_graphImagePath);
    WriteString(key, u"DataExportPath", m_dataExportPath);
    RegSetValueEx(key, u"GraphCustomColors", 0, REG_BINARY, reinterpret_cast<const BYTE*>(m_customColors),
                  sizeof m_customColors);
    WriteTableRect(key, m_dataTableRect, u"DataTableX", u"DataTableY", u"DataTableCX", u"DataTableCY");
    WriteTableRect(key, m_surveyTableRect, u"SurveyTableX", u"SurveyTableY", u"SurveyTableCX", u"SurveyTableCY");
    RegCloseKey(key);
}

BOOL CReportGraphView::CreateView(CWnd* parent, UINT id)
{
    if (!Create(nullptr, u"MANAGER_GRAPH", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), parent, id))
        return FALSE;
    GetWidget()->setObjectName(QStringLiteral("MANAGER_GRAPH"));
    // The form's own size does not scroll the graph.
    SetScrollSizes(MM_TEXT, SIZE{0, 0});
    return TRUE;
}

void CReportGraphView::OnInitialUpdate()
{
    CReportGraphViewBase::OnInitialUpdate();
    // Given again after the base's initial update, so that no scroll size set there remains.
    SetScrollSizes(MM_TEXT, SIZE{0, 0});
    SetGraphTitle(nullptr);
    // A second initial update finds the button in place and does not create another.
    if (!m_exportButton.GetSafeHwnd()) {
        m_exportButton.Create(u"E&xport As", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 90, 23), this,
                              IDC_GRAPH_EXPORT_AS);
        if (QWidget* button = m_exportButton.GetWidget()) {
            // Qt hides a widget when its parent changes, so it has to be shown again.
            button->setParent(GetWidget());
            button->show();
        }
        if (m_exportMenu.LoadMenu(IDR_GRAPH_EXPORT_MENU))
            m_exportButton.SetMenu(m_exportMenu.GetSubMenu(0));
    }
    UpdateButtons();
    Layout();
}

void CReportGraphView::DoDataExchange(CDataExchange*)
{
    // On the view itself: the buttons follow its bottom edge, not the form.
    for (auto [button, id] : {std::pair{&m_saveButton, IDC_GRAPH_SAVE}, std::pair{&m_saveAsButton, IDC_GRAPH_SAVE_AS}})
        if (!button->GetSafeHwnd() && button->SubclassDlgItem(id, this)) {
            button->GetWidget()->setParent(GetWidget());
            button->GetWidget()->show();
        }
}

void CReportGraphView::OnDestroy()
{
    // Graphs and tables go while this window still exists. The destructor asks for the same again
    // and then finds nothing left to destroy.
    DestroyGraphs();
    CloseDataTable();
    CloseSurveyTable();
    CReportGraphViewBase::OnDestroy();
}

bool CReportGraphView::OnEvent(QEvent* event)
{
    // The base handles the event first, so Layout measures the client area after the base has
    // dealt with the resize.
    const bool handled = CReportGraphViewBase::OnEvent(event);
    if (event->type() == QEvent::Resize)
        Layout();
    return handled;
}

void CReportGraphView::SetGraphTitle(LPCWSTR name)
{
    CString title;
    if (name && *name)
        title.Format(LoadText(IDS_GRAPH_PREVIEW_NAMED), name);
    else
        title = LoadText(IDS_GRAPH_PREVIEW);
    SetWindowText(title);
    if (GetWidget()) {
        CRect bar;
        GetTitleRect(&bar);
        // Repaints just the title bar; the graph below it does not depend on the name.
        GetWidget()->update(QRect(bar.left, bar.top, bar.Width(), bar.Height()));
    }
}

// Takes a new analysis set and rebuilds the graphs for it. Returns 1 once the type of the first
// result is known, whatever CreateGraphs answers, and 0 for a null set or one without a usable
// first result.
int CReportGraphView::SetAnalysisSet(ITavexAnalysisSet* set, BOOL saveEnabled, BOOL saveAsEnabled, BOOL autoTitles)
{
    m_saveEnabled = saveEnabled;
    m_saveAsEnabled = saveAsEnabled;
    // A null set changes the button states only; the set and the graphs shown before stay.
    if (!set) {
        UpdateButtons();
        return 0;
    }
    m_analysisSet = set;
    CComPtr<IEnumTavexAnalysisResult> results;
    CComPtr<ITavexAnalysisResult> first;
    ULONG fetched = 0;
    HRESULT hr = m_analysisSet->EnumResults(&results);
    if (SUCCEEDED(hr) && results) {
        hr = results->Next(1, &first, &fetched);
        if (hr != S_OK || !first) {
            // A set without results also removes the graphs of the previous set, which would
            // otherwise stay on show.
            ClearGraphs(true);
            hr = E_FAIL;
        }
    } else {
        hr = E_FAIL;
    }
    int type = 0;
    // The order matters: when hr has failed, first may be null and must not be asked.
    if (FAILED(hr) || FAILED(first->GetResultType(&type))) {
        m_analysisSet.Release();
        UpdateButtons();
        return 0;
    }
    m_resultType = type;
    CreateGraphs(autoTitles);
    UpdateButtons();
    return 1;
}

// Replaces all graph windows by the family for m_resultType: kinds 0 to 3 for type 1, kinds 4 and
// 5 for type 2. Another type leaves no graphs and answers E_FAIL.
HRESULT CReportGraphView::CreateGraphs(BOOL autoTitles)
{
    DestroyGraphs();
    static const int kScalar[] = {0, 1, 2, 3};
    static const int kVector[] = {4, 5};
    HRESULT hr = E_FAIL;
    if (m_resultType == 1)
        hr = CreateFamily(kScalar, 4, autoTitles);
    else if (m_resultType == 2)
        hr = CreateFamily(kVector, 2, autoTitles);
    // An open data table is built anew, because its class depends on the result type and its
    // contents on the set.
    if (m_dataTable && m_dataTable->GetSafeHwnd())
        ShowDataTable();
    Layout();
    return hr;
}

HRESULT CReportGraphView::CreateFamily(const int* kinds, int count, BOOL autoTitles)
{
    // A family already in place is kept; CreateGraphs empties the list beforehand so that it gets
    // past this test.
    if (!m_graphs.empty())
        return S_OK;
    for (int i = 0; i < count; ++i)
        m_graphs.push_back(CreateGraphWnd(kinds[i], this, true, autoTitles != FALSE));
    CRect client;
    GetClientRect(&client);
    // The graphs begin below the title bar that the view draws in its own client area.
    client.top += GetTitleHeight();
    for (auto& graph : m_graphs) {
        if (graph->GetSafeHwnd())
            continue;
        // Raised before each Create and tested after it, so that a false set during the call
        // counts as a failure even when the window itself was made.
        m_chartCreated = true;
        const BOOL created = graph->Create(WS_CHILD | WS_BORDER, client, GetWidget(), 0);
        if (!created || !m_chartCreated) {
            // All or nothing: if one window fails, those already created go as well.
            DestroyGraphs();
            return E_FAIL;
        }
    }
    HRESULT hr = S_OK;
    // The windows all exist before the first is filled. Filling stops at the first failure, turned
    // into an HRESULT if it came as a COM exception, and the graphs after it stay unfilled.
    for (auto& graph : m_graphs) {
        try {
            hr = graph->FillData(m_analysisSet, nullptr);
        } catch (const _com_error& error) {
            hr = error.Error();
        }
        if (FAILED(hr)) {
            // E_NOINTERFACE, which the mean fill returns when the first series is refused, empties
            // the charts but keeps the windows. Any other failure destroys them too.
            ClearGraphs(hr != E_NOINTERFACE);
            return hr;
        }
    }
    ShowWindow(SW_SHOW);
    return hr;
}

void CReportGraphView::DestroyGraphs()
{
    // Each persistent window writes its appearance as it goes.
    std::vector<std::unique_ptr<CGraphWndBase>> graphs;
    // The list is emptied before any window goes, so code that calls back into the view during the
    // destruction finds no graphs and cannot destroy one twice.
    graphs.swap(m_graphs);
    for (auto& graph : graphs)
        if (graph && graph->GetSafeHwnd())
            graph->DestroyWindow();
    graphs.clear();
}

// Empties the data table and the charts; the windows are destroyed only if the caller asks for it.
void CReportGraphView::ClearGraphs(bool destroy)
{
    if (m_dataTable && m_dataTable->GetSafeHwnd())
        m_dataTable->Clear();
    for (auto& graph : m_graphs)
        if (graph && graph->GetSafeHwnd())
            graph->ClearChart();
    if (destroy)
        DestroyGraphs();
}

CGraphWndBase* CReportGraphView::GetCurrentGraph() const
{
    // The index can be out of range after a change of family: 3 is valid with four scalar graphs
    // but not with two vector ones. Callers get null and must expect it.
    if (m_currentGraph < 0 || m_currentGraph >= static_cast<int>(m_graphs.size()))
        return nullptr;
    CGraphWndBase* graph = m_graphs[static_cast<size_t>(m_currentGraph)].get();
    return graph && graph->GetSafeHwnd() ? graph : nullptr;
}

void CReportGraphView::ForgetGraphWnd(CGraphWndBase* window)
{
    // Gives up ownership without deleting. The empty entry stays in the list so that the other
    // graphs keep their positions, which is why the loops here test each pointer.
    for (auto& graph : m_graphs)
        if (graph.get() == window)
            (void)graph.release(); // its owner is deleting it
}

bool CReportGraphView::CurrentGraphHasData() const
{
    CGraphWndBase* graph = GetCurrentGraph();
    return graph && graph->HasData();
}

void CReportGraphView::ApplySettings(const std::vector<CGraphWndSettings>& records)
{
    // No records means no saved appearance, so the graphs return to automatic scaling.
    if (records.empty()) {
        for (auto& graph : m_graphs)
            if (graph && graph->GetSafeHwnd()) {
                graph->SetAutoScale(TRUE, TRUE);
                graph->SetAutoScale2(TRUE);
            }
        return;
    }
    // Record i belongs to graph i. With four records and two graphs the last two records are
    // ignored; with fewer records than graphs the rest keep their look.
    const size_t n = std::min(records.size(), m_graphs.size());
    for (size_t i = 0; i < n; ++i)
        if (m_graphs[i] && m_graphs[i]->GetSafeHwnd())
            m_graphs[i]->ApplySettings(records[i]);
}

void CReportGraphView::GetSettings(std::vector<CGraphWndSettings>& records) const
{
    // One record for each graph, even one without a window, which gets a default record. Positions
    // therefore match those ApplySettings expects.
    records.assign(m_graphs.size(), CGraphWndSettings());
    for (size_t i = 0; i < m_graphs.size(); ++i)
        if (m_graphs[i] && m_graphs[i]->GetSafeHwnd())
            m_graphs[i]->GetSettings(records[i]);
}

// Brings the buttons in line with the members; it must follow each change of m_saveEnabled or
// m_saveAsEnabled. Export has no member of its own and depends on whether the current graph has
// chart data.
void CReportGraphView::UpdateButtons()
{
    if (m_saveButton.GetSafeHwnd())
        m_saveButton.EnableWindow(m_saveEnabled);
    if (m_saveAsButton.GetSafeHwnd())
        m_saveAsButton.EnableWindow(m_saveAsEnabled);
    if (m_exportButton.GetSafeHwnd()) {
        CGraphWndBase* graph = GetCurrentGraph();
        m_exportButton.EnableWindow(graph && graph->HasChartData());
    }
}

// Asks the button itself and not m_saveEnabled, so the answer is false while the button does not
// exist.
BOOL CReportGraphView::IsSaveEnabled() const
{
    return m_saveButton.GetSafeHwnd() && m_saveButton.IsWindowEnabled();
}

BOOL CReportGraphView::IsSaveAsEnabled() const
{
    return m_saveAsButton.GetSafeHwnd() && m_saveAsButton.IsWindowEnabled();
}

void CReportGraphView::SetSaveState(BOOL saveEnabled, BOOL saveAsEnabled)
{
    m_saveEnabled = saveEnabled;
    m_saveAsEnabled = saveAsEnabled;
    UpdateButtons();
}

// Puts the buttons in a row at the bottom right and gives the graphs the space between title bar
// and buttons. Does nothing until all three buttons exist, since resizes can arrive before that.
void CReportGraphView::Layout()
{
    CWnd* save = &m_saveButton;
    CWnd* saveAs = &m_saveAsButton;
    if (!save->GetSafeHwnd() || !saveAs->GetSafeHwnd() || !m_exportButton.GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    const int m = GetSystemMetrics(SM_CYFRAME);
    // Sets a button by its right edge and returns its left edge, from which the next one is
    // placed. With a client width of 500, m = 4 and a 90 wide Export button, its left edge is 500
    // - 4 - 90 = 406, and Save As then ends at 402.
    auto place = [&](CWnd* button, int right) {
        CRect rect;
        button->GetWindowRect(&rect);
        const int left = right - rect.Width();
        button->MoveWindow(left, client.bottom - m - rect.Height(), rect.Width(), rect.Height());
        return left;
    };
    int left = place(&m_exportButton, client.right - m);
    left = place(saveAs, left - m);
    place(save, left - m);
    CRect exportRect;
    m_exportButton.GetWindowRect(&exportRect);
    const int buttonsTop = client.bottom - m - exportRect.Height();
    const int top = GetTitleHeight();
    // A client height of 300, buttons 23 high, m = 4 and a title of 20 give buttonsTop 273 and a
    // height of 273 - 4 - 20 = 249. In a very low view the result would be negative and is held at
    // 0.
    const int height = std::max<int>((buttonsTop - m) - client.top - top, 0);
    // Hidden graphs are moved too, so one that is shown later already has the right size.
    for (auto& graph : m_graphs)
        if (graph && graph->GetSafeHwnd())
            graph->MoveWindow(0, top, client.Width(), height);
    Invalidate(FALSE);
}

void CReportGraphView::OnDraw(QPainter* dc)
{
    CRect client;
    GetClientRect(&client);
    // The background covers the client area below the title bar, less the visible graph, so
    // painting does not run over the chart. The graph is a child of this view's widget, so its
    // geometry is already in the view's coordinates.
    QRegion fill(client.left, client.top + GetTitleHeight(), client.Width(), client.Height() - GetTitleHeight());
    if (CGraphWndBase* shown = GetCurrentGraph(); shown && shown->IsWindowVisible()) {
        const QRect graph = shown->GetWidget()->geometry();
        fill = fill.subtracted(QRegion(graph));
    }
    dc->save();
    dc->setClipRegion(fill);
    dc->fillRect(client.left, client.top, client.Width(), client.Height(),
                 QColor(GetRValue(m_background), GetGValue(m_background), GetBValue(m_background)));
    dc->restore();
}

LRESULT CReportGraphView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        // Reports the background as erased; OnDraw paints it, and erasing here as well would make
        // the view flicker.
        return 1;
    case WM_SIZE: {
        const LRESULT result = CReportGraphViewBase::WindowProc(message, wParam, lParam);
        Layout();
        return result;
    }
    default:
        return CReportGraphViewBase::WindowProc(message, wParam, lParam);
    }
}

BOOL CReportGraphView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    switch (id) {
    case IDC_GRAPH_SAVE:
    case IDC_GRAPH_SAVE_AS: {
        // Either callback may be unset, and the click then has no effect. Only an answer of 1
        // counts as saved and turns Save off; Save As stays as it was.
        const auto& save = id == IDC_GRAPH_SAVE ? m_host.saveGraph : m_host.saveGraphAs;
        if (save && save(this) == 1) {
            m_saveEnabled = FALSE;
            UpdateButtons();
        }
        return TRUE;
    }
    case IDC_GRAPH_EXPORT_AS: {
        const UINT chosen = m_exportButton.m_nMenuResult;
        // The button's command carries its own id, and the chosen menu entry is read from the
        // button. A menu closed without a choice matches neither id, so nothing is sent.
        if (chosen == ID_GRAPH_EXPORT_IMAGE || chosen == ID_GRAPH_EXPORT_DATA)
            if (CWnd* main = AfxGetMainWnd())
                main->SendMessage(WM_COMMAND, chosen, 0);
        return TRUE;
    }
    default:
        return CReportGraphViewBase::OnCommand(wParam, lParam);
    }
}

BOOL CReportGraphView::OnProjectChanged(ProjectChangeInfo info)
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    // Concerns a project that was closed without another being opened; if one is open, the graphs
    // are left alone here.
    if (info.ProjectReplaced && !(project && project->IsOpen())) {
        ClearGraphs(true);
        RefreshSurveyTable();
    }
    if (info.Graphs && m_host.selectedNode) {
        CString name;
        // The call also fills name, so it has to come before the title is set.
        if (m_host.selectedNode(name) == 6)
            SetGraphTitle(name.GetString());
    }
    if (info.GraphAppearance) {
        // Completes the path from EditGraphProperties: a changed appearance is announced to the
        // project's listeners, and here it makes the graph savable.
        m_saveEnabled = TRUE;
        UpdateButtons();
    }
    return TRUE;
}

// Lets the user edit the current graph in the property sheet and then makes two separate checks:
// whether the saved graph changed, and whether the chart on screen looks different. It needs a
// graph, an analysis set and the host's current report.
void CReportGraphView::EditGraphProperties()
{
    CGraphWndBase* graph = GetCurrentGraph();
    if (!graph || !m_analysisSet || !m_host.currentReport)
        return;
    CGraphWndSettings before;
    // Taken before the sheet opens, because the sheet works on the graph window itself.
    graph->GetSettings(before);
    std::shared_ptr<CReportClip> report;
    CTavexStudy* study = nullptr;
    m_host.currentReport(report, study);
    if (!report)
        return;
    CGraphPropertySheet sheet(study, report, m_analysisSet, graph, false, true, IDS_GRAPH_TOOL_PROPERTIES, nullptr, 0);
    sheet.DoModal();
    // Apply may have changed the graph before Cancel: both ends count.
    if (!sheet.GetWorkingReport()->IsSameGraph(*report)) {
        *report = *sheet.GetWorkingReport();
        // A change marks the study as modified only if the host named one; the report is updated
        // in either case.
        if (study)
            study->SetModified(true);
    }
    CGraphWndSettings after;
    graph->GetSettings(after);
    // Notifies only on a real difference in the chart, so opening and closing the sheet does not
    // enable Save.
    if (!(before == after))
        if (CManagerProject* project = CManagerProject::GetExistingInstance())
            project->NotifyListeners(ProjectChange::GraphAppearance);
}

// ---- the tables ----

HRESULT CReportGraphView::BuildTable(std::unique_ptr<CDataTableBaseWnd>& table, UINT captionId, const RECT& rect,
                                     ITavexAnalysisSet* set)
{
    CWnd* main = AfxGetMainWnd();
    if (!table->Create(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, rect, main ? main->GetWidget() : nullptr,
                       0)) {
        // The caller's pointer is emptied on this failure, and on this one alone. Callers
        // therefore test the pointer to learn whether there is a window, and the result to learn
        // whether it was filled.
        table.reset();
        return E_FAIL;
    }
    table->SetWindowText(LoadText(captionId));
    table->ShowWindow(SW_HIDE);
    // Filled while hidden; a failed fill leaves an empty table and not a partly filled one.
    const HRESULT hr = table->Fill(set);
    if (FAILED(hr))
        table->Clear();
    return hr;
}

HRESULT CReportGraphView::ShowDataTable()
{
    // The old table goes first, so there is at most one, and it always has the class that fits the
    // result type.
    CloseDataTable();
    if (m_resultType == 1)
        m_dataTable = std::make_unique<CScalarDataTableWnd>(this);
    else if (m_resultType == 2)
        m_dataTable = std::make_unique<CVectorDataTableWnd>(this);
    else
        return E_FAIL;
    const HRESULT hr = BuildTable(m_dataTable, IDS_GRAPH_DATA_TABLE, m_dataTableRect, m_analysisSet);
    if (m_dataTable && FrameVisible())
        m_dataTable->ShowWindow(SW_SHOW);
    return hr;
}

HRESULT CReportGraphView::ShowSurveyTable()
{
    CloseSurveyTable();
    m_surveyTable = std::make_unique<CSurveyDataTableWnd>(this);
    // No analysis set is passed, unlike for the data table.
    const HRESULT hr = BuildTable(m_surveyTable, IDS_GRAPH_SURVEY_TABLE, m_surveyTableRect, nullptr);
    if (m_surveyTable)
        m_surveyTable->ShowWindow(SW_SHOW);
    return hr;
}

void CReportGraphView::CloseDataTable()
{
    // The window is destroyed before its object is deleted.
    if (m_dataTable && m_dataTable->GetSafeHwnd())
        m_dataTable->DestroyWindow();
    m_dataTable.reset();
}

void CReportGraphView::CloseSurveyTable()
{
    if (m_surveyTable && m_surveyTable->GetSafeHwnd())
        m_surveyTable->DestroyWindow();
    m_surveyTable.reset();
}

BOOL CReportGraphView::IsDataTableVisible() const
{
    return m_dataTable && m_dataTable->GetSafeHwnd() && m_dataTable->IsWindowVisible();
}

BOOL CReportGraphView::IsSurveyTableVisible() const
{
    return m_surveyTable && m_surveyTable->GetSafeHwnd() && m_surveyTable->IsWindowVisible();
}

void CReportGraphView::RefreshSurveyTable()
{
    // Empties the table; it is not filled again here.
    if (m_surveyTable && m_surveyTable->GetSafeHwnd())
        m_surveyTable->Clear();
}

// Exports from the open table if there is one. Otherwise a table is built for this purpose, hidden
// again because ShowDataTable may have shown it, exported and closed, so the screen ends as it
// was.
void CReportGraphView::ExportGraphData()
{
    if (IsDataTableVisible()) {
        m_dataTable->ExportToCSV();
        return;
    }
    ShowDataTable();
    if (m_dataTable) {
        m_dataTable->ShowWindow(SW_HIDE);
        m_dataTable->ExportToCSV();
    }
    CloseDataTable();
}

void CReportGraphView::ExportSurveyData()
{
    // The same path as for the graph data. ShowSurveyTable shows its window whenever it was made,
    // so hiding it before the export is needed here too.
    if (IsSurveyTableVisible()) {
        m_surveyTable->ExportToCSV();
        return;
    }
    ShowSurveyTable();
    if (m_surveyTable) {
        m_surveyTable->ShowWindow(SW_HIDE);
        m_surveyTable->ExportToCSV();
    }
    CloseSurveyTable();
}

// ---- CGraphDefaults ----

CGraphDefaults::CGraphDefaults(ITavexAnalysisSet* set, CGraphWndSettings& out, int kind)
{
    // The constructor does all the work: it builds a graph of the given kind without showing it,
    // fills it from the set and reads back the appearance that results. When any step fails, out
    // keeps the values the caller put in.
    std::unique_ptr<CGraphWndBase> graph = CreateGraphWnd(kind, nullptr, false, true);
    if (!graph || !set)
        return;
    CWnd* main = AfxGetMainWnd();
    if (!graph->Create(WS_CHILD | WS_BORDER, RECT{0, 0, 0, 0}, main ? main->GetWidget() : nullptr, 0))
        return;
    HRESULT hr = E_FAIL;
    try {
        hr = graph->FillData(set, nullptr);
    } catch (const _com_error& error) {
        hr = error.Error();
    }
    // Read before the window is destroyed, and only after a successful fill, since the settings
    // are taken from the live graph.
    if (SUCCEEDED(hr))
        graph->GetSettings(out);
    graph->DestroyWindow();
}
