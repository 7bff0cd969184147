#include <configeditor/DisplaySurveyWnd.h>

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>

namespace {
constexpr DWORD kSelectOne = 0x1;
constexpr DWORD kSelectMany = 0x2;
} // namespace

CDisplaySurveyWnd::CDisplaySurveyWnd(CSurveyConfig* survey, bool readOnly) : m_survey(survey), m_readOnly(readOnly) {}

CDisplaySurveyWnd::~CDisplaySurveyWnd()
{
    QWidget* widget = Detach();
    delete widget;
}

BOOL CDisplaySurveyWnd::Create(QWidget* parent, const QRect& rect, UINT id)
{
    if (GetWidget() || !parent || !m_survey)
        return FALSE;
    auto* area = new QScrollArea(parent);
    area->setObjectName(QString::number(id));
    area->setGeometry(rect);
    area->setWidgetResizable(true);
    auto* inner = new QWidget(area);
    auto* form = new QFormLayout(inner);
    CArray<CBaseConfigItemAnswer> answers;
    m_survey->GetAnswers(answers);
    for (INT_PTR q = 0; q < m_survey->GetQuestionCount(); ++q) {
        const CUserSurveyItem& question = m_survey->GetQuestion(q);
        const CBaseConfigItemAnswer answer = q < answers.GetSize() ? answers[q] : CBaseConfigItemAnswer();
        CStringArray choices;
        question.GetChoices(choices);
        QWidget* control = nullptr;
        if (question.GetStyle() & kSelectMany) {
            auto* list = new QListWidget(inner);
            for (INT_PTR c = 0; c < choices.GetSize(); ++c) {
                auto* item = new QListWidgetItem(choices[c].qt(), list);
                bool chosen = false;
                for (INT_PTR k = 0; k < answer.m_choices.GetSize(); ++k)
                    chosen = chosen || answer.m_choices[k] == c;
                item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
            }
            control = list;
        } else if ((question.GetStyle() & kSelectOne) && choices.GetSize() > 0) {
            auto* combo = new QComboBox(inner);
            combo->addItem(QString());
            for (INT_PTR c = 0; c < choices.GetSize(); ++c)
                combo->addItem(choices[c].qt());
            combo->setCurrentIndex(answer.m_choices.GetSize() > 0 ? static_cast<int>(answer.m_choices[0]) + 1 : 0);
            control = combo;
        } else {
            auto* edit = new QLineEdit(answer.m_editAnswer.qt(), inner);
            edit->setMaxLength(std::max<LONG>(1, question.GetEditLimit()));
            control = edit;
        }
        control->setObjectName(QStringLiteral("answer%1").arg(q));
        control->setEnabled(!m_readOnly);
        auto* label = new QLabel(question.GetQuestion().qt(), inner);
        label->setWordWrap(true);
        form->addRow(label, control);
        m_answers.push_back(control);
    }
    area->setWidget(inner);
    if (!Attach(area)) {
        delete area;
        return FALSE;
    }
    return TRUE;
}

bool CDisplaySurveyWnd::ReadAnswers()
{
    if (!m_survey)
        return false;
    CArray<CBaseConfigItemAnswer> answers;
    for (QWidget* control : m_answers) {
        CBaseConfigItemAnswer answer;
        if (auto* list = qobject_cast<QListWidget*>(control)) {
            for (int c = 0; c < list->count(); ++c)
                if (list->item(c)->checkState() == Qt::Checked)
                    answer.m_choices.Add(c);
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            if (combo->currentIndex() > 0)
                answer.m_choices.Add(combo->currentIndex() - 1);
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            answer.m_editAnswer = CString(edit->text());
        }
        answers.Add(answer);
    }
    m_survey->SetAnswers(answers);
    return true;
}
