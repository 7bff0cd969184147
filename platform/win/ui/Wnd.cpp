/*
 * Lets message-based window code run on Qt widgets: Qt events and explicit sends both go through a
 * CWnd's WindowProc, and a plain message nobody handles ends in DefaultWidgetProc, which acts by
 * the widget's Qt type. A CWnd and its widget are linked both ways, by m_widget and by a dynamic
 * property, from Attach until Detach. Events arrive through an event filter that SubclassWindow
 * installs and Attach alone doesn't. The m_current fields describe the message in progress and are
 * saved and restored around each one, so handlers may send more. Style bits and ids are kept as
 * properties on the widget.
 */
#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/Wnd.h>
#include <platform/win/ui/Windowing_p.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QVariant>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Holds the address of the attached CWnd as an integer. FromHandle casts it straight back, so it
// has to be removed before the object dies.
const char* const kObjectProperty = "tavex.cwnd";
const char* const kStyleProperty = "tavex.style";
const char* const kExStyleProperty = "tavex.exstyle";
// GetDlgCtrlID prefers this to the object name, while GetDlgItemWidget searches by object name
// only, so SetDlgCtrlID writes both.
const char* const kIdProperty = "tavex.id";

// Becomes null by itself when the widget is destroyed, so a capture that was not released leaves
// no dangling pointer.
QPointer<QWidget> g_capture;
CString TextOfWidget(QWidget* widget);

// A multi-line edit's lines end in CR LF, as stored notes have them; the
// widget keeps bare line feeds.
QString FromEditLines(const QString& text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return lines;
}

// Expects bare line feeds, as the widget returns them: "a\nb" grows from 3 to 4 characters. Text
// that already has CR LF would end up with CR CR LF.
QString ToEditLines(const QString& text)
{
    QString lines = text;
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return lines;
}

// Packs x into the low word and y into the high word as signed 16-bit values, dropping fractions.
// Going through SHORT keeps negative positions, as in a drag past the left edge: (-1, 5) becomes
// 0x0005FFFF.
LPARAM PointParam(const QPointF& p)
{
    return MAKELONG(static_cast<WORD>(static_cast<SHORT>(p.x())), static_cast<WORD>(static_cast<SHORT>(p.y())));
}

