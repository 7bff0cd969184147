// The storyboard pane: one tab per storyboard plus a blank tab that adds
// one, each tab showing its storyboard's strip. Tabs follow the project's
// storyboards and its current storyboard; they rename in place, switch
// after a one-second hover during a drag, and take drops at the end.
// Tests: tests/test_storyboard_tabs.cpp.
#pragma once

#include <presenter/PresenterHosts.h>

#include <project/ProjectListener.h>

#include <platform/win/ui/DragDrop.h>

#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <QWidget>

#include <vector>

class QStackedWidget;
class CStoryboardView;
class CStoryboardContainerView;

// The tab row, with in-place renaming: a click outside the edit commits it;
// a refused name beeps and keeps the edit open.
class CStoryboardTabWnd : public QTabBar
{
public:
    explicit CStoryboardTabWnd(CStoryboardContainerView* container);
    ~CStoryboardTabWnd() override;

    bool StartRename(int index);
    // Sends the text to the container; true when it was taken.
    bool CommitRename();
    void CancelRename();
    QLineEdit* RenameEdit() const { return m_edit; }
    int RenamedTab() const { return m_renamed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    CStoryboardContainerView* m_container;
    QPointer<QLineEdit> m_edit;
    int m_renamed = -1;
};

class CStoryboardContainerView : public QWidget, public IProjectListener, public ICurrentSession
{
public:
    static constexpr UINT ID_ADD_STORYBOARD = 32960, ID_RENAME = 32958, ID_DUPLICATE = 32959, ID_DELETE = 32957;

    explicit CStoryboardContainerView(QWidget* parent = nullptr);
    ~CStoryboardContainerView() override;

    void SetHost(IStoryboardViewHost* host) { m_host = host; }
    void OnInitialUpdate();
    BOOL OnProjectChanged(ProjectChangeInfo info) override;

    CStoryboardTabWnd* GetTabWnd() const { return m_tabs; }
    CStoryboardView* GetView(int index) const;
    int IndexOfView(const CStoryboardView* view) const;
    int GetViewCount() const { return static_cast<int>(m_views.size()); }

    bool IsCommandEnabled(UINT id) const;
    void OnCommand(UINT id);
    void OnAddStoryboard();
    void OnRenameStoryboard();
    void OnDuplicateStoryboard();
    void OnDeleteStoryboard();
    // The tab window's notices: the answer 0 takes a rename, 1 refuses it.
    void OnChangeActiveTab(int index);
    int OnRenameTab(int index, const CString& text);
    bool IsNameUnique(const CString& name) const;
    void MakeUniqueName(int storyboard);

    void ClearCurrentSelection();
    BOOL SelectCurrentStoryboardClip(int clip);

    // Drags over the tab row (tab-bar coordinates).
    DROPEFFECT OnTabDragOver(QPoint point);
    void OnTabDragLeave();
    BOOL OnTabDrop(const COleDataObject& data, QPoint point);
    int GetHoveredTab() const { return m_hoveredTab; }
    void OnSwitchTimer();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void SyncTabs();
    CStoryboardView* AddView();
    void ActivateTab(int index);
    void SwitchToHoveredTab();
    void RemoveClipsOfMissingRecordings();

    IStoryboardViewHost* m_host = nullptr;
    CStoryboardTabWnd* m_tabs = nullptr;
    QStackedWidget* m_stack = nullptr;
    std::vector<CStoryboardView*> m_views;
    int m_hoveredTab = -1;
    QTimer m_switchTimer;
    bool m_syncing = false;
};
