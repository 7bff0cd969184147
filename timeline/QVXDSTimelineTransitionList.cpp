// The transition list: records kept in insertion order, and their XML form
// in a project. Free text is escaped on write; indexes read from a file
// place records and properties only inside what the file itself holds.
#include <timeline/QVXDSTimeline.h>

#include <utility/QVXXmlString.h>

#include <cstdint>
#include <memory>

namespace {

// Keeps the timeline's transition records as owned raw pointers in m_arrTransitions and carries
// them to and from project XML. A slot can be null, so code that reads a record tests the pointer
// first. Writing numbers the non-null records and nests their property names and values as two
// parallel arrays. Reading empties the list, places records by their stored index, and ends with
// UpdateTransObjects, so that existing transition objects take the times of the new records. The
// transform table supplies a name when a record's XML has none.
struct NamedTransform {
    const char16_t* name;
    const char16_t* guid;
};

const NamedTransform kTransforms[] = {
    {u"Iris", u"{049F2CE6-D996-4721-897A-DB15CE9EB73D}"},
    {u"RadialWipe", u"{164484A9-35D9-4FB7-9FAB-48273B96AA1D}"},
    {u"Fade", u"{16B280C5-EE70-11D1-9066-00C04FD9189D}"},
    {u"ZigZag", u"{23E26328-3928-40F2-95E5-93CAD69016EB}"},
    {u"RandomBars", u"{2E7700B7-27C4-437F-9FBF-1E8BE2817566}"},
    {u"Spiral", u"{4A03DCB9-6E17-4A39-8845-4EE7DC5331A5}"},
    {u"Pixelate", u"{4CCEA634-FBE0-11D1-906A-00C04FD9189D}"},
    {u"Wheel", u"{5AE1DAE0-1461-11D2-A484-00C04F8EFB69}"},
    {u"Strips", u"{63A4B1FC-259A-4A5B-8129-A83B8C9E6F4F}"},
    {u"Inset", u"{76F363F2-7E9F-4ED7-A6A7-EE30351B6628}"},
    {u"Blinds", u"{9A4A4A51-FB3A-4F4B-9B57-A2912A289769}"},
    {u"CheckerBoard", u"{B3EE7802-8224-4787-A1EA-F0DE16DEABD3}"},
    {u"GradientWipe", u"{B96F67A2-30C2-47E8-BD85-70A2C948B50F}"},
    {u"Slide", u"{D1C5A1E7-CC47-4E32-BDD2-4B3C5FC50AF5}"},
    {u"DxtJpeg Class", u"{DE75D012-7A65-11D2-8CEA-00A0C9441E20}"},
    {u"Barn", u"{EC9BA17D-60B5-462B-A6D8-14B89057E22A}"},
    {u"Stretch", u"{F088DE73-BDD0-4E3C-81F8-6D32F4FE9D28}"},
    {u"RandomDissolve", u"{F7F4A1B6-8E87-452F-A2D7-3077F508DBC0}"},
};

// Leading decimal digits with an optional sign, as the C runtime reads
// them; 0 for none.
std::int64_t ParseInt64(const CString& text)
{
    // Parsing stops at the first character that is no digit, so " -40x" gives -40, while an empty
    // text or "x40" gives 0.
    const QString s = text.qt().trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        negative = s[i++] == u'-';
    std::uint64_t value = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        const std::uint64_t next = value * 10 + static_cast<std::uint64_t>(s[i].unicode() - u'0');
        // Unsigned arithmetic wraps on overflow, and dividing back exposes it: after
        // 1844674407370955162 a further digit 0 wraps to 4, 4 / 10 is 0 and not the old value, so
        // the whole text yields 0.
        if (next / 10 != value)
            return 0;
        value = next;
    }
    return negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
}

CString Escaped(const CString& text)
{
    CString copy = text;
    return QVXXmlString::Escape(copy);
}

int CountElements(QVXXmlString& text, LPCWSTR name)
{
    int count = 0;
    int cursor = 0;
    CString content;
    while (text.FindElement(name, content, cursor))
        ++count;
    return count;
}

