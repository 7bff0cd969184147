// The main frame's upkeep of saved graphs: their pictures made again when
// what they count changed, the Graph Properties sheet run for one of them,
// and the Graph mode's survey table and chart tip kept in step. The new picture is in place before the old one goes, so
// a failed render or import keeps the graph's picture. Tests: tests/test_graph_maintenance.cpp.
#include <shell/frame/CMainFrame.h>

#include <analysis/CAnalysisCatalog.h>
#include <analysis/CTavexAnalysisSet.h>
#include <project/ManagerProject.h>
#include <project/TavexStudy.h>
#include <reporter/DataTables.h>
#include <reporter/GraphKinds.h>
#include <reporter/GraphPropertySheet.h>
#include <reporter/GraphUpdater.h>
#include <reporter/ReportClip.h>
#include <reporter/ReportGraphView.h>
#include <reporter/ReportSetupView.h>
#include <reporter/ReportStudy.h>
#include <workspace/ItemNodes.h>
#include <workspace/SorvaneTreeView.h>

#include <platform/com/ComError.h>
#include <platform/win/MessageBox.h>
#include <platform/win/ui/Windowing.h>

#include <QFile>
#include <QGuiApplication>

namespace {

constexpr UINT IDS_GRAPH_PROPERTIES = 450;

// Qt keeps override cursors on a stack, so each one set must be restored once; the destructor does
// that on early returns too.
struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

// Releases the analysis set at the end of the scope.
struct SetReference {
    CTavexAnalysisSet* set = nullptr;
    ~SetReference()
    {
        if (set)
            set->Release();
    }
};

// An empty path matches nothing, not even another empty one, so graphs without a picture never
// count as sharing a file. Case is ignored: "C:\A.png" and "c:\a.PNG" are one file.
bool SamePath(const CString& a, const CString& b)
{
    return !a.IsEmpty() && a.CompareNoCase(b) == 0;
}

// Whether an item of the project other than the graph shows the file.
bool ImageUsedElsewhere(const CString& path, const IProjectClip* graph)
{
    // The graph itself is left out by object, not by path, so a second clip object showing the
    // same file counts as a use, whether it hangs in a study or on a storyboard.
    CManagerProject* project = CManagerProject::GetInstance();
    for (const auto& study : project->GetStudies())
        for (const auto& other : study->GetGraphs())
            if (other.get() != graph && SamePath(other->GetImageFilePath(), path))
                return true;
    for (int board = 0; board < project->GetStoryboardCount(); ++board) {
        std::vector<std::shared_ptr<IProjectClip>> clips;
        project->GetStoryboardClips(clips, board);
        for (const auto& clip : clips)
            if (clip.get() != graph && SamePath(clip->GetImageFilePath(), path))
                return true;
    }
    return false;
}

void Announce(bool storyboard)
{
    ProjectChangeInfo info;
    (storyboard ? info.StoryboardContent : info.Graphs) = 1;
    CManagerProject::GetInstance()->NotifyListeners(info);
}

// The graph's definition bound to the study, loaded into the catalog, and
// the analysis set built from it.
CTavexAnalysisSet* BuildAnalysis(CAnalysisCatalog& catalog, const CReportClip& graph, CTavexStudy* study,
                                 CReportDefinition& working)
{
    // The order matters: the definition is copied into working and bound to the study's task
    // groups before the catalog loads it, and the set is built from what the catalog then holds.
    // Any failing step gives null; otherwise the caller owns a reference, which SetReference
    // releases.
    if (!graph.GetDefinition(working) || !BuildTaskGroups(working, study))
        return nullptr;
    if (!catalog.LoadFromReport(working, true, true))
        return nullptr;
    return catalog.CreateAnalysisSet(nullptr);
}

} // namespace

bool CMainFrame::PrepareCatalog(CTavexStudy* study)
{
    // The catalog is made on first use and kept, but the tools are loaded and the study set on
    // each call, because the last call may have been for another study.
    if (!m_catalog)
        m_catalog = std::make_unique<CAnalysisCatalog>();
    m_catalog->LoadTools();
    m_catalog->SetProject(study);
    return true;
}

