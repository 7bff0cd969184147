/*
 * Runs the shared part of the clip dialogs that add a name, a folder, a text note and a time range
 * to the audio note. The constructor opens the project batch and loads both recent lists;
 * OnInitDialog then pulls the item's values through the pure getters into the controls. OnOK
 * pushes name, folder and text back through the setters, lets the audio base finish, then saves
 * the lists. Optional controls that a template lacks stay unattached, so code tests GetSafeHwnd
 * before using their windows.
 */
#include <workspace/AudioTextTimeDlgBase.h>

#include <project/ManagerProject.h>

#include <resources/manager/host_ids.h>
#include <resources/manager/presenter_ids.h>
#include <resources/manager/project_ids.h>
#include <resources/manager/workspace_ids.h>

#include <platform/win/AppProfile.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>

const WCHAR CAudioTextTimeDlgBase::kFolderSection[] = u"1.0\\Tavex Manager\\Settings";

namespace {

constexpr WCHAR kNameEntry[] = u"NameMRU";
constexpr WCHAR kFolderEntry[] = u"AnnotationPathMRU";

// Each line-break character becomes one space, so "A\r\nB" ends up with two spaces between A and
// B.
CString OneLine(CString text)
{
    text.Replace(u"\r", u" ");
    text.Replace(u"\n", u" ");
    return text;
}

// Fills the box from the list, first entry selected; false for an empty list.
bool FillFromList(CComboBox& box, const CMruList& list)
{
    // An empty list returns before ResetContent, so the box keeps what it had and the caller can
    // choose another text.
    if (list.IsEmpty())
        return false;
    box.ResetContent();
    for (POSITION pos = list.GetHeadPosition(); pos;)
        box.AddString(OneLine(list.GetNext(pos)).GetString());
    box.SetCurSel(0);
    return true;
}

// The edit text of a drop-down box.
void SetBoxText(CComboBox& box, const CString& text)
{
    // An editable combo takes text that need not be among its entries; setEditText has no effect
    // on a non-editable one, hence the other branch.
    if (QComboBox* combo = box.GetComboWidget(); combo && combo->isEditable())
        combo->setEditText(text.toQString());
    else
        box.SetWindowText(text);
}

CString GetBoxText(const CComboBox& box)
{
    if (QComboBox* combo = box.GetComboWidget(); combo && combo->isEditable())
        return CString(combo->currentText());
    return box.GetWindowText();
}

// Lets the popup list grow to its longest entry but never below the box's own width. With a box of
// 200 pixels and a longest text of 310, the list gets 310 + 24 = 334.
void WidenDropDown(CComboBox& box)
{
    QComboBox* combo = box.GetComboWidget();
    if (!combo)
        return;
    const QFontMetrics metrics(combo->font());
    int widest = combo->width();
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)) + 24);
    combo->view()->setMinimumWidth(widest);
}

} // namespace

CAudioTextTimeDlgBase::CAudioTextTimeDlgBase(UINT templateId, LPCWSTR nameListSection, DWORD itemKind,
                                             ITavexRecording* folderOwner, CWnd* parent)
    : CAudioNoteDialogBase(templateId, parent), m_folderOwner(folderOwner), m_itemKind(itemKind)
{
    m_nameSection = CString(kFolderSection) + u"\\" + (nameListSection ? nameListSection : u"");
    if (CManagerProject* project = CManagerProject::GetInstance())
        project->BeginUpdate();
    // The call is virtual, but during construction it reaches this class's version and not a
    // derived override. It reads m_nameSection, which must be set by now.
    LoadMruLists();
}

CAudioTextTimeDlgBase::~CAudioTextTimeDlgBase()
{
    // The recording is let go before EndUpdate, so whatever the end of the batch sets off runs
    // without this dialog's reference to it.
    m_folderOwner.Release();
    if (CManagerProject* project = CManagerProject::GetExistingInstance())
        project->EndUpdate();
}

HRESULT CAudioTextTimeDlgBase::GetStreamFolders(GUID streamId, SAFEARRAY** folders)
{
    if (!m_folderOwner)
        return E_FAIL;
    return m_folderOwner->GetTreeviewStreamFolders(&streamId, folders);
}

void CAudioTextTimeDlgBase::LoadMruLists()
{
    const CWinAppProfile* profile = AfxGetAppProfile();
    // The name list has a section of its own for each nameListSection, while the folder list sits
    // in the common section and is shared whatever that name is.
    m_nameList.FromString(profile->GetProfileString(m_nameSection.GetString(), kNameEntry, u""));
    m_folderList.FromString(profile->GetProfileString(kFolderSection, kFolderEntry, u""));
}

void CAudioTextTimeDlgBase::SaveMruLists()
{
    // A box without a window adds nothing, yet both lists are still written back.
    if (m_name.GetSafeHwnd())
        m_nameList.Add(GetBoxText(m_name));
    if (m_folder.GetSafeHwnd())
        m_folderList.Add(GetBoxText(m_folder));
    CString text;
    const CWinAppProfile* profile = AfxGetAppProfile();
    m_nameList.ToString(text);
    profile->WriteProfileString(m_nameSection.GetString(), kNameEntry, text.GetString());
    m_folderList.ToString(text);
    profile->WriteProfileString(kFolderSection, kFolderEntry, text.GetString());
}

