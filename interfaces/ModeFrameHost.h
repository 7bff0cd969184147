// The main window as the mode frames see it: the frames sit below the shell,
// so they reach the main window through this face only.
#pragma once

#include <platform/win/WinTypes.h>

class IModeFrameHost
{
public:
    virtual ~IModeFrameHost() = default;
    // Shows the toolbar of the mode (0 Analyze, 1 Graph, 2 Present).
    virtual void ShowModeToolBar(int index, BOOL recalc) = 0;
    // The survey display told the main window that it closed.
    virtual void OnSurveyDisplayClosed() {}
    // The Analyze window layout's search results view mode ("EventsViewMode":
    // 0 list, 1 chart, 2 side by side, 3 one above the other).
    virtual int GetEventsViewMode() const { return 0; }
    // The Analyze frame's layout save hands the results' view mode back.
    virtual void SetEventsViewMode(int) {}
    // A mode was shown: the Graph mode's survey table follows the active tree.
    virtual void RefreshSurveyTable() {}
};
