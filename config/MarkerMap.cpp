#include <config/MarkerMap.h>

#include <config/ConfigText_p.h>
#include <resources/manager/config_ids.h>

#include <utility/XmlDocumentFile.h>

#include <platform/win/Archive.h>
#include <platform/win/File.h>

using namespace tavex::config;

namespace {

struct DefaultMarker {
    DWORD type;
    LONG position;
    UINT definition;
    COLORREF color;
};
constexpr DefaultMarker kDefaultMarkers[] = {
    {19, 0, IDS_MARKER_START_TASK, 0x0000FF00},
    {5, 1, IDS_MARKER_END_TASK, 0x000000FF},
    {17, 2, IDS_MARKER_QUOTE, 0x00800080},
    {24, 3, IDS_MARKER_ERROR, 0x0000FFFF},
    {8, 4, IDS_MARKER_USER_NEEDS_HELP, 0x00FF0000},
    {15, 5, IDS_MARKER_OBSERVATION, 0x00FF00FF},
    {16, 6, IDS_MARKER_PARTICIPANT_PROMPTED, 0x00FFFF00},
    {22, 7, IDS_MARKER_VIDEO_CLIP, 0x000080FF},
};

} // namespace

CString MarkerTypeName(DWORD type)
{
    if (type >= kMarkerTypeCount)
        return CString();
    return ResourceText(IDS_MARKER_TYPE_GENERIC + type);
}

DWORD MarkerTypeFromName(LPCWSTR text)
{
    const CString wanted(text);
    for (DWORD type = 0; type < kMarkerTypeCount; ++type) {
        if (!wanted.IsEmpty() && MarkerTypeName(type) == wanted)
            return type;
    }
    return kMarkerTypeCount;
}

// ---- the map ----

CMarkerMap::CMarkerMap() : m_table(new Assoc*[kBuckets]()) {}

CMarkerMap::CMarkerMap(const CMarkerMap& other) : CMarkerMap()
{
    Copy(other);
}

CMarkerMap& CMarkerMap::operator=(const CMarkerMap& other)
{
    if (this != &other)
        Copy(other);
    return *this;
}

CMarkerMap::~CMarkerMap()
{
    RemoveAll();
}

// The class library's hash of an integer key (a Park-Miller step), so the
// visiting order is that of its maps of 47 buckets.
UINT CMarkerMap::HashKey(DWORD key)
{
    const std::int32_t value = static_cast<std::int32_t>(key);
    const std::int32_t quotient = value / 127773;
    std::int32_t remainder = value % 127773;
    remainder = 16807 * remainder - 2836 * quotient;
    if (remainder < 0)
        remainder += 2147483647;
    return static_cast<UINT>(remainder);
}

CMarkerMap::Assoc* CMarkerMap::Find(DWORD key) const
{
    for (Assoc* a = m_table[HashKey(key) % kBuckets]; a; a = a->next) {
        if (a->key == key)
            return a;
    }
    return nullptr;
}

BOOL CMarkerMap::Lookup(DWORD type, _MARKER& marker) const
{
    const Assoc* a = Find(type);
    if (!a)
        return FALSE;
    marker = a->value;
    return TRUE;
}

_MARKER& CMarkerMap::operator[](DWORD type)
{
    if (Assoc* a = Find(type))
        return a->value;
    // New entries go to the front of their bucket, as in the class library.
    Assoc*& head = m_table[HashKey(type) % kBuckets];
    head = new Assoc{head, type, _MARKER()};
    ++m_count;
    return head->value;
}

void CMarkerMap::SetAt(DWORD type, const _MARKER& marker)
{
    (*this)[type] = marker;
}

BOOL CMarkerMap::RemoveKey(DWORD type)
{
    for (Assoc** link = &m_table[HashKey(type) % kBuckets]; *link; link = &(*link)->next) {
        if ((*link)->key == type) {
            Assoc* gone = *link;
            *link = gone->next;
            delete gone;
            --m_count;
            return TRUE;
        }
    }
    return FALSE;
}

void CMarkerMap::RemoveAll()
{
    for (UINT b = 0; b < kBuckets; ++b) {
        while (Assoc* a = m_table[b]) {
            m_table[b] = a->next;
            delete a;
        }
    }
    m_count = 0;
}

CMarkerMap::POSITION CMarkerMap::GetStartPosition() const
{
    for (UINT b = 0; b < kBuckets; ++b) {
        if (m_table[b])
            return m_table[b];
    }
    return nullptr;
}

void CMarkerMap::GetNextAssoc(POSITION& position, DWORD& type, _MARKER& marker) const
{
    const Assoc* a = static_cast<const Assoc*>(position);
    type = a->key;
    marker = a->value;
    if (a->next) {
        position = a->next;
        return;
    }
    for (UINT b = HashKey(a->key) % kBuckets + 1; b < kBuckets; ++b) {
        if (m_table[b]) {
            position = m_table[b];
            return;
        }
    }
    position = nullptr;
}

bool CMarkerMap::Copy(const CMarkerMap& other)
{
    if (&other == this)
        return false;
    RemoveAll();
    try {
        for (POSITION p = other.GetStartPosition(); p;) {
            DWORD type = 0;
            _MARKER marker;
            other.GetNextAssoc(p, type, marker);
            SetAt(type, marker);
        }
    } catch (const std::bad_alloc&) {
        return true;
    }
    return false;
}

