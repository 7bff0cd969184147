// Group boxes the user folds away: a button on a group box's caption hides
// the controls inside, shrinks the box to its caption and moves the
// controls below up; the hosting form view recomputes its scroll range and
// scrolls an opened group into view. Also a button whose focus rectangle
// surrounds its whole face, and a helper that scrolls a view's contents by
// hand. Tests: tests/test_folding.cpp.
#pragma once

#include <platform/win/ui/Controls.h>
#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/View.h>

#include <memory>
#include <vector>

// From a button to its host view after folding (wParam: the button's window).
constexpr UINT WM_EXPANDCOLLAPSE_LAYOUT = WM_APP + 200;

class CExpandCollapseButton : public CButton
{
public:
    CExpandCollapseButton(UINT collapsedIcon, UINT expandedIcon);
    void AttachGroupBox(CWnd* groupBox) { m_groupBox = groupBox; }
    CWnd* GetGroupBox() const { return m_groupBox; }
    // Collects the controls (once the dialog's controls exist), then
    // collapses unless expanded.
    void Setup();
    void SetExpanded(bool expanded);
    bool IsExpanded() const { return m_expanded; }
    virtual int GetGroupCaptionHeight() const { return 0; }
    void DrawItem(DRAWITEMSTRUCT* item) override;
    void PreSubclassWindow() override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    void Collect();
    void Fold(bool expand);
    CImageList m_icons;
    bool m_sizePending = true;
    bool m_expanded = false;
    CWnd* m_groupBox = nullptr;
    std::vector<QWidget*> m_inner, m_below;
    CRect m_groupRect, m_buttonRect;
};

class CFlatLookExpandCollapseButton : public CExpandCollapseButton
{
public:
    using CExpandCollapseButton::CExpandCollapseButton;
    virtual void SetMaxWidth(int pixels);
    int GetGroupCaptionHeight() const override;
    void DrawItem(DRAWITEMSTRUCT* item) override;

private:
    int m_maxWidth = -1;
};

class CCollapsibleGroupBox : public CButton
{
public:
    virtual int GetCaptionHeight() const { return 0; }
};

class CFlatLookCollapsibleGroupBox : public CCollapsibleGroupBox
{
public:
    void SetButton(CExpandCollapseButton* button) { m_button = button; }
    int GetCaptionHeight() const override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CExpandCollapseButton* m_button = nullptr;
};

class CExpandCollapseHostView : public CFormView
{
public:
    explicit CExpandCollapseHostView(UINT templateId) : CFormView(templateId) {}
    void OnInitialUpdate() override;
    // The derived view's groups and their buttons, in the same order.
    virtual void RegisterGroups() {}
    void AddGroup(std::shared_ptr<CWnd> groupBox, std::shared_ptr<CExpandCollapseButton> button);
    void LayOut(CExpandCollapseButton* from);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    std::vector<std::shared_ptr<CWnd>> m_groups;
    std::vector<std::shared_ptr<CExpandCollapseButton>> m_buttons;
    std::vector<std::shared_ptr<CWnd>> m_extra;
};

class CFullSelectedButton : public CButton
{
public:
    void PreSubclassWindow() override;
    bool HasFocus() const { return m_hasFocus; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool m_hasFocus = false;
};

// Scrolls a view's contents by hand over a content size in pixels.
class CWindowScrollHelper
{
public:
    void AttachWnd(CView* view) { m_view = view; }
    void SetContentSize(int width, int height);
    void OnSize();
    void OnHScroll(UINT code, int trackPos) { OnScroll(SB_HORZ, code, trackPos); }
    void OnVScroll(UINT code, int trackPos) { OnScroll(SB_VERT, code, trackPos); }
    // Line steps of 60 pixels, page steps of one page, thumb positions.
    void OnScroll(int bar, UINT code, int trackPos);
    // True when it scrolled.
    bool OnMouseWheel(short delta);
    void ScrollToOrigin(bool horizontal, bool vertical);
    POINT GetScrollPos() const { return POINT{m_hPos, m_vPos}; }
    SIZE GetPageSize() const { return SIZE{m_hPage, m_vPage}; }

private:
    void ScrollBy(int bar, int target);
    CView* m_view = nullptr;
    int m_width = 0, m_height = 0, m_hPage = 0, m_vPage = 0, m_hPos = 0, m_vPos = 0;
};
using CWindowScroller = CWindowScrollHelper;
