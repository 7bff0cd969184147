/*
 * Runs the modal search editor over one working query, m_query, which user actions change in
 * memory until a button stores or runs it. Opening builds a list of streams, one per searchable
 * kind, and fills the profile, kind, task and description lists from it and from the profile
 * store. LoadQuery is the hub: it pushes the query's criteria into the streams, and the
 * descriptions are then read back from those streams. A stream's position in m_streams ties the
 * lists together, so that vector must not change while the dialog is open. OnOK collects the
 * streams' criteria, sets the scope and publishes the query.
 */
#include <search/ui/SearchEditorDlg.h>

#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <project/TavexStudy.h>
#include <resources/manager/search_ids.h>
#include <search/SearchListManager.h>
#include <search/ui/OrganizeSearchDialogs.h>
#include <search/ui/SaveSearchDialogs.h>

#include <interfaces/TavexAnnotationEvents.h>
#include <platform/com/Bstr.h>
#include <platform/com/SafeArray.h>
#include <platform/win/MessageBox.h>
#include <platform/win/Registry.h>
#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/ListBox.h>
#include <platform/win/ui/WindowHandles.h>

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <climits>

using namespace tavex::search::ui;

namespace {

// WS_THICKFRAME lets the user resize the dialog; WindowProc holds the lower bound and Layout moves
// the controls.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kTab = kChild | WS_TABSTOP;
// The language id handed to the streams for their names, their criteria texts and their setup
// dialogs.
constexpr ULONG kEnglish = 0x0409;
constexpr DWORD kAppKey = 1;    // the application scope's description
// Keys below this are query parameters, the rest are kinds. The stream at position 3 has key 5,
// and key 5 minus 2 leads back to position 3. The same key is the row data in the kinds list and
// the value of a description item.
constexpr DWORD kFirstKind = 2; // 2 + the kind's place in the stream list
constexpr UINT IDB_DESCRIPTION_IMAGES = 598;
constexpr int kDescriptionImageWidth = 13;
constexpr LPCWSTR kPositionKey = u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager\\Settings\\Filter";

// Places and sizes here are dialog units, not pixels, so Layout works from the measured geometry
// of the controls instead of these numbers. WS_GROUP on the first radio button and next on IDOK
// bounds the group in which the automatic radio buttons clear one another, so a WS_GROUP control
// put between the radio buttons would split their choice.
const DialogTemplate kEditorTemplate{
    IDD_SEARCH_EDITOR,
    u"Search Editor",
    u"MS Shell Dlg",
    8,
    kDialogStyle,
    400,
    282,
    {
        {IDC_EDITOR_SCOPE_GROUP, u"BUTTON", u"Search during...", kChild | BS_GROUPBOX, 7, 7, 386, 34},
        {IDC_EDITOR_ENTIRE, u"BUTTON", u"&Entire recording", kTab | WS_GROUP | BS_AUTORADIOBUTTON, 14, 21, 80, 10},
        {IDC_EDITOR_TASK, u"BUTTON", u"&Task", kTab | BS_AUTORADIOBUTTON, 100, 21, 34, 10},
        {IDC_EDITOR_TASKS, u"COMBOBOX", u"", kTab | WS_VSCROLL | CBS_DROPDOWNLIST, 136, 19, 120, 13},
        {IDC_EDITOR_SELECTION, u"BUTTON", u"Select&ion start / end", kTab | BS_AUTORADIOBUTTON, 266, 21, 100, 10},
        {IDC_EDITOR_PROFILES_GROUP, u"BUTTON", u"Sea&rch profiles", kChild | BS_GROUPBOX, 7, 46, 140, 209},
        {IDC_EDITOR_PROFILES, u"LISTBOX", u"",
         kTab | WS_BORDER | WS_VSCROLL | LBS_OWNERDRAWVARIABLE | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 13, 58, 128, 154},
        {IDC_EDITOR_SET_DEFAULT, u"BUTTON", u"Set As &Default", kTab | BS_PUSHBUTTON, 13, 216, 128, 14},
        {IDC_EDITOR_SAVE, u"BUTTON", u"&Save", kTab | BS_PUSHBUTTON, 13, 235, 40, 14},
        {IDC_EDITOR_SAVE_AS, u"BUTTON", u"Save &As...", kTab | BS_PUSHBUTTON, 56, 235, 42, 14},
        {IDC_EDITOR_ORGANIZE, u"BUTTON", u"&Organize...", kTab | BS_PUSHBUTTON, 101, 235, 40, 14},
        {IDC_EDITOR_DETAILS_GROUP, u"BUTTON", u"Search profile details", kChild | BS_GROUPBOX, 153, 46, 240, 209},
        {IDC_EDITOR_KINDS_LABEL, u"STATIC", u"Search &for...", kChild | SS_LEFT, 160, 58, 226, 8},
        {IDC_EDITOR_KINDS, u"SysListView32", u"", kTab | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
         160, 69, 226, 64},
        {IDC_EDITOR_DESCRIPTIONS_LABEL, u"STATIC", u"Search &profile - click a link to adjust settings",
         kChild | SS_LEFT, 160, 138, 226, 8},
        {IDC_EDITOR_DESCRIPTIONS, u"LISTBOX", u"",
         kTab | WS_BORDER | WS_VSCROLL | LBS_OWNERDRAWVARIABLE | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 160, 149, 226, 81},
        {IDC_EDITOR_USE_LAST, u"BUTTON", u"&Use Last Settings", kTab | BS_PUSHBUTTON, 230, 235, 76, 14},
        {IDC_EDITOR_CLEAR, u"BUTTON", u"C&lear Search Settings", kTab | BS_PUSHBUTTON, 310, 235, 76, 14},
        {IDOK, u"BUTTON", u"Search &Now", kTab | WS_GROUP | BS_DEFPUSHBUTTON, 235, 262, 50, 14},
        {IDCANCEL, u"BUTTON", u"&Cancel", kTab | BS_PUSHBUTTON, 289, 262, 50, 14},
        {57670, u"BUTTON", u"&Help", kTab | BS_PUSHBUTTON, 343, 262, 50, 14},
    },
};

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// A control id the dialog does not have is passed over.
void Enable(const CWnd* dialog, int id, bool enable)
{
    if (QWidget* widget = dialog->GetDlgItemWidget(id))
        widget->setEnabled(enable);
}

// The most rows FillKinds may insert; a negative value means no limit. It is shared by all editors
// in the process and set through LimitKindRows.
int g_kindRowLimit = -1;

// How a control follows a size change: by how much of the change it moves
// and grows in each direction.
struct Anchor {
    int id;
    // A moving edge shifts by the whole change and a growing side takes the whole change; there
    // are no fractions. A control that both moved and grew in one direction would overrun the
    // window's edge.
    bool moveX, moveY, growX, growY;
};
// Controls left out of this table, such as the scope radio buttons and the task box, keep their
// template place. With the window 50 wider and 20 higher than its minimum, IDOK moves by 50 and
// 20, while the descriptions list stays put and grows by 50 and 20.
constexpr Anchor kAnchors[] = {
    {IDOK, true, true, false, false},
    {IDCANCEL, true, true, false, false},
    {57670, true, true, false, false},
    {IDC_EDITOR_SCOPE_GROUP, false, false, true, false},
    {IDC_EDITOR_PROFILES_GROUP, false, false, false, true},
    {IDC_EDITOR_PROFILES, false, false, false, true},
    {IDC_EDITOR_SET_DEFAULT, false, true, false, false},
    {IDC_EDITOR_SAVE, false, true, false, false},
    {IDC_EDITOR_SAVE_AS, false, true, false, false},
    {IDC_EDITOR_ORGANIZE, false, true, false, false},
    {IDC_EDITOR_DETAILS_GROUP, false, false, true, true},
    {IDC_EDITOR_KINDS_LABEL, false, false, true, false},
    {IDC_EDITOR_KINDS, false, false, true, false},
    {IDC_EDITOR_DESCRIPTIONS_LABEL, false, false, true, false},
    {IDC_EDITOR_DESCRIPTIONS, false, false, true, true},
    {IDC_EDITOR_USE_LAST, true, true, false, false},
    {IDC_EDITOR_CLEAR, true, true, false, false},
};

// The strip of 13-pixel pictures, white showing through.
void LoadDescriptionImages(CImageList& images)
{
    QImage strip = LoadModuleImage(ImageKind::Bitmap, IDB_DESCRIPTION_IMAGES);
    // Without the bitmap the image list is left uncreated.
    if (strip.isNull())
        return;
    // The conversion gives the pixels an alpha channel. Only then can writing 0 below make a white
    // pixel fully transparent.
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            if ((strip.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF)
                strip.setPixel(x, y, 0);
    images.Create(kDescriptionImageWidth, strip.height(), ILC_MASK, 0, 1);
    // A strip 39 pixels wide gives pictures 0, 1 and 2, starting at 0, 13 and 26.
    for (int i = 0; i * kDescriptionImageWidth < strip.width(); ++i)
        images.SetImage(i, strip.copy(i * kDescriptionImageWidth, 0, kDescriptionImageWidth, strip.height()));
}

// The fallback is returned when the key is null, the value cannot be read or its size is not four
// bytes. The cast back to int keeps negative coordinates, as on a monitor left of the primary one:
// -100 is stored as 0xFFFFFF9C and read as -100 again.
int ReadInt(HKEY key, LPCWSTR name, int fallback)
{
    DWORD value = 0, size = sizeof value;
    if (key && RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
        size == sizeof value)
        return static_cast<int>(value);
    return fallback;
}

} // namespace

CSearchEditorDlg::CSearchEditorDlg(const GUID& recording, CWnd* parent)
    : CDialog(IDD_SEARCH_EDITOR, parent), m_recording(recording), m_query(std::make_unique<CQueryArray>())
{
    // The template has to be known before DoModal creates the window from IDD_SEARCH_EDITOR. The
    // registered pointer stays good because the template has static storage.
    RegisterDialogTemplate(&kEditorTemplate);
}

CSearchEditorDlg::~CSearchEditorDlg()
{
    // Covers a dialog destroyed with streams still bound. After a finished DoModal the list is
    // already empty and this does nothing.
    UnbindStreams();
}

INT_PTR CSearchEditorDlg::DoModal()
{
    // When this returns the window is gone, so SaveWindowPosition writes m_lastRect, which
    // WindowProc recorded on WM_DESTROY. If the dialog did not open fully, m_initialised is false
    // and the stored position is left alone. The streams are unbound last, once no control needs
    // them.
    const INT_PTR result = CDialog::DoModal();
    if (m_initialised)
        SaveWindowPosition();
    m_initialised = false;
    UnbindStreams();
    return result;
}

// ---- streams ----

void CSearchEditorDlg::BuildStreamList()
{
    // Takes one stream per event reader, in the readers' order. Where the recording has a stream
    // of the same id, that one replaces the reader, so its own criteria are edited. Without a
    // project or session there are no recorded streams and the readers stand alone.
    m_streams.clear();
    m_recordedIds.clear();
    CManagerProject* project = CManagerProject::GetExistingInstance();
    m_session = project ? project->FindSession(m_recording) : nullptr;
    std::vector<CComPtr<ITavexSearchableStream>> recorded;
    if (m_session)
        m_session->GetSearchableStreams(recorded);
    for (const auto& stream : recorded) {
        GUID id = GUID_NULL;
        // These ids later tell the session's own streams from borrowed readers, both when
        // describing a kind and when unbinding.
        if (SUCCEEDED(stream->GetEventStreamID(&id)))
            m_recordedIds.push_back(id);
    }
    ITavexProject* study = nullptr;
    if (project && m_session)
        if (CTavexStudy* holder = project->FindStudyOfSession(m_recording))
            study = holder;
    EventReaderList readers;
    // If the readers cannot be listed, the dialog falls back to the kinds that were recorded.
    if (!tavex::search::EnumEventReaders(readers)) {
        m_streams.assign(recorded.begin(), recorded.end());
        return;
    }
    for (const auto& reader : readers) {
        GUID id = GUID_NULL;
        reader->GetEventStreamID(&id);
        const auto own = std::find_if(recorded.begin(), recorded.end(), [&](const CComPtr<ITavexSearchableStream>& s) {
            GUID sid = GUID_NULL;
            return SUCCEEDED(s->GetEventStreamID(&sid)) && sid == id;
        });
        // A recorded stream goes in as it is and skips the binding below, since it already belongs
        // to the session.
        if (own != recorded.end()) {
            m_streams.push_back(*own);
            continue;
        }
        // A kind this recording did not capture: bound to it while the dialog lives.
        CComPtr<ITavexEventStream> events;
        if (SUCCEEDED(reader->QueryInterface(__uuidof(ITavexEventStream), reinterpret_cast<void**>(&events)))) {
            events->SetProject(study);
            // The cast is needed because the two branches of the conditional must agree on one
            // type; without a session the reader is bound to no recording.
            events->SetRecording(m_session ? static_cast<ITavexRecording*>(m_session.get()) : nullptr);
        }
        m_streams.push_back(reader);
    }
}

void CSearchEditorDlg::UnbindStreams()
{
    // Undoes the binding made in BuildStreamList. Readers are detached from the recording and
    // project so that they do not keep pointing at them after the dialog; the recorded streams are
    // skipped, as cutting them off would break the session's own data. Clearing the list makes a
    // second call harmless.
    for (size_t i = 0; i < m_streams.size(); ++i) {
        GUID id = GUID_NULL;
        const bool known = SUCCEEDED(m_streams[i]->GetEventStreamID(&id));
        if (known && std::find(m_recordedIds.begin(), m_recordedIds.end(), id) != m_recordedIds.end())
            continue;
        CComPtr<ITavexEventStream> events;
        if (SUCCEEDED(m_streams[i]->QueryInterface(__uuidof(ITavexEventStream), reinterpret_cast<void**>(&events)))) {
            events->SetRecording(nullptr);
            events->SetProject(nullptr);
        }
    }
    m_streams.clear();
}

GUID CSearchEditorDlg::StreamId(size_t position) const
{
    // A position past the end, or a stream that gives no id, yields GUID_NULL.
    GUID id = GUID_NULL;
    if (position < m_streams.size())
        m_streams[position]->GetEventStreamID(&id);
    return id;
}

CString CSearchEditorDlg::StreamName(size_t position) const
{
    // An empty result stands for a bad position, a stream without ITavexEventStream or a missing
    // name. FillKinds uses that to leave the stream out of the list.
    if (position >= m_streams.size())
        return CString();
    CComPtr<ITavexEventStream> events;
    if (FAILED(m_streams[position]->QueryInterface(__uuidof(ITavexEventStream), reinterpret_cast<void**>(&events))))
        return CString();
    BSTR name = nullptr;
    CString text;
    if (SUCCEEDED(events->GetStreamName(kEnglish, &name)) && name)
        text = CStringFromBSTR(name);
    // Reached on failure too; SysFreeString accepts null.
    SysFreeString(name);
    return text;
}

// ---- opening ----

BOOL CSearchEditorDlg::OnInitDialog()
{
    // The steps below depend on their order: the streams come before the kinds list, the template
    // places before the window is resized, and the task list before the scope that selects in it.
    // The query is loaded near the end, when the lists it fills are subclassed and laid out.
    CDialog::OnInitDialog();
    BuildStreamList();
    m_profiles.SubclassDlgItem(IDC_EDITOR_PROFILES, this);
    m_profiles.m_notifyWnd = this;
    m_profiles.SetCheckImages(LoadIconResource(603, 16, 16), LoadIconResource(602, 16, 16));
    m_profiles.FillList();
    m_kinds.SubclassDlgItem(IDC_EDITOR_KINDS, this);
    m_descriptions.SubclassDlgItem(IDC_EDITOR_DESCRIPTIONS, this);
    m_descriptions.SetNotifyWindow(GetSafeHwnd());
    m_tasks.SubclassDlgItem(IDC_EDITOR_TASKS, this);
    // On failure the dialog stays open but m_initialised remains false, so moves and sizes are not
    // recorded, Layout does nothing and DoModal saves no position.
    if (!FillKinds())
        return TRUE;
    LoadDescriptionImages(m_descriptionImages);
    m_descriptions.SetImageList(&m_descriptionImages);
    // The template's size is the least, and its places are what sizes move from.
    m_minimum = GetWidget()->size();
    m_templatePlaces.clear();
    for (const Anchor& anchor : kAnchors)
        if (QWidget* control = GetDlgItemWidget(anchor.id))
            m_templatePlaces.emplace_back(anchor.id, control->geometry());
    ShowSizeGrip(TRUE);
    // Runs while m_initialised is still false, so the size and move messages it causes do not lay
    // out the controls. The flag is set next because Layout returns at once without it.
    RestoreWindowPosition();
    m_initialised = true;
    Layout();
    FillTasks();
    ChooseScope();
    SelectProfile(m_query->GetIdentity());
    UpdateButtons();
    return TRUE;
}

bool CSearchEditorDlg::FillKinds()
{
    // Changing rows and checks raises LVN_ITEMCHANGED, which OnKindChanged would take for the
    // user's clicks; m_busy holds it off. The former value is put back instead of false because
    // LoadQuery calls this with the flag already set.
    const bool busy = m_busy;
    m_busy = true;
    m_kinds.SetExtendedStyle(m_kinds.GetExtendedStyle() | LVS_EX_CHECKBOXES);
    // LoadQuery refills the list often, and DeleteAllItems removes only rows, so the column is
    // added a single time.
    if (!m_kindsColumn) {
        CRect client;
        m_kinds.GetClientRect(&client);
        m_kinds.InsertColumn(0, CString(u"Kind"), 0, client.Width());
        if (QTableWidget* table = m_kinds.GetTable())
            table->horizontalHeader()->hide();
        m_kindsColumn = true;
    }
    m_kinds.DeleteAllItems();
    for (size_t i = 0; i < m_streams.size(); ++i) {
        const CString name = StreamName(i);
        // Streams without a name get no row, so a row number is not a stream position. With
        // streams 0, 1 and 2 and no name for 1, row 1 carries 4, which means position 2.
        if (name.IsEmpty())
            continue;
        const bool refused = g_kindRowLimit >= 0 && m_kinds.GetItemCount() >= g_kindRowLimit;
        const int row = refused ? -1 : m_kinds.InsertItem(m_kinds.GetItemCount(), name);
        // A refused row stops the fill. The first message gives the number of rows already in, the
        // second says that the criteria could not be set up, and m_busy is restored before
        // leaving.
        if (row < 0) {
            CString failed;
            failed.Format(Text(IDS_SEARCH_KIND_INSERT_FAILED), m_kinds.GetItemCount());
            MessageBoxW(GetWidget(), failed, CString(tavex::MessageBoxAppName()), MB_OK);
            Tell(IDS_SEARCH_CRITERIA_INIT_FAILED);
            m_busy = busy;
            return false;
        }
        m_kinds.SetItemData(row, static_cast<DWORD_PTR>(i + kFirstKind));
        bool active = false;
        // A kind for which the query has no criteria reads as inactive and stays unchecked.
        m_kinds.SetCheck(row, m_query->GetCriteriaActive(StreamId(i), &active) && active);
    }
    if (m_kinds.GetItemCount() > 0)
        m_kinds.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_busy = busy;
    return true;
}

void CSearchEditorDlg::FillTasks()
{
    // Tasks come from the study's configuration when there is a study, otherwise from the
    // session's task events. Either way the row holds the task's name and its data the id, which
    // OnOK puts into the query.
    m_tasks.ResetContent();
    CManagerProject* project = CManagerProject::GetExistingInstance();
    CTavexStudy* study = project && m_session ? project->FindStudyOfSession(m_recording) : nullptr;
    if (study && m_session) {
        CArray<LONG, LONG> ids;
        study->GetStudyConfig().GetTaskIds(ids);
        for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
            CComPtr<ITavexEventTask> task;
            // Tasks the study defines but this session does not contain are left out.
            if (!m_session->FindTask(ids[i], &task))
                continue;
            CString name;
            study->GetStudyConfig().GetTaskName(ids[i], name);
            const int row = m_tasks.AddString(name);
            m_tasks.SetItemData(row, static_cast<DWORD_PTR>(ids[i]));
        }
    } else if (m_session) {
        if (ITavexEventStream* tasks = m_session->FindStream(GUID_TaskEventStream)) {
            CComPtr<IEnumTavexEvent> events;
            if (SUCCEEDED(tasks->EnumEvents(&events)) && events) {
                // Reads one event at a time until Next gives something other than S_OK. The rows
                // follow the order of the stream.
                for (;;) {
                    ITavexEvent* event = nullptr;
                    ULONG fetched = 0;
                    if (events->Next(1, &event, &fetched) != S_OK || !event)
                        break;
                    CComPtr<ITavexEventTask> task;
                    event->QueryInterface(__uuidof(ITavexEventTask), reinterpret_cast<void**>(&task));
                    // The event can be released here because a successful query gave task a
                    // reference of its own.
                    event->Release();
                    if (!task)
                        continue;
                    int id = 0;
                    BSTR name = nullptr;
                    task->GetTaskID(&id);
                    task->GetTaskName(&name);
                    const int row = m_tasks.AddString(name ? CStringFromBSTR(name) : CString());
                    SysFreeString(name);
                    m_tasks.SetItemData(row, static_cast<DWORD_PTR>(id));
                }
            }
        }
    }
    // Taken before the placeholder text is added, which would make the count 1. With no tasks the
    // Task button is disabled, and ChooseScope relies on that to avoid matching the placeholder.
    const bool none = m_tasks.GetCount() == 0;
    if (none)
        m_tasks.AddString(Text(IDS_SEARCH_NO_TASKS));
    Enable(this, IDC_EDITOR_TASK, !none);
    m_tasks.SetCurSel(0);
}

