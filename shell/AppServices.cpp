// The application's services: the message box owner rule, balloons with
// show limits, the recent lists, the marker definitions, the requirement
// checks, time texts, tooltip texts and the clipboard.
#include <shell/ManagerApp.h>

#include <shell/frame/CMainFrame.h>

#include <controls/ProgressScope.h>
#include <project/ManagerProject.h>
#include <resources/manager/frame_ids.h>
#include <resources/manager/shell_ids.h>
#include <utility/PathUtils.h>
#include <utility/Tips.h>

#include <platform/dshow/RuntimeVersion.h>
#include <platform/win/FileSystem.h>
#include <platform/win/MessageBox.h>
#include <platform/win/ShellFolders.h>
#include <platform/win/ui/ToolTipText.h>
#include <platform/wmf/RuntimeVersion.h>

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWidget>

namespace {

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// The notice of a failed requirement, through the one-time tips.
void ShowRequirementNotice(UINT tip, UINT textId, const CString& version)
{
    CString text = LoadText(textId);
    // Filled in by plain replacement and not by a formatting call, so a percent sign in the
    // version text has no special meaning.
    text.Replace(u"%1!s!", version);
    TipRequest request;
    request.text = text;
    request.alwaysShow = 1;
    // A check can run before there is a main window; the notice then has no parent.
    request.parent = AfxGetMainWnd() ? AfxGetMainWnd()->GetWidget() : nullptr;
    request.captionId = IDS_TAVEX_ERROR;
    ShowTipMessage(tip, request);
}

} // namespace

// ---------------------------------------------------------------- message box

int CManagerApp::DoMessageBox(LPCWSTR prompt, UINT type, UINT helpId)
{
    (void)helpId; // the help prompt context has no user here (no help viewer)
    // The progress dialog, or a box already over it, owns a box shown while
    // it runs, so the box stays above it.
    QWidget* owner = GetProgressParentHwnd(2000);
    // The first owner found wins: the progress window, then the active modal widget, then the
    // active window, then the main frame. Asking for the modal widget before the window keeps the
    // box above a dialog that is already running.
    if (!owner) {
        owner = QApplication::activeModalWidget();
        if (!owner)
            owner = QApplication::activeWindow();
        if (!owner && m_frame)
            owner = m_frame->GetWidget();
    }
    // An icon is added only if the caller chose none. MB_YESNO gains the question mark and MB_OK
    // the exclamation mark, while MB_RETRYCANCEL stays without an icon.
    if ((type & MB_ICONMASK) == 0) {
        const UINT buttons = type & MB_TYPEMASK;
        if (buttons == MB_OK || buttons == MB_OKCANCEL)
            type |= MB_ICONEXCLAMATION;
        else if (buttons == MB_YESNO || buttons == MB_YESNOCANCEL)
            type |= MB_ICONQUESTION;
    }
    const CString caption = LoadText(IDS_APP_NAME);
    return MessageBoxW(owner, prompt, caption, type);
}

// ---------------------------------------------------------------- recent lists

CRecentFileList* CManagerApp::GetRecentProjectList() const
{
    return m_settings ? m_settings->m_GlobalConfig.GetRecentProjectList() : nullptr;
}

CRecentFileList* CManagerApp::GetRecentConfigList() const
{
    return m_settings ? m_settings->m_GlobalConfig.GetRecentConfigList() : nullptr;
}

void CManagerApp::AddToRecentProjects(LPCWSTR path)
{
    CRecentFileList* list = GetRecentProjectList();
    if (!list || !path)
        return;
    // The example project is kept out of the recent list. The comparison ignores case, because the
    // same file can be reached with different capitals.
    CString example;
    if (GetExampleProjectPath(example) && example.CompareNoCase(path) == 0)
        return;
    list->Add(path);
}

// Fills the path in both cases, and the result tells which kind it is: true means the newest
// recent file, false means only the default project folder. A caller that needs a file must test
// the result.
bool CManagerApp::GetRecentConfigFile(CString& path) const
{
    const CRecentFileList* list = GetRecentConfigList();
    if (!list || list->GetSize() == 0 || (*list)[0].IsEmpty()) {
        path = GetDefaultProjectFolder();
        return false;
    }
    path = (*list)[0];
    return true;
}

bool CManagerApp::AddToRecentConfigFiles(LPCWSTR path)
{
    CRecentFileList* list = GetRecentConfigList();
    return list && list->Add(path);
}

