// The preview window as a window: where the picture sits, the scroll bars
// that show the part of a large picture, the wheel, painting, full screen
// and the graph's events.
#include <media/MoviePreviewWnd.h>

#include <platform/dshow/Events.h>
#include <platform/win/MulDiv.h>
#include <platform/win/ui/Controls.h>

#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace {
constexpr UINT MK_CONTROL = 0x0008;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;

// Turns a Qt slider action into the Win32 scroll code, using the vertical names for both axes,
// since left and right share their values. -1 marks an action that has no scroll code and is
// dropped by the caller.
int ScrollCode(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum:
        return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return SB_BOTTOM;
    case QAbstractSlider::SliderMove:
        return SB_THUMBTRACK;
    default:
        return -1;
    }
}
} // namespace

BOOL CMoviePreviewWnd::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id)
{
    auto* widget = new QWidget(parent);
    widget->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    widget->setAttribute(Qt::WA_OpaquePaintEvent);
    // Both scroll style bits are set at first; the WM_CREATE sent below clears them again through
    // ShowScrollBar.
    tavex::win::SetWidgetStyle(widget, style | WS_HSCROLL | WS_VSCROLL);
    if (!SubclassWindow(widget)) {
        delete widget;
        return FALSE;
    }
    SetDlgCtrlID(static_cast<int>(id));
    for (int which : {SB_HORZ, SB_VERT}) {
        Bar& bar = BarOf(which);
        bar.control = new QScrollBar(which == SB_HORZ ? Qt::Horizontal : Qt::Vertical, widget);
        bar.control->setObjectName(which == SB_HORZ ? QStringLiteral("hscroll") : QStringLiteral("vscroll"));
        bar.control->hide();
        QScrollBar* control = bar.control;
        // Qt emits this signal after the slider position has moved but before the value follows,
        // so sliderPosition is already the wanted place. The widget is the connection's context,
        // which ends the connection together with the widget.
        QObject::connect(control, &QAbstractSlider::actionTriggered, widget, [this, which, control](int action) {
            const int code = ScrollCode(action);
            if (code < 0)
                return;
            SendMessage(which == SB_HORZ ? WM_HSCROLL : WM_VSCROLL,
                        MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(control->sliderPosition())), 0);
            // The window sets where the bar is, not the bar itself.
            control->setSliderPosition(BarOf(which).pos);
        });
    }
    // Sent by hand once both bars exist, because the handler hides them.
    SendMessage(WM_CREATE);
    if (style & WS_VISIBLE)
        widget->show();
    return TRUE;
}

LRESULT CMoviePreviewWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        EnableScrollBarCtrl(SB_HORZ, false);
        EnableScrollBarCtrl(SB_VERT, false);
        return 0;
    case WM_SIZE:
        // UpdateVideoWindow lays the bars out again only when one appears or disappears, so a
        // plain size change must move them to the new edges here.
        LayoutScrollBars();
        UpdateVideoWindow(false, false);
        return 0;
    case WM_PAINT:
        PaintBackground();
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // The thumb position travels in the high word and is read back as a signed 16-bit number,
        // so it can reach 32767.
        OnScroll(message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(static_cast<DWORD>(wParam)),
                 static_cast<SHORT>(HIWORD(static_cast<DWORD>(wParam))));
        return 0;
    case WM_MOUSEWHEEL:
        OnMouseWheel(LOWORD(static_cast<DWORD>(wParam)), static_cast<short>(HIWORD(static_cast<DWORD>(wParam))));
        return 0;
    case WM_GRAPHNOTIFY:
        return OnGraphNotify();
    case WM_KEYDOWN: {
        // Keys of the full-screen picture reach us as its message drain.
        MSG msg{GetSafeHwnd(), message, wParam, lParam, 0, {0, 0}, 0};
        // Only Escape has an effect here, and the key then still goes on to the base class.
        PreTranslateMessage(&msg);
        break;
    }
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

bool CMoviePreviewWnd::OnEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        // Qt's resize is passed on as WM_SIZE, so the layout work has one entry point in
        // WindowProc.
        SendMessage(WM_SIZE, 0, MAKELONG(static_cast<WORD>(size.width()), static_cast<WORD>(size.height())));
        return false;
    }
    return CWnd::OnEvent(event);
}

