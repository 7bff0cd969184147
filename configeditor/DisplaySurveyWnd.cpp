/*
 * Shows a survey as a scrolling form, as a dialog of its own or embedded in another widget, and
 * writes the user's answers back into the survey object. OnInitDialog creates the scrolling area
 * and BuildControls fills it from the questions' styles, noting the control ids of each question.
 * Those ids double as Qt object names, and through them clicks, arrow keys and answer collection
 * find their controls. Clicks come back as WM_COMMAND messages to OnCommand, and Done leads
 * through SaveAnswers to CollectAnswers. The survey is held by pointer and isn't deleted here, so
 * it must outlive its use by the window.
 */
#include <configeditor/DisplaySurveyWnd.h>

#include <controls/ColorStatic.h>
#include <resources/manager/configeditor_ids.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/Controls.h>
#include <platform/win/ui/RichEditCtrl.h>
#include <platform/win/ui/Static.h>
#include <platform/win/ui/View.h>
#include <platform/win/ui/WinApp.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QVariant>

#include <algorithm>

namespace {

const DialogTemplate kDisplaySurveyTemplate{IDD_DISPLAY_SURVEY,
                                            u"Satisfaction Survey",
                                            u"Arial",
                                            9,
                                            WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                            319,
                                            306,
                                            {}};

constexpr int kMargin = 10;
constexpr int kWrapWidth = 500;
// Name of the widget property that holds the top of the question's heading. BuildControls sets it
// on answer controls, and ScrollIntoView reads it.
constexpr char kQuestionTop[] = "surveyQuestionTop";
// Answer controls count up from here; the two button ids are skipped.
constexpr int NextAnswerId(int id)
{
    // If Done were 50 and Cancel 51, id 49 would be followed by 52. An answer with a button's id
    // would otherwise be taken for that button in OnCommand.
    return (id == IDC_SURVEY_DONE - 1) ? IDC_SURVEY_CANCEL + 1 : id + 1;
}

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

QSize Measure(const QFont& font, const QString& text, bool wrap)
{
    // The result is the space the text really takes: one line without wrapping, or lines of up to
    // kWrapWidth. The large height keeps long texts from being limited.
    const QFontMetrics metrics(font);
    if (!wrap)
        return metrics.size(Qt::TextSingleLine, text);
    return metrics.boundingRect(QRect(0, 0, kWrapWidth, 100000), Qt::TextWordWrap, text).size();
}

void RegisterTemplate()
{
    // A static local is initialised once, so further survey windows don't register the template
    // again.
    static const bool registered = (RegisterDialogTemplate(&kDisplaySurveyTemplate), true);
    (void)registered;
}

// "1", "1 & 2", "1, 3, & 4": the numbers of the unanswered questions.
CString JoinNumbers(const std::vector<int>& numbers)
{
    // Three numbers run as "1, ", "3, ", "& 4". The comma already brings its space, so the last
    // "&" has none in front, unlike the pair form " & ".
    CString out;
    for (size_t i = 0; i < numbers.size(); ++i) {
        CString one;
        one.Format(Text(IDS_SURVEY_NUMBER_FORMAT), numbers[i]);
        if (numbers.size() == 2 && i == 1)
            out += u" & ";
        else if (numbers.size() > 2 && i + 1 == numbers.size())
            out += u"& ";
        out += one;
        if (numbers.size() > 2 && i + 1 < numbers.size())
            out += u", ";
    }
    return out;
}

} // namespace

