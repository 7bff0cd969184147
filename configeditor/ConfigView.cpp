#include <configeditor/ConfigView.h>

#include <configeditor/ConfigFile.h>
#include <configeditor/ConfigPanels.h>
#include <configeditor/RecordingMethodSheet.h>
#include <configeditor/StudyDetailsSheet.h>

#include <config/QVXSorvaHWConfig.h>
#include <utility/FileDialogs.h>
#include <utility/Tips.h>

#include <platform/win/MessageBox.h>
#include <platform/win/RecentFileList.h>
#include <platform/win/ui/Mnemonics.h>
#include <platform/win/ui/PropertySheet.h>
#include <resources/manager/configeditor_ids.h>
#include <configeditor/PageControls_p.h>

#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using tavex::configeditor::Text;

namespace {

std::function<void(CPropertySheet&)> g_sheetHook;

// Keys on a panel's button: Tab and Shift+Tab go from panel to panel,
// Enter clicks, a plain letter is a mnemonic.
class PanelKeys : public QObject
{
public:
    PanelKeys(CConfigView* view, CConfigBaseWnd* panel, QObject* parent) : QObject(parent), m_view(view), m_panel(panel)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        const auto mods = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            Move(key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier));
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
            if (QPushButton* button = m_panel->GetButton(); button && button->isEnabled())
                button->click();
            return true;
        }
        if (mods == Qt::NoModifier && !key->text().isEmpty()) {
            const SHORT vk = VkKeyScan(key->text().at(0).unicode());
            if (vk != -1 && m_view->HandleMnemonicKey(static_cast<UINT>(vk & 0xFF)))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Move(bool back)
    {
        const auto& panels = m_view->GetPanels();
        const int count = static_cast<int>(panels.size());
        if (count < 2)
            return;
        int at = static_cast<int>(std::find(panels.begin(), panels.end(), m_panel) - panels.begin());
        // Panels without an enabled button pass the focus on in the same direction.
        for (int step = 0; step < count - 1; ++step) {
            at = (at + (back ? count - 1 : 1)) % count;
            if (QPushButton* button = panels[static_cast<size_t>(at)]->GetButton(); button && button->isEnabled()) {
                button->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
                return;
            }
        }
    }

    CConfigView* m_view;
    CConfigBaseWnd* m_panel;
};

} // namespace

CConfigView::CConfigView()
{
    m_fields.SetField(0, Text(IDS_USER_FIELD_DESCRIPTION), u"", 0, 0x10000000);
}

CConfigView::~CConfigView()
{
    DestroyPanels();
    QWidget* widget = Detach();
    delete widget;
}

void CConfigView::SetDisplayMode(int mode)
{
    m_mode = mode;
    if (mode == 3)
        m_panelFlags = kPanelStudyName | kPanelStudyDetails;
}

BOOL CConfigView::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id)
{
    if (GetWidget() || !parent)
        return FALSE;
    auto* widget = new QWidget(parent);
    widget->setObjectName(QString::number(id));
    widget->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    widget->setFocusPolicy((style & WS_TABSTOP) ? Qt::TabFocus : Qt::NoFocus);
    if (style & WS_BORDER)
        widget->setStyleSheet(QStringLiteral("#%1 { border: 1px solid gray; }").arg(id));
    if (!SubclassWindow(widget)) {
        delete widget;
        return FALSE;
    }
    // The panels of the set; a panel that cannot be made fails the view.
    const int flags = m_panelFlags;
    m_panelFlags = 0;
    if (CreatePanels(flags) != 0) {
        DestroyWindow();
        return FALSE;
    }
    if (style & WS_VISIBLE)
        widget->show();
    return TRUE;
}

void CConfigView::OnInitialUpdate()
{
    QVXSorvaHWConfig hardware(m_appName);
    hardware.LoadFolderSettings();
    CString folder;
    hardware.GetDefaultOutputFolder(folder);
    m_session.SetOutputFolder(folder, 0);
    m_modified = false;
    UpdatePanels(15, 0);
    Notify();
}

CString CConfigView::GetShownText() const
{
    QStringList lines;
    for (const CConfigBaseWnd* panel : m_panels)
        lines << panel->GetShownTexts();
    return CString(lines.join(QLatin1Char('\n')));
}

void CConfigView::SetPanelFlags(int flags)
{
    if (GetWidget())
        CreatePanels(flags);
    else
        m_panelFlags = flags;
}

void CConfigView::DestroyPanels()
{
    for (CConfigBaseWnd* panel : m_panels)
        delete panel;
    m_panels.clear();
    m_focused = nullptr;
    m_mnemonics.clear();
}

