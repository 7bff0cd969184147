#include <controls/StaticGroup.h>

#include <platform/win/ui/GdiBlt.h>
#include <platform/win/ui/Windowing.h>
#include <utility/PathUtils.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace QVXCtrl {
namespace {
QColor Argb(DWORD argb)
{
    return QColor::fromRgba(argb);
}
} // namespace

LRESULT QVXStaticGroup::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT && CurrentEvent()) {
        QPainter painter(GetWidget());
        DRAWITEMSTRUCT item{};
        item.CtlID = static_cast<UINT>(GetDlgCtrlID());
        item.itemAction = ODA_DRAWENTIRE;
        item.hwndItem = GetSafeHwnd();
        item.hDC = &painter;
        GetClientRect(&item.rcItem);
        DrawItem(&item);
        return 0;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

void QVXStaticGroup::DrawItem(DRAWITEMSTRUCT* item)
{
    const CRect r = item->rcItem;
    QImage buffer(std::max<int>(r.Width(), 1), std::max<int>(r.Height(), 1), QImage::Format_ARGB32);
    {
        QPainter p(&buffer);
        p.fillRect(buffer.rect(), Argb(m_back));
        QFont font(QStringLiteral("MS Sans Serif"));
        font.setPointSizeF(8);
        p.setFont(font);
        const QString caption = m_caption.toQString();
        const QRectF bounds = QFontMetricsF(font).boundingRect(caption);
        const double w = caption.isEmpty() ? 0 : bounds.width(), h = QFontMetricsF(font).height();
        QRectF frame(0, 0, r.Width() - 1, r.Height() - 1);
        QPointF origin(10, 0);
        const double half = std::trunc(h / 2);
        if (m_position == 0) {
            frame.setTop(frame.top() + half);
        } else {
            origin.setY(frame.top() + frame.height() - h);
            frame.setHeight(frame.height() - half);
        }
        const bool smooth = tavex::win::DisplayBitsPerPixel() > 8;
        p.setRenderHint(QPainter::Antialiasing, smooth);
        p.setPen(QPen(Argb(m_frame), 1));
        p.setBrush(Qt::NoBrush);
        // On pixel centres, so that the smoothed line keeps to one row.
        p.drawRoundedRect(frame.translated(0.5, 0.5), 5, 5);
        // The caption cuts the frame line.
        p.setRenderHint(QPainter::Antialiasing, false);
        if (w > 0) {
            p.setPen(QPen(Argb(m_back), 1));
            const double y = (m_position == 0 ? frame.top() : frame.bottom()) + 0.5;
            p.drawLine(QPointF(origin.x(), y), QPointF(origin.x() + w, y));
        }
        p.setRenderHint(QPainter::TextAntialiasing, smooth);
        p.setPen(Argb(m_text));
        p.drawText(QRectF(origin, QSizeF(w + 1, h)), Qt::AlignLeft | Qt::AlignTop, caption);
    }
    item->hDC->drawImage(r.left, r.top, buffer);
}

QVXWizard97::QVXWizard97(LPCWSTR title, UINT headerBitmap, CWnd* parent, UINT firstPage)
    : CPropertySheet(title, parent, firstPage)
{
    m_psh.dwFlags |= PSH_WIZARD;
    if (IsWizard97Supported()) {
        m_psh.dwFlags |= PSH_WIZARD97 | PSH_HEADER;
        m_psh.pszbmHeader = headerBitmap;
    }
}

bool QVXWizard97::IsWizard97Supported()
{
    return GetDllVersion(u"Comctl32.dll") > 0x5004F;
}

} // namespace QVXCtrl
