// The owner-drawn tree under the project trees of the three modes: nodes
// that own their children and their items and draw themselves, and the
// view that owns the top-level nodes, routes the tree control's notices to
// the node concerned or to its host, and batches selection reports, locks
// redrawing, edits labels, deletes, drags nodes and scrolls while dragging.
// The tree is single-selection. Tests: tests/test_super_tree.cpp.
#pragma once

#include <controls/WndWithTitle.h>
#include <interfaces/TreeNodeDragFormat.h>

#include <platform/win/ui/Cursors.h>
#include <platform/win/ui/DragDrop.h>
#include <platform/win/ui/ToolTipCtrl.h>
#include <platform/win/ui/TreeCtrl.h>

#include <QImage>
#include <QPixmap>
#include <QPointer>

#include <list>
#include <memory>
#include <set>
#include <vector>

class CSuperTreeNode;
class CSuperTreeView;

// The template "Project" and its tree control.
constexpr UINT IDD_PROJECT_TREE = 192;
constexpr int IDC_PROJECT_TREE = 1051;
constexpr UINT_PTR kAutoScrollTimer = 1;
constexpr UINT kAutoScrollElapse = 200;

class ISuperTreeViewHost
{
public:
    virtual ~ISuperTreeViewHost() = default;
    virtual void OnNodeActivated(CSuperTreeNode*) {}
    virtual void OnTreeFocused(CSuperTreeNode*) {}
    virtual void OnNodesRemoved(int) {}
    virtual void OnNodeDoubleClicked(CSuperTreeNode*) {}
    virtual void ShowNodeContextMenu(CSuperTreeNode*, int, int) {}
    virtual void OnTreeSelectionChanged(CSuperTreeNode*) {}
    virtual bool CanChangeSelection(CSuperTreeNode* oldNode, CSuperTreeNode* newNode) = 0;
};

class ISorvaneTreeViewHost : public ISuperTreeViewHost
{
public:
    virtual void ShowNodeInPlayer(CSuperTreeNode*, bool) {}
};

class CSuperTreeNodeOwner
{
public:
    CSuperTreeNodeOwner() = default;
    virtual ~CSuperTreeNodeOwner();
    CSuperTreeNodeOwner(const CSuperTreeNodeOwner&) = delete;
    CSuperTreeNodeOwner& operator=(const CSuperTreeNodeOwner&) = delete;

    // Removes and deletes a child (others are ignored); then Refresh.
    virtual void RemoveChild(CSuperTreeNode* node);
    // Refreshes every child, then sorts them with CompareChildren.
    virtual void Refresh();
    virtual int CompareChildren(CSuperTreeNode* a, CSuperTreeNode* b);

    CSuperTreeNode* FindChildByLabel(const CString& text, bool recursive) const;
    void CollectChildren(std::vector<CSuperTreeNode*>& out, bool recursive) const;
    void CollectChildrenOfKind(std::vector<CSuperTreeNode*>& out, int kind, bool recursive) const;
    const std::list<CSuperTreeNode*>& GetChildren() const { return m_children; }
    bool HasChild(const CSuperTreeNode* node) const;
    // Takes ownership; at the head or the tail of the list.
    void AddChild(CSuperTreeNode* node, bool atHead = false);
    // Removes from the list without deleting.
    bool DetachChild(CSuperTreeNode* node);
    HTREEITEM GetOwnerItem() const { return m_item; }
    CTreeCtrl* GetTreeCtrl() const { return m_tree; }

protected:
    // Sorts this owner's item's children (the root for a null item).
    void SortChildItems(HTREEITEM item);
    void DeleteChildren();
    std::list<CSuperTreeNode*> m_children;
    // Counts changes of the child list.
    unsigned m_changes = 0;
    CTreeCtrl* m_tree = nullptr;
    HTREEITEM m_item = nullptr;
};

class CSuperTreeNode : public CSuperTreeNodeOwner
{
public:
    enum DragMode { DragNone = 0, DragInside = 1, DragOutside = 2, DragBoth = 3 };

    CSuperTreeNode(CSuperTreeView* view, HTREEITEM parentItem, int kind);
    ~CSuperTreeNode() override;