void CSearchEditorDlg::ChooseScope()
{
    // Scope 1 is the selection and 4 a task; other values show as the entire recording. A task
    // scope is shown only if its name can be selected in the list, so a query made for another
    // recording falls back to the entire one.
    const int scope = m_query->GetTimeParam().GetScope();
    int radio = IDC_EDITOR_ENTIRE;
    if (scope == 1) {
        radio = IDC_EDITOR_SELECTION;
    } else if (scope == 4 && GetDlgItemWidget(IDC_EDITOR_TASK)->isEnabled()) {
        if (const CString* name = m_query->GetTaskScopeName(); name && m_tasks.SelectString(-1, *name) >= 0)
            radio = IDC_EDITOR_TASK;
    }
    CheckDlgButton(radio, 1);
    Enable(this, IDC_EDITOR_TASKS, radio == IDC_EDITOR_TASK);
}

// ---- profiles and loading ----

void CSearchEditorDlg::SelectProfile(const CString& identity)
{
    // Looks for a profile row with this identity, ignoring case, and loads the stored profile into
    // the working query. Group rows are passed over, since their keys do not name queries.
    if (m_profiles.GetCount() == 0)
        return;
    CSearchListManager& store = CSearchListManager::Instance();
    for (int row = 0; row < m_profiles.GetCount(); ++row) {
        auto* node = m_profiles.GetNode(row);
        CQueryArray* profile = nullptr;
        if (node && !node->IsGroup() && node->m_key.CompareNoCase(identity) == 0 &&
            store.FindQuery(node->m_key, &profile) && profile) {
            m_profiles.SetCurrentItem(row, true);
            m_query->Copy(*profile, false);
            LoadQuery(*m_query);
            return;
        }
    }
    // No row matches, as for a last run query that was changed before it ran. The selection is
    // cleared and the query is looked up in the store by its identity; if it is not there either,
    // the working query is loaded as it stands.
    m_profiles.SetCurrentItem(-1, false);
    if (const CQueryArray* stored = store.FindQueryByID(identity))
        LoadQuery(*stored);
    else
        LoadQuery(*m_query);
}

