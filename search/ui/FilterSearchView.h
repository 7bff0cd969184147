// The Analyze mode's search results: the view below the player that hosts
// the results page and carries its requests up to the Analyze frame, and
// the page itself with its "Search..." button, the editor it opens, the
// tips after a search and the column rebuilds.
// Tests: tests/test_filter_search_view.cpp.
#pragma once

#include <search/ui/ResultTabPage.h>

#include <interfaces/HostServices.h>
#include <interfaces/SearchListManagerListener.h>
#include <platform/win/ui/View.h>

#include <memory>

class CFilterTabPage : public CResultTabPageBase, public CSearchListManagerListener
{
public:
    // The view mode comes from the Analyze window layout ("EventsViewMode").
    explicit CFilterTabPage(int viewMode = 0, CWnd* parent = nullptr);
    ~CFilterTabPage() override;

    int OnSearchListChanged(DWORD flags) override;
    void EnableSearch(bool enabled) override;
    BOOL OnInitDialog() override;
    void OnSearch();
    // Lets go of the store and the list before the window goes.
    void Destroy();
    bool AreColumnsLoaded() const { return m_columnsLoaded; }
    bool IsSearchAllowed() const { return m_searchAllowed; }

private:
    bool m_listening = false;
    bool m_columnsLoaded = false;
};

class CFilterSearchView : public CView, public IResultTabPage, public ICurrentSession, public CCmdTarget
{
public:
    explicit CFilterSearchView(int viewMode = 0);
    ~CFilterSearchView() override;

    // The view and its page; FALSE when the page cannot be made.
    BOOL Create(LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
    void SetHost(IFilterSearchView* host) { m_host = host; }
    IFilterSearchView* GetHost() const { return m_host; }
    void SetCurrentSession(const GUID& recording);
    bool OnSessionChanged(const std::shared_ptr<QVXSorvaSession>& recording);
    CFilterSearchGraphView* GetResultsGraph() { return m_page ? &m_page->GetGraph() : nullptr; }
    CFilterTabPage* GetPage() { return m_page.get(); }

    void ShowHitInPlayer(const LONGLONG* time, const RECT* rect, int flag, bool play) override;
    void GetPlayerSelection(LONGLONG* start, LONGLONG* end) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

protected:
    bool OnEvent(QEvent* event) override;

private:
    std::unique_ptr<CFilterTabPage> m_page;
    IFilterSearchView* m_host = nullptr;
    int m_viewMode;
};