// The scrolling client area that holds the form's controls.
class CSurveyArea : public CView
{
public:
    explicit CSurveyArea(CDisplaySurveyWnd& owner) : m_owner(owner) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_HSCROLL:
        case WM_VSCROLL:
            // A zero lParam means the area's own scroll bars; messages from a scroll bar control
            // go on to the base class.
            if (lParam == 0) {
                m_owner.m_scroller.OnScroll(message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam),
                                            static_cast<short>(HIWORD(wParam)));
                return 0;
            }
            break;
        case WM_MOUSEWHEEL:
            // The cast keeps the sign of the wheel distance: 0xFF88 is -120, a turn towards the
            // user, and not 65416.
            m_owner.m_scroller.OnMouseWheel(static_cast<short>(HIWORD(wParam)));
            return 0;
        case WM_SIZE: {
            // The base class handles the new size first, so the scroller works from the size that
            // now applies.
            const LRESULT result = CView::WindowProc(message, wParam, lParam);
            m_owner.m_scroller.OnSize();
            return result;
        }
        default:
            break;
        }
        return CView::WindowProc(message, wParam, lParam);
    }
    void OnDraw(QPainter* dc) override { dc->fillRect(GetWidget()->rect(), Qt::white); }

private:
    CDisplaySurveyWnd& m_owner;
};

CDisplaySurveyWnd::CDisplaySurveyWnd(CSurveyConfig* survey, CWnd* parent, bool readOnly, bool hideAnswers,
                                     bool showDone, bool showCancel, bool topMost)
    : CDialog(IDD_DISPLAY_SURVEY, parent), m_readOnly(readOnly), m_hideAnswers(hideAnswers), m_showDone(showDone),
      m_topMost(topMost), m_showCancel(showCancel), m_survey(survey)
{
    // Done in the constructor, so the template is known before either Create call or a modal run
    // needs it.
    RegisterTemplate();
}

CDisplaySurveyWnd::CDisplaySurveyWnd(CSurveyConfig* survey, bool readOnly)
    : CDisplaySurveyWnd(survey, nullptr, readOnly, false, false, false, false)
{
}

CDisplaySurveyWnd::~CDisplaySurveyWnd()
{
    // Wrappers are detached before their widgets go, so that none is left holding a deleted
    // widget. Deleting the window's widget at the end takes its remaining Qt children with it.
    ClearControls();
    if (m_area)
        m_area->Detach();
    if (QWidget* widget = Detach())
        delete widget;
}

BOOL CDisplaySurveyWnd::Create(CWnd* parent)
{
    if (!CreateFromTemplate(parent ? parent->GetWidget() : nullptr))
        return FALSE;
    // OnInitDialog, reached through this message, builds the form; until then the window is empty.
    SendMessage(WM_INITDIALOG);
    return TRUE;
}

BOOL CDisplaySurveyWnd::Create(QWidget* parent, const QRect& rect, UINT id)
{
    if (GetWidget() || !parent || !m_survey)
        return FALSE;
    // Must be set before WM_INITDIALOG is sent, because OnInitDialog skips the topmost flag and
    // the width limit for an embedded form.
    m_child = true;
    m_topMost = false;
    if (!CreateFromTemplate(parent))
        return FALSE;
    QWidget* widget = GetWidget();
    // Turns the dialog into an ordinary child widget. Changing flags or parent hides a widget in
    // Qt, which is why show() comes at the end.
    widget->setWindowFlags(Qt::Widget);
    widget->setParent(parent);
    // The size limits are lifted first; otherwise they could keep setGeometry from applying the
    // caller's rectangle.
    widget->setMinimumSize(0, 0);
    widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    widget->setGeometry(rect);
    widget->setObjectName(QString::number(id));
    SendMessage(WM_INITDIALOG);
    widget->show();
    return TRUE;
}

QWidget* CDisplaySurveyWnd::GetFormWidget() const
{
    return m_area ? m_area->GetChildParent() : nullptr;
}

