// Web page changes: per task, the page changes inside the task's segments,
// all of them or those whose title, URL or either contains a text.
// Tests: analysis/tests/test_input_metrics.cpp, test_options.cpp.
#pragma once

#include <analysis/CTavexAnalysisBase.h>

#include <vector>

class CTavexAnalysisBrowser final : public CTavexAnalysisBase
{
public:
    explicit CTavexAnalysisBrowser(CTavexAnalysisToolBase* tool);

    STDMETHOD(GetName)(ULONG localeID, BSTR* pName) override;
    STDMETHOD(GetDescription)(ULONG localeID, BSTR* pDescription) override;
    STDMETHOD(EditOptions)(ULONG localeID, VARIANT varParent) override;

    bool ComputeTask(ITavexTaskInfo* task, VARIANT* value) override;
    bool GetUnits(ULONG localeID, BSTR* pUnits) override;
    HRESULT LoadOptions(const BYTE* data, UINT size, DWORD version) override;
    void ResetOptions() override;
    bool IsConfigured() override;
    bool GetMetricText(CString& text, ULONG localeID);

protected:
    bool OffersOptions() override { return true; }
    HRESULT SaveOptions(tavex::analysis::COptionWriter& writer) override;

private:
    // The times of the stream's page changes that count, in its order;
    // `ordered` false when a time goes down.
    void ReadChanges(IEnumTavexEvent* events, std::vector<LONGLONG>& times, bool& ordered);

    // 0 every change; text in 1 the page title, 2 the URL, 3 either.
    int m_nSearchIn = 0;
    CString m_strPageText;
};
