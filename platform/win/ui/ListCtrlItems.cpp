// The list view's rows as the parent manages them: item records, texts asked
// of the parent, sorting by item data, row lookups and selection notices;
// and the header's item records, images and display order.
#include <platform/win/ui/Controls.h>
#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/ListCtrl_p.h>

#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QTableWidget>

#include <algorithm>
#include <set>
#include <vector>

using namespace tavex::win::listctrl;

namespace {

// The callback marker is an address that stands for no string, so the pointer itself is compared
// and must never be read as text.
bool IsCallbackText(LPCWSTR text)
{
    return text == LPSTR_TEXTCALLBACKW;
}

} // namespace

// Adds one row and returns where it landed, or -1 without a record or a table. Text and item data
// are taken when the mask names them; iItem is read whatever the mask says.
int CListCtrl::InsertItem(const LVITEMW* record)
{
    QTableWidget* table = GetTable();
    if (!record || !table)
        return -1;
    // Tested before the CString is built, since copying from the marker's address would read
    // memory that holds no string.
    const bool callback = (record->mask & LVIF_TEXT) && IsCallbackText(record->pszText);
    const CString text =
        (record->mask & LVIF_TEXT) && !callback && record->pszText ? CString(record->pszText) : CString();
    // The cell is whole before the table has it: data set later makes the
    // table look the cell up.
    auto* cell = new CListRowItem(text.qt());
    cell->setData(kCheckRole, false);
    if (callback)
        cell->setData(kCallbackRole, true);
    if (record->mask & LVIF_PARAM)
        cell->setData(kItemDataRole, QVariant::fromValue<qulonglong>(static_cast<DWORD_PTR>(record->lParam)));
    // A table without columns has no place for the first cell, so the first row brings column 0
    // with it.
    if (table->columnCount() == 0)
        table->setColumnCount(1);
    // The wanted row is held to the table's range: with 3 rows, 10 becomes 3, which appends, and
    // -5 becomes 0.
    const int row = qBound(0, record->iItem, table->rowCount());
    table->insertRow(row);
    table->setItem(row, 0, cell);
    return row;
}

// Real text goes on to the CString overload, null counting as empty. The marker is kept as a flag
// on a cell with empty text, and GetDisplayText asks the parent when it meets that flag.
BOOL CListCtrl::SetItemText(int item, int subItem, LPCWSTR text)
{
    if (!IsCallbackText(text))
        return SetItemText(item, subItem, text ? CString(text) : CString());
    if (!SetItemText(item, subItem, CString()))
        return FALSE;
    // The call above has to leave a cell here, as the pointer is used unchecked.
    GetTable()->item(item, subItem)->setData(kCallbackRole, true);
    return TRUE;
}

BOOL CListCtrl::DeleteItem(int item)
{
    QTableWidget* table = GetTable();
    if (!table || item < 0 || item >= table->rowCount())
        return FALSE;
    // Removing a selected row changes the selection; with the switch off, NotifySelection returns
    // at once. The old value is put back rather than true, so a list that was silent stays silent.
    const bool notices = m_selectionNotices;
    m_selectionNotices = false;
    // With row 2 deleted, a mark on 5 becomes 4, one on 1 stays 1 and one on 2 becomes -1. No mark
    // (-1) stays -1.
    const int mark = m_selectionMark;
    table->removeRow(item);
    // The mark stays on its row; on the deleted row it goes.
    m_selectionMark = mark == item ? -1 : mark > item ? mark - 1 : mark;
    m_selectionNotices = notices;
    return TRUE;
}

BOOL CListCtrl::DeleteColumn(int column)
{
    QTableWidget* table = GetTable();
    if (!table || column < 0 || column >= table->columnCount())
        return FALSE;
    table->removeColumn(column);
    return TRUE;
}

BOOL CListCtrl::SetItemCount(int count)
{
    return GetTable() && count >= 0;
}

// Tells whether the text must be asked of the parent. An existing cell's flag decides; without a
// cell, column 0 is just empty. True also means that there is a table and that both numbers are in
// range, which GetDisplayText relies on.
bool CListCtrl::IsCallbackCell(int item, int subItem) const
{
    QTableWidget* table = GetTable();
    if (!table || item < 0 || item >= table->rowCount() || subItem < 0 || subItem >= table->columnCount())
        return false;
    if (QTableWidgetItem* cell = table->item(item, subItem))
        return cell->data(kCallbackRole).toBool();
    // As the list view does, a sub-item that never got a text is asked for.
    return subItem > 0;
}

