/*
 * Shows a two-level tree in a flat list box: each row's item data points to a node, and an
 * expanded group's members sit in the rows right after the group's row. The group vectors hold the
 * real order and own the nodes, while rows are rebuilt from them when a group opens, so vector and
 * rows must change together. Mouse and keyboard input ends in a node's OnClick, in ToggleGroup or
 * in MoveItem. Caret, hot, pressed and drop positions are plain row numbers with -1 for none,
 * whereas keys find a node again after rows have shifted.
 */
#include <controls/GroupListBox.h>

#include <controls/TickClock.h>

#include <platform/com/Guid.h>
#include <platform/win/ui/Controls.h>
#include <platform/win/ui/Gdi.h>
#include <platform/win/ui/ToolTipText.h>
#include <platform/win/ui/WindowTimers.h>
#include <platform/win/ui/Windowing.h>

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace QVXCtrl {
namespace {

constexpr int kMargin = 2;
constexpr COLORREF kCaretFill = RGB(100, 216, 255);
constexpr COLORREF kGroupText = RGB(0, 0, 80);
constexpr COLORREF kDropLine = RGB(200, 200, 200);
constexpr WPARAM kLeftButtonDown = 0x0001;
constexpr int kVkExecute = 0x2B, kVkAdd = 0x6B, kVkSubtract = 0x6D;

// Gives a node made without a key one of its own, because FindRow, ToggleGroup and MoveItem
// identify nodes by key. The buffer of 40 holds the 38 characters of a GUID in braces and its
// terminator.
CString NewKey()
{
    GUID guid{};
    CoCreateGuid(&guid);
    WCHAR text[40] = {};
    StringFromGUID2(guid, text, 40);
    return CString(text);
}

} // namespace

// ---- nodes ----

QVXGroupListBox::Node::Node(const CString& text, const CString& key)
    : m_key(key.IsEmpty() ? NewKey() : key), m_text(text)
{
}

int QVXGroupListBox::Node::Measure(QVXGroupListBox* list)
{
    return QFontMetrics(list->ListFont()).height() + 2 * kMargin;
}

// State 1 is the caret row and gets the highlight fill. The text starts 20 pixels in, which lines
// it up with a group's caption beside a 16 pixel glyph.
void QVXGroupListBox::Node::Draw(QVXGroupListBox*, QPainter* dc, const RECT& rect, int state)
{
    FillSolidRect(dc, rect, state == 1 ? kCaretFill : RGB(255, 255, 255));
    RECT r = rect;
    r.left += 20;
    dc->setPen(ColorFromRef(GetSysColor(COLOR_WINDOWTEXT)));
    DrawText(dc, GetText(), &r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
}

void QVXGroupListBox::Node::OnClick(QVXGroupListBox*, int) {}

QVXGroupListBox::GroupNode::GroupNode(const CString& name, const CString& key, const CString& alternateName)
    : Node(name, key), m_name(name), m_alternate(alternateName)
{
}

// A group owns its members, so a member taken out of m_children is no longer deleted here.
QVXGroupListBox::GroupNode::~GroupNode()
{
    for (Node* child : m_children)
        delete child;
}

// The alternate name shows only while the group is folded. A search by text compares against this
// result, so a group can match a different text after it is toggled.
CString QVXGroupListBox::GroupNode::GetText() const
{
    return (!m_expanded && !m_alternate.IsEmpty()) ? m_alternate : m_name;
}

// Measured with the underline that the hot state draws, and never lower than a 16 pixel icon: a
// font height of 14 gives 2 * 2 + 16 = 20, a font height of 18 gives 22.
int QVXGroupListBox::GroupNode::Measure(QVXGroupListBox* list)
{
    QFont font = list->ListFont();
    font.setUnderline(true);
    return 2 * kMargin + std::max(QFontMetrics(font).height(), 16);
}

void QVXGroupListBox::GroupNode::Draw(QVXGroupListBox* list, QPainter* dc, const RECT& rect, int state)
{
    const CRect r(rect);
    if (state == 1) {
        FillSolidRect(dc, r, kCaretFill);
        FrameRect(dc, r, RGB(0, 0, 0));
    } else {
        FillSolidRect(dc, r, RGB(255, 255, 255));
    }
    // Image 0 is the collapsed glyph and image 1 the expanded one, the order in which
    // SetGroupImages adds them. Without an image the caption still leaves 16 pixels free, so it
    // does not move.
    const QImage glyph = list->GroupImages().GetImage(m_expanded ? 1 : 0);
    const int glyphWidth = glyph.isNull() ? 16 : glyph.width();
    if (!glyph.isNull())
        dc->drawImage(r.left + kMargin, r.top + (r.Height() - glyph.height()) / 2, glyph);
    QFont font = list->ListFont();
    font.setUnderline(state == 2);
    dc->setFont(font);
    dc->setPen(ColorFromRef(kGroupText));
    const QFontMetrics metrics(font);
    // QRect takes a width, not a right edge. For a row from 0 to 200 with a 16 pixel glyph the
    // text starts at 2 + 16 + 2 = 20 and is 200 - 20 = 180 wide.
    const QRect text(r.left + kMargin + glyphWidth + kMargin, r.top, r.right - (r.left + 2 * kMargin + glyphWidth),
                     r.Height());
    dc->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                 Caption(GetText().toQString(), static_cast<int>(m_children.size()), font, text.width()));
}

QString QVXGroupListBox::GroupNode::Caption(const QString& name, int count, const QFont& font, int width)
{
    // The count always shows; the name gives way with an ellipsis.
    const QFontMetrics metrics(font);
    // The count is measured first and the name is elided into what remains: with 100 pixels and a
    // count 25 wide, the name gets 75. The lower bound of 0 covers a box narrower than the count
    // itself.
    const QString tail = QStringLiteral(" (%1)").arg(count);
    return metrics.elidedText(name, Qt::ElideRight, std::max(0, width - metrics.horizontalAdvance(tail))) + tail;
}

void QVXGroupListBox::GroupNode::OnClick(QVXGroupListBox* list, int row)
{
    list->ToggleGroup(this, row);
}

void QVXGroupListBox::GroupNode::Delete()
{
    delete this;
}

// ---- the list ----

QVXGroupListBox::QVXGroupListBox()
{
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setPointSize(9);
    m_font.setBold(true);
    m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 1);
}