void CDisplaySurveyWnd::EnsureArea()
{
    QWidget* widget = GetWidget();
    // Both OnInitDialog and BuildControls call this, so a second call must leave the existing area
    // alone.
    if (m_area || !widget)
        return;
    // The window gets a sizing border: only its width is capped.
    widget->setMinimumSize(0, 0);
    widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    widget->resize(widget->size());
    m_area = std::make_unique<CSurveyArea>(*this);
    m_area->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                   CRect(QRect(QPoint(0, 0), widget->size())), this, 0);
    m_area->GetWidget()->setObjectName(QStringLiteral("SurveyArea"));
    m_area->GetWidget()->setAutoFillBackground(true);
    QPalette palette = m_area->GetWidget()->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_area->GetWidget()->setPalette(palette);
    m_area->GetChildParent()->setPalette(palette);
    m_area->GetChildParent()->setAutoFillBackground(true);
    // The scroller is attached last, when the area's window exists.
    m_scroller.AttachWnd(m_area.get());
}

BOOL CDisplaySurveyWnd::OnInitDialog()
{
    CDialog::OnInitDialog();
    QWidget* widget = GetWidget();
    if (!m_child) {
        if (m_topMost)
            widget->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    // The width at creation becomes the upper limit. It is set after EnsureArea, which lifts the
    // maximum size and would undo it.
    m_maxTrackWidth = widget->width();
    EnsureArea();
    if (!m_child)
        widget->setMaximumWidth(m_maxTrackWidth);
    BuildControls();
    widget->setFocus();
    return TRUE;
}

void CDisplaySurveyWnd::SetSurvey(CSurveyConfig* survey)
{
    // When the survey and its answers are equal, the old pointer stays in use, so the old object
    // must stay alive. A change of survey shows on the form when BuildControls next runs.
    if (m_survey && survey && m_survey->EqualsWithAnswers(*survey))
        return;
    m_survey = survey;
}

void CDisplaySurveyWnd::ClearControls()
{
    for (auto& control : m_controls) {
        // The wrapper lets go of its widget before the widget is deleted; the wrappers themselves
        // go with the clear() below.
        if (QWidget* widget = control->Detach())
            delete widget;
    }
    m_controls.clear();
    for (auto* button : {m_done.get(), m_cancel.get()})
        if (button)
            delete button->Detach();
    m_done.reset();
    m_cancel.reset();
    // The records and m_richEdit refer to the widgets just deleted, so they must be emptied too.
    m_questionControls.clear();
    m_richEdit = nullptr;
}

void CDisplaySurveyWnd::BuildControls()
{
    // The form is always rebuilt from nothing. Without this, a second call would add a second set
    // of controls with the same ids.
    ClearControls();
    EnsureArea();
    m_scroller.ScrollToOrigin(true, true);
    if (!m_survey || !m_area)
        return;
    QWidget* form = m_area->GetChildParent();

    // Fonts from the dialog's: normal, instructions (italic, a point larger),
    // heading (bold, three points larger).
    const QFont base = GetWidget()->font();
    // Qt reports -1 for a font sized in pixels, and 9 points stands in then. From 9, the
    // instructions get 10 and the headings 12.
    const qreal points = base.pointSizeF() > 0 ? base.pointSizeF() : 9;
    QFont normal = base;
    normal.setStyleStrategy(QFont::PreferAntialias);
    QFont instructions = normal;
    instructions.setItalic(true);
    instructions.setPointSizeF(points + 1);
    QFont heading = normal;
    heading.setBold(true);
    heading.setPointSizeF(points + 3);
    m_normalFont.DeleteObject();
    m_instructionsFont.DeleteObject();
    m_headingFont.DeleteObject();
    m_normalFont.CreateFromQFont(normal);
    m_instructionsFont.CreateFromQFont(instructions);
    m_headingFont.CreateFromQFont(heading);

    // The labels share one id, as they are not looked up later. Each wrapper goes into m_controls,
    // which keeps it until ClearControls.
    auto addStatic = [&](const QString& text, const QFont& font, const QRect& rect, bool wrap) {
        auto control = std::make_unique<CStatic>();
        control->Create(CString(text), WS_CHILD | WS_VISIBLE, CRect(rect), form, IDC_SURVEY_STATIC);
        control->GetWidget()->setFont(font);
        if (auto* label = control->GetLabel()) {
            label->setWordWrap(wrap);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
        control->GetWidget()->show();
        m_controls.push_back(std::move(control));
    };

    int top = kMargin;
    int left = kMargin;
    // bottom and widest follow the lowest and rightmost edge placed so far; the next control and
    // the final content size are worked out from them.
    int bottom = top;
    int widest = 0;

    CArray<CBaseConfigItemAnswer> answers;
    m_survey->GetAnswers(answers);
    const INT_PTR count = m_survey->GetQuestionCount();
    {
        // Without questions, a notice in the normal font on a single line takes the place of the
        // instructions.
        const QString text = count > 0 ? m_survey->GetInstructions().qt() : Text(IDS_NO_SURVEY_DEFINED).qt();
        const QFont& font = count > 0 ? instructions : normal;
        const QSize size = Measure(font, text, count > 0);
        addStatic(text, font, QRect(QPoint(left, top), size), count > 0);
        bottom = top + size.height();
        widest = left + size.width();
    }

    int nextId = IDC_SURVEY_FIRST_ANSWER;
    for (INT_PTR i = 0; i < count; ++i) {
        const CUserSurveyItem& question = m_survey->GetQuestion(i);
        const DWORD style = question.GetStyle();
        left = kMargin;
        // The line is left out just above a first question without instructions, which then starts
        // at the top margin.
        if (i != 0 || !m_survey->GetInstructions().IsEmpty()) {
            const QFontMetrics metrics(normal);
            const int underscore = std::max(1, metrics.horizontalAdvance(QLatin1Char('_')));
            // Fills about 400 pixels: at 7 pixels per underscore that is 57 of them, or 399
            // pixels. The lower limit of 1 above prevents a division by zero.
            const QString line(400 / underscore, QLatin1Char('_'));
            auto separator = std::make_unique<CColorStatic>();
            auto* label = new QLabel(line, form);
            label->setObjectName(QString::number(IDC_SURVEY_STATIC));
            label->setFont(normal);
            label->setGeometry(kMargin, bottom + 15, metrics.horizontalAdvance(line), 20);
            separator->SubclassWindow(label);
            separator->SetTextColor(RGB(0xA0, 0xA0, 0xA0));
            label->show();
            m_controls.push_back(std::move(separator));
            top = bottom + 50;
        }
        // The ids are added in the order of the choices, with a text box last. CollectAnswers
        // relies on this, taking the position as the choice number.
        QuesIDs record;
        record.question = static_cast<int>(i);
        const int questionTop = top;

        CString number;
        number.Format(u"%d. ", static_cast<int>(i + 1));
        const QSize numberSize = Measure(heading, number.qt(), true);
        addStatic(number.qt(), heading, QRect(QPoint(left, top), numberSize), true);
        bottom = top + numberSize.height();
        left += numberSize.width();
        const QSize textSize = Measure(heading, question.GetQuestion().qt(), true);
        addStatic(question.GetQuestion().qt(), heading, QRect(QPoint(left, top), textSize), true);
        bottom = top + textSize.height();
        widest = std::max(widest, left + textSize.width());

        // A survey may hold fewer answers than questions; the rest are shown as unanswered.
        const CBaseConfigItemAnswer answer = i < answers.GetSize() ? answers[i] : CBaseConfigItemAnswer();
        auto chosen = [&](INT_PTR index) {
            for (INT_PTR k = 0; k < answer.m_choices.GetSize(); ++k)
                if (answer.m_choices[k] == index)
                    return true;
            return false;
        };
        CStringArray choices;
        question.GetChoices(choices);
        auto addAnswer = [&](QAbstractButton* button, bool first) {
            const int id = nextId;
            nextId = NextAnswerId(nextId);
            button->setObjectName(QString::number(id));
            button->setFont(normal);
            button->setProperty(kQuestionTop, questionTop);
            button->setEnabled(!m_readOnly);
            // Tab stops at the first control of a group; the arrow keys handled in
            // PreTranslateMessage reach the others.
            button->setFocusPolicy(first ? Qt::StrongFocus : Qt::ClickFocus);
            // Qt would make radio buttons under the same parent exclude each other, and all
            // questions share the form. OnAnswerClicked does this per question instead.
            if (auto* radio = qobject_cast<QRadioButton*>(button))
                radio->setAutoExclusive(false);
            auto control = std::make_unique<CButton>();
            control->SubclassWindow(button);
            control->SetDlgCtrlID(id);
            // Turns the Qt signal into the message OnCommand expects. With the button as context,
            // the connection ends when the button is deleted.
            QObject::connect(button, &QAbstractButton::clicked, button, [this, id, button] {
                SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                            reinterpret_cast<LPARAM>(button));
            });
            button->show();
            record.ids.push_back(id);
            m_controls.push_back(std::move(control));
        };
        const bool firstChosen = answer.m_choices.GetSize() > 0;
        // The free-text bit is masked out, so a scale is laid out the same way with or without a
        // text box below it.
        if ((style & ~kSurveyStyleFreeform) == (kSurveyStyleScale | kSurveyStyleSelectOne)) {
            top = bottom + 30;
            const QSize low = Measure(normal, question.GetRadioMinLabel().qt(), false);
            addStatic(question.GetRadioMinLabel().qt(), normal, QRect(QPoint(25, top), low), false);
            bottom = top + low.height();
            int right = 25 + low.width();
            for (INT_PTR c = 0; c < choices.GetSize(); ++c) {
                auto* radio = new QRadioButton(form);
                // With a low label 40 wide, right is 65, the first button covers 75 to 89 and the
                // next starts at 99.
                const int radioLeft = right + 10;
                radio->setGeometry(radioLeft, top, 14, std::max(1, bottom - top));
                tavex::win::SetWidgetStyle(radio, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON |
                                                      (c == 0 ? WS_GROUP | WS_TABSTOP : 0));
                radio->setChecked(!m_hideAnswers && firstChosen && answer.m_choices[0] == c);
                addAnswer(radio, c == 0);
                const bool ten = choices[c] == Text(IDS_SURVEY_SCALE_TEN);
                // The number sits above its button: for a button at 75 it starts at 78, while the
                // wider ten starts at 74. Both end at 89.
                const int labelLeft = radioLeft + 3 - (ten ? 4 : 0);
                addStatic(choices[c].qt(), normal, QRect(labelLeft, bottom - 35, radioLeft + 14 - labelLeft, 15),
                          false);
                right = radioLeft + 14;
            }
            const QSize high = Measure(normal, question.GetRadioMaxLabel().qt(), false);
            addStatic(question.GetRadioMaxLabel().qt(), normal, QRect(QPoint(right + 10, top), high), false);
            widest = std::max(widest, right + 10 + high.width());
        } else if (style & (kSurveyStyleSelectOne | kSurveyStyleSelectMultiple)) {
            // If both selection bits are set, single choice wins and radio buttons are made.
            const bool many = !(style & kSurveyStyleSelectOne);
            bottom += 15;
            for (INT_PTR c = 0; c < choices.GetSize(); ++c) {
                top = bottom + 10;
                const QSize size = Measure(normal, choices[c].qt(), false);
                QAbstractButton* button = many ? static_cast<QAbstractButton*>(new QCheckBox(choices[c].qt(), form))
                                               : new QRadioButton(choices[c].qt(), form);
                button->setGeometry(35, top, size.width() + 20, std::max(size.height(), 16));
                tavex::win::SetWidgetStyle(button, WS_CHILD | WS_VISIBLE | (many ? BS_CHECKBOX : BS_RADIOBUTTON) |
                                                       (c == 0 ? WS_GROUP | WS_TABSTOP : 0));
                if (!m_hideAnswers)
                    button->setChecked(many ? chosen(c) : (firstChosen && answer.m_choices[0] == c));
                addAnswer(button, c == 0);
                // QRect::bottom() is the last row inside the rectangle, so 1 is added: a button at
                // 100 with height 16 ends at 116.
                bottom = button->geometry().bottom() + 1;
                widest = std::max(widest, 35 + size.width() + 20);
            }
        }
        // Not an else: a text box can follow the choices of the same question or stand alone.
        if (style & kSurveyStyleFreeform) {
            auto edit = std::make_unique<CRichEditCtrl>();
            const int id = nextId;
            nextId = NextAnswerId(nextId);
            edit->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL |
                             ES_WANTRETURN | WS_TABSTOP,
                         CRect(25, bottom + 25, 400, bottom + 25 + 80), form, id);
            edit->GetWidget()->setObjectName(QString::number(id));
            edit->GetWidget()->setProperty(kQuestionTop, questionTop);
            edit->GetWidget()->setFont(normal);
            // A limit of zero or less leaves the control's own limit in place.
            if (question.GetEditLimit() > 0)
                edit->LimitText(question.GetEditLimit());
            if (!m_hideAnswers && answer.HasAnswer())
                edit->GetTextEdit()->setPlainText(answer.m_editAnswer.qt());
            edit->EnableWindow(!m_readOnly);
            edit->GetWidget()->show();
            bottom = bottom + 25 + 80;
            widest = std::max(widest, 400);
            m_richEdit = edit->GetWidget();
            // The text box's id must come after the choices, since CollectAnswers reads the text
            // from the last id.
            record.ids.push_back(id);
            m_controls.push_back(std::move(edit));
        }
        m_questionControls.push_back(std::move(record));
    }

    if (m_showDone) {
        top = bottom + 30;
        // Centres the 60-wide button but starts it no further right than 300: a width of 400 gives
        // 170, while 700 would give 320 and is held at 300.
        const int doneLeft = std::min(widest / 2 - 30, 300);
        auto makeButton = [&](int id, const CString& text, int x) {
            auto* push = new QPushButton(text.qt(), form);
            push->setObjectName(QString::number(id));
            push->setFont(normal);
            // Keeps Enter from pressing a button just because it is an auto-default one in a
            // dialog.
            push->setAutoDefault(false);
            push->setGeometry(x, top, 60, 25);
            tavex::win::SetWidgetStyle(push, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP);
            QObject::connect(push, &QAbstractButton::clicked, push, [this, id, push] {
                SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(push));
            });
            push->show();
            auto button = std::make_unique<CButton>();
            button->SubclassWindow(push);
            return button;
        };
        m_done = makeButton(IDC_SURVEY_DONE, Text(m_readOnly ? IDS_SURVEY_CLOSE : IDS_SURVEY_DONE), doneLeft);
        widest = std::max(widest, doneLeft + 60);
        if (m_showCancel) {
            m_cancel = makeButton(IDC_SURVEY_CANCEL, Text(IDS_SURVEY_CANCEL), doneLeft + 70);
            widest = std::max(widest, doneLeft + 130);
        }
        bottom = top + 25;
    }
    const QSize content(widest + 20, bottom + 30);
    // The form is at least as large as the visible area, while the scroller is given the true
    // content size, so the stretched part adds nothing to scroll.
    form->resize(content.expandedTo(m_area->GetWidget()->size()));
    m_scroller.SetContentSize(content.width(), content.height());
}

