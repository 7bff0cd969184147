#include <controls/CustomTabCtrl.h>

#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/Windowing.h>

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>

namespace QVXCtrl {
namespace {

// The strip's width and the page margins the main frame gives its pages.
constexpr int kStrip = 28;
constexpr int kTop = 26, kRight = 3, kBottom = 20;

} // namespace

class CustomTabWidget : public QWidget
{
public:
    CustomTabWidget(QVXCustomTabCtrl* owner, QWidget* parent) : QWidget(parent), m_owner(owner) {}
    QVXCustomTabCtrl* m_owner;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_owner)
            m_owner->Paint();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (m_owner)
            m_owner->LayoutPages();
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (!m_owner || m_owner->IsFlat() || event->button() != Qt::LeftButton)
            return;
        const QPoint p = event->position().toPoint();
        for (int i = 0; i < m_owner->GetItemCount(); ++i)
            if (m_owner->GetTabRect(i).PtInRect(POINT{p.x(), p.y()})) {
                m_owner->ClickTab(i);
                return;
            }
    }
};

QVXCustomTabCtrl::QVXCustomTabCtrl() = default;

QVXCustomTabCtrl::~QVXCustomTabCtrl()
{
    if (auto* w = dynamic_cast<CustomTabWidget*>(GetWidget()))
        w->m_owner = nullptr;
}

BOOL QVXCustomTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (GetWidget() || !parent)
        return FALSE;
    auto* widget = new CustomTabWidget(this, parent->GetChildParent());
    widget->setGeometry(CRect(rect).qt());
    SubclassWindow(widget);
    SetDlgCtrlID(static_cast<int>(id));
    tavex::win::SetWidgetStyle(widget, style);
    widget->setVisible((style & WS_VISIBLE) != 0);
    return TRUE;
}

void QVXCustomTabCtrl::SetItemSize(SIZE size)
{
    m_itemSize = size;
    Invalidate();
}

void QVXCustomTabCtrl::SetColor(COLORREF background)
{
    m_background = background;
    Invalidate();
}

void QVXCustomTabCtrl::SetColors(COLORREF selected, COLORREF normal)
{
    m_selected = selected;
    m_normal = normal;
    Invalidate();
}

void QVXCustomTabCtrl::SetFlat(bool flat)
{
    m_flat = flat;
    LayoutPages();
    Invalidate();
}

int QVXCustomTabCtrl::AddTab(LPCWSTR text, CWnd* page, UINT iconId)
{
    m_items.push_back(Item{CString(text ? text : u""), page, iconId});
    const int index = GetItemCount() - 1;
    if (page && page->GetWidget())
        page->GetWidget()->setVisible(false);
    LayoutPages();
    Invalidate();
    return index;
}

CWnd* QVXCustomTabCtrl::GetItemWindow(int index) const
{
    return index < 0 || index >= GetItemCount() ? nullptr : m_items[static_cast<size_t>(index)].page;
}

CString QVXCustomTabCtrl::GetItemText(int index) const
{
    return index < 0 || index >= GetItemCount() ? CString() : m_items[static_cast<size_t>(index)].text;
}

void QVXCustomTabCtrl::SetCurSel(int index)
{
    if (index >= -1 && index < GetItemCount()) {
        m_curSel = index;
        Invalidate();
    }
}

bool QVXCustomTabCtrl::SelectTab(int index)
{
    if (index == m_current || index < 0 || index >= GetItemCount())
        return false;
    SetCurSel(index);
    SwitchTo(index);
    NMHDR header{};
    header.code = TCN_SELCHANGE;
    NotifyParent(this, &header);
    return true;
}

void QVXCustomTabCtrl::ClickTab(int index)
{
    if (index < 0 || index >= GetItemCount() || index == m_curSel)
        return;
    SetCurSel(index);
    NMHDR header{};
    header.code = TCN_SELCHANGE;
    NotifyParent(this, &header);
}

BOOL QVXCustomTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && header->code == TCN_SELCHANGE && header->hwndFrom == GetSafeHwnd()) {
            OnSelChange();
            // The parent hears of it as well.
            return FALSE;
        }
    }
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}

void QVXCustomTabCtrl::OnSelChange()
{
    if (m_curSel != m_current)
        SwitchTo(m_curSel);
}

void QVXCustomTabCtrl::SwitchTo(int index)
{
    CWnd* old = GetItemWindow(m_current);
    m_current = index;
    LayoutPages();
    if (CWnd* page = GetItemWindow(index))
        page->ShowWindow(SW_SHOW);
    if (old && old != GetItemWindow(index))
        old->ShowWindow(SW_HIDE);
    Invalidate();
}

CRect QVXCustomTabCtrl::GetTabRect(int index) const
{
    if (m_flat || index < 0 || index >= GetItemCount())
        return CRect();
    const int top = kTop + index * m_itemSize.cy;
    return CRect(0, top, kStrip, top + m_itemSize.cy);
}

CRect QVXCustomTabCtrl::GetPageRect() const
{
    CRect r;
    CWnd::GetClientRect(&r);
    r.DeflateRect(m_flat ? kRight : kStrip, kTop, kRight, kBottom);
    return r;
}

void QVXCustomTabCtrl::LayoutPages()
{
    const CRect page = GetPageRect();
    for (const Item& item : m_items)
        if (item.page && item.page->GetWidget())
            item.page->MoveWindow(page);
}

BOOL QVXCustomTabCtrl::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    if (auto* target = dynamic_cast<CCmdTarget*>(GetItemWindow(m_current)))
        if (target->OnCmdMsg(id, code, extra, handlerInfo))
            return TRUE;
    return CCmdTarget::OnCmdMsg(id, code, extra, handlerInfo);
}

bool QVXCustomTabCtrl::OnEvent(QEvent* event)
{
    // The widget paints and clicks itself.
    (void)event;
    return false;
}

void QVXCustomTabCtrl::Paint()
{
    QWidget* w = GetWidget();
    if (!w)
        return;
    QPainter painter(w);
    painter.fillRect(w->rect(), ColorFromRef(m_background));
    if (m_flat)
        return;
    for (int i = 0; i < GetItemCount(); ++i) {
        const QRect r = GetTabRect(i).qt();
        painter.fillRect(r.adjusted(1, 1, -1, -1), ColorFromRef(i == m_curSel ? m_selected : m_normal));
        const QByteArray png = LoadModulePngBytes(m_items[static_cast<size_t>(i)].iconId);
        QPixmap icon;
        if (!png.isEmpty() && icon.loadFromData(png)) {
            const int size = std::min<int>(m_imageSize.cx, r.width() - 4);
            painter.drawPixmap(r.left() + (r.width() - size) / 2, r.top() + 2, size, size, icon);
        }
        // The text runs up the strip.
        painter.save();
        painter.translate(r.left() + r.width() / 2 + 4, r.bottom() - 2);
        painter.rotate(-90);
        QFont font(QStringLiteral("Arial"));
        font.setBold(true);
        font.setPixelSize(11);
        painter.setFont(font);
        painter.drawText(QRect(0, -r.width() / 2, r.height() - 4, r.width()), Qt::AlignLeft | Qt::AlignVCenter,
                         m_items[static_cast<size_t>(i)].text.toQString());
        painter.restore();
    }
}

} // namespace QVXCtrl
