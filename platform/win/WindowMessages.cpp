/*
 * Gives out message numbers from one table, with lookup and insertion under a single lock so that
 * two threads asking for a new name get the same number.
 */
#include <platform/win/WindowMessages.h>

#include <QHash>
#include <QMutex>
#include <QString>

namespace {

constexpr UINT kFirstRegistered = 0xC000;
constexpr UINT kLastRegistered = 0xFFFF;

struct Registry {
    QMutex lock;
    QHash<QString, UINT> numbers;
    UINT next = kFirstRegistered;
};

Registry& TheRegistry()
{
    // Static objects of other files register during static initialisation.
    static Registry registry;
    return registry;
}

} // namespace

UINT RegisterWindowMessageW(LPCWSTR name)
{
    if (!name || !*name)
        return 0;
    const QString key = QString::fromUtf16(name).toCaseFolded();
    Registry& registry = TheRegistry();
    QMutexLocker locker(&registry.lock);
    auto it = registry.numbers.constFind(key);
    if (it != registry.numbers.constEnd())
        return it.value();
    // Checked after the lookup, so known names keep answering once the 16384 numbers are used up.
    if (registry.next > kLastRegistered)
        return 0;
    const UINT number = registry.next++;
    registry.numbers.insert(key, number);
    return number;
}