bool CMainFrame::RegenerateReportClipGraph(const std::shared_ptr<CReportClip>& graph, CTavexStudy* study)
{
    if (!graph || !study)
        return false;
    // Only a missing catalog is prepared here. An existing one keeps the study it was last given,
    // so a caller calls PrepareCatalog for its study first, as RegenerateStudyGraphs and
    // ApplyReportClipChange do.
    if (!m_catalog)
        PrepareCatalog(study);
    CReportDefinition working;
    SetReference analysis{BuildAnalysis(*m_catalog, *graph, study, working)};
    if (!analysis.set)
        return false;
    std::vector<CGraphWndSettings> settings;
    graph->GetSettings(settings);
    CString rendered;
    if (!CGraphUpdater(analysis.set, settings, graph->GetCurrentKind()).Render(rendered))
        return false;
    const CString old = graph->GetImageFilePath();
    CString imported = rendered;
    const bool taken = graph->ImportImageFile(imported, true);
    // The rendered file is removed before the import's result is looked at, so a refused import
    // leaves no stray file. This is why the import worked on a copy of the path: rendered still
    // names the file.
    QFile::remove(rendered.qt());
    if (!taken)
        return false;
    // The old file goes only when the new picture has another path and no other item shows it. If
    // two graphs share a.png, making one again leaves a.png for the other; the file goes when the
    // last of them is made again.
    if (!old.IsEmpty() && !SamePath(old, imported) && !ImageUsedElsewhere(old, graph.get()) && QFile::exists(old.qt()))
        QFile::remove(old.qt());
    graph->DeleteThumbnail();
    return true;
}

void CMainFrame::RegenerateStudyGraphs()
{
    CTavexStudy* study = GetSelectedStudy();
    if (!study)
        return;
    WaitCursor wait;
    PrepareCatalog(study);
    // The loop runs over a copy of the list. A graph that can't be made again is passed over and
    // the rest still get their turn; listeners hear once at the end, not once for each graph.
    const std::vector<std::shared_ptr<IProjectClip>> graphs = study->GetGraphs();
    for (const auto& clip : graphs)
        if (auto graph = std::dynamic_pointer_cast<CReportClip>(clip))
            RegenerateReportClipGraph(graph, study);
    if (!graphs.empty())
        Announce(false);
}

void CMainFrame::ApplyReportClipChange(const std::shared_ptr<CReportClip>& graph, CTavexStudy* study, bool storyboard)
{
    if (!graph || !study)
        return;
    CManagerProject* project = CManagerProject::GetInstance();
    project->BeginUpdate();
    {
        WaitCursor wait;
        PrepareCatalog(study);
        // For a storyboard no picture is made: the listeners are told of the storyboard content
        // and the graph's file stays as it is. For a study's graph they hear only when a new
        // picture is in place.
        if (storyboard)
            Announce(true);
        else if (RegenerateReportClipGraph(graph, study))
            Announce(false);
    }
    project->EndUpdate();
}

// The sheet works on a copy of the definition and on a hidden chart window, not on the graph. Once
// it ends, both are compared with what the graph holds, and only differences are stored, so a
// sheet closed without edits renders nothing and leaves the study unmodified.
bool CMainFrame::EditReportClipProperties(const std::shared_ptr<CReportClip>& graph, CTavexStudy* study,
                                          bool storyboard)
{
    if (!graph || !study)
        return false;
    PrepareCatalog(study);
    CReportDefinition working;
    // Declared before the window and the sheet, so it is destroyed after them: both use the set,
    // which must outlive them.
    SetReference analysis{BuildAnalysis(*m_catalog, *graph, study, working)};
    if (!analysis.set)
        return false;
    std::vector<CGraphWndSettings> settings;
    graph->GetSettings(settings);
    const int kind = graph->GetCurrentKind();
    const int view = GraphViewIndex(kind);
    std::unique_ptr<CGraphWndBase> window = MakeGraphWindow(kind);
    if (!window || !window->Create(WS_CHILD | WS_BORDER, RECT{}, GetWidget(), 0))
        return false;
    window->ShowWindow(SW_HIDE);
    // A stored appearance the chart refuses leaves the window's own.
    try {
        window->FillData(analysis.set, nullptr);
        if (view < static_cast<int>(settings.size()))
            window->ApplySettings(settings[static_cast<size_t>(view)]);
    } catch (const _com_error&) {
    }

    const CReportDefinition before = working;
    CGraphPropertySheet sheet(IDS_GRAPH_PROPERTIES, window.get(), analysis.set, &working, this);
    const INT_PTR result = sheet.DoModal();
    bool changed = false;
    if (result == IDOK || result == IDCANCEL) {
        // Both end the sheet; what it applied counts.
        if (!working.IsEqual(graph->Definition(), true, true, true, true)) {
            GUID identity = GUID_NULL;
            graph->GetStudyGuid(identity);
            // The settings go in as they were read; an edited appearance is compared and stored
            // separately below.
            graph->SetContents(working, settings, kind, identity);
            changed = true;
        }
        CGraphWndSettings appearance;
        try {
            window->GetSettings(appearance);
        } catch (const _com_error&) {
            // When the window can't give its appearance, the stored one stands in, or a default
            // where none is stored, so the comparison below finds no edit.
            appearance =
                settings.size() > static_cast<size_t>(view) ? settings[static_cast<size_t>(view)] : CGraphWndSettings();
        }
        // The settings are indexed by view and may be shorter than this view needs. With one entry
        // stored and view 2, the list grows to three, entries 1 and 2 being defaults.
        if (settings.size() <= static_cast<size_t>(view))
            settings.resize(static_cast<size_t>(view) + 1);
        if (!(settings[static_cast<size_t>(view)] == appearance)) {
            settings[static_cast<size_t>(view)] = appearance;
            graph->SetSettings(settings);
            // The Graph mode showing this graph takes the appearance too, so
            // its own save keeps the edit.
            if (CReporterFrame* reporter = GetReporterFrame())
                if (CReportSetupView* setup = reporter->GetSetupView(); setup && setup->GetCurrentReport() == graph)
                    reporter->ApplyGraphSettings(settings);
            changed = true;
        }
        // Definition and appearance are both stored by now, so one render covers both edits.
        if (changed) {
            ApplyReportClipChange(graph, study, storyboard);
            study->SetModified(true);
        }
    }
    window->DestroyWindow();
    return changed;
}