// Deleting the groups deletes their members too, so a node handed to AddGroup or InsertMember must
// come from the heap and must not be deleted elsewhere while it belongs to a group.
QVXGroupListBox::~QVXGroupListBox()
{
    for (GroupNode* group : m_groups)
        group->Delete();
}

BOOL QVXGroupListBox::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id)
{
    // Sorting must stay off, because a member's row is computed as its group's row plus 1 plus its
    // position in m_children. The item data carries the node, so the control need not keep
    // strings.
    style &= ~(LBS_SORT | LBS_HASSTRINGS);
    style |= WS_VSCROLL | LBS_WANTKEYBOARDINPUT | LBS_OWNERDRAWVARIABLE;
    return CListBox::Create(style, rect, parent, id);
}

void QVXGroupListBox::PreSubclassWindow()
{
    // Sets the same styles as Create, for a list attached to a control that already exists.
    ModifyStyle(LBS_SORT | LBS_HASSTRINGS, WS_VSCROLL | LBS_WANTKEYBOARDINPUT | LBS_OWNERDRAWVARIABLE);
    CListBox::PreSubclassWindow();
    // Without tracking, Qt reports moves only while a button is down, and the hot row could not
    // follow the pointer.
    if (QWidget* viewport = GetViewport())
        viewport->setMouseTracking(true);
    if (m_tip.Create(GetWidget()))
        m_tip.SetMaxTipWidth(300);
    // The user's page steps come as SB_PAGEUP and SB_PAGEDOWN.
    if (QAbstractScrollArea* area = GetScrollArea())
        QObject::connect(area->verticalScrollBar(), &QScrollBar::actionTriggered, GetWidget(), [this](int action) {
            if (m_paging)
                return;
            if (action == QAbstractSlider::SliderPageStepAdd || action == QAbstractSlider::SliderPageStepSub)
                PageScroll(-1);
        });
}

