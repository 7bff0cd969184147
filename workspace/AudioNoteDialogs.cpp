/*
 * Records, plays and deletes an audio note, a wav file in a subfolder of the project, for a modal
 * dialog and a property page. CAudioNoteState keeps the file names, CAudioNoteButtons drives the
 * recorder and the four buttons on that state, and the two window classes route commands and
 * recorder events to it. A new recording gets a file of its own beside the existing note, so
 * cancelling can delete it and leave the old one untouched. SetNoteSubFolder must have succeeded
 * before a new recording can be made.
 */
#include <workspace/AudioNoteDialogs.h>

#include <project/ManagerProject.h>
#include <utility/PathUtils.h>

#include <resources/manager/shell_ids.h>
#include <resources/manager/workspace_ids.h>

#include <platform/dshow/Events.h>
#include <platform/win/FileSystem.h>

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

namespace {

CString ProjectFolder()
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    return project ? project->GetProjectFolder() : CString();
}

CString Join(const CString& a, const CString& b)
{
    // An empty part gives an empty path, so a missing project or subfolder never yields a path
    // such as "/Notes". Otherwise "C:/P" and "Notes\Audio" give "C:/P/Notes/Audio".
    if (a.IsEmpty() || b.IsEmpty())
        return CString();
    return CString(
        QDir::cleanPath(a.toQString() + QLatin1Char('/') + b.toQString().replace(QLatin1Char('\\'), QLatin1Char('/'))));
}

