/*
 * Creates the tip's windows, keeps its settings and tools, and prepares the record of the tip to
 * show. Create has to come first, because showing without a window does nothing; it also makes the
 * two timers, which both end in OnTimer. The ShowTipAt overloads all lead to ShowRecordAt, which
 * stores the record as current and calls the show step directly. Settings exist as defaults and
 * per tool, and mask bits in a tool's record tell which of its groups override the defaults. The
 * tip window keeps no content and passes painting, mouse moves and focus loss back to CQVXToolTip.
 */
#include <controls/QVXGDI.h>
#include <controls/ToolTip.h>
#include <controls/ToolTip_p.h>

#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/Painting.h>
#include <platform/win/ui/Wnd.h>

#include <utility/SystemInfo.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <memory>

namespace QVXCtrl {

namespace {

// Shared by all tips of the process. While it is empty, the real screen is read.
CQVXToolTip::ScreenGrabber g_grabber;

QImage GrabScreen(const QRect& rect)
{
    if (g_grabber)
        return g_grabber(rect);
    // Without a grabber only the X11 platform is asked for screen pixels; on others the result is
    // a null image.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QImage();
    // The centre decides which screen is read. A centre outside every screen falls back to the
    // primary one.
    QScreen* screen = QGuiApplication::screenAt(rect.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QImage();
    // grabWindow counts from the screen's own corner: x 2000 on a screen that starts at 1920
    // becomes 80.
    const QRect local = rect.translated(-screen->geometry().topLeft());
    return screen->grabWindow(0, local.x(), local.y(), rect.width(), rect.height()).toImage();
}

// Must name the same sources as GrabScreen, since Create makes the window translucent when no
// ground can be read.
bool UsesGround()
{
    return g_grabber || QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

// ---- the tip window ----

CQVXToolTipWindow::CQVXToolTipWindow(CQVXToolTip* tip, QWidget* owner)
    : QWidget(owner ? owner->window() : nullptr,
              Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint),
      m_tip(tip)
{
    setObjectName(QStringLiteral("CQVXTooltip"));
    setProperty("tavex.class", QStringLiteral("CQVXTooltip"));
    // Showing the tip must not take the activation from the window the user works in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, Qt reports moves only while a button is held.
    setMouseTracking(true);
    tavex::win::SetWidgetStyle(this, WS_POPUP);
    tavex::win::SetWidgetExStyle(this, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
}

void CQVXToolTipWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_tip)
        m_tip->Paint(painter);
}

void CQVXToolTipWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_tip)
        m_tip->OnWindowMouseMove(event->position().toPoint());
}

void CQVXToolTipWindow::focusOutEvent(QFocusEvent*)
{
    if (m_tip)
        m_tip->Pop();
}

bool CQVXToolTipWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Close:
        // Hiding and deleting stay with the tooltip, which keeps its own pointer to this window
        // and its timers.
        event->ignore(); // WM_CLOSE is ignored
        return true;
    case QEvent::ApplicationFontChange:
    case QEvent::ApplicationPaletteChange:
        // The markup's font is a copy, so it has to be read again. The event then goes on to
        // QWidget as usual.
        if (m_tip)
            m_tip->LoadFont();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// ---- the outline ----

COutlineTipTarget::~COutlineTipTarget()
{
    Destroy();
}

BOOL COutlineTipTarget::Create(QWidget* owner, const RECT& target)
{
    // A repeated call replaces the old outline, so there is at most one.
    Destroy();
    auto* window = new QWidget(owner ? owner->window() : nullptr);
    MakeTopmostPopup(window);
    window->setObjectName(QStringLiteral("COutlineTipTarget"));
    window->setWindowTitle(QStringLiteral("highlight"));
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, ColorFromRef(0x2AB1FE));
    window->setPalette(palette);
    const QRect rect(target.left, target.top, target.right - target.left, target.bottom - target.top);
    window->setGeometry(rect);
    // A frame four pixels wide.
    QRegion frame(0, 0, rect.width(), rect.height());
    // Cutting out the middle keeps the target visible: a target of 100 by 40 gets a hole of 92 by
    // 32. One no more than eight pixels wide or high has no hole and is covered whole.
    frame = frame.subtracted(QRegion(4, 4, rect.width() - 8, rect.height() - 8));
    window->setMask(frame);
    // The window stays hidden until Show.
    m_window = window;
    return TRUE;
}

void COutlineTipTarget::Show()
{
    if (m_window) {
        m_window->show();
        m_window->raise();
    }
}

void COutlineTipTarget::Hide()
{
    if (m_window)
        m_window->hide();
}

void COutlineTipTarget::Destroy()
{
    // Deleting null does nothing, so this may be called at any time and more than once.
    delete m_window.data();
    m_window = nullptr;
}

