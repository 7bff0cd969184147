// GUIDs with the Win32 memory layout (Data1..Data3 little-endian on our hosts,
// 16 bytes) and their two text forms: the braced upper-case COM form
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" and the RPC form
// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" (lower-case, no braces).
//
// Interfaces get their identifier with TAVEX_DEFINE_IID, written in the
// interface's own namespace after its declaration:
//     struct IFoo : IUnknown { ... };
//     TAVEX_DEFINE_IID(IFoo, "12345678-9abc-def0-1234-56789abcdef0");
// after which __uuidof(IFoo) (or IID_OF(IFoo)) is a const IID& to it.
#pragma once

#include <platform/com/ComErrors.h>

#include <cstring>
#include <functional>
#include <type_traits>

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
static_assert(sizeof(GUID) == 16, "GUIDs are stored as 16 raw bytes");

using UUID = GUID;
using IID = GUID;
using CLSID = GUID;
using CATID = GUID;
using FMTID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using REFCATID = const CATID&;
using LPGUID = GUID*;
using LPIID = IID*;
using LPCLSID = CLSID*;

constexpr bool IsEqualGUID(REFGUID a, REFGUID b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i) {
        if (a.Data4[i] != b.Data4[i])
            return false;
    }
    return true;
}
constexpr bool InlineIsEqualGUID(REFGUID a, REFGUID b)
{
    return IsEqualGUID(a, b);
}
constexpr bool IsEqualIID(REFIID a, REFIID b)
{
    return IsEqualGUID(a, b);
}
constexpr bool IsEqualCLSID(REFCLSID a, REFCLSID b)
{
    return IsEqualGUID(a, b);
}

constexpr bool operator==(REFGUID a, REFGUID b)
{
    return IsEqualGUID(a, b);
}
constexpr bool operator!=(REFGUID a, REFGUID b)
{
    return !IsEqualGUID(a, b);
}
// Field by field, so maps keyed by GUID iterate in the same order everywhere.
constexpr bool operator<(REFGUID a, REFGUID b)
{
    if (a.Data1 != b.Data1)
        return a.Data1 < b.Data1;
    if (a.Data2 != b.Data2)
        return a.Data2 < b.Data2;
    if (a.Data3 != b.Data3)
        return a.Data3 < b.Data3;
    for (int i = 0; i < 8; ++i) {
        if (a.Data4[i] != b.Data4[i])
            return a.Data4[i] < b.Data4[i];
    }
    return false;
}

template <> struct std::hash<GUID> {
    std::size_t operator()(const GUID& g) const noexcept
    {
        std::uint64_t halves[2];
        std::memcpy(halves, &g, sizeof halves);
        return std::hash<std::uint64_t>()(halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15ull));
    }
};

#define DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8)                                                   \
    inline constexpr GUID name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr IID IID_NULL = GUID_NULL;
inline constexpr CLSID CLSID_NULL = GUID_NULL;

// COM text form. StringFromGUID2 returns the units written including the
// terminating zero (39), or 0 when cchMax is too small.
int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);
// Braces required, hex digits of either case, nothing after the closing
// brace; CO_E_CLASSSTRING otherwise. A null text gives GUID_NULL and S_OK.
HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid);
HRESULT IIDFromString(LPCOLESTR lpsz, LPIID piid);

// A random (version 4) GUID.
HRESULT CoCreateGuid(GUID* pguid);

