// The appearance record: its archive form in both versions, the registry
// values per kind and the series colours.
#include <reporter/GraphWndSettings.h>

#include "ArchiveWriter.h"

#include <platform/win/File.h>
#include <platform/win/Registry.h>

#include <gtest/gtest.h>

using namespace reportertest;

namespace {

// Reads one record from memory. The version is passed beside the bytes because the record does not
// hold it itself. CMemFile only borrows the buffer, so bytes, a copy of its own, has to outlive
// both file and archive.
bool Load(Bytes bytes, DWORD version, CGraphWndSettings& record)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    return record.Serialize(ar, version);
}

Bytes Store(CGraphWndSettings& record)
{
    CMemFile file;
    {
        // The archive buffers its output and flushes it when it is destroyed, so this block has to
        // end before the length is taken.
        CArchive ar(&file, CArchive::store);
        record.Serialize(ar, 0x20000); // always the current form
    }
    Bytes bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

void SetBinary(LPCWSTR name, const Bytes& bytes)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, GraphVisualizationKey()), ERROR_SUCCESS);
    ASSERT_EQ(key.SetBinaryValue(name, bytes.data(), static_cast<ULONG>(bytes.size())), ERROR_SUCCESS);
}

class GraphSettings : public ::testing::Test
{
protected:
    // Starts each test without stored values. The checks for values that were not written,
    // FreqByPartSettings and the colours of 5, depend on it.
    void SetUp() override { RegDeleteTree(HKEY_CURRENT_USER, GraphVisualizationKey()); }
};

TEST_F(GraphSettings, TheCurrentFormRoundTripsByteForByte)
{
    Bytes written;
    PutRecord(written, RecordSpec(), true);
    CGraphWndSettings record;
    ASSERT_TRUE(Load(written, 0x20001, record));
    EXPECT_EQ(record.m_bValid, 1);
    EXPECT_EQ(record.m_nBarWidth, 60);
    EXPECT_EQ(record.m_nIBars, 2);
    EXPECT_EQ(record.m_crChartArea, 0xFFFFFFu);
    EXPECT_EQ(record.m_dYMax, 40.0);
    EXPECT_EQ(record.m_lfFont[10].lfHeight, -23);
    EXPECT_EQ(record.m_lfFont[0].lfFaceName[0], u'A');
    EXPECT_EQ(record.m_strTitle, u"Average Time by Task");
    EXPECT_EQ(record.m_aSeriesColors, (std::vector<COLORREF>{0x0000FF, 0x00FF00}));
    ASSERT_EQ(record.m_aConstLines.size(), 1u);
    EXPECT_EQ(record.m_aConstLines[0].label, u"Goal");
    EXPECT_EQ(record.m_bShowYUnits, 1);
    EXPECT_EQ(record.m_strYUnits, u"s");
    // Comparing whole images catches a field that is read but not written back, even one not
    // checked above.
    EXPECT_EQ(Store(record), written);

    CGraphWndSettings copy(record);
    EXPECT_TRUE(copy == record);
    copy.m_reserved61 = u"x"; // reserved fields count too
    EXPECT_TRUE(copy != record);
}

// Only a bracket group at the end of the title counts as units: "a (b) (c)" loses just "(c)" and
// keeps the space before it, while "(s) x" stays whole. The unit text itself is dropped and only
// the flag is set.
TEST_F(GraphSettings, TheOlderFormTakesTheUnitsFromTheTitle)
{
    const struct {
        const char16_t* title;
        const char16_t* kept;
        BYTE showUnits;
    } cases[] = {
        {u"Time (seconds)", u"Time ", 1},
        {u"(s) x", u"(s) x", 0},
        {u"Clicks", u"Clicks", 0},
        {u"a (b) (c)", u"a (b) ", 1},
    };
    for (const auto& c : cases) {
        RecordSpec appearance;
        appearance.yTitle = c.title;
        Bytes bytes;
        PutRecord(bytes, appearance, false);
        CGraphWndSettings record;
        ASSERT_TRUE(Load(bytes, 0x20000, record));
        EXPECT_EQ(record.m_strYTitle, CString(c.kept)) << CString(c.title).toUtf8();
        EXPECT_EQ(record.m_bShowYUnits, c.showUnits) << CString(c.title).toUtf8();
        EXPECT_TRUE(record.m_strYUnits.IsEmpty());
    }
}

