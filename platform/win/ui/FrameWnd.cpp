#include <platform/win/ui/FrameWnd.h>

#include <platform/win/ui/WinApp.h>
#include <platform/win/ui/Windowing_p.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include <algorithm>

// The frame's widget and its client area; the client's size changes lay the
// bars out again.
class CFrameWidget : public QMainWindow
{
public:
    explicit CFrameWidget(QWidget* parent) : QMainWindow(parent) {}
};

class CFrameClient : public QWidget
{
public:
    CFrameClient(CFrameWnd* frame, QWidget* parent) : QWidget(parent), m_frame(frame) {}

    CFrameWnd* m_frame;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (m_frame && !m_frame->m_inLayout)
            m_frame->RecalcLayout();
    }
};

namespace {

// Offers each key press once to PreTranslateMessage of the windows from the
// receiver up to its top-level window.
class PreTranslateFilter : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        // Qt offers an ignored key to the parents too; the message loop saw
        // it once, for the focus window.
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus != widget && widget->isAncestorOf(focus))
            return false;
        if (!focus && event == m_lastEvent && m_lastReceiver && m_lastReceiver != widget &&
            widget->isAncestorOf(m_lastReceiver))
            return false;
        m_lastEvent = event;
        m_lastReceiver = widget;
        auto* key = static_cast<QKeyEvent*>(event);
        const int virtualKey = VirtualKeyFromQt(key->key(), key->modifiers());
        if (!virtualKey)
            return false;
        MSG msg{};
        msg.hwnd = reinterpret_cast<HWND>(widget);
        const bool alt = key->modifiers() & Qt::AltModifier;
        msg.message = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
        msg.wParam = static_cast<WPARAM>(virtualKey);
        DWORD modifiers = 0;
        if (key->modifiers() & Qt::ShiftModifier)
            modifiers |= FSHIFT;
        if (key->modifiers() & Qt::ControlModifier)
            modifiers |= FCONTROL;
        if (alt)
            modifiers |= FALT;
        msg.lPrivate = modifiers;
        for (QWidget* w = widget; w; w = w->parentWidget()) {
            if (CWnd* window = CWnd::FromHandle(w))
                if (window->PreTranslateMessage(&msg))
                    return true;
            if (w->isWindow())
                break;
        }
        return false;
    }

private:
    QEvent* m_lastEvent = nullptr;
    QPointer<QWidget> m_lastReceiver;
};

void EnsurePreTranslateFilter()
{
    static PreTranslateFilter* filter = nullptr;
    if (filter || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    filter = new PreTranslateFilter;
    filter->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

QString MenuText(const char16_t* text)
{
    // "&Open...\tCtrl+O": the accelerator's text stays for the reader; the
    // frame's table, not Qt, translates the key.
    QString s = QString::fromUtf16(text);
    return s;
}

} // namespace

void PostQuitMessage(int exitCode)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}

CFrameWnd::CFrameWnd()
{
    EnsurePreTranslateFilter();
    // The class library's frame answers Exit by closing itself.
    OnCommandId(ID_APP_EXIT, [this] { SendMessage(WM_CLOSE); });
}

CFrameWnd::~CFrameWnd()
{
    delete m_idleTimer.data();
    if (auto* client = dynamic_cast<CFrameClient*>(m_client.data()))
        client->m_frame = nullptr;
    if (GetWidget())
        DestroyWindow();
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT&)
{
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT)
{
    return 0;
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent)
{
    CString title;
    title.LoadString(resourceId);
    // The document-string form "Title\n...": the window's part is the first.
    const int newline = title.Find(L'\n');
    if (newline >= 0)
        title = title.Left(newline);
    return Create(nullptr, title.GetString(), style, RECT{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT},
                  parent, resourceId, 0);
}