// The row number serves as the tool's id. The text is asked for later, through TTN_NEEDTEXT in
// WindowProc, which reads idFrom as a row again.
INT_PTR QVXGroupListBox::OnToolHitTest(POINT point, TOOLINFOW* info) const
{
    const int row = RowAt(point);
    if (row < 0 || !info)
        return -1;
    CRect r;
    GetItemRect(row, &r);
    info->rect = r;
    info->lpszText = LPSTR_TEXTCALLBACK;
    return row;
}

CString QVXGroupListBox::GetTipText(int row) const
{
    const Node* node = GetNode(row);
    if (!node)
        return CString();
    QString text = node->GetText().qt();
    const int first = text.indexOf(QLatin1Char('&'));
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (first > 0)
        text.insert(first, QLatin1Char('&'));
    return CString(text);
}

// Runs for each mouse move of a drag. Outside the view it scrolls one row and keeps a 100 ms timer
// going, whose ticks WindowProc turns into new moves at m_lastPoint, so scrolling continues while
// the pointer rests. Back inside the view, the timer stops.
void QVXGroupListBox::DragScroll(POINT point)
{
    QWidget* v = GetViewport();
    const int height = v ? v->height() : 0;
    m_lastPoint = point;
    if (point.y >= 0 && point.y < height) {
        if (m_scrollTimer)
            ::KillTimer(GetSafeHwnd(), 1);
        m_scrollTimer = false;
        return;
    }
    const DWORD now = QVXCtrl::GetTickCount();
    // Limits scrolling to one row per 200 ms however quickly moves arrive. The unsigned difference
    // also holds when the tick count wraps: from 0xFFFFFFF0 to 0x000000C8 it is 216.
    if (now - m_lastScroll >= 200) {
        m_lastScroll = now;
        const int top = GetTopIndex();
        if (point.y < 0 && top > 0) {
            SetTopIndex(top - 1);
        } else if (point.y >= height) {
            QAbstractScrollArea* area = GetScrollArea();
            if (area && area->verticalScrollBar()->value() < area->verticalScrollBar()->maximum())
                SetTopIndex(top + 1);
        }
    }
    if (!m_scrollTimer)
        m_scrollTimer = ::SetTimer(GetSafeHwnd(), 1, 100, nullptr) != 0;
}

// Reached in two ways: from WM_VSCROLL with a page code, where the step is made here, and from the
// scroll bar's signal with -1, where the bar makes the step itself and updates are switched on
// again from the event loop. That deferred call is tied to the widget, so it is dropped if the
// widget is gone by then.
void QVXGroupListBox::PageScroll(int code)
{
    QWidget* w = GetWidget();
    QAbstractScrollArea* area = GetScrollArea();
    if (!w || !area)
        return;
    // Painting waits for the whole scroll, so the rows do not flicker
    // (the original hid the window meanwhile).
    w->setUpdatesEnabled(false);
    if (code == SB_PAGEUP || code == SB_PAGEDOWN) {
        // triggerAction emits actionTriggered before it returns, and the handler from
        // PreSubclassWindow would call back into this method. The flag makes that handler ignore
        // the nested signal.
        m_paging = true;
        area->verticalScrollBar()->triggerAction(code == SB_PAGEDOWN ? QAbstractSlider::SliderPageStepAdd
                                                                     : QAbstractSlider::SliderPageStepSub);
        m_paging = false;
        w->setUpdatesEnabled(true);
    } else {
        // The scroll bar's own step: it applies after this call returns.
        QTimer::singleShot(0, w, [w] { w->setUpdatesEnabled(true); });
    }
}

void QVXGroupListBox::SetGroupImages(HICON collapsed, HICON expanded)
{
    m_images.DeleteImageList();
    m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 1);
    m_images.Add(collapsed);
    m_images.Add(expanded);
}

