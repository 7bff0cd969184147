/*
 * Shows clips as thumbnails or as report rows, and tells the host about selection, activation,
 * renames, deletes and drags. One model feeds both views, and they share one selection model, so
 * switching views keeps the selection. The views ask the list for group headers and sizes as they
 * lay out and paint, and pass drags back to it. Input reaches eventFilter first, which marks a
 * mouse or key action as running; selection changes made meanwhile are held back and reported once
 * when the action ends. Rows are addressed by index, and an item's kind doubles as its group id.
 */
#include <presenter/ThumbList.h>

#include <presenter/PresenterScopes_p.h>

#include <presenter/ClipInfo.h>

#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <project/TavexStudy.h>

#include <resources/manager/presenter_ids.h>

#include <platform/win/AppProfile.h>
#include <platform/win/MessageBox.h>
#include <platform/win/ui/Windowing.h>

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

// The constructor reads ThumbSize from this section and the destructor writes it back, so both
// must keep using the same section and key.
const WCHAR kClipBinSection[] = u"1.0\\Tavex Manager\\Settings\\Clip Bin";

using namespace presenter_p;

namespace {

// Indexed by m_thumbSize, which is clamped to 0..2 wherever it is set here. A fourth size would
// need both clamps widened as well.
constexpr QSize kThumbSizes[3] = {{200, 150}, {100, 75}, {50, 37}};

QColor FromRef(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

// Draws a thumbnail item as the list's custom drawing does.
class CThumbDelegate : public QStyledItemDelegate
{
public:
    explicit CThumbDelegate(CThumbList* list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The height leaves two lines of text below the image. With a 100x75 image and a font 16
        // high the hint is 116x117, slightly less than the 120x121 grid cell that SetThumbSize
        // computes for the same values.
        const QSize image = m_list->GetImageSize();
        const int text = option.fontMetrics.height() * 2;
        (void)index;
        return QSize(image.width() + 16, image.height() + 10 + text);
    }

    void paint(QPainter* dc, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize image = m_list->GetImageSize();
        // The image box is centred across the cell and starts 4 pixels down. The highlight, the
        // thumbnail and the label are all positioned from it.
        QRect icon(option.rect.left() + (option.rect.width() - image.width()) / 2, option.rect.top() + 4, image.width(),
                   image.height());
        if (!m_list->m_dark)
            dc->fillRect(icon.adjusted(-4, -2, 4, 2), FromRef(GetSysColor(COLOR_WINDOW)));
        else
            dc->fillRect(icon, Qt::black);
        const QRect cell = option.rect;
        if ((option.state & QStyle::State_Selected) && m_list->DrawsSelection()) {
            QRect high = cell;
            // The highlight is inset by 10 on each side only if it still reaches beyond the image.
            // For a 100 wide image, a 130 wide cell gives a 110 wide highlight, while a 120 wide
            // cell fails the test and gets 118.
            if (icon.width() + 20 < cell.width())
                high = QRect(cell.left() + 10, cell.top(), cell.width() - 20, cell.height());
            else
                high = QRect(cell.left() + 1, cell.top(), cell.width() - 2, cell.height());
            QColor highlight = FromRef(GetSysColor(COLOR_HIGHLIGHT));
            // The translucent fill marks the active pane; in an inactive pane a selected item gets
            // just the outline. The fill is drawn before the thumbnail, so it does not tint the
            // image.
            if (m_list->IsActivePane()) {
                QColor fill = highlight;
                fill.setAlpha(100);
                dc->fillRect(high, fill);
            }
            dc->setPen(QPen(highlight, 1));
            dc->setBrush(Qt::NoBrush);
            // A one pixel pen draws its right and bottom edges just outside the given rectangle,
            // so the size is cut by one to keep the outline inside the highlight.
            dc->drawRect(high.adjusted(0, 0, -1, -1));
        }
        const CThumbData* item = m_list->GetItemData(index.row());
        if (item && item->clip) {
            if (const QImage* thumbnail = ClipThumbnail(*item->clip)) {
                // The aspect ratio is kept and the result is centred in the box. A 1920x1080
                // thumbnail in a 100x75 box becomes 100x56 and sits 9 pixels below the top of the
                // box.
                const QImage fitted = thumbnail->scaled(image, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                const QPoint at(icon.left() + (icon.width() - fitted.width()) / 2,
                                icon.top() + (icon.height() - fitted.height()) / 2);
                dc->drawImage(at, fitted);
                dc->setPen(QPen(FromRef(GetSysColor(COLOR_WINDOWTEXT)), 1));
                dc->drawRect(QRect(at, fitted.size()).adjusted(0, 0, -1, -1));
            }
        }
        const QRect label(cell.left() + 2, icon.bottom() + 4, cell.width() - 4, cell.bottom() - icon.bottom() - 4);
        dc->setPen(option.palette.color(QPalette::Text));
        // Eliding to twice the label width lets the text wrap to about two lines, which is the
        // room sizeHint reserves, before it is cut with an ellipsis.
        dc->drawText(label, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, label.width() * 2));
    }

private:
    CThumbList* m_list;
};

// ---- model ----

int CThumbListModel::rowCount(const QModelIndex& parent) const
{
    // The model is a flat table: a valid parent has no children, which also keeps the tree view
    // from looking for nested rows.
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

int CThumbListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant CThumbListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Item& item = m_items[index.row()];
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return item.texts[index.column()];
    if (role == Qt::ToolTipRole && m_list->GetHost()) {
        CString tip;
        // The host composes the tip from the item's data. An empty answer becomes an invalid
        // QVariant, so the view shows no tip rather than an empty one.
        m_list->GetHost()->GetToolTipText(tip, item.data.get());
        return tip.IsEmpty() ? QVariant() : QVariant(tip.qt());
    }
    return {};
}

bool CThumbListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const QString text = value.toString();
    if (text.isEmpty())
        return false;
    // The index is only checked for validity; the row to rename comes from the selection, in
    // RenameFirstSelected. That method also updates the texts and emits the change, so nothing is
    // stored here. Empty text is refused and the old name stays.
    m_list->RenameFirstSelected(CString(text));
    return true;
}

Qt::ItemFlags CThumbListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index) | Qt::ItemIsDragEnabled;
    // Both columns can hold the name editor: renaming opens column 0 in the thumbnail view and
    // column 1 in the report. Dropping either flag would stop renaming in that view.
    if (index.column() == 0 || index.column() == 1)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant CThumbListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns)
        return headers[section];
    return {};
}

