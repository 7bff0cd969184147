// String tables per module. A module (program, plug-in, filter library)
// compiles its tables in with TAVEX_STRING_TABLE; LoadString finds texts by
// id in the tables of the module it is linked into.
#pragma once

#include <platform/win/WinTypes.h>

#include <cstddef>

struct StringResource {
    UINT id;
    LPCWSTR text;
};

constexpr LANGID LANG_ENGLISH_US = 0x0409;

class CStringTableRegistration
{
public:
    CStringTableRegistration(LANGID language, const StringResource* entries, std::size_t count);
};

// The text of id in the language (other languages fall back to 0x0409),
// or nullptr when no table of this module has it.
LPCWSTR FindStringResource(UINT id, LANGID language = LANG_ENGLISH_US);

// The language LoadString uses; 0x0409 unless set.
LANGID GetResourceLanguage();
void SetResourceLanguage(LANGID language);

// Win32 form: copies at most bufferMax - 1 units and a zero; returns the
// number of units copied, 0 when the id is absent.
int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int bufferMax);

#define TAVEX_STRING_TABLE_CONCAT2(a, b) a##b
#define TAVEX_STRING_TABLE_CONCAT(a, b) TAVEX_STRING_TABLE_CONCAT2(a, b)
// TAVEX_STRING_TABLE(0x0409, { {101, u"Text"}, ... });
#define TAVEX_STRING_TABLE(language, ...)                                                             \
    namespace {                                                                                       \
    const StringResource TAVEX_STRING_TABLE_CONCAT(s_strings_, __LINE__)[] = __VA_ARGS__;             \
    const CStringTableRegistration TAVEX_STRING_TABLE_CONCAT(s_register_, __LINE__)(                  \
        language, TAVEX_STRING_TABLE_CONCAT(s_strings_, __LINE__),                                    \
        sizeof(TAVEX_STRING_TABLE_CONCAT(s_strings_, __LINE__)) / sizeof(StringResource));            \
    }
