// The mouse analyses' filters (clicks: which clicks, with which modifier
// keys; both: window text and applications) and the web page changes filter.
#include <analysis/dialogs/AnalysisOptionDialogs.h>

#include <platform/com/Bstr.h>
#include <platform/com/SafeArray.h>

#include <algorithm>

using namespace tavex::analysis::dialogs;

namespace {

constexpr int kModifiers = 1110;
constexpr int kClicks = 1111;
constexpr int kApps = 1106;
constexpr int kText = 1104;
constexpr int kByModifier = 1646;
constexpr int kByClick = 1645;
constexpr int kByText = 1412;
constexpr int kByApp = 1413;
constexpr int kMatchCase = 1404;
constexpr int kMatchWhole = 1405;

struct Row {
    UINT text;
    int bits;
};
constexpr Row kClickRows[] = {{936, 0x1},       {937, 0x4},       {938, 0x2},      {1399, 0x10008},
                              {1400, 0x20008},  {1401, 0x100},    {1402, 0x400},   {1403, 0x200},
                              {1404, 0x100800}, {1405, 0x200800}, {1406, 0x401000}};
constexpr Row kModifierRows[] = {{627, 0x8}, {628, 0x20000000}, {626, 0x4}};

void FillApps(ITavexHostProject* project, CCheckListCtrl& list, CAnalysisOptDlgBase&)
{
    VARIANT names;
    VariantInit(&names);
    if (project && SUCCEEDED(project->GetAllAppNames(&names)) && names.vt == (VT_ARRAY | VT_BSTR) && names.parray &&
        SafeArrayGetDim(names.parray) == 1) {
        LONG lower = 0, upper = -1;
        SafeArrayGetLBound(names.parray, 1, &lower);
        SafeArrayGetUBound(names.parray, 1, &upper);
        for (LONG i = lower; i <= upper; ++i) {
            BSTR text = nullptr;
            if (FAILED(SafeArrayGetElement(names.parray, &i, &text)))
                continue;
            const int row = list.InsertItem(list.GetItemCount(), CString(text));
            SysFreeString(text);
            if (row == 0)
                list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        }
    }
    VariantClear(&names);
}

} // namespace

CAnalysisOptMouseDlg::CAnalysisOptMouseDlg(ITavexHostProject* project, bool movement, HWND parent)
    : CAnalysisOptDlgBase(movement ? IDD_OPT_MOUSE_MOVE : IDD_OPT_MOUSE_CLICKS, movement ? 1154 : 1153, parent),
      m_project(project), m_movement(movement)
{
}

BOOL CAnalysisOptMouseDlg::OnInitDialog()
{
    std::vector<std::pair<CCheckListCtrl*, int>> lists{{&m_apps, kApps}};
    if (!m_movement)
        lists.insert(lists.begin(), {{&m_clicks, kClicks}, {&m_modifiers, kModifiers}});
    for (auto [list, id] : lists) {
        PrepareList(*list, id);
        RECT client{};
        list->GetClientRect(&client);
        list->InsertColumn(0, CString(u"AnyName"), 0, client.right - client.left);
    }
    if (!m_movement) {
        for (const Row& row : kClickRows)
            AddRow(m_clicks, Text(row.text), static_cast<DWORD_PTR>(row.bits));
        for (const Row& row : kModifierRows)
            AddRow(m_modifiers, Text(row.text), static_cast<DWORD_PTR>(row.bits));
    }
    FillApps(m_project, m_apps, *this);
    if (m_movement)
        m_nClickMask = 0x2000;
    CDialog::OnInitDialog();
    // Load.
    if (!m_movement) {
        CheckDlgButton(kByModifier, (m_nFilterFlags & 2) != 0);
        CheckDlgButton(kByClick, (m_nFilterFlags & 1) != 0);
        for (int i = 0; i < m_clicks.GetItemCount(); ++i) {
            const int bits = static_cast<int>(m_clicks.GetItemData(i));
            m_clicks.SetCheck(i, (m_nClickMask & bits) == bits);
        }
        for (int i = 0; i < m_modifiers.GetItemCount(); ++i)
            m_modifiers.SetCheck(i, (m_nModifierMask & static_cast<int>(m_modifiers.GetItemData(i))) != 0);
    }
    CheckDlgButton(kByText, (m_nFilterFlags & 4) != 0);
    CheckDlgButton(kMatchCase, (m_nTextFlags & 1) != 0);
    CheckDlgButton(kMatchWhole, (m_nTextFlags & 2) != 0);
    SetDlgItemText(kText, m_strText);
    CheckDlgButton(kByApp, m_bSelectedApps);
    for (int i = 0; i < m_apps.GetItemCount(); ++i) {
        const CString text = m_apps.GetItemText(i, 0);
        m_apps.SetCheck(i, std::find(m_arrAppNames.begin(), m_arrAppNames.end(), text) != m_arrAppNames.end());
    }
    UpdateEnabling();
    return TRUE;
}

void CAnalysisOptMouseDlg::UpdateEnabling()
{
    if (!m_movement) {
        EnableIds({kClicks, 1414, 1415}, IsDlgButtonChecked(kByClick));
        EnableIds({kModifiers}, IsDlgButtonChecked(kByModifier));
    }
    EnableIds({1789, kText, kMatchCase, kMatchWhole}, IsDlgButtonChecked(kByText));
    EnableIds({kApps, 1408, 1409}, IsDlgButtonChecked(kByApp));
}