// Default handling by widget type. It needs no CWnd, so plain Qt widgets answer the same messages
// as wrapped ones; a message that doesn't suit the widget's type mostly gives 0.
LRESULT DefaultWidgetProc(QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!widget)
        return 0;
    switch (message) {
    case WM_SETTEXT: {
        // The text must be zero-terminated UTF-16; a null lParam clears the text.
        const QString text = lParam ? QString::fromUtf16(reinterpret_cast<LPCWSTR>(lParam)) : QString();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(text);
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            edit->setText(text);
        else if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(text);
        else if (auto* rich = qobject_cast<QTextEdit*>(widget))
            rich->setPlainText(text);
        else if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) {
            // EN_CHANGE is for the user's edits only.
            const QSignalBlocker quiet(lines);
            lines->setPlainText(FromEditLines(text));
        } else
            widget->setWindowTitle(text);
        return TRUE;
    }
    case WM_GETDLGCODE:
        // QPushButton has to be tested before QAbstractButton, its base class, or the
        // default-button flag would be lost.
        if (auto* push = qobject_cast<QPushButton*>(widget))
            return DLGC_BUTTON | (push->isDefault() ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        if (qobject_cast<QAbstractButton*>(widget))
            return DLGC_BUTTON;
        if (qobject_cast<QLineEdit*>(widget))
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        if (qobject_cast<QPlainTextEdit*>(widget))
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | DLGC_WANTALLKEYS;
        return 0;
    case BM_SETSTYLE:
        if (auto* push = qobject_cast<QPushButton*>(widget)) {
            push->setDefault((wParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
            // The low word holds the button's own styles and is replaced; the high word with the
            // WS_ bits stays. A style of 0x50010000 set to BS_DEFPUSHBUTTON (1) becomes
            // 0x50010001.
            tavex::win::SetWidgetStyle(widget, (tavex::win::WidgetStyle(widget) & ~0xFFFFu) | (wParam & 0xFFFF));
            if (lParam)
                widget->update();
        }
        return 0;
    case BM_GETCHECK:
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            return button->isChecked() ? 1 : 0;
        return 0;
    case BM_SETCHECK:
        // Any nonzero value checks the button. Qt ignores the call for a button that isn't
        // checkable.
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setChecked(wParam != 0);
        return 0;
    case WM_SETFONT:
        if (CFont* font = CFont::FromHandle(reinterpret_cast<HFONT>(wParam)))
            widget->setFont(font->qt());
        return 0;
    // Climbs one parent at a time through the free SendMessage, so a CWnd on the way can answer.
    // If none does, the widget without a parent returns 0.
    case WM_QUERYUISTATE:
    case WM_CHANGEUISTATE:
        // Up to the top-level window, which keeps the state.
        if (QWidget* parent = widget->parentWidget())
            return SendMessage(parent, message, wParam, lParam);
        return 0;
    case WM_UPDATEUISTATE:
        // The way down: each child widget repeats this for its own children unless its CWnd
        // handles the message itself. Layouts and other non-widget children are skipped.
        for (QObject* child : widget->children())
            if (auto* w = qobject_cast<QWidget*>(child))
                SendMessage(w, message, wParam, lParam);
        return 0;
    case EM_GETSEL:
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            int start = edit->selectionStart(), end = start + edit->selectionLength();
            // Qt reports -1 when nothing is selected; the caret position then serves as both ends.
            // With a selection from 2 to 5 the result is 0x00050002, and the pointers, if given,
            // receive the full 32-bit values.
            if (start < 0)
                start = end = edit->cursorPosition();
            if (wParam)
                *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
            if (lParam)
                *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
            return MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end));
        }
        return 0;
    case EM_SETSEL:
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            const int length = static_cast<int>(edit->text().size());
            // Narrowing to LONG makes -1 come out negative whether the caller passed 0xFFFFFFFF or
            // a sign-extended 64-bit value. A negative start only drops the selection.
            int start = static_cast<int>(static_cast<LONG>(wParam));
            int end = static_cast<int>(lParam);
            if (start < 0) {
                edit->deselect();
                return 0;
            }
            // An end of -1 means the end of the text: 0 and -1 on "abcd" select all four
            // characters.
            if (end < 0 || end > length)
                end = length;
            // Qt rejects a start beyond the text, so it is clamped. A start above the end gives a
            // negative length, which Qt accepts: 5 and 2 become setSelection(5, -3) and select 2
            // to 5.
            start = qMin(start, length);
            edit->setSelection(start, end - start);
            // An empty range selects nothing and just places the caret, so 3 and 3 put it at 3.
            if (end == start)
                edit->setCursorPosition(start);
        }
        return 0;
    case EM_SCROLLCARET:
        return TRUE;
    case EM_SETREADONLY:
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            edit->setReadOnly(wParam != 0);
            // The style property is kept in step so that GetStyle reports ES_READONLY as the
            // widget behaves.
            const DWORD style = tavex::win::WidgetStyle(widget);
            tavex::win::SetWidgetStyle(widget, wParam ? style | ES_READONLY : style & ~ES_READONLY);
        }
        return TRUE;
    case EM_CHARFROMPOS:
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            // Same packing as PointParam: the words are read as signed, so points left of or above
            // the edit stay negative.
            const QPoint p(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))),
                           static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam))));
            return edit->cursorPositionAt(p);
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace

