// Hover over tools, the show and hide timers, relayed messages and the
// application event filter that stands for the thread's hooks.
#include <controls/ToolTip.h>
#include <controls/ToolTip_p.h>

#include <platform/win/ShellExecute.h>
#include <platform/win/ui/WinApp.h>
#include <platform/win/ui/Wnd.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace QVXCtrl {

namespace {

// Turns pointer movement, clicks and key presses into the showing and hiding of tips. RelayEvent
// takes messages from a caller or from the application's event filter; moves go on to MouseMove,
// which hit-tests the tools and has ShowTool start the show timer, and OnTimer calls ShowNow when
// it fires. A tip that shows starts the hide timer and installs the filter, and Pop undoes both.
// m_current holds the tool due to show and m_shownLast the one last shown: -1 is none, -2 a tip
// that shows without a tool under the pointer. The filter serves one tooltip at a time.
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6;
constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
constexpr UINT WM_NCMBUTTONDBLCLK = 0x00A9;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;

// The tooltip that owns the hooks, process-wide.
CQVXToolTip* g_hookOwner = nullptr;

// A type that is no mouse event gives 0, which RelayEvent passes on without acting.
UINT MouseMessage(QEvent::Type type, Qt::MouseButton button)
{
    const bool dbl = type == QEvent::MouseButtonDblClick;
    switch (type) {
    case QEvent::MouseMove:
        return WM_MOUSEMOVE;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (button == Qt::RightButton)
            return dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN;
        if (button == Qt::MiddleButton)
            return dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN;
        return dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
    case QEvent::MouseButtonRelease:
        if (button == Qt::RightButton)
            return WM_RBUTTONUP;
        if (button == Qt::MiddleButton)
            return WM_MBUTTONUP;
        return WM_LBUTTONUP;
    default:
        return 0;
    }
}

} // namespace

// Relays every mouse message and key press of the application to the owner.
class CQVXToolTipHooks : public QObject
{
public:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        CQVXToolTip* owner = g_hookOwner;
        if (!owner)
            return false;
        MSG msg{};
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            // Qt also delivers mouse events to the QWindow behind a widget; only the copies sent
            // to widgets are relayed.
            if (!object->isWidgetType())
                return false;
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A mouse event reaches each parent in turn: relay it once.
            if (Seen(event->type(), mouse->timestamp(), mouse->globalPosition().toPoint(), mouse->button()))
                return false;
            msg.message = MouseMessage(event->type(), mouse->button());
            msg.pt = POINT{mouse->globalPosition().toPoint().x(), mouse->globalPosition().toPoint().y()};
            break;
        }
        case QEvent::Wheel: {
            if (!object->isWidgetType())
                return false;
            auto* wheel = static_cast<QWheelEvent*>(event);
            if (Seen(event->type(), wheel->timestamp(), wheel->globalPosition().toPoint(), Qt::NoButton))
                return false;
            msg.message = WM_MOUSEWHEEL;
            msg.pt = POINT{wheel->globalPosition().toPoint().x(), wheel->globalPosition().toPoint().y()};
            break;
        }
        case QEvent::KeyPress: {
            if (!object->isWidgetType())
                return false;
            auto* key = static_cast<QKeyEvent*>(event);
            // A key press has no position, so the key code takes the place of x and tells two keys
            // with the same timestamp apart.
            if (Seen(event->type(), key->timestamp(), QPoint(key->key(), 0), Qt::NoButton))
                return false;
            msg.message = (key->modifiers() & Qt::AltModifier) ? WM_SYSKEYDOWN : WM_KEYDOWN;
            msg.wParam = static_cast<WPARAM>(VirtualKeyFromQt(key->key(), key->modifiers()));
            break;
        }
        // Arrives at the application object, not a widget, so hwnd stays null and the point stays
        // 0,0; RelayEvent uses neither for this message.
        case QEvent::ApplicationDeactivate:
            msg.message = WM_ACTIVATEAPP;
            break;
        default:
            return false;
        }
        msg.hwnd = object->isWidgetType() ? reinterpret_cast<HWND>(static_cast<QWidget*>(object)) : nullptr;
        // The verdict is dropped here: it is meant for callers that relay messages themselves.
        owner->RelayEvent(&msg);
        return false; // every message goes on
    }

