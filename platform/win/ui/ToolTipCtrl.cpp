/*
 * Shows tips in a QLabel for registered tools and for those a window reports through
 * OnToolHitTest. Mouse messages given to RelayEvent are matched to a tool, which is copied as
 * pending and shown when the show timer fires, or at once if another tip is up. ShowTool fetches
 * the text, lays out the label and starts the hide timer. HideTip is the common way out: it stops
 * both timers and drops the pending tool. Tracking bypasses the timers and places the tip at the
 * point last given to TrackPosition.
 */
#include <platform/win/ui/ToolTipCtrl.h>

#include <QCursor>
#include <QLabel>
#include <QTimer>

namespace {

bool RectEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

bool InRect(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

} // namespace

CToolTipCtrl::CToolTipCtrl() = default;

CToolTipCtrl::~CToolTipCtrl()
{
    DestroyWindow();
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style)
{
    return Create(parent ? parent->GetWidget() : nullptr, style);
}

BOOL CToolTipCtrl::Create(QWidget* parent, DWORD style)
{
    if (GetWidget())
        return FALSE;
    // The label hangs on the parent's top-level window, not on the parent itself.
    auto* label = new QLabel(parent ? parent->window() : nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    label->setObjectName(QStringLiteral("tooltips_class32"));
    label->setMargin(2);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, ColorFromRef(GetSysColor(COLOR_INFOBK)));
    palette.setColor(QPalette::WindowText, ColorFromRef(GetSysColor(COLOR_INFOTEXT)));
    label->setPalette(palette);
    label->setFrameShape(QFrame::Box);
    label->setTextFormat(Qt::PlainText);
    tavex::win::SetWidgetStyle(label, WS_POPUP | style);
    Attach(label);
    // Both timers are children of the label and use it as the connection context, so they end with
    // it and cannot fire into a deleted label.
    m_showTimer = new QTimer(label);
    m_showTimer->setSingleShot(true);
    QObject::connect(m_showTimer, &QTimer::timeout, label, [this] {
        if (m_hasPending)
            ShowTool(m_pending, m_restPoint);
    });
    m_hideTimer = new QTimer(label);
    m_hideTimer->setSingleShot(true);
    QObject::connect(m_hideTimer, &QTimer::timeout, label, [this] { HideTip(); });
    return TRUE;
}

QLabel* CToolTipCtrl::GetTipLabel() const
{
    return qobject_cast<QLabel*>(GetWidget());
}

BOOL CToolTipCtrl::AddTool(CWnd* window, LPCWSTR text, LPCRECT rect, UINT_PTR id)
{
    return AddTool(window ? window->GetWidget() : nullptr, text, rect, id);
}

// With a rectangle the tool is known by the window and the caller's id. Without one the window
// pointer itself becomes the id, and the id passed in is not used.
BOOL CToolTipCtrl::AddTool(QWidget* window, LPCWSTR text, LPCRECT rect, UINT_PTR id)
{
    TOOLINFO info;
    info.hwnd = reinterpret_cast<HWND>(window);
    info.lpszText = const_cast<LPWSTR>(text);
    if (rect) {
        info.rect = *rect;
        info.uId = id;
    } else {
        info.uFlags = TTF_IDISHWND;
        info.uId = reinterpret_cast<UINT_PTR>(window);
    }
    return AddTool(info);
}

// Adding a tool that FindTool already knows replaces it, so the count stays the same.
BOOL CToolTipCtrl::AddTool(const TOOLINFO& info)
{
    if (!info.hwnd && !(info.uFlags & TTF_IDISHWND))
        return FALSE;
    Tool tool;
    tool.info = info;
    tool.callback = info.lpszText == LPSTR_TEXTCALLBACK;
    if (!tool.callback && info.lpszText)
        tool.text = CString(info.lpszText);
    // The text has been copied into the tool by now; the caller's pointer is dropped, since its
    // buffer may not live as long as the tool.
    tool.info.lpszText = nullptr;
    if (Tool* existing = FindTool(reinterpret_cast<QWidget*>(info.hwnd), info.uId))
        *existing = tool;
    else
        m_tools.push_back(tool);
    return TRUE;
}

CToolTipCtrl::Tool* CToolTipCtrl::FindTool(QWidget* window, UINT_PTR id)
{
    return const_cast<Tool*>(static_cast<const CToolTipCtrl*>(this)->FindTool(window, id));
}

// A TTF_IDISHWND tool is matched by its uId against the window, and id 0 is accepted for it as
// "the whole window". Other tools need both the window and the exact id, 0 included. The result
// points into m_tools and is good only until that vector changes.
const CToolTipCtrl::Tool* CToolTipCtrl::FindTool(QWidget* window, UINT_PTR id) const
{
    for (const Tool& tool : m_tools) {
        if (tool.info.uFlags & TTF_IDISHWND) {
            if (tool.info.uId == reinterpret_cast<UINT_PTR>(window) && (id == 0 || id == tool.info.uId))
                return &tool;
        } else if (tool.info.hwnd == reinterpret_cast<HWND>(window) && tool.info.uId == id) {
            return &tool;
        }
    }
    return nullptr;
}

void CToolTipCtrl::DelTool(QWidget* window, UINT_PTR id)
{
    for (auto it = m_tools.begin(); it != m_tools.end(); ++it) {
        if (&*it == FindTool(window, id)) {
            m_tools.erase(it);
            // The erase invalidates the iterator, so the loop must end here.
            break;
        }
    }
}

BOOL CToolTipCtrl::GetToolInfo(TOOLINFO& info, QWidget* window, UINT_PTR id) const
{
    const Tool* tool = FindTool(window, id);
    if (!tool)
        return FALSE;
    info = tool->info;
    // The pointer handed out refers to the tool's stored text, not to a copy; it must not be
    // written through or kept past a change to the tool.
    info.lpszText = tool->callback ? LPSTR_TEXTCALLBACK : const_cast<LPWSTR>(tool->text.GetString());
    return TRUE;
}

void CToolTipCtrl::UpdateTipText(LPCWSTR text, QWidget* window, UINT_PTR id)
{
    Tool* tool = FindTool(window, id);
    if (!tool)
        return;
    tool->callback = text == LPSTR_TEXTCALLBACK;
    tool->text = tool->callback || !text ? CString() : CString(text);
    // A tip already on screen for this tool is redrawn where it stands; otherwise the new text
    // waits for the next showing.
    if (IsTipVisible() && m_currentWindow == tool->info.hwnd && m_currentId == tool->info.uId)
        ShowTool(*tool, GetWidget()->pos());
}

void CToolTipCtrl::SetToolRect(QWidget* window, UINT_PTR id, LPCRECT rect)
{
    if (Tool* tool = FindTool(window, id); tool && rect)
        tool->info.rect = *rect;
}

// A negative width, the initial state, means one unwrapped line; from 0 up the label wraps at that
// width.
int CToolTipCtrl::SetMaxTipWidth(int width)
{
    const int old = m_maxWidth;
    m_maxWidth = width;
    return old;
}

// A negative time restores the default, 500 ms to show and 5000 ms to hide. TTDT_AUTOMATIC sets
// both: 200 gives a 200 ms initial delay and 2000 ms on screen. An auto-pop time of 0 leaves the
// tip up until something else hides it. Other kinds are ignored.
void CToolTipCtrl::SetDelayTime(DWORD kind, int ms)
{
    switch (kind) {
    case TTDT_AUTOMATIC:
        m_initialDelay = ms < 0 ? 500 : ms;
        m_autoPop = ms < 0 ? 5000 : ms * 10;
        break;
    case TTDT_AUTOPOP:
        m_autoPop = ms < 0 ? 5000 : ms;
        break;
    case TTDT_INITIAL:
        m_initialDelay = ms < 0 ? 500 : ms;
        break;
    default:
        break;
    }
}

int CToolTipCtrl::GetDelayTime(DWORD kind) const
{
    return kind == TTDT_AUTOPOP ? m_autoPop : m_initialDelay;
}

// Switching off hides the tip and makes RelayEvent and ShowTool return early; the tools stay
// registered.
void CToolTipCtrl::Activate(BOOL active)
{
    m_active = active != FALSE;
    if (!m_active)
        HideTip();
}

void CToolTipCtrl::Pop()
{
    HideTip();
}

bool CToolTipCtrl::IsTipVisible() const
{
    return GetWidget() && GetWidget()->isVisible();
}

// The first registered tool that fits wins, so overlapping rectangles are decided by order of
// adding. An empty rectangle covers the whole window. The window's own hit test is asked only when
// no registered tool fits, and its answer lives in m_hitTool until the next such hit.
const CToolTipCtrl::Tool* CToolTipCtrl::HitTool(QWidget* window, POINT point)
{
    for (const Tool& tool : m_tools) {
        if (tool.info.uFlags & TTF_TRACK)
            continue;
        if (tool.info.uFlags & TTF_IDISHWND) {
            if (tool.info.uId == reinterpret_cast<UINT_PTR>(window))
                return &tool;
        } else if (tool.info.hwnd == reinterpret_cast<HWND>(window) &&
                   (RectEmpty(tool.info.rect) || InRect(tool.info.rect, point))) {
            return &tool;
        }
    }
    // The window's own tools.
    if (CWnd* object = CWnd::FromHandle(window)) {
        TOOLINFO info;
        info.hwnd = reinterpret_cast<HWND>(window);
        const INT_PTR id = object->OnToolHitTest(point, &info);
        if (id >= 0) {
            m_hitTool = Tool{};
            m_hitTool.info = info;
            m_hitTool.info.uId = static_cast<UINT_PTR>(id);
            // A hit test that names no text is treated as a request for it later.
            m_hitTool.callback = !info.lpszText || info.lpszText == LPSTR_TEXTCALLBACK;
            if (!m_hitTool.callback)
                m_hitTool.text = CString(info.lpszText);
            m_hitTool.info.lpszText = nullptr;
            return &m_hitTool;
        }
    }
    return nullptr;
}

// A callback tool is asked anew at each showing. The answer may come as a pointer in lpszText,
// which goes first, or in the szText buffer; if neither is filled the text is empty and ShowTool
// hides the tip.
CString CToolTipCtrl::ToolText(const Tool& tool)
{
    if (!tool.callback)
        return tool.text;
    TOOLTIPTEXTW request;
    request.hdr.hwndFrom = GetSafeHwnd();
    request.hdr.idFrom = tool.info.uId;
    request.hdr.code = TTN_NEEDTEXT;
    request.uFlags = tool.info.uFlags;
    request.lParam = tool.info.lParam;
    ::SendMessage(reinterpret_cast<QWidget*>(tool.info.hwnd), WM_NOTIFY, tool.info.uId,
                  reinterpret_cast<LPARAM>(&request));
    if (request.lpszText && request.lpszText != LPSTR_TEXTCALLBACK)
        return CString(request.lpszText);
    return CString(request.szText);
}

void CToolTipCtrl::ShowTool(const Tool& tool, QPoint screen)
{
    QLabel* label = GetTipLabel();
    if (!label || !m_active)
        return;
    m_shownText = ToolText(tool);
    if (m_shownText.IsEmpty()) {
        HideTip();
        return;
    }
    // As the system's tips: '&' marks a prefix and "&&" stands for one,
    // unless the tip takes its text as it stands.
    QString shown = m_shownText.qt();
    if (!(GetStyle() & TTS_NOPREFIX)) {
        QString plain;
        // "&Save && exit" becomes "Save & exit": each '&' is skipped and the character after it is
        // copied as it is, so the second of a pair survives. A lone '&' at the end is dropped.
        for (int i = 0; i < shown.size(); ++i) {
            if (shown[i] == QLatin1Char('&') && i + 1 < shown.size())
                ++i;
            else if (shown[i] == QLatin1Char('&'))
                continue;
            plain += shown[i];
        }
        shown = plain;
    }
    label->setText(shown);
    label->setWordWrap(m_maxWidth >= 0);
    label->setMaximumWidth(m_maxWidth >= 0 ? m_maxWidth : QWIDGETSIZE_MAX);
    label->adjustSize();
    label->move(screen);
    label->show();
    label->raise();
    // Tracking tips get no hide timer; they stay until TrackActivate or another call hides them.
    if (!(tool.info.uFlags & TTF_TRACK) && m_autoPop > 0)
        m_hideTimer->start(m_autoPop);
}

void CToolTipCtrl::HideTip()
{
    if (m_showTimer)
        m_showTimer->stop();
    if (m_hideTimer)
        m_hideTimer->stop();
    m_hasPending = false;
    if (QWidget* label = GetWidget())
        label->hide();
}

void CToolTipCtrl::RelayEvent(MSG* msg)
{
    if (!msg || !GetWidget() || !m_active)
        return;
    auto* window = reinterpret_cast<QWidget*>(msg->hwnd);
    switch (msg->message) {
    case WM_MOUSEMOVE: {
        if (!window)
            return;
        // The casts to SHORT keep the sign, so a point left of or above the window stays negative.
        const POINT point{static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(msg->lParam))),
                          static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(msg->lParam)))};
        const Tool* tool = HitTool(window, point);
        if (!tool) {
            m_hasCurrent = false;
            HideTip();
            return;
        }
        // Moves within the same tool change nothing, so they do not restart the delay. The current
        // tool is also remembered after the auto-pop, so the tip does not come back until the
        // pointer has left the tool or a button or key has reset it.
        const bool same = m_hasCurrent && m_currentWindow == tool->info.hwnd && m_currentId == tool->info.uId;
        if (same)
            return;
        // Read before HideTip, which would make it false. HideTip also clears m_hasPending, so the
        // pending tool is set after it.
        const bool visible = IsTipVisible();
        HideTip();
        m_hasCurrent = true;
        m_currentWindow = tool->info.hwnd;
        m_currentId = tool->info.uId;
        // A copy, because the tool found may sit in m_tools or m_hitTool and change before the
        // timer fires.
        m_pending = *tool;
        m_hasPending = true;
        // Below the pointer, as tips stand.
        m_restPoint = window->mapToGlobal(QPoint(point.x, point.y)) + QPoint(0, 20);
        // Moving from one tool straight to the next skips the initial delay.
        if (visible)
            ShowTool(m_pending, m_restPoint);
        else
            m_showTimer->start(m_initialDelay);
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_MOUSELEAVE:
        // Forgetting the current tool lets the next mouse move start a fresh delay, even over the
        // same tool.
        m_hasCurrent = false;
        HideTip();
        return;
    default:
        return;
    }
}

void CToolTipCtrl::TrackActivate(BOOL activate, QWidget* window, UINT_PTR id)
{
    if (!activate) {
        m_tracking = false;
        HideTip();
        return;
    }
    const Tool* tool = FindTool(window, id);
    if (!tool)
        return;
    // The flag is set on a copy: ShowTool then starts no hide timer, while the registered tool
    // keeps its own flags.
    m_tracked = *tool;
    m_tracked.info.uFlags |= TTF_TRACK;
    m_tracking = true;
    ShowTool(m_tracked, m_trackPoint);
}

void CToolTipCtrl::TrackPosition(int screenX, int screenY)
{
    // The point is kept even while nothing is tracked, so the position can be set before
    // TrackActivate.
    m_trackPoint = QPoint(screenX, screenY);
    if (m_tracking && IsTipVisible())
        GetWidget()->move(m_trackPoint);
}
