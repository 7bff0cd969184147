// What a reader library keeps for the whole process: the count of living
// streams, factories and server locks that DllCanUnloadNow reads, and the
// loading of the library's own texts in a caller's language. The chat
// reader library shares the body with a count of its own (chat/ChatModule.h).
#pragma once

#include <platform/com/Bstr.h>

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcEventReaders)

namespace tavex::eventreaders {

// One reader library's count of living streams, factories and server
// locks. Each library keeps its own, since each unloads on its own.
class CModuleLocks
{
public:
    void Lock();
    void Unlock();
    LONG Count() const;

private:
    mutable LONG m_count = 0;
};

// This library's.
CModuleLocks& ReaderModuleLocks();

// The library's string id in the language (the low 16 bits of a caller's
// locale id; languages without a table of their own read the 1033 one).
// *pText is null unless S_OK; E_FAIL for id 0 and for a missing or empty text.
HRESULT LoadLocalizedBSTR(UINT id, LANGID language, BSTR* pText);

inline LANGID LanguageOfLocale(ULONG localeID)
{
    return static_cast<LANGID>(localeID & 0xFFFF);
}

} // namespace tavex::eventreaders
