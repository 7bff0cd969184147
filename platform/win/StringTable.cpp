/*
 * Keeps the string tables of a module in a map from language to id to text, and looks texts up
 * with a fallback to LANG_ENGLISH_US. Registration objects fill the map, and LoadStringW reads it
 * in the language held by g_language. One mutex guards the map, while the language is a separate
 * atomic.
 */
#include <platform/win/StringTable.h>

#include <atomic>
#include <map>
#include <mutex>

namespace {

struct Tables {
    std::mutex lock;
    std::map<LANGID, std::map<UINT, LPCWSTR>> byLanguage;
};

// Function-local so that tables registering during static initialisation
// always find it constructed.
Tables& AllTables()
{
    static Tables tables;
    return tables;
}

std::atomic<LANGID> g_language{LANG_ENGLISH_US};

} // namespace

CStringTableRegistration::CStringTableRegistration(LANGID language, const StringResource* entries, std::size_t count)
{
    Tables& tables = AllTables();
    std::lock_guard guard(tables.lock);
    auto& table = tables.byLanguage[language];
    // Stores the pointers, not copies, so the texts must outlive the table. A later registration
    // replaces an id already present in that language.
    for (std::size_t i = 0; i < count; ++i)
        table[entries[i].id] = entries[i].text;
}

LPCWSTR FindStringResource(UINT id, LANGID language)
{
    Tables& tables = AllTables();
    std::lock_guard guard(tables.lock);
    for (LANGID lang : {language, LANG_ENGLISH_US}) {
        auto table = tables.byLanguage.find(lang);
        if (table == tables.byLanguage.end())
            continue;
        auto entry = table->second.find(id);
        if (entry != table->second.end())
            return entry->second;
    }
    return nullptr;
}

LANGID GetResourceLanguage() { return g_language.load(); }
void SetResourceLanguage(LANGID language) { g_language.store(language); }

int LoadStringW(HINSTANCE, UINT id, LPWSTR buffer, int bufferMax)
{
    LPCWSTR text = FindStringResource(id, GetResourceLanguage());
    if (!text || !buffer || bufferMax <= 0)
        return 0;
    int n = 0;
    // With bufferMax 5, "Settings" gives "Sett" plus the zero and returns 4.
    while (text[n] && n < bufferMax - 1) {
        buffer[n] = text[n];
        ++n;
    }
    buffer[n] = 0;
    return n;
}
