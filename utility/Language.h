// Languages with the three-letter codes of the web links and upgrade
// manifests. The code table is shared by the process; looking up a language
// it lacks adds that language with an empty code.
// Tests: tests/test_version.cpp.
#pragma once

#include <platform/win/CString.h>

namespace QVXUtl {

class QVXLanguage
{
public:
    // Windows primary language identifiers.
    enum eLanguage : int { neutral = 0, German = 7, English = 9, French = 12, Japanese = 17, Korean = 18 };

    explicit QVXLanguage(eLanguage language = neutral);
    // Looks the code up again for the other's language.
    QVXLanguage(const QVXLanguage& other);
    QVXLanguage& operator=(const QVXLanguage& other);

    void SetLanguage(eLanguage language);
    // The first language whose code is the text, compared with regard to
    // case; neutral when none is.
    void SetLanguageFromCode(LPCWSTR code);

    const CString& GetCode() const { return m_code; }
    eLanguage GetLanguage() const { return m_language; }

private:
    eLanguage m_language = neutral;
    CString m_code;
};

} // namespace QVXUtl
