// Integer, handle and record types of the Win32 API and its class library,
// with the sizes and layouts that stored files and component calls rely on.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using QWORD = std::uint64_t;
using UINT = std::uint32_t;
using ULONG = std::uint32_t;
using USHORT = std::uint16_t;
using UCHAR = std::uint8_t;
using INT = std::int32_t;
using LONG = std::int32_t;
using SHORT = std::int16_t;
using CHAR = char;
using BOOL = std::int32_t;
using BOOLEAN = std::uint8_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using INT64 = std::int64_t;
using UINT64 = std::uint64_t;
using INT32 = std::int32_t;
using UINT32 = std::uint32_t;
using DWORDLONG = std::uint64_t;
using FLOAT = float;
using DOUBLE = double;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using SIZE_T = std::size_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using LCID = DWORD;
using LANGID = WORD;
using ATOM = WORD;
using COLORREF = DWORD;
// OLE Automation date: days since 1899-12-30, time as the fraction.
using DATE = double;

// Wide text is UTF-16 code units everywhere, as on the original platform.
using WCHAR = char16_t;
using TCHAR = WCHAR;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPTSTR = WCHAR*;
using LPCTSTR = const WCHAR*;
using LPSTR = char*;
using LPCSTR = const char*;
using OLECHAR = WCHAR;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using LPVOID = void*;
using LPCVOID = const void*;
using PVOID = void*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;

#ifndef _T
// Pastes the u prefix onto a literal, so _T("abc") is u"abc" and fits TCHAR. The argument must be
// a literal itself: ## does not expand a macro name first.
#define _T(x) u##x
#endif
#ifndef _TEXT
#define _TEXT(x) u##x
#endif

#ifndef TRUE
// Guarded, so a definition that another header made earlier stands.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Handles are opaque; distinct tag types keep them from mixing.
#define TAVEX_DECLARE_HANDLE(name) \
    struct name##__ { int unused; }; \
    using name = name##__*
// Yields struct HWND__ and HWND as a pointer to it. Passing an HWND where an HDC is expected fails
// to compile, yet both convert to HANDLE, which is void*.
TAVEX_DECLARE_HANDLE(HWND);
// HMODULE below is an alias of this type, so the compiler does not tell the two apart; the same
// holds for HCURSOR and HICON.
TAVEX_DECLARE_HANDLE(HINSTANCE);
TAVEX_DECLARE_HANDLE(HKEY);
TAVEX_DECLARE_HANDLE(HDC);
TAVEX_DECLARE_HANDLE(HFONT);
TAVEX_DECLARE_HANDLE(HBITMAP);
TAVEX_DECLARE_HANDLE(HBRUSH);
TAVEX_DECLARE_HANDLE(HPEN);
TAVEX_DECLARE_HANDLE(HICON);
TAVEX_DECLARE_HANDLE(HMENU);
TAVEX_DECLARE_HANDLE(HMONITOR);
TAVEX_DECLARE_HANDLE(HGLOBAL__);
using HANDLE = void*;
using HMODULE = HINSTANCE;
using HGDIOBJ = void*;
using HCURSOR = HICON;
using HGLOBAL = HANDLE;
// All bits set, so a null test does not catch it. It is inline const because reinterpret_cast is
// not allowed in a constexpr initialiser.
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));

constexpr int MAX_PATH = 260;
// Counts the closing zero, which leaves 31 units for the name.
constexpr int LF_FACESIZE = 32;

