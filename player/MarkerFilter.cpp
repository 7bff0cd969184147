// The marker filter: the button's caption is the state; separate criteria
// are the marker stream's own criteria blob, kept under "BookmarkFilter".
#include <player/MarkerFilter.h>
#include <player/PlayerViewBase.h>

#include <player/timeline/PlayerPanelView.h>

#include <project/QVXSorvaSession.h>
#include <search/QueryArray.h>
#include <search/SearchListManager.h>

#include <interfaces/TavexEventReaderLib.h>

#include <platform/com/ComPtr.h>
#include <platform/com/SafeArray.h>
#include <platform/com/Variant.h>
#include <platform/win/Registry.h>
#include <platform/win/ui/Controls.h>
#include <platform/win/ui/WindowHandles.h>

#include <resources/manager/player_ids.h>

#include <QAbstractButton>

// Chooses which markers the strip shows and keeps the filter button's caption in step. The dialog
// and the button's menu both end in one of three setters, each of which updates the strip and then
// the caption. EditMarkerFilter reads that caption back to preselect the current mode, so the
// setters and the reader must use the same string resources. The criteria mode borrows the marker
// stream's own search dialog and puts the stream's former criteria back afterwards.
const CString kBookmarkFilterKey = CString(CSearchListManager::kRegistryKey) + u"\\BookmarkFilter";

namespace {

// Auto radio buttons clear the others of their group by themselves; WS_GROUP on the first template
// entry starts that group.
constexpr DWORD kRadio = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON;

const DialogTemplate kFilterTemplate{
    IDD_MARKER_FILTER,
    u"Marker Filter",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    204,
    74,
    {
        {IDC_FILTER_OFF_RADIO, u"BUTTON", u"&Turn filter off", kRadio | WS_GROUP, 10, 8, 130, 12},
        {IDC_FILTER_SEARCH_RADIO, u"BUTTON", u"Filter by search &results", kRadio, 10, 24, 130, 12},
        {IDC_FILTER_CRITERIA_RADIO, u"BUTTON", u"Filter by separate &criteria", kRadio, 10, 40, 130, 12},
        {IDOK, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 147, 7, 50, 14},
        {IDCANCEL, u"BUTTON", u"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 147, 24, 50, 14},
    },
};

// The position in this array is the value of m_choice, so the order must stay off, search results,
// criteria.
const UINT kRadios[] = {IDC_FILTER_OFF_RADIO, IDC_FILTER_SEARCH_RADIO, IDC_FILTER_CRITERIA_RADIO};

} // namespace

CFilterOptionsDlg::CFilterOptionsDlg(CWnd* parent) : CDialog(IDD_MARKER_FILTER, parent)
{
    // The template has to be registered before DoModal creates the window from its id.
    RegisterDialogTemplate(&kFilterTemplate);
}

BOOL CFilterOptionsDlg::OnInitDialog()
{
    if (!CDialog::OnInitDialog())
        return FALSE;
    // A value other than 1 or 2 shows as "off".
    const int checked = m_choice == 1 ? 1 : m_choice == 2 ? 2 : 0;
    for (int i = 0; i < 3; ++i)
        if (auto* radio = qobject_cast<QAbstractButton*>(GetDlgItemWidget(static_cast<int>(kRadios[i]))))
            radio->setChecked(i == checked);
    return TRUE;
}

BOOL CFilterOptionsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    // The choice follows each click at once, even if the dialog is then cancelled; the caller must
    // look at m_choice only after IDOK. Ids that match no radio button leave it alone, and the
    // base class still receives every command, OK and Cancel included.
    for (int i = 0; i < 3; ++i)
        if (id == kRadios[i])
            m_choice = i;
    return CDialog::OnCommand(wParam, lParam);
}

// ---- the player's side ----

void CPlayerViewBase::EditMarkerFilter()
{
    const CString caption = m_filterButton.GetWidget() ? m_filterButton.GetWindowText() : CString();
    CString on, bySearch;
    on.LoadString(IDS_FILTER_ON);
    bySearch.LoadString(IDS_FILTER_BY_SEARCH);
    CFilterOptionsDlg dialog(this);
    // A caption that matches neither string, or a button without a widget, counts as off.
    dialog.m_choice = caption == on ? 2 : caption == bySearch ? 1 : 0;
    if (dialog.DoModal() != IDOK)
        return;
    if (dialog.m_choice == 0)
        SetMarkerFilterOff();
    else if (dialog.m_choice == 1)
        SetMarkerFilterBySearch();
    else
        SetMarkerFilterByCriteria();
}

