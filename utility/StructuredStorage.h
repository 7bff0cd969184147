// A compound file opened by path: the open storages on a stack (only the root
// is pushed), streams of the innermost storage and the names of its elements.
// Failures give false and keep their HRESULT. Tests: tests/test_compound.cpp.
#pragma once

#include <platform/com/ComPtr.h>
#include <platform/com/Storage.h>
#include <platform/win/CString.h>
#include <platform/win/Archive.h>
#include <platform/win/Collections.h>

class StructuredStorage
{
public:
    StructuredStorage() = default;
    StructuredStorage(const StructuredStorage&) = delete;
    StructuredStorage& operator=(const StructuredStorage&) = delete;
    virtual ~StructuredStorage();

    // Closes what was open, then opens the compound file at path.
    bool Open(LPCWSTR path, DWORD mode);
    // A stream of the innermost storage; true only for S_OK. Without an open
    // storage: false, a null stream and E_POINTER.
    bool OpenStream(IStream** stream, LPCWSTR name, DWORD mode);
    // Appends the names of the innermost storage's elements, streams and
    // storages alike, in enumeration order.
    void GetElementNames(CStringArray* names);
    void Close();

    const CString& GetPath() const { return m_path; }
    HRESULT GetLastResult() const { return m_lastResult; }

protected:
    CString m_path;
    CArray<CComPtr<IStorage>> m_storages;
    HRESULT m_lastResult = S_OK;
};
