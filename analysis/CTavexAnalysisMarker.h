// Marker metrics over the markers inside each task's segments: their count,
// their average score, and their distribution over types or scores (as
// counts or percentages), optionally restricted to chosen types, scores and
// creators. Scores are kept by label, so a saved choice survives a change of
// the study's scale.
// Tests: analysis/tests/test_marker_metrics.cpp, test_options.cpp.
#pragma once

#include <analysis/CTavexAnalysisBase.h>

#include <map>

class CTavexAnalysisMarker final : public CTavexAnalysisBase
{
public:
    // Sub-kinds 0 count, 1 average score, 2 (3 in percent) type distribution,
    // 4 (5 in percent) score distribution.
    CTavexAnalysisMarker(CTavexAnalysisToolBase* tool, int subKind);

    STDMETHOD(GetName)(ULONG localeID, BSTR* pName) override;
    STDMETHOD(GetDescription)(ULONG localeID, BSTR* pDescription) override;
    STDMETHOD(EditOptions)(ULONG localeID, VARIANT varParent) override;
    STDMETHOD(Run)(ITavexAnalysisResult** ppResult) override;

    bool ComputeTask(ITavexTaskInfo* task, VARIANT* value) override;
    bool GetUnits(ULONG localeID, BSTR* pUnits) override;
    HRESULT LoadOptions(const BYTE* data, UINT size, DWORD version) override;
    void ResetOptions() override;

    // The chosen score values as their labels, the form that is saved.
    bool ConvertScoresToLabels();
    // The saved labels as values of the current scale.
    bool ResolveScoreLabels();
    bool MatchesFilter(ITavexEventMarker* marker) const;

protected:
    bool OffersOptions() override { return true; }
    HRESULT SaveOptions(tavex::analysis::COptionWriter& writer) override;

private:
    enum : DWORD { kFilterTypes = 1, kFilterScores = 2, kFilterCreators = 4 };

    bool IsScoreDistribution() const { return m_nSubKind == 4 || m_nSubKind == 5; }
    bool IsTypeDistribution() const { return m_nSubKind == 2 || m_nSubKind == 3; }
    bool RestrictsBy(DWORD flag) const { return !m_bAllMarkers && (m_nFilterFlags & flag); }
    // Marker type or score to vector position, and the vector's length.
    bool BuildPositions(std::map<int, std::size_t>& positions, std::size_t& length) const;
    bool BuildValueLabels(std::vector<CString>& labels) const;

    int m_nSubKind;
    DWORD m_nTypeMask = 0;
    BYTE m_bAllMarkers = 1;
    DWORD m_nFilterFlags = 0;
    std::vector<CString> m_arrCreators;
    BYTE m_bScoreNotSet = 0;
    std::vector<int> m_arrScores;
    std::vector<CString> m_arrScoreLabels;
};