// ---- list ----

namespace {

// Draws a group's header band across the view.
void DrawGroupBand(QPainter* dc, const QWidget* view, const QRect& band, const CString& header)
{
    // The band is filled first, as it is painted over what the view has already drawn there.
    dc->fillRect(band, view->palette().color(QPalette::Base));
    QFont bold = view->font();
    bold.setBold(true);
    dc->setFont(bold);
    dc->setPen(FromRef(GetSysColor(COLOR_HOTLIGHT)));
    const QRect text = band.adjusted(6, 0, -6, -2);
    dc->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, header.qt());
    // The rule starts 8 pixels after the header text. The minimum stops it from starting beyond
    // the text area when the header is longer than the band.
    const int after = std::min(text.right(), text.left() + QFontMetrics(bold).horizontalAdvance(header.qt()) + 8);
    dc->drawLine(after, band.center().y(), band.right() - 6, band.center().y());
}

// With groups each group starts a new line of thumbnails under its header
// band; the items are placed here, as the view's own flow knows no breaks.
class CIconView : public QListView
{
public:
    explicit CIconView(CThumbList* list) : QListView(list), m_list(list) {}

    // Runs the base layout first, then overrides the position of each item if groups are on.
    // Static movement means no groups, and then the base flow stands. As the view's resize mode is
    // Adjust, this runs again when the width changes.
    void doItemsLayout() override
    {
        QListView::doItemsLayout();
        if (movement() == QListView::Static || !model())
            return;
        const QSize cell = gridSize().isValid() ? gridSize() : QSize(100, 100);
        // The width is at least one cell, so a very narrow viewport still places one item per
        // line.
        const int width = std::max(viewport()->width(), cell.width());
        const int band = m_list->GroupHeaderHeight();
        // One repaint for all the moves.
        viewport()->setUpdatesEnabled(false);
        int x = 0, y = 0;
        for (int row = 0; row < model()->rowCount(); ++row) {
            if (!m_list->GetGroupHeader(row).IsEmpty()) {
                if (x > 0 || row > 0)
                    y += x > 0 ? cell.height() : 0;
                x = 0;
                y += band;
            }
            setPositionForIndex(QPoint(x, y), model()->index(row, 0));
            x += cell.width();
            // Wraps when the next cell would not fit. In a viewport 500 wide with 120 wide cells,
            // x reaches 480 after four items, and 600 exceeds 500, so the fifth starts a new line.
            if (x + cell.width() > width) {
                x = 0;
                y += cell.height();
            }
        }
        viewport()->setUpdatesEnabled(true);
        viewport()->update();
    }

protected:
    void startDrag(Qt::DropActions) override { m_list->StartDrag(); }
    void paintEvent(QPaintEvent* event) override
    {
        QListView::paintEvent(event);
        if (movement() == QListView::Static || !model())
            return;
        QPainter dc(viewport());
        for (int row = 0; row < model()->rowCount(); ++row) {
            const CString header = m_list->GetGroupHeader(row);
            if (header.IsEmpty())
                continue;
            // visualRect already allows for scrolling, so the band moves with its item. It lies
            // directly above the item, in the gap that doItemsLayout left by adding the header
            // height to y.
            const QRect item = visualRect(model()->index(row, 0));
            const int band = m_list->GroupHeaderHeight();
            DrawGroupBand(&dc, this, QRect(0, item.top() - band, viewport()->width(), band), header);
        }
    }

private:
    CThumbList* m_list;
};