// RPC text form. The text is allocated; free it with RpcStringFree. Reading
// refuses braces and anything but exactly 36 characters
// (RPC_S_INVALID_STRING_UUID); a null text gives the nil UUID.
using RPC_CSTR = unsigned char*;
using RPC_WSTR = WCHAR*;
RPC_STATUS UuidCreate(UUID* uuid);
RPC_STATUS UuidCreateNil(UUID* uuid);
RPC_STATUS UuidToStringA(const UUID* uuid, RPC_CSTR* stringUuid);
RPC_STATUS UuidToStringW(const UUID* uuid, RPC_WSTR* stringUuid);
RPC_STATUS UuidFromStringA(RPC_CSTR stringUuid, UUID* uuid);
RPC_STATUS UuidFromStringW(RPC_WSTR stringUuid, UUID* uuid);
RPC_STATUS RpcStringFreeA(RPC_CSTR* string);
RPC_STATUS RpcStringFreeW(RPC_WSTR* string);
inline RPC_STATUS UuidToString(const UUID* uuid, RPC_CSTR* s)
{
    return UuidToStringA(uuid, s);
}
inline RPC_STATUS UuidToString(const UUID* uuid, RPC_WSTR* s)
{
    return UuidToStringW(uuid, s);
}
inline RPC_STATUS UuidFromString(RPC_CSTR s, UUID* uuid)
{
    return UuidFromStringA(s, uuid);
}
inline RPC_STATUS UuidFromString(RPC_WSTR s, UUID* uuid)
{
    return UuidFromStringW(s, uuid);
}
inline RPC_STATUS RpcStringFree(RPC_CSTR* s)
{
    return RpcStringFreeA(s);
}
inline RPC_STATUS RpcStringFree(RPC_WSTR* s)
{
    return RpcStringFreeW(s);
}

namespace tavex::com {

constexpr int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Compile-time reading of an identifier in RPC form, with or without braces;
// a malformed text stops the build (the throw is not a constant expression).
template <std::size_t N> consteval GUID GuidLiteral(const char (&text)[N])
{
    static_assert(N == 37 || N == 39, "a GUID literal has 36 characters, or 38 with braces");
    const char* s = text;
    if constexpr (N == 39) {
        if (text[0] != '{' || text[37] != '}')
            throw "GUID literal: braces expected";
        s = text + 1;
    }
    unsigned digits[32] = {};
    int n = 0;
    for (int i = 0; i < 36; ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (s[i] != '-')
                throw "GUID literal: hyphen expected";
            continue;
        }
        int v = HexDigitValue(s[i]);
        if (v < 0)
            throw "GUID literal: hex digit expected";
        digits[n++] = static_cast<unsigned>(v);
    }
    auto take = [&](int first, int count) {
        unsigned long long v = 0;
        for (int i = 0; i < count; ++i)
            v = (v << 4) | digits[first + i];
        return v;
    };
    GUID g{};
    g.Data1 = static_cast<DWORD>(take(0, 8));
    g.Data2 = static_cast<WORD>(take(8, 4));
    g.Data3 = static_cast<WORD>(take(12, 4));
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = static_cast<BYTE>(take(16 + 2 * i, 2));
    return g;
}

// The found-by-argument-lookup function that TAVEX_DEFINE_IID declares for
// each interface is exact-typed, so an interface without its own identifier
// does not silently get its base's.
template <class T> struct IidHolder {
    static constexpr IID value = TavexIidOf(static_cast<T*>(nullptr));
};

} // namespace tavex::com

#define TAVEX_DEFINE_IID(Interface, text)                                                                              \
    template <class TavexT>                                                                                            \
    requires std::is_same_v<TavexT, Interface>                                                                         \
    constexpr IID TavexIidOf(TavexT*)                                                                                  \
    {                                                                                                                  \
        return ::tavex::com::GuidLiteral(text);                                                                        \
    }

// Binds an interface to an identifier already declared with DEFINE_GUID.
#define TAVEX_BIND_IID(Interface, guid)                                                                                \
    template <class TavexT>                                                                                            \
    requires std::is_same_v<TavexT, Interface>                                                                         \
    constexpr IID TavexIidOf(TavexT*)                                                                                  \
    {                                                                                                                  \
        return guid;                                                                                                   \
    }

#define IID_OF(T) (::tavex::com::IidHolder<std::remove_cv_t<T>>::value)
#ifndef __uuidof
#define __uuidof(T) IID_OF(T)
#endif
