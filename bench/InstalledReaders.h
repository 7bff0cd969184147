// The benches over recordings: a home of their own with a machine store in
// which the reader libraries are registered, as an installed program has
// them, and message boxes answered OK.
#pragma once

#include <platform/com/ComRuntime.h>
#include <platform/win/MessageBox.h>

#include <QString>

#include <cstdlib>
#include <initializer_list>

namespace bench_readers {

inline bool InstallReaders(const QString& home, std::initializer_list<const char*> libraries)
{
    setenv("TAVEX_HOME", home.toLocal8Bit().constData(), 1);
    setenv("TAVEX_MACHINE_REGISTRY", (home + QStringLiteral("/machine.json")).toLocal8Bit().constData(), 1);
    tavex::SetMessageBoxHandler([](const tavex::MessageBoxCall&) { return IDOK; });
    for (const char* library : libraries) {
        HRESULT hr = S_OK;
        const tavex::com::InprocServer* server = tavex::com::LoadInprocServer(QString::fromUtf8(library), &hr);
        if (!server || server->DllRegisterServer() != S_OK)
            return false;
    }
    return true;
}

} // namespace bench_readers
