// Time metrics inside each task's segments: how long the participant was on
// one of the chosen web pages, in one of the chosen applications or in a
// window whose title contains a text, or the longest (or average) pause
// between mouse clicks and keystrokes. One walk over the segments, driven by
// a step routine per metric that reads the recording's events in time order
// and says where a counted interval starts and stops.
// Tests: analysis/tests/test_time_metrics.cpp, test_options.cpp.
#pragma once

#include <analysis/CTavexAnalysisBase.h>

class CTavexAnalysisTime final : public CTavexAnalysisBase
{
public:
    // Sub-kinds 0 time on task, 1 web pages, 2 windows or dialogs,
    // 3 applications, 4 maximum time between inputs.
    CTavexAnalysisTime(CTavexAnalysisToolBase* tool, int subKind);

    STDMETHOD(GetName)(ULONG localeID, BSTR* pName) override;
    STDMETHOD(GetDescription)(ULONG localeID, BSTR* pDescription) override;
    STDMETHOD(EditOptions)(ULONG localeID, VARIANT varParent) override;
    STDMETHOD(Run)(ITavexAnalysisResult** ppResult) override;

    bool ComputeTask(ITavexTaskInfo* task, VARIANT* value) override;
    bool GetUnits(ULONG localeID, BSTR* pUnits) override;
    HRESULT LoadOptions(const BYTE* data, UINT size, DWORD version) override;
    // Keeps the unit and the input flags.
    void ResetOptions() override;
    bool IsConfigured() override;

    // Input flags.
    enum : int { kInputAverage = 0x1, kInputMaximum = 0x2, kInputClicks = 0x8, kInputKeystrokes = 0x10 };

protected:
    bool OffersOptions() override { return true; }
    HRESULT SaveOptions(tavex::analysis::COptionWriter& writer) override;

private:
    friend class CTimeWalk;
    friend class CTimeSteps;

    int m_nSubKind;
    std::vector<CString> m_arrWebPages;
    CString m_bstrWindowText;
    CComBSTR m_bstrMatchText;
    // 1 match case, 2 match the whole title.
    int m_nTextFlags = 0;
    int m_nInputFlags = kInputMaximum | kInputClicks;
    int m_nUnit = 0;
};
