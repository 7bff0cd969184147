/*
 * Paints and colours a form and its controls through Win32-style messages on top of Qt widgets.
 * The form answers the WM_CTLCOLOR messages with a hollow brush for controls inside its gradient
 * band and the window brush for the others, and RefreshControlColors pushes those answers into the
 * widgets again after a scroll or a change of the band. The self-sizing static funnels its changes
 * of options, font, focus and size through Refresh. CNoEdit builds on CColorEdit's colours but
 * keeps its real window disabled and paints the text itself, so its own flag decides whether it
 * looks enabled.
 */
#include <controls/AdvFormView.h>

#include <platform/win/ui/Gdi.h>
#include <platform/win/ui/GdiObjects.h>

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTextLayout>
#include <QWidget>

using QVXCtrl::QVXGDI::FontMgr;

namespace {
// Option bits of CAdvStatic; they combine, so 0x0F is focus rectangle, width, height and underline
// without kWhilePressed. SizeWindowToText tests one more bit, 0x20, by its number.
constexpr DWORD kFocusRect = 0x01, kWidth = 0x02, kHeight = 0x04, kUnderline = 0x08, kWhilePressed = 0x10;
constexpr DWORD WS_EX_TRANSPARENT_ = 0x00000020;
constexpr DWORD ES_CENTER_ = 0x1, ES_RIGHT_ = 0x2, ES_MULTILINE_ = 0x4;
} // namespace

// ---- SizeWindowToText ----

void SizeWindowToText(CWnd* window, bool width, bool height, DWORD options)
{
    // A null window, or one without a widget, is left alone, as is a call that asks for neither
    // dimension.
    QWidget* w = window ? window->GetWidget() : nullptr;
    if (!w || (!width && !height))
        return;
    const QFont font = FontMgr::GetFont(window)->qt();
    const QFontMetrics metrics(font);
    const QString text = window->GetWindowText().toQString();
    const QSize extent = metrics.size(Qt::TextSingleLine, text);
    // Wrapping is measured at the present width, at least 1 pixel, with 10000 as a height the text
    // is not expected to reach.
    const QRect wrapped = metrics.boundingRect(QRect(0, 0, std::max(w->width(), 1), 10000), Qt::TextWordWrap, text);
    QSize size = w->size();
    // One spare pixel is added to each measured dimension: text 80 wide gives 81, or 97 with
    // option 0x20.
    if (width)
        size.setWidth(extent.width() + 1 + ((options & 0x20) ? 16 : 0));
    // A window whose width follows the text holds it on one line, so the single-line height
    // applies; the wrapped height counts only when the width stays.
    if (height)
        size.setHeight((width ? extent.height() : wrapped.height()) + 1);
    // An unchanged size is not set again, which spares a needless resize.
    if (size != w->size())
        w->resize(size);
    w->update();
}

// ---- CAdvStatic ----

void CAdvStatic::SetOptions(DWORD options)
{
    m_options = options;
    if (GetWidget())
        Refresh();
}

// Brings the window in line with its registered font and options. The font is set before sizing,
// and m_inRefresh stays set until the end, because the resize comes back here through OnEvent and
// WM_SIZE.
void CAdvStatic::Refresh()
{
    QWidget* w = GetWidget();
    if (!w)
        return;
    // Sizing the window resizes it: that WM_SIZE finds the work done.
    if (m_inRefresh)
        return;
    m_inRefresh = true;
    SetFont(FontMgr::GetFont(this), TRUE);
    if (m_options & (kWidth | kHeight))
        SizeWindowToText(this, m_options & kWidth, m_options & kHeight, m_options);
    // What shows behind a transparent static belongs to the parent, so the parent repaints that
    // area too; otherwise the previous text could remain under the new one.
    if ((GetExStyle() & WS_EX_TRANSPARENT_) && w->parentWidget())
        w->parentWidget()->update(w->geometry());
    w->update();
    m_inRefresh = false;
}

// Turns Qt's resize into the WM_SIZE that WindowProc handles, then lets the base class see the
// event as well.
bool CAdvStatic::OnEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize)
        SendMessage(WM_SIZE);
    return CStatic::OnEvent(event);
}

// Changes only the underline flag of the registered font and stores it back with FontMgr. The
// window takes the new font in Refresh, which reads it from there.
void CAdvStatic::SetUnderline(bool underline)
{
    LOGFONT font{};
    FontMgr::GetFont(this)->GetLogFont(&font);
    font.lfUnderline = underline ? 1 : 0;
    FontMgr::SetFont(this, font, false);
    Refresh();
}