// ---- the tooltip ----

CQVXToolTip::CQVXToolTip() : m_outlineWindow(std::make_unique<COutlineTipTarget>())
{
    SetDefaultColors();
    SetDefaultSizes(TRUE);
}

CQVXToolTip::~CQVXToolTip()
{
    // Called here as well as in DestroyWindow, which returns early when there is no window.
    RemoveHooks();
    DestroyWindow();
    // Only an icon loaded from a resource id belongs to the tip; a handle passed in by the caller
    // is not destroyed.
    if (m_loadedIcon)
        DestroyIcon(m_loadedIcon);
    m_tools.clear();
    m_markup.m_names.clear();
}

void CQVXToolTip::SetScreenGrabber(ScreenGrabber grabber)
{
    // Set this before Create, which decides once whether the window is translucent.
    g_grabber = std::move(grabber);
}

QImage CQVXToolTip::GrabGround(const QRect& screenRect)
{
    return GrabScreen(screenRect);
}

BOOL CQVXToolTip::Create(BOOL balloon, const RECT& target, BOOL closeBox, BOOL outline)
{
    return Create(static_cast<QWidget*>(nullptr), balloon, target, closeBox, outline);
}

BOOL CQVXToolTip::Create(CWnd* owner, BOOL balloon, const RECT& target, BOOL closeBox, BOOL outline)
{
    return Create(owner ? owner->GetWidget() : nullptr, balloon, target, closeBox, outline);
}

BOOL CQVXToolTip::Create(QWidget* owner, BOOL balloon, const RECT& target, BOOL closeBox, BOOL outline)
{
    m_owner = owner;
    // A second call fails until DestroyWindow has run. Widgets need a QApplication, so a program
    // without one gets FALSE too.
    if (m_window || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return FALSE;
    auto* window = new CQVXToolTipWindow(this, owner);
    m_translucent = !UsesGround();
    window->setAttribute(Qt::WA_TranslucentBackground, m_translucent);
    m_window = window;
    // Both timers are children of the window and are deleted with it. The window is also the
    // context of the connections, so no lambda runs with this tip after the window has gone.
    m_showTimer = new QTimer(window);
    m_showTimer->setSingleShot(true);
    QObject::connect(m_showTimer, &QTimer::timeout, window, [this] { OnTimer(QVXTT_TIMER_SHOW); });
    // Not single-shot: it fires again until it is stopped.
    m_hideTimer = new QTimer(window);
    QObject::connect(m_hideTimer, &QTimer::timeout, window, [this] { OnTimer(QVXTT_TIMER_HIDE); });
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, window, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            Pop();
    });
    LoadFont();
    // Replaces all the sizes, so SetSize must come after Create. Colours and delays set earlier
    // are kept.
    SetDefaultSizes(balloon);
    m_target = target;
    m_targetRegion.CreateRectRgnIndirect(target);
    m_closeBox = closeBox;
    m_outline = outline;
    m_outlineWindow->Destroy();
    if (outline)
        m_outlineWindow->Create(owner, target);
    return TRUE;
}

BOOL CQVXToolTip::DestroyWindow()
{
    if (!m_window)
        return FALSE;
    RemoveHooks();
    m_outlineWindow->Destroy();
    QWidget* window = m_window.data();
    // The members are cleared before the delete, so code reached while the window is being
    // destroyed finds no window.
    m_window = nullptr;
    m_showTimer = m_hideTimer = nullptr;
    delete window;
    m_current = m_shownLast = -1;
    m_tipShown = false;
    return TRUE;
}

void CQVXToolTip::LoadFont()
{
    m_markup.m_font = GetStatusBarLogFont();
    // A weight of 0 leaves the choice to the system, but the bold tag doubles the base weight, and
    // twice 0 would not be bold.
    if (m_markup.m_font.lfWeight == 0)
        m_markup.m_font.lfWeight = 400;
}

void CQVXToolTip::SetDefaultColors()
{
    // COLORREF values have blue in the high byte and red in the low one, so 0x0000FF is red.
    static const COLORREF table[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
                                       0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xC0C0C0, 0xFFFFFF};
    for (int i = 0; i < 16; ++i)
        m_markup.m_colors[i] = table[i];
    // Entry 16 has no default of its own: black until set.
    m_markup.m_colors[17] = GetSysColor(COLOR_INFOTEXT);
    // Entries 18 to 20 are also the default start, middle and end colours of the background;
    // SetColors writes them and ApplyDefaults reads them.
    m_markup.m_colors[18] = m_markup.m_colors[19] = m_markup.m_colors[20] = GetSysColor(COLOR_INFOBK);
    m_markup.m_colors[21] = 0xEE0000;
    m_markup.m_colors[22] = 0x8B1A55;
    m_markup.m_colors[23] = 0x0000FF;
    m_markup.m_colors[24] = GetSysColor(COLOR_BTNSHADOW);
    m_markup.m_colors[25] = GetSysColor(COLOR_INFOTEXT);
}

