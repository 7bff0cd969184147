/*
 * Compares graph appearance records, turns them into archive bytes and back, and keeps them and
 * plain colour lists as binary values in the current user's registry. A record passes in two
 * stages, a part of constant length and then a part of strings and lists, and version 0x20001 adds
 * a short tail. The same helpers run in both directions, picked by the archive's mode, so the
 * order of their statements is the format. Loading goes through a scratch record, and the point
 * where the archive breaks off decides whether the caller's record changes.
 */
#include <reporter/GraphWndSettings.h>

#include <platform/win/File.h>
#include <platform/win/Registry.h>

#include <cstring>
#include <new>

CGraphWndSettings::CGraphWndSettings()
{
    // Equality and the archive both take the fonts as raw bytes, so every byte needs a known
    // value; otherwise two fresh records could compare unequal.
    std::memset(m_lfFont, 0, sizeof(m_lfFont));
}

bool CGraphWndSettings::operator==(const CGraphWndSettings& o) const
{
    // The record holds strings and vectors, so its memory cannot be compared as one block; the
    // flags are gathered into byte arrays instead. Both lists must name the members in the same
    // order. Raw values count: 1 and 2 differ here, although the fixed part stores either as 1.
    const BYTE flags[] = {m_bValid,
                          m_bAutoScale,
                          m_reserved3,
                          m_bGridlines,
                          m_reserved5,
                          m_bStacked100,
                          m_b3D,
                          m_bVertical,
                          m_bShowLegend,
                          m_bSeriesPointLabels,
                          m_bIBarPointLabels,
                          m_bXLabelsHorizontal,
                          m_bXLabelsStaggered,
                          m_bShowXLabels,
                          m_bInterlaced,
                          m_reserved16,
                          m_bShowYUnits,
                          m_reserved66};
    const BYTE otherFlags[] = {o.m_bValid,
                               o.m_bAutoScale,
                               o.m_reserved3,
                               o.m_bGridlines,
                               o.m_reserved5,
                               o.m_bStacked100,
                               o.m_b3D,
                               o.m_bVertical,
                               o.m_bShowLegend,
                               o.m_bSeriesPointLabels,
                               o.m_bIBarPointLabels,
                               o.m_bXLabelsHorizontal,
                               o.m_bXLabelsStaggered,
                               o.m_bShowXLabels,
                               o.m_bInterlaced,
                               o.m_reserved16,
                               o.m_bShowYUnits,
                               o.m_reserved66};
    if (std::memcmp(flags, otherFlags, sizeof(flags)) != 0)
        return false;
    if (m_nBarWidth != o.m_nBarWidth || m_nGridWeight != o.m_nGridWeight || m_reserved19 != o.m_reserved19 ||
        m_nIBars != o.m_nIBars || m_nBarStyle != o.m_nBarStyle || m_nDecimals != o.m_nDecimals ||
        m_reserved23 != o.m_reserved23 || m_crChartArea != o.m_crChartArea || m_crBorderArea != o.m_crBorderArea ||
        m_crGridlines != o.m_crGridlines || m_reserved27 != o.m_reserved27 || m_crAlternate != o.m_crAlternate ||
        m_reserved29 != o.m_reserved29 || std::memcmp(m_crFont, o.m_crFont, sizeof(m_crFont)) != 0)
        return false;
    // Exact comparison of doubles, with no tolerance: a scale that differs in its last bit makes
    // the records different, and a NaN makes a record unequal even to itself.
    if (m_dYMin != o.m_dYMin || m_dYMax != o.m_dYMax || m_reserved43 != o.m_reserved43 ||
        m_reserved44 != o.m_reserved44 || m_dYStep != o.m_dYStep || m_reserved46 != o.m_reserved46)
        return false;
    // Compares whole LOGFONTW structures, including the characters of a face name after its
    // terminator. Two fonts that read alike still differ if leftovers of a longer name remain
    // there.
    if (std::memcmp(m_lfFont, o.m_lfFont, sizeof(m_lfFont)) != 0)
        return false;
    if (m_strTitle != o.m_strTitle || m_strXTitle != o.m_strXTitle || m_strYTitle != o.m_strYTitle ||
        m_reserved61 != o.m_reserved61 || m_strYUnits != o.m_strYUnits || m_reserved68 != o.m_reserved68)
        return false;
    // Equal sizes are settled first, so the loop may index both arrays with the same i.
    if (m_reserved62.GetSize() != o.m_reserved62.GetSize())
        return false;
    for (INT_PTR i = 0; i < m_reserved62.GetSize(); ++i) {
        if (m_reserved62[i] != o.m_reserved62[i])
            return false;
    }
    return m_aSeriesColors == o.m_aSeriesColors && m_aConstLines == o.m_aConstLines;
}

