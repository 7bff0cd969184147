#include <search/ui/FilterSearchView.h>

#include <controls/ModalDialogs.h>
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <resources/manager/results_ids.h>
#include <resources/manager/shell_ids.h>
#include <search/QueryArray.h>
#include <search/SearchListManager.h>
#include <search/ui/SearchEditorDlg.h>
#include <utility/Tips.h>

#include <platform/win/MessageBox.h>

#include <QResizeEvent>

namespace {

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

void ShowTip(UINT number, UINT textId, QWidget* owner, UINT captionId)
{
    TipRequest tip;
    tip.text = Text(textId);
    tip.parent = owner;
    tip.captionId = captionId;
    ShowTipMessage(number, tip);
}

constexpr UINT kTipCaption = 10021;
constexpr UINT kManagerCaption = 376;

// A command on its way through the view and its page.
bool g_routing = false;

} // namespace

// ---- CFilterTabPage ----

CFilterTabPage::CFilterTabPage(int viewMode, CWnd* parent) : CResultTabPageBase(parent)
{
    m_viewMode = viewMode;
    m_listening = CSearchListManager::Instance().AddListener(this);
    OnCommandId(ID_RESULT_RUN_SEARCH, [this] { OnSearch(); });
    OnCommandId(IDC_RESULT_SEARCH, [this] { OnSearch(); });
    for (UINT id : {ID_RESULT_RUN_SEARCH, static_cast<UINT>(IDC_RESULT_SEARCH)})
        OnUpdateCommandId(id, [this](CCmdUI* ui) { ui->Enable(m_session != nullptr); });
}

CFilterTabPage::~CFilterTabPage()
{
    if (m_listening)
        CSearchListManager::Instance().RemoveListener(this);
}

BOOL CFilterTabPage::OnInitDialog()
{
    CResultTabPageBase::OnInitDialog();
    EnableSearch(m_session != nullptr);
    return TRUE;
}

void CFilterTabPage::Destroy()
{
    if (m_listening) {
        CSearchListManager::Instance().RemoveListener(this);
        m_listening = false;
    }
    m_columns.CaptureFromList();
    m_columns.ReleaseListCtrl();
    DestroyWindow();
}

void CFilterTabPage::EnableSearch(bool enabled)
{
    for (int id : {IDC_RESULT_SEARCH, IDC_RESULT_TITLE})
        if (QWidget* control = GetDlgItemWidget(id))
            control->setEnabled(enabled);
}

int CFilterTabPage::OnSearchListChanged(DWORD flags)
{
    if (!m_searchAllowed)
        return 0;
    if (!(flags & 0x200) && !(flags & 0x400))
        return 1;
    if (!m_columnsLoaded) {
        m_columnsLoaded = true;
        m_columns.ResetToDefaults();
        m_columns.SetListCtrl(&m_list);
        if (!m_columns.LoadColumnInfo()) {
            MessageBoxW(GetWidget(), Text(IDS_COLUMNS_LOAD_FAILED), CString(tavex::MessageBoxAppName()),
                        MB_OK | MB_ICONEXCLAMATION);
            m_columns.RemoveAllColumns();
            m_columns.ResetToDefaults();
        }
    }
    if (!m_columns.CaptureFromList())
        return 0;
    const bool applied = m_session ? m_columns.ApplyQuery(GetCurrentQuery()) : m_columns.ApplyDefaultQuery();
    if (!applied)
        return 0;
    return m_columns.ApplyToList() ? 1 : 0;
}