BOOL CMoviePreviewWnd::PreTranslateMessage(MSG* msg)
{
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == static_cast<WPARAM>(VK_ESCAPE) && IsFullScreen())
        SetFullScreen(false);
    return FALSE;
}

// ---- full screen ----

int CMoviePreviewWnd::SetFullScreen(bool on)
{
    CComPtr<IGraphBuilder> graph;
    if (FAILED(GetFilterGraph(&graph, false)) || !graph)
        return 0;
    CComPtr<IVideoWindow> window;
    if (FAILED(GetVideoWindow(&window)) || !window)
        return 0;
    // The drain is set before the mode changes, so that keys pressed in the full-screen picture
    // arrive here and Escape can end it. m_hDrain is filled by UpdateVideoWindow, so there is none
    // before the first successful layout.
    if (m_hDrain)
        window->put_MessageDrain(on ? reinterpret_cast<OAHWND>(m_hDrain) : 0);
    LONG mode = OAFALSE;
    window->get_FullScreenMode(&mode);
    const LONG want = on ? OATRUE : OAFALSE;
    if (mode != want)
        window->put_FullScreenMode(want);
    return 1;
}

int CMoviePreviewWnd::IsFullScreen()
{
    CComPtr<IVideoWindow> window;
    LONG mode = OAFALSE;
    if (FAILED(GetVideoWindow(&window)) || !window || FAILED(window->get_FullScreenMode(&mode)))
        return 0;
    return mode == OATRUE;
}

void CMoviePreviewWnd::SetShrinkToFit(bool on)
{
    const int value = on ? 1 : 0;
    if (value == m_bShrinkToFit)
        return;
    // The new mode must be stored before the layout below, which reads it to choose between
    // scaling and scroll bars.
    m_bShrinkToFit = value;
    CComPtr<IGraphBuilder> graph;
    if (SUCCEEDED(GetFilterGraph(&graph, false)) && graph)
        if (CComQIPtr<IBasicVideo> video(graph.p); video) {
            // UpdateScrollBars may have left a cropped source rectangle from scrolling; the
            // defaults bring the whole picture back before the new layout.
            video->SetDefaultSourcePosition();
            video->SetDefaultDestinationPosition();
        }
    UpdateVideoWindow(true, false);
}

// ---- the picture rectangle ----

void CMoviePreviewWnd::GetClientRect(LPRECT rect) const
{
    if (!rect)
        return;
    QWidget* widget = GetWidget();
    // The scroll bars are children inside the widget, so its own size includes them and visible
    // ones are taken off: a width of 400 with a 17-pixel vertical bar leaves 383. A widget smaller
    // than its bars gives 0, not a negative size.
    int width = widget ? widget->width() : 0, height = widget ? widget->height() : 0;
    if (m_vBar.visible)
        width -= GetSystemMetrics(SM_CXVSCROLL);
    if (m_hBar.visible)
        height -= GetSystemMetrics(SM_CYHSCROLL);
    *rect = RECT{0, 0, std::max(width, 0), std::max(height, 0)};
}

RECT CMoviePreviewWnd::GetPictureRect() const
{
    return RECT{m_nLeft, m_nTop, m_nLeft + m_nWidth, m_nTop + m_nHeight};
}

