/*
 * Builds the editor dialog around a frame that holds the configuration view, and passes commands
 * and menu characters on to them. The view holds the path and the modified state; the title and
 * the Save button are recomputed from it after each save and whenever it reports a change. The
 * frame exists only once OnInitDialog has created it, so the handlers cope with a null view. Both
 * ways of closing first ask the view about unsaved changes.
 */
#include <configeditor/ConfigEditorDlg.h>

#include <configeditor/PageControls_p.h>

#include <utility/PathUtils.h>

#include <platform/win/CommandIds.h>
#include <platform/win/RecentFileList.h>
#include <platform/win/ui/Mnemonics.h>
#include <platform/win/ui/WinApp.h>
#include <resources/manager/configeditor_ids.h>

#include <QEvent>
#include <QPushButton>

using tavex::configeditor::Text;

namespace {

constexpr int kPlaceholder = 10050;
constexpr int kSave = 10048;
constexpr int kSaveAs = 10049;
constexpr int kHelp = 57670;

// Positions are in dialog units. The placeholder lacks WS_VISIBLE because it just marks the area
// the frame will cover. The ids are the ones OnCommand and the tooltips look for.
const DialogTemplate kEditorTemplate{
    IDD_CONFIG_EDITOR,
    u"",
    u"MS Sans Serif",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    437,
    319,
    {
        {kPlaceholder, u"STATIC", u"", WS_CHILD, 7, 7, 369, 305},
        {kSave, u"BUTTON", u"&Save", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 380, 7, 50, 14},
        {kSaveAs, u"BUTTON", u"Save &As...", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 380, 25, 50, 14},
        {kHelp, u"BUTTON", u"Help", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 380, 280, 50, 14},
        {IDOK, u"BUTTON", u"Done", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 380, 298, 50, 14},
    },
};

} // namespace

// ---- frame ----

int CConfigDlgFrame::OnCreate(LPCREATESTRUCT cs)
{
    // Returning -1 makes the frame's Create fail, which OnInitDialog handles by going on without a
    // frame.
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    // The one-pixel rectangle is temporary: under the first pane id the view is stretched over the
    // frame by RecalcLayout.
    if (!m_view.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{0, 0, 1, 1}, GetChildParent(), AFX_IDW_PANE_FIRST))
        return -1;
    m_view.SetPanelFlags(kPanelStudyName | kPanelStudyDetails | kPanelRecordingDetails);
    m_view.OnInitialUpdate();
    RecalcLayout();
    return 0;
}

// A zero answer means the frame did not use the menu character, so the view gets its turn.
LRESULT CConfigDlgFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MENUCHAR) {
        const LRESULT answer = CFrameWnd::WindowProc(message, wParam, lParam);
        return answer ? answer : m_view.SendMessage(message, wParam, lParam);
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

// ---- dialog ----

CStudyConfigEditorDlg::CStudyConfigEditorDlg(const CString& titleSuffix, UINT helpId, const CString& path, CWnd* parent)
    : CDialog(IDD_CONFIG_EDITOR, parent), m_suffix(titleSuffix), m_helpId(helpId), m_path(path)
{
    // The static initialiser registers the template once per process, however many dialogs are
    // constructed.
    static const bool registered = (RegisterDialogTemplate(&kEditorTemplate), true);
    (void)registered;
}

// The dialog owns the frame, and the view goes with it. The pointer is null if the frame was not
// created.
CStudyConfigEditorDlg::~CStudyConfigEditorDlg()
{
    delete m_frame;
}

// Works before and after the window exists: the list is kept for OnInitDialog and handed on at
// once if there is already a view.
void CStudyConfigEditorDlg::SetRecentFileList(CRecentFileList* list)
{
    m_recent = list;
    if (CConfigView* view = GetView())
        view->SetRecentFileList(list);
}

BOOL CStudyConfigEditorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    QWidget* placeholder = GetDlgItemWidget(kPlaceholder);
    const QRect area = placeholder ? placeholder->geometry() : QRect(0, 0, 553, 500);
    if (placeholder)
        placeholder->hide();
    m_frame = new CConfigDlgFrame;
    if (!m_frame->Create(nullptr, u"", WS_CHILD | WS_TABSTOP | WS_VISIBLE,
                         RECT{area.left(), area.top(), area.right() + 1, area.bottom() + 1}, this)) {
        delete m_frame;
        m_frame = nullptr;
        // The dialog still opens, without a view: Save stays without effect and closing asks
        // nothing.
        return TRUE;
    }
    m_frame->ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
    m_frame->GetWidget()->setObjectName(QStringLiteral("ConfigFrame"));
    m_frame->GetWidget()->show();
    CConfigView& view = m_frame->GetView();
    view.SetRecentFileList(m_recent);
    // Set before the file is opened, so changes reported during loading reach the title and the
    // button.
    view.onStateChanged = [this] {
        UpdateSaveButton();
        UpdateTitle();
    };
    UpdateTitle();

    m_tips.Create(this);
    m_tips.Activate(TRUE);
    m_tips.AddTool(GetDlgItemWidget(kSave), Text(IDS_CONFIG_TIP_SAVE));
    m_tips.AddTool(GetDlgItemWidget(kSaveAs), Text(IDS_CONFIG_TIP_SAVE_AS));
    m_tips.AddTool(GetDlgItemWidget(IDOK), Text(IDS_CONFIG_TIP_DONE));
    tavex::win::RouteMenuChar(this);

    if (!m_path.IsEmpty())
        view.OpenConfigFile(m_path);
    // Refreshed here too, so that both are right for a new configuration, where nothing is opened.
    UpdateTitle();
    UpdateSaveButton();
    return TRUE;
}