// The "<kind>_Array_Object" entries of one array into `into`, each at the
// position its index element gives; an entry without an index, or whose
// index lies outside the count of entries, is dropped.
void ReadStringArray(QVXXmlString& object, int& cursor, LPCWSTR arrayName, LPCWSTR objectName, LPCWSTR indexName,
                     LPCWSTR valueName, CArray<CComBSTR>& into)
{
    QVXXmlString array;
    if (!object.FindElement(arrayName, array, cursor))
        return;
    // The count bounds the accepted indexes and with them the growth of the array. With three
    // entries indexed 2, 0 and 0, slot 2 is filled first, slot 0 keeps the later text and slot 1
    // stays without one; an index of 3 would be skipped.
    const int count = CountElements(array, objectName);
    int at = 0;
    QVXXmlString entry;
    while (array.FindElement(objectName, entry, at)) {
        int field = 0;
        std::int32_t index = -1;
        if (!entry.ReadValue(indexName, index, field, 2) || index < 0 || index >= count)
            continue;
        CString value;
        // A missing value element leaves the text empty but still fills the slot, so names and
        // values keep their matching positions.
        entry.FindElement(valueName, value, field);
        if (index >= into.GetSize())
            into.SetSize(index + 1);
        into[index] = CComBSTR(value);
    }
}

} // namespace

CString TransitionNameForGuid(const CString& guidText)
{
    for (const NamedTransform& t : kTransforms)
        if (guidText.CompareNoCase(t.guid) == 0)
            return CString(t.name);
    return CString();
}

// The pointer stays owned by the list and dies with DeleteTransInfo or a new read. Null means an
// index out of range or an empty slot, which a read with gaps in its indexes can leave.
tagTRANSITION* QVXDSTimeline::GetTransInfo(int index)
{
    if (index < 0 || index >= m_arrTransitions.GetSize())
        return nullptr;
    return m_arrTransitions[index];
}

// The list stores its own heap copy, so the caller keeps ownership of the record passed in. An
// index from 0 to the current size inserts there and moves later records up by one; a different
// one, such as -1, appends.
void QVXDSTimeline::InsertTransInfo(const tagTRANSITION* record, int index)
{
    if (!record)
        return;
    auto* copy = new tagTRANSITION(*record);
    if (index >= 0 && index <= m_arrTransitions.GetSize())
        m_arrTransitions.InsertAt(index, copy);
    else
        m_arrTransitions.Add(copy);
}

// Indexes above the removed one drop by one, so a caller deleting several should go from the
// highest down. An empty slot gives E_FAIL and stays in the list.
HRESULT QVXDSTimeline::DeleteTransInfo(int index)
{
    tagTRANSITION* record = GetTransInfo(index);
    if (!record)
        return E_FAIL;
    m_arrTransitions.RemoveAt(index);
    delete record;
    return S_OK;
}

HRESULT QVXDSTimeline::RemoveTransInfo(int index)
{
    const HRESULT hr = DeleteTransInfo(index);
    if (SUCCEEDED(hr))
        m_arrTransitions.FreeExtra();
    return hr;
}

// Frees the records but keeps the array's size. The slots are set to null so that a second call or
// a later delete does not free a record twice; ReadTransitionsFromXML then drops them with
// RemoveAll.
void QVXDSTimeline::DeleteTransitionRecords()
{
    for (INT_PTR i = 0; i < m_arrTransitions.GetSize(); ++i) {
        delete m_arrTransitions[i];
        m_arrTransitions[i] = nullptr;
    }
}

// Moves records in time without touching rtDuration or the list order. With t 100 and delta 50, a
// record starting at 100 moves to 150 only when strictlyAfter is false; one starting at 120 moves
// to 170 either way.
void QVXDSTimeline::ShiftTransitionRecords(REFERENCE_TIME t, REFERENCE_TIME delta, bool strictlyAfter)
{
    for (INT_PTR i = 0; i < m_arrTransitions.GetSize(); ++i) {
        tagTRANSITION* r = m_arrTransitions[i];
        if (r && (strictlyAfter ? r->rtStart > t : r->rtStart >= t)) {
            r->rtStart += delta;
            r->rtStop += delta;
        }
    }
}