// Works out m_nLeft, m_nTop, m_nWidth and m_nHeight for a video of vw by vh: scaled down, centred
// at its own size, or placed for scrolling. The stored size is at most the video's size less one,
// so an unscaled 640 x 480 is kept as 639 x 479.
void CMoviePreviewWnd::ComputePictureRect(int vw, int vh)
{
    vw = std::max(vw, 0);
    vh = std::max(vh, 0);
    RECT client{};
    GetClientRect(&client);
    if (!m_bShrinkToFit) {
        // A first decision on the bars; UpdateScrollBars settles them later from the full widget
        // size.
        EnableScrollBarCtrl(SB_HORZ, client.right < vw);
        EnableScrollBarCtrl(SB_VERT, client.bottom < vh);
    } else {
        EnableScrollBarCtrl(SB_HORZ, false);
        EnableScrollBarCtrl(SB_VERT, false);
    }
    // Read again because a bar shown or hidden just above has changed the client area.
    GetClientRect(&client);
    const int cw = client.right, ch = client.bottom;
    // Shrinking never enlarges: a video smaller than the client in both directions falls through
    // to the centred case.
    if (m_bShrinkToFit && (cw <= vw || ch <= vh)) {
        int width = cw, height = ch;
        if (vw > 0 && vh > 0 && ch > 0) {
            const float clientRatio = static_cast<float>(cw) / static_cast<float>(ch);
            const float videoRatio = static_cast<float>(vw) / static_cast<float>(vh);
            if (clientRatio != videoRatio) {
                // The smaller factor makes both sides fit. A 640 x 480 video in a 320 x 300 client
                // has factors 0.5 and 0.625, so 0.5 gives 320 x 240, placed at left 0 and top 30.
                const float s = std::min(static_cast<float>(cw) / static_cast<float>(vw),
                                         static_cast<float>(ch) / static_cast<float>(vh));
                width = static_cast<int>(static_cast<float>(vw) * s);
                height = static_cast<int>(static_cast<float>(vh) * s);
            }
        }
        m_nLeft = cw / 2 - width / 2;
        m_nTop = ch / 2 - height / 2;
        m_nWidth = std::clamp(width, 0, std::max(vw - 1, 0));
        m_nHeight = std::clamp(height, 0, std::max(vh - 1, 0));
    } else if (cw >= vw && ch >= vh) {
        // With no video size the picture becomes an empty rectangle in the middle: a 400 x 300
        // client gives 200, 150 with size 0 x 0.
        m_nLeft = cw / 2 - vw / 2;
        m_nTop = ch / 2 - vh / 2;
        m_nWidth = std::max(vw - 1, 0);
        m_nHeight = std::max(vh - 1, 0);
    } else {
        // The side that overflows starts at 0 and the other is centred: an 800 x 200 video in a
        // 400 x 300 client sits at left 0, top 50.
        m_nLeft = std::max((cw - vw) / 2, 0);
        m_nTop = std::max((ch - vh) / 2, 0);
        m_nWidth = std::max(vw - 1, 0);
        m_nHeight = std::max(vh - 1, 0);
    }
}

// Fits the video window into this one and connects it to the graph. Answers 0 when done or already
// running, 1 when nothing is loaded and E_FAIL without a window or graph.
HRESULT CMoviePreviewWnd::UpdateVideoWindow(bool attach, bool)
{
    if (m_bLayoutGuard)
        return 0;
    if (!IsLoaded())
        return 1;
    if (!GetSafeHwnd())
        return E_FAIL;
    // Keeps a call that comes back in during the layout from starting a second one. Each way out
    // from here on must clear it, or later layouts would be skipped.
    m_bLayoutGuard = 1;
    CComPtr<IVideoWindow> window;
    CComPtr<IGraphBuilder> graph;
    if (FAILED(GetVideoWindow(&window)) || !window || FAILED(GetFilterGraph(&graph, false)) || !graph) {
        m_bLayoutGuard = 0;
        return E_FAIL;
    }
    if (attach) {
        OAHWND owner = 0;
        window->get_Owner(&owner);
        // An owner that is already set is left alone. The child style goes with the owner: it
        // makes the video a part of this window instead of a window with its own frame.
        if (!owner) {
            window->put_Owner(reinterpret_cast<OAHWND>(GetSafeHwnd()));
            window->put_WindowStyle(static_cast<LONG>(WS_CHILD | WS_CLIPSIBLINGS));
        }
        window->put_AutoShow(OATRUE);
    }
    LONG vw = 0, vh = 0;
    // Without a basic video interface the size stays 0 x 0 and the picture is laid out empty.
    if (CComQIPtr<IBasicVideo> video(graph.p); video) {
        video->get_VideoWidth(&vw);
        video->get_VideoHeight(&vh);
    }
    // Must come first: the window position and the scroll bars are both taken from the members it
    // fills in.
    ComputePictureRect(static_cast<int>(vw), static_cast<int>(vh));
    window->SetWindowPosition(m_nLeft, m_nTop, m_nWidth, m_nHeight);
    UpdateScrollBars();
    // Repeated at every layout, so a newly built graph also sends its events here once it has been
    // laid out.
    if (CComQIPtr<IMediaEventEx> events(graph.p); events)
        events->SetNotifyWindow(reinterpret_cast<OAHWND>(GetSafeHwnd()), static_cast<LONG>(WM_GRAPHNOTIFY), 0);
    m_hDrain = GetSafeHwnd();
    Invalidate();
    m_bLayoutGuard = 0;
    return 0;
}

