// The child window that shows one graph on the chart control: it fills the
// chart with series (the kinds' FillData), keeps the value axes fitted, draws
// the I-bars itself, offers the chart's toolbar with the Reporter's commands,
// exports the picture as BMP or EMF, and captures and applies the appearance
// record. Six kinds derive from it (GraphKinds.h). UI thread only.
// Tests: tests/test_graph_window.cpp, tests/test_graph_fills.cpp.
#pragma once

#include <reporter/GraphWndSettings.h>

#include <interfaces/AnalysisInterfaces.h>

#include <platform/chart/ChartFX.h>
#include <platform/com/ComPtr.h>
#include <platform/win/CMap.h>
#include <platform/win/ui/Wnd.h>

#include <vector>

class CReportGraphView;

// Positions of the items of one enumeration that a fill takes (the values
// are not read); a position counts from 0 and wraps after 255.
using CGraphPositionFilter = CMap<BYTE, BYTE, BYTE, BYTE>;

// The appearance value of each kind in the visualisation key.
LPCWSTR GraphSettingsValueName(int kind);

class CGraphWndBase : public CWnd
{
public:
    struct _SERIES_STRUCT {
        std::vector<double> values; // the means in the mean graphs
        std::vector<double> minima;
        std::vector<double> maxima;
        std::vector<double> deviations;
    };
    using _CONST_LINE_STRUCT = ::_CONST_LINE_STRUCT;

    static constexpr UINT kChartId = 1384;
    // The Reporter's own toolbar commands.
    enum { CmdProperties = 1, CmdDataTable = 2, CmdExport = 3, CmdAutoScale = 4, CmdLegend = 5 };

    // A null owner means the graph view of the Reporter frame.
    CGraphWndBase(CReportGraphView* owner, int settingsIndex, int kind, bool persist, bool autoTitles);
    ~CGraphWndBase() override;

    // Makes the window a child of parent and runs the creation (the chart,
    // its defaults, the toolbar; the stored appearance when persistent).
    // FALSE when the chart cannot be made.
    BOOL Create(DWORD style, const RECT& rect, QWidget* parent, UINT id);

    virtual HRESULT FillData(ITavexAnalysisSet* pAnalysis, const CGraphPositionFilter* filter) = 0;
    virtual void LoadSettings();
    virtual void SaveSettings();

    // ---- appearance, read from and written to the chart ----
    CString GetChartTitle();
    void SetChartTitle(const CString& title);
    CString GetXAxisTitle();
    void SetXAxisTitle(const CString& title);
    void GetYAxisTitle(CString& title, CString& units, BOOL& showUnits) const;
    void SetYAxisTitle(const CString& title, const CString& units, BOOL showUnits);
    void SetY2AxisTitle(const CString& title, const CString& units, BOOL showUnits);
    void GetTextFont(int element, LOGFONTW& font, COLORREF& color);
    void SetTextFont(int element, const LOGFONTW& font, COLORREF color);
    BOOL IsVertical();
    void SetVertical(BOOL vertical);
    BOOL IsStacked100();
    void SetStacked100(BOOL stacked);
    BOOL Is3D();
    void Set3D(BOOL on);
    COLORREF GetChartAreaColor();
    void SetChartAreaColor(COLORREF color);
    COLORREF GetBorderAreaColor();
    void SetBorderAreaColor(COLORREF color);
    int GetIBars() const { return m_nIBars; }
    void SetIBars(int mode);
    BOOL IsLegendShown() const { return m_bLegendShown; }
    void ShowLegend(BOOL show);
    BOOL IsIBarPointLabels() const { return m_bIBarPointLabels; }
    void SetIBarPointLabels(BOOL on);
    BOOL IsSeriesPointLabels();
    void SetSeriesPointLabels(BOOL on);
    int GetBarStyle();
    void SetBarStyle(int style);
    int GetBarWidth();
    void SetBarWidth(int width);
    BOOL IsXLabelsHorizontal();
    void SetXLabelsHorizontal(BOOL horizontal);
    BOOL IsXLabelsStaggered();
    void SetXLabelsStaggered(BOOL staggered);
    BOOL AreXLabelsShown();
    void ShowXLabels(BOOL show);
    BOOL HasGridlines();
    void ShowGridlines(BOOL show);
    int GetGridWeight();
    void SetGridWeight(int weight);
    COLORREF GetGridColor();
    void SetGridColor(COLORREF color);
    BOOL IsInterlaced();
    void SetInterlaced(BOOL on);
    COLORREF GetAlternateColor();
    void SetAlternateColor(COLORREF color);
    int GetDecimals();
    void SetDecimals(int decimals);
    void GetValueAxisRange(double& minimum, double& maximum);
    void SetValueAxisRange(double minimum, double maximum);
    double GetValueAxisStep();
    void SetValueAxisStep(double step);
    BOOL IsAutoScale() const { return m_bAutoScale; }
    void SetAutoScale(BOOL on, BOOL recalculate);
    void SetAutoScale2(BOOL on);
    std::vector<CString> GetSeriesNames() const { return m_astrSeriesNames; }
    std::vector<COLORREF> GetSeriesColors();
    void SetSeriesColors(const std::vector<COLORREF>& colors);
    std::vector<_CONST_LINE_STRUCT> GetConstantLines() const { return m_aConstLines; }
    void SetConstantLines(const std::vector<_CONST_LINE_STRUCT>& lines);
    int GetKindCode() const { return m_nKind; }
    BOOL IsMeanKind() const { return m_nKind == 0 || m_nKind == 1; }
    BOOL HasData() const { return m_bDataShown; }
    BOOL HasChartData();
    void GetSettings(CGraphWndSettings& settings);
    void ApplySettings(const CGraphWndSettings& settings);
    void Redraw();
    // To the project's images folder ("graph.bmp", else "graph%i.bmp") or,
    // interactively, where the user chooses. The path written, or empty.
    void ExportImage(bool toProjectFolder, CString& path);
    // Writes the chart at 800 x 600 to the path: EMF for ".emf" in any case,
    // else BMP. False when the chart refuses.
    bool RenderImage(const CString& path);
    void HideChartTip();

