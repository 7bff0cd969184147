// Survey metrics over the participants' survey answers: the usability-scale
// score of each participant, how often each answer choice of a chosen
// question was picked, or the chosen answer's number of a scale question.
// Tests: analysis/tests/test_survey_metrics.cpp, test_options.cpp.
#pragma once

#include <analysis/AnalysisViews.h>
#include <analysis/CTavexAnalysisBase.h>

namespace tavex::analysis {
class CStreamEvents;
}

class CTavexTaskGroupInfo;
class CTavexTaskInfo;
class CTavexRecordingInfo;

class CTavexAnalysisSurvey final : public CTavexAnalysisBase
{
public:
    // Sub-kinds 0 usability-scale score, 1 answer frequency, 2 average scores.
    // Reads the study's survey definition once, from the tool's project.
    CTavexAnalysisSurvey(CTavexAnalysisToolBase* tool, int subKind);

    STDMETHOD(GetName)(ULONG localeID, BSTR* pName) override;
    STDMETHOD(GetDescription)(ULONG localeID, BSTR* pDescription) override;
    STDMETHOD(EditOptions)(ULONG localeID, VARIANT varParent) override;
    STDMETHOD(Run)(ITavexAnalysisResult** ppResult) override;

    bool ComputeTask(ITavexTaskInfo* task, VARIANT* value) override;
    bool GetUnits(ULONG localeID, BSTR* pUnits) override;
    HRESULT LoadOptions(const BYTE* data, UINT size, DWORD version) override;
    void ResetOptions() override;
    bool IsConfigured() override;

    // Trims the catalog's selection to the questions and participants this
    // analysis uses.
    bool PruneAnalysisSet(std::vector<CTavexTaskInfo*>& tasks, std::vector<CTavexTaskGroupInfo*>& groups,
                          std::vector<CTavexRecordingInfo*>& recordings);

protected:
    bool OffersOptions() override { return m_nSubKind == 1 || m_nSubKind == 2; }
    HRESULT SaveOptions(tavex::analysis::COptionWriter& writer) override;

private:
    void LoadSurveyDefinition();
    bool ComputeQuestion(const tavex::analysis::CStreamEvents& events, ULONG questionCount, ITavexTaskInfo* task,
                         VARIANT* value);
    bool ComputeUsabilityScore(const tavex::analysis::CStreamEvents& events, ULONG questionCount, double& score);
    bool KeepsQuestion(int index) const;

    std::vector<CString> m_arrSelectedQuestions;
    std::vector<CString> m_arrQuestionTexts;
    std::vector<int> m_arrQuestionStyles;
    std::vector<ULONG> m_arrChoiceCounts;
    int m_nSubKind;
    int m_nSurveyType = 0;
    ULONG m_nMaxChoices = 0;
    // A question's choice counts, or a participant's answers to the scale,
    // kept between tasks so a run makes room for them once.
    std::vector<double> m_counts;
};