// Gives null for a row out of range, -1 included, so callers can pass the caret or hot row
// unchecked.
QVXGroupListBox::Node* QVXGroupListBox::GetNode(int row) const
{
    if (row < 0 || row >= GetCount())
        return nullptr;
    return reinterpret_cast<Node*>(GetItemData(row));
}

// A row whose item data is not set yet has no node to measure. The methods that add rows therefore
// call SetItemHeight themselves after SetItemData.
void QVXGroupListBox::MeasureItem(MEASUREITEMSTRUCT* item)
{
    if (Node* node = reinterpret_cast<Node*>(item->itemData))
        item->itemHeight = static_cast<UINT>(node->Measure(this));
}

void QVXGroupListBox::DrawItem(DRAWITEMSTRUCT* item)
{
    if (m_drawingSuspended)
        return;
    Node* node = GetNode(static_cast<int>(item->itemID));
    if (!node)
        return;
    QPainter* dc = item->hDC;
    FillSolidRect(dc, item->rcItem, RGB(255, 255, 255));
    CRect r(item->rcItem);
    // Leaves one white pixel line above and below the node, so neighbouring highlights do not
    // touch.
    r.top += 1;
    r.bottom -= 1;
    const int row = static_cast<int>(item->itemID);
    // The caret wins over the hot state when both fall on the same row.
    node->Draw(this, dc, r, row == m_caret ? 1 : row == m_hot ? 2 : 0);
    // The line runs along the bottom of the target row because MoveItem places the member after
    // that row.
    if (m_dragging && GetCount() > 1 && row == m_dropTarget) {
        dc->setPen(ColorFromRef(kDropLine));
        dc->drawLine(item->rcItem.left, item->rcItem.bottom - 1, item->rcItem.right, item->rcItem.bottom - 1);
    }
}

void QVXGroupListBox::SetHotItem(int row)
{
    m_hot = row;
    if (QWidget* v = GetViewport())
        v->update();
}

void QVXGroupListBox::SetCaretItem(int row, bool repaint)
{
    m_caret = row;
    if (repaint)
        if (QWidget* v = GetViewport())
            v->update();
}

// Takes over the group and appends its row, followed by its members' rows if it is already
// expanded. Returns the group's row, or -1 for null.
int QVXGroupListBox::AddGroup(GroupNode* group)
{
    if (!group)
        return -1;
    m_groups.push_back(group);
    const int row = AddString(group->GetText());
    SetItemData(row, reinterpret_cast<DWORD_PTR>(static_cast<Node*>(group)));
    group->SetOwner(this);
    SetItemHeight(row, static_cast<UINT>(group->Measure(this)));
    if (group->m_expanded)
        for (Node* child : group->m_children) {
            const int at = AddString(child->GetText());
            SetItemData(at, reinterpret_cast<DWORD_PTR>(child));
            child->SetOwner(this);
            SetItemHeight(at, static_cast<UINT>(child->Measure(this)));
        }
    return row;
}

void QVXGroupListBox::RemoveAllGroups()
{
    // The rows go first, so that none still points to a node while the nodes are deleted.
    ResetContent();
    for (GroupNode* group : m_groups)
        group->Delete();
    m_groups.clear();
    m_caret = m_hot = m_pressed = m_released = -1;
    m_dragSource = m_dropTarget = -1;
    m_dragging = m_buttonDown = false;
}

// Searches only the rows in the list: a member of a folded group gives -1 although it exists. With
// duplicate keys the topmost row wins.
int QVXGroupListBox::FindRow(const CString& key) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetNode(i) && GetNode(i)->m_key == key)
            return i;
    return -1;
}

int QVXGroupListBox::FindRowByText(const CString& text) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetNode(i) && GetNode(i)->GetText() == text)
            return i;
    return -1;
}

