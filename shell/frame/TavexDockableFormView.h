// A docked form view whose floating window can be dragged by the top strip
// of the view (a caption's height). Tests: tests/test_frame_bases.cpp.
#pragma once

#include <controls/DockablePane.h>

class CTavexDockableFormView : public CDockableFormView
{
public:
    bool IsDragging() const { return m_bDragging != 0; }

protected:
    bool OnEvent(QEvent* event) override;

private:
    int m_bDragging = 0;
    int m_dragOffsetX = 0, m_dragOffsetY = 0;
};
