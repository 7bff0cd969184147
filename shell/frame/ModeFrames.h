// The three mode frames as far as the main frame needs them: each a view
// frame of two splitter columns with their minimums and stored widths, that
// records itself as the initial tab and shows its toolbar when shown.
// Tests: tests/test_main_frame.cpp.
#pragma once

#include <shell/frame/MinSplitterWnd.h>
#include <shell/frame/PoliteTabCtrl.h>
#include <shell/frame/ViewFrame.h>

#include <interfaces/ProjectTrees.h>

struct CWndPosConfig_Splitter;
class CManagerSettings;
class CMainFrame;

// The project tree of a mode until the workspace's tree takes its place: it
// holds no items, so the project's tree state and rebuilds pass through.
class CModeTree : public IProjectTreeView
{
public:
    int GetItemCount() const override { return 0; }
    bool GetItemStates(std::vector<DWORD>& states) override
    {
        states.clear();
        return true;
    }
    void ApplyItemStates(const std::vector<DWORD>&) override {}
    void SelectTitleClipNode(IProjectClip*) override {}
    void SelectReportClipNode(const std::shared_ptr<IProjectClip>&) override {}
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

protected:
    CWndPosConfig_Splitter* LeftRecord() override;
    CWndPosConfig_Splitter* RightRecord() override;
};