void CAdvStatic::LoadLinkCursor(UINT cursorId)
{
    // A cursor resource that does not load gives a null image, and the widget then gets Qt's
    // pointing hand.
    const QImage cursor = LoadModuleImage(ImageKind::Cursor, cursorId);
    m_hasCursor = !cursor.isNull();
    if (QWidget* w = GetWidget())
        w->setCursor(m_hasCursor ? QCursor(QPixmap::fromImage(cursor)) : QCursor(Qt::PointingHandCursor));
    m_hasCursor = true;
}

void CAdvStatic::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    // StrongFocus lets the static take focus by Tab and by click. A label has no focus policy of
    // its own, and without focus PreTranslateMessage would ignore Space and Enter.
    if (QWidget* w = GetWidget())
        w->setFocusPolicy(Qt::StrongFocus);
    Refresh();
}

// Space and Enter act as a click while the static has the focus: the parent gets WM_COMMAND with
// the control's id in the low word and 0 as notification code. TRUE marks the key as consumed;
// without a parent it is consumed with no command sent.
BOOL CAdvStatic::PreTranslateMessage(MSG* msg)
{
    if (msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_SPACE || msg->wParam == VK_RETURN) && GetWidget() &&
        GetWidget()->hasFocus()) {
        if (QWidget* parent = GetWidget()->parentWidget())
            ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), 0),
                          reinterpret_cast<LPARAM>(GetWidget()));
        return TRUE;
    }
    return FALSE;
}

LRESULT CAdvStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    QWidget* w = GetWidget();
    switch (message) {
    case WM_PAINT:
        // A QPainter may open on a widget only while that widget is being painted, so a WM_PAINT
        // without a current event goes to the base class.
        if (CurrentEvent() && w) {
            QPainter painter(w);
            painter.setFont(FontMgr::GetFont(this)->qt());
            painter.setPen(w->palette().color(QPalette::WindowText));
            RECT r{0, 0, w->width(), w->height()};
            DrawText(&painter, GetWindowText(), &r, DT_WORDBREAK);
            // With kWhilePressed the focus rectangle also needs the button held down; without it,
            // focus alone is enough.
            if ((m_options & kFocusRect) && w->hasFocus() && (!(m_options & kWhilePressed) || m_pressed))
                DrawFocusRect(&painter, RECT{0, 0, w->width(), w->height()});
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        // Mouse moves arrive in a stream, and m_hover lets only the first one change the font and
        // size until WM_MOUSELEAVE clears it.
        if (!m_hover) {
            m_hover = true;
            if (m_options & kUnderline)
                SetUnderline(true);
        }
        break;
    case WM_MOUSELEAVE:
        m_hover = false;
        if (m_options & kUnderline)
            SetUnderline(false);
        return 1;
    case WM_LBUTTONDOWN:
        Default();
        SetFocus();
        // Set before the command is sent: if the handler moves the focus elsewhere, WM_KILLFOCUS
        // clears the flag and it stays cleared.
        m_pressed = true;
        SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), 0), reinterpret_cast<LPARAM>(w));
        return 0;
    case WM_LBUTTONUP:
        Default();
        m_pressed = false;
        if ((m_options & kWhilePressed) && (m_options & kUnderline))
            SetUnderline(true);
        Invalidate();
        return 0;
    case WM_SETFOCUS:
        Default();
        Refresh();
        return 0;
    case WM_KILLFOCUS:
        Default();
        m_pressed = false;
        Refresh();
        return 0;
    case WM_SIZE:
        Refresh();
        return 0;
    default:
        break;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

// ---- CAdvFormView ----

CAdvFormView::CAdvFormView(UINT templateId) : CFormView(templateId) {}

// The base class runs first so that the template's controls exist. A form without an IDC_ADV_LINK
// control simply skips the link's setup.
void CAdvFormView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    if (m_link.SubclassDlgItem(IDC_ADV_LINK, this)) {
        // Options come after subclassing, so that the Refresh inside SetOptions finds a widget to
        // size.
        m_link.SetOptions(0x0F);
        m_link.LoadLinkCursor(IDC_LINK_CURSOR);
    }
    RefreshControlColors();
}

// Controls are coloured again because a new height can move them into or out of the band. With 0
// no fade is painted.
void CAdvFormView::SetGradientHeight(int pixels)
{
    m_gradientHeight = pixels;
    RefreshControlColors();
    if (GetWidget())
        GetWidget()->update();
}

// Scrolling moves the controls, so their colours are asked for again once the base class has moved
// them.
void CAdvFormView::ScrollWindow(int dx, int dy)
{
    CFormView::ScrollWindow(dx, dy);
    RefreshControlColors();
}

