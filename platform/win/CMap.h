// The class library's hash map, as much of it as callers use: set, look up,
// remove, count, walk. Keys compare with ==. Tests: tests/test_cmap.cpp.
#pragma once

#include <platform/win/StringList.h>
#include <platform/win/WinTypes.h>

#include <unordered_map>

// Walk positions (the list's POSITION type): the key of the next entry, or
// null at the end.

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE> class CMap
{
public:
    CMap() = default;
    virtual ~CMap() = default;

    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_map.size()); }
    INT_PTR GetSize() const { return GetCount(); }
    BOOL IsEmpty() const { return m_map.empty(); }

    BOOL Lookup(ARG_KEY key, VALUE& value) const
    {
        auto it = m_map.find(key);
        if (it == m_map.end())
            return FALSE;
        value = it->second;
        return TRUE;
    }
    void SetAt(ARG_KEY key, ARG_VALUE value) { m_map[key] = value; }
    VALUE& operator[](ARG_KEY key) { return m_map[key]; }
    BOOL RemoveKey(ARG_KEY key) { return m_map.erase(key) ? TRUE : FALSE; }
    void RemoveAll() { m_map.clear(); }

    // Entries in no particular order; the map must not change meanwhile.
    POSITION GetStartPosition() const { return m_map.empty() ? nullptr : Encode(m_map.begin()); }
    void GetNextAssoc(POSITION& pos, KEY& key, VALUE& value) const
    {
        auto it = m_map.find(*reinterpret_cast<const KEY*>(pos));
        key = it->first;
        value = it->second;
        ++it;
        pos = it == m_map.end() ? nullptr : Encode(it);
    }

private:
    template <class It> static POSITION Encode(It it)
    {
        return reinterpret_cast<POSITION>(const_cast<KEY*>(&it->first));
    }
    std::unordered_map<KEY, VALUE> m_map;
};