void CSearchEditorDlg::LoadQuery(const CQueryArray& source)
{
    // Shows source in the whole dialog and brings the streams into line with it. The copy must
    // come before FillKinds, which reads the active flags from m_query, and m_busy stays set until
    // the end so that the checks made here do not edit the query.
    m_descriptions.ResetContent();
    const bool busy = m_busy;
    m_busy = true;
    // Callers often pass m_query itself to redraw it; it is then not copied onto itself.
    if (&source != m_query.get())
        m_query->Copy(source, false);
    m_query->SetRecordingID(m_recording);
    FillKinds();
    // The scope entry is added whatever the query holds, so the descriptions list is not empty
    // even with no kind active.
    AddParamItem(kAppKey);
    for (int row = 0; row < m_kinds.GetItemCount(); ++row) {
        const size_t position = m_kinds.GetItemData(row) - kFirstKind;
        const GUID id = StreamId(position);
        bool active = false;
        if (m_query->FindCriteria(id)) {
            SAFEARRAY* data = nullptr;
            m_query->GetCriteriaData(id, &data, false);
            // The stream must have the criteria before AddKindItem, because DescribeItem asks the
            // stream for its text and not the query.
            m_streams[position]->SetSearchCriteria(data);
            m_query->GetCriteriaActive(id, &active);
        } else {
            // Gives a listed kind an entry in the query, so that a later check or setup has
            // something to change. It stays inactive here.
            m_query->AddCriteria(id);
        }
        if (active)
            AddKindItem(row);
        m_kinds.SetCheck(row, active);
    }
    RefreshDescriptions();
    m_busy = busy;
}

