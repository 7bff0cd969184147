/*
 * Makes a static label act as a link that opens its target through the shell. PreSubclassWindow
 * prepares text, font, cursor, size and tooltip once the label exists, and SetURL can change the
 * target before or after that. WindowProc turns mouse and focus messages into m_hover and
 * m_active, a successful OpenURL sets m_visited, and CtlColorText picks the colour from these
 * flags and m_options at the repaint that follows.
 */
#include <controls/HyperLink.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ShellExecute.h>

#include <QFontMetrics>
#include <QLabel>

namespace QVXCtrl {

// Static, so a change reaches every link at its next repaint.
COLORREF CHyperLink::s_linkColour = RGB(0, 0, 255);
COLORREF CHyperLink::s_activeColour = RGB(0, 128, 128);
COLORREF CHyperLink::s_visitedColour = RGB(128, 0, 128);
COLORREF CHyperLink::s_hoverColour = RGB(255, 0, 0);

CHyperLink::CHyperLink() = default;

CHyperLink::~CHyperLink()
{
    m_tip.DestroyWindow();
}

BOOL CHyperLink::Create(const CString& text, QWidget* parent, UINT id)
{
    return CStatic::Create(text, WS_CHILD | WS_VISIBLE | SS_NOTIFY, RECT{0, 0, 0, 0}, parent, id);
}

void CHyperLink::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    QLabel* label = GetLabel();
    if (!label)
        return;
    // Text and target stand in for each other: without a target the label's text is opened,
    // without a text the target is shown. Both must be settled before AutoSize and the tooltip use
    // them.
    if (m_target.IsEmpty())
        m_target = GetWindowText();
    if (GetWindowText().IsEmpty())
        SetWindowText(m_target);
    QFont font = label->font();
    font.setUnderline(m_options & kUnderline);
    label->setFont(font);
    label->setCursor(Qt::PointingHandCursor);
    label->setMouseTracking(true);
    label->setFocusPolicy(Qt::ClickFocus);
    AutoSize();
    m_tip.Create(label);
    m_tip.AddTool(label, m_target);
}

void CHyperLink::SetURL(const CString& target, BOOL shortTip)
{
    // Stored before the label is looked up, so a call made before the window exists still counts:
    // PreSubclassWindow finds m_target filled and keeps it.
    m_target = target;
    QLabel* label = GetLabel();
    if (!label)
        return;
    // Hidden while it is resized; shown again unless it was hidden itself
    // (a link set up before its dialog shows is not visible yet, but shows
    // with the dialog).
    const bool hidden = label->isHidden();
    label->hide();
    if (GetWindowText().IsEmpty())
        SetWindowText(target);
    AutoSize();
    QString tip = target.qt();
    if (shortTip) {
        // Blanks at the end go first, then everything from the last question mark: "page?a=1 "
        // gives "page", "a?b?c" gives "a?b". m_target keeps the full text for OpenURL.
        while (tip.endsWith(QLatin1Char(' ')))
            tip.chop(1);
        const qsizetype query = tip.lastIndexOf(QLatin1Char('?'));
        if (query >= 0)
            tip.truncate(query);
    }
    m_tip.UpdateTipText(CString(tip), label);
    label->setHidden(hidden);
}

void CHyperLink::AutoSize()
{
    QLabel* label = GetLabel();
    if (!label || !(m_options & kAutoSize))
        return;
    const QFontMetrics metrics(label->font());
    const QSize text(metrics.horizontalAdvance(label->text()), metrics.height());
    QRect rect = label->geometry();
    if (rect.isEmpty())
        rect.setSize(text);
    const DWORD style = GetStyle();
    // A label 40 high with text 16 high loses 12 above and 12 below, so the text stays where it
    // was.
    if (style & SS_CENTERIMAGE)
        rect.adjust(0, (rect.height() - text.height()) / 2, 0, -(rect.height() - text.height()) / 2);
    else
        rect.setHeight(text.height());
    // The low two bits hold the alignment. Centred, a width of 100 and a text of 60 take 20 off
    // each side; a negative shrink widens the label.
    if ((style & 0x3) == SS_CENTER) {
        const int shrink = (rect.width() - text.width()) / 2;
        rect.adjust(shrink, 0, -shrink, 0);
    } else if ((style & 0x3) == SS_RIGHT) {
        // QRect::right() is left + width - 1, hence the + 1: left 0, width 100 and text 60 give
        // left 40.
        rect.setLeft(rect.right() + 1 - text.width());
    } else {
        rect.setWidth(text.width());
    }
    const QMargins frame = label->contentsMargins();
    rect = rect.marginsAdded(frame);
    label->setGeometry(rect);
    // A layout keeps the size too.
    label->setMaximumSize(rect.size());
}

COLORREF CHyperLink::CtlColorText()
{
    // Hover goes before active, active before visited. The default options 0x55 leave only the
    // link and visited colours in use.
    if (m_hover && (m_options & kHoverColour))
        return s_hoverColour;
    if ((m_options & kNoActiveColour) || !m_active)
        return m_visited ? s_visitedColour : s_linkColour;
    return s_activeColour;
}

void CHyperLink::Relay(UINT message, LPARAM lParam)
{
    MSG msg{};
    msg.hwnd = GetSafeHwnd();
    msg.message = message;
    msg.lParam = lParam;
    m_tip.RelayEvent(&msg);
}

LRESULT CHyperLink::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    QLabel* label = GetLabel();
    switch (message) {
    case WM_MOUSEMOVE: {
        Relay(message, lParam);
        // The halves are signed: 0xFFFF is -1, a point outside the label while the mouse is
        // captured.
        const QPoint point(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))),
                           static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam))));
        if (!m_hover) {
            m_hover = true;
            Invalidate();
        } else if (label && !label->rect().contains(point)) {
            m_hover = false;
            Invalidate();
        }
        return 0;
    }
    case WM_MOUSELEAVE:
        Relay(message, lParam);
        if (m_hover) {
            m_hover = false;
            Invalidate();
        }
        return 0;
    case WM_LBUTTONDOWN:
        Relay(message, lParam);
        if (m_options & kFocusOnDown)
            SetFocus();
        if (m_options & kOpenOnDown)
            OpenURL();
        m_active = true;
        Invalidate();
        return 0;
    case WM_LBUTTONUP:
        // A press or the focus sets m_active and losing the focus clears it. With kOpenOnDown the
        // press has already opened the link.
        if (m_active && !(m_options & kOpenOnDown))
            OpenURL();
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            OpenURL();
            return 0;
        }
        break;
    case WM_SETFOCUS:
        m_active = true;
        Invalidate();
        break;
    case WM_KILLFOCUS:
        m_active = m_hover = false;
        Invalidate();
        break;
    default:
        break;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

BOOL CHyperLink::OpenURL()
{
    // ShellExecute answers with more than 32 on success; lower values are error codes, and
    // m_visited then stays as it was.
    const INT_PTR result = ShellExecuteResult(ShellExecuteW(nullptr, u"open", m_target, nullptr, nullptr, SW_SHOW));
    if (result <= 32) {
        MessageBeep(MB_ICONEXCLAMATION);
        ReportOpenError(result);
        return FALSE;
    }
    m_visited = true;
    Invalidate();
    return TRUE;
}

void CHyperLink::ReportOpenError(INT_PTR code)
{
    CString format;
    if (!format.LoadString(IDS_CANNOT_OPEN_LINK_CODE))
        format = CString(u"Can't open link (%d)"); // a module without the string
    CString text;
    text.Format(format, static_cast<int>(code));
    MessageBoxW(GetWidget() ? GetWidget()->window() : nullptr, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace QVXCtrl
