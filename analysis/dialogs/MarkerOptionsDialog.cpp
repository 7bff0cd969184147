// The marker analyses' filters: all markers, or by type, score and creator,
// and frequencies or percentages for the two distributions.
#include <analysis/dialogs/AnalysisOptionDialogs.h>

#include <interfaces/TavexAnnotationEvents.h>
#include <interfaces/TavexEventReaderLib.h>

#include <platform/com/Bstr.h>
#include <platform/com/SafeArray.h>

#include <algorithm>
#include <string>
#include <unordered_set>

using namespace tavex::analysis::dialogs;

namespace {
constexpr int kTypes = 1122;
constexpr int kScores = 1124;
constexpr int kCreators = 1123;
constexpr int kByType = 1593;
constexpr int kByCreator = 1594;
constexpr int kByScore = 1595;
constexpr int kAll = 1740;
constexpr int kSpecific = 1741;
constexpr int kFrequency = 1557;
constexpr int kPercent = 1558;
constexpr int kMeasurements = 1717;
constexpr int kSelection = 1739;

CString TakeBstr(BSTR text)
{
    CString result(text);
    SysFreeString(text);
    return result;
}

} // namespace

CAnalysisOptMarkerDlg::CAnalysisOptMarkerDlg(ITavexHostProject* project, ULONG locale, int mode, HWND parent)
    : CAnalysisOptDlgBase(IDD_OPT_MARKERS, 1155 + static_cast<UINT>(mode >= 0 && mode <= 3 ? mode : 3), parent),
      m_nMode(mode >= 0 && mode <= 3 ? mode : 3), m_project(project), m_locale(locale)
{
}

BOOL CAnalysisOptMarkerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ShowIds({1736, 1737, 1738}, false);
    for (auto [list, id] : {std::pair{&m_types, kTypes}, {&m_scores, kScores}, {&m_creators, kCreators}}) {
        PrepareList(*list, id);
        RECT client{};
        list->GetClientRect(&client);
        list->InsertColumn(0, CString(u"AnyName"), 0, client.right - client.left);
    }
    FillTypes();
    FillScores();
    FillCreators();
    SetWindowText(Text(1734 + static_cast<UINT>(m_nMode)));
    if (m_nMode == 0 || m_nMode == 1)
        Compact();
    // Load.
    CheckDlgButton(kAll, m_bAllMarkers);
    CheckDlgButton(kSpecific, !m_bAllMarkers);
    CheckDlgButton(kByType, (m_nFilterFlags & 1) != 0);
    CheckDlgButton(kByCreator, (m_nFilterFlags & 4) != 0);
    CheckDlgButton(kByScore, (m_nFilterFlags & 2) != 0);
    for (int i = 0; i < m_types.GetItemCount(); ++i)
        m_types.SetCheck(i, (m_nTypeMask >> (m_types.GetItemData(i) & 31)) & 1);
    for (int i = 0; i < m_creators.GetItemCount(); ++i) {
        const CString text = m_creators.GetItemText(i, 0);
        m_creators.SetCheck(i, std::any_of(m_arrCreators.begin(), m_arrCreators.end(),
                                           [&](const CString& c) { return c.CompareNoCase(text) == 0; }));
    }
    for (int i = 0; i < m_scores.GetItemCount(); ++i) {
        const int value = static_cast<int>(static_cast<INT_PTR>(m_scores.GetItemData(i)));
        m_scores.SetCheck(i, std::find(m_arrScores.begin(), m_arrScores.end(), value) != m_arrScores.end());
    }
    CheckDlgButton(kFrequency, m_nSubKind % 2 == 0);
    CheckDlgButton(kPercent, m_nSubKind % 2 != 0);
    UpdateEnabling();
    return TRUE;
}