QWidget* CDisplaySurveyWnd::AnswerControl(int id) const
{
    QWidget* form = GetFormWidget();
    if (!form)
        return nullptr;
    // Controls are found by object name, which BuildControls sets to the decimal id. The result is
    // null if the form holds no such control.
    for (QWidget* child : form->findChildren<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly))
        return child;
    return nullptr;
}

bool CDisplaySurveyWnd::CollectAnswers()
{
    for (const QuesIDs& record : m_questionControls) {
        if (record.question >= m_survey->GetAnswerCount())
            continue;
        // Choices are added one by one, so the old ones must go first, or collecting twice would
        // record them twice.
        m_survey->ClearAnswer(record.question);
        const DWORD style = m_survey->GetQuestion(record.question).GetStyle();
        for (size_t k = 0; k < record.ids.size(); ++k) {
            // The position is the choice number: a checked third button adds choice 2. A text box
            // is no button, so the cast skips it.
            if (auto* button = qobject_cast<QAbstractButton*>(AnswerControl(record.ids[k]));
                button && button->isChecked())
                m_survey->AddAnswerChoice(record.question, static_cast<LONG>(k));
        }
        if ((style & kSurveyStyleFreeform) && !record.ids.empty()) {
            if (auto* edit = qobject_cast<QTextEdit*>(AnswerControl(record.ids.back())))
                m_survey->SetAnswerText(record.question, CString(edit->toPlainText()));
        }
    }
    std::vector<int> unanswered;
    // Question numbers start at 1, as on the form.
    for (INT_PTR i = 0; i < m_survey->GetAnswerCount(); ++i)
        if (!m_survey->HasAnswer(i))
            unanswered.push_back(static_cast<int>(i + 1));
    if (unanswered.empty())
        return true;
    CString question;
    question.Format(Text(unanswered.size() == 1 ? IDS_SURVEY_UNANSWERED_ONE : IDS_SURVEY_UNANSWERED_MANY),
                    JoinNumbers(unanswered).GetString());
    // No lets the caller go on despite the gaps; another reply returns false and the form stays
    // open. The answers are already in the survey either way.
    return AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDNO;
}