// A report row that opens a group leaves room above it for the group's
// header band, which the row view draws across the whole row.
class CRowDelegate : public QStyledItemDelegate
{
public:
    explicit CRowDelegate(CThumbList* list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The extra height is honoured only while uniform row heights are off, which
        // RelayoutGroups sees to when groups are shown.
        if (!m_list->GetGroupHeader(index.row()).IsEmpty())
            size.rheight() += m_list->GroupHeaderHeight();
        return size;
    }
    void paint(QPainter* dc, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The option is const, so a copy is changed: the selected state is removed when the
        // selection should not show, and the cell's content moves down below the band that drawRow
        // paints.
        QStyleOptionViewItem below = option;
        if (!m_list->DrawsSelection())
            below.state &= ~QStyle::State_Selected;
        if (!m_list->GetGroupHeader(index.row()).IsEmpty())
            below.rect.setTop(below.rect.top() + m_list->GroupHeaderHeight());
        QStyledItemDelegate::paint(dc, below, index);
    }

private:
    CThumbList* m_list;
};

class CRowView : public QTreeView
{
public:
    explicit CRowView(CThumbList* list) : QTreeView(list), m_list(list) {}

protected:
    void startDrag(Qt::DropActions) override { m_list->StartDrag(); }
    void drawRow(QPainter* dc, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base class draws the row first and the band covers its top strip afterwards. In the
        // opposite order the row's background could paint over the header.
        QTreeView::drawRow(dc, option, index);
        const CString header = m_list->GetGroupHeader(index.row());
        if (header.IsEmpty())
            return;
        DrawGroupBand(dc, this, QRect(0, option.rect.top(), viewport()->width(), m_list->GroupHeaderHeight()), header);
    }

private:
    CThumbList* m_list;
};

} // namespace

CThumbList::CThumbList(IThumbListHost* host, QWidget* parent) : QWidget(parent), m_host(host)
{
    m_model = new CThumbListModel(this);
    m_model->setParent(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_icons = new CIconView(this);
    m_icons->setObjectName(QStringLiteral("icons"));
    m_icons->setViewMode(QListView::IconMode);
    m_icons->setResizeMode(QListView::Adjust);
    // Icon mode defaults to free movement. Static keeps the view's own flow until RelayoutGroups
    // switches it to place items by group.
    m_icons->setMovement(QListView::Static);
    m_icons->setUniformItemSizes(true);
    m_icons->setItemDelegate(new CThumbDelegate(this));
    m_rows = new CRowView(this);
    m_rows->setObjectName(QStringLiteral("rows"));
    m_rows->setRootIsDecorated(false);
    m_rows->setItemsExpandable(false);
    m_rows->setUniformRowHeights(true);
    m_rows->setItemDelegate(new CRowDelegate(this));
    m_rows->header()->setSectionsMovable(true);
    m_rows->header()->setStretchLastSection(false);
    m_rows->header()->setSectionsClickable(true);
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(m_icons), static_cast<QAbstractItemView*>(m_rows)}) {
        view->setModel(m_model);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::EditKeyPressed);
        view->setDragEnabled(true);
        view->setDragDropMode(QAbstractItemView::DragOnly);
        // Key and focus events arrive at the view and mouse events at its viewport, so the filter
        // is installed on both.
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        layout->addWidget(view);
    }
    // This must follow the loop, as setModel gives each view a selection model of its own. Sharing
    // the one from the thumbnail view is what lets all selection code here go through m_icons,
    // whichever view is visible.
    m_rows->setSelectionModel(m_icons->selectionModel());
    connect(m_icons->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnSelectionChanged(); });
    // The stored value is clamped because it indexes kThumbSizes. With nothing stored the default
    // 1 gives 100x75.
    if (CWinAppProfile* profile = AfxGetAppProfile())
        m_thumbSize = std::clamp(static_cast<int>(profile->GetProfileInt(kClipBinSection, u"ThumbSize", 1)), 0, 2);
    SetThumbSize(m_thumbSize);
    SetViewMode(1);
}

