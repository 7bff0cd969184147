// Drawing through an off-screen picture of the target's clip box (or a
// given rectangle), in the target's own coordinates, copied back once when
// the object ends. Tests: tests/test_static_group.cpp.
#pragma once

#include <platform/win/WinTypes.h>
#include <platform/win/ui/Windowing.h>

#include <QImage>
#include <QPainter>

namespace QVXCtrl {

class CMemDC
{
public:
    // The target's clip box when no rectangle is given (its device's size
    // without a clip).
    explicit CMemDC(QPainter* target, const RECT* rect = nullptr);
    ~CMemDC();
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;
    QPainter* dc() { return &m_painter; }
    operator QPainter*() { return &m_painter; }
    const CRect& GetRect() const { return m_rect; }

private:
    QPainter* m_target;
    CRect m_rect;
    QImage m_image;
    QPainter m_painter;
};

} // namespace QVXCtrl
