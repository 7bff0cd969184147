// The options of the task and time analyses: the unit, the inputs of the
// maximum time, the window title, and the applications or web pages.
#include <analysis/dialogs/AnalysisOptionDialogs.h>

#include <eventreaders/UrlScheme.h>
#include <interfaces/TavexEventReaderLib.h>

#include <platform/com/Bstr.h>
#include <platform/com/SafeArray.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>

#include <string>
#include <unordered_set>

using namespace tavex::analysis::dialogs;

namespace {

constexpr int kList = 1722;
constexpr int kGroup = 1723;
constexpr int kNoPages = 1712;
constexpr int kSelectAll = 104;
constexpr int kClearAll = 105;

// Every string of a VARIANT holding a one-dimensional BSTR array.
bool ReadNames(const VARIANT& value, std::vector<CString>& names)
{
    if (value.vt != (VT_ARRAY | VT_BSTR) || !value.parray || SafeArrayGetDim(value.parray) != 1)
        return false;
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(value.parray, 1, &lower);
    SafeArrayGetUBound(value.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
        BSTR text = nullptr;
        if (SUCCEEDED(SafeArrayGetElement(value.parray, &i, &text))) {
            names.emplace_back(text);
            SysFreeString(text);
        }
    }
    return true;
}

CString TakeBstr(BSTR text)
{
    CString result(text);
    SysFreeString(text);
    return result;
}

} // namespace

// ---- time on task ----

CAnalysisOptTimeOnTask::CAnalysisOptTimeOnTask(HWND parent) : CAnalysisOptDlgBase(IDD_OPT_TIME_ON_TASK, 1163, parent) {}

BOOL CAnalysisOptTimeOnTask::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillUnits();
    LoadUnit();
    return TRUE;
}

void CAnalysisOptTimeOnTask::OnOK()
{
    SaveUnit();
    EndDialog(IDOK);
}

// ---- maximum time between inputs ----

CAnalysisOptMaxTimeDlg::CAnalysisOptMaxTimeDlg(int inputFlags, HWND parent)
    : CAnalysisOptDlgBase(IDD_OPT_MAX_TIME, 1152, parent), m_nInputFlags(inputFlags)
{
}

BOOL CAnalysisOptMaxTimeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillUnits();
    LoadUnit();
    const bool clicks = m_nInputFlags & 0x8;
    const bool keys = m_nInputFlags & 0x10;
    if (clicks && keys)
        CheckDlgButton(1728, 1);
    else if (clicks)
        CheckDlgButton(1726, 1);
    else if (keys)
        CheckDlgButton(1727, 1);
    return TRUE;
}

void CAnalysisOptMaxTimeDlg::OnOK()
{
    SaveUnit();
    m_nInputFlags = 2;
    if (IsDlgButtonChecked(1726))
        m_nInputFlags |= 0x8;
    else if (IsDlgButtonChecked(1727))
        m_nInputFlags |= 0x10;
    else if (IsDlgButtonChecked(1728))
        m_nInputFlags |= 0x18;
    EndDialog(IDOK);
}

// ---- time in windows or dialogs ----

CAnalysisOptTimeWndDlg::CAnalysisOptTimeWndDlg(HWND parent) : CAnalysisOptDlgBase(IDD_OPT_TIME_WINDOW, 1151, parent) {}

BOOL CAnalysisOptTimeWndDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillUnits();
    LoadUnit();
    CheckDlgButton(1714, m_nTextFlags & 1);
    CheckDlgButton(1715, (m_nTextFlags >> 1) & 1);
    SetDlgItemText(1713, m_strTitle);
    return TRUE;
}

void CAnalysisOptTimeWndDlg::OnOK()
{
    SaveUnit();
    m_nTextFlags = (IsDlgButtonChecked(1714) ? 1 : 0) | (IsDlgButtonChecked(1715) ? 2 : 0);
    CString title = GetDlgItemText(1713);
    title.Trim();
    m_strTitle = title;
    if (title.IsEmpty()) {
        Warn(Text(1738));
        if (QWidget* edit = GetDlgItemWidget(1713))
            edit->setFocus();
        return;
    }
    EndDialog(IDOK);
}

// ---- applications or web pages ----

CAnalysisOptTimeAppNWebDlg::CAnalysisOptTimeAppNWebDlg(ITavexHostProject* project, int mode, HWND parent)
    : CAnalysisOptDlgBase(IDD_OPT_TIME_APP_WEB, mode ? 1164 : 1150, parent), m_nMode(mode ? 1 : 0), m_project(project)
{
}

BOOL CAnalysisOptTimeAppNWebDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillUnits();
    PrepareList(m_list, kList, m_nMode == 1);
    if (m_nMode == 1)
        FillPages();
    else
        FillApplications();
    // Load.
    LoadUnit();
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
        const CString text = ItemString(i);
        for (const CString& chosen : m_chosen)
            if (chosen == text)
                m_list.SetCheck(i, TRUE);
    }
    if (m_list.GetItemCount() == 0) {
        ShowIds({kNoPages}, true);
        if (QTableWidget* table = m_list.GetTable())
            table->horizontalHeader()->hide();
        EnableIds({kList, kSelectAll, kClearAll}, false);
    }
    return TRUE;
}

// The sorted place of a text among the list's rows.
static int SortedRow(CListCtrl& list, const CString& text)
{
    int row = 0;
    while (row < list.GetItemCount() && list.GetItemText(row, 0).qt().compare(text.qt(), Qt::CaseInsensitive) <= 0)
        ++row;
    return row;
}