BOOL CFrameWnd::Create(LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT menuId,
                       DWORD exStyle)
{
    if (GetWidget())
        return FALSE;
    EnsurePreTranslateFilter();
    CREATESTRUCT cs;
    cs.style = style;
    cs.dwExStyle = exStyle;
    cs.lpszName = CString(title ? title : u"");
    cs.lpszClass = CString(className ? className : u"");
    cs.hwndParent = parent ? parent->GetSafeHwnd() : nullptr;
    if (rect.left != CW_USEDEFAULT) {
        cs.x = rect.left;
        cs.y = rect.top;
        cs.cx = rect.right - rect.left;
        cs.cy = rect.bottom - rect.top;
    }
    if (!PreCreateWindow(cs))
        return FALSE;
    QWidget* parentWidget = parent ? parent->GetChildParent() : nullptr;
    auto* widget = new CFrameWidget((cs.style & WS_CHILD) ? parentWidget : nullptr);
    if (cs.style & WS_CHILD)
        widget->setWindowFlags(Qt::Widget); // a main window is a window of its own otherwise
    else if (parentWidget)
        widget->setParent(parentWidget, Qt::Window);
    auto* client = new CFrameClient(this, widget);
    client->setObjectName(QStringLiteral("FrameClient"));
    widget->setCentralWidget(client);
    m_client = client;
    tavex::win::SetWidgetStyle(widget, cs.style & ~WS_VISIBLE);
    tavex::win::SetWidgetExStyle(widget, cs.dwExStyle);
    if (!cs.lpszClass.IsEmpty())
        widget->setObjectName(cs.lpszClass.toQString());
    widget->setWindowTitle(cs.lpszName.toQString());
    if (cs.x != CW_USEDEFAULT)
        widget->setGeometry(cs.x, cs.y, cs.cx, cs.cy);
    if (!SubclassWindow(widget)) {
        delete widget;
        return FALSE;
    }
    if (menuId) {
        if (const MenuTemplate* menu = FindMenuTemplate(menuId)) {
            for (const MenuItemTemplate& item : menu->items) {
                QMenu* popup = widget->menuBar()->addMenu(MenuText(item.text));
                BuildMenu(popup, item.popup);
            }
            m_menuId = m_defaultMenuId = menuId;
        }
        m_accelerators = FindAcceleratorTemplate(menuId);
    }
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    RecalcLayout();
    UpdateMinimumSize();
    if (!(cs.style & WS_CHILD)) {
        // Toolbar buttons follow their update handlers, as the idle time did.
        m_idleTimer = new QTimer(widget);
        m_idleTimer->setInterval(250);
        QObject::connect(m_idleTimer, &QTimer::timeout, widget, [this] {
            if (GetWidget() && GetWidget()->isVisible())
                UpdateCommandUI();
        });
        m_idleTimer->start();
    }
    if (cs.style & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

void CFrameWnd::BuildMenu(QMenu* menu, const std::vector<MenuItemTemplate>& items)
{
    for (const MenuItemTemplate& item : items) {
        if (!item.popup.empty()) {
            BuildMenu(menu->addMenu(MenuText(item.text)), item.popup);
        } else if (item.id == 0 && !item.text) {
            menu->addSeparator();
        } else {
            QAction* action = menu->addAction(MenuText(item.text));
            action->setObjectName(QString::number(item.id));
            const UINT id = item.id;
            QObject::connect(action, &QAction::triggered, action, [this, id] { SendCommand(id); });
        }
    }
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] { UpdateMenu(menu); });
}

void CFrameWnd::UpdateMenu(QMenu* menu)
{
    for (QAction* action : menu->actions()) {
        // Items of a sub-menu are updated as the menu's own.
        if (action->menu()) {
            UpdateMenu(action->menu());
            continue;
        }
        if (action->isSeparator())
            continue;
        bool ok = false;
        const UINT id = action->objectName().toUInt(&ok);
        if (!ok)
            continue;
        CCmdUI ui(id);
        if (OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr)) {
            action->setEnabled(ui.m_enabled);
            if (ui.m_check >= 0) {
                action->setCheckable(true);
                action->setChecked(ui.m_check != 0);
            }
            if (!ui.m_text.IsEmpty())
                action->setText(ui.m_text.toQString());
        } else {
            AFX_CMDHANDLERINFO info;
            action->setEnabled(OnCmdMsg(id, CN_COMMAND, nullptr, &info) != FALSE);
        }
    }
}

void CFrameWnd::UpdateCommandUI()
{
    if (QMenuBar* bar = GetMenuBar())
        for (QAction* action : bar->actions())
            if (action->menu())
                UpdateMenu(action->menu());
    for (CControlBar* controlBar : m_listControlBars)
        if (controlBar->GetWidget() && controlBar->IsWindowVisible())
            controlBar->OnUpdateCmdUI(this, TRUE);
}

