// Mouse metrics inside each task's segments: how far the pointer travelled
// along its move events, or how many clicks were made; both can be limited
// to windows whose title contains a text and to chosen applications, clicks
// also to chosen mouse controls and modifier keys.
// Tests: analysis/tests/test_input_metrics.cpp, test_options.cpp.
#pragma once

#include <analysis/CTavexAnalysisBase.h>

class CTavexAnalysisMouse final : public CTavexAnalysisBase
{
public:
    // Sub-kind 0 movement, 1 clicks.
    CTavexAnalysisMouse(CTavexAnalysisToolBase* tool, int subKind);
    ~CTavexAnalysisMouse() override;

    STDMETHOD(GetName)(ULONG localeID, BSTR* pName) override;
    STDMETHOD(GetDescription)(ULONG localeID, BSTR* pDescription) override;
    STDMETHOD(EditOptions)(ULONG localeID, VARIANT varParent) override;
    STDMETHOD(Run)(ITavexAnalysisResult** ppResult) override;

    bool ComputeTask(ITavexTaskInfo* task, VARIANT* value) override;
    bool GetUnits(ULONG localeID, BSTR* pUnits) override;
    HRESULT LoadOptions(const BYTE* data, UINT size, DWORD version) override;
    void ResetOptions() override;
    bool GetMetricText(CString& text, ULONG localeID);

protected:
    bool OffersOptions() override { return true; }
    HRESULT SaveOptions(tavex::analysis::COptionWriter& writer) override;

private:
    enum : DWORD { kFilterControls = 1, kFilterModifiers = 2, kFilterWindowText = 4 };
    static constexpr DWORD kMoveBit = 0x2000;

    bool IsMovement() const { return m_nClickMask == kMoveBit; }

    DWORD m_nFilterFlags = kFilterControls;
    DWORD m_nClickMask;
    DWORD m_nModifierMask = 0;
    DWORD m_nTextFlags = 0;
    CString m_bstrWindowText;
    // The text the events are matched against during a run.
    CComBSTR m_bstrMatchText;
};