// Hands a widget's events to its CWnd. The CWnd creates it in SubclassWindow and deletes it in
// Detach, so m_owner outlives it.
class CWndEventFilter : public QObject
{
public:
    explicit CWndEventFilter(CWnd* owner) : m_owner(owner) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Accepts the subclassed widget and the one last given to RouteEventsOf. A widget routed
        // earlier still carries the filter, but its events pass through untouched.
        if (watched != m_owner->GetWidget() && watched != m_owner->m_extraSource.data())
            return false;
        // True ends the event here, so the widget's own event handler never sees it.
        return m_owner->DispatchEvent(event);
    }

private:
    CWnd* m_owner;
};

namespace tavex::win {

void ApplyMinTrackSize(CWnd& window)
{
    QWidget* widget = window.GetWidget();
    if (!widget)
        return;
    MINMAXINFO info{};
    // Filled in before the message goes out, so a window that doesn't answer keeps the system
    // minimum, and a handler may change single fields.
    info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = POINT{1 << 15, 1 << 15};
    window.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // A child widget has received the message by now, but gets no minimum size from it.
    if (!widget->isWindow())
        return;
    // Qt sizes exclude the frame, so it is taken off. With a 4-pixel frame and a 23-pixel caption,
    // a tracking minimum of 400 by 300 becomes 392 by 269. The floor of 0 keeps negative sizes
    // from Qt.
    const int width = info.ptMinTrackSize.x - 2 * GetSystemMetrics(SM_CXFRAME);
    const int height = info.ptMinTrackSize.y - GetSystemMetrics(SM_CYCAPTION) - 2 * GetSystemMetrics(SM_CYFRAME);
    widget->setMinimumSize(std::max(width, 0), std::max(height, 0));
}

// Reads the stored bits, not the widget's real state; a null widget, or one that was never given a
// style, yields 0.
DWORD WidgetStyle(const QWidget* widget)
{
    return widget ? widget->property(kStyleProperty).toUInt() : 0;
}

// Only records the bits. A caller that wants a visible effect must change the widget too, as
// ModifyStyle does for WS_DISABLED.
void SetWidgetStyle(QWidget* widget, DWORD style)
{
    if (widget)
        widget->setProperty(kStyleProperty, QVariant::fromValue<uint>(style));
}

DWORD WidgetExStyle(const QWidget* widget)
{
    return widget ? widget->property(kExStyleProperty).toUInt() : 0;
}

void SetWidgetExStyle(QWidget* widget, DWORD style)
{
    if (widget)
        widget->setProperty(kExStyleProperty, QVariant::fromValue<uint>(style));
}

// Qt subclasses of the edits and buttons count as their base type. Any other widget reports its
// tavex.class property, which reads as an empty string when unset.
CString WindowClassName(const QWidget* widget)
{
    if (!widget)
        return CString();
    if (qobject_cast<const QLineEdit*>(widget) || widget->inherits("QTextEdit") || widget->inherits("QPlainTextEdit"))
        return CString(u"Edit");
    if (qobject_cast<const QAbstractButton*>(widget))
        return CString(u"Button");
    return CString(widget->property("tavex.class").toString());
}

} // namespace tavex::win

// ---- CWnd ----

CWnd::CWnd()
{
    tavex::win::EnsureKeyTracking();
}

// Cuts the links but doesn't delete the widget; only DestroyWindow does that.
CWnd::~CWnd()
{
    Detach();
}

// Null for a widget without an attached object, since the missing property reads as 0. Callers use
// this to tell wrapped widgets from plain ones.
CWnd* CWnd::FromHandle(QWidget* widget)
{
    if (!widget)
        return nullptr;
    return reinterpret_cast<CWnd*>(widget->property(kObjectProperty).value<quintptr>());
}

// Keeps the pairing one to one: it fails for a null widget, when this object already has a widget,
// and when the widget already has an object.
BOOL CWnd::Attach(QWidget* widget)
{
    if (!widget || m_widget || FromHandle(widget))
        return FALSE;
    m_widget = widget;
    widget->setProperty(kObjectProperty, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(this)));
    return TRUE;
}

