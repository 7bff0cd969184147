/*
 * Runs a window around a chart control, from creation to tear-down, and exports its picture.
 * Create wraps a new widget, OnCreate puts the chart in it and connects an event sink, and stored
 * settings then go over the defaults. From there the chart drives the window: its events come
 * through the sink to OnChartEvent, which passes on commands, painting and menus. Label fitting is
 * put off by a flag until the chart's next layout event. On the way out the sink must be
 * disconnected and the chart released before the sink is deleted.
 */
#include <reporter/GraphWndBase.h>

#include <reporter/ReportGraphView.h>

#include <resources/manager/reporter_ids.h>

#include <project/ManagerProject.h>
#include <project/ProjectChangeInfo.h>
#include <utility/FileDialogs.h>
#include <utility/PathUtils.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ShellFolders.h>
#include <platform/win/ui/Menu.h>
#include <platform/win/ui/WinApp.h>

#include <QContextMenuEvent>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>

// Indexed by kind, so the order of the names must follow the kind numbers: kind 4 gives
// "FreqByTaskSettings". A kind outside 0 to 5 gives null.
LPCWSTR GraphSettingsValueName(int kind)
{
    static const LPCWSTR names[] = {u"MeanByTaskSettings",   u"MeanByPartSettings", u"DetailByTaskSettings",
                                    u"DetailByPartSettings", u"FreqByTaskSettings", u"FreqByPartSettings"};
    return kind >= 0 && kind < 6 ? names[kind] : nullptr;
}

// Receives the chart's events for the window. It holds a plain pointer back, so it must not be
// connected once the window is gone.
class CGraphWndBase::CEventSink final : public IChartEvents
{
public:
    explicit CEventSink(CGraphWndBase* window) : m_window(window) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IChartEvents) {
            *ppv = static_cast<IChartEvents*>(this);
            // Has no effect on lifetime, as the counts are constants; the window's delete is what
            // ends the sink.
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // Owned by the window, which unadvises before it goes.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP OnChartEvent(long eventId, IChartEventArgs* args) override
    {
        // A C++ exception must not cross the COM call into the chart, so a _com_error goes back as
        // its HRESULT.
        try {
            m_window->OnChartEvent(eventId, args);
        } catch (const _com_error& error) {
            return error.Error();
        }
        return S_OK;
    }

private:
    CGraphWndBase* m_window;
};

CGraphWndBase::CGraphWndBase(CReportGraphView* owner, int settingsIndex, int kind, bool persist, bool autoTitles)
    : m_pOwnerView(owner ? owner : CReportGraphView::GetCurrent()), m_nSettingsIndex(settingsIndex), m_nKind(kind),
      m_bPersist(persist), m_bAutoTitles(autoTitles)
{
    m_aSeriesColors = ReadGraphColors(kind);
}

// The derived part is already gone here, so virtual calls made while the window is destroyed reach
// this class's versions. Saving on destruction therefore does not run a derived SaveSettings,
// unless DestroyWindow was called earlier.
CGraphWndBase::~CGraphWndBase()
{
    if (GetWidget())
        DestroyWindow();
    // An empty list is not written, so it cannot replace the colours stored for the kind.
    if (!m_aSeriesColors.empty())
        WriteGraphColors(m_nKind, m_aSeriesColors);
    if (m_pOwnerView)
        m_pOwnerView->ForgetGraphWnd(this);
    // The window may have gone with its parent without WM_DESTROY: the chart
    // lets go of the sink before the sink goes.
    if (m_pChartFX && m_sinkCookie)
        m_pChartFX->Unadvise(m_sinkCookie);
    m_sinkCookie = 0;
    // Released before the sink is deleted, because the sink's reference count would not keep it
    // alive for the chart.
    m_pChartFX = nullptr;
    delete m_sink;
}

