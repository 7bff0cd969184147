/*
 * Changes two list views and a header by handling their messages ahead of, or instead of, the base
 * class. The grid list works out a band before a vertical scroll and repaints it afterwards. The
 * check list answers its own notifications: custom draw paints background, text and check, while
 * clicks change the check and selection state that the next paint reads back from the list. The
 * header keeps the indexes of its sizable columns, none at first, and consults them both when
 * tracking begins and when the pointer is near a column edge.
 */
#include <controls/ListControls.h>

#include <platform/win/ui/Gdi.h>
#include <platform/win/ui/GdiObjects.h>

#include <utility/PathUtils.h>

#include <QHeaderView>
#include <QPainter>
#include <QTableWidget>

#include <algorithm>
#include <mutex>

using namespace QVXCtrl;

namespace {

// Placeholders of the four check bitmaps, loaded once for every list.
QImage CheckPicture(bool checked, bool disabled)
{
    QImage image(13, 13, QImage::Format_ARGB32);
    image.fill(disabled ? QColor(192, 192, 192) : QColor(255, 255, 255));
    QPainter painter(&image);
    painter.setPen(disabled ? QColor(128, 128, 128) : QColor(28, 81, 128));
    // A one-pixel pen draws the right and bottom lines at offset 12, so the frame fills all 13
    // pixels.
    painter.drawRect(0, 0, 12, 12);
    if (checked) {
        QPen pen(disabled ? QColor(128, 128, 128) : QColor(33, 161, 33));
        pen.setWidth(2);
        painter.setPen(pen);
        painter.drawLine(3, 6, 5, 9);
        painter.drawLine(5, 9, 10, 3);
    }
    return image;
}

struct CheckBitmaps {
    QImage unchecked, checked, uncheckedDisabled, checkedDisabled;
};

// The first call loads the pictures and later calls get the same set; call_once keeps two threads
// from filling it together. DrawCheck comes here only when it does not use frame controls, so
// lists that do never trigger the load.
const CheckBitmaps& SharedChecks()
{
    static std::once_flag once;
    static CheckBitmaps checks;
    std::call_once(once, [] {
        const struct {
            UINT id;
            bool checked, disabled;
        } pictures[] = {{IDB_CHECK_UNCHECKED, false, false},
                        {IDB_CHECK_CHECKED, true, false},
                        {IDB_CHECK_UNCHECKED_DISABLED, false, true},
                        {IDB_CHECK_CHECKED_DISABLED, true, true}};
        // A picture is registered only when its id yields none, so one that is already available
        // wins over the drawn placeholder. This has to precede the loads below, which would
        // otherwise return null images for those ids.
        for (const auto& p : pictures)
            if (LoadModuleImage(ImageKind::Bitmap, p.id).isNull())
                RegisterModuleImage(ImageKind::Bitmap, p.id, [p] { return CheckPicture(p.checked, p.disabled); });
        checks.unchecked = LoadModuleImage(ImageKind::Bitmap, IDB_CHECK_UNCHECKED);
        checks.checked = LoadModuleImage(ImageKind::Bitmap, IDB_CHECK_CHECKED);
        checks.uncheckedDisabled = LoadModuleImage(ImageKind::Bitmap, IDB_CHECK_UNCHECKED_DISABLED);
        checks.checkedDisabled = LoadModuleImage(ImageKind::Bitmap, IDB_CHECK_CHECKED_DISABLED);
    });
    return checks;
}

} // namespace

// ---- grid list ----

LRESULT CDrawGridListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    QTableWidget* table = GetTable();
    if (message != WM_VSCROLL || !table || !(GetExtendedStyle() & LVS_EX_GRIDLINES))
        return CListCtrl::WindowProc(message, wParam, lParam);
    QWidget* viewport = table->viewport();
    const int itemHeight = table->verticalHeader()->defaultSectionSize();
    // Line scrolls narrow this to two rows; page, thumb and other scroll codes keep the whole
    // viewport.
    QRect band = viewport->rect();
    if (LOWORD(wParam) == SB_LINEDOWN) {
        // With a viewport 200 pixels high and rows of 20, the band starts at 160 and takes in the
        // last two rows.
        band.setTop(viewport->height() - 2 * itemHeight);
    } else if (LOWORD(wParam) == SB_LINEUP) {
        // Measured before the base class scrolls, while the old top row is still the top one.
        RECT top{};
        GetItemRect(GetTopIndex(), &top, LVIR_BOUNDS);
        band = QRect(0, top.top, viewport->width(), 2 * itemHeight);
    }
    const LRESULT result = CListCtrl::WindowProc(message, wParam, lParam);
    // The uncovered band again, at once: no grid line stays where it was.
    viewport->repaint(band);
    return result;
}

// ---- check list ----

