// Registration of the reader library: its AppID and type library, then its
// seven classes with the categories they implement.
// Tests: tests/test_plugin_host.cpp.
#pragma once

#include <platform/com/Unknown.h>

#include <QString>

namespace tavex::eventreaders {

inline constexpr GUID kTavexEventReaderAppId = tavex::com::GuidLiteral("{62850E34-A1A1-48EA-8F5E-B301E07C9F32}");

// The registration scripts, by resource number: 101 the AppID, 102 the classes.
LPCOLESTR RegistrationScript(UINT id);

// modulePath: the library's own file, named in each class's InprocServer32.
HRESULT RegisterReaderServer(const QString& modulePath);
HRESULT UnregisterReaderServer();

} // namespace tavex::eventreaders
