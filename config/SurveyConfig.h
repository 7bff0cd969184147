// The post-session survey of a study: instructions, type, questions and,
// for a recording, the participant's answers; the standard usability-scale
// questionnaire. Tests: tests/SurveyConfigTest.cpp.
#pragma once

#include <utility/QVXXmlString.h>

#include <platform/win/Archive.h>
#include <platform/win/Collections.h>

class CStudyConfig;

// Question styles.
inline constexpr DWORD kSurveyStyleSelectOne = 0x00000001;
inline constexpr DWORD kSurveyStyleSelectMultiple = 0x00000002;
inline constexpr DWORD kSurveyStyleScale = 0x01000000;
inline constexpr DWORD kSurveyStyleFreeform = 0x10000000;
inline constexpr LONG kSurveyDefaultEditLimit = 260;

// Survey types.
inline constexpr DWORD kSurveyTypeNone = 0;
inline constexpr DWORD kSurveyTypeStandard = 1;
inline constexpr DWORD kSurveyTypeCustom = 2;

class CBaseConfigItem
{
public:
    CBaseConfigItem() = default;
    CBaseConfigItem(const CBaseConfigItem&) = default;
    CBaseConfigItem& operator=(const CBaseConfigItem&) = default;

    virtual ~CBaseConfigItem();
    virtual bool ReadXml(QVXXmlString& doc, bool find) = 0;
    virtual bool WriteXml(QVXXmlString& doc) const = 0;

    DWORD GetStyle() const { return m_style; }
    void SetStyle(DWORD style) { m_style = style; }
    const CString& GetQuestion() const { return m_question; }
    void SetQuestion(LPCWSTR text) { m_question = text; }
    const CString& GetRadioMinLabel() const { return m_radioMin; }
    void SetRadioMinLabel(LPCWSTR text) { m_radioMin = text; }
    const CString& GetRadioMaxLabel() const { return m_radioMax; }
    void SetRadioMaxLabel(LPCWSTR text) { m_radioMax = text; }
    LONG GetEditLimit() const { return m_editLimit; }
    void SetEditLimit(LONG limit) { m_editLimit = limit; }
    void AddChoice(LPCWSTR text) { m_choices.Add(text); }
    void ClearChoices() { m_choices.RemoveAll(); }
    void GetChoices(CStringArray& choices) const { choices.Copy(m_choices); }
    INT_PTR GetChoiceCount() const { return m_choices.GetSize(); }

    bool Equals(const CBaseConfigItem& other) const;

protected:
    DWORD m_style = 0;
    CString m_question;
    CStringArray m_choices;
    CString m_radioMin;
    CString m_radioMax;
    LONG m_editLimit = kSurveyDefaultEditLimit;
};

class CUserSurveyItem : public CBaseConfigItem
{
public:
    // True when the question reads completely.
    bool ReadXml(QVXXmlString& doc, bool find) override;
    bool WriteXml(QVXXmlString& doc) const override;
};

class CBaseConfigItemAnswer
{
public:
    void Clear();
    bool HasAnswer() const { return !m_editAnswer.IsEmpty() || m_choices.GetSize() > 0; }
    // Same text (case-sensitive) and the same choices in any order.
    bool Equals(const CBaseConfigItemAnswer& other) const;
    bool ReadXml(QVXXmlString& item);
    void WriteXml(QVXXmlString& doc) const;

    CString m_editAnswer;
    CArray<LONG, LONG> m_choices;
};

class CSurveyConfig
{
public:
    explicit CSurveyConfig(CStudyConfig* owner = nullptr) : m_pOwner(owner) {}

    void Clear();
    // The ten usability-scale statements as scale questions, type 1, one
    // empty answer each; the instructions stay.
    void SetDefaultSusSurvey();
    void SetType(DWORD type) { m_type = type; }
    DWORD GetType() const { return m_type; }
    void SetInstructions(LPCWSTR text) { m_instructions = text; }
    const CString& GetInstructions() const { return m_instructions; }

    // Questions
    INT_PTR GetQuestionCount() const { return m_questions.GetSize(); }
    const CUserSurveyItem& GetQuestion(INT_PTR index) const { return m_questions.GetAt(index); }
    CArray<CUserSurveyItem>& GetQuestions() { return m_questions; }
    // Appends the question and one empty answer.
    bool AddQuestion(const CUserSurveyItem& question);
    bool RemoveQuestion(INT_PTR index);
    // The answers stay where they are. False for an index outside the questions.
    bool MoveQuestion(INT_PTR from, INT_PTR to);

    // Answers; an answer index outside the answers throws CInvalidArgException*.
    void ResetAnswers();
    bool SetAnswers(const CArray<CBaseConfigItemAnswer>& answers);
    void GetAnswers(CArray<CBaseConfigItemAnswer>& answers) const { answers.Copy(m_answers); }
    INT_PTR GetAnswerCount() const { return m_answers.GetSize(); }
    INT_PTR GetAnswerChoiceCount(INT_PTR i) const { return m_answers.GetAt(i).m_choices.GetSize(); }
    LONG GetAnswerChoice(INT_PTR i, INT_PTR j) const { return m_answers.GetAt(i).m_choices.GetAt(j); }
    void AddAnswerChoice(INT_PTR i, LONG choice) { m_answers.GetAt(i).m_choices.Add(choice); }
    void SetAnswerText(INT_PTR i, LPCWSTR text) { m_answers.GetAt(i).m_editAnswer = text; }
    const CString& GetAnswerText(INT_PTR i) const { return m_answers.GetAt(i).m_editAnswer; }
    void ClearAnswer(INT_PTR i) { m_answers.GetAt(i).Clear(); }
    bool HasAnswer(INT_PTR i) const { return m_answers.GetAt(i).HasAnswer(); }

    // Same type, instructions (case-sensitive) and questions; answers aside.
    bool Equals(const CSurveyConfig& other) const;
    bool EqualsWithAnswers(const CSurveyConfig& other) const;

    // Appends "UserSurveyConfig" and "UserSurveyAnswer"; true when the
    // instructions and the type were written.
    bool WriteXml(QVXXmlString& doc) const;
    bool ReadXml(QVXXmlString& doc);

    // The configuration editor's names for the same operations.
    void SetStandardQuestions() { SetDefaultSusSurvey(); }
    bool IsSameSurvey(const CSurveyConfig& other) const { return Equals(other); }

    CStudyConfig* m_pOwner;

private:
    CArray<CUserSurveyItem> m_questions;
    CArray<CBaseConfigItemAnswer> m_answers;
    DWORD m_type = kSurveyTypeNone;
    CString m_instructions;
};
