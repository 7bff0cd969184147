#include <configeditor/RecordingMethodSheet.h>

#include <configeditor/ConfigView.h>
#include <configeditor/PageControls_p.h>

#include <utility/FileDialogs.h>
#include <utility/Tips.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/RichEditCtrl.h>
#include <resources/manager/configeditor_ids.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

using tavex::configeditor::Control;
using tavex::configeditor::EditText;
using tavex::configeditor::Enable;
using tavex::configeditor::IsChecked;
using tavex::configeditor::SetChecked;
using tavex::configeditor::SetEditText;
using tavex::configeditor::Text;

namespace {

constexpr DWORD kPromptFlag = 0x10000000;
constexpr DWORD kCheck = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kRadio = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON;
constexpr DWORD kEdit = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER;
constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE;
constexpr DWORD kGroup = WS_CHILD | WS_VISIBLE | BS_GROUPBOX;
constexpr DWORD kPush = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// File page.
constexpr int kName = 10014;
constexpr int kFolder = 10013;
constexpr int kBrowse = 9993;
constexpr int kDescription = 10030;
constexpr int kPrompt = 10031;
constexpr int kPassword = 10058;
constexpr int kBatch = 10096;

// Capture page.
constexpr int kCamera = 9997;
constexpr int kMicrophone = 9998;
constexpr int kKeystrokes = 10002;
constexpr int kScreenText = 10001;
constexpr int kMouse = 10003;
constexpr int kHighlights[] = {10067, 10068, 11110, 11111};
constexpr int kRecordingGroup = 11096;
constexpr int kAllowObservers = 10005;
constexpr int kTimeout = 10101;
constexpr int kTimeoutLabels[] = {11097, 11098};
constexpr int kFirstObserver = 11125;
constexpr int kDesignate = 11126;
constexpr int kLoggerName = 10015;
constexpr int kLoggerLabels[] = {11099, 11100};

// Display page.
constexpr int kTray = 10027;
constexpr int kTaskbar = 10028;
constexpr int kHide = 10029;

const DialogTemplate kFileTemplate{
    IDD_RECORDING_FILE,
    u"File Details",
    u"MS Shell Dlg",
    8,
    WS_CHILD | WS_CAPTION,
    276,
    190,
    {
        {-1, u"STATIC", u"Recording &name:", kLabel, 7, 9, 70, 8},
        {kName, u"EDIT", u"", kEdit, 80, 7, 189, 14},
        {-1, u"STATIC", u"Recording &folder:", kLabel, 7, 27, 70, 8},
        {kFolder, u"EDIT", u"", kEdit, 80, 25, 135, 14},
        {kBrowse, u"BUTTON", u"&Browse...", kPush, 219, 25, 50, 14},
        {-1, u"STATIC", u"&Description:", kLabel, 7, 45, 70, 8},
        {kDescription, u"EDIT", u"", kEdit | ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, 7, 56, 262, 50},
        {kPrompt, u"BUTTON", u"&Prompt for details when recording stops", kCheck, 7, 110, 262, 10},
        {-1, u"BUTTON", u"Processing", kGroup, 7, 126, 262, 50},
        {kPassword, u"BUTTON", u"Pa&ssword protect recording file", kCheck, 14, 140, 240, 10},
        {kBatch, u"BUTTON", u"Ba&tch process recordings", kCheck, 14, 156, 240, 10},
    },
};

const DialogTemplate kCaptureTemplate{
    IDD_RECORDING_CAPTURE,
    u"Capture Options",
    u"MS Shell Dlg",
    8,
    WS_CHILD | WS_CAPTION,
    276,
    190,
    {
        {kRecordingGroup, u"BUTTON", u"Recording options", kGroup, 7, 4, 262, 82},
        {kCamera, u"BUTTON", u"&Camera", kCheck, 14, 16, 80, 10},
        {kMicrophone, u"BUTTON", u"&Microphone", kCheck, 14, 28, 80, 10},
        {kKeystrokes, u"BUTTON", u"Ke&ystrokes", kCheck, 14, 40, 80, 10},
        {kScreenText, u"BUTTON", u"Screen &text", kCheck, 14, 52, 80, 10},
        {kMouse, u"BUTTON", u"Mo&use clicks", kCheck, 14, 64, 80, 10},
        {10067, u"BUTTON", u"&Highlight mouse cursor", kCheck, 130, 16, 130, 10},
        {10068, u"BUTTON", u"Highlight &left mouse clicks", kCheck, 130, 28, 130, 10},
        {11110, u"BUTTON", u"Hi&ghlight middle mouse clicks", kCheck, 130, 40, 130, 10},
        {11111, u"BUTTON", u"Highlight &right mouse clicks", kCheck, 130, 52, 130, 10},
        {-1, u"BUTTON", u"Observer and task logger options", kGroup, 7, 90, 262, 94},
        {kAllowObservers, u"BUTTON", u"Allow Obser&vers", kCheck, 14, 102, 120, 10},
        {11097, u"STATIC", u"Continue accepting Observer markers for:", kLabel, 14, 116, 140, 8},
        {kTimeout, u"EDIT", u"", kEdit, 156, 114, 30, 12},
        {11098, u"STATIC", u"&seconds before saving recording", kLabel, 190, 116, 76, 16},
        {kFirstObserver, u"BUTTON", u"&First Observer connected is the task logger", kRadio, 14, 134, 240, 10},
        {kDesignate, u"BUTTON", u"&Designate task logger", kRadio, 14, 148, 240, 10},
        {11099, u"STATIC", u"Tas&k logger connection name:", kLabel, 24, 164, 110, 8},
        {kLoggerName, u"EDIT", u"", kEdit, 136, 162, 126, 12},
        {11100, u"STATIC", u"", kLabel, 24, 176, 1, 1},
    },
};

const DialogTemplate kDisplayTemplate{
    IDD_RECORDING_DISPLAY,
    u"Recorder Display",
    u"MS Shell Dlg",
    8,
    WS_CHILD | WS_CAPTION,
    276,
    190,
    {
        {-1, u"BUTTON", u"Recorder display options during recording", kGroup, 7, 7, 262, 60},
        {kTray, u"BUTTON", u"Minimize to &system tray", kRadio, 14, 20, 240, 10},
        {kTaskbar, u"BUTTON", u"Minimize to &taskbar", kRadio, 14, 34, 240, 10},
        {kHide, u"BUTTON", u"&Hide completely - hotkey: Ctrl + Alt + Scroll Lock", kRadio, 14, 48, 240, 10},
    },
};

void RegisterTemplates()
{
    static const bool registered = [] {
        RegisterDialogTemplate(&kFileTemplate);
        RegisterDialogTemplate(&kCaptureTemplate);
        RegisterDialogTemplate(&kDisplayTemplate);
        return true;
    }();
    (void)registered;
}

QString WithoutBlanks(const QString& text)
{
    QString out = text;
    out.remove(QLatin1Char(' '));
    out.remove(QLatin1Char('\t'));
    return out;
}

bool HasAnyOf(const QString& text, const QString& characters)
{
    for (const QChar c : characters)
        if (text.contains(c))
            return true;
    return false;
}

void ShowImportantTip(UINT number, UINT textId, QWidget* parent)
{
    TipRequest tip;
    tip.text = Text(textId);
    tip.alwaysShow = 1;
    tip.parent = parent;
    tip.captionId = IDS_TAVEX_TIP_CAPTION;
    ShowTipMessage(number, tip);
}

void Refuse(CWnd* page, UINT textId, const QString& first, const QString& second, int focusId)
{
    CString text;
    if (second.isNull())
        text.Format(Text(textId), static_cast<LPCWSTR>(CString(first)));
    else
        text.Format(Text(textId), static_cast<LPCWSTR>(CString(first)), static_cast<LPCWSTR>(CString(second)));
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    if (QWidget* field = page->GetDlgItemWidget(focusId))
        field->setFocus();
}

} // namespace

