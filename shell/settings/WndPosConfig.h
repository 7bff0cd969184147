// The window layout kept from one run to the next: the main window's
// placement, the last work mode, the camera pane, the results view mode,
// each mode's splitter columns and the docked panes' records.
// Tests: tests/test_wnd_pos_config.cpp.
#pragma once

#include <shell/settings/ConfigBase.h>

#include <platform/win/CommandIds.h>

class CDockablePane;

struct CWndPosConfig_MainWindow {
    CString name; // empty: the program key itself
    RECT ScreenRect{10, 10, 960, 710};
    int WindowState = 1;
    int InitialTab = 0; // 0 Analyze, 1 Graph, 2 Present
    BOOL CameraVisible = TRUE;
};

struct CWndPosConfig_Splitter {
    CString name;
    int CurrentWidth = 0;
};

struct CWndPosConfig_Pane {
    CString name;
    DWORD idDockBar = 0; // AFX_IDW_DOCKBAR_FLOAT: floating
    DWORD MRUDockID = 0;
    RECT MRUDockPos{0, 0, 0, 0};
    DWORD MRUFloatStyle = 0;
    int posFloatX = 0, posFloatY = 0;
    int sizeFloatCX = 0, sizeFloatCY = 0;
    int sizeHorzCX = 0, sizeHorzCY = 0;
    int sizeVertCX = 0, sizeVertCY = 0;
};

class CWndPosConfig : public CConfigBase
{
public:
    CWndPosConfig();
    ~CWndPosConfig() override;
    CWndPosConfig(const CWndPosConfig&) = default;
    CWndPosConfig& operator=(const CWndPosConfig&) = default;

    bool LoadFromKey(HKEY& key) override;
    bool SaveToKey(HKEY& key) override;

    // Fills the record from a docked pane; nothing when the pane is null.
    // Defined beside the settings, over the pane kit of controls/.
    static void GetPaneState(CDockablePane* pane, CWndPosConfig_Pane& record);

    // Base texts of the records' keys.
    static const WCHAR kPresenterBase[]; // "Presenter\Window Positions\"
    static const WCHAR kAnalyzerBase[];  // "Analyzer\Window Positions\"
    static const WCHAR kReporterBase[];  // "Reporter\Window Positions\"

    CWndPosConfig_Pane m_PresenterVideoPlayer;
    CWndPosConfig_Pane m_PresenterStoryboard;
    CWndPosConfig_Splitter m_PresenterLeft;
    CWndPosConfig_Splitter m_PresenterRight;
    CWndPosConfig_Pane m_PresenterDetails;
    CWndPosConfig_MainWindow m_MainWindow;
    CWndPosConfig_Pane m_AnalyzerVideoPlayer;
    CWndPosConfig_Splitter m_AnalyzerLeft;
    CWndPosConfig_Splitter m_AnalyzerRight;
    CWndPosConfig_Pane m_AnalyzerDetails;
    CWndPosConfig_Pane m_AnalyzerCamera;
    CWndPosConfig_Splitter m_ReporterLeft;
    CWndPosConfig_Splitter m_ReporterRight;
    CWndPosConfig_Pane m_ReporterTemplates;
    int m_EventsViewMode = 0; // 0 list, 1 chart, 2 side by side, 3 one above the other
};
