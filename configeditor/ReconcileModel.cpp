/*
 * Provides the item list and the two id-keyed maps that the matching stores its results in. Each
 * map consists of two vectors in which equal positions belong together, so adding and removing
 * must touch both. Lookups are linear searches that keep insertion order, and a missing key gives
 * a marker value instead of an error.
 */
#include <configeditor/ReconcileModel.h>

#include <platform/win/Collections.h>

#include <algorithm>

CStudyInfoItem& CStudyInfoItemList::GetAt(INT_PTR index)
{
    // Reading outside the list throws, whereas RemoveAt merely returns false.
    if (index < 0 || index >= GetSize())
        AfxThrowInvalidArgException();
    return m_items[static_cast<std::size_t>(index)];
}

const CStudyInfoItem& CStudyInfoItemList::GetAt(INT_PTR index) const
{
    if (index < 0 || index >= GetSize())
        AfxThrowInvalidArgException();
    return m_items[static_cast<std::size_t>(index)];
}

// Returns the first item with this id, or -1, which callers must test before using GetAt.
INT_PTR CStudyInfoItemList::Find(LONG id) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].id == id)
            return static_cast<INT_PTR>(i);
    }
    return -1;
}

bool CStudyInfoItemList::RemoveAt(INT_PTR index)
{
    if (index < 0 || index >= GetSize())
        return false;
    m_items.erase(m_items.begin() + index);
    return true;
}

// ---- type to type ----

void CTypeToTypeMap::Add(LONG key, LONG value)
{
    // An existing key keeps its first value; changing it takes a Remove first.
    if (Contains(key))
        return;
    m_keys.push_back(key);
    m_values.push_back(value);
}

void CTypeToTypeMap::Remove(LONG key)
{
    const auto at = std::find(m_keys.begin(), m_keys.end(), key);
    if (at == m_keys.end())
        return;
    // The values go first because erasing from m_keys invalidates the iterator the position is
    // computed from.
    m_values.erase(m_values.begin() + (at - m_keys.begin()));
    m_keys.erase(at);
}

LONG CTypeToTypeMap::Lookup(LONG key) const
{
    const auto at = std::find(m_keys.begin(), m_keys.end(), key);
    return at == m_keys.end() ? -1 : m_values[static_cast<std::size_t>(at - m_keys.begin())];
}

// Several keys may share a value; the one added first is returned. With 4 and 7 both mapped to 9,
// looking up 9 gives 4.
LONG CTypeToTypeMap::ReverseLookup(LONG value) const
{
    const auto at = std::find(m_values.begin(), m_values.end(), value);
    return at == m_values.end() ? -1 : m_keys[static_cast<std::size_t>(at - m_values.begin())];
}

// Changes every key that has the old value, so both 4 and 7 would follow if 9 were replaced.
void CTypeToTypeMap::ReplaceValue(LONG oldValue, LONG newValue)
{
    std::replace(m_values.begin(), m_values.end(), oldValue, newValue);
}

bool CTypeToTypeMap::Contains(LONG key) const
{
    return std::find(m_keys.begin(), m_keys.end(), key) != m_keys.end();
}

// ---- type to definition ----

void CTypeToDefinitionMap::Add(LONG key, const CString& text)
{
    if (Contains(key))
        return;
    m_keys.push_back(key);
    m_definitions.push_back(text);
}

void CTypeToDefinitionMap::Remove(LONG key)
{
    const auto at = std::find(m_keys.begin(), m_keys.end(), key);
    if (at == m_keys.end())
        return;
    m_definitions.erase(m_definitions.begin() + (at - m_keys.begin()));
    m_keys.erase(at);
}

// A missing key yields a fixed text, not an empty string, so callers that need to tell the
// difference ask Contains.
CString CTypeToDefinitionMap::Lookup(LONG key) const
{
    const auto at = std::find(m_keys.begin(), m_keys.end(), key);
    return at == m_keys.end() ? CString(kReconcileMissingDefinition)
                              : m_definitions[static_cast<std::size_t>(at - m_keys.begin())];
}

bool CTypeToDefinitionMap::Contains(LONG key) const
{
    return std::find(m_keys.begin(), m_keys.end(), key) != m_keys.end();
}

// ---- results ----

bool CReconcileResults::IsComplete() const
{
    // One unmatched category is enough to make the whole result incomplete.
    return IsMarkerDefsMatched() && IsMarkerScoreDefsMatched() && IsSurveyMatched() && IsTaskScoreDefsMatched() &&
           IsTaskDefsMatched();
}