// ---- page base ----

CRecordingMethodPageBase::CRecordingMethodPageBase(UINT templateId, CConfigView* view, UINT helpId)
    : CPropertyPage(templateId), m_view(view), m_helpId(helpId)
{
    RegisterTemplates();
}

BOOL CRecordingMethodPageBase::OnSetActive()
{
    if (!m_shown) {
        m_shown = true;
        OnFirstShow();
        m_changed = false;
    }
    return CPropertyPage::OnSetActive();
}

// ---- file page ----

CRecordingMethodFilePage::CRecordingMethodFilePage(CConfigView* view)
    : CRecordingMethodPageBase(IDD_RECORDING_FILE, view, 1033)
{
}

QWidget* CRecordingMethodFilePage::CreateTemplateControl(const DialogItemTemplate& item, QWidget* parent)
{
    if (item.id == kDescription) {
        auto* edit = new QPlainTextEdit(parent);
        edit->setTabChangesFocus(true);
        return edit;
    }
    return CRecordingMethodPageBase::CreateTemplateControl(item, parent);
}

void CRecordingMethodFilePage::OnFirstShow()
{
    QVXSorvaSessConfig& session = m_view->GetSession();
    CString name, folder, fieldName, description;
    session.GetOutputFilename(name);
    session.GetOutputFolder(folder);
    DWORD first = 0, second = 0, password = 0;
    m_view->GetFields().GetField(0, fieldName, description, &first, &second);
    session.GetOutputPassword(password);
    SetEditText(this, kName, name.qt());
    SetEditText(this, kFolder, folder.qt());
    SetEditText(this, kDescription, description.qt());
    SetChecked(this, kPrompt, second & kPromptFlag);
    SetChecked(this, kPassword, password & 1);
    SetChecked(this, kBatch, password & 2);
    ApplyProcessingRule();

    auto changed = [this] {
        ApplyProcessingRule();
        MarkChanged();
    };
    for (int id : {kName, kFolder})
        if (auto* edit = Control<QLineEdit>(this, id))
            QObject::connect(edit, &QLineEdit::textEdited, edit, changed);
    if (auto* text = Control<QPlainTextEdit>(this, kDescription))
        QObject::connect(text, &QPlainTextEdit::textChanged, text, changed);
    for (int id : {kPrompt, kPassword, kBatch})
        if (auto* box = Control<QAbstractButton>(this, id))
            QObject::connect(box, &QAbstractButton::clicked, box, changed);
    if (auto* browse = Control<QAbstractButton>(this, kBrowse))
        QObject::connect(browse, &QAbstractButton::clicked, browse, [this] { Browse(); });
}