// With the file C:\a\Trial.trcfg and the suffix Editor the title reads "Trial.trcfg - Editor";
// without a path the default file name stands in.
void CStudyConfigEditorDlg::UpdateTitle()
{
    CConfigView* view = GetView();
    CString name = Text(IDS_CONFIG_DEFAULT_FILE_NAME);
    if (view && !view->GetPathName().IsEmpty())
        name = GetFileNameOfPath(view->GetPathName());
    CString title;
    title.Format(u"%s - %s", static_cast<LPCWSTR>(name), static_cast<LPCWSTR>(m_suffix));
    SetWindowText(title);
}

void CStudyConfigEditorDlg::UpdateSaveButton()
{
    CConfigView* view = GetView();
    if (QWidget* save = GetDlgItemWidget(kSave))
        save->setEnabled(view && !view->GetPathName().IsEmpty() && view->IsModified());
}

void CStudyConfigEditorDlg::OnSave()
{
    if (CConfigView* view = GetView()) {
        // Has to come before Save, so that what it commits is part of what is written.
        view->CommitEdits();
        view->Save();
    }
    UpdateTitle();
    UpdateSaveButton();
}

void CStudyConfigEditorDlg::OnSaveAs()
{
    if (CConfigView* view = GetView()) {
        view->CommitEdits();
        view->SaveConfigFileAs();
    }
    UpdateTitle();
    UpdateSaveButton();
}

// Closes nothing itself: it tells whether the dialog may end. The view is asked only when it is
// modified, and a false answer from it keeps the dialog open.
bool CStudyConfigEditorDlg::Close()
{
    CConfigView* view = GetView();
    return !view || !view->IsModified() || view->QuerySave(true);
}

void CStudyConfigEditorDlg::OnOK()
{
    if (Close())
        EndDialog(IDOK);
}

// Cancel does not silently drop changes; it differs from Done in the result code alone.
void CStudyConfigEditorDlg::OnCancel()
{
    if (Close())
        EndDialog(IDCANCEL);
}

BOOL CStudyConfigEditorDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word is the control id; the high word, a notification code, is masked off. Done goes
    // to the base class, which calls OnOK.
    switch (wParam & 0xFFFF) {
    case kSave:
        OnSave();
        return TRUE;
    case kSaveAs:
        OnSaveAs();
        return TRUE;
    case kHelp:
        if (CWinApp* app = AfxGetApp())
            app->WinHelp(m_helpId);
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

LRESULT CStudyConfigEditorDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MENUCHAR) {
        const LRESULT answer = CDialog::WindowProc(message, wParam, lParam);
        // Completes the chain for menu characters: dialog, then frame, then view, until one gives
        // a non-zero answer.
        return answer || !m_frame ? answer : m_frame->SendMessage(message, wParam, lParam);
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

bool CStudyConfigEditorDlg::OnEvent(QEvent* event)
{
    return CDialog::OnEvent(event);
}

INT_PTR RunStudyConfigEditor(QWidget* parent, const CString& titleSuffix, UINT helpId, const CString& path,
                             CRecentFileList* recentList)
{
    CWnd* owner = parent ? CWnd::FromHandle(parent) : nullptr;
    CStudyConfigEditorDlg dialog(titleSuffix, helpId, path, owner);
    // Must precede DoModal, since OnInitDialog passes the list to the view before opening the
    // file.
    dialog.SetRecentFileList(recentList);
    return dialog.DoModal();
}
