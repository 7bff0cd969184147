// The lower half of the Graph mode's right pane: one graph window per kind
// of the set's result family, the one the frame chooses shown, the three
// buttons under it, the floating data and survey tables, the export folders,
// the custom colours and the table rectangles kept in the visualisation key.
// Also the naming dialog of saved graphs and templates, and the default
// record of a kind. Tests: tests/test_graph_view.cpp.
#pragma once

#include <reporter/GraphWndSettings.h>

#include <controls/WndThatPasses.h>
#include <controls/WndWithTitle.h>
#include <interfaces/AnalysisInterfaces.h>
#include <project/ProjectListener.h>

#include <platform/com/ComPtr.h>
#include <platform/win/ui/Dialog.h>
#include <platform/win/ui/ListBox.h>
#include <platform/win/ui/Menu.h>
#include <platform/win/ui/MenuButton.h>
#include <platform/win/ui/View.h>

#include <functional>
#include <memory>
#include <vector>

class CGraphWndBase;
class CDataTableBaseWnd;

using CReportGraphViewBase = QVXUtl::CWndThatPassesMenuAccelerators<QVXCtrl::CWndWithTitle<CFormView>>;

class CReportGraphView : public CReportGraphViewBase, public ICurrentSession, public IProjectListener
{
public:
    // Reads the visualisation key and registers with the project.
    CReportGraphView();
    ~CReportGraphView() override;

    // The view of the Graph mode; null when none is registered.
    static CReportGraphView* GetCurrent();
    static void SetCurrent(CReportGraphView* view);

    // A visible child named "MANAGER_GRAPH", 100 x 100 at first.
    BOOL CreateView(CWnd* parent, UINT id);
    void OnInitialUpdate() override;
    void DoDataExchange(CDataExchange* dx) override;

    void SetGraphTitle(LPCWSTR name);
    // 1 when the set has a first result of a known type, else 0.
    int SetAnalysisSet(ITavexAnalysisSet* set, BOOL saveEnabled, BOOL saveAsEnabled, BOOL autoTitles);
    // The shown graph window when it exists with its window.
    CGraphWndBase* GetCurrentGraph() const;
    CGraphWndBase* GetCurrentGraphWnd() const { return GetCurrentGraph(); }
    // A graph window going away leaves its slot.
    void ForgetGraphWnd(CGraphWndBase* window);
    const std::vector<std::unique_ptr<CGraphWndBase>>& GetGraphs() const { return m_graphs; }
    int GetCurrentGraphIndex() const { return m_currentGraph; }
    void SetCurrentGraphIndex(int index) { m_currentGraph = index; }
    CDataTableBaseWnd* GetDataTable() const { return m_dataTable.get(); }
    CDataTableBaseWnd* GetSurveyTable() const { return m_surveyTable.get(); }
    int GetResultType() const { return m_resultType; }
    ITavexAnalysisSet* GetAnalysisSet() const { return m_analysisSet.p; }
    bool CurrentGraphHasData() const;

    void ApplySettings(const std::vector<CGraphWndSettings>& records);
    void GetSettings(std::vector<CGraphWndSettings>& records) const;

    void UpdateButtons();
    BOOL IsSaveEnabled() const;
    BOOL IsSaveAsEnabled() const;
    void SetSaveState(BOOL saveEnabled, BOOL saveAsEnabled);
    void EnableSave() { m_saveEnabled = TRUE; }

    void EditGraphProperties();
    virtual void OpenGraphProperties() { EditGraphProperties(); }
    HRESULT ShowDataTable();
    HRESULT ShowSurveyTable();
    void CloseDataTable();
    void CloseSurveyTable();
    BOOL IsDataTableVisible() const;
    BOOL IsSurveyTableVisible() const;
    void RefreshSurveyTable();
    void ExportGraphData();
    void ExportSurveyData();

    void SetChartCreated(bool created) { m_chartCreated = created; }
    void SetChartAvailable(bool available) { SetChartCreated(available); }
    bool IsChartAvailable() const { return m_chartCreated; }
    COLORREF* GetCustomColors() { return m_customColors; }

