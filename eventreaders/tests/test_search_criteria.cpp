// The criteria blob of the record kinds: what a stream hands out comes back
// byte for byte, refused blobs leave the criteria as the rules say, and no
// count in a crafted blob makes the reader step past its end.
#include "SearchTestSupport.h"

#include <eventreaders/EventKinds.h>
#include <search/params/SearchCriteria.h>

using namespace tavex::eventreaders;
using namespace tavex::eventreaders::testing;

namespace {

void Put(std::vector<BYTE>& out, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

// A record-kind blob written field by field, as the host stores one.
std::vector<BYTE> Blob(DWORD a, DWORD b, BYTE all, const std::vector<DWORD>& items, const std::u16string& text,
                       DWORD version = kCriteriaBlobVersion)
{
    std::vector<BYTE> out;
    Put(out, version);
    Put(out, a);
    Put(out, b);
    out.push_back(all);
    Put(out, static_cast<DWORD>(items.size()));
    for (DWORD item : items)
        Put(out, item);
    Put(out, static_cast<DWORD>(text.size()));
    for (char16_t unit : text) {
        out.push_back(static_cast<BYTE>(unit & 0xFF));
        out.push_back(static_cast<BYTE>(unit >> 8));
    }
    return out;
}

HRESULT SetCriteria(ITavexSearchableStream* stream, const std::vector<BYTE>& blob)
{
    SafeArrayPtr array = ByteArray(blob);
    return stream->SetSearchCriteria(array.get());
}

const DWORD kRecordKinds[] = {kMaskKeystrokes, kMaskMouse, kMaskWebPage, kMaskScreenText, kMaskWindowEvents};

} // namespace

TEST(SearchCriteria, StoredBlobsComeBackByteForByte)
{
    const std::vector<BYTE> blobs[] = {
        Blob(0, 0x8, 0, {0x41, 0x70, 0x0D}, u""),
        Blob(0x401101, 0x20000004, 0, {}, u"Notepad \u00e9\u4e2d"),
        Blob(0x81, 3, 1, {}, u"shop"),
        Blob(1, 2, 0, {}, u"Welcome"),
        Blob(3, 0x7EFFFFFF, 0, {}, u""),
        Blob(0, 0, 1, {0xFFFFFFFFu, 0x80000000u}, u"x"),
    };
    for (DWORD mask : kRecordKinds) {
        for (const std::vector<BYTE>& blob : blobs) {
            SCOPED_TRACE(::testing::Message() << "kind " << mask << ", blob of " << blob.size() << " bytes");
            auto stream = NewSearchStream(mask);
            // The web page stream always looks at both page events.
            std::vector<BYTE> expected = blob;
            if (mask == kMaskWebPage)
                std::copy_n(Blob(0x81, 0, 0, {}, u"").begin() + 4, 4, expected.begin() + 4);
            ASSERT_EQ(SetCriteria(stream, blob), S_OK);
            EXPECT_EQ(CriteriaOf(stream), expected);
            // And what the stream hands out it takes back unchanged.
            ASSERT_EQ(SetCriteria(stream, CriteriaOf(stream)), S_OK);
            EXPECT_EQ(CriteriaOf(stream), expected);
        }
    }
}

TEST(SearchCriteria, DefaultsAndTheirBlob)
{
    for (DWORD mask : kRecordKinds) {
        SCOPED_TRACE(mask);
        auto stream = NewSearchStream(mask);
        const std::vector<BYTE> defaults = Blob(mask == kMaskWebPage ? 0x81 : 0, 0, 1, {}, u"");
        EXPECT_EQ(CriteriaOf(stream), defaults) << "a new stream";
        ASSERT_EQ(SetCriteria(stream, Blob(1, 2, 0, {5}, u"abc")), S_OK);
        EXPECT_EQ(stream->SetDefaultCriteria(), S_OK);
        EXPECT_EQ(CriteriaOf(stream), defaults);
        ASSERT_EQ(SetCriteria(stream, Blob(1, 2, 0, {5}, u"abc")), S_OK);
        EXPECT_EQ(stream->SetSearchCriteria(nullptr), S_OK) << "no blob sets the defaults";
        EXPECT_EQ(CriteriaOf(stream), defaults);
    }
}

TEST(SearchCriteria, RefusedBlobsFollowTheRules)
{
    const std::vector<BYTE> stored = Blob(0x1, 0x8, 0, {0x41}, u"title");
    const std::vector<BYTE> good = Blob(0x2, 0, 0, {}, u"");
    const std::vector<BYTE> defaults = Blob(0, 0, 1, {}, u"");
    const std::vector<BYTE> versionOnly(good.begin(), good.begin() + 4);
    struct Case {
        const char* what;
        std::vector<BYTE> blob;
        HRESULT expected;
        bool reset; // criteria become the defaults; otherwise they stay as stored
    };
    const Case cases[] = {
        {"cut after its version word", versionOnly, E_INVALIDARG, true},
        {"three bytes", std::vector<BYTE>(good.begin(), good.begin() + 3), E_INVALIDARG, false},
        {"no bytes", {}, E_INVALIDARG, false},
        {"version 0x10001", Blob(0x2, 0, 0, {}, u"", 0x10001), TAVEX_E_CRITERIAVERSION, false},
        {"version 0", Blob(0x2, 0, 0, {}, u"", 0), TAVEX_E_CRITERIAVERSION, false},
        {"cut inside the item count", std::vector<BYTE>(good.begin(), good.begin() + 16), E_INVALIDARG, true},
        {"cut inside the text", std::vector<BYTE>(stored.begin(), stored.end() - 1), E_INVALIDARG, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto stream = NewSearchStream(kMaskMouse);
        ASSERT_EQ(SetCriteria(stream, stored), S_OK);
        EXPECT_EQ(SetCriteria(stream, c.blob), c.expected);
        EXPECT_EQ(CriteriaOf(stream), c.reset ? defaults : stored);
    }
}

TEST(SearchCriteria, ArraysOfAnotherShapeAreRefused)
{
    const std::vector<BYTE> stored = Blob(0x1, 0, 0, {}, u"kept");
    auto stream = NewSearchStream(kMaskMouse);
    ASSERT_EQ(SetCriteria(stream, stored), S_OK);

    SafeArrayPtr words(SafeArrayCreateVector(VT_I4, 0, 8));
    EXPECT_EQ(stream->SetSearchCriteria(words.get()), E_INVALIDARG) << "elements of four bytes";
    SAFEARRAYBOUND bounds[2] = {{21, 0}, {2, 0}};
    SafeArrayPtr square(SafeArrayCreate(VT_UI1, 2, bounds));
    EXPECT_EQ(stream->SetSearchCriteria(square.get()), E_INVALIDARG) << "two dimensions";
    EXPECT_EQ(CriteriaOf(stream), stored);
}

// Counts chosen so that 4n or 2 x length wraps to a small number in 32 bits:
// the blob must be refused, never read past its end.
TEST(SearchCriteria, CraftedCountsAreRefusedWithoutReadingPastTheBlob)
{
    auto withItemCount = [](DWORD count, std::size_t itemBytes) {
        std::vector<BYTE> blob;
        Put(blob, kCriteriaBlobVersion);
        Put(blob, 1);
        Put(blob, 0);
        blob.push_back(0);
        Put(blob, count);
        blob.resize(blob.size() + itemBytes, 0x41);
        Put(blob, 0);
        return blob;
    };
    auto withTextLength = [](DWORD length) {
        std::vector<BYTE> blob = Blob(1, 0, 0, {}, u"");
        blob.resize(blob.size() - 4);
        Put(blob, length);
        blob.push_back(u'a');
        blob.push_back(0);
        return blob;
    };
    struct Case {
        const char* what;
        std::vector<BYTE> blob;
    };
    const Case cases[] = {
        {"item count 2^30 (4n wraps to 0)", withItemCount(0x40000000u, 0)},
        {"item count 2^30 + 1 (4n wraps to 4)", withItemCount(0x40000001u, 4)},
        {"item count 2^32 - 1", withItemCount(0xFFFFFFFFu, 8)},
        {"item count one more than the bytes hold", withItemCount(3, 8)},
        {"text length 2^31 (2 x length wraps to 0)", withTextLength(0x80000000u)},
        {"text length 2^31 + 1 (2 x length wraps to 2)", withTextLength(0x80000001u)},
        {"text length 2^32 - 1", withTextLength(0xFFFFFFFFu)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (DWORD mask : {kMaskKeystrokes, kMaskWebPage}) {
            auto stream = NewSearchStream(mask);
            ASSERT_EQ(SetCriteria(stream, Blob(1, 2, 0, {7}, u"old")), S_OK);
            // Exactly the crafted bytes: anything read beyond them lies outside the array.
            EXPECT_EQ(SetCriteria(stream, c.blob), E_INVALIDARG);
            EXPECT_EQ(CriteriaOf(stream), Blob(mask == kMaskWebPage ? 0x81 : 0, 0, 1, {}, u""));
        }
    }
}

TEST(SearchCriteria, EveryCutOfABlobIsMalformedAndBytesAfterItAreIgnored)
{
    const std::vector<BYTE> full = Blob(0x3, 0x4, 0, {0x41, 0x42}, u"abc");
    for (std::size_t length = 4; length < full.size(); ++length) {
        SCOPED_TRACE(length);
        auto stream = NewSearchStream(kMaskKeystrokes);
        EXPECT_EQ(SetCriteria(stream, std::vector<BYTE>(full.begin(), full.begin() + length)), E_INVALIDARG);
    }
    std::vector<BYTE> longer = full;
    longer.push_back(0xEE);
    auto stream = NewSearchStream(kMaskKeystrokes);
    EXPECT_EQ(SetCriteria(stream, longer), S_OK);
    EXPECT_EQ(CriteriaOf(stream), full);
}

TEST(SearchCriteria, GetSearchCriteriaNeedsAnOutPointer)
{
    auto stream = NewSearchStream(kMaskMouse);
    EXPECT_EQ(stream->GetSearchCriteria(nullptr), E_POINTER);
}