bool CDisplaySurveyWnd::ReadAnswers()
{
    if (!m_survey)
        return false;
    // A read-only form has nothing to collect and always succeeds. If the answers were hidden,
    // they are reset in the survey as well.
    if (m_readOnly) {
        if (m_hideAnswers)
            m_survey->ResetAnswers();
        return true;
    }
    return CollectAnswers();
}

bool CDisplaySurveyWnd::SaveAnswers()
{
    // Posted rather than sent, so the main window's handler doesn't run inside this call. The
    // window doesn't notify itself when it is the main window.
    if (CWnd* main = AfxGetMainWnd(); main && main != this)
        main->PostMessage(WM_SURVEY_CLOSED);
    return ReadAnswers();
}

void CDisplaySurveyWnd::OnOK()
{
    if (SaveAnswers())
        EndDialog(IDOK);
}

void CDisplaySurveyWnd::OnCancel()
{
    // Without a Cancel button, closing the window counts as Done and goes through the same check
    // for unanswered questions.
    if (m_showCancel)
        EndDialog(IDCANCEL);
    else
        OnOK();
}

void CDisplaySurveyWnd::OnAnswerClicked(int id)
{
    for (const QuesIDs& record : m_questionControls) {
        if (std::find(record.ids.begin(), record.ids.end(), id) == record.ids.end())
            continue;
        // Check boxes are passed over by the cast. With Qt's own exclusion off, clicking a checked
        // radio button unchecks it, and setting it here checks it again.
        for (int other : record.ids) {
            // Radio buttons exclude each other within their question only.
            if (auto* radio = qobject_cast<QRadioButton*>(AnswerControl(other)))
                radio->setChecked(other == id);
        }
        return;
    }
}

