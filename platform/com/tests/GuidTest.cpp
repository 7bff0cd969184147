#include <platform/com/Guid.h>
#include <platform/com/Unknown.h>

#include "FakeObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <unordered_set>

namespace {

DEFINE_GUID(kSample, 0x6B29FC40, 0xCA47, 0x1067, 0xB3, 0x1D, 0x00, 0xDD, 0x01, 0x06, 0x62, 0xDA);

std::u16string Braced(const GUID& g)
{
    OLECHAR buf[39];
    EXPECT_EQ(StringFromGUID2(g, buf, 39), 39);
    return std::u16string(buf);
}

TEST(Guid, MemoryLayoutIsLittleEndianFieldsThenBytes)
{
    const unsigned char expected[16] = {0x40, 0xFC, 0x29, 0x6B, 0x47, 0xCA, 0x67, 0x10,
                                        0xB3, 0x1D, 0x00, 0xDD, 0x01, 0x06, 0x62, 0xDA};
    EXPECT_EQ(std::memcmp(&kSample, expected, 16), 0);
}

TEST(Guid, StringFromGuid2WritesBracedUpperCaseAndNeedsRoomForTheZero)
{
    EXPECT_EQ(Braced(kSample), u"{6B29FC40-CA47-1067-B31D-00DD010662DA}");

    OLECHAR small[38];
    std::fill(std::begin(small), std::end(small), u'x');
    EXPECT_EQ(StringFromGUID2(kSample, small, 38), 0);
    EXPECT_EQ(small[0], u'x') << "nothing is written when the buffer is too small";
}

TEST(Guid, ClsidFromStringReadsEitherCaseAndRoundTrips)
{
    CLSID id;
    ASSERT_EQ(CLSIDFromString(u"{6b29fc40-ca47-1067-b31d-00dd010662da}", &id), S_OK);
    EXPECT_EQ(id, kSample);

    GUID fresh;
    ASSERT_EQ(CoCreateGuid(&fresh), S_OK);
    IID back;
    ASSERT_EQ(IIDFromString(Braced(fresh).c_str(), &back), S_OK);
    EXPECT_EQ(back, fresh);
}

TEST(Guid, ClsidFromStringRefusesMalformedText)
{
    const char16_t* bad[] = {
        u"6B29FC40-CA47-1067-B31D-00DD010662DA",    // no braces
        u"{6B29FC40-CA47-1067-B31D-00DD010662DA",   // no closing brace
        u"{6B29FC40-CA47-1067-B31D-00DD010662DA}x", // trailing text
        u"{6B29FC40-CA47-1067-B31D-00DD010662DG}",  // not hex
        u"{6B29FC40-CA47-1067-B31D00-DD010662DA}",  // hyphen out of place
        u"{6B29FC40-CA47-1067-B31D-00DD010662D}",   // one digit short
        u"{ 6B29FC40-CA47-1067-B31D-00DD010662DA}", // blank
        u"",
    };
    for (const char16_t* text : bad) {
        CLSID id = kSample;
        EXPECT_EQ(CLSIDFromString(text, &id), CO_E_CLASSSTRING)
            << std::string(text, text + std::char_traits<char16_t>::length(text));
        EXPECT_EQ(id, GUID_NULL);
        EXPECT_EQ(IIDFromString(text, &id), CO_E_CLASSSTRING);
    }
}

TEST(Guid, ClsidFromNullTextIsTheNullGuid)
{
    CLSID id = kSample;
    EXPECT_EQ(CLSIDFromString(nullptr, &id), S_OK);
    EXPECT_EQ(id, CLSID_NULL);
}

TEST(Guid, RpcFormIsLowerCaseWithoutBracesAndRoundTrips)
{
    RPC_CSTR text = nullptr;
    ASSERT_EQ(UuidToStringA(&kSample, &text), RPC_S_OK);
    EXPECT_STREQ(reinterpret_cast<char*>(text), "6b29fc40-ca47-1067-b31d-00dd010662da");
    UUID back;
    EXPECT_EQ(UuidFromStringA(text, &back), RPC_S_OK);
    EXPECT_EQ(back, kSample);
    RpcStringFreeA(&text);
    EXPECT_EQ(text, nullptr);

    RPC_WSTR wide = nullptr;
    ASSERT_EQ(UuidToString(&kSample, &wide), RPC_S_OK);
    EXPECT_EQ(std::u16string(wide), u"6b29fc40-ca47-1067-b31d-00dd010662da");
    EXPECT_EQ(UuidFromString(wide, &back), RPC_S_OK);
    EXPECT_EQ(back, kSample);
    RpcStringFree(&wide);

    char upper[] = "6B29FC40-CA47-1067-B31D-00DD010662DA";
    EXPECT_EQ(UuidFromStringA(reinterpret_cast<RPC_CSTR>(upper), &back), RPC_S_OK);
    EXPECT_EQ(back, kSample);
}

TEST(Guid, RpcFormRefusesBracesAndMalformedText)
{
    const char* bad[] = {
        "{6b29fc40-ca47-1067-b31d-00dd010662da}", "6b29fc40-ca47-1067-b31d-00dd010662da ",
        "6b29fc40-ca47-1067-b31d-00dd010662d",    "6b29fc40-ca47-1067-b31d-00dd010662dz",
        "6b29fc40ca47-1067-b31d-00dd010662da0",   "",
    };
    for (const char* text : bad) {
        std::string copy(text);
        UUID id = kSample;
        EXPECT_EQ(UuidFromStringA(reinterpret_cast<RPC_CSTR>(copy.data()), &id), RPC_S_INVALID_STRING_UUID) << text;
        EXPECT_EQ(id, kSample) << "a refused text leaves the UUID as it was";
    }
    UUID id = kSample;
    EXPECT_EQ(UuidFromStringA(nullptr, &id), RPC_S_OK);
    EXPECT_EQ(id, GUID_NULL);
}

TEST(Guid, CreatedGuidsAreRandomVersion4)
{
    std::unordered_set<GUID> seen;
    for (int i = 0; i < 64; ++i) {
        GUID g;
        ASSERT_EQ(CoCreateGuid(&g), S_OK);
        EXPECT_EQ(g.Data3 >> 12, 4);
        EXPECT_EQ(g.Data4[0] & 0xC0, 0x80);
        EXPECT_TRUE(seen.insert(g).second);
    }
    UUID u;
    EXPECT_EQ(UuidCreate(&u), RPC_S_OK);
    EXPECT_NE(u, GUID_NULL);
}

TEST(Guid, ComparisonOrdersFieldByField)
{
    GUID a = kSample;
    GUID b = kSample;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a < b);
    b.Data4[7] ^= 1;
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(IsEqualGUID(a, kSample));
    EXPECT_FALSE(IsEqualIID(a, b));
    EXPECT_TRUE((a < b) != (b < a));

