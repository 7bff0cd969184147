// What a reader library's in-process server module tells the exports that
// every reader library shares (module/ReaderServer.cpp, built into each
// module): how it makes its class factory, counts its locks and registers
// itself.
#pragma once

#include <eventreaders/ModuleState.h>

#include <platform/com/ClassFactory.h>

#include <QString>

namespace tavex::eventreaders {

struct ReaderServer {
    // A class factory for the class with one reference; null when memory runs out.
    IClassFactory* (*newFactory)(REFCLSID rclsid);
    CModuleLocks& (*locks)();
    HRESULT (*registerAt)(const QString& modulePath);
    HRESULT (*unregister)();
};

// Defined by each module.
extern const ReaderServer kThisReaderServer;

} // namespace tavex::eventreaders