void CFrameWnd::SendCommand(UINT id)
{
    SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    // Commands from menus, accelerators and bar buttons carry no control.
    return OnCmdMsg(LOWORD(static_cast<DWORD>(wParam)), CN_COMMAND, nullptr, nullptr);
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    // The pane window first (the active view), then the frame's own table.
    if (auto* pane = dynamic_cast<CCmdTarget*>(GetPaneWindow()))
        if (pane != this && pane->OnCmdMsg(id, code, extra, handlerInfo))
            return TRUE;
    if (CCmdTarget::OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    // Last the application, as the class library routes for its main window.
    if (AfxGetMainWnd() == this)
        if (auto* app = dynamic_cast<CCmdTarget*>(AfxGetApp()))
            return app->OnCmdMsg(id, code, extra, handlerInfo);
    return FALSE;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg)
{
    if (!m_accelerators || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    const WORD command =
        FindAccelerator(m_accelerators, static_cast<WORD>(msg->wParam), static_cast<BYTE>(msg->lPrivate));
    if (!command)
        return FALSE;
    // A disabled command's accelerator does nothing, as its menu item.
    CCmdUI ui(command);
    if (OnCmdMsg(command, CN_UPDATE_COMMAND_UI, &ui, nullptr) && !ui.m_enabled)
        return TRUE;
    SendCommand(command);
    return TRUE;
}

QWidget* CFrameWnd::GetChildParent() const
{
    return m_client ? m_client.data() : GetWidget();
}

void CFrameWnd::GetClientRect(LPRECT rect) const
{
    if (!rect)
        return;
    // A hidden child frame gets no resize events; its client area follows
    // its size once its layout is redone.
    QWidget* widget = GetWidget();
    if (widget && !widget->isWindow() && !widget->isVisible() && widget->layout()) {
        widget->layout()->invalidate();
        widget->layout()->activate();
    }
    const QWidget* client = GetChildParent();
    *rect = RECT{0, 0, client ? client->width() : 0, client ? client->height() : 0};
}

QMenuBar* CFrameWnd::GetMenuBar() const
{
    auto* widget = qobject_cast<QMainWindow*>(GetWidget());
    return widget ? widget->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

BOOL CFrameWnd::LoadMenuResource(UINT menuId)
{
    auto* widget = qobject_cast<QMainWindow*>(GetWidget());
    const MenuTemplate* menu = FindMenuTemplate(menuId);
    if (!widget || !menu)
        return FALSE;
    QMenuBar* bar = widget->menuBar();
    // The old menus leave the bar at once and are deleted once the event
    // loop runs: the command that replaces them may come from one of them.
    for (QAction* action : bar->actions()) {
        bar->removeAction(action);
        if (QMenu* popup = action->menu()) {
            popup->hide();
            popup->setParent(nullptr, popup->windowFlags());
            popup->deleteLater();
        }
    }
    for (const MenuItemTemplate& item : menu->items)
        BuildMenu(bar->addMenu(MenuText(item.text)), item.popup);
    m_menuId = menuId;
    if (const AcceleratorTemplate* table = FindAcceleratorTemplate(menuId))
        m_accelerators = table;
    return TRUE;
}

QAction* CFrameWnd::FindMenuItem(UINT id) const
{
    QMenuBar* bar = GetMenuBar();
    return bar ? bar->findChild<QAction*>(QString::number(id)) : nullptr;
}

CWnd* CFrameWnd::GetPaneWindow() const
{
    QWidget* client = GetChildParent();
    if (!client)
        return nullptr;
    const QString name = QString::number(AFX_IDW_PANE_FIRST);
    for (QObject* child : client->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && w->objectName() == name)
            return CWnd::FromHandle(w);
    }
    return nullptr;
}

void CFrameWnd::RecalcLayout(BOOL)
{
    QWidget* client = GetChildParent();
    if (!client || m_inLayout)
        return;
    m_inLayout = true;
    CRect rest(0, 0, client->width(), client->height());
    const auto laidHere = [client](CControlBar* bar) {
        QWidget* w = bar->GetWidget();
        return w && !w->isHidden() && w->parentWidget() == client;
    };
    std::vector<CControlBar*> done;
    for (CControlBar* bar : m_listControlBars) {
        if (!laidHere(bar) || std::find(done.begin(), done.end(), bar) != done.end())
            continue;
        const DWORD align = bar->GetBarStyle() & CBRS_ALIGN_ANY;
        // The row: this bar, and with a row length every later bar of that
        // side that has one too.
        std::vector<CControlBar*> row{bar};
        if (bar->GetRowLength() > 0)
            for (CControlBar* other : m_listControlBars)
                if (other != bar && laidHere(other) && other->GetRowLength() > 0 &&
                    (other->GetBarStyle() & CBRS_ALIGN_ANY) == align &&
                    std::find(done.begin(), done.end(), other) == done.end())
                    row.push_back(other);
        done.insert(done.end(), row.begin(), row.end());
        int extent = 0;
        for (CControlBar* member : row)
            extent = std::max(extent, member->GetLayoutExtent());
        CRect strip;
        if (align & CBRS_ALIGN_TOP) {
            strip = CRect(rest.left, rest.top, rest.right, rest.top + extent);
            rest.top += extent;
        } else if (align & CBRS_ALIGN_BOTTOM) {
            strip = CRect(rest.left, rest.bottom - extent, rest.right, rest.bottom);
            rest.bottom -= extent;
        } else if (align & CBRS_ALIGN_LEFT) {
            strip = CRect(rest.left, rest.top, rest.left + extent, rest.bottom);
            rest.left += extent;
        } else if (align & CBRS_ALIGN_RIGHT) {
            strip = CRect(rest.right - extent, rest.top, rest.right, rest.bottom);
            rest.right -= extent;
        } else {
            continue;
        }
        // Along the strip: each bar its length, keeping the least length of
        // the bars after it; the last takes what is left.
        const bool across = (align & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
        int at = across ? strip.left : strip.top;
        const int end = across ? strip.right : strip.bottom;
        for (std::size_t i = 0; i < row.size(); ++i) {
            int later = 0;
            for (std::size_t j = i + 1; j < row.size(); ++j)
                later += row[j]->GetMinRowLength();
            int length = end - at;
            if (i + 1 < row.size())
                length = std::max(0, std::min(row[i]->GetRowLength(), end - at - later));
            QWidget* w = row[i]->GetWidget();
            if (across)
                w->setGeometry(at, strip.top, length, strip.Height());
            else
                w->setGeometry(strip.left, at, strip.Width(), length);
            at += length;
        }
    }
    if (CWnd* pane = GetPaneWindow())
        pane->MoveWindow(rest);
    m_inLayout = false;
}

void CFrameWnd::UpdateMinimumSize()
{
    tavex::win::ApplyMinTrackSize(*this);
}

bool CFrameWnd::OnEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Close:
        // The close sequence runs from the event loop, outside Qt's close
        // handling, and decides itself whether the window goes.
        event->ignore();
        PostMessage(WM_CLOSE);
        return true;
    case QEvent::Show:
    case QEvent::Hide:
        SendMessage(WM_SHOWWINDOW, event->type() == QEvent::Show ? TRUE : FALSE, 0);
        return false;
    case QEvent::Move: {
        const QPoint p = GetWidget()->pos();
        SendMessage(WM_MOVE, 0, MAKELONG(static_cast<WORD>(p.x()), static_cast<WORD>(p.y())));
        SendMessage(WM_WINDOWPOSCHANGED, 0, 0);
        return false;
    }
    case QEvent::Resize: {
        const QSize s = GetWidget()->size();
        const UINT type = GetWidget()->isMaximized()   ? SIZE_MAXIMIZED
                          : GetWidget()->isMinimized() ? SIZE_MINIMIZED
                                                       : SIZE_RESTORED;
        SendMessage(WM_SIZE, type, MAKELONG(static_cast<WORD>(s.width()), static_cast<WORD>(s.height())));
        SendMessage(WM_WINDOWPOSCHANGED, 0, 0);
        return false;
    }
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        SendMessage(WM_ACTIVATE, event->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE, 0);
        return false;
    case QEvent::EnabledChange:
        SendMessage(WM_ENABLE, GetWidget()->isEnabled() ? TRUE : FALSE, 0);
        return false;
    case QEvent::Paint:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        return false;
    default:
        return CWnd::OnEvent(event);
    }
}

LRESULT CFrameWnd::DefaultFrame()
{
    return Default();
}

LRESULT CFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_GETMINMAXINFO:
        OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    case WM_SHOWWINDOW:
        OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
        return 0;
    case WM_SIZE:
        OnSize(static_cast<UINT>(wParam), LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam)));
        return 0;
    case WM_MOVE:
        OnMove(static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam))),
               static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam))));
        return 0;
    case WM_ACTIVATE:
        OnActivate(LOWORD(static_cast<DWORD>(wParam)), nullptr, HIWORD(static_cast<DWORD>(wParam)));
        return 0;
    case WM_COPYDATA:
        return OnCopyData(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), reinterpret_cast<void*>(lParam));
    case WM_QUERYENDSESSION:
        return OnQueryEndSession();
    case WM_DESTROY: {
        OnDestroy();
        const bool main = AfxGetMainWnd() == this;
        if (main)
            PostQuitMessage(0);
        return 0;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CFrameWnd::OnShowWindow(BOOL, UINT) {}

void CFrameWnd::OnSize(UINT, int, int)
{
    RecalcLayout();
}

void CFrameWnd::OnClose()
{
    QWidget* widget = GetWidget();
    if (!widget)
        return;
    // Called from the widget's own events: the widget goes once they are done.
    delete m_idleTimer.data();
    widget->hide();
    SendMessage(WM_DESTROY);
    if (auto* client = dynamic_cast<CFrameClient*>(m_client.data()))
        client->m_frame = nullptr;
    Detach();
    widget->deleteLater();
    PostNcDestroy();
}
