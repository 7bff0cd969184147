// A recording's survey answers as an event stream: one question event per
// question when every question has its answer, the question's texts and the
// participant's choices, and events and enumerators that outlive the
// stream reference they came from.
#include <project/SurveyEventStream.h>

#include <platform/com/ComPtr.h>
#include <platform/com/ComVariant.h>

#include <gtest/gtest.h>

#include <QString>

namespace {

QString TextOf(BSTR text)
{
    return CStringFromBSTR(text).qt();
}

// Reads the first dimension only, which is enough for the one-dimensional arrays here. The array
// must not be null.
ULONG ElementsOf(SAFEARRAY* array)
{
    return array->rgsabound[0].cElements;
}

VARTYPE TypeOf(SAFEARRAY* array)
{
    // Stays VT_EMPTY if the call fails, so a failure shows up as a type mismatch in the test.
    VARTYPE vt = VT_EMPTY;
    SafeArrayGetVartype(array, &vt);
    return vt;
}

// A rating question with labels, a free-text question without choices and
// a pick-several question.
CSurveyConfig ThreeQuestions()
{
    CSurveyConfig survey;
    survey.SetType(kSurveyTypeCustom);
    survey.SetInstructions(u"Tell us");
    CUserSurveyItem rating;
    // Styles are bit flags, and this question combines two of them.
    rating.SetStyle(kSurveyStyleScale | kSurveyStyleSelectOne);
    rating.SetQuestion(u"How easy was it?");
    for (LPCWSTR choice : {u"1", u"2", u"3"})
        rating.AddChoice(choice);
    rating.SetRadioMinLabel(u"Hard");
    rating.SetRadioMaxLabel(u"Easy");
    survey.AddQuestion(rating);
    // Gets no choices on purpose, so the tests can check what an empty array looks like.
    CUserSurveyItem free;
    free.SetStyle(kSurveyStyleFreeform);
    free.SetQuestion(u"Anything else?");
    survey.AddQuestion(free);
    CUserSurveyItem several;
    several.SetStyle(kSurveyStyleSelectMultiple);
    several.SetQuestion(u"Which did you use?");
    several.AddChoice(u"Menu");
    several.AddChoice(u"Toolbar");
    survey.AddQuestion(several);
    return survey;
}

std::vector<CBaseConfigItemAnswer> ThreeAnswers()
{
    // Answers belong to questions by position. The middle one stays empty because nothing was
    // chosen there.
    std::vector<CBaseConfigItemAnswer> answers(3);
    answers[0].m_choices.Add(2);
    // Stored as 1 before 0, so a sorted result could be told from one in stored order.
    answers[2].m_choices.Add(1);
    answers[2].m_choices.Add(0);
    return answers;
}

CComPtr<ITavexEventStreamSurvey> StreamOf(const CSurveyConfig& survey,
                                          const std::vector<CBaseConfigItemAnswer>& answers)
{
    CComPtr<ITavexEventStreamSurvey> stream;
    // Create hands its reference to the caller. Attach takes it over without adding another, so
    // the pointer's release balances it.
    stream.Attach(CTavexEventStreamSurvey::Create(survey, answers));
    return stream;
}

// Fetches the events one by one until Next no longer returns S_OK and keeps each as a survey
// question. The checks are EXPECT ones, because a fatal assertion cannot be used in a function
// that returns a value.
std::vector<CComPtr<ITavexEventSurveyQuestion>> EventsOf(ITavexEventStream* stream)
{
    CComPtr<IEnumTavexEvent> events;
    EXPECT_EQ(stream->EnumEvents(&events), S_OK);
    std::vector<CComPtr<ITavexEventSurveyQuestion>> questions;
    CComPtr<ITavexEvent> event;
    while (events->Next(1, &event.p, nullptr) == S_OK) {
        CComPtr<ITavexEventSurveyQuestion> question;
        EXPECT_EQ(event->QueryInterface(__uuidof(ITavexEventSurveyQuestion), reinterpret_cast<void**>(&question)),
                  S_OK);
        questions.push_back(question);
        // Needed before the next fetch. Next writes straight into the raw pointer, which would
        // otherwise overwrite a reference without releasing it.
        event = nullptr;
    }
    return questions;
}

} // namespace