BOOL CManagerApp::OnFileMruFile(UINT id)
{
    CRecentFileList* list = GetRecentProjectList();
    // Both ids are made signed before the subtraction, so an id below the first slot gives a
    // negative index, which the next test rejects.
    const int n = static_cast<int>(id) - static_cast<int>(ID_FILE_MRU_FILE1);
    if (!list || n < 0 || n >= list->GetSize() || (*list)[n].IsEmpty())
        return FALSE;
    CString path = (*list)[n];
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) {
        // Gone from the list whether or not the user browses for it.
        list->Remove(n);
        CString text;
        text.Format(IDS_RECENT_PROJECT_MISSING, static_cast<LPCWSTR>(path));
        const CString caption = LoadText(IDS_PROGRAM_TITLE);
        if (MessageBoxW(m_frame ? m_frame->GetWidget() : nullptr, text, caption, MB_YESNO | MB_ICONINFORMATION) !=
            IDYES)
            return TRUE;
        path.Empty(); // the project asks for the file
    }
    // The handler is read by taking it out and putting it straight back. Nothing that opens a
    // project may run between these two lines, as no handler is set there.
    CManagerApp::ProjectOpen open = SetProjectOpen(nullptr);
    SetProjectOpen(open);
    if (open)
        open(path);
    else
        CManagerProject::GetInstance()->Open(path);
    // TRUE means that the id named a filled slot, even if the user declined to browse. FALSE is
    // kept for ids outside the list and for empty slots.
    return TRUE;
}

void CManagerApp::OnUpdateFileMruFile(UINT id, CCmdUI* ui)
{
    const CRecentFileList* list = GetRecentProjectList();
    const int n = static_cast<int>(id - ID_FILE_MRU_FILE1);
    CString name;
    if (!list || !list->GetDisplayName(name, n, nullptr, 0)) {
        ui->Enable(FALSE);
        return;
    }
    CString text;
    // The ampersand makes the first digit the access key: index 0 shows as "1 name" with key 1,
    // and index 9 as "10 name", again with key 1.
    text.Format(u"&%d %s", n + 1, static_cast<LPCWSTR>(name));
    ui->SetText(text);
    ui->Enable(TRUE);
}

void CManagerApp::OnResetBalloonTips()
{
    // A null entry name removes the whole section, so all that was stored for the balloon tips
    // goes in one call.
    WriteProfileString(kBalloonTipsSection, nullptr, nullptr);
    QWidget* main = m_frame ? m_frame->GetWidget() : nullptr;
    if (!main)
        return;
    // The horizontal centre, half a caption height below the top edge.
    const QRect frame = main->frameGeometry();
    // The frame geometry includes the caption and the plain geometry does not. With the frame top
    // at 100 and the client top at 130 the caption is 30, so the balloon points at 115, which is
    // -15 in client coordinates.
    const int caption = std::max(0, main->geometry().top() - frame.top());
    const QPoint client = main->mapFromGlobal(QPoint(frame.center().x(), frame.top() + caption / 2));
    ShowBalloonTip(main, POINT{client.x(), client.y()}, IDS_BALLOON_TIPS_RESET, 3, 5000, 1);
}

// ---------------------------------------------------------------- marker definitions

bool CManagerApp::GetMarkerDefinitionsPath(CString& path)
{
    // The path is written only on success. A failure has already been shown to the user here, so
    // callers just give up.
    CString folder = GetShellFolderPath(CSIDL_APPDATA | CSIDL_FLAG_CREATE, 0);
    bool ok = !folder.IsEmpty();
    if (ok) {
        AppendPath(folder, u"Tavex");
        AddTrailingBackslash(folder);
        // The folder is created when it is missing, so that a later save to the returned path has
        // somewhere to go.
        ok = IsDirectory(folder) || CreateFolderChain(folder);
    }
    if (!ok) {
        MessageBoxW(m_frame ? m_frame->GetWidget() : nullptr, LoadText(IDS_MARKER_PATH_FAILED),
                    LoadText(IDS_ERROR_CAPTION), MB_OK);
        return false;
    }
    path = folder + LoadText(IDS_MARKER_DEFINITIONS_FILE);
    return true;
}

void CManagerApp::LoadMarkerDefinitions()
{
    CString path;
    if (!GetMarkerDefinitionsPath(path))
        return;
    // The file is read on top of the defaults. The failed install copy below repeats this pair, so
    // that a partly read file leaves nothing behind in the list.
    m_markers.RemoveAll();
    m_markers.SetDefaults();
    const int result = m_markers.LoadFromFile(path);
    if (result == MarkersLoaded)
        return;
    if (result == MarkersFileMissing) {
        // The install copy seeds the user's file; it stays where it is (the
        // program folder is shared and often not ours to change).
        const CString installCopy = m_programFolder + LoadText(IDS_MARKER_DEFINITIONS_FILE);
        if (GetFileAttributesW(installCopy) != INVALID_FILE_ATTRIBUTES) {
            m_markers.RemoveAll();
            m_markers.SetDefaults();
            if (m_markers.LoadFromFile(installCopy) != MarkersLoaded) {
                m_markers.RemoveAll();
                m_markers.SetDefaults();
            }
        }
    } else {
        // The user's file is kept aside, not overwritten with the defaults.
        CString kept = path + u".unreadable";
        // Earlier kept files are not replaced: the first gets ".unreadable", the next
        // ".unreadable.1", then ".unreadable.2", until a free name turns up.
        for (int n = 1; GetFileAttributesW(kept) != INVALID_FILE_ATTRIBUTES; ++n)
            kept.Format(u"%s.unreadable.%d", static_cast<LPCWSTR>(path), n);
        if (!MoveFileReplace(path, kept))
            return; // neither kept nor replaced: the file stays as it is
    }
    // Reached when the user's file was missing or has been moved aside. Saving what is now in
    // memory gives the next start a file to load.
    m_markers.SaveToFile(path);
}

