// The form in which the analyst defines a graph: analysis type and metric
// on picture menu buttons, the recordings and tasks, the kind; it keeps the
// working definition, runs the analysis on every change, hands the set to
// the graph view, and saves the definition as a saved graph of the study or
// as a user template. Tests: tests/test_report_setup_view.cpp.
#pragma once

#include <reporter/ButtonComboBox.h>
#include <reporter/GraphWndSettings.h>
#include <reporter/ReportClip.h>

#include <analysis/CAnalysisCatalog.h>
#include <controls/ListControls.h>
#include <project/ProjectListener.h>

#include <platform/win/ui/View.h>

#include <QRect>

#include <memory>
#include <vector>

class CTavexStudy;
struct ITavexAnalysisSet;

// What the set-up view asks of the Graph mode around it (the frame, its
// tree and its graph view).
class IReportSetupHost
{
public:
    virtual ~IReportSetupHost() = default;
    virtual void ShowGraphKind(int kind, bool force) = 0;
    virtual bool GetShownGraphKind(int& kind) = 0;
    virtual bool ApplyGraphSettings(const std::vector<CGraphWndSettings>& records) = 0;
    virtual bool CollectGraphSettings(std::vector<CGraphWndSettings>& records) = 0;
    virtual int ShowResults(ITavexAnalysisSet* set, const CReportDefinition& definition, bool canSave, bool canSaveAs,
                            bool autoTitles) = 0;
    virtual void SetSaveState(bool canSave, bool canSaveAs) = 0;
    virtual void RefreshTemplates(bool reloadDefaults) = 0;
    // The graph view's state: whether its shown graph holds data, the result
    // type of the set it showed last (1 until one was shown).
    virtual bool CurrentGraphHasData() = 0;
    virtual int GetResultType() = 0;
    // The tree: the selected node's study, selecting a saved graph's node or
    // the study's graph folder.
    virtual CTavexStudy* GetSelectedStudy() = 0;
    virtual void SelectReportClipNode(const std::shared_ptr<CReportClip>& graph) = 0;
    virtual void SelectGraphFolder(CTavexStudy* study) = 0;
    // The caption and graph view titles.
    virtual void SetGraphTitles(const CString& name) = 0;
    // The templates view's "Create new graph" button.
    virtual void EnableNewGraphButton(bool enable) = 0;
};

class CReportSetupView : public CFormView, public IProjectListener
{
public:
    static constexpr UINT kTemplateId = 151;
    CReportSetupView();
    ~CReportSetupView() override;

    void SetHost(IReportSetupHost* host) { m_host = host; }
    void OnInitialUpdate() override;

    std::shared_ptr<CReportClip> GetCurrentReport() const { return m_opened ? m_opened : m_working; }
    bool GetWorkingDefinition(CReportDefinition& out) const;
    CString GetGraphName() const { return m_definition.GetName(); }
    const CReportDefinition& Definition() const { return m_definition; }
    int GetSurveyAnalysisKind() const;
    int GetCurrentKind() const { return m_kind; }
    bool IsMeanEnabled() const;
    bool IsByTaskEnabled() const;
    bool IsDistributionLayout() const;
    bool IsModified() const { return m_modified; }
    bool AreResultsValid() const { return m_resultsValid; }
    CTavexStudy* GetStudy() const { return m_study; }

    void SetStudy(CTavexStudy* study);
    void OpenGraph(const std::shared_ptr<CReportClip>& graph);
    bool OpenTemplate(const CReportClip& graphTemplate);
    bool CloseGraph(bool ask);
    bool QueryClose();
    void StartNewGraph();
    bool NewGraph(bool fromTemplate);
    // 1 saved, 2 cancelled, 3 not possible.
    int SaveGraph();
    int SaveGraphAs(CWnd* parent, bool keepTreeSelection);
    void SaveAsTemplate();
    void SelectGraphKind(UINT command);
    bool RunAnalysis(bool autoTitles);
    void UpdateControls();
    void ReadControls();
    void LoadControls(bool withCategory);
    CString MakeUniqueName() const;

    BOOL OnProjectChanged(ProjectChangeInfo info) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Layout();
    // The controls that stand on coloured patches (the three selection
    // boxes, and the kind controls while a metric's description shows),
    // the rectangles of the patches in the view's coordinates.
    static constexpr COLORREF kPatchColor = 0xDBB49B; // RGB(155, 180, 219)
    std::vector<int> GetPatchedControls() const;
    std::vector<QRect> GetPatchRects() const;
    // The background: the patches, the window colour around them.
    void EraseBackground(QPainter* dc);
    // Patched controls paint on the patch colour, the others as they were.
    void RefreshPatchColors();
    // The bottom edge the right pane gives the upper pane (screen coordinates).
    int GetNeededHeight() const;

    CButtonComboBox& GetCategoryButton() { return m_category; }
    CButtonComboBox& GetMetricButton() { return m_metric; }
    CCheckListCtrl& GetRecordingList() { return m_recordings; }
    CCheckListCtrl& GetTaskList() { return m_tasks; }
    CAnalysisCatalog& GetCatalog() { return m_catalog; }

    // Asks the name of a saved graph or template; empty for Cancel. Tests
    // put their answer in its place.
    using NameChooser = std::function<bool(const CString& initial, bool isTemplate,
                                           const std::vector<CString>& existing, CString& chosen, CWnd* parent)>;
    static NameChooser SetNameChooser(NameChooser chooser);

protected:
    bool OnEvent(QEvent* event) override;
    // The catalog's set for the working choice, with its analysis ids; a
    // seam for tests (the caller's reference, or null).
    virtual ITavexAnalysisSet* CreateAnalysisSet(std::vector<int>& ids);

private:
    void SetModified(bool notifyFrame);
    void AdjustForSurvey();
    void FillCategories();
    void FillMetrics(int category, int metricToSelect);
    void FillRecordings();
    void FillTasks();
    void UpdateMetricDescription();
    void UpdateTitles();
    void ResetLastMetrics();
    bool ChooseName(bool isTemplate, CString& name, CWnd* parent);
    // Yes, No or Cancel for question 1039; Yes saves first.
    int AskToSave(bool selectTreeNode);
    void SelectGraphFolderInTree();
    void OnCategoryChosen();
    void OnMetricChosen();
    void OnEditMetric();
    void OnSelectionChanged();
    void OnKindControl();
    void Show(int id, bool show);
    void Enable(int id, bool enable);
    bool IsShown(int id) const;
    bool IsOn(int id) const;
    void SetOn(int id, bool on);

    IReportSetupHost* m_host = nullptr;
    CTavexStudy* m_study = nullptr;
    std::shared_ptr<CReportClip> m_opened;
    std::shared_ptr<CReportClip> m_working;
    CReportDefinition m_definition;
    std::vector<CGraphWndSettings> m_settings;
    int m_kind = 0;
    bool m_modified = false;
    std::vector<GUID> m_recordingGuids;
    bool m_suppressed = false;
    bool m_fromTemplate = false;
    bool m_newGraph = false;
    bool m_resultsValid = false;
    const CReportClip* m_refused = nullptr;
    CTavexStudy* m_pendingStudy = nullptr;
    std::vector<int> m_lastMetric;
    CAnalysisCatalog m_catalog;
    CButtonComboBox m_category, m_metric;
    CCheckListCtrl m_recordings, m_tasks;
    std::vector<int> m_patched;
};