BOOL CGraphWndBase::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id)
{
    auto* widget = new QWidget(parent);
    widget->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // Until this succeeds the widget belongs to nobody else here, so a failure has to delete it
    // directly; later failures go through DestroyWindow.
    if (!SubclassWindow(widget)) {
        delete widget;
        return FALSE;
    }
    SetDlgCtrlID(static_cast<int>(id));
    ModifyStyle(0, style);
    if (OnCreate() == -1) {
        DestroyWindow();
        return FALSE;
    }
    // Comes after OnCreate, which sets the defaults that the stored settings override, and before
    // the window is shown.
    if (m_bPersist)
        LoadSettings();
    if (style & WS_VISIBLE)
        widget->show();
    return TRUE;
}

// Returns 0 on success and -1 on failure, which makes Create destroy the window. A second call
// finds the chart and changes nothing.
int CGraphWndBase::OnCreate()
{
    if (m_pChartFX)
        return 0;
    RegisterChartControlClass();
    RECT client{};
    GetClientRect(&client);
    if (!m_wndChart.CreateControl(CLSID_ChartFX, nullptr, WS_CHILD | WS_VISIBLE, client, this, kChartId)) {
        if (m_pOwnerView)
            m_pOwnerView->SetChartAvailable(false);
        return -1;
    }
    // Asks the control for its chart interface; the pointer stays null if the control does not
    // offer it, which counts as no chart.
    m_pChartFX = CComQIPtr<IChartFX>(m_wndChart.GetControlUnknown());
    if (!m_pChartFX) {
        if (m_pOwnerView)
            m_pOwnerView->SetChartAvailable(false);
        return -1;
    }
    if (m_pOwnerView)
        m_pOwnerView->SetChartAvailable(true);
    m_sink = new CEventSink(this);
    // The cookie identifies this connection; OnDestroy and the destructor treat a cookie of 0 as
    // not connected.
    m_pChartFX->Advise(m_sink, &m_sinkCookie);

    try {
        // The bits are added to the current style, so those the chart already has stay set.
        m_pChartFX->PutStyle(m_pChartFX->GetStyle() | 2 | 0x8000000);
        m_pChartFX->PutStyleEx(m_pChartFX->GetStyleEx() | 2 | 0x8000000);
        ShowLegend(TRUE);
        SetAutoScale(TRUE, TRUE);
        m_bShowYUnits = 1;
        SetBorderAreaColor(0xE2E2E2);
        SetChartAreaColor(0xFFFFFF);
        SetGridColor(0xB4B4B4);
        SetAlternateColor(0xE2E2E2);
        SetBarStyle(1);
        LOGFONTW font{};
        COLORREF color = 0;
        // Reads the point labels' font once and gives it to element 11 as well, both with colour 0
        // instead of the colour just read.
        GetTextFont(Text_PointLabels, font, color);
        SetTextFont(11, font, 0);
        SetTextFont(Text_PointLabels, font, 0);

        // The toolbar: the Reporter's commands and the chart's own.
        const struct {
            long command;
            long style;
            UINT text;
            long picture;
        } positions[ToolBar_Positions] = {
            {CmdProperties, ToolStyle_Button, IDS_GRAPH_TOOL_PROPERTIES, 7},
            {CmdDataTable, ToolStyle_Button, IDS_GRAPH_TOOL_DATA_TABLE, 8},
            {CmdExport, ToolStyle_Button, IDS_GRAPH_EXPORT_TITLE, 22},
            {0, ToolStyle_Separator, 0, -1},
            {29470, ToolStyle_Button, 0, -1},
            {29516, ToolStyle_Button, IDS_GRAPH_TOOL_AXES, 64},
            {0, ToolStyle_Separator, 0, -1},
            {29469, ToolStyle_Button, 0, -1},
            {CmdLegend, ToolStyle_Toggle, IDS_GRAPH_TOOL_LEGEND, 15},
            {CmdAutoScale, ToolStyle_Toggle, IDS_GRAPH_TOOL_AUTO_SCALE, 10},
        };
        // The index in the table is the position on the toolbar. A picture of -1 or a text of 0
        // means that nothing is set, so the chart's own entry stays.
        for (long i = 0; i < ToolBar_Positions; ++i) {
            m_pChartFX->PutToolCommand(i, positions[i].command);
            m_pChartFX->PutToolStyle(i, positions[i].style);
            if (positions[i].picture >= 0)
                m_pChartFX->PutToolPicture(i, positions[i].picture);
            if (positions[i].text) {
                CString text;
                text.LoadString(positions[i].text);
                m_pChartFX->PutToolText(i, _bstr_t(text.GetString()));
            }
        }
        // Positions 4 and 5 are the rows with commands 29470 and 29516. Moving rows in the table
        // means changing these numbers too.
        m_pChartFX->put_ToolSubCommand(4, 0, 29485);
        m_pChartFX->put_ToolSubCommand(4, 1, 29503);
        const long axesCommands[] = {29540, 29526, 29527, 29541, 29536, 29537, 29535};
        for (long i = 0; i < 7; ++i)
            m_pChartFX->put_ToolSubCommand(5, i, axesCommands[i]);
        m_pChartFX->PutToolBar(VARIANT_TRUE);
        m_pChartFX->PutToolChecked(CmdLegend, m_bLegendShown ? VARIANT_TRUE : VARIANT_FALSE);
        m_pChartFX->PutTipMask(_bstr_t(u"%s\n%L\n%v\n"));
    } catch (const _com_error&) {
        // The sink may already be connected at this point; Create's DestroyWindow and the
        // destructor take care of the disconnection.
        return -1;
    }
    return 0;
}

