/*
 * Finds the mnemonic in a text, maps characters to virtual keys, and turns Alt with a character
 * key into WM_MENUCHAR for a CWnd. RouteMenuChar puts a filter on the application; the filter
 * picks out key presses of its own top-level window, sends the message and swallows the key if the
 * answer says so. The filter belongs to the widget and goes with it.
 */
#include <platform/win/ui/Mnemonics.h>

#include <platform/win/ui/Wnd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

SHORT VkKeyScan(WCHAR ch)
{
    if (ch >= u'a' && ch <= u'z')
        return static_cast<SHORT>(ch - u'a' + 'A');
    // Capitals need Shift: 'A' gives 0x141, 'a' gives 0x41.
    if (ch >= u'A' && ch <= u'Z')
        return static_cast<SHORT>(0x100 | ch);
    if (ch >= u'0' && ch <= u'9')
        return static_cast<SHORT>(ch);
    if (ch == u' ')
        return 0x20;
    return -1;
}

WCHAR GetMnemonicChar(const CString& text)
{
    // "Cut && &Paste" gives 'P': the case is kept, and the search goes on after a doubled '&'.
    const QString value = text.qt();
    for (int i = 0; i < value.size(); ++i) {
        if (value[i] != QLatin1Char('&'))
            continue;
        if (i + 1 >= value.size())
            return 0;
        if (value[i + 1] == QLatin1Char('&')) {
            ++i; // a doubled '&' stands for itself
            continue;
        }
        return value[i + 1].unicode();
    }
    return 0;
}

namespace tavex::win {

namespace {

// Holds the CWnd as a plain pointer, so the CWnd must live as long as its widget, whose end the
// QPointer notices.
class MenuCharFilter : public QObject
{
public:
    MenuCharFilter(CWnd* window, QObject* parent) : QObject(parent), m_window(window), m_widget(window->GetWidget()) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        (void)watched;
        if (event->type() != QEvent::KeyPress || !m_widget)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (!(mods & Qt::AltModifier) || (mods & Qt::ControlModifier) || key->text().isEmpty())
            return false;
        QWidget* target = qobject_cast<QWidget*>(watched);
        // The application's filter sees the keys of other windows too; these pass on untouched.
        if (!target || target->window() != m_widget->window())
            return false;
        // Lower case, so Shift makes no difference to the window.
        const WCHAR ch = key->text().at(0).toLower().unicode();
        const LRESULT answer = m_window->SendMessage(WM_MENUCHAR, MAKEWPARAM(ch, MF_SYSMENU), 0);
        // An answer of 0x00020003 has the high word 2, MNC_EXECUTE, and takes the key.
        const WORD code = static_cast<WORD>((static_cast<DWORD>(answer) >> 16) & 0xFFFF);
        return code == MNC_CLOSE || code == MNC_EXECUTE;
    }

private:
    CWnd* m_window;
    QPointer<QWidget> m_widget;
};

} // namespace

void RouteMenuChar(CWnd* window)
{
    // Each call adds another filter, so call this once per window.
    QWidget* widget = window ? window->GetWidget() : nullptr;
    if (!widget)
        return;
    // The application sees every key first, so the route works from any
    // child that has the focus.
    qApp->installEventFilter(new MenuCharFilter(window, widget));
}

void RemoveQtMnemonic(QWidget* button)
{
    if (auto* b = qobject_cast<QAbstractButton*>(button))
        b->setShortcut(QKeySequence());
}

} // namespace tavex::win