void CQVXToolTip::SetDefaultSizes(BOOL balloon)
{
    static const int withBalloon[11] = {16, 16, 12, 12, 4, 4, 12, 16, 16, 1, 1};
    static const int plain[11] = {0, 0, 3, 1, 0, 0, 0, 0, 0, 1, 1};
    for (int i = 0; i < 11; ++i)
        m_sizes[i] = balloon ? withBalloon[i] : plain[i];
}

void CQVXToolTip::SetColor(int index, COLORREF colour)
{
    if (index >= 0 && index < 26)
        m_markup.m_colors[index] = colour;
}

void CQVXToolTip::SetSize(int index, int value)
{
    if (index >= 0 && index < 11)
        m_sizes[index] = value;
}

void CQVXToolTip::SetDelayTime(DWORD kind, UINT ms)
{
    // Other kinds are ignored without notice.
    if (kind == 2)
        m_hideDelay = ms;
    else if (kind == 3)
        m_initialDelay = ms;
}

void CQVXToolTip::SetBehavior(DWORD flags, DWORD mask, int tool)
{
    if (tool >= 0 && tool < GetToolCount()) {
        tagQVXTOOLTIP_INFO& t = m_tools[static_cast<size_t>(tool)];
        // A tool without a behaviour of its own starts from the default and is independent of it
        // from then on.
        const DWORD old = (t.mask & QVXTT_MASK_BEHAVIOR) ? t.behavior : m_behavior;
        // Bits in the mask are cleared and then the flags are set: old 5, mask 4 and flags 2 give
        // 3. Flags outside the mask are set too.
        t.behavior = flags | (old & ~mask);
        t.mask |= QVXTT_MASK_BEHAVIOR;
    } else {
        // An index outside the list, such as -1, addresses the default for all tools. The other
        // setters with a tool index do the same.
        m_behavior = flags | (m_behavior & ~mask);
    }
}

void CQVXToolTip::SetDirection(DWORD direction, int tool)
{
    // Only directions 0 to 3 are taken; others leave the setting as it is.
    if (direction >= 4)
        return;
    if (tool >= 0 && tool < GetToolCount()) {
        m_tools[static_cast<size_t>(tool)].direction = direction;
        m_tools[static_cast<size_t>(tool)].mask |= QVXTT_MASK_DIRECTION;
    } else {
        m_direction = direction;
    }
}

void CQVXToolTip::SetEffect(DWORD effect, BYTE granularity, int tool)
{
    if (tool >= 0 && tool < GetToolCount()) {
        tagQVXTOOLTIP_INFO& t = m_tools[static_cast<size_t>(tool)];
        t.effect = effect;
        t.granularity = granularity;
        // The bit makes ApplyDefaults keep this tool's values, even when they are 0.
        t.mask |= QVXTT_MASK_EFFECT;
    } else {
        m_effect = effect;
        m_granularity = granularity;
    }
}

void CQVXToolTip::SetColors(COLORREF start, COLORREF middle, COLORREF end, int tool)
{
    if (tool >= 0 && tool < GetToolCount()) {
        tagQVXTOOLTIP_INFO& t = m_tools[static_cast<size_t>(tool)];
        t.startColor = start;
        t.middleColor = middle;
        t.endColor = end;
        t.mask |= QVXTT_MASK_COLORS;
    } else {
        // The defaults live in the markup's colour table, so they also change what the tags using
        // these entries show.
        m_markup.m_colors[18] = start;
        m_markup.m_colors[19] = middle;
        m_markup.m_colors[20] = end;
    }
}

void CQVXToolTip::SetHoverFlags(DWORD flags, int tool)
{
    if (tool >= 0 && tool < GetToolCount()) {
        m_tools[static_cast<size_t>(tool)].hoverFlags = flags;
        m_tools[static_cast<size_t>(tool)].mask |= QVXTT_MASK_HOVER;
    } else {
        m_hoverFlags = flags;
    }
}

void CQVXToolTip::SetNotify(BOOL notify)
{
    // Needs the owner given to Create; without one, or with FALSE, the notify handle is cleared.
    m_notify = notify && m_owner ? reinterpret_cast<HWND>(m_owner.data()) : nullptr;
}

int CQVXToolTip::AddTool(const tagQVXTOOLTIP_INFO& tool)
{
    m_tools.push_back(tool);
    return GetToolCount() - 1;
}

