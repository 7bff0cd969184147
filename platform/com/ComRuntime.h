// Creating components by class identifier: CoGetClassObject and
// CoCreateInstance find a class's in-process server through the registry
// store (HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32 names the library),
// after the class objects the process registered itself (ClassObjectTable.h),
// load the library once and ask its DllGetClassObject. The component
// categories manager is built in. A library that cannot be loaded or lacks
// one of the four exports gets one log line with its path and the reason,
// and its classes answer an error; other libraries are not affected.
// Tests: tests/test_runtime_*.cpp; loading real servers: eventreaders/tests.
#pragma once

#include <platform/com/ClassFactory.h>

#include <QString>

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID pvReserved, REFIID riid, LPVOID* ppv);
HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv);

// Our components are free-threaded: a thread needs no apartment, so these
// only keep the calls of code written for one.
enum tagCOINIT { COINIT_MULTITHREADED = 0x0, COINIT_APARTMENTTHREADED = 0x2 };
inline HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit)
{
    (void)reserved;
    (void)coInit;
    return S_OK;
}
inline void CoUninitialize() {}

namespace tavex::com {

// An in-process server library, loaded (local symbols, all bound at load)
// and kept loaded for the rest of the process.
class InprocServer
{
public:
    const QString& path() const { return m_path; }
    HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) const;
    HRESULT DllCanUnloadNow() const;
    HRESULT DllRegisterServer() const;
    HRESULT DllUnregisterServer() const;

private:
    friend struct InprocServerLoader;
    QString m_path;
    LPFNGETCLASSOBJECT m_getClassObject = nullptr;
    LPFNCANUNLOADNOW m_canUnloadNow = nullptr;
    LPFNREGISTERSERVER m_registerServer = nullptr;
    LPFNREGISTERSERVER m_unregisterServer = nullptr;
};

// The server library at an absolute path, loaded on first use. Null when it
// cannot be loaded or lacks an export: *pError (when given) says why as an
// HRESULT (CO_E_DLLNOTFOUND, CO_E_ERRORINDLL) and the reason is logged once.
const InprocServer* LoadInprocServer(const QString& path, HRESULT* pError = nullptr);

// The library registered for a class: REGDB_E_CLASSNOTREG when the class
// or its InprocServer32 entry is missing or empty.
HRESULT GetInprocServerPath(REFCLSID rclsid, QString* pPath);

} // namespace tavex::com