void CAudioTextTimeDlgBase::DoDataExchange(CDataExchange* dx)
{
    CAudioNoteDialogBase::DoDataExchange(dx);
    DDX_Control(dx, IDC_NOTE_NAME, m_name);
    DDX_Control(dx, IDC_NOTE_FOLDER, m_folder);
    // The template decides which of the others the dialog has.
    const std::pair<int, CWnd*> optional[] = {{IDC_NOTE_FOLDER_LABEL, &m_folderLabel},
                                              {IDC_NOTE_TEXT, &m_textNote},
                                              {IDC_NOTE_BROWSE, &m_browse},
                                              {m_startEditId, &m_start},
                                              {m_endEditId, &m_end}};
    // Skips an id of 0 (a time field the derived dialog did not name), a control already attached
    // by an earlier exchange, and an id the template has no widget for.
    for (const auto& [id, control] : optional)
        if (id && !control->GetSafeHwnd() && GetDlgItemWidget(id))
            DDX_Control(dx, id, *control);
}

BOOL CAudioTextTimeDlgBase::OnInitDialog()
{
    // The getters are pure virtual and cannot serve the constructor, so the item's note is read
    // here, ahead of the base's own initialization.
    SetExistingAudioNoteFileName(GetAudioNoteFileName());
    const BOOL result = CAudioNoteDialogBase::OnInitDialog();
    if (QComboBox* combo = m_folder.GetComboWidget(); combo && combo->lineEdit())
        combo->lineEdit()->setMaxLength(260);
    if (m_browse.GetSafeHwnd())
        m_browse.SetIcon(IDI_NOTE_BROWSE, 16, 16, QVXCtrl::ICON_ALIGN_HCENTER | QVXCtrl::ICON_ALIGN_VCENTER, false,
                         true);
    // Markers and video clips get a label built from their group word plus a backslash; for other
    // kinds wordId stays 0 and the template's label remains.
    UINT wordId = 0;
    if (m_itemKind == kNoteItemMarker)
        wordId = IDS_MARKERS_WORD;
    else if (m_itemKind == kNoteItemVideoClip)
        wordId = IDS_GROUP_VIDEO_CLIPS;
    if (wordId && m_folderLabel.GetSafeHwnd()) {
        CString word, format;
        word.LoadString(wordId);
        format.LoadString(IDS_FOLDER_IN_FOLDER);
        m_folderLabel.SetWindowText(TFormat(format.GetString(), (word + u"\\").GetString()));
    }
    if (!FillFromList(m_name, m_nameList) && GetBoxText(m_name).IsEmpty()) {
        CString name = GetName();
        if (name.IsEmpty()) {
            const UINT defaultId = m_itemKind == kNoteItemMarker      ? IDS_DEFAULT_MARKER_NAME
                                   : m_itemKind == kNoteItemSegment   ? IDS_DEFAULT_SEGMENT_NAME
                                   : m_itemKind == kNoteItemVideoClip ? IDS_VIDEO_CLIP_NAME
                                                                      : 0;
            if (defaultId)
                name.LoadString(defaultId);
        }
        SetBoxText(m_name, name);
    }
    if (!FillFromList(m_folder, m_folderList))
        SetBoxText(m_folder, GetFolder());
    WidenDropDown(m_name);
    WidenDropDown(m_folder);
    // Filling from a list leaves its first entry in the box, so the item's own name and folder go
    // in last to replace it.
    SetBoxText(m_name, GetName());
    SetBoxText(m_folder, GetFolder());
    if (m_textNote.GetSafeHwnd())
        m_textNote.SetWindowText(GetTextNote());
    // Replaces the mask the fields were built with, before the times are put in.
    m_start.m_mask = m_timeMask;
    m_end.m_mask = m_timeMask;
    if (m_start.GetSafeHwnd())
        m_start.SetTime(GetStartTime());
    if (m_end.GetSafeHwnd())
        m_end.SetTime(GetEndTime());
    return result;
}

CString CAudioTextTimeDlgBase::NormalizeFolder(const CString& text)
{
    // Empty parts are dropped: "\A\\B\" becomes "A\B", and a text of backslashes alone becomes
    // empty. Forward slashes and spaces stay as typed.
    const QStringList parts = text.toQString().split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return CString(parts.join(QLatin1Char('\\')));
}

void CAudioTextTimeDlgBase::OnOK()
{
    SetName(GetBoxText(m_name));
    SetFolder(NormalizeFolder(GetBoxText(m_folder)));
    if (m_textNote.GetSafeHwnd())
        SetTextNote(m_textNote.GetWindowText());
    CAudioNoteDialogBase::OnOK();
    // The item's note is touched only if the note changed here, so an untouched note keeps its
    // file name and sub-folder. The start and end times are not handed back in this method.
    if (HasNewRecording()) {
        SetAudioNoteFileName(GetNewRecordingFileName());
        SetAudioNoteSubFolder(GetNoteSubFolder());
    }
    SaveMruLists();
}

// The flag applies to the two statics; the time edits get its opposite, so true disables the
// edits.
void CAudioTextTimeDlgBase::EnableTimeFields(bool enable)
{
    if (m_start.GetSafeHwnd())
        m_start.EnableWindow(!enable);
    if (m_end.GetSafeHwnd())
        m_end.EnableWindow(!enable);
    for (int id : {m_startStaticId, m_endStaticId})
        if (id)
            EnableDlgItem(this, id, enable);
}

BOOL CAudioTextTimeDlgBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_NOTE_BROWSE) {
        OnBrowse();
        return TRUE;
    }
    return CAudioNoteDialogBase::OnCommand(wParam, lParam);
}