CConfigBaseWnd* CConfigView::GetPanel(int kind) const
{
    for (CConfigBaseWnd* panel : m_panels)
        if (panel->GetKind() == kind)
            return panel;
    return nullptr;
}

int CConfigView::CreatePanels(int flags)
{
    if (flags != m_panelFlags)
        DestroyPanels();
    if (m_panels.empty()) {
        std::vector<CConfigBaseWnd*> made;
        if (flags & kPanelStudyName)
            made.push_back(new CStudyNameWnd(this));
        if (flags & kPanelStudyDetails)
            made.push_back(new CStudyDetailsWnd(this, !(flags & kPanelRecordingDetails)));
        if (flags & kPanelRecordingDetails)
            made.push_back(new CRecordingDetailsWnd(this));
        for (CConfigBaseWnd* panel : made) {
            if (!panel->CreatePanel(WS_CHILD | WS_VISIBLE)) {
                for (CConfigBaseWnd* p : made)
                    delete p;
                DestroyPanels();
                return -1;
            }
            m_panels.push_back(panel);
            if (QPushButton* button = panel->GetButton())
                button->installEventFilter(new PanelKeys(this, panel, button));
        }
    }
    m_panelFlags = flags;
    Layout();
    if (!m_panels.empty())
        m_focused = m_panels.front();
    std::vector<CWnd*> controls;
    for (CConfigBaseWnd* panel : m_panels)
        panel->CollectMnemonicControls(controls);
    m_mnemonics.clear();
    for (CWnd* control : controls) {
        const WCHAR ch = GetMnemonicChar(control->GetWindowText());
        if (ch)
            m_mnemonics[VkKeyScan(ch) & 0xFF] = control;
    }
    UpdatePanels(15, 0);
    return 0;
}

void CConfigView::UpdatePanels(int flags, int arg)
{
    for (CConfigBaseWnd* panel : m_panels) {
        if (flags & (2 | 4 | 8))
            panel->Refresh(flags);
        if (flags & 1)
            panel->SetState(arg);
    }
}

void CConfigView::OnConfigChanged(bool clearModified)
{
    UpdatePanels(14, 0);
    if (clearModified)
        SetModified(false);
}

void CConfigView::SetModified(bool modified)
{
    m_modified = modified;
    Notify();
}

void CConfigView::Notify()
{
    if (onStateChanged)
        onStateChanged();
}

void CConfigView::Layout()
{
    QWidget* widget = GetWidget();
    if (!widget || widget->width() < 1 || widget->height() < 1)
        return;
    const int width = widget->width();
    const int height = widget->height();
    CConfigBaseWnd* name = GetPanel(kPanelStudyName);
    CConfigBaseWnd* details = GetPanel(kPanelStudyDetails);
    CConfigBaseWnd* recording = GetPanel(kPanelRecordingDetails);
    const int hn = name ? name->GetPreferredHeight() : 0;
    const int hd = details ? details->GetPreferredHeight() : 0;
    const int hr = recording ? recording->GetPreferredHeight() : 0;
    if (hn + hd + hr < height) {
        if (name)
            name->GetWidget()->setGeometry(0, 0, width, hn);
        if (recording)
            recording->GetWidget()->setGeometry(0, height - hr, width, hr);
        if (details)
            details->GetWidget()->setGeometry(0, hn, width, height - hr - hn);
    } else {
        if (name)
            name->GetWidget()->setGeometry(0, 0, width, hn);
        if (details)
            details->GetWidget()->setGeometry(0, hn, width, hd);
        if (recording)
            recording->GetWidget()->setGeometry(0, hn + hd, width, std::max(0, height - hn - hd));
    }
}

bool CConfigView::HandleMnemonicKey(UINT key)
{
    const auto found = m_mnemonics.find(static_cast<int>(key));
    if (found == m_mnemonics.end())
        return false;
    for (CConfigBaseWnd* panel : m_panels)
        if (panel->HandleMnemonic(found->second, key))
            return true;
    return false;
}

LRESULT CConfigView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MENUCHAR) {
        const SHORT vk = VkKeyScan(static_cast<WCHAR>(wParam & 0xFFFF));
        if (vk != -1 && HandleMnemonicKey(static_cast<UINT>(vk & 0xFF)))
            return MAKELRESULT(0, MNC_CLOSE);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

bool CConfigView::OnEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
        Layout();
        return false;
    case QEvent::FocusIn:
        if (CConfigBaseWnd* panel = m_focused ? m_focused : (m_panels.empty() ? nullptr : m_panels.front()))
            if (QPushButton* button = panel->GetButton(); button && button->isEnabled())
                button->setFocus();
        return false;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !key->text().isEmpty()) {
            const SHORT vk = VkKeyScan(key->text().at(0).unicode());
            if (vk != -1 && HandleMnemonicKey(static_cast<UINT>(vk & 0xFF)))
                return true;
        }
        return CWnd::OnEvent(event);
    }
    default:
        return CWnd::OnEvent(event);
    }
}