CThumbList::~CThumbList()
{
    if (CWinAppProfile* profile = AfxGetAppProfile())
        profile->WriteProfileInt(kClipBinSection, u"ThumbSize", m_thumbSize);
}

QAbstractItemView* CThumbList::ActiveView() const
{
    return m_viewMode == 0 ? static_cast<QAbstractItemView*>(m_icons) : static_cast<QAbstractItemView*>(m_rows);
}

void CThumbList::SetViewMode(int mode)
{
    // Every mode other than 0 means the report, so m_viewMode is just 0 or 1 and exactly one view
    // is visible.
    m_viewMode = mode == 0 ? 0 : 1;
    m_icons->setVisible(m_viewMode == 0);
    m_rows->setVisible(m_viewMode == 1);
}

QSize CThumbList::GetImageSize() const
{
    return kThumbSizes[m_thumbSize];
}

void CThumbList::SetThumbSize(int code)
{
    m_thumbSize = std::clamp(code, 0, 2);
    const QSize image = GetImageSize();
    m_icons->setIconSize(image);
    // The grid must hold the image and two lines of label. With size code 1 and a font 16 high it
    // is 120 by 75 + 14 + 32 = 121. CIconView reads the same grid when it places grouped items, so
    // the layout is redone right after.
    m_icons->setGridSize(QSize(image.width() + 20, image.height() + 14 + 2 * fontMetrics().height()));
    m_icons->doItemsLayout();
    m_icons->viewport()->update();
}

void CThumbList::SetSelectionShown(bool shown)
{
    if (m_selectionShown == shown)
        return;
    m_selectionShown = shown;
    ActiveView()->viewport()->update();
}

bool CThumbList::DrawsSelection() const
{
    // Focus alone is enough to show the selection, so SetSelectionShown(false) hides it only while
    // the active view lacks focus.
    return m_selectionShown || ActiveView()->hasFocus();
}

bool CThumbList::IsActivePane() const
{
    IClipBinViewHost* bin = m_host ? m_host->GetClipBinHost() : nullptr;
    return bin && bin->IsClipBinActivePane();
}

// Appends the clip and returns its row, or -1 without touching the model when ThumbKindOf gives a
// negative kind. The new row's texts are empty until SetItemText fills them.
int CThumbList::AddClip(const std::shared_ptr<IProjectClip>& clip)
{
    const int kind = ThumbKindOf(clip.get());
    if (kind < 0)
        return -1;
    const int row = GetItemCount();
    m_model->BeginInsert(row);
    CThumbListModel::Item item;
    item.data = std::make_unique<CThumbData>();
    item.data->kind = kind;
    item.data->clip = clip;
    m_model->Items().push_back(std::move(item));
    m_model->EndInsert();
    return row;
}

void CThumbList::RemoveItem(int index)
{
    if (index < 0 || index >= GetItemCount())
        return;
    m_model->BeginRemove(index);
    auto& items = m_model->Items();
    // The data is moved out so that it, and its reference to the clip, lives until the method
    // returns, after the views have been told that the row is gone.
    std::unique_ptr<CThumbData> data = std::move(items[index].data);
    items.erase(items.begin() + index);
    m_model->EndRemove();
}

void CThumbList::RemoveAll()
{
    m_model->BeginReset();
    m_model->Items().clear();
    m_model->EndReset();
}

