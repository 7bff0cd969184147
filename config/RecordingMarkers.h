// The program-wide list of marker letters with a description each, kept
// per user in "markerdef.xml" (UTF-16 with a byte-order mark, no digest).
// A file can only change the symbols and descriptions of ids already in the
// list. Tests: tests/RecordingMarkersTest.cpp.
#pragma once

#include <utility/QVXXmlString.h>

#include <memory>
#include <vector>

// LoadFromFile results besides the file exception's cause codes.
enum RecordingMarkersLoad : int {
    MarkersLoaded = 0,
    MarkersFileMissing = 2,
    MarkersFileEmpty = -1,
    MarkersBigEndian = -2,
    MarkersParseFailed = -3,
    MarkersOutOfMemory = 14,
};

class CRecordingMarkers
{
public:
    class CMarker
    {
    public:
        CMarker(LONG id, WCHAR symbol, LPCWSTR description)
            : m_nId(id), m_chSymbol(symbol), m_strDescription(description)
        {
        }

        LONG m_nId;
        WCHAR m_chSymbol;
        CString m_strDescription;
    };

    CRecordingMarkers() = default;
    CRecordingMarkers(const CRecordingMarkers&) = delete;
    CRecordingMarkers& operator=(const CRecordingMarkers&) = delete;
    virtual ~CRecordingMarkers();

    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_markers.size()); }
    CMarker* GetAt(INT_PTR index) const;
    CMarker* FindById(LONG id) const;
    // 1 and the description, or 0 and an empty text outside the list.
    int GetDescriptionAt(INT_PTR index, CString& text) const;
    // 0xFFFF outside the list.
    WCHAR GetSymbolAt(INT_PTR index) const;
    // 1 when a record has the id, else 0.
    int SetDescription(LONG id, LPCWSTR text);
    // Always 1.
    int SetSymbol(LONG id, WCHAR symbol);
    int Add(LONG id, WCHAR symbol, LPCWSTR description);
    void RemoveAll() { m_markers.clear(); }
    // Appends A to Z as ids 1 to 26 with empty descriptions.
    void SetDefaults();

    bool BuildXml(QVXXmlString& doc) const;
    // 1 on success, 0 on failure; records updated before a failure stay.
    int ParseXml(LPCWSTR text, int length);
    // 1 on success, 0 on failure. The file is replaced whole or not at all.
    int SaveToFile(LPCWSTR path) const;
    // 0, or a RecordingMarkersLoad code, or a file exception's cause code.
    int LoadFromFile(LPCWSTR path);

private:
    std::vector<std::unique_ptr<CMarker>> m_markers;
};
