/*
 * Builds the two setup dialogs in which a user narrows a search for markers or tasks, and runs
 * them for the streams. The layouts are made in code and registered once, and controls are
 * addressed by number, so an id in a layout must agree with its uses in the dialog's methods.
 * Lists are filled from the project, Load shows the parameters held in m_param, and Store reads
 * the controls back into it. The stream's criteria are copied into m_param before the dialog opens
 * and copied back only when it closes with IDOK.
 */
#include <eventreaders/AnnotationSetupDialogs.h>

#include <eventreaders/ModuleState.h>
#include <resources/eventreader/annotation_ids.h>

#include <platform/com/Bstr.h>
#include <platform/com/SafeArray.h>

#include <algorithm>
#include <mutex>

using namespace tavex::eventreaders;

namespace {

// DS_SETFONT makes the dialog use the font name and size given in its template; positions and
// sizes are in dialog units based on that font.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kTab = kChild | WS_TABSTOP;
constexpr DWORD kCheck = kTab | BS_AUTOCHECKBOX;
// WS_GROUP starts a new group, which lasts until the next control with that style. Automatic radio
// buttons clear each other only within their group, so the first of each set needs this style and
// the others must not have it.
constexpr DWORD kRadioFirst = kTab | WS_GROUP | BS_AUTORADIOBUTTON;
constexpr DWORD kRadio = kTab | BS_AUTORADIOBUTTON;
constexpr DWORD kGroupBox = kChild | BS_GROUPBOX;
constexpr DWORD kList = kTab | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
constexpr DWORD kButton = kTab | BS_PUSHBUTTON;
constexpr ULONG kEnglish = 0x0409;

// The order of the items matters: it sets the tab order and the extent of the radio groups. The
// check boxes 201 and 204 carry WS_GROUP to close the radio group before them, so moving an item
// can join two sets of choices.
DialogTemplate MakeMarkers()
{
    DialogTemplate t{IDD_SEARCH_MARKERS, u"Markers", u"MS Shell Dlg", 8, kDialogStyle, 520, 342, {}};
    t.items = {
        {IDC_SEARCH_ALL, u"BUTTON", u"&All markers", kRadioFirst, 7, 7, 200, 10},
        {IDC_SEARCH_SPECIFIC, u"BUTTON", u"&Specific markers", kRadio, 7, 20, 200, 10},
        {201, u"BUTTON", u"Marker &type", kCheck | WS_GROUP, 17, 36, 120, 10},
        {1122, u"SysListView32", u"", kList, 17, 48, 240, 80},
        {3, u"BUTTON", u"Select All", kButton, 17, 131, 50, 14},
        {4, u"BUTTON", u"Clear All", kButton, 71, 131, 50, 14},
        {205, u"BUTTON", u"Marker s&core", kCheck, 266, 36, 120, 10},
        {1125, u"SysListView32", u"", kList, 266, 48, 247, 80},
        {210, u"BUTTON", u"Select All", kButton, 266, 131, 50, 14},
        {211, u"BUTTON", u"Clear All", kButton, 320, 131, 50, 14},
        {202, u"BUTTON", u"Created &by", kCheck, 17, 150, 120, 10},
        {1123, u"SysListView32", u"", kList, 17, 162, 240, 60},
        {5, u"BUTTON", u"Select All", kButton, 17, 225, 50, 14},
        {6, u"BUTTON", u"Clear All", kButton, 71, 225, 50, 14},
        {1313, u"BUTTON", u"", kGroupBox, 266, 146, 247, 40},
        {203, u"BUTTON", u"Created &in", kCheck, 272, 150, 120, 10},
        {1142, u"BUTTON", u"&Manager", kRadioFirst, 280, 163, 60, 10},
        {1143, u"BUTTON", u"&Observer", kRadio, 344, 163, 60, 10},
        {1112, u"BUTTON", u"&Either Manager or Observer", kRadio, 280, 174, 150, 10},
        {1312, u"BUTTON", u"", kGroupBox, 266, 190, 247, 70},
        {204, u"BUTTON", u"Marker te&xt", kCheck | WS_GROUP, 272, 194, 120, 10},
        {1306, u"STATIC", u"Co&ntaining the text:", kChild | SS_LEFT, 280, 206, 100, 8},
        {1104, u"EDIT", u"", kTab | WS_BORDER | ES_AUTOHSCROLL, 280, 216, 225, 12},
        {857, u"BUTTON", u"In the ma&rker name", kRadioFirst, 280, 231, 110, 10},
        {858, u"BUTTON", u"In the mar&ker notes", kRadio, 394, 231, 110, 10},
        {856, u"BUTTON", u"In eit&her the marker name or notes", kRadio, 280, 243, 200, 10},
    };
    // The footer gets the same width and height as the template above, so a change of size must be
    // made in both places.
    AddSearchDialogFooter(t.items, 520, 342);
    return t;
}

DialogTemplate MakeTasks()
{
    // Unlike the marker dialog, 212 and 213 are plain group boxes and not check boxes, so both
    // lists depend only on the choice between all and specific tasks.
    DialogTemplate t{IDD_SEARCH_TASKS, u"Tasks", u"MS Shell Dlg", 8, kDialogStyle, 492, 311, {}};
    t.items = {
        {IDC_SEARCH_ALL, u"BUTTON", u"&All tasks", kRadioFirst, 7, 7, 200, 10},
        {IDC_SEARCH_SPECIFIC, u"BUTTON", u"&Specific tasks", kRadio, 7, 20, 200, 10},
        {212, u"BUTTON", u"Task &name", kGroupBox | WS_GROUP, 17, 36, 230, 180},
        {208, u"SysListView32", u"", kList, 25, 48, 214, 142},
        {3, u"BUTTON", u"Se&lect All", kButton, 25, 195, 50, 14},
        {4, u"BUTTON", u"Cl&ear All", kButton, 79, 195, 50, 14},
        {213, u"BUTTON", u"Sc&ore", kGroupBox, 255, 36, 230, 180},
        {209, u"SysListView32", u"", kList, 263, 48, 214, 142},
        {210, u"BUTTON", u"Selec&t All", kButton, 263, 195, 50, 14},
        {211, u"BUTTON", u"Clea&r All", kButton, 317, 195, 50, 14},
    };
    AddSearchDialogFooter(t.items, 492, 311);
    return t;
}

void RegisterAnnotationTemplates()
{
    // Both dialog constructors come through here, possibly more than once and from several
    // threads; the flag makes the registration happen a single time.
    static std::once_flag once;
    std::call_once(once, [] {
        // The templates are static because registration is handed their addresses, which have to
        // stay valid after this function returns.
        static const DialogTemplate templates[] = {MakeMarkers(), MakeTasks()};
        for (const DialogTemplate& t : templates)
            RegisterDialogTemplate(&t, 0x0409);
    });
}

// A null BSTR is a valid empty string, so it becomes an empty text here. The caller still owns the
// BSTR and must free it.
CString BstrText(BSTR text)
{
    return text ? CStringFromBSTR(text) : CString();
}

CString ScoreNotSet(LANGID language)
{
    // Starts as null so that, if loading leaves it untouched, the result is an empty text and
    // SysFreeString has nothing to do.
    BSTR text = nullptr;
    LoadLocalizedBSTR(IDS_ANN_SCORE_NOT_SET, language, &text);
    const CString out = BstrText(text);
    SysFreeString(text);
    return out;
}

// The values of a one-dimensional array of the element type; none otherwise.
template <class T> std::vector<T> Values(SAFEARRAY* array, VARTYPE type)
{
    std::vector<T> out;
    VARTYPE vt = VT_EMPTY;
    // The element type must match exactly: SafeArrayGetElement writes as many bytes as the array's
    // element has, so a larger element would overrun value. Null arrays and those with more
    // dimensions give an empty result.
    if (!array || SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetVartype(array, &vt)) || vt != type)
        return out;
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
        T value{};
        if (SUCCEEDED(SafeArrayGetElement(array, &i, &value)))
            out.push_back(value);
    }
    return out;
}