void CDisplaySurveyWnd::ScrollIntoView(QWidget* control)
{
    if (m_readOnly || !control || !m_area)
        return;
    // Skip
    const SIZE page = m_scroller.GetPageSize();
    // A page height of zero means there is no visible area to scroll within yet.
    if (page.cy == 0)
        return;
    const int pos = m_scroller.GetScrollPos().y;
    // In content coordinates: the form widget itself moves as it scrolls.
    const QRect content = control->geometry();
    if (content.bottom() + 1 > pos + page.cy) {
        // Scrolls just far enough: with a page of 300 at position 0, a control ending at 350 moves
        // the form to 50.
        m_scroller.OnScroll(SB_VERT, SB_THUMBPOSITION, content.bottom() + 1 - page.cy);
    } else if (content.top() < pos) {
        // When scrolling up, the question's heading is brought into view along with the control. A
        // value of 0, also read when the property is missing, falls back to the control's own top.
        const int questionTop = control->property(kQuestionTop).toInt();
        m_scroller.OnScroll(SB_VERT, SB_THUMBPOSITION, questionTop != 0 ? questionTop : content.top());
    }
    GetWidget()->update();
}

BOOL CDisplaySurveyWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    BOOL handled = FALSE;
    if (id == IDC_SURVEY_DONE) {
        OnOK();
        handled = TRUE;
    } else if (id == IDC_SURVEY_CANCEL) {
        OnCancel();
        handled = TRUE;
    } else if (id >= IDC_SURVEY_FIRST_ANSWER && code == BN_CLICKED && AnswerControl(id)) {
        OnAnswerClicked(id);
        handled = TRUE;
    } else {
        handled = CDialog::OnCommand(wParam, lParam);
    }
    // Ids without a widget on the form give null here, which ScrollIntoView ignores.
    if (code == BN_CLICKED || code == 4 || code == 6 || code == 0x100)
        ScrollIntoView(AnswerControl(id));
    return handled;
}