void CSearchEditorDlg::OnProfileClicked(bool group)
{
    // The click message is used only to tell a group from a profile; the row comes from the list's
    // caret.
    auto* node = m_profiles.GetNode(m_profiles.GetCaretItem());
    if (group) {
        // Clicking a group starts an empty, unnamed query instead of keeping the settings of the
        // profile shown before.
        m_query->ResetAll();
        m_query->SetName(CString());
        LoadQuery(*m_query);
    } else if (node) {
        CQueryArray* profile = nullptr;
        if (CSearchListManager::Instance().FindQuery(node->m_key, &profile) && profile) {
            m_query->Copy(*profile, false);
            LoadQuery(*m_query);
        }
    }
    UpdateButtons();
}

// ---- descriptions ----

void CSearchEditorDlg::AddParamItem(DWORD key)
{
    // Keeps the list in rising order of key, and a key already present is not added again. Key 1
    // is below the keys of the kinds, so the scope lands on top.
    int at = 0;
    for (; at < m_descriptions.GetCount(); ++at) {
        const DWORD other = m_descriptions.GetItem(at)->m_value;
        if (other == key)
            return;
        if (other > key)
            break;
    }
    std::unique_ptr<QVXCtrl::CLinkListItem> item =
        std::make_unique<QVXCtrl::QVXCompositionListBox::Item>(DescribeItem(key), key);
    item->m_separator = key == kAppKey; // a small gap after the scope
    m_descriptions.InsertItem(at, item);
}