void CConfigView::SetSheetHook(std::function<void(CPropertySheet&)> hook)
{
    g_sheetHook = std::move(hook);
}

INT_PTR CConfigView::RunSheet(CPropertySheet& sheet)
{
    if (g_sheetHook) {
        sheet.Create();
        QPointer<QWidget> widget = sheet.GetWidget();
        QTimer::singleShot(0, widget, [&sheet, widget] {
            if (g_sheetHook && widget)
                g_sheetHook(sheet);
        });
    }
    return sheet.DoModal();
}

INT_PTR CConfigView::EditStudyDetails(bool readOnly)
{
    if (m_studyEditWarning && !readOnly && m_study.GetStudyGUID() != kDefaultStudyGuid) {
        TipRequest tip;
        tip.text = Text(IDS_TIP_EDITING_STUDY_TEXT);
        tip.parent = GetWidget();
        tip.captionId = IDS_TAVEX_TIP_CAPTION;
        ShowTipMessage(IDS_TIP_EDITING_STUDY, tip);
    }
    const GUID before = m_study.GetStudyGUID();
    CStudyDetailsPropertySheet sheet(this, this);
    sheet.SetMode(readOnly ? StudyDetailsMode::ViewOnly : StudyDetailsMode::Setup);
    const INT_PTR result = RunSheet(sheet);
    if (result == IDOK) {
        OnConfigChanged(false);
        if (m_study.GetStudyGUID() != before)
            m_studyEditWarning = false;
    }
    return result;
}

INT_PTR CConfigView::EditRecordingDetails()
{
    CRecordingMethodPropertySheet sheet(this, this);
    const INT_PTR result = RunSheet(sheet);
    if (result == IDOK)
        OnConfigChanged(false);
    return result;
}

bool CConfigView::Save()
{
    if (m_path.IsEmpty())
        return SaveConfigFileAs();
    if (!SaveConfigFile(m_path))
        return false;
    SetModified(false);
    return true;
}

bool CConfigView::OpenConfigFile(const CString& path)
{
    const int answer = LoadConfigFile(path, m_session, m_fields, m_study);
    if (answer == 0) {
        CString text;
        text.Format(Text(IDS_CONFIG_CANNOT_OPEN), static_cast<LPCWSTR>(path));
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    m_studyEditWarning = answer == 1;
    m_session.SetSysEvents(0x0FFFFFFF, 0);
    m_path = path;
    OnConfigChanged(false);
    SetModified(answer == 2);
    return true;
}

bool CConfigView::SaveConfigFile(const CString& path)
{
    CString reason;
    if (!WriteConfigFile(path, m_session, m_fields, m_study, &reason)) {
        CString text;
        text.Format(Text(IDS_CONFIG_CANNOT_SAVE), static_cast<LPCWSTR>(path), static_cast<LPCWSTR>(reason));
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    UpdatePanels(1, 0);
    return true;
}

bool CConfigView::SaveConfigFileAs()
{
    const CString folder = GetSaveAsInitialFolder(m_recent, m_appName);
    CString sessionName;
    m_session.GetSessionName(sessionName);
    const CString name = ProposeSaveAsName(m_path, sessionName, folder);
    CString filter;
    filter.Format(u"%s (*.trcfg)|*.trcfg||", static_cast<LPCWSTR>(Text(IDS_CONFIG_FILE_FILTER_NAME)));
    CFileDialog dialog(FALSE, u"trcfg", name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, GetWidget());
    const CString title = Text(IDS_CONFIG_SAVE_AS_TITLE);
    dialog.m_ofn.lpstrTitle = title;
    if (!folder.IsEmpty())
        dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK)
        return false;
    const CString chosen = dialog.GetPathName();
    if (!SaveConfigFile(chosen))
        return false;
    m_path = chosen;
    if (m_recent)
        m_recent->Add(chosen);
    SetModified(false);
    OnConfigChanged(false);
    return true;
}

bool CConfigView::QuerySave(bool offerCancel)
{
    if (!m_modified)
        return true;
    const int answer =
        AfxMessageBox(Text(IDS_CONFIG_QUERY_SAVE), (offerCancel ? MB_YESNOCANCEL : MB_YESNO) | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDNO)
        return true;
    CommitEdits();
    return Save();
}
