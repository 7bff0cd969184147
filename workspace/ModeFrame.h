// The base of the three mode frames (Analyze, Graph, Present) and the maker
// through which the program plugs each mode's frame into the main window:
// a view frame of two splitter columns with their minimums and stored
// widths, that records itself as the initial tab and shows its toolbar when
// shown. The main window reaches the mode frames through this base only.
// Tests: tests/test_mode_frame.cpp.
#pragma once

#include <workspace/MinSplitterWnd.h>
#include <workspace/ViewFrame.h>

#include <interfaces/ModeFrameHost.h>
#include <interfaces/PoliteTabFrame.h>
#include <interfaces/ProjectTrees.h>

#include <functional>
#include <memory>
#include <vector>

// The project tree of a mode as the Edit commands see it until a mode's own
// tree takes its place: it holds no items, so the project's tree state and
// rebuilds pass through. It keeps the selected node's kind and what the Edit
// commands asked of it.
class CTavexStudy;

class CModeTree : public IProjectTreeView
{
public:
    // Node kinds: 1 marker, 2 task, 3 recording, 4 video clip, 5 title clip,
    // 6 graph, 7 task folder, 8 marker folder, 9 recordings folder, 10 video
    // clip folder, 11 title clip folder, 12 graph folder, 13 study; 0 none.
    int GetSelectedNodeKind() const { return m_selectedKind; }
    void SelectNode(int kind, bool canRename = true, int markerType = 0)
    {
        m_selectedKind = kind;
        m_canRename = canRename;
        m_markerType = markerType;
    }
    bool CanRenameSelectedNode() const { return m_selectedKind != 0 && m_canRename; }
    // The task's marker type (-1 for a task without markers).
    int GetSelectedMarkerType() const { return m_markerType; }
    void DeleteSelectedNode() { m_commands.push_back(kDeleteNode); }
    void EditSelectedLabel() { m_commands.push_back(kEditLabel); }
    void OpenSelectedProperties() { m_commands.push_back(kProperties); }
    // A tree command (1054, 33072, 33068, 33123, 1010, 1056, 1065, 33036, 1006).
    void SendTreeCommand(UINT id) { m_commands.push_back(id); }
    // What was asked, in order; the pseudo commands below stand for calls.
    static constexpr UINT kDeleteNode = 1, kEditLabel = 2, kProperties = 3;
    const std::vector<UINT>& GetCommands() const { return m_commands; }

    int GetItemCount() const override { return 0; }
    bool GetItemStates(std::vector<DWORD>& states) override
    {
        states.clear();
        return true;
    }
    void ApplyItemStates(const std::vector<DWORD>&) override {}
    // The study that owns the selected node; null when none does.
    CTavexStudy* GetSelectedStudy() const { return m_selectedStudy; }
    void SelectStudy(CTavexStudy* study) { m_selectedStudy = study; }
    void SelectTitleClipNode(IProjectClip*) override {}
    void SelectReportClipNode(const std::shared_ptr<IProjectClip>&) override {}

private:
    int m_selectedKind = 0;
    bool m_canRename = true;
    int m_markerType = 0;
    std::vector<UINT> m_commands;
    CTavexStudy* m_selectedStudy = nullptr;
};

// Where a mode keeps its layout: the stored widths of its two columns and
// the main window's initial tab (null: not stored).
struct CModeLayout {
    int* leftWidth = nullptr;
    int* rightWidth = nullptr;
    int* initialTab = nullptr;
};

class CModeFrame : public CViewFrame, public IPoliteTabFrameWnd
{
public:
    CModeFrame(IModeFrameHost* host, const CModeLayout& layout, int tab);
    ~CModeFrame() override;
    CModeTree* GetTreeView() { return &m_tree; }
    // The tree the project model and the main window see for this mode.
    virtual IProjectTreeView* GetProjectTreeView() { return &m_tree; }
    int GetTab() const { return m_tab; }
    IModeFrameHost* GetHost() const { return m_host; }
    CMinSplitterWnd& GetSplitter() { return m_splitter; }
    bool CanLeaveTab() override { return m_canLeave; }
    // Tests and the mode's views: whether the mode lets itself be left.
    void SetCanLeave(bool canLeave) { m_canLeave = canLeave; }

    int OnCreate(LPCREATESTRUCT cs) override;
    void OnShowWindow(BOOL show, UINT status) override;
    void SaveLayout() override;
    void ApplySavedLayout() override;
    void PropagateSession() override { ++m_propagations; }
    // The survey display closed itself (Done): the frame lets go of it.
    virtual void DeleteSurveyDisplay() {}
    int m_propagations = 0;

protected:
    // Fills the two columns; the base puts placeholders in.
    virtual bool CreatePanes();
    // The stored left width for a client width.
    virtual int LeftWidth(int stored, int clientWidth) const;
    IModeFrameHost* m_host;
    CModeLayout m_layout;
    int m_tab;
    CMinSplitterWnd m_splitter;
    CModeTree m_tree;
    bool m_canLeave = true;

private:
    IProjectTreeView* m_registeredTree = nullptr;
};

// What a mode's frame is made with.
struct CModeFrameContext {
    IModeFrameHost* host = nullptr;
    CModeLayout layout;
    int tab = 0;
};

// The program plugs in one maker per mode before the main window is
// created; a mode without a maker gets the main window's least frame.
using ModeFrameMaker = std::function<std::unique_ptr<CModeFrame>(const CModeFrameContext&)>;
// Answers the maker it replaced.
ModeFrameMaker SetModeFrameMaker(int tab, ModeFrameMaker maker);
// Null when no maker is plugged in for the context's tab.
std::unique_ptr<CModeFrame> MakeModeFrame(const CModeFrameContext& context);