CString CListCtrl::GetDisplayText(int item, int subItem)
{
    QTableWidget* table = GetTable();
    if (!IsCallbackCell(item, subItem)) {
        QTableWidgetItem* cell = table ? table->item(item, subItem) : nullptr;
        return cell ? CString(cell->text()) : CString();
    }
    // The parent's handler may itself cause a text to be read, which leads back here; the inner
    // call gets an empty text instead of asking without end. The flag covers the whole list, not
    // one cell.
    if (m_asking)
        return {};
    // The parent may write here, up to 260 characters with the ending zero, or point pszText at a
    // string of its own. So the answer is read through info afterwards, not from the buffer.
    WCHAR buffer[260] = {};
    NMLVDISPINFOW info{};
    info.hdr.code = LVN_GETDISPINFOW;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = item;
    info.item.iSubItem = subItem;
    info.item.pszText = buffer;
    info.item.cchTextMax = static_cast<int>(std::size(buffer));
    info.item.lParam = static_cast<LPARAM>(GetItemData(item));
    m_asking = true;
    NotifyParent(this, &info.hdr);
    m_asking = false;
    // A parent that answers with null or with the marker again gives an empty text.
    const CString text =
        info.item.pszText && !IsCallbackText(info.item.pszText) ? CString(info.item.pszText) : CString();
    // With this bit the parent hands the text over for good: the flag is cleared, or a fresh cell
    // has none, so later reads find the text in the cell and no longer ask.
    if (info.item.mask & LVIF_DI_SETITEM) {
        // Kept while the cell is painted: no repaint is needed for it.
        const QSignalBlocker quiet(table->model());
        if (QTableWidgetItem* cell = table->item(item, subItem)) {
            cell->setText(text.qt());
            cell->setData(kCallbackRole, false);
        } else {
            table->setItem(item, subItem, new QTableWidgetItem(text.qt()));
        }
    }
    return text;
}

// The compare function decides the order from the rows' item data, and the table then carries it
// out: each first cell gets its row's rank, which CListRowItem compares. Rows with data 30, 10, 20
// sorted ascending get the ranks 2, 0, 1.
BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, DWORD_PTR sortData)
{
    QTableWidget* table = GetTable();
    if (!table || !compare)
        return FALSE;
    const int rows = table->rowCount();
    struct Row {
        LPARAM data;
        int row;
    };
    std::vector<Row> order;
    order.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row)
        order.push_back({static_cast<LPARAM>(GetItemData(row)), row});
    // Rows that compare equal keep their present order. The ranks are all different, so the
    // table's own sort meets no ties.
    std::stable_sort(order.begin(), order.end(), [&](const Row& a, const Row& b) {
        return compare(a.data, b.data, static_cast<LPARAM>(sortData)) < 0;
    });
    // The place in the vector is the rank, and the stored number is the row's place before the
    // sort. Rows must not move inside this loop, or those numbers would point at other rows.
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        const int row = order[rank].row;
        auto* cell = dynamic_cast<CListRowItem*>(table->item(row, 0));
        if (!cell) {
            // A first cell made elsewhere: one that sorts takes its place.
            cell = new CListRowItem;
            // Copied before setItem, which deletes the cell it replaces.
            if (QTableWidgetItem* old = table->item(row, 0))
                *static_cast<QTableWidgetItem*>(cell) = *old;
            table->setItem(row, 0, cell);
        }
        cell->m_rank = static_cast<qlonglong>(rank);
    }
    // The table's own sort moves the rows and keeps selection and focus on them.
    table->sortItems(0, Qt::AscendingOrder);
    table->viewport()->update();
    return TRUE;
}

// Looks at the rows after start, so -1 begins at row 0. With both flags one row must meet both;
// with neither, the next row will do. Passing each answer back in as start walks the whole
// selection until -1.
int CListCtrl::GetNextItem(int start, UINT flags) const
{
    QTableWidget* table = GetTable();
    if (!table)
        return -1;
    for (int row = qMax(start + 1, 0); row < table->rowCount(); ++row) {
        if ((flags & LVNI_SELECTED) && !GetItemState(row, LVIS_SELECTED))
            continue;
        if ((flags & LVNI_FOCUSED) && !GetItemState(row, LVIS_FOCUSED))
            continue;
        return row;
    }
    return -1;
}

