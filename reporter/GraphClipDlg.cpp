/*
 * Runs the property page for a graph clip's text note, audio note and display duration, and keeps
 * the user's defaults in the registry. The page copies a clip into its members, lets the controls
 * change them, and on OK writes them to the target, to its own clip and to the defaults, which its
 * destructor saves. Note and duration are bound together: UpdateAudioButtons derives the shortest
 * allowed duration from the note and locks the field when the two are to match. Clips and registry
 * count in 100 ns units, the edit field in milliseconds.
 */
#include <reporter/GraphClipDlg.h>

#include <resources/manager/reporter_ids.h>
#include <resources/manager/lifecycle_ids.h>
#include <resources/manager/shell_ids.h>

#include <interfaces/HostServices.h>
#include <project/ManagerProject.h>
#include <utility/Tips.h>

#include <platform/win/MessageBox.h>
#include <platform/win/Registry.h>
#include <platform/win/ui/Dialog.h>
#include <platform/win/ui/RichEditCtrl.h>

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

const DialogTemplate kGraphClipPage{
    IDD_GRAPH_CLIP,
    u"Playback",
    u"MS Shell Dlg",
    8,
    WS_CHILD,
    220,
    180,
    {
        {0, u"STATIC", u"Te&xt note:", WS_CHILD | WS_VISIBLE, 7, 7, 200, 8},
        {IDC_GRAPH_CLIP_TEXT, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | WS_TABSTOP, 7, 18, 206,
         50},
        {0, u"BUTTON", u"A&udio note", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 7, 74, 206, 34},
        {IDC_NOTE_RECORD, u"BUTTON", u"&Record", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 14, 86, 20, 16},
        {IDC_NOTE_PLAY, u"BUTTON", u"&Play", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 37, 86, 20, 16},
        {IDC_NOTE_STOP, u"BUTTON", u"&Stop", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 60, 86, 20, 16},
        {IDC_NOTE_CLEAR, u"BUTTON", u"Clear &Audio Note", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 90, 87, 80, 14},
        {0, u"BUTTON", u"Disp&lay duration", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 7, 114, 206, 52},
        {0, u"STATIC", u"Dura&tion:", WS_CHILD | WS_VISIBLE, 14, 128, 40, 8},
        {IDC_GRAPH_CLIP_DURATION, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 56, 126, 60, 12},
        {IDC_GRAPH_CLIP_MATCH, u"BUTTON", u"&Match to audio note duration",
         WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP, 14, 146, 150, 10},
    }};

// Runs during static initialisation, so the template is known before a page asks for it by its ID.
// It has to stand below kGraphClipPage, because objects in one source file are initialised from
// top to bottom.
const bool kRegistered = [] {
    RegisterDialogTemplate(&kGraphClipPage);
    return true;
}();

// Only a binary value of exactly eight bytes counts. For another type or size, found is false and
// the result is 0, whatever may have been copied into value.
LONGLONG ReadDuration(HKEY key, LPCWSTR name, bool& found)
{
    LONGLONG value = 0;
    DWORD type = 0, size = sizeof value;
    found = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
            type == REG_BINARY && size == sizeof value;
    return found ? value : 0;
}

CString ReadText(HKEY key, LPCWSTR name, const CString& fallback)
{
    DWORD type = 0, size = 0;
    // The first query only asks for type and size, in bytes. A stored empty string still has its
    // terminator, so its size is 2 and it is returned as empty; the fallback is for a missing or
    // unusable value.
    if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ || size < 2)
        return fallback;
    std::u16string text(size / 2, u'\0');
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS)
        return fallback;
    // Built from c_str, so the text ends at the first null and the stored terminator does not
    // become part of it.
    return CString(text.c_str());
}

void WriteText(HKEY key, LPCWSTR name, const CString& text)
{
    // The registry wants the size in bytes with the terminator: a text of 4 characters is written
    // as (4 + 1) * 2 = 10 bytes.
    RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.GetString()),
                  static_cast<DWORD>((text.GetLength() + 1) * sizeof(WCHAR)));
}

