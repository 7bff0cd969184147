// The "Graph Properties" sheet over one live graph window: the Chart,
// Series, X-Axis and Y-Axis pages read the window when built and write it
// back on OK or Apply; the "Playback" page of a saved graph edits its clip
// properties, and Apply then stores the window's record in the saved graph.
// Tests: tests/test_graph_property_sheet.cpp, shell/frame/tests/test_graph_maintenance.cpp.
#pragma once

#include <reporter/GraphClipDlg.h>
#include <reporter/GraphWndBase.h>
#include <reporter/ReportClip.h>

#include <controls/QVXButton.h>
#include <interfaces/AnalysisInterfaces.h>

#include <platform/com/ComPtr.h>
#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>
#include <platform/win/ui/ComboBox.h>
#include <platform/win/ui/PropertySheet.h>

#include <functional>
#include <memory>

class CTavexStudy;
class CWnd;
class CPlaybackPauser;

// What every appearance page shares: the set, the window, the font and
// colour buttons.
class CGraphPageBase : public CPropertyPage
{
public:
    CGraphPageBase(UINT templateId, ITavexAnalysisSet* set, CGraphWndBase* graph);
    bool CanRestore() const { return m_set && m_graph; }
    // Apply writes the page as OK does.
    BOOL OnApply() override
    {
        OnOK();
        return CPropertyPage::OnApply();
    }
    CGraphWndBase* GetGraphWindow() const { return m_graph; }

protected:
    struct FontChoice {
        LOGFONTW font{};
        COLORREF colour = 0;
    };
    void ReadFont(int element, FontChoice& choice);
    // The font dialog over the choice; true, and the page modified, on OK.
    bool ChooseFont(FontChoice& choice, int minPoints = 0, int maxPoints = 0);
    // The colour dialog with the graph view's custom colours.
    bool ChooseColor(QVXCtrl::QV508ColorButton& button);
    void BindColor(CDataExchange* dx, int id, QVXCtrl::QV508ColorButton& button);
    // The kind's default record for the set's data.
    CGraphWndSettings Defaults() const;
    BOOL Check(int id) const;
    void SetCheck(int id, BOOL on);
    void Enable(int id, BOOL on);

    CComPtr<ITavexAnalysisSet> m_set;
    CGraphWndBase* m_graph;
};

class CGraphChartPage : public CGraphPageBase
{
public:
    CGraphChartPage(ITavexAnalysisSet* set, CGraphWndBase* graph);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    const std::vector<_CONST_LINE_STRUCT>& GetLines() const { return m_lines; }
    int GetCurrentLine() const { return m_currentLine; }

private:
    bool TakeOverLine();
    void ShowLine(int index);
    void FillLineCombo(int select);
    void EnableLineControls(BOOL on);
    void RestoreDefaults();

    CString m_title;
    FontChoice m_titleFont, m_iBarFont, m_legendTitleFont, m_legendFont;
    BOOL m_vertical = TRUE, m_stacked = FALSE, m_3d = FALSE, m_legend = TRUE, m_iBarLabels = FALSE;
    int m_iBars = 0;
    COLORREF m_chartArea = 0, m_borderArea = 0;
    std::vector<_CONST_LINE_STRUCT> m_lines;
    int m_currentLine = -1;
    QVXCtrl::QV508ColorButton m_chartAreaButton, m_borderAreaButton, m_lineColorButton;
    CComboBox m_lineCombo;
};

class CGraphSeriesPage : public CGraphPageBase
{
public:
    CGraphSeriesPage(ITavexAnalysisSet* set, CGraphWndBase* graph);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    const std::vector<COLORREF>& GetColors() const { return m_colors; }

private:
    void ChooseSeries(int index);

    FontChoice m_labelFont;
    BOOL m_pointLabels = FALSE;
    std::vector<COLORREF> m_colors;
    int m_currentSeries = -1;
    QVXCtrl::QV508ColorButton m_colorButton;
    CComboBox m_seriesCombo, m_styleCombo;
};

