// The registration steps that every reader library takes: its AppID script,
// its type library, then its classes script.
#pragma once

#include <platform/com/TypeLibrary.h>
#include <platform/com/Unknown.h>

#include <QString>

namespace tavex::eventreaders {

// What one library registers: its scripts by resource number (101 the AppID,
// 102 the classes), its AppID and its type library.
struct ServerRegistrationTable {
    LPCOLESTR (*script)(UINT id);
    const GUID& appId;
    const tavex::com::TypeLibraryInfo& typeLibrary;
};

// modulePath: the library's own file, named in each class's InprocServer32.
HRESULT RegisterServer(const ServerRegistrationTable& table, const QString& modulePath);
HRESULT UnregisterServer(const ServerRegistrationTable& table);

} // namespace tavex::eventreaders
