// _bstr_t, the compiler's counted BSTR wrapper over Bstr.h: copies share
// one BSTR (reference counted), text converts from and to wide and ANSI
// strings, and a null _bstr_t reads as "". Tests: tests/ComErrorTest.cpp.
#pragma once

#include <platform/com/Bstr.h>

#include <memory>

class _bstr_t
{
public:
    _bstr_t() noexcept = default;
    _bstr_t(LPCWSTR text);
    _bstr_t(const char* ansi);
    _bstr_t(const CString& text);
    // Takes the BSTR (copy false) or a copy of it (copy true).
    _bstr_t(BSTR bstr, bool copy);

    // The BSTR, still owned by this object; null when empty.
    operator BSTR() const noexcept { return m_data ? m_data->bstr : nullptr; }
    operator LPCWSTR() const noexcept { return m_data ? m_data->bstr : nullptr; }
    BSTR GetBSTR() const noexcept { return *this; }
    // A copy for the caller to free.
    BSTR copy(bool copy = true) const;
    // Gives up the BSTR to the caller.
    BSTR Detach();
    void Attach(BSTR bstr);
    unsigned int length() const noexcept { return m_data ? SysStringLen(m_data->bstr) : 0; }
    CString ToCString() const { return m_data ? CStringFromBSTR(m_data->bstr) : CString(); }

    _bstr_t& operator+=(const _bstr_t& other);
    _bstr_t operator+(const _bstr_t& other) const;
    bool operator==(const _bstr_t& other) const;
    bool operator!=(const _bstr_t& other) const { return !(*this == other); }
    bool operator!() const noexcept { return length() == 0; }

private:
    struct Data {
        BSTR bstr = nullptr;
        ~Data() { SysFreeString(bstr); }
    };
    std::shared_ptr<Data> m_data;
};