// Asks the form, by WM_CTLCOLORSTATIC, how each direct child of the content widget should look,
// and applies the answer to it. The message is the same for every kind of control, and it passes
// through WindowProc to OnCtlColor.
void CAdvFormView::RefreshControlColors()
{
    if (!m_content)
        return;
    for (QWidget* control : m_content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The form may change these starting colours while it answers, so they are read back from
        // dc only after SendMessage returns.
        CtlColorDC dc{GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW)};
        CtlColorAnswer answer;
        answer.brush = reinterpret_cast<HBRUSH>(
            SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(control)));
        answer.text = dc.textColor;
        answer.back = dc.bkColor;
        answer.bkMode = dc.bkMode;
        answer.hollow = answer.brush && CBrush::FromHandle(answer.brush)->IsHollow();
        ApplyCtlColorAnswer(control, answer);
    }
}

// Chooses the brush by position. QRect's bottom() is the last row inside, hence the 1: a control
// at y 10 with height 20 ends at 30, so a band of 30 leaves it transparent and a band of 29 gives
// it the window brush.
HBRUSH CAdvFormView::OnCtlColor(CtlColorDC* dc, QWidget* control)
{
    if (control == m_link.GetWidget())
        dc->SetTextColor(m_linkColor.Resolve());
    dc->SetBkMode(TRANSPARENT);
    // The control's bottom in the form's own coordinates (the scroll
    // position added back).
    const int bottom = control->geometry().bottom() + 1;
    if (bottom > m_gradientHeight)
        return GetSysColorBrush(COLOR_WINDOW);
    return GetStockBrush(NULL_BRUSH);
}

LRESULT CAdvFormView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The range runs over the edit, list box, button, dialog, scroll bar and static messages. Both
    // parameters are used as pointers, so a zero in either sends the message to the base class.
    if (message >= WM_CTLCOLOREDIT && message <= WM_CTLCOLORSTATIC && wParam && lParam)
        return reinterpret_cast<LRESULT>(
            OnCtlColor(reinterpret_cast<CtlColorDC*>(wParam), reinterpret_cast<QWidget*>(lParam)));
    if (message == WM_ERASEBKGND && wParam) {
        auto* dc = reinterpret_cast<QPainter*>(wParam);
        CRect client;
        GetClientRect(&client);
        const int s = GetScrollPosition().y, h = m_gradientHeight;
        // The plain part starts where the scrolled band ends: height 100 and scroll 30 put it at
        // 70. A band reaching below the client area would give a negative height, which becomes 0.
        dc->fillRect(QRect(0, h - s, client.Width(), std::max(0, client.bottom - (h - s))),
                     ColorFromRef(GetSysColor(COLOR_WINDOW)));
        if (h > 0) {
            // Only the last fifth of the fade shows: a faint tint at the top.
            QLinearGradient fade(0, -s - 4 * h, 0, h - s);
            // For a band of 100 unscrolled, the fade runs from -400 to 100, so the top visible row
            // is already four fifths of the way to the window colour.
            fade.setColorAt(0, ColorFromRef(GetSysColor(COLOR_HIGHLIGHT)));
            fade.setColorAt(1, ColorFromRef(GetSysColor(COLOR_WINDOW)));
            dc->fillRect(QRect(0, -s, client.Width(), h), fade);
        }
        return TRUE;
    }
    return CFormView::WindowProc(message, wParam, lParam);
}

// ---- CColorEdit ----

void CColorEdit::SetColors(COLORREF text, COLORREF back)
{
    m_text = text;
    m_back = back;
    ApplyColors();
}

void CColorEdit::PreSubclassWindow()
{
    ApplyColors();
}

// Colours the widget directly, with the colours OnChildNotify gives when asked by message. The
// brush is a member because its handle goes out in the answer and must outlive the call.
void CColorEdit::ApplyColors()
{
    QWidget* w = GetWidget();
    if (!w)
        return;
    if (!w->isEnabled()) {
        // The parent's default colouring: the system's disabled look.
        w->setPalette(QPalette());
        return;
    }
    m_brush.CreateSolidBrush(BackColor());
    CtlColorAnswer answer;
    answer.text = TextColor();
    answer.back = BackColor();
    answer.brush = m_brush;
    ApplyCtlColorAnswer(w, answer);
}

