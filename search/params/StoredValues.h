// Reading and writing the values of stored queries and profiles: registry
// values with their type checked and archive texts and lists. Everything
// read from outside is bounded: no count, length or size beyond
// kMaxStoredBytes is taken, and no product is formed that could wrap.
// Tests: search/tests/test_query_params.cpp, search/tests/test_query_forms.cpp.
#pragma once

#include <platform/win/Archive.h>
#include <platform/win/CString.h>
#include <platform/win/Registry.h>

#include <vector>

namespace tavex::search {

// The largest criteria array, text or list that a stored form may hold.
constexpr DWORD kMaxStoredBytes = 1u << 20;

// A REG_DWORD value; any other type or size counts as missing.
bool ReadRegDword(HKEY key, LPCWSTR name, DWORD* value);
bool WriteRegDword(HKEY key, LPCWSTR name, DWORD value);
// 0 or 1.
bool WriteRegFlag(HKEY key, LPCWSTR name, bool value);

// A REG_SZ value (and REG_EXPAND_SZ when expandOk). False when missing, of
// another type or larger than kMaxStoredBytes. *size gets the stored size in
// bytes; *text the units up to the first zero (an unterminated value is
// taken whole).
bool ReadRegText(HKEY key, LPCWSTR name, bool expandOk, CString* text, DWORD* size = nullptr);
// REG_SZ with its terminating zero counted.
bool WriteRegText(HKEY key, LPCWSTR name, const CString& text);

// The archive text form with a length bound: a longer text answers false
// (nothing of it read). Archive errors propagate as the archive's
// exceptions.
bool ReadArchiveText(CArchive& ar, CString* text);
// Reads an archive text and compares it with expected ignoring case.
bool ReadArchiveTag(CArchive& ar, LPCWSTR expected);

// Reads a list count and that many DWORDs; false when the count is beyond
// the bound.
bool ReadArchiveDwords(CArchive& ar, std::vector<DWORD>* values);

} // namespace tavex::search
