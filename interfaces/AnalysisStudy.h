// What the analysis engine asks of the study and its recordings beyond the
// readers' contract: the study's project interface with the survey
// operations that only the analysis program declares, the survey answers
// stream with its question events, and the two direct look-ups of the
// catalog (a study's recording by GUID, a recording's task event by id).
// The study and recording objects of the project model implement these.
#pragma once

#include <interfaces/TavexAnnotationEvents.h>
#include <interfaces/TavexEventReaderLib.h>

#include <memory>

// The study's ITavexProject as the analysis program declares it: the
// readers' operations, then the survey operations (whose first argument is
// reserved; the engine passes 0). Same interface, same identifier.
struct ITavexHostProject : ITavexProject {
    // VT_BSTR, one text per question in survey order.
    STDMETHOD(GetSurveyQuestionTexts)(LONG reserved, SAFEARRAY** ppTexts) PURE;
    // VT_I4, each question's style word.
    STDMETHOD(GetSurveyQuestionTypes)(LONG reserved, SAFEARRAY** ppTypes) PURE;
    // VT_VARIANT, each a VT_ARRAY|VT_BSTR of the question's choice texts.
    STDMETHOD(GetSurveyChoices)(LONG reserved, SAFEARRAY** ppChoices) PURE;
    // The number of questions.
    STDMETHOD(GetSurveyOption)(LONG reserved, int* pCount) PURE;
    // VT_UI4, each question's number of choices.
    STDMETHOD(GetSurveyQuestionValues)(LONG reserved, SAFEARRAY** ppCounts) PURE;
    // 0 no survey, 1 the usability-scale survey, 2 a custom survey.
    STDMETHOD(GetSurveyOption2)(LONG reserved, int* pType) PURE;
};
TAVEX_DEFINE_IID(ITavexHostProject, "{48000048-23DD-426C-843B-D6A888F521FD}")

// Style word bits of a survey question.
inline constexpr int kSurveyStyleOneAnswer = 0x1;
inline constexpr int kSurveyStyleSeveralAnswers = 0x2;
inline constexpr int kSurveyStyleFreeText = 0x10000000;

// Survey types.
inline constexpr int kSurveyTypeUsabilityScale = 1;

// A recording's survey answers: GetEventCount is the number of questions and
// EnumEvents yields one question event per question in survey order.
inline constexpr GUID GUID_SurveyEventStream = tavex::com::GuidLiteral("{95CF0D9D-F231-4EF2-B41E-A0C8FBFF6533}");

struct ITavexEventSurveyQuestion : ITavexEvent {
    // VT_I4, the style word.
    STDMETHOD(GetQuestionStyle)(VARIANT* pStyle) PURE;
    STDMETHOD(GetQuestionText)(BSTR* pText) PURE;
    STDMETHOD(GetChoices)(SAFEARRAY** ppChoices) PURE;
    STDMETHOD(GetChoiceCount)(int* pCount) PURE;
    STDMETHOD(GetRadioMinLabel)(BSTR* pLabel) PURE;
    STDMETHOD(GetRadioMaxLabel)(BSTR* pLabel) PURE;
    STDMETHOD(GetAnswerText)(BSTR* pText) PURE;
    // VT_R8, the participant's 0-based choice numbers; empty when unanswered.
    STDMETHOD(GetSelectedChoices)(SAFEARRAY** ppChoices) PURE;
};
TAVEX_DEFINE_IID(ITavexEventSurveyQuestion, "{B5A0AF63-59D4-4D4B-9133-2858F402BBF2}")

// A recording of the study as the catalog finds it.
struct IAnalysisSession : ITavexRecording {
    // The first task event with that id, with one reference; -1 gives the
    // recording itself as one task covering all of it. False (out untouched)
    // when there is no such task or no task stream.
    virtual bool FindTask(int taskID, ITavexEventTask** ppTask) = 0;
};

// The study the catalog works on.
struct IAnalysisStudy : ITavexHostProject {
    // The recording with that GUID in the study's main folder or its
    // sub-folders; null when the study has none.
    virtual std::shared_ptr<IAnalysisSession> FindAnalysisSession(REFGUID recordingUUID) = 0;
};