// The two versions lie just outside the accepted 0x20000 and 0x20001. The body is complete, so
// only the version can be the reason for a refusal.
TEST_F(GraphSettings, UnknownVersionsAndShortImagesAreNotApplied)
{
    Bytes body;
    PutRecord(body, RecordSpec(), true);
    for (DWORD version : {0x20002u, 0x1FFFFu}) {
        CGraphWndSettings record;
        EXPECT_FALSE(Load(body, version, record));
        EXPECT_EQ(record, CGraphWndSettings());

        Bytes image;
        Put32(image, version);
        image.insert(image.end(), body.begin(), body.end());
        SetBinary(u"MeanByTaskSettings", image);
        CGraphWndSettings read;
        // TRUE means only that the value exists. Whether it was applied shows in m_bValid, so a
        // caller has to look at both.
        EXPECT_TRUE(ReadGraphSettings(u"MeanByTaskSettings", read));
        EXPECT_EQ(read.m_bValid, 0) << std::hex << version;
    }
    // Cut within the fonts: nothing read; cut within the strings: the fixed
    // part stays and the record is still marked valid.
    Bytes cutFonts(body.begin(), body.begin() + 200);
    // Used for both cut images: the first leaves it not valid, so the valid mark below comes from
    // the second.
    CGraphWndSettings record;
    EXPECT_FALSE(Load(cutFonts, 0x20001, record));
    EXPECT_EQ(record.m_bValid, 0);
    // The sum gives 158 bytes plus 11 fonts of 92, 1170 in all, and ten more end inside the
    // strings. The 200 bytes above stop in the first font.
    Bytes cutStrings(body.begin(), body.begin() + 16 + 2 + 92 + 48 + 11 * 92 + 10);
    EXPECT_FALSE(Load(cutStrings, 0x20001, record));
    EXPECT_EQ(record.m_bValid, 1);
    EXPECT_EQ(record.m_nBarWidth, 60);
}

TEST_F(GraphSettings, TheRegistryValueIsVersionThenRecord)
{
    Bytes body;
    PutRecord(body, RecordSpec(), true);
    CGraphWndSettings record;
    ASSERT_TRUE(Load(body, 0x20001, record));
    ASSERT_TRUE(WriteGraphSettings(u"DetailByTaskSettings", record));
    CRegKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, GraphVisualizationKey(), KEY_READ), ERROR_SUCCESS);
    Bytes stored(4096);
    // Goes in as the room in the buffer and comes back as the size of the value, which the buffer
    // is then cut to.
    ULONG size = static_cast<ULONG>(stored.size());
    ASSERT_EQ(key.QueryBinaryValue(u"DetailByTaskSettings", stored.data(), &size), ERROR_SUCCESS);
    stored.resize(size);
    Bytes expected;
    Put32(expected, 0x20001);
    expected.insert(expected.end(), body.begin(), body.end());
    EXPECT_EQ(stored, expected);

    CGraphWndSettings back;
    EXPECT_TRUE(ReadGraphSettings(u"DetailByTaskSettings", back));
    EXPECT_EQ(back, record);
    EXPECT_FALSE(ReadGraphSettings(u"FreqByPartSettings", back));
}

// A colour takes four bytes and a remainder is dropped: 9 bytes give 2 colours, 3 give none. The
// bytes 1, 2, 3, 4 read as 0x04030201, low byte first.
TEST_F(GraphSettings, SeriesColoursAreWholeWordsOfTheValue)
{
    const struct {
        size_t bytes;
        size_t colours;
    } cases[] = {{9, 2}, {3, 0}, {0, 0}, {8, 2}};
    for (const auto& c : cases) {
        Bytes value;
        for (size_t i = 0; i < c.bytes; ++i)
            value.push_back(static_cast<std::uint8_t>(i + 1));
        SetBinary(u"GraphColors3", value);
        const std::vector<COLORREF> colours = ReadGraphColors(3);
        ASSERT_EQ(colours.size(), c.colours) << c.bytes;
        if (!colours.empty())
            EXPECT_EQ(colours[0], 0x04030201u);
    }
    WriteGraphColors(4, {0x112233, 0x445566});
    EXPECT_EQ(ReadGraphColors(4), (std::vector<COLORREF>{0x112233, 0x445566}));
    EXPECT_TRUE(ReadGraphColors(5).empty());
}

} // namespace