void CRecordingMethodFilePage::ApplyProcessingRule()
{
    if (IsChecked(this, kBatch)) {
        SetChecked(this, kPassword, false);
        Enable(this, kPassword, false);
        Enable(this, kBatch, true);
    } else if (IsChecked(this, kPassword)) {
        SetChecked(this, kBatch, false);
        Enable(this, kBatch, false);
        Enable(this, kPassword, true);
    } else {
        Enable(this, kPassword, true);
        Enable(this, kBatch, true);
    }
}

void CRecordingMethodFilePage::Browse()
{
    CBrowseForFolder browser(GetWidget(), kFolder, IDS_BROWSE_OUTPUT_FOLDER_TITLE,
                             BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE);
    if (browser.DoModal() == 1)
        m_view->SetModified(true);
}

BOOL CRecordingMethodFilePage::OnKillActive()
{
    if (!m_shown)
        return TRUE;
    const bool prompt = IsChecked(this, kPrompt);
    const QString promptText = Control<QAbstractButton>(this, kPrompt)->text().remove(QLatin1Char('&'));
    const QString name = WithoutBlanks(EditText(this, kName));
    const QString folder = WithoutBlanks(EditText(this, kFolder));
    if (name.isEmpty() && !prompt) {
        Refuse(this, IDS_NAME_REQUIRED, promptText, QString(), kName);
        return FALSE;
    }
    const QString nameChars = Text(IDS_INVALID_NAME_CHARS).qt();
    if (HasAnyOf(name, nameChars)) {
        Refuse(this, IDS_NAME_INVALID_CHARS, name, nameChars, kName);
        return FALSE;
    }
    if (folder.isEmpty() && !prompt) {
        Refuse(this, IDS_FOLDER_REQUIRED, promptText, QString(), kFolder);
        return FALSE;
    }
    const QString folderChars = Text(IDS_INVALID_FOLDER_CHARS).qt();
    if (HasAnyOf(folder, folderChars)) {
        Refuse(this, IDS_FOLDER_INVALID_CHARS, folder, folderChars, kFolder);
        return FALSE;
    }
    return TRUE;
}

