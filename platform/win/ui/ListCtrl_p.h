// What the list view's files share: the item roles that carry the list's
// own data, and the row item that sorts by the rank LVM_SORTITEMS gives it.
#pragma once

#include <QTableWidgetItem>

namespace tavex::win::listctrl {

constexpr int kCheckRole = Qt::UserRole + 1;
constexpr int kItemDataRole = Qt::UserRole + 2;
// A cell whose text the parent gives (LPSTR_TEXTCALLBACK).
constexpr int kCallbackRole = Qt::UserRole + 3;
// Header items: the sub-item number, the format bits and the image index.
constexpr int kHeaderParamRole = Qt::UserRole + 5;
constexpr int kHeaderFormatRole = Qt::UserRole + 6;
constexpr int kHeaderImageRole = Qt::UserRole + 7;
constexpr int kStateImageWidth = 16;

// The first cell of a row.
class CListRowItem : public QTableWidgetItem
{
public:
    using QTableWidgetItem::QTableWidgetItem;
    QTableWidgetItem* clone() const override { return new CListRowItem(*this); }
    bool operator<(const QTableWidgetItem& other) const override
    {
        const auto* row = dynamic_cast<const CListRowItem*>(&other);
        return row && m_rank < row->m_rank;
    }
    // Kept outside the item's data: setting data makes the table look the
    // item up, which is a linear search once the rows have moved.
    qlonglong m_rank = 0;
};

} // namespace tavex::win::listctrl