void CSearchEditorDlg::AddKindItem(int row)
{
    // Places the kind's description in the order of the kinds list, whatever order the kinds were
    // checked in. If rows 0, 1 and 2 have keys 2, 3 and 4 and the list shows 1, 2 and 4, then row
    // 1 passes keys 1 and 2, stops at 4 and goes in at index 2.
    const DWORD key = static_cast<DWORD>(m_kinds.GetItemData(row));
    int at = 0;
    for (; at < m_descriptions.GetCount(); ++at) {
        const DWORD other = m_descriptions.GetItem(at)->m_value;
        if (other == key)
            return;
        if (other >= kFirstKind) {
            // Ordered by their rows in the kinds list.
            int otherRow = -1;
            for (int r = 0; r < m_kinds.GetItemCount(); ++r)
                if (m_kinds.GetItemData(r) == other)
                    otherRow = r;
            if (otherRow > row)
                break;
        }
    }
    std::unique_ptr<QVXCtrl::CLinkListItem> item =
        std::make_unique<QVXCtrl::QVXCompositionListBox::Item>(DescribeItem(key), key);
    m_descriptions.InsertItem(at, item);
}

void CSearchEditorDlg::RemoveKindItem(int row)
{
    const DWORD key = static_cast<DWORD>(m_kinds.GetItemData(row));
    for (int at = 0; at < m_descriptions.GetCount(); ++at)
        if (m_descriptions.GetItem(at)->m_value == key) {
            // One deletion is enough, since AddKindItem does not add a key twice. Returning at
            // once also avoids walking on over shifted indexes.
            m_descriptions.DeleteItem(at);
            return;
        }
}

CString CSearchEditorDlg::DescribeItem(DWORD key) const
{
    // Builds the text of one description, with the part to click between two #h marks. Parameter
    // texts come from the query; kind texts come from the stream, with the marks set here around
    // the kind's name.
    CString text;
    if (key < kFirstKind) {
        m_query->DescribeParam(static_cast<int>(key), text, true, false);
        return text;
    }
    const size_t position = key - kFirstKind;
    if (position >= m_streams.size())
        return text;
    BSTR criteria = nullptr;
    if (SUCCEEDED(m_streams[position]->GetSearchCriteriaString(kEnglish, &criteria)) && criteria)
        text = CStringFromBSTR(criteria);
    SysFreeString(criteria);
    const CString name = StreamName(position);
    if (name.IsEmpty())
        return text;
    const GUID id = StreamId(position);
    // A kind the open session did not record gets a notice in place of its criteria. Without a
    // session this test is skipped and the criteria are shown.
    if (m_session && std::find(m_recordedIds.begin(), m_recordedIds.end(), id) == m_recordedIds.end()) {
        CString lower = name;
        lower.MakeLower();
        text.Format(Text(IDS_SEARCH_NOT_CAPTURED), lower.GetString());
    }
    QString plain = text.toQString();
    // The search ignores case because the notice holds the name in lower case, and the text's own
    // spelling is kept. If the name does not occur, the whole text becomes the link.
    const int at = plain.toLower().indexOf(name.toQString().toLower());
    if (at >= 0) {
        // The later mark goes in first so that the earlier position still holds. For the name
        // Mouse in "Find mouse events", at is 5: a mark at 10 and then one at 5 give "Find
        // #hmouse#h events".
        plain.insert(at + name.GetLength(), QStringLiteral("#h"));
        plain.insert(at, QStringLiteral("#h"));
    } else {
        plain = QStringLiteral("#h") + plain + QStringLiteral("#h");
    }
    return CString(plain);
}