BOOL CColorEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message >= WM_CTLCOLOREDIT && message <= WM_CTLCOLORSTATIC && wParam) {
        // FALSE declines the message, so a disabled edit does not impose its own colours.
        if (!IsWindowEnabled())
            return FALSE;
        auto* dc = reinterpret_cast<CtlColorDC*>(wParam);
        dc->SetBkColor(BackColor());
        dc->SetTextColor(TextColor());
        m_brush.CreateSolidBrush(BackColor());
        if (result)
            *result = reinterpret_cast<LRESULT>(static_cast<HBRUSH>(m_brush));
        return TRUE;
    }
    return CEdit::OnChildNotify(message, wParam, lParam, result);
}

// ---- CNoEdit ----

BOOL CNoEdit::EnableWindow(BOOL enable)
{
    // The caller gets the earlier logical state back. The real window stays disabled whatever is
    // asked, and only m_enabled decides whether WindowProc paints the text here.
    const BOOL was = m_enabled ? TRUE : FALSE;
    m_enabled = enable != FALSE;
    CWnd::EnableWindow(FALSE);
    if (GetWidget())
        GetWidget()->update();
    return was;
}

void CNoEdit::PreSubclassWindow()
{
    // Colours go on before the window is disabled; in the other order ApplyColors would find a
    // disabled widget and reset its palette.
    CColorEdit::PreSubclassWindow();
    CWnd::EnableWindow(FALSE);
}

// Counts in fit how many leading characters the area holds, then shortens the text if some are
// left over. Text that fits, the empty one included, comes back unchanged.
QString CNoEdit::FitText(const QString& text, const QFont& font, const QRect& area, bool multiline)
{
    int fit = 0;
    if (!multiline) {
        const QFontMetrics metrics(font);
        // Longer and longer beginnings are measured whole, so kerning between characters is
        // counted.
        while (fit < text.size() && metrics.horizontalAdvance(text.left(fit + 1)) <= area.width())
            ++fit;
    } else {
        QTextLayout layout(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        double y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(area.width());
            if (y + line.height() > area.height())
                break;
            y += line.height();
            fit = line.textStart() + line.textLength();
        }
        layout.endLayout();
    }
    if (fit >= text.size())
        return text;
    // Cut to the count less one, its last three characters dots; fewer than
    // four fit: as many dots as fit.
    if (fit >= 4)
        return text.left(fit - 4) + QStringLiteral("...");
    return QString(fit, QLatin1Char('.'));
}

void CNoEdit::PaintBackground(QPainter* dc, const RECT& client)
{
    FillSolidRect(dc, client, BackColor());
}

void CNoEdit::PaintText(QPainter* dc)
{
    QWidget* w = GetWidget();
    const DWORD style = GetStyle();
    // The formatting rectangle: the edit's text area.
    QRect area = w->rect().adjusted(2, 1, -2, -1);
    if (auto* line = qobject_cast<QLineEdit*>(w))
        area = line->rect().marginsRemoved(line->textMargins()).adjusted(2, 1, -2, -1);
    // The parent's font is used when there is a parent. FitText and the painter must share the
    // same font and area, or the cut would not match what is drawn.
    const QFont font = w->parentWidget() ? w->parentWidget()->font() : w->font();
    dc->setFont(font);
    UINT format = (style & ES_CENTER_) ? DT_CENTER : (style & ES_RIGHT_) ? DT_RIGHT : DT_LEFT;
    const bool multiline = (style & ES_MULTILINE_) != 0;
    if (multiline)
        format |= DT_WORDBREAK;
    else
        format |= DT_SINGLELINE | DT_VCENTER;
    const QString shown = FitText(GetWindowText().toQString(), font, area, multiline);
    dc->setPen(ColorFromRef(TextColor()));
    RECT r = CRect(area);
    // DT_NOPREFIX draws an ampersand as itself instead of underlining the next character.
    DrawText(dc, CString(shown), &r, format | DT_NOPREFIX);
}

LRESULT CNoEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // While logically disabled, painting is left to the base class.
    if (message == WM_PAINT && CurrentEvent() && m_enabled) {
        QWidget* w = GetWidget();
        QPainter painter(w);
        PaintBackground(&painter, RECT{0, 0, w->width(), w->height()});
        PaintText(&painter);
        return 0;
    }
    return CColorEdit::WindowProc(message, wParam, lParam);
}

// ---- the no-erase subclass ----

void SubclassNoEraseBackground(CWnd* window)
{
    QWidget* w = window ? window->GetWidget() : nullptr;
    if (!w)
        return;
    // Nothing is painted under the window's own painting.
    w->setAutoFillBackground(false);
    // This attribute promises Qt that the widget paints every pixel itself; places it leaves out
    // may keep old contents.
    w->setAttribute(Qt::WA_OpaquePaintEvent, true);
    w->setProperty("tavex.noErase", true);
}