private:
    // Compares with the one event remembered and then remembers this one, so it must run once per
    // delivery. A timestamp of 0 never counts as a repeat, since events without a time could not
    // be told apart.
    bool Seen(QEvent::Type type, quint64 time, QPoint where, Qt::MouseButton button)
    {
        const bool same = type == m_type && time == m_time && where == m_where && button == m_button && time != 0;
        m_type = type;
        m_time = time;
        m_where = where;
        m_button = button;
        return same;
    }
    QEvent::Type m_type = QEvent::None;
    quint64 m_time = 0;
    QPoint m_where;
    Qt::MouseButton m_button = Qt::NoButton;
};

namespace {
// Created on first use and never deleted, so no destructor runs for it at exit.
CQVXToolTipHooks* Hooks()
{
    static CQVXToolTipHooks* hooks = new CQVXToolTipHooks;
    return hooks;
}
} // namespace

// The first tooltip to show keeps the filter until its own RemoveHooks; another that shows
// meanwhile gets no events from it.
void CQVXToolTip::InstallHooks()
{
    if (g_hookOwner || !qApp)
        return; // ours already, or another tooltip's
    g_hookOwner = this;
    qApp->installEventFilter(Hooks());
}

void CQVXToolTip::RemoveHooks()
{
    if (g_hookOwner != this)
        return;
    qApp->removeEventFilter(Hooks());
    g_hookOwner = nullptr;
}

bool CQVXToolTip::HooksInstalled() const
{
    return g_hookOwner == this;
}

bool CQVXToolTip::IsTimerActive(UINT id) const
{
    const QTimer* timer = id == QVXTT_TIMER_SHOW ? m_showTimer : id == QVXTT_TIMER_HIDE ? m_hideTimer : nullptr;
    return timer && timer->isActive();
}

int CQVXToolTip::GetTimerInterval(UINT id) const
{
    const QTimer* timer = id == QVXTT_TIMER_SHOW ? m_showTimer : id == QVXTT_TIMER_HIDE ? m_hideTimer : nullptr;
    return timer ? timer->interval() : 0;
}

void CQVXToolTip::HideWindow()
{
    if (m_window)
        m_window->hide();
}

// Can be called when no tip shows: it also cancels a pending show. m_shownLast keeps a tool's
// index, so MouseMove knows that this tool has had its tip; only the -2 of a tip on request is
// cleared, which lets hovering work again.
void CQVXToolTip::Pop()
{
    if (!m_window)
        return;
    if (m_shownLast == -2)
        m_shownLast = -1;
    // The hooks go once the message loop runs again (Pop may run inside one);
    // a tip shown again by then keeps them.
    QPointer<QWidget> window = m_window;
    // The window is the context object, so Qt drops the queued call if the window is destroyed
    // first, and the lambda does not run with a stale tooltip on that account.
    QMetaObject::invokeMethod(
        window.data(),
        [this, window] {
            if (window && !IsTipVisible())
                RemoveHooks();
        },
        Qt::QueuedConnection);
    m_showTimer->stop();
    m_hideTimer->stop();
    m_window->hide();
    // Empty areas contain no point, so a click or move after the tip has gone finds no link.
    m_markup.m_linkArea = m_markup.m_helpArea = QRect();
    if (m_outline)
        m_outlineWindow->Hide();
}