    GUID small = GUID_NULL;
    small.Data1 = 1;
    GUID large = GUID_NULL;
    large.Data2 = 1;
    EXPECT_TRUE(large < small) << "Data1 decides first";

    std::map<GUID, int> byId{{a, 1}, {b, 2}};
    EXPECT_EQ(byId.size(), 2u);
}

constexpr GUID kLiteral = tavex::com::GuidLiteral("6b29fc40-ca47-1067-b31d-00dd010662da");
constexpr GUID kBracedLiteral = tavex::com::GuidLiteral("{6B29FC40-CA47-1067-B31D-00DD010662DA}");
static_assert(kLiteral == kSample && kBracedLiteral == kSample);

TEST(Guid, InterfaceIdentifiersComeFromTheirDeclaration)
{
    EXPECT_EQ(__uuidof(IUnknown), IID_IUnknown);
    EXPECT_EQ(Braced(IID_IUnknown), u"{00000000-0000-0000-C000-000000000046}");
    EXPECT_EQ(Braced(__uuidof(comtest::IFoo)), u"{3A1F9C52-7D0E-4B8A-9E61-2C5D8F0A4B17}");
    EXPECT_EQ(Braced(IID_OF(comtest::IBar)), u"{8E2B6D14-05C9-4F3A-B7D8-61A94C2E0F35}");
    // One object for each interface, so its address can serve as a template
    // argument.
    EXPECT_EQ(&__uuidof(comtest::IFoo), &IID_OF(comtest::IFoo));
}

} // namespace