    // ---- series, scaling, I-bars ----
    HRESULT ClearChart();
    HRESULT AddSeries(const std::vector<CString>& labels, const std::vector<double>& values, const CString& axisLabel,
                      const CString& units, const CString& seriesName);
    HRESULT AddSeriesOnAxis(const std::vector<CString>& labels, const std::vector<double>& values,
                            const CString& seriesName, int axis);
    enum AxisChoice { MainAxis, SecondaryAxis, NewAxis };
    AxisChoice ChooseAxis(const std::vector<double>& values, const CString& units);
    static COLORREF GetDefaultSeriesColor(int index);
    void GetDataMaximum(int axis, double& maximum) const;
    void FitScaleToData();
    void EnableCommands(BOOL enable);
    // The ends of the I-bar of a point on its axis; false when there is none.
    bool GetIBarEnds(int series, int point, double& low, double& high) const;
    void DrawIBars(QPainter& painter, int series, int point);
    void FitCategoryLabels();

    // The record of the first series; the kinds call it once per fill.
    HRESULT SetFirstSeries(const std::vector<CString>& labels, const std::vector<double>& values, BSTR title,
                           BSTR seriesName, BSTR xTitle, BSTR yLabel, BSTR units);

    // What the fills and tests read.
    const std::vector<_SERIES_STRUCT>& GetSeriesData() const { return m_aSeries; }
    const std::vector<CString>& GetCategories() const { return m_astrCategories; }
    IChartFX* GetChart() const { return m_pChartFX.p; }
    int GetCurrentAxis() const { return m_nCurrentAxis; }
    BOOL HasValues() const { return m_bHasValues; }
    void SetLocaleID(ULONG locale) { m_localeID = locale; }

    // The chart's events (the sink forwards them).
    void OnChartEvent(long eventId, IChartEventArgs* args);
    // The graph menu at that screen point, its commands for the main window;
    // (-1, -1), as from the keyboard: at the cursor when it is over the
    // window, else at the window's centre.
    void OnContextMenu(POINT screen);

protected:
    int OnCreate();
    void OnDestroy() override;
    bool OnEvent(QEvent* event) override;
    void OnCommandEvent(long command, IChartEventArgs* args);
    void UpdateYAxisTitle();
    void UpdateY2AxisTitle();
    void NotifyAppearanceChanged();
    // The survey analysis kind of the set-up, 0 without one.
    int GetSurveyAnalysisKind() const;
    // A fill's first steps; S_OK to go on.
    HRESULT BeginFill(ITavexAnalysisSet* pAnalysis);
    // A fill's last step.
    HRESULT EndFill();

    CReportGraphView* m_pOwnerView = nullptr;
    int m_nSettingsIndex = 0;
    CWnd m_wndChart;
    CComPtr<IChartFX> m_pChartFX;
    DWORD m_sinkCookie = 0;
    int m_nCurrentAxis = 0;
    CString m_strYTitle, m_strYUnits;
    BOOL m_bShowYUnits = 1;
    CString m_strY2Title, m_strY2Units;
    BOOL m_bShowY2Units = 1;
    BOOL m_bDataShown = 0;
    int m_nIBars = 0;
    BOOL m_bIBarPointLabels = 0;
    BOOL m_bFitLabelsPending = 0;
    LOGFONTW m_lfIBarFont{};
    COLORREF m_crIBarFont = 0;
    int m_nKind = 0;
    BOOL m_bPersist = 0;
    BOOL m_bAutoTitles = 0;
    BOOL m_bAutoScale = 1;
    BOOL m_bY2AutoScale = 1;
    BOOL m_bHasValues = 0;
    ULONG m_localeID = 0;
    BOOL m_bLegendShown = 1;
    BOOL m_bFillStarted = 0;
    CString m_strLastTip;
    std::vector<_SERIES_STRUCT> m_aSeries;
    std::vector<CString> m_astrCategories;
    std::vector<CString> m_astrSeriesNames;
    std::vector<_CONST_LINE_STRUCT> m_aConstLines;
    std::vector<COLORREF> m_aSeriesColors;

private:
    // The kinds' fills (MeanFill.cpp, DetailFill.cpp, FreqFill.cpp).
    friend class CGraphFill;
    class CEventSink;
    CEventSink* m_sink = nullptr;
};