// Returns the widget, still alive, to the caller, or null if there was none or Qt has already
// destroyed it.
QWidget* CWnd::Detach()
{
    QWidget* widget = m_widget.data();
    if (widget) {
        if (m_filter) {
            widget->removeEventFilter(m_filter);
            if (m_extraSource)
                m_extraSource->removeEventFilter(m_filter);
        }
        // Setting an invalid QVariant removes the dynamic property, so FromHandle gives null from
        // here on.
        widget->setProperty(kObjectProperty, QVariant());
    }
    // Runs even when the widget is already gone. Qt drops a deleted filter from the objects that
    // carry it.
    delete m_filter;
    m_filter = nullptr;
    m_widget = nullptr;
    return widget;
}

BOOL CWnd::SubclassWindow(QWidget* widget)
{
    if (!Attach(widget))
        return FALSE;
    m_filter = new CWndEventFilter(this);
    widget->installEventFilter(m_filter);
    // Comes last, so an override can already use the widget and send messages to this object.
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    if (!parent)
        return FALSE;
    // An unknown id gives a null widget, which Attach refuses, so the result is FALSE.
    return SubclassWindow(parent->GetDlgItemWidget(static_cast<int>(id)));
}

BOOL CWnd::DestroyWindow()
{
    QWidget* widget = m_widget.data();
    if (!widget)
        return FALSE;
    // Sent while the widget is still attached, so OnDestroy can read from it. Detach then comes
    // before the delete, which keeps events of the widget's teardown away from this object.
    SendMessage(WM_DESTROY);
    Detach();
    delete widget;
    return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    QEvent* savedEvent = m_currentEvent;
    const UINT savedMessage = m_currentMessage;
    const WPARAM savedW = m_currentWParam;
    const LPARAM savedL = m_currentLParam;
    const bool savedDefaulted = m_defaulted;
    // A null event marks a plain message: DefWindowProc then carries it out through
    // DefaultWidgetProc instead of leaving it to Qt. This matters when a handler sends a message
    // while an event is being processed.
    m_currentEvent = nullptr;
    m_currentMessage = message;
    m_currentWParam = wParam;
    m_currentLParam = lParam;
    const LRESULT result = WindowProc(message, wParam, lParam);
    // Without this, a WM_KEYDOWN handler that sends WM_SETTEXT and then calls Default() would run
    // the default for WM_SETTEXT.
    m_currentEvent = savedEvent;
    m_currentMessage = savedMessage;
    m_currentWParam = savedW;
    m_currentLParam = savedL;
    m_defaulted = savedDefaulted;
    return result;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_widget)
        return FALSE;
    // Delivery waits for the event loop, and the message is dropped if the widget is gone by then.
    // The CWnd is looked up at delivery, not now. Anything lParam points to must still be valid at
    // that time.
    QPointer<QWidget> widget = m_widget;
    QMetaObject::invokeMethod(
        widget.data(),
        [widget, message, wParam, lParam] {
            if (widget)
                ::SendMessage(widget.data(), message, wParam, lParam);
        },
        Qt::QueuedConnection);
    return TRUE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // A command nobody takes goes on to DefWindowProc.
        if (OnCommand(wParam, lParam))
            return 0;
        break;
    case WM_NOTIFY: {
        LRESULT result = 0;
        if (OnNotify(wParam, lParam, &result))
            return result;
        break;
    }
    case WM_DESTROY:
        OnDestroy();
        return 0;
    // lParam carries the control's widget. When it is 0 no child is found, and the message falls
    // to the default handling.
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        // Unhandled by the parent: the control's reflected handling.
        if (CWnd* child = FromHandle(reinterpret_cast<QWidget*>(lParam)); child && child != this) {
            LRESULT result = 0;
            if (child->OnChildNotify(message, wParam, lParam, &result))
                return result;
        }
        break;
    case WM_GETFONT:
        // Without a font of its own the window answers through the default, which returns 0.
        if (m_font)
            return reinterpret_cast<LRESULT>(static_cast<HFONT>(*m_font));
        break;
    default:
        break;
    }
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Qt's handling runs only after the handler has returned, so code that follows a base-class
    // call in a handler runs before the widget has painted or taken the key.
    if (m_currentEvent) {
        // Qt does what the window would have done with the event.
        m_defaulted = true;
        return 0;
    }
    return DefaultWidgetProc(m_widget.data(), message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    // Repeats the message as it arrived; arguments a handler has changed locally have no effect.
    // Meaningful only while a message is being handled.
    return DefWindowProc(m_currentMessage, m_currentWParam, m_currentLParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Reflected to the control first.
    if (CWnd* child = FromHandle(reinterpret_cast<QWidget*>(lParam))) {
        // Dropped, because WindowProc answers a handled command with 0.
        LRESULT result = 0;
        if (child->OnChildNotify(WM_COMMAND, wParam, lParam, &result))
            return TRUE;
    }
    return FALSE;
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header)
        return FALSE;
    // The sender is found through the header, which NotifyParent fills in. On success the control
    // has written its answer to result, and WindowProc returns it.
    if (CWnd* child = FromHandle(header->hwndFrom))
        if (child != this && child->OnChildNotify(WM_NOTIFY, wParam, lParam, result))
            return TRUE;
    (void)wParam;
    return FALSE;
}

