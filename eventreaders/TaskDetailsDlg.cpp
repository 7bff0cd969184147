#include <eventreaders/TaskDetailsDlg.h>

#include <eventreaders/CTavexTaskStream.h>
#include <eventreaders/DetailsDialogs_p.h>
#include <eventreaders/MarkerDetailsDlg.h>
#include <resources/eventreader/annotation_ids.h>
#include <workspace/folders/AnnotationFolderDialogs.h>

#include <platform/com/Bstr.h>
#include <platform/win/MessageBox.h>
#include <platform/win/ui/DialogControls.h>

using namespace tavex::eventreaders;
using namespace tavex::eventreaders::details;

namespace {
constexpr UINT IDS_TASK_IN_USE_SUFFIX = 388;
constexpr UINT IDS_TASK_SET_UNDEFINED = 387;
constexpr UINT IDS_TASK_ALREADY_IN_USE = 386;
constexpr UINT IDS_UNDEFINED_TASK = 11111;
constexpr UINT IDS_TASK_SINGULAR = 374;
} // namespace

CTaskDetailsDlg::CTaskDetailsDlg(const CSessionAnnotation& task, int score, LANGID language, HINSTANCE module,
                                 ITavexProject* project, ITavexRecording* recording, HWND parent,
                                 CTavexTaskStream* stream)
    : CDialog(IDD_TASK_DETAILS, CWnd::FromHandle(parent)), m_work(task), m_score(score), m_project(project),
      m_recording(recording), m_stream(stream), m_openingId(static_cast<int>(task.GetMarkerType())),
      m_language(language), m_module(module)
{
    RegisterDetailsDialogTemplates();
    SetTemplateLanguage(language);
    if (!CWnd::FromHandle(parent))
        SetParentWindow(parent);
    if (m_stream)
        static_cast<ITavexEditableStream*>(m_stream)->AddRef();
}

CTaskDetailsDlg::~CTaskDetailsDlg()
{
    ReleaseDisplaced();
    if (m_stream)
        static_cast<ITavexEditableStream*>(m_stream)->Release();
}

void CTaskDetailsDlg::GetResult(CSessionAnnotation& task, int& score) const
{
    task = m_work;
    score = m_score;
}

HRESULT CTaskDetailsDlg::GetStreamFolders(const GUID& streamKey, SAFEARRAY** folders)
{
    if (!m_recording)
        return E_FAIL;
    GUID key = streamKey;
    return m_recording->GetTreeviewStreamFolders(&key, folders);
}

CTavexTaskEvent* CTaskDetailsDlg::TaskWithId(int id) const
{
    if (!m_stream)
        return nullptr;
    for (CTavexTaskEvent* task : m_stream->GetTasks())
        if (task->GetTaskIdValue() == id)
            return task;
    return nullptr;
}

void CTaskDetailsDlg::ReleaseDisplaced()
{
    if (m_displaced)
        m_displaced->Release();
    m_displaced = nullptr;
}

BOOL CTaskDetailsDlg::OnInitDialog()
{
    m_taskCombo.SubclassDlgItem(IDC_TASK, this);
    m_folderCombo.SubclassDlgItem(IDC_ANNOTATION_FOLDER, this);
    m_scoreCombo.SubclassDlgItem(IDC_TASK_SCORE, this);
    ReadMru(kDetailsSettingsKey, u"AnnotationPathMRU", m_folders);
    if (!m_folders.IsEmpty())
        m_folders.FillComboBox(&m_folderCombo);
    SAFEARRAY* ids = nullptr;
    if (m_project && SUCCEEDED(m_project->GetTaskIDs(&ids))) {
        const std::vector<int> taskIds = TakeIntArray(ids);
        for (int id : taskIds) {
            BSTR name = nullptr;
            if (FAILED(m_project->GetTaskDefinition(static_cast<UINT>(id), &name, nullptr))) {
                SysFreeString(name);
                continue;
            }
            CString text = TakeBstr(name);
            if (TaskWithId(id) && static_cast<int>(m_work.GetMarkerType()) != id)
                text += LoadText(IDS_TASK_IN_USE_SUFFIX);
            m_taskCombo.SetItemData(m_taskCombo.AddString(text), static_cast<DWORD_PTR>(id));
        }
        // Undefined comes last.
        if (!taskIds.empty())
            m_taskCombo.SetItemData(m_taskCombo.AddString(LoadText(IDS_UNDEFINED_TASK)),
                                    static_cast<DWORD_PTR>(static_cast<INT_PTR>(-1)));
    }
    FillScoreList();
    SetIconButton(m_browseButton, this, IDC_BROWSE_FOLDER, 272,
                  QVXCtrl::ICON_ALIGN_HCENTER | QVXCtrl::ICON_ALIGN_VCENTER);
    tavex::win::EnableDlgItem(this, IDOK, true);
    tavex::win::EnableDlgItem(this, IDCANCEL, true);
    return CDialog::OnInitDialog();
}

