// What the hyperlink list box and the composition list box share: the "#h"
// link markers in item texts, owner-drawn items of their own heights owned
// through the rows' item data, the horizontal extent, the pressed link and
// the click notice to the owner ("CompositionHyperlinkClickMessage" with the
// row and the item's value, or WM_COMMAND with the value's low word).
// Tests: tests/test_link_lists.cpp.
#pragma once

#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/ListBox.h>

#include <QFont>
#include <QRegion>

#include <memory>

class QFontMetrics;

namespace QVXCtrl {

// The positions of the first two "#h"; TRUE only when both exist in order.
BOOL FindLinkMarkers(const CString& text, int* first = nullptr, int* second = nullptr);
// The text without both markers; FALSE (text unchanged) without a link.
BOOL RemoveLinkMarkers(const CString& text, CString& out);
// The characters between the markers; FALSE when missing or empty.
BOOL GetLinkText(const CString& text, CString& link);
// Blanks turned into line feeds so that every line stays narrower than
// width - 5 where a blank allows it; the length is kept.
CString WrapText(const QFontMetrics& metrics, const CString& text, int width);

// The registered message of link clicks.
UINT CompositionHyperlinkClickMessage();

class CLinkListBox;

class CLinkListItem
{
public:
    virtual ~CLinkListItem() = default;
    virtual SIZE GetSize() const { return m_size; }
    virtual BOOL Measure(CLinkListBox* box) = 0;
    virtual BOOL CanDelete(CLinkListBox* box)
    {
        (void)box;
        return TRUE;
    }
    virtual BOOL IsClickable(CLinkListBox* box)
    {
        (void)box;
        return TRUE;
    }
    // A copy with every field but the text.
    virtual std::unique_ptr<CLinkListItem> CloneWithText(const CString& text) const = 0;

    CString m_text;
    DWORD m_value = 0;
    QRegion m_link; // where the link was drawn last
    SIZE m_size{0, 0};
    bool m_ownColor = false;
    COLORREF m_color = 0x800000;
    int m_image = -1;
    bool m_separator = false;
};

class CLinkListBox : public CListBox
{
public:
    CLinkListBox();
    ~CLinkListBox() override;
    BOOL Create(DWORD style, const RECT& rect, QWidget* parent, UINT id);
    void PreSubclassWindow() override;

    // The row's index (-1 appends) or -1 when the list refuses it; the box
    // owns the item then, else it stays the caller's.
    virtual int InsertItem(int index, std::unique_ptr<CLinkListItem>& item, BOOL makeVisible = FALSE,
                           BOOL keepRedraw = FALSE);
    virtual int DeleteItem(int index, BOOL keepRedraw = FALSE);
    virtual int ReplaceItem(int index, std::unique_ptr<CLinkListItem>& item, BOOL repaint = TRUE);
    virtual int SetItemText(int index, const CString& text, BOOL repaint = TRUE);
    virtual void ResetContent();
    virtual void SetLinkColor(COLORREF normal, COLORREF pressed, BOOL repaint);
    virtual void SetNotifyByCommand(BOOL byCommand) { m_byCommand = byCommand != FALSE; }
    virtual void SetItemColor(int index, COLORREF colour);
    virtual void ClearItemColor(int index);
    virtual void SetImageList(const CImageList* list);
    virtual void SetItemImage(int index, int image);
    virtual int GetLineHeight() const;
    virtual void SetNotifyWindow(HWND window) { m_notify = window; }
    virtual void SetMargins(const RECT& margins) { m_margins = margins; }
    virtual void SetImageGap(int gap) { m_imageGap = gap; }

    CLinkListItem* GetItem(int index) const;
    const RECT& GetMargins() const { return m_margins; }
    int GetImageGap() const { return m_imageGap; }
    const std::vector<QImage>& Images() const { return m_images; }
    QSize ImageSize() const { return m_imageSize; }
    QFont BoxFont() const;
    int ClientWidth() const;
    COLORREF GetLinkColor() const { return m_linkColor; }
    COLORREF GetPressedColor() const { return m_pressedColor; }
    bool IsPressedOn(int index) const { return m_pressed && m_pressedItem == index; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // The flow of a wrapped text in three runs (before, link, after) drawn
    // line by line; the link's rectangles go into the item's region.
    struct Flow {
        int lineHeight;
        int runGap;      // pixels between runs
        int leadingLink; // offset of a link at the very start
        QFont linkFont;
        COLORREF textColour, linkColour;
        int left, indent, top;
    };
    void DrawFlow(QPainter* dc, CLinkListItem& item, const CString& wrapped, const Flow& flow);
    // The item's image at the inset rectangle's top left and the box's font
    // selected; where the text begins.
    int DrawItemImage(QPainter* dc, const CLinkListItem& item, const RECT& inset) const;
    // The pressed colour while the button is held on the row's link, else
    // the item's own colour, else the box's.
    COLORREF ItemLinkColour(int index, const CLinkListItem& item) const;
    // The height the row needs (spacing rules of the box).
    virtual int RowHeight(int index, const CLinkListItem& item) const;
    virtual bool LinkCursor() const { return true; }
    void RefreshRowHeights();
    int TextExtent(const CString& text) const;
    void RepaintItem(int index);

private:
    int LinkAt(POINT point, int* row) const;
    void Notify(int index);
    RECT m_margins{2, 2, 2, 2};
    int m_imageGap = 3;
    COLORREF m_linkColor = 0x800000, m_pressedColor = 0x008000;
    std::vector<QImage> m_images;
    QSize m_imageSize;
    HWND m_notify = nullptr;
    bool m_byCommand = false;
    bool m_pressed = false;
    int m_pressedItem = -1;
    bool m_scrollAllowed = true;
    int m_heldScroll = 0;
};

} // namespace QVXCtrl