void CQVXToolTip::OnTimer(UINT id)
{
    if (!m_window)
        return;
    if (id == QVXTT_TIMER_SHOW) {
        m_showTimer->stop();
        // Hidden before ShowNow grabs the pixels beneath the new place, or the old tip could end
        // up in that picture.
        HideWindow();
        // The pointer may have left during the delay without a relayed move, so the real cursor
        // position is tested again, not m_lastPoint.
        if (m_current != -2 && HitTestScreen(QCursor::pos()) != m_current)
            return;
        if (m_current < 0 && m_current != -2)
            return;
        ShowNow(m_lastPoint);
        // ShowNow returns without showing when the tip has neither icon nor text; then no timer
        // and no filter are needed.
        if (!IsTipVisible())
            return;
        // A delay of 0 keeps the tip up until something else pops it. The flags are read after
        // ShowNow, so they include what the notified owner changed.
        if (m_hideDelay && !(m_tip.hoverFlags & QVXTT_HOVER_NOHIDE))
            m_hideTimer->start(static_cast<int>(m_hideDelay));
        InstallHooks();
    } else if (id == QVXTT_TIMER_HIDE) {
        if ((m_tip.hoverFlags & QVXTT_HOVER_HOLD) && IsTipVisible() && m_window->geometry().contains(QCursor::pos()))
            return; // checked again at the next tick
        Pop();
    }
}

// Copies the tool into m_tip, so later changes to the table do not reach a pending tip. The index
// must be a valid one. With atOnce the timer step runs directly, including its check of the
// cursor.
void CQVXToolTip::ShowTool(int index, bool atOnce)
{
    m_shownLast = -1;
    HideWindow();
    m_tip = m_tools[static_cast<size_t>(index)];
    m_current = index;
    if (atOnce)
        OnTimer(QVXTT_TIMER_SHOW);
    else
        m_showTimer->start(static_cast<int>(m_initialDelay));
}

int CQVXToolTip::HitTest(POINT point) const
{
    return HitTestScreen(ToScreen(point));
}

// Finds the widget under the point, then the first tool registered for exactly that widget. A tool
// on a container is therefore not hit while the pointer is over an enabled child, except for the
// owner's direct children handled below.
int CQVXToolTip::HitTestScreen(QPoint screen) const
{
    // The tip itself is transparent to the test, as tips are to the pointer.
    QWidget* window = QApplication::widgetAt(screen);
    if (window && m_window && (window == m_window.data() || m_window->isAncestorOf(window)))
        window = nullptr;
    if (!window) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != m_window.data() && top->geometry().contains(screen)) {
                const QPoint local = top->mapFromGlobal(screen);
                QWidget* child = top->childAt(local);
                window = child ? child : top;
            }
    }
    // The window under the point never is a disabled one.
    while (window && !window->isEnabled() && window->parentWidget())
        window = window->parentWidget();
    // The climb past disabled widgets may have ended at the owner. A disabled button directly in
    // it is found again here, but counts only with QVXTT_DISABLED_CHILDREN; otherwise the owner
    // itself is tested.
    if (window && m_owner && window == m_owner.data()) {
        QWidget* child = m_owner->childAt(m_owner->mapFromGlobal(screen));
        while (child && child->parentWidget() != m_owner.data())
            child = child->parentWidget();
        if (child && (child->isEnabled() || (m_behavior & QVXTT_DISABLED_CHILDREN)))
            window = child;
    }
    if (!window)
        return -1;
    for (size_t i = 0; i < m_tools.size(); ++i) {
        const tagQVXTOOLTIP_INFO& tool = m_tools[i];
        if (reinterpret_cast<QWidget*>(tool.hWnd) != window)
            continue;
        const CRect rect(tool.rect);
        const QPoint local = window->mapFromGlobal(screen);
        // An empty rectangle stands for the whole widget; others are in that widget's own
        // coordinates.
        if (rect.IsRectEmpty() || rect.PtInRect(POINT{local.x(), local.y()}))
            return static_cast<int>(i);
    }
    return -1;
}