void CTaskDetailsDlg::FillScoreList()
{
    m_scoreCombo.ResetContent();
    if (!m_project)
        return;
    // The scale of the study's first task, whichever task this is.
    SAFEARRAY* ids = nullptr;
    const std::vector<int> taskIds = SUCCEEDED(m_project->GetTaskIDs(&ids)) ? TakeIntArray(ids) : std::vector<int>{};
    const int source = taskIds.empty() ? -1 : taskIds.front();
    SAFEARRAY* scores = nullptr;
    if (FAILED(m_project->GetTaskScores(static_cast<UINT>(source), &scores)))
        scores = nullptr;
    FillScoreCombo(m_scoreCombo, m_score, TakeIntArray(scores), [&](int value, BSTR* name) {
        return m_project->GetTaskScoreString(static_cast<UINT>(source), value, name);
    });
}

void CTaskDetailsDlg::DoDataExchange(CDataExchange* dx)
{
    if (!dx->m_bSaveAndValidate) {
        // The last item with the id stays selected.
        m_taskCombo.SetCurSel(-1);
        for (int i = 0; i < m_taskCombo.GetCount(); ++i)
            if (static_cast<int>(static_cast<INT_PTR>(m_taskCombo.GetItemData(i))) ==
                static_cast<int>(m_work.GetMarkerType()))
                m_taskCombo.SetCurSel(i);
        SelectByData(m_scoreCombo, m_score);
        SetDlgItemText(IDC_TEXT_NOTE, m_work.GetTextNote());
        SetComboText(m_folderCombo, m_work.GetFolderText());
        return;
    }
    m_work.SetMarkerType(SelectedData(m_taskCombo));
    m_work.RefreshFlags();
    m_score = SelectedData(m_scoreCombo);
    m_work.SetTextNote(GetDlgItemText(IDC_TEXT_NOTE));
    CString folder = m_folderCombo.GetWindowText();
    NormaliseFolderPath(folder);
    m_work.SetFolder(folder);
}

BOOL CTaskDetailsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if (code == CBN_SELCHANGE && id == IDC_TASK) {
        OnTaskChange();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == IDC_TASK_SCORE) {
        OnScoreChange();
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDC_BROWSE_FOLDER) {
        OnBrowseFolder();
        return TRUE;
    }
    if (code == BN_CLICKED && id == 57670)
        return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

void CTaskDetailsDlg::OnTaskChange()
{
    const int id = SelectedData(m_taskCombo);
    if (id != m_openingId) {
        const UINT question = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
        if (id == -1) {
            if (AfxMessageBox(LoadText(IDS_TASK_SET_UNDEFINED), question) != IDYES) {
                ReleaseDisplaced();
                UpdateData(FALSE);
            }
            return;
        }
        if (CTavexTaskEvent* other = TaskWithId(id)) {
            BSTR name = nullptr;
            other->GetTaskName(&name);
            const CString taskName = TakeBstr(name);
            CString text;
            text.Format(LoadText(IDS_TASK_ALREADY_IN_USE), static_cast<LPCWSTR>(taskName),
                        static_cast<LPCWSTR>(taskName));
            if (AfxMessageBox(text, question) == IDYES) {
                ReleaseDisplaced();
                m_displaced = other;
                static_cast<ITavexEventTask*>(m_displaced)->AddRef();
            } else {
                ReleaseDisplaced();
                UpdateData(FALSE);
            }
            return;
        }
    }
    UpdateData(TRUE);
    ReleaseDisplaced();
}

void CTaskDetailsDlg::OnScoreChange()
{
    if (m_score >= 0)
        return;
    UpdateData(TRUE);
    FillScoreList();
    UpdateData(FALSE);
}

void CTaskDetailsDlg::OnBrowseFolder()
{
    CBrowseAnnotationFolders browser(this, tavex::folders::kFolderKindTasks, m_module, m_language,
                                     LoadText(IDS_TASK_SINGULAR), LoadText(IDS_ANN_FOLDER_ROOT_TASKS), GetSafeHwnd());
    browser.SetStartFolder(m_folderCombo.GetWindowText());
    if (browser.DoModal() != IDOK)
        return;
    SetComboText(m_folderCombo, browser.GetResultFolder());
    for (const CString& created : browser.GetCreatedFolders()) {
        GUID key = GUID_TaskEventStream;
        BSTR path = SysAllocString(reinterpret_cast<LPCOLESTR>(created.GetString()));
        if (m_recording)
            m_recording->AddTreeviewStreamFolder(&key, path);
        SysFreeString(path);
    }
}

void CTaskDetailsDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (!m_work.GetFolderText().IsEmpty()) {
        m_folders.Add(m_work.GetFolderText());
        WriteMru(kDetailsSettingsKey, u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager", u"AnnotationPathMRU",
                 m_folders);
    }
    if (m_displaced) {
        m_displaced->SetTaskID(-1);
        m_displaced->RefreshFlags();
    }
    EndDialog(IDOK);
}