BOOL CDisplaySurveyWnd::PreTranslateMessage(MSG* msg)
{
    if (msg->message != WM_KEYDOWN)
        return CDialog::PreTranslateMessage(msg);
    const WPARAM key = msg->wParam;
    const bool forward = key == VK_RIGHT || key == VK_DOWN;
    if (!forward && key != VK_LEFT && key != VK_UP)
        return CDialog::PreTranslateMessage(msg);
    QWidget* focus = QApplication::focusWidget();
    // The focus may lie in a widget nested inside an answer control, so this climbs to the form's
    // direct child, which carries the id as its name. It ends at null when the focus is outside
    // the form.
    while (focus && focus->parentWidget() != GetFormWidget())
        focus = focus->parentWidget();
    if (!focus)
        return FALSE;
    const int id = focus->objectName().toInt();
    for (const QuesIDs& record : m_questionControls) {
        auto at = std::find(record.ids.begin(), record.ids.end(), id);
        if (at == record.ids.end())
            continue;
        const bool inText = qobject_cast<QTextEdit*>(focus) != nullptr;
        // Moving forward stops at the last control of the question and doesn't enter a text box.
        // Focus moves without checking anything.
        if (forward && at + 1 != record.ids.end()) {
            QWidget* next = AnswerControl(*(at + 1));
            if (next && !qobject_cast<QTextEdit*>(next)) {
                next->setFocus(Qt::TabFocusReason);
                ScrollIntoView(next);
            }
        } else if (!forward && at != record.ids.begin() && !inText) {
            if (QWidget* previous = AnswerControl(*(at - 1))) {
                previous->setFocus(Qt::BacktabFocusReason);
                ScrollIntoView(previous);
            }
        }
        // Free-text boxes keep their own arrow keys.
        return inText ? FALSE : TRUE;
    }
    return FALSE;
}

LRESULT CDisplaySurveyWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: {
        const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
        // The area may not exist yet when the first size message arrives. Afterwards it is kept as
        // large as the window.
        if (m_area && GetWidget())
            m_area->MoveWindow(0, 0, GetWidget()->width(), GetWidget()->height());
        return result;
    }
    case WM_MOUSEWHEEL:
        // Wheel turns that reach the window itself scroll the same form as those over the area.
        m_scroller.OnMouseWheel(static_cast<short>(HIWORD(wParam)));
        return 0;
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
