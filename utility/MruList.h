// A most-recently-used list of texts with a fixed capacity (the head is the
// most recent) and its one-line text form "a*b*", which its owner stores in
// one settings value. Tests: tests/test_mru.cpp.
#pragma once

#include <platform/win/StringList.h>

class CComboBox;

class CMruList : public CStringList
{
public:
    explicit CMruList(int maxCount);

    // Puts text at the head: an empty text, or one holding the separator "*",
    // is ignored, a present one moves up, and a full list drops its oldest entry.
    void Add(const CString& text);
    // The head entry, or an empty text.
    void GetFirst(CString& text) const;
    // All of other's entries in order; the capacity is not applied.
    void CopyFrom(const CStringList& other);
    // Empties the combo box, then lists every entry from the head.
    void FillComboBox(CComboBox* combo) const;
    // The first entries up to the capacity, each followed by "*".
    void ToString(CString& text) const;
    // Rebuilds the list from the text form, up to the capacity. Text after
    // the last "*" is ignored, and a text that begins with "*" gives an empty
    // list: an entry is never empty.
    void FromString(const CString& text);

    int GetMaxCount() const { return m_maxCount; }
    // A new capacity; entries beyond it go from the tail.
    void SetMaxCount(int maxCount);

private:
    int m_maxCount;
};
