// What the chat reader library keeps for the whole process: the module
// locks of living streams, factories and LockServer calls that
// DllCanUnloadNow reads, and the loading of its own texts in a language.
#pragma once

#include <platform/com/Bstr.h>

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcChatReader)

namespace tavex::chatreader {

void ModuleLock();
void ModuleUnlock();
LONG ModuleLockCount();

// The library's string id in the language (the low 16 bits of a locale id;
// languages without their own table read the 1033 one). *pText is null
// unless S_OK; E_FAIL for id 0 and for a missing or empty text.
HRESULT LoadLocalizedBSTR(UINT id, LANGID language, BSTR* pText);

inline LANGID LanguageOfLocale(ULONG localeID)
{
    return static_cast<LANGID>(localeID & 0xFFFF);
}

} // namespace tavex::chatreader
