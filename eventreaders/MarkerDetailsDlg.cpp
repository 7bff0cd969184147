#include <eventreaders/MarkerDetailsDlg.h>

#include <eventreaders/DetailsDialogs_p.h>

#include <resources/eventreader/annotation_ids.h>
#include <workspace/folders/AnnotationFolderDialogs.h>

#include <platform/com/Bstr.h>
#include <platform/win/FileSystem.h>
#include <platform/win/MessageBox.h>
#include <platform/win/Registry.h>
#include <utility/PathUtils.h>

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTextEdit>

using namespace tavex::eventreaders;
using namespace tavex::eventreaders::details;

namespace tavex::eventreaders {
const char16_t* const kDetailsSettingsKey = u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager\\Settings";
const char16_t* const kDetailsBookmarksKey = u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager\\Settings\\Bookmarks";
} // namespace tavex::eventreaders

namespace {

constexpr UINT kRtMask = 46;
constexpr UINT IDS_OVERWRITE_NOTE = 170;
constexpr UINT IDS_MANAGER = 171;
constexpr UINT IDS_DELETE_NOTE = 172;
constexpr UINT IDS_PLAY_TIP = 173;
constexpr UINT IDS_RECORD_TIP = 174;
constexpr UINT IDS_STOP_TIP = 175;
constexpr UINT IDI_RECORD = 575;
constexpr UINT IDI_PLAY = 574;
constexpr UINT IDI_STOP = 573;
constexpr UINT IDI_BROWSE = 272;
constexpr UINT kCentred = QVXCtrl::ICON_ALIGN_HCENTER | QVXCtrl::ICON_ALIGN_VCENTER;
constexpr UINT kCentredAtTop = QVXCtrl::ICON_ALIGN_HCENTER | QVXCtrl::ICON_ALIGN_TOP;

bool IsFolder(const CString& path)
{
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

CMarkerDetailsDlg::CMarkerDetailsDlg(const CSessionAnnotation& marker, int score, LANGID language, HINSTANCE module,
                                     ITavexProject* project, ITavexRecording* recording, LONGLONG playerTime,
                                     HWND parent)
    : CDialog(IDD_MARKER_DETAILS, CWnd::FromHandle(parent)), m_work(marker), m_score(score), m_project(project),
      m_recording(recording), m_playerTime(playerTime),
      m_hasOldNote(marker.GetFlags() & CSessionAnnotation::FlagAudioNote),
      m_chosenType(marker.GetFlags() & CSessionAnnotation::FlagMarkerType ? static_cast<int>(marker.GetMarkerType())
                                                                          : 0),
      m_language(language), m_module(module)
{
    RegisterDetailsDialogTemplates();
    SetTemplateLanguage(language);
    if (!CWnd::FromHandle(parent))
        SetParentWindow(parent);
    VARIANT length;
    VariantInit(&length);
    if (m_recording && SUCCEEDED(m_recording->GetRecordingLength(&length)) && length.vt == VT_I8)
        m_recordingLength = length.llVal;
    VariantClear(&length);
    m_recordTip = LoadText(IDS_RECORD_TIP);
    m_playTip = LoadText(IDS_PLAY_TIP);
    m_stopTip = LoadText(IDS_STOP_TIP);
}

CMarkerDetailsDlg::~CMarkerDetailsDlg() = default;

void CMarkerDetailsDlg::GetResult(CSessionAnnotation& marker, int& score) const
{
    marker = m_work;
    score = m_score;
}

HRESULT CMarkerDetailsDlg::GetStreamFolders(const GUID& streamKey, SAFEARRAY** folders)
{
    if (!m_recording)
        return E_FAIL;
    GUID key = streamKey;
    return m_recording->GetTreeviewStreamFolders(&key, folders);
}

CString CMarkerDetailsDlg::NewNotePath() const
{
    CString path = m_work.GetAudioNote().GetBaseFolder();
    AppendPath(path, m_work.GetAudioNote().GetSubFolder());
    AppendPath(path, m_newFileName);
    return path;
}

bool CMarkerDetailsDlg::HasAudioNote() const
{
    return m_noteChanged ? !m_newFileName.IsEmpty() : m_hasOldNote;
}

BOOL CMarkerDetailsDlg::OnInitDialog()
{
    m_nameCombo.SubclassDlgItem(IDC_MARKER_NAME, this);
    m_folderCombo.SubclassDlgItem(IDC_ANNOTATION_FOLDER, this);
    m_typeCombo.SubclassDlgItem(IDC_MARKER_TYPE, this);
    m_scoreCombo.SubclassDlgItem(IDC_MARKER_SCORE, this);
    // 1, 2: the recent lists.
    ReadMru(kDetailsSettingsKey, u"AnnotationPathMRU", m_folders);
    if (!m_folders.IsEmpty())
        m_folders.FillComboBox(&m_folderCombo);
    ReadMru(kDetailsBookmarksKey, u"NameMRU", m_names);
    if (!m_names.IsEmpty())
        m_names.FillComboBox(&m_nameCombo);
    // 3: types with definitions first, asked in English.
    if (m_project) {
        std::vector<std::pair<int, CString>> plain;
        for (int type = 0; type <= 26; ++type) {
            BSTR name = nullptr;
            BSTR definition = nullptr;
            const HRESULT hr = m_project->GetMarkerStrings(0x0409, type, &name, &definition);
            CString text = TakeBstr(name);
            const CString def = TakeBstr(definition);
            if (hr == S_OK) {
                if (!def.IsEmpty())
                    text += CString(u" - ") + def;
                m_typeCombo.SetItemData(m_typeCombo.AddString(text), static_cast<DWORD_PTR>(type));
            } else if (hr == S_FALSE) {
                plain.emplace_back(type, text);
            }
        }
        for (const auto& [type, text] : plain)
            m_typeCombo.SetItemData(m_typeCombo.AddString(text), static_cast<DWORD_PTR>(type));
    }
    // 4.
    FillScoreList();
    // 5, 6: the time edit and the player's time; without a length no maximum.
    m_timeEdit.SubclassDlgItem(IDC_MARKER_TIME, this);
    if (m_timeEdit.m_mask != kRtMask) {
        m_timeEdit.m_mask = kRtMask;
        m_timeEdit.UpdateText();
    }
    m_timeEdit.m_minimum = 0;
    if (m_recordingLength >= 0)
        m_timeEdit.m_maximum = static_cast<DWORD>(std::min<LONGLONG>(m_recordingLength / 10000, 0xFFFFFFFF));
    m_timeEdit.Refresh();
    CString now;
    if (m_playerTime >= 0)
        FormatRelativeTime(now, static_cast<DWORD>(m_playerTime / 10000), kRtMask, 0, nullptr);
    SetDlgItemText(IDC_CURRENT_TIME, now);
    // Without a player time there is nowhere to move the marker to.
    if (m_playerTime < 0)
        EnableIds(IDC_MOVE_MARKER, false);
    // 7.
    for (int i = 0; i < m_typeCombo.GetCount(); ++i)
        if (static_cast<int>(m_typeCombo.GetItemData(i)) == m_chosenType) {
            m_typeCombo.SetCurSel(i);
            break;
        }
    // 8, 9.
    SetIconButton(m_recordButton, this, IDC_RECORD, IDI_RECORD, kCentred);
    SetIconButton(m_playButton, this, IDC_PLAY, IDI_PLAY, kCentred);
    SetIconButton(m_stopButton, this, IDC_STOP, IDI_STOP, kCentredAtTop);
    SetIconButton(m_browseButton, this, IDC_BROWSE_FOLDER, IDI_BROWSE, kCentred);
    AddToolTips(m_tips, this, {IDC_RECORD, IDC_PLAY, IDC_STOP});
    UpdateAudioButtons();
    return CDialog::OnInitDialog();
}

void CMarkerDetailsDlg::EnableIds(int id, bool enable)
{
    if (QWidget* widget = GetDlgItemWidget(id))
        widget->setEnabled(enable);
}

void CMarkerDetailsDlg::FillScoreList()
{
    m_scoreCombo.ResetContent();
    if (!m_project)
        return;
    // The scale of the type the marker had when the dialog opened.
    const int type =
        m_work.GetFlags() & CSessionAnnotation::FlagMarkerType ? static_cast<int>(m_work.GetMarkerType()) : 0;
    SAFEARRAY* scores = nullptr;
    if (FAILED(m_project->GetMarkerScores(type, &scores)))
        scores = nullptr;
    FillScoreCombo(m_scoreCombo, m_score, TakeIntArray(scores),
                   [&](int value, BSTR* name) { return m_project->GetMarkerScoreString(type, value, name); });
}

void CMarkerDetailsDlg::DoDataExchange(CDataExchange* dx)
{
    if (!dx->m_bSaveAndValidate) {
        SetComboText(m_nameCombo, m_work.GetNameText());
        SetDlgItemText(IDC_TEXT_NOTE, m_work.GetTextNote());
        SetComboText(m_folderCombo, m_work.GetFolderText());
        m_timeEdit.SetTimeMs(static_cast<DWORD>(std::max<LONGLONG>(0, m_work.GetTime() / 10000)));
        m_timeEdit.UpdateText();
        SelectByData(m_scoreCombo, m_score);
        return;
    }
    m_work.SetName(m_nameCombo.GetWindowText());
    m_work.SetTextNote(GetDlgItemText(IDC_TEXT_NOTE));
    CString folder = m_folderCombo.GetWindowText();
    NormaliseFolderPath(folder);
    m_work.SetFolder(folder);
    if (IsDlgButtonChecked(IDC_MOVE_MARKER) && m_playerTime >= 0)
        m_work.SetTime(m_playerTime);
    else
        m_work.SetTime(static_cast<LONGLONG>(m_timeEdit.m_value) * 10000);
    m_score = SelectedData(m_scoreCombo);
}

BOOL CMarkerDetailsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if (code == CBN_SELCHANGE && id == IDC_MARKER_TYPE) {
        OnTypeChange();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == IDC_MARKER_SCORE) {
        OnScoreChange();
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_MOVE_MARKER:
            m_timeEdit.EnableWindow(!IsDlgButtonChecked(IDC_MOVE_MARKER));
            return TRUE;
        case IDC_BROWSE_FOLDER:
            OnBrowseFolder();
            return TRUE;
        case IDC_RECORD:
            OnRecord();
            return TRUE;
        case IDC_PLAY:
            OnPlay();
            return TRUE;
        case IDC_STOP:
            OnStop();
            return TRUE;
        case IDC_CLEAR_AUDIO:
            OnClear();
            return TRUE;
        case 57670:
            // Help is the program's, which has no help file here.
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CMarkerDetailsDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && header->code == TTN_NEEDTEXTW) {
        auto* request = reinterpret_cast<TOOLTIPTEXTW*>(lParam);
        const int id = ToolTipControlId(header);
        const CString* text = id == IDC_RECORD ? &m_recordTip
                              : id == IDC_PLAY ? &m_playTip
                              : id == IDC_STOP ? &m_stopTip
                                               : nullptr;
        request->lpszText = nullptr;
        request->szText[0] = 0;
        if (text) {
            const int length = std::min(text->GetLength(), 79);
            std::copy_n(text->GetString(), length, request->szText);
            request->szText[length] = 0;
        }
        if (result)
            *result = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

LRESULT CMarkerDetailsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_AUDIO_RECORDER_EVENT) {
        OnGraphNotify();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CMarkerDetailsDlg::OnTypeChange()
{
    UpdateData(TRUE);
    const int selected = m_typeCombo.GetCurSel();
    m_chosenType = selected < 0 ? 0 : static_cast<int>(m_typeCombo.GetItemData(selected));
}

void CMarkerDetailsDlg::OnScoreChange()
{
    if (m_score >= 0)
        return;
    UpdateData(TRUE);
    FillScoreList();
    UpdateData(FALSE);
}

void CMarkerDetailsDlg::OnBrowseFolder()
{
    const CString singular = LoadText(IDS_ANN_DEFAULT_MARKER_NAME);
    const CString plural = LoadText(IDS_ANN_FOLDER_ROOT_MARKERS);
    CBrowseAnnotationFolders browser(this, tavex::folders::kFolderKindMarkers, m_module, m_language, singular, plural,
                                     GetSafeHwnd());
    browser.SetStartFolder(m_folderCombo.GetWindowText());
    if (browser.DoModal() != IDOK)
        return;
    SetComboText(m_folderCombo, browser.GetResultFolder());
    for (const CString& created : browser.GetCreatedFolders()) {
        GUID key = GUID_MarkerEventStream;
        BSTR path = SysAllocString(reinterpret_cast<LPCOLESTR>(created.GetString()));
        if (m_recording)
            m_recording->AddTreeviewStreamFolder(&key, path);
        SysFreeString(path);
    }
}

void CMarkerDetailsDlg::UpdateAudioButtons()
{
    const bool playing = m_recorder.IsPlaying();
    const bool recording = m_recorder.IsRecording();
    const bool paused = m_recorder.IsPaused();
    const bool idle = !playing && !recording && !paused;
    const bool note = HasAudioNote();
    EnableIds(IDC_RECORD, idle || (recording && paused));
    EnableIds(IDC_PLAY, note && (idle || (playing && paused)));
    EnableIds(IDC_STOP, playing || recording);
    EnableIds(IDC_CLEAR_AUDIO, note && !playing && !recording);
    EnableIds(IDOK, !playing && !recording);
    EnableIds(IDCANCEL, !playing && !recording);
}

void CMarkerDetailsDlg::Focus(int id)
{
    if (QWidget* widget = GetDlgItemWidget(id))
        widget->setFocus();
}

int CMarkerDetailsDlg::Ask(UINT textId)
{
    return ::MessageBox(GetWidget(), LoadText(textId), LoadText(IDS_MANAGER), MB_YESNO | MB_ICONQUESTION);
}

void CMarkerDetailsDlg::OnRecord()
{
    if (HasAudioNote() && Ask(IDS_OVERWRITE_NOTE) != IDYES)
        return;
    if (!(m_noteChanged && !m_newFileName.IsEmpty())) {
        CString folder;
        if (m_hasOldNote) {
            const CString old = m_work.GetAudioNote().GetFilePath();
            folder = old.Left(old.ReverseFind(L'\\') + 1);
            if (folder.IsEmpty())
                folder = old.Left(old.ReverseFind(L'/') + 1);
        } else {
            folder = m_work.GetAudioNote().GetBaseFolder();
            AppendPath(folder, m_work.GetAudioNote().GetSubFolder());
            if (!IsFolder(folder))
                CreateDirectoryW(folder, nullptr);
        }
        CString created;
        if (!CreateUniqueName(folder, u"", u"wav", created, FALSE))
            return;
        const int slash = std::max(created.ReverseFind(L'\\'), created.ReverseFind(L'/'));
        m_newFileName = created.Mid(slash + 1);
        // A new note lies in the marker's note folder.
        if (m_hasOldNote)
            m_work.SetAudioNoteBaseFolder(m_work.GetAudioNote().GetBaseFolder());
    }
    m_recorder.StartRecording(NewNotePath(), GetSafeHwnd());
    UpdateAudioButtons();
    Focus(IDC_STOP);
}

void CMarkerDetailsDlg::OnPlay()
{
    if (m_noteChanged)
        m_recorder.Play(NewNotePath(), GetSafeHwnd());
    else if (m_hasOldNote)
        m_recorder.Play(m_work.GetAudioNote().GetFilePath(), GetSafeHwnd());
    UpdateAudioButtons();
    Focus(IDC_STOP);
}

void CMarkerDetailsDlg::OnStop()
{
    if (m_recorder.IsRecording())
        m_noteChanged = true;
    m_recorder.StopRecording();
    UpdateAudioButtons();
    Focus(IDC_PLAY);
}

void CMarkerDetailsDlg::OnClear()
{
    const bool any = m_hasOldNote || m_noteChanged;
    if (any) {
        if (Ask(IDS_DELETE_NOTE) != IDYES)
            return;
        if (m_noteChanged && !m_newFileName.IsEmpty())
            DeleteFileW(NewNotePath());
    }
    m_newFileName.Empty();
    if (any)
        m_noteChanged = true;
    UpdateAudioButtons();
    Focus(IDC_RECORD);
}

void CMarkerDetailsDlg::OnGraphNotify()
{
    UpdateAudioButtons();
    CComPtr<IMediaEventEx> events;
    events.Attach(m_recorder.GetMediaEvent());
    if (!events)
        return;
    LONG code = 0;
    LONG_PTR first = 0, second = 0;
    bool complete = false;
    while (events->GetEvent(&code, &first, &second, 0) == S_OK) {
        events->FreeEventParams(code, first, second);
        complete = complete || code == EC_COMPLETE;
    }
    if (complete) {
        m_recorder.StopRecording();
        UpdateAudioButtons();
        Focus(IDC_PLAY);
    }
}

void CMarkerDetailsDlg::OnOK()
{
    if (m_recorder.IsPlaying() || m_recorder.IsRecording() || m_recorder.IsPaused())
        m_recorder.StopRecording();
    if (!UpdateData(TRUE))
        return;
    m_work.SetMarkerType(m_chosenType);
    m_work.RefreshFlags();
    const CString folder = m_work.GetFolderText();
    if (!folder.IsEmpty()) {
        m_folders.Add(folder);
        WriteMru(kDetailsSettingsKey, u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager", u"AnnotationPathMRU",
                 m_folders);
    }
    const CString name = m_work.GetNameText();
    if (!name.IsEmpty()) {
        m_names.Add(name);
        WriteMru(kDetailsBookmarksKey, kDetailsSettingsKey, u"NameMRU", m_names);
    }
    if (m_noteChanged) {
        CAudioNote note = m_work.GetAudioNote();
        note.SetFileName(m_newFileName);
        m_work.SetAudioNote(note);
        m_work.RefreshFlags();
    }
    EndDialog(IDOK);
}

void CMarkerDetailsDlg::OnCancel()
{
    if (m_recorder.IsPlaying() || m_recorder.IsRecording() || m_recorder.IsPaused())
        m_recorder.StopRecording();
    if (m_noteChanged && !m_newFileName.IsEmpty())
        DeleteFileW(NewNotePath());
    else if (!m_newFileName.IsEmpty() && !m_noteChanged)
        // Recorded but never stopped by Stop: the file is this run's too.
        DeleteFileW(NewNotePath());
    EndDialog(IDCANCEL);
}