void CMarkerMap::SetDefaults()
{
    RemoveAll();
    for (const DefaultMarker& d : kDefaultMarkers)
        SetAt(d.type, _MARKER{d.position, ResourceText(d.definition), d.color});
}

// ---- queries ----

LONG CMarkerMap::GetTypeAtPosition(LONG position) const
{
    for (POSITION p = GetStartPosition(); p;) {
        DWORD type = 0;
        _MARKER marker;
        GetNextAssoc(p, type, marker);
        if (marker.ListCtrlPosition == position)
            return static_cast<LONG>(type);
    }
    return -1;
}

bool CMarkerMap::GetTypeName(DWORD type, CString& text) const
{
    if (!Find(type)) {
        text.Empty();
        return false;
    }
    text = MarkerTypeName(type);
    return true;
}

bool CMarkerMap::GetDefinition(DWORD type, CString& text) const
{
    const Assoc* a = Find(type);
    if (!a) {
        text.Empty();
        return false;
    }
    text = a->value.Definition;
    return true;
}

COLORREF CMarkerMap::GetColor(DWORD type) const
{
    const Assoc* a = Find(type);
    return a ? a->value.ColorRef : kMarkerColorUndefined;
}

LONG CMarkerMap::FindTaskMarker(UINT exactId, UINT partId, bool ignoreCase, bool exact) const
{
    CString key = ResourceText(exact ? exactId : partId);
    if (ignoreCase)
        key.MakeLower();
    for (POSITION p = GetStartPosition(); p;) {
        DWORD type = 0;
        _MARKER marker;
        GetNextAssoc(p, type, marker);
        CString definition = marker.Definition;
        if (ignoreCase)
            definition.MakeLower();
        if (exact ? definition == key : definition.Find(key) >= 0)
            return static_cast<LONG>(type);
    }
    return -1;
}

LONG CMarkerMap::FindStartTaskMarker(bool ignoreCase, bool exact) const
{
    return FindTaskMarker(IDS_MARKER_START_TASK, IDS_MARKER_KEY_START, ignoreCase, exact);
}

LONG CMarkerMap::FindEndTaskMarker(bool ignoreCase, bool exact) const
{
    return FindTaskMarker(IDS_MARKER_END_TASK, IDS_MARKER_KEY_END, ignoreCase, exact);
}

// ---- persistence ----

int CMarkerMap::WriteXml(QVXXmlString& doc) const
{
    QVXXmlString list;
    if (!list.AddElement(u"Count", 5, static_cast<DWORD>(m_count)))
        return 1;
    for (POSITION p = GetStartPosition(); p;) {
        DWORD type = 0;
        _MARKER marker;
        GetNextAssoc(p, type, marker);
        QVXXmlString entry;
        if (type >= kMarkerTypeCount || !entry.AddElement(u"ListCtrlPosition", 5, marker.ListCtrlPosition) ||
            !entry.AddElement(u"Type", 5, type) ||
            !entry.AddElement(u"Definition", 1, HtmlEscaped(marker.Definition)) ||
            !entry.AddElement(u"ColorRef", 9, marker.ColorRef) || !list.AddElement(u"Marker", 1, entry))
            return 1;
    }
    return doc.AddElement(u"MarkerList", 1, list) ? 0 : 1;
}

int CMarkerMap::ReadXml(QVXXmlString& doc)
{
    QVXXmlString list;
    DWORD count = 0;
    if (!FindChild(doc, u"MarkerList", list) || !ReadNumber(list, u"Count", count, 5))
        return 1;
    RemoveAll();
    int cursor = 0;
    for (DWORD i = 0; i < count; ++i) {
        QVXXmlString entry;
        if (!list.FindElement(u"Marker", entry, cursor))
            return 1;
        _MARKER marker;
        DWORD type = 0;
        if (!ReadNumber(entry, u"ListCtrlPosition", marker.ListCtrlPosition, 5) ||
            !ReadNumber(entry, u"Type", type, 5) || !ReadHtmlText(entry, u"Definition", marker.Definition) ||
            type >= kMarkerTypeCount)
            return 1;
        if (!ReadNumber(entry, u"ColorRef", marker.ColorRef, 9))
            marker.ColorRef = kMarkerColorUndefined;
        SetAt(type, marker);
    }
    return 0;
}

int CMarkerMap::LoadFromFile(LPCWSTR path, bool configurationRoot)
{
    QVXXmlString doc;
    try {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
            return 1;
        CArchive archive(&file, CArchive::load);
        archive >> doc;
    } catch (CMemoryException* e) {
        e->Delete();
        return 2;
    } catch (CException* e) {
        e->Delete();
        return 1;
    }
    if (!doc.CheckValidation())
        return 1;
    QVXXmlString root;
    DWORD version = 0;
    if (!FindChild(doc, configurationRoot ? u"SorvaneConfig" : u"MarkerDefs", root) ||
        !ReadNumber(root, u"FileVersion", version, 5))
        return 1;
    if (version < 0x10200 || version > (configurationRoot ? 0x20000u : 0x10300u))
        return 1;
    try {
        return ReadXml(root);
    } catch (const std::bad_alloc&) {
        return 2;
    }
}