// Puts the member into the group and, if the group has an expanded row, into the list. A result of
// -1 does not mean failure: a folded group takes the member but shows no row. Only a null group or
// member is refused.
int QVXGroupListBox::InsertMember(GroupNode* group, int position, Node* member)
{
    if (!group || !member)
        return -1;
    // A position out of range means the nearest end: -1 inserts first, and 99 in a group of three
    // appends.
    position = std::clamp(position, 0, static_cast<int>(group->m_children.size()));
    group->m_children.insert(group->m_children.begin() + position, member);
    member->SetOwner(this);
    const int groupRow = FindRow(group->m_key);
    if (groupRow < 0 || !group->m_expanded)
        return -1;
    // With the group at row 4 and position 2, the member goes to row 4 + 1 + 2 = 7.
    const int row = InsertString(groupRow + 1 + position, member->GetText());
    SetItemData(row, reinterpret_cast<DWORD_PTR>(member));
    SetItemHeight(row, static_cast<UINT>(member->Measure(this)));
    return row;
}

// Finds the member by pointer, not by key. With deleteNode false the group gives up the node and
// the caller becomes responsible for it.
bool QVXGroupListBox::RemoveMember(GroupNode* group, Node* member, bool deleteNode)
{
    if (!group)
        return false;
    auto it = std::find(group->m_children.begin(), group->m_children.end(), member);
    if (it == group->m_children.end())
        return false;
    const int position = static_cast<int>(it - group->m_children.begin());
    group->m_children.erase(it);
    const int groupRow = FindRow(group->m_key);
    // The group's own row for the member: right after the group's row.
    if (group->m_expanded && groupRow >= 0 && GetNode(groupRow + 1 + position) == member)
        DeleteString(groupRow + 1 + position);
    if (deleteNode)
        member->Delete();
    return true;
}

// Also finds members of folded groups, which have no row: the visible rows are tried first, then
// the vectors. The key of a group gives that group itself.
QVXGroupListBox::GroupNode* QVXGroupListBox::FindGroupOf(const CString& key) const
{
    const int row = FindRow(key);
    if (row >= 0) {
        const int group = GroupRowAbove(row);
        if (group >= 0)
            return static_cast<GroupNode*>(GetNode(group));
    }
    for (GroupNode* group : m_groups) {
        if (group->m_key == key)
            return group;
        for (Node* child : group->m_children)
            if (child->m_key == key)
                return group;
    }
    return nullptr;
}

bool QVXGroupListBox::SelectByKey(const CString& key, bool repaint)
{
    int row = FindRow(key);
    // A member hidden in a folded group cannot take the caret, so its group's row takes it
    // instead. The group is not opened.
    if (row < 0)
        if (GroupNode* group = FindGroupOf(key))
            row = FindRow(group->m_key);
    if (row < 0)
        return false;
    SetCaretItem(row, repaint);
    return true;
}

bool QVXGroupListBox::SelectByText(const CString& text, bool repaint)
{
    int row = FindRowByText(text);
    if (row < 0)
        for (GroupNode* group : m_groups)
            for (Node* child : group->m_children)
                if (row < 0 && child->GetText() == text)
                    row = FindRow(group->m_key);
    if (row < 0)
        return false;
    SetCaretItem(row, repaint);
    return true;
}

// The search includes the given row, so a group row returns itself, and a row past the end starts
// from the last one. Gives -1 when there is no group at or above it.
int QVXGroupListBox::GroupRowAbove(int row) const
{
    for (int i = std::min(row, GetCount() - 1); i >= 0; --i)
        if (GetNode(i) && GetNode(i)->IsGroup())
            return i;
    return -1;
}

