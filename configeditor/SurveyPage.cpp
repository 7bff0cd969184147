// The satisfaction survey page of the study details sheet.
#include <configeditor/StudyDetailsSheet.h>

#include <configeditor/ConfigView.h>
#include <configeditor/DisplaySurveyWnd.h>
#include <configeditor/PageControls_p.h>
#include <configeditor/SurveyEditDlg.h>
#include <resources/manager/configeditor_ids.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/RichEditCtrl.h>

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableWidget>

using tavex::configeditor::Control;
using tavex::configeditor::Enable;
using tavex::configeditor::IsChecked;
using tavex::configeditor::SetChecked;
using tavex::configeditor::Text;

namespace {

// Each id serves twice: it names the item in the template below and is what OnCommand receives in
// the low word of wParam. A changed number therefore has to stay unique among the page's controls.
constexpr int kInclude = 11015, kInstructionsLabel = 11074, kInstructions = 11136;
constexpr int kStandardRadio = 11048, kStandardList = 11075, kStandardPreview = 11058;
constexpr int kCustomRadio = 11059, kCustomList = 11060;
constexpr int kEdit = 11061, kAdd = 11062, kDelete = 11063, kMoveUp = 11064, kMoveDown = 11065;
constexpr int kCustomPreview = 11066;

// WS_GROUP on the standard radio starts the radio group, and the custom radio, without that style,
// belongs to it. The standard list starts disabled and is no tab stop.
const DialogTemplate kSurveyTemplate{
    IDD_STUDY_SURVEY,
    u"Satisfaction Survey Definition",
    u"MS Shell Dlg",
    8,
    WS_CHILD | WS_CAPTION,
    372,
    236,
    {
        {kInclude, u"BUTTON", u"&Include survey to deliver to participant at end of session",
         WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 7, 7, 358, 10},
        {kInstructionsLabel, u"STATIC", u"I&nstructions to participant:", WS_CHILD | WS_VISIBLE, 7, 21, 120, 8},
        {kInstructions, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_MULTILINE, 7, 31, 358, 26},
        {kStandardRadio, u"BUTTON", u"Use standard &System Usability Scale (SUS) questions",
         WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON | WS_GROUP, 7, 62, 220, 10},
        {kStandardList, u"SysListView32", u"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_DISABLED, 7, 74, 306, 52},
        {kStandardPreview, u"BUTTON", u"&Preview Survey", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 317, 74, 48, 14},
        {kCustomRadio, u"BUTTON", u"Create &custom questions", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 7, 131, 220,
         10},
        {kCustomList, u"SysListView32", u"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 7, 143, 306, 86},
        {kEdit, u"BUTTON", u"&Edit", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 317, 143, 48, 14},
        {kAdd, u"BUTTON", u"&Add", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 317, 158, 48, 14},
        {kDelete, u"BUTTON", u"&Delete", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 317, 173, 48, 14},
        {kMoveUp, u"BUTTON", u"Move &Up", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 317, 188, 48, 14},
        {kMoveDown, u"BUTTON", u"Move Do&wn", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 317, 203, 48, 14},
        {kCustomPreview, u"BUTTON", u"P&review Survey", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 317, 218, 48, 14},
    },
};

// The question as one row: line feeds and tabs as spaces, no carriage returns.
QString RowText(const CString& question)
{
    // Both halves of a Windows line end are handled, so "A\r\nB\tC" becomes "A B C" with one space
    // at each break.
    QString text = question.qt();
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

// The order of the tests decides the name. A scale carries the select-one bit as well as the scale
// bit, so it is told apart inside the first branch. Free-form comes last, so a question with
// answers and a comment box is named by its answers. A style with none of these bits gives an
// empty text.
QString TypeText(DWORD style)
{
    if (style & kSurveyStyleSelectOne)
        return Text((style & kSurveyStyleScale) ? IDS_SURVEY_STYLE_SCALE : IDS_SURVEY_STYLE_SELECT_ONE).qt();
    if (style & kSurveyStyleSelectMultiple)
        return Text(IDS_SURVEY_STYLE_SELECT_MULTIPLE).qt();
    if (style & kSurveyStyleFreeform)
        return Text(IDS_SURVEY_STYLE_FREEFORM).qt();
    return QString();
}

// The row must already exist. The table owns its items and deletes the ones replaced here, so the
// same call fills a new row and refreshes an old one.
void SetRow(QTableWidget* list, int row, const CUserSurveyItem& question)
{
    list->setItem(row, 0, new QTableWidgetItem(RowText(question.GetQuestion())));
    list->setItem(row, 1, new QTableWidgetItem(TypeText(question.GetStyle())));
}

// Has to run before FillList, because SetRow writes to the two columns made here. Whole-row single
// selection is what lets SelectedRow take the first selected cell as the answer.
void PrepareList(QTableWidget* list, int questionWidth, int typeWidth, bool questionResizes)
{
    list->setColumnCount(2);
    list->setHorizontalHeaderLabels({Text(IDS_SURVEY_COLUMN_QUESTION).qt(), Text(IDS_SURVEY_COLUMN_TYPE).qt()});
    list->verticalHeader()->hide();
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setColumnWidth(0, questionWidth);
    list->setColumnWidth(1, typeWidth);
    list->horizontalHeader()->setSectionResizeMode(0, questionResizes ? QHeaderView::Interactive : QHeaderView::Fixed);
    list->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
}

} // namespace

CSurveyPage::CSurveyPage(CConfigView* view, CStudyDetailsPropertySheet* sheet)
    : CStudyDetailsPageBase(IDD_STUDY_SURVEY, view, sheet, 1029, 1133), m_standard(sheet->GetWorkingSurvey())
{
    // The static initializer runs once, at the first page constructed, however many sheets are
    // opened later. The comma expression exists to give that call a value to store.
    static const bool registered = (RegisterDialogTemplate(&kSurveyTemplate), true);
    (void)registered;
}

QWidget* CSurveyPage::CreateTemplateControl(const DialogItemTemplate& item, QWidget* parent)
{
    if (item.id == kInstructions) {
        auto* edit = new QPlainTextEdit(parent);
        // Tab moves to the next control instead of typing a tab into the instructions.
        edit->setTabChangesFocus(true);
        return edit;
    }
    return CStudyDetailsPageBase::CreateTemplateControl(item, parent);
}

// The survey being edited belongs to the sheet, not to the page. Question edits change it at once,
// but the study itself stays as it was until OnApply hands the survey over.
CSurveyConfig& CSurveyPage::Working()
{
    return m_owner->GetWorkingSurvey();
}

// m_modified is the page's own mark, which OnApply tests before it writes anything; SetModified
// tells the property sheet.
void CSurveyPage::SetSurveyModified()
{
    m_modified = true;
    SetModified(TRUE);
}

// Fills the controls from the working survey, then connects the signals, then clears the modified
// marks, and last locks the page outside Setup. The order matters: the Choose methods and
// ApplyInclude mark the page as modified and enable controls, so both effects must be undone after
// they have run.
void CSurveyPage::OnFirstShow()
{
    auto* standardList = Control<QTableWidget>(this, kStandardList);
    auto* customList = Control<QTableWidget>(this, kCustomList);
    auto* instructions = Control<QPlainTextEdit>(this, kInstructions);
    if (!standardList || !customList || !instructions)
        return;
    SetChecked(this, kInclude, false);
    PrepareList(standardList, 440, 80, false);
    PrepareList(customList, 390, 131, true);
    instructions->setPlainText(Working().GetInstructions().qt());
    // A custom survey passes through here and then through the else branch below, where
    // ApplyInclude finds both boxes checked and chooses custom again. A study without a survey
    // reaches ApplyInclude with the box clear, which disables the controls.
    if (Working().GetType() == kSurveyTypeCustom) {
        FillList(kCustomList, Working());
        ChooseCustom();
    }
    if (m_standard.GetType() == kSurveyTypeStandard) {
        FillList(kStandardList, m_standard);
        ChooseStandard();
        // Built again at OK while the standard questions stay chosen.
        Working().GetQuestions().RemoveAll();
        Working().ResetAnswers();
    } else {
        // The standard questions are loaded for a custom survey or none too, so that their list
        // and preview have content as soon as the user switches to them.
        m_standard.SetStandardQuestions();
        FillList(kStandardList, m_standard);
        ApplyInclude();
    }
    standardList->resizeColumnToContents(1);
    // Connected after setPlainText above, so loading the text does not count as an edit. Both
    // surveys take each change, which keeps the instructions the same whichever kind is chosen.
    QObject::connect(instructions, &QPlainTextEdit::textChanged, instructions, [this, instructions] {
        const CString text(instructions->toPlainText());
        Working().SetInstructions(text);
        m_standard.SetInstructions(text);
        SetSurveyModified();
    });
    QObject::connect(customList, &QTableWidget::itemSelectionChanged, customList, [this] { UpdateCustomButtons(); });
    QObject::connect(customList, &QTableWidget::cellDoubleClicked, customList, [this](int, int) {
        if (GetMode() == StudyDetailsMode::Setup)
            EditQuestion();
    });
    m_modified = false;
    SetModified(FALSE);
    // Outside Setup the page is for reading. The instructions are made read-only rather than
    // disabled, so the text stays legible, and the preview buttons are left as the chosen kind set
    // them.
    if (GetMode() != StudyDetailsMode::Setup) {
        for (int id :
             {kStandardRadio, kCustomRadio, kAdd, kEdit, kDelete, kMoveUp, kMoveDown, kInclude, kInstructionsLabel})
            Enable(this, id, false);
        instructions->setReadOnly(true);
        instructions->setFocusPolicy(Qt::NoFocus);
    }
}

// Rebuilds from nothing, so row n shows question n. The edit, delete and move methods use the row
// number as the question index and depend on this.
void CSurveyPage::FillList(int id, const CSurveyConfig& survey)
{
    auto* list = Control<QTableWidget>(this, id);
    list->setRowCount(0);
    for (INT_PTR q = 0; q < survey.GetQuestionCount(); ++q) {
        list->insertRow(static_cast<int>(q));
        SetRow(list, static_cast<int>(q), survey.GetQuestion(q));
    }
}

// A selected row yields one item for each of its cells, all with the same row number, so the first
// is enough. Returns -1 when nothing is selected.
int CSurveyPage::SelectedRow() const
{
    auto* list = Control<QTableWidget>(this, kCustomList);
    const QList<QTableWidgetItem*> selected = list ? list->selectedItems() : QList<QTableWidgetItem*>();
    return selected.isEmpty() ? -1 : selected.front()->row();
}

// Clearing the box disables the controls but keeps the radio choice and the questions, so ticking
// it again brings them back; they are emptied in OnApply. With neither radio checked, ticking the
// box selects the standard questions.
void CSurveyPage::ApplyInclude()
{
    if (IsChecked(this, kInclude)) {
        Enable(this, kStandardRadio, true);
        Enable(this, kCustomRadio, true);
        if (IsChecked(this, kCustomRadio))
            ChooseCustom();
        else
            ChooseStandard();
    } else {
        for (int id : {kStandardRadio, kCustomRadio, kStandardList, kCustomList, kInstructions, kInstructionsLabel,
                       kStandardPreview, kEdit, kAdd, kDelete, kMoveUp, kMoveDown, kCustomPreview})
            Enable(this, id, false);
    }
    SetSurveyModified();
}

// Leaves the working survey untouched. Custom questions entered so far survive a look at the
// standard ones and are replaced only when OnApply runs with this radio checked.
void CSurveyPage::ChooseStandard()
{
    SetChecked(this, kStandardRadio, true);
    SetChecked(this, kCustomRadio, false);
    SetChecked(this, kInclude, true);
    for (int id : {kStandardRadio, kCustomRadio, kStandardList, kInstructions, kInstructionsLabel, kStandardPreview})
        Enable(this, id, true);
    for (int id : {kCustomList, kEdit, kAdd, kDelete, kMoveUp, kMoveDown, kCustomPreview})
        Enable(this, id, false);
    SetSurveyModified();
}

void CSurveyPage::ChooseCustom()
{
    SetChecked(this, kStandardRadio, false);
    SetChecked(this, kCustomRadio, true);
    SetChecked(this, kInclude, true);
    // The first switch to custom drops whatever the working survey held and marks it custom. On a
    // later switch back the type already matches, so the questions the user typed are kept.
    if (Working().GetType() != kSurveyTypeCustom) {
        Working().GetQuestions().RemoveAll();
        Working().ResetAnswers();
        Working().SetType(kSurveyTypeCustom);
        FillList(kCustomList, Working());
    }
    Enable(this, kStandardList, false);
    Enable(this, kStandardPreview, false);
    for (int id : {kStandardRadio, kCustomRadio, kInstructions, kInstructionsLabel, kCustomList, kAdd})
        Enable(this, id, true);
    auto* list = Control<QTableWidget>(this, kCustomList);
    const bool rows = list->rowCount() > 0;
    Enable(this, kCustomPreview, rows);
    if (rows) {
        list->scrollToTop();
        if (SelectedRow() < 0)
            list->selectRow(0);
    }
    // Called directly, because selectRow is skipped when a row is already selected and, during
    // OnFirstShow, the selection signal is not connected yet.
    UpdateCustomButtons();
    SetSurveyModified();
}

// Also runs on each selection change, including those caused when OnApply empties the list. The
// guard keeps such a signal from enabling buttons while the custom questions are not in use. The
// move buttons stay enabled on the first and last row, where MoveQuestion simply returns.
void CSurveyPage::UpdateCustomButtons()
{
    if (GetMode() != StudyDetailsMode::Setup || !IsChecked(this, kCustomRadio) || !IsChecked(this, kInclude))
        return;
    auto* list = Control<QTableWidget>(this, kCustomList);
    const int row = SelectedRow();
    const bool selected = row >= 0;
    Enable(this, kEdit, selected);
    Enable(this, kDelete, selected);
    Enable(this, kMoveUp, selected);
    Enable(this, kMoveDown, selected);
    Enable(this, kCustomPreview, list->rowCount() > 0);
}

void CSurveyPage::EditQuestion()
{
    const int row = SelectedRow();
    if (row < 0 || row >= Working().GetQuestionCount())
        return;
    // The dialog works on a reference into the working survey's own array, so the array must not
    // grow or shrink while the dialog is open. After OK the same reference already holds the new
    // content for the row.
    CUserSurveyItem& question = Working().GetQuestions().GetAt(row);
    CSurveyEditDlg dialog(question, this);
    if (dialog.DoModal() == IDOK) {
        SetRow(Control<QTableWidget>(this, kCustomList), row, question);
        SetSurveyModified();
    }
}

void CSurveyPage::AddQuestion()
{
    // The new question lives in this local until OK, so cancelling leaves both the survey and the
    // list as they were.
    CUserSurveyItem question;
    CSurveyEditDlg dialog(question, this);
    auto* list = Control<QTableWidget>(this, kCustomList);
    if (dialog.DoModal() == IDOK) {
        Working().AddQuestion(question);
        // The old row count is the index of the appended row, which matches the question's place
        // at the end of the survey.
        const int row = list->rowCount();
        list->insertRow(row);
        SetRow(list, row, question);
        list->selectRow(row);
        list->scrollToItem(list->item(row, 0));
        SetSurveyModified();
    }
    UpdateCustomButtons();
}

void CSurveyPage::DeleteQuestion()
{
    auto* list = Control<QTableWidget>(this, kCustomList);
    const int row = SelectedRow();
    if (row >= 0) {
        list->removeRow(row);
        Working().RemoveQuestion(row);
        // Selects the question that moved into the gap, or the new last one. With three rows,
        // deleting row 2 leaves two and selects min(2, 1) = 1; deleting row 0 selects 0 again.
        if (list->rowCount() > 0)
            list->selectRow(std::min(row, list->rowCount() - 1));
    }
    if (list->rowCount() == 0) {
        for (int id : {kEdit, kDelete, kMoveUp, kMoveDown, kCustomPreview})
            Enable(this, id, false);
    }
    SetSurveyModified();
}

// Only the two rows involved are rewritten, which is enough for the single steps of -1 and 1 that
// OnCommand passes. Row 0 with -1 gives target -1 and nothing happens.
void CSurveyPage::MoveQuestion(int delta)
{
    auto* list = Control<QTableWidget>(this, kCustomList);
    const int row = SelectedRow();
    const int target = row + delta;
    if (row < 0 || target < 0 || target >= list->rowCount())
        return;
    Working().MoveQuestion(row, target);
    SetRow(list, row, Working().GetQuestion(row));
    SetRow(list, target, Working().GetQuestion(target));
    list->selectRow(target);
    SetSurveyModified();
}

// Takes the instructions from the control, so the preview shows the text as it stands on the page,
// before any OK.
void CSurveyPage::Preview(CSurveyConfig& survey)
{
    survey.SetInstructions(CString(tavex::configeditor::EditText(this, kInstructions)));
    CDisplaySurveyWnd preview(&survey, this, true, true, true, false, false);
    preview.DoModal();
}

// The include box is an auto check box, so its state has already changed when the command arrives
// and ApplyInclude reads the new value.
BOOL CSurveyPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case kInclude:
        ApplyInclude();
        return TRUE;
    case kStandardRadio:
        ChooseStandard();
        return TRUE;
    case kCustomRadio:
        ChooseCustom();
        return TRUE;
    case kEdit:
        EditQuestion();
        return TRUE;
    case kAdd:
        AddQuestion();
        return TRUE;
    case kDelete:
        DeleteQuestion();
        return TRUE;
    case kMoveUp:
        MoveQuestion(-1);
        return TRUE;
    case kMoveDown:
        MoveQuestion(1);
        return TRUE;
    case kStandardPreview:
        Preview(m_standard);
        return TRUE;
    case kCustomPreview:
        Preview(Working());
        return TRUE;
    default:
        return CStudyDetailsPageBase::OnCommand(wParam, lParam);
    }
}

BOOL CSurveyPage::OnKillActive()
{
    // FALSE keeps the user on this page: a custom survey needs at least one question. Standard
    // questions, or no survey at all, pass.
    if (m_shown && IsChecked(this, kInclude) && IsChecked(this, kCustomRadio) && Working().GetQuestionCount() == 0) {
        AfxMessageBox(IDS_CUSTOM_SURVEY_EMPTY, MB_OK);
        return FALSE;
    }
    return CStudyDetailsPageBase::OnKillActive();
}

BOOL CSurveyPage::OnApply()
{
    CStudyConfig* study = GetStudy();
    // An untouched page or a mode other than Setup leaves the study alone, and in particular does
    // not give it a new GUID.
    if (!m_shown || !m_modified || !study || GetMode() != StudyDetailsMode::Setup)
        return CPropertyPage::OnApply();
    CSurveyConfig& working = Working();
    if (IsChecked(this, kInclude)) {
        const CString instructions(tavex::configeditor::EditText(this, kInstructions));
        working.SetInstructions(instructions);
        m_standard.SetInstructions(instructions);
        if (IsChecked(this, kStandardRadio)) {
            working.SetStandardQuestions();
            // The working survey no longer holds the custom questions, so their rows must go too;
            // otherwise row numbers would point at other questions.
            Control<QTableWidget>(this, kCustomList)->setRowCount(0);
        }
    } else {
        working.SetType(kSurveyTypeNone);
        working.GetQuestions().RemoveAll();
        working.ResetAnswers();
        working.SetInstructions(u"");
        Control<QTableWidget>(this, kCustomList)->setRowCount(0);
    }
    study->SetSurveyConfig(working);
    // A changed survey makes it a different study, hence the new GUID along with the new content.
    // The view may be null, as when a sheet is opened on its own.
    study->NewStudyGUID();
    if (m_view) {
        m_view->SetModified(true);
        m_view->UpdatePanels(2, 0);
    }
    // Without this reset, a second Apply with no further edit would give the study yet another
    // GUID.
    m_modified = false;
    return CPropertyPage::OnApply();
}
