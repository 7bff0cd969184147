// The marker and task capture files, read record by record: a file of the
// platform's class library that knows the kind its caller expects and the
// version its header gave. Every count and length read is checked against
// the bytes the file still holds; I/O errors throw as CFile does.
// Tests: tests/test_cap_file.cpp.
#pragma once

#include <platform/com/Guid.h>
#include <platform/win/CString.h>
#include <platform/win/File.h>

// One marker (time or frame, type, score, creator, notes, name) or one task
// action (time, creator, task id, action, note, score).
struct CTavexCapRecord {
    DWORD time = 0;
    DWORD typeOrTaskId = 0;
    int score = -1;
    DWORD creator = 0xFFFFFFFFu;
    DWORD action = 0;
    CString text1; // marker notes, task note
    CString text2; // marker name
};

class CTavexCapFile : public CFile
{
public:
    // 10 for markers, 16 for tasks.
    explicit CTavexCapFile(DWORD expectedKind) : m_expectedKind(expectedKind) {}

    // Reads the header from offset 0. With pClassId: the identifier at 12
    // from version 0x10300, else the class of the expected kind (false and
    // zeros for a kind without one). True leaves the file after the header;
    // false returns it to where it was.
    bool ReadHeader(DWORD* pKind, DWORD* pVersion, DWORD* pCount, CLSID* pClassId = nullptr);
    // False, with the file back at the record's start, for a record that is
    // cut short or fails its size check, and for versions the kind does not have.
    bool ReadMarkerRecord(CTavexCapRecord* pRecord);
    bool ReadTaskRecord(CTavexCapRecord* pRecord);

    DWORD GetVersion() const { return m_version; }

private:
    bool ReadWord(DWORD* pValue);
    // count units, up to the first zero; false when the file holds fewer.
    bool ReadText(DWORD count, CString* pText);
    ULONGLONG BytesLeft() const;

    DWORD m_expectedKind;
    DWORD m_version = 0;
};
