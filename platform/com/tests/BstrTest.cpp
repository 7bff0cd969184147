#include <platform/com/Bstr.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

DWORD Prefix(BSTR b)
{
    DWORD n;
    std::memcpy(&n, reinterpret_cast<const char*>(b) - sizeof(DWORD), sizeof n);
    return n;
}

std::u16string Units(BSTR b)
{
    return std::u16string(b, SysStringLen(b));
}

TEST(Bstr, LengthIsThePrefixNotTheFirstZero)
{
    const OLECHAR text[] = {u'a', 0, u'b', 0, u'c'};
    BSTR b = SysAllocStringLen(text, 5);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringLen(b), 5u);
    EXPECT_EQ(SysStringByteLen(b), 10u);
    EXPECT_EQ(Prefix(b), 10u) << "byte length sits in the 4 bytes before the text";
    EXPECT_EQ(Units(b), std::u16string(text, 5));
    EXPECT_EQ(b[5], 0) << "terminated after the data";
    SysFreeString(b);
}

TEST(Bstr, ByteLengthIsKeptWhenOdd)
{
    const char bytes[] = {'\x01', '\x00', '\x7f'};
    BSTR b = SysAllocStringByteLen(bytes, 3);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringByteLen(b), 3u);
    EXPECT_EQ(SysStringLen(b), 1u);
    const auto* raw = reinterpret_cast<const unsigned char*>(b);
    EXPECT_EQ(std::memcmp(raw, bytes, 3), 0);
    // Everything after the data is zero, so the last unit and a whole
    // terminating unit read as zero.
    EXPECT_EQ(raw[3], 0);
    EXPECT_EQ(raw[4], 0);
    EXPECT_EQ(raw[5], 0);
    SysFreeString(b);
}

TEST(Bstr, NullInputsAndUninitialisedBuffers)
{
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    SysFreeString(nullptr);

    BSTR b = SysAllocStringLen(nullptr, 4);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringLen(b), 4u);
    EXPECT_EQ(Units(b), std::u16string(4, u'\0'));
    SysFreeString(b);

    BSTR empty = SysAllocString(u"");
    ASSERT_NE(empty, nullptr) << "an empty text is a real, empty BSTR";
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);
}

TEST(Bstr, ReallocationMayTakeItsTextFromTheOldString)
{
    BSTR b = SysAllocString(u"hello world");
    ASSERT_TRUE(SysReAllocString(&b, b + 6));
    EXPECT_EQ(Units(b), u"world");
    ASSERT_TRUE(SysReAllocStringLen(&b, b, 3));
    EXPECT_EQ(Units(b), u"wor");
    EXPECT_FALSE(SysReAllocString(nullptr, u"x"));
    SysFreeString(b);
}

TEST(Bstr, CStringConversionsKeepEmbeddedZeros)
{
    const OLECHAR text[] = {u'x', 0, u'y'};
    BSTR b = SysAllocStringLen(text, 3);
    const CString s = CStringFromBSTR(b);
    EXPECT_EQ(s.GetLength(), 3);
    BSTR back = AllocSysString(s);
    EXPECT_EQ(Units(back), std::u16string(text, 3));
    EXPECT_TRUE(CStringFromBSTR(nullptr).IsEmpty());
    SysFreeString(b);
    SysFreeString(back);
}

TEST(CComBstr, CopyKeepsByteLengthAndEmbeddedZeros)
{
    const char blob[] = {'\0', '\0', '\x10', '\x20', '\x30'};
    CComBSTR original;
    original.Attach(SysAllocStringByteLen(blob, 5));
    const CComBSTR copy(original);
    EXPECT_NE(copy.m_str, original.m_str);
    EXPECT_EQ(copy.ByteLength(), 5u);
    EXPECT_EQ(std::memcmp(copy.m_str, blob, 5), 0);
    EXPECT_TRUE(copy == original);

    BSTR out = nullptr;
    ASSERT_EQ(copy.CopyTo(&out), S_OK);
    EXPECT_EQ(SysStringByteLen(out), 5u);
    SysFreeString(out);
    EXPECT_EQ(copy.CopyTo(nullptr), E_POINTER);
}

TEST(CComBstr, AppendJoinsWholeLengths)
{
    CComBSTR s(u"ab");
    const OLECHAR zeroed[] = {0, u'c'};
    ASSERT_EQ(s.Append(zeroed, 2), S_OK);
    EXPECT_EQ(s.Length(), 4u);
    EXPECT_EQ(Units(s), std::u16string(u"ab\0c", 4));
    s += CComBSTR(u"d");
    s.Append(u'e');
    EXPECT_EQ(Units(s), std::u16string(u"ab\0cde", 6));

    CComBSTR none;
    none.Append(u"", 0);
    EXPECT_NE(none.m_str, nullptr) << "appending to nothing makes an empty text";

    CComBSTR bytes(u"a");
    bytes.AppendBytes("\x01", 1);
    EXPECT_EQ(bytes.ByteLength(), 3u);
}

TEST(CComBstr, OwnershipMovesWithAttachAndDetach)
{
    CComBSTR s;
    BSTR raw = SysAllocString(u"text");
    s.Attach(raw);
    EXPECT_EQ(s.m_str, raw);
    BSTR taken = s.Detach();
    EXPECT_EQ(taken, raw);
    EXPECT_EQ(s.m_str, nullptr);
    SysFreeString(taken);

    CComBSTR a(u"moved");
    CComBSTR b(std::move(a));
    EXPECT_EQ(a.m_str, nullptr);
    EXPECT_TRUE(b == u"moved");

    BSTR* slot = &s;
    *slot = SysAllocString(u"out");
    EXPECT_TRUE(s == u"out");
    s.Empty();
    EXPECT_TRUE(!s);
}

TEST(CComBstr, ConversionsAndComparisons)
{
    const CString text(u"Caf\u00e9");
    CComBSTR fromCString(text);
    EXPECT_EQ(fromCString.ToCString(), text);
    CComBSTR fromAnsi("Caf\xe9");
    EXPECT_TRUE(fromAnsi == fromCString) << "ANSI text is read in the ANSI code page";

    GUID g = {0x6B29FC40, 0xCA47, 0x1067, {0xB3, 0x1D, 0x00, 0xDD, 0x01, 0x06, 0x62, 0xDA}};
    EXPECT_TRUE(CComBSTR(g) == u"{6B29FC40-CA47-1067-B31D-00DD010662DA}");

    CComBSTR null;
    CComBSTR empty(u"");
    EXPECT_TRUE(null == empty) << "between CComBSTRs a null text equals an empty one";
    EXPECT_FALSE(null == u"") << "against plain text only null equals null";
    EXPECT_TRUE(null == nullptr);
    EXPECT_TRUE(CComBSTR(u"a") < CComBSTR(u"b"));
    EXPECT_TRUE(CComBSTR(u"a") < CComBSTR(u"ab"));

    CComBSTR mixed(u"MiXed");
    mixed.ToLower();
    EXPECT_TRUE(mixed == u"mixed");
    mixed.ToUpper();
    EXPECT_TRUE(mixed == u"MIXED");

    CComBSTR sized(3);
    EXPECT_EQ(sized.Length(), 3u);
    EXPECT_EQ(CComBSTR(0).m_str, nullptr);
}

} // namespace