void CPlayerViewBase::OnFilterButton()
{
    // Acts on the menu entry picked from the button; a result outside the three ids changes
    // nothing.
    switch (m_filterButton.m_nMenuResult) {
    case ID_FILTER_BY_SEARCH:
        SetMarkerFilterBySearch();
        break;
    case ID_FILTER_BY_CRITERIA:
        SetMarkerFilterByCriteria();
        break;
    case ID_FILTER_OFF:
        SetMarkerFilterOff();
        break;
    default:
        break;
    }
}

void CPlayerViewBase::SetMarkerFilterOff()
{
    // Null criteria remove the filter. The caption is updated even when there is no strip.
    if (m_strip)
        m_strip->SetMarkerFilter(nullptr, false, nullptr, nullptr);
    CString caption;
    caption.LoadString(IDS_FILTER_OFF);
    if (m_filterButton.GetWidget())
        m_filterButton.SetWindowText(caption);
}

void CPlayerViewBase::SetMarkerFilterBySearch()
{
    if (m_strip)
        m_strip->LoadMarkerFilter();
    CString caption;
    caption.LoadString(IDS_FILTER_BY_SEARCH);
    if (m_filterButton.GetWidget())
        m_filterButton.SetWindowText(caption);
}

// Gives null when there is no session, no marker stream, or a stream without the searchable
// interface, so callers need just one check.
CComPtr<ITavexSearchableStream> CPlayerViewBase::GetMarkerSearchStream()
{
    std::shared_ptr<QVXSorvaSession> recording = GetCurrentSession();
    ITavexEventStream* stream = recording ? recording->FindStream(GUID_MarkerEventStream) : nullptr;
    CComQIPtr<ITavexSearchableStream> searchable(stream);
    return CComPtr<ITavexSearchableStream>(searchable.p);
}

void CPlayerViewBase::SetMarkerFilterByCriteria()
{
    CComPtr<ITavexSearchableStream> searchable = GetMarkerSearchStream();
    if (!searchable)
        return;
    // These are the criteria the stream had on entry. They are fetched before the stored record
    // overwrites them and are put back at the end, whether the dialog was accepted or cancelled.
    SAFEARRAY* kept = nullptr;
    searchable->GetSearchCriteria(&kept);
    {
        CRegKey key;
        if (key.Open(HKEY_CURRENT_USER, kBookmarkFilterKey, KEY_READ) == ERROR_SUCCESS) {
            // The marker stream's id is the starting value in case the stream does not fill in its
            // own. Loading and saving build the id the same way, so the record is read under the
            // id it was written with.
            GUID id = GUID_MarkerEventStream;
            searchable->GetEventStreamID(&id);
            CStreamSearchCriteria stored(id);
            // A damaged record leaves the stream's own criteria in the dialog.
            if (stored.LoadFromRegistry(key) && stored.m_criteria)
                searchable->SetSearchCriteria(stored.m_criteria);
        }
    }
    VARIANT parent = tavex::win::WindowVariant(GetSafeHwnd(), VT_I8);
    // Any other result skips the strip, the registry and the caption, so the previous filter stays
    // in force.
    if (searchable->ShowSearchSetupDialog(0x0409, parent) == S_OK) {
        SAFEARRAY* criteria = nullptr;
        searchable->GetSearchCriteria(&criteria);
        if (m_strip) {
            // The strip gets its own copy because the original array goes to the record below.
            // Null criteria are passed on as null.
            SAFEARRAY* copy = nullptr;
            if (criteria)
                SafeArrayCopy(criteria, &copy);
            m_strip->SetMarkerFilter(copy, false, nullptr, nullptr);
        }
        GUID id = GUID_MarkerEventStream;
        searchable->GetEventStreamID(&id);
        CStreamSearchCriteria record(id);
        record.m_active = true;
        record.Adopt(criteria);
        CRegKey key;
        if (key.Create(HKEY_CURRENT_USER, kBookmarkFilterKey) == ERROR_SUCCESS)
            record.SaveToRegistry(key);
        CString caption;
        caption.LoadString(IDS_FILTER_ON);
        if (m_filterButton.GetWidget())
            m_filterButton.SetWindowText(caption);
    }
    // The event search keeps the stream's own criteria.
    searchable->SetSearchCriteria(kept);
    if (kept)
        SafeArrayDestroy(kept);
}