// Controls override this to handle their own notifications; FALSE leaves the message to the
// parent.
BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*)
{
    return FALSE;
}

// Translates a Qt event into a message and returns true if a handler took it over. Event types
// without a counterpart return false and go to the widget unchanged.
bool CWnd::OnEvent(QEvent* event)
{
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    switch (event->type()) {
    case QEvent::Paint:
        message = WM_PAINT;
        break;
    case QEvent::FocusIn:
        message = WM_SETFOCUS;
        break;
    case QEvent::FocusOut:
        message = WM_KILLFOCUS;
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        // On a press, Alt itself and any key held together with Alt become WM_SYSKEYDOWN.
        const bool alt = key->key() == Qt::Key_Alt || (key->modifiers() & Qt::AltModifier);
        message = event->type() == QEvent::KeyRelease ? WM_KEYUP : alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
        wParam = static_cast<WPARAM>(VirtualKeyFromQt(key->key(), key->modifiers()));
        // Keys without a virtual key code go straight to the widget.
        if (!wParam)
            return false;
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool dbl = event->type() == QEvent::MouseButtonDblClick;
        message = mouse->button() == Qt::RightButton ? WM_RBUTTONDOWN : dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
        lParam = PointParam(mouse->position());
        break;
    }
    case QEvent::MouseButtonRelease:
        message = WM_LBUTTONUP;
        lParam = PointParam(static_cast<QMouseEvent*>(event)->position());
        break;
    case QEvent::MouseMove:
        message = WM_MOUSEMOVE;
        lParam = PointParam(static_cast<QMouseEvent*>(event)->position());
        break;
    case QEvent::Enter:
        message = WM_MOUSEMOVE;
        break;
    case QEvent::Leave:
        message = WM_MOUSELEAVE;
        break;
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        WORD keys = 0;
        if (wheel->modifiers() & Qt::ControlModifier)
            keys |= 0x0008; // MK_CONTROL
        if (wheel->buttons() & Qt::RightButton)
            keys |= 0x0002; // MK_RBUTTON
        message = WM_MOUSEWHEEL;
        // The delta is stored signed in the high word: one notch up (120) with Ctrl gives
        // 0x00780008, and a notch down has 0xFF88 there.
        wParam = MAKEWPARAM(keys, static_cast<WORD>(static_cast<SHORT>(wheel->angleDelta().y())));
        lParam = PointParam(wheel->position());
        break;
    }
    case QEvent::ContextMenu:
        message = WM_CONTEXTMENU;
        break;
    default:
        return false;
    }
    // Events nest: a key handler that calls UpdateWindow can get a Paint event inside its own, so
    // the outer state is put back afterwards.
    QEvent* savedEvent = m_currentEvent;
    const UINT savedMessage = m_currentMessage;
    const WPARAM savedW = m_currentWParam;
    const LPARAM savedL = m_currentLParam;
    const bool savedDefaulted = m_defaulted;
    m_currentEvent = event;
    m_currentMessage = message;
    m_currentWParam = wParam;
    m_currentLParam = lParam;
    // Only DefWindowProc sets this during an event. A handler that never reaches the base class
    // leaves it false, and the widget then doesn't get the event.
    m_defaulted = false;
    WindowProc(message, wParam, lParam);
    const bool handled = !m_defaulted;
    m_currentEvent = savedEvent;
    m_currentMessage = savedMessage;
    m_currentWParam = savedW;
    m_currentLParam = savedL;
    m_defaulted = savedDefaulted;
    return handled;
}