// The pointer is borrowed, without an added reference; a caller that hands it on adds one, as the
// survey table's source does.
CTavexStudy* CMainFrame::GetSelectedStudy() const
{
    if (auto* tree = dynamic_cast<CSorvaneTreeView*>(GetActiveTreeView()))
        return tree->GetSelectedStudy();
    // A mode's least frame keeps its selection in its stand-in tree.
    CModeFrame* mode = GetModeFrame(GetCurrentMode());
    return mode ? mode->GetTreeView()->GetSelectedStudy() : nullptr;
}

void CMainFrame::RefreshSurveyTable()
{
    CReporterFrame* reporter = GetReporterFrame();
    CReportGraphView* view = reporter ? reporter->GetGraphView() : nullptr;
    if (!view || !view->IsSurveyTableVisible())
        return;
    if (IsTreeActive())
        view->ShowSurveyTable();
    else
        view->RefreshSurveyTable();
}

void CMainFrame::HideGraphToolTip()
{
    CReporterFrame* reporter = GetReporterFrame();
    CReportGraphView* view = reporter ? reporter->GetGraphView() : nullptr;
    CGraphWndBase* graph = view ? view->GetCurrentGraph() : nullptr;
    // The graph object can exist without a window, and only one with a window is asked to hide its
    // tip.
    if (graph && graph->GetSafeHwnd())
        graph->HideChartTip();
}

// The three callbacks capture this frame and are held outside it, so UnplugGraphSeams must run
// before the frame is destroyed.
void CMainFrame::PlugGraphSeams()
{
    // The tree and the details pane edit a saved graph here; from the
    // storyboard (the tree not active) only the storyboards hear of it.
    tavex::workspace::SetGraphEditor(
        [this](const std::shared_ptr<IProjectClip>& clip, CTavexStudy* study, bool fromStoryboard) {
            // Answers 6 when the edit changed the graph, and 2 when nothing changed or the clip is
            // not a CReportClip.
            const auto graph = std::dynamic_pointer_cast<CReportClip>(clip);
            return graph && EditReportClipProperties(graph, study, fromStoryboard || !IsTreeActive()) ? 6 : 2;
        });
    CGraphPropertySheet::SetClipChangeSink(
        [this](const std::shared_ptr<CReportClip>& graph, CTavexStudy* study, bool clipPropertiesOnly) {
            // The last argument becomes the storyboard flag, so a change to the clip's properties
            // alone makes no new picture.
            ApplyReportClipChange(graph, study, clipPropertiesOnly);
        });
    CSurveyDataTableWnd::SetSelectedStudySource([this]() -> ITavexHostProject* {
        CTavexStudy* study = GetSelectedStudy();
        // The receiver gets a reference of its own to release; without a selected study it gets
        // null.
        if (study)
            study->AddRef();
        return study;
    });
    m_graphSeamsPlugged = true;
}

void CMainFrame::UnplugGraphSeams()
{
    // Makes a second call do nothing, and keeps a frame that never plugged its callbacks from
    // clearing those of another.
    if (!m_graphSeamsPlugged)
        return;
    tavex::workspace::SetGraphEditor(nullptr);
    CGraphPropertySheet::SetClipChangeSink(nullptr);
    CSurveyDataTableWnd::SetSelectedStudySource(nullptr);
    m_graphSeamsPlugged = false;
}