    void Refresh() override;
    virtual bool DrawItem(QPainter* g, const CRect& rect, const CRect& row, bool selected);
    virtual void SetText(const CString& text);
    virtual void Expand(bool expand);
    virtual CString GetInfoTipText(int bufferSize) const;
    virtual bool Rename(const CString& text);
    virtual bool CanRename() const { return true; }
    virtual void Delete();
    virtual bool CanDropOn(CSuperTreeNode* dragged) { return (void)dragged, false; }
    virtual void DropNodes(CSuperTreeNode* dragged) { (void)dragged; }
    virtual CString GetToolTipText() const { return m_label; }
    virtual bool DrawBackground(QPainter* g, const CRect& rect, bool selected);
    virtual bool DrawExpandButton(QPainter* g, const CRect& rect);
    virtual bool DrawLabel(QPainter* g, const CRect& rect, bool selected);
    virtual bool DrawIcon(QPainter* g, CRect& rect);

    static CSuperTreeNode* GetNodeFromItem(const CTreeCtrl* tree, HTREEITEM item);
    CSuperTreeNodeOwner* GetParentOwner() const;
    bool SetParentOwner(CSuperTreeNodeOwner* owner);
    bool IsDescendantOf(const CSuperTreeNodeOwner* ancestor, int maximumLevels) const;
    static CString TruncateToolTipText(const CString& text, int maximumLength);

    HTREEITEM GetItem() const { return m_item; }
    CSuperTreeView* GetView() const { return m_view; }
    const CString& GetLabel() const { return m_label; }
    int GetKind() const { return m_kind; }
    int GetDragMode() const { return m_dragMode; }
    void SetDragMode(int mode) { m_dragMode = mode; }
    void SetIcon(const QImage& icon) { m_icon = icon; }
    const QImage& GetIcon() const { return m_icon; }
    void SetBold(bool bold) { m_bold = bold; }

protected:
    CSuperTreeView* m_view;
    CString m_label;
    QImage m_icon;
    CSuperTreeNodeOwner* m_parentOwner = nullptr;
    int m_dragMode = DragNone;
    const int m_kind;
    bool m_bold = false;
};

class CSuperTreeView : public QVXCtrl::CWndWithTitle<CFormView>, public CSuperTreeNodeOwner
{
public:
    CSuperTreeView();
    ~CSuperTreeView() override;

    void SetHost(ISuperTreeViewHost* host) { m_host = host; }
    ISuperTreeViewHost* GetHost() const { return m_host; }
    CTreeCtrl& GetTree() { return m_treeCtrl; }

    void OnInitialUpdate() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Refresh() override;

    virtual bool DeleteSelection();
    virtual bool BeginRename();
    virtual COLORREF GetSelectionBackColor(bool focused) const;
    virtual COLORREF GetTextColor(bool selected) const;
    COLORREF GetBackColor() const override;
    virtual bool IsReadOnly() const { return m_readOnly; }
    virtual void SetReadOnly(bool readOnly);
    virtual void ResetColors() {}
    virtual bool BeginDrag(CSuperTreeNode* node, POINT point);
    // The picture that follows the pointer: the node's row as it draws
    // itself unselected, held at the point's place in the row.
    virtual void CreateDragImage(POINT point);
    virtual void EndDrag();
    const QPixmap& GetDragImage() const { return m_dragImage; }
    QPoint GetDragHotSpot() const { return m_dragHotSpot; }
    // Where the image of a drag inside the tree shows (tree client
    // coordinates); null when none shows.
    QWidget* GetDragImageLabel() const { return m_dragImageLabel; }
    // The mouse while a drag inside the tree runs: moves check the target,
    // the release drops. True when the event was the drag's.
    bool OnDragMouseEvent(QEvent* event);
    // Drops from other windows (and OLE drags of our own nodes); answers as
    // the view's drop target does.
    DROPEFFECT OnDragEnterView(COleDataObject* data);
    DROPEFFECT OnDragOverView(COleDataObject* data, QPoint screen);
    void OnDragLeaveView();
    BOOL OnDropOnView(COleDataObject* data, QPoint screen);

    CSuperTreeNode* GetSelectedNode() const;
    int GetSelectedNodeKind() const;
    CSuperTreeNode* GetCurrentNode() const { return m_current; }
    void SetCurrentNode(CSuperTreeNode* node) { m_current = node; }
    void SelectItem(HTREEITEM item, bool ensureVisible);
    void ClearSelection();
    void RestoreSelection();
    void RedrawSelectedItem();
    void BeginSelectionBatch();
    void EndSelectionBatch();
    int GetSelectionBatchCount() const { return m_batch; }
    void DropPendingSelection() { m_pending = nullptr; }
    void LockRedraw();
    void UnlockRedraw();
    int GetRedrawLockCount() const { return m_redrawLock; }
    // How often drawing was switched off and on (tests).
    int GetRedrawSwitches() const { return m_redrawSwitches; }
    void SetQuietSelection(bool quiet) { m_quiet = quiet; }
    bool IsQuietSelection() const { return m_quiet; }