class CGraphXAxisPage : public CGraphPageBase
{
public:
    CGraphXAxisPage(ITavexAnalysisSet* set, CGraphWndBase* graph);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CString m_title;
    FontChoice m_titleFont, m_labelFont;
    int m_width = 0;
    BOOL m_horizontal = TRUE, m_staggered = FALSE, m_showLabels = TRUE;
};

class CGraphYAxisPage : public CGraphPageBase
{
public:
    CGraphYAxisPage(ITavexAnalysisSet* set, CGraphWndBase* graph);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    double GetMaximum() const { return m_max; }

private:
    void ReadScale();
    void EnableScale();
    // The maximum and step held to the data; false when one was corrected.
    bool FitScale();

    CString m_title, m_units;
    BOOL m_showUnits = TRUE, m_gridlines = FALSE, m_interlaced = FALSE, m_autoScale = TRUE;
    FontChoice m_titleFont, m_scaleFont;
    double m_min = 0, m_max = 1.0, m_step = 1.0, m_dataMax = 1.0;
    int m_decimals = 0, m_weight = 0;
    COLORREF m_gridColor = 0, m_alternate = 0;
    QVXCtrl::QV508ColorButton m_gridButton, m_alternateButton;
    CComboBox m_weightCombo;
};

class CGraphPropertySheet : public CPropertySheet
{
public:
    // A saved graph or the set-up view's current graph over a live window.
    CGraphPropertySheet(CTavexStudy* study, const std::shared_ptr<CReportClip>& report, ITavexAnalysisSet* set,
                        CGraphWndBase* graph, bool clipPropertiesOnly, bool noClipPage, UINT captionId, CWnd* parent,
                        UINT firstPage);
    // The main window's form over a saved graph's definition: the appearance
    // pages only; the definition stays the caller's.
    CGraphPropertySheet(UINT captionId, CGraphWndBase* graph, ITavexAnalysisSet* analysis,
                        CReportDefinition* definition, CWnd* parent);
    ~CGraphPropertySheet() override;
    INT_PTR DoModal();
    // Creates the window (tests and the modal run): the pauser comes with it.
    BOOL Create(CWnd* parent = nullptr);

    CReportClip* GetWorkingReport() { return &m_workingReport; }
    UINT GetCaptionId() const { return m_captionId; }
    CGraphWndBase* GetGraphWindow() const { return m_graphWnd; }
    ITavexAnalysisSet* GetAnalysisSet() const { return m_analysisSet.p; }
    CReportDefinition* GetDefinition() const { return m_definition; }
    CGraphChartPage& GetChartPage() { return m_chartPage; }
    CGraphSeriesPage& GetSeriesPage() { return m_seriesPage; }
    CGraphXAxisPage& GetXAxisPage() { return m_xAxisPage; }
    CGraphYAxisPage& GetYAxisPage() { return m_yAxisPage; }
    CGraphClipDlg& GetClipPage() { return m_clipPage; }

    // Tests: runs in place of the modal loop (the sheet's window exists).
    using Runner = std::function<INT_PTR(CGraphPropertySheet& sheet)>;
    static Runner SetRunner(Runner runner);
    // The saved graph's change, told to the main window (study, clip-only).
    using ClipChangeSink = std::function<void(const std::shared_ptr<CReportClip>&, CTavexStudy*, bool)>;
    static ClipChangeSink SetClipChangeSink(ClipChangeSink sink);

protected:
    void OnButton(int id) override;

private:
    void AddPages();
    void ApplyToSavedGraph();

    UINT m_captionId;
    CGraphChartPage m_chartPage;
    CGraphSeriesPage m_seriesPage;
    CGraphXAxisPage m_xAxisPage;
    CGraphYAxisPage m_yAxisPage;
    CGraphClipDlg m_clipPage;
    CComPtr<ITavexAnalysisSet> m_analysisSet;
    CGraphWndBase* m_graphWnd;
    CReportClip m_workingReport;
    std::shared_ptr<CReportClip> m_report;
    CTavexStudy* m_study = nullptr;
    CReportDefinition* m_definition = nullptr;
    std::unique_ptr<CPlaybackPauser> m_pauser;
    bool m_clipPropertiesOnly;
    bool m_noClipPage;
};
