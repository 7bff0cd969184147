/*
 * Checks the survey made of questions, their answers and its XML form. A survey keeps answers in a
 * list parallel to its questions, and many of the tests watch that the two stay the same length
 * when questions are added, removed or reset. RoundTrip writes a survey and reads it into a new
 * one, so that tests can compare both ends. The others edit the written text, or compare surveys
 * with and without their answers.
 */
#include "ConfigTestUtil.h"

#include <config/SurveyConfig.h>

using namespace configtest;

namespace {

// The item gets no choices and keeps the default edit limit; tests that need either set it on the
// result.
CUserSurveyItem Question(LPCWSTR text, DWORD style)
{
    CUserSurveyItem q;
    q.SetQuestion(text);
    q.SetStyle(style);
    return q;
}

CSurveyConfig RoundTrip(const CSurveyConfig& survey)
{
    QVXXmlString doc;
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns one. If reading fails, the document is printed with the failure.
    EXPECT_TRUE(survey.WriteXml(doc));
    CSurveyConfig read;
    EXPECT_TRUE(read.ReadXml(doc)) << U8(doc);
    return read;
}

} // namespace

TEST(Survey, AnEmptySurveyWritesItsEmptyElements)
{
    CSurveyConfig survey;
    QVXXmlString doc;
    ASSERT_TRUE(survey.WriteXml(doc));
    // Questions and answers are written as two elements side by side, each with its own count. The
    // counts are plain decimal while the type is in hex.
    EXPECT_EQ(doc, CString(u"<UserSurveyConfig>\n<UserSurveyInstructions></UserSurveyInstructions>\n"
                           u"<UserSurveyType>0x0</UserSurveyType>\n<Count>0</Count>\n</UserSurveyConfig>\n"
                           u"<UserSurveyAnswer>\n<Count>0</Count>\n</UserSurveyAnswer>\n"));
}

TEST(Survey, UsabilityScalePresetWritesAndReadsBack)
{
    CSurveyConfig survey;
    survey.SetInstructions(u"Please answer & be honest");
    // The preset replaces the questions and the type but leaves the instructions set before it. It
    // also makes one empty answer for each question.
    survey.SetStandardQuestions();
    EXPECT_EQ(survey.GetType(), kSurveyTypeStandard);
    EXPECT_EQ(survey.GetInstructions(), CString(u"Please answer & be honest"));
    ASSERT_EQ(survey.GetQuestionCount(), 10);
    EXPECT_EQ(survey.GetAnswerCount(), 10);

    const CSurveyConfig read = RoundTrip(survey);
    EXPECT_TRUE(read.EqualsWithAnswers(survey));
    EXPECT_EQ(read.GetType(), kSurveyTypeStandard);
    ASSERT_EQ(read.GetQuestionCount(), 10);
    ASSERT_EQ(read.GetAnswerCount(), 10);
    for (INT_PTR i = 0; i < 10; ++i) {
        const CUserSurveyItem& q = read.GetQuestion(i);
        EXPECT_EQ(q.GetStyle(), 0x01000001u);
        EXPECT_EQ(q.GetRadioMinLabel(), CString(u"Strongly Disagree"));
        EXPECT_EQ(q.GetRadioMaxLabel(), CString(u"Strongly Agree"));
        // 260 is the default limit; these questions have no free text, so no limit is written for
        // them and reading falls back to it.
        EXPECT_EQ(q.GetEditLimit(), 260);
        CStringArray choices;
        q.GetChoices(choices);
        ASSERT_EQ(choices.GetSize(), 5);
        EXPECT_EQ(choices[0], CString(u"1"));
        EXPECT_EQ(choices[4], CString(u"5"));
        EXPECT_FALSE(read.HasAnswer(i));
    }
}

TEST(Survey, UsabilityScaleStatementsAreThePublishedOnes)
{
    CSurveyConfig survey;
    survey.SetDefaultSusSurvey();
    const char16_t* statements[] = {
        u"I think that I would like to use this system frequently",
        u"I found the system unnecessarily complex",
        u"I thought that the system was easy to use",
        u"I think that I would need the support of a technical person to be able to use this system",
        u"I found the various functions in this system were well integrated",
        u"I thought there was too much inconsistency in this system",
        u"I would imagine that most people would learn to use this system very quickly",
        u"I found the system very cumbersome to use",
        u"I felt very confident using the system",
        u"I needed to learn a lot of things before I could get going with this system",
    };
    // The wording is compared exactly and by position, so a reordered list fails as well.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(survey.GetQuestion(i).GetQuestion(), CString(statements[i])) << i;
}

