// The property sheet's steps of the graph maintenance tests, kept apart as
// the graph window's headers and the application's do not mix.
#include <reporter/GraphPropertySheet.h>
#include <reporter/GraphUpdater.h>
#include <reporter/GraphWndBase.h>

#include <platform/win/ui/Windowing.h>

namespace graph_test {

void ToggleLegend(CGraphPropertySheet& sheet)
{
    CGraphWndSettings s;
    sheet.GetGraphWindow()->GetSettings(s);
    s.m_bShowLegend = s.m_bShowLegend ? 0 : 1;
    sheet.GetGraphWindow()->ApplySettings(s);
}

std::vector<CGraphWndSettings> WindowSettings(QWidget* parent)
{
    std::vector<CGraphWndSettings> all;
    for (int kind = 0; kind < 4; ++kind) {
        auto window = MakeGraphWindow(kind);
        window->Create(WS_CHILD, RECT{0, 0, 400, 300}, parent, 0);
        CGraphWndSettings s;
        window->GetSettings(s);
        all.push_back(s);
        window->DestroyWindow();
    }
    return all;
}

} // namespace graph_test