bool Ask(UINT textId)
{
    CString text, caption;
    text.LoadString(textId);
    caption.LoadString(IDS_APP_NAME);
    return MessageBoxW(nullptr, text.GetString(), caption.GetString(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool FileExists(const CString& path)
{
    return !path.IsEmpty() && QFileInfo(path.toQString()).isFile();
}

} // namespace

// A control of the dialog, whether or not an object wraps it.
void EnableDlgItem(const CWnd* owner, int id, bool enable)
{
    // GetDlgItem finds only controls wrapped by an object; the others are reached through their
    // widget.
    if (CWnd* control = owner->GetDlgItem(id))
        control->EnableWindow(enable);
    else if (QWidget* widget = owner->GetDlgItemWidget(id))
        widget->setEnabled(enable);
}

namespace {

// The four buttons' commands of a dialog or a page.
template <class T> bool RouteNoteCommand(T* window, UINT id)
{
    switch (id) {
    case IDC_NOTE_RECORD:
        window->OnRecord();
        return true;
    case IDC_NOTE_PLAY:
        window->OnPlay();
        return true;
    case IDC_NOTE_STOP:
        window->OnStop();
        return true;
    case IDC_NOTE_CLEAR:
        window->OnClearAudioNote();
        return true;
    default:
        // False lets the caller pass the command on to its base class.
        return false;
    }
}

} // namespace

// ---- CAudioNoteState ----

bool CAudioNoteState::SetNoteSubFolder(const CString& subFolder)
{
    const CString folder = Join(ProjectFolder(), subFolder);
    if (folder.IsEmpty())
        return false;
    const QFileInfo info(folder.toQString());
    // mkpath also makes missing parent folders. The subfolder is stored only once its folder
    // exists, so after a failure the earlier one stays in force.
    if (!info.isDir() && !QDir().mkpath(folder.toQString()))
        return false;
    m_subFolder = subFolder;
    return true;
}

void CAudioNoteState::SetExistingAudioNoteFileName(const CString& name)
{
    m_existingName = name;
    m_hasExistingNote = !name.IsEmpty();
}

CString CAudioNoteState::NoteFolder() const
{
    return Join(ProjectFolder(), m_subFolder);
}

CString CAudioNoteState::NotePath(const CString& fileName) const
{
    // Empty whenever a part is missing; FileExists rejects an empty path, so the delete steps then
    // do nothing.
    if (fileName.IsEmpty() || m_subFolder.IsEmpty())
        return CString();
    return Join(NoteFolder(), fileName);
}

CString CAudioNoteState::GetAudioNotePath() const
{
    // A new recording hides the existing note. After Clear the new flag is set with an empty name,
    // so the path is empty even though the existing name is still stored.
    if (m_hasNewRecording)
        return NotePath(m_newName);
    if (m_hasExistingNote)
        return NotePath(m_existingName);
    return CString();
}

void CAudioNoteState::AdoptNewRecording()
{
    if (!m_hasNewRecording)
        return;
    // The new name becomes the existing one. After Clear the new name is empty, so the note ends
    // up as having no file at all. The earlier file on disk is not touched here.
    m_existingName = m_newName;
    m_newName.Empty();
    m_hasNewRecording = false;
    m_hasExistingNote = !m_existingName.IsEmpty();
}

// ---- CAudioNoteButtons ----

void CAudioNoteButtons::SetIcons(QVXCtrl::QVXIconButton& record, QVXCtrl::QVXIconButton& play,
                                 QVXCtrl::QVXIconButton& stop)
{
    const UINT centred = QVXCtrl::ICON_ALIGN_HCENTER | QVXCtrl::ICON_ALIGN_VCENTER;
    record.SetIcon(IDI_NOTE_RECORD, 16, 16, centred, false, true);
    play.SetIcon(IDI_NOTE_PLAY, 16, 16, centred, false, true);
    stop.SetIcon(IDI_NOTE_STOP, 16, 16, centred, false, true);
}

void CAudioNoteButtons::CreateToolTips(CToolTipCtrl& tips)
{
    if (!tips.Create(m_owner))
        return;
    tips.Activate(TRUE);
    const std::pair<int, UINT> tools[] = {
        {IDC_NOTE_RECORD, IDS_NOTE_RECORD_TIP}, {IDC_NOTE_PLAY, IDS_NOTE_PLAY_TIP}, {IDC_NOTE_STOP, IDS_NOTE_STOP_TIP}};
    // Buttons that no object wraps are passed over, so the controls must be attached before this
    // is called.
    for (const auto& [id, textId] : tools)
        if (CWnd* button = m_owner->GetDlgItem(id)) {
            CString text;
            text.LoadString(textId);
            tips.AddTool(button, text.GetString());
        }
}

void CAudioNoteButtons::Focus(int id)
{
    if (QWidget* control = m_owner->GetDlgItemWidget(id))
        control->setFocus(Qt::TabFocusReason);
}

void CAudioNoteButtons::Enable(int id, bool enable)
{
    EnableDlgItem(m_owner, id, enable);
}

bool CAudioNoteButtons::Record()
{
    if (m_state.HasAudioNote() && !Ask(IDS_NOTE_OVERWRITE_QUESTION))
        return false;
    // Kept so that a failed start can put the state back exactly.
    const bool hadNew = m_state.m_hasNewRecording;
    const CString oldName = m_state.m_newName;
    bool madeFile = false;
    // A second take reuses the file of the first. A new name is made for the first take and after
    // Clear, which leaves the flag set but the name empty.
    if (!m_state.m_hasNewRecording || m_state.m_newName.IsEmpty()) {
        const CString folder = m_state.NoteFolder();
        CString path;
        if (folder.IsEmpty() || !CreateUniqueName((folder + u"/").GetString(), u"", u"wav", path, FALSE))
            return false;
        QString name = path.toQString();
        // Cuts after the last separator of either kind. lastIndexOf gives -1 when there is none,
        // so a bare name is cut at 0 and stays whole.
        name = name.mid(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
        m_state.m_newName = CString(name);
        m_state.m_hasNewRecording = true;
        madeFile = true;
    }
    if (!m_recorder.StartRecording(m_state.NotePath(m_state.m_newName), m_owner->GetSafeHwnd())) {
        // Nothing recorded: the file made for it goes and the note stays as it was.
        if (madeFile)
            DeleteFileW(m_state.NotePath(m_state.m_newName).GetString());
        m_state.m_newName = oldName;
        m_state.m_hasNewRecording = hadNew;
        Update();
        return false;
    }
    // Updating comes before the focus: Stop is enabled only while the recorder is busy, and a
    // disabled control can't take the focus.
    Update();
    Focus(IDC_NOTE_STOP);
    return true;
}

void CAudioNoteButtons::Play()
{
    if (m_state.HasAudioNote())
        m_recorder.Play(m_state.GetAudioNotePath(), m_owner->GetSafeHwnd());
    Update();
    Focus(IDC_NOTE_STOP);
}

void CAudioNoteButtons::Stop()
{
    // Ends playback as well as recording.
    m_recorder.StopRecording();
    Update();
    Focus(IDC_NOTE_PLAY);
}

bool CAudioNoteButtons::Clear()
{
    if (m_state.HasAudioNote() && !Ask(IDS_NOTE_DELETE_QUESTION))
        return false;
    // Only the new recording's file is deleted. The existing note's file stays on disk, so a later
    // cancel still finds it.
    const CString newPath = m_state.NotePath(m_state.m_newName);
    if (FileExists(newPath))
        DeleteFileW(newPath.GetString());
    m_state.m_newName.Empty();
    // The flag with an empty name marks the note as cleared, which hides the existing one. With no
    // note at all the flag stays off.
    if (m_state.m_hasNewRecording || m_state.m_hasExistingNote)
        m_state.m_hasNewRecording = true;
    Update();
    Focus(IDC_NOTE_RECORD);
    return true;
}

void CAudioNoteButtons::OnGraphEvent()
{
    Update();
    CComPtr<IMediaEventEx> events;
    // Attach takes over the returned reference without adding one, so the smart pointer releases
    // it.
    events.Attach(m_recorder.GetMediaEvent());
    if (!events)
        return;
    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    bool complete = false;
    // A timeout of 0 returns at once when the queue is empty, so this drains what is waiting
    // without blocking the window. Each event's parameters must be freed after it is fetched.
    while (events && SUCCEEDED(events->GetEvent(&code, &p1, &p2, 0))) {
        events->FreeEventParams(code, p1, p2);
        if (code == EC_COMPLETE) {
            complete = true;
            break;
        }
    }
    // A graph that has played to its end still has to be stopped; only then do the buttons return
    // to idle.
    if (complete) {
        m_recorder.StopRecording();
        Update();
        Focus(IDC_NOTE_PLAY);
    }
}

// Sets the buttons from the recorder and the note: while busy only Stop is enabled, idle with a
// note all but Stop, idle without one only Record. The result lets the window lock its own closing
// buttons.
bool CAudioNoteButtons::Update()
{
    const bool busy = m_recorder.IsPlaying() || m_recorder.IsRecording();
    const bool note = m_state.HasAudioNote();
    Enable(IDC_NOTE_RECORD, !busy);
    Enable(IDC_NOTE_PLAY, !busy && note);
    Enable(IDC_NOTE_STOP, busy);
    Enable(IDC_NOTE_CLEAR, !busy && note);
    return busy;
}

void CAudioNoteButtons::StopIfActive()
{
    if (m_recorder.IsPlaying() || m_recorder.IsRecording())
        m_recorder.StopRecording();
}

void CAudioNoteButtons::DeleteNewRecording()
{
    const CString path = m_state.NotePath(m_state.m_newName);
    // After Clear the flag is set but the path is empty, so nothing is deleted.
    if (m_state.m_hasNewRecording && FileExists(path))
        DeleteFileW(path.GetString());
}

// ---- CAudioNoteDialogBase ----

CAudioNoteDialogBase::CAudioNoteDialogBase(UINT templateId, CWnd* parent)
    : CTavexManagerModalDlgBase(templateId, parent), m_buttons(this, m_note, m_recorder)
{
}

CAudioNoteDialogBase::~CAudioNoteDialogBase()
{
    // Covers a window destroyed without passing through OnOK or OnCancel.
    m_buttons.StopIfActive();
}

void CAudioNoteDialogBase::DoDataExchange(CDataExchange* dx)
{
    CTavexManagerModalDlgBase::DoDataExchange(dx);
    DDX_Control(dx, IDC_NOTE_RECORD, m_record);
    DDX_Control(dx, IDC_NOTE_PLAY, m_play);
    DDX_Control(dx, IDC_NOTE_STOP, m_stop);
}

BOOL CAudioNoteDialogBase::OnInitDialog()
{
    // The base call comes first, since the data exchange it runs attaches the three buttons that
    // the icons and tips need.
    const BOOL result = CTavexManagerModalDlgBase::OnInitDialog();
    m_buttons.SetIcons(m_record, m_play, m_stop);
    UpdateAudioButtons();
    m_buttons.CreateToolTips(m_tips);
    return result;
}

void CAudioNoteDialogBase::OnGraphEvent()
{
    m_buttons.OnGraphEvent();
    UpdateAudioButtons();
}

void CAudioNoteDialogBase::OnRecord()
{
    m_buttons.Record();
    UpdateAudioButtons();
}

void CAudioNoteDialogBase::OnPlay()
{
    m_buttons.Play();
    UpdateAudioButtons();
}

void CAudioNoteDialogBase::OnStop()
{
    m_buttons.Stop();
    UpdateAudioButtons();
}

void CAudioNoteDialogBase::OnClearAudioNote()
{
    m_buttons.Clear();
    UpdateAudioButtons();
}

void CAudioNoteDialogBase::UpdateAudioButtons()
{
    // OK and Cancel are locked while the recorder is busy, so the user has to stop it first.
    const bool busy = m_buttons.Update();
    for (int id : {IDOK, IDCANCEL})
        EnableDlgItem(this, id, !busy);
}

void CAudioNoteDialogBase::OnOK()
{
    // The new recording stays marked as new in m_note; unlike the property page, the dialog does
    // not adopt it.
    m_buttons.StopIfActive();
    CTavexManagerModalDlgBase::OnOK();
}

void CAudioNoteDialogBase::OnCancel()
{
    // Stopping comes first, because a file the recorder still holds open may not be deletable.
    m_buttons.StopIfActive();
    m_buttons.DeleteNewRecording();
    CTavexManagerModalDlgBase::OnCancel();
}

BOOL CAudioNoteDialogBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word of WM_COMMAND's wParam is the control's id. The four note buttons are handled
    // here and do not reach the base class.
    return RouteNoteCommand(this, LOWORD(wParam)) || CTavexManagerModalDlgBase::OnCommand(wParam, lParam);
}

BOOL CAudioNoteDialogBase::PreTranslateMessage(MSG* msg)
{
    // The tip control sees the mouse only through relayed messages. It has no window until
    // CreateToolTips has succeeded.
    if (m_tips.GetSafeHwnd())
        m_tips.RelayEvent(msg);
    return CTavexManagerModalDlgBase::PreTranslateMessage(msg);
}

LRESULT CAudioNoteDialogBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_AUDIO_RECORDER_EVENT) {
        OnGraphEvent();
        return 0;
    }
    return CTavexManagerModalDlgBase::WindowProc(message, wParam, lParam);
}

