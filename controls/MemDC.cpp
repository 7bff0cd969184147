/*
 * The constructor picks the rectangle and opens a painter on a picture of that size; the
 * destructor draws the picture onto the target, which must therefore outlive the object.
 */
#include <controls/MemDC.h>

#include <QPaintDevice>

namespace QVXCtrl {

CMemDC::CMemDC(QPainter* target, const RECT* rect) : m_target(target)
{
    if (rect)
        m_rect = CRect(*rect);
    else if (target && target->hasClipping())
        m_rect = CRect(target->clipBoundingRect().toAlignedRect());
    else if (target && target->device())
        m_rect = CRect(0, 0, target->device()->width(), target->device()->height());
    // An empty rectangle still gets one pixel, because a painter cannot begin on a null image.
    m_image = QImage(std::max<int>(m_rect.Width(), 1), std::max<int>(m_rect.Height(), 1),
                     QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::transparent);
    m_painter.begin(&m_image);
    if (target) {
        m_painter.setFont(target->font());
        m_painter.setPen(target->pen());
        m_painter.setBrush(target->brush());
    }
    // The rectangle's corner is the origin of the picture.
    m_painter.translate(-m_rect.left, -m_rect.top);
}

CMemDC::~CMemDC()
{
    // Painting must end before the picture is used as a source.
    m_painter.end();
    if (m_target)
        m_target->drawImage(m_rect.left, m_rect.top, m_image);
}

} // namespace QVXCtrl