BOOL CQVXToolTip::GetTool(int index, tagQVXTOOLTIP_INFO& tool) const
{
    if (index < 0 || index >= GetToolCount())
        return FALSE;
    // The caller gets a copy; changes to it reach the list only through SetTool.
    tool = m_tools[static_cast<size_t>(index)];
    return TRUE;
}

void CQVXToolTip::SetTool(int index, const tagQVXTOOLTIP_INFO& tool)
{
    if (index >= 0 && index < GetToolCount())
        m_tools[static_cast<size_t>(index)] = tool;
}

void CQVXToolTip::RemoveAllTools()
{
    m_tools.clear();
}

void CQVXToolTip::AddNamedImage(const tagQVXTOOLTIP_NAME_RES& image)
{
    m_markup.m_names.push_back(image);
}

void CQVXToolTip::RemoveAllNamedImages()
{
    m_markup.m_names.clear();
}

void CQVXToolTip::SetImageList(CImageList* list, int width, int height)
{
    // Only the pointer is kept, so the list must outlive its use here. Its images are scaled to
    // this size, and a width or height of 0 draws none of them.
    m_markup.m_imageList = list;
    m_markup.m_imageWidth = width;
    m_markup.m_imageHeight = height;
}

SIZE CQVXToolTip::DrawMarkup(QPainter* dc, int left, int top, int right, int bottom, const CString& text, BOOL measure)
{
    return m_markup.DrawMarkup(dc, left, top, right, bottom, text, measure);
}

QPoint CQVXToolTip::ToScreen(POINT anchor) const
{
    QWidget* owner = m_owner.data();
    // The anchor counts from the owner only while that is on screen. With a hidden, minimised or
    // absent owner it is taken as a screen position already.
    if (owner && owner->isVisible() && !owner->isMinimized())
        return owner->mapToGlobal(QPoint(anchor.x, anchor.y));
    return QPoint(anchor.x, anchor.y);
}

void CQVXToolTip::ShowTipAt(POINT anchor, const CString& text, HICON icon)
{
    tagQVXTOOLTIP_INFO tip;
    tip.text = text;
    tip.hIcon = icon;
    ShowRecordAt(anchor, tip);
}

void CQVXToolTip::ShowRecordAt(POINT anchor, tagQVXTOOLTIP_INFO tip)
{
    if (!m_window)
        return;
    QWidget* window = m_owner ? m_owner->window() : QApplication::activeWindow();
    tip.hWnd = reinterpret_cast<HWND>(window);
    m_shownLast = -1;
    // Marks a tip shown by call, which has no place in the tool list; -1 means no tool at all.
    m_current = -2;
    m_tip = tip;
    m_lastPoint = ToScreen(anchor);
    // Skips the timer and so the delay. The record and the point are stored before this, so the
    // show step finds them ready.
    OnTimer(QVXTT_TIMER_SHOW);
}

void CQVXToolTip::ShowTipAt(POINT anchor, const CString& text, UINT iconId)
{
    // The icon is kept until the next tip loads one.
    if (m_loadedIcon)
        DestroyIcon(m_loadedIcon);
    // Id 0 also resets the member, so the handle destroyed above is not used again.
    m_loadedIcon = iconId ? LoadIconResource(iconId) : nullptr;
    ShowTipAt(anchor, text, m_loadedIcon);
}

void CQVXToolTip::ShowTipAt(POINT anchor, const CString& text, const QVXGDIPlus::BitmapResource* image)
{
    tagQVXTOOLTIP_INFO tip;
    tip.text = text;
    // Only the pointer goes into the record, so the resource must live as long as the tip may be
    // painted.
    tip.image = image;
    ShowRecordAt(anchor, tip);
}

// Fills each group whose mask bit is missing, whatever the record held there. Activation has no
// bit and comes from the tooltip every time.
void CQVXToolTip::ApplyDefaults(tagQVXTOOLTIP_INFO& tip) const
{
    if (!(tip.mask & QVXTT_MASK_BEHAVIOR))
        tip.behavior = m_behavior;
    if (!(tip.mask & QVXTT_MASK_EFFECT)) {
        tip.effect = m_effect;
        tip.granularity = m_granularity;
    }
    if (!(tip.mask & QVXTT_MASK_COLORS)) {
        tip.startColor = m_markup.m_colors[18];
        tip.middleColor = m_markup.m_colors[19];
        tip.endColor = m_markup.m_colors[20];
    }
    if (!(tip.mask & QVXTT_MASK_DIRECTION))
        tip.direction = m_direction;
    if (!(tip.mask & QVXTT_MASK_HOVER))
        tip.hoverFlags = m_hoverFlags;
    tip.activate = m_activateOnShow;
}

bool CQVXToolTip::IsTipVisible() const
{
    return m_window && m_window->isVisible();
}

} // namespace QVXCtrl
