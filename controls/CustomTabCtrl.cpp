#include <controls/CustomTabCtrl.h>

#include <platform/win/CommandIds.h>
#include <platform/win/ui/Gdi.h>
#include <platform/win/ui/GdiBlt.h>
#include <platform/win/ui/Windowing.h>
#include <utility/Fonts.h>

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace QVXCtrl {
namespace {

QColor Qc(const QVXGDI::ColorSpec& colour)
{
    return ColorFromRef(colour.Resolve());
}

// GDI+ angles run clockwise from the x axis; Qt's run the other way.
void ArcTo(QPainterPath& path, double x, double y, double diameter, double start, double sweep)
{
    path.arcTo(QRectF(x, y, diameter, diameter), -start, -sweep);
}

QPainterPath Arc(double x, double y, double diameter, double start, double sweep)
{
    QPainterPath path;
    path.arcMoveTo(QRectF(x, y, diameter, diameter), -start);
    ArcTo(path, x, y, diameter, start, sweep);
    return path;
}

} // namespace

QVXCustomTabCtrl::QVXCustomTabCtrl()
{
    QFont font;
    LOGFONT description{};
    // Bold 10-point Arial in the user's character set.
    if (CreateFontForFamily(font, 100, 34, GetDefaultCharset(), u"Arial", 700, &description))
        m_tabFont.CreatePointFontIndirect(&description);
    else
        m_tabFont.CreatePointFont(100, u"Arial");
}

QVXCustomTabCtrl::~QVXCustomTabCtrl()
{
    for (QVXTabData& tab : m_tabs)
        if (tab.deletePage && tab.page) {
            if (QWidget* w = tab.page->GetWidget()) {
                tab.page->Detach();
                delete w;
            }
            delete tab.page;
        }
    m_tabs.clear();
}

BOOL QVXCustomTabCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= TCS_VERTICAL | TCS_MULTILINE | TCS_FIXEDWIDTH | TCS_OWNERDRAWFIXED;
    return TRUE;
}

BOOL QVXCustomTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CTabCtrl::Create(style, rect, parent, id))
        return FALSE;
    m_images.Create(m_imageSize, m_imageSize, ILC_COLOR32 | ILC_MASK, 3, 1);
    SetImageList(&m_images);
    return TRUE;
}

bool QVXCustomTabCtrl::SetImageSize(int size)
{
    if (GetWidget())
        return false;
    m_imageSize = size;
    return true;
}

void QVXCustomTabCtrl::SetItemSize(int thickness, int length)
{
    ::SendMessage(GetWidget(), TCM_SETITEMSIZE, 0, MAKELONG(static_cast<WORD>(length), static_cast<WORD>(thickness)));
    if (!GetWidget())
        CTabCtrl::SetItemSize(SIZE{length, thickness});
}

void QVXCustomTabCtrl::SetBackColor(const QVXGDI::ColorSpec& colour)
{
    m_stripColor = colour;
    m_gradient = false;
}

void QVXCustomTabCtrl::SetBackGradient(const QVXGDI::ColorSpec& first, const QVXGDI::ColorSpec& second)
{
    m_gradient = true;
    m_gradientFirst = first;
    m_gradientSecond = second;
    m_stripColor = first;
}

void QVXCustomTabCtrl::SetTextLayout(UINT format, bool horizontal)
{
    m_textFormat = format;
    m_horizontalText = horizontal;
}

void QVXCustomTabCtrl::SetColors(COLORREF selected, COLORREF normal)
{
    // The pair colours the tabs' texts: the selected one merges into the
    // page, the others keep their fill, which the normal text stands out on.
    SetSelectedTextColor(QVXGDI::ColorSpec::FromColor(selected));
    SetTextColor(QVXGDI::ColorSpec::FromColor(normal));
}

const QVXCustomTabCtrl::QVXTabData* QVXCustomTabCtrl::GetTab(int index) const
{
    return index < 0 || index >= static_cast<int>(m_tabs.size()) ? nullptr : &m_tabs[static_cast<size_t>(index)];
}

CWnd* QVXCustomTabCtrl::GetItemWindow(int index) const
{
    const QVXTabData* tab = GetTab(index);
    return tab ? tab->page : nullptr;
}