BOOL CRecordingMethodFilePage::OnApply()
{
    if (!m_shown)
        return CPropertyPage::OnApply();
    QVXSorvaSessConfig& session = m_view->GetSession();
    QVXSorvaSessMetaConfig& fields = m_view->GetFields();
    bool wrote = false;
    CString folder, name, fieldName, description;
    session.GetOutputFolder(folder);
    session.GetOutputFilename(name);
    DWORD first = 0, second = 0, password = 0;
    fields.GetField(0, fieldName, description, &first, &second);
    session.GetOutputPassword(password);

    const QString newFolder = EditText(this, kFolder);
    if (newFolder != folder.qt()) {
        session.SetOutputFolder(CString(newFolder), 0);
        wrote = true;
    }
    const QString newName = EditText(this, kName);
    if (newName != name.qt()) {
        session.SetOutputFilename(CString(newName), 0);
        wrote = true;
    }
    const QString newDescription = EditText(this, kDescription);
    const bool prompt = IsChecked(this, kPrompt);
    if (newDescription != description.qt() || prompt != ((second & kPromptFlag) != 0)) {
        const DWORD flags = prompt ? (second | kPromptFlag) : (second & ~kPromptFlag);
        fields.SetField(0, fieldName, CString(newDescription), 0, flags);
        wrote = true;
    }
    const DWORD newPassword =
        (password & ~3u) | (IsChecked(this, kPassword) ? 1u : 0u) | (IsChecked(this, kBatch) ? 2u : 0u);
    if (newPassword != password) {
        session.SetOutputPassword(newPassword, 0);
        wrote = true;
    }
    if (wrote)
        m_view->SetModified(true);
    m_changed = false;
    return CPropertyPage::OnApply();
}

// ---- capture page ----

CRecordingMethodCapturePage::CRecordingMethodCapturePage(CConfigView* view, CRecordingMethodPropertySheet* sheet)
    : CRecordingMethodPageBase(IDD_RECORDING_CAPTURE, view, 1037), m_sheet(sheet)
{
    DWORD observer = 0;
    view->GetSession().GetObserver(observer);
    m_observersAllowed = observer != 0;
}