int CThumbList::FindClip(const IProjectClip* clip) const
{
    const auto& items = m_model->Items();
    // Compares object identity, not names or ids, and returns the first match or -1.
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        if (items[i].data && items[i].data->clip.get() == clip)
            return i;
    return -1;
}

std::shared_ptr<IProjectClip> CThumbList::GetItemClip(int index) const
{
    const CThumbData* data = GetItemData(index);
    return data ? data->clip : nullptr;
}

// Returns null for an index out of range. The pointer belongs to the list and stays good while the
// item exists: the data is allocated separately, so adding other items does not move it.
const CThumbData* CThumbList::GetItemData(int index) const
{
    const auto& items = m_model->Items();
    return index >= 0 && index < static_cast<int>(items.size()) ? items[index].data.get() : nullptr;
}

void CThumbList::SetGroupsAvailable(bool available)
{
    m_groups = available;
    RelayoutGroups();
}

void CThumbList::InsertGroup(int index, int groupId, const CString& header)
{
    // An index beyond the ends is clamped, so the header goes first or last instead of failing.
    // The groupId has to equal an item kind for the header to show, as GetItemGroupId returns the
    // kind.
    index = std::clamp(index, 0, static_cast<int>(m_groupHeaders.size()));
    m_groupHeaders.insert(m_groupHeaders.begin() + index, {groupId, header});
    RelayoutGroups();
}

void CThumbList::RelayoutGroups()
{
    const bool grouped = m_groups && !m_groupHeaders.empty();
    if (m_rows) {
        // Rows that open a group are taller than the others. With uniform heights the tree view
        // would measure one row and use that height for all, leaving the bands the wrong room.
        m_rows->setUniformRowHeights(!grouped);
        m_rows->doItemsLayout();
    }
    if (m_icons) {
        // Placed items need a view that lets them be placed.
        m_icons->setMovement(grouped ? QListView::Free : QListView::Static);
        m_icons->doItemsLayout();
        m_icons->viewport()->update();
    }
}

// Gives a header only for the first row of a run of equal group ids. Kinds 2, 2, 0 yield headers
// at rows 0 and 2 and an empty string at row 1. Items of one kind must therefore be adjacent, or
// the header appears again at each new run. A group without a registered header yields an empty
// string too.
CString CThumbList::GetGroupHeader(int index) const
{
    const int group = GetItemGroupId(index);
    if (group < 0 || (index > 0 && GetItemGroupId(index - 1) == group))
        return {};
    for (const auto& [id, text] : m_groupHeaders)
        if (id == group)
            return text;
    return {};
}

QRect CThumbList::GetGroupHeaderRect(int index) const
{
    if (GetGroupHeader(index).IsEmpty())
        return {};
    if (m_viewMode == 0) {
        // In the thumbnail view the band lies above the item, whereas in the report it is the top
        // strip of the row itself; hence the different tops in the two branches.
        const QRect item = m_icons->visualRect(m_model->index(index, 0));
        return item.isValid()
                   ? QRect(0, item.top() - GroupHeaderHeight(), m_icons->viewport()->width(), GroupHeaderHeight())
                   : QRect();
    }
    // Any shown column gives the row's top (the first one may be hidden).
    for (int column = 0; column < CThumbListModel::kColumns; ++column) {
        const QRect cell = m_rows->visualRect(m_model->index(index, column));
        if (cell.isValid())
            return QRect(0, cell.top(), m_rows->viewport()->width(), GroupHeaderHeight());
    }
    return {};
}

int CThumbList::GroupHeaderHeight() const
{
    return fontMetrics().height() + 8;
}

int CThumbList::GetItemGroupId(int index) const
{
    const CThumbData* data = GetItemData(index);
    // -1 stands for no group, either because groups are off or because the index is out of range.
    // GetGroupHeader then returns an empty string, which turns off all band drawing and spacing.
    return m_groups && data ? data->kind : -1;
}

void CThumbList::SetItemText(int index, int column, const CString& text)
{
    if (index < 0 || index >= GetItemCount() || column < 0 || column >= CThumbListModel::kColumns)
        return;
    QString& cell = m_model->Items()[index].texts[column];
    // Unchanged text returns early, so refreshing a list with the same values causes no model
    // change signal.
    if (cell == text.qt())
        return;
    cell = text.qt();
    m_model->Changed(index);
}

CString CThumbList::GetItemText(int index, int column) const
{
    if (index < 0 || index >= GetItemCount() || column < 0 || column >= CThumbListModel::kColumns)
        return {};
    return CString(m_model->Items()[index].texts[column]);
}