int CListCtrl::GetSelectedCount() const
{
    QTableWidget* table = GetTable();
    if (!table)
        return 0;
    int count = 0;
    // Height counts rows, not cells: rows 1 to 3 selected over four columns give 3, not 12. This
    // rests on rows being selected whole.
    for (const QItemSelectionRange& range : table->selectionModel()->selection())
        count += range.height();
    return count;
}

BOOL CListCtrl::EnsureVisible(int item, BOOL)
{
    QTableWidget* table = GetTable();
    if (!table || item < 0 || item >= table->rowCount())
        return FALSE;
    // Rows inserted just now: the scroll range must know them first.
    table->doItemsLayout();
    table->scrollTo(table->model()->index(item, 0), QAbstractItemView::EnsureVisible);
    return TRUE;
}

// A negative count asks for all the columns, so the array needs room for that many. Any other
// count is passed on and refused unless it equals the number of columns.
BOOL CListCtrl::GetColumnOrderArray(int* order, int count)
{
    CHeaderCtrl* header = GetHeaderCtrl();
    if (!header)
        return FALSE;
    return header->GetOrderArray(order, count < 0 ? header->GetItemCount() : count);
}

// The switch is stored even when there is no table. NotifySelection reads it at every change,
// which lets DeleteItem silence the list without touching the connection.
void CListCtrl::SetSelectionNotices(bool on)
{
    m_selectionNotices = on;
    QTableWidget* table = GetTable();
    if (!table || !table->selectionModel())
        return;
    QObject::disconnect(table->selectionModel(), &QItemSelectionModel::selectionChanged, table, nullptr);
    if (on)
        QObject::connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, table,
                         [this](const QItemSelection& selected, const QItemSelection& deselected) {
                             NotifySelection(selected, deselected);
                         });
}

// Turns Qt's ranges of cells into one notice per row, rows that lost the selection first. When the
// selection goes from row 2 to row 5, the parent hears of 2 going from LVIS_SELECTED to 0, then of
// 5 going from 0 to LVIS_SELECTED.
void CListCtrl::NotifySelection(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (!m_selectionNotices)
        return;
    auto rowsOf = [](const QItemSelection& selection) {
        std::set<int> rows;
        for (const QItemSelectionRange& range : selection)
            for (int row = range.top(); row <= range.bottom(); ++row)
                rows.insert(row);
        return rows;
    };
    auto tell = [this](int row, UINT oldState, UINT newState) {
        NMLISTVIEW change{};
        change.hdr.code = LVN_ITEMCHANGED;
        change.iItem = row;
        change.uChanged = LVIF_STATE;
        change.uOldState = oldState;
        change.uNewState = newState;
        change.lParam = static_cast<LPARAM>(GetItemData(row));
        NotifyParent(this, &change.hdr);
    };
    const std::set<int> gone = rowsOf(deselected);
    const std::set<int> come = rowsOf(selected);
    // A row in both sets has only changed cells and is passed over. The present state is asked
    // too, because a handler of an earlier notice may have changed the selection again.
    for (int row : gone)
        if (!come.count(row) && !GetItemState(row, LVIS_SELECTED))
            tell(row, LVIS_SELECTED, 0);
    for (int row : come)
        if (!gone.count(row) && GetItemState(row, LVIS_SELECTED))
            tell(row, 0, LVIS_SELECTED);
}

// ---- CHeaderCtrl items ----

BOOL CHeaderCtrl::GetItem(int index, HDITEMW* item) const
{
    // The index is the column's own number, which stays the same when columns are dragged; iOrder
    // tells where the column stands on the screen.
    QHeaderView* view = GetHeaderView();
    if (!view || !item || index < 0 || index >= view->count() || !view->model())
        return FALSE;
    QAbstractItemModel* model = view->model();
    if (item->mask & HDI_WIDTH)
        item->cxy = view->sectionSize(index);
    if (item->mask & HDI_TEXT) {
        if (!item->pszText || item->cchTextMax <= 0)
            return FALSE;
        const std::u16string text =
            model->headerData(index, Qt::Horizontal, Qt::DisplayRole).toString().toStdU16String();
        // One place is kept for the ending zero: with cchTextMax 4, "Price" is cut to "Pri".
        const std::size_t n = std::min(text.size(), static_cast<std::size_t>(item->cchTextMax - 1));
        std::copy_n(text.begin(), n, item->pszText);
        item->pszText[n] = 0;
    }
    // HDF_STRING is added on reading and taken out by SetItem before storing.
    if (item->mask & HDI_FORMAT)
        item->fmt = model->headerData(index, Qt::Horizontal, kHeaderFormatRole).toInt() | HDF_STRING;
    if (item->mask & HDI_LPARAM)
        item->lParam = static_cast<LPARAM>(model->headerData(index, Qt::Horizontal, kHeaderParamRole).toLongLong());
    if (item->mask & HDI_IMAGE)
        item->iImage = model->headerData(index, Qt::Horizontal, kHeaderImageRole).toInt();
    if (item->mask & HDI_ORDER)
        item->iOrder = view->visualIndex(index);
    return TRUE;
}