void CMoviePreviewWnd::PaintBackground()
{
    QWidget* widget = GetWidget();
    if (!widget)
        return;
    RECT client{};
    GetClientRect(&client);
    // The widget is marked as painting itself opaquely, so Qt does not clear it, and whatever the
    // picture leaves free has to be filled here. A 320 x 240 picture at top 30 in a 320 x 300
    // client leaves two black strips of 30 rows. The picture's own area is left to the video.
    QRegion black(0, 0, client.right, client.bottom);
    black -= QRegion(m_nLeft, m_nTop, m_nWidth, m_nHeight);
    QPainter painter(widget);
    for (const QRect& r : black)
        painter.fillRect(r, Qt::black);
}

// ---- scroll bars ----

bool CMoviePreviewWnd::IsScrollBarEnabled(int bar) const
{
    return BarOf(bar).visible;
}
bool CMoviePreviewWnd::IsScrollBarVisible(int bar) const
{
    return BarOf(bar).visible;
}
int CMoviePreviewWnd::GetScrollPos(int bar) const
{
    return BarOf(bar).pos;
}
int CMoviePreviewWnd::GetScrollLimit(int bar) const
{
    const Bar& b = BarOf(bar);
    // The last position that still shows a full page, by the Win32 rule: maximum 799 with page 400
    // gives 799 - 399 = 400. A page of 0 leaves the maximum itself.
    return std::max(b.maximum - std::max(b.page - 1, 0), 0);
}

// The window's own bars: enabling one shows it, as the style bit says.
void CMoviePreviewWnd::EnableScrollBarCtrl(int bar, bool enable)
{
    ShowScrollBar(bar, enable);
}

void CMoviePreviewWnd::ShowScrollBar(int which, bool show)
{
    Bar& bar = BarOf(which);
    const DWORD bit = which == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
    // Done before the early return, so the style bits follow even when the bar's visibility is
    // already right, as at WM_CREATE. ScrollBy and OnMouseWheel read these bits.
    ModifyStyle(show ? 0 : bit, show ? bit : 0);
    if (bar.visible == show)
        return;
    bar.visible = show;
    // A hidden bar goes back to 0, so a picture that fits again does not keep an old offset.
    if (!show)
        bar.pos = 0;
    LayoutScrollBars();
}

void CMoviePreviewWnd::LayoutScrollBars()
{
    QWidget* widget = GetWidget();
    if (!widget)
        return;
    const int vbar = GetSystemMetrics(SM_CXVSCROLL), hbar = GetSystemMetrics(SM_CYHSCROLL);
    const int width = widget->width(), height = widget->height();
    if (m_hBar.control) {
        // Each bar stops short of the corner when the other is visible: at a width of 400 with
        // 17-pixel bars, the horizontal one is 383 long. Showing or hiding one bar therefore means
        // laying out both.
        m_hBar.control->setGeometry(0, height - hbar, width - (m_vBar.visible ? vbar : 0), hbar);
        m_hBar.control->setVisible(m_hBar.visible);
        // Raised above its sibling widgets, so that nothing placed in the window later covers the
        // bar.
        m_hBar.control->raise();
    }
    if (m_vBar.control) {
        m_vBar.control->setGeometry(width - vbar, 0, vbar, height - (m_hBar.visible ? hbar : 0));
        m_vBar.control->setVisible(m_vBar.visible);
        m_vBar.control->raise();
    }
}

void CMoviePreviewWnd::SetScrollRange(int which, int maximum, int page)
{
    Bar& bar = BarOf(which);
    bar.maximum = maximum;
    bar.page = page;
    // Maximum and page must be stored before this, since GetScrollLimit reads both.
    bar.pos = std::clamp(bar.pos, 0, GetScrollLimit(which));
    if (bar.control) {
        // The Bar record holds the real position and the control only shows it, so changes made
        // from here are not signalled back.
        const QSignalBlocker block(bar.control);
        bar.control->setRange(0, GetScrollLimit(which));
        bar.control->setPageStep(std::max(page, 1));
        bar.control->setSingleStep(which == SB_HORZ ? m_nLineX : m_nLineY);
        bar.control->setValue(bar.pos);
    }
}

void CMoviePreviewWnd::SetScrollPos(int which, int pos)
{
    Bar& bar = BarOf(which);
    // Taken as it is, without a range check; ScrollBy clamps the position before it calls this.
    bar.pos = pos;
    if (bar.control) {
        const QSignalBlocker block(bar.control);
        bar.control->setValue(pos);
    }
}

