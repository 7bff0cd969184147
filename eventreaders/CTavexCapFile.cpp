#include <eventreaders/CTavexCapFile.h>

#include <eventreaders/CaptureRecords.h>
#include <eventreaders/EventKinds.h>

#include <vector>

using namespace tavex::eventreaders;

namespace {

constexpr DWORD kFirstVersionWithClassId = 0x10300;
// Kind 12 is read with the 0x10100 marker layout at its only version.
constexpr DWORD kKindMarkersOld = 12;

// Units counted as the size check counts them: the text and its terminator.
ULONGLONG CountedUnits(const CString& text)
{
    return text.IsEmpty() ? 0 : static_cast<ULONGLONG>(text.GetLength()) + 1;
}

} // namespace

ULONGLONG CTavexCapFile::BytesLeft() const
{
    const ULONGLONG length = GetLength();
    const ULONGLONG position = GetPosition();
    return position < length ? length - position : 0;
}

bool CTavexCapFile::ReadWord(DWORD* pValue)
{
    BYTE bytes[4];
    if (Read(bytes, 4) != 4)
        return false;
    *pValue = ReadU32(bytes);
    return true;
}

bool CTavexCapFile::ReadText(DWORD count, CString* pText)
{
    pText->Empty();
    if (count == 0)
        return true;
    if (2ull * count > BytesLeft())
        return false;
    std::vector<WCHAR> units(count);
    if (Read(units.data(), 2 * count) != 2 * count)
        return false;
    int length = 0;
    while (static_cast<DWORD>(length) < count && units[static_cast<std::size_t>(length)] != 0)
        ++length;
    *pText = CString(units.data(), length);
    return true;
}

bool CTavexCapFile::ReadHeader(DWORD* pKind, DWORD* pVersion, DWORD* pCount, CLSID* pClassId)
{
    if (m_hFile == hFileNull)
        return false;
    const ULONGLONG start = GetPosition();
    Seek(0, begin);
    DWORD kind = 0;
    DWORD version = 0;
    DWORD count = 0;
    bool ok = ReadWord(&kind) && ReadWord(&version) && ReadWord(&count);
    if (ok && pClassId) {
        if (version >= kFirstVersionWithClassId) {
            BYTE bytes[16];
            ok = Read(bytes, 16) == 16;
            if (ok)
                std::memcpy(pClassId, bytes, 16);
        } else {
            ok = ClassOfFileKind(m_expectedKind, pClassId);
        }
    } else if (ok && version >= kFirstVersionWithClassId && kind != kKindMarkersOld) {
        ok = BytesLeft() >= 16;
        if (ok)
            Seek(16, current);
    }
    if (!ok) {
        Seek(static_cast<LONGLONG>(start), begin);
        return false;
    }
    m_version = version;
    *pKind = kind;
    *pVersion = version;
    *pCount = count;
    return true;
}

bool CTavexCapFile::ReadMarkerRecord(CTavexCapRecord* pRecord)
{
    if (m_hFile == hFileNull || (m_expectedKind != kFileMarkers && m_expectedKind != kKindMarkersOld))
        return false;
    const bool twoWords = m_expectedKind == kFileMarkers && m_version == 0x10000;
    const bool withScore = m_expectedKind == kFileMarkers && m_version == 0x20000;
    const bool withTexts = (m_expectedKind == kFileMarkers && m_version == 0x10100) ||
                           (m_expectedKind == kKindMarkersOld && m_version == 0x10200) || withScore;
    if (!twoWords && !withTexts)
        return false;

    const ULONGLONG recordStart = GetPosition();
    CTavexCapRecord record;
    bool ok;
    if (twoWords) {
        record.creator = 0xFFFFFFFFu;
        ok = ReadWord(&record.time) && ReadWord(&record.typeOrTaskId);
    } else {
        DWORD lengthWord = 0;
        DWORD score = 0xFFFFFFFFu;
        DWORD notesCount = 0;
        DWORD nameCount = 0;
        ok = ReadWord(&lengthWord);
        const ULONGLONG afterLength = GetPosition();
        ok = ok && ReadWord(&record.time) && ReadWord(&record.typeOrTaskId) && (!withScore || ReadWord(&score)) &&
             ReadWord(&record.creator) && ReadWord(&notesCount) && ReadWord(&nameCount) &&
             ReadText(notesCount, &record.text1) && ReadText(nameCount, &record.text2);
        if (ok) {
            record.score = static_cast<int>(score);
            const ULONGLONG expected =
                (withScore ? 24 : 20) + 2 * (CountedUnits(record.text1) + CountedUnits(record.text2));
            ok = GetPosition() - afterLength == expected;
        }
    }
    if (!ok) {
        Seek(static_cast<LONGLONG>(recordStart), begin);
        return false;
    }
    *pRecord = record;
    return true;
}

bool CTavexCapFile::ReadTaskRecord(CTavexCapRecord* pRecord)
{
    if (m_hFile == hFileNull || m_expectedKind != kFileTasks || m_version != 0x20000)
        return false;
    const ULONGLONG recordStart = GetPosition();
    CTavexCapRecord record;
    DWORD lengthWord = 0;
    bool ok = ReadWord(&lengthWord);
    const ULONGLONG afterLength = GetPosition();
    ok = ok && ReadWord(&record.time) && ReadWord(&record.creator) && ReadWord(&record.typeOrTaskId) &&
         ReadWord(&record.action);
    ULONGLONG expected = 16;
    if (ok && record.action == 3) {
        DWORD noteCount = 0;
        ok = ReadWord(&noteCount) && ReadText(noteCount, &record.text1);
        expected = 20 + 2 * CountedUnits(record.text1);
    } else if (ok && record.action == 4) {
        DWORD score = 0;
        ok = ReadWord(&score);
        record.score = static_cast<int>(score);
        expected = 20;
    }
    if (!ok || GetPosition() - afterLength != expected) {
        Seek(static_cast<LONGLONG>(recordStart), begin);
        return false;
    }
    *pRecord = record;
    return true;
}
