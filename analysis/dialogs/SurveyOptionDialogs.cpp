// The survey question dialogs of the answer-frequency and average-scores
// analyses: the study's questions that suit the analysis, chosen by text.
#include <analysis/dialogs/AnalysisOptionDialogs.h>

#include <algorithm>

using namespace tavex::analysis::dialogs;

namespace {
constexpr int kList = 1568;
constexpr int kSelectAll = 1571;
constexpr int kClearAll = 1572;
} // namespace

CAnalysisOptSurveyDlg::CAnalysisOptSurveyDlg(ITavexHostProject* project, bool frequency, HWND parent)
    : CAnalysisOptDlgBase(IDD_OPT_SURVEY, frequency ? 1159 : 1160, parent), m_project(project), m_frequency(frequency)
{
}

bool CAnalysisOptSurveyDlg::Suits(int style) const
{
    return m_frequency ? (style & 0x3) != 0 : (style & 0x1) != 0;
}

BOOL CAnalysisOptSurveyDlg::OnInitDialog()
{
    PrepareList(m_list, kList, true);
    CDialog::OnInitDialog();
    SetWindowText(Text(m_frequency ? 1838 : 1770));
    if (m_nSurveyType == 0)
        EnableIds({kList, kSelectAll, kClearAll}, false);
    RECT client{};
    m_list.GetClientRect(&client);
    const int w = (client.right - client.left) / 5;
    if (m_list.InsertColumn(0, Text(1771), 0, 3 * w) < 0 || m_list.InsertColumn(1, Text(9998), 0, w) < 0 ||
        m_list.InsertColumn(2, Text(1772), 0, w) < 0)
        return TRUE;
    m_list.DeleteAllItems();
    const std::size_t count =
        std::min({m_arrQuestionTexts.size(), m_arrQuestionStyles.size(), m_arrChoiceCounts.size()});
    for (std::size_t i = 0; i < count; ++i) {
        const int style = m_arrQuestionStyles[i];
        if (!Suits(style))
            continue;
        const int row = AddRow(m_list, m_arrQuestionTexts[i], i);
        if (row < 0)
            continue;
        UINT kind = 1773;
        if (m_frequency && (style & 0x2))
            kind = 1774;
        else if (style & 0x1000000)
            kind = 11022;
        m_list.SetItemText(row, 1, Text(kind));
        m_list.SetItemText(row, 2, TFormat(u"%u", static_cast<unsigned>(m_arrChoiceCounts[i])));
    }
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
        const CString text = m_list.GetItemText(i, 0);
        if (std::find(m_arrSelectedQuestions.begin(), m_arrSelectedQuestions.end(), text) !=
            m_arrSelectedQuestions.end())
            m_list.SetCheck(i, TRUE);
    }
    m_filled = true;
    return TRUE;
}

BOOL CAnalysisOptSurveyDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == kSelectAll || LOWORD(wParam) == kClearAll)) {
        CheckAll(m_list, LOWORD(wParam) == kSelectAll);
        return TRUE;
    }
    return CAnalysisOptDlgBase::OnCommand(wParam, lParam);
}

BOOL CAnalysisOptSurveyDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (m_frequency && m_filled && header && header->code == LVN_ITEMCHANGED && static_cast<int>(wParam) == kList) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        const UINT newImage = change->uNewState & LVIS_STATEIMAGEMASK;
        const UINT oldImage = change->uOldState & LVIS_STATEIMAGEMASK;
        if ((change->uChanged & LVIF_STATE) && newImage == INDEXTOSTATEIMAGEMASK(2) &&
            oldImage == INDEXTOSTATEIMAGEMASK(1) && change->iItem >= 0)
            OnItemChecked(change->iItem);
    }
    return CAnalysisOptDlgBase::OnNotify(wParam, lParam, result);
}

void CAnalysisOptSurveyDlg::OnItemChecked(int item)
{
    if (m_warned)
        return;
    const CString choices = m_list.GetItemText(item, 2);
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
        if (i != item && m_list.GetCheck(i) && m_list.GetItemText(i, 2) != choices) {
            m_warned = true;
            Warn(Text(1095));
            return;
        }
    }
}

void CAnalysisOptSurveyDlg::OnOK()
{
    m_arrSelectedQuestions.clear();
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        if (m_list.GetCheck(i))
            m_arrSelectedQuestions.push_back(m_list.GetItemText(i, 0));
    EndDialog(IDOK);
}
