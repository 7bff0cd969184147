#include <controls/Folding.h>

#include <controls/ThemeLibrary.h>

#include <platform/win/ui/Gdi.h>
#include <platform/win/ui/Windowing.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace {

CRect GeometryOf(QWidget* w)
{
    return w ? CRect(w->geometry()) : CRect();
}

} // namespace

// ---- CExpandCollapseButton ----

CExpandCollapseButton::CExpandCollapseButton(UINT collapsedIcon, UINT expandedIcon)
{
    m_icons.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0);
    for (UINT id : {collapsedIcon, expandedIcon})
        if (HICON icon = LoadIconResource(id, 16, 16)) {
            m_icons.Add(icon);
            DestroyIcon(icon);
        }
}

void CExpandCollapseButton::PreSubclassWindow()
{
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

void CExpandCollapseButton::Collect()
{
    m_inner.clear();
    m_below.clear();
    QWidget* button = GetWidget();
    QWidget* box = m_groupBox ? m_groupBox->GetWidget() : nullptr;
    if (!button || !box || !button->parentWidget())
        return;
    m_buttonRect = GeometryOf(button);
    m_buttonRect.bottom += 5;
    m_groupRect = GeometryOf(box);
    for (QWidget* child : button->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child == button || child == box || child->isHidden())
            continue;
        const CRect r = GeometryOf(child);
        if (r.top >= m_buttonRect.bottom && r.bottom <= m_groupRect.bottom)
            m_inner.push_back(child);
        else if (r.top >= m_groupRect.bottom)
            m_below.push_back(child);
    }
}

void CExpandCollapseButton::Setup()
{
    Collect();
    if (!m_expanded) {
        Fold(false);
        SetCheck(0);
    }
}

void CExpandCollapseButton::Fold(bool expand)
{
    QWidget* box = m_groupBox ? m_groupBox->GetWidget() : nullptr;
    if (!box)
        return;
    const int d = m_groupRect.bottom - (m_buttonRect.top + GetGroupCaptionHeight());
    for (QWidget* w : m_inner)
        w->setVisible(expand);
    box->resize(box->width(), box->height() + (expand ? d : -d));
    for (QWidget* w : m_below)
        w->move(w->x(), w->y() + (expand ? d : -d));
}

void CExpandCollapseButton::SetExpanded(bool expanded)
{
    SetCheck(expanded ? 1 : 0);
    if (expanded != m_expanded)
        Fold(expanded);
    m_expanded = expanded;
    if (QWidget* parent = GetWidget() ? GetWidget()->parentWidget() : nullptr) {
        parent->update();
        // The host view is the form's owner: the contents widget's parent.
        for (QWidget* w = parent; w; w = w->parentWidget())
            if (CWnd* host = CWnd::FromHandle(w)) {
                host->SendMessage(WM_EXPANDCOLLAPSE_LAYOUT, reinterpret_cast<WPARAM>(GetWidget()), 0);
                break;
            }
    }
}

BOOL CExpandCollapseButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && m_groupBox) {
        SetExpanded(!m_expanded);
        return TRUE;
    }
    return CButton::OnChildNotify(message, wParam, lParam, result);
}

