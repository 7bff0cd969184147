/*
 * Converts identifiers to and from text and creates new ones. Two templates do the work for narrow
 * and wide characters alike: WriteHyphenated and ReadHyphenated handle the bare 36 characters, and
 * the public functions add their own framing. The COM functions use braces and upper case, the Rpc
 * and Uuid ones neither braces nor upper case, though reading accepts the form their readers
 * expect only as a whole string.
 */
#include <platform/com/Guid.h>

#include <QUuid>

#include <cstdlib>

namespace {

// Writes the 36 characters of the hyphenated form.
template <class Ch> void WriteHyphenated(const GUID& g, Ch* out, bool upper)
{
    const char* hex = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    int pos = 0;
    // Emits the highest digit first: for 0x1A2B with 4 digits the shifts are 12, 8, 4 and 0,
    // giving 1, A, 2, B.
    auto put = [&](unsigned long long v, int digits) {
        for (int i = digits - 1; i >= 0; --i)
            out[pos++] = static_cast<Ch>(hex[(v >> (4 * i)) & 0xF]);
    };
    put(g.Data1, 8);
    out[pos++] = '-';
    put(g.Data2, 4);
    out[pos++] = '-';
    put(g.Data3, 4);
    out[pos++] = '-';
    // The first two bytes of Data4 form the fourth group and the other six the last one. No
    // terminator is written; callers add it.
    put(g.Data4[0], 2);
    put(g.Data4[1], 2);
    out[pos++] = '-';
    for (int i = 2; i < 8; ++i)
        put(g.Data4[i], 2);
}

// Reads exactly 36 characters of the hyphenated form; the caller checks what
// follows.
template <class Ch> bool ReadHyphenated(const Ch* s, GUID& g)
{
    unsigned char nibbles[32];
    int n = 0;
    for (int i = 0; i < 36; ++i) {
        const auto c = static_cast<unsigned>(s[i]);
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return false;
            continue;
        }
        // The range test must precede the cast to char: U+0130 would be cut down to 0x30 and pass
        // as the digit 0. Negative chars have become large values and fail it as well.
        const int v = c < 128 ? tavex::com::HexDigitValue(static_cast<char>(c)) : -1;
        if (v < 0)
            return false; // also stops at a terminating zero
        nibbles[n++] = static_cast<unsigned char>(v);
    }
    auto take = [&](int first, int count) {
        unsigned long long v = 0;
        for (int i = 0; i < count; ++i)
            v = (v << 4) | nibbles[first + i];
        return v;
    };
    // g is written only after all 36 characters have passed. Nibbles 0-7, 8-11 and 12-15 fill the
    // first three fields, then each pair fills one byte of Data4.
    g.Data1 = static_cast<DWORD>(take(0, 8));
    g.Data2 = static_cast<WORD>(take(8, 4));
    g.Data3 = static_cast<WORD>(take(12, 4));
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = static_cast<BYTE>(take(16 + 2 * i, 2));
    return true;
}

template <class Ch> bool ReadBraced(const Ch* s, GUID& g)
{
    if (s[0] != '{')
        return false;
    GUID parsed;
    if (!ReadHyphenated(s + 1, parsed))
        return false;
    // Left to right, this never reads past the terminator: characters 1 to 36 were not zero, and
    // s[38] is read only when s[37] is the brace.
    if (s[37] != '}' || s[38] != 0)
        return false;
    g = parsed;
    return true;
}

template <class Ch> RPC_STATUS ToRpcString(const UUID* uuid, Ch** out)
{
    if (!out)
        return RPC_S_INVALID_STRING_UUID;
    // 36 characters and the terminator. The memory comes from malloc because RpcStringFreeA and
    // RpcStringFreeW release it with free.
    auto* text = static_cast<Ch*>(std::malloc(37 * sizeof(Ch)));
    if (!text)
        return RPC_S_OUT_OF_MEMORY;
    WriteHyphenated(uuid ? *uuid : GUID_NULL, text, false);
    text[36] = 0;
    *out = text;
    return RPC_S_OK;
}

template <class Ch> RPC_STATUS FromRpcString(const Ch* s, UUID* uuid)
{
    if (!uuid)
        return RPC_S_INVALID_STRING_UUID;
    // A null string counts as the nil identifier, not as an error. Text that does not parse leaves
    // *uuid unchanged.
    if (!s) {
        *uuid = GUID_NULL;
        return RPC_S_OK;
    }
    GUID parsed;
    if (!ReadHyphenated(s, parsed) || s[36] != 0)
        return RPC_S_INVALID_STRING_UUID;
    *uuid = parsed;
    return RPC_S_OK;
}

} // namespace

int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax)
{
    // 38 characters with braces plus the terminator make 39, which is also the return value. A
    // smaller buffer is left untouched.
    if (!lpsz || cchMax < 39)
        return 0;
    lpsz[0] = u'{';
    WriteHyphenated(rguid, lpsz + 1, true);
    lpsz[37] = u'}';
    lpsz[38] = 0;
    return 39;
}

HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid)
{
    if (!pclsid)
        return E_INVALIDARG;
    if (!lpsz) {
        *pclsid = CLSID_NULL;
        return S_OK;
    }
    // Bad text also yields the nil identifier, so only the HRESULT tells it from a null string or
    // a genuine nil.
    if (!ReadBraced(lpsz, *pclsid)) {
        *pclsid = CLSID_NULL;
        return CO_E_CLASSSTRING;
    }
    return S_OK;
}

HRESULT IIDFromString(LPCOLESTR lpsz, LPIID piid)
{
    return CLSIDFromString(lpsz, piid);
}

HRESULT CoCreateGuid(GUID* pguid)
{
    if (!pguid)
        return E_INVALIDARG;
    const QUuid u = QUuid::createUuid();
    pguid->Data1 = u.data1;
    pguid->Data2 = u.data2;
    pguid->Data3 = u.data3;
    for (int i = 0; i < 8; ++i)
        pguid->Data4[i] = u.data4[i];
    return S_OK;
}

RPC_STATUS UuidCreate(UUID* uuid)
{
    // The only failure is a null uuid.
    return SUCCEEDED(CoCreateGuid(uuid)) ? RPC_S_OK : RPC_S_INVALID_STRING_UUID;
}

RPC_STATUS UuidCreateNil(UUID* uuid)
{
    if (uuid)
        *uuid = GUID_NULL;
    return RPC_S_OK;
}

RPC_STATUS UuidToStringA(const UUID* uuid, RPC_CSTR* stringUuid)
{
    return ToRpcString(uuid, stringUuid);
}
RPC_STATUS UuidToStringW(const UUID* uuid, RPC_WSTR* stringUuid)
{
    return ToRpcString(uuid, stringUuid);
}
RPC_STATUS UuidFromStringA(RPC_CSTR stringUuid, UUID* uuid)
{
    return FromRpcString(stringUuid, uuid);
}
RPC_STATUS UuidFromStringW(RPC_WSTR stringUuid, UUID* uuid)
{
    return FromRpcString(stringUuid, uuid);
}

RPC_STATUS RpcStringFreeA(RPC_CSTR* string)
{
    if (string) {
        // Freeing null does nothing, and the pointer is nulled afterwards, so a second call on the
        // same variable is harmless.
        std::free(*string);
        *string = nullptr;
    }
    return RPC_S_OK;
}

RPC_STATUS RpcStringFreeW(RPC_WSTR* string)
{
    if (string) {
        std::free(*string);
        *string = nullptr;
    }
    return RPC_S_OK;
}
