// The "Graph Properties" sheet over one graph window and its analysis set.
// A stand-in: the sheet's pages come with the Graph mode's views; until then
// it ends at once with Cancel, changing nothing, and tests run their own
// steps in its place. Tests: shell/frame/tests/test_graph_maintenance.cpp.
#pragma once

#include <analysis/host/ReportDefinition.h>

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <functional>

struct ITavexAnalysisSet;
class CGraphWndBase;
class CWnd;

class CGraphPropertySheet
{
public:
    // The definition is the one the sheet may change; it stays the caller's.
    CGraphPropertySheet(UINT captionId, CGraphWndBase* graph, ITavexAnalysisSet* analysis,
                        CReportDefinition* definition, CWnd* parent)
        : m_captionId(captionId), m_graph(graph), m_analysis(analysis), m_definition(definition), m_parent(parent)
    {
    }
    INT_PTR DoModal();

    UINT GetCaptionId() const { return m_captionId; }
    CGraphWndBase* GetGraphWindow() const { return m_graph; }
    ITavexAnalysisSet* GetAnalysisSet() const { return m_analysis; }
    CReportDefinition* GetDefinition() const { return m_definition; }
    CWnd* GetParent() const { return m_parent; }

    using Runner = std::function<INT_PTR(CGraphPropertySheet& sheet)>;
    static Runner SetRunner(Runner runner);

private:
    UINT m_captionId;
    CGraphWndBase* m_graph;
    ITavexAnalysisSet* m_analysis;
    CReportDefinition* m_definition;
    CWnd* m_parent;
};
