// An owner-drawn list box of collapsible groups: group rows with a glyph,
// a name and the count of members, followed (while expanded) by their
// member rows; members are activated by a click, moved by dragging, also
// into another group; the keyboard moves, activates and folds. Rows are
// found by their node's key (a new GUID when none is given), and by text.
// Tests: tests/test_group_list_box.cpp.
#pragma once

#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/ListBox.h>
#include <platform/win/ui/ToolTipCtrl.h>

#include <vector>

namespace QVXCtrl {

class QVXGroupListBox : public CListBox
{
public:
    class Node
    {
    public:
        explicit Node(const CString& text = CString(), const CString& key = CString());
        virtual ~Node() = default;
        virtual int Measure(QVXGroupListBox* list);
        // State 0 normal, 1 caret row, 2 hot row.
        virtual void Draw(QVXGroupListBox* list, QPainter* dc, const RECT& rect, int state);
        virtual CString GetText() const { return m_text; }
        virtual void OnClick(QVXGroupListBox* list, int row);
        // Deletes the children (of a group) and the node itself.
        virtual void Delete() { delete this; }
        void DeleteChildren() { Delete(); }
        virtual void SetOwner(QVXGroupListBox* list) { m_list = list; }
        virtual bool IsGroup() const { return false; }
        CString m_key;
        CString m_text;

    protected:
        QVXGroupListBox* m_list = nullptr;
    };

    class GroupNode : public Node
    {
    public:
        explicit GroupNode(const CString& name, const CString& key = CString(),
                           const CString& alternateName = CString());
        ~GroupNode() override;
        int Measure(QVXGroupListBox* list) override;
        void Draw(QVXGroupListBox* list, QPainter* dc, const RECT& rect, int state) override;
        // Expanded: the name; collapsed: the alternate name when there is one.
        CString GetText() const override;
        // Folds or unfolds the group at its row.
        void OnClick(QVXGroupListBox* list, int row) override;
        void Delete() override;
        bool IsGroup() const override { return true; }
        // The shown caption: the name, cut with an ellipsis when needed, then the count.
        static QString Caption(const QString& name, int count, const QFont& font, int width);
        CString m_name, m_alternate;
        bool m_expanded = true;
        std::vector<Node*> m_children;
    };

    QVXGroupListBox();
    ~QVXGroupListBox() override;
    BOOL Create(DWORD style, const RECT& rect, QWidget* parent, UINT id);
    void PreSubclassWindow() override;

    virtual Node* GetNode(int row) const;
    virtual void MoveItem(int from, int to);
    virtual void SetHotItem(int row);
    virtual void SetCaretItem(int row, bool repaint = true);
    int GetHotItem() const { return m_hot; }
    int GetCaretItem() const { return m_caret; }
    void SetGroupImages(HICON collapsed, HICON expanded);
    void SetCheckImages(HICON collapsed, HICON expanded) { SetGroupImages(collapsed, expanded); }

    // The list owns the group and its members from now on.
    int AddGroup(GroupNode* group);
    // Empties the list, deleting every group with its members.
    void RemoveAllGroups();
    // Inserts at a position of the group; the new row, -1 when hidden or the group has no row.
    int InsertMember(GroupNode* group, int position, Node* member);
    bool RemoveMember(GroupNode* group, Node* member, bool deleteNode);
    // The first row whose node has that key (or text); -1 for none.
    int FindRow(const CString& key) const;
    int FindRowByText(const CString& text) const;
    // The group holding a node of that key, or the group of that key.
    GroupNode* FindGroupOf(const CString& key) const;
    bool SelectByKey(const CString& key, bool repaint = true);
    bool SelectByText(const CString& text, bool repaint = true);
    void ScrollCaretIntoView();

    void MeasureItem(MEASUREITEMSTRUCT* item) override;
    void DrawItem(DRAWITEMSTRUCT* item) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The list's keys: always -2 (handled here).
    virtual int VKeyToItem(UINT key, UINT caret);
    // The row under the point is the tool, its text asked for on request.
    INT_PTR OnToolHitTest(POINT point, TOOLINFOW* info) const override;
    // A row's tip: its text with every '&' doubled, and one more before the
    // first when that is not the first character.
    CString GetTipText(int row) const;
    CToolTipCtrl& ToolTip() { return m_tip; }

    // 0: a group toggles on button-down, a member activates on button-up over
    // the same row; 1: a member activates on button-down.
    int m_activationMode = 0;
    bool m_dragAllowed = true;
    bool m_groupsNoDoubleClick = false;
    bool m_drawingSuspended = false;
    bool IsDragging() const { return m_dragging; }
    int GetDropTarget() const { return m_dropTarget; }
    const QFont& ListFont() const { return m_font; }
    CImageList& GroupImages() { return m_images; }

private:
    friend class GroupNode;
    void ToggleGroup(GroupNode* group, int row);
    int GroupRowAbove(int row) const;
    int RowAt(POINT point) const;
    void Activate(int row);
    // While dragging: one line at most every 200 ms past an end, the timer
    // going on while the pointer rests there.
    void DragScroll(POINT point);
    void PageScroll(int code);
    std::vector<GroupNode*> m_groups;
    CToolTipCtrl m_tip;
    CString m_tipText;
    POINT m_lastPoint{0, 0};
    DWORD m_lastScroll = 0;
    bool m_scrollTimer = false;
    bool m_paging = false;
    int m_caret = -1, m_hot = -1, m_pressed = -1, m_released = -1;
    bool m_buttonDown = false, m_dragging = false;
    int m_dragSource = -1, m_dropTarget = -1;
    CImageList m_images;
    QFont m_font;
};

} // namespace QVXCtrl
