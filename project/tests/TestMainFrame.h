// A main frame of three mode frames as the project's lifecycle sees it: a
// main window that can be disabled, a recent list, a title, the polite close
// of each mode frame and a project tree per frame, each counting what it
// was asked to do.
#pragma once

#include "ProjectTestSupport.h"

#include <interfaces/ProjectTrees.h>

#include <algorithm>

namespace project_test {

// The tree keeps its item states as a plain vector that is handed out and taken back whole. The
// redraw and selection counters rise on lock or hold and fall on unlock or release, so a caller
// that pairs its calls leaves both at zero, while the rebuild and relayout counters just grow.
class FakeModeTree : public IProjectTreeView
{
public:
    int GetItemCount() const override { return static_cast<int>(states.size()); }
    bool GetItemStates(std::vector<DWORD>& out) override
    {
        out = states;
        return true;
    }
    void ApplyItemStates(const std::vector<DWORD>& in) override { states = in; }
    void SelectTitleClipNode(IProjectClip*) override {}
    void SelectReportClipNode(const std::shared_ptr<IProjectClip>&) override {}
    bool IsTreeVisible() const override { return visible; }
    void RebuildTree() override { ++rebuilds; }
    void LockRedraw() override { ++redrawLocks; }
    void UnlockRedraw() override { --redrawLocks; }
    void HoldSelectionChanges() override { ++selectionHolds; }
    void ReleaseSelectionChanges() override { --selectionHolds; }
    void Relayout() override { ++relayouts; }

    std::vector<DWORD> states;
    bool visible = false;
    int rebuilds = 0;
    int redrawLocks = 0;
    int selectionHolds = 0;
    int relayouts = 0;
};

class TestMainFrame : public FakeShell
{
public:
    void AddToRecentProjects(LPCWSTR path) override
    {
        // Removing the path first keeps it in the list once: adding A, B and then A again gives A,
        // B and not A, B, A.
        RemoveRecentProject(path);
        recent.insert(recent.begin(), CString(path));
    }
    void RemoveRecentProject(LPCWSTR path) override
    {
        recent.erase(std::remove(recent.begin(), recent.end(), CString(path)), recent.end());
    }
    void UpdateTitle() override
    {
        // The instance can be null, so it is tested before IsOpen. No project and a closed project
        // give the same plain title.
        CManagerProject* project = CManagerProject::GetExistingInstance();
        title = project && project->IsOpen() ? project->GetFileName() + u" - Tavex Manager" : CString(u"Tavex Manager");
    }
    bool EnableMainWindow(bool enable) override
    {
        // The previous state is the return value, so a caller can put it back later. Disabling a
        // window that is already disabled still counts.
        const bool was = enabled;
        enabled = enable;
        if (!enable)
            ++disables;
        return was;
    }
    void SaveFocus() override { ++focusSaves; }
    void RestoreFocus() override { ++focusRestores; }
    bool CanCloseModeFrames() override
    {
        ++closeQuestions;
        return framesLetGo;
    }
    void RefreshReporterGraph() override { ++graphRefreshes; }
    CString GetComponentExportFolder() const override { return exportFolder; }

    // Plugs the frame and its three trees in.
    void Install()
    {
        // The host and the trees get the addresses of this object and its members, so the frame
        // has to stay alive and in place while they are in use.
        GetProjectHost().shell = this;
        ProjectTrees& trees = GetProjectTrees();
        trees.analyze = &analyze;
        trees.graph = &graph;
        trees.present = &present;
        trees.active = &analyze;
    }
    static void Uninstall() { GetProjectTrees() = ProjectTrees{}; }

    FakeModeTree analyze, graph, present;
    CString title;
    bool enabled = true;
    int disables = 0;
    int focusSaves = 0;
    int focusRestores = 0;
    bool framesLetGo = true;
    int closeQuestions = 0;
    int graphRefreshes = 0;
    CString exportFolder;
};

} // namespace project_test
