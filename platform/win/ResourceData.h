// Binary resources of a module (pictures): byte blocks registered by id at
// start-up, found as FindResource and LoadResource would find them. Each
// module compiles its blocks in with TAVEX_RESOURCE_DATA.
// Tests: project/tests/test_study.cpp (the study icons).
#pragma once

#include <platform/win/WinTypes.h>

#include <cstddef>

struct DataResource {
    UINT id;
    const unsigned char* data;
    std::size_t size;
};

class CDataResourceRegistration
{
public:
    CDataResourceRegistration(const DataResource* resources, std::size_t count);
};

// The bytes of the resource, or false when no table holds the id.
bool FindDataResource(UINT id, const unsigned char*& data, std::size_t& size);

#define TAVEX_RESOURCE_DATA_CONCAT2(a, b) a##b
#define TAVEX_RESOURCE_DATA_CONCAT(a, b) TAVEX_RESOURCE_DATA_CONCAT2(a, b)
// TAVEX_RESOURCE_DATA({ {525, bytes, sizeof bytes}, ... });
#define TAVEX_RESOURCE_DATA(...)                                                                                       \
    namespace {                                                                                                        \
    const DataResource TAVEX_RESOURCE_DATA_CONCAT(s_data_, __LINE__)[] = __VA_ARGS__;                                  \
    const CDataResourceRegistration TAVEX_RESOURCE_DATA_CONCAT(s_register_data_, __LINE__)(                            \
        TAVEX_RESOURCE_DATA_CONCAT(s_data_, __LINE__),                                                                 \
        sizeof(TAVEX_RESOURCE_DATA_CONCAT(s_data_, __LINE__)) / sizeof(DataResource));                                 \
    }
