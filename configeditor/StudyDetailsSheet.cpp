#include <configeditor/StudyDetailsSheet.h>

#include <configeditor/ConfigView.h>
#include <configeditor/PageControls_p.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/MenuResources.h>
#include <platform/win/ui/RichEditCtrl.h>
#include <resources/manager/configeditor_ids.h>

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <array>

using tavex::configeditor::Control;
using tavex::configeditor::EditText;
using tavex::configeditor::Text;

namespace {

constexpr int kNameEdit = 11115;
constexpr int kDescriptionEdit = 11116;
constexpr int kNameLabel = 11133;
constexpr int kDescriptionLabel = 11134;

const DialogTemplate kDescriptionTemplate{
    IDD_STUDY_DESCRIPTION,
    u"Description",
    u"MS Shell Dlg",
    8,
    WS_CHILD | WS_CAPTION,
    276,
    180,
    {
        {kNameLabel, u"STATIC", u"Study &name:", WS_CHILD | WS_VISIBLE, 7, 9, 60, 8},
        {kNameEdit, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 70, 7, 199, 14},
        {kDescriptionLabel, u"STATIC", u"Study &description:", WS_CHILD | WS_VISIBLE, 7, 28, 80, 8},
        {kDescriptionEdit, u"EDIT", u"",
         WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN, 7, 40, 262, 133},
    },
};

DialogTemplate EmptyTemplate(UINT id, const char16_t* caption)
{
    return DialogTemplate{id, caption, u"MS Shell Dlg", 8, WS_CHILD | WS_CAPTION, 276, 180, {}};
}

// The score group at the foot of the task and marker pages.
DialogTemplate ScoreTemplate(UINT id, const char16_t* caption, const char16_t* group, const char16_t* note, int add,
                             int remove, int edit, std::vector<DialogItemTemplate> definitions)
{
    DialogTemplate page = EmptyTemplate(id, caption);
    page.cx = 372;
    page.cy = 236;
    page.items = std::move(definitions);
    page.items.insert(page.items.end(),
                      {
                          {-1, u"BUTTON", group, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 7, 120, 358, 109},
                          {-1, u"STATIC", note, WS_CHILD | WS_VISIBLE, 14, 131, 300, 8},
                          {CScoreScaleList::kList, u"SysListView32", u"",
                           WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 14, 142, 296, 60},
                          {add, u"BUTTON", u"+", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 316, 142, 42, 13},
                          {remove, u"BUTTON", u"-", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 316, 157, 42, 13},
                          {edit, u"BUTTON", u"E&dit", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 316, 172, 42, 13},
                          {CScoreScaleList::kZeroBox, u"BUTTON", u"Start Scale with &zero (0)",
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 14, 206, 150, 10},
                      });
    return page;
}

// The definition list at the top of the task and marker pages, with its
// five buttons (add, edit, remove, up, down).
std::vector<DialogItemTemplate> DefinitionItems(const char16_t* label, int list, DWORD listStyle, short height,
                                                std::array<int, 5> buttons)
{
    std::vector<DialogItemTemplate> items = {
        {-1, u"STATIC", label, WS_CHILD | WS_VISIBLE, 7, 7, 150, 8},
        {list, u"SysListView32", u"",
         WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_NOSORTHEADER | listStyle, 7, 18, 303,
         height},
    };
    const char16_t* texts[] = {u"&+", u"&Edit", u"&-", u"&UP", u"&DOWN"};
    for (short i = 0; i < 5; ++i)
        items.push_back({buttons[static_cast<size_t>(i)], u"BUTTON", texts[i], WS_CHILD | WS_VISIBLE | WS_TABSTOP, 316,
                         static_cast<short>(18 + 16 * i), 42, 14});
    return items;
}

std::vector<DialogItemTemplate> TaskItems()
{
    std::vector<DialogItemTemplate> items =
        DefinitionItems(u"&Task definitions", CStudyDetailsTaskPage::kList, 0, 60, {11086, 11085, 11087, 11088, 11089});
    items.push_back({CStudyDetailsTaskPage::kMarkersText, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 7, 82, 303, 36});
    return items;
}

const DialogTemplate kTaskTemplate =
    ScoreTemplate(IDD_STUDY_TASKS, u"Task Definitions", u"&Success score", u"Success score applies to all tasks", 11094,
                  11095, 11091, TaskItems());
const DialogTemplate kMarkerTemplate =
    ScoreTemplate(IDD_STUDY_MARKERS, u"Marker Definitions", u"Marker &score",
                  u"Marker score applies to all marker types", 11097, 11098, 11093,
                  DefinitionItems(u"&Marker definitions", CStudyDetailsMarkerPage::kList,
                                  LVS_SINGLESEL | LVS_OWNERDRAWFIXED, 97, {11100, 11099, 11101, 11102, 11103}));

void RegisterTemplates()
{
    static const bool registered = [] {
        RegisterDialogTemplate(&kDescriptionTemplate);
        RegisterDialogTemplate(&kTaskTemplate);
        RegisterDialogTemplate(&kMarkerTemplate);
        return true;
    }();
    (void)registered;
}

// Watches the name edit lose the focus.
class FocusOut : public QObject
{
public:
    FocusOut(std::function<void()> onLeave, QObject* parent) : QObject(parent), m_onLeave(std::move(onLeave)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_onLeave();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onLeave;
};

} // namespace

// ---- page base ----

CStudyDetailsPageBase::CStudyDetailsPageBase(UINT templateId, CConfigView* view, CStudyDetailsPropertySheet* sheet,
                                             UINT helpWithView, UINT helpProject)
    : CPropertyPage(templateId), m_view(view), m_owner(sheet), m_helpId(view ? helpWithView : helpProject)
{
    RegisterTemplates();
}

StudyDetailsMode CStudyDetailsPageBase::GetMode() const
{
    return m_owner ? m_owner->GetMode() : StudyDetailsMode::Setup;
}

CStudyConfig* CStudyDetailsPageBase::GetStudy() const
{
    if (m_view)
        return &m_view->GetStudy();
    return m_owner ? m_owner->GetStudyConfig() : nullptr;
}

BOOL CStudyDetailsPageBase::OnSetActive()
{
    if (!m_shown) {
        m_shown = true;
        OnFirstShow();
    }
    return CPropertyPage::OnSetActive();
}

// ---- description page ----

CStudyDetailsDescriptionPage::CStudyDetailsDescriptionPage(CConfigView* view, CStudyDetailsPropertySheet* sheet)
    : CStudyDetailsPageBase(IDD_STUDY_DESCRIPTION, view, sheet, 1026, 1130)
{
}

QWidget* CStudyDetailsDescriptionPage::CreateTemplateControl(const DialogItemTemplate& item, QWidget* parent)
{
    if (item.id == kDescriptionEdit) {
        auto* edit = new QPlainTextEdit(parent);
        edit->setTabChangesFocus(true);
        return edit;
    }
    return CStudyDetailsPageBase::CreateTemplateControl(item, parent);
}

void CStudyDetailsDescriptionPage::OnFirstShow()
{
    CStudyConfig* study = GetStudy();
    auto* name = Control<QLineEdit>(this, kNameEdit);
    auto* description = Control<QPlainTextEdit>(this, kDescriptionEdit);
    if (!study || !name || !description)
        return;
    description->setPlainText(study->GetStudyDescription().qt());
    name->setText(study->GetStudyName().qt());
    if (GetMode() == StudyDetailsMode::ViewOnly) {
        name->setReadOnly(true);
        description->setReadOnly(true);
        name->setFocusPolicy(Qt::ClickFocus);
        description->setFocusPolicy(Qt::ClickFocus);
        tavex::configeditor::Enable(this, kNameLabel, false);
        tavex::configeditor::Enable(this, kDescriptionLabel, false);
    }
    QObject::connect(name, &QLineEdit::textEdited, name, [this] { SetModified(TRUE); });
    QObject::connect(description, &QPlainTextEdit::textChanged, description, [this] { SetModified(TRUE); });
    name->installEventFilter(new FocusOut([this] { CheckNameTaken(); }, name));
}

void CStudyDetailsDescriptionPage::CheckNameTaken()
{
    const CStringArray* names = m_owner ? m_owner->GetStudyNames() : nullptr;
    CStudyConfig* study = GetStudy();
    auto* name = Control<QLineEdit>(this, kNameEdit);
    if (!names || !study || !name)
        return;
    const QString typed = name->text();
    if (typed == study->GetStudyName().qt())
        return;
    for (INT_PTR i = 0; i < names->GetSize(); ++i) {
        if (names->GetAt(i).qt() != typed)
            continue;
        AfxMessageBox(IDS_STUDY_NAME_TAKEN, MB_OK);
        name->setText(study->GetStudyName().qt());
        QTimer::singleShot(0, name, [name] { name->setFocus(); });
        return;
    }
}

BOOL CStudyDetailsDescriptionPage::OnApply()
{
    CStudyConfig* study = GetStudy();
    if (!m_shown || !study || GetMode() == StudyDetailsMode::ViewOnly)
        return CPropertyPage::OnApply();
    const CString description(EditText(this, kDescriptionEdit));
    const CString name(EditText(this, kNameEdit));
    bool changed = false;
    if (description != study->GetStudyDescription()) {
        study->SetStudyDescription(description);
        changed = true;
    }
    if (name != study->GetStudyName()) {
        study->SetStudyName(name);
        changed = true;
    }
    if (changed && m_view) {
        study->NewStudyGUID();
        m_view->SetModified(true);
        m_view->UpdatePanels(2, 0);
    }
    return CPropertyPage::OnApply();
}

// ---- the task and marker pages ----

CStudyDetailsScorePageBase::CStudyDetailsScorePageBase(UINT templateId, CConfigView* view,
                                                       CStudyDetailsPropertySheet* sheet, UINT helpWithView,
                                                       UINT helpProject, ScoreScaleKind kind)
    : CStudyDetailsPageBase(templateId, view, sheet, helpWithView, helpProject), m_scores(*this, kind)
{
}

void CStudyDetailsScorePageBase::SetButtonIcons(QVXCtrl::QVXIconButton* buttons, const int* ids, int count)
{
    const UINT icons[] = {IDI_LIST_ADD, IDI_LIST_EDIT, IDI_LIST_REMOVE, IDI_LIST_UP, IDI_LIST_DOWN};
    const UINT centred = QVXCtrl::ICON_ALIGN_HCENTER | QVXCtrl::ICON_ALIGN_VCENTER;
    for (int i = 0; i < count; ++i)
        if (ids[i] && buttons[i].SubclassDlgItem(static_cast<UINT>(ids[i]), this))
            buttons[i].SetIcon(icons[i], 16, 16, centred, false, true);
}

void CStudyDetailsScorePageBase::OnFirstShow()
{
    // The score buttons: add, edit, remove.
    const int scoreIds[] = {m_scores.AddId(), m_scores.EditId(), m_scores.DeleteId()};
    SetButtonIcons(m_scoreButtons, scoreIds, 3);
    const UINT scoreTips[] = {IDS_SCORE_TIP_NEW, IDS_SCORE_TIP_EDIT, IDS_SCORE_TIP_REMOVE};
    for (int i = 0; i < 3; ++i)
        if (QWidget* button = GetDlgItemWidget(scoreIds[i]))
            button->setToolTip(Text(scoreTips[i]).qt());
    if (CStudyConfig* study = GetStudy())
        m_scores.Fill(m_scores.AddId() == 11097 ? static_cast<const CScoreConfigBase&>(study->m_markerScores)
                                                : static_cast<const CScoreConfigBase&>(study->m_taskScores));
}

BOOL CStudyDetailsScorePageBase::OnKillActive()
{
    if (m_shown && !m_scores.Check())
        return FALSE;
    return CStudyDetailsPageBase::OnKillActive();
}

BOOL CStudyDetailsScorePageBase::OnApply()
{
    CStudyConfig* study = GetStudy();
    if (m_shown && study && GetMode() != StudyDetailsMode::ViewOnly && m_scores.IsChanged()) {
        m_scores.WriteBack(*study, m_view != nullptr);
        if (m_view) {
            m_view->SetModified(true);
            m_view->UpdatePanels(2, 0);
        }
    }
    return CPropertyPage::OnApply();
}

BOOL CStudyDetailsScorePageBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (m_scores.OnCommand(LOWORD(wParam)))
        return TRUE;
    return CStudyDetailsPageBase::OnCommand(wParam, lParam);
}

