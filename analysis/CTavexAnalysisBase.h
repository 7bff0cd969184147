// The base of every analysis: reference counting, the option blob carried in
// a VARIANT, the run frame that computes one value per task of the owning
// tool into a result, and the application filter several metrics share.
// Tests: analysis/tests/test_options.cpp, test_catalog.cpp.
#pragma once

#include <interfaces/AnalysisInterfaces.h>

#include <platform/win/CString.h>

#include <memory>
#include <vector>

class CTavexAnalysisResult;
class CTavexAnalysisToolBase;

namespace tavex::analysis {
class COptionWriter;
class CRunStreams;
} // namespace tavex::analysis


class CTavexAnalysisBase : public ITavexAnalysis
{
public:
    CTavexAnalysisBase(const CTavexAnalysisBase&) = delete;
    CTavexAnalysisBase& operator=(const CTavexAnalysisBase&) = delete;

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    STDMETHOD(GetName)(ULONG localeID, BSTR* pName) override;
    STDMETHOD(GetDescription)(ULONG localeID, BSTR* pDescription) override;
    STDMETHOD(HasOptions)(VARIANT_BOOL* pHasOptions) override;
    STDMETHOD(EditOptions)(ULONG localeID, VARIANT varParent) override;
    STDMETHOD(GetOptions)(VARIANT* pOptions) override;
    // Resets first, so a refused blob leaves the defaults.
    STDMETHOD(SetOptions)(VARIANT* pOptions) override;
    STDMETHOD(Run)(ITavexAnalysisResult** ppResult) override;
    STDMETHOD(GetToolID)(GUID* pToolID) override;

    // The task's value: VT_R8, or VT_ARRAY|VT_R8 for vector metrics, or
    // the numbers SetVectorValue gave the frame.
    virtual bool ComputeTask(ITavexTaskInfo* task, VARIANT* value) = 0;
    virtual bool GetUnits(ULONG localeID, BSTR* pUnits) = 0;
    // The class's data after the version DWORD.
    virtual HRESULT LoadOptions(const BYTE* data, UINT size, DWORD version) = 0;
    virtual void ResetOptions();
    virtual bool IsConfigured();

protected:
    explicit CTavexAnalysisBase(CTavexAnalysisToolBase* tool);
    virtual ~CTavexAnalysisBase();

    // Whether an options dialog exists.
    virtual bool OffersOptions() = 0;
    // The whole blob, version first.
    virtual HRESULT SaveOptions(tavex::analysis::COptionWriter& writer);

    // The run frame: one value per task of the tool into a new result, which
    // the caller owns; E_FAIL when any task failed.
    HRESULT RunFrame(CTavexAnalysisResult** ppResult);
    // Hands the result out (the caller's reference moves to *ppResult).
    static HRESULT HandOut(CTavexAnalysisResult* result, ITavexAnalysisResult** ppResult);

    // The owning tool's current project, without a new reference.
    ITavexHostProject* Project() const;
    // m_arrAppTags becomes the recording's tags of the chosen applications
    // when only those count.
    bool CollectAppTags(ITavexRecording* recording);
    bool HasAppTag(int tag) const;
    // The streams of the recording the run is at, read once for its tasks.
    tavex::analysis::CRunStreams& RunStreams() { return *m_streams; }
    // The task's value becomes the numbers. In a run they go straight to the
    // frame and the value is left empty (a later SetNumber still wins);
    // outside one the value becomes VT_ARRAY|VT_R8 holding them.
    bool SetVectorValue(VARIANT* value, const std::vector<double>& numbers);

    CTavexAnalysisToolBase* m_pTool;
    std::vector<CString> m_arrAppNames;
    std::vector<int> m_arrAppTags;
    BYTE m_bSelectedApps = FALSE;

private:
    struct CTaskValue;
    // The frame reads each value as it comes.
    void KeepValue(const VARIANT& value, CTaskValue& kept, std::vector<double>& numbers);
    static void ClearValue(VARIANT& value);

    LONG m_ref = 1;
    std::unique_ptr<tavex::analysis::CRunStreams> m_streams;
    // While the frame computes a task: its value and the run's vector numbers.
    CTaskValue* m_computing = nullptr;
    std::vector<double>* m_runNumbers = nullptr;
};
