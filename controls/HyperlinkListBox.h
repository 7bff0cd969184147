// The hyperlink list box: owner-drawn items of short texts wrapped to the
// box's width, each with an optional image and one "#h" link drawn
// underlined in the link colour (bold when hyperlink mode is off); a click
// on a link posts the click notice. Tests: tests/test_link_lists.cpp.
#pragma once

#include <controls/LinkListBox.h>

namespace QVXCtrl {

class QVXHyperlinkListBox : public CLinkListBox
{
public:
    class Item : public CLinkListItem
    {
    public:
        explicit Item(const CString& text = CString(), DWORD value = 0);
        BOOL Measure(CLinkListBox* box) override;
        virtual BOOL Recalculate(CLinkListBox* box) { return Measure(box); }
        std::unique_ptr<CLinkListItem> CloneWithText(const CString& text) const override;
        LONG m_reserved = -1;
    };

    void SetHyperlinkMode(BOOL on);
    BOOL GetHyperlinkMode() const { return m_hyperlink; }
    void SetItemSpacing(int spacing) { m_spacing = spacing; }
    void SetIndent(int indent) { m_indent = indent; }
    void SetBackgroundColor(COLORREF colour) { m_background = colour; }

    void MeasureItem(MEASUREITEMSTRUCT* item) override;
    void DrawItem(DRAWITEMSTRUCT* item) override;

protected:
    int RowHeight(int index, const CLinkListItem& item) const override;
    bool LinkCursor() const override { return m_hyperlink; }

private:
    bool m_hyperlink = true;
    int m_spacing = 0;
    int m_indent = 0;
    COLORREF m_background = 0xFF000000;
};

} // namespace QVXCtrl
