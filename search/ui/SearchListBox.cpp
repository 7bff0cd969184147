/*
 * Fills a two-level list from the profile store, paints its rows and tells an owner window about
 * clicks and key moves. FillList reads the store and makes one node per group and per profile
 * shown; the list then calls each node back to measure, draw and handle clicks. Nodes and key
 * handling report through Post, which puts a registered message in the owner's queue. Rows get
 * their notify window when they are built, so m_notifyWnd has to be set before FillList; a later
 * change reaches the rows only at the next fill.
 */
#include <search/ui/SearchListBox.h>

#include <resources/manager/search_ids.h>
#include <search/QueryArray.h>
#include <search/SearchListManager.h>

#include <platform/win/WindowMessages.h>
#include <platform/win/ui/Gdi.h>

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace tavex::search::ui {
namespace {

constexpr int kMargin = 2;
constexpr int kDefaultIndent = 20;

// The list's font at twice its weight.
QFont BoldFont(QVXCtrl::QVXGroupListBox* list)
{
    QFont font = list->ListFont();
    // A weight of 400 becomes 800; from 450 up the result is held at 900.
    font.setWeight(static_cast<QFont::Weight>(std::min(900, font.weight() * 2)));
    return font;
}

bool HasFocus(QVXCtrl::QVXGroupListBox* list)
{
    QWidget* widget = list->GetWidget();
    // Focus may sit on the inner viewport rather than on the widget itself, so either one counts.
    return widget && (widget->hasFocus() || (list->GetViewport() && list->GetViewport()->hasFocus()));
}

// Background and text of a row in a state (1 current, 2 hot, 0 other).
void RowColours(QVXCtrl::QVXGroupListBox* list, int state, COLORREF& back, COLORREF& text)
{
    // The current row stays marked without focus, but in the button colours. A hot row gets the
    // plain colours; group rows show that state by underlining instead.
    if (state == 1 && HasFocus(list)) {
        back = GetSysColor(COLOR_HIGHLIGHT);
        text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    } else if (state == 1) {
        back = GetSysColor(COLOR_BTNFACE);
        text = GetSysColor(COLOR_BTNTEXT);
    } else {
        back = GetSysColor(COLOR_WINDOW);
        text = GetSysColor(COLOR_BTNTEXT);
    }
}

void Post(CWnd* window, UINT message)
{
    // Posting lets the owner's handler run after the current click or key has been dealt with, so
    // an owner that refills the list there does not disturb the row method that posted. A missing
    // window is skipped silently.
    if (window && window->GetSafeHwnd())
        window->PostMessage(message, 0, 0);
}

} // namespace

UINT SearchListGroupNodeClickMsg()
{
    // Windows returns the same number for the same string, so an owner gets a matching value. It
    // is known only at run time and cannot be a case label.
    static const UINT message = RegisterWindowMessageW(u"SearchListGroupNodeClickMsg");
    return message;
}

UINT SearchListNodeClickMsg()
{
    static const UINT message = RegisterWindowMessageW(u"SearchListNodeClickMsg");
    return message;
}

// ---- group rows ----

CSearchListGroupNode::CSearchListGroupNode(const CString& name, const CString& key) : GroupNode(name, key) {}

CString CSearchListGroupNode::GetCaption() const
{
    CString text = m_name;
    // Counts the rows held by the group, so profiles that FillList leaves out are not in the
    // number; a group with none shows "(0)".
    if (m_showCount)
        text.AppendFormat(u" (%d)", static_cast<int>(m_children.size()));
    return text;
}

int CSearchListGroupNode::Measure(QVXCtrl::QVXGroupListBox* list)
{
    m_textHeight = QFontMetrics(BoldFont(list)).height();
    const QImage indicator = list->GroupImages().GetImage(0);
    m_indicatorHeight = indicator.isNull() ? 0 : indicator.height();
    // Text 16 high with an indicator 9 high gives 2 * 2 + 16 = 20. Image 0, the collapsed one,
    // stands for both indicators here.
    return 2 * kMargin + std::max(m_textHeight, m_indicatorHeight);
}

void CSearchListGroupNode::Draw(QVXCtrl::QVXGroupListBox* list, QPainter* dc, const RECT& rect, int state)
{
    QFont font = BoldFont(list);
    font.setUnderline(state == 2);
    COLORREF back = 0, text = 0;
    RowColours(list, state, back, text);
    const CRect r(rect);
    FillSolidRect(dc, r, back);

    const QImage indicator = list->GroupImages().GetImage(m_expanded ? 1 : 0);
    int textLeft = r.left + kMargin;
    if (!indicator.isNull()) {
        // Centred when there is room: a row of 20 and an indicator of 9 put it 11 / 2 = 5 down. In
        // a tighter row it is pinned to the margin.
        const int top =
            r.Height() > indicator.height() + kMargin ? r.top + (r.Height() - indicator.height()) / 2 : r.top + kMargin;
        dc->drawImage(r.left + kMargin, top, indicator);
        textLeft = r.left + kMargin + indicator.width() + kMargin;
    }
    // An indicator 9 wide puts the text at 2 + 9 + 2 + 2 = 15 from the row's left. The lower
    // bounds of 0 keep a very narrow list from giving a negative size.
    const QRect area(textLeft + kMargin, r.top + kMargin, std::max(0, r.right - kMargin - (textLeft + kMargin)),
                     std::max(0, r.Height() - 2 * kMargin));
    dc->setFont(font);
    dc->setPen(ColorFromRef(text));
    const QFontMetrics metrics(font);
    const QString whole = GetCaption().toQString();
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    // With an area of 100, a count of 24 and a blank of 4, the name is cut to 72. Without the
    // count, a long name is drawn with no ellipsis.
    if (m_showCount && metrics.horizontalAdvance(whole) > area.width()) {
        // The count keeps its place at the right; the name gives way.
        const QString count = QStringLiteral("(%1)").arg(m_children.size());
        const int countWidth = metrics.horizontalAdvance(count);
        dc->drawText(area, flags | Qt::AlignRight, count);
        const QRect nameArea(area.left(), area.top(),
                             std::max(0, area.width() - countWidth - metrics.horizontalAdvance(u' ')), area.height());
        dc->drawText(nameArea, flags | Qt::AlignLeft,
                     metrics.elidedText(m_name.toQString(), Qt::ElideRight, nameArea.width()));
    } else {
        dc->drawText(area, flags | Qt::AlignLeft, whole);
    }
}

void CSearchListGroupNode::OnClick(QVXCtrl::QVXGroupListBox* list, int row)
{
    // The Left and Right keys come through here too, so folding by keyboard posts the same message
    // as a mouse click.
    GroupNode::OnClick(list, row);
    Post(m_notifyWnd, SearchListGroupNodeClickMsg());
}

// ---- profile rows ----

CSearchListNode::CSearchListNode(const CString& text, const CString& identity, CWnd* notifyWnd)
    : Node(text, identity), m_notifyWnd(notifyWnd), m_shown(text)
{
}

int CSearchListNode::Measure(QVXCtrl::QVXGroupListBox* list)
{
    const int text = QFontMetrics(list->ListFont()).lineSpacing();
    const QImage image = m_images.GetImageCount() > 0 ? m_images.GetImage(0) : QImage();
    return 2 * kMargin + std::max(text, image.isNull() ? 0 : image.height());
}

void CSearchListNode::Draw(QVXCtrl::QVXGroupListBox* list, QPainter* dc, const RECT& rect, int state)
{
    COLORREF back = 0, text = 0;
    RowColours(list, state == 2 ? 0 : state, back, text);
    const CRect r(rect);
    FillSolidRect(dc, r, back);
    // With the default indent and an image 16 wide, the text starts at 20 + 16 + 2 = 38.
    int left = r.left + (m_indent == -1 ? kDefaultIndent : m_indent);
    if (m_images.GetImageCount() > 0) {
        const QImage image = m_images.GetImage(0);
        dc->drawImage(left, r.top, image);
        left += image.width() + kMargin;
    }
    dc->setFont(list->ListFont());
    dc->setPen(ColorFromRef(text));
    dc->drawText(QRect(left, r.top, std::max(0, r.right - left), r.Height()),
                 Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_shown.toQString());
}

void CSearchListNode::OnClick(QVXCtrl::QVXGroupListBox*, int)
{
    Post(m_notifyWnd, SearchListNodeClickMsg());
}

// ---- the list ----

bool CSearchListBox::IsHiddenIdentity(const CString& identity) const
{
    // Letter case is ignored, so an identity may be listed in either case.
    return std::any_of(m_hiddenIdentities.begin(), m_hiddenIdentities.end(),
                       [&](const CString& hidden) { return hidden.CompareNoCase(identity) == 0; });
}

bool CSearchListBox::FillList()
{
    // Painting stays off while rows are replaced. An early return added below must turn it on
    // again, or the list stops repainting.
    SetRedraw(FALSE);
    RemoveAllGroups();
    const CSearchListManager& store = CSearchListManager::Instance();
    CString suffix;
    suffix.LoadString(IDS_SEARCH_DEFAULT_SUFFIX);
    for (int g = 0; g < store.GetGroupCount(); ++g) {
        CString name, key;
        store.GetGroupAt(g, &name, &key);
        auto* group = new CSearchListGroupNode(name, key);
        group->m_notifyWnd = m_notifyWnd;
        AddGroup(group);
        const int count = store.GetGroupQueryCount(key);
        for (int q = 0; q < count; ++q) {
            CQueryArray* query = nullptr;
            // A query that cannot be read or is hidden is passed over. The insert position below
            // therefore comes from the rows already in the group, not from q: if query 1 is
            // hidden, query 2 goes in at position 1.
            if (!store.GetGroupQueryAt(q, key, &query) || !query || IsHiddenIdentity(query->GetIdentity()))
                continue;
            CString text = query->GetName();
            // The suffix goes into the shown text alone; the identity given to the row stays as
            // stored.
            if (store.IsDefaultQuery(query->GetIdentity()))
                text += suffix;
            InsertMember(group, static_cast<int>(group->m_children.size()),
                         new CSearchListNode(text, query->GetIdentity(), m_notifyWnd));
        }
    }
    SetRedraw(TRUE);
    return true;
}

int CSearchListBox::SetCurrentItem(int index, bool select)
{
    // An index of -1 passes and clears the current row; in an empty list it is the one value
    // accepted.
    if (!GetSafeHwnd() || index < -1 || index >= GetCount())
        return -1;
    SetCurSel(select ? index : -1);
    // Calls the base directly, because this class's own SetCaretItem would select the row again
    // and undo select == false.
    QVXGroupListBox::SetCaretItem(index);
    return index;
}

void CSearchListBox::SetCaretItem(int row, bool repaint)
{
    SetCurSel(row);
    QVXGroupListBox::SetCaretItem(row, repaint);
}

void CSearchListBox::Notify(UINT message) const
{
    Post(m_notifyWnd, message);
}

LRESULT CSearchListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN: {
        const int current = GetCaretItem();
        // May be null when no row is current; the casts below then give null and Left and Right do
        // nothing.
        Node* node = GetNode(current);
        switch (wParam) {
        case VK_LEFT:
            if (auto* group = dynamic_cast<GroupNode*>(node)) {
                if (group->m_expanded)
                    group->OnClick(this, current);
            } else if (node) {
                int row = current;
                // Climbs to the profile's group: from row 5 with its group at row 3 it passes 5
                // and 4 and stops at 3. The move posts the profile message, since no group was
                // folded.
                while (row > 0 && !(GetNode(row) && GetNode(row)->IsGroup()))
                    --row;
                SetCurrentItem(row, true);
                Notify(SearchListNodeClickMsg());
            }
            break;
        case VK_RIGHT:
            if (auto* group = dynamic_cast<GroupNode*>(node); group && !group->m_expanded)
                group->OnClick(this, current);
            break;
        case VK_UP:
            // On the first row, or with no current row, Up neither moves nor posts.
            if (current >= 1) {
                SetCurrentItem(current - 1, true);
                Notify(SearchListNodeClickMsg());
            }
            break;
        case VK_DOWN:
            // With no current row (-1) this moves to row 0. The message is posted even on the last
            // row, so an owner can hear of the same row again.
            if (current + 1 < GetCount())
                SetCurrentItem(current + 1, true);
            Notify(SearchListNodeClickMsg());
            break;
        default:
            break;
        }
        // The plain list's own handling, not the group list's second move.
        return CListBox::WindowProc(message, wParam, lParam);
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        // The base goes first so the focus change is settled; the repaint is then needed because
        // the current row's colours depend on focus.
        const LRESULT result = QVXGroupListBox::WindowProc(message, wParam, lParam);
        if (QWidget* viewport = GetViewport())
            viewport->update();
        return result;
    }
    default:
        return QVXGroupListBox::WindowProc(message, wParam, lParam);
    }
}

} // namespace tavex::search::ui
