// The page that shows a search's hits over one recording: the title line, a
// sortable report list (one row per hit), the hit graph beside, below or
// instead of it, the view toolbar and the "Metrics" figures. It runs and
// loads searches, exports CSV, shows hits in the player through its host
// and steps through them for the results playback.
// Tests: tests/test_result_page.cpp, tests/test_result_csv.cpp.
#pragma once

#include <search/ui/FilterSearchGraphView.h>
#include <search/ui/ResultListColumnManager.h>

#include <controls/CustomToolBar.h>
#include <controls/ListControls.h>
#include <controls/StaticGroup.h>
#include <controls/WndThatPasses.h>
#include <project/ProjectListener.h>

#include <interfaces/TavexEventReaderLib.h>
#include <platform/com/ComPtr.h>
#include <platform/win/ui/CmdTarget.h>
#include <platform/win/ui/Dialog.h>
#include <platform/win/ui/GdiObjects.h>

#include <QIODevice>

#include <memory>
#include <unordered_map>
#include <vector>

class CProgressScope;
class CQueryArray;
class QVXSorvaSession;

// The view that hosts a results page.
class IResultTabPage
{
public:
    virtual ~IResultTabPage() = default;
    virtual void ShowHitInPlayer(const LONGLONG* time, const RECT* rect, int flag, bool play) = 0;
    virtual void GetPlayerSelection(LONGLONG* start, LONGLONG* end) = 0;
};

// The path without a "[n]" decoration when no file has it, else the first
// "name[n].ext" (n = 1, 2, ...) that does not exist.
CString MakeUniqueFileName(const CString& path);

class CResultTabPageBase : public QVXUtl::CWndThatPassesMenuAccelerators<CDialog>,
                           public IProjectListener,
                           public CCmdTarget
{
public:
    explicit CResultTabPageBase(CWnd* parent = nullptr);
    ~CResultTabPageBase() override;

    // The columns must be rebuilt for the current query (0x400: a search ran).
    virtual int OnSearchListChanged(DWORD flags) = 0;
    virtual void EnableSearch(bool enabled) = 0;

    // The page as a child window of the parent.
    BOOL Create(CWnd* parent);
    BOOL OnInitDialog() override;
    void OnDestroy() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    int RunSearch(const CQueryArray& query, UINT progressDelay);
    void LoadResults(CProgressScope* progress);
    void ClearResults(bool silent);
    bool SetSession(const std::shared_ptr<QVXSorvaSession>& recording);
    void SortByColumn(int index);
    void UpdateTitle(bool reset);
    void UpdateSelectionStats();
    bool GetCellText(ITavexEvent* event, int columnId, CString& out, bool quoteForCsv);
    void SelectEvent(ITavexEvent* event);
    bool PlayNextResult();
    int FindColumnIdByName(const CString& name);
    int WriteResultsCsv(QIODevice& file, const CString& separator, bool selectedOnly);
    void ExportResults(bool selectedOnly);
    BOOL OnProjectChanged(ProjectChangeInfo info) override;

    void SetViewMode(int mode);
    int GetViewMode() const { return m_viewMode; }
    void Layout(int cx, int cy);
    void SetHost(IResultTabPage* host) { m_host = host; }
    IResultTabPage* GetHost() const { return m_host; }
    const std::shared_ptr<QVXSorvaSession>& GetSession() const { return m_session; }
    CFilterSearchGraphView& GetGraph() { return m_graph; }
    CResultListColumnManager& GetColumnManager() { return m_columns; }
    CDrawGridListCtrl& GetList() { return m_list; }
    // The recording's query the page shows: its last run when that differed
    // from its stored one, else the stored one.
    const CQueryArray* GetCurrentQuery() const;
    // The column id of a list column (its header item's parameter); -4 when
    // it cannot be read.
    int GetListColumnId(int index);
    int GetSortColumnIndex() const { return m_sortColumnIndex; }
    int GetSortColumnId() const { return m_sortColumnId; }
    bool IsSortDescending() const { return m_sortDescending; }
    LONGLONG GetSelectionSpan() const { return m_selectionSpan; }
    int GetPlaybackRow() const { return m_playbackRow; }
    int GetPlaybackInterval() const { return m_playbackInterval; }
    ITavexEvent* GetContextEvent() const { return m_contextEvent; }
    QVXCtrl::QVXCustomToolBar& GetToolBar() { return m_toolbar; }
    // The size the template gives the page.
    QSize GetTemplateSize() const { return m_templateSize; }

    // The row's event (owned by the row), null for none.
    ITavexEvent* RowEvent(int row) const;

protected:
    void OnContextMenu(CWnd* window, POINT point);
    void ShowListMenu(POINT screen, bool keyboardOutside);

public:
    void OnSize(int cx, int cy);

protected:
    void RegisterCommands();
    void OnItemChanged(const NMLISTVIEW* change);
    void OnListClick();
    void OnListDoubleClick(int row);
    void OnColumnClick(int column);
    void SelectElapsedRange();
    void PlayFromSelected();
    void EditContextEvent();
    void ClipsFromContextTask();
    void ReleaseRows();
    bool ShowRow(int row, bool play);
    int Compare(ITavexEvent* a, ITavexEvent* b);
    // What the comparison reads of a row's event by the sort column.
    struct SortKey {
        double number = 0;
        bool hasText = false;
        CString text;
    };
    SortKey MakeSortKey(ITavexEvent* event) const;
    static int CompareRows(LPARAM a, LPARAM b, LPARAM page);
    void OnDispInfo(NMLVDISPINFO* info);

    int m_viewMode = 0;
    CFont m_captionFont;
    std::vector<CComPtr<IEnumTavexEvent>> m_results;
    static constexpr UINT kTimeFieldMask = 46;
    CProgressScope* m_sortProgress = nullptr;
    int m_sortComparisons = 0;
    double m_sortEstimate = 0;
    std::unordered_map<ITavexEvent*, SortKey> m_sortKeys;
    CImageList m_headerImages;
    CString m_displayText[4];
    CString m_initialTitle;
    QVXCtrl::QVXStaticGroup m_viewFrame;
    QVXCtrl::QVXStaticGroup m_metricsFrame;
    std::shared_ptr<QVXSorvaSession> m_session;
    QVXUtl::CWndThatPassesHotKeys<CDrawGridListCtrl> m_list;
    bool m_searchAllowed = true;
    IResultTabPage* m_host = nullptr;
    bool m_initialised = false;
    bool m_sortDescending = false;
    int m_sortColumnIndex = 0;
    int m_sortColumnId = LISTCOL_ELAPSED_TIME;
    LONGLONG m_selectionFirst = 0;
    LONGLONG m_selectionLast = 0;
    LONGLONG m_selectionSpan = 0;
    int m_itemCount = 0;
    int m_selectedCount = 0;
    int m_headerMenuColumn = -1;
    CComPtr<ITavexEvent> m_contextEvent;
    int m_playbackInterval = 1000;
    int m_playbackRow = -1;
    int m_margin = 3;
    bool m_listMenuOpen = false;
    QSize m_templateSize;
    QVXCtrl::QVXCustomToolBar m_toolbar;
    CImageList m_toolbarImages;
    CImageList m_toolbarDisabledImages;
    CResultListColumnManager m_columns;
    CFilterSearchGraphView m_graph;
};
