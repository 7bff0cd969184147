#include <controls/PlayerMiniDockFrame.h>

#include <controls/DockablePane.h>

#include <QWidget>

std::unique_ptr<CSCBMiniDockFrameWnd> CPlayerMiniDockFrameWnd::CreateObject()
{
    return std::make_unique<CPlayerMiniDockFrameWnd>();
}

void CPlayerMiniDockFrameWnd::OnFrameMovedOrSized()
{
    // Where the frame stands is where the pane floats again after docking;
    // the point is the one the kit places the frame by.
    auto* pane = dynamic_cast<CDockablePane*>(GetBar());
    QWidget* frame = GetWidget();
    if (!pane || !frame || !pane->IsFloating())
        return;
    const QRect placed = frame->geometry();
    pane->m_ptMRUFloatPos = POINT{placed.x(), placed.y()};
}