void CExpandCollapseButton::DrawItem(DRAWITEMSTRUCT* item)
{
    QPainter* dc = item->hDC;
    QWidget* w = GetWidget();
    const QString text = GetWindowText().toQString();
    const QFontMetrics metrics(w->font());
    if (m_sizePending) {
        m_sizePending = false;
        w->resize(16 + metrics.horizontalAdvance(QString(text).remove(QLatin1Char('&'))) + 6, w->height());
    }
    const QImage icon = m_icons.GetImage(m_expanded ? 1 : 0);
    if (!icon.isNull())
        dc->drawImage(0, 0, icon);
    RECT r{16 + 3, 0, w->width(), w->height()};
    dc->setPen(ColorFromRef(GetSysColor(COLOR_ACTIVECAPTION)));
    ::DrawText(dc, GetWindowText(), &r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    if (item->itemState & ODS_FOCUS)
        DrawFocusRect(dc, RECT{0, 0, w->width(), w->height()});
}

// ---- the flat look ----

void CFlatLookExpandCollapseButton::SetMaxWidth(int pixels)
{
    m_maxWidth = pixels;
    m_sizePending = true;
    Invalidate();
}

int CFlatLookExpandCollapseButton::GetGroupCaptionHeight() const
{
    return GetSystemMetrics(SM_CYCAPTION);
}

void CFlatLookExpandCollapseButton::DrawItem(DRAWITEMSTRUCT* item)
{
    QWidget* w = GetWidget();
    if (m_sizePending) {
        m_sizePending = false;
        const QFontMetrics metrics(w->font());
        const int caption = GetSystemMetrics(SM_CYCAPTION);
        const int height = std::max(16, metrics.height());
        const int boxRight =
            m_groupBox && m_groupBox->GetWidget() ? m_groupBox->GetWidget()->geometry().right() : 1 << 15;
        const int maximum = m_maxWidth >= 0 ? m_maxWidth : boxRight - w->x();
        const int width = std::min(16 + metrics.horizontalAdvance(GetWindowText().toQString()) + 6, maximum - 2);
        const int top =
            m_groupBox && m_groupBox->GetWidget() ? m_groupBox->GetWidget()->y() + (caption - height) / 2 : w->y();
        w->setGeometry(w->x(), top, width, height);
    }
    QPainter* dc = item->hDC;
    FillSolidRect(dc, RECT{0, 0, w->width(), w->height()}, GetSysColor(COLOR_GRAYTEXT));
    const QImage icon = m_icons.GetImage(m_expanded ? 1 : 0);
    if (!icon.isNull())
        dc->drawImage(0, (w->height() - icon.height()) / 2, icon);
    RECT r{16 + 3, 0, w->width(), w->height()};
    dc->setPen(ColorFromRef(GetSysColor(COLOR_BTNTEXT)));
    ::DrawText(dc, GetWindowText(), &r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

int CFlatLookCollapsibleGroupBox::GetCaptionHeight() const
{
    return GetSystemMetrics(SM_CYCAPTION);
}

LRESULT CFlatLookCollapsibleGroupBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT && CurrentEvent()) {
        QWidget* w = GetWidget();
        QPainter dc(w);
        if (m_button && m_button->GetWidget()) {
            const QRect button = m_button->GetWidget()->geometry().translated(-w->pos());
            dc.setClipRegion(QRegion(w->rect()) - QRegion(button));
        }
        const QRect strip(0, 0, w->width(), GetCaptionHeight());
        dc.fillRect(strip, ColorFromRef(GetSysColor(COLOR_GRAYTEXT)));
        dc.setPen(ColorFromRef(GetSysColor(COLOR_WINDOWFRAME)));
        dc.drawRect(strip.adjusted(0, 0, -1, -1));
        dc.drawRect(w->rect().adjusted(0, 0, -1, -1));
        if (m_button)
            m_button->Invalidate();
        return 0;
    }
    return CCollapsibleGroupBox::WindowProc(message, wParam, lParam);
}

// ---- CExpandCollapseHostView ----

void CExpandCollapseHostView::AddGroup(std::shared_ptr<CWnd> groupBox, std::shared_ptr<CExpandCollapseButton> button)
{
    if (button)
        button->AttachGroupBox(groupBox.get());
    m_groups.push_back(std::move(groupBox));
    m_buttons.push_back(std::move(button));
}

void CExpandCollapseHostView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    // Visual styles off for the view itself.
    ThemeLibrary::SetWindowTheme(GetSafeHwnd(), u" ", u" ");
    RegisterGroups();
    for (auto& button : m_buttons)
        if (button)
            button->Setup();
    LayOut(nullptr);
}

void CExpandCollapseHostView::LayOut(CExpandCollapseButton* from)
{
    if (!m_content)
        return;
    int lowest = 0;
    for (QWidget* child : m_content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isHidden())
            lowest = std::max(lowest, child->geometry().bottom() + 1);
    SetScrollSizes(MM_TEXT, SIZE{GetFormSize().cx, lowest});
    if (from && from->IsExpanded() && from->GetGroupBox() && from->GetGroupBox()->GetWidget()) {
        CRect client;
        GetClientRect(&client);
        const int s = GetScrollPosition().y;
        const QRect box = from->GetGroupBox()->GetWidget()->geometry();
        const bool visible = box.top() >= s && box.bottom() + 1 <= s + client.Height();
        if (!visible) {
            const int target = box.height() <= client.Height() ? box.bottom() + 1 - client.Height()
                                                               : from->GetWidget()->geometry().top();
            ScrollToPosition(POINT{GetScrollPosition().x, std::max(0, target)});
        }
    }
    SendMessage(WM_SIZE);
}

LRESULT CExpandCollapseHostView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_EXPANDCOLLAPSE_LAYOUT) {
        CExpandCollapseButton* from = nullptr;
        for (auto& button : m_buttons)
            if (button && button->GetSafeHwnd() == reinterpret_cast<HWND>(wParam))
                from = button.get();
        LayOut(from);
        return 0;
    }
    return CFormView::WindowProc(message, wParam, lParam);
}

// ---- CFullSelectedButton ----

void CFullSelectedButton::PreSubclassWindow()
{
    if (QWidget* w = GetWidget())
        w->setFocusPolicy(Qt::StrongFocus);
}

