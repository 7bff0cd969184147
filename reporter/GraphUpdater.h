// A saved graph's picture made again: the graph of one kind drawn from an
// analysis set with its appearance settings into a new PNG file of the
// temporary folder. A stand-in that draws through the graph windows; tests
// put their own drawing in its place. Tests: shell/frame/tests/test_graph_maintenance.cpp.
#pragma once

#include <reporter/GraphWndSettings.h>

#include <platform/win/CString.h>

#include <functional>
#include <vector>

struct ITavexAnalysisSet;
class CGraphWndBase;

// The graph window of a kind 0 to 5 (null for another kind), not yet created.
std::unique_ptr<CGraphWndBase> MakeGraphWindow(int kind);
// The appearance index of the kind's view: 0 for kinds 0 and 4, 1 for 1 and
// 5, 2 for 2, 3 for 3; -1 for another kind.
int GraphViewIndex(int kind);

class CGraphUpdater
{
public:
    CGraphUpdater(ITavexAnalysisSet* analysis, const std::vector<CGraphWndSettings>& settings, int kind)
        : m_analysis(analysis), m_settings(settings), m_kind(kind)
    {
    }
    // The new file's path into imagePath; false, with no file left, on failure.
    bool Render(CString& imagePath);

    using Renderer = std::function<bool(ITavexAnalysisSet* analysis, const std::vector<CGraphWndSettings>& settings,
                                        int kind, CString& imagePath)>;
    // Replaces the drawing (empty: the graph windows again); the old one.
    static Renderer SetRenderer(Renderer renderer);

private:
    ITavexAnalysisSet* m_analysis;
    std::vector<CGraphWndSettings> m_settings;
    int m_kind;
};
