#include <eventreaders/EventTexts.h>

#include <eventreaders/ModuleState.h>

#include <resources/eventreader/eventreader_ids.h>

#include <platform/win/StringTable.h>

#include <iterator>

namespace tavex::eventreaders {

namespace {

struct CodeName {
    DWORD code;
    UINT stringId;
};

constexpr CodeName kMouseCodes[] = {
    {0x1, 222},     {0x2, 223},     {0x4, 224},      {0x8, 225},      {0x10, 228},     {0x20, 229},
    {0x40, 230},    {0x80, 231},    {0x100, 234},    {0x200, 235},    {0x400, 236},    {0x800, 237},
    {0x1000, 240},  {0x2000, 243},  {0x4000, 244},   {0x8000, 245},   {0x10000, 226},  {0x20000, 227},
    {0x40000, 232}, {0x80000, 233}, {0x100000, 238}, {0x200000, 239}, {0x400000, 241}, {0x401000, 242},
};

struct ModifierWord {
    DWORD bit;
    UINT stringId;
};

constexpr ModifierWord kModifierWords[] = {
    {4, IDS_MODIFIER_SHIFT},
    {8, IDS_MODIFIER_CTRL},
    {0x20000000, IDS_MODIFIER_ALT},
    {0x20000, IDS_MODIFIER_LEFT_WINDOWS},
    {0x40000, IDS_MODIFIER_RIGHT_WINDOWS},
};

// Candidate units read in place (possibly unaligned), pattern units aligned.
bool UnitsMatch(const BYTE* candidate, UINT candidateLength, const char16_t* pattern, std::size_t patternLength,
                DWORD flags)
{
    const bool matchCase = (flags & kMatchCase) != 0;
    auto unitAt = [&](UINT i) {
        const char16_t unit = ReadU16(candidate + 2 * static_cast<std::size_t>(i));
        return matchCase ? unit : LowerUnit(unit);
    };
    if (flags & kMatchWhole) {
        if (candidateLength != patternLength)
            return false;
        for (UINT i = 0; i < candidateLength; ++i) {
            const char16_t p = matchCase ? pattern[i] : LowerUnit(pattern[i]);
            if (unitAt(i) != p)
                return false;
        }
        return true;
    }
    if (patternLength == 0)
        return true;
    if (patternLength > candidateLength)
        return false;
    const UINT lastStart = candidateLength - static_cast<UINT>(patternLength);
    for (UINT start = 0; start <= lastStart; ++start) {
        if (unitAt(start) != pattern[0])
            continue;
        std::size_t k = 1;
        while (k < patternLength && unitAt(start + static_cast<UINT>(k)) == pattern[k])
            ++k;
        if (k == patternLength)
            return true;
    }
    return false;
}

} // namespace

UINT MouseCodeStringId(DWORD code)
{
    for (const CodeName& c : kMouseCodes) {
        if (c.code == code)
            return c.stringId;
    }
    return 0;
}

HRESULT ModifierText(LANGID language, DWORD flags, BSTR* pText)
{
    if (!pText)
        return E_POINTER;
    CString text;
    for (const ModifierWord& word : kModifierWords) {
        if (!(flags & word.bit))
            continue;
        BSTR loaded = nullptr;
        const HRESULT hr = LoadLocalizedBSTR(word.stringId, language, &loaded);
        if (FAILED(hr))
            return hr;
        if (!text.IsEmpty())
            text += u' ';
        text += CStringFromBSTR(loaded);
        SysFreeString(loaded);
    }
    BSTR result = SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength()));
    if (!result)
        return E_OUTOFMEMORY;
    *pText = result;
    return S_OK;
}

std::u16string LowerText(const CString& text)
{
    std::u16string lowered(static_cast<std::size_t>(text.GetLength()), u'\0');
    const LPCWSTR units = text.GetString();
    for (std::size_t i = 0; i < lowered.size(); ++i)
        lowered[i] = LowerUnit(units[i]);
    return lowered;
}

bool MatchEventText(const CString* candidate, const CString* pattern, DWORD flags)
{
    if (flags < kMatchFirstPlace)
        return true;
    if (!candidate)
        return !pattern || pattern->IsEmpty();
    if (!pattern)
        return false;
    return UnitsMatch(reinterpret_cast<const BYTE*>(candidate->GetString()), static_cast<UINT>(candidate->GetLength()),
                      pattern->GetString(), static_cast<std::size_t>(pattern->GetLength()), flags);
}

bool MatchRecordText(const RecordText& candidate, const std::u16string_view* pattern, DWORD flags)
{
    if (flags < kMatchFirstPlace)
        return true;
    if (!candidate.present)
        return !pattern || pattern->empty();
    if (!pattern)
        return false;
    return UnitsMatch(candidate.units, candidate.length, pattern->data(), pattern->size(), flags);
}

CString RecordTextToCString(const RecordText& text)
{
    QString units(static_cast<qsizetype>(text.length), Qt::Uninitialized);
    for (UINT i = 0; i < text.length; ++i)
        units[static_cast<qsizetype>(i)] = QChar(ReadU16(text.units + 2 * static_cast<std::size_t>(i)));
    return CString(std::move(units));
}

HRESULT RecordTextToBSTR(const RecordText& text, BSTR* pText)
{
    if (!pText)
        return E_POINTER;
    *pText = nullptr;
    if (!text.present)
        return S_OK;
    BSTR result = SysAllocStringLen(nullptr, text.length);
    if (!result)
        return E_OUTOFMEMORY;
    for (UINT i = 0; i < text.length; ++i)
        result[i] = ReadU16(text.units + 2 * static_cast<std::size_t>(i));
    *pText = result;
    return S_OK;
}

} // namespace tavex::eventreaders