// ---------------------------------------------------------------- requirements

bool CheckDirectXVersion()
{
    DWORD packed = 0;
    WCHAR text[MAX_PATH] = {};
    // A version that can't be read counts as zero, and so fails the test below like one that is
    // too old.
    if (FAILED(GetDXVersion(&packed, text, MAX_PATH)))
        packed = 0;
    if (packed >= 0x80100)
        return true;
    ShowRequirementNotice(IDS_DIRECTX_REQUIRED, IDS_DIRECTX_REQUIRED_TEXT, CString(text));
    return false;
}

bool GetWindowsMediaRuntimeVersion(DWORD* version, LPWSTR text, int textChars)
{
    DWORD ms = 0;
    if (!tavex::wmf::GetRuntimeFileVersion(&ms))
        return false;
    // Both outputs are optional, and neither is touched when the version can't be read.
    // CheckWindowsMediaRuntime relies on this.
    if (version)
        *version = ms;
    if (text && textChars > 0) {
        CString formatted;
        formatted.Format(u"%d.%d", static_cast<int>(ms >> 16), static_cast<int>(ms & 0xFFFF));
        // One place is held back for the terminating zero. "9.0" needs a buffer of four
        // characters; with three, the caller gets "9." and still a terminated string.
        const int n = std::min(formatted.GetLength(), textChars - 1);
        for (int i = 0; i < n; ++i)
            text[i] = formatted[i];
        text[n] = 0;
    }
    return true;
}

bool CheckWindowsMediaRuntime()
{
    // The buffer starts with the "none" text, which survives a failed version query and then
    // stands in the notice. The loop stops one short of the end, leaving the final zero from the
    // initialisation in place.
    WCHAR text[MAX_PATH] = {};
    const CString none = LoadText(IDS_VERSION_NONE);
    for (int i = 0; i < none.GetLength() && i < MAX_PATH - 1; ++i)
        text[i] = none[i];
    DWORD version = 0;
    GetWindowsMediaRuntimeVersion(&version, text, MAX_PATH);
    // The high word is the major version and the low word the minor, so 0x90000 reads as 9.0. A
    // failed query leaves zero here and fails.
    if (version >= 0x90000)
        return true;
    ShowRequirementNotice(IDS_MEDIA_RUNTIME_REQUIRED, IDS_MEDIA_RUNTIME_REQUIRED_TEXT, CString(text));
    return false;
}

// ---------------------------------------------------------------- texts

BOOL GetToolTipTextFromResource(TOOLTIPTEXTW* info)
{
    if (!info)
        return FALSE;
    UINT_PTR id = info->hdr.idFrom;
    // With this flag the id field carries a widget pointer instead of a command id. The id is then
    // taken from the object name, which must be a decimal number such as "57600"; any other name
    // gives no tip.
    if (info->uFlags & TTF_IDISHWND) {
        const auto* widget = reinterpret_cast<QWidget*>(id);
        bool ok = false;
        id = widget ? widget->objectName().toUInt(&ok) : 0;
        if (!ok)
            id = 0;
    }
    if (id == 0)
        return FALSE;
    CString text;
    if (!text.LoadString(static_cast<UINT>(id)))
        return FALSE;
    // The resource holds two texts split by a line break, and the tip is the second. "Opens a
    // file\nOpen" gives "Open"; a string without a break has no tip.
    const int newline = text.Find(u'\n');
    if (newline < 0)
        return FALSE;
    const CString tip = text.Mid(newline + 1);
    // The text field of the structure holds 80 characters, so at most 79 are copied and the last
    // place is left for the zero.
    const int n = std::min(tip.GetLength(), 79);
    for (int i = 0; i < n; ++i)
        info->szText[i] = tip[i];
    info->szText[n] = 0;
    return TRUE;
}

bool CopyTextToClipboard(const CString& text, QWidget* owner)
{
    (void)owner; // the clipboard of this platform has no owner window
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text.toQString());
    // setText reports no result, so the text is read back to learn whether the clipboard took it.
    return clipboard->text() == text.toQString();
}