namespace {

// Stores or loads the part whose length is the same for every record. The pointer tables serve
// both directions, so a member added to or moved in a table changes the format for writer and
// reader alike. m_bShowYUnits and m_reserved66 are left out because they belong to the 0x20001
// tail.
void SerializeFixedPart(CArchive& ar, CGraphWndSettings& s)
{
    BYTE* flags[] = {&s.m_bValid,
                     &s.m_bAutoScale,
                     &s.m_reserved3,
                     &s.m_bGridlines,
                     &s.m_reserved5,
                     &s.m_bStacked100,
                     &s.m_b3D,
                     &s.m_bVertical,
                     &s.m_bShowLegend,
                     &s.m_bSeriesPointLabels,
                     &s.m_bIBarPointLabels,
                     &s.m_bXLabelsHorizontal,
                     &s.m_bXLabelsStaggered,
                     &s.m_bShowXLabels,
                     &s.m_bInterlaced,
                     &s.m_reserved16};
    // LONG and DWORD are the signed and unsigned form of one type, so the signed members can pass
    // through DWORD pointers with their bits unchanged, negative values included.
    DWORD* numbers[] = {reinterpret_cast<DWORD*>(&s.m_nGridWeight),
                        reinterpret_cast<DWORD*>(&s.m_reserved19),
                        reinterpret_cast<DWORD*>(&s.m_nIBars),
                        reinterpret_cast<DWORD*>(&s.m_nBarStyle),
                        reinterpret_cast<DWORD*>(&s.m_nDecimals),
                        reinterpret_cast<DWORD*>(&s.m_reserved23),
                        &s.m_crChartArea,
                        &s.m_crBorderArea,
                        &s.m_crGridlines,
                        &s.m_reserved27,
                        &s.m_crAlternate,
                        &s.m_reserved29};
    double* doubles[] = {&s.m_dYMin, &s.m_dYMax, &s.m_reserved43, &s.m_reserved44, &s.m_dYStep, &s.m_reserved46};
    if (ar.IsStoring()) {
        // A flag is stored as 0 or 1 whatever non-zero value it holds; loading takes the stored
        // byte as it comes.
        for (BYTE* flag : flags)
            ar << static_cast<BYTE>(*flag ? 1 : 0);
        ar << s.m_nBarWidth;
        for (DWORD* number : numbers)
            ar << *number;
        for (COLORREF color : s.m_crFont)
            ar << static_cast<DWORD>(color);
        for (double* value : doubles)
            ar << *value;
        ar.Write(s.m_lfFont, sizeof(s.m_lfFont));
        return;
    }
    for (BYTE* flag : flags)
        ar >> *flag;
    ar >> s.m_nBarWidth;
    for (DWORD* number : numbers)
        ar >> *number;
    for (COLORREF& color : s.m_crFont)
        ar >> color;
    for (double* value : doubles)
        ar >> *value;
    // The fonts end the fixed part, which takes 16 flag bytes, 2 for the bar width, 48 for the
    // twelve numbers, 44 for the font colours, 48 for the doubles and 11 * 92 = 1012 for the
    // fonts: 1170 bytes in all.
    ar.ReadExact(s.m_lfFont, sizeof(s.m_lfFont));
}

// Stores or loads the strings and lists. When the archive ends early, the fields already read stay
// in s, which is how Serialize can keep part of a record.
void SerializeVariablePart(CArchive& ar, CGraphWndSettings& s)
{
    if (ar.IsStoring()) {
        ar << s.m_strTitle << s.m_strXTitle << s.m_strYTitle << s.m_reserved61;
        s.m_reserved62.Serialize(ar);
        // The two lists count differently: the colours go through WriteCount and are read with
        // ReadCount, the constant lines use a plain DWORD. Each reader must match its writer, or
        // all that follows is read from the wrong place.
        ar.WriteCount(s.m_aSeriesColors.size());
        for (COLORREF color : s.m_aSeriesColors)
            ar << static_cast<DWORD>(color);
        ar << static_cast<DWORD>(s.m_aConstLines.size());
        for (const _CONST_LINE_STRUCT& line : s.m_aConstLines)
            ar << line.value << line.label << static_cast<DWORD>(line.color) << line.style;
        return;
    }
    ar >> s.m_strTitle >> s.m_strXTitle >> s.m_strYTitle >> s.m_reserved61;
    s.m_reserved62.Serialize(ar);
    s.m_aSeriesColors.clear();
    const DWORD_PTR colors = ar.ReadCount();
    // One colour takes 4 bytes in the archive. The count comes from stored data, so it is checked
    // before the loop trusts it.
    ar.CheckCount(colors, 4);
    for (DWORD_PTR i = 0; i < colors; ++i) {
        DWORD color = 0;
        ar >> color;
        s.m_aSeriesColors.push_back(color);
    }
    s.m_aConstLines.clear();
    const DWORD lines = ar.ReadDwordCount(20);
    for (DWORD i = 0; i < lines; ++i) {
        // A fresh line for each pass; an archive that ends inside one throws before push_back, so
        // the list holds whole lines only.
        _CONST_LINE_STRUCT line;
        DWORD color = 0;
        ar >> line.value >> line.label >> color >> line.style;
        line.color = color;
        s.m_aConstLines.push_back(line);
    }
}

// A 0x20000 title carries its units in its last parentheses.
void SplitUnitsFromTitle(CGraphWndSettings& s)
{
    const int open = s.m_strYTitle.ReverseFind(u'(');
    // ReverseFind gives -1 without a parenthesis and 0 when the title begins with one; both leave
    // the title alone, so it is never cut down to nothing. "Time (ms)" has it at 5 and becomes
    // "Time ", with the space kept.
    if (open >= 1) {
        s.m_strYTitle = s.m_strYTitle.Left(open);
        s.m_bShowYUnits = 1;
    }
}

} // namespace

