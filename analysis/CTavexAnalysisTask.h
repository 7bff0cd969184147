// Task metrics: per task, the time the participant spent in it (seconds,
// minutes or hours, over its segments) or the score the observers gave it.
// Tests: analysis/tests/test_time_metrics.cpp, test_options.cpp.
#pragma once

#include <analysis/CTavexAnalysisBase.h>

namespace tavex::analysis {
class CStreamEvents;
}

class CTavexAnalysisTask final : public CTavexAnalysisBase
{
public:
    // Sub-kind 1 time on task, 16 task scores; odd counts as time on task.
    CTavexAnalysisTask(CTavexAnalysisToolBase* tool, int subKind);

    STDMETHOD(GetName)(ULONG localeID, BSTR* pName) override;
    STDMETHOD(GetDescription)(ULONG localeID, BSTR* pDescription) override;
    STDMETHOD(EditOptions)(ULONG localeID, VARIANT varParent) override;

    bool ComputeTask(ITavexTaskInfo* task, VARIANT* value) override;
    bool GetUnits(ULONG localeID, BSTR* pUnits) override;
    HRESULT LoadOptions(const BYTE* data, UINT size, DWORD version) override;
    // Keeps the sub-kind and the unit, so a refused blob changes nothing.
    void ResetOptions() override {}

protected:
    bool OffersOptions() override { return IsTimeOnTask(); }
    HRESULT SaveOptions(tavex::analysis::COptionWriter& writer) override;

private:
    bool IsTimeOnTask() const { return (m_nSubKind & 1) != 0; }
    // The score of the first task event of the recording with the task's
    // study task id, or -1.
    int ScoreOf(const tavex::analysis::CStreamEvents& events, ITavexTaskInfo* task);

    int m_nSubKind;
    // 0 seconds, 1 minutes, 2 hours.
    int m_nUnit = 0;
};