// The row is only a hint: when it no longer holds this group, the row is looked up by key. Expects
// m_children to match the rows shown, since folding removes as many rows as the vector has
// members.
void QVXGroupListBox::ToggleGroup(GroupNode* group, int row)
{
    if (!group || GetNode(row) != group)
        row = FindRow(group ? group->m_key : CString());
    if (row < 0)
        return;
    const int top = GetTopIndex();
    const int n = static_cast<int>(group->m_children.size());
    // Each deletion moves the next member up to row + 1, so the index stays the same. The loop
    // also ends at the next group's row, which protects that group's rows.
    if (group->m_expanded) {
        // Its own rows, right after its row: equal rows of another group stay.
        for (int i = 0; i < n && row + 1 < GetCount() && !GetNode(row + 1)->IsGroup(); ++i)
            DeleteString(row + 1);
        group->m_expanded = false;
    } else {
        group->m_expanded = true;
        for (int i = 0; i < n; ++i) {
            const int at = InsertString(row + 1 + i, group->m_children[static_cast<size_t>(i)]->GetText());
            Node* child = group->m_children[static_cast<size_t>(i)];
            SetItemData(at, reinterpret_cast<DWORD_PTR>(child));
            SetItemHeight(at, static_cast<UINT>(child->Measure(this)));
        }
        // As many of the opened rows as fit come into view.
        SetTopIndex(top);
        if (QAbstractScrollArea* area = GetScrollArea()) {
            CRect last;
            if (GetItemRect(row + n, &last) != LB_ERR && last.bottom > area->viewport()->height()) {
                int newTop = top;
                CRect groupRect;
                GetItemRect(row, &groupRect);
                // Scrolls down one row at a time until the last member fits, but stops once the
                // group's row is at the top. With the view starting at row 2 and the group at row
                // 5, at most three steps are made, and the group stays visible however many
                // members it has.
                while (newTop < row) {
                    CRect lastNow;
                    GetItemRect(row + n, &lastNow);
                    if (lastNow.bottom <= area->viewport()->height())
                        break;
                    SetTopIndex(++newTop);
                }
            }
        }
    }
    SetItemData(row, reinterpret_cast<DWORD_PTR>(static_cast<Node*>(group)));
    // Opening or folding shifts the rows below, so an old caret number could name another node.
    // The caret goes to the group's own row.
    SetCaretItem(FindRow(group->m_key));
}

void QVXGroupListBox::ScrollCaretIntoView()
{
    QAbstractScrollArea* area = GetScrollArea();
    if (!area || m_caret < 0)
        return;
    CRect r;
    GetItemRect(m_caret, &r);
    // A row taller than the view can never fit and is left where it is.
    if (r.Height() > area->viewport()->height())
        return;
    int top = GetTopIndex();
    // Scrolls down only as far as needed for the caret row's bottom edge to show. A caret above
    // the view is handled afterwards by making it the top row.
    while (r.bottom > area->viewport()->height() && top < m_caret) {
        SetTopIndex(++top);
        GetItemRect(m_caret, &r);
    }
    if (r.top < 0)
        SetTopIndex(m_caret);
}

int QVXGroupListBox::RowAt(POINT point) const
{
    BOOL outside = FALSE;
    const UINT row = ItemFromPoint(point, outside);
    return outside ? -1 : static_cast<int>(row & 0xFFFF);
}

void QVXGroupListBox::Activate(int row)
{
    if (Node* node = GetNode(row))
        node->OnClick(this, row);
}

// Moves a member behind row to, within its group or into another; group rows themselves do not
// move. The nodes are resolved before anything changes, since the row numbers are worthless after
// the first fold.
void QVXGroupListBox::MoveItem(int from, int to)
{
    if (from == to || !GetNode(from) || !GetNode(to) || GetNode(from)->IsGroup())
        return;
    Node* moved = GetNode(from);
    const int sourceRow = GroupRowAbove(from), targetRow = GroupRowAbove(to);
    auto* source = static_cast<GroupNode*>(GetNode(sourceRow));
    auto* target = static_cast<GroupNode*>(GetNode(targetRow));
    if (!source || !target)
        return;
    const int top = GetTopIndex();
    const int hot = m_hot;
    // Where it lands in the target group: first on the group row, else
    // after the target row (one place less moving down in its own group).
    int position = to == targetRow ? 0 : to - targetRow;
    // Removing the member first shifts those behind it. With a group at row 0 and members A, B, C,
    // moving A from row 1 to row 3 gives 3 - 0 - 1 = 2, and inserting at 2 into B, C yields B, C,
    // A. Moving C from row 3 to row 1 needs no correction and yields A, C, B.
    if (source == target && from < to)
        position -= 1;
    // Each group is folded and opened again around its change, so its rows
    // are rebuilt and its expanded state kept.
    auto rebuild = [this](GroupNode* group) {
        const int row = FindRow(group->m_key);
        if (row >= 0 && group->m_expanded) {
            ToggleGroup(group, row);
            return true;
        }
        return false;
    };
    // Folding has to come before the erase: ToggleGroup counts rows by m_children and would
    // otherwise leave one behind. The groups are looked up by key each time because the first fold
    // can shift the second group.
    const bool sourceOpen = rebuild(source);
    const bool targetOpen = source != target && rebuild(target);
    auto& from_children = source->m_children;
    from_children.erase(std::find(from_children.begin(), from_children.end(), moved));
    position = std::clamp(position, 0, static_cast<int>(target->m_children.size()));
    target->m_children.insert(target->m_children.begin() + position, moved);
    if (sourceOpen)
        ToggleGroup(source, FindRow(source->m_key));
    if (targetOpen)
        ToggleGroup(target, FindRow(target->m_key));
    SetCaretItem(FindRow(moved->m_key));
    ScrollCaretIntoView();
    SetTopIndex(top);
    m_hot = hot;
    if (QWidget* v = GetViewport())
        v->update();
}