void CGraphWndBase::OnDestroy()
{
    // Saving reads the appearance from the chart, so it has to happen before the pointer is
    // released. An error in it is dropped so that the tear-down still completes.
    if (m_bPersist && m_pChartFX) {
        try {
            SaveSettings();
        } catch (const _com_error&) {
        }
    }
    if (m_pChartFX && m_sinkCookie)
        m_pChartFX->Unadvise(m_sinkCookie);
    // Keeps the destructor from disconnecting a second time.
    m_sinkCookie = 0;
    m_pChartFX = nullptr;
}

bool CGraphWndBase::OnEvent(QEvent* event)
{
    // The mouse's menu comes as the chart's right-button click, which fills
    // the window; the keyboard's comes here.
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        OnContextMenu(POINT{-1, -1});
        return true;
    }
    if (event->type() == QEvent::Resize) {
        if (QWidget* chart = m_wndChart.GetWidget())
            chart->setGeometry(0, 0, GetWidget()->width(), GetWidget()->height());
        // The labels are not fitted here but at the chart's next layout event.
        m_bFitLabelsPending = TRUE;
    }
    return CWnd::OnEvent(event);
}

void CGraphWndBase::LoadSettings()
{
    CGraphWndSettings settings;
    // If nothing can be read, the defaults from OnCreate stay.
    if (ReadGraphSettings(GraphSettingsValueName(m_nKind), settings))
        ApplySettings(settings);
}

void CGraphWndBase::SaveSettings()
{
    CGraphWndSettings settings;
    GetSettings(settings);
    // Constant lines are left out of the stored appearance, though GetSettings delivers them to
    // other callers.
    settings.m_aConstLines.clear();
    WriteGraphSettings(GraphSettingsValueName(m_nKind), settings);
}

void CGraphWndBase::NotifyAppearanceChanged()
{
    CManagerProject::GetInstance()->NotifyListeners(ProjectChange::GraphAppearance);
}

int CGraphWndBase::GetSurveyAnalysisKind() const
{
    CReportGraphView* view = CReportGraphView::GetCurrent();
    return view ? view->GetSurveyAnalysisKind() : 0;
}

// ---- events ----

