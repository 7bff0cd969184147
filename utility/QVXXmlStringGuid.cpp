/*
 * Writes a GUID in its usual text form as a type 1 element and parses it back, filling the
 * caller's guid only after a successful parse.
 */
#include <utility/QVXXmlString.h>

bool QVXXmlString::AddGuid(LPCWSTR name, const GUID& guid)
{
    RPC_WSTR text = nullptr;
    if (UuidToStringW(&guid, &text) != RPC_S_OK || !text)
        return false;
    // Copied first, as the RPC string is freed before the element is written.
    const CString value(text);
    RpcStringFreeW(&text);
    return AddElement(name, 1, value);
}

bool QVXXmlString::ReadGuid(LPCWSTR name, GUID& guid, int& cursor)
{
    CString text;
    if (!FindElement(name, text, cursor))
        return false;
    GUID read{};
    if (UuidFromStringW(const_cast<RPC_WSTR>(text.GetString()), &read) != RPC_S_OK)
        return false;
    guid = read;
    return true;
}
