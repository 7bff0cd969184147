/*
 * Maps languages to three-letter codes and back through one table that all instances in the
 * process share. Every constructor and assignment goes through SetLanguage, which scans the table
 * under its mutex and caches the code in the object. SetLanguageFromCode makes the reverse scan,
 * then calls SetLanguage with what it found.
 */
#include <utility/Language.h>

#include <QMutex>

#include <utility>
#include <vector>

namespace QVXUtl {
namespace {

// Filled in the order of the original table; kept in insertion order so that
// a walk by code finds the same first match every time.
struct Table {
    QMutex lock;
    std::vector<std::pair<QVXLanguage::eLanguage, CString>> entries{
        {QVXLanguage::neutral, CString(u"UNKNOWN")}, {QVXLanguage::English, CString(u"enu")},
        {QVXLanguage::German, CString(u"deu")},      {QVXLanguage::French, CString(u"fra")},
        {QVXLanguage::Korean, CString(u"kor")},      {QVXLanguage::Japanese, CString(u"jpn")},
    };
};

Table& LanguageTable()
{
    // Built on first use, and C++ runs that initialisation once even when threads race.
    static Table s_table;
    return s_table;
}

} // namespace

QVXLanguage::QVXLanguage(eLanguage language)
{
    SetLanguage(language);
}

QVXLanguage::QVXLanguage(const QVXLanguage& other)
{
    SetLanguage(other.m_language);
}

QVXLanguage& QVXLanguage::operator=(const QVXLanguage& other)
{
    if (this != &other)
        SetLanguage(other.m_language);
    return *this;
}

void QVXLanguage::SetLanguage(eLanguage language)
{
    m_language = language;
    Table& table = LanguageTable();
    QMutexLocker lock(&table.lock);
    for (const auto& entry : table.entries) {
        if (entry.first == language) {
            m_code = entry.second;
            return;
        }
    }
    // The empty code is remembered, so the next lookup of this language finds the entry and adds
    // no second one.
    table.entries.emplace_back(language, CString());
    m_code.Empty();
}

void QVXLanguage::SetLanguageFromCode(LPCWSTR code)
{
    eLanguage found = neutral;
    {
        // This block ends the lock before SetLanguage takes it again; QMutex is not recursive, so
        // holding it would deadlock.
        Table& table = LanguageTable();
        QMutexLocker lock(&table.lock);
        const CString wanted(code ? code : u"");
        for (const auto& entry : table.entries) {
            if (entry.second == wanted) {
                found = entry.first;
                break;
            }
        }
    }
    SetLanguage(found);
}

} // namespace QVXUtl