void CGraphWndBase::OnChartEvent(long eventId, IChartEventArgs* args)
{
    switch (eventId) {
    case ChartEvent_Command: {
        long command = 0;
        args->get_Command(&command);
        OnCommandEvent(command, args);
        break;
    }
    case ChartEvent_Changed:
        NotifyAppearanceChanged();
        m_bFitLabelsPending = TRUE;
        break;
    case ChartEvent_Layout:
        if (m_bFitLabelsPending) {
            // Cleared before the fit, so a layout event raised during the fit does not start
            // another one.
            m_bFitLabelsPending = FALSE;
            FitCategoryLabels();
        }
        break;
    case ChartEvent_PointPaint: {
        long series = -1, point = -1;
        QPainter* painter = nullptr;
        args->get_Series(&series);
        args->get_Point(&point);
        args->get_Painter(&painter);
        // Without a painter there is nothing to draw on, and the event is passed over.
        if (painter)
            DrawIBars(*painter, static_cast<int>(series), static_cast<int>(point));
        break;
    }
    case ChartEvent_Click: {
        long hit = 0;
        args->get_HitType(&hit);
        if (hit == Hit_RightButton) {
            const QPoint at = QCursor::pos();
            OnContextMenu(POINT{at.x(), at.y()});
        }
        break;
    }
    case ChartEvent_Tip: {
        BSTR text = nullptr;
        args->get_Text(&text);
        m_strLastTip = CStringFromBSTR(text);
        // The caller owns a BSTR returned through an out parameter, so it is freed once the text
        // has been taken over.
        SysFreeString(text);
        break;
    }
    default:
        break;
    }
}

void CGraphWndBase::OnContextMenu(POINT screen)
{
    QWidget* widget = GetWidget();
    if (!widget)
        return;
    // For a window at 100,100 sized 400 x 300, a cursor at 150,150 is used as it is; one at 50,50
    // lies outside, and the menu opens near the middle.
    if (screen.x == -1 && screen.y == -1) {
        const QRect area(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        const QPoint cursor = QCursor::pos();
        const QPoint at = area.contains(cursor) ? cursor : area.center();
        screen = POINT{at.x(), at.y()};
    }
    CMenu menu;
    if (!menu.LoadMenu(IDR_GRAPH_CONTEXT))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    CWnd* main = AfxGetMainWnd();
    // The menu's commands go to the main window, or to this window if there is none.
    if (popup)
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, main ? main : this);
}

// Commands of the Reporter are marked as handled even if they did nothing for lack of data.
// Others, such as 29470, return early without the mark and are left to the chart.
void CGraphWndBase::OnCommandEvent(long command, IChartEventArgs* args)
{
    switch (command) {
    case CmdProperties:
        if (m_pOwnerView && m_bDataShown)
            m_pOwnerView->OpenGraphProperties();
        break;
    case CmdDataTable:
        if (m_pOwnerView && m_bDataShown)
            m_pOwnerView->ShowDataTable();
        break;
    case CmdExport:
        if (m_bDataShown) {
            CString path;
            ExportImage(false, path);
        }
        break;
    case CmdAutoScale:
        SetAutoScale(!m_bAutoScale, TRUE);
        NotifyAppearanceChanged();
        break;
    case CmdLegend:
        ShowLegend(!m_bLegendShown);
        NotifyAppearanceChanged();
        break;
    default:
        return;
    }
    args->put_Handled(VARIANT_TRUE);
}

void CGraphWndBase::EnableCommands(BOOL enable)
{
    if (!m_pChartFX)
        return;
    // The same commands as in OnCreate's toolbar table, without the separators; a button added
    // there has to be added here to be switched along with the rest.
    const long commands[] = {1, 2, 3, 29470, 29516, 29469, 5, 4};
    for (long command : commands)
        m_pChartFX->PutToolEnabled(command, enable ? VARIANT_TRUE : VARIANT_FALSE);
}

void CGraphWndBase::HideChartTip()
{
    if (m_strLastTip.IsEmpty())
        return;
    if (m_pChartFX)
        m_pChartFX->HideTip();
    // Emptied so that further calls do nothing until another tip event brings a text.
    m_strLastTip.Empty();
}