BOOL CHeaderCtrl::SetItem(int index, const HDITEMW* item)
{
    QHeaderView* view = GetHeaderView();
    if (!view || !item || index < 0 || index >= view->count() || !view->model())
        return FALSE;
    QAbstractItemModel* model = view->model();
    if (item->mask & HDI_WIDTH)
        view->resizeSection(index, item->cxy);
    if ((item->mask & HDI_TEXT) && item->pszText)
        model->setHeaderData(index, Qt::Horizontal, CString(item->pszText).qt(), Qt::DisplayRole);
    if (item->mask & HDI_LPARAM)
        model->setHeaderData(index, Qt::Horizontal, QVariant::fromValue<qlonglong>(item->lParam), kHeaderParamRole);
    if (item->mask & HDI_FORMAT)
        model->setHeaderData(index, Qt::Horizontal, item->fmt & ~HDF_STRING, kHeaderFormatRole);
    if (item->mask & HDI_IMAGE)
        model->setHeaderData(index, Qt::Horizontal, item->iImage, kHeaderImageRole);
    // moveSection wants places on the screen at both ends, so the column's number is first turned
    // into its present place. The target is held to 0 up to the last place.
    if (item->mask & HDI_ORDER)
        view->moveSection(view->visualIndex(index), qBound(0, item->iOrder, view->count() - 1));
    // Both values are read back from the model, since the record may have changed just one of
    // them. An icon that no longer applies is replaced by an empty one.
    if (item->mask & (HDI_FORMAT | HDI_IMAGE)) {
        const int format = model->headerData(index, Qt::Horizontal, kHeaderFormatRole).toInt();
        const int image = model->headerData(index, Qt::Horizontal, kHeaderImageRole).toInt();
        QVariant icon;
        // An image index that was never set reads as 0, which is a valid image, so the HDF_IMAGE
        // bit must be there as well.
        if ((format & HDF_IMAGE) && m_images && image >= 0 && image < m_images->GetImageCount())
            icon = QIcon(QPixmap::fromImage(m_images->GetImage(image)));
        model->setHeaderData(index, Qt::Horizontal, icon, Qt::DecorationRole);
    }
    return TRUE;
}

// Icons are made in SetItem, so the images have to be set before the items that show them. Null
// takes the list away and leaves the icon size as it was.
CImageList* CHeaderCtrl::SetImageList(CImageList* images)
{
    CImageList* old = m_images;
    m_images = images;
    if (QHeaderView* view = GetHeaderView(); view && images)
        view->setIconSize(QSize(images->GetImageSize().cx, images->GetImageSize().cy));
    return old;
}

// Gives the column number at each place from the left: three columns with the last one dragged to
// the front read 2, 0, 1.
BOOL CHeaderCtrl::GetOrderArray(int* order, int count) const
{
    QHeaderView* view = GetHeaderView();
    if (!view || !order || count != view->count())
        return FALSE;
    for (int position = 0; position < count; ++position)
        order[position] = view->logicalIndex(position);
    return TRUE;
}

BOOL CHeaderCtrl::SetOrderArray(int count, const int* order)
{
    QHeaderView* view = GetHeaderView();
    if (!view || !order || count != view->count())
        return FALSE;
    for (int position = 0; position < count; ++position) {
        if (order[position] < 0 || order[position] >= count)
            return FALSE;
        // Places are filled from the left, so the ones already done stay put. For 2, 0, 1 the
        // first step moves column 2 from place 2 to 0, and the other two then stand right.
        view->moveSection(view->visualIndex(order[position]), position);
    }
    return TRUE;
}

// Returns the column's own number, not its place on the screen, or -1 when the point is above,
// below or beside the columns.
int CHeaderCtrl::HitTest(POINT point) const
{
    QHeaderView* view = GetHeaderView();
    if (!view || point.y < 0 || point.y >= view->height())
        return -1;
    return view->logicalIndexAt(point.x);
}
