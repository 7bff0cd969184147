/*
 * Pins the byte form in which a VARIANT goes into an MFC archive, and what reading does with
 * broken bytes. Store writes a value through a memory file and returns the bytes; Load reads such
 * bytes back and reduces the outcome to an int, so a test can chain the two and compare byte
 * vectors.
 */
#include <platform/com/OleVariant.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<BYTE> Store(const VARIANT& value)
{
    CMemFile file;
    {
        // CArchive buffers its writes and flushes them when destroyed, so the file's length and
        // content are complete only after this inner scope ends.
        CArchive ar(&file, CArchive::store);
        ar << value;
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// The archive exception's cause, or -1 when the load went through.
int Load(std::vector<BYTE> bytes, VARIANT& value)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    try {
        ar >> value;
    } catch (CArchiveException* e) {
        const int cause = e->m_cause;
        // MFC throws exceptions by pointer and the catcher frees them, so the cause is copied out
        // first.
        e->Delete();
        return cause;
    }
    return -1;
}

TEST(OleVariantArchive, TextIsTypeByteCountAndBytes)
{
    COleVariant text;
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocStringByteLen("\x01\x02\x03", 3);
    const std::vector<BYTE> bytes = Store(text);
    EXPECT_EQ(bytes, (std::vector<BYTE>{0x08, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03}));

    COleVariant back;
    EXPECT_EQ(Load(bytes, back), -1);
    ASSERT_EQ(back.vt, VT_BSTR);
    ASSERT_EQ(SysStringByteLen(back.bstrVal), 3u);
    EXPECT_EQ(std::memcmp(back.bstrVal, "\x01\x02\x03", 3), 0);
}

TEST(OleVariantArchive, ScalarsRoundTripAtTheirWidths)
{
    struct Case {
        COleVariant value;
        // Two type bytes plus the payload: 2 + 0 for empty, 2 + 2 for short and bool, 2 + 4 for
        // int, 2 + 8 for double, 2 + 1 for BYTE.
        size_t size;
    };
    std::vector<Case> cases;
    cases.push_back({COleVariant(), 2});
    cases.push_back({COleVariant(static_cast<short>(-3)), 4});
    cases.push_back({COleVariant(7), 6});
    cases.push_back({COleVariant(2.5), 10});
    cases.push_back({COleVariant(true), 4});
    cases.push_back({COleVariant(static_cast<BYTE>(9)), 3});
    for (const Case& c : cases) {
        const std::vector<BYTE> bytes = Store(c.value);
        EXPECT_EQ(bytes.size(), c.size) << c.value.vt;
        COleVariant back;
        Load(bytes, back);
        EXPECT_EQ(back.vt, c.value.vt);
        EXPECT_EQ(Store(back), bytes) << c.value.vt;
    }
}

TEST(OleVariantArchive, DamagedFormsThrowAndLeaveTheValueEmpty)
{
    // A text longer than what follows, and a type the form has no value for.
    const std::vector<std::vector<BYTE>> damaged = {
        {0x08, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x41},
        {0x15, 0x00, 1, 2, 3, 4, 5, 6, 7, 8},
        {0x05, 0x00, 1, 2},
    };
    for (const auto& bytes : damaged) {
        // Starts with a real value, so that VT_EMPTY afterwards shows the failed load cleared it.
        COleVariant value(5);
        EXPECT_NE(Load(bytes, value), -1);
        EXPECT_EQ(value.vt, VT_EMPTY);
    }
}

} // namespace