void CSearchEditorDlg::RefreshDescriptions()
{
    // Asks for each text again, since a setup dialog may have changed a stream or the scope. Items
    // are neither added nor removed here.
    for (int at = 0; at < m_descriptions.GetCount(); ++at)
        m_descriptions.SetItemText(at, DescribeItem(m_descriptions.GetItem(at)->m_value), FALSE);
    if (m_descriptions.GetCurSel() < 0 && m_descriptions.GetCount() > 0)
        m_descriptions.SetCurSel(0);
    if (QWidget* viewport = m_descriptions.GetViewport())
        viewport->update();
}

void CSearchEditorDlg::OnLink(DWORD key)
{
    if (key < kFirstKind) {
        // 1 is IDOK; after another result the texts are still right and are left alone.
        if (m_query->ShowParamSetupDialog(static_cast<int>(key), nullptr) == 1)
            RefreshDescriptions();
    } else if (const size_t position = key - kFirstKind; position < m_streams.size()) {
        VARIANT parent = tavex::win::WindowVariant(GetSafeHwnd(), VT_I8);
        if (SUCCEEDED(m_streams[position]->ShowSearchSetupDialog(kEnglish, parent))) {
            SAFEARRAY* criteria = nullptr;
            // The stream holds what its setup dialog changed, so the criteria are read back and
            // put into the query as well. The query keeps the array when it accepts it; only a
            // refused one is destroyed here, and destroying an accepted one would free it twice.
            if (SUCCEEDED(m_streams[position]->GetSearchCriteria(&criteria))) {
                if (m_query->SetCriteriaData(StreamId(position), criteria, false))
                    RefreshDescriptions();
                else if (criteria)
                    SafeArrayDestroy(criteria);
            }
        }
    }
    UpdateButtons();
}

void CSearchEditorDlg::OnKindChanged(int row)
{
    // LVN_ITEMCHANGED also comes for selection and focus, and for the rows the dialog fills
    // itself. The flag stops the latter, and comparing the check with the query's active state
    // below lets the former pass without effect.
    if (m_busy || row < 0 || row >= m_kinds.GetItemCount())
        return;
    const GUID id = StreamId(m_kinds.GetItemData(row) - kFirstKind);
    bool active = false;
    m_query->GetCriteriaActive(id, &active);
    const bool checked = m_kinds.GetCheck(row) != FALSE;
    if (checked && !active) {
        m_query->SetCriteriaActive(id, true);
        AddKindItem(row);
        RefreshDescriptions();
    } else if (!checked && active) {
        m_query->SetCriteriaActive(id, false);
        // Only the description goes. The criteria stay in the query and the stream, so checking
        // the kind again brings its settings back.
        RemoveKindItem(row);
    }
    UpdateButtons();
}

// ---- buttons ----

bool CSearchEditorDlg::HasActiveCriteria() const
{
    // Asks about the kinds this dialog lists as streams, so an active kind in the query that has
    // no stream here does not count.
    for (size_t i = 0; i < m_streams.size(); ++i) {
        GUID id = GUID_NULL;
        bool active = false;
        if (SUCCEEDED(m_streams[i]->GetEventStreamID(&id)) && m_query->GetCriteriaActive(id, &active) && active)
            return true;
    }
    return false;
}

void CSearchEditorDlg::UpdateButtons()
{
    CSearchListManager& store = CSearchListManager::Instance();
    auto* node = m_profiles.GetNode(m_profiles.GetCurSel());
    CString group;
    // Held means that the current row is a profile, not a group, and that the store can name the
    // group it lies in.
    const bool held = node && !node->IsGroup() && store.GetQueryGroupKey(node->m_key, &group);
    Enable(this, IDC_EDITOR_SET_DEFAULT, held);
    const CQueryArray* stored = held ? store.FindQueryByID(node->m_key) : nullptr;
    // Save is offered only while the working query differs from the stored profile, so it turns
    // off again after a successful save.
    Enable(this, IDC_EDITOR_SAVE, held && stored && !stored->IsEqual(*m_query, true));
}

void CSearchEditorDlg::Tell(UINT textId)
{
    MessageBoxW(GetWidget(), Text(textId), CString(tavex::MessageBoxAppName()), MB_OK);
}

