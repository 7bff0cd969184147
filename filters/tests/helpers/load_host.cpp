// A host program of the load tests: loads the filter library named on the
// command line through the component runtime, asks it for a class object
// and prints "loaded" when that works. The library's start-up writes its
// messages to standard error.
#include <interfaces/FilterIds.h>

#include <platform/com/ComRuntime.h>

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2)
        return 2;
    HRESULT hr = S_OK;
    const tavex::com::InprocServer* server = tavex::com::LoadInprocServer(app.arguments().at(1), &hr);
    if (!server)
        return 1;
    IClassFactory* factory = nullptr;
    hr = server->DllGetClassObject(CLSID_TimeAdjust, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr) || !factory)
        return 1;
    factory->Release();
    std::printf("loaded\n");
    return 0;
}