BOOL CStudyDetailsScorePageBase::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && m_scores.OnTabKey((msg->lPrivate & FSHIFT) != 0))
        return TRUE;
    return CStudyDetailsPageBase::PreTranslateMessage(msg);
}

// ---- the sheet ----

CStudyDetailsPropertySheet::CStudyDetailsPropertySheet(CConfigView* view, CWnd* parent)
    : CPropertySheet(Text(IDS_STUDY_SETUP), parent), m_view(view), m_study(nullptr), m_names(nullptr),
      m_survey(std::make_unique<CSurveyConfig>(view->GetStudy().m_survey)), m_captionId(IDS_STUDY_SETUP),
      m_description(view, this), m_tasks(view, this), m_markers(view, this), m_surveyPage(view, this)
{
    AddPages();
}

CStudyDetailsPropertySheet::CStudyDetailsPropertySheet(CStudyConfig* study, CWnd* parent,
                                                       const CStringArray* studyNames)
    : CPropertySheet(Text(IDS_STUDY_DETAILS), parent), m_view(nullptr), m_study(study), m_names(studyNames),
      m_survey(std::make_unique<CSurveyConfig>(study->m_survey)), m_captionId(IDS_STUDY_DETAILS),
      m_description(nullptr, this), m_tasks(nullptr, this), m_markers(nullptr, this), m_surveyPage(nullptr, this)
{
    AddPages();
}

CStudyDetailsPropertySheet::~CStudyDetailsPropertySheet()
{
    // The pages' windows live inside the sheet's; they go with it first.
    QWidget* widget = Detach();
    delete widget;
}

void CStudyDetailsPropertySheet::AddPages()
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    AddPage(&m_description);
    AddPage(&m_tasks);
    AddPage(&m_markers);
    AddPage(&m_surveyPage);
}

void CStudyDetailsPropertySheet::SetMode(StudyDetailsMode mode)
{
    m_mode = mode;
    CString caption = Text(m_captionId);
    if (mode == StudyDetailsMode::ViewOnly) {
        CString suffix;
        suffix.Format(u" (%s)", static_cast<LPCWSTR>(Text(IDS_READ_ONLY)));
        caption += suffix;
    }
    m_strCaption = caption;
    if (GetWidget())
        GetWidget()->setWindowTitle(caption.qt());
}