// ---- CAudioNotePropertyPageBase ----

CAudioNotePropertyPageBase::CAudioNotePropertyPageBase(UINT templateId, UINT captionId)
    : CPropertyPage(templateId, captionId), m_buttons(this, m_note, m_recorder)
{
}

CAudioNotePropertyPageBase::~CAudioNotePropertyPageBase()
{
    m_buttons.StopIfActive();
}

void CAudioNotePropertyPageBase::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_NOTE_RECORD, m_record);
    DDX_Control(dx, IDC_NOTE_PLAY, m_play);
    DDX_Control(dx, IDC_NOTE_STOP, m_stop);
}

BOOL CAudioNotePropertyPageBase::OnInitDialog()
{
    const BOOL result = CPropertyPage::OnInitDialog();
    m_buttons.SetIcons(m_record, m_play, m_stop);
    UpdateAudioButtons();
    m_buttons.CreateToolTips(m_tips);
    return result;
}

void CAudioNotePropertyPageBase::OnGraphEvent()
{
    m_buttons.OnGraphEvent();
    UpdateAudioButtons();
}

void CAudioNotePropertyPageBase::OnRecord()
{
    // A refused overwrite or a failed start leaves the page unmodified.
    if (m_buttons.Record()) {
        m_changed = true;
        SetModified(TRUE);
    }
    // Runs after SetModified, which may enable Apply; with the recorder now busy this disables it
    // again until Stop.
    UpdateAudioButtons();
}

