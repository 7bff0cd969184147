// The clip bin's list: one item per clip (its CThumbData), shown as drawn
// thumbnails or as rows of seven columns. It tells its host of a selection
// change once per user action, renames, deletes and drags clips.
// Tests: tests/test_thumb_list.cpp.
#pragma once

#include <presenter/ClipDragFormats.h>
#include <presenter/PresenterHosts.h>

#include <QAbstractTableModel>
#include <QListView>
#include <QTreeView>
#include <QWidget>

#include <memory>
#include <vector>

class CThumbList;

extern const WCHAR kClipBinSection[]; // "1.0\Tavex Manager\Settings\Clip Bin"

class CThumbListModel : public QAbstractTableModel
{
public:
    static constexpr int kColumns = 7;
    struct Item {
        std::unique_ptr<CThumbData> data;
        QString texts[kColumns];
    };

    explicit CThumbListModel(CThumbList* list) : m_list(list) {}
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    std::vector<Item>& Items() { return m_items; }
    std::vector<QString> headers = std::vector<QString>(kColumns);
    void Changed(int row) { emit dataChanged(index(row, 0), index(row, kColumns - 1)); }
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    void BeginInsert(int row) { beginInsertRows({}, row, row); }
    void EndInsert() { endInsertRows(); }
    void BeginRemove(int row) { beginRemoveRows({}, row, row); }
    void EndRemove() { endRemoveRows(); }
    void BeginLayout() { emit layoutAboutToBeChanged(); }
    void EndLayout() { emit layoutChanged(); }

private:
    CThumbList* m_list;
    std::vector<Item> m_items;
};

class CThumbList : public QWidget
{
public:
    explicit CThumbList(IThumbListHost* host, QWidget* parent = nullptr);
    ~CThumbList() override;

    // ---- view ----
    // 0 thumbnails, 1 report rows.
    void SetViewMode(int mode);
    int GetViewMode() const { return m_viewMode; }
    void SetThumbSize(int code);
    int GetThumbSize() const { return m_thumbSize; }
    QSize GetImageSize() const;
    void SetGroupsAvailable(bool available);
    bool HasGroups() const { return m_groups; }
    // The groups the list files its items under, by group identifier (the
    // item's kind), with their header texts.
    void InsertGroup(int index, int groupId, const CString& header);
    // In the report rows the first item of each group carries the group's
    // header band above it: its text, or empty for an item without one.
    CString GetGroupHeader(int index) const;
    // The band's rectangle in the report rows' viewport; empty without one.
    QRect GetGroupHeaderRect(int index) const;
    int GroupHeaderHeight() const;
    void SetDarkBackground(bool dark) { m_dark = dark; }
    QListView* IconView() const { return m_icons; }
    QTreeView* ReportView() const { return m_rows; }
    QAbstractItemView* ActiveView() const;
    CThumbListModel* Model() const { return m_model; }

    // ---- items ----
    int AddClip(const std::shared_ptr<IProjectClip>& clip);
    void RemoveItem(int index);
    void RemoveAll();
    int GetItemCount() const { return static_cast<int>(m_model->Items().size()); }
    int FindClip(const IProjectClip* clip) const;
    std::shared_ptr<IProjectClip> GetItemClip(int index) const;
    const CThumbData* GetItemData(int index) const;
    int GetItemGroupId(int index) const;
    void SetItemText(int index, int column, const CString& text);
    CString GetItemText(int index, int column) const;
    // Reorders the items by a comparison of their data (stable).
    template <class Less> void SortItems(Less less);

    // ---- selection ----
    void SelectItem(int index, bool exclusive);
    void DeselectAll();
    int GetSelectedCount() const;
    std::vector<int> GetSelectedIndices() const;
    ClipArray GetSelectedClips() const;
    void SetReportsSuspended(bool suspended) { m_suspended = suspended; }
    // Off: the selection is drawn only while the list has the focus.
    void SetSelectionShown(bool shown);
    bool DrawsSelection() const;
    void SaveAndClearSelection();
    void RestoreSelection();
    // The host hears of the selection (as after a click).
    void ReportSelection();

    // ---- actions ----
    void DeleteSelectedClips();
    void DeleteClip(const CThumbData& item);
    bool StartRename(int index);
    void RenameFirstSelected(const CString& name);
    void StartDrag();
    // The drag picture and how many thumbnails went into it.
    QImage DragImage(int& drawn) const;

    IThumbListHost* GetHost() const { return m_host; }
    // The host's report of a clip bin that is the active pane.
    bool IsActivePane() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class CThumbListModel;
    friend class CThumbDelegate;
    void OnSelectionChanged();
    void MarkPending() { m_pending = true; }
    void SelectIndices(const std::vector<int>& rows);

    IThumbListHost* m_host;
    CThumbListModel* m_model;
    // Report rows and thumbnails both leave room for the group headers.
    void RelayoutGroups();
    bool m_selectionShown = true;
    QListView* m_icons = nullptr;
    QTreeView* m_rows = nullptr;
    int m_viewMode = 1;
    int m_thumbSize = 1;
    bool m_groups = true;
    std::vector<std::pair<int, CString>> m_groupHeaders; // by index: identifier, text
    bool m_dark = false;
    std::vector<int> m_saved;
    std::vector<int> m_rebuildSaved;
    bool m_pressHitItem = false;
    bool m_action = false;
    bool m_pending = false;
    bool m_freshPress = false;
    bool m_suspended = false;
};

template <class Less> void CThumbList::SortItems(Less less)
{
    std::vector<const CThumbData*> selected;
    for (int row : GetSelectedIndices())
        selected.push_back(GetItemData(row));
    const bool suspended = m_suspended;
    m_suspended = true;
    m_model->BeginLayout();
    auto& items = m_model->Items();
    std::stable_sort(items.begin(), items.end(), [&](const CThumbListModel::Item& a, const CThumbListModel::Item& b) {
        return less(*a.data, *b.data);
    });
    m_model->EndLayout();
    std::vector<int> rows;
    for (const CThumbData* data : selected)
        for (int i = 0; i < GetItemCount(); ++i)
            if (GetItemData(i) == data)
                rows.push_back(i);
    SelectIndices(rows);
    m_suspended = suspended;
}