CCheckListCtrl::CCheckListCtrl(bool drawChecks, bool ellipsisText, bool handleClicks, bool toggleInCheckArea)
    : m_drawChecks(drawChecks), m_ellipsis(ellipsisText), m_handleClicks(handleClicks),
      m_toggleInCheckArea(toggleInCheckArea), m_frameChecks(GetDllVersion(u"ComCtl32.dll") < 0x60000)
{
}

void CCheckListCtrl::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
    SetOwnChecks(m_drawChecks, m_handleClicks);
    if (m_drawChecks)
        SetExtendedStyle(GetExtendedStyle() | LVS_EX_CHECKBOXES);
}

// TRUE marks a notification as handled, with the answer in result. Left and right clicks are
// treated alike. Other WM_NOTIFY codes return FALSE without reaching the base class's
// OnChildNotify.
BOOL CCheckListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message != WM_NOTIFY)
        return CListCtrl::OnChildNotify(message, wParam, lParam, result);
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->code == NM_CUSTOMDRAW) {
        *result = OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
        return TRUE;
    }
    if ((header->code == NM_CLICK || header->code == NM_RCLICK) && m_handleClicks) {
        OnClick(reinterpret_cast<const NMITEMACTIVATE*>(lParam));
        *result = 0;
        return TRUE;
    }
    return FALSE;
}

// The control first asks about the whole list (CDDS_PREPAINT); answering CDRF_NOTIFYITEMDRAW
// requests a further call for each item. That call paints the item here, and CDRF_SKIPDEFAULT then
// stops the control from painting over it. With neither own checks nor ellipsis, drawing is left
// to the control.
LRESULT CCheckListCtrl::OnCustomDraw(NMLVCUSTOMDRAW* draw)
{
    const DWORD view = GetStyle() & LVS_TYPEMASK;
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
        if (m_drawChecks)
            return CDRF_NOTIFYITEMDRAW;
        if (m_ellipsis) {
            // In list view without own checks the ellipsis is given up for good: nothing sets the
            // flag again, so default drawing stays even if the view changes later.
            if (view == LVS_LIST) {
                m_ellipsis = false;
                return CDRF_DODEFAULT;
            }
            return CDRF_NOTIFYITEMDRAW;
        }
        return CDRF_DODEFAULT;
    }
    const int item = static_cast<int>(draw->nmcd.dwItemSpec);
    QPainter* dc = draw->nmcd.hdc;
    if (draw->nmcd.dwDrawStage == CDDS_ITEMPOSTPAINT) {
        if (m_drawChecks) {
            RECT bounds{}, label{};
            GetItemRect(item, &bounds, LVIR_BOUNDS);
            GetItemRect(item, &label, LVIR_LABEL);
            DrawCheck(dc, item, RECT{bounds.left, bounds.top, label.left, bounds.bottom});
        }
        return CDRF_DODEFAULT;
    }
    if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT)
        return CDRF_DODEFAULT;

    RECT bounds{}, label{};
    GetItemRect(item, &bounds, LVIR_BOUNDS);
    GetItemRect(item, &label, LVIR_LABEL);
    const bool enabled = IsWindowEnabled();
    const bool selected = GetItemState(item, LVIS_SELECTED) != 0;
    // The order of the tests decides the colours: disabled wins over selected, and a focused
    // selection is highlighted. An unfocused selection shows only with LVS_SHOWSELALWAYS, as a
    // grey background under normal text.
    COLORREF text = GetSysColor(COLOR_MENUTEXT), back = GetSysColor(COLOR_WINDOW);
    if (!enabled) {
        text = GetSysColor(COLOR_GRAYTEXT);
        back = GetSysColor(COLOR_BTNFACE);
    } else if (selected && GetWidget()->hasFocus()) {
        text = GetSysColor(COLOR_HIGHLIGHTTEXT);
        back = GetSysColor(COLOR_HIGHLIGHT);
    } else if (selected && (GetStyle() & LVS_SHOWSELALWAYS)) {
        back = GetSysColor(COLOR_BTNFACE);
    }
    // The fill starts at the label, so the check area to its left is not painted over. Full-row
    // selection stretches it to the row's end.
    RECT fill{label.left, label.top, label.right + 4, label.bottom};
    if (GetExtendedStyle() & LVS_EX_FULLROWSELECT)
        fill.right = bounds.right;
    FillSolidRect(dc, fill, back);
    RECT client{};
    GetClientRect(&client);
    // Stopping at the client edge keeps the ellipsis visible when the label is wider than the
    // window.
    RECT textRect{label.left + 2, label.top + 2, std::min(label.right, client.right), label.bottom};
    dc->setPen(ColorFromRef(text));
    DrawText(dc, GetItemText(item, 0), &textRect,
             DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (m_ellipsis ? DT_END_ELLIPSIS : 0));
    if (m_drawChecks)
        DrawCheck(dc, item, RECT{bounds.left, bounds.top, label.left, bounds.bottom});
    return CDRF_SKIPDEFAULT;
}