void CFilterTabPage::OnSearch()
{
    EnableSearch(false);
    if (m_session) {
        if (m_session->GetCaptureOptions() == 0)
            ShowTip(IDS_TIP_IMPORTED_VIDEO, IDS_TIP_IMPORTED_VIDEO_TEXT, nullptr, kTipCaption);
        CPlaybackPauser pause;
        CSearchEditorDlg editor(m_session->GetGUID());
        editor.GetQuery() = *GetCurrentQuery();
        m_searchAllowed = false;
        const INT_PTR answer = editor.DoModal();
        m_searchAllowed = true;
        if (answer == IDOK) {
            const CQueryArray query = editor.GetQuery();
            const int found = RunSearch(query, 0);
            if (found == 0)
                ShowTip(IDS_TIP_NO_EVENTS_FOUND, IDS_TIP_NO_EVENTS_FOUND_TEXT, GetWidget(), kManagerCaption);
            else if (found == -1)
                ShowTip(IDS_TIP_NOT_RECORDED, IDS_TIP_NOT_RECORDED_TEXT, GetWidget(), kManagerCaption);
        }
    }
    EnableSearch(m_session != nullptr);
}

// ---- CFilterSearchView ----

CFilterSearchView::CFilterSearchView(int viewMode) : m_viewMode(viewMode) {}

CFilterSearchView::~CFilterSearchView()
{
    if (m_page && m_page->GetWidget())
        m_page->Destroy();
    m_page.reset();
}

BOOL CFilterSearchView::Create(LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CView::Create(className, title, style, rect, parent, id))
        return FALSE;
    m_page = std::make_unique<CFilterTabPage>(m_viewMode, this);
    if (!m_page->Create(this)) {
        m_page.reset();
        return FALSE;
    }
    m_page->SetHost(this);
    GetWidget()->setMinimumHeight(m_page->GetTemplateSize().height());
    m_page->GetWidget()->show();
    m_page->GetWidget()->setGeometry(GetChildParent()->rect());
    return TRUE;
}

void CFilterSearchView::OnDestroy()
{
    CView::OnDestroy();
    if (m_page && m_page->GetWidget())
        m_page->Destroy();
    m_page.reset();
}

bool CFilterSearchView::OnEvent(QEvent* event)
{
    const bool handled = CView::OnEvent(event);
    if (event->type() == QEvent::Resize && m_page && m_page->GetWidget())
        m_page->GetWidget()->setGeometry(GetChildParent()->rect());
    return handled;
}

void CFilterSearchView::SetCurrentSession(const GUID& recording)
{
    SetSessionGuid(recording);
    CManagerProject* project = CManagerProject::GetInstance();
    OnSessionChanged(project ? project->FindSession(recording) : nullptr);
}

bool CFilterSearchView::OnSessionChanged(const std::shared_ptr<QVXSorvaSession>& recording)
{
    if (recording) {
        CString title;
        title.Format(Text(IDS_RESULT_VIEW_TITLE), static_cast<LPCWSTR>(Text(IDS_RESULT_TITLE)),
                     static_cast<LPCWSTR>(recording->GetName()));
        SetWindowText(title);
    }
    if (m_page)
        m_page->SetSession(recording);
    return recording != nullptr;
}

void CFilterSearchView::ShowHitInPlayer(const LONGLONG* time, const RECT* rect, int flag, bool play)
{
    if (m_host)
        m_host->ShowHitInPlayer(time, rect, flag, play);
}

void CFilterSearchView::GetPlayerSelection(LONGLONG* start, LONGLONG* end)
{
    if (m_host)
        m_host->GetPlayerSelection(start, end);
}

BOOL CFilterSearchView::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    if (g_routing) {
        // The page handed the command back to its parent: not handled here.
        g_routing = false;
        return FALSE;
    }
    if (m_page && m_page->GetWidget()) {
        g_routing = true;
        const BOOL taken = m_page->OnCmdMsg(id, code, extra, handlerInfo);
        g_routing = false;
        if (taken)
            return TRUE;
    }
    return CCmdTarget::OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CFilterSearchView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (OnCmdMsg(LOWORD(static_cast<DWORD>(wParam)), CN_COMMAND, nullptr, nullptr))
        return TRUE;
    return CView::OnCommand(wParam, lParam);
}