void CAnalysisOptTimeAppNWebDlg::FillApplications()
{
    SetWindowText(Text(1730));
    SetDlgItemText(kGroup, Text(1732));
    RECT client{};
    m_list.GetClientRect(&client);
    m_list.InsertColumn(0, CString(u"Application"), 0, client.right - client.left);
    VARIANT names;
    VariantInit(&names);
    std::vector<CString> apps;
    if (m_project && SUCCEEDED(m_project->GetAllAppNames(&names)))
        ReadNames(names, apps);
    VariantClear(&names);
    for (const CString& app : apps) {
        const int row = m_list.InsertItem(SortedRow(m_list, app), app);
        (void)row;
    }
    if (m_list.GetItemCount() > 0)
        m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CAnalysisOptTimeAppNWebDlg::FillPages()
{
    SetWindowText(Text(1731));
    SetDlgItemText(kGroup, Text(1733));
    RECT client{};
    m_list.GetClientRect(&client);
    const int urlWidth = 7 * QFontMetrics(GetWidget()->font()).horizontalAdvance(QStringLiteral("URL"));
    m_list.InsertColumn(0, Text(1411), 0, client.right - client.left - urlWidth - 17);
    m_list.InsertColumn(1, Text(1413), 0, urlWidth);
    CComPtr<IEnumTavexRecording> recordings;
    std::unordered_set<std::u16string> decided;
    if (m_project && SUCCEEDED(m_project->EnumRecordings(&recordings)) && recordings) {
        for (;;) {
            CComPtr<ITavexRecording> recording;
            ULONG fetched = 0;
            if (recordings->Next(1, &recording, &fetched) != S_OK || !fetched)
                break;
            GUID streamId = GUID_BrowserEventStream;
            CComPtr<ITavexEventStream> stream;
            CComPtr<IEnumTavexEvent> events;
            if (FAILED(recording->GetDataStream(&streamId, &stream)) || !stream ||
                FAILED(stream->EnumEvents(&events)) || !events)
                continue;
            for (;;) {
                CComPtr<ITavexEvent> event;
                fetched = 0;
                if (events->Next(1, &event, &fetched) != S_OK || !fetched)
                    break;
                CComPtr<ITavexEventWebPage> page;
                int flags = 0;
                if (FAILED(event->QueryInterface(__uuidof(ITavexEventWebPage), reinterpret_cast<void**>(&page))) ||
                    !page || FAILED(page->GetPageEventFlags(&flags)) || flags != 1)
                    continue;
                BSTR url = nullptr;
                if (FAILED(page->GetURL(&url))) {
                    SysFreeString(url);
                    continue;
                }
                // Most changes revisit a page already listed or refused: a
                // URL is judged once.
                std::u16string key(url ? reinterpret_cast<const char16_t*>(url) : u"", url ? SysStringLen(url) : 0);
                SysFreeString(url);
                if (!decided.insert(key).second)
                    continue;
                BSTR title = nullptr;
                if (FAILED(page->GetPageTitle(&title))) {
                    SysFreeString(title);
                    decided.erase(key);
                    continue;
                }
                const CString urlText(key.c_str());
                const CString titleText = TakeBstr(title);
                // What the URL parser refuses (no scheme) and script addresses are left out.
                if (tavex::eventreaders::UrlScheme(key.data(), key.size()).empty() ||
                    tavex::eventreaders::IsScriptUrl(key.data(), key.size()))
                    continue;
                m_urls.push_back(urlText);
                const int row = m_list.InsertItem(SortedRow(m_list, titleText), titleText);
                if (row >= 0) {
                    m_list.SetItemText(row, 1, urlText);
                    m_list.SetItemData(row, m_urls.size() - 1);
                }
            }
        }
    }
    if (m_list.GetItemCount() > 0)
        m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    WidenForPages();
}

void CAnalysisOptTimeAppNWebDlg::WidenForPages()
{
    QWidget* dialog = GetWidget();
    const int grow = dialog->width() / 3;
    dialog->setFixedSize(dialog->width() + grow, dialog->height());
    for (int id : {kList, kGroup})
        if (QWidget* widget = GetDlgItemWidget(id))
            widget->resize(widget->width() + grow, widget->height());
    for (int id : {kSelectAll, kClearAll, int(IDOK), int(IDCANCEL), IDC_HELP})
        if (QWidget* widget = GetDlgItemWidget(id))
            widget->move(widget->x() + grow, widget->y());
    RECT client{};
    m_list.GetClientRect(&client);
    const int urlWidth = m_list.GetColumnWidth(1);
    m_list.SetColumnWidth(0, client.right - client.left - urlWidth);
    m_list.SetColumnWidth(1, urlWidth);
}

CString CAnalysisOptTimeAppNWebDlg::ItemString(int item) const
{
    if (m_nMode == 1) {
        const DWORD_PTR index = m_list.GetItemData(item);
        return index < m_urls.size() ? m_urls[index] : CString();
    }
    return m_list.GetItemText(item, 0);
}

BOOL CAnalysisOptTimeAppNWebDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == kSelectAll || LOWORD(wParam) == kClearAll)) {
        CheckAll(m_list, LOWORD(wParam) == kSelectAll);
        return TRUE;
    }
    return CAnalysisOptDlgBase::OnCommand(wParam, lParam);
}

void CAnalysisOptTimeAppNWebDlg::OnOK()
{
    SaveUnit();
    std::vector<CString> chosen;
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        if (m_list.GetCheck(i))
            chosen.push_back(ItemString(i));
    m_chosen = chosen;
    if (chosen.empty() && m_list.IsWindowEnabled()) {
        Warn(Text(m_nMode == 1 ? 1760 : 1759));
        return;
    }
    EndDialog(IDOK);
}