// Checks the first row of each value (item data).
template <class T> void CheckByData(CCheckListCtrl& list, const std::vector<T>& values)
{
    // The rows must already be in the list. A value that no row carries is passed over, and a
    // value that occurs twice checks the same row again.
    for (const T& value : values)
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (static_cast<T>(static_cast<INT_PTR>(list.GetItemData(row))) == value) {
                list.SetCheck(row, TRUE);
                break;
            }
}

// Returns the values in row order, not in the order in which they were checked. The cast through
// INT_PTR keeps the sign, so the item data stored for -1 comes back as -1.
template <class T> std::vector<T> CheckedData(CCheckListCtrl& list)
{
    std::vector<T> out;
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (list.GetCheck(row))
            out.push_back(static_cast<T>(static_cast<INT_PTR>(list.GetItemData(row))));
    return out;
}

// "Score not set" (-1), then each value of the scale with its name.
template <class Name> void FillScores(CCheckListCtrl& list, SAFEARRAY* scale, LANGID language, Name name, bool any)
{
    // Without a project the list stays empty, even without the row for "not set". Returning here
    // also keeps name from being called, which in both dialogs would use the null project.
    if (!any)
        return;
    const CString notSet = ScoreNotSet(language);
    const int row = list.InsertItem(list.GetItemCount(), notSet);
    // The data goes to the row that InsertItem reports, and a negative result means that no row
    // was added. Without its data the row could not be told apart by CheckByData and CheckedData.
    if (row >= 0)
        list.SetItemData(row, static_cast<DWORD_PTR>(static_cast<INT_PTR>(-1)));
    // A value 2 named "Easy" is shown as "Easy (2)", so equal names remain distinguishable. A
    // value without a name gets no row. A null scale gives no values, leaving just the row for
    // "not set".
    for (int value : Values<int>(scale, VT_I4)) {
        BSTR text = nullptr;
        if (SUCCEEDED(name(value, &text)) && text) {
            CString item;
            item.Format(u"%s (%d)", CStringFromBSTR(text).GetString(), value);
            const int at = list.InsertItem(list.GetItemCount(), item);
            if (at >= 0)
                list.SetItemData(at, static_cast<DWORD_PTR>(static_cast<INT_PTR>(value)));
        }
        SysFreeString(text);
    }
}

} // namespace

