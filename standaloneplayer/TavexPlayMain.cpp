// TavexPlay: plays one AVI file outside the analysis program.
#include <standaloneplayer/CPlayerApp.h>

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavex Player"));
    CPlayerApp app;
    if (!app.InitInstance(application.arguments().mid(1)))
        return 1;
    return application.exec();
}