// The keys work on the hot row, not on the caret; Enter, Space and Execute move the caret there
// first. With no hot row, Down and Up both lead to row 0 in a filled list, and Left and Right do
// nothing, as the cast of a null node gives null.
int QVXGroupListBox::VKeyToItem(UINT key, UINT)
{
    switch (key) {
    case VK_RETURN:
    case VK_SPACE:
    case kVkExecute:
        if (m_hot >= 0) {
            SetCaretItem(m_hot);
            Activate(m_hot);
        }
        break;
    case VK_UP:
        SetHotItem(std::max(0, m_hot - 1));
        break;
    case VK_DOWN:
        SetHotItem(std::min(GetCount() - 1, m_hot + 1));
        break;
    case VK_LEFT:
    case kVkSubtract:
        if (auto* group = dynamic_cast<GroupNode*>(GetNode(m_hot)); group && group->m_expanded)
            ToggleGroup(group, m_hot);
        break;
    case VK_RIGHT:
    case kVkAdd:
        if (auto* group = dynamic_cast<GroupNode*>(GetNode(m_hot)); group && !group->m_expanded)
            ToggleGroup(group, m_hot);
        break;
    default:
        break;
    }
    // By list box convention -2 says that the key was handled and no default action should follow.
    // WindowProc ignores the value and returns 0 for each key press.
    return -2;
}

