// The toolbar's painting through WM_ERASEBKGND and NM_CUSTOMDRAW.
#include <platform/win/ui/ControlBars.h>

#include <platform/win/ui/Gdi.h>
#include <platform/win/ui/Windowing.h>

#include <QAction>
#include <QEvent>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>

// Lets a toolbar's parent draw its buttons through notifications. WM_PAINT has the background
// erased and stores the parent's answer to the CDDS_PREPAINT notice; the event filter installed by
// WatchButton then catches the paint events of the buttons and passes them to CustomDrawButton.
// That reads the stored answer, so the bar has to paint before its buttons. A true result from the
// filter stops Qt's own painting of the button.
class CToolBarButtonPainter : public QObject
{
public:
    CToolBarButtonPainter(CToolBar* owner, QObject* parent) : QObject(parent), m_owner(owner) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !m_owner)
            return false;
        auto* w = static_cast<QWidget*>(watched);
        return m_owner->CustomDrawButton(w, w->property("tavex.button").toInt());
    }
    // After this the filter lets all events through, and the buttons paint as plain Qt widgets.
    void Forget() { m_owner = nullptr; }

private:
    CToolBar* m_owner;
};

void CToolBar::WatchButton(QWidget* button, int index)
{
    QToolBar* bar = GetToolBarWidget();
    if (!button || !bar)
        return;
    // One filter serves all buttons of the bar; the property set below tells it which index is
    // painting.
    if (!m_painter)
        m_painter = new CToolBarButtonPainter(this, bar);
    button->setProperty("tavex.button", index);
    button->installEventFilter(m_painter);
}

LRESULT CToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Qt allows a QPainter on a widget only during its paint event, hence the CurrentEvent test.
    if (message == WM_PAINT && CurrentEvent() && GetToolBarWidget()) {
        QPainter painter(GetToolBarWidget());
        SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&painter));
        NMCUSTOMDRAW draw{};
        draw.hdr.code = NM_CUSTOMDRAW;
        draw.dwDrawStage = CDDS_PREPAINT;
        draw.hdc = &painter;
        GetClientRect(&draw.rc);
        m_prePaintAnswer = NotifyParent(this, &draw.hdr);
        return 0;
    }
    if (message == WM_ERASEBKGND && wParam) {
        CRect client;
        GetClientRect(&client);
        FillSolidRect(reinterpret_cast<QPainter*>(wParam), client, GetSysColor(COLOR_BTNFACE));
        return TRUE;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}

bool CToolBar::CustomDrawButton(QWidget* button, int index)
{
    // Without CDRF_NOTIFYITEMDRAW in the answer to the bar's prepaint, Qt paints the button.
    if (!(m_prePaintAnswer & CDRF_NOTIFYITEMDRAW))
        return false;
    // The owner draws: separators keep what the erase painted.
    if (GetButtonStyle(index) & TBBS_SEPARATOR)
        return true;
    QPainter painter(button);
    // The owner works in the toolbar's coordinates, as on one device context.
    painter.translate(-button->pos());
    // With the button at (40, 2), the toolbar point (40, 2) now lands on the button's own (0, 0),
    // so the rectangle from GetItemRect fits unchanged.
    NMCUSTOMDRAW draw{};
    draw.hdr.code = NM_CUSTOMDRAW;
    draw.dwDrawStage = CDDS_ITEMPREPAINT;
    draw.hdc = &painter;
    GetItemRect(index, &draw.rc);
    draw.dwItemSpec = GetItemID(index);
    const UINT style = GetButtonStyle(index);
    if (style & TBBS_DISABLED)
        draw.uItemState |= CDIS_DISABLED;
    if (style & TBBS_CHECKED)
        draw.uItemState |= CDIS_CHECKED;
    if (auto* tool = qobject_cast<QToolButton*>(button)) {
        if (tool->isDown())
            draw.uItemState |= CDIS_SELECTED;
        if (tool->underMouse() || tool->property("tavex.hot").toBool())
            draw.uItemState |= CDIS_HOT;
        if (tool->hasFocus())
            draw.uItemState |= CDIS_FOCUS;
    }
    const LRESULT answer = NotifyParent(this, &draw.hdr);
    return (answer & CDRF_SKIPDEFAULT) != 0;
}
