// The columns of the search results list: every attribute column that an
// installed event reader can fill (the catalogue), the visible ones from the
// query, order and widths captured from the list header, remembered in the
// registry, and the list's columns rebuilt from them.
// Tests: tests/test_result_columns.cpp.
#pragma once

#include <interfaces/ResultColumnManager.h>

#include <platform/com/Guid.h>
#include <platform/win/CString.h>

#include <memory>
#include <vector>

class CListCtrl;
class CQueryArray;

// Column ids: -3 elapsed time, -2 time and date, -1 none, 0 or more an
// index into the catalogue.
enum tagListColumnID : int {
    LISTCOL_ELAPSED_TIME = -3,
    LISTCOL_TIME_DATE = -2,
    LISTCOL_NONE = -1,
};

struct _SEARCH_COL_IDS {
    CString name;
    std::vector<GUID> streams;
};

class CResultListColumnManager : public IResultColumnManager
{
public:
    struct ColumnInfo {
        int id;
        BOOL visible;
        int width;
    };
    static constexpr int kDefaultWidth = 85;

    CResultListColumnManager() = default;
    ~CResultListColumnManager() override;

    bool SetListCtrl(CListCtrl* list);
    bool ReleaseListCtrl();
    CListCtrl* GetListCtrl() const { return m_list; }

    int ResetToDefaults();
    bool BuildColumnCatalogue();
    bool LoadColumnInfo();
    bool SaveColumnInfo();
    bool CaptureFromList();
    bool ApplyQuery(const CQueryArray* query);
    bool ApplyDefaultQuery();
    bool ApplyToList();
    bool AddStreamColumns(const StreamCriteriaList& criteria, std::vector<int>& ids) override;
    bool GetVisibleColumns(std::vector<int>& ids) const;
    bool GetColumnTitle(int id, CString& text) const;
    int FindColumnIdByName(const CString& name) const;
    void RemoveAllColumns();

    ColumnInfo* AddColumn(int id);
    int FindColumn(int id) const;
    int GetColumnId(int index) const;
    void MoveColumn(int id, int position);
    void ReinsertColumn(int id, int start);

    const std::vector<std::unique_ptr<ColumnInfo>>& GetColumns() const { return m_columns; }
    const std::vector<_SEARCH_COL_IDS>& GetCatalogue() const { return m_catalogue; }

private:
    bool ReadNumbers(const CString& text, std::vector<int>& numbers, bool& malformed) const;

    CListCtrl* m_list = nullptr;
    std::vector<std::unique_ptr<ColumnInfo>> m_columns;
    std::vector<_SEARCH_COL_IDS> m_catalogue;
};
