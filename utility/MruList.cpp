/*
 * Keeps recent texts in the inherited string list, newest at the head, and converts them to and
 * from a star-separated line. Add maintains the order, while the capacity is enforced separately
 * by Add, SetMaxCount, ToString and FromString.
 */
#include <utility/MruList.h>

#include <platform/win/ui/ComboBox.h>

#include <algorithm>

CMruList::CMruList(int maxCount) : CStringList(10), m_maxCount(maxCount) {}

void CMruList::Add(const CString& text)
{
    // "*" separates the entries of the text form: a text holding one would
    // come back as two entries.
    if (text.IsEmpty() || text.Find(u'*') >= 0)
        return;
    // On an empty list Find and GetHeadPosition both give null, so without this test the
    // comparison below would match and the first text would be lost.
    if (!IsEmpty()) {
        const POSITION found = Find(text);
        if (found == GetHeadPosition())
            return;
        if (found)
            RemoveAt(found);
        else if (GetCount() == m_maxCount)
            RemoveTail();
    }
    AddHead(text);
}

void CMruList::SetMaxCount(int maxCount)
{
    // At least one entry is kept, so 0 or a negative capacity becomes 1.
    m_maxCount = std::max(maxCount, 1);
    while (GetCount() > m_maxCount)
        RemoveTail();
}

void CMruList::GetFirst(CString& text) const
{
    if (IsEmpty())
        text.Empty();
    else
        text = GetHead();
}

void CMruList::CopyFrom(const CStringList& other)
{
    // Copying from itself would otherwise clear the source before reading it.
    if (&other == this)
        return;
    RemoveAll();
    for (POSITION pos = other.GetHeadPosition(); pos;)
        AddTail(other.GetNext(pos));
}

void CMruList::FillComboBox(CComboBox* combo) const
{
    if (!combo)
        return;
    combo->ResetContent();
    for (POSITION pos = GetHeadPosition(); pos;)
        combo->AddString(GetNext(pos).GetString());
}

void CMruList::ToString(CString& text) const
{
    text.Empty();
    int written = 0;
    for (POSITION pos = GetHeadPosition(); pos && written < m_maxCount; ++written) {
        text += GetNext(pos);
        text += u'*';
    }
}

void CMruList::FromString(const CString& text)
{
    RemoveAll();
    CString rest = text;
    // A star at position 0 (an empty entry) ends the list.
    for (int star = rest.Find(u'*'); star > 0; star = rest.Find(u'*')) {
        AddTail(rest.Left(star));
        // With capacity 2, "a*b*c*" stops here after "b".
        if (GetCount() >= m_maxCount)
            break;
        rest = rest.Mid(star + 1);
    }
}