void CAudioNotePropertyPageBase::OnPlay()
{
    m_buttons.Play();
    UpdateAudioButtons();
}

void CAudioNotePropertyPageBase::OnStop()
{
    m_buttons.Stop();
    UpdateAudioButtons();
}

void CAudioNotePropertyPageBase::OnClearAudioNote()
{
    if (m_buttons.Clear()) {
        m_changed = true;
        SetModified(TRUE);
    }
    UpdateAudioButtons();
}

void CAudioNotePropertyPageBase::UpdateAudioButtons()
{
    const bool busy = m_buttons.Update();
    // The closing buttons belong to the sheet, not to the page, and each may be missing. Apply
    // needs both a change and an idle recorder.
    if (CPropertySheet* sheet = GetSheet()) {
        for (int id : {IDOK, IDCANCEL})
            if (QPushButton* button = sheet->GetButton(id))
                button->setEnabled(!busy);
        if (QPushButton* apply = sheet->GetButton(ID_APPLY_NOW))
            apply->setEnabled(m_changed && !busy);
    }
}

void CAudioNotePropertyPageBase::OnOK()
{
    m_buttons.StopIfActive();
    // Once adopted, the recording is no longer new, so a later OnCancel, for instance after Apply,
    // does not delete it.
    m_note.AdoptNewRecording();
    CPropertyPage::OnOK();
}

void CAudioNotePropertyPageBase::OnCancel()
{
    // Same order as in the dialog: the file is released before it is deleted. A recording already
    // adopted is left alone.
    m_buttons.StopIfActive();
    m_buttons.DeleteNewRecording();
    CPropertyPage::OnCancel();
}

BOOL CAudioNotePropertyPageBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return RouteNoteCommand(this, LOWORD(wParam)) || CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CAudioNotePropertyPageBase::PreTranslateMessage(MSG* msg)
{
    if (m_tips.GetSafeHwnd())
        m_tips.RelayEvent(msg);
    return CPropertyPage::PreTranslateMessage(msg);
}

LRESULT CAudioNotePropertyPageBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The recorder's events arrive as this message. OnGraphEvent empties the whole queue, so one
    // message may deal with several events.
    if (message == WM_AUDIO_RECORDER_EVENT) {
        OnGraphEvent();
        return 0;
    }
    return CPropertyPage::WindowProc(message, wParam, lParam);
}
