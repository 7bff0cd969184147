// A recording's survey answers as an event stream: one question event per
// survey question, carrying the question and the participant's answer. A
// snapshot of the definition and the answers taken at creation. A question
// event counts its references on its stream, and an enumerator holds the
// stream too, so events and enumerators kept after the recording replaced
// its stream stay valid. Tests: tests/test_survey_stream.cpp.
#pragma once

#include <interfaces/AnalysisStudy.h>

#include <config/SurveyConfig.h>

#include <vector>

struct ITavexEventStreamSurvey : ITavexEventStream {
    STDMETHOD(GetSurveyType)(int* pType) PURE;
    STDMETHOD(GetSurveyInstructions)(BSTR* pInstructions) PURE;
};
TAVEX_DEFINE_IID(ITavexEventStreamSurvey, "{32CFA33C-6828-4AEB-B205-F76574D736E9}")

class CTavexEventStreamSurvey;

class CTavexEventSurveyQuestion final : public CUserSurveyItem, public ITavexEventSurveyQuestion
{
public:
    CTavexEventSurveyQuestion(CTavexEventStreamSurvey* stream, const CUserSurveyItem& question,
                              const CBaseConfigItemAnswer& answer);

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    // Count on the stream that owns the event.
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    STDMETHOD(GetTime)(VARIANT*, VARIANT*) override { return E_NOTIMPL; }
    STDMETHOD(GetTimeRange)(VARIANT*, VARIANT*) override { return E_NOTIMPL; }
    STDMETHOD(GetAppTag)(int*) override { return E_NOTIMPL; }
    STDMETHOD(GetWndClassTag)(int*) override { return E_NOTIMPL; }
    STDMETHOD(GetHWND)(VARIANT*) override { return E_NOTIMPL; }
    STDMETHOD(GetEventTypeID)(GUID*) override { return E_NOTIMPL; }

    STDMETHOD(GetQuestionStyle)(VARIANT* pStyle) override;
    STDMETHOD(GetQuestionText)(BSTR* pText) override;
    STDMETHOD(GetChoices)(SAFEARRAY** ppChoices) override;
    STDMETHOD(GetChoiceCount)(int* pCount) override;
    STDMETHOD(GetRadioMinLabel)(BSTR* pLabel) override;
    STDMETHOD(GetRadioMaxLabel)(BSTR* pLabel) override;
    STDMETHOD(GetAnswerText)(BSTR* pText) override;
    STDMETHOD(GetSelectedChoices)(SAFEARRAY** ppChoices) override;

private:
    CTavexEventStreamSurvey* m_stream;
    CBaseConfigItemAnswer m_answer;
};

class CTavexEventStreamSurvey final : public ITavexEventStreamSurvey, public CSurveyConfig
{
public:
    // One reference for the caller; null when memory runs out. Question
    // events only when there is one answer per question.
    static CTavexEventStreamSurvey* Create(const CSurveyConfig& survey,
                                           const std::vector<CBaseConfigItemAnswer>& answers);
    CTavexEventStreamSurvey(const CTavexEventStreamSurvey&) = delete;
    CTavexEventStreamSurvey& operator=(const CTavexEventStreamSurvey&) = delete;

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    STDMETHOD(EnumEvents)(IEnumTavexEvent** ppEnum) override;
    STDMETHOD(GetEventCount)(ULONG* pCount) override;
    STDMETHOD(GetEventStreamID)(GUID* pStreamID) override;
    STDMETHOD(SetRecording)(ITavexRecording*) override { return S_OK; }
    STDMETHOD(SetProject)(ITavexProject*) override { return S_OK; }
    STDMETHOD(ReadEventFile)(BSTR) override { return S_OK; }
    STDMETHOD(GetStreamName)(ULONG localeID, BSTR* pName) override;
    STDMETHOD(SetTempDirectory)(BSTR) override { return S_OK; }
    STDMETHOD(SetStartTime)(VARIANT, VARIANT) override { return S_OK; }

    STDMETHOD(GetSurveyType)(int* pType) override;
    STDMETHOD(GetSurveyInstructions)(BSTR* pInstructions) override;

private:
    explicit CTavexEventStreamSurvey(const CSurveyConfig& survey);
    ~CTavexEventStreamSurvey();

    std::vector<CTavexEventSurveyQuestion*> m_events;
    LONG m_ref = 1;
};

// Over the events in order at position 0, holding `owner` while it lives.
HRESULT CreateSurveyEventEnumerator(const std::vector<ITavexEvent*>& events, IUnknown* owner, IEnumTavexEvent** ppEnum);
