/*
 * Stores a survey as two parallel lists, questions and answers, where answer i belongs to question
 * i. Adding or removing a question changes both lists, while moving one changes only the
 * questions, and a document may bring fewer answers than questions. Questions and answers are
 * written as two sibling elements, each with a count that drives the reading loop. Comparison
 * comes in two strengths, with and without the answers.
 */
#include <config/SurveyConfig.h>

#include <config/ConfigText_p.h>
#include <resources/manager/config_ids.h>

#include <algorithm>

using namespace tavex::config;

// ---- questions ----

CBaseConfigItem::~CBaseConfigItem() = default;

// Compares texts case-sensitively and choices in order. The edit limit counts for every style, the
// two end labels only for a scale question.
bool CBaseConfigItem::Equals(const CBaseConfigItem& other) const
{
    if (m_question != other.m_question || m_style != other.m_style ||
        m_choices.GetSize() != other.m_choices.GetSize() || m_editLimit != other.m_editLimit)
        return false;
    for (INT_PTR i = 0; i < m_choices.GetSize(); ++i) {
        if (m_choices[i] != other.m_choices[i])
            return false;
    }
    // The styles are equal at this point, so testing this side's style covers both.
    if ((m_style & kSurveyStyleScale) && (m_radioMin != other.m_radioMin || m_radioMax != other.m_radioMax))
        return false;
    return true;
}

bool CUserSurveyItem::WriteXml(QVXXmlString& doc) const
{
    doc.OpenElement(u"Item");
    doc.AddElement(u"Style", 5, m_style);
    // Empty texts and an empty choice list are left out of the document, so the reader has to take
    // a missing element as empty.
    if (!m_question.IsEmpty())
        doc.AddElement(u"Question", 1, HtmlEscaped(m_question));
    if (m_choices.GetSize() > 0) {
        doc.OpenElement(u"Choices");
        doc.AddElement(u"Count", 2, static_cast<int>(m_choices.GetSize()));
        for (INT_PTR i = 0; i < m_choices.GetSize(); ++i)
            doc.AddElement(u"Item", 1, HtmlEscaped(m_choices[i]));
        doc.CloseElement(u"Choices");
    }
    if (!m_radioMin.IsEmpty())
        doc.AddElement(u"RadioMin", 1, HtmlEscaped(m_radioMin));
    if (!m_radioMax.IsEmpty())
        doc.AddElement(u"RadioMax", 1, HtmlEscaped(m_radioMax));
    // The limit is stored for freeform questions only; the reader requires it there and gives
    // other questions the default of 260.
    if (m_style & kSurveyStyleFreeform)
        doc.AddElement(u"EditLimit", 2, m_editLimit);
    doc.CloseElement(u"Item");
    return true;
}

// With find set, looks for an "Item" element inside doc; without it, doc is already the content of
// the item, as when CSurveyConfig::ReadXml has extracted it. A false result can leave the question
// partly filled, so the caller should drop it.
bool CUserSurveyItem::ReadXml(QVXXmlString& doc, bool find)
{
    QVXXmlString found;
    if (find && !FindChild(doc, u"Item", found))
        return false;
    QVXXmlString& item = find ? found : doc;

    // The style is required for every question because it decides below whether an edit limit must
    // follow.
    if (!ReadNumber(item, u"Style", m_style, 5))
        return false;
    // The writer leaves an empty question text out.
    m_question.Empty();
    ReadHtmlText(item, u"Question", m_question);

    m_choices.RemoveAll();
    QVXXmlString choices;
    int count = 0;
    // A question without a choice list, or with a list lacking its count, reads as one without
    // choices. A count larger than the list fails: with a count of 3 and two items, the third
    // search returns false.
    if (FindChild(item, u"Choices", choices) && ReadNumber(choices, u"Count", count, 2)) {
        int cursor = 0;
        for (int i = 0; i < count; ++i) {
            CString choice;
            if (!FindHtmlText(choices, u"Item", choice, cursor))
                return false;
            m_choices.Add(choice);
        }
    }

    // The labels are optional, so the results of the two reads are ignored; emptying first removes
    // labels from an earlier use of this object.
    m_radioMin.Empty();
    m_radioMax.Empty();
    ReadHtmlText(item, u"RadioMin", m_radioMin);
    ReadHtmlText(item, u"RadioMax", m_radioMax);

    m_editLimit = kSurveyDefaultEditLimit;
    if (m_style & kSurveyStyleFreeform)
        return ReadNumber(item, u"EditLimit", m_editLimit, 2);
    return true;
}

// ---- answers ----

void CBaseConfigItemAnswer::Clear()
{
    m_editAnswer.Empty();
    m_choices.RemoveAll();
}