// Two answers for three questions cannot be paired up, so the enumerator is empty. The event count
// still follows the questions and says 3.
TEST(SurveyStream, AnswersThatDoNotMatchTheQuestionsGiveNoEvents)
{
    std::vector<CBaseConfigItemAnswer> two(2);
    auto stream = StreamOf(ThreeQuestions(), two);
    ASSERT_TRUE(stream);
    ULONG count = 0;
    ASSERT_EQ(stream->GetEventCount(&count), S_OK);
    EXPECT_EQ(count, 3u);
    EXPECT_TRUE(EventsOf(stream).empty());

    // The stream's own facts.
    GUID id{};
    stream->GetEventStreamID(&id);
    EXPECT_EQ(id, GUID_SurveyEventStream);
    CComBSTR name;
    ASSERT_EQ(stream->GetStreamName(0x409, &name), S_OK);
    EXPECT_EQ(TextOf(name), QString("Survey"));
    // Missing out pointers are refused rather than written through.
    EXPECT_EQ(stream->GetStreamName(0x409, nullptr), E_POINTER);
    EXPECT_EQ(stream->GetEventCount(nullptr), E_POINTER);
    EXPECT_EQ(stream->EnumEvents(nullptr), E_POINTER);
    EXPECT_EQ(stream->GetSurveyInstructions(nullptr), E_POINTER);
    int type = 0;
    stream->GetSurveyType(&type);
    EXPECT_EQ(type, static_cast<int>(kSurveyTypeCustom));
    CComBSTR instructions;
    ASSERT_EQ(stream->GetSurveyInstructions(&instructions), S_OK);
    EXPECT_EQ(TextOf(instructions), QString("Tell us"));

    CComPtr<ITavexEventStream> base;
    EXPECT_EQ(stream->QueryInterface(__uuidof(ITavexEventStream), reinterpret_cast<void**>(&base)), S_OK);
    // The stream answers for its base interface but refuses the searchable one, so callers can
    // find out by asking.
    CComPtr<ITavexSearchableStream> searchable;
    EXPECT_EQ(stream->QueryInterface(__uuidof(ITavexSearchableStream), reinterpret_cast<void**>(&searchable)),
              E_NOINTERFACE);
}

TEST(SurveyStream, EachEventCarriesItsQuestionAndItsAnswer)
{
    auto stream = StreamOf(ThreeQuestions(), ThreeAnswers());
    const auto questions = EventsOf(stream);
    // A fatal check, because the lines below index the vector.
    ASSERT_EQ(questions.size(), 3u);

    CComVariant style;
    ASSERT_EQ(questions[0]->GetQuestionStyle(&style), S_OK);
    // The style arrives as a 32-bit integer in a VARIANT, with both flags still combined.
    EXPECT_EQ(style.vt, VT_I4);
    EXPECT_EQ(style.lVal, static_cast<LONG>(kSurveyStyleScale | kSurveyStyleSelectOne));
    CComBSTR text, low, high;
    questions[0]->GetQuestionText(&text);
    questions[0]->GetRadioMinLabel(&low);
    questions[0]->GetRadioMaxLabel(&high);
    EXPECT_EQ(TextOf(text), QString("How easy was it?"));
    EXPECT_EQ(TextOf(low), QString("Hard"));
    EXPECT_EQ(TextOf(high), QString("Easy"));

    // A question without choices: an empty text array; nothing chosen: an
    // empty number array.
    SAFEARRAY* choices = nullptr;
    ASSERT_EQ(questions[1]->GetChoices(&choices), S_OK);
    EXPECT_EQ(TypeOf(choices), VT_BSTR);
    EXPECT_EQ(ElementsOf(choices), 0u);
    // The array belongs to the caller. Destroying it frees its strings as well, and it must happen
    // before the variable is used again further down.
    SafeArrayDestroy(choices);
    // Starts at -1, so a real 0 can be told from a value that was never written.
    int choiceCount = -1;
    questions[1]->GetChoiceCount(&choiceCount);
    EXPECT_EQ(choiceCount, 0);
    SAFEARRAY* chosen = nullptr;
    ASSERT_EQ(questions[1]->GetSelectedChoices(&chosen), S_OK);
    EXPECT_EQ(TypeOf(chosen), VT_R8);
    EXPECT_EQ(ElementsOf(chosen), 0u);
    SafeArrayDestroy(chosen);

    // Choices in order, chosen indexes in stored order as doubles.
    ASSERT_EQ(questions[2]->GetChoices(&choices), S_OK);
    ASSERT_EQ(ElementsOf(choices), 2u);
    // Direct access to the array's data, which is valid only because the size was checked just
    // before.
    EXPECT_EQ(TextOf(static_cast<BSTR*>(choices->pvData)[1]), QString("Toolbar"));
    SafeArrayDestroy(choices);
    ASSERT_EQ(questions[2]->GetSelectedChoices(&chosen), S_OK);
    ASSERT_EQ(ElementsOf(chosen), 2u);
    EXPECT_EQ(static_cast<double*>(chosen->pvData)[0], 1.0);
    EXPECT_EQ(static_cast<double*>(chosen->pvData)[1], 0.0);
    SafeArrayDestroy(chosen);

    // Not timed, not searchable.
    CComVariant start, end;
    EXPECT_EQ(questions[0]->GetTimeRange(&start, &end), E_NOTIMPL);
    CComPtr<ITavexSearchableEvent> searchable;
    EXPECT_EQ(questions[0]->QueryInterface(__uuidof(ITavexSearchableEvent), reinterpret_cast<void**>(&searchable)),
              E_NOINTERFACE);
    // A refused query leaves the pointer null.
    EXPECT_EQ(searchable, nullptr);
    EXPECT_EQ(questions[0]->GetQuestionText(nullptr), E_POINTER);
}

