/*
 * Edits one satisfaction survey question in a dialog whose visible controls depend on the question
 * kind: scale, select one, select many or free text. OnInitDialog loads the last confirmed
 * settings, lets a question that already has a style override them, and ends in ChooseKind, which
 * every later change of kind also goes through. The answers live only in the table while the
 * dialog is open; m_editing tells whether one of its rows has an open editor. OnOK writes the
 * controls into m_question before it checks them, so a refused OK has already changed the question
 * and OnCancel must put m_original back. Only an accepted OK stores new settings.
 */
#include <configeditor/SurveyEditDlg.h>

#include <configeditor/PageControls_p.h>
#include <resources/manager/configeditor_ids.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/RichEditCtrl.h>
#include <platform/win/Registry.h>
#include <platform/win/ui/MenuResources.h>

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>

using tavex::configeditor::Control;
using tavex::configeditor::Enable;
using tavex::configeditor::IsChecked;
using tavex::configeditor::SetChecked;
using tavex::configeditor::Text;

namespace {

constexpr int kScaleRadio = 11057, kSelectOneRadio = 11072, kSelectManyRadio = 11073, kFreeTextRadio = 11069;
constexpr int kPicture = 11120, kQuestionLabel = 11056, kQuestionEdit = 11050;
constexpr int kAnswersLabel = 11070, kAnswersList = 11014;
constexpr int kScaleLabel = 11067, kFirstEnd = 11068, kToLabel = 11054, kSecondEnd = 11071;
constexpr int kLabelsLabel = 11055, kLeftLabel = 11051, kRightLabel = 11052, kComment = 11053;
constexpr int kAdd = 11062, kEdit = 11061, kDelete = 11063, kMoveUp = 11064, kMoveDown = 11065;
// Applies where rows are added, in AddAnswer and in the Tab handling. A question that arrives with
// more answers still shows and keeps them all.
constexpr int kMaxAnswers = 10;
// A scale carries the select-one bit as well, so testing that bit alone can't tell the two kinds
// apart. Compare the whole style, with the freeform bit masked out.
constexpr DWORD kStyleScale = kSurveyStyleScale | kSurveyStyleSelectOne;
// Per-user key, read in OnInitDialog and written by SaveSettings; the value names in both must
// stay the same.
const char16_t kSettingsKey[] = u"Software\\Plindorex\\Tavex\\1.0\\Common\\Survey";

// The answer list with its buttons and the scale controls occupy the same area of the dialog.
// ChooseKind shows one group or the other, and neither for free text, so a control added here must
// also go into one of its id lists.
const DialogTemplate kQuestionTemplate{
    IDD_SURVEY_QUESTION,
    u"Post Test Satisfaction Survey Question",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    330,
    238,
    {
        {-1, u"BUTTON", u"Question type", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 7, 7, 316, 44},
        {kScaleRadio, u"BUTTON", u"&Scale", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON | WS_GROUP, 14, 19,
         60, 10},
        {kSelectOneRadio, u"BUTTON", u"Select &one", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 14, 33, 60, 10},
        {kSelectManyRadio, u"BUTTON", u"Select one or &more", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 80, 19, 90,
         10},
        {kFreeTextRadio, u"BUTTON", u"&Freeform answer only", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 80, 33, 90,
         10},
        {kPicture, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 180, 14, 136, 34},
        {kQuestionLabel, u"STATIC", u"&Question:", WS_CHILD | WS_VISIBLE, 7, 57, 60, 8},
        {kQuestionEdit, u"RICHEDIT", u"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_MULTILINE, 7, 67, 316,
         30},
        {kAnswersLabel, u"STATIC", u"&Answers:", WS_CHILD | WS_VISIBLE, 7, 103, 60, 8},
        {kAnswersList, u"SysListView32", u"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 7, 113, 270, 80},
        {kAdd, u"BUTTON", u"Add", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 282, 113, 41, 14},
        {kEdit, u"BUTTON", u"Edit", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 282, 129, 41, 14},
        {kDelete, u"BUTTON", u"Delete", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 282, 145, 41, 14},
        {kMoveUp, u"BUTTON", u"Move Up", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 282, 161, 41, 14},
        {kMoveDown, u"BUTTON", u"Move Down", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 282, 177, 41, 14},
        {kScaleLabel, u"STATIC", u"S&cale:", WS_CHILD | WS_VISIBLE, 7, 105, 30, 8},
        {kFirstEnd, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 40, 103, 36, 60},
        {kToLabel, u"STATIC", u"&to:", WS_CHILD | WS_VISIBLE, 82, 105, 14, 8},
        {kSecondEnd, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 98, 103, 36, 60},
        {kLabelsLabel, u"STATIC", u"&Labels:", WS_CHILD | WS_VISIBLE, 7, 125, 30, 8},
        {kLeftLabel, u"RICHEDIT", u"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 40, 123, 130, 14},
        {kRightLabel, u"RICHEDIT", u"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 176, 123, 130, 14},
        {kComment, u"BUTTON", u"&Include freeform comment", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 7,
         200, 120, 10},
        {IDOK, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 163, 217, 50, 14},
        {IDCANCEL, u"BUTTON", u"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 218, 217, 50, 14},
        {57670, u"BUTTON", u"Help", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 273, 217, 50, 14},
    },
};

// Returns an empty string when the value is missing or can't be read, which includes text that
// doesn't fit the buffer with its terminator (more than 259 characters). OnInitDialog treats an
// empty scale end as not set.
QString ReadSetting(CRegKey& key, LPCWSTR name)
{
    WCHAR buffer[260] = {};
    ULONG chars = 260;
    if (key.QueryStringValue(name, buffer, &chars) != ERROR_SUCCESS)
        return QString();
    return QString::fromUtf16(buffer);
}

} // namespace

// m_original is copied here, before any control can change m_question, and is what OnCancel
// restores.
CSurveyEditDlg::CSurveyEditDlg(CUserSurveyItem& question, CWnd* parent)
    : CDialog(IDD_SURVEY_QUESTION, parent), m_question(question), m_original(question)
{
    // The static initializer runs once per process, however many dialogs are made, so the template
    // is registered a single time. The template must be known before the dialog window is created
    // from its id.
    static const bool registered = (RegisterDialogTemplate(&kQuestionTemplate), true);
    (void)registered;
}

QTableWidget* CSurveyEditDlg::Answers() const
{
    return Control<QTableWidget>(this, kAnswersList);
}

QWidget* CSurveyEditDlg::CreateTemplateControl(const DialogItemTemplate& item, QWidget* parent)
{
    // Rich edits become QTextEdit, which is the type Rich() asks for; the other classes are left
    // to the base.
    if (QString::fromUtf16(item.className) == QLatin1String("RICHEDIT"))
        return new QTextEdit(parent);
    return CDialog::CreateTemplateControl(item, parent);
}

static QTextEdit* Rich(const CWnd* dialog, int id)
{
    return Control<QTextEdit>(dialog, id);
}

BOOL CSurveyEditDlg::OnInitDialog()
{
    // Creates the controls from the template, so nothing below can look one up before this call.
    CDialog::OnInitDialog();
    // The rich edits of the template come as text edits: one line each but the question.
    for (int id : {kQuestionEdit, kLeftLabel, kRightLabel}) {
        if (auto* edit = Rich(this, id)) {
            // The question and labels are stored as plain text, so pasted formatting is refused
            // instead of being lost on OK.
            edit->setAcceptRichText(false);
            // Without this, Tab would be typed into the text and the keyboard user could not leave
            // the field.
            edit->setTabChangesFocus(true);
        }
    }
    for (int id : {kFirstEnd, kSecondEnd}) {
        if (auto* combo = Control<QComboBox>(this, id)) {
            // The items run from 1 to 10 in order, so an index is the number less one: index 0 is
            // "1" and index 9 is "10". OnScaleEnd and the defaults below count on this.
            for (int n = 1; n <= 10; ++n)
                combo->addItem(QString::number(n));
            // The activated signal comes only from a choice by the user. The setCurrentIndex calls
            // here and in OnScaleEnd therefore don't call OnScaleEnd again.
            QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo,
                             [this, id] { OnScaleEnd(id == kFirstEnd); });
        }
    }
    if (QTableWidget* list = Answers()) {
        list->setColumnCount(1);
        list->horizontalHeader()->hide();
        list->verticalHeader()->hide();
        list->horizontalHeader()->setStretchLastSection(true);
        list->setShowGrid(true);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        // Rows open for editing only through EditAnswer, which sets m_editing. With Qt's own
        // triggers on, an editor could be open while m_editing is false, and OnOK and the Tab
        // handling would not close it first.
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The delegate commits the typed text before it emits closeEditor, so OnEndEdit finds it
        // in the item. Escape gives RevertModelCache and counts as not confirmed; Enter, Tab or
        // loss of focus count as confirmed.
        QObject::connect(list->itemDelegate(), &QAbstractItemDelegate::closeEditor, list,
                         [this, list](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                             m_editing = false;
                             OnEndEdit(list->currentRow(), hint != QAbstractItemDelegate::RevertModelCache);
                         });
        QObject::connect(list, &QTableWidget::itemSelectionChanged, list, [this] { UpdateAnswerButtons(); });
        QObject::connect(list, &QTableWidget::cellDoubleClicked, list, [this](int row, int) { EditAnswer(row); });
    }

    // The settings last confirmed.
    CRegKey key;
    QString leftLabel, rightLabel, left, right;
    // Zero stands for no stored type and leads to the scale kind below.
    DWORD type = 0;
    if (key.Open(HKEY_CURRENT_USER, kSettingsKey, KEY_READ) == ERROR_SUCCESS) {
        leftLabel = ReadSetting(key, u"ScaleLeftLabel");
        rightLabel = ReadSetting(key, u"ScaleRightLabel");
        left = ReadSetting(key, u"ScaleLeft");
        right = ReadSetting(key, u"ScaleRight");
        if (key.QueryDWORDValue(u"QuestionType", type) != ERROR_SUCCESS)
            type = 0;
    }
    Rich(this, kLeftLabel)->setPlainText(leftLabel);
    Rich(this, kRightLabel)->setPlainText(rightLabel);
    auto* first = Control<QComboBox>(this, kFirstEnd);
    auto* second = Control<QComboBox>(this, kSecondEnd);
    // A missing setting starts the scale at 1, and text that is not in the list (findText gives
    // -1) falls back to index 0.
    first->setCurrentIndex(std::max(0, first->findText(left.isEmpty() ? QStringLiteral("1") : left)));
    const int secondIndex = second->findText(right);
    // Without a usable stored value the scale ends at 10, so a first use shows 1 to 10.
    second->setCurrentIndex(secondIndex >= 0 ? secondIndex : 9);
    // Two ends of 1 would be a scale with a single step; the second becomes 2.
    if (first->currentIndex() == 0 && second->currentIndex() == 0)
        second->setCurrentIndex(1);
    Kind kind = Scale;
    if (type == 1 || type == 0x10000001)
        kind = SelectOne;
    else if (type == 2 || type == 0x10000002)
        kind = SelectMany;
    else if (type == kSurveyStyleFreeform)
        kind = FreeText;
    // Provisional: a question that already has a style sets the box again from its own freeform
    // bit.
    SetChecked(this, kComment, type & kSurveyStyleFreeform);

    const DWORD style = m_question.GetStyle();
    // Style 0 marks a question not yet defined; it keeps the kind, ends and labels from the
    // settings.
    if (style != 0) {
        CStringArray choices;
        m_question.GetChoices(choices);
        auto fill = [&] {
            QTableWidget* list = Answers();
            list->setRowCount(0);
            for (INT_PTR c = 0; c < choices.GetSize(); ++c) {
                list->insertRow(list->rowCount());
                list->setItem(list->rowCount() - 1, 0, new QTableWidgetItem(choices[c].qt()));
            }
        };
        // Tested for equality, not by bit, because a scale also has the select-one bit and would
        // be taken for a select-one question here.
        if (style == kSurveyStyleSelectOne || style == (kSurveyStyleSelectOne | kSurveyStyleFreeform)) {
            fill();
            kind = SelectOne;
        } else if (style & kSurveyStyleSelectMultiple) {
            fill();
            kind = SelectMany;
        } else if (style == kSurveyStyleFreeform) {
            kind = FreeText;
        } else if ((style & ~kSurveyStyleFreeform) == kStyleScale) {
            kind = Scale;
            // Only the first and last choice matter: 5, 4, 3, 2, 1 shows as 5 to 1. The steps
            // between are made again in OnOK.
            if (choices.GetSize() > 0) {
                first->setCurrentIndex(std::max(0, first->findText(choices[0].qt())));
                second->setCurrentIndex(std::max(0, second->findText(choices[choices.GetSize() - 1].qt())));
            }
        }
        SetChecked(this, kComment, style & kSurveyStyleFreeform);
        Rich(this, kQuestionEdit)->setPlainText(m_question.GetQuestion().qt());
        Rich(this, kLeftLabel)->setPlainText(m_question.GetRadioMinLabel().qt());
        Rich(this, kRightLabel)->setPlainText(m_question.GetRadioMaxLabel().qt());
    }
    // Comes last because it needs the question text for the suffix and the filled list for the
    // state of the buttons.
    ChooseKind(kind);
    return TRUE;
}

// Switches the dialog to a kind without clearing anything: answers, scale ends and labels of the
// other kinds stay in their hidden controls and are back when the user returns to that kind. OnOK
// reads only those of the current kind.
void CSurveyEditDlg::ChooseKind(Kind kind)
{
    m_kind = kind;
    QTextEdit* question = Rich(this, kQuestionEdit);
    const QString suffix = Text(IDS_SURVEY_SELECT_ALL_SUFFIX).qt();
    QString text = question->toPlainText();
    // The select-many hint is part of the question text itself. It is added only when absent, so
    // choosing the kind twice or opening a stored question that has it doesn't double it.
    if (kind == SelectMany) {
        if (!text.contains(suffix))
            question->setPlainText(text + suffix);
    } else if (text.contains(suffix)) {
        text.chop(suffix.size());
        question->setPlainText(text);
    }
    // The order must match the values of Kind, since the loop compares the index with the kind.
    const int radios[] = {kScaleRadio, kSelectOneRadio, kSelectManyRadio, kFreeTextRadio};
    for (int i = 0; i < 4; ++i)
        SetChecked(this, radios[i], i == kind);
    const bool scale = kind == Scale;
    const bool select = kind == SelectOne || kind == SelectMany;
    for (int id : {kScaleLabel, kFirstEnd, kToLabel, kSecondEnd, kLabelsLabel, kLeftLabel, kRightLabel})
        if (QWidget* w = GetDlgItemWidget(id))
            w->setVisible(scale);
    for (int id : {kAnswersLabel, kAnswersList, kAdd, kEdit, kDelete, kMoveUp, kMoveDown})
        if (QWidget* w = GetDlgItemWidget(id))
            w->setVisible(select);
    // A free text question is a freeform answer already, so the extra comment box is hidden; OnOK
    // ignores its state for that kind.
    if (QWidget* w = GetDlgItemWidget(kComment))
        w->setVisible(kind != FreeText);
    if (select)
        UpdateAnswerButtons();
    if (QWidget* picture = GetDlgItemWidget(kPicture))
        picture->setProperty("samplePicture", kind == Scale        ? 10154
                                              : kind == SelectOne  ? 10155
                                              : kind == SelectMany ? 10151
                                                                   : 10149);
}

// Keeps one end at 1 and the two ends different. From 1 to 10, choosing 5 as the first end sets
// the second to 1, a falling scale of 5 to 1. Choosing 1 where the other end is 1 too moves the
// other to 2.
void CSurveyEditDlg::OnScaleEnd(bool first)
{
    auto* changed = Control<QComboBox>(this, first ? kFirstEnd : kSecondEnd);
    auto* other = Control<QComboBox>(this, first ? kSecondEnd : kFirstEnd);
    // One end of the scale is always 1.
    if (changed->currentIndex() != 0)
        other->setCurrentIndex(0);
    else if (other->currentIndex() == 0)
        other->setCurrentIndex(1);
}

// The selected row, or -1 when none is selected. This is not currentRow(), which can name a row
// that isn't selected.
int CSurveyEditDlg::MarkedRow() const
{
    QTableWidget* list = Answers();
    const QList<QTableWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : selected.front()->row();
}

// Call after each change of the rows or the selection. With three rows, row 0 can only move down,
// row 2 only up, and with no selection only Add is enabled.
void CSurveyEditDlg::UpdateAnswerButtons()
{
    const int row = MarkedRow();
    const int rows = Answers()->rowCount();
    Enable(this, kEdit, row >= 0);
    Enable(this, kDelete, row >= 0);
    Enable(this, kMoveUp, row > 0);
    Enable(this, kMoveDown, row >= 0 && row < rows - 1);
    Enable(this, kAdd, true);
}

void CSurveyEditDlg::AddAnswer()
{
    QTableWidget* list = Answers();
    if (list->rowCount() >= kMaxAnswers) {
        CString text;
        text.Format(Text(IDS_SURVEY_ANSWER_LIMIT), kMaxAnswers);
        AfxMessageBox(text, MB_OK);
        return;
    }
    const int marked = MarkedRow();
    // The new answer goes right below the selected one, or at the end when none is selected.
    const int row = marked >= 0 ? marked + 1 : list->rowCount();
    list->insertRow(row);
    list->setItem(row, 0, new QTableWidgetItem(QString()));
    list->setFocus();
    list->selectRow(row);
    EditAnswer(row);
    UpdateAnswerButtons();
}

// The single way to open an editor on a row. Out-of-range rows are ignored, so the -1 of MarkedRow
// can be passed straight in.
void CSurveyEditDlg::EditAnswer(int row)
{
    QTableWidget* list = Answers();
    if (row < 0 || row >= list->rowCount())
        return;
    list->setFocus();
    list->setCurrentCell(row, 0);
    list->scrollToItem(list->item(row, 0));
    // Set before editItem so that the flag already holds when the editor opens; the closeEditor
    // handler clears it.
    m_editing = true;
    list->editItem(list->item(row, 0));
}

// Drops rows that end up without an answer. Two blanks confirmed with Enter remove the row; Escape
// in a new row removes it since its text is still empty, while Escape in a row that held "Yes"
// leaves "Yes" in place.
void CSurveyEditDlg::OnEndEdit(int row, bool confirmed)
{
    QTableWidget* list = Answers();
    if (row < 0 || row >= list->rowCount())
        return;
    const QString text = list->item(row, 0) ? list->item(row, 0)->text() : QString();
    // An answer edited down to blanks goes, as does an empty row left unedited.
    if (confirmed ? text.trimmed().isEmpty() : text.isEmpty())
        list->removeRow(row);
    UpdateAnswerButtons();
}

void CSurveyEditDlg::DeleteAnswer()
{
    QTableWidget* list = Answers();
    const int row = MarkedRow();
    if (row < 0)
        return;
    list->removeRow(row);
    // The selection stays at the same position, or moves to the new last row: deleting row 2 of
    // three selects row 1, so Delete can be pressed repeatedly.
    if (list->rowCount() > 0)
        list->selectRow(std::min(row, list->rowCount() - 1));
    UpdateAnswerButtons();
}

void CSurveyEditDlg::MoveAnswer(int delta)
{
    QTableWidget* list = Answers();
    const int row = MarkedRow();
    const int target = row + delta;
    // The test of row is needed as well as that of target: with no selection, moving down gives -1
    // + 1 = 0, which looks like a valid target.
    if (row < 0 || target < 0 || target >= list->rowCount())
        return;
    // Swaps the texts and leaves the items where they are; the selection then follows the moved
    // answer, so it can be moved on with further clicks.
    const QString here = list->item(row, 0)->text();
    list->item(row, 0)->setText(list->item(target, 0)->text());
    list->item(target, 0)->setText(here);
    list->selectRow(target);
    UpdateAnswerButtons();
}

BOOL CSurveyEditDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case kScaleRadio:
        ChooseKind(Scale);
        return TRUE;
    case kSelectOneRadio:
        ChooseKind(SelectOne);
        return TRUE;
    case kSelectManyRadio:
        ChooseKind(SelectMany);
        return TRUE;
    case kFreeTextRadio:
        ChooseKind(FreeText);
        return TRUE;
    case kAdd:
        AddAnswer();
        return TRUE;
    case kEdit:
        EditAnswer(MarkedRow());
        return TRUE;
    case kDelete:
        DeleteAnswer();
        return TRUE;
    case kMoveUp:
        MoveAnswer(-1);
        return TRUE;
    case kMoveDown:
        MoveAnswer(1);
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

// Makes Tab and Shift+Tab walk through the answers while the list or its open editor has the
// focus. TRUE consumes the key; FALSE leaves it to normal handling.
BOOL CSurveyEditDlg::PreTranslateMessage(MSG* msg)
{
    QTableWidget* list = Answers();
    if (msg->message != WM_KEYDOWN || msg->wParam != VK_TAB || !list)
        return CDialog::PreTranslateMessage(msg);
    QWidget* focus = QApplication::focusWidget();
    // The open editor is a child widget of the list, so the focus may be on either.
    if (!focus || (focus != list && !list->isAncestorOf(focus)))
        return CDialog::PreTranslateMessage(msg);
    const bool back = (msg->lPrivate & FSHIFT) != 0;
    // Must be read before the focus moves: closing the editor runs the closeEditor handler, which
    // clears m_editing.
    const bool editing = m_editing;
    int row = std::max(0, list->currentRow());
    if (editing) {
        // The open edit's text goes into its row first.
        list->setFocus();
    }
    // Closing the editor may have removed a blank row, so the remembered row can lie past the end.
    row = std::min(row, list->rowCount() - 1);
    if (back) {
        if (row <= 0)
            return FALSE;
        list->selectRow(row - 1);
        EditAnswer(row - 1);
        return TRUE;
    }
    // Tab on a row that is only selected opens that row; Tab from an open editor goes on to the
    // next. With row 1 selected, the first Tab edits row 1 and the second edits row 2.
    const int target = editing ? row + 1 : row;
    // Going on from the last row appends a new one: with three filled rows, Tab in row 2 creates
    // and opens row 3. With ten rows the limit is reached and the key is not consumed.
    if (target >= list->rowCount()) {
        const bool empty = row >= 0 && list->item(row, 0) && list->item(row, 0)->text().trimmed().isEmpty();
        if (list->rowCount() >= kMaxAnswers || empty)
            return FALSE;
        list->insertRow(list->rowCount());
        list->setItem(list->rowCount() - 1, 0, new QTableWidgetItem(QString()));
    }
    list->selectRow(target);
    EditAnswer(target);
    return TRUE;
}

// Builds the whole question first and checks it afterwards, gathering everything that is missing
// into one message. The dialog stays open until nothing is missing.
void CSurveyEditDlg::OnOK()
{
    const QString suffix = Text(IDS_SURVEY_SELECT_ALL_SUFFIX).qt();
    const QString text = Rich(this, kQuestionEdit)->toPlainText();
    m_question.SetQuestion(CString(text));
    // A select-many question that consists of the suffix alone was never filled in, because
    // ChooseKind puts the suffix into an empty field too.
    bool missingQuestion = text.trimmed().isEmpty() || (m_kind == SelectMany && text == suffix);
    bool missingLeft = false, missingRight = false, missingAnswers = false;
    DWORD style = 0;
    if (m_kind == Scale) {
        const int a = Control<QComboBox>(this, kFirstEnd)->currentText().toInt();
        const int b = Control<QComboBox>(this, kSecondEnd)->currentText().toInt();
        m_question.ClearChoices();
        // OnScaleEnd keeps one end at 1, so a rising scale can count from 1 to b. Otherwise it
        // counts down: 5 and 1 give the choices 5, 4, 3, 2, 1, and this order is how OnInitDialog
        // recognizes the direction later.
        if (a < b) {
            for (int n = 1; n <= b; ++n)
                m_question.AddChoice(CString(QString::number(n)));
        } else {
            for (int n = a; n >= b; --n)
                m_question.AddChoice(CString(QString::number(n)));
        }
        const QString left = Rich(this, kLeftLabel)->toPlainText();
        const QString right = Rich(this, kRightLabel)->toPlainText();
        m_question.SetRadioMinLabel(CString(left));
        m_question.SetRadioMaxLabel(CString(right));
        missingLeft = left.trimmed().isEmpty();
        missingRight = right.trimmed().isEmpty();
        style = kStyleScale;
    } else if (m_kind == SelectOne || m_kind == SelectMany) {
        // Moving the focus to the list closes an open editor, which commits its text and lets
        // OnEndEdit drop the row if it is blank. This has to happen before the loop reads the
        // rows.
        QTableWidget* list = Answers();
        // An edit still open counts as typed.
        if (m_editing)
            list->setFocus();
        // The choices are rebuilt from the table each time, so a second OK after a refused one
        // doesn't add them twice.
        m_question.ClearChoices();
        for (int row = 0; row < list->rowCount(); ++row) {
            const QString answer = list->item(row, 0) ? list->item(row, 0)->text() : QString();
            if (!answer.isEmpty())
                m_question.AddChoice(CString(answer));
        }
        missingAnswers = m_question.GetChoiceCount() == 0;
        style = m_kind == SelectOne ? kSurveyStyleSelectOne : kSurveyStyleSelectMultiple;
    } else {
        style = kSurveyStyleFreeform;
    }
    // The comment is the freeform bit on top of the kind's own style, which is why other places
    // mask it out before comparing.
    if (m_kind != FreeText && IsChecked(this, kComment))
        style |= kSurveyStyleFreeform;
    m_question.SetStyle(style);

    // The labels can only be missing for a scale and the answers only for the two select kinds.
    // The focus goes to the first gap in the order of the message; for missing answers a new row
    // opens for typing.
    if (missingQuestion || missingLeft || missingRight || missingAnswers) {
        CString message = Text(IDS_SURVEY_DETAILS_MISSING);
        if (missingQuestion)
            message += Text(IDS_SURVEY_MISSING_QUESTION);
        if (missingLeft)
            message += Text(IDS_SURVEY_MISSING_LEFT);
        if (missingRight)
            message += Text(IDS_SURVEY_MISSING_RIGHT);
        if (missingAnswers)
            message += Text(IDS_SURVEY_MISSING_ANSWERS);
        AfxMessageBox(message, MB_OK);
        if (missingQuestion)
            Rich(this, kQuestionEdit)->setFocus();
        else if (missingLeft)
            Rich(this, kLeftLabel)->setFocus();
        else if (missingRight)
            Rich(this, kRightLabel)->setFocus();
        else
            AddAnswer();
        return;
    }
    // Reads the style, labels and choices back from m_question, so it must follow the code that
    // fills them.
    SaveSettings();
    EndDialog(IDOK);
}

void CSurveyEditDlg::OnCancel()
{
    // The question as it came, also after a refused OK.
    m_question = m_original;
    CDialog::OnCancel();
}

void CSurveyEditDlg::SaveSettings() const
{
    CRegKey key;
    // The settings are only a convenience for the next dialog; if the key can't be opened, OK
    // still succeeds without a message.
    if (key.Create(HKEY_CURRENT_USER, kSettingsKey) != ERROR_SUCCESS)
        return;
    const DWORD style = m_question.GetStyle();
    // Ends and labels are written for scales only, so confirming another kind in between leaves
    // the last scale available as the default.
    if ((style & ~kSurveyStyleFreeform) == kStyleScale) {
        key.SetStringValue(u"ScaleLeftLabel", m_question.GetRadioMinLabel());
        key.SetStringValue(u"ScaleRightLabel", m_question.GetRadioMaxLabel());
        CStringArray choices;
        m_question.GetChoices(choices);
        if (choices.GetSize() > 0) {
            key.SetStringValue(u"ScaleLeft", choices[0]);
            key.SetStringValue(u"ScaleRight", choices[choices.GetSize() - 1]);
        }
    }
    // Stored with the freeform bit, from which OnInitDialog restores both the kind and the comment
    // box.
    key.SetDWORDValue(u"QuestionType", style);
}