void CMoviePreviewWnd::GetScrollBarSizes()
{
    const int border = (GetStyle() & WS_BORDER) ? 1 : 0;
    m_nVScrollWidth = GetSystemMetrics(SM_CXVSCROLL) - border;
    m_nHScrollHeight = GetSystemMetrics(SM_CYHSCROLL) - border;
}

// Decides which bars the unscaled picture needs, sets their ranges, and crops the video to the
// visible part. It uses the size left by ComputePictureRect, so it has to run after it.
void CMoviePreviewWnd::UpdateScrollBars()
{
    if (m_bScrollGuard)
        return;
    m_bScrollGuard = 1;
    CComPtr<IBasicVideo> video;
    {
        CComPtr<IGraphBuilder> graph;
        if (SUCCEEDED(GetFilterGraph(&graph, false)) && graph)
            graph->QueryInterface(__uuidof(IBasicVideo), reinterpret_cast<void**>(&video));
    }
    const int sizeX = m_nWidth, sizeY = m_nHeight;
    GetScrollBarSizes();
    QWidget* widget = GetWidget();
    const int fullW = widget ? widget->width() : 0, fullH = widget ? widget->height() : 0;
    bool needH = false, needV = false;
    // No bars in shrink mode, for an empty picture, or in a window too small to hold the bars
    // themselves.
    if (!m_bShrinkToFit && sizeX >= 1 && sizeY >= 1 && fullW > m_nVScrollWidth && fullH > m_nHScrollHeight) {
        needH = sizeX > fullW;
        needV = sizeY > fullH;
        // One bar can make the other necessary. With 17-pixel bars in a 400 x 300 window, a 500 x
        // 290 picture needs the horizontal bar; that leaves 283 rows, so the vertical one is
        // needed too.
        if (needH && !needV)
            needV = sizeY > fullH - m_nHScrollHeight;
        if (needV && !needH)
            needH = sizeX > fullW - m_nVScrollWidth;
    }
    const int oldX = m_hBar.pos, oldY = m_vBar.pos;
    ShowScrollBar(SB_HORZ, needH);
    ShowScrollBar(SB_VERT, needV);
    RECT client{};
    // Read after the bars have been switched, because the page of each is what the other leaves
    // free.
    GetClientRect(&client);
    const int cw = client.right, ch = client.bottom;
    if (needH) {
        // The old position goes in before SetScrollRange, which clamps it to the new limit. For a
        // picture 500 wide in a client of 383, the limit is 499 - 382 = 117, so an old position of
        // 150 becomes 117.
        m_hBar.pos = oldX;
        SetScrollRange(SB_HORZ, sizeX - 1, cw);
    }
    if (needV) {
        m_vBar.pos = oldY;
        SetScrollRange(SB_VERT, sizeY - 1, ch);
    }
    if (video) {
        if (needH || needV) {
            // Source and destination get the same size, so the visible part is shown unscaled. An
            // axis without a bar starts at 0.
            const int w = std::min(sizeX, cw), h = std::min(sizeY, ch);
            const int x = needH ? std::clamp(m_hBar.pos, 0, std::max(sizeX - cw, 0)) : 0;
            const int y = needV ? std::clamp(m_vBar.pos, 0, std::max(sizeY - ch, 0)) : 0;
            video->SetSourcePosition(x, y, w, h);
            video->SetDestinationPosition(0, 0, w, h);
        } else {
            // Without bars the whole picture is shown again, which undoes any earlier crop.
            video->SetDefaultSourcePosition();
            video->SetDefaultDestinationPosition();
        }
    }
    m_bScrollGuard = 0;
}