BOOL CAnalysisOptMouseDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kByText:
        case kByApp:
        case kByClick:
        case kByModifier:
            UpdateEnabling();
            return TRUE;
        case 1414:
        case 1415:
            CheckAll(m_clicks, LOWORD(wParam) == 1414);
            return TRUE;
        case 1408:
        case 1409:
            CheckAll(m_apps, LOWORD(wParam) == 1408);
            return TRUE;
        default:
            break;
        }
    }
    return CAnalysisOptDlgBase::OnCommand(wParam, lParam);
}

void CAnalysisOptMouseDlg::OnOK()
{
    UINT error = 0;
    CWnd* focus = nullptr;
    auto fail = [&](UINT id, CWnd* where) {
        if (!error) {
            error = id;
            focus = where;
        }
    };
    if (m_movement) {
        m_nFilterFlags = 1 | (IsDlgButtonChecked(kByText) ? 4 : 0);
    } else {
        m_nFilterFlags = (IsDlgButtonChecked(kByModifier) ? 2 : 0) | (IsDlgButtonChecked(kByClick) ? 1 : 0) |
                         (IsDlgButtonChecked(kByText) ? 4 : 0);
        m_nModifierMask = 0;
        for (int i = 0; i < m_modifiers.GetItemCount(); ++i)
            if (m_modifiers.GetCheck(i))
                m_nModifierMask |= static_cast<int>(m_modifiers.GetItemData(i));
        if (IsDlgButtonChecked(kByModifier) && m_nModifierMask == 0)
            fail(1114, &m_modifiers);
        m_nClickMask = 0;
        for (int i = 0; i < m_clicks.GetItemCount(); ++i)
            if (m_clicks.GetCheck(i))
                m_nClickMask |= static_cast<int>(m_clicks.GetItemData(i));
        if (IsDlgButtonChecked(kByClick) && m_nClickMask == 0)
            fail(1113, &m_clicks);
    }
    m_nTextFlags = (IsDlgButtonChecked(kMatchCase) ? 1 : 0) | (IsDlgButtonChecked(kMatchWhole) ? 2 : 0);
    m_strText = GetDlgItemText(kText);
    if (IsDlgButtonChecked(kByText)) {
        if (m_strText.GetLength() > 0)
            m_nTextFlags |= 0x1C;
        else
            fail(1115, nullptr);
    }
    m_bSelectedApps = IsDlgButtonChecked(kByApp) != 0;
    bool anyApp = false;
    for (int i = 0; i < m_apps.GetItemCount(); ++i)
        anyApp = anyApp || m_apps.GetCheck(i);
    if (m_bSelectedApps && !anyApp)
        fail(1116, &m_apps);
    if (error) {
        Warn(Text(error));
        if (focus)
            focus->SetFocus();
        else if (QWidget* edit = GetDlgItemWidget(kText))
            edit->setFocus();
        return;
    }
    m_arrAppNames.clear();
    for (int i = 0; i < m_apps.GetItemCount(); ++i)
        if (m_apps.GetCheck(i))
            m_arrAppNames.push_back(m_apps.GetItemText(i, 0));
    EndDialog(IDOK);
}

// ---- web page changes ----

CAnalysisOptBrowserDlg::CAnalysisOptBrowserDlg(ITavexHostProject* project, HWND parent)
    : CAnalysisOptDlgBase(IDD_OPT_BROWSER, 1165, parent), m_project(project)
{
}

void CAnalysisOptBrowserDlg::SetSearchIn(int searchIn)
{
    if (searchIn == 0) {
        m_bAllChanges = true;
        return;
    }
    m_bAllChanges = false;
    m_nSearchIn = searchIn;
}

BOOL CAnalysisOptBrowserDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CheckDlgButton(1657, m_bAllChanges);
    CheckDlgButton(1658, !m_bAllChanges);
    SetDlgItemText(1663, m_strText);
    CheckDlgButton(m_nSearchIn == 2 ? 1659 : m_nSearchIn == 1 ? 1660 : 1661, 1);
    m_initialised = true;
    Refresh();
    return TRUE;
}

void CAnalysisOptBrowserDlg::Refresh()
{
    if (!m_initialised)
        return;
    const bool all = IsDlgButtonChecked(1657) != 0;
    EnableIds({1659, 1660, 1661, 1663, 1662}, !all);
    if (all) {
        m_bAllChanges = true;
        return;
    }
    m_bAllChanges = false;
    m_strText = GetDlgItemText(1663);
    m_nSearchIn = IsDlgButtonChecked(1659) ? 2 : IsDlgButtonChecked(1660) ? 1 : 3;
}

BOOL CAnalysisOptBrowserDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if ((HIWORD(wParam) == BN_CLICKED && id >= 1657 && id <= 1661) || (HIWORD(wParam) == EN_CHANGE && id == 1663)) {
        Refresh();
        return TRUE;
    }
    return CAnalysisOptDlgBase::OnCommand(wParam, lParam);
}

void CAnalysisOptBrowserDlg::OnOK()
{
    Refresh();
    if (m_bAllChanges || m_strText.GetLength() > 0) {
        EndDialog(IDOK);
        return;
    }
    Warn(Text(1020));
}