LRESULT CFullSelectedButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFOCUS:
        m_hasFocus = true;
        break;
    case WM_KILLFOCUS:
        m_hasFocus = false;
        break;
    case WM_PAINT:
        if (CurrentEvent()) {
            // The normal face first, then the focus around the whole of it.
            QWidget* w = GetWidget();
            QPainter dc(w);
            DrawFrameControl(&dc, RECT{0, 0, w->width(), w->height()}, DFC_BUTTON,
                             DFCS_BUTTONPUSH | (w->isEnabled() ? 0 : DFCS_INACTIVE));
            RECT r{0, 0, w->width(), w->height()};
            dc.setPen(ColorFromRef(GetSysColor(w->isEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT)));
            ::DrawText(&dc, GetWindowText(), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            const WORD cues = static_cast<WORD>(::SendMessage(w, WM_QUERYUISTATE));
            if (m_hasFocus && !(cues & UISF_HIDEFOCUS))
                DrawFocusRect(&dc, RECT{0, 0, w->width(), w->height()});
            return 0;
        }
        break;
    default:
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

// ---- CWindowScrollHelper ----

void CWindowScrollHelper::SetContentSize(int width, int height)
{
    m_width = width;
    m_height = height;
    if (m_view && m_view->GetWidget())
        OnSize();
}

void CWindowScrollHelper::OnSize()
{
    if (!m_view || !m_view->GetWidget())
        return;
    CRect area;
    m_view->GetClientRect(&area);
    // The area as if no bar took its room.
    if (QScrollBar* v = m_view->GetScrollBarWidget(SB_VERT); v && !v->isHidden())
        area.right += v->sizeHint().width();
    if (QScrollBar* h = m_view->GetScrollBarWidget(SB_HORZ); h && !h->isHidden())
        area.bottom += h->sizeHint().height();
    for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
        const int content = bar == SB_HORZ ? m_width : m_height;
        const int size = bar == SB_HORZ ? area.Width() : area.Height();
        int& page = bar == SB_HORZ ? m_hPage : m_vPage;
        int& pos = bar == SB_HORZ ? m_hPos : m_vPos;
        const int old = pos;
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        if (size < content) {
            page = size;
            pos = std::min(pos, content - size - 1);
            info.nMax = content - 1;
        } else {
            page = 0;
            pos = 0;
            info.nMax = 0;
        }
        info.nPage = static_cast<UINT>(page);
        info.nPos = pos;
        m_view->ShowScrollBar(bar, size < content);
        m_view->SetScrollInfo(bar, &info);
        if (old != pos)
            m_view->ScrollWindow(bar == SB_HORZ ? old - pos : 0, bar == SB_VERT ? old - pos : 0);
    }
}

void CWindowScrollHelper::ScrollBy(int bar, int target)
{
    const int content = bar == SB_HORZ ? m_width : m_height;
    const int page = bar == SB_HORZ ? m_hPage : m_vPage;
    int& pos = bar == SB_HORZ ? m_hPos : m_vPos;
    const int now = std::clamp(target, 0, std::max(0, content - page));
    if (now == pos)
        return;
    const int delta = pos - now;
    pos = now;
    if (m_view) {
        m_view->SetScrollPos(bar, pos);
        m_view->ScrollWindow(bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0);
    }
}

void CWindowScrollHelper::OnScroll(int bar, UINT code, int trackPos)
{
    constexpr int line = 60;
    const int pos = bar == SB_HORZ ? m_hPos : m_vPos;
    const int page = bar == SB_HORZ ? m_hPage : m_vPage;
    switch (code) {
    case SB_LINEUP:
        ScrollBy(bar, pos - line);
        break;
    case SB_LINEDOWN:
        ScrollBy(bar, pos + line);
        break;
    case SB_PAGEUP:
        ScrollBy(bar, pos - page);
        break;
    case SB_PAGEDOWN:
        ScrollBy(bar, pos + page);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        ScrollBy(bar, trackPos);
        break;
    default:
        break;
    }
}

bool CWindowScrollHelper::OnMouseWheel(short delta)
{
    if (m_vPage == 0)
        return false;
    const int before = m_vPos;
    UINT lines = 3;
    SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    if (lines == WHEEL_PAGESCROLL) {
        OnVScroll(delta > 0 ? SB_PAGEUP : SB_PAGEDOWN, 0);
    } else {
        const int steps = std::max(1, static_cast<int>(lines) * (std::abs(delta) / WHEEL_DELTA) / 3);
        for (int i = 0; i < steps; ++i)
            OnVScroll(delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    }
    return m_vPos != before;
}

void CWindowScrollHelper::ScrollToOrigin(bool horizontal, bool vertical)
{
    if (horizontal)
        ScrollBy(SB_HORZ, 0);
    if (vertical)
        ScrollBy(SB_VERT, 0);
}