// ---- markers ----

CSearchMarkers::CSearchMarkers(ITavexProject* project, LANGID language, const std::vector<CString>& creators,
                               HWND parent)
    : CSearchSetupDlg(IDD_SEARCH_MARKERS, language, parent), m_project(project), m_creators(creators)
{
    // The base class receives only the template's id, so the template has to be registered before
    // the dialog is opened with DoModal.
    RegisterAnnotationTemplates();
}

// Must run before Load, which can only check rows that exist.
void CSearchMarkers::FillLists()
{
    PrepareList(m_types, 1122);
    PrepareList(m_creatorList, 1123);
    PrepareList(m_scores, 1125);
    if (m_project) {
        // Types with a definition first, then those without, each in id order.
        std::vector<std::pair<CString, int>> defined, bare;
        // Tries every id from 0 to 26. S_OK and S_FALSE are both successes but sort the type into
        // different lists, so SUCCEEDED would not do here. Any other result leaves the id out.
        for (int id = 0; id <= 26; ++id) {
            BSTR type = nullptr, definition = nullptr;
            const HRESULT hr = m_project->GetMarkerStrings(kEnglish, id, &type, &definition);
            if (hr == S_OK) {
                CString text = BstrText(type);
                if (definition)
                    text += u" - " + BstrText(definition);
                defined.emplace_back(text, id);
            } else if (hr == S_FALSE) {
                bare.emplace_back(BstrText(type), id);
            }
            // Freed on every path, also after a failure; SysFreeString accepts null.
            SysFreeString(type);
            SysFreeString(definition);
        }
        for (const auto& list : {defined, bare})
            for (const auto& [text, id] : list)
                AddListItem(m_types, text, static_cast<DWORD_PTR>(id));
    }
    // The item data is the position plus one, but Load and Store identify creators by the row's
    // text, not by this number.
    for (size_t i = 0; i < m_creators.size(); ++i)
        AddListItem(m_creatorList, m_creators[i], i + 1);
    SAFEARRAY* scale = nullptr;
    // Reset after a failure so that the array is read and destroyed below only if the call
    // succeeded.
    if (m_project && FAILED(m_project->GetMarkerScores(0, &scale)))
        scale = nullptr;
    FillScores(
        m_scores, scale, m_language,
        [this](int value, BSTR* text) { return m_project->GetMarkerScoreString(0, value, text); },
        m_project != nullptr);
    if (scale)
        SafeArrayDestroy(scale);
}

void CSearchMarkers::Load()
{
    SetChecked(m_param.IsAllowAll() ? IDC_SEARCH_ALL : IDC_SEARCH_SPECIFIC, true);
    SetTextOf(1104, m_param.m_searchText);
    // The place is a pair of bits: 1 for manager, 2 for observer, 3 for either. The value 3 must
    // be tested first, since it also has bit 1 set and would otherwise select 1142.
    if (m_param.m_creationPlace == 3)
        SetChecked(1112, true);
    else
        SetChecked((m_param.m_creationPlace & 1) ? 1142 : 1143, true);
    // Anything other than 1 or 2 selects the choice of either field, which includes the 7 that
    // Store writes for it.
    SetChecked(m_param.m_searchField == 1 ? 857 : m_param.m_searchField == 2 ? 858 : 856, true);
    SetChecked(201, m_param.m_criteriaFlags & kMarkerTestType);
    SetChecked(205, m_param.m_criteriaFlags & kMarkerTestScore);
    SetChecked(202, m_param.m_criteriaFlags & kMarkerTestCreator);
    SetChecked(203, m_param.m_criteriaFlags & kMarkerTestPlace);
    SetChecked(204, m_param.m_criteriaFlags & kMarkerTestText);
    CheckByData(m_types, m_param.m_markerTypes);
    // Creators are compared without regard to case, and every row that matches is checked. Store
    // then saves the spelling shown in the list.
    for (const CString& name : m_param.m_creatorNames)
        for (int row = 0; row < m_creatorList.GetItemCount(); ++row)
            if (m_creatorList.GetItemText(row, 0).CompareNoCase(name) == 0)
                m_creatorList.SetCheck(row, TRUE);
    CheckByData(m_scores, m_param.m_scoreValues);
}