bool CGraphWndSettings::Serialize(CArchive& ar, DWORD version)
{
    if (ar.IsStoring()) {
        SerializeFixedPart(ar, *this);
        SerializeVariablePart(ar, *this);
        ar << static_cast<BYTE>(m_bShowYUnits ? 1 : 0) << m_reserved66 << m_strYUnits << m_reserved68;
        return true;
    }
    // Refused before any byte is taken, so the archive still stands where the caller left it.
    if (version != kVersion && version != kVersionNoUnits)
        return false;
    // Loading works on a scratch record, so a failure in the fixed part leaves this object
    // untouched.
    CGraphWndSettings read;
    try {
        SerializeFixedPart(ar, read);
    } catch (CArchiveException* e) {
        // An MFC archive exception is caught by pointer and must be freed with Delete.
        e->Delete();
        return false;
    }
    bool complete = true;
    try {
        SerializeVariablePart(ar, read);
        if (version == kVersion)
            ar >> read.m_bShowYUnits >> read.m_reserved66 >> read.m_strYUnits >> read.m_reserved68;
    } catch (CArchiveException* e) {
        e->Delete();
        complete = false;
    } catch (const std::bad_alloc&) {
        // A damaged length can ask for more memory than there is; that is treated like an archive
        // that ended early.
        complete = false;
    }
    // Only a 0x20000 record read to its end is split, since a later failure may have left the
    // title unread. In a 0x20001 record the tail already says whether units are shown.
    if (complete && version == kVersionNoUnits)
        SplitUnitsFromTitle(read);
    *this = read;
    return complete;
}