TEST(Survey, EditLimitIsKeptOnlyForFreeTextQuestions)
{
    CSurveyConfig survey;
    CUserSurveyItem free = Question(u"Why?", kSurveyStyleFreeform);
    free.SetEditLimit(500);
    survey.AddQuestion(free);
    CUserSurveyItem one = Question(u"Which?", kSurveyStyleSelectOne);
    one.AddChoice(u"x");
    one.SetEditLimit(500);
    survey.AddQuestion(one);
    QVXXmlString doc;
    survey.WriteXml(doc);
    const int limit = doc.Find(u"<EditLimit>500</EditLimit>");
    EXPECT_GE(limit, 0);
    EXPECT_EQ(doc.Find(u"<EditLimit>", limit + 1), -1) << "written for the free-text question only";

    // Whatever the file says, a choice question reads with the default limit.
    doc.Replace(u"<Style>0x1</Style>\n", u"<Style>0x1</Style>\n<EditLimit>77</EditLimit>\n");
    CSurveyConfig read;
    ASSERT_TRUE(read.ReadXml(doc));
    EXPECT_EQ(read.GetQuestion(0).GetEditLimit(), 500);
    EXPECT_EQ(read.GetQuestion(1).GetEditLimit(), 260);

    // A free-text question without its limit is incomplete and dropped.
    doc.Replace(u"<EditLimit>500</EditLimit>\n", u"");
    // FALSE does not mean that nothing was read: the incomplete question is left out and the other
    // one is kept, now at index 0.
    EXPECT_FALSE(read.ReadXml(doc));
    ASSERT_EQ(read.GetQuestionCount(), 1);
    EXPECT_EQ(read.GetQuestion(0).GetQuestion(), CString(u"Which?"));
}

TEST(Survey, AnswersCompareAsSetsOfChoices)
{
    CBaseConfigItemAnswer a;
    a.m_choices.Add(2);
    a.m_choices.Add(0);
    CBaseConfigItemAnswer b;
    b.m_choices.Add(0);
    b.m_choices.Add(2);
    // The order of picking does not matter: 2, 0 equals 0, 2.
    EXPECT_TRUE(a.Equals(b));
    b.m_editAnswer = u"x";
    EXPECT_FALSE(a.Equals(b));
    b.Clear();
    EXPECT_FALSE(b.HasAnswer());
    b.m_choices.Add(0);
    b.m_choices.Add(0);
    // Now 0, 0 stands against 2, 0. The sizes agree and each entry of b occurs in a, so a check in
    // one direction would call them equal; the missing 2 has to be noticed.
    EXPECT_FALSE(a.Equals(b));
}

TEST(Survey, AnswersRoundTripWithTheirChoicesAndText)
{
    CSurveyConfig survey;
    CUserSurveyItem q = Question(u"Größe?", kSurveyStyleSelectMultiple | kSurveyStyleFreeform);
    q.AddChoice(u"S & M");
    q.AddChoice(u"<L>");
    survey.AddQuestion(q);
    survey.AddQuestion(Question(u"Second", kSurveyStyleFreeform));
    // Choice 1 is picked before choice 0, and this order is stored: after reading, the first
    // picked choice is still 1, although comparison ignores order.
    survey.AddAnswerChoice(0, 1);
    survey.AddAnswerChoice(0, 0);
    survey.SetAnswerText(0, u"Lieber größer");
    survey.SetType(kSurveyTypeCustom);

    QVXXmlString doc;
    survey.WriteXml(doc);
    EXPECT_GE(doc.Find(u"<Question>Gr&ouml;&szlig;e?</Question>"), 0);
    const CSurveyConfig read = RoundTrip(survey);
    EXPECT_TRUE(read.EqualsWithAnswers(survey));
    EXPECT_EQ(read.GetQuestion(0).GetQuestion(), CString(u"Größe?"));
    EXPECT_EQ(read.GetAnswerChoiceCount(0), 2);
    EXPECT_EQ(read.GetAnswerChoice(0, 0), 1);
    EXPECT_EQ(read.GetAnswerText(0), CString(u"Lieber größer"));
    EXPECT_FALSE(read.HasAnswer(1));
}

TEST(Survey, AnswersMustMatchTheQuestions)
{
    CSurveyConfig survey;
    survey.SetDefaultSusSurvey();
    survey.SetAnswerText(3, u"given");
    CArray<CBaseConfigItemAnswer> nine;
    nine.SetSize(9);
    // Nine answers for ten questions are refused, but the call is not without effect: the answers
    // held so far are cleared, so the text given for question 3 is lost, while ten empty answers
    // remain.
    EXPECT_FALSE(survey.SetAnswers(nine));
    EXPECT_EQ(survey.GetAnswerCount(), 10);
    EXPECT_FALSE(survey.HasAnswer(3));

    CArray<CBaseConfigItemAnswer> ten;
    ten.SetSize(10);
    ten[9].m_editAnswer = u"last";
    EXPECT_TRUE(survey.SetAnswers(ten));
    EXPECT_EQ(survey.GetAnswerText(9), CString(u"last"));

    bool threw = false;
    try {
        // Valid indexes run from 0 to 9, and 10 throws instead of returning FALSE. MFC exceptions
        // are caught by pointer and released with Delete.
        survey.HasAnswer(10);
    } catch (CInvalidArgException* e) {
        e->Delete();
        threw = true;
    }
    EXPECT_TRUE(threw);
}

