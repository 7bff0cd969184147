// What the recording asks of the application object: creating an event
// reader's stream object in-process. Only classes listed under the readers'
// category are ever created, so a capture file's bytes cannot make the
// program load an arbitrary registered library.
// Tests: tests/test_event_binding.cpp.
#pragma once

#include <interfaces/TavexEventReaderLib.h>

#include <platform/win/CString.h>

class CManagerApp
{
public:
    // The class as ITavexEventStream (one reference); REGDB_E_CLASSNOTREG for
    // a class outside CATID_TavexEventReaders. The reader facts are passed
    // along and not used.
    static HRESULT CreateEventStream(REFCLSID clsid, const CString& url, DWORD majorVersion, DWORD minorVersion,
                                     ITavexEventStream** ppStream);
    // Whether the categories manager lists the class under the readers' category.
    static bool IsEventReaderClass(REFCLSID clsid);
};