void CGraphWndBase::Redraw()
{
    if (m_pChartFX)
        m_pChartFX->Refresh();
}

// ---- export ----

bool CGraphWndBase::RenderImage(const CString& path)
{
    QWidget* chart = m_wndChart.GetWidget();
    if (!m_pChartFX || !chart)
        return false;
    const QRect saved = chart->geometry();
    const bool visible = chart->isVisible();
    // Hidden first, so the temporary 800 x 600 size does not appear on the screen.
    chart->hide();
    chart->setGeometry(0, 0, 800, 600);
    const int dot = path.ReverseFind(u'.');
    // "graph.EMF" matches as well; "graph.bmp" and a name without a dot give a bitmap.
    const bool metafile = dot >= 0 && path.Mid(dot + 1).CompareNoCase(u"emf") == 0;
    const HRESULT hr = m_pChartFX->Export(metafile ? Export_Metafile : Export_Bitmap, _bstr_t(path.GetString()));
    // Put back before the result is looked at, so a failed export also leaves the chart as it was.
    chart->setGeometry(saved);
    chart->setVisible(visible);
    return SUCCEEDED(hr);
}

void CGraphWndBase::ExportImage(bool toProjectFolder, CString& path)
{
    if (toProjectFolder) {
        const CString folder = CManagerProject::GetInstance()->GetImagesFolder();
        if (folder.IsEmpty() || !IsDirectory(folder))
            return;
        CString candidate;
        candidate.Format(u"%s/graph.bmp", folder.GetString());
        // Stops at the first free name: with graph.bmp and graph1.bmp present, graph2.bmp is
        // written.
        for (int i = 1; FileExists(candidate); ++i)
            candidate.Format(u"%s/graph%i.bmp", folder.GetString(), i);
        path = RenderImage(candidate) ? candidate : CString();
        return;
    }
    CString title, metafile, bitmaps, filter;
    title.LoadString(IDS_GRAPH_EXPORT_TITLE);
    metafile.LoadString(IDS_GRAPH_METAFILE_FILTER);
    bitmaps.LoadString(IDS_GRAPH_BITMAP_FILTER);
    // Pairs of text and pattern separated by bars, closed by a double bar. The metafile comes
    // first, in line with the default extension "emf" below.
    filter.Format(u"%s (*.emf)|*.emf|%s (*.bmp)|*.bmp||", metafile.GetString(), bitmaps.GetString());
    CString initial = m_pOwnerView ? m_pOwnerView->GetLastImageFolder() : CString();
    if (initial.IsEmpty())
        initial = GetShellFolderPath(CSIDL_MYPICTURES | CSIDL_FLAG_CREATE);
    CLongFileDialog dialog(FALSE, u"emf", nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, filter,
                           GetWidget() ? GetWidget()->window() : nullptr, MAX_PATH, nullptr);
    // The structure keeps only pointers to the characters, so title and initial must stay alive
    // and unchanged until DoModal returns.
    dialog.m_ofn.lpstrTitle = title;
    dialog.m_ofn.lpstrInitialDir = initial;
    if (dialog.DoModal() != IDOK) {
        path.Empty();
        return;
    }
    const CString chosen = dialog.GetPathName();
    if (m_pOwnerView) {
        // Takes the last separator of either sort: "C:/a/b.emf" has it at 4 and gives "C:/a". The
        // folder is remembered before the export, so it is kept even if writing fails.
        const int slash = std::max(chosen.ReverseFind(u'\\'), chosen.ReverseFind(u'/'));
        m_pOwnerView->SetLastImageFolder(slash > 0 ? chosen.Left(slash) : CString());
    }
    if (RenderImage(chosen)) {
        path = chosen;
        return;
    }
    // The dialog closed normally, so say that nothing was written.
    path.Empty();
    CString format, message;
    format.LoadString(IDS_GRAPH_EXPORT_FAILED);
    message.Format(format, chosen.GetString());
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}
