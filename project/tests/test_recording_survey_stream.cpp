// A recording's survey stream: replaced when its answers change, while the
// events and enumerators handed out before stay valid (and keep the answers
// they were made with).
#include "RecordingTestSupport.h"

#include <project/TavexStudy.h>

#include <platform/com/SafeArray.h>

using namespace project_test;

namespace {

// Builds a study with two survey questions and one recording, sets answers on the recording and
// reads them back through its survey event stream. Answers makes the input, SurveyStream fetches
// the stream the recording has at that moment, and ChoicesOf turns an event's choices into numbers
// to compare. The test takes an enumerator and one event, sets other answers, then reads on
// through the old enumerator and through a newly fetched stream.
std::vector<CBaseConfigItemAnswer> Answers(int first, int second)
{
    std::vector<CBaseConfigItemAnswer> answers(2);
    answers[0].m_choices.Add(first);
    answers[1].m_choices.Add(second);
    return answers;
}

// The chosen answers of a question event, as numbers.
std::vector<double> ChoicesOf(ITavexEvent* event)
{
    CComPtr<ITavexEventSurveyQuestion> question;
    // A null event, a missing interface or a missing array each give an empty vector, so the
    // comparison in the test fails instead of the helper crashing.
    if (!event ||
        FAILED(event->QueryInterface(__uuidof(ITavexEventSurveyQuestion), reinterpret_cast<void**>(&question))))
        return {};
    SAFEARRAY* chosen = nullptr;
    if (FAILED(question->GetSelectedChoices(&chosen)) || !chosen)
        return {};
    std::vector<double> values;
    // Takes the array as one-dimensional with lower bound 0 and elements of type double, since i
    // is passed straight as the index and each element is copied into value.
    for (LONG i = 0; i < static_cast<LONG>(chosen->rgsabound[0].cElements); ++i) {
        double value = 0;
        SafeArrayGetElement(chosen, &i, &value);
        values.push_back(value);
    }
    SafeArrayDestroy(chosen);
    return values;
}

class RecordingSurveyStreamTest : public RecordingTest
{
protected:
    void SetUp() override
    {
        RecordingTest::SetUp();
        study.Attach(new CTavexStudy());
        study->SetStudyGUID(GuidOf(0x91));
        CSurveyConfig& survey = study->GetStudyConfig().m_survey;
        // The choices compared later are not these labels: the test expects 0, which no label here
        // has.
        for (LPCWSTR text : {u"Easy?", u"Fast?"}) {
            CUserSurveyItem question;
            question.SetStyle(kSurveyStyleScale | kSurveyStyleSelectOne);
            question.SetQuestion(text);
            for (LPCWSTR choice : {u"1", u"2", u"3"})
                question.AddChoice(choice);
            survey.AddQuestion(question);
        }
        Project()->AppendStudy(study);
        recording = NewRecording(0x21);
        study->AddSession(recording, false);
    }
    void TearDown() override
    {
        // Both references go before the base fixture tears down; as members they would otherwise
        // last until the destructor, which runs later.
        recording.reset();
        study->Close();
        study = nullptr;
        RecordingTest::TearDown();
    }

    CComPtr<ITavexEventStream> SurveyStream()
    {
        GUID id = GUID_SurveyEventStream;
        CComPtr<ITavexEventStream> stream;
        EXPECT_EQ(recording->GetDataStream(&id, &stream), S_OK);
        return stream;
    }

    CComPtr<CTavexStudy> study;
    std::shared_ptr<QVXSorvaSession> recording;
};

TEST_F(RecordingSurveyStreamTest, EventsAndEnumeratorsKeptWhileTheAnswersAreReplacedStayValid)
{
    recording->SetSurveyAnswers(Answers(1, 2));
    CComPtr<IEnumTavexEvent> events;
    CComPtr<ITavexEvent> first;
    {
        // The inner scope releases this pointer before the answers change, so the test itself
        // holds just the enumerator and one event.
        CComPtr<ITavexEventStream> stream = SurveyStream();
        ASSERT_TRUE(stream);
        ASSERT_EQ(stream->EnumEvents(&events), S_OK);
        ASSERT_EQ(events->Next(1, &first.p, nullptr), S_OK);
    }
    // The recording lets its stream go; only what was handed out holds it.
    recording->SetSurveyAnswers(Answers(0, 0));

    // Braces make a vector with the single element 1, not a vector of length 1 filled with zero.
    EXPECT_EQ(ChoicesOf(first), std::vector<double>{1});
    CComPtr<ITavexEvent> second;
    ASSERT_EQ(events->Next(1, &second.p, nullptr), S_OK);
    EXPECT_EQ(ChoicesOf(second), std::vector<double>{2});
    CComPtr<ITavexEvent> past;
    // Two questions gave two events, so a third request comes up short.
    EXPECT_EQ(events->Next(1, &past.p, nullptr), S_FALSE);

    // The new stream has the new answers.
    CComPtr<ITavexEventStream> replaced = SurveyStream();
    ASSERT_TRUE(replaced);
    CComPtr<IEnumTavexEvent> fresh;
    ASSERT_EQ(replaced->EnumEvents(&fresh), S_OK);
    CComPtr<ITavexEvent> now;
    ASSERT_EQ(fresh->Next(1, &now.p, nullptr), S_OK);
    EXPECT_EQ(ChoicesOf(now), std::vector<double>{0});
}

} // namespace