void CCheckListCtrl::DrawCheck(QPainter* dc, int item, const RECT& area)
{
    const bool checked = GetCheck(item);
    const bool enabled = IsWindowEnabled();
    if (m_frameChecks) {
        DrawFrameControl(dc, area, DFC_BUTTON,
                         DFCS_BUTTONCHECK | (checked ? DFCS_CHECKED : 0) | (enabled ? 0 : DFCS_INACTIVE));
        return;
    }
    const CheckBitmaps& checks = SharedChecks();
    const QImage& picture = enabled ? (checked ? checks.checked : checks.unchecked)
                                    : (checked ? checks.checkedDisabled : checks.uncheckedDisabled);
    // Centres the picture by its real size: 13 pixels in an area 21 wide start 4 pixels in.
    const int x = area.left + (area.right - area.left - picture.width()) / 2;
    const int y = area.top + (area.bottom - area.top - picture.height()) / 2;
    dc->drawImage(x, y, picture);
}

// Applies a click in two steps, check state and then selection. On the label it toggles the check
// and, without full-row selection, stops there with the selection unchanged. In the check area it
// toggles only with m_toggleInCheckArea but goes on to select either way. A click that hits no
// item changes nothing.
void CCheckListCtrl::OnClick(const NMITEMACTIVATE* click)
{
    UINT flags = 0;
    const int item = HitTest(click->ptAction, &flags);
    if (item < 0)
        return;
    if (flags & LVHT_ONITEMLABEL) {
        SetCheck(item, !GetCheck(item));
        if (!(GetExtendedStyle() & LVS_EX_FULLROWSELECT))
            return;
    } else if (flags & LVHT_ONITEMSTATEICON) {
        // Left of the icon: the check area.
        if (m_toggleInCheckArea)
            SetCheck(item, !GetCheck(item));
    }
    // Ctrl keeps the other selected items only where the list allows several; otherwise they are
    // cleared first. The clicked item ends up selected in both cases, so Ctrl does not deselect
    // it.
    const bool multiple = !(GetStyle() & LVS_SINGLESEL);
    if (!((GetKeyState(VK_CONTROL) & 0x8000) && multiple)) {
        for (int i = 0; i < GetItemCount(); ++i)
            if (GetItemState(i, LVIS_SELECTED))
                SetItemState(i, 0, LVIS_SELECTED);
    }
    SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// ---- resizing header ----

bool CControlResizeListCtrlHeader::AddResizableColumn(int index)
{
    if (IsResizable(index))
        return false;
    m_resizable.push_back(index);
    return true;
}

bool CControlResizeListCtrlHeader::IsResizable(int index) const
{
    return std::find(m_resizable.begin(), m_resizable.end(), index) != m_resizable.end();
}

// The return value only says the notification was handled; the verdict for the header is in
// result.
BOOL CControlResizeListCtrlHeader::OnBeginTrack(const NMHEADER* header, LRESULT* result)
{
    *result = IsResizable(header->iItem) ? FALSE : TRUE;
    return TRUE;
}

BOOL CControlResizeListCtrlHeader::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == HDN_BEGINTRACK)
        return OnBeginTrack(reinterpret_cast<const NMHEADER*>(lParam), result);
    return CHeaderCtrl::OnChildNotify(message, wParam, lParam, result);
}

// Refuses an x closer than half a cursor width to the right edge of a fixed column. With a
// 32-pixel cursor and a fixed first column 100 wide, 85 to 115 are refused, while 84 and 116 pass
// that edge. A fixed edge wins even when a sizable one is just as near.
bool CControlResizeListCtrlHeader::AllowedAt(int x) const
{
    QHeaderView* view = GetHeaderView();
    if (!view)
        return true;
    const int half = GetSystemMetrics(SM_CXCURSOR) / 2;
    int edge = 0;
    for (int i = 0; i < view->count(); ++i) {
        // Sections are summed in the order shown, but the resizable list holds logical indexes, so
        // each position is mapped first. This keeps the answer right after columns are reordered.
        edge += view->sectionSize(view->logicalIndex(i));
        if (!IsResizable(view->logicalIndex(i)) && std::abs(x - edge) < half)
            return false;
    }
    return true;
}

LRESULT CControlResizeListCtrlHeader::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCHITTEST:
        // Remembered for WM_SETCURSOR, which carries no pointer position. The cast through SHORT
        // keeps an x left of the origin negative.
        m_pointerAllowed = AllowedAt(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))));
        return CHeaderCtrl::WindowProc(message, wParam, lParam);
    case WM_SETCURSOR:
        if (m_pointerAllowed)
            return CHeaderCtrl::WindowProc(message, wParam, lParam);
        return TRUE; // the cursor stays as it is
    case WM_LBUTTONDBLCLK:
        // A double click brings its own x, so it is tested afresh instead of relying on the
        // remembered flag. Near a fixed edge it is swallowed.
        if (AllowedAt(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)))))
            return Default();
        return 0;
    default:
        return CHeaderCtrl::WindowProc(message, wParam, lParam);
    }
}