void CRecordingMethodCapturePage::OnFirstShow()
{
    QVXSorvaSessConfig& session = m_view->GetSession();
    auto oneOrZero = [&](int id, auto get, auto set) {
        DWORD value = 0, flags = 0;
        (session.*get)(value, &flags);
        if (value != 0 && value != 1) {
            (session.*set)(0, flags); // an unknown value goes at once
            value = 0;
        }
        SetChecked(this, id, value == 1);
    };
    oneOrZero(kCamera, &QVXSorvaSessConfig::GetCamera, &QVXSorvaSessConfig::SetCamera);
    oneOrZero(kMicrophone, &QVXSorvaSessConfig::GetAudio, &QVXSorvaSessConfig::SetAudio);
    DWORD value = 0;
    session.GetText(value);
    SetChecked(this, kScreenText, value != 0);
    session.GetKeyboard(value);
    SetChecked(this, kKeystrokes, value != 0);
    session.GetMouse(value);
    SetChecked(this, kMouse, value != 0);
    session.GetObserver(value);
    SetChecked(this, kAllowObservers, value != 0);
    session.GetScreenOptions(value);
    for (int bit = 0; bit < 4; ++bit)
        SetChecked(this, kHighlights[bit], value & (1u << bit));
    DWORD timeout = 0;
    session.GetObserverTimeOut(timeout);
    const DWORD seconds = timeout >= 10000 ? std::min<DWORD>(timeout / 1000, 300) : 10;
    if (auto* edit = Control<QLineEdit>(this, kTimeout)) {
        edit->setValidator(new QIntValidator(0, 99999, edit));
        edit->setText(QString::number(seconds));
        QObject::connect(edit, &QLineEdit::textEdited, edit, [this] { MarkChanged(); });
    }
    CString logger;
    session.GetTaskLogger(logger);
    m_designated = !logger.IsEmpty();
    SetChecked(this, m_designated ? kDesignate : kFirstObserver, true);
    SetEditText(this, kLoggerName, logger.qt());

    for (int id : {kCamera, kMicrophone, kKeystrokes, kScreenText, kMouse, kHighlights[0], kHighlights[1],
                   kHighlights[2], kHighlights[3]})
        if (auto* box = Control<QAbstractButton>(this, id))
            QObject::connect(box, &QAbstractButton::clicked, box, [this] {
                MarkChanged();
                UpdateEnabling();
            });
    if (auto* box = Control<QAbstractButton>(this, kAllowObservers))
        QObject::connect(box, &QAbstractButton::clicked, box, [this] { OnAllowObservers(); });
    for (int id : {kFirstObserver, kDesignate})
        if (auto* radio = Control<QAbstractButton>(this, id))
            QObject::connect(radio, &QAbstractButton::clicked, radio, [this] { OnAllowObservers(); });
    if (auto* edit = Control<QLineEdit>(this, kLoggerName))
        QObject::connect(edit, &QLineEdit::textEdited, edit, [this] { MarkChanged(); });
    UpdateEnabling();
}

void CRecordingMethodCapturePage::UpdateEnabling()
{
    const bool mouse = IsChecked(this, kMouse);
    for (int id : kHighlights)
        Enable(this, id, mouse);
    Enable(this, kRecordingGroup, true);
    const bool observers = IsChecked(this, kAllowObservers);
    Enable(this, kTimeout, observers);
    for (int id : kTimeoutLabels)
        Enable(this, id, observers);
    Enable(this, kFirstObserver, observers);
    Enable(this, kDesignate, observers);
    const bool named = observers && IsChecked(this, kDesignate);
    Enable(this, kLoggerName, named);
    for (int id : kLoggerLabels)
        Enable(this, id, named);
}

void CRecordingMethodCapturePage::OnAllowObservers()
{
    const CRecordingMethodStartStopPage& startStop = m_sheet->GetStartStopPage();
    if (!IsChecked(this, kAllowObservers) && (startStop.IsStartByObserver() || startStop.IsStopByObserver())) {
        SetChecked(this, kAllowObservers, true);
        ShowImportantTip(IDS_TIP_ALLOW_OBSERVERS, IDS_TIP_OBSERVERS_IN_USE_TEXT, GetWidget());
        return;
    }
    m_observersAllowed = IsChecked(this, kAllowObservers);
    if (m_observersAllowed && IsChecked(this, kDesignate))
        m_designated = true;
    UpdateEnabling();
    MarkChanged();
}

BOOL CRecordingMethodCapturePage::OnKillActive()
{
    if (!m_shown)
        return TRUE;
    bool ok = false;
    const int seconds = EditText(this, kTimeout).toInt(&ok);
    if (!ok || seconds < 10 || seconds > 300) {
        AfxMessageBox(u"Please enter an integer between 10 and 300.", MB_OK | MB_ICONEXCLAMATION);
        if (QWidget* edit = GetDlgItemWidget(kTimeout))
            edit->setFocus();
        return FALSE;
    }
    return TRUE;
}