// The recording drops its stream when its answers are replaced; what an
// analysis still holds must stay usable (the leak and use-after-free
// checkers run this too).
TEST(SurveyStream, EventsAndEnumeratorsOutliveTheStreamReference)
{
    // A raw pointer instead of a smart one, so the test decides exactly when its reference goes.
    ITavexEventStreamSurvey* stream = CTavexEventStreamSurvey::Create(ThreeQuestions(), ThreeAnswers());
    ASSERT_NE(stream, nullptr);
    CComPtr<IEnumTavexEvent> events;
    ASSERT_EQ(stream->EnumEvents(&events), S_OK);
    CComPtr<ITavexEvent> first;
    ASSERT_EQ(events->Next(1, &first.p, nullptr), S_OK);
    CComPtr<IEnumTavexEvent> clone;
    // Taken after one event has been fetched. The clone must keep that position and deliver only
    // the other two.
    ASSERT_EQ(events->Clone(&clone), S_OK);
    CComPtr<IEnumTavexEvent> emptyEnum;
    {
        // An enumerator over no events holds the stream as well.
        std::vector<CBaseConfigItemAnswer> none;
        ITavexEventStreamSurvey* eventless = CTavexEventStreamSurvey::Create(ThreeQuestions(), none);
        ASSERT_EQ(eventless->EnumEvents(&emptyEnum), S_OK);
        // Drops the test's only reference, which leaves the enumerator to keep this stream alive.
        eventless->Release();
    }
    // From here on, what still needs the stream is the fetched event and the enumerators.
    stream->Release();

    CComPtr<ITavexEventSurveyQuestion> question;
    ASSERT_EQ(first->QueryInterface(__uuidof(ITavexEventSurveyQuestion), reinterpret_cast<void**>(&question)), S_OK);
    CComBSTR text;
    ASSERT_EQ(question->GetQuestionText(&text), S_OK);
    EXPECT_EQ(TextOf(text), QString("How easy was it?"));
    ITavexEvent* rest[3] = {};
    ULONG fetched = 0;
    // Three are asked for but two remain, so the result is S_FALSE with a count of 2, and the last
    // slot stays null.
    EXPECT_EQ(clone->Next(3, rest, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    CComPtr<ITavexEventSurveyQuestion> last;
    rest[1]->QueryInterface(__uuidof(ITavexEventSurveyQuestion), reinterpret_cast<void**>(&last));
    CComBSTR lastText;
    last->GetQuestionText(&lastText);
    EXPECT_EQ(TextOf(lastText), QString("Which did you use?"));
    // Each fetched event carries a reference of its own, and a plain array does not release it.
    rest[0]->Release();
    rest[1]->Release();
    // Calls into the enumerator after its stream was let go. With no events, even skipping none
    // gives E_FAIL.
    EXPECT_EQ(emptyEnum->Skip(0), E_FAIL);
}
