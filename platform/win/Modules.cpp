/*
 * Serves LoadLibraryW, GetProcAddress and FreeLibrary from an in-process table that
 * RegisterBuiltInModule fills. A load looks the module up by its normalised name, counts it and
 * hands out the record's address as the handle. The other two calls turn that handle back into a
 * record by searching the table, so an unknown value is refused without being dereferenced. Table
 * and counts are shared under one lock, which each public function takes first.
 */
#include <platform/win/Modules.h>

#include <QString>

#include <algorithm>

#include <map>
#include <memory>
#include <mutex>

namespace tavex::win {

namespace {

struct Module {
    ModuleEntries entries;
    // Successful loads not yet freed. At 0 the record stays in the table, but its handle is
    // refused until the next load.
    int loads = 0;
};

std::mutex g_lock;
// Keyed by the small-letter name; the records never move, so their
// addresses serve as handles.
std::map<QString, std::unique_ptr<Module>>& Table()
{
    static std::map<QString, std::unique_ptr<Module>> table;
    return table;
}

QString Key(const QString& name)
{
    QString base = name;
    // The last separator of either kind wins: "bin\x/Foo.DLL" gives "foo.dll". With neither, both
    // searches give -1 and the name stays whole.
    const qsizetype cut = std::max(base.lastIndexOf(QLatin1Char('\\')), base.lastIndexOf(QLatin1Char('/')));
    if (cut >= 0)
        base = base.mid(cut + 1);
    return base.toLower();
}

// The caller must already hold g_lock; a std::mutex cannot be taken twice by one thread.
Module* Find(HMODULE handle)
{
    for (auto& [key, module] : Table())
        if (reinterpret_cast<HMODULE>(module.get()) == handle)
            return module.get();
    return nullptr;
}

} // namespace

void RegisterBuiltInModule(const char16_t* name, ModuleEntries entries)
{
    std::lock_guard hold(g_lock);
    auto& slot = Table()[Key(QString::fromUtf16(name))];
    // An existing record is kept, so its handle and load count outlive a change of entries.
    if (!slot)
        slot = std::make_unique<Module>();
    slot->entries = std::move(entries);
}

int BuiltInModuleLoadCount(const char16_t* name)
{
    std::lock_guard hold(g_lock);
    const auto found = Table().find(Key(QString::fromUtf16(name)));
    return found == Table().end() ? 0 : found->second->loads;
}

} // namespace tavex::win

HMODULE LoadLibraryW(LPCWSTR name)
{
    using namespace tavex::win;
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard hold(g_lock);
    const auto found = Table().find(Key(QString::fromUtf16(name)));
    if (found == Table().end()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    ++found->second->loads;
    return reinterpret_cast<HMODULE>(found->second.get());
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    using namespace tavex::win;
    std::lock_guard hold(g_lock);
    Module* record = Find(module);
    if (!record || record->loads == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (name)
        for (const auto& [entry, address] : record->entries)
            if (entry == name)
                return address;
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

BOOL FreeLibrary(HMODULE module)
{
    using namespace tavex::win;
    std::lock_guard hold(g_lock);
    Module* record = Find(module);
    if (!record || record->loads == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    --record->loads;
    return TRUE;
}