    const CString& GetLastImageFolder() const { return m_graphImagePath; }
    void SetLastImageFolder(const CString& folder) { m_graphImagePath = folder; }
    const CString& GetDataExportFolder() const { return m_dataExportPath; }
    void SetDataExportFolder(const CString& folder) { m_dataExportPath = folder; }
    void SetDataTableRect(const RECT& rect) { m_dataTableRect = rect; }
    void SetSurveyTableRect(const RECT& rect) { m_surveyTableRect = rect; }
    const RECT& GetDataTableRect() const { return m_dataTableRect; }
    const RECT& GetSurveyTableRect() const { return m_surveyTableRect; }

    // 0 none, 1 SUS, 2 answer frequency, 3 average scores: the set-up view's,
    // through the source the frame gives.
    int GetSurveyAnalysisKind() const { return m_surveyKind ? m_surveyKind() : 0; }
    void SetSurveyKindSource(std::function<int()> source) { m_surveyKind = std::move(source); }

    // What the view asks of the Graph mode around it; the frame fills these.
    struct Host {
        std::function<int(CWnd* parent)> saveGraph;   // 1 saved, 2 cancelled, 3 not possible
        std::function<int(CWnd* parent)> saveGraphAs; // the same
        // The set-up view's current report and the tree's selected study.
        std::function<void(std::shared_ptr<class CReportClip>& report, class CTavexStudy*& study)> currentReport;
        std::function<bool()> frameVisible;
        // The selected tree node's kind and name (kind 0: none).
        std::function<int(CString& name)> selectedNode;
    };
    void SetHost(Host host) { m_host = std::move(host); }

    BOOL OnProjectChanged(ProjectChangeInfo info) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDraw(QPainter* dc) override;
    void Layout();

    CMenuButton& GetExportButton() { return m_exportButton; }

protected:
    bool OnEvent(QEvent* event) override;
    // The graph and table windows go while their parent still exists.
    void OnDestroy() override;

private:
    HRESULT CreateGraphs(BOOL autoTitles);
    HRESULT CreateFamily(const int* kinds, int count, BOOL autoTitles);
    void DestroyGraphs();
    void ClearGraphs(bool destroy);
    HRESULT BuildTable(std::unique_ptr<CDataTableBaseWnd>& table, UINT captionId, const RECT& rect,
                       ITavexAnalysisSet* set);
    void SaveRegistry() const;
    bool FrameVisible() const { return !m_host.frameVisible || m_host.frameVisible(); }

    CString m_graphImagePath;
    CString m_dataExportPath;
    CComPtr<ITavexAnalysisSet> m_analysisSet;
    std::unique_ptr<CDataTableBaseWnd> m_dataTable;
    std::unique_ptr<CDataTableBaseWnd> m_surveyTable;
    int m_resultType = 1;
    std::vector<std::unique_ptr<CGraphWndBase>> m_graphs;
    bool m_chartCreated = true;
    int m_currentGraph = 0;
    RECT m_dataTableRect{};
    RECT m_surveyTableRect{};
    BOOL m_saveEnabled = FALSE;
    BOOL m_saveAsEnabled = FALSE;
    COLORREF m_background = 0;
    COLORREF m_customColors[16];
    CButton m_saveButton, m_saveAsButton;
    CMenuButton m_exportButton;
    CMenu m_exportMenu;
    std::function<int()> m_surveyKind;
    Host m_host;
    bool m_destroying = false;
};

// The default appearance record of a kind for a set's data.
class CGraphDefaults
{
public:
    CGraphDefaults(ITavexAnalysisSet* set, CGraphWndSettings& out, int kind);
};

// "Save Graph As" / "Save Template As": a name, new or one of the existing.
class CReportSaveAsDlg : public CDialog
{
public:
    CReportSaveAsDlg(LPCWSTR initialName, BOOL isTemplate, CWnd* parent);
    bool SetExistingNames(const std::vector<CString>& names);
    const CString& GetName() const { return m_name; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    CListBox& GetList() { return m_list; }

private:
    CListBox m_list;
    CString m_name;
    CString m_initialName;
    std::vector<CString> m_existingNames;
    BOOL m_isTemplate;
    bool m_syncing = false;
};
