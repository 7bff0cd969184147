// The project trees of the three work modes as the project model sees them:
// their item states (expanded 0x20, selected 0x02, in pre-order) for the
// tree state file, and the node selection after an item is added. The
// workspace plugs its trees in; tests plug in fake trees of a given item
// count. Tests: tests/test_companion_files.cpp.
#pragma once

#include <interfaces/ProjectClip.h>

#include <platform/win/WinTypes.h>

#include <memory>
#include <vector>

class IProjectTreeView
{
public:
    virtual ~IProjectTreeView() = default;
    virtual int GetItemCount() const = 0;
    // One word per item in pre-order; false when memory ran out.
    virtual bool GetItemStates(std::vector<DWORD>& states) = 0;
    // Expands the items with 0x20, collapses the others and selects the last
    // with 0x02; the project hands over only states of the tree's count.
    virtual void ApplyItemStates(const std::vector<DWORD>& states) = 0;
    virtual void SelectTitleClipNode(IProjectClip* clip) = 0;
    virtual void SelectReportClipNode(const std::shared_ptr<IProjectClip>& graph) = 0;
    // Selects the node that shows the clip (video, title clip or graph).
    virtual void SelectItemNode(const IProjectClip* clip) { (void)clip; }

    // For a project being replaced: rebuild (and repaint) from the project.
    virtual bool IsTreeVisible() const { return false; }
    virtual void RebuildTree() {}
    // Counted: the first lock stops redrawing, the last unlock restarts it.
    virtual void LockRedraw() {}
    virtual void UnlockRedraw() {}
    // Counted as the selection batch lock: no selection changes are reported
    // until the last release, which reports the pending one once.
    virtual void HoldSelectionChanges() {}
    virtual void ReleaseSelectionChanges() {}
    // Makes its frame lay it out again (one pixel wider and back).
    virtual void Relayout() {}
};

// The trees of the three work-mode frames; the shell assigns each as it
// creates the frame, so a null tree is a missing frame.
struct ProjectTrees {
    IProjectTreeView* analyze = nullptr;
    IProjectTreeView* present = nullptr;
    IProjectTreeView* graph = nullptr;
    // The tree of the work mode shown, when the tree (not a storyboard) has
    // the focus; null otherwise.
    IProjectTreeView* active = nullptr;
};

// The trees in use (UI thread only); assign to plug them in.
ProjectTrees& GetProjectTrees();
// The active tree while the main window exists, else null.
IProjectTreeView* GetActiveProjectTree();