BOOL CRecordingMethodCapturePage::OnApply()
{
    if (!m_shown)
        return CPropertyPage::OnApply();
    QVXSorvaSessConfig& session = m_view->GetSession();
    CString storedLogger;
    session.GetTaskLogger(storedLogger);
    const QString logger = IsChecked(this, kFirstObserver) ? QString() : EditText(this, kLoggerName);
    if (!m_changed && logger == storedLogger.qt())
        return CPropertyPage::OnApply();
    session.SetCamera(IsChecked(this, kCamera) ? 1 : 0, 0);
    session.SetAudio(IsChecked(this, kMicrophone) ? 1 : 0, 0);
    session.SetKeyboard(IsChecked(this, kKeystrokes) ? 7 : 0, 0);
    session.SetText(IsChecked(this, kScreenText) ? 0x0FFFFFFF : 0, 0);
    session.SetMouse(IsChecked(this, kMouse) ? 0x1733707 : 0, 0);
    DWORD screen = 0, screenFlags = 0;
    session.GetScreenOptions(screen, &screenFlags);
    screen &= ~0xFu;
    for (int bit = 0; bit < 4; ++bit)
        if (IsChecked(this, kHighlights[bit]))
            screen |= 1u << bit;
    session.SetScreenOptions(screen, screenFlags);
    session.SetObserver(IsChecked(this, kAllowObservers) ? 1 : 0, 0);
    DWORD timeout = 0;
    session.GetObserverTimeOut(timeout);
    const DWORD milliseconds = static_cast<DWORD>(EditText(this, kTimeout).toInt()) * 1000;
    if (milliseconds != timeout)
        session.SetObserverTimeOut(milliseconds, 0);
    session.SetTaskLogger(CString(logger));
    m_view->SetModified(true);
    m_view->UpdatePanels(4, 0);
    m_changed = false;
    return CPropertyPage::OnApply();
}

// ---- display page ----

CRecordingMethodDisplayPage::CRecordingMethodDisplayPage(CConfigView* view)
    : CRecordingMethodPageBase(IDD_RECORDING_DISPLAY, view, 1039)
{
}

void CRecordingMethodDisplayPage::OnFirstShow()
{
    QVXSorvaSessConfig& session = m_view->GetSession();
    DWORD visibility = 0, flags = 0;
    session.GetVisibility(visibility, &flags);
    if (visibility != 3 && visibility != 7 && visibility != 0) {
        session.SetVisibility(3, flags);
        visibility = 3;
    }
    SetChecked(this, visibility == 7 ? kTaskbar : visibility == 0 ? kHide : kTray, true);
    for (int id : {kTray, kTaskbar, kHide})
        if (auto* radio = Control<QAbstractButton>(this, id))
            QObject::connect(radio, &QAbstractButton::clicked, radio, [this] { MarkChanged(); });
}

BOOL CRecordingMethodDisplayPage::OnApply()
{
    if (!m_shown)
        return CPropertyPage::OnApply();
    const DWORD chosen = IsChecked(this, kTaskbar) ? 7 : IsChecked(this, kHide) ? 0 : 3;
    DWORD visibility = 0;
    m_view->GetSession().GetVisibility(visibility);
    if (chosen != visibility) {
        m_view->GetSession().SetVisibility(chosen, 0);
        m_view->SetModified(true);
    }
    m_view->UpdatePanels(4, 0);
    return CPropertyPage::OnApply();
}

// ---- the sheet ----

CRecordingMethodPropertySheet::CRecordingMethodPropertySheet(CConfigView* view, CWnd* parent)
    : CPropertySheet(Text(IDS_RECORDING_DETAILS), parent), m_file(view), m_capture(view, this), m_startStop(view, this),
      m_display(view)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    AddPage(&m_file);
    AddPage(&m_capture);
    AddPage(&m_startStop);
    AddPage(&m_display);
}

CRecordingMethodPropertySheet::~CRecordingMethodPropertySheet()
{
    QWidget* widget = Detach();
    delete widget;
}