void WriteDuration(HKEY key, LPCWSTR name, LONGLONG value)
{
    RegSetValueEx(key, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

} // namespace

CString GraphClipSettingsKey()
{
    return CString(u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager\\GraphClipSettings");
}

// ---- defaults ----

CGraphClipDefaults::CGraphClipDefaults(CGraphClipDlg* page) : m_page(page)
{
    Load();
}

void CGraphClipDefaults::Load()
{
    // The built-in durations are set before the key is opened, so they hold when there is no key
    // yet. The early return then also keeps the name, note and duration from the clip's
    // constructor.
    m_minimumDuration = kMinimumDuration;
    m_defaultDuration = kDefaultDuration;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, GraphClipSettingsKey().GetString(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    CPictureClip::SetName(ReadText(key, u"Title", GetName()));
    SetTextNote(ReadText(key, u"Description", GetTextNote()));
    bool found = false;
    // A stored zero or negative duration is treated like a missing one.
    if (const LONGLONG minimum = ReadDuration(key, u"MinimumGraphClipDuration", found); minimum > 0)
        m_minimumDuration = minimum;
    if (const LONGLONG standard = ReadDuration(key, u"DefaultGraphClipDuration", found); standard > 0)
        m_defaultDuration = standard;
    const LONGLONG last = ReadDuration(key, u"GraphClipDuration", found);
    // The last duration is taken only if it reaches the minimum, so the minimum has to be read
    // first. With a minimum of 20000000, a stored 15000000 is passed over and the default is used.
    SetDuration(found && last >= m_minimumDuration ? last : m_defaultDuration);
    SetMatchAudioNote(FALSE);
    SetAudioNoteFileName(u"");
    RegCloseKey(key);
}

bool CGraphClipDefaults::Save(LONGLONG audioNoteLength, bool hasAudioNote)
{
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, GraphClipSettingsKey().GetString(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                       &key, nullptr) != ERROR_SUCCESS)
        return false;
    LONGLONG d = GetDuration();
    // A duration that only followed the note is not the user's choice.
    if (hasAudioNote && (GetMatchAudioNote() || audioNoteLength / 10000 == d / 10000))
        d = m_defaultDuration;
    WriteText(key, u"Title", GetName());
    WriteText(key, u"Description", GetTextNote());
    WriteDuration(key, u"GraphClipDuration", d);
    WriteDuration(key, u"MinimumGraphClipDuration", m_minimumDuration);
    // The duration just used becomes the next default as well. If it only followed the note, d is
    // the old default by now and both values keep it.
    WriteDuration(key, u"DefaultGraphClipDuration", d);
    RegCloseKey(key);
    return true;
}

// ---- the page ----

CGraphClipDlg::CGraphClipDlg(const CGraphClip& clip, bool setName)
    : CAudioNotePropertyPageBase(IDD_GRAPH_CLIP), m_clip(clip), m_setName(setName),
      m_durationEdit(0, QVXCtrl::RT_MASK_HMS), m_defaults(this)
{
    // The members have to be loaded first, since ApplyToClip writes them out. The defaults then
    // hold the clip's values in place of the registry's, apart from their minimum and default
    // durations.
    LoadFromClip(m_clip);
    ApplyToClip(m_defaults);
}

CGraphClipDlg::~CGraphClipDlg()
{
    // The defaults take over the page's values only in the constructor and in OnOK, so edits that
    // were not confirmed do not reach the registry.
    m_defaults.Save(GetAudioNoteLength(), HasAudioNote());
}

LONGLONG CGraphClipDlg::GetAudioNoteLength() const
{
    const CString path = GetAudioNotePath();
    IProjectMedia* media = GetProjectHost().media;
    // Without a note or a media service the length is 0, so callers have to ask HasAudioNote when
    // they need to tell no note from an empty one.
    return path.IsEmpty() || !media ? 0 : media->GetStreamLength(path.GetString());
}

void CGraphClipDlg::LoadFromClip(CGraphClip& clip)
{
    m_name = clip.GetName();
    m_textNote = clip.GetTextNote();
    m_folder = clip.GetFolder();
    CString noteFolder = clip.GetAudioNote().GetSubFolder();
    // A clip without a note folder falls back to the project's. With no project open, the page's
    // folder is left unset.
    if (noteFolder.IsEmpty())
        if (CManagerProject* project = CManagerProject::GetInstance())
            noteFolder = project->GetAudioNotesFolder();
    if (!noteFolder.IsEmpty())
        SetNoteSubFolder(noteFolder);
    SetExistingAudioNoteFileName(clip.GetAudioNoteFileName());
    m_duration = clip.GetDuration();
    m_match = clip.GetMatchAudioNote();
    m_imagePath = clip.GetImageFilePath();
    m_imagePosition = clip.GetImagePosition();
}

void CGraphClipDlg::ApplyToClip(CGraphClip& clip)
{
    // Names the base version so that an override of SetName in the clip's class is not run; OnOK
    // calls SetName itself when the page was told to.
    clip.CPictureClip::SetName(m_name);
    clip.SetTextNote(m_textNote);
    clip.SetWidth(m_clip.GetWidth());
    clip.SetHeight(m_clip.GetHeight());
    if (HasAudioNote()) {
        const CString path = GetAudioNotePath();
        // Either separator may come last. In "a/b\c.wav" they stand at 1 and 3, so the name starts
        // at 4; a path without any gives -1, and the whole text is the name.
        const int slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
        clip.SetAudioNoteFileName(path.Mid(slash + 1));
        clip.SetAudioNoteSubFolder(GetNoteSubFolder());
    }
    clip.SetFolder(m_folder);
    clip.SetDuration(m_duration);
    clip.SetMatchAudioNote(m_match);
    // Importing from a copy keeps m_imagePath unchanged for the next clip, as OnOK writes up to
    // three in a row.
    CString image = m_imagePath;
    if (!image.IsEmpty())
        clip.ImportImageFile(image, false);
    clip.SetImagePosition(m_imagePosition);
}

void CGraphClipDlg::DoDataExchange(CDataExchange* dx)
{
    CAudioNotePropertyPageBase::DoDataExchange(dx);
    DDX_Control(dx, IDC_GRAPH_CLIP_DURATION, m_durationEdit);
    DDX_Control(dx, IDC_GRAPH_CLIP_MATCH, m_matchBox);
    DDX_Text(dx, IDC_GRAPH_CLIP_TEXT, m_textNote);
}

BOOL CGraphClipDlg::OnInitDialog()
{
    // Filling the text box can raise EN_CHANGE, which OnChange would take for an edit by the user.
    // The flag holds until all controls are set.
    m_initialising = true;
    const BOOL result = CAudioNotePropertyPageBase::OnInitDialog();
    if (CWnd* text = GetDlgItem(IDC_GRAPH_CLIP_TEXT))
        text->SetWindowText(m_textNote);
    m_durationEdit.SetTime(m_duration);
    m_matchBox.SetCheck(m_match ? 1 : 0);
    UpdateAudioButtons();
    m_initialising = false;
    return result;
}

void CGraphClipDlg::UpdateAudioButtons()
{
    CAudioNotePropertyPageBase::UpdateAudioButtons();
    // The controls may not exist yet when this is called; the base part has run by then, but there
    // is no duration field to limit.
    if (!GetWidget() || !m_durationEdit.GetWidget())
        return;
    CWnd* match = m_matchBox.GetWidget() ? &m_matchBox : nullptr;
    // Duration and match box are locked while the note is recorded or played. The limits are not
    // worked out here, so this has to be called again after the stop.
    if (GetRecorder().IsRecording() || GetRecorder().IsPlaying()) {
        m_durationEdit.EnableWindow(FALSE);
        if (match)
            match->EnableWindow(FALSE);
        return;
    }
    // From here on lengths are in milliseconds: a minimum of 20000000 becomes 2000.
    const DWORD m = static_cast<DWORD>(m_defaults.m_minimumDuration / 10000);
    DWORD a = m;
    if (HasAudioNote()) {
        if (match)
            match->EnableWindow(TRUE);
        a = static_cast<DWORD>(GetAudioNoteLength() / 10000);
        // A note has to be longer than the minimum, not just equal to it: against 2000 ms, notes
        // of 1500 and 2000 ms are both turned down. The user is told the limit in seconds before
        // the note is cleared.
        if (m >= a) {
            CString format, message;
            format.LoadString(IDS_GRAPH_NOTE_TOO_SHORT);
            message.Format(format, m / 1000.0);
            CString caption;
            caption.LoadString(IDS_APP_NAME);
            MessageBox(GetWidget(), message, caption, MB_OK | MB_ICONEXCLAMATION);
            const bool cleared = m_buttons.Clear();
            // The nested call brings buttons and match box in line with the cleared note. The
            // outer call then goes on with the plain minimum as its limit.
            if (cleared)
                UpdateAudioButtons();
            a = m;
        }
    } else {
        if (match) {
            match->EnableWindow(FALSE);
            m_matchBox.SetCheck(0);
        }
        // With no note there is nothing to match, so the member is cleared together with the box;
        // otherwise the test of m_match below would still force the duration.
        m_match = FALSE;
    }
    // The value is raised before the limits change, so it does not lie below the new minimum. With
    // a note of 3500 ms the field accepts 3500 or more, and a clip does not end before its note.
    if (m_durationEdit.m_value < a)
        m_durationEdit.m_value = a;
    if (m_durationEdit.m_minimum != a || m_durationEdit.m_maximum != 0xFFFFFFFF) {
        m_durationEdit.m_minimum = a;
        m_durationEdit.m_maximum = 0xFFFFFFFF;
        m_durationEdit.Refresh();
    }
    // Raising the value is not enough when matching: a longer duration has to come down to the
    // note's length too.
    if (m_match) {
        m_durationEdit.m_value = a;
        m_durationEdit.UpdateText();
    }
    m_durationEdit.EnableWindow(m_matchBox.GetCheck() != 1);
}

void CGraphClipDlg::OnChange()
{
    // Changes the page makes while it fills its own controls must not mark it as modified.
    if (m_initialising)
        return;
    SetModified(TRUE);
    m_changed = true;
}

BOOL CGraphClipDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    const UINT code = HIWORD(static_cast<DWORD>(wParam));
    if (id == IDC_GRAPH_CLIP_TEXT && code == EN_CHANGE) {
        OnChange();
        return TRUE;
    }
    if (id == IDC_GRAPH_CLIP_MATCH && code == BN_CLICKED) {
        OnChange();
        // m_match has to follow the box before UpdateAudioButtons runs, because that sets the
        // duration by m_match and locks the field by the box.
        m_match = m_matchBox.GetCheck() == 1;
        UpdateAudioButtons();
        return TRUE;
    }
    return CAudioNotePropertyPageBase::OnCommand(wParam, lParam);
}

BOOL CGraphClipDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == static_cast<UINT_PTR>(IDC_GRAPH_CLIP_DURATION)) {
        if (header->code == RTN_VALUECHANGED) {
            OnChange();
            return TRUE;
        }
        // Sent when the duration field turns an entry down. The tip names the minimum in seconds:
        // 20000000 / 10000000.0 = 2.0.
        if (header->code == RTN_REFUSED) {
            CString format;
            format.LoadString(IDS_GRAPH_MINIMUM_TIP);
            TipRequest tip;
            tip.text.Format(format, m_defaults.m_minimumDuration / 10000000.0);
            tip.parent = GetWidget();
            tip.captionId = IDS_TIP_CAPTION;
            ShowTipMessage(kGraphMinimumTipNumber, tip);
            return TRUE;
        }
    }
    return CAudioNotePropertyPageBase::OnNotify(wParam, lParam, result);
}

void CGraphClipDlg::OnOK()
{
    // Fetches the text note from its control; the duration is taken from the field separately and
    // goes from milliseconds to 100 ns units, so 4000 becomes 40000000.
    UpdateData(TRUE);
    m_duration = static_cast<LONGLONG>(m_durationEdit.m_value) * 10000;
    // Comes before the clips are written, since ApplyToClip takes the note's file name and folder
    // from the page.
    m_note.AdoptNewRecording();
    if (m_target) {
        ApplyToClip(*m_target);
        if (m_setName)
            m_target->SetName(m_name);
    }
    // The page's own copy is brought up to date even without a target. The defaults are only
    // changed in memory here; the destructor writes them to the registry.
    ApplyToClip(m_clip);
    ApplyToClip(m_defaults);
    SetModified(FALSE);
    CAudioNotePropertyPageBase::OnOK();
}
