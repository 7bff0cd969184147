#include <platform/win/MessageBox.h>

#include <platform/win/CString.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMutex>
#include <QPushButton>

#include <cstdio>
#include <utility>
#include <vector>

namespace tavex {
namespace {

QMutex g_handlerLock;
MessageBoxHandler g_handler;
DoMessageBoxFunction g_doMessageBox;

struct Button {
    QMessageBox::StandardButton button;
    int answer;
};

std::vector<Button> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon IconOf(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Ctrl+C copies the caption, the text and the buttons, in the layout the
// platform's message boxes copy them.
class CopyableBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!event->matches(QKeySequence::Copy)) {
            QMessageBox::keyPressEvent(event);
            return;
        }
        const QString rule = QStringLiteral("---------------------------\n");
        QStringList names;
        for (QAbstractButton* button : buttons())
            names << button->text().remove(u'&');
        QGuiApplication::clipboard()->setText(rule + windowTitle() + u'\n' + rule + text() + u'\n' + rule +
                                              names.join(QStringLiteral("   ")) + u'\n' + rule);
        event->accept();
    }
};

int ShowBox(const MessageBoxCall& call)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s: %s\n", call.caption.toLocal8Bit().constData(), call.text.toLocal8Bit().constData());
        return DefaultMessageBoxAnswer(call.type);
    }
    CopyableBox box(IconOf(call.type), call.caption, call.text, QMessageBox::NoButton, call.parent);
    const std::vector<Button> buttons = ButtonsOf(call.type);
    for (const Button& b : buttons)
        box.addButton(b.button);
    const std::size_t defaultIndex = ((call.type & MB_DEFMASK) >> 8);
    if (defaultIndex < buttons.size())
        box.setDefaultButton(buttons[defaultIndex].button);
    if (call.type & MB_TOPMOST)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
    for (const Button& b : buttons) {
        if (box.clickedButton() == box.button(b.button))
            return b.answer;
    }
    // Closed without a button: Escape answers Cancel (or No, or the only button).
    return DefaultMessageBoxAnswer(call.type);
}

} // namespace

QString MessageBoxAppName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Tavex") : name;
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    QMutexLocker lock(&g_handlerLock);
    return std::exchange(g_handler, std::move(handler));
}

DoMessageBoxFunction SetDoMessageBox(DoMessageBoxFunction function)
{
    QMutexLocker lock(&g_handlerLock);
    return std::exchange(g_doMessageBox, std::move(function));
}

int DefaultDoMessageBox(LPCWSTR text, UINT type, UINT)
{
    QWidget* owner = qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::activeWindow() : nullptr;
    const std::u16string caption = MessageBoxAppName().toStdU16String();
    return MessageBoxW(owner, text, caption.c_str(), type);
}

int DefaultMessageBoxAnswer(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
        return IDCANCEL;
    case MB_YESNO:
        return IDNO;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    default:
        return IDOK;
    }
}

} // namespace tavex

int MessageBoxW(QWidget* parent, LPCWSTR text, LPCWSTR caption, UINT type)
{
    tavex::MessageBoxCall call;
    call.parent = parent;
    call.text = text ? QString::fromUtf16(text) : QString();
    call.caption = caption ? QString::fromUtf16(caption) : QStringLiteral("Error");
    call.type = type;
    tavex::MessageBoxHandler handler;
    {
        QMutexLocker lock(&tavex::g_handlerLock);
        handler = tavex::g_handler;
    }
    return handler ? handler(call) : tavex::ShowBox(call);
}

int AfxMessageBox(LPCWSTR text, UINT type, UINT helpId)
{
    tavex::DoMessageBoxFunction doMessageBox;
    {
        QMutexLocker lock(&tavex::g_handlerLock);
        doMessageBox = tavex::g_doMessageBox;
    }
    return doMessageBox ? doMessageBox(text, type, helpId) : tavex::DefaultDoMessageBox(text, type, helpId);
}

int AfxMessageBox(UINT textId, UINT type, UINT helpId)
{
    CString text;
    text.LoadString(textId);
    return AfxMessageBox(text.GetString(), type, helpId);
}