// ---- selection ----

void CThumbList::SelectIndices(const std::vector<int>& rows)
{
    QItemSelection selection;
    // All columns are selected because selectedRows, on which the counting and index methods rely,
    // returns only rows selected in full.
    for (int row : rows)
        selection.select(m_model->index(row, 0), m_model->index(row, CThumbListModel::kColumns - 1));
    m_icons->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void CThumbList::SelectItem(int index, bool exclusive)
{
    if (index < 0 || index >= GetItemCount())
        return;
    auto* model = m_icons->selectionModel();
    const QModelIndex at = m_model->index(index, 0);
    // An item that is already part of a multiple selection leaves the others selected, even with
    // exclusive set. Otherwise the old selection is cleared first.
    if (exclusive && !model->isSelected(at))
        model->clearSelection();
    model->select(at, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current index without changing the selection just made.
    model->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    ActiveView()->scrollTo(at);
}

void CThumbList::DeselectAll()
{
    m_icons->selectionModel()->clearSelection();
}

int CThumbList::GetSelectedCount() const
{
    return static_cast<int>(m_icons->selectionModel()->selectedRows().size());
}

std::vector<int> CThumbList::GetSelectedIndices() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : m_icons->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // selectedRows follows the order of selection, so the rows are sorted. Callers rely on this:
    // front() is the topmost selected row, and clips are passed on in list order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

ClipArray CThumbList::GetSelectedClips() const
{
    ClipArray clips;
    for (int row : GetSelectedIndices())
        clips.push_back(GetItemClip(row));
    return clips;
}

void CThumbList::SaveAndClearSelection()
{
    // A second call before RestoreSelection must not overwrite the saved rows with the now empty
    // selection, so only the first one saves. Row numbers are kept, not clips.
    if (m_rebuildSaved.empty()) {
        m_rebuildSaved = GetSelectedIndices();
        // The previous flag is put back rather than set to false, so a caller that had already
        // suspended reports stays suspended.
        const bool suspended = m_suspended;
        m_suspended = true;
        DeselectAll();
        m_suspended = suspended;
    }
}

void CThumbList::RestoreSelection()
{
    const bool suspended = m_suspended;
    m_suspended = true;
    SelectIndices(m_rebuildSaved);
    m_rebuildSaved.clear();
    m_suspended = suspended;
}

void CThumbList::OnSelectionChanged()
{
    if (m_suspended)
        return;
    // While a mouse or key action runs, the change is only noted in m_pending, and ReportSelection
    // delivers it at the end. An emptied selection after a fresh press is held back too, since the
    // rows saved at the press may yet be put back.
    if (m_action || (m_freshPress && GetSelectedCount() == 0)) {
        m_pending = true;
        return;
    }
    m_freshPress = false;
    ReportSelection();
}

void CThumbList::ReportSelection()
{
    const int selected = GetSelectedCount();
    // An empty selection gets this far only if a change was held back. Example: rows 1 and 3 are
    // selected and empty space is clicked. The press saves {1, 3}, the view clears them and
    // m_pending is set; on release the count is 0, the rows are selected again and the host
    // receives both clips.
    if (m_pending || selected > 0) {
        if (selected == 0 && !m_saved.empty()) {
            // A click on empty space keeps the selection.
            const bool suspended = m_suspended;
            // Without the suspension, reselecting the saved rows would call back into this method
            // through OnSelectionChanged.
            m_suspended = true;
            SelectIndices(m_saved);
            m_suspended = suspended;
        }
        if (IClipBinViewHost* bin = m_host ? m_host->GetClipBinHost() : nullptr)
            bin->OnClipBinSelectionChanged(GetSelectedClips());
    }
    m_saved.clear();
    m_pending = false;
    m_freshPress = false;
}

bool CThumbList::eventFilter(QObject* watched, QEvent* event)
{
    QAbstractItemView* view = ActiveView();
    const bool onViewport = watched == view->viewport();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (onViewport) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const bool hit = view->indexAt(mouse->position().toPoint()).isValid();
            if (mouse->button() == Qt::LeftButton) {
                m_pressHitItem = hit;
                m_action = true;
                m_freshPress = true;
                // The filter runs before the view handles the press, so this still captures the
                // selection as it was before the click.
                m_saved = GetSelectedIndices();
            } else if (!hit) {
                return true; // a right press off the items reaches nothing
            }
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (onViewport) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (!view->indexAt(mouse->position().toPoint()).isValid())
                return true;
            // The event is consumed here, so the view does not act on the double click as well.
            if (IClipBinViewHost* bin = m_host ? m_host->GetClipBinHost() : nullptr)
                bin->OnClipBinClipsDoubleClicked(GetSelectedClips());
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (onViewport && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // The filter sees the release before the view does, and the view may still change the
            // selection while handling it. Queuing the report lets the view finish, so the host
            // gets the final selection.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_action = false;
                    ReportSelection();
                },
                Qt::QueuedConnection);
        }
        break;
    case QEvent::KeyPress:
        if (watched == view) {
            auto* key = static_cast<QKeyEvent*>(event);
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (IClipBinViewHost* bin = m_host ? m_host->GetClipBinHost() : nullptr)
                    bin->OnClipBinClipsActivated(GetSelectedClips());
                return true;
            case Qt::Key_Delete:
                DeleteSelectedClips();
                return true;
            case Qt::Key_F2:
                if (const auto rows = GetSelectedIndices(); !rows.empty())
                    view->edit(m_model->index(rows.front(), m_viewMode == 0 ? 0 : 1));
                return true;
            case Qt::Key_A:
                if (key->modifiers() & Qt::ControlModifier) {
                    view->selectAll();
                    return true;
                }
                m_action = false;
                break;
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Home:
            case Qt::Key_End:
                // Auto-repeat sends many presses for one held key. Only the first saves the
                // selection and starts the action; the report waits for the real release, so
                // scrolling through a list with a held arrow key does not notify the host for each
                // row.
                if (!m_action)
                    m_saved = GetSelectedIndices();
                m_action = true;
                break;
            default:
                m_action = false;
                break;
            }
        }
        break;
    case QEvent::KeyRelease:
        if (watched == view && m_action && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            switch (static_cast<QKeyEvent*>(event)->key()) {
            // Releasing a modifier does not end the action, as the navigation key it was combined
            // with may still be down.
            case Qt::Key_Shift:
            case Qt::Key_Control:
                break;
            default:
                m_action = false;
                ReportSelection();
                break;
            }
        }
        break;
    case QEvent::FocusOut:
        // Once focus is lost the key release goes elsewhere, so the action is ended here;
        // otherwise later selection changes would stay held back.
        if (watched == view)
            m_action = false;
        break;
    case QEvent::FocusIn:
        if (watched == view)
            if (IClipBinViewHost* bin = m_host ? m_host->GetClipBinHost() : nullptr)
                bin->OnThumbListFocused();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- actions ----