bool CBaseConfigItemAnswer::Equals(const CBaseConfigItemAnswer& other) const
{
    if (m_editAnswer != other.m_editAnswer || m_choices.GetSize() != other.m_choices.GetSize())
        return false;
    // Sorted copies make the order irrelevant and leave both answers untouched: 3, 1 equals 1, 3.
    // Repeats still count, so 1, 1 differs from 1, 2.
    std::vector<LONG> mine(m_choices.GetData(), m_choices.GetData() + m_choices.GetSize());
    std::vector<LONG> theirs(other.m_choices.GetData(), other.m_choices.GetData() + other.m_choices.GetSize());
    std::sort(mine.begin(), mine.end());
    std::sort(theirs.begin(), theirs.end());
    return mine == theirs;
}

void CBaseConfigItemAnswer::WriteXml(QVXXmlString& doc) const
{
    doc.OpenElement(u"Item");
    // An unanswered question still writes its "Item" element, which keeps later answers at the
    // index of their question.
    if (m_choices.GetSize() > 0) {
        doc.OpenElement(u"Answers");
        doc.AddElement(u"Count", 2, static_cast<int>(m_choices.GetSize()));
        for (INT_PTR i = 0; i < m_choices.GetSize(); ++i)
            doc.AddElement(u"Item", 2, m_choices[i]);
        doc.CloseElement(u"Answers");
    }
    if (!m_editAnswer.IsEmpty())
        doc.AddElement(u"EditAnswer", 1, HtmlEscaped(m_editAnswer));
    doc.CloseElement(u"Item");
}

bool CBaseConfigItemAnswer::ReadXml(QVXXmlString& item)
{
    // Choices are appended below, so the old ones have to go first.
    Clear();
    ReadHtmlText(item, u"EditAnswer", m_editAnswer);
    QVXXmlString answers;
    int count = 0;
    // Missing text or choices are no failure, since the writer omits them when empty; only a list
    // shorter than its count is.
    if (FindChild(item, u"Answers", answers) && ReadNumber(answers, u"Count", count, 2)) {
        int cursor = 0;
        for (int i = 0; i < count; ++i) {
            LONG choice = 0;
            if (!answers.ReadValue(u"Item", choice, cursor, 2))
                return false;
            m_choices.Add(choice);
        }
    }
    return true;
}

// ---- the survey ----

void CSurveyConfig::Clear()
{
    // The owner pointer is kept; everything else returns to the state of a new survey.
    m_questions.RemoveAll();
    m_answers.RemoveAll();
    m_instructions.Empty();
    m_type = kSurveyTypeNone;
}

void CSurveyConfig::SetDefaultSusSurvey()
{
    // Both lists are emptied because AddQuestion appends to each of them.
    m_questions.RemoveAll();
    m_answers.RemoveAll();
    m_type = kSurveyTypeStandard;
    for (UINT n = 0; n < 10; ++n) {
        CUserSurveyItem question;
        question.SetStyle(kSurveyStyleScale | kSurveyStyleSelectOne);
        // The statements need ten consecutive resource ids, and the choices below five.
        question.SetQuestion(ResourceText(IDS_SUS_STATEMENT_FIRST + n));
        for (UINT c = 0; c < 5; ++c)
            question.AddChoice(ResourceText(IDS_SURVEY_SCALE_CHOICE_FIRST + c));
        question.SetRadioMinLabel(ResourceText(IDS_SURVEY_STRONGLY_DISAGREE));
        question.SetRadioMaxLabel(ResourceText(IDS_SURVEY_STRONGLY_AGREE));
        question.SetEditLimit(kSurveyDefaultEditLimit);
        AddQuestion(question);
    }
}

bool CSurveyConfig::AddQuestion(const CUserSurveyItem& question)
{
    // The new answer lines up with the new question only if both lists had the same length before.
    m_answers.Add(CBaseConfigItemAnswer());
    m_questions.Add(question);
    return true;
}

bool CSurveyConfig::RemoveQuestion(INT_PTR index)
{
    if (index < 0 || index >= m_questions.GetSize())
        return false;
    m_questions.RemoveAt(index);
    // There may be fewer answers than questions, for example after reading a document without an
    // answer element.
    if (index < m_answers.GetSize())
        m_answers.RemoveAt(index);
    return true;
}

bool CSurveyConfig::MoveQuestion(INT_PTR from, INT_PTR to)
{
    if (from < 0 || from >= m_questions.GetSize() || to < 0 || to >= m_questions.GetSize())
        return false;
    // A copy is needed because RemoveAt destroys the element. The target is the index in the
    // finished list: moving 0 to 2 in A, B, C first leaves B, C and then gives B, C, A.
    const CUserSurveyItem question = m_questions[from];
    m_questions.RemoveAt(from);
    m_questions.InsertAt(to, question);
    return true;
}

