/*
 * Passes the HRESULT of an analysis call through unchanged and traces a failure with its text,
 * source position and hexadecimal code.
 */
#include <reporter/FillCalls_p.h>

namespace tavex::reporter {

HRESULT CheckCall(HRESULT hr, LPCWSTR text, LPCSTR file, int line)
{
    if (VerifySucceeded(hr, text) || !IsVerifyLogEnabled())
        return hr;
    VerifyImplBase record(file, line, text);
    CString message;
    message.Format(u"%s failed: 0x%08X", text, static_cast<unsigned>(hr));
    VerifyImplBase::Trace(record, message);
    return hr;
}

} // namespace tavex::reporter