void CThumbList::DeleteSelectedClips()
{
    if (GetSelectedCount() == 0)
        return;
    CString question, caption;
    question.LoadString(IDS_DELETE_SELECTED_CLIPS);
    caption.LoadString(57344);
    if (MessageBox(this, question.GetString(), caption.GetString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CManagerProject* project = CManagerProject::GetExistingInstance();
    if (!project)
        return;
    // The data is copied before anything is deleted. The loop then depends neither on row numbers
    // nor on the list's own items, and each copy keeps its clip alive through the shared pointer.
    std::vector<CThumbData> items;
    for (int row : GetSelectedIndices())
        items.push_back(*GetItemData(row));
    {
        // The inner scope ends the batch before the selection is reported.
        UpdateBatch batch(project);
        for (const CThumbData& item : items)
            DeleteClip(item);
    }
    ReportSelection();
}

void CThumbList::DeleteClip(const CThumbData& item)
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    if (!project || !item.clip)
        return;
    // The kind decides who owns the clip: 2 is removed from the session with the clip's recording
    // GUID, 0 from the project itself and 1 from the study that holds the graph. If the session or
    // study is not found, nothing is removed.
    switch (item.kind) {
    case 2:
        if (const auto session = project->FindSession(item.clip->GetRecordingGUID()))
            session->RemoveMovieClip(std::dynamic_pointer_cast<IProjectMovieClip>(item.clip));
        break;
    case 0:
        project->RemoveTitleClip(item.clip);
        break;
    case 1:
        if (CTavexStudy* study = project->FindStudyOfGraph(item.clip.get()))
            study->RemoveGraph(item.clip);
        break;
    default:
        break;
    }
}

bool CThumbList::StartRename(int index)
{
    // m_pressHitItem holds the result of the last left press, so a rename is refused if that press
    // landed on empty space.
    if (!m_pressHitItem || index < 0 || index >= GetItemCount())
        return false;
    ActiveView()->edit(m_model->index(index, m_viewMode == 0 ? 0 : 1));
    return true;
}

void CThumbList::RenameFirstSelected(const CString& name)
{
    const auto rows = GetSelectedIndices();
    if (rows.empty())
        return;
    const CThumbData* item = GetItemData(rows.front());
    CManagerProject* project = CManagerProject::GetExistingInstance();
    if (!item || !item->clip || !project)
        return;
    // The clip is renamed first, because the texts for both name columns are then read back from
    // it in single line form. Listeners are notified last, when the clip and the rows already
    // agree.
    item->clip->SetName(name.GetString());
    project->SetModified(true);
    SetItemText(rows.front(), 0, ClipSingleLineName(*item->clip));
    SetItemText(rows.front(), 1, ClipSingleLineName(*item->clip));
    ProjectChangeInfo info;
    if (item->kind == 2)
        info.VideoClips = 1;
    else if (item->kind == 1)
        info.Graphs = 1;
    else
        info.TitleClips = 1;
    project->NotifyListeners(info);
}

// Stacks up to ten selected thumbnails, each 4 pixels right of and below the one before, with the
// item under the cursor on top. drawn returns how many were stacked, counting items that have no
// thumbnail.
QImage CThumbList::DragImage(int& drawn) const
{
    drawn = 0;
    const auto rows = GetSelectedIndices();
    if (rows.empty())
        return {};
    const int n = std::min<int>(static_cast<int>(rows.size()), 10);
    const QPoint cursor = ActiveView()->viewport()->mapFromGlobal(QCursor::pos());
    int under = ActiveView()->indexAt(cursor).row();
    // If the cursor is over no item, the row is -1, which is not in the selection either, so the
    // first selected row takes the top place.
    if (std::find(rows.begin(), rows.end(), under) == rows.end())
        under = rows.front();
    const QSize image = GetImageSize();
    // The last of n images is offset by 4 * (n - 1), which is twice grow. For n = 3 grow is 4, the
    // picture is 8 larger each way and the last image sits at (8, 8), just fitting.
    const int grow = 2 * n - 2;
    QImage picture(image.width() + 2 * grow, image.height() + 2 * grow, QImage::Format_ARGB32);
    picture.fill(FromRef(GetSysColor(COLOR_WINDOW)));
    QPainter dc(&picture);
    QPoint at(0, 0);
    auto draw = [&](int row) {
        const CThumbData* item = GetItemData(row);
        if (item && item->clip)
            if (const QImage* thumbnail = ClipThumbnail(*item->clip))
                dc.drawImage(QRect(at, image), *thumbnail);
        ++drawn;
        at += QPoint(4, 4);
    };
    for (int row : rows) {
        // One place is kept for the item under the cursor. With rows 2, 5 and 7 and the cursor on
        // 5, rows 2 and 7 are drawn, then 5. With twelve rows, nine others are drawn at most.
        if (drawn >= n - 1)
            break;
        if (row != under)
            draw(row);
    }
    draw(under);
    return picture;
}

void CThumbList::StartDrag()
{
    if (GetSelectedCount() == 0)
        return;
    // The drag takes over the mouse, so the action is closed and any held selection change
    // reported before it starts, rather than waiting for a release.
    m_action = false;
    ReportSelection();
    CDragPayloadScope scope;
    std::vector<DWORD> handles;
    // Each handle is made from the address of the clip pointer inside the item's data, not from a
    // copy. The scope is declared before the data source and so outlives it and the whole
    // DoDragDrop call.
    for (int row : GetSelectedIndices())
        handles.push_back(scope.Add(&m_model->Items()[row].data->clip));
    COleDataSource source;
    source.CacheGlobalData(kClipBinDragFormat, WriteClipBinBlock(handles));
    int drawn = 0;
    const QPixmap image = QPixmap::fromImage(DragImage(drawn));
    // The point passed with the image is the centre of the stacked picture.
    source.DoDragDrop(DROPEFFECT_COPY, this, &image, QPoint(image.width() / 2, image.height() / 2));
    if (parentWidget())
        parentWidget()->update();
}