void CSurveyConfig::ResetAnswers()
{
    // Emptying first makes SetSize create new, empty answers; resizing alone would keep the old
    // ones.
    m_answers.RemoveAll();
    m_answers.SetSize(m_questions.GetSize());
}

// Takes the answers only when there is exactly one for each question. Otherwise the present
// answers are lost too: nine answers for ten questions leave ten empty ones and return false.
bool CSurveyConfig::SetAnswers(const CArray<CBaseConfigItemAnswer>& answers)
{
    if (answers.GetSize() != m_questions.GetSize()) {
        ResetAnswers();
        return false;
    }
    m_answers.Copy(answers);
    return true;
}

bool CSurveyConfig::Equals(const CSurveyConfig& other) const
{
    if (m_type != other.m_type || m_instructions != other.m_instructions ||
        m_questions.GetSize() != other.m_questions.GetSize())
        return false;
    for (INT_PTR i = 0; i < m_questions.GetSize(); ++i) {
        if (!m_questions[i].Equals(other.m_questions[i]))
            return false;
    }
    return true;
}

bool CSurveyConfig::EqualsWithAnswers(const CSurveyConfig& other) const
{
    // Each question needs an answer entry on both sides, even an empty one, or the surveys count
    // as different. The check also keeps the indexes below in range; answers beyond the questions
    // are ignored.
    if (!Equals(other) || m_answers.GetSize() < m_questions.GetSize() ||
        other.m_answers.GetSize() < other.m_questions.GetSize())
        return false;
    for (INT_PTR i = 0; i < m_questions.GetSize(); ++i) {
        if (!m_answers[i].Equals(other.m_answers[i]))
            return false;
    }
    return true;
}

bool CSurveyConfig::WriteXml(QVXXmlString& doc) const
{
    doc.OpenElement(u"UserSurveyConfig");
    bool ok = doc.AddElement(u"UserSurveyInstructions", 1, HtmlEscaped(m_instructions));
    ok = doc.AddElement(u"UserSurveyType", 5, m_type) && ok;
    doc.AddElement(u"Count", 2, static_cast<int>(m_questions.GetSize()));
    for (INT_PTR i = 0; i < m_questions.GetSize(); ++i)
        m_questions[i].WriteXml(doc);
    doc.CloseElement(u"UserSurveyConfig");

    // The answers form an element beside the survey's own, not inside it, so the reader has to
    // look for them in doc.
    doc.OpenElement(u"UserSurveyAnswer");
    doc.AddElement(u"Count", 2, static_cast<int>(m_answers.GetSize()));
    for (INT_PTR i = 0; i < m_answers.GetSize(); ++i)
        m_answers[i].WriteXml(doc);
    doc.CloseElement(u"UserSurveyAnswer");
    return ok;
}

bool CSurveyConfig::ReadXml(QVXXmlString& doc)
{
    m_questions.RemoveAll();
    QVXXmlString survey;
    if (!FindChild(doc, u"UserSurveyConfig", survey))
        return false;
    // Missing instructions or a missing type make the result false, but reading goes on and keeps
    // what it finds.
    bool ok = ReadHtmlText(survey, u"UserSurveyInstructions", m_instructions);
    ok = ReadNumber(survey, u"UserSurveyType", m_type, 5) && ok;
    int count = 0;
    // Without a count the loop does not run, and the survey has no questions; that alone is no
    // failure.
    ReadNumber(survey, u"Count", count, 2);
    int cursor = 0;
    for (int i = 0; i < count; ++i) {
        QVXXmlString item;
        // The cursor carries the search position from one item to the next. A missing item ends
        // the loop, since a further search would find none either.
        if (!survey.FindElement(u"Item", item, cursor)) {
            ok = false;
            break;
        }
        CUserSurveyItem question;
        // The item's content is already extracted, hence false for find. An unreadable question is
        // left out, and the ones after it are still read.
        if (question.ReadXml(item, false))
            m_questions.Add(question);
        else
            ok = false;
    }

    QVXXmlString answers;
    // A document without answers is accepted, and the result then depends on the questions part
    // alone.
    if (FindChild(doc, u"UserSurveyAnswer", answers)) {
        int answerCount = 0;
        ReadNumber(answers, u"Count", answerCount, 2);
        int answerCursor = 0;
        for (int i = 0; i < answerCount; ++i) {
            QVXXmlString item;
            if (!answers.FindElement(u"Item", item, answerCursor)) {
                ok = false;
                break;
            }
            CBaseConfigItemAnswer answer;
            if (answer.ReadXml(item))
                m_answers.Add(answer);
            else
                ok = false;
        }
    }
    return ok;
}