void CWnd::RouteEventsOf(QWidget* widget)
{
    // Needs the filter, so SubclassWindow must have come first. There is one extra source; a
    // second call replaces the first.
    if (!widget || !m_filter)
        return;
    m_extraSource = widget;
    widget->installEventFilter(m_filter);
}

bool CWnd::DispatchEvent(QEvent* event)
{
    return OnEvent(event);
}

DWORD CWnd::GetStyle() const
{
    return tavex::win::WidgetStyle(m_widget.data());
}

DWORD CWnd::GetExStyle() const
{
    return tavex::win::WidgetExStyle(m_widget.data());
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add)
{
    if (!m_widget)
        return FALSE;
    const DWORD old = GetStyle();
    // Removal comes first, so a bit in both masks ends up set.
    const DWORD style = (old & ~remove) | add;
    tavex::win::SetWidgetStyle(m_widget.data(), style);
    // WS_DISABLED is the one bit that acts on the widget, and only when it flips; the others are
    // just stored.
    if ((old ^ style) & WS_DISABLED)
        m_widget->setEnabled(!(style & WS_DISABLED));
    return old != style;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add)
{
    if (!m_widget)
        return FALSE;
    const DWORD old = GetExStyle();
    tavex::win::SetWidgetExStyle(m_widget.data(), (old & ~remove) | add);
    return old != ((old & ~remove) | add);
}

int CWnd::GetDlgCtrlID() const
{
    if (!m_widget)
        return 0;
    // An id that was set wins. Otherwise the object name is read as a number: "1001" gives 1001,
    // "okButton" gives 0.
    const QVariant id = m_widget->property(kIdProperty);
    if (id.isValid())
        return id.toInt();
    bool ok = false;
    const int fromName = m_widget->objectName().toInt(&ok);
    return ok ? fromName : 0;
}

void CWnd::SetDlgCtrlID(int id)
{
    if (!m_widget)
        return;
    m_widget->setProperty(kIdProperty, id);
    m_widget->setObjectName(QString::number(id));
}

// Null also when the parent widget exists but has no CWnd, which is why NotifyParent and
// CommandParent work with the parent widget.
CWnd* CWnd::GetParent() const
{
    return m_widget ? FromHandle(m_widget->parentWidget()) : nullptr;
}

QWidget* CWnd::GetDlgItemWidget(int id) const
{
    if (!m_widget)
        return nullptr;
    const QString name = QString::number(id);
    // Direct children win over deeper widgets with the same number; the whole tree is searched
    // only after that.
    for (QObject* child : m_widget->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && widget->objectName() == name)
            return widget;
    }
    return m_widget->findChild<QWidget*>(name);
}