void CQVXToolTip::MouseMove(QPoint screen)
{
    // A repeated position is no movement. With -2 in either index a tip on request is pending or
    // showing, and hovering must not replace it.
    if (screen == m_lastPoint || m_current == -2 || m_shownLast == -2)
        return;
    if (!(m_behavior & QVXTT_INACTIVE_APP) && !QApplication::activeWindow())
        return;
    m_lastPoint = screen;
    const int tool = HitTestScreen(screen);
    const bool visible = IsTipVisible();
    if (tool >= 0) {
        // This tool's tip has been shown and the pointer has not left the tool since: it stays,
        // starts over after the delay, or goes, as the flags say.
        if (tool == m_shownLast) {
            if (visible && (m_tip.hoverFlags & QVXTT_HOVER_KEEP))
                return;
            if (m_tip.hoverFlags & QVXTT_HOVER_RESHOW)
                ShowTool(tool, false);
            else
                Pop();
        } else if (tool != m_current || !m_showTimer->isActive()) {
            // While another tool's tip is visible the new one follows without the delay.
            ShowTool(tool, visible);
        } else {
            // Still resting on the tool that is about to show.
            m_showTimer->start(static_cast<int>(m_initialDelay));
        }
        return;
    }
    const bool overTip = visible && m_window->geometry().contains(screen);
    if (overTip && (m_tip.hoverFlags & QVXTT_HOVER_KEEP))
        return;
    Pop();
    // Forgetting the last tool lets its tip show again when the pointer comes back.
    m_current = m_shownLast = -1;
}

BOOL CQVXToolTip::RelayEvent(MSG* msg)
{
    if (!msg || !m_window)
        return TRUE;
    const QPoint screen(msg->pt.x, msg->pt.y);
    switch (msg->message) {
    case WM_PAINT:
    case WM_TIMER:
        return FALSE;
    case WM_ACTIVATEAPP:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // A tip with a close box survives keys and deactivation.
        if (!m_closeBox)
            Pop();
        return m_closeBox ? FALSE : TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK: {
        // The link, help and close areas are in window coordinates, while the target region below
        // is tested in screen coordinates.
        const QPoint client = screen - m_window->pos();
        // Double clicks are left out, so the second press of one does not open a link.
        const bool left = msg->message == WM_LBUTTONDOWN || msg->message == WM_NCLBUTTONDOWN;
        const bool visible = IsTipVisible();
        if (visible && left && m_markup.m_linkArea.contains(client) && !m_markup.m_linkTarget.IsEmpty()) {
            const CString target = m_markup.m_linkTarget;
            Pop();
            QApplication::setOverrideCursor(Qt::WaitCursor);
            ShellExecuteW(nullptr, u"open", target, nullptr, nullptr, SW_SHOW);
            QApplication::restoreOverrideCursor();
        } else if (visible && left && m_markup.m_helpArea.contains(client) && !m_markup.m_helpContext.IsEmpty()) {
            // Text that is no decimal number gives context 0.
            const DWORD_PTR context = m_markup.m_helpContext.qt().toULong();
            Pop();
            QApplication::setOverrideCursor(Qt::WaitCursor);
            if (CWinApp* app = AfxGetApp())
                app->WinHelp(context, HELP_CONTEXT);
            QApplication::restoreOverrideCursor();
        }
        if (m_closeBox) {
            if (m_closeRegion.PtInRegion(client.x(), client.y()))
                Pop();
        } else {
            Pop();
        }
        // A press on the target closes even a tip with a close box.
        if (m_targetRegion.PtInRegion(screen.x(), screen.y()))
            Pop();
        return FALSE;
    }
    case WM_MOUSEMOVE:
        MouseMove(screen);
        return FALSE;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MOUSEWHEEL:
        return m_closeBox ? FALSE : TRUE;
    default:
        return TRUE;
    }
}

void CQVXToolTip::OnWindowMouseMove(QPoint client)
{
    if (!m_window)
        return;
    const bool hand = m_markup.m_linkArea.contains(client) || m_markup.m_helpArea.contains(client);
    m_window->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

} // namespace QVXCtrl