LRESULT QVXGroupListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The casts to SHORT keep the sign, so a drag above the view gives a negative y. Only the
    // mouse button and move cases use this point.
    const POINT p{static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))),
                  static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)))};
    if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) {
        MSG msg{};
        msg.hwnd = GetSafeHwnd();
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        m_tip.RelayEvent(&msg);
    }
    switch (message) {
    case WM_KEYDOWN:
        VKeyToItem(static_cast<UINT>(wParam), static_cast<UINT>(std::max(0, m_caret)));
        return 0;
    case WM_NOTIFY: {
        auto* request = reinterpret_cast<TOOLTIPTEXTW*>(lParam);
        if (request && request->hdr.code == TTN_NEEDTEXT) {
            // The text is kept in a member because the tool tip reads the pointer after this call
            // has returned.
            m_tipText = GetTipText(static_cast<int>(request->hdr.idFrom));
            request->lpszText = const_cast<LPWSTR>(m_tipText.GetString());
            return 0;
        }
        break;
    }
    case WM_TIMER:
        // The pointer rests past an end: the drag goes on scrolling.
        if (wParam == 1 && m_dragging) {
            // Replays the last position as a mouse move, which scrolls again and recomputes the
            // drop target over the shifted rows. Packing -5 into a WORD and reading it back as a
            // SHORT gives -5 again.
            PostMessage(WM_MOUSEMOVE, kLeftButtonDown,
                        MAKELONG(static_cast<WORD>(m_lastPoint.x), static_cast<WORD>(m_lastPoint.y)));
            return 0;
        }
        break;
    case WM_VSCROLL:
        if (LOWORD(wParam) == SB_PAGEUP || LOWORD(wParam) == SB_PAGEDOWN) {
            PageScroll(LOWORD(wParam));
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        const int row = RowAt(p);
        // In mode 1 a double click counts only on the row where the last button release took
        // place. In other modes it falls through and acts as another press, so two quick clicks on
        // a group in mode 0 toggle it twice.
        if (message == WM_LBUTTONDBLCLK && m_activationMode == 1) {
            Node* node = GetNode(row);
            if (row >= 0 && row == m_released && node && !(node->IsGroup() && m_groupsNoDoubleClick))
                Activate(row);
            return 0;
        }
        m_pressed = row;
        SetCaretItem(row);
        SetHotItem(row);
        Node* node = GetNode(row);
        // Mode 1 activates members on the press, mode 0 activates groups on the press and members
        // on the release. These early returns leave m_buttonDown unset, so such a press cannot
        // turn into a drag.
        if (m_activationMode == 1 && node && !node->IsGroup()) {
            Activate(row);
            return 0;
        }
        if (m_activationMode == 0 && node && node->IsGroup()) {
            Activate(row);
            return 0;
        }
        m_buttonDown = true;
        // With the capture, moves and the release arrive even when the pointer leaves the list,
        // which scrolling past an end depends on.
        SetCapture();
        return 0;
    }
    case WM_MOUSEMOVE: {
        const int row = RowAt(p);
        // A drag begins once the pointer leaves the pressed row, and only for a member. Until then
        // the release still counts as a click.
        if (m_buttonDown && m_dragAllowed && !m_dragging && row != m_pressed && GetNode(m_pressed) &&
            !GetNode(m_pressed)->IsGroup()) {
            m_dragging = true;
            m_dragSource = m_pressed;
            SetCaretItem(m_pressed);
        }
        if (m_dragging) {
            DragScroll(p);
            int target = row;
            if (row < 0)
                target = p.y < 0 ? 0 : GetCount() - 1;
            else {
                CRect r;
                GetItemRect(row, &r);
                // The upper half of a row drops after the row before it.
                if (p.y < r.top + r.Height() / 2 && row > 0)
                    target = row - 1;
            }
            m_dropTarget = target;
            if (QWidget* v = GetViewport())
                v->update();
        } else if (row != m_hot) {
            SetHotItem(row);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        const int row = RowAt(p);
        ReleaseCapture();
        if (m_scrollTimer)
            ::KillTimer(GetSafeHwnd(), 1);
        m_scrollTimer = false;
        // The flag is copied and cleared before the move, so the repaint that follows no longer
        // draws the drop line. The drag rows are reset only after MoveItem has used them.
        const bool dragged = m_dragging;
        m_buttonDown = false;
        m_dragging = false;
        if (dragged) {
            MoveItem(m_dragSource, m_dropTarget);
        } else if (m_activationMode == 0 && row >= 0 && row == m_pressed && GetNode(row) && !GetNode(row)->IsGroup()) {
            Activate(row);
        }
        m_released = row;
        m_dragSource = m_dropTarget = -1;
        return 0;
    }
    case WM_MOUSELEAVE:
    case WM_KILLFOCUS:
        // The hot state is dropped, and the message still goes on to the base class.
        SetHotItem(-1);
        break;
    case WM_MOUSEWHEEL: {
        // One row per wheel message, never past the ends.
        const int delta = static_cast<SHORT>(HIWORD(wParam));
        const int top = GetTopIndex();
        if (QAbstractScrollArea* area = GetScrollArea()) {
            QScrollBar* bar = area->verticalScrollBar();
            // Only the sign of delta matters, so a fast turn of 360 also moves one row. The
            // message ends here, which keeps the base class from scrolling a second time.
            const int next = delta > 0 ? top - 1 : top + 1;
            if (next >= 0 && next < GetCount() && !(delta < 0 && bar->value() >= bar->maximum()))
                SetTopIndex(next);
        }
        return 0;
    }
    default:
        break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}

} // namespace QVXCtrl