// Null can also mean that the item exists without a CWnd; GetDlgItemWidget tells the two apart.
CWnd* CWnd::GetDlgItem(int id) const
{
    return FromHandle(GetDlgItemWidget(id));
}

void CWnd::SetWindowText(const CString& text)
{
    // Goes through WindowProc, so an override of this window sees WM_SETTEXT.
    if (m_widget)
        SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString()));
}

CString CWnd::GetDlgItemText(int id) const
{
    return TextOfWidget(GetDlgItemWidget(id));
}

void CWnd::SetDlgItemText(int id, const CString& text)
{
    // Works for items without a CWnd, and acts on the widget directly without passing the item's
    // WindowProc.
    if (QWidget* widget = GetDlgItemWidget(id))
        DefaultWidgetProc(widget, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString()));
}

UINT CWnd::IsDlgButtonChecked(int id) const
{
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItemWidget(id));
    return button && button->isChecked() ? 1 : 0;
}

void CWnd::CheckDlgButton(int id, UINT check)
{
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItemWidget(id)))
        button->setChecked(check != 0);
}

CString CWnd::GetWindowText() const
{
    return TextOfWidget(m_widget.data());
}

namespace {
// A plain-text edit gets its CR LF line ends back, so text set with them reads the same. Types not
// listed give their window title.
CString TextOfWidget(QWidget* widget)
{
    if (!widget)
        return CString();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return CString(button->text());
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return CString(edit->text());
    if (auto* label = qobject_cast<QLabel*>(widget))
        return CString(label->text());
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return CString(combo->currentText());
    if (auto* rich = qobject_cast<QTextEdit*>(widget))
        return CString(rich->toPlainText());
    if (auto* lines = qobject_cast<QPlainTextEdit*>(widget))
        return CString(ToEditLines(lines->toPlainText()));
    return CString(widget->windowTitle());
}
} // namespace

void CWnd::Invalidate(BOOL)
{
    // Only schedules a repaint; Qt may merge several calls into one Paint event.
    if (m_widget)
        m_widget->update();
}

void CWnd::UpdateWindow()
{
    // Paints a visible widget at once, so WM_PAINT is handled before this returns.
    if (m_widget)
        m_widget->repaint();
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    if (!m_widget)
        return FALSE;
    // Read before the change, because the result reports the earlier state. Qt also counts a
    // widget as disabled when its parent is.
    const bool wasDisabled = !m_widget->isEnabled();
    m_widget->setEnabled(enable != FALSE);
    const DWORD style = GetStyle();
    tavex::win::SetWidgetStyle(m_widget.data(), enable ? style & ~WS_DISABLED : style | WS_DISABLED);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    return m_widget && m_widget->isEnabled();
}

BOOL CWnd::ShowWindow(int command)
{
    if (!m_widget)
        return FALSE;
    const bool was = m_widget->isVisible();
    // Every command other than SW_HIDE simply shows the widget, and WS_VISIBLE is stored to match.
    m_widget->setVisible(command != SW_HIDE);
    const DWORD style = GetStyle();
    tavex::win::SetWidgetStyle(m_widget.data(), command != SW_HIDE ? style | WS_VISIBLE : style & ~WS_VISIBLE);
    return was;
}

BOOL CWnd::IsWindowVisible() const
{
    return m_widget && m_widget->isVisible();
}

void CWnd::GetClientRect(LPRECT rect) const
{
    if (!rect)
        return;
    *rect = RECT{0, 0, m_widget ? m_widget->width() : 0, m_widget ? m_widget->height() : 0};
}