int QVXDSTimeline::WriteTransitionsToXML(QVXXmlString& xml)
{
    xml.OpenElement(u"Transition_Array");
    int position = 0;
    for (INT_PTR i = 0; i < m_arrTransitions.GetSize(); ++i) {
        const tagTRANSITION* r = m_arrTransitions[i];
        if (!r)
            continue;
        // Numbered without gaps, so that a read gives the same list.
        xml.OpenElement(u"Transition_Array_Object");
        xml.AddElement(u"TransitionArrayIndex", 2, position++);
        // A braced identifier takes 38 characters plus the terminator, hence 39.
        char16_t guid[39] = {};
        StringFromGUID2(r->guid, guid, 39);
        xml.AddElement(u"GUID", 1, static_cast<LPCWSTR>(guid));
        xml.AddElement(u"Start", 17, r->rtStart);
        xml.AddElement(u"Stop", 17, r->rtStop);
        xml.AddElement(u"Duration", 17, r->rtDuration);
        xml.AddElement(u"IndexStart", 4, r->uIndexStart);
        xml.AddElement(u"IndexStop", 4, r->uIndexStop);
        xml.AddElement(u"Track", 4, r->uTrack);
        xml.AddElement(u"TransName", 1, Escaped(r->strTransName).GetString());
        xml.OpenElement(u"Prop_Array");
        // Names and values are paired by position alone, so no entry of either array is skipped.
        for (INT_PTR j = 0; j < r->arPropNames.GetSize(); ++j) {
            xml.OpenElement(u"Prop_Array_Object");
            xml.AddElement(u"PropArrayIndex", 2, static_cast<int>(j));
            xml.AddElement(u"Property", 1, Escaped(CStringFromBSTR(r->arPropNames[j])).GetString());
            xml.CloseElement(u"Prop_Array_Object");
        }
        xml.CloseElement(u"Prop_Array");
        xml.OpenElement(u"Value_Array");
        for (INT_PTR k = 0; k < r->arPropValues.GetSize(); ++k) {
            xml.OpenElement(u"Value_Array_Object");
            xml.AddElement(u"ValueArrayIndex", 2, static_cast<int>(k));
            xml.AddElement(u"Value", 1, Escaped(CStringFromBSTR(r->arPropValues[k])).GetString());
            xml.CloseElement(u"Value_Array_Object");
        }
        xml.CloseElement(u"Value_Array");
        xml.CloseElement(u"Transition_Array_Object");
    }
    xml.CloseElement(u"Transition_Array");
    return 0;
}

int QVXDSTimeline::ReadTransitionsFromXML(QVXXmlString xml)
{
    DeleteTransitionRecords();
    m_arrTransitions.RemoveAll();
    const int count = CountElements(xml, u"Transition_Array_Object");
    int cursor = 0;
    QVXXmlString object;
    while (xml.FindElement(u"Transition_Array_Object", object, cursor)) {
        auto record = std::make_unique<tagTRANSITION>();
        int field = 0;
        std::int32_t index = 0;
        // An entry without an index ends the reading, and the records placed so far stay; an index
        // out of range, tested further down, loses just its own entry.
        if (!object.ReadValue(u"TransitionArrayIndex", index, field, 2))
            break;
        CString guidText, start, stop, duration;
        object.FindElement(u"GUID", guidText, field);
        object.FindElement(u"Start", start, field);
        object.FindElement(u"Stop", stop, field);
        object.FindElement(u"Duration", duration, field);
        std::uint32_t value = 0;
        if (object.ReadValue(u"IndexStart", value, field, 4))
            record->uIndexStart = value;
        if (object.ReadValue(u"IndexStop", value, field, 4))
            record->uIndexStop = value;
        if (object.ReadValue(u"Track", value, field, 4))
            record->uTrack = value;
        if (!object.FindElement(u"TransName", record->strTransName, field))
            record->strTransName = TransitionNameForGuid(guidText);
        record->rtDuration = ParseInt64(duration);
        record->rtStart = ParseInt64(start);
        record->rtStop = ParseInt64(stop);
        // A text that is no braced identifier leaves the null identifier.
        if (FAILED(CLSIDFromString(guidText.GetString(), &record->guid)))
            record->guid = GUID{};
        ReadStringArray(object, field, u"Prop_Array", u"Prop_Array_Object", u"PropArrayIndex", u"Property",
                        record->arPropNames);
        ReadStringArray(object, field, u"Value_Array", u"Value_Array_Object", u"ValueArrayIndex", u"Value",
                        record->arPropValues);
        if (index < 0 || index >= count)
            continue;
        if (index >= m_arrTransitions.GetSize())
            m_arrTransitions.SetSize(index + 1);
        // When two entries carry the same index the later one wins, and the earlier record is
        // freed here. Slots added by SetSize must start as null for this delete to be valid.
        delete m_arrTransitions[index];
        m_arrTransitions[index] = record.release();
    }
    UpdateTransObjects();
    return 0;
}
