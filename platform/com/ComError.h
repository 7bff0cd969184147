// The compiler's COM support as the chart's wrapper layer uses it:
// _com_error carries a failed HRESULT out of a wrapper call, and
// _com_ptr_t is the counted pointer whose -> raises E_POINTER when it holds
// nothing. TAVEX_RAISING_CALL and TavexCheckObject are what the generated
// wrapper methods do: raise on a failed call or on a null object handed
// back. Tests: tests/ComErrorTest.cpp.
#pragma once

#include <platform/com/ComPtr.h>
#include <platform/win/CString.h>

#include <exception>

class _com_error : public std::exception
{
public:
    explicit _com_error(HRESULT hr) noexcept : m_hr(hr) {}
    HRESULT Error() const noexcept { return m_hr; }
    // The facility's code part (the low 16 bits) for FACILITY_ITF errors, else 0.
    WORD WCode() const noexcept;
    // "Unknown error 0x%08X" unless the code is one of the common ones.
    CString ErrorMessage() const;
    const char* what() const noexcept override { return "_com_error"; }

private:
    HRESULT m_hr;
};

// Raises _com_error(hr).
[[noreturn]] void _com_issue_error(HRESULT hr);

// Raises when the call failed; gives back its result otherwise.
inline HRESULT TavexRaiseOnFailure(HRESULT hr)
{
    if (FAILED(hr))
        _com_issue_error(hr);
    return hr;
}

// A wrapper's check of an object handed back: E_POINTER when it is null.
template <class T> T* TavexCheckObject(T* object)
{
    if (!object)
        _com_issue_error(E_POINTER);
    return object;
}

template <class T> class _com_ptr_t : public CComPtr<T>
{
public:
    using CComPtr<T>::CComPtr;
    using CComPtr<T>::operator=;
    _com_ptr_t() noexcept = default;
    _com_ptr_t(const CComPtr<T>& other) noexcept : CComPtr<T>(other.p) {}
    // Takes a reference handed out by a call (already AddRef'd), as the
    // generated wrappers do with out parameters.
    static _com_ptr_t Adopt(T* p) noexcept
    {
        _com_ptr_t ptr;
        ptr.Attach(p);
        return ptr;
    }
    T* operator->() const
    {
        if (!this->p)
            _com_issue_error(E_POINTER);
        return this->p;
    }
    T* GetInterfacePtr() const noexcept { return this->p; }
};

// IFooPtr for IFoo, as the compiler's smart pointer typedefs name them.
#define TAVEX_COM_SMARTPTR_TYPEDEF(Interface) using Interface##Ptr = _com_ptr_t<Interface>
