// The Graph mode's frame: the templates pane over the project tree on the
// left, the set-up view in its titled pane over the graph view on the right.
// It routes the mode's commands, follows the tree's selection and keeps its
// layout. Tests: tests/test_reporter_frame.cpp.
#pragma once

#include <reporter/GraphUpperPane.h>
#include <reporter/ReportGraphView.h>
#include <reporter/ReportSetupView.h>
#include <reporter/ReportTemplateView.h>

#include <workspace/ModeFrame.h>
#include <interfaces/GraphFrameCommands.h>
#include <workspace/SorvaneTreeView.h>

class CReporterFrame;

// The right column: the upper pane with the set-up view, the graph view below.
class CReporterRightPaneFrame : public CWnd
{
public:
    BOOL CreatePane(CReporterFrame* frame, QWidget* parent);
    CGraphUpperPane& GetUpperPane() { return m_upper; }
    CReportGraphView* GetGraphView() { return m_graphView.get(); }
    void LayoutPanes();

protected:
    bool OnEvent(QEvent* event) override;

private:
    CGraphUpperPane m_upper;
    std::unique_ptr<CReportGraphView> m_graphView;
};

// The Graph mode's menu: the main menu with the mode's commands added.
constexpr UINT IDR_GRAPH_MODE_MENU = 1025;
constexpr UINT IDR_MAIN_MENU = 101;
// Registers menu 1025 (and its accelerators) from the main menu once.
void RegisterGraphModeMenu();

class CReporterFrame : public CModeFrame,
                       public ISorvaneTreeViewHost,
                       public IReportSetupHost,
                       public IReportTemplateHost,
                       public IGraphFrameCommands
{
public:
    // The templates pane's stored rectangle (screen coordinates; null: kept
    // by the frame alone).
    CReporterFrame(IModeFrameHost* host, const CModeLayout& layout, RECT* templatesRect = nullptr);
    ~CReporterFrame() override;

    IProjectTreeView* GetProjectTreeView() override { return &m_projectTree; }
    CSorvaneTreeView* GetProjectTree() { return &m_projectTree; }
    CReportTemplateView* GetTemplatesView() { return m_templatesMade ? &m_templates : nullptr; }
    CReportSetupView* GetSetupView() const;
    CReportGraphView* GetGraphView() const;
    QWidget* GetLeftPane() const { return m_splitterMade ? m_left.GetWidget() : nullptr; }
    CReporterRightPaneFrame* GetRightPane() { return m_splitterMade ? &m_right : nullptr; }
    CMinSplitterWnd& GetLeftSplitter() { return m_left; }

    // IReportSetupHost and the frame's forwarding operations.
    void ShowGraphKind(int kind, bool force) override;
    bool GetShownGraphKind(int& kind) override;
    bool ApplyGraphSettings(const std::vector<CGraphWndSettings>& records) override;
    bool CollectGraphSettings(std::vector<CGraphWndSettings>& records) override;
    int ShowResults(ITavexAnalysisSet* set, const CReportDefinition& definition, bool canSave, bool canSaveAs,
                    bool autoTitles) override;
    void SetSaveState(bool canSave, bool canSaveAs) override;
    void RefreshTemplates(bool reloadDefaults) override;
    bool CurrentGraphHasData() override;
    int GetResultType() override;
    CTavexStudy* GetSelectedStudy() override;
    void SelectReportClipNode(const std::shared_ptr<CReportClip>& graph) override;
    void SelectGraphFolder(CTavexStudy* study) override;
    void SetGraphTitles(const CString& name) override;
    void EnableNewGraphButton(bool enable) override;
    bool IsNewGraphEnabled() const { return m_newGraphEnabled; }

    // IReportTemplateHost
    bool OpenTemplate(const CReportClip& graphTemplate) override;
    CWnd* GetTemplateCommandWindow() override { return this; }

    // IGraphFrameCommands: the project trees' data and survey table commands.
    bool IsFrameVisible() const override;
    bool HasGraphView() const override { return GetGraphView() != nullptr; }
    bool GraphViewHoldsGraph() const override;
    void ExportGraphData() override;
    bool IsDataTableVisible() const override;
    void ShowDataTable() override;
    void CloseDataTable() override;
    bool IsSurveyTableVisible() const override;
    void ShowSurveyTable() override;
    void CloseSurveyTable() override;
    void ExportSurveyData() override;

    // IPoliteTabFrameWnd
    bool CanLeaveTab() override;

    // ISorvaneTreeViewHost
    bool CanChangeSelection(CSuperTreeNode*, CSuperTreeNode*) override { return true; }
    void OnTreeSelectionChanged(CSuperTreeNode* node) override;
    void ShowNodeContextMenu(CSuperTreeNode* node, int x, int y) override;
    // The menu a node kind shows (0: none), and its popup's name.
    static UINT ContextMenuOfKind(int kind, const char16_t** popup = nullptr);

    // Commands: handled and enabled as the Graph mode decides.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The tree's commands first, then the frame's.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    // Whether a command is enabled, and whether its radio mark shows (-1:
    // not one of the frame's commands).
    int IsCommandEnabled(UINT id, bool* radio = nullptr);

    int OnCreate(LPCREATESTRUCT cs) override;
    void OnShowWindow(BOOL show, UINT status) override;
    void SaveLayout() override;
    void ApplySavedLayout() override;
    void RestoreLayout();
    void PropagateSession() override;
    // WM_WINDOWPOSCHANGING: held to the splitters' minimum (the right or
    // bottom edge stays when the left or top is dragged).
    void LimitWindowPos(WINDOWPOS* pos);

protected:
    bool CreatePanes() override;
    int LeftWidth(int stored, int clientWidth) const override;

private:
    // The main window's menu while the mode shows it: the Graph mode's
    // menu in, the one it replaced back when the mode is left.
    void InstallModeMenu(bool show);
    CSorvaneTreeView m_projectTree;
    CReportTemplateView m_templates;
    bool m_templatesMade = false;
    UINT m_replacedMenu = 0;
    CMinSplitterWnd m_left;
    CReporterRightPaneFrame m_right;
    bool m_splitterMade = false;
    bool m_newGraphEnabled = false;
    RECT m_ownTemplatesRect{};
    RECT* m_templatesRect;
};

// The Graph mode's maker, for SetModeFrameMaker(1, ...).
std::unique_ptr<CModeFrame> MakeReporterFrame(const CModeFrameContext& context);