// Reads all controls, including those disabled at the moment. A text or list selection therefore
// survives when its check box is cleared; the criteria flags record which of them count.
void CSearchMarkers::Store()
{
    m_param.SetAllowAll(IsChecked(IDC_SEARCH_ALL));
    m_param.m_searchText = TextOf(1104);
    m_param.m_searchField = IsChecked(857) ? 1 : IsChecked(858) ? 2 : 7;
    m_param.m_creationPlace = IsChecked(1142) ? 1 : IsChecked(1143) ? 2 : 3;
    m_param.m_markerTypes = CheckedData<DWORD>(m_types);
    m_param.m_creatorNames.clear();
    for (int row = 0; row < m_creatorList.GetItemCount(); ++row)
        if (m_creatorList.GetCheck(row))
            m_param.m_creatorNames.push_back(m_creatorList.GetItemText(row, 0));
    m_param.m_scoreValues = CheckedData<int>(m_scores);
    // The flags are rebuilt from the five boxes alone, so no bit from the earlier value is carried
    // over.
    m_param.m_criteriaFlags = (IsChecked(201) ? kMarkerTestType : 0) | (IsChecked(205) ? kMarkerTestScore : 0) |
                              (IsChecked(202) ? kMarkerTestCreator : 0) | (IsChecked(203) ? kMarkerTestPlace : 0) |
                              (IsChecked(204) ? kMarkerTestText : 0);
}

// The five check boxes follow the choice of specific markers, and each group of inputs also needs
// its own box checked. With only 201 checked, the type list and its two buttons are enabled and
// the other inputs are not.
void CSearchMarkers::EnableControls(bool specific)
{
    EnableIds({201, 202, 203, 204, 205}, specific);
    EnableIds({1122, 3, 4}, specific && IsChecked(201));
    EnableIds({1123, 5, 6}, specific && IsChecked(202));
    EnableIds({1112, 1142, 1143}, specific && IsChecked(203));
    EnableIds({857, 858, 856, 1104, 1306}, specific && IsChecked(204));
    EnableIds({210, 211, 1125}, specific && IsChecked(205));
}

bool CSearchMarkers::IsUpdateCommand(int id, WORD code) const
{
    // EN_CHANGE comes from edit controls, so only the text field counts for it. For clicks, the
    // radio buttons and the five check boxes count; the buttons that select or clear a list do
    // not.
    if (code == EN_CHANGE)
        return id == 1104;
    if (code != BN_CLICKED)
        return false;
    return id == IDC_SEARCH_ALL || id == IDC_SEARCH_SPECIFIC || (id >= 201 && id <= 205) || id == 1142 || id == 1143 ||
           id == 1112 || id == 857 || id == 858 || id == 856;
}

// Gives the list that a button acts on and, through check, whether to check or clear its rows: 210
// gives 1125 with true, 211 the same list with false. For any other button the result is 0 and
// check is not written.
int CSearchMarkers::SelectionListOf(int buttonId, bool* check) const
{
    switch (buttonId) {
    case 3:
    case 4:
        *check = buttonId == 3;
        return 1122;
    case 5:
    case 6:
        *check = buttonId == 5;
        return 1123;
    case 210:
    case 211:
        *check = buttonId == 210;
        return 1125;
    default:
        return 0;
    }
}

CString CSearchMarkers::Sentence()
{
    // Describes m_param as it stands and does not read the controls, so changes on screen appear
    // only after Store.
    CString sentence;
    m_param.DescribeWithProject(sentence, false, false, m_project, static_cast<ULONG>(m_language));
    return sentence;
}

void CSearchMarkers::OnOK()
{
    // Has to come before the validation, which looks at m_param and not at the controls. If the
    // validation fails, the dialog stays open and the stream's criteria remain unchanged.
    Store();
    if (m_param.ValidateMarkerCriteria(static_cast<ULONG>(m_language), true))
        EndDialog(IDOK);
}