// Moves both axes by up to dx and dy and tells whether anything moved. With apply the video's
// source rectangle moves along; without it just the bar positions change.
bool CMoviePreviewWnd::ScrollBy(int dx, int dy, bool apply)
{
    const DWORD style = GetStyle();
    // An axis with neither a visible bar nor its style bit cannot be scrolled.
    if (!m_hBar.visible && !(style & WS_HSCROLL))
        dx = 0;
    if (!m_vBar.visible && !(style & WS_VSCROLL))
        dy = 0;
    const int x = std::clamp(m_hBar.pos + dx, 0, GetScrollLimit(SB_HORZ));
    const int y = std::clamp(m_vBar.pos + dy, 0, GetScrollLimit(SB_VERT));
    // The distance left after clamping: from position 100 with a limit of 117, a request for 50
    // moves 17. The source rectangle is shifted by this amount, so it stays in step with the bar.
    const int movedX = x - m_hBar.pos, movedY = y - m_vBar.pos;
    if (movedX == 0 && movedY == 0)
        return false;
    if (apply) {
        CComPtr<IGraphBuilder> graph;
        if (SUCCEEDED(GetFilterGraph(&graph, false)) && graph)
            if (CComQIPtr<IBasicVideo> video(graph.p); video) {
                LONG l = 0, t = 0, w = 0, h = 0;
                video->GetSourcePosition(&l, &t, &w, &h);
                video->SetSourcePosition(l + movedX, t + movedY, w, h);
                video->SetDestinationPosition(0, 0, w, h);
            }
    }
    if (movedX)
        SetScrollPos(SB_HORZ, x);
    if (movedY)
        SetScrollPos(SB_VERT, y);
    return true;
}

void CMoviePreviewWnd::OnScroll(int which, int code, int thumb)
{
    if (m_bShrinkToFit)
        return;
    const Bar& bar = BarOf(which);
    const int line = which == SB_HORZ ? m_nLineX : m_nLineY;
    const int page = which == SB_HORZ ? m_nPageX : m_nPageY;
    int delta = 0;
    switch (code) {
    case SB_LINEUP:
        delta = -line;
        break;
    case SB_LINEDOWN:
        delta = line;
        break;
    case SB_PAGEUP:
        delta = -page;
        break;
    case SB_PAGEDOWN:
        delta = page;
        break;
    case SB_THUMBTRACK:
        // Each code becomes a distance from the current position, so a dragged thumb at 80 with
        // the bar at 50 gives 30. ScrollBy then does the clamping for all of them.
        delta = thumb - bar.pos;
        break;
    case SB_TOP:
        delta = -bar.pos;
        break;
    case SB_BOTTOM:
        delta = GetScrollLimit(which) - bar.pos;
        break;
    default:
        return;
    }
    if (ScrollBy(which == SB_HORZ ? delta : 0, which == SB_VERT ? delta : 0, true))
        UpdateWindow();
}

void CMoviePreviewWnd::OnMouseWheel(UINT keys, short delta)
{
    if (m_bShrinkToFit)
        return;
    // The wheel scrolls up and down where it can. Ctrl switches to sideways when the horizontal
    // bar is visible, and without vertical scrolling the wheel goes sideways too.
    const bool vertical = (m_vBar.visible || (GetStyle() & WS_VSCROLL)) && !(m_hBar.visible && (keys & MK_CONTROL));
    const int page = vertical ? m_nPageY : m_nPageX;
    const int line = vertical ? m_nLineY : m_nLineX;
    // Three lines for each notch of 120. The sign is turned because rolling forward is positive
    // but moves towards position 0: 120 gives -3, which with a line of 10 and a page of 100
    // scrolls by -30.
    const int lines = MulDiv(-delta, 3, 120);
    int amount = 0;
    if (lines == -1)
        amount = delta > 0 ? -page : page;
    else
        amount = std::clamp(lines * line, -page, page);
    if (vertical ? ScrollBy(0, amount, true) : ScrollBy(amount, 0, true))
        UpdateWindow();
}

// ---- graph events ----

LRESULT CMoviePreviewWnd::OnGraphNotify()
{
    CComPtr<IMediaEventEx> events;
    if (FAILED(GetMediaEventEx(&events)) || !events)
        return 0;
    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    // One notification may stand for several queued events, so the queue is read with no waiting
    // until it is empty.
    while (events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
        // The parameters can be released at once because the tests below look at the code alone.
        events->FreeEventParams(code, p1, p2);
        // The renderer has a new drawing device, so the picture is placed again.
        if (code == EC_VMR_RENDERDEVICE_SET)
            UpdateVideoWindow(false, false);
        if (code == EC_COMPLETE || code == EC_USERABORT) {
            if (m_pCallback)
                m_pCallback->OnPlaybackComplete();
            // Reaching the end and a user abort are reported alike, and reading stops there;
            // events still queued wait for a later notification.
            break;
        }
    }
    return 0;
}
