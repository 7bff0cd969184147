// The first instance of the second-start tests: the application started as
// the program starts it, with its project opening reported on stdout
// instead of done ("open <path>" from the command line, "handover <path>"
// from a second start). It ends when stdin closes.
//
//   shell_test_helper first [--modal] [--batch] [FILE]
//   shell_test_helper mutex        (holds the instance mutex, no window)
#include <shell/ManagerApp.h>
#include <shell/frame/CMainFrame.h>

#include <project/ManagerProject.h>
#include <utility/SystemInfo.h>

#include <platform/win/MessageBox.h>

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

void Say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Ends the program when the test closes stdin (or dies).
void QuitOnStdinClosed()
{
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [notifier] {
        char c;
        if (::read(STDIN_FILENO, &c, 1) <= 0) {
            notifier->setEnabled(false);
            QApplication::exit(0);
        }
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QStringList args = QApplication::arguments().mid(1);
    const QString mode = args.value(0);
    args.removeFirst();
    tavex::SetMessageBoxHandler([](const tavex::MessageBoxCall& call) {
        Say(QStringLiteral("box ") + call.text.simplified());
        return tavex::DefaultMessageBoxAnswer(call.type);
    });
    if (mode == u"mutex") {
        CNamedMutex mutex(ManagerInstanceKey());
        Say(QStringLiteral("ready"));
        QuitOnStdinClosed();
        return QApplication::exec();
    }
    const bool modal = args.removeAll(QStringLiteral("--modal")) > 0;
    const bool batch = args.removeAll(QStringLiteral("--batch")) > 0;
    CManagerApp::SetProjectOpen([](const CString& path) {
        Say(QStringLiteral("open ") + path.toQString());
        return false;
    });
    CMainFrame::SetProjectOpener([](const CString& path) { Say(QStringLiteral("handover ") + path.toQString()); });
    CManagerApp app;
    app.SetArguments(args);
    if (!app.InitInstance()) {
        app.ExitInstance();
        Say(QStringLiteral("ended"));
        return 0;
    }
    if (batch)
        CManagerProject::GetInstance()->BeginUpdate();
    if (modal) {
        QTimer::singleShot(0, [&app] {
            QDialog dialog(app.GetMainFrame()->GetWidget());
            dialog.setWindowTitle(QStringLiteral("Modal"));
            QTimer::singleShot(0, [] { Say(QStringLiteral("ready")); });
            dialog.exec();
        });
    } else {
        QTimer::singleShot(0, [] { Say(QStringLiteral("ready")); });
    }
    QuitOnStdinClosed();
    const int code = QApplication::exec();
    if (batch)
        CManagerProject::GetInstance()->EndUpdate();
    app.ExitInstance();
    return code;
}
