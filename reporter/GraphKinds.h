// The six graph kinds: each fixes its kind code (which names its appearance
// value and its series colours) and fills the chart from an analysis set in
// its own way. Tests: tests/test_graph_fills.cpp.
#pragma once

#include <reporter/GraphWndBase.h>

// Mean graphs (kinds 0, 1): one bar series of means per result, with the
// minimum, maximum and deviation kept for the I-bars.
class CMeanByTaskGraphWnd : public CGraphWndBase
{
public:
    CMeanByTaskGraphWnd(CReportGraphView* owner, int settingsIndex, bool persist, bool autoTitles)
        : CGraphWndBase(owner, settingsIndex, 0, persist, autoTitles)
    {
    }
    HRESULT FillData(ITavexAnalysisSet* pAnalysis, const CGraphPositionFilter* filter) override;
};

class CMeanByPartGraphWnd : public CGraphWndBase
{
public:
    CMeanByPartGraphWnd(CReportGraphView* owner, int settingsIndex, bool persist, bool autoTitles)
        : CGraphWndBase(owner, settingsIndex, 1, persist, autoTitles)
    {
    }
    HRESULT FillData(ITavexAnalysisSet* pAnalysis, const CGraphPositionFilter* filter) override;
};

// Detail graphs (kinds 2, 3): the single task values, one series per
// recording (by task) or per task group (by participant) and result.
class CDetailByTaskGraphWnd : public CGraphWndBase
{
public:
    CDetailByTaskGraphWnd(CReportGraphView* owner, int settingsIndex, bool persist, bool autoTitles)
        : CGraphWndBase(owner, settingsIndex, 2, persist, autoTitles)
    {
    }
    HRESULT FillData(ITavexAnalysisSet* pAnalysis, const CGraphPositionFilter* filter) override;
};

class CDetailByPartGraphWnd : public CGraphWndBase
{
public:
    CDetailByPartGraphWnd(CReportGraphView* owner, int settingsIndex, bool persist, bool autoTitles)
        : CGraphWndBase(owner, settingsIndex, 3, persist, autoTitles)
    {
    }
    HRESULT FillData(ITavexAnalysisSet* pAnalysis, const CGraphPositionFilter* filter) override;
};

// Distribution graphs (kinds 4, 5): one series per category of each vector
// result.
class CFreqByTaskGraphWnd : public CGraphWndBase
{
public:
    CFreqByTaskGraphWnd(CReportGraphView* owner, int settingsIndex, bool persist, bool autoTitles)
        : CGraphWndBase(owner, settingsIndex, 4, persist, autoTitles)
    {
    }
    HRESULT FillData(ITavexAnalysisSet* pAnalysis, const CGraphPositionFilter* filter) override;
};

class CFreqByPartGraphWnd : public CGraphWndBase
{
public:
    CFreqByPartGraphWnd(CReportGraphView* owner, int settingsIndex, bool persist, bool autoTitles)
        : CGraphWndBase(owner, settingsIndex, 5, persist, autoTitles)
    {
    }
    HRESULT FillData(ITavexAnalysisSet* pAnalysis, const CGraphPositionFilter* filter) override;
};

// A window of the kind code 0 to 5 (settings index by kind), or null.
std::unique_ptr<CGraphWndBase> CreateGraphWnd(int kind, CReportGraphView* owner, bool persist, bool autoTitles);
