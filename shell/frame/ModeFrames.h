// The three mode frames as far as the main frame needs them: each a view
// frame of two splitter columns with their minimums and stored widths, that
// records itself as the initial tab and shows its toolbar when shown.
// Tests: tests/test_main_frame.cpp.
#pragma once

#include <shell/frame/MinSplitterWnd.h>
#include <shell/frame/PoliteTabCtrl.h>
#include <shell/frame/ViewFrame.h>

#include <interfaces/ProjectTrees.h>

#include <vector>

struct CWndPosConfig_Splitter;
class CManagerSettings;
class CMainFrame;

// The project tree of a mode until the workspace's tree takes its place: it
// holds no items, so the project's tree state and rebuilds pass through. It
// keeps the selected node's kind and what the Edit commands asked of it.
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

// The Present mode's storyboard and clip bin as the Edit commands see them
// until the production issue builds them.
struct CStoryboardFace {
    bool storyboardFocused = false;
    bool storyboardHasSelection = false;
    bool clipBinFocused = false;
    bool clipBinHasSelection = false;
    std::vector<UINT> commands; // the storyboard's and clip bin's commands asked for
};

class CModeFrame : public CViewFrame, public IPoliteTabFrameWnd
{
public:
    CModeFrame(CMainFrame* mainFrame, CManagerSettings* settings, int tab);
    ~CModeFrame() override;
    CModeTree* GetTreeView() { return &m_tree; }
    int GetTab() const { return m_tab; }
    CMinSplitterWnd& GetSplitter() { return m_splitter; }
    bool CanLeaveTab() override { return m_canLeave; }
    // Tests and the mode's views: whether the mode lets itself be left.
    void SetCanLeave(bool canLeave) { m_canLeave = canLeave; }

    int OnCreate(LPCREATESTRUCT cs) override;
    void OnShowWindow(BOOL show, UINT status) override;
    void SaveLayout() override;
    void ApplySavedLayout() override;
    void PropagateSession() override { ++m_propagations; }
    int m_propagations = 0;

protected:
    virtual CWndPosConfig_Splitter* LeftRecord() = 0;
    virtual CWndPosConfig_Splitter* RightRecord() = 0;
    // The stored left width for a client width.
    virtual int LeftWidth(int stored, int clientWidth) const;
    CMainFrame* m_mainFrame;
    CManagerSettings* m_settings;
    int m_tab;
    CMinSplitterWnd m_splitter;
    CModeTree m_tree;
    bool m_canLeave = true;
};

class CAnalyzerFrame : public CModeFrame
{
public:
    CAnalyzerFrame(CMainFrame* mainFrame, CManagerSettings* settings) : CModeFrame(mainFrame, settings, 0) {}
    // The player's timeline panel height; 0 without a player.
    int GetTimelinePanelHeight() const { return 0; }

protected:
    CWndPosConfig_Splitter* LeftRecord() override;
    CWndPosConfig_Splitter* RightRecord() override;
};

class CReporterFrame : public CModeFrame
{
public:
    CReporterFrame(CMainFrame* mainFrame, CManagerSettings* settings) : CModeFrame(mainFrame, settings, 1) {}

protected:
    CWndPosConfig_Splitter* LeftRecord() override;
    CWndPosConfig_Splitter* RightRecord() override;
    int LeftWidth(int stored, int clientWidth) const override;
};

class CPresenterFrame : public CModeFrame
{
public:
    CPresenterFrame(CMainFrame* mainFrame, CManagerSettings* settings) : CModeFrame(mainFrame, settings, 2) {}
    CStoryboardFace& GetStoryboardFace() { return m_storyboard; }
    const CStoryboardFace& GetStoryboardFace() const { return m_storyboard; }

private:
    CStoryboardFace m_storyboard;

protected:
    CWndPosConfig_Splitter* LeftRecord() override;
    CWndPosConfig_Splitter* RightRecord() override;
};
