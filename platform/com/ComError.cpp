/*
 * Turns failed HRESULTs into a thrown _com_error, which works out its code and message from the
 * stored value only when asked.
 */
#include <platform/com/ComError.h>

// 0x80040200 has facility 4 and gives 0x0200; E_FAIL (0x80004005) has facility 0 and gives 0.
WORD _com_error::WCode() const noexcept
{
    // FACILITY_ITF is 4.
    return ((static_cast<DWORD>(m_hr) >> 16) & 0x1FFF) == 4 ? static_cast<WORD>(m_hr & 0xFFFF) : 0;
}

CString _com_error::ErrorMessage() const
{
    switch (m_hr) {
    case S_OK:
        return CString(u"No error");
    case E_POINTER:
        return CString(u"Invalid pointer");
    case E_INVALIDARG:
        return CString(u"The parameter is incorrect.");
    case E_FAIL:
        return CString(u"Unspecified error");
    case E_NOINTERFACE:
        return CString(u"No such interface supported");
    case E_OUTOFMEMORY:
        return CString(u"Not enough memory resources are available to complete this operation.");
    default:
        break;
    }
    CString text;
    text.Format(u"Unknown error 0x%08X", static_cast<unsigned>(m_hr));
    return text;
}

void _com_issue_error(HRESULT hr)
{
    throw _com_error(hr);
}
