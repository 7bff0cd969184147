// The search profile store as a two-level list: a collapsible row per group
// with its profiles below. It only shows the store; clicks and arrow-key
// moves are posted to the owner's window, which follows the current row.
// Tests: tests/test_search_list_box.cpp.
#pragma once

#include <controls/GroupListBox.h>

#include <platform/win/ui/Wnd.h>

#include <vector>

namespace tavex::search::ui {

// The registered messages, posted with 0, 0.
UINT SearchListGroupNodeClickMsg();
UINT SearchListNodeClickMsg();

class CSearchListBox;

class CSearchListGroupNode : public QVXCtrl::QVXGroupListBox::GroupNode
{
public:
    CSearchListGroupNode(const CString& name, const CString& key);
    int Measure(QVXCtrl::QVXGroupListBox* list) override;
    void Draw(QVXCtrl::QVXGroupListBox* list, QPainter* dc, const RECT& rect, int state) override;
    void OnClick(QVXCtrl::QVXGroupListBox* list, int row) override;
    // The shown text: the name, with the count a blank and "(n)".
    CString GetCaption() const;

    CWnd* m_notifyWnd = nullptr;
    int m_showCount = 1;
    int m_textHeight = 0;
    int m_indicatorHeight = 0;
};

class CSearchListNode : public QVXCtrl::QVXGroupListBox::Node
{
public:
    CSearchListNode(const CString& text, const CString& identity, CWnd* notifyWnd);
    int Measure(QVXCtrl::QVXGroupListBox* list) override;
    void Draw(QVXCtrl::QVXGroupListBox* list, QPainter* dc, const RECT& rect, int state) override;
    // A profile row has no text of its own for the base's lookups.
    CString GetText() const override { return CString(); }
    void OnClick(QVXCtrl::QVXGroupListBox* list, int row) override;
    const CString& GetShownText() const { return m_shown; }

    int m_indent = -1; // -1: 20 pixels
    CImageList m_images;
    CWnd* m_notifyWnd = nullptr;

private:
    CString m_shown;
};

class CSearchListBox : public QVXCtrl::QVXGroupListBox
{
public:
    // Rebuilds the rows from the store: every group expanded, the hidden
    // identities left out; the current row is not kept.
    bool FillList();
    // -1, changing nothing, without a window or for an index outside -1 ..
    // count - 1; else that row becomes current (selected unless select is
    // false) and the whole list repaints.
    int SetCurrentItem(int index, bool select);
    bool IsHiddenIdentity(const CString& identity) const;
    // A click or key that moves the current row selects it too, as the
    // plain list box does.
    void SetCaretItem(int row, bool repaint = true) override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    std::vector<CString> m_hiddenIdentities;
    CWnd* m_notifyWnd = nullptr;

private:
    void Notify(UINT message) const;
};

} // namespace tavex::search::ui
