// tavex-regsvr: registers an in-process component library in the machine
// registry store by calling its DllRegisterServer (or, with --unregister,
// its DllUnregisterServer) through the component runtime.
//
//   tavex-regsvr [--store FILE] [--unregister] LIBRARY
//
// --store names the machine store file (as TAVEX_MACHINE_REGISTRY does);
// without it the store is the one the environment selects.
#include <platform/com/ComRuntime.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: tavex-regsvr [--store FILE] [--unregister] LIBRARY\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    bool unregister = false;
    QString library;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg == QLatin1String("--unregister") || arg == QLatin1String("/u")) {
            unregister = true;
        } else if (arg == QLatin1String("--store")) {
            if (args.isEmpty())
                return Usage();
            const QByteArray store = QFile::encodeName(QFileInfo(args.takeFirst()).absoluteFilePath());
            setenv("TAVEX_MACHINE_REGISTRY", store.constData(), 1);
        } else if (arg.startsWith(QLatin1Char('-')) || !library.isEmpty()) {
            return Usage();
        } else {
            library = QFileInfo(arg).absoluteFilePath();
        }
    }
    if (library.isEmpty())
        return Usage();

    HRESULT hr = S_OK;
    const tavex::com::InprocServer* server = tavex::com::LoadInprocServer(library, &hr);
    if (!server) {
        std::fprintf(stderr, "tavex-regsvr: %s cannot be loaded (0x%08X)\n", qPrintable(library),
                     static_cast<unsigned>(hr));
        return 1;
    }
    hr = unregister ? server->DllUnregisterServer() : server->DllRegisterServer();
    if (FAILED(hr)) {
        std::fprintf(stderr, "tavex-regsvr: %s of %s failed (0x%08X)\n",
                     unregister ? "DllUnregisterServer" : "DllRegisterServer", qPrintable(library),
                     static_cast<unsigned>(hr));
        return 1;
    }
    return 0;
}
