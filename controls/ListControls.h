// Three extensions of the list view and header: a grid list that repaints
// the band a scroll uncovers, a list that draws its own check boxes, colours
// and text and toggles checks and selection on clicks, and a header that
// lets the user size only the columns it was told about.
// Tests: tests/test_list_controls.cpp.
#pragma once

#include <platform/win/ui/Controls.h>

#include <vector>

namespace QVXCtrl {
// The check bitmaps shared by every check list.
constexpr UINT IDB_CHECK_UNCHECKED_DISABLED = 11136;
constexpr UINT IDB_CHECK_CHECKED = 11139;
constexpr UINT IDB_CHECK_UNCHECKED = 11140;
constexpr UINT IDB_CHECK_CHECKED_DISABLED = 11141;
} // namespace QVXCtrl

class CDrawGridListCtrl : public CListCtrl
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CCheckListCtrl : public CListCtrl
{
public:
    CCheckListCtrl(bool drawChecks, bool ellipsisText, bool handleClicks, bool toggleInCheckArea);

    void PreSubclassWindow() override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // True unless the common controls are version 6 or later (then bitmaps).
    bool UsesFrameControlChecks() const { return m_frameChecks; }

private:
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW* draw);
    void DrawCheck(QPainter* dc, int item, const RECT& area);
    void OnClick(const NMITEMACTIVATE* click);

    bool m_drawChecks;
    bool m_ellipsis;
    bool m_handleClicks;
    bool m_toggleInCheckArea;
    bool m_frameChecks;
};

class CControlResizeListCtrlHeader : public CHeaderCtrl
{
public:
    // False when the column was there already.
    bool AddResizableColumn(int index);
    bool IsResizable(int index) const;
    // HDN_BEGINTRACK: TRUE refuses tracking of a column that is not resizable.
    BOOL OnBeginTrack(const NMHEADER* header, LRESULT* result);

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool AllowedAt(int x) const;
    std::vector<int> m_resizable;
    bool m_pointerAllowed = true;
};