BOOL CSearchEditorDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) != BN_CLICKED)
        return CDialog::OnCommand(wParam, lParam);
    CSearchListManager& store = CSearchListManager::Instance();
    switch (LOWORD(wParam)) {
    case IDC_EDITOR_ENTIRE:
    case IDC_EDITOR_TASK:
    case IDC_EDITOR_SELECTION:
        // The task box can be used only while Task is the chosen scope. The choice itself is not
        // written to the query until OnOK.
        Enable(this, IDC_EDITOR_TASKS, IsDlgButtonChecked(IDC_EDITOR_TASK));
        return TRUE;
    case IDC_EDITOR_SET_DEFAULT: {
        const CString id = m_query->GetIdentity();
        const int selected = m_profiles.GetCurSel();
        store.SetDefaultQuery(&id);
        // The list is filled again to show the new default, and the selection is then put back by
        // its row number.
        m_profiles.FillList();
        m_profiles.SetCurrentItem(selected, true);
        UpdateButtons();
        return TRUE;
    }
    case IDC_EDITOR_SAVE:
        if (!HasActiveCriteria())
            Tell(IDS_SEARCH_SAVE_NEEDS_ITEM);
        else if (!store.UpdateQuery(m_query->GetIdentity(), *m_query))
            Tell(IDS_SEARCH_OVERWRITE_FAILED);
        UpdateButtons();
        return TRUE;
    case IDC_EDITOR_SAVE_AS:
        if (!HasActiveCriteria()) {
            Tell(IDS_SEARCH_SAVE_NEEDS_ITEM);
        } else {
            CSaveNewSearchDlg save(m_query.get(), this);
            if (save.DoModal() == IDOK) {
                m_profiles.FillList();
                // The save dialog gives m_query a new identity shared with the saved copy, so
                // searching for that identity finds the new profile's row.
                SelectProfile(m_query->GetIdentity());
            }
        }
        UpdateButtons();
        return TRUE;
    case IDC_EDITOR_ORGANIZE: {
        COrganizeFavoriteSearchesDlg organize;
        organize.DoModal();
        m_profiles.FillList();
        UpdateButtons();
        return TRUE;
    }
    case IDC_EDITOR_USE_LAST:
        // If the last query ran unchanged from a profile, its row is selected; otherwise
        // SelectProfile loads it from the store with no row selected.
        SelectProfile(store.GetLastRunQueryID());
        UpdateButtons();
        return TRUE;
    case IDC_EDITOR_CLEAR:
        m_query->ResetAll();
        m_query->SetName(CString());
        // Without a current row the cleared query is not tied to the profile that was shown, so
        // Save cannot overwrite that profile with it.
        m_profiles.SetCurrentItem(-1, false);
        LoadQuery(*m_query);
        UpdateButtons();
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CSearchEditorDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == LVN_ITEMCHANGED && static_cast<int>(wParam) == IDC_EDITOR_KINDS) {
        OnKindChanged(reinterpret_cast<const NMLISTVIEW*>(lParam)->iItem);
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

LRESULT CSearchEditorDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // These message numbers come from function calls and are not constants, so they cannot be case
    // labels of a switch. The link message carries the item's key in lParam.
    if (message == QVXCtrl::CompositionHyperlinkClickMessage()) {
        OnLink(static_cast<DWORD>(lParam));
        return 0;
    }
    if (message == SearchListNodeClickMsg() || message == SearchListGroupNodeClickMsg()) {
        OnProfileClicked(message == SearchListGroupNodeClickMsg());
        return 0;
    }
    // The rectangle it is closed at is the one kept.
    if (message == WM_DESTROY && m_initialised && GetWidget())
        m_lastRect = WindowRect();
    if (message == WM_GETMINMAXINFO && m_minimum.isValid()) {
        // m_minimum is the size of the window's inside, while the tracking size counts the frame,
        // so the frame is added.
        const QSize least = m_minimum + FrameExtra();
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{least.width(), least.height()};
        return 0;
    }
    // A move only updates the kept rectangle; a size change also lays out the controls. Before
    // m_initialised is set, both messages go to the base class.
    if ((message == WM_SIZE || message == WM_MOVE) && m_initialised && GetWidget()) {
        m_lastRect = WindowRect();
        if (message == WM_SIZE)
            Layout();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CSearchEditorDlg::OnOK()
{
    // Enter in the descriptions follows the selected item's link.
    if (QWidget* list = m_descriptions.GetWidget();
        list && QApplication::focusWidget() &&
        (QApplication::focusWidget() == list || list->isAncestorOf(QApplication::focusWidget()))) {
        if (const auto* item = m_descriptions.GetItem(m_descriptions.GetCurSel()))
            OnLink(item->m_value);
        // The key press is used up by the link, so the search does not start and the dialog stays
        // open.
        return;
    }
    if (!HasActiveCriteria()) {
        Tell(IDS_SEARCH_SELECT_ONE_ITEM);
        return;
    }
    // Collects the criteria of inactive kinds too, so their settings are kept with the query.
    // Streams without a name have no row and so may have no entry from LoadQuery, which is why one
    // is added before the data is set. As in OnLink, only a refused array is destroyed here.
    for (const auto& stream : m_streams) {
        GUID id = GUID_NULL;
        if (FAILED(stream->GetEventStreamID(&id)))
            continue;
        m_query->AddCriteria(id);
        SAFEARRAY* criteria = nullptr;
        if (FAILED(stream->GetSearchCriteria(&criteria)))
            continue;
        if (!m_query->SetCriteriaData(id, criteria, false) && criteria)
            SafeArrayDestroy(criteria);
    }
    // The task's name is stored next to its id because ChooseScope finds the task again by name.
    // The scopes 1 and 0 are the values it reads for the selection and the entire recording.
    if (IsDlgButtonChecked(IDC_EDITOR_TASK)) {
        CString name;
        m_tasks.GetLBText(m_tasks.GetCurSel(), name);
        m_query->SetTaskScope(static_cast<int>(m_tasks.GetItemData(m_tasks.GetCurSel())), &name);
    } else {
        m_query->SetTimeScope(IsDlgButtonChecked(IDC_EDITOR_SELECTION) ? 1 : 0);
    }
    CSearchListManager& store = CSearchListManager::Instance();
    // Compared only now, with criteria and scope written, so the test sees the query as it will
    // run. A query that no longer equals the selected profile, or has none selected, gets a new
    // identity and is not taken for that profile later.
    bool same = false;
    if (auto* node = m_profiles.GetNode(m_profiles.GetCurSel()); node && !node->IsGroup()) {
        CQueryArray* profile = nullptr;
        same = store.FindQuery(node->m_key, &profile) && profile && profile->IsEqual(*m_query, true);
    }
    if (!same)
        m_query->NewID();
    // Both the project's search and the store's last run query are set after the identity is
    // settled, so they carry the same one. Without a project only the store is told.
    if (CManagerProject* project = CManagerProject::GetExistingInstance())
        project->GetSearchQuery().Copy(*m_query, false);
    store.SetLastRunQuery(*m_query);
    EndDialog(IDOK);
}

// ---- window position and size ----

void CSearchEditorDlg::LimitKindRows(int rows)
{
    // Takes effect at the next FillKinds, in any editor. A limit of 2 makes the third named kind
    // fail with both messages; a negative value lifts the limit.
    g_kindRowLimit = rows;
}

QSize CSearchEditorDlg::FrameExtra()
{
    // The frame counts on both sides, the caption once. A frame of 4 and a caption of 23 give 8 by
    // 31.
    return QSize(2 * GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME));
}

QRect CSearchEditorDlg::WindowRect() const
{
    // The frame the window manager draws is not ours to know before the
    // window shows, so the kept rectangle counts the layer's own frame.
    QWidget* window = GetWidget();
    return QRect(window->frameGeometry().topLeft(), window->size() + FrameExtra());
}

void CSearchEditorDlg::Layout()
{
    QWidget* window = GetWidget();
    if (!m_initialised || !window || m_templatePlaces.empty())
        return;
    // Measured from the template size and not from the last size, so repeated resizing adds up no
    // error, and going back to the minimum restores the template places.
    const int dx = window->width() - m_minimum.width();
    const int dy = window->height() - m_minimum.height();
    for (const auto& [id, place] : m_templatePlaces) {
        const Anchor* anchor =
            std::find_if(std::begin(kAnchors), std::end(kAnchors), [id = id](const Anchor& a) { return a.id == id; });
        QWidget* control = GetDlgItemWidget(id);
        if (!control || anchor == std::end(kAnchors))
            continue;
        control->setGeometry(place.x() + (anchor->moveX ? dx : 0), place.y() + (anchor->moveY ? dy : 0),
                             place.width() + (anchor->growX ? dx : 0), place.height() + (anchor->growY ? dy : 0));
    }
    // The descriptions wrap anew at another width.
    if (window->width() != m_laidOutWidth) {
        // A negative width means that nothing has been laid out yet. Then the query is not loaded
        // here, because OnInitDialog loads it after the first layout.
        const bool first = m_laidOutWidth < 0;
        m_laidOutWidth = window->width();
        CRect client;
        m_kinds.GetClientRect(&client);
        m_kinds.SetColumnWidth(0, client.Width());
        if (!first)
            LoadQuery(*m_query);
    }
}

QRect CSearchEditorDlg::PlaceOnScreen(const QRect& stored, const QSize& minimum)
{
    // Widens a stored rectangle to the minimum, then brings it back if its corner lies past the
    // right or bottom of the nearest monitor's work area, as when a second monitor has been
    // removed.
    QRect rect = stored;
    if (rect.width() < minimum.width())
        rect.setWidth(minimum.width());
    if (rect.height() < minimum.height())
        rect.setHeight(minimum.height());
    // The monitor nearest the corner.
    QScreen* nearest = nullptr;
    long best = LONG_MAX;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        // The distance along one axis is zero while the corner lies within the monitor's span. For
        // a monitor from 0 to 1919, a corner at 2000 gives 81 and one at -50 gives 50. Squares are
        // compared, so no root is needed.
        const int dx = std::max({g.left() - rect.left(), 0, rect.left() - g.right()});
        const int dy = std::max({g.top() - rect.top(), 0, rect.top() - g.bottom()});
        const long distance = static_cast<long>(dx) * dx + static_cast<long>(dy) * dy;
        if (distance < best) {
            best = distance;
            nearest = screen;
        }
    }
    if (!nearest)
        return rect;
    const QRect work = nearest->availableGeometry();
    if (rect.left() > work.right() || rect.top() > work.bottom()) {
        // A window smaller than the work area in both directions is centred. A larger one goes to
        // the top left corner, so that its caption can still be reached.
        if (rect.width() < work.width() && rect.height() < work.height())
            rect.moveCenter(work.center());
        else
            rect.moveTopLeft(work.topLeft());
    }
    return rect;
}

