#include <config/RecordingMarkers.h>

#include <config/ConfigText_p.h>
#include <config/MarkerMap.h>

#include <platform/win/File.h>

#include <QSaveFile>
#include <QtEndian>

using namespace tavex::config;

CRecordingMarkers::~CRecordingMarkers() = default;

CRecordingMarkers::CMarker* CRecordingMarkers::GetAt(INT_PTR index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_markers[static_cast<std::size_t>(index)].get();
}

CRecordingMarkers::CMarker* CRecordingMarkers::FindById(LONG id) const
{
    for (const auto& marker : m_markers) {
        if (marker->m_nId == id)
            return marker.get();
    }
    return nullptr;
}

int CRecordingMarkers::GetDescriptionAt(INT_PTR index, CString& text) const
{
    const CMarker* marker = GetAt(index);
    if (!marker) {
        text.Empty();
        return 0;
    }
    text = marker->m_strDescription;
    return 1;
}

WCHAR CRecordingMarkers::GetSymbolAt(INT_PTR index) const
{
    const CMarker* marker = GetAt(index);
    return marker ? marker->m_chSymbol : WCHAR(0xFFFF);
}

int CRecordingMarkers::SetDescription(LONG id, LPCWSTR text)
{
    CMarker* marker = FindById(id);
    if (!marker)
        return 0;
    marker->m_strDescription = text;
    return 1;
}

int CRecordingMarkers::SetSymbol(LONG id, WCHAR symbol)
{
    if (CMarker* marker = FindById(id))
        marker->m_chSymbol = symbol;
    return 1;
}

int CRecordingMarkers::Add(LONG id, WCHAR symbol, LPCWSTR description)
{
    try {
        m_markers.push_back(std::make_unique<CMarker>(id, symbol, description));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

void CRecordingMarkers::SetDefaults()
{
    for (LONG id = 1; id <= 26; ++id) {
        const CString name = MarkerTypeName(static_cast<DWORD>(id));
        if (!Add(id, name.IsEmpty() ? WCHAR(0) : name[0], u""))
            break;
    }
}

bool CRecordingMarkers::BuildXml(QVXXmlString& doc) const
{
    doc += u"<?xml version=\"1.0\"?>\r\n";
    bool ok = doc.OpenElement(u"marker_file");
    for (const auto& marker : m_markers) {
        const CString symbol = marker->m_chSymbol ? CString(marker->m_chSymbol) : CString();
        ok = ok && doc.OpenElement(u"marker") && doc.AddElement(u"id", 4, marker->m_nId) &&
             doc.AddElement(u"symbol", 1, symbol) &&
             doc.AddElement(u"description", 1, Escaped(marker->m_strDescription)) && doc.CloseElement(u"marker");
    }
    return ok && doc.CloseElement(u"marker_file");
}

int CRecordingMarkers::ParseXml(LPCWSTR text, int length)
{
    QVXXmlString doc(text, length);
    const int declarationEnd = doc.Find(u"?>");
    int cursor = declarationEnd >= 0 ? declarationEnd + 2 : 1;
    CString tag(u"marker_file");
    if (!doc.FindTagContaining(tag, cursor))
        return 0;
    tag = u"marker";
    if (!doc.FindTagContaining(tag, cursor))
        return 1;
    for (;;) {
        // The children are looked for inside this marker only, so a marker
        // without a symbol does not take the next one's.
        int end = doc.Find(u"</marker>", cursor);
        if (end < 0)
            end = doc.GetLength();
        QVXXmlString marker(doc.Mid(cursor + 1, end - cursor - 1));
        LONG id = 0;
        int at = 0;
        if (!marker.ReadValue(u"id", id, at, 4))
            return 0;
        CString symbol;
        at = 0;
        const bool haveSymbol = marker.FindElement(u"symbol", symbol, at) && !symbol.IsEmpty();
        CString description;
        at = 0;
        if (!FindEscapedText(marker, u"description", description, at))
            return 0;
        CMarker* record = FindById(id);
        if (!record)
            return 0;
        // A missing or empty symbol keeps the record's own.
        if (haveSymbol)
            record->m_chSymbol = symbol[0];
        record->m_strDescription = description;
        ++cursor;
        tag = u"marker";
        if (!doc.FindTagContaining(tag, cursor))
            return 1;
    }
}

int CRecordingMarkers::SaveToFile(LPCWSTR path) const
{
    QVXXmlString doc;
    if (!BuildXml(doc))
        return 0;
    QByteArray bytes;
    bytes.reserve(2 + doc.GetLength() * 2);
    bytes.append('\xFF').append('\xFE');
    for (QChar ch : doc.qt()) {
        const char16_t unit = qToLittleEndian(ch.unicode());
        bytes.append(reinterpret_cast<const char*>(&unit), 2);
    }
    QSaveFile file(NativePath(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return 0;
    return 1;
}

int CRecordingMarkers::LoadFromFile(LPCWSTR path)
{
    CFileStatus status;
    if (!CFile::GetStatus(path, status))
        return MarkersFileMissing;
    try {
        CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
        const ULONGLONG length = file.GetLength();
        if (length == 0)
            return MarkersFileEmpty;
        if (length > static_cast<ULONGLONG>(INT_MAX))
            AfxThrowMemoryException();
        std::vector<char> bytes(static_cast<std::size_t>(length));
        const UINT read = file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        bytes.resize(read);
        file.Close();

        CString text;
        if (bytes.size() >= 2 && static_cast<BYTE>(bytes[0]) == 0xFE && static_cast<BYTE>(bytes[1]) == 0xFF)
            return MarkersBigEndian;
        if (bytes.size() >= 2 && static_cast<BYTE>(bytes[0]) == 0xFF && static_cast<BYTE>(bytes[1]) == 0xFE) {
            // The mark stays in front; the parse starts after the declaration.
            QString units(static_cast<qsizetype>(bytes.size() / 2), Qt::Uninitialized);
            qFromLittleEndian<char16_t>(bytes.data(), units.size(), units.data());
            text = CString(units);
        } else {
            text = CString::FromAnsi(bytes.data(), static_cast<int>(bytes.size()));
        }
        return ParseXml(text, text.GetLength()) ? MarkersLoaded : MarkersParseFailed;
    } catch (CFileException* e) {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    } catch (CMemoryException* e) {
        e->Delete();
        return MarkersOutOfMemory;
    } catch (const std::bad_alloc&) {
        return MarkersOutOfMemory;
    }
}
