// Marker definitions of a study: per marker type (0 generic, 1 to 26 the
// letters A to Z) a definition text, a colour and a place in the lists, in a
// hash map of 47 buckets whose visiting order is its own. Also the marker
// definitions file of a recording folder. Tests: tests/MarkerMapTest.cpp.
#pragma once

#include <utility/QVXXmlString.h>

#include <platform/win/WinTypes.h>

#include <memory>

inline constexpr DWORD kMarkerTypeCount = 27;
inline constexpr COLORREF kMarkerColorUndefined = 0x80FF;

struct _MARKER {
    LONG ListCtrlPosition = 0;
    CString Definition;
    COLORREF ColorRef = kMarkerColorUndefined;
};

// " (generic)" for 0, "A" to "Z" for 1 to 26, empty for other values.
CString MarkerTypeName(DWORD type);
// The type whose display name is the text exactly; 27 when none is.
DWORD MarkerTypeFromName(LPCWSTR text);

class CMarkerMap
{
public:
    // A place in the visiting order; null after the last entry.
    using POSITION = const void*;

    CMarkerMap();
    CMarkerMap(const CMarkerMap& other);
    CMarkerMap& operator=(const CMarkerMap& other);
    virtual ~CMarkerMap();

    void SetDefaults();
    // False when every entry was copied, true when memory ran out.
    bool Copy(const CMarkerMap& other);

    // The map's own operations.
    INT_PTR GetCount() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0; }
    BOOL Lookup(DWORD type, _MARKER& marker) const;
    // Replaces the type's marker, or adds it.
    void SetAt(DWORD type, const _MARKER& marker);
    // The type's marker, added as {0, "", 0x80FF} when missing.
    _MARKER& operator[](DWORD type);
    BOOL RemoveKey(DWORD type);
    void RemoveAll();
    POSITION GetStartPosition() const;
    void GetNextAssoc(POSITION& position, DWORD& type, _MARKER& marker) const;

    // -1 when no type has the position.
    LONG GetTypeAtPosition(LONG position) const;
    bool GetTypeName(DWORD type, CString& text) const;
    bool GetDefinition(DWORD type, CString& text) const;
    COLORREF GetColor(DWORD type) const;
    // The type whose definition is "Start task" / "End task" (exact), or
    // contains "Start" / "End"; -1 when none. First in visiting order wins.
    LONG FindStartTaskMarker(bool ignoreCase, bool exact) const;
    LONG FindEndTaskMarker(bool ignoreCase, bool exact) const;

    // 0 success, 1 failure.
    int WriteXml(QVXXmlString& doc) const;
    int ReadXml(QVXXmlString& doc);
    // A marker definitions file: 0 success, 1 failure, 2 out of memory. The
    // root is "SorvaneConfig" with configurationRoot, else "MarkerDefs".
    int LoadFromFile(LPCWSTR path, bool configurationRoot);

private:
    struct Assoc {
        Assoc* next;
        DWORD key;
        _MARKER value;
    };
    static constexpr UINT kBuckets = 47;

    static UINT HashKey(DWORD key);
    Assoc* Find(DWORD key) const;
    LONG FindTaskMarker(UINT exactId, UINT partId, bool ignoreCase, bool exact) const;

    std::unique_ptr<Assoc*[]> m_table;
    INT_PTR m_count = 0;
};