void CWnd::GetWindowRect(LPRECT rect) const
{
    // Without a widget the rectangle is left as it was, whereas GetClientRect fills in zeros.
    if (!rect || !m_widget)
        return;
    // The widget's own corner on the screen, without a window frame. Right and bottom are
    // exclusive: 100 pixels wide at x 20 spans 20 to 120.
    const QPoint topLeft = m_widget->mapToGlobal(QPoint(0, 0));
    *rect = RECT{topLeft.x(), topLeft.y(), topLeft.x() + m_widget->width(), topLeft.y() + m_widget->height()};
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL)
{
    if (!m_widget)
        return;
    // The window may change the new position first (WM_WINDOWPOSCHANGING).
    WINDOWPOS pos{GetSafeHwnd(), nullptr, x, y, width, height, SWP_NOZORDER};
    // The handler edits pos in place, and the edited values are applied. The widget is tested
    // again afterwards because a handler may have destroyed it.
    SendMessage(WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (m_widget)
        m_widget->setGeometry(pos.x, pos.y, pos.cx, pos.cy);
}

void CWnd::SetFont(CFont* font, BOOL redraw)
{
    // Keeps the pointer, not a copy, so the font must outlive its use here. A null font only
    // clears the pointer; the widget keeps the font it has.
    m_font = font;
    if (m_widget && font && font->IsCreated()) {
        m_widget->setFont(font->qt());
        if (redraw)
            m_widget->update();
    }
}

CFont* CWnd::GetFont() const
{
    if (m_font)
        return m_font;
    // Asks by message so that a WindowProc override can supply the font. The cast is needed
    // because SendMessage updates the m_current fields.
    return CFont::FromHandle(reinterpret_cast<HFONT>(const_cast<CWnd*>(this)->SendMessage(WM_GETFONT)));
}

void CWnd::SetFocus()
{
    if (m_widget)
        m_widget->setFocus(Qt::OtherFocusReason);
}

CWnd* CWnd::GetFocus()
{
    // Null when the focus is on a widget without a CWnd.
    return FromHandle(QApplication::focusWidget());
}

void CWnd::SetCapture()
{
    g_capture = m_widget;
    if (m_widget)
        m_widget->grabMouse();
}

void CWnd::ReleaseCapture()
{
    // Releases the widget that SetCapture last recorded, whichever window makes the call.
    if (g_capture)
        g_capture->releaseMouse();
    g_capture = nullptr;
}

CWnd* CWnd::GetCapture()
{
    return FromHandle(g_capture.data());
}

// ---- free functions ----

LRESULT SendMessage(QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The common entry for both kinds of widget: a wrapped one goes through its WindowProc, a
    // plain one straight to the default handling.
    if (CWnd* window = CWnd::FromHandle(widget))
        return window->SendMessage(message, wParam, lParam);
    return DefaultWidgetProc(widget, message, wParam, lParam);
}

LRESULT NotifyParent(CWnd* window, NMHDR* header)
{
    if (!window || !window->GetWidget())
        return 0;
    // Sender and id are filled in here; the caller supplies the rest of the header and keeps it
    // alive during the call.
    header->hwndFrom = window->GetSafeHwnd();
    header->idFrom = static_cast<UINT_PTR>(window->GetDlgCtrlID());
    QWidget* parent = window->GetWidget()->parentWidget();
    if (!parent)
        return 0;
    if (!CWnd::FromHandle(parent)) {
        // Reflection alone when the parent has no object.
        LRESULT result = 0;
        window->OnChildNotify(WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header), &result);
        return result;
    }
    // The parent's OnNotify normally passes this back to the control's OnChildNotify, so a control
    // can answer its own notification.
    return SendMessage(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

LRESULT CommandParent(CWnd* window, WORD code)
{
    if (!window || !window->GetWidget() || !window->GetWidget()->parentWidget())
        return 0;
    // The id goes into the low word and the code into the high word: id 1001 with EN_CHANGE
    // (0x0300) gives 0x030003E9. Only the low 16 bits of the id survive.
    return SendMessage(window->GetWidget()->parentWidget(), WM_COMMAND,
                       MAKEWPARAM(static_cast<WORD>(window->GetDlgCtrlID()), code),
                       reinterpret_cast<LPARAM>(window->GetWidget()));
}
