// The player's main frame on the frame-window layer: menu and accelerators
// 100, the toolbar with its seek slider, the status panes, full-screen mode,
// always on top and file drops; commands reach Run through the frame's
// routing and their states come from update handlers. The view routes the
// movie's notices here. Tests: tests/CPlayerFrameTest.cpp.
#pragma once

#include <standaloneplayer/CPlayerConfig.h>

#include <controls/QVXAudioMixerLines.h>
#include <controls/VolumeControlDlg.h>

#include <memory>

#include <platform/win/ui/FrameWnd.h>

#include <QMainWindow>
#include <QPointer>
#include <QToolBar>
#include <QSlider>

#include <map>

class QAction;
class QMimeData;
class QLabel;
class QMenu;
class QToolBar;
class CPlayerView;

// Clicks in the channel jump there; the focus goes back to the frame.
class CVideoSliderCtrl : public QSlider
{
public:
    explicit CVideoSliderCtrl(QWidget* parent);
    bool TakeJump()
    {
        const bool jump = m_bJump;
        m_bJump = false;
        return jump;
    }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool m_bJump = false;
};

// The toolbar with its slider, as a control bar of the frame.
class CPlayerToolBar : public CControlBar
{
public:
    void AttachBar(QToolBar* bar, CWnd* frame, DWORD style);
    void OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler) override;
};

class CMainFrame : public CFrameWnd
{
public:
    static constexpr const char* kDenyFormat = "DenyClipboardFormat_6F70FCF2_F257_4d88_A10C_965C13859B8B";

    explicit CMainFrame(CPlayerConfig& config);
    ~CMainFrame() override;
    // The frame's window.
    QMainWindow* Window() const { return qobject_cast<QMainWindow*>(GetWidget()); }

    CPlayerView& View() { return *m_pView; }
    void SetStatus(int status);
    int Status() const { return m_nStatus; }
    void SetPosition(int ms);
    void SetLength(int ms);
    float GetMsPerPixel() const;
    void ToggleFullScreen();
    bool IsFullScreen() const { return m_bFullScreen; }
    QString StateText() const;
    QString TimeText() const;
    CVideoSliderCtrl* Slider() const { return m_pSlider; }
    QAction* Action(UINT id) const;
    QToolBar* ToolBar() const { return m_pToolBar; }
    QAction* ToolBarExit() const { return m_pToolExit; }
    bool HasMixer() const { return m_bMixer; }
    // The volume pop-up's window, null until it was first shown.
    QWidget* VolumePopup() const { return m_pVolume ? m_pVolume->GetWidget() : nullptr; }
    // Enabled and checked states from the view, as the update handlers give them.
    void UpdateCommands();
    // The Play menu (without Always on top in full screen or without A),
    // a separator and Exit: the view's context menu. The caller owns it.
    QMenu* CreateContextMenu();
    void Run(UINT id);
    // Whether a drop of that data would be taken (the cursor shows copy).
    bool AcceptsDrop(const QMimeData* data) const;
    // The first .avi of a drop, opened through the view.
    bool Drop(const QMimeData* data);

    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnClose() override;
    // The program's window: closing it ends the program.
    void SetQuitOnClose(bool quit) { m_bQuitOnClose = quit; }

protected:
    bool OnEvent(QEvent* event) override;

private:
    void CreateMenus();
    void CreateToolBar();
    // A command without a menu item (toolbar and accelerator commands).
    QAction* AddAction(UINT id, const QString& text);
    void UpdateCommand(CCmdUI* ui);
    void ApplyUpdate(QAction* action);

    CPlayerConfig& m_config;
    QVXAudioMixerLines m_mixer; // bound to the wave-out line; restored on close
    bool m_bMixer = false;
    CPlayerView* m_pView = nullptr;
    QToolBar* m_pToolBar = nullptr;
    CVideoSliderCtrl* m_pSlider = nullptr;
    QAction* m_pToolExit = nullptr;
    QMenu* m_pPlayMenu = nullptr;
    std::unique_ptr<QVXVolumeControlDlg> m_pVolume;
    CPlayerToolBar m_toolBarBar;
    CStatusBar m_statusBar;
    bool m_bStatusBar = false;
    bool m_bQuitOnClose = false;
    std::map<UINT, QAction*> m_actions;
    int m_nStatus = 0;
    int m_nPosition = 0;
    int m_nLength = -1;
    bool m_bFullScreen = false;
    bool m_bWasMaximized = false, m_bWasTopmost = false;
    QRect m_normalGeometry;
    bool m_bDropDecided = false, m_bDropAccepted = false;
};
