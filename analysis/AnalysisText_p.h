// Texts of the engine: string resources in the language of a caller's
// locale id (its low 16 bits; 0 is the default language), and BSTR copies
// that report a short allocation.
#pragma once

#include <platform/com/Bstr.h>
#include <platform/win/CString.h>

namespace tavex::analysis {

// The locale the catalog and the marker labels ask for: English.
inline constexpr ULONG kEnglishLocale = 0x0409;

// False (and an empty text) when the string is missing or empty.
bool LoadText(UINT id, ULONG localeID, CString& text);
// The text, or an empty one.
CString LoadText(UINT id, ULONG localeID);
// A new BSTR holding the text; E_POINTER without out, E_OUTOFMEMORY when the
// copy comes back shorter than the text.
HRESULT CopyToBSTR(const CString& text, BSTR* out);
// The string as a new BSTR: out is null first; E_FAIL for a missing or
// empty string.
HRESULT LoadTextToBSTR(UINT id, ULONG localeID, BSTR* out);

} // namespace tavex::analysis