void CAnalysisOptMarkerDlg::FillTypes()
{
    if (!m_project)
        return;
    std::vector<std::pair<int, CString>> undefined;
    for (int type = 0; type <= 26; ++type) {
        BSTR name = nullptr;
        BSTR definition = nullptr;
        const HRESULT hr = m_project->GetMarkerStrings(m_locale, type, &name, &definition);
        CString text = TakeBstr(name);
        const CString def = TakeBstr(definition);
        if (hr == S_OK) {
            if (!def.IsEmpty())
                text += CString(u" - ") + def;
            AddRow(m_types, text, static_cast<DWORD_PTR>(type));
        } else if (hr == S_FALSE) {
            undefined.emplace_back(type, text);
        }
    }
    for (const auto& [type, text] : undefined)
        AddRow(m_types, text, static_cast<DWORD_PTR>(type));
}

void CAnalysisOptMarkerDlg::FillScores()
{
    AddRow(m_scores, Text(1037), static_cast<DWORD_PTR>(-1));
    SAFEARRAY* scores = nullptr;
    if (!m_project || FAILED(m_project->GetMarkerScores(0, &scores)) || !scores)
        return;
    VARTYPE type = VT_EMPTY;
    if (SafeArrayGetDim(scores) == 1 && SUCCEEDED(SafeArrayGetVartype(scores, &type)) && type == VT_I4) {
        LONG lower = 0, upper = -1;
        SafeArrayGetLBound(scores, 1, &lower);
        SafeArrayGetUBound(scores, 1, &upper);
        for (LONG i = lower; i <= upper; ++i) {
            int value = 0;
            BSTR name = nullptr;
            if (FAILED(SafeArrayGetElement(scores, &i, &value)) ||
                FAILED(m_project->GetMarkerScoreString(0, value, &name))) {
                SysFreeString(name);
                continue;
            }
            const CString text = TakeBstr(name);
            AddRow(m_scores, TFormat(u"%s (%d)", static_cast<LPCWSTR>(text), value),
                   static_cast<DWORD_PTR>(static_cast<INT_PTR>(value)));
        }
    }
    SafeArrayDestroy(scores);
}

void CAnalysisOptMarkerDlg::FillCreators()
{
    CComPtr<IEnumTavexRecording> recordings;
    if (!m_project || FAILED(m_project->EnumRecordings(&recordings)) || !recordings)
        return;
    std::vector<CString> creators;
    std::unordered_set<std::u16string> seen;
    for (;;) {
        CComPtr<ITavexRecording> recording;
        ULONG fetched = 0;
        if (recordings->Next(1, &recording, &fetched) != S_OK || !fetched)
            break;
        GUID streamId = GUID_MarkerEventStream;
        CComPtr<ITavexEventStream> stream;
        CComPtr<IEnumTavexEvent> events;
        if (FAILED(recording->GetDataStream(&streamId, &stream)) || !stream || FAILED(stream->EnumEvents(&events)) ||
            !events)
            continue;
        for (;;) {
            CComPtr<ITavexEvent> event;
            fetched = 0;
            if (events->Next(1, &event, &fetched) != S_OK || !fetched)
                break;
            CComPtr<ITavexEventMarker> marker;
            BSTR creator = nullptr;
            if (FAILED(event->QueryInterface(__uuidof(ITavexEventMarker), reinterpret_cast<void**>(&marker))) ||
                !marker || FAILED(marker->GetCreator(&creator))) {
                SysFreeString(creator);
                continue;
            }
            // A name met before was judged then, and the list only grows.
            std::u16string key(creator ? reinterpret_cast<const char16_t*>(creator) : u"",
                               creator ? SysStringLen(creator) : 0);
            SysFreeString(creator);
            if (!seen.insert(key).second)
                continue;
            const CString name(key.c_str());
            // One already collected that begins with the name stands for it.
            const bool known = std::any_of(creators.begin(), creators.end(), [&](const CString& c) {
                return c.Left(name.GetLength()).CompareNoCase(name) == 0;
            });
            if (known)
                continue;
            creators.push_back(name);
            AddRow(m_creators, name, creators.size() - 1);
        }
    }
}