int QVXCustomTabCtrl::InsertPage(LPCWSTR text, CWnd* page, int iconId, bool deletePage)
{
    if (page && page->GetWidget() && GetWidget()) {
        page->GetWidget()->setParent(GetWidget());
        page->GetWidget()->setVisible(false);
    }
    int image = -1;
    if (iconId != -1) {
        HICON icon = LoadIconResource(static_cast<UINT>(iconId), m_imageSize, m_imageSize);
        if (!icon) {
            // The program's tab pictures are PNG resources of the same number.
            QImage png = LoadModuleImage(ImageKind::Png, static_cast<UINT>(iconId));
            if (!png.isNull())
                icon = CreateIconFromImage(
                    png.scaled(m_imageSize, m_imageSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
        if (icon) {
            image = m_images.Add(icon);
            DestroyIcon(icon);
        }
    }
    m_tabs.push_back(QVXTabData{CString(text ? text : u""), page, image, deletePage});
    const LONG index = InsertItem(GetItemCount(), text, image);
    if (index < 0) {
        m_tabs.pop_back();
        return -1;
    }
    if (m_autoSize)
        UpdateTabSize();
    return index;
}

void QVXCustomTabCtrl::UpdateTabSize()
{
    if (!m_autoSize)
        return;
    QFont font = m_tabFont.qt();
    const QFontMetrics metrics(font);
    int thickness = m_imageSize, length = m_imageSize;
    for (const QVXTabData& tab : m_tabs) {
        // The vertical font turns the text: its width runs along the strip.
        const QSize text = metrics.size(Qt::TextSingleLine, tab.text.toQString());
        thickness = std::max(thickness, m_horizontalText ? text.width() : text.height());
        length = std::max(length, m_imageSize + (m_horizontalText ? text.height() : text.width()));
    }
    SetItemSize(thickness + m_margins.left + m_margins.right, length + m_margins.top + m_margins.bottom);
}

bool QVXCustomTabCtrl::SelectPage(int index)
{
    if (m_tabs.empty() || index < 0 || index >= static_cast<int>(m_tabs.size()))
        return false;
    CRect page;
    GetPageRect(&page);
    for (QVXTabData& tab : m_tabs)
        if (tab.page && tab.page->GetWidget())
            tab.page->MoveWindow(page);
    SetCurSel(index);
    m_current = index;
    for (int i = 0; i < static_cast<int>(m_tabs.size()); ++i)
        if (CWnd* p = m_tabs[static_cast<size_t>(i)].page; p && p->GetWidget() && i != index)
            p->ShowWindow(SW_HIDE);
    if (CWnd* p = GetItemWindow(index)) {
        p->ShowWindow(SW_SHOW);
        p->SetFocus();
    }
    return true;
}

bool QVXCustomTabCtrl::SelectTab(int index)
{
    if (index == m_current || index < 0 || index >= GetItemCount())
        return false;
    ::SendMessage(GetWidget(), TCM_SETCURSEL, static_cast<WPARAM>(index));
    OnSelChange();
    return true;
}

void QVXCustomTabCtrl::OnSelChange()
{
    CRect first;
    if (GetItemRect(0, &first))
        if (QWidget* w = GetWidget())
            w->update(QRect(first.left, 0, first.Width() + 20, first.Height() * GetItemCount() + 20));
    const int n = GetCurSel();
    if (n == m_current)
        return;
    CWnd* old = GetItemWindow(m_current);
    if (!old) {
        m_current = n;
        return;
    }
    old->ShowWindow(SW_HIDE);
    m_current = n;
    if (CWnd* page = GetItemWindow(n)) {
        CRect r;
        GetPageRect(&r);
        page->MoveWindow(r, TRUE);
        page->ShowWindow(SW_SHOW);
    }
}

void QVXCustomTabCtrl::GetPageRect(LPRECT rect) const
{
    if (!rect)
        return;
    CRect client;
    CWnd::GetClientRect(&client);
    CRect first;
    if (m_tabsHidden || !GetItemRect(0, &first)) {
        *rect = client;
        if (!m_tabsHidden)
            // Without a tab the strip is empty: the page starts at the margin.
            *rect = RECT{client.left + 10, client.top + 10, client.right - 10, client.bottom - 10};
        return;
    }
    *rect = RECT{first.right + 10, client.top + 10, client.right - 10, client.bottom - 10};
}

CRect QVXCustomTabCtrl::GetPageRect() const
{
    CRect r;
    GetPageRect(&r);
    return r;
}

CRect QVXCustomTabCtrl::GetTabRect(int index) const
{
    CRect r;
    if (m_tabsHidden || !GetItemRect(index, &r))
        return CRect();
    return r;
}

void QVXCustomTabCtrl::SetTabsHidden(bool hidden)
{
    if (hidden == m_tabsHidden)
        return;
    m_tabsHidden = hidden;
    if (GetWidget()) {
        if (CWnd* page = GetItemWindow(m_current)) {
            CRect r;
            GetPageRect(&r);
            page->MoveWindow(r);
        }
        Invalidate();
    }
}

BOOL QVXCustomTabCtrl::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    if (!m_inCommand && !(id == ID_APP_EXIT && !extra && !handlerInfo))
        if (auto* target = dynamic_cast<CCmdTarget*>(GetItemWindow(m_current))) {
            m_inCommand = true;
            const BOOL handled = target->OnCmdMsg(id, code, extra, handlerInfo);
            m_inCommand = false;
            if (handled)
                return TRUE;
        }
    return CCmdTarget::OnCmdMsg(id, code, extra, handlerInfo);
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
    return CTabCtrl::OnChildNotify(message, wParam, lParam, result);
}

bool QVXCustomTabCtrl::OnEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize)
        OnSize();
    return CTabCtrl::OnEvent(event);
}