    bool GetItemStates(std::vector<BYTE>& states);
    bool SetItemStates(const std::vector<BYTE>& states);
    CSuperTreeNode* HitTestCursor(UINT* flags) const;
    // The first node of the kind in the order the tree shows (pre-order).
    CSuperTreeNode* FindShownNodeOfKind(int kind) const;
    bool ConfirmDelete();
    bool DeleteCurrentNode();
    bool DragOverTree(POINT screen);
    void DropOnTree(POINT screen);
    void UpdateAutoScroll(POINT client);
    void StopAutoScroll();
    void ScrollOneLine(bool up);
    int GetScrollZone(POINT treeClient) const;
    int GetScrollDirection() const { return m_scrollDirection; }
    bool IsAutoScrollTimerRunning() const { return m_scrollTimer != 0; }
    // The cursor the last drag step showed (IDC_NO or the drop cursor).
    UINT GetDragCursorId() const { return m_dragCursor; }
    CSuperTreeNode* GetDragNode() const { return m_dragNode; }

    // Node bookkeeping: a live node of this view.
    bool IsLiveNode(const CSuperTreeNode* node) const { return m_live.count(node) != 0; }
    void RegisterNode(CSuperTreeNode* node) { m_live.insert(node); }
    void UnregisterNode(CSuperTreeNode* node);

    // A mouse move over the tree control (viewport coordinates): the tip
    // shows the node's tooltip text while the pointer is on an item's label
    // or icon.
    void UpdateToolTip(POINT point);
    // The text the tip has now; empty when it shows none.
    CString GetToolTipShownText() const { return m_tipItem ? m_tipText : CString(); }
    CToolTipCtrl& GetToolTip() { return m_tip; }

    // Key presses on the tree control (also from its event filter).
    bool OnTreeKeyDown(int virtualKey);
    // The posted command of the Delete key for a node kind; 0 for none.
    static UINT DeleteCommandForKind(int kind);

protected:
    bool OnEvent(QEvent* event) override;
    // The tree below the title, over the rest of the view.
    void LayoutTree();
    // A selection change the control asks about; true allows it.
    bool OnSelChanging(const NMTREEVIEW* note);
    void OnSelChanged(const NMTREEVIEW* note);
    bool OnBeginLabelEdit(const NMTVDISPINFO* info);
    bool OnEndLabelEdit(const NMTVDISPINFO* info);
    LRESULT OnCustomDraw(NMTVCUSTOMDRAW* draw);
    int EffectiveDragMode(POINT screen) const;
    void SetDragCursor(UINT id);

    ISuperTreeViewHost* m_host = nullptr;
    CTreeCtrl m_treeCtrl;
    CSuperTreeNode* m_current = nullptr;
    CSuperTreeNode* m_pending = nullptr;
    CSuperTreeNode* m_refusedOld = nullptr;
    CSuperTreeNode* m_refusedNew = nullptr;
    bool m_readOnly = false;
    bool m_doubleClickResult = true;
    bool m_quiet = false;
    bool m_focusByClick = false;
    int m_batch = 1;
    int m_redrawLock = 0;
    int m_redrawSwitches = 0;
    UINT_PTR m_scrollTimer = 0;
    bool m_scrollNow = false;
    int m_scrollDirection = 0;
    HTREEITEM m_remembered = nullptr;
    CSuperTreeNode* m_dragNode = nullptr;
    int m_dragMode = 0;
    UINT m_dragCursor = 0;
    bool m_dropBusy = false;
    std::set<const CSuperTreeNode*> m_live;
    CToolTipCtrl m_tip;
    HTREEITEM m_tipItem = nullptr;
    CString m_tipText;
    class CTreeEventFilter* m_filter = nullptr;
    QPixmap m_dragImage;
    QPoint m_dragHotSpot;
    QPointer<QWidget> m_dragImageLabel;
    // A drag inside the tree runs on the view's mouse messages.
    bool m_mouseDrag = false;
    std::unique_ptr<class CSuperTreeDropTarget> m_dropTarget;
    // Adds the storyboard's dragged clips to the project.
    bool DropStoryboardClips(COleDataObject* data);
    void ShowInsideDragImage(POINT point);
};

// The view's drop target: hands the drag's steps to the view.
class CSuperTreeDropTarget : public COleDropTarget
{
public:
    explicit CSuperTreeDropTarget(CSuperTreeView* view) : m_view(view) {}
    DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, QPoint point) override;
    DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, QPoint point) override;
    void OnDragLeave(CWnd* wnd) override;
    BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, QPoint point) override;

private:
    CSuperTreeView* m_view;
};