void CSearchEditorDlg::RestoreWindowPosition()
{
    QWidget* window = GetWidget();
    const QRect current = WindowRect();
    HKEY key = nullptr;
    // If the key is missing, the handle stays null and ReadInt returns the current edges, so a
    // first start keeps the place the window already has.
    RegOpenKeyExW(HKEY_CURRENT_USER, kPositionKey, 0, KEY_READ, &key);
    const int top = ReadInt(key, u"SearchDlgPosTop", current.top());
    // The stored right and bottom are one past the last pixel, as in a Windows RECT, while QRect
    // counts the last pixel itself. A window at 100 with width 500 has a QRect right of 599 and is
    // stored as 600; the 1 is taken off again below.
    const int bottom = ReadInt(key, u"SearchDlgPosBottom", current.bottom() + 1);
    const int left = ReadInt(key, u"SearchDlgPosLeft", current.left());
    const int right = ReadInt(key, u"SearchDlgPosRight", current.right() + 1);
    if (key)
        RegCloseKey(key);
    const QRect placed =
        PlaceOnScreen(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), m_minimum + FrameExtra());
    // The kept rectangle includes the frame but resize sets the inside, so the frame is taken off.
    // Leaving it on would make the window grow each time it is opened.
    window->resize(placed.size() - FrameExtra());
    window->move(placed.topLeft());
    m_lastRect = placed;
}

void CSearchEditorDlg::SaveWindowPosition()
{
    HKEY key = nullptr;
    // Creates the key when it does not exist yet. If that fails, the position is not kept and the
    // user is not told.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kPositionKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    const auto put = [&](LPCWSTR name, int value) {
        const DWORD v = static_cast<DWORD>(value);
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    };
    put(u"SearchDlgPosTop", m_lastRect.top());
    put(u"SearchDlgPosBottom", m_lastRect.bottom() + 1);
    put(u"SearchDlgPosLeft", m_lastRect.left());
    put(u"SearchDlgPosRight", m_lastRect.right() + 1);
    RegCloseKey(key);
}