TEST(Survey, QuestionsMoveAndAreRemovedWithinTheList)
{
    CSurveyConfig survey;
    survey.AddQuestion(Question(u"a", 0));
    survey.AddQuestion(Question(u"b", 0));
    survey.AddQuestion(Question(u"c", 0));
    survey.SetAnswerText(0, u"first");
    EXPECT_FALSE(survey.RemoveQuestion(3));
    EXPECT_EQ(survey.GetQuestionCount(), 3);
    // The second index is the place after the move: a, b, c becomes b, c, a. Index 3 would be past
    // the end and is refused further down.
    EXPECT_TRUE(survey.MoveQuestion(0, 2));
    EXPECT_EQ(survey.GetQuestion(0).GetQuestion(), CString(u"b"));
    EXPECT_EQ(survey.GetQuestion(2).GetQuestion(), CString(u"a"));
    EXPECT_EQ(survey.GetAnswerText(0), CString(u"first")) << "answers stay where they are";
    EXPECT_FALSE(survey.MoveQuestion(0, 3));
    // Unlike a move, a removal also shortens the answer list, and the text "first" from slot 0
    // does not survive it.
    EXPECT_TRUE(survey.RemoveQuestion(0));
    EXPECT_EQ(survey.GetQuestionCount(), 2);
    EXPECT_EQ(survey.GetAnswerCount(), 2);
    EXPECT_TRUE(survey.GetAnswerText(0).IsEmpty());
}

TEST(Survey, SurveysCompareByTypeInstructionsAndQuestions)
{
    CSurveyConfig a;
    a.SetDefaultSusSurvey();
    CSurveyConfig b(a);
    EXPECT_TRUE(a.IsSameSurvey(b));
    b.SetAnswerText(0, u"answered");
    // Equals leaves answers out, so an answered survey still equals the blank one it was copied
    // from; EqualsWithAnswers is the strict form.
    EXPECT_TRUE(a.Equals(b));
    EXPECT_FALSE(a.EqualsWithAnswers(b));
    b = a;
    b.SetInstructions(u"x");
    EXPECT_FALSE(a.Equals(b));

    // Labels count only for scale questions.
    CSurveyConfig one;
    CUserSurveyItem q = Question(u"q", kSurveyStyleSelectOne);
    q.SetRadioMinLabel(u"low");
    one.AddQuestion(q);
    CSurveyConfig other;
    q.SetRadioMinLabel(u"LOW");
    other.AddQuestion(q);
    EXPECT_TRUE(one.Equals(other));
    // The style is changed in place through the list that GetQuestions returns. With the scale
    // style set, the labels "low" and "LOW" count, and their case makes the difference.
    one.GetQuestions()[0].SetStyle(kSurveyStyleScale | kSurveyStyleSelectOne);
    other.GetQuestions()[0].SetStyle(kSurveyStyleScale | kSurveyStyleSelectOne);
    EXPECT_FALSE(one.Equals(other));

    // A survey with fewer answers than questions equals nothing with answers.
    CSurveyConfig unanswered(one);
    // Adding through the list itself bypasses AddQuestion, so no answer is created. With two
    // questions and one answer the survey does not even equal itself, until ResetAnswers brings
    // the lengths into line.
    unanswered.GetQuestions().Add(q);
    EXPECT_FALSE(unanswered.EqualsWithAnswers(unanswered));
    unanswered.ResetAnswers();
    EXPECT_TRUE(unanswered.EqualsWithAnswers(unanswered));
}

// An empty question text is a value and not a missing element, so the item is kept on reading and
// the second question does not move up to index 0.
TEST(Survey, AnEmptyQuestionTextSurvivesASaveAndLoad)
{
    CSurveyConfig survey;
    survey.AddQuestion(Question(u"", kSurveyStyleSelectOne));
    survey.AddQuestion(Question(u"named", kSurveyStyleSelectOne));
    const CSurveyConfig read = RoundTrip(survey);
    ASSERT_EQ(read.GetQuestionCount(), 2);
    EXPECT_TRUE(read.GetQuestion(0).GetQuestion().IsEmpty());
    EXPECT_EQ(read.GetQuestion(1).GetQuestion(), CString(u"named"));
}
