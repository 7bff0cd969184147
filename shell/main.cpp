// TavexManager: the analysis program.
#include <shell/ManagerApp.h>

#include <controls/TipDialog.h>
#include <presenter/PresenterFrame.h>
#include <reporter/ReporterFrame.h>
#include <workspace/AnalyzerFrame.h>

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Manager"));
    QApplication::setQuitOnLastWindowClosed(false); // the main frame ends the loop
    RegisterTipDialog();                            // the one-time tips and start-up notices show in it
    // Each work mode's frame, made by the library that owns the mode.
    SetModeFrameMaker(0, MakeAnalyzerFrame);
    SetModeFrameMaker(1, MakeReporterFrame);
    CManagerApp app;
    // The application's settings exist once the instance is initialised.
    SetModeFrameMaker(2, PresenterFrameMaker([&app] { return app.GetSettings(); }));
    if (!app.InitInstance()) {
        app.ExitInstance();
        return 0;
    }
    return app.Run();
}
