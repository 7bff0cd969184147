#include <platform/win/ModuleResources.h>

#include <map>
#include <mutex>

namespace {

std::mutex g_lock;

std::map<std::pair<QString, UINT>, QByteArray>& Resources()
{
    static std::map<std::pair<QString, UINT>, QByteArray> resources;
    return resources;
}

} // namespace

namespace tavex::win {

void RegisterModuleResource(const CString& type, UINT id, const QByteArray& bytes)
{
    std::lock_guard<std::mutex> lock(g_lock);
    Resources()[{type.qt().toUpper(), id}] = bytes;
}

void UnregisterModuleResource(const CString& type, UINT id)
{
    std::lock_guard<std::mutex> lock(g_lock);
    Resources().erase({type.qt().toUpper(), id});
}

} // namespace tavex::win

bool LoadModuleResource(LPCWSTR type, UINT id, QByteArray& bytes)
{
    if (!type)
        return false;
    std::lock_guard<std::mutex> lock(g_lock);
    const auto it = Resources().find({QString::fromUtf16(type).toUpper(), id});
    if (it == Resources().end())
        return false;
    bytes = it->second;
    return true;
}
