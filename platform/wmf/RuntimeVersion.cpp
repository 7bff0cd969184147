/*
 * Answers version queries from a built-in constant until a test puts an override in place; one
 * mutex guards the override, so queries and changes may come from different threads.
 */
#include <platform/wmf/RuntimeVersion.h>

#include <mutex>

namespace tavex::wmf {
namespace {

constexpr DWORD kInstalledVersionMS = 0x000C0000; // 12.0

std::mutex g_lock;
// Needed beside g_version because an override of nullopt means no version block, not no override.
bool g_forced = false;
std::optional<DWORD> g_version;

} // namespace

bool GetRuntimeFileVersion(DWORD* versionMS)
{
    std::lock_guard guard(g_lock);
    const std::optional<DWORD> version = g_forced ? g_version : std::optional<DWORD>(kInstalledVersionMS);
    if (!version)
        return false;
    if (versionMS)
        *versionMS = *version;
    return true;
}

void SetRuntimeFileVersionForTesting(std::optional<DWORD> versionMS)
{
    std::lock_guard guard(g_lock);
    g_forced = true;
    g_version = versionMS;
}

void ResetRuntimeFileVersionForTesting()
{
    std::lock_guard guard(g_lock);
    g_forced = false;
    g_version.reset();
}

} // namespace tavex::wmf
