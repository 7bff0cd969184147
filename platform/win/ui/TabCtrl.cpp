/*
 * Keeps a list of tabs with one selected, draws them in equal cells and turns clicks into
 * selection changes. GetItemRect alone defines the cells, and both painting and HitTest go through
 * it, so what is drawn and what is clicked agree. A click runs from WindowProc through HitTest to
 * ClickItem, which asks the parent, selects and then reports. Inserting and deleting other tabs
 * keep the same tab selected, and m_curSel is -1 once the list has been emptied.
 */
#include <platform/win/ui/TabCtrl.h>

#include <platform/win/ui/Gdi.h>
#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/CommonControls_p.h>
#include <platform/win/ui/Windowing.h>

#include <QPainter>
#include <QWidget>

namespace {
// Margin in pixels before the first cell, on both axes.
constexpr int kOrigin = 2;
}

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (GetWidget() || !parent)
        return FALSE;
    CREATESTRUCT cs;
    cs.style = style;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    // PreCreateWindow may change cs or refuse, so geometry, style and visibility are taken from cs
    // afterwards, not from the arguments.
    if (!PreCreateWindow(cs))
        return FALSE;
    auto* widget = new QWidget(parent->GetChildParent());
    widget->setProperty("tavex.class", QStringLiteral("SysTabControl32"));
    widget->setGeometry(cs.x, cs.y, cs.cx, cs.cy);
    widget->setFocusPolicy(Qt::StrongFocus);
    tavex::win::SetWidgetStyle(widget, cs.style);
    SubclassWindow(widget);
    SetDlgCtrlID(static_cast<int>(id));
    widget->setVisible((cs.style & WS_VISIBLE) != 0);
    return TRUE;
}

// An index past the end appends: 5 with two tabs inserts at 2 and returns 2. The first tab becomes
// the selected one; a tab inserted at or before the selection moves m_curSel up by one. The parent
// is not notified.
LONG CTabCtrl::InsertItem(int index, LPCWSTR text, int image, LPARAM data)
{
    if (index < 0)
        return -1;
    const int at = std::min(index, GetItemCount());
    m_items.insert(m_items.begin() + at, Item{CString(text ? text : u""), image, data});
    if (m_curSel < 0)
        m_curSel = 0;
    else if (at <= m_curSel && GetItemCount() > 1)
        ++m_curSel;
    Invalidate();
    return at;
}

BOOL CTabCtrl::DeleteItem(int index)
{
    if (index < 0 || index >= GetItemCount())
        return FALSE;
    m_items.erase(m_items.begin() + index);
    // With three tabs and 2 selected, deleting 0 gives 1, still the same tab. Deleting the
    // selected tab selects the one after it, or the one before if it was the last.
    if (m_curSel >= GetItemCount() || index < m_curSel)
        --m_curSel;
    if (m_curSel < 0 && GetItemCount() > 0)
        m_curSel = 0;
    Invalidate();
    return TRUE;
}

BOOL CTabCtrl::DeleteAllItems()
{
    m_items.clear();
    m_curSel = -1;
    Invalidate();
    return TRUE;
}

CString CTabCtrl::GetItemText(int index) const
{
    return index < 0 || index >= GetItemCount() ? CString() : m_items[static_cast<size_t>(index)].text;
}

LPARAM CTabCtrl::GetItemData(int index) const
{
    return index < 0 || index >= GetItemCount() ? 0 : m_items[static_cast<size_t>(index)].data;
}

int CTabCtrl::GetItemImage(int index) const
{
    return index < 0 || index >= GetItemCount() ? -1 : m_items[static_cast<size_t>(index)].image;
}

// Selects without telling the parent; ClickItem adds the notifications. A bad index returns -1 and
// leaves the selection alone.
int CTabCtrl::SetCurSel(int index)
{
    if (index < 0 || index >= GetItemCount())
        return -1;
    const int old = m_curSel;
    m_curSel = index;
    Invalidate();
    return old;
}

