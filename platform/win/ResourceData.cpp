/*
 * Gathers tables of byte blocks as registration objects are constructed and looks blocks up by id
 * under the same mutex. Tables are searched in order of registration, so the first match wins.
 */
#include <platform/win/ResourceData.h>

#include <mutex>
#include <vector>

namespace {

// Refers to the registering module's array without copying it, so that array must outlive the
// lookups.
struct Table {
    const DataResource* resources;
    std::size_t count;
};

std::mutex& TablesLock()
{
    static std::mutex lock;
    return lock;
}

// Created on first use, so static registrations work in whatever order they run.
std::vector<Table>& Tables()
{
    static std::vector<Table> tables;
    return tables;
}

} // namespace

CDataResourceRegistration::CDataResourceRegistration(const DataResource* resources, std::size_t count)
{
    std::lock_guard<std::mutex> guard(TablesLock());
    Tables().push_back({resources, count});
}

bool FindDataResource(UINT id, const unsigned char*& data, std::size_t& size)
{
    std::lock_guard<std::mutex> guard(TablesLock());
    for (const Table& table : Tables()) {
        for (std::size_t i = 0; i < table.count; ++i) {
            if (table.resources[i].id == id) {
                data = table.resources[i].data;
                size = table.resources[i].size;
                return true;
            }
        }
    }
    return false;
}
