// tavex-exampleproject: makes the example project and records it in the
// machine store.
//   tavex-exampleproject --out <folder> [--store <machine store file>]
// The readers must be registered in that store, as the build registers them.
#include <tools/exampleproject/ExampleProject.h>

#include <platform/win/MessageBox.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    QByteArray out;
    QByteArray store;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--out") == 0)
            out = argv[i + 1];
        else if (std::strcmp(argv[i], "--store") == 0)
            store = argv[i + 1];
    }
    if (out.isEmpty()) {
        std::fprintf(stderr, "usage: tavex-exampleproject --out <folder> [--store <machine store file>]\n");
        return 2;
    }
    if (!store.isEmpty())
        setenv("TAVEX_MACHINE_REGISTRY", store.constData(), 1);
    // The maker's own settings and temporary files stay out of the user's.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    setenv("TAVEX_HOME", QFile::encodeName(home.path()).constData(), 1);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // Any question or message means the example is not what it should be.
    int messages = 0;
    tavex::SetMessageBoxHandler([&messages](const tavex::MessageBoxCall& call) {
        ++messages;
        std::fprintf(stderr, "tavex-exampleproject: message: %s\n", call.text.toUtf8().constData());
        return IDOK;
    });
    QDir().mkpath(QString::fromLocal8Bit(out));
    tavex::exampleproject::ExampleProject made;
    QString error;
    if (!tavex::exampleproject::MakeExampleProject(QFileInfo(QString::fromLocal8Bit(out)).absoluteFilePath(), made,
                                                   error) ||
        !tavex::exampleproject::RegisterExampleProject(made, error)) {
        std::fprintf(stderr, "tavex-exampleproject: %s\n", error.toUtf8().constData());
        return 1;
    }
    if (messages > 0)
        return 1;
    std::printf("%s\n", made.projectFile.toUtf8().constData());
    return 0;
}