BOOL CTabCtrl::GetItemRect(int index, LPRECT rect) const
{
    if (!rect || index < 0 || index >= GetItemCount())
        return FALSE;
    // cx runs along the row of tabs in both layouts. With an item size of 60 by 20, tab 1 is {2,
    // 62, 22, 122} when vertical and {62, 2, 122, 22} otherwise.
    if (GetStyle() & TCS_VERTICAL)
        *rect = RECT{kOrigin, kOrigin + index * m_itemSize.cx, kOrigin + m_itemSize.cy,
                     kOrigin + (index + 1) * m_itemSize.cx};
    else
        *rect = RECT{kOrigin + index * m_itemSize.cx, kOrigin, kOrigin + (index + 1) * m_itemSize.cx,
                     kOrigin + m_itemSize.cy};
    return TRUE;
}

SIZE CTabCtrl::SetItemSize(SIZE size)
{
    const SIZE old = m_itemSize;
    m_itemSize = size;
    Invalidate();
    return old;
}

CImageList* CTabCtrl::SetImageList(CImageList* images)
{
    CImageList* old = m_images;
    m_images = images;
    return old;
}

// Returns -1 for a point outside the cells, which ClickItem then ignores.
int CTabCtrl::HitTest(POINT point) const
{
    for (int i = 0; i < GetItemCount(); ++i) {
        CRect r;
        GetItemRect(i, &r);
        if (r.PtInRect(point))
            return i;
    }
    return -1;
}

void CTabCtrl::ClickItem(int index)
{
    if (index < 0 || index >= GetItemCount() || index == m_curSel)
        return;
    NMHDR header{};
    header.code = TCN_SELCHANGING;
    // A non-zero answer to TCN_SELCHANGING refuses the change, and GetCurSel still gives the old
    // tab at that time. TCN_SELCHANGE goes out after SetCurSel, so its handler sees the new one.
    if (NotifyParent(this, &header))
        return;
    SetCurSel(index);
    header.code = TCN_SELCHANGE;
    NotifyParent(this, &header);
}

void CTabCtrl::OnPaint(QPainter* dc)
{
    for (int i = 0; i < GetItemCount(); ++i) {
        CRect r;
        GetItemRect(i, &r);
        // With this style DrawItem gets the whole cell, and no background, frame or text is drawn
        // for it here.
        if (GetStyle() & TCS_OWNERDRAWFIXED) {
            DRAWITEMSTRUCT item{};
            item.CtlType = ODT_TAB;
            item.CtlID = static_cast<UINT>(GetDlgCtrlID());
            item.itemID = static_cast<UINT>(i);
            item.itemAction = ODA_DRAWENTIRE;
            item.itemState = i == m_curSel ? ODS_SELECTED : 0;
            item.hwndItem = GetSafeHwnd();
            item.hDC = dc;
            item.rcItem = r;
            item.itemData = static_cast<ULONG_PTR>(i);
            DrawItem(&item);
            continue;
        }
        FillSolidRect(dc, r, GetSysColor(i == m_curSel ? COLOR_WINDOW : COLOR_BTNFACE));
        FrameRect(dc, r, GetSysColor(COLOR_BTNSHADOW));
        dc->setPen(ColorFromRef(GetSysColor(COLOR_BTNTEXT)));
        DrawText(dc, GetItemText(i), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

LRESULT CTabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        // Qt lets a QPainter open a widget only during its paint event, so a WM_PAINT without a
        // current event goes to the base class.
        if (CurrentEvent()) {
            QPainter painter(GetWidget());
            OnPaint(&painter);
            return 0;
        }
        break;
    case WM_LBUTTONDOWN: {
        const POINT p = tavex::win::PointFromLParam(lParam);
        ClickItem(HitTest(p));
        return 0;
    }
    case TCM_GETITEMCOUNT:
        return GetItemCount();
    case TCM_GETCURSEL:
        return GetCurSel();
    case TCM_SETCURSEL:
        return SetCurSel(static_cast<int>(wParam));
    case TCM_GETITEMRECT:
        return GetItemRect(static_cast<int>(wParam), reinterpret_cast<LPRECT>(lParam));
    // cx travels in the low word and cy in the high word, in the argument and in the result: 60 by
    // 20 is 0x0014003C.
    case TCM_SETITEMSIZE: {
        const SIZE old =
            SetItemSize(SIZE{LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam))});
        return MAKELONG(static_cast<WORD>(old.cx), static_cast<WORD>(old.cy));
    }
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