void CAnalysisOptMarkerDlg::Compact()
{
    QWidget* measurements = GetDlgItemWidget(kMeasurements);
    QWidget* selection = GetDlgItemWidget(kSelection);
    if (!measurements || !selection)
        return;
    ShowIds({kMeasurements, kFrequency, kPercent}, false);
    const int shift = selection->y() - measurements->y();
    const int top = selection->y();
    for (QWidget* child : GetWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->y() >= top && child != measurements)
            child->move(child->x(), child->y() - shift);
    }
    GetWidget()->setFixedSize(GetWidget()->width(), GetWidget()->height() - shift);
}

void CAnalysisOptMarkerDlg::UpdateEnabling()
{
    const bool specific = IsDlgButtonChecked(kSpecific);
    EnableIds({kByType, kByCreator, kByScore}, specific);
    const bool types = specific && IsDlgButtonChecked(kByType);
    const bool scores = specific && IsDlgButtonChecked(kByScore);
    const bool creators = specific && IsDlgButtonChecked(kByCreator);
    EnableIds({kTypes, 104, 105}, types);
    EnableIds({kScores, 107, 109}, scores);
    EnableIds({kCreators, 106, 108}, creators);
}

BOOL CAnalysisOptMarkerDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case 104:
        case 105:
            CheckAll(m_types, LOWORD(wParam) == 104);
            return TRUE;
        case 106:
        case 108:
            CheckAll(m_creators, LOWORD(wParam) == 106);
            return TRUE;
        case 107:
        case 109:
            CheckAll(m_scores, LOWORD(wParam) == 107);
            return TRUE;
        case kFrequency:
        case kPercent:
        case kByType:
        case kByCreator:
        case kByScore:
        case kAll:
        case kSpecific:
            UpdateEnabling();
            return TRUE;
        default:
            break;
        }
    }
    return CAnalysisOptDlgBase::OnCommand(wParam, lParam);
}

void CAnalysisOptMarkerDlg::OnOK()
{
    m_bAllMarkers = IsDlgButtonChecked(kAll) != 0;
    m_nFilterFlags = (IsDlgButtonChecked(kByType) ? 1 : 0) | (IsDlgButtonChecked(kByCreator) ? 4 : 0) |
                     (IsDlgButtonChecked(kByScore) ? 2 : 0);
    if (!m_bAllMarkers && m_nFilterFlags == 0) {
        Warn(Text(1739));
        return;
    }
    m_nTypeMask = 0;
    for (int i = 0; i < m_types.GetItemCount(); ++i)
        if (m_types.GetCheck(i))
            m_nTypeMask |= 1u << (m_types.GetItemData(i) & 31);
    m_arrCreators.clear();
    for (int i = 0; i < m_creators.GetItemCount(); ++i)
        if (m_creators.GetCheck(i))
            m_arrCreators.push_back(m_creators.GetItemText(i, 0));
    m_arrScores.clear();
    for (int i = 0; i < m_scores.GetItemCount(); ++i)
        if (m_scores.GetCheck(i))
            m_arrScores.push_back(static_cast<int>(static_cast<INT_PTR>(m_scores.GetItemData(i))));
    CString errors;
    CWnd* focus = nullptr;
    auto addError = [&](UINT id, CCheckListCtrl& list) {
        errors += CString(u"\n") + Text(id);
        if (!focus)
            focus = &list;
    };
    if ((m_nFilterFlags & 1) && m_nTypeMask == 0)
        addError(986, m_types);
    if ((m_nFilterFlags & 2) && m_arrScores.empty())
        addError(987, m_scores);
    if ((m_nFilterFlags & 4) && m_arrCreators.empty())
        addError(988, m_creators);
    if (focus && !m_bAllMarkers) {
        Warn(Text(1740) + errors);
        focus->SetFocus();
        return;
    }
    if (GetDlgItemWidget(kFrequency) && !GetDlgItemWidget(kFrequency)->isHidden()) {
        if (IsDlgButtonChecked(kFrequency))
            m_nSubKind = m_nMode == 3 ? 2 : 4;
        else if (IsDlgButtonChecked(kPercent))
            m_nSubKind = m_nMode == 3 ? 3 : 5;
    }
    EndDialog(IDOK);
}