// ---- tasks ----

CSearchTasks::CSearchTasks(ITavexProject* project, LANGID language, HWND parent)
    : CSearchSetupDlg(IDD_SEARCH_TASKS, language, parent), m_project(project)
{
    RegisterAnnotationTemplates();
}

void CSearchTasks::FillLists()
{
    PrepareList(m_tasks, 208);
    PrepareList(m_scores, 209);
    // Ends up as the id of the last task whose definition could be read, and this task supplies
    // the scale and the score names. For the ids 1, 4 and 7, all readable, it is 7; it stays 0 if
    // there is none.
    UINT scoreSource = 0;
    if (m_project) {
        SAFEARRAY* ids = nullptr;
        if (SUCCEEDED(m_project->GetTaskIDs(&ids)) && ids) {
            for (UINT id : Values<UINT>(ids, VT_UI4)) {
                BSTR name = nullptr;
                if (SUCCEEDED(m_project->GetTaskDefinition(id, &name, nullptr))) {
                    AddListItem(m_tasks, BstrText(name), id);
                    scoreSource = id;
                }
                SysFreeString(name);
            }
            // The ids were copied out by Values, and the array belongs to this method, so it is
            // destroyed here once the rows are added.
            SafeArrayDestroy(ids);
        }
    }
    SAFEARRAY* scale = nullptr;
    if (m_project && FAILED(m_project->GetTaskScores(scoreSource, &scale)))
        scale = nullptr;
    FillScores(
        m_scores, scale, m_language,
        [this, scoreSource](int value, BSTR* text) { return m_project->GetTaskScoreString(scoreSource, value, text); },
        m_project != nullptr);
    if (scale)
        SafeArrayDestroy(scale);
}

void CSearchTasks::Load()
{
    SetChecked(m_param.IsAllowAll() ? IDC_SEARCH_ALL : IDC_SEARCH_SPECIFIC, true);
    CheckByData(m_tasks, m_param.m_taskIds);
    CheckByData(m_scores, m_param.m_scoreValues);
}

void CSearchTasks::Store()
{
    m_param.SetAllowAll(IsChecked(IDC_SEARCH_ALL));
    // With no row checked the list becomes empty.
    m_param.m_taskIds = CheckedData<int>(m_tasks);
    m_param.m_scoreValues = CheckedData<int>(m_scores);
}

void CSearchTasks::EnableControls(bool specific)
{
    EnableIds({208, 3, 4, 209, 210, 211}, specific);
}

bool CSearchTasks::IsUpdateCommand(int id, WORD code) const
{
    // There are no check boxes for single criteria here, so only the two radio buttons change what
    // is enabled.
    return code == BN_CLICKED && (id == IDC_SEARCH_ALL || id == IDC_SEARCH_SPECIFIC);
}

// Follows the same contract as in the marker dialog: 0 means that the button belongs to no list,
// and check is then left alone.
int CSearchTasks::SelectionListOf(int buttonId, bool* check) const
{
    if (buttonId == 3 || buttonId == 4) {
        *check = buttonId == 3;
        return 208;
    }
    if (buttonId == 210 || buttonId == 211) {
        *check = buttonId == 210;
        return 209;
    }
    return 0;
}

CString CSearchTasks::Sentence()
{
    CString sentence;
    m_param.DescribeWithProject(sentence, false, false, m_project, static_cast<ULONG>(m_language));
    return sentence;
}

// ---- the streams' side ----

HRESULT RunMarkerSetup(MarkerCriteria& criteria, ITavexProject* project, LANGID language,
                       const std::vector<CString>& creators, HWND parent)
{
    // The dialog edits its own m_param, so cancelling leaves criteria as it was. S_FALSE also
    // counts as success for SUCCEEDED, so callers must compare with S_OK to learn whether the
    // criteria were taken over.
    CSearchMarkers dialog(project, language, creators, parent);
    dialog.m_param.FromStreamCriteria(criteria);
    if (dialog.DoModal() != IDOK)
        return S_FALSE;
    dialog.m_param.ToStreamCriteria(criteria);
    return S_OK;
}

HRESULT RunTaskSetup(TaskCriteria& criteria, ITavexProject* project, LANGID language, HWND parent)
{
    CSearchTasks dialog(project, language, parent);
    dialog.m_param.FromStreamCriteria(criteria);
    if (dialog.DoModal() != IDOK)
        return S_FALSE;
    // Reached only after IDOK; every other outcome, including a dialog that could not be opened,
    // returns S_FALSE above without touching criteria.
    dialog.m_param.ToStreamCriteria(criteria);
    return S_OK;
}