// The path is relative; the readers and writers open it under HKEY_CURRENT_USER.
CString GraphVisualizationKey()
{
    CString key;
    key.Format(u"%s\\%s\\%s\\%s", u"Software\\Plindorex\\Tavex\\1.0", u"Tavex Manager", u"Reporter", u"Visualization");
    return key;
}

bool WriteGraphSettings(LPCWSTR valueName, const CGraphWndSettings& settings)
{
    CMemFile file(1024);
    {
        // The inner block ends the archive's life before the file is measured: its buffer is
        // flushed on destruction, and without that the last bytes would be missing from the image.
        CArchive ar(&file, CArchive::store, 4096);
        ar << CGraphWndSettings::kVersion;
        // Serialize is one non-const method for both directions; with a storing archive it only
        // reads the record, so the cast changes nothing in settings.
        const_cast<CGraphWndSettings&>(settings).Serialize(ar, CGraphWndSettings::kVersion);
    }
    std::vector<BYTE> image(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(image.data(), static_cast<UINT>(image.size()));
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, GraphVisualizationKey()) != ERROR_SUCCESS)
        return false;
    return key.SetBinaryValue(valueName, image.data(), static_cast<ULONG>(image.size())) == ERROR_SUCCESS;
}

bool ReadGraphSettings(LPCWSTR valueName, CGraphWndSettings& settings)
{
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, GraphVisualizationKey(), KEY_READ) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    ULONG size = 0;
    // The first query passes no buffer and yields type and size; the second fetches the data. A
    // value that has grown in between fails the second query.
    if (key.QueryValue(valueName, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_BINARY)
        return false;
    std::vector<BYTE> image(size);
    if (key.QueryValue(valueName, &type, image.data(), &size) != ERROR_SUCCESS || type != REG_BINARY)
        return false;
    if (size < 4)
        return true; // no version: nothing to apply
    CMemFile file(image.data(), size);
    CArchive ar(&file, CArchive::load);
    try {
        DWORD version = 0;
        ar >> version;
        // The answer of Serialize is not passed on: the result tells that a binary value was
        // there, and m_bValid tells whether a record came out of it.
        settings.Serialize(ar, version);
    } catch (CArchiveException* e) {
        e->Delete();
    }
    return true;
}

std::vector<COLORREF> ReadGraphColors(int kind)
{
    std::vector<COLORREF> colors;
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, GraphVisualizationKey(), KEY_READ) != ERROR_SUCCESS)
        return colors;
    CString name;
    name.Format(u"GraphColors%i", kind);
    DWORD type = 0;
    ULONG size = 0;
    if (key.QueryValue(name, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_BINARY)
        return colors;
    std::vector<BYTE> bytes(size);
    if (key.QueryValue(name, &type, bytes.data(), &size) != ERROR_SUCCESS)
        return colors;
    // Whole colours only: a value of 10 bytes gives 10 / 4 = 2 colours and its last 2 bytes are
    // ignored.
    colors.resize(size / 4);
    if (!colors.empty())
        std::memcpy(colors.data(), bytes.data(), colors.size() * 4);
    return colors;
}

void WriteGraphColors(int kind, const std::vector<COLORREF>& colors)
{
    CRegKey key;
    // An empty list writes nothing, so the colours stored earlier for this kind remain.
    if (colors.empty() || key.Create(HKEY_CURRENT_USER, GraphVisualizationKey()) != ERROR_SUCCESS)
        return;
    CString name;
    name.Format(u"GraphColors%i", kind);
    key.SetBinaryValue(name, colors.data(), static_cast<ULONG>(colors.size() * 4));
}