constexpr WORD LOWORD(DWORD_PTR l) { return static_cast<WORD>(l & 0xffff); }
// Takes bits 16 to 31 even of a 64-bit argument; anything above is dropped.
constexpr WORD HIWORD(DWORD_PTR l) { return static_cast<WORD>((l >> 16) & 0xffff); }
constexpr BYTE LOBYTE(DWORD_PTR w) { return static_cast<BYTE>(w & 0xff); }
// With LOBYTE it splits a word: the low word 0x0106 of GetVersion() gives major 6 from LOBYTE and
// minor 1 from here.
constexpr BYTE HIBYTE(DWORD_PTR w) { return static_cast<BYTE>((w >> 8) & 0xff); }
// Shifts as DWORD, since a WORD promotes to int and a high word from 0x8000 up would reach the
// sign bit. Such a high word makes the result negative.
constexpr LONG MAKELONG(WORD lo, WORD hi) { return static_cast<LONG>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16)); }
constexpr WORD MAKEWORD(BYTE lo, BYTE hi) { return static_cast<WORD>(lo | (hi << 8)); }
// The primary language takes the low 10 bits and is not masked, so a larger value would spill into
// the sublanguage. MAKELANGID(0x09, 0x01) is 0x0409.
constexpr LANGID MAKELANGID(WORD primary, WORD sub) { return static_cast<LANGID>((sub << 10) | primary); }

// Red is the low byte: RGB(0x11, 0x22, 0x33) is 0x00332211, the reverse of the usual #RRGGBB
// order.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xff); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xff); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xff); }

struct POINT {
    LONG x;
    LONG y;
};
struct SIZE {
    LONG cx;
    LONG cy;
};
// By Win32 convention right and bottom lie just outside the area, so the width is right - left.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;

// The wide LOGFONT: 5 LONGs, 8 BYTEs and a 32-unit face name, 92 bytes.
struct LOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};
using LOGFONT = LOGFONTW;
// 5 * 4 + 8 * 1 + 32 * 2 = 92, with no padding. Reordering or resizing a field would change the
// stored form.
static_assert(sizeof(LOGFONTW) == 92, "LOGFONT is stored byte for byte");

// HRESULT and the codes the system names.
using HRESULT = std::int32_t;
using SCODE = HRESULT;
// Tests the sign bit alone, so S_FALSE counts as success; a comparison with S_OK is stricter.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
// MAKE_HRESULT(1, 7, 5) is 0x80070005, the value of E_ACCESSDENIED. The parts are not masked and
// must fit their fields.
constexpr HRESULT MAKE_HRESULT(unsigned sev, unsigned fac, unsigned code)
{
    return static_cast<HRESULT>((static_cast<DWORD>(sev) << 31) | (static_cast<DWORD>(fac) << 16) | static_cast<DWORD>(code));
}
constexpr HRESULT HRESULT_FROM_WIN32(DWORD x)
{
    // Zero and values that already have the top bit set pass through, so converting twice does no
    // harm. A plain code is wrapped in facility 7: 87 becomes 0x80070057, E_INVALIDARG.
    return static_cast<HRESULT>(x) <= 0 ? static_cast<HRESULT>(x) : static_cast<HRESULT>((x & 0x0000FFFF) | (7u << 16) | 0x80000000u);
}
// Undoes that wrapping: 0x80070057 gives 0x57, which is 87, ERROR_INVALID_PARAMETER.
constexpr DWORD HRESULT_CODE(HRESULT hr) { return static_cast<DWORD>(hr) & 0xFFFF; }

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
// The unsigned literal is too large for a positive HRESULT; the cast turns it into the negative
// value that FAILED looks for.
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT E_PENDING = static_cast<HRESULT>(0x8000000Au);
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

// GetLastError-style codes.
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
// This is the code inside E_OUTOFMEMORY (0x0E); ERROR_NOT_ENOUGH_MEMORY is a different number, so
// test for both where either may occur.
constexpr DWORD ERROR_OUTOFMEMORY = 14;
constexpr DWORD ERROR_WRITE_FAULT = 29;
constexpr DWORD ERROR_READ_FAULT = 30;
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_HANDLE_EOF = 38;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_MORE_DATA = 234;
constexpr DWORD ERROR_NO_MORE_ITEMS = 259;
constexpr DWORD ERROR_CANCELLED = 1223;

DWORD GetLastError();
// The version calls set a code when they fail and do not clear it on success, so read it only
// after a failure.
void SetLastError(DWORD code);