void QVXCustomTabCtrl::OnSize()
{
    CRect first;
    if (!GetItemRect(0, &first))
        return;
    CRect client;
    CWnd::GetClientRect(&client);
    if (client.Height() > first.Height() * GetItemCount() + 30)
        if (CWnd* page = GetItemWindow(m_current)) {
            CRect r;
            GetPageRect(&r);
            page->MoveWindow(r, FALSE);
        }
}

LRESULT QVXCustomTabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return TRUE;
    case WM_SETFOCUS: {
        const LRESULT result = CTabCtrl::WindowProc(message, wParam, lParam);
        if (CWnd* page = GetItemWindow(m_current); page && page->GetWidget())
            page->SetFocus();
        return result;
    }
    case WM_LBUTTONDOWN:
        // Hidden tabs take no clicks.
        if (m_tabsHidden)
            return 0;
        break;
    default:
        break;
    }
    return CTabCtrl::WindowProc(message, wParam, lParam);
}

bool QVXCustomTabCtrl::HighColor() const
{
    return tavex::win::DisplayBitsPerPixel() > 8;
}

void QVXCustomTabCtrl::OnPaint(QPainter* dc)
{
    m_highColor = HighColor();
    const QVXGDI::ColorSpec strip = m_stripColor;
    if (!m_highColor)
        m_stripColor = m_gradientFirst;
    DrawTabs(dc);
    m_stripColor = strip;
}

