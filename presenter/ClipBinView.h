// The clip bin pane: every clip of the project (video clips of all
// recordings, title clips, graphs) as thumbnails or detail rows, grouped by
// kind, sorted by a column, with its layout kept in the registry. Clips go
// to the storyboard from here; tree tasks and recordings dropped here
// become new video clips, storyboard items dropped here are copied back.
// Tests: tests/test_clip_bin.cpp.
#pragma once

#include <presenter/PresenterHosts.h>
#include <presenter/ThumbList.h>

#include <project/ProjectListener.h>

#include <platform/win/ui/DragDrop.h>

#include <QLabel>
#include <QWidget>

#include <functional>

class CTavexStudy;

class CClipBinView : public QWidget, public IThumbListHost, public ICurrentSession, public IProjectListener
{
public:
    static constexpr UINT ID_ADD_TO_STORYBOARD = 1120, ID_DELETE_CLIPS = 1121, ID_VIEW_LIST = 32989,
                          ID_VIEW_LIST2 = 32995, ID_VIEW_THUMBNAILS = 32990, ID_VIEW_THUMBNAILS2 = 32994,
                          ID_SWITCH_VIEW = 800, ID_THUMB_LARGE = 1138, ID_THUMB_MEDIUM = 1139, ID_THUMB_SMALL = 1140,
                          ID_SORT_NAME = 32996, ID_SORT_RECORDING = 32997, ID_SORT_DURATION = 32998,
                          ID_SORT_FOLDER = 33000, ID_SORT_STUDY = 33001, ID_SORT_NOTE = 32999;

    explicit CClipBinView(QWidget* parent = nullptr);
    ~CClipBinView() override;

    void SetHost(IClipBinViewHost* host) { m_host = host; }
    void OnInitialUpdate();
    CThumbList* GetList() const { return m_list; }

    // ---- IThumbListHost ----
    void GetToolTipText(CString& text, const CThumbData* item) override;
    IClipBinViewHost* GetClipBinHost() override { return m_host; }
    std::shared_ptr<QVXSorvaSession> GetCurrentSession() override { return ICurrentSession::GetCurrentSession(); }

    // ---- following the project ----
    BOOL OnProjectChanged(ProjectChangeInfo info) override;
    void AddOrUpdateClip(const std::shared_ptr<IProjectClip>& clip);
    void SetCurrentSession(const GUID& recording);
    int GetRebuildCount() const { return m_rebuilds; }

    // ---- selection ----
    void SelectClip(const std::shared_ptr<IProjectClip>& clip, bool exclusive);
    bool HasSelection() const { return m_list->GetSelectedCount() > 0; }

    // ---- sorting and view state ----
    static int CompareClips(const CThumbData& a, const CThumbData& b, int column);
    void OnColumnClick(int column);
    int GetSortColumn() const { return m_sortColumn; }
    // One direction for the process, as the bin keeps it.
    static bool IsSortAscending();
    static void SetSortAscending(bool ascending);
    void SetSortColumn(int column);
    void SortList();
    void LoadViewState();
    void SaveViewState();
    bool UsesGroups() const { return m_useGroups != 0; }
    bool ShowsGridLines() const { return m_gridLines; }

    // ---- commands ----
    bool IsCommandEnabled(UINT id) const;
    void OnCommand(UINT id);
    void OnViewList();
    void OnViewThumbnails();
    void OnAddToStoryboard();
    // The context menu for the selection now: 1016, 1015, 1060 or 1017.
    UINT ContextMenuId() const;

    // ---- drops ----
    DROPEFFECT OnDragOver(const COleDataObject& data);
    BOOL OnDrop(const COleDataObject& data);
    bool CanAcceptTreeNode(const COleDataObject& data) const;
    bool HasStoryboardItems(const COleDataObject& data) const;
    void DropTreeNode(const COleDataObject& data);
    void DropStoryboardItems(const COleDataObject& data);
    void ShowBalloonAtClip(const std::shared_ptr<IProjectClip>& clip, UINT message);

    // The kind of the active tree's selected node (graph 6 picks menu 1060)
    // and the main frame's computing of a copied graph, until the frame
    // that owns them plugs them in.
    static void SetSelectedTreeNodeKind(std::function<int()> kind);
    static void SetGraphApplier(std::function<void(const std::shared_ptr<IProjectClip>&, CTavexStudy*)> apply);

    // The caption band's height; 0 without the caption line.
    int GetBandHeight() const { return m_bandHeight; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateClipList();
    void RepositionControls();
    void ApplyListStyle();
    CString FolderText(const CThumbData& item) const;

    IClipBinViewHost* m_host = nullptr;
    CThumbList* m_list = nullptr;
    QLabel* m_caption = nullptr;
    QLabel* m_captionLine = nullptr;
    int m_sortColumn = 0;
    int m_useGroups = 1;
    int m_useGrid = 1;
    bool m_gridLines = false;
    bool m_initialised = false;
    int m_rebuilds = 0;
    int m_bandHeight = 0;
    bool m_filling = false;
};
