/*
 * Keeps one map per template type from resource number to template, and searches an accelerator
 * table for a key. Registering and finding both hold the map's mutex. The maps store bare
 * pointers, so a registered template must outlive its use.
 */
#include <platform/win/ui/MenuResources.h>

#include <QMutex>

#include <map>

namespace {

template <typename T> struct Table {
    QMutex lock;
    std::map<UINT, const T*> items;
};

// The static is built on first call, so static initialisers elsewhere can register in whatever
// order they run.
template <typename T> Table<T>& TheTable()
{
    static Table<T> table;
    return table;
}

template <typename T> void Register(const T* item)
{
    if (!item)
        return;
    Table<T>& table = TheTable<T>();
    QMutexLocker locker(&table.lock);
    // A second template with the same id replaces the first.
    table.items[item->id] = item;
}

template <typename T> const T* Find(UINT id)
{
    Table<T>& table = TheTable<T>();
    QMutexLocker locker(&table.lock);
    auto it = table.items.find(id);
    return it == table.items.end() ? nullptr : it->second;
}

} // namespace

void RegisterMenuTemplate(const MenuTemplate* menu)
{
    Register(menu);
}

const MenuTemplate* FindMenuTemplate(UINT id)
{
    return Find<MenuTemplate>(id);
}

void RegisterAcceleratorTemplate(const AcceleratorTemplate* table)
{
    Register(table);
}

const AcceleratorTemplate* FindAcceleratorTemplate(UINT id)
{
    return Find<AcceleratorTemplate>(id);
}

WORD FindAccelerator(const AcceleratorTemplate* table, WORD virtualKey, BYTE modifiers)
{
    if (!table)
        return 0;
    const BYTE wanted = modifiers & (FSHIFT | FCONTROL | FALT);
    for (const ACCEL& entry : table->entries) {
        if (!(entry.fVirt & FVIRTKEY))
            continue; // character accelerators are not used
        // The modifiers must match exactly: Ctrl+Shift (0x0C) does not find an entry with FCONTROL
        // alone (0x08).
        if (entry.key == virtualKey && (entry.fVirt & (FSHIFT | FCONTROL | FALT)) == wanted)
            return entry.cmd;
    }
    return 0;
}