void QVXCustomTabCtrl::DrawTabs(QPainter* dc)
{
    if (m_tabsHidden)
        return;
    CRect client, page;
    CWnd::GetClientRect(&client);
    GetPageRect(&page);
    // 1. The strip: everything but the page rectangle.
    {
        QRegion strip(client.qt());
        strip -= QRegion(page.qt());
        dc->save();
        dc->setClipRegion(strip);
        if (m_gradient && m_highColor) {
            QLinearGradient gradient(client.left, client.top, client.left, client.bottom);
            gradient.setColorAt(0, Qc(m_gradientFirst));
            gradient.setColorAt(1, Qc(m_gradientSecond));
            dc->fillRect(client.qt(), gradient);
        } else {
            dc->fillRect(client.qt(), Qc(m_stripColor));
        }
        dc->restore();
    }
    // 2. The tabs.
    const int selected = GetCurSel();
    CTabCtrl::OnPaint(dc);
    CRect first;
    if (!GetItemRect(0, &first))
        return;
    // 3. The page frame.
    dc->save();
    dc->setRenderHint(QPainter::Antialiasing, m_highColor);
    const QPen pen(Qc(m_outlineColor), 1);
    const int x = first.right, R = client.right - 2, B = client.bottom - 2;
    if (selected != 0) {
        QPainterPath shoulder;
        shoulder.moveTo(x, 22);
        shoulder.lineTo(x, 2);
        shoulder.lineTo(x + 20, 2);
        ArcTo(shoulder, x, 2, 20, 180, 90);
        shoulder.closeSubpath();
        dc->fillPath(shoulder, Qc(m_tabColor));
        dc->setPen(pen);
        dc->drawLine(x, 2, x + 20, 2);
    }
    QPainterPath frame;
    QVXGDIPlus::AddRoundRect(frame, x, 2, R - x, B - 2, selected == 0 ? 0 : 20, 20, 20, 20);
    dc->fillPath(frame, Qc(m_pageColor));
    dc->strokePath(frame, pen);
    CRect sel;
    if (GetItemRect(selected, &sel)) {
        const int t = sel.top + 2, b = sel.bottom - 1, r = sel.right + 1;
        if (selected != 0) {
            QPainterPath above;
            above.moveTo(r - 20, t);
            above.lineTo(r, t);
            above.lineTo(r, t - 20);
            ArcTo(above, r - 20, t - 20, 20, 0, 90);
            above.closeSubpath();
            dc->fillPath(above, Qc(m_pageColor));
            dc->strokePath(Arc(r - 21, t - 21, 20, 0, 90), pen);
        }
        QPainterPath below;
        below.arcMoveTo(QRectF(r - 20, b, 20, 20), -270);
        ArcTo(below, r - 20, b, 20, 270, 90);
        below.lineTo(r, b + 20);
        below.lineTo(r, b);
        below.lineTo(r - 20, b);
        below.closeSubpath();
        dc->fillPath(below, Qc(m_pageColor));
        dc->strokePath(Arc(r - 21, b + 1, 20, 270, 90), pen);
        dc->setRenderHint(QPainter::Antialiasing, false);
        // The selected tab opens into the page.
        dc->setPen(QPen(Qc(m_pageColor), 1));
        dc->drawLine(r - 1, t - 1, r - 1, b);
    }
    dc->restore();
}

void QVXCustomTabCtrl::DrawItem(DRAWITEMSTRUCT* item)
{
    QPainter* dc = item->hDC;
    const int index = static_cast<int>(item->itemData);
    const QVXTabData* tab = GetTab(index);
    if (!dc || !tab)
        return;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    CRect r = item->rcItem;
    r.left += 1;
    if (index != 0)
        r.top += 1;
    const QColor fill = selected ? Qc(m_pageColor) : Qc(m_tabColor);
    dc->save();
    dc->setRenderHint(QPainter::Antialiasing, m_highColor);
    QPainterPath shape;
    QVXGDIPlus::AddRoundRect(shape, r.left, r.top, r.Width(), r.Height(), 20, 0, 0, 20);
    dc->fillPath(shape, fill);
    dc->strokePath(shape, QPen(Qc(m_outlineColor), 1));
    dc->setRenderHint(QPainter::Antialiasing, false);
    dc->setPen(QPen(fill, 1));
    dc->drawLine(r.right, r.top + 1, r.right, r.bottom - 1);

    dc->setPen(selected ? Qc(m_selectedTextColor) : Qc(m_textColor));
    r.DeflateRect(5, 5);
    QFont font = m_tabFont.qt();
    dc->setFont(font);
    const QFontMetrics metrics(font);
    const int textHeight = metrics.height();
    if (m_horizontalText) {
        const int inward = (r.Height() - m_imageSize - textHeight) / 2;
        CRect text = r;
        text.top += inward;
        text.bottom -= inward;
        DrawText(dc, tab->text, &text, m_textFormat | DT_SINGLELINE);
        r = text;
    } else {
        dc->save();
        dc->translate(r.left + r.Width() / 2 + textHeight / 2, r.top + m_imageSize);
        dc->rotate(90);
        dc->drawText(0, 0, tab->text.toQString());
        dc->restore();
    }
    if (tab->image >= 0 && tab->image < m_images.GetImageCount())
        dc->drawImage(r.left + r.Width() / 2 - m_imageSize / 2, r.top, m_images.GetImage(tab->image));
    dc->restore();
}

} // namespace QVXCtrl
