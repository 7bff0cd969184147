// The marker filter's dialog: filter off, by the last search's results, or
// by separate criteria kept in the registry. Tests: tests/test_marker_filter.cpp.
#pragma once

#include <platform/win/ui/Dialog.h>

class CFilterOptionsDlg : public CDialog
{
public:
    explicit CFilterOptionsDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // 0 off, 1 search results, 2 separate criteria.
    int m_choice = 0;
};

// "%s\BookmarkFilter" of the search profiles' key, under the current user.
extern const CString kBookmarkFilterKey;
