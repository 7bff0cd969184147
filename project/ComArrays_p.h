// Building the one-dimensional, zero-based arrays and texts that the study's
// and the survey stream's component faces hand out. Every builder frees
// what it made when a part fails.
#pragma once

#include <platform/com/Bstr.h>
#include <platform/com/SafeArray.h>
#include <platform/win/CString.h>

#include <vector>

namespace tavex::project {

// A new BSTR copy; E_OUTOFMEMORY (out null) when it comes back short.
HRESULT CopyToBstr(const CString& text, BSTR* out);
// VT_BSTR array of the texts.
HRESULT MakeBstrArray(const std::vector<CString>& texts, SAFEARRAY** out);
// VT_I4 array first, first + 1, ..., last (empty when last < first).
HRESULT MakeRangeArray(int first, int last, SAFEARRAY** out);
// VT_I4 or VT_UI4 array of the values.
HRESULT MakeLongArray(VARTYPE vt, const std::vector<LONG>& values, SAFEARRAY** out);

} // namespace tavex::project
