#include <analysis/AnalysisText_p.h>

#include <platform/win/StringTable.h>

namespace tavex::analysis {

bool LoadText(UINT id, ULONG localeID, CString& text)
{
    LANGID language = static_cast<LANGID>(localeID & 0xFFFF);
    if (language == 0)
        language = GetResourceLanguage();
    LPCWSTR found = FindStringResource(id, language);
    text = found ? CString(found) : CString();
    return !text.IsEmpty();
}

CString LoadText(UINT id, ULONG localeID)
{
    CString text;
    LoadText(id, localeID, text);
    return text;
}

HRESULT CopyToBSTR(const CString& text, BSTR* out)
{
    if (!out)
        return E_POINTER;
    const UINT length = static_cast<UINT>(text.GetLength());
    *out = SysAllocStringLen(text.GetString(), length);
    if (!*out || SysStringLen(*out) != length) {
        SysFreeString(*out);
        *out = nullptr;
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT LoadTextToBSTR(UINT id, ULONG localeID, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    CString text;
    if (!LoadText(id, localeID, text))
        return E_FAIL;
    return CopyToBSTR(text, out);
}

} // namespace tavex::analysis
